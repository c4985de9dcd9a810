// Groups: what a group is made of, its rigid set at each step of the level cursor, its place in the
// tree, and the groups made from the host's rigid groups.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "TopologyShapes.h"
#include "VarTezRigidSet.h"
#include "YaxGMRigidGroup.h"
#include "YaxNoxOutput.h"
#include "YaxRuxLiveGroups.h"
#include "YaxRuxLiveServices.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

using torvane_test::Adopted;
using enum YaxVariationalGroupType;

YaxRawCollint Ints(std::initializer_list<int> iValues) {
  YaxRawCollint list;
  for (const int value : iValues) list.Append(value);
  return list;
}

// Sets by hand what the builder would compute. The default -1 is the index a new group has before
// any numbering; a test that passes another index also has to set matching level bounds or a
// highest level on the model.
YaxVariationalGroup* MakeGroup(YaxVariationalModel& ioModel, YaxVariationalGroupType iKind,
                               int iResolutionIndex = -1) {
  auto* group = new YaxVariationalGroup(&ioModel);
  group->SetKind(iKind);
  group->SetResolutionIndex(iResolutionIndex);
  return group;
}

// Fills both directions, because climbing to a parent and listing sons are separate queries. There
// is no check for cycles here, so callers have to pass a proper tree.
void Nest(YaxVariationalGroup* iParent, YaxVariationalGroup* iSon) {
  iSon->SetParent(iParent);
  iParent->AddSonGroup(iSon);
}

// A host rigid group as a host may hand it over: members that may fail to read, and sub-groups that
// may lead back to the group itself.
class HostGroup : public YaxGMRigidGroup {
 public:
  // An unreadable group differs from a readable one just in the result of GetMembers; its id and
  // its sub-groups are still given out.
  explicit HostGroup(YaxULONG32 iId, bool iReadable = true) : _id(iId), _readable(iReadable) {}
  YaxULONG32 GetId() const override { return _id; }
  // Both lists are emptied before the result is chosen, so a failing call leaves no stale entries.
  // On success the group is simply empty, which lets the tests run without any topology.
  HRESULT GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const override {
    oMembers.RemoveAll();
    oBodies.RemoveAll();
    return _readable ? S_OK : E_FAIL;
  }
  // Hands over the list as it was filled, with loops and the group itself if a test put them
  // there.
  HRESULT GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const override {
    oGroups = _subGroups;
    return S_OK;
  }
  // Reports success with no parent, so the nesting seen by the model can come from the sub-group
  // lists alone.
  HRESULT GetParentGroup(YaxGMRigidGroup*& oParent) const override {
    oParent = nullptr;
    return S_OK;
  }
  void AddSubGroup(YaxGMRigidGroup* iGroup) { _subGroups.Append(iGroup); }

 private:
  YaxULONG32 _id;
  bool _readable;
  YaxListPtrYaxGMRigidGroup _subGroups;
};

// Numbers start at 0, so after three groups the next one has index 3. The rigid set exists from
// construction on, while the resolution index stays at -1 until it is set. Softness follows the
// current kind and changes with SetKind.
TEST(VariationalGroup, AnImplicitGroupIsNumberedByTheGroupsBeforeIt) {
  YaxVariationalModel model(nullptr, nullptr);
  for (int i = 0; i < 3; ++i) new YaxVariationalGroup(&model);
  auto* group = new YaxVariationalGroup(&model);
  EXPECT_EQ(group->GetIndex(), 3);
  EXPECT_EQ(group->GetKind(), static_cast<int>(ImplicitSoft));
  EXPECT_EQ(group->GetResolutionIndex(), -1);
  EXPECT_NE(group->GetRigidSet(), nullptr);
  EXPECT_TRUE(group->IsSoft());
  group->SetKind(ImplicitRigid);
  EXPECT_FALSE(group->IsSoft());
  EXPECT_EQ(model.GetInternalGroup(3), group);
}

// One row of the table below: a group, a cursor position and the expected answer. groupIndex is
// the group's resolution index and cursorIndex the step being solved; fullStep is 0 on an extra
// step; direction is 1 when walking down. expectsOwnSet false means a null answer.
struct RigidSetCase {
  const char* name;
  YaxVariationalGroupType kind;
  int groupIndex;
  bool mergeFlag;
  int cursorIndex;
  int fullStep;
  int direction;
  bool expectsOwnSet;
};

// googletest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RigidSetCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RigidSetCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

class RigidSetAtStep : public testing::TestWithParam<RigidSetCase> {};

