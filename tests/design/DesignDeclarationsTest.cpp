// Declarations on real bodies, read back through the group navigators.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxManifoldRibbonNavigator.h"
#include "YaxMathConstants.h"

using namespace torvane_test;

namespace {

// The group navigators of a body, owned.
struct Navigators {
  std::vector<std::unique_ptr<YaxCellManifoldGroupNavigator>> all;
  // The raw pointers that CreateGroupNavigators puts in the list pass to unique_ptrs here, so a
  // test never deletes them. The local YaxDRepNavigator ends with this constructor, so the group
  // navigators must stay usable without it. EXPECT does not stop on failure: the list may then be
  // empty, which is why the tests check the size or index with at(0).
  explicit Navigators(const YaxLiveBody* iBody) {
    YaxDRepNavigator navigator(YaxTopData(), iBody);
    YaxListPtrYaxCellManifoldGroupNavigator list;
    EXPECT_EQ(navigator.CreateGroupNavigators(list), 0);
    for (YaxCellManifoldGroupNavigator* each : list) all.emplace_back(each);
  }
};

YaxMathPoint Moved(const YaxMathTransformation& iMap, const YaxMathPoint& iPoint) { return iMap * iPoint; }

// Each coordinate may differ by 1e-9 on its own, an absolute tolerance fit for the model sizes
// used here. A failure is reported at these lines, not at the caller's.
void ExpectNear(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), 1e-9);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), 1e-9);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), 1e-9);
}

}  // namespace

TEST(DesignOffset, SkinsGiveImagesAndDistancesOfEachReference) {
  DesignScene box(Box(100, 60, 40));
  // The first argument of FaceAt picks the axis (0 for x, 1 for y, 2 for z) and the second the
  // coordinate of the plane, so this is the face z = 0 and the next one z = 40.
  YaxFace* bottom = box.FaceAt(2, 0);
  YaxFace* top = box.FaceAt(2, 40);
  YaxFace* left = box.FaceAt(0, 0);
  YaxFace* right = box.FaceAt(0, 100);
  YaxOffsetDeclaration offset;
  // One reference is given as a face and the other as a manifold, to show that both forms are
  // accepted. Reading them back gives manifolds in the declared order.
  offset.references = Faces({bottom, box.ManifoldOf(left)});
  offset.numberOfSkins = 1;
  // Images and distances are indexed by reference first, then by skin. With one skin, bottom maps
  // to top over 40 - 0 = 40, and left maps to right over 100 - 0 = 100.
  offset.images = {{Faces({top})}, {Faces({right})}};
  offset.distances = {{40.0}, {100.0}};
  YaxCellManifoldGroup* group = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareOffset(box.live, offset, &group), 0);
  ASSERT_NE(group, nullptr);

  Navigators navigators(box.live);
  ASSERT_EQ(navigators.all.size(), 1u);
  YaxCellManifoldOffsetNavigator* nav = navigators.all[0]->GetAsOffsetNavigator();
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->GetAsPatternNavigator(), nullptr);
  EXPECT_EQ(nav->GetCellManifoldGroup(), group);
  EXPECT_EQ(nav->GetNumberOfSkins(), 1);
  YaxListPtrYaxCellManifold references, all;
  ASSERT_EQ(nav->GetReferenceCellManifolds(references), 0);
  EXPECT_EQ(references, (YaxListPtrYaxCellManifold{box.ManifoldOf(bottom), box.ManifoldOf(left)}));
  ASSERT_EQ(nav->GetCellManifolds(all), 0);
  EXPECT_EQ(all.Size(), 4);  // references and images, so a move sees the offset through either

  const struct {
    YaxFace* reference;
    YaxFace* image;
    double distance;
  } cases[] = {{bottom, top, 40.0}, {left, right, 100.0}};
  // The skin index passed to GetImages counts from 0, so 0 is the one skin declared. Starting
  // distance at -1 shows that the call really writes it.
  for (const auto& c : cases) {
    YaxListPtrYaxCellManifold images;
    double distance = -1;
    ASSERT_EQ(nav->GetImages(box.ManifoldOf(c.reference), 0, images, distance), 0);
    EXPECT_EQ(images, YaxListPtrYaxCellManifold{box.ManifoldOf(c.image)});
    EXPECT_DOUBLE_EQ(distance, c.distance);
  }
  YaxListPtrYaxCellManifold untouched;
  double distance = -1;
  // With one skin, index 1 is out of range. In the next call top is an image, not a reference, so
  // the lookup is refused although top belongs to the group. Neither failure may write to the
  // outputs: the list stays empty and distance stays -1.
  EXPECT_LT(nav->GetImages(box.ManifoldOf(bottom), 1, untouched, distance), 0);
  EXPECT_LT(nav->GetImages(box.ManifoldOf(top), 0, untouched, distance), 0);
  EXPECT_TRUE(untouched.IsEmpty());
  EXPECT_EQ(distance, -1);
}

