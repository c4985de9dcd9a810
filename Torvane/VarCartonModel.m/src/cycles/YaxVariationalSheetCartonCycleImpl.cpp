/*
 * Builds and maintains one group of folds and joints, and translates it into descriptions that a
 * host can read. Bends, glues and sub-cycles come in through the Add methods and MergeCycle, which
 * stamp the group's index on each newcomer, so _index must be set first, as Create does. The
 * connection list repeats the bends and glues in order of arrival and serves renumbering and wall
 * searches. The export methods read the same lists and create new description objects.
 * UpdatePairIndices has to run after the sub-cycles change and before pairs of parallel bends are
 * asked for.
 */
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

#include <deque>

#include "YaxFailureReport.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVarCrtConnectionImp.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// A description of the bend for a host: its cell, its walls' faces with their frames, its target.
YaxVarCrtConnectionImp* DescribeBend(YaxVariationalBend& iBend, YaxVariationalCartonModel* iModel,
                                     bool iWithType) {
  auto* description = new YaxVarCrtConnectionImp(iBend.GetCell(), iModel);
  if (iWithType) description->SetType(YaxVarCrtConnection_Bend);
  if (iBend.isCurvedBend()) {
    YaxListPtrYaxVariationalWall walls;
    iBend.GetWalls(walls);
    // The lists count from 1, so the two walls are [1] and [2]. A curved bend gets default axes as
    // frames, and with another number of walls it keeps only its cell and type.
    if (walls.Size() == 2)
      description->SetSupports(YaxMathAxis(), walls[1]->GetFace(), YaxMathAxis(), walls[2]->GetFace());
    return description;
  }
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  YaxMathAxis frame1, frame2;
  bool hasTarget = false;
  double target = 0.0;
  // Without a definition the host still gets a description, with the cell and perhaps the type but
  // no supports and no angle.
  if (!iBend.GetDefinition(wall1, frame1, wall2, frame2, hasTarget, target)) return description;
  if (wall1 != nullptr && wall2 != nullptr)
    description->SetSupports(frame1, wall1->GetFace(), frame2, wall2->GetFace());
  if (hasTarget) description->SetTargetAngle(target);
  return description;
}

}  // namespace

YaxVariationalSheetCartonCycleImpl* YaxVariationalSheetCartonCycleImpl::Create(
    YaxVariationalCartonModel* iModel, int iStatus) {
  // The constructor is private, so std::make_unique could not call it.
  auto cycle = std::unique_ptr<YaxVariationalSheetCartonCycleImpl>(
      new YaxVariationalSheetCartonCycleImpl(iModel, iStatus));
  // The plain pointer must be taken before the move, which leaves the unique_ptr null.
  YaxVariationalSheetCartonCycleImpl* registered = cycle.get();
  iModel->AddCycle(std::move(cycle));
  // Read after registration, so numbers start at 1: in a model that already holds two cycles the
  // new one gets 3.
  registered->_index = iModel->GetNumberOfCycles();
  return registered;
}

// The cast adjusts the address for the second base class and keeps a null pointer null.
YaxVariationalSheetCartonCycleImpl* YaxVariationalSheetCartonCycleImpl::OfModel(
    const YaxVariationalCartonModel& iModel, int iIndex) {
  // Every cycle of a carton model is a sheet-carton cycle.
  return static_cast<YaxVariationalSheetCartonCycleImpl*>(iModel.GetCycle(iIndex));
}

YaxVariationalSheetCartonCycleImpl::YaxVariationalSheetCartonCycleImpl(YaxVariationalCartonModel* iModel,
                                                                       int iStatus)
    : _status(iStatus), _pModel(iModel) {}

YaxVariationalSheetCartonCycleImpl::YaxVariationalSheetCartonCycleImpl(int iStatus) : _status(iStatus) {}

