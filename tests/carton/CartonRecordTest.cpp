// The sheet-carton operator's replay record: a recorded fold replays in a fresh factory to the same
// output, another output is refused, an interruption replays where it happened, damaged records give
// no operator, and the dumps and checks say what the operator was given and what it found.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "CartonOperatorScene.h"
#include "CheckFailureCounter.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxNoxStream.h"
#include "YaxNoxTransaction.h"

namespace {

using torvane_test::FoldScene;
using torvane_test::TrayBlank;

constexpr double kPi = std::numbers::pi;
constexpr short kVersion = 13;

enum Panel { kBase, kRight, kLeft, kTop, kBottom };
constexpr Panel kFlaps[] = {kRight, kLeft, kTop, kBottom};

// The open tray with every flap targeted at the angle.
struct TargetedTray : FoldScene {
  explicit TargetedTray(double iAngle = -kPi / 2) : FoldScene(TrayBlank()) {
    fold->SetReferenceWall(WallFace(kBase));
    for (Panel flap : kFlaps) fold->AddTargetAngle(Crease(kBase, flap), iAngle);
  }
};

// A host's bar that refuses at once.
class RefusingBar : public YaxNoxProgressBar {
 public:
  int SetProgress(double, double, int, const char*) override { return 0; }
};

class CapturedOut {
 public:
  CapturedOut() { YaxNoxOutput::AttachOut(&_text); }
  ~CapturedOut() { YaxNoxOutput::AttachOut(nullptr); }
  std::string Text() const { return _text.str(); }

