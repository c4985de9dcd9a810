// Creation, look-up and removal of factory objects, kinds, and invariance of carriers.

#include <gtest/gtest.h>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <limits>

#include "TopologyShapes.h"
#include "YaxMathConstants.h"
#include "YaxTezGMTools.h"

using namespace torvane_test;

namespace {
// Drives the geometry factory through creating, finding, evaluating and removing objects, and
// through the creation calls it must refuse. The tests that need a factory build their own, so
// tags and the last error do not pass from one test to the next. Create calls hand out plain
// pointers which nothing here deletes; a body's tags stop answering after Remove. A refused call
// gives null and leaves a text in GetLastError. A p-curve needs its surface first, and that
// surface can be removed only after the p-curves standing on it.
const YaxSurLimits kLimits(0.0, 2 * YaxPI, -10.0, 10.0);
const YaxMathAxis kWorld;
// NaN compares false with everything, so a test such as radius <= 0 does not catch it. Its refusal
// therefore has to be tried apart from that of zero and negative sizes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

TEST(GeoFactory, RefusedShapesLeaveAClearErrorAndNoBody) {
  YaxGeoFactory factory;
  TopoDS_Compound empty;
  BRep_Builder().MakeCompound(empty);
  // Two kinds of nothing: a null shape, and a compound that is not null but has no children, which
  // a mere IsNull check would let through.
  for (const TopoDS_Shape& shape : {TopoDS_Shape(), TopoDS_Shape(empty)}) {
    EXPECT_EQ(YaxCreateBodyFromShape(factory, shape), nullptr);
    EXPECT_FALSE(factory.GetLastError().empty());
  }
  YaxListPtrYaxBody bodies;
  factory.GetBodies(bodies);
  EXPECT_TRUE(bodies.IsEmpty());
  // With no object under tag 1, the refused calls have left no part-built object registered there
  // either.
  EXPECT_EQ(factory.FindObjectFromTag(1), nullptr);
}

TEST(GeoFactory, TagsAreUniqueFoundByKindAndGoneAfterRemoval) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, Box());
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(factory.GetLastError().empty());
  std::set<YaxULONG32> tags;
  std::vector<YaxGeometry*> objects{box};
  for (int d = 0; d <= 2; ++d) {
    YaxListPtrYaxCell cells;
    box->GetCells(d, cells);
    for (YaxCell* cell : cells) objects.insert(objects.end(), {cell, cell->GetGeometry()});
  }
  // Manifolds hang on the live body and not in the cell lists, yet their tags share one number
  // space with cells and geometry, so they join the list before uniqueness is counted.
  for (const auto& manifold : box->GetLiveBody()->GetManifolds()) objects.push_back(manifold.get());
  for (YaxGeometry* object : objects) {
    const YaxULONG32 tag = object->GetPersistentTag();
    // 0 and 0xFFFFFFFF may not be handed out as tags: the look-ups below expect both to find
    // nothing.
    EXPECT_NE(tag, 0u);
    EXPECT_NE(tag, 0xFFFFFFFFu);
    EXPECT_EQ(factory.FindObjectFromTag(tag, 1), object);
    EXPECT_EQ(object->GetContainer(YaxTrue, 8), &factory);
    tags.insert(tag);
  }
  YaxListPtrYaxFace faces;
  box->GetFaces(faces);
  // Six faces on six planes: every object, cell or geometry, has a tag of its own.
  EXPECT_EQ(tags.size(), objects.size());
  EXPECT_EQ(factory.FindObjectFromTag(box->GetPersistentTag(), 0x8000004), box);
  // The second argument narrows the look-up to a kind. The face's tag is valid, but under the code
  // that finds the body it gives null; under 0x8012005 it is found. Lists count from 1, so
  // faces[1] is the first face.
  EXPECT_EQ(factory.FindObjectFromTag(faces[1]->GetPersistentTag(), 0x8000004), nullptr);
  EXPECT_EQ(factory.FindObjectFromTag(faces[1]->GetPersistentTag(), 0x8012005), faces[1]);
  EXPECT_EQ(factory.FindObjectFromTag(0), nullptr);
  EXPECT_EQ(factory.FindObjectFromTag(0xFFFFFFFFu), nullptr);
  EXPECT_EQ(factory.Remove(faces[1]), E_FAIL) << "a cell goes with its body only";
  EXPECT_EQ(factory.Remove(box), S_OK);
  // Only the copied numbers are used from here on, because the pointers in objects may dangle once
  // the body has been removed.
  for (const YaxULONG32 tag : tags) EXPECT_EQ(factory.FindObjectFromTag(tag), nullptr);
}

