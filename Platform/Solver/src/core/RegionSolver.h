// Solves one region of a component: the units it may move and the constraints among them, with the
// priorities, continuation from the present place, and the diagnosis of what failed.
#pragma once

#include "core/ProblemImpl.h"

namespace tvs::core {

struct RegionResult {
  bool solved = false;
  bool stalled = false;  // the hard rows cannot hold together: a least-squares stall
  std::vector<ConstraintId> conflicts;
  std::vector<ConstraintId> redundant;
  std::vector<ConstraintId> dropped;
  int iterations = 0;
  double length = 0;  // the region's size, by which its lengths were scaled (of its largest part)
};

// Region sizes up to this many dofs are solved with strict priorities by dense elimination; larger
// ones on a sparse elimination, and where its plain steps do not converge, by a sparse damped
// Gauss-Newton method whose steps are of least norm.
inline constexpr int kDenseDofLimit = 240;

RegionResult SolveRegion(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                         const std::vector<ConstraintId>& iConstraints);

}  // namespace tvs::core
