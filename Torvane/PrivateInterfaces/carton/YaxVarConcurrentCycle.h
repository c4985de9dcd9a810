// A concurrent cycle: an analytic cycle whose bend axes all pass through one point, the apex. Its
// walls then form a polygon on the unit sphere around the apex: each bend axis is a vertex, each
// wall a side as long as the angle between the two bend axes that bound it, and each bend angle
// fixes the interior angle at its vertex (interior = pi - bend angle, in [0, 2pi)). A cycle of four
// bends closes with one given angle and has at most two solutions; a larger one is cut down by
// spherical triangles, one given vertex at a time, until four vertices remain.
//
//   YaxVarConcurrentCycle cycle(&model);              // the cycle finder
//   cycle.SetBends(bends); cycle.SetApex(apex);
//   cycle.Solve(inputs, values, oriented, 0);         // the tree solve, as often as it needs
//   auto rows = cycle.GetAllSolutions();
//   cycle.SetAltitudeBounds(0, thickness);            // the presolve
//   cycle.ChooseSolvedBends(processed, remaining);
//   cycle.CreateSolverObjects(solver);  ... first solver run ...  cycle.CompleteSolverObjects(solver);
//
// The first Solve orders the bends and walls around the cycle and measures the sides; a copy
// orders them again. Matrices handed out belong to the caller; the solver apex point belongs to
// the solver. Bends, walls and pairs of parallel bends are borrowed.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "YaxMathTransformation.h"

#include "YaxITezGeometry.h"
#include "carton/YaxVarAnalyticCycle.h"
#include "carton/YaxVariationalBend.h"

class YaxVarConcurrentCycle : public YaxVarAnalyticCycle {
 public:
  // iModel may be null: the altitude bounds are then [0, 0] and the tolerances 0.
  explicit YaxVarConcurrentCycle(YaxVariationalCartonModel* iModel);
  // Apex and pairs are copied; the copy orders its bends again on its first Solve, holds no
  // solutions and no solver point, and has the altitude bounds [0, 0] until SetAltitudeBounds.
  YaxVarConcurrentCycle(const YaxVarConcurrentCycle& iOther);
  ~YaxVarConcurrentCycle() override;

  std::unique_ptr<YaxVarAnalyticCycle> Clone() const override;

