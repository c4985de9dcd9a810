// Rank questions on the hard rows J of a large component, answered block by block. A maximum
// matching pairs rows with dofs; A is the square part of the matched rows on the matched dofs, and
// its strongly connected blocks come in dependency order. When every block is regular:
// - the matched rows are independent, so the rank of J is their count;
// - when no row left over reaches a dof left over through A (for a maximum matching that would be
//   an augmenting path; otherwise it is checked), each row e left over closes exactly one circuit,
//   y_e = (-A^-T j_e on the matched rows, 1 on e), and those circuits span every vanishing
//   combination of the rows;
// - a dof left over moves freely, and a matched dof c is held exactly when w^T J_free = 0 for
//   A^T w = e_c (no free dof reaches it).
// Each solve with A^T visits only the blocks its right-hand side reaches, so the cost follows the
// circuit, not the component. The dofs of a singular block that its pivoting leaves over are taken
// as free and the matching made again, the circuits then checked to meet the free dofs too; a block
// that stays singular, a circuit that fails that check, or a very large block leaves the question
// to a rank-revealing factorisation of the whole.
#pragma once

#include <Eigen/Core>
#include <Eigen/LU>
#include <Eigen/SparseCore>

#include <vector>

namespace tvs::core {

class MatchedRows {
 public:
  // Answers false when a block is singular or too large to factor densely.
  bool Factor(const Eigen::SparseMatrix<double>& iJ);
  // One column per row left over, scaled to unit length: rows x (rows left over).
  const Eigen::SparseMatrix<double>& Circuits() const { return _circuits; }
  // No motion that the rows leave changes the dof.
  bool Determined(int iColumn) const;

 private:
  void Match(const std::vector<bool>& iFree);
  bool FactorBlocks(std::vector<bool>& ioFree);
  bool MakeCircuits();
  // |j_e + w^T J| on the dofs left over, for w on the matched rows (indexed by matched column) and
  // an optional row e; ioScratch is zero before and after.
  double FreeReach(const Eigen::VectorXd& iW, const std::vector<int>& iTouched, Eigen::VectorXd& ioScratch,
                   int iExtra = -1) const;
  // Solves A^T y = g in place: g is indexed by matched column, and so is y (the row matched to it).
  // The entries that become nonzero are listed in ioTouched.
  void SolveTransposed(Eigen::VectorXd& ioG, std::vector<int>& ioTouched) const;

  Eigen::SparseMatrix<double, Eigen::RowMajor> _rows;  // J by rows
  std::vector<int> _rowOfColumn;                       // -1 for a dof left over
  std::vector<int> _extras;                            // the rows left over
  std::vector<int> _blockOf;                           // of each matched column
  std::vector<std::vector<int>> _blocks;               // matched columns, dependencies first
  std::vector<int> _factors;                           // of each block in _transposed, -1 for one dof
  std::vector<double> _pivots;                         // of each block of one dof
  std::vector<Eigen::PartialPivLU<Eigen::MatrixXd>> _transposed;  // A^T of each larger block
  Eigen::SparseMatrix<double> _circuits;
};

}  // namespace tvs::core
