// The analytic presolve of one sheet-carton cycle: the tree solve fixes the angles of its analytic
// sub-cycles, the analytic altitudes make them compatible, and two solver stages place the walls
// with those values before the targets are checked. A combination that fails anywhere is undone and
// the next one tried, up to a run limit.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxMathVector.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalTransformation.h"
#include "analytic/YaxVarAnalyticTreeSolve.h"
#include "bends/YaxVarTezBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarNoxProgressBar.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
constexpr int kUpdateSolved = 0;
// Each analytic cycle has at most four solutions; the combinations tried stop at this many.
constexpr int kSolutionsPerCycle = 4;
constexpr int kMostCombinations = 40;
// Four concurrent cycles that each share bends with two others form a ring.
constexpr size_t kRingCycles = 4;
constexpr int kRingNeighbours = 2;

using Cycles = std::vector<YaxVarAnalyticCycle*>;

bool IsConcurrent(const YaxVarAnalyticCycle& iCycle) { return iCycle.GetType() == varCONCURRENT; }

YaxMathPoint ApexOf(const YaxVarAnalyticCycle& iCycle) {
  YaxMathPoint apex;
  iCycle.GetApex(apex);
  return apex;
}

int RunLimit(size_t iCycles) {
  int combinations = 1;
  for (size_t k = 0; k < iCycles && combinations < kMostCombinations; ++k) combinations *= kSolutionsPerCycle;
  return std::min(combinations, kMostCombinations) + 1;
}

bool IsFourRing(const Cycles& iCycles) {
  if (iCycles.size() != kRingCycles) return false;
  for (const YaxVarAnalyticCycle* cycle : iCycles) {
    if (!IsConcurrent(*cycle)) return false;
    int neighbours = 0;
    for (const YaxVarAnalyticCycle* other : iCycles)
      if (other != cycle && cycle->SharesBendWith(*other) == 1) ++neighbours;
    if (neighbours != kRingNeighbours) return false;
  }
  return true;
}

// The bends of the cycles, each once, in order.
YaxListPtrYaxVariationalBend BendsOfCycles(const Cycles& iCycles, bool iActiveOnly) {
  YaxListPtrYaxVariationalBend all;
  for (const YaxVarAnalyticCycle* cycle : iCycles) {
    YaxListPtrYaxVariationalBend bends;
    if (iActiveOnly)
      cycle->GetActiveBends(bends);
    else
      cycle->GetBends(bends);
    all.Append(bends);
  }
  all.RemoveDuplicates();
  return all;
}

}  // namespace

bool YaxVariationalSheetCartonOperatorImpl::PresolveSheetCartonCycle(int iCycle) {
  if (_pProgressBar != nullptr && !_pProgressBar->NextStep()) return false;
  YaxVariationalSheetCartonCycleImpl* cycle =
      YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, iCycle);
  if (cycle == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pCycle", __FILE__, __LINE__);
    return false;
  }
  if (cycle->GetStatus() == YaxVarSheetCartonCycle_Independent) return false;
  std::vector<YaxVarAnalyticCycle*> subCycles;
  cycle->GetAnalyticCycles(subCycles);
  if (subCycles.empty()) return false;

  const bool multiCycle = _cartonModel.GetNoxLevel() >= YaxNoxVersionLevel_CrtUpdateMultiCycles;
  if (multiCycle) {
    FreezeLaterCycles(iCycle, true);
    PropagateFixedWalls();
  }
  const int result = RunAnalyticPresolve(iCycle);
  if (result == kNoAnalyticResolution) {
    *_pTraceOutput << " \t >> pas de résolution analytique possible pour le cycle " << iCycle << " \n"
                   << "\n";
  } else if (result == kPresolved) {
    *_pTraceOutput << " \t >> résolution analytique du cycle " << iCycle << " OK \n "
                   << "\n";
  } else {
    *_pTraceOutput << " \t >> résolution analytique du cycle " << iCycle << " KO \n"
                   << "\n";
    _cartonModel.InvalidateSolution();
  }
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
  if (result == kPresolved) SolveComplementaryOfAnalyticCycles(cycle);
  if (multiCycle) {
    FreezeLaterCycles(iCycle, false);
    if (result == kPresolved) cycle->GlueCycleWalls();
  }
  PropagateFixedWalls();
  return result == kPresolved;
}

