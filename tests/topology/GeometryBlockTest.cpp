// Bodies carried through a geometry block keep their tags, manifolds and answers.

#include <gtest/gtest.h>

#include "BodyDescription.h"
#include "TopologyShapes.h"
#include "YaxTezGMTools.h"

using namespace torvane_test;

// Writes bodies, surfaces and p-curves as one block of bytes, reads the block into a new factory
// and compares both sides. WriteGeometryBlock takes a list of objects; ReadGeometryBlock returns
// the new factory and fills a list in the same order, with null where null was written. Objects
// keep their tags, so a tag of the first factory finds the counterpart in the second. A refused
// block gives no factory and leaves the caller's list as it was. Declarations on a live body come
// back only if a reader for them was set on YaxLiveBody beforehand.
TEST(GeometryBlock, BodiesReadIntoANewFactoryAnswerAlikeUnderTheSameTags) {
  YaxGeoFactory factory(1e-4, 100, 1e5);
  YaxBody* rounded = YaxCreateBodyFromShape(factory, BoxWithRoundedEdge());
  YaxBody* wire = YaxCreateBodyFromShape(factory, Polyline());
  YaxBody* halves = YaxCreateBodyFromShape(factory, CylinderOfTwoHalves());
  ASSERT_TRUE(rounded && wire && halves);
  // Declarations change manifolds; the block must keep them.
  YaxLiveBody* live = halves->GetLiveBody();
  YaxListPtrYaxFace half;
  // Picks the manifold that joins two cells and takes its second one, to be split off below. The
  // cast to a face holds because in this shape only the halves of the cylinder are joined in this
  // way.
  for (const auto& manifold : live->GetManifolds())
    if (manifold->GetCells().size() == 2) half.Append(static_cast<YaxFace*>(manifold->GetCells()[1]));
  YaxCellManifold* split = live->SplitFaceManifold(half);
  ASSERT_NE(split, nullptr);
  YaxListPtrYaxCellManifold drafted;
  drafted.Append(split);
  ASSERT_NE(live->AddDeclarativeManifold(YaxDeclarativeKind::Draft,
                                         YaxMathLine(YaxMathPoint(), YaxMathVector(0, 0, 1)), drafted),
            nullptr);

  // The null in second place must keep its place, so that read[i] still belongs to written[i] for
  // the bodies after it.
  YaxListPtrYaxBody written{rounded, nullptr, wire, halves};
  const std::vector<std::uint8_t> block = factory.WriteGeometryBlock(written);
  YaxListPtrYaxBody read;
  const std::unique_ptr<YaxGeoFactory> copy = YaxGeoFactory::ReadGeometryBlock(block, read);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(read.Size(), 4);
  EXPECT_EQ(read[2], nullptr);
  // Compared without a tolerance: the factory's three settings have to come back as the very same
  // numbers.
  EXPECT_EQ(copy->GetResolution(), 1e-4);
  EXPECT_EQ(copy->GetScale(), 100);
  EXPECT_EQ(copy->GetModelSize(), 1e5);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Describe(read[i]), Describe(written[i]));
    if (written[i]) {
      EXPECT_EQ(copy->FindObjectFromTag(written[i]->GetPersistentTag(), 0x8000004), read[i]);
    }
  }
  // New objects of the reader never take a tag that was read.
  YaxPoint* point = copy->CreatePoint(YaxMathPoint(1, 2, 3));
  ASSERT_NE(point, nullptr);
  // Asks the first factory about a tag made by the second. A hit would mean that the new point
  // took a number already in use there.
  EXPECT_EQ(factory.FindObjectFromTag(point->GetPersistentTag()), nullptr);
}

TEST(GeometryBlock, AnyChangedByteRefusesTheBlock) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, Box());
  const std::vector<std::uint8_t> block = factory.WriteGeometryBlock(YaxListPtrYaxBody{box});
  // Holds one null, so that a reader which clears or fills the list before refusing the block can
  // be told from one that leaves it alone.
  YaxListPtrYaxBody untouched{nullptr};
  int accepted = 0;
  for (std::size_t i = 0; i < block.size(); ++i) {
    // The lowest bit, the highest bit and all eight. Flipping with a value other than 0 always
    // changes the byte, so the genuine block is never tried by accident.
    for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = block;
      damaged[i] ^= flip;
      YaxListPtrYaxBody read = untouched;
      // A null factory alone is not enough: a refused block that has altered the list counts as
      // accepted too.
      if (YaxGeoFactory::ReadGeometryBlock(damaged, read) || !(read == untouched)) ++accepted;
    }
  }
  EXPECT_EQ(accepted, 0);
  // Nothing at all, two short beginnings, and the whole block without its last byte.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, block.size() - 1}) {
    YaxListPtrYaxBody read;
    EXPECT_EQ(
        YaxGeoFactory::ReadGeometryBlock(std::vector<std::uint8_t>(block.begin(), block.begin() + cut), read),
        nullptr);
    EXPECT_TRUE(read.IsEmpty());
  }
}

