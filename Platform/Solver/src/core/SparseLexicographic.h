// Strict priorities for one linearised step of a large region, on a sparse elimination. Each level's
// rows are first reduced by the pivot rows of the levels before it (so that on what those levels
// keep, a row reads in the dofs they leave free), then solved among themselves by an orthogonal
// factor: a small level by a dense column-pivoted QR, a large one row by row with Givens rotations
// in a fixed order of the dofs. The rows the factor keeps become pivot rows; nothing a level adds
// ever changes an earlier one, so a level that must be met exactly and cannot be is dropped whole.
//
// Every pivot row is zero on the pivot columns of the rows made before it; a row is reduced by the
// pivot rows in the order they were made, and the step is read back in the reverse order.
#pragma once

#include <Eigen/Core>

#include <limits>
#include <vector>

namespace tvs::core {

class SparseLexicographic {
 public:
  // A row of a level: its entries by dof, and its right-hand side.
  struct Row {
    std::vector<int> columns;
    std::vector<double> values;
    double rhs = 0;
    double noise = 0;  // once reduced: entries this small are rounding of what the reduction subtracted
  };
  using Rows = std::vector<Row>;

  // iPivotFirst (may be empty): per dof, a key; dofs of lower keys are eliminated first by the large
  // levels, and among equal keys the dofs declared last.
  SparseLexicographic(int iDofs, const std::vector<int>& iPivotFirst);

  // Minimises |A x - b| over the remaining freedom and keeps that optimum; answers the residual norm.
  double LeastSquares(Rows iRows);
  // Meets A x = b exactly if the remaining freedom allows it, and keeps it; otherwise changes nothing
  // and answers false.
  bool ExactOrDrop(Rows iRows);

  // The rank the rows would add to the levels kept so far; nothing is kept.
  int AddedRank(Rows iRows);
  // Dofs added after the first levels, free in every level so far.
  void Grow(int iDofs);
  // Rows not scaled to unit size: ranks are then also counted against the largest entry of each
  // level's rows.
  void CountRankAgainstRows() { _againstRows = true; }

  // A step that meets every level kept so far: the dofs still free are left at zero.
  Eigen::VectorXd Step() const;
  // The least-norm step that meets every level kept so far (the dense solve's answer); when more
  // than a few hundred dofs are still free, the step with them at zero.
  Eigen::VectorXd LeastNormStep();
  int Freedom() const { return _n - static_cast<int>(_rows.size()); }

  // A bound on the work of the levels: entries touched by reductions and rotations, and those of
  // dense factors. Once it is spent, a level is left undone (and not kept) and Spent() answers true;
  // the step then meets only the levels kept before, and the caller should not take it.
  void SetBudget(long long iEntries) { _budget = iEntries; }
  bool Spent() const { return _effort > _budget; }
  long long Effort() const { return _effort; }

 private:
  struct PivotRow {
    int column = 0;
    double pivot = 1;
    double rhs = 0;
    std::vector<int> columns;  // its other entries
    std::vector<double> values;
  };

  // One level: answers false (and keeps nothing) when iExact and its rows cannot all be met.
  bool Level(std::vector<Row>& ioRows, bool iExact, double* oResidual);
  void Reduce(Row& ioRow);
  bool DenseLevel(const std::vector<Row>& iRows, const std::vector<int>& iColumns, bool iExact,
                  double iRhsNorm, double* oResidual);
  // iMayRetry: a poor pivot leaves the level undone, to be factored dense.
  bool RotatedLevel(const std::vector<Row>& iRows, bool iExact, double iRhsNorm, double* oResidual,
                    bool iMayRetry, bool* oPoor);
  void Order();

  int _n;
  bool _againstRows = false;
  bool _dry = false;       // a level only counts the rank it adds
  int _addedRank = 0;      // by the last level
  double _levelScale = 1;  // of the last level's rows, when ranks count against them
  std::vector<int> _pivotFirst;
  std::vector<PivotRow> _rows;  // in the order they were made
  std::vector<int> _pivotOf;    // per column, its pivot row or -1
  std::vector<bool> _fixed;     // per column: met exactly on its own by a level, at _fixedValue
  std::vector<double> _fixedValue;
  // Per pivot column once read: x_c = values . x(columns) + offset on what the levels then kept, the
  // columns free at that time.
  struct Memo {
    bool known = false;
    std::vector<int> columns;
    std::vector<double> values;
    double offset = 0;
  };
  std::vector<Memo> _memo;
  std::vector<int> _position;  // per column, its place in the order of elimination (empty until needed)
  std::vector<int> _columnAt;  // per place, its column
  // Scratch for reductions, by column.
  std::vector<double> _work;
  std::vector<int> _stamp;
  std::vector<int> _touched;
  std::vector<int> _due;  // a heap of the pivot rows still to clear, earliest first
  std::vector<int> _local;
  int _mark = 0;
  long long _effort = 0;
  long long _budget = std::numeric_limits<long long>::max();
};

}  // namespace tvs::core
