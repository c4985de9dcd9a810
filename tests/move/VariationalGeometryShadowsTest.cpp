// The solver shadows of base, user and internal geometries: sketch copies, replacements in place,
// transformed copies, resets, user moves after a level, and the small geometric tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "FreeFormWire.h"
#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxTezGMTools.h"
#include "YaxTopData.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Tighter than the tolerance of the post-solving tests. Checks on values that come from the
// kernel's shapes name a wider one where they need it.
constexpr double kTolerance = 1e-9;

YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

// Copies the six values of a shadow. For planes and lines the first three are a point and the last
// three a direction, so index 5 is the z part of a normal or an axis.
std::vector<double> CoordinatesOf(const VarTezGeometry* iShadow) {
  double coordinates[6];
  iShadow->GetCoord(coordinates);
  return {coordinates, coordinates + 6};
}

// A model over one kernel shape, with the user geometries of its cells and manifolds.
class ShapeModel {
 public:
  // Builds the body from the factory, which is declared ahead of it. The shape can be any kernel
  // shape; the tests pass solids as well as a wire.
  explicit ShapeModel(const TopoDS_Shape& iShape) : _body(YaxCreateBodyFromShape(_factory, iShape)) {}

  YaxVariationalModel& Model() { return _model; }
  YaxBody* Body() const { return _body; }
  YaxVariationalGeometry* Geometry(YaxGeometry* iGeometry) {
    return _model.GetAssociatedVariationalGeometry(&_factory, _body, iGeometry, false);
  }
  YaxVariationalGeometry* FaceAt(double iX, double iY, double iZ) {
    return Geometry(_body->FaceAt(YaxMathPoint(iX, iY, iZ)));
  }
  // The first edge of the given canonicity whose middle passes the test.
  template <class Test>
  YaxEdge* Edge(int iCanonicity, Test iTest) const {
    YaxListPtrYaxCell edges;
    _body->GetCells(1, edges);
    for (YaxCell* cell : edges) {
      auto* edge = static_cast<YaxEdge*>(cell);
      YaxCurve* curve = nullptr;
      int sense = 0;
      // The curve and the sense are outputs that this search does not use. The tests ask for 1 to
      // get straight edges, 2 for circular ones and 3 for the free-form one.
      if (YaxTezGMTools::GetEdgeCanonicity(edge, curve, sense) != iCanonicity) continue;
      YaxCrvParam start, end, middle;
      edge->GetParams(start, end);
      // The point halfway between the two parameters is the true middle of a line or an arc. On a
      // closed rim it is the point opposite the seam, which is still good enough to tell the rims
      // apart by height.
      middle.SetParam(0.5, start, end);
      YaxMathPoint point;
      edge->GetEdgeCurve()->Eval(middle, YaxCrvEvalCommand::Point, point);
      if (iTest(point)) return edge;
    }
    return nullptr;
  }
  // A construction of the library from raw solver data, owned by the model.
  YaxVariationalInternalGeometry* Construction(YaxTezType iType, std::vector<double> iCoordinates) {
    double parameters[2] = {0.0, 0.0};
    // The shadow receives bare pointers without a length, so the list must hold all six
    // coordinates, even for a point. Both parameters are zero, which suits the planes, lines and
    // points made here.
    const VarTezGeometry shadow(&_model, iType, iCoordinates.data(), parameters);
    auto* construction =
        new YaxVariationalInternalGeometry(&_model, &shadow, YaxVariationalInternalGeometry::kConstruction);
    // The model takes the new construction over here, so callers never delete it.
    _model.InsertConstructionGeometry(construction);
    return construction;
  }

 private:
  YaxGeoFactory _factory;
  YaxBody* _body;
  YaxTopData _topData;
  YaxVariationalModel _model{&_factory, &_topData};
};

TopoDS_Shape Box() { return BRepPrimAPI_MakeBox(100, 60, 40).Shape(); }

// The solver moved the shadow: it keeps the motion as a solve would leave it.
void Move(VarTezGeometry* ioShadow, const YaxVariationalTransformation& iMotion) {
  // Without an accepted motion the shadow is left as it was, with nothing saved.
  if (!ioShadow->ApplyTransformation(iMotion, true, true)) return;
  ioShadow->SaveTransformation();
  ioShadow->RemoveTezObjects();
}