// While one cycle is presolved, the well-defined cycles after it keep their walls welded.
void YaxVariationalSheetCartonOperatorImpl::FreezeLaterCycles(int iCycle, bool iFreeze) {
  YaxVariationalSheetCartonCycleImpl* cycle =
      YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, iCycle);
  for (int j = iCycle + 1; j <= _cartonModel.GetNumberOfCycles(); ++j) {
    YaxVariationalSheetCartonCycleImpl* later = YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, j);
    if (later == nullptr || later == cycle || later->GetStatus() != YaxVarSheetCartonCycle_WellDefined)
      continue;
    if (iFreeze)
      later->GlueCycleWalls();
    else
      later->RemoveCycleGlues();
  }
}

// Older levels move the walls of this cycle with an earlier cycle that shares walls with it, when
// those shared walls all moved alike.
void YaxVariationalSheetCartonOperatorImpl::PropagateEarlierPlacements(int iCycle) {
  YaxVariationalSheetCartonCycleImpl* cycle =
      YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, iCycle);
  YaxListPtrYaxVariationalWall walls;
  cycle->GetWalls(walls);
  const YaxMathPoint origin(0, 0, 0);
  for (int j = 1; j < iCycle; ++j) {
    YaxListPtrYaxVariationalWall shared;
    YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, j)->GetWalls(shared);
    shared.Intersect(walls);
    if (shared.IsEmpty()) continue;
    YaxMathTransformation first;
    shared[1]->GetRootPlacement(first);
    const YaxVariationalTransformation reference(first, YaxRawColldouble());
    const bool alike = std::all_of(shared.begin(), shared.end(), [&](const YaxVariationalWall* iWall) {
      YaxMathTransformation placement;
      iWall->GetRootPlacement(placement);
      return YaxVariationalTransformation(placement, YaxRawColldouble())
          .IsEqualTo(reference, origin, _cartonModel.GetLinearTolerance(),
                     _cartonModel.GetAngularTolerance());
    });
    if (!alike) continue;
    for (YaxVariationalWall* wall : walls)
      if (!shared.Contains(wall)) wall->ApplyMotion(first);
  }
}

void YaxVariationalSheetCartonOperatorImpl::CollectPresolveInputs(const Cycles& iCycles,
                                                                  YaxListPtrYaxVariationalBend& oBends,
                                                                  std::vector<double>& oValues) const {
  for (const std::vector<BendValue>* list : {&_targetBends, &_softTargetBends})
    for (const BendValue& entry : *list) {
      if (entry.bend == nullptr) continue;
      oBends.Append(entry.bend);
      oValues.push_back(entry.value);
    }
  if (!_cartonModel.IsMidSurfaceMode()) return;
  // Mid-surface mode holds every other angle of a vertex where it stands.
  for (const YaxVarAnalyticCycle* cycle : iCycles) {
    if (!IsConcurrent(*cycle)) continue;
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    for (YaxVariationalBend* bend : bends)
      if (!oBends.Contains(bend)) {
        oBends.Append(bend);
        oValues.push_back(bend->GetCurrentAngle());
      }
  }
}

