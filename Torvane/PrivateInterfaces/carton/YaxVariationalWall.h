// A wall of the carton model: one flat panel of the sheet, the rigid body of the folding problem.
// It carries its face, the cells round it, the bends and glues attached to it, the solver rigid set
// that moves it, its placement (the rigid motion since the model was built) and a pending motion
// that a presolve collects before applying it.
//
// Walls that must move as one are merged behind a root wall (a wall that is its own parent); the
// root holds the rigid set and answers for the placement of the whole group.
//
// The carton model creates one wall per face and deletes it; connections register themselves on
// their walls. The rigid set belongs to the solver.
#pragma once

#include "YaxList.h"
#include "YaxMathTransformation.h"
#include "YaxTypes.h"
#include "carton/YaxVarCartonTypes.h"

class YaxGeometry;
class YaxITezAdvanced;
class YaxITezRigidSet;
class YaxNoxOutput;

class YaxVariationalWall {
 public:
  // No traversal index.
  static constexpr int kNoIndex = -1;

  // iFace may be null for a wall without face, which dumps as an internal wall.
  YaxVariationalWall(YaxGeometry* iFace, YaxVariationalCartonModel* iModel);
  YaxVariationalWall(const YaxVariationalWall&) = delete;
  YaxVariationalWall& operator=(const YaxVariationalWall&) = delete;
  ~YaxVariationalWall() = default;

  YaxGeometry* GetFace() const { return _face; }
  YaxVariationalCartonModel* GetModel() const { return _model; }

  // One step up; the root is the wall that is its own parent.
  YaxVariationalWall* GetParent() const { return _parent; }
  YaxVariationalWall* GetRoot() const;
  // From now on the group of iParent moves this wall; a fixed wall makes its new parent fixed.
  void MergeInto(YaxVariationalWall* iParent);

  // Gives the wall's root a rigid set in the solver: that of its welding glues, else a new one,
  // fixed for a fixed root. Nothing for an inactive wall or one under an inactive parent.
  void CreateWallRigidSet(YaxITezAdvanced* iSolver);
  void CreateRootRigidSet(YaxITezAdvanced* iSolver) { GetRoot()->CreateWallRigidSet(iSolver); }
  YaxITezRigidSet* GetRigidSet() const { return _rigidSet; }
  YaxITezRigidSet* GetRootRigidSet() const { return GetRoot()->_rigidSet; }
  // Forgets the rigid set and the solver objects of the wall's glues.
  void ResetSolverObjects();

  // The root's placement: 0; 1 for an inactive wall; E_FAIL while the model's solution is not
  // valid. oPlacement is written on 0 only.
  HRESULT GetTransformation(YaxMathTransformation& oPlacement);
  HRESULT GetLastTransformationResult() const { return _lastResult; }
  // The root's placement with its pending motion applied.
  void GetRootPlacement(YaxMathTransformation& oPlacement) const;
  // The placement itself, without going to the root.
  const YaxMathTransformation& GetPlacement() const { return _placement; }
  const YaxMathTransformation& GetPendingMotion() const { return _pendingMotion; }
  // placement = iMotion x placement, unless the wall is fixed.
  void ApplyMotion(const YaxMathTransformation& iMotion);
  // placement = pending x placement unless fixed; the pending motion is then the identity.
  void ApplyPendingMotion();
  void ResetPendingMotion() { _pendingMotion = YaxMathTransformation(); }
  // pending = the rigid set's motion x pending.
  void AccumulateRigidSetMotion();
  // placement = the motion of the wall's rigid set (else of its first glue's) x placement.
  void ReadPlacementFromSolver();

  // Bends and glues attached to the wall, each once, never null.
  void AddConnection(YaxVariationalConnection* iConnection);
  void RemoveConnection(YaxVariationalConnection* iConnection) { _connections.RemoveValue(iConnection); }
  void GetConnections(YaxListPtrYaxVariationalConnection& oConnections) const { oConnections = _connections; }
  const YaxListPtrYaxVariationalConnection& Connections() const { return _connections; }
  // Appends the active connections.
  void GetActiveConnections(YaxListPtrYaxVariationalConnection& ioConnections) const;
  // Appends the glues; answers the size of the caller's list.
  int GetGlues(YaxListPtrYaxVariationalConnection& ioGlues) const;
  // The last root wall of the connection that is not this wall, or null.
  YaxVariationalWall* GetOtherWall(const YaxVariationalConnection* iConnection) const;

  // From the body navigation: the cells round the wall loop after loop, the 1-based start of each
  // loop with one entry past the end, and the wall's faces in the live body.
  void SetBoundary(const YaxListPtr<YaxGeometry>& iCells, const YaxListValShort& iLoopStarts);
  void GetBoundary(YaxListPtr<YaxGeometry>& oCells, YaxListValShort& oLoopStarts) const;
  void SetLiveFaces(const YaxListPtr<YaxGeometry>& iFaces) { _liveFaces = iFaces; }
  void GetLiveFaces(YaxListPtr<YaxGeometry>& oFaces) const { oFaces = _liveFaces; }

  void SetActive(bool iActive) { _active = iActive; }
  bool IsActive() const { return _active; }
  void SetFixed() { _fixed = true; }
  void ClearFixed() { _fixed = false; }
  bool IsFixed() const { return _fixed; }
  void SetFakeBendAllowed(bool iAllowed = true) { _fakeBendAllowed = iAllowed; }
  bool IsFakeBendAllowed() const { return _fakeBendAllowed; }
  void SetIndex(int iIndex) { _index = iIndex; }
  int GetIndex() const { return _index; }

  // " inactive" for an inactive wall, then " wall " and the face's tag, or " internal wall ".
  static YaxNoxOutput& Dump(YaxNoxOutput& ioOut, const YaxVariationalWall& iWall);
  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalWall& iWall) {
    return Dump(ioOut, iWall);
  }

 private:
  // True when this wall and every wall up to its root are active.
  bool IsActiveUpToRoot() const;

  YaxVariationalCartonModel* _model;
  YaxGeometry* _face;
  YaxListPtr<YaxGeometry> _boundaryCells;
  YaxListValShort _loopStarts;
  bool _fixed = false;
  YaxListPtrYaxVariationalConnection _connections;
  YaxITezRigidSet* _rigidSet = nullptr;
  YaxMathTransformation _placement;
  YaxMathTransformation _pendingMotion;
  YaxVariationalWall* _parent;
  bool _fakeBendAllowed = false;
  HRESULT _lastResult = S_OK;
  int _index = kNoIndex;
  YaxListPtr<YaxGeometry> _liveFaces;
  bool _active = true;
};
