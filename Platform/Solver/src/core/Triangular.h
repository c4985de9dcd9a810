// Block-triangular solving of a well-constrained region: a perfect matching of rows to dofs, the
// strongly connected components of the dependency graph in order, and a small Newton solve per block
// with the earlier blocks held. Each block is solved in its own scale, which keeps long chains exact.
#pragma once

#include "core/ProblemImpl.h"

namespace tvs::core {

// Answers false (leaving the region as it was) when the rows do not match the dofs one to one or a
// block does not converge; the caller then solves the region as a whole.
// iRows are the hard rows at the present place, in the order of iHard and their primitives.
bool SolveTriangular(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                     const std::vector<ConstraintId>& iHard, const RowBuffer& iRows,
                     const std::vector<bool>& iFree, const std::vector<int>& iOffset, int iDofs);

// Rows as lists of columns: row i has columns[begin[i] .. begin[i + 1]).
struct RowColumns {
  std::vector<int> begin{0};
  std::vector<int> columns;
  int Rows() const { return static_cast<int>(begin.size()) - 1; }
};

// A maximum matching of rows to columns; -1 where a row is unmatched.
std::vector<int> MatchRows(const RowColumns& iRows, int iColumns);

}  // namespace tvs::core
