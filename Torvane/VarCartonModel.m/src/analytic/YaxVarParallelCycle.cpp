// The parallel cycle's hand-over to the full update: which bends the first stage imposes, and the
// two stages of solver objects.
#include "carton/YaxVarParallelCycle.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>
#include <vector>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxNoxOutput.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
// A bend that the choice must not take.
constexpr double kTaken = -1.0;

using WallSet = std::unordered_set<const YaxVariationalWall*>;

// Adds the root walls of the connection; true when one was new.
bool AddWalls(const YaxVariationalConnection& iConnection, WallSet& ioWalls) {
  YaxListPtrYaxVariationalWall walls;
  iConnection.GetWalls(walls);
  bool grew = false;
  for (YaxVariationalWall* wall : walls) grew = ioWalls.insert(wall).second || grew;
  return grew;
}

bool HasWallIn(const YaxVariationalConnection& iConnection, const WallSet& iWalls) {
  YaxListPtrYaxVariationalWall walls;
  iConnection.GetWalls(walls);
  for (YaxVariationalWall* wall : walls)
    if (iWalls.contains(wall)) return true;
  return false;
}

// The walls already placed by the processed cycles, with the walls their glues weld on.
WallSet PlacedWalls(const YaxListPtrYaxVarAnalyticCycle& iProcessed) {
  WallSet placed;
  for (YaxVarAnalyticCycle* cycle : iProcessed) {
    YaxListPtrYaxVariationalWall walls;
    cycle->GetWalls(walls);
    for (YaxVariationalWall* wall : walls) placed.insert(wall);
    YaxListPtrYaxVariationalGlue glues;
    cycle->GetGlues(glues);
    for (YaxVariationalGlue* glue : glues)
      if (glue != nullptr) AddWalls(*glue, placed);
  }
  return placed;
}

// Extends the placed walls through the cycle's glues, until no glue adds a wall.
void WeldThroughGlues(const YaxListPtrYaxVariationalGlue& iGlues, WallSet& ioPlaced) {
  for (bool grew = true; grew;) {
    grew = false;
    for (YaxVariationalGlue* glue : iGlues)
      if (glue != nullptr && HasWallIn(*glue, ioPlaced) && AddWalls(*glue, ioPlaced)) {
        grew = true;
        break;
      }
  }
}

// The welds that close inside the cycle between walls not all placed yet (a null entry counts as one).
int CountInnerWelds(const YaxListPtrYaxVariationalGlue& iGlues, const WallSet& iOwn, const WallSet& iPlaced) {
  int welds = 0;
  for (YaxVariationalGlue* glue : iGlues) {
    if (glue == nullptr) {
      ++welds;
      continue;
    }
    if (glue->GetKind() == YaxVarGlue_Coplanar) continue;
    YaxListPtrYaxVariationalWall glued;
    glue->GetWalls(glued);
    bool allOwn = true, allPlaced = true;
    for (YaxVariationalWall* wall : glued) {
      allOwn = allOwn && iOwn.contains(wall);
      allPlaced = allPlaced && iPlaced.contains(wall);
    }
    if (allOwn && !allPlaced) ++welds;
  }
  return welds;
}

// The choice of imposed bends: positions (0-based) go to the chosen list, each taken once, until
// the wanted number is reached.
class BendChoice {
 public:
  BendChoice(const YaxListPtrYaxVariationalBend& iBends, int iWanted, std::vector<int>& oChosen)
      : _bends(iBends),
        _wanted(iWanted),
        _chosen(oChosen),
        _weights(static_cast<size_t>(iBends.Size()), 0.0) {}

  bool Full() const { return static_cast<int>(_chosen.size()) >= _wanted; }

  // Targets first; bends between placed walls, or without a cell, are never chosen. Every other
  // bend is weighed by its analytic fold.
  void TakeTargets(const WallSet& iPlaced) {
    for (int j = 0; j < _bends.Size() && !Full(); ++j) {
      YaxVariationalBend* bend = _bends[j + 1];
      YaxNoxOutput::GetOut() << *bend << "\n";
      double angle = 0.0;
      bend->GetAnalyticAngle(angle);
      double& weight = Weight(j);
      weight = std::fabs(angle);
      YaxListPtrYaxVariationalWall bendWalls;
      bend->GetWalls(bendWalls);
      if (bendWalls.Size() != 2)
        YaxSysCheckFailure("ExpressionCheck:listOfWalls.Size() == 2", __FILE__, __LINE__);
      else if (iPlaced.contains(bendWalls[1]) && iPlaced.contains(bendWalls[2]))
        weight = kTaken;
      if (bend->HasTargetAngle() && bend->GetCell() != nullptr && weight != kTaken)
        Take(j);
      else if (bend->GetCell() == nullptr)
        weight = kTaken;
    }
  }