TEST(DesignOffset, DistanceLeftOutIsMeasuredBetweenParallelPlanes) {
  // The caller holds a pair of planes at the distance given; 0.0 there would be false.
  DesignScene rounded(BoxWithRoundedEdge(10));
  YaxFace* bottom = rounded.FaceAt(2, 0);
  // The blend is found by its centre, which lies near the rounded edge in both x and y. A flat
  // side is centred about half way along its length and so misses at least one of the limits.
  YaxFace* blend = rounded.Face([](const YaxMathPoint& c) { return c.GetX() > 90.5 && c.GetY() > 50.5; });
  ASSERT_NE(blend, nullptr);
  YaxOffsetDeclaration offset;
  // No distances are filled in here, so the declaration has to work out each one from the geometry
  // of the pair.
  offset.references = Faces({bottom, rounded.FaceAt(0, 0)});
  offset.numberOfSkins = 1;
  offset.images = {{Faces({rounded.FaceAt(2, 40)})}, {Faces({blend})}};
  ASSERT_EQ(YaxDesignDeclarations::DeclareOffset(rounded.live, offset), 0);
  Navigators navigators(rounded.live);
  // at(0) throws when no navigator was created, which fails the test instead of reading past the
  // end of an empty vector.
  YaxCellManifoldOffsetNavigator* nav = navigators.all.at(0)->GetAsOffsetNavigator();
  ASSERT_NE(nav, nullptr);
  const struct {
    YaxFace* reference;
    // The planes z = 0 and z = 40 are parallel, so 40 is measured. For the second pair the call
    // still succeeds and answers 0.0; a caller must read that as no distance known, not as two
    // faces that coincide.
    double distance;
  } cases[] = {{bottom, 40.0}, {rounded.FaceAt(0, 0), 0.0}};  // a plane and a blend: no distance
  for (const auto& c : cases) {
    YaxListPtrYaxCellManifold images;
    double distance = -1;
    ASSERT_EQ(nav->GetImages(rounded.ManifoldOf(c.reference), 0, images, distance), 0);
    EXPECT_NEAR(distance, c.distance, 1e-9);
  }
}

