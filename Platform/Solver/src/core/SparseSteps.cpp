#include "core/SparseSteps.h"

#include <algorithm>

namespace tvs::core {

void SparseGaussNewton::Load(const RowBuffer& iRows, const std::vector<int>& iOffset,
                             const std::vector<double>& iColScale, double iLength,
                             const std::vector<double>* iShift, double iLambda) {
  const int m = iRows.Count();
  std::vector<Eigen::Triplet<double>> triplets;
  triplets.reserve(iRows.entries.size());
  _b.resize(m);
  for (int i = 0; i < m; ++i) {
    const double rowScale = iRows.lengths[i] ? 1.0 / iLength : 1.0;
    double value = iRows.values[i];
    if (iShift) value -= (1.0 - iLambda) * (*iShift)[i];
    _b[i] = -value * rowScale;
    for (int k = iRows.begin[i]; k < iRows.begin[i + 1]; ++k) {
      const RowEntry& e = iRows.entries[k];
      const int col = iOffset[e.unit] + e.dof;
      triplets.emplace_back(i, col, e.coefficient * iColScale[col] * rowScale);
    }
  }
  _j.resize(m, _n);
  _j.setFromTriplets(triplets.begin(), triplets.end());
  _j.makeCompressed();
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
  const int size = static_cast<int>(_normal.rows());
  // The damping goes in as a sparse diagonal: a dof that no row touches has no diagonal entry in
  // the normal matrix, and inserting one into a compressed matrix moves every entry after it.
  Sparse shift(size, size);
  shift.setIdentity();
  Sparse damped = _normal + iDamping * std::max(_dampingScale, 1e-300) * shift;
  damped.makeCompressed();
  const std::vector<int> outer(damped.outerIndexPtr(), damped.outerIndexPtr() + size + 1);
  const std::vector<int> inner(damped.innerIndexPtr(), damped.innerIndexPtr() + damped.nonZeros());
  if (!_analysed || outer != _patternOuter || inner != _patternInner) {
    _ldlt.analyzePattern(damped);
    _patternOuter = outer;
    _patternInner = inner;
    _analysed = true;
  }
  _ldlt.factorize(damped);
  if (_ldlt.info() != Eigen::Success) return Eigen::VectorXd::Zero(_n);
  if (_factorsRows) {
    const Eigen::VectorXd y = _ldlt.solve(_b);
    return _j.transpose() * y;
  }
  return _ldlt.solve(_j.transpose() * _b);
}

}  // namespace tvs::core
