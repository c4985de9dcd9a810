/*
 * Folds the holder-to-member edges of the three higher levels into level 0, then writes the result
 * back into the model's groups. Each edge sits in two indexes, the level's table keyed by member
 * and the holder's own edge set, and AddEdge and RemoveEdge change both together. For a node held
 * on both sides, MergeLevel compares the geometries below the two holders, then nests one holder
 * in the other or settles the overlap by level. A member has one holder per level, so moving it
 * takes RemoveEdge first and AddEdge second. Edges must be recorded before Merge runs.
 */
#include "groups/YaxVariationalGroupMergeGraph.h"

#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// These enum values index _levels and each node's edge array directly, so they must stay within 0
// .. kGroupMergeLevelCount - 1.
constexpr int kRelationLevel = static_cast<int>(YaxVariationalResolutionLevel::Relation);
constexpr int kImplicitLevel = static_cast<int>(YaxVariationalResolutionLevel::Implicit);
constexpr int kSheetMetalLevel = static_cast<int>(YaxVariationalResolutionLevel::SheetMetal);
constexpr int kMovingSetLevel = static_cast<int>(YaxVariationalResolutionLevel::MovingSet);

bool Traces() { return YaxVarSwitches().VariationalTraces; }

// An entity as traces show it: a group in its trace form, a geometry by its solver-side name.
YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalGroupMergeNode* iNode) {
  YaxVarEntity* entity = iNode ? iNode->GetEntity() : nullptr;
  if (!entity) return ioOutput;
  if (const YaxVariationalGroup* group = entity->AsGroup()) return ioOutput << group;
  return ioOutput << static_cast<const YaxVariationalBaseGeometry*>(entity->AsBaseGeometry());
}

}  // namespace

// A node with a null entity counts as neither group nor geometry, so it never enters the geometry
// sets that steer the merge.
bool YaxVariationalGroupMergeNode::IsGeometry() const { return _entity && !_entity->AsGroup(); }

// The table holds raw pointers but owns the edges. The graph destroys its nodes before its levels,
// which works because deleting an edge does not touch the nodes it names.
YaxVariationalGroupMergeLevel::~YaxVariationalGroupMergeLevel() {
  for (int i = 0; i < _edges.Size(); ++i) delete _edges.ValueAt(i);
}

YaxVariationalGroupMergeEdge* YaxVariationalGroupMergeLevel::AddEdge(YaxVariationalGroupMergeNode* iFirst,
                                                                     YaxVariationalGroupMergeNode* iSecond) {
  if (!iFirst || !iSecond || iFirst == iSecond) return nullptr;
  // The same pair is answered with its existing edge. A member held by another node goes on to
  // Insert, which refuses it: with A holding g, AddEdge(B, g) returns null and g stays under A.
  if (YaxVariationalGroupMergeEdge* known = FindEdge(iSecond); known && known->GetFirst() == iFirst) {
    if (Traces())
      YaxNoxOutput::GetOut() << "edge " << iFirst << " " << iSecond << " déjà ajoutée. "
                             << "\n";
    return known;
  }
  // A member has one holder per level: the first one stays.
  auto edge = std::make_unique<YaxVariationalGroupMergeEdge>(iFirst, iSecond);
  // Until Insert succeeds the unique_ptr owns the edge, so a refused one is freed on return.
  if (!_edges.Insert(iSecond, edge.get())) {
    if (Traces()) YaxNoxOutput::GetOut() << "pb ajout de l'ege " << iFirst << " " << iSecond << "\n";
    return nullptr;
  }
  // Second index, read by Children. The table entry alone would give the member a parent that does
  // not list it.
  iFirst->GetEdges(_level).Insert(edge.get());
  // Ownership passes to the table here; RemoveEdge or the level's destructor deletes the edge
  // later.
  return edge.release();
}

// The edge must leave both indexes before it is deleted, or Children would follow a freed pointer.
// A member without a holder is left as it is, so callers need not test first.
void YaxVariationalGroupMergeLevel::RemoveEdge(YaxVariationalGroupMergeNode* iSecond) {
  YaxVariationalGroupMergeEdge* edge = FindEdge(iSecond);
  if (!edge) return;
  _edges.Remove(iSecond);
  edge->GetFirst()->GetEdges(_level).Remove(edge);
  delete edge;
}

YaxVariationalGroupMergeEdge* YaxVariationalGroupMergeLevel::FindEdge(
    const YaxVariationalGroupMergeNode* iSecond) const {
  YaxVariationalGroupMergeEdge* const* found = _edges.Find(iSecond);
  return found ? *found : nullptr;
}