TEST(DesignSheetMetal, WallAnswersItsSidesLateralsAndLinkedEdges) {
  DesignScene plate(Box(100, 60, 5));
  YaxFace* top = plate.FaceAt(2, 5);
  YaxFace* bottom = plate.FaceAt(2, 0);
  YaxFace* side = plate.FaceAt(0, 100);
  YaxListPtrYaxEdge sideEdges;
  side->GetEdges(sideEdges);
  // The border of the lateral face x = 100: its edges at z = 5 and z = 0, and the two across.
  YaxEdge *topEdge = nullptr, *bottomEdge = nullptr;
  std::vector<YaxEdge*> across;
  // The height of an edge's middle tells its role: 5 for the top edge, 0 for the bottom edge and
  // 2.5 for the two that run through the thickness. The order of those two follows GetEdges, so
  // the checks below compare with across[0] and across[1], not with positions.
  for (YaxEdge* edge : sideEdges) {
    const double z = edge->GetMiddlePoint().GetZ();
    if (std::abs(z - 5) < 1e-9)
      topEdge = edge;
    else if (std::abs(z) < 1e-9)
      bottomEdge = edge;
    else
      across.push_back(edge);
  }
  ASSERT_TRUE(topEdge && bottomEdge && across.size() == 2);
  YaxSheetMetalWallDeclaration wall;
  wall.tops = Faces({top});
  wall.bottoms = Faces({bottom});
  wall.laterals = Faces({side, plate.FaceAt(0, 0)});
  wall.lateralEdgeCandidates = YaxListPtrYaxEdge{across[0], across[1]};
  // One set of four linked edges, in the order top, bottom, first lateral, second lateral.
  // GetLinkedEdges takes its arguments in the same order.
  wall.linkedEdges = {{topEdge, bottomEdge, across[0], across[1]}};
  wall.referenceWall = true;
  ASSERT_EQ(YaxDesignDeclarations::DeclareSheetMetalWall(plate.live, wall), 0);

  Navigators navigators(plate.live);
  ASSERT_EQ(navigators.all.size(), 1u);
  YaxCellManifoldSHMNavigator* shm = navigators.all[0]->GetAsSHMNavigator();
  ASSERT_NE(shm, nullptr);
  EXPECT_TRUE(shm->IsReferenceWall());
  YaxListPtrYaxCellManifold tops, bottoms, laterals, anchors;
  ASSERT_EQ(shm->GetTopAndBottomCellManifolds(tops, bottoms), 0);
  EXPECT_EQ(tops, YaxListPtrYaxCellManifold{plate.ManifoldOf(top)});
  EXPECT_EQ(bottoms, YaxListPtrYaxCellManifold{plate.ManifoldOf(bottom)});
  ASSERT_EQ(shm->GetLateralCellManifolds(laterals), 0);
  EXPECT_EQ(laterals.Size(), 2);
  EXPECT_LT(shm->GetAnchorCellManifolds(anchors), 0);  // none declared
  YaxListPtrYaxEdge candidates;
  ASSERT_EQ(shm->GetLateralEdgeCandidates(candidates), 0);
  EXPECT_EQ(candidates.Size(), 2);

  // Each role given alone finds the others; an edge of no declared set, or two given, fails.
  YaxEdge* expected[4] = {topEdge, bottomEdge, across[0], across[1]};
  for (int role = 0; role < 4; ++role) {
    // The four arguments are both input and output. The one that is not null is the key, and the
    // call fills the rest. For role 2 the input is {null, null, across[0], null} and the output
    // must be the whole set, with the key unchanged.
    YaxEdge* slots[4] = {nullptr, nullptr, nullptr, nullptr};
    slots[role] = expected[role];
    ASSERT_EQ(shm->GetLinkedEdges(slots[0], slots[1], slots[2], slots[3]), 0) << role;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(slots[k], expected[k]) << role << " " << k;
  }
  // This edge is in the declared set, but as the first lateral. Passed in the top slot it must not
  // match, because the slot is part of the key. The failed call leaves the arguments as they were.
  YaxEdge *t = across[0], *b = nullptr, *l1 = nullptr, *l2 = nullptr;
  EXPECT_LT(shm->GetLinkedEdges(t, b, l1, l2), 0);
  EXPECT_EQ(t, across[0]);
  EXPECT_EQ(b, nullptr);
  // Both edges are right and belong to the same set, yet the call is refused: exactly one key may
  // be given.
  YaxEdge *t2 = topEdge, *b2 = bottomEdge, *n1 = nullptr, *n2 = nullptr;
  EXPECT_LT(shm->GetLinkedEdges(t2, b2, n1, n2), 0);
}

// Holes of radius 2 at (5, 5), (15, 5), (5, 15) and (15, 15) in a 20 x 20 x 5 plate.
YaxFace* Hole(const DesignScene& iPlate, double iX, double iY) {
  // The wall of a hole is centred on its axis at half the thickness, 5 / 2 = 2.5. The tight test
  // on z rules out the top and bottom faces, and the test on x and y rules out the outer sides,
  // which share that height but are centred at points such as (10, 0), 5 away from the nearest
  // hole in x and in y.
  return iPlate.Face([&](const YaxMathPoint& c) {
    return std::abs(c.GetX() - iX) < 1.5 && std::abs(c.GetY() - iY) < 1.5 && std::abs(c.GetZ() - 2.5) < 1e-6;
  });
}

