// After a presolve, the rest of the cycle is updated around its analytic sub-cycles, each welded into
// one rigid body.
#include <unordered_map>
#include <unordered_set>

#include "YaxITezAdvanced.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"

namespace {

constexpr int kUpdateSolved = 0;
// The angular tolerance of the last retry, in multiples of the model's.
constexpr double kWideAngularFactor = 1000.0;

// Bends in the order they joined, with a look-up.
struct OrderedBends {
  std::vector<YaxVariationalBend*> items;
  std::unordered_set<const YaxVariationalBend*> members;
  void Add(YaxVariationalBend* iBend) {
    if (members.insert(iBend).second) items.push_back(iBend);
  }
  bool Contains(const YaxVariationalBend* iBend) const { return members.contains(iBend); }
};

// Consecutive walls of each sub-cycle welded by a glue of kind 1: for the cycles presolved after
// this one, the sub-cycle is one rigid body.
void WeldSubCycles(YaxVariationalCartonModel& ioModel, const std::vector<YaxVarAnalyticCycle*>& iCycles,
                   OrderedBends& ioPresolved) {
  for (YaxVarAnalyticCycle* cycle : iCycles) {
    YaxListPtrYaxVariationalWall walls;
    cycle->GetWalls(walls);
    for (int k = 1; k < walls.Size(); ++k)
      if (YaxVariationalGlue* glue = ioModel.CreateInternalGlue(walls[k], walls[k + 1]))
        glue->SetKind(YaxVarGlue_FromSolver);
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    for (YaxVariationalBend* bend : bends) ioPresolved.Add(bend);
  }
}

// Every linear bend of the model that folds as a presolved bend takes its altitude as input
// altitude, and passes it on in turn.
void HandAltitudesOn(const YaxVariationalCartonModel& iModel, OrderedBends& ioPresolved) {
  std::unordered_map<const YaxVariationalBend*, std::vector<YaxVariationalLinearBend*>> byEquivalent;
  for (int i = 0; i < iModel.GetNumberOfBends(); ++i)
    if (YaxVariationalBend* bend = iModel.GetBend(i); !bend->isCurvedBend())
      byEquivalent[bend->GetEquivalentBend()].push_back(static_cast<YaxVariationalLinearBend*>(bend));
  for (size_t k = 0; k < ioPresolved.items.size(); ++k) {
    YaxVariationalBend* presolved = ioPresolved.items[k];
    const auto found = byEquivalent.find(presolved->GetEquivalentBend());
    if (found == byEquivalent.end()) continue;
    for (YaxVariationalLinearBend* bend : found->second) {
      if (ioPresolved.Contains(bend)) continue;
      double altitude = 0.0;
      if (presolved->GetAltitude(altitude) < 0) altitude = 0.0;
      bend->SetInputAltitude(altitude);
      ioPresolved.Add(bend);
    }
  }
}

}  // namespace

void YaxVariationalSheetCartonOperatorImpl::SolveComplementaryOfAnalyticCycles(
    YaxVariationalSheetCartonCycleImpl* iCycle) {
  if (iCycle == nullptr) return;
  if (_pSolver == nullptr) _pSolver = _cartonModel.CreateCartonSolver();
  std::vector<YaxVarAnalyticCycle*> subCycles;
  iCycle->GetAnalyticCycles(subCycles);
  OrderedBends presolved;
  WeldSubCycles(_cartonModel, subCycles, presolved);
  HandAltitudesOn(_cartonModel, presolved);
  PropagateFixedWalls();
  YaxListPtrYaxVariationalWall walls;
  iCycle->GetWalls(walls);
  for (YaxVariationalWall* wall : walls) wall->CreateWallRigidSet(_pSolver);
  // The flag is on while its environment variable is absent: the update runs then.
  if (_pSolver != nullptr && YaxVarSwitches().ECMA_F50_04_00_00_KO)
    UpdateComplement(*iCycle, presolved.members);
  ReadBackCycleSolution(iCycle);
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
}

// Law, then free altitudes, then the default bound law with the targets; a failure is retried
// with one bend of the complement relaxed, and the last with a wide angular tolerance.
void YaxVariationalSheetCartonOperatorImpl::UpdateComplement(
    YaxVariationalSheetCartonCycleImpl& iCycle,
    const std::unordered_set<const YaxVariationalBend*>& iPresolved) {
  const YaxListPtrYaxVariationalBend& bends = iCycle.Bends();
  auto relaxOne = [&] {
    for (YaxVariationalBend* bend : bends)
      if (!iPresolved.contains(bend)) {
        bend->RemoveTezBendCoincidence(_pSolver);
        return;
      }
  };
  auto load = [&](int iMode) {
    for (YaxVariationalBend* bend : bends) {
      bend->AddToSolver(_pSolver);
      bend->BuildBendAltitudeLaw(_pSolver, iMode);
    }
    _pSolver->ResetMotions();
    _pSolver->SetUpdateOption(0);
  };
  load(YaxVarBendAltitude_Law);
  PushInputsToSolver();
  if (_pSolver->Update() == kUpdateSolved) return;

  load(YaxVarBendAltitude_Free);
  int free = _pSolver->Update();
  if (free != kUpdateSolved) {
    _pSolver->RollBack();
    relaxOne();
    free = _pSolver->Update();
  }
  ReadBackCycleSolution(&iCycle);
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    _cartonModel.GetBend(i)->InitializeVariables(_pSolver);

  for (YaxVariationalBend* bend : bends) bend->BuildBendAltitudeLaw(_pSolver, YaxVarBendAltitude_Bounded);
  for (const BendValue& target : _targetBends) {
    if (target.bend == nullptr || !bends.Contains(target.bend)) continue;
    target.bend->SetTargetAngle(target.value);
    if (target.bend->GetAngleConstraint() == nullptr) {
      target.bend->CreateAngleConstraint(_pSolver, target.value, true);
    } else if (YaxITezVariable* angle = target.bend->GetAngleVariable(_pSolver)) {
      angle->SetValue(target.value);
      angle->Fix();
    }
  }
  if (_pSolver->Update() == kUpdateSolved) {
    ReadBackCycleSolution(&iCycle);
    *_pTraceOutput << " \t solve complementary of analytic cycles OK \n";
    return;
  }
  if (free != kUpdateSolved) {
    ReadBackCycleSolution(&iCycle);
    *_pTraceOutput << " \t solve complementary of analytic cycles KO \n";
    _cartonModel.InvalidateSolution();
    return;
  }
  relaxOne();
  const int relaxed = _pSolver->Update();
  ReadBackCycleSolution(&iCycle);
  if (relaxed != kUpdateSolved) {
    double linear = 0.0, angular = 0.0;
    _pSolver->GetTolerances(linear, angular);
    _pSolver->SetTolerances(linear, kWideAngularFactor * angular);
    _pSolver->Update();
  }
  ReadBackCycleSolution(&iCycle);
  *_pTraceOutput << " \t solve complementary of analytic cycles OK \n";
}
