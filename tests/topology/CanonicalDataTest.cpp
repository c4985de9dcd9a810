// Canonical kinds and solver data of cells and manifolds, also on placed and mirrored bodies.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRep_Builder.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS_Compound.hxx>

#include "TopologyShapes.h"
#include "YaxMathConstants.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"

using namespace torvane_test;

namespace {

// Builds kernel shapes, adopts them into bodies and compares what YaxTezGMTools reports about
// their cells and manifolds with values worked out by hand. Expected values are stated for the
// unmoved shape and carried through the same transformation as the shape, so one set of numbers
// serves the identity, placed and mirrored runs. The data getters return 1 when they fill their
// outputs and 0 when the geometry is of another kind. Angles and radii are held to the tight
// tolerance below, positions to the looser default of ExpectNear.
constexpr double kTol = 1e-9;

// Copies the 3x3 part row by row and takes the translation from column 4; gp_Trsf counts rows and
// columns from 1. A mirror's negative determinant passes through unchanged, so expected values are
// mirrored exactly as the shape is.
YaxMathTransformation ToMath(const gp_Trsf& iTrsf) {
  return YaxMathTransformation(iTrsf.Value(1, 1), iTrsf.Value(1, 2), iTrsf.Value(1, 3), iTrsf.Value(2, 1),
                               iTrsf.Value(2, 2), iTrsf.Value(2, 3), iTrsf.Value(3, 1), iTrsf.Value(3, 2),
                               iTrsf.Value(3, 3),
                               YaxMathVector(iTrsf.Value(1, 4), iTrsf.Value(2, 4), iTrsf.Value(3, 4)));
}

void ExpectNear(const YaxMathPoint& iActual, const YaxMathPoint& iExpected, double iTolerance = 1e-7) {
  EXPECT_LT(iActual.DistanceTo(iExpected), iTolerance) << iActual << " vs " << iExpected;
}
// Compares sense as well as direction: a unit vector that comes back reversed is 2 away from the
// expected one and fails.
void ExpectNear(const YaxMathVector& iActual, const YaxMathVector& iExpected, double iTolerance = 1e-7) {
  EXPECT_LT((iActual - iExpected).Norm(), iTolerance) << iActual << " vs " << iExpected;
}

struct Motion {
  const char* name;
  gp_Trsf trsf;
  bool copyGeometry;  // false keeps the kernel geometry and places the shape
};

// The first two motions leave the shape on its original geometry, so a correct answer must take
// the location into account. The mirror is written into copied geometry instead.
std::vector<Motion> Motions() {
  return {{"identity", gp_Trsf(), false}, {"placed", Placement(), false}, {"mirrored", Mirror(), true}};
}

}  // namespace

// The unmoved frustum lies on a cone with its apex at (0, 0, 20) that opens downwards at 45
// degrees. Apex and axis must move with the shape, while the half-angle must stay the same even
// under the mirror.
TEST(CanonicalData, FrustumApexAndHalfAngleFollowEveryMotion) {
  for (const Motion& motion : Motions()) {
    SCOPED_TRACE(motion.name);
    Adopted frustum(BRepBuilderAPI_Transform(Frustum(), motion.trsf, motion.copyGeometry).Shape());
    YaxCellManifold* cone = frustum.FaceManifoldOn(YaxGeometryType::Cone);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(YaxTezGMTools::GetCanonicity(cone), YaxTezGMGeoType_Cone);
    const YaxMathTransformation map = ToMath(motion.trsf);
    YaxMathPoint apex;
    YaxMathVector direction;
    double angle = 0.0;
    ASSERT_EQ(YaxTezGMTools::GetConeData(nullptr, cone, apex, direction, angle), 1);
    ExpectNear(apex, map * YaxMathPoint(0, 0, 20));
    ExpectNear(direction, map * YaxMathVector(0, 0, -1));
    EXPECT_NEAR(angle, YaxPI / 4, kTol);
    // The bare face answers as its manifold does; the surface keeps t = pi/2 - a.
    YaxMathPoint faceApex;
    // Only the apex goes into a fresh variable, because it is compared with the manifold's answer;
    // direction and angle are simply overwritten. The comparison after it is exact, so both routes
    // have to produce identical coordinates.
    ASSERT_EQ(YaxTezGMTools::GetConeData(nullptr, cone->GetFirstCell(), faceApex, direction, angle), 1);
    EXPECT_EQ(faceApex, apex);
    // The static cast has no runtime check. It relies on the manifold having been looked up by the
    // Cone type above.
    const auto* surface = static_cast<const YaxCone*>(YaxTezGMTools::GetSurface(cone));
    EXPECT_NEAR(surface->GetAngle(), YaxPI / 2 - YaxPI / 4, kTol);
    ExpectNear(surface->GetApex(), apex);
  }
}

