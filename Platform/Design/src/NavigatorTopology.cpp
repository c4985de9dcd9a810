// Neighbourhoods, borders and corners of manifolds.

#include "NavigatorTopology.h"

#include <cmath>
#include <map>

#include "DesignKernel.h"

namespace yax_design {

namespace {

// Collects each vertex once, in the order met, so a chain A-B, B-C gives A, B, C: inner vertices
// are included too, not only the two extremes. The cast holds only for a manifold of dimension 1,
// which the caller checks.
YaxListPtrYaxVertex EndsOf(const YaxCellManifold* iManifold) {
  YaxListPtrYaxVertex ends;
  for (const YaxCell* cell : iManifold->GetCells()) {
    const auto* edge = static_cast<const YaxEdge*>(cell);
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()})
      if (!ends.Contains(vertex)) ends.Append(vertex);
  }
  return ends;
}

bool FaceNeighbours(const YaxLiveBody& iBody, const YaxCellManifold* iManifold,
                    std::vector<Neighbour>& oNeighbours) {
  YaxListPtrYaxCellManifold found;
  std::vector<YaxListPtrYaxEdge> edges;
  iBody.GetNeighbours(iManifold, false, found, &edges);
  // The list counts from 1 and the vector from 0, so found[k] pairs with edges[k - 1].
  for (int k = 1; k <= found.Size(); ++k) oNeighbours.push_back({found[k], edges[k - 1], {}});
  return true;
}

// Edge manifolds that share a vertex with this one.
bool EdgeNeighbours(const YaxLiveBody& iBody, const YaxCellManifold* iManifold,
                    std::vector<Neighbour>& oNeighbours) {
  for (const YaxVertex* vertex : EndsOf(iManifold)) {
    YaxListPtrYaxEdge edges;
    vertex->GetEdges(edges);
    for (const YaxEdge* edge : edges) {
      YaxCellManifold* other = iBody.GetCellManifold(edge);
      // An edge without a manifold is skipped, and so is the subject itself, which its own edges
      // lead back to at every vertex.
      if (!other || other == iManifold) continue;
      // A manifold that meets the subject at two vertices is kept once, with the point of the
      // vertex met first.
      const bool known = std::any_of(oNeighbours.begin(), oNeighbours.end(),
                                     [&](const Neighbour& neighbour) { return neighbour.manifold == other; });
      if (!known) oNeighbours.push_back({other, {}, vertex->GetMathPoint()});
    }
  }
  return true;
}

}  // namespace

bool GetNeighbours(const YaxLiveBody& iBody, const YaxCellManifold* iManifold,
                   std::vector<Neighbour>& oNeighbours) {
  // On false, oNeighbours is left as it was.
  if (!iManifold || iManifold->GetBody() != iBody.GetBody()) return false;
  if (iManifold->GetDimension() == 2) return FaceNeighbours(iBody, iManifold, oNeighbours);
  if (iManifold->GetDimension() == 1) return EdgeNeighbours(iBody, iManifold, oNeighbours);
  // Other dimensions succeed and add no neighbours.
  return true;
}

const YaxEdge* FirstTangentEdge(const YaxLiveBody& iBody, const Neighbour& iNeighbour) {
  for (const YaxEdge* edge : iNeighbour.edges) {
    YaxListPtrYaxFace faces;
    edge->GetFaces(faces);
    // Tangency compares two sides, so an edge with one face, or with three or more, is passed
    // over. Neighbours of an edge manifold carry no shared edges and so give null.
    if (faces.Size() == 2 && IsTangentAlong(edge, faces[1], faces[2], kTangentAngle)) return edge;
  }
  return nullptr;
}

void GetBorderEdges(const YaxLiveBody& iBody, const YaxCellManifold* iManifold, YaxListPtrYaxEdge& oEdges) {
  if (!iManifold || iManifold->GetDimension() != 2) return;
  for (const YaxCell* cell : iManifold->GetCells()) {
    YaxListPtrYaxEdge edges;
    static_cast<const YaxFace*>(cell)->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      // An edge between two faces of the manifold is reached from both, hence the Contains test.
      if (oEdges.Contains(edge) || edge->GetKind() == YaxEdgeKind::Inner) continue;
      YaxListPtrYaxFace sides;
      edge->GetFaces(sides);
      // One side elsewhere is enough. With faces F and G on the edge and only F in the manifold,
      // the edge is border; with both in it, it is not. A side without a manifold also counts as
      // outside.
      const bool outward =
          sides.Size() < 2 || std::any_of(sides.begin(), sides.end(), [&](const YaxFace* side) {
            return iBody.GetCellManifold(side) != iManifold;
          });
      if (outward) oEdges.Append(edge);
    }
  }
}

