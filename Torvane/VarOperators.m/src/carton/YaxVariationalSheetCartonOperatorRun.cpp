// The run of the sheet-carton operator and its solver stages.
#include <cmath>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarNoxProgressBar.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"

namespace {
// What a bend answers before it writes an angle; compared as it stands with the target.
constexpr double kUnsetAngle = -9999.99;
// The solver's Update can also answer 2, traced as partially solved. That value is neither of
// these two, so it still leads to the last chance update, and if it remains at the end the run
// answers UpdateFailed.
constexpr int kUpdateSolved = 0;
constexpr int kUpdateFailed = 1;
}  // namespace

// The stages run in a fixed order, and the first one that answers nonzero ends the run with its
// code: cycle analysis, solving, target check, preferred angle check. The two checks therefore
// read the angles of a solved update.
int YaxVariationalSheetCartonOperatorImpl::RunOperator() {
  const int built = BuildCartonModelFromBody();
  *_pTraceOutput << " --- run of SheetCartonOperator  ------ "
                 << "\n";
  // An orientation conflict, or a 3 from the build, invalidates the solution without leaving,
  // because the cycle analysis still has to set _isWellDefined. SolveCartonSequence tests the
  // validity again after its presolve.
  if (CountAngleOrientationConflicts() != 0 || built == 3) _cartonModel.InvalidateSolution();
  const int analysis = AnalyseCartonCycles();
  _isWellDefined = analysis == 0;
  if (analysis != 0) {
    _cartonModel.InvalidateSolution();
    return _hasInvalidInput ? YaxVarSheetCartonRun_InvalidInput : YaxVarSheetCartonRun_NotWellDefined;
  }
  *_pTraceOutput << " DIAG : well defined system "
                 << "\n"
                 << " ----------------------- "
                 << "\n";
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
  const int solved = SolveCartonSequence();
  if (solved != 0) return solved;
  const int checked = CheckTargets();
  if (checked != 0) return checked;
  return CheckPreferredAngles();
}

// Pairs face i of a list counted from 1 with entry i - 1 of _targetAngles, so both must keep the
// same order and length. A face without a bend, or whose bend answers a negative code, is passed
// over. The loop goes on after a miss so that the other missed targets are traced too.
int YaxVariationalSheetCartonOperatorImpl::CheckTargets() {
  if (!_checkTargetAngles) return 0;
  bool missed = false;
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i) {
    YaxVariationalBend* bend = _cartonModel.FindBend(_listOfTargetAngleFaces[i]);
    if (bend == nullptr) continue;
    // If GetAngle answers a non-negative code but leaves the angle alone, -9999.99 is compared:
    // against a target of 90 the gap is 10089.99, a miss under any smaller tolerance.
    double angle = kUnsetAngle;
    if (bend->GetAngle(angle) < 0) continue;
    if (std::abs(angle - _targetAngles[static_cast<size_t>(i - 1)]) <= _cartonModel.GetTargetCheckTolerance())
      continue;
    _updateStatus = YaxVarSheetCartonRun_TargetMissed;
    _cartonModel.InvalidateSolution();
    YaxNoxOutput::GetOut() << "Check status KO dans le model overdefined. "
                           << "\n";
    missed = true;
  }
  return missed ? YaxVarSheetCartonRun_TargetMissed : 0;
}

// Compares with the value asked for in the entry, not with the target stored on the bend. Unlike
// CheckTargets, a miss does not invalidate the solution here; it recomputes the status of the
// cycle the bend belongs to.
int YaxVariationalSheetCartonOperatorImpl::CheckPreferredAngles() {
  bool missed = false;
  for (const BendValue& entry : _softTargetBends) {
    double angle = kUnsetAngle;
    if (entry.bend->GetAngle(angle) < 0) return YaxVarSheetCartonRun_TargetMissed;
    if (std::abs(angle - entry.value) <= _cartonModel.GetTargetCheckTolerance()) continue;
    _updateStatus = YaxVarSheetCartonRun_TargetMissed;
    missed = true;
    if (auto* cycle = YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, entry.bend->GetCycleIndex()))
      cycle->ComputeStatus(BendsOf(_targetBends), OrientedBends(), _listOfConnectionObjects, {},
                           _mergedTargetBends);
  }
  return missed ? YaxVarSheetCartonRun_TargetMissed : 0;
}

// Takes one step of the progress bar per call, so it belongs once between two stages. Without a
// bar nothing is refused. On a refusal the solution is already invalidated when the caller returns
// Interrupted.
bool YaxVariationalSheetCartonOperatorImpl::StepRefused() {
  if (_pProgressBar == nullptr || _pProgressBar->NextStep()) return false;
  _cartonModel.InvalidateSolution();
  return true;
}

// Reads the solution back whatever the status, so a partial result also reaches walls and bends
// before the next stage. _updateStatus is overwritten each time, so the last stage alone decides
// whether the last chance update runs.
int YaxVariationalSheetCartonOperatorImpl::UpdateInMode(int iSolveMode) {
  SetBendsSolveMode(iSolveMode);
  _updateStatus = UpdateCartonSolver(false);
  ReadBackCartonSolution();
  return _updateStatus;
}

