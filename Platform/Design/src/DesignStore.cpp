// The per-body store of declarations, the checks of declaration input, and manifold splits.

#include "DesignStore.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace yax_design {

namespace {
// Shared empty answer for Role. It has static lifetime, so the reference handed out stays valid
// after the record is gone.
const FaceItems kNoItems;
}  // namespace

// A negative slot, or one past the roles the record holds, gives the empty list, so callers can
// loop over a slot without asking first whether the record fills it. With two roles, slot 1
// answers the second and slot 2 the empty list.
const FaceItems& DesignRecord::Role(int iSlot) const {
  return iSlot >= 0 && static_cast<std::size_t>(iSlot) < roles.size() ? roles[iSlot] : kNoItems;
}

// The groups still exist while this body runs, since _records is destroyed after it. The YaxBody
// must still be reachable here, because the factory is found through it.
DesignStore::~DesignStore() {
  // Groups are registered with the factory; it may outlive the body.
  YaxGeoFactory* factory = _body.GetBody()->GetContainer();
  for (const auto& record : _records)
    if (record->group) factory->Unregister(record->group.get());
}

DesignStore* DesignStore::Get(YaxLiveBody* iBody) {
  if (!iBody) return nullptr;
  YaxDesignDeclarations::InstallReader();
  // The cast also fails for declarations of another type, and a new store is then set in their
  // place.
  if (auto* store = dynamic_cast<DesignStore*>(iBody->GetDeclarations())) return store;
  auto made = std::make_unique<DesignStore>(*iBody);
  DesignStore* store = made.get();
  iBody->SetDeclarations(std::move(made));
  return store;
}

const DesignStore* DesignStore::Find(const YaxLiveBody* iBody) {
  return iBody ? dynamic_cast<const DesignStore*>(iBody->GetDeclarations()) : nullptr;
}

// A group already on the record is kept, even when iWithGroup is true. The returned pointer stays
// valid as the vector grows, because the records are held by unique_ptr.
DesignRecord* DesignStore::Add(std::unique_ptr<DesignRecord> iRecord, bool iWithGroup) {
  DesignRecord* record = iRecord.get();
  if (iWithGroup && !record->group) {
    YaxGeoFactory* factory = _body.GetBody()->GetContainer();
    // The rank is the 1-based position the record is about to take, so it must be worked out
    // before push_back: with two records stored, the new group gets rank 3. FindRecord relies on
    // this, so records must not be reordered or removed.
    record->group = std::make_unique<YaxCellManifoldGroup>(
        factory, factory->NextTag(), _body.GetBody(), record->kind, static_cast<int>(_records.size()) + 1);
    factory->Register(record->group.get());
  }
  _records.push_back(std::move(iRecord));
  return record;
}

// The layer is made on the first call and the same one is returned afterwards. The store owns it,
// and the mutable member lets a const store create it.
YaxCellManifoldGroupLayer* DesignStore::GetRigidBlockLayer() const {
  if (!_rigidBlockLayer) _rigidBlockLayer = std::make_unique<YaxCellManifoldGroupLayer>(&_body);
  return _rigidBlockLayer.get();
}

const DesignRecord* DesignStore::FindRecord(const YaxCellManifoldGroup* iGroup) const {
  if (!iGroup) return nullptr;
  const int rank = iGroup->GetRank();
  if (rank < 1 || rank > static_cast<int>(_records.size())) return nullptr;
  const DesignRecord* record = _records[rank - 1].get();
  // The rank alone is not enough: a group of another body can have a rank that is in range here,
  // so the group itself must match.
  return record->group.get() == iGroup ? record : nullptr;
}

// Adds to whatever the list already holds, so calls for several items or roles still give each
// manifold once. A face without a manifold is skipped.
void AppendManifolds(const YaxLiveBody& iBody, const FaceItem& iItem,
                     YaxListPtrYaxCellManifold& ioManifolds) {
  for (const YaxFace* face : iItem) {
    YaxCellManifold* manifold = iBody.GetCellManifold(face);
    if (manifold && !ioManifolds.Contains(manifold)) ioManifolds.Append(manifold);
  }
}

void AppendManifolds(const YaxLiveBody& iBody, const FaceItems& iItems,
                     YaxListPtrYaxCellManifold& ioManifolds) {
  for (const FaceItem& item : iItems) AppendManifolds(iBody, item, ioManifolds);
}

YaxCellManifold* FirstManifold(const YaxLiveBody& iBody, const FaceItem& iItem) {
  return iItem.empty() ? nullptr : iBody.GetCellManifold(iItem.front());
}

void AppendAllFaces(const DesignRecord& iRecord, YaxListPtrYaxFace& ioFaces) {
  for (const FaceItems& items : iRecord.roles)
    for (const FaceItem& item : items)
      for (YaxFace* face : item)
        if (!ioFaces.Contains(face)) ioFaces.Append(face);
}