YaxVariationalGroupMergeNode* YaxVariationalGroupMergeLevel::GetParent(
    const YaxVariationalGroupMergeNode* iNode) const {
  const YaxVariationalGroupMergeEdge* edge = FindEdge(iNode);
  return edge ? edge->GetFirst() : nullptr;
}

YaxVariationalGroupMergeEdge* YaxVariationalGroupMergeLevel::GetEdge(int iPos) const {
  return _edges.IsValidPosition(iPos) ? _edges.ValueAt(iPos) : nullptr;
}

// Every level is created here, so the other methods index _levels without a null test.
YaxVariationalGroupMergeGraph::YaxVariationalGroupMergeGraph(YaxVariationalModel* iModel) : _model(iModel) {
  for (int level = 0; level < kGroupMergeLevelCount; ++level)
    _levels[static_cast<std::size_t>(level)] = std::make_unique<YaxVariationalGroupMergeLevel>(level);
}

YaxVariationalGroupMergeGraph::~YaxVariationalGroupMergeGraph() = default;

// Nodes are allocated one by one, so their addresses survive growth of _nodes. Edges, tables and
// the loop in MergeLevel keep such addresses while SplitMovingSet adds a node.
YaxVariationalGroupMergeNode* YaxVariationalGroupMergeGraph::GetNode(YaxVarEntity* iEntity) {
  if (const auto found = _nodeIndex.find(iEntity); found != _nodeIndex.end()) return found->second;
  _nodes.push_back(std::make_unique<YaxVariationalGroupMergeNode>(iEntity));
  return _nodeIndex[iEntity] = _nodes.back().get();
}

YaxVariationalGroupMergeLevel* YaxVariationalGroupMergeGraph::GetLevel(int iLevel) {
  return iLevel >= 0 && iLevel < kGroupMergeLevelCount ? _levels[static_cast<std::size_t>(iLevel)].get()
                                                       : nullptr;
}

// Expects a level in range; GetLevel is the checked access. A null node has no parent, since
// AddEdge never stores a null member.
YaxVariationalGroupMergeNode* YaxVariationalGroupMergeGraph::ParentAt(
    int iLevel, const YaxVariationalGroupMergeNode* iNode) const {
  return _levels[static_cast<std::size_t>(iLevel)]->GetParent(iNode);
}

// Returns a copy, so the merge methods can add and remove edges while walking the list.
YaxVariationalGroupMergeGraph::NodeList YaxVariationalGroupMergeGraph::Children(
    int iLevel, const YaxVariationalGroupMergeNode* iNode) const {
  NodeList children;
  if (!iNode) return children;
  const auto& edges = iNode->GetEdges(iLevel);
  for (int i = 0; i < edges.Size(); ++i) children.push_back(edges.Get(i)->GetSecond());
  return children;
}

void YaxVariationalGroupMergeGraph::CollectConnectedNodes(int iLevel,
                                                          const YaxVariationalGroupMergeNode* iNode,
                                                          NodeSet& ioNodes) const {
  // Depth first from the node; groups are passed through but not collected, each node visited once.
  NodeSet visited;
  // The cast is there because NodeList stores non-const pointers; the walk does not modify the
  // node.
  NodeList pending{const_cast<YaxVariationalGroupMergeNode*>(iNode)};
  while (!pending.empty()) {
    const YaxVariationalGroupMergeNode* node = pending.back();
    pending.pop_back();
    // With one holder per member, a node can come up twice only through a loop of holders, such as
    // A holding B and B holding A. AddEdge refuses just the one-node loop, so this test is what
    // ends the walk.
    if (!node || !visited.insert(node).second) continue;
    for (YaxVariationalGroupMergeNode* child : Children(iLevel, node)) {
      if (child->IsGeometry()) ioNodes.insert(child);
      pending.push_back(child);
    }
  }
}

YaxVariationalGroupMergeGraph::NodeSet YaxVariationalGroupMergeGraph::ChildrenAndBelow(
    int iLevel, const YaxVariationalGroupMergeNode* iNode) const {
  NodeSet nodes;
  for (YaxVariationalGroupMergeNode* child : Children(iLevel, iNode)) {
    // CollectConnectedNodes leaves out its starting node, so a child that is itself a geometry has
    // to be added here.
    if (child->IsGeometry()) nodes.insert(child);
    CollectConnectedNodes(iLevel, child, nodes);
  }
  return nodes;
}

