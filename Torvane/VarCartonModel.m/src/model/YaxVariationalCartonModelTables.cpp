// The carton model's tables: walls, bends and glues by their key, the connections without cell, the
// connections made from inputs, and the cycles.
#include <algorithm>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxVarCrtConnection.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarCartonModelCycle.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

// Holds the walls, bends and glues of a carton model, hands out raw pointers to them and keeps
// their indexes in step. Items with a cell or face are found again by that key, while the
// connections made without one sit in a second store indexed by their input. A lookup by a pair of
// faces goes through an index that is rebuilt on demand, so code that adds or deletes a connection
// in the second store has to clear _facePairsValid. The stores own their items, and a deleted glue
// must first be taken off its walls and out of the input index.
template <class T>
T* YaxVariationalCartonModel::Table<T>::Find(const YaxGeometry* iKey) const {
  const auto found = byKey.find(iKey);
  return found == byKey.end() ? nullptr : found->second;
}

template <class T>
T* YaxVariationalCartonModel::Table<T>::Add(const YaxGeometry* iKey, std::unique_ptr<T> iItem) {
  // The raw pointer is taken before the move, which empties iItem. It stays valid as the vector
  // grows, because only the owning pointers are relocated, not the items.
  T* item = iItem.get();
  items.push_back(std::move(iItem));
  // emplace keeps an existing entry, so a second item under the same key would be owned but not
  // findable. The FindOrCreate methods therefore call Find first.
  byKey.emplace(iKey, item);
  return item;
}

// The input is read once, here. An item must already carry its input connection when it is added,
// or FindOfInput will not find it; one without input is stored but not indexed. iItem must not be
// null.
template <class T>
T* YaxVariationalCartonModel::Internal<T>::Add(std::unique_ptr<T> iItem) {
  T* item = iItem.get();
  items.push_back(std::move(iItem));
  if (item->GetInputConnection() != nullptr) byInput[item->GetInputConnection()].push_back(item);
  return item;
}

// One input can have several items, listed in the order they were added; the first that still
// names the input is returned. The list may also be empty after a deletion, which ends in null
// like an unknown input.
template <class T>
T* YaxVariationalCartonModel::Internal<T>::FindOfInput(const YaxVarCrtConnection* iInput) const {
  if (iInput == nullptr) return nullptr;
  const auto found = byInput.find(iInput);
  if (found == byInput.end()) return nullptr;
  // A connection whose input was cleared since no longer answers for it.
  for (T* item : found->second)
    if (item->GetInputConnection() == iInput) return item;
  return nullptr;
}

// A face has one wall at most: asking again with the same face returns the wall made the first
// time. A null face gives null and creates nothing.
YaxVariationalWall* YaxVariationalCartonModel::FindOrCreateWall(YaxGeometry* iFace) {
  if (iFace == nullptr) return nullptr;
  if (YaxVariationalWall* wall = _walls.Find(iFace)) return wall;
  return _walls.Add(iFace, std::make_unique<YaxVariationalWall>(iFace, this));
}

// iLinear matters only when the bend is created. If the cell already has a bend, that bend is
// returned whatever its type, so a caller that needs a given type should use FindLinearBend or
// FindCurvedBend.
YaxVariationalBend* YaxVariationalCartonModel::FindOrCreateBend(YaxGeometry* iCell, bool iLinear) {
  if (iCell == nullptr) return nullptr;
  if (YaxVariationalBend* bend = _bendsByCell.Find(iCell)) return bend;
  if (!iLinear) return _bendsByCell.Add(iCell, std::make_unique<YaxVariationalCurvedBend>(iCell, this));
  return _bendsByCell.Add(iCell, std::make_unique<YaxVariationalLinearBend>(iCell, this));
}

YaxVariationalGlue* YaxVariationalCartonModel::FindOrCreateGlue(YaxGeometry* iCell) {
  if (iCell == nullptr) return nullptr;
  if (YaxVariationalGlue* glue = _gluesByCell.Find(iCell)) return glue;
  return _gluesByCell.Add(iCell, std::make_unique<YaxVariationalGlue>(iCell, this));
}

