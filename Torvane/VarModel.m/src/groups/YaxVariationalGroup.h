// A block of variational geometries that the solver treats as one rigid set at some resolution
// indices and leaves free at others.
//
// Groups come from the host's rigid groups (kind RuxRigid, made by the model's GetAssociatedGroup),
// from soft volatile sets, from the geometries themselves (their own ImplicitRigid group), from the
// sheet-metal structure and from the membership merge (MovingSet). Every group registers itself with
// its model from its constructor, and the model owns and deletes it (CleanAll, RemoveGroup). A group
// borrows its geometries, its parent and its sons, and owns its solver rigid set.
//
// Groups nest: at most one parent, any number of sons. After the group builder has run, every grouped
// geometry has one current group and every group a resolution index; at each step of the level
// cursor the group answers whether its rigid set takes part (GetRigidSetAtLevel).
#pragma once

#include <memory>
#include <unordered_set>

#include "YaxMathPoint.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"
#include "YaxVariationalTransformation.h"
#include "YaxVariationalTypes.h"
#include "entities/YaxVarEntity.h"

class VarTezRigidSet;
class YaxGMRigidGroup;
class YaxNoxOutput;
class YaxTransientCellTracker;
class YaxVarGroupLevelCursor;
class YaxVariationalModel;

class YaxVariationalGroup : public YaxVarEntity {
 public:
  // An implicit group: kind ImplicitSoft until SetKind, with its own rigid set, registered with the
  // model as an internal group.
  explicit YaxVariationalGroup(YaxVariationalModel* iModel);
  // A group of kind RuxRigid from the host's rigid group, registered under it when its members can be
  // read (IsRegistered); an unregistered group is the caller's to delete. Only the model's
  // GetAssociatedGroup makes these.
  YaxVariationalGroup(YaxVariationalModel* iModel, YaxGMRigidGroup* iRigidGroup,
                      YaxTransientCellTracker* iTracker);
  ~YaxVariationalGroup() override;
  YaxVariationalGroup(const YaxVariationalGroup&) = delete;
  YaxVariationalGroup& operator=(const YaxVariationalGroup&) = delete;

  YaxVariationalGroup* AsGroup() override { return this; }
  YaxVariationalBaseGeometry* AsBaseGeometry() override { return nullptr; }
  YaxVarBaseConstraint* AsBaseConstraint() override { return nullptr; }

  int GetKind() const { return _kind; }
  void SetKind(int iKind) { _kind = iKind; }
  void SetKind(YaxVariationalGroupType iKind) { _kind = static_cast<int>(iKind); }
  // Kinds RuxSoft, SHMSheet and ImplicitSoft.
  bool IsSoft() const { return YaxIsSoftGroupType(_kind); }
  YaxGMRigidGroup* GetRigidGroup() const { return _rigidGroup; }
  YaxVariationalModel* GetModel() const { return _model; }

  YaxVariationalGroup* GetParentGroup() const { return _parent; }
  // The parent link only; whoever sets it appends the son too.
  void SetParent(YaxVariationalGroup* iParent) { _parent = iParent; }
  // Appends a son, without duplicate test; the caller sets the son's parent.
  void AddSonGroup(YaxVariationalGroup* iSon) { _sons.Append(iSon); }
  void AddSon(YaxVariationalGroup* iSon) { AddSonGroup(iSon); }
  void GetSons(YaxListPtrYaxVariationalGroup& oSons) const { oSons.Append(_sons); }
  // Forgets a son; its parent link is the caller's.
  void RemoveSon(YaxVariationalGroup* iSon) { _sons.RemoveValue(iSon); }

