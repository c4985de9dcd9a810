// The curve match: measure of the continuity between two wires, and the deformed copy that meets
// the target while the rest of the wire and the input stay as they were.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <memory>
#include <vector>

#include "TopologyShapes.h"
#include "YaxBody.h"
#include "YaxTopData.h"
#include "YaxTopMatchCrv.h"

namespace {

// A wire of one Bezier-like B-spline edge through its poles.
TopoDS_Wire SplineWire(const std::vector<gp_Pnt>& iPoles) {
  const int n = static_cast<int>(iPoles.size());
  TColgp_Array1OfPnt poles(1, n);
  for (int k = 0; k < n; ++k) poles(k + 1) = iPoles[k];
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities(1) = multiplicities(2) = n;
  Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(poles, knots, multiplicities, n - 1);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(curve).Edge()).Wire();
}

// Point, unit tangent and curvature vector at an end of a wire body (0 start, 1 end).
struct Frame {
  gp_Pnt point;
  gp_Vec tangent, curvature;
};

Frame EndOf(const YaxBody* iBody, int iEnd) {
  TopExp_Explorer wires(YaxGetShape(iBody), TopAbs_WIRE);
  const BRepAdaptor_CompCurve curve(TopoDS::Wire(wires.Current()));
  gp_Pnt point;
  gp_Vec d1, d2;
  curve.D2(iEnd == 0 ? curve.FirstParameter() : curve.LastParameter(), point, d1, d2);
  const gp_Vec t = d1 / d1.Magnitude();
  return {point, t, (d2 - t * d2.Dot(t)) / d1.SquareMagnitude()};
}

void ExpectSameFrame(const Frame& a, const Frame& b, double iTolerance) {
  EXPECT_LE(a.point.Distance(b.point), iTolerance);
  EXPECT_LE((a.tangent - b.tangent).Magnitude(), iTolerance);
  EXPECT_LE((a.curvature - b.curvature).Magnitude(), iTolerance);
}

// A curved target ending at (10, 0, 0), and a wire that starts 1.1 away from it at an angle.
struct Scene {
  YaxGeoFactory factory;
  YaxNoxJournalList journal;
  YaxTopData topData{nullptr, &journal};
  YaxBody* target = nullptr;
  YaxBody* toMatch = nullptr;
  std::unique_ptr<YaxTopMatchCrv> match;

  explicit Scene(const TopoDS_Wire& iToMatch) {
    target =
        YaxCreateBodyFromShape(factory, SplineWire({gp_Pnt(0, 0, 0), gp_Pnt(5, 3, 0), gp_Pnt(10, 0, 0)}));
    toMatch = YaxCreateBodyFromShape(factory, iToMatch);
    match.reset(YaxCreateTopMatchCrv(&factory, &topData));
    match->SetTargetBody(target);
    match->SetBodyToMatch(toMatch);
    match->SetTolerances(0.1, 0.1, 0.1, 0.1, 0.0);
    match->SetMode(1);
  }
};

TopoDS_Wire KinkedSpline() {
  return SplineWire({gp_Pnt(10.5, 1, 0), gp_Pnt(13, 4, 0), gp_Pnt(16, 2, 1), gp_Pnt(20, 5, 0)});
}

TEST(TopMatchCrv, GapAndKinkMeasureMinusOne) {
  Scene scene(KinkedSpline());
  EXPECT_EQ(scene.match->GetContinuity(), -1);
  scene.match->SetParameters(1.0, 0.0);
  EXPECT_EQ(scene.match->GetContinuity(), -1);
}

TEST(TopMatchCrv, G2MatchMeetsTheTargetAndKeepsTheOtherEnd) {
  Scene scene(KinkedSpline());
  const Frame inputStart = EndOf(scene.toMatch, 0), inputEnd = EndOf(scene.toMatch, 1);
  scene.match->SetParameters(1.0, 0.0);
  scene.match->SetContinuity(2);
  ASSERT_EQ(scene.match->Run(), 0);
  YaxBody* result = scene.match->GetResult();
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result, scene.toMatch);
  EXPECT_NE(result->GetPersistentTag(), scene.toMatch->GetPersistentTag());
  EXPECT_EQ(scene.match->GetContinuity(), 2);

  // The matched end has the target's point, tangent line and curvature.
  const Frame targetEnd = EndOf(scene.target, 1), matched = EndOf(result, 0);
  EXPECT_LT(matched.point.Distance(targetEnd.point), 1e-9);
  EXPECT_LT(matched.tangent.Crossed(targetEnd.tangent).Magnitude(), 1e-9);
  EXPECT_LT((matched.curvature - targetEnd.curvature).Magnitude(), 1e-9);
  // The far end and the input are as they were.
  ExpectSameFrame(EndOf(result, 1), inputEnd, 1e-9);
  ExpectSameFrame(EndOf(scene.toMatch, 0), inputStart, 0.0);

  // Every old cell has its new one in the journal.
  YaxListPtrYaxCell oldEdges;
  scene.toMatch->GetCells(1, oldEdges);
  for (YaxCell* edge : oldEdges) {
    YaxListPtrYaxCell images;
    scene.journal.GetImages(edge, images);
    ASSERT_EQ(images.Size(), 1);
    EXPECT_EQ(images[1]->GetBody(), result);
  }
}

