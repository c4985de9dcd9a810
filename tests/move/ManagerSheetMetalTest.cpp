// A declared sheet-metal wall keeps its thickness and its laterals square to the sheet: a plate
// [0,100]x[0,60]x[0,2] with a boss of radius 5 on top at (80, 30), its cylinder anchored to the sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxTopData.h"
#include "design/YaxVariationalDRepManager.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace move_test {
namespace {

auto IsPlaneOf(const YaxMathPlane& iPlane) {
  const PlaneEquation equation = EquationOf(iPlane);
  return IsPlane(equation.normal.GetX(), equation.normal.GetY(), equation.normal.GetZ(), equation.d);
}

class SheetScene : public SceneBase {
 public:
  BoxFaces plate;
  YaxCellManifold* boss = nullptr;

  // The border of the lateral face x = 100: top and bottom edges along y, then the two across.
  YaxSheetMetalWallDeclaration::LinkedEdges Border() const {
    return {EdgeBetween(plate.X1, plate.Z1), EdgeBetween(plate.X1, plate.Z0), EdgeBetween(plate.X1, plate.Y0),
            EdgeBetween(plate.X1, plate.Y1)};
  }

  explicit SheetScene(bool iReferenceWall = false) {
    const TopoDS_Shape cylinder =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(80, 30, 1), gp_Dir(0, 0, 1)), 5, 9).Shape();
    ShapeUpgrade_UnifySameDomain unify(BRepAlgoAPI_Fuse(BoxShape(0, 0, 0, 100, 60, 2), cylinder).Shape());
    unify.Build();
    plate = Box(AddBody(unify.Shape()), 0, 100, 0, 60, 0, 2);
    boss = plate.body->FaceAt({85, 30, 6});
    YaxSheetMetalWallDeclaration wall;
    wall.tops.Append(plate.Z1);
    wall.bottoms.Append(plate.Z0);
    for (YaxCellManifold* lateral : {plate.X0, plate.X1, plate.Y0, plate.Y1}) wall.laterals.Append(lateral);
    wall.anchors.Append(boss);
    wall.referenceWall = iReferenceWall;
    wall.linkedEdges.push_back(Border());
    EXPECT_EQ(YaxDesignDeclarations::DeclareSheetMetalWall(YaxLiveBody::GetLiveBody(plate.body), wall), 0);
  }
};

class SheetWallMove : public testing::TestWithParam<bool> {};

TEST_P(SheetWallMove, BottomAndAnchorFollowTheMovedTop) {
  SheetScene scene(GetParam());
  ASSERT_NE(scene.boss, nullptr);
  ManagerSession session(scene);
  session.Move(scene.plate.Z1, Translation(0, 0, 5));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z1), IsPlane(0, 0, 1, 7));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z0), IsPlane(0, 0, 1, 5));
  const auto anchor = moves.MoveOf(scene.boss);
  ASSERT_TRUE(anchor);
  const YaxMathPoint centre = *anchor * YaxMathPoint(80, 30, 1);
  EXPECT_NEAR(centre.DistanceTo(YaxMathPoint(80, 30, 6)), 0.0, 1e-6);

  YaxListPtrYaxGeometry moved;
  YaxListPtrYaxBody bodies;
  session->GetUserMovedGeometries(moved, bodies);
  EXPECT_TRUE(moved.Contains(scene.plate.Z1));
  EXPECT_TRUE(moved.Contains(scene.plate.Z0));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutReferenceWall, SheetWallMove, testing::Bool());

TEST(SheetWall, TurnedTopTurnsTheSheetAndKeepsTheLateralsSquare) {
  SheetScene scene;
  ManagerSession session(scene);
  const YaxMathTransformation turn = Rotation(Degrees(10), {0, 0, 2}, {1, 0, 0});
  session.Move(scene.plate.Z1, turn);
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z1), IsPlaneOf(turn * scene.PlaneOf(scene.plate.Z1)));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z0), IsPlaneOf(turn * scene.PlaneOf(scene.plate.Z0)));
  const auto anchor = moves.MoveOf(scene.boss);
  ASSERT_TRUE(anchor);
  const YaxMathPoint centre(80, 30, 1);
  EXPECT_NEAR((*anchor * centre).DistanceTo(turn * centre), 0.0, 1e-6);
  const YaxMathVector top = moves.PlaneOf(scene.plate.Z1).normal;
  for (YaxCellManifold* lateral : {scene.plate.Y0, scene.plate.Y1})
    EXPECT_NEAR(moves.PlaneOf(lateral).normal * top, 0.0, 1e-6);
}