// The cycle glues stay with the original, so RemoveCycleGlues on a copy finds none to remove.
YaxVariationalSheetCartonCycleImpl::YaxVariationalSheetCartonCycleImpl(
    const YaxVariationalSheetCartonCycleImpl& iOther)
    : YaxVariationalSheetCartonCycle(iOther),
      YaxVarCartonModelCycle(iOther),
      _listOfBends(iOther._listOfBends),
      _listOfGlues(iOther._listOfGlues),
      _listOfConnections(iOther._listOfConnections),
      _status(iOther._status),
      _canBeSolved(iOther._canBeSolved),
      _dof(iOther._dof),
      _pModel(iOther._pModel),
      _listOfIndicesOfCyclesWithPairsOfParallel(iOther._listOfIndicesOfCyclesWithPairsOfParallel),
      _index(iOther._index),
      _dofReduced(iOther._dofReduced) {
  for (const auto& cycle : iOther._listOfAnalyticCycles) _listOfAnalyticCycles.push_back(cycle->Clone());
}

YaxVariationalSheetCartonCycleImpl::~YaxVariationalSheetCartonCycleImpl() = default;

// Takes ownership of the sub-cycle. A bend shared by two sub-cycles is listed once, because
// AddBend drops repeats.
void YaxVariationalSheetCartonCycleImpl::AddAnalyticCycle(std::unique_ptr<YaxVarAnalyticCycle> iCycle) {
  if (iCycle == nullptr) return;
  iCycle->SetOwnerCycleIndex(_index);
  YaxListPtrYaxVariationalBend bends;
  iCycle->GetBends(bends);
  for (YaxVariationalBend* bend : bends) AddBend(bend);
  // Without this switch the sub-cycle's glues do not enter the lists from here; ComputeDOF still
  // meets them, since it asks each sub-cycle for its glues.
  if (YaxVarSwitches().FIX_497009_OFF) {
    YaxListPtrYaxVariationalGlue glues;
    iCycle->GetGlues(glues);
    for (YaxVariationalGlue* glue : glues) AddGlue(glue);
  }
  // The move comes last because iCycle is null afterwards and the steps above still read it.
  _listOfAnalyticCycles.push_back(std::move(iCycle));
}

void YaxVariationalSheetCartonCycleImpl::AddConcurrentCycles(
    const std::vector<YaxListPtrYaxVariationalBend>& iBendLists, const std::vector<YaxMathPoint>* iApexes) {
  for (std::size_t k = 0; k < iBendLists.size(); ++k) {
    auto cycle = std::make_unique<YaxVarConcurrentCycle>(_pModel);
    cycle->SetBends(iBendLists[k]);
    // An apex list may be shorter than the bend lists: with three bend lists and two apexes the
    // third sub-cycle gets the origin.
    cycle->SetApex(iApexes != nullptr && k < iApexes->size() ? (*iApexes)[k] : YaxMathPoint(0.0, 0.0, 0.0));
    cycle->SetOwnerCycleIndex(_index);
    _listOfAnalyticCycles.push_back(std::move(cycle));
  }
}

void YaxVariationalSheetCartonCycleImpl::AddBend(YaxVariationalBend* iBend) {
  // A bend already listed is left alone, its cycle index included.
  if (iBend == nullptr || _listOfBends.Contains(iBend)) return;
  _listOfBends.Append(iBend);
  iBend->SetCycleIndex(_index);
  _listOfConnections.Append(iBend);
}

// There is no search for repeats as in AddBend: a glue passed twice is listed twice.
void YaxVariationalSheetCartonCycleImpl::AddGlue(YaxVariationalGlue* iGlue) {
  if (iGlue == nullptr) return;
  _listOfGlues.Append(iGlue);
  iGlue->SetCycleIndex(_index);
  _listOfConnections.Append(iGlue);
}

