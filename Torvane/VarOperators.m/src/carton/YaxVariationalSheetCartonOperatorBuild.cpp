// Classes of equivalent bends and the sheet-carton cycles that hold every connection.
#include <algorithm>
#include <map>
#include <unordered_map>

#include "YaxFailureReport.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVarCartonCycleFinder.h"

namespace {

using Cycle = YaxVariationalSheetCartonCycleImpl;

// The distinct walls of a bend as model positions, sorted: two bends fold alike when the walls of
// the first are all among those of the second and their lists have one length.
std::vector<int> WallKey(const YaxVariationalBend& iBend,
                         const std::unordered_map<const YaxVariationalWall*, int>& iPositions,
                         int& oListSize) {
  YaxListPtrYaxVariationalWall walls;
  iBend.GetWalls(walls);
  // The size of the raw list, counted before duplicates go: walls 2 and 2 give size 2 with key
  // {2}, walls 2 and 5 give size 2 with key {2, 5}.
  oListSize = walls.Size();
  std::vector<int> key;
  for (const YaxVariationalWall* wall : walls) key.push_back(iPositions.at(wall));
  std::sort(key.begin(), key.end());
  key.erase(std::unique(key.begin(), key.end()), key.end());
  return key;
}

// Every non-empty subset of a small sorted key.
std::vector<std::vector<int>> Subsets(const std::vector<int>& iKey) {
  std::vector<std::vector<int>> subsets;
  const size_t n = iKey.size();
  // Bit b of the mask selects entry b, and starting at 1 leaves out the empty subset. A key of 4
  // walls gives 15 subsets, and an empty key gives none, so a bend without walls matches nothing.
  for (size_t mask = 1; mask < (size_t{1} << n); ++mask) {
    std::vector<int> subset;
    for (size_t b = 0; b < n; ++b)
      if (mask & (size_t{1} << b)) subset.push_back(iKey[b]);
    subsets.push_back(std::move(subset));
  }
  return subsets;
}

// Wall lists longer than this are compared by a scan rather than through their subsets.
constexpr size_t kMaxIndexedWalls = 4;

}  // namespace

// Gives each bend a parent among the earlier bends and then follows the parents to a root, which
// becomes its equivalent bend. Take walls [2, 2], [2, 5] and [2, 5] for bends 0, 1 and 2: bend 1
// finds key {2} and gets parent 0, bend 2 finds {2} and {2, 5} and takes the later one, 1.
// Following 2 to 1 to 0 makes bend 0 the equivalent of all three.
void YaxVariationalSheetCartonOperatorImpl::FindEquivalentBends() {
  const int n = _cartonModel.GetNumberOfBends();
  std::unordered_map<const YaxVariationalWall*, int> positions;
  for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) positions.emplace(_cartonModel.GetWall(i), i);
  // A bend may have a null wall; it counts as position -1, since the lookup in WallKey throws for
  // a pointer that is not in the map.
  positions.emplace(nullptr, -1);
  std::vector<int> parent(static_cast<size_t>(n));
  // Earlier bends by (list size, distinct walls).
  std::map<std::pair<int, std::vector<int>>, std::vector<int>> earlier;
  std::vector<std::pair<int, std::vector<int>>> keys;
  for (int j = 0; j < n; ++j) {
    parent[static_cast<size_t>(j)] = j;
    int size = 0;
    std::vector<int> key = WallKey(*_cartonModel.GetBend(j), positions, size);
    int match = -1;
    if (key.size() <= kMaxIndexedWalls) {
      for (const std::vector<int>& subset : Subsets(key)) {
        auto found = earlier.find({size, subset});
        // Indices are added in rising order, so back() is the latest bend with that key, and the
        // maximum over the subsets is the latest match overall.
        if (found != earlier.end()) match = std::max(match, found->second.back());
      }
    } else {
      // The same search done directly, as the number of subsets doubles with each wall. The loop
      // does not stop at a match, so here too the last one wins.
      for (int i = 0; i < j; ++i)
        if (keys[static_cast<size_t>(i)].first == size &&
            std::includes(key.begin(), key.end(), keys[static_cast<size_t>(i)].second.begin(),
                          keys[static_cast<size_t>(i)].second.end()))
          match = i;
    }
    // Of the earlier bends whose walls this one holds, the last is its parent.
    if (match >= 0) parent[static_cast<size_t>(j)] = match;
    // Added only after the search, so a bend cannot match itself.
    earlier[{size, key}].push_back(j);
    keys.emplace_back(size, std::move(key));
  }
  // A parent has a lower index than its child or is the bend itself, so the walk to the root comes
  // to an end.
  for (int k = 0; k < n; ++k) {
    int root = parent[static_cast<size_t>(k)];
    while (parent[static_cast<size_t>(root)] != root) root = parent[static_cast<size_t>(root)];
    _cartonModel.GetBend(k)->SetEquivalentBend(_cartonModel.GetBend(root));
  }
}

