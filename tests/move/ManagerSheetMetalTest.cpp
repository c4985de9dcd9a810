// A declared sheet-metal wall keeps its thickness and its laterals square to the sheet: a plate
// [0,100]x[0,60]x[0,2] with a boss of radius 5 on top at (80, 30), its cylinder anchored to the sheet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxTopData.h"
#include "bridge/VarTezConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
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

// A held side holds the whole wall: the move of the other side is dropped, and no longer listed.
TEST(SheetWall, FrozenBottomDropsTheMoveOfTheTop) {
  SheetScene scene;
  ManagerSession session(scene);
  session.Freeze({scene.plate.Z0});
  session.Move(scene.plate.Z1, Translation(0, 0, 5));
  // Nothing is left that the user asked to move, so nothing counts as an impossible move.
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z1), IsPlane(0, 0, 1, 2));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z0), IsPlane(0, 0, 1, 0));
  YaxListPtrYaxGeometry moved;
  YaxListPtrYaxBody bodies;
  session->GetUserMovedGeometries(moved, bodies);
  EXPECT_FALSE(moved.Contains(scene.plate.Z1));
  EXPECT_FALSE(moved.Contains(scene.plate.Z0));
}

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
  // The tilt cannot be had: the lateral stays square to the held sheet, which does not move. The
  // move is still fitted as near as it can be, directions first and then places: the face slides to
  // where its tilted centre (100, 30, 1) would go, so something moves and the run succeeds.
  SheetScene scene(true);
  ManagerSession session(scene);
  session.Move(scene.plate.X1, Rotation(Degrees(10), {100, 0, 0}, {0, 1, 0}));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.plate.X1), IsPlaneAtX(100 + std::sin(Degrees(10))));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z1), IsPlane(0, 0, 1, 2));
  EXPECT_THAT(moves.PlaneOf(scene.plate.Z0), IsPlane(0, 0, 1, 0));
}

// The sheet with its reference wall held, beside an outside, fixed block [0,100]x[70,80]x[0,10].
class SheetWithOutsideScene : public SheetScene {
 public:
  BoxFaces outside;

  SheetWithOutsideScene() : SheetScene(true) {
    outside = Box(AddBody(BoxShape(0, 70, 0, 100, 80, 10)), 0, 100, 70, 80, 0, 10);
    YaxListPtrYaxBody fixed;
    fixed.Append(outside.body);
    relations.SetFixBodies(fixed);
  }
};

