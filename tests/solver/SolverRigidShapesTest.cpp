// Rigid curves and surfaces under constraints: each pair that the solver states holds again after a
// disturbance, the shapes move as rigid bodies through placements of their own, and a shape follows
// a dragged plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "SolverScene.h"
#include "YaxCSRigidShapes.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxSurface.h"

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHolds = 1e-7;
constexpr double kRadius = 5.0;
const YaxSurLimits kCylinderLimits(0.0, 2 * kPi, -20.0, 20.0);
const YaxSurLimits kPlaneLimits(-50.0, 50.0, -50.0, 50.0);

YaxMathPoint P(V3 p) { return {p.x, p.y, p.z}; }
V3 Of(const double p[3]) { return {p[0], p[1], p[2]}; }

// The modeler geometry and the scene that holds the rigid shapes made of it.
struct Shapes {
  YaxGeoFactory factory;
  Scene scene;

  YaxCSCurveGM& Chain(std::vector<std::pair<V3, V3>> iSegments) {
    std::vector<YaxCurve*> curves;
    std::vector<YaxCrvLimits> limits;
    std::vector<int> senses;
    for (auto [from, to] : iSegments) {
      curves.push_back(factory.CreateLine(P(from), P(to)));
      limits.push_back(curves.back()->GetLimits());
      senses.push_back(1);
    }
    auto& curve = scene.Own(std::make_unique<YaxCSCurveGM>(
        nullptr, static_cast<int>(curves.size()), curves.data(), limits.data(), senses.data(), 0.0, 1));
    scene.solver.AddGeometry(&curve);
    return curve;
  }
  YaxCSCurveGM& Arc(double iFirst, double iLast) {
    YaxCurve* circle =
        factory.CreateCircle(kRadius, YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
    const YaxCrvLimits limits(iFirst, iLast);
    const int sense = 1;
    auto& curve = scene.Own(std::make_unique<YaxCSCurveGM>(nullptr, 1, &circle, &limits, &sense, 0.0, 1));
    scene.solver.AddGeometry(&curve);
    return curve;
  }
  // The cylinder of radius kRadius about the z axis.
  YaxCSSurfaceGM& Tube() {
    YaxSurface* surface = factory.CreateCylinder(YaxMathAxis(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0),
                                                             YaxMathVector(0, 1, 0), YaxMathVector(0, 0, 1)),
                                                 kRadius, kCylinderLimits);
    auto& shape = scene.Own(std::make_unique<YaxCSSurfaceGM>(nullptr, surface));
    scene.solver.AddGeometry(&shape);
    return shape;
  }
};

// Points spread over a rigid curve or surface, where they are now.
std::vector<V3> Samples(const YaxCSGeometryLeaf& iShape) {
  std::vector<V3> points;
  double p[3], d[3], e[3];
  if (const auto* curve = dynamic_cast<const YaxCSCurve*>(&iShape)) {
    const double length = curve->GetParameterLength();
    for (int i = 0; i <= 10; ++i) curve->EvaluateAt(length * i / 10, p, d), points.push_back(Of(p));
  } else if (const auto* surface = dynamic_cast<const YaxCSSurface*>(&iShape)) {
    double u0, u1, v0, v1;
    surface->GetParameterRange(u0, u1, v0, v1);
    for (int i = 0; i <= 4; ++i)
      for (int j = 0; j <= 4; ++j)
        surface->EvaluateAt(u0 + (u1 - u0) * i / 4, v0 + (v1 - v0) * j / 4, p, d, e), points.push_back(Of(p));
  }
  return points;
}

double ToCurve(const YaxCSCurve& iCurve, V3 iPoint) {
  const double at[3] = {iPoint.x, iPoint.y, iPoint.z};
  double t = 0, p[3], d[3];
  iCurve.ComputeDistanceMinParameter(at, t);
  iCurve.EvaluateAt(t, p, d);
  return (Of(p) - iPoint).Norm();
}

// Distance from the cylinder surface that Tube made, wherever it has been placed.
double ToTube(const YaxCSSurfaceGM& iTube, V3 iPoint) {
  double m[3][3], v[3];
  iTube.GetTransformation(m, v);
  const V3 w = iPoint - Of(v);
  const V3 local{m[0][0] * w.x + m[1][0] * w.y + m[2][0] * w.z, m[0][1] * w.x + m[1][1] * w.y + m[2][1] * w.z,
                 m[0][2] * w.x + m[1][2] * w.y + m[2][2] * w.z};
  return std::fabs(std::hypot(local.x, local.y) - kRadius);
}

