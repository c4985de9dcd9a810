// Post-solving of user geometries on box A = [0,100]x[0,60]x[0,40]: the corner (100,60,40) is
// recomputed from the faces it lies on, after some of them moved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <memory>
#include <set>

#include "FreeFormWire.h"
#include "TopologyShapes.h"
#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxDesignDeclarations.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxNoxDiagnosis.h"
#include "YaxTopData.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Serves both to find cells by position and to compare results, in model units.
constexpr double kTolerance = 1e-6;

YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

// Box A in a model of its own, with the user geometries of its faces and corners made on demand.
class BoxModel {
 public:
  // The factory is declared ahead of the body, so it already exists when this initializer uses it.
  explicit BoxModel(const TopoDS_Shape& iShape = BRepPrimAPI_MakeBox(100, 60, 40).Shape())
      : _body(YaxCreateBodyFromShape(_factory, iShape)) {}

  YaxVariationalModel& Model() { return _model; }
  YaxBody* Body() const { return _body; }
  // The point has to lie inside the wanted face, which is why the shortcuts below pass face
  // centres: (100,30,20) is the middle of the face x = 100.
  YaxVariationalGeometry* Face(double iX, double iY, double iZ) {
    return Geometry(_body->FaceAt(YaxMathPoint(iX, iY, iZ)));
  }
  YaxVariationalGeometry* X1() { return Face(100, 30, 20); }
  YaxVariationalGeometry* Y1() { return Face(50, 60, 20); }
  YaxVariationalGeometry* Z0() { return Face(50, 30, 0); }
  YaxVariationalGeometry* Z1() { return Face(50, 30, 40); }
  // Runs through the cells of dimension 0 and takes the first vertex within the tolerance. The
  // result is null if the body has no vertex there.
  YaxVertex* VertexAt(const YaxMathPoint& iPoint) const {
    YaxListPtrYaxCell vertices;
    _body->GetCells(0, vertices);
    for (YaxCell* cell : vertices) {
      auto* vertex = static_cast<YaxVertex*>(cell);
      if (vertex->GetMathPoint().DistanceTo(iPoint) < kTolerance) return vertex;
    }
    return nullptr;
  }
  YaxVariationalGeometry* Corner(const YaxMathPoint& iPoint) { return Geometry(VertexAt(iPoint)); }
  // The user geometry of the edge manifold whose edge has its middle at the point.
  YaxVariationalGeometry* EdgeAt(const YaxMathPoint& iMiddle) {
    YaxListPtrYaxCell edges;
    _body->GetCells(1, edges);
    for (YaxCell* cell : edges) {
      YaxMathPoint middle;
      // Edges are told apart by their middles, since a corner point would fit several of them. The
      // user geometry is then asked for the edge's manifold, not for the edge cell itself.
      YaxVarGeoTools::GetEdgeMidPoint(static_cast<YaxEdge*>(cell), middle);
      if (middle.DistanceTo(iMiddle) < kTolerance) return Geometry(cell->GetCellManifold());
    }
    return nullptr;
  }
  // A point the library makes on a corner of the box, owned by the model.
  YaxVariationalInternalGeometry* PointOn(const YaxMathPoint& iPoint, YaxVariationalGeometry* iOwner) {
    const double coordinates[3] = {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()};
    auto* point =
        new YaxVariationalInternalGeometry(_body, &_model, 1, VertexAt(iPoint), coordinates, iOwner);
    // The owner has to know the point too: its GetInternalGeometries is where a test later sees
    // whether the point is still there.
    iOwner->AddInternalGeometry(point);
    return point;
  }
  // The solver moved the face: its shadow keeps the motion as a solve would leave it.
  static void Move(YaxVariationalGeometry* iFace, const YaxVariationalTransformation& iMotion) {
    VarTezGeometry* shadow = iFace->GetVarTezGeometry();
    // A refused motion leaves nothing to save. Otherwise the motion is saved first and the solver
    // objects are dropped after that, so the shadow holds the motion without them.
    if (!shadow->ApplyTransformation(iMotion, true, true)) return;
    shadow->SaveTransformation();
    shadow->RemoveTezObjects();
  }
  // The cells of the diagnoses of the model's error, or nothing without error.
  std::set<YaxCell*> ErrorCells(std::string& oIdentifier) const {
    std::set<YaxCell*> cells;
    YaxError* error = _model.GetError();
    // Without an error the identifier is left untouched, so a caller that passes an empty string
    // can check that it stayed empty.
    if (!error) return cells;
    oIdentifier = error->GetIdentifier();
    // Only an error of this type lists diagnoses with cells. For another type the identifier is
    // still filled in, but the set stays empty.
    if (auto* located = dynamic_cast<YaxTopOpInError*>(error))
      for (YaxNoxDiagnosis* diagnosis : located->GetDiagnosisList())
        for (YaxCell* cell : diagnosis->GetLocatedCells()) cells.insert(cell);
    // The reference from GetError is given back only after the identifier and the cells have been
    // read from the error.
    error->Release();
    return cells;
  }
  static std::set<YaxCell*> CellsOf(std::initializer_list<YaxVariationalGeometry*> iFaces) {
    std::set<YaxCell*> cells;
    // The cast holds for geometries made from manifolds, such as faces. A geometry from Corner
    // stands for a vertex and must not be passed here.
    for (YaxVariationalGeometry* face : iFaces)
      for (YaxCell* cell : static_cast<YaxCellManifold*>(face->GetGeometry())->GetCells()) cells.insert(cell);
    return cells;
  }

