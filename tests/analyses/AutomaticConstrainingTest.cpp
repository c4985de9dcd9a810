// Automatic constraining through its public header: the plane rule between boxes, the tangency rule
// of a rounded prism, and the record. Expected supports come from the shapes: the faces that lie on
// one plane, the flanks that run into the cylinder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxVariationalAutomaticConstraining.h"

namespace analyses_test {
namespace {

// Bodies made from kernel shapes, each face found by a point on it.
class ShapeScene : public move_test::SceneBase {
 public:
  // The placement is applied to each added shape and to each point asked for, so tests give all
  // coordinates in the unplaced frame, whatever the placement is.
  explicit ShapeScene(const gp_Trsf& iPlacement = gp_Trsf()) : _placement(iPlacement) {}
  YaxBody* Add(const TopoDS_Shape& iShape) { return AddBody(torvane_test::Transformed(iShape, _placement)); }
  // The point must lie on the wanted face. Tests assert that the faces are not null before they
  // use them.
  YaxCellManifold* FaceAt(YaxBody* iBody, double iX, double iY, double iZ) const {
    const gp_Pnt placed = gp_Pnt(iX, iY, iZ).Transformed(_placement);
    return iBody->FaceAt(YaxMathPoint(placed.X(), placed.Y(), placed.Z()));
  }

 private:
  gp_Trsf _placement;
};

// A copy of one result descriptor that outlives the result array. The pointers still refer to the
// scene's objects and own nothing; an unused third slot is null.
struct Proposal {
  int type;
  std::vector<YaxGeometry*> geometries;
  std::vector<YaxBody*> bodies;
  std::vector<int> contracts;
  double value;
};

// Wraps one operator over a scene. The scene's factory and relations are passed by address, so the
// scene is declared before the session and outlives it.
class AutomaticConstrainingSession {
 public:
  explicit AutomaticConstrainingSession(ShapeScene& ioScene)
      : _ac(YaxCreateVariationalAutomaticConstraining(&ioScene.factory, &_topData, &ioScene.relations)) {}
  YaxVariationalAutomaticConstraining* operator->() const { return _ac.get(); }
  YaxVariationalAutomaticConstraining& Operator() const { return *_ac; }

  std::vector<Proposal> Results() const {
    // Must start as null: GetResults leaves the pointer untouched when there are no results, and
    // the delete[] below then acts on null, which does nothing.
    YaxRuxAutoConstrDescriptor* results = nullptr;
    int count = 0;
    _ac->GetResults(results, count);
    std::vector<Proposal> proposals;
    for (int i = 0; i < count; ++i) {
      const YaxRuxAutoConstrDescriptor& d = results[i];
      proposals.push_back({d._type,
                           {d._geometries[0], d._geometries[1], d._geometries[2]},
                           {d._bodies[0], d._bodies[1], d._bodies[2]},
                           {d._contracts[0], d._contracts[1], d._contracts[2]},
                           d._value});
    }
    // The array belongs to the caller once GetResults has returned it, so it is freed here after
    // its entries have been copied.
    delete[] results;
    return proposals;
  }

 private:
  // Declared before the operator because members are initialised in this order and the constructor
  // hands this object's address to the creating function.
  YaxTopData _topData;
  std::unique_ptr<YaxVariationalAutomaticConstraining> _ac;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// P = [0,10]^3 and Q = [20,30]x[2,8]x[3,qTop]: only their tops can share a plane.
struct TwoBoxes {
  ShapeScene scene;
  YaxBody* P;
  YaxBody* Q;
  YaxCellManifold* pTop;
  YaxCellManifold* qTop;
  // The heights of the other planes differ by construction: bottoms at 0 and 3, y sides at 0 and
  // 10 against 2 and 8, x sides at 0 and 10 against 20 and 30. With iQTop = 10 the tops coincide;
  // with 10.5 no pair does.
  TwoBoxes(const gp_Trsf& iPlacement, double iQTop) : scene(iPlacement) {
    P = scene.Add(move_test::BoxShape(0, 0, 0, 10, 10, 10));
    Q = scene.Add(move_test::BoxShape(20, 2, 3, 30, 8, iQTop));
    pTop = scene.FaceAt(P, 5, 5, 10);
    qTop = scene.FaceAt(Q, 25, 5, iQTop);
  }
};

// A turn of 30 degrees about (1, 1, 1) takes the x axis to about (0.911, 0.333, -0.244). No face
// normal stays along a coordinate axis, so coplanar faces cannot be found by comparing single
// coordinates.
gp_Trsf TurnedAboutTheDiagonal() {
  gp_Trsf turn;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1)), 30.0 * M_PI / 180.0);
  return turn;
}

// The parameter is true for the turned placement and false for the boxes as built.
class PlaneRule : public ::testing::TestWithParam<bool> {};