namespace {

// An empty inner set is contained in any outer set, so a holder with no geometry below it passes.
bool Contains(const YaxVariationalGroupMergeGraph::NodeSet& iOuter,
              const YaxVariationalGroupMergeGraph::NodeSet& iInner) {
  for (const YaxVariationalGroupMergeNode* node : iInner)
    if (!iOuter.count(node)) return false;
  return true;
}

}  // namespace

bool YaxVariationalGroupMergeGraph::CompareConnectedSets(int iLevel1, YaxVariationalGroupMergeNode* iNode1,
                                                         int iLevel2, YaxVariationalGroupMergeNode* iNode2,
                                                         YaxVariationalGroupMergeNode*& oNode1,
                                                         YaxVariationalGroupMergeNode*& oNode2) const {
  // On this return and the size test below, the output nodes are not written; callers may use them
  // only after a true result.
  if (!iNode1 || !iNode2 || iNode1 == iNode2) return false;
  NodeSet first;
  CollectConnectedNodes(iLevel1, iNode1, first);
  NodeSet second;
  CollectConnectedNodes(iLevel2, iNode2, second);
  // A larger set cannot fit in a smaller one. Equal sets go on and count as contained.
  if (first.size() > second.size()) return false;
  bool contained = Contains(second, first);
  oNode1 = iNode1;
  oNode2 = iNode2;
  // Climb while the ancestor's geometries all stay among the second node's.
  for (;;) {
    // Each turn tries one holder higher at the first level and ends at the top, where there is no
    // parent.
    YaxVariationalGroupMergeNode* parent = ParentAt(iLevel1, oNode1);
    if (!parent || parent == oNode1) break;
    const NodeSet climbed = ChildrenAndBelow(iLevel1, parent);
    if (climbed.size() <= second.size()) {
      if (!Contains(second, climbed)) break;
      oNode1 = parent;
    } else {
      // A parent with more geometries than the second node must hold all of them, or the two
      // hierarchies cross. With {a, b} against {a, b, c}, a parent over {a, b, c, d} keeps the
      // result true and stops the climb; a parent over {a, b, d, e} lacks c and turns it false.
      if (!Contains(climbed, second)) contained = false;
      break;
    }
  }
  return contained;
}

// Takes each node held at the high level and finds it a place at the low one. The merges drop high
// edges as they go, so members settled along with an earlier node are skipped when their turn
// comes.
void YaxVariationalGroupMergeGraph::MergeLevel(int iLowLevel, int iHighLevel) {
  YaxVariationalGroupMergeLevel& low = *_levels[static_cast<std::size_t>(iLowLevel)];
  const YaxVariationalGroupMergeLevel& high = *_levels[static_cast<std::size_t>(iHighLevel)];
  if (high.Size() == 0) return;
  // Nodes made during the pass are visited too.
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    // The pointer is taken from the unique_ptr, not kept as a reference into _nodes, because the
    // vector may reallocate during this turn.
    YaxVariationalGroupMergeNode* node = _nodes[i].get();
    const bool heldLow = low.FindEdge(node) != nullptr;
    const bool heldHigh = high.FindEdge(node) != nullptr;
    if (!heldHigh) continue;
    YaxVariationalGroupMergeNode* highParent = ParentAt(iHighLevel, node);
    if (!heldLow) {
      // No conflict, so the holder is simply copied down. The high edge stays, and later
      // comparisons still see the high group with its full membership.
      low.AddEdge(highParent, node);
      continue;
    }
    YaxVariationalGroupMergeNode* lowParent = ParentAt(iLowLevel, node);
    YaxVariationalGroupMergeNode* contained = nullptr;
    YaxVariationalGroupMergeNode* container = nullptr;
    // The test order decides ties: when both holders cover the same geometries, the first
    // comparison succeeds and the high group ends up around the low one.
    if (CompareConnectedSets(iLowLevel, lowParent, iHighLevel, highParent, contained, container))
      MergeContained(iLowLevel, iHighLevel, contained, container);
    else if (CompareConnectedSets(iHighLevel, highParent, iLowLevel, lowParent, contained, container))
      MergeContaining(iLowLevel, iHighLevel, contained, container);
    else
      MergeOverlap(iLowLevel, iHighLevel, node, lowParent, highParent);
  }
}

