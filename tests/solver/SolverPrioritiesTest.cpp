// The strength of a constraint through YaxConstraintSolver: of the stiffness setters the last call
// counts, whichever it was, and a stiffness that is not a number is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "SolverScene.h"

using namespace solvertest;

namespace {

enum class Setter { Constraint, Spring };

struct StiffnessCase {
  const char* name;
  std::vector<std::pair<Setter, double>> calls;
  int run;     // what Run answers
  double gap;  // where the free plane ends
};

class LastStiffness : public testing::TestWithParam<StiffnessCase> {};

// Two planes 5 apart held by a hard distance of 5, and a second distance of 6 whose strength the
// calls set: hard, it conflicts; soft or a spring, it gives way.
TEST_P(LastStiffness, Counts) {
  const StiffnessCase& c = GetParam();
  Scene s;
  Plane& fixed = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& free = s.AddPlane({0, 0, 5}, {0, 0, 1});
  s.solver.FixGeometryToggle(&fixed);
  s.Dimension<YaxCSDistance>(5, &fixed, &free);
  auto& other = s.Dimension<YaxCSDistance>(6, &fixed, &free);
  for (const auto& [setter, stiffness] : c.calls)
    ASSERT_EQ(setter == Setter::Constraint ? s.solver.SetConstraintStiffness(&other, stiffness)
                                           : s.solver.SetSpringStiffness(&other, stiffness),
              0);
  EXPECT_EQ(s.solver.Run(), c.run);
  EXPECT_NEAR(free.origin.z, c.gap, 1e-9);
  EXPECT_EQ(s.solver.IsGeometrySatisfied(), c.run == 0);
}

INSTANTIATE_TEST_SUITE_P(
    SolverPriorities, LastStiffness,
    testing::Values(
        StiffnessCase{"hard after a spring", {{Setter::Spring, 3}, {Setter::Constraint, 0}}, 1, 5},
        StiffnessCase{"hard after a soft rank", {{Setter::Constraint, 2}, {Setter::Spring, 0}}, 1, 5},
        StiffnessCase{"soft after a spring", {{Setter::Spring, 3}, {Setter::Constraint, 2}}, 0, 5},
        StiffnessCase{"a spring after hard", {{Setter::Constraint, 0}, {Setter::Spring, 3}}, 0, 5}),
    [](const testing::TestParamInfo<StiffnessCase>& i) { return CaseName(i.param.name); });

TEST(SolverPriorities, AStiffnessThatIsNotANumberIsRefused) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {0, 0, 1});
  Plane& b = s.AddPlane({0, 0, 5}, {0, 0, 1});
  auto& d = s.Dimension<YaxCSDistance>(5, &a, &b);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_GT(s.solver.SetFixationStiffness(&a, nan), 0);
  EXPECT_GT(s.solver.SetConstraintStiffness(&d, nan), 0);
  EXPECT_GT(s.solver.SetSpringStiffness(&d, std::numeric_limits<double>::infinity()), 0);
  EXPECT_GT(s.solver.SetConstraintLeadingSoftness(&d, nan), 0);
  ASSERT_EQ(s.Move(b, Translation(0, 0, 1)), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(a.origin.z, 1.0, 1e-9) << "the refused call did not fix a";
}

}  // namespace

