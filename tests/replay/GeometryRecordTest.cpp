// Geometry blocks and curve limits in record streams, read back as another process would.

#include <gtest/gtest.h>

#include "BodyDescription.h"
#include "TopologyShapes.h"
#include "YaxExtNoxReplay.h"
#include "YaxNoxDebug.h"
#include "YaxNoxStream.h"

using namespace torvane_test;

namespace {

// A stream read from the saved form of another, under a replay object that the test holds.
struct Replayed {
  // The test keeps its own reference, so it can count the tools after a read and let the replay
  // object outlive the stream.
  YaxCountedPtr<YaxExtNoxReplay> replay = YaxCountedPtr<YaxExtNoxReplay>::Attach(new YaxExtNoxReplay);
  YaxNoxStream stream;

  explicit Replayed(const std::vector<std::uint8_t>& iSaved) : stream(iSaved) {
    // The context must be in place before the first geometry read, which fails on a stream without
    // one.
    stream.SetReplayContext(std::make_unique<YaxNoxReplayContext>(replay.get(), false, true));
  }
};

// Some object that no read gives, to see that a failed read really sets every entry.
YaxGeometry* Sentinel() {
  // Static, so that the point stays valid for every test that compares or overwrites an entry
  // holding it.
  static YaxGeoFactory factory;
  static YaxPoint* point = factory.CreatePoint(YaxMathPoint(1, 2, 3));
  return point;
}

// A box with one face drafted, and a sheet.
struct BoxAndSheet {
  // These three values are expected back as the resolution, scale and model size of the factory
  // that the read creates. The factory comes before the bodies because their initializers use it,
  // and the draft comes last because it needs the box.
  YaxGeoFactory factory{1e-4, 100, 1e5};
  YaxBody* box = factory.CreateBody(Box());
  YaxBody* sheet = factory.CreateBody(RectangularSheet());
  YaxDeclarativeManifold* draft = Draft(box->FaceAt({0, 30, 20}));

  // Adds a draft along z to the box's live body. It is not an entry of the record itself, so
  // finding its tag after a read shows that declarative manifolds travel with their body.
  YaxDeclarativeManifold* Draft(YaxCellManifold* iFace) {
    YaxListPtrYaxCellManifold faces;
    faces.Append(iFace);
    return box->GetLiveBody()->AddDeclarativeManifold(
        YaxDeclarativeKind::Draft, YaxMathLine(YaxMathPoint(), YaxMathVector(0, 0, 1)), faces);
  }

  // The null sits between two bodies to show that entries keep their positions. The double after
  // the block is read correctly only if the reader consumes exactly the bytes of the block.
  std::vector<std::uint8_t> Record() const {
    YaxNoxStream record;
    YaxGeometry* objects[] = {box, nullptr, sheet};
    record.WriteGeometryQrx(3, objects);
    record.WriteDouble(7.5);
    return record.Save();
  }
};

}  // namespace

TEST(GeometryRecord, BodiesComeBackInOrderInOneNewFactoryUnderTheirTags) {
  const BoxAndSheet written;
  ASSERT_TRUE(written.box && written.sheet && written.draft);
  Replayed replayed(written.Record());
  YaxGeometry* read[3] = {Sentinel(), Sentinel(), Sentinel()};
  ASSERT_EQ(replayed.stream.ReadGeometryQrx(3, read), S_OK);
  double after = 0.0;
  EXPECT_EQ(replayed.stream.ReadDouble(after), S_OK);
  EXPECT_EQ(after, 7.5);

  EXPECT_EQ(read[1], nullptr);
  ASSERT_TRUE(read[0] && read[2]);
  YaxGeoFactory* factory = read[0]->GetContainer();
  EXPECT_NE(factory, &written.factory);
  EXPECT_EQ(read[2]->GetContainer(), factory);
  EXPECT_EQ(factory->GetResolution(), 1e-4);
  EXPECT_EQ(factory->GetScale(), 100);
  EXPECT_EQ(factory->GetModelSize(), 1e5);
  for (const auto& [before, now] : {std::pair{written.box, read[0]}, std::pair{written.sheet, read[2]}}) {
    // Checked before the cast below, which would be undefined on another type of object.
    ASSERT_TRUE(now->IsATypeOf(YaxGeometryType::Body));
    EXPECT_EQ(Describe(static_cast<YaxBody*>(now)), Describe(before));
    // The lookup must give the very object that the read returned, not merely one with an equal
    // description.
    EXPECT_EQ(factory->FindObjectFromTag(before->GetPersistentTag(), 0x8000004), now);
    YaxListPtrYaxCellManifold manifolds;
    // The cells have no entry of their own to compare with, so it is enough that each old tag
    // finds something in the new factory.
    before->GetLiveBody()->GetAllCellManifolds(manifolds);
    for (const YaxCellManifold* manifold : manifolds)
      EXPECT_NE(factory->FindObjectFromTag(manifold->GetPersistentTag(), 0x1100003), nullptr);
  }
  EXPECT_NE(factory->FindObjectFromTag(written.draft->GetPersistentTag(), 0x1600003), nullptr);
}

