// Carrying p-curves onto a resized image of their surface, and the operator's record.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxMathFunctionX.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxSurface.h"
#include "YaxTransformPCurveOpe.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Builds a transformation whose rigid part is the default-constructed one and whose deltas follow
// the given order. Order and count both matter to the carry: on a torus the first delta goes with
// the major radius and the second with the minor one.
YaxVariationalTransformation Resize(std::vector<double> iDeltas) {
  YaxRawColldouble deltas;
  for (double delta : iDeltas) deltas.Append(delta);
  return YaxVariationalTransformation(YaxMathTransformation(), deltas);
}

// Shared ground for the tests. The surfaces made by the helpers stand on the same axis, so two of
// a kind differ only in the radius or angle passed. An operator keeps working with the factory and
// configuration it was given, so a test declares its scene first and the scene is destroyed last.
struct CarryScene {
  YaxGeoFactory factory{1e-3, 1000, 1e5};
  YaxCountedPtr<YaxSoftwareConfiguration> configuration =
      YaxCountedPtr<YaxSoftwareConfiguration>::Attach(new YaxSoftwareConfiguration);
  YaxMathAxis axis;
  YaxSurLimits angular{0, 2 * kPi, -50, 50};

  YaxSurface* Cylinder(double iRadius) { return factory.CreateCylinder(axis, iRadius, angular); }
  YaxSurface* Sphere(double iRadius) {
    return factory.CreateSphere(axis, iRadius, YaxSurLimits(0, 2 * kPi, -kPi / 2, kPi / 2));
  }
  // The radius argument stays at 10, so two cones from here differ by their angle alone.
  YaxSurface* Cone(double iAngle) {
    return factory.CreateCone(axis, 10, iAngle, YaxSurLimits(0, 2 * kPi, 0, 20));
  }
  YaxSurface* Torus(double iMajor, double iMinor) {
    return factory.CreateTorus(axis, iMajor, iMinor, YaxSurLimits(0, 2 * kPi, 0, 2 * kPi));
  }

  // Runs the carry of a p-line (0.5, 1) -> (1.5, 4) and answers the ends of the result.
  int CarryLine(YaxSurface* iFrom, YaxSurface* iTo, const YaxVariationalTransformation& iMotion,
                YaxSurParam& oStart, YaxSurParam& oEnd) {
    // The line is described in the parameters of iFrom, and the limits passed on below are its
    // own, so the whole of it is carried.
    YaxPCurve* line = factory.CreatePLine(YaxSurParam(0.5, 1.0), YaxSurParam(1.5, 4.0), iFrom);
    YaxTransformPCurveOpe carry(&factory, configuration.get());
    carry.SetInitialPCurve(line, line->GetLimits());
    carry.SetTargetSurface(iTo, iMotion);
    // The code is kept apart from the result, because a run can only be judged once the result has
    // been asked for as well.
    const int code = carry.Run();
    YaxPCurve* result = nullptr;
    carry.GetTransformedPCurve(result);
    // A missing result becomes -1, which differs from the success code 0, so the caller's
    // assertion on 0 also proves that oStart and oEnd were filled.
    if (!result) return -1;
    // These checks are EXPECT because the fatal ASSERT macros need a function returning void, and
    // this one returns an int.
    EXPECT_EQ(result->GetSurface(), iTo);
    // Scaling u and v by constants keeps a straight line straight, so a p-line has to come back as
    // a p-line and not as an approximation.
    EXPECT_TRUE(result->IsATypeOf(YaxGeometryType::PLine));
    result->GetStartAndEnd(oStart, oEnd);
    return code;
  }
};

