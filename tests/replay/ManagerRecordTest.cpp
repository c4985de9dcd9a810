// The variational manager's record: a recorded move rebuilds, runs and validates, in this process
// and from a file in another; another run's output is refused; further runs of one manager update
// the rebuilt one; and a damaged or cut input rebuilds nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "MoveMatchers.h"
#include "MoveScene.h"
#include "OpenBoxScene.h"
#include "SavedStreamBytes.h"
#include "YaxDesignDeclarations.h"
#include "YaxExtGeoOperator.h"
#include "YaxManifold.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxRuxLiveServices.h"
#include "YaxTransientCellTracker.h"
#include "YaxVariationalManager.h"

namespace replay_test {
namespace {

using move_test::IsPlaneAtX;
using move_test::ManagerSession;
using move_test::MoveScene;
using move_test::Translation;
using ::testing::HasSubstr;
using ::testing::Not;
using torvane::testing::ChildResult;
using torvane::testing::PatchValue;
using torvane::testing::RunChild;
using torvane::testing::SavedEntriesOf;
using torvane::testing::SavedEntry;

// The version the hand-driven tests pass to the loader, to CreateOrUpdate, ValidateOutput and
// DumpOutput. The first test compares it with the version stamped on a fresh record, so a change
// of the recorded layout shows there first, and the entry offsets used further down have to be
// checked with it.
constexpr short kVersion = 24;

// The recorder is shared by the whole process, not held by a scene or session. Stopping it before
// taking the records keeps runs made later, such as those of a replay, out of the next set.
std::vector<YaxNoxRecord> TakeRecords() {
  YaxNoxRecorder::Stop();
  return YaxNoxRecorder::TakeRecords();
}

// Box A with the driving distance D1 = 100 between X0 and X1.
struct DistanceScene : MoveScene {
  // The base class is constructed before this member, so relations and the faces of A exist by the
  // time the initializer calls AddDistance.
  YaxRuxLiveConstraint* d1;
  DistanceScene() : MoveScene(false), d1(relations.AddDistance(A.X0, A.X1, 100.0)) {}
};

// The record of one move of X1 along x, with X0 frozen rigidly when asked.
YaxNoxRecord RecordMove(double iShift, bool iFreezeX0 = false, int* oRun = nullptr) {
  // The scene is declared before the session and is therefore destroyed after it, so the session
  // never outlives the bodies and relations it was given. The other recording helpers keep the
  // same order.
  DistanceScene scene;
  ManagerSession session(scene);
  // With X0 frozen and D1 holding 100 between the faces, a move of X1 cannot be satisfied. The run
  // then returns 2 instead of 0, which callers read through oRun, and the record is still made.
  if (iFreezeX0) session.Freeze({scene.A.X0});
  session.Move(scene.A.X1, Translation(iShift, 0, 0));
  // Recording begins after the freeze and the move are set, right before the run; the record still
  // holds them, because the run itself writes the manager's inputs.
  YaxNoxRecorder::Start();
  const int run = session.Run();
  if (oRun) *oRun = run;
  std::vector<YaxNoxRecord> records = TakeRecords();
  // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in a
  // function that returns a record. The next line therefore covers the empty case itself, since
  // front() on an empty vector is undefined.
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

struct Replayed {
  YaxNoxReplayResult result;
  std::string output;
};

// Runs the library's own replay, which rebuilds the operator from the record, and returns its
// verdict together with the text it wrote. Tests check both, because a refusal should also name
// the difference that caused it.
Replayed Replay(const YaxNoxRecord& iRecord) {
  YaxNoxOutput output;
  const YaxNoxReplayResult result = YaxNoxReplay(iRecord, output);
  return {result, output.Get()};
}

std::vector<YaxMathStreamEntry> EntriesOf(const YaxNoxStreamBytes& iBytes) {
  return YaxNoxStream(iBytes).ListEntries();
}

// The position of the first entry with the label, or the number of entries.
std::size_t Find(const std::vector<YaxMathStreamEntry>& iEntries, const std::string& iLabel) {
  std::size_t i = 0;
  while (i < iEntries.size() && iEntries[i].label != iLabel) ++i;
  // A label that is not found gives the size of the list. Callers add or subtract fixed offsets
  // from the result, so a renamed label shows up as a failed comparison, a failed ASSERT or an
  // exception from at(), depending on the caller.
  return i;
}

// Renders entries as "type label value". An entry without a label keeps both separating spaces, so
// a Short of 2 reads "Short  2".
std::vector<std::string> Labels(const std::vector<YaxMathStreamEntry>& iEntries, std::size_t iFrom,
                                std::size_t iCount) {
  std::vector<std::string> labels;
  // The range is clipped at the end of the list. A test can thus ask for one entry more than it
  // expects, and the matcher then also proves that nothing follows.
  for (std::size_t i = iFrom; i < iFrom + iCount && i < iEntries.size(); ++i)
    labels.push_back(iEntries[i].typeName + " " + iEntries[i].label + " " + iEntries[i].value);
  return labels;
}

TEST(ManagerRecord, AFirstRunRecordsItsInputsAndOutputsAndReplays) {
  const YaxNoxRecord record = RecordMove(15);
  EXPECT_EQ(record.operatorId.str(), "YaxVariationalManager");
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.version, kVersion);
  EXPECT_TRUE(record.multipleRun);
  ASSERT_EQ(record.runs.size(), 1u);

  // The head and the tail of the input; the bodies, configuration and services lie between.
  const std::vector<YaxMathStreamEntry> input = EntriesOf(record.runs[0].input);
  EXPECT_THAT(Labels(input, 0, 10),
              ::testing::ElementsAre("Short  2", "Boolean  0", "Short  702", "Boolean  0", "Short  0",
                                     "Short  0", "Long Nb of All Bodies 1",
                                     ::testing::StartsWith("GeometryBlock"), "ULong  1", "ULong  1"));
  const std::size_t moved = Find(input, "NbMovedObject");
  // Starts two entries before the count and asks for 11, while only 10 remain when the input ends
  // as expected. The transformation is listed as nine matrix coefficients followed by the
  // translation, here the identity and 15 along x.
  EXPECT_THAT(Labels(input, moved - 2, 11),
              ::testing::ElementsAre(
                  "Boolean  0", "Boolean  0", "Long NbMovedObject 1", ::testing::StartsWith("ULong GeomTag "),
                  ::testing::StartsWith("ULong BodyTag "), "Transformation  1 0 0 0 1 0 0 0 1 15 0 0",
                  "Short  0", "Long NbOfFrozenGeom 0", "Boolean  0", "Boolean  0"));
  EXPECT_EQ(moved + 8, input.size());

  // Two moves, no updated body, the model's sizes, one satisfied relation, one solve.
  const std::vector<YaxMathStreamEntry> output = EntriesOf(record.runs[0].output);
  const std::size_t bodies = Find(output, "NbBodyToUpdate");
  EXPECT_THAT(Labels(output, 0, 1), ::testing::ElementsAre("Long NbMovedObject 2"));
  // The layout from here on is what the offsets in later tests rest on. After the model's
  // constraint count at offset 6 come the status (7), the continuity (-1) and the error flag; the
  // solve count of 1 stands directly before GlobalModificationVersion.
  EXPECT_THAT(Labels(output, bodies, 13),
              ::testing::ElementsAre("Long NbBodyToUpdate 0", "ULong Nb of geometry in VariationalManager 2",
                                     "ULong Nb of constraints in VariationalManager 1",
                                     "ULong Nb of groups in VariationalManager 0",
                                     "ULong Nb of internal geometry in VariationalManager 0",
                                     "ULong Nb of Variational Body in VariationalManager 0",
                                     "ULong Nb of constraints in the model 1", "ULong  7", "Short  -1",
                                     "Boolean  0", "Boolean  0", "ULong  1",
                                     ::testing::StartsWith("Long GlobalModificationVersion")));

  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  EXPECT_THAT(replayed.output, HasSubstr("2 objects move"));
}

// A host that tracks its cells hands the tracker over with the services: the record carries it, and
// the rebuilt manager reads it back and validates.
TEST(ManagerRecord, ACellTrackerGivenWithTheServicesIsRecordedAndReadBack) {
  DistanceScene scene;
  YaxTransientCellTracker tracker;
  // The body is declared as its own counterpart, which gives the tracker some content to write
  // before it is handed over.
  ASSERT_EQ(tracker.DeclareBody(scene.A.body, scene.A.body), 0);
  ManagerSession session(scene);
  session->SetBaseServices(&tracker, &scene.relations);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  YaxNoxRecorder::Start();
  EXPECT_EQ(session.Run(), 0);
  const std::vector<YaxNoxRecord> records = TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  // The same move recorded without a tracker serves as the yardstick. The two inputs differ in the
  // services alone, so a larger number of entries means that the tracker's content was written.
  const std::vector<YaxMathStreamEntry> untracked = EntriesOf(RecordMove(15).runs[0].input);
  EXPECT_GT(EntriesOf(records[0].runs[0].input).size(), untracked.size());
  const Replayed replayed = Replay(records[0]);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  EXPECT_THAT(replayed.output, Not(HasSubstr("error in YaxTransientCellTracker")));
}

TEST(ManagerRecord, TheOutputOfAnotherMoveIsRefused) {
  YaxNoxRecord record = RecordMove(15);
  // The input still asks for a shift of 15 while the reference output holds the moves of a shift
  // of 16. The replay itself succeeds, so replayed stays true and only validated turns false.
  record.runs[0].output = RecordMove(16).runs[0].output;
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.replayed) << replayed.result.message;
  EXPECT_FALSE(replayed.result.validated);
  EXPECT_THAT(replayed.output, HasSubstr("Wrong tranformation for geom "));
}

// The saved stream with the entries [iFirst, iFirst + iCount) and the same number that follow them
// swapped.
YaxNoxStreamBytes SwapEntryRuns(const YaxNoxStreamBytes& iBytes, std::size_t iFirst, std::size_t iCount) {
  // Works on the byte positions of the entries, so the two runs may differ in length and the bytes
  // ahead of the first entry stay in place. With iFirst 1 and iCount 4, entries 1 to 4 change
  // places with 5 to 8. Entry iFirst + 2 * iCount must exist, because its start marks where the
  // second run ends.
  const std::vector<SavedEntry> entries = SavedEntriesOf(iBytes);
  const auto at = [&](std::size_t iEntry) {
    return iBytes.begin() + static_cast<std::ptrdiff_t>(entries[iEntry].start);
  };
  YaxNoxStreamBytes swapped(iBytes.begin(), at(iFirst));
  swapped.insert(swapped.end(), at(iFirst + iCount), at(iFirst + 2 * iCount));
  swapped.insert(swapped.end(), at(iFirst), at(iFirst + iCount));
  swapped.insert(swapped.end(), at(iFirst + 2 * iCount), iBytes.end());
  return swapped;
}

// X1 moved alone, without D1: one move instead of two.
YaxNoxRecord RecordLoneMove() {
  MoveScene scene(false);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  YaxNoxRecorder::Start();
  session.Run();
  std::vector<YaxNoxRecord> records = TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

TEST(ManagerRecord, MovesMissingOrExtraAgainstTheRecordAreListed) {
  const YaxNoxRecord pair = RecordMove(15), lone = RecordLoneMove();
  // The members are references to the two records made above, which outlive the table. The loop
  // copies the input record before it replaces the output, so a case cannot affect the next one.
  struct Case {
    const YaxNoxRecord& input;
    const YaxNoxRecord& output;
    std::vector<std::string> texts;
  };
  // In the first case the replay moves two faces and the record knows one, so one is reported as
  // extra. In the second the replay moves one and the record holds two, so one is reported as
  // missing.
  const Case cases[] = {
      {pair, lone, {"2 objects move", " \t BUT 1 objects should move", "extra tranformation for geom "}},
      {lone,
       pair,
       {"1 objects move", " \t BUT 2 objects should move", " Missing Transformation \n",
        "missing tranformation for geom "}},
  };
  for (const Case& c : cases) {
    YaxNoxRecord record = c.input;
    record.runs[0].output = c.output.runs[0].output;
    const Replayed replayed = Replay(record);
    EXPECT_FALSE(replayed.result.validated);
    for (const std::string& text : c.texts) EXPECT_THAT(replayed.output, HasSubstr(text));
  }
}

// An error that only one of the recorded run and the replay has makes them differ: a recorded one
// that the replay lacks ends the validation, and a new one is named on the general output.
TEST(ManagerRecord, AnErrorOnOneSideOnlyIsADifference) {
  YaxNoxRecord recordedOnly = RecordMove(15);
  YaxNoxStreamBytes& output = recordedOnly.runs[0].output;
  // The error flag follows the one status and the one continuity.
  const std::size_t error = Find(EntriesOf(output), "Nb of constraints in the model") + 3;
  ASSERT_EQ(EntriesOf(output).at(error).typeName, "Boolean");
  PatchValue(output, error, std::uint8_t{1});
  EXPECT_FALSE(Replay(recordedOnly).result.validated);

  // The reverse case: the input carries the frozen face and so fails when replayed, while the
  // reference output comes from the same move without the freeze and holds no error.
  YaxNoxRecord currentOnly = RecordMove(15, true);
  currentOnly.runs[0].output = RecordMove(15).runs[0].output;
  std::ostringstream general;
  // The general output is process-wide and keeps pointing at this local stream until it is
  // detached. Detaching has to come before the stream goes out of scope, and the EXPECT in between
  // does not leave the function, so it is always reached.
  YaxNoxOutput::AttachOut(&general);
  EXPECT_FALSE(Replay(currentOnly).result.validated);
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_THAT(general.str(), HasSubstr("new error found whose id is 9000\n"));
}

// The moves of a sheet's free corners and borders (vertices and wire manifolds) replay too, also
// recorded in another order.
TEST(ManagerRecord, TheFreeBordersOfASheetReplayInAnyOrder) {
  move_test::OpenBoxScene scene;
  scene.relations.AddDistance(scene.X0, scene.X1, 100);
  ManagerSession session(scene);
  session.Move(scene.X1, Translation(15, 0, 0));
  YaxNoxRecorder::Start();
  ASSERT_EQ(session.Run(), 0);
  std::vector<YaxNoxRecord> records = TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  // A reference into the vector, so records has to stay alive and unchanged while it is used.
  YaxNoxRecord& record = records.front();
  // Both end walls, four corners and the two long free edges.
  EXPECT_THAT(Labels(EntriesOf(record.runs[0].output), 0, 1), ::testing::ElementsAre("Long NbMovedObject 8"));
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  // Entry 0 is the move count, and the eight moves of four entries fill entries 1 to 32. Swapping
  // eight entries exchanges two moves with the next two: first = 1 exchanges moves 1-2 with 3-4, 9
  // exchanges 3-4 with 5-6, and 17 exchanges 5-6 with 7-8.
  for (std::size_t first : {1, 9, 17}) {
    YaxNoxRecord swapped = record;
    swapped.runs[0].output = SwapEntryRuns(record.runs[0].output, first, 4 * 2);
    EXPECT_TRUE(Replay(swapped).result.validated) << first;
  }
}

TEST(ManagerRecord, AnImpossibleMoveReplaysWithItsError) {
  int run = 0;
  // Validation means agreement with the record and not success of the run. The replay fails with
  // the same error as the recorded run, so the two agree.
  const YaxNoxRecord record = RecordMove(15, true, &run);
  EXPECT_EQ(run, 2);
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  // "VariationalError_ImpossibleMove_9000" is identified by its number.
  EXPECT_THAT(replayed.output, HasSubstr("Error  9000 found"));
}

// A replay of the records of one operator by hand, as the platform's replay goes: the replay object
// outlives the operators rebuilt from its streams.
class HandReplay {
 public:
  // Gives the stream the context that the loader needs, tied to the one replay object of this
  // class. iFirstRun tells the reader whether the bytes are a full first-run input or the shorter
  // input of a further run, so it has to match the bytes passed.
  YaxNoxStream Stream(const YaxNoxStreamBytes& iBytes, bool iFirstRun) {
    YaxNoxStream stream(iBytes);
    stream.SetReplayContext(std::make_unique<YaxNoxReplayContext>(_replay.get(), true, iFirstRun));
    return stream;
  }
  // Rebuilds a manager and keeps ownership of it. The returned pointer is valid as long as this
  // object lives, and it is null when the stream could not be rebuilt; such a null is stored as
  // well, which is harmless to the vector of owners.
  YaxNoxOperator* Load(const YaxNoxStreamBytes& iBytes, bool iFirstRun = true) {
    YaxNoxStream stream = Stream(iBytes, iFirstRun);
    _operators.emplace_back(YaxLoadYaxVariationalManager(stream, 1, kVersion));
    return _operators.back().get();
  }

 private:
  // Members are destroyed in reverse order of declaration, so the operators below go first and
  // this object's own reference to the replay goes after them. Swapping the two declarations would
  // turn that around.
  YaxCountedPtr<YaxExtNoxReplay> _replay = YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay);
  std::vector<std::unique_ptr<YaxNoxOperator>> _operators;
};

// Where a manager moves the face of box A that lies on x = 100.
double MovedX1(YaxVariationalManager& iManager) {
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  iManager.GetAllGeometriesToMove(geometries, bodies, moves);
  // The default is the resting place of the face, so a result of 100 means either that no move was
  // listed for it or that its move leaves it where it is.
  double x = 100.0;
  for (int i = 1; i <= geometries.Size(); ++i) {
    YaxMathTransformation move;
    moves[i]->GetMathTransformation(move);
    const YaxMathBox box = geometries[i]->GetBoundingBox();
    YaxMathPoint centre;
    // The face is recognised by the centre of its bounding box: X1 lies at x = 100, X0 at 0, and
    // the sides, floor and top have their centres at 50. A translation of 30 turns the centre's
    // 100 into 130. The test works again after a further run because the moves are given from the
    // original position and the geometry itself stays there.
    if (box.GetCenter(centre) && std::abs(centre.GetX() - 100.0) < 1e-6) x = (move * centre).GetX();
    // The transformations in the list are released here, once they have been read. A caller that
    // wants them for longer cannot use this helper.
    delete moves[i];
  }
  return x;
}

TEST(ManagerRecord, AFurtherRunRecordsItsTargetValueAndUpdatesTheRebuiltManager) {
  DistanceScene scene;
  scene.d1->SetSupportIndex(1);
  // The cached value is the target of the distance. X0 stays, so a target of 130 puts X1 at 130 in
  // the first run, and the 80 set before the second run puts it at 80.
  scene.d1->SetCache(YaxRuxRelationCacheData(130.0));
  ManagerSession session(scene);
  YaxNoxRecorder::Start();
  ASSERT_EQ(session.Run(), 0);
  scene.d1->SetCache(YaxRuxRelationCacheData(80.0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(80));
  const std::vector<YaxNoxRecord> records = TakeRecords();
  // Both runs belong to one manager, so they are gathered as two runs of a single record and not
  // as two records.
  ASSERT_EQ(records.size(), 1u);
  const YaxNoxRecord& record = records.front();
  ASSERT_EQ(record.runs.size(), 2u);
  // Six entries are asked for and five expected, so this is the whole input of the further run. It
  // carries no bodies and no model, only what changed, and it therefore makes sense only to a
  // manager already rebuilt from the first run.
  EXPECT_THAT(Labels(EntriesOf(record.runs[1].input), 0, 6),
              ::testing::ElementsAre("Boolean  0", "Long NbMovedObject 0", "Long NbManipulatedConstraints 1",
                                     "ULong CstIdx 1", "Double TargetValue 80"));

  HandReplay replay;
  auto* manager = dynamic_cast<YaxVariationalManager*>(replay.Load(record.runs[0].input));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Run(), 0);
  EXPECT_NEAR(MovedX1(*manager), 130.0, 1e-6);
  YaxNoxStream further = replay.Stream(record.runs[1].input, false);
  // Returning the same pointer means that the existing manager was updated in place and no second
  // one was made.
  EXPECT_EQ(manager->GetExtension()->CreateOrUpdate(further, 1, kVersion), manager);
  ASSERT_EQ(manager->Run(), 0);
  EXPECT_NEAR(MovedX1(*manager), 80.0, 1e-6);
  YaxNoxStream output = replay.Stream(record.runs[1].output, false);
  YaxNoxOutput differences;
  EXPECT_TRUE(manager->ValidateOutput(output, differences, kVersion)) << differences.Get();
  // A further-run input cannot build a manager from nothing, since it lacks the bodies; the loader
  // answers with null.
  EXPECT_EQ(replay.Load(record.runs[1].input, false), nullptr);

  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  EXPECT_EQ(replayed.result.runs, 2);
}

// A further run whose host took the moves back: its empty list replaces the first run's moves in the
// rebuilt manager too, which then moves nothing, as the recorded run did.
TEST(ManagerRecord, AFurtherRunWithoutMovesDropsTheMovesOfTheFirstRun) {
  DistanceScene scene;
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  YaxNoxRecorder::Start();
  ASSERT_EQ(session.Run(), 0);
  session->SetUserMovedGeometries({}, {}, {});
  ASSERT_EQ(session.Run(), 0);
  const std::vector<YaxNoxRecord> records = TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  const YaxNoxRecord& record = records.front();
  ASSERT_EQ(record.runs.size(), 2u);
  // The count of zero is written explicitly. It is how the rebuilt manager learns that the list
  // was emptied and not merely left unchanged.
  EXPECT_THAT(Labels(EntriesOf(record.runs[1].input), 0, 2),
              ::testing::ElementsAre("Boolean  0", "Long NbMovedObject 0"));
  EXPECT_THAT(Labels(EntriesOf(record.runs[1].output), 0, 1), ::testing::ElementsAre("Long NbMovedObject 0"));

  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
  EXPECT_EQ(replayed.result.runs, 2);
}

// A plate with two bosses in nested rigid groups, two named distances and an equation between them.
struct GroupsScene : move_test::PlateScene {
  GroupsScene() {
    YaxRuxLiveRigidGroup* s = relations.AddRigidGroup(std::vector<YaxGeometry*>(first.begin(), first.end()));
    YaxRuxLiveRigidGroup* p =
        relations.AddRigidGroup(std::vector<YaxGeometry*>(second.begin(), second.end()));
    // The first boss's group becomes a child of the second's, so the record has to carry the
    // nesting as well as the members of the groups.
    relations.SetParentGroup(s, p);
    relations.AddDistance(X, W1, 30, "a");
    relations.AddDistance(W2, Q, 20, "b")->SetDimensionMode(2);
    // The equation already holds for the values given above, 20 = 30 - 10, so the scene starts out
    // consistent and the dragged face alone causes the moves.
    relations.AddEquation("b = a - 10");
  }
};

YaxNoxRecord RecordGroupsMove(double iShift) {
  GroupsScene scene;
  ManagerSession session(scene);
  session.Move(scene.X, Translation(iShift, 0, 0));
  YaxNoxRecorder::Start();
  EXPECT_EQ(session.Run(), 0);
  std::vector<YaxNoxRecord> records = TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

// The one link between the two processes: the parent sets this variable, and the child test looks
// for it and returns at once when it is not set.
constexpr const char* kReplayFileVariable = "TORVANE_MANAGER_RECORD_FILE";

// Saves the records and replays the file in a new run of this program, which holds none of them.
ChildResult ReplayFileInChild(const std::vector<YaxNoxRecord>& iRecords, const std::string& iName) {
  // The process id in the name keeps test programs that run at the same time from overwriting each
  // other's files; iName separates the files within one process.
  const std::string file = ::testing::TempDir() + "/torvane-" + std::to_string(getpid()) + "-" + iName;
  YaxString error;
  EXPECT_EQ(YaxNoxSaveRecords(file.c_str(), iRecords, error), S_OK) << error;
  // The filter selects only the child's test, so the new process replays the file and does not
  // start the recording tests, and with them further children, again.
  const ChildResult result =
      RunChild({torvane::testing::SelfProgram(), "--gtest_filter=ManagerRecordChild.*"},
               {std::string(kReplayFileVariable) + "=" + file});
  std::filesystem::remove(file);
  return result;
}

// The child's side: replays the file named by the variable, and does nothing in an ordinary run.
TEST(ManagerRecordChild, ReplaysTheFileItIsGiven) {
  const char* file = std::getenv(kReplayFileVariable);
  if (!file) return;
  YaxNoxOutput differences;
  std::vector<YaxNoxReplayResult> results;
  YaxString error;
  ASSERT_EQ(YaxNoxReplayFile(file, differences, results, error), S_OK) << error;
  // The results are printed and not asserted. The exit code therefore says only whether the file
  // could be read and replayed, and the parent decides from the text whether a record should have
  // validated; a refused record still exits with 0.
  std::cout << differences.Get();
  for (const YaxNoxReplayResult& result : results)
    std::cout << result.operatorId << ": " << (result.validated ? "validated" : "not validated") << "\n";
}

TEST(ManagerRecord, AFileOfGroupsAndEquationsValidatesInANewProcessAndRefusesAnotherOutput) {
  const YaxNoxRecord record = RecordGroupsMove(10);
  // The wall carries both bosses: its own move and those of the ten faces of the groups.
  EXPECT_THAT(Labels(EntriesOf(record.runs[0].output), 0, 1),
              ::testing::ElementsAre("Long NbMovedObject 11"));
  const ChildResult validated = ReplayFileInChild({record}, "groups.tvr");
  EXPECT_EQ(validated.exitCode, 0) << validated.output;
  EXPECT_THAT(validated.output, HasSubstr("YaxVariationalManager: validated"));
  EXPECT_THAT(validated.output, HasSubstr(" objects move"));

  // The input of the shift by 10 is joined with the output of the shift by 12. File and replay are
  // in order, so the child ends normally and reports the difference in its text.
  YaxNoxRecord other = record;
  other.runs[0].output = RecordGroupsMove(12).runs[0].output;
  const ChildResult refused = ReplayFileInChild({other}, "other.tvr");
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
  EXPECT_THAT(refused.output, HasSubstr("YaxVariationalManager: not validated"));
  EXPECT_THAT(refused.output, HasSubstr("Wrong tranformation for geom "));
}

// Bodies that carry design declarations or a mirror, each with the face a host drags and the way
// it drags it by a given amount.
struct DesignedScene {
  std::unique_ptr<move_test::SceneBase> scene;
  // Points to a face of a body in the scene held above, so it is usable only while this object
  // keeps the scene.
  YaxGeometry* dragged = nullptr;
  // A function and not a fixed transformation, so the same body can be dragged by 10 for the
  // record and by 12 for the output that has to be refused.
  YaxMathTransformation (*drag)(double iAmount);
};

YaxMathTransformation AlongX(double iAmount) { return Translation(iAmount, 0, 0); }
YaxMathTransformation AlongZ(double iAmount) { return Translation(0, 0, iAmount); }
// iAmount tenths of a degree about the floor's middle line along x.
YaxMathTransformation TiltedFloor(double iAmount) {
  // An amount of 10 tilts the floor by 1 degree and 12 by 1.2 degrees. The axis passes through y =
  // 30, half of the box's width of 60.
  return move_test::Rotation(move_test::Degrees(iAmount / 10), {0, 30, 0}, {1, 0, 0});
}

class DesignedBodies : public move_test::SceneBase {
 public:
  // A block across the mirror plane x = 0.
  static DesignedScene Mirrored() {
    auto scene = std::make_unique<DesignedBodies>();
    // The block reaches from -50 to 50 and is therefore symmetric about the mirror plane x = 0
    // before the drag.
    const move_test::BoxFaces block = scene->AddBox(-50, 50, 60, 40);
    scene->relations.AddMirror(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0)));
    return {std::move(scene), block.X1, &AlongX};
  }
  // A plate 2 thick declared a sheet-metal wall, dragged by its top.
  static DesignedScene SheetMetal() {
    auto scene = std::make_unique<DesignedBodies>();
    const move_test::BoxFaces plate = scene->AddBox(0, 100, 60, 2);
    YaxSheetMetalWallDeclaration wall;
    // The three lists together name all six faces of the plate: one top, one bottom and the four
    // sides.
    wall.tops = {plate.Z1};
    wall.bottoms = {plate.Z0};
    wall.laterals = {plate.X0, plate.X1, plate.Y0, plate.Y1};
    EXPECT_EQ(YaxDesignDeclarations::DeclareSheetMetalWall(YaxLiveBody::GetLiveBody(plate.body), wall), S_OK);
    return {std::move(scene), plate.Z1, &AlongZ};
  }
  // Box A whose long sides are drafted from its floor along z; the floor tilts.
  static DesignedScene Drafted() {
    auto scene = std::make_unique<DesignedBodies>();
    const move_test::BoxFaces box = scene->AddBox(0, 100, 60, 40);
    YaxDraftDeclaration draft;
    draft.faces = {box.Y0, box.Y1};
    // The floor is both the neutral face of the draft and the face that is dragged, so tilting it
    // bears directly on the two drafted sides.
    draft.neutrals = {box.Z0};
    draft.pullingDirection = YaxMathVector(0, 0, 1);
    EXPECT_EQ(YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(box.body), draft), S_OK);
    return {std::move(scene), box.Z0, &TiltedFloor};
  }

  // The box [iX0, iX1] x [0, iY] x [0, iZ].
  move_test::BoxFaces AddBox(double iX0, double iX1, double iY, double iZ) {
    return Box(AddBody(move_test::BoxShape(iX0, 0, 0, iX1, iY, iZ)), iX0, iX1, 0, iY, 0, iZ);
  }
};

