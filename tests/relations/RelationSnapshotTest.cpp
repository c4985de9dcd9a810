// The library's snapshot of relation services in replay records: its stored layout, what survives
// a round trip, and what a damaged or incomplete record gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "RuxBaseServicesSnapshotImpl.h"
#include "SnapshotScene.h"
#include "YaxGMRelationAdapters.h"
#include "YaxSoftwareConfiguration.h"

namespace {

using relations_test::SnapshotScene;
using Entry = std::pair<std::string, std::string>;  // type name, value

std::vector<Entry> Entries(const YaxMathStream& iStream) {
  std::vector<Entry> entries;
  for (const YaxMathStreamEntry& entry : iStream.ListEntries())
    entries.emplace_back(entry.typeName, entry.value);
  return entries;
}

std::string Tag(const YaxGeometry* iObject) { return std::to_string(iObject->GetPersistentTag()); }

std::unique_ptr<YaxNoxBaseServices> ReadBack(YaxNoxStream& ioRecord, YaxGeoFactory& iFactory) {
  YaxNoxBaseServices* read = nullptr;
  YaxVariationalUtilities::UnStreamNoxBaseServices(ioRecord, &iFactory, read, nullptr);
  return std::unique_ptr<YaxNoxBaseServices>(read);
}

std::vector<YaxGMRelation*> Walk(YaxRuxBaseServices& iServices) {
  std::vector<YaxGMRelation*> relations;
  for (YaxGMRelation* r = nullptr; iServices.GetNextRelation(r) == S_OK;) relations.push_back(r);
  return relations;
}

TEST(ServicesSnapshotRecord, KeepsItsStoredLayout) {
  relations_test::BoxScene scene;
  scene.relations.SetName("pin");
  scene.relations.AddMirror(
      YaxMathPlane(YaxMathPoint(0, 0, 5), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0)));
  scene.relations.AddVolatileSet(1, {scene.Top()});
  YaxMathStream record;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::CopyAndStream(&scene.relations, record), S_OK);

  const std::string industry = std::to_string(scene.relations.GetContext().GetIndustry());
  std::vector<Entry> expected = {
      {"ULong", "3"},
      {"ULong", "1"},                 // version, relations
      {"String", "YaxGMMirrorImpl"},  // class tag
      {"ULong", "1"},
      {"ULong", "17"},
      {"ULong", "0"},
      {"ULong", "0"},  // id, type, support index, value mode
      {"Boolean", "0"},
      {"Boolean", "0"},  // no cache, no properties
      {"ULong", "2"},
      {"Boolean", "0"},
      {"ULong", "0"},
      {"Boolean", "1"},
      {"ULong", "0"},  // statuses
      {"ULong", "2"},
      {"Boolean", "0"},
      {"Boolean", "0"},
      {"Boolean", "1"},
      {"Boolean", "0"},  // activity
      {"Double", "0"},
      {"Double", "0"},
      {"Double", "5"},  // plane origin
      {"Double", "1"},
      {"Double", "0"},
      {"Double", "0"},  // first direction
      {"Double", "0"},
      {"Double", "1"},
      {"Double", "0"},  // second direction
      {"ULong", "0"},
      {"ULong", "0"},
      {"ULong", "0"},
      {"ULong", "0"},  // groups, publications, bodies
  };
  for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit)
    expected.emplace_back("Double", "0");
  const std::vector<Entry> tail = {
      {"ULong", industry},
      {"Config", "modeler " + std::to_string(YaxNoxVersionLevel_Newest) + " solver none"},
      {"String", "pin"},
      {"ULong", "1"},
      {"Short", "1"},
      {"ULong", "1"},  // one set of kind 1, one cell
      {"ULong", Tag(scene.Top())},
      {"ULong", Tag(scene.box)},
  };
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(Entries(record), expected);
}

TEST(ServicesSnapshotRecord, StartsWithItsVersionAndCounts) {
  SnapshotScene scene;
  const std::vector<Entry> entries = Entries(scene.Record());
  ASSERT_GE(entries.size(), 4u);
  EXPECT_THAT(std::vector<Entry>(entries.begin(), entries.begin() + 4),
              testing::ElementsAre(Entry{"Short", "2"}, Entry{"Boolean", "1"}, Entry{"ULong", "3"},
                                   Entry{"ULong", "4"}));
}

