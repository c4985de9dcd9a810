// The cycle finder's tests on bend axes: parallel axes, consecutive axes of one direction, and the
// apex where the axes of a crease vertex meet.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>

#include "CartonScene.h"
#include "cycles/YaxVarCartonCycleFinder.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;

using torvane_test::DiscSectors;

// A blank whose bends are measured, with a finder over it.
struct Blank : CartonScene {
  explicit Blank(const std::vector<CartonPanel>& iPanels) : CartonScene(iPanels) { InitializeBends(); }
  YaxListPtrYaxVariationalBend Bends(const std::vector<std::pair<int, int>>& iWalls) const {
    YaxListPtrYaxVariationalBend bends;
    for (const auto& [first, second] : iWalls) bends.Append(BendBetween(first, second));
    return bends;
  }
  YaxVarCartonCycleFinder finder{&model};
};

// A vertex whose creases leave the origin at 0, 45, 120 and 255 degrees.
struct Vertex : Blank {
  Vertex() : Blank(DiscSectors({0, 45, 120, 255})) {}
  YaxListPtrYaxVariationalBend Ring() const { return Bends({{0, 1}, {1, 2}, {2, 3}, {0, 3}}); }
};

// Two rows of three panels 50 wide: the four creases across the rows lie on the lines x = 50 and
// x = 100, two on each.
struct TwoRows : Blank {
  TwoRows()
      : Blank({{{0, 0, 0}, {50, 0, 0}, {50, 30, 0}, {0, 30, 0}},
               {{50, 0, 0}, {100, 0, 0}, {100, 30, 0}, {50, 30, 0}},
               {{100, 0, 0}, {150, 0, 0}, {150, 30, 0}, {100, 30, 0}},
               {{0, 30, 0}, {50, 30, 0}, {50, 60, 0}, {0, 60, 0}},
               {{50, 30, 0}, {100, 30, 0}, {100, 60, 0}, {50, 60, 0}},
               {{100, 30, 0}, {150, 30, 0}, {150, 60, 0}, {100, 60, 0}}}) {}
};

void ExpectPoint(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.DistanceTo(iExpected), 0.0, 1e-6)
      << iActual.GetX() << " " << iActual.GetY() << " " << iActual.GetZ();
}

TEST(CycleAxes, FourParallelAxesOnTwoLinesMakeTwoCoincidentPairs) {
  TwoRows blank;
  const YaxListPtrYaxVariationalBend bends = blank.Bends({{0, 1}, {1, 2}, {3, 4}, {4, 5}});
  bool coincident = false;
  EXPECT_FALSE(blank.finder.AreBendAxesParallel(bends, coincident));
  EXPECT_TRUE(coincident);
  YaxListPtrYaxVariationalBend pairs;
  blank.finder.GetCoincidentAxisBends(pairs);
  ASSERT_EQ(pairs.Size(), 4);
  EXPECT_EQ(pairs[1], bends[1]);  // x = 50
  EXPECT_EQ(pairs[2], bends[3]);
  EXPECT_EQ(pairs[3], bends[2]);  // x = 100
  EXPECT_EQ(pairs[4], bends[4]);
  EXPECT_TRUE(blank.finder.IsCoincidentAxisBend(bends[1]));
}

TEST(CycleAxes, ParallelAxesOnDistinctLinesAreAParallelRingWithoutPairs) {
  CartonScene strip({0, 50, 100, 150, 200, 250}, 60);
  strip.InitializeBends();
  YaxVarCartonCycleFinder finder(&strip.model);
  YaxListPtrYaxVariationalBend bends;
  for (int k = 0; k < 4; ++k) bends.Append(strip.Bend(k));
  bool coincident = true;
  EXPECT_TRUE(finder.AreBendAxesParallel(bends, coincident));
  EXPECT_FALSE(coincident);
  YaxListPtrYaxVariationalBend pairs;
  finder.GetCoincidentAxisBends(pairs);
  EXPECT_TRUE(pairs.IsEmpty());

  // Two neighbours along +y fail the consecutive test.
  YaxListPtrYaxVariationalBend neighbours;
  neighbours.Append(strip.Bend(0));
  neighbours.Append(strip.Bend(1));
  EXPECT_FALSE(finder.CheckConsecutiveAxes(neighbours));
}

TEST(CycleAxes, OppositeNeighbourAxesPassTheConsecutiveTest) {
  // The middle panel is listed last, so the second crease has its first wall on the right and
  // runs along -y.
  Blank blank({{{0, 0, 0}, {50, 0, 0}, {50, 60, 0}, {0, 60, 0}},
               {{100, 0, 0}, {150, 0, 0}, {150, 60, 0}, {100, 60, 0}},
               {{50, 0, 0}, {100, 0, 0}, {100, 60, 0}, {50, 60, 0}}});
  const YaxListPtrYaxVariationalBend bends = blank.Bends({{0, 2}, {1, 2}});
  YaxMathLine first, second;
  ASSERT_GE(bends[1]->GetRotationAxis(first), 0);
  ASSERT_GE(bends[2]->GetRotationAxis(second), 0);
  ASSERT_LT(first.GetDirection() * second.GetDirection(), 0.0);
  EXPECT_TRUE(blank.finder.CheckConsecutiveAxes(bends));
}