TEST_P(PlaneRule, TheTopsOfTwoBoxesOnOneFloorAreCoincident) {
  TwoBoxes boxes(GetParam() ? TurnedAboutTheDiagonal() : gp_Trsf(), 10);
  ASSERT_TRUE(boxes.pTop && boxes.qTop);
  AutomaticConstrainingSession session(boxes.scene);
  YaxBody* bodies[] = {boxes.P, boxes.Q};
  session->SetPlaneCoincidenceRule(bodies, 2);
  EXPECT_EQ(session->Run(), 0);
  const std::vector<Proposal> proposals = session.Results();
  ASSERT_EQ(proposals.size(), 1u);
  const Proposal& p = proposals.front();
  EXPECT_EQ(p.type, YaxRuxRelationEnum::CoincidenceConstraint);
  // Which top comes first is left open, so the two body checks below look at the geometry in the
  // same slot to know which box to expect there.
  EXPECT_THAT(p.geometries, UnorderedElementsAre(boxes.pTop, boxes.qTop, nullptr));
  EXPECT_EQ(p.bodies[0], p.geometries[0] == boxes.pTop ? boxes.P : boxes.Q);
  EXPECT_EQ(p.bodies[1], p.geometries[1] == boxes.pTop ? boxes.P : boxes.Q);
  EXPECT_EQ(p.bodies[2], nullptr);
  EXPECT_THAT(p.contracts, ElementsAre(0, 0, 0));
  EXPECT_EQ(p.value, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Placements, PlaneRule, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& iInfo) {
                           return std::string(iInfo.param ? "Turned" : "AxisAligned");
                         });

TEST(PlaneRule, TopsHalfAUnitApartAreNotProposedAndTheCallersArrayIsLeftAlone) {
  TwoBoxes boxes(gp_Trsf(), 10.5);
  AutomaticConstrainingSession session(boxes.scene);
  YaxBody* bodies[] = {boxes.P, boxes.Q};
  session->SetPlaneCoincidenceRule(bodies, 2);
  EXPECT_EQ(session->Run(), 0);
  // The address of this local serves as a marker: with no results the pointer must still be equal
  // to it, while the count must change from -1 to 0. Nothing is deleted here because no array was
  // handed over.
  YaxRuxAutoConstrDescriptor untouched;
  YaxRuxAutoConstrDescriptor* results = &untouched;
  int count = -1;
  session->GetResults(results, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(results, &untouched);
}

// A prism [0,20]x[0,10]x[0,10] rounded at x = 20 by a half cylinder of radius 5 about (20, 5), and a
// separate box [25,35]x[0,10]x[0,10] that touches the cylinder's far line.
struct RoundedPrism {
  ShapeScene scene;
  YaxBody* prism;
  YaxBody* box;
  YaxCellManifold* cylinder;
  YaxCellManifold* flank0;
  YaxCellManifold* flank10;
  YaxCellManifold* boxFace;
  RoundedPrism() {
    // The cylinder is whole and half of it lies inside the box, so the fused solid keeps the outer
    // half. The fuse can leave faces of one surface split along the old boundary, such as the top
    // at z = 10; unifying merges them.
    BRepAlgoAPI_Fuse fuse(move_test::BoxShape(0, 0, 0, 20, 10, 10),
                          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 5, 0), gp_Dir(0, 0, 1)), 5, 10).Shape());
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape());
    unify.Build();
    prism = scene.Add(unify.Shape());
    box = scene.Add(move_test::BoxShape(25, 0, 0, 35, 10, 10));
    // The point at 45 degrees on the cylinder, about (23.54, 8.54, 5), is clear of both flanks and
    // of the line x = 25 where the box touches.
    cylinder = scene.FaceAt(prism, 20 + 5 * std::cos(M_PI / 4), 5 + 5 * std::sin(M_PI / 4), 5);
    flank0 = scene.FaceAt(prism, 10, 0, 5);
    flank10 = scene.FaceAt(prism, 10, 10, 5);
    boxFace = scene.FaceAt(box, 25, 5, 5);
  }
};

TEST(TangencyRule, TheCylinderIsTangentToEachFlankItMeetsNotToAnotherBody) {
  RoundedPrism shape;
  ASSERT_TRUE(shape.cylinder && shape.flank0 && shape.flank10 && shape.boxFace);
  AutomaticConstrainingSession session(shape.scene);
  session->SetTangencyRule(shape.cylinder, shape.prism);
  // Partner i belongs to body i. The box's face lies on the plane x = 25, which touches the
  // cylinder of radius 5 about x = 20, so it is tangent by shape and is left out only because it
  // is on another body.
  YaxGeometry* partners[] = {shape.flank0, shape.flank10, shape.boxFace};
  YaxBody* bodies[] = {shape.prism, shape.prism, shape.box};
  session->SetSecondGeometries(partners, bodies, 3);
  EXPECT_EQ(session->Run(), 0);
  std::vector<YaxGeometry*> flanks;
  for (const Proposal& p : session.Results()) {
    EXPECT_EQ(p.type, YaxRuxRelationEnum::TangencyConstraint);
    EXPECT_THAT(p.geometries, ::testing::Contains(shape.cylinder));
    // The slot of the cylinder is not fixed, so everything else that is not null is collected. The
    // final match also demands that each flank was proposed just once.
    for (YaxGeometry* g : p.geometries)
      if (g && g != shape.cylinder) flanks.push_back(g);
  }
  EXPECT_THAT(flanks, UnorderedElementsAre(shape.flank0, shape.flank10));
}

