// The library's snapshot of relation services in replay records: its stored layout, what survives
// a round trip, and what a damaged or incomplete record gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "RuxBaseServicesSnapshotImpl.h"
#include "SnapshotScene.h"
#include "TopologyShapes.h"
#include "YaxGMProperties.h"
#include "YaxGMPublicationImpl.h"
#include "YaxGMRelationAdapters.h"
#include "YaxGMSupportImpl.h"
#include "YaxSoftwareConfiguration.h"

namespace {

using relations_test::SnapshotScene;
using Entry = std::pair<std::string, std::string>;  // type name, value

// Flattens a record into its typed entries in stored order, so a test can compare a whole layout
// with one expectation. The stream is taken as const, and the listing covers the whole record even
// when it has already been read, which the publication test uses to compare a consumed record with
// its copy.
std::vector<Entry> Entries(const YaxMathStream& iStream) {
  std::vector<Entry> entries;
  for (const YaxMathStreamEntry& entry : iStream.ListEntries())
    entries.emplace_back(entry.typeName, entry.value);
  return entries;
}

// The persistent tag as decimal text, the form in which an object's ULong entry appears in the
// list from Entries.
std::string Tag(const YaxGeometry* iObject) { return std::to_string(iObject->GetPersistentTag()); }

// Reads the outer record and hands the result to a smart pointer, so a test that stops early frees
// it. A null result alone is ambiguous: a record of absent services and a damaged one both give
// it, and only IsFailed on the stream tells them apart.
std::unique_ptr<YaxNoxBaseServices> ReadBack(YaxNoxStream& ioRecord, YaxGeoFactory& iFactory) {
  YaxNoxBaseServices* read = nullptr;
  YaxVariationalUtilities::UnStreamNoxBaseServices(ioRecord, &iFactory, read, nullptr);
  return std::unique_ptr<YaxNoxBaseServices>(read);
}

// Collects the relations through the cursor protocol: a null pointer asks for the first relation,
// and passing the last one back asks for the next. The loop ends at the first result other than
// S_OK. The services keep ownership, so the pointers are good only as long as the services live.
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
  // One mirror, a name and a set of one cell are enough to fill the relation, name and set
  // sections. The sections for groups, publications and bodies stay empty and show up as bare zero
  // counts.
  scene.relations.AddVolatileSet(1, {scene.Top()});
  YaxMathStream record;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::CopyAndStream(&scene.relations, record), S_OK);

  const std::string industry = std::to_string(scene.relations.GetContext().GetIndustry());
  // The order is the format: the reader takes the entries by position, so moving, adding or
  // dropping one breaks records already stored. A change that makes this list differ needs a new
  // version number and a reader that still accepts the earlier versions.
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
  // The limits sit between the body counts and the industry. Their number comes from the constant,
  // so the expectation follows it, but changing the constant still changes the stored layout.
  for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit)
    expected.emplace_back("Double", "0");
  // After the limits come the industry, the software configuration, the name and then the volatile
  // sets. A set is written as its kind, its cell count and, for each cell, the tag of the cell
  // followed by the tag of its body, here the top face and then the box.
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
  // Two layers meet here. The Short and the Boolean belong to the outer record: its version and
  // whether services are present. The next two open the snapshot inside it: version 3, then the
  // count of the scene's four relations. The two version numbers are independent.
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
  // Fresh objects are made on reading, so the relations are matched by identifier. The order
  // matters too, since the checks below pick relations by position: 0 and 1 are the distances, 2
  // the mirror, 3 the equation.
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
  // The scene has a help point at index 2 and none at 1. Reading must keep the gap: the point may
  // not slide down to index 1.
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
  // These two bytes are the UTF-8 form of one accented letter, so the check fails if the text
  // loses its encoding on the way through the record.
  EXPECT_EQ(text.ConvertToUTF8(), "\xC3\xA9");

  // The second distance's reference is the first distance itself, with its orientations.
  YaxGMConstraint* d2 = relations[1]->SafeCastToGMConstraint();
  ASSERT_TRUE(d2);
  YaxGMConstraint* reference = nullptr;
  ASSERT_EQ(d2->GetReferenceConstraint(reference), S_OK);
  // Pointer equality is the point here. The reference must be resolved to the relation already in
  // the read services and not to a second object with the same identifier, or a change to the
  // first distance would be missed through the second.
  EXPECT_EQ(reference, d1);
  int first = 0, second = 0;
  EXPECT_EQ(d2->GetOrientation(1, first), S_OK);
  EXPECT_EQ(d2->GetOrientation(2, second), S_OK);
  EXPECT_EQ(std::make_pair(first, second), std::make_pair(1, -1));

  YaxGMRelation* named = nullptr;
  EXPECT_EQ(read->GetConstraintFromName(YaxUnicodeString("d1"), named), S_OK);
  EXPECT_EQ(named, relations[0]);
  EXPECT_EQ(read->GetConstraintFromName(YaxUnicodeString("d2"), named), S_OK);
  EXPECT_EQ(named, relations[1]);
  YaxGMEquation* equation = relations[3]->SafeCastToGMEquation();
  ASSERT_TRUE(equation);
  YaxUnicodeString equationText;
  ASSERT_EQ(equation->GetText(equationText), S_OK);
  EXPECT_EQ(equationText.ConvertToUTF8(), "d2=2*d1");
  YaxMathPlane plane;
  ASSERT_TRUE(relations[2]->SafeCastToGMMirror());
  ASSERT_EQ(relations[2]->SafeCastToGMMirror()->GetPlane(plane), S_OK);
  EXPECT_EQ(plane.GetOrigin(), YaxMathPoint(50, 0, 0));
  // The pointer is filled beforehand to show two different failures to find. Identifier 0 is
  // refused with E_FAIL, while an identifier that no relation has, 99, gives S_OK and leaves the
  // pointer as it was. A caller must therefore set it to null first and test the pointer, not only
  // the result.
  YaxGMRelation* untouched = relations[3];
  EXPECT_EQ(read->GetRelationFromID(0, untouched), E_FAIL);
  EXPECT_EQ(read->GetRelationFromID(99, untouched), S_OK);
  EXPECT_EQ(untouched, relations[3]);

  YaxGMRigidGroup* parent = nullptr;
  YaxGMRigidGroup* subGroup = nullptr;
  ASSERT_EQ(read->GetRigidGroupFromID(scene.subGroup->GetId(), subGroup), S_OK);
  ASSERT_TRUE(subGroup);
  // The record holds identifiers of groups, so the parent found here shows that the link was
  // rebuilt between the groups that were read.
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
  // Tries each proper prefix of the record, from no bytes to all but the last. The full length is
  // left out because it reads well. Each cut must give both signs of failure: no services returned
  // and the stream marked as failed.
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
  // The failure is found only after the outer header has gone out, so the stream still starts with
  // a Boolean that says services follow. The failed state is the only sign that the record must
  // not be used.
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
  // Absence is a valid record: the read gives null, yet the stream is not failed. This is the
  // counterpart of the cut records, which give null with a failed stream.
  EXPECT_FALSE(ReadBack(record, factory));
  EXPECT_FALSE(record.IsFailed());
}