  // The tests ask for the same face more than once, for example to move Z1() and then to name Z1()
  // as a post-solving face. They count on the model giving back the user geometry it already has,
  // with the motion on it.
  YaxVariationalGeometry* Geometry(YaxGeometry* iGeometry) {
    return _model.GetAssociatedVariationalGeometry(&_factory, _body, iGeometry, false);
  }

 private:
  YaxGeoFactory _factory;
  YaxBody* _body;
  YaxTopData _topData;
  YaxVariationalModel _model{&_factory, &_topData};
};

// Maps the point by the motion of the geometry, or returns it unchanged if there is none. A
// geometry that wrongly stayed in place therefore shows up as a wrong distance in the caller's
// check.
YaxMathPoint Moved(YaxVariationalGeometry& iGeometry, const YaxMathPoint& iPoint) {
  YaxVariationalTransformation* motion = nullptr;
  if (!iGeometry.GetTransformation(motion)) return iPoint;
  const std::unique_ptr<YaxVariationalTransformation> owned(motion);
  YaxMathTransformation math;
  owned->GetMathTransformation(math);
  return math * iPoint;
}

class CornerPostSolving : public ::testing::Test {
 protected:
  // A mandatory post-solving of kind iKind over the given faces, run as the manager runs it.
  bool PostSolve(YaxVarPostSolvingType iKind, std::initializer_list<YaxVariationalBaseGeometry*> iFaces) {
    corner->SetPostSolvingType(iKind, 1);
    for (YaxVariationalBaseGeometry* face : iFaces) corner->AddPostSolvingGeometry(face);
    // The context is made after the faces have been moved and listed, and lasts for this one call.
    VarTezSolverContext context(&box.Model());
    context.SetCheckUnsolvableConstraintsMode(true);
    return corner->PostSolve(&context);
  }

  const YaxMathPoint kCorner{100, 60, 40};
  // The box must be declared before the corner, whose initializer looks the vertex up in it.
  BoxModel box;
  YaxVariationalGeometry* corner = box.Corner(kCorner);
};

TEST_F(CornerPostSolving, CornerFollowsTheMovedFaceItLiesOn) {
  // The faces now lie on x = 100, y = 60 and z = 45, which meet in the one point (100,60,45). Just
  // one of the three has to move for the corner to be recomputed.
  BoxModel::Move(box.Z1(), Translation(0, 0, 5));
  EXPECT_FALSE(PostSolve(YaxVarPostSolvingType::ComputeIntersection, {box.X1(), box.Y1(), box.Z1()}));
  EXPECT_EQ(corner->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Succeeded);
  const YaxMathPoint moved = Moved(*corner, kCorner);
  EXPECT_NEAR(moved.DistanceTo(YaxMathPoint(100, 60, 45)), 0.0, 1e-6);
  EXPECT_TRUE(corner->IsResultValid());
}

