// Turns the geometries of a variational model into groups, and orders the groups into resolution
// indices and levels for the level cursor.
//
//   YaxVariationalGroupBuilder builder(services, tracker, model);
//   builder.BuildGroups();                            // first run
//   const int steps = builder.ComputeResolutionIndex();
//   ... later runs: builder.ApplyUserMovesToCopies(), then ComputeResolutionIndex again.
//
// A geometry that several groups claim is replaced in each of them by a copy tied to it by a
// coincidence; implicit groups that share a geometry are fused; the memberships of the four kinds of
// groups are merged into one tree. A group's level is the depth of the son tree below it, so inner
// groups are solved first. The model owns every group, copy and constraint made here; the builder
// owns only its records, which live until it is destroyed.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "YaxVariationalLists.h"

class YaxRuxBaseServices;
class YaxVarBaseConstraint;
class YaxTransientCellTracker;
class YaxVariationalModel;

class YaxVariationalGroupBuilder {
 public:
  YaxVariationalGroupBuilder(YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker,
                             YaxVariationalModel* iModel);
  ~YaxVariationalGroupBuilder();
  YaxVariationalGroupBuilder(const YaxVariationalGroupBuilder&) = delete;
  YaxVariationalGroupBuilder& operator=(const YaxVariationalGroupBuilder&) = delete;

  // Builds every group of the model; nothing without a model.
  void BuildGroups();
  // Fuses and merges the groups, gives each its resolution index, stores the level bounds and the
  // maximum group level in the model and adds rotation axes. Answers the final bound (0 without
  // groups).
  int ComputeResolutionIndex();
  // On a later run, hands the geometries' new user moves to the copies that carry them.
  void ApplyUserMovesToCopies();

 private:
  // A geometry claimed by several groups, and its copy in each.
  struct YaxVarSharedGeometry {
    YaxVariationalGeometry* geometry;
    YaxListPtrYaxVariationalGroup groups;
    std::unordered_map<const YaxVariationalGroup*, YaxVariationalInternalGeometry*> copies;
  };

  void BuildHostGroups();
  void BuildSoftGroups();
  void AssignGeometriesToGroups();
  void AssignGeometry(YaxVariationalGeometry* iGeometry);
  void SplitSharedGeometries();
  void SplitAttachedMoves();
  void ConsolidateGroups();
  void ConsolidateConstraint(YaxVarSharedGeometry& ioShared, YaxVarBaseConstraint* iConstraint);
  void MovePartnersToCopies(YaxVarSharedGeometry& ioShared);
  void AddGroupSymmetries();
  // Members of a host rigid group that have no geometry yet but mirror images: made, put in the
  // group, and tied to their images.
  void AddMirroredMembers(YaxVariationalGroup* iGroup);
  void JoinImplicitGroupsSharingGeometries();
  void MergeMemberships();
  void GiveGroupsToAttachedConstraints();
  void LinkGroupsByConstraints();
  int NumberGroupsByDepth();
  void AddRotationAxes();

  // A copy of the geometry in the group, tied to it by a coincidence; null when either is missing.
  YaxVariationalInternalGeometry* MakeTiedCopy(YaxVariationalGeometry* iGeometry,
                                               YaxVariationalGroup* iGroup);
  YaxVarSharedGeometry* FindShared(const YaxVariationalGeometry* iGeometry);
  void RecordShared(YaxVariationalGeometry* iGeometry, const YaxListPtrYaxVariationalGroup& iGroups);
  // Shared records ordered by their geometry's registration in the model.
  void OrderSharedByCreation();

  YaxTransientCellTracker* _tracker;
  YaxRuxBaseServices* _services;
  YaxVariationalModel* _model;
  std::vector<std::unique_ptr<YaxVarSharedGeometry>> _shared;
  std::unordered_map<const YaxVariationalGeometry*, YaxVarSharedGeometry*> _sharedIndex;
  std::vector<std::pair<YaxVariationalGeometry*, YaxVariationalGroup*>> _attachedMoves;
  YaxListPtrYaxVariationalInternalGeometry _moveCopies;
};