TEST(PCurveCarry, ParametersScaleWithTheResizedSurface) {
  struct Case {
    const char* name;
    double scaleU, scaleV;
  };
  CarryScene scene;
  // Each case: the initial surface, its resized image, the transformation, the expected scales.
  struct Run {
    Case expected;
    YaxSurface* from;
    YaxSurface* to;
    YaxVariationalTransformation motion;
  };
  // An angular parameter shrinks as its radius grows, so that radius times angle stays the same.
  // From radius 10 to 12 the end u = 1.5 becomes 1.25, and 10 * 1.5 = 12 * 1.25 = 15, while v, a
  // length along the axis, is untouched. On the sphere both parameters are angles, so the end
  // (1.5, 4) becomes (0.9375, 2.5). On the cone v = 4 becomes about 3.266.
  const std::vector<Run> runs = {
      {{"same cylinder, no deltas", 1.0, 1.0},
       scene.Cylinder(10),
       scene.Cylinder(10),
       YaxVariationalTransformation()},
      {{"cylinder 10 to 12", 10.0 / 12.0, 1.0}, scene.Cylinder(10), scene.Cylinder(12), Resize({2.0})},
      {{"sphere 5 to 8", 5.0 / 8.0, 5.0 / 8.0}, scene.Sphere(5), scene.Sphere(8), Resize({3.0})},
      {{"torus, both radii", 20.0 / 24.0, 5.0 / 6.0},
       scene.Torus(20, 5),
       scene.Torus(24, 6),
       Resize({4.0, 1.0})},
      // Along a cone's rulings the ratio of the sines of the angles, whatever the deltas.
      {{"cone 60 to 45 degrees", 1.0, std::sin(kPi / 4) / std::sin(kPi / 3)},
       scene.Cone(kPi / 3),
       scene.Cone(kPi / 4),
       Resize({2.0})},
      // The minor radius counts only when there are exactly two deltas.
      {{"torus, three deltas", 20.0 / 24.0, 1.0},
       scene.Torus(20, 5),
       scene.Torus(24, 6),
       Resize({4.0, 1.0, 7.0})},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.expected.name);
    YaxSurParam start, end;
    // Fatal, because start and end hold nothing worth comparing when the carry gave no result.
    ASSERT_EQ(scene.CarryLine(run.from, run.to, run.motion, start, end), 0);
    // The ends are plain products of a parameter and a ratio, so the tolerance covers rounding
    // only; the approximated curves further down need a far wider one.
    EXPECT_NEAR(start.GetU(), 0.5 * run.expected.scaleU, 1e-12);
    EXPECT_NEAR(start.GetV(), 1.0 * run.expected.scaleV, 1e-12);
    EXPECT_NEAR(end.GetU(), 1.5 * run.expected.scaleU, 1e-12);
    EXPECT_NEAR(end.GetV(), 4.0 * run.expected.scaleV, 1e-12);
  }
}