TEST(DesignPattern, LinearPatternGivesPositionsImagesAndStepPowers) {
  DesignScene plate(PlateWithHoles(4));
  YaxFace* first = Hole(plate, 5, 5);
  YaxFace* second = Hole(plate, 15, 5);
  ASSERT_TRUE(first && second);
  YaxPatternDeclaration pattern;
  pattern.type = 0;
  // Positions count multiples of this step. Position 2 moves the hole at (5, 5) by 2 * 5 = 10 to
  // (15, 5), where the second hole is. Position 1 would be (10, 5), where the plate has no hole,
  // hence the gap.
  pattern.step = YaxMathVector(5, 0, 0);
  pattern.positions = {0, 2, 3};  // a gap at 1, a missing instance at 3
  pattern.references = Faces({first});
  // The outer level has one entry for each reference, the inner one entry for each position, by
  // rank: nothing for 0, the second hole for 2, nothing for 3. The entry for position 0 may stay
  // empty because the reference itself stands there.
  pattern.images = {{{}, Faces({second}), {}}};
  // Deviations also go by rank, so the second entry belongs to position 2. The list is shorter
  // than the positions; the last one, position 3, reads back as the identity.
  pattern.deviations = {YaxMathTransformation(), YaxMathTransformation(YaxMathVector(0, 0.5, 0))};
  pattern.fixedSpacing = true;
  YaxDeclarativeManifold* declarative = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclarePattern(plate.live, pattern, nullptr, &declarative), 0);
  ASSERT_NE(declarative, nullptr);
  // The reference and its image lead to the same declarative manifold, so the pattern can be
  // reached from either.
  EXPECT_EQ(plate.ManifoldOf(first)->GetDeclarativeManifold(), declarative);
  EXPECT_EQ(plate.ManifoldOf(second)->GetDeclarativeManifold(), declarative);

  Navigators navigators(plate.live);
  YaxCellManifoldPatternNavigator* nav = navigators.all.at(0)->GetAsPatternNavigator();
  ASSERT_NE(nav, nullptr);
  YaxCellManifoldPatternNavigator::PatternType type;
  ASSERT_EQ(nav->GetPatternType(type), 0);
  EXPECT_EQ(type, YaxCellManifoldPatternNavigator::Linear);
  EXPECT_TRUE(nav->IsFixedSpacing());
  YaxListValShort positions;
  ASSERT_EQ(nav->GetPositions(positions), 0);
  EXPECT_EQ(positions, (YaxListValShort{0, 2, 3}));
  short references = 0;
  ASSERT_EQ(nav->GetNumberOfReferenceCellManifolds(references), 0);
  EXPECT_EQ(references, 1);

  YaxMathTransformation step, atTwo;
  // The unit step moves (5, 5, 0) to (10, 5, 0), and instance 2 applies it twice to reach (15, 5,
  // 0). The deviation of 0.5 in y declared for position 2 is not part of this result; it is read
  // on its own through GetInstanceDeviation.
  ASSERT_EQ(nav->GetUnitaryTransfo(step), 0);
  ASSERT_EQ(nav->GetInstanceTransformation(2, atTwo), 0);
  const YaxMathPoint origin(5, 5, 0);
  ExpectNear(Moved(step, origin), YaxMathPoint(10, 5, 0));
  ExpectNear(Moved(atTwo, origin), YaxMathPoint(15, 5, 0));  // the image really is there

  // The answers must be the same with edition mode off and on, so the whole block runs under both
  // settings.
  for (const bool edition : {false, true}) {
    nav->SetEditionMode(edition);
    YaxCellManifold* reference = nullptr;
    YaxListPtrYaxCellManifold atZero, atSecond, atThird, none;
    // The first argument is the rank of the reference, counted from 1, and the second the value of
    // a position. Position 0 gives back the reference itself, although its list was declared
    // empty.
    ASSERT_EQ(nav->GetReferenceCellManifoldImages(1, 0, reference, atZero), 0);
    EXPECT_EQ(reference, plate.ManifoldOf(first));
    EXPECT_EQ(atZero, YaxListPtrYaxCellManifold{reference});
    ASSERT_EQ(nav->GetReferenceCellManifoldImages(1, 2, reference, atSecond), 0);
    EXPECT_EQ(atSecond, YaxListPtrYaxCellManifold{plate.ManifoldOf(second)});
    // Position 3 is declared but has no instance: the call succeeds with an empty list. An
    // undeclared position is an error instead, so a caller can tell the two apart.
    ASSERT_EQ(nav->GetReferenceCellManifoldImages(1, 3, reference, atThird), 0);
    EXPECT_TRUE(atThird.IsEmpty());
    EXPECT_LT(nav->GetReferenceCellManifoldImages(1, 1, reference, none), 0);  // a value, not a rank
    // There is one reference, so rank 2 is out of range.
    EXPECT_LT(nav->GetReferenceCellManifoldImages(2, 0, reference, none), 0);
  }
  YaxMathTransformation deviation;
  // The deviation at position 2 takes (5, 5, 0) to (5, 5.5, 0).
  ASSERT_EQ(nav->GetInstanceDeviation(2, deviation), 0);
  ExpectNear(deviation * origin, YaxMathPoint(5, 5.5, 0));
  ASSERT_EQ(nav->GetInstanceDeviation(3, deviation), 0);
  EXPECT_TRUE(deviation.IsIdentity());
  YaxMathLine axis;
  double angle = 0;
  // A linear pattern has no axis, so the request fails instead of giving a made-up line and angle.
  EXPECT_LT(nav->GetAxisAndAngle(axis, angle), 0);
}

