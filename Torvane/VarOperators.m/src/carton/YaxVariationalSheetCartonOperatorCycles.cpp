// Cycle building and classification of the sheet-carton operator.
#include <algorithm>
#include <map>
#include <numbers>
#include <unordered_map>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVarCartonCycleFinder.h"

namespace {

using Cycle = YaxVariationalSheetCartonCycleImpl;

// The cycle words of the analysis trace, by YaxVarSheetCartonCycleStatus.
const char* StatusWord(int iStatus) {
  switch (iStatus) {
    case YaxVarSheetCartonCycle_Unknown: return " is unknown";
    case YaxVarSheetCartonCycle_UnderDefined: return " is underdefined";
    case YaxVarSheetCartonCycle_WellDefined: return " is welldefined";
    case YaxVarSheetCartonCycle_Independent: return " is independent";
    case YaxVarSheetCartonCycle_OverDefined: return " is overdefined";
    case YaxVarSheetCartonCycle_NotConnected: return " is not connected";
    case YaxVarSheetCartonCycle_WellDefinedWithCurvedBend: return " is well defined with curved bend";
    case YaxVarSheetCartonCycle_InvalidBend: return " contains an invalid bend";
    // A null word marks a status outside the list above. ClassifyCycles then reports a check
    // failure and does not count the cycle as blocking.
    default: return nullptr;
  }
}

// Statuses whose trace line is followed by a full dump of the cycle. Unknown, not connected and
// well defined with curved bend get their word alone.
bool DescribesCycle(int iStatus) {
  return iStatus == YaxVarSheetCartonCycle_UnderDefined || iStatus == YaxVarSheetCartonCycle_WellDefined ||
         iStatus == YaxVarSheetCartonCycle_Independent || iStatus == YaxVarSheetCartonCycle_OverDefined ||
         iStatus == YaxVarSheetCartonCycle_InvalidBend;
}

}  // namespace

// Counts the faces that carry both a target angle and an orientation, and writes both input lists
// to the trace on the way. CheckInput turns any count above zero into an error.
int YaxVariationalSheetCartonOperatorImpl::CountAngleOrientationConflicts() {
  int count = 0;
  for (YaxGeometry* face : _listOfTargetAngleFaces)
    if (_listOfOrientationFaces.Contains(face)) ++count;
  *_pTraceOutput << _listOfTargetAngleFaces.Size() << " modified angles :"
                 << "\n";
  // The face lists count from 1 and the value vectors from 0, so face 1 goes with
  // _targetAngles[0]. Adding to one without the other shifts the later pairs.
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i)
    if (const YaxGeometry* face = _listOfTargetAngleFaces[i])
      *_pTraceOutput << face->GetPersistentTag() << "  "
                     << " ( " << _targetAngles[static_cast<size_t>(i - 1)] << " ) "
                     << "\n";
  *_pTraceOutput << _listOfOrientationFaces.Size() << " angles whose domain is specified :"
                 << "\n";
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i)
    *_pTraceOutput << _listOfOrientationFaces[i]->GetPersistentTag() << " ( "
                   << _orientations[static_cast<size_t>(i - 1)] << " ) "
                   << "\n";
  return count;
}

// Runs the analysis in a fixed order: build the cycles, move inputs to representative bends, merge
// parallel-pair targets, classify, then merge and fix walls. A nonzero result of the build is
// handed back as it is, a failed target merge gives 1, and otherwise the answer is the number of
// blocking cycles, so 0 means that nothing stands in the way.
int YaxVariationalSheetCartonOperatorImpl::AnalyseCartonCycles() {
  *_pTraceOutput << "create simplified model "
                 << "\n";
  LoadCartonSolver();
  // The analysis goes on without a solver; the model's tolerances are handed over only when there
  // is one.
  if (_pSolver != nullptr) {
    double linear = 0.0, angular = 0.0;
    _cartonModel.GetTolerances(linear, angular);
    _pSolver->SetTolerances(linear, angular);
  }
  const int built = BuildCartonCycles();
  if (built != 0) return built;
  // The targets given on faces enter _targetBends only in this call, so it has to precede
  // MergeParallelPairTargets, which searches that list by bend pointer.
  MoveInputsToEquivalentBends();
  if (MergeParallelPairTargets() != 0) return 1;
  for (int i = 1; i <= _cartonModel.GetNumberOfCycles(); ++i) Cycle::OfModel(_cartonModel, i)->ComputeDOF();
  *_pTraceOutput << _cartonModel.GetNumberOfCycles() << " cycles in the model "
                 << "\n";
  const int notWellDefined = ClassifyCycles();
  // Walls are merged only after classification, because the WallReach shared by the cycles there
  // relies on walls and connections that do not change.
  MergeWallsOfEquivalentBends();
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) {
    YaxVariationalWall* wall = _cartonModel.GetWall(i);
    // A wall that is its own parent was not merged, so it gets no line.
    if (wall->GetParent() == wall) continue;
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    out << "walls ";
    YaxVariationalWall::Dump(out, *wall) << " and ";
    YaxVariationalWall::Dump(out, *wall->GetParent()) << " are merged."
                                                      << "\n";
  }
  // The choice depends on the status, hence the place after ClassifyCycles.
  for (int i = 1; i <= _cartonModel.GetNumberOfCycles(); ++i) {
    Cycle* cycle = Cycle::OfModel(_cartonModel, i);
    if (cycle->GetStatus() == YaxVarSheetCartonCycle_Independent) cycle->GlueCycleWalls();
  }
  PropagateFixedWalls();
  return notWellDefined;
}

