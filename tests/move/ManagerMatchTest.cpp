// Runs of the variational manager over wires joined only by match relations: the match operators
// rebuild the matched wires (handed out as updated bodies), the diagnosis only measures, and a
// ring of matches is over-defined.

#include <gtest/gtest.h>
#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <memory>
#include <vector>

#include "MoveScene.h"
#include "YaxBody.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxRuxLiveRelations.h"
#include "YaxTopData.h"

namespace {

using move_test::ManagerSession;
using move_test::SceneBase;

// A straight wire of one edge. Its tangent points from iStart to iEnd at both ends, which is what
// the direction checks rely on.
YaxBody* Segment(YaxGeoFactory& ioFactory, const gp_Pnt& iStart, const gp_Pnt& iEnd) {
  return YaxCreateBodyFromShape(ioFactory, BRepBuilderAPI_MakePolygon(iStart, iEnd).Wire());
}

// Point and unit tangent at an end of a wire body (0 start, 1 end).
struct End {
  gp_Pnt point;
  gp_Vec tangent;
};

// Reads the first wire of the body, so the body must contain one. The wire is followed as a single
// curve over its full parameter range, and the derivative there is scaled to length 1. At the
// start it points into the wire, at the end out of it.
End EndOf(const YaxBody* iBody, int iEnd) {
  TopExp_Explorer wires(YaxGetShape(iBody), TopAbs_WIRE);
  const BRepAdaptor_CompCurve curve(TopoDS::Wire(wires.Current()));
  gp_Pnt point;
  gp_Vec d1;
  curve.D1(iEnd == 0 ? curve.FirstParameter() : curve.LastParameter(), point, d1);
  return {point, d1.Normalized()};
}

// The direction may have any length, as it is normalized here, but its sense counts: a wire run
// the other way would differ by 2. A null body ends this helper alone; the calling test goes on to
// its next line.
void ExpectEnd(const YaxBody* iBody, int iEnd, const gp_Pnt& iPoint, const gp_Vec& iDirection) {
  ASSERT_NE(iBody, nullptr);
  const End end = EndOf(iBody, iEnd);
  EXPECT_LT(end.point.Distance(iPoint), 1e-6)
      << end.point.X() << " " << end.point.Y() << " " << end.point.Z();
  EXPECT_LT((end.tangent - iDirection.Normalized()).Magnitude(), 1e-6);
}

// Wire A (0,0,0)-(10,0,0); B (12,1,0)-(22,6,0) starts apart from A's end and at an angle; B'
// (10,0,0)-(20,5,0) starts at A's end, at the same angle.
struct WireScene : SceneBase {
  YaxBody* A = nullptr;
  YaxBody* B = nullptr;

  explicit WireScene(bool iTouching) {
    A = Add(Segment(factory, gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)));
    B = Add(iTouching ? Segment(factory, gp_Pnt(10, 0, 0), gp_Pnt(20, 5, 0))
                      : Segment(factory, gp_Pnt(12, 1, 0), gp_Pnt(22, 6, 0)));
  }
  // The full list is handed to the relations again after each addition, so that a match or
  // distance made next can refer to the new body.
  YaxBody* Add(YaxBody* iBody) {
    bodies.Append(iBody);
    relations.SetCurrentBodies(bodies);
    return iBody;
  }
  // A's end matched to B's start.
  YaxRuxLiveMatchConstraint* Match(YaxRuxContinuity::ContinuityType iKind, int iSupportIndex) {
    YaxRuxLiveMatchConstraint* match = relations.AddMatch(A, 1.0, B, 0.0, YaxRuxContinuity(iKind, 1e-3));
    // An EXPECT with a test for null, because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_NE(match, nullptr) << relations.GetLastError();
    if (match) {
      // Index 1 makes the first wire, A, the target, so B is the one rebuilt; index 0 names
      // neither and leaves the choice to what is frozen.
      EXPECT_EQ(match->SetSupportIndex(iSupportIndex), S_OK);
    }
    return match;
  }
};

struct UpdatedBody {
  YaxBody* input;
  YaxBody* result;
};

// Every body that the run rebuilt, with the body it replaces.
std::vector<UpdatedBody> UpdatedBodies(YaxVariationalManager& ioManager) {
  std::vector<UpdatedBody> updated;
  // The results are read through a cursor kept by the manager; starting from the top lets a test
  // read them after a second run as well.
  ioManager.ResetResultCursor();
  while (ioManager.NextResultStep()) {
    // Steps that hold no rebuilt body are passed over; reading a body from them would make no
    // sense.
    if (!ioManager.IsAtBodyStep()) continue;
    YaxMathTransformation move;
    YaxListPtrYaxBody inputs, results;
    YaxNoxJournalList* journal = nullptr;
    ioManager.GetNextUpdatedBody(move, inputs, results, journal);
    // The journal belongs to the caller. Deleting it is harmless when none was handed out, as the
    // pointer starts null.
    delete journal;
    // These lists count from 1. Input and result at the same position belong together, and the
    // shorter list sets the end.
    for (int k = 1; k <= inputs.Size() && k <= results.Size(); ++k)
      updated.push_back({inputs[k], results[k]});
  }
  return updated;
}

