// Dimensions driven through the manager: a value, a cached value that later runs change, the side
// that a fixed support keeps, a measured value written back, an angle between two faces, and an
// angle between an edge and a face, which the solver holds against the face's normal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepBuilderAPI_Transform.hxx>

#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxBody.h"
#include "YaxRuxRelationEnum.h"

namespace move_test {
namespace {

constexpr YaxRuxRelationEnum::RelStatus kSatisfied = YaxRuxRelationEnum::SATISFIED;

struct ValueScene : MoveScene {
  YaxRuxLiveConstraint* d;
  // D between X0 and X1 with the given fixed support (0 none, 1 X0, 2 X1).
  ValueScene(double iValue, int iFixedSupport)
      : MoveScene(false), d(relations.AddDistance(A.X0, A.X1, iValue)) {
    d->SetSupportIndex(iFixedSupport);
  }
  void Cache(double iValue) { d->SetCache(YaxRuxRelationCacheData(iValue)); }
  YaxRuxRelationEnum::RelStatus Status() const { return d->GetStatus(YaxRuxWorkingContext); }
};

TEST(ManagerValues, ANewValueMovesTheFreeSide) {
  ValueScene scene(120, 1);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(120));
  EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(0));
  EXPECT_EQ(scene.Status(), kSatisfied);
}

TEST(ManagerValues, ACachedValueDrivesEachRunAndLeavesTheValue) {
  ValueScene scene(100, 1);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(130));
  EXPECT_DOUBLE_EQ(scene.d->GetValue(), 100);
  EXPECT_EQ(scene.Status(), kSatisfied);

  scene.Cache(80);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(80));
  EXPECT_EQ(scene.Status(), kSatisfied);
}

TEST(ManagerValues, TheSecondSupportFixedMovesTheFirst) {
  ValueScene scene(100, 2);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(-30));
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(100));
}

TEST(ManagerValues, AFixRelationKeepsItsFaceRunAfterRun) {
  ValueScene scene(100, 0);
  scene.relations.AddFix(scene.A.X0);
  scene.Cache(130);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(130));
  scene.Cache(80);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(80));
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(0));
}

TEST(ManagerValues, AMeasuredValueTakesTheCachedOne) {
  ValueScene scene(100, 1);
  scene.d->SetValueMode(1);
  scene.Cache(70);
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(70));
  EXPECT_NEAR(scene.d->GetValue(), 70, 1e-9);
}

// The sheet [0,50]x[0,30] on z = 0: an angle between two of its edges is solved on the sheet's
// plane as a sketch, between 2D lines. The solver holds such an angle with the sign the pair takes
// on the sketch, so the pair (bottom, left) reaches it as -v: what it solved must be stored back as
// v. A measured angle, cached at 2 pi/3, turns the second edge by pi/6 about z and is written back
// as 2 pi/3 in either support order.
struct SheetScene : SceneBase {
  YaxBody* sheet = AddBody(torvane_test::RectangularSheet());
  YaxEdge* EdgeThrough(const YaxMathPoint& iMiddle) const {
    YaxListPtrYaxEdge edges;
    sheet->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      const YaxMathPoint start = edge->GetStartVertex()->GetMathPoint();
      if ((start + 0.5 * (edge->GetEndVertex()->GetMathPoint() - start)).DistanceTo(iMiddle) < 1e-9)
        return edge;
    }
    return nullptr;
  }
};

TEST(ManagerValues, AMeasuredAngleOfASketchIsWrittenBackInTheRelationsTerms) {
  const double open = 2 * M_PI / 3;
  for (const bool bottomFirst : {true, false}) {
    SCOPED_TRACE(bottomFirst ? "bottom first" : "left first");
    SheetScene scene;
    YaxEdge* bottom = scene.EdgeThrough({25, 0, 0});
    YaxEdge* left = scene.EdgeThrough({0, 15, 0});
    ASSERT_TRUE(bottom && left);
    YaxRuxLiveConstraint* angle = bottomFirst ? scene.relations.AddAngle(bottom, left, M_PI / 2)
                                              : scene.relations.AddAngle(left, bottom, M_PI / 2);
    angle->SetValueMode(1);
    angle->SetCache(YaxRuxRelationCacheData(open));
    ManagerSession session(scene);
    ASSERT_EQ(session.Run(), 0);
    EXPECT_NEAR(angle->GetValue(), open, 1e-9);
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), kSatisfied);
    const MoveResult moves = session.Results();
    const YaxMathTransformation turned =
        moves.MoveOf((bottomFirst ? left : bottom)->GetCellManifold()).value_or(YaxMathTransformation());
    const YaxMathVector x = turned * YaxMathVector(1, 0, 0);
    EXPECT_NEAR(x.GetX(), std::cos(M_PI / 6), 1e-6);
    EXPECT_NEAR(std::fabs(x.GetY()), std::sin(M_PI / 6), 1e-6);
    EXPECT_NEAR(x.GetZ(), 0.0, 1e-6);
  }
}