namespace {

// The worked angle change: Z1 (z = 40), X1 (x = 100) and the line H where they meet, an angle of
// 120 degrees about H; X1 carries n lines along y. However many lines it carries (a large region
// past the dense path's size), the priorities hold: X1 turns 30 degrees about H, Z1 and H stay, and
// each line rides in X1 exactly as it does with few.
std::vector<V3> AngleChangeWithLines(int iLines) {
  Scene s;
  Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
  Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
  Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
  s.Constrain<YaxCSCoincidence>(&h, &z1);
  s.Constrain<YaxCSCoincidence>(&h, &x1);
  s.Dimension<YaxCSAngle>(std::numbers::pi * 2 / 3, &z1, &x1, &h);
  std::vector<Line*> lines;
  for (int i = 0; i < iLines; ++i) {
    lines.push_back(&s.AddLine({100, 3.0 * i, 10.0 + 0.1 * i}, {0, 1, 0}));
    s.Constrain<YaxCSCoincidence>(lines.back(), &x1);
  }
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR((x1.direction.Unit() - V3{std::sqrt(3.0) / 2, 0, -0.5}).Norm(), 0.0, 1e-9) << iLines;
  EXPECT_NEAR((V3{100, 0, 40} - x1.origin).Dot(x1.direction.Unit()), 0.0, 1e-9) << "X1 turns about H";
  EXPECT_EQ(z1.calls.Total(), 0) << iLines;
  EXPECT_EQ(h.calls.Total(), 0) << iLines;
  std::vector<V3> places;
  for (const Line* line : lines) places.insert(places.end(), {line->origin, line->direction});
  return places;
}

TEST(SolverPriorities, HoldOnARegionPastTheDensePathsSize) {
  const std::vector<V3> few = AngleChangeWithLines(10);
  const std::vector<V3> many = AngleChangeWithLines(100);  // 4 dofs each: 400 dofs with X1 and H
  ASSERT_EQ(many.size(), 200u);
  for (std::size_t i = 0; i < few.size(); ++i) EXPECT_NEAR((few[i] - many[i]).Norm(), 0.0, 1e-9) << i;
}

// The worked angle change with X1 carrying a point Q (100, 30, 10) at distance 20 from a fixed point
// F (80, 30, 10). Where X1 can turn about H and still pass within 20 of F, the hinge stays although
// the first linearised step, turning X1 along its tangent, cannot keep H and Q's distance both; where
// it cannot, H gives way along Z1, and Z1 still neither moves nor tilts.
TEST(SolverPriorities, AHingeStaysWhereATurnReachedAlongTheWayKeepsIt) {
  struct Row {
    double degrees;
    bool hingeStays;
  };
  for (const Row row : {Row{120, true}, Row{150, true}, Row{60, false}}) {
    Scene s;
    Plane& z1 = s.AddPlane({0, 0, 40}, {0, 0, 1});
    Plane& x1 = s.AddPlane({100, 0, 0}, {1, 0, 0});
    Line& h = s.AddLine({100, 0, 40}, {0, 1, 0});
    s.Constrain<YaxCSCoincidence>(&h, &z1);
    s.Constrain<YaxCSCoincidence>(&h, &x1);
    Point& q = s.AddPoint({100, 30, 10});
    Point& f = s.AddPoint({80, 30, 10});
    s.solver.FixGeometryToggle(&f);
    s.Constrain<YaxCSCoincidence>(&q, &x1);
    s.Dimension<YaxCSDistance>(20, &q, &f);
    const double angle = row.degrees * std::numbers::pi / 180;
    s.Dimension<YaxCSAngle>(angle, &z1, &x1, &h);
    ASSERT_EQ(s.solver.Run(), 0) << row.degrees;
    const V3 n = x1.direction.Unit();
    EXPECT_NEAR((n - V3{std::sin(angle), 0, std::cos(angle)}).Norm(), 0.0, 1e-9) << row.degrees;
    EXPECT_NEAR((q.origin - f.origin).Norm(), 20.0, 1e-9) << row.degrees;
    EXPECT_NEAR((q.origin - x1.origin).Dot(n), 0.0, 1e-9) << row.degrees;
    EXPECT_EQ(z1.calls.Total(), 0) << row.degrees;
    if (row.hingeStays) {
      EXPECT_EQ(h.calls.Total(), 0) << row.degrees;
      EXPECT_NEAR((V3{100, 0, 40} - x1.origin).Dot(n), 0.0, 1e-9) << row.degrees << ": X1 turns about H";
    } else {
      // F lies further than 20 from every turn of X1 about H.
      EXPECT_GT(std::abs((f.origin - V3{100, 0, 40}).Dot(n)), 20.0) << row.degrees;
      EXPECT_NEAR(std::abs(h.direction.Unit().y), 1.0, 1e-9) << row.degrees;
      EXPECT_NEAR(h.origin.z, 40.0, 1e-9) << row.degrees;
    }
  }
}

}  // namespace