TEST_P(RigidSetAtStep, FollowsLevelsOwnStepAndSoftness) {
  const RigidSetCase& c = GetParam();
  YaxVariationalModel model(nullptr, nullptr);
  // The levels come first because the group and cursor indices mean nothing without the bounds
  // they are compared with.
  model.SetGroupLevels(Ints({3, 5, 7}));
  YaxVariationalGroup* group = MakeGroup(model, c.kind, c.groupIndex);
  group->SetMergeFlag(c.mergeFlag);
  YaxVarGroupLevelCursor cursor(&model);
  cursor.SetDirection(c.direction);
  // The cursor is placed by hand and not moved with Next, so the direction and the full-step flag
  // have to be given as well.
  cursor.SetCurrentLevel(c.cursorIndex);
  cursor.SetFullStep(c.fullStep);
  // Null means the group does not act as a block at this step. A rigid group with index 1 gives
  // null at step 1, where it is solved, but its own set at steps 0 and 2. With index 4 it gives
  // null at step 2, unless the merge flag is set. No group here has a parent, so the parent's set
  // can never be the answer.
  EXPECT_EQ(group->GetRigidSetAtLevel(cursor), c.expectsOwnSet ? group->GetRigidSet() : nullptr);
}

// Bounds (3, 5, 7): indices 0 to 2 are level 0, 4 is level 1, 6 level 2; 3 and 5 are extra steps.
INSTANTIATE_TEST_SUITE_P(
    VariationalGroup, RigidSetAtStep,
    testing::Values(RigidSetCase{"AtItsOwnStepFree", RuxRigid, 1, false, 1, 1, 0, false},
                    RigidSetCase{"LaterInItsLevel", RuxRigid, 1, false, 2, 1, 0, true},
                    RigidSetCase{"EarlierInItsLevel", RuxRigid, 1, false, 0, 1, 0, true},
                    RigidSetCase{"AtAHigherLevel", RuxRigid, 1, false, 4, 1, 0, true},
                    RigidSetCase{"BelowItsLevel", RuxRigid, 4, false, 2, 1, 0, false},
                    RigidSetCase{"BelowItsLevelWithMergeFlag", RuxRigid, 4, true, 2, 1, 0, true},
                    RigidSetCase{"SoftOnAnExtraStep", ImplicitSoft, 1, false, 3, 0, 0, false},
                    RigidSetCase{"SoftOnAFullStep", ImplicitSoft, 1, false, 4, 1, 0, true},
                    RigidSetCase{"SoftWalkingDown", RuxSoft, 1, false, 4, 1, 1, false},
                    RigidSetCase{"RigidWalkingDown", RuxRigid, 1, false, 4, 1, 1, true}),
    [](const testing::TestParamInfo<RigidSetCase>& iInfo) { return iInfo.param.name; });

// Steps 0 to 2 and 4 are full steps. Steps 3 and 5, equal to the bounds, are visited with the flag
// at 0, and it is the soft group with index 1 that brings them in.
TEST(VariationalGroup, TheModelsCursorVisitsTheExtraStepsBesideSoftGroups) {
  YaxVariationalModel model(nullptr, nullptr);
  model.SetGroupLevels(Ints({3, 5}));
  MakeGroup(model, RuxRigid, 0);
  MakeGroup(model, ImplicitSoft, 1);
  // Made after the levels were numbered: past the last level, it marks nothing.
  MakeGroup(model, RuxSoft, 9);
  YaxVarGroupLevelCursor cursor(&model);
  // Reset puts the cursor before the first step, so Next has to be called once before the level is
  // read.
  cursor.Reset();
  std::vector<std::pair<int, int>> steps;
  while (cursor.Next()) steps.emplace_back(cursor.GetCurrentLevel(), cursor.GetFullStep());
  const std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 0}};
  EXPECT_EQ(steps, expected);
  // The cast gives the null pointer the type of a model. Without a model the cursor still yields
  // one step and then ends, so a loop on Next runs its body once.
  YaxVarGroupLevelCursor none(static_cast<const YaxVariationalModel*>(nullptr));
  none.Reset();
  EXPECT_TRUE(none.Next());
  EXPECT_FALSE(none.Next());
}

// The son is on level 0 and the parent, with index 4, on level 1. Step 6 lies above both: the
// parent is a block there, and the son answers with the parent's set instead of its own.
TEST(VariationalGroup, AboveItsLevelASonMovesWithItsParent) {
  YaxVariationalModel model(nullptr, nullptr);
  model.SetGroupLevels(Ints({3, 5, 7}));
  YaxVariationalGroup* parent = MakeGroup(model, RuxRigid, 4);
  YaxVariationalGroup* son = MakeGroup(model, RuxRigid, 1);
  Nest(parent, son);
  YaxVarGroupLevelCursor cursor(&model);
  cursor.SetCurrentLevel(6);
  EXPECT_EQ(son->GetRigidSetAtLevel(cursor), parent->GetRigidSet());
  // At the parent's own step the parent is free, so the son stays a block of its own.
  cursor.SetCurrentLevel(4);
  EXPECT_EQ(son->GetRigidSetAtLevel(cursor), son->GetRigidSet());
}