TEST(DesignPattern, CircularPatternTurnsTheReferenceOntoEachImage) {
  DesignScene plate(PlateWithHoles(4));
  // The holes in the order a positive quarter turn about (10, 10) visits them. Relative to that
  // centre, (5, -5) goes to (5, 5), then (-5, 5), then (-5, -5). The index is the position, and
  // the images below are declared in the same order.
  const double holes[4][2] = {{15, 5}, {15, 15}, {5, 15}, {5, 5}};
  YaxPatternDeclaration pattern;
  pattern.type = 1;
  pattern.axis = YaxMathLine(YaxMathPoint(10, 10, 0), YaxMathVector(0, 0, 1));
  pattern.angle = YaxPI / 2;
  pattern.positions = {0, 1, 2, 3};
  pattern.references = Faces({Hole(plate, 15, 5)});
  pattern.images = {
      {{}, Faces({Hole(plate, 15, 15)}), Faces({Hole(plate, 5, 15)}), Faces({Hole(plate, 5, 5)})}};
  ASSERT_EQ(YaxDesignDeclarations::DeclarePattern(plate.live, pattern), 0);

  Navigators navigators(plate.live);
  YaxCellManifoldPatternNavigator* nav = navigators.all.at(0)->GetAsPatternNavigator();
  ASSERT_NE(nav, nullptr);
  YaxCellManifoldPatternNavigator::PatternType type;
  ASSERT_EQ(nav->GetPatternType(type), 0);
  EXPECT_EQ(type, YaxCellManifoldPatternNavigator::Circular);
  // Each position is checked twice: the transformation must send the reference centre to the
  // expected hole, and the image manifold must really be centred there. At position 0 the
  // transformation is the identity and the image is the reference.
  for (short p = 0; p < 4; ++p) {
    YaxMathTransformation map;
    ASSERT_EQ(nav->GetInstanceTransformation(p, map), 0);
    ExpectNear(map * YaxMathPoint(15, 5, 0), YaxMathPoint(holes[p][0], holes[p][1], 0));
    YaxCellManifold* reference = nullptr;
    YaxListPtrYaxCellManifold images;
    ASSERT_EQ(nav->GetReferenceCellManifoldImages(1, p, reference, images), 0);
    ASSERT_EQ(images.Size(), 1);
    YaxMathPoint centre;
    // The list is indexed from 1, and the size check above makes this access valid. The centre of
    // the bounding box is the axis of the hole in x and y.
    ASSERT_TRUE(images[1]->GetFirstCell()->GetBoundingBox().GetCenter(centre));
    EXPECT_NEAR(centre.GetX(), holes[p][0], 1e-6);
    EXPECT_NEAR(centre.GetY(), holes[p][1], 1e-6);
  }
  YaxMathTransformation step;
  ASSERT_EQ(nav->GetUnitaryTransfo(step), 0);
  double angle = 0;
  YaxMathLine axis;
  // The unit step is a plain rotation, so its angle can be read back from the transformation and
  // compared with the one declared.
  ASSERT_TRUE(step.IsRotation(angle, axis, 0.0));
  EXPECT_NEAR(angle, YaxPI / 2, 1e-12);
}

TEST(DesignDraft, DeclarativeManifoldLeadsBackAndNavigatorGivesNeutralsAndDirection) {
  DesignScene box(Box(100, 60, 40));
  YaxFace* drafted = box.FaceAt(0, 100);
  YaxFace* bottom = box.FaceAt(2, 0);
  YaxDraftDeclaration draft;
  draft.faces = Faces({drafted});
  draft.neutrals = Faces({bottom});
  // The length 3 is deliberate: the direction read back further down must have length 1, so a
  // caller may give a vector of another length.
  draft.pullingDirection = YaxMathVector(0, 0, 3);
  YaxDeclarativeManifold* declarative = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(box.live, draft, &declarative), 0);
  ASSERT_NE(declarative, nullptr);
  // The link holds both ways: the drafted manifold knows its draft, and the draft lists that
  // manifold.
  EXPECT_EQ(box.ManifoldOf(drafted)->GetDeclarativeManifold(), declarative);
  EXPECT_EQ(declarative->GetCellManifolds(), std::vector<YaxCellManifold*>{box.ManifoldOf(drafted)});

  YaxDRepNavigator navigator(YaxTopData(), box.live);
  YaxDeclarativeManifoldHashTable drafts, none;
  // The lookup goes from a neutral to the drafts that use it, so bottom finds the draft. The
  // drafted face is nobody's neutral: the same call with it succeeds and leaves the table empty.
  // This table is indexed from 0, unlike the Yax lists.
  ASSERT_EQ(navigator.NeutralContextToDraftManifold(box.ManifoldOf(bottom), drafts), 0);
  ASSERT_EQ(drafts.Size(), 1);
  EXPECT_EQ(drafts.Get(0), declarative);
  ASSERT_EQ(navigator.NeutralContextToDraftManifold(box.ManifoldOf(drafted), none), 0);
  EXPECT_EQ(none.Size(), 0);

  YaxManifoldRibbonNavigator ribbon(&navigator, declarative);
  YaxListPtrYaxCellManifold contexts;
  // The contexts of a draft are its neutral manifolds.
  ASSERT_EQ(ribbon.GetContexts(contexts), 0);
  EXPECT_EQ(contexts, YaxListPtrYaxCellManifold{box.ManifoldOf(bottom)});
  YaxMathVector direction;
  ASSERT_EQ(ribbon.GetDraftPullingDirection(direction), 0);
  EXPECT_NEAR(direction.GetZ(), 1.0, 1e-12);  // made unit
  Navigators groups(box.live);
  EXPECT_TRUE(groups.all.empty());  // a draft is no group
}

