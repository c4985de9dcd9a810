// Constraint cycles of match-only models, and the diagnosis of every constraint after a solve.
#include <cmath>
#include <vector>

#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMRelation.h"
#include "YaxNoxOutput.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTezEdge.h"
#include "YaxTezGraphSolver.h"
#include "YaxVarGeoTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVariationalBody.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

using Status = YaxRuxRelationEnum::RelStatus;

// The solver was handed s = factor * v + offset for the stored value v (the identity but for the
// line-plane fold and the reversed 2D pair), so a solved s stands for v = (s - offset) / factor.
// The map is taken again from v, as the solver constraint was made from it.
double StoredValue(VarTezConstraint& iConstraint, double iSolverValue) {
  // With a factor of -1 and an offset of 90, a solved value of 30 gives back (30 - 90) / -1 = 60,
  // and 60 maps forward to 30 again.
  iConstraint.GetTargetValue();
  double factor = 1.0;
  double offset = 0.0;
  iConstraint.GetAngleConversion(factor, offset);
  return (iSolverValue - offset) / factor;
}

// An angle between two supports, without an axis.
bool IsTwoSupportAngle(VarTezConstraint& iConstraint) {
  VarTezGeometry* geometries[3] = {};
  iConstraint.GetGeometries(geometries[0], geometries[1], geometries[2]);
  return iConstraint.GetType() == YaxTezType::Angle && geometries[0] && geometries[1] && !geometries[2];
}

// Tells WriteBackConstraint whether to compare a value with the angular or the linear tolerance.
bool IsAngleOrApex(int iType) {
  return iType == YaxRuxRelationEnum::AngularConstraint || iType == YaxRuxRelationEnum::ApexAngleConstraint;
}

}  // namespace

// Treats the bodies as vertices and the valid match constraints as edges of a graph. If the graph
// has a cycle, the constraints on it are marked overdefined and oOrder receives nothing; otherwise
// oOrder receives the model indices of all these constraints.
void YaxVariationalManagerImpl::FindConstraintCycles(YaxRawCollint& oOrder) {
  if (!_model) return;
  std::vector<int> indices;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (constraint && constraint->GetMatchConstraint() && constraint->IsValid()) indices.push_back(i);
  }
  std::vector<YaxTezEdge> edges(indices.size(), YaxTezEdge{-1, -1, 0, -1, -1, 0});
  for (std::size_t e = 0; e < indices.size(); ++e) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(indices[e]);
    YaxVariationalBody* bodies[2] = {};
    constraint->GetSupportBodies(bodies);
    // One constraint without both bodies abandons the whole search, with no status changed and no
    // order given. The frozen test at the end relies on this check when it uses both bodies
    // unguarded.
    if (!bodies[0] || !bodies[1]) {
      YaxNoxOutput::GetOut() << " YaxVariationalManagerImpl : cycle invalide ";
      return;
    }
    const int fixed = constraint->GetFixedSupportIndex();
    // The orientation is -1 when the first support is the fixed one, 1 when the second is.
    edges[e] = YaxTezEdge{.vertex1 = bodies[0]->GetIndex(),
                          .vertex2 = bodies[1]->GetIndex(),
                          .index = indices[e],
                          .orientation = fixed == 1   ? -1
                                         : fixed == 2 ? 1
                                                      : 0};
  }
  // Entries left at -1 belong to edges outside the cycle. The index stored in each edge leads back
  // to the constraint in the model.
  std::vector<int> answers(indices.size(), -1);
  const bool found = FindCycles(_model->NumberOfVariationalBodies(), static_cast<int>(edges.size()),
                                edges.data(), answers.data(), nullptr);
  if (found) {
    for (std::size_t e = 0; e < edges.size(); ++e) {
      if (answers[e] < 0) continue;
      YaxVariationalConstraint* constraint = _model->GetConstraint(edges[e].index);
      constraint->SetStatus(Status::OVERDEFINED);
      if (YaxGMRelation* relation = constraint->GetMatchConstraint())
        relation->SetStatus(Status::OVERDEFINED);
    }
    return;
  }
  // Constraints that touch a frozen body go last, and both parts keep the model's order. With
  // indices 0, 2 and 5, where 2 touches a frozen body, the result is 0, 5, 2.
  std::vector<int> frozen;
  for (int index : indices) {
    YaxVariationalBody* bodies[2] = {};
    _model->GetConstraint(index)->GetSupportBodies(bodies);
    if (bodies[0]->IsFrozen() || bodies[1]->IsFrozen())
      frozen.push_back(index);
    else
      oOrder.Append(index);
  }
  for (int index : frozen) oOrder.Append(index);
}

