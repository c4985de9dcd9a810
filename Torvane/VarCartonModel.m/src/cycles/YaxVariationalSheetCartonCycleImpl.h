// The sheet-carton cycle: one group of analytic cycles that share bends, with every bend, glue and
// connection they and the cycle building brought in. The cycle finder creates one per group, the
// operator's cycle building adds the connections no analytic cycle holds and merges cycles, and the
// analysis computes the degrees of freedom (ComputeDOF) and then the status (ComputeStatus).
//
// Create registers the cycle in the model, which owns it and numbers it; a copy (for a host) is
// registered nowhere. A cycle owns its analytic sub-cycles; connections belong to the model.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxVariationalSheetCartonCycle.h"
#include "carton/YaxVarAnalyticCycle.h"
#include "carton/YaxVarCartonModelCycle.h"

class YaxNoxOutput;

class YaxVariationalSheetCartonCycleImpl : public YaxVariationalSheetCartonCycle,
                                           public YaxVarCartonModelCycle {
 public:
  // Sets of bends given to ComputeStatus.
  using BendSet = std::unordered_set<const YaxVariationalBend*>;
  // What the searches for a fixed wall learnt, for the cycles classified one after another while
  // no wall and no connection changes: walls that lead to a fixed wall, and walls that lead to none.
  struct WallReach {
    std::unordered_set<const YaxVariationalWall*> linked;
    std::unordered_set<const YaxVariationalWall*> unlinked;
  };

  // A new cycle registered in the model (the model owns it); its index is the model's cycle count.
  static YaxVariationalSheetCartonCycleImpl* Create(YaxVariationalCartonModel* iModel, int iStatus);
  // The cycle of that number in the model, or null.
  static YaxVariationalSheetCartonCycleImpl* OfModel(const YaxVariationalCartonModel& iModel, int iIndex);
  // A cycle without model: index -1.
  explicit YaxVariationalSheetCartonCycleImpl(int iStatus);
  // The copy a host receives: lists, status, degrees of freedom, index and solvability; the
  // sub-cycles copied; no cycle glues.
  YaxVariationalSheetCartonCycleImpl(const YaxVariationalSheetCartonCycleImpl& iOther);
  ~YaxVariationalSheetCartonCycleImpl() override;

  // The exported interface.
  int GetStatus() override { return _status; }
  void GetBendCells(YaxListPtr<YaxGeometry>& ioCells) override;
  void GetConnections(YaxListPtrYaxVarCrtConnection& ioConnections) override;
  int GetNumberOfBends() override { return _listOfBends.Size(); }
  int GetDOF() override { return _dof; }
  void GetConcurrentCycles(int& oCount, std::vector<YaxListPtrYaxVarCrtConnection>& oConnections,
                           std::vector<YaxMathPoint>& oApexes) override;
  void GetConcurrentCycleApexes(int& oCount, std::vector<YaxListPtr<YaxGeometry>>& oCells,
                                std::vector<YaxMathPoint>& oApexes) override;
  int GetNumberOfCyclesWithPairsOfParallelBends() override {
    return _listOfIndicesOfCyclesWithPairsOfParallel.Size();
  }
  void GetPairOfParallelBends(int iIdxCycle, int& oNumberOfPairs, std::vector<YaxGeometry*>& oWallCells,
                              int& oNumberOfConnections, std::vector<YaxVarCrtConnection*>& oConnections,
                              YaxMathPoint& oApex) override;
  bool CanBeSolved() override { return _canBeSolved; }

  // What the model asks.
  bool IsEmpty() const override { return _listOfAnalyticCycles.empty() && _listOfConnections.IsEmpty(); }
  void SetIndex(int iIndex) override;
  void UpdatePairIndices() override;
  void ResetAnalyticCycles() override;

  // Building.
  void AddAnalyticCycle(std::unique_ptr<YaxVarAnalyticCycle> iCycle);
  void AddBend(YaxVariationalBend* iBend);
  void AddGlue(YaxVariationalGlue* iGlue);
  // A bend brings the free bends of its class along.
  void AddConnection(YaxVariationalConnection* iConnection);
  // Takes the other cycle's connections and sub-cycles; the other is then emptied with Clear.
  void MergeCycle(YaxVariationalSheetCartonCycleImpl* iOther);
  // Forgets connections and sub-cycles without deleting them (they moved to another cycle).
  void Clear();

  // Classification: the status from the inputs that reach the cycle; 1 when that status stops the run.
  int ComputeStatus(const YaxListPtrYaxVariationalBend& iTargetBends,
                    const YaxListPtrYaxVariationalBend& iOrientedBends,
                    const YaxListPtrYaxVariationalConnection& iInputConnections,
                    const YaxListPtrYaxVariationalBend& iSoftTargetBends,
                    const BendSet& iOperatorTargetedBends, WallReach* ioReach = nullptr);
  // Adds the cycle's degrees of freedom to _dof.
  void ComputeDOF();
  // Can a chain of connections, active or not, lead from the cycle to a fixed wall? With a reach,
  // the search stops at walls already known and records what it finds.
  bool IsLinkedToReferenceWall(WallReach* ioReach = nullptr) const;

  void GetAnalyticCycles(std::vector<YaxVarAnalyticCycle*>& ioCycles) const;
  void GetConcurrentAnalyticCycles(std::vector<YaxVarAnalyticCycle*>& ioCycles) const;
  void GetParallelAnalyticCycles(std::vector<YaxVarAnalyticCycle*>& ioCycles) const;
  void GetConcurrentCyclesWithoutPairs(std::vector<YaxVarAnalyticCycle*>& ioCycles) const;
  // The root walls of the connections, each once, in order.
  void GetWalls(YaxListPtrYaxVariationalWall& ioWalls) const;
  YaxITezGeometryLeaf* CreateApexPoint(YaxITezAdvanced* iSolver, int iPosition);
  void ReadBackApexes();

  // Welds consecutive walls of the cycle's bends with internal glues, and removes those glues.
  void GlueCycleWalls();
  void RemoveCycleGlues();

  const YaxListPtrYaxVariationalBend& Bends() const { return _listOfBends; }
  const YaxListPtrYaxVariationalGlue& Glues() const { return _listOfGlues; }
  const YaxListPtrYaxVariationalConnection& Connections() const { return _listOfConnections; }
  int GetIndex() const { return _index; }
  void SetIndexValue(int iIndex) { _index = iIndex; }
  void SetStatus(int iStatus) { _status = iStatus; }
  void SetDOF(int iDOF) { _dof = iDOF; }
  // One new concurrent sub-cycle per bend list, with the apex of the same position, or (0, 0, 0)
  // without apexes; the bends are given to the sub-cycle only, not to this cycle.
  void AddConcurrentCycles(const std::vector<YaxListPtrYaxVariationalBend>& iBendLists,
                           const std::vector<YaxMathPoint>* iApexes = nullptr);
  void SetCanBeSolved(bool iCanBeSolved) { _canBeSolved = iCanBeSolved; }
  void ReduceDOF() { _dofReduced = true; }
  bool AreCurvedBendsReady() const { return _curvedBendsReady; }

  // "cycle d'index " and the bends and glues.
  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalSheetCartonCycleImpl& iCycle);

 private:
  YaxVariationalSheetCartonCycleImpl(YaxVariationalCartonModel* iModel, int iStatus);
  // The status by the counts of the inputs; 1 when that status stops the run.
  int ClassifyByCounts(int iTargets, int iCurved, int iOrientations, int iInputs, int iSoft,
                       const YaxListPtrYaxVariationalBend& iSoftTargetBends);

  YaxListPtrYaxVariationalBend _listOfBends;
  YaxListPtrYaxVariationalGlue _listOfGlues;
  YaxListPtrYaxVariationalConnection _listOfConnections;
  YaxListPtrYaxVariationalGlue _listOfCycleGlues;
  int _status;
  bool _canBeSolved = true;
  bool _curvedBendsReady = true;
  int _dof = 0;
  YaxVariationalCartonModel* _pModel = nullptr;
  std::vector<std::unique_ptr<YaxVarAnalyticCycle>> _listOfAnalyticCycles;
  YaxListVal<int> _listOfIndicesOfCyclesWithPairsOfParallel;
  int _index = -1;
  bool _dofReduced = false;
};