TEST(CanonicalData, BoxPlanesPointOutOfTheMaterialUnderEveryMotion) {
  for (const Motion& motion : Motions()) {
    SCOPED_TRACE(motion.name);
    Adopted box(BRepBuilderAPI_Transform(Box(100, 60, 40), motion.trsf, motion.copyGeometry).Shape());
    const YaxMathTransformation map = ToMath(motion.trsf);
    // The middle of the 100 x 60 x 40 box, moved with it, serves as a point known to be inside the
    // material.
    const YaxMathPoint centre = map * YaxMathPoint(50, 30, 20);
    const auto faces = box.Manifolds(2);
    ASSERT_EQ(faces.size(), 6u);
    for (YaxCellManifold* face : faces) {
      YaxMathPlane plane;
      ASSERT_EQ(YaxTezGMTools::GetPlaneData(box.body, face, nullptr, plane), 1);
      // For the unmoved side x = 100 the origin is (100, 30, 20), so this vector is (50, 0, 0).
      // With the normal (1, 0, 0) the cross product is zero and the dot product is 50; a normal
      // pointing into the material would give -50.
      const YaxMathVector out = plane.GetOrigin() - centre;
      // The centroid is the middle of a side, straight out from the centre along the normal.
      EXPECT_NEAR(out.Cross(plane.GetNormal()).Norm(), 0.0, 1e-7);
      EXPECT_GT(out.Dot(plane.GetNormal()), 0.0);
    }
  }
}

TEST(CanonicalData, ShapesPlacedTwiceInOneBodyGiveTheirOwnData) {
  // One kernel solid used twice, the second time placed: each use has its own cells.
  const TopoDS_Shape cylinder = Cylinder(10, 30);
  TopoDS_Compound both;
  BRep_Builder builder;
  builder.MakeCompound(both);
  builder.Add(both, cylinder);
  // Moved returns a shape that shares the cylinder's underlying geometry and differs only in
  // location, so results keyed on that geometry alone would mix up the two uses.
  builder.Add(both, cylinder.Moved(TopLoc_Location(Placement())));
  Adopted pair(both);
  // Three faces per cylinder, one lateral and two discs, counted separately for both uses. Shared
  // cells would give 3.
  EXPECT_EQ(pair.body->GetNumberOfCells(2), 6);
  std::vector<YaxMathPoint> points;
  for (YaxCellManifold* manifold : pair.Manifolds(2)) {
    YaxMathPoint point;
    YaxMathVector direction;
    double radius = 0.0;
    // The return value of 0 filters out the flat discs, which leaves the two lateral faces.
    if (!YaxTezGMTools::GetCylinderData(pair.body, manifold, point, direction, radius)) continue;
    EXPECT_NEAR(radius, 10.0, kTol);
    points.push_back(point);
  }
  ASSERT_EQ(points.size(), 2u);
  // The point reported is the middle of the face's height, 30 / 2 = 15, and not the origin of the
  // kernel axis. The indices also require the manifolds to come in the order in which the solids
  // were added.
  ExpectNear(points[0], YaxMathPoint(0, 0, 15));
  ExpectNear(points[1], ToMath(Placement()) * YaxMathPoint(0, 0, 15));
}

// A lateral face of radius 10 and height 30 made of two halves on two kernel surfaces whose axes
// run opposite ways, from z = 0 up and from z = 30 down, sewn into one shell.
TopoDS_Shape HalvesOnOpposedSurfaces() {
  // With z up and x as reference the second axis is +y, so angles 0 to pi cover the half with y >=
  // 0.
  Handle(Geom_CylindricalSurface) up =
      new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp::DZ(), gp::DX()), 10);
  // Turning z over while keeping x makes the second axis -y. The same angles 0 to pi therefore
  // cover the half with y <= 0, and heights 0 to 30 run from z = 30 down to 0, so the halves meet
  // at x = 10 and x = -10.
  Handle(Geom_CylindricalSurface) down =
      new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 30), -gp::DZ(), gp::DX()), 10);
  BRepBuilderAPI_Sewing sewing;
  sewing.Add(BRepBuilderAPI_MakeFace(up, 0, YaxPI, 0, 30, 1e-7).Face());
  sewing.Add(BRepBuilderAPI_MakeFace(down, 0, YaxPI, 0, 30, 1e-7).Face());
  // The sewing happens here; SewedShape only hands over its result.
  sewing.Perform();
  return sewing.SewedShape();
}