 private:
  std::ostringstream _text;
};

YaxNoxRecord RecordRun(YaxVariationalSheetCartonOperator& ioFold, int iExpectedRun) {
  YaxNoxRecorder::Start();
  EXPECT_EQ(ioFold.Run(), iExpectedRun);
  YaxNoxRecorder::Stop();
  std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
  EXPECT_EQ(records.size(), 1u);
  return records.empty() ? YaxNoxRecord() : records.front();
}

// The operator rebuilt from an input record by the exported loader, with the stream whose replay
// object keeps the factory of the body read back; the operator, declared last, goes first.
struct Loaded {
  std::unique_ptr<YaxNoxStream> input;
  std::unique_ptr<YaxNoxOperator> fold;
  YaxNoxOperator* operator->() const { return fold.get(); }
  YaxNoxOperator& operator*() const { return *fold; }
};
Loaded Load(const YaxNoxStreamBytes& iInput, short iVersion = kVersion) {
  Loaded loaded{std::make_unique<YaxNoxStream>(iInput), nullptr};
  loaded.fold.reset(YaxLoadYaxVariationalSheetCartonOperator(*loaded.input, 1, iVersion));
  return loaded;
}

YaxNoxStreamBytes InputOf(YaxNoxOperator& iFold) {
  YaxNoxStream stream;
  iFold.WriteInput(stream);
  return stream.Save();
}
YaxNoxStreamBytes OutputOf(YaxNoxOperator& iFold) {
  YaxNoxStream stream;
  iFold.WriteOutput(stream);
  return stream.Save();
}

bool Validates(YaxNoxOperator& iFold, const YaxNoxStreamBytes& iOutput, std::string* oText = nullptr) {
  YaxNoxStream recorded(iOutput);
  YaxNoxOutput text;
  const bool same = iFold.ValidateOutput(recorded, text, kVersion);
  if (oText != nullptr) *oText = text.Get();
  return same;
}

// The saved form without its last bytes: the entry they belong to is cut.
YaxNoxStreamBytes Cut(YaxNoxStreamBytes iBytes, size_t iDropped) {
  iBytes.resize(iBytes.size() - iDropped);
  return iBytes;
}

// Records a solved run of the fold and replays it: the replay validates against its own output,
// and not against the output of the other fold's solved run. Answers what that refusal reports.
std::string ReplayAgainstItsOwnAndAnotherRun(YaxVariationalSheetCartonOperator& ioFold,
                                             YaxVariationalSheetCartonOperator& ioOther) {
  const YaxNoxRecord recorded = RecordRun(ioFold, YaxVarSheetCartonRun_Solved);
  EXPECT_EQ(recorded.operatorId.str(), "YaxVariationalSheetCartonOperator");
  YaxNoxOutput output;
  const YaxNoxReplayResult replayed = YaxNoxReplay(recorded, output);
  EXPECT_TRUE(replayed.replayed) << replayed.message.str();
  EXPECT_TRUE(replayed.validated) << output.Get();

  EXPECT_EQ(ioOther.Run(), YaxVarSheetCartonRun_Solved);
  YaxNoxRecord swapped = recorded;
  if (!swapped.runs.empty()) swapped.runs[0].output = OutputOf(ioOther);
  YaxNoxOutput differences;
  EXPECT_FALSE(YaxNoxReplay(swapped, differences).validated);
  EXPECT_NE(differences.Get().find("Error, angle value differs for bend"), std::string::npos)
      << differences.Get();
  return differences.Get();
}

TEST(CartonRecord, ARecordedFoldReplaysToItsOutputAndRefusesAnother) {
  TargetedTray tray;
  short level = 0, version = 0;
  std::unique_ptr<YaxExtNoxReplay> factory(tray.fold->IsRecordable(level, version));
  EXPECT_NE(factory, nullptr);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(version, kVersion);

  TargetedTray shallower(-kPi / 4);
  const std::string differences = ReplayAgainstItsOwnAndAnotherRun(*tray.fold, *shallower.fold);
  EXPECT_NE(differences.find("Wrong tranformation for wall"), std::string::npos);
}

// The tray with webbed corners: each flap at the angle, each corner's diagonal raised. Its record
// holds orientations and a cycle of four vertices of five creases.
struct WebbedTray : FoldScene {
  explicit WebbedTray(double iAngle) : FoldScene(torvane_test::WebbedTrayBlank()) {
    fold->SetReferenceWall(WallFace(kBase));
    for (Panel flap : kFlaps) fold->AddTargetAngle(Crease(kBase, flap), iAngle);
    constexpr int kFirstWeb = kBottom + 1;
    for (int corner = 0; corner < 4; ++corner)
      fold->AddOrientation(Crease(kFirstWeb + 2 * corner, kFirstWeb + 2 * corner + 1), 1);
  }
};

TEST(CartonRecord, AWebbedTrayReplaysToItsOutputAndRefusesAShallowerOne) {
  WebbedTray tray(-kPi / 3);
  WebbedTray shallower(-kPi / 4);
  ReplayAgainstItsOwnAndAnotherRun(*tray.fold, *shallower.fold);
}

// A vertex of four creases from the origin at 0, 45, 120 and 255 degrees, the last sector fixed,
// the first crease at pi/3 and the third oriented: one cycle with one concurrent cycle of four.
struct OrientedVertex : FoldScene {
  explicit OrientedVertex(short iOrientation) : FoldScene(torvane_test::VertexBlank({0, 45, 120, 255})) {
    fold->SetReferenceWall(WallFace(3));
    fold->AddTargetAngle(Crease(3, 0), kPi / 3);
    fold->AddOrientation(Crease(1, 2), iOrientation);
  }
};

TEST(CartonRecord, AVertexReplaysItsCyclesAndRefusesItsOtherSolution) {
  OrientedVertex raised(1);
  const YaxNoxRecord recorded = RecordRun(*raised.fold, YaxVarSheetCartonRun_Solved);
  YaxNoxOutput output;
  const YaxNoxReplayResult replayed = YaxNoxReplay(recorded, output);
  EXPECT_TRUE(replayed.replayed) << replayed.message.str();
  EXPECT_TRUE(replayed.validated) << output.Get();

  OrientedVertex flipped(-1);
  ASSERT_EQ(flipped.fold->Run(), YaxVarSheetCartonRun_Solved);
  std::string differences;
  EXPECT_FALSE(Validates(*raised.fold, OutputOf(*flipped.fold), &differences));
  EXPECT_NE(differences.find("Error, alitude differs for Bend"), std::string::npos) << differences;

  // An operator that has not run has an empty model: the recorded counts differ.
  FoldScene unrun(torvane_test::VertexBlank({0, 45, 120, 255}));
  EXPECT_FALSE(Validates(*unrun.fold, OutputOf(*raised.fold), &differences));
}

TEST(CartonRecord, ConnectionsAndSettingsComeBackFromTheInputRecord) {
  TargetedTray tray;
  YaxVarCrtConnection* onFold = tray.fold->CreateConnection(tray.Crease(kBase, kRight));
  onFold->SetType(YaxVarCrtConnection_Bend);
  onFold->SetSupports(YaxMathAxis(), tray.WallFace(kBase), YaxMathAxis(), tray.WallFace(kRight));
  onFold->SetPreferredAngle(-kPi / 2);
  onFold->SetFixedAltitude(0.5);
  tray.fold->AddOrientation(tray.Crease(kBase, kTop), -1);
  tray.fold->AddAltitude(tray.Crease(kBase, kLeft), 0.75);
  tray.fold->SetCheckTargetAngles(true);
  YaxNoxOutput original;
  tray.fold->Dump(original);

  // The loaded operator is given every input again: its dump and its record are the same.
  const YaxNoxStreamBytes input = InputOf(*tray.fold);
  Loaded loaded = Load(input);
  ASSERT_NE(loaded.fold, nullptr);
  YaxNoxOutput reloaded;
  loaded->Dump(reloaded);
  EXPECT_EQ(reloaded.Get(), original.Get());
  EXPECT_NE(original.Get().find(" Orientation -1 for bend "), std::string::npos) << original.Get();
  EXPECT_EQ(InputOf(*loaded), input);
  EXPECT_EQ(loaded->Run(), tray.fold->Run());
  EXPECT_TRUE(Validates(*loaded, OutputOf(*tray.fold)));
}

// A curved bend given as an input keeps its cell, its two walls and every axis point through the
// record: the operator read back writes the same input again.
TEST(CartonRecord, ACurvedBendInputComesBackWithItsAxes) {
  TargetedTray tray;
  const YaxNoxStreamBytes without = InputOf(*tray.fold);
  YaxVarCrtConnection* curved = tray.fold->CreateConnection(tray.Crease(kBase, kBottom));
  curved->SetType(YaxVarCrtConnection_CurvedBend);
  const YaxMathAxis first(YaxMathPoint(0, 0, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0),
                          YaxMathVector(0, 0, 1));
  const YaxMathAxis second(YaxMathPoint(0, 0, 0), YaxMathVector(0, 1, 0), YaxMathVector(-1, 0, 0),
                           YaxMathVector(0, 0, 1));
  curved->AddCurvedBendAxis(YaxMathPoint(10, 0, 0), first, tray.WallFace(kBase), second,
                            tray.WallFace(kBottom));
  curved->AddCurvedBendAxis(YaxMathPoint(20, 0, 0), second, tray.WallFace(kBase), first,
                            tray.WallFace(kBottom));

  const YaxNoxStreamBytes input = InputOf(*tray.fold);
  ASSERT_NE(input, without);
  Loaded loaded = Load(input);
  ASSERT_NE(loaded.fold, nullptr);
  EXPECT_EQ(InputOf(*loaded), input);
}

// A vertex whose 45 degree crease is widened into a strip 4 wide: the strip's creases are a pair of
// parallel bends round a narrow wall. The recorded output carries the pair, and the fold read back
// finds it again.
TEST(CartonRecord, APairOfParallelBendsIsRecordedAndFoundAgain) {
  const auto polar = [](double iRadius, double iDegrees) {
    return torvane_test::PolarPoint(iRadius, iDegrees);
  };
  const YaxMathVector across = polar(2.0, 135.0) - YaxMathPoint(0, 0, 0);
  const YaxMathPoint inner = polar(6.0, 45.0);
  const YaxMathPoint outer = polar(50.0, 45.0);
  FoldScene vertex(std::vector<torvane_test::CartonPanel>{
      {polar(6, 0), polar(50, 0), outer - across, inner - across},
      {inner - across, outer - across, outer + across, inner + across},
      {inner + across, outer + across, polar(50, 82.5), polar(50, 120), polar(6, 120)},
      {polar(6, 120), polar(50, 120), polar(50, 187.5), polar(50, 255), polar(6, 255)},
      {polar(6, 255), polar(50, 255), polar(50, 307.5), polar(50, 360), polar(6, 360)}});
  vertex.fold->SetReferenceWall(vertex.WallFace(3));
  vertex.fold->AddTargetAngle(vertex.Crease(3, 4), kPi / 3);
  const int run = vertex.fold->Run();
  const YaxNoxStreamBytes output = OutputOf(*vertex.fold);
  std::string differences;
  EXPECT_TRUE(Validates(*vertex.fold, output, &differences)) << run << differences;
  Loaded loaded = Load(InputOf(*vertex.fold));
  ASSERT_NE(loaded.fold, nullptr);
  EXPECT_EQ(loaded->Run(), run);
  EXPECT_TRUE(Validates(*loaded, output, &differences)) << differences;
}

// The cycles at the end of an output record, written as the operator writes them, for a fold with
// one cycle: the cycle's own fields, then the given concurrent sub-cycles (the tags of their bends)
// under the announced count, no pairs of parallel bends and the solvability flag.
YaxNoxStreamBytes OneCycleSection(YaxVariationalSheetCartonCycle& iCycle,
                                  const std::vector<std::vector<YaxULONG32>>& iSubCycles,
                                  YaxLONG32 iAnnounced) {
  YaxNoxStream section;
  section.WriteLong(1);
  section.WriteShort(static_cast<std::int16_t>(iCycle.GetStatus()));
  YaxListPtr<YaxGeometry> cells;
  iCycle.GetBendCells(cells);
  section.WriteLong(cells.Size());
  for (const YaxGeometry* cell : cells) section.WriteULong(cell->GetPersistentTag());
  section.WriteShort(static_cast<std::int16_t>(iCycle.GetDOF()));
  section.WriteLong(iAnnounced);
  for (const std::vector<YaxULONG32>& tags : iSubCycles) {
    section.WriteLong(static_cast<YaxLONG32>(tags.size()));
    for (YaxULONG32 tag : tags) section.WriteULong(tag);
  }
  section.WriteShort(0);
  section.WriteBoolean(iCycle.CanBeSolved());
  YaxNoxStreamBytes bytes = section.Save();
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(YaxNoxStream().Save().size()));
  return bytes;
}