YaxVariationalWall* YaxVariationalCartonModel::FindWall(const YaxGeometry* iFace) const {
  return _walls.Find(iFace);
}

YaxVariationalBend* YaxVariationalCartonModel::FindBend(const YaxGeometry* iCell) const {
  return _bendsByCell.Find(iCell);
}

YaxVariationalGlue* YaxVariationalCartonModel::FindGlue(const YaxGeometry* iCell) const {
  return _gluesByCell.Find(iCell);
}

YaxVariationalBend* YaxVariationalCartonModel::FindCurvedBend(const YaxGeometry* iCell) const {
  YaxVariationalBend* bend = FindBend(iCell);
  return bend != nullptr && bend->isCurvedBend() ? bend : nullptr;
}

// The static_cast relies on the bends stored by cell being either curved or linear, which is how
// FindOrCreateBend makes them. Another kind of bend in that table would need a check of its own
// here.
YaxVariationalLinearBend* YaxVariationalCartonModel::FindLinearBend(const YaxGeometry* iCell) const {
  YaxVariationalBend* bend = FindBend(iCell);
  return bend != nullptr && !bend->isCurvedBend() ? static_cast<YaxVariationalLinearBend*>(bend) : nullptr;
}

YaxVariationalBend* YaxVariationalCartonModel::FindBendOfInputConnection(
    const YaxVarCrtConnection* iInput) const {
  return _bendsWithoutCell.FindOfInput(iInput);
}

YaxVariationalGlue* YaxVariationalCartonModel::FindGlueOfInputConnection(
    const YaxVarCrtConnection* iInput) const {
  return _gluesWithoutCell.FindOfInput(iInput);
}

YaxGeometry* YaxVariationalCartonModel::GetEquivalentBendCell(const YaxGeometry* iCell) const {
  const YaxVariationalBend* bend = FindBend(iCell);
  if (bend == nullptr) return nullptr;
  const YaxVariationalBend* equivalent = bend->GetEquivalentBend();
  return equivalent != nullptr ? equivalent->GetCell() : nullptr;
}

YaxGeometry* YaxVariationalCartonModel::GetParentWallFace(const YaxGeometry* iFace) const {
  const YaxVariationalWall* wall = FindWall(iFace);
  if (wall == nullptr || wall->GetParent() == nullptr) return nullptr;
  return wall->GetParent()->GetFace();
}

// The face pair index is marked stale before the bend is stored, so the next
// FindConnectionBetweenFaces takes the new bend into account. Ownership passes to the model.
YaxVariationalBend* YaxVariationalCartonModel::AddInternalBend(std::unique_ptr<YaxVariationalBend> iBend) {
  if (iBend == nullptr) return nullptr;
  _facePairsValid = false;
  return _bendsWithoutCell.Add(std::move(iBend));
}

namespace {

// Entry i of the keyed entries followed by the ones without key; null out of range.
template <class T>
T* AtIndex(int iIndex, const std::vector<std::unique_ptr<T>>& iKeyed,
           const std::vector<std::unique_ptr<T>>& iOthers) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // one. With 3 keyed entries and 2 others, index 3 gives the first of the others and index 5
  // gives null.
  if (iIndex < 0) return nullptr;
  const size_t index = static_cast<size_t>(iIndex);
  if (index < iKeyed.size()) return iKeyed[index].get();
  const size_t other = index - iKeyed.size();
  return other < iOthers.size() ? iOthers[other].get() : nullptr;
}

}  // namespace

// Indices start at 0 and run through the bends with a cell first. Creating another bend with a
// cell therefore shifts the index of each bend without one, so indices should not be kept across a
// creation.
YaxVariationalBend* YaxVariationalCartonModel::GetBend(int iIndex) const {
  return AtIndex(iIndex, _bendsByCell.items, _bendsWithoutCell.items);
}

YaxVariationalGlue* YaxVariationalCartonModel::GetGlue(int iIndex) const {
  return AtIndex(iIndex, _gluesByCell.items, _gluesWithoutCell.items);
}