// Needs the equivalent bends to be set. The first pass opens a class for each bend that is its own
// equivalent, the second appends the others, so the lookup in the second pass finds its class
// whatever the order of the bends. The root stays first in its class.
void YaxVariationalSheetCartonOperatorImpl::MakeClasses(std::vector<YaxListPtrYaxVariationalBend>& oClasses) {
  std::unordered_map<const YaxVariationalBend*, size_t> classOf;
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    if (bend->GetEquivalentBend() != bend) continue;
    classOf[bend] = oClasses.size();
    oClasses.emplace_back();
    oClasses.back().Append(bend);
  }
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
    YaxVariationalBend* bend = _cartonModel.GetBend(i);
    if (bend->GetEquivalentBend() == bend) continue;
    oClasses[classOf.at(bend->GetEquivalentBend())].Append(bend);
    YaxNoxOutput::GetOut() << *bend << " , ";
  }
}

// Sorts the bends into classes, lets the finder search the model, joins classes that share an
// axis, and then places every connection still free. The steps depend on this order: the classes
// must be final before equivalents are pulled into cycles, and that must be done before the free
// connections are placed. Returns the finder's code when it is not 0, 1 for an inactive reference
// wall, and otherwise 0.
int YaxVariationalSheetCartonOperatorImpl::BuildCartonCycles() {
  FindEquivalentBends();
  std::vector<YaxListPtrYaxVariationalBend> classes;
  MakeClasses(classes);
  YaxVarCartonCycleFinder finder(&_cartonModel);
  const int found = finder.RunCycleFinder();
  if (found != 0) return found;
  finder.GetPairsOfParallelBends(_listOfPairsOfParallelBends);
  // The check applies when the reference wall is found in the model; a wall that is not found does
  // not stop the build.
  if (YaxVariationalWall* reference = _cartonModel.FindWall(_pReferenceWall);
      reference != nullptr && !reference->IsActive()) {
    YaxNoxOutput::GetOut() << "\n"
                           << "\n"
                           << "LE WALL SELECTIONNE EST DESACTIVE"
                           << "\n"
                           << "\n";
    _hasInvalidInput = true;
    return 1;
  }
  // Candidates for placement: the active bends now, the glues further down. Connections that the
  // finder's cycles hold are struck off later.
  std::vector<YaxVariationalConnection*> free;
  for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i)
    if (_cartonModel.GetBend(i)->IsActive()) free.push_back(_cartonModel.GetBend(i));
  std::vector<YaxVarAnalyticCycle*> analytic;
  finder.GetAnalyticCycles(analytic);
  *_pTraceOutput << static_cast<int>(analytic.size()) << " analytic cycle(s) in the model "
                 << "\n";

  YaxListPtrYaxVariationalBend coincident;
  finder.GetCoincidentAxisBends(coincident);
  // The list holds pairs side by side and counts from 1: entries 1 and 2, then 3 and 4. An odd
  // entry at the end is ignored.
  for (int k = 1; k + 1 <= coincident.Size(); k += 2) {
    auto last = [&](const YaxVariationalBend* iBend) {
      // The search goes through all classes and keeps the highest index that holds the bend, or -1
      // when none does.
      long found = -1;
      for (size_t c = 0; c < classes.size(); ++c)
        if (classes[c].Contains(const_cast<YaxVariationalBend*>(iBend))) found = static_cast<long>(c);
      return found;
    };
    const long a = last(coincident[k]), b = last(coincident[k + 1]);
    // Nothing to join when a bend has no class or both are already in one.
    if (a < 0 || b < 0 || a == b) continue;
    MergeItems(classes[static_cast<size_t>(b)], &classes[static_cast<size_t>(a)]);
    // Erasing shifts the later classes down: with a = 1 and b = 3 the joined class moves to index
    // 2. This is why the indices are searched afresh for every pair.
    classes.erase(classes.begin() + a);
  }
  // Done after the joining, so that bends brought together by a common axis get treated as one
  // class. The cycle loop below reads the equivalents.
  for (const YaxListPtrYaxVariationalBend& members : classes) MakeBendsEquivalent(members);

  for (int i = 0; i < _cartonModel.GetNumberOfGlues(); ++i) free.push_back(_cartonModel.GetGlue(i));
  for (int c = 1; c <= _cartonModel.GetNumberOfCycles(); ++c) {
    Cycle* cycle = Cycle::OfModel(_cartonModel, c);
    // A copy of the list, because AddBend below extends the cycle while its bends are being
    // walked.
    const YaxListPtrYaxVariationalBend bends = cycle->Bends();
    for (YaxVariationalBend* bend : bends) {
      // A bend held by a cycle needs no placement. Its equivalent, added below, may stay in the
      // list, but it has a cycle index by then and the placement passes over it.
      std::erase(free, bend);
      YaxVariationalBend* equivalent = bend != nullptr ? bend->GetEquivalentBend() : nullptr;
      // Only an equivalent that is another bend and has no cycle yet is pulled in; one that
      // already stands in a cycle stays there.
      if (equivalent == nullptr || equivalent == bend ||
          equivalent->GetCycleIndex() != YaxVariationalConnection::kNoCycle)
        continue;
      equivalent->SetCycleIndex(c);
      cycle->AddBend(equivalent);
    }
  }
  if (YaxVarSwitches().FIX_497009_OFF)
    PlaceFreeConnections(free, finder);
  else
    PlaceFreeConnectionsThroughWalls(free);
  // Merging leaves emptied cycles in the model until this point, so the purge follows the
  // placement. The parallel pairs are updated last, from the cycles that remain.
  _cartonModel.PurgeEmptyCycles();
  _cartonModel.UpdateParallelPairCycleIndices();
  return 0;
}

