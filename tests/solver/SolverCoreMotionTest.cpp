// Large changes keep sides, senses and branches; hinges turn in one solve; what nobody asked to move
// stays in place, and moves by translation rather than by a tilt.
#include "SolverCoreScenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvs {
namespace {

using scenes::Point;
constexpr double kPi = std::numbers::pi;

Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double CrossZ(const Point& a, const Point& b) { return a[0] * b[1] - a[1] * b[0]; }
Point DirectionOf(const Problem& p, UnitId u) {
  const LeafState s = p.Leaf(u);
  return {s.direction[0], s.direction[1], s.direction[2]};
}

UnitId AddLine(Problem& p, const Point& o, const Point& d) {
  LeafState s;
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = o[i];
    s.direction[i] = d[i];
  }
  return p.AddLeaf(UnitKind::Line, s);
}

Primitive Make(PrimitiveKind kind) {
  Primitive p;
  p.kind = kind;
  return p;
}

// A line in a plane: its origin on it and its direction across the normal.
ConstraintId LineInPlane(Problem& p, UnitId line, UnitId plane) {
  p.Begin();
  Primitive on = Make(PrimitiveKind::PointPlaneOffset);
  on.p = Feature::OriginOf(line);
  on.q = Feature::OriginOf(plane);
  on.d = Feature::DirectionOf(plane);
  p.Add(on);
  Primitive across = Make(PrimitiveKind::Perpendicular);
  across.d = Feature::DirectionOf(line);
  across.e = Feature::DirectionOf(plane);
  p.Add(across);
  return p.End();
}

ConstraintId PointInPlane(Problem& p, UnitId point, UnitId plane, double offset = 0) {
  p.Begin();
  Primitive on = Make(PrimitiveKind::PointPlaneOffset);
  on.p = Feature::OriginOf(point);
  on.q = Feature::OriginOf(plane);
  on.d = Feature::DirectionOf(plane);
  on.dim = Dimension::Of(offset);
  p.Add(on);
  return p.End();
}

Motion Translation(double x, double y, double z) {
  Motion m;
  m.translation[0] = x;
  m.translation[1] = y;
  m.translation[2] = z;
  return m;
}

void ExpectTranslation(const Problem& p, UnitId u, double x, double y, double z) {
  const Motion m = p.MotionOf(u);
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(m.rotation[i], identity[i], 1e-12) << "unit " << u << " turned";
  EXPECT_NEAR(m.translation[0], x, 1e-9) << "unit " << u;
  EXPECT_NEAR(m.translation[1], y, 1e-9) << "unit " << u;
  EXPECT_NEAR(m.translation[2], z, 1e-9) << "unit " << u;
}

// A right triangle A B C (A fixed, B on the x axis, C in z = 0) whose three sides are scaled.
TEST(SolverCoreContinuation, TenfoldDimensionsKeepTheTriangleOriented) {
  for (double scale : {10.0, 0.1}) {
    Problem p;
    const UnitId ground = scenes::AddPlane(p, {0, 0, 0}, {0, 0, 1});
    const UnitId axis = AddLine(p, {0, 0, 0}, {1, 0, 0});
    p.Fix(ground);
    p.Fix(axis);
    const UnitId a = scenes::AddPoint(p, {0, 0, 0});
    p.Fix(a);
    const UnitId b = scenes::AddPoint(p, {4, 0, 0});
    const UnitId c = scenes::AddPoint(p, {4, 3, 0});
    p.Begin();
    Primitive onAxis = Make(PrimitiveKind::PointOnLine);
    onAxis.p = Feature::OriginOf(b);
    onAxis.q = Feature::OriginOf(axis);
    onAxis.d = Feature::DirectionOf(axis);
    p.Add(onAxis);
    p.End();
    PointInPlane(p, c, ground);
    scenes::AddDistance(p, a, b, 4 * scale);
    scenes::AddDistance(p, b, c, 3 * scale);
    scenes::AddDistance(p, c, a, 5 * scale);
    ASSERT_EQ(p.Solve().code, 0) << scale;
    const Point pb = scenes::PointOf(p, b), pc = scenes::PointOf(p, c);
    EXPECT_NEAR(pb[0], 4 * scale, 1e-9 * scale);
    EXPECT_NEAR(pc[0], 4 * scale, 1e-9 * scale);
    EXPECT_NEAR(pc[1], 3 * scale, 1e-9 * scale);
  }
}

