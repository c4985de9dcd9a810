// Help points of a user constraint (where on a curved or unbounded support it acts), and the steps of
// a match constraint through the platform's curve-match operator.
#include <memory>

#include "CORBAAny.h"
#include "YaxBody.h"
#include "YaxGMConstraint.h"
#include "YaxGMMatchConstraint.h"
#include "YaxIProperty.h"
#include "YaxTopData.h"
#include "YaxTopMatchCrv.h"
#include "YaxVarConstraintTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVarConstraintTrace.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVariationalBody.h"
#include "frame/YaxVariationalModel.h"

namespace {

using YaxVarConstraintTrace::On;
using YaxVarConstraintTrace::Out;

// A match constraint and its steps leave this level mark.
constexpr int kMatchLevel = -1;
// The continuity required when the relation's cannot be read: any, even apart.
constexpr int kNoRequiredLevel = -1;
// The match operator's only mode: the matched end alone moves.
constexpr int kMatchedEndMoves = 1;

bool IsCurved(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Circle2D:
    case YaxTezType::Circle:
    case YaxTezType::Cylinder:
    case YaxTezType::Cone:
    case YaxTezType::Sphere:
    case YaxTezType::Torus: return true;
    default: return false;
  }
}

// The operator's continuity level of a relation's continuity kind: G0 0, G1 1, G2 2.
int LevelOf(YaxRuxContinuity::ContinuityType iKind) {
  switch (iKind) {
    case YaxRuxContinuity::G1: return 1;
    case YaxRuxContinuity::G2: return 2;
    default: return 0;
  }
}

// The relation's match status: the continuity kind reached, or none.
unsigned MatchStatusOf(int iLevel) {
  switch (iLevel) {
    case 0: return YaxRuxContinuity::G0;
    case 1: return YaxRuxContinuity::G1;
    case 2: return YaxRuxContinuity::G2;
    default: return YaxRuxContinuity::None;
  }
}

// The level required by a continuity, which also gives the operator its tolerances.
int PrepareContinuity(YaxTopMatchCrv& ioOperator, const YaxRuxContinuity& iContinuity, bool iSetLevel) {
  double tolerance = 0.0;
  if (YaxSucceeded(iContinuity.GetTolerance(tolerance)))
    ioOperator.SetTolerances(tolerance, tolerance, tolerance, tolerance, 0.0);
  YaxRuxContinuity::ContinuityType kind = YaxRuxContinuity::None;
  if (YaxFailed(iContinuity.GetContinuityType(kind))) return kNoRequiredLevel;
  const int level = LevelOf(kind);
  if (iSetLevel) ioOperator.SetContinuity(level);
  return level;
}

YaxULONG32 TagOf(const YaxBody* iBody) { return iBody ? iBody->GetPersistentTag() : 0; }

}  // namespace

// ---- Help points

void YaxVariationalConstraint::ComputeExtremumKinds(YaxRawCollint& oKinds) const {
  if (_relationType != YaxRuxRelationEnum::DistanceConstraint || !_constraint) {
    oKinds.Append(0);
    oKinds.Append(0);
    return;
  }
  YaxIProperty_var property;
  // A property that is given as null is no property either.
  if (YaxFailed(_constraint->GetProperty(property)) || !property) return;
  for (const char* name : {"DistanceExtremum1", "DistanceExtremum2"}) {
    CORBAAny value;
    std::uint16_t kind = 0;
    if (YaxFailed(property->get_property(name, value)) || !value.GetUShort(kind)) kind = 0;
    oKinds.Append(kind);
  }
}

void YaxVariationalConstraint::ComputeHelpPoints() {
  YaxRawCollint kinds;
  ComputeExtremumKinds(kinds);
  if (!_constraint) return;
  _helpPointFlags.Empty();
  _helpPoints.Empty();
  double value = 0.0;
  YaxVariationalModel* model = GetModel();
  YaxVarConstraintTools::ComputeHelpPoints(
      model ? model->GetConfig() : nullptr, static_cast<YaxRuxRelationEnum::RelType>(_relationType),
      _supportBodyList, _supportGeometries, _contracts, kinds, value, _helpPointFlags, _helpPoints);
  VarTezConstraint* first = GetFirstVarTezConstraint();
  for (int i = 1; i <= _helpPointFlags.Size() && i <= _helpPoints.Size(); ++i) {
    if (!_helpPointFlags[i]) continue;
    if (YaxFailed(_constraint->SetHelpPoint(i, _helpPoints[i])) && On())
      Out() << "impossible d'écrire un help point sur cette contrainte !" << std::endl;
    if (first) {
      double point[3];
      _helpPoints[i].GetCoord(point);
      first->SetHelpPoint(i, point);
    }
  }
}

