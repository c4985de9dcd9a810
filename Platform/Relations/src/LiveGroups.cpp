// The live services' rigid groups, volatile sets and publications, and the rebinding of a rebuilt body.
#include <algorithm>
#include <optional>

#include "LiveChain.h"
#include "LiveSupports.h"
#include "YaxBody.h"
#include "YaxManifold.h"

// The objects themselves.

HRESULT YaxRuxLiveRigidGroup::GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const {
  // Append adds to whatever the caller passed in, so the list is emptied first. Members and bodies
  // run in step: MembersOf appends one body with each new member, so position i of one list
  // answers position i of the other.
  oMembers.RemoveAll();
  for (YaxGeometry* member : _members) oMembers.Append(member);
  oBodies = _bodies;
  return S_OK;
}

// The children are handed out as borrowed pointers; the services' group chain owns the groups, and
// this object only links to them.
HRESULT YaxRuxLiveRigidGroup::GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const {
  oGroups.RemoveAll();
  for (YaxRuxLiveRigidGroup* child : _children) oGroups.Append(child);
  return S_OK;
}

// A null parent is a normal answer and marks a group at the top, so the pointer has to be tested
// and not just the result.
HRESULT YaxRuxLiveRigidGroup::GetParentGroup(YaxGMRigidGroup*& oParent) const {
  oParent = _parent;
  return S_OK;
}

HRESULT YaxRuxLiveVolatileSet::GetCellsAndBodies(YaxListPtrYaxCell& oCells,
                                                 YaxListPtrYaxBody& oBodies) const {
  // The two lists run in step as AddVolatileSet filled them, one body per cell, so a body shared
  // by several cells appears several times.
  oCells = _cells;
  oBodies = _bodies;
  return S_OK;
}

YaxRuxLivePublication::YaxRuxLivePublication(int iKind, YaxULONG32 iAttribute)
    : _kind(iKind), _attribute(iAttribute) {}

YaxRuxLivePublication::~YaxRuxLivePublication() = default;

HRESULT YaxRuxLivePublication::GetRelation(YaxGMRelation*& oRelation) const {
  // This turns null once RemoveRelation has taken the published relation out of the services,
  // while the publication itself stays in its chain.
  oRelation = _relation;
  return S_OK;
}

HRESULT YaxRuxLivePublication::GetSupport(YaxGMSupport*& oSupport) const {
  // The publication keeps ownership of the support. ReplaceBody may build a new one in its place,
  // so a pointer taken before a rebinding must not be kept across it.
  oSupport = _support.get();
  return S_OK;
}

HRESULT YaxRuxLivePublication::GetFunction(YaxGMFunction*& oFunction) const {
  // The answer is S_OK with a null function, so callers must test the pointer.
  oFunction = nullptr;
  return S_OK;
}

const YaxRuxSupportData* YaxRuxLivePublication::GetSupportData() const {
  // Null tells a publication made from a relation apart from one made from a support.
  return _hasSupport ? &_supportData : nullptr;
}

// Groups.

bool YaxRuxLiveServices::MembersOf(const std::vector<YaxGeometry*>& iMembers, YaxListPtrYaxGeometry& oMembers,
                                   YaxListPtrYaxBody& oBodies) {
  // Works on top of what the lists already hold, which lets AddGroupMembers extend a copy of a
  // group's lists. When false is returned some members may already have been appended, so callers
  // pass lists they can throw away.
  for (YaxGeometry* given : iMembers) {
    // This also turns away null, so it has to come before the type test that reads the object.
    if (!CheckGeometry(given)) return false;
    if (given->IsATypeOf(YaxGeometryType::Body))
      return Refuse("a body is no group member; name its cells"), false;
    // Duplicates are judged on the resolved member and not on the object given, so two inputs that
    // resolve to the same member are stored once.
    YaxGeometry* member = YaxRuxMemberOf(given);
    if (oMembers.Contains(member)) continue;
    oMembers.Append(member);
    // Reached for new members only, which keeps the body list the same length as the member list.
    oBodies.Append(YaxRuxBodyOf(member));
  }
  return true;
}

// Cuts the link on both sides, the parent's child list and the child's parent pointer, which must
// agree at all times. A group at the top is left as it is.
void YaxRuxLiveServices::DetachGroup(YaxRuxLiveRigidGroup& ioGroup) {
  if (!ioGroup._parent) return;
  std::erase(ioGroup._parent->_children, &ioGroup);
  ioGroup._parent = nullptr;
}