int YaxVariationalSheetCartonOperatorImpl::RunAnalyticPresolve(int iCycle) {
  YaxVariationalSheetCartonCycleImpl* cycle =
      YaxVariationalSheetCartonCycleImpl::OfModel(_cartonModel, iCycle);
  if (cycle == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pCycle", __FILE__, __LINE__);
    return kPresolveImpossible;
  }
  if (!cycle->AreCurvedBendsReady()) return kPresolveImpossible;
  if (_cartonModel.GetNoxLevel() < YaxNoxVersionLevel_CrtUpdateMultiCycles)
    PropagateEarlierPlacements(iCycle);
  Cycles subCycles;
  cycle->GetAnalyticCycles(subCycles);
  for (size_t k = 0; k < subCycles.size(); ++k) subCycles[k]->SetPositionInOwner(static_cast<int>(k));
  const bool fourRing = IsFourRing(subCycles);
  YaxListPtrYaxVariationalWall walls;
  for (const YaxVarAnalyticCycle* subCycle : subCycles) {
    YaxListPtrYaxVariationalWall own;
    subCycle->GetWalls(own);
    walls.Append(own);
  }
  walls.RemoveDuplicates();
  ReconvergeWalls(walls);

  YaxListPtrYaxVariationalBend inputs;
  std::vector<double> values;
  CollectPresolveInputs(subCycles, inputs, values);
  YaxVarAnalyticTreeSolve tree(&_cartonModel, subCycles, inputs, values, OrientedBends());
  const int limit = RunLimit(subCycles.size());
  for (int run = 1;; ++run) {
    if (_pProgressBar != nullptr && !_pProgressBar->NextStep()) return kPresolveFailed;
    YaxNoxOutput::GetOut() << "run number " << run << "\n";
    if (run > limit) return kNoAnalyticResolution;
    const int answer = tree.SolveAnalyticCycleTree();
    Cycles solved;
    tree.GetSolvedCycles(solved);
    if (answer == YaxVarAnalyticTreeSolve::kNoSolution) {
      *_pTraceOutput << " pas de solution possible pour les angles "
                     << "\n";
      return kPresolveFailed;
    }
    if (answer == YaxVarAnalyticTreeSolve::kTooFewInputs) {
      *_pTraceOutput << " mauvais enchainement des cycles analytique "
                     << "\n";
      return kNoAnalyticResolution;
    }
    if (answer == YaxVarAnalyticTreeSolve::kUnderSpecified) {
      *_pTraceOutput << "under specified cycle"
                     << "\n";
      return kPresolveImpossible;
    }
    if (ComputeAnalyticAltitudes(solved) != 0) {
      *_pTraceOutput << " pas de solution possible avec les lois d'altitude, on reboucle "
                     << "\n";
      continue;
    }
    if (RunPresolveCombination(solved, fourRing)) return kPresolved;
    DropPresolveRun();
  }
}

// Placement, completion and the target check of one combination; true when the walls hold it. A
// combination that fails leaves every wall where it was.
bool YaxVariationalSheetCartonOperatorImpl::RunPresolveCombination(const Cycles& iSolved, bool iFourRing) {
  if (_pSolver == nullptr) _pSolver = _cartonModel.CreateCartonSolver();
  if (_pSolver == nullptr) return false;
  std::vector<YaxMathTransformation> before;
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i)
    before.push_back(_cartonModel.GetWall(i)->GetPlacement());
  if (PlaceSolvedCycles(iSolved, iFourRing) && CompleteSolvedCycles(iSolved) && MeetTargets(iSolved)) {
    AcceptPresolve(iSolved);
    return true;
  }
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    YaxVariationalWall* wall = _cartonModel.GetWall(i);
    YaxMathTransformation undo;
    if (wall->GetPlacement().ComputeInverse(undo) >= 0)
      wall->ApplyMotion(before[static_cast<size_t>(i)] * undo);
  }
  return false;
}

// The walls follow their rigid sets at once: the bends that the next stage adds to the solver are
// built on the walls where these now stand, not where the run found them.
void YaxVariationalSheetCartonOperatorImpl::AccumulateWallMotions() {
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i)
    _cartonModel.GetWall(i)->AccumulateRigidSetMotion();
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) _cartonModel.GetWall(i)->ApplyPendingMotion();
}

// An update whose motions the walls take.
int YaxVariationalSheetCartonOperatorImpl::UpdateAndAccumulate() {
  const int result = _pSolver->Update();
  AccumulateWallMotions();
  _pSolver->ResetMotions();
  return result;
}

