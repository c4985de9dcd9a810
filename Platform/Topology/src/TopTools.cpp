// Static queries on cells and face sets.

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "TopologyKernel.h"
#include "YaxTopTools.h"

namespace {

// Face uses of each edge by a set of faces, keyed by (body, edge index) so the order is the body's.
std::map<std::pair<YaxULONG32, int>, std::pair<int, const YaxFace*>> CountUses(
    const YaxListPtrYaxFace& iFaces) {
  std::map<std::pair<YaxULONG32, int>, std::pair<int, const YaxFace*>> uses;
  std::set<const YaxFace*> seen;
  for (const YaxFace* face : iFaces) {
    // A face listed twice is counted once; otherwise its border edges would reach a count of 2 and
    // look like inner ones.
    if (!face || !seen.insert(face).second) continue;
    const YaxBodyData& data = face->GetBody()->GetData();
    for (const int e : data.faceEdges[face->GetIndex()])
      for (const YaxEdgeSide& side : data.edgeSides[e])
        if (side.face == face->GetIndex()) {
          // Sides are counted, not faces, so an edge with two sides on one face reaches at least 2
          // and is no border. The body's tag in the key keeps equal edge indices of different
          // bodies apart.
          auto& use = uses[{face->GetBody()->GetPersistentTag(), e}];
          ++use.first;
          use.second = face;
        }
  }
  return uses;
}

std::vector<YaxCell*> BoundingCellsOf(const YaxCellManifold* iManifold, int iMode) {
  std::vector<YaxCell*> cells;
  // iMode is the dimension of the cells wanted, 0 for vertices or 1 for edges, and must be below
  // that of the manifold.
  if (!iManifold || iMode < 0 || iMode >= iManifold->GetDimension()) return cells;
  std::set<YaxCell*> seen;
  const YaxBodyData& data = iManifold->GetBody()->GetData();
  auto add = [&](YaxCell* cell) {
    // The set drops repeats while the vector keeps the order in which cells were first met, so the
    // result does not depend on pointer values.
    if (seen.insert(cell).second) cells.push_back(cell);
  };
  for (YaxCell* cell : iManifold->GetCells()) {
    if (cell->GetDimension() == 2) {
      for (const int e : data.faceEdges[cell->GetIndex()]) {
        if (iMode == 1) add(data.edges[e].get());
        if (iMode == 0)
          for (const int v : data.edgeEnds[e]) add(data.vertices[v].get());
      }
    } else if (cell->GetDimension() == 1 && iMode == 0) {
      for (const int v : data.edgeEnds[cell->GetIndex()]) add(data.vertices[v].get());
    }
  }
  return cells;
}

}  // namespace

void TopologicalBasic::GetBnddCells(const YaxCell* iCell, const YaxBody* iBody, YaxListPtrYaxCell& oCells) {
  // A null iBody switches off the ownership test.
  if (!iCell || (iBody && iCell->GetBody() != iBody)) return;
  iCell->GetBoundedCells(oCells);
}

void YaxTopTools::GetBorderEdges(const YaxListPtrYaxFace& iFaces, YaxListPtrYaxEdge& oEdges,
                                 YaxListPtrYaxFace& oFaces) {
  for (const auto& [key, use] : CountUses(iFaces)) {
    // Two squares sharing one edge have seven edges; the shared one counts 2, so six remain. The
    // two lists grow together, so oFaces holds at each added place the face that uses that edge.
    if (use.first != 1) continue;
    oEdges.Append(use.second->GetBody()->GetData().edges[key.second].get());
    oFaces.Append(const_cast<YaxFace*>(use.second));
  }
}

int YaxTopTools::GetBoundedDomains(const YaxEdge* iEdge, const YaxBody* iBody, YaxListPtrYaxEdge& oWireEdges,
                                   int& oOrientation) {
  if (!iEdge || (iBody && iEdge->GetBody() != iBody) || iEdge->GetKind() != YaxEdgeKind::Wire) return 0;
  const YaxBodyData& data = iEdge->GetBody()->GetData();
  const int wire = data.edgeWire[iEdge->GetIndex()];
  // A negative index means that the edge belongs to no wire. Both outputs are then untouched.
  if (wire < 0) return 0;
  // Adds all edges of the wire, but the orientation returned is that of iEdge alone.
  for (const int e : data.wires[wire]) oWireEdges.Append(data.edges[e].get());
  oOrientation = data.edgeWireOrientation[iEdge->GetIndex()];
  return 1;
}

bool YaxTopTools::IsANoxPolyhedralTopology(const YaxBody* iBody) { return iBody && iBody->IsPolyhedral(); }

