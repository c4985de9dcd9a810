// The older layouts of the manager's first-run input: each is read with the defaults of the fields
// it lacks, and the rebuilt manager moves as the recorded one did. Also the output of a run whose
// global modification was handed over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MoveScene.h"
#include "YaxExtNoxReplay.h"
#include "YaxGlobalDRepModification.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxVariationalUtilities.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace move_test {
namespace {

constexpr short kCurrentVersion = 24;
constexpr std::int16_t kWarningsMade = 701;

// Box A with D1 = distance(X0, X1) = 100; X1 moves by 15 and Y0 is frozen softly.
struct RecordedScene : MoveScene {
  RecordedScene() : MoveScene(false) { relations.AddDistance(A.X0, A.X1, 100.0); }
};

// A first-run input as a writer of the given version laid it out, with a light propagation mode,
// warnings made, a soft freeze and update errors returned wherever the layout holds them.
std::vector<std::uint8_t> OldInput(RecordedScene& ioScene, short iVersion) {
  YaxNoxStream stream;
  stream.WriteShort(2);
  stream.WriteBoolean(false);
  if (iVersion >= 19) stream.WriteShort(kWarningsMade);
  stream.WriteBoolean(false);
  if (iVersion >= 8) stream.WriteShort(1);
  if (iVersion >= 9) stream.WriteShort(0);
  const YaxULONG32 bodyTag = ioScene.A.body->GetPersistentTag();
  if (iVersion >= 24) {
    stream.WriteLong(1, "Nb of All Bodies");
    stream.WriteGeometryQrx(ioScene.bodies);
  } else if (iVersion == 23) {
    YaxNoxDebug::NoxWriteRootContainer(stream, ioScene.factory);
  } else if (iVersion >= 10) {
    stream.WriteLong(1);
    stream.WriteLong(0);
    stream.WriteGeometryQrx(ioScene.bodies);
  } else {
    if (iVersion >= 3) stream.WriteLong(1);
    stream.WriteGeometryQrx(ioScene.bodies);
  }
  if (iVersion >= 23) {
    stream.WriteULong(1);
    stream.WriteULong(bodyTag);
  }
  YaxExtNoxReplay::StreamConfig(stream, nullptr);
  if (iVersion >= 21) {
    YaxVariationalUtilities::StreamNoxBaseServices(&ioScene.relations, stream);
  } else if (iVersion == 20) {
    // Services present, the platform's record, and no reference constraints.
    stream.WriteBoolean(true);
    YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(ioScene.relations, stream);
    stream.WriteLong(0);
  } else if (iVersion >= 7 && iVersion <= 13) {
    YaxVariationalUtilities::StreamRuxBaseServicesWithMirror(&ioScene.relations, stream);
  } else {
    if (iVersion >= 4) stream.WriteBoolean(true);
    YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(ioScene.relations, stream);
  }
  if (iVersion >= 2) stream.WriteBoolean(false);
  stream.WriteBoolean(false);
  stream.WriteLong(1);
  stream.WriteULong(ioScene.A.X1->GetPersistentTag());
  stream.WriteULong(bodyTag);
  YaxVariationalTransformation(Translation(15, 0, 0)).Stream(stream);
  stream.WriteLong(1);
  stream.WriteULong(ioScene.A.Y0->GetPersistentTag());
  stream.WriteULong(bodyTag);
  if (iVersion >= 5) stream.WriteBoolean(true);
  if (iVersion >= 17) stream.WriteBoolean(true);
  return stream.Save();
}

std::vector<std::string> Values(const YaxNoxStream& iStream) {
  std::vector<std::string> values;
  for (const YaxMathStreamEntry& entry : iStream.ListEntries()) values.push_back(entry.value);
  return values;
}

// The x of the point that a manager's result moves from where the geometry of the tag lay.
double MovedX(YaxVariationalManager& iManager, YaxULONG32 iTag, double iX) {
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  iManager.GetAllGeometriesToMove(geometries, bodies, moves);
  double x = iX;
  for (int i = 1; i <= geometries.Size(); ++i) {
    YaxMathTransformation move;
    moves[i]->GetMathTransformation(move);
    if (geometries[i]->GetPersistentTag() == iTag) x = (move * YaxMathPoint(iX, 30, 20)).GetX();
    delete moves[i];
  }
  return x;
}

TEST(ManagerRecordVersions, OlderLayoutsAreReadWithTheDefaultsOfWhatTheyLack) {
  struct Row {
    short version;
    std::int16_t warningMode;  // recorded from 19 on
    const char* propagation;   // from 8 on
    const char* frozenValue;   // from 5 on
    const char* updateErrors;  // from 17 on
  };
  const Row rows[] = {
      {1, 702, "0", "0", "0"},  {2, 702, "0", "0", "0"},  {3, 702, "0", "0", "0"},  {4, 702, "0", "0", "0"},
      {5, 702, "0", "1", "0"},  {7, 702, "0", "1", "0"},  {8, 702, "1", "1", "0"},  {9, 702, "1", "1", "0"},
      {10, 702, "1", "1", "0"}, {13, 702, "1", "1", "0"}, {14, 702, "1", "1", "0"}, {17, 702, "1", "1", "1"},
      {18, 702, "1", "1", "1"}, {19, 701, "1", "1", "1"}, {20, 701, "1", "1", "1"}, {21, 701, "1", "1", "1"},
      {23, 701, "1", "1", "1"}, {24, 701, "1", "1", "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "version " << row.version);
    RecordedScene scene;
    YaxNoxStream input(OldInput(scene, row.version));
    std::unique_ptr<YaxNoxOperator> loaded(YaxLoadYaxVariationalManager(input, 1, row.version));
    auto* manager = dynamic_cast<YaxVariationalManagerImpl*>(loaded.get());
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(input.IsFailed());
    EXPECT_TRUE(input.IsAtEnd());
    EXPECT_EQ(manager->GetWarningMode(), row.warningMode);

    // What the rebuilt manager records of itself: its mode, an empty automatic-constraining block,
    // then after the moves and frozen entries the frozen value and the update-error flag.
    YaxNoxStream again;
    again.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
    manager->WriteFirstRunInput(again);
    const std::vector<std::string> values = Values(again);
    ASSERT_GE(values.size(), 8u);
    EXPECT_EQ(values[4], row.propagation);
    EXPECT_EQ(values[5], "0");
    EXPECT_EQ(values[values.size() - 2], row.frozenValue);
    EXPECT_EQ(values.back(), row.updateErrors);

    ASSERT_EQ(manager->Run(), 0);
    EXPECT_NEAR(MovedX(*manager, scene.A.X0->GetPersistentTag(), 0.0), 15.0, 1e-6);
    // Implicit constraints are made, so no automatic-constraining results are recorded: the error
    // flag follows the statuses at once.
    YaxNoxStream output;
    manager->WriteOutput(output);
    const std::vector<YaxMathStreamEntry> entries = output.ListEntries();
    std::size_t statuses = 0;
    while (statuses < entries.size() && entries[statuses].label != "Nb of constraints in the model")
      ++statuses;
    ASSERT_LT(statuses + 3, entries.size());
    EXPECT_EQ(entries[statuses + 3].typeName, "Boolean");
  }
}

TEST(ManagerRecordVersions, ARunWhoseGlobalModificationWasHandedOverRecordsAnEmptyOne) {
  RecordedScene scene;
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  YaxGlobalDRepModification* taken = nullptr;
  session->GetGlobalModification(taken);
  ASSERT_NE(taken, nullptr);
  delete taken;
  YaxNoxStream written;
  session->WriteOutput(written);
  EXPECT_EQ(written.ListEntries().back().label, "NbEntries");
  YaxNoxStream read(written.Save());
  YaxNoxOutput differences;
  EXPECT_TRUE(session->ValidateOutput(read, differences, kCurrentVersion)) << differences.Get();
}

// Further-run inputs written and read by hand: a manager that never ran writes a lone true and
// reads one back unchanged; an input older than the target values drops them with a line each; a
// manager whose services cannot hold target values refuses them.
TEST(ManagerRecordVersions, FurtherRunInputsOfManagersThatCannotTakeThem) {
  RecordedScene scene;
  ManagerSession session(scene);
  auto& manager = static_cast<YaxVariationalManagerImpl&>(session.Manager());
  YaxNoxStream pending;
  manager.WriteFurtherRunInput(pending);
  ASSERT_EQ(pending.ListEntries().size(), 1u);
  EXPECT_EQ(pending.ListEntries().front().value, "1");
  EXPECT_EQ(YaxVariationalManagerImpl::ReadFurtherRunInput(&manager, pending, 1, kCurrentVersion), &manager);

  const auto targets = [&](int iCount) {
    YaxNoxStream stream;
    stream.WriteBoolean(false);
    stream.WriteLong(0, "NbMovedObject");
    stream.WriteLong(iCount, "NbManipulatedConstraints");
    for (int k = 0; k < iCount; ++k) {
      stream.WriteULong(1, "CstIdx");
      stream.WriteDouble(80.0, "TargetValue");
    }
    return stream;
  };
  std::ostringstream printed;
  YaxNoxOutput::AttachOut(&printed);
  YaxNoxStream old = targets(2);
  EXPECT_EQ(YaxVariationalManagerImpl::ReadFurtherRunInput(&manager, old, 1, 19), &manager);
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_EQ(printed.str(),
            "Old Stream, please register the replay !!\nOld Stream, please register the replay !!\n");
  // The host's own services are no wrapper of the library.
  YaxNoxStream current = targets(1);
  EXPECT_EQ(YaxVariationalManagerImpl::ReadFurtherRunInput(&manager, current, 1, kCurrentVersion), nullptr);
  YaxNoxStream none = targets(0);
  EXPECT_EQ(YaxVariationalManagerImpl::ReadFurtherRunInput(&manager, none, 1, kCurrentVersion), &manager);
}

}  // namespace
}  // namespace move_test