void YaxVariationalConstraint::UpdateHelpPointsFromSolver() {
  _helpPoints.Empty();
  const VarTezConstraint* first = GetFirstVarTezConstraint();
  for (int i = 1; i <= _helpPointFlags.Size(); ++i) {
    double point[3] = {0.0, 0.0, 0.0};
    if (!_helpPointFlags[i] || !first || !first->GetHelpPoint(i, point)) point[0] = point[1] = point[2] = 0.0;
    _helpPoints.Append(YaxMathPoint(point));
  }
}

// A tangency between copies of the two supports, with the point as help point on both, settles
// where the point lies on each curved support. A solve that had to move a support found no contact
// near the point, which then stays.
void YaxVariationalConstraint::ReconvergeHelpPoints(YaxMathPoint& ioPoint) {
  const auto copy = [](const VarTezGeometry* iGeometry) {
    return iGeometry ? std::make_unique<VarTezGeometry>(*iGeometry) : nullptr;
  };
  const std::unique_ptr<VarTezGeometry> first = copy(_supportTezGeometries[0]);
  const std::unique_ptr<VarTezGeometry> second = copy(_supportTezGeometries[1]);
  VarTezConstraint tangency(YaxTezType::Tangency, first.get(), second.get());
  double point[3];
  ioPoint.GetCoord(point);
  tangency.SetHelpPoint(1, point);
  tangency.SetHelpPoint(2, point);

  VarTezSolverContext context(GetModel());
  context.AddGeometry(first.get());
  context.AddGeometry(second.get());
  context.AddConstraint(&tangency);
  if (On()) Out() << " Run Tez to reconverge help points" << std::endl;
  context.Solve();
  if (context.HasTransformation(first.get()) || context.HasTransformation(second.get())) return;
  tangency.SaveHelpPoints();
  double found[3];
  if (first && IsCurved(first->GetType()) && tangency.GetHelpPoint(1, found)) ioPoint = YaxMathPoint(found);
  if (second && IsCurved(second->GetType()) && tangency.GetHelpPoint(2, found)) ioPoint = YaxMathPoint(found);
}

// ---- Match constraints

// The bodies of a match: with support index 2 the second is the target; a run also takes the second
// as target when no index is given and the second is frozen. True when the second is the target.
bool YaxVariationalConstraint::MatchBodies(bool iForRun, YaxVariationalBody*& oTarget,
                                           YaxVariationalBody*& oToMatch) const {
  YaxVariationalBody* bodies[2] = {nullptr, nullptr};
  GetSupportBodies(bodies);
  bool secondIsTarget = _supportIndex == 2;
  if (iForRun && _supportIndex == 0 && bodies[1] && bodies[1]->IsFrozen()) secondIsTarget = true;
  oTarget = bodies[secondIsTarget ? 1 : 0];
  oToMatch = bodies[secondIsTarget ? 0 : 1];
  return secondIsTarget;
}

int YaxVariationalConstraint::RequiredMatchLevel() const {
  YaxRuxContinuity continuity;
  YaxRuxContinuity::ContinuityType kind = YaxRuxContinuity::None;
  if (!_match || YaxFailed(_match->GetContinuity(continuity)) ||
      YaxFailed(continuity.GetContinuityType(kind)))
    return kNoRequiredLevel;
  return LevelOf(kind);
}

