/*
 * Brings into the solver the geometries that stand beside the user's own: points held by owner and
 * incident geometries, and copies tied to their originals. AddToSolver puts the shadow into the
 * context once per level, then its rigid set, fixation and move, and last adds the originals and
 * ties the shadow to each. After a level, UpdateAfterLevel takes the motion made off the pending
 * move, so that what stays is the remainder. DoReset drops the pending move and the added state,
 * so a move has to be given again before a new run.
 */
#include "entities/YaxVariationalInternalGeometry.h"

#include <cmath>

#include "VarTezRigidSet.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathTransformation.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// The value -2 for a missing cursor is also what _addedLevel holds after a reset. AddToSolver
// therefore tests _isAdded as well, or a geometry just reset would look already added when there
// is no cursor.
int CursorLevel(const YaxVarGroupLevelCursor* iCursor) { return iCursor ? iCursor->GetCurrentLevel() : -2; }

// The point of a point, line or plane shadow: its first three coordinates.
bool PointOf(VarTezGeometry* iShadow, YaxMathPoint& oPoint, YaxTezType& oType) {
  if (!iShadow) return false;
  oType = iShadow->GetType();
  // For another type the call fails with oType set and oPoint untouched.
  if (oType != YaxTezType::Point && oType != YaxTezType::Line && oType != YaxTezType::Plane) return false;
  // Room for six values is needed because lines and planes also carry a direction or a normal
  // after the point.
  double coordinates[6];
  iShadow->GetCoord(coordinates);
  oPoint = YaxMathPoint(coordinates);
  return true;
}

}  // namespace

// Of the three constructors, this is the one that registers the object with the model and looks up
// the navigator from the body. A null iPoint leaves _point as its initial value.
YaxVariationalInternalGeometry::YaxVariationalInternalGeometry(YaxBody* iBody, YaxVariationalModel* iModel,
                                                               int, YaxGeometry* iGeometry,
                                                               const double iPoint[3],
                                                               YaxVariationalGeometry* iOwner)
    : YaxVariationalBaseGeometry(iModel, iBody, iGeometry), _platformGeometry(iGeometry), _kind(kPoint) {
  SetKindWord(kInternalKind);
  if (iModel) {
    iModel->InsertInternalGeometry(this, iGeometry);
    _navigator = iModel->FindNavigatorFromBody(iBody);
  }
  if (iPoint)
    for (int i = 0; i < 3; ++i) _point[i] = iPoint[i];
  if (iOwner) _ownerGeometries.Append(iOwner);
}

// The shadow is a copy owned by the new object, so later changes to iSource do not reach it.
// Without a source no shadow is set here.
YaxVariationalInternalGeometry::YaxVariationalInternalGeometry(YaxVariationalModel* iModel,
                                                               const VarTezGeometry* iSource, int iKind)
    : YaxVariationalBaseGeometry(iModel, nullptr, nullptr), _platformGeometry(nullptr), _kind(iKind) {
  SetKindWord(kInternalKind);
  if (iSource) AdoptTezGeometry(std::make_unique<VarTezGeometry>(*iSource));
}

// The transformation decides the kind: with one this is a transformed copy placed by it, without
// one a group copy that stays where its geometry is.
YaxVariationalInternalGeometry::YaxVariationalInternalGeometry(YaxVariationalModel* iModel, YaxBody* iBody,
                                                               YaxNavigatorBase* iNavigator,
                                                               YaxGeometry* iGeometry,
                                                               const YaxMathTransformation* iTransformation)
    : YaxVariationalBaseGeometry(iModel, iBody, iGeometry),
      _platformGeometry(iGeometry),
      _navigator(iNavigator),
      _kind(iTransformation ? kTransformedCopy : kGroupCopy) {
  SetKindWord(kInternalKind);
  // The copy stands at its transformed place from the start: that place is its own, so a reset
  // brings it back there and a pattern step does not count it as a motion.
  if (iTransformation)
    if (VarTezGeometry* shadow = GetVarTezGeometry()) shadow->PlaceAt(*iTransformation);
}

// The ties go before the shadows they hold.
YaxVariationalInternalGeometry::~YaxVariationalInternalGeometry() { _copyTies.clear(); }

bool YaxVariationalInternalGeometry::IsDraft() const {
  VarTezGeometry* shadow = MainTezGeometry();
  return shadow && shadow->IsPullingDirection();
}