// The angle between the top Z1 (frozen) and X1 opens from pi/2 to 2 pi/3 about their common edge
// x = 100, z = 40: X1's outward normal turns down to (sin 60, 0, -cos 60).
TEST(ManagerValues, AnAngleTurnsAFaceAboutItsEdgeInEitherSupportOrder) {
  const double open = 2 * M_PI / 3;
  const double nx = std::sin(M_PI / 3), nz = -std::cos(M_PI / 3);
  struct Row {
    const char* name;
    bool x1First;
    bool cached;
  };
  for (const Row& row :
       {Row{"cache", false, true}, Row{"cache, X1 first", true, true}, Row{"value", false, false}}) {
    MoveScene scene(false);
    YaxRuxLiveConstraint* angle = row.x1First ? scene.relations.AddAngle(scene.A.X1, scene.A.Z1, M_PI / 2)
                                              : scene.relations.AddAngle(scene.A.Z1, scene.A.X1, M_PI / 2);
    if (row.cached)
      angle->SetCache(YaxRuxRelationCacheData(open));
    else
      angle->SetValue(open);
    ManagerSession session(scene);
    session.Freeze({scene.A.Z1});
    ASSERT_EQ(session.Run(), 0) << row.name;
    // The plane through (100, y, 40) with that normal.
    EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlane(nx, 0.0, nz, 100 * nx + 40 * nz)) << row.name;
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), kSatisfied) << row.name;
  }
}

// B's vertical edge stands at a right angle on A's top Z1. The solver holds an angle between a
// line and a plane as the angle between the line and the plane's normal, and what it solved must
// be stored back in the relation's terms.

// The angle is measured and written back each run, and published, so each run checks it against
// what it stored: stored in the solver's terms, the edge would be off its angle.
TEST(ManagerValues, AWrittenBackEdgeToFaceAngleHoldsRunAfterRun) {
  MoveScene scene;
  YaxEdge* edge = EdgeBetween(scene.B.X1, scene.B.Y0);
  ASSERT_NE(edge, nullptr);
  YaxRuxLiveConstraint* angle = scene.relations.AddAngle(edge, scene.A.Z1, M_PI / 2);
  angle->SetValueMode(1);
  scene.relations.AddPublication(&angle->AsRelation());
  ManagerSession session(scene);
  for (double lift : {5.0, 10.0}) {
    SCOPED_TRACE(testing::Message() << "Z1 lifted by " << lift);
    session.Move(scene.A.Z1, Translation(0, 0, lift));
    ASSERT_EQ(session.Run(), 0) << session.Error().id;
    const MoveResult moves = session.Results();
    EXPECT_NEAR(moves.PlaneOf(scene.A.Z1).d, 40 + lift, 1e-6);
    const YaxMathTransformation edgeMove = moves.MoveOf(edge).value_or(YaxMathTransformation());
    EXPECT_NEAR(std::fabs((edgeMove * YaxMathVector(0, 0, 1)).GetZ()), 1.0, 1e-6);
    EXPECT_NEAR(angle->GetValue(), M_PI / 2, 1e-9);
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), kSatisfied);
  }
}

// Box A and a post [200,210]x[0,10]x[0,40] leaning by 30 degrees about the y axis through
// (200, 0, 0): its edge along y = 0, x = 200 runs along (sin 30, 0, cos 30), at 60 degrees to A's
// top Z1.
struct LeaningPostScene : MoveScene {
  static constexpr double kLean = M_PI / 6;
  YaxEdge* edge = nullptr;

  LeaningPostScene() : MoveScene(false) {
    gp_Trsf lean;
    lean.SetRotation(gp_Ax1(gp_Pnt(200, 0, 0), gp_Dir(0, 1, 0)), kLean);
    YaxBody* post = AddBody(BRepBuilderAPI_Transform(BoxShape(200, 0, 0, 210, 10, 40), lean).Shape());
    const auto at = [&](double iX, double iY, double iZ) {
      const gp_Pnt p = gp_Pnt(iX, iY, iZ).Transformed(lean);
      return YaxMathPoint(p.X(), p.Y(), p.Z());
    };
    edge = EdgeBetween(post->FaceAt(at(200, 5, 20)), post->FaceAt(at(205, 0, 20)));
  }
  // The angle of the edge to the horizontal after a run.
  double EdgeElevation(const MoveResult& iMoves) const {
    const YaxMathTransformation move = iMoves.MoveOf(edge).value_or(YaxMathTransformation());
    return std::asin(std::fabs((move * YaxMathVector(std::sin(kLean), 0, std::cos(kLean))).GetZ()));
  }
};

// A cached angle tilts the edge to it, run after run, and the relation keeps its value.
TEST(ManagerValues, ACachedEdgeToFaceAngleTiltsTheEdge) {
  LeaningPostScene scene;
  ASSERT_NE(scene.edge, nullptr);
  YaxRuxLiveConstraint* angle = scene.relations.AddAngle(scene.edge, scene.A.Z1, M_PI / 3);
  ManagerSession session(scene);
  session.Freeze({scene.A.Z1});
  for (double cached : {M_PI / 4, M_PI / 5}) {
    SCOPED_TRACE(cached);
    angle->SetCache(YaxRuxRelationCacheData(cached));
    ASSERT_EQ(session.Run(), 0);
    EXPECT_NEAR(scene.EdgeElevation(session.Results()), cached, 1e-6);
    EXPECT_NEAR(angle->GetValue(), M_PI / 3, 1e-9);
    EXPECT_EQ(angle->GetStatus(YaxRuxWorkingContext), kSatisfied);
  }
}

}  // namespace
}  // namespace move_test
