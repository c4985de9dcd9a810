// Solver constraints made by the geometry tools: their kinds and targets, the angle conventions of
// line-plane pairs and 2D lines (both ways), help data, circle/torus orientation, names and moves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "FreeFormWire.h"
#include "TopologyShapes.h"
#include "YaxCSConstraint.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/leaves/YaxVarTezConstraints.h"
#include "bridge/leaves/YaxVarTezGeometries.h"
#include "frame/YaxVariationalModel.h"

using namespace torvane_test;

namespace {

// Builds small geometry shadows in a model, asks the geometry tools for solver constraints between
// them, and checks the kind, target and help data that come out. Shadows owns the model and each
// shadow made for it, and CurveScene adds a free-form edge. Most tests go through Create, which
// wraps the tool's result for ownership, and TargetOf, which reads the converted value. The
// recurring point is conversion: a relation value is turned into the solver's convention on the
// way in and, for angles, back again. The last tests cover the incremental solver, moved leaves,
// names and the kind matrix.
constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-9;

// The tools take radians; the cases are written in degrees so that they can be checked by eye.
double Degrees(double iDegrees) { return iDegrees * kPi / 180.0; }

// Raw shadows over a model on a bare factory.
struct Shadows {
  YaxGeoFactory factory;
  YaxTopData topData;
  // The model takes the addresses of the factory and topData, so both come before it. The shadows
  // in owned point to the model and come after it, so they are destroyed first.
  YaxVariationalModel model{&factory, &topData};
  std::vector<std::unique_ptr<VarTezGeometry>> owned;

  // Packs the point into coordinates 0 to 2 and the direction into 3 to 5, with iSize as the first
  // parameter and 0.0 as the second. The returned pointer belongs to Shadows and is valid as long
  // as it lives.
  VarTezGeometry* Make(YaxTezType iType, YaxMathPoint iPoint, YaxMathVector iDirection, double iSize = 0.0) {
    double coordinates[6];
    iPoint.GetCoord(coordinates);
    iDirection.GetCoord(coordinates + 3);
    const double parameters[2] = {iSize, 0.0};
    owned.push_back(std::make_unique<VarTezGeometry>(&model, iType, coordinates, parameters));
    return owned.back().get();
  }
  VarTezGeometry* Line(YaxMathVector iDirection = {1, 0, 0}) {
    return Make(YaxTezType::Line, {}, iDirection);
  }
  VarTezGeometry* Plane(YaxMathVector iNormal = {0, 0, 1}) { return Make(YaxTezType::Plane, {}, iNormal); }
  VarTezGeometry* Sketch() {
    VarTezGeometry* sketch = Plane();
    // Called for its effect: from here on the plane is treated as a sketch.
    sketch->IsASketch();
    return sketch;
  }
  VarTezGeometry* Line2D(VarTezGeometry* iSketch, YaxMathVector iDirection) {
    VarTezGeometry* line = Line(iDirection);
    // Giving a line a sketch support is what turns it into a 2D line.
    line->SetSketchSupport(iSketch);
    return line;
  }
};

// Takes ownership of the constraint the tool returns, which is null when none is made. A value
// passed through ioSecondValue is converted in place along with the main one.
std::unique_ptr<YaxCSGeomConstraint> Create(Shadows& ioShadows, YaxTezType iType, double iValue,
                                            VarTezGeometry* iFirst, VarTezGeometry* iSecond,
                                            VarTezGeometry* iThird = nullptr,
                                            double* ioSecondValue = nullptr) {
  return std::unique_ptr<YaxCSGeomConstraint>(YaxVarGeoTools::CreateTezConstraint(
      &ioShadows.model, iType, iValue, iFirst, iSecond, iThird, ioSecondValue));
}

// The cast is not checked, so pass only constraints that carry a dimension, such as a distance, a
// radius or an angle.
double TargetOf(const YaxCSGeomConstraint& iConstraint) {
  return static_cast<const YaxCSGeomDimConstraint&>(iConstraint).GetDimValue();
}

}  // namespace

