// What the model owns: clean-up, removal, and the find-or-create of entities and navigation objects.
#include <unordered_set>

#include "YaxBody.h"
#include "YaxCSStreamToolGM.h"
#include "YaxCellManifoldGroupNavigator.h"
#include "YaxGMRelation.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxPGMLiveMirrorUtilities.h"
#include "YaxTopTools.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalBody.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModelParts.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Every value of a list, forgotten by the list first, so that a destructor that calls back into the
// model finds the list already empty.
template <class T>
void DeleteEach(YaxListPtr<T>& ioList) {
  const YaxListPtr<T> doomed = ioList;
  ioList.Empty();
  for (T* item : doomed) delete item;
}

}  // namespace

// Gathers the table's values and empties the table before DeleteEach runs, so a destructor that
// looks itself up in the model finds no entry, and the table is not changed while it is being
// walked.
template <class T>
void YaxVariationalModel::DeleteAll(Table<T>& ioTable) {
  YaxListPtr<T> doomed;
  for (int i = 0; i < ioTable.Size(); ++i) doomed.Append(ioTable.Get(i));
  ioTable.Empty();
  DeleteEach(doomed);
}

// CleanAll comes first so that the entities are destroyed while _liveMirrors, _streamTool and
// _cellInfra still exist; those three go afterwards.
YaxVariationalModel::~YaxVariationalModel() {
  CleanAll();
  _liveMirrors.reset();
  _streamTool.reset();
  _cellInfra.reset();
}

// Brings the model back to an empty state without destroying it, and also serves as the first step
// of the destructor. Containers are emptied before their objects are deleted, because the
// destructors may call back into the model.
void YaxVariationalModel::CleanAll() {
  DeleteAll(_geometries);
  DeleteAll(_internalGeometries);
  DeleteAll(_constraints);
  DeleteAll(_bundleConstraints);
  _mirrorPlanes.Empty();
  _representativeEdges.clear();
  // The chains are moved out and a fresh MultiEdges is installed before the first delete. That
  // drops the byRepresentative entries that point to the doomed chains, and keeps _multiEdges
  // non-null, which GetEquivalentEdges relies on since it dereferences it untested.
  const std::vector<YaxVarMultiEdge*> chains = std::move(_multiEdges->chains);
  _multiEdges = std::make_unique<MultiEdges>();
  for (YaxVarMultiEdge* chain : chains) delete chain;
  DeleteAll(_groups);
  DeleteAll(_variationalBodies);
  DeleteEach(_implicitConstraints);
  DeleteEach(_constructionGeometries);
  DeleteEach(_patterns);
  // Replaced rather than reset to null, so the index still exists, empty, after the clean-up.
  _constructionIndex = std::make_unique<ConstructionIndex>();
  // Same sequence as DeleteAll, written out for _internalGroups: collect, empty, then delete.
  YaxListPtrYaxVariationalGroup internalGroups;
  for (int i = 0; i < _internalGroups.Size(); ++i) internalGroups.Append(_internalGroups.Get(i));
  _internalGroups.Empty();
  DeleteEach(internalGroups);
  // The navigation objects and the design-representation managers are gone until the model is built
  // again. The managers' group navigators may outlive the body navigators.
  _navigators.reset();
  // The cached answers are keyed by body address, so they must not outlive the run: another body
  // could later sit at the same address. The count tallies the true entries of this map and has to
  // be cleared with it.
  _sheetMetalBodies.clear();
  _sheetMetalBodyCount = 0;
  RemoveUserMovedGeometries();
  ResetDiagnoses();
}

void YaxVariationalModel::RemoveVariationalGeometry(YaxVariationalGeometry* iGeometry) {
  if (!iGeometry) return;
  // The table is keyed by the underlying geometry, so the entry can only be removed when there is
  // one; the object is deleted in both cases and the caller's pointer is dead afterwards.
  if (YaxGeometry* key = iGeometry->GetGeometry()) _geometries.Remove(key);
  delete iGeometry;
}

// Only takes the entry out of the table; unlike RemoveVariationalGeometry, there is no delete
// here.
void YaxVariationalModel::RemoveInternalGeometry(YaxVariationalInternalGeometry* iGeometry) {
  if (iGeometry) _internalGeometries.Remove(iGeometry->GetGeometry());
}