TEST(DesignDraft, FaceMoveBecomesTheMotionOfItsTraceOnTheNeutralPlane) {
  DesignScene box(Box(100, 60, 40));
  YaxFace* drafted = box.FaceAt(0, 100);
  YaxDraftDeclaration draft;
  draft.faces = Faces({drafted});
  draft.neutrals = Faces({box.FaceAt(2, 0)});
  draft.pullingDirection = YaxMathVector(0, 0, 1);
  YaxDeclarativeManifold* declarative = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(box.live, draft, &declarative), 0);

  const YaxMathLine vertical(YaxMathPoint(100, 30, 0), YaxMathVector(0, 0, 1));
  // The drafted plane x = 100 meets the neutral plane z = 0 in the line x = 100, its trace. A
  // slide along y or z keeps the plane x = 100 on itself, so the trace does not move and the
  // identity is expected. A slide of 5 in x carries the trace to x = 105.
  const struct {
    const char* name;
    YaxMathTransformation move;
    YaxMathTransformation expected;
  } cases[] = {
      {"slide across", YaxMathTransformation(YaxMathVector(5, 0, 0)),
       YaxMathTransformation(YaxMathVector(5, 0, 0))},
      {"slide along the pull", YaxMathTransformation(YaxMathVector(0, 0, 7)), YaxMathTransformation()},
      {"slide along the trace", YaxMathTransformation(YaxMathVector(0, 9, 0)), YaxMathTransformation()},
      {"turn about the pull", YaxMathTransformation(0.2, vertical), YaxMathTransformation(0.2, vertical)},
  };
  for (const auto& c : cases) {
    YaxMathTransformation motion;
    ASSERT_EQ(YaxGMDirectEditMathUtilities::ComputeTransformationForDraftFaceMove(
                  nullptr, drafted, declarative, c.move, motion),
              0)
        << c.name;
    // Judge by the trace: the line x = 100 on z = 0 must land where the moved face meets z = 0.
    for (const double y : {0.0, 30.0, 60.0}) {
      const YaxMathPoint on(100, y, 0);
      const YaxMathPoint image = motion * on;
      // The motion must keep the trace in the neutral plane z = 0.
      EXPECT_NEAR(image.GetZ(), 0.0, 1e-9) << c.name;
      const YaxMathPoint target = c.expected * on;
      const YaxMathVector along = c.expected * YaxMathVector(0, 1, 0);
      // Since the direction has length 1, the norm of this product is the distance from the image
      // to the expected line. A slide along the line itself is therefore no error: an offset of
      // (0, 3, 0) gives 0, while (1, 0, 0) gives 1. Three points are tested so that a wrong angle
      // shows as well as a wrong shift.
      EXPECT_NEAR((image - target).Cross(along).Norm(), 0.0, 1e-9) << c.name;
    }
  }
  // A face parallel to the neutral plane has no trace there.
  YaxMathTransformation untouched(YaxMathVector(1, 2, 3));
  EXPECT_LT(YaxGMDirectEditMathUtilities::ComputeTransformationForDraftFaceMove(
                nullptr, box.FaceAt(2, 40), declarative, YaxMathTransformation(), untouched),
            0);
  // The output starts as a shift by (1, 2, 3), not the identity, so that a failed call which reset
  // it would be noticed.
  EXPECT_EQ(untouched, YaxMathTransformation(YaxMathVector(1, 2, 3)));
}

