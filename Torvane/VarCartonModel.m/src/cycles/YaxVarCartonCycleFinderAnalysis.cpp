// The classification of the rings into analytic cycles, the check of the
// internal bends they ask for, and their grouping into sheet-carton cycles.
#include <algorithm>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVarParallelCycle.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVarCartonCycleFinder.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// Rings with fewer than four bends get no analytic cycle; the count is of bends only, so glues in
// the ring do not help to reach it.
constexpr int kFewestAnalyticBends = 4;
// Two apexes with three axes each need six bends, so a ring of four or five never reaches the
// two-apex search.
constexpr int kFewestTwoApexBends = 6;

bool IsConcurrent(const YaxVarAnalyticCycle& iCycle) { return iCycle.GetType() == varCONCURRENT; }

// The key under which equivalent bends share one entry of _byClass. A bend without an equivalent
// stands for itself; the argument must not be null.
YaxVariationalBend* ClassOf(YaxVariationalBend* iBend) {
  YaxVariationalBend* equivalent = iBend->GetEquivalentBend();
  return equivalent != nullptr ? equivalent : iBend;
}

}  // namespace

// The groups of analytic cycles, with the groups that hold each bend and each
// class of equivalent bends: a new cycle finds the groups it touches through
// its own bends, never by a walk over every grouped cycle. A group absorbed by
// another keeps its number and points to the absorbing one.
class YaxVarCartonCycleFinder::CycleGrouping {
 public:
  // Only a reference to the pair list is kept, so the list must outlive the grouping.
  explicit CycleGrouping(const YaxListPtrYaxVariationalBend& iCoincidentPairs) : _pairs(iCoincidentPairs) {}

  // The live groups touching the cycle, by number, in the order of the
  // sequence.
  std::vector<size_t> TouchingGroups(const YaxVarAnalyticCycle& iCycle) {
    YaxListPtrYaxVariationalBend bends;
    iCycle.GetBends(bends);
    std::vector<size_t> touching;
    // An index entry holds the number a group had when the cycle was entered. That group may have
    // been absorbed since, so each number goes through Find before it is used.
    auto add = [&](const std::vector<size_t>* iGroups) {
      if (iGroups == nullptr) return;
      for (size_t group : *iGroups) touching.push_back(Find(group));
    };
    for (YaxVariationalBend* bend : bends)
      if (bend != nullptr) add(Holders(_byClass, ClassOf(bend)));
    // A bend whose axis is one line with another's brings the other's groups
    // along.
    for (int k = 1; k + 1 <= _pairs.Size(); k += 2) {
      // The list counts from 1, so the pairs are entries 1 and 2, then 3 and 4. The loop bound
      // leaves out a last entry without a partner.
      YaxVariationalBend* p = _pairs[k];
      YaxVariationalBend* q = _pairs[k + 1];
      if (p == nullptr || q == nullptr) continue;
      // If the cycle holds q, the groups holding p count as touched even when the cycle shares no
      // bend with them, and the other way round below.
      if (bends.Contains(q)) add(Holders(_byBend, p));
      if (bends.Contains(p)) add(Holders(_byBend, q));
    }
    // Cycles that still hold connection descriptions may share one without
    // sharing a bend.
    for (const auto& [cycle, group] : _withConnections)
      if (cycle->SharesBendWith(iCycle) != 0) touching.push_back(Find(group));
    // One group often comes up through several bends. Join needs each number once, since a
    // repeated first group would be appended to itself and then cleared. Sorting also makes the
    // lowest number the one that survives.
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    return touching;
  }

  // Every bend of the cycle is a bend of some cycle of the group.
  bool AddsNoBend(const YaxVarAnalyticCycle& iCycle, size_t iGroup) {
    // The test goes by the bend itself, not by its class: an equivalent of a grouped bend still
    // counts as new. A null entry is never indexed, so it makes the answer false.
    YaxListPtrYaxVariationalBend bends;
    iCycle.GetBends(bends);
    return std::all_of(bends.begin(), bends.end(), [&](YaxVariationalBend* iBend) {
      const std::vector<size_t>* groups = Holders(_byBend, iBend);
      return groups != nullptr &&
             std::any_of(groups->begin(), groups->end(), [&](size_t iEach) { return Find(iEach) == iGroup; });
    });
  }