YaxVariationalWall* YaxVariationalCartonModel::GetWall(int iIndex) const {
  if (iIndex < 0 || static_cast<size_t>(iIndex) >= _walls.items.size()) return nullptr;
  return _walls.items[static_cast<size_t>(iIndex)].get();
}

void YaxVariationalCartonModel::ResetWallIndices() {
  for (const auto& wall : _walls.items) wall->SetIndex(YaxVariationalWall::kNoIndex);
}

// Fixes the walls reachable from a fixed wall through plain glues. If A is fixed and plain glues
// join A to B and B to C, the walk over A adds B and the walk over B adds C. The set of listed
// walls admits each wall once, so a ring of glued walls still ends.
void YaxVariationalCartonModel::SpreadFixedWallsThroughGlues() {
  std::vector<YaxVariationalWall*> fixed;
  std::unordered_set<const YaxVariationalWall*> listed;
  for (const auto& wall : _walls.items)
    if (wall->IsFixed() && listed.insert(wall.get()).second) fixed.push_back(wall.get());
  // The list grows while it is walked: every wall welded to a fixed one is fixed in turn.
  for (size_t i = 0; i < fixed.size(); ++i) {
    YaxListPtrYaxVariationalConnection glues;
    fixed[i]->GetGlues(glues);
    for (YaxVariationalConnection* connection : glues) {
      // The cast relies on GetGlues listing nothing but glues. A glue that is not plain does not
      // pass the fixed state on.
      if (!static_cast<YaxVariationalGlue*>(connection)->IsPlainGlue()) continue;
      YaxListPtrYaxVariationalWall walls;
      connection->GetWalls(walls);
      for (YaxVariationalWall* wall : walls) {
        wall->SetFixed();
        if (listed.insert(wall).second) fixed.push_back(wall);
      }
    }
  }
}

// Both stores of bends and of glues have to be covered, along with the walls and cycles, so that
// none of them keeps solver data from an earlier run once the solver pointer is cleared.
void YaxVariationalCartonModel::ResetSolverObjects() {
  for (const auto& bend : _bendsByCell.items) bend->RemoveAltitudeEquations();
  for (const auto& glue : _gluesByCell.items) glue->ResetSolverObjects();
  for (const auto& glue : _gluesWithoutCell.items) glue->ResetSolverObjects();
  for (const auto& bend : _bendsWithoutCell.items) bend->RemoveAltitudeEquations();
  for (const auto& wall : _walls.items) wall->ResetSolverObjects();
  for (const auto& cycle : _cycles) cycle->ResetAnalyticCycles();
  _pSolverWithAllRigidSets = nullptr;
}

// Walls are created on demand from the two supports. When just one support is missing, the wall of
// the other has still been created and stays in the table, and its output pointer is set, so
// callers must go by the returned value.
bool YaxVariationalCartonModel::FindInputWalls(YaxVarCrtConnection* iInput, YaxVariationalWall*& oWall1,
                                               YaxMathAxis& oFrame1, YaxVariationalWall*& oWall2,
                                               YaxMathAxis& oFrame2) {
  YaxGeometry* support1 = nullptr;
  YaxGeometry* support2 = nullptr;
  iInput->GetSupports(oFrame1, support1, oFrame2, support2);
  oWall1 = FindOrCreateWall(support1);
  oWall2 = FindOrCreateWall(support2);
  // An input without its two supports joins nothing; it is skipped rather than made into a
  // connection with a missing wall.
  if (oWall1 != nullptr && oWall2 != nullptr) return true;
  YaxSysCheckFailure("ExpressionCheck:pWall1 && pWall2", __FILE__, __LINE__);
  return false;
}