using Section = std::function<void(YaxMathStream&)>;
// An empty section is still written, as a zero count. Leaving it out would make the reader take
// the next section's first entry as this one's count.
void NoItems(YaxMathStream& ioRecord) { ioRecord.WriteULong(0); }

// A services record of the given version whose relations, rigid groups and current bodies the
// sections write (each its count, then its items); every other part is empty. Records before
// version 3 end after the name.
YaxMathStream ForgedServices(YaxULONG32 iVersion, const Section& iRelations, const Section& iGroups = NoItems,
                             const Section& iCurrentBodies = NoItems) {
  // The entries are written by hand in the order that the layout test fixes, so a change to that
  // order has to be made here as well. Writing them directly allows contents, such as cycles and
  // unresolved tags, that are hard to get from a real scene.
  YaxMathStream record;
  record.WriteULong(iVersion);
  iRelations(record);
  iGroups(record);
  record.WriteULong(0);  // publications
  iCurrentBodies(record);
  record.WriteULong(0);  // fixed bodies
  for (int limit = 0; limit < YaxDeclarativeContext::kLimitCount; ++limit) record.WriteDouble(0);
  // The industry, which follows the limits as in the layout test.
  record.WriteULong(0);
  YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
  record.WriteConfig(configuration);
  // The configuration is reference counted, and the reference from its creation is given back once
  // it has been written.
  configuration->Release();
  record.WriteString("");
  if (iVersion >= RuxBaseServicesSnapshotImpl::kCurrentVersion) record.WriteULong(0);
  return record;
}

// Two constraints that name each other as references, as a host without the live services' checks
// could hold them.
void ConstraintsNamingEachOther(YaxMathStream& ioRecord) {
  ioRecord.WriteULong(2);
  // Two rounds: constraint 1 is written with reference 2, then constraint 2 with reference 1. Each
  // round builds its own stand-alone objects, so nothing in memory forms a loop and both can be
  // written. The cycle arises only when a reader resolves the identifiers.
  for (const auto& [id, referenceId] : {std::pair<YaxULONG32, YaxULONG32>{1, 2}, {2, 1}}) {
    auto* named = new YaxGMConstraintImpl;  // the reference as written: only its identifier is read back
    named->SetId(referenceId);
    YaxGMConstraintAdapter reference(named);
    auto* constraint = new YaxGMConstraintImpl;
    constraint->SetId(id);
    constraint->SetType(YaxRuxRelationEnum::DistanceConstraint);
    constraint->SetReferenceConstraint(&reference);
    YaxGMConstraintAdapter adapter(constraint);
    EXPECT_EQ(YaxGMRelationWrapper::Stream(&adapter, ioRecord), S_OK);
  }
}

// The version is a parameter because the same two constraints also serve the test of an older
// record. At version 2 the record simply ends after the name, without the count of volatile sets.
YaxMathStream CyclicReferenceRecord(YaxULONG32 iVersion = RuxBaseServicesSnapshotImpl::kCurrentVersion) {
  return ForgedServices(iVersion, ConstraintsNamingEachOther);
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
  // Links are resolved in the order of the relations: 1 to 2 is accepted, then 2 to 1 would lead
  // back to 1 and is dropped. So relation 1 has relation 2 as its reference, relation 2 answers
  // E_FAIL, and the read as a whole still succeeds.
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
  // Unlike the forged record, this loop exists in memory: 1 refers to 2 and 2 back to 1. Writing
  // follows references, so it has to notice the loop and return E_FAIL, since following it would
  // not end.
  first->SetReferenceConstraint(&secondAdapter);
  second->SetReferenceConstraint(&firstAdapter);
  YaxMathStream record;
  EXPECT_EQ(first->Stream(record), E_FAIL);
}

TEST(ServicesSnapshotRecord, AnUnknownClassTagFailsTheRead) {
  YaxMathStream record;
  record.WriteULong(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  record.WriteULong(1);
  // The relation count promises one relation, and its class tag names no class the reader knows.
  // The read gives E_FAIL and leaves the output null, so the caller has nothing to free.
  record.WriteString("YaxGMSomethingElse");
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  EXPECT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), E_FAIL);
  EXPECT_EQ(read, nullptr);
}

TEST(ServicesSnapshotRecord, OldLayoutCarriesTheReferencesWhenTheSwitchIsDefined) {
  const char* bin = std::getenv("TORVANE_BIN");
  // The switch is given the value 0 on purpose. Being defined is what counts, so even 0 selects
  // the old layout, as the version 1 in the probe's output shows. A separate process is used so
  // that the setting reaches the probe without changing this process or its other tests.
  std::vector<std::string> environment{"RuxBaseServices_ForceOldStream=0"};
  // The child gets only the variables listed here. The library path is passed on so that the probe
  // can load its shared libraries, and the sanitizer options so that it runs under the same
  // settings as this process. A variable that is not set is left out and not passed as empty.
  for (const char* kept : {"LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(kept)) environment.push_back(std::string(kept) + "=" + value);
  const torvane::testing::ChildResult probe = torvane::testing::RunChildInEnvironment(
      {std::string(bin ? bin : ".") + "/torvane-relations-stream-probe"}, environment);
  EXPECT_EQ(probe.exitCode, 0) << probe.output;
  // The scene is built here only for its identifiers. The expected text holds as long as the probe
  // builds the same scene in the same order.
  SnapshotScene scene;  // the probe's scene: the same identifiers
  // The first distance's reference is the one that only the recorded wrapper knew.
  EXPECT_EQ(probe.output, "version 1\nreference " + std::to_string(scene.d2->GetId()) +
                              " -1 1 0\nreference " + std::to_string(scene.d1->GetId()) +
                              " 1 -1 0\nsets 1:1\n");
}

}  // namespace

namespace {

TEST(ServicesSnapshotRecord, AnOlderVersionReadsWithoutSetsAndIsWrittenAtTheCurrentOne) {
  YaxMathStream record = CyclicReferenceRecord(2);
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), S_OK);
  const std::unique_ptr<RuxBaseServicesSnapshotImpl> owned(read);
  EXPECT_EQ(owned->GetVersion(), 2u);
  // Reaching the end, and not failing there, shows that the reader does not look for the set count
  // in a version 2 record. Asking for a set then gives E_FAIL, as for services that have none.
  EXPECT_TRUE(record.IsAtEnd());
  YaxGMVolatileSetOfObjects* set = nullptr;
  EXPECT_EQ(owned->GetNextVolatileSet(set), E_FAIL);
  YaxMathStream again;
  // The snapshot remembers the version it was read from, 2, but Stream does not use it for
  // writing: the new record starts with the current version. Reading and writing an old record
  // therefore upgrades it.
  ASSERT_EQ(owned->Stream(again), S_OK);
  YaxULONG32 version = 0;
  again.ReadULong(version);
  EXPECT_EQ(version, RuxBaseServicesSnapshotImpl::kCurrentVersion);
}