int YaxVariationalSheetCartonOperatorImpl::SolveCartonSequence() {
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
  *_pTraceOutput << " Presolve with analytic solution "
                 << "\n";
  bool analytic = false;
  // The presolve stands left of the || so that it runs for each cycle; with the operands swapped,
  // the first success would skip the cycles after it.
  for (int c = 1; c <= _cartonModel.GetNumberOfCycles(); ++c)
    analytic = PresolveSheetCartonCycle(c) || analytic;
  if (StepRefused()) return YaxVarSheetCartonRun_Interrupted;
  if (!_cartonModel.IsSolutionValid()) return YaxVarSheetCartonRun_InvalidInput;
  LoadCartonSolver();
  if (_pSolver == nullptr) return YaxVarSheetCartonRun_UpdateFailed;
  AddCartonSolverCouplings(false);
  // From an analytic start the altitudes go from free to bounded, with the law stage between them
  // just when the switch is set. Without such a start, one update with the law is made.
  if (analytic) {
    *_pTraceOutput << " Solve from analytic solutions"
                   << "\n";
    PushInputsToSolver();
    UpdateInMode(YaxVarBendAltitude_Free);
    if (StepRefused()) return YaxVarSheetCartonRun_Interrupted;
    if (YaxVarSwitches().ECMA_F50_04_00_00_KO) {
      UpdateInMode(YaxVarBendAltitude_Law);
      if (StepRefused()) return YaxVarSheetCartonRun_Interrupted;
    }
    UpdateInMode(YaxVarBendAltitude_Bounded);
    if (StepRefused()) return YaxVarSheetCartonRun_Interrupted;
  } else {
    *_pTraceOutput << " Exact update without presolving"
                   << "\n";
    UpdateInMode(YaxVarBendAltitude_Law);
  }
  if (StepRefused()) return YaxVarSheetCartonRun_Interrupted;
  if (_updateStatus != kUpdateSolved) {
    *_pTraceOutput << " Last chance Update"
                   << "\n";
    SetBendsSolveMode(YaxVarBendAltitude_Bounded);
    // Reached after a failed and after a partial update. A partial result is still read back here,
    // while a failed one leaves walls and bends as the previous stage wrote them and has
    // invalidated the solution.
    _updateStatus = UpdateCartonSolver(true);
    if (_updateStatus != kUpdateFailed) ReadBackCartonSolution();
  }
  *_pTraceOutput << " --- end run of SheetCartonOperator  ------ "
                 << "\n";
  return _updateStatus != kUpdateSolved ? YaxVarSheetCartonRun_UpdateFailed : 0;
}

int YaxVariationalSheetCartonOperatorImpl::UpdateCartonSolver(bool iLastChance) {
  *_pTraceOutput << " Update starts \n";
  PushInputsToSolver();
  _pSolver->ResetMotions();
  _pSolver->SetUpdateOption(0);
  const int result = _pSolver->Update();
  *_pTraceOutput << (result == 0   ? " \t update OK\n"
                     : result == 2 ? " \t update partially solved\n"
                                   : " \t update KO \n");
  // A failure in an earlier stage does not invalidate the solution, as a later stage can still
  // succeed.
  if (iLastChance && result == kUpdateFailed) _cartonModel.InvalidateSolution();
  return result;
}

namespace {

// Creates the constraint the first time and afterwards moves its variable to the new angle, so
// that the repeated pushes before each update do not stack constraints on one bend.
void ImposeAngle(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver, double iAngle) {
  if (iBend.GetAngleConstraint() == nullptr) {
    iBend.CreateAngleConstraint(iSolver, iAngle, true);
  } else if (YaxITezVariable* variable = iBend.GetAngleVariable(iSolver)) {
    variable->SetValue(iAngle);
    variable->Fix();
  }
}

}  // namespace

void YaxVariationalSheetCartonOperatorImpl::PushInputsToSolver() {
  for (const BendValue& entry : _targetBends) {
    if (entry.bend == nullptr) continue;
    entry.bend->SetTargetAngle(entry.value);
    ImposeAngle(*entry.bend, _pSolver, entry.value);
  }
  // The value of a soft entry is not pushed: the target stored on the bend is, and a bend without
  // one is left alone. The hard targets come first because they store that target, which a bend in
  // both lists then gives back here.
  for (const BendValue& entry : _softTargetBends)
    if (entry.bend != nullptr && entry.bend->HasTargetAngle())
      ImposeAngle(*entry.bend, _pSolver, entry.bend->GetTargetAngle());
  for (YaxVariationalBend* bend : _listOfInternalBends)
    if (bend != nullptr) bend->FixAngleAtTarget(_pSolver);
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    _cartonModel.GetBend(i)->InitializeVariables(_pSolver);
}

