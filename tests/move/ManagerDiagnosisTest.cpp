// Diagnosis-only runs of the manager: statuses, values written back, warnings and errors, and the
// geometries each diagnosis names. Nothing ever moves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxRuxRelationEnum.h"

namespace move_test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using Status = YaxRuxRelationEnum::RelStatus;

// Prepares a session that only diagnoses and has warnings switched on. The tests add their
// relations to the scene before calling it.
ManagerSession Diagnosis(MoveScene& ioScene) {
  ManagerSession session(ioScene);
  session->SetDiagnosticsOnly(true);
  session->SetWarningMode(YaxNoxWarningMade);
  return session;
}

Status StatusOf(YaxRuxLiveConstraint* iConstraint) { return iConstraint->GetStatus(YaxRuxWorkingContext); }

TEST(ManagerDiagnosis, AHeldDistanceIsSatisfiedRunAfterRun) {
  MoveScene scene;
  // The faces are already 100 apart, so the relation holds as it stands. The second pass runs the
  // same session again, which must not be affected by the first.
  YaxRuxLiveConstraint* d = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session = Diagnosis(scene);
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(session.Run(), 0) << "run " << run;
    EXPECT_EQ(StatusOf(d), Status::SATISFIED) << "run " << run;
    EXPECT_THAT(session.Results().Moved(), IsEmpty());
  }
}

TEST(ManagerDiagnosis, AMoveAfterADiagnosisIsThatOfANewManager) {
  MoveScene scene;
  YaxRuxLiveConstraint* d = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session = Diagnosis(scene);
  ASSERT_EQ(session.Run(), 0);
  // The same session now moves geometry. X1 goes from 100 to 115, and the distance of 100 pulls X0
  // from 0 to 15; no other face may follow.
  session->SetDiagnosticsOnly(false);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.PlaneOf(scene.A.X1), IsPlaneAtX(115));
  EXPECT_THAT(moves.PlaneOf(scene.A.X0), IsPlaneAtX(15));
  EXPECT_THAT(moves.Moved(), UnorderedElementsAre(scene.A.X0, scene.A.X1));
  EXPECT_EQ(StatusOf(d), Status::SATISFIED);
}

TEST(ManagerDiagnosis, ADrivenValueIsMeasured) {
  MoveScene scene;
  // The value 0 is deliberately not the real gap. With value mode 1 the run measures the faces and
  // writes 100 back, instead of finding the relation broken.
  YaxRuxLiveConstraint* d = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 0);
  d->SetValueMode(1);
  ManagerSession session = Diagnosis(scene);
  EXPECT_EQ(session.Run(), 0);
  EXPECT_NEAR(d->GetValue(), 100, 1e-9);
}

// One row: the relations, the switches, and what the diagnosis must say of the first relation.
struct DiagnosisCase {
  const char* name;
  std::function<YaxRuxLiveConstraint*(MoveScene&)> relations;
  // May be null, for a row that runs with the settings of Diagnosis alone.
  std::function<void(YaxVariationalManager&)> switches;
  int answer;
  Status status;
  const char* warning;
  const char* error;
};

class ManagerDiagnosisTable : public ::testing::TestWithParam<DiagnosisCase> {};

TEST_P(ManagerDiagnosisTable, StatusAndReport) {
  const DiagnosisCase& c = GetParam();
  MoveScene scene;
  YaxRuxLiveConstraint* relation = c.relations(scene);
  ManagerSession session = Diagnosis(scene);
  // An empty std::function tests false, and calling it would throw.
  if (c.switches) c.switches(session.Manager());
  EXPECT_EQ(session.Run(), c.answer);
  EXPECT_EQ(StatusOf(relation), c.status);
  const ManagerSession::Report warning = session.Warning();
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(warning.id, c.warning);
  EXPECT_EQ(error.id, c.error);
  // Takes the error when the row names one and the warning otherwise. Both ids were compared
  // above, so a report of the wrong kind has already failed.
  const ManagerSession::Report& report = *c.error ? error : warning;
  if (!report.id.empty()) {
    EXPECT_THAT(report.relations, UnorderedElementsAre(relation->GetId()));
  }
  EXPECT_THAT(session.Results().Moved(), IsEmpty());
}

// Asks for 120 where the faces are 100 apart, so the relation is broken but could be met by a
// move.
YaxRuxLiveConstraint* LongDistance(MoveScene& ioScene) {
  return ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 120);
}
// X0 and Y0 are perpendicular faces of one box, so they are not parallel as they stand.
YaxRuxLiveConstraint* CrossParallel(MoveScene& ioScene) {
  return ioScene.relations.AddParallelism(ioScene.A.X0, ioScene.A.Y0);
}

