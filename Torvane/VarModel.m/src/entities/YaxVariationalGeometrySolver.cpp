// What a user geometry puts into the solver context of one resolution level.
#include <algorithm>

#include "VarTezRigidSet.h"
#include "YaxGeoFactory.h"
#include "YaxMathLine.h"
#include "YaxNoxOutput.h"
#include "YaxTolerance.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// A group's member that the user moved is held softly where the move is not its own level's.
constexpr double kFollowStiffness = 1.0;

// Without a cursor the level is -2, which the level >= 0 test in IsLevelAfterGeometry turns away,
// so a call without a cursor never counts as past the geometry.
int CursorLevel(const YaxVarGroupLevelCursor* iCursor) { return iCursor ? iCursor->GetCurrentLevel() : -2; }

// A group lies in a moving set when the set is it or one of its ancestors, whether or not the run
// has marked it yet; the set's move still to be made at the level is its remaining transformation.
bool RemainingMoveOfMovingSet(YaxVariationalGroup& iGroup, int iLevel, YaxVariationalTransformation& oMove) {
  YaxVariationalGroup* movingSet = iGroup.GetMovingSetAncestor();
  return movingSet && movingSet->GetRemainingTransformation(oMove, iLevel) != 0;
}

}  // namespace

// The comparison goes through the model's group levels, not the raw level numbers. A cursor level
// that maps to 2 is after a geometry whose level maps to 3, while two equal values are not.
// Without a model the answer is false.
bool YaxVariationalGeometry::IsLevelAfterGeometry(YaxVarGroupLevelCursor* iCursor, int iGroupLevel) const {
  const int level = CursorLevel(iCursor);
  YaxVariationalModel* model = GetModel();
  return level >= 0 && model && model->GetGroupLevel(level) < model->GetGroupLevel(iGroupLevel);
}

// This part has no test of level, activity or earlier adding; AddToSolver makes those tests before
// it calls here.
void YaxVariationalGeometry::AddToSolverSession(VarTezSolverContext* iContext,
                                                YaxVarGroupLevelCursor* iCursor, bool iForce) {
  if (!iContext) return;
  iContext->AddGeometry(GetVarTezGeometry());
  for (YaxVariationalBaseGeometry* support : SketchSupports()) {
    // A user support is made active first, because its own AddToSolver returns at once for an
    // inactive geometry.
    if (YaxVariationalGeometry* user = support->AsVariationalGeometry()) user->SetActive(true);
    support->AddToSolver(iContext, iCursor, iForce);
  }
  AddSketchCopiesToSolver(iContext);
  // The level is noted before AddToSolver goes on to the partners, so a call that comes back to
  // this geometry at the same level ends at the GetLastAddedLevel test.
  SetLastAddedLevel(CursorLevel(iCursor));
  for (const auto& copy : _solverCopies) iContext->AddGeometry(copy.get());
  for (const auto& tie : _solverConstraints) iContext->AddConstraint(tie.get());
}

// The order is the geometry itself, its group's rigid set, the user's move, the fixation, then
// axes, internal points and partners. The later steps rely on the shadow already being in the
// context and on the rigid set found here, which may be null.
void YaxVariationalGeometry::AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor,
                                         bool iForce) {
  VarTezGeometry* main = GetVarTezGeometry();
  const int groupLevel = GetGroupLevel();
  const int level = CursorLevel(iCursor);
  // iForce lifts this level test alone; an inactive geometry, or one already added at this level,
  // is still left out below.
  if (!iForce && IsLevelAfterGeometry(iCursor, groupLevel)) return;
  if (!main || !iContext || !_isActive || GetLastAddedLevel() == level) return;
  AddToSolverSession(iContext, iCursor, iForce);

  YaxVariationalGroup* group = GetGroup();
  VarTezRigidSet* rigidSet = group ? group->GetRigidSetAtLevel(iCursor) : nullptr;
  if (rigidSet) {
    iContext->AddRigidSet(rigidSet);
    if (!iContext->ContainsGeometry(main)) iContext->AddGeometry(main);
    rigidSet->AddGeometry(main);
    YaxVariationalTransformation remaining;
    // A move still to be made by the moving set is given to the rigid set as a whole, so the
    // members go together. With no such move left, a group that finds a moving set has its
    // geometry held softly instead.
    if (RemainingMoveOfMovingSet(*group, level, remaining))
      iContext->SetRigidSetMove(rigidSet, remaining);
    else if (group->FindMovingSet())
      iContext->SetFixationStiffness(main, kFollowStiffness);
  }
  // The move comes before the fixation, since it may give the shadow the follow stiffness;
  // ApplyFixation then makes the last setting when the geometry itself is fixed.
  if (_movedByUser && _userTransformation) AddMoveToSolver(*iContext, iCursor, level, groupLevel, rigidSet);
  ApplyFixation(*iContext);
  for (const auto& axis : _symmetryAxes) {
    axis->AddToSolver(iContext, iCursor, false);
    // The axes join the geometry's rigid set so that they are carried along with it.
    if (rigidSet) rigidSet->AddGeometry(axis->GetVarTezGeometry());
  }
  if (main->GetType() != YaxTezType::RigidSurface) AddInternalPointsToSolver(*iContext, iCursor, rigidSet);
  AddPartnersToSolver(iContext, iCursor);
}