  // Bends shared with other cycles, so that one imposed angle serves both.
  void TakeShared(const YaxListPtrYaxVariationalBend& iShared) {
    for (YaxVariationalBend* bend : iShared) {
      if (Full()) break;
      if (bend->HasTargetAngle() || bend->GetCell() == nullptr) continue;
      const int position = _bends.Locate(bend);
      if (position > 0 && Weight(position - 1) != kTaken) Take(position - 1);
    }
  }

  // The largest folds, then whatever comes first; never past the bend list.
  void TakeTheRest() {
    while (!Full()) {
      int best = -1;
      for (int j = 0; j < _bends.Size(); ++j)
        if (Weight(j) > kTaken && _bends[j + 1]->HasTopology() && (best < 0 || Weight(j) > Weight(best)))
          best = j;
      if (best < 0) break;
      Take(best);
    }
    for (int j = 0; j < _bends.Size() && !Full(); ++j)
      if (std::find(_chosen.begin(), _chosen.end(), j) == _chosen.end()) Take(j);
  }

 private:
  double& Weight(int iPosition) { return _weights[static_cast<size_t>(iPosition)]; }
  void Take(int iPosition) {
    _chosen.push_back(iPosition);
    Weight(iPosition) = kTaken;
  }

  const YaxListPtrYaxVariationalBend& _bends;
  const int _wanted;
  std::vector<int>& _chosen;
  std::vector<double> _weights;
};

}  // namespace

YaxVarParallelCycle::YaxVarParallelCycle(YaxVariationalCartonModel* iModel)
    : YaxVarAnalyticCycle(iModel, varPARALLEL) {}

YaxVarParallelCycle::YaxVarParallelCycle(const YaxVarAnalyticCycle& iOther) : YaxVarAnalyticCycle(iOther) {}

std::unique_ptr<YaxVarAnalyticCycle> YaxVarParallelCycle::Clone() const {
  return std::make_unique<YaxVarParallelCycle>(*this);
}

// The cycle closes once its walls less one are placed relative to each other: every bend imposed
// beyond walls - 1 (less the walls placed already and the welds inside the cycle) would
// over-constrain the first stage.
void YaxVarParallelCycle::ChooseSolvedBends(const YaxListPtrYaxVarAnalyticCycle& iProcessed,
                                            const YaxListPtrYaxVarAnalyticCycle& iRemaining) {
  _solvedBends.clear();
  WallSet placed = PlacedWalls(iProcessed);
  YaxListPtrYaxVariationalGlue glues;
  GetGlues(glues);
  WeldThroughGlues(glues, placed);

  YaxListPtrYaxVariationalWall walls;
  GetWalls(walls);
  const WallSet own(walls.begin(), walls.end());
  int placedOwn = 0;
  for (YaxVariationalWall* wall : walls) placedOwn += placed.contains(wall) ? 1 : 0;
  const int alreadyPlaced = placedOwn > 0 ? placedOwn - 1 : 0;
  const int wanted = walls.Size() - alreadyPlaced - CountInnerWelds(glues, own, placed) - 1;
  if (wanted <= 0) return;

  YaxListPtrYaxVariationalBend bends;
  GetBends(bends);
  BendChoice choice(bends, wanted, _solvedBends);
  choice.TakeTargets(placed);
  YaxListPtrYaxVarAnalyticCycle others = iProcessed;
  others.insert(others.end(), iRemaining.begin(), iRemaining.end());
  YaxListPtrYaxVariationalBend shared;
  for (YaxVarAnalyticCycle* other : YaxVarBendCycleIndex(others).CyclesSharingBendsWith(*this))
    other->SharesBendWith(*this, &shared);
  choice.TakeShared(shared);
  choice.TakeTheRest();
}

