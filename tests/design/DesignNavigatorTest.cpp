// The design navigator on plain bodies: neighbours, corners, borders, smoothness and the bridge.

#include <gtest/gtest.h>

#include <memory>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"

using namespace torvane_test;

namespace {

// The base scene is built before the navigator member, so live already exists when the navigator
// is constructed on it. The navigator keeps the selected cell and the last results between calls:
// select first, then compute, then read.
struct Navigated : DesignScene {
  YaxDRepNavigator navigator;
  explicit Navigated(const TopoDS_Shape& iShape) : DesignScene(iShape), navigator(YaxTopData(), live) {}

  // The three false flags ask for neighbours of either kind, tangent or not. Repeated entries are
  // kept, which the test of a seam edge depends on.
  YaxListPtrYaxCellManifold AdjacentTo(YaxCell* iCell) {
    EXPECT_EQ(navigator.SetCell(iCell), 0);
    EXPECT_EQ(navigator.ComputeAdjacentElements(false, false, false), 0);
    YaxListPtrYaxCellManifold found;
    navigator.GetCellManifolds(found);
    return found;
  }
  std::vector<YaxEdge*> EdgesOf(YaxEdgeKind iKind) const {
    YaxListPtrYaxEdge edges;
    body->GetEdges(edges);
    std::vector<YaxEdge*> found;
    for (YaxEdge* edge : edges)
      if (edge->GetKind() == iKind) found.push_back(edge);
    return found;
  }
  // Smooth is answered as a return code, where 0 means yes. Another code, an error included,
  // counts as not smooth.
  bool IsSmooth(YaxVertex* iVertex) {
    EXPECT_EQ(navigator.SetCell(iVertex), 0);
    return navigator.IsVertexSmooth() == 0;
  }
  int CountSmoothVertices() {
    YaxListPtrYaxVertex vertices;
    body->GetVertices(vertices);
    int smooth = 0;
    for (YaxVertex* vertex : vertices) smooth += IsSmooth(vertex) ? 1 : 0;
    return smooth;
  }
};

}  // namespace

TEST(DesignNavigator, BoxFaceHasFourNeighboursNoneTangentAndOnePointEach) {
  Navigated box(Box(100, 60, 40));
  YaxCellManifold* top = box.ManifoldOf(box.FaceAt(2, 40));
  ASSERT_EQ(box.navigator.SetCellManifold(top), 0);
  // The neighbours and the help points come from one computation and run in parallel, so points[k]
  // lies on the edge shared with neighbours[k]. Both lists are indexed from 1.
  ASSERT_EQ(box.navigator.ComputeAdjacentElements(false, true, false), 0);
  YaxListPtrYaxCellManifold neighbours;
  YaxListPtrYaxEdge edges;
  YaxListValYaxMathPoint points;
  box.navigator.GetCellManifolds(neighbours);
  box.navigator.GetEdges(edges);
  box.navigator.GetMathPoints(points);
  ASSERT_EQ(neighbours.Size(), 4);
  EXPECT_FALSE(neighbours.Contains(top));
  EXPECT_EQ(edges.Size(), 4);
  ASSERT_EQ(points.Size(), 4);
  for (int k = 1; k <= 4; ++k) {
    // The middle of the edge shared with that neighbour: on the top and on the neighbour's plane.
    EXPECT_NEAR(points[k].GetZ(), 40.0, 1e-9);
    YaxListPtrYaxEdge common;
    box.live->GetCommonEdges(top, neighbours[k], common);
    ASSERT_EQ(common.Size(), 1);
    EXPECT_NEAR((points[k] - common[1]->GetMiddlePoint()).Norm(), 0.0, 1e-9);
  }
  // The first flag keeps only tangent neighbours, and a box has none. The selected manifold
  // carries over from above, while the four earlier results are replaced, not added to.
  ASSERT_EQ(box.navigator.ComputeAdjacentElements(true, true, false), 0);
  YaxListPtrYaxCellManifold tangent;
  box.navigator.GetCellManifolds(tangent);
  EXPECT_TRUE(tangent.IsEmpty());  // the manager activates every neighbour found

  // Corners: four ordinary ones, none over-determined.
  ASSERT_EQ(box.navigator.ComputeBorderPseudoVertices(false, true), 0);
  YaxListPtrYaxNavigatorPseudoVertex corners;
  // Stealing hands the corners to the caller, who must delete them; the loop below does so after
  // its last use of each.
  box.navigator.StealPseudovertices(corners);
  ASSERT_EQ(corners.Size(), 4);
  for (YaxNavigatorPseudoVertex* corner : corners) {
    YaxListPtrYaxCellManifold meeting;
    corner->GetCellManifolds(meeting);
    EXPECT_EQ(meeting.Size(), 3);
    EXPECT_NEAR((corner->GetMathPoint() - corner->GetId()->GetMathPoint()).Norm(), 0.0, 1e-12);
    delete corner;
  }
  // With the first flag set, only corners where more faces meet than are needed to fix the point
  // are returned. A box corner has exactly three planes, so none qualifies.
  ASSERT_EQ(box.navigator.ComputeBorderPseudoVertices(true, true), 0);
  YaxListPtrYaxNavigatorPseudoVertex sharp;
  box.navigator.StealPseudovertices(sharp);
  EXPECT_TRUE(sharp.IsEmpty());
}