// Detaching first keeps a group in one child list at most; attaching again to the same parent
// merely moves it to the end. A null parent makes it a top group. Cycles are not tested here, so
// SetParentGroup does that before calling.
void YaxRuxLiveServices::AttachGroup(YaxRuxLiveRigidGroup& ioGroup, YaxRuxLiveRigidGroup* iParent) {
  DetachGroup(ioGroup);
  ioGroup._parent = iParent;
  if (iParent) iParent->_children.push_back(&ioGroup);
}

// Every check runs before the group is built and takes an identifier, so a refused call leaves the
// chain and the numbering untouched. An empty member list is accepted and gives an empty group.
YaxRuxLiveRigidGroup* YaxRuxLiveServices::AddRigidGroup(const std::vector<YaxGeometry*>& iMembers,
                                                        YaxRuxLiveRigidGroup* iParent) {
  if (iParent && !_groupChain->Contains(iParent))
    return Refuse("the parent group is not one of these services"), nullptr;
  YaxListPtrYaxGeometry members;
  YaxListPtrYaxBody bodies;
  if (!MembersOf(iMembers, members, bodies)) return nullptr;
  auto group = std::unique_ptr<YaxRuxLiveRigidGroup>(new YaxRuxLiveRigidGroup(TakeGroupId(0)));
  group->_members = members;
  group->_bodies = bodies;
  AttachGroup(*group, iParent);
  // The raw pointer is read before the move, since it serves as the chain's key and as the return
  // value afterwards.
  YaxRuxLiveRigidGroup* kept = group.get();
  _groupChain->Add(std::move(group), kept, kept->_id);
  Accept();
  return kept;
}

HRESULT YaxRuxLiveServices::AddGroupMembers(YaxRuxLiveRigidGroup* iGroup,
                                            const std::vector<YaxGeometry*>& iMembers) {
  if (!_groupChain->Contains(iGroup)) return Refuse("the group is not one of these services");
  // The new members go into copies, so one bad entry late in the input leaves the group exactly as
  // it was.
  YaxListPtrYaxGeometry members = iGroup->_members;
  YaxListPtrYaxBody bodies = iGroup->_bodies;
  if (!MembersOf(iMembers, members, bodies)) return E_FAIL;
  iGroup->_members = members;
  iGroup->_bodies = bodies;
  Accept();
  return S_OK;
}

HRESULT YaxRuxLiveServices::SetParentGroup(YaxRuxLiveRigidGroup* iGroup, YaxRuxLiveRigidGroup* iParent) {
  if (!_groupChain->Contains(iGroup) || (iParent && !_groupChain->Contains(iParent)))
    return Refuse("the group is not one of these services");
  // Climbs from the wanted parent to the top. With A above B above C, putting A under C visits C,
  // B and then A, and is refused; a group given as its own parent is caught at the first step.
  for (const YaxRuxLiveRigidGroup* at = iParent; at; at = at->_parent)
    if (at == iGroup) return Refuse("groups may not form a cycle");
  AttachGroup(*iGroup, iParent);
  Accept();
  return S_OK;
}

// The children move up to the parent of the removed group, or become top groups when it had none.
// Its members are not passed on.
HRESULT YaxRuxLiveServices::RemoveRigidGroup(YaxRuxLiveRigidGroup* iGroup) {
  if (!_groupChain->Contains(iGroup)) return Refuse("the group is not one of these services");
  YaxRuxLiveRigidGroup* parent = iGroup->_parent;
  // The loop runs over a copy because AttachGroup erases each child from the group's own list,
  // which would invalidate the iteration.
  for (YaxRuxLiveRigidGroup* child : std::vector<YaxRuxLiveRigidGroup*>(iGroup->_children))
    AttachGroup(*child, parent);
  // The parent's child list must drop this group before the chain lets go of it, or it would keep
  // a dangling pointer.
  DetachGroup(*iGroup);
  _groupChain->Remove(iGroup);
  Accept();
  return S_OK;
}

// Volatile sets.