// The receiver of the move depends on the group. Without a group, or in an unmerged one, the
// geometry takes it at its own level and no other. In a merged group, or for a draft, the rigid
// set takes it, and without a rigid set nobody does.
void YaxVariationalGeometry::AddMoveToSolver(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor* iCursor,
                                             int iLevel, int iGroupLevel, VarTezRigidSet* iRigidSet) {
  VarTezGeometry* main = MainTezGeometry();
  const YaxVariationalTransformation& move = *_userTransformation;
  YaxVariationalGroup* group = GetGroup();
  const bool merged = group && group->GetMergeFlag();
  if (!group) {
    if (iLevel == iGroupLevel) ioContext.SetGeometryMove(main, move);
  } else if (merged || _isDraft) {
    if (iRigidSet) ioContext.SetRigidSetMove(iRigidSet, move);
  } else if (iLevel == iGroupLevel) {
    ioContext.SetGeometryMove(main, move);
  }
  for (YaxVariationalInternalGeometry* point : _internalGeometries) {
    // A point takes the move directly only when one geometry in all holds it. With one owner and
    // one incident geometry the count is 2, and the point is left to its ties.
    if (!point->HasSingleAttachment()) continue;
    point->AddToSolver(&ioContext, iCursor, false);
    ioContext.SetGeometryMove(point->GetVarTezGeometry(), move);
  }
  YaxMathLine axis;
  // The axis is read only after IsRotationMove has returned true, so the order of the tests
  // matters.
  if (_rotationAxisFlag && IsRotationMove(move, axis)) PinRotationAxis(ioContext, iCursor, axis);
  if (!group) return;
  YaxVariationalModel* model = GetModel();
  const bool laterLevel = model && model->GetGroupLevel(iLevel) > model->GetGroupLevel(iGroupLevel);
  // A merged group compares the model's group levels, an unmerged one the raw numbers. In an
  // unmerged group of level 2, the geometry is held softly at level 3 but not at level 2, where it
  // takes its move.
  if ((merged && laterLevel) || (!merged && iLevel > iGroupLevel))
    ioContext.SetFixationStiffness(main, kFollowStiffness);
}

// The angle is needed for the call and then dropped; callers want just the axis. A geometry
// without a factory is judged with the default tolerance.
bool YaxVariationalGeometry::IsRotationMove(const YaxVariationalTransformation& iMove,
                                            YaxMathLine& oAxis) const {
  const YaxTolerance& tolerance = _factory ? _factory->GetTolerance() : YaxGetDefaultTolerance();
  double angle = 0.0;
  return iMove.IsRotation(angle, oAxis, tolerance.GetAngularTolerance());
}

// A rotation pins its axis while the geometry turns about it.
void YaxVariationalGeometry::PinRotationAxis(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor* iCursor,
                                             const YaxMathLine& iAxis) {
  YaxVariationalGroup* group = GetGroup();
  VarTezRigidSet* rigidSet = group ? group->GetRigidSetAtLevel(iCursor) : nullptr;
  // A soft group without a rigid set at this level gets no pinned axis, and no rigid set is made
  // up for it.
  if (!rigidSet && group && group->IsSoft()) {
    if (YaxVarSwitches().VariationalTraces) YaxNoxOutput::GetOut() << " Pas de groupe ajouté : soft group";
    return;
  }
  // The line is built for this purpose and kept in _workGeometries, because the context and the
  // rigid set are handed a plain pointer that must outlive this call.
  VarTezGeometry* line = Keep(_workGeometries, std::make_unique<VarTezGeometry>(LineShadowOf(iAxis)));
  ioContext.AddGeometry(line);
  // A geometry without a rigid set gets one of its own, so that the line and the geometry still
  // move as one body.
  if (!rigidSet) rigidSet = Keep(_workRigidSets, std::make_unique<VarTezRigidSet>(GetModel(), nullptr));
  ioContext.AddRigidSet(rigidSet);
  rigidSet->AddGeometry(MainTezGeometry());
  rigidSet->AddGeometry(line);
  // The line is fixed while it shares a rigid set with the geometry; that pairing is what ties the
  // turn to the axis.
  ioContext.FixGeometry(line);
}