// A plate [0,40]^2 x [0,10] with a hole of radius 5 about (20, 20), a shaft of radius 3 above it on the
// same axis and another on the parallel axis through (30, 30): only the first shares the hole's axis.
TEST(CoaxialityRule, TheHoleIsCoaxialWithTheShaftOnItsAxisOnly) {
  ShapeScene scene;
  const auto shaft = [](double iX, double iY) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(iX, iY, 20), gp_Dir(0, 0, 1)), 3, 20).Shape();
  };
  // The cutting cylinder runs from z = -1 to z = 11, past both sides of the plate, so the hole
  // goes right through and no cap coincides with a plate face.
  BRepAlgoAPI_Cut cut(move_test::BoxShape(0, 0, 0, 40, 40, 10),
                      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -1), gp_Dir(0, 0, 1)), 5, 12).Shape());
  YaxBody* plate = scene.Add(cut.Shape());
  YaxBody* onAxis = scene.Add(shaft(20, 20));
  YaxBody* beside = scene.Add(shaft(30, 30));
  // Each point is the axis moved by the radius along x: 20 + 5 for the hole, 20 + 3 and 30 + 3 for
  // the shafts.
  YaxCellManifold* hole = scene.FaceAt(plate, 25, 20, 5);
  YaxCellManifold* onAxisFace = scene.FaceAt(onAxis, 23, 20, 30);
  YaxCellManifold* besideFace = scene.FaceAt(beside, 33, 30, 30);
  ASSERT_TRUE(hole && onAxisFace && besideFace);
  AutomaticConstrainingSession session(scene);
  YaxBody* shafts[] = {onAxis, beside};
  // The partners are given as whole bodies, not faces; the rule itself has to find the cylindrical
  // faces among them.
  session->SetCoaxialityRule(hole, plate, shafts, 2);
  EXPECT_EQ(session->Run(), 0);
  const std::vector<Proposal> proposals = session.Results();
  ASSERT_FALSE(proposals.empty());
  // The number of proposals is left open. Each one must involve the hole and none may touch the
  // shaft on the parallel axis.
  for (const Proposal& p : proposals) {
    EXPECT_THAT(p.geometries, ::testing::Contains(hole));
    EXPECT_THAT(p.geometries, ::testing::Not(::testing::Contains(besideFace)));
    EXPECT_THAT(p.bodies, ::testing::Not(::testing::Contains(beside)));
  }
  EXPECT_THAT(proposals.front().geometries, ::testing::Contains(onAxisFace));

  // No rule body: nothing to pair the hole with.
  AutomaticConstrainingSession alone(scene);
  // The array is valid but its count is 0, and the count decides.
  alone->SetCoaxialityRule(hole, plate, shafts, 0);
  EXPECT_EQ(alone->Run(), 0);
  EXPECT_THAT(alone.Results(), IsEmpty());
}

TEST(AutomaticConstraining, AnEmptySecondSetRunsNothingAndNullInputsAreEmptySets) {
  TwoBoxes boxes(gp_Trsf(), 10);
  AutomaticConstrainingSession session(boxes.scene);
  session->GetWeightFactory();
  // A null array makes the set empty even with a count of 3, and a negative count is accepted as
  // well, so neither call may loop by the count alone.
  session->SetGeometriesToConstrain(nullptr, nullptr, 3);
  session->SetSecondGeometries(nullptr, nullptr, -1);
  EXPECT_EQ(session->Run(), 0);
  EXPECT_THAT(session.Results(), IsEmpty());
}

TEST(AutomaticConstraining, ARecordedPlaneRuleReplaysAndValidates) {
  TwoBoxes boxes(gp_Trsf(), 10);
  AutomaticConstrainingSession session(boxes.scene);
  YaxBody* bodies[] = {boxes.P, boxes.Q};
  session->SetPlaneCoincidenceRule(bodies, 2);
  // Recording covers the run alone, which gives one record. The rule was set before it started, so
  // the record has to carry the inputs that were set earlier.
  YaxNoxRecorder::Start();
  session->Run();
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.front().operatorId.str(), "YaxVariationalAutomaticConstraining");
  YaxNoxOutput output;
  // Two separate answers: whether the operator could be rebuilt and run, and whether its new
  // results agree with the recorded ones.
  const YaxNoxReplayResult replayed = YaxNoxReplay(records.front(), output);
  EXPECT_TRUE(replayed.replayed) << replayed.message.str();
  EXPECT_TRUE(replayed.validated) << output.Get();
}

}  // namespace
}  // namespace analyses_test
