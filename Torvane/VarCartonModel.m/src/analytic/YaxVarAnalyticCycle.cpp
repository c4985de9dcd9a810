/*
 * Keeps the bends, walls and connections of one analytic cycle and finds out which cycles have a
 * bend in common. Bends are compared through their equivalent bend, so two different objects that
 * stand for the same fold count as shared; if none match, SharesBendWith turns to the connections.
 * YaxVarBendCycleIndex answers the question for a whole list of cycles at once, from a map built
 * in its constructor, but by bends only.
 */
#include "carton/YaxVarAnalyticCycle.h"

#include <algorithm>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxMathAxis.h"
#include "YaxVarCrtConnection.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

// A cycle without a model gets the number -1.
YaxVarAnalyticCycle::YaxVarAnalyticCycle(YaxVariationalCartonModel* iModel, YaxVarAnalyticCycleKind iKind)
    : _pModel(iModel),
      _cycleNumber(iModel != nullptr ? static_cast<int>(iModel->NextCycleNumber()) : -1),
      _kind(iKind) {}

// The copy keeps the number of its source instead of asking for a new one. The connections and the
// collected walls are left out: the walls are gathered again on demand, and a copy without
// connections can share a bend only through its bend list.
YaxVarAnalyticCycle::YaxVarAnalyticCycle(const YaxVarAnalyticCycle& iOther)
    : _listOfBends(iOther._listOfBends),
      _listOfGlues(iOther._listOfGlues),
      _pModel(iOther._pModel),
      _cycleNumber(iOther._cycleNumber),
      _kind(iOther._kind) {}

void YaxVarAnalyticCycle::SetAuxiliaryList(const YaxListPtrNoxVoidP&) {
  YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
}

void YaxVarAnalyticCycle::RemoveConnection(YaxVarCrtConnection* iConnection) {
  // Positions count from 1, and 0 means that the connection is not in the list, in which case
  // nothing happens.
  const int position = _listOfConnections.Locate(iConnection);
  if (position > 0) _listOfConnections.RemovePosition(position);
}

void YaxVarAnalyticCycle::GetWalls(YaxListPtrYaxVariationalWall& oWalls) const {
  // The walls are collected at the first call, from the bends the cycle has then, and later calls
  // copy the stored list. Neighbouring bends may name the same wall, hence the removal of
  // duplicates.
  if (_listOfWalls.IsEmpty()) {
    for (const YaxVariationalBend* bend : _listOfBends) {
      if (bend == nullptr) continue;
      YaxListPtrYaxVariationalWall walls;
      bend->GetWalls(walls);
      _listOfWalls.Append(walls);
    }
    _listOfWalls.RemoveDuplicates();
  }
  oWalls = _listOfWalls;
}

void YaxVarAnalyticCycle::GetActiveBends(YaxListPtrYaxVariationalBend& oBends) const {
  oBends.Empty();
  // The order of the bend list is kept. The tree solve matches the columns of a solution to this
  // order, so it must not change.
  for (YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr && bend->IsActive()) oBends.Append(bend);
}

// Uses the same test as GetActiveBends, so the count equals the size of that list.
int YaxVarAnalyticCycle::GetNumberOfActiveBends() const {
  int count = 0;
  for (const YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr && bend->IsActive()) ++count;
  return count;
}

void YaxVarAnalyticCycle::ReplaceBendsByEquivalents() {
  YaxListPtrYaxVariationalBend equivalents;
  // Null bends are dropped, but two bends with the same equivalent leave it in the list twice.
  for (const YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr) equivalents.Append(bend->GetEquivalentBend());
  _listOfBends = equivalents;
}

bool YaxVarAnalyticCycle::IsBendConsistent(YaxVariationalBend& iBend) const {
  return iBend.HasParallelWallLines();
}

// One walk: the bends before the first one without topology are tested (their altitudes measured
// again, for a concurrent cycle), and that bend then settles the answer. The test is no longer made
// once a bend has failed it.
bool YaxVarAnalyticCycle::AreBendsConsistent() {
  bool consistent = true;
  for (YaxVariationalBend* bend : _listOfBends) {
    if (bend == nullptr) continue;
    // This overrides an earlier failure: a failing bend followed by one without topology gives
    // true, while a failing bend followed by good ones gives false.
    if (!bend->HasTopology()) return true;
    consistent = consistent && IsBendConsistent(*bend);
  }
  return consistent;
}

