// The group builder and the membership merge: resolution indices and level bounds, implicit groups
// fused by the geometries they share, and how the four merge levels fold into one tree.
#include <gtest/gtest.h>

#include <vector>

#include "TopologyShapes.h"
#include "YaxRuxLiveGroups.h"
#include "YaxRuxLiveServices.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"
#include "groups/YaxVariationalGroupBuilder.h"
#include "groups/YaxVariationalGroupMergeGraph.h"

namespace {

using torvane_test::Adopted;
using enum YaxVariationalGroupType;
using Groups = YaxListPtrYaxVariationalGroup;
using Geometries = YaxListPtrYaxVariationalGeometry;

// A model over a box whose faces are ready to be grouped.
struct GroupScene {
  // The box is declared before the model because members are built in declaration order and
  // destroyed in reverse: the model takes the address of box.factory, so the factory has to exist
  // first and go last.
  Adopted box{torvane_test::Box()};
  YaxVariationalModel model{&box.factory, nullptr};
  std::vector<YaxVariationalGeometry*> faces;

  // Makes a geometry for each face up front, in the order of box.Manifolds(2). The face numbers
  // used by the tests are positions in that list, 0 to 5 for a box.
  GroupScene() {
    for (YaxCellManifold* manifold : box.Manifolds(2))
      faces.push_back(model.GetAssociatedVariationalGeometry(&box.factory, box.body, manifold, 0));
  }
  // The constructor enters the group in the model, which is how the builder finds it later without
  // being given it. The order of these calls sets the order of the groups, and several expected
  // results depend on it. Face numbers are not range-checked.
  YaxVariationalGroup* Group(YaxVariationalGroupType iKind, std::initializer_list<int> iFaces) {
    auto* group = new YaxVariationalGroup(&model);
    group->SetKind(iKind);
    for (const int face : iFaces) group->AddGeometry(faces[static_cast<std::size_t>(face)]);
    return group;
  }
  // Builds an expected member list. The numbers are written in the order the members should come
  // out in, as with {1, 2, 0, 3} for a fused group.
  Geometries Faces(std::initializer_list<int> iFaces) const {
    Geometries list;
    for (const int face : iFaces) list.Append(faces[static_cast<std::size_t>(face)]);
    return list;
  }
  // Numbers the groups already in the model, merging them on the way. There are no host relations
  // here and BuildGroups is not called, so the groups are exactly those the test made by hand.
  // With groups present the result equals the last bound: 7 for bounds (3, 5, 7).
  int ComputeResolutionIndex() {
    return YaxVariationalGroupBuilder(nullptr, nullptr, &model).ComputeResolutionIndex();
  }
  // Reads what the numbering left in the model, so call ComputeResolutionIndex first.
  YaxRawCollint Bounds() const {
    YaxRawCollint bounds;
    model.GetGroupLevels(bounds);
    return bounds;
  }
};

// Gives the group's own members. A face held by a son is not repeated in the parent's list once
// the merge has run.
Geometries MembersOf(const YaxVariationalGroup* iGroup) {
  Geometries members;
  iGroup->GetGeometries(members);
  return members;
}

Groups SonsOf(const YaxVariationalGroup* iGroup) {
  Groups sons;
  iGroup->GetSons(sons);
  return sons;
}

// Sets the link from both ends, as the son's parent and the parent's list of sons are filled by
// separate calls. The tree goes into the merge as input, and may come out with another shape.
void Nest(YaxVariationalGroup* iParent, YaxVariationalGroup* iSon) {
  iSon->SetParent(iParent);
  iParent->AddSonGroup(iSon);
}

// The empty case does not follow the usual relation between result and bounds: the result is 0
// while the bound is 1. The highest level is still the last bound minus one, here 0.
TEST(VariationalGroupBuilder, AModelWithoutGroupsHasOneBoundAndNoStep) {
  YaxVariationalModel model(nullptr, nullptr);
  EXPECT_EQ(YaxVariationalGroupBuilder(nullptr, nullptr, &model).ComputeResolutionIndex(), 0);
  YaxRawCollint bounds;
  model.GetGroupLevels(bounds);
  EXPECT_EQ(bounds, YaxRawCollint{1});
  EXPECT_EQ(model.GetMaxGroupLevel(), 0);
}

// The groups without sons, b, c and d, take 0, 1 and 2, which gives bound 3. Index 3 is left free
// between the levels, a takes 4 and the bound becomes 5. Index 5 is again left free, and a last
// level with no group in it takes 6, hence bound 7 and highest level 6.
TEST(VariationalGroupBuilder, InnerGroupsAreSolvedFirst) {
  GroupScene scene;
  YaxVariationalGroup* a = scene.Group(RuxRigid, {0});
  YaxVariationalGroup* b = scene.Group(RuxRigid, {1});
  YaxVariationalGroup* c = scene.Group(RuxRigid, {2});
  YaxVariationalGroup* d = scene.Group(ImplicitRigid, {3});
  Nest(a, b);
  Nest(a, c);
  EXPECT_EQ(scene.ComputeResolutionIndex(), 7);
  EXPECT_EQ(scene.Bounds(), (YaxRawCollint{3, 5, 7}));
  EXPECT_EQ(scene.model.GetMaxGroupLevel(), 6);
  // The implicit group d shares the numbering of the host groups b and c: what counts is that it
  // has no sons, not its kind.
  const std::vector<std::pair<YaxVariationalGroup*, int>> indices = {{b, 0}, {c, 1}, {d, 2}, {a, 4}};
  for (const auto& [group, index] : indices)
    EXPECT_EQ(group->GetResolutionIndex(), index) << group->GetIndex();
  // The merge rebuilt the tree and gave each face its current group.
  EXPECT_EQ(b->GetParentGroup(), a);
  EXPECT_EQ(scene.faces[1]->GetGroup(), b);
  EXPECT_EQ(scene.faces[3]->GetGroup(), d);
}

// Whichever of the two is listed first, both ends of a dependency get one index: x and z share 1,
// y and w share 2. Depending on itself changes nothing for w.
TEST(VariationalGroupBuilder, AGroupSharesTheIndexOfTheGroupItDependsOn) {
  // x depends on z, listed after it; w depends on itself and on y, listed before it.
  GroupScene scene;
  YaxVariationalGroup* y = scene.Group(RuxRigid, {0});
  YaxVariationalGroup* x = scene.Group(RuxRigid, {1});
  YaxVariationalGroup* w = scene.Group(RuxRigid, {2});
  YaxVariationalGroup* z = scene.Group(RuxRigid, {3});
  YaxVariationalGroup* v = scene.Group(RuxRigid, {4});
  x->SetDependencyGroups(Groups{z});
  w->SetDependencyGroups(Groups{w, y});
  EXPECT_EQ(scene.ComputeResolutionIndex(), 6);
  // No group ends with index 0, because y stands first in the list but takes the 2 of w. Indices
  // therefore need not be contiguous.
  const std::vector<std::pair<YaxVariationalGroup*, int>> indices = {{y, 2}, {x, 1}, {w, 2}, {z, 1}, {v, 3}};
  for (const auto& [group, index] : indices)
    EXPECT_EQ(group->GetResolutionIndex(), index) << group->GetIndex();
  // Five groups need four indices, 0 to 3, so the first bound is 4. Index 4 is the free one and 5
  // the last level, which makes 6.
  EXPECT_EQ(scene.Bounds(), (YaxRawCollint{4, 6}));
}

// Fusing goes through chains: g1 and g3 have no face in common, yet end together because g2 meets
// both. It also crosses kinds, since g2 is soft and the other two rigid.
TEST(VariationalGroupBuilder, ImplicitGroupsSharingGeometriesAreFusedIntoTheFirstThatMetOne) {
  // g2 meets g1 on face 1, g3 meets g2 on face 2: all three end in g2; g4 shares nothing.
  GroupScene scene;
  YaxVariationalGroup* g1 = scene.Group(ImplicitRigid, {0, 1});
  YaxVariationalGroup* g2 = scene.Group(ImplicitSoft, {1, 2});
  YaxVariationalGroup* g3 = scene.Group(ImplicitRigid, {2, 3});
  YaxVariationalGroup* g4 = scene.Group(ImplicitRigid, {4});
  YaxVariationalGroup* host = scene.Group(RuxRigid, {5});
  scene.ComputeResolutionIndex();
  // The receiving group keeps its own faces 1 and 2 in front, then come face 0 from g1 and face 3
  // from g3. The shared faces are not entered twice.
  EXPECT_EQ(MembersOf(g2), scene.Faces({1, 2, 0, 3}));
  EXPECT_TRUE(MembersOf(g1).IsEmpty());
  EXPECT_TRUE(MembersOf(g3).IsEmpty());
  EXPECT_EQ(MembersOf(g4), scene.Faces({4}));
  EXPECT_EQ(MembersOf(host), scene.Faces({5}));
  // The emptied groups g1 and g3 stay in the model, so pointers and positions taken before the
  // fusion still hold.
  EXPECT_EQ(scene.model.NumberOfAllGroups(), 5);
}

// Here the groups come from host relations. BuildGroups has to run before the numbering, since it
// is what creates the model's groups from the rigid groups.
TEST(VariationalGroupBuilder, NestedHostGroupsGetLevelsByDepth) {
  // P holds wall 0 and has S, with walls 1 and 2, as sub-group.
  GroupScene scene;
  YaxRuxLiveServices relations(&scene.box.factory);
  // The walls are read in the same order as scene.faces, so walls[1] and faces[1] stand for the
  // same face.
  const std::vector<YaxCellManifold*> walls = scene.box.Manifolds(2);
  YaxRuxLiveRigidGroup* p = relations.AddRigidGroup({walls[0]});
  YaxRuxLiveRigidGroup* s = relations.AddRigidGroup({walls[1], walls[2]}, p);
  YaxVariationalGroupBuilder builder(&relations, nullptr, &scene.model);
  builder.BuildGroups();
  EXPECT_EQ(builder.ComputeResolutionIndex(), 5);
  YaxVariationalGroup* pGroup = scene.model.LocateGroup(p);
  YaxVariationalGroup* sGroup = scene.model.LocateGroup(s);
  ASSERT_NE(sGroup, nullptr);
  // One group per depth: s is innermost and takes 0 with bound 1, index 1 stays free, p takes 2
  // with bound 3, and 3 and 4 close the numbering at 5.
  EXPECT_EQ(sGroup->GetResolutionIndex(), 0);
  EXPECT_EQ(pGroup->GetResolutionIndex(), 2);
  EXPECT_EQ(scene.Bounds(), (YaxRawCollint{1, 3, 5}));
  EXPECT_EQ(sGroup->GetParentGroup(), pGroup);
  EXPECT_EQ(MembersOf(sGroup), scene.Faces({1, 2}));
  EXPECT_EQ(scene.faces[0]->GetGroup(), pGroup);
  EXPECT_EQ(scene.faces[2]->GetGroup(), sGroup);
  // A face that no rigid group names belongs to no group, and the lookup answers null.
  EXPECT_EQ(scene.faces[3]->GetGroup(), nullptr);
}

// A corner of the box with the groups of the faces round it.
struct CornerScene : GroupScene {
  // This initializer can use the box because the base class GroupScene is complete before the
  // members of CornerScene are built.
  YaxVertex* corner = box.Cells<YaxVertex>(0).front();
  YaxVariationalGeometry* vertex = nullptr;
  std::vector<YaxVariationalGeometry*> round;

