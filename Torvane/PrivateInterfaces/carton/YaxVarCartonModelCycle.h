// What the carton model asks of the sheet-carton cycles it owns. The sheet-carton cycle
// implements it beside its exported interface; the model numbers the cycles 1..n in list order,
// purges the empty ones and deletes the rest with itself.
#pragma once

class YaxVarCartonModelCycle {
 public:
  virtual ~YaxVarCartonModelCycle() = default;

  // A YaxVarSheetCartonCycleStatus.
  virtual int GetStatus() = 0;
  // No analytic sub-cycle and no connection.
  virtual bool IsEmpty() const = 0;
  // The cycle's number, handed on to its connections and sub-cycles.
  virtual void SetIndex(int iIndex) = 0;
  // Recomputes the positions of the concurrent sub-cycles that hold pairs of parallel bends.
  virtual void UpdatePairIndices() = 0;
  // Makes every analytic sub-cycle forget its solver objects.
  virtual void ResetAnalyticCycles() = 0;

 protected:
  YaxVarCartonModelCycle() = default;
  YaxVarCartonModelCycle(const YaxVarCartonModelCycle&) = default;
};