int YaxVarAnalyticCycle::SharesBendWith(const YaxVarAnalyticCycle& iOther,
                                        YaxListPtrYaxVariationalBend* oShared) const {
  int count = 0;
  for (const YaxVariationalBend* theirs : iOther._listOfBends) {
    // Stops after the first of their bends that has a match. The count is thus the number of our
    // bends equivalent to that one, not the number of all shared bends; two cycles with two
    // different common bends still give 1.
    if (count != 0) break;
    if (theirs == nullptr) continue;
    const YaxVariationalBend* equivalent = theirs->GetEquivalentBend();
    for (YaxVariationalBend* ours : _listOfBends) {
      if (ours == nullptr || ours->GetEquivalentBend() != equivalent) continue;
      ++count;
      if (oShared != nullptr) oShared->Append(ours);
    }
  }
  if (count != 0) return count;
  // Reached without any match, so oShared gets nothing even when a connection is found to be
  // shared.
  return SharedConnectionCount(iOther);
}

namespace {

struct Supports {
  YaxGeometry* first = nullptr;
  YaxGeometry* second = nullptr;
};

Supports SupportsOf(YaxVarCrtConnection& iConnection) {
  Supports supports;
  YaxMathAxis frame1, frame2;
  iConnection.GetSupports(frame1, supports.first, frame2, supports.second);
  return supports;
}

bool JoinTheSameSupports(const Supports& iLeft, const Supports& iRight) {
  // The order of the two supports does not matter, and they are compared by address.
  return (iLeft.first == iRight.first && iLeft.second == iRight.second) ||
         (iLeft.first == iRight.second && iLeft.second == iRight.first);
}

}  // namespace

// Two input connections between the same two supports stand for one bend, whichever cycle made it.
int YaxVarAnalyticCycle::SharedConnectionCount(const YaxVarAnalyticCycle& iOther) const {
  for (YaxVarCrtConnection* theirs : iOther._listOfConnections) {
    if (theirs == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pVarCrtConnect", __FILE__, __LINE__);
      continue;
    }
    const Supports their = SupportsOf(*theirs);
    // The first match ends the search, so the answer is 0 or 1 however many connections agree.
    for (YaxVarCrtConnection* ours : _listOfConnections)
      if (ours != nullptr && JoinTheSameSupports(their, SupportsOf(*ours))) return 1;
  }
  return 0;
}

YaxVarBendCycleIndex::YaxVarBendCycleIndex(const YaxListPtrYaxVarAnalyticCycle& iCycles) : _cycles(iCycles) {
  for (int k = 0; k < static_cast<int>(_cycles.size()); ++k) {
    if (_cycles[static_cast<size_t>(k)] == nullptr) continue;
    YaxListPtrYaxVariationalBend bends;
    _cycles[static_cast<size_t>(k)]->GetBends(bends);
    for (const YaxVariationalBend* bend : bends) {
      if (bend == nullptr) continue;
      std::vector<int>& holders = _holders[bend->GetEquivalentBend()];
      // Cycles are visited in ascending k, so a look at the last holder is enough to list a cycle
      // once even if several of its bends have the same equivalent.
      if (holders.empty() || holders.back() != k) holders.push_back(k);
    }
  }
}

YaxListPtrYaxVarAnalyticCycle YaxVarBendCycleIndex::CyclesSharingBendsWith(
    const YaxVarAnalyticCycle& iCycle) const {
  std::vector<int> found;
  YaxListPtrYaxVariationalBend bends;
  iCycle.GetBends(bends);
  for (const YaxVariationalBend* bend : bends) {
    if (bend == nullptr) continue;
    const auto holders = _holders.find(bend->GetEquivalentBend());
    if (holders != _holders.end()) found.insert(found.end(), holders->second.begin(), holders->second.end());
  }
  // Cycles that share several bends turn up repeatedly: holders 0, 3 and 0, 1 become 0, 1, 3. The
  // result follows the order of the indexed list.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  YaxListPtrYaxVarAnalyticCycle cycles;
  for (const int k : found)
    if (_cycles[static_cast<size_t>(k)] != &iCycle) cycles.push_back(_cycles[static_cast<size_t>(k)]);
  return cycles;
}