TEST(GeoFactory, KindsAnswerForThemselvesAndTheKindsAbove) {
  const std::pair<YaxGeometryType, std::vector<YaxULONG32>> cases[] = {
      {YaxGeometryType::Vertex, {1, 0x8010004, 0x8010005}},
      {YaxGeometryType::Face, {1, 0x8010004, 0x8012005}},
      {YaxGeometryType::PLine, {1, 0x3000002, 0x3700003, 0x3740004}},
      {YaxGeometryType::Cone, {1, 0x6000002, 0x6053005}},
      {YaxGeometryType::CellManifold, {1, 0x1100003}},
  };
  for (const auto& [type, above] : cases) {
    for (const YaxULONG32 code : above) EXPECT_TRUE(YaxIsTypeUnder(type, code)) << std::hex << code;
    // 0x8000004 is the code under which the previous test finds a body, so none of these cells,
    // curves, surfaces and manifolds may answer to it.
    EXPECT_FALSE(YaxIsTypeUnder(type, 0x8000004));
  }
  EXPECT_FALSE(YaxIsTypeUnder(YaxGeometryType::CellManifold, 0x8010004)) << "a manifold is not a cell";
}

TEST(GeoFactory, ImpossibleSizesGiveNullAndChangeNothing) {
  YaxGeoFactory factory;
  YaxGeoFactory other;
  // A valid plane, but of another factory. The p-line below must be refused although its surface
  // is not null, since a p-curve and its surface have to live in the same factory.
  YaxPlane* foreign = other.CreatePlane(YaxMathPlane(), kLimits);
  ASSERT_NE(foreign, nullptr);
  // All thirteen calls run while this list is built, so the checks below see the state after the
  // last refusal. The casts give the list a single element type. The cone angle is measured from
  // the base plane, so pi/2 would leave a half angle of pi/2 - pi/2 = 0 and no apex at all.
  const auto refused = {
      static_cast<YaxGeometry*>(factory.CreateCylinder(kWorld, 0.0, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateCylinder(kWorld, kNaN, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateCone(kWorld, 5.0, 0.5 * YaxPI, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateCone(kWorld, -1.0, 0.5, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateSphere(kWorld, -2.0, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateTorus(kWorld, 10.0, 0.0, kLimits)),
      static_cast<YaxGeometry*>(factory.CreateCircle(0.0, YaxMathPlane())),
      static_cast<YaxGeometry*>(factory.CreateLine(YaxMathPoint(), YaxMathVector())),
      static_cast<YaxGeometry*>(factory.CreateLine(YaxMathPoint(kNaN, 0, 0), YaxMathPoint(1, 0, 0))),
      static_cast<YaxGeometry*>(factory.CreatePoint(YaxMathPoint(0, kNaN, 0))),
      static_cast<YaxGeometry*>(factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(1, 1), foreign)),
      static_cast<YaxGeometry*>(factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(1, 1), nullptr)),
      static_cast<YaxGeometry*>(factory.CreateCylinder(kWorld, 1.0, YaxSurLimits(0, kNaN, 0, 1))),
  };
  for (YaxGeometry* made : refused) EXPECT_EQ(made, nullptr);
  EXPECT_FALSE(factory.GetLastError().empty());
  // Looks at tags 1 to 19, more than the thirteen attempts: if each had registered one object,
  // counting from 1, it would show up here.
  for (YaxULONG32 tag = 1; tag < 20; ++tag) EXPECT_EQ(factory.FindObjectFromTag(tag), nullptr);
}

TEST(GeoFactory, CreatedSurfacesAndPCurvesEvaluateAsDescribed) {
  YaxGeoFactory factory;
  const YaxMathAxis axis(YaxMathPoint(1, 2, 3), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0),
                         YaxMathVector(0, 0, 1));
  // t = pi/3 between ruling and base plane: the apex lies r tan t behind the origin.
  YaxCone* cone = factory.CreateCone(axis, 2.0, YaxPI / 3, kLimits);
  ASSERT_NE(cone, nullptr);
  EXPECT_NEAR(cone->GetAngle(), YaxPI / 3, 1e-12);
  // The half angle is measured from the axis and complements the other: pi/2 - pi/3 = pi/6.
  EXPECT_NEAR(cone->GetHalfAngle(), YaxPI / 6, 1e-12);
  // 2 tan(pi/3) is about 3.464, which puts the apex at z = 3 - 3.464 = -0.464, with x and y those
  // of the frame's origin.
  EXPECT_LT(cone->GetApex().DistanceTo(YaxMathPoint(1, 2, 3 - 2 * std::tan(YaxPI / 3))), 1e-9);
  YaxMathPoint apex;
  YaxMathVector direction;
  double half = 0.0;
  ASSERT_EQ(YaxTezGMTools::GetConeData(nullptr, cone, apex, direction, half), 1);
  EXPECT_LT((direction - YaxMathVector(0, 0, 1)).Norm(), 1e-12) << "the bare cone opens along its axis";

  YaxPlane* plane = factory.CreatePlane(YaxMathPlane(YaxMathPoint(0, 0, 5), YaxMathVector(0, 0, 1)), kLimits);
  ASSERT_NE(plane, nullptr);
  YaxPCurve* line = factory.CreatePLine(YaxSurParam(0, 0, plane), YaxSurParam(3, 4, plane), plane);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetType(), YaxGeometryType::PLine);
  EXPECT_EQ(YaxTezGMTools::GetCanonicity(line), YaxTezGMGeoType_Line);
  YaxSurParam start, end;
  line->GetStartAndEnd(start, end);
  EXPECT_NEAR(end.GetU(), 3.0, 1e-12);
  EXPECT_NEAR(end.GetV(), 4.0, 1e-12);
  YaxMathFunctionX *u = nullptr, *v = nullptr;
  // The functions are fetched between OpenEquation and CloseEquation. GetEquation leaves the
  // caller a reference to each, which has to be given back with Release.
  line->OpenEquation();
  line->GetEquation(u, v);
  // The p-line runs by length: from (0, 0) to (3, 4) is 5, the direction is (0.6, 0.8), and 2.5
  // gives the middle, (1.5, 2).
  EXPECT_NEAR(u->Eval(2.5), 1.5, 1e-12);
  EXPECT_NEAR(v->Eval(2.5), 2.0, 1e-12);
  u->Release();
  v->Release();
  line->CloseEquation();
  YaxPCurve* circle = factory.CreatePCircle(YaxSurParam(1, 1), 2.0, plane);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(YaxTezGMTools::GetCanonicity(circle), YaxTezGMGeoType_Circle);
  YaxPCurve* nurbs = factory.CreatePNurbs(
      {YaxSurParam(0, 0), YaxSurParam(1, 2), YaxSurParam(3, 2), YaxSurParam(4, 0)}, 3, plane);
  ASSERT_NE(nurbs, nullptr);
  EXPECT_EQ(nurbs->GetType(), YaxGeometryType::PNurbs);
  // At parameter 1 the curve must stand on its last pole: (4, 0) in the plane at height 5 is the
  // point (4, 0, 5).
  EXPECT_LT(nurbs->GetPoint(1.0).DistanceTo(YaxMathPoint(4, 0, 5)), 1e-12);
  EXPECT_EQ(factory.Remove(plane), E_FAIL) << "p-curves still stand on it";
  for (YaxGeometry* curve :
       {static_cast<YaxGeometry*>(line), static_cast<YaxGeometry*>(circle), static_cast<YaxGeometry*>(nurbs)})
    EXPECT_EQ(factory.Remove(curve), S_OK);
  EXPECT_EQ(factory.Remove(plane), S_OK);
}

TEST(GeoFactory, CarriersKeepTheirMotionsAndReduceOthers) {
  YaxGeoFactory factory;
  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 3.0, kLimits);
  YaxSphere* sphere = factory.CreateSphere(YaxMathAxis(YaxMathPoint(1, 1, 1), YaxMathVector(1, 0, 0),
                                                       YaxMathVector(0, 1, 0), YaxMathVector(0, 0, 1)),
                                           2.0, kLimits);
  YaxPlane* plane = factory.CreatePlane(YaxMathPlane(), kLimits);
  ASSERT_TRUE(cylinder && sphere && plane);
  const YaxMathTransformation spinZ(0.4, YaxMathLine(YaxMathPoint(), YaxMathVector(0, 0, 1)));
  const YaxMathTransformation spinX(0.4, YaxMathLine(YaxMathPoint(), YaxMathVector(1, 0, 0)));
  const YaxMathTransformation slideZ(YaxMathVector(0, 0, 7));
  const YaxMathTransformation slideX(YaxMathVector(7, 0, 0));
  const YaxMathTransformation aboutCentre(1.1, YaxMathLine(YaxMathPoint(1, 1, 1), YaxMathVector(1, 2, 3)));
  // A cylinder about z keeps both the turn about z and the slide along it, hence their product
  // too. Turning about x tilts its axis, and sliding along x shifts it.
  EXPECT_TRUE(cylinder->IsInvariant(spinZ * slideZ));
  EXPECT_FALSE(cylinder->IsInvariant(spinX));
  EXPECT_FALSE(cylinder->IsInvariant(slideX));
  EXPECT_TRUE(plane->IsInvariant(slideX * spinZ));
  EXPECT_FALSE(plane->IsInvariant(slideZ));
  // A turn about a line through the centre (1, 1, 1) keeps the sphere, whatever the line's
  // direction. The turn about z through the origin carries the centre away.
  EXPECT_TRUE(sphere->IsInvariant(aboutCentre));
  EXPECT_FALSE(sphere->IsInvariant(spinZ));
  // Moving a plane within itself and off it by 2 reduces to the slide along its normal alone.
  YaxMathTransformation map = YaxMathTransformation(YaxMathVector(5, 3, 2)) * spinZ;
  EXPECT_TRUE(YaxTezGMTools::GetReducedTransformation(nullptr, plane, nullptr, map));
  // Undoing a slide of 2 along z must leave the identity, so both the turn and the 5 and 3 within
  // the plane have been stripped from the map.
  EXPECT_TRUE((map * YaxMathTransformation(YaxMathVector(0, 0, -2))).IsIdentity()) << map;
  // The first call changed the map in place. The return value says whether something was stripped,
  // not whether the call worked, so a pure slide along the normal gives false.
  EXPECT_FALSE(YaxTezGMTools::GetReducedTransformation(nullptr, plane, nullptr, map))
      << "nothing left to strip";
}