namespace {

bool IsFree(const YaxVariationalConnection* iConnection) {
  return iConnection->GetCycleIndex() == YaxVariationalConnection::kNoCycle;
}

// The cycles that already hold some of the connections, in the order first met.
std::vector<Cycle*> CyclesOf(const YaxVariationalCartonModel& iModel,
                             const std::vector<YaxVariationalConnection*>& iConnections) {
  std::vector<Cycle*> cycles;
  for (const YaxVariationalConnection* connection : iConnections) {
    if (connection == nullptr || IsFree(connection)) continue;
    Cycle* cycle = Cycle::OfModel(iModel, connection->GetCycleIndex());
    if (cycle != nullptr && std::find(cycles.begin(), cycles.end(), cycle) == cycles.end())
      cycles.push_back(cycle);
  }
  return cycles;
}

// The first cycle with the others merged into it, or a new one.
Cycle* MergedOrNew(YaxVariationalCartonModel& iModel, const std::vector<Cycle*>& iCycles) {
  if (iCycles.empty()) return Cycle::Create(&iModel, YaxVarSheetCartonCycle_Unknown);
  for (size_t k = 1; k < iCycles.size(); ++k) {
    iCycles.front()->MergeCycle(iCycles[k]);
    // The merged cycle is emptied but not removed, so the model's cycle numbers hold while the
    // placement goes on. With cycles 4, 2 and 7 given, 4 takes over the content of 2 and 7, and
    // both wait empty for the purge.
    iCycles[k]->Clear();
  }
  return iCycles.front();
}

// A free bend whose equivalent bend stands in a cycle joins that cycle.
void JoinCycleOfEquivalent(const YaxVariationalCartonModel& iModel, YaxVariationalConnection& ioConnection) {
  // Glues have no equivalent. A bend that is its own equivalent, or whose equivalent has no cycle,
  // stays free, and the caller goes on to the rings.
  if (!ioConnection.IsBend()) return;
  const YaxVariationalBend* equivalent = static_cast<YaxVariationalBend&>(ioConnection).GetEquivalentBend();
  if (equivalent != nullptr && equivalent != &ioConnection)
    if (Cycle* cycle = Cycle::OfModel(iModel, equivalent->GetCycleIndex()))
      cycle->AddConnection(&ioConnection);
}

// The connection's rings whose chordless cycles hold no bend that stands for another.
std::vector<YaxULONG32> RingsWithoutStandIns(const YaxVariationalConnection& iConnection,
                                             const YaxVarCartonCycleFinder& iFinder) {
  // Works on a copy of the ring numbers. One bend whose equivalent is another bend is enough to
  // drop the ring; glues and null entries do not count against it.
  std::vector<YaxULONG32> rings = iConnection.GetGraphCycleNumbers();
  std::vector<YaxVariationalConnection*> connections;
  std::erase_if(rings, [&](YaxULONG32 iRing) {
    iFinder.GetChordlessCycleConnections(static_cast<int>(iRing), connections);
    return std::any_of(connections.begin(), connections.end(), [](const YaxVariationalConnection* iEach) {
      return iEach != nullptr && iEach->IsBend() &&
             static_cast<const YaxVariationalBend*>(iEach)->GetEquivalentBend() != iEach;
    });
  });
  return rings;
}

// The cycles that hold connections of the rings, each once, and the connections of those rings,
// each once; the first ring's connections when no cycle holds any.
void CollectRingCycles(const YaxVariationalCartonModel& iModel, const YaxVarCartonCycleFinder& iFinder,
                       const std::vector<YaxULONG32>& iRings, std::vector<Cycle*>& oTouched,
                       std::vector<YaxVariationalConnection*>& oJoined) {
  std::vector<YaxVariationalConnection*> connections;
  for (YaxULONG32 ring : iRings) {
    iFinder.GetChordlessCycleConnections(static_cast<int>(ring), connections);
    const std::vector<Cycle*> cycles = CyclesOf(iModel, connections);
    // A ring without a placed connection is left out altogether: its connections do not join the
    // ones collected from the other rings.
    if (cycles.empty()) continue;
    for (Cycle* cycle : cycles)
      if (std::find(oTouched.begin(), oTouched.end(), cycle) == oTouched.end()) oTouched.push_back(cycle);
    for (YaxVariationalConnection* each : connections)
      if (std::find(oJoined.begin(), oJoined.end(), each) == oJoined.end()) oJoined.push_back(each);
  }
  // Both outputs are filled together, so nothing has been joined yet when no cycle was touched.
  // The rings must not be empty here, which the caller checks.
  if (oTouched.empty()) iFinder.GetChordlessCycleConnections(static_cast<int>(iRings.front()), oJoined);
}

// A cycle with a single parallel analytic cycle loses a degree of freedom when every free bend that
// joins it turns about an axis across that cycle's axis.
void ReduceAcrossParallelCycle(const YaxVariationalCartonModel& iModel, Cycle& ioCycle,
                               const std::vector<YaxVariationalConnection*>& iJoined) {
  std::vector<YaxVarAnalyticCycle*> parallel;
  ioCycle.GetParallelAnalyticCycles(parallel);
  // With none or several parallel analytic cycles there is no single axis to compare with, and the
  // cycle is left as it is.
  if (parallel.size() != 1) return;
  YaxListPtrYaxVariationalBend bends;
  parallel.front()->GetBends(bends);
  YaxMathLine axis, other;
  // The first bend of the analytic cycle supplies the axis for the whole comparison. An empty
  // cycle or a failed axis leaves the degrees of freedom alone.
  if (bends.IsEmpty() || bends[1]->GetRotationAxis(axis) < 0) return;
  for (YaxVariationalConnection* each : iJoined) {
    if (!each->IsBend() || !IsFree(each)) continue;
    static_cast<YaxVariationalBend*>(each)->GetRotationAxis(other);
    // The product of the directions is near 0 for axes at right angles. For directions of length
    // 1, an angle of 60 degrees gives 0.5, and this single bend is enough to prevent the
    // reduction.
    if (std::abs(axis.GetDirection() * other.GetDirection()) > iModel.GetLinearTolerance()) return;
  }
  ioCycle.ReduceDOF();
}

// The connections of the connection's infeasible triplets, in triplet order.
std::vector<YaxVariationalConnection*> TripletConnections(const YaxVariationalConnection& iConnection,
                                                          const YaxVarCartonCycleFinder& iFinder) {
  // The same connection can appear several times when triplets share it. The caller copes with
  // this by testing each one again just before adding it.
  std::vector<YaxVariationalConnection*> joined, connections;
  for (YaxULONG32 triplet : iConnection.GetInfeasibleTripletNumbers()) {
    iFinder.GetTripletConnections(static_cast<int>(triplet), connections);
    joined.insert(joined.end(), connections.begin(), connections.end());
  }
  return joined;
}

}  // namespace