TEST_F(CornerPostSolving, NothingMovedAroundIsUseless) {
  EXPECT_FALSE(PostSolve(YaxVarPostSolvingType::ComputeIntersection, {box.X1(), box.Y1(), box.Z1()}));
  // With all three faces at rest the corner already lies on their intersection, so the status is
  // Useless rather than Succeeded and no motion is stored.
  EXPECT_EQ(corner->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Useless);
  EXPECT_FALSE(corner->HasTransformation());
}

TEST_F(CornerPostSolving, ImpossibleIntersectionIsAnErrorOnTheFacesCells) {
  BoxModel::Move(box.Z1(), Translation(0, 0, 5));
  // The planes z = 0 and z = 45 are parallel and have no common point. The error has to name the
  // cells of both faces, and the corner must not be left with half a result.
  EXPECT_FALSE(PostSolve(YaxVarPostSolvingType::ComputeIntersection, {box.Z0(), box.Z1()}));
  EXPECT_EQ(corner->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Failed);
  std::string identifier;
  EXPECT_EQ(box.ErrorCells(identifier), BoxModel::CellsOf({box.Z0(), box.Z1()}));
  // Only the end is compared, so whatever stands before this name in the identifier does not
  // matter.
  EXPECT_THAT(identifier, ::testing::EndsWith("ComputeIntersectionFails_9016"));
  EXPECT_FALSE(corner->HasTransformation());
}

TEST_F(CornerPostSolving, TopologyThatCannotBeKeptAsksForAnotherRun) {
  BoxModel::Move(box.Z1(), Translation(0, 0, 5));
  // The same two parallel planes as in the failing intersection, but this kind gives way instead
  // of raising an error. It drops its kind and its list of faces and makes the corner active, so
  // that the next run can solve it like other geometries.
  EXPECT_TRUE(PostSolve(YaxVarPostSolvingType::KeepIsotopoly, {box.Z0(), box.Z1()}));
  EXPECT_EQ(corner->GetPostSolvingType(), YaxVarPostSolvingType::None);
  EXPECT_TRUE(corner->GetPostSolvingGeometries().IsEmpty());
  EXPECT_TRUE(corner->IsActive());
  std::string identifier;
  EXPECT_TRUE(box.ErrorCells(identifier).empty());
  EXPECT_TRUE(identifier.empty());
}

// The internal point sits on the vertex (0,0,0) and is known in two places: the floor owns it and
// the side face has it as a partner. Giving up the topology must put one user geometry of that
// vertex in both roles, or the side face would keep a partner that is no longer in the model.
TEST_F(CornerPostSolving, GivenUpTopologyPutsUserGeometriesInThePlaceOfInternalPoints) {
  const YaxMathPoint far(0, 0, 0);
  YaxVariationalGeometry* floor = box.Z0();
  YaxVariationalInternalGeometry* point = box.PointOn(far, floor);
  YaxVariationalGeometry* side = box.X1();
  side->AddPartner(point);
  BoxModel::Move(box.Z1(), Translation(0, 0, 5));
  // The point and the moved top face cannot be brought together: one is at z = 0, the other at z =
  // 45.
  EXPECT_TRUE(PostSolve(YaxVarPostSolvingType::KeepIsotopoly, {point, box.Z1()}));

  YaxVariationalGeometry* replacement = box.Model().LocateGeometry(box.VertexAt(far));
  ASSERT_NE(replacement, nullptr);
  // The vertex must not be represented twice, so the internal point is gone once the user geometry
  // exists.
  EXPECT_EQ(box.Model().LocateInternalGeometry(box.VertexAt(far)), nullptr);
  // The side face has exactly one partner, the replacement, so the old point was exchanged and not
  // merely joined by a new entry. The corner's list may hold other partners as well, which is why
  // the next check only asks for Contains.
  EXPECT_THAT(side->Partners().Items(), ::testing::ElementsAre(replacement));
  EXPECT_THAT(corner->Partners().Items(), ::testing::Contains(replacement));
  YaxListPtrYaxVariationalInternalGeometry floorPoints;
  floor->GetInternalGeometries(floorPoints);
  EXPECT_TRUE(floorPoints.IsEmpty());
  EXPECT_TRUE(replacement->IsActive());
  EXPECT_TRUE(replacement->IsPropagationLimit());
}