// Box A with its vertical edge at (100, 60) rounded to radius 10.
TopoDS_Shape RoundedBox() {
  const TopoDS_Shape box = Box();
  // The probe is built on the same kernel shape that is filleted. The edge it finds must be an
  // edge of that very shape, because the fillet builder only rounds edges of the shape it was
  // given.
  ShapeModel probe(box);
  BRepFilletAPI_MakeFillet fillet(box);
  // The vertical edge has its middle at (100,60,20). No other straight edge has both x = 100 and y
  // = 60 there.
  const YaxEdge* edge = probe.Edge(1, [](const YaxMathPoint& iMiddle) {
    return std::abs(iMiddle.GetX() - 100) < 1e-6 && std::abs(iMiddle.GetY() - 60) < 1e-6;
  });
  fillet.Add(10.0, TopoDS::Edge(YaxGetShape(edge)));
  return fillet.Shape();
}

TEST(SketchSupports, EachSupportBeyondTheFirstGetsItsOwnCopyAroundAFreeMainShadow) {
  ShapeModel scene(Box());
  YaxVariationalInternalGeometry* first = scene.Construction(YaxTezType::Plane, {0, 0, 0, 0, 0, 1});
  YaxVariationalInternalGeometry* second = scene.Construction(YaxTezType::Plane, {0, 0, 0, 0, 1, 0});
  YaxVariationalInternalGeometry* line = scene.Construction(YaxTezType::Line, {0, 0, 0, 1, 0, 0});
  // Sketch mode comes before the shadows are fetched, so the pointers compared below are those of
  // the sketches and not of the planes.
  first->SetSketchMode();
  second->SetSketchMode();
  VarTezGeometry* firstSketch = first->GetVarTezGeometry();
  VarTezGeometry* secondSketch = second->GetVarTezGeometry();
  ASSERT_EQ(firstSketch->GetType(), YaxTezType::Sketch);

  first->AddSketchElement(line);
  VarTezGeometry* main = line->GetVarTezGeometry();
  // With a single support no copy is needed: the line's own shadow lies on the sketch.
  EXPECT_EQ(main->GetSketchSupport(), firstSketch);
  EXPECT_EQ(line->GetVarTezGeometryOnSketch(firstSketch), main);

  second->AddSketchElement(line);
  // The repeated call must change nothing; all the checks below are made after it.
  second->AddSketchElement(line);
  VarTezGeometry* onFirst = line->GetVarTezGeometryOnSketch(firstSketch);
  VarTezGeometry* onSecond = line->GetVarTezGeometryOnSketch(secondSketch);
  // With two supports the line's own shadow belongs to neither. The shadow that was seen on the
  // first sketch is still the one found for it, so whoever already held it there need not be told.
  EXPECT_EQ(line->GetVarTezGeometry()->GetSketchSupport(), nullptr);
  EXPECT_EQ(onFirst, main);
  EXPECT_EQ(onSecond->GetSketchSupport(), secondSketch);
  EXPECT_NE(onSecond, line->GetVarTezGeometry());
  // Null asks for the shadow outside any sketch, which is the main one.
  EXPECT_EQ(line->GetVarTezGeometryOnSketch(nullptr), line->GetVarTezGeometry());
}

TEST(SketchSupports, ConstraintsOnASketchPlaneHoldOnePlaneCopy) {
  ShapeModel scene(Box());
  YaxVariationalGeometry* plane = scene.FaceAt(50, 30, 40);
  // Until the plane is a sketch, constraints hold its own shadow. In sketch mode that shadow no
  // longer has the type Plane, so they get a separate plane.
  EXPECT_EQ(plane->GetVarTezGeometryForConstraint(), plane->GetVarTezGeometry());
  plane->SetSketchMode();
  VarTezGeometry* copy = plane->GetVarTezGeometryForConstraint();
  EXPECT_NE(copy, plane->GetVarTezGeometry());
  EXPECT_EQ(copy->GetType(), YaxTezType::Plane);
  // A second request must give the same copy. With a new plane for each constraint, the
  // constraints would not act on one common geometry.
  EXPECT_EQ(plane->GetVarTezGeometryForConstraint(), copy);
}