// With a cursor, only the constraints of its current level are diagnosed; without one, all of them
// are. Returns 2 when there is no model and 0 otherwise, whatever the diagnosis finds.
int YaxVariationalManagerImpl::DiagnoseClusters(YaxVarGroupLevelCursor* iCursor) {
  if (!_model) return 2;
  std::vector<int> positions;
  // The buckets only save walking through every constraint. The level is tested again below, so
  // the list of all positions serves when they are not built.
  if (iCursor && _levelBuckets.IsBuilt()) {
    positions = _levelBuckets.DiagnosedAt(iCursor->GetCurrentLevel());
  } else {
    positions.resize(_model->NumberOfConstraints());
    for (int i = 0; i < _model->NumberOfConstraints(); ++i) positions[i] = i;
  }
  for (int i : positions) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || !constraint->IsValid()) continue;
    // Match constraints take their status from their own update and skip the level test, so in a
    // full walk they are refreshed at every level.
    if (constraint->GetMatchConstraint()) {
      constraint->UpdateMatchStatus();
      continue;
    }
    if (iCursor) {
      const int level = iCursor->GetCurrentLevel();
      if (constraint->ComputeGroupLevel(1) != level && constraint->ComputeGroupLevel(0) != level) continue;
    }
    DiagnoseConstraint(*constraint);
  }
  return 0;
}

// Picks the source of the status: the solver's answer after a completed solve, a fresh measure
// when the diagnosis state is -1, and 0 if no solve has taken place. Fix constraints bypass all
// this and are checked only in diagnostics-only runs.
void YaxVariationalManagerImpl::DiagnoseConstraint(YaxVariationalConstraint& ioConstraint) {
  YaxGMConstraint* relation = ioConstraint.GetGMConstraint();
  const bool isFix = relation && relation->GetType() == YaxRuxRelationEnum::FixConstraint;
  if (_solverContext && !isFix) {
    YaxListPtrVarTezConstraint shadows;
    ioConstraint.GetVarTezConstraints(shadows);
    if (shadows.IsEmpty() || !shadows[1]) return;
    VarTezConstraint& shadow = *shadows[1];
    int status = 0;
    double undoneValue = 0.0;
    if (_solvedOnce && _diagnosisState == 0) {
      // False means the solver has no status for this constraint, so the one it already carries is
      // left in place.
      if (!SolvedStatus(ioConstraint, shadow, status)) return;
    } else if (_solvedOnce && _diagnosisState == -1) {
      status = UndoneStatus(ioConstraint, shadow, undoneValue);
    }
    WriteBackConstraint(ioConstraint, shadow, status, undoneValue);
  }
  if (isFix && _settings.diagnosticsOnly && !ioConstraint.CheckFixity()) {
    relation->SetStatus(Status::NOTCONSISTENT);
    ioConstraint.SetStatus(Status::NOTCONSISTENT);
  }
}

bool YaxVariationalManagerImpl::SolvedStatus(YaxVariationalConstraint& ioConstraint,
                                             VarTezConstraint& iShadow, int& oStatus) {
  int k = _solverContext->GetConstraintStatus(&iShadow);
  // A constraint the solver does not hold has no status of its own.
  if (!_settings.diagnosticsOnly && k == YaxTezStatusNoNode) return false;
  // Between fixed arguments the solver had nothing to solve: the measure decides.
  if (k == YaxTezStatusFixed) {
    double value = 0.0;
    const int measured = ioConstraint.MeasureConstraintValue(value, false);
    const int kind = ioConstraint.GetRelationKind();
    // A driving value must hold, so any deviation is a conflict. A driven value conflicts only
    // when the relation is broken; if it is merely off, it counts as satisfied.
    const bool inconsistent = measured != VarTezDiscrepancy_Holds &&
                              (kind == YaxGMDimension_Driving ||
                               (measured == VarTezDiscrepancy_Broken && kind == YaxGMDimension_Driven));
    k = inconsistent ? YaxTezStatusConflict : YaxTezStatusSatisfied;
  }
  YaxRuxRelationEnum::RelStatus status = Status::UNKNOWN;
  YaxVarGeoTools::ConvertStatusFromTezToRux(static_cast<YaxTezStatus>(k), status);
  oStatus = status;
  // This status does not say which member is at fault, so the relation's own current status is
  // kept instead.
  if (oStatus == Status::BETWEENMEMBERS)
    if (YaxGMRelation* relation = ioConstraint.GetGMConstraint())
      oStatus = relation->GetStatus(YaxRuxWorkingContext);
  ioConstraint.UpdateHelpPointsFromSolver();
  return true;
}