// Coordinates 0 to 2 are the origin and 3 to 5 the direction. On any other type, or without a
// shadow, oLine is left as it was.
bool YaxVariationalInternalGeometry::GetMathLine(YaxMathLine& oLine) const {
  VarTezGeometry* shadow = MainTezGeometry();
  if (!shadow || shadow->GetType() != YaxTezType::Line) return false;
  double coordinates[6];
  shadow->GetCoord(coordinates);
  oLine = YaxMathLine(YaxMathPoint(coordinates), YaxMathVector(coordinates + 3));
  return true;
}

// Same layout as for a line, with the normal in coordinates 3 to 5.
bool YaxVariationalInternalGeometry::GetMathPlane(YaxMathPlane& oPlane) const {
  VarTezGeometry* shadow = MainTezGeometry();
  if (!shadow || shadow->GetType() != YaxTezType::Plane) return false;
  double coordinates[6];
  shadow->GetCoord(coordinates);
  oPlane = YaxMathPlane(YaxMathPoint(coordinates), YaxMathVector(coordinates + 3));
  return true;
}

// Without a shadow oTransformation keeps the caller's value, so the caller should start from a
// meaningful one.
void YaxVariationalInternalGeometry::GetLastTezTransformation(
    YaxVariationalTransformation& oTransformation) const {
  if (VarTezGeometry* shadow = MainTezGeometry()) shadow->GetLastTransfo(oTransformation);
}

// Relations to other geometries.

void YaxVariationalInternalGeometry::AddOwnerGeometry(YaxVariationalGeometry* iGeometry) {
  if (!iGeometry) return;
  // Owners are recorded for the point kind alone, but a geometry of any kind joins the owner's
  // implicit group when that group is merged, so that it belongs to the same body.
  if (_kind == kPoint) _ownerGeometries.Append(iGeometry);
  YaxVariationalGroup* group = iGeometry->GetOwnImplicitGroup();
  if (group && group->GetMergeFlag()) group->AddGeometry(this);
}

void YaxVariationalInternalGeometry::AddIncidentGeometry(YaxVariationalGeometry* iGeometry) {
  if (!iGeometry) return;
  // Same rule as for owners; the separate list matters to HasMarkedIncidentGeometry, which looks
  // at incident geometries and not at owners.
  if (_kind == kPoint) _incidentGeometries.Append(iGeometry);
  YaxVariationalGroup* group = iGeometry->GetOwnImplicitGroup();
  if (group && group->GetMergeFlag()) group->AddGeometry(this);
}

// Both lists are appended to what oGeometries already holds, whereas GetOriginalGeometries
// replaces the caller's list.
void YaxVariationalInternalGeometry::GetAttachedGeometries(
    YaxListPtrYaxVariationalGeometry& oGeometries) const {
  oGeometries.Append(_incidentGeometries.List());
  oGeometries.Append(_ownerGeometries.List());
}

// The sizes are summed, so a geometry listed both as owner and as incident counts twice and gives
// false.
bool YaxVariationalInternalGeometry::HasSingleAttachment() const {
  return _incidentGeometries.Size() + _ownerGeometries.Size() == 1;
}

bool YaxVariationalInternalGeometry::HasMarkedIncidentGeometry() const {
  for (YaxVariationalGeometry* geometry : _incidentGeometries)
    if (geometry->IsGroupBorder()) return true;
  return false;
}

// Despite its name, _copiedGeometries holds the originals that this geometry copies, not copies of
// it.
void YaxVariationalInternalGeometry::AddOriginalGeometry(YaxVariationalGeometry* iGeometry) {
  if (iGeometry) _copiedGeometries.Append(iGeometry);
}

void YaxVariationalInternalGeometry::GetOriginalGeometries(
    YaxListPtrYaxVariationalGeometry& oGeometries) const {
  oGeometries = _copiedGeometries;
}

void YaxVariationalInternalGeometry::AddSupportGeometry(YaxVariationalGeometry* iGeometry) {
  _supportGeometries.Append(iGeometry);
}

