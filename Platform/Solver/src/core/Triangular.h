// Block-triangular solving of a well-constrained region: a perfect matching of rows to dofs, the
// strongly connected components of the dependency graph in order, and a small Newton solve per block
// with the earlier blocks held. Each block is solved in its own scale, which keeps long chains exact.
#pragma once

#include "core/ProblemImpl.h"

namespace tvs::core {

// What the rows that the matching leaves over do at the solution of the matched ones: each extra row
// either holds (it is redundant) or not (a conflict); with the matched rows that it depends on it forms
// its circuit, read from the unique y with J_matched^T y = -j_extra.
struct ExtraRow {
  ConstraintId constraint;
  double residual;  // in tolerances
  std::vector<ConstraintId> circuit;
};

struct TriangularResult {
  bool solved = false;  // every dof matched and every block converged
  std::vector<ExtraRow> extras;
};

// iRows are the hard rows at the present place, in the order of iHard and their primitives; iLength
// is the region's size. A block whose rows leave it free to move (singular in that scale) is not
// solved here, as its answer would be one of many. When not solved, the region is left as it was and
// the caller solves it as a whole.
TriangularResult SolveTriangular(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                                 const std::vector<ConstraintId>& iHard, const RowBuffer& iRows,
                                 const std::vector<bool>& iFree, const std::vector<int>& iOffset, int iDofs,
                                 double iLength);

// Rows as lists of columns: row i has columns[begin[i] .. begin[i + 1]).
struct RowColumns {
  std::vector<int> begin{0};
  std::vector<int> columns;
  int Rows() const { return static_cast<int>(begin.size()) - 1; }
};

// A maximum matching of rows to columns; -1 where a row is unmatched.
std::vector<int> MatchRows(const RowColumns& iRows, int iColumns);

// The strongly connected components of a dependency graph (node j needs the nodes iNeeds[j]), each
// sorted, emitted dependencies first.
std::vector<std::vector<int>> StrongComponents(const std::vector<std::vector<int>>& iNeeds);

}  // namespace tvs::core
