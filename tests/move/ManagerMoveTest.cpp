// Moving faces of box A through the public manager: drags, later drags of the same manager, frozen
// faces and the walk over the results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "MathMatchers.h"
#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxRuxRelationEnum.h"

namespace move_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Drags faces of box A through a ManagerSession and checks where the planes end, which faces count
// as moved and what the distance relation reports. A test builds the scene and its relations
// first, opens a session on it, declares freezes and moves, calls Run, and then reads Results,
// Error or Warning. Run answers 0 even when a distance stays unmet, and 2 when a move is refused
// or update errors are asked for. The last two tests step through the result cursor instead, to
// see how moved faces are grouped into batches.
constexpr double kGap = 100.0;
constexpr YaxRuxRelationEnum::RelStatus kSatisfied = YaxRuxRelationEnum::SATISFIED;
constexpr YaxRuxRelationEnum::RelStatus kNotConsistent = YaxRuxRelationEnum::NOTCONSISTENT;

// Box A (and B, unconstrained) with the distance between X0 and X1.
struct DistanceScene : MoveScene {
  // Kept so that tests can ask for the relation's status and compare its id with the one in an
  // error report.
  YaxRuxLiveConstraint* d;
  // The base scene is built before this member, so relations and the faces of A are ready here. X0
  // lies at x = 0 and X1 at x = 100, so the default value already holds before a move, while 120
  // does not.
  explicit DistanceScene(double iValue = kGap) : d(relations.AddDistance(A.X0, A.X1, iValue)) {}
  YaxRuxRelationEnum::RelStatus Status() const { return d->GetStatus(YaxRuxWorkingContext); }
};

// X1 goes from 100 to 115, and X0 must go from 0 to 15 to keep the gap of 100. The second drag on
// the same session gives 105 and 5, not 120 and 20.
TEST(ManagerMove, OppositeFaceFollowsADraggedFaceAndALaterDrag) {
  DistanceScene scene;
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(115));
  EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(15));
  EXPECT_THAT(moves.Moved(), UnorderedElementsAre(scene.A.X0, scene.A.X1));
  EXPECT_EQ(scene.Status(), kSatisfied);

  // A later move replaces the first: both are measured from the input.
  session.Move(scene.A.X1, Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(105));
  EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(5));
  EXPECT_THAT(moves.Moved(), UnorderedElementsAre(scene.A.X0, scene.A.X1));
}

TEST(ManagerMove, OppositeFaceTurnsWithARotatedFace) {
  DistanceScene scene;
  ManagerSession session(scene);
  // The rotation axis is parallel to z and passes through (100, 0, 0), a point on X1, so X1 turns
  // in place and X0 has to take over the new direction.
  session.Move(scene.A.X1, Rotation(Degrees(10), {100, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(session.Run(), 0);
  // X0 stays parallel to the turned X1 at the distance 100: n . p = n . (100, 0, 0) - 100.
  const double c = std::cos(Degrees(10)), s = std::sin(Degrees(10));
  // With c about 0.985 the expected offset is 98.48 - 100 = -1.52, so X0 both tilts and shifts
  // slightly.
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlane(c, s, 0.0, 100 * c - kGap));
}

TEST(ManagerMove, ADistanceThatDoesNotHoldIsReportedAndLeftAlone) {
  // The faces are 100 apart, so a value of 120 is already broken before the drag. The run still
  // answers 0: X1 goes to 105, X0 stays where it was, and the mismatch shows only in the
  // relation's status.
  DistanceScene scene(120);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.Moved(), ElementsAre(scene.A.X1));
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(105));
  EXPECT_EQ(scene.Status(), kNotConsistent);
}

TEST(ManagerMove, AMoveAgainstARigidlyFrozenFaceIsImpossibleUntilItIsUndone) {
  DistanceScene scene;
  ManagerSession session(scene);
  // X0 held at 0 and X1 sent to 115 would need a gap of 115 against the required 100. The refusal
  // names the cells of the dragged face, not the frozen one, and leaves no face moved.
  session.Freeze({scene.A.X0});
  session.Move(scene.A.X1, Translation(15, 0, 0));
  EXPECT_EQ(session.Run(), 2);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, "VariationalError_ImpossibleMove_9000");
  EXPECT_THAT(error.cells, UnorderedElementsAreArray(CellsOf(scene.A.X1)));
  EXPECT_THAT(session.Results().Moved(), IsEmpty());

  // An identity move on the same face takes the place of the refused one. The freeze is still in
  // force, so this also shows that the earlier error does not outlive the next successful run.
  session.Move(scene.A.X1, YaxMathTransformation());
  EXPECT_EQ(session.Run(), 0);
  EXPECT_EQ(session.Error().id, "");
}

