/*
 * Turns the carton into a graph with walls as vertices and bends or glues as edges, and lets a
 * graph solver find its chordless cycles and infeasible triplets. RunCycleFinder drives the work:
 * it builds the graph, runs the solver, writes triplet numbers onto the connections and then
 * analyses the cycles. The finder owns the vertex and edge objects while the solver works on plain
 * pointers to them, so they have to live as long as the solver uses them. Results come back as
 * graph edges, which are cast to the local edge type to reach the model's connections.
 */
#include "cycles/YaxVarCartonCycleFinder.h"

#include <set>
#include <utility>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// Vertices and edges are named after the persistent tag of their face or cell, empty without one.
YaxTezString NameOf(const YaxGeometry* iCell) {
  if (iCell == nullptr) return YaxTezString();
  return YaxTezString(static_cast<unsigned int>(iCell->GetPersistentTag()));
}

}  // namespace

// The wall must not be null, as its face is read for the name before the body runs.
class YaxVarCartonCycleFinder::Vertex : public YaxTezGraphVertex {
 public:
  explicit Vertex(YaxVariationalWall* iWall) : YaxTezGraphVertex(NameOf(iWall->GetFace())), wall(iWall) {}
  YaxVariationalWall* wall;
};

// Each edge given to the solver in this code is of this type, and the static_casts on returned
// edges rely on that. The class adds only the way back to the connection.
class YaxVarCartonCycleFinder::Edge : public YaxTezGraphEdge {
 public:
  Edge(YaxVariationalConnection* iConnection, Vertex* iFirst, Vertex* iSecond)
      : YaxTezGraphEdge(NameOf(iConnection->GetCell()), iFirst, iSecond, 1), connection(iConnection) {}
  YaxVariationalConnection* connection;
};

YaxVarCartonCycleFinder::YaxVarCartonCycleFinder(YaxVariationalCartonModel* iModel) : _pModel(iModel) {}

YaxVarCartonCycleFinder::~YaxVarCartonCycleFinder() { ReleaseTemporaryConnections(); }

// The order is fixed: the solver needs the whole graph, and the triplets exist only after it has
// run. A build failure is returned as it is, while any failure in numbering becomes
// kEdgeWithoutConnection.
int YaxVarCartonCycleFinder::RunCycleFinder() {
  const int built = BuildCartonGraph();
  if (built != kFound) return built;
  _graphSolver.SetMethod(1);
  _graphSolver.Run();
  if (NumberTriplets() != kFound) return kEdgeWithoutConnection;
  AnalyseChordlessCycles();
  return kFound;
}

int YaxVarCartonCycleFinder::BuildCartonGraph() {
  for (int i = 0; i < _pModel->GetNumberOfWalls(); ++i) {
    YaxVariationalWall* wall = _pModel->GetWall(i);
    // Null entries and walls that already have a vertex are passed over, so a wall listed twice
    // gives one vertex.
    if (wall == nullptr || _wallToVertex.contains(wall)) continue;
    _vertices.push_back(std::make_unique<Vertex>(wall));
    _graphSolver.AddVertex(_vertices.back().get());
    _wallToVertex[wall] = _vertices.back().get();
  }
  // Ordered wall pairs, compared by the walls' model positions so that nothing depends on addresses.
  std::set<std::pair<int, int>> pairs;
  std::unordered_map<const YaxVariationalWall*, int> position;
  for (int i = 0; i < _pModel->GetNumberOfWalls(); ++i) position.emplace(_pModel->GetWall(i), i);
  auto addEdge = [&](YaxVariationalConnection* iConnection, YaxVariationalWall* iFirst,
                     YaxVariationalWall* iSecond) {
    // The pair keeps its direction: a second (2, 5) is refused and ends the build with
    // kDuplicateConnection, while (5, 2) after (2, 5) is a new pair.
    if (!pairs.insert({position[iFirst], position[iSecond]}).second) return false;
    return AddConnectionEdge(iConnection, iFirst, iSecond);
  };
  for (int i = 0; i < _pModel->GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _pModel->GetBend(i);
    // Only a bend that is its own equivalent gives an edge; otherwise a group of equivalent bends
    // would join the same two walls several times.
    if (bend == nullptr || bend->GetEquivalentBend() != bend) continue;
    YaxListPtrYaxVariationalWall walls;
    bend->GetWalls(walls);
    if (walls.Size() != 2) {
      YaxSysCheckFailure("ExpressionCheck:listOfWalls.Size() == 2", __FILE__, __LINE__);
      continue;
    }
    // These lists count from 1, so the two walls are items 1 and 2.
    if (!addEdge(bend, walls[1], walls[2])) return kDuplicateConnection;
  }
  for (int i = 0; i < _pModel->GetNumberOfGlues(); ++i) {
    YaxVariationalGlue* glue = _pModel->GetGlue(i);
    if (glue == nullptr) continue;
    YaxListPtrYaxVariationalWall walls;
    glue->GetWalls(walls);
    // Neighbouring walls are linked in a chain: walls A, B and C give the edges A-B and B-C, but
    // not A-C. With fewer than two walls no edge is made.
    for (int k = 1; k < walls.Size(); ++k)
      if (!addEdge(glue, walls[k], walls[k + 1])) return kDuplicateConnection;
  }
  return kFound;
}

