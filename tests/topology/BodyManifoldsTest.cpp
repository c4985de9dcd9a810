// Cells, manifolds, chains and corners of adopted shapes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TopologyShapes.h"
#include "YaxSurface.h"

using namespace torvane_test;

namespace {

std::set<YaxEdge*> Representatives(const Adopted& iAdopted, YaxEdgeKind iKind) {
  std::set<YaxEdge*> found;
  for (YaxEdge* edge : iAdopted.Cells<YaxEdge>(1))
    if (edge->GetKind() == iKind) found.insert(edge->GetChainRepresentative());
  return found;
}

YaxMathVector NormalAtMiddle(const YaxFace* iFace) {
  YaxSurLimits limits;
  iFace->GetLimits(limits);
  YaxMathVector normal;
  EXPECT_TRUE(iFace->GetNormal(limits.GetMiddle(), normal));
  return normal;
}

}  // namespace

TEST(BodyManifolds, BoxHasSixOutwardFaceManifoldsAndTwoAtEachEdge) {
  Adopted box(Box(100, 60, 40));
  ASSERT_NE(box.live, nullptr);
  EXPECT_EQ(box.body->GetDimension(), 3);
  EXPECT_EQ(box.body->GetNumberOfCells(2), 6);
  EXPECT_EQ(box.body->GetNumberOfCells(1), 12);
  EXPECT_EQ(box.body->GetNumberOfCells(0), 8);
  const auto faces = box.Manifolds(2);
  ASSERT_EQ(faces.size(), 6u);
  EXPECT_TRUE(box.Manifolds(1).empty());
  EXPECT_TRUE(box.Manifolds(0).empty());
  const YaxMathPoint centre(50, 30, 20);
  for (YaxCellManifold* manifold : faces) {
    const auto* face = static_cast<YaxFace*>(manifold->GetFirstCell());
    const YaxMathVector outward = face->GetCentroid() - centre;
    EXPECT_GT(NormalAtMiddle(face).Dot(outward), 0.0) << "face " << face->GetPersistentTag();
    YaxListPtrYaxCellManifold neighbours, tangent;
    box.live->GetNeighbours(manifold, false, neighbours);
    box.live->GetNeighbours(manifold, true, tangent);
    EXPECT_EQ(neighbours.Size(), 4);
    EXPECT_EQ(tangent.Size(), 0);
  }
  YaxListPtrYaxEdge edges;
  box.body->GetEdges(edges);
  for (YaxEdge* edge : edges) {
    EXPECT_EQ(edge->GetKind(), YaxEdgeKind::Shared);
    EXPECT_EQ(edge->GetCellManifold(), nullptr);
    YaxListPtrYaxFace sides;
    edge->GetFaces(sides);
    YaxListPtrYaxCellManifold manifolds;
    box.live->GetCellManifolds(sides, manifolds);
    EXPECT_EQ(manifolds.Size(), 2);
  }
  YaxListPtrYaxVertex vertices;
  box.body->GetVertices(vertices);
  for (YaxVertex* vertex : vertices) EXPECT_TRUE(vertex->IsCorner());
}

TEST(BodyManifolds, RoundedEdgeHasExactlyTwoTangentNeighbours) {
  Adopted rounded(BoxWithRoundedEdge());
  const YaxCellManifold* fillet = nullptr;
  for (YaxCellManifold* manifold : rounded.Manifolds(2))
    if (manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder)) fillet = manifold;
  ASSERT_NE(fillet, nullptr);
  YaxListPtrYaxCellManifold tangent;
  rounded.live->GetNeighbours(fillet, true, tangent);
  EXPECT_EQ(tangent.Size(), 2);
  for (YaxCellManifold* neighbour : tangent)
    EXPECT_TRUE(neighbour->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Plane));
}

TEST(BodyManifolds, CylinderWithSeamAndOfTwoHalvesLookAlike) {
  const std::pair<TopoDS_Shape, int> cases[] = {{Cylinder(), 3}, {CylinderOfTwoHalves(), 4}};
  for (const auto& [shape, faceCount] : cases) {
    Adopted cylinder(shape);
    EXPECT_EQ(cylinder.body->GetNumberOfCells(2), faceCount);
    std::vector<YaxCellManifold*> lateral;
    for (YaxCellManifold* manifold : cylinder.Manifolds(2))
      if (manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder))
        lateral.push_back(manifold);
    ASSERT_EQ(lateral.size(), 1u);
    EXPECT_EQ(cylinder.Manifolds(2).size(), 3u);
    EXPECT_TRUE(cylinder.Manifolds(1).empty()) << "no free border";
    EXPECT_EQ(Representatives(cylinder, YaxEdgeKind::Shared).size(), 2u) << "one edge for each rim";
    YaxListPtrYaxVertex vertices;
    cylinder.body->GetVertices(vertices);
    for (YaxVertex* vertex : vertices) EXPECT_FALSE(vertex->IsCorner());
    YaxListPtrYaxEdge edges;
    cylinder.body->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      if (edge->GetKind() != YaxEdgeKind::Inner) continue;
      YaxListPtrYaxFace sides;
      edge->GetFaces(sides);
      YaxListPtrYaxCellManifold manifolds;
      cylinder.live->GetCellManifolds(sides, manifolds);
      EXPECT_EQ(manifolds.Size(), 1) << "an inner edge has the lateral manifold on both sides";
    }
  }
}

TEST(BodyManifolds, ClosedSurfacesHaveNoBorder) {
  for (const TopoDS_Shape& shape : {Sphere(), PointedCone(), Torus()}) {
    Adopted closed(shape);
    ASSERT_NE(closed.body, nullptr);
    EXPECT_TRUE(closed.Manifolds(1).empty());
    EXPECT_TRUE(closed.Manifolds(0).empty());
    YaxListPtrYaxEdge edges;
    closed.body->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      EXPECT_NE(edge->GetKind(), YaxEdgeKind::Free);
      EXPECT_NE(edge->GetKind(), YaxEdgeKind::Wire);
    }
  }
}

TEST(BodyManifolds, SheetHasFourFreeBorders) {
  Adopted sheet(RectangularSheet());
  EXPECT_EQ(sheet.body->GetDimension(), 2);
  EXPECT_EQ(sheet.Manifolds(2).size(), 1u);
  const auto borders = sheet.Manifolds(1);
  ASSERT_EQ(borders.size(), 4u);
  for (YaxCellManifold* border : borders) EXPECT_EQ(border->GetCells().size(), 1u);
  EXPECT_TRUE(sheet.Manifolds(0).empty());
}

TEST(BodyManifolds, WireHasOneEdgeManifoldPerStraightRunAndTwoEnds) {
  Adopted wire(Polyline());
  EXPECT_EQ(wire.body->GetDimension(), 1);
  EXPECT_EQ(wire.Manifolds(1).size(), 3u);
  EXPECT_EQ(wire.Manifolds(0).size(), 2u);
}
