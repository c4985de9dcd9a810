// Damped Gauss-Newton steps for large regions. The step is of least norm: through (J J^T + mu) y = -r,
// dx = J^T y when there are fewer rows than dofs, else through (J^T J + mu) dx = -J^T r; whichever
// matrix is smaller is factored. The symbolic analysis is kept while the sparsity pattern stays.
#pragma once

#include "core/Primitives.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

namespace tvs::core {

class SparseGaussNewton {
 public:
  explicit SparseGaussNewton(int iDofs) : _n(iDofs) {}

  // Rows scaled as in the dense path; iShift (may be null) is subtracted (1 - lambda) times.
  void Load(const RowBuffer& iRows, const std::vector<int>& iOffset, const std::vector<double>& iColScale,
            double iLength, const std::vector<double>* iShift, double iLambda);
  // The scaled step for a damping mu relative to the largest diagonal entry.
  Eigen::VectorXd Step(double iDamping);

 private:
  using Sparse = Eigen::SparseMatrix<double>;
  int _n;
  Sparse _j;
  Eigen::VectorXd _b;
  Sparse _normal;
  Eigen::SimplicialLDLT<Sparse> _ldlt;
  std::vector<int> _patternOuter, _patternInner;
  bool _analysed = false;
};

}  // namespace tvs::core