// Measures the constraint as it stands and corrects the relation's earlier status only where the
// measure contradicts it. A status that already names another failure is kept when the constraint
// does not hold. oValue receives the measured value for WriteBackConstraint.
int YaxVariationalManagerImpl::UndoneStatus(YaxVariationalConstraint& ioConstraint, VarTezConstraint& iShadow,
                                            double& oValue) {
  YaxGMRelation* relation = ioConstraint.GetGMConstraint();
  if (!relation) relation = ioConstraint.GetEquation();
  int status = relation ? relation->GetStatus(YaxRuxWorkingContext) : 0;
  double discrepancy = 0.0;
  int d = 0;
  _solverContext->EvalDiscrepancy(&iShadow, discrepancy, oValue, d);
  if (d == VarTezDiscrepancy_Holds) {
    if (!_settings.diagnosticsOnly && status == 0) status = Status::SATISFIED;
  } else {
    // A driven value that is only off is measured, not inconsistent.
    const bool onlyMeasured = ioConstraint.GetRelationKind() == YaxGMDimension_Driven &&
                              d != VarTezDiscrepancy_Broken && !ioConstraint.GetEquation();
    // Only a satisfied or unset status is downgraded here.
    if (!onlyMeasured && (status == Status::SATISFIED || status == 0)) status = Status::NOTCONSISTENT;
  }
  return status;
}

// Writes the status to the constraint and its relation and, for measured or cached values, the
// value too. An inconsistent status coming in, or a missing relation, goes straight to the end,
// where only statuses are written.
void YaxVariationalManagerImpl::WriteBackConstraint(YaxVariationalConstraint& ioConstraint,
                                                    VarTezConstraint& iShadow, int iStatus,
                                                    double iUndoneValue) {
  YaxGMConstraint* relation = ioConstraint.GetGMConstraint();
  int status = iStatus;
  if (relation && status != Status::NOTCONSISTENT) {
    const bool written = relation->GetDimensionMode() == YaxGMDimension_Driven ||
                         ioConstraint.HasCachedValue() ||
                         (relation->GetValueMode() == YaxGMValue_Measured && ioConstraint.IsDimensional());
    // The stored value carries the constraint's value factor; the relation's value does not.
    const double factor = ioConstraint.GetValueFactor();
    const double stored = StoredValue(iShadow, ioConstraint.GetVarTezValue());
    // A value that came from the cache is compared with the cached one. With a tolerance of 0.001,
    // a cached 10 against a solved 10.002 turns the status into inconsistent, yet the value is
    // still written below, since the outer test looked at the earlier status.
    if (ioConstraint.IsValueFromCache()) {
      const double value = factor * stored;
      relation->SetValue(value);
      YaxRuxRelationCacheData cache;
      if (relation->GetCacheData(cache) == S_OK) {
        const double epsilon =
            IsAngleOrApex(relation->GetType()) ? _model->GetAngularEpsilon() : _model->GetLinearEpsilon();
        if (std::fabs(cache.GetDouble() - value) > epsilon) status = Status::NOTCONSISTENT;
      }
    }
    if (written) {
      const bool undone = _solvedOnce && _diagnosisState == -1 && _settings.diagnosticsOnly;
      // When the solve was undone in a diagnostics-only run, the value measured by UndoneStatus
      // replaces the solved one.
      double x = stored;
      if (undone) {
        iShadow.SetVariableValue(iUndoneValue);
        x = StoredValue(iShadow, iUndoneValue);
      }
      // An angle between two supports without an axis has no sense of rotation, so its sign is
      // dropped: -0.5 is written as 0.5.
      if (IsTwoSupportAngle(iShadow)) x = std::fabs(x);
      // A normal run keeps the value on the constraint, unscaled. A diagnostics-only run writes to
      // the relation and applies the factor: with a factor of 0.5, a stored 10 becomes 5.
      if (!_settings.diagnosticsOnly)
        ioConstraint.SetVarTezValue(x);
      else
        relation->SetValue(factor * x);
      ioConstraint.SetStatus(status);
      relation->SetStatus(static_cast<YaxRuxRelationEnum::RelStatus>(status));
      return;
    }
  }
  ioConstraint.SetStatus(status);
  // An equation stands in when there is no relation. With neither, only the variational constraint
  // carries the status.
  YaxGMRelation* target = relation ? static_cast<YaxGMRelation*>(relation) : ioConstraint.GetEquation();
  if (target) target->SetStatus(static_cast<YaxRuxRelationEnum::RelStatus>(status));
}
