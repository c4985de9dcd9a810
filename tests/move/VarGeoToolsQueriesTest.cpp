// The geometry tools on real bodies: canonicity under contracts, supports, boundaries, coincident
// manifolds, axes and centres, projections, and the solver description of a geometry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "FreeFormWire.h"
#include "MathMatchers.h"
#include "TopologyShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "frame/YaxVariationalModel.h"
#include "tools/YaxVarEdgeChain.h"

using namespace torvane_test;

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Serves lengths, angles and surface parameters alike. The finders in Navigated compare positions
// with a looser 1e-6.
constexpr double kTol = 1e-7;

// A body with its navigator.
struct Navigated : Adopted {
  // The base Adopted is constructed before this member, so live already exists when the navigator
  // is given it.
  YaxDRepNavigator navigator;
  explicit Navigated(const TopoDS_Shape& iShape) : Adopted(iShape), navigator(YaxTopData(), live) {}

  // Finds a face manifold by one coordinate of its first cell's centroid and returns the first
  // match, or null. On the box, axis 0 with value 0 picks x = 0, since the faces across y and z
  // have their centroids at x = 50. The cast to a face relies on asking for manifolds of dimension
  // 2.
  YaxCellManifold* FaceManifoldAt(int iAxis, double iValue) const {
    for (YaxCellManifold* manifold : Manifolds(2)) {
      const YaxMathPoint c = static_cast<YaxFace*>(manifold->GetFirstCell())->GetCentroid();
      if (std::abs(c[iAxis] - iValue) < 1e-6) return manifold;
    }
    return nullptr;
  }
  // Identifies an edge by its middle point, so (50, 0, 0) names the box edge from (0, 0, 0) to
  // (100, 0, 0). Returns null when no edge matches.
  YaxEdge* EdgeThrough(const YaxMathPoint& iMiddle) const {
    for (YaxEdge* edge : Cells<YaxEdge>(1))
      if (edge->GetMiddlePoint().DistanceTo(iMiddle) < 1e-6) return edge;
    return nullptr;
  }
};

// What GetTypeAndCoordinates tells of a geometry.
struct Described {
  VarTezGeometryType type;
  double coordinates[6] = {0, 0, 0, 0, 0, 0};
  double parameters[2] = {0, 0};
  std::vector<YaxGeometry*> elements;
  std::vector<int> orientations;

  Described(YaxGeometry* iGeometry, YaxBody* iBody, YaxNavigatorBase* iNavigator) {
    // Stale arrays that the call must forget.
    YaxGeometry* stale[1] = {nullptr};
    // These arrays live on the stack while the results are released with delete[], so the call has
    // to replace both pointers and must not free what they held.
    int staleOrientation[1] = {0};
    // Neither zero nor a possible size, so the null checks below run only for a count that the
    // call itself wrote.
    int count = -1;
    YaxGeometry** elementArray = stale;
    int* orientationArray = staleOrientation;
    YaxVarGeoTools::GetTypeAndCoordinates(nullptr, iGeometry, iBody, iNavigator, type, coordinates,
                                          parameters, count, elementArray, orientationArray);
    // With no elements both pointers must be null. The copies below then take an empty range, and
    // delete[] on null does nothing.
    if (count == 0) {
      EXPECT_EQ(elementArray, nullptr);
      EXPECT_EQ(orientationArray, nullptr);
    }
    // The copies are made before the arrays are released. The arrays belong to the caller, but the
    // geometries they point to do not, so only the arrays are deleted.
    elements.assign(elementArray, elementArray + count);
    orientations.assign(orientationArray, orientationArray + count);
    delete[] elementArray;
    delete[] orientationArray;
  }
  // The first three coordinates are the point and the last three the direction. Both start at
  // zero, so a shape without a direction reads as a vector of norm 0.
  YaxMathPoint Point() const { return YaxMathPoint(coordinates); }
  YaxMathVector Direction() const { return YaxMathVector(coordinates + 3); }
};

}  // namespace

// The skin contract keeps the shape itself, the axis contract gives a line where the surface has
// an axis, and the centre contract a point where it has a centre. A torus has both and a plane
// neither. The direction contract finds nothing on these five surfaces.
TEST(VarGeoToolsQueries, ContractsTurnAShapeIntoItsAxisOrCentre) {
  struct Case {
    const char* name;
    TopoDS_Shape shape;
    YaxGeometryType surface;
    YaxVarGeoType skin, axis, centre;
  };
  const std::vector<Case> cases = {
      {"box", Box(), YaxGeometryType::Plane, YaxVarGeoType::Plane, YaxVarGeoType::NoGeometry,
       YaxVarGeoType::NoGeometry},
      {"cylinder", Cylinder(), YaxGeometryType::Cylinder, YaxVarGeoType::Cylinder, YaxVarGeoType::Line,
       YaxVarGeoType::NoGeometry},
      {"cone", Frustum(), YaxGeometryType::Cone, YaxVarGeoType::Cone, YaxVarGeoType::Line,
       YaxVarGeoType::Point},
      {"sphere", Sphere(), YaxGeometryType::Sphere, YaxVarGeoType::Sphere, YaxVarGeoType::NoGeometry,
       YaxVarGeoType::Point},
      {"torus", Torus(), YaxGeometryType::Torus, YaxVarGeoType::Torus, YaxVarGeoType::Line,
       YaxVarGeoType::Point},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Adopted body(c.shape);
    const YaxCellManifold* face = body.FaceManifoldOn(c.surface);
    // Stops here because a null manifold also gives NoGeometry, as the last check shows. A face
    // that was not found would otherwise pass several of the comparisons below.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(YaxVarGeoTools::GetCanonicity(face, body.body, YaxVarSupportType::Skin), c.skin);
    EXPECT_EQ(YaxVarGeoTools::GetCanonicity(face, body.body, YaxVarSupportType::Axis), c.axis);
    EXPECT_EQ(YaxVarGeoTools::GetCanonicity(face, body.body, YaxVarSupportType::Center), c.centre);
    EXPECT_EQ(YaxVarGeoTools::GetCanonicity(face, body.body, YaxVarSupportType::Direction),
              YaxVarGeoType::NoGeometry);
  }
  EXPECT_EQ(YaxVarGeoTools::GetCanonicity(nullptr, nullptr, YaxVarSupportType::Skin),
            YaxVarGeoType::NoGeometry);
}