// A line through a fixed point in z = 0 at an unsigned angle to the x axis, from 5 to 175 degrees: it
// turns through the upper half rather than flipping to the mirror answer.
TEST(SolverCoreContinuation, AngleOpenedBy170DegreesStaysOnItsSide) {
  Problem p;
  const UnitId ground = scenes::AddPlane(p, {0, 0, 0}, {0, 0, 1});
  const UnitId x = AddLine(p, {0, 0, 0}, {1, 0, 0});
  p.Fix(ground);
  p.Fix(x);
  const double start = 5 * kPi / 180;
  const UnitId m = AddLine(p, {0, 0, 0}, {std::cos(start), std::sin(start), 0});
  LineInPlane(p, m, ground);
  p.Begin();
  Primitive through = Make(PrimitiveKind::PointOnLine);
  through.p = Feature::OriginOf(x);
  through.q = Feature::OriginOf(m);
  through.d = Feature::DirectionOf(m);
  p.Add(through);
  Primitive angle = Make(PrimitiveKind::Angle);
  angle.d = Feature::DirectionOf(x);
  angle.e = Feature::DirectionOf(m);
  angle.dim = Dimension::Of(175 * kPi / 180);
  p.Add(angle);
  p.End();
  ASSERT_EQ(p.Solve().code, 0);
  const Point d = DirectionOf(p, m);
  EXPECT_NEAR(std::atan2(d[1], d[0]), 175 * kPi / 180, 1e-9);
}

// Two walls in z = 0 joined by a fold line at x = 100 along y; the first fixed. The second carries a
// point (130, 30, 0), which turns about the fold.
struct Hinge {
  UnitId first, second, wall1, wall2, fold1, fold2, mark;
  ConstraintId angle;
};

Hinge AddHinge(Problem& p, UnitId previousBody, UnitId previousWall, UnitId previousFold, double x,
               double angle, double size = 1.0) {
  Hinge h{};
  BodyState start;
  h.second = p.AddBody(start);
  h.wall2 = scenes::AddPlane(p, {x + 50 * size, 0, 0}, {0, 0, 1});
  h.fold2 = AddLine(p, {x, 0, 0}, {0, 1, 0});
  h.mark = scenes::AddPoint(p, {x + 30 * size, 30 * size, 0});
  for (UnitId u : {h.wall2, h.fold2, h.mark}) p.Attach(u, h.second);
  h.first = previousBody;
  h.wall1 = previousWall;
  h.fold1 = previousFold;
  p.Begin();
  Primitive on = Make(PrimitiveKind::Coincident);
  on.p = Feature::OriginOf(h.fold2);
  on.q = Feature::OriginOf(h.fold1);
  p.Add(on);
  Primitive along = Make(PrimitiveKind::Parallel);
  along.d = Feature::DirectionOf(h.fold1);
  along.e = Feature::DirectionOf(h.fold2);
  p.Add(along);
  p.End();
  p.Begin();
  Primitive turn = Make(PrimitiveKind::SignedAngle);
  turn.d = Feature::DirectionOf(h.wall1);
  turn.e = Feature::DirectionOf(h.wall2);
  turn.axis = Feature::DirectionOf(h.fold1);
  turn.dim = Dimension::Of(angle);
  p.Add(turn);
  h.angle = p.End();
  return h;
}