// The recorded sub-cycles are rebuilt from their bend tags, a tag without bend giving an empty
// entry; the validation compares how many concurrent cycles there are, not which bends they hold.
// A sub-cycle count the record cannot hold fails the read.
TEST(CartonRecord, RecordedSubCyclesAreRebuiltAndCountedFromTheirTags) {
  OrientedVertex vertex(1);
  ASSERT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_Solved);
  YaxListPtrNoxVoidP copies;
  vertex.fold->GetCycles(copies);
  ASSERT_EQ(copies.Size(), 1);
  std::unique_ptr<YaxVariationalSheetCartonCycle> cycle(
      static_cast<YaxVariationalSheetCartonCycle*>(copies[1]));
  int count = 0;
  std::vector<YaxListPtrYaxVarCrtConnection> lists;
  std::vector<YaxMathPoint> apexes;
  cycle->GetConcurrentCycles(count, lists, apexes);
  ASSERT_EQ(count, 1);
  std::vector<YaxULONG32> tags;
  for (YaxVarCrtConnection* description : lists[0]) {
    tags.push_back(description->GetCellManifoldGroup()->GetPersistentTag());
    delete description;
  }
  ASSERT_EQ(tags.size(), 4u);

  // The operator's own output ends with the section written here from the same cycle.
  const YaxNoxStreamBytes output = OutputOf(*vertex.fold);
  const YaxNoxStreamBytes own = OneCycleSection(*cycle, {tags}, 1);
  ASSERT_LT(own.size(), output.size());
  ASSERT_TRUE(std::equal(own.rbegin(), own.rend(), output.rbegin()));
  const YaxNoxStreamBytes head(output.begin(), output.end() - static_cast<std::ptrdiff_t>(own.size()));

  const YaxULONG32 unknown = 0x7ffffff0;
  const YaxULONG32 wallTag = vertex.WallFace(0)->GetPersistentTag();
  struct Case {
    const char* what;
    std::vector<std::vector<YaxULONG32>> subCycles;
    YaxLONG32 announced;
    bool same;
  };
  const Case cases[] = {
      {"as recorded", {tags}, 1, true},
      {"tags without bend", {{unknown, wallTag, tags[2], tags[3]}}, 1, true},
      {"no bend found", {{unknown, unknown}}, 1, true},
      {"another bend in place of one", {{tags[1], tags[1], tags[2], tags[3]}}, 1, true},
      {"one sub-cycle more", {tags, {tags[0], tags[1]}}, 2, false},
      {"no sub-cycle", {}, 0, false},
      {"negative count", {tags}, -1, false},
      {"count beyond the record", {tags}, 0x7fffffff, false},
  };
  for (const Case& c : cases) {
    YaxNoxStreamBytes recorded = head;
    const YaxNoxStreamBytes section = OneCycleSection(*cycle, c.subCycles, c.announced);
    recorded.insert(recorded.end(), section.begin(), section.end());
    torvane_test::CheckFailureCounter failures;
    std::string differences;
    EXPECT_EQ(Validates(*vertex.fold, recorded, &differences), c.same) << c.what << differences;
    EXPECT_EQ(failures.Count(), 0) << c.what;
    if (!c.same && c.announced == static_cast<YaxLONG32>(c.subCycles.size())) {
      EXPECT_NE(differences.find("\n The number of concurrent cycles differs, " +
                                 std::to_string(c.announced) + " reference cycles and 1 current cycles. \n"),
                std::string::npos)
          << c.what << differences;
    }
  }
  // A record cut inside the sub-cycle's tags fails the read.
  EXPECT_FALSE(Validates(*vertex.fold, Cut(output, 40)));
}