// One support at most is fixed. An axis or centre that has no shadow leaves everything free, a
// positive stiffness holds softly, and zero or less fixes outright.
void YaxVariationalGeometry::ApplyFixation(VarTezSolverContext& ioContext) const {
  VarTezGeometry* fixed = nullptr;
  switch (GetFixedSupport()) {
    case kFixGeometry: fixed = MainTezGeometry(); break;
    case kFixAxis: fixed = _axisTezGeometry; break;
    case kFixCenter: fixed = _centerTezGeometry; break;
    default: break;
  }
  if (!fixed) return;
  if (GetStiffness() > 0.0)
    ioContext.SetFixationStiffness(fixed, GetStiffness());
  else
    ioContext.FixGeometry(fixed);
}

void YaxVariationalGeometry::AddInternalPointsToSolver(VarTezSolverContext& ioContext,
                                                       YaxVarGroupLevelCursor* iCursor,
                                                       VarTezRigidSet* iRigidSet) {
  for (YaxVariationalInternalGeometry* point : _internalGeometries) {
    // A point that touches a border geometry of a group is passed over whole: it is neither added
    // nor tied here.
    if (point->HasMarkedIncidentGeometry()) continue;
    point->AddToSolver(&ioContext, iCursor, false);
    VarTezGeometry* shadow = point->GetVarTezGeometry();
    if (iRigidSet) iRigidSet->AddGeometry(shadow);
    ioContext.AddConstraint(Coincidence(_pointTies, shadow, MainTezGeometry()));
  }
}

// The result is a tally, not a number of distinct neighbours: two points that each touch the same
// two geometries of another group add 4. An inactive geometry, or a cursor past its level, gives
// 0.
int YaxVariationalGeometry::CountLinksAtLevel(YaxVarGroupLevelCursor* iCursor, bool iWithGroup) {
  const int groupLevel = GetGroupLevel();
  const int level = CursorLevel(iCursor);
  if (!_isActive || IsLevelAfterGeometry(iCursor, groupLevel)) return 0;
  int links = 0;
  YaxVariationalGroup* group = GetGroup();
  if (iWithGroup && group) {
    // Only a group that the run has marked counts here, unlike AddToSolver's reading: a level whose
    // one tie is an unmarked moving set stays empty, and the empty level applies the set's move and
    // marks its groups, which the result walk reads to report their members with the set.
    YaxVariationalGroup* movingSet = group->GetMovingSetAncestor();
    YaxVariationalTransformation remaining;
    if (group->IsInMovingSet() && movingSet && movingSet->GetRemainingTransformation(remaining, level))
      ++links;
    if (group->GetMergeFlag() || _isDraft) ++links;
  }
  if (_movedByUser && _userTransformation && level == groupLevel) ++links;
  // Null never counts. When this geometry has no group, neighbours without a group count as its
  // own and grouped ones as others.
  const auto inOtherGroup = [group](const YaxVariationalBaseGeometry* iGeometry) {
    return iGeometry && iGeometry->GetGroup() != group;
  };
  for (YaxVariationalInternalGeometry* point : _internalGeometries) {
    YaxListPtrYaxVariationalGeometry attached;
    // The list may hold this geometry itself, which does no harm to the count because its group is
    // equal to group.
    point->GetAttachedGeometries(attached);
    links += static_cast<int>(std::count_if(attached.begin(), attached.end(), inOtherGroup));
  }
  links += static_cast<int>(std::count_if(Partners().begin(), Partners().end(), inOtherGroup));
  links +=
      static_cast<int>(std::count_if(_tangentNeighbours.begin(), _tangentNeighbours.end(), inOtherGroup));
  for (const auto& axis : _symmetryAxes)
    if (inOtherGroup(axis.get())) ++links;
  return links;
}

// This is a quick test without a level, wider than CountLinksAtLevel: false means that the count
// would be 0 at every level, while true promises nothing, as when all partners share the group.
bool YaxVariationalGeometry::MayHaveLinks() const {
  if (_isDraft || (_movedByUser && _userTransformation)) return true;
  if (!_internalGeometries.IsEmpty() || !Partners().IsEmpty() || !_tangentNeighbours.IsEmpty() ||
      !_symmetryAxes.empty() || !_postSolvingGeometries.IsEmpty())
    return true;
  YaxVariationalGroup* group = GetGroup();
  return group && (group->GetMergeFlag() || group->GetMovingSetAncestor());
}

// The six coordinates are the origin followed by the direction, the same layout that
// YaxVariationalInternalGeometry::GetMathLine reads back.
VarTezGeometry YaxVariationalGeometry::LineShadowOf(const YaxMathLine& iLine) const {
  const YaxMathPoint& origin = iLine.GetOrigin();
  const YaxMathVector direction = iLine.GetDirection();
  double coordinates[6] = {origin.GetX(),    origin.GetY(),    origin.GetZ(),
                           direction.GetX(), direction.GetY(), direction.GetZ()};
  double parameters[2] = {0.0, 0.0};
  return VarTezGeometry(GetModel(), YaxTezType::Line, coordinates, parameters);
}