void YaxVariationalSheetCartonCycleImpl::AddConnection(YaxVariationalConnection* iConnection) {
  if (iConnection == nullptr) return;
  // IsBend decides the cast below, so a connection has to be either a bend or a glue.
  if (!iConnection->IsBend()) {
    AddGlue(static_cast<YaxVariationalGlue*>(iConnection));
    return;
  }
  auto* bend = static_cast<YaxVariationalBend*>(iConnection);
  AddBend(bend);
  // The equivalent bends are looked up in the model, so a cycle without one takes just the bend
  // itself.
  if (_pModel == nullptr) return;
  for (YaxVariationalBend* other : _pModel->GetBendsEquivalentTo(bend->GetEquivalentBend())) {
    // A bend that already has a cycle stays there; taking it here would list it in two cycles with
    // one index between them.
    if (other == bend || other->GetCycleIndex() != YaxVariationalConnection::kNoCycle) continue;
    // AddBend returns before writing the index when the bend is already listed, so the index is
    // written here as well.
    other->SetCycleIndex(_index);
    AddBend(other);
  }
}

void YaxVariationalSheetCartonCycleImpl::MergeCycle(YaxVariationalSheetCartonCycleImpl* iOther) {
  if (iOther == nullptr) return;
  // Neither status describes the union when they differ; ComputeStatus has to decide again.
  if (iOther->_status != _status) _status = YaxVarSheetCartonCycle_Unknown;
  // The lists are joined without AddBend's search for repeats, so the two cycles are expected to
  // hold different bends.
  _listOfBends.Append(iOther->_listOfBends);
  _listOfGlues.Append(iOther->_listOfGlues);
  // Bends go before glues whatever their order in the other cycle: glue g then bend b arrives here
  // as b, g.
  for (YaxVariationalBend* bend : iOther->_listOfBends) _listOfConnections.Append(bend);
  for (YaxVariationalGlue* glue : iOther->_listOfGlues) _listOfConnections.Append(glue);
  // Every sub-cycle moves: the other is cleared afterwards and would leave them to nobody.
  for (auto& cycle : iOther->_listOfAnalyticCycles) {
    cycle->SetOwnerCycleIndex(_index);
    _listOfAnalyticCycles.push_back(std::move(cycle));
  }
  // The moved entries are null pointers now, and the loops of this class dereference each entry.
  iOther->_listOfAnalyticCycles.clear();
  if (iOther->_index == _index) return;
  iOther->_index = _index;
  // The other cycle's list still holds its connections, so this must happen before the caller
  // empties it with Clear.
  for (YaxVariationalConnection* connection : iOther->_listOfConnections) connection->SetCycleIndex(_index);
}

void YaxVariationalSheetCartonCycleImpl::Clear() {
  _listOfBends.Empty();
  _listOfGlues.Empty();
  _listOfConnections.Empty();
  _listOfCycleGlues.Empty();
  // This destroys sub-cycles still held here. After MergeCycle the vector is already empty, so the
  // moved ones live on in their new cycle.
  _listOfAnalyticCycles.clear();
}

// Keeps the number equal in the cycle, its connections and its sub-cycles; SetIndexValue changes
// the field alone.
void YaxVariationalSheetCartonCycleImpl::SetIndex(int iIndex) {
  if (iIndex == _index) return;
  _index = iIndex;
  for (YaxVariationalConnection* connection : _listOfConnections) connection->SetCycleIndex(iIndex);
  for (const auto& cycle : _listOfAnalyticCycles) cycle->SetOwnerCycleIndex(iIndex);
}

// Stores positions counted from 1: if the first and third sub-cycles qualify, the list holds 1 and
// 3. Adding, merging or clearing sub-cycles makes the positions stale until this runs again.
void YaxVariationalSheetCartonCycleImpl::UpdatePairIndices() {
  _listOfIndicesOfCyclesWithPairsOfParallel.Empty();
  for (size_t i = 0; i < _listOfAnalyticCycles.size(); ++i) {
    const YaxVarAnalyticCycle& cycle = *_listOfAnalyticCycles[i];
    if (cycle.GetType() == varCONCURRENT && cycle.ContainsPairsOfParallelBends())
      _listOfIndicesOfCyclesWithPairsOfParallel.Append(static_cast<int>(i) + 1);
  }
}

void YaxVariationalSheetCartonCycleImpl::ResetAnalyticCycles() {
  for (const auto& cycle : _listOfAnalyticCycles) cycle->Reset();
}