TEST(CartonRecord, AnInterruptedRunRecordsItsStepAndItsReplayStopsThere) {
  TargetedTray tray;
  RefusingBar bar;
  tray.fold->SetProgressBar(&bar);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Interrupted);
  double angle = 0.0;
  YaxMathTransformation placement;
  EXPECT_EQ(tray.fold->GetBendAngle(tray.Crease(kBase, kRight), angle), E_FAIL);
  EXPECT_EQ(tray.fold->GetWallTransformation(tray.WallFace(kRight), placement), E_FAIL);

  // The input written after the run holds the refused step (before the mid-surface flag), so the
  // replay stops at that step.
  YaxNoxStream written;
  tray.fold->WriteInput(written);
  const std::vector<YaxMathStreamEntry> entries = written.ListEntries();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries[entries.size() - 2].value, "1");
  Loaded loaded = Load(written.Save());
  ASSERT_NE(loaded.fold, nullptr);
  CapturedOut out;
  EXPECT_EQ(loaded->Run(), YaxVarSheetCartonRun_Interrupted);
  EXPECT_NE(out.Text().find("INTERRUPTED at step 1\n"), std::string::npos) << out.Text();
  EXPECT_TRUE(Validates(*loaded, OutputOf(*tray.fold)));

  // Without a bar the record holds no step, and the replay runs through.
  TargetedTray plain;
  Loaded unlimited = Load(InputOf(*plain.fold));
  ASSERT_NE(unlimited.fold, nullptr);
  EXPECT_EQ(unlimited->Run(), YaxVarSheetCartonRun_Solved);
}