void YaxVariationalSheetCartonOperatorImpl::SetBendsSolveMode(int iSolveMode) {
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    _cartonModel.GetBend(i)->BuildBendAltitudeLaw(_pSolver, iSolveMode);
}

// Keeps a solver that already exists, so a caller that wants a fresh one must first call
// RemoveSolver and ResetSolverObjects. When creation fails, _pSolver stays null and nothing is
// loaded; callers test it before going on.
void YaxVariationalSheetCartonOperatorImpl::LoadCartonSolver() {
  if (_pSolver == nullptr) _pSolver = _cartonModel.CreateCartonSolver();
  if (_pSolver == nullptr) return;
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i)
    _cartonModel.GetWall(i)->CreateWallRigidSet(_pSolver);
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) _cartonModel.GetBend(i)->AddToSolver(_pSolver);
  for (int i = 0; i < _cartonModel.GetNumberOfGlues(); ++i) _cartonModel.GetGlue(i)->AddToSolver(_pSolver);
}

void YaxVariationalSheetCartonOperatorImpl::AddCartonSolverCouplings(bool iEveryConcurrentCycle) {
  for (int c = 1; c <= _cartonModel.GetNumberOfCycles(); ++c) {
    YaxVariationalSheetCartonCycleImpl* cycle = YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, c);
    std::vector<YaxVarAnalyticCycle*> subCycles;
    cycle->GetAnalyticCycles(subCycles);
    for (size_t j = 0; j < subCycles.size(); ++j) {
      YaxListPtrYaxVariationalBend bends;
      subCycles[j]->GetBends(bends);
      // Without the flag, just the sub-cycles of exactly four bends get an apex. The apex number
      // stays the place in the full list: with sizes 5 and 4, the second sub-cycle gets number 1,
      // not 0.
      if (!iEveryConcurrentCycle && bends.Size() != 4) continue;
      YaxITezGeometryLeaf* apex = cycle->CreateApexPoint(_pSolver, static_cast<int>(j));
      if (apex == nullptr) continue;
      for (YaxVariationalBend* bend : bends)
        if (!bend->isCurvedBend()) bend->AttachToApex(_pSolver, apex);
    }
  }
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    YaxVariationalBend* equivalent = bend->GetEquivalentBend();
    // A bend that is its own equivalent is passed over, because making a line coincident with
    // itself would constrain nothing.
    if (bend->isCurvedBend() || equivalent == nullptr || equivalent == bend) continue;
    YaxITezCoincidence::Create(_pSolver->GetFactory(), bend->GetTezAxisLine(), equivalent->GetTezAxisLine());
  }
}

void YaxVariationalSheetCartonOperatorImpl::ReadBackCartonSolution() {
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    _cartonModel.GetWall(i)->ApplyPendingMotion();
    _cartonModel.GetWall(i)->ReadPlacementFromSolver();
  }
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) _cartonModel.GetBend(i)->ReadSolution();
  for (int c = 1; c <= _cartonModel.GetNumberOfCycles(); ++c)
    YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, c)->ReadBackApexes();
  // Motions are reset last, once walls, bends and apexes have taken their results, so that those
  // of this update do not stay in the solver.
  if (_pSolver != nullptr) _pSolver->ResetMotions();
}

// Reads the bends of one cycle but the placements of all walls of the model. A null cycle is
// reported and nothing is read.
void YaxVariationalSheetCartonOperatorImpl::ReadBackCycleSolution(
    YaxVariationalSheetCartonCycleImpl* iCycle) {
  if (iCycle == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipCycle", __FILE__, __LINE__);
    return;
  }
  iCycle->ReadBackApexes();
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    _cartonModel.GetWall(i)->ApplyPendingMotion();
    _cartonModel.GetWall(i)->ReadPlacementFromSolver();
  }
  for (YaxVariationalBend* bend : iCycle->Bends()) bend->ReadSolution();
  if (_pSolver != nullptr) _pSolver->ResetMotions();
}

// Tests the present solution in a fresh solver. The solver of an earlier run is gone on return,
// whatever the answer.
bool YaxVariationalSheetCartonOperatorImpl::CheckSolutionWithSolver() {
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    double altitude = 0.0;
    // The curved test comes first because the cast to a linear bend relies on it. A bend whose
    // altitude cannot be read gets no new input altitude.
    if (!bend->isCurvedBend() && bend->GetAltitude(altitude) >= 0)
      static_cast<YaxVariationalLinearBend*>(bend)->SetInputAltitude(altitude);
  }
  LoadCartonSolver();
  if (_pSolver == nullptr) return false;
  double linear = 0.0, angular = 0.0;
  _cartonModel.GetRelaxedTolerances(linear, angular);
  _pSolver->SetTolerances(linear, angular);
  SetBendsSolveMode(YaxVarBendAltitude_Bounded);
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    _cartonModel.GetBend(i)->InitializeVariables(_pSolver);
  // The result of Update is not used: Check decides, under the relaxed tolerances set above.
  _pSolver->Update();
  const bool checked = _pSolver->Check();
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
  return checked;
}
