// The cycle finder turns the carton model into a graph (walls as vertices, one edge per class of
// equivalent bends and per consecutive pair of a glue's walls), asks the graph solver for its rings
// and triangles, and marks every connection with the numbers of the rings and triangles through it.
// It then decides for every ring whether a closed form solves it: a parallel cycle (every axis along
// one direction), a concurrent cycle (every axis through one apex), a concurrent cycle in which
// pairs of parallel bends around a narrow wall give way to one internal bend, or a ring with two
// apexes split into two concurrent cycles along an internal bend. The analytic cycles that share
// bends are grouped, and each group becomes one sheet-carton cycle of the model.
//
//   YaxVarCartonCycleFinder finder(&model);
//   if (finder.RunCycleFinder() != 0) return ...;   // 3: two connections join the same walls
//   finder.GetChordlessCycleConnections(number, connections);
//
// The finder lives for one cycle building; it owns the graph's vertices and edges and, until the
// sheet-carton cycles take them, the analytic cycles; it borrows the model. The connection
// descriptions it makes for internal bends are freed at the end of the run.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxMathAxis.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxTezGraphSolver.h"
#include "carton/YaxVarAnalyticCycle.h"
#include "carton/YaxVariationalBend.h"
#include "model/YaxVarCrtConnectionImp.h"
#include "model/YaxVariationalCartonModel.h"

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

  // Axis tests on the bends of one ring, in path order.
  // True when every axis runs along the first one's direction. Four parallel axes on two lines make
  // two pairs of coincident axes instead: the answer is false, oCoincidentPairs true, and the pairs
  // are listed.
  bool AreBendAxesParallel(const YaxListPtrYaxVariationalBend& iBends, bool& oCoincidentPairs);
  // False when two bends next to each other along the ring have axes of one direction.
  bool CheckConsecutiveAxes(const YaxListPtrYaxVariationalBend& iBends);
  // The point through which every axis passes, added to ioApex (the caller gives the origin). Small
  // rings of measured bends may be tried with the line or plane method; the rest take the mean of
  // the closest points of nearly perpendicular axes.
  bool FindConcurrentApex(const YaxListPtrYaxVariationalBend& iBends, YaxMathPoint& ioApex,
                          bool iSmallCycleMethodAllowed);

  // Rings whose axes meet in no single point.
  // Parallel bends around a narrow wall give way to one internal bend between the outer walls; the
  // whole ring becomes a concurrent cycle with those pairs. The bends of a pair and the narrow wall
  // are deactivated.
  bool CreateConcurrentCycleWithParallelPairs(const YaxListPtrYaxVariationalBend& iBends);
  // Axes meeting three by three at two apexes: two concurrent cycles joined by an internal bend
  // along the line through the apexes, between the two walls that carry bends of both.
  bool CreateTwoApexCycles(const YaxListPtrYaxVariationalBend& iBends);
  // The frames of the internal bend on the two walls: origin the first apex projected on the wall,
  // Y towards it from the second, X towards the other wall's centre, Z the wall's normal.
  void ComputeFakeBendFrames(const YaxListPtrYaxVariationalWall& iWalls,
                             const std::vector<YaxMathPoint>& iApexes, YaxMathAxis (&oFrames)[2]) const;

 private:
  // Analytic cycles that share bends, in the order they were found.
  using CycleGroup = std::vector<YaxVarAnalyticCycle*>;
  class Vertex;
  class Edge;

  int BuildCartonGraph();
  // False when an ordered wall pair already has an edge.
  bool AddConnectionEdge(YaxVariationalConnection* iConnection, YaxVariationalWall* iFirst,
                         YaxVariationalWall* iSecond);
  // 0 or kEdgeWithoutConnection.
  int NumberTriplets();
  // The bend's rotation axis; false for a bend without one (a curved fold, or a failed measure).
  static bool AxisOf(YaxVariationalBend* iBend, YaxMathLine& oAxis) {
    return iBend != nullptr && iBend->GetRotationAxis(oAxis) >= 0;
  }
  // Lines meet within ten linear tolerances: the axes come from separate local solves.
  double MeetingTolerance() const { return 10.0 * _pModel->GetLinearTolerance(); }

  // The methods of FindConcurrentApex.
  bool FindSmallCycleApex(const YaxListPtrYaxVariationalBend& iBends, YaxMathPoint& ioApex);
  bool FindApexByLines(const YaxListPtrYaxVariationalBend& iBends, YaxMathPoint& ioApex);
  bool FindApexByPlanes(YaxListPtrYaxVariationalBend iSatisfied, YaxMathPoint& ioApex);
  bool FindGeneralApex(const YaxListPtrYaxVariationalBend& iBends, YaxMathPoint& ioApex);
  // Bends given by a connection without a fixed altitude must have their frame lines near the apex.
  bool CheckConnectionBendsAtApex(const YaxListPtrYaxVariationalBend& iBends, const YaxMathPoint& iApex);

  // The classification of every ring, then the grouping into sheet-carton cycles.
  void AnalyseChordlessCycles();
  // False when the analysis must stop.
  bool CollectCycleConnections(const YaxTezGraphCycle& iPath, YaxULONG32 iNumber,
                               YaxListPtrYaxVariationalBend& oBends, YaxListPtrYaxVariationalGlue& oGlues);
  void ClassifyCycle(const YaxListPtrYaxVariationalBend& iBends, const YaxListPtrYaxVariationalGlue& iGlues,
                     std::vector<YaxVarAnalyticCycle*>& ioParallelCycles);
  // Keeps the concurrent cycles whose internal bends fit the walls' borders, and makes those bends.
  void CheckCycleTopology();
  void TraceCycleUnderCheck(const YaxVarAnalyticCycle& iCycle) const;
  // oStop: a wall carries more than two of the cycle's bends, and the whole check ends.
  bool FitsWallBorders(const YaxVarAnalyticCycle& iCycle,
                       const std::unordered_set<const YaxGeometry*>& iCells, bool& oStop) const;
  bool AreNeighboursOnBorder(const YaxVariationalWall& iWall, const YaxGeometry* iFirst,
                             const YaxGeometry* iSecond,
                             const std::unordered_set<const YaxGeometry*>& iCells) const;
  // The bends made from the cycle's connection descriptions join its bends; the solver is made on
  // first need and freed by the caller.
  void MakeInternalBends(YaxVarAnalyticCycle& ioCycle, YaxITezAdvanced*& ioSolver);
  // Puts the cycle into the group it touches (merging the groups it joins), or a new one; 1 when
  // redundancy checking finds that it adds no bend (it then joins nothing).
  class CycleGrouping;
  int RemoveRedundantCycles(YaxVarAnalyticCycle* iCycle, CycleGrouping& ioGrouping, bool iCheckRedundancy);
  void CreateSheetCartonCycles(CycleGrouping& ioGrouping);
  void ReleaseTemporaryConnections();
  // The steps of the two searches.
  bool FindParallelPairs(const YaxListPtrYaxVariationalBend& iBends,
                         std::vector<YaxVarParallelBendPair>& oPairs) const;
  bool FindApexBetweenPairs(const YaxListPtrYaxVariationalBend& iRemaining,
                            const std::vector<YaxVarParallelBendPair>& iPairs, YaxMathPoint& ioApex);
  bool FindApexOnCrossingLine(const YaxMathLine& iLine, const std::vector<YaxVarParallelBendPair>& iPairs,
                              YaxMathPoint& oApex) const;
  bool IsBetweenEveryPair(const std::vector<YaxVarParallelBendPair>& iPairs, const YaxMathPoint& iApex) const;
  bool ReplacePair(const YaxVarParallelBendPair& iPair, YaxVarConcurrentCycle& ioCycle,
                   const YaxMathPoint& iApex, const YaxListPtrYaxVariationalBend& iRemaining);
  void TraceCycleWithPairs(const YaxVarAnalyticCycle& iCycle) const;
  bool LabelByApex(const YaxListPtrYaxVariationalBend& iOrdered, std::vector<YaxMathPoint>& oApexes,
                   std::vector<YaxULONG32>& oLabels) const;
  bool FindSplitWalls(const YaxListPtrYaxVariationalBend& iOrdered, const std::vector<YaxULONG32>& iLabels,
                      YaxListPtrYaxVariationalWall& oWalls) const;
  static YaxMathPoint WallCentre(const YaxVariationalWall& iWall, const YaxMathPlane& iPlane);
  // Ownership of the analytic cycles between their creation and their sheet-carton cycle.
  YaxVarAnalyticCycle* Keep(std::unique_ptr<YaxVarAnalyticCycle> iCycle);
  std::unique_ptr<YaxVarAnalyticCycle> Release(YaxVarAnalyticCycle* iCycle);
  void Discard(YaxVarAnalyticCycle* iCycle) { Release(iCycle); }
  YaxVarCrtConnectionImp* NewTemporaryConnection();
  static void AppendConnections(const YaxTezGraphCycle& iPath,
                                std::vector<YaxVariationalConnection*>& oConnections);

  std::unordered_map<const YaxVariationalWall*, Vertex*> _wallToVertex;
  YaxTezGraphSolver _graphSolver{0};
  YaxListPtrYaxVariationalBend _listOfCoincidentAxisBends;
  YaxVariationalCartonModel* _pModel;
  std::vector<YaxVarAnalyticCycle*> _listOfAnalyticCycles;
  std::unordered_set<const YaxVariationalBend*> _setOfCoincidentAxisBends;
  std::vector<YaxVarParallelBendPair> _listOfAllPairsOfParallelBends;
  std::vector<std::unique_ptr<YaxVarCrtConnectionImp>> _listOfTemporaryConnections;
  std::unordered_map<const YaxVarAnalyticCycle*, std::unique_ptr<YaxVarAnalyticCycle>> _ownedCycles;
  std::vector<std::unique_ptr<Vertex>> _vertices;
  std::vector<std::unique_ptr<Edge>> _edges;
};