// Builds a linear bend between the two support walls and stores it among the bends without cell.
// Each call makes a new bend; FindBendOfInputConnection can be used beforehand to look for an
// existing one.
YaxVariationalConnection* YaxVariationalCartonModel::CreateInputBend(YaxVarCrtConnection* iInput) {
  YaxVariationalWall* wall1 = nullptr;
  YaxVariationalWall* wall2 = nullptr;
  YaxMathAxis frame1, frame2;
  if (!FindInputWalls(iInput, wall1, frame1, wall2, frame2)) return nullptr;
  auto made = std::make_unique<YaxVariationalLinearBend>(iInput, this);
  YaxVariationalLinearBend* bend = made.get();
  bend->SetFirstWall(wall1, frame1);
  bend->SetSecondWall(wall2, frame2);
  double angle = 0.0;
  // A result of zero or more means the input supplied the value. On failure the setter is skipped
  // and the bend keeps its own default, so the 0.0 left in angle is never passed on as if it had
  // been given.
  if (iInput->GetPreferredAngle(angle) >= 0) bend->SetPreferredAngle(angle);
  if (iInput->GetTargetAngle(angle) >= 0) bend->SetTargetAngle(angle);
  short orientation = 0;
  if (iInput->GetOrientation(orientation) >= 0) bend->SetOrientation(orientation);
  YaxWBExpression* law = nullptr;
  if (iInput->GetAltitudeLaw(law) >= 0) bend->SetAltitudeLaw(law);
  bend->AddWall(wall1);
  bend->AddWall(wall2);
  // The bend is handed over once its walls and values are set; the raw pointer taken earlier
  // remains usable because the model now owns the same object.
  AddInternalBend(std::move(made));
  const auto position = _inputPositions.find(iInput);
  // The input's slot in the created connections is pointed at the new bend. A negative position
  // becomes a very large unsigned value in the cast and so fails the same bound test as one past
  // the end.
  if (position != _inputPositions.end() && static_cast<size_t>(position->second) < _createdConnections.size())
    _createdConnections[static_cast<size_t>(position->second)] = bend;
  return bend;
}

// The glue goes into the store of glues without cell even if the input supplies a cell, so
// FindGlue does not find it by that cell.
YaxVariationalConnection* YaxVariationalCartonModel::CreateInputGlue(YaxVarCrtConnection* iInput) {
  YaxVariationalWall* wall1 = nullptr;
  YaxVariationalWall* wall2 = nullptr;
  YaxMathAxis frame1, frame2;
  if (!FindInputWalls(iInput, wall1, frame1, wall2, frame2)) return nullptr;
  auto made = std::make_unique<YaxVariationalGlue>(iInput->GetCellManifoldGroup(), this);
  YaxVariationalGlue* glue = made.get();
  glue->SetFirstWall(wall1, frame1);
  glue->SetSecondWall(wall2, frame2);
  glue->AddWall(wall1);
  glue->AddWall(wall2);
  glue->SetKind(YaxVarGlue_Coplanar);
  _facePairsValid = false;
  _gluesWithoutCell.Add(std::move(made));
  return glue;
}

YaxVariationalConnection* YaxVariationalCartonModel::CreateCartonConnection(YaxVarCrtConnection* iInput) {
  if (iInput == nullptr) return nullptr;
  switch (iInput->GetType()) {
    case YaxVarCrtConnection_Bend:
      // A bend input with a cell shares the bend of that cell, so repeated calls return the same
      // one. Without a cell, CreateInputBend makes a new bend on each call.
      if (YaxGeometry* cell = iInput->GetCellManifoldGroup()) return FindOrCreateBend(cell, true);
      return CreateInputBend(iInput);
    case YaxVarCrtConnection_CoplanarGlue: return CreateInputGlue(iInput);
    default: return nullptr;
  }
}

YaxVariationalGlue* YaxVariationalCartonModel::CreateInternalGlue(YaxVariationalWall* iWall1,
                                                                  YaxVariationalWall* iWall2) {
  if (iWall1 == nullptr || iWall2 == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:ipWall1 && ipWall2", __FILE__, __LINE__);
    return nullptr;
  }
  _facePairsValid = false;
  YaxVariationalGlue* glue = _gluesWithoutCell.Add(std::make_unique<YaxVariationalGlue>(nullptr, this));
  glue->AddWall(iWall1);
  glue->AddWall(iWall2);
  const YaxMathAxis frame;
  // From this level on, the first and second wall are the parents of the given walls. AddWall
  // received the given walls themselves in either case, so the two sets of walls can differ, and
  // UnlistAndDelete has to visit both.
  const bool byParents = GetNoxLevel() >= YaxNoxVersionLevel_CrtUpdateMultiCycles;
  glue->SetFirstWall(byParents ? iWall1->GetParent() : iWall1, frame);
  glue->SetSecondWall(byParents ? iWall2->GetParent() : iWall2, frame);
  return glue;
}

