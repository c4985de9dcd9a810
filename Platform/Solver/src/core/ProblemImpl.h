// The state behind tvs::Problem, shared by the files that load, solve and diagnose it.
#pragma once

#include "core/Primitives.h"

#include <Eigen/SparseCore>

#include <map>
#include <memory>

namespace tvs::core {
class MatchedRows;
}

namespace tvs {

// Up to this many dofs a component is analysed on dense matrices; above it on sparse ones.
inline constexpr int kDenseAnalysisDofs = 600;

// Every unit a constraint names, as the components link them (fixed ones too), with repeats.
std::vector<UnitId> LinkedUnits(const core::ConstraintData& iConstraint);

struct Problem::Impl {
  double linear = 1e-3;
  double angular = 1e-6;
  std::vector<core::UnitData> units;
  std::vector<core::UnitState> start;  // the place that holds, moves and signs refer to
  std::vector<core::ConstraintData> constraints;
  core::ConstraintData pending;
  bool building = false;
  bool pendingValid = true;

  // Results of the last Solve.
  bool solved = false;
  std::vector<Verdict> verdicts;
  std::vector<MoveStatus> moveStatus;
  std::vector<bool> changed;
  std::vector<core::UnitState> beforeSolve;

  // Every unit fixed: for evaluating residuals without derivatives.
  mutable std::vector<bool> nothingFree;
  const std::vector<bool>& NothingFree() const {
    if (nothingFree.size() != units.size()) nothingFree.assign(units.size(), false);
    return nothingFree;
  }

  mutable core::RowBuffer scratch;  // rows of one constraint at a time

  // Derived before each solve.
  std::vector<int> unitComponent;
  std::vector<int> constraintComponent;
  int componentCount = 0;
  std::vector<std::vector<UnitId>> freeCarriers;  // per constraint, for the present solve
  std::vector<std::vector<UnitId>> leavesOf;      // per carrier: itself and the units it carries, ascending

  // Per-unit marks of the region being solved, all clear between regions, so that a region costs
  // what it holds and not what the model holds.
  std::vector<bool> regionFree;
  std::vector<int> regionOffset;
  std::vector<bool> regionMark;

  // What the analyses derive from the present state, kept between queries until anything changes:
  // a status query per constraint then costs what its component's answer costs once, not each time.
  struct NullSpaces {
    std::vector<ConstraintId> rowOwner;  // of the hard rows, ascending
    std::vector<double> residual;        // of each hard row at the present place, in its tolerance
    std::vector<double> tolerance;       // of each hard row
    Eigen::MatrixXd left;                // orthonormal basis of the combinations of rows that vanish
    std::vector<int> offset;             // of each unit's dofs, -1 outside
    int dofs = 0;
    bool dense = true;
    Eigen::MatrixXd right;  // on a dense component: orthonormal basis of the motions the rows leave
    // On a large component: the rows split by a matching when its blocks are regular, and one circuit
    // per row it leaves over, spanning what `left` spans; else `left` comes from a factorisation of
    // the whole, made only when asked for.
    std::shared_ptr<const core::MatchedRows> matched;
    Eigen::SparseMatrix<double> circuits;
    Eigen::SparseMatrix<double, Eigen::RowMajor> circuitsByRow;
    bool leftReady = false;
  };
  struct AnalysisCache {
    bool prepared = false;  // signs, pivots and components are current
    bool componentsBuilt = false;
    std::map<int, NullSpaces> components;
    std::vector<int> componentDofs;  // of the units linked in a solve, per component
    // Per unit, through which constraints a solve found whether it can follow its neighbours, and
    // what it found (the places do not change between the passes of one solve that ask).
    std::map<UnitId, std::pair<std::vector<ConstraintId>, bool>> follows;
    // Whether anything above differs from a fresh cache (a field added above belongs here too).
    bool HoldsAnything() const {
      return prepared || componentsBuilt || !components.empty() || !componentDofs.empty() || !follows.empty();
    }
  };
  AnalysisCache analysis;
  // Forgets what the analyses derived. An empty cache is left as it is: stating a large model touches
  // it once per call.
  void Touch() {
    if (analysis.HoldsAnything()) analysis = AnalysisCache{};
  }
  void PrepareAnalyses();
  void EnsureComponents() {
    if (analysis.componentsBuilt) return;
    BuildComponents();
    analysis.componentsBuilt = true;
  }

  void ResolveSigns();
  void BuildComponents();
  void ComputePivots();
  void IndexLeaves();
  bool IsLinked(UnitId iUnit) const;  // has dofs of its own in a solve
  std::vector<UnitId> CarriersOf(const core::ConstraintData& iConstraint) const;
  std::vector<UnitId> FreeCarriersOf(const core::ConstraintData& iConstraint) const;
  double Tolerance(bool iLength) const { return iLength ? linear : angular; }
  // Largest residual of a constraint at the present place, in tolerances.
  double Discrepancy(const core::ConstraintData& iConstraint) const;
};

}  // namespace tvs