TEST(GeometryRecord, AChangedByteFailsTheStreamWithNullEntries) {
  const BoxAndSheet written;
  const std::vector<std::uint8_t> saved = written.Record();
  // Bytes in the middle of the block: the kernel's shape data of the box.
  for (const std::size_t at : {saved.size() / 4, saved.size() / 2, saved.size() * 3 / 4}) {
    std::vector<std::uint8_t> damaged = saved;
    // Flipping one bit changes the byte whatever its value was, so the damage is certain.
    damaged[at] ^= 0x10;
    Replayed replayed(damaged);
    YaxGeometry* read[3] = {Sentinel(), Sentinel(), Sentinel()};
    EXPECT_EQ(replayed.stream.ReadGeometryQrx(3, read), E_FAIL) << at;
    EXPECT_TRUE(replayed.stream.IsFailed());
    EXPECT_EQ(read[0], nullptr);
    EXPECT_EQ(read[1], nullptr);
    EXPECT_EQ(read[2], nullptr);
    // A refused block must not leave a half-built factory with the replay object.
    EXPECT_EQ(replayed.replay->GetToolCount(), 0);
  }
}

TEST(GeometryRecord, ACountOtherThanWrittenOrAMissingReplayObjectFailsTheStream) {
  const BoxAndSheet written;
  {
    Replayed replayed(written.Record());
    YaxListPtrYaxGeometry read;
    // The record holds three entries and two are asked for. The list still gets the requested
    // size, filled with nulls, so a caller can index it after a failure; these lists count from 1.
    EXPECT_EQ(replayed.stream.ReadGeometryQrx(2, read), E_FAIL);
    EXPECT_EQ(read.Size(), 2);
    EXPECT_EQ(read[1], nullptr);
    EXPECT_TRUE(replayed.stream.IsFailed());
  }
  {
    YaxNoxStream orphan(written.Record());
    // A stream built from saved bytes can read geometry without further setup, as the last part of
    // the lifetime test shows, so the context has to be taken away to provoke this failure.
    orphan.SetReplayContext(nullptr);
    YaxListPtrYaxBody read;
    EXPECT_EQ(orphan.ReadGeometryQrx(3, read), E_FAIL);
    EXPECT_EQ(read.Size(), 3);
    EXPECT_EQ(read[1], nullptr);
  }
  {
    // A count read from a damaged record that no stream could hold sizes nothing.
    Replayed replayed(written.Record());
    YaxListPtrYaxGeometry read;
    EXPECT_EQ(replayed.stream.ReadGeometryQrx(2000000000, read), E_FAIL);
    // Unlike the wrong count of 2 above, this one must be rejected before the list is resized, or
    // the test would try to allocate two billion entries.
    EXPECT_TRUE(read.IsEmpty());
  }
}

TEST(GeometryRecord, EmptyBlocksAndBlocksOfNullsKeepTheStreamInStep) {
  YaxNoxStream record;
  // Even an empty block has to be read back with a matching call, as it is below.
  record.WriteGeometryQrx(0, nullptr);
  YaxGeometry* nulls[2] = {nullptr, nullptr};
  record.WriteGeometryQrx(2, nulls);
  // Comes back as 42 only if both reads before it stop exactly where their blocks end.
  record.WriteLong(42);

  Replayed replayed(record.Save());
  EXPECT_EQ(replayed.stream.ReadGeometryQrx(0, nullptr), S_OK);
  YaxListPtrYaxBody read;
  EXPECT_EQ(replayed.stream.ReadGeometryQrx(2, read), S_OK);
  // Null entries are valid content: the read succeeds and the list has its full size, which sets
  // this apart from a failed read.
  ASSERT_EQ(read.Size(), 2);
  EXPECT_EQ(read[1], nullptr);
  EXPECT_EQ(read[2], nullptr);
  YaxLONG32 last = 0;
  EXPECT_EQ(replayed.stream.ReadLong(last), S_OK);
  EXPECT_EQ(last, 42);
}

