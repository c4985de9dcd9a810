// What a group does in the solve: its rigid set at a step, and the motions it carries.
#include <vector>

#include "VarTezRigidSet.h"
#include "YaxBody.h"
#include "YaxGMRigidGroup.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathLine.h"
#include "YaxTezGMTools.h"
#include "YaxTransientCellTracker.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Fixity of the geometry itself, held rigidly.
constexpr int kFixItself = 0;
constexpr double kRigidStiffness = -1.0;
constexpr int kRotationAxisKind = 7;
constexpr int kEdgeDimension = 1;

// _kind is kept as an int, so the enum value is converted for the comparison.
bool IsKind(int iKind, YaxVariationalGroupType iType) { return iKind == static_cast<int>(iType); }

// The motion applied to one solver geometry outside a solve, saved into it at once.
void MoveAndSave(VarTezGeometry* iGeometry, const YaxVariationalTransformation& iTransformation) {
  if (!iGeometry) return;
  // The result decides the cleanup: when it is true, RemoveTezObjects runs, but only after the
  // motion has been saved.
  const bool madeForTheMove = iGeometry->ApplyTransformation(iTransformation, false, true);
  iGeometry->SaveTransformation();
  if (madeForTheMove) iGeometry->RemoveTezObjects();
}

}  // namespace

// Created on first need and then kept, so repeated calls return to the same set and its motion.
void YaxVariationalGroup::PrepareRigidSet() {
  if (!_rigidSet) _rigidSet = std::make_unique<VarTezRigidSet>(_model, this);
}

VarTezRigidSet* YaxVariationalGroup::GetRigidSetAtLevel(const YaxVarGroupLevelCursor* iCursor) {
  return iCursor ? GetRigidSetAtLevel(*iCursor) : nullptr;
}

// Returns the set the group's geometries move with at this step, or null when they are solved
// free. The outermost ancestor that offers a set wins over the group's own.
VarTezRigidSet* YaxVariationalGroup::GetRigidSetAtLevel(const YaxVarGroupLevelCursor& iCursor) {
  if (!_model) return nullptr;
  if (IsSoft() && iCursor.GetDirection() == YaxVarGroupLevelCursor::kDownward) return nullptr;
  const int groupLevel = _model->GetGroupLevel(_resolutionIndex);
  const int cursorLevel = _model->GetGroupLevel(iCursor.GetCurrentLevel());
  // The group normally needs a usable set and a level no higher than the cursor's. _mergeFlag
  // overrides both conditions.
  if (!(groupLevel <= cursorLevel && _rigidSetUsable) && !_mergeFlag) return nullptr;
  // Example with levels 1, 2 and 3 for group, parent and grandparent, none soft, all usable, and
  // the cursor at 3: the group asks the parent, which asks the grandparent. That one is at its own
  // step and returns null, so the parent's set is used for the group too.
  if (groupLevel < cursorLevel && _parent)
    if (VarTezRigidSet* parentSet = _parent->GetRigidSetAtLevel(iCursor)) return parentSet;
  // At its own step the group's geometries are solved free.
  if (iCursor.GetCurrentLevel() == _resolutionIndex) return nullptr;
  // Soft groups are free on the extra steps between levels.
  if (IsSoft() && iCursor.GetFullStep() == 0) return nullptr;
  // Reached only once every free case is excluded, so no set is built for a step that does not use
  // one.
  PrepareRigidSet();
  return _rigidSet.get();
}

// Must run before ApplyTransformation, which ignores unmarked groups. The mark goes down through
// all sons, whereas ResetForRun clears it on one group only.
void YaxVariationalGroup::MarkInMovingSet() {
  _inMovingSet = true;
  for (YaxVariationalGroup* son : _sons)
    if (son) son->MarkInMovingSet();
}