// The same manifold answers differently by contract: refused as a skin, accepted as a direction
// although its canonicity is then Unknown. Acceptance therefore cannot be deduced from a known
// canonicity.
TEST(VarGeoToolsQueries, ADraftIsADirectionOnlyUnderTheDirectionContract) {
  Adopted box(Box());
  YaxListPtrYaxCellManifold faces;
  // The vector counts from 0 but the list from 1, so this face is read back below as faces[1].
  faces.Append(box.Manifolds(2)[0]);
  YaxDeclarativeManifold* draft = box.live->AddDeclarativeManifold(
      YaxDeclarativeKind::Draft, YaxMathLine(YaxMathPoint(), YaxMathVector(0, 0, 1)), faces);
  ASSERT_NE(draft, nullptr);
  // Compared as an integer because the expected value comes from the other enumeration. The two
  // share their numbers, which the test of ConvertGeoType checks.
  EXPECT_EQ(static_cast<int>(YaxVarGeoTools::GetCanonicity(draft, box.body, YaxVarSupportType::Skin)),
            YaxTezGMGeoType_Draft);
  EXPECT_EQ(YaxVarGeoTools::GetCanonicity(draft, box.body, YaxVarSupportType::Direction),
            YaxVarGeoType::Unknown);
  EXPECT_TRUE(YaxVarGeoTools::CheckSupportedManifold(draft, box.body, YaxVarSupportType::Direction));
  EXPECT_FALSE(YaxVarGeoTools::CheckSupportedManifold(draft, box.body, YaxVarSupportType::Skin));

  YaxMathLine axis;
  EXPECT_TRUE(YaxVarGeoTools::GetAxis(nullptr, box.body, draft, axis));
  EXPECT_THAT(axis.GetDirection(), IsParallelTo(YaxMathVector(0, 0, 1), kTol));
  // Through the centre of its one face, the box's face x = 0, y = 0 or z = 0 at its middle.
  const YaxMathPoint centre = static_cast<YaxFace*>(faces[1]->GetFirstCell())->GetCentroid();
  // The axis takes its direction from the pull direction but its origin from the face, not from
  // the point of the line that the draft was created with.
  EXPECT_THAT(axis.GetOrigin(), IsNearPoint(centre, kTol));

  Described description(draft, box.body, nullptr);
  // The flag is what marks a draft here. Its type is Nothing, the same as for a null geometry, so
  // code that looks at the type alone cannot tell the two apart.
  EXPECT_TRUE(description.type.isDraftPullDirection);
  EXPECT_EQ(description.type.type, YaxTezType::Nothing);
}

TEST(VarGeoToolsQueries, SupportsAreFaceManifoldsThatDependOnNothingAndEdgesThatAreNoSeam) {
  Navigated cylinder(Cylinder());
  YaxCellManifold* lateral = cylinder.FaceManifoldOn(YaxGeometryType::Cylinder);
  EXPECT_TRUE(YaxVarGeoTools::CheckManifoldType(lateral, cylinder.body, YaxVarSupportType::Skin, nullptr,
                                                nullptr, YaxTrue));
  // The lateral face of a full cylinder closes on itself along this edge. It has the same face on
  // both sides, which gives it the kind Inner and rules it out as a support.
  YaxEdge* seam = nullptr;
  for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1))
    if (edge->GetKind() == YaxEdgeKind::Inner) seam = edge;
  ASSERT_NE(seam, nullptr);
  EXPECT_FALSE(YaxVarGeoTools::CheckManifoldType(seam, cylinder.body, YaxVarSupportType::Skin, nullptr,
                                                 nullptr, YaxTrue));
  // The flag stays set on the live object, so the check that accepts this manifold has to come
  // before it. The navigator, built on the same live object, is passed from here on.
  cylinder.live->SetDependent(lateral, true);
  EXPECT_FALSE(YaxVarGeoTools::CheckManifoldType(lateral, cylinder.body, YaxVarSupportType::Skin,
                                                 &cylinder.navigator, nullptr, YaxTrue));
  EXPECT_FALSE(YaxVarGeoTools::CheckManifoldType(nullptr, nullptr, YaxVarSupportType::Skin, nullptr, nullptr,
                                                 YaxTrue));
  // A bare line always may.
  YaxLine* line = cylinder.factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0));
  EXPECT_TRUE(
      YaxVarGeoTools::CheckManifoldType(line, nullptr, YaxVarSupportType::Skin, nullptr, nullptr, YaxTrue));
}