// Tries the sources in turn for each free connection: the cycle of its equivalent bend, its rings,
// its infeasible triplets, and at last a new cycle of its own. Placing one connection may place
// others from the list, so each is tested when its turn comes.
void YaxVariationalSheetCartonOperatorImpl::PlaceFreeConnections(
    const std::vector<YaxVariationalConnection*>& iFree, const YaxVarCartonCycleFinder& iFinder) {
  for (YaxVariationalConnection* connection : iFree) {
    if (connection == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pVarConnect", __FILE__, __LINE__);
      continue;
    }
    if (!IsFree(connection)) continue;
    JoinCycleOfEquivalent(_cartonModel, *connection);
    // Tested again because the step above may just have placed it.
    if (!IsFree(connection)) continue;
    const std::vector<YaxULONG32> rings = RingsWithoutStandIns(*connection, iFinder);
    std::vector<YaxVariationalConnection*> joined;
    Cycle* target = nullptr;
    // A bend on a coincident axis goes by its triplets even when it has rings.
    if (!rings.empty() && !iFinder.IsCoincidentAxisBend(connection)) {
      std::vector<Cycle*> touched;
      CollectRingCycles(_cartonModel, iFinder, rings, touched, joined);
      // Must run before the joined connections are added: it looks at those still free, and after
      // the loop below they no longer would be. It applies only when a single cycle was touched,
      // so no merge follows.
      if (touched.size() == 1) ReduceAcrossParallelCycle(_cartonModel, *touched.front(), joined);
      target = MergedOrNew(_cartonModel, touched);
    } else {
      joined = TripletConnections(*connection, iFinder);
      if (joined.empty()) {
        Cycle::Create(&_cartonModel, YaxVarSheetCartonCycle_Unknown)->AddConnection(connection);
        continue;
      }
      target = MergedOrNew(_cartonModel, CyclesOf(_cartonModel, joined));
    }
    // Connections that already have a cycle are left there. If that cycle was among those found,
    // it has been merged into the target.
    for (YaxVariationalConnection* each : joined)
      if (each != nullptr && IsFree(each)) target->AddConnection(each);
  }
}