void YaxVarParallelCycle::CreateSolverObjects(YaxITezAdvanced* iSolver) {
  YaxListPtrYaxVariationalWall walls;
  GetWalls(walls);
  YaxListPtrYaxVariationalGlue glues;
  GetGlues(glues);
  for (YaxVariationalGlue* glue : glues)
    if (glue != nullptr) glue->AddToSolver(iSolver);
  YaxVariationalCartonModel* model = GetModel();
  for (int i = 0; i < model->GetNumberOfWalls(); ++i)
    if (YaxVariationalWall* wall = model->GetWall(i); wall->GetRootRigidSet() == nullptr)
      wall->CreateWallRigidSet(iSolver);

  YaxListPtrYaxVariationalBend bends;
  GetBends(bends);
  for (int position : _solvedBends) {
    YaxVariationalBend* bend = bends[position + 1]->GetEquivalentBend();
    bend->AllowAngleAgainstOrientation();
    if (bend->GetTezAxisLine() == nullptr) {
      bend->ResetResults();
      bend->AddToSolver(iSolver);
    }
    if (bend->GetAngleConstraint() != nullptr) continue;
    double angle = 0.0, altitude = 0.0;
    if (bend->GetAnalyticAngle(angle)) bend->CreateAngleConstraint(iSolver, angle, true);
    if (bend->GetAnalyticAltitude(altitude)) bend->FixAltitude(altitude, 0.0, model->GetThickness());
  }
  for (YaxVariationalBend* bend : bends)
    if (YaxVariationalBend* equivalent = bend->GetEquivalentBend();
        equivalent->GetAngleConstraint() == nullptr)
      equivalent->AddTezBendToSolver(iSolver);
}

void YaxVarParallelCycle::CompleteSolverObjects(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipTezSolver", __FILE__, __LINE__);
    return;
  }
  YaxVariationalCartonModel* model = GetModel();
  YaxListPtrYaxVariationalBend bends;
  GetBends(bends);
  std::vector<bool> solved(static_cast<size_t>(bends.Size()), false);
  // A bend folded flat keeps its angle: the free linkage could not tell +pi from -pi.
  for (int position : _solvedBends) {
    solved[static_cast<size_t>(position)] = true;
    YaxVariationalBend* bend = bends[position + 1]->GetEquivalentBend();
    double angle = 0.0;
    bend->GetAnalyticAngle(angle);
    if (std::fabs(std::fabs(angle) - kPi) >= model->GetAngleTestTolerance())
      bend->RemoveAngleConstraint(iSolver);
  }
  bool someFree = false;
  for (int j = 0; j < bends.Size(); ++j) {
    if (solved[static_cast<size_t>(j)]) continue;
    someFree = true;
    YaxVariationalBend* bend = bends[j + 1]->GetEquivalentBend();
    if (bend->isCurvedBend()) {
      YaxSysCheckFailure("ExpressionCheck:!pVarBend -> isCurvedBend()", __FILE__, __LINE__);
      continue;
    }
    if (bend->GetTezAxisLine() != nullptr) continue;
    bend->ResetResults();
    bend->InitializeVariables(iSolver);
    bend->AddToSolver(iSolver);
    double altitude = 0.0, angle = 0.0;
    if (!bend->GetAnalyticAltitude(altitude)) altitude = 0.0;
    if (!bend->GetAnalyticAngle(angle)) angle = 0.0;
    bend->FixAltitude(altitude, model->GetMinAltitude(angle), model->GetMaxAltitude(angle));
    static_cast<YaxVariationalLinearBend*>(bend)->SetInputAltitude(altitude);
  }
  if (!someFree) return;
  for (YaxVariationalBend* bend : bends) {
    double angle = 0.0;
    if (bend->HasTargetAngle() && bend->GetAnalyticAngle(angle))
      bend->CreateAngleConstraint(iSolver, angle, true);
  }
}

void YaxVarParallelCycle::Reset() {
  YaxListPtrYaxVariationalBend bends;
  GetBends(bends);
  YaxListPtrYaxVariationalGlue glues;
  GetGlues(glues);
  RemovePlaneObjects(bends, glues);
}

std::unique_ptr<YaxMathMxNFullMatrix> YaxVarParallelCycle::GetClosureMatrix(
    YaxListPtrYaxVariationalBend& oBends) {
  GetBends(oBends);
  return std::make_unique<YaxMathMxNFullMatrix>(YaxMathMxNMatrix(0, oBends.Size()));
}

std::unique_ptr<YaxMathMxNFullMatrix> YaxVarParallelCycle::GetAllSolutions() const {
  YaxListPtrYaxVariationalBend bends;
  GetBends(bends);
  auto solutions = std::make_unique<YaxMathMxNFullMatrix>(YaxMathMxNMatrix(1, bends.Size()));
  for (int j = 0; j < bends.Size(); ++j) {
    double angle = 0.0;
    if (bends[j + 1] != nullptr && bends[j + 1]->GetAnalyticAngle(angle)) solutions->SetCoef(0, j, angle);
  }
  return solutions;
}