TEST(VarGeoToolsQueries, ClosedSolidsHaveNoBoundaryWhileASheetIsAllBoundary) {
  // Runs once with a lateral face that closes on itself at a seam and once with the wall split in
  // two, so neither a seam nor a split edge may count as a boundary.
  for (const TopoDS_Shape& shape : {Cylinder(), CylinderOfTwoHalves()}) {
    Navigated cylinder(shape);
    for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1))
      EXPECT_FALSE(YaxVarGeoTools::IsBoundaryEdge(static_cast<YaxGeometry*>(edge), cylinder.body,
                                                  &cylinder.navigator));
    for (YaxVertex* vertex : cylinder.Cells<YaxVertex>(0))
      EXPECT_FALSE(YaxVarGeoTools::IsBoundaryVertex(vertex, cylinder.body, &cylinder.navigator));
    YaxListPtrYaxVertex borderVertices;
    YaxVarGeoTools::GetFreeBorderVertices(cylinder.FaceManifoldOn(YaxGeometryType::Cylinder), cylinder.body,
                                          &cylinder.navigator, borderVertices);
    // The lateral face does have edges and vertices, but each edge is used on both sides, so no
    // vertex qualifies.
    EXPECT_EQ(borderVertices.Size(), 0);
    EXPECT_TRUE(cylinder.Manifolds(1).empty()) << "no free border";
  }

  Navigated sheet(RectangularSheet());
  for (YaxEdge* edge : sheet.Cells<YaxEdge>(1))
    EXPECT_TRUE(
        YaxVarGeoTools::IsBoundaryEdge(static_cast<YaxGeometry*>(edge), sheet.body, &sheet.navigator));
  for (YaxVertex* vertex : sheet.Cells<YaxVertex>(0))
    EXPECT_TRUE(YaxVarGeoTools::IsBoundaryVertex(vertex, sheet.body, &sheet.navigator));
  YaxListPtrYaxVertex borderVertices;
  YaxVarGeoTools::GetFreeBorderVertices(sheet.Manifolds(2)[0], sheet.body, &sheet.navigator, borderVertices);
  // Two border edges meet at each corner. Collecting the ends edge by edge meets 8 vertices, so
  // duplicates have to be dropped to reach 4.
  EXPECT_EQ(borderVertices.Size(), 4) << "each corner once";
  // Edge manifolds are boundaries by their dimension alone.
  for (const YaxCellManifold* border : sheet.Manifolds(1))
    EXPECT_TRUE(YaxVarGeoTools::IsBoundaryEdge(border, nullptr, nullptr));
  // A face manifold has dimension 2 and is refused, again without a body or a navigator.
  EXPECT_FALSE(YaxVarGeoTools::IsBoundaryEdge(sheet.Manifolds(2)[0], nullptr, nullptr));
}

TEST(VarGeoToolsQueries, AdjacentManifoldsOfBordersFacesAndEdges) {
  Navigated sheet(RectangularSheet());
  YaxCellManifold* face = sheet.Manifolds(2)[0];
  YaxListPtrYaxCellManifold found;
  // The last argument is a flag. At 0 the call gives the faces that the geometry bounds; at 1 it
  // also gives a face its neighbours across its edges.
  YaxVarGeoTools::ComputeAdjacentCellManifold(&sheet.navigator, nullptr, sheet.Manifolds(1)[0], sheet.body,
                                              found, 0);
  EXPECT_THAT(found.Items(), ElementsAre(face)) << "the face that a free border bounds";

  Navigated box(Box());
  YaxCellManifold* x0 = box.FaceManifoldAt(0, 0.0);
  // Emptied so that the next size counts the results of one call. The call with flag 1 needs no
  // such reset, because the call before it has just been shown to add nothing.
  found.RemoveAll();
  YaxVarGeoTools::ComputeAdjacentCellManifold(&box.navigator, nullptr, x0, box.body, found, 0);
  EXPECT_EQ(found.Size(), 0) << "a face bounds nothing";
  YaxVarGeoTools::ComputeAdjacentCellManifold(&box.navigator, nullptr, x0, box.body, found, 1);
  // One neighbour for each of the four edges. The opposite face at x = 100 shares no edge and is
  // not among them.
  EXPECT_EQ(found.Size(), 4) << "with the flag, its neighbours";

  found.RemoveAll();
  YaxVarGeoTools::ComputeAdjacentCellManifold(&box.navigator, nullptr,
                                              box.EdgeThrough(YaxMathPoint(0, 0, 20)), box.body, found, 0);
  // The edge runs from (0, 0, 0) to (0, 0, 40), where the faces x = 0 and y = 0 meet. The order in
  // which they are found is left open.
  EXPECT_THAT(found.Items(), ::testing::UnorderedElementsAre(x0, box.FaceManifoldAt(1, 0.0)));
}

TEST(VarGeoToolsQueries, TangentManifoldsCoincideOnOneCarrierWithTheSameSense) {
  // The same cylinder turned end over end about its middle: same patch, opposite axis.
  gp_Trsf flip;
  // Half a turn about a line along x at height 15 sends z to 30 - z, so the ends at 0 and 30 swap
  // and the axis (0, 0, 1) becomes (0, 0, -1).
  flip.SetRotation(gp_Ax1(gp_Pnt(0, 0, 15), gp_Dir(1, 0, 0)), std::numbers::pi);
  Adopted first(Cylinder()), same(Cylinder()), flipped(Transformed(Cylinder(), flip));
  const auto lateral = [](const Adopted& iBody) { return iBody.FaceManifoldOn(YaxGeometryType::Cylinder); };
  EXPECT_TRUE(YaxVarGeoTools::AreTangentCellManifoldCoincident(lateral(first), first.body, lateral(same),
                                                               same.body, 1e-3, 1e-6));
  // Position and radius agree exactly here, so the opposite sense alone causes the refusal.
  EXPECT_FALSE(YaxVarGeoTools::AreTangentCellManifoldCoincident(lateral(first), first.body, lateral(flipped),
                                                                flipped.body, 1e-3, 1e-6));

  Adopted sphere(Sphere()), otherSphere(Sphere());
  const auto ball = [](const Adopted& iBody) { return iBody.FaceManifoldOn(YaxGeometryType::Sphere); };
  EXPECT_TRUE(YaxVarGeoTools::AreTangentCellManifoldCoincident(ball(sphere), sphere.body, ball(otherSphere),
                                                               otherSphere.body, 1e-3, 1e-6));
  // The same pair passed just above with an angle tolerance of 1e-6. Only that argument has
  // changed, to zero.
  EXPECT_FALSE(YaxVarGeoTools::AreTangentCellManifoldCoincident(ball(sphere), sphere.body, ball(otherSphere),
                                                                otherSphere.body, 1e-3, 0.0))
      << "only planes coincide without an angle tolerance";

  Navigated box(Box());
  // These faces lie 100 apart and face opposite ways, and both tolerances are zero. A true result
  // for two planes therefore says nothing about their distance or sense, and a caller that needs
  // those has to compare them itself.
  EXPECT_TRUE(YaxVarGeoTools::AreTangentCellManifoldCoincident(
      box.FaceManifoldAt(0, 0.0), box.body, box.FaceManifoldAt(0, 100.0), box.body, 0.0, 0.0))
      << "any two planes";
  // Tolerances as wide as 1.0 do not help when one carrier is a plane and the other a cylinder.
  EXPECT_FALSE(YaxVarGeoTools::AreTangentCellManifoldCoincident(box.FaceManifoldAt(0, 0.0), box.body,
                                                                lateral(first), first.body, 1.0, 1.0));
}

