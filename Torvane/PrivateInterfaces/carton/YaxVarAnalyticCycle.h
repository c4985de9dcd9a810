// What the sheet-carton cycles and the cycle finder ask of an analytic cycle: a closed chain of
// bends that a closed form can solve, either because every bend axis passes through one apex
// (concurrent) or because every axis runs along one direction (parallel).
//
// A sheet-carton cycle owns its analytic cycles and copies them with Clone when a host asks for a
// copy of it. Bends and glues are borrowed from the carton model.
#pragma once

#include <memory>
#include <vector>

#include "YaxMathPoint.h"
#include "carton/YaxVarCartonTypes.h"
#include "model/YaxVariationalCartonModel.h"

class YaxITezAdvanced;
class YaxITezGeometryLeaf;

// Two parallel bends of a concurrent cycle that an internal bend replaces.
struct YaxVarParallelBendPair {
  YaxVariationalBend* first = nullptr;
  YaxVariationalBend* second = nullptr;
};

class YaxVarAnalyticCycle {
 public:
  virtual ~YaxVarAnalyticCycle() = default;
  YaxVarAnalyticCycle& operator=(const YaxVarAnalyticCycle&) = delete;

  virtual YaxVarAnalyticCycleKind GetType() const = 0;
  virtual std::unique_ptr<YaxVarAnalyticCycle> Clone() const = 0;

  // Appends the bends (the glues) of the cycle, in cycle order.
  virtual void GetBends(YaxListPtrYaxVariationalBend& ioBends) const = 0;
  virtual void GetGlues(YaxListPtrYaxVariationalGlue& ioGlues) const = 0;
  virtual void GetActiveBends(YaxListPtrYaxVariationalBend& ioBends) const = 0;
  // The number of bends the two cycles have in common.
  virtual int SharesBendWith(const YaxVarAnalyticCycle& iOther) const = 0;
  // The number of the sheet-carton cycle that holds this one.
  virtual void SetOwnerCycleIndex(int iIndex) = 0;

  // The apex of a concurrent cycle; false for a parallel one.
  virtual bool GetApex(YaxMathPoint& oApex) const { return false; }
  virtual bool ContainsPairsOfParallelBends() const { return false; }
  virtual std::vector<YaxVarParallelBendPair> GetPairsOfParallelBends() const { return {}; }
  // The apex point of a concurrent cycle in the solver, created on first request; null otherwise.
  virtual YaxITezGeometryLeaf* CreateApexPoint(YaxITezAdvanced* iSolver) { return nullptr; }
  // The apex read back from the solver after an update.
  virtual void ReadBackApex() {}
  // Forgets the solver objects.
  virtual void Reset() {}
  // Every bend becomes its equivalent bend.
  virtual void ReplaceBendsByEquivalents() {}

 protected:
  YaxVarAnalyticCycle() = default;
  YaxVarAnalyticCycle(const YaxVarAnalyticCycle&) = default;
};
