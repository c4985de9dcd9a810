// Construction, membership and tree queries of a group.
#include "groups/YaxVariationalGroup.h"

#include <unordered_set>

#include "VarTezRigidSet.h"
#include "YaxBody.h"
#include "YaxGMRigidGroup.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxTransientCellTracker.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Parent links without a model to count the groups: deeper than any tree of groups goes.
constexpr int kParentLinksWithoutModel = 1 << 16;

// The group and its ancestors, nearest first, until iStop holds. Sons that would close a cycle are
// refused and every group is registered in its model, so as many links as the model has groups
// reach every ancestor; the bound also ends a loop of links set by hand. No set is built: the walk
// runs for every grouped geometry at every level.
template <class Group, class Stop>
Group* WalkUp(Group* iFrom, Stop iStop) {
  const YaxVariationalModel* model = iFrom ? iFrom->GetModel() : nullptr;
  // In a model of three groups the loop tests at most four, the starting one included, and then
  // gives null.
  const int links = model ? model->NumberOfAllGroups() : kParentLinksWithoutModel;
  Group* group = iFrom;
  for (int i = 0; group && i <= links; ++i, group = group->GetParentGroup())
    if (iStop(*group)) return group;
  return nullptr;
}

constexpr int kCommonEdges = 1;
constexpr int kCommonVertices = 0;
constexpr int kAddAdjacent = 1;

bool Traces() { return YaxVarSwitches().VariationalTraces; }

}  // namespace

// The index is the number of groups counted before this one is inserted, so the first group of a
// model gets 0. The rigid set receives this while the members declared after it, such as the model
// pointer and the geometry lists, are not yet initialised, so its constructor must not read them
// through the group.
YaxVariationalGroup::YaxVariationalGroup(YaxVariationalModel* iModel)
    : _kind(static_cast<int>(YaxVariationalGroupType::ImplicitSoft)),
      _rigidSet(std::make_unique<VarTezRigidSet>(iModel, this)),
      _model(iModel),
      _implicit(true),
      _index(iModel ? iModel->NumberOfAllGroups() : 0) {
  if (_model) _model->InsertInternalGroup(this);
}

YaxVariationalGroup::YaxVariationalGroup(YaxVariationalModel* iModel, YaxGMRigidGroup* iRigidGroup,
                                         YaxTransientCellTracker* iTracker)
    : _kind(static_cast<int>(YaxVariationalGroupType::RuxRigid)),
      _rigidGroup(iRigidGroup),
      _rigidSet(std::make_unique<VarTezRigidSet>(iModel, this)),
      _tracker(iTracker),
      _model(iModel),
      _implicit(false),
      _index(iModel ? iModel->NumberOfAllGroups() : 0) {
  if (!_rigidGroup) return;
  YaxListPtrYaxGeometry cells;
  YaxListPtrYaxBody bodies;
  bool read = false;
  // Members are read before anything is registered: when the read fails, the group stays
  // unregistered and empty, and its creator can delete it.
  ReadRigidGroupMembers(cells, bodies, read);
  if (!read || !_model) return;
  // Registration comes before the sons are taken, because TakeSons asks the model for other groups
  // and such a request can lead back to this same rigid group.
  _model->InsertGroup(this, _rigidGroup);
  _registered = true;
  // Holds the translated cells of the whole group up front, so TakeMember recognises a fellow
  // member even when its turn has not come yet.
  const std::unordered_set<const YaxGeometry*> memberCells(cells.begin(), cells.end());
  for (int i = 1; i <= cells.Size(); ++i) TakeMember(cells[i], bodies[i], memberCells);
  TakeSons(iTracker);
  if (Traces()) TraceCreation();
}

// Defined here, where VarTezRigidSet is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
YaxVariationalGroup::~YaxVariationalGroup() = default;