  CornerScene() {
    vertex = model.GetAssociatedVariationalGeometry(&box.factory, box.body, corner, 0);
    vertex->SetActive(true);
    YaxListPtrYaxCellManifold adjacent;
    // The adjacent faces are located, not created: the base constructor has already made a
    // geometry for every face. Their order is that of the adjacency search, so positions in round
    // are not the face numbers of GroupScene.
    YaxVarGeoTools::ComputeAdjacentCellManifold(&model, corner, box.body, adjacent, 0);
    for (YaxCellManifold* face : adjacent) round.push_back(model.LocateGeometry(face));
  }
  // Numbers refer to round, not to faces. At a box corner 0 to 2 are valid, and at() throws on
  // anything else.
  YaxVariationalGroup* GroupOf(std::initializer_list<int> iRound) {
    auto* group = new YaxVariationalGroup(&model);
    group->SetKind(RuxRigid);
    for (const int face : iRound) group->AddGeometry(round.at(static_cast<std::size_t>(face)));
    return group;
  }
  // The copies of the corner that a group holds.
  static std::vector<YaxVariationalInternalGeometry*> CopiesIn(const YaxVariationalGroup* iGroup) {
    YaxListPtrYaxVariationalInternalGeometry internals;
    iGroup->GetInternalGeometries(internals);
    return {internals.begin(), internals.end()};
  }
};

// Two faces round a corner both claim it, and one vertex cannot follow two groups. The vertex
// stays outside both, and each group receives a copy standing for the same cell.
TEST(VariationalGroupBuilder, AVertexClaimedByTwoGroupsIsCopiedIntoEachAndTiedToIt) {
  CornerScene scene;
  ASSERT_EQ(scene.round.size(), 3u);
  YaxVariationalGroup* first = scene.GroupOf({0});
  YaxVariationalGroup* second = scene.GroupOf({1});
  YaxVariationalGroupBuilder(nullptr, nullptr, &scene.model).BuildGroups();
  EXPECT_TRUE(scene.vertex->IsGroupAttached());
  EXPECT_FALSE(first->HasGeometry(scene.vertex));
  EXPECT_FALSE(second->HasGeometry(scene.vertex));
  for (const YaxVariationalGroup* group : {first, second}) {
    const auto copies = CornerScene::CopiesIn(group);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->GetKind(), YaxVariationalInternalGeometry::kGroupCopy);
    EXPECT_EQ(copies[0]->GetGeometry(), scene.corner);
  }
  // The counts go with the copies: two groups give two construction geometries, and two implicit
  // constraints tie them to the vertex. A third claiming group is not covered here.
  EXPECT_EQ(scene.model.NumberOfConstructionGeometry(), 2);
  EXPECT_EQ(scene.model.NumberOfImplicitConstraints(), 2);
}

