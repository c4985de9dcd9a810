// Ordering the groups: fusing implicit groups, merging memberships, and numbering the groups by the
// depth of their son trees.
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"
#include "groups/YaxVariationalGroupBuilder.h"
#include "groups/YaxVariationalGroupMergeGraph.h"

namespace {

bool Traces() { return YaxVarSwitches().VariationalTraces; }

// Tests the resolution level that the kind maps to, not one particular kind.
bool IsImplicit(const YaxVariationalGroup* iGroup) {
  return YaxResolutionLevelOfGroupType(iGroup->GetKind()) ==
         static_cast<int>(YaxVariationalResolutionLevel::Implicit);
}

// Takes a snapshot in the model's order with null entries dropped, so callers can change the
// groups' contents while walking it and need no null test.
std::vector<YaxVariationalGroup*> AllGroups(const YaxVariationalModel& iModel) {
  std::vector<YaxVariationalGroup*> groups;
  for (int i = 0; i < iModel.NumberOfAllGroups(); ++i)
    if (YaxVariationalGroup* group = iModel.GetAllGroup(i)) groups.push_back(group);
  return groups;
}

// Groups joined by shared geometries, as a union-find over their positions.
class GroupUnion {
 public:
  // Adding a group twice gives the same position. A new group starts as its own parent, that is,
  // as a set of one.
  int Add(YaxVariationalGroup* iGroup) {
    const auto [found, added] = _index.try_emplace(iGroup, static_cast<int>(_groups.size()));
    if (added) {
      _groups.push_back(iGroup);
      _parent.push_back(found->second);
    }
    return found->second;
  }
  // Climbs to the root and shortens the path on the way by pointing each visited entry at its
  // grandparent. With parents {1, 2, 3, 3}, Find(0) sets entry 0 to 2, goes on to 2, then to 3,
  // and answers 3. The index must come from `Add`.
  int Find(int iIndex) {
    while (_parent[static_cast<std::size_t>(iIndex)] != iIndex) {
      auto& parent = _parent[static_cast<std::size_t>(iIndex)];
      parent = _parent[static_cast<std::size_t>(parent)];
      iIndex = parent;
    }
    return iIndex;
  }
  // The first set's root is hung under the second's, so roots change with each join and a root is
  // worth keeping once all joins are done. Joining two members of one set changes nothing.
  void Join(int iFirst, int iSecond) { _parent[static_cast<std::size_t>(Find(iFirst))] = Find(iSecond); }
  // The root of a group that takes part, -1 for any other.
  int FindIfAdded(const YaxVariationalGroup* iGroup) {
    // Looks the group up without adding it, so asking about an outsider does not create a set for
    // it.
    const auto found = _index.find(iGroup);
    return found == _index.end() ? -1 : Find(found->second);
  }

 private:
  // Gives the position of a group, which is valid in both `_groups` and `_parent`; the two grow
  // together.
  std::unordered_map<const YaxVariationalGroup*, int> _index;
  std::vector<YaxVariationalGroup*> _groups;
  std::vector<int> _parent;
};

// Depths of the son trees, each computed once.
class DepthMemo {
 public:
  // A group without sons has depth 0, any other one more than its deepest son. If A has son B and
  // B has son C, the depths are 2, 1 and 0. The recursion needs a son tree without cycles, and the
  // son links must not change while the memo is in use, since stored depths are not computed
  // again.
  int Of(const YaxVariationalGroup* iGroup) {
    if (const auto found = _depths.find(iGroup); found != _depths.end()) return found->second;
    YaxListPtrYaxVariationalGroup sons;
    iGroup->GetSons(sons);
    int depth = 0;
    for (const YaxVariationalGroup* son : sons)
      if (son) depth = std::max(depth, 1 + Of(son));
    return _depths[iGroup] = depth;
  }
  // The deepest of a list of dependencies. The instance groups of a pattern share one list, so each
  // list is walked once.
  int OfDeepest(const YaxListPtrYaxVariationalGroup& iGroups) {
    // The key is the address of the list, not its contents, so a list passed here must stay alive
    // and unchanged as long as the memo. An empty list gives 0.
    if (const auto found = _deepest.find(&iGroups); found != _deepest.end()) return found->second;
    int depth = 0;
    for (const YaxVariationalGroup* group : iGroups)
      if (group) depth = std::max(depth, Of(group));
    return _deepest[&iGroups] = depth;
  }