void YaxVariationalGroup::ReadRigidGroupMembers(YaxListPtrYaxGeometry& oCells, YaxListPtrYaxBody& oBodies,
                                                bool& oRead) const {
  YaxListPtrNoxVoidP members;
  YaxListPtrYaxBody bodies;
  // Members and bodies are parallel lists, so lists of different sizes count as unreadable. A
  // successful read in which the tracker drops every member still gives true, with nothing
  // appended.
  oRead = !YaxFailed(_rigidGroup->GetMembers(members, bodies)) && members.Size() == bodies.Size();
  if (!oRead) return;
  for (int i = 1; i <= members.Size(); ++i) {
    auto* cell = static_cast<YaxGeometry*>(members[i]);
    YaxBody* body = bodies[i];
    // A member that the tracker cannot follow any more is dropped.
    if (!TranslateMember(cell, body, false)) continue;
    // Both lists grow together, which keeps oCells[i] paired with oBodies[i] for the constructor's
    // loop.
    oCells.Append(cell);
    oBodies.Append(body);
  }
}

// On failure both arguments keep their old values, as the tracker's answer goes to locals first.
// For a cell that became three, the first is taken when iSingleOnly is false, and the call fails
// when it is true.
bool YaxVariationalGroup::TranslateMember(YaxGeometry*& ioCell, YaxBody*& ioBody, bool iSingleOnly) const {
  if (!_tracker) return true;
  YaxListPtrYaxGeometry translated;
  YaxBody* translatedBody = ioBody;
  if (YaxFailed(_tracker->GetTranslatedCellManifoldList(ioCell, ioBody, translated, translatedBody)) ||
      translated.IsEmpty() || (iSingleOnly && translated.Size() != 1))
    return false;
  ioCell = translated[1];
  ioBody = translatedBody;
  return true;
}

void YaxVariationalGroup::TakeMember(YaxGeometry* iCell, YaxBody* iBody,
                                     const std::unordered_set<const YaxGeometry*>& iMemberCells) {
  if (YaxVariationalGeometry* known = _model->LocateGeometry(iCell)) {
    // A cell of two host rigid groups belongs to the later one.
    YaxListPtrYaxVariationalGroup groups;
    known->GetGroups(groups);
    for (YaxVariationalGroup* other : groups) {
      // Only RuxRigid groups give the cell up; its membership in groups of other kinds stays. If
      // the host lists the same cell twice, this group is skipped here and AddGeometry then
      // ignores the duplicate.
      if (!other || other == this || other->GetKind() != static_cast<int>(YaxVariationalGroupType::RuxRigid))
        continue;
      YaxNoxOutput::GetOut() << "conflit entre les groupes " << other->GetIndex() << " et " << _index << "\n";
      other->RemoveGeometry(static_cast<YaxVariationalBaseGeometry*>(known));
    }
    AddGeometry(static_cast<YaxVariationalBaseGeometry*>(known));
    return;
  }
  // A point or curve of the group that nothing constrains joins through a constrained neighbour.
  if (YaxTezGMTools::IsNonLineic(iBody) && YaxTezGMTools::GetDimension(iCell) != 1) return;
  // This test must stay ahead of the static_cast to YaxCellManifold further down, which checks
  // nothing itself.
  if (!iCell->IsATypeOf(YaxGeometryType::CellManifold)) return;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(_model, iCell, iBody, adjacent, kAddAdjacent);
  for (YaxCellManifold* neighbour : adjacent) {
    YaxVariationalGeometry* w = _model->LocateGeometry(neighbour);
    // A neighbour counts only if it already has a variational geometry and is not a member of the
    // same host group, so the link always leads out of the group.
    if (!w || iMemberCells.count(neighbour)) continue;
    YaxVariationalGeometry* v =
        _model->GetAssociatedVariationalGeometry(_model->GetFactory(), iBody, iCell, false);
    if (!v) continue;
    AddGeometry(static_cast<YaxVariationalBaseGeometry*>(v));
    v->SetActive(true);
    const int cellDimension = YaxTezGMTools::GetDimension(iCell);
    const int neighbourDimension = YaxTezGMTools::GetDimension(neighbour);
    // The geometry of lower dimension receives the other as partner: a cell of dimension 1 beside
    // a neighbour of dimension 2 gets w, while the reverse case gives v to w.
    if (cellDimension < neighbourDimension) {
      v->AddPartner(w);
    } else if (neighbourDimension < cellDimension) {
      w->AddPartner(v);
    } else {
      YaxListPtrYaxCell common;
      const auto* manifold = static_cast<const YaxCellManifold*>(iCell);
      // Between equal dimensions neither side can carry the link, so a shared cell does: a common
      // edge if there is one, otherwise a common vertex. Only the first shared cell is used, and
      // it takes both geometries as partners.
      YaxGMDirectEditUtilities::GetCommonCells(manifold, neighbour, kCommonEdges, common);
      if (common.IsEmpty())
        YaxGMDirectEditUtilities::GetCommonCells(manifold, neighbour, kCommonVertices, common);
      if (!common.IsEmpty())
        if (YaxVariationalGeometry* shared =
                _model->GetAssociatedVariationalGeometry(_model->GetFactory(), iBody, common[1], false)) {
          shared->SetActive(true);
          shared->AddPartner(v);
          shared->AddPartner(w);
        }
    }
    // The first neighbour that yields a geometry for the cell ends the search. When none does, the
    // cell stays out of the group's member lists.
    return;
  }
}