// Expects a non-null group, which RemoveGroup has checked, and leaves it alive: it only cuts the
// links that geometries, constraints, the parent and the sons hold to it.
void YaxVariationalModel::UnlinkGroup(YaxVariationalGroup* iGroup) {
  // Former members keep the group in their own lists after a membership merge, and constraints list
  // the groups they act in: none may read the group once it is gone.
  iGroup->DetachFromGeometries();
  for (int i = 0; i < NumberOfGeometries(); ++i) GetGeometry(i)->RemoveGroup(iGroup);
  for (int i = 0; i < NumberOfInternalGeometries(); ++i) GetInternalGeometry(i)->RemoveGroup(iGroup);
  for (YaxVariationalInternalGeometry* construction : _constructionGeometries)
    if (construction) construction->RemoveGroup(iGroup);
  for (int i = 0; i < NumberOfConstraints(); ++i) GetConstraint(i)->RemoveGroup(iGroup);
  if (YaxVariationalGroup* parent = iGroup->GetParentGroup()) parent->RemoveSon(iGroup);
  // The sons are gathered in a local list before their parent links change. A son that already has
  // another parent keeps it; only those still pointing to this group become parentless.
  YaxListPtrYaxVariationalGroup sons;
  iGroup->GetSons(sons);
  for (YaxVariationalGroup* son : sons)
    if (son && son->GetParentGroup() == iGroup) son->SetParent(nullptr);
}

// Unlinking comes before the delete because it calls methods of the group and walks its sons. The
// group is then taken out of whichever container holds it and deleted, even if neither did.
void YaxVariationalModel::RemoveGroup(YaxVariationalGroup* iGroup) {
  if (!iGroup) return;
  UnlinkGroup(iGroup);
  // Internal groups are held by pointer, the others under their rigid group. The LocateGroup test
  // makes sure the entry is this very group: if the table maps the rigid group to a different one,
  // that entry stays.
  if (_internalGroups.Contains(iGroup))
    _internalGroups.Remove(iGroup);
  else if (YaxGMRigidGroup* rigidGroup = iGroup->GetRigidGroup();
           rigidGroup && LocateGroup(rigidGroup) == iGroup)
    _groups.Remove(rigidGroup);
  delete iGroup;
}

// Returns the constraint already known for the relation, or builds one from the first cast that
// succeeds, tried as constraint, equation, then match. A relation of another kind gives null, so
// callers must test the result. The services and the tracker matter only when a new object is
// built.
YaxVariationalConstraint* YaxVariationalModel::GetAssociatedVariationalConstraint(
    YaxGMRelation* iRelation, YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker) {
  if (!iRelation) return nullptr;
  if (YaxVariationalConstraint* known = LocateConstraint(iRelation)) return known;
  YaxGMConstraint* constraint = iRelation->SafeCastToGMConstraint();
  YaxGMEquation* equation = iRelation->SafeCastToGMEquation();
  YaxGMMatchConstraint* match = iRelation->SafeCastToGMMatchConstraint();
  if (constraint) return new YaxVariationalConstraint(this, constraint, iServices, iTracker);
  if (equation) return new YaxVariationalConstraint(this, equation, iServices, iTracker);
  if (match) return new YaxVariationalConstraint(this, match, iServices, iTracker);
  return nullptr;
}

YaxVariationalBundleConstraint* YaxVariationalModel::GetAssociatedVariationalBundleConstraint(
    YaxGMMirror* iMirror, YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker) {
  if (YaxVariationalBundleConstraint* known = LocateBundleConstraint(iMirror)) return known;
  return new YaxVariationalBundleConstraint(this, iMirror, iServices, iTracker);
}

YaxVariationalGroup* YaxVariationalModel::GetAssociatedGroup(YaxGMRigidGroup* iRigidGroup,
                                                             YaxTransientCellTracker* iTracker) {
  if (YaxVariationalGroup* known = LocateGroup(iRigidGroup)) return known;
  return new YaxVariationalGroup(this, iRigidGroup, iTracker);
}

// The lookup precedes the creation, so repeated calls for a body the table knows give the same
// object; a null body gives null.
YaxVariationalBody* YaxVariationalModel::GetAssociatedVariationalBody(YaxBody* iBody) {
  if (!iBody) return nullptr;
  if (YaxVariationalBody* known = LocateVariationalBody(iBody)) return known;
  return new YaxVariationalBody(this, iBody, GetConfig());
}