// Orientations and targets on a bend that is not its class's representative are handed to the
// representative, with the sign of their frames: a target gains pi, an orientation flips. That holds
// for the faces' inputs and for the connections' alike, or a connection on such a bend would be
// counted and never imposed.
void YaxVariationalSheetCartonOperatorImpl::MoveInputsToEquivalentBends() {
  // Falls back to the bend itself when it has no equivalent. The sign is set to 1 on each call, so
  // nothing carries over from the previous entry although the loops share one variable.
  auto representative = [](YaxVariationalBend* iBend, int& oSign) {
    oSign = 1;
    YaxVariationalBend* equivalent = iBend->GetEquivalentBend(&oSign);
    return equivalent != nullptr ? equivalent : iBend;
  };
  int sign = 1;
  for (BendOrientation& entry : _orientedBends) {
    entry.bend = representative(entry.bend, sign);
    // With opposite frames, orientation 1 becomes -1 and -1 becomes 1; an orientation of 0 stays
    // 0.
    entry.orientation = static_cast<short>(sign * entry.orientation);
    entry.bend->SetOrientation(entry.orientation);
  }
  for (BendValue& entry : _targetBends) {
    entry.bend = representative(entry.bend, sign);
    // A target of pi/2 on a bend with the opposite frame becomes 3pi/2. The sum is not brought
    // back into a range here.
    if (sign != 1) entry.value += std::numbers::pi;
  }
  for (BendValue& entry : _softTargetBends) {
    YaxVariationalBend* equivalent = representative(entry.bend, sign);
    // A soft target already on its representative keeps its value, and its preferred angle is not
    // set again.
    if (equivalent == entry.bend) continue;
    entry.bend = equivalent;
    if (sign != 1) entry.value += std::numbers::pi;
    equivalent->SetPreferredAngle(entry.value);
  }
  for (int i = 1; i <= _listOfOrientationFaces.Size(); ++i) {
    YaxVariationalBend* bend = _cartonModel.FindBend(_listOfOrientationFaces[i]);
    // A face without a bend in the model adds nothing, so _orientedBends may gain fewer entries
    // than the face list holds. The face list and _orientations themselves stay unchanged, which
    // lets CheckTargetsAndOrientations read them later.
    if (bend == nullptr) continue;
    YaxVariationalBend* equivalent = representative(bend, sign);
    const auto orientation = static_cast<short>(sign * _orientations[static_cast<size_t>(i - 1)]);
    _orientedBends.push_back({equivalent, orientation});
    if (equivalent != bend) equivalent->SetOrientation(orientation);
  }
  for (int i = 1; i <= _listOfTargetAngleFaces.Size(); ++i) {
    YaxVariationalBend* bend = _cartonModel.FindBend(_listOfTargetAngleFaces[i]);
    if (bend == nullptr) continue;
    YaxVariationalBend* equivalent = representative(bend, sign);
    const double target = _targetAngles[static_cast<size_t>(i - 1)];
    _targetBends.push_back({equivalent, sign == 1 ? target : target + std::numbers::pi});
  }
}

