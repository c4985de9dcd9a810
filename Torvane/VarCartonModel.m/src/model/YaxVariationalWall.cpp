/*
 * Keeps merged walls in a tree linked by _parent, where a root is its own parent and stands for
 * the whole group. For solving, CreateWallRigidSet gives the root a rigid set, shared with the
 * walls welded to it; afterwards the set's motion is either read straight into _placement or
 * gathered in _pendingMotion and applied later. ResetSolverObjects drops the handles so that a
 * later solve can make new ones. Motions multiply from the left, so the newest acts last.
 */
#include "carton/YaxVariationalWall.h"

#include <string>

#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezGeometry.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalGlue.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// A rigid set's motion as a transformation: nine values by rows and a translation.
YaxMathTransformation MotionOf(const YaxITezRigidSet& iSet) {
  double rows[9];
  double translation[3];
  iSet.GetTransformation(rows, translation);
  return YaxMathTransformation(rows, YaxMathVector(translation[0], translation[1], translation[2]));
}

YaxVariationalGlue* AsGlue(YaxVariationalConnection* iConnection) {
  return iConnection->IsGlue() ? static_cast<YaxVariationalGlue*>(iConnection) : nullptr;
}

}  // namespace

YaxVariationalWall::YaxVariationalWall(YaxGeometry* iFace, YaxVariationalCartonModel* iModel)
    : _model(iModel), _face(iFace), _parent(this) {}

// Ends only at a wall that is its own parent, so a merge must never close a ring.
YaxVariationalWall* YaxVariationalWall::GetRoot() const {
  const YaxVariationalWall* wall = this;
  while (wall->_parent != wall) wall = wall->_parent;
  return const_cast<YaxVariationalWall*>(wall);
}

bool YaxVariationalWall::IsActiveUpToRoot() const {
  for (const YaxVariationalWall* wall = this;; wall = wall->_parent) {
    if (!wall->_active) return false;
    if (wall->_parent == wall) return true;
  }
}

// Passing the wall itself makes it a root again, and the model is told of that too. A fixed wall
// makes its new parent fixed, because the placement is then taken from the parent.
void YaxVariationalWall::MergeInto(YaxVariationalWall* iParent) {
  _parent = iParent;
  if (_model != nullptr) _model->NoteWallsMerged();
  if (iParent == this) return;
  if (_fixed) iParent->SetFixed();
}

// Does nothing once the root has a set, so glues can call it for each wall they touch. An inactive
// wall anywhere on the way to the root also prevents it.
void YaxVariationalWall::CreateWallRigidSet(YaxITezAdvanced* iSolver) {
  if (!IsActiveUpToRoot()) return;
  YaxVariationalWall* root = GetRoot();
  if (iSolver == nullptr || root->_rigidSet != nullptr) return;
  // The rigid set of the first welding glue chain that has one; a coplanar glue, which answers
  // null, must not erase what a glue before it gave.
  for (YaxVariationalConnection* connection : root->_connections) {
    YaxVariationalGlue* glue = AsGlue(connection);
    if (glue == nullptr) continue;
    if (YaxITezRigidSet* set = glue->GetRigidSet(iSolver)) {
      root->_rigidSet = set;
      break;
    }
  }
  // With no weld to share, the root gets a set of its own. It is named only in replay mode: a face
  // with tag 42 gives rs_42.
  if (root->_rigidSet == nullptr) {
    root->_rigidSet = YaxITezRigidSet::Create(iSolver->GetFactory());
    if (root->_rigidSet != nullptr && root->_face != nullptr &&
        iSolver->GetGlobalParameters().GetReplayMode())
      root->_rigidSet->SetName(YaxTezString("rs_" + std::to_string(root->_face->GetPersistentTag())));
  }
  // A shared set may already be fixed through another welded wall, hence the test before Fix.
  if (root->_fixed && root->_rigidSet != nullptr && !root->_rigidSet->IsFixed()) root->_rigidSet->Fix();
}

void YaxVariationalWall::ResetSolverObjects() {
  _rigidSet = nullptr;
  for (YaxVariationalConnection* connection : _connections)
    if (YaxVariationalGlue* glue = AsGlue(connection)) glue->ResetSolverObjects();
}