// The plate with two bosses, the second a linear pattern image of the first, 50 along x; the image
// is dragged.
DesignedScene Patterned() {
  auto scene = std::make_unique<move_test::PlateScene>();
  YaxPatternDeclaration pattern;
  pattern.step = YaxMathVector(50, 0, 0);
  // Two instances along the step: position 0 is the first boss itself, and position 1 lies 50
  // further along x, where the second boss stands.
  pattern.positions = {0, 1};
  for (std::size_t r = 0; r < scene->first.size(); ++r) {
    pattern.references.Append(scene->first[r]);
    // One entry per reference face, with one list per position. The list for position 0 is empty
    // because the reference stands there, and the list for position 1 names the image. This pairs
    // first[r] with second[r], so the scene has to list the faces of both bosses in the same
    // order.
    pattern.images.push_back({{}, {scene->second[r]}});
  }
  EXPECT_EQ(YaxDesignDeclarations::DeclarePattern(YaxLiveBody::GetLiveBody(scene->plate), pattern), S_OK);
  // Read before the return statement: a braced list is evaluated from left to right, so scene
  // would already be moved from and null if scene->Q were used there.
  YaxGeometry* dragged = scene->Q;
  return {std::move(scene), dragged, &AlongX};
}

// Calls the maker anew for a fresh scene, so two recordings of the same body start from the same
// state and differ only in the amount. The run's return value is not checked here; the replay has
// to reproduce whatever the run gave.
YaxNoxRecord RecordDesignedMove(DesignedScene (*iMake)(), double iAmount) {
  DesignedScene designed = iMake();
  ManagerSession session(*designed.scene);
  session.Move(designed.dragged, designed.drag(iAmount));
  YaxNoxRecorder::Start();
  session.Run();
  std::vector<YaxNoxRecord> records = TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

std::size_t Occurrences(const std::string& iText, const std::string& iPart) {
  std::size_t count = 0;
  for (std::size_t at = iText.find(iPart); at != std::string::npos; at = iText.find(iPart, at + 1)) ++count;
  return count;
}

TEST(ManagerRecord, DesignedBodiesValidateInANewProcessAndRefuseAnotherOutput) {
  std::vector<YaxNoxRecord> records, others;
  for (DesignedScene (*make)() :
       {&DesignedBodies::Mirrored, &DesignedBodies::SheetMetal, &DesignedBodies::Drafted, &Patterned}) {
    // Each maker gives two records with the same input: one with its own output, and one whose
    // output comes from the larger drag.
    records.push_back(RecordDesignedMove(make, 10));
    others.push_back(records.back());
    others.back().runs[0].output = RecordDesignedMove(make, 12).runs[0].output;
  }
  const ChildResult validated = ReplayFileInChild(records, "designed.tvr");
  // Counting is unambiguous because the operator's name is part of the text:
  // "YaxVariationalManager: validated" does not occur inside "YaxVariationalManager: not
  // validated".
  EXPECT_EQ(Occurrences(validated.output, "YaxVariationalManager: validated"), 4u) << validated.output;
  const ChildResult refused = ReplayFileInChild(others, "designed-other.tvr");
  EXPECT_EQ(Occurrences(refused.output, "YaxVariationalManager: not validated"), 4u) << refused.output;
}

// Cuts at each entry's start, inside its value and just before its end.
std::vector<YaxNoxStreamBytes> CutsOf(const YaxNoxStreamBytes& iBytes) {
  std::vector<YaxNoxStreamBytes> cuts;
  // For an entry that starts at 10, has its value at 14 and ends at 18, the lengths are 10, 16 and
  // 17. The first leaves the entry out entirely, and the other two break it off. None of the cuts
  // keeps the whole stream, so each one has to be refused.
  for (const SavedEntry& entry : SavedEntriesOf(iBytes))
    for (std::size_t length : {entry.start, entry.value + (entry.end - entry.value) / 2, entry.end - 1})
      cuts.emplace_back(iBytes.begin(), iBytes.begin() + static_cast<std::ptrdiff_t>(length));
  return cuts;
}

// The stream with the value of each count entry replaced, one count at a time: the labelled Longs
// and the unlabelled work-body count that follows the geometry block.
std::vector<YaxNoxStreamBytes> DamagedCountsOf(const YaxNoxStreamBytes& iBytes,
                                               const std::vector<std::string>& iLabels) {
  const std::vector<YaxMathStreamEntry> listed = EntriesOf(iBytes);
  std::vector<YaxNoxStreamBytes> damaged;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const bool labelled = std::find(iLabels.begin(), iLabels.end(), listed[i].label) != iLabels.end();
    // This count has no label to search for and is found by its place, right after the geometry
    // block.
    const bool workBodies = i > 0 && listed[i - 1].typeName == "GeometryBlock";
    if (!labelled && !workBodies) continue;
    // As a signed 32-bit number the first value is -1 and the second is 2147483647, the largest
    // one. They cover a reader that tests only for negative counts and one that would reserve room
    // or loop by the count before looking at how much data is left.
    for (const std::uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
      YaxNoxStreamBytes bytes = iBytes;
      PatchValue(bytes, i, count);
      damaged.push_back(std::move(bytes));
    }
  }
  return damaged;
}