// The first stage imposes the chosen analytic angles so that one run places every wall; when it
// fails, the altitudes are freed for a run and then held again.
bool YaxVariationalSheetCartonOperatorImpl::PlaceSolvedCycles(const Cycles& iSolved, bool iFourRing) {
  const double thickness = _cartonModel.GetThickness();
  Cycles done;
  Cycles others = iSolved;
  for (YaxVarAnalyticCycle* cycle : iSolved) {
    std::erase(others, cycle);
    if (IsConcurrent(*cycle)) cycle->SetAltitudeBounds(0.0, thickness);
    cycle->ChooseSolvedBends(done, others);
    cycle->CreateSolverObjects(_pSolver);
    done.push_back(cycle);
  }
  HoldFreeBendsInTheirSections(iSolved);
  // The four apexes of a ring of vertices lie in one plane.
  if (iFourRing && iSolved.size() >= 3) {
    const YaxMathPoint p1 = ApexOf(*iSolved[0]);
    const YaxMathPoint p2 = ApexOf(*iSolved[1]);
    const YaxMathPoint p3 = ApexOf(*iSolved[2]);
    YaxMathVector normal = (p2 - p1) ^ (p3 - p1);
    normal.Normalize();
    const double point[3] = {p1.GetX(), p1.GetY(), p1.GetZ()};
    const double direction[3] = {normal.GetX(), normal.GetY(), normal.GetZ()};
    YaxITezPlane* plane = YaxITezPlane::Create(_pSolver->GetFactory(), point, direction);
    for (YaxVarAnalyticCycle* cycle : iSolved) cycle->CreateApexCoincidence(_pSolver, plane);
  }
  if (UpdateAndAccumulate() == kUpdateSolved) return true;
  const YaxListPtrYaxVariationalBend bends = BendsOfCycles(iSolved, false);
  auto heldAltitude = [](YaxVariationalBend* iBend, double& oAltitude) {
    return iBend->GetAltitudeVariable() != nullptr && iBend->GetAnalyticAltitude(oAltitude);
  };
  double altitude = 0.0;
  for (YaxVariationalBend* bend : bends)
    if (heldAltitude(bend, altitude)) bend->UnfixAltitude();
  UpdateAndAccumulate();
  for (YaxVariationalBend* bend : bends)
    if (heldAltitude(bend, altitude)) bend->FixAltitude(altitude, 0.0, thickness);
  return UpdateAndAccumulate() == kUpdateSolved;
}

// A bend that the first stage leaves free is in the solver by its walls' lines and planes alone. A
// wall that only one held bend carries could then turn half a turn about its own normal through
// that bend's frame, which no held bend sees; the free bend's section planes kept together rule
// the turn out and hold nothing that the solution does not satisfy.
void YaxVariationalSheetCartonOperatorImpl::HoldFreeBendsInTheirSections(const Cycles& iSolved) {
  for (YaxVariationalBend* bend : BendsOfCycles(iSolved, true)) {
    if (bend->isCurvedBend() || bend->GetTezAxisLine() != nullptr || bend->GetAngleConstraint() != nullptr)
      continue;
    auto* linear = static_cast<YaxVariationalLinearBend*>(bend);
    if (linear->GetTezBend() != nullptr && !linear->WallsShareRigidSet())
      linear->GetTezBend()->CreateSectionCoincidence(_pSolver);
  }
}

// The second stage frees what only placed the walls and adds the other bends. A failure is
// accepted when the bends agree with their analytic values; otherwise the laws and targets alone
// must hold.
bool YaxVariationalSheetCartonOperatorImpl::CompleteSolvedCycles(const Cycles& iSolved) {
  const double thickness = _cartonModel.GetThickness();
  for (YaxVarAnalyticCycle* cycle : iSolved) {
    if (IsConcurrent(*cycle)) cycle->SetAltitudeBounds(0.0, thickness);
    cycle->CompleteSolverObjects(_pSolver);
  }
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  if (_pSolver->Update() == kUpdateSolved) {
    out << "\n"
        << "\n";
    AccumulateWallMotions();
    _pSolver->ResetMotions();
    return true;
  }
  if (std::all_of(iSolved.begin(), iSolved.end(),
                  [](YaxVarAnalyticCycle* c) { return c->AreBendsConsistent(); })) {
    ReconvergeConsistentCycles(iSolved);
    return true;
  }
  for (YaxVariationalBend* bend : BendsOfCycles(iSolved, false)) {
    if (bend->isCurvedBend()) continue;
    bend->UnfixAltitude();
    bend->BuildBendAltitudeLaw(_pSolver, YaxVarBendAltitude_Bounded);
    bend->FixAngleAtTarget(_pSolver);
    double angle = 0.0;
    if (bend->GetAnalyticAngle(angle) &&
        std::fabs(std::fabs(angle) - kPi) <= _cartonModel.GetAngleTestTolerance())
      bend->FixAngle();
  }
  if (_pSolver->Update() != kUpdateSolved) {
    out << " trop moche !"
        << "\n";
    return false;
  }
  AccumulateWallMotions();
  _pSolver->ResetMotions();
  return true;
}

