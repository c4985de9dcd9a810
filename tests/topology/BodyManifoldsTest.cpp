// Cells, manifolds, chains and corners of adopted shapes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include <limits>

#include "TopologyShapes.h"
#include "YaxSurface.h"
#include "YaxTopTools.h"

using namespace torvane_test;

namespace {

// Edges of one chain share a representative and the set keeps it once, so its size is the number
// of chains of the kind, not of edges. Four half rims of a cylinder in two halves give 2.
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
  // EXPECT and not ASSERT, because an ASSERT can only be used in a function returning void. On
  // failure the test goes on with the vector as it was left.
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
  // The middle of the 100 x 60 x 40 box, from which every face lies outwards.
  const YaxMathPoint centre(50, 30, 20);
  for (YaxCellManifold* manifold : faces) {
    const auto* face = static_cast<YaxFace*>(manifold->GetFirstCell());
    const YaxMathVector outward = face->GetCentroid() - centre;
    // A positive product means that the normal points away from the middle. For the face at z = 40
    // the outward vector is (0, 0, 20), so a normal (0, 0, 1) gives 20 and a flipped one -20.
    EXPECT_GT(NormalAtMiddle(face).Dot(outward), 0.0) << "face " << face->GetPersistentTag();
    YaxListPtrYaxCellManifold neighbours, tangent;
    // The flag selects the tangent neighbours only. A box face touches the four faces around it,
    // all but the opposite one, and meets each at a right angle, so the second list is empty.
    box.live->GetNeighbours(manifold, false, neighbours);
    box.live->GetNeighbours(manifold, true, tangent);
    EXPECT_EQ(neighbours.Size(), 4);
    EXPECT_EQ(tangent.Size(), 0);
  }
  YaxListPtrYaxEdge edges;
  box.body->GetEdges(edges);
  for (YaxEdge* edge : edges) {
    EXPECT_EQ(edge->GetKind(), YaxEdgeKind::Shared);
    // An edge between two faces carries no manifold of its own, which agrees with the empty
    // Manifolds(1) above; its manifolds are found through the faces on its sides.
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
  // The loop keeps the last match, which is enough as the rounding is the one cylindrical face of
  // this shape.
  for (YaxCellManifold* manifold : rounded.Manifolds(2))
    if (manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder)) fillet = manifold;
  ASSERT_NE(fillet, nullptr);
  YaxListPtrYaxCellManifold tangent;
  rounded.live->GetNeighbours(fillet, true, tangent);
  // The rounding runs smoothly into the two sides it joins, x = 100 and y = 60. It also borders
  // the top and bottom, but at sharp edges, so these do not count.
  EXPECT_EQ(tangent.Size(), 2);
  for (YaxCellManifold* neighbour : tangent)
    EXPECT_TRUE(neighbour->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Plane));
}

TEST(BodyManifolds, CylinderWithSeamAndOfTwoHalvesLookAlike) {
  // The second value is the number of faces: two caps with one closed lateral face, or two caps
  // with two half faces. What follows the face count must come out the same for both.
  const std::pair<TopoDS_Shape, int> cases[] = {{Cylinder(), 3}, {CylinderOfTwoHalves(), 4}};
  for (const auto& [shape, faceCount] : cases) {
    Adopted cylinder(shape);
    EXPECT_EQ(cylinder.body->GetNumberOfCells(2), faceCount);
    std::vector<YaxCellManifold*> lateral;
    for (YaxCellManifold* manifold : cylinder.Manifolds(2))
      if (manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder))
        lateral.push_back(manifold);
    // Two half faces on one cylinder form a single manifold, so there are three manifolds with the
    // caps even where the body has four faces.
    ASSERT_EQ(lateral.size(), 1u);
    EXPECT_EQ(cylinder.Manifolds(2).size(), 3u);
    EXPECT_TRUE(cylinder.Manifolds(1).empty()) << "no free border";
    EXPECT_EQ(Representatives(cylinder, YaxEdgeKind::Shared).size(), 2u) << "one edge for each rim";
    YaxListPtrYaxVertex vertices;
    cylinder.body->GetVertices(vertices);
    // The vertices sit on smooth rims, where a seam or a split happens to end, and so are not
    // corners, unlike those of the box.
    for (YaxVertex* vertex : vertices) EXPECT_FALSE(vertex->IsCorner());
    YaxListPtrYaxEdge edges;
    cylinder.body->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      // The rims are Shared and are skipped. What remains are the lines inside the lateral
      // surface: the seam, or the two lines between the halves.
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
    // A closed shape can still have edges, such as the seam of a sphere or the base rim of the
    // cone. The test therefore rules out the two border kinds instead of asking for no edges.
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
  // The straight borders meet at corners, so each stays a manifold with a single edge and they do
  // not merge into one loop.
  const auto borders = sheet.Manifolds(1);
  ASSERT_EQ(borders.size(), 4u);
  for (YaxCellManifold* border : borders) EXPECT_EQ(border->GetCells().size(), 1u);
  EXPECT_TRUE(sheet.Manifolds(0).empty());
}