YaxVariationalGeometry* YaxVariationalModel::GetAssociatedVariationalGeometry(YaxGeoFactory* iFactory,
                                                                              YaxBody* iBody,
                                                                              YaxGeometry* iGeometry,
                                                                              unsigned char iMovedByUser) {
  // Equivalent edges share the geometry of their representative. An edge that has none keys its own
  // geometry: sharing one under a null key would merge unrelated edges.
  YaxGeometry* key = iGeometry;
  // If edges A and B are equivalent with A as representative, a request for B looks up A, so both
  // requests reach the same object. When the representative is null, the key remains the edge
  // itself.
  if (iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Edge))
    if (YaxEdge* representative = GetRepresentativeEdge(static_cast<YaxEdge*>(iGeometry), iBody))
      key = representative;
  if (YaxVariationalGeometry* known = LocateGeometry(key)) return known;
  // A new geometry is built on the key, not on the edge that was asked for. iMovedByUser counts
  // only here: an already known geometry is returned without looking at it.
  return new YaxVariationalGeometry(iFactory, iBody, this, key, iMovedByUser != 0);
}

// Makes the navigator on first demand and keeps it in _navigators, which owns it; the returned
// pointer is therefore invalid after CleanAll. Null means a null body, no _navigators, or a body
// without a live body.
YaxNavigatorBase* YaxVariationalModel::FindNavigatorFromBody(YaxBody* iBody) {
  if (!iBody || !_navigators) return nullptr;
  auto& navigators = _navigators->navigators;
  if (const auto found = navigators.find(iBody); found != navigators.end()) return found->second.get();
  const YaxLiveBody* liveBody = YaxLiveBody::GetLiveBody(iBody);
  if (!liveBody) return nullptr;
  // The map slot is created only after the live body is known, so a failed request leaves no null
  // entry behind and is tried again next time.
  auto& made = navigators[iBody];
  made = std::make_unique<YaxDRepNavigator>(_topData, liveBody);
  return made.get();
}

YaxVariationalDRepManager* YaxVariationalModel::FindDRepManagerFromBody(YaxBody* iBody) {
  if (!iBody || !_navigators) return nullptr;
  // The subscript inserts an empty slot for a new body, and the next line fills it; no live body
  // is required here, unlike for the navigators.
  auto& manager = _navigators->managers[iBody];
  if (!manager) manager = std::make_unique<YaxVariationalDRepManager>(&_topData, _factory, iBody, this);
  return manager.get();
}

YaxDRepNavigatorBridge* YaxVariationalModel::FindNavigatorBridgeFromBody(YaxBody* iBody) {
  if (!iBody || !_navigators) return nullptr;
  auto& bridges = _navigators->bridges;
  if (const auto found = bridges.find(iBody); found != bridges.end()) return found->second.get();
  const YaxLiveBody* liveBody = YaxLiveBody::GetLiveBody(iBody);
  if (!liveBody) return nullptr;
  auto& made = bridges[iBody];
  // The smart pointer takes ownership of the bridge. Should the creation yield null, that null is
  // cached and later calls return it.
  made.reset(YaxCreateDRepNavigatorBridge(_topData, liveBody));
  return made.get();
}

// Asks the bridge once per set of equivalent edges and remembers the answer for the whole set.
// Failures are not remembered, so a later call asks again.
YaxEdge* YaxVariationalModel::GetRepresentativeEdge(YaxEdge* iEdge, YaxBody* iBody) {
  if (const auto found = _representativeEdges.find(iEdge); found != _representativeEdges.end())
    return found->second;
  if (!iEdge) return nullptr;
  const YaxDRepNavigatorBridge* bridge = FindNavigatorBridgeFromBody(iBody);
  if (!bridge) return nullptr;
  YaxListPtrYaxCell cells;
  if (YaxFailed(bridge->GetEquivalentCells(iEdge, cells))) return nullptr;
  YaxEdge* representative = nullptr;
  if (YaxFailed(bridge->GetRepresentative(cells, representative))) return nullptr;
  // With equivalents E1, E2 and E3 and representative E1, a request for E2 stores three entries,
  // and a later request for E3 is answered from the map. A null representative is stored as well
  // and then returned directly. An entry already present is not overwritten.
  for (YaxCell* cell : cells) {
    if (!cell || !cell->IsATypeOf(YaxGeometryType::Edge)) continue;
    _representativeEdges.try_emplace(static_cast<YaxEdge*>(cell), representative);
    if (YaxVarSwitches().VariationalTraces)
      YaxNoxOutput::GetOut() << " edge " << iEdge->GetPersistentTag() << " a pour representant "
                             << (representative ? representative->GetPersistentTag() : 0u) << "\n";
  }
  return representative;
}