TEST(GeometryBlock, SurfacesAndPCurvesComeBackWithTheirTags) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, Box());
  YaxListPtrYaxFace faces;
  box->GetFaces(faces);
  YaxSurface* side = faces[1]->GetSurface();
  YaxCylinder* cylinder = factory.CreateCylinder(YaxMathAxis(), 4.0, YaxSurLimits(0, 6, -2, 2));
  YaxPCurve* onCylinder = factory.CreatePLine(YaxSurParam(0, 0), YaxSurParam(1, 1), cylinder);
  // Stands on a plane that the box already brings along, unlike the p-curve on the cylinder, whose
  // surface is an entry of the list.
  YaxPCurve* onFace = factory.CreatePCircle(YaxSurParam(10, 10), 3.0, side);
  ASSERT_TRUE(cylinder && onCylinder && onFace);
  const YaxListPtrYaxGeometry written{box, cylinder, onCylinder, onFace};
  YaxListPtrYaxGeometry read;
  const auto copy = YaxGeoFactory::ReadGeometryBlock(factory.WriteGeometryBlock(written), read);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(read.Size(), 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(read[i]->GetPersistentTag(), written[i]->GetPersistentTag());
    EXPECT_EQ(read[i]->GetType(), written[i]->GetType());
  }
  const auto* curve = static_cast<const YaxPCurve*>(read[3]);
  EXPECT_EQ(curve->GetSurface(), read[2]) << "the p-curve stands on the surface read before it";
  EXPECT_LT(curve->GetPoint(0.7).DistanceTo(onCylinder->GetPoint(0.7)), 1e-12);
  EXPECT_EQ(static_cast<const YaxPCurve*>(read[4])->GetSurface()->GetPersistentTag(),
            side->GetPersistentTag());
  // The tag must lead to the same surface that the p-curve points to, so the plane shared by box
  // and p-curve has been read as one object and not two.
  EXPECT_EQ(copy->FindObjectFromTag(side->GetPersistentTag()),
            static_cast<const YaxPCurve*>(read[4])->GetSurface());
  YaxListPtrYaxBody bodies;
  EXPECT_EQ(YaxGeoFactory::ReadGeometryBlock(factory.WriteGeometryBlock(written), bodies), nullptr)
      << "a block of bodies holds bodies only";
}

namespace {
// Declarations that are only a few bytes, as a design layer would store its own.
class NoteDeclarations : public YaxBodyDeclarations {
 public:
  explicit NoteDeclarations(std::vector<std::uint8_t> iNote) : note(std::move(iNote)) {}
  // Appends and keeps what oBytes already holds. No length is stored, so the reader depends on
  // being told how many bytes are its own.
  void Write(std::vector<std::uint8_t>& oBytes) const override {
    oBytes.insert(oBytes.end(), note.begin(), note.end());
  }
  std::vector<std::uint8_t> note;
};
// Copies the bytes, so the note does not depend on the block's buffer after the read. The live
// body is not needed for a note.
std::unique_ptr<YaxBodyDeclarations> ReadNote(YaxLiveBody&, const std::uint8_t* iBytes, std::size_t iSize) {
  return std::make_unique<NoteDeclarations>(std::vector<std::uint8_t>(iBytes, iBytes + iSize));
}
}  // namespace

TEST(GeometryBlock, DeclarationsTravelThroughTheReaderOfTheDesignLayer) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, Box());
  box->GetLiveBody()->SetDeclarations(std::make_unique<NoteDeclarations>(std::vector<std::uint8_t>{7, 8, 9}));
  const std::vector<std::uint8_t> block = factory.WriteGeometryBlock(YaxListPtrYaxBody{box});
  YaxListPtrYaxBody read;
  EXPECT_EQ(YaxGeoFactory::ReadGeometryBlock(block, read), nullptr)
      << "bytes that nobody can read are refused";
  YaxLiveBody::SetDeclarationsReader(&ReadNote);
  const auto copy = YaxGeoFactory::ReadGeometryBlock(block, read);
  // The reader is a static setting that outlives this test. It is taken back before the first
  // ASSERT, which could leave the function early and pass the reader on to later tests.
  YaxLiveBody::SetDeclarationsReader(nullptr);
  ASSERT_NE(copy, nullptr);
  const auto* note = dynamic_cast<const NoteDeclarations*>(read[1]->GetLiveBody()->GetDeclarations());
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->note, (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST(GeometryBlock, AnObjectListedTwiceAndAPCurveOfABodyComeBackAsTheSameObjects) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, Box());
  ASSERT_NE(box, nullptr);
  YaxListPtrYaxEdge edges;
  box->GetEdges(edges);
  YaxPCurve* pcurve = edges[1]->GetEdgeCurve()->GetPCurves().front();
  // The box appears twice, and the p-curve and its surface belong to the box as well. Four entries
  // must therefore lead back to objects of a single body.
  const YaxListPtrYaxGeometry written{box, pcurve, box, pcurve->GetSurface()};
  YaxListPtrYaxGeometry read;
  const std::unique_ptr<YaxGeoFactory> copy =
      YaxGeoFactory::ReadGeometryBlock(factory.WriteGeometryBlock(written), read);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(read.Size(), 4);
  EXPECT_EQ(read[3], read[1]);
  for (int i = 1; i <= 4; ++i) {
    ASSERT_NE(read[i], nullptr);
    EXPECT_EQ(read[i]->GetPersistentTag(), written[i]->GetPersistentTag());
    EXPECT_EQ(copy->FindObjectFromTag(written[i]->GetPersistentTag()), read[i]);
  }
  YaxListPtrYaxBody bodies;
  copy->GetBodies(bodies);
  // The second entry for the box must point to the first body and not make another.
  EXPECT_EQ(bodies.Size(), 1);
}
