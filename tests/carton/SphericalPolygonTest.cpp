// The closed forms of a vertex of bends, checked against geometry: every row they give must close when
// the polygon is walked on the sphere, turning at each vertex by its interior angle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "CheckFailureCounter.h"
#include "YaxMathVector.h"
#include "analytic/YaxVarSphericalPolygon.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-6;   // angular tolerance of the solver under test
constexpr double kFine = 1e-7;  // its angle-test tolerance
constexpr double kClosure = 1e-9;

double Radians(double iDegrees) { return iDegrees * kPi / 180.0; }

using V = YaxMathVector;

// Rotation of v about the unit axis u by t (right-hand rule), by Rodrigues' formula.
V Rotate(const V& v, const V& u, double t) {
  return v * std::cos(t) + u.Cross(v) * std::sin(t) + u * (u.Dot(v) * (1.0 - std::cos(t)));
}

// Walks from vertex 1 towards vertex 2 along each side in turn; at each vertex the heading turns
// right by pi - interior (a straight continuation at pi). Answers how far the walk ends from where it
// started, in position and in heading.
double ClosureGap(const std::vector<double>& iSides, const std::vector<double>& iInteriors) {
  const V start(1, 0, 0);
  const V startHeading(0, 1, 0);
  V p = start;
  V h = startHeading;
  const std::size_t n = iSides.size();
  for (std::size_t k = 0; k < n; ++k) {
    const V axis = p.Cross(h).GetNormalized();
    p = Rotate(p, axis, iSides[k]);
    h = Rotate(h, axis, iSides[k]);
    h = Rotate(h, p, iInteriors[(k + 1) % n] - kPi);
  }
  return std::max((p - start).Norm(), (h - startHeading).Norm());
}

// Unit tangent at p of the great arc towards q.
V TowardsOnSphere(const V& p, const V& q) { return (q - p * p.Dot(q)).GetNormalized(); }

// A spherical polygon through the given points: its sides and its interior angles in the walking
// convention of ClosureGap.
struct Polygon {
  std::vector<double> sides;
  std::vector<double> interiors;
};
Polygon PolygonThrough(const std::vector<V>& iPoints) {
  Polygon polygon;
  const std::size_t n = iPoints.size();
  for (std::size_t k = 0; k < n; ++k) {
    const V& previous = iPoints[(k + n - 1) % n];
    const V& vertex = iPoints[k];
    const V& next = iPoints[(k + 1) % n];
    polygon.sides.push_back(vertex.GetAngleTo(next));
    const V incoming = -TowardsOnSphere(vertex, previous);
    const V outgoing = TowardsOnSphere(vertex, next);
    const double turn = std::atan2(incoming.Cross(outgoing).Dot(vertex), incoming.Dot(outgoing));
    polygon.interiors.push_back(FoldIntoFullTurn(kPi + turn));
  }
  return polygon;
}

// A point at the given longitude and distance from the pole, both in degrees.
V OnSphere(double iLongitude, double iColatitude) {
  const double lon = Radians(iLongitude);
  const double col = Radians(iColatitude);
  return V(std::sin(col) * std::cos(lon), std::sin(col) * std::sin(lon), std::cos(col));
}

std::vector<double> Row(const YaxMathMxNFullMatrix& iRows, int iRow) {
  std::vector<double> row;
  for (int k = 0; k < iRows.GetNumberOfColumns(); ++k) row.push_back(iRows.GetCoef(iRow, k));
  return row;
}

bool SameAngles(const std::vector<double>& iLeft, const std::vector<double>& iRight, double iTolerance) {
  for (std::size_t k = 0; k < iLeft.size(); ++k)
    if (DistanceToFullTurn(iLeft[k] - iRight[k]) > iTolerance) return false;
  return true;
}

using CheckCounter = torvane_test::CheckFailureCounter;

}  // namespace

TEST(SphericalAngles, ArcCosineAndClampAbsorbRoundingAndReportTheRest) {
  CheckCounter checks;
  EXPECT_EQ(SafeArcCos(1.0 + 5e-14), 0.0);
  EXPECT_EQ(SafeArcCos(-1.0 - 5e-14), kPi);
  EXPECT_DOUBLE_EQ(SafeArcCos(0.5), kPi / 3.0);
  EXPECT_EQ(ClampCosine(1.0 + 1e-15), 1.0);
  EXPECT_EQ(ClampCosine(-1.0 - 1e-15), -1.0);
  EXPECT_EQ(ClampCosine(0.25), 0.25);
  EXPECT_EQ(checks.Count(), 0);
  EXPECT_EQ(SafeArcCos(1.5), 0.0) << "the platform does not let the caller go on";
  ClampCosine(1.0 + 1e-13);
  EXPECT_EQ(checks.Count(), 2);
}

