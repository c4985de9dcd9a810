#include "core/SparseSteps.h"

#include <algorithm>
#include <cmath>

namespace tvs::core {

void ScaleRows(const RowBuffer& iRows, const std::vector<int>& iOffset, const std::vector<double>& iColScale,
               double iLength, const std::vector<double>* iShift, double iLambda, int iDofs, SparseMatrix& oJ,
               Eigen::VectorXd& oB) {
  const int m = iRows.Count();
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(iRows.entries.size());
  oB.resize(m);
  for (int i = 0; i < m; ++i) {
    const double rowScale = iRows.lengths[i] ? 1.0 / iLength : 1.0;
    double value = iRows.values[i];
    if (iShift) value -= (1.0 - iLambda) * (*iShift)[i];
    oB[i] = -value * rowScale;
    for (int k = iRows.begin[i]; k < iRows.begin[i + 1]; ++k) {
      const RowEntry& e = iRows.entries[k];
      const int col = iOffset[e.unit] + e.dof;
      triplets.emplace_back(i, col, e.coefficient * iColScale[col] * rowScale);
    }
  }
  oJ.resize(m, iDofs);
  oJ.setFromTriplets(triplets.begin(), triplets.end());
  oJ.makeCompressed();
}

bool CachedLdlt::Factor(const SparseMatrix& iMatrix) {
  const int size = static_cast<int>(iMatrix.rows());
  const std::vector<int> outer(iMatrix.outerIndexPtr(), iMatrix.outerIndexPtr() + size + 1);
  const std::vector<int> inner(iMatrix.innerIndexPtr(), iMatrix.innerIndexPtr() + iMatrix.nonZeros());
  if (!_analysed || outer != _outer || inner != _inner) {
    _ldlt.analyzePattern(iMatrix);
    _outer = outer;
    _inner = inner;
    _analysed = true;
  }
  _ldlt.factorize(iMatrix);
  return _ldlt.info() == Eigen::Success;
}

namespace {

constexpr int kRefinements = 8;

// The matrix plus iShift on its whole diagonal. The shift goes in as a sparse diagonal: a dof that no
// row touches has no diagonal entry, and inserting one into a compressed matrix moves every entry after it.
SparseMatrix Shifted(const SparseMatrix& iMatrix, double iShift) {
  SparseMatrix identity(iMatrix.rows(), iMatrix.cols());
  identity.setIdentity();
  SparseMatrix shifted = iMatrix + iShift * identity;
  shifted.makeCompressed();
  return shifted;
}

double LargestDiagonal(const SparseMatrix& iMatrix) {
  double largest = 0;
  for (int k = 0; k < iMatrix.outerSize(); ++k)
    for (SparseMatrix::InnerIterator it(iMatrix, k); it; ++it)
      if (it.row() == it.col()) largest = std::max(largest, std::abs(it.value()));
  return largest;
}

}  // namespace

bool SparseRowSpace::Load(const SparseMatrix& iJ) {
  _j = iJ;
  if (_j.rows() == 0) return true;
  const SparseMatrix normal = _j * _j.transpose();
  return _ldlt.Factor(Shifted(normal, 1e-12 * std::max(LargestDiagonal(normal), 1e-300)));
}

Eigen::VectorXd SparseRowSpace::LeastNorm(const Eigen::VectorXd& iRhs) const {
  if (_j.rows() == 0) return Eigen::VectorXd::Zero(_j.cols());
  return _j.transpose() * _ldlt.Solve(iRhs);
}

Eigen::VectorXd SparseRowSpace::Multipliers(const Eigen::VectorXd& iG) const {
  if (_j.rows() == 0) return Eigen::VectorXd();
  return _ldlt.Solve(_j * iG);
}

Eigen::VectorXd SparseRowSpace::Project(const Eigen::VectorXd& iX) const {
  if (_j.rows() == 0) return iX;
  return iX - LeastNorm(_j * iX);
}

Eigen::VectorXd SparseNullStep::Solve(const SparseRowSpace& iHard, const SparseMatrix& iA,
                                      const Eigen::VectorXd& iB, const SparseMatrix& iW,
                                      const Eigen::VectorXd& iH, double iDamping) {
  const int n = static_cast<int>(iH.size());
  SparseMatrix model = SparseMatrix(iA.transpose()) * iA;
  if (iW.nonZeros() > 0) model += iW;
  const double scale = std::max(LargestDiagonal(model), 1.0);
  const SparseMatrix& j = iHard.Rows();
  // The penalty keeps the solve within reach of the null space, the small shift makes the least-norm
  // answer unique where neither the requests nor the bend reach.
  SparseMatrix penalised = Shifted(model, iDamping * iDamping + 1e-9 * scale);
  if (j.rows() > 0) penalised += (1e4 * scale) * (SparseMatrix(j.transpose()) * j);
  penalised.makeCompressed();
  if (!_ldlt.Factor(penalised)) return Eigen::VectorXd::Zero(n);
  // The projected equations: P (M + d^2) P p = P (A^T (b - A h) - W h), M = A^T A + W.
  auto apply = [&](const Eigen::VectorXd& p) {
    Eigen::VectorXd out = iA.transpose() * (iA * p) + iDamping * iDamping * p;
    if (iW.nonZeros() > 0) out += iW * p;
    return out;
  };
  Eigen::VectorXd rhs = iA.transpose() * (iB - iA * iH);
  if (iW.nonZeros() > 0) rhs -= iW * iH;
  const Eigen::VectorXd projected = iHard.Project(rhs);
  Eigen::VectorXd p = iHard.Project(_ldlt.Solve(projected));
  // The penalised factor is a close inverse of the projected equations; a few refinements make its
  // answer their minimiser, down to rounding.
  for (int k = 0; k < kRefinements; ++k) {
    const Eigen::VectorXd left = iHard.Project(projected - apply(p));
    if (!(left.norm() > 1e-13 * projected.norm())) break;
    p += iHard.Project(_ldlt.Solve(left));
  }
  return p;
}

void SparseGaussNewton::Load(const RowBuffer& iRows, const std::vector<int>& iOffset,
                             const std::vector<double>& iColScale, double iLength,
                             const std::vector<double>* iShift, double iLambda) {
  ScaleRows(iRows, iOffset, iColScale, iLength, iShift, iLambda, _n, _j, _b);
  ChooseNormalForm();
  if (_factorsRows)
    _normal = _j * _j.transpose();
  else
    _normal = _j.transpose() * _j;
  _normal.makeCompressed();
}

// J J^T needs sum over columns of (entries in the column)^2 products, J^T J the same sum over rows;
// either count bounds the non-zeros of its product and the fill of its factor.
void SparseGaussNewton::ChooseNormalForm() {
  const int m = static_cast<int>(_j.rows());
  std::vector<long long> rowCount(m, 0);
  std::vector<double> rowNorm(m, 0.0);
  long long columnProducts = 0;
  double largestColumn = 0;
  for (int col = 0; col < _n; ++col) {
    const long long count = _j.outerIndexPtr()[col + 1] - _j.outerIndexPtr()[col];
    columnProducts += count * count;
    double norm = 0;
    for (Sparse::InnerIterator it(_j, col); it; ++it) {
      ++rowCount[it.row()];
      rowNorm[it.row()] += it.value() * it.value();
      norm += it.value() * it.value();
    }
    largestColumn = std::max(largestColumn, norm);
  }
  long long rowProducts = 0;
  for (long long count : rowCount) rowProducts += count * count;
  double largestRow = 0;
  for (double norm : rowNorm) largestRow = std::max(largestRow, norm);
  const bool leastNorm = m <= _n;
  _dampingScale = leastNorm ? largestRow : largestColumn;
  _factorsRows = leastNorm ? columnProducts <= rowProducts : columnProducts < rowProducts;
}

Eigen::VectorXd SparseGaussNewton::Step(double iDamping) {
  if (!_ldlt.Factor(Shifted(_normal, iDamping * std::max(_dampingScale, 1e-300))))
    return Eigen::VectorXd::Zero(_n);
  if (_factorsRows) {
    const Eigen::VectorXd y = _ldlt.Solve(_b);
    return _j.transpose() * y;
  }
  return _ldlt.Solve(_j.transpose() * _b);
}

}  // namespace tvs::core