unsigned MatchStatusOf(const YaxRuxLiveMatchConstraint& iMatch) {
  // Stays in place if the call writes nothing, so that a missing status shows up as 99 in the
  // failure message and not as a plausible continuity.
  unsigned status = 99;
  iMatch.GetMatchStatus(status, YaxRuxWorkingContext);
  return status;
}

// The rebuilt wire may join more smoothly than the G1 asked for, so G2 is accepted too.
bool IsG1OrG2(unsigned iStatus) { return iStatus == YaxRuxContinuity::G1 || iStatus == YaxRuxContinuity::G2; }

// B starts 2 along x and 1 along y away from A's end and leans by atan(1/2), about 26.6 degrees.
// The rebuilt wire takes over A's end point and direction at its start, while its far end keeps
// both its point and its direction.
TEST(ManagerMatch, TheMatchedWireIsRebuiltToJoinItsTarget) {
  WireScene scene(false);
  YaxRuxLiveMatchConstraint* match = scene.Match(YaxRuxContinuity::G1, 1);
  ManagerSession session(scene);
  EXPECT_EQ(session.Run(), 0);
  const std::vector<UpdatedBody> updated = UpdatedBodies(session.Manager());
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_EQ(updated[0].input, scene.B);
  // The result must be another body: B itself is compared with its first shape further down.
  ASSERT_NE(updated[0].result, scene.B);
  ExpectEnd(updated[0].result, 0, gp_Pnt(10, 0, 0), gp_Vec(1, 0, 0));
  ExpectEnd(updated[0].result, 1, gp_Pnt(22, 6, 0), gp_Vec(2, 1, 0));
  EXPECT_EQ(match->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::SATISFIED);
  EXPECT_TRUE(IsG1OrG2(MatchStatusOf(*match))) << MatchStatusOf(*match);
  // The inputs are left as they were.
  ExpectEnd(scene.A, 1, gp_Pnt(10, 0, 0), gp_Vec(1, 0, 0));
  ExpectEnd(scene.B, 0, gp_Pnt(12, 1, 0), gp_Vec(2, 1, 0));

  // A second run starts again from the inputs.
  EXPECT_EQ(session.Run(), 0);
  // The same wire again, and with B as its input: the result of the first run does not become the
  // starting point of the second.
  const std::vector<UpdatedBody> again = UpdatedBodies(session.Manager());
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].input, scene.B);
  ExpectEnd(again[0].result, 0, gp_Pnt(10, 0, 0), gp_Vec(1, 0, 0));
  ExpectEnd(again[0].result, 1, gp_Pnt(22, 6, 0), gp_Vec(2, 1, 0));
}

// No wire is named as target, so the frozen one stands still and the other gives way: A is rebuilt
// to end at B's start (12,1,0) along (2,1,0), and its own start at the origin is kept.
TEST(ManagerMatch, WithoutSupportIndexAFrozenSecondWireIsTheTarget) {
  WireScene scene(false);
  YaxRuxLiveMatchConstraint* match = scene.Match(YaxRuxContinuity::G1, 0);
  ManagerSession session(scene);
  YaxListPtrYaxGeometry frozen;
  YaxListPtrYaxBody frozenBodies;
  frozen.Append(scene.B);
  // The body list runs parallel to the list of geometries and needs one entry for each; here the
  // wire body stands in both.
  frozenBodies.Append(scene.B);
  session->SetFrozenGeometries(frozen, frozenBodies, false);
  EXPECT_EQ(session.Run(), 0);
  const std::vector<UpdatedBody> updated = UpdatedBodies(session.Manager());
  ASSERT_EQ(updated.size(), 1u);
  EXPECT_EQ(updated[0].input, scene.A);
  ExpectEnd(updated[0].result, 1, gp_Pnt(12, 1, 0), gp_Vec(2, 1, 0));
  ExpectEnd(updated[0].result, 0, gp_Pnt(0, 0, 0), gp_Vec(1, 0, 0));
  EXPECT_EQ(match->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::SATISFIED);
  EXPECT_TRUE(IsG1OrG2(MatchStatusOf(*match))) << MatchStatusOf(*match);
  ExpectEnd(scene.A, 1, gp_Pnt(10, 0, 0), gp_Vec(1, 0, 0));
}