// Example: low group R holds a and b, high group H holds a, b and c. R goes under H at the low
// level and keeps a and b, whose high edges are dropped; c goes straight under H on its own turn
// in MergeLevel.
void YaxVariationalGroupMergeGraph::MergeContained(int iLow, int iHigh,
                                                   YaxVariationalGroupMergeNode* iLowAncestor,
                                                   YaxVariationalGroupMergeNode* iHighParent) {
  // The high group goes between the low ancestor and that ancestor's former parent.
  YaxVariationalGroupMergeLevel& low = *_levels[static_cast<std::size_t>(iLow)];
  YaxVariationalGroupMergeLevel& high = *_levels[static_cast<std::size_t>(iHigh)];
  if (YaxVariationalGroupMergeNode* former = ParentAt(iLow, iLowAncestor)) {
    // The ancestor must leave its former parent first, since AddEdge would refuse to put an
    // already held member under the high group.
    low.RemoveEdge(iLowAncestor);
    if (iHighParent && iHighParent != former) low.AddEdge(former, iHighParent);
  }
  if (iLowAncestor && iHighParent && iLowAncestor != iHighParent) low.AddEdge(iHighParent, iLowAncestor);
  // Its direct members now reached through the low ancestor lose their high edge.
  NodeSet reached = ChildrenAndBelow(iLow, iLowAncestor);
  // ChildrenAndBelow returns geometries only, so the directly held son groups are added here. The
  // loop below walks _nodes instead of this set, whose order depends on addresses.
  for (YaxVariationalGroupMergeNode* child : Children(iLow, iLowAncestor)) reached.insert(child);
  for (const std::unique_ptr<YaxVariationalGroupMergeNode>& each : _nodes)
    if (reached.count(each.get()) && ParentAt(iHigh, each.get()) == iHighParent) high.RemoveEdge(each.get());
}

// Example: low group R holds a, b and c, high group H holds a and b. Afterwards, at the low level,
// H holds a and b, and R holds c and H.
void YaxVariationalGroupMergeGraph::MergeContaining(int iLow, int iHigh,
                                                    YaxVariationalGroupMergeNode* iHighAncestor,
                                                    YaxVariationalGroupMergeNode* iLowParent) {
  // The high ancestor's members become its low members, and it goes under the low parent.
  YaxVariationalGroupMergeLevel& low = *_levels[static_cast<std::size_t>(iLow)];
  YaxVariationalGroupMergeLevel& high = *_levels[static_cast<std::size_t>(iHigh)];
  const NodeList members = Children(iHigh, iHighAncestor);
  for (YaxVariationalGroupMergeNode* member : members) {
    // The member leaves whichever low group holds it, which need not be the low parent itself.
    low.RemoveEdge(member);
    low.AddEdge(iHighAncestor, member);
  }
  if (iHighAncestor && iLowParent && iHighAncestor != iLowParent) low.AddEdge(iLowParent, iHighAncestor);
  // Without their high edges these members are passed over by the rest of the MergeLevel walk.
  for (YaxVariationalGroupMergeNode* member : members) high.RemoveEdge(member);
}

// Reached when neither comparison found one holder inside the other. The high level picks the
// rule, and a level other than these three changes nothing.
void YaxVariationalGroupMergeGraph::MergeOverlap(int iLow, int iHigh, YaxVariationalGroupMergeNode* iNode,
                                                 YaxVariationalGroupMergeNode* iLowParent,
                                                 YaxVariationalGroupMergeNode* iHighParent) {
  YaxVariationalGroupMergeLevel& low = *_levels[static_cast<std::size_t>(iLow)];
  YaxVariationalGroupMergeLevel& high = *_levels[static_cast<std::size_t>(iHigh)];
  if (iHigh == kImplicitLevel) {
    // The implicit group becomes a son of the relation group; what both held ends in neither.
    const NodeList lowMembers = Children(iLow, iLowParent);
    // Both member lists are copied before any edge changes, so the shared members can still be
    // recognised.
    const NodeList highMembers = Children(iHigh, iHighParent);
    const NodeSet highSet(highMembers.begin(), highMembers.end());
    for (YaxVariationalGroupMergeNode* member : lowMembers)
      if (highSet.count(member)) low.RemoveEdge(member);
    low.AddEdge(iLowParent, iHighParent);
    for (YaxVariationalGroupMergeNode* member : highMembers) high.RemoveEdge(member);
  } else if (iHigh == kSheetMetalLevel) {
    // The low holder wins for this node alone. No link is made between the two groups, and the
    // sheet-metal group's other members are judged on their own turns.
    high.RemoveEdge(iNode);
  } else if (iHigh == kMovingSetLevel) {
    SplitMovingSet(iLow, iHigh, iLowParent, iHighParent);
  }
}

