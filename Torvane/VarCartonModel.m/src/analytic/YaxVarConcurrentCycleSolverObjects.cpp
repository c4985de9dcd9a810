// The concurrent cycle in the full update after the presolve: which bends the
// first solver run holds at their analytic angles, the objects of both stages,
// and the closure of the altitudes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
// A key that no longer competes in the choice of solved bends.
constexpr double kTaken = -1.0;

// Bends carrying a marker of their concurrent-cycle choice.
constexpr int kMarkChosen = 1;
constexpr int kMarkLeftFree = 2;

bool IsPlainTarget(const YaxVariationalBend& iBend) {
  return iBend.HasTargetAngle() && !iBend.IsDefinedByConnection();
}

// The choice of n - 1 of the n ordered bends of a cycle, each taken once, in
// the order taken. A bend's key is the absolute value of its analytic angle (pi
// for a curved bend); a taken bend, or one that has no key, no longer competes.
class SolvedBendChoice {
 public:
  explicit SolvedBendChoice(const YaxListPtrYaxVariationalBend& iOrdered)
      : _ordered(iOrdered),
        _wanted(iOrdered.Size() - 1),
        _taken(static_cast<size_t>(iOrdered.Size()), false),
        _keys(static_cast<size_t>(iOrdered.Size()), kTaken) {
    for (int i = 0; i < iOrdered.Size(); ++i) {
      const YaxVariationalBend* bend = iOrdered[i + 1];
      double angle = 0.0;
      if (bend != nullptr && bend->isCurvedBend())
        _keys[static_cast<size_t>(i)] = kPi;
      else if (bend != nullptr && bend->GetAnalyticAngle(angle))
        _keys[static_cast<size_t>(i)] = std::fabs(angle);
    }
  }

  // Bends with a target of their own; bends that an input connection gives, or
  // without topology, are never preferred by their keys.
  void TakeTargets() {
    for (int i = 0; i < _ordered.Size(); ++i) {
      const YaxVariationalBend* bend = _ordered[i + 1];
      if (bend == nullptr) continue;
      if (IsPlainTarget(*bend) && !IsFull()) Take(i);
      if (bend->IsDefinedByConnection() || !bend->HasTopology()) _keys[static_cast<size_t>(i)] = kTaken;
    }
  }
  // Bends shared with another cycle, except the ones it left free. Bends
  // without topology, then those given by input connections, wait until every
  // cycle was asked.
  void TakeShared(const YaxListPtrYaxVariationalBend& iShared) {
    for (YaxVariationalBend* bend : iShared) {
      if (bend == nullptr || IsPlainTarget(*bend) || bend->GetConcurrentMark() == kMarkLeftFree) continue;
      if (!bend->HasTopology()) {
        _withoutTopology.Append(bend);
      } else if (bend->IsDefinedByConnection()) {
        _byConnection.Append(bend);
      } else if (const int i = _ordered.Locate(bend) - 1;
                 i >= 0 && _keys[static_cast<size_t>(i)] != kTaken && !IsFull()) {
        Take(i);
      }
    }
  }
  void TakeDeferred() {
    for (const YaxListPtrYaxVariationalBend* deferred : {&_withoutTopology, &_byConnection})
      for (YaxVariationalBend* bend : *deferred)
        if (const int i = _ordered.Locate(bend) - 1; !IsFull() && i >= 0 && !IsTaken(i)) Take(i);
  }
  // The largest keys, the first in cycle order on ties.
  void TakeLargestKeys() {
    while (!IsFull()) {
      const auto best = std::max_element(_keys.begin(), _keys.end());
      if (best == _keys.end() || *best <= kTaken) return;
      Take(static_cast<int>(best - _keys.begin()));
    }
  }
  // The rest in increasing order.
  std::vector<int> Complete() {
    for (int i = 0; i < static_cast<int>(_taken.size()) && !IsFull(); ++i)
      if (!IsTaken(i)) Take(i);
    return _chosen;
  }

 private:
  bool IsFull() const { return static_cast<int>(_chosen.size()) >= _wanted; }
  bool IsTaken(int i) const { return _taken[static_cast<size_t>(i)]; }
  void Take(int i) {
    _chosen.push_back(i);
    _taken[static_cast<size_t>(i)] = true;
    _keys[static_cast<size_t>(i)] = kTaken;
  }

  const YaxListPtrYaxVariationalBend& _ordered;
  int _wanted;
  std::vector<bool> _taken;
  std::vector<double> _keys;
  std::vector<int> _chosen;
  YaxListPtrYaxVariationalBend _withoutTopology;
  YaxListPtrYaxVariationalBend _byConnection;
};

// Chosen bends are marked; a bend that no cycle has chosen yet is marked as
// left free.
void MarkChosenBends(const YaxListPtrYaxVariationalBend& iOrdered, const std::vector<int>& iChosen) {
  for (const YaxVariationalBend* bend : iOrdered)
    if (bend == nullptr) YaxSysCheckFailure("ExpressionCheck:pVarBend", __FILE__, __LINE__);
  for (const int i : iChosen)
    if (YaxVariationalBend* bend = iOrdered[i + 1]) bend->SetConcurrentMark(kMarkChosen);
  for (YaxVariationalBend* bend : iOrdered)
    if (bend != nullptr && bend->GetConcurrentMark() == 0) bend->SetConcurrentMark(kMarkLeftFree);
}

}  // namespace

int YaxVarConcurrentCycle::OrderedPosition(const YaxVariationalBend* iBend) const {
  return _listOfOrderedBends.Locate(const_cast<YaxVariationalBend*>(iBend));
}