TEST(GeoFactory, AHostFindsTheFaceManifoldsOfAPlateByPoints) {
  YaxGeoFactory factory;
  YaxBody* plate = factory.CreateBody(Box());
  ASSERT_NE(plate, nullptr);
  YaxCellManifold* left = plate->FaceAt({0, 30, 20});
  YaxCellManifold* right = plate->FaceAt({100, 30, 20});
  ASSERT_TRUE(left && right);
  EXPECT_NE(left, right);
  for (const auto& [manifold, x] : {std::pair{left, 0.0}, std::pair{right, 100.0}}) {
    YaxMathPlane plane;
    ASSERT_EQ(YaxTezGMTools::GetPlaneData(plate, manifold, nullptr, plane), 1);
    EXPECT_NEAR(plane.GetOrigin().GetX(), x, 1e-9);
    // The normal may point along x or against it, so only its size is checked.
    EXPECT_NEAR(std::abs(plane.GetNormal().GetX()), 1.0, 1e-12);
  }
  // Within the resolution of a face, on an edge (the first face in body order), and away from all.
  EXPECT_EQ(plate->FaceAt({100.0005, 30, 20}), right);
  YaxFace* onEdge = plate->GetFaceAt({0, 0, 20});
  ASSERT_NE(onEdge, nullptr);
  YaxListPtrYaxFace faces;
  plate->GetFaces(faces);
  // Searches in body order for the first face whose box, widened by 1e-3, holds the point on the
  // edge. The index starts at 0 while the list counts from 1, hence first + 1.
  int first = 0;
  while (!(YaxMathBox(faces[first + 1]->GetBoundingBox()).Contains(YaxMathPoint(0, 0, 20), 1e-3))) ++first;
  EXPECT_EQ(onEdge, faces[first + 1]);
  EXPECT_EQ(plate->FaceAt({50, 30, 20}), nullptr);
  // 0.01 away is a miss, while 0.0005 away above was still a hit, so the resolution of a face lies
  // between the two.
  EXPECT_EQ(plate->FaceAt({100.01, 30, 20}), nullptr);
  // Without a live body there is a face but no manifold.
  YaxBody* bare = factory.CreateBody(Box(), false);
  ASSERT_NE(bare, nullptr);
  EXPECT_NE(bare->GetFaceAt({0, 30, 20}), nullptr);
  EXPECT_EQ(bare->FaceAt({0, 30, 20}), nullptr);
}

