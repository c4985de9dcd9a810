// A mirror relation keeps the images of moved faces symmetric: a block [-50,50]x[0,60]x[0,40]
// mirrored through x = 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <vector>

#include "FreeFormWire.h"
#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxTopData.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace move_test {
namespace {

// The plane iPlane, unoriented.
auto IsPlaneOf(const YaxMathPlane& iPlane) {
  // Brings the plane into the form of a normal and an offset, so that a plane of the scene or a
  // moved one can serve as the expected value.
  const PlaneEquation equation = EquationOf(iPlane);
  return IsPlane(equation.normal.GetX(), equation.normal.GetY(), equation.normal.GetZ(), equation.d);
}

class MirroredBlockScene : public SceneBase {
 public:
  BoxFaces block;
  // Stays null unless the scene is built with the hole.
  YaxCellManifold* hole = nullptr;

  // With a hole of radius 5 along z at x = 20, y = 30, which has no image.
  YaxGMMirror* mirror = nullptr;

  explicit MirroredBlockScene(bool iWithHole = false) {
    TopoDS_Shape shape = BoxShape(-50, 0, 0, 50, 60, 40);
    // The tool runs from z = -1 to z = 41, past both faces of the block, so that no face of the
    // cylinder coincides with one of the block during the cut.
    if (iWithHole)
      shape = BRepAlgoAPI_Cut(
                  shape, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 30, -1), gp_Dir(0, 0, 1)), 5, 42).Shape())
                  .Shape();
    block = Box(AddBody(shape), -50, 50, 0, 60, 0, 40);
    // A point on the wall of the hole: 5 from its axis at x = 20, halfway up.
    if (iWithHole) hole = block.body->FaceAt({25, 30, 20});
    // The relation is given a plane and no faces. X0 and X1 are images of each other through it;
    // the Y and Z faces are perpendicular to it and are their own images.
    mirror = relations.AddMirror(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0)));
  }
};

// The first run takes X1 from 50 to 60 and its image to -60. The second gives 54 and -54, not 64,
// so a run starts from the input body and the earlier result is not added to.
TEST(MoveMirror, ImageFollowsTheMovedFaceOnEveryRun) {
  MirroredBlockScene scene;
  ManagerSession session(scene);
  session.Move(scene.block.X1, Translation(10, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.block.X0), IsPlaneAtX(-60));

  session.Move(scene.block.X1, Translation(4, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult again = session.Results();
  EXPECT_THAT(again.PlaneOf(scene.block.X1), IsPlaneAtX(54));
  EXPECT_THAT(again.PlaneOf(scene.block.X0), IsPlaneAtX(-54));
}

// Z1 moves along z, parallel to the mirror, and so remains its own image at 40 + 5 = 45. The
// mirror must not drag along any of the other five faces.
TEST(MoveMirror, FaceThatIsItsOwnImageMovesAlone) {
  MirroredBlockScene scene;
  ManagerSession session(scene);
  session.Move(scene.block.Z1, Translation(0, 0, 5));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.block.Z1), IsPlane(0, 0, 1, 45));
  for (YaxCellManifold* face :
       {scene.block.X0, scene.block.X1, scene.block.Y0, scene.block.Y1, scene.block.Z0})
    EXPECT_THAT(moves.PlaneOf(face), IsPlaneOf(scene.PlaneOf(face)));
}