// Target bends come first: their angles are given. Bends shared with other
// cycles come next, so that a cycle solved before this one imposes them once.
// The largest analytic angles go last: a bend near flat is the least well
// placed by its neighbours, and is best left free.
void YaxVarConcurrentCycle::ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessedCycles,
                                              const YaxListPtrYaxVarAnalyticCycle& iRemainingCycles) {
  _solvedBendIndices.clear();
  if (_listOfOrderedBends.IsEmpty()) return;
  SolvedBendChoice choice(_listOfOrderedBends);
  choice.TakeTargets();
  YaxListPtrYaxVarAnalyticCycle joined = iProcessedCycles;
  joined.insert(joined.end(), iRemainingCycles.begin(), iRemainingCycles.end());
  // Only the cycles that hold one of this cycle's bend classes can share a bend
  // with it.
  for (const YaxVarAnalyticCycle* other : YaxVarBendCycleIndex(joined).CyclesSharingBendsWith(*this)) {
    YaxListPtrYaxVariationalBend shared;
    other->SharesBendWith(*this, &shared);
    choice.TakeShared(shared);
  }
  choice.TakeDeferred();
  choice.TakeLargestKeys();
  _solvedBendIndices = choice.Complete();
  MarkChosenBends(_listOfOrderedBends, _solvedBendIndices);
}

// A held bend keeps its analytic angle and its analytic altitude within the
// cycle's bounds.
void YaxVarConcurrentCycle::HoldAtAnalyticValues(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver) {
  double angle = 0.0, altitude = 0.0;
  iBend.GetAnalyticAngle(angle);
  iBend.GetAnalyticAltitude(altitude);
  iBend.CreateAngleConstraint(iSolver, angle, false);
  const double held = iBend.FixAltitude(altitude, _minimumAltitude, _maximumAltitude);
  if (!iBend.isCurvedBend()) static_cast<YaxVariationalLinearBend&>(iBend).SetInputAltitude(held);
}

void YaxVarConcurrentCycle::CreateSolverObjects(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipTezSolver", __FILE__, __LINE__);
    return;
  }
  if (_pModel != nullptr) _pModel->CreateMissingRigidSets(iSolver);
  for (YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr && bend->GetAngleConstraint() == nullptr && bend->IsActive())
      bend->AddTezBendToSolver(iSolver);
  for (const int i : _solvedBendIndices) {
    YaxVariationalBend* bend = _listOfOrderedBends[i + 1];
    if (bend == nullptr) continue;
    if (bend->isCurvedBend()) {
      AddCurvedBendToSolverAtApex(*bend, iSolver, _apex);
      continue;
    }
    bend->AllowAngleAgainstOrientation();
    if (bend->GetTezAxisLine() == nullptr) {
      bend->ResetResults();
      bend->AddToSolver(iSolver);
    }
    if (bend->GetAngleConstraint() == nullptr) HoldAtAnalyticValues(*bend, iSolver);
  }
}

YaxVariationalBend* YaxVarConcurrentCycle::FreeBend() const {
  for (int i = 0; i < _listOfOrderedBends.Size(); ++i)
    if (std::find(_solvedBendIndices.begin(), _solvedBendIndices.end(), i) == _solvedBendIndices.end())
      return _listOfOrderedBends[i + 1];
  return _listOfOrderedBends[1];
}

// The held bends let go of their angles and of the apex; the free bend joins
// the solver at its analytic values, and the bends with targets are held at
// theirs.
void YaxVarConcurrentCycle::CompleteSolverObjects(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipTezSolver", __FILE__, __LINE__);
    return;
  }
  if (_listOfOrderedBends.IsEmpty()) return;
  for (const int i : _solvedBendIndices) {
    YaxVariationalBend* bend = _listOfOrderedBends[i + 1];
    if (bend == nullptr || bend->isCurvedBend()) continue;
    bend->RemoveAngleConstraint(iSolver);
    bend->DetachFromApex(iSolver);
  }
  if (YaxVariationalBend* free = FreeBend();
      free != nullptr && free->GetTezAxisLine() == nullptr && free->HasTopology()) {
    free->ResetResults();
    free->InitializeVariables(iSolver);
    free->AddToSolver(iSolver);
    if (!free->isCurvedBend()) HoldAtAnalyticValues(*free, iSolver);
  }
  for (int i = 0; i < _listOfOrderedBends.Size(); ++i) {
    YaxVariationalBend* bend = _listOfOrderedBends[i + 1];
    if (bend == nullptr || !bend->HasTargetAngle()) continue;
    if (std::find(_solvedBendIndices.begin(), _solvedBendIndices.end(), i) != _solvedBendIndices.end())
      continue;
    double angle = 0.0;
    bend->GetAnalyticAngle(angle);
    bend->CreateAngleConstraint(iSolver, angle, false);
  }
}

// Each concurrent cycle of a presolve asks for the walls' rigid sets with the
// same solver; after the first, every root has one, and walking all walls again
// for each cycle would find nothing.
void YaxVariationalCartonModel::CreateMissingRigidSets(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr) return;
  if (_pSolverWithAllRigidSets == iSolver && _rigidSetsMergeCount == _mergeCount &&
      _rigidSetsWallCount == GetNumberOfWalls())
    return;
  for (const auto& wall : _walls.items)
    if (wall->GetRootRigidSet() == nullptr) wall->CreateWallRigidSet(iSolver);
  _pSolverWithAllRigidSets = iSolver;
  _rigidSetsMergeCount = _mergeCount;
  _rigidSetsWallCount = GetNumberOfWalls();
}