TEST(SphericalAngles, DistanceToAFullTurnIsSmallOnBothSidesOfIt) {
  const struct {
    double angle, distance;
  } cases[] = {{0.5, 0.5},
               {2.0 * kPi - 1e-12, 1e-12},
               {-2.0 * kPi + 1e-12, 1e-12},
               {4.0 * kPi + 1e-12, 1e-12},
               {3.0 * kPi, kPi}};
  for (const auto& c : cases) EXPECT_NEAR(DistanceToFullTurn(c.angle), c.distance, 1e-14) << c.angle;
  EXPECT_EQ(FoldIntoFullTurn(-1e-300), 0.0);
  EXPECT_NEAR(FoldIntoFullTurn(-kPi / 2.0), 1.5 * kPi, 1e-15);
  EXPECT_NEAR(InteriorAngleOfBend(kPi / 3.0), 2.0 * kPi / 3.0, 1e-15);
  EXPECT_NEAR(InteriorAngleOfBend(-kPi / 2.0), 1.5 * kPi, 1e-15);
}

// The triangle is built by walking the first side, turning by the angle and walking the second.
struct TriangleCase {
  double first, second, angle;
};
void PrintTo(const TriangleCase& iCase, std::ostream* oStream) {
  *oStream << "sides " << iCase.first << ", " << iCase.second << ", angle " << iCase.angle;
}
class SphericalTriangleCut : public ::testing::TestWithParam<TriangleCase> {};