// How far the parents of a group, and its sub-groups, lead; kFar stands for a cycle.
constexpr int kFar = 10;
// Counts the group itself as the first step: 1 for a group without a parent, 2 for one whose
// parent has none. On a cycle the walk would not end by itself, so it stops at kFar and returns
// 10, which the test takes as a cycle.
int ParentSteps(YaxGMRigidGroup* iGroup) {
  int steps = 0;
  for (YaxGMRigidGroup* group = iGroup; group && steps < kFar; ++steps) {
    // Set to null in each round, so that a group without a parent ends the walk even if the call
    // leaves the pointer alone.
    YaxGMRigidGroup* parent = nullptr;
    group->GetParentGroup(parent);
    group = parent;
  }
  return steps;
}
// The greatest number of levels below the group: 0 without sub-groups, 1 when its sub-groups have
// none of their own. The depth limit is what ends the recursion on a cycle, where the result is
// kFar. The cost grows with the number of sub-groups at each level, which is one at most in this
// test.
int SubGroupDepth(YaxGMRigidGroup* iGroup, int iDepth = 0) {
  if (iDepth >= kFar) return kFar;
  YaxListPtrYaxGMRigidGroup subGroups;
  iGroup->GetSubGroups(subGroups);
  int deepest = iDepth;
  for (YaxGMRigidGroup* subGroup : subGroups)
    deepest = std::max(deepest, SubGroupDepth(subGroup, iDepth + 1));
  return deepest;
}

TEST(ServicesSnapshotRecord, DropsTheGroupLinksThatCloseACycle) {
  // Groups 1 and 2, each the parent and the only sub-group of the other.
  YaxMathStream record =
      ForgedServices(RuxBaseServicesSnapshotImpl::kCurrentVersion, NoItems, [](YaxMathStream& ioRecord) {
        // Each group is written as a short, its identifier, the member count, the sub-group count
        // with the identifiers, and its parent. The rounds give group 1 with sub-group 2 and
        // parent 2, then group 2 with sub-group 1 and parent 1, so both the downward and the
        // upward links form a cycle.
        ioRecord.WriteULong(2);
        for (const auto& [id, other] : {std::pair<YaxULONG32, YaxULONG32>{1, 2}, {2, 1}}) {
          ioRecord.WriteShort(1);
          ioRecord.WriteULong(id);
          ioRecord.WriteULong(0);  // members
          ioRecord.WriteULong(1);
          ioRecord.WriteULong(other);  // sub-groups
          ioRecord.WriteULong(other);  // parent
        }
      });
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), S_OK);
  const std::unique_ptr<RuxBaseServicesSnapshotImpl> owned(read);
  YaxGMRigidGroup* first = nullptr;
  YaxGMRigidGroup* second = nullptr;
  owned->GetRigidGroupFromID(1, first);
  owned->GetRigidGroupFromID(2, second);
  ASSERT_TRUE(first && second);
  // Both starting points are tried, since a walk from one group could end while a walk from the
  // other still runs in a circle. Parents and sub-groups are checked apart because they are stored
  // as separate links.
  for (YaxGMRigidGroup* group : {first, second}) {
    EXPECT_LT(ParentSteps(group), kFar) << group->GetId();
    EXPECT_LT(SubGroupDepth(group), kFar) << group->GetId();
  }
  // Only the links that close a cycle go.
  YaxListPtrYaxGMRigidGroup subGroups;
  first->GetSubGroups(subGroups);
  // The link from group 1 to group 2 is met first and closes nothing, so it must survive. A reader
  // that dropped all links of the groups concerned would pass the checks above but fail here.
  EXPECT_EQ(subGroups, YaxListPtrYaxGMRigidGroup{second});
}

TEST(ServicesSnapshotRecord, AnUnresolvedCurrentBodyEndsTheListAndTheRecordReadsOnInStep) {
  YaxMathStream record = ForgedServices(
      RuxBaseServicesSnapshotImpl::kCurrentVersion, NoItems, NoItems, [](YaxMathStream& ioRecord) {
        // Three tags are announced and the first one already fails to resolve. The list ends
        // there, but the other two tags must still be read. Otherwise the 0 would be taken as the
        // count of fixed bodies, and the 7 would stand where the limits begin.
        ioRecord.WriteULong(3);
        for (const YaxULONG32 tag : {0xBADu, 0u, 7u})  // none of the factory
          ioRecord.WriteULong(tag);
      });
  YaxGeoFactory factory;
  RuxBaseServicesSnapshotImpl* read = nullptr;
  ASSERT_EQ(RuxBaseServicesSnapshotImpl::UnStream(&factory, record, read), S_OK);
  const std::unique_ptr<RuxBaseServicesSnapshotImpl> owned(read);
  EXPECT_TRUE(record.IsAtEnd());
  YaxListPtrYaxBody current;
  owned->GetAllCurrentBodies(current);
  EXPECT_TRUE(current.IsEmpty());
}