TEST_F(CornerPostSolving, AnchoredGeometryTakesItsAnchorsMotionAndKeepsNoSolverObject) {
  BoxModel::Move(box.Z1(), Translation(0, 0, 5));
  // One anchor is enough: its motion is taken over whole, and no intersection is computed. The
  // corner goes from z = 40 to 45 with the face.
  EXPECT_FALSE(PostSolve(YaxVarPostSolvingType::AnchorGeometry, {box.Z1()}));
  EXPECT_NEAR(Moved(*corner, kCorner).DistanceTo(YaxMathPoint(100, 60, 45)), 0.0, 1e-9);
  // The solver object made to carry the motion would be stale in the next run.
  EXPECT_EQ(corner->GetVarTezGeometry()->GetTezGeometry(), nullptr);
}

TEST_F(CornerPostSolving, AnchorWithoutMotionLeavesTheGeometryInPlace) {
  EXPECT_FALSE(PostSolve(YaxVarPostSolvingType::AnchorGeometry, {box.Z1()}));
  // Unlike an intersection between unmoved faces, an anchor at rest counts as Succeeded, although
  // here too no motion is stored.
  EXPECT_EQ(corner->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Succeeded);
  EXPECT_FALSE(corner->HasTransformation());
}

// Free borders of the sheet [0,50]x[0,30] at z = 0. Its edge y = 30 runs between two corners and
// bounds the sheet's plane; the corner (50,30,0) is also an end of the edge x = 50.
class FreeBorderPostSolving : public ::testing::Test {
 protected:
  // Works on the given geometry and sheet, since the tests post-solve an edge as well as a vertex.
  // The second argument is 0 here, where the corner tests pass 1 for a mandatory post-solving.
  static bool PostSolve(YaxVariationalGeometry* iGeometry, YaxVarPostSolvingType iKind,
                        std::initializer_list<YaxVariationalBaseGeometry*> iFollowed, BoxModel& ioSheet) {
    iGeometry->SetPostSolvingType(iKind, 0);
    for (YaxVariationalBaseGeometry* followed : iFollowed) iGeometry->AddPostSolvingGeometry(followed);
    VarTezSolverContext context(&ioSheet.Model());
    return iGeometry->PostSolve(&context);
  }

  BoxModel sheet{torvane_test::RectangularSheet()};
  // Edges are found by their middles: the edge y = 30 from x = 0 to 50 has its middle at
  // (25,30,0), the edge x = 50 at (50,15,0). The sheet has to be declared before these members.
  YaxVariationalGeometry* edge = sheet.EdgeAt({25, 30, 0});
  YaxVariationalGeometry* side = sheet.EdgeAt({50, 15, 0});
  YaxVariationalGeometry* first = sheet.Corner({0, 30, 0});
  YaxVariationalGeometry* last = sheet.Corner({50, 30, 0});
};

TEST_F(FreeBorderPostSolving, AnEdgeRunsThroughItsMovedEndsOnItsSurface) {
  ASSERT_TRUE(edge && side && first && last);
  for (YaxVariationalGeometry* end : {first, last}) {
    // An end counts for the edge once it is solved or placed, so both ends are activated as well
    // as moved.
    end->SetActive(true);
    BoxModel::Move(end, Translation(0, 5, 0));
  }
  // No followed geometries are passed: the edge finds its two ends by itself.
  EXPECT_FALSE(PostSolve(edge, YaxVarPostSolvingType::FreeBoundaryEdge, {}, sheet));
  EXPECT_EQ(edge->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Succeeded);
  // Both ends moved from y = 30 to 35, so the edge must lie on y = 35 throughout. Two inner points
  // are checked, because a motion that fits at one point could still turn the edge there. The
  // check on z shows that the edge stayed in the plane of the sheet.
  for (const double x : {10.0, 40.0}) {
    const YaxMathPoint moved = Moved(*edge, YaxMathPoint(x, 30, 0));
    EXPECT_NEAR(moved.GetY(), 35.0, kTolerance) << x;
    EXPECT_NEAR(moved.GetZ(), 0.0, kTolerance) << x;
  }
}