TEST(VarGeoToolsQueries, AxesAndCentresOfRevolvedShapes) {
  Adopted frustum(Frustum()), sphere(Sphere()), torus(Torus());
  YaxMathLine axis;
  YaxMathPoint centre;
  const YaxCellManifold* cone = frustum.FaceManifoldOn(YaxGeometryType::Cone);
  ASSERT_TRUE(YaxVarGeoTools::GetAxis(nullptr, frustum.body, cone, axis));
  EXPECT_THAT(axis.GetDirection(), IsParallelTo(YaxMathVector(0, 0, 1), kTol));
  // The centre need not lie on the face: the frustum is cut off below the apex that is returned
  // here.
  ASSERT_TRUE(YaxVarGeoTools::GetCenter(frustum.body, cone, centre));
  EXPECT_THAT(centre, IsNearPoint(YaxMathPoint(0, 0, 20), kTol)) << "a cone's centre is its apex";

  ASSERT_TRUE(YaxVarGeoTools::GetCenter(sphere.body, sphere.FaceManifoldOn(YaxGeometryType::Sphere), centre));
  EXPECT_THAT(centre, IsNearPoint(YaxMathPoint(0, 0, 0), kTol));
  // Any line through its centre would serve as an axis, so a sphere reports none. This agrees with
  // the axis contract, which gives NoGeometry for it.
  EXPECT_FALSE(
      YaxVarGeoTools::GetAxis(nullptr, sphere.body, sphere.FaceManifoldOn(YaxGeometryType::Sphere), axis));

  ASSERT_TRUE(
      YaxVarGeoTools::GetAxis(nullptr, torus.body, torus.FaceManifoldOn(YaxGeometryType::Torus), axis));
  EXPECT_THAT(axis.GetOrigin(), IsNearPoint(YaxMathPoint(0, 0, 0), kTol));

  // A rim of the frustum: its circle's centre, its direction the circle's normal.
  Navigated rimmed(Frustum());
  YaxEdge* rim = nullptr;
  // The base rim lies wholly in z = 0, so its middle does too. The upper rim and the slanted seam
  // have their middles higher up.
  for (YaxEdge* edge : rimmed.Cells<YaxEdge>(1))
    if (std::abs(edge->GetMiddlePoint().GetZ()) < 1e-6) rim = edge;
  ASSERT_NE(rim, nullptr);
  ASSERT_TRUE(YaxVarGeoTools::GetCenter(rimmed.body, rim, centre));
  EXPECT_THAT(centre, IsNearPoint(YaxMathPoint(0, 0, 0), kTol));
  YaxMathDirection normal;
  EXPECT_TRUE(YaxVarGeoTools::GetDirection(nullptr, rim, rimmed.body, normal));
  EXPECT_THAT(normal, IsParallelTo(YaxMathVector(0, 0, 1), kTol));

  YaxMathPoint middle;
  YaxVarGeoTools::GetEdgeMidPoint(rim, middle);
  // The midpoint is taken along the curve, so it lies on the circle and not at its centre. The
  // base radius is 20, the same as the apex height, since the cone's half angle is 45 degrees.
  EXPECT_NEAR(middle.DistanceTo(YaxMathPoint(0, 0, 0)), 20.0, kTol);
  EXPECT_NEAR(middle.GetZ(), 0.0, kTol);
}

// An edge manifold is a line or a circle on its support when its edge runs straight or round; a
// free-form edge is a curve, and a face is no edge manifold at all.
TEST(VarGeoToolsQueries, EdgeCanonicityOnASupportFollowsTheEdgesLeafCurves) {
  // A solid's edges have no manifold of their own; a sheet's free edges and a wire's edges do.
  Navigated box(Box()), sheet(RectangularSheet()), wire(FreeFormWire());
  // The default axes put this circle of radius 10 around the origin in the plane z = 0. As a wire,
  // not a face, it gives its edge a manifold of its own.
  Navigated circle(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(), 10.0))).Wire());
  // Passes a missing edge on as null, so that the assertion in the loop reports it by name instead
  // of the test crashing while the table is built.
  const auto manifoldOf = [](YaxEdge* iEdge) { return iEdge ? iEdge->GetCellManifold() : nullptr; };
  // The top face, used below as geometry and as support at once. Being its own support does not
  // make it an edge manifold.
  YaxCellManifold* boxFace = box.FaceManifoldAt(2, 40.0);
  const struct {
    const char* name;
    YaxGeometry* geometry;
    YaxBody* body;
    YaxGeometry* support;
    YaxVarGeoType expected;
  } cases[] = {
      {"sheet edge", manifoldOf(sheet.EdgeThrough({25, 0, 0})), sheet.body, sheet.Manifolds(2)[0],
       YaxVarGeoType::Line},
      {"circle", circle.Manifolds(1)[0], circle.body, nullptr, YaxVarGeoType::Circle},
      {"free-form edge", wire.Manifolds(1)[0], wire.body, nullptr, YaxVarGeoType::Curve},
      {"face", boxFace, box.body, boxFace, YaxVarGeoType::NoGeometry},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.geometry, nullptr) << c.name;
    EXPECT_EQ(YaxVarGeoTools::GetEdgeCanonicityOnSupport(c.geometry, c.body, c.support), c.expected)
        << c.name;
  }
}

