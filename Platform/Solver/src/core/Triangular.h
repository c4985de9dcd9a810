// Block-triangular solving of a well-constrained region: a perfect matching of rows to dofs, the
// strongly connected components of the dependency graph in order, and a small Newton solve per block
// with the earlier blocks held. Each block is solved in its own scale, which keeps long chains exact.
#pragma once

#include "core/ProblemImpl.h"

namespace tvs::core {

// Answers false (leaving the region as it was) when the rows do not match the dofs one to one or a
// block does not converge; the caller then solves the region as a whole.
bool SolveTriangular(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                     const std::vector<ConstraintId>& iHard, const std::vector<bool>& iFree,
                     const std::vector<int>& iOffset, int iDofs);

// A maximum matching of rows to columns (each row lists its columns); -1 where unmatched.
std::vector<int> MatchRows(const std::vector<std::vector<int>>& iRowColumns, int iColumns);

}  // namespace tvs::core