TEST(CanonicalData, NeighboursOnOneCylinderGiveTheSameNumbers) {
  // Two halves on one kernel surface, and on two that differ in origin and sense.
  for (const TopoDS_Shape& shape : {CylinderOfTwoHalves(10, 30), HalvesOnOpposedSurfaces()}) {
    Adopted halves(shape);
    YaxCellManifold* lateral = halves.FaceManifoldOn(YaxGeometryType::Cylinder);
    ASSERT_NE(lateral, nullptr);
    // Both halves start in one manifold, even when they lie on two different kernel surfaces.
    ASSERT_EQ(lateral->GetCells().size(), 2u);
    YaxListPtrYaxFace one;
    one.Append(static_cast<YaxFace*>(lateral->GetCells()[1]));
    // Moves the second half into a manifold of its own, so that the same cylinder can be asked for
    // its data through either half.
    YaxCellManifold* split = halves.live->SplitFaceManifold(one);
    ASSERT_NE(split, nullptr);
    YaxMathPoint p1, p2;
    YaxMathVector d1, d2;
    double r1 = 0, r2 = 0;
    ASSERT_EQ(YaxTezGMTools::GetCylinderData(nullptr, lateral, p1, d1, r1), 1);
    ASSERT_EQ(YaxTezGMTools::GetCylinderData(nullptr, split, p2, d2, r2), 1);
    // These comparisons are exact on purpose. Data read straight from the two opposed surfaces
    // would differ, with origins at z = 0 and z = 30 and opposite directions.
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(r1, r2);
    ExpectNear(p1, YaxMathPoint(0, 0, 15));
    // The sense of the axis is left open here; what matters is that both halves agree on it.
    EXPECT_NEAR(std::abs(d1.GetZ()), 1.0, kTol);
    // The split made the two halves meet along shared edges, which are no longer inner.
    YaxListPtrYaxEdge common;
    halves.live->GetCommonEdges(lateral, split, common);
    // The two straight edges, at x = 10 and x = -10.
    EXPECT_EQ(common.Size(), 2);
    for (YaxEdge* edge : common) EXPECT_EQ(edge->GetKind(), YaxEdgeKind::Shared);
  }
}

TEST(CanonicalData, KindsOfCellsAndBareGeometry) {
  Adopted cylinder(Cylinder());
  Adopted torus(Torus());
  Adopted sphere(Sphere());
  YaxCellManifold* lateral = cylinder.FaceManifoldOn(YaxGeometryType::Cylinder);
  YaxEdge* rim = nullptr;
  YaxEdge* seam = nullptr;
  // The conditional picks which pointer is assigned. The seam is the inner edge, with the lateral
  // face on both sides; the two circles both land in rim, where the last one stays, and either
  // will do.
  for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1))
    (edge->GetKind() == YaxEdgeKind::Inner ? seam : rim) = edge;
  ASSERT_TRUE(lateral && rim && seam);
  const std::pair<const YaxGeometry*, int> cases[] = {
      {nullptr, YaxTezGMGeoType_None},
      {lateral, YaxTezGMGeoType_Cylinder},
      {cylinder.FaceManifoldOn(YaxGeometryType::Plane), YaxTezGMGeoType_Plane},
      {torus.FaceManifoldOn(YaxGeometryType::Torus), YaxTezGMGeoType_Torus},
      {sphere.FaceManifoldOn(YaxGeometryType::Sphere), YaxTezGMGeoType_Sphere},
      {rim, YaxTezGMGeoType_Circle},
      {seam, YaxTezGMGeoType_Line},
      {rim->GetStartVertex(), YaxTezGMGeoType_Point},
      {cylinder.body, YaxTezGMGeoType_None},
  };
  for (const auto& [geometry, kind] : cases) EXPECT_EQ(YaxTezGMTools::GetCanonicity(geometry), kind);
  EXPECT_EQ(YaxTezGMTools::GetDimension(cylinder.body), -1);
  EXPECT_EQ(YaxTezGMTools::GetDimension(lateral), 2);
  EXPECT_EQ(YaxTezGMTools::GetDimension(rim), 1);
  EXPECT_TRUE(YaxTezGMTools::IsEdgeSupportOfConstraint(nullptr, nullptr, rim));
  EXPECT_FALSE(YaxTezGMTools::IsEdgeSupportOfConstraint(nullptr, nullptr, seam));
  EXPECT_FALSE(YaxTezGMTools::IsVertexSupportOfConstraint(nullptr, nullptr, rim->GetStartVertex()));
  // Other kinds give 0 and leave the outputs as they were.
  YaxMathPlane plane(YaxMathPoint(1, 2, 3), YaxMathVector(0, 1, 0));
  // The start value is deliberately unlike any plane of the cylinder, so a partial write by the
  // refused call would show up.
  const YaxMathPlane before = plane;
  EXPECT_EQ(YaxTezGMTools::GetPlaneData(nullptr, lateral, nullptr, plane), 0);
  EXPECT_EQ(plane, before);
}

