// The solver-side geometry: its data from a modeler geometry, copies, the motions it takes and saves,
// and the moved canonical shapes it makes after a solve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <memory>
#include <tuple>
#include <vector>

#include "MathMatchers.h"
#include "TopologyShapes.h"
#include "YaxConstraintSolver.h"
#include "YaxCurve.h"
#include "YaxSurface.h"
#include "YaxTopData.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "frame/YaxVariationalModel.h"

namespace {

using torvane_test::Adopted;

// Tolerance for values that have gone through a solve or into a newly made shape. It is looser
// than the 1e-12 used for motions that are simply applied and read back.
constexpr double kSolved = 1e-6;

// Slots 3 to 5 of the six coordinates hold the direction, and slots 0 to 2 the position that
// OriginOf reads.
YaxMathVector DirectionOf(const double iCoordinates[6]) {
  return YaxMathVector(iCoordinates[3], iCoordinates[4], iCoordinates[5]);
}

YaxMathPoint OriginOf(const VarTezGeometry& iGeometry) {
  double coordinates[6];
  iGeometry.GetCoord(coordinates);
  return YaxMathPoint(coordinates[0], coordinates[1], coordinates[2]);
}

// Copies the deltas into a plain vector so that a test can check how many there are as well as
// their values. The count tells which sizes are driven: one for a cylinder, two for a torus with a
// target on its minor radius.
std::vector<double> DeltasOf(const YaxVariationalTransformation& iMotion) {
  YaxRawColldouble deltas;
  iMotion.GetParametersTransformation(deltas);
  return deltas.Items();
}

// Takes only the 3D map and leaves the delta parameters out, so two motions that differ just in a
// size change compare equal here. Use DeltasOf for the sizes.
YaxMathTransformation MapOf(const YaxVariationalTransformation& iMotion) {
  YaxMathTransformation map;
  iMotion.GetMathTransformation(map);
  return map;
}

YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

// A body and a model over its factory.
struct Scene {
  explicit Scene(const TopoDS_Shape& iShape) : adopted(iShape) {}
  Adopted adopted;
  YaxTopData topData;
  // Takes the addresses of the factory and of topData, so it must stay declared after both:
  // members are built in this order and destroyed in reverse, which keeps the two alive as long as
  // the model.
  YaxVariationalModel model{&adopted.factory, &topData};