TEST(DesignSplit, PartialDeclarationSplitsOnlyItsManifold) {
  DesignScene cylinder(CylinderOfTwoHalves());
  YaxListPtrYaxFace faces;
  cylinder.body->GetFaces(faces);
  YaxFace* half = nullptr;
  // The lateral surface is one manifold made of two half faces. The loop keeps the last face that
  // belongs to a manifold of two cells; either half would serve.
  for (YaxFace* face : faces)
    if (cylinder.ManifoldOf(face)->GetCells().size() == 2) half = face;
  ASSERT_NE(half, nullptr);
  YaxCellManifold* lateral = cylinder.ManifoldOf(half);
  const YaxULONG32 lateralTag = lateral->GetPersistentTag();
  std::vector<std::pair<YaxCellManifold*, YaxULONG32>> before;
  // Pointers and tags are recorded before the split, to check afterwards that the existing
  // manifolds kept their identity.
  for (const auto& manifold : cylinder.live->GetManifolds())
    before.emplace_back(manifold.get(), manifold->GetPersistentTag());

  YaxCellManifoldGroup* block = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareRigidBlock(cylinder.live, Faces({half}), &block), 0);
  // The declared half moves to a new manifold with a new tag. The old manifold keeps its pointer,
  // its tag and the other half, so what already refers to it stays valid.
  YaxCellManifold* split = cylinder.ManifoldOf(half);
  EXPECT_NE(split, lateral);
  EXPECT_EQ(split->GetCells().size(), 1u);
  EXPECT_NE(split->GetPersistentTag(), lateralTag);
  EXPECT_EQ(lateral->GetCells().size(), 1u);
  for (const auto& [manifold, tag] : before) {
    EXPECT_EQ(manifold->GetPersistentTag(), tag);
    EXPECT_EQ(cylinder.factory.FindObjectFromTag(tag), manifold);
  }
  // A split adds exactly one manifold and removes none.
  EXPECT_EQ(cylinder.NumberOfManifolds(), static_cast<int>(before.size()) + 1);
  YaxCellManifoldGroupLayer* layer =
      YaxCellManifoldGroupLayerCatalog::GetCellManifoldRigidBlockLayer(cylinder.live);
  ASSERT_NE(layer, nullptr);
  // Only the declared half joins the rigid block. The remaining half must not be drawn in because
  // it once shared the manifold.
  EXPECT_EQ(layer->GetGroup(split), block);
  EXPECT_EQ(layer->GetGroup(lateral), nullptr);

  // A draft over a manifold that a later declaration splits lists both parts.
  DesignScene drafted(CylinderOfTwoHalves());
  YaxCellManifold* side =
      drafted.ManifoldOf(drafted.Face([](const YaxMathPoint& c) { return std::abs(c.GetZ() - 15) < 1e-6; }));
  ASSERT_EQ(side->GetCells().size(), 2u);
  YaxDraftDeclaration draft;
  draft.faces = Faces({side});
  // The draft names no neutral faces. It is still accepted: a pulling direction is enough.
  draft.pullingDirection = YaxMathVector(0, 0, 1);
  YaxDeclarativeManifold* declarative = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(drafted.live, draft, &declarative), 0);
  YaxCellManifold* part = nullptr;
  // Naming one of the two faces moves it to a new manifold, returned in part. The new manifold
  // inherits the draft, and the draft's list gains it after the original.
  ASSERT_EQ(YaxDesignDeclarations::DeclareSplit(drafted.live, Faces({side->GetFirstCell()}), &part), 0);
  EXPECT_EQ(part->GetDeclarativeManifold(), declarative);
  EXPECT_EQ(declarative->GetCellManifolds(), (std::vector<YaxCellManifold*>{side, part}));

  // The same faces again split nothing more; a manifold given whole is never split.
  ASSERT_EQ(YaxDesignDeclarations::DeclareSplit(cylinder.live, Faces({half})), 0);
  // The manifold is given whole, so nothing has to be split. Afterwards it is its own dependency
  // object, while the half split off earlier has none.
  ASSERT_EQ(YaxDesignDeclarations::DeclareDependentFaces(cylinder.live, Faces({lateral})), 0);
  EXPECT_EQ(cylinder.NumberOfManifolds(), static_cast<int>(before.size()) + 1);
  EXPECT_EQ(lateral->GetDependencyObject(), lateral);
  EXPECT_EQ(split->GetDependencyObject(), nullptr);
}