TEST(CanonicalData, CircleAndLineDataFollowTheEdge) {
  Adopted cylinder(Cylinder(10, 30));
  for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1)) {
    YaxCrvParam start, end, quarter, half;
    edge->GetParams(start, end);
    quarter.SetParam(0.25, start, end);
    half.SetParam(0.5, start, end);
    const YaxCurve* curve = edge->GetEdgeCurve();
    if (edge->GetKind() == YaxEdgeKind::Inner) {
      YaxMathLine line;
      ASSERT_EQ(YaxTezGMTools::GetLineData(nullptr, edge, line, 1), 1);
      const YaxMathPoint a = edge->GetStartVertex()->GetMathPoint(), b = edge->GetEndVertex()->GetMathPoint();
      // The line's origin is the middle of the edge and its direction runs from start to end
      // vertex, so both depend on the edge and not on the kernel line's own origin.
      ExpectNear(line.GetOrigin(), a + 0.5 * (b - a));
      ExpectNear(line.GetDirection(), (b - a).GetNormalized());
      continue;
    }
    YaxMathPoint centre;
    YaxMathVector normal;
    double radius = 0.0;
    ASSERT_EQ(YaxTezGMTools::GetCircleData(nullptr, edge, centre, normal, radius, 1), 1);
    EXPECT_NEAR(radius, 10.0, kTol);
    const YaxMathVector a = curve->GetPoint(start.GetParam()) - centre;
    // A quarter turn gives a cross product of length 10 * 10 = 100 whose sign shows the sense of
    // travel. Half a turn would give zero and decide nothing.
    const YaxMathVector b = curve->GetPoint(quarter.GetParam()) - centre;
    EXPECT_GT(a.Cross(b).Dot(normal), 0.0) << "the edge turns anticlockwise about the normal";
    // The middle of a closed edge is opposite its vertex.
    EXPECT_NEAR(curve->GetPoint(half.GetParam()).DistanceTo(edge->GetStartVertex()->GetMathPoint()), 20.0,
                1e-7);
  }
}

TEST(CanonicalData, MiddleOfAnArcAcrossThePeriodIsOnTheArc) {
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp::DZ()), 5.0);
  // The first arc passes 2 pi (about 6.283) and the second passes 0. If the end 7.0 were wrapped
  // to about 0.717, the middle would come out near 3.11, on the far side of the circle, instead of
  // 6.25.
  for (const auto& [first, last] : {std::pair{5.5, 7.0}, std::pair{-1.0, 0.5}}) {
    TopoDS_Shape arc = BRepBuilderAPI_MakeEdge(circle, first, last).Edge();
    // Reversing swaps start and end but leaves the middle where it was, so one expected point
    // serves both.
    for (const TopoDS_Shape& shape : {arc, arc.Reversed()}) {
      Adopted wire(shape);
      YaxEdge* edge = wire.Cells<YaxEdge>(1).front();
      YaxCrvParam start, end, middle;
      edge->GetParams(start, end);
      middle.SetParam(0.5, start, end);
      const double angle = 0.5 * (first + last);
      // Sine and cosine make the check indifferent to whole turns, so the edge may store its
      // parameters shifted by 2 pi.
      ExpectNear(edge->GetEdgeCurve()->GetPoint(middle.GetParam()),
                 YaxMathPoint(5 * std::cos(angle), 5 * std::sin(angle), 0.0));
      ExpectNear(edge->GetEdgeCurve()->GetPoint(start.GetParam()), edge->GetStartVertex()->GetMathPoint());
    }
  }
}

// The orientation of the face decides the normal's sign, while the origin, the middle of the
// sheet, is the same both ways.
TEST(CanonicalData, ReversedSheetTurnsItsNormal) {
  for (const auto& [shape, z] :
       {std::pair{RectangularSheet(), 1.0}, std::pair{RectangularSheet().Reversed(), -1.0}}) {
    Adopted sheet(shape);
    YaxMathPlane plane;
    ASSERT_EQ(YaxTezGMTools::GetPlaneData(sheet.body, sheet.Manifolds(2).front(), nullptr, plane), 1);
    ExpectNear(plane.GetNormal(), YaxMathVector(0, 0, z));
    ExpectNear(plane.GetOrigin(), YaxMathPoint(25, 15, 0));
  }
}