YaxRuxLiveVolatileSet* YaxRuxLiveServices::AddVolatileSet(int iKind,
                                                          const std::vector<YaxGeometry*>& iMembers) {
  // The set is filled while still held by this local pointer, so any refusal in the loop discards
  // it whole and the chain never sees a partial set.
  auto set = std::unique_ptr<YaxRuxLiveVolatileSet>(new YaxRuxLiveVolatileSet(iKind));
  for (YaxGeometry* member : iMembers) {
    if (!CheckGeometry(member)) return nullptr;
    YaxListPtrYaxCell cells;
    if (member->IsATypeOf(YaxGeometryType::Cell)) {
      cells.Append(static_cast<YaxCell*>(member));
    } else if (member->IsATypeOf(YaxGeometryType::CellManifold)) {
      static_cast<YaxCellManifold*>(member)->GetCells(cells);
    } else {
      return Refuse("a volatile set holds cells or cell manifolds"), nullptr;
    }
    for (YaxCell* cell : cells) {
      // A cell may arrive both by itself and through a manifold that contains it, so it is stored
      // once and its body is appended along with it.
      if (set->_cells.Contains(cell)) continue;
      set->_cells.Append(cell);
      set->_bodies.Append(cell->GetBody());
    }
  }
  YaxRuxLiveVolatileSet* kept = set.get();
  // The 0 stands where groups and relations pass their identifier; a set has none and is found by
  // its address.
  _setChain->Add(std::move(set), kept, 0);
  Accept();
  return kept;
}

HRESULT YaxRuxLiveServices::RemoveVolatileSet(YaxRuxLiveVolatileSet* iSet) {
  if (!_setChain->Remove(iSet)) return Refuse("the set is not one of these services");
  Accept();
  return S_OK;
}

// Publications.

YaxRuxLivePublication* YaxRuxLiveServices::AddPublication(YaxGMRelation* iRelation, int iKind,
                                                          YaxULONG32 iAttribute) {
  // The publication keeps a plain pointer to the relation, so it must be one whose removal passes
  // through RemoveRelation, which clears that pointer.
  if (!FindLive(iRelation)) return Refuse("the published relation is not one of these services"), nullptr;
  auto publication = std::unique_ptr<YaxRuxLivePublication>(new YaxRuxLivePublication(iKind, iAttribute));
  publication->_relation = iRelation;
  YaxRuxLivePublication* kept = publication.get();
  _publicationChain->Add(std::move(publication), kept, 0);
  Accept();
  return kept;
}

YaxRuxLivePublication* YaxRuxLiveServices::AddPublication(const YaxRuxSupportOf& iSupport, int iKind,
                                                          YaxULONG32 iAttribute) {
  std::vector<YaxRuxSupportData> data;
  // The single support is wrapped in a list to reuse the checks made for constraints; on success
  // the result has exactly one entry, which makes front() valid below.
  if (!ResolveSupports({iSupport}, data)) return nullptr;
  auto publication = std::unique_ptr<YaxRuxLivePublication>(new YaxRuxLivePublication(iKind, iAttribute));
  publication->_hasSupport = true;
  // The data is kept beside the support object because ReplaceBody maps the data and then builds
  // the object anew from it.
  publication->_supportData = data.front();
  publication->_support = YaxRuxMakeSupport(data.front());
  YaxRuxLivePublication* kept = publication.get();
  _publicationChain->Add(std::move(publication), kept, 0);
  Accept();
  return kept;
}

HRESULT YaxRuxLiveServices::RemovePublication(YaxRuxLivePublication* iPublication) {
  if (!_publicationChain->Remove(iPublication)) return Refuse("the publication is not one of these services");
  Accept();
  return S_OK;
}

// Rebinding. Every object of the old body has its twin in the rebuilt one: cells by dimension and
// position, manifolds by their first cell, declarative manifolds by position.

namespace {
// Translates pointers from the old body to the rebuilt one without changing either body. The cells
// of the rebuilt body are listed once at construction, so the map is good only while that body
// keeps its cells.
class BodyMap {
 public:
  BodyMap(YaxBody* iOld, YaxBody* iRebuilt) : _old(iOld), _rebuilt(iRebuilt) {
    // Dimensions 0, 1 and 2 are listed; a cell of another dimension has no twin.
    for (int dimension = 0; dimension <= 2; ++dimension) iRebuilt->GetCells(dimension, _cells[dimension]);
  }

