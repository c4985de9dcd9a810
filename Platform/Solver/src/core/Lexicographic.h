// Strict priorities for one linearised step: each level is solved only within the freedom that the
// levels before it leave. The step is x + N z, N an orthonormal basis of the remaining freedom; every
// level solves for z and shrinks N. Dense; meant for regions of a few hundred dofs.
//
// A solve may keep its factorisations in a LexicographicLevels that the caller owns and hands to the
// next solve of the same region: while that one meets the same levels with the same rows (a Newton
// step at a place where the rows' slopes have not changed, as on linear rows), each is met from what
// was kept and costs no factorisation. Only the right-hand sides are new.
#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/QR>

#include <vector>

namespace tvs::core {

// The factorisations of the levels of one solve, in order, for the next solve to reuse.
class LexicographicLevels {
  friend class Lexicographic;
  struct Level {
    Eigen::MatrixXd rows;  // as the level gave them, before they were turned into the freedom left
    double largest = 0;    // their largest entry
    bool exact = false;
    double damping = 0;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr;  // of the turned rows, transposed
    int rank = 0;
    Eigen::MatrixXd rt;                               // R^T of the independent part: rows x rank
    Eigen::HouseholderQR<Eigen::MatrixXd> dependent;  // of rt, when the rows are dependent
    Eigen::LLT<Eigen::MatrixXd> damped;               // of R R^T + d^2 I, when damped
    bool met = false;                                 // an exact level: whether it held
    Eigen::MatrixXd basis;                            // the freedom left after it, when met
    long Size() const { return rows.size() + qr.matrixQR().size() + rt.size() + (met ? basis.size() : 0); }
  };
  // Keeps the first iCount levels only.
  void Keep(int iCount);
  // The levels kept; beyond `count` the vector only holds storage for reuse.
  std::vector<Level> _levels;
  int _count = 0;
  long _kept = 0;  // doubles held by the kept levels
};

class Lexicographic {
 public:
  // ioLevels, when given, holds what an earlier solve of the same region factored, and then what this
  // one did; it must outlive the solve. A settled solve meets every level from those factors, rows
  // changed or not, as long as each level asks only for rounding; at the first that asks for more it
  // is unsettled, changes nothing further and keeps nothing: its step is then to be taken afresh.
  explicit Lexicographic(int iDofs, LexicographicLevels* ioLevels = nullptr, bool iSettled = false);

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
  // Of a settled solve: whether every level was met from the kept ones and every kept one was met,
  // but for items dropped since they were kept; Unsettled() as soon as one level was not.
  bool Settled() const;
  bool Unsettled() const { return _unsettled; }
  int Freedom() const { return _identity ? static_cast<int>(_x.size()) : static_cast<int>(Basis().cols()); }

 private:
  using Level = LexicographicLevels::Level;

  bool Solve(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB, bool iExact, double iDamping,
             double* oResidual);
  const Eigen::MatrixXd& Basis() const {
    return _basisLevel >= 0 ? _levels->_levels[_basisLevel].basis : _basis;
  }
  bool Matches(const Eigen::MatrixXd& iA, bool iExact, double iDamping) const;
  static bool SameRows(const Level& iLevel, const Eigen::MatrixXd& iA);
  bool DroppedSince(int iLevel, const Eigen::MatrixXd* iA) const;
  Level& Factor(const Eigen::MatrixXd& iA, bool iExact, double iDamping);
  void Turn(Level& ioLevel, const Eigen::VectorXd& iW1, bool iKept);

  Eigen::VectorXd _x;
  Eigen::MatrixXd _basis;
  bool _identity = true;  // no level has turned the basis yet
  LexicographicLevels* _levels;
  int _level = 0;        // the next level's place among the kept ones
  bool _reusing = true;  // every level so far was met from the kept ones
  bool _keeping = true;  // the levels are being kept
  int _basisLevel = -1;  // the kept level whose basis is the present one, or -1 for _basis
  bool _settled = false;
  bool _unsettled = false;  // a settled solve met a level that asks for more than rounding
  Level _scratch;           // a level factored without being kept
};

}  // namespace tvs::core