TEST(SheetWall, HeldReferenceWallLetsALateralSlideButNotTilt) {
  {
    SheetScene scene(true);
    ManagerSession session(scene);
    session.Move(scene.plate.X1, Translation(10, 0, 0));
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    EXPECT_THAT(moves.PlaneOf(scene.plate.X1), IsPlaneAtX(110));
    EXPECT_THAT(moves.Moved(), testing::ElementsAre(scene.plate.X1));
  }
  // The tilt cannot be had: the lateral stays square to the held sheet, which does not move.
  SheetScene scene(true);
  ManagerSession session(scene);
  session.Move(scene.plate.X1, Rotation(Degrees(10), {100, 0, 0}, {0, 1, 0}));
  session.Run();
  const MoveResult moves = session.Results();
  EXPECT_NEAR(std::fabs(moves.PlaneOf(scene.plate.X1).normal.GetX()), 1.0, 1e-9);
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z1), IsPlane(0, 0, 1, 2));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z0), IsPlane(0, 0, 1, 0));
}

// A straight edge of the sheet that the propagation reaches puts its linked edges in one plane.
TEST(SheetWall, LinkedEdgesOfAStraightEdgeShareAPlane) {
  SheetScene scene;
  YaxTopData topData;
  YaxVariationalModel model(&scene.factory, &topData);
  YaxVariationalDRepManager* manager = model.FindDRepManagerFromBody(scene.plate.body);
  YaxVariationalGeometry* top =
      model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate.body, scene.plate.Z1, 0);
  YaxVariationalGeometry* edge =
      model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate.body, scene.Border().top, 0);
  edge->AddPartner(top);
  // Nothing before the body is known to be sheet metal.
  manager->AddSHMLinkedEdges(edge);
  EXPECT_EQ(model.NumberOfImplicitConstraints(), 0);

  manager->AnalyzeDRep();
  const int constraints = model.NumberOfImplicitConstraints();
  const int constructions = model.NumberOfConstructionGeometry();
  manager->AddSHMLinkedEdges(edge);
  // One coincidence for each of the four linked edges, all with one new plane x = 100.
  EXPECT_EQ(model.NumberOfImplicitConstraints(), constraints + 4);
  ASSERT_EQ(model.NumberOfConstructionGeometry(), constructions + 1);
  YaxMathPlane plane;
  ASSERT_TRUE(model.GetConstructionGeometry(constructions)->GetMathPlane(plane));
  EXPECT_THAT(EquationOf(plane), IsPlaneAtX(100));

  // An edge without partners adds nothing.
  YaxVariationalGeometry* alone =
      model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate.body, scene.Border().bottom, 0);
  manager->AddSHMLinkedEdges(alone);
  EXPECT_EQ(model.NumberOfImplicitConstraints(), constraints + 4);
}

// Two straight edges give the plane through them only when they are parallel, apart, and not on
// one line (collinear edges would span a plane with a null normal).
TEST(SheetWall, PlaneOfParallelEdges) {
  MoveScene scene;
  YaxTopData topData;
  YaxVariationalModel model(&scene.factory, &topData);
  YaxVariationalDRepManager manager(model.GetTopData(), &scene.factory, scene.A.body, &model);
  struct Case {
    const char* name;
    YaxEdge* first;
    YaxBody* firstBody;
    YaxEdge* second;
    YaxBody* secondBody;
    bool found;
  };
  const Case cases[] = {
      {"opposite edges of a face", EdgeBetween(scene.A.Y0, scene.A.Z0), scene.A.body,
       EdgeBetween(scene.A.Y1, scene.A.Z0), scene.A.body, true},
      {"edges at an angle", EdgeBetween(scene.A.Y0, scene.A.Z0), scene.A.body,
       EdgeBetween(scene.A.X0, scene.A.Z0), scene.A.body, false},
      {"one edge twice", EdgeBetween(scene.A.Y0, scene.A.Z0), scene.A.body,
       EdgeBetween(scene.A.Y0, scene.A.Z0), scene.A.body, false},
      {"collinear edges of two bodies", EdgeBetween(scene.A.Y0, scene.A.Z0), scene.A.body,
       EdgeBetween(scene.B.Y0, scene.B.Z0), scene.B.body, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.first, nullptr);
    ASSERT_NE(c.second, nullptr);
    YaxMathPlane plane;
    EXPECT_EQ(manager.ComputePlaneOfParallelEdges(c.first, c.firstBody, c.second, c.secondBody, plane),
              c.found);
    if (!c.found) continue;
    // Through the middle of both edges (at x = 50), with its normal across them: the plane z = 0.
    EXPECT_THAT(EquationOf(plane), IsPlane(0, 0, 1, 0));
    EXPECT_NEAR(plane.GetSignedDistance(YaxMathPoint(50, 30, 0)), 0.0, 1e-9);
  }
}

}  // namespace
}  // namespace move_test