  // The twin, the object itself when it is not of the old body, or nullopt when there is none.
  std::optional<YaxGeometry*> Map(YaxGeometry* iObject) const {
    if (!iObject) return iObject;
    // Tested first because the old body itself must become the rebuilt body, without going through
    // the cell and manifold cases.
    if (iObject == _old) return _rebuilt;
    if (YaxRuxBodyOf(iObject) != _old) return iObject;
    if (iObject->IsATypeOf(YaxGeometryType::Cell)) return MapCell(static_cast<YaxCell*>(iObject));
    if (iObject->IsATypeOf(YaxGeometryType::CellManifold)) {
      // The manifold's twin is whatever manifold the twin of its first cell lies on, so it depends
      // on the rebuilt body listing its cells in the same order.
      const std::optional<YaxCell*> first = MapCell(static_cast<YaxCellManifold*>(iObject)->GetFirstCell());
      YaxCellManifold* twin = first ? (*first)->GetCellManifold() : nullptr;
      if (!twin) return std::nullopt;
      return twin;
    }
    if (iObject->IsATypeOf(YaxGeometryType::DeclarativeManifold)) return MapDeclarative(iObject);
    return std::nullopt;
  }

  template <class T>
  bool MapList(YaxListPtr<T>& ioList) const {
    for (T*& item : ioList) {
      // Entries are replaced in place, so a failure midway leaves the list half mapped; callers
      // hand in copies. A null entry maps to null and does not count as a failure.
      const std::optional<YaxGeometry*> twin = Map(item);
      if (!twin) return false;
      item = static_cast<T*>(*twin);
    }
    return true;
  }

  bool MapSupport(YaxRuxSupportData& ioData) const {
    // Manifold supports are described by one manifold and its body, others by the lists, so only
    // the fields in use are mapped.
    if (ioData.isManifoldSupport) {
      const auto manifold = Map(ioData.manifold);
      const auto body = Map(ioData.body);
      if (!manifold || !body) return false;
      ioData.manifold = *manifold;
      ioData.body = static_cast<YaxBody*>(*body);
      return true;
    }
    return MapList(ioData.manifolds) && MapList(ioData.manifoldBodies) && MapList(ioData.cells) &&
           MapList(ioData.cellBodies) && MapList(ioData.cellGeometries) && MapList(ioData.geometries) &&
           MapList(ioData.geometryBodies) && MapList(ioData.otherGeometries);
  }

 private:
  std::optional<YaxCell*> MapCell(const YaxCell* iCell) const {
    const int dimension = iCell->GetDimension();
    // GetIndex counts from 0 and the lists from 1. With five edges, index 4 reads entry 5, while
    // index 5 is refused because it is not below the size.
    if (dimension < 0 || dimension > 2 || iCell->GetIndex() >= _cells[dimension].Size()) return std::nullopt;
    return _cells[dimension][iCell->GetIndex() + 1];
  }
  std::optional<YaxGeometry*> MapDeclarative(const YaxGeometry* iObject) const {
    const YaxLiveBody* from = YaxLiveBody::GetLiveBody(_old);
    const YaxLiveBody* to = YaxLiveBody::GetLiveBody(_rebuilt);
    if (!from || !to) return std::nullopt;
    const auto& old = from->GetDeclarativeManifolds();
    // Both lists are bounded, so a manifold whose position lies beyond the end of the rebuilt
    // body's list has no twin.
    for (std::size_t i = 0; i < old.size() && i < to->GetDeclarativeManifolds().size(); ++i)
      if (old[i].get() == iObject) return to->GetDeclarativeManifolds()[i].get();
    return std::nullopt;
  }

  YaxBody* _old;
  YaxBody* _rebuilt;
  YaxListPtrYaxCell _cells[3];
};
}  // namespace

