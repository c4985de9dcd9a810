// An analytic cycle: a closed chain of walls joined by bends (and possibly glues) whose bend angles
// can be worked out outside the platform solver, either because every bend axis passes through one
// apex (YaxVarConcurrentCycle) or because every axis runs along one direction (the parallel cycle).
//
// The cycle finder creates the cycles with their bends and glues; a sheet-carton cycle adopts them
// (SetOwnerCycleIndex), owns them and copies them with Clone. The back-tracking tree solve then
// calls Solve as often as it needs and reads GetAllSolutions; the analytic presolve finally takes
// each cycle through ChooseSolvedBends, CreateSolverObjects, one solver run and
// CompleteSolverObjects, and reads GetClosureMatrix for the altitudes.
//
// Bends, glues and walls are borrowed from the carton model, input connections from the operator;
// nothing in the lists is ever deleted by the cycle. Matrices that an operation hands out belong to
// the caller.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "YaxList.h"
#include "YaxMathMxNMatrix.h"
#include "YaxMathPoint.h"
#include "carton/YaxVarCartonTypes.h"

class YaxITezAdvanced;
class YaxITezGeometryLeaf;

using YaxListPtrYaxVarCrtConnection = YaxListPtr<YaxVarCrtConnection>;
using YaxListPtrYaxVarAnalyticCycle = std::vector<YaxVarAnalyticCycle*>;

// Two parallel bends of a concurrent cycle that an internal bend replaces. Pairs are values: the
// cycle finder, the operator and each cycle keep their own copies.
struct YaxVarParallelBendPair {
  YaxVariationalBend* first = nullptr;
  YaxVariationalBend* second = nullptr;
};

class YaxVarAnalyticCycle {
 public:
  // Releases the lists only; the objects they point to belong to others.
  virtual ~YaxVarAnalyticCycle() = default;
  YaxVarAnalyticCycle& operator=(const YaxVarAnalyticCycle&) = delete;

  // A copy of the same kind, made by the copy constructor of that kind.
  virtual std::unique_ptr<YaxVarAnalyticCycle> Clone() const = 0;

  // varCONCURRENT or varPARALLEL. Callers test it before every
  // operation that only a concurrent cycle answers (apex, pairs of parallel bends).
  virtual YaxVarAnalyticCycleKind GetType() const { return _kind; }