TEST(ServicesSnapshotRecord, ReadsBackInPlaceOfTheHostServices) {
  SnapshotScene scene;
  YaxNoxStream record = scene.Record();
  const std::unique_ptr<YaxNoxBaseServices> read = ReadBack(record, scene.factory);
  ASSERT_TRUE(read);
  EXPECT_FALSE(record.IsFailed());

  // Equations come after every other relation.
  const std::vector<YaxGMRelation*> relations = Walk(*read);
  std::vector<YaxULONG32> ids;
  for (YaxGMRelation* r : relations) ids.push_back(r->GetId());
  EXPECT_THAT(ids, testing::ElementsAre(scene.d1->GetId(), scene.d2->GetId(), scene.mirror->GetId(),
                                        scene.equation->GetId()));
  ASSERT_EQ(relations.size(), 4u);

  YaxGMConstraint* d1 = relations[0]->SafeCastToGMConstraint();
  ASSERT_TRUE(d1);
  EXPECT_EQ(d1->GetValue(), SnapshotScene::kValue);
  double maximum = 0;
  EXPECT_TRUE(d1->GetFirstOptionalValue(maximum));
  EXPECT_EQ(maximum, SnapshotScene::kMaximum);
  YaxRuxRelationCacheData cache;
  ASSERT_EQ(d1->GetCacheData(cache), S_OK);
  EXPECT_EQ(cache.GetDouble(), SnapshotScene::kCache);
  YaxMathPoint point;
  EXPECT_NE(d1->GetHelpPoint(1, point), S_OK);
  ASSERT_EQ(d1->GetHelpPoint(2, point), S_OK);
  EXPECT_EQ(point, scene.helpPoint);
  YaxIProperty_var properties;
  ASSERT_EQ(d1->GetProperty(properties), S_OK);
  ASSERT_TRUE(properties);
  CORBAAny comment;
  YaxUnicodeString text;
  ASSERT_EQ(properties->get_property("Comment", comment), S_OK);
  ASSERT_TRUE(comment.GetUnicodeString(text));
  EXPECT_EQ(text.ConvertToUTF8(), "\xC3\xA9");

  // The second distance's reference is the first distance itself, with its orientations.
  YaxGMConstraint* d2 = relations[1]->SafeCastToGMConstraint();
  ASSERT_TRUE(d2);
  YaxGMConstraint* reference = nullptr;
  ASSERT_EQ(d2->GetReferenceConstraint(reference), S_OK);
  EXPECT_EQ(reference, d1);
  int first = 0, second = 0;
  EXPECT_EQ(d2->GetOrientation(1, first), S_OK);
  EXPECT_EQ(d2->GetOrientation(2, second), S_OK);
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(1, -1));

  YaxGMRelation* named = nullptr;
  EXPECT_EQ(read->GetConstraintFromName(YaxUnicodeString("d1"), named), S_OK);
  EXPECT_EQ(named, relations[0]);
  YaxGMRelation* untouched = relations[3];
  EXPECT_EQ(read->GetRelationFromID(0, untouched), E_FAIL);
  EXPECT_EQ(read->GetRelationFromID(99, untouched), S_OK);
  EXPECT_EQ(untouched, relations[3]);

  YaxGMRigidGroup* parent = nullptr;
  YaxGMRigidGroup* subGroup = nullptr;
  ASSERT_EQ(read->GetRigidGroupFromID(scene.subGroup->GetId(), subGroup), S_OK);
  ASSERT_TRUE(subGroup);
  subGroup->GetParentGroup(parent);
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->GetId(), scene.group->GetId());

  YaxGMPublication* publication = nullptr;
  ASSERT_EQ(read->GetNextPublication(publication), S_OK);
  YaxGMRelation* published = nullptr;
  publication->GetRelation(published);
  EXPECT_EQ(published, relations[0]);
  EXPECT_EQ(publication->GetKind(), YaxGMPublication::kImposed);

  YaxGMVolatileSetOfObjects* set = nullptr;
  ASSERT_EQ(read->GetNextVolatileSet(set), S_OK);
  int kind = 0;
  EXPECT_EQ(set->GetKind(kind), 1);
}

TEST(ServicesSnapshotRecord, CutAnywhereGivesNoServicesAndAFailedStream) {
  SnapshotScene scene;
  const std::vector<std::uint8_t> saved = scene.Record().Save();
  for (std::size_t length = 0; length < saved.size(); ++length) {
    YaxNoxStream cut(std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)));
    const std::unique_ptr<YaxNoxBaseServices> read = ReadBack(cut, scene.factory);
    ASSERT_FALSE(read) << "cut at " << length << " of " << saved.size();
    ASSERT_TRUE(cut.IsFailed()) << "cut at " << length;
  }
}

TEST(ServicesSnapshotRecord, ServicesThatCannotBeWrittenLeaveTheStreamFailed) {
  YaxNoxBaseServices nothing(nullptr, false);  // no declarative context to record
  YaxNoxStream record;
  YaxVariationalUtilities::StreamNoxBaseServices(&nothing, record);
  EXPECT_TRUE(record.IsFailed());
  const std::vector<Entry> entries = Entries(record);
  ASSERT_GE(entries.size(), 2u);
  EXPECT_THAT(std::vector<Entry>(entries.begin(), entries.begin() + 2),
              testing::ElementsAre(Entry{"Short", "2"}, Entry{"Boolean", "1"}));
}