// The smallest distance from the line (o, unit d) to a rigid curve: a search along the curve, then
// golden sections about its best sample.
double CurveToLine(const YaxCSCurve& iCurve, V3 o, V3 d) {
  const auto at = [&](double t) {
    double p[3], tangent[3];
    iCurve.EvaluateAt(t, p, tangent);
    return (Of(p) - o).Cross(d).Norm();
  };
  constexpr int kSteps = 2000;
  const double length = iCurve.GetParameterLength();
  int best = 0;
  for (int i = 1; i <= kSteps; ++i)
    if (at(length * i / kSteps) < at(length * best / kSteps)) best = i;
  double low = length * std::max(0, best - 1) / kSteps, high = length * std::min(kSteps, best + 1) / kSteps;
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < 100; ++k) {
    const double a = high - ratio * (high - low), b = low + ratio * (high - low);
    (at(a) < at(b) ? high : low) = at(a) < at(b) ? b : a;
  }
  return at(0.5 * (low + high));
}

V3 MirroredX(V3 p) { return {-p.x, p.y, p.z}; }
// The smallest distance from a circle to a rigid curve: a search around the circle, then golden
// sections about its best sample.
double CircleToChain(const Circle& iCircle, const YaxCSCurve& iCurve) {
  const V3 n = iCircle.direction.Unit();
  const V3 a = std::fabs(n.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
  const V3 e1 = (a - n * a.Dot(n)).Unit(), e2 = n.Cross(e1);
  const auto at = [&](double phi) {
    return ToCurve(iCurve, iCircle.origin + (e1 * std::cos(phi) + e2 * std::sin(phi)) * iCircle.size0);
  };
  constexpr int kSteps = 720;
  int best = 0;
  for (int i = 1; i < kSteps; ++i)
    if (at(2 * kPi * i / kSteps) < at(2 * kPi * best / kSteps)) best = i;
  double low = 2 * kPi * (best - 1) / kSteps, high = 2 * kPi * (best + 1) / kSteps;
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  for (int k = 0; k < 100; ++k) {
    const double u = high - ratio * (high - low), v = low + ratio * (high - low);
    (at(u) < at(v) ? high : low) = at(u) < at(v) ? v : u;
  }
  return at(0.5 * (low + high));
}

double ToLine(V3 p, V3 o, V3 d) { return (p - o).Cross(d).Norm(); }

// The centre and normal of the arcs that Arc makes (about the z axis through the origin), as placed.
std::pair<V3, V3> Placed(const YaxCSCurveGM& iArc) {
  double m[3][3], v[3];
  iArc.GetTransformation(m, v);
  return {Of(v), V3{m[0][2], m[1][2], m[2][2]}};
}

double Worst(const std::vector<V3>& iPoints, const std::function<double(V3)>& iDistance) {
  double worst = 0.0;
  for (const V3& p : iPoints) worst = std::max(worst, iDistance(p));
  return worst;
}

struct PairCase {
  const char* name;
  // Builds a fixed first argument, a second one that holds, and constrains them; answers the second
  // and the law's error.
  std::function<std::pair<YaxCSGeometry*, std::function<double()>>(Shapes&)> build;
};

template <class C = YaxCSCoincidence>
void Constrain(Shapes& s, YaxCSGeometryLeaf* a, YaxCSGeometryLeaf* b) {
  s.scene.Constrain<C>(a, b);
  s.scene.solver.FixGeometryToggle(a);
}

std::vector<PairCase> PairCases() {
  const V3 kX{1, 0, 0}, kZ{0, 0, 1};
  const std::vector<std::pair<V3, V3>> ell = {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}};
  return {
      {"point on rigid curve",
       [=](Shapes& s) {
         auto& curve = s.Chain(ell);
         auto& point = s.scene.AddPoint({10, 4, 0});
         Constrain(s, &curve, &point);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &point, [&] { return ToCurve(curve, point.origin); }};
       }},
      {"point on rigid surface",
       [=](Shapes& s) {
         auto& tube = s.Tube();
         auto& point = s.scene.AddPoint({0, kRadius, 3});
         Constrain(s, &tube, &point);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &point, [&] { return ToTube(tube, point.origin); }};
       }},
      {"rigid curve in plane",
       [=](Shapes& s) {
         auto& plane = s.scene.AddPlane({0, 0, 0}, kZ);
         auto& curve = s.Chain(ell);
         Constrain(s, &plane, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return Worst(Samples(curve), [](V3 p) { return std::fabs(p.z); }); }};
       }},
      {"rigid curve on cylinder",
       [=](Shapes& s) {
         auto& cylinder = s.scene.AddCylinder({0, 0, 0}, kZ, kRadius);
         auto& curve = s.Arc(0.0, 2.0);
         Constrain(s, &cylinder, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] {
               return Worst(Samples(curve), [](V3 p) { return std::fabs(std::hypot(p.x, p.y) - kRadius); });
             }};
       }},
      {"rigid curve on line",
       [=](Shapes& s) {
         auto& line = s.scene.AddLine({0, 0, 0}, kX);
         auto& curve = s.Chain({{{1, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {9, 0, 0}}});
         Constrain(s, &line, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return Worst(Samples(curve), [](V3 p) { return std::hypot(p.y, p.z); }); }};
       }},
      {"rigid curve on circle",
       [=](Shapes& s) {
         auto& circle = s.scene.AddCircle({0, 0, 0}, kZ, kRadius);
         auto& curve = s.Arc(0.5, 2.5);
         Constrain(s, &circle, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] {
               return Worst(Samples(curve),
                            [](V3 p) { return std::fabs(std::hypot(p.x, p.y) - kRadius) + std::fabs(p.z); });
             }};
       }},
      {"rigid curve on rigid curve",
       [=](Shapes& s) {
         auto& host = s.Chain(ell);
         auto& curve = s.Chain({{{2, 0, 0}, {6, 0, 0}}});
         Constrain(s, &host, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return Worst(Samples(curve), [&](V3 p) { return ToCurve(host, p); }); }};
       }},
      {"rigid curve on rigid surface",
       [=](Shapes& s) {
         auto& tube = s.Tube();
         auto& curve = s.Arc(1.0, 2.0);
         Constrain(s, &tube, &curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return Worst(Samples(curve), [&](V3 p) { return ToTube(tube, p); }); }};
       }},
      {"line on rigid surface",
       [=](Shapes& s) {
         auto& tube = s.Tube();
         auto& line = s.scene.AddLine({0, kRadius, 3}, kZ);
         Constrain(s, &tube, &line);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &line, [&] {
               std::vector<V3> points;
               for (int i = -15; i <= 15; ++i) points.push_back(line.origin + line.direction.Unit() * i);
               return Worst(points, [&](V3 p) { return ToTube(tube, p); });
             }};
       }},
      {"circle on rigid surface",
       [=](Shapes& s) {
         auto& tube = s.Tube();
         auto& circle = s.scene.AddCircle({0, 0, 3}, kZ, kRadius);
         Constrain(s, &tube, &circle);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &circle, [&] {
               const V3 n = circle.direction.Unit(), a = std::fabs(n.x) < 0.9 ? kX : V3{0, 1, 0};
               const V3 e1 = (a - n * a.Dot(n)).Unit(), e2 = n.Cross(e1);
               std::vector<V3> points;
               for (int i = 0; i < 36; ++i)
                 points.push_back(circle.origin +
                                  (e1 * std::cos(i * kPi / 18) + e2 * std::sin(i * kPi / 18)) * circle.size0);
               return Worst(points, [&](V3 p) { return ToTube(tube, p); });
             }};
       }},
      {"distance from a line to a rigid arc",
       [=](Shapes& s) {
         auto& line = s.scene.AddLine({8, 0, 0}, kZ);
         auto& curve = s.Arc(-1.0, 1.0);
         s.scene.Dimension<YaxCSDistance>(3, &line, &curve);
         s.scene.solver.FixGeometryToggle(&line);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return std::fabs(CurveToLine(curve, line.origin, line.direction) - 3); }};
       }},
      {"line crossing a rigid curve",
       [=](Shapes& s) {
         auto& line = s.scene.AddLine({10, 4, -3}, kZ);
         auto& curve = s.Chain(ell);
         s.scene.Dimension<YaxCSDistance>(0, &line, &curve);
         s.scene.solver.FixGeometryToggle(&line);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] { return CurveToLine(curve, line.origin, line.direction); }};
       }},
      {"line tangent to a rigid arc",
       [=](Shapes& s) {
         auto& line = s.scene.AddLine({kRadius, 2, 0}, {0, 1, 0});
         auto& curve = s.Arc(-1.0, 1.0);
         s.scene.Constrain<YaxCSTangency>(&line, &curve);
         s.scene.solver.FixGeometryToggle(&line);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve, [&] {
               const auto [centre, normal] = Placed(curve);
               const V3 d = line.direction.Unit();
               return std::fabs(ToLine(centre, line.origin, d) - kRadius) + std::fabs(d.Dot(normal)) +
                      std::fabs((line.origin - centre).Dot(normal));
             }};
       }},
      {"circle tangent to a rigid curve",
       [=](Shapes& s) {
         auto& curve = s.Chain(ell);
         auto& circle = s.scene.AddCircle({5, 2, 0}, kZ, 2);
         Constrain<YaxCSTangency>(s, &curve, &circle);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &circle, [&] {
               const V3 n = circle.direction.Unit();
               return std::fabs(ToLine(circle.origin, {0, 0, 0}, kX) - circle.size0) + std::fabs(n.Dot(kX)) +
                      std::fabs(circle.origin.Dot(n));
             }};
       }},
      {"mirrored rigid curves",
       [=](Shapes& s) {
         auto& mirror = s.scene.AddPlane({0, 0, 0}, kX);
         auto& curve = s.Chain({{{1, 0, 0}, {5, 0, 0}}, {{5, 0, 0}, {5, 3, 1}}});
         auto& image = s.Chain({{{-1, 0, 0}, {-5, 0, 0}}, {{-5, 0, 0}, {-5, 3, 1}}});
         s.scene.Constrain<YaxCSSymmetry>(&curve, &image, &mirror);
         s.scene.solver.FixGeometryToggle(&mirror);
         s.scene.solver.FixGeometryToggle(&curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &image, [&] {
               return Worst(Samples(curve), [&](V3 p) { return ToCurve(image, MirroredX(p)); }) +
                      Worst(Samples(image), [&](V3 p) { return ToCurve(curve, MirroredX(p)); });
             }};
       }},
      {"rigid curve its own mirror image",
       [=](Shapes& s) {
         auto& mirror = s.scene.AddPlane({0, 0, 0}, kX);
         auto& curve = s.Chain({{{-3, 2, 0}, {0, 0, 0}}, {{0, 0, 0}, {3, 2, 0}}});
         s.scene.Constrain<YaxCSSymmetry>(&curve, &curve, &mirror);
         s.scene.solver.FixGeometryToggle(&mirror);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &curve,
             [&] { return Worst(Samples(curve), [&](V3 p) { return ToCurve(curve, MirroredX(p)); }); }};
       }},
      {"mirrored rigid surfaces",
       [=](Shapes& s) {
         auto& mirror = s.scene.AddPlane({0, 0, 0}, kX);
         auto& tube = s.Tube();
         auto& image = s.Tube();
         s.scene.Constrain<YaxCSSymmetry>(&tube, &image, &mirror);
         s.scene.solver.FixGeometryToggle(&mirror);
         s.scene.solver.FixGeometryToggle(&tube);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &image, [&] { return Worst(Samples(tube), [&](V3 p) { return ToTube(image, MirroredX(p)); }); }};
       }},
      {"distance from a circle to a rigid curve",
       [=](Shapes& s) {
         auto& curve = s.Chain(ell);
         auto& circle = s.scene.AddCircle({4, 3, 0}, kX, 1);
         s.scene.Dimension<YaxCSDistance>(2, &curve, &circle);
         s.scene.solver.FixGeometryToggle(&curve);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &circle, [&] { return std::fabs(CircleToChain(circle, curve) - 2); }};
       }},
      {"circle crossing a rigid curve",
       [=](Shapes& s) {
         auto& curve = s.Chain(ell);
         auto& circle = s.scene.AddCircle({4, 0, 1}, kX, 1);
         Constrain<YaxCSDistance>(s, &curve, &circle);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &circle, [&] { return CircleToChain(circle, curve); }};
       }},
      {"rigid surfaces on one locus",
       [=](Shapes& s) {
         auto& host = s.Tube();
         auto& tube = s.Tube();
         Constrain(s, &host, &tube);
         return std::pair<YaxCSGeometry*, std::function<double()>>{
             &tube, [&] { return Worst(Samples(tube), [&](V3 p) { return ToTube(host, p); }); }};
       }},
  };
}

