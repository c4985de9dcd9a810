// Degrees of freedom and status of a sheet-carton cycle.
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// The degrees of freedom that closing a loop of walls takes away.
constexpr int kLoopClosureDof = 3;
// A chain is short when it closes within this many walls.
constexpr int kShortChainWalls = 3;

// An inactive bend still counts as usable when the operator has given it a target.
bool IsInactiveUntargeted(const YaxVariationalBend& iBend,
                          const YaxVariationalSheetCartonCycleImpl::BendSet& iOperatorTargeted) {
  return !iBend.IsActive() && !iOperatorTargeted.contains(&iBend);
}

// The connections that one degree-of-freedom count has reached, with the walls they reach.
struct Reach {
  std::unordered_set<const YaxVariationalConnection*> connections;
  std::unordered_set<const YaxVariationalWall*> walls;

  bool Holds(const YaxVariationalConnection* iConnection) const { return connections.contains(iConnection); }
  bool Holds(const YaxVariationalWall* iWall) const { return walls.contains(iWall); }
  // The reach only grows: taking a connection marks its root walls as reached, and taking it again
  // changes nothing.
  void Take(const YaxVariationalConnection& iConnection) {
    connections.insert(&iConnection);
    YaxListPtrYaxVariationalWall roots;
    iConnection.GetWalls(roots);
    for (const YaxVariationalWall* wall : roots) walls.insert(wall);
  }
};

// Bends of a list grouped by their representative, so that a connection brings its class along.
class ClassIndex {
 public:
  // Accepts the library's lists and std::vector alike. Nulls and glues are skipped, and the key is
  // the address of the representative bend.
  template <class List>
  explicit ClassIndex(const List& iList) {
    for (YaxVariationalConnection* connection : iList)
      if (connection != nullptr && connection->IsBend())
        _members[static_cast<YaxVariationalBend*>(connection)->GetEquivalentBend()].push_back(connection);
  }
  const std::vector<YaxVariationalConnection*>* MembersLike(
      const YaxVariationalConnection& iConnection) const {
    if (!iConnection.IsBend()) return nullptr;
    auto found = _members.find(static_cast<const YaxVariationalBend&>(iConnection).GetEquivalentBend());
    // The pointer leads into the map, which does not change after construction, so it stays valid
    // as long as the index does.
    return found == _members.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<const YaxVariationalBend*, std::vector<YaxVariationalConnection*>> _members;
};

// Takes the connection itself first, since it need not be in the indexed list. A glue has no class
// and is taken alone.
void Collect(const YaxVariationalConnection& iConnection, const ClassIndex& iClasses, Reach& ioReach) {
  ioReach.Take(iConnection);
  if (const auto* members = iClasses.MembersLike(iConnection))
    for (const YaxVariationalConnection* member : *members) ioReach.Take(*member);
}

// Root walls of a connection inside and outside the reach.
struct WallSplit {
  YaxVariationalWall* inside = nullptr;
  YaxVariationalWall* outside = nullptr;
  int insideCount = 0;
  int outsideCount = 0;
};
// For a connection between a reached wall A and a new wall B this gives inside A, outside B and a
// count of 1 each. With several walls on one side the pointer is to the last of them.
WallSplit SplitWalls(const YaxVariationalConnection& iConnection, const Reach& iReach) {
  WallSplit split;
  YaxListPtrYaxVariationalWall roots;
  iConnection.GetWalls(roots);
  for (YaxVariationalWall* wall : roots) {
    if (iReach.Holds(wall)) {
      split.inside = wall;
      ++split.insideCount;
    } else {
      split.outside = wall;
      ++split.outsideCount;
    }
  }
  return split;
}

}  // namespace

