// Evaluation of one constraint at the present places, without a run and without moving anything:
// a small problem holds its arguments, fixed, and the constraint with and without its dimension.
#pragma once

#include "SolverModel.h"

namespace torvane::solver {

struct Evaluation {
  bool evaluable = false;
  double discrepancy = 0.0;  // largest residual, in tolerances
  bool logicalHolds = false;
  bool hasValue = false;
  double value = 0.0;  // the measured dimension
};

Evaluation Evaluate(const SolverModel& iModel, const YaxCSNode& iNode);

}  // namespace torvane::solver