// Takes the glue off its walls, then out of the indexes, and destroys it last. A wall can come up
// in more than one of the loops, so RemoveConnection must accept a glue that is no longer listed.
// A glue that is not in the store without cell is unlisted from its walls but not deleted.
void YaxVariationalCartonModel::UnlistAndDelete(YaxVariationalGlue* iGlue) {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  YaxListPtrYaxVariationalWall walls;
  iGlue->GetWalls(walls);
  for (YaxVariationalWall* wall : walls) {
    YaxVariationalWall::Dump(out, *wall) << " and ";
    wall->RemoveConnection(iGlue);
  }
  out << "."
      << "\n";
  // The glue was listed on the walls it was given, which need not be the roots any more; none may
  // keep the pointer once it is deleted.
  for (YaxVariationalWall* wall : {iGlue->GetFirstWall(), iGlue->GetSecondWall()})
    if (wall != nullptr) wall->RemoveConnection(iGlue);
  for (YaxVariationalWall* wall : iGlue->GetOwnWalls())
    if (wall != nullptr) wall->RemoveConnection(iGlue);
  auto& items = _gluesWithoutCell.items;
  const auto found =
      std::find_if(items.begin(), items.end(), [&](const auto& iItem) { return iItem.get() == iGlue; });
  if (found == items.end()) return;
  // This must come before the erase from items, which destroys the glue: the input is read from
  // the glue, and its list would otherwise keep a dangling pointer.
  if (YaxVarCrtConnection* input = iGlue->GetInputConnection())
    std::erase(_gluesWithoutCell.byInput[input], iGlue);
  _facePairsValid = false;
  items.erase(found);
}

// Links are cleared on all glues of both stores, not just the neighbours of a removed one, so no
// next link can still point to a deleted glue.
void YaxVariationalCartonModel::ClearGlueLinks() {
  for (const auto& glue : _gluesByCell.items) glue->SetNextGlue(nullptr);
  for (const auto& glue : _gluesWithoutCell.items) glue->SetNextGlue(nullptr);
}

// A null glue deletes nothing but still clears the links between glues.
void YaxVariationalCartonModel::RemoveInternalGlue(YaxVariationalGlue* iGlue) {
  if (iGlue == nullptr) {
    YaxNoxOutput::GetOut() << "."
                           << "\n";
    ClearGlueLinks();
    return;
  }
  UnlistAndDelete(iGlue);
  ClearGlueLinks();
}

// The links are cleared once, after the whole batch. An empty list returns early and leaves them
// as they are, unlike a null passed to RemoveInternalGlue.
void YaxVariationalCartonModel::RemoveInternalGlues(const YaxListPtrYaxVariationalGlue& iGlues) {
  if (iGlues.IsEmpty()) return;
  for (YaxVariationalGlue* glue : iGlues) {
    if (glue != nullptr)
      UnlistAndDelete(glue);
    else
      YaxNoxOutput::GetOut() << "."
                             << "\n";
  }
  ClearGlueLinks();
}

// The mix is not symmetric, so (a, b) and (b, a) generally hash apart. That fits the index, which
// stores both orders as separate keys.
size_t YaxVariationalCartonModel::FacePairHash::operator()(
    const std::pair<const YaxGeometry*, const YaxGeometry*>& iPair) const {
  const size_t first = std::hash<const YaxGeometry*>()(iPair.first);
  return first ^ (std::hash<const YaxGeometry*>()(iPair.second) + 0x9e3779b97f4a7c15ULL + (first << 6) +
                  (first >> 2));
}