// Without any support the answer is false, not true by default, so a geometry with no supports is
// never taken as lying inside a list.
bool YaxVariationalInternalGeometry::AreSupportsIn(
    const YaxListPtrYaxVariationalGeometry* iGeometries) const {
  if (!iGeometries || _supportGeometries.IsEmpty()) return false;
  for (YaxVariationalGeometry* support : _supportGeometries)
    if (!iGeometries->Contains(support)) return false;
  return true;
}

// The list indices start at 1. The groups of the first support are cut down by those of each other
// one: {A, B} and then {B, C} leave {B}, which this geometry joins. If several remain, the first
// is taken; if none, nothing changes.
void YaxVariationalInternalGeometry::JoinCommonGroupOfSupports() {
  if (_supportGeometries.IsEmpty()) return;
  YaxListPtrYaxVariationalGroup common;
  _supportGeometries[1]->GetGroups(common);
  for (int i = 2; i <= _supportGeometries.Size() && !common.IsEmpty(); ++i) {
    YaxListPtrYaxVariationalGroup groups;
    _supportGeometries[i]->GetGroups(groups);
    common.Intersect(groups);
  }
  if (!common.IsEmpty()) common[1]->AddGeometry(this);
}

bool YaxVariationalInternalGeometry::IsSymmetricPointOf(YaxVariationalBaseGeometry* iPlane,
                                                        YaxVariationalBaseGeometry* iOther) {
  YaxMathPlane plane;
  if (!iPlane || !iOther || !iPlane->GetMathPlane(plane) || !GetModel()) return false;
  YaxMathPoint p;
  YaxMathPoint q;
  YaxTezType thisType = YaxTezType::Nothing;
  YaxTezType otherType = YaxTezType::Nothing;
  if (!PointOf(GetVarTezGeometry(), p, thisType) || !PointOf(iOther->GetVarTezGeometry(), q, otherType))
    return false;
  // PointOf also accepts lines and planes, so both types have to be checked again here.
  if (thisType != YaxTezType::Point || otherType != YaxTezType::Point) return false;
  double tolerance = 0.0;
  double angular = 0.0;
  GetModel()->GetTezTolerances(tolerance, angular);
  // Two points that coincide give no usable direction between them, so they are symmetric only if
  // they lie on the plane itself.
  if (p.DistanceTo(q) < tolerance) return plane.DistanceTo(p) < tolerance;
  // Mirror images lie on one normal of the plane, at equal distances from it.
  const YaxMathVector across = q - p;
  if ((across ^ plane.GetNormal()).Norm() >= GetModel()->GetSinus5deg()) return false;
  return std::abs(plane.DistanceTo(p) - plane.DistanceTo(q)) < tolerance;
}

// Moves.

void YaxVariationalInternalGeometry::SetUserTransformation(const YaxVariationalTransformation& iMove) {
  _hasOwnMove = true;
  _userTransformation = std::make_unique<YaxVariationalTransformation>(iMove);
}

// The source must be set; both callers make sure of it. Any pending move is replaced.
void YaxVariationalInternalGeometry::TakeSourceMove() {
  YaxVariationalTransformation move;
  _sourceGeometry->GetUserTransformation(move);
  _userTransformation = std::make_unique<YaxVariationalTransformation>(move);
}

// A null source is ignored and keeps the earlier source and move.
void YaxVariationalInternalGeometry::SetSourceGeometry(YaxVariationalGeometry* iSource) {
  if (!iSource) return;
  _sourceGeometry = iSource;
  TakeSourceMove();
}

void YaxVariationalInternalGeometry::UpdateSourceTransformation() {
  if (_sourceGeometry) TakeSourceMove();
}

// On success the caller owns the new object and must delete it; on failure the pointer is not
// written.
bool YaxVariationalInternalGeometry::GetTransformation(YaxVariationalTransformation*& oTransformation) {
  VarTezGeometry* shadow = MainTezGeometry();
  YaxVariationalTransformation saved;
  if (!shadow || !shadow->GetTransformation(saved)) return false;
  oTransformation = new YaxVariationalTransformation(saved);
  return true;
}

void YaxVariationalInternalGeometry::UpdateAfterLevel(int iLevel) {
  // Forgetting the level just finished lets AddToSolver take the geometry again if the same level
  // is run once more.
  if (_addedLevel == iLevel) _addedLevel = -2;
  if (!_userTransformation) return;
  YaxVariationalTransformation* done = nullptr;
  // If the shadow has no motion to report, the pending move stays whole for a later level.
  if (!GetTransformation(done)) return;
  const std::unique_ptr<YaxVariationalTransformation> owned(done);
  // The motion already made is taken out of the pending move: a translation of 10 of which 4 were
  // made leaves 6.
  _userTransformation =
      std::make_unique<YaxVariationalTransformation>(_userTransformation->LeftMultByInverseOf(*owned));
}