TEST(ManagerRecord, ACutOrDamagedInputRebuildsNothingAndACutOutputDoesNotValidate) {
  const YaxNoxRecord record = RecordMove(15);
  const YaxNoxStreamBytes& input = record.runs[0].input;
  HandReplay replay;
  std::vector<YaxNoxStreamBytes> damaged = CutsOf(input);
  const std::vector<YaxNoxStreamBytes> counts =
      DamagedCountsOf(input, {"Nb of All Bodies", "NbMovedObject", "NbOfFrozenGeom"});
  // Three labelled counts and the work-body count, each with two values. The fixed number catches
  // a label that no longer matches, which would otherwise quietly reduce what is tested.
  EXPECT_EQ(counts.size(), 8u);
  damaged.insert(damaged.end(), counts.begin(), counts.end());
  for (std::size_t k = 0; k < damaged.size(); ++k)
    EXPECT_EQ(replay.Load(damaged[k]), nullptr) << "input " << k << ", " << damaged[k].size() << " bytes";

  // The intact input is loaded with the same replay object that has just seen all the refused
  // ones, which shows that they left nothing behind that hinders a proper rebuild.
  auto* manager = dynamic_cast<YaxVariationalManager*>(replay.Load(input));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Run(), 0);
  std::vector<YaxNoxStreamBytes> outputs = CutsOf(record.runs[0].output);
  const std::vector<YaxNoxStreamBytes> outputCounts = DamagedCountsOf(
      record.runs[0].output, {"NbMovedObject", "NbBodyToUpdate", "Nb of constraints in the model"});
  outputs.insert(outputs.end(), outputCounts.begin(), outputCounts.end());
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    YaxNoxStream output = replay.Stream(outputs[k], true);
    YaxNoxOutput differences;
    EXPECT_FALSE(manager->ValidateOutput(output, differences, kVersion)) << "output " << k;
    // Validation reads the stream forward, so the dump gets a fresh stream over the same bytes
    // instead of one that is already used up.
    YaxNoxStream previewed = replay.Stream(outputs[k], true);
    // No result is compared: the dump only has to come back from a cut or damaged output.
    manager->DumpOutput(previewed, differences, kVersion);
  }
  // The manager still validates its true output after all the refused ones, so the refusals above
  // come from the damage and not from the manager's own state.
  YaxNoxStream intact = replay.Stream(record.runs[0].output, true);
  YaxNoxOutput differences;
  EXPECT_TRUE(manager->ValidateOutput(intact, differences, kVersion)) << differences.Get();
}