 private:
  std::unordered_map<const YaxVariationalGroup*, int> _depths;
  std::unordered_map<const YaxListPtrYaxVariationalGroup*, int> _deepest;
};

}  // namespace

// Fusing comes first so that the merge sees each geometry with its final implicit group. The two
// constraint steps read the geometries' current groups, and the numbering reads the son trees, so
// they follow the merge.
int YaxVariationalGroupBuilder::ComputeResolutionIndex() {
  if (!_model) return 0;
  JoinImplicitGroupsSharingGeometries();
  MergeMemberships();
  GiveGroupsToAttachedConstraints();
  LinkGroupsByConstraints();
  const int answer = NumberGroupsByDepth();
  AddRotationAxes();
  return answer;
}

void YaxVariationalGroupBuilder::AddGroupSymmetries() {
  // Mirrored members are added before the symmetries are examined, so that the ties made for them
  // can be considered as well.
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i) AddMirroredMembers(_model->GetAllGroup(i));
  // A symmetry whose placed geometries all have one current group acts inside that group. The
  // answer does not depend on the group asked for, so the symmetries are walked once.
  for (int i = 0; i < _model->NumberOfBundleConstraints(); ++i) {
    const YaxVariationalBundleConstraint* bundle = _model->GetBundleConstraint(i);
    if (!bundle) continue;
    YaxListPtrYaxVariationalInternalConstraint symmetries;
    bundle->GetSymmetryConstraints(symmetries);
    for (const YaxVariationalInternalConstraint* symmetry : symmetries) {
      if (!symmetry) continue;
      YaxListPtrYaxVariationalBaseGeometry geometries;
      symmetry->GetGeometries(geometries);
      // Geometries without a current group have no say. Groups G1, none, G1 give G1 as the common
      // group, while G1, G2 clear `shared` and the symmetry is left alone.
      YaxVariationalGroup* common = nullptr;
      bool shared = true;
      for (const YaxVariationalBaseGeometry* geometry : geometries) {
        YaxVariationalGroup* group = geometry ? geometry->GetGroup() : nullptr;
        if (!group) continue;
        if (!common) common = group;
        if (group != common) shared = false;
      }
      if (!common || !shared) continue;
      // Geometries that have no group stay outside; the symmetry does not pull them in.
      for (YaxVariationalBaseGeometry* geometry : geometries)
        if (geometry && geometry->GetGroup()) common->AddGeometry(geometry);
    }
  }
}

void YaxVariationalGroupBuilder::AddMirroredMembers(YaxVariationalGroup* iGroup) {
  // Groups with no host rigid group have no member list to read, so they are passed over.
  if (!iGroup || !iGroup->GetRigidGroup()) return;
  YaxListPtrYaxGeometry cells;
  YaxListPtrYaxBody bodies;
  bool read = false;
  iGroup->ReadRigidGroupMembers(cells, bodies, read);
  if (!read) return;
  for (int i = 1; i <= cells.Size(); ++i) {
    YaxListPtrYaxGeometry images;
    // The cheap exclusions come first: a cell the model already has needs nothing, and one without
    // mirror images is not made into a geometry here. Just cells that pass all three tests reach
    // the creation below.
    if (!cells[i] || _model->LocateGeometry(cells[i]) || !_model->hasASymmetric(cells[i], bodies[i], images))
      continue;
    YaxVariationalGeometry* member =
        _model->GetAssociatedVariationalGeometry(_model->GetFactory(), bodies[i], cells[i], false);
    if (!member) continue;
    member->SetActive(true);
    iGroup->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(member));
    // These two lists receive the results of the call and are not used afterwards; what counts is
    // the symmetries it adds to the model.
    std::vector<YaxVariationalBundleConstraint*> mirrors;
    std::vector<YaxVariationalGeometry*> memberImages;
    _model->AddSymmetricGeometries(member, mirrors, memberImages);
  }
}