// oFaces is touched only once the element is accepted. Dimension 2 is required of a manifold
// because its cells are then cast to faces.
bool DeclarationInput::Resolve(YaxGeometry* iElement, FaceItem& oFaces) const {
  if (!iElement) return false;
  if (iElement->IsATypeOf(YaxGeometryType::Face)) {
    auto* face = static_cast<YaxFace*>(iElement);
    if (face->GetBody() != _body.GetBody()) return false;
    oFaces.push_back(face);
    return true;
  }
  if (!iElement->IsATypeOf(YaxGeometryType::CellManifold)) return false;
  auto* manifold = static_cast<YaxCellManifold*>(iElement);
  if (manifold->GetBody() != _body.GetBody() || manifold->GetDimension() != 2) return false;
  for (YaxCell* cell : manifold->GetCells()) oFaces.push_back(static_cast<YaxFace*>(cell));
  return true;
}

// Keeps the grouping of the input: a face F1 and a manifold of F2 and F3 give two items, {F1} and
// {F2, F3}. One unusable element drops all the items, so the caller has to ask IsRefused or
// Verdict to tell this from an empty optional list.
FaceItems DeclarationInput::Items(const YaxDesignFaces& iFaces, const char* iRole, bool iRequired) {
  FaceItems items;
  if (iRequired && iFaces.IsEmpty()) Refuse(std::string("no ") + iRole);
  for (YaxGeometry* element : iFaces) {
    FaceItem faces;
    if (!Resolve(element, faces)) {
      Refuse(std::string("the ") + iRole + " hold something that is no face or face manifold of the body");
      return {};
    }
    items.push_back(std::move(faces));
  }
  return items;
}

// Flattens the items into one list in input order. A face given both by itself and through its
// manifold appears once, at its first place.
FaceItem DeclarationInput::Faces(const YaxDesignFaces& iFaces, const char* iRole, bool iRequired) {
  FaceItem all;
  for (FaceItem& item : Items(iFaces, iRole, iRequired))
    for (YaxFace* face : item)
      if (std::find(all.begin(), all.end(), face) == all.end()) all.push_back(face);
  return all;
}

void DeclarationInput::CheckEdge(const YaxEdge* iEdge, const char* iRole, bool iRequired) {
  if (!iEdge) {
    if (iRequired) Refuse(std::string("no ") + iRole);
    return;
  }
  if (iEdge->GetBody() != _body.GetBody())
    Refuse(std::string("the ") + iRole + " is an edge of another body");
}

// The factory's IsInModel sets the accepted range, so the limit is that of the body's own
// container.
void DeclarationInput::CheckNumber(double iValue, const char* iRole) {
  if (!_body.GetBody()->GetContainer()->IsInModel(iValue))
    Refuse(std::string("the ") + iRole + " is not finite");
}

void DeclarationInput::CheckVector(const YaxMathVector& iVector, const char* iRole, bool iNonZero) {
  CheckNumber(iVector.GetX(), iRole);
  CheckNumber(iVector.GetY(), iRole);
  CheckNumber(iVector.GetZ(), iRole);
  // The norm is taken only while nothing has been refused, by this or an earlier check. Nothing is
  // lost by skipping it, as a later reason would not be kept anyway.
  if (!IsRefused() && iNonZero && iVector.Norm() <= _body.GetBody()->GetContainer()->GetResolution())
    Refuse(std::string("the ") + iRole + " is zero");
}

void DeclarationInput::CheckPoint(const YaxMathPoint& iPoint, const char* iRole) {
  CheckNumber(iPoint.GetX(), iRole);
  CheckNumber(iPoint.GetY(), iRole);
  CheckNumber(iPoint.GetZ(), iRole);
}

void DeclarationInput::CheckFrame(const YaxMathAxis& iFrame, const char* iRole) {
  CheckPoint(iFrame.GetOrigin(), iRole);
  CheckVector(iFrame.GetFirstDirection(), iRole, true);
  CheckVector(iFrame.GetSecondDirection(), iRole, true);
  CheckVector(iFrame.GetThirdDirection(), iRole, true);
}

void DeclarationInput::CheckTransformation(const YaxMathTransformation& iMap, const char* iRole) {
  double coefficients[12];
  iMap.GetCoefficients(coefficients);
  for (const double value : coefficients) CheckNumber(value, iRole);
}

// Keeps the first reason, so checks can run on after a failure without hiding its cause. The text
// must not be empty, since IsRefused tests just that.
void DeclarationInput::Refuse(std::string iWhy) {
  if (_why.empty()) _why = std::move(iWhy);
}