TEST(ManagerRecord, ACutOrDamagedFurtherRunUpdatesNothing) {
  DistanceScene scene;
  // The target value makes D1 a manipulated constraint, so the further run's input carries that
  // count too and gives the loop below a second count to damage.
  scene.d1->SetCache(YaxRuxRelationCacheData(130.0));
  ManagerSession session(scene);
  YaxNoxRecorder::Start();
  session.Move(scene.A.X1, Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  session.Move(scene.A.X1, Translation(7, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const std::vector<YaxNoxRecord> records = TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(records[0].runs.size(), 2u);
  const YaxNoxStreamBytes& further = records[0].runs[1].input;

  HandReplay replay;
  auto* manager = dynamic_cast<YaxVariationalManager*>(replay.Load(records[0].runs[0].input));
  ASSERT_NE(manager, nullptr);
  std::vector<YaxNoxStreamBytes> damaged = CutsOf(further);
  const std::vector<YaxNoxStreamBytes> counts =
      DamagedCountsOf(further, {"NbMovedObject", "NbManipulatedConstraints"});
  // Two labels with two values each. There is no geometry block in a further run's input, so the
  // unlabelled work-body count adds nothing here.
  EXPECT_EQ(counts.size(), 4u);
  damaged.insert(damaged.end(), counts.begin(), counts.end());
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    YaxNoxStream stream = replay.Stream(damaged[k], false);
    EXPECT_EQ(manager->GetExtension()->CreateOrUpdate(stream, 1, kVersion), nullptr) << "input " << k;
  }
  // The same manager accepts the intact input after the refusals, so a failed update does not
  // spoil it for a later one.
  YaxNoxStream intact = replay.Stream(further, false);
  EXPECT_EQ(manager->GetExtension()->CreateOrUpdate(intact, 1, kVersion), manager);
}

TEST(ManagerRecord, TheInputDumpListsTheServicesAndInactivatedRelationsOnlyWhenAsked) {
  DistanceScene scene;
  YaxRuxLiveConstraint* off = scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, 60.0);
  off->SetActive(false);
  const auto dump = [](YaxVariationalManager& iManager) {
    YaxNoxOutput output;
    iManager.Dump(output);
    return output.Get();
  };
  {
    // Declared before the manager that receives its address, so it is destroyed after it.
    YaxTopData topData;
    std::unique_ptr<YaxVariationalManager> bare(YaxCreateVariationalManager(&scene.factory, &topData));
    // A manager without services still prints the headings and ends of its sections, with nothing
    // between them.
    EXPECT_THAT(dump(*bare),
                HasSubstr(" -- Constraints -- \n -- end constraints -- \n -- Groups -- \n"
                          " -- end groups -- \n -- Volatile Sets -- \n -- end Volatile Sets -- \n"));
  }
  ManagerSession session(scene);
  const std::string constraint = "constraint Distance with idx = ";
  const std::string active = dump(session.Manager());
  EXPECT_THAT(active, HasSubstr("#     VariationalManager       \n#  - Session Rux = 2\n"
                                " - standard propagation mode - \n"));
  EXPECT_THAT(active, HasSubstr(constraint + std::to_string(scene.d1->GetId()) + " between  CellManifold " +
                                std::to_string(scene.A.X0->GetPersistentTag()) + "  basic support !\n"));
  // The second distance exists in the model but was switched off, and the dump leaves it out until
  // the request mode set below asks for it.
  EXPECT_THAT(active, Not(HasSubstr(constraint + std::to_string(off->GetId()))));
  const bool showInactivated[7] = {true, true, true, false, false, true, false};
  session->SetImpactRequestMode(showInactivated);
  EXPECT_THAT(dump(session.Manager()), HasSubstr(constraint + std::to_string(off->GetId())));
}

TEST(ManagerRecord, OutputDumpsColourPreviewsOfTheMovedFaces) {
  const YaxNoxRecord record = RecordMove(15);
  DistanceScene scene;
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  YaxListPtrYaxBody before;
  scene.factory.GetBodies(before);

  YaxNoxDebug::SetNoting(true);
  YaxNoxOutput output;
  session->DumpOutput(output);
  YaxNoxStream recorded(record.runs[0].output);
  // The recorded output is dumped by a manager that made an equal move itself, so its previews
  // come in addition to those of the plain dump above and are told apart by their colour.
  session->DumpOutput(recorded, output, kVersion);
  std::vector<std::array<int, 3>> colours;
  // Colour calls without an object are skipped, so the list holds only the colours given to
  // something that was actually shown, in the order of the calls.
  for (const YaxNoxDebugCall& call : YaxNoxDebug::GetCalls())
    if (call.request == YaxNoxDebugRequest::PutColor && call.object) colours.push_back(call.colour);
  YaxNoxDebug::SetNoting(false);
  // The user's move, the two moves of the run, and the two recorded moves; each a new body.
  EXPECT_THAT(colours,
              ::testing::ElementsAre(std::array{1, 12, 12}, std::array{12, 5, 0}, std::array{12, 5, 0},
                                     std::array{0, 12, 0}, std::array{0, 12, 0}));
  YaxListPtrYaxBody after;
  scene.factory.GetBodies(after);
  // One new body for each of the five previews above. The bound is a minimum, so further bodies
  // made by the dumps do not break the test.
  EXPECT_GE(after.Size(), before.Size() + 5);
  EXPECT_THAT(output.Get(), HasSubstr(" \t Nbr of variational Geometries = 2\n"));
  EXPECT_THAT(output.Get(), HasSubstr("\n-- Global Modification -- \n"));
}

TEST(ManagerRecord, RecordedMovesInAnotherOrderStillValidate) {
  YaxNoxRecord record = RecordMove(15);
  // Each move is its two tags, its transformation and its count of parameters.
  record.runs[0].output = SwapEntryRuns(record.runs[0].output, 1, 4);
  // Guards the test itself: if both moves were written with the same bytes, the swap would change
  // nothing and the validation below would prove nothing.
  ASSERT_NE(record.runs[0].output, RecordMove(15).runs[0].output);
  const Replayed replayed = Replay(record);
  EXPECT_TRUE(replayed.result.validated) << replayed.result.message << replayed.output;
}

// The recorded status of D1 is replaced by NOTCONSISTENT: only a diagnosis compares statuses.
TEST(ManagerRecord, StatusesAreComparedOnlyInADiagnosis) {
  for (const bool diagnosis : {false, true}) {
    SCOPED_TRACE(diagnosis ? "diagnosis" : "move");
    DistanceScene scene;
    ManagerSession session(scene);
    session->SetDiagnosticsOnly(diagnosis);
    session.Move(scene.A.X1, Translation(15, 0, 0));
    YaxNoxRecorder::Start();
    session.Run();
    std::vector<YaxNoxRecord> records = TakeRecords();
    ASSERT_EQ(records.size(), 1u);
    YaxNoxRecord& record = records.front();
    // The untouched record is replayed first. It has to validate in both modes, so a refusal
    // further down can only come from the patched status.
    const Replayed same = Replay(record);
    EXPECT_TRUE(same.result.validated) << same.output;
    EXPECT_EQ(same.output.find(" The status of the constraint number  0 is ") != std::string::npos,
              diagnosis);

    // A reference into the record, so the patch changes what the second replay reads.
    YaxNoxStreamBytes& output = record.runs[0].output;
    const std::vector<YaxMathStreamEntry> listed = EntriesOf(output);
    // With one constraint in the model its status is the entry right after the count. The ASSERT
    // below also catches a missing label, for which Find gives the size of the list.
    const std::size_t status = Find(listed, "Nb of constraints in the model") + 1;
    ASSERT_LT(status, listed.size());
    PatchValue(output, status, static_cast<std::uint32_t>(YaxRuxRelationEnum::NOTCONSISTENT));
    const Replayed other = Replay(record);
    // An ordinary move validates in spite of the changed status, and a diagnosis refuses it.
    EXPECT_EQ(other.result.validated, !diagnosis) << other.output;
    EXPECT_EQ(
        other.output.find(" ERROR : The status of the constraint number  0 differs, the reference status "
                          "is NOTCONSISTENT") != std::string::npos,
        diagnosis);
  }
}

TEST(ManagerRecord, ABodilessManagerOrAContextlessStreamRebuildsNothing) {
  MoveScene scene(false);
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&scene.factory, &topData));
  YaxNoxRecorder::Start();
  manager->Run();
  const std::vector<YaxNoxRecord> records = TakeRecords();
  ASSERT_EQ(records.size(), 1u);
  const std::vector<YaxMathStreamEntry> input = EntriesOf(records[0].runs[0].input);
  ASSERT_FALSE(input.empty());
  // With no bodies the input stops right after their count of zero. There is nothing to rebuild
  // from, so the loader answers with null.
  EXPECT_EQ(input.back().label + " " + input.back().value, "Nb of All Bodies 0");
  HandReplay replay;
  EXPECT_EQ(replay.Load(records[0].runs[0].input), nullptr);

  // Nor does a whole input on a stream without a replay context.
  YaxNoxStream contextless(RecordMove(15).runs[0].input);
  // The bytes are complete and would load through HandReplay; only the context is taken away, so
  // the null result below is due to that alone.
  contextless.SetReplayContext(nullptr);
  EXPECT_EQ(YaxLoadYaxVariationalManager(contextless, 1, kVersion), nullptr);
}