void YaxVariationalGroupBuilder::JoinImplicitGroupsSharingGeometries() {
  // Each implicit group that meets an earlier owner of one of its geometries starts a fusion set;
  // sets that share a group are one. The group that started the earliest set of a fusion receives
  // the geometries of the others.
  std::unordered_map<const YaxVariationalBaseGeometry*, YaxVariationalGroup*> owners;
  // As an example, take groups A with g1, B with g1 and g2, and C with g2. B meets A over g1 and C
  // meets B over g2, so B and C are starters and all three form one set. B started first, so it
  // receives the geometries of A and C.
  GroupUnion fusion;
  std::vector<YaxVariationalGroup*> starters;
  std::unordered_set<const YaxVariationalGroup*> started;
  for (YaxVariationalGroup* group : AllGroups(*_model)) {
    if (!IsImplicit(group)) continue;
    YaxListPtrYaxVariationalBaseGeometry geometries;
    group->GetAllGeometries(geometries);
    for (const YaxVariationalBaseGeometry* geometry : geometries) {
      // The first group seen with a geometry remains its owner; later groups are compared with
      // that one. The test below also lets a geometry listed twice in the same group pass without
      // a fusion.
      const auto [owner, first] = owners.try_emplace(geometry, group);
      if (first || owner->second == group) continue;
      // The set prevents repeats while the vector keeps the order of discovery, which decides the
      // receiver.
      if (started.insert(group).second) starters.push_back(group);
      fusion.Join(fusion.Add(owner->second), fusion.Add(group));
    }
  }
  // Roots are read after all joins, when they no longer change. Starters are visited in order and
  // `try_emplace` keeps the first for each root, which makes the earliest starter the receiver.
  std::map<int, YaxVariationalGroup*> receivers;
  for (YaxVariationalGroup* starter : starters)
    receivers.try_emplace(fusion.Find(fusion.Add(starter)), starter);
  // Every other member of a fusion, in the model's order, gives its geometries to the receiver.
  std::map<int, std::vector<YaxVariationalGroup*>> members;
  // A group outside every fusion gives -1, which is never a key here because positions start at 0.
  for (YaxVariationalGroup* group : AllGroups(*_model))
    if (IsImplicit(group))
      if (const auto receiver = receivers.find(fusion.FindIfAdded(group));
          receiver != receivers.end() && receiver->second != group)
        members[receiver->first].push_back(group);
  for (YaxVariationalGroup* starter : starters) {
    const int root = fusion.Find(fusion.Add(starter));
    // A fusion may have several starters; the work is done once, when its receiver comes up.
    if (receivers.at(root) != starter) continue;
    for (YaxVariationalGroup* member : members[root]) {
      YaxListPtrYaxVariationalBaseGeometry moved;
      member->GetAllGeometries(moved);
      // The geometries join the receiver before the old group is emptied, and they are read from a
      // local list. The emptied group itself stays in the model.
      for (YaxVariationalBaseGeometry* geometry : moved) starter->AddGeometry(geometry);
      member->RemoveAllGeometries();
    }
  }
}

void YaxVariationalGroupBuilder::MergeMemberships() {
  YaxVariationalGroupMergeGraph graph(_model);
  for (YaxVariationalGroup* group : AllGroups(*_model)) {
    // A group's edges go to the level of its own kind, whatever the kind of its sons. A group
    // whose kind has no level adds no edges.
    YaxVariationalGroupMergeLevel* level = graph.GetLevel(YaxResolutionLevelOfGroupType(group->GetKind()));
    YaxVariationalGroupMergeNode* node = graph.GetNode(group);
    if (!level) continue;
    YaxListPtrYaxVariationalGroup sons;
    group->GetSons(sons);
    for (YaxVariationalGroup* son : sons) level->AddEdge(node, graph.GetNode(son));
    YaxListPtrYaxVariationalBaseGeometry members;
    group->GetAllGeometries(members);
    for (YaxVariationalBaseGeometry* member : members) level->AddEdge(node, graph.GetNode(member));
  }
  // Merging waits until the sons and geometries of all groups are in the graph, since it works on
  // the memberships as a whole.
  graph.Merge();
}

void YaxVariationalGroupBuilder::GiveGroupsToAttachedConstraints() {
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    const YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    // A geometry whose groups the merge dropped has no current group to give.
    YaxVariationalGroup* group = geometry->IsGroupAttached() ? geometry->GetGroup() : nullptr;
    if (!group) continue;
    YaxListPtrYaxVariationalConstraint constraints;
    geometry->GetConstraints(constraints);
    for (YaxVariationalConstraint* constraint : constraints)
      if (constraint) constraint->AddGroup(group);
  }
}

