#include <algorithm>
#include <cmath>
#include <new>

#include "HingePlacement.h"
#include "ProblemBuilder.h"
#include "UpdateState.h"

using tezi::Access;
using tezi::ProblemBuilder;

namespace {

// A residual within this many tolerances passes the checks of Test and Check.
constexpr double kHolds = 1.0;
// The Update answer when some part failed but another was solved or nearly met.
constexpr int kPartlySolved = 2;

// Only imposed dimensions and equations can be over-defined; a redundant logical constraint that
// holds is satisfied.
bool CanBeOverDefined(const YaxITezConstraint& iConstraint) {
  if (const auto* dimension = dynamic_cast<const YaxITezDimension*>(&iConstraint))
    return !dimension->GetVariable() || dimension->GetVariable()->IsFixed();
  return dynamic_cast<const YaxITezWBEquation*>(&iConstraint) != nullptr;
}

int StatusOf(const YaxITezConstraint& iConstraint, tvs::Verdict iVerdict, bool iHolds) {
  switch (iVerdict) {
    case tvs::Verdict::Satisfied: return YaxTezStatusSatisfied;
    case tvs::Verdict::Redundant:
      if (!iHolds) return YaxTezStatusConflict;
      return CanBeOverDefined(iConstraint) ? YaxTezStatusOverDefined : YaxTezStatusSatisfied;
    case tvs::Verdict::Conflict:
    case tvs::Verdict::Dropped: return YaxTezStatusConflict;
    case tvs::Verdict::Blocked: return YaxTezStatusUnsolvedElsewhere;
    case tvs::Verdict::NoUnknown:
    case tvs::Verdict::NotSolved: return iHolds ? YaxTezStatusSatisfied : YaxTezStatusConflict;
  }
  return YaxTezStatusNoRun;
}

bool BoundsHold(const YaxITezVariable& iVariable, double iTolerance) {
  if (iVariable.IsFixed()) return true;
  double low = 0.0, high = 0.0;
  iVariable.GetBounds(low, high);
  const double value = iVariable.GetValue();
  return !(Access::MinActive(iVariable) && value < low - iTolerance) &&
         !(Access::MaxActive(iVariable) && value > high + iTolerance);
}

bool AllBoundsHold(const YaxITezAdvanced& iSolver) {
  double linear = 0.0, angular = 0.0;
  iSolver.GetTolerances(linear, angular);
  for (const auto& object : Access::Objects(iSolver))
    if (const auto* variable = dynamic_cast<const YaxITezVariable*>(object.get());
        variable && !BoundsHold(*variable, variable->GetKind() == YaxITezVariable::Angle ? angular : linear))
      return false;
  return true;
}

// Values the caller gave that no solve can honour: a variable's value or a dimension's value that is
// not finite.
bool HasNonFiniteInput(const YaxITezAdvanced& iSolver) {
  for (const auto& object : Access::Objects(iSolver)) {
    if (const auto* variable = dynamic_cast<const YaxITezVariable*>(object.get());
        variable && !std::isfinite(variable->GetValue()))
      return true;
    if (const auto* dimension = dynamic_cast<const YaxITezDimension*>(object.get());
        dimension && !dimension->GetVariable() && !std::isfinite(dimension->GetValue()))
      return true;
  }
  return false;
}

}  // namespace

YaxITezAdvanced::YaxITezAdvanced() : _targets(std::make_unique<Targets>()) {}
YaxITezAdvanced::~YaxITezAdvanced() = default;

YaxITezAdvanced* YaxITezAdvanced::Create() { return new (std::nothrow) YaxITezAdvanced(); }
void YaxITezAdvanced::Remove(YaxITezAdvanced* iSolver) { delete iSolver; }

void YaxITezAdvanced::SetTolerances(double iLinear, double iAngular) {
  if (iLinear > 0.0 && std::isfinite(iLinear)) _linearTolerance = iLinear;
  if (iAngular > 0.0 && std::isfinite(iAngular)) _angularTolerance = iAngular;
}

void YaxITezAdvanced::GetTolerances(double& oLinear, double& oAngular) const {
  oLinear = _linearTolerance;
  oAngular = _angularTolerance;
}

void YaxITezAdvanced::Forget(const YaxITezObject* iObject) {
  std::erase_if(_targets->values, [iObject](const auto& iTarget) { return iTarget.first == iObject; });
  if (_beforeUpdate) _beforeUpdate->Forget(iObject);
}

