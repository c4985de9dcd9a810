// Degrees of freedom and status of a sheet-carton cycle.
#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

namespace {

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
    return found == _members.end() ? nullptr : &found->second;
  }

 private:
  std::unordered_map<const YaxVariationalBend*, std::vector<YaxVariationalConnection*>> _members;
};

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

int YaxVariationalSheetCartonCycleImpl::ComputeStatus(
    const YaxListPtrYaxVariationalBend& iTargetBends, const YaxListPtrYaxVariationalBend& iOrientedBends,
    const YaxListPtrYaxVariationalConnection& iInputConnections,
    const YaxListPtrYaxVariationalBend& iSoftTargetBends, const BendSet& iOperatorTargetedBends) {
  const BendSet bends(_listOfBends.begin(), _listOfBends.end());
  const std::unordered_set<const YaxVariationalGlue*> glues(_listOfGlues.begin(), _listOfGlues.end());
  int nTarget = 0;
  for (const YaxVariationalBend* bend : iTargetBends) {
    if (bend == nullptr) continue;
    if (IsInactiveUntargeted(*bend, iOperatorTargetedBends)) {
      _status = YaxVarSheetCartonCycle_InvalidBend;
      return 1;
    }
    if (bends.contains(bend)) ++nTarget;
  }
  int nCurved = 0;
  for (const YaxVariationalBend* bend : _listOfBends) {
    if (!bend->isCurvedBend()) continue;
    ++nCurved;
  }
  if (nCurved != 0) _curvedBendsReady = false;
  int nOrient = 0;
  for (const YaxVariationalBend* bend : iOrientedBends)
    if (bend != nullptr && bends.contains(bend) && !IsInactiveUntargeted(*bend, iOperatorTargetedBends))
      ++nOrient;
  int nInputs = 0;
  for (const YaxVariationalConnection* connection : iInputConnections) {
    if (connection == nullptr) continue;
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
    if (bends.contains(bend) && !bend->HasTargetAngle()) ++nSoft;
  }
  if (_pModel != nullptr && _pModel->IsMidSurfaceMode()) {
    const bool onlyCurved =
        std::all_of(_listOfBends.begin(), _listOfBends.end(),
                    [](const YaxVariationalBend* iBend) { return iBend->isCurvedBend(); });
    if (nCurved == 0)
      _status = YaxVarSheetCartonCycle_WellDefined;
    else
      _status = nTarget != 0 || !onlyCurved ? YaxVarSheetCartonCycle_WellDefinedWithCurvedBend
                                            : YaxVarSheetCartonCycle_Independent;
    return 0;
  }
  const int result = ClassifyByCounts(nTarget, nCurved, nOrient, nInputs, nSoft, iSoftTargetBends);
  if (_status == YaxVarSheetCartonCycle_Independent) return result;
  if (!IsLinkedToReferenceWall()) _status = YaxVarSheetCartonCycle_NotConnected;
  return result;
}

int YaxVariationalSheetCartonCycleImpl::ClassifyByCounts(
    int iTargets, int iCurved, int iOrientations, int iInputs, int iSoft,
    const YaxListPtrYaxVariationalBend& iSoftTargetBends) {
  if (_dof == iTargets) {
    _status = iCurved != 0 ? YaxVarSheetCartonCycle_OverDefined : YaxVarSheetCartonCycle_WellDefined;
    return 0;
  }
  if (_dof < iTargets) {
    _status = YaxVarSheetCartonCycle_OverDefined;
    return 1;
  }
  if (iSoft >= _dof) {
    _status = YaxVarSheetCartonCycle_WellDefined;
    for (YaxVariationalBend* bend : iSoftTargetBends)
      if (bend != nullptr && _listOfBends.Contains(bend)) bend->UsePreferredAngleAsTarget();
    return 0;
  }
  if (iOrientations == 0 && iTargets == 0 && iInputs == 0) {
    _status = YaxVarSheetCartonCycle_Independent;
    return 0;
  }
  _status = iTargets + iCurved == _dof ? YaxVarSheetCartonCycle_WellDefinedWithCurvedBend
                                       : YaxVarSheetCartonCycle_UnderDefined;
  return 1;
}