// The vertices hold their presolved angles and altitudes while the parallel cycles around them
// follow the bounded law: a small reconvergence that may improve the placement.
void YaxVariationalSheetCartonOperatorImpl::ReconvergeConsistentCycles(const Cycles& iSolved) {
  PushInputsToSolver();
  Cycles concurrent, parallel;
  for (YaxVarAnalyticCycle* cycle : iSolved) (IsConcurrent(*cycle) ? concurrent : parallel).push_back(cycle);
  const YaxListPtrYaxVariationalBend held = BendsOfCycles(concurrent, false);
  for (YaxVariationalBend* bend : held) {
    if (YaxITezVariable* altitude = bend->GetAltitudeVariable()) altitude->Fix();
    bend->FixAngle();
  }
  for (YaxVariationalBend* bend : BendsOfCycles(parallel, false)) {
    if (held.Contains(bend)) continue;
    if (YaxITezVariable* altitude = bend->GetAltitudeVariable()) {
      altitude->Unfix();
      double value = 0.0;
      if (bend->GetAnalyticAltitude(value)) altitude->SetValue(value);
    }
    bend->BuildBendAltitudeLaw(_pSolver, YaxVarBendAltitude_Bounded);
  }
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  if (_pSolver->Update() == kUpdateSolved) {
    out << " la petite reconvergence a fait du bien "
        << "\n";
    AccumulateWallMotions();
    _pSolver->ResetMotions();
  } else {
    out << " solution de qualité moyenne acceptée quand même !"
        << "\n";
    _pSolver->RollBack();
  }
}

bool YaxVariationalSheetCartonOperatorImpl::MeetTargets(const Cycles& iSolved) {
  if (CountMissedTargetAngles(iSolved) == 0) return true;
  for (YaxVariationalBend* bend : BendsOfCycles(iSolved, true)) {
    bend->UnfixAltitude();
    bend->BuildBendAltitudeLaw(_pSolver, YaxVarBendAltitude_Bounded);
    bend->FixAngleAtTarget(_pSolver);
  }
  if (_pSolver->Update() == kUpdateSolved) {
    YaxNoxOutput::GetOut() << "\t ==> reconvergence OK "
                           << "\n";
    AccumulateWallMotions();
    _pSolver->ResetMotions();
  }
  return CountMissedTargetAngles(iSolved) == 0;
}

void YaxVariationalSheetCartonOperatorImpl::AcceptPresolve(const Cycles& iSolved) {
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    _cartonModel.GetWall(i)->ApplyPendingMotion();
    _cartonModel.GetWall(i)->ReadPlacementFromSolver();
  }
  for (YaxVariationalBend* bend : BendsOfCycles(iSolved, false)) bend->ReadSolution();
  _pSolver->ResetMotions();
}

void YaxVariationalSheetCartonOperatorImpl::DropPresolveRun() {
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) _cartonModel.GetWall(i)->ResetPendingMotion();
  if (_pSolver != nullptr) {
    _pSolver->RollBack();
    _pSolver->ResetMotions();
  }
  RemoveSolver();
  _cartonModel.ResetSolverObjects();
}

// A target counts as met when it differs from the solved angle by a multiple of a full turn, within
// the tolerance: the remainder of the difference, not its fmod, or a difference just under 2 pi
// would count as a miss.
int YaxVariationalSheetCartonOperatorImpl::CountMissedTargetAngles(const Cycles& iCycles) {
  int missed = 0;
  for (const YaxVarAnalyticCycle* cycle : iCycles) {
    if (cycle == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pCycle", __FILE__, __LINE__);
      continue;
    }
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    for (YaxVariationalBend* bend : bends) {
      if (bend->isCurvedBend() || !bend->IsActive()) continue;
      int sign = 1;
      YaxVariationalBend* equivalent = bend->GetEquivalentBend(&sign);
      if (equivalent == nullptr) {
        YaxSysCheckFailure("ExpressionCheck:pRefBend", __FILE__, __LINE__);
        continue;
      }
      const double current = sign == -1 ? -equivalent->GetCurrentAngle() : equivalent->GetCurrentAngle();
      if (!bend->HasTargetAngle() || std::fabs(std::remainder(bend->GetTargetAngle() - current, kTwoPi)) <=
                                         _cartonModel.GetAngleTestTolerance())
        continue;
      ++missed;
      YaxNoxOutput::GetOut() << " check target angles KO."
                             << "\n";
      break;
    }
  }
  return missed;
}