TEST(VarGeoToolsQueries, AProjectionGivesTheNearestSolutionsParameters) {
  YaxGeoFactory factory;
  // The first direction is x and the second y, so u and v are plain x and y coordinates.
  // Projecting (3, 4, 7) drops the height 7 and gives u = 3, v = 4. The limits of -10 to 10 make x
  // = 30 miss the patch.
  YaxSurface* plane =
      factory.CreatePlane(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0)),
                          YaxSurLimits(-10, 10, -10, 10));
  // Starts at values that differ from the expected 3 and 4, so a parameter left unwritten is
  // noticed.
  YaxSurParam parameter(-1, -1);
  EXPECT_EQ(YaxVarGeoTools::ComputeProjectedPoint(&factory, nullptr, plane, YaxMathPoint(3, 4, 7), parameter),
            0);
  EXPECT_NEAR(parameter.GetU(), 3.0, kTol);
  EXPECT_NEAR(parameter.GetV(), 4.0, kTol);
  // Outside the limits there is no solution: the run code plus one.
  EXPECT_EQ(
      YaxVarGeoTools::ComputeProjectedPoint(&factory, nullptr, plane, YaxMathPoint(30, 4, 7), parameter), 1);
  // A null surface returns 0 as well and leaves the parameter as it was, so the return value alone
  // does not prove that a parameter was written.
  YaxSurParam untouched(-1, -1);
  EXPECT_EQ(YaxVarGeoTools::ComputeProjectedPoint(&factory, nullptr, nullptr, YaxMathPoint(), untouched), 0);
  EXPECT_EQ(untouched.GetU(), -1.0);

  // The point each projection starts from is the factory's for the call only: the tags handed out
  // between two points made around the calls belong to no object any more.
  const YaxULONG32 before = factory.CreatePoint(YaxMathPoint())->GetPersistentTag();
  // Covers a projection that succeeds and one that falls outside the limits, since the temporary
  // point has to be removed on both paths.
  for (const YaxMathPoint& at : {YaxMathPoint(3, 4, 7), YaxMathPoint(30, 4, 7)})
    YaxVarGeoTools::ComputeProjectedPoint(&factory, nullptr, plane, at, parameter);
  const YaxULONG32 after = factory.CreatePoint(YaxMathPoint())->GetPersistentTag();
  // Tags are handed out one by one: two for the temporary points and the third for the point made
  // just above. With before = 10, after is 13, and the loop below looks up 11 and 12.
  EXPECT_EQ(after - before, 3u) << "each call makes one point";
  for (YaxULONG32 tag = before + 1; tag < after; ++tag) EXPECT_EQ(factory.FindObjectFromTag(tag), nullptr);
}