  void AddGroup(YaxVarAnalyticCycle* iCycle) {
    // A new group is its own parent, which is how Find recognises a live group.
    _groups.emplace_back();
    _parent.push_back(_groups.size() - 1);
    Enter(iCycle, _groups.size() - 1);
  }

  // The later touching groups move into the first, which takes the cycle.
  void Join(YaxVarAnalyticCycle* iCycle, const std::vector<size_t>& iTouching) {
    // Expects a non-empty list of distinct live groups in rising order, as TouchingGroups returns
    // it. With {1, 3}, the cycles of group 3 are appended to group 1, group 3 is emptied and its
    // parent becomes 1, then the new cycle is entered in 1. Index entries that still say 3 stay
    // valid through Find.
    const size_t first = iTouching.front();
    for (size_t k = 1; k < iTouching.size(); ++k) {
      CycleGroup& other = _groups[iTouching[k]];
      _groups[first].insert(_groups[first].end(), other.begin(), other.end());
      other.clear();
      _parent[iTouching[k]] = first;
    }
    Enter(iCycle, first);
  }

  // The groups that are not empty, in the order of the sequence.
  std::vector<CycleGroup> Groups() const {
    // A group absorbed by Join is left empty in _groups to keep the numbering, so it is filtered
    // out here.
    std::vector<CycleGroup> groups;
    for (const CycleGroup& group : _groups)
      if (!group.empty()) groups.push_back(group);
    return groups;
  }

 private:
  using Index = std::unordered_map<const YaxVariationalBend*, std::vector<size_t>>;

  static const std::vector<size_t>* Holders(const Index& iIndex, const YaxVariationalBend* iBend) {
    const auto found = iIndex.find(iBend);
    return found == iIndex.end() ? nullptr : &found->second;
  }
  // Follows parents up to the live group and shortens the path on the way: with 5 -> 3 -> 1, a
  // search from 5 sets the parent of 5 to 1 and ends there. It terminates because Join hangs a
  // group only under a lower number.
  size_t Find(size_t iGroup) {
    while (_parent[iGroup] != iGroup) iGroup = _parent[iGroup] = _parent[_parent[iGroup]];
    return iGroup;
  }
  // Indexes the bends the cycle has at this moment; a bend added to the cycle later would not be
  // found. The same group number may be stored several times for one bend.
  void Enter(YaxVarAnalyticCycle* iCycle, size_t iGroup) {
    _groups[iGroup].push_back(iCycle);
    YaxListPtrYaxVariationalBend bends;
    iCycle->GetBends(bends);
    for (YaxVariationalBend* bend : bends) {
      if (bend == nullptr) continue;
      _byClass[ClassOf(bend)].push_back(iGroup);
      _byBend[bend].push_back(iGroup);
    }
    // Cycles whose descriptions have all become bends are found through the indexes. Only those
    // that still list one go here, and they must stay alive while the grouping is queried, because
    // SharesBendWith is called on them.
    YaxListPtrYaxVarCrtConnection connections;
    iCycle->GetConnections(connections);
    if (!connections.IsEmpty()) _withConnections.emplace_back(iCycle, iGroup);
  }

  const YaxListPtrYaxVariationalBend& _pairs;
  std::vector<CycleGroup> _groups;  // by number, in the order of the sequence
  std::vector<size_t> _parent;
  Index _byClass;
  Index _byBend;
  std::vector<std::pair<const YaxVarAnalyticCycle*, size_t>> _withConnections;
};

// The raw pointer is read before the move empties the argument. It serves as the map key and as
// the handle the other lists store.
YaxVarAnalyticCycle* YaxVarCartonCycleFinder::Keep(std::unique_ptr<YaxVarAnalyticCycle> iCycle) {
  YaxVarAnalyticCycle* cycle = iCycle.get();
  _ownedCycles.emplace(cycle, std::move(iCycle));
  return cycle;
}

