// Declarations written with their body in a geometry block and read into a new factory answer
// every query alike, under the same tags.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxManifoldRibbonNavigator.h"
#include "YaxMathConstants.h"

using namespace torvane_test;

namespace {

// Writes each tag after a space and a null manifold as 0, so a missing member still shows and
// keeps its place in the text.
std::string Tags(const YaxListPtrYaxCellManifold& iManifolds) {
  std::ostringstream text;
  for (const YaxCellManifold* manifold : iManifolds)
    text << ' ' << (manifold ? manifold->GetPersistentTag() : 0);
  return text.str();
}

// Null gives 0, so callers can pass the result of a lookup that found nothing.
std::string Tag(const YaxGeometry* iObject) {
  return std::to_string(iObject ? iObject->GetPersistentTag() : 0);
}

std::string Frame(const YaxMathAxis& iFrame) {
  std::ostringstream text;
  text << iFrame;
  return text.str();
}

// Every answer of every navigator of the body, as text with tags.
std::vector<std::string> Describe(const YaxLiveBody* iBody) {
  // The caller compares these lines by index, so the order in which the body lists its manifolds
  // and groups has to survive storage too, not only their content.
  std::vector<std::string> lines;
  for (const auto& manifold : iBody->GetManifolds())
    lines.push_back("manifold " + Tag(manifold.get()) + " cells " +
                    std::to_string(manifold->GetCells().size()) + " dependent " +
                    std::to_string(manifold->IsDependent()) + " declarative " +
                    Tag(manifold->GetDeclarativeManifold()));
  YaxDRepNavigator navigator(YaxTopData(), iBody);
  for (const auto& declarative : iBody->GetDeclarativeManifolds()) {
    YaxListPtrYaxCellManifold members, contexts;
    declarative->GetCellManifolds(members);
    YaxManifoldRibbonNavigator ribbon(&navigator, declarative.get());
    YaxMathVector direction;
    // Return codes go into the text along with the answers, so a query that fails before storage
    // must fail with the same code afterwards.
    const int hasContexts = ribbon.GetContexts(contexts);
    const int hasDirection = ribbon.GetDraftPullingDirection(direction);
    std::ostringstream text;
    // Numbers are written with the stream's default six significant digits, so smaller differences
    // between the two bodies do not show.
    text << "declarative " << Tag(declarative.get()) << " members" << Tags(members) << " contexts "
         << hasContexts << Tags(contexts) << " direction " << hasDirection << ' ' << direction.GetX() << ' '
         << direction.GetY() << ' ' << direction.GetZ();
    lines.push_back(text.str());
  }
  YaxListPtrYaxCellManifoldGroupNavigator list;
  navigator.CreateGroupNavigators(list);
  for (YaxCellManifoldGroupNavigator* each : list) {
    // CreateGroupNavigators fills the list with raw pointers that the caller must delete; each is
    // taken over here for one round of the loop.
    std::unique_ptr<YaxCellManifoldGroupNavigator> owned(each);
    YaxListPtrYaxCellManifold all;
    each->GetCellManifolds(all);
    std::ostringstream text;
    text << "group " << Tag(each->GetCellManifoldGroup()) << " kind "
         << static_cast<int>(each->GetCellManifoldGroup()->GetKind()) << Tags(all);
    // Each GetAs call gives null when the group is of another kind, so a group adds only the
    // sections that apply to it.
    if (auto* offset = each->GetAsOffsetNavigator()) {
      YaxListPtrYaxCellManifold references;
      offset->GetReferenceCellManifolds(references);
      text << " offset" << Tags(references);
      for (YaxCellManifold* reference : references)
        for (short skin = 0; skin < offset->GetNumberOfSkins(); ++skin) {
          YaxListPtrYaxCellManifold images;
          double distance = 0;
          offset->GetImages(reference, skin, images, distance);
          text << " [" << Tags(images) << " at " << distance << "]";
        }
    }
    if (auto* shm = each->GetAsSHMNavigator()) {
      YaxListPtrYaxCellManifold tops, bottoms, laterals;
      YaxListPtrYaxEdge edges;
      shm->GetTopAndBottomCellManifolds(tops, bottoms);
      shm->GetLateralCellManifolds(laterals);
      shm->GetLateralEdgeCandidates(edges);
      text << " shm " << int(shm->IsReferenceWall()) << Tags(tops) << " /" << Tags(bottoms) << " /"
           << Tags(laterals);
      for (YaxEdge* edge : edges) {
        // l1 goes in as the edge being asked about. The others start at null, so a link that is
        // not filled in prints as 0.
        YaxEdge *top = nullptr, *bottom = nullptr, *l2 = nullptr, *l1 = edge;
        const int linked = shm->GetLinkedEdges(top, bottom, l1, l2);
        text << " edge " << Tag(edge) << ' ' << linked << ' ' << Tag(top) << ' ' << Tag(bottom) << ' '
             << Tag(l2);
      }
    }
    if (auto* pattern = each->GetAsPatternNavigator()) {
      YaxCellManifoldPatternNavigator::PatternType type;
      YaxListValShort positions;
      YaxMathTransformation step;
      short references = 0;
      pattern->GetPatternType(type);
      pattern->GetPositions(positions);
      pattern->GetUnitaryTransfo(step);
      pattern->GetNumberOfReferenceCellManifolds(references);
      text << " pattern " << int(type) << ' ' << int(pattern->IsFixedSpacing()) << ' ' << step;
      for (short r = 1; r <= references; ++r)
        for (const short p : positions) {
          YaxCellManifold* reference = nullptr;
          YaxListPtrYaxCellManifold images;
          YaxMathTransformation deviation;
          pattern->GetReferenceCellManifoldImages(r, p, reference, images);
          pattern->GetInstanceDeviation(p, deviation);
          text << " (" << r << ',' << p << ')' << Tag(reference) << Tags(images) << ' ' << deviation;
        }
    }
    if (auto* wall = each->GetAsCRTWallNavigator()) {
      YaxListPtrYaxGeometry keys;
      YaxListValShort loops;
      wall->GetBoundary(iBody, nullptr, keys, loops);
      text << " wall " << Tag(wall->GetFace());
      for (YaxGeometry* key : keys) text << ' ' << Tag(key);
      // Each number after @ is an entry of the loop list, which divides the flat key list into
      // boundary loops.
      for (const short start : loops) text << " @" << start;
    }
    if (auto* bend = each->GetAsCRTBendNavigator()) {
      YaxGeometry *first = nullptr, *second = nullptr;
      YaxMathAxis frame1, frame2;
      bend->GetFirstSupport(first, frame1);
      bend->GetSecondSupport(second, frame2);
      text << " bend " << Tag(bend->GetFoldFace()) << ' ' << Tag(first) << Frame(frame1) << ' ' << Tag(second)
           << Frame(frame2) << ' ' << bend->HasNoTopology();
    }
    lines.push_back(text.str());
  }
  for (const auto& manifold : iBody->GetManifolds()) {
    YaxCellManifoldGroupLayer* layer =
        YaxCellManifoldGroupLayerCatalog::GetCellManifoldRigidBlockLayer(iBody);
    // Without a rigid block layer, or for a manifold in no block, the tag is 0, so the text also
    // records which manifolds are free.
    lines.push_back("block of " + Tag(manifold.get()) + " " +
                    Tag(layer ? layer->GetGroup(manifold.get()) : nullptr));
  }
  return lines;
}

}  // namespace