void YaxITezAdvanced::ResetMotions() {
  for (const auto& object : _objects)
    if (auto* set = dynamic_cast<YaxITezRigidSet*>(object.get())) {
      static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      std::copy_n(kIdentity, 9, Access::Matrix(*set));
      std::fill_n(Access::Translation(*set), 3, 0.0);
    }
}

void YaxITezAdvanced::Simulate(int iCount, YaxITezVariable* const* iVariables, const double* iTargets) {
  _targets->values.clear();
  for (int i = 0; iVariables && iTargets && i < iCount; ++i)
    if (iVariables[i] && iVariables[i]->GetSolver() == this)
      _targets->values.emplace_back(iVariables[i], iTargets[i]);
}

namespace {

// One solve of the core from the present place, written back; answers the Update code.
int SolveOnce(YaxITezAdvanced& iSolver, const std::vector<std::pair<YaxITezVariable*, double>>& iTargets) {
  ProblemBuilder builder(iSolver);
  builder.SetTargets(iTargets);
  tvs::Problem& problem = builder.Problem();
  const tvs::SolveReport report = problem.Solve();
  // A constraint without unknown is only evaluated by the core, but here it always counts.
  bool brokenWithoutUnknown = false;
  for (const auto& [constraint, id] : builder.Constraints()) {
    const bool holds = problem.Holds(id);
    Access::Status(*constraint) = StatusOf(*constraint, problem.VerdictOf(id), holds);
    if (problem.VerdictOf(id) == tvs::Verdict::NoUnknown && !holds) brokenWithoutUnknown = true;
  }
  for (const auto& object : Access::Objects(iSolver))
    if (auto* constraint = dynamic_cast<YaxITezConstraint*>(object.get());
        constraint && builder.ConstraintOf(constraint) == tvs::kInvalid)
      Access::Status(*constraint) = YaxTezStatusNoNode;
  for (const auto& [variable, target] : iTargets)
    Access::MoveStatus(*variable) = builder.MoveStatusOf(variable, variable->GetValue());
  builder.WriteBack();
  int code = report.code;
  if (brokenWithoutUnknown && code == 0) code = builder.AnythingChanged() ? 2 : 1;
  return code;
}

// Free variables that sit on an active bound, where solutions often stay: a slack of 0, an altitude
// of 0. They are fixed there, and answered, so that the caller can free them again.
std::vector<YaxITezVariable*> PinVariablesOnBounds(YaxITezAdvanced& iSolver) {
  double linear = 0.0, angular = 0.0;
  iSolver.GetTolerances(linear, angular);
  std::vector<YaxITezVariable*> pinned;
  for (const auto& object : Access::Objects(iSolver)) {
    auto* variable = dynamic_cast<YaxITezVariable*>(object.get());
    if (!variable || variable->IsFixed()) continue;
    const double tolerance = variable->GetKind() == YaxITezVariable::Angle ? angular : linear;
    double low = 0.0, high = 0.0;
    variable->GetBounds(low, high);
    const double value = variable->GetValue();
    if ((Access::MinActive(*variable) && std::abs(value - low) <= tolerance) ||
        (Access::MaxActive(*variable) && std::abs(value - high) <= tolerance)) {
      variable->Fix();
      pinned.push_back(variable);
    }
  }
  return pinned;
}

// A solve that fails is tried once more with the variables that sit on their bounds held there; the
// numerical core only clamps at bounds, and misses solutions that stay on them.
int SolveWithBoundsInMind(YaxITezAdvanced& iSolver,
                          const std::vector<std::pair<YaxITezVariable*, double>>& iTargets) {
  const int code = SolveOnce(iSolver, iTargets);
  if (code == 0) return code;
  const std::vector<YaxITezVariable*> pinned = PinVariablesOnBounds(iSolver);
  if (pinned.empty()) return code;
  const int pinnedCode = SolveOnce(iSolver, iTargets);
  for (YaxITezVariable* variable : pinned) variable->Unfix();
  // Both attempts wrote what they changed, so a part that either of them solved or nearly met makes
  // the answer 2, not 1.
  if (pinnedCode == 0) return 0;
  return code == kPartlySolved || pinnedCode == kPartlySolved ? kPartlySolved : code;
}

}  // namespace