class EveryRigidShapePair : public testing::TestWithParam<PairCase> {};

// A small turn and slide off the world axes, so that no law holds by symmetry.
Rigid Disturbance() {
  Rigid turn = Turn({0.3, -0.2, 0.1}, {0.4, 0.7, 0.6}, 0.02);
  for (int i = 0; i < 3; ++i) turn.v[i] += 0.03 * (i + 1);
  return turn;
}

TEST_P(EveryRigidShapePair, HoldsAgainAfterADisturbanceAndCallsNothingWhenItHolds) {
  {
    Shapes s;
    auto [moved, error] = GetParam().build(s);
    ASSERT_EQ(s.scene.lastCode, 0);
    ASSERT_LT(error(), 1e-9);
    const Rigid push = Disturbance();
    moved->ApplyTransformation(push.m, push.v);
    ASSERT_GT(error(), 1e-3) << "the disturbance must break the law";
    EXPECT_EQ(s.scene.solver.Run(), 0);
    EXPECT_LT(error(), kHolds);
    EXPECT_TRUE(s.scene.solver.IsGeometrySatisfied());
  }
  Shapes s;
  auto [moved, error] = GetParam().build(s);
  EXPECT_EQ(s.scene.solver.Run(), 0);
  EXPECT_FALSE(s.scene.solver.HasTransformation(moved));
}

