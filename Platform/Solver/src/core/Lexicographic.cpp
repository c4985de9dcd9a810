#include "core/Lexicographic.h"

#include <Eigen/Cholesky>
#include <Eigen/QR>

#include <algorithm>
#include <cmath>

namespace tvs::core {
namespace {

// Pivots below this fraction of the largest are rank deficiency (rows are scaled to unit size).
constexpr double kRankThreshold = 1e-10;
// A level whose rows are implied by the earlier ones is consistent when what is left of its right-hand
// side is rounding.
constexpr double kConsistency = 1e-9;

}  // namespace

Lexicographic::Lexicographic(int iDofs)
    : _x(Eigen::VectorXd::Zero(iDofs)), _basis(Eigen::MatrixXd::Identity(iDofs, iDofs)) {}

double Lexicographic::LeastSquares(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB) {
  return DampedLeastSquares(iA, iB, 0.0);
}

double Lexicographic::DampedLeastSquares(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB,
                                         double iDamping) {
  double residual = 0;
  Solve(iA, iB, false, iDamping, &residual);
  return residual;
}

bool Lexicographic::ExactOrDrop(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB) {
  return Solve(iA, iB, true, 0.0, nullptr);
}

// With M = A N and c = b - A x: M^T P = Q R, so M = P R^T Q^T. Writing z = Q w, only the first r
// entries of w (r the rank) reach the rows, and the last k - r columns of N Q are the freedom left.
bool Lexicographic::Solve(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB, bool iExact, double iDamping,
                          double* oResidual) {
  const Eigen::VectorXd rhs = iB - iA * _x;
  const int k = Freedom();
  if (iA.rows() == 0) return true;
  if (k == 0) {
    const double left = rhs.norm();
    if (oResidual) *oResidual = left;
    return left <= kConsistency * (1.0 + iB.norm());
  }
  // Until a level has turned it, the basis is the identity, and the first level's rows are taken as
  // they are rather than multiplied through it.
  Eigen::MatrixXd turnedRows;
  const Eigen::MatrixXd& m = _identity ? iA : (turnedRows = iA * _basis);
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(m.transpose());
  // The rank counts pivots against one, not only against the largest: rows that the earlier levels
  // already settled leave only rounding here, however it compares with itself.
  const int pivots = static_cast<int>(std::min(m.rows(), m.cols()));
  const double largest = pivots > 0 ? std::abs(qr.matrixR()(0, 0)) : 0.0;
  int r = 0;
  while (r < pivots && std::abs(qr.matrixR()(r, r)) > kRankThreshold * std::max(1.0, largest)) ++r;
  const Eigen::VectorXd c = qr.colsPermutation().transpose() * rhs;
  // The packed factor holds the reflectors below its diagonal: keep only R.
  const Eigen::MatrixXd upper = qr.matrixR().topLeftCorner(r, m.rows()).triangularView<Eigen::Upper>();
  const Eigen::MatrixXd rt = upper.transpose();  // m x r
  Eigen::VectorXd w1;
  double left = 0;
  if (iExact) {
    w1 = rt.topRows(r).triangularView<Eigen::Lower>().solve(c.head(r));
    left = (c.tail(m.rows() - r) - rt.bottomRows(m.rows() - r) * w1).norm();
    if (left > kConsistency * (1.0 + rhs.norm())) return false;
  } else if (iDamping > 0 && r > 0) {
    // min |R^T w - c|^2 + d^2 |w|^2: (R R^T + d^2 I) w = R c.
    Eigen::MatrixXd normal = rt.transpose() * rt;
    normal.diagonal().array() += iDamping * iDamping;
    w1 = normal.llt().solve(rt.transpose() * c);
    left = (rt * w1 - c).norm();
  } else if (r == m.rows()) {
    w1 = rt.triangularView<Eigen::Lower>().solve(c);  // independent rows: R^T is square and triangular
  } else {
    w1 = rt.householderQr().solve(c);
    left = (rt * w1 - c).norm();
  }
  if (oResidual) *oResidual = left;
  // Only Q [w1; 0] and the last k - r columns of Q are needed: the reflectors are applied to those
  // alone rather than to the whole basis.
  Eigen::VectorXd w = Eigen::VectorXd::Zero(k);
  w.head(r) = w1;
  Eigen::MatrixXd rest = Eigen::MatrixXd::Zero(k, k - r);
  rest.bottomRows(k - r).setIdentity();
  const auto reflectors = qr.householderQ();
  w.applyOnTheLeft(reflectors);
  rest.applyOnTheLeft(reflectors);
  if (_identity) {
    _x += w;
    _basis = std::move(rest);
  } else {
    _x += _basis * w;
    _basis = _basis * rest;
  }
  _identity = false;
  return true;
}

}  // namespace tvs::core