// The same at sizes 0.1 to 100,000, the tolerances as given: the mark lands at the scaled place.
TEST(SolverCoreHinge, TurnsFromFlatInOneSolve) {
  for (double size : {1.0, 0.1, 1000.0, 100000.0})
    for (double angle : {kPi / 2, 2 * kPi / 3, kPi, -kPi}) {
      Problem p;
      const UnitId base = p.AddBody();
      const UnitId wall = scenes::AddPlane(p, {50 * size, 0, 0}, {0, 0, 1});
      const UnitId fold = AddLine(p, {100 * size, 0, 0}, {0, 1, 0});
      p.Attach(wall, base);
      p.Attach(fold, base);
      p.Fix(base);
      const Hinge h = AddHinge(p, base, wall, fold, 100 * size, angle, size);
      ASSERT_EQ(p.Solve().code, 0) << angle << " at " << size;
      const Point q = scenes::PointOf(p, h.mark);
      EXPECT_NEAR(q[0] / size, 100 + 30 * std::cos(angle), 1e-9) << angle << " at " << size;
      EXPECT_NEAR(q[1] / size, 30, 1e-9) << angle << " at " << size;
      EXPECT_NEAR(q[2] / size, -30 * std::sin(angle), 1e-9) << angle << " at " << size;
    }
}

TEST(SolverCoreHinge, ChainOf200HingesTurnsInOneSolve) {
  Problem p;
  const UnitId base = p.AddBody();
  UnitId wall = scenes::AddPlane(p, {50, 0, 0}, {0, 0, 1});
  UnitId body = base;
  p.Attach(wall, base);
  p.Fix(base);
  std::vector<Hinge> hinges;
  const double angle = 2 * kPi / 3;
  for (int k = 1; k <= 200; ++k) {
    const UnitId fold = AddLine(p, {100.0 * k, 0, 0}, {0, 1, 0});
    p.Attach(fold, body);
    hinges.push_back(AddHinge(p, body, wall, fold, 100.0 * k, angle));
    body = hinges.back().second;
    wall = hinges.back().wall2;
  }
  ASSERT_EQ(p.Solve().code, 0);
  // Measured from the geometry: each wall's normal turned by the angle about its fold from the one
  // before, and each fold line shared.
  for (const Hinge& h : hinges) {
    const Point n1 = DirectionOf(p, h.wall1), n2 = DirectionOf(p, h.wall2);
    const double sine = n1[2] * n2[0] - n1[0] * n2[2];  // (n1 x n2) . y
    const double cosine = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
    EXPECT_NEAR(std::atan2(sine, cosine), angle, 1e-9);
    EXPECT_LT(scenes::Distance(scenes::PointOf(p, h.fold1), scenes::PointOf(p, h.fold2)), 1e-9);
  }
}

// A planar four-bar A B C D (A, D fixed): a longer coupler moves B and C on the branch where they
// started, not on its mirror image across B D.
TEST(SolverCoreHinge, FourBarStaysOnItsBranch) {
  Problem p;
  const UnitId ground = scenes::AddPlane(p, {0, 0, 0}, {0, 0, 1});
  p.Fix(ground);
  const UnitId a = scenes::AddPoint(p, {0, 0, 0}), d = scenes::AddPoint(p, {4, 0, 0});
  p.Fix(a);
  p.Fix(d);
  const UnitId b = scenes::AddPoint(p, {0, 2, 0}), c = scenes::AddPoint(p, {4, 3, 0});
  PointInPlane(p, b, ground);
  PointInPlane(p, c, ground);
  scenes::AddDistance(p, a, b, 2);
  scenes::AddDistance(p, b, c, 4.5);
  scenes::AddDistance(p, c, d, 3);
  ASSERT_EQ(p.Solve().code, 0);
  const Point pb = scenes::PointOf(p, b), pc = scenes::PointOf(p, c), pd = scenes::PointOf(p, d);
  EXPECT_NEAR(scenes::Distance(pb, pc), 4.5, 1e-9);
  EXPECT_LT(CrossZ(Sub(pc, pb), Sub(pd, pb)), 0.0);
  EXPECT_GT(pc[1], 0.0);
}