  // Each call makes a separate solver geometry, owned by the caller, over the scene's model and
  // body. Declare the scene first in a test, so that the geometry is destroyed before the model it
  // was given.
  std::unique_ptr<VarTezGeometry> Shadow(YaxGeometry* iGeometry, int iOrientation = 1) {
    return std::make_unique<VarTezGeometry>(&model, iGeometry, adopted.body, iOrientation);
  }
  std::unique_ptr<VarTezGeometry> FaceOn(YaxGeometryType iKind) {
    return Shadow(adopted.FaceManifoldOn(iKind));
  }
};

// Solves the radius targets of one sized shape and saves the result.
void SolveSizes(YaxVariationalModel& ioModel, VarTezGeometry& ioShape,
                const std::vector<std::pair<YaxTezType, double>>& iTargets) {
  // Owns the constraints while the context is given raw pointers to them. Being declared before
  // the context, it is destroyed after it.
  std::vector<std::unique_ptr<VarTezConstraint>> constraints;
  VarTezSolverContext context(&ioModel);
  context.AddGeometry(&ioShape);
  for (const auto& [type, value] : iTargets) {
    constraints.push_back(std::make_unique<VarTezConstraint>(type, &ioShape));
    constraints.back()->SetValue(value);
    context.AddConstraint(constraints.back().get());
  }
  // A fatal assertion returns from this function only. After a failed solve the results are not
  // saved, and the calling test still goes on to its own checks.
  ASSERT_EQ(context.Solve(), 0);
  context.SaveResults();
}

TEST(VarTezGeometry, OnlyAnOrientationOfExactlyMinusOneReversesTheDirection) {
  Scene box(torvane_test::Box());
  YaxCellManifold* face = box.adopted.Manifolds(2).front();
  double reference[6];
  // The baseline is taken with orientation 1. Orientations 0, 2 and -2 must give this same
  // direction, and -1 its opposite.
  box.Shadow(face, 1)->GetCoord(reference);
  for (const int orientation : {0, 1, 2, -2, -1}) {
    auto shadow = box.Shadow(face, orientation);
    const double sign = orientation == -1 ? -1.0 : 1.0;
    double coordinates[6];
    shadow->GetCoord(coordinates);
    EXPECT_THAT(DirectionOf(coordinates), IsNearVector(sign * DirectionOf(reference), 1e-12)) << orientation;
    // A reset goes back to the saved coordinates, which carry the same sense.
    shadow->ResetTransformation();
    shadow->GetCoord(coordinates);
    EXPECT_THAT(DirectionOf(coordinates), IsNearVector(sign * DirectionOf(reference), 1e-12)) << orientation;
  }
}

TEST(VarTezGeometry, ACopyOfAGeometryOnASketchIsInSpaceWithoutLeafOrMotion) {
  Scene box(torvane_test::Box());
  auto sketch = box.FaceOn(YaxGeometryType::Plane);
  // Reads like a question, but it is called for its effect: it makes the plane a sketch, as the
  // type check at the end of the test shows.
  sketch->IsASketch();
  // A line through (10, 10, 0) along x. Both sizes are zero because a line has none.
  const double coordinates[6] = {10, 10, 0, 1, 0, 0};
  const double sizes[2] = {0, 0};
  VarTezGeometry line(&box.model, YaxTezType::Line, coordinates, sizes);
  // Setting the support is what turns the Line into a Line2D. The copy below has no support, so
  // its type must go back to Line.
  line.SetSketchSupport(sketch.get());
  EXPECT_EQ(line.GetType(), YaxTezType::Line2D);
  // The motion is not saved and the leaf is kept, so the line has both a leaf and a motion for the
  // copy to leave behind.
  line.ApplyTransformation(Translation(1, 0, 0), false, true);
  ASSERT_NE(line.GetTezGeometry(), nullptr);

  const VarTezGeometry copy(line);
  EXPECT_EQ(copy.GetType(), YaxTezType::Line);
  EXPECT_EQ(copy.GetSketchSupport(), nullptr);
  EXPECT_EQ(copy.GetTezGeometry(), nullptr);
  EXPECT_FALSE(copy.IsMoved());
  // Copying the line must not change the sketch it lies on.
  EXPECT_EQ(sketch->GetType(), YaxTezType::Sketch);
}

TEST(VarTezGeometry, ApplyingAMotionWithoutLeafSavesOrKeepsAsAsked) {
  Scene box(torvane_test::Box());
  auto face = box.FaceOn(YaxGeometryType::Plane);
  const YaxMathPoint start = OriginOf(*face);

  // Saved and dropped: the data move, the flag stays clear, no leaf is left.
  EXPECT_FALSE(face->ApplyTransformation(Translation(0, 0, 7), true, false));
  EXPECT_THAT(OriginOf(*face),
              IsNearPoint(YaxMathPoint(start.GetX(), start.GetY(), start.GetZ() + 7), 1e-12));
  YaxVariationalTransformation saved;
  // The result is the moved flag and the argument receives the saved motion. The two are
  // independent: here the flag is false although the saved motion is a shift of 7 along z.
  EXPECT_FALSE(face->GetTransformation(saved));
  EXPECT_THAT(MapOf(saved), IsNearTransformation(MapOf(Translation(0, 0, 7)), 1e-12));
  EXPECT_EQ(face->GetTezGeometry(), nullptr);

  // Kept: the caller saves and removes the leaf.
  EXPECT_TRUE(face->ApplyTransformation(Translation(0, 3, 0), false, true));
  ASSERT_NE(face->GetTezGeometry(), nullptr);
  face->SaveTransformation();
  EXPECT_TRUE(face->GetTransformation(saved));
  // Saving composes with what was saved before: (0, 0, 7) followed by (0, 3, 0) gives (0, 3, 7).
  EXPECT_THAT(MapOf(saved), IsNearTransformation(MapOf(Translation(0, 3, 7)), 1e-12));
  // The leaf's motion went into the saved one: a second save adds nothing.
  YaxVariationalTransformation last;
  face->GetLastTransfo(last);
  EXPECT_TRUE(last.IsIdentity());
  face->SaveTransformation();
  face->GetTransformation(saved);
  EXPECT_THAT(MapOf(saved), IsNearTransformation(MapOf(Translation(0, 3, 7)), 1e-12));

  // A motion within a sketch's plane does not move a plane.
  YaxMathTransformation2D shift;
  // An identity matrix with an offset of (5, 5). Such a slide maps the plane onto itself, so the
  // last motion must read as the identity.
  shift.SetCoef(1, 0, 0, 1, 5, 5);
  face->ApplyTransformation(YaxVariationalTransformation(shift), false, false);
  face->GetLastTransfo(last);
  EXPECT_TRUE(last.IsIdentity());
  face->RemoveTezObjects();
}

// Deltas are matched to the radii by position and added to them. With {1.5} the major radius
// becomes 20 + 1.5 = 21.5 and the minor stays 5; with {1.5, 2} the minor also becomes 5 + 2 = 7.
TEST(VarTezGeometry, DeltaParametersGrowTheTorusMajorRadiusAloneOrBothRadii) {
  Scene torus(torvane_test::Torus(20, 5));
  for (const auto& [deltas, major, minor] :
       std::vector<std::tuple<std::vector<double>, double, double>>{{{1.5}, 21.5, 5}, {{1.5, 2}, 21.5, 7}}) {
    // A fresh shape for each case, since a saved delta changes the sizes and the second case would
    // otherwise start from a major radius of 21.5.
    auto shape = torus.FaceOn(YaxGeometryType::Torus);
    ASSERT_EQ(shape->GetType(), YaxTezType::Torus);
    YaxRawColldouble parameters;
    for (double delta : deltas) parameters.Append(delta);
    shape->ApplyTransformation(YaxVariationalTransformation(YaxMathTransformation(), parameters), true,
                               false);
    double sizes[2];
    shape->GetParams(sizes);
    EXPECT_NEAR(sizes[0], major, 1e-12);
    EXPECT_NEAR(sizes[1], minor, 1e-12);
  }
}

TEST(VarTezGeometry, ASolvedRadiusBecomesADeltaAndACoaxialCylinderOfTheNewRadius) {
  Scene cylinder(torvane_test::Cylinder(10, 30));
  auto hole = cylinder.FaceOn(YaxGeometryType::Cylinder);
  ASSERT_EQ(hole->GetType(), YaxTezType::Cylinder);
  // The face starts at radius 10, so a target of 12 must come back as a single delta of 2.
  SolveSizes(cylinder.model, *hole, {{YaxTezType::Radius, 12}});

  YaxVariationalTransformation motion;
  EXPECT_TRUE(hole->GetTransformation(motion));
  // The size change is carried by the delta alone. The motion's matrix stays the identity, while
  // the map made further down does contain the scaling.
  EXPECT_TRUE(motion.HasIdentityMatrix());
  EXPECT_THAT(MapOf(motion), IsNearTransformation(YaxMathTransformation(), kSolved));
  // Fatal, because the next line reads element 0.
  ASSERT_EQ(DeltasOf(motion).size(), 1u);
  EXPECT_NEAR(DeltasOf(motion)[0], 2.0, kSolved);

  bool mapSet = false;
  YaxMathTransformation map;
  // The cast is not checked at run time, so the null and type assertions must pass before the
  // radius and axis are read.
  auto* made = static_cast<YaxCylinder*>(
      hole->CreateTransformedGeometry(&cylinder.adopted.factory, mapSet, map, true));
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsATypeOf(YaxGeometryType::Cylinder));
  EXPECT_NEAR(made->GetRadius(), 12.0, kSolved);
  const auto* old = static_cast<const YaxCylinder*>(
      cylinder.adopted.FaceManifoldOn(YaxGeometryType::Cylinder)->GetFirstCell()->GetGeometry());
  EXPECT_THAT(made->GetAxisSystem().GetThirdDirection(),
              IsParallelTo(old->GetAxisSystem().GetThirdDirection(), kSolved));
  // The cross product removes the part of the offset that runs along the axis. The new origin may
  // therefore slide along the axis, but a sideways shift fails the test.
  const YaxMathVector offset = made->GetAxisSystem().GetOrigin() - old->GetAxisSystem().GetOrigin();
  EXPECT_NEAR(offset.Cross(old->GetAxisSystem().GetThirdDirection()).Norm(), 0.0, kSolved);
  // The map carries the old cylinder onto the new one: a scaling of 1.2 about the axis.
  EXPECT_TRUE(mapSet);
  EXPECT_NEAR(map.GetMatrix().GetCoef(0, 0), 1.2, kSolved);
}