// Needs _dof from ComputeDOF. The order is: reject inactive targets, count the inputs that fall in
// this cycle, compare the counts with _dof, then look for a fixed wall.
int YaxVariationalSheetCartonCycleImpl::ComputeStatus(
    const YaxListPtrYaxVariationalBend& iTargetBends, const YaxListPtrYaxVariationalBend& iOrientedBends,
    const YaxListPtrYaxVariationalConnection& iInputConnections,
    const YaxListPtrYaxVariationalBend& iSoftTargetBends, const BendSet& iOperatorTargetedBends,
    WallReach* ioReach) {
  const BendSet bends(_listOfBends.begin(), _listOfBends.end());
  const std::unordered_set<const YaxVariationalGlue*> glues(_listOfGlues.begin(), _listOfGlues.end());
  int nTarget = 0;
  for (const YaxVariationalBend* bend : iTargetBends) {
    if (bend == nullptr) continue;
    // Tested before membership, so an inactive target that belongs to another cycle also gives
    // this status and stops the run.
    if (IsInactiveUntargeted(*bend, iOperatorTargetedBends)) {
      _status = YaxVarSheetCartonCycle_InvalidBend;
      return 1;
    }
    if (bends.contains(bend)) ++nTarget;
  }
  // Curved bends with point bends raise the target count; the others are counted apart, because
  // ClassifyByCounts treats them as unknowns with their own status.
  int nCurved = 0;
  // A curved fold described at its sample points holds the angle its frames show: a given angle.
  for (const YaxVariationalBend* bend : _listOfBends) {
    if (!bend->isCurvedBend()) continue;
    if (static_cast<const YaxVariationalCurvedBend*>(bend)->HasPointBends())
      ++nTarget;
    else
      ++nCurved;
  }
  if (nCurved != 0) _curvedBendsReady = false;
  int nOrient = 0;
  // An inactive oriented bend is passed over here, whereas an inactive target ends the
  // classification.
  for (const YaxVariationalBend* bend : iOrientedBends)
    if (bend != nullptr && bends.contains(bend) && !IsInactiveUntargeted(*bend, iOperatorTargetedBends))
      ++nOrient;
  int nInputs = 0;
  for (const YaxVariationalConnection* connection : iInputConnections) {
    if (connection == nullptr) continue;
    // The sets compare addresses, and IsBend selects the set that matches the cast.
    if (connection->IsBend() ? bends.contains(static_cast<const YaxVariationalBend*>(connection))
                             : glues.contains(static_cast<const YaxVariationalGlue*>(connection)))
      ++nInputs;
  }
  int nSoft = 0;
  for (const YaxVariationalBend* bend : iSoftTargetBends) {
    if (bend == nullptr) continue;
    if (IsInactiveUntargeted(*bend, iOperatorTargetedBends)) {
      _status = YaxVarSheetCartonCycle_InvalidBend;
      return 1;
    }
    // A bend that already has a target angle cannot take up another freedom, so it is not counted
    // as soft.
    if (bends.contains(bend) && !bend->HasTargetAngle()) ++nSoft;
  }
  // In this mode neither _dof nor the search for a fixed wall plays a part, and the status does
  // not stop the run.
  if (_pModel != nullptr && _pModel->IsMidSurfaceMode()) {
    const bool onlyCurved =
        std::all_of(_listOfBends.begin(), _listOfBends.end(),
                    [](const YaxVariationalBend* iBend) { return iBend->isCurvedBend(); });
    // Two curved bends without point bends and without a target give Independent; one flat bend
    // added to them, or a target on one, gives WellDefinedWithCurvedBend.
    if (nCurved == 0)
      _status = YaxVarSheetCartonCycle_WellDefined;
    else
      _status = nTarget != 0 || !onlyCurved ? YaxVarSheetCartonCycle_WellDefinedWithCurvedBend
                                            : YaxVarSheetCartonCycle_Independent;
    return 0;
  }
  const int result = ClassifyByCounts(nTarget, nCurved, nOrient, nInputs, nSoft, iSoftTargetBends);
  // An Independent cycle has no input acting on it, so it keeps that status whether or not a fixed
  // wall can be reached.
  if (_status == YaxVarSheetCartonCycle_Independent) return result;
  // NotConnected replaces the status but not the result: an under-defined cycle without a fixed
  // wall still returns 1, a well-defined one still returns 0.
  if (!IsLinkedToReferenceWall(ioReach)) _status = YaxVarSheetCartonCycle_NotConnected;
  return result;
}