void GetFaceManifoldsAt(const YaxLiveBody& iBody, const YaxVertex* iVertex,
                        YaxListPtrYaxCellManifold& oManifolds) {
  YaxListPtrYaxEdge edges;
  iVertex->GetEdges(edges);
  for (const YaxEdge* edge : edges) {
    YaxListPtrYaxFace faces;
    edge->GetFaces(faces);
    for (const YaxFace* face : faces) {
      YaxCellManifold* manifold = iBody.GetCellManifold(face);
      // Several edges at the vertex can lead to the same face, and several faces to the same
      // manifold.
      if (manifold && !oManifolds.Contains(manifold)) oManifolds.Append(manifold);
    }
  }
}

bool IsSmoothVertex(const YaxLiveBody& iBody, const YaxVertex* iVertex) {
  YaxListPtrYaxEdge edges;
  iVertex->GetEdges(edges);
  YaxListPtrYaxFace faces;
  std::vector<YaxMathVector> borderTangents;
  int wireEdges = 0;
  for (const YaxEdge* edge : edges) {
    edge->GetFaces(faces);
    const YaxEdgeKind kind = edge->GetKind();
    // A closed wire has no loose end, so it is not counted here, though its tangent still joins
    // the comparison below.
    if (kind == YaxEdgeKind::Wire && !edge->IsClosed()) ++wireEdges;
    YaxMathVector tangent;
    if ((kind == YaxEdgeKind::Wire || kind == YaxEdgeKind::Free) &&
        GetEdgeTangentFrom(edge, iVertex, tangent))
      borderTangents.push_back(tangent);
  }
  faces.RemoveDuplicates();
  // A single wire with no other border tangent stops here. If a free edge or second wire carries
  // on from it, the angle test decides instead.
  if (wireEdges == 1 && borderTangents.size() == 1) return false;
  const double sine = std::sin(kTangentAngle);
  for (std::size_t i = 0; i < borderTangents.size(); ++i)
    for (std::size_t j = i + 1; j < borderTangents.size(); ++j)
      if (borderTangents[i].Cross(borderTangents[j]).Norm() > sine) return false;
  std::vector<YaxMathVector> normals;
  for (const YaxFace* face : faces) {
    YaxMathVector normal;
    if (GetFaceNormalAt(face, iVertex->GetMathPoint(), normal)) normals.push_back(normal);
  }
  for (std::size_t i = 0; i < normals.size(); ++i)
    for (std::size_t j = i + 1; j < normals.size(); ++j)
      for (std::size_t k = j + 1; k < normals.size(); ++k)
        if (std::abs(normals[i].Dot(normals[j].Cross(normals[k]))) > sine) return false;
  return true;
}

bool GetChainEnds(const YaxCellManifold* iManifold, YaxVertex*& oFirst, YaxVertex*& oLast) {
  if (!iManifold || iManifold->GetDimension() != 1) return false;
  // Ends are the vertices met once; the first is the one from which the first edge runs forward.
  std::map<YaxULONG32, std::pair<YaxVertex*, int>> uses;
  for (const YaxCell* cell : iManifold->GetCells()) {
    const auto* edge = static_cast<const YaxEdge*>(cell);
    if (edge->IsClosed()) return false;
    for (YaxVertex* vertex : {edge->GetStartVertex(), edge->GetEndVertex()}) {
      auto& use = uses[vertex->GetPersistentTag()];
      use.first = vertex;
      ++use.second;
    }
  }
  std::vector<YaxVertex*> ends;
  // The map is ordered by tag, not along the chain, so ends[0] may be either end; the walk below
  // settles which is first. A closed chain has no vertex used once and returns false, with the
  // outputs untouched.
  for (const auto& [tag, use] : uses)
    if (use.second == 1) ends.push_back(use.first);
  if (ends.size() != 2) return false;
  // Walk back from the first edge's start to the end of the chain behind it.
  const auto* first = static_cast<const YaxEdge*>(iManifold->GetFirstCell());
  YaxVertex* at = first->GetStartVertex();
  const YaxEdge* came = first;
  // For edges A-B and B-C with B-C first and running from B, the uses are A 1, B 2, C 1. The walk
  // starts at B, crosses A-B to A and stops there, giving A first and C last.
  while (uses[at->GetPersistentTag()].second == 2) {
    const YaxEdge* next = nullptr;
    for (const YaxCell* cell : iManifold->GetCells()) {
      const auto* edge = static_cast<const YaxEdge*>(cell);
      // Excluding the edge just crossed keeps the walk from turning back.
      if (edge != came && (edge->GetStartVertex() == at || edge->GetEndVertex() == at)) next = edge;
    }
    if (!next) break;
    at = next->GetStartVertex() == at ? next->GetEndVertex() : next->GetStartVertex();
    came = next;
  }
  oFirst = at;
  oLast = at == ends[0] ? ends[1] : ends[0];
  return true;
}

}  // namespace yax_design
