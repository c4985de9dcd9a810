#include "core/Lexicographic.h"

#include <algorithm>
#include <cmath>

namespace tvs::core {
namespace {

// Pivots below this fraction of the largest are rank deficiency (rows are scaled to unit size).
constexpr double kRankThreshold = 1e-10;
// A level whose rows are implied by the earlier ones is consistent when what is left of its right-hand
// side is rounding.
constexpr double kConsistency = 1e-9;
// Rows that differ by less than this share of their largest entry are the same rows, to within the
// rounding that their factorisation makes anyway.
constexpr double kSameRows = 1e-14;
// Doubles that the kept levels may hold; the levels beyond are factored at every solve.
constexpr long kMaxKept = 1L << 19;
// A level's right-hand side below this (scaled) is rounding: the step it asks for is rounding whatever
// the factors that give it, well below what a Newton loop counts as settled.
constexpr double kSettled = 1e-14;

}  // namespace

void LexicographicLevels::Keep(int iCount) {
  for (int k = iCount; k < _count; ++k) _kept -= _levels[k].Size();
  _count = iCount;
}

Lexicographic::Lexicographic(int iDofs, LexicographicLevels* ioLevels, bool iSettled)
    : _x(Eigen::VectorXd::Zero(iDofs)),
      _levels(ioLevels),
      _reusing(ioLevels != nullptr),
      _keeping(ioLevels != nullptr && !iSettled),
      _settled(iSettled) {}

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

bool Lexicographic::Matches(const Eigen::MatrixXd& iA, bool iExact, double iDamping) const {
  if (!_reusing || _level >= _levels->_count) return false;
  const Level& level = _levels->_levels[_level];
  if (level.exact != iExact || level.damping != iDamping) return false;
  return _settled ? level.rows.rows() == iA.rows() && level.rows.cols() == iA.cols() : SameRows(level, iA);
}

bool Lexicographic::SameRows(const Level& iLevel, const Eigen::MatrixXd& iA) {
  return iLevel.rows.rows() == iA.rows() && iLevel.rows.cols() == iA.cols() &&
         (iA - iLevel.rows).lpNorm<Eigen::Infinity>() <= kSameRows * std::max(1.0, iLevel.largest);
}

// A kept level that did not hold, and that no least-squares level of the same rows followed, was an
// item that the stages then dropped: it changed nothing, and a later solve no longer meets it (unless
// it meets those rows, iA, there).
bool Lexicographic::DroppedSince(int iLevel, const Eigen::MatrixXd* iA) const {
  if (iLevel >= _levels->_count) return false;
  const Level& level = _levels->_levels[iLevel];
  if (!level.exact || level.met || (iA && SameRows(level, *iA))) return false;
  if (iLevel + 1 >= _levels->_count) return true;
  const Level& next = _levels->_levels[iLevel + 1];
  return next.exact || !SameRows(next, level.rows);
}

bool Lexicographic::Settled() const {
  if (_unsettled || !_levels) return false;
  int level = _level;
  while (DroppedSince(level, nullptr)) ++level;
  return level == _levels->_count;
}

// With M = A N: M^T P = Q R, so M = P R^T Q^T. The rank counts pivots against one, not only against
// the largest: rows that the earlier levels already settled leave only rounding here, however it
// compares with itself.
LexicographicLevels::Level& Lexicographic::Factor(const Eigen::MatrixXd& iA, bool iExact, double iDamping) {
  _reusing = false;
  if (_keeping) {
    _levels->Keep(_level);
    const long size =
        iA.size() * 2 + static_cast<long>(Freedom()) * (iA.rows() + static_cast<long>(_x.size()));
    _keeping = _levels->_kept + size <= kMaxKept;
    if (_keeping && static_cast<int>(_levels->_levels.size()) <= _level) _levels->_levels.resize(_level + 1);
  }
  Level& level = _keeping ? _levels->_levels[_level] : _scratch;
  level.rows = iA;
  level.largest = iA.lpNorm<Eigen::Infinity>();
  level.exact = iExact;
  level.damping = iDamping;
  level.met = false;
  // Until a level has turned it, the basis is the identity, and the first level's rows are taken as
  // they are rather than multiplied through it.
  if (_identity) {
    level.qr.compute(iA.transpose());
  } else {
    const Eigen::MatrixXd turned = iA * Basis();
    level.qr.compute(turned.transpose());
  }
  const auto rows = iA.rows();
  const int pivots = static_cast<int>(std::min<Eigen::Index>(rows, Freedom()));
  const double largest = pivots > 0 ? std::abs(level.qr.matrixR()(0, 0)) : 0.0;
  int r = 0;
  while (r < pivots && std::abs(level.qr.matrixR()(r, r)) > kRankThreshold * std::max(1.0, largest)) ++r;
  level.rank = r;
  // The packed factor holds the reflectors below its diagonal: keep only R.
  const Eigen::MatrixXd upper = level.qr.matrixR().topLeftCorner(r, rows).triangularView<Eigen::Upper>();
  level.rt = upper.transpose();  // rows x r
  if (!iExact && iDamping > 0 && r > 0) {
    // min |R^T w - c|^2 + d^2 |w|^2: (R R^T + d^2 I) w = R c.
    Eigen::MatrixXd normal = level.rt.transpose() * level.rt;
    normal.diagonal().array() += iDamping * iDamping;
    level.damped.compute(normal);
  } else if (!iExact && r < rows) {
    level.dependent.compute(level.rt);
  }
  if (_keeping) {
    _levels->_count = _level + 1;
    _levels->_kept += level.Size();
  }
  return level;
}

// Writing z = Q w, only the first r entries of w (r the rank) reach the rows, and the last k - r
// columns of N Q are the freedom left.
bool Lexicographic::Solve(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB, bool iExact, double iDamping,
                          double* oResidual) {
  if (_unsettled) return true;
  const Eigen::VectorXd rhs = iB - iA * _x;
  const int k = Freedom();
  if (iA.rows() == 0) return true;
  if (k == 0) {
    const double left = rhs.norm();
    if (oResidual) *oResidual = left;
    return left <= kConsistency * (1.0 + iB.norm());
  }
  while (_settled && DroppedSince(_level, &iA)) ++_level;
  const bool kept = Matches(iA, iExact, iDamping);
  if (_settled && !(kept && rhs.lpNorm<Eigen::Infinity>() <= kSettled)) {
    _unsettled = true;
    return true;
  }
  Level& level = kept ? _levels->_levels[_level] : Factor(iA, iExact, iDamping);
  const auto rows = iA.rows();
  const int r = level.rank;
  const Eigen::VectorXd c = level.qr.colsPermutation().transpose() * rhs;
  const Eigen::MatrixXd& rt = level.rt;
  Eigen::VectorXd w1;
  double left = 0;
  if (iExact) {
    w1 = rt.topRows(r).triangularView<Eigen::Lower>().solve(c.head(r));
    left = (c.tail(rows - r) - rt.bottomRows(rows - r) * w1).norm();
    if (left > kConsistency * (1.0 + rhs.norm())) {
      if (_settled) {
        _unsettled = true;
        return true;
      }
      // A kept level that held before no longer does: the kept levels after it met it.
      if (kept && level.met) {
        _levels->_kept -= level.basis.size();
        level.met = false;
        _levels->Keep(_level + 1);
      }
      ++_level;
      return false;
    }
  } else if (iDamping > 0 && r > 0) {
    w1 = level.damped.solve(rt.transpose() * c);
    left = (rt * w1 - c).norm();
  } else if (r == rows) {
    w1 = rt.triangularView<Eigen::Lower>().solve(c);  // independent rows: R^T is square and triangular
  } else {
    w1 = level.dependent.solve(c);
    left = (rt * w1 - c).norm();
  }
  if (_settled && !level.met) {
    _unsettled = true;
    return true;
  }
  if (oResidual) *oResidual = left;
  Turn(level, w1, kept || _keeping);
  ++_level;
  return true;
}

// Only Q [w1; 0] and the last k - r columns of Q are needed: the reflectors are applied to those alone
// rather than to the whole basis. A kept level that held before knows the freedom it leaves.
void Lexicographic::Turn(Level& ioLevel, const Eigen::VectorXd& iW1, bool iKept) {
  const int k = Freedom(), r = ioLevel.rank;
  Eigen::VectorXd w = Eigen::VectorXd::Zero(k);
  w.head(r) = iW1;
  const auto reflectors = ioLevel.qr.householderQ();
  w.applyOnTheLeft(reflectors);
  const bool known = iKept && ioLevel.met;
  Eigen::MatrixXd rest;
  if (!known) {
    // Q = H_0 ... H_{r-1}, applied one reflector at a time: to these few columns that is cheaper than
    // the blocked product, whose triangular factor costs as much as the whole.
    rest = Eigen::MatrixXd::Zero(k, k - r);
    rest.bottomRows(k - r).setIdentity();
    Eigen::VectorXd workspace(k - r);
    for (int j = r - 1; j >= 0; --j)
      rest.bottomRows(k - j).applyHouseholderOnTheLeft(ioLevel.qr.matrixQR().col(j).tail(k - j - 1),
                                                       ioLevel.qr.hCoeffs()(j), workspace.data());
  }
  if (_identity) {
    _x += w;
  } else {
    _x += Basis() * w;
    if (!known) rest = Basis() * rest;
  }
  _identity = false;
  if (!iKept) {
    _basis = std::move(rest);
    _basisLevel = -1;
    return;
  }
  if (!known) {
    // Kept before as a level that did not hold: the kept levels after it did without it.
    if (_reusing) _levels->Keep(_level + 1);
    ioLevel.basis = std::move(rest);
    ioLevel.met = true;
    _levels->_kept += ioLevel.basis.size();
  }
  _basisLevel = _level;
}

}  // namespace tvs::core