// Under the switch WriteDOFInputs the first-run input ends with the degree-of-freedom geometry and
// body; the switch is read when the library loads, so the recording runs in a child process.
TEST(ManagerRecord, DegreeOfFreedomInputsAreRecordedOnlyUnderTheirSwitch) {
  const auto record = [] {
    DistanceScene scene;
    ManagerSession session(scene);
    session->SetGeometryForDegreesOfFreedom(scene.A.X1, scene.A.body);
    YaxNoxRecorder::Start();
    session.Run();
    std::vector<YaxNoxRecord> records = TakeRecords();
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? YaxNoxRecord() : records.front();
  };
  const YaxNoxRecord recorded = record();
  ASSERT_EQ(recorded.runs.size(), 1u);
  const std::vector<YaxMathStreamEntry> input = EntriesOf(recorded.runs[0].input);
  HandReplay replay;
  // The stream is made here and not through Load, because the test has to ask it afterwards
  // whether the loader read all entries. The rebuilt manager is declared after replay and so is
  // destroyed before it.
  YaxNoxStream stream = replay.Stream(recorded.runs[0].input, true);
  std::unique_ptr<YaxNoxOperator> loaded(YaxLoadYaxVariationalManager(stream, 1, kVersion));
  EXPECT_NE(loaded, nullptr);
  EXPECT_TRUE(stream.IsAtEnd());
  // The child runs this same test with the switch set. It prints how the input ends and returns
  // here, before the lines that start a child, so the processes do not go on starting each other.
  if (std::getenv("WriteDOFInputs")) {
    ASSERT_GE(input.size(), 2u);
    std::cout << "ends with " << input[input.size() - 2].label << " " << input.back().label << "\n";
    return;
  }
  // Without the switch the input ends as in the first test, with a Boolean, although the session
  // was given a geometry and a body for the degrees of freedom.
  EXPECT_EQ(input.back().typeName, "Boolean");
  const ChildResult child =
      RunChild({torvane::testing::SelfProgram(), "--gtest_filter=ManagerRecord.DegreeOfFreedomInputs*"},
               {"WriteDOFInputs=1"});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output, HasSubstr("ends with GeomTag BodyTag"));
}