// A record that ends early, or announces a negative count, gives no operator and no match.
TEST(CartonRecord, DamagedRecordsGiveNoOperatorAndNoMatch) {
  TargetedTray tray;
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  const YaxNoxStreamBytes input = InputOf(*tray.fold);
  const YaxNoxStreamBytes output = OutputOf(*tray.fold);
  for (size_t dropped : {size_t{1}, size_t{9}, size_t{40}}) {
    EXPECT_EQ(Load(Cut(input, dropped)).fold, nullptr) << dropped;
    EXPECT_FALSE(Validates(*tray.fold, Cut(output, dropped))) << dropped;
  }

  // The body and configuration of the record, then a negative angle count.
  YaxNoxStream negativeInput;
  YaxGeometry* body = tray.body;
  negativeInput.WriteGeometryQrx(1, &body);
  YaxExtNoxReplay::StreamConfig(negativeInput, nullptr);
  negativeInput.WriteLong(-1, "number of angle");
  EXPECT_EQ(Load(negativeInput.Save()).fold, nullptr);

  for (int position = 0; position < 3; ++position) {
    YaxNoxStream negativeOutput;
    for (int k = 0; k < 3; ++k) negativeOutput.WriteLong(k == position ? -2 : 5);
    EXPECT_FALSE(Validates(*tray.fold, negativeOutput.Save())) << position;
  }
  EXPECT_TRUE(Validates(*tray.fold, output));
}