// Example: R holds a and b at the low level and moving set H holds b and c. H goes under R and
// takes b, while c passes to a new moving set; if the walk has yet to reach c, its turn puts it
// under that new set at the low level.
void YaxVariationalGroupMergeGraph::SplitMovingSet(int iLow, int iHigh,
                                                   YaxVariationalGroupMergeNode* iLowParent,
                                                   YaxVariationalGroupMergeNode* iHighParent) {
  // The moving set goes under the relation group with the members they share; a new moving set with
  // the same motion keeps the others.
  YaxVariationalGroupMergeLevel& low = *_levels[static_cast<std::size_t>(iLow)];
  YaxVariationalGroupMergeLevel& high = *_levels[static_cast<std::size_t>(iHigh)];
  low.AddEdge(iLowParent, iHighParent);
  const NodeList lowMembers = Children(iLow, iLowParent);
  NodeList others = Children(iHigh, iHighParent);
  const NodeSet lowSet(lowMembers.begin(), lowMembers.end());
  for (YaxVariationalGroupMergeNode* shared : lowMembers) {
    // The high parent has just been added under the low parent, so it can appear among these
    // members and must be skipped. std::erase returns how many entries it removed: zero means the
    // member is not shared, otherwise it has also left the others.
    if (shared == iHighParent || !std::erase(others, shared)) continue;
    low.RemoveEdge(shared);
    low.AddEdge(iHighParent, shared);
    high.RemoveEdge(shared);
  }
  auto* movingSet = new YaxVariationalGroup(_model);
  movingSet->SetKind(YaxVariationalGroupType::MovingSet);
  if (const YaxVariationalGroup* source = iHighParent ? iHighParent->GetEntity()->AsGroup() : nullptr) {
    YaxVariationalTransformation motion;
    source->GetTransformation(motion);
    movingSet->SetTransformation(motion);
  }
  // This appends to _nodes while MergeLevel is walking it; that loop reads the size again on each
  // turn and so reaches the new node.
  YaxVariationalGroupMergeNode* movingNode = GetNode(movingSet);
  for (YaxVariationalGroupMergeNode* other : others) {
    high.RemoveEdge(other);
    high.AddEdge(movingNode, other);
  }
}

void YaxVariationalGroupMergeGraph::Merge() {
  // The order matters: each level is folded into what the previous ones left at level 0, so moving
  // sets are compared with groups that already include the implicit and sheet-metal ones.
  for (const int level : {kImplicitLevel, kSheetMetalLevel, kMovingSetLevel})
    MergeLevel(kRelationLevel, level);
  RebuildGroups();
}

void YaxVariationalGroupMergeGraph::RebuildGroups() {
  if (!_model) return;
  // ClearStructure runs on each of the model's groups before any link is added. Only level-0 edges
  // are written back, so a group without one gets no member, son or parent here.
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i)
    if (YaxVariationalGroup* group = _model->GetAllGroup(i)) group->ClearStructure();
  if (Traces())
    YaxNoxOutput::GetOut() << "Resultat du merge "
                           << "\n";
  const YaxVariationalGroupMergeLevel& forest = *_levels[kRelationLevel];
  for (int i = 0; i < forest.Size(); ++i) {
    const YaxVariationalGroupMergeEdge* edge = forest.GetEdge(i);
    YaxVarEntity* holderEntity = edge->GetFirst()->GetEntity();
    YaxVarEntity* memberEntity = edge->GetSecond()->GetEntity();
    YaxVariationalGroup* holder = holderEntity ? holderEntity->AsGroup() : nullptr;
    // An edge needs a group as holder and an entity as member; others give no link.
    if (!holder || !memberEntity) continue;
    // Both directions are set together, the holder's list and the member's back pointer, so that
    // they agree.
    if (YaxVariationalBaseGeometry* geometry = memberEntity->AsBaseGeometry()) {
      holder->AddGeometry(geometry);
      geometry->SetGroup(holder);
    } else if (YaxVariationalGroup* son = memberEntity->AsGroup()) {
      holder->AddSon(son);
      son->SetParent(holder);
    } else {
      continue;
    }
    if (Traces()) YaxNoxOutput::GetOut() << edge->GetSecond() << " dans le " << edge->GetFirst() << "\n";
  }
}