TEST(DesignNavigator, EdgeSidesCountTheBoundaryAndTheInnerEdgeTwice) {
  Navigated sheet(RectangularSheet());
  for (YaxEdge* edge : sheet.EdgesOf(YaxEdgeKind::Free))
    EXPECT_EQ(sheet.AdjacentTo(edge).Size(), 1);  // exactly one: a boundary edge

  Navigated box(Box());
  // Away from the boundary an edge has two sides, and on a box these are two different manifolds.
  for (YaxEdge* edge : box.EdgesOf(YaxEdgeKind::Shared)) {
    const auto sides = box.AdjacentTo(edge);
    ASSERT_EQ(sides.Size(), 2);
    EXPECT_NE(sides[1], sides[2]);
  }

  Navigated cylinder(Cylinder());
  const auto seams = cylinder.EdgesOf(YaxEdgeKind::Inner);
  ASSERT_FALSE(seams.empty());
  // The cylinder wall lies on both sides of its seam, so the same manifold is listed twice.
  // Removing duplicates here would make a seam look like a boundary edge, which has one entry.
  const auto sides = cylinder.AdjacentTo(seams.front());
  ASSERT_EQ(sides.Size(), 2);
  EXPECT_EQ(sides[1], sides[2]);

  Navigated wire(Polyline());
  // A wire edge bounds no face, so the computation succeeds with an empty list.
  for (YaxEdge* edge : wire.EdgesOf(YaxEdgeKind::Wire)) EXPECT_TRUE(wire.AdjacentTo(edge).IsEmpty());
  // A vertex inside the polyline touches the one edge manifold of the wire, never its own.
  YaxListPtrYaxVertex vertices;
  wire.body->GetVertices(vertices);
  for (YaxVertex* vertex : vertices) {
    const auto around = wire.AdjacentTo(vertex);
    EXPECT_FALSE(around.Contains(wire.live->GetCellManifold(vertex)));
    EXPECT_GE(around.Size(), 1);
  }
}

TEST(DesignNavigator, CornersOfBoxesAndSheetsAreSharpSeamAndBlendEndsSmooth) {
  const struct {
    const char* name;
    TopoDS_Shape shape;
    // The number of smooth vertices expected, two for each seam or blend border, one at either
    // end. One seam gives 2, the two seams of the split cylinder give 4, and the two straight
    // borders of the blend give 4.
    int smooth;
  } cases[] = {
      {"box", Box(), 0},
      {"sheet", RectangularSheet(), 0},
      {"cylinder with a seam", Cylinder(), 2},
      {"cylinder of two halves", CylinderOfTwoHalves(), 4},
      {"box with a rounded edge", BoxWithRoundedEdge(), 4},
      {"polyline", Polyline(), 0},
  };
  for (const auto& c : cases) {
    Navigated body(c.shape);
    EXPECT_EQ(body.CountSmoothVertices(), c.smooth) << c.name;
  }
}