TEST(CycleAxes, FlatVertexMeetsAtHingeHeightByEitherMethod) {
  Vertex vertex;
  const YaxListPtrYaxVariationalBend ring = vertex.Ring();
  bool coincident = false;
  EXPECT_FALSE(vertex.finder.AreBendAxesParallel(ring, coincident));
  EXPECT_FALSE(coincident);
  EXPECT_TRUE(vertex.finder.CheckConsecutiveAxes(ring));
  // Flat bends of the standard law hinge at half the thickness above the blank.
  const YaxMathPoint hinge(0, 0, 1);
  for (bool small : {true, false}) {
    YaxMathPoint apex(0, 0, 0);
    EXPECT_TRUE(vertex.finder.FindConcurrentApex(ring, apex, small)) << small;
    ExpectPoint(apex, hinge);
  }
}

// A curved fold has no single axis: the search starts from the first straight bend whatever the
// order of the list.
TEST(CycleAxes, CurvedFoldFirstInTheRingDoesNotMisplaceTheApex) {
  Vertex vertex;
  YaxVariationalBend* curved = vertex.model.FindOrCreateBend(vertex.panels[0], false);
  ASSERT_TRUE(curved->isCurvedBend());
  YaxListPtrYaxVariationalBend ring = vertex.Bends({{1, 2}, {2, 3}, {0, 3}});
  ring.InsertAt(1, curved);
  YaxMathPoint apex(0, 0, 0);
  EXPECT_TRUE(vertex.finder.FindConcurrentApex(ring, apex, true));
  ExpectPoint(apex, YaxMathPoint(0, 0, 1));
  bool coincident = false;
  EXPECT_FALSE(vertex.finder.AreBendAxesParallel(ring, coincident));
  EXPECT_TRUE(vertex.finder.CheckConsecutiveAxes(ring));
}

// A cross of creases at 0, 90, 180 and 270 degrees with its right half turned about the hinge
// line (x = 0, z = 1): two bends flat, two folded, and every axis through (0, 0, 1). The bend
// planes of a mix of flat and folded bends cut through the apex.
TEST(CycleAxes, FlatAndFoldedBendsMeetWhereTheirBendPlanesCut) {
  CartonScene cross(DiscSectors({0, 90, 180, 270}));
  const YaxMathTransformation turn(std::numbers::pi / 3, YaxMathLine({0, 0, 1}, YaxMathVector(0, 1, 0)));
  for (int sector : {0, 3}) cross.Wall(sector)->ApplyMotion(turn);
  cross.InitializeBends();
  cross.Load();
  YaxVarCartonCycleFinder finder(&cross.model);
  YaxListPtrYaxVariationalBend ring;
  for (auto [first, second] : {std::pair{0, 1}, {1, 2}, {2, 3}, {0, 3}})
    ring.Append(cross.BendBetween(first, second));
  ASSERT_NEAR(std::fabs(ring[1]->GetCurrentAngle()), std::numbers::pi / 3, 1e-9);
  ASSERT_NEAR(ring[4]->GetCurrentAngle(), 0.0, 1e-9);
  YaxMathPoint apex(0, 0, 0);
  EXPECT_TRUE(finder.FindConcurrentApex(ring, apex, true));
  ExpectPoint(apex, YaxMathPoint(0, 0, 1));
}

TEST(CycleAxes, ConnectionBendWhoseFramesMissTheApexFailsTheSearch) {
  Vertex vertex;
  const YaxListPtrYaxVariationalBend ring = vertex.Ring();
  auto* bend = static_cast<YaxVariationalLinearBend*>(ring[2]);
  bend->SetDefinedByConnection();
  YaxMathPoint apex(0, 0, 0);
  EXPECT_TRUE(vertex.finder.FindConcurrentApex(ring, apex, true));

  // The same crease described five thicknesses off the vertex.
  YaxMathAxis frame = bend->GetFirstFrame();
  const YaxMathVector across = frame.GetFirstDirection();
  frame = YaxMathAxis(frame.GetOrigin() + 10.0 * across, frame.GetFirstDirection(),
                      frame.GetSecondDirection(), frame.GetThirdDirection());
  bend->SetFirstWall(bend->GetFirstWall(), frame);
  apex = YaxMathPoint(0, 0, 0);
  EXPECT_FALSE(vertex.finder.FindConcurrentApex(ring, apex, true));
}

TEST(CycleAxes, FiveBendVertexUsesTheMeanOfTheClosestPoints) {
  Blank blank(DiscSectors({0, 45, 120, 180, 255}));
  const YaxListPtrYaxVariationalBend ring = blank.Bends({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 4}});
  YaxMathPoint apex(0, 0, 0);
  EXPECT_TRUE(blank.finder.FindConcurrentApex(ring, apex, true));
  ExpectPoint(apex, YaxMathPoint(0, 0, 1));
}

}  // namespace