// The saved stream of the listed entries only, in their order.
YaxNoxStreamBytes KeepEntries(const YaxNoxStreamBytes& iBytes, const std::vector<std::size_t>& iEntries) {
  const std::vector<SavedEntry> entries = SavedEntriesOf(iBytes);
  // Whatever precedes the first entry is copied unchanged, so the result is still a readable
  // stream. The input must hold at least one entry, and the entries are copied in the order of the
  // given indices.
  YaxNoxStreamBytes kept(iBytes.begin(), iBytes.begin() + static_cast<std::ptrdiff_t>(entries.front().start));
  for (std::size_t i : iEntries)
    kept.insert(kept.end(), iBytes.begin() + static_cast<std::ptrdiff_t>(entries[i].start),
                iBytes.begin() + static_cast<std::ptrdiff_t>(entries[i].end));
  return kept;
}

// A version-5 output holds the moves, four model counts and the statuses: no updated bodies, no
// variational-body count, no continuities and nothing after.
TEST(ManagerRecord, AnOutputOfAnOlderLayoutValidatesAtItsVersion) {
  const YaxNoxRecord record = RecordMove(15);
  const YaxNoxStreamBytes& output = record.runs[0].output;
  const std::vector<YaxMathStreamEntry> listed = EntriesOf(output);
  const std::size_t bodies = Find(listed, "NbBodyToUpdate");
  const std::size_t statuses = Find(listed, "Nb of constraints in the model");
  std::vector<std::size_t> kept;
  // For this record the count and two moves of four entries are entries 0 to 8, and NbBodyToUpdate
  // is entry 9.
  for (std::size_t i = 0; i < bodies; ++i) kept.push_back(i);
  // Leaves out NbBodyToUpdate itself and takes the four counts behind it: geometry, constraints,
  // groups and internal geometry, entries 10 to 13. The variational-body count, entry 14, is
  // skipped.
  for (std::size_t i = bodies + 1; i < bodies + 5; ++i) kept.push_back(i);
  // The model's constraint count and the status of its one constraint, entries 15 and 16. The
  // continuity after them is already outside the older layout.
  kept.insert(kept.end(), {statuses, statuses + 1});
  const YaxNoxStreamBytes old = KeepEntries(output, kept);

  HandReplay replay;
  auto* manager = dynamic_cast<YaxVariationalManager*>(replay.Load(record.runs[0].input));
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->Run(), 0);
  YaxNoxStream atItsVersion = replay.Stream(old, true);
  YaxNoxOutput differences;
  // The version passed in selects the layout that is expected. At 5 the shortened stream is read
  // to its end and none of the missing entries is asked for.
  EXPECT_TRUE(manager->ValidateOutput(atItsVersion, differences, 5)) << differences.Get();
  EXPECT_TRUE(atItsVersion.IsAtEnd());
  EXPECT_THAT(differences.Get(), Not(HasSubstr(" bodies are updated")));
  // The same bytes under the current version are refused, because entries which that layout
  // requires are not there.
  YaxNoxStream atTheCurrentVersion = replay.Stream(old, true);
  EXPECT_FALSE(manager->ValidateOutput(atTheCurrentVersion, differences, kVersion));
}

