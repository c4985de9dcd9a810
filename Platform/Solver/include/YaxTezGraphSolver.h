// The graph solver finds the rings of an undirected graph: the walls of a carton joined by its bends
// and glues. Only the rings it lists get closed-form solutions, so it lists every ring that is not a
// sum (modulo 2) of strictly shorter rings: the ring of walls round each crease vertex and round each
// tube, but neither the outline of a grid nor the exponentially many chordless cycles of one.
//
// Use: derive vertices and edges from YaxTezGraphVertex and YaxTezGraphEdge, add them, Run, then read
// the rings and the triangles. The solver only borrows them: the caller deletes every vertex and edge,
// before or after the solver goes, and the solver's destructor never touches them.
#pragma once

#include <vector>

#include "YaxString.h"
#include "YaxTypes.h"

class YaxTezGraphVertex {
 public:
  explicit YaxTezGraphVertex(const YaxTezString& iName);
  virtual ~YaxTezGraphVertex();
  virtual YaxTezString GetName() const;

 private:
  YaxTezString _name;
};

// An undirected edge between two vertices. The flag is the caller's and is kept as given.
class YaxTezGraphEdge {
 public:
  YaxTezGraphEdge(const YaxTezString& iName, YaxTezGraphVertex* iVertex1, YaxTezGraphVertex* iVertex2,
                  int iFlag);
  virtual ~YaxTezGraphEdge();
  virtual YaxTezString GetName() const;

  YaxTezGraphVertex* GetFirstVertex() const { return _vertex1; }
  YaxTezGraphVertex* GetSecondVertex() const { return _vertex2; }
  int GetFlag() const { return _flag; }

 private:
  YaxTezString _name;
  YaxTezGraphVertex* _vertex1;
  YaxTezGraphVertex* _vertex2;
  int _flag;
};

// A closed path given as its edges in path order, starting with its earliest-added edge.
using YaxTezGraphCycle = std::vector<YaxTezGraphEdge*>;

class YaxTezGraphSolver {
 public:
  explicit YaxTezGraphSolver(int iReserved = 0);

  // Null is refused (E_FAIL); adding the same object again changes nothing (S_FALSE).
  HRESULT AddVertex(YaxTezGraphVertex* iVertex);
  // An edge is kept as given; at Run it counts only when both its vertices were added. A self-loop
  // is ignored, and of several edges between the same two vertices the first stands for them all.
  HRESULT AddEdge(YaxTezGraphEdge* iEdge);
  void SetMethod(int iMethod) {}

  // Finds the rings and the triangles again from all that was added so far. Answers S_OK, or S_FALSE
  // when the list is incomplete: equally short detours can multiply one ring into exponentially many
  // (a ring of k diamonds has 2^k), and past 1024 of one such family the rest are left out.
  HRESULT Run();
  // Whether the last Run listed every ring.
  bool IsComplete() const { return _complete; }

  // 0-based arrays, in order of addition; Run does not change them.
  const std::vector<YaxTezGraphVertex*>& GetVertices() const { return _vertices; }
  const std::vector<YaxTezGraphEdge*>& GetEdges() const { return _edges; }

  // Rings of four or more edges that are not sums of strictly shorter rings, each listed once, by
  // length and then by the order in which their edges were added.
  const std::vector<YaxTezGraphCycle>& GetChordlessCycles() const { return _cycles; }
  // Every triangle of the graph, three edges in path order, in the same order.
  const std::vector<YaxTezGraphCycle>& GetNotFeasibleTriplets() const { return _triangles; }

 private:
  std::vector<YaxTezGraphVertex*> _vertices;
  std::vector<YaxTezGraphEdge*> _edges;
  std::vector<YaxTezGraphCycle> _cycles;
  std::vector<YaxTezGraphCycle> _triangles;
  bool _complete = true;
};