TEST(TopMatchCrv, ResultCanBeMatchedAgainAndTheJournalAccumulates) {
  Scene scene(KinkedSpline());
  scene.match->SetContinuity(1);
  ASSERT_EQ(scene.match->Run(), 0);
  const std::size_t entries = scene.journal.GetEntries().size();
  EXPECT_GT(entries, 0u);
  YaxTopMatchCrv again(&scene.factory, &scene.topData);
  again.SetTargetBody(scene.target);
  again.SetBodyToMatch(scene.match->GetResult());
  again.SetContinuity(2);
  EXPECT_EQ(again.GetContinuity(), 1);
  ASSERT_EQ(again.Run(), 0);
  EXPECT_EQ(again.GetContinuity(), 2);
  EXPECT_EQ(scene.journal.GetEntries().size(), 2 * entries);
}

TEST(TopMatchCrv, OnlyTheEdgeAtTheMatchedEndChanges) {
  // A straight edge, then a spline; the straight edge is matched.
  BRepBuilderAPI_MakeWire wire;
  wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(10.5, 1, 0), gp_Pnt(14, 3, 0)).Edge());
  wire.Add(TopoDS::Edge(
      TopExp_Explorer(SplineWire({gp_Pnt(14, 3, 0), gp_Pnt(17, 5, 0), gp_Pnt(20, 2, 3)}), TopAbs_EDGE)
          .Current()));
  Scene scene(wire.Wire());
  scene.match->SetContinuity(2);
  ASSERT_EQ(scene.match->Run(), 0);
  EXPECT_EQ(scene.match->GetContinuity(), 2);
  YaxListPtrYaxEdge before, after;
  scene.toMatch->GetEdges(before);
  scene.match->GetResult()->GetEdges(after);
  ASSERT_EQ(after.Size(), 2);
  // The spline keeps its shape; the straight edge now starts on the target.
  for (double r : {0.0, 0.3, 1.0}) {
    YaxCrvParam a, b, a0, a1, b0, b1;
    before[2]->GetParams(a0, a1);
    after[2]->GetParams(b0, b1);
    a.SetParam(r, a0, a1);
    b.SetParam(r, b0, b1);
    EXPECT_LT(before[2]
                  ->GetEdgeCurve()
                  ->GetPoint(a.GetParam())
                  .DistanceTo(after[2]->GetEdgeCurve()->GetPoint(b.GetParam())),
              1e-9);
  }
  EXPECT_LT(after[1]->GetStartVertex()->GetMathPoint().DistanceTo(YaxMathPoint(10, 0, 0)), 1e-9);
  EXPECT_LT(after[1]->GetEndVertex()->GetMathPoint().DistanceTo(YaxMathPoint(14, 3, 0)), 1e-9);
}

class EveryContinuity : public testing::TestWithParam<int> {};

// A straight edge becomes a spline where it has to, and any level is met after the run.
TEST_P(EveryContinuity, StraightEdgeIsMatched) {
  Scene scene(
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(20, 6, 0), gp_Pnt(10.3, 0.4, 0)).Edge()).Wire());
  const Frame far = EndOf(scene.toMatch, 0);
  scene.match->SetContinuity(GetParam());
  ASSERT_EQ(scene.match->Run(), 0);
  EXPECT_GE(scene.match->GetContinuity(), GetParam());
  ExpectSameFrame(EndOf(scene.match->GetResult(), 0), far, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryContinuity, testing::Values(0, 1, 2));

TEST(TopMatchCrv, RunOnASheetFailsAndTheMeasureStaysUnmet) {
  YaxGeoFactory factory;
  YaxTopData topData;
  YaxBody* wire = YaxCreateBodyFromShape(factory, KinkedSpline());
  YaxBody* sheet = YaxCreateBodyFromShape(factory, torvane_test::RectangularSheet());
  std::unique_ptr<YaxTopMatchCrv> match(YaxCreateTopMatchCrv(&factory, &topData));
  match->SetTargetBody(wire);
  match->SetBodyToMatch(sheet);
  match->SetContinuity(2);
  EXPECT_EQ(match->Run(), YaxTopMatchCrv::kNotWires);
  EXPECT_EQ(match->GetResult(), nullptr);
  EXPECT_EQ(match->GetContinuity(), -1);
  EXPECT_EQ(YaxCreateTopMatchCrv(nullptr, &topData), nullptr);
}

}  // namespace

namespace {

// A wire placed by a location, as a host hands over an instance, whose edge may also run against
// it: the match works in model space.
class PlacedWire : public testing::TestWithParam<bool> {};

TEST_P(PlacedWire, IsMatchedWhereItLies) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(0, 0, 2));
  const std::vector<gp_Pnt> poles = {gp_Pnt(10.5, 1, -2), gp_Pnt(13, 4, -2), gp_Pnt(16, 2, -1),
                                     gp_Pnt(20, 5, -2)};
  // Reversed, the edge's curve runs from the far end and the wire holds it the other way.
  const TopoDS_Edge edge = TopoDS::Edge(
      TopExp_Explorer(GetParam() ? SplineWire({poles.rbegin(), poles.rend()}) : SplineWire(poles),
                      TopAbs_EDGE)
          .Current());
  const TopoDS_Wire wire = BRepBuilderAPI_MakeWire(GetParam() ? TopoDS::Edge(edge.Reversed()) : edge).Wire();
  const TopoDS_Shape placed = wire.Moved(TopLoc_Location(shift));
  Scene scene(TopoDS::Wire(placed));
  const Frame inputEnd = EndOf(scene.toMatch, 1);
  scene.match->SetContinuity(2);
  ASSERT_EQ(scene.match->Run(), 0);
  EXPECT_EQ(scene.match->GetContinuity(), 2);
  EXPECT_LT(EndOf(scene.match->GetResult(), 0).point.Distance(gp_Pnt(10, 0, 0)), 1e-9);
  ExpectSameFrame(EndOf(scene.match->GetResult(), 1), inputEnd, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(EdgeWays, PlacedWire, testing::Bool());

}  // namespace