// The solve count is compared only under the switch VariationalPerfoTest, which the library reads
// when it loads: the comparison under it runs in a child process.
TEST(ManagerRecord, SolveCountsAreComparedOnlyUnderTheirSwitch) {
  const YaxNoxRecord record = RecordMove(15);
  const auto withSolves = [&](std::uint32_t iSolves) {
    YaxNoxRecord changed = record;
    // The solve count has no label, so it is found as the entry just before
    // GlobalModificationVersion.
    const std::size_t solves = Find(EntriesOf(changed.runs[0].output), "GlobalModificationVersion") - 1;
    PatchValue(changed.runs[0].output, solves, iSolves);
    std::ostringstream general;
    YaxNoxOutput::AttachOut(&general);
    const bool validated = Replay(changed).result.validated;
    YaxNoxOutput::AttachOut(nullptr);
    return std::pair{validated, general.str()};
  };
  if (std::getenv("VariationalPerfoTest")) {
    // The replay solves once. A recorded 0 means that it now needs more solves than before, and
    // the record is refused; a recorded 5 means that it needs fewer, and the record validates.
    for (const std::uint32_t solves : {0u, 5u}) {
      const auto [validated, general] = withSolves(solves);
      std::cout << solves << " recorded: " << (validated ? "validated" : "not validated") << ", " << general;
    }
    // Reached only in the child, which has the switch set. Returning here keeps it from starting a
    // child of its own.
    return;
  }
  // The same count of 0 that is refused in the child passes here, where the switch is not set.
  EXPECT_TRUE(withSolves(0).first);
  const ChildResult child =
      RunChild({torvane::testing::SelfProgram(), "--gtest_filter=ManagerRecord.SolveCounts*"},
               {"VariationalPerfoTest=1"});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output,
              HasSubstr("0 recorded: not validated,  reg perfo, on passe de 0 runs à 1 runs\n"));
  EXPECT_THAT(child.output, HasSubstr("5 recorded: validated,  perfo OK ! \n"));
}

}  // namespace
}  // namespace replay_test