// The same broken distance gives a warning and the answer 0 by default, but an error and the
// answer 2 under either switch, with a different id when update errors are asked for. The
// perpendicular faces give an error without any switch. The status is NOTCONSISTENT in all rows.
// The last argument names each test after its row, so row names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ManagerDiagnosisTable,
    ::testing::Values(
        DiagnosisCase{"ABrokenDistanceIsWarned", LongDistance, nullptr, 0, Status::NOTCONSISTENT,
                      "VariationalError_NotConsistentConstraint_9007", ""},
        DiagnosisCase{
            "ForcedDeactivationMakesItAnError", LongDistance,
            [](YaxVariationalManager& ioManager) { ioManager.ForceDeactivationOfNotConsistentCstMode(); }, 2,
            Status::NOTCONSISTENT, "", "VariationalError_NotConsistentConstraint_9007"},
        DiagnosisCase{"UpdateErrorsAsked", LongDistance,
                      [](YaxVariationalManager& ioManager) { ioManager.SetReturnUpdateErrors(); }, 2,
                      Status::NOTCONSISTENT, "", "VariationalError_IncompatibleTopologicalOperation_9012"},
        DiagnosisCase{"PerpendicularFacesAreNotParallel", CrossParallel, nullptr, 2, Status::NOTCONSISTENT,
                      "", "VariationalError_NotConsistentConstraint_9007"}),
    [](const ::testing::TestParamInfo<DiagnosisCase>& iInfo) { return std::string(iInfo.param.name); });

TEST(ManagerDiagnosis, AStrongBrokenParallelismNamesItsFaces) {
  MoveScene scene;
  YaxRuxLiveConstraint* parallel = scene.relations.AddParallelism(scene.A.X0, scene.A.Y0);
  // Value mode 1 changes the diagnosis: the table expects the id ending in 9007 for the same two
  // faces without it, and here the id ends in 9008.
  parallel->SetValueMode(1);
  ManagerSession session = Diagnosis(scene);
  EXPECT_EQ(session.Run(), 2);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, "VariationalError_NotConsistentConstraint_9008");
  // The error names cells and not the faces' manifolds, so both faces are expanded into their
  // cells before the comparison.
  std::vector<YaxCell*> cells = CellsOf(scene.A.X0);
  for (YaxCell* cell : CellsOf(scene.A.Y0)) cells.push_back(cell);
  EXPECT_THAT(error.cells, UnorderedElementsAreArray(cells));
}

// The values agree, since 100 + 50 = 150, but any two of the distances already imply the third. No
// single one is to blame, so all three become OVERDEFINED and the warning names them all, while
// the run still answers 0.
TEST(ManagerDiagnosis, ThreeDistancesInALoopAreOverDefined) {
  MoveScene scene;
  YaxRuxLiveConstraint* d1 = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  YaxRuxLiveConstraint* d2 = scene.relations.AddDistance(scene.A.X1, scene.B.X1, 50);
  YaxRuxLiveConstraint* d3 = scene.relations.AddDistance(scene.A.X0, scene.B.X1, 150);
  ManagerSession session = Diagnosis(scene);
  EXPECT_EQ(session.Run(), 0);
  for (YaxRuxLiveConstraint* d : {d1, d2, d3}) EXPECT_EQ(StatusOf(d), Status::OVERDEFINED);
  const ManagerSession::Report warning = session.Warning();
  EXPECT_EQ(warning.id, "VariationalError_NotConsistentConstraint_9007");
  EXPECT_THAT(warning.relations, UnorderedElementsAre(d1->GetId(), d2->GetId(), d3->GetId()));
  YaxListPtrYaxGeometry overDefined, notConsistent, overDefinedToo, fixed;
  YaxListPtrYaxBody bodies[4];
  ASSERT_EQ(session->GetDiagnosedGeometries(overDefined, bodies[0], notConsistent, bodies[1], overDefinedToo,
                                            bodies[2], fixed, bodies[3]),
            S_OK);
  // The over-defined faces may come in either of two lists, so the lists are joined first. Each of
  // the three faces must then appear exactly once, whichever list holds it.
  std::vector<YaxGeometry*> both(overDefined.begin(), overDefined.end());
  both.insert(both.end(), overDefinedToo.begin(), overDefinedToo.end());
  EXPECT_THAT(both, UnorderedElementsAre(scene.A.X0, scene.A.X1, scene.B.X1));
}

}  // namespace
}  // namespace move_test