// Returns null for a cycle that is not owned here or was already released. The raw pointer stays
// in _listOfAnalyticCycles, so a caller that lets the result die must keep it out of that list.
std::unique_ptr<YaxVarAnalyticCycle> YaxVarCartonCycleFinder::Release(YaxVarAnalyticCycle* iCycle) {
  auto found = _ownedCycles.find(iCycle);
  if (found == _ownedCycles.end()) return nullptr;
  std::unique_ptr<YaxVarAnalyticCycle> cycle = std::move(found->second);
  _ownedCycles.erase(found);
  return cycle;
}

void YaxVarCartonCycleFinder::AnalyseChordlessCycles() {
  const std::vector<YaxTezGraphCycle> rings = _graphSolver.GetChordlessCycles();
  _setOfCoincidentAxisBends.clear();
  if (!_listOfAllPairsOfParallelBends.empty())
    YaxSysCheckFailure("ExpressionCheck:_listOfAllPairsOfParallelBends.Size()==0", __FILE__, __LINE__);
  _pModel->ClearInputConnections();
  // Parallel cycles wait here instead of joining _listOfAnalyticCycles at once: they skip the
  // border check and are grouped after the others, so that one adding no bend to a single existing
  // group can be dropped.
  std::vector<YaxVarAnalyticCycle*> parallel;
  for (size_t r = 0; r < rings.size(); ++r) {
    YaxListPtrYaxVariationalBend bends;
    YaxListPtrYaxVariationalGlue glues;
    if (!CollectCycleConnections(rings[r], static_cast<YaxULONG32>(r), bends, glues)) return;
    ClassifyCycle(bends, glues, parallel);
  }
  // Must run before the grouping: it removes cycles that do not fit and adds internal bends to the
  // rest, and the grouping indexes the bends as they are when a cycle is entered.
  CheckCycleTopology();
  CycleGrouping grouping(_listOfCoincidentAxisBends);
  for (YaxVarAnalyticCycle* cycle : std::vector<YaxVarAnalyticCycle*>(_listOfAnalyticCycles))
    RemoveRedundantCycles(cycle, grouping, false);
  for (YaxVarAnalyticCycle* cycle : parallel) {
    if (RemoveRedundantCycles(cycle, grouping, true) == 0)
      _listOfAnalyticCycles.push_back(cycle);
    else
      Discard(cycle);
  }
  CreateSheetCartonCycles(grouping);
  ReleaseTemporaryConnections();
}

// Tries the closed forms in a fixed order and stops at the first that fits: parallel, one apex,
// two apexes, then parallel pairs. A ring that fits none simply yields no analytic cycle.
void YaxVarCartonCycleFinder::ClassifyCycle(const YaxListPtrYaxVariationalBend& iBends,
                                            const YaxListPtrYaxVariationalGlue& iGlues,
                                            std::vector<YaxVarAnalyticCycle*>& ioParallelCycles) {
  if (iBends.Size() < kFewestAnalyticBends) return;
  bool coincidentPairs = false;
  const bool parallel = AreBendAxesParallel(iBends, coincidentPairs);
  // Such a ring gets no cycle of its own, but its pairs, listed by AreBendAxesParallel, later tie
  // groups together in TouchingGroups.
  if (coincidentPairs) return;
  if (parallel) {
    auto cycle = std::make_unique<YaxVarParallelCycle>(_pModel);
    cycle->SetBends(iBends);
    cycle->SetGlues(iGlues);
    ioParallelCycles.push_back(Keep(std::move(cycle)));
    return;
  }
  // From here on the forms take bends alone, so a ring with a glue can only be solved as a
  // parallel cycle.
  if (!iGlues.IsEmpty()) return;
  YaxMathPoint apex(0.0, 0.0, 0.0);
  // The apex search is skipped when two neighbouring axes share a direction; such a ring goes on
  // to the two-apex and parallel-pair searches.
  if (CheckConsecutiveAxes(iBends) && FindConcurrentApex(iBends, apex, true)) {
    auto cycle = std::make_unique<YaxVarConcurrentCycle>(_pModel);
    cycle->SetBends(iBends);
    cycle->SetApex(apex);
    _listOfAnalyticCycles.push_back(Keep(std::move(cycle)));
    return;
  }
  if (iBends.Size() >= kFewestTwoApexBends && CreateTwoApexCycles(iBends)) return;
  CreateConcurrentCycleWithParallelPairs(iBends);
}