TEST(MoveMirror, LightPropagationTurnsTheImageTheMirroredWay) {
  MirroredBlockScene scene;
  ManagerSession session(scene);
  session->SetMode(1);
  // A reflection reverses the sense of a turn about an axis lying in the mirror's direction of z:
  // +5 degrees about the line at x = 50 becomes -5 degrees about the line at x = -50.
  session.Move(scene.block.X1, Rotation(Degrees(5), {50, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(session.Run(), 0);
  const YaxMathPlane expected = Rotation(Degrees(-5), {-50, 0, 0}, {0, 0, 1}) * scene.PlaneOf(scene.block.X0);
  EXPECT_THAT(session.Results().PlaneOf(scene.block.X0), IsPlaneOf(expected));
}

// X1 has an image through the mirror and the hole has none, so the two moves cannot be propagated
// together in this mode, and the run answers 2 without choosing between them.
TEST(MoveMirror, LightPropagationRefusesMovesWithDifferentMirrors) {
  MirroredBlockScene scene(true);
  ASSERT_NE(scene.hole, nullptr);
  ManagerSession session(scene);
  session->SetMode(1);
  session.Move(scene.hole, Translation(0, 5, 0));
  session.Move(scene.block.X1, Translation(10, 0, 0));
  EXPECT_EQ(session.Run(), 2);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, "VariationalError_InvalidInputForPrism_9014");
  // The error may name more cells than these; the cells of X1 are the ones it must include.
  EXPECT_THAT(error.cells, testing::IsSupersetOf(CellsOf(scene.block.X1)));
}

// Two free-form sheets, one the mirror image of the other through x = 0: a swung curve from x = 10 to
// x = 40 swept 20 along z, and its image.
class MirroredSheetsScene : public SceneBase {
 public:
  YaxCellManifold* sheet = nullptr;
  YaxCellManifold* image = nullptr;

  MirroredSheetsScene() {
    // Shifts the curve by 10 so that the sheet stays clear of the mirror at x = 0 and the two
    // bodies do not touch.
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(10, 0, 0));
    const TopoDS_Shape curve = BRepBuilderAPI_Transform(torvane_test::FreeFormWire(), shift).Shape();
    const TopoDS_Shape swept = BRepPrimAPI_MakePrism(curve, gp_Vec(0, 0, 20)).Shape();
    gp_Trsf reflection;
    // Given a gp_Ax2, SetMirror reflects through the plane whose normal is the main direction,
    // here x = 0. Given a gp_Ax1 it would make a half turn about the axis, and the second sheet
    // would not be a mirror image.
    reflection.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)));
    YaxBody* first = AddBody(swept);
    YaxBody* second = AddBody(BRepBuilderAPI_Transform(swept, reflection).Shape());
    sheet = first->FaceAt({10, 0, 10});
    image = second->FaceAt({-10, 0, 10});
    relations.AddMirror(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0)));
  }
};

// The face has no plane to compare, so the test applies the found move to a point. The image of
// the translation (5, 0, 3) is (-5, 0, 3): x changes sign, z does not, and (-10, 0, 0) lands on
// (-15, 0, 3).
TEST(MoveMirror, ImageOfAFreeFormFaceFollowsThroughItsAxes) {
  MirroredSheetsScene scene;
  ASSERT_NE(scene.sheet, nullptr);
  ASSERT_NE(scene.image, nullptr);
  ManagerSession session(scene);
  session.Move(scene.sheet, Translation(5, 0, 3));
  ASSERT_EQ(session.Run(), 0);
  const auto moved = session.Results().MoveOf(scene.image);
  ASSERT_TRUE(moved);
  const YaxMathPoint corner(-10, 0, 0);
  EXPECT_NEAR((*moved * corner).DistanceTo(YaxMathPoint(-15, 0, 3)), 0.0, 1e-6);
}

// The model ties a face to its image once, however often it is asked, and counts the pair each time.
TEST(MirrorModel, SymmetryOfAPairIsMadeOnceAndCountedEachTime) {
  MirroredBlockScene scene;
  // Declared before the model, which is given its address, so that it is destroyed after the
  // model.
  YaxTopData topData;
  YaxVariationalModel model(&scene.factory, &topData);
  model.SetWorkBodies(scene.bodies);
  YaxVariationalGeometry* face =
      model.GetAssociatedVariationalGeometry(&scene.factory, scene.block.body, scene.block.X1, 0);
  std::vector<YaxVariationalBundleConstraint*> bundles;
  std::vector<YaxVariationalGeometry*> images;
  // The mirror is already among the relations of the scene, but the model has not been asked for
  // its bundle yet, so it finds no image.
  EXPECT_EQ(model.AddSymmetricGeometries(face, bundles, images), 0);
  EXPECT_TRUE(images.empty());

  // From this call on the model knows the mirror, and the same question about the same face gets
  // an answer.
  YaxVariationalBundleConstraint* bundle =
      model.GetAssociatedVariationalBundleConstraint(scene.mirror, &scene.relations, nullptr);
  EXPECT_EQ(model.AddSymmetricGeometries(face, bundles, images), 1);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0]->GetGeometry(), scene.block.X0);
  EXPECT_EQ(bundles, std::vector<YaxVariationalBundleConstraint*>{bundle});
  EXPECT_TRUE(images[0]->IsActive());
  const int symmetries = model.NumberOfImplicitConstraints();
  EXPECT_EQ(symmetries, 1);

  // The answer is again 1, as the pair is found again, but neither the implicit constraints nor
  // the pairs of the bundle grow. A second symmetry between the same two faces would be redundant.
  EXPECT_EQ(model.AddSymmetricGeometries(face, bundles, images), 1);
  EXPECT_EQ(model.NumberOfImplicitConstraints(), symmetries);
  EXPECT_EQ(bundle->NumberOfPairs(), 1);
}

}  // namespace
}  // namespace move_test