TEST_P(SphericalTriangleCut, MatchesTheTriangleWalkedOnTheSphere) {
  const TriangleCase c = GetParam();
  const V v1(1, 0, 0);
  V h(0, 1, 0);
  const V axis = v1.Cross(h);
  const V v2 = Rotate(v1, axis, c.first);
  h = Rotate(Rotate(h, axis, c.first), v2, c.angle - kPi);
  const V v3 = Rotate(v2, v2.Cross(h).GetNormalized(), c.second);

  const YaxVarSphericalTriangle cut = SolveSphericalTriangle(c.first, c.second, c.angle, kTol);
  EXPECT_NEAR(cut.thirdSide, v1.GetAngleTo(v3), 1e-9);
  EXPECT_NEAR(cut.angleAtFirstEnd, TowardsOnSphere(v1, v2).GetAngleTo(TowardsOnSphere(v1, v3)), 1e-7);
  EXPECT_NEAR(cut.angleAtSecondEnd, TowardsOnSphere(v3, v2).GetAngleTo(TowardsOnSphere(v3, v1)), 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Cases, SphericalTriangleCut,
                         ::testing::Values(TriangleCase{0.7, 0.9, 1.2}, TriangleCase{1.1, 0.4, 4.5},
                                           TriangleCase{0.8, 0.5, kPi},  // one great arc
                                           TriangleCase{0.8, 0.5, 0.0},  // folded back, shorter second
                                           TriangleCase{0.5, 0.8, 0.0},  // folded back, longer second
                                           TriangleCase{0.6, 1.3, 2.0 * kPi - 1.0}));

TEST(SphericalTriangleCut, EqualSidesFoldedBackCloseUpWithoutDividingByZero) {
  const YaxVarSphericalTriangle cut = SolveSphericalTriangle(0.6, 0.6, 0.0, kTol);
  EXPECT_EQ(cut.thirdSide, 0.0);
  EXPECT_TRUE(std::isfinite(cut.angleAtFirstEnd) && std::isfinite(cut.angleAtSecondEnd));
}

// A four-bar given by a real quadrilateral: both assembly modes close, one is the quadrilateral.
TEST(SphericalFourBar, BothAssemblyModesCloseAndOneIsTheGivenQuadrilateral) {
  const std::vector<std::vector<V>> quadrilaterals = {
      {OnSphere(0, 40), OnSphere(100, 55), OnSphere(170, 35), OnSphere(260, 60)},
      {OnSphere(0, 70), OnSphere(60, 80), OnSphere(200, 75), OnSphere(250, 60)},
      {OnSphere(260, 60), OnSphere(170, 35), OnSphere(100, 55), OnSphere(0, 40)},  // walked the other way
  };
  for (const std::vector<V>& points : quadrilaterals) {
    const Polygon q = PolygonThrough(points);
    ASSERT_LT(ClosureGap(q.sides, q.interiors), kClosure) << "the walk convention itself";
    std::vector<std::array<double, 3>> rows;
    ASSERT_EQ(SolveSphericalQuadrilateral(q.sides[0], q.sides[1], q.sides[2], q.sides[3], q.interiors[0], kPi,
                                          kTol, rows),
              0);
    ASSERT_EQ(rows.size(), 2u);
    int matches = 0;
    for (const auto& row : rows) {
      const std::vector<double> interiors{q.interiors[0], row[0], row[1], row[2]};
      EXPECT_LT(ClosureGap(q.sides, interiors), kClosure);
      if (SameAngles(interiors, q.interiors, 1e-9)) ++matches;
    }
    EXPECT_EQ(matches, 1);
  }
}

TEST(SphericalFourBar, SidesThatCannotMeetHaveNoRow) {
  std::vector<std::array<double, 3>> rows;
  EXPECT_EQ(SolveSphericalQuadrilateral(0.2, 0.2, 2.5, 0.3, 1.5, kPi, kTol, rows), 1);
  EXPECT_TRUE(rows.empty());
}

namespace {

// A vertex of four creases leaving one point of a flat sheet at 0, 45, 120 and 255 degrees: the
// polygon's sides are the sector angles between them. With pi/3 on the first crease it folds in two
// ways, each crease's angle being pi minus its interior angle. Opposite sectors add up to pi, so the
// crease opposite the first folds by pi/3 exactly, one way or the other.
const std::vector<double> kVertexSides{Radians(45), Radians(75), Radians(135), Radians(105)};
const std::vector<double> kFlat(4, kPi);
const std::vector<double> kFoldedOneWay{kPi / 3.0, -0.580818, kPi / 3.0, 0.580818};
const std::vector<double> kFoldedOtherWay{kPi / 3.0, -2.186276, -kPi / 3.0, -2.186276};

std::vector<double> Interiors(const std::vector<double>& iBendAngles) {
  std::vector<double> interiors;
  for (const double angle : iBendAngles) interiors.push_back(InteriorAngleOfBend(angle));
  return interiors;
}

}  // namespace

TEST(SphericalPolygon, FourCreaseVertexFoldsBothWays) {
  const YaxVarSphericalPolygon polygon(kTol, kFine);
  YaxMathMxNFullMatrix rows;
  ASSERT_EQ(polygon.SolveSphericalPolygon(kVertexSides, {{1, InteriorAngleOfBend(kPi / 3.0)}}, kFlat, rows),
            0);
  ASSERT_EQ(rows.GetNumberOfRows(), 2);
  for (const std::vector<double>& expected : {kFoldedOneWay, kFoldedOtherWay}) {
    const bool found = SameAngles(Row(rows, 0), Interiors(expected), 1e-5) ||
                       SameAngles(Row(rows, 1), Interiors(expected), 1e-5);
    EXPECT_TRUE(found) << expected[1];
  }
}

TEST(SphericalPolygon, FlatSheetWithAFullFoldKeepsTheFullyFoldedRow) {
  const YaxVarSphericalPolygon polygon(kTol, kFine);
  YaxMathMxNFullMatrix rows;
  ASSERT_EQ(polygon.SolveSphericalPolygon(kVertexSides, {{1, kPi}}, kFlat, rows), 0);
  bool fullyFolded = false;
  for (int r = 0; r < rows.GetNumberOfRows(); ++r) fullyFolded |= SameAngles(Row(rows, r), kFlat, 1e-9);
  EXPECT_TRUE(fullyFolded);
}

// A second input selects among the rows, up to whole turns: an input just short of a full turn away
// from a row's angle still meets it.
TEST(SphericalPolygon, FurtherInputsSelectRowsUpToWholeTurns) {
  const YaxVarSphericalPolygon polygon(kTol, kFine);
  const double driving = InteriorAngleOfBend(kPi / 3.0);
  const double otherWayAtThird = InteriorAngleOfBend(kFoldedOtherWay[2]);
  const struct {
    double third;
    int code;
  } cases[] = {{otherWayAtThird, 0},
               {otherWayAtThird - 2.0 * kPi + 1e-9, 0},
               {otherWayAtThird + 2.0 * kPi - 1e-9, 0},
               {otherWayAtThird + 0.3, YaxVarSphericalPolygon::kNoRowMeetsInputs}};
  for (const auto& c : cases) {
    YaxMathMxNFullMatrix rows;
    ASSERT_EQ(polygon.SolveSphericalPolygon(kVertexSides, {{1, driving}, {3, c.third}}, kFlat, rows), c.code)
        << c.third;
    if (c.code != 0) {
      EXPECT_EQ(rows.GetNumberOfRows(), 0);
      continue;
    }
    ASSERT_EQ(rows.GetNumberOfRows(), 1) << c.third;
    EXPECT_TRUE(SameAngles(Row(rows, 0), Interiors(kFoldedOtherWay), 1e-5));
  }
}

// Larger polygons are cut down to a four-bar; whichever vertices carry the inputs, and however many
// whole turns the inputs are off by, one row is the polygon and every row closes.
struct CutCase {
  std::vector<V> points;
  std::vector<int> inputs;
  double turns;  // whole turns added to every input
};
class SphericalPolygonCut : public ::testing::TestWithParam<CutCase> {};

std::string CutCaseName(const ::testing::TestParamInfo<CutCase>& iInfo) {
  std::string name = std::to_string(iInfo.param.points.size()) + "Gon";
  for (const int position : iInfo.param.inputs) name += "_" + std::to_string(position);
  if (iInfo.param.turns != 0) name += iInfo.param.turns > 0 ? "_PlusTurn" : "_MinusTurn";
  return name + "_" + std::to_string(iInfo.index);
}

TEST_P(SphericalPolygonCut, OneRowIsThePolygonAndEveryRowCloses) {
  const CutCase& c = GetParam();
  const Polygon given = PolygonThrough(c.points);
  ASSERT_LT(ClosureGap(given.sides, given.interiors), kClosure);
  std::vector<YaxVarPolygonInput> inputs;
  for (const int position : c.inputs)
    inputs.push_back({position, given.interiors[position - 1] + 2.0 * kPi * c.turns});
  const std::vector<double> currents(given.sides.size(), kPi);

  YaxMathMxNFullMatrix rows;
  ASSERT_EQ(YaxVarSphericalPolygon(kTol, kFine).SolveSphericalPolygon(given.sides, inputs, currents, rows),
            0);
  ASSERT_GT(rows.GetNumberOfRows(), 0);
  int matches = 0;
  for (int r = 0; r < rows.GetNumberOfRows(); ++r) {
    EXPECT_LT(ClosureGap(given.sides, Row(rows, r)), 1e-8) << "row " << r;
    if (SameAngles(Row(rows, r), given.interiors, 1e-8)) ++matches;
  }
  EXPECT_EQ(matches, 1);
}

namespace {
const std::vector<V> kPentagon{OnSphere(0, 50), OnSphere(80, 60), OnSphere(150, 45), OnSphere(220, 65),
                               OnSphere(290, 55)};
const std::vector<V> kPentagonReversed{kPentagon.rbegin(), kPentagon.rend()};
const std::vector<V> kHexagon{OnSphere(0, 50),   OnSphere(55, 62),  OnSphere(120, 48),
                              OnSphere(180, 58), OnSphere(240, 45), OnSphere(300, 66)};
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Inputs, SphericalPolygonCut,
    ::testing::Values(CutCase{kPentagon, {1, 2}, 0}, CutCase{kPentagon, {1, 5}, 0},
                      CutCase{kPentagon, {1, 3}, 0}, CutCase{kPentagon, {2, 4}, 0},
                      CutCase{kPentagon, {3, 5}, 0}, CutCase{kPentagonReversed, {1, 2}, 0},
                      CutCase{kPentagonReversed, {1, 3}, 0}, CutCase{kPentagon, {1, 2}, 1},
                      CutCase{kPentagon, {1, 3}, -1}, CutCase{kPentagonReversed, {2, 4}, 1},
                      CutCase{kHexagon, {1, 2, 3}, 0}, CutCase{kHexagon, {1, 3, 5}, 0},
                      CutCase{kHexagon, {2, 4, 6}, 0}, CutCase{kHexagon, {1, 2, 4}, -1}));

TEST(SphericalPolygon, TooFewInputsOrNoneUsableAreRefused) {
  const Polygon pentagon = PolygonThrough(kPentagon);
  const std::vector<double> currents(5, kPi);
  const YaxVarSphericalPolygon polygon(kTol, kFine);
  YaxMathMxNFullMatrix rows;
  EXPECT_EQ(polygon.SolveSphericalPolygon(pentagon.sides, {{1, pentagon.interiors[0]}}, currents, rows),
            YaxVarSphericalPolygon::kTooFewInputs);
  EXPECT_EQ(polygon.SolveSphericalPolygon(pentagon.sides, {{2, 1.0}, {2, 1.5}}, currents, rows),
            YaxVarSphericalPolygon::kNoSolution);
  EXPECT_EQ(rows.GetNumberOfRows(), 0);
  EXPECT_EQ(polygon.SolveSphericalPolygon(kVertexSides, {}, kFlat, rows),
            YaxVarSphericalPolygon::kTooFewInputs);
}