// Only the shadows, the sketch copies and the sketch elements go back; the pending move and the
// added state are cleared by DoReset.
void YaxVariationalInternalGeometry::ResetTransformationIn(ResetPass& ioPass) {
  ResetTezTransformation(MainTezGeometry());
  for (const auto& copy : SketchCopies()) ResetTezTransformation(copy.get());
  for (YaxVariationalBaseGeometry* element : SketchElements()) element->ResetIn(ioPass);
}

void YaxVariationalInternalGeometry::DoReset(ResetPass& ioPass) {
  _isAdded = false;
  _addedLevel = -2;
  _userTransformation.reset();
  ResetTransformationIn(ioPass);
}

// Solver.

void YaxVariationalInternalGeometry::AddToSolverSession(VarTezSolverContext* iContext,
                                                        YaxVarGroupLevelCursor* iCursor, bool) {
  VarTezGeometry* shadow = MainTezGeometry();
  if (!shadow || !iContext) return;
  // The shadow points back to this object, which must therefore live as long as the shadow is in
  // use.
  shadow->SetReference(this);
  iContext->AddGeometry(shadow);
  _addedLevel = CursorLevel(iCursor);
  _isAdded = true;
}

// The level at which the move is to be given, or -2 for none. A moved source gives its own group
// level; an unmoved one in a group of resolution index 2 gives 3. An own move is tested last and
// so overrides the source: in a group of index 2 it gives 2.
int YaxVariationalInternalGeometry::MoveLevel() const {
  int level = -2;
  if (_sourceGeometry) {
    if (_sourceGeometry->IsMoved())
      level = _sourceGeometry->GetGroupLevel();
    else if (YaxVariationalGroup* group = _sourceGeometry->GetGroup())
      level = group->GetResolutionIndex() + 1;
  }
  if (_hasOwnMove)
    if (YaxVariationalGroup* group = GetGroup()) level = group->GetResolutionIndex();
  return level;
}

void YaxVariationalInternalGeometry::AddToSolver(VarTezSolverContext* iContext,
                                                 YaxVarGroupLevelCursor* iCursor, bool) {
  VarTezGeometry* shadow = GetVarTezGeometry();
  const int groupLevel = GetGroupLevel();
  const int level = CursorLevel(iCursor);
  if (!shadow || !iContext || (_isAdded && _addedLevel == level)) return;
  AddToSolverSession(iContext, iCursor, false);
  YaxVariationalGroup* group = GetGroup();
  // The rigid set is joined at levels other than the geometry's own group level; at that level the
  // shadow enters the context by itself.
  if (group && level != groupLevel)
    if (VarTezRigidSet* rigidSet = group->GetRigidSetAtLevel(iCursor)) {
      iContext->AddRigidSet(rigidSet);
      if (!iContext->ContainsGeometry(shadow)) iContext->AddGeometry(shadow);
      rigidSet->AddGeometry(shadow);
    }
  if (GetFixedSupport() == kFixGeometry) {
    // The stiffness is set only while the shadow is not yet fixed, so a hard fixation already in
    // the context is not softened; that case goes to FixGeometry, as does a stiffness of zero or
    // less.
    if (GetStiffness() > 0.0 && !iContext->IsGeometryFixed(shadow))
      iContext->SetFixationStiffness(shadow, GetStiffness());
    else
      iContext->FixGeometry(shadow);
  }
  if (_userTransformation && level == MoveLevel()) iContext->SetGeometryMove(shadow, *_userTransformation);
  AddPartnersToSolver(iContext, iCursor);
  for (YaxVariationalGeometry* original : _copiedGeometries) {
    // The original is forced in even when the cursor is past its level, because the tie below
    // needs its shadow in the context. An original already added at this level is not added twice.
    original->AddToSolver(iContext, iCursor, true);
    iContext->AddConstraint(Coincidence(_copyTies, original->GetVarTezGeometry(), MainTezGeometry()));
  }
}