void YaxVariationalGroupBuilder::LinkGroupsByConstraints() {
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    // Constraints without an equation have no terms to link and are passed over.
    if (!constraint->GetEquation()) continue;
    YaxListPtrYaxVariationalConstraint terms;
    constraint->GetEquationTerms(terms);
    for (YaxVariationalConstraint* term : terms) {
      if (!term) continue;
      YaxListPtrYaxVariationalBaseGeometry geometries;
      term->GetGeometries(geometries);
      // The first two geometries of a term decide its group. One geometry gives its own group, and
      // two give the nearest thing they share, their common ancestor. If either has no group, or
      // no ancestor is found, the term is left out.
      YaxVariationalBaseGeometry* first = geometries.Size() >= 1 ? geometries[1] : nullptr;
      YaxVariationalBaseGeometry* second = geometries.Size() >= 2 ? geometries[2] : nullptr;
      YaxVariationalGroup* common = first ? first->GetGroup() : nullptr;
      if (common && second)
        common = second->GetGroup() ? YaxVariationalGroup::FindCommonAncestor(common, second->GetGroup())
                                    : nullptr;
      if (!common) continue;
      // The group is given to the term and to the equation that holds it. An equation whose terms
      // lie in different groups therefore receives several.
      term->AddGroup(common);
      constraint->AddGroup(common);
      for (YaxVariationalBaseGeometry* geometry : {first, second})
        if (YaxVariationalGeometry* user = geometry ? geometry->AsVariationalGeometry() : nullptr)
          user->SetGroupBorder(true);
    }
  }
}

int YaxVariationalGroupBuilder::NumberGroupsByDepth() {
  const std::vector<YaxVariationalGroup*> groups = AllGroups(*_model);
  // Even without groups the bounds and the maximum are written, so values from an earlier run do
  // not linger.
  if (groups.empty()) {
    _model->SetGroupLevels(YaxRawCollint{1});
    _model->SetMaxGroupLevel(0);
    return 0;
  }
  // Inner groups first: a group's bucket is the depth below it, or below a group it depends on.
  DepthMemo depths;
  std::vector<std::vector<YaxVariationalGroup*>> buckets;
  for (YaxVariationalGroup* group : groups) {
    // A group with no sons that depends on a group of depth 2 goes into bucket 2, so it is never
    // numbered ahead of the groups below its dependency.
    const int bucket = std::max(depths.Of(group), depths.OfDeepest(group->DependencyGroups()));
    if (static_cast<int>(buckets.size()) <= bucket) buckets.resize(static_cast<std::size_t>(bucket) + 1);
    buckets[static_cast<std::size_t>(bucket)].push_back(group);
  }
  YaxRawCollint bounds;
  int index = 0;
  for (const std::vector<YaxVariationalGroup*>& bucket : buckets) {
    // An empty bucket adds no bound and uses up no index.
    if (bucket.empty()) continue;
    // Starts afresh for each bucket, so it prevents a second numbering within one bucket and not
    // across buckets.
    std::unordered_set<const YaxVariationalGroup*> taken;
    for (YaxVariationalGroup* group : bucket) {
      if (!group || taken.contains(group)) continue;
      group->SetResolutionIndex(index);
      // A group and the groups it depends on share one index; those later in the bucket are taken.
      for (YaxVariationalGroup* dependency : group->DependencyGroups()) {
        if (!dependency) continue;
        dependency->SetResolutionIndex(index);
        taken.insert(dependency);
      }
      ++index;
    }
    // Each bucket is closed by an index that no group in it has. With A and B in the first bucket
    // and C in the second, and no dependencies, A and B get 0 and 1, the bound is 2, C gets 3 and
    // the next bound is 4.
    bounds.Append(index);
    ++index;
  }
  // In the same example `index` is now 5, which becomes the maximum level. The final bound is 6,
  // so the stored bounds are 2, 4, 6 and the answer is 6.
  _model->SetMaxGroupLevel(index);
  bounds.Append(index + 1);
  _model->SetGroupLevels(bounds);
  return index + 1;
}

void YaxVariationalGroupBuilder::AddRotationAxes() {
  // The axes are added whether or not traces are on; everything after the next line is output.
  for (YaxVariationalGroup* group : AllGroups(*_model)) group->AddRotationAxis();
  if (!Traces()) return;
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << " \n groups and index of each geometries ";
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    const YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    const YaxVariationalGroup* group = geometry->GetGroup();
    if (!group) continue;
    out << "geometry " << (geometry->GetGeometry() ? geometry->GetGeometry()->GetPersistentTag() : 0u)
        << " belongs to group " << group->GetIndex() << " whose resolution index is "
        << geometry->GetGroupLevel() << "\n";
  }
}