// A point of a sketch stays free within the sketch and rides with it when the sketch is moved.
TEST(SolverCoreStayInPlace, SketchPointRidesWithItsSketch) {
  Problem p;
  const UnitId sketch = p.AddBody();
  const UnitId point = scenes::AddPoint(p, {3, 4, 0});
  ASSERT_TRUE(p.InSketch(point, sketch));
  Motion turn;
  const double c = std::cos(0.5), s = std::sin(0.5);
  const double rotation[9] = {c, -s, 0, s, c, 0, 0, 0, 1};  // half a radian about z
  std::copy(rotation, rotation + 9, turn.rotation);
  turn.translation[0] = 1, turn.translation[1] = 2, turn.translation[2] = 7;
  p.SetMove(sketch, turn);
  ASSERT_EQ(p.Solve().code, 0);
  const Point x = scenes::PointOf(p, point);
  EXPECT_NEAR(x[0], 1 + 3 * c - 4 * s, 1e-9);
  EXPECT_NEAR(x[1], 2 + 3 * s + 4 * c, 1e-9);
  EXPECT_NEAR(x[2], 7, 1e-9);
}

// A face at a variable distance from a fixed one, the variable limited to 10: a drag stops there.
TEST(SolverCoreStayInPlace, DragStopsAtAnActiveLimit) {
  Problem p;
  const UnitId x0 = scenes::AddPlane(p, {0, 0, 0}, {1, 0, 0});
  p.Fix(x0);
  const UnitId x1 = scenes::AddPlane(p, {5, 0, 0}, {1, 0, 0});
  const UnitId gap = p.AddScalar(5);
  p.SetLimits(gap, 0, 10, true, true);
  p.Begin();
  Primitive parallel = Make(PrimitiveKind::Parallel);
  parallel.d = Feature::DirectionOf(x0);
  parallel.e = Feature::DirectionOf(x1);
  p.Add(parallel);
  Primitive offset = Make(PrimitiveKind::PointPlaneOffset);
  offset.p = Feature::OriginOf(x1);
  offset.q = Feature::OriginOf(x0);
  offset.d = Feature::DirectionOf(x0);
  offset.dim = Dimension::Bound(gap);
  p.Add(offset);
  p.End();
  p.SetMove(x1, Translation(15, 0, 0));
  ASSERT_EQ(p.Solve().code, 0);
  EXPECT_EQ(p.MoveStatusOf(x1), MoveStatus::Partial);
  EXPECT_NEAR(scenes::PointOf(p, x1)[0], 10, 1e-9);
  EXPECT_NEAR(p.Scalar(gap), 10, 1e-12);
}

// X1 (x = 100) and X0 (x = 0) at distance 100; X1 dragged by 15 along x.
struct Faces {
  Problem p;
  UnitId x1, x0;
  Faces() {
    x1 = scenes::AddPlane(p, {100, 0, 0}, {1, 0, 0});
    x0 = scenes::AddPlane(p, {0, 0, 0}, {1, 0, 0});
    scenes::AddPlaneDistance(p, x1, x0, 100);
    p.SetMove(x1, Translation(15, 0, 0));
  }
};

TEST(SolverCoreStayInPlace, DraggedFaceDragsItsPartnerByTranslation) {
  Faces f;
  ASSERT_EQ(f.p.Solve().code, 0);
  EXPECT_EQ(f.p.MoveStatusOf(f.x1), MoveStatus::Reached);
  ExpectTranslation(f.p, f.x1, 15, 0, 0);
  ExpectTranslation(f.p, f.x0, 15, 0, 0);
  f.p.Undo();
  EXPECT_EQ(scenes::PointOf(f.p, f.x1)[0], 100.0);
  EXPECT_EQ(scenes::PointOf(f.p, f.x0)[0], 0.0);
}

TEST(SolverCoreStayInPlace, FrozenPartnerBlocksTheDragAndSoftOneFollows) {
  Faces frozen;
  frozen.p.Fix(frozen.x0);
  frozen.p.Solve();
  EXPECT_EQ(frozen.p.MoveStatusOf(frozen.x1), MoveStatus::Blocked);
  EXPECT_FALSE(frozen.p.Changed(frozen.x1));
  Faces soft;
  soft.p.SetSoftFix(soft.x0, 2.0);
  ASSERT_EQ(soft.p.Solve().code, 0);
  ExpectTranslation(soft.p, soft.x0, 15, 0, 0);
}