  int GetIndex() const { return _index; }
  int GetResolutionIndex() const { return _resolutionIndex; }
  void SetResolutionIndex(int iIndex) { _resolutionIndex = iIndex; }
  bool GetMergeFlag() const { return _mergeFlag; }
  void SetMergeFlag(bool iMergeFlag);
  bool IsMergeFlagGiven() const { return _mergeFlagGiven; }
  bool IsDraftGroup() const { return _draftGroup; }
  void SetDraftGroup() { _draftGroup = true; }
  bool IsRegistered() const { return _registered; }
  YaxVariationalInternalGeometry* GetNormalAxis() const { return _normalAxis; }
  void SetNormalAxis(YaxVariationalInternalGeometry* iAxis) { _normalAxis = iAxis; }
  // The groups that must be solved at this group's index. The groups of one pattern share a single
  // list, so that n instance groups do not hold n lists of n.
  void GetDependencyGroups(YaxListPtrYaxVariationalGroup& oGroups) const { oGroups = DependencyGroups(); }
  const YaxListPtrYaxVariationalGroup& DependencyGroups() const;
  void SetDependencyGroups(const YaxListPtrYaxVariationalGroup& iGroups) {
    _dependencyGroups = std::make_shared<const YaxListPtrYaxVariationalGroup>(iGroups);
  }
  void ShareDependencyGroups(std::shared_ptr<const YaxListPtrYaxVariationalGroup> iGroups) {
    _dependencyGroups = std::move(iGroups);
  }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const {
    oTransformation = _transformation;
  }
  void SetTransformation(const YaxVariationalTransformation& iTransformation) {
    _transformation = iTransformation;
  }
  bool IsInMovingSet() const { return _inMovingSet; }
  // The level mark of the step that last loaded the group; -2 when none.
  int GetSolverLevel() const { return _solverLevel; }
  void SetSolverLevel(int iLevel) { _solverLevel = iLevel; }
  void ResetLevelIf(int iIndex);

  // Members.
  YaxVariationalGeometry* GetFirstGeometry() const;
  void GetGeometries(YaxListPtrYaxVariationalGeometry& oGeometries) const { oGeometries.Append(_geometries); }
  void GetInternalGeometries(YaxListPtrYaxVariationalInternalGeometry& oGeometries) const {
    oGeometries.Append(_internalGeometries);
  }
  // User geometries, then internal geometries.
  void GetAllGeometries(YaxListPtrYaxVariationalBaseGeometry& oGeometries) const;
  // Adds a user or internal geometry not yet in the group, and registers the group with it.
  void AddGeometry(YaxVariationalBaseGeometry* iGeometry);
  // The same for an entity that is a base geometry; any other entity is ignored.
  void AddGeometry(YaxVarEntity* iEntity);
  // Takes the geometry out of the group's lists; its own group list is left alone.
  void RemoveGeometry(YaxVariationalBaseGeometry* iGeometry);
  void RemoveGeometry(YaxVarEntity* iEntity);
  // Takes every user and internal geometry out of the group's lists, as RemoveGeometry does one.
  void RemoveAllGeometries();
  bool HasGeometry(const YaxVariationalBaseGeometry* iGeometry) const;
  // Empties the member and son lists and clears the parent; the members' group lists stay.
  void ClearMembership();
  void ClearStructure() { ClearMembership(); }
  // Every member drops the group from its group list and, where it is current, forgets it.
  void DetachFromGeometries();
  void DetachGeometries() { DetachFromGeometries(); }

  // Tree queries.
  YaxVariationalGroup* GetMovingSetAncestor();
  YaxVariationalGroup* FindMovingSet();
  // Leaves in oGroup the last SHMTopBottom group found depth first; unchanged when there is none.
  void FindTopBottomGroup(YaxVariationalGroup*& oGroup);
  // 0 without sons, else 1 + the deepest son.
  int GetDepth() const;
  // The depth in the parent tree, raised to that of the dependency groups; computed once.
  int GetGeneration();
  // Where the two climbs meet; null when they never do or either is null.
  static YaxVariationalGroup* FindCommonAncestor(YaxVariationalGroup* iFirst, YaxVariationalGroup* iSecond);
  YaxVariationalGroup* FindCommonAncestor(YaxVariationalGroup* iOther) {
    return FindCommonAncestor(this, iOther);
  }
  // True when the group is this one or one of its ancestors.
  bool IsSelfOrAncestor(const YaxVariationalGroup* iGroup) const;