void YaxVariationalGroup::TakeSons(YaxTransientCellTracker* iTracker) {
  YaxListPtrYaxGMRigidGroup subGroups;
  if (YaxFailed(_rigidGroup->GetSubGroups(subGroups))) return;
  for (YaxGMRigidGroup* subGroup : subGroups) {
    if (!subGroup) continue;
    YaxVariationalGroup* son = _model->GetAssociatedGroup(subGroup, iTracker);
    if (!son) continue;
    if (!son->IsRegistered()) {
      // Nobody else knows it: kept, it would leak and count in the depths of groups.
      delete son;
      continue;
    }
    // A host group listed among its own sub-groups, directly or further down, would nest forever.
    if (son->GetParentGroup() || IsSelfOrAncestor(son)) continue;
    // Both directions are set by hand, because SetParent and AddSonGroup each touch one side only.
    son->SetParent(this);
    AddSonGroup(son);
  }
}

void YaxVariationalGroup::TraceCreation() const {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << "Creation d'un groupe Rux contenant ";
  for (const YaxVariationalGeometry* geometry : _geometries) out << geometry;
  for (const YaxVariationalGroup* son : _sons) out << son;
  out << "\n";
}

// Records that a value was given, so an explicit false can be told from the default false.
void YaxVariationalGroup::SetMergeFlag(bool iMergeFlag) {
  _mergeFlag = iMergeFlag;
  _mergeFlagGiven = true;
}

void YaxVariationalGroup::ResetLevelIf(int iIndex) {
  // A mark left by another step is kept; only the step that matches iIndex clears it.
  if (_solverLevel == iIndex) _solverLevel = -2;
}

YaxVariationalGeometry* YaxVariationalGroup::GetFirstGeometry() const {
  return _geometries.IsEmpty() ? nullptr : _geometries[1];
}

void YaxVariationalGroup::GetAllGeometries(YaxListPtrYaxVariationalBaseGeometry& oGeometries) const {
  for (YaxVariationalGeometry* geometry : _geometries) oGeometries.Append(geometry);
  for (YaxVariationalInternalGeometry* geometry : _internalGeometries) oGeometries.Append(geometry);
}

