// Records of the library's operators: each replays in a new process and refuses another run's
// output, a damaged input rebuilds nothing, old layouts are read with their defaults, and the inputs
// that fuzzing found stay harmless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GeometryBlockPayload.h"
#include "LoaderInput.h"
#include "OperatorRecords.h"
#include "SavedStreamBytes.h"
#include "YaxGeoFactory.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxOutput.h"
#include "YaxNoxReplayer.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxVariationalOpFactory.h"
#include "YaxVariationalUtilities.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

using testing::HasSubstr;
using torvane::testing::ChildResult;
using torvane::testing::PatchValue;
using torvane::testing::RunChild;
using torvane::testing::SavedEntriesOf;
using torvane::testing::SavedEntry;
using torvane_test::FindLoader;
using torvane_test::LibraryOperatorCases;
using torvane_test::RecordedCase;

std::string TempFile(const std::string& iName) {
  return ::testing::TempDir() + "/torvane-" + std::to_string(getpid()) + "-" + iName;
}

ChildResult ReplayInNewProcess(const YaxNoxRecord& iRecord) {
  const std::string file = TempFile("record.tvr");
  YaxString error;
  EXPECT_EQ(YaxNoxSaveRecords(file.c_str(), {iRecord}, error), S_OK) << error;
  const char* bin = std::getenv("TORVANE_BIN");
  const ChildResult result = RunChild({std::string(bin ? bin : ".") + "/torvane-replay", file});
  std::filesystem::remove(file);
  return result;
}

TEST(LibraryRecords, EachOperatorValidatesInANewProcessAndRefusesAnotherOutput) {
  const std::map<std::string, short> versions = {{"YaxVariationalManager", 24},
                                                 {"YaxVarConstraintsAnalyzer", 2},
                                                 {"YaxVariationalImpactRequest", 3},
                                                 {"YaxVarConstraintsToolsOperator", 3},
                                                 {"YaxVariationalAutomaticConstraining", 1},
                                                 {"YaxTransformPCurveOpe", 2},
                                                 {"YaxVariationalSheetCartonOperator", 13}};
  for (const RecordedCase& recorded : LibraryOperatorCases()) {
    SCOPED_TRACE(recorded.name);
    ASSERT_EQ(recorded.record.runs.size(), 1u);
    EXPECT_EQ(recorded.record.level, 1);
    EXPECT_EQ(recorded.record.version, versions.at(recorded.record.operatorId.str()));
    // Exact exit codes, so that a sanitizer's finding in the child fails the test too.
    const ChildResult same = ReplayInNewProcess(recorded.record);
    EXPECT_EQ(same.exitCode, 0) << same.output;
    EXPECT_THAT(same.output, HasSubstr(recorded.record.operatorId.str() + ": validated"));
    const ChildResult other = ReplayInNewProcess(recorded.WithOtherOutput());
    EXPECT_EQ(other.exitCode, 1) << other.output;
    EXPECT_THAT(other.output, HasSubstr("not validated"));
  }
}

TEST(LibraryRecords, ADiagnosisRecordedBeforeVersion2NeverValidates) {
  YaxNoxRecord diagnosis = torvane_test::AnalyzerDiagnosisRecord();
  YaxNoxOutput messages;
  ASSERT_TRUE(YaxNoxReplay(diagnosis, messages).validated) << messages.Get();
  diagnosis.version = 1;
  EXPECT_FALSE(YaxNoxReplay(diagnosis, messages).validated);
}

TEST(LibraryRecords, AnImpactRequestRunTwiceNamesTheListThatDiffers) {
  YaxNoxRecord once = torvane_test::ImpactRecord();
  once.runs[0].output = torvane_test::ImpactRecord(2).runs[0].output;
  YaxNoxOutput messages;
  EXPECT_FALSE(YaxNoxReplay(once, messages).validated);
  EXPECT_THAT(messages.Get(), HasSubstr("constraints list differ"));
}

TEST(LibraryRecords, TheReplayHostRecordsAMoveWithoutAFileAndPrintsWhatAMismatchFinds) {
  const char* bin = std::getenv("TORVANE_BIN");
  const ChildResult recorded = RunChild({std::string(bin ? bin : ".") + "/torvane-replay"});
  EXPECT_EQ(recorded.exitCode, 0) << recorded.output;
  EXPECT_THAT(recorded.output, HasSubstr("YaxVariationalManager: validated"));
  YaxNoxRecord moved = torvane_test::ManagerMoveRecord(15);
  moved.runs[0].output = torvane_test::ManagerMoveRecord(16).runs[0].output;
  const ChildResult differs = ReplayInNewProcess(moved);
  EXPECT_EQ(differs.exitCode, 1) << differs.output;
  EXPECT_THAT(differs.output, HasSubstr("Wrong tranformation for geom "));
}

// The loader's answer to a damaged input: whether it rebuilt an operator, and whether it read the
// input to a failure.
struct Loaded {
  bool made;
  bool failed;
};