// A curve's second derivative: on a circle it points to the centre with length r (at unit speed in
// the angle); on p-curves of a cylinder it is what the tangents' central differences give, the
// surface's own curvature included.
TEST(GeoFactory, CurvesGiveTheirSecondDerivatives) {
  YaxGeoFactory factory;
  YaxCurve* circle = factory.CreateCircle(5.0, YaxMathPlane(YaxMathPoint(1, 2, 3), YaxMathVector(0, 0, 1)));
  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 3.0, kLimits);
  YaxPCurve* arc = factory.CreatePCircle(YaxSurParam(1, 1), 0.5, cylinder);
  YaxPCurve* nurbs = factory.CreatePNurbs(
      {YaxSurParam(0, 0), YaxSurParam(1, 2), YaxSurParam(2, -1), YaxSurParam(3, 1)}, 3, cylinder);
  const auto at = [](const YaxCurve* curve, double t, YaxMathVector* tangent, YaxMathVector* second) {
    YaxMathPoint point;
    curve->Eval(YaxCrvParam(t, curve), YaxCrvEvalCommand::PointAndDerivatives, point, tangent, second);
    return point;
  };
  YaxMathVector tangent, second;
  const YaxMathPoint p = at(circle, 0.7, &tangent, &second);
  // With the angle as parameter, the second derivative is the centre minus the point, so adding
  // point minus centre must cancel it at every t.
  EXPECT_LT((second + (p - YaxMathPoint(1, 2, 3))).Norm(), 1e-9);
  // The step balances two errors for values near 1: the central difference errs by about h
  // squared, 1e-10, and rounding of 1e-16 divided by 2h by about 1e-11. Both stay far below the
  // 1e-5 allowed.
  constexpr double h = 1e-5;
  for (const YaxCurve* curve : {static_cast<const YaxCurve*>(arc), static_cast<const YaxCurve*>(nurbs)})
    for (double t : {0.2, 0.55}) {
      YaxMathVector ahead, behind;
      at(curve, t + h, &ahead, nullptr);
      at(curve, t - h, &behind, nullptr);
      at(curve, t, &tangent, &second);
      // The bound grows with the length of the second derivative, so strongly bent places are
      // judged relative to their size and flat ones absolutely.
      EXPECT_LT((second - (ahead - behind) * (1.0 / (2 * h))).Norm(), 1e-5 * (1 + second.Norm()));
    }
}