// Takes a text description of each body, writes the body to bytes, reads it into a new factory and
// describes it again. Tags, not pointers, are compared because the objects in the new factory are
// different ones.
TEST(DesignStorage, DeclaredBodyReadIntoANewFactoryAnswersAlikeUnderTheSameTags) {
  DesignScene plate(PlateWithHoles(4));
  auto hole = [&](double x, double y) {
    return plate.Face([&](const YaxMathPoint& c) {
      return std::abs(c.GetX() - x) < 1.5 && std::abs(c.GetY() - y) < 1.5 && std::abs(c.GetZ() - 2.5) < 1e-6;
    });
  };
  YaxFace* top = plate.FaceAt(2, 5);
  YaxFace* bottom = plate.FaceAt(2, 0);
  YaxFace* side = plate.FaceAt(0, 20);
  YaxListPtrYaxEdge sideEdges;
  side->GetEdges(sideEdges);

  YaxOffsetDeclaration offset;
  offset.references = Faces({bottom});
  offset.numberOfSkins = 1;
  // One reference with one skin: the top at z = 5 is the image of the bottom at z = 0, which gives
  // the distance of 5.
  offset.images = {{Faces({top})}};
  offset.distances = {{5.0}};
  ASSERT_EQ(YaxDesignDeclarations::DeclareOffset(plate.live, offset), 0);
  YaxSheetMetalWallDeclaration wall;
  wall.tops = Faces({top});
  wall.bottoms = Faces({bottom});
  wall.laterals = Faces({side});
  // All edges of the side face are candidates, so Describe queries the linked edges for each of
  // them, including those not named first in the link.
  wall.lateralEdgeCandidates = sideEdges;
  wall.linkedEdges = {{sideEdges[1], sideEdges[3], sideEdges[2], sideEdges[4]}};
  ASSERT_EQ(YaxDesignDeclarations::DeclareSheetMetalWall(plate.live, wall), 0);
  YaxPatternDeclaration pattern;
  pattern.type = 1;
  pattern.axis = YaxMathLine(YaxMathPoint(10, 10, 0), YaxMathVector(0, 0, 1));
  // Quarter turns about the vertical line through (10, 10). The reference hole at (15, 5) lies at
  // (5, -5) from the axis; one turn gives (5, 5), the hole at (15, 15), and three give (-5, -5),
  // the hole at (5, 5).
  pattern.angle = YaxPI / 2;
  // Position 2, the hole at (5, 15), is left out, so the stored positions have a gap and cannot be
  // replaced by a count.
  pattern.positions = {0, 1, 3};
  pattern.references = Faces({hole(15, 5)});
  // One inner list for each position. The one for position 0 is empty because the reference itself
  // stands there.
  pattern.images = {{{}, Faces({hole(15, 15)}), Faces({hole(5, 5)})}};
  pattern.deviations = {YaxMathTransformation(), YaxMathTransformation(YaxMathVector(0.1, 0, 0))};
  ASSERT_EQ(YaxDesignDeclarations::DeclarePattern(plate.live, pattern), 0);
  YaxDraftDeclaration draft;
  draft.faces = Faces({plate.FaceAt(0, 0)});
  draft.neutrals = Faces({bottom});
  draft.pullingDirection = YaxMathVector(0, 0, 1);
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(plate.live, draft), 0);
  // The hole that the pattern skips forms a block of its own.
  ASSERT_EQ(YaxDesignDeclarations::DeclareRigidBlock(plate.live, Faces({hole(5, 15)})), 0);
  ASSERT_EQ(YaxDesignDeclarations::DeclareDependentFaces(plate.live, Faces({plate.FaceAt(1, 20)})), 0);

  DesignScene blank(FlatBlank());
  YaxFlatCartonDeclaration carton;
  YaxListPtrYaxFace blankFaces;
  blank.body->GetFaces(blankFaces);
  for (YaxFace* face : blankFaces) carton.faces.Append(face);
  carton.thickness = 0.5;
  ASSERT_EQ(YaxDesignDeclarations::DeclareFlatCarton(blank.live, carton), 0);

  // Both descriptions are taken before anything is written, so they show the bodies as declared.
  const auto plateBefore = Describe(plate.live);
  const auto blankBefore = Describe(blank.live);
  // Counts lines that begin with the given word. Manifold lines also contain "declarative" further
  // in, and a plain search would count those too.
  auto count = [](const std::vector<std::string>& iLines, const std::string& iStart) {
    return std::count_if(iLines.begin(), iLines.end(),
                         [&](const std::string& line) { return line.rfind(iStart, 0) == 0; });
  };
  // Without these counts, a Describe that found no groups at all would still give matching texts
  // before and after.
  ASSERT_EQ(count(plateBefore, "group "), 4);  // offset, wall, pattern, rigid block
  // The draft and the dependent faces, the two declarations not counted among the groups.
  ASSERT_EQ(count(plateBefore, "declarative "), 2);
  // A single carton declaration produces all five groups of the blank.
  ASSERT_EQ(count(blankBefore, "group "), 5);
  // The two bodies live in two factories; each is written alone and read into a new one.
  for (DesignScene* scene : {&plate, &blank}) {
    const auto before = scene == &plate ? plateBefore : blankBefore;
    const std::vector<std::uint8_t> bytes = scene->factory.WriteGeometryBlock(YaxListPtrYaxBody{scene->body});
    YaxListPtrYaxBody bodies;
    // The returned factory owns what was read, so it must outlive the uses of bodies and live
    // below.
    std::unique_ptr<YaxGeoFactory> read = YaxGeoFactory::ReadGeometryBlock(bytes, bodies);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(bodies.Size(), 1);
    const YaxLiveBody* live = YaxLiveBody::GetLiveBody(bodies[1]);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(YaxDesignDeclarations::GetNumberOfDeclarations(live),
              YaxDesignDeclarations::GetNumberOfDeclarations(scene->live));
    const auto after = Describe(live);
    // Stops on a different number of lines, since the loop below indexes both lists by the same k.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(after[k], before[k]);
    // Groups are found by tag in the new factory.
    YaxListPtrYaxCellManifoldGroup groups;
    YaxDesignDeclarations::GetGroups(live, groups);
    for (YaxCellManifoldGroup* group : groups)
      EXPECT_EQ(read->FindObjectFromTag(group->GetPersistentTag()), group);
  }
  // A damaged declaration record refuses the whole block.
  std::vector<std::uint8_t> bytes = plate.factory.WriteGeometryBlock(YaxListPtrYaxBody{plate.body});
  YaxListPtrYaxBody none;
  // Cutting three bytes leaves the block incomplete at its end. The read must then return no
  // factory and leave the body list empty, so a caller does not receive a body without its
  // declarations.
  bytes.resize(bytes.size() - 3);
  EXPECT_EQ(YaxGeoFactory::ReadGeometryBlock(bytes, none), nullptr);
  EXPECT_TRUE(none.IsEmpty());
}