// A wall without a vertex gives a null end, and the edge is still added. The result is true in
// each case, so the duplicate code comes from the pair test in addEdge.
bool YaxVarCartonCycleFinder::AddConnectionEdge(YaxVariationalConnection* iConnection,
                                                YaxVariationalWall* iFirst, YaxVariationalWall* iSecond) {
  auto first = _wallToVertex.find(iFirst);
  auto second = _wallToVertex.find(iSecond);
  Vertex* from = first == _wallToVertex.end() ? nullptr : first->second;
  Vertex* to = second == _wallToVertex.end() ? nullptr : second->second;
  _edges.push_back(std::make_unique<Edge>(iConnection, from, to));
  _graphSolver.AddEdge(_edges.back().get());
  return true;
}

// Writes each triplet's zero-based position onto its connections; GetTripletConnections takes that
// same position as its index.
int YaxVarCartonCycleFinder::NumberTriplets() {
  const auto& triplets = _graphSolver.GetNotFeasibleTriplets();
  for (size_t t = 0; t < triplets.size(); ++t)
    for (YaxTezGraphEdge* edge : triplets[t]) {
      YaxVariationalConnection* connection = edge != nullptr ? static_cast<Edge*>(edge)->connection : nullptr;
      if (connection == nullptr) {
        if (YaxSysCheckFailure("ExpressionCheck:pConnect", __FILE__, __LINE__) == 0)
          return kEdgeWithoutConnection;
        continue;
      }
      connection->AddInfeasibleTripletNumber(static_cast<YaxULONG32>(t));
    }
  return kFound;
}

// Stamps the cycle number on each connection of the path and sorts them into bends and glues,
// without repeats. If it returns false, the connections before the failing edge have already been
// stamped and listed.
bool YaxVarCartonCycleFinder::CollectCycleConnections(const YaxTezGraphCycle& iPath, YaxULONG32 iNumber,
                                                      YaxListPtrYaxVariationalBend& oBends,
                                                      YaxListPtrYaxVariationalGlue& oGlues) {
  for (YaxTezGraphEdge* edge : iPath) {
    YaxVariationalConnection* connection = edge != nullptr ? static_cast<Edge*>(edge)->connection : nullptr;
    if (connection == nullptr) {
      if (YaxSysCheckFailure("ExpressionCheck:pConnect", __FILE__, __LINE__) == 0) return false;
      continue;
    }
    connection->AddGraphCycleNumber(iNumber);
    if (connection->IsBend())
      AppendUniqueItem(oBends, static_cast<YaxVariationalBend*>(connection));
    else
      AppendUniqueItem(oGlues, static_cast<YaxVariationalGlue*>(connection));
  }
  return true;
}

// Keeps path order and repeats, and does not test for null edges, unlike CollectCycleConnections.
void YaxVarCartonCycleFinder::AppendConnections(const YaxTezGraphCycle& iPath,
                                                std::vector<YaxVariationalConnection*>& oConnections) {
  for (YaxTezGraphEdge* edge : iPath) oConnections.push_back(static_cast<Edge*>(edge)->connection);
}

void YaxVarCartonCycleFinder::GetChordlessCycleConnections(
    int iIndex, std::vector<YaxVariationalConnection*>& oConnections) const {
  // The output is replaced, not extended. The index is not checked, so it must lie within the
  // solver's list of chordless cycles.
  oConnections.clear();
  AppendConnections(_graphSolver.GetChordlessCycles()[static_cast<size_t>(iIndex)], oConnections);
}

void YaxVarCartonCycleFinder::GetTripletConnections(
    int iIndex, std::vector<YaxVariationalConnection*>& oConnections) const {
  oConnections.clear();
  AppendConnections(_graphSolver.GetNotFeasibleTriplets()[static_cast<size_t>(iIndex)], oConnections);
}

bool YaxVarCartonCycleFinder::IsCoincidentAxisBend(const YaxVariationalConnection* iConnection) const {
  if (iConnection == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipConnection", __FILE__, __LINE__);
    return false;
  }
  // The bend test comes first because the cast is valid only for a bend; a glue gives false
  // without a lookup.
  return iConnection->IsBend() &&
         _setOfCoincidentAxisBends.contains(static_cast<const YaxVariationalBend*>(iConnection));
}