// The tree is root over left and right, and left over leaf; alone stands apart. A group counts as
// its own ancestor, the two groups may lie at different depths, and separate trees or a null
// argument give null.
TEST(VariationalGroup, CommonAncestorAndGenerations) {
  YaxVariationalModel model(nullptr, nullptr);
  YaxVariationalGroup* root = MakeGroup(model, RuxRigid);
  YaxVariationalGroup* left = MakeGroup(model, RuxRigid);
  YaxVariationalGroup* right = MakeGroup(model, RuxRigid);
  YaxVariationalGroup* leaf = MakeGroup(model, RuxRigid);
  YaxVariationalGroup* alone = MakeGroup(model, RuxRigid);
  Nest(root, left);
  Nest(root, right);
  Nest(left, leaf);
  EXPECT_EQ(YaxVariationalGroup::FindCommonAncestor(left, left), left);
  EXPECT_EQ(YaxVariationalGroup::FindCommonAncestor(left, right), root);
  EXPECT_EQ(YaxVariationalGroup::FindCommonAncestor(leaf, right), root);
  EXPECT_EQ(YaxVariationalGroup::FindCommonAncestor(leaf, alone), nullptr);
  EXPECT_EQ(YaxVariationalGroup::FindCommonAncestor(leaf, nullptr), nullptr);
  // Generation counts links upwards and depth counts them downwards: leaf is two links below root,
  // so both values are 2. A group without sons has depth 0.
  EXPECT_EQ(leaf->GetGeneration(), 2);
  EXPECT_EQ(root->GetDepth(), 2);
  EXPECT_EQ(alone->GetDepth(), 0);
}

// The generation also takes in the groups depended on. By its parent alone instance would have 1,
// but deep lies two links down, so instance gets 2. The group itself has to be left out of that
// search, or it would never end.
TEST(VariationalGroup, APatternGroupThatDependsOnItselfEndsItsGeneration) {
  // An instance group follows itself and a deeper group that also follows itself.
  YaxVariationalModel model(nullptr, nullptr);
  YaxVariationalGroup* instance = MakeGroup(model, ImplicitRigid);
  Nest(MakeGroup(model, ImplicitRigid), instance);
  YaxVariationalGroup* deep = MakeGroup(model, ImplicitRigid);
  YaxVariationalGroup* chain = MakeGroup(model, ImplicitRigid);
  Nest(chain, deep);
  Nest(MakeGroup(model, ImplicitRigid), chain);
  deep->SetDependencyGroups(YaxListPtrYaxVariationalGroup{deep});
  instance->SetDependencyGroups(YaxListPtrYaxVariationalGroup{instance, deep});
  EXPECT_EQ(instance->GetGeneration(), 2);
  EXPECT_EQ(deep->GetGeneration(), 2);
}

// Asking for the outer group is enough: its sub-groups are made along with it, and the inner one
// is then merely located. The inner rigid group therefore has to be added to the relations before
// the first request.
TEST(VariationalGroup, HostGroupsNestAsTheirRigidGroupsDo) {
  Adopted box(torvane_test::Box());
  YaxVariationalModel model(&box.factory, nullptr);
  YaxRuxLiveServices relations(&box.factory);
  const std::vector<YaxCellManifold*> faces = box.Manifolds(2);
  YaxRuxLiveRigidGroup* outer = relations.AddRigidGroup({faces[0]});
  YaxRuxLiveRigidGroup* inner = relations.AddRigidGroup({faces[1], faces[2]}, outer);
  YaxVariationalGroup* outerGroup = model.GetAssociatedGroup(outer, nullptr);
  YaxVariationalGroup* innerGroup = model.LocateGroup(inner);
  ASSERT_NE(innerGroup, nullptr);
  EXPECT_TRUE(outerGroup->IsRegistered());
  EXPECT_EQ(outerGroup->GetRigidGroup(), outer);
  EXPECT_EQ(innerGroup->GetParentGroup(), outerGroup);
  YaxListPtrYaxVariationalGroup sons;
  outerGroup->GetSons(sons);
  EXPECT_EQ(sons, YaxListPtrYaxVariationalGroup{innerGroup});
  // A second request for the same rigid group returns the group already made, so the request can
  // be repeated without adding duplicates.
  EXPECT_EQ(model.GetAssociatedGroup(inner, nullptr), innerGroup);
}

