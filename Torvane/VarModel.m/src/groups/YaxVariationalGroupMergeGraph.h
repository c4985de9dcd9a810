// Merges the memberships of the model's groups into one forest.
//
// Groups come at four merge levels: 0 the host's groups, 1 implicit groups, 2 sheet-metal groups and
// 3 moving sets. The graph records, level by level, which group directly holds which geometry or son
// group (a node has at most one holder per level), folds levels 1, 2 and 3 into level 0, making new
// moving sets where two holders conflict, and rebuilds the model's groups (members, sons, parents)
// from the level-0 forest.
//
//   YaxVariationalGroupMergeGraph graph(model);
//   graph.GetLevel(level)->AddEdge(graph.GetNode(group), graph.GetNode(member));   // for each member
//   graph.Merge();
//
// The graph owns its levels, nodes and edges, never the entities. Nodes and edges are walked in the
// order they were made, so the rebuilt groups list their members and sons in a repeatable order.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxNoxHashTable.h"
#include "YaxVariationalTypes.h"

class YaxVarEntity;
class YaxVariationalModel;
class YaxVariationalGroupMergeNode;

inline constexpr int kGroupMergeLevelCount = kVariationalResolutionLevelCount;

// What holds what: the first node holds the second.
class YaxVariationalGroupMergeEdge {
 public:
  YaxVariationalGroupMergeEdge(YaxVariationalGroupMergeNode* iFirst, YaxVariationalGroupMergeNode* iSecond)
      : _first(iFirst), _second(iSecond) {}
  YaxVariationalGroupMergeNode* GetFirst() const { return _first; }
  YaxVariationalGroupMergeNode* GetSecond() const { return _second; }

 private:
  YaxVariationalGroupMergeNode* _first;
  YaxVariationalGroupMergeNode* _second;
};

// A group or a geometry, with the edges it holds at each level.
class YaxVariationalGroupMergeNode {
 public:
  using EdgeSet = YaxNoxHashSet<YaxVariationalGroupMergeEdge>;

  explicit YaxVariationalGroupMergeNode(YaxVarEntity* iEntity) : _entity(iEntity) {}
  YaxVarEntity* GetEntity() const { return _entity; }
  // A node whose entity is no group.
  bool IsGeometry() const;
  EdgeSet& GetEdges(int iLevel) { return _edges[iLevel]; }
  const EdgeSet& GetEdges(int iLevel) const { return _edges[iLevel]; }

 private:
  YaxVarEntity* _entity;
  std::array<EdgeSet, kGroupMergeLevelCount> _edges;
};

// The edges of one level, keyed by their member.
class YaxVariationalGroupMergeLevel {
 public:
  explicit YaxVariationalGroupMergeLevel(int iLevel) : _level(iLevel) {}
  ~YaxVariationalGroupMergeLevel();
  YaxVariationalGroupMergeLevel(const YaxVariationalGroupMergeLevel&) = delete;
  YaxVariationalGroupMergeLevel& operator=(const YaxVariationalGroupMergeLevel&) = delete;

  int GetLevelNumber() const { return _level; }
  // The edge, made when the member has no holder yet at this level; the same edge when it was
  // there; null for a null or looping pair or a member already held by another node.
  YaxVariationalGroupMergeEdge* AddEdge(YaxVariationalGroupMergeNode* iFirst,
                                        YaxVariationalGroupMergeNode* iSecond);
  // Removes and frees the member's edge, if any.
  void RemoveEdge(YaxVariationalGroupMergeNode* iSecond);
  YaxVariationalGroupMergeEdge* FindEdge(const YaxVariationalGroupMergeNode* iSecond) const;
  // The holder of the node at this level, or null.
  YaxVariationalGroupMergeNode* GetParent(const YaxVariationalGroupMergeNode* iNode) const;
  int Size() const { return _edges.Size(); }
  YaxVariationalGroupMergeEdge* GetEdge(int iPos) const;

 private:
  int _level;
  YaxOrderedHashTable<const YaxVariationalGroupMergeNode*, YaxVariationalGroupMergeEdge*> _edges;
};

class YaxVariationalGroupMergeGraph {
 public:
  using NodeSet = std::unordered_set<const YaxVariationalGroupMergeNode*>;
  using NodeList = std::vector<YaxVariationalGroupMergeNode*>;

  explicit YaxVariationalGroupMergeGraph(YaxVariationalModel* iModel);
  ~YaxVariationalGroupMergeGraph();
  YaxVariationalGroupMergeGraph(const YaxVariationalGroupMergeGraph&) = delete;
  YaxVariationalGroupMergeGraph& operator=(const YaxVariationalGroupMergeGraph&) = delete;

  // The entity's node, made on first request.
  YaxVariationalGroupMergeNode* GetNode(YaxVarEntity* iEntity);
  // The level table 0 .. 3, null out of range.
  YaxVariationalGroupMergeLevel* GetLevel(int iLevel);
  // Adds to the set the geometry nodes below the node at the level.
  void CollectConnectedNodes(int iLevel, const YaxVariationalGroupMergeNode* iNode, NodeSet& ioNodes) const;
  // Whether the geometries below node 1 at level 1 are among those below node 2 at level 2; when so,
  // oNode1 is the highest ancestor of node 1 that stays among them and oNode2 is node 2.
  bool CompareConnectedSets(int iLevel1, YaxVariationalGroupMergeNode* iNode1, int iLevel2,
                            YaxVariationalGroupMergeNode* iNode2, YaxVariationalGroupMergeNode*& oNode1,
                            YaxVariationalGroupMergeNode*& oNode2) const;
  // Folds the high level into the low one (always level 0).
  void MergeLevel(int iLowLevel, int iHighLevel);
  // Folds levels 1, 2 and 3 into level 0 and rebuilds the model's groups from it.
  void Merge();

 private:
  // The children of the node at the level, in the order their edges were made.
  NodeList Children(int iLevel, const YaxVariationalGroupMergeNode* iNode) const;
  // The children's geometry nodes, and the geometry nodes below each child.
  NodeSet ChildrenAndBelow(int iLevel, const YaxVariationalGroupMergeNode* iNode) const;
  YaxVariationalGroupMergeNode* ParentAt(int iLevel, const YaxVariationalGroupMergeNode* iNode) const;
  void MergeContained(int iLow, int iHigh, YaxVariationalGroupMergeNode* iLowAncestor,
                      YaxVariationalGroupMergeNode* iHighParent);
  void MergeContaining(int iLow, int iHigh, YaxVariationalGroupMergeNode* iHighAncestor,
                       YaxVariationalGroupMergeNode* iLowParent);
  void MergeOverlap(int iLow, int iHigh, YaxVariationalGroupMergeNode* iNode,
                    YaxVariationalGroupMergeNode* iLowParent, YaxVariationalGroupMergeNode* iHighParent);
  void SplitMovingSet(int iLow, int iHigh, YaxVariationalGroupMergeNode* iLowParent,
                      YaxVariationalGroupMergeNode* iHighParent);
  void RebuildGroups();

  YaxVariationalModel* _model;
  std::array<std::unique_ptr<YaxVariationalGroupMergeLevel>, kGroupMergeLevelCount> _levels;
  std::vector<std::unique_ptr<YaxVariationalGroupMergeNode>> _nodes;
  std::unordered_map<const YaxVarEntity*, YaxVariationalGroupMergeNode*> _nodeIndex;
};