// Appends to what the caller's vector already holds. The pointers are borrowed and die with the
// sub-cycles.
void YaxVariationalSheetCartonCycleImpl::GetAnalyticCycles(
    std::vector<YaxVarAnalyticCycle*>& ioCycles) const {
  for (const auto& cycle : _listOfAnalyticCycles) ioCycles.push_back(cycle.get());
}

void YaxVariationalSheetCartonCycleImpl::GetConcurrentAnalyticCycles(
    std::vector<YaxVarAnalyticCycle*>& ioCycles) const {
  for (const auto& cycle : _listOfAnalyticCycles)
    if (cycle->GetType() == varCONCURRENT) ioCycles.push_back(cycle.get());
}

void YaxVariationalSheetCartonCycleImpl::GetParallelAnalyticCycles(
    std::vector<YaxVarAnalyticCycle*>& ioCycles) const {
  for (const auto& cycle : _listOfAnalyticCycles)
    if (cycle->GetType() == varPARALLEL) ioCycles.push_back(cycle.get());
}

// The complement, among the concurrent sub-cycles, of those that UpdatePairIndices records.
void YaxVariationalSheetCartonCycleImpl::GetConcurrentCyclesWithoutPairs(
    std::vector<YaxVarAnalyticCycle*>& ioCycles) const {
  for (const auto& cycle : _listOfAnalyticCycles)
    if (cycle->GetType() == varCONCURRENT && !cycle->ContainsPairsOfParallelBends())
      ioCycles.push_back(cycle.get());
}

void YaxVariationalSheetCartonCycleImpl::GetWalls(YaxListPtrYaxVariationalWall& ioWalls) const {
  for (const YaxVariationalConnection* connection : _listOfConnections) {
    YaxListPtrYaxVariationalWall walls;
    connection->GetWalls(walls);
    // Neighbouring bends share a wall: bends with walls A, B and B, C give A, B, C.
    for (YaxVariationalWall* wall : walls) AppendUniqueItem(ioWalls, wall);
  }
}

YaxITezGeometryLeaf* YaxVariationalSheetCartonCycleImpl::CreateApexPoint(YaxITezAdvanced* iSolver,
                                                                         int iPosition) {
  // This position counts from 0, unlike the positions in the pair index list.
  if (iPosition < 0 || iPosition >= static_cast<int>(_listOfAnalyticCycles.size())) return nullptr;
  YaxVarAnalyticCycle* cycle = _listOfAnalyticCycles[static_cast<size_t>(iPosition)].get();
  if (cycle->GetType() != varCONCURRENT) return nullptr;
  return cycle->CreateApexPoint(iSolver);
}

void YaxVariationalSheetCartonCycleImpl::ReadBackApexes() {
  for (const auto& cycle : _listOfAnalyticCycles) cycle->ReadBackApex();
}

// The new glues go to their own list and not to _listOfGlues, so RemoveCycleGlues can take back
// just these and neither status nor freedoms count them.
void YaxVariationalSheetCartonCycleImpl::GlueCycleWalls() {
  YaxListPtrYaxVariationalWall walls;
  for (const YaxVariationalBend* bend : _listOfBends) {
    YaxListPtrYaxVariationalWall own;
    bend->GetWalls(own);
    // Repeats are kept here: walls A, B and B, C give A, B, B, C.
    walls.Append(own);
  }
  // Counts from 1 and stops one short of the end, so four walls make three calls and fewer than
  // two walls make none.
  for (int i = 1; i < walls.Size(); ++i) {
    YaxVariationalGlue* glue = _pModel->CreateInternalGlue(walls[i]->GetParent(), walls[i + 1]->GetParent());
    if (glue != nullptr) glue->SetKind(YaxVarGlue_FromSolver);
    // A null result is recorded too; RemoveCycleGlues skips it.
    _listOfCycleGlues.Append(glue);
  }
}

