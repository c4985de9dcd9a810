// An analytic cycle whose closed form is scripted, for tests of the code that drives analytic cycles
// (the tree solve, the analytic altitudes): Solve answers what the script says for its inputs,
// every row of the solutions gives a value to each bend, and the closure matrix is given.
//
//   ScriptedAnalyticCycle vertex(&model, bends, {{0.1, 0.2, 0.3, 0.4}});
//   vertex.closure = ...;   // rows over the bends, optional
//   vertex.apex = ...;      // where its bends meet, optional
//
// Unit tests of the carton model include this with the library's private headers.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "carton/YaxVarAnalyticCycle.h"

namespace torvane_test {

class ScriptedAnalyticCycle : public YaxVarAnalyticCycle {
 public:
  using Script = std::function<int(const YaxListPtrYaxVariationalBend&, const std::vector<double>&)>;

  ScriptedAnalyticCycle(YaxVariationalCartonModel* iModel, const YaxListPtrYaxVariationalBend& iBends,
                        std::vector<std::vector<double>> iRows = {}, Script iScript = {},
                        YaxVarAnalyticCycleKind iKind = varCONCURRENT)
      : YaxVarAnalyticCycle(iModel, iKind), _rows(std::move(iRows)), _script(std::move(iScript)) {
    SetBends(iBends);
  }
  std::unique_ptr<YaxVarAnalyticCycle> Clone() const override { return nullptr; }
  int Solve(const YaxListPtrYaxVariationalBend& iInputs, const std::vector<double>& iValues,
            const YaxListPtrYaxVariationalBend&, int) override {
    ++solves;
    lastInputs = iInputs;
    lastValues = iValues;
    return _solveStatus = _script ? _script(iInputs, iValues) : 0;
  }
  void CreateSolverObjects(YaxITezAdvanced*) override {}
  void CompleteSolverObjects(YaxITezAdvanced*) override {}
  void ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle&,
                         const YaxListPtrYaxVarAnalyticCycle&) override {}
  void ReadBackApex() override {}
  void Reset() override {}
  std::unique_ptr<YaxMathMxNFullMatrix> GetClosureMatrix(YaxListPtrYaxVariationalBend& oBends) override {
    GetBends(oBends);
    return std::make_unique<YaxMathMxNFullMatrix>(closure);
  }
  std::unique_ptr<YaxMathMxNFullMatrix> GetAllSolutions() const override {
    auto solutions =
        std::make_unique<YaxMathMxNFullMatrix>(static_cast<int>(_rows.size()), _listOfBends.Size());
    for (size_t r = 0; r < _rows.size(); ++r)
      for (size_t j = 0; j < _rows[r].size(); ++j)
        solutions->SetCoef(static_cast<int>(r), static_cast<int>(j), _rows[r][j]);
    return solutions;
  }
  void SetSolveStatus(int iStatus) { _solveStatus = iStatus; }
  bool GetApex(YaxMathPoint& oApex) const override {
    if (!apex) return false;
    oApex = *apex;
    return true;
  }

  int solves = 0;
  YaxListPtrYaxVariationalBend lastInputs;
  std::vector<double> lastValues;
  // What GetClosureMatrix answers: rows over the bends, none by default.
  YaxMathMxNFullMatrix closure;
  // What GetApex answers; none by default.
  std::optional<YaxMathPoint> apex;

 private:
  std::vector<std::vector<double>> _rows;
  Script _script;
};

}  // namespace torvane_test
