/*
 * Checks that relation services written to a stream come back unchanged, and that a damaged record
 * is refused. A scene fills the live services, Record streams them, Read rebuilds services from
 * the stream, and the two Describe texts are compared. Reading is tried with the original factory,
 * with none, and with a new factory restored from a geometry block. The last test writes records
 * field by field through small helpers, whose order of calls must match the layout that the reader
 * expects, and puts one fault into each.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "RelationsFixture.h"
#include "YaxCurve.h"

using namespace relations_test;
using Rel = YaxRuxRelationEnum;

namespace {

// A scene that uses every part of the record.
struct RecordedScene : BoxScene {
  // A bare line lives in no body, so a geometry block does not carry it.
  explicit RecordedScene(bool iWithBareLine = true) {
    relations.SetName("bracket");
    // The names given to the constraints are the ones that the equation below refers to, and the
    // tests look up "width" by name.
    YaxRuxLiveConstraint* width = relations.AddDistance(Left(), Right(), 100.0, "width");
    YaxRuxLiveConstraint* height = relations.AddDistance(Top(), Bottom(), 40.0, "height");
    YaxRuxLiveConstraint* fix = relations.AddFix(AnEdge());
    // With false, the angle rests on the manifold of the left face, which belongs to the box and
    // so travels with its geometry block. The cast gives both branches one pointer type.
    YaxGeometry* axis =
        iWithBareLine
            ? static_cast<YaxGeometry*>(factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)))
            : Left()->GetCellManifold();
    relations.AddAngle(YaxRuxAxisOf(axis), Top(), std::numbers::pi / 3, "tilt");
    // Value 100, maximum 120, minimum 80 and cache 110 all differ, so mixing up two of these
    // fields in the record changes the result.
    width->SetMaximum(120.0);
    width->SetMinimum(80.0);
    width->SetHelpPoint(2, YaxMathPoint(100, 30, 20));
    width->SetCache(YaxRuxRelationCacheData(110.0));
    width->SetDimensionMode(YaxRuxLiveConstraint::kDriven);
    // A link from one relation to another, which reading has to restore; Describe shows it as the
    // identifier of width.
    height->SetReferenceConstraint(width, {1, -1, 1});
    height->AsRelation().SetStatus(Rel::SATISFIED);
    fix->SetContextInactive(0, true);
    relations.AddEquation("width = 2.5e0 * height + tilt");
    // Both sides use the same box, so the parameters 0.25 and 0.75 are what tells them apart. The
    // status set next, G0, differs from the G1 given here.
    YaxRuxLiveMatchConstraint* match = relations.AddMatch(box, 0.25, box, 0.75, {YaxRuxContinuity::G1, 0.01});
    match->SetMatchStatus(YaxRuxContinuity::G0);
    relations.AddMirror(YaxMathPlane(YaxMathPoint(50, 0, 0), YaxMathVector(1, 0, 0)));
    YaxRuxLiveRigidGroup* outer = relations.AddRigidGroup({Left(), AVertex()});
    relations.AddRigidGroup({Right()}, outer);
    relations.AddPublication(&width->AsRelation(), YaxGMPublication::kImposed, 3);
    relations.AddPublication(Top(), 0);
    relations.AddVolatileSet(YaxGMVolatileSetOfObjects::kSoftGroup, {Top(), AnEdge()});
    relations.SetCurrentBodies({box});
    relations.SetFixBodies({});
    relations.GetContext().SetDraftAngleMax(0.25);
  }

  // The check is an EXPECT because the fatal ASSERT macros of GoogleTest need a function that
  // returns void.
  YaxMathStream Record() {
    YaxMathStream stream;
    EXPECT_EQ(relations.StreamBaseServices(stream), S_OK);
    return stream;
  }
};

// Takes ownership of the services that were read and returns null on failure, so callers assert on
// the result first. The check works both ways: success with a null pointer and failure with an
// object are both errors.
std::unique_ptr<YaxRuxBaseServices> Read(YaxMathStream& ioStream, YaxGeoFactory* iFactory) {
  YaxRuxBaseServices* read = nullptr;
  const HRESULT result =
      YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, read, iFactory, nullptr);
  EXPECT_EQ(result == S_OK, read != nullptr);
  return std::unique_ptr<YaxRuxBaseServices>(read);
}

// The description without the geometry: tags and supports are what a factory-less reading loses.
std::string WithoutGeometry(const std::string& iText) {
  std::string kept;
  std::istringstream lines(iText);
  for (std::string line; std::getline(lines, line);) {
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // The support's whole line is dropped.
    if (line.rfind("  s", 0) == 0) continue;
    // Whatever follows a mark goes too: "group 1 [5 ] parent 0 subs 2" is reduced to "group 1",
    // and a line that starts with "current " becomes empty.
    for (const char* cut : {" [", " perm ", " ms ", " topo", " manifold", "set ", "current "})
      if (const auto at = line.find(cut); at != std::string::npos) line = line.substr(0, at);
    kept += line + "\n";
  }
  return kept;
}

TEST(ServicesRecord, ReadsBackAlikeWithTheFactory) {
  RecordedScene scene;
  YaxMathStream stream = scene.Record();
  const auto read = Read(stream, &scene.factory);
  ASSERT_TRUE(read);
  // Being at the end shows that the reader consumed the whole record, which equal descriptions
  // alone would not prove.
  EXPECT_TRUE(stream.IsAtEnd());
  EXPECT_FALSE(stream.IsFailed());
  EXPECT_EQ(Describe(*read), Describe(scene.relations));
  // The names that the equation uses come back, so the record of the reading is the same.
  YaxGMRelation* width = nullptr;
  EXPECT_EQ(read->GetConstraintFromName("width", width), S_OK);
  YaxMathStream again;
  read->StreamBaseServices(again);
  EXPECT_EQ(again.Save(), stream.Save());
}

TEST(ServicesRecord, ReadsWithoutFactoryKeepingEverythingButGeometry) {
  RecordedScene scene;
  YaxMathStream stream = scene.Record();
  // Without a factory there is nothing to find the recorded geometry in.
  const auto read = Read(stream, nullptr);
  ASSERT_TRUE(read);
  EXPECT_TRUE(stream.IsAtEnd());
  EXPECT_EQ(WithoutGeometry(Describe(*read)), WithoutGeometry(Describe(scene.relations)));
  // Lost supports stay in place, empty.
  YaxGMRelation* width = nullptr;
  read->GetConstraintFromName("width", width);
  YaxGMSupport* support = nullptr;
  ASSERT_EQ(width->SafeCastToGMConstraint()->GetGMSupport(2, support), S_OK);
  std::unique_ptr<YaxGMSupport> owned(support);
  YaxListPtrNoxVoidP manifolds;
  YaxListPtrYaxBody bodies;
  support->SafeCastToGMTopoSupport()->GetSupportCellManifolds(manifolds, bodies);
  EXPECT_TRUE(manifolds.IsEmpty());
}

TEST(ServicesRecord, ACutRecordGivesNullAndAFailedStream) {
  RecordedScene scene;
  const std::vector<std::uint8_t> bytes = scene.Record().Save();
  // Tries each length from 0 to one byte short of the full record. The full length is left out
  // because it reads successfully. The format can thus have no optional ending: a shorter record
  // that still reads would fail here.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    YaxMathStream cut;
    cut.Load(bytes.data(), size);
    // A non-null marker that is not dereferenced. It proves that the failing call itself sets the
    // pointer to null.
    YaxRuxBaseServices* read = reinterpret_cast<YaxRuxBaseServices*>(1);
    EXPECT_EQ(YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(cut, read, &scene.factory, nullptr),
              E_FAIL)
        << size;
    EXPECT_EQ(read, nullptr) << size;
    EXPECT_TRUE(cut.IsFailed()) << size;
  }
}

TEST(ServicesRecord, ReadsBackAlikeInANewFactory) {
  RecordedScene scene(false);
  YaxMathStream stream = scene.Record();
  YaxListPtrYaxBody bodies;
  // The new factory must hold the geometry before the record is read, since the supports are
  // looked up in it. It is also declared before the services, so it outlives them.
  const std::unique_ptr<YaxGeoFactory> factory = YaxGeoFactory::ReadGeometryBlock(
      scene.factory.WriteGeometryBlock(YaxListPtrYaxBody{scene.box}), bodies);
  ASSERT_TRUE(factory);
  const auto read = Read(stream, factory.get());
  ASSERT_TRUE(read);
  EXPECT_EQ(Describe(*read), Describe(scene.relations));
  YaxListPtrYaxBody current;
  read->GetAllCurrentBodies(current);
  // Equal tags would not show which factory the bodies come from; this compares with the bodies
  // that the block gave.
  EXPECT_EQ(current, bodies);
}

// Hand-made records: a header, the given middle, and empty other parts.
void WriteHeader(YaxMathStream& ioStream) {
  ioStream.WriteString("YaxRuxBaseServices");
  ioStream.WriteULong(1);
  ioStream.WriteString("forged");
}
// The last two parameters exist to put a bad value into an otherwise sound relation.
void WriteMirror(YaxMathStream& ioStream, YaxULONG32 iId, int iSupportIndex = 0, int iValueMode = 0) {
  ioStream.WriteUChar(4);
  ioStream.WriteULong(iId);
  ioStream.WriteLong(Rel::Mirror);
  ioStream.WriteLong(iSupportIndex);
  ioStream.WriteLong(iValueMode);
  // One status and one inactive flag for each of the two contexts, 0 and 1, that Describe asks
  // about.
  for (int context = 0; context < 2; ++context) {
    ioStream.WriteLong(Rel::UNKNOWN);
    ioStream.WriteBoolean(YaxFalse);
  }
  ioStream.WriteBoolean(YaxFalse);  // no cache
  ioStream.WriteBoolean(YaxFalse);  // no properties
  ioStream.WritePlane(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
}
// A parent of 0 means that the group stands at the top.
void WriteGroup(YaxMathStream& ioStream, YaxULONG32 iId, YaxULONG32 iParent) {
  ioStream.WriteULong(iId);
  ioStream.WriteULong(0);
  ioStream.WriteULong(iParent);
  ioStream.WriteULong(0);
}
void WriteTail(YaxMathStream& ioStream) {
  for (int i = 0; i < 4; ++i) ioStream.WriteULong(0);
  ioStream.WriteULong(0);
  // The number of limits comes from the context class, so the record keeps its length in step with
  // it.
  for (int i = 0; i < YaxDeclarativeContext::kLimitCount; ++i) ioStream.WriteDouble(0);
}
// Forged(6, 0) is sound: mirrors 5 and 6, and group 2 under group 1. Forged(5, 0) repeats
// identifier 5, and Forged(6, 2) puts group 1 under group 2 as well, which closes a cycle. The
// counts written before the mirrors and the groups must match the calls that follow.
YaxMathStream Forged(YaxULONG32 iSecondMirror, YaxULONG32 iFirstParent, int iSupportIndex = 0,
                     int iValueMode = 0) {
  YaxMathStream stream;
  WriteHeader(stream);
  stream.WriteULong(2);
  WriteMirror(stream, 5);
  WriteMirror(stream, iSecondMirror, iSupportIndex, iValueMode);
  stream.WriteULong(2);
  WriteGroup(stream, 1, iFirstParent);
  WriteGroup(stream, 2, 1);
  WriteTail(stream);
  return stream;
}

TEST(ServicesRecord, DamagedRecordsAreRefused) {
  // The control case: if this record failed too, the refusals below would prove nothing about
  // their particular faults.
  YaxMathStream sound = Forged(6, 0);
  ASSERT_TRUE(Read(sound, nullptr)) << "the forged record itself is sound";
  EXPECT_TRUE(sound.IsAtEnd());
  const std::vector<std::pair<const char*, std::function<YaxMathStream()>>> cases = {
      {"foreign magic",
       [] {
         YaxMathStream s;
         s.WriteString("Other");
         return s;
       }},
      {"unknown version",
       [] {
         YaxMathStream s;
         s.WriteString("YaxRuxBaseServices");
         s.WriteULong(99);
         return s;
       }},
      {"relation count past the end",
       [] {
         YaxMathStream s;
         WriteHeader(s);
         // Announces 2147483647 relations with no byte after the count, so the reader has to fail
         // on the missing data.
         s.WriteULong(0x7FFFFFFF);
         return s;
       }},
      {"relation identifier 0", [] { return Forged(0, 0); }},
      {"relation identifier twice", [] { return Forged(5, 0); }},
      {"cycle of groups", [] { return Forged(6, 2); }},
      {"support index past the last support", [] { return Forged(6, 0, 4); }},
      {"negative support index", [] { return Forged(6, 0, -1); }},
      {"unknown value mode", [] { return Forged(6, 0, 0, 2); }},
  };
  for (const auto& [name, make] : cases) {
    YaxMathStream stream = make();
    // Refusal has two signs, a null result and a failed stream, and both are required. The case
    // name tells which record went wrong.
    EXPECT_FALSE(Read(stream, nullptr)) << name;
    EXPECT_TRUE(stream.IsFailed()) << name;
  }
}

}  // namespace
