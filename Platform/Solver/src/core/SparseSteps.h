// Damped Gauss-Newton steps for large regions. For mu > 0 the two normal forms give the same step,
//   dx = J^T (J J^T + mu)^-1 (-r) = (J^T J + mu)^-1 J^T (-r),
// so the one with fewer products to form and factor is used: a row that touches one shared face
// makes J J^T dense while J^T J keeps an arrow shape. mu is relative to the largest diagonal entry of
// J J^T when there are no more rows than dofs (the least-norm form), else of J^T J, whichever is
// factored. The symbolic analysis is kept while the sparsity pattern stays.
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
  // Picks the normal form and the damping scale from the shape of _j.
  void ChooseNormalForm();

  Eigen::VectorXd _b;
  Sparse _normal;
  bool _factorsRows = true;  // _normal is J J^T (else J^T J)
  double _dampingScale = 0;  // largest diagonal entry of the least-norm form's normal matrix
  Eigen::SimplicialLDLT<Sparse> _ldlt;
  std::vector<int> _patternOuter, _patternInner;
  bool _analysed = false;
};

}  // namespace tvs::core
