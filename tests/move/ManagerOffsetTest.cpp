// Offset skins declared on a body keep their distance when a face of the chain moves: a stepped
// block whose step tops are declared offsets of each other.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Fuse.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxTopData.h"
#include "bridge/VarTezConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalDRepManager.h"
#include "frame/YaxVariationalModel.h"

namespace move_test {
namespace {

// Five steps along x, each 20 wide, over y in [0,60] and from z = 0: tops D z=30, E z=26, A z=20,
// B z=15 and C z=3, from x = 0 on.
class SteppedBlockScene : public SceneBase {
 public:
  YaxBody* block = nullptr;
  YaxCellManifold* A = nullptr;
  YaxCellManifold* B = nullptr;
  YaxCellManifold* C = nullptr;
  YaxCellManifold* D = nullptr;
  YaxCellManifold* E = nullptr;

  SteppedBlockScene() {
    const double heights[5] = {30, 26, 20, 15, 3};
    TopoDS_Shape shape = BoxShape(0, 0, 0, 20, 60, heights[0]);
    for (int step = 1; step < 5; ++step)
      shape =
          BRepAlgoAPI_Fuse(shape, BoxShape(20.0 * step, 0, 0, 20.0 * (step + 1), 60, heights[step])).Shape();
    ShapeUpgrade_UnifySameDomain unify(shape);
    unify.Build();
    block = AddBody(unify.Shape());
    YaxCellManifold** tops[5] = {&D, &E, &A, &B, &C};
    for (int step = 0; step < 5; ++step)
      *tops[step] = Face(block, {20.0 * step + 10, 30, heights[step]}, {0, 0, 1});
  }

  // One reference, one skin.
  void DeclareOffset(YaxCellManifold* iReference, YaxCellManifold* iImage, double iDistance) {
    YaxOffsetDeclaration offset;
    offset.references.Append(iReference);
    offset.numberOfSkins = 1;
    YaxDesignFaces images;
    images.Append(iImage);
    offset.images = {{images}};
    offset.distances = {{iDistance}};
    ASSERT_EQ(YaxDesignDeclarations::DeclareOffset(YaxLiveBody::GetLiveBody(block), offset), 0);
  }
  // Declared in this order on purpose: the first offset meets the moved face only through the second.
  void DeclareAll() {
    DeclareOffset(B, C, 12);
    DeclareOffset(A, B, 5);
    DeclareOffset(D, E, 4);
  }
};

TEST(MoveOffsets, ChainOfOffsetsFollowsTheMovedFace) {
  SteppedBlockScene scene;
  scene.DeclareAll();
  ManagerSession session(scene);
  session.Move(scene.A, Translation(0, 0, 8));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A), IsPlane(0, 0, 1, 28));
  EXPECT_THAT(moves.PlaneOf(scene.B), IsPlane(0, 0, 1, 23));
  EXPECT_THAT(moves.PlaneOf(scene.C), IsPlane(0, 0, 1, 11));
  // The third offset has no face in the move.
  EXPECT_THAT(moves.PlaneOf(scene.D), IsPlane(0, 0, 1, 30));
  EXPECT_THAT(moves.PlaneOf(scene.E), IsPlane(0, 0, 1, 26));
}

TEST(MoveOffsets, WithoutDeclarationOnlyTheMovedFaceMoves) {
  SteppedBlockScene scene;
  ManagerSession session(scene);
  session.Move(scene.A, Translation(0, 0, 8));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A), IsPlane(0, 0, 1, 28));
  EXPECT_THAT(moves.PlaneOf(scene.B), IsPlane(0, 0, 1, 15));
  EXPECT_THAT(moves.PlaneOf(scene.C), IsPlane(0, 0, 1, 3));
}

TEST(MoveOffsets, FrozenEndOfTheChainMakesTheMoveImpossible) {
  SteppedBlockScene scene;
  scene.DeclareAll();
  ManagerSession session(scene);
  session.Freeze({scene.C});
  session.Move(scene.A, Translation(0, 0, 8));
  EXPECT_EQ(session.Run(), 2);
  EXPECT_EQ(session.Error().id, "VariationalError_ImpossibleMove_9000");
}

// In a move an offset waits until one of its faces is in the model; each offset is then tied once,
// each skin with its own distance.
TEST(OffsetManager, AnOffsetIsTiedOnceWhenItMeetsTheMove) {
  SteppedBlockScene scene;
  scene.DeclareOffset(scene.B, scene.C, 12);
  YaxOffsetDeclaration twoSkins;
  twoSkins.references.Append(scene.A);
  twoSkins.numberOfSkins = 2;
  YaxDesignFaces first, second;
  first.Append(scene.B);
  second.Append(scene.C);
  twoSkins.images = {{first, second}};
  twoSkins.distances = {{5, 17}};
  ASSERT_EQ(YaxDesignDeclarations::DeclareOffset(YaxLiveBody::GetLiveBody(scene.block), twoSkins), 0);

  YaxTopData topData;
  YaxVariationalModel model(&scene.factory, &topData);
  model.SetMoveMode();
  YaxVariationalDRepManager* manager = model.FindDRepManagerFromBody(scene.block);
  ASSERT_NE(manager, nullptr);
  manager->AnalyzeDRep();
  EXPECT_EQ(model.NumberOfImplicitConstraints(), 0);

  model.GetAssociatedVariationalGeometry(&scene.factory, scene.block, scene.A, 0);
  manager->AnalyzeDRep();
  ASSERT_EQ(model.NumberOfImplicitConstraints(), 2);
  EXPECT_DOUBLE_EQ(model.GetImplicitConstraint(0)->GetFirstTezConstraint()->GetTargetValue(), 5);
  EXPECT_DOUBLE_EQ(model.GetImplicitConstraint(1)->GetFirstTezConstraint()->GetTargetValue(), 17);
  // The first offset, listed before, met the move only through the faces the second one brought.
  manager->AnalyzeDRep();
  EXPECT_EQ(model.NumberOfImplicitConstraints(), 3);
  manager->AnalyzeDRep();
  EXPECT_EQ(model.NumberOfImplicitConstraints(), 3);
}

}  // namespace
}  // namespace move_test