INSTANTIATE_TEST_SUITE_P(Table, EveryRigidShapePair, testing::ValuesIn(PairCases()),
                         [](const testing::TestParamInfo<PairCase>& i) {
                           std::string name = i.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A rigid sphere holds no line: a line laid on it fails, in bounded time, and stays where it was.
TEST(RigidShapes, ALineCannotLieOnARigidSphereAndStaysWhereItWas) {
  Shapes s;
  YaxSurface* sphere = s.factory.CreateSphere(YaxMathAxis(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0),
                                                          YaxMathVector(0, 1, 0), YaxMathVector(0, 0, 1)),
                                              kRadius, YaxSurLimits(0.0, 2 * kPi, -kPi / 2, kPi / 2));
  auto& ball = s.scene.Own(std::make_unique<YaxCSSurfaceGM>(nullptr, sphere));
  s.scene.solver.AddGeometry(&ball);
  auto& line = s.scene.AddLine({0, kRadius, 0}, {0, 0, 1});
  Constrain(s, &ball, &line);
  EXPECT_EQ(s.scene.solver.Run(), 1);
  EXPECT_FALSE(s.scene.solver.IsGeometrySatisfied());
  EXPECT_EQ(line.calls.Total(), 0);
}

// Nudged off a rigid tube, a line or circle comes back along the tube's axis exactly, and near where
// it was: turned about the tube's normal, a line leaves the tube only to second order, which must not
// pass for holding, nor let it swing round the tube.
TEST(RigidShapes, ALineOrCircleNudgedOffARigidTubeComesBackNearby) {
  for (const bool circle : {false, true}) {
    Shapes s;
    auto& tube = s.Tube();
    YaxCSGeometryLeaf* leaf =
        circle ? static_cast<YaxCSGeometryLeaf*>(&s.scene.AddCircle({0, 0, 3}, {0, 0, 1}, kRadius))
               : &s.scene.AddLine({0, kRadius, 3}, {0, 0, 1});
    Constrain(s, &tube, leaf);
    const Rigid push = Disturbance();
    leaf->ApplyTransformation(push.m, push.v);
    ASSERT_EQ(s.scene.solver.Run(), 0);
    const V3 origin = circle ? static_cast<Circle*>(leaf)->origin : static_cast<Line*>(leaf)->origin;
    const V3 direction = circle ? static_cast<Circle*>(leaf)->direction : static_cast<Line*>(leaf)->direction;
    EXPECT_LT(std::hypot(direction.Unit().x, direction.Unit().y), 1e-9) << (circle ? "circle" : "line");
    const V3 start = circle ? V3{0, 0, 3} : V3{0, kRadius, 3};
    EXPECT_LT(std::hypot(origin.x - start.x, origin.y - start.y), 0.1) << (circle ? "circle" : "line");
  }
}

// A line leaning across the seam of a rigid tube, where its turn starts again, comes to lie along the
// tube there: its points, found on either side of the seam, still share one turn.
TEST(RigidShapes, ALineLeaningAcrossTheSeamOfARigidTubeLiesAlongIt) {
  Shapes s;
  auto& tube = s.Tube();
  Line& line = s.scene.AddLine({kRadius, 0, 3}, V3{0, 0.04, 1}.Unit());
  Constrain(s, &tube, &line);
  ASSERT_EQ(s.scene.solver.Run(), 0);
  EXPECT_LT(std::hypot(line.direction.Unit().x, line.direction.Unit().y), 1e-9);
  EXPECT_LT(std::fabs(ToTube(tube, line.origin)), 1e-9);
}

TEST(RigidShapes, ComposeAPlacementOfTheirOwnAndLeaveTheModelerGeometry) {
  YaxGeoFactory factory;
  YaxCurve* curves[] = {factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathPoint(4, 0, 0)), nullptr,
                        factory.CreateLine(YaxMathPoint(4, 0, 0), YaxMathPoint(4, 3, 0))};
  const YaxCrvLimits limits[] = {curves[0]->GetLimits(), {}, curves[2]->GetLimits()};
  const int senses[] = {1, 1, -1};
  YaxCSCurveGM curve(nullptr, 3, curves, limits, senses, 0.0, 1);
  EXPECT_EQ(curve.GetParameterLength(), 2.0) << "the null entry is skipped";
  double p[3], d[3];
  curve.EvaluateAt(2.0, p, d);  // the reversed second piece ends where it began
  EXPECT_NEAR((Of(p) - V3{4, 0, 0}).Norm(), 0.0, 1e-12);
  EXPECT_NEAR((Of(d) - V3{0, -3, 0}).Norm(), 0.0, 1e-9);

  const Rigid up = Translation(0, 0, 2), turn = Turn({0, 0, 0}, {0, 0, 1}, kPi / 2);
  curve.ApplyTransformation(up.m, up.v);
  curve.ApplyTransformation(turn.m, turn.v);
  curve.EvaluateAt(0.5, p, d);
  EXPECT_NEAR((Of(p) - V3{0, 2, 2}).Norm(), 0.0, 1e-12) << "the turn applies after the lift";
  EXPECT_NEAR((curves[0]->GetPoint(4.0) - YaxMathPoint(4, 0, 0)).Norm(), 0.0, 1e-12);

  YaxCSSurfaceGM surface(
      nullptr,
      factory.CreatePlane(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)), kPlaneLimits));
  EXPECT_EQ(surface.GetType(), YaxTezType::RigidSurface);
  EXPECT_TRUE(surface.IsMatched(29));
  EXPECT_TRUE(surface.IsMatched(99));
  EXPECT_FALSE(surface.IsMatched(24));
  surface.ApplyTransformation(up.m, up.v);
  surface.ResetTransformation();
  double m[3][3], v[3];
  surface.GetTransformation(m, v);
  EXPECT_EQ(Of(v).Norm(), 0.0);
}