void YaxGMDirectEditUtilities::GetFaces(const YaxListPtrYaxCellManifold& iManifolds,
                                        YaxListPtrYaxFace& oFaces) {
  // Faces are added to what oFaces already holds, and null manifolds are skipped.
  for (const YaxCellManifold* manifold : iManifolds)
    if (manifold) manifold->GetFaces(oFaces);
}

void YaxGMDirectEditUtilities::GetBorders(const YaxListPtrYaxFace& iFaces, YaxListPtrYaxEdge& oEdges) {
  // Receives the faces that go with the edges, which this caller does not need.
  YaxListPtrYaxFace faces;
  YaxTopTools::GetBorderEdges(iFaces, oEdges, faces);
}

void YaxGMDirectEditUtilities::GetCommonBoundingEdges(const YaxListPtrYaxFace& iFaces1,
                                                      const YaxListPtrYaxFace& iFaces2,
                                                      YaxListPtrYaxEdge& oEdges) {
  const auto first = CountUses(iFaces1);
  const auto second = CountUses(iFaces2);
  for (const auto& [key, use] : first)
    if (second.count(key)) oEdges.Append(use.second->GetBody()->GetData().edges[key.second].get());
}

void YaxGMDirectEditUtilities::GetCommonCells(const YaxCellManifold* iFirst, const YaxCellManifold* iSecond,
                                              int iMode, YaxListPtrYaxCell& oCells) {
  // A manifold is not compared with itself, and cells of different bodies are never shared, so
  // both cases add nothing.
  if (!iFirst || !iSecond || iFirst == iSecond || iFirst->GetBody() != iSecond->GetBody()) return;
  const std::vector<YaxCell*> second = BoundingCellsOf(iSecond, iMode);
  const std::set<YaxCell*> inSecond(second.begin(), second.end());
  // The order of the result follows the first manifold; the set serves only for lookup.
  for (YaxCell* cell : BoundingCellsOf(iFirst, iMode))
    if (inSecond.count(cell)) oCells.Append(cell);
}

void YaxGMDirectEditUtilities::GetAdjacentFaces(YaxSoftwareConfiguration* iConfiguration,
                                                const YaxVertex* iVertex, YaxListPtrYaxFace& oFaces) {
  if (!iVertex) return;
  const YaxBodyData& data = iVertex->GetBody()->GetData();
  std::vector<int> faces;
  for (const int e : data.vertexEdges[iVertex->GetIndex()])
    for (const int f : data.edgeFaces[e])
      if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
  for (const int f : faces) oFaces.Append(data.faces[f].get());
}

bool YaxGMDirectEditUtilities::IsSmoothEdge(YaxSoftwareConfiguration* iConfiguration, const YaxEdge* iEdge,
                                            const YaxFace* iFace, const YaxBody* iBody, void* iUnused) {
  // Smoothness is asked along an edge of a given face, so the edge must bound that face within the
  // same body. A kernel failure further down also counts as not smooth.
  if (!iEdge || !iFace || iFace->GetBody() != iEdge->GetBody() || !iEdge->IsBounding(iFace)) return false;
  try {
    return YaxIsSmoothAlong(iEdge->GetBody()->GetData(), iEdge->GetIndex(), iFace->GetIndex(),
                            YaxSmoothAngle);
  } catch (const Standard_Failure&) {
    return false;
  }
}

YaxMathPoint YaxGMDirectEditUtilities::ComputeCenter(const YaxListPtrYaxFace& iFaces) {
  GProp_GProps total;
  try {
    for (const YaxFace* face : iFaces) {
      if (!face) continue;
      const YaxBodyData& data = face->GetBody()->GetData();
      const auto index = static_cast<std::size_t>(face->GetIndex());
      // The store of face properties is sized on first use. This must come before the reference
      // below is taken, since resizing can move the elements.
      if (data.faceProperties.size() != data.faceShapes.size())
        data.faceProperties.resize(data.faceShapes.size());
      std::optional<GProp_GProps>& known = data.faceProperties[index];
      // Integrating over a face is costly, so the result is kept with the body data. Code that
      // changes a face shape must also drop its entry, or the old centre lives on.
      if (!known) {
        GProp_GProps one;
        BRepGProp::SurfaceProperties(data.faceShapes[index], one);
        known = one;
      }
      // Adding weights each face by its area: area 2 centred at x = 0 and area 6 centred at x = 4
      // give x = 3. A face listed twice weighs double.
      total.Add(*known);
    }
  } catch (const Standard_Failure&) {
    return {};
  }
  // An empty list or faces without area have no centre, so a default point is returned, as after a
  // kernel failure.
  if (total.Mass() <= 0.0) return {};
  return YaxToMath(total.CentreOfMass());
}
