// Neighbourhoods, borders and corners of manifolds, shared by the design navigator's queries.
#pragma once

#include <vector>

#include "YaxBody.h"
#include "YaxManifold.h"

namespace yax_design {

// Normals or tangents closer than this (radians) count as parallel.
inline constexpr double kTangentAngle = 1.0e-3;

struct Neighbour {
  YaxCellManifold* manifold = nullptr;
  YaxListPtrYaxEdge edges;  // shared with the subject (face manifolds)
  YaxMathPoint point;       // a shared vertex (edge manifolds)
};

// The manifolds of the same dimension across shared borders, each once, in a repeatable order.
// False for a manifold of another body.
bool GetNeighbours(const YaxLiveBody& iBody, const YaxCellManifold* iManifold,
                   std::vector<Neighbour>& oNeighbours);
// The first shared edge along which the two sides are tangent, or null.
const YaxEdge* FirstTangentEdge(const YaxLiveBody& iBody, const Neighbour& iNeighbour);
// The border edges of a face manifold in all loops: edges of its faces with a side out of it.
void GetBorderEdges(const YaxLiveBody& iBody, const YaxCellManifold* iManifold, YaxListPtrYaxEdge& oEdges);
// The face manifolds round a vertex, each once.
void GetFaceManifoldsAt(const YaxLiveBody& iBody, const YaxVertex* iVertex,
                        YaxListPtrYaxCellManifold& oManifolds);
// Smooth unless three face normals there are independent, two free or wire edges meet at an angle,
// or a wire ends there.
bool IsSmoothVertex(const YaxLiveBody& iBody, const YaxVertex* iVertex);
// The two ends of an edge manifold in chain order; false when the chain is closed.
bool GetChainEnds(const YaxCellManifold* iManifold, YaxVertex*& oFirst, YaxVertex*& oLast);

}  // namespace yax_design