// A rigid curve lies in a plane and on a rigid tube about z. Dragging the plane up lifts the curve
// along the tube, which stays: surfaces hold their places before curves.
// A placed arc of radius 5 spread over t in [0, 1]: its second derivative in t is the angle's squared
// span times the pull towards the placed centre.
TEST(RigidShapes, APlacedChainGivesItsSecondDerivative) {
  Shapes s;
  YaxCSCurveGM& arc = s.Arc(0.5, 2.5);
  const Rigid turn = Turn({1, 0, 0}, {0, 1, 1}, 0.4);
  arc.ApplyTransformation(turn.m, turn.v);
  double p[3], d[3], dd[3];
  ASSERT_TRUE(arc.EvaluateAt(0.3, p, d, dd));
  EXPECT_NEAR((Of(dd) + (Of(p) - turn.Point({0, 0, 0})) * 4.0).Norm(), 0.0, 1e-9);
}

// A distance to a rigid curve is measured from the nearest pair, without a run.
TEST(RigidShapes, DistancesToACurveAreMeasured) {
  Shapes s;
  YaxCSCurveGM& arc = s.Arc(-1.0, 1.0);
  YaxCSCurveGM& chain = s.Chain({{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 10, 0}}});
  Line& line = s.scene.AddLine({8, 0, 0}, {0, 0, 1});
  Circle& circle = s.scene.AddCircle({4, 3, 0}, {1, 0, 0}, 1);
  auto& fromLine = s.scene.Dimension<YaxCSDistance>(1, &line, &arc);
  auto& fromCircle = s.scene.Dimension<YaxCSDistance>(1, &circle, &chain);
  for (auto [constraint, expected] : {std::pair{&fromLine, 3.0}, std::pair{&fromCircle, 2.0}}) {
    double discrepancy = 0, value = 0;
    EXPECT_EQ(s.scene.solver.EvalDiscrepancy(constraint, discrepancy, value, nullptr, nullptr, true), 2);
    EXPECT_NEAR(value, expected, 1e-9);
  }
}