// B' starts exactly at A's end but leaves it at an angle, so the pair measures G0: enough when G0
// is asked, not when G1 is. In the last row the match may rebuild, yet has nothing to do since the
// continuity is there.
TEST(ManagerMatch, DiagnosisAndAReachedContinuityRebuildNothing) {
  struct Case {
    const char* name;
    bool touching;
    YaxRuxContinuity::ContinuityType kind;
    bool diagnosisOnly;
    YaxRuxRelationEnum::RelStatus status;
    unsigned matchStatus;
  };
  // The diagnosis measures against a plain touch within 0.1, whatever the relation asks; the
  // status compares what it measured with what the relation asks.
  const std::vector<Case> cases = {
      {"apart, diagnosis only", false, YaxRuxContinuity::G1, true, YaxRuxRelationEnum::NOTCONSISTENT,
       YaxRuxContinuity::None},
      {"touching, diagnosis only", true, YaxRuxContinuity::G1, true, YaxRuxRelationEnum::NOTCONSISTENT,
       YaxRuxContinuity::G0},
      {"touching, G0 asked", true, YaxRuxContinuity::G0, false, YaxRuxRelationEnum::SATISFIED,
       YaxRuxContinuity::G0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WireScene scene(c.touching);
    YaxRuxLiveMatchConstraint* match = scene.Match(c.kind, 1);
    ManagerSession session(scene);
    session->SetDiagnosticsOnly(c.diagnosisOnly);
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(UpdatedBodies(session.Manager()).empty());
    EXPECT_EQ(match->GetStatus(YaxRuxWorkingContext), c.status);
    EXPECT_EQ(MatchStatusOf(*match), c.matchStatus);
  }
}

TEST(ManagerMatch, AMatchThatFailsReportsNoUpdatedBody) {
  // A solid is no wire: the operator runs and gives nothing.
  WireScene scene(false);
  // Index 1 makes A the target, which leaves the block as the body to rebuild, and a block cannot
  // be rebuilt as a wire.
  YaxBody* block =
      scene.Add(YaxCreateBodyFromShape(scene.factory, move_test::BoxShape(30, 0, 0, 40, 10, 10)));
  YaxRuxLiveMatchConstraint* match =
      scene.relations.AddMatch(scene.A, 1.0, block, 0.0, YaxRuxContinuity(YaxRuxContinuity::G1, 1e-3));
  ASSERT_NE(match, nullptr) << scene.relations.GetLastError();
  ASSERT_EQ(match->SetSupportIndex(1), S_OK);
  ManagerSession session(scene);
  // The failure does not reach the answer of the run; it is seen only in the two statuses of the
  // relation.
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(UpdatedBodies(session.Manager()).empty());
  EXPECT_EQ(match->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::NOTCONSISTENT);
  EXPECT_EQ(MatchStatusOf(*match), YaxRuxContinuity::None);
}

// The wires could be joined and the distance could carry the low face from 30 to 35, but with both
// kinds of relation in one scene neither happens, and the run still answers 0.
TEST(ManagerMatch, MatchesBesideGeometricConstraintsSolveNothing) {
  WireScene scene(false);
  scene.Match(YaxRuxContinuity::G1, 1);
  YaxBody* block =
      scene.Add(YaxCreateBodyFromShape(scene.factory, move_test::BoxShape(30, 0, 0, 40, 10, 10)));
  // Faces are picked by a point on them, here the middle of the two ends of the block along x.
  YaxCellManifold* low = block->FaceAt({30, 5, 5});
  YaxCellManifold* high = block->FaceAt({40, 5, 5});
  ASSERT_NE(scene.relations.AddDistance(low, high, 10.0), nullptr) << scene.relations.GetLastError();
  ManagerSession session(scene);
  session.Move(high, move_test::Translation(5, 0, 0));
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(UpdatedBodies(session.Manager()).empty());
  EXPECT_FALSE(session.Results().MoveOf(low)) << "nothing is solved";
}

TEST(ManagerMatch, ARingOfMatchesIsOverDefinedAndNothingRuns) {
  WireScene scene(false);
  // Runs from B's far end back to A's start, so the three wires form a closed loop but for the gap
  // between A and B.
  YaxBody* C = scene.Add(Segment(scene.factory, gp_Pnt(22, 6, 0), gp_Pnt(0, 0, 0)));
  const YaxRuxContinuity g1(YaxRuxContinuity::G1, 1e-3);
  const std::vector<YaxRuxLiveMatchConstraint*> ring = {
      scene.relations.AddMatch(scene.A, 1.0, scene.B, 0.0, g1),
      scene.relations.AddMatch(scene.B, 1.0, C, 0.0, g1), scene.relations.AddMatch(C, 1.0, scene.A, 0.0, g1)};
  std::vector<unsigned> before;
  for (YaxRuxLiveMatchConstraint* match : ring) {
    ASSERT_NE(match, nullptr) << scene.relations.GetLastError();
    // Taken before the run, because the test compares against whatever the relation held at that
    // moment and not against a fixed value.
    before.push_back(MatchStatusOf(*match));
  }
  ManagerSession session(scene);
  // Over-definition is told by the relations one by one; the run itself answers 0.
  EXPECT_EQ(session.Run(), 0);
  EXPECT_TRUE(UpdatedBodies(session.Manager()).empty());
  for (size_t k = 0; k < ring.size(); ++k) {
    EXPECT_EQ(ring[k]->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::OVERDEFINED) << k;
    EXPECT_EQ(MatchStatusOf(*ring[k]), before[k]) << "the match status is not written";
  }
}

}  // namespace