// iPosition counts from 1, as the list does. A missing wall gives a null face rather than a
// failure.
YaxGeometry* YaxVariationalCartonModel::FaceOfRoot(const YaxVariationalConnection& iConnection,
                                                   int iPosition) const {
  YaxListPtrYaxVariationalWall walls;
  iConnection.GetWalls(walls);
  return iPosition <= walls.Size() && walls[iPosition] != nullptr ? walls[iPosition]->GetFace() : nullptr;
}

// Both orders of a pair are entered, so a lookup need not sort its faces. Glues of kind
// YaxVarGlue_FromSolver are left out. The merge count is recorded so that a lookup can tell when
// it has changed since the build.
void YaxVariationalCartonModel::RebuildFacePairIndex() {
  _facePairs.clear();
  // The first entry of a pair wins: every internal bend before any glue, each in storage order.
  auto enter = [this](YaxVariationalConnection* iConnection) {
    const YaxGeometry* a = FaceOfRoot(*iConnection, 1);
    const YaxGeometry* b = FaceOfRoot(*iConnection, 2);
    _facePairs.emplace(std::make_pair(a, b), iConnection);
    _facePairs.emplace(std::make_pair(b, a), iConnection);
  };
  for (const auto& bend : _bendsWithoutCell.items) enter(bend.get());
  for (const auto& glue : _gluesWithoutCell.items)
    if (glue->GetKind() != YaxVarGlue_FromSolver) enter(glue.get());
  _facePairsMergeCount = _mergeCount;
  _facePairsValid = true;
}

YaxVariationalConnection* YaxVariationalCartonModel::FindConnectionBetweenFaces(const YaxGeometry* iFaceA,
                                                                                const YaxGeometry* iFaceB) {
  // A glue's kind may change after it was made, so the index is checked against a scan's answer
  // conditions and rebuilt whenever it may be stale.
  if (!_facePairsValid || _facePairsMergeCount != _mergeCount) RebuildFacePairIndex();
  const auto found = _facePairs.find(std::make_pair(iFaceA, iFaceB));
  if (found == _facePairs.end()) return nullptr;
  const YaxVariationalConnection* hit = found->second;
  // The glue may have become a solver glue after the index was built. Rebuilding drops it and lets
  // another connection between the same faces, hidden until then by the first-entry rule, take its
  // place.
  if (hit->IsGlue() && static_cast<const YaxVariationalGlue*>(hit)->GetKind() == YaxVarGlue_FromSolver) {
    RebuildFacePairIndex();
    const auto again = _facePairs.find(std::make_pair(iFaceA, iFaceB));
    return again == _facePairs.end() ? nullptr : again->second;
  }
  return found->second;
}

void YaxVariationalCartonModel::AddCycle(std::unique_ptr<YaxVarCartonModelCycle> iCycle) {
  if (iCycle != nullptr) _cycles.push_back(std::move(iCycle));
}

// Positions start at 1, unlike the indices of GetBend, GetGlue and GetWall, which start at 0.
YaxVarCartonModelCycle* YaxVariationalCartonModel::GetCycle(int iPosition) const {
  if (iPosition < 1 || iPosition > GetNumberOfCycles()) return nullptr;
  return _cycles[static_cast<size_t>(iPosition - 1)].get();
}

void YaxVariationalCartonModel::AppendCycles(YaxListPtr<YaxVarCartonModelCycle>& ioCycles) const {
  for (const auto& cycle : _cycles) ioCycles.Append(cycle.get());
}

// The remaining cycles keep their order and are renumbered without gaps: if the second of three is
// empty, the third gets index 2. Pointers to the empty cycles are invalid afterwards.
void YaxVariationalCartonModel::PurgeEmptyCycles() {
  std::vector<std::unique_ptr<YaxVarCartonModelCycle>> kept;
  for (auto& cycle : _cycles) {
    if (cycle->IsEmpty()) continue;
    kept.push_back(std::move(cycle));
    // The size is read after the push, so the index counts from 1 and matches the position
    // GetCycle expects.
    kept.back()->SetIndex(static_cast<int>(kept.size()));
  }
  _cycles = std::move(kept);
}

void YaxVariationalCartonModel::UpdateParallelPairCycleIndices() {
  for (const auto& cycle : _cycles) cycle->UpdatePairIndices();
}