void YaxVariationalGroup::ApplyTransformation(const YaxVariationalTransformation& iTransformation) {
  if (!_inMovingSet) return;
  PrepareRigidSet();
  if (_rigidSet) {
    // The set is moved and saved before the loop over the geometries, which relies on that to
    // decide what is still to be moved.
    _rigidSet->TransformAndSave(iTransformation);
    _rigidSet->SaveTransformation();
  }
  for (YaxVariationalGeometry* geometry : _geometries) {
    if (!geometry) continue;
    // Saving the rigid set has already moved the members the solver never sees: inactive ones and
    // pulling directions. Moving them again would carry them twice as far.
    VarTezGeometry* shadow = geometry->GetVarTezGeometry();
    // A geometry without a solver geometry gives false here, and MoveAndSave then ignores the null
    // pointer.
    const bool movedWithTheSet =
        _rigidSet && shadow && (!geometry->IsActive() || shadow->IsPullingDirection());
    if (!movedWithTheSet) MoveAndSave(shadow, iTransformation);
    YaxListPtrYaxVariationalInternalGeometry internals;
    geometry->GetInternalGeometries(internals);
    for (YaxVariationalInternalGeometry* internal : internals)
      if (internal) MoveAndSave(internal->GetVarTezGeometry(), iTransformation);
    std::vector<VarTezGeometry*> copies;
    // Solver copies are separate objects, so each takes the motion itself, whether or not the
    // original moved with the set.
    geometry->GetSolverCopies(copies);
    for (VarTezGeometry* copy : copies) MoveAndSave(copy, iTransformation);
  }
  // Each son receives the same motion, not one composed with its parent's, and applies it to its
  // own geometries.
  for (YaxVariationalGroup* son : _sons)
    if (son) son->ApplyTransformation(iTransformation);
}

// Inside a moving set the imposed motion is the answer; elsewhere the rigid set's last motion is
// combined with the parent's, up to the root. Order counts: for a point at (1, 0, 0), an own shift
// of 1 along x and then a parent quarter turn about z give (0, 2, 0), while the reverse order
// gives (1, 1, 0).
bool YaxVariationalGroup::GetGlobalTransformation(YaxVariationalTransformation& oTransformation) {
  if (_inMovingSet) {
    const YaxVariationalGroup* movingSet = GetMovingSetAncestor();
    oTransformation = (movingSet ? movingSet : this)->_transformation;
    _hasGlobalTransformation = true;
    return true;
  }
  YaxVariationalTransformation own;
  const bool moved = _rigidSet && _rigidSet->GetLastTransfo(own);
  YaxVariationalTransformation inherited;
  const bool parentMoved = _parent && _parent->GetGlobalTransformation(inherited);
  // The group's own motion first, then its parent's.
  oTransformation = own.LeftMultBy(inherited);
  // The flag is raised but never lowered here, so once true it also makes later calls return true.
  if (moved || parentMoved) _hasGlobalTransformation = true;
  return _hasGlobalTransformation;
}

int YaxVariationalGroup::GetRemainingTransformation(YaxVariationalTransformation& oTransformation,
                                                    int iIndex) {
  if (!IsKind(_kind, YaxVariationalGroupType::MovingSet) || !_model) return 0;
  // The remainder is given at one step only: the parent's resolution index, or the highest group
  // level for a set without parent. Elsewhere the method returns 0 and leaves the output alone.
  const int step = _parent ? _parent->GetResolutionIndex() : _model->GetMaxGroupLevel();
  if (iIndex != step) return 0;
  YaxVariationalTransformation global;
  GetGlobalTransformation(global);
  // The imposed motion is multiplied on the left by the inverse of the motion reached, so the
  // result is the identity when the two are equal.
  oTransformation = _transformation.LeftMultByInverseOf(global);
  return 1;
}

