// FindCycles tells which edges of a multigraph lie on a cycle. The manager uses it on the bodies
// joined by match constraints: those that close a ring are over-defined.
#pragma once

// One edge record: two 0-based vertices, the caller's index and an orientation (-1, 0 or 1), which
// the search ignores. The two reserved fields are kept as given.
struct YaxTezEdge {
  int vertex1 = -1;
  int vertex2 = -1;
  int reserved1 = 0;
  int index = -1;
  int reserved2 = -1;
  int orientation = 0;
};

// Answers true when some edge lies on a cycle. oAnswer[i] (iEdgeCount entries, written by the call)
// is -1 when edge i lies on no cycle, otherwise the 0-based number of the group of edges joined by
// cycles that holds it, numbered in record order. Parallel edges and self-loops are cycles. An edge
// with a vertex outside [0, iVertexCount) lies on no cycle. iReserved is unused and may be null.
bool FindCycles(int iVertexCount, int iEdgeCount, const YaxTezEdge* iEdges, int* oAnswer, void* iReserved);
