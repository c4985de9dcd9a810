// The back-tracking tree solve of the analytic cycles of one sheet-carton cycle. It solves the cycle
// that the angles known so far determine best, keeps all its solutions in a node, feeds the first to
// the next cycles, and when some cycle has no solution goes back to the latest node with an untried
// one. Each call after the first moves on to the next combination, so that the presolve can try
// them one after another until one also gives valid altitudes and a valid update.
//
//   YaxVarAnalyticTreeSolve tree(&model, cycles, inputs, values, oriented);
//   while (tree.SolveAnalyticCycleTree() == YaxVarAnalyticTreeSolve::kSolved) {
//     tree.GetSolvedCycles(solved);   // root first; the bends hold that combination's angles
//     ...
//   }
//
// It lives on the stack of one presolve, copies the lists it is given and owns its nodes; cycles,
// bends and the model are borrowed.
#pragma once

#include <unordered_map>
#include <vector>

#include "YaxMathMxNMatrix.h"
#include "carton/YaxVarAnalyticCycle.h"

class YaxVarAnalyticTreeSolve {
 public:
  // Answers of SolveAnalyticCycleTree.
  static constexpr int kSolved = 0;
  static constexpr int kNoSolution = 1;      // the alternatives are exhausted, or the solution went invalid
  static constexpr int kTooFewInputs = 2;    // a cycle answered that it lacks inputs
  static constexpr int kUnderSpecified = 3;  // a cycle answered 6 or 7

  YaxVarAnalyticTreeSolve(YaxVariationalCartonModel* iModel, const YaxListPtrYaxVarAnalyticCycle& iCycles,
                          const YaxListPtrYaxVariationalBend& iInputBends,
                          const std::vector<double>& iInputValues,
                          const YaxListPtrYaxVariationalBend& iOrientedBends);
  ~YaxVarAnalyticTreeSolve();
  YaxVarAnalyticTreeSolve(const YaxVarAnalyticTreeSolve&) = delete;
  YaxVarAnalyticTreeSolve& operator=(const YaxVarAnalyticTreeSolve&) = delete;

  int SolveAnalyticCycleTree();
  // The cycles of the node chain, root first (the order in which they were solved).
  void GetSolvedCycles(YaxListPtrYaxVarAnalyticCycle& oCycles) const;

 private:
  struct SolveTreeNode {
    YaxVarAnalyticCycle* cycle = nullptr;
    YaxMathMxNFullMatrix solutions;  // one row per solution, one column per active bend
    int currentRow = 0;
  };
  // Angles known before the next choice, each bend standing through its equivalent bend.
  struct KnownAngles {
    YaxListPtrYaxVariationalBend bends;
    std::vector<double> values;
    std::unordered_map<const YaxVariationalBend*, int> positions;  // 0-based, first entry
    YaxListPtrYaxVariationalBend openOriented;
    void Add(YaxVariationalBend* iBend, double iValue);
    int Find(const YaxVariationalBend* iBend) const;
  };

  void RebuildTreeState(KnownAngles& oKnown);
  YaxVarAnalyticCycle* ChooseNextAnalyticCycle(const KnownAngles& iKnown) const;
  // Moves the head to the next untried solution, popping exhausted nodes; the head may become null.
  void BacktrackSolveTree();
  // The cycle's inputs from the known angles; true when some equivalent bend is curved.
  bool BuildCycleInputs(const YaxVarAnalyticCycle& iCycle, const KnownAngles& iKnown,
                        YaxListPtrYaxVariationalBend& oInputs, std::vector<double>& oValues,
                        YaxListPtrYaxVariationalBend& oOriented) const;
  void AddCurvedBendAnglesAtApex(const YaxVarAnalyticCycle& iCycle, YaxListPtrYaxVariationalBend& ioInputs,
                                 std::vector<double>& ioValues) const;
  void PushNode(YaxVarAnalyticCycle* iCycle);
  void SetOwnerStatus(const YaxVarAnalyticCycle& iCycle, int iStatus) const;
  void WriteCurrentRows() const;

  YaxListPtrYaxVarAnalyticCycle _allCycles;
  YaxListPtrYaxVariationalBend _inputBends;
  std::vector<double> _inputValues;
  YaxListPtrYaxVariationalBend _orientedBends;
  YaxListPtrYaxVarAnalyticCycle _remainingCycles;
  // The node chain, root first: a node's depth is its position, the head is the last.
  std::vector<SolveTreeNode> _nodes;
  YaxVariationalCartonModel* _model;
};