HRESULT DeclarationInput::Verdict() const {
  YaxGeoFactory* factory = _body.GetBody()->GetContainer();
  if (IsRefused()) {
    factory->SetLastError("Declaration refused: " + _why);
    return E_FAIL;
  }
  factory->ClearLastError();
  return S_OK;
}

// Items are handled one after another, so the manifold lookups of a later item already see the
// splits made for earlier ones.
void SplitForItems(YaxLiveBody& ioBody, const FaceItems& iItems) {
  for (const FaceItem& item : iItems) {
    // The faces of the item by the manifold that holds them now, manifolds in order of first face.
    std::vector<YaxCellManifold*> order;
    // The map has no dependable order, so the vector beside it fixes the order in which manifolds
    // are split.
    std::unordered_map<YaxCellManifold*, YaxListPtrYaxFace> byManifold;
    for (YaxFace* face : item) {
      YaxCellManifold* manifold = ioBody.GetCellManifold(face);
      if (!manifold) continue;
      auto [at, added] = byManifold.try_emplace(manifold);
      if (added) order.push_back(manifold);
      // A repeated face must not count twice: {F1, F1} in a manifold of F1 and F2 would otherwise
      // look complete and not be split.
      if (!at->second.Contains(face)) at->second.Append(face);
    }
    for (YaxCellManifold* manifold : order) {
      const YaxListPtrYaxFace& faces = byManifold[manifold];
      // An item that covers its whole manifold needs no split. For {F1, F2, F5} with manifolds
      // {F1, F2, F3} and {F5}, the first is split (2 < 3) and the second is left (1 < 1).
      if (static_cast<std::size_t>(faces.Size()) < manifold->GetCells().size())
        ioBody.SplitFaceManifold(faces);
    }
  }
}

}  // namespace yax_design

using yax_design::DesignStore;

YaxCellManifoldGroup::YaxCellManifoldGroup(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxBody* iBody,
                                           YaxDesignKind iKind, int iRank)
    : YaxManifold(iFactory, iTag, iBody), _kind(iKind), _rank(iRank) {}

namespace {
// A group holds just its kind and rank, so its contents are looked up through the body's store at
// each call. The answer is null when the body has no store or the store does not know the group.
const yax_design::DesignRecord* RecordOf(const YaxCellManifoldGroup* iGroup) {
  const DesignStore* store = DesignStore::Find(YaxLiveBody::GetLiveBody(iGroup->GetBody()));
  return store ? store->FindRecord(iGroup) : nullptr;
}
}  // namespace

void YaxCellManifoldGroup::GetFaces(YaxListPtrYaxFace& oFaces) const {
  if (const auto* record = RecordOf(this)) yax_design::AppendAllFaces(*record, oFaces);
}

void YaxCellManifoldGroup::GetCellManifolds(YaxListPtrYaxCellManifold& oManifolds) const {
  const auto* record = RecordOf(this);
  if (!record) return;
  // Not null here: RecordOf found the record through this same live body.
  const YaxLiveBody* live = YaxLiveBody::GetLiveBody(GetBody());
  for (const auto& items : record->roles) yax_design::AppendManifolds(*live, items, oManifolds);
}

// Without a record no face is added and the box stays as constructed.
YaxMathBox YaxCellManifoldGroup::GetBoundingBox() const {
  YaxListPtrYaxFace faces;
  GetFaces(faces);
  YaxMathBox box;
  for (const YaxFace* face : faces) box.Add(face->GetBoundingBox());
  return box;
}

// One shared face is enough for a match, and the first rigid block in record order wins when
// several hold faces of the manifold.
YaxCellManifoldGroup* YaxCellManifoldGroupLayer::GetGroup(const YaxCellManifold* iManifold) const {
  const DesignStore* store = DesignStore::Find(_body);
  if (!store || !iManifold) return nullptr;
  for (const auto& record : store->GetRecords()) {
    if (record->kind != YaxDesignKind::RigidBlock) continue;
    for (const auto& item : record->Role(yax_design::kFaces))
      for (const YaxFace* face : item)
        if (iManifold->Contains(face)) return record->group.get();
  }
  return nullptr;
}

// Answers null when no rigid block is declared, so the layer is not created for bodies that do not
// need it.
YaxCellManifoldGroupLayer* YaxCellManifoldGroupLayerCatalog::GetCellManifoldRigidBlockLayer(
    const YaxLiveBody* iBody) {
  const DesignStore* store = DesignStore::Find(iBody);
  if (!store) return nullptr;
  const auto& records = store->GetRecords();
  const bool any = std::any_of(records.begin(), records.end(),
                               [](const auto& record) { return record->kind == YaxDesignKind::RigidBlock; });
  return any ? store->GetRigidBlockLayer() : nullptr;
}