// Building top first builds middle, which lists top and takes it as a son. Back in top, middle is
// now its parent and is refused as a son, and so is top itself. What remains is middle over top.
TEST(VariationalGroup, AHostGroupRefusesItselfAndAnAncestorAsSons) {
  // The host lists each group under the other, and one under itself: the groups still form a tree.
  YaxVariationalModel model(nullptr, nullptr);
  HostGroup top(1), middle(2);
  top.AddSubGroup(&middle);
  top.AddSubGroup(&top);
  middle.AddSubGroup(&top);
  YaxVariationalGroup* topGroup = model.GetAssociatedGroup(&top, nullptr);
  YaxVariationalGroup* middleGroup = model.LocateGroup(&middle);
  ASSERT_NE(middleGroup, nullptr);
  // The sub-group was made first, and took the group under construction as its son.
  EXPECT_EQ(topGroup->GetParentGroup(), middleGroup);
  EXPECT_EQ(middleGroup->GetParentGroup(), nullptr);
  YaxListPtrYaxVariationalGroup sons;
  topGroup->GetSons(sons);
  EXPECT_TRUE(sons.IsEmpty());
  middleGroup->GetSons(sons);
  EXPECT_EQ(sons, YaxListPtrYaxVariationalGroup{topGroup});
  // Both walks have to end for these values to be returned: a loop in the tree would keep them
  // going.
  EXPECT_EQ(middleGroup->GetDepth(), 1);
  EXPECT_EQ(topGroup->GetGeneration(), 1);
}

// A sub-group whose members cannot be read leaves no trace: no son, no entry in the model and
// nothing to locate. The failure does not spread to top, which is still made.
TEST(VariationalGroup, AnUnreadableSubGroupIsDroppedUnlinked) {
  YaxVariationalModel model(nullptr, nullptr);
  HostGroup top(1), unreadable(2, false);
  top.AddSubGroup(&unreadable);
  YaxVariationalGroup* topGroup = model.GetAssociatedGroup(&top, nullptr);
  YaxListPtrYaxVariationalGroup sons;
  topGroup->GetSons(sons);
  EXPECT_TRUE(sons.IsEmpty());
  EXPECT_EQ(model.NumberOfAllGroups(), 1);
  EXPECT_EQ(model.LocateGroup(&unreadable), nullptr);
}

TEST(VariationalGroup, ACellOfTwoHostGroupsGoesToTheLaterAndIsReported) {
  Adopted box(torvane_test::Box());
  YaxVariationalModel model(&box.factory, nullptr);
  YaxRuxLiveServices relations(&box.factory);
  YaxCellManifold* face = box.Manifolds(2).front();
  // The geometry is made before the groups, so both find the same one for the face and the
  // conflict can arise.
  YaxVariationalGeometry* geometry = model.GetAssociatedVariationalGeometry(&box.factory, box.body, face, 0);
  YaxVariationalGroup* first = model.GetAssociatedGroup(relations.AddRigidGroup({face}), nullptr);
  std::ostringstream printed;
  // The stream is attached after the first group is made, so the text holds just what the second
  // one prints.
  YaxNoxOutput::AttachOut(&printed);
  YaxVariationalGroup* second = model.GetAssociatedGroup(relations.AddRigidGroup({face}), nullptr);
  // Detached as soon as the second group is made, because the output would otherwise keep pointing
  // to a local stream after the test has ended.
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_EQ(printed.str(), "conflit entre les groupes 0 et 1\n");
  // The face changes hands: the first group is left without geometry and the second holds it. The
  // geometry itself still lists both groups, in the order in which they claimed it.
  EXPECT_EQ(first->GetFirstGeometry(), nullptr);
  EXPECT_EQ(second->GetFirstGeometry(), geometry);
  YaxListPtrYaxVariationalGroup groups;
  geometry->GetGroups(groups);
  EXPECT_EQ(groups, (YaxListPtrYaxVariationalGroup{first, second}));
}