bool YaxVariationalSheetCartonCycleImpl::IsLinkedToReferenceWall() const {
  if (_listOfConnections.IsEmpty()) {
    YaxSysCheckFailure("ExpressionCheck:_listOfConnections.Size()", __FILE__, __LINE__);
    return false;
  }
  const YaxVariationalConnection* first = _listOfConnections[1];
  YaxListPtrYaxVariationalWall roots;
  first->GetWalls(roots);
  if (roots.IsEmpty()) {
    YaxSysCheckFailure("ExpressionCheck:listOfWalls.Size()", __FILE__, __LINE__);
    return false;
  }
  std::deque<YaxVariationalWall*> queue{roots[1]};
  std::unordered_set<const YaxVariationalWall*> reached{roots[1]};
  if (roots[1]->IsFixed()) return true;
  while (!queue.empty()) {
    const YaxVariationalWall* wall = queue.front();
    queue.pop_front();
    for (const YaxVariationalConnection* connection : wall->Connections()) {
      YaxVariationalWall* other = wall->GetOtherWall(connection);
      if (other == nullptr) continue;
      if (other->IsFixed()) return true;
      if (reached.insert(other).second) queue.push_back(other);
    }
  }
  return false;
}

void YaxVariationalSheetCartonCycleImpl::ComputeDOF() {
  const ClassIndex connectionClasses(_listOfConnections);
  Reach reach;
  YaxListPtrYaxVariationalBend running;
  std::vector<YaxListPtrYaxVariationalBend> activeBends;
  for (const auto& cycle : _listOfAnalyticCycles) {
    YaxListPtrYaxVariationalBend active;
    cycle->GetActiveBends(active);
    // Only the bends new to the running list can widen the reach.
    for (YaxVariationalBend* bend : active) {
      running.Append(bend);
      if (!reach.Holds(bend)) Collect(*bend, connectionClasses, reach);
    }
    YaxListPtrYaxVariationalGlue glues;
    cycle->GetGlues(glues);
    for (const YaxVariationalGlue* glue : glues) Collect(*glue, connectionClasses, reach);
    activeBends.push_back(std::move(active));
  }
  const size_t n = _listOfAnalyticCycles.size();
  if (n > 0) {
    // Which sub-cycles hold each bend, to find neighbours without comparing every pair.
    std::unordered_map<const YaxVariationalBend*, std::vector<size_t>> holders;
    for (size_t k = 0; k < n; ++k) {
      YaxListPtrYaxVariationalBend bends;
      _listOfAnalyticCycles[k]->GetBends(bends);
      for (const YaxVariationalBend* bend : bends) holders[bend].push_back(k);
    }
    auto dk = [&](size_t k) { return activeBends[k].Size() - 3; };
    std::unordered_set<const YaxVariationalBend*> free;
    for (size_t k = 0; k < n; ++k)
      if (dk(k) > 0) free.insert(activeBends[k].begin(), activeBends[k].end());

    std::vector<size_t> order;
    std::vector<bool> ordered(n, false);
    int activeCount = 0;
    for (const YaxVariationalBend* bend : _listOfBends)
      if (bend->IsActive()) ++activeCount;
    auto pickSmallest = [&](const std::vector<size_t>& iCandidates) -> long {
      long best = -1;
      int minimum = activeCount;
      for (size_t k : iCandidates)
        if (!ordered[k] && dk(k) < minimum) {
          minimum = dk(k);
          best = static_cast<long>(k);
        }
      return best;
    };
    auto neighbours = [&](size_t iCycle) {
      std::vector<size_t> found;
      YaxListPtrYaxVariationalBend bends;
      _listOfAnalyticCycles[iCycle]->GetBends(bends);
      for (const YaxVariationalBend* bend : bends)
        for (size_t k : holders[bend])
          if (k != iCycle && std::find(found.begin(), found.end(), k) == found.end()) found.push_back(k);
      std::sort(found.begin(), found.end());
      return found;
    };
    std::vector<size_t> all(n);
    for (size_t k = 0; k < n; ++k) all[k] = k;
    long next = pickSmallest(all);
    if (next < 0) next = 0;
    while (next >= 0) {
      order.push_back(static_cast<size_t>(next));
      ordered[static_cast<size_t>(next)] = true;
      if (order.size() == n) break;
      next = pickSmallest(neighbours(order.back()));
      if (next >= 0) continue;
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
      if (next < 0) YaxSysCheckFailure("ExpressionCheck:idx != -1", __FILE__, __LINE__);
    }

    auto removeClass = [&](const YaxVariationalBend* iBend) {
      const YaxVariationalBend* representative = iBend->GetEquivalentBend();
      std::erase_if(free, [&](const YaxVariationalBend* iMember) {
        return iMember == iBend || iMember->GetEquivalentBend() == representative;
      });
    };
    while (!free.empty()) {
      bool chosen = false;
      for (size_t k : order) {
        for (const YaxVariationalBend* bend : activeBends[k])
          if (free.contains(bend)) {
            removeClass(bend);
            ++_dof;
            chosen = true;
            break;
          }
        if (chosen) break;
      }
      for (size_t k : order) {
        const YaxListPtrYaxVariationalBend& bends = activeBends[k];
        int settled = 0;
        for (const YaxVariationalBend* bend : bends)
          if (!free.contains(bend)) ++settled;
        if (settled < bends.Size() - 3) continue;
        for (const YaxVariationalBend* bend : bends)
          if (free.contains(bend)) removeClass(bend);
        YaxListPtrYaxVariationalGlue glues;
        _listOfAnalyticCycles[k]->GetGlues(glues);
        for (const YaxVariationalGlue* glue : glues)
          if (glue->GetKind() == YaxVarGlue_Coplanar) ++_dof;
      }
      if (!chosen) break;
    }
  }

  // The connections outside the sub-cycles, one per class of equivalent bends.
  std::vector<YaxVariationalConnection*> rest;
  {
    const std::unordered_set<const YaxVariationalBend*> inSubCycles(running.begin(), running.end());
    std::unordered_set<const YaxVariationalBend*> classes;
    for (YaxVariationalBend* bend : _listOfBends)
      if (bend->IsActive() && !inSubCycles.contains(bend) && classes.insert(bend->GetEquivalentBend()).second)
        rest.push_back(bend);
    for (YaxVariationalGlue* glue : _listOfGlues)
      if (!reach.Holds(glue)) rest.push_back(glue);
  }
  const ClassIndex restClasses(rest);
  const int limitStart = _pModel != nullptr ? _pModel->GetNumberOfBends() + _pModel->GetNumberOfGlues() : 0;

  // Does the bend close, within three walls, a chain that the reach already holds?
  auto closesShortChain = [&](YaxVariationalWall* iInside) {
    if (_pModel != nullptr) _pModel->ResetWallIndices();
    iInside->SetIndex(0);
    std::unordered_set<const YaxVariationalConnection*> seen = reach.connections;
    int limit = limitStart;
    std::deque<YaxVariationalWall*> queue{iInside};
    while (!queue.empty()) {
      YaxVariationalWall* wall = queue.front();
      queue.pop_front();
      if (wall == nullptr) break;
      YaxListPtrYaxVariationalConnection connections;
      wall->GetActiveConnections(connections);
      bool gaveNew = false;
      for (const YaxVariationalConnection* connection : connections) {
        if (connection->GetDOF() >= 2 || !seen.insert(connection).second) continue;
        gaveNew = true;
        YaxVariationalWall* other = wall->GetOtherWall(connection);
        if (other == nullptr) continue;
        other->SetIndex(wall->GetIndex() + (connection->IsBend() ? 1 : 0));
        if (reach.Holds(other)) limit = std::min(limit, other->GetIndex());
        if (other->GetIndex() < limit) queue.push_back(other);
      }
      if (!gaveNew) break;
    }
    return limit <= 3;
  };
  // One pass from the last connection to the first; true when it reached something.
  auto pass = [&]() {
    bool progress = false;
    for (auto it = rest.rbegin(); it != rest.rend(); ++it) {
      const YaxVariationalConnection* connection = *it;
      if (reach.Holds(connection)) continue;
      const WallSplit split = SplitWalls(*connection, reach);
      if (!connection->IsBend()) {
        const auto kind = static_cast<const YaxVariationalGlue*>(connection)->GetKind();
        if (kind != YaxVarGlue_Coplanar && split.insideCount > 0) {
          Collect(*connection, restClasses, reach);
          progress = true;
        }
        continue;
      }
      if (split.outsideCount == 0 && split.insideCount > 0) {
        Collect(*connection, restClasses, reach);
        progress = true;
      } else if (split.insideCount > 0 && split.outsideCount > 0 && closesShortChain(split.inside)) {
        Collect(*connection, restClasses, reach);
        return true;
      }
    }
    return progress;
  };
  int accumulated = 0;
  for (;;) {
    while (pass()) {
    }
    const YaxVariationalConnection* lastOutside = nullptr;
    const YaxVariationalConnection* stop = nullptr;
    for (const YaxVariationalConnection* connection : rest) {
      if (connection == nullptr || reach.Holds(connection)) continue;
      if (SplitWalls(*connection, reach).insideCount > 0) {
        stop = connection;
        break;
      }
      lastOutside = connection;
    }
    if (stop != nullptr) {
      const bool closes = SplitWalls(*stop, reach).outsideCount == 0;
      Collect(*stop, restClasses, reach);
      accumulated += stop->GetDOF() - (closes ? 3 : 0);
      if (closes) break;
      continue;
    }
    if (lastOutside == nullptr) break;
    Collect(*lastOutside, restClasses, reach);
    accumulated += lastOutside->GetDOF();
  }
  _dof += accumulated;
  if (_dofReduced) --_dof;
}