TEST(CartonRecord, OlderRecordsStopWhereTheirVersionStopped) {
  TargetedTray tray;
  // A version-4 record ends after its internal bends: no connections and no settings follow.
  YaxNoxStream older;
  YaxGeometry* body = tray.body;
  older.WriteGeometryQrx(1, &body);
  YaxExtNoxReplay::StreamConfig(older, nullptr);
  older.WriteLong(1, "number of angle");
  older.WriteULong(tray.Crease(kBase, kRight)->GetPersistentTag());
  older.WriteDouble(-kPi / 2);
  older.WriteLong(0, "number of orientations");
  older.WriteLong(0, "number of altitudes");
  older.WriteBoolean(true);
  older.WriteULong(tray.WallFace(kBase)->GetPersistentTag());
  older.WriteDouble(2.0);
  older.WriteLong(0, "number of internal bends");
  Loaded loaded = Load(older.Save(), 4);
  ASSERT_NE(loaded.fold, nullptr);
  EXPECT_EQ(loaded->Run(), YaxVarSheetCartonRun_Solved);
  // The same bytes read as a newer version miss their connection count.
  EXPECT_EQ(Load(older.Save(), 5).fold, nullptr);
}

TEST(CartonRecord, DumpListsTheInputsAndTheBodysCartonStructure) {
  TargetedTray tray;
  YaxNoxOutput dump;
  tray.fold->Dump(dump);
  const std::string text = dump.Get();
  const std::string rule = "# -----------------------------------------\n";
  EXPECT_EQ(text.rfind(rule + "#    YaxVariationalSheetCartonOperator     \n" + rule, 0), 0u) << text;
  EXPECT_NE(text.find(rule + "#                  Model                   \n" + rule), std::string::npos);
  std::string walls = "model composed of 5 walls : \n";
  for (int panel = kBase; panel <= kBottom; ++panel)
    walls += std::to_string(tray.WallFace(panel)->GetPersistentTag()) + (panel < kBottom ? "," : ".");
  EXPECT_NE(text.find(walls + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("with 4 bends : \n"), std::string::npos);
  EXPECT_NE(text.find("no glue in the model\n"), std::string::npos);
  EXPECT_NE(text.find(" is the reference wall.\n"), std::string::npos);

  // Without a body there is no structure to list.
  TargetedTray unbodied;
  unbodied.fold->SetBody(nullptr);
  YaxNoxOutput empty;
  unbodied.fold->Dump(empty);
  EXPECT_NE(empty.Get().find("no wall in the model\nno bend in the model\nno glue in the model\n"),
            std::string::npos)
      << empty.Get();
}

// The dump of a result gives each bend's angle and altitude and draws the moved walls; the dump of a
// recorded result prints nothing and reads the record through.
TEST(CartonRecord, DumpOutputListsEveryBendResultAndDrawsTheMovedWalls) {
  TargetedTray tray;
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  YaxNoxDebug::SetNoting(true);
  YaxNoxOutput dump;
  tray.fold->DumpOutput(dump);
  const std::vector<YaxNoxDebugCall> calls = YaxNoxDebug::GetCalls();
  YaxNoxDebug::SetNoting(false);
  const std::string text = dump.Get();
  for (Panel flap : kFlaps) {
    const std::string head = "Bend " + std::to_string(tray.Crease(kBase, flap)->GetPersistentTag());
    const std::size_t at = text.find(head + " angle = ");
    ASSERT_NE(at, std::string::npos) << text;
    // The output prints six significant digits.
    EXPECT_NEAR(std::stod(text.substr(at + head.size() + 9)), -kPi / 2, 1e-5) << text;
    EXPECT_NE(text.find(head + " altitude = "), std::string::npos) << text;
  }
  const auto coloured = std::count_if(calls.begin(), calls.end(), [](const YaxNoxDebugCall& iCall) {
    return iCall.request == YaxNoxDebugRequest::PutColor && iCall.colourCount == 3 &&
           iCall.colour == std::array<int, 3>{15, 9, 0};
  });
  EXPECT_GE(coloured, 4);

  YaxNoxStream recorded(OutputOf(*tray.fold));
  YaxNoxOutput silent;
  tray.fold->DumpOutput(recorded, silent, kVersion);
  EXPECT_EQ(silent.Get(), "");
  EXPECT_FALSE(recorded.IsFailed());
}

TEST(CartonRecord, ChecksReportConflictingInputsAndAcceptASoundFold) {
  TargetedTray tray;
  YaxNoxOutput before;
  EXPECT_EQ(tray.fold->CheckInput(before), YaxCheckDiagnostic_Fine);
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  EXPECT_LT(tray.ClosureGap(), 1e-6);
  YaxNoxOutput after;
  EXPECT_EQ(tray.fold->CheckOutput(after), YaxCheckDiagnostic_Fine) << after.Get();
  EXPECT_NE(after.Get().find(" The model has 4 bends, 0 glues, and 5 walls. \n Run successfull \n"),
            std::string::npos)
      << after.Get();

  TargetedTray conflicting;
  conflicting.fold->AddOrientation(conflicting.Crease(kBase, kRight), 1);
  YaxNoxOutput conflict;
  EXPECT_EQ(conflicting.fold->CheckInput(conflict), YaxCheckDiagnostic_Error);
  EXPECT_NE(conflict.Get().find("target angle and orientation specified for the same fold face"),
            std::string::npos);

  // A target that the solved fold does not meet is an error.
  tray.fold->AddTargetAngle(tray.Crease(kBase, kRight), -kPi / 3);
  YaxNoxOutput missed;
  EXPECT_EQ(tray.fold->CheckOutput(missed), YaxCheckDiagnostic_Error);
  EXPECT_NE(missed.Get().find(" target angle = -1.047"), std::string::npos) << missed.Get();

  // A run that was not well defined did not update: its diagnostics are wrong, nothing else fails.
  FoldScene unanchored(TrayBlank());
  for (Panel flap : kFlaps) unanchored.fold->AddTargetAngle(unanchored.Crease(kBase, flap), -kPi / 2);
  ASSERT_EQ(unanchored.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
  YaxNoxOutput wrong;
  EXPECT_EQ(unanchored.fold->CheckOutput(wrong), YaxCheckDiagnostic_Fine) << wrong.Get();
  EXPECT_NE(wrong.Get().find(" wrong diagnostics \n"), std::string::npos);
}

}  // namespace