TEST(RigidShapes, ACurveFollowsADraggedPlaneAlongAStillSurface) {
  Shapes s;
  auto& plane = s.scene.AddPlane({0, 0, 0}, {0, 0, 1});
  auto& tube = s.Tube();
  auto& curve = s.Arc(0.2, 1.4);
  s.scene.Constrain<YaxCSCoincidence>(&plane, &curve);
  s.scene.Constrain<YaxCSCoincidence>(&tube, &curve);
  ASSERT_EQ(s.scene.lastCode, 0);
  const Rigid lift = Translation(0, 0, 5);
  for (int step = 1; step <= 2; ++step) {
    const Rigid part = Translation(0, 0, 2.5 * step);
    s.scene.solver.SetDynamicMove(&plane, part.m, part.v);
    EXPECT_EQ(s.scene.solver.Run(), 0);
  }
  EXPECT_EQ(s.scene.solver.GetMoveStatus(&plane), 1);
  EXPECT_NEAR(plane.origin.z, 5.0, 1e-9);
  EXPECT_FALSE(s.scene.solver.HasTransformation(&tube));
  double m[3][3], v[3];
  curve.GetTransformation(m, v);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(v[i], lift.v[i], 1e-7);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0 : 0.0, 1e-9);
  }
}

// A point on a chain of p-curves without a sketch (so a 3D leaf): the p-curve is evaluated on its
// own surface, here a plane lifted to z = 3, and the point follows the dragged chain.
TEST(RigidShapes, APointStaysOnACurveOfASurfaceWhileTheCurveIsDragged) {
  Shapes s;
  YaxSurface* lifted =
      s.factory.CreatePlane(YaxMathPlane(YaxMathPoint(0, 0, 3), YaxMathVector(0, 0, 1)), kPlaneLimits);
  YaxPCurve* pieces[] = {s.factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(4, 0), lifted)};
  const YaxCrvLimits limits[] = {pieces[0]->GetLimits()};
  const int senses[] = {1};
  auto& curve =
      s.scene.Own(std::make_unique<YaxCSCurve2DGM>(nullptr, nullptr, 1, pieces, limits, senses, 0.0, 1));
  s.scene.solver.AddGeometry(&curve);
  double p[3], d[3];
  curve.EvaluateAt(0.5, p, d);
  auto& point = s.scene.AddPoint(Of(p));
  s.scene.Constrain<YaxCSCoincidence>(&curve, &point);
  ASSERT_EQ(s.scene.lastCode, 0);
  const Rigid turn = Turn({0, 0, 0}, {1, 1, 0}, 0.3);
  s.scene.solver.SetDynamicMove(&curve, turn.m, turn.v);
  EXPECT_EQ(s.scene.solver.Run(), 0);
  EXPECT_EQ(s.scene.solver.GetMoveStatus(&curve), 1);
  EXPECT_LT(ToCurve(curve, point.origin), kHolds);
  double m[3][3], v[3];
  curve.GetTransformation(m, v);
  EXPECT_NEAR(Of(v).Norm(), Of(turn.v).Norm(), 1e-9) << "the curve gets exactly the requested motion";
}

}  // namespace