void YaxVariationalConstraint::ComputeMatchContinuity() {
  SetLevel(kMatchLevel);
  if (!IsValid()) return;
  if (On()) Out() << " ComputeMatchContinuity" << std::endl;
  YaxVariationalBody* target = nullptr;
  YaxVariationalBody* toMatch = nullptr;
  MatchBodies(false, target, toMatch);
  YaxBody* targetBody = target ? target->GetCurrentBody() : nullptr;
  YaxGeoFactory* factory = targetBody ? targetBody->GetContainer() : nullptr;
  if (!factory || !toMatch) return;
  YaxTopData topData(toMatch->GetSoftwareConfiguration(), toMatch->GetJournal());
  const std::unique_ptr<YaxTopMatchCrv> match(YaxCreateTopMatchCrv(factory, &topData));
  if (!match) return;
  match->SetTargetBody(targetBody);
  match->SetBodyToMatch(toMatch->GetCurrentBody());
  const int required = PrepareContinuity(*match, YaxRuxContinuity(), false);

  _achievedContinuity = static_cast<short>(match->GetContinuity());
  if (_achievedContinuity < required) {
    SetStatus(YaxRuxRelationEnum::NOTCONSISTENT);
    if (On())
      Out() << " Match Transition continuity not satisfied : " << _achievedContinuity << "instead of "
            << required << std::endl;
  }
}

void YaxVariationalConstraint::RunMatchOperator() {
  if (!IsValid()) return;
  SetLevel(kMatchLevel);
  if (On()) Out() << "RunMatchOperator for the constraint " << (_match ? _match->GetId() : 0u) << std::endl;
  YaxVariationalBody* target = nullptr;
  YaxVariationalBody* toMatch = nullptr;
  const bool secondIsTarget = MatchBodies(true, target, toMatch);
  YaxBody* targetBody = target ? target->GetCurrentBody() : nullptr;
  YaxBody* matchedBody = toMatch ? toMatch->GetCurrentBody() : nullptr;
  if (On())
    Out() << "between target body " << TagOf(targetBody) << " and 2BMatchedBody " << TagOf(matchedBody)
          << std::endl;
  YaxGeoFactory* factory = targetBody ? targetBody->GetContainer() : nullptr;
  if (!factory || !toMatch || !_match) return;
  YaxTopData topData(toMatch->GetSoftwareConfiguration(), toMatch->GetJournal());
  const std::unique_ptr<YaxTopMatchCrv> match(YaxCreateTopMatchCrv(factory, &topData));
  if (!match) return;

  match->SetTargetBody(targetBody);
  match->SetBodyToMatch(matchedBody);
  const double first = _matchParameters.Size() >= 1 ? _matchParameters[1] : 0.0;
  const double second = _matchParameters.Size() >= 2 ? _matchParameters[2] : 0.0;
  match->SetParameters(secondIsTarget ? second : first, secondIsTarget ? first : second);
  YaxRuxContinuity continuity;
  int required = kNoRequiredLevel;
  if (YaxSucceeded(_match->GetContinuity(continuity))) required = PrepareContinuity(*match, continuity, true);
  match->SetMode(kMatchedEndMoves);

  int achieved = match->GetContinuity();
  if (achieved >= required) {
    if (On()) Out() << " Constraint de Match already satisfied : nothing to do" << std::endl;
  } else {
    if (On())
      Out() << " Run match operator, target : " << TagOf(targetBody)
            << ", 2BMatched =  " << TagOf(matchedBody) << std::endl;
    if (match->Run() != 0 && On()) Out() << " Echec operateur de match" << std::endl;
    YaxBody* result = match->GetResult();
    if (!result && On()) Out() << "Pas de body résultat pour l'opérateur de match" << std::endl;
    achieved = match->GetContinuity();
    if (On()) Out() << " output transition continuity = " << achieved << std::endl;
    // Without a result the matched body keeps whatever it had, an earlier result included.
    if (result) toMatch->SetResultBody(result);
  }
  _achievedContinuity = static_cast<short>(achieved);
}

void YaxVariationalConstraint::UpdateMatchStatus() {
  if (!_match) return;
  if (GetStatus() == YaxRuxRelationEnum::OVERDEFINED) {
    _match->SetStatus(YaxRuxRelationEnum::OVERDEFINED);
    return;
  }
  const int required = RequiredMatchLevel();
  _match->SetStatus(_achievedContinuity < required ? YaxRuxRelationEnum::NOTCONSISTENT
                                                   : YaxRuxRelationEnum::SATISFIED);
  _match->SetMatchStatus(MatchStatusOf(_achievedContinuity));
}