void YaxVariationalSheetCartonOperatorImpl::PlaceFreeConnectionsThroughWalls(
    const std::vector<YaxVariationalConnection*>& iFree) {
  // The older placement walks the walls from one side of the connection to the other, avoiding it,
  // and joins the cycle met on the way; without one the connection starts a cycle of its own. Its
  // class of bends comes along.
  for (YaxVariationalConnection* connection : iFree) {
    if (connection == nullptr || !IsFree(connection)) continue;
    YaxListPtrYaxVariationalWall walls;
    connection->GetWalls(walls);
    // A connection that lacks a wall on either side offers no path to walk, so it is passed over
    // and gets no cycle here.
    if (walls.Size() < 2 || walls[1] == nullptr || walls[2] == nullptr) continue;
    // For a bend the walk avoids the equivalent bend, which stands for its whole class; a glue
    // stands for itself.
    const ConnectionSet excluded{connection->IsBend()
                                     ? static_cast<YaxVariationalBend*>(connection)->GetEquivalentBend()
                                     : connection};
    // Each connection starts with no visited walls and with the wall indices reset, so one walk
    // leaves nothing behind for the next.
    WallSet visited;
    _cartonModel.ResetWallIndices();
    const int found = FindCycleIndexThroughWalls(walls[2], walls[1], visited, excluded);
    Cycle* cycle = found != YaxVariationalConnection::kNoCycle
                       ? Cycle::OfModel(_cartonModel, found)
                       : Cycle::Create(&_cartonModel, YaxVarSheetCartonCycle_Unknown);
    if (cycle == nullptr) continue;
    // A glue has no class to bring along, so it is finished once it is added.
    if (!connection->IsBend()) {
      cycle->AddGlue(static_cast<YaxVariationalGlue*>(connection));
      continue;
    }
    cycle->AddBend(static_cast<YaxVariationalBend*>(connection));
    const YaxVariationalBend* equivalent = static_cast<YaxVariationalBend*>(connection)->GetEquivalentBend();
    for (int i = 0; i < _cartonModel.GetNumberOfBends(); ++i) {
      YaxVariationalBend* other = _cartonModel.GetBend(i);
      // Members of the class that already stand in a cycle stay there. Those taken in now get
      // their cycle index, so they are skipped when their own turn comes in the outer loop.
      if (other->GetEquivalentBend() != equivalent || !IsFree(other)) continue;
      other->SetCycleIndex(cycle->GetIndex());
      cycle->AddBend(other);
    }
  }
}
