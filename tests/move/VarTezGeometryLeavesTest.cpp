/*
 * Checks what the geometry leaves record when moves and sizes are given to them directly, with no
 * solver run. ApplyTransformation takes moves in space and ApplyTransformation2D moves in the (u,
 * v) of a sketch plane; the getters then answer the moved data. GetTransformation hands out the
 * accumulated rigid map and the size deltas together, and small helpers split them. Two tests walk
 * one rule over a list of leaves through a common wrapper. The rest trace single leaves, for the
 * moved flag, the map and the deltas do not always change together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "MathMatchers.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxSurface.h"
#include "bridge/leaves/YaxVarTezGeometries.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr double kTight = 1e-12;
constexpr double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// A quarter turn about z: x -> y, y -> -x.
constexpr double kQuarterTurnZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};

// Its directions are x and y, so (u, v) on this plane equals (x, y) in space.
const YaxMathPlane kPlaneZ0(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0));

// Takes the rigid half out of a motion; DeltasOf takes the other half, the size changes.
YaxMathTransformation RigidOf(const YaxVariationalTransformation& iMotion) {
  YaxMathTransformation map;
  iMotion.GetMathTransformation(map);
  return map;
}

std::vector<double> DeltasOf(const YaxVariationalTransformation& iMotion) {
  YaxRawColldouble deltas;
  iMotion.GetParametersTransformation(deltas);
  return deltas.Items();
}

template <class Leaf>
YaxMathTransformation AccumulatedOf(const Leaf& iLeaf) {
  YaxVariationalTransformation motion;
  iLeaf.GetTransformation(motion);
  return RigidOf(motion);
}

template <class Leaf>
std::vector<double> DeltasOfLeaf(const Leaf& iLeaf) {
  YaxVariationalTransformation motion;
  iLeaf.GetTransformation(motion);
  return DeltasOf(motion);
}

// Every member through one face: its solver leaf, and its bookkeeping.
struct AnyLeaf {
  std::string name;
  std::shared_ptr<YaxCSGeometry> leaf;
  // Moves go in through the common base pointer, but the flag and the map are read from the
  // concrete type, so they are kept as callbacks made while that type is still known.
  std::function<bool()> isMoved;
  std::function<YaxMathTransformation()> accumulated;
};

template <class Leaf>
AnyLeaf Wrap(std::string iName, std::shared_ptr<Leaf> iLeaf) {
  // Both lambdas capture the typed pointer by value and so share ownership: the leaf lives as long
  // as anything that can still ask about it.
  return {std::move(iName), iLeaf, [iLeaf] { return iLeaf->IsMoved(); },
          [iLeaf] { return AccumulatedOf(*iLeaf); }};
}

// Modeler geometry for the rigid wrappers: a segment along x, and the plane z = 0 with a p-line on it.
struct RigidSources {
  // Member initialisers run in declaration order, and each of these uses earlier ones: the p-line
  // needs the plane, the limits need their curves, and the curves and the plane need the factory.
  // Moving a member up would read one that is not yet set.
  YaxGeoFactory factory;
  YaxCurve* segment = factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathPoint(4, 0, 0));
  YaxSurface* plane = factory.CreatePlane(kPlaneZ0, YaxSurLimits(-10, 10, -10, 10));
  YaxPCurve* pline = factory.CreatePLine(YaxSurParam(0, 0, plane), YaxSurParam(4, 0, plane), plane);
  YaxCrvLimits segmentLimits = segment->GetLimits();
  YaxCrvLimits plineLimits = pline->GetLimits();
  int sense = 1;

  std::shared_ptr<YaxVarTezRigidCurve> Curve() {
    // The leaf takes arrays of curves, limits and senses. For a chain of one, a one-element array
    // and the addresses of single members are enough.
    YaxCurve* curves[] = {segment};
    return std::make_shared<YaxVarTezRigidCurve>(nullptr, 1, curves, &segmentLimits, &sense);
  }
  std::shared_ptr<YaxVarTezRigidCurve2D> Curve2D(YaxVarTezSketch* iSketch) {
    YaxPCurve* curves[] = {pline};
    return std::make_shared<YaxVarTezRigidCurve2D>(iSketch, nullptr, 1, curves, &plineLimits, &sense);
  }
  std::shared_ptr<YaxVarTezRigidSurface> Surface() {
    return std::make_shared<YaxVarTezRigidSurface>(plane, nullptr);
  }
};

RigidSources& Sources() {
  // Built on first use and kept until the program ends, because leaves made from it refer to its
  // geometry: GetCurve answers the very segment pointer held here.
  static RigidSources sources;
  return sources;
}

// Makes new leaves on each call, so a move made in one test does not show up in another; the rigid
// wrappers share just their source geometry. A leaf added to this list is covered by both tests
// that walk it.
std::vector<AnyLeaf> EveryMember() {
  const YaxMathPoint origin(1, 2, 3);
  const YaxMathDirection z(0, 0, 1);
  return {
      Wrap("point", std::make_shared<YaxVarTezPoint>(origin, nullptr)),
      Wrap("line", std::make_shared<YaxVarTezLine>(YaxMathLine(origin, YaxMathVector(1, 0, 0)), nullptr)),
      Wrap("circle", std::make_shared<YaxVarTezCircle>(origin, z, 5.0, nullptr)),
      Wrap("plane", std::make_shared<YaxVarTezPlane>(kPlaneZ0, nullptr)),
      Wrap("cylinder", std::make_shared<YaxVarTezCylinder>(origin, z, 5.0, nullptr)),
      Wrap("cone", std::make_shared<YaxVarTezCone>(origin, z, 0.5, nullptr)),
      Wrap("sphere", std::make_shared<YaxVarTezSphere>(origin, 5.0, nullptr)),
      Wrap("torus", std::make_shared<YaxVarTezTorus>(origin, z, 20.0, 5.0, nullptr)),
      Wrap("sketch", std::make_shared<YaxVarTezSketch>(kPlaneZ0)),
      Wrap("point 2D", std::make_shared<YaxVarTezPoint2D>(origin, kPlaneZ0, nullptr)),
      Wrap("line 2D",
           std::make_shared<YaxVarTezLine2D>(YaxMathLine(origin, YaxMathVector(1, 0, 0)), kPlaneZ0, nullptr)),
      Wrap("circle 2D", std::make_shared<YaxVarTezCircle2D>(origin, z, 5.0, kPlaneZ0, nullptr)),
      Wrap("rigid curve", Sources().Curve()),
      Wrap("rigid curve 2D", Sources().Curve2D(nullptr)),
      Wrap("rigid surface", Sources().Surface()),
  };
}

// The origin shows the order: the turn leaves it in place and the shift then takes it to (10, 0,
// 0). The other way round it would be shifted first and turned to (0, 10, 0).
TEST(VarTezGeometryLeaves, EveryMemberAccumulatesLaterMovesOnTheLeftAndResets) {
  const double shift[3] = {10, 0, 0};
  const YaxMathTransformation turn(YaxMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1));
  const YaxMathTransformation translation(YaxMathVector(10, 0, 0));
  for (const AnyLeaf& member : EveryMember()) {
    SCOPED_TRACE(member.name);
    EXPECT_FALSE(member.isMoved());
    member.leaf->ApplyTransformation(kQuarterTurnZ, nullptr);
    member.leaf->ApplyTransformation(kIdentity, shift);
    EXPECT_TRUE(member.isMoved());
    // The turn first, then the shift: B x A, which differs from A x B.
    EXPECT_THAT(member.accumulated(), IsNearTransformation(translation * turn, kTight));
  }
}

// An identity move changes no coordinates and still sets the flag, so after a first move the flag
// says that a move arrived, not that the leaf is somewhere else.
TEST(VarTezGeometryLeaves, AFirstIdentityMoveMarksEveryMember) {
  for (const AnyLeaf& member : EveryMember()) {
    SCOPED_TRACE(member.name);
    member.leaf->ApplyTransformation(kIdentity, nullptr);
    EXPECT_TRUE(member.isMoved());
  }
}

TEST(VarTezGeometryLeaves, AnalyticLeavesAnswerTheirMovedDataThroughTheirGetters) {
  const double shift[3] = {0, 0, 7};
  double x = 0, y = 0, z = 0;

  YaxVarTezPoint point(YaxMathPoint(1, 0, 0), nullptr);
  // Within one call the matrix acts before the translation: (1, 0, 0) is turned to (0, 1, 0) and
  // then raised to (0, 1, 7). The leaves below start from the same point and end at the same one.
  point.ApplyTransformation(kQuarterTurnZ, shift);
  point.GetCoord(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 1, 7), kTight));

  YaxVarTezLine line(YaxMathLine(YaxMathPoint(1, 0, 0), YaxMathVector(1, 0, 0)), nullptr);
  line.ApplyTransformation(kQuarterTurnZ, shift);
  line.GetOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 1, 7), kTight));
  line.GetDirection(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(0, 1, 0), kTight));
  // The stored line must agree with the getters, not just the loose coordinates.
  EXPECT_THAT(line.GetMathLine().GetDirection(), IsNearVector(YaxMathVector(0, 1, 0), kTight));

  YaxVarTezPlane plane(YaxMathPlane(YaxMathPoint(1, 0, 0), YaxMathVector(1, 0, 0)), nullptr);
  plane.ApplyTransformation(kQuarterTurnZ, shift);
  plane.GetOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 1, 7), kTight));
  plane.GetNormal(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(0, 1, 0), kTight));

  // Axes and normals move as vectors: the translation leaves them alone.
  YaxVarTezCylinder cylinder(YaxMathPoint(1, 0, 0), YaxMathDirection(1, 0, 0), 4.0, nullptr);
  cylinder.ApplyTransformation(kQuarterTurnZ, shift);
  cylinder.GetAxisOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 1, 7), kTight));
  cylinder.GetAxisDirection(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(0, 1, 0), kTight));
  // A rigid move does not touch sizes, so the radius can be compared exactly.
  EXPECT_EQ(cylinder.GetRadius(), 4.0);

  YaxVarTezTorus torus(YaxMathPoint(1, 0, 0), YaxMathDirection(1, 0, 0), 20.0, 5.0, nullptr);
  torus.ApplyTransformation(kQuarterTurnZ, shift);
  torus.GetCenter(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 1, 7), kTight));
  torus.GetNormal(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(0, 1, 0), kTight));
  EXPECT_EQ(torus.GetMajorRadius(), 20.0);
  EXPECT_EQ(torus.GetMinorRadius(), 5.0);
}

// A vector that is already unit must come back unchanged, without the rounding of a division,
// hence the exact comparison. One of length 2 is scaled to 1. A zero vector has no direction to
// keep and gives the x direction, so nothing is divided by zero.
TEST(VarTezGeometryLeaves, TransformedDirectionsAreMadeUnitOnlyWhenNeeded) {
  // Exactly unit, of length 2, and exactly zero.
  EXPECT_EQ(YaxVarTezRenormalise(YaxMathVector(0.6, 0.8, 0)), YaxMathVector(0.6, 0.8, 0));
  EXPECT_THAT(YaxVarTezRenormalise(YaxMathVector(0, 2, 0)), IsNearVector(YaxMathVector(0, 1, 0), kTight));
  EXPECT_EQ(YaxVarTezRenormalise(YaxMathVector(0, 0, 0)), YaxMathVector(1, 0, 0));

  // A collapsing move leaves a circle with a usable normal rather than a null one.
  const double collapse[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  YaxVarTezCircle circle(YaxMathPoint(), YaxMathDirection(0, 0, 1), 1.0, nullptr);
  circle.ApplyTransformation(collapse, nullptr);
  double x = 0, y = 0, z = 0;
  // The zero matrix sends the normal to (0, 0, 0), and the getter then answers the x direction
  // described above.
  circle.GetNormal(x, y, z);
  EXPECT_EQ(YaxMathVector(x, y, z), YaxMathVector(1, 0, 0));
}

TEST(VarTezGeometryLeaves, SizeChangesBecomeDeltaParametersBeyondTheTolerance) {
  // Without a source geometry: 1e-4 for lengths, 1e-9 for the cone's angle.
  struct Case {
    double change;
    std::vector<double> deltas;
  };
  // A change of 1e-4 is not beyond the tolerance and gives an empty list, while 3e-4 gives one
  // delta. Shrinking counts in the same way and keeps its sign: from 10 to 8 is -2.
  for (const Case& sizeCase : std::vector<Case>{{1e-4, {}}, {3e-4, {3e-4}}, {-2.0, {-2.0}}}) {
    SCOPED_TRACE(sizeCase.change);
    YaxVarTezCircle circle(YaxMathPoint(), YaxMathDirection(0, 0, 1), 10.0, nullptr);
    YaxVarTezCylinder cylinder(YaxMathPoint(), YaxMathDirection(0, 0, 1), 10.0, nullptr);
    YaxVarTezSphere sphere(YaxMathPoint(), 10.0, nullptr);
    circle.SetRadius(10.0 + sizeCase.change);
    cylinder.SetRadius(10.0 + sizeCase.change);
    sphere.SetRadius(10.0 + sizeCase.change);
    // This holds for the 1e-4 change too: setting the radius marks the circle as moved whether or
    // not a delta comes out of it.
    EXPECT_TRUE(circle.IsMoved());
    for (const std::vector<double>& deltas :
         {DeltasOfLeaf(circle), DeltasOfLeaf(cylinder), DeltasOfLeaf(sphere)}) {
      // Asserted, because the value below is read by index.
      ASSERT_THAT(deltas, SizeIs(sizeCase.deltas.size()));
      if (!deltas.empty()) {
        EXPECT_NEAR(deltas[0], sizeCase.deltas[0], kTight);
      }
    }
    // The tolerance filters the delta but not the new radius, which is answered exactly as it was
    // set.
    EXPECT_EQ(cylinder.GetNewRadius(), 10.0 + sizeCase.change);
  }

  YaxVarTezCone cone(YaxMathPoint(), YaxMathDirection(0, 0, 1), 0.5, nullptr);
  // A change of 1e-9 is still within the tolerance for angles, and ten times as much is not.
  cone.SetAngle(0.5 + 1e-9);
  EXPECT_THAT(DeltasOfLeaf(cone), IsEmpty());
  cone.SetAngle(0.5 + 1e-8);
  EXPECT_THAT(DeltasOfLeaf(cone), SizeIs(1));
  EXPECT_EQ(cone.GetNewAngle(), 0.5 + 1e-8);
}

TEST(VarTezGeometryLeaves, ATorusListsBothDeltasOnceEitherMoves) {
  YaxVarTezTorus torus(YaxMathPoint(), YaxMathDirection(0, 0, 1), 20.0, 5.0, nullptr);
  // The minor radius goes from 5 to 8, yet both entries are listed, major first, giving {0, 3}.
  // The position tells which radius a delta belongs to, so the unchanged one cannot be left out.
  torus.SetMinorRadius(8.0);
  const std::vector<double> deltas = DeltasOfLeaf(torus);
  ASSERT_THAT(deltas, SizeIs(2));
  EXPECT_EQ(deltas[0], 0.0);
  EXPECT_EQ(deltas[1], 3.0);
  torus.SetMinorRadius(5.0);
  // With the minor radius back at 5 and the major off by 5e-5, both changes are within 1e-4 and
  // the list is empty again.
  torus.SetMajorRadius(20.0 + 5e-5);
  EXPECT_THAT(DeltasOfLeaf(torus), IsEmpty());
}

TEST(VarTezGeometryLeaves, AResetKeepsTheSizeChangeSinceConstruction) {
  YaxVarTezCylinder cylinder(YaxMathPoint(), YaxMathDirection(0, 0, 1), 10.0, nullptr);
  const double shift[3] = {1, 2, 3};
  cylinder.ApplyTransformation(kIdentity, shift);
  cylinder.SetRadius(12.0);
  // Clears the flag and the rigid map but not the size change, which is measured from the radius
  // at construction: 12 - 10 = 2 is still reported. A leaf whose flag is down can therefore still
  // have deltas.
  cylinder.ResetTransformation();
  EXPECT_FALSE(cylinder.IsMoved());
  EXPECT_TRUE(AccumulatedOf(cylinder).IsIdentity());
  EXPECT_THAT(DeltasOfLeaf(cylinder), ElementsAre(2.0));
}

TEST(VarTezGeometryLeaves, OnlySketchBoundLeavesAndTheSketchForgetAMoveUndone) {
  const double there[3] = {5, 0, 0};
  const double back[3] = {-5, 0, 0};
  const YaxMathLine line(YaxMathPoint(), YaxMathVector(1, 0, 0));
  YaxVarTezLine line3D(line, nullptr);
  YaxVarTezLine2D line2D(line, kPlaneZ0, nullptr);
  YaxVarTezSketch sketch(kPlaneZ0);
  // Shifts of 5 and -5 multiply out to the identity. The 2D line and the sketch drop their flag
  // once the map is back there, while the line in space keeps it after the first move.
  for (YaxCSGeometry* leaf : std::vector<YaxCSGeometry*>{&line3D, &line2D, &sketch}) {
    leaf->ApplyTransformation(kIdentity, there);
    leaf->ApplyTransformation(kIdentity, back);
  }
  EXPECT_TRUE(line3D.IsMoved());
  EXPECT_FALSE(line2D.IsMoved());
  EXPECT_FALSE(sketch.IsMoved());

  // A 2D circle also needs its radius back exactly.
  YaxVarTezCircle2D resized(YaxMathPoint(), YaxMathDirection(0, 0, 1), 3.0, kPlaneZ0, nullptr);
  resized.SetRadius(4.0);
  resized.ApplyTransformation(kIdentity, there);
  resized.ApplyTransformation(kIdentity, back);
  // The map is back at the identity, but the radius is 4 against 3 at construction, so the flag
  // stays up.
  EXPECT_TRUE(resized.IsMoved());
  resized.SetRadius(3.0);
  // The same two moves again, now with the radius restored: map and radius both agree with the
  // start, and the flag drops.
  resized.ApplyTransformation(kIdentity, there);
  resized.ApplyTransformation(kIdentity, back);
  EXPECT_FALSE(resized.IsMoved());
}

// A sketch on the plane z = 2, then lifted by 3 more along z.
struct LiftedSketch {
  LiftedSketch()
      : sketch(YaxMathPlane(YaxMathPoint(0, 0, 2), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0))) {
    const double lift[3] = {0, 0, 3};
    // From here on the sketch's current plane is z = 5, while the plane it was built with is z =
    // 2. The tests use the difference to tell which plane a leaf goes by.
    sketch.ApplyTransformation(kIdentity, lift);
  }
  YaxVarTezSketch sketch;
};

// (u, v) -> (u + 1, v + 2).
constexpr double kShift2D[3][3] = {{1, 0, 1}, {0, 1, 2}, {0, 0, 1}};

TEST(VarTezGeometryLeaves, A2DCircleMovesOnItsSketchsCurrentPlaneWithoutCountingAsMoved) {
  LiftedSketch fixture;
  const YaxMathPlane ownPlane(YaxMathPoint(0, 0, 2), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0));
  YaxVarTezCircle2D circle(YaxMathPoint(4, 0, 2), YaxMathDirection(0, 0, 1), 3.0, ownPlane, nullptr);
  circle.SetSketch(&fixture.sketch);
  // On its own plane the centre is (u, v) = (4, 0), which becomes (5, 2). It is then placed on the
  // sketch's current plane and not on the circle's own one, so z comes out as 5.
  circle.ApplyTransformation2D(kShift2D);
  double x = 0, y = 0, z = 0;
  circle.GetCenter(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(5, 2, 5), kTight));
  EXPECT_FALSE(circle.IsMoved());
  // The map records the 2D move, written in space as (1, 2, 0), but not the lift of 3 that the
  // centre took over from the sketch.
  EXPECT_THAT(AccumulatedOf(circle),
              IsNearTransformation(YaxMathTransformation(YaxMathVector(1, 2, 0)), kTight));
  EXPECT_EQ(circle.GetRadius(), 3.0);
}

TEST(VarTezGeometryLeaves, A2DMoveWithoutSketchIsExpressedOnTheLeafsOwnPlane) {
  // The own plane z = 2, with its first direction along y: (u, v) + (1, 2) is (-2, 1) in space.
  const YaxMathPlane ownPlane(YaxMathPoint(0, 0, 2), YaxMathVector(0, 1, 0), YaxMathVector(-1, 0, 0));
  YaxVarTezCircle2D circle(YaxMathPoint(0, 0, 2), YaxMathDirection(0, 0, 1), 3.0, ownPlane, nullptr);
  circle.ApplyTransformation2D(kShift2D);
  double x = 0, y = 0, z = 0;
  circle.GetCenter(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(-2, 1, 2), kTight));
  // The map is kept in the axes of space: 1 * (0, 1, 0) + 2 * (-1, 0, 0) = (-2, 1, 0), and not (1,
  // 2, 0).
  EXPECT_THAT(AccumulatedOf(circle),
              IsNearTransformation(YaxMathTransformation(YaxMathVector(-2, 1, 0)), kTight));

  YaxVarTezLine2D line(YaxMathLine(YaxMathPoint(0, 0, 2), YaxMathVector(0, 1, 0)), ownPlane, nullptr);
  line.ApplyTransformation2D(kShift2D);
  line.GetOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(-2, 1, 2), kTight));

  YaxVarTezPoint2D point(YaxMathPoint(0, 0, 2), ownPlane, nullptr);
  point.ApplyTransformation2D(kShift2D);
  point.GetCoord(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(-2, 1, 2), kTight));
  EXPECT_FALSE(line.IsMoved() || point.IsMoved() || circle.IsMoved());
}

TEST(VarTezGeometryLeaves, A2DLineTurnsAboutTheSketchOrigin) {
  LiftedSketch fixture;
  YaxVarTezLine2D line(YaxMathLine(YaxMathPoint(2, 0, 2), YaxMathVector(1, 0, 0)), kPlaneZ0, nullptr);
  line.SetSketch(&fixture.sketch);
  double u = 0, v = 0;
  line.GetOrigin2D(u, v);
  EXPECT_NEAR(u, 2.0, kTight);
  line.GetDirection2D(u, v);
  EXPECT_NEAR(u, 1.0, kTight);
  EXPECT_NEAR(v, 0.0, kTight);
  // Read as a 2D map, this matrix is a quarter turn without translation, so it turns about the
  // sketch's origin and not about the line's. The origin (2, 0) goes to (0, 2), which is (0, 2, 5)
  // on the lifted plane, and the direction (1, 0) goes to (0, 1).
  line.ApplyTransformation2D(kQuarterTurnZ);
  double x = 0, y = 0, z = 0;
  line.GetOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(0, 2, 5), kTight));
  line.GetDirection(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(0, 1, 0), kTight));
}

TEST(VarTezGeometryLeaves, A2DPointFollowsItsSketchAndKeepsItsOwnRecord) {
  LiftedSketch fixture;
  const YaxMathPlane ownPlane(YaxMathPoint(0, 0, 2), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0));
  // The point is given 7 above its own plane. Its 2D coordinates come from projecting it, so they
  // are (4, 1) and the height plays no part.
  YaxVarTezPoint2D point(YaxMathPoint(4, 1, 9), ownPlane, nullptr);
  double u = 0, v = 0;
  point.GetCoord2D(u, v);
  EXPECT_NEAR(u, 4.0, kTight);
  EXPECT_NEAR(v, 1.0, kTight);
  point.SetSketch(&fixture.sketch);
  EXPECT_EQ(point.GetSketch(), &fixture.sketch);
  point.ApplyTransformation2D(kShift2D);
  double x = 0, y = 0, z = 0;
  point.GetCoord(x, y, z);
  // Built on the own plane at z = 2, carried by the sketch's lift of 3.
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(5, 3, 5), kTight));
  point.GetCoord2D(u, v);
  EXPECT_NEAR(u, 5.0, kTight);
  EXPECT_NEAR(v, 3.0, kTight);
  // Unlike the 2D circle, the point does not add the 2D move to its accumulated map; the move
  // shows in its coordinates alone.
  EXPECT_TRUE(AccumulatedOf(point).IsIdentity());

  // A 3D move stores the projection onto the own plane as the 2D coordinates.
  const double shift[3] = {1, 1, 1};
  // From (5, 3) the shift leads to (6, 4); its z part is lost in the projection onto the plane.
  point.ApplyTransformation(kIdentity, shift);
  point.GetCoord2D(u, v);
  EXPECT_NEAR(u, 6.0, kTight);
  EXPECT_NEAR(v, 4.0, kTight);
}

TEST(VarTezGeometryLeaves, ASketchSetsItsFrameWithoutCountingAsMoved) {
  YaxVarTezSketch sketch(kPlaneZ0);
  // Three triples: the origin, the first direction and the second. The normal is not given but
  // follows as their cross product, (0, 1, 0) x (0, 0, 1) = (1, 0, 0), and GetMathPlaneCoordinates
  // puts it after the origin.
  const double frame[9] = {1, 2, 3, 0, 1, 0, 0, 0, 1};
  // Replaces the frame outright. This is not counted as a move, so the flag stays down although
  // the plane has changed.
  sketch.UpdateCoordinates(frame);
  EXPECT_FALSE(sketch.IsMoved());
  double origin[3], first[3], second[3];
  sketch.GetCoordinateSystem(origin, first, second);
  EXPECT_THAT(YaxMathPoint(origin), IsNearPoint(YaxMathPoint(1, 2, 3), kTight));
  EXPECT_THAT(YaxMathVector(first), IsNearVector(YaxMathVector(0, 1, 0), kTight));
  EXPECT_THAT(YaxMathVector(second), IsNearVector(YaxMathVector(0, 0, 1), kTight));
  double coordinates[6];
  sketch.GetMathPlaneCoordinates(coordinates);
  EXPECT_THAT(YaxMathVector(coordinates + 3), IsNearVector(YaxMathVector(1, 0, 0), kTight));
  double x = 0, y = 0, z = 0;
  sketch.GetNormal(x, y, z);
  EXPECT_THAT(YaxMathVector(x, y, z), IsNearVector(YaxMathVector(1, 0, 0), kTight));
}

TEST(VarTezGeometryLeaves, CopiesCarryTheRecord) {
  YaxVarTezCircle circle(YaxMathPoint(), YaxMathDirection(0, 0, 1), 10.0, nullptr);
  const double shift[3] = {1, 0, 0};
  circle.ApplyTransformation(kIdentity, shift);
  circle.SetRadius(11.0);
  const YaxVarTezCircle copy(circle);
  EXPECT_TRUE(copy.IsMoved());
  EXPECT_THAT(AccumulatedOf(copy),
              IsNearTransformation(YaxMathTransformation(YaxMathVector(1, 0, 0)), kTight));
  // The copy also keeps the size that deltas are measured from: 11 - 10 = 1. Had it taken its
  // current radius as the new start, the list would be empty.
  EXPECT_THAT(DeltasOfLeaf(copy), ElementsAre(1.0));
}

}  // namespace

// The point of a rigid chain at a parameter, in space.
YaxMathPoint ChainPoint(const YaxCSCurve& iCurve, double iT) {
  double point[3], tangent[3];
  // EvaluateAt fills a tangent as well, which is not needed here.
  iCurve.EvaluateAt(iT, point, tangent);
  return YaxMathPoint(point);
}

TEST(VarTezGeometryLeaves, RigidCurvesMoveTheirChainAndClearOnlyTheFlagOnAMoveStatusReset) {
  const double lift[3] = {0, 0, 2};
  const auto curve = Sources().Curve();
  EXPECT_EQ(curve->GetCurve(), Sources().segment);
  curve->ApplyTransformation(kIdentity, lift);
  // Parameter 1.0 is the far end of this chain of one segment: (4, 0, 0) raised by 2.
  EXPECT_THAT(ChainPoint(*curve, 1.0), IsNearPoint(YaxMathPoint(4, 0, 2), kTight));
  // Lowers the flag and keeps the accumulated lift, unlike ResetTransformation, which clears both.
  curve->ResetMoveStatus();
  EXPECT_FALSE(curve->IsMoved());
  EXPECT_THAT(AccumulatedOf(*curve),
              IsNearTransformation(YaxMathTransformation(YaxMathVector(0, 0, 2)), kTight));
  EXPECT_TRUE(DeltasOfLeaf(*curve).empty());
}

TEST(VarTezGeometryLeaves, ARigid2DCurveFollowsItsSketchAndTakes2DMovesWithoutCountingAsMoved) {
  LiftedSketch fixture;  // now on z = 5
  // The curve takes its plane from the lifted sketch, but its chain stays where the source p-line
  // lies, on z = 0. That is why the chain's start is found below at z = 0 and not at 5.
  const auto curve = Sources().Curve2D(&fixture.sketch);
  EXPECT_EQ(curve->GetMathPlane().GetOrigin().GetZ(), 5.0) << "the sketch's plane when it was made";

  // In the sketch's frame (u, v) + (1, 2) is (1, 2, 0) in space.
  curve->ApplyTransformation2D(kShift2D);
  EXPECT_FALSE(curve->IsMoved());
  EXPECT_THAT(AccumulatedOf(*curve),
              IsNearTransformation(YaxMathTransformation(YaxMathVector(1, 2, 0)), kTight));
  EXPECT_THAT(ChainPoint(*curve, 0.0), IsNearPoint(YaxMathPoint(1, 2, 0), kTight));

  // A point above the far end projects onto the curve's plane, then onto the chain's end.
  double parameter = -1.0;
  // After the move the chain runs from (1, 2, 0) to (5, 2, 0). Dropping the height of 40 leads
  // straight to its far end, which is parameter 1.
  EXPECT_TRUE(curve->CalcParam(YaxMathPoint(5, 2, 40), parameter));
  EXPECT_NEAR(parameter, 1.0, 1e-9);

  const double up[3] = {0, 0, 1};
  fixture.sketch.ApplyTransformation(kIdentity, up);
  // The same lift goes to the sketch and to the curve, this time as a move in space, which does
  // set the flag.
  curve->ApplyTransformation(kIdentity, up);
  EXPECT_TRUE(curve->IsMoved());
  EXPECT_EQ(curve->GetMathPlane().GetOrigin().GetZ(), 6.0) << "the sketch's current plane";

  // Without a sketch a 2D move has no frame to be read in.
  const auto loose = Sources().Curve2D(nullptr);
  // The 2D circle, line and point fall back on their own plane when they have no sketch; the rigid
  // curve ignores the move and its map stays the identity.
  loose->ApplyTransformation2D(kShift2D);
  EXPECT_THAT(AccumulatedOf(*loose), IsNearTransformation(YaxMathTransformation(), kTight));
}

TEST(VarTezGeometryLeaves, ARigidSurfaceReportsItsPlacementAndKeepsItsSet) {
  const double lift[3] = {0, 0, 2};
  const auto surface = Sources().Surface();
  YaxCSRigidSet set;
  surface->SetRigidSet(&set);
  EXPECT_EQ(surface->GetRigidSet(), &set);
  // One call carries both the turn and the lift, and the accumulated map must show the two
  // together.
  surface->ApplyTransformation(kQuarterTurnZ, lift);
  EXPECT_THAT(AccumulatedOf(*surface),
              IsNearTransformation(
                  YaxMathTransformation(YaxMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), YaxMathVector(0, 0, 2)),
                  kTight));
  surface->ResetMoveStatus();
  EXPECT_FALSE(surface->IsMoved());
  EXPECT_FALSE(AccumulatedOf(*surface).IsIdentity()) << "the status reset keeps the placement";
  // Moves the surface once more so that the flag is up again before the full reset, which has to
  // clear the flag and the placement together.
  surface->ApplyTransformation(kIdentity, lift);
  surface->ResetTransformation();
  EXPECT_FALSE(surface->IsMoved());
  EXPECT_TRUE(AccumulatedOf(*surface).IsIdentity());
}
