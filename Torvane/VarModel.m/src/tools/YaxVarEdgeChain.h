// The order of the edges of one chain, as a rigid curve runs through them.
#pragma once

#include "YaxTopologyTypes.h"

// Puts iEdges in chain order into oEdges: the chain grows from the first edge at both ends, each
// step taking the first remaining edge (in input order) that touches an end, and is written from the
// end reached from the first edge's end vertex to the end reached from its start vertex. Edges keep
// their own orientation. Edges that never join the chain (another chain, a null entry) follow in
// input order; a null first edge gives nothing. Linear in the number of edges.
void YaxVarOrderEdgesByConnexity(const YaxListPtrYaxEdge& iEdges, YaxListPtrYaxEdge& oEdges);