void YaxVariationalGroup::AddGeometry(YaxVariationalBaseGeometry* iGeometry) {
  // The set guards both lists against duplicates, so adding a member again changes nothing and
  // does not register the group with the geometry a second time.
  if (!iGeometry || _members.count(iGeometry)) return;
  if (YaxVariationalGeometry* user = iGeometry->AsVariationalGeometry())
    _geometries.Append(user);
  else if (YaxVariationalInternalGeometry* internal = iGeometry->AsInternalGeometry())
    _internalGeometries.Append(internal);
  else
    return;
  // Recorded before the geometry is told, so a call that came back for the same geometry would
  // stop at the first test.
  _members.insert(iGeometry);
  iGeometry->AddGroup(this);
}

void YaxVariationalGroup::AddGeometry(YaxVarEntity* iEntity) {
  if (iEntity) AddGeometry(iEntity->AsBaseGeometry());
}

void YaxVariationalGroup::RemoveGeometry(YaxVariationalBaseGeometry* iGeometry) {
  // A geometry that is not a member ends here, as erase then reports 0 and the lists are not
  // searched.
  if (!iGeometry || !_members.erase(iGeometry)) return;
  if (YaxVariationalGeometry* user = iGeometry->AsVariationalGeometry())
    _geometries.RemoveValue(user);
  else if (YaxVariationalInternalGeometry* internal = iGeometry->AsInternalGeometry())
    _internalGeometries.RemoveValue(internal);
}

void YaxVariationalGroup::RemoveGeometry(YaxVarEntity* iEntity) {
  if (iEntity) RemoveGeometry(iEntity->AsBaseGeometry());
}

void YaxVariationalGroup::RemoveAllGeometries() {
  _geometries.Empty();
  _internalGeometries.Empty();
  // The set must be emptied along with the lists; a leftover entry would make AddGeometry refuse
  // that geometry from then on.
  _members.clear();
}

bool YaxVariationalGroup::HasGeometry(const YaxVariationalBaseGeometry* iGeometry) const {
  return _members.count(iGeometry) != 0;
}

void YaxVariationalGroup::ClearMembership() {
  // DetachFromGeometries has to run before this if the members are to forget the group, since it
  // finds them through the lists emptied here.
  RemoveAllGeometries();
  _sons.Empty();
  _parent = nullptr;
}

void YaxVariationalGroup::DetachFromGeometries() {
  // The loops walk copies, so they hold even if a RemoveGroup call changes the group's own lists.
  const YaxListPtrYaxVariationalInternalGeometry internals = _internalGeometries;
  const YaxListPtrYaxVariationalGeometry users = _geometries;
  for (YaxVariationalInternalGeometry* geometry : internals)
    if (geometry) geometry->RemoveGroup(this);
  for (YaxVariationalGeometry* geometry : users)
    if (geometry) geometry->RemoveGroup(this);
}

YaxVariationalGroup* YaxVariationalGroup::GetMovingSetAncestor() {
  // The walk starts at the group itself, so a moving set answers with itself.
  return WalkUp(this, [](const YaxVariationalGroup& iGroup) {
    return iGroup.GetKind() == static_cast<int>(YaxVariationalGroupType::MovingSet);
  });
}

// Depth first, stopping at the first hit, with the group itself tested before its sons.
YaxVariationalGroup* YaxVariationalGroup::FindMovingSet() {
  if (_kind == static_cast<int>(YaxVariationalGroupType::MovingSet)) return this;
  for (YaxVariationalGroup* son : _sons)
    if (YaxVariationalGroup* found = son ? son->FindMovingSet() : nullptr) return found;
  return nullptr;
}

void YaxVariationalGroup::FindTopBottomGroup(YaxVariationalGroup*& oGroup) {
  if (_kind == static_cast<int>(YaxVariationalGroupType::SHMTopBottom)) {
    oGroup = this;
    return;
  }
  // Unlike FindMovingSet, the search goes on after a hit, so a later son's result replaces an
  // earlier one. The sons of a group that matches are not searched.
  for (YaxVariationalGroup* son : _sons)
    if (son) son->FindTopBottomGroup(oGroup);
}

int YaxVariationalGroup::GetDepth() const {
  int depth = 0;
  for (const YaxVariationalGroup* son : _sons)
    if (son) depth = std::max(depth, 1 + son->GetDepth());
  return depth;
}