TEST(VarTezGeometry, ATorusMinorRadiusTargetGivesDeltasForBothRadii) {
  Scene torus(torvane_test::Torus(20, 5));
  auto ring = torus.FaceOn(YaxGeometryType::Torus);
  // The major radius is given its present value, 20, as a target, so only the minor radius
  // changes, from 5 to 8.
  SolveSizes(torus.model, *ring, {{YaxTezType::MajorRadius, 20}, {YaxTezType::MinorRadius, 8}});
  YaxVariationalTransformation motion;
  ring->GetTransformation(motion);
  const std::vector<double> deltas = DeltasOf(motion);
  // The major radius needs its delta even when it is zero, because the minor radius is read from
  // the second position.
  ASSERT_EQ(deltas.size(), 2u);
  EXPECT_NEAR(deltas[0], 0.0, kSolved);
  EXPECT_NEAR(deltas[1], 3.0, kSolved);
}

TEST(VarTezGeometry, AMovedAndResizedConeMapsOntoItsNewShapeAboutItsNewApex) {
  Scene cone(torvane_test::PointedCone(10, 20));
  auto shape = cone.FaceOn(YaxGeometryType::Cone);
  ASSERT_EQ(shape->GetType(), YaxTezType::Cone);
  double sizes[2];
  shape->GetParams(sizes);
  YaxRawColldouble opening;
  opening.Append(0.1);
  const YaxMathTransformation shift(YaxMathVector(5, 0, 0));
  // Shift and opening change go in together and are saved at once, so the coordinates and the new
  // shape below already include both.
  shape->ApplyTransformation(YaxVariationalTransformation(shift, opening), true, false);

  bool mapSet = false;
  YaxMathTransformation map;
  shape->CreateTransformedGeometry(&cone.adopted.factory, mapSet, map, true);
  ASSERT_TRUE(mapSet);
  // The new apex is where the motion took the old one, and the affinity keeps it there.
  double start[6];
  // These coordinates are read after the motion, so they give the new apex. The old one is found
  // by taking the shift of 5 along x back off.
  shape->GetCoord(start);
  const YaxMathPoint newApex(start[0], start[1], start[2]);
  const YaxMathPoint oldApex(newApex.GetX() - 5, newApex.GetY(), newApex.GetZ());
  EXPECT_THAT(map * oldApex, IsNearPoint(newApex, kSolved));
  // A point of the old axis lands on the new axis.
  const YaxMathVector axis = DirectionOf(start);
  // With the apex already checked, one more point fixes the image of the whole axis. Only the
  // distance from the new axis is tested, so the map may stretch lengths along it.
  const YaxMathPoint onAxis = map * (oldApex + 10.0 * axis);
  EXPECT_NEAR((onAxis - newApex).Cross(axis).Norm(), 0.0, kSolved);
}