TEST(GeometryRecord, ASurfaceAndItsPCurveComeBackWithCurveLimitsButNotAsBodies) {
  YaxGeoFactory factory;
  YaxPlane* plane = factory.CreatePlane(YaxMathPlane(), YaxSurLimits(-10, 10, -10, 10));
  ASSERT_NE(plane, nullptr);
  YaxPCurve* line = factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(3, 4), plane);
  ASSERT_NE(line, nullptr);
  YaxNoxStream record;
  YaxGeometry* objects[] = {plane, line};
  // The p-curve lies on the plane written with it, so the read has to restore the link between the
  // two entries as well.
  record.WriteGeometryQrx(2, objects);
  // A negative zero and a parameter beyond the curve's own limits must come back as they are.
  record.WriteCrvLimits(YaxCrvLimits(-0.0, 7.25));

  // Read where bodies are expected, the block is refused whole.
  Replayed asBodies(record.Save());
  YaxListPtrYaxBody bodies;
  EXPECT_EQ(asBodies.stream.ReadGeometryQrx(2, bodies), E_FAIL);
  EXPECT_EQ(bodies.Size(), 2);
  EXPECT_EQ(bodies[1], nullptr);
  EXPECT_EQ(asBodies.replay->GetToolCount(), 0);

  Replayed replayed(record.Save());
  YaxListPtrYaxGeometry read;
  ASSERT_EQ(replayed.stream.ReadGeometryQrx(2, read), S_OK);
  ASSERT_TRUE(read[1] && read[2]);
  EXPECT_EQ(read[1]->GetPersistentTag(), plane->GetPersistentTag());
  EXPECT_EQ(read[2]->GetPersistentTag(), line->GetPersistentTag());
  const auto* curve = static_cast<const YaxPCurve*>(read[2]);
  // The p-curve must refer to the plane returned in the list, not to a second copy of it.
  EXPECT_EQ(curve->GetSurface(), read[1]);
  YaxCrvLimits limits;
  // The limits were written without a curve. The one passed here is what both ends are attached
  // to, as the checks below confirm.
  ASSERT_EQ(replayed.stream.ReadCrvLimits(limits, curve), S_OK);
  // An equality test would not do, because -0.0 == 0.0 holds; only the sign bit shows that the
  // value survived.
  EXPECT_TRUE(std::signbit(limits.GetFirstParam()));
  EXPECT_EQ(limits.GetLastParam(), 7.25);
  EXPECT_EQ(limits.GetFirst().GetCurve(), curve);
  EXPECT_EQ(limits.GetLast().GetCurve(), curve);

  // Past the end: the limits stay as they were.
  const YaxCrvLimits kept(1, 2);
  limits = kept;
  // The limits were the last entry, so this read finds nothing and must leave 1 and 2 untouched.
  EXPECT_EQ(replayed.stream.ReadCrvLimits(limits, curve), E_FAIL);
  EXPECT_EQ(limits.GetFirstParam(), 1);
  EXPECT_EQ(limits.GetLastParam(), 2);
}

TEST(GeometryRecord, TheFactoryReadLivesAsLongAsTheReplayObject) {
  const BoxAndSheet written;
  // On the heap so that the stream can be destroyed in the middle of the test, while the list of
  // bodies declared below lives on.
  Replayed* replayed = new Replayed(written.Record());
  // A second counted reference, which keeps the replay object alive after the delete.
  YaxCountedPtr<YaxExtNoxReplay> replay = replayed->replay;
  YaxListPtrYaxBody read;
  ASSERT_EQ(replayed->stream.ReadGeometryQrx(3, read), S_OK);
  // One tool for the whole block: both bodies share a single factory.
  EXPECT_EQ(replay->GetToolCount(), 1);
  delete replayed;  // the stream goes; the replay object still holds the factory
  ASSERT_NE(read[1], nullptr);
  // Describing the body goes through its geometry, so this would touch freed memory if the factory
  // had gone with the stream.
  EXPECT_EQ(Describe(read[1]), Describe(written.box));

  // Outside a replay the stream's own replay object keeps it.
  YaxNoxStream alone(written.Record());
  YaxListPtrYaxBody own;
  ASSERT_EQ(alone.ReadGeometryQrx(3, own), S_OK);
  EXPECT_EQ(alone.GetReplayContext()->GetReplay()->GetToolCount(), 1);
  EXPECT_EQ(own[1]->GetContainer()->FindObjectFromTag(written.box->GetPersistentTag()), own[1]);
}

TEST(GeometryRecord, ARootContainerComesBackWithAllItsBodies) {
  const BoxAndSheet written;
  YaxNoxStream record;
  // No count or list of objects is given here; the reader gets a factory and asks it for its
  // bodies, box first and sheet second.
  YaxNoxDebug::NoxWriteRootContainer(record, written.factory);
  Replayed replayed(record.Save());
  YaxGeoFactory* factory = YaxNoxDebug::NoxLoadRootContainer(replayed.stream);
  ASSERT_NE(factory, nullptr);
  YaxListPtrYaxBody bodies;
  factory->GetBodies(bodies);
  ASSERT_EQ(bodies.Size(), 2);
  EXPECT_EQ(Describe(bodies[1]), Describe(written.box));
  EXPECT_EQ(Describe(bodies[2]), Describe(written.sheet));
  EXPECT_EQ(factory->GetResolution(), 1e-4);

  // An empty factory is a root container too.
  YaxGeoFactory empty;
  YaxNoxStream none;
  YaxNoxDebug::NoxWriteRootContainer(none, empty);
  Replayed nothing(none.Save());
  EXPECT_NE(YaxNoxDebug::NoxLoadRootContainer(nothing.stream), nullptr);
  // With no bytes at all the load gives null, while the empty factory above gives a real one, so a
  // caller can tell failure from emptiness.
  Replayed failed(std::vector<std::uint8_t>{});
  EXPECT_EQ(YaxNoxDebug::NoxLoadRootContainer(failed.stream), nullptr);
}