TEST(VariationalGroup, AMovingSetCarriesItsSonsAtItsStep) {
  Adopted box(torvane_test::Box());
  YaxVariationalModel model(&box.factory, nullptr);
  YaxVariationalGeometry* top =
      model.GetAssociatedVariationalGeometry(&box.factory, box.body, box.Manifolds(2)[0], 0);
  double before[6];
  top->GetVarTezGeometry()->GetCoord(before);
  YaxVariationalGroup* moving = MakeGroup(model, MovingSet, 0);
  YaxVariationalGroup* host = MakeGroup(model, RuxRigid, 1);
  Nest(moving, host);
  host->AddGeometry(top);
  const YaxVariationalTransformation lift(YaxMathTransformation(YaxMathVector(0, 3, 5)));
  moving->SetTransformation(lift);
  // No builder runs here, so the highest step is set by hand. It decides when a moving set without
  // parent acts: at 2 nothing is due, at 4 the whole motion is.
  model.SetMaxGroupLevel(4);
  // Without parent, a moving set applies what is left of its motion at the highest step only.
  YaxVariationalTransformation remaining;
  EXPECT_EQ(moving->GetRemainingTransformation(remaining, 2), 0);
  ASSERT_EQ(moving->GetRemainingTransformation(remaining, 4), 1);
  EXPECT_TRUE(remaining.IsEqualTo(lift, YaxMathPoint(), 1e-12, 1.0));
  // The host group is not yet marked as part of a moving set, and applying a motion to it directly
  // leaves its face where it was. The comparison is exact, without tolerance, and covers the first
  // three coordinates.
  host->ApplyTransformation(lift);
  double unmoved[6];
  top->GetVarTezGeometry()->GetCoord(unmoved);
  EXPECT_EQ(std::vector<double>(unmoved, unmoved + 3), std::vector<double>(before, before + 3));
  // Marking passes down to the sons, and has to be done before the motion is applied: it is what
  // lets host carry its face along.
  moving->MarkInMovingSet();
  EXPECT_TRUE(host->IsInMovingSet());
  moving->ApplyTransformation(remaining);
  double after[6];
  top->GetVarTezGeometry()->GetCoord(after);
  // The lift is (0, 3, 5), so y grows by 3 and z by 5. The face belongs to host, not to the moving
  // set, which shows that the motion went down the tree.
  EXPECT_NEAR(after[1] - before[1], 3.0, 1e-9);
  EXPECT_NEAR(after[2] - before[2], 5.0, 1e-9);
  YaxVariationalTransformation carried;
  ASSERT_TRUE(host->GetGlobalTransformation(carried));
  // A single lift is found, not (0, 6, 10): the earlier direct call on host has not been added to
  // it.
  EXPECT_TRUE(carried.IsEqualTo(lift, YaxMathPoint(), 1e-12, 1.0));
  // Under a parent, the step is the parent's.
  YaxVariationalGroup* outer = MakeGroup(model, RuxRigid, 3);
  Nest(outer, moving);
  // The parent's index 3 now decides. Step 4 gives nothing although it is still the highest step,
  // and step 3 gives the motion.
  EXPECT_EQ(moving->GetRemainingTransformation(remaining, 4), 0);
  EXPECT_EQ(moving->GetRemainingTransformation(remaining, 3), 1);
}

// Both faces turn by the same angle about the same axis but carry different parameter values, 0
// and 1. The moves still count as common, since just the matrices have to agree.
TEST(VariationalGroup, ACommonUserMoveComparesMatricesOnly) {
  Adopted box(torvane_test::Box());
  YaxVariationalModel model(&box.factory, nullptr);
  const std::vector<YaxCellManifold*> faces = box.Manifolds(2);
  YaxVariationalGroup* group = MakeGroup(model, RuxRigid);
  const YaxMathTransformation turn(0.3, YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
  for (int i = 0; i < 2; ++i) {
    YaxVariationalGeometry* geometry =
        model.GetAssociatedVariationalGeometry(&box.factory, box.body, faces[i], 1);
    YaxVariationalTransformation move(turn, YaxRawColldouble{double(i)});
    // As with any user move in these tests, the model's record and the geometry's own
    // transformation are both filled.
    model.AppendUserMovedGeometries(faces[i], box.body, &move);
    geometry->SetUserTransformation(move);
    group->AddGeometry(geometry);
  }
  YaxVariationalTransformation common;
  EXPECT_TRUE(group->GetCommonUserMove(common));
  EXPECT_FALSE(common.HasIdentityMatrix());
  YaxRawColldouble deltas;
  common.GetParametersTransformation(deltas);
  // The parameter values of the result are those of the first face added, 0, and are not a mix of
  // both.
  EXPECT_EQ(deltas, YaxRawColldouble{0.0});
  group->AddGeometry(model.GetAssociatedVariationalGeometry(&box.factory, box.body, faces[2], 0));
  // One member without a user move is enough for there to be no common one. The output is then
  // reset to the identity, so the turn found before does not linger in it.
  EXPECT_FALSE(group->GetCommonUserMove(common));
  EXPECT_TRUE(common.IsIdentity());
}

}  // namespace