TEST_F(FreeBorderPostSolving, AnEdgeWhoseEndIsNeitherSolvedNorPlacedIsLeftAlone) {
  first->SetActive(true);
  BoxModel::Move(first, Translation(0, 5, 0));
  // Only the first end is active and moved. With the last end still open the edge cannot be
  // placed, so the call returns true with the status Useless and does not bend the edge to the one
  // known end.
  EXPECT_TRUE(PostSolve(edge, YaxVarPostSolvingType::FreeBoundaryEdge, {}, sheet));
  EXPECT_EQ(edge->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Useless);
  EXPECT_FALSE(edge->HasTransformation());
}

TEST_F(FreeBorderPostSolving, AVertexTakesTheMotionOfItsOneEdge) {
  BoxModel::Move(side, Translation(5, 0, 0));
  EXPECT_FALSE(PostSolve(last, YaxVarPostSolvingType::FreeBoundaryVertex, {side}, sheet));
  EXPECT_EQ(last->GetPostSolvingStatus(), YaxVarPostSolvingStatus::Succeeded);
  // GetCoord fills up to six values. For a point the position is in the first three, which are the
  // ones the YaxMathPoint constructor reads.
  double coordinates[6];
  last->GetVarTezGeometry()->GetCoord(coordinates);
  // The edge x = 50 moved by 5 along x, which takes the corner from (50,30,0) to (55,30,0).
  EXPECT_NEAR(YaxMathPoint(coordinates).DistanceTo(YaxMathPoint(55, 30, 0)), 0.0, kTolerance);
}

TEST_F(FreeBorderPostSolving, AVertexBetweenTwoEdgesHasNoOneToFollow) {
  BoxModel::Move(side, Translation(5, 0, 0));
  // Even though only one of the two edges moved, the vertex takes neither motion and stays at
  // (50,30,0).
  EXPECT_TRUE(PostSolve(last, YaxVarPostSolvingType::FreeBoundaryVertex, {side, edge}, sheet));
  double coordinates[6];
  last->GetVarTezGeometry()->GetCoord(coordinates);
  EXPECT_NEAR(YaxMathPoint(coordinates).DistanceTo(YaxMathPoint(50, 30, 0)), 0.0, kTolerance);
}

// The face x = 0 of box A is drafted from the floor z = 0 along +z: it turns with the floor so that
// its pulling direction stays the floor's moved normal.
TEST(DraftPostSolving, ADraftFaceTurnsWithItsNeutralFace) {
  BoxModel box;
  YaxDraftDeclaration declaration;
  declaration.faces.Append(box.Body()->FaceAt(YaxMathPoint(0, 30, 20)));
  declaration.neutrals.Append(box.Body()->FaceAt(YaxMathPoint(50, 30, 0)));
  declaration.pullingDirection = YaxMathVector(0, 0, 1);
  // The declaration is made before the user geometries are first asked for. The next lines rely on
  // it: the face has the kind DrepDraft and the floor as its support without the test setting
  // either.
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(box.Body()), declaration), S_OK);
  YaxVariationalGeometry* draft = box.Face(0, 30, 20);
  YaxVariationalGeometry* floor = box.Face(50, 30, 0);
  ASSERT_EQ(draft->GetPostSolvingType(), YaxVarPostSolvingType::DrepDraft);
  ASSERT_EQ(draft->GetDraftSupportGeometry(), floor);

  // A floor that has not moved leaves the draft where it is.
  {
    // This context ends with the block, so the solve after the tilt starts from a fresh one.
    VarTezSolverContext context(&box.Model());
    EXPECT_FALSE(draft->PostSolve(&context));
    EXPECT_FALSE(draft->HasTransformation());
  }

  // 10 degrees in radians, about 0.1745, with acos(-1) as pi.
  const double angle = 10.0 * std::acos(-1.0) / 180.0;
  // The axis is the line x = 0, z = 0, where the floor and the drafted face meet, so that edge
  // stays in place while the floor turns.
  const YaxMathTransformation tilt(angle, YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 1, 0)));
  BoxModel::Move(floor, YaxVariationalTransformation(tilt));
  VarTezSolverContext context(&box.Model());
  EXPECT_FALSE(draft->PostSolve(&context));
  YaxVariationalTransformation* motion = nullptr;
  ASSERT_TRUE(draft->GetTransformation(motion));
  const std::unique_ptr<YaxVariationalTransformation> owned(motion);
  YaxMathTransformation map;
  owned->GetMathTransformation(map);
  const YaxMathVector pull = (map * YaxMathVector(0, 0, 1)).GetNormalized();
  // The product of two unit vectors is 1 or -1 when they are parallel, and abs accepts either
  // sense. A draft that had not turned would give cos(10 degrees), about 0.985, and fail clearly.
  EXPECT_NEAR(std::abs(pull * (tilt * YaxMathVector(0, 0, 1))), 1.0, 1e-9);
}

