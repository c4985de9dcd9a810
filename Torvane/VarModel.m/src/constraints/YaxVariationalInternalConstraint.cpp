/*
 * Wraps solver constraints over the shadows of up to three supports and feeds them to the solver
 * level by level. The constructor enters the supports, then takes over the first solver
 * constraint; more can be added later with the same ownership. When a level is solved, the
 * activity of the supports is checked first, then the cursor's level is compared with the stored
 * one, so repeated calls at one level add nothing.
 */
#include "constraints/YaxVariationalInternalConstraint.h"

#include "YaxRuxRelationEnum.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "groups/YaxVarGroupLevelCursor.h"

namespace {

constexpr int kSatisfied = YaxRuxRelationEnum::SATISFIED;

// A null geometry gives a null shadow, so an absent support reaches the solver constraint as a
// null argument.
VarTezGeometry* ShadowOf(YaxVariationalBaseGeometry* iGeometry) {
  return iGeometry ? iGeometry->GetVarTezGeometry() : nullptr;
}

}  // namespace

YaxVariationalInternalConstraint::YaxVariationalInternalConstraint(
    YaxVariationalModel* iModel, std::unique_ptr<VarTezConstraint> iConstraint,
    YaxVariationalBaseGeometry* iFirst, YaxVariationalBaseGeometry* iSecond,
    YaxVariationalBaseGeometry* iThird)
    : YaxVarBaseConstraint(iModel) {
  EnterSupports(iFirst, iSecond, iThird);
  SetActive(true);
  SetStatus(kSatisfied);
  AppendVarTezConstraint(std::move(iConstraint));
}

std::unique_ptr<YaxVariationalInternalConstraint> YaxVariationalInternalConstraint::MakeSymmetry(
    YaxVariationalModel* iModel, YaxVariationalBaseGeometry* iFirst, YaxVariationalBaseGeometry* iSecond,
    YaxVariationalBaseGeometry* iPlane) {
  // The mirror link is recorded in both geometries or in neither; the constraint below is still
  // made when one of them is null.
  if (iFirst && iSecond) {
    iFirst->AddSymmetricGeometry(iSecond);
    iSecond->AddSymmetricGeometry(iFirst);
  }
  auto symmetry = std::make_unique<VarTezConstraint>(YaxTezType::Symmetry, ShadowOf(iFirst),
                                                     ShadowOf(iSecond), ShadowOf(iPlane));
  return std::make_unique<YaxVariationalInternalConstraint>(iModel, std::move(symmetry), iFirst, iSecond,
                                                            iPlane);
}

YaxVariationalInternalConstraint::~YaxVariationalInternalConstraint() = default;

// The first support is always entered; a missing second or third one leaves a null place, unless
// sheet-metal lateral edges are on, which leave it out.
void YaxVariationalInternalConstraint::EnterSupports(YaxVariationalBaseGeometry* iFirst,
                                                     YaxVariationalBaseGeometry* iSecond,
                                                     YaxVariationalBaseGeometry* iThird) {
  // With the switch off, a first and second support without a third occupy three places, the last
  // one null; with it on they occupy two. Code that walks the places must therefore accept null
  // entries.
  const bool skipMissing = YaxVarSwitches().SHMLateralEdges;
  AppendSupport(iFirst);
  for (YaxVariationalBaseGeometry* support : {iSecond, iThird})
    if (support || !skipMissing) AppendSupport(support);
}

void YaxVariationalInternalConstraint::ReplaceVarTezGeometry(VarTezGeometry* iOld, VarTezGeometry* iNew) {
  ReplaceInVarTezConstraints(iOld, iNew);
}

bool YaxVariationalInternalConstraint::HasInactiveUserSupport() const {
  for (int i = 0; i < NumberOfGeometries(); ++i) {
    YaxVariationalBaseGeometry* support = GetGeometry(i);
    // Internal geometries and null places are passed over; just a user geometry can make the
    // answer true.
    YaxVariationalGeometry* user = support ? support->AsVariationalGeometry() : nullptr;
    if (user && !user->IsActive()) return true;
  }
  return false;
}

void YaxVariationalInternalConstraint::AddToSolverAtLevel(VarTezSolverContext* iContext,
                                                          YaxVarGroupLevelCursor* iCursor) {
  // This comes before the null test, so a call without a context or cursor still switches the
  // constraint off. Nothing in this method switches it on again.
  if (HasInactiveUserSupport()) SetActive(false);
  if (!iContext || !iCursor) return;
  const int level = iCursor->GetCurrentLevel();
  // The stored level is the mark of an earlier hand-over: after a run at level 3, a second call at
  // level 3 returns here, while a call at level 4 adds the constraints again.
  if (!IsActiveAtLevel(iCursor) || GetLevel() == level) return;
  for (const auto& constraint : TezConstraints()) {
    if (!constraint) continue;
    iContext->AddConstraint(constraint.get());
    // The back link leads from the solver constraint to this object, which keeps ownership; the
    // context receives a plain pointer.
    constraint->SetReference(this);
  }
  SetLevel(level);
}

void YaxVariationalInternalConstraint::AddSolverConstraint(std::unique_ptr<VarTezConstraint> iConstraint) {
  AppendVarTezConstraint(std::move(iConstraint));
}

bool YaxVariationalInternalConstraint::IsAmongFirstSupports(
    const YaxVariationalBaseGeometry* iGeometry) const {
  // The last place is excluded, not the last non-null support. With places {A, B, null} both A and
  // B are found; with {A, B} just A is.
  for (int i = 0; i + 1 < NumberOfGeometries(); ++i)
    if (GetGeometry(i) == iGeometry) return true;
  return false;
}