// Checks the ends against values written out by hand rather than computed from a ratio, and checks
// that the operator gives its result away only once.
TEST(PCurveCarry, LinesAreCarriedByTheirEnds) {
  CarryScene scene;
  struct Case {
    const char* name;
    YaxSurface* from;
    YaxSurface* to;
    YaxVariationalTransformation motion;
    YaxSurParam start, end, wantedStart, wantedEnd;
  };
  // The inputs are chosen to land on short numbers: 6 * 10/12 = 5 on the cylinder. On the torus
  // the major radius grows while the minor one shrinks, so u is scaled by 20/25 = 0.8 and v by 5/4
  // = 1.25, taking (5, 4) to (4, 5). Mixing up the two radii would show at once.
  const std::vector<Case> cases = {
      {"cylinder 10 to 12",
       scene.Cylinder(10),
       scene.Cylinder(12),
       Resize({2.0}),
       {1.2, 1},
       {6, 5},
       {1, 1},
       {5, 5}},
      {"torus 20/5 to 25/4",
       scene.Torus(20, 5),
       scene.Torus(25, 4),
       Resize({5.0, -1.0}),
       {1, 1},
       {5, 4},
       {0.8, 1.25},
       {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YaxPCurve* line = scene.factory.CreatePLine(c.start, c.end, c.from);
    YaxTransformPCurveOpe carry(&scene.factory, scene.configuration.get());
    carry.SetInitialPCurve(line, line->GetLimits());
    carry.SetTargetSurface(c.to, c.motion);
    ASSERT_EQ(carry.Run(), 0);
    YaxPCurve* result = nullptr;
    carry.GetTransformedPCurve(result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetSurface(), c.to);
    YaxSurParam start, end;
    result->GetStartAndEnd(start, end);
    EXPECT_NEAR(start.GetU(), c.wantedStart.GetU(), 1e-12);
    EXPECT_NEAR(start.GetV(), c.wantedStart.GetV(), 1e-12);
    EXPECT_NEAR(end.GetU(), c.wantedEnd.GetU(), 1e-12);
    EXPECT_NEAR(end.GetV(), c.wantedEnd.GetV(), 1e-12);
    // Starts out null, so the check holds whether the second call writes null or leaves its
    // argument alone.
    YaxPCurve* again = nullptr;
    carry.GetTransformedPCurve(again);
    EXPECT_EQ(again, nullptr) << "the result is handed over once";
  }
}

// A curve that is not a line is compared point by point. The result is evaluated at the same t as
// the source, so it has to keep the source's parametrisation as well as its shape.
TEST(PCurveCarry, AFreeFormCurveIsApproximatedAlongTheScaledParameters) {
  CarryScene scene;
  YaxSurface* from = scene.Cylinder(10);
  YaxSurface* to = scene.Cylinder(12.5);
  YaxPCurve* curve = scene.factory.CreatePNurbs(
      {YaxSurParam(0.2, -10), YaxSurParam(1.0, 5), YaxSurParam(2.0, 0), YaxSurParam(3.0, 20)}, 3, from);
  YaxTransformPCurveOpe carry(&scene.factory, scene.configuration.get());
  carry.SetInitialPCurve(curve, curve->GetLimits());
  carry.SetTargetSurface(to, Resize({2.5}));
  ASSERT_EQ(carry.Run(), 0);
  YaxPCurve* result = nullptr;
  carry.GetTransformedPCurve(result);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetSurface(), to);
  const double scale = 10.0 / 12.5;
  // The samples run over the source curve's own limits, both ends included: nine values of t, from
  // k = 0 to k = 8.
  const double t0 = curve->GetLimits().GetFirst().GetParam(), t1 = curve->GetLimits().GetLast().GetParam();
  for (int k = 0; k <= 8; ++k) {
    const double t = t0 + k * (t1 - t0) / 8.0;
    const YaxSurParam before = curve->GetSurParam(t);
    YaxMathPoint got;
    result->Eval(YaxCrvParam(t), YaxCrvEvalCommand::Point, got);
    // The wanted point is the source's parameter pair with u scaled by 0.8, placed on the target.
    // Comparing in space turns an error in u into a length: at radius 12.5, 1e-3 allows about
    // 0.00008 in u.
    const YaxMathPoint wanted = to->GetPoint(YaxSurParam(before.GetU() * scale, before.GetV()));
    EXPECT_LT((got - wanted).Norm(), 1e-3) << "at t = " << t;
  }
  YaxPCurve* again = nullptr;
  carry.GetTransformedPCurve(again);
  EXPECT_EQ(again, nullptr) << "the result is handed over once";
}

// Only u is scaled, so the circle turns into an ellipse in the target's parameters, with half-axes
// 10/12 in u and 1 in v. It therefore cannot be carried as a circle.
TEST(PCurveCarry, ACircleInTheParametersIsApproximatedOnTheTarget) {
  CarryScene scene;
  YaxSurface* to = scene.Cylinder(12);
  YaxPCurve* circle = scene.factory.CreatePCircle(YaxSurParam(3, 2), 1.0, scene.Cylinder(10));
  ASSERT_NE(circle, nullptr) << scene.factory.GetLastError();
  YaxTransformPCurveOpe carry(&scene.factory, scene.configuration.get());
  carry.SetInitialPCurve(circle, circle->GetLimits());
  carry.SetTargetSurface(to, Resize({2.0}));
  ASSERT_EQ(carry.Run(), 0);
  YaxPCurve* result = nullptr;
  carry.GetTransformedPCurve(result);
  ASSERT_NE(result, nullptr);
  const double t0 = circle->GetLimits().GetFirst().GetParam(), t1 = circle->GetLimits().GetLast().GetParam();
  for (int k = 0; k <= 12; ++k) {
    const double t = t0 + k * (t1 - t0) / 12.0;
    const YaxSurParam before = circle->GetSurParam(t);
    // The circle's own parametrisation: (3 + cos t, 2 + sin t), of which u is scaled by 10/12.
    ASSERT_NEAR(before.GetU(), 3 + std::cos(t), 1e-9);
    YaxMathPoint got;
    result->Eval(YaxCrvParam(t), YaxCrvEvalCommand::Point, got);
    // The factor 5/6 is 10/12 reduced. At t = 0 the source is at (4, 2) and the wanted point at u
    // = 20/6, about 3.333, with v still 2.
    const YaxMathPoint wanted = to->GetPoint(YaxSurParam(5 * (3 + std::cos(t)) / 6, 2 + std::sin(t)));
    EXPECT_LT((got - wanted).Norm(), scene.factory.GetResolution()) << "at t = " << t;
  }
}

// One operator goes through all the steps, so their order matters: each check depends on which
// curve, target and result it holds at that moment.
TEST(PCurveCarry, RangesMustBePureScalingsAndMissingInputIsRefused) {
  CarryScene scene;
  // The four cylinders share radius 10, so only their ranges tell them apart. Going from 0..10 to
  // 0..20 is a factor of 2, whereas 5..15 has the same width but needs a shift, which a scale
  // alone cannot give.
  YaxSurface* first = scene.factory.CreateCylinder(scene.axis, 10, YaxSurLimits(0, 10, 0, 10));
  YaxSurface* scaled = scene.factory.CreateCylinder(scene.axis, 10, YaxSurLimits(0, 20, 0, 10));
  YaxSurface* offset = scene.factory.CreateCylinder(scene.axis, 10, YaxSurLimits(5, 15, 0, 10));
  YaxSurface* offsetV = scene.factory.CreateCylinder(scene.axis, 10, YaxSurLimits(0, 10, 5, 15));
  YaxSurface* sphere = scene.Sphere(5);
  YaxTransformPCurveOpe carry(&scene.factory, scene.configuration.get());
  YaxNoxOutput output;
  EXPECT_FALSE(carry.CheckSurfaceCompatibility(first, scaled)) << "no target yet";
  EXPECT_EQ(carry.CheckInput(output), YaxCheckDiagnostic_Error);
  // Without a curve Run answers 0 although CheckInput reports an error; with a curve but no target
  // it answers 1. A return of 0 alone does not prove that a result exists.
  EXPECT_EQ(carry.Run(), 0) << "nothing to carry";
  carry.Dump(output);  // without a curve or a target: the limits alone

  YaxPCurve* line = scene.factory.CreatePLine(YaxSurParam(1, 1), YaxSurParam(2, 2), first);
  carry.SetInitialPCurve(line, line->GetLimits());
  EXPECT_EQ(carry.CheckInput(output), YaxCheckDiagnostic_Error) << "no target";
  EXPECT_EQ(carry.Run(), 1);
  carry.Dump(output);
  EXPECT_NE(output.Get().find(" is a Pline"), std::string::npos) << "the curve is dumped without a target";
  carry.SetTargetSurface(scaled, YaxVariationalTransformation());
  // The same pair was turned down before a target was set, so the answer depends on the operator's
  // state as well as on the two arguments.
  EXPECT_TRUE(carry.CheckSurfaceCompatibility(first, scaled));
  EXPECT_FALSE(carry.CheckSurfaceCompatibility(first, offset));
  EXPECT_FALSE(carry.CheckSurfaceCompatibility(first, nullptr));
  EXPECT_EQ(carry.CheckInput(output), YaxCheckDiagnostic_Fine);
  // The input is already fine here, but the output stays an error until a run has made a result.
  EXPECT_EQ(carry.CheckOutput(output), YaxCheckDiagnostic_Error);
  ASSERT_EQ(carry.Run(), 0);
  // Checking the output does not take the result, and nothing collects it here, so the first
  // refusal below begins with one still held.
  EXPECT_EQ(carry.CheckOutput(output), YaxCheckDiagnostic_Fine);
  // Each refusal also forgets the result of the run before.
  const std::vector<std::pair<const char*, YaxSurface*>> refused = {
      {"another kind", sphere}, {"u range offset", offset}, {"v range offset", offsetV}};
  for (const auto& [name, target] : refused) {
    SCOPED_TRACE(name);
    carry.SetTargetSurface(target, YaxVariationalTransformation());
    EXPECT_EQ(carry.Run(), 1);
    YaxPCurve* result = nullptr;
    carry.GetTransformedPCurve(result);
    EXPECT_EQ(result, nullptr);
  }
  carry.SetTargetSurface(sphere, YaxVariationalTransformation());
  EXPECT_EQ(carry.CheckInput(output), YaxCheckDiagnostic_Error) << "another kind";
  carry.DumpOutput(output);
  EXPECT_NE(output.Get().find(" The result curve have not been created"), std::string::npos);
}

TEST(PCurveCarry, RecordReplaysAndRefusesAnotherOutput) {
  CarryScene scene;
  YaxSurface* from = scene.Cylinder(10);
  YaxPCurve* line = scene.factory.CreatePLine(YaxSurParam(0.5, 1.0), YaxSurParam(1.5, 4.0), from);
  // Runs the carry onto a cylinder of the given radius and returns its record. The delta is the
  // change from radius 10, so it agrees with the target: 2 for 12 and 5 for 15.
  const auto record = [&](double iRadius) {
    YaxTransformPCurveOpe carry(&scene.factory, scene.configuration.get());
    carry.SetInitialPCurve(line, line->GetLimits());
    carry.SetTargetSurface(scene.Cylinder(iRadius), Resize({iRadius - 10}));
    // Recording is switched on only around Run, after the inputs are set, and exactly one record
    // is expected from it.
    YaxNoxRecorder::Start();
    EXPECT_EQ(carry.Run(), 0);
    YaxNoxRecorder::Stop();
    std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
    EXPECT_EQ(records.size(), 1u);
    return records.front();
  };
  const YaxNoxRecord twelve = record(12), fifteen = record(15);
  EXPECT_EQ(twelve.operatorId.str(), "YaxTransformPCurveOpe");
  EXPECT_EQ(twelve.version, 2);

  YaxNoxOutput output;
  // Two separate answers: replayed says that the operator could be run again from the record,
  // validated that its new output agrees with the recorded one.
  const YaxNoxReplayResult replayed = YaxNoxReplay(twelve, output);
  EXPECT_TRUE(replayed.replayed) << replayed.message.str();
  EXPECT_TRUE(replayed.validated) << output.Get();

  // Keeps the inputs of the radius 12 run but claims the output of the radius 15 run. The replay
  // ends at u = 1.25 where the recorded line ends at u = 1.0, so validation must fail.
  YaxNoxRecord swapped = twelve;
  swapped.runs[0].output = fifteen.runs[0].output;
  EXPECT_FALSE(YaxNoxReplay(swapped, output).validated);
}

// Writes a record by hand without any curve limits, then loads it, so the limits can only come
// from the curve itself.
TEST(PCurveCarry, AFirstVersionRecordTakesTheLimitsFromTheCurve) {
  CarryScene scene;
  YaxSurface* target = scene.Cylinder(12);
  YaxPCurve* line =
      scene.factory.CreatePLine(YaxSurParam(0.5, 1.0), YaxSurParam(1.5, 4.0), scene.Cylinder(10));
  YaxNoxStream written;
  written.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  // The order is part of the format: the target comes before the curve, then the transformation,
  // then the configuration.
  YaxGeometry* objects[2] = {target, line};
  ASSERT_EQ(written.WriteGeometryQrx(2, objects), S_OK);
  Resize({2.0}).Stream(written);
  YaxExtNoxReplay::StreamConfig(written, scene.configuration.get());

  const std::vector<std::uint8_t> saved = written.Save();
  YaxNoxStream read(saved);
  // Each stream gets a replay context of its own before geometry passes through it, and the
  // unique_ptr hands ownership to the stream.
  read.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  // The caller owns the loaded operator, which is why it goes straight into a unique_ptr.
  std::unique_ptr<YaxNoxOperator> loaded(YaxLoadYaxTransformPCurveOpe(read, 1, 1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Run(), 0);
  YaxNoxOutput dump;
  loaded->Dump(dump);
  EXPECT_NE(dump.Get().find("limits of the curve 0 "), std::string::npos) << dump.Get();
  // The search is literal, so the spelling has to follow the text that the dump writes.
  EXPECT_NE(dump.Get().find("is a cylindre"), std::string::npos);

  // The same bytes without the last 12: the loader must answer null instead of an operator with
  // part of its input.
  YaxNoxStream cut(std::vector<std::uint8_t>(saved.begin(), saved.end() - 12));
  cut.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  EXPECT_EQ(YaxLoadYaxTransformPCurveOpe(cut, 1, 2), nullptr);
}

}  // namespace