  // Solver.
  void PrepareRigidSet();
  VarTezRigidSet* GetRigidSet() const { return _rigidSet.get(); }
  // The rigid set standing for the group at the cursor's step, or null.
  VarTezRigidSet* GetRigidSetAtLevel(const YaxVarGroupLevelCursor& iCursor);
  VarTezRigidSet* GetRigidSetAtLevel(const YaxVarGroupLevelCursor* iCursor);

  // Moves.
  void MarkInMovingSet();
  // For a group in a moving set: moves its rigid set, its geometries and its sons, and saves.
  void ApplyTransformation(const YaxVariationalTransformation& iTransformation);
  // The motion the group underwent as a whole; false when it has none.
  bool GetGlobalTransformation(YaxVariationalTransformation& oTransformation);
  // For a moving set at its step: what is left of its stored motion; 1 then, else 0.
  int GetRemainingTransformation(YaxVariationalTransformation& oTransformation, int iIndex);
  // For a sheet group on a full step: 1 after resetting a solved motion that keeps its edges in place.
  int ResetSheetTransformation(int iFullStep);
  void ResetForRun();
  // A moving set moved by a rotation gets its axis as a fixed member.
  void AddRotationAxis();
  // True, with the first move, when every user geometry moves by the same matrix.
  bool GetCommonUserMove(YaxVariationalTransformation& oMove) const;
  void PropagateCommonUserMove();

  // The host group's cells that have no variational geometry, with their bodies.
  void GetOtherGeometriesToMove(YaxListPtrYaxGeometry& oCells, YaxListPtrYaxBody& oBodies) const;
  void CollectFreeBorderCells(const YaxListPtrYaxCellManifold& iManifolds, YaxBody* iBody,
                              YaxListPtrYaxGeometry& oCells, YaxListPtrYaxBody& oBodies) const;
  // The mean of the user geometries' representative points; the origin without one.
  YaxMathPoint GetCenter() const;

  // " Rigid Group <id>" or " Internal group of type <kind>", then " _idx_Group = <index>".
  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalGroup* iGroup);

  // The host rigid group's member cells as the tracker now gives them, with their bodies; oRead
  // false when the members cannot be read. Only for a group made from a host rigid group.
  void ReadRigidGroupMembers(YaxListPtrYaxGeometry& oCells, YaxListPtrYaxBody& oBodies, bool& oRead) const;

 private:
  // The cell manifold the tracker now gives for a member (the first, or the only one when
  // iSingleOnly); false when there is none. Without tracker the member stays.
  bool TranslateMember(YaxGeometry*& ioCell, YaxBody*& ioBody, bool iSingleOnly) const;
  void TakeMember(YaxGeometry* iCell, YaxBody* iBody,
                  const std::unordered_set<const YaxGeometry*>& iMemberCells);
  void TakeSons(YaxTransientCellTracker* iTracker);
  void TraceCreation() const;

  int _kind;
  YaxGMRigidGroup* _rigidGroup = nullptr;
  std::unique_ptr<VarTezRigidSet> _rigidSet;
  YaxVariationalGroup* _parent = nullptr;
  YaxTransientCellTracker* _tracker = nullptr;
  YaxVariationalModel* _model;
  bool _rigidSetUsable = true;
  YaxVariationalInternalGeometry* _normalAxis = nullptr;
  bool _draftGroup = false;
  bool _registered = false;
  int _generation = -1;
  int _solverLevel = -2;
  int _resolutionIndex = -1;
  YaxListPtrYaxVariationalGeometry _geometries;
  YaxListPtrYaxVariationalInternalGeometry _internalGeometries;
  // The members of both lists, for the membership test.
  std::unordered_set<const YaxVariationalBaseGeometry*> _members;
  YaxListPtrYaxVariationalGroup _sons;
  std::shared_ptr<const YaxListPtrYaxVariationalGroup> _dependencyGroups;
  bool _implicit;
  YaxVariationalTransformation _transformation;
  bool _mergeFlag = false;
  bool _mergeFlagGiven = false;
  bool _inMovingSet = false;
  bool _hasGlobalTransformation = false;
  int _index;
};