// The tests build on each other. With _dof 2 and no soft targets or curved bends, two targets give
// WellDefined, three give OverDefined, one gives UnderDefined, and no input at all gives
// Independent.
int YaxVariationalSheetCartonCycleImpl::ClassifyByCounts(
    int iTargets, int iCurved, int iOrientations, int iInputs, int iSoft,
    const YaxListPtrYaxVariationalBend& iSoftTargetBends) {
  if (_dof == iTargets) {
    // The targets already use up the freedoms, so a curved bend on top makes the cycle
    // over-defined, yet the run goes on. A cycle with _dof 0 and no target also ends here.
    _status = iCurved != 0 ? YaxVarSheetCartonCycle_OverDefined : YaxVarSheetCartonCycle_WellDefined;
    return 0;
  }
  if (_dof < iTargets) {
    _status = YaxVarSheetCartonCycle_OverDefined;
    return 1;
  }
  // Soft targets are compared with the whole _dof, not with what the targets leave over: with _dof
  // 2 and one target, one soft bend is not enough.
  if (iSoft >= _dof) {
    _status = YaxVarSheetCartonCycle_WellDefined;
    // Classifying changes the bends here: each soft target of this cycle takes its preferred
    // angle, even when there are more of them than freedoms.
    for (YaxVariationalBend* bend : iSoftTargetBends)
      if (bend != nullptr && _listOfBends.Contains(bend)) bend->UsePreferredAngleAsTarget();
    return 0;
  }
  // Comes after the soft targets, so a cycle settled by preferred angles counts as WellDefined and
  // not as Independent.
  if (iOrientations == 0 && iTargets == 0 && iInputs == 0) {
    _status = YaxVarSheetCartonCycle_Independent;
    return 0;
  }
  // With _dof 3 and two targets, one curved bend accounts for the last freedom; without it the
  // cycle is under-defined. Both cases return 1.
  _status = iTargets + iCurved == _dof ? YaxVarSheetCartonCycle_WellDefinedWithCurvedBend
                                       : YaxVarSheetCartonCycle_UnderDefined;
  return 1;
}

// Breadth first over the walls from the first wall of the first connection. A wall from which a
// search found no fixed wall leads to none; the walls on the way from the start to a fixed wall
// lead to one.
bool YaxVariationalSheetCartonCycleImpl::IsLinkedToReferenceWall(WallReach* ioReach) const {
  if (_listOfConnections.IsEmpty()) {
    YaxSysCheckFailure("ExpressionCheck:_listOfConnections.Size()", __FILE__, __LINE__);
    return false;
  }
  // One start wall stands for the whole cycle, which relies on the cycle's connections hanging
  // together. The lists count from 1.
  const YaxVariationalConnection* first = _listOfConnections[1];
  YaxListPtrYaxVariationalWall roots;
  first->GetWalls(roots);
  if (roots.IsEmpty()) {
    YaxSysCheckFailure("ExpressionCheck:listOfWalls.Size()", __FILE__, __LINE__);
    return false;
  }
  const YaxVariationalWall* start = roots[1];
  if (start->IsFixed()) return true;
  // Without a reach nothing is known in advance and the search runs in full.
  auto known = [ioReach](const YaxVariationalWall* iWall, bool iLinked) {
    return ioReach != nullptr && (iLinked ? ioReach->linked : ioReach->unlinked).contains(iWall);
  };
  if (known(start, true)) return true;
  if (known(start, false)) return false;
  std::deque<const YaxVariationalWall*> queue{start};
  // Serves both as the set of visited walls and as the way back; the start has no predecessor, and
  // that null ends the walk back.
  std::unordered_map<const YaxVariationalWall*, const YaxVariationalWall*> cameFrom{{start, nullptr}};
  // Records the path only: if the search went from S to A to B and B touches a fixed wall, then B,
  // A and S become linked, while walls visited off that path are not recorded.
  auto linkedThrough = [&](const YaxVariationalWall* iLast) {
    if (ioReach != nullptr)
      for (const YaxVariationalWall* wall = iLast; wall != nullptr; wall = cameFrom[wall])
        ioReach->linked.insert(wall);
    return true;
  };
  while (!queue.empty()) {
    const YaxVariationalWall* wall = queue.front();
    queue.pop_front();
    for (const YaxVariationalConnection* connection : wall->Connections()) {
      const YaxVariationalWall* other = wall->GetOtherWall(connection);
      if (other == nullptr) continue;
      // Neighbours are tested when they are found, so a fixed wall never enters the queue and the
      // search stops as early as it can.
      if (other->IsFixed()) return linkedThrough(wall);
      if (known(other, true)) return linkedThrough(wall);
      // Nothing fixed lies beyond a wall known to lead to none.
      if (known(other, false) || !cameFrom.emplace(other, wall).second) continue;
      queue.push_back(other);
    }
  }
  // The queue ran dry, so the answer holds for each wall visited, and a later cycle that starts at
  // one of them is answered at once.
  if (ioReach != nullptr)
    for (const auto& [wall, unused] : cameFrom) ioReach->unlinked.insert(wall);
  return false;
}