TEST(DesignNavigator, PyramidTipIsTheOneOverDeterminedCorner) {
  // A square pyramid: the tip meets four faces at independent normals.
  const gp_Pnt tip(5, 5, 8);
  const gp_Pnt square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // The five faces are built separately and share no edges until sewing joins them. Without it no
  // neighbours would be found across the sides.
  BRepBuilderAPI_Sewing sewing;
  sewing.Add(BRepBuilderAPI_MakeFace(
                 BRepBuilderAPI_MakePolygon(square[0], square[1], square[2], square[3], true).Wire())
                 .Face());
  // Each triangle spans one side of the square and the tip. The index wraps, so k = 3 joins the
  // last corner back to the first.
  for (int k = 0; k < 4; ++k)
    sewing.Add(
        BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(square[k], square[(k + 1) % 4], tip, true).Wire())
            .Face());
  sewing.Perform();
  Navigated body(sewing.SewedShape());
  // This picks the triangle over the side y = 0, which spans y from 0 to 5 and z from 0 to 8. The
  // base stays at z = 0, the triangles at left and right are centred on y = 5, and the opposite
  // one lies beyond that.
  YaxFace* side = body.Face([](const YaxMathPoint& c) { return c.GetZ() > 1.0 && c.GetY() < 3.0; });
  ASSERT_NE(side, nullptr);
  ASSERT_EQ(body.navigator.SetCellManifold(body.ManifoldOf(side)), 0);
  ASSERT_EQ(body.navigator.ComputeBorderPseudoVertices(true, true), 0);
  YaxListPtrYaxNavigatorPseudoVertex sharp;
  body.navigator.StealPseudovertices(sharp);
  // The chosen side has three corners. The two at the base join three faces each and are left out;
  // only the tip joins four.
  ASSERT_EQ(sharp.Size(), 1);
  EXPECT_NEAR(sharp[1]->GetMathPoint().GetZ(), 8.0, 1e-9);
  YaxListPtrYaxCellManifold meeting;
  sharp[1]->GetCellManifolds(meeting);
  EXPECT_EQ(meeting.Size(), 4);
  delete sharp[1];
}

TEST(DesignNavigator, BlendMeetsItsSidesTangentiallyWithATangentHelpPoint) {
  Navigated rounded(BoxWithRoundedEdge(10));
  YaxFace* blend = rounded.Face([](const YaxMathPoint& c) { return c.GetX() > 90.5 && c.GetY() > 50.5; });
  ASSERT_NE(blend, nullptr);
  ASSERT_EQ(rounded.navigator.SetCellManifold(rounded.ManifoldOf(blend)), 0);
  ASSERT_EQ(rounded.navigator.ComputeAdjacentElements(true, true, false), 0);
  YaxListPtrYaxCellManifold tangent;
  YaxListValYaxMathPoint points;
  rounded.navigator.GetCellManifolds(tangent);
  rounded.navigator.GetMathPoints(points);
  ASSERT_EQ(tangent.Size(), 2);  // the two flat sides, not the top or the bottom
  ASSERT_EQ(points.Size(), 2);
  // The blend's borders to the flat sides run from z = 0 to z = 40, so their middles are at 20.
  for (int k = 1; k <= 2; ++k) EXPECT_NEAR(points[k].GetZ(), 20.0, 1e-6);  // middle of a vertical edge

  YaxListPtrYaxFace blends{blend}, sides;
  // The faces of both tangent manifolds must gather in one list: the blend shares one smooth edge
  // with each, and the count of 2 below needs both.
  for (YaxCellManifold* manifold : tangent) manifold->GetFaces(sides);
  YaxListPtrYaxEdge g1;
  ASSERT_EQ(rounded.navigator.ComputeG1Edges(blends, sides, g1), 0);
  EXPECT_EQ(g1.Size(), 2);
}