// Each row: the distance, which faces are frozen and how, and what must come out.
struct FrozenCase {
  const char* name;
  double value;
  bool freezeX0;
  bool freezeX1;
  // Applies to all the frozen faces of the row; one row cannot mix rigid and soft freezing.
  bool soft;
  bool returnUpdateErrors;
  bool moveX1;
  int answer;
  double x0;  // where X0 ends, or NAN when only the gap is known
  // When x0 is NAN this holds the expected gap between the faces instead of a position.
  double x1;  // where X1 ends
  YaxRuxRelationEnum::RelStatus status;
  const char* error;
};

class ManagerFrozen : public ::testing::TestWithParam<FrozenCase> {};

TEST_P(ManagerFrozen, FrozenFacesHoldOrGive) {
  const FrozenCase& c = GetParam();
  DistanceScene scene(c.value);
  ManagerSession session(scene);
  std::vector<YaxCellManifold*> frozen;
  if (c.freezeX0) frozen.push_back(scene.A.X0);
  if (c.freezeX1) frozen.push_back(scene.A.X1);
  session.Freeze(frozen, c.soft);
  if (c.returnUpdateErrors) session->SetReturnUpdateErrors();
  if (c.moveX1) session.Move(scene.A.X1, Translation(15, 0, 0));
  EXPECT_EQ(session.Run(), c.answer);
  const MoveResult moves = session.Results();
  // NAN compares unequal to everything, so it has to be tested with isnan. With both faces free to
  // give, how they share the change is left open, and just the difference of the two offsets is
  // checked.
  if (std::isnan(c.x0)) {
    EXPECT_NEAR(moves.PlaneOf(scene.A.X1).d - moves.PlaneOf(scene.A.X0).d, c.x1, 1e-6);
  } else {
    EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(c.x0));
    EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(c.x1));
  }
  EXPECT_EQ(scene.Status(), c.status);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, c.error);
  // An empty id means that no error is expected, so there is no relation to look for.
  if (*c.error) {
    EXPECT_THAT(error.relations, ElementsAre(scene.d->GetId()));
  }
}

// The first row drags X1 to 115 and the soft X0 follows to 15. The second holds X1 at 100, so X0
// goes to 100 - 120 = -20. The next two share the same deadlock, and just returnUpdateErrors turns
// answer 0 into 2 with an error. In the last, both soft faces may give, so the gap reaches 120.
// The names become test names, which GoogleTest requires to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ManagerFrozen,
    ::testing::Values(FrozenCase{"SoftlyFrozenGives", 100, true, false, true, false, true, 0, 15, 115,
                                 kSatisfied, ""},
                      FrozenCase{"TheOtherFaceMeetsTheValue", 120, false, true, false, false, false, 0, -20,
                                 100, kSatisfied, ""},
                      FrozenCase{"BothFrozenNothingMoves", 120, true, true, false, false, false, 0, 0, 100,
                                 kNotConsistent, ""},
                      FrozenCase{"BothFrozenAsAnError", 120, true, true, false, true, false, 2, 0, 100,
                                 kNotConsistent, "VariationalError_IncompatibleTopologicalOperation_9012"},
                      FrozenCase{"BothSoftlyFrozenMeetTheValue", 120, true, true, true, false, false, 0, NAN,
                                 120, kSatisfied, ""}),
    [](const ::testing::TestParamInfo<FrozenCase>& iInfo) { return std::string(iInfo.param.name); });

// A shift along y leaves the plane of X1 unchanged, so the move has no visible effect on the face.
// The run succeeds all the same, and the report arrives as a warning.
TEST(ManagerMove, ASlideWithinItsOwnPlaneIsWarnedInWarningMode) {
  MoveScene scene;
  {
    ManagerSession session(scene);
    session->SetWarningMode(YaxNoxWarningMade);
    session.Move(scene.A.X1, Translation(0, 10, 0));
    EXPECT_EQ(session.Run(), 0);
    const ManagerSession::Report warning = session.Warning();
    EXPECT_EQ(warning.id, "VariationalError_ImpossibleMove_9001");
    EXPECT_THAT(warning.cells, UnorderedElementsAreArray(CellsOf(scene.A.X1)));
  }
  // Two counterexamples, each on a new session: the same slide without warning mode, and with
  // warning mode a move that also has 1 along the normal. Neither may warn.
  for (const YaxMathVector& move : {YaxMathVector(0, 10, 0), YaxMathVector(1, 10, 0)}) {
    ManagerSession session(scene);
    if (move.GetX() != 0) session->SetWarningMode(YaxNoxWarningMade);
    session.Move(scene.A.X1, YaxMathTransformation(move));
    EXPECT_EQ(session.Run(), 0);
    EXPECT_EQ(session.Warning().id, "");
  }
}