  // The closed form; answers and stores a YaxVarConcurrentSolveStatus.
  int Solve(const YaxListPtrYaxVariationalBend& iInputBends, const std::vector<double>& iInputValues,
            const YaxListPtrYaxVariationalBend& iOrientedBends, int iOption) override;
  void CreateSolverObjects(YaxITezAdvanced* iSolver) override;
  void CompleteSolverObjects(YaxITezAdvanced* iSolver) override;
  // Chooses n - 1 of the n ordered bends: the target bends first, then the bends shared with the
  // other cycles (processed ones first), then the bends with the largest analytic angles. The one
  // left is the free bend. Chosen bends get the concurrent mark 1, bends never chosen by any
  // cycle the mark 2.
  void ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessedCycles,
                         const YaxListPtrYaxVarAnalyticCycle& iRemainingCycles) override;
  void ReadBackApex() override;
  void Reset() override { _pSolverApexPoint = nullptr; }
  // 3 x n: the closure of the rotations about the bend axes, laid out in one plane, acting on the
  // altitudes (the axes' offsets along the apex normal). All zeros after a Solve that kept the
  // current position.
  std::unique_ptr<YaxMathMxNFullMatrix> GetClosureMatrix(YaxListPtrYaxVariationalBend& oBends) override;
  std::unique_ptr<YaxMathMxNFullMatrix> GetAllSolutions() const override;

  void SetApex(const YaxMathPoint& iApex) { _apex = iApex; }
  YaxMathPoint GetApex() const { return _apex; }
  bool GetApex(YaxMathPoint& oApex) const override {
    oApex = _apex;
    return true;
  }
  // The apex as a new point of the solver; null (and the previous point forgotten) without one.
  YaxITezPoint* CreateApexPoint(YaxITezAdvanced* iSolver) override;
  // Ties the solver apex point to a geometry of the solver; nothing without a solver.
  void CreateApexCoincidence(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iGeometry) override;

  void AddPairOfParallelBends(const YaxVarParallelBendPair& iPair) {
    _listOfPairsOfParallelBends.push_back(iPair);
  }
  std::vector<YaxVarParallelBendPair> GetPairsOfParallelBends() const override {
    return _listOfPairsOfParallelBends;
  }
  bool ContainsPairsOfParallelBends() const override { return !_listOfPairsOfParallelBends.empty(); }

  // The altitudes that bends held at their analytic altitude may take (model lengths).
  void SetAltitudeBounds(double iMinimum, double iMaximum) override {
    _minimumAltitude = iMinimum;
    _maximumAltitude = iMaximum;
  }
  double GetMinimumAltitude() const { return _minimumAltitude; }
  double GetMaximumAltitude() const { return _maximumAltitude; }

  // Another concurrent cycle whose altitudes the output check compares with these.
  void SetLinkedCycle(YaxVarConcurrentCycle* iCycle) { _pLinkedCycle = iCycle; }
  YaxVarConcurrentCycle* GetLinkedCycle() const { return _pLinkedCycle; }

  // What the first Solve found: the active bends in the order they follow each other, the walls
  // in that order (wall k between bend k - 1 and bend k), and the sides, side k - 1 between bend k
  // and bend k + 1 (the last between bend n and bend 1), in radians.
  const YaxListPtrYaxVariationalBend& GetOrderedBends() const { return _listOfOrderedBends; }
  const YaxListPtrYaxVariationalWall& GetOrderedWalls() const { return _listOfOrderedWalls; }
  const std::vector<double>& GetSides() const { return _aAlpha; }
  // 0-based positions in the ordered bends, in the order ChooseSolvedBends chose them.
  const std::vector<int>& GetSolvedBendIndices() const { return _solvedBendIndices; }
  // Where the analytic angles and altitudes of the bends put the walls, walking round the cycle
  // from iPlaced, a wall that stands where it should: each bend carries its second wall about its
  // hinge on the first, placement(second) = placement(first) x the rotation by the bend angle about
  // the line through the frame's origin raised by the altitude along the frame's normal, along the
  // frame's second direction. Answers the other ordered walls with their placements (the walk stops
  // at a bend without analytic angle or frame). Starting the first solver run there keeps it from
  // a distant solution that the held bends alone do not rule out.
  std::vector<std::pair<YaxVariationalWall*, YaxMathTransformation>> GetAnalyticWallPlacements(
      const YaxVariationalWall* iPlaced) const;
  // Every row the closed form gave in the last Solve, one column per ordered bend; null when it
  // gave none.
  const YaxMathMxNFullMatrix* GetRawSolutions() const { return _pRawSolutions.get(); }

 private:
  // A bend is consistent when its altitude can be measured again at its analytic angle.
  bool IsBendConsistent(YaxVariationalBend& iBend) const override;

  // Solve, in its steps.
  bool CurrentPositionStands(const YaxListPtrYaxVariationalBend& iInputBends,
                             const std::vector<double>& iInputValues,
                             const YaxListPtrYaxVariationalBend& iOrientedBends) const;
  YaxVariationalBend* StartBend(const YaxListPtrYaxVariationalBend& iInputBends,
                                const std::vector<double>& iInputValues) const;
  void OrderCycle(YaxVariationalBend* iStart);
  void MeasureSides();
  int KeepCurrentPosition();
  void ConvertToBendAngles(YaxMathMxNFullMatrix& ioRows) const;
  void SnapToInputs(YaxMathMxNFullMatrix& ioRows, const YaxListPtrYaxVariationalBend& iInputBends,
                    const std::vector<double>& iInputValues) const;
  // The preference order of the rows (the second half of Solve): answers the final status.
  int RankSolutions(const YaxListPtrYaxVariationalBend& iInputBends,
                    const YaxListPtrYaxVariationalBend& iOrientedBends);
  void FlipFullyFoldedBends(YaxMathMxNFullMatrix& ioRows,
                            const YaxListPtrYaxVariationalBend& iInputBends) const;
  void EliminateByOrientation(const YaxListPtrYaxVariationalBend& iOrientedBends,
                              std::vector<bool>& ioKept) const;
  void EliminateByAltitude(std::vector<bool>& ioKept) const;
  std::vector<double> ScoreRows(const std::vector<bool>& iKept) const;
  void KeepRowsInOrder(const std::vector<int>& iOrder, int iKept);

  // The bend's angle, current angle and interior angle as the cycle sees them at its apex.
  double CurrentAngleOf(YaxVariationalBend& iBend) const;
  bool AnalyticAngleOf(YaxVariationalBend& iBend, double& oAngle) const;
  double InteriorOf(double iBendAngle, int iColumn) const;
  double BendAngleOf(double iInterior, int iColumn) const;
  // The 1-based place of the bend among the ordered bends; 0 when it is not one of them.
  int OrderedPosition(const YaxVariationalBend* iBend) const;
  YaxVariationalBend* FreeBend() const;
  void HoldAtAnalyticValues(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver);

  YaxMathPoint _apex;
  YaxITezPoint* _pSolverApexPoint = nullptr;
  YaxListPtrYaxVariationalBend _listOfOrderedBends;
  YaxListPtrYaxVariationalWall _listOfOrderedWalls;
  std::vector<YaxVarParallelBendPair> _listOfPairsOfParallelBends;
  std::vector<int> _solvedBendIndices;
  std::unique_ptr<YaxMathMxNFullMatrix> _pRawSolutions;
  std::unique_ptr<YaxMathMxNFullMatrix> _pAllSolutions;
  std::vector<double> _aAlpha;
  std::vector<double> _wallSigns;
  bool _isOrdered = false;
  double _minimumAltitude = 0.0;
  double _maximumAltitude = 0.0;
  YaxVarConcurrentCycle* _pLinkedCycle = nullptr;
};
