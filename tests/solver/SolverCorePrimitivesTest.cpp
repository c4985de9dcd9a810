// Every residual primitive's analytic derivatives against central differences over every dof of every
// unit kind it can read (free leaves, a body member, scalars, help parameters).
#include "core/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace tvs::core {
namespace {

// Normalizes, so the components in the scene below give proportions only: (0.3, 0.5, 0.8) has
// length 0.98995 and is scaled up to 1. A zero vector has no direction to give and must not be
// passed.
Vec3 Unit(double x, double y, double z) { return Vec3(x, y, z).normalized(); }

// A helix in its own frame: (cos t, sin t, t / 4).
class Helix : public ParametricShape {
 public:
  int ParameterCount() const override { return 1; }
  // Row i of d is the derivative of p by parameter i, written out by hand so that the chain rule
  // of the primitives rests on exact tangents. At t = 0 the point is (1, 0, 0) and the tangent (0,
  // 1, 0.25). A change to p must be carried into d and into SecondDerivative.
  void Evaluate(const double* t, double p[3], double d[2][3]) const override {
    p[0] = std::cos(t[0]);
    p[1] = std::sin(t[0]);
    p[2] = t[0] / 4;
    d[0][0] = -std::sin(t[0]);
    d[0][1] = std::cos(t[0]);
    d[0][2] = 0.25;
    // The array has two rows whatever the parameter count, so the row of the parameter a curve
    // lacks is cleared instead of being left uninitialized.
    d[1][0] = d[1][1] = d[1][2] = 0;
  }
  // The scene reads its parameters at 0.6 and -0.3, so the tiny steps of the test stay far from
  // both ends of this range.
  void ParameterRange(int, double& low, double& high) const override {
    low = -10;
    high = 10;
  }
  // The derivative of d[0] in Evaluate. The height is linear in t, hence the zero, and true
  // reports that the values were filled in. Saddle does not override this and keeps the behaviour
  // of the base class.
  bool SecondDerivative(double t, double second[3]) const override {
    second[0] = -std::cos(t);
    second[1] = -std::sin(t);
    second[2] = 0;
    return true;
  }
};

// A saddle in its own frame: (u, v, u v / 2 + u^2 / 5).
class Saddle : public ParametricShape {
 public:
  int ParameterCount() const override { return 2; }
  void Evaluate(const double* t, double p[3], double d[2][3]) const override {
    // The u^2 term makes the two parameters unequal, so exchanging them shows in the numbers. At
    // (0.6, -0.3) the height is -0.09 + 0.072 = -0.018 and its slopes are 0.09 and 0.3; at (-0.3,
    // 0.6) the height is -0.072.
    p[0] = t[0], p[1] = t[1], p[2] = t[0] * t[1] / 2 + t[0] * t[0] / 5;
    d[0][0] = 1, d[0][1] = 0, d[0][2] = t[1] / 2 + 2 * t[0] / 5;
    d[1][0] = 0, d[1][1] = 1, d[1][2] = t[0] / 2;
  }
  void ParameterRange(int, double& low, double& high) const override {
    low = -10;
    high = 10;
  }
};

// Each value is both an index into the vector of Scene and the unit id that features and
// dimensions refer to. The enum is unscoped so that it converts to those integers, and Count must
// stay last because it sizes the scene and bounds the loop over units.
enum Id { A, B, L, P, C, Y, K, S, T, Body, Member, V, W, Shape, Help, Patch, Count };

// Builds the same state on every call, with oblique directions and offset origins so that few
// terms of a residual vanish by symmetry. Copies of the vector share the two shape objects, which
// is harmless as these hold no state.
std::vector<UnitData> Scene() {
  std::vector<UnitData> u(Count);
  // Fills only these fields; whatever else a unit needs, such as a placement or an owning body, is
  // set after the call. Points and the sphere get UnitZ as a filler, since no case reads their
  // direction.
  auto leaf = [&](Id id, UnitKind kind, Vec3 o, Vec3 d, double s0 = 0, double s1 = 0) {
    u[id].kind = kind;
    u[id].origin = o;
    u[id].direction = d;
    u[id].sizes[0] = s0;
    u[id].sizes[1] = s1;
  };
  leaf(A, UnitKind::Point, {1.2, -0.3, 0.7}, Vec3::UnitZ());
  leaf(B, UnitKind::Point, {0.2, 0.9, -0.4}, Vec3::UnitZ());
  leaf(L, UnitKind::Line, {0.1, 0.2, 0.3}, Unit(0.3, 0.5, 0.8));
  leaf(P, UnitKind::Plane, {0.5, -0.2, 0.1}, Unit(0.2, -0.4, 0.9));
  leaf(C, UnitKind::Circle, {0.3, 0.4, -0.2}, Unit(-0.5, 0.3, 0.8), 0.7);
  leaf(Y, UnitKind::Cylinder, {-0.2, 0.1, 0.5}, Unit(0.6, -0.2, 0.7), 0.9);
  leaf(K, UnitKind::Cone, {0.4, 0.4, 0.4}, Unit(0.1, 0.9, 0.3), 0.4);
  leaf(S, UnitKind::Sphere, {-0.3, 0.6, 0.2}, Vec3::UnitZ(), 1.1);
  leaf(T, UnitKind::Torus, {0.2, -0.5, 0.3}, Unit(0.3, 0.3, 0.9), 1.5, 0.4);
  u[Body].kind = UnitKind::Body;
  u[Body].rotation = Eigen::AngleAxisd(0.7, Unit(1, 2, 3)).toRotationMatrix();
  u[Body].translation = {0.3, -0.1, 0.2};
  u[Body].pivot = {0.1, 0.1, 0.4};
  leaf(Member, UnitKind::Line, {0.6, 0.1, -0.3}, Unit(-0.2, 0.7, 0.4));
  // From here the line follows the body, so a primitive that reads Member has its derivatives
  // checked in the columns of Body.
  u[Member].body = Body;
  u[V].kind = u[W].kind = u[Help].kind = UnitKind::Scalar;
  u[V].value = 0.8;
  u[W].value = -0.3;
  u[Help].value = 0.6;
  leaf(Shape, UnitKind::Curve, {0, 0, 0}, Vec3::UnitZ());
  u[Shape].shape = std::make_shared<Helix>();
  // The shape is evaluated in its own frame, so a turned and shifted placement makes the
  // derivatives depend on the rotation as well as on the curve.
  u[Shape].rotation = Eigen::AngleAxisd(-0.4, Unit(0, 1, 1)).toRotationMatrix();
  u[Shape].translation = {0.5, 0.5, -0.5};
  u[Shape].pivot = {0.2, 0, 0};
  leaf(Patch, UnitKind::Surface, {0, 0, 0}, Vec3::UnitZ());
  u[Patch].shape = std::make_shared<Saddle>();
  u[Patch].rotation = Eigen::AngleAxisd(0.3, Unit(1, 0, 1)).toRotationMatrix();
  u[Patch].translation = {-0.2, 0.4, 0.1};
  return u;
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores only. The sign is handed to EvaluatePrimitive and picks between the branches of a
// primitive that has two.
struct Case {
  std::string name;
  Primitive primitive;
  int sign = 1;
};

// One variable p is refilled for case after case. A call of make clears all its fields, whereas a
// case that follows without one inherits everything it does not overwrite, so the order of such
// neighbours matters.
std::vector<Case> Cases() {
  using F = Feature;
  auto make = [](PrimitiveKind k) {
    Primitive p;
    p.kind = k;
    return p;
  };
  std::vector<Case> cases;
  // Takes the primitive by value, so the stored case is a copy and later edits of p do not reach
  // it.
  auto add = [&](std::string name, Primitive p, int sign = 1) {
    cases.push_back({std::move(name), std::move(p), sign});
  };
  Primitive p = make(PrimitiveKind::Coincident);
  p.p = F::OriginOf(A), p.q = F::OriginOf(B);
  add("Coincident", p);
  p = make(PrimitiveKind::PointOnLine);
  p.p = F::OriginOf(A), p.q = F::OriginOf(L), p.d = F::DirectionOf(L);
  add("PointOnLine", p);
  p = make(PrimitiveKind::PointOnOffsetLine);
  p.p = F::OriginOf(A), p.q = F::OriginOf(Y), p.d = F::DirectionOf(Y), p.axis = F::DirectionOf(P);
  // Binding the dimension to V lets the residual depend on a scalar unit, so the column of V is
  // compared along with those of the geometry. A dimension made with Of is a plain number and adds
  // no column.
  p.dim = Dimension::Bound(V);
  add("PointOnOffsetLine", p, -1);
  p = make(PrimitiveKind::PointPlaneOffset);
  p.p = F::OriginOf(A), p.q = F::OriginOf(P), p.d = F::DirectionOf(P), p.dim = Dimension::Bound(V, 2.0);
  add("PointPlaneOffset", p);
  p = make(PrimitiveKind::PointPointDistance);
  p.p = F::OriginOf(A), p.q = F::OriginOf(B), p.dim = Dimension::Bound(V);
  add("PointPointDistance", p);
  p = make(PrimitiveKind::PointLineDistance);
  p.p = F::OriginOf(A), p.q = F::OriginOf(L), p.d = F::DirectionOf(L), p.dim = Dimension::Of(0.5);
  add("PointLineDistance", p);
  p = make(PrimitiveKind::LineLineDistance);
  p.p = F::OriginOf(L), p.d = F::DirectionOf(L), p.q = F::OriginOf(Y), p.e = F::DirectionOf(Y);
  p.dim = Dimension::Bound(V);
  add("LineLineDistance", p, -1);
  p = make(PrimitiveKind::AlongDirection);
  p.p = F::OriginOf(A), p.q = F::OriginOf(B), p.d = F::DirectionOf(L), p.dim = Dimension::Bound(V);
  add("AlongDirection", p);
  p = make(PrimitiveKind::Parallel);
  p.d = F::DirectionOf(L), p.e = F::DirectionOf(Y);
  add("Parallel", p);
  add("ParallelOpposite", p, -1);
  p = make(PrimitiveKind::Perpendicular);
  p.d = F::DirectionOf(L), p.e = F::DirectionOf(P);
  add("Perpendicular", p);
  p = make(PrimitiveKind::Angle);
  p.d = F::DirectionOf(L), p.e = F::DirectionOf(Y), p.dim = Dimension::Bound(V);
  add("Angle", p);
  p = make(PrimitiveKind::SignedAngle);
  p.d = F::DirectionOf(P), p.e = F::DirectionOf(C), p.axis = F::DirectionOf(L), p.dim = Dimension::Bound(W);
  add("SignedAngle", p);
  p = make(PrimitiveKind::RotatedPoint);
  p.p = F::OriginOf(A), p.q = F::OriginOf(L), p.d = F::DirectionOf(L), p.e = F::OriginOf(B);
  p.dim = Dimension::Bound(W, 2.0);
  add("RotatedPoint", p);
  p = make(PrimitiveKind::RotatedPointOnLine);
  p.p = F::OriginOf(A), p.q = F::OriginOf(L), p.d = F::DirectionOf(L), p.e = F::OriginOf(B);
  p.axis = F::DirectionOf(Y), p.dim = Dimension::Bound(W, 2.0);
  add("RotatedPointOnLine", p);
  // Only the kind changes: points, axis and bound angle are those of the case above.
  p.kind = PrimitiveKind::RotatedPointOnPlane;
  add("RotatedPointOnPlane", p);
  p = make(PrimitiveKind::RotatedDirection);
  p.d = F::DirectionOf(Y), p.e = F::DirectionOf(P), p.axis = F::DirectionOf(L), p.dim = Dimension::Bound(V);
  add("RotatedDirection", p);
  p = make(PrimitiveKind::PointOnSphere);
  p.p = F::OriginOf(A), p.q = F::OriginOf(S), p.s0 = F::SizeOf(S);
  add("PointOnSphere", p);
  p = make(PrimitiveKind::PointOnCylinder);
  p.p = F::OriginOf(A), p.q = F::OriginOf(Y), p.d = F::DirectionOf(Y), p.s0 = F::SizeOf(Y);
  add("PointOnCylinder", p);
  p = make(PrimitiveKind::PointOnCone);
  p.p = F::OriginOf(A), p.q = F::OriginOf(K), p.d = F::DirectionOf(K), p.s0 = F::SizeOf(K);
  add("PointOnCone", p, -1);
  p = make(PrimitiveKind::PointOnTorus);
  p.p = F::OriginOf(A), p.q = F::OriginOf(T), p.d = F::DirectionOf(T), p.s0 = F::SizeOf(T, 0),
  p.s1 = F::SizeOf(T, 1);
  add("PointOnTorus", p);
  p = make(PrimitiveKind::PointOnCircle);
  p.p = F::OriginOf(A), p.q = F::OriginOf(C), p.d = F::DirectionOf(C), p.s0 = F::SizeOf(C);
  add("PointOnCircle", p);
  p = make(PrimitiveKind::CirclePlaneOffset);
  p.p = F::OriginOf(C), p.e = F::DirectionOf(C), p.s0 = F::SizeOf(C), p.q = F::OriginOf(P),
  p.d = F::DirectionOf(P), p.dim = Dimension::Bound(V);
  add("CirclePlaneOffset", p);
  add("CirclePlaneOffsetBehind", p, -1);
  p = make(PrimitiveKind::PointConeOffset);
  p.p = F::OriginOf(A), p.q = F::OriginOf(K), p.d = F::DirectionOf(K), p.s0 = F::SizeOf(K);
  p.dim = Dimension::Bound(V);
  add("PointConeOffset", p);
  add("PointConeOffsetOtherNappe", p, -1);
  p = make(PrimitiveKind::RimOnCone);
  p.p = F::OriginOf(C), p.e = F::SizeOf(C), p.q = F::OriginOf(K), p.d = F::DirectionOf(K),
  p.s0 = F::SizeOf(K);
  add("RimOnConeOtherNappe", p, -1);
  p = make(PrimitiveKind::MirroredCoincident);
  p.p = F::OriginOf(A), p.q = F::OriginOf(B), p.e = F::OriginOf(P), p.axis = F::DirectionOf(P);
  add("MirroredCoincident", p);
  p = make(PrimitiveKind::SizeRelation);
  p.s0 = F::SizeOf(C), p.s1 = F::SizeOf(Y), p.dim = {0.1, kInvalid, 2.0};
  add("SizeRelationOfTwoSizes", p);
  p = make(PrimitiveKind::SizeRelation);
  p.s0 = F::SizeOf(S), p.dim = Dimension::Bound(V);
  add("SizeRelationToVariable", p);
  p = make(PrimitiveKind::Linear);
  p.scalars = {V, W}, p.coefficients = {2.0, -3.0}, p.constant = 0.5;
  add("Linear", p);
  p = make(PrimitiveKind::Function);
  p.scalars = {V, W};
  // x and g follow the order of p.scalars. With V = 0.8 and W = -0.3 the value is -0.24 + 0.7174 =
  // 0.4774, and the gradient is (0.3967, 0.8). The two slopes differ, so mixing up the scalars
  // would be noticed.
  p.function = [](std::span<const double> x, std::span<double> g) {
    g[0] = x[1] + std::cos(x[0]);
    g[1] = x[0];
    return x[0] * x[1] + std::sin(x[0]);
  };
  add("Function", p);
  p = make(PrimitiveKind::PointOnShape);
  // The shape is named by its unit id and its curve parameter comes from the scalar Help, so the
  // derivative by Help tests the tangent that Evaluate returns.
  p.p = F::OriginOf(A), p.shape = Shape, p.e = F::ValueOf(Help);
  add("PointOnShape", p);
  p = make(PrimitiveKind::LineCurveDistance);
  p.p = F::OriginOf(L), p.d = F::DirectionOf(L), p.shape = Shape, p.e = F::ValueOf(Help);
  p.dim = Dimension::Bound(V);
  add("LineCurveDistance", p);
  p = make(PrimitiveKind::CurvePointOnLine);
  p.p = F::OriginOf(L), p.d = F::DirectionOf(L), p.shape = Shape, p.e = F::ValueOf(Help);
  add("CurvePointOnLine", p);
  p = make(PrimitiveKind::MirroredPointOnShape);
  // Uses the body member as the point, which chains the mirror with the motion of the body.
  p.p = F::OriginOf(Member), p.q = F::OriginOf(P), p.d = F::DirectionOf(P), p.shape = Shape;
  p.e = F::ValueOf(Help);
  add("MirroredPointOnShape", p);
  // The shared parameter in W, the point's own in Help: either as the first parameter.
  p = make(PrimitiveKind::PointOnIsoCurve);
  p.p = F::OriginOf(A), p.shape = Patch, p.e = F::ValueOf(Help), p.s1 = F::ValueOf(W);
  add("PointOnIsoCurve", p);
  // Shape and both parameters stay from the case above, while the point gives way to one at 1.7 on
  // a line, so the line's direction enters the derivatives too.
  p.p = F::OriginOf(L), p.d = F::DirectionOf(L), p.dim = Dimension::Of(1.7);
  add("LinePointOnIsoCurve", p, -1);
  p = make(PrimitiveKind::ParallelNormals);
  p.p = F::OriginOf(A), p.q = F::OriginOf(K), p.d = F::DirectionOf(K), p.e = F::OriginOf(T),
  p.axis = F::DirectionOf(T), p.s1 = F::SizeOf(T);
  add("ParallelNormalsOfConeAndTorus", p, -1);
  // The torus moves into the first slot and now supplies s0. The cylinder passes no size, so s1 is
  // reset to an empty feature; otherwise the torus size of the previous case would remain there.
  p.q = F::OriginOf(T), p.d = F::DirectionOf(T), p.s0 = F::SizeOf(T), p.e = F::OriginOf(Y),
  p.axis = F::DirectionOf(Y), p.s1 = Feature{};
  add("ParallelNormalsOfTorusAndCylinder", p);
  p = make(PrimitiveKind::StationaryOnCircle);
  p.p = F::OriginOf(A), p.q = F::OriginOf(C), p.d = F::DirectionOf(C), p.e = F::OriginOf(B);
  add("StationaryOnCircleToPoint", p);
  // The circle and the point on it are kept; setting the axis is what turns the target from a
  // point into a line.
  p.e = F::OriginOf(L), p.axis = F::DirectionOf(L);
  add("StationaryOnCircleToLine", p);
  p = make(PrimitiveKind::CircleCurveDistance);
  p.p = F::OriginOf(A), p.q = F::OriginOf(C), p.d = F::DirectionOf(C), p.shape = Shape,
  p.e = F::ValueOf(Help);
  p.dim = Dimension::Bound(V);
  add("CircleCurveDistance", p);
  p = make(PrimitiveKind::LineTangentToCurve);
  p.p = F::OriginOf(L), p.d = F::DirectionOf(L), p.shape = Shape, p.e = F::ValueOf(Help);
  add("LineTangentToCurve", p, -1);
  p = make(PrimitiveKind::CircleTangentToCurve);
  p.p = F::OriginOf(C), p.d = F::DirectionOf(C), p.s0 = F::SizeOf(C), p.shape = Shape, p.e = F::ValueOf(Help);
  add("CircleTangentToCurve", p);
  p = make(PrimitiveKind::Coincident);
  p.p = F::OriginOf(Member), p.q = F::OriginOf(B);
  add("MemberPoint", p);
  p = make(PrimitiveKind::SignedAngle);
  p.d = F::DirectionOf(Member), p.e = F::DirectionOf(Y), p.axis = F::DirectionOf(L);
  add("MemberDirection", p);
  return cases;
}

// Entries of each row, summed per (unit, dof).
std::vector<std::map<std::pair<int, int>, double>> Gradients(const RowBuffer& rows) {
  std::vector<std::map<std::pair<int, int>, double>> out(rows.Count());
  // The entries of row i lie from begin[i] up to, but not including, begin[i + 1]. A unit read
  // through two features, such as the origin and direction of one line, may list the same dof
  // twice, so the coefficients are added. A dof that is not listed has no key.
  for (int i = 0; i < rows.Count(); ++i)
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k)
      out[i][{rows.entries[k].unit, rows.entries[k].dof}] += rows.entries[k].coefficient;
  return out;
}

RowBuffer Rows(const Case& c, const std::vector<UnitData>& units) {
  std::vector<bool> free(units.size(), true);
  // Member has no motion of its own here, as it is carried by Body.
  free[Member] = false;
  RowBuffer rows;
  EvaluatePrimitive(c.primitive, c.sign, EvalContext{units, free}, rows);
  return rows;
}

class EveryPrimitive : public testing::TestWithParam<Case> {};

TEST_P(EveryPrimitive, JacobianMatchesFiniteDifferences) {
  const Case& c = GetParam();
  const std::vector<UnitData> base = Scene();
  const RowBuffer rows = Rows(c, base);
  // Stops the test at once, because comparing row by row means nothing if the primitive wrote a
  // different number of rows than its kind declares.
  ASSERT_EQ(rows.Count(), RowCount(c.primitive.kind));
  const auto gradients = Gradients(rows);
  // Balances two errors of a central difference: truncation shrinks with h^2, about 1e-12, while
  // rounding grows as 1e-16 / h, about 1e-10. Both stay well below the tolerance of 1e-6.
  constexpr double h = 1e-6;
  for (int u = 0; u < Count; ++u) {
    if (u == Member) continue;
    for (int j = 0; j < OwnDofCount(base[u]); ++j) {
      // Both copies start from the undisturbed scene, so steps do not add up from one dof to the
      // next.
      std::vector<UnitData> plus = base, minus = base;
      std::vector<double> step(OwnDofCount(base[u]), 0.0);
      step[j] = h;
      // The step goes through ApplyStep instead of being added to the fields, so directions and
      // rotations change by the same local dofs that the gradient columns are expressed in.
      ApplyStep(plus[u], step);
      step[j] = -h;
      ApplyStep(minus[u], step);
      const RowBuffer up = Rows(c, plus), down = Rows(c, minus);
      for (int i = 0; i < rows.Count(); ++i) {
        const double numeric = (up.values[i] - down.values[i]) / (2 * h);
        const auto it = gradients[i].find({u, j});
        // An unlisted dof counts as a zero derivative, so a forgotten entry fails too: with a
        // numeric slope of 0.5 the difference is 0.5 against an allowed 1.5e-6.
        const double analytic = it == gradients[i].end() ? 0.0 : it->second;
        // Absolute near zero and relative for large slopes: 1e-6 at a slope of 0, 1e-5 at a slope
        // of 9.
        EXPECT_NEAR(analytic, numeric, 1e-6 * (1 + std::abs(numeric)))
            << c.name << " row " << i << " unit " << u << " dof " << j;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SolverCore, EveryPrimitive, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A direction along an axis, or between tied axes, that a step turns by rounding keeps its normal
// frame: the columns of its turns and of its motion across it stay the same from one step to the next.
TEST(NormalFrame, RoundingDoesNotFlipIt) {
  const double r = std::sqrt(0.5), t = 1.0 / std::sqrt(3.0);
  // Each direction has components of equal size, two zeros or two or three tied values, where a
  // choice of reference axis by comparing sizes could be tipped by the last bit.
  const Vec3 directions[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {r, r, 0}, {0, -r, r}, {t, t, t}};
  for (const Vec3& d : directions) {
    const NormalFrame base = FrameOf(d);
    for (int axis = 0; axis < 3; ++axis)
      for (double nudge : {-1e-16, 1e-16, 3e-15}) {
        Vec3 turned = d;
        turned[axis] += nudge;
        // Restores unit length, so that the products below measure angles only.
        turned.normalize();
        const NormalFrame frame = FrameOf(turned);
        SCOPED_TRACE(testing::Message() << d.transpose() << " nudged " << nudge << " along " << axis);
        // The largest nudge is 3e-15, so a steady frame moves far less than this bound, whereas a
        // reversed e1 would be off by about 2.
        EXPECT_LT((frame.e1 - base.e1).norm(), 1e-13);
        EXPECT_LT((frame.e2 - base.e2).norm(), 1e-13);
        // Measured against the nudged direction, not d: the frame must follow the small turn and
        // not merely repeat the earlier one.
        EXPECT_NEAR(frame.e1.dot(turned), 0.0, 1e-15);
        // The triple product is 1 for a right-handed frame and -1 for a left-handed one, so
        // exchanged columns would fail here.
        EXPECT_NEAR(frame.e1.cross(frame.e2).dot(turned), 1.0, 1e-15);
      }
  }
}

}  // namespace
}  // namespace tvs::core