int YaxVariationalGroup::ResetSheetTransformation(int iFullStep) {
  if (!IsKind(_kind, YaxVariationalGroupType::SHMSheet) || !_rigidSet || !_rigidSetUsable || iFullStep != 1)
    return 0;
  YaxMathTransformation solved;
  _rigidSet->GetTransformation(solved);
  // An identity motion leaves nothing to undo, and the rigid set stays usable.
  if (solved.IsIdentity()) return 0;
  YaxVariationalGroup* topBottom = nullptr;
  FindTopBottomGroup(topBottom);
  const YaxVariationalGeometry* face = topBottom ? topBottom->GetFirstGeometry() : nullptr;
  // The solved motion is dropped only if this test accepts it for the first geometry of the
  // top-bottom group; without such a geometry it is kept.
  if (!face || !YaxVariationalUtilities::IsTranformationInDOS(solved, face->GetGeometry())) return 0;
  for (YaxVariationalGeometry* geometry : _geometries)
    if (geometry) geometry->ResetTransformation();
  _rigidSet->ResetTransformation();
  // From here GetRigidSetAtLevel no longer offers this set unless _mergeFlag is set, and a second
  // call to this method returns 0.
  _rigidSetUsable = false;
  return 1;
}

void YaxVariationalGroup::ResetForRun() {
  if (_rigidSet) {
    _rigidSet->ResetTransformation();
    _rigidSet->RemoveInternalMember();
  }
  // Positions start at 1 and the walk goes backwards because RemovePosition shifts what follows.
  // Going forwards, removing position 2 of 3 would bring the third entry to 2 and the walk would
  // skip it.
  for (int i = _internalGeometries.Size(); i >= 1; --i)
    if (YaxVariationalInternalGeometry* internal = _internalGeometries[i];
        internal && internal->IsRotationAxis()) {
      // The axis is listed in _members as well and must leave both containers.
      _members.erase(internal);
      _internalGeometries.RemovePosition(i);
    }
  _inMovingSet = false;
}

void YaxVariationalGroup::AddRotationAxis() {
  if (!IsKind(_kind, YaxVariationalGroupType::MovingSet) || !_model || _transformation.is2DTransformation())
    return;
  // One axis per group: a repeated call adds nothing until ResetForRun has removed the earlier
  // one.
  for (const YaxVariationalInternalGeometry* internal : _internalGeometries)
    if (internal && internal->IsRotationAxis()) return;
  const YaxGeoFactory* factory = _model->GetFactory();
  const double tolerance = factory ? factory->GetTolerance().GetResolution() : YaxTolerance().GetResolution();
  double angle = 0.0;
  YaxMathLine axis;
  // A motion that is not a rotation within the tolerance has no axis to add. The angle is required
  // by the call but not used afterwards.
  if (!_transformation.IsRotation(angle, axis, tolerance)) return;
  double coordinates[6];
  YaxVarGeoTools::GetCoordinates(axis, coordinates);
  const double noParameters[2] = {0.0, 0.0};
  const VarTezGeometry line(_model, YaxTezType::Line, coordinates, noParameters);
  auto* rotationAxis = new YaxVariationalInternalGeometry(_model, &line, kRotationAxisKind);
  _model->InsertConstructionGeometry(rotationAxis);
  // The cast selects the AddGeometry overload for base geometries.
  AddGeometry(static_cast<YaxVariationalBaseGeometry*>(rotationAxis));
  rotationAxis->SetFixity(kFixItself, kRigidStiffness);
  rotationAxis->SetGroup(this);
}

bool YaxVariationalGroup::GetCommonUserMove(YaxVariationalTransformation& oMove) const {
  // Failure leaves this default value in the output; the common move is copied only after every
  // geometry has agreed.
  oMove = YaxVariationalTransformation();
  if (_geometries.IsEmpty()) return false;
  YaxVariationalTransformation first;
  for (YaxVariationalGeometry* geometry : _geometries) {
    if (!geometry || !geometry->IsMoved()) return false;
    YaxVariationalTransformation move;
    geometry->GetUserTransformation(move);
    // The list starts at 1, and its first geometry gives the reference. The others are compared
    // through the inverse product, which has an identity matrix when the moves match.
    if (geometry == _geometries[1])
      first = move;
    else if (!first.LeftMultByInverseOf(move).HasIdentityMatrix())
      return false;
  }
  oMove = first;
  return true;
}