// A constraint snapshot with supports at 1 and 3 only, a help point and an orientation at each.
std::unique_ptr<YaxGMConstraintImpl> GappedConstraint(const relations_test::BoxScene& iScene) {
  auto constraint = std::make_unique<YaxGMConstraintImpl>();
  constraint->SetId(4);
  constraint->SetType(YaxRuxRelationEnum::DistanceConstraint);
  constraint->SetRelationLevel(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  YaxGMSupport* first = nullptr;
  YaxGMSupport* third = nullptr;
  YaxRuxLiveConstraint* live = iScene.relations.FindConstraint("live");
  live->GetGMSupport(1, first);
  // The live constraint has supports 1 and 2. Its second one is stored at index 3 in the snapshot,
  // which leaves index 2 empty.
  live->GetGMSupport(2, third);
  // GetGMSupport hands out an object that the caller owns, so each support goes into a unique
  // pointer, which then passes it on to the constraint.
  constraint->AddGMSupport(1, std::unique_ptr<YaxGMSupport>(first));
  constraint->AddGMSupport(3, std::unique_ptr<YaxGMSupport>(third));
  constraint->AddHelpPoint(1, YaxMathPoint(1, 0, 0));
  constraint->AddHelpPoint(3, YaxMathPoint(3, 0, 0));
  constraint->AddOrientation(1, 1);
  constraint->AddOrientation(3, -1);
  return constraint;
}

TEST(ConstraintSnapshotRecord, RenumbersSupportsAndOrientationsButKeepsHelpPointIndices) {
  relations_test::BoxScene scene;
  scene.relations.AddDistance(scene.Left(), scene.Right(), 100, "live");
  YaxMathStream record;
  ASSERT_EQ(GappedConstraint(scene)->Stream(record), S_OK);
  YaxGMConstraintImpl read;
  read.SetRelationLevel(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  ASSERT_EQ(read.Unstream(&scene.factory, record), S_OK);
  // Supports are written one after the other without their indices, so those from 1 and 3 come
  // back at 1 and 2, and 3 is empty. Orientations move in the same way: the -1 given at 3 is found
  // at 2. Help points carry their index, so the second one is still at 3 and index 2 stays empty.
  for (const auto& [index, present] : {std::pair{1, true}, {2, true}, {3, false}}) {
    YaxGMSupport* support = nullptr;
    EXPECT_EQ(read.GetGMSupport(index, support) == S_OK, present) << index;
    // The support belongs to the caller. At index 3 it is still null, which delete accepts.
    delete support;
  }
  int orientation = 0;
  EXPECT_EQ(read.GetOrientation(2, orientation), S_OK);
  EXPECT_EQ(orientation, -1);
  YaxMathPoint point;
  EXPECT_EQ(read.GetHelpPoint(3, point), S_OK);
  EXPECT_EQ(point, YaxMathPoint(3, 0, 0));
  EXPECT_EQ(read.GetHelpPoint(2, point), E_FAIL);
}

// A bare line is no cell of a body: its support is a manifold support, written by its tag and label.
TEST(ConstraintSnapshotRecord, AManifoldSupportReadsBackAsItsLineAndLabel) {
  relations_test::BoxScene scene;
  YaxLine* line = scene.factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  YaxRuxLiveConstraint* live =
      scene.relations.AddAngle(YaxRuxDirectionOf(line), scene.Top(), std::numbers::pi / 2);
  ASSERT_TRUE(live);
  YaxGMConstraintImpl* copy = nullptr;
  ASSERT_EQ(YaxGMConstraintImpl::CreateGMConstraintImpl(live, copy), S_OK);
  const std::unique_ptr<YaxGMConstraintImpl> owned(copy);
  YaxMathStream record;
  ASSERT_EQ(owned->Stream(record), S_OK);

  YaxGMConstraintImpl read;
  read.SetRelationLevel(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  ASSERT_EQ(read.Unstream(&scene.factory, record), S_OK);
  EXPECT_TRUE(record.IsAtEnd());
  YaxGMSupport* support = nullptr;
  ASSERT_EQ(read.GetGMSupport(1, support), S_OK);
  const std::unique_ptr<YaxGMSupport> first(support);
  YaxGMManifoldSupport* manifold = first->SafeCastToGMManifoldSupport();
  ASSERT_TRUE(manifold);
  EXPECT_FALSE(first->SafeCastToGMTopoSupport());
  YaxGeometry* geometry = nullptr;
  // Filled with the box to show that the call clears the body of a support that has none, and does
  // not merely leave the argument alone.
  YaxBody* body = scene.box;
  manifold->GetCellManifoldAndBody(geometry, body);
  // The line comes back as the same object because the record holds its tag and the read uses the
  // factory that made it.
  EXPECT_EQ(geometry, line);
  EXPECT_EQ(body, nullptr);
  unsigned label = 0;
  first->GetSupportType(label);
  EXPECT_EQ(label, static_cast<unsigned>(RuxLabelType::Direction));
  YaxGMSupport* nested = first.get();  // a manifold support has nothing nested, and says so
  EXPECT_NE(first->GetNestedSupport(nested), S_OK);
  EXPECT_EQ(nested, nullptr);
  // The face on the other side is still a topological support.
  ASSERT_EQ(read.GetGMSupport(2, support), S_OK);
  const std::unique_ptr<YaxGMSupport> second(support);
  EXPECT_TRUE(second->SafeCastToGMTopoSupport());
}

TEST(ConstraintSnapshotRecord, PermanentCellsBelongToAFixOnly) {
  relations_test::BoxScene scene;
  YaxRuxLiveConstraint* live = scene.relations.AddFix(scene.Top());
  YaxGMConstraintImpl* copy = nullptr;
  ASSERT_EQ(YaxGMConstraintImpl::CreateGMConstraintImpl(live, copy), S_OK);
  const std::unique_ptr<YaxGMConstraintImpl> owned(copy);
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  // A fix gives its permanent cells. Once the type is changed below, the same object refuses with
  // E_FAIL, so the answer depends on the current type and not just on the cells it holds. A caller
  // has to check the result before using the lists.
  ASSERT_EQ(owned->GetPermanentCellsSupport(cells, bodies), S_OK);
  EXPECT_FALSE(cells.IsEmpty());
  YaxMathStream sound;
  EXPECT_EQ(owned->Stream(sound), S_OK);
  // Another type keeps its cells to itself.
  owned->SetType(YaxRuxRelationEnum::DistanceConstraint);
  EXPECT_EQ(owned->GetPermanentCellsSupport(cells, bodies), E_FAIL);
}

TEST(ConstraintSnapshotRecord, ALostTagEndsItsSectionAndTheRestReadsInStep) {
  relations_test::BoxScene scene;
  YaxGMConstraintImpl written;
  written.SetId(4);
  written.SetType(YaxRuxRelationEnum::DistanceConstraint);
  // Three manifolds are used so that two tags are still unread when the first one fails to
  // resolve. The help point and the orientation lie behind them in the record, and they come back
  // right only if the reader has passed over the remaining tags.
  written.AddCellManifoldsSupport(
      1, {scene.Left()->GetCellManifold(), scene.Right()->GetCellManifold(), scene.Top()->GetCellManifold()});
  written.AddSupportBodies(1, {scene.box});
  written.AddHelpPoint(2, YaxMathPoint(1, 2, 3));
  written.AddOrientation(1, -1);
  YaxMathStream record;
  ASSERT_EQ(written.Stream(record), S_OK);

  YaxGeoFactory elsewhere;  // resolves none of the tags
  YaxGMConstraintImpl read;
  read.SetRelationLevel(RuxBaseServicesSnapshotImpl::kCurrentVersion);
  ASSERT_EQ(read.Unstream(&elsewhere, record), S_OK);
  EXPECT_TRUE(record.IsAtEnd());
  YaxListPtrYaxCellManifold manifolds;
  YaxListPtrYaxBody bodies;
  // Both lists of the support are empty, yet Unstream returned S_OK: objects that cannot be found
  // are treated as lost content, not as a damaged record. A caller that needs them has to check
  // the lists.
  read.GetCellManifoldsSupport(1, manifolds, bodies);
  EXPECT_TRUE(manifolds.IsEmpty());
  EXPECT_TRUE(bodies.IsEmpty());
  YaxMathPoint point;
  ASSERT_EQ(read.GetHelpPoint(2, point), S_OK);
  EXPECT_EQ(point, YaxMathPoint(1, 2, 3));
  int orientation = 0;
  ASSERT_EQ(read.GetOrientation(1, orientation), S_OK);
  EXPECT_EQ(orientation, -1);
}

TEST(RelationAdapters, WithoutASnapshotAnswerTheirNeutralValues) {
  YaxGMConstraintAdapter constraint(nullptr);
  // This is E_FAIL, 0x80004005, taken as a signed number and turned into a double. The identifier
  // below is the same code as an unsigned number. Neither method has another way to report an
  // error, so a caller could mistake the code for real data.
  EXPECT_EQ(constraint.GetValue(), -2147467259.0);
  EXPECT_EQ(constraint.GetId(), static_cast<YaxULONG32>(E_FAIL));
  double value = 7;
  EXPECT_FALSE(constraint.GetFirstOptionalValue(value));
  EXPECT_FALSE(constraint.IsInactive(0));
  YaxGMSupport* support = nullptr;
  EXPECT_EQ(constraint.GetGMSupport(1, support), E_FAIL);
  EXPECT_EQ(constraint.SetStatus(YaxRuxRelationEnum::SATISFIED), E_FAIL);
  YaxGMMirrorAdapter mirror(nullptr);
  YaxMathPlane plane;
  EXPECT_EQ(mirror.GetPlane(plane), E_FAIL);
  // The casts answer by the class of the adapter, so they work without a snapshot. A successful
  // cast therefore does not mean that the adapter has anything to give.
  EXPECT_EQ(mirror.SafeCastToGMMirror(), &mirror);
  EXPECT_EQ(mirror.SafeCastToGMConstraint(), nullptr);
}

TEST(PropertiesRecord, ReadsBackInReverseOrderAndLeavesUnknownKindsEmpty) {
  YaxCountedPtr<YaxGMProperties> written = YaxCountedPtr<YaxGMProperties>::Attach(new YaxGMProperties);
  CORBAAny first, second, list;
  first.SetShort(-3);
  second.SetUnicodeString(YaxUnicodeString("\xC3\xA9t\xC3\xA9"));
  // A sequence holding values of two kinds makes the round trip go through the nested reading as
  // well as the flat one.
  list.SetSequence({first, second});
  written->define_property("first", first);
  written->define_property("second", second);
  written->define_property("list", list);
  YaxMathStream record;
  ASSERT_EQ(written->Stream(record), S_OK);
  YaxCountedPtr<YaxGMProperties> read = YaxCountedPtr<YaxGMProperties>::Attach(new YaxGMProperties);
  ASSERT_EQ(read->Unstream(record), S_OK);
  YaxPropertySeq all;
  read->get_all_properties(all);
  EXPECT_THAT(all, testing::ElementsAre(YaxPropertyEntry{"list", list}, YaxPropertyEntry{"second", second},
                                        YaxPropertyEntry{"first", first}));

  // Every kind of value comes back as it was.
  std::vector<CORBAAny> kinds(10);
  kinds[0].SetLong(-70000);
  kinds[1].SetUShort(65535);
  kinds[2].SetULong(0xFFFFFFFFu);
  kinds[3].SetDouble(-0.125);
  kinds[4].SetBoolean(true);
  kinds[5].SetChar('q');
  kinds[6].SetOctet(200);
  kinds[7].SetString("plain");
  kinds[8].SetOctetSequence({0, 255, 7});
  kinds[9].SetUnicodeString(YaxUnicodeString(""));
  for (const CORBAAny& value : kinds) {
    YaxMathStream one;
    ASSERT_EQ(YaxGMProperties::StreamValue(one, value), S_OK) << value.GetKindCode();
    CORBAAny back;
    EXPECT_EQ(YaxGMProperties::UnstreamValue(one, back), S_OK) << value.GetKindCode();
    EXPECT_EQ(back, value) << value.GetKindCode();
    // A value must use up exactly what was written for it. In a list of properties, an entry left
    // over would be read as the start of the next one.
    EXPECT_TRUE(one.IsAtEnd()) << value.GetKindCode();
  }

  YaxMathStream unknown;
  unknown.WriteLong(99);
  CORBAAny value;
  // The value is filled first, to show that a kind the reader does not know empties it and does
  // not leave the old content in place. The read itself still returns S_OK.
  value.SetDouble(1);
  EXPECT_EQ(YaxGMProperties::UnstreamValue(unknown, value), S_OK);
  EXPECT_TRUE(value.IsEmpty());
}

// Records that announce more than they hold, or nest without end: each read fails.
struct DamagedCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits, as GoogleTest requires.
  const char* name;
  // Plain function pointers are enough because the lambdas in the table capture nothing.
  void (*write)(YaxMathStream&);
  HRESULT (*read)(YaxMathStream&);
};

HRESULT ReadProperties(YaxMathStream& ioStream) {
  YaxCountedPtr<YaxGMProperties> read = YaxCountedPtr<YaxGMProperties>::Attach(new YaxGMProperties);
  return read->Unstream(ioStream);
}
HRESULT ReadValue(YaxMathStream& ioStream) {
  CORBAAny value;
  return YaxGMProperties::UnstreamValue(ioStream, value);
}
// No factory is needed: the records for this reader hold only empty lists and zero values, so
// there is no tag to look up.
HRESULT ReadTopoSupport(YaxMathStream& ioStream) {
  YaxGMTopoSupportImpl support;
  return support.Unstream(nullptr, ioStream);
}
// Also used for a record that reads well, where the publication has to be freed. After a failed
// read the pointer is still null and the delete does nothing.
HRESULT ReadPublication(YaxMathStream& ioStream) {
  YaxGMPublicationImpl* publication = nullptr;
  const HRESULT read = YaxGMPublicationImpl::Unstream(nullptr, nullptr, ioStream, publication);
  delete publication;
  return read;
}

const DamagedCase kDamaged[] = {
    {"PropertyCountBeyondTheRecord", [](YaxMathStream& s) { s.WriteULong(0xFFFFFFFFu); }, ReadProperties},
    {"TextLengthBeyondTheRecord",
     [](YaxMathStream& s) {
       // One property whose text claims 0x7FFFFFFF bytes, about two billion, with nothing behind
       // it. The length has to be checked against what the record holds before it is relied on.
       s.WriteULong(1);
       s.WriteLong(0x7FFFFFFF);
     },
     ReadProperties},
    {"NegativeSequenceCount",
     [](YaxMathStream& s) {
       s.WriteLong(static_cast<int>(CORBAAnyKind::Sequence));
       s.WriteLong(-1);
     },
     ReadValue},
    {"SequencesWithoutEnd",
     [](YaxMathStream& s) {
       // One hundred sequences, each announcing a single element that is again a sequence. The
       // innermost one announces an element that the record does not have, so the read has to fail
       // there at the latest.
       for (int depth = 0; depth < 100; ++depth) {
         s.WriteLong(static_cast<int>(CORBAAnyKind::Sequence));
         s.WriteLong(1);
       }
     },
     ReadValue},
    {"TopoSupportOfVersionZero", [](YaxMathStream& s) { s.WriteULong(0); }, ReadTopoSupport},
    {"NestedSupportsWithoutEnd",
     [](YaxMathStream& s) {
       // Each round writes a complete support: version 1, ten empty lists, a Boolean and a number,
       // then a Boolean saying that a nested support follows. After one hundred levels the last
       // promise is not kept.
       for (int depth = 0; depth < 100; ++depth) {
         s.WriteULong(1);
         for (int list = 0; list < 10; ++list) s.WriteULong(0);
         s.WriteBoolean(YaxFalse);
         s.WriteULong(0);
         s.WriteBoolean(YaxTrue);
       }
     },
     ReadTopoSupport},
    {"PublicationWithAnUnknownSupport",
     [](YaxMathStream& s) {
       s.WriteULong(1);
       s.WriteULong(0);
       s.WriteString("SomeSupport");
       s.WriteULong(0);
       s.WriteString("NoFunction");
     },
     ReadPublication},
};

class DamagedRecord : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, FailsTheRead) {
  YaxMathStream record;
  GetParam().write(record);
  EXPECT_EQ(GetParam().read(record), E_FAIL);
}

INSTANTIATE_TEST_SUITE_P(Records, DamagedRecord, testing::ValuesIn(kDamaged),
                         [](const testing::TestParamInfo<DamagedCase>& iInfo) { return iInfo.param.name; });

TEST(PublicationRecord, WritesWhatItCannotCarryAsNone) {
  // These types implement the interfaces but are not classes that the record has a tag for. The
  // copy is expected to succeed and the write to put down the tags for no support and no function.
  struct ForeignFunction : YaxGMFunction {};
  struct ForeignSupport : YaxGMSupport {
    HRESULT GetSupportType(unsigned& oType) const override { return oType = 0, S_OK; }
    HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override { return oSupport = nullptr, S_OK; }
  };
  struct ForeignPublication : YaxGMPublication {
    ForeignFunction function;
    ForeignSupport support;
    int GetKind() const override { return 1; }
    YaxULONG32 GetAttribute() const override { return 5; }
    HRESULT GetRelation(YaxGMRelation*& oRelation) const override { return oRelation = nullptr, S_OK; }
    HRESULT GetSupport(YaxGMSupport*& oSupport) const override {
      // The interface returns a pointer that is not const from a const method, hence the cast. It
      // points at a member of this object, so whoever receives it must not delete it.
      return oSupport = const_cast<ForeignSupport*>(&support), S_OK;
    }
    HRESULT GetFunction(YaxGMFunction*& oFunction) const override {
      return oFunction = const_cast<ForeignFunction*>(&function), S_OK;
    }
  } live;
  YaxGMPublication* given = &live;
  YaxGMPublicationImpl* copy = nullptr;
  ASSERT_EQ(YaxGMPublicationImpl::CreateGMPublicationImpl(given, copy), S_OK);
  const std::unique_ptr<YaxGMPublicationImpl> owned(copy);
  YaxMathStream record;
  ASSERT_EQ(YaxGMPublicationImpl::Stream(record, copy), S_OK);
  EXPECT_THAT(Entries(record),
              testing::ElementsAre(Entry{"ULong", "1"}, Entry{"ULong", "5"}, Entry{"String", "NoSupport"},
                                   Entry{"ULong", "0"}, Entry{"String", "NoFunction"}));
  // The tags for none are valid content, unlike the unknown names in the table of damaged records,
  // so what was written here reads back.
  EXPECT_EQ(ReadPublication(record), S_OK);
}

// A publication read from a record keeps the object its function is of, and writes it again.
TEST(PublicationRecord, AFunctionOfAnObjectReadsBackAndIsWrittenAgain) {
  YaxMathStream record;
  record.WriteULong(1);
  record.WriteULong(5);
  record.WriteString(YaxGMSupportRecord::kNoSupportTag);
  record.WriteULong(0);
  record.WriteString(YaxGMFunctionOfRuxObject::kTag);
  // The function's tag is followed by the identifier of its object, which has to come back from
  // the read function and appear again in the second record.
  record.WriteULong(42);
  YaxGMPublicationImpl* read = nullptr;
  ASSERT_EQ(YaxGMPublicationImpl::Unstream(nullptr, nullptr, record, read), S_OK);
  const std::unique_ptr<YaxGMPublicationImpl> owned(read);
  YaxGMFunction* function = nullptr;
  ASSERT_EQ(read->GetFunction(function), S_OK);
  YaxGMFunctionOfRuxObject* ofObject = YaxGMFunctionOfRuxObject::Cast(function);
  ASSERT_NE(ofObject, nullptr);
  unsigned id = 0;
  ASSERT_EQ(ofObject->GetObjectId(id), S_OK);
  EXPECT_EQ(id, 42u);
  YaxMathStream again;
  ASSERT_EQ(YaxGMPublicationImpl::Stream(again, read), S_OK);
  EXPECT_EQ(Entries(again), Entries(record));
}

TEST(BaseServicesWrapper, WalksItsOwnSetsInsteadOfTheWrappedOnes) {
  SnapshotScene scene;
  YaxNoxBaseServices wrapper(&scene.relations, false);
  std::vector<YaxGMVolatileSetOfObjects*> added;
  for (int kind : {4, 5}) {
    // Only these two sets are expected from the walk, in the order they were added. Sets held by
    // the wrapped relations do not show through.
    added.push_back(new YaxNoxVolatileSet(kind, {}, {}));
    wrapper.AddVolatileSet(added.back());
  }
  std::vector<YaxGMVolatileSetOfObjects*> walked;
  YaxGMVolatileSetOfObjects* set = nullptr;
  while (wrapper.GetNextVolatileSet(set) == S_OK) walked.push_back(set);
  EXPECT_EQ(walked, added);
  // The cursor is null again after the last set, so the same variable can start a new walk.
  EXPECT_EQ(set, nullptr);

  // Cache data stored in the wrapper overrides the relation's own until it is removed.
  wrapper.SetRelationCacheData(scene.d1, new YaxRuxRelationCacheData(3.0));
  YaxRuxRelationCacheData cache;
  ASSERT_EQ(wrapper.GetRelationCacheData(scene.d1, cache), S_OK);
  EXPECT_EQ(cache.GetDouble(), 3.0);
  wrapper.SetRelationCacheData(scene.d1, nullptr);
  ASSERT_EQ(wrapper.GetRelationCacheData(scene.d1, cache), S_OK);
  EXPECT_EQ(cache.GetDouble(), SnapshotScene::kCache);
  EXPECT_EQ(wrapper.GetRelationCacheData(nullptr, cache), E_FAIL);

  const short firstValues[3] = {1, -1, 1}, laterValues[3] = {-1, -1, -1};
  wrapper.SetReferenceConstraint(scene.d2, scene.d1, firstValues);
  // A second call for the same constraint does not replace the first: d2 keeps d1 as its
  // reference, with the values 1, -1, 1.
  wrapper.SetReferenceConstraint(scene.d2, scene.d2, laterValues);
  YaxGMConstraint* reference = nullptr;
  short values[3] = {};
  ASSERT_EQ(wrapper.GetReferenceConstraint(scene.d2, reference, values), S_OK);
  EXPECT_EQ(reference, scene.d1);
  EXPECT_THAT(values, testing::ElementsAre(1, -1, 1));

  // A wrapper around nothing is allowed. Its walk fails at once with E_FAIL and does not touch the
  // missing services.
  YaxNoxBaseServices empty(nullptr, false);
  YaxGMRelation* relation = nullptr;
  EXPECT_EQ(empty.GetNextRelation(relation), E_FAIL);
  EXPECT_EQ(empty.SafeCastToNoxBaseServices(), &empty);
}

}  // namespace

