// Evaluation of one constraint at the present places, without a run and without moving anything:
// a small problem holds its arguments, fixed, and the constraint with and without its dimension.
#pragma once

#include <unordered_map>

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

// Evaluates constraint after constraint while nothing moves, in one problem that keeps every
// argument it has met, fixed at its present place: each evaluation costs its own statement only.
// Answers as Evaluate does.
class Evaluator {
 public:
  explicit Evaluator(const SolverModel& iModel);
  Evaluation operator()(const YaxCSNode& iNode);

 private:
  struct Units {
    tvs::UnitId unit = tvs::kInvalid, plane = tvs::kInvalid;
  };
  tvs::Problem _problem;
  std::unordered_map<const YaxCSNode*, Units> _arguments;  // as arguments
  std::unordered_map<const YaxCSNode*, tvs::UnitId> _sketchPlanes;
  std::unordered_map<const YaxCSNode*, tvs::UnitId> _variables;  // as a dimension's variable
};

}  // namespace torvane::solver
