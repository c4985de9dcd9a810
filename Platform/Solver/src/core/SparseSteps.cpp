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
  if (m <= _n)
    _normal = _j * _j.transpose();
  else
    _normal = _j.transpose() * _j;
  _normal.makeCompressed();
}

Eigen::VectorXd SparseGaussNewton::Step(double iDamping) {
  const int size = static_cast<int>(_normal.rows());
  double largest = 0;
  for (int k = 0; k < size; ++k) largest = std::max(largest, _normal.coeff(k, k));
  Sparse damped = _normal;
  for (int k = 0; k < size; ++k) damped.coeffRef(k, k) += iDamping * std::max(largest, 1e-300);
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
  if (_j.rows() <= _n) {
    const Eigen::VectorXd y = _ldlt.solve(_b);
    return _j.transpose() * y;
  }
  return _ldlt.solve(_j.transpose() * _b);
}

}  // namespace tvs::core