// A rigid shape is not symmetric about any direction of its own: reducing a motion keeps the whole
// of it, and only the identity reduces to the identity.
TEST(RigidShapes, ReducingAMotionKeepsItsImage) {
  Shapes shapes;
  YaxCSCurveGM& curve = shapes.Chain({{{0, 0, 0}, {4, 0, 0}}, {{4, 0, 0}, {4, 3, 0}}});
  YaxCSSurfaceGM& tube = shapes.Tube();
  for (YaxCSGeometryLeaf* shape : std::initializer_list<YaxCSGeometryLeaf*>{&curve, &tube}) {
    for (const Rigid& given : {Turn({0, 0, 0}, {1, 0, 0}, 0.7), Turn({0, 0, 0}, {0, 0, 1}, 0.7)}) {
      Rigid r = given;
      ASSERT_EQ(shapes.scene.solver.ReduceTransformation(shape, r.m, r.v), 0);
      for (const V3& p : Samples(*shape)) EXPECT_NEAR((r.Point(p) - given.Point(p)).Norm(), 0.0, 1e-12);
    }
    Rigid still;
    ASSERT_EQ(shapes.scene.solver.ReduceTransformation(shape, still.m, still.v), 0);
    EXPECT_EQ(Of(still.v).Norm(), 0.0);
  }
}

// A linear pattern of rigid curves or surfaces that does not hold at the start, its first instance
// fixed: what is written puts every instance where the solution has it, one spacing after the other.
TEST(RigidShapes, ABrokenPatternOfRigidShapesIsWrittenAsSolved) {
  for (const bool surfaces : {false, true}) {
    SCOPED_TRACE(surfaces ? "surfaces" : "curves");
    Shapes shapes;
    Scene& s = shapes.scene;
    YaxCSGeometryLeaf* leaves[3];
    for (int i = 0; i < 3; ++i) {
      const double x = 10.0 + 25 * i;
      if (surfaces) {
        YaxCSSurfaceGM& tube = shapes.Tube();
        const Rigid at = Translation(x, 0, 0);
        tube.ApplyTransformation(at.m, at.v);
        leaves[i] = &tube;
      } else {
        leaves[i] = &shapes.Chain({{{x, 0, 0}, {x, 4, 0}}, {{x, 4, 0}, {x + 3, 4, 0}}});
      }
    }
    const std::vector<V3> first = Samples(*leaves[0]);
    s.solver.FixGeometryToggle(leaves[0]);
    Line& line = s.AddLine({0, 0, 0}, {1, 0, 0});
    YaxCSVariable& spacing = s.AddVariable(20);
    auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
    YaxCSVariable* steps[] = {&spacing, &spacing};
    pattern.SetGeometries(&line, 3, leaves, steps, nullptr);
    ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
    ASSERT_EQ(s.solver.Run(), 0);
    const double step = spacing.GetValue();
    for (int i = 0; i < 3; ++i) {
      const std::vector<V3> after = Samples(*leaves[i]);
      for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_NEAR((after[k] - (first[k] + V3{step * i, 0, 0})).Norm(), 0.0, 1e-7)
            << "instance " << i << " sample " << k << " step " << step;
    }
  }
}