TEST(ServicesSnapshotRecord, NoServicesWriteOnlyTheirAbsence) {
  YaxNoxStream record;
  YaxVariationalUtilities::StreamNoxBaseServices(nullptr, record);
  EXPECT_THAT(Entries(record), testing::ElementsAre(Entry{"Short", "2"}, Entry{"Boolean", "0"}));
  YaxGeoFactory factory;
  EXPECT_FALSE(ReadBack(record, factory));
  EXPECT_FALSE(record.IsFailed());
}

// A record whose constraints name each other as references, as a host without the live services'
// checks could hold them.
YaxMathStream CyclicReferenceRecord() {
  YaxMathStream record;
  record.WriteULong(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  record.WriteULong(2);
  for (const auto& [id, referenceId] : {std::pair<YaxULONG32, YaxULONG32>{1, 2}, {2, 1}}) {
    auto* named = new YaxGMConstraintImpl;  // the reference as written: only its identifier is read back
    named->SetId(referenceId);
    YaxGMConstraintAdapter reference(named);
    auto* constraint = new YaxGMConstraintImpl;
    constraint->SetId(id);
    constraint->SetType(YaxRuxRelationEnum::DistanceConstraint);
    constraint->SetReferenceConstraint(&reference);
    constraint->SetRelationLevel(RuxBaseServicesSnapshotImpl::kCurrentVersion);
    YaxGMConstraintAdapter adapter(constraint);
    EXPECT_EQ(YaxGMRelationWrapper::Stream(&adapter, record), S_OK);
  }
  for (int count = 0; count < 4; ++count) record.WriteULong(0);  // groups, publications, bodies
  for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit) record.WriteDouble(0);
  record.WriteULong(0);
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
  record.WriteConfig(configuration);
  configuration->Release();
  record.WriteString("");
  record.WriteULong(0);
  return record;
}

TEST(ServicesSnapshotRecord, DropsTheReferenceThatClosesACycle) {
  YaxMathStream record = CyclicReferenceRecord();
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), S_OK);
  const std::unique_ptr<RuxBaseServicesSnapshotImpl> owned(read);
  const std::vector<YaxGMRelation*> relations = Walk(*owned);
  ASSERT_EQ(relations.size(), 2u);
  YaxGMConstraint* reference = nullptr;
  ASSERT_EQ(relations[0]->SafeCastToGMConstraint()->GetReferenceConstraint(reference), S_OK);
  EXPECT_EQ(reference, relations[1]->SafeCastToGMConstraint());
  EXPECT_EQ(relations[1]->SafeCastToGMConstraint()->GetReferenceConstraint(reference), E_FAIL);
  // Written again, the chain ends.
  YaxMathStream again;
  EXPECT_EQ(owned->Stream(again), S_OK);
}

TEST(ServicesSnapshotRecord, AReferenceChainThatLoopsCannotBeWritten) {
  auto* first = new YaxGMConstraintImpl;
  auto* second = new YaxGMConstraintImpl;
  first->SetId(1);
  second->SetId(2);
  YaxGMConstraintAdapter firstAdapter(first), secondAdapter(second);
  first->SetReferenceConstraint(&secondAdapter);
  second->SetReferenceConstraint(&firstAdapter);
  YaxMathStream record;
  EXPECT_EQ(first->Stream(record), E_FAIL);
}

TEST(ServicesSnapshotRecord, AnUnknownClassTagFailsTheRead) {
  YaxMathStream record;
  record.WriteULong(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  record.WriteULong(1);
  record.WriteString("YaxGMSomethingElse");
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  EXPECT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), E_FAIL);
  EXPECT_EQ(read, nullptr);
}

TEST(ServicesSnapshotRecord, OldLayoutCarriesTheReferencesWhenTheSwitchIsDefined) {
  const char* bin = std::getenv("TORVANE_BIN");
  std::vector<std::string> environment{"RuxBaseServices_ForceOldStream=0"};
  for (const char* kept : {"LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(kept)) environment.push_back(std::string(kept) + "=" + value);
  const torvane::testing::ChildResult probe = torvane::testing::RunChildInEnvironment(
      {std::string(bin ? bin : ".") + "/torvane-relations-stream-probe"}, environment);
  EXPECT_EQ(probe.exitCode, 0) << probe.output;
  SnapshotScene scene;  // the probe's scene: the same identifiers
  EXPECT_EQ(probe.output, "version 1\nreference " + std::to_string(scene.d1->GetId()) + " 1 -1 0\n");
}

}  // namespace
