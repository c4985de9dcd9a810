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

using SparseMatrix = Eigen::SparseMatrix<double>;

// The rows scaled as in the dense path (lengths over iLength, length dofs times their scale) into
// oJ and oB = -r; iShift (may be null) is subtracted (1 - lambda) times from the values.
void ScaleRows(const RowBuffer& iRows, const std::vector<int>& iOffset, const std::vector<double>& iColScale,
               double iLength, const std::vector<double>* iShift, double iLambda, int iDofs, SparseMatrix& oJ,
               Eigen::VectorXd& oB);

// A simplicial LDL^T that keeps its symbolic analysis while the pattern of the matrix stays.
class CachedLdlt {
 public:
  // Answers whether the factorisation succeeded.
  bool Factor(const SparseMatrix& iMatrix);
  Eigen::VectorXd Solve(const Eigen::VectorXd& iRhs) const { return _ldlt.solve(iRhs); }

 private:
  Eigen::SimplicialLDLT<SparseMatrix> _ldlt;
  std::vector<int> _outer, _inner;
  bool _analysed = false;
};

// Solves on the rows of one place: least-norm answers of J x = b, least-squares multipliers of
// J^T y = g, and the part of a step within the null space of J. Factors J J^T, shifted by a small
// share of its largest diagonal entry so that rows stated twice stay solvable.
class SparseRowSpace {
 public:
  bool Load(const SparseMatrix& iJ);
  Eigen::VectorXd LeastNorm(const Eigen::VectorXd& iRhs) const;
  Eigen::VectorXd Multipliers(const Eigen::VectorXd& iG) const;
  Eigen::VectorXd Project(const Eigen::VectorXd& iX) const;
  const SparseMatrix& Rows() const { return _j; }

 private:
  SparseMatrix _j;
  CachedLdlt _ldlt;
};

// The step p in the null space of J that minimises |A (h + p) - b|^2 + (h + p)^T W (h + p) + d^2 |p|^2,
// W positive semidefinite (may be empty): a penalty on J p, then the projection onto the null space
// and a few refinements of the projected equations.
class SparseNullStep {
 public:
  Eigen::VectorXd Solve(const SparseRowSpace& iHard, const SparseMatrix& iA, const Eigen::VectorXd& iB,
                        const SparseMatrix& iW, const Eigen::VectorXd& iH, double iDamping);

 private:
  CachedLdlt _ldlt;
};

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
  CachedLdlt _ldlt;
};

}  // namespace tvs::core