// Builds one chain per representative, so equivalent edges receive the same object. The model owns
// it until CleanAll; callers must not delete it. Null is returned when the representative or the
// bridge is not available.
YaxVarMultiEdge* YaxVariationalModel::GetEquivalentEdges(YaxEdge* iEdge, YaxBody* iBody) {
  YaxEdge* representative = GetRepresentativeEdge(iEdge, iBody);
  if (!representative) return nullptr;
  if (const auto found = _multiEdges->byRepresentative.find(representative);
      found != _multiEdges->byRepresentative.end())
    return found->second;
  const YaxDRepNavigatorBridge* bridge = FindNavigatorBridgeFromBody(iBody);
  if (!bridge) return nullptr;
  YaxListPtrYaxCell cells;
  if (YaxFailed(bridge->GetEquivalentCells(representative, cells))) return nullptr;
  YaxListPtrYaxEdge edges;
  for (YaxCell* cell : cells) {
    if (!cell || !cell->IsATypeOf(YaxGeometryType::Edge)) continue;
    auto* edge = static_cast<YaxEdge*>(cell);
    edges.Append(edge);
    _representativeEdges.try_emplace(edge, representative);
  }
  auto* chain = new YaxVarMultiEdge(representative, edges, iBody);
  // The vector is what CleanAll deletes from, while the map only serves lookups; a chain must be
  // entered in both.
  _multiEdges->chains.push_back(chain);
  _multiEdges->byRepresentative.emplace(representative, chain);
  return chain;
}

int YaxVariationalModel::GetOrientationVsRepresentativeEdge(YaxEdge* iEdge, YaxBody* iBody) {
  // The chain's edges are all read along the representative; its caller combines this with an
  // orientation of its own.
  GetRepresentativeEdge(iEdge, iBody);
  return 1;
}

// The answer is computed once per body. A body without a navigator counts as not sheet metal, and
// that false is cached too, so a call made before _navigators exists fixes the answer until
// CleanAll.
unsigned char YaxVariationalModel::IsSHMBody(YaxBody* iBody) {
  if (const auto found = _sheetMetalBodies.find(iBody); found != _sheetMetalBodies.end())
    return found->second;
  bool isSheetMetal = false;
  if (YaxNavigatorBase* navigator = FindNavigatorFromBody(iBody))
    if (YaxDRepNavigator* design = navigator->GetAsDRepNavigator()) {
      YaxListPtrYaxCellManifoldGroupNavigator groups;
      if (!YaxFailed(design->CreateGroupNavigators(groups)))
        for (YaxCellManifoldGroupNavigator* group : groups)
          if (group && group->GetAsSHMNavigator()) isSheetMetal = true;
      // The group navigators belong to this method once created. The loop stands outside the
      // success test, so whatever the list received is freed after a failure as well.
      for (YaxCellManifoldGroupNavigator* group : groups) delete group;
    }
  _sheetMetalBodies.emplace(iBody, isSheetMetal);
  // Reached only on a cache miss, so a body is counted once however often it is asked about.
  if (isSheetMetal) ++_sheetMetalBodyCount;
  return isSheetMetal;
}

// Returns 1 at the first geometry whose body is polyhedral and 0 when none is, including for a
// model without geometries. The return value does not depend on the error slot: if an earlier
// error is already held, that one stays and 1 is still returned.
int YaxVariationalModel::CheckModel() {
  for (int i = 0; i < NumberOfGeometries(); ++i) {
    if (!YaxTopTools::IsANoxPolyhedralTopology(GetGeometry(i)->GetBody())) continue;
    CreateVariationalError(YaxVariationalErrorId::InvalidInputPolyBody_9015);
    return 1;
  }
  return 0;
}