TEST(DesignRefusals, BadDeclarationsChangeNothing) {
  DesignScene box(Box());
  // A second body of the same shape: its faces match those of the first in geometry, so they can
  // be refused only for belonging elsewhere.
  DesignScene other(Box());
  const double nan = std::nan("");
  const int manifolds = box.NumberOfManifolds();
  const YaxULONG32 tags = box.factory.NextTag();
  // Each declaration is wrapped in a function and runs inside the loop below, so the state of the
  // body can be checked right after each refusal.
  const struct {
    const char* name;
    std::function<HRESULT()> declare;
  } cases[] = {
      {"faces of another body",
       [&] { return YaxDesignDeclarations::DeclareRigidBlock(box.live, Faces({other.FaceAt(2, 0)})); }},
      {"manifold of another body",
       [&] {
         return YaxDesignDeclarations::DeclareSplit(box.live, Faces({other.ManifoldOf(other.FaceAt(2, 0))}));
       }},
      {"a null item",
       [&] { return YaxDesignDeclarations::DeclareDependentFaces(box.live, Faces({nullptr})); }},
      {"a body instead of a face",
       [&] { return YaxDesignDeclarations::DeclareRigidBlock(box.live, Faces({box.body})); }},
      {"empty", [&] { return YaxDesignDeclarations::DeclareRigidBlock(box.live, {}); }},
      {"empty draft", [&] { return YaxDesignDeclarations::DeclareDraft(box.live, {}); }},
      {"no body",
       [&] { return YaxDesignDeclarations::DeclareRigidBlock(nullptr, Faces({box.FaceAt(2, 0)})); }},
      {"step not finite",
       [&] {
         YaxPatternDeclaration p;
         p.step = YaxMathVector(nan, 0, 0);
         p.positions = {0, 1};
         p.references = Faces({box.FaceAt(2, 0)});
         return YaxDesignDeclarations::DeclarePattern(box.live, p);
       }},
      {"positions out of order",
       [&] {
         YaxPatternDeclaration p;
         p.step = YaxMathVector(1, 0, 0);
         // The positions must increase; here 2 comes before 1.
         p.positions = {0, 2, 1};
         p.references = Faces({box.FaceAt(2, 0)});
         return YaxDesignDeclarations::DeclarePattern(box.live, p);
       }},
      {"distance not finite",
       [&] {
         YaxOffsetDeclaration o;
         o.references = Faces({box.FaceAt(2, 0)});
         o.numberOfSkins = 1;
         o.images = {{Faces({box.FaceAt(2, 40)})}};
         // Apart from the infinite distance this is a valid offset, with one reference, one skin
         // and one image.
         o.distances = {{std::numeric_limits<double>::infinity()}};
         return YaxDesignDeclarations::DeclareOffset(box.live, o);
       }},
      {"draft without pulling direction",
       [&] {
         YaxDraftDeclaration d;
         d.faces = Faces({box.FaceAt(0, 100)});
         d.neutrals = Faces({box.FaceAt(2, 0)});
         return YaxDesignDeclarations::DeclareDraft(box.live, d);
       }},
      {"zero pulling direction",
       [&] {
         YaxDraftDeclaration d;
         d.faces = Faces({box.FaceAt(0, 100)});
         // Neutrals are left out here too, but the split test above shows that a draft is accepted
         // without them. The zero vector is what gets refused, as it has no direction to make
         // unit.
         d.pullingDirection = YaxMathVector();
         return YaxDesignDeclarations::DeclareDraft(box.live, d);
       }},
      {"tops and bottoms unpaired",
       [&] {
         YaxSheetMetalWallDeclaration w;
         // One top and no bottom: a wall needs both sides.
         w.tops = Faces({box.FaceAt(2, 40)});
         return YaxDesignDeclarations::DeclareSheetMetalWall(box.live, w);
       }},
      {"bend on no wall",
       [&] {
         YaxCartonLinkDeclaration b;
         // Both supports are real faces of this body, but no wall has been declared on them.
         b.firstSupport = box.FaceAt(2, 0);
         b.secondSupport = box.FaceAt(2, 40);
         return YaxDesignDeclarations::DeclareCartonBend(box.live, b);
       }},
  };
  for (const auto& c : cases) {
    EXPECT_LT(c.declare(), 0) << c.name;
    // The reason for a refusal is read from the factory of the box. A call with a null body has no
    // link to that factory, so no message is asked for in that case.
    if (c.name != std::string("no body")) {
      EXPECT_FALSE(box.factory.GetLastError().empty()) << c.name;
    }
    // The body is compared after each case, not once at the end, so that a leftover change is
    // reported under the name of the declaration that made it.
    EXPECT_EQ(YaxDesignDeclarations::GetNumberOfDeclarations(box.live), 0) << c.name;
    EXPECT_EQ(box.NumberOfManifolds(), manifolds) << c.name;
    EXPECT_TRUE(box.live->GetDeclarativeManifolds().empty()) << c.name;
  }
  // No tag was spent on a refused declaration (NextTag above took one).
  EXPECT_EQ(box.factory.NextTag(), tags + 1);
}