TEST(VarGeoToolsConstraints, ALineAlongAPlaneIsNormalToItsNormalWhateverKindsHoldThem) {
  Shadows s;
  VarTezGeometry* sketch = s.Sketch();
  struct Case {
    const char* name;
    VarTezGeometry *first, *second;
    // Set when exactly one of the two is a plane or a sketch. The solver works with the plane's
    // normal: the line (1, 0, 0) is parallel to the plane of normal (0, 0, 1), hence perpendicular
    // to that normal, and the two kinds change places.
    bool swapped;
  };
  const std::vector<Case> cases = {
      {"line, plane", s.Line(), s.Plane(), true},
      {"plane, line", s.Plane(), s.Line(), true},
      {"2D line, plane", s.Line2D(sketch, {1, 0, 0}), s.Plane(), true},
      {"line, sketch", s.Line(), s.Sketch(), true},
      {"two lines", s.Line(), s.Line(), false},
      {"two planes", s.Plane(), s.Plane(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parallel = Create(s, YaxTezType::Parallelism, 0.0, c.first, c.second);
    const auto perpendicular = Create(s, YaxTezType::Perpendicularity, 0.0, c.first, c.second);
    EXPECT_EQ(parallel->GetType(), c.swapped ? YaxTezType::Perpendicularity : YaxTezType::Parallelism);
    EXPECT_EQ(perpendicular->GetType(), c.swapped ? YaxTezType::Parallelism : YaxTezType::Perpendicularity);
  }
}

TEST(VarGeoToolsConstraints, ALinePlaneAngleBecomesTheSolversAngleToTheNormalAndComesBack) {
  Shadows s;
  VarTezGeometry* sketch = s.Sketch();
  VarTezGeometry* axis = s.Line({0, 1, 0});
  struct Case {
    const char* name;
    VarTezGeometry *first, *second, *third;
    // The value as the relation states it, and the value the solver should receive.
    double value, solver;
  };
  const YaxMathVector down(0, 0, -1), up(0, 0, 1);
  // For one line and one plane the solver's angle is 90 degrees minus the relation's: 30 becomes
  // 60. 120 is first folded to 120 - 180 = -60, which gives 150. With an axis there is no fold, so
  // 120 gives 90 - 120 = -30. Two lines keep their angle.
  const std::vector<Case> cases = {
      // 120 folds to -60, then 90 + 60.
      {"120, line and plane", s.Line(), s.Plane(), nullptr, Degrees(120), Degrees(150)},
      {"120, plane and line", s.Plane(), s.Line(), nullptr, Degrees(120), Degrees(150)},
      {"30, line and sketch", s.Line(), s.Sketch(), nullptr, Degrees(30), Degrees(60)},
      {"30, 2D line and plane", s.Line2D(sketch, {1, 0, 0}), s.Plane(), nullptr, Degrees(30), Degrees(60)},
      // At a right angle the sense of the line against the normal picks 0 or pi.
      {"90, against the normal", s.Line(down), s.Plane(up), nullptr, Degrees(90), kPi},
      {"90, along the normal", s.Line(up), s.Plane(up), nullptr, Degrees(90), 0.0},
      // An oriented angle is not folded.
      {"120 about an axis", s.Line(), s.Plane(), axis, Degrees(120), Degrees(-30)},
      {"two lines", s.Line(), s.Line(), nullptr, Degrees(120), Degrees(120)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double value = c.value, factor = 0.0, offset = 0.0;
    YaxVarGeoTools::ConvertAngleValue(&s.model, c.first, c.second, c.third, value, &factor, &offset);
    EXPECT_NEAR(value, c.solver, kTol);
    // The map of the conversion reproduces it, folded or not, so limits and equations follow it.
    EXPECT_NEAR(factor * c.value + offset, c.solver, kTol);

    const auto angle = Create(s, YaxTezType::Angle, c.value, c.first, c.second, c.third);
    // Creating the constraint has to apply the same conversion as the direct call above.
    EXPECT_NEAR(TargetOf(*angle), c.solver, kTol);

    // The way back is given only the types of two geometries and no axis, so the oriented case is
    // left out. For the others, 150 has to return as 120, and both 0 and 180 as 90.
    if (c.third) continue;
    double back = 0.0;
    YaxVarGeoTools::ConvertConstraintValueFromTezToRux(
        YaxTezType::Angle, c.first->GetType(), c.second->GetType(), YaxTezType::Nothing, c.solver, back);
    EXPECT_NEAR(back, c.value, kTol) << "the relation gets back its own value";
  }
}

TEST(VarGeoToolsConstraints, TwoLinesOfASketchTurningClockwiseGetANegatedAngle) {
  Shadows s;
  VarTezGeometry* sketch = s.Sketch();
  VarTezGeometry* first = s.Line2D(sketch, {0, 1, 0});
  VarTezGeometry* second = s.Line2D(sketch, {1, 0, 0});  // (0, 1, 0) x (1, 0, 0) points down
  // The order of the lines matters: from the first to the second the turn is clockwise, and the
  // other way round it is not. A third geometry switches the sign change off.
  EXPECT_TRUE(YaxVarGeoTools::ChangeSignFor2DAngle(&s.model, first, second, nullptr));
  EXPECT_FALSE(YaxVarGeoTools::ChangeSignFor2DAngle(&s.model, second, first, nullptr));
  EXPECT_FALSE(YaxVarGeoTools::ChangeSignFor2DAngle(&s.model, first, second, s.Line()));

  // Two 2D lines need no complement to 90 degrees, so the whole conversion is a factor of -1 with
  // no offset.
  double value = Degrees(40), factor = 0.0, offset = 0.0;
  YaxVarGeoTools::ConvertAngleValue(&s.model, first, second, nullptr, value, &factor, &offset);
  EXPECT_NEAR(value, Degrees(-40), kTol);
  EXPECT_EQ(factor, -1.0);
  EXPECT_EQ(offset, 0.0);

  // Passed by address, so the converted limit comes back in the same variable: 50 becomes -50, in
  // step with the target going from 40 to -40.
  double limit = Degrees(50);
  const auto angle = Create(s, YaxTezType::Angle, Degrees(40), first, second, nullptr, &limit);
  EXPECT_NEAR(TargetOf(*angle), Degrees(-40), kTol);
  EXPECT_NEAR(limit, Degrees(-50), kTol) << "the second value is converted the same way";
}

TEST(VarGeoToolsConstraints, ObjectsAndTargetsByType) {
  Shadows s;
  VarTezGeometry* a = s.Plane();
  VarTezGeometry* b = s.Plane();
  // Sweeps past both ends of the range that makes constraints: codes 33 to 47 do, except 39 and
  // 46, and the others give null. Both geometries are planes, so no kind is swapped and the type
  // made is the type asked for.
  for (int code = 30; code <= 50; ++code) {
    const auto type = static_cast<YaxTezType>(code);
    const auto made = Create(s, type, 7.0, a, b);
    const bool expected = code >= 33 && code <= 47 && code != 39 && code != 46;
    EXPECT_EQ(made != nullptr, expected) << code;
    if (made) {
      EXPECT_EQ(made->GetType(), type);
    }
  }
  // These dimensions pass through unchanged; the conversions seen above concern angles only.
  for (YaxTezType dimension : {YaxTezType::Distance, YaxTezType::Radius, YaxTezType::MajorRadius,
                               YaxTezType::MinorRadius, YaxTezType::ApexAngle})
    EXPECT_EQ(TargetOf(*Create(s, dimension, 7.0, a, b)), 7.0) << YaxTezCode(dimension);
  // A null model gives null even though both geometries exist.
  EXPECT_EQ(YaxVarGeoTools::CreateTezConstraint(nullptr, YaxTezType::Distance, 7.0, a, b, nullptr), nullptr);
}

TEST(VarGeoToolsConstraints, ACircleOnATorusIsCoaxialOnlyWithinTheAngularTolerance) {
  Shadows s;
  VarTezGeometry* torus = s.Make(YaxTezType::Torus, {}, {0, 0, 1}, 20.0);
  // Puts a circle of the given normal at the torus centre and reads back the orientation chosen.
  // The cast relies on a coincidence being created as that class.
  const auto orientationWith = [&](YaxMathVector iNormal) {
    const auto coincidence =
        Create(s, YaxTezType::Coincidence, 0.0, s.Make(YaxTezType::Circle, {}, iNormal, 5.0), torus);
    return static_cast<YaxVarTezCoincidence&>(*coincidence).GetCircleTorusOrientation();
  };
  EXPECT_EQ(orientationWith({0, 0, 1}), YaxTezTorusOrientationCoaxial);
  // A tilt of 0.01 radian, about 0.57 degrees, is already too much to count as coaxial, and the
  // circle is then taken as a meridian.
  EXPECT_EQ(orientationWith({0, 0.01, 1}), YaxTezTorusOrientationMeridian);
  // With no circle and torus in the pair there is nothing to choose, and the orientation stays as
  // found.
  const auto planes = Create(s, YaxTezType::Coincidence, 0.0, s.Plane(), s.Plane());
  EXPECT_EQ(static_cast<YaxVarTezCoincidence&>(*planes).GetCircleTorusOrientation(),
            YaxTezTorusOrientationAsFound);
}

namespace {

// A wire of one Bezier edge from (0, 0, 0) to (30, 0, 0), in the model's factory.
struct CurveScene : Shadows {
  YaxBody* body = nullptr;
  YaxEdge* edge = nullptr;
  // The factory comes from the base, which is complete before this body runs. The list counts from
  // 1, so edges[1] is the wire's only edge.
  CurveScene() {
    body = YaxCreateBodyFromShape(factory, FreeFormWire());
    YaxListPtrYaxEdge edges;
    body->GetEdges(edges);
    edge = edges[1];
  }
  // Each call adds another shadow over the same edge, owned by the base like the others.
  VarTezGeometry* Curve() {
    owned.push_back(std::make_unique<VarTezGeometry>(&model, edge, body, 1));
    return owned.back().get();
  }
};

}  // namespace

TEST(VarGeoToolsConstraints, ARigidCurveStartsNearestToAPointAndKeepsNoHelpWithoutASecondCurve) {
  CurveScene s;
  VarTezGeometry* curve = s.Curve();
  ASSERT_EQ(curve->GetType(), YaxTezType::Curve);
  // One unit beyond the end at x = 30, so the nearest point of the curve is its end, where the
  // parameter is 1.
  VarTezGeometry* nearEnd = s.Make(YaxTezType::Point, {31, 0, 0}, {1, 0, 0});
  const auto coincidence = Create(s, YaxTezType::Coincidence, 0.0, nearEnd, curve);
  EXPECT_NEAR(coincidence->GetHelpParameter(curve->GetCSGeometryLeaf()), 1.0, 1e-6) << "the end of the chain";

  // On a sketch, a curve measured from a 3D line, or from a 2D line that has no edge, has nothing to
  // measure from.
  curve->SetSketchSupport(s.Sketch());
  for (VarTezGeometry* line : {s.Line(), s.Line2D(s.Sketch(), {1, 0, 0})}) {
    const auto tangency = Create(s, YaxTezType::Tangency, 0.0, line, curve);
    EXPECT_TRUE(tangency->GetHelpData().empty());
  }

  // A 2D line on an edge of a box is a p-line, but the curve's images give no p-curve to measure
  // with: no nearest point, and the curve starts at 0.0.
  YaxBody* box = YaxCreateBodyFromShape(s.factory, Box());
  YaxListPtrYaxEdge boxEdges;
  box->GetEdges(boxEdges);
  // Built directly and not through Make, because this shadow has to refer to a real edge of a
  // body.
  s.owned.push_back(std::make_unique<VarTezGeometry>(&s.model, boxEdges[1], box, 1));
  VarTezGeometry* line = s.owned.back().get();
  // The line shares the curve's own sketch, unlike the 2D line in the loop above, which was given
  // a new one.
  line->SetSketchSupport(curve->GetSketchSupport());
  ASSERT_EQ(line->GetType(), YaxTezType::Line2D);
  const auto tangency = Create(s, YaxTezType::Tangency, 0.0, line, curve);
  // The entry exists this time, although its parameter is only the starting value 0.0; the lines
  // without an edge left the help data empty.
  ASSERT_EQ(tangency->GetHelpData().size(), 1u);
  EXPECT_EQ(tangency->GetHelpParameter(curve->GetCSGeometryLeaf()), 0.0);
}

TEST(VarGeoToolsConstraints, TheIncrementalSolversConstraintsAreMadeByRelationType) {
  Shadows s;
  // Given back through Remove at the end of the test. The checks in between are EXPECT and not
  // ASSERT, since a failed ASSERT would return early and skip that call.
  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  YaxITezFactory* factory = solver->GetFactory();
  const double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  YaxITezLine* line = YaxITezLine::Create(factory, origin, x);
  YaxITezPlane* plane = YaxITezPlane::Create(factory, origin, z);
  using Rux = YaxRuxRelationEnum;

  double value = 0.0;
  // Two 2D lines whose turn is clockwise: negated, with or without a third geometry.
  YaxITezLine2D* first = YaxITezLine2D::Create(factory, 0, 0, 0, 1);
  // From (0, 1) to (1, 0) is a quarter turn clockwise, the same pair of directions as in the
  // sketch test above.
  YaxITezLine2D* second = YaxITezLine2D::Create(factory, 0, 0, 1, 0);
  // The value is both input and output, so it is set again before each call.
  value = Degrees(40);
  // The line passed as third geometry does not stop the negation here, whereas
  // ChangeSignFor2DAngle answers false when it is given one.
  YaxVarGeoTools::CreateTezConstraint(&s.model, solver, Rux::AngularConstraint, value, first, second, line);
  EXPECT_NEAR(value, Degrees(-40), kTol);

  // The value comes back converted even when nothing is made.
  value = Degrees(30);
  EXPECT_EQ(YaxVarGeoTools::CreateTezConstraint(&s.model, solver, Rux::LengthConstraint, value, line, plane,
                                                nullptr),
            nullptr);
  value = Degrees(30);
  YaxVarGeoTools::CreateTezConstraint(&s.model, solver, Rux::AngularConstraint, value, line, plane, nullptr);
  // The same rule as for the shadows: 90 - 30 = 60 between a line and a plane.
  EXPECT_NEAR(value, Degrees(60), kTol);
  value = 5.0;
  // Without a model nothing is made and the value is left alone, hence the 5.0 below.
  EXPECT_EQ(YaxVarGeoTools::CreateTezConstraint(nullptr, solver, Rux::DistanceConstraint, value, line, plane,
                                                nullptr),
            nullptr);
  EXPECT_EQ(value, 5.0);
  YaxITezAdvanced::Remove(solver);
}

TEST(VarGeoToolsConstraints, AVariationalTransformationMovesALeafAndItsSizes) {
  const double radiusDeltas[] = {2.0, 3.0, 4.0};
  struct Case {
    int count;
    double major, minor;
  };
  // The number of deltas decides what they change. One adds 2 to the major radius, 20 to 22; two
  // also add 3 to the minor, 5 to 8. With three only the first takes effect, so the minor radius
  // stays at 5.
  for (const Case& c : std::vector<Case>{{1, 22, 5}, {2, 22, 8}, {3, 22, 5}}) {
    YaxVarTezTorus torus(YaxMathPoint(), YaxMathDirection(0, 0, 1), 20.0, 5.0, nullptr);
    YaxRawColldouble deltas;
    for (int i = 0; i < c.count; ++i) deltas.Append(radiusDeltas[i]);
    // The rigid part lifts the torus by 4 along z, which is checked on the centre whatever the
    // number of deltas.
    const YaxVariationalTransformation shift(YaxMathTransformation(YaxMathVector(0, 0, 4)), deltas);
    YaxVarGeoTools::ApplyTransformation(&torus, &shift);
    EXPECT_EQ(torus.GetMajorRadius(), c.major) << c.count;
    EXPECT_EQ(torus.GetMinorRadius(), c.minor) << c.count;
    double x = 0, y = 0, zc = 0;
    torus.GetCenter(x, y, zc);
    EXPECT_EQ(zc, 4.0);
  }
  // A 2D transformation has no rigid part in space: the leaf stays where it is.
  YaxVarTezCircle circle(YaxMathPoint(1, 2, 3), YaxMathDirection(0, 0, 1), 5.0, nullptr);
  YaxMathTransformation2D turn;
  // The coefficients turn and shift the plane, so the centre would visibly leave (1, 2, 3) if they
  // were applied.
  turn.SetCoef(0, -1, 1, 0, 7, 7);
  const YaxVariationalTransformation planar(turn);
  YaxVarGeoTools::ApplyTransformation(&circle, &planar);
  double x = 0, y = 0, zc = 0;
  circle.GetCenter(x, y, zc);
  EXPECT_EQ(YaxMathPoint(x, y, zc), YaxMathPoint(1, 2, 3));
  EXPECT_EQ(circle.GetRadius(), 5.0);
}

TEST(VarGeoToolsConstraints, GeometriesAreNamedByDimensionAndTag) {
  Adopted box(Box());
  // The name is asked of the face itself, the first cell of the manifold.
  const YaxGeometry* face = box.Manifolds(2)[0]->GetFirstCell();
  const YaxGeometry* edge = box.Cells<YaxEdge>(1)[0];
  const YaxGeometry* vertex = box.Cells<YaxVertex>(0)[0];
  EXPECT_EQ(YaxVarGeoTools::GetGeometryName(face).ConvertToUTF8(),
            "F_" + std::to_string(face->GetPersistentTag()));
  EXPECT_EQ(YaxVarGeoTools::GetGeometryName(edge).ConvertToUTF8(),
            "E_" + std::to_string(edge->GetPersistentTag()));
  EXPECT_EQ(YaxVarGeoTools::GetGeometryName(vertex).ConvertToUTF8(),
            "V_" + std::to_string(vertex->GetPersistentTag()));
  // A body is none of the three cell kinds and gets a neutral prefix; null gets a fixed text and
  // no tag.
  EXPECT_EQ(YaxVarGeoTools::GetGeometryName(box.body).ConvertToUTF8(),
            "XXX_" + std::to_string(box.body->GetPersistentTag()));
  EXPECT_EQ(YaxVarGeoTools::GetGeometryName(nullptr).ConvertToUTF8(), "Null Geom");
}

TEST(VarGeoToolsConstraints, TheKindMatrixIsSymmetricAndKnowsOnlyTheCanonicalTypes) {
  // The result is a set of bits, one per relation. 55 is 32 + 16 + 4 + 2 + 1, with 32 standing for
  // distance; the 40 below is 32 + 8, so 8 is tangency, which two planes do not have.
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(4, 4), 55u);  // two planes
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(1, 2), 40u);  // line and circle: tangency, distance
  // Symmetry means callers need not sort the two supports before asking.
  for (int a = 0; a <= 10; ++a)
    for (int b = 0; b <= 10; ++b)
      EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(a, b), YaxVarGeoTools::GetConstraintKinds(b, a));
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(3, 3), 0u);
  // A type outside the matrix, above or below, answers 0, the same as a pair with no relation in
  // common.
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(0, 13), 0u);
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKinds(-1, 0), 0u);
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKindBit(YaxRuxRelationEnum::DistanceConstraint), 32u);
  // The radius has no bit, so testing it against the kinds of a pair never succeeds.
  EXPECT_EQ(YaxVarGeoTools::GetConstraintKindBit(YaxRuxRelationEnum::RadiusConstraint), 0u);
}
