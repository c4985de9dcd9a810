// The concurrent cycle in the full update after the presolve: which bends the first solver run
// holds at their analytic angles, the objects of both stages, and the closure of the altitudes.
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"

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

// The choice of n - 1 positions out of n, each taken once.
class SolvedBendChoice {
 public:
  explicit SolvedBendChoice(int n) : _wanted(n - 1), _taken(static_cast<size_t>(n), false) {}
  bool IsFull() const { return static_cast<int>(_chosen.size()) >= _wanted; }
  bool IsTaken(int i) const { return _taken[static_cast<size_t>(i)]; }
  void Take(int i, std::vector<double>& ioKeys) {
    _chosen.push_back(i);
    _taken[static_cast<size_t>(i)] = true;
    ioKeys[static_cast<size_t>(i)] = kTaken;
  }
  // The rest in increasing order, when nothing else chooses them.
  std::vector<int> Complete() {
    for (int i = 0; i < static_cast<int>(_taken.size()) && !IsFull(); ++i)
      if (!IsTaken(i)) Take(i, _scratch);
    return _chosen;
  }

 private:
  int _wanted;
  std::vector<bool> _taken;
  std::vector<int> _chosen;
  std::vector<double> _scratch = std::vector<double>(_taken.size(), 0.0);
};

}  // namespace

int YaxVarConcurrentCycle::OrderedPosition(const YaxVariationalBend* iBend) const {
  return _listOfOrderedBends.Locate(const_cast<YaxVariationalBend*>(iBend));
}

// Target bends come first: their angles are given. Bends shared with other cycles come next, so
// that a cycle solved before this one imposes them once. The largest analytic angles go last: a
// bend near flat is the least well placed by its neighbours, and is best left free.
void YaxVarConcurrentCycle::ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessedCycles,
                                              const YaxListPtrYaxVarAnalyticCycle& iRemainingCycles) {
  _solvedBendIndices.clear();
  const int n = _listOfOrderedBends.Size();
  if (n == 0) return;
  std::vector<double> keys(static_cast<size_t>(n), kTaken);
  for (int i = 0; i < n; ++i) {
    YaxVariationalBend* bend = _listOfOrderedBends[i + 1];
    double angle = 0.0;
    if (bend != nullptr && bend->isCurvedBend())
      keys[static_cast<size_t>(i)] = kPi;
    else if (bend != nullptr && bend->GetAnalyticAngle(angle))
      keys[static_cast<size_t>(i)] = std::fabs(angle);
  }
  SolvedBendChoice choice(n);
  for (int i = 0; i < n; ++i) {
    const YaxVariationalBend* bend = _listOfOrderedBends[i + 1];
    if (bend == nullptr) continue;
    if (IsPlainTarget(*bend) && !choice.IsFull()) choice.Take(i, keys);
    if (bend->IsDefinedByConnection() || !bend->HasTopology()) keys[static_cast<size_t>(i)] = kTaken;
  }

  YaxListPtrYaxVarAnalyticCycle joined = iProcessedCycles;
  joined.insert(joined.end(), iRemainingCycles.begin(), iRemainingCycles.end());
  // Only the cycles that hold one of this cycle's bend classes can share a bend with it.
  const YaxVarBendCycleIndex index(joined);
  YaxListPtrYaxVariationalBend withoutTopology, byConnection;
  for (const YaxVarAnalyticCycle* other : index.CyclesSharingBendsWith(*this)) {
    YaxListPtrYaxVariationalBend shared;
    other->SharesBendWith(*this, &shared);
    for (YaxVariationalBend* bend : shared) {
      if (bend == nullptr || IsPlainTarget(*bend) || bend->GetConcurrentMark() == kMarkLeftFree) continue;
      if (!bend->HasTopology()) {
        withoutTopology.Append(bend);
      } else if (bend->IsDefinedByConnection()) {
        byConnection.Append(bend);
      } else if (const int position = OrderedPosition(bend); position > 0) {
        if (keys[static_cast<size_t>(position - 1)] != kTaken && !choice.IsFull())
          choice.Take(position - 1, keys);
      }
    }
  }
  for (const YaxListPtrYaxVariationalBend* deferred : {&withoutTopology, &byConnection})
    for (const YaxVariationalBend* bend : *deferred) {
      const int position = OrderedPosition(bend);
      if (!choice.IsFull() && position > 0 && !choice.IsTaken(position - 1)) choice.Take(position - 1, keys);
    }

  while (!choice.IsFull()) {
    int best = -1;
    for (int i = 0; i < n; ++i)
      if (keys[static_cast<size_t>(i)] > kTaken &&
          (best < 0 || keys[static_cast<size_t>(i)] > keys[static_cast<size_t>(best)]))
        best = i;
    if (best < 0) break;
    choice.Take(best, keys);
  }
  _solvedBendIndices = choice.Complete();

  for (YaxVariationalBend* bend : _listOfOrderedBends)
    if (bend == nullptr) YaxSysCheckFailure("ExpressionCheck:pVarBend", __FILE__, __LINE__);
  for (const int i : _solvedBendIndices)
    if (YaxVariationalBend* bend = _listOfOrderedBends[i + 1]) bend->SetConcurrentMark(kMarkChosen);
  for (YaxVariationalBend* bend : _listOfOrderedBends)
    if (bend != nullptr && bend->GetConcurrentMark() == 0) bend->SetConcurrentMark(kMarkLeftFree);
}

// A held bend keeps its analytic angle and its analytic altitude within the cycle's bounds.
void YaxVarConcurrentCycle::HoldAtAnalyticValues(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver) {
  double angle = 0.0, altitude = 0.0;
  iBend.GetAnalyticAngle(angle);
  iBend.GetAnalyticAltitude(altitude);
  iBend.CreateAngleConstraint(iSolver, angle, false);
  const double held = iBend.FixAltitude(altitude, _minimumAltitude, _maximumAltitude);
  if (!iBend.isCurvedBend()) static_cast<YaxVariationalLinearBend&>(iBend).SetInputAltitude(held);
}

void YaxVarConcurrentCycle::CreateSolverObjects(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr && YaxSysCheckFailure("ExpressionCheck:ipTezSolver", __FILE__, __LINE__) == 0)
    return;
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

// The held bends let go of their angles and of the apex; the free bend joins the solver at its
// analytic values, and the bends with targets are held at theirs.
void YaxVarConcurrentCycle::CompleteSolverObjects(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr && YaxSysCheckFailure("ExpressionCheck:ipTezSolver", __FILE__, __LINE__) == 0)
    return;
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

// Each concurrent cycle of a presolve asks for the walls' rigid sets with the same solver; after the
// first, every root has one, and walking all walls again for each cycle would find nothing.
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