// Walls that carry two bends of a cycle with an internal bend must have them
// next to each other on one border loop: otherwise the new bend would cut
// across the wall.
void YaxVarCartonCycleFinder::CheckCycleTopology() {
  _pModel->ResetCreatedConnections();
  // Cells of the bends of all listed cycles, not just the one being checked, so a bend of another
  // cycle lying between two bends separates them. The set is filled once: internal bends made
  // below do not enter it, and bends of rejected cycles stay.
  std::unordered_set<const YaxGeometry*> cells;
  int descriptions = 0;
  for (const YaxVarAnalyticCycle* cycle : _listOfAnalyticCycles) {
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    for (const YaxVariationalBend* bend : bends)
      if (bend != nullptr) cells.insert(bend->GetCell());
    YaxListPtrYaxVarCrtConnection connections;
    cycle->GetConnections(connections);
    descriptions += connections.Size();
  }
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  // With no description anywhere there is no internal bend to place. A single one is enough to
  // have the concurrent cycles checked, including those without a description.
  if (descriptions == 0) {
    out << "topological validity check not run "
        << "\n";
    return;
  }
  YaxITezAdvanced* solver = nullptr;
  for (size_t c = 0; c < _listOfAnalyticCycles.size();) {
    YaxVarAnalyticCycle* cycle = _listOfAnalyticCycles[c];
    if (!IsConcurrent(*cycle)) {
      ++c;
      continue;
    }
    TraceCycleUnderCheck(*cycle);
    bool stop = false;
    const bool valid = FitsWallBorders(*cycle, cells, stop);
    // The cycles not yet reached stay in the list unchecked and keep their descriptions; the
    // solver is still removed after the loop.
    if (stop) break;
    if (!valid) {
      out << " INVALID ! "
          << "\n";
      // The index does not advance here, because erasing entry 2 moves entry 3 into its place. The
      // pointer leaves the list before Discard destroys the cycle.
      _listOfAnalyticCycles.erase(_listOfAnalyticCycles.begin() + static_cast<long>(c));
      Discard(cycle);
      continue;
    }
    out << " VALID ! "
        << "\n";
    MakeInternalBends(*cycle, solver);
    ++c;
  }
  if (solver != nullptr) YaxITezAdvanced::Remove(solver);
}

void YaxVarCartonCycleFinder::TraceCycleUnderCheck(const YaxVarAnalyticCycle& iCycle) const {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << " check cycle composed of ";
  YaxListPtrYaxVariationalBend bends;
  iCycle.GetBends(bends);
  for (const YaxVariationalBend* bend : bends)
    if (bend != nullptr) out << *bend << " ";
  YaxListPtrYaxVarCrtConnection connections;
  iCycle.GetConnections(connections);
  for (YaxVarCrtConnection* connection : connections)
    if (auto* described = dynamic_cast<YaxVarCrtConnectionImp*>(connection)) {
      YaxVarCrtConnectionImp::Dump(out, *described);
      out << " ";
    }
  // The line is left open for the caller, which completes it with the verdict.
  out << " -> ";
}