const YaxListPtrYaxVariationalGroup& YaxVariationalGroup::DependencyGroups() const {
  // The shared empty list lets the function return a reference even when no dependencies were set.
  static const YaxListPtrYaxVariationalGroup kNone;
  return _dependencyGroups ? *_dependencyGroups : kNone;
}

int YaxVariationalGroup::GetGeneration() {
  // Once computed, the value is not refreshed by SetParent or SetDependencyGroups, so the tree and
  // the dependencies must be in place before the first call.
  if (_generation != -1) return _generation;
  // Stored before the parent and the dependencies are asked: a pattern group depends on itself.
  _generation = 0;
  // With a parent of generation 1 the group starts at 2, and a dependency of generation 3 raises
  // it to 3. A group that lists itself reads back its own current value, which changes nothing.
  if (_parent) _generation = _parent->GetGeneration() + 1;
  for (YaxVariationalGroup* dependency : DependencyGroups())
    if (dependency) _generation = std::max(_generation, dependency->GetGeneration());
  if (Traces()) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    if (_rigidGroup && !_implicit)
      out << "le groupe rigide " << _index << " associé au groupe Rux "
          << static_cast<const void*>(_rigidGroup) << " d'id " << _rigidGroup->GetId();
    else
      out << "le groupe implicite " << static_cast<const void*>(this);
    out << " a engendré " << _generation << " générations "
        << "\n";
  }
  return _generation;
}

YaxVariationalGroup* YaxVariationalGroup::FindCommonAncestor(YaxVariationalGroup* iFirst,
                                                             YaxVariationalGroup* iSecond) {
  while (iFirst != iSecond) {
    if (!iFirst || !iSecond) return nullptr;
    // The side with the higher generation climbs, which relies on a son's generation exceeding its
    // parent's: that side cannot be an ancestor of the other. On a tie between different groups
    // neither is an ancestor of the other, so either may climb, and the first does. A side that
    // runs past its root becomes null and ends the search.
    if (iFirst->GetGeneration() < iSecond->GetGeneration())
      iSecond = iSecond->_parent;
    else
      iFirst = iFirst->_parent;
  }
  return iFirst;
}

// Climbs parent links only, so its cost follows the depth and not the number of sons. A null
// iGroup gives false, because the walk tests existing groups only.
bool YaxVariationalGroup::IsSelfOrAncestor(const YaxVariationalGroup* iGroup) const {
  return WalkUp(this, [iGroup](const YaxVariationalGroup& iAncestor) { return &iAncestor == iGroup; }) !=
         nullptr;
}

YaxMathPoint YaxVariationalGroup::GetCenter() const {
  double sum[3] = {0.0, 0.0, 0.0};
  int count = 0;
  for (YaxVariationalGeometry* geometry : _geometries) {
    if (!geometry) continue;
    YaxMathPoint point;
    geometry->GetRepresentativePoint(point);
    for (int axis = 0; axis < 3; ++axis) sum[axis] += point[axis];
    // Null entries are left out of the divisor as well as the sum. Each geometry weighs the same
    // whatever its size: points at x = 0 and x = 4 give 2.
    ++count;
  }
  if (count == 0) return {};
  return {sum[0] / count, sum[1] / count, sum[2] / count};
}

// Taking the pointer lets a group be streamed directly, and a null one writes nothing. Where the
// address itself is wanted, as in GetGeneration's trace, the cast to const void* bypasses this
// overload.
YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalGroup* iGroup) {
  if (!iGroup) return ioOutput;
  if (iGroup->_rigidGroup)
    ioOutput << " Rigid Group " << iGroup->_rigidGroup->GetId();
  else
    ioOutput << " Internal group of type " << YaxVariationalNames::GroupTraceType(iGroup->_kind);
  return ioOutput << " _idx_Group = " << iGroup->_index;
}