void YaxVariationalSheetCartonCycleImpl::RemoveCycleGlues() {
  YaxListPtrYaxVariationalGlue glues;
  for (YaxVariationalGlue* glue : _listOfCycleGlues)
    if (glue != nullptr) glues.Append(glue);
  _pModel->RemoveInternalGlues(glues);
  // Left in the list, the removed glues would be handed to the model again by a second call.
  _listOfCycleGlues.Empty();
}

// Bends without a cell are skipped, so there can be fewer cells than GetNumberOfBends says.
void YaxVariationalSheetCartonCycleImpl::GetBendCells(YaxListPtr<YaxGeometry>& ioCells) {
  for (const YaxVariationalBend* bend : _listOfBends)
    if (bend->GetCell() != nullptr) ioCells.Append(bend->GetCell());
}

// Bends come first, then glues. Each call makes new descriptions, and the cycle keeps no pointer
// to them.
void YaxVariationalSheetCartonCycleImpl::GetConnections(YaxListPtrYaxVarCrtConnection& ioConnections) {
  for (YaxVariationalBend* bend : _listOfBends) ioConnections.Append(DescribeBend(*bend, _pModel, true));
  for (const YaxVariationalGlue* glue : _listOfGlues) {
    auto* description = new YaxVarCrtConnectionImp(glue->GetCell(), _pModel);
    YaxVariationalWall *wallA = nullptr, *wallB = nullptr;
    YaxMathAxis frameA, frameB;
    glue->GetWallsAndFrames(wallA, frameA, wallB, frameB);
    if (wallA != nullptr && wallB != nullptr)
      description->SetSupports(frameA, wallA->GetFace(), frameB, wallB->GetFace());
    description->SetType(YaxVarCrtConnection_Glue);
    ioConnections.Append(description);
  }
}

void YaxVariationalSheetCartonCycleImpl::GetConcurrentCycles(
    int& oCount, std::vector<YaxListPtrYaxVarCrtConnection>& oConnections,
    std::vector<YaxMathPoint>& oApexes) {
  oCount = 0;
  std::vector<YaxVarAnalyticCycle*> cycles;
  GetConcurrentCyclesWithoutPairs(cycles);
  // With no such sub-cycle the count is 0 and both vectors stay as the caller passed them.
  if (cycles.empty()) return;
  oConnections.assign(cycles.size(), {});
  oApexes.assign(cycles.size(), YaxMathPoint());
  for (const YaxVarAnalyticCycle* cycle : cycles) {
    YaxListPtrYaxVariationalBend bends, ordered;
    cycle->GetBends(bends);
    // Repeats until RemoveValue returns 0, because the ordering and the dereference below need
    // real bends.
    while (bends.RemoveValue(nullptr) != 0) {
    }
    YaxVariationalCartonModel::OrderBendsAlongCycle(bends, ordered);
    auto& descriptions = oConnections[static_cast<size_t>(oCount)];
    // The type is set just for bends that have a cell.
    for (YaxVariationalBend* bend : ordered)
      descriptions.Append(DescribeBend(*bend, _pModel, bend->GetCell() != nullptr));
    cycle->GetApex(oApexes[static_cast<size_t>(oCount)]);
    ++oCount;
  }
}

// Same sub-cycles and positions as in GetConcurrentCycles, but the cells keep the sub-cycle's own
// bend order.
void YaxVariationalSheetCartonCycleImpl::GetConcurrentCycleApexes(
    int& oCount, std::vector<YaxListPtr<YaxGeometry>>& oCells, std::vector<YaxMathPoint>& oApexes) {
  oCount = 0;
  std::vector<YaxVarAnalyticCycle*> cycles;
  GetConcurrentCyclesWithoutPairs(cycles);
  if (cycles.empty()) return;
  oCells.assign(cycles.size(), {});
  oApexes.assign(cycles.size(), YaxMathPoint());
  for (const YaxVarAnalyticCycle* cycle : cycles) {
    YaxListPtrYaxVariationalBend bends;
    cycle->GetBends(bends);
    // Unlike GetBendCells, this appends the cell without testing it, so an entry can be null.
    for (const YaxVariationalBend* bend : bends)
      if (bend != nullptr) oCells[static_cast<size_t>(oCount)].Append(bend->GetCell());
    cycle->GetApex(oApexes[static_cast<size_t>(oCount)]);
    ++oCount;
  }
}