void YaxVariationalGroup::PropagateCommonUserMove() {
  YaxVariationalTransformation common;
  if (_internalGeometries.IsEmpty() || !GetCommonUserMove(common)) return;
  // Any geometry could serve as source, since GetCommonUserMove has just shown that they share one
  // move. Its success also guarantees that the first entry exists and is not null.
  for (YaxVariationalInternalGeometry* internal : _internalGeometries)
    if (internal) internal->SetSourceGeometry(_geometries[1]);
}

void YaxVariationalGroup::GetOtherGeometriesToMove(YaxListPtrYaxGeometry& oCells,
                                                   YaxListPtrYaxBody& oBodies) const {
  if (!_rigidGroup || !_model) return;
  YaxListPtrNoxVoidP members;
  YaxListPtrYaxBody bodies;
  // The lists are read in parallel, cell i with body i, so unequal sizes make the method give up
  // before adding anything.
  if (YaxFailed(_rigidGroup->GetMembers(members, bodies)) || members.Size() != bodies.Size()) return;
  for (int i = 1; i <= members.Size(); ++i) {
    auto* cell = static_cast<YaxGeometry*>(members[i]);
    YaxBody* body = bodies[i];
    if (!TranslateMember(cell, body, true) || !cell) continue;
    // Cells the model already knows are left out. Their borders are still examined below, because
    // these may be unknown to it.
    if (!_model->LocateGeometry(cell)) {
      oCells.Append(cell);
      oBodies.Append(body);
    }
    if (!cell->IsATypeOf(YaxGeometryType::CellManifold)) continue;
    auto* manifold = static_cast<YaxCellManifold*>(cell);
    // Cells and bodies are always appended in pairs, which keeps the two output lists aligned for
    // the caller.
    CollectFreeBorderCells({manifold}, body, oCells, oBodies);
    if (YaxTezGMTools::GetDimension(manifold) != kEdgeDimension) continue;
    YaxListPtrYaxVertex vertices;
    YaxListPtrYaxCellManifold wireEnds;
    YaxVarGeoTools::GetBorderVertices(_model, manifold, body, vertices, wireEnds);
    for (YaxVertex* vertex : vertices)
      if (vertex && !_model->LocateGeometry(vertex)) {
        oCells.Append(vertex);
        oBodies.Append(body);
      }
  }
}

// For each manifold, adds the free border edges and the border vertex manifolds that the model
// does not know, all paired with the same body.
void YaxVariationalGroup::CollectFreeBorderCells(const YaxListPtrYaxCellManifold& iManifolds, YaxBody* iBody,
                                                 YaxListPtrYaxGeometry& oCells,
                                                 YaxListPtrYaxBody& oBodies) const {
  if (!_model) return;
  const auto appendUnknown = [&](YaxGeometry* iCell) {
    if (!iCell || _model->LocateGeometry(iCell)) return;
    oCells.Append(iCell);
    oBodies.Append(iBody);
  };
  for (YaxCellManifold* manifold : iManifolds) {
    if (!manifold) continue;
    YaxListPtrYaxCellManifold freeBorders;
    YaxVarGeoTools::GetFreeBorderEdges(_model, manifold, iBody, freeBorders);
    for (YaxCellManifold* border : freeBorders) appendUnknown(border);
    YaxListPtrYaxVertex corners;
    YaxListPtrYaxCellManifold vertexManifolds;
    // The call fills two lists, but only the vertex manifolds are used here;
    // GetOtherGeometriesToMove takes the vertices themselves, for edges only.
    YaxVarGeoTools::GetBorderVertices(_model, manifold, iBody, corners, vertexManifolds);
    for (YaxCellManifold* vertexManifold : vertexManifolds) appendUnknown(vertexManifold);
  }
}