TEST(VarGeoToolsQueries, AProjectionJoinsASelectionThatLiesOffTheOther) {
  Navigated box(Box());
  YaxCellManifold* x0 = box.FaceManifoldAt(0, 0.0);
  YaxVertex* far = nullptr;   // (100, 0, 0)
  YaxVertex* near = nullptr;  // (0, 0, 0), on x = 0
  for (YaxVertex* vertex : box.Cells<YaxVertex>(0)) {
    if (vertex->GetMathPoint().DistanceTo(YaxMathPoint(100, 0, 0)) < 1e-9) far = vertex;
    if (vertex->GetMathPoint().DistanceTo(YaxMathPoint(0, 0, 0)) < 1e-9) near = vertex;
  }
  // CreateProjection fills these and the test owns the results. Which of them are set tells how
  // the two selections lie to each other.
  YaxMathLine* line = nullptr;
  YaxMathPlane* plane = nullptr;
  YaxMathPoint* point = nullptr;
  // Frees the previous results before asking for new ones. The pointers still hold the old
  // addresses when the call starts, so it has to reset all three, also when it creates nothing.
  // Without that the null checks below would fail and the next run would delete twice.
  const auto project = [&](YaxGeometry* iFirst, YaxGeometry* iSecond) {
    delete line;
    delete plane;
    delete point;
    YaxVarGeoTools::CreateProjection(iFirst, box.body, &box.navigator, YaxVarSupportType::Skin, iSecond,
                                     box.body, &box.navigator, YaxVarSupportType::Skin, line, plane, point);
  };
  // The corner (100, 0, 0) drops along the plane's normal to (0, 0, 0). The result is that foot
  // and the line along x joining the two, with no plane.
  project(far, x0);
  ASSERT_NE(point, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(plane, nullptr);
  EXPECT_THAT(*point, IsNearPoint(YaxMathPoint(0, 0, 0), kTol));
  EXPECT_THAT(line->GetDirection(), IsParallelTo(YaxMathVector(1, 0, 0), kTol));

  // The two selections already meet here, so there is nothing to join.
  project(near, x0);
  EXPECT_TRUE(!line && !plane && !point) << "a point on the plane needs nothing";
  // This edge starts on x = 0 and runs along the normal, so it already contains the joining line.
  project(box.EdgeThrough(YaxMathPoint(50, 0, 0)), x0);
  EXPECT_TRUE(!line && !plane && !point) << "a line normal to the plane needs nothing";

  // The edge of x = 100, y = 0 runs along z, parallel to x = 0 at 100 from it.
  project(box.EdgeThrough(YaxMathPoint(100, 0, 20)), x0);
  // A line parallel to a plane projects to a line and not to a single foot. The result is the
  // plane holding both lines, here y = 0, and a point on the target face.
  ASSERT_NE(plane, nullptr);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(line, nullptr);
  // The edge runs along z and the projection along x, so their cross product gives a normal along
  // y.
  EXPECT_THAT(plane->GetNormal(), IsParallelTo(YaxMathVector(0, 1, 0), kTol)) << "spanned by x and z";
  EXPECT_NEAR(point->GetX(), 0.0, kTol);

  // A point off a line: the foot, and the line from it through the point.
  project(far, box.EdgeThrough(YaxMathPoint(0, 0, 20)));
  ASSERT_NE(point, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_THAT(*point, IsNearPoint(YaxMathPoint(0, 0, 0), kTol));
  // Two null selections create nothing, but the lambda first frees the point and line of the
  // previous case, which nothing else would release.
  project(nullptr, nullptr);
}

TEST(VarGeoToolsQueries, AnalyticShapesAreDescribedByTheirDataAndSizes) {
  Adopted frustum(Frustum()), sphere(Sphere()), torus(Torus()), cylinder(Cylinder());
  const Described cone(frustum.FaceManifoldOn(YaxGeometryType::Cone), frustum.body, nullptr);
  EXPECT_EQ(cone.type.type, YaxTezType::Cone);
  EXPECT_THAT(cone.Point(), IsNearPoint(YaxMathPoint(0, 0, 20), kTol)) << "the apex";
  // The half angle at the apex, in radians: a base radius of 20 at a depth of 20 gives atan(20 /
  // 20) = pi/4.
  EXPECT_NEAR(cone.parameters[0], std::numbers::pi / 4, kTol);
  EXPECT_TRUE(cone.elements.empty());

  const Described ball(sphere.FaceManifoldOn(YaxGeometryType::Sphere), sphere.body, nullptr);
  EXPECT_EQ(ball.type.type, YaxTezType::Sphere);
  EXPECT_NEAR(ball.parameters[0], 10.0, kTol);
  EXPECT_EQ(ball.Direction().Norm(), 0.0) << "a sphere has no direction";

  const Described ring(torus.FaceManifoldOn(YaxGeometryType::Torus), torus.body, nullptr);
  EXPECT_EQ(ring.type.type, YaxTezType::Torus);
  // The major radius comes first and the minor radius second.
  EXPECT_NEAR(ring.parameters[0], 20.0, kTol);
  EXPECT_NEAR(ring.parameters[1], 5.0, kTol);

  const Described tube(cylinder.FaceManifoldOn(YaxGeometryType::Cylinder), cylinder.body, nullptr);
  EXPECT_EQ(tube.type.type, YaxTezType::Cylinder);
  EXPECT_THAT(tube.Direction(), IsParallelTo(YaxMathVector(0, 0, 1), kTol));
  EXPECT_NEAR(tube.parameters[0], 10.0, kTol);

  Navigated box(Box());
  const Described face(box.FaceManifoldAt(0, 100.0), box.body, &box.navigator);
  EXPECT_EQ(face.type.type, YaxTezType::Plane);
  // Compares the vector with its sign. The outward normal of the face x = 100 is (1, 0, 0); the
  // opposite face would give (-1, 0, 0).
  EXPECT_THAT(face.Direction(), IsNearVector(YaxMathVector(1, 0, 0), kTol)) << "out of the material";

  // A null geometry must still set the count and both array pointers, because the constructor of
  // Described copies from them and frees them.
  const Described none(nullptr, nullptr, nullptr);
  EXPECT_EQ(none.type.type, YaxTezType::Nothing);
}

TEST(VarGeoToolsQueries, AFreeFormCurveIsARigidCurveRunTheWayItsEdgeIsUsed) {
  Navigated wire(FreeFormWire());
  YaxEdge* edge = wire.Cells<YaxEdge>(1)[0];
  const Described curve(edge, wire.body, &wire.navigator);
  EXPECT_EQ(curve.type.type, YaxTezType::Curve);
  // Stops before index 0 is read below, which an empty description would not have.
  ASSERT_EQ(curve.elements.size(), 1u);
  // The element is the curve that the edge curve reports, not the edge. The direction of travel is
  // kept apart from it, in the orientation.
  EXPECT_EQ(curve.elements[0], edge->GetEdgeCurve()->GetReportedCurve());
  EXPECT_EQ(curve.orientations[0], edge->GetSense());

  // Its manifold too: one piece.
  ASSERT_EQ(wire.Manifolds(1).size(), 1u);
  const Described chain(wire.Manifolds(1)[0], wire.body, &wire.navigator);
  EXPECT_EQ(chain.type.type, YaxTezType::Curve);
  EXPECT_EQ(chain.elements.size(), 1u);
}

namespace {

// The sheet [0,50]x[0,30] at z = 0 whose free edge y = 30 is straight in space but carried on the
// plane by a B-spline of degree 1: as a free border it is a free-form curve, yet a line on its face.
TopoDS_Shape SheetWithASplineBorder() {
  const gp_Pnt corners[] = {{0, 0, 0}, {50, 0, 0}, {50, 30, 0}, {0, 30, 0}};
  TopoDS_Edge edges[4];
  // The remainder closes the loop, joining corner 3 back to corner 0. Edge 2 runs from (50, 30) to
  // (0, 30), and the poles below have to follow that same direction.
  for (int i = 0; i < 4; ++i) edges[i] = BRepBuilderAPI_MakeEdge(corners[i], corners[(i + 1) % 4]).Edge();
  BRepBuilderAPI_MakeWire wire;
  for (const TopoDS_Edge& edge : edges) wire.Add(edge);
  // The default plane is z = 0 with its parameters along x and y, so the 2D points below are the x
  // and y of the points in space.
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(gp_Pln(), wire.Wire()).Face();
  // (50 - t, 30) for t in [0, 50], the border's own parameter.
  TColgp_Array1OfPnt2d poles(1, 2);
  poles.SetValue(1, gp_Pnt2d(50, 30));
  poles.SetValue(2, gp_Pnt2d(0, 30));
  TColStd_Array1OfReal knots(1, 2);
  // The knots span the edge's own parameter range, its length of 50, so that both curves give the
  // same point at the same parameter. At t = 25 the spline is at (25, 30), the middle of the edge.
  knots.SetValue(1, 0.0);
  knots.SetValue(2, 50.0);
  TColStd_Array1OfInteger multiplicities(1, 2);
  // Degree 1 with each end knot counted twice makes the curve start and end on its poles. The
  // multiplicities add up to poles + degree + 1 = 2 + 1 + 1 = 4, as a B-spline requires.
  multiplicities.SetValue(1, 2);
  multiplicities.SetValue(2, 2);
  // The wire joined the edges' ends through copies: the face's own edge is the one to carry it.
  for (TopExp_Explorer explorer(face, TopAbs_EDGE); explorer.More(); explorer.Next()) {
    // A handle on data shared with the face, so the curve attached through it below shows up in
    // the face that is returned.
    const TopoDS_Edge& edge = TopoDS::Edge(explorer.Current());
    double first = 0.0, last = 0.0;
    const gp_Pnt start = BRep_Tool::Curve(edge, first, last)->Value(first);
    const gp_Pnt end = BRep_Tool::Curve(edge, first, last)->Value(last);
    // Both ends have to be at y = 30. The two side edges have one end there and must keep the
    // curves they already have.
    if (std::abs(start.Y() - 30.0) < 1e-9 && std::abs(end.Y() - 30.0) < 1e-9)
      BRep_Builder().UpdateEdge(edge, new Geom2d_BSplineCurve(poles, knots, multiplicities, 1), face, 1e-7);
  }
  return face;
}

}  // namespace

TEST(VarGeoToolsQueries, AFreeBorderThatIsStraightOnItsFaceIsALineThroughItsEnds) {
  Navigated sheet(SheetWithASplineBorder());
  YaxEdge* edge = sheet.EdgeThrough({25, 30, 0});
  ASSERT_NE(edge, nullptr);
  YaxCellManifold* border = edge->GetCellManifold();
  ASSERT_NE(border, nullptr);
  // The premise of the test: taken by itself the border is a free-form curve. If it were already a
  // line here, the result below would say nothing about the face's part in it.
  ASSERT_EQ(YaxTezGMTools::GetCanonicity(border, sheet.body), YaxTezGMGeoType_Curve);

  const Described line(border, sheet.body, &sheet.navigator);
  // The navigator leads from the border to its neighbouring face, on whose plane the spline is
  // straight. The description then carries a point and a direction in place of curve elements.
  EXPECT_EQ(line.type.type, YaxTezType::Line);
  EXPECT_TRUE(line.elements.empty());
  EXPECT_NEAR(line.Point().GetY(), 30.0, kTol);
  EXPECT_NEAR(line.Point().GetZ(), 0.0, kTol);
  EXPECT_THAT(line.Direction(), IsParallelTo(YaxMathVector(1, 0, 0), kTol));
  // Holds for x = 0 and for x = 50, since either end may be the start: |0 - 25| = |50 - 25| = 25.
  EXPECT_NEAR(std::fabs(line.Point().GetX() - 25.0), 25.0, kTol) << "it starts at an end";

  // Without a navigator to find its neighbours it stays the free-form curve it is.
  const Described curve(border, sheet.body, nullptr);
  EXPECT_EQ(curve.type.type, YaxTezType::Curve);
}

TEST(VarGeoToolsQueries, EdgesArePutInChainOrderAndTheRestFollowsInInputOrder) {
  // The polyline P0 -> P1 -> P2 -> P3 in three edges a, b, c, each running forward.
  Adopted polyline(Polyline());
  const auto edges = polyline.Cells<YaxEdge>(1);
  ASSERT_EQ(edges.size(), 3u);
  YaxEdge *a = edges[0], *b = edges[1], *c = edges[2];
  // The expected orders below depend on these joints: a meets b, b meets c, and a and c share no
  // vertex.
  ASSERT_EQ(a->GetEndVertex(), b->GetStartVertex());
  ASSERT_EQ(b->GetEndVertex(), c->GetStartVertex());
  struct Case {
    std::vector<YaxEdge*> input, expected;
  };
  // The first input edge seeds the chain, and the others are searched repeatedly, so all three
  // orders of a, b and c below give the same result. Edges that do not join keep their input order
  // after the chain, a null among them. A null in first place leaves no seed and empties the
  // output, even though a valid edge follows.
  const std::vector<Case> cases = {
      // b joins a at its end, then c joins b: written from the end reached from a's end vertex.
      {{a, c, b}, {c, b, a}},
      {{b, a, c}, {c, b, a}},
      {{c, b, a}, {c, b, a}},
      // a and c never meet without b: a alone, then c as given.
      {{a, c}, {a, c}},
      {{a, nullptr, b}, {b, a, nullptr}},
      {{nullptr, a}, {}},
      {{}, {}},
  };
  for (const Case& test : cases) {
    // Fresh lists for each case, so no edge of an earlier one can appear in the output.
    YaxListPtrYaxEdge input, output;
    for (YaxEdge* edge : test.input) input.Append(edge);
    YaxVarOrderEdgesByConnexity(input, output);
    EXPECT_THAT(output.Items(), ElementsAreArray(test.expected));
  }
}

TEST(VarGeoToolsQueries, ThePlatformsCanonicityNumbersAreKept) {
  // Steps through the whole range with both ends included. Other tests here compare the two
  // enumerations as plain integers, so renumbering just one of them would break those comparisons
  // as well.
  for (int canonicity = YaxTezGMGeoType_Point; canonicity <= YaxTezGMGeoType_None; ++canonicity)
    EXPECT_EQ(static_cast<int>(YaxVarGeoTools::ConvertGeoType(static_cast<YaxTezGMGeoType>(canonicity))),
              canonicity);
}

namespace {

// A body in a model, for the queries that find the body's navigator through it.
struct Modelled : Adopted {
  // Declared before the model, which is given its address: members are built in this order and
  // destroyed in reverse, so the data outlives the model that points to it.
  YaxTopData topData;
  YaxVariationalModel model{&factory, &topData};
  explicit Modelled(const TopoDS_Shape& iShape) : Adopted(iShape) {}
};

}  // namespace

TEST(VarGeoToolsQueries, BordersOfAFaceSplitIntoInnerEdgesAndFreeBorders) {
  Modelled box(Box()), sheet(RectangularSheet());
  YaxListPtrYaxEdge edges;
  YaxListPtrYaxCellManifold borders;
  // Each border edge goes to one of two lists: to edges when another face lies across it, or to
  // borders, as a manifold, when it is free. The four edges of a box face all have a neighbour.
  YaxVarGeoTools::GetBorderEdges(&box.model, box.Manifolds(2)[0], box.body, edges, borders);
  EXPECT_EQ(edges.Size(), 4);
  EXPECT_EQ(borders.Size(), 0);
  YaxVarGeoTools::GetFreeBorderEdges(&box.model, box.Manifolds(2)[0], box.body, borders);
  EXPECT_EQ(borders.Size(), 0);

  // The box's four edges are still in this list and would spoil the zero expected for the sheet.
  // The list of borders is already empty.
  edges.RemoveAll();
  YaxVarGeoTools::GetBorderEdges(&sheet.model, sheet.Manifolds(2)[0], sheet.body, edges, borders);
  EXPECT_EQ(edges.Size(), 0) << "every edge lies on a free border";
  EXPECT_EQ(borders.Size(), 4);
  borders.RemoveAll();
  YaxVarGeoTools::GetFreeBorderEdges(&sheet.model, sheet.Manifolds(2)[0], sheet.body, borders);
  EXPECT_EQ(borders.Size(), 4);
  for (const YaxCellManifold* border : borders) EXPECT_EQ(border->GetDimension(), 1);

  // Without a model nothing is touched.
  YaxVarGeoTools::GetFreeBorderEdges(nullptr, sheet.Manifolds(2)[0], sheet.body, borders);
  // These are the four from the call before. Clearing the list would leave 0 and adding the
  // borders again would give 8.
  EXPECT_EQ(borders.Size(), 4);
}

TEST(VarGeoToolsQueries, BorderVerticesLeaveOutTheEndsOfAWire) {
  Modelled polyline(Polyline());
  const YaxEdge* first = polyline.Cells<YaxEdge>(1)[0];
  // The manifold of the first edge alone, from P0 to P1, and not of the whole wire.
  YaxCellManifold* chain = polyline.live->GetCellManifold(first);
  ASSERT_NE(chain, nullptr);
  YaxListPtrYaxVertex vertices;
  YaxListPtrYaxCellManifold ends;
  // P0 ends the wire and has a manifold, so it is returned in ends. P1 is shared with the second
  // edge and has none, so it is returned as a plain vertex.
  YaxVarGeoTools::GetBorderVertices(&polyline.model, chain, polyline.body, vertices, ends);
  ASSERT_EQ(ends.Size(), 1) << "the free end of the wire";
  // The list counts from 1, so this is its first and only entry; the assertion above makes sure
  // that it exists.
  EXPECT_TRUE(ends[1]->Contains(first->GetStartVertex()));
  EXPECT_THAT(vertices.Items(), ElementsAre(first->GetEndVertex())) << "the joint, which has no manifold";
}

TEST(VarGeoToolsQueries, TheSplitPointOfARimIsSmoothAndABoxCornerIsNot) {
  Modelled halves(CylinderOfTwoHalves()), box(Box());
  // Counts the smooth vertices and compares with the total, so a single one that is not smooth
  // makes the test fail.
  int smooth = 0;
  for (YaxVertex* vertex : halves.Cells<YaxVertex>(0))
    smooth += YaxVarGeoTools::IsVertexSmooth(&halves.model, vertex, halves.body) ? 1 : 0;
  EXPECT_EQ(smooth, static_cast<int>(halves.Cells<YaxVertex>(0).size()));
  // Three faces meet at right angles in each corner of the box, so no direction runs on smoothly
  // through it.
  for (YaxVertex* vertex : box.Cells<YaxVertex>(0))
    EXPECT_FALSE(YaxVarGeoTools::IsVertexSmooth(&box.model, vertex, box.body));
  // Without a model there is no navigator to find the neighbours with, and the answer is false.
  EXPECT_FALSE(YaxVarGeoTools::IsVertexSmooth(nullptr, box.Cells<YaxVertex>(0)[0], box.body));

  YaxListPtrYaxCellManifold found;
  // This form takes the model and finds the navigator through it. With the flag at 1 it has to
  // give the same four neighbours as the form that is handed a navigator directly.
  YaxVarGeoTools::ComputeAdjacentCellManifold(&box.model, box.Manifolds(2)[0], box.body, found, 1);
  EXPECT_EQ(found.Size(), 4);
}