// An inactive wall returns 1 and leaves oPlacement and _lastResult alone. Without a valid solution
// the result is E_FAIL. A merged wall has its parent answer, step by step up to the root, so its
// own _placement is not used.
HRESULT YaxVariationalWall::GetTransformation(YaxMathTransformation& oPlacement) {
  if (!_active) return 1;
  if (_model == nullptr || !_model->IsSolutionValid()) {
    _lastResult = E_FAIL;
    return E_FAIL;
  }
  _lastResult = S_OK;
  if (_parent == this) {
    oPlacement = _placement;
  } else {
    _parent->GetTransformation(oPlacement);
  }
  return _lastResult;
}

// Unlike GetTransformation, this includes the motion still pending and asks for no valid solution.
void YaxVariationalWall::GetRootPlacement(YaxMathTransformation& oPlacement) const {
  const YaxVariationalWall* root = GetRoot();
  oPlacement = root->_pendingMotion * root->_placement;
}

void YaxVariationalWall::ApplyMotion(const YaxMathTransformation& iMotion) {
  if (!_fixed) _placement = iMotion * _placement;
}

void YaxVariationalWall::ApplyPendingMotion() {
  if (!_fixed) _placement = _pendingMotion * _placement;
  ResetPendingMotion();
}

void YaxVariationalWall::AccumulateRigidSetMotion() {
  if (_rigidSet != nullptr) _pendingMotion = MotionOf(*_rigidSet) * _pendingMotion;
}

// Moves the placement by the wall's own set or, failing that, by the first weld that holds one;
// the null solver keeps GetRigidSet from creating a set here. The motion goes on top of
// _placement, so a second call with the same sets would apply it twice.
void YaxVariationalWall::ReadPlacementFromSolver() {
  if (_rigidSet != nullptr) {
    _placement = MotionOf(*_rigidSet) * _placement;
    return;
  }
  for (YaxVariationalConnection* connection : _connections) {
    YaxVariationalGlue* glue = AsGlue(connection);
    if (glue == nullptr) continue;
    if (const YaxITezRigidSet* set = glue->GetRigidSet(nullptr)) {
      _placement = MotionOf(*set) * _placement;
      return;
    }
  }
}

void YaxVariationalWall::AddConnection(YaxVariationalConnection* iConnection) {
  if (iConnection != nullptr && !_connections.Contains(iConnection)) _connections.Append(iConnection);
}

void YaxVariationalWall::GetActiveConnections(YaxListPtrYaxVariationalConnection& ioConnections) const {
  for (YaxVariationalConnection* connection : _connections)
    if (connection->IsActive()) ioConnections.Append(connection);
}

// Appends to the list and returns its whole size, so entries the caller passed in are counted too.
int YaxVariationalWall::GetGlues(YaxListPtrYaxVariationalConnection& ioGlues) const {
  for (YaxVariationalConnection* connection : _connections)
    if (connection->IsGlue()) ioGlues.Append(connection);
  return ioGlues.Size();
}

// GetWalls lists roots, so this is meant to be called on a root. Null also comes back when both
// sides have merged into this wall.
YaxVariationalWall* YaxVariationalWall::GetOtherWall(const YaxVariationalConnection* iConnection) const {
  if (iConnection == nullptr) return nullptr;
  YaxListPtrYaxVariationalWall walls;
  iConnection->GetWalls(walls);
  YaxVariationalWall* other = nullptr;
  for (YaxVariationalWall* wall : walls)
    if (wall != this) other = wall;
  return other;
}

void YaxVariationalWall::SetBoundary(const YaxListPtr<YaxGeometry>& iCells,
                                     const YaxListValShort& iLoopStarts) {
  _boundaryCells = iCells;
  _loopStarts = iLoopStarts;
}

void YaxVariationalWall::GetBoundary(YaxListPtr<YaxGeometry>& oCells, YaxListValShort& oLoopStarts) const {
  oCells = _boundaryCells;
  oLoopStarts = _loopStarts;
}

YaxNoxOutput& YaxVariationalWall::Dump(YaxNoxOutput& ioOut, const YaxVariationalWall& iWall) {
  if (!iWall._active) ioOut << " inactive";
  if (iWall._face == nullptr) return ioOut << " internal wall ";
  return ioOut << " wall " << iWall._face->GetPersistentTag() << " ";
}