TEST(ManagerResultWalk, ARigidGroupComesAsOneBatchAndTheMovedFacesSingly) {
  MoveScene scene;
  // The coincidence ties the group to the dragged face, so all of B has to follow A.X1 by 15.
  scene.relations.AddRigidGroup({scene.B.X0, scene.B.X1, scene.B.Y0, scene.B.Y1, scene.B.Z0, scene.B.Z1});
  scene.relations.AddCoincidence(scene.A.X1, scene.B.X0);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);

  std::vector<std::vector<YaxGeometry*>> batches;
  std::vector<YaxMathTransformation> moves;
  std::vector<std::vector<int>> flags;
  // The walk starts from a reset cursor, and the output lists are created anew in each step so
  // that nothing carries over from the step before.
  session->ResetResultCursor();
  while (session->NextResultStep()) {
    YaxVariationalTransformation move;
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxRawCollint batchFlags;
    session->GetGeometriesToMove(move, geometries, bodies, batchFlags, false);
    // A step may bring no geometry; it is skipped so that the indices below count real batches.
    if (geometries.IsEmpty()) continue;
    batches.emplace_back(geometries.begin(), geometries.end());
    flags.emplace_back(batchFlags.begin(), batchFlags.end());
    YaxMathTransformation math;
    move.GetMathTransformation(math);
    moves.push_back(math);
  }
  // One group batch and two single faces make at least three. This has to abort the test on
  // failure, because batches[0] is read next.
  ASSERT_GE(batches.size(), 3u);
  // B.X0, the group's face in the coincidence, is not in this batch; it turns up among the singles
  // together with A.X1.
  EXPECT_THAT(batches[0], UnorderedElementsAre(scene.B.X1, scene.B.Y0, scene.B.Y1, scene.B.Z0, scene.B.Z1));
  EXPECT_THAT(flags[0], ::testing::Each(1));
  EXPECT_THAT(moves[0], IsNearTransformation(Translation(15, 0, 0), 1e-9));
  std::vector<YaxGeometry*> singles;
  for (std::size_t k = 1; k < batches.size(); ++k) {
    ASSERT_EQ(batches[k].size(), 1u);
    singles.push_back(batches[k][0]);
    EXPECT_THAT(moves[k], IsNearTransformation(Translation(15, 0, 0), 1e-9));
  }
  EXPECT_THAT(singles, UnorderedElementsAre(scene.A.X1, scene.B.X0));
}

TEST(ManagerResultWalk, ABodyTurnedWholeComesAsOneBatch) {
  MoveScene scene(false);
  ManagerSession session(scene);
  const YaxMathTransformation turn = Rotation(Degrees(30), {0, 0, 0}, {0, 0, 1});
  // All six faces get the same turn, which amounts to turning the body as a whole.
  for (YaxCellManifold* face : scene.A.All()) session.Move(face, turn);
  ASSERT_EQ(session.Run(), 0);
  session->ResetResultCursor();
  int batches = 0;
  while (session->NextResultStep()) {
    YaxVariationalTransformation move;
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxRawCollint flags;
    session->GetGeometriesToMove(move, geometries, bodies, flags, false);
    if (geometries.IsEmpty()) continue;
    ++batches;
    EXPECT_THAT(std::vector<YaxGeometry*>(geometries.begin(), geometries.end()),
                UnorderedElementsAre(scene.A.X0, scene.A.X1, scene.A.Y0, scene.A.Y1, scene.A.Z0, scene.A.Z1));
    YaxMathTransformation math;
    move.GetMathTransformation(math);
    EXPECT_THAT(math, IsNearTransformation(turn, 1e-9));
  }
  // The checks in the loop do not run if the walk yields nothing, so the count also guards against
  // an empty result.
  EXPECT_EQ(batches, 1);
}

}  // namespace
}  // namespace move_test