int YaxITezAdvanced::Update() {
  _beforeUpdate = std::make_unique<Snapshot>(Snapshot::Take(*this));
  for (const auto& object : _objects)
    if (auto* variable = dynamic_cast<YaxITezVariable*>(object.get())) Access::MoveStatus(*variable) = 0;
  const auto targets = std::move(_targets->values);
  _targets->values.clear();
  // A value that is not finite is refused: nothing moves and no NaN reaches the geometry.
  if (HasNonFiniteInput(*this)) return 1;

  const bool placed = tezi::PlaceThroughHinges(*this);
  int code = SolveWithBoundsInMind(*this, targets);
  if (code != 0 && placed) {
    // The placement only prepares the start; a system that fails from it is tried from where it was,
    // so that what fails stays as it was.
    _beforeUpdate->Restore();
    code = SolveWithBoundsInMind(*this, targets);
  }
  if (code == 0 && !AllBoundsHold(*this)) {
    // A solution that leaves a hard bound is no solution: report the failure and stay.
    _beforeUpdate->Restore();
    code = 1;
  }
  return code;
}

void YaxITezAdvanced::RollBack() {
  if (_beforeUpdate) _beforeUpdate->Restore();
}

bool YaxITezAdvanced::Check() const {
  ProblemBuilder builder(*this);
  for (const auto& [constraint, id] : builder.Constraints())
    if (builder.Problem().Discrepancy(id) > kHolds) return false;
  for (const auto& object : _objects)
    if (const auto* variable = dynamic_cast<const YaxITezVariable*>(object.get());
        variable && !BoundsHold(*variable, variable->GetKind() == YaxITezVariable::Angle ? _angularTolerance
                                                                                         : _linearTolerance))
      return false;
  return true;
}

int YaxITezConstraint::Test(double& oDiscrepancy, double& oValue, void*, void*) const {
  oDiscrepancy = 0.0;
  oValue = 0.0;
  if (IsIgnored()) return 1;
  ProblemBuilder builder(*GetSolver(), this);
  const tvs::ConstraintId id = builder.ConstraintOf(this);
  if (id == tvs::kInvalid) return 1;
  oDiscrepancy = builder.Problem().Discrepancy(id);
  const auto* dimension = dynamic_cast<const YaxITezDimension*>(this);
  if (dimension) oValue = tezi::Measure(*dimension);
  if (oDiscrepancy <= kHolds) return 0;
  if (!dimension || dimension->GetVariable()) return 1;
  // Only the value is off when the constraint holds at its measured value.
  builder.Problem().SetDimension(id, oValue);
  return builder.Problem().Discrepancy(id) <= kHolds ? 2 : 1;
}

HRESULT YaxITezDimension::Evaluate(double& oValue) const {
  if (IsIgnored()) return E_FAIL;
  oValue = tezi::Measure(*this);
  return S_OK;
}

YaxITezAdvanced::Snapshot YaxITezAdvanced::Snapshot::Take(const YaxITezAdvanced& iSolver) {
  Snapshot snapshot;
  for (const auto& object : Access::Objects(iSolver)) {
    if (auto* leaf = dynamic_cast<YaxITezGeometryLeaf*>(object.get())) {
      Leaf record{leaf, {}, {}};
      std::copy_n(Access::Origin(*leaf), 3, record.origin.begin());
      std::copy_n(Access::Direction(*leaf), 3, record.direction.begin());
      snapshot.leaves.push_back(record);
    } else if (auto* set = dynamic_cast<YaxITezRigidSet*>(object.get())) {
      Set record{set, {}, {}};
      std::copy_n(Access::Matrix(*set), 9, record.matrix.begin());
      std::copy_n(Access::Translation(*set), 3, record.translation.begin());
      snapshot.sets.push_back(record);
    } else if (auto* variable = dynamic_cast<YaxITezVariable*>(object.get())) {
      snapshot.variables.emplace_back(variable, variable->GetValue());
    }
  }
  return snapshot;
}

void YaxITezAdvanced::Snapshot::Restore() const {
  for (const Leaf& record : leaves) {
    std::ranges::copy(record.origin, Access::Origin(*record.leaf));
    std::ranges::copy(record.direction, Access::Direction(*record.leaf));
  }
  for (const Set& record : sets) {
    std::ranges::copy(record.matrix, Access::Matrix(*record.set));
    std::ranges::copy(record.translation, Access::Translation(*record.set));
  }
  for (const auto& [variable, value] : variables) Access::Value(*variable) = value;
}

void YaxITezAdvanced::Snapshot::Forget(const YaxITezObject* iObject) {
  std::erase_if(leaves, [iObject](const Leaf& iRecord) { return iRecord.leaf == iObject; });
  std::erase_if(sets, [iObject](const Set& iRecord) { return iRecord.set == iObject; });
  std::erase_if(variables, [iObject](const auto& iRecord) { return iRecord.first == iObject; });
}