Loaded Load(const YaxNoxRecord& iRecord, const YaxNoxStreamBytes& iInput) {
  YaxNoxStream input(iInput);
  const std::unique_ptr<YaxNoxOperator> made(
      FindLoader(iRecord.operatorId.str())(input, iRecord.level, iRecord.version));
  return {made != nullptr, input.IsFailed()};
}

TEST(LibraryRecords, AnInputCutShortOrWithAnImpossibleCountRebuildsNothing) {
  constexpr std::uint8_t kLong = 6, kULong = 7;
  for (const RecordedCase& recorded : LibraryOperatorCases()) {
    SCOPED_TRACE(recorded.name);
    const YaxNoxStreamBytes& input = recorded.Input();
    ASSERT_TRUE(Load(recorded.record, input).made);
    const std::vector<SavedEntry> entries = SavedEntriesOf(input);
    int integers = 0, refused = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const YaxNoxStreamBytes cut(input.begin(),
                                  input.begin() + static_cast<std::ptrdiff_t>(entries[k].start));
      EXPECT_FALSE(Load(recorded.record, cut).made) << "cut before entry " << k;
      const std::uint8_t type = input[entries[k].start];
      if (type != kLong && type != kULong) continue;
      ++integers;
      // Any integer may be a count: the loader answers null whenever the value made it fail, and a
      // count of -1 or 2^31-1 always does. A record that starts with its body count and gives 0
      // there ends at it.
      for (const std::uint32_t value : {0xFFFFFFFFu, 0x7FFFFFFFu, 0u}) {
        YaxNoxStreamBytes damaged = input;
        PatchValue(damaged, k, value);
        const Loaded loaded = Load(recorded.record, damaged);
        EXPECT_FALSE(loaded.made && loaded.failed) << "entry " << k << " set to " << value;
        EXPECT_TRUE(k > 0 || !loaded.made) << "body count set to " << value;
        refused += loaded.made || value == 0 ? 0 : 1;
      }
    }
    // A record written without bodies ends at its count of 0: the loader stops there, reading
    // nothing beyond it.
    if (entries.size() > 1 && input[entries[0].start] == kLong) {
      YaxNoxStreamBytes ended(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(entries[1].start));
      PatchValue(ended, 0, 0u);
      const Loaded loaded = Load(recorded.record, ended);
      EXPECT_FALSE(loaded.made || loaded.failed) << "a record that ends at its body count of 0";
    }
    // The body count at least, where the record has integers.
    if (integers > 0) {
      EXPECT_GE(refused, 2);
    }
  }
}

// The impact request's input in the layout of a stream version: the services in the platform's
// form before version 3, five options before version 2. The five recorded options are false and the
// two later ones true, so that what the output shows as true was read or is a default.
YaxNoxStreamBytes ImpactInputOfVersion(short iVersion) {
  move_test::MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  YaxNoxStream input;
  input.WriteLong(1, "Nb of Bodies");
  input.WriteGeometryQrx(scene.bodies);
  YaxExtNoxReplay::StreamConfig(input, nullptr);
  if (iVersion < 3)
    YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(scene.relations, input);
  else
    YaxVariationalUtilities::StreamNoxBaseServices(&scene.relations, input);
  for (int block = 0; block < 4; ++block) input.WriteLong(0);
  for (int option = 1; option <= (iVersion < 2 ? 5 : 7); ++option) input.WriteBoolean(option > 5);
  return input.Save();
}

TEST(LibraryRecords, OldLayoutsAreReadWithTheirDefaults) {
  struct Layout {
    short version;
    const char* lastOptions;  // what the dump shows for the last two options
  };
  for (const Layout& layout : {Layout{1, "FALSE"}, Layout{2, "TRUE"}, Layout{3, "TRUE"}}) {
    SCOPED_TRACE(layout.version);
    YaxNoxStream input(ImpactInputOfVersion(layout.version));
    const std::unique_ptr<YaxNoxOperator> loaded(
        FindLoader("YaxVariationalImpactRequest")(input, 1, layout.version));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(input.IsAtEnd() && !input.IsFailed());
    YaxNoxOutput dump;
    loaded->Dump(dump);
    EXPECT_THAT(dump.Get(), HasSubstr("_PropagateByInactivatedEquations :   FALSE"));
    EXPECT_THAT(dump.Get(), HasSubstr("_ShowConstraintsInternalToGroups :   FALSE"));
    EXPECT_THAT(dump.Get(),
                HasSubstr(std::string("_ShowInactivatedConstraints :        ") + layout.lastOptions));
    EXPECT_THAT(dump.Get(),
                HasSubstr(std::string("_ShowInactivatedEquations :          ") + layout.lastOptions));
  }
}