  // Works out the angles of the cycle's bends that follow from the given ones: iInputValues[k - 1]
  // is the angle of iInputBends[k] (the list is 1-based), iOrientedBends carry an orientation; iOption
  // is passed as 0. Stores the status in the solve status and answers it: 0 solved, 4 no
  // solution; the concurrent cycle has further codes (YaxVarConcurrentSolveStatus).
  virtual int Solve(const YaxListPtrYaxVariationalBend& iInputBends, const std::vector<double>& iInputValues,
                    const YaxListPtrYaxVariationalBend& iOrientedBends, int iOption) = 0;
  // First stage of the update after the presolve: the rigid sets of the walls that have none, and
  // the bends chosen by ChooseSolvedBends held at their analytic angles and altitudes, so that the
  // first solver run places the walls as the closed form says.
  virtual void CreateSolverObjects(YaxITezAdvanced* iSolver) = 0;
  // Second stage, after that run: releases what only placed the walls and adds the other bends.
  virtual void CompleteSolverObjects(YaxITezAdvanced* iSolver) = 0;
  // Chooses the bends whose analytic angles the first stage imposes, so that the cycle closes once
  // and a bend shared with another cycle is not imposed twice. iProcessedCycles went through
  // CreateSolverObjects already, iRemainingCycles not yet. Called just before CreateSolverObjects.
  virtual void ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessedCycles,
                                 const YaxListPtrYaxVarAnalyticCycle& iRemainingCycles) = 0;
  // Reads the apex back from the solver; nothing for a cycle without apex.
  virtual void ReadBackApex() = 0;
  // Forgets the solver objects of the cycle (the solver owns them).
  virtual void Reset() = 0;
  // A list that only the parallel cycle takes; this form reports a failed check and keeps nothing.
  virtual void SetAuxiliaryList(const YaxListPtrNoxVoidP& iList);
  // A new matrix whose columns follow oBends (a copy of the cycle's bends as the closure sees
  // them), with one row per linear closure relation between the bend altitudes.
  virtual std::unique_ptr<YaxMathMxNFullMatrix> GetClosureMatrix(YaxListPtrYaxVariationalBend& oBends) = 0;
  // True when the bends can take their analytic altitudes: the first bend without topology makes
  // it true; otherwise every bend must pass the kind's test (parallel wall lines in this form).
  virtual bool AreBendsConsistent();
  // A copy of the solutions of the last Solve, one row per solution in order of preference, one
  // column per active bend in list order; null when that Solve kept none.
  virtual std::unique_ptr<YaxMathMxNFullMatrix> GetAllSolutions() const = 0;

  // The apex of a concurrent cycle; false for a parallel one.
  virtual bool GetApex(YaxMathPoint& oApex) const { return false; }
  virtual bool ContainsPairsOfParallelBends() const { return false; }
  virtual std::vector<YaxVarParallelBendPair> GetPairsOfParallelBends() const { return {}; }
  // The apex as a point of the solver (which owns it); null for a cycle without apex.
  virtual YaxITezGeometryLeaf* CreateApexPoint(YaxITezAdvanced* iSolver) { return nullptr; }
  // Ties the solver apex point to a geometry of the solver; nothing for a cycle without apex.
  virtual void CreateApexCoincidence(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iGeometry) {}
  // The altitudes that bends held at their analytic altitude may take; a parallel cycle has none.
  virtual void SetAltitudeBounds(double iMinimum, double iMaximum) {}

  // Bends and glues in the order the cycle finder gave them.
  void SetBends(const YaxListPtrYaxVariationalBend& iBends) { _listOfBends = iBends; }
  void SetGlues(const YaxListPtrYaxVariationalGlue& iGlues) { _listOfGlues = iGlues; }
  void AddBend(YaxVariationalBend* iBend) { _listOfBends.Append(iBend); }
  void GetBends(YaxListPtrYaxVariationalBend& oBends) const { oBends = _listOfBends; }
  void GetGlues(YaxListPtrYaxVariationalGlue& oGlues) const { oGlues = _listOfGlues; }
  // Input connections that the cycle finder tied to the cycle; removal takes the first occurrence.
  void AddConnection(YaxVarCrtConnection* iConnection) { _listOfConnections.Append(iConnection); }
  void RemoveConnection(YaxVarCrtConnection* iConnection);
  void GetConnections(YaxListPtrYaxVarCrtConnection& oConnections) const {
    oConnections = _listOfConnections;
  }
  // The root walls of the bends, first occurrences kept. Computed on the first request that finds
  // walls and kept from then on, even when the bends change.
  void GetWalls(YaxListPtrYaxVariationalWall& oWalls) const;
  // The bends whose IsActive answers true, in list order (the output list is emptied first).
  void GetActiveBends(YaxListPtrYaxVariationalBend& oBends) const;
  int GetNumberOfActiveBends() const;
  // Every bend becomes its equivalent bend; null entries are dropped.
  void ReplaceBendsByEquivalents();

  // The number of the sheet-carton cycle that holds this one (-1 until one adopts it).
  int GetOwnerCycleIndex() const { return _ownerCycleIndex; }
  void SetOwnerCycleIndex(int iIndex) { _ownerCycleIndex = iIndex; }
  // The 0-based place in the owner's list of analytic cycles, set by the presolve (-1 before).
  int GetPositionInOwner() const { return _positionInOwner; }
  void SetPositionInOwner(int iPosition) { _positionInOwner = iPosition; }
  // The number drawn from the model at construction; -1 without a model.
  int GetCycleNumber() const { return _cycleNumber; }
  int GetSolveStatus() const { return _solveStatus; }
  YaxVariationalCartonModel* GetModel() const { return _pModel; }

  // How many bends this cycle and iOther share. The first bend of iOther (in its order) whose
  // equivalent bend is that of some bends of this cycle gives the count, and those bends of this
  // cycle are appended to oShared when it is given. Without such a bend, two input connections
  // (one of each cycle) joining the same two supports count as one shared bend, with nothing
  // appended.
  int SharesBendWith(const YaxVarAnalyticCycle& iOther,
                     YaxListPtrYaxVariationalBend* oShared = nullptr) const;

 protected:
  // Empty lists; the cycle number is the model's next one (-1 without a model).
  YaxVarAnalyticCycle(YaxVariationalCartonModel* iModel, YaxVarAnalyticCycleKind iKind);
  // Bends, glues, model, cycle number and kind are copied; connections, walls, owner, position and
  // solve status start afresh.
  YaxVarAnalyticCycle(const YaxVarAnalyticCycle& iOther);

  // The per-bend test of AreBendsConsistent.
  virtual bool IsBendConsistent(YaxVariationalBend& iBend) const;
  int SharedConnectionCount(const YaxVarAnalyticCycle& iOther) const;

  YaxListPtrYaxVariationalBend _listOfBends;
  YaxListPtrYaxVariationalGlue _listOfGlues;
  YaxVariationalCartonModel* _pModel;
  YaxListPtrYaxVarCrtConnection _listOfConnections;
  mutable YaxListPtrYaxVariationalWall _listOfWalls;
  int _ownerCycleIndex = -1;
  int _cycleNumber = -1;
  YaxVarAnalyticCycleKind _kind;
  int _positionInOwner = -1;
  int _solveStatus = 0;
};

// Which analytic cycles hold each class of equivalent bends, so that the cycles sharing a bend with
// one cycle are found without comparing it with every other. Cycles are numbered by the order in
// which they were added.
class YaxVarBendCycleIndex {
 public:
  explicit YaxVarBendCycleIndex(const YaxListPtrYaxVarAnalyticCycle& iCycles);
  // The cycles other than iCycle that hold a bend of one of its classes, in the order given.
  YaxListPtrYaxVarAnalyticCycle CyclesSharingBendsWith(const YaxVarAnalyticCycle& iCycle) const;

 private:
  YaxListPtrYaxVarAnalyticCycle _cycles;
  std::unordered_map<const YaxVariationalBend*, std::vector<int>> _holders;  // by equivalent bend
};