namespace {

TEST(MirrorLayout, ReadsThePlatformRecordAndAddsTheScaledPlanes) {
  SnapshotScene scene;
  YaxNoxStream record;
  YaxVariationalUtilities::StreamRuxBaseServicesWithMirror(&scene.relations, record);
  ASSERT_FALSE(record.IsFailed());
  YaxRuxBaseServices* read = nullptr;
  const double scale = 2;
  YaxVariationalUtilities::UnStreamStreamRuxBaseServicesWithMirror(record, &scene.factory, read, &scale);
  const std::unique_ptr<YaxRuxBaseServices> owned(read);
  ASSERT_TRUE(owned);
  EXPECT_TRUE(record.IsAtEnd());
  // The recorded mirror, and the same plane scaled about the origin.
  std::vector<double> origins;
  for (YaxGMRelation* relation : Walk(*owned)) {
    YaxMathPlane plane;
    if (YaxGMMirror* mirror = relation->SafeCastToGMMirror(); mirror && mirror->GetPlane(plane) == S_OK)
      origins.push_back(plane.GetOrigin().GetX());
  }
  // The walk meets the recorded mirror first, at x = 50, then the added one at 50 * 2 = 100. The
  // other relations of the scene are skipped by the cast, so just these two origins remain.
  EXPECT_THAT(origins, testing::ElementsAre(50.0, 100.0));
}

TEST(SupportBodies, StartFromTheCurrentBodiesAndTakeEachBodyOnce) {
  SnapshotScene scene;
  YaxBody* fixed = YaxCreateBodyFromShape(scene.factory, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
  YaxBody* stale = YaxCreateBodyFromShape(scene.factory, BRepPrimAPI_MakeBox(5, 5, 5).Shape());
  scene.relations.SetFixBodies({fixed});
  // The list starts with a body that has no part in the relations. It is gone afterwards, so the
  // call replaces the content of the list and does not add to it.
  YaxListPtrYaxBody bodies{stale};
  YaxVariationalUtilities::GetSupportBodies(&scene.relations, bodies);
  EXPECT_THAT(bodies.Items(), testing::ElementsAre(scene.box, fixed));
  // Without services the list is left as it was, still with the two bodies from the call before,
  // and is not emptied.
  YaxVariationalUtilities::GetSupportBodies(nullptr, bodies);
  EXPECT_EQ(bodies.Size(), 2);
}

// The bodies of one constraint are appended to what the list holds, each once; a bare line has none.
TEST(SupportBodies, OfAConstraintAreAppendedOnce) {
  SnapshotScene scene;
  YaxBody* other = YaxCreateBodyFromShape(scene.factory, BRepPrimAPI_MakeBox(10, 10, 10).Shape());
  YaxListPtrYaxFace faces;
  other->GetFaces(faces);
  // The distance joins a face of the box with a face of the other body. The box is already in the
  // list, so only the other body is added.
  YaxRuxLiveConstraint* across = scene.relations.AddDistance(scene.Left(), faces[1], 5.0);
  YaxLine* line = scene.factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  YaxRuxLiveConstraint* onLine = scene.relations.AddAngle(YaxRuxDirectionOf(line), faces[1], 0.0);
  ASSERT_TRUE(across && onLine);
  YaxListPtrYaxBody bodies{scene.box};
  EXPECT_EQ(YaxVariationalUtilities::GetBodiesFromConstraint(across, bodies), S_OK);
  EXPECT_THAT(bodies.Items(), testing::ElementsAre(scene.box, other));
  YaxListPtrYaxBody alone;
  YaxVariationalUtilities::GetBodiesFromConstraint(onLine, alone);
  EXPECT_THAT(alone.Items(), testing::ElementsAre(other));
  // A null constraint counts as one without bodies: the result is S_OK and the list is unchanged.
  EXPECT_EQ(YaxVariationalUtilities::GetBodiesFromConstraint(nullptr, alone), S_OK);
  EXPECT_EQ(alone.Size(), 1);
}

}  // namespace

namespace {

TEST(MatchSnapshotRecord, ReadsBackWithItsWiresAndKeepsItsMatchStatusApart) {
  relations_test::BoxScene scene;
  gp_Trsf lift;
  // The second wire is a copy of the first moved by 30 along z, so the two supports are different
  // bodies and a mix-up would show.
  lift.SetTranslation(gp_Vec(0, 0, 30));
  YaxBody* first = YaxCreateBodyFromShape(scene.factory, torvane_test::Polyline());
  YaxBody* second =
      YaxCreateBodyFromShape(scene.factory, torvane_test::Transformed(torvane_test::Polyline(), lift));
  const YaxRuxContinuity tangent(YaxRuxContinuity::G1, 0.01);
  YaxRuxLiveMatchConstraint* live = scene.relations.AddMatch(first, 1.0, second, 0.0, tangent);
  ASSERT_TRUE(live) << scene.relations.GetLastError();
  live->SetMatchStatus(YaxRuxContinuity::G0);
  YaxNoxStream record;
  YaxVariationalUtilities::StreamNoxBaseServices(&scene.relations, record);
  const std::unique_ptr<YaxNoxBaseServices> read = ReadBack(record, scene.factory);
  ASSERT_TRUE(read);
  const std::vector<YaxGMRelation*> relations = Walk(*read);
  ASSERT_EQ(relations.size(), 1u);
  YaxGMMatchConstraint* match = relations[0]->SafeCastToGMMatchConstraint();
  ASSERT_TRUE(match);

  // Bodies are compared by address, as the read resolves tags through the factory that made them.
  // The supports are numbered from 1 and the array from 0, hence the index - 1 below.
  const std::pair<YaxBody*, double> supports[] = {{first, 1.0}, {second, 0.0}};
  for (int index = 1; index <= 2; ++index) {
    YaxBody* body = nullptr;
    double parameter = -1;
    ASSERT_EQ(match->GetMatchSupport(index, body, parameter), S_OK) << index;
    EXPECT_EQ(std::make_pair(body, parameter), supports[index - 1]) << index;
  }
  YaxRuxContinuity continuity;
  ASSERT_EQ(match->GetContinuity(continuity), S_OK);
  EXPECT_EQ(continuity, tangent);

  // The match status has its own contexts: setting it writes the committed one, and the common
  // status of the working context leaves it.
  const auto matchStatus = [&](YaxRuxContext iContext) {
    unsigned status = 99;
    EXPECT_EQ(match->GetMatchStatus(status, iContext), S_OK);
    return status;
  };
  EXPECT_EQ(matchStatus(YaxRuxCommittedContext), YaxRuxContinuity::G0);
  EXPECT_EQ(matchStatus(YaxRuxWorkingContext), YaxRuxContinuity::G0);
  // Both contexts hold G0 here. This call moves the committed match status to G2 and leaves the
  // working one at G0. The SATISFIED of the next call goes to the common status, which is why the
  // working match status is still G0 at the end.
  ASSERT_EQ(match->SetMatchStatus(YaxRuxContinuity::G2), S_OK);
  ASSERT_EQ(match->SetStatus(YaxRuxRelationEnum::SATISFIED), S_OK);
  EXPECT_EQ(matchStatus(YaxRuxCommittedContext), YaxRuxContinuity::G2);
  EXPECT_EQ(matchStatus(YaxRuxWorkingContext), YaxRuxContinuity::G0);
  EXPECT_EQ(match->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::SATISFIED);
}

// The body of an old-layout record without its version and volatile sets: the platform's record
// of the scene's services, then one reference pair (the second distance copied from the first).
YaxNoxStream OldLayoutBody(SnapshotScene& ioScene) {
  YaxNoxStream body;
  body.WriteBoolean(YaxTrue);
  EXPECT_EQ(ioScene.relations.StreamBaseServices(body), S_OK);
  // The number of reference pairs, then for the single pair the constraint, its reference and
  // three orientation values. The identifiers are those in the platform's record before it, which
  // is how the reader finds both constraints again.
  body.WriteLong(1);
  body.WriteULong(ioScene.d2->GetId());
  body.WriteULong(ioScene.d1->GetId());
  for (const short value : {1, -1, 0}) body.WriteShort(value);
  return body;
}

TEST(OldServicesLayout, TheBodyAloneReadsIntoAWrapperOfItsReferences) {
  SnapshotScene scene;
  YaxNoxStream body = OldLayoutBody(scene);
  YaxNoxBaseServices* read = nullptr;
  // The body starts after the version, so the caller passes one in. The read works with a number
  // that is neither of the outer versions seen in these tests, 1 and 2.
  const short unusedVersion = 20;
  YaxVariationalUtilities::UnStreamNoxBaseServices(body, &scene.factory, read, unusedVersion, nullptr);
  const std::unique_ptr<YaxNoxBaseServices> owned(read);
  ASSERT_TRUE(owned);
  EXPECT_TRUE(body.IsAtEnd());
  EXPECT_FALSE(body.IsFailed());
  YaxGMRelation* second = nullptr;
  owned->GetRelationFromID(scene.d2->GetId(), second);
  ASSERT_TRUE(second);
  YaxGMConstraint* reference = nullptr;
  short values[3] = {};
  ASSERT_EQ(owned->GetReferenceConstraint(second->SafeCastToGMConstraint(), reference, values), S_OK);
  ASSERT_TRUE(reference);
  // Compared by identifier, since the read services hold new objects and not those of the scene.
  EXPECT_EQ(reference->GetId(), scene.d1->GetId());
  EXPECT_THAT(values, testing::ElementsAre(1, -1, 0));

  // A new body is written because the first one has been read to its end. As with the current
  // layout, each proper prefix must give no services and a failed stream.
  const std::vector<std::uint8_t> saved = OldLayoutBody(scene).Save();
  for (std::size_t length = 0; length < saved.size(); ++length) {
    YaxNoxStream cut(std::vector<std::uint8_t>(saved.begin(), saved.begin() + static_cast<long>(length)));
    YaxNoxBaseServices* partial = nullptr;
    YaxVariationalUtilities::UnStreamNoxBaseServices(cut, &scene.factory, partial, unusedVersion, nullptr);
    const std::unique_ptr<YaxNoxBaseServices> dropped(partial);
    ASSERT_FALSE(partial) << "cut at " << length << " of " << saved.size();
    ASSERT_TRUE(cut.IsFailed()) << "cut at " << length;
  }
}

TEST(ServicesSnapshotCopy, LeavesOutANonLinearEquationUnlessNothingWasCopiedBeforeIt) {
  struct Case {
    bool withDistance;
    HRESULT copied;
    // Null where the copy fails; the record is then not looked at.
    const char* relationsWritten;
  };
  for (const Case& given : {Case{true, S_OK, "1"}, Case{false, E_FAIL, nullptr}}) {
    relations_test::BoxScene scene;
    if (given.withDistance) scene.relations.AddDistance(scene.Left(), scene.Right(), 100, "d1");
    // The product d1*d1 makes the equation non-linear, so it is not copied. With the distance
    // before it, the copy still succeeds. Without the distance there is nothing to write and the
    // result is E_FAIL.
    scene.relations.AddEquation("d1*d1=4");
    YaxMathStream record;
    EXPECT_EQ(RuxBaseServicesSnapshotImpl::CopyAndStream(&scene.relations, record), given.copied)
        << given.withDistance;
    if (!given.relationsWritten) continue;
    const std::vector<Entry> entries = Entries(record);
    ASSERT_GE(entries.size(), 2u);
    // The entry after the version is the relation count. It must say 1 although the live relations
    // hold two, because the reader expects exactly as many relations as announced. The inner
    // parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(entries[1], (Entry{"ULong", given.relationsWritten}));
  }
}

}  // namespace