// A constraint from the sheet to the outside body releases the held reference wall, so the sheet
// turns with a tilted lateral (the perpendicularity to the block allows a turn about y). Once a
// constraint names a fixed support, the sheet leads its laterals instead: it keeps its direction and
// the tilt is fitted as a slide.
TEST(SheetWall, OutsideConstraintsDecideWhetherTheSheetFollowsATilt) {
  struct Case {
    const char* name;
    bool constrained;
    int fixedSupport;
    bool turns;
  };
  const Case cases[] = {
      {"free of the outside body", false, 0, false},
      {"constrained to the outside body", true, 0, true},
      {"constrained, the outside body its fixed support", true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetWithOutsideScene scene;
    if (c.constrained)
      scene.relations
          .AddPerpendicularity({scene.plate.Z0, RuxLabelType::Skin, scene.plate.body},
                               {scene.outside.Y0, RuxLabelType::Skin, scene.outside.body})
          ->SetSupportIndex(c.fixedSupport);
    ManagerSession session(scene);
    session.Move(scene.plate.X1, Rotation(Degrees(10), {100, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    const YaxMathVector lateral = moves.PlaneOf(scene.plate.X1).normal;
    const YaxMathVector top = moves.PlaneOf(scene.plate.Z1).normal;
    EXPECT_NEAR(std::fabs(lateral.GetX()), c.turns ? std::cos(Degrees(10)) : 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(top.GetZ()), c.turns ? std::cos(Degrees(10)) : 1.0, 1e-6);
    EXPECT_NEAR(lateral * top, 0.0, 1e-6);
  }
}

// A straight edge of the sheet that the propagation reaches puts its linked edges in one plane. Its
// role is not known beforehand: a wall's edge is tried as the top edge and then as the bottom one, a
// lateral's as the first lateral edge and then as the second.
TEST(SheetWall, LinkedEdgesOfAStraightEdgeShareAPlane) {
  struct Case {
    const char* name;
    YaxEdge* YaxSheetMetalWallDeclaration::LinkedEdges::*edge;
    YaxCellManifold* BoxFaces::*partner;
  };
  const Case cases[] = {
      {"top edge", &YaxSheetMetalWallDeclaration::LinkedEdges::top, &BoxFaces::Z1},
      {"bottom edge", &YaxSheetMetalWallDeclaration::LinkedEdges::bottom, &BoxFaces::Z0},
      {"first lateral edge", &YaxSheetMetalWallDeclaration::LinkedEdges::lateral1, &BoxFaces::X1},
      {"second lateral edge", &YaxSheetMetalWallDeclaration::LinkedEdges::lateral2, &BoxFaces::X1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetScene scene;
    YaxTopData topData;
    YaxVariationalModel model(&scene.factory, &topData);
    YaxVariationalDRepManager* manager = model.FindDRepManagerFromBody(scene.plate.body);
    YaxVariationalGeometry* edge =
        model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate.body, scene.Border().*c.edge, 0);
    edge->AddPartner(
        model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate.body, scene.plate.*c.partner, 0));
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
    YaxVariationalGeometry* alone = model.GetAssociatedVariationalGeometry(
        &scene.factory, scene.plate.body, EdgeBetween(scene.plate.X0, scene.plate.Z1), 0);
    manager->AddSHMLinkedEdges(alone);
    EXPECT_EQ(model.NumberOfImplicitConstraints(), constraints + 4);
  }
}

// An open tray [0,100]x[0,60]x[0,20], a box without its top face: the rim edges bound one face only.
class TrayScene : public SceneBase {
 public:
  BoxFaces tray;
  YaxEdge* rim = nullptr;     // the edge of x = 100 at z = 20, on that face alone
  YaxEdge* corner = nullptr;  // the edge between x = 100 and the floor

  TrayScene() {
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    for (TopExp_Explorer faces(BoxShape(0, 0, 0, 100, 60, 20), TopAbs_FACE); faces.More(); faces.Next()) {
      BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
      if (surface.GetType() == GeomAbs_Plane &&
          surface.Plane().Axis().Direction().IsParallel(gp::DZ(), 1e-9) &&
          surface.Plane().Location().Z() > 10)
        continue;
      builder.Add(shell, faces.Current());
    }
    tray = Box(AddBody(shell), 0, 100, 0, 60, 0, 20);
    corner = EdgeBetween(tray.X1, tray.Z0);
    for (YaxCell* cell : tray.X1->GetCells()) {
      YaxListPtrYaxEdge edges;
      static_cast<YaxFace*>(cell)->GetEdges(edges);
      for (YaxEdge* edge : edges)
        if (edge != corner && edge != EdgeBetween(tray.X1, tray.Y0) && edge != EdgeBetween(tray.X1, tray.Y1))
          rim = edge;
    }
    YaxSheetMetalWallDeclaration wall;
    wall.tops.Append(tray.Z0);
    wall.bottoms.Append(tray.Z0);
    for (YaxCellManifold* lateral : {tray.X0, tray.X1, tray.Y0, tray.Y1}) wall.laterals.Append(lateral);
    wall.lateralEdgeCandidates.Append(rim);
    wall.lateralEdgeCandidates.Append(corner);
    EXPECT_EQ(YaxDesignDeclarations::DeclareSheetMetalWall(YaxLiveBody::GetLiveBody(tray.body), wall), 0);
  }
};

// A candidate edge on a single face is a lateral edge, kept square to the sheet; one between two
// faces is dropped, and the geometry made to look at it goes with it.
TEST(SheetWall, OnlyAnEdgeOfOneFaceIsALateralEdge) {
  TrayScene scene;
  ASSERT_NE(scene.rim, nullptr);
  ASSERT_NE(scene.corner, nullptr);
  YaxTopData topData;
  YaxVariationalModel model(&scene.factory, &topData);
  model.FindDRepManagerFromBody(scene.tray.body)->AnalyzeDRep();
  // The four lateral faces, then the rim edge.
  ASSERT_EQ(model.NumberOfImplicitConstraints(), 5);
  EXPECT_EQ(model.GetImplicitConstraint(4)->GetFirstTezConstraint()->GetType(), YaxTezType::Perpendicularity);
  YaxVariationalGeometry* rim = model.LocateGeometry(scene.rim);
  ASSERT_NE(rim, nullptr);
  EXPECT_TRUE(rim->IsActive());
  EXPECT_EQ(model.LocateGeometry(scene.corner), nullptr);
}

// Two boxes whose lower front edges lie along x a hair apart: 1e-7 in y, far below the model's
// linear tolerance.
class NearlyCollinearScene : public SceneBase {
 public:
  BoxFaces first;
  BoxFaces second;

  NearlyCollinearScene() {
    constexpr double kGap = 1e-7;
    first = Box(AddBody(BoxShape(0, 0, 0, 10, 10, 10)), 0, 10, 0, 10, 0, 10);
    second = Box(AddBody(BoxShape(20, kGap, 0, 30, 10, 10)), 20, 30, kGap, 10, 0, 10);
  }
};

// Two straight edges give the plane through them only when they are parallel, apart, and not on
// one line (collinear edges would span a plane with a null normal, nearly collinear ones a plane
// whose normal is noise).
TEST(SheetWall, PlaneOfParallelEdges) {
  MoveScene scene;
  NearlyCollinearScene near;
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
      {"edges a hair off one line", EdgeBetween(near.first.Y0, near.first.Z0), near.first.body,
       EdgeBetween(near.second.Y0, near.second.Z0), near.second.body, false},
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