// Replaces the targets on two parallel bends by one target on the internal bend created for the
// pair. Pair i belongs to created connection i + 1, so the two lists must keep the same order.
// Returns 1 when a bend of the pair or its axis is missing, otherwise 0.
int YaxVariationalSheetCartonOperatorImpl::MergeParallelPairTargets() {
  for (size_t i = 0; i < _listOfPairsOfParallelBends.size(); ++i) {
    auto* internal =
        static_cast<YaxVariationalBend*>(_cartonModel.GetCreatedConnection(static_cast<int>(i) + 1));
    if (internal == nullptr) continue;
    YaxVariationalBend* first = _listOfPairsOfParallelBends[i].first;
    YaxVariationalBend* second = _listOfPairsOfParallelBends[i].second;
    if (first == nullptr || second == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pFirst && pSecond", __FILE__, __LINE__);
      return 1;
    }
    auto find = [&](const YaxVariationalBend* iBend) {
      return std::find_if(_targetBends.begin(), _targetBends.end(),
                          [&](const BendValue& iEntry) { return iEntry.bend == iBend; });
    };
    // Both bends need a target; with one alone there is no sum to impose, and that target stays
    // where it is.
    if (find(first) == _targetBends.end() || find(second) == _targetBends.end()) continue;
    auto firstEntry = find(first);
    double t1 = firstEntry->value;
    _targetBends.erase(firstEntry);
    // Looked up again because the erase above invalidates iterators into the vector from the
    // erased place on.
    auto secondEntry = find(second);
    const double t2 = secondEntry->value;
    _targetBends.erase(secondEntry);
    YaxMathLine firstLine, secondLine;
    if (first->GetRotationAxis(firstLine) < 0 || second->GetRotationAxis(secondLine) < 0) {
      YaxSysCheckFailure(
          "ExpressionCheck:SUCCEEDED(pFirst->GetRotationAxis(firstLine)) && "
          "SUCCEEDED(pSecond->GetRotationAxis(secondLine))",
          __FILE__, __LINE__);
      return 1;
    }
    // The angles add up directly only when the axes point the same way. With targets 0.5 and 0.25
    // the internal bend gets 0.75 for axes in the same direction, and 0.75 + pi, about 3.89, for
    // opposite ones.
    if (firstLine.GetDirection() * secondLine.GetDirection() <= 0.0) t1 += std::numbers::pi;
    _targetBends.push_back({internal, t1 + t2});
    internal->SetTargetAngle(t1 + t2);
    // The set goes to ComputeStatus along with the targets, since these two bends no longer appear
    // in _targetBends.
    _mergedTargetBends.insert(first);
    _mergedTargetBends.insert(second);
  }
  return 0;
}

// Gives each cycle its status, writes it to the trace and returns how many cycles block the run.
// It also sets _hasInvalidInput when a cycle contains an invalid bend.
int YaxVariationalSheetCartonOperatorImpl::ClassifyCycles() {
  // The three lists are taken once, after inputs were moved and pair targets merged, so all cycles
  // are judged against the same bends.
  const YaxListPtrYaxVariationalBend targets = BendsOf(_targetBends);
  const YaxListPtrYaxVariationalBend oriented = OrientedBends();
  const YaxListPtrYaxVariationalBend soft = BendsOf(_softTargetBends);
  int notWellDefined = 0;
  // The walls and their connections stay as they are while the cycles are classified.
  Cycle::WallReach reach;
  for (int k = 0; k < _cartonModel.GetNumberOfCycles(); ++k) {
    Cycle* cycle = Cycle::OfModel(_cartonModel, k + 1);
    cycle->ComputeStatus(targets, oriented, _listOfConnectionObjects, soft, _mergedTargetBends, &reach);
    const int status = cycle->GetStatus();
    const char* word = StatusWord(status);
    if (word == nullptr) {
      *_pTraceOutput << " unknown DOF!!! "
                     << "\n";
      YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
    } else {
      *_pTraceOutput << " Cycle " << k << word << "\n";
      if (DescribesCycle(status)) *_pTraceOutput << "description du cycle = " << *cycle << "\n";
      // An overdefined cycle blocks unless _checkTargetAngles is set. One well-defined, one
      // independent and one overdefined cycle thus give 1 without the flag and 0 with it.
      const bool blocks = status != YaxVarSheetCartonCycle_WellDefined &&
                          status != YaxVarSheetCartonCycle_Independent &&
                          (status != YaxVarSheetCartonCycle_OverDefined || !_checkTargetAngles);
      if (blocks) ++notWellDefined;
      if (status == YaxVarSheetCartonCycle_InvalidBend) _hasInvalidInput = true;
    }
    *_pTraceOutput << " its DOF equals to " << cycle->GetDOF() << "\n";
    std::vector<YaxVarAnalyticCycle*> concurrent;
    cycle->GetConcurrentAnalyticCycles(concurrent);
    *_pTraceOutput << " and contains " << static_cast<int>(concurrent.size())
                   << " concurrent cycles or concurrentWithPairs "
                   << "\n";
    // Done after the status and the description are out, so the trace shows the cycle as it was
    // classified.
    for (YaxVarAnalyticCycle* each : concurrent) each->ReplaceBendsByEquivalents();
  }
  return notWellDefined;
}