// With a single group holding one of the three faces, the corner lies on that group's border. The
// user's move then has to pass to the copy inside the group.
TEST(VariationalGroupBuilder, AMovedVertexOnOneGroupsBorderMovesThroughACopy) {
  CornerScene scene;
  YaxVariationalGroup* group = scene.GroupOf({0});
  YaxVariationalTransformation lift(YaxMathTransformation(YaxMathVector(0, 0, 4)));
  // The move is given twice, as a record in the model and on the vertex geometry. The record is
  // what a later run changes; the geometry holds the move that BuildGroups takes over.
  scene.model.AppendUserMovedGeometries(scene.corner, scene.box.body, &lift);
  scene.vertex->SetUserTransformation(lift);
  YaxVariationalGroupBuilder builder(nullptr, nullptr, &scene.model);
  builder.BuildGroups();
  EXPECT_TRUE(scene.vertex->IsGroupBorder());
  EXPECT_FALSE(group->HasGeometry(scene.vertex));
  const auto copies = CornerScene::CopiesIn(group);
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_NE(copies[0]->UserTransformation(), nullptr);
  EXPECT_TRUE(copies[0]->UserTransformation()->IsEqualTo(lift, YaxMathPoint(), 1e-12, 1.0));
  // The move has changed hands: once the copy has it, the vertex holds none.
  EXPECT_EQ(scene.vertex->UserTransformation(), nullptr);
  // A later run hands the new move to the copy.
  const YaxVariationalTransformation further(YaxMathTransformation(YaxMathVector(0, 0, 9)));
  // Index 0 is the move appended above, the first and only record of this scene. Changing it does
  // not reach the copy until ApplyUserMovesToCopies is called.
  scene.model.SetUserMovedTransformation(0, further);
  builder.ApplyUserMovesToCopies();
  EXPECT_TRUE(copies[0]->UserTransformation()->IsEqualTo(further, YaxMathPoint(), 1e-12, 1.0));
}