namespace {

// The same angle change, each line now the edge where X1 meets a face of its own: the lines are tied
// to two faces each, so none merely follows X1. The faces stay, whatever the region's size.
struct EdgesOfFaces {
  std::vector<V3> lines;
  int faceMotions = 0;
  double worstTilt = 0;
};

// iRods > 0: instead of edges, X1 carries rods (cylinders) at a distance from it, a relation stated
// with auxiliary scalars of its own. iTies: how many times each edge is tied to each of its faces.
EdgesOfFaces AngleChangeWithEdges(int iEdges, int iRods = 0, int iTies = 1, const Rigid& iPlace = Rigid{}) {
  const auto P = [&](V3 p) { return iPlace.Point(p); };
  const auto D = [&](V3 d) { return iPlace.Vector(d); };
  Scene s;
  Plane& z1 = s.AddPlane(P({0, 0, 40}), D({0, 0, 1}));
  Plane& x1 = s.AddPlane(P({100, 0, 0}), D({1, 0, 0}));
  Line& h = s.AddLine(P({100, 0, 40}), D({0, 1, 0}));
  s.Constrain<YaxCSCoincidence>(&h, &z1);
  s.Constrain<YaxCSCoincidence>(&h, &x1);
  s.Dimension<YaxCSAngle>(std::numbers::pi * 2 / 3, &z1, &x1, &h);
  std::vector<Line*> lines;
  std::vector<Plane*> faces;
  std::vector<Cylinder*> rods;
  for (int i = 0; i < iRods; ++i) {
    rods.push_back(&s.AddCylinder(P({103, 3.0 * i, 10.0 + 0.1 * i}), D({0, 1, 0}), 1));
    s.Dimension<YaxCSDistance>(2, &x1, rods.back());
  }
  for (int i = 0; i < iEdges; ++i) {
    const double z = 10.0 + 0.1 * i;
    lines.push_back(&s.AddLine(P({100, 3.0 * i, z}), D({0, 1, 0})));
    faces.push_back(&s.AddPlane(P({80.0 - i, 3.0 * i, z}), D({0, 0, 1})));
    for (int tie = 0; tie < iTies; ++tie) {
      s.Constrain<YaxCSCoincidence>(lines.back(), &x1);
      s.Constrain<YaxCSCoincidence>(lines.back(), faces.back());
    }
  }
  EXPECT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR((x1.direction.Unit() - D({std::sqrt(3.0) / 2, 0, -0.5})).Norm(), 0.0, 1e-9) << iEdges;
  EXPECT_NEAR((P({100, 0, 40}) - x1.origin).Dot(x1.direction.Unit()), 0.0, 1e-9) << "X1 turns about H";
  EXPECT_EQ(z1.calls.Total(), 0) << iEdges;
  EXPECT_EQ(h.calls.Total(), 0) << iEdges;
  EdgesOfFaces out;
  for (const Line* line : lines) out.lines.insert(out.lines.end(), {line->origin, line->direction});
  for (const Cylinder* rod : rods) out.lines.insert(out.lines.end(), {rod->origin, rod->direction});
  for (const Plane* face : faces) {
    out.faceMotions += face->calls.Total();
    out.worstTilt = std::max(out.worstTilt, (face->direction.Unit() - D({0, 0, 1})).Norm());
  }
  return out;
}

TEST(SolverPriorities, FacesStayOnARegionPastTheDensePathsSizeThatDoesNotMerelyFollow) {
  const EdgesOfFaces few = AngleChangeWithEdges(10);
  EXPECT_EQ(few.faceMotions, 0);
  // 50 edges: the lines and X1 alone would fit the dense path, the faces then following their lines;
  // 100: 400 dofs of lines and 300 of faces.
  // Each edge tied twice to each face, as a caller that ties an edge from each of its faces does.
  for (auto [edges, ties] : {std::pair{50, 1}, {100, 1}, {100, 2}}) {
    const EdgesOfFaces many = AngleChangeWithEdges(edges, 0, ties);
    EXPECT_EQ(many.faceMotions, 0) << edges << " edges, worst tilt " << many.worstTilt;
    ASSERT_EQ(many.lines.size(), 2u * edges);
    for (std::size_t i = 0; i < few.lines.size(); ++i)
      EXPECT_NEAR((few.lines[i] - many.lines[i]).Norm(), 0.0, 1e-9) << edges << " edges, " << i;
  }
}

// Which units are set aside to follow is read in each one's own scale: the region turned and shifted
// gives the turned and shifted answer.
TEST(SolverPriorities, FollowersOfATurnedAndShiftedRegionGiveTheTurnedAnswer) {
  Rigid place = Turn({0, 0, 0}, V3{0.3, -0.8, 0.5}.Unit(), 1.9);
  place.v[0] += 6200, place.v[1] -= 3100, place.v[2] += 870;
  const EdgesOfFaces plain = AngleChangeWithEdges(100, 20, 2);
  const EdgesOfFaces placed = AngleChangeWithEdges(100, 20, 2, place);
  EXPECT_EQ(placed.faceMotions, 0);
  ASSERT_EQ(placed.lines.size(), plain.lines.size());
  for (std::size_t i = 0; i < plain.lines.size(); i += 2) {
    EXPECT_NEAR((place.Point(plain.lines[i]) - placed.lines[i]).Norm(), 0.0, 1e-8) << i;
    EXPECT_NEAR((place.Vector(plain.lines[i + 1].Unit()) - placed.lines[i + 1].Unit()).Norm(), 0.0, 1e-9)
        << i;
  }
}

TEST(SolverPriorities, RodsRideOnARegionPastTheDensePathsSizeWithTheirOwnAuxiliaries) {
  const EdgesOfFaces few = AngleChangeWithEdges(0, 5);
  const EdgesOfFaces many = AngleChangeWithEdges(0, 60);  // 300 dofs of rods and their auxiliaries
  ASSERT_EQ(many.lines.size(), 120u);
  for (std::size_t i = 0; i < few.lines.size(); ++i)
    EXPECT_NEAR((few.lines[i] - many.lines[i]).Norm(), 0.0, 1e-9) << i;
}

}  // namespace