// A free-form chain in the plane z = 0, between y = 5 and y = 6.
TopoDS_Shape WavyEdge() {
  // The bounds are inclusive, so the array holds four points numbered from 1.
  TColgp_Array1OfPnt points(1, 4);
  points.SetValue(1, gp_Pnt(0, 5, 0));
  points.SetValue(2, gp_Pnt(10, 6, 0));
  points.SetValue(3, gp_Pnt(20, 5, 0));
  points.SetValue(4, gp_Pnt(30, 6, 0));
  return BRepBuilderAPI_MakeEdge(GeomAPI_PointsToBSpline(points).Curve()).Edge();
}

TEST(VarTezGeometry, ARigidCurveStartsAtItsPlacementAndADuplicateMeasuresItThere) {
  Scene wavy(WavyEdge());
  auto curve = wavy.Shadow(wavy.adopted.Manifolds(1).front());
  ASSERT_EQ(curve->GetType(), YaxTezType::Curve);
  // A motion saved without a solve leaves the curve's placement 10 above its modeler place.
  curve->ApplyTransformation(Translation(0, 0, 10), true, false);
  EXPECT_THAT(curve->GetRigidPlacement(), IsNearTransformation(MapOf(Translation(0, 0, 10)), 1e-12));
  {
    // Scoped so that this context is gone before the loop below makes contexts of its own.
    VarTezSolverContext context(&wavy.model);
    context.AddGeometry(curve.get());
    // Hands the entities over without solving, so a motion read next can only come from the way
    // the leaf was made.
    context.AddEntitiesToSolver();
    // Made at its placement, the leaf has not moved since.
    YaxVariationalTransformation last;
    curve->GetLastTransfo(last);
    EXPECT_THAT(MapOf(last), IsNearTransformation(YaxMathTransformation(), 1e-9));
  }

  // The curve passes through (0, 5, 0) before the motion and (0, 5, 10) after it.
  for (const auto& [z, holds] : std::vector<std::pair<double, bool>>{{10.0, true}, {0.0, false}}) {
    const double at[6] = {0, 5, z, 0, 0, 0};
    const double none[2] = {0, 0};
    VarTezGeometry point(&wavy.model, YaxTezType::Point, at, none);
    VarTezConstraint onCurve(YaxTezType::Coincidence, &point, curve.get());
    std::unique_ptr<VarTezConstraint> duplicate;
    // The duplicate refers to copies of the point and the curve, so the check below works on the
    // copied curve and shows that the copy keeps the placement of 10.
    onCurve.Duplicate(duplicate);
    std::vector<VarTezGeometry*> copies;
    duplicate->GetGeometries(copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[1], curve.get());
    VarTezSolverContext context(&wavy.model);
    for (VarTezGeometry* copy : copies) context.AddGeometry(copy);
    context.AddConstraint(duplicate.get());
    double discrepancy = 0, value = 0;
    // Starts at -1 so that a status left unset cannot pass for 0, the value for a constraint that
    // holds. The point at z = 10 lies on the moved curve and gives 0; the one at z = 0 is off it.
    int status = -1;
    context.EvalDiscrepancy(duplicate.get(), discrepancy, value, status);
    EXPECT_EQ(status == 0, holds) << z;
  }
}

}  // namespace