namespace {

using AnalyticCycles = std::vector<std::unique_ptr<YaxVarAnalyticCycle>>;
using ActiveBends = std::vector<YaxListPtrYaxVariationalBend>;

// Active bends of a sub-cycle beyond the three that close it.
int SurplusOf(const YaxListPtrYaxVariationalBend& iActive) { return iActive.Size() - 3; }

// Takes every sub-cycle's active bends and glues into the reach; the active bends of each, in order.
ActiveBends CollectSubCycles(const AnalyticCycles& iCycles, const ClassIndex& iClasses, Reach& ioReach,
                             YaxListPtrYaxVariationalBend& ioRunning) {
  // Entry k of the result belongs to sub-cycle k; the ordering and the counting below rely on the
  // matching positions.
  ActiveBends activeBends;
  for (const auto& cycle : iCycles) {
    YaxListPtrYaxVariationalBend active;
    cycle->GetActiveBends(active);
    // Only the bends new to the running list can widen the reach.
    for (YaxVariationalBend* bend : active) {
      ioRunning.Append(bend);
      // A bend already held was taken together with its class, so skipping it loses nothing.
      if (!ioReach.Holds(bend)) Collect(*bend, iClasses, ioReach);
    }
    YaxListPtrYaxVariationalGlue glues;
    cycle->GetGlues(glues);
    for (const YaxVariationalGlue* glue : glues) Collect(*glue, iClasses, ioReach);
    activeBends.push_back(std::move(active));
  }
  return activeBends;
}

// The order in which sub-cycles spend their freedoms: first the one with the fewest surplus bends,
// then each time the neighbour (a sub-cycle sharing a bend) of the last with the fewest, else the
// first unordered neighbour of any ordered one.
std::vector<size_t> OrderSubCycles(const AnalyticCycles& iCycles, const ActiveBends& iActive,
                                   int iActiveCount) {
  const size_t n = iCycles.size();
  // Which sub-cycles hold each bend, to find neighbours without comparing every pair.
  std::unordered_map<const YaxVariationalBend*, std::vector<size_t>> holders;
  // A sub-cycle's inactive bends make it a neighbour too, since GetBends is used here and not
  // GetActiveBends.
  for (size_t k = 0; k < n; ++k) {
    YaxListPtrYaxVariationalBend bends;
    iCycles[k]->GetBends(bends);
    for (const YaxVariationalBend* bend : bends) holders[bend].push_back(k);
  }
  std::vector<size_t> order;
  std::vector<bool> ordered(n, false);
  auto pickSmallest = [&](const std::vector<size_t>& iCandidates) -> long {
    long best = -1;
    // Starts from the cycle's number of active bends; a sub-cycle is picked only with a surplus
    // strictly below the smallest so far. With surpluses 2, 1, 1 the second is chosen, and -1
    // means that no candidate qualified.
    int minimum = iActiveCount;
    for (size_t k : iCandidates)
      if (!ordered[k] && SurplusOf(iActive[k]) < minimum) {
        minimum = SurplusOf(iActive[k]);
        best = static_cast<long>(k);
      }
    return best;
  };
  auto neighbours = [&](size_t iCycle) {
    std::vector<size_t> found;
    YaxListPtrYaxVariationalBend bends;
    iCycles[iCycle]->GetBends(bends);
    for (const YaxVariationalBend* bend : bends)
      for (size_t k : holders[bend])
        if (k != iCycle && std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
    // Ascending positions make ties in pickSmallest go to the lowest one, whatever the order of
    // the bends.
    std::sort(found.begin(), found.end());
    return found;
  };
  std::vector<size_t> all(n);
  for (size_t k = 0; k < n; ++k) all[k] = k;
  long next = pickSmallest(all);
  // Position 0 exists, because ComputeDOF calls this only when there are sub-cycles.
  if (next < 0) next = 0;
  while (next >= 0) {
    order.push_back(static_cast<size_t>(next));
    ordered[static_cast<size_t>(next)] = true;
    if (order.size() == n) break;
    next = pickSmallest(neighbours(order.back()));
    if (next >= 0) continue;
    // The last sub-cycle has no neighbour left to pick. This takes the lowest position that shares
    // a bend with any sub-cycle already ordered, without looking at its surplus.
    for (size_t k = 0; k < n && next < 0; ++k) {
      if (ordered[k]) continue;
      for (size_t o : order) {
        const std::vector<size_t> around = neighbours(o);
        if (std::find(around.begin(), around.end(), k) != around.end()) {
          next = static_cast<long>(k);
          break;
        }
      }
    }
    // No remaining sub-cycle shares a bend with the ordered ones. The loop ends with a partial
    // order, and those left out get no turn in SubCycleFreedoms.
    if (next < 0) YaxSysCheckFailure("ExpressionCheck:idx != -1", __FILE__, __LINE__);
  }
  return order;
}

// The freedoms the sub-cycles leave: in order, the first free bend settles its class and counts one;
// a sub-cycle whose bends are all settled but three settles the rest, and each coplanar glue of it
// counts one.
int SubCycleFreedoms(const AnalyticCycles& iCycles, const ActiveBends& iActive,
                     const std::vector<size_t>& iOrder) {
  // A sub-cycle with three active bends or fewer adds nothing here, as three bends that close it
  // leave no freedom; its bends enter only through a larger sub-cycle that shares them.
  std::unordered_set<const YaxVariationalBend*> free;
  for (const YaxListPtrYaxVariationalBend& active : iActive)
    if (SurplusOf(active) > 0) free.insert(active.begin(), active.end());
  // Equivalent bends fold together, so settling one settles its whole class at the cost of one
  // freedom.
  auto removeClass = [&](const YaxVariationalBend* iBend) {
    const YaxVariationalBend* representative = iBend->GetEquivalentBend();
    std::erase_if(free, [&](const YaxVariationalBend* iMember) {
      return iMember == iBend || iMember->GetEquivalentBend() == representative;
    });
  };
  int dof = 0;
  // For one sub-cycle of five active bends in separate classes, without glues, the surplus is 2.
  // The first round settles one bend and 1 < 2 leaves it open; the second settles another, 2
  // reaches the surplus and the last three are settled too. The result is 2.
  while (!free.empty()) {
    bool chosen = false;
    for (size_t k : iOrder) {
      for (const YaxVariationalBend* bend : iActive[k])
        if (free.contains(bend)) {
          removeClass(bend);
          ++dof;
          chosen = true;
          break;
        }
      if (chosen) break;
    }
    // Runs over all sub-cycles, since the class just removed can settle bends in several of them
    // and one closing can help the next in the order.
    for (size_t k : iOrder) {
      const YaxListPtrYaxVariationalBend& bends = iActive[k];
      int settled = 0;
      for (const YaxVariationalBend* bend : bends)
        if (!free.contains(bend)) ++settled;
      // Once only three bends are open, the settled ones determine them, so removing them below
      // costs no freedom.
      if (settled < SurplusOf(bends)) continue;
      for (const YaxVariationalBend* bend : bends)
        if (free.contains(bend)) removeClass(bend);
      YaxListPtrYaxVariationalGlue glues;
      iCycles[k]->GetGlues(glues);
      for (const YaxVariationalGlue* glue : glues)
        if (glue->GetKind() == YaxVarGlue_Coplanar) ++dof;
    }
    // With a partial order a free bend may belong to no ordered sub-cycle; without this exit the
    // loop would not end.
    if (!chosen) break;
  }
  return dof;
}

// The connections outside the sub-cycles: one active bend per class of equivalent bends, then the
// glues that the reach does not hold.
std::vector<YaxVariationalConnection*> ConnectionsOutside(const YaxListPtrYaxVariationalBend& iBends,
                                                          const YaxListPtrYaxVariationalGlue& iGlues,
                                                          const YaxListPtrYaxVariationalBend& iRunning,
                                                          const Reach& iReach) {
  std::vector<YaxVariationalConnection*> rest;
  const std::unordered_set<const YaxVariationalBend*> inSubCycles(iRunning.begin(), iRunning.end());
  std::unordered_set<const YaxVariationalBend*> classes;
  // The class is claimed last, after the other two tests, so an inactive bend cannot keep an
  // active equivalent out. A bend reached only through its class may still be listed; the reach
  // makes the later steps skip it.
  for (YaxVariationalBend* bend : iBends)
    if (bend->IsActive() && !inSubCycles.contains(bend) && classes.insert(bend->GetEquivalentBend()).second)
      rest.push_back(bend);
  for (YaxVariationalGlue* glue : iGlues)
    if (!iReach.Holds(glue)) rest.push_back(glue);
  return rest;
}

// The freedoms of the connections outside the sub-cycles, counted as the reach grows over them.
class ChainFreedoms {
 public:
  // The class index is built from the member _rest, which is declared before it; the parameter
  // iRest is already moved from by then. The reach is shared with the caller and grows in place.
  ChainFreedoms(YaxVariationalCartonModel* iModel, std::vector<YaxVariationalConnection*> iRest,
                Reach& ioReach)
      : _model(iModel),
        _rest(std::move(iRest)),
        _classes(_rest),
        _reach(ioReach),
        _limitStart(iModel != nullptr ? iModel->GetNumberOfBends() + iModel->GetNumberOfGlues() : 0) {}

  // Each round takes at least one more connection into the reach, so the count ends. For bends A-B
  // and B-C of one freedom each, with nothing reached and no short chain, the second starts the
  // chain for 1 and the first then touches wall B for 1 more, giving 2.
  int Count() {
    int accumulated = 0;
    for (;;) {
      // Repeats until a pass takes nothing, because a wall gained late in a pass can bring in a
      // connection already gone by.
      while (Pass()) {
      }
      const YaxVariationalConnection* lastOutside = nullptr;
      const YaxVariationalConnection* stop = nullptr;
      for (const YaxVariationalConnection* connection : _rest) {
        if (connection == nullptr || _reach.Holds(connection)) continue;
        if (SplitWalls(*connection, _reach).insideCount > 0) {
          stop = connection;
          break;
        }
        lastOutside = connection;
      }
      if (stop != nullptr) {
        // Must be read before Collect, which puts all walls of the connection inside. Pass has
        // already taken bends with both walls reached and other glues that touch the reach, so a
        // connection that closes here is a coplanar glue.
        const bool closes = SplitWalls(*stop, _reach).outsideCount == 0;
        Collect(*stop, _classes, _reach);
        // Closing a loop costs 3: a closing glue with a GetDOF of 3 adds nothing, one with less
        // lowers the total. A connection that leads to a new wall adds its GetDOF in full.
        accumulated += stop->GetDOF() - (closes ? kLoopClosureDof : 0);
        if (closes) break;
        continue;
      }
      if (lastOutside == nullptr) break;
      // Nothing left touches the reach, so the last untouched connection starts a separate chain
      // with its own freedoms.
      Collect(*lastOutside, _classes, _reach);
      accumulated += lastOutside->GetDOF();
    }
    return accumulated;
  }

 private:
  // Does the bend close, within three walls, a chain that the reach already holds?
  bool ClosesShortChain(YaxVariationalWall* iInside) {
    // The search keeps its distances in the walls' own indices, so values from an earlier search
    // are cleared and any numbering stored there is overwritten.
    if (_model != nullptr) _model->ResetWallIndices();
    iInside->SetIndex(0);
    // A copy, so the reach itself is not changed. Starting from its connections confines the
    // search to new ones: arriving at a reached wall then means a second way round, which is a
    // loop.
    std::unordered_set<const YaxVariationalConnection*> seen = _reach.connections;
    int limit = _limitStart;
    std::deque<YaxVariationalWall*> queue{iInside};
    while (!queue.empty()) {
      YaxVariationalWall* wall = queue.front();
      queue.pop_front();
      if (wall == nullptr) break;
      YaxListPtrYaxVariationalConnection connections;
      wall->GetActiveConnections(connections);
      bool gaveNew = false;
      for (const YaxVariationalConnection* connection : connections) {
        // Connections with two freedoms or more are too loose to carry a chain, and each remaining
        // one is followed once.
        if (connection->GetDOF() >= 2 || !seen.insert(connection).second) continue;
        gaveNew = true;
        YaxVariationalWall* other = wall->GetOtherWall(connection);
        if (other == nullptr) continue;
        // A bend adds one step and a glue none, so walls glued together count as one wall in the
        // chain.
        other->SetIndex(wall->GetIndex() + (connection->IsBend() ? 1 : 0));
        // Arriving at a reached wall lowers the limit, and only walls nearer than the limit are
        // searched further. From the inside wall, three new bends back to the reach give 3 and the
        // chain is short; four give 4 and, if the starting limit is no lower, it is not.
        if (_reach.Holds(other)) limit = std::min(limit, other->GetIndex());
        if (other->GetIndex() < limit) queue.push_back(other);
      }
      if (!gaveNew) break;
    }
    return limit <= kShortChainWalls;
  }

  // One pass from the last connection to the first; true when it reached something.
  bool Pass() {
    bool progress = false;
    // Goes backwards, so the glues, which ConnectionsOutside lists last, are tried before the
    // bends.
    for (auto it = _rest.rbegin(); it != _rest.rend(); ++it) {
      const YaxVariationalConnection* connection = *it;
      if (_reach.Holds(connection)) continue;
      const WallSplit split = SplitWalls(*connection, _reach);
      if (!connection->IsBend()) {
        const auto kind = static_cast<const YaxVariationalGlue*>(connection)->GetKind();
        // A glue that is not coplanar ties its walls together and is taken without counting a
        // freedom. Coplanar glues are left for Count, which adds their freedoms.
        if (kind != YaxVarGlue_Coplanar && split.insideCount > 0) {
          Collect(*connection, _classes, _reach);
          progress = true;
        }
        continue;
      }
      // Both sides are already reached, so the bend adds no wall and no freedom. The test on
      // insideCount leaves out a connection that reports no walls.
      if (split.outsideCount == 0 && split.insideCount > 0) {
        Collect(*connection, _classes, _reach);
        progress = true;
      } else if (split.insideCount > 0 && split.outsideCount > 0 && ClosesShortChain(split.inside)) {
        Collect(*connection, _classes, _reach);
        // Returns at once, so that the next pass starts again from the last connection with the
        // new wall in the reach.
        return true;
      }
    }
    return progress;
  }

  YaxVariationalCartonModel* _model;
  std::vector<YaxVariationalConnection*> _rest;
  ClassIndex _classes;
  Reach& _reach;
  int _limitStart;
};

}  // namespace

// Adds to the value already in _dof, so a recount needs SetDOF(0) first. As an example, a lone
// sub-cycle of five separate active bends gives 2, a chain bend outside it with one freedom gives
// 1 more, and ReduceDOF brings the total back to 2.
void YaxVariationalSheetCartonCycleImpl::ComputeDOF() {
  const ClassIndex connectionClasses(_listOfConnections);
  Reach reach;
  YaxListPtrYaxVariationalBend running;
  // Has to come first: it fills the reach and the running list, from which the connections outside
  // the sub-cycles are worked out.
  const ActiveBends activeBends = CollectSubCycles(_listOfAnalyticCycles, connectionClasses, reach, running);
  // OrderSubCycles starts from an existing sub-cycle and so needs at least one.
  if (!_listOfAnalyticCycles.empty()) {
    int activeCount = 0;
    for (const YaxVariationalBend* bend : _listOfBends)
      if (bend->IsActive()) ++activeCount;
    const std::vector<size_t> order = OrderSubCycles(_listOfAnalyticCycles, activeBends, activeCount);
    _dof += SubCycleFreedoms(_listOfAnalyticCycles, activeBends, order);
  }
  // The outside connections are picked from the reach as the sub-cycles left it; Count then widens
  // that same reach.
  ChainFreedoms chains(_pModel, ConnectionsOutside(_listOfBends, _listOfGlues, running, reach), reach);
  _dof += chains.Count();
  // Takes the one freedom off after both parts are counted, and does so on each call while the
  // flag is set.
  if (_dofReduced) --_dof;
}