TEST(LibraryRecords, AToolsInputWithANullGeometryNamesTagZeroAndLoads) {
  move_test::MoveScene scene(false);
  YaxTopData topData;
  YaxVarConstraintsToolsOperator tools(&scene.factory, &topData);
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  bodies.Append(scene.A.body);
  bodies.Append(scene.A.body);
  geometries.Append(scene.A.X0);
  geometries.Append(nullptr);
  YaxRawCollint contracts;
  contracts.Append(0);
  contracts.Append(0);
  tools.SetInputs(YaxRuxRelationEnum::DistanceConstraint, bodies, geometries, YaxListValYaxBoolean(),
                  contracts);
  YaxNoxStream written;
  tools.WriteInput(written);
  std::vector<std::string> tags;
  for (const YaxMathStreamEntry& entry : written.ListEntries())
    if (entry.label == "GeomTag") tags.push_back(entry.value);
  EXPECT_EQ(tags, (std::vector<std::string>{std::to_string(scene.A.X0->GetPersistentTag()), "0"}));
  YaxNoxStream read(written.Save());
  const std::unique_ptr<YaxNoxOperator> loaded(FindLoader("YaxVarConstraintsToolsOperator")(read, 1, 3));
  EXPECT_NE(loaded, nullptr);
  EXPECT_TRUE(read.IsAtEnd() && !read.IsFailed());
}

TEST(LibraryRecords, EveryListedOperatorHasAnExportedLoader) {
  YaxVariationalOpFactory factory;
  YaxListValYaxString listed;
  ASSERT_EQ(factory.GetAvailableOperators(listed), S_OK);
  ASSERT_EQ(listed.Size(), 7);
  for (const YaxString& identifier : listed)
    EXPECT_NE(FindLoader(identifier.str()), nullptr) << identifier.str();
}

// The inputs that fuzzing found, under fuzz-findings/load-<operator identifier>/, are refused
// without harm (the sanitizers watch the rest): the loader rebuilds nothing, or the output part
// does not validate. Those under fuzz-findings/geometry-block/ are payloads of a geometry block,
// which reads as nothing.
TEST(LibraryRecords, TheInputsThatFuzzingFoundAreRefused) {
  int replayed = 0;
  for (const auto& folder : std::filesystem::directory_iterator(TORVANE_FUZZ_FINDINGS)) {
    const std::string target = folder.path().filename().string();
    const bool block = target == "geometry-block";
    ASSERT_TRUE(block || target.rfind("load-", 0) == 0) << target;
    const torvane_test::YaxNoxLoader loader = block ? nullptr : FindLoader(target.substr(5));
    ASSERT_TRUE(block || loader) << target;
    for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
      std::ifstream in(file.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
      YaxListPtrYaxGeometry objects;
      if (block)
        EXPECT_EQ(YaxGeoFactory::ReadGeometryBlock(
                      torvane_test::GeometryBlockAround(bytes.data(), bytes.size()), objects),
                  nullptr)
            << file.path();
      else
        EXPECT_FALSE(torvane_test::LoadRunAndValidate(loader, bytes.data(), bytes.size()).validated)
            << file.path();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

// A free surface and a p-curve of a block go to the kernel's readers through the same bounds as a
// body: one real made NaN in either (the radius, a direction of the line), the block reads as
// nothing, though the kernel itself would take it.
TEST(LibraryRecords, AFreeSurfaceOrPCurveOfABlockIsBoundedBeforeTheKernelReadsIt) {
  YaxGeoFactory factory;
  YaxCylinder* cylinder = factory.CreateCylinder(YaxMathAxis(), 4.0, YaxSurLimits(0, 6, -2, 2));
  ASSERT_NE(cylinder, nullptr);
  YaxPCurve* line = factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(3, 4), cylinder);
  ASSERT_NE(line, nullptr);
  const std::vector<std::uint8_t> block = factory.WriteGeometryBlock(YaxListPtrYaxGeometry{cylinder, line});
  constexpr std::size_t kHeader = 4 + 4 + 8 + 4;  // magic, version, length, checksum
  const std::vector<std::uint8_t> payload(block.begin() + kHeader, block.end());
  const auto read = [](const std::vector<std::uint8_t>& iPayload) {
    YaxListPtrYaxGeometry objects;
    return YaxGeoFactory::ReadGeometryBlock(
               torvane_test::GeometryBlockAround(iPayload.data(), iPayload.size()), objects) != nullptr;
  };
  ASSERT_TRUE(read(payload));
  for (const double value : {4.0, 0.8}) {
    SCOPED_TRACE(value);
    std::uint8_t bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    const auto at = std::search(payload.begin(), payload.end(), std::begin(bytes), std::end(bytes));
    ASSERT_NE(at, payload.end());
    std::vector<std::uint8_t> crafted = payload;
    const double nan = std::nan("");
    std::memcpy(crafted.data() + (at - payload.begin()), &nan, sizeof nan);
    EXPECT_FALSE(read(crafted));
  }
}

}  // namespace