// The graph keeps one node per object, and a level lets a member have one holder. Adding the same
// edge again returns the existing one; a second holder, a node under itself or a null end gives
// null and leaves the size at 1.
TEST(VariationalGroupMergeGraph, AMemberKeepsItsFirstHolderAtEachLevel) {
  GroupScene scene;
  YaxVariationalGroupMergeGraph graph(&scene.model);
  YaxVariationalGroupMergeNode* first = graph.GetNode(scene.Group(RuxRigid, {}));
  YaxVariationalGroupMergeNode* second = graph.GetNode(scene.Group(RuxRigid, {}));
  YaxVariationalGroupMergeNode* face = graph.GetNode(scene.faces[0]);
  EXPECT_EQ(graph.GetNode(scene.faces[0]), face);
  YaxVariationalGroupMergeLevel* level = graph.GetLevel(0);
  YaxVariationalGroupMergeEdge* edge = level->AddEdge(first, face);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(level->AddEdge(first, face), edge);
  EXPECT_EQ(level->AddEdge(second, face), nullptr);
  EXPECT_EQ(level->AddEdge(first, first), nullptr);
  EXPECT_EQ(level->AddEdge(nullptr, face), nullptr);
  EXPECT_EQ(level->Size(), 1);
  EXPECT_EQ(level->GetParent(face), first);
  // Holders are kept level by level, so the face refused to second at level 0 can still be given
  // to it at level 1.
  EXPECT_NE(graph.GetLevel(1)->AddEdge(second, face), nullptr);
  // There are four levels, 0 to 3; an index past them gives null.
  EXPECT_EQ(graph.GetLevel(4), nullptr);
}