void YaxVariationalSheetCartonCycleImpl::GetPairOfParallelBends(
    int iIdxCycle, int& oNumberOfPairs, std::vector<YaxGeometry*>& oWallCells, int& oNumberOfConnections,
    std::vector<YaxVarCrtConnection*>& oConnections, YaxMathPoint& oApex) {
  // iIdxCycle counts from 1 among the sub-cycles with pairs. Outside the range the outputs are
  // left unwritten.
  if (iIdxCycle <= 0 || iIdxCycle > _listOfIndicesOfCyclesWithPairsOfParallel.Size()) {
    YaxSysCheckFailure(
        "ExpressionCheck:iIdxCycle>0 && iIdxCycle<=_listOfIndicesOfCyclesWithPairsOfParallel.Size()",
        __FILE__, __LINE__);
    return;
  }
  // Two steps of lookup: with the list 1, 3 an iIdxCycle of 2 gives position 3, which is element 2
  // of the vector.
  const int position = _listOfIndicesOfCyclesWithPairsOfParallel[iIdxCycle];
  const YaxVarAnalyticCycle* cycle = _listOfAnalyticCycles[static_cast<size_t>(position - 1)].get();
  // The index list can be older than the sub-cycle's state. A mismatch is reported and the call
  // goes on, giving empty arrays if there are no pairs.
  if (!cycle->ContainsPairsOfParallelBends())
    YaxSysCheckFailure("ExpressionCheck:pCycleWithParallelPair->ContainsPairsOfParallelBends()", __FILE__,
                       __LINE__);
  cycle->GetApex(oApex);
  const std::vector<YaxVarParallelBendPair> pairs = cycle->GetPairsOfParallelBends();
  oNumberOfPairs = static_cast<int>(pairs.size());
  // Pair j fills connections 2j and 2j+1 and wall cell j, so three pairs give six connections and
  // three cells.
  oNumberOfConnections = 2 * oNumberOfPairs;
  oConnections.assign(static_cast<size_t>(oNumberOfConnections), nullptr);
  oWallCells.assign(pairs.size(), nullptr);
  // Prefers a copy of the bend's input connection to a description worked out from its walls; the
  // cast also gives null when there is no input.
  auto describe = [&](YaxVariationalBend* iBend) -> YaxVarCrtConnection* {
    if (auto* input = dynamic_cast<YaxVarCrtConnectionImp*>(iBend->GetInputConnection()))
      return new YaxVarCrtConnectionImp(*input);
    return DescribeBend(*iBend, _pModel, false);
  };
  for (size_t j = 0; j < pairs.size(); ++j) {
    if (pairs[j].first == nullptr || pairs[j].second == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pFirstBend && pSecondBend", __FILE__, __LINE__);
      // The remaining entries stay null from the assign above, though the counts already cover all
      // pairs.
      return;
    }
    oConnections[2 * j] = describe(pairs[j].first);
    oConnections[2 * j + 1] = describe(pairs[j].second);
    // The first inactive wall of the pair's first bend supplies the cell; without one the entry
    // stays null.
    for (YaxVariationalWall* wall : pairs[j].first->GetOwnWalls())
      if (wall != nullptr && !wall->IsActive()) {
        oWallCells[j] = wall->GetFace();
        break;
      }
  }
}

// Each item is followed by a space and the text ends with a full stop; the part on glues is left
// out when there are none.
YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalSheetCartonCycleImpl& iCycle) {
  ioOut << "cycle d'index " << iCycle._index << " et contenant les bends ";
  for (const YaxVariationalBend* bend : iCycle._listOfBends) ioOut << *bend << " ";
  if (!iCycle._listOfGlues.IsEmpty()) {
    ioOut << "et les glues  ";
    for (const YaxVariationalGlue* glue : iCycle._listOfGlues) YaxVariationalGlue::Dump(ioOut, *glue) << " ";
  }
  return ioOut << ".";
}