bool YaxVarCartonCycleFinder::FitsWallBorders(const YaxVarAnalyticCycle& iCycle,
                                              const std::unordered_set<const YaxGeometry*>& iCells,
                                              bool& oStop) const {
  oStop = false;
  YaxListPtrYaxVariationalBend bends;
  iCycle.GetBends(bends);
  // Held as base-class pointers so that the connections of a wall can be looked up directly.
  const std::unordered_set<const YaxVariationalConnection*> ofCycle(bends.begin(), bends.end());
  YaxListPtrYaxVariationalWall walls;
  iCycle.GetWalls(walls);
  for (const YaxVariationalWall* wall : walls) {
    if (wall == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pVarWall", __FILE__, __LINE__);
      continue;
    }
    YaxListPtrYaxVariationalConnection connections;
    wall->GetConnections(connections);
    std::vector<const YaxGeometry*> onWall;
    int count = 0;
    for (const YaxVariationalConnection* connection : connections)
      if (connection != nullptr && connection->IsBend() && ofCycle.contains(connection)) {
        ++count;
        onWall.push_back(connection->GetCell());
      }
    constexpr int kBendsPerWall = 2;
    // Whether the check ends depends on the answer of the failure report: 0 stops it, any other
    // value lets the loop go on, and the wall then passes without a border test.
    if (count > kBendsPerWall && YaxSysCheckFailure("ExpressionCheck:nbBend <= 2", __FILE__, __LINE__) == 0) {
      oStop = true;
      return false;
    }
    // Walls with fewer than two of the cycle's bends have no order to respect, and a bend without
    // a cell cannot be located on the border.
    if (count != kBendsPerWall || onWall[0] == nullptr || onWall[1] == nullptr) continue;
    if (!AreNeighboursOnBorder(*wall, onWall[0], onWall[1], iCells)) return false;
  }
  return true;
}

// On each border loop, the cells of the cycle's bends in loop order: the two
// must both be absent, or stand next to each other (first and last count as
// neighbours).
bool YaxVarCartonCycleFinder::AreNeighboursOnBorder(
    const YaxVariationalWall& iWall, const YaxGeometry* iFirst, const YaxGeometry* iSecond,
    const std::unordered_set<const YaxGeometry*>& iCells) const {
  YaxListPtr<YaxGeometry> border;
  YaxListValShort loopStarts;
  iWall.GetBoundary(border, loopStarts);
  for (int loop = 1; loop <= loopStarts.Size(); ++loop) {
    // Loop starts are 1-based positions in the border list. With 10 cells and starts 1 and 7, the
    // loops cover 1 to 6 and 7 to 10; the last one ends at the list's size.
    const int begin = loopStarts[loop];
    const int end = loop < loopStarts.Size() ? loopStarts[loop + 1] : border.Size() + 1;
    std::vector<const YaxGeometry*> listed;
    for (int k = begin; k < end; ++k) {
      // Border cells are mapped to their bend cell and listed once, so a bend that borders the
      // loop in several pieces takes one position. Cells of no cycle bend are left out and do not
      // separate neighbours.
      const YaxGeometry* cell = _pModel->GetEquivalentBendCell(border[k]);
      if (cell != nullptr && iCells.contains(cell) &&
          std::find(listed.begin(), listed.end(), cell) == listed.end())
        listed.push_back(cell);
    }
    // Positions start at 1 so that 0 can mean absent from this loop.
    auto position = [&](const YaxGeometry* iCell) {
      const auto found = std::find(listed.begin(), listed.end(), iCell);
      return found == listed.end() ? 0L : static_cast<long>(found - listed.begin()) + 1;
    };
    const long p1 = position(iFirst), p2 = position(iSecond);
    // One bend on this loop and the other elsewhere means the internal bend would have to join two
    // different loops.
    if ((p1 == 0) != (p2 == 0)) return false;
    if (p1 == 0) continue;
    // With five cells listed, positions 1 and 5 give a gap of 4, which is 5 - 1, so they are
    // neighbours around the closed loop; positions 1 and 3 give 2 and fail.
    const long gap = std::labs(p2 - p1);
    if (gap != 1 && gap != static_cast<long>(listed.size()) - 1) return false;
  }
  return true;
}

// Walks a local list, so removing descriptions from the cycle does not disturb the loop. A
// description that already has a bend is not created again, so cycles listing the same one receive
// the same bend.
void YaxVarCartonCycleFinder::MakeInternalBends(YaxVarAnalyticCycle& ioCycle, YaxITezAdvanced*& ioSolver) {
  YaxListPtrYaxVarCrtConnection connections;
  ioCycle.GetConnections(connections);
  for (YaxVarCrtConnection* description : connections) {
    if (_pModel->FindBendOfInputConnection(description) == nullptr)
      _pModel->CreateCartonConnection(description);
    if (ioSolver == nullptr) ioSolver = _pModel->CreateCartonSolver();
    YaxVariationalBend* bend = _pModel->FindBendOfInputConnection(description);
    // When no bend came out of the description, the cycle keeps it; the grouping then compares
    // that cycle by its descriptions, and ReleaseTemporaryConnections takes it away at the end.
    if (bend == nullptr) continue;
    bend->InitializeFromGeometry(ioSolver);
    bend->RemoveAltitudeEquations();
    ioCycle.AddBend(bend);
    ioCycle.RemoveConnection(description);
  }
}