TEST(BodyManifolds, WireHasOneEdgeManifoldPerStraightRunAndTwoEnds) {
  Adopted wire(Polyline());
  EXPECT_EQ(wire.body->GetDimension(), 1);
  EXPECT_EQ(wire.Manifolds(1).size(), 3u);
  // The polyline has four vertices, but only its two ends get a manifold; the two inner ones lie
  // between edges.
  EXPECT_EQ(wire.Manifolds(0).size(), 2u);
}

TEST(BodyManifolds, EveryKindOfShapeIsAdopted) {
  TopoDS_Shell shell;
  // The explorer finds the one shell of the box. Taken without its solid it is a body of dimension
  // 2, though it is closed and so has no free edges.
  for (TopExp_Explorer ex(Box(), TopAbs_SHELL); ex.More(); ex.Next()) shell = TopoDS::Shell(ex.Current());
  TopoDS_Compound solids;
  BRep_Builder builder;
  builder.MakeCompound(solids);
  builder.Add(solids, Box());
  builder.Add(solids, Sphere());
  const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Shape();
  const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0)).Shape();
  struct Case {
    TopoDS_Shape shape;
    int dimension, faceManifolds, edgeManifolds, vertexManifolds;
  };
  // The compound counts 6 box faces and 1 sphere face, hence 7. Adding to a compound only collects
  // shapes: the sphere sits around the box corner at the origin, yet the two are not fused.
  const Case cases[] = {
      {solids, 3, 7, 0, 0}, {shell, 2, 6, 0, 0},  {RectangularSheet(), 2, 1, 4, 0},
      {edge, 1, 0, 1, 2},   {vertex, 0, 0, 0, 1}, {Polyline(), 1, 0, 3, 2},
  };
  for (const Case& c : cases) {
    Adopted adopted(c.shape);
    ASSERT_NE(adopted.body, nullptr);
    EXPECT_EQ(adopted.body->GetDimension(), c.dimension);
    EXPECT_EQ(adopted.Manifolds(2).size(), static_cast<std::size_t>(c.faceManifolds));
    EXPECT_EQ(adopted.Manifolds(1).size(), static_cast<std::size_t>(c.edgeManifolds));
    EXPECT_EQ(adopted.Manifolds(0).size(), static_cast<std::size_t>(c.vertexManifolds));
  }
  // Made without a live body: cells but no manifolds.
  YaxGeoFactory factory;
  // The last argument turns off the live body, which is why this case calls the factory function
  // directly instead of using Adopted.
  YaxBody* bare = YaxCreateBodyFromShape(factory, Box(), false);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(YaxLiveBody::GetLiveBody(bare), nullptr);
  EXPECT_EQ(bare->GetNumberOfCells(2), 6);
}

