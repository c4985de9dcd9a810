// The cycle finder turns the carton model into a graph (walls as vertices, one edge per class of
// equivalent bends and per consecutive pair of a glue's walls), asks the graph solver for its rings
// and triangles, and marks every connection with the numbers of the rings and triangles through it.
// The cycle building reads those numbers back through the getters of the same finder.
//
//   YaxVarCartonCycleFinder finder(&model);
//   if (finder.RunCycleFinder() != 0) return ...;   // 3: two connections join the same walls
//   finder.GetChordlessCycleConnections(number, connections);
//
// The finder lives for one cycle building; it owns the graph's vertices and edges, borrows the model.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxTezGraphSolver.h"
#include "carton/YaxVarAnalyticCycle.h"

class YaxVarCartonCycleFinder {
 public:
  // Answers of RunCycleFinder.
  static constexpr int kFound = 0;
  static constexpr int kEdgeWithoutConnection = 1;
  static constexpr int kDuplicateConnection = 3;

  explicit YaxVarCartonCycleFinder(YaxVariationalCartonModel* iModel);
  ~YaxVarCartonCycleFinder();
  YaxVarCartonCycleFinder(const YaxVarCartonCycleFinder&) = delete;
  YaxVarCartonCycleFinder& operator=(const YaxVarCartonCycleFinder&) = delete;

  int RunCycleFinder();

  void GetAnalyticCycles(std::vector<YaxVarAnalyticCycle*>& oCycles) const {
    oCycles = _listOfAnalyticCycles;
  }
  void GetPairsOfParallelBends(std::vector<YaxVarParallelBendPair>& oPairs) const {
    oPairs = _listOfAllPairsOfParallelBends;
  }
  // Pairs of bends whose axes coincide: entries 2k and 2k + 1.
  void GetCoincidentAxisBends(YaxListPtrYaxVariationalBend& oBends) const {
    oBends = _listOfCoincidentAxisBends;
  }
  // The connections of the ring (triangle) with that 0-based number, in path order.
  void GetChordlessCycleConnections(int iIndex, std::vector<YaxVariationalConnection*>& oConnections) const;
  void GetTripletConnections(int iIndex, std::vector<YaxVariationalConnection*>& oConnections) const;
  bool IsCoincidentAxisBend(const YaxVariationalConnection* iConnection) const;

 private:
  class Vertex;
  class Edge;

  int BuildCartonGraph();
  // False when an ordered wall pair already has an edge.
  bool AddConnectionEdge(YaxVariationalConnection* iConnection, YaxVariationalWall* iFirst,
                         YaxVariationalWall* iSecond);
  // 0 or kEdgeWithoutConnection.
  int NumberTriplets();
  void NumberChordlessCycles();
  static void AppendConnections(const YaxTezGraphCycle& iPath,
                                std::vector<YaxVariationalConnection*>& oConnections);

  std::unordered_map<const YaxVariationalWall*, Vertex*> _wallToVertex;
  YaxTezGraphSolver _graphSolver{0};
  YaxListPtrYaxVariationalBend _listOfCoincidentAxisBends;
  YaxVariationalCartonModel* _pModel;
  std::vector<YaxVarAnalyticCycle*> _listOfAnalyticCycles;
  std::unordered_set<const YaxVariationalBend*> _setOfCoincidentAxisBends;
  std::vector<YaxVarParallelBendPair> _listOfAllPairsOfParallelBends;
  std::vector<std::unique_ptr<Vertex>> _vertices;
  std::vector<std::unique_ptr<Edge>> _edges;
};