// Values, names, references and help points are left alone; what changes is the geometry that
// constraints, matches, groups, sets, publications and the two body lists point to.
HRESULT YaxRuxLiveServices::ReplaceBody(YaxBody* iOld, YaxBody* iRebuilt) {
  if (!iOld || !iRebuilt || !CheckGeometry(iRebuilt) || !iRebuilt->IsATypeOf(YaxGeometryType::Body))
    return Refuse("a rebuilt body of the services' factory is needed");
  const BodyMap map(iOld, iRebuilt);
  // Everything is mapped into copies first, so that a body without some twin changes nothing.
  bool complete = true;
  struct ConstraintTwin {
    YaxRuxLiveConstraint* constraint;
    std::array<YaxRuxSupportData, YaxRuxLiveConstraint::kMaxSupports> supports;
    YaxListPtrYaxCell permanentCells;
    YaxListPtrYaxBody permanentBodies;
  };
  std::vector<ConstraintTwin> constraints;
  std::vector<std::pair<YaxRuxLiveMatchConstraint*, std::array<YaxBody*, 2>>> matches;
  _relationChain->ForEach([&](YaxRuxLiveRelation& iRelation) {
    if (auto* constraint = dynamic_cast<YaxRuxLiveConstraint*>(&iRelation)) {
      ConstraintTwin twin{constraint, constraint->_supports, constraint->_permanentCells,
                          constraint->_permanentBodies};
      // The && stops all further mapping after the first failure. The copies gathered from then on
      // are not fully mapped, which does no harm because the refusal below comes before anything
      // is stored.
      for (YaxRuxSupportData& support : twin.supports) complete = complete && map.MapSupport(support);
      complete = complete && map.MapList(twin.permanentCells) && map.MapList(twin.permanentBodies);
      constraints.push_back(std::move(twin));
    } else if (auto* match = dynamic_cast<YaxRuxLiveMatchConstraint*>(&iRelation)) {
      // Equations and mirrors pass through both casts untouched, as their text and plane point to
      // no geometry.
      YaxListPtrYaxBody bodies{match->_bodies[0], match->_bodies[1]};
      complete = complete && map.MapList(bodies);
      if (complete) matches.push_back({match, {bodies[1], bodies[2]}});
    }
  });
  std::vector<std::pair<YaxRuxLiveRigidGroup*, std::pair<YaxListPtrYaxGeometry, YaxListPtrYaxBody>>> groups;
  _groupChain->ForEach([&](YaxRuxLiveRigidGroup& iGroup) {
    auto lists = std::make_pair(iGroup._members, iGroup._bodies);
    complete = complete && map.MapList(lists.first) && map.MapList(lists.second);
    groups.push_back({&iGroup, std::move(lists)});
  });
  std::vector<std::pair<YaxRuxLiveVolatileSet*, std::pair<YaxListPtrYaxCell, YaxListPtrYaxBody>>> sets;
  _setChain->ForEach([&](YaxRuxLiveVolatileSet& iSet) {
    auto lists = std::make_pair(iSet._cells, iSet._bodies);
    complete = complete && map.MapList(lists.first) && map.MapList(lists.second);
    sets.push_back({&iSet, std::move(lists)});
  });
  std::vector<std::pair<YaxRuxLivePublication*, YaxRuxSupportData>> publications;
  _publicationChain->ForEach([&](YaxRuxLivePublication& iPublication) {
    // A publication of a relation needs nothing here, since the relation object stays and is
    // rebound in place.
    if (!iPublication._hasSupport) return;
    YaxRuxSupportData data = iPublication._supportData;
    complete = complete && map.MapSupport(data);
    publications.push_back({&iPublication, std::move(data)});
  });
  YaxListPtrYaxBody current = _currentBodies;
  YaxListPtrYaxBody fixed = _fixBodies;
  complete = complete && map.MapList(current) && map.MapList(fixed);
  if (!complete) return Refuse("the rebuilt body lacks a twin of some cell or manifold that is used");

  // From here on nothing can be refused: the twins are complete and are only written back.
  for (ConstraintTwin& twin : constraints) {
    twin.constraint->_supports = std::move(twin.supports);
    twin.constraint->_permanentCells = twin.permanentCells;
    twin.constraint->_permanentBodies = twin.permanentBodies;
  }
  for (auto& [match, bodies] : matches) match->_bodies = bodies;
  for (auto& [group, lists] : groups) std::tie(group->_members, group->_bodies) = lists;
  for (auto& [set, lists] : sets) std::tie(set->_cells, set->_bodies) = lists;
  for (auto& [publication, data] : publications) {
    publication->_supportData = data;
    // The old support object was made from the old data, so it is replaced together with it.
    publication->_support = YaxRuxMakeSupport(data);
  }
  _currentBodies = current;
  _fixBodies = fixed;
  Accept();
  return S_OK;
}