void YaxVariationalSheetCartonOperatorImpl::MergeWallsOfEquivalentBends() {
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    YaxVariationalBend* equivalent = bend->GetEquivalentBend();
    // A bend that represents its own class has nothing to merge.
    if (equivalent == nullptr || equivalent == bend) continue;
    YaxListPtrYaxVariationalWall walls, equivalentWalls;
    bend->GetWalls(walls);
    equivalent->GetWalls(equivalentWalls);
    for (int k = 1; k <= walls.Size();) {
      YaxVariationalWall* wall = walls[k];
      if (equivalentWalls.Contains(wall)) {
        walls.RemovePosition(k);
        equivalentWalls.RemoveValue(wall);
      }
      ++k;
    }
    // The merge needs exactly one remaining wall on each side, or it would be unclear which wall
    // goes with which. Otherwise the failure is reported and the next bend is taken.
    if (walls.Size() != 1 || equivalentWalls.Size() != 1) {
      YaxSysCheckFailure("ExpressionCheck:listOfEquivalentWalls.Size() == 1 && listOfWalls.Size() == 1",
                         __FILE__, __LINE__);
      continue;
    }
    // If the bend joins walls A and B and its representative joins A and C, the shared A drops out
    // and B is merged into C.
    walls[1]->MergeInto(equivalentWalls[1]);
  }
}

// Works in two passes over the plain glues: the first links the glues of each connected group to
// one head, the second spreads the fixed flag from wall to wall across them.
void YaxVariationalSheetCartonOperatorImpl::PropagateFixedWalls() {
  std::vector<YaxVariationalGlue*> plain;
  for (int i = 0; i < _cartonModel.GetNumberOfGlues(); ++i) {
    YaxVariationalGlue* glue = _cartonModel.GetGlue(i);
    if (!glue->IsPlainGlue()) continue;
    glue->SetNextGlue(nullptr);
    plain.push_back(glue);
  }
  // From this level on, the flags start afresh from the reference wall alone. Below it, the flags
  // already on the walls are the starting points.
  if (_cartonModel.GetNoxLevel() >= YaxNoxVersionLevel_CrtUpdateMultiCycles) {
    for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) _cartonModel.GetWall(i)->ClearFixed();
    if (YaxVariationalWall* reference = _cartonModel.FindWall(_pReferenceWall)) {
      reference->SetFixed();
      // The reference wall may have been merged into another, so its parent is fixed as well.
      reference->GetParent()->SetFixed();
    }
  }
  std::unordered_set<const YaxVariationalGlue*> remaining(plain.begin(), plain.end());
  for (YaxVariationalGlue* head : plain) {
    // The erase is also the test: a glue already reached from an earlier head is gone from the set
    // and starts no group of its own.
    if (!remaining.erase(head)) continue;
    std::vector<YaxVariationalGlue*> queue{head};
    std::unordered_set<const YaxVariationalWall*> visited;
    // Goes by index because the queue grows inside the loop, which may move its storage.
    for (size_t q = 0; q < queue.size(); ++q) {
      YaxListPtrYaxVariationalWall walls;
      queue[q]->GetWalls(walls);
      for (YaxVariationalWall* wall : walls) {
        if (!visited.insert(wall).second) continue;
        YaxListPtrYaxVariationalConnection glues;
        wall->GetGlues(glues);
        for (YaxVariationalConnection* each : glues) {
          auto* glue = static_cast<YaxVariationalGlue*>(each);
          // This turns away glues already linked and also those that are not plain, which were
          // never put in the set.
          if (!remaining.erase(glue)) continue;
          queue.push_back(glue);
          // Glues point straight at the head, not at their predecessor. In a group g1, g2, g3
          // headed by g1, both g2 and g3 point to g1, and g1 keeps null.
          glue->SetNextGlue(head);
        }
      }
    }
  }
  std::vector<YaxVariationalWall*> fixed;
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i)
    if (_cartonModel.GetWall(i)->IsFixed()) fixed.push_back(_cartonModel.GetWall(i));
  std::unordered_set<const YaxVariationalWall*> listed(fixed.begin(), fixed.end());
  // The list grows while it is read. With A fixed and glues A-B and B-C, A brings in B and B
  // brings in C. The listed set admits each wall once, so the loop ends even when the glues form a
  // ring.
  for (size_t m = 0; m < fixed.size(); ++m) {
    YaxListPtrYaxVariationalConnection glues;
    fixed[m]->GetGlues(glues);
    for (YaxVariationalConnection* each : glues) {
      auto* glue = static_cast<YaxVariationalGlue*>(each);
      if (!glue->IsPlainGlue()) continue;
      YaxListPtrYaxVariationalWall walls;
      glue->GetWalls(walls);
      for (YaxVariationalWall* wall : walls) {
        wall->SetFixed();
        if (listed.insert(wall).second) fixed.push_back(wall);
      }
    }
  }
}