// A wire of a Bezier edge from (0,0,0) to (30,0,0) and a straight edge on to (40,0,0): the far end
// lies 10 off the free-form curve, beyond its last end.
class RigidCurveExtension : public ::testing::Test {
 protected:
  static TopoDS_Shape Wire() {
    // Takes the first edge the explorer finds in the free-form wire, which therefore must have at
    // least one.
    const TopoDS_Edge bezier =
        TopoDS::Edge(TopExp_Explorer(torvane_test::FreeFormWire(), TopAbs_EDGE).Current());
    const TopoDS_Edge straight = BRepBuilderAPI_MakeEdge(gp_Pnt(30, 0, 0), gp_Pnt(40, 0, 0)).Edge();
    return BRepBuilderAPI_MakeWire(bezier, straight).Wire();
  }
  YaxVariationalGeometry* CurveEdge() {
    YaxListPtrYaxCell edges;
    wire.Body()->GetCells(1, edges);
    for (YaxCell* cell : edges) {
      YaxMathPoint middle;
      YaxVarGeoTools::GetEdgeMidPoint(static_cast<YaxEdge*>(cell), middle);
      // The straight edge from x = 30 to 40 has its middle at (35,0,0), so the edge with another
      // middle is the free-form one. The edge is also stored in the member bezier, where
      // LastParameter reads it.
      if (middle.DistanceTo(YaxMathPoint(35, 0, 0)) > 1e-6) {
        bezier = static_cast<YaxEdge*>(cell);
        return wire.Geometry(cell->GetCellManifold());
      }
    }
    return nullptr;
  }
  double LastParameter() const {
    // The limits are read from the curve again at each call, so a curve that grew in place shows
    // its new end.
    return bezier->GetEdgeCurve()->GetReportedCurve()->GetLimits().GetLastParam();
  }

  // The order of these three members matters. CurveEdge needs the wire and writes to bezier, so
  // bezier must already have been set to null; declared after curve, it would be reset to null and
  // the found edge lost.
  BoxModel wire{Wire()};
  YaxEdge* bezier = nullptr;
  YaxVariationalGeometry* curve = CurveEdge();
};

TEST_F(RigidCurveExtension, APointOffTheCurveGrowsItFromTheNearerEnd) {
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetVarTezGeometry()->GetType(), YaxTezType::Curve);
  const double before = LastParameter();
  VarTezSolverContext context(&wire.Model());
  // The rigid curve has to be in the context, as the corner extends curves it finds there.
  context.AddGeometry(curve->GetVarTezGeometry());
  // The result is 0 when a curve had to grow. The parameter then rises by 50 / 42.43, about 1.18.
  EXPECT_EQ(wire.Corner({40, 0, 0})->ExtrapolateRigidCurves(&context), 0);
  // Five times the miss of 10 at the speed |C'(1)| = 3 |P4 - P3| = 30 sqrt(2).
  EXPECT_NEAR(LastParameter() - before, 50.0 / (30.0 * std::sqrt(2.0)), 1e-6);
}

TEST_F(RigidCurveExtension, APointOnTheCurveLeavesItAsItIs) {
  const double before = LastParameter();
  VarTezSolverContext context(&wire.Model());
  context.AddGeometry(curve->GetVarTezGeometry());
  // The start of the curve already lies on it, so the call returns 1, and the last parameter is
  // compared for exact equality because nothing may touch it.
  EXPECT_EQ(wire.Corner({0, 0, 0})->ExtrapolateRigidCurves(&context), 1);
  EXPECT_EQ(LastParameter(), before);
}

}  // namespace