// A box top Z1 (z = 40) with a fillet F of radius 10 to the side X1 (x = 100), and the fillet's edges
// on both faces: dragging the top up carries the fillet and its edges with it, and leaves X1 alone.
TEST(SolverCoreStayInPlace, DraggedTopCarriesItsFilletByTranslation) {
  Problem p;
  const UnitId z1 = scenes::AddPlane(p, {0, 0, 40}, {0, 0, 1});
  LeafState cylinder;
  cylinder.origin[0] = 90, cylinder.origin[2] = 30;
  cylinder.direction[0] = 0, cylinder.direction[1] = 1, cylinder.direction[2] = 0;
  cylinder.sizes[0] = 10;
  const UnitId f = p.AddLeaf(UnitKind::Cylinder, cylinder);
  const UnitId top = AddLine(p, {90, 0, 40}, {0, 1, 0});
  const UnitId x1 = scenes::AddPlane(p, {100, 0, 0}, {1, 0, 0});
  const UnitId side = AddLine(p, {100, 0, 30}, {0, 1, 0});
  // Tangency: the axis parallel to the plane, at the radius from it, on the inner side.
  for (UnitId plane : {z1, x1}) {
    p.Begin();
    Primitive along = Make(PrimitiveKind::Perpendicular);
    along.d = Feature::DirectionOf(f);
    along.e = Feature::DirectionOf(plane);
    p.Add(along);
    Primitive offset = Make(PrimitiveKind::PointPlaneOffset);
    offset.p = Feature::OriginOf(f);
    offset.q = Feature::OriginOf(plane);
    offset.d = Feature::DirectionOf(plane);
    offset.dim = Dimension::Of(10);
    offset.sign = Sign::Minus;
    p.Add(offset);
    p.End();
  }
  // Each edge lies on its face and on the contact line of the fillet with that face.
  for (auto [edge, plane] : {std::pair{top, z1}, std::pair{side, x1}}) {
    LineInPlane(p, edge, plane);
    p.Begin();
    Primitive contact = Make(PrimitiveKind::PointOnOffsetLine);
    contact.p = Feature::OriginOf(edge);
    contact.q = Feature::OriginOf(f);
    contact.d = Feature::DirectionOf(f);
    contact.axis = Feature::DirectionOf(plane);
    contact.dim = Dimension::Of(10);
    p.Add(contact);
    p.End();
  }
  p.SetMove(z1, Translation(0, 0, 5));
  ASSERT_EQ(p.Solve().code, 0);
  for (UnitId u : {z1, f, top, side}) ExpectTranslation(p, u, 0, 0, 5);
  EXPECT_FALSE(p.Changed(x1));
}

// Z1 (z = 40), X1 (x = 100) and their edge H (100, 40) along y; the signed angle from Z1 to X1 about
// H opened from 90 to 120 degrees: X1 turns about H, and Z1 and H stay.
TEST(SolverCoreStayInPlace, AngleOpensAboutItsEdge) {
  Problem p;
  const UnitId z1 = scenes::AddPlane(p, {0, 0, 40}, {0, 0, 1});
  const UnitId x1 = scenes::AddPlane(p, {100, 0, 0}, {1, 0, 0});
  const UnitId h = AddLine(p, {100, 0, 40}, {0, 1, 0});
  LineInPlane(p, h, z1);
  LineInPlane(p, h, x1);
  p.Begin();
  Primitive angle = Make(PrimitiveKind::SignedAngle);
  angle.d = Feature::DirectionOf(z1);
  angle.e = Feature::DirectionOf(x1);
  angle.axis = Feature::DirectionOf(h);
  angle.dim = Dimension::Of(120 * kPi / 180);
  p.Add(angle);
  const ConstraintId a = p.End();
  p.SetHinge(h, a);
  ASSERT_EQ(p.Solve().code, 0);
  const Point n = DirectionOf(p, x1);
  EXPECT_NEAR(n[0], std::sqrt(3.0) / 2, 1e-9);
  EXPECT_NEAR(n[1], 0, 1e-12);
  EXPECT_NEAR(n[2], -0.5, 1e-9);
  EXPECT_FALSE(p.Changed(z1));
  EXPECT_FALSE(p.Changed(h));
}

}  // namespace
}  // namespace tvs
