// The analytic cycle whose bend axes all run along one direction: its walls move like a planar
// linkage in any plane across the axes. Solve builds that plane model in a solver of its own, drives
// it to the input angles and writes the solved angles and altitudes into the bends as their
// analytic values; the presolve then hands that solution to the full update in two stages
// (ChooseSolvedBends, CreateSolverObjects, a solver run, CompleteSolverObjects).
//
//   YaxVarParallelCycle tube(&model);
//   tube.SetBends(bends);  tube.SetGlues(glues);
//   if (tube.Solve(inputs, values, oriented, 0) == 0) ...   // analytic values are in the bends
//
// The owning sheet-carton cycle deletes it. Bends, glues and walls are borrowed from the model; the
// plane model and its solver never outlive Solve.
#pragma once

#include <memory>
#include <vector>

#include "carton/YaxVarAnalyticCycle.h"

class YaxMathPlane;

class YaxVarParallelCycle : public YaxVarAnalyticCycle {
 public:
  // Which strategy solved the plane model in the last Solve.
  enum Law : int { kExactLaw = 0, kApproximateLaw = 1, kNoLaw = 3 };
  // Answers of Solve.
  static constexpr int kSolved = 0;
  static constexpr int kNotSolved = 4;

  explicit YaxVarParallelCycle(YaxVariationalCartonModel* iModel);
  // A copy starts with no law and no solved bends.
  explicit YaxVarParallelCycle(const YaxVarAnalyticCycle& iOther);
  YaxVarParallelCycle(const YaxVarParallelCycle& iOther)
      : YaxVarParallelCycle(static_cast<const YaxVarAnalyticCycle&>(iOther)) {}
  ~YaxVarParallelCycle() override = default;

  std::unique_ptr<YaxVarAnalyticCycle> Clone() const override;

  // The option is not used. 0 when solved, 4 when not; the analytic values change only on 0.
  int Solve(const YaxListPtrYaxVariationalBend& iInputBends, const std::vector<double>& iInputValues,
            const YaxListPtrYaxVariationalBend& iOrientedBends, int iOption) override;
  void CreateSolverObjects(YaxITezAdvanced* iSolver) override;
  void CompleteSolverObjects(YaxITezAdvanced* iSolver) override;
  void ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessed,
                         const YaxListPtrYaxVarAnalyticCycle& iRemaining) override;
  void ReadBackApex() override {}
  void Reset() override;
  void SetAuxiliaryList(const YaxListPtrNoxVoidP& iList) override { _auxiliaryList = iList; }
  // No closure row ties the altitudes of parallel bends: a matrix with no rows.
  std::unique_ptr<YaxMathMxNFullMatrix> GetClosureMatrix(YaxListPtrYaxVariationalBend& oBends) override;
  // One row: the analytic angle of each bend of the list, 0 for a bend without one.
  std::unique_ptr<YaxMathMxNFullMatrix> GetAllSolutions() const override;

  Law GetLaw() const { return _law; }
  // 0-based positions in the bend list of the bends whose analytic angle the first stage imposes.
  const std::vector<int>& GetSolvedBends() const { return _solvedBends; }

  // The plane model's steps, public for the presolve's own use and for tests.
  // Imposes the inputs of largest weight (all of them with iAllInputs), bounds the others by the
  // sign of their values, and with iRefresh fixes every analytic altitude.
  void SetInputs(const YaxListPtrYaxVariationalBend& iInputs, const std::vector<double>& iValues,
                 YaxITezAdvanced* iSolver, bool iAllInputs, bool iRefresh);
  void SimulateAndPerturb(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                          const YaxListPtrYaxVariationalBend& iInputs, const std::vector<double>& iValues,
                          const YaxListPtrYaxVariationalBend& iOriented,
                          const std::vector<short>& iOrientations);
  // 0 on success, else the failing update's code (1 without a solver).
  int SolveWithExactLaw(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                        const YaxListPtrYaxVariationalBend& iInputs, const std::vector<double>& iValues);
  int SolveWithApproximateLaw(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                              const YaxListPtrYaxVariationalBend& iInputs,
                              const std::vector<double>& iValues);
  // The bends' altitude equations, the glues' and every wall's solver objects go.
  void RemovePlaneObjects(const YaxListPtrYaxVariationalBend& iBends,
                          const YaxListPtrYaxVariationalGlue& iGlues);

 private:
  // The steps of Solve.
  bool FindCuttingPlane(const YaxListPtrYaxVariationalBend& iBends, YaxMathPlane& oPlane) const;
  void BuildPlaneModel(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                       const YaxMathPlane& iPlane);
  void BoundFlatFolds(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends) const;
  Law RunStrategies(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                    const YaxListPtrYaxVariationalBend& iInputs, const std::vector<double>& iValues);
  void ReconvergeToFlat(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends,
                        const std::vector<double>& iValues) const;
  void WriteBack(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend& iBends) const;
  // The equivalent bends of the non-null entries of the bend list.
  YaxListPtrYaxVariationalBend EquivalentBends() const;
  // The root walls of the bends and glues, each once, in order: the bodies of the plane model.
  static YaxListPtrYaxVariationalWall PlaneWalls(const YaxListPtrYaxVariationalBend& iBends,
                                                 const YaxListPtrYaxVariationalGlue& iGlues);
  // Degrees of freedom of the planar linkage: bends - 3 + coplanar glues.
  int PlaneDegreesOfFreedom() const;

  Law _law = kNoLaw;
  std::vector<int> _solvedBends;
  YaxListPtrNoxVoidP _auxiliaryList;
};