int YaxVarCartonCycleFinder::RemoveRedundantCycles(YaxVarAnalyticCycle* iCycle, CycleGrouping& ioGrouping,
                                                   bool iCheckRedundancy) {
  if (iCycle == nullptr)
    return YaxSysCheckFailure("ExpressionCheck:ipCycle && pOtherCycle", __FILE__, __LINE__) == 0;
  const std::vector<size_t> touching = ioGrouping.TouchingGroups(*iCycle);
  if (touching.empty()) {
    ioGrouping.AddGroup(iCycle);
    return 0;
  }
  // A cycle touching two or more groups is kept even if all its bends are known, because it is
  // what links those groups into one.
  if (touching.size() == 1 && iCheckRedundancy && ioGrouping.AddsNoBend(*iCycle, touching.front())) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    out << "Jette cycle car redondant "
        << "\n"
        << " \t \t cycle redondant jete : ";
    YaxListPtrYaxVariationalBend bends;
    iCycle->GetBends(bends);
    for (const YaxVariationalBend* bend : bends)
      if (bend != nullptr) out << *bend << " ";
    out << " "
        << "\n";
    return 1;
  }
  ioGrouping.Join(iCycle, touching);
  return 0;
}

void YaxVarCartonCycleFinder::CreateSheetCartonCycles(CycleGrouping& ioGrouping) {
  for (const CycleGroup& group : ioGrouping.Groups()) {
    // One sheet-carton cycle per live group. Ownership passes from the finder with Release, while
    // _listOfAnalyticCycles keeps its raw pointers to the same cycles.
    auto* sheetCycle = YaxVariationalSheetCartonCycleImpl::Create(_pModel, YaxVarSheetCartonCycle_Unknown);
    for (YaxVarAnalyticCycle* cycle : group)
      if (std::unique_ptr<YaxVarAnalyticCycle> owned = Release(cycle))
        sheetCycle->AddAnalyticCycle(std::move(owned));
  }
}

YaxVarCrtConnectionImp* YaxVarCartonCycleFinder::NewTemporaryConnection() {
  // Each description is allocated on its own, so the returned pointer stays valid when the vector
  // grows, until ReleaseTemporaryConnections clears it.
  _listOfTemporaryConnections.push_back(std::make_unique<YaxVarCrtConnectionImp>(nullptr, _pModel));
  return _listOfTemporaryConnections.back().get();
}

// Nothing keeps a pointer to a description once the descriptions go: not the
// bends made from them, not the model's inputs, and not a cycle that still lists
// one because no bend was made from it or its walls were never checked (the
// cycles outlive the finder, and comparing two of them reads their descriptions).
void YaxVarCartonCycleFinder::ReleaseTemporaryConnections() {
  for (const auto& description : _listOfTemporaryConnections) {
    // The lookups by description come before the model forgets it, and all links are cut before
    // the clear below frees the objects.
    if (YaxVariationalBend* bend = _pModel->FindBendOfInputConnection(description.get()))
      bend->ClearInputConnection();
    if (YaxVariationalGlue* glue = _pModel->FindGlueOfInputConnection(description.get()))
      glue->ClearInputConnection();
    _pModel->ForgetInputConnection(description.get());
    // The listed cycles may already belong to sheet-carton cycles and are reached through the raw
    // list; the next loop covers those the finder still owns. A cycle in both gets the call twice.
    for (YaxVarAnalyticCycle* cycle : _listOfAnalyticCycles) cycle->RemoveConnection(description.get());
    for (const auto& entry : _ownedCycles) entry.second->RemoveConnection(description.get());
  }
  _listOfTemporaryConnections.clear();
}