// Faces 0 and 1 are in both groups at first. As the implicit set {0, 1} lies inside {0, 1, 2}, it
// becomes a son, and the host group keeps just face 2, so that no face is listed in both.
TEST(VariationalGroupMergeGraph, AnImplicitGroupInsideAHostGroupGoesUnderIt) {
  GroupScene scene;
  YaxVariationalGroup* host = scene.Group(RuxRigid, {0, 1, 2});
  YaxVariationalGroup* implicit = scene.Group(ImplicitRigid, {0, 1});
  YaxVariationalGroup* alone = scene.Group(ImplicitSoft, {3});
  scene.ComputeResolutionIndex();
  EXPECT_EQ(implicit->GetParentGroup(), host);
  EXPECT_EQ(MembersOf(implicit), scene.Faces({0, 1}));
  EXPECT_EQ(MembersOf(host), scene.Faces({2}));
  EXPECT_EQ(scene.faces[0]->GetGroup(), implicit);
  EXPECT_EQ(scene.faces[3]->GetGroup(), alone);
}

// The reverse inclusion: {0, 1, 2} contains the host group's {0, 1}. The implicit group is
// inserted between outer and host, keeping face 2, while the host group keeps its own faces.
TEST(VariationalGroupMergeGraph, AnImplicitGroupAroundAHostGroupTakesItsPlace) {
  GroupScene scene;
  YaxVariationalGroup* outer = scene.Group(RuxRigid, {5});
  YaxVariationalGroup* host = scene.Group(RuxRigid, {0, 1});
  Nest(outer, host);
  YaxVariationalGroup* implicit = scene.Group(ImplicitRigid, {0, 1, 2});
  scene.ComputeResolutionIndex();
  EXPECT_EQ(host->GetParentGroup(), implicit);
  EXPECT_EQ(implicit->GetParentGroup(), outer);
  // The outer group has to lose its link to host as well as gain the implicit group; otherwise
  // host would hang under two parents.
  EXPECT_EQ(SonsOf(outer), Groups{implicit});
  EXPECT_EQ(MembersOf(host), scene.Faces({0, 1}));
  EXPECT_EQ(MembersOf(implicit), scene.Faces({2}));
}