TEST(DesignNavigator, CommonEdgesBoundingCellsAndAdjacency) {
  Navigated box(Box());
  YaxCellManifold* top = box.ManifoldOf(box.FaceAt(2, 40));
  YaxCellManifold* front = box.ManifoldOf(box.FaceAt(1, 0));
  YaxCellManifold* bottom = box.ManifoldOf(box.FaceAt(2, 0));
  DesignScene other(Box());
  // Opposite faces, faces of different bodies and a missing second manifold share no edge. These
  // are ordinary answers: the call succeeds with an empty list. Front comes first, so its one edge
  // must be gone when bottom is asked.
  const struct {
    YaxManifold* second;
    int edges;
  } pairs[] = {{front, 1}, {bottom, 0}, {other.ManifoldOf(other.FaceAt(1, 0)), 0}, {nullptr, 0}};
  for (const auto& pair : pairs) {
    ASSERT_EQ(box.navigator.SetCellManifold(top, pair.second), 0);
    ASSERT_EQ(box.navigator.ComputeCommonBorderEdges(), 0);
    YaxListPtrYaxEdge edges;
    box.navigator.GetEdges(edges);
    EXPECT_EQ(edges.Size(), pair.edges);
  }
  YaxListPtrYaxEdge border;
  YaxListPtrYaxVertex corners;
  YaxListPtrYaxCellManifold freeBorders;
  // Outputs that are not wanted may be null, as the last one is here. The box is closed, so its
  // top has four border edges and four corners but no free border.
  ASSERT_EQ(box.navigator.ComputeBoundingCells(top, &border, &corners, &freeBorders, nullptr), 0);
  EXPECT_EQ(border.Size(), 4);
  EXPECT_EQ(corners.Size(), 4);
  EXPECT_TRUE(freeBorders.IsEmpty());
  YaxListPtrYaxCellManifold adjacent;
  // Six faces less the two given leave four. Top and front are neighbours of each other, yet
  // neither is listed.
  ASSERT_EQ(box.navigator.ComputeAdjancentCellManifolds({top, front}, adjacent), 0);
  EXPECT_EQ(adjacent.Size(), 4);  // bottom, back, left and right; never the inputs

  // A sheet: its border is one free edge manifold per side, which bounds the face.
  Navigated sheet(RectangularSheet());
  YaxCellManifold* face = sheet.live->GetManifolds().front().get();
  YaxListPtrYaxCell cells;
  YaxListPtrYaxCellManifold edgeManifolds, bounded, none;
  YaxListPtrYaxEdge covered;
  ASSERT_EQ(sheet.navigator.ComputeBoundingCells({face}, cells, edgeManifolds, &covered, nullptr), 0);
  EXPECT_EQ(cells.Size(), 4);
  EXPECT_EQ(edgeManifolds.Size(), 4);
  EXPECT_EQ(covered.Size(), 4);
  // This is the inverse of the call above: from the four edge manifolds it leads back to the face
  // they bound, listed once although each of them leads to it. The face bounds nothing further, so
  // asking for it succeeds with an empty list.
  ASSERT_EQ(sheet.navigator.ComputeBoundedCellManifolds(edgeManifolds, bounded), 0);
  EXPECT_EQ(bounded, YaxListPtrYaxCellManifold{face});
  ASSERT_EQ(sheet.navigator.ComputeBoundedCellManifolds({face}, none), 0);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(DesignNavigator, WireEndsBoundTheirChainInOrder) {
  // Three straight edges on three lines: three chains, of which only the outer ends are wire ends.
  Navigated wire(Polyline());
  int ends = 0;
  for (const auto& manifold : wire.live->GetManifolds()) {
    // Manifolds of another dimension, such as those of the wire's ends, are passed over.
    if (manifold->GetDimension() != 1) continue;
    const auto* edge = static_cast<YaxEdge*>(manifold->GetFirstCell());
    YaxListPtrYaxVertex vertices;
    YaxListPtrYaxCellManifold endManifolds, vertexManifolds, bounded;
    ASSERT_EQ(wire.navigator.ComputeBoundingCells(manifold.get(), nullptr, &vertices, &endManifolds,
                                                  &vertexManifolds),
              0);
    // In chain order, so that a line's direction can be read from them.
    EXPECT_EQ(vertices, (YaxListPtrYaxVertex{edge->GetStartVertex(), edge->GetEndVertex()}));
    EXPECT_EQ(endManifolds, vertexManifolds);
    // The outer chains have one free end each and the middle chain has none: 1 + 0 + 1 = 2.
    ends += endManifolds.Size();
    ASSERT_EQ(wire.navigator.ComputeBoundedCellManifolds(endManifolds, bounded), 0);
    // The middle chain has no end manifolds, so the way back starts from an empty list and must
    // give an empty list, not an error.
    EXPECT_EQ(bounded, endManifolds.IsEmpty() ? YaxListPtrYaxCellManifold{}
                                              : YaxListPtrYaxCellManifold{manifold.get()});
  }
  EXPECT_EQ(ends, 2);
}

TEST(DesignBridge, EveryEdgeHasItsChainAndOneRepresentative) {
  Navigated halves(CylinderOfTwoHalves());
  std::unique_ptr<YaxDRepNavigatorBridge> bridge(YaxCreateDRepNavigatorBridge(YaxTopData(), halves.live));
  ASSERT_NE(bridge, nullptr);
  YaxListPtrYaxEdge edges;
  halves.body->GetEdges(edges);
  for (YaxEdge* edge : edges) {
    YaxListPtrYaxCell chain;
    ASSERT_EQ(bridge->GetEquivalentCells(edge, chain), 0);
    ASSERT_TRUE(chain.Contains(edge));
    YaxEdge *all = nullptr, *reversed = nullptr, *alone = nullptr;
    YaxListPtrYaxCell backwards;
    for (int k = chain.Size(); k >= 1; --k) backwards.Append(chain[k]);
    // The representative must not depend on the order of the chain, nor on how much of it is
    // given: the whole chain, its reverse and a single edge agree. It is the member with the
    // smallest persistent tag, as the loop below checks.
    ASSERT_EQ(bridge->GetRepresentative(chain, all), 0);
    ASSERT_EQ(bridge->GetRepresentative(backwards, reversed), 0);
    ASSERT_EQ(bridge->GetRepresentative({edge}, alone), 0);
    EXPECT_EQ(all, reversed);
    EXPECT_EQ(all, alone);
    for (YaxCell* cell : chain) EXPECT_LE(all->GetPersistentTag(), cell->GetPersistentTag());
  }
  // A rim of two halves is one chain; a rim edge with a seam edge is not.
  YaxEdge* rim = nullptr;
  YaxEdge* seam = nullptr;
  // The conditional picks which of the two pointers is assigned, so each ends up on the last edge
  // of its kind.
  for (YaxEdge* edge : edges) (edge->GetKind() == YaxEdgeKind::Inner ? seam : rim) = edge;
  ASSERT_TRUE(rim && seam);
  YaxEdge* untouched = nullptr;
  EXPECT_LT(bridge->GetRepresentative({rim, seam}, untouched), 0);
  // A face has no edge chain and is refused as well. Neither failure may write the output, and a
  // null body gives no bridge at all.
  EXPECT_LT(bridge->GetRepresentative({halves.FaceAt(2, 0)}, untouched), 0);
  EXPECT_EQ(untouched, nullptr);
  EXPECT_EQ(YaxCreateDRepNavigatorBridge(YaxTopData(), nullptr), nullptr);
}
