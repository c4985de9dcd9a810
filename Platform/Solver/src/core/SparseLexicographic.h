// Strict priorities for one linearised step of a large region, on a sparse elimination. Each level's
// rows are first reduced by the pivot rows of the levels before it (so that on what those levels
// keep, a row reads in the dofs they leave free), then solved among themselves by an orthogonal
// factor: a small level by a dense column-pivoted QR, a large one row by row with Givens rotations
// in a fill-reducing column order. The rows the factor keeps become pivot rows; nothing a level adds
// ever changes an earlier one, so a level that must be met exactly and cannot be is dropped whole.
//
// Every pivot row is zero on the pivot columns of the rows made before it; a row is reduced by the
// pivot rows in the order they were made, and the step is read back in the reverse order.
#pragma once

#include <Eigen/Core>
#include <Eigen/SparseCore>

#include <vector>

namespace tvs::core {

class SparseLexicographic {
 public:
  using Rows = Eigen::SparseMatrix<double, Eigen::RowMajor>;

  explicit SparseLexicographic(int iDofs);

  // Minimises |A x - b| over the remaining freedom and keeps that optimum; answers the residual norm.
  double LeastSquares(const Rows& iA, const Eigen::VectorXd& iB);
  double LeastSquares(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB);
  // Meets A x = b exactly if the remaining freedom allows it, and keeps it; otherwise changes nothing
  // and answers false.
  bool ExactOrDrop(const Eigen::MatrixXd& iA, const Eigen::VectorXd& iB);

  // A step that meets every level kept so far: the dofs still free are left at zero.
  Eigen::VectorXd Step() const;
  // The least-norm step that meets every level kept so far (the dense solve's answer); when more
  // than a few hundred dofs are still free, the step with them at zero.
  Eigen::VectorXd LeastNormStep();
  int Freedom() const { return _n - static_cast<int>(_rows.size()); }

 private:
  struct SparseRow {
    std::vector<int> columns;
    std::vector<double> values;
    double rhs = 0;
  };
  struct PivotRow {
    int column = 0;
    double pivot = 1;
    double rhs = 0;
    std::vector<int> columns;  // its other entries
    std::vector<double> values;
  };

  // One level: answers false (and keeps nothing) when iExact and its rows cannot all be met.
  bool Level(std::vector<SparseRow>& ioRows, bool iExact, double* oResidual);
  void Reduce(SparseRow& ioRow);
  bool DenseLevel(const std::vector<SparseRow>& iRows, const std::vector<int>& iColumns, bool iExact,
                  double iRhsNorm, double* oResidual);
  bool RotatedLevel(const std::vector<SparseRow>& iRows, bool iExact, double iRhsNorm, double* oResidual);
  void Order(const std::vector<SparseRow>& iRows);

  int _n;
  std::vector<PivotRow> _rows;  // in the order they were made
  std::vector<int> _pivotOf;    // per column, its pivot row or -1
  std::vector<int> _position;   // per column, its place in the fill-reducing order (empty until needed)
  std::vector<int> _columnAt;   // per place, its column
  // Scratch for reductions, by column.
  std::vector<double> _work;
  std::vector<int> _stamp;
  std::vector<int> _touched;
  std::vector<int> _local;
  int _mark = 0;
};

}  // namespace tvs::core