// The two pairs have no face in common, so their outcomes do not affect each other. In each pair
// one face is shared, 1 in the first and 3 in the second, and neither set contains the other.
TEST(VariationalGroupMergeGraph, PartialOverlapsFoldByTheLevelOfTheOtherGroup) {
  GroupScene scene;
  YaxVariationalGroup* host = scene.Group(RuxRigid, {0, 1});
  YaxVariationalGroup* implicit = scene.Group(ImplicitRigid, {1, 2});
  YaxVariationalGroup* sheetHost = scene.Group(RuxRigid, {3, 5});
  YaxVariationalGroup* sheet = scene.Group(SHMSheet, {3, 4});
  scene.ComputeResolutionIndex();
  // An implicit group becomes a son without members; what both held is in neither.
  EXPECT_EQ(implicit->GetParentGroup(), host);
  // Face 2, which the implicit group alone held, leaves its list too, and not just the shared face
  // 1.
  EXPECT_TRUE(MembersOf(implicit).IsEmpty());
  EXPECT_EQ(MembersOf(host), scene.Faces({0}));
  EXPECT_EQ(scene.faces[1]->GetGroup(), nullptr);
  // A sheet-metal group only loses the shared member.
  EXPECT_EQ(MembersOf(sheetHost), scene.Faces({3, 5}));
  // Compared with the pair above, the host group keeps the shared face 3 and no parent link is
  // made.
  EXPECT_EQ(MembersOf(sheet), scene.Faces({4}));
  EXPECT_EQ(sheet->GetParentGroup(), nullptr);
  EXPECT_EQ(sheetHost->GetParentGroup(), nullptr);
}

// The moving set {1, 2} is cut along the host group {0, 1}. The shared face 1 stays with the
// original set, which goes under the host group; face 2 goes to a new moving set.
TEST(VariationalGroupMergeGraph, AMovingSetOverlappingAHostGroupIsSplit) {
  GroupScene scene;
  YaxVariationalGroup* host = scene.Group(RuxRigid, {0, 1});
  YaxVariationalGroup* moving = scene.Group(MovingSet, {1, 2});
  const YaxVariationalTransformation lift(YaxMathTransformation(YaxMathVector(0, 0, 7)));
  moving->SetTransformation(lift);
  scene.ComputeResolutionIndex();
  // Two groups were made by hand and the split adds one. The check stops the test before position
  // 2 is read if no split took place.
  ASSERT_EQ(scene.model.NumberOfAllGroups(), 3);
  YaxVariationalGroup* rest = scene.model.GetAllGroup(2);
  EXPECT_EQ(rest->GetKind(), static_cast<int>(MovingSet));
  YaxVariationalTransformation restMotion;
  rest->GetTransformation(restMotion);
  // Both parts must carry the same motion, or the face split off would stay behind.
  EXPECT_TRUE(restMotion.IsEqualTo(lift, YaxMathPoint(), 1e-12, 1.0));
  EXPECT_EQ(moving->GetParentGroup(), host);
  EXPECT_EQ(MembersOf(host), scene.Faces({0}));
  EXPECT_EQ(MembersOf(moving), scene.Faces({1}));
  EXPECT_EQ(MembersOf(rest), scene.Faces({2}));
}

}  // namespace