TEST(ShadowReplacement, AxisReplacesTheCylindersShadowInPlace) {
  ShapeModel scene(BRepPrimAPI_MakeCylinder(10, 30).Shape());
  YaxVariationalGeometry* side = scene.FaceAt(10, 0, 15);
  VarTezGeometry* shadow = side->GetVarTezGeometry();
  ASSERT_EQ(shadow->GetType(), YaxTezType::Cylinder);
  // Whatever holds the shadow already keeps holding the axis.
  EXPECT_EQ(side->ReplaceTezGeometryByAxis(), shadow);
  EXPECT_EQ(shadow->GetType(), YaxTezType::Line);
  const std::vector<double> axis = CoordinatesOf(shadow);
  // The cylinder stands on the origin along z, so its axis passes through x = 0, y = 0 and has the
  // direction (0,0,1) or (0,0,-1). The point on the axis may lie at any height, so z is not
  // checked.
  EXPECT_NEAR(std::hypot(axis[0], axis[1]), 0.0, 1e-6);
  EXPECT_NEAR(std::abs(axis[5]), 1.0, 1e-9);
  // The shadow still refers to the face it came from, although its type has changed.
  EXPECT_EQ(shadow->GetRefEntity(), side);
}

TEST(ShadowReplacement, ArcBecomesTheLineThroughItsEndsAndAClosedRimStays) {
  ShapeModel rounded(RoundedBox());
  // The height test picks the arc at z = 40; the rounded edge leaves another one at z = 0.
  YaxEdge* arc = rounded.Edge(2, [](const YaxMathPoint& iMiddle) { return iMiddle.GetZ() > 39.0; });
  ASSERT_NE(arc, nullptr);
  YaxVariationalGeometry* edge = rounded.Geometry(arc);
  VarTezGeometry* shadow = edge->GetVarTezGeometry();
  EXPECT_EQ(edge->ReplaceTezGeometryByLine(), shadow);
  EXPECT_EQ(shadow->GetType(), YaxTezType::Line);
  const std::vector<double> line = CoordinatesOf(shadow);
  // The arc runs between (100,50,40) and (90,60,40). The chord (-10,10,0) divided by its length
  // has parts of size 0.7071 in x and y, with signs that depend on the sense.
  EXPECT_NEAR(std::abs(line[3]), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(std::abs(line[4]), std::sqrt(0.5), 1e-6);

  ShapeModel cylinder(BRepPrimAPI_MakeCylinder(10, 30).Shape());
  YaxEdge* rim = cylinder.Edge(2, [](const YaxMathPoint& iMiddle) { return iMiddle.GetZ() > 29.0; });
  ASSERT_NE(rim, nullptr);
  YaxVariationalGeometry* circle = cylinder.Geometry(rim);
  VarTezGeometry* rimShadow = circle->GetVarTezGeometry();
  // A full rim starts and ends in the same point, so no line is defined. The same shadow comes
  // back and is still a circle, whereas a face gets null.
  EXPECT_EQ(circle->ReplaceTezGeometryByLine(), rimShadow);
  EXPECT_EQ(rimShadow->GetType(), YaxTezType::Circle);
  EXPECT_EQ(cylinder.FaceAt(10, 0, 15)->ReplaceTezGeometryByLine(), nullptr);
}

TEST(ImplicitTangency, TiesABlendToItsFaceOnceAndBringsTheSharedEdgeIn) {
  ShapeModel rounded(RoundedBox());
  // The rounding has its axis at (90,50) and radius 10. The point at 45 degrees on it is about
  // (97.07,57.07), in the middle of the blend.
  YaxVariationalGeometry* blend =
      rounded.FaceAt(100 - 10 + 10 * std::sqrt(0.5), 60 - 10 + 10 * std::sqrt(0.5), 20);
  YaxVariationalGeometry* side = rounded.FaceAt(100, 20, 20);
  // The blend and the face x = 100 touch along the vertical line at y = 50, ten short of the old
  // corner at y = 60.
  YaxEdge* shared = rounded.Edge(1, [](const YaxMathPoint& iMiddle) {
    return std::abs(iMiddle.GetX() - 100) < 1e-6 && std::abs(iMiddle.GetY() - 50) < 1e-6;
  });
  ASSERT_NE(shared, nullptr);
  const double helpPoint[3] = {100, 50, 20};
  // Counts are taken relative to this number, since the model may hold implicit constraints
  // already. It is also the index of the next one to be added.
  const int before = rounded.Model().NumberOfImplicitConstraints();
  blend->AddImplicitTangency(side, YaxListPtrYaxEdge{shared}, helpPoint);
  // The same tie again, which must not add a second constraint.
  blend->AddImplicitTangency(side, YaxListPtrYaxEdge{shared}, helpPoint);
  ASSERT_EQ(rounded.Model().NumberOfImplicitConstraints(), before + 1);
  YaxVariationalInternalConstraint* tie = rounded.Model().GetImplicitConstraint(before);
  EXPECT_EQ(tie->GetFirstTezConstraint()->GetType(), YaxTezType::Tangency);
  // The shared edge is held on both faces.
  EXPECT_EQ(tie->NumberOfVarTezConstraints(), 3);
  // The edge has to be active, or the constraints that hold it on the faces would tie a geometry
  // that does not take part.
  EXPECT_TRUE(rounded.Geometry(shared)->IsActive());

  // Two planes always coincide along a tangent edge: no tangency, no edge.
  ShapeModel box(Box());
  YaxVariationalGeometry* top = box.FaceAt(50, 30, 40);
  YaxVariationalGeometry* front = box.FaceAt(50, 0, 20);
  const int boxBefore = box.Model().NumberOfImplicitConstraints();
  // The first straight edge of the box will do, because this case does not hold the edge: the
  // constraint count of 1 below is the coincidence alone.
  top->AddImplicitTangency(front, YaxListPtrYaxEdge{box.Edge(1, [](const YaxMathPoint&) { return true; })},
                           helpPoint);
  YaxVariationalInternalConstraint* coincidence = box.Model().GetImplicitConstraint(boxBefore);
  EXPECT_EQ(coincidence->GetFirstTezConstraint()->GetType(), YaxTezType::Coincidence);
  EXPECT_EQ(coincidence->NumberOfVarTezConstraints(), 1);
}

TEST(TransformedCopy, KeepsItsPlaceThroughAReset) {
  ShapeModel scene(Box());
  YaxVariationalGeometry* side = scene.FaceAt(100, 30, 20);
  const YaxMathTransformation shift(YaxMathVector(10, 0, 0));
  auto* copy = new YaxVariationalInternalGeometry(&scene.Model(), scene.Body(), side->GetNavigator(),
                                                  side->GetGeometry(), &shift);
  scene.Model().InsertConstructionGeometry(copy);
  EXPECT_EQ(copy->GetKind(), YaxVariationalInternalGeometry::kTransformedCopy);
  // The face lies at x = 100 and the shift adds 10. The copy is built at 110, so this place is its
  // starting position and not a motion, as the failing GetTransformation shows.
  EXPECT_NEAR(CoordinatesOf(copy->GetVarTezGeometry())[0], 110.0, 1e-9);
  YaxVariationalTransformation* motion = nullptr;
  EXPECT_FALSE(copy->GetTransformation(motion));
  // A reset takes back motions only. Falling back to 100 would mean the shift had been stored as
  // one.
  copy->Reset();
  EXPECT_NEAR(CoordinatesOf(copy->GetVarTezGeometry())[0], 110.0, 1e-9);
}

// A free-form copy keeps its place in the rigid placement, which a reset would set back to the
// identity if the place were not the copy's own.
TEST(TransformedCopy, AFreeFormCopyKeepsItsPlacementThroughAResetAndMovesFromThere) {
  ShapeModel scene(torvane_test::FreeFormWire());
  YaxEdge* edge = scene.Edge(3, [](const YaxMathPoint&) { return true; });
  ASSERT_NE(edge, nullptr);
  YaxVariationalGeometry* curve = scene.Geometry(edge);
  const YaxMathTransformation shift(YaxMathVector(10, 0, 0));
  auto* copy =
      new YaxVariationalInternalGeometry(&scene.Model(), scene.Body(), curve->GetNavigator(), edge, &shift);
  scene.Model().InsertConstructionGeometry(copy);
  VarTezGeometry* shadow = copy->GetVarTezGeometry();
  ASSERT_EQ(shadow->GetType(), YaxTezType::Curve);
  const YaxMathPoint origin(0, 0, 0);
  EXPECT_NEAR((shadow->GetRigidPlacement() * origin).DistanceTo(YaxMathPoint(10, 0, 0)), 0.0, kTolerance);

  // The solver's motion is what it added to the place, not the place itself.
  Move(shadow, Translation(0, 5, 0));
  YaxVariationalTransformation motion;
  ASSERT_TRUE(shadow->GetTransformation(motion));
  YaxMathTransformation map;
  motion.GetMathTransformation(map);
  EXPECT_NEAR((map * origin).DistanceTo(YaxMathPoint(0, 5, 0)), 0.0, kTolerance);
  // The place (10,0,0) and the motion (0,5,0) add up in the placement, while the motion read above
  // holds the second part alone.
  EXPECT_NEAR((shadow->GetRigidPlacement() * origin).DistanceTo(YaxMathPoint(10, 5, 0)), 0.0, kTolerance);

  // Only the solver's 5 along y goes away, and the copy is back at its own place.
  copy->Reset();
  EXPECT_FALSE(shadow->IsMoved());
  EXPECT_NEAR((shadow->GetRigidPlacement() * origin).DistanceTo(YaxMathPoint(10, 0, 0)), 0.0, kTolerance);
}

TEST(GeometryReset, PartnersThatNameEachOtherAreResetOnce) {
  ShapeModel scene(Box());
  YaxVariationalGeometry* side = scene.FaceAt(100, 30, 20);
  YaxVariationalGeometry* top = scene.FaceAt(50, 30, 40);
  side->AddPartner(top);
  // With each the partner of the other, a reset that simply went on to the partners would never
  // end.
  top->AddPartner(side);
  Move(side->GetVarTezGeometry(), Translation(5, 0, 0));
  Move(top->GetVarTezGeometry(), Translation(0, 0, 5));
  side->SetLastAddedLevel(3);
  ASSERT_TRUE(side->HasTransformation());
  // Only the top face is reset directly; the side face must lose its motion, its level and its
  // displaced position of x = 105 through the partnership.
  top->Reset();
  EXPECT_FALSE(side->HasTransformation());
  EXPECT_FALSE(top->HasTransformation());
  EXPECT_EQ(side->GetLastAddedLevel(), -2);
  EXPECT_NEAR(CoordinatesOf(side->GetVarTezGeometry())[0], 100.0, 1e-9);
}

TEST(UserMove, WhatALevelAchievedIsTakenOffTheMove) {
  ShapeModel scene(Box());
  YaxVariationalGeometry* top = scene.FaceAt(50, 30, 40);
  YaxVariationalTransformation whole = Translation(0, 0, 10);
  scene.Model().AppendUserMovedGeometries(top->GetGeometry(), scene.Body(), &whole);
  top->SetUserTransformation(whole);
  top->SetLastAddedLevel(0);
  // The level achieves 4 of the wanted 10.
  Move(top->GetVarTezGeometry(), Translation(0, 0, 4));

  // The geometry was last added at level 0, so the end of level 1 does not concern it: neither the
  // record nor the move may change.
  top->UpdateAfterLevel(1);
  EXPECT_EQ(top->GetLastAddedLevel(), 0);
  top->UpdateAfterLevel(0);
  EXPECT_EQ(top->GetLastAddedLevel(), -2);
  YaxMathTransformation remaining;
  top->UserTransformation()->GetMathTransformation(remaining);
  // 10 minus the 4 already done leaves 6 for the following levels. Without the subtraction the
  // next level would ask for the whole 10 again.
  EXPECT_NEAR((remaining.GetVector() - YaxMathVector(0, 0, 6)).Norm(), 0.0, kTolerance);
}

TEST(UserMove, InternalGeometryKeepsOnlyWhatTheSolverDidNotDo) {
  ShapeModel scene(Box());
  YaxVariationalInternalGeometry* point = scene.Construction(YaxTezType::Point, {1, 2, 3, 0, 0, 0});
  point->SetUserTransformation(Translation(0, 0, 10));
  Move(point->GetVarTezGeometry(), Translation(0, 0, 10));
  // No level was recorded for this point beforehand, unlike for the user geometry above. The
  // solver did all 10, so nothing remains and the move becomes the identity.
  point->UpdateAfterLevel(0);
  EXPECT_TRUE(point->UserTransformation()->IsIdentity());
}

TEST(UserMove, InvarianceIsTheGeometrysOwn) {
  ShapeModel scene(Box());
  YaxEdge* bottom = scene.Edge(1, [](const YaxMathPoint& iMiddle) {
    return std::abs(iMiddle.GetY()) < 1e-6 && std::abs(iMiddle.GetZ()) < 1e-6;
  });
  YaxVariationalGeometry* edge = scene.Geometry(bottom);
  // The edge lies along x, so a shift along x slides it along its own line, while one along y
  // takes it off that line.
  EXPECT_TRUE(edge->IsInvariantUnder(Translation(7, 0, 0)));
  EXPECT_FALSE(edge->IsInvariantUnder(Translation(0, 7, 0)));
  YaxRawColldouble deltas;
  deltas.Append(1.0);
  // The map is the identity here, yet the delta of 1 alone is enough to make the answer false.
  EXPECT_FALSE(edge->IsInvariantUnder(YaxVariationalTransformation(YaxMathTransformation(), deltas)));
}

TEST(UserMove, OrientationFlipsTheShadowOnlyWhenItChanges) {
  ShapeModel scene(Box());
  YaxVariationalGeometry* top = scene.FaceAt(50, 30, 40);
  const double normal = CoordinatesOf(top->GetVarTezGeometry())[5];
  // Orientation 1 is what the shadow starts with, so setting it must not flip the normal.
  top->SetOrientation(1);
  EXPECT_DOUBLE_EQ(CoordinatesOf(top->GetVarTezGeometry())[5], normal);
  top->SetOrientation(-1);
  // Setting -1 twice flips once. A flip on every call would bring the normal back to where it
  // began.
  top->SetOrientation(-1);
  EXPECT_DOUBLE_EQ(CoordinatesOf(top->GetVarTezGeometry())[5], -normal);
  top->SetOrientation(1);
  EXPECT_DOUBLE_EQ(CoordinatesOf(top->GetVarTezGeometry())[5], normal);
}

TEST(SolverStatus, MergesAsTheStatusesRank) {
  struct Case {
    int stored;
    int incoming;
    int merged;
  };
  // The larger number does not simply win. The pairs give the order 3, 4, 1, 2 from weak to
  // strong, with 5 above 1 and 6 above 7. Some pairs appear in both orders, as 3 with 4, to show
  // that the result does not depend on which status came first.
  const Case cases[] = {{0, 3, 3}, {1, 3, 1}, {1, 2, 2}, {1, 5, 5}, {2, 4, 2}, {5, 1, 5},
                        {3, 0, 3}, {3, 4, 4}, {4, 3, 4}, {4, 1, 1}, {7, 6, 6}};
  for (const Case& c : cases) {
    // A new geometry for each case, without a model or any geometry behind it, so that the first
    // update sets the stored status and nothing is left from the case before.
    YaxVariationalGeometry geometry(nullptr, nullptr, nullptr, nullptr, false);
    geometry.UpdateSolverStatus(c.stored);
    geometry.UpdateSolverStatus(c.incoming);
    EXPECT_EQ(geometry.GetSolverStatus(), c.merged) << c.stored << " then " << c.incoming;
  }
}

TEST(EdgeBetweenFaces, BecomesALineOnlyBetweenCylindersOrAlongAConesRuling) {
  ShapeModel scene(Box());
  // All the shadows share these parameters, so both cylinders have the same size and the cases
  // differ only in type and position.
  double parameters[2] = {10.0, 0.0};
  const auto shadow = [&](YaxTezType iType, std::vector<double> iCoordinates) {
    return std::make_unique<VarTezGeometry>(&scene.Model(), iType, iCoordinates.data(), parameters);
  };
  const auto plane = shadow(YaxTezType::Plane, {0, 0, 0, 0, 0, 1});
  const auto otherPlane = shadow(YaxTezType::Plane, {0, 0, 0, 1, 0, 0});
  const auto cylinder = shadow(YaxTezType::Cylinder, {0, 0, 0, 0, 0, 1});
  const auto otherCylinder = shadow(YaxTezType::Cylinder, {30, 0, 0, 0, 0, 1});
  // This cone's point (5,5,0) lies in the plane z = 0, so the plane can touch it along a ruling,
  // which is a straight line. The other cone has its point at z = 2 and misses that condition.
  const auto coneInPlane = shadow(YaxTezType::Cone, {5, 5, 0, 0, 0, 1});
  const auto coneAbove = shadow(YaxTezType::Cone, {5, 5, 2, 0, 0, 1});
  YaxVariationalGeometry* edge = scene.FaceAt(50, 30, 40);
  constexpr int kLine = 1;
  constexpr int kNone = 13;
  EXPECT_EQ(edge->CanReplaceG1EdgeByLine(plane.get(), otherPlane.get()), kNone);
  EXPECT_EQ(edge->CanReplaceG1EdgeByLine(cylinder.get(), otherCylinder.get()), kLine);
  EXPECT_EQ(edge->CanReplaceG1EdgeByLine(coneInPlane.get(), plane.get()), kLine);
  // The plane comes first here and the cone second, the other way round from the line above.
  EXPECT_EQ(edge->CanReplaceG1EdgeByLine(plane.get(), coneAbove.get()), kNone);
  EXPECT_EQ(edge->CanReplaceG1EdgeByLine(plane.get(), cylinder.get()), kNone);
}

TEST(MirrorPoints, ArePairedAcrossThePlaneAlongItsNormal) {
  ShapeModel scene(Box());
  YaxVariationalInternalGeometry* mirror = scene.Construction(YaxTezType::Plane, {0, 0, 0, 1, 0, 0});
  const auto point = [&](double iX, double iY, double iZ) {
    return scene.Construction(YaxTezType::Point, {iX, iY, iZ, 0, 0, 0});
  };
  // A point on the mirror plane is its own image, so equal positions are accepted at x = 0 but not
  // at x = 3.
  EXPECT_TRUE(point(0, 4, 5)->IsSymmetricPointOf(mirror, point(0, 4, 5)));
  EXPECT_FALSE(point(3, 4, 5)->IsSymmetricPointOf(mirror, point(3, 4, 5)));
  EXPECT_TRUE(point(3, 4, 5)->IsSymmetricPointOf(mirror, point(-3, 4, 5)));
  // The middle between x = 3 and x = -2 is 0.5, which is off the plane x = 0.
  EXPECT_FALSE(point(3, 4, 5)->IsSymmetricPointOf(mirror, point(-2, 4, 5)));
  // The middle has x = 0 and lies on the plane, but the two points are joined by (-6,5,0), which
  // is not along the normal. Testing the middle alone would accept them.
  EXPECT_FALSE(point(3, 4, 5)->IsSymmetricPointOf(mirror, point(-3, 9, 5)));
  // The line passes through the exact mirror position (-3,4,5) and is still refused, because the
  // partner has to be a point. In the last check the mirror itself is a line and not a plane.
  YaxVariationalInternalGeometry* line = scene.Construction(YaxTezType::Line, {-3, 4, 5, 0, 0, 1});
  EXPECT_FALSE(point(3, 4, 5)->IsSymmetricPointOf(mirror, line));
  EXPECT_FALSE(point(3, 4, 5)->IsSymmetricPointOf(line, point(-3, 4, 5)));
}

}  // namespace
