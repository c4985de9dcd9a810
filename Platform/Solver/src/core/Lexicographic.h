// Strict priorities for one linearised step: each level is solved only within the freedom that the
// levels before it leave. The step is x + N z, N an orthonormal basis of the remaining freedom; every
// level solves for z and shrinks N. Dense; meant for regions of a few hundred dofs.
#pragma once

#include <Eigen/Core>

namespace tvs::core {

class Lexicographic {
 public:
  explicit Lexicographic(int iDofs);

  // Minimises |A x - b| over the remaining freedom (minimum norm in it), then keeps that optimum.
  // Answers the residual norm left.
  double LeastSquares(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB);
  // The same, damped: minimises |A x - b|^2 + d^2 |z|^2 for the part z of the step that the level
  // adds, so that a nearly singular level asks for no long step. The freedom kept is the same.
  double DampedLeastSquares(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB, double iDamping);
  // Meets A x = b exactly if the remaining freedom allows it, and keeps it; otherwise changes nothing
  // and answers false.
  bool ExactOrDrop(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB);

  const Eigen::VectorXd& Step() const { return _x; }
  int Freedom() const { return static_cast<int>(_basis.cols()); }
  const Eigen::MatrixXd& Basis() const { return _basis; }

 private:
  bool Solve(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB, bool iExact, double iDamping,
             double* oResidual);

  Eigen::VectorXd _x;
  Eigen::MatrixXd _basis;
  bool _identity = true;  // no level has turned the basis yet
};

}  // namespace tvs::core