// A pattern of rigid curves or surfaces whose instances start turned against their places: the
// circular one about its line, the linear one about the line it runs along. The line (free) and the
// step keep their place, and every instance ends as the first turned, or shifted, by its steps, whole
// shape and not only one point and one direction. The farther turn leaves the sampled rows a larger
// residual at the start, which must not change how much of the line and step they are taken to hold.
TEST(RigidShapes, APatternOfTurnedRigidShapesSettlesTheirWholeFrame) {
  struct Case {
    const char* name;
    bool circular;
    bool surfaces;
    double turn;  // of each instance against the one before, beyond its step
  };
  const Case cases[] = {{"circular curves", true, false, 0.2}, {"circular surfaces", true, true, 0.2},
                        {"linear curves", false, false, 0.2},  {"linear surfaces", false, true, 0.2},
                        {"circular curves", true, false, 0.5}, {"circular surfaces", true, true, 0.5},
                        {"linear curves", false, false, 0.5},  {"linear surfaces", false, true, 0.5}};
  const V3 zero{0, 0, 0}, along = V3{1, 0, 0}, up{0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", turned " + std::to_string(c.turn));
    Shapes shapes;
    Scene& s = shapes.scene;
    // The pattern's line: z through the origin for the circular pattern, x for the linear one.
    const V3 axis = c.circular ? up : along;
    // Instance i starts i steps on, turned c.turn i further about the pattern's line.
    const double startStep = c.circular ? kPi / 2 : 25.0;
    YaxCSGeometryLeaf* leaves[3];
    for (int i = 0; i < 3; ++i) {
      YaxCSGeometryLeaf* leaf = nullptr;
      if (c.surfaces) {
        YaxCSSurfaceGM& tube = shapes.Tube();
        const Rigid at = Translation(10, 3, 0);
        tube.ApplyTransformation(at.m, at.v);
        leaf = &tube;
      } else {
        leaf = &shapes.Chain({{{10, 0, 1}, {10, 4, 1}}, {{10, 4, 1}, {13, 4, 1}}});
      }
      const Rigid turn = Turn(zero, axis, (c.circular ? startStep * i : 0.0) + c.turn * i);
      leaf->ApplyTransformation(turn.m, turn.v);
      if (!c.circular) {
        const Rigid shift = Translation(startStep * i, 0, 0);
        leaf->ApplyTransformation(shift.m, shift.v);
      }
      leaves[i] = leaf;
    }
    const std::vector<V3> first = Samples(*leaves[0]);
    s.solver.FixGeometryToggle(leaves[0]);
    Line& line = s.AddLine(zero, axis);
    YaxCSVariable& step = s.AddVariable(startStep);
    YaxCSVariable* steps[] = {&step, &step};
    if (c.circular) {
      auto& pattern = s.Own(std::make_unique<YaxCSCircularPattern>());
      pattern.SetGeometries(&line, 3, leaves, steps, nullptr);
      ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
    } else {
      auto& pattern = s.Own(std::make_unique<YaxCSLinearPattern>());
      pattern.SetGeometries(&line, 3, leaves, steps, nullptr);
      ASSERT_EQ(s.solver.AddPattern(&pattern), 0);
    }
    ASSERT_EQ(s.solver.Run(), 0);
    const double solved = step.GetValue();
    EXPECT_NEAR(line.origin.Norm(), 0.0, 1e-7);
    EXPECT_NEAR(line.direction.Unit().Cross(axis).Norm(), 0.0, 1e-9);
    EXPECT_NEAR(solved, startStep, 1e-9);
    for (int i = 0; i < 3; ++i) {
      const V3 shift = line.direction.Unit() * (solved * i);
      const Rigid place =
          c.circular ? Turn(line.origin, line.direction, solved * i) : Translation(shift.x, shift.y, shift.z);
      const std::vector<V3> after = Samples(*leaves[i]);
      for (std::size_t k = 0; k < after.size(); ++k)
        EXPECT_NEAR((after[k] - place.Point(first[k])).Norm(), 0.0, 1e-7)
            << "instance " << i << " sample " << k << " step " << solved;
    }
  }
}