TEST(BodyManifolds, ChainsRunEndToEndAndClosedOnesHaveNoEnds) {
  Adopted wire(Polyline());
  YaxEdge* first = wire.Cells<YaxEdge>(1).front();
  YaxVertex *start = nullptr, *end = nullptr;
  ASSERT_TRUE(first->GetChainEnds(start, end));
  // The straight edge is a chain by itself, so the chain starts where the edge starts.
  EXPECT_EQ(start, first->GetStartVertex());
  Adopted halves(CylinderOfTwoHalves());
  for (YaxEdge* edge : halves.Cells<YaxEdge>(1)) {
    if (edge->GetKind() != YaxEdgeKind::Shared) continue;
    YaxListPtrYaxEdge run;
    edge->GetChainRun(run);
    ASSERT_EQ(run.Size(), 2) << "a rim of two halves";
    YaxVertex *a = nullptr, *b = nullptr;
    // A rim is a closed loop, for which GetChainEnds returns false; a and b are not read
    // afterwards.
    EXPECT_FALSE(edge->GetChainEnds(a, b));
    // These lists count from 1, so run[1] and run[2] are the two halves of the rim.
    EXPECT_EQ(run[1]->GetChainRepresentative(), run[2]->GetChainRepresentative());
  }
  Adopted box(Box());
  YaxVertex* corner = box.Cells<YaxVertex>(0).front();
  YaxListPtrYaxFace round;
  YaxGMDirectEditUtilities::GetAdjacentFaces(nullptr, corner, round);
  YaxMathVector n1, n2, n3;
  ASSERT_TRUE(round[1]->GetNormalAtVertex(corner, n1) && round[2]->GetNormalAtVertex(corner, n2) &&
              round[3]->GetNormalAtVertex(corner, n3));
  // Three perpendicular unit normals have a triple product of 1 or -1, the sign depending on the
  // order in which the faces are listed. The absolute value makes the check independent of that
  // order.
  EXPECT_NEAR(std::abs(n1.Cross(n2).Dot(n3)), 1.0, 1e-12) << "three independent normals at a box corner";
}

TEST(BodyManifolds, ASplitOfADeclaredManifoldStaysInItsDeclarations) {
  Adopted halves(CylinderOfTwoHalves());
  YaxCellManifold* lateral = halves.FaceManifoldOn(YaxGeometryType::Cylinder);
  ASSERT_NE(lateral, nullptr);
  YaxListPtrYaxCellManifold members;
  members.Append(lateral);
  const YaxMathLine axis(YaxMathPoint(), YaxMathVector(0, 0, 1));
  YaxDeclarativeManifold* draft =
      halves.live->AddDeclarativeManifold(YaxDeclarativeKind::Draft, axis, members);
  YaxDeclarativeManifold* pattern =
      halves.live->AddDeclarativeManifold(YaxDeclarativeKind::Pattern, axis, members);
  // Both declarations must be accepted although they name the same manifold: one manifold may
  // belong to several.
  ASSERT_TRUE(draft && pattern);

  YaxListPtrYaxFace one;
  // GetCells counts from 0, unlike the lists, so this is the second half face. Splitting it off
  // leaves the first half in lateral.
  one.Append(static_cast<YaxFace*>(lateral->GetCells()[1]));
  YaxCellManifold* split = halves.live->SplitFaceManifold(one);
  ASSERT_NE(split, nullptr);
  // With two declarations holding the manifold, the one made first is returned.
  EXPECT_EQ(split->GetDeclarativeManifold(), draft);
  for (const YaxDeclarativeManifold* declarative : {draft, pattern}) {
    // ElementsAre checks the order too: the new part follows the manifold it was split from. Each
    // part has one half face, which gives the 2 faces below.
    EXPECT_THAT(declarative->GetCellManifolds(), testing::ElementsAre(lateral, split));
    YaxListPtrYaxFace faces;
    declarative->GetFaces(faces);
    EXPECT_EQ(faces.Size(), 2);
  }

  // A declaration whose axis is not finite is refused and changes nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(
      halves.live->AddDeclarativeManifold(
          YaxDeclarativeKind::Draft, YaxMathLine(YaxMathPoint(nan, 0, 0), YaxMathVector(0, 0, 1)), members),
      nullptr);
  // Still the draft and the pattern alone. The refused call had a valid direction and valid
  // members, so the NaN in the point is what it was refused for.
  EXPECT_EQ(halves.live->GetDeclarativeManifolds().size(), 2u);
}
