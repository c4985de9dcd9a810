// The transient cell tracker: declared replacements of bodies and cells, and their record.

#include <algorithm>

#include "YaxBody.h"
#include "YaxGMConstraint.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathStream.h"
#include "YaxTransientCellTracker.h"

namespace {

// Keeps two tables of declared replacements, one for bodies and one for cells and manifolds, and
// answers from them where an old object stands now. The Declare methods fill the tables, and the
// queries read them through Translate, where a cell's own entry takes precedence over what was
// declared for its body. Stream writes both tables as persistent tags. UnStream resolves the tags
// through the factory and passes the objects to the same Declare methods, so a record that is read
// back meets the same checks as a direct declaration.
constexpr YaxLONG32 kStreamVersion = 1;
// The largest accepted count is 16,777,216; UnStream tests its three counts against it before it
// enters the loops they control.
constexpr YaxULONG32 kMaxCount = 1u << 24;

// Tag 0 stands for null. A lost body B is written as the tag of B followed by 0, and UnStream
// takes that 0 back as a null current body.
YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : 0; }

bool IsCellOrManifold(const YaxGeometry* iObject) {
  return iObject &&
         (iObject->IsATypeOf(YaxGeometryType::Cell) || iObject->IsATypeOf(YaxGeometryType::CellManifold));
}

// The manifold of a cell in its body's live body, or the object itself when it is a manifold.
YaxCellManifold* ManifoldOf(YaxGeometry* iObject) {
  if (!iObject) return nullptr;
  if (iObject->IsATypeOf(YaxGeometryType::CellManifold)) return static_cast<YaxCellManifold*>(iObject);
  if (iObject->IsATypeOf(YaxGeometryType::Cell)) return static_cast<YaxCell*>(iObject)->GetCellManifold();
  return nullptr;
}

}  // namespace

HRESULT YaxTransientCellTracker::DeclareBody(YaxBody* iOld, YaxBody* iCurrent) {
  if (!iOld) return E_FAIL;
  // A second declaration for the same body overwrites the first in its place, so GetCurrentBody
  // finds one entry per body.
  for (auto& [old, current] : _bodies)
    if (old == iOld) {
      current = iCurrent;
      return S_OK;
    }
  _bodies.emplace_back(iOld, iCurrent);
  return S_OK;
}

HRESULT YaxTransientCellTracker::DeclareCell(YaxGeometry* iOld, YaxBody* iOldBody,
                                             const YaxListPtrYaxGeometry& iCurrent, YaxBody* iCurrentBody,
                                             const YaxRawCollint& iOrientations) {
  if (!IsCellOrManifold(iOld)) return E_FAIL;
  // Orientations are given for all current cells or for none: three cells with two orientations
  // are refused, not padded.
  if (!iOrientations.IsEmpty() && iOrientations.Size() != iCurrent.Size()) return E_FAIL;
  // The entry is completed before the table is touched, so a refused cell or orientation leaves an
  // earlier declaration of iOld as it was.
  CellEntry entry{iOld, iOldBody, {}, iCurrentBody, {}};
  for (int k = 1; k <= iCurrent.Size(); ++k) {
    if (!IsCellOrManifold(iCurrent[k])) return E_FAIL;
    const int orientation = iOrientations.IsEmpty() ? 1 : iOrientations[k];
    if (orientation != 1 && orientation != -1) return E_FAIL;
    entry.current.push_back(iCurrent[k]);
    entry.orientations.push_back(orientation);
  }
  // The index holds positions in _cells, not addresses, because push_back can move the entries.
  // Entries are replaced in place and not erased, so a stored position stays valid.
  const auto known = _cellIndex.find(iOld);
  if (known != _cellIndex.end()) {
    _cells[known->second] = std::move(entry);
    return S_OK;
  }
  _cellIndex.emplace(iOld, _cells.size());
  _cells.push_back(std::move(entry));
  return S_OK;
}

// The cell becomes its own single replacement with orientation -1. The current body is looked up
// now and kept in the entry, so a replaced body must be declared before its reversed cells.
HRESULT YaxTransientCellTracker::DeclareReversed(YaxGeometry* iCell, YaxBody* iBody) {
  return DeclareCell(iCell, iBody, YaxListPtrYaxGeometry{iCell}, GetCurrentBody(iBody), YaxRawCollint{-1});
}

YaxBody* YaxTransientCellTracker::GetCurrentBody(YaxBody* iBody) const {
  // One step is taken, not a chain: with A declared as B and B declared as C, A gives B.
  for (const auto& [old, current] : _bodies)
    if (old == iBody) return current;
  return iBody;
}

const YaxTransientCellTracker::CellEntry* YaxTransientCellTracker::Find(const YaxGeometry* iCell) const {
  const auto found = _cellIndex.find(iCell);
  return found == _cellIndex.end() ? nullptr : &_cells[found->second];
}

// Callers pass fresh vectors. For an undeclared cell of a lost body they are left untouched, and
// their being empty is what tells the caller that the cell is gone.
void YaxTransientCellTracker::Translate(YaxGeometry* iCell, YaxBody* iBody, std::vector<YaxGeometry*>& oCells,
                                        YaxBody*& oBody, std::vector<int>& oOrientations) const {
  // An entry is used as declared, without a look at _bodies, so a cell declared with a current
  // body survives even when its old body was declared lost.
  if (const CellEntry* entry = Find(iCell)) {
    oCells = entry->current;
    oOrientations = entry->orientations;
    oBody = entry->currentBody;
    return;
  }
  oBody = GetCurrentBody(iBody);
  // A cell of a lost body is lost with it.
  if (iBody && !oBody) return;
  oCells = {iCell};
  oOrientations = {1};
}

HRESULT YaxTransientCellTracker::GetTranslatedCellList(const YaxListPtrYaxGeometry& iCells,
                                                       const YaxListPtrYaxBody& iBodies,
                                                       YaxListPtrYaxGeometry& oCells,
                                                       YaxListPtrYaxBody& oBodies,
                                                       YaxRawCollint* oOrientations) const {
  // A single body serves all the cells; otherwise the two lists run in parallel.
  if (iBodies.Size() != iCells.Size() && iBodies.Size() != 1) return E_FAIL;
  // Results are gathered in local lists, so the loop bound stays right even if the caller passes
  // the same list as input and output.
  YaxListPtrYaxGeometry cells;
  YaxListPtrYaxBody bodies;
  YaxRawCollint orientations;
  for (int k = 1; k <= iCells.Size(); ++k) {
    std::vector<YaxGeometry*> current;
    std::vector<int> senses;
    YaxBody* body = nullptr;
    Translate(iCells[k], iBodies[iBodies.Size() == 1 ? 1 : k], current, body, senses);
    // Body and orientation are repeated for each piece to keep the three lists parallel. If F was
    // split into F1 and F2 and G is undeclared, {F, G} gives {F1, F2, G} with three bodies and
    // three orientations.
    for (std::size_t i = 0; i < current.size(); ++i) {
      cells.Append(current[i]);
      bodies.Append(body);
      orientations.Append(senses[i]);
    }
  }
  oCells.Append(cells);
  oBodies.Append(bodies);
  if (oOrientations) oOrientations->Append(orientations);
  return S_OK;
}

HRESULT YaxTransientCellTracker::GetTranslatedCellManifoldList(YaxGeometry* iCell, YaxBody* iBody,
                                                               YaxListPtrYaxGeometry& oList,
                                                               YaxBody*& oBody) const {
  if (!IsCellOrManifold(iCell)) return E_FAIL;
  std::vector<YaxGeometry*> current;
  std::vector<int> senses;
  YaxBody* body = nullptr;
  // A manifold that was not declared itself follows its cells.
  const bool undeclaredManifold = !Find(iCell) && iCell->IsATypeOf(YaxGeometryType::CellManifold);
  if (undeclaredManifold) {
    for (YaxCell* cell : static_cast<YaxCellManifold*>(iCell)->GetCells()) {
      std::vector<YaxGeometry*> part;
      Translate(cell, iBody, part, body, senses);
      current.insert(current.end(), part.begin(), part.end());
    }
  } else {
    Translate(iCell, iBody, current, body, senses);
  }
  YaxListPtrYaxGeometry list;
  // Several pieces can lie on one manifold, which is then listed once: pieces E1 and E2 on
  // manifold M give {M}.
  for (YaxGeometry* each : current) {
    YaxGeometry* standing = ManifoldOf(each);
    if (!standing) standing = each;
    if (!list.Contains(standing)) list.Append(standing);
  }
  oList.Append(list);
  oBody = body;
  return S_OK;
}

HRESULT YaxTransientCellTracker::GetCellManifoldsSupport(YaxGMRelation* iRelation, int iSupport,
                                                         YaxCellManifold*& oManifold, YaxBody*& oBody) const {
  YaxGMConstraint* constraint = iRelation ? iRelation->SafeCastToGMConstraint() : nullptr;
  if (!constraint) return E_FAIL;
  YaxListPtrYaxCellManifold manifolds;
  YaxListPtrYaxBody bodies;
  // The support is represented by its first manifold; the others in the list are not looked at.
  if (constraint->GetCellManifoldsSupport(iSupport, manifolds, bodies) < 0 || manifolds.IsEmpty() ||
      !manifolds[1])
    return E_FAIL;
  YaxListPtrYaxGeometry current;
  YaxBody* body = nullptr;
  if (GetTranslatedCellManifoldList(manifolds[1], bodies.IsEmpty() ? nullptr : bodies[1], current, body) < 0)
    return E_FAIL;
  // After a split the first manifold in declaration order is the answer. Cells that stand for
  // themselves are passed over, and the outputs are not written on failure.
  for (YaxGeometry* each : current)
    if (each->IsATypeOf(YaxGeometryType::CellManifold)) {
      oManifold = static_cast<YaxCellManifold*>(each);
      oBody = body;
      return S_OK;
    }
  return E_FAIL;
}

HRESULT YaxTransientCellTracker::Stream(const YaxGeoFactory*, YaxMathStream& oStream) const {
  // UnStream reads the fields in exactly this order, so a change of layout here needs the same
  // change there and a new version number.
  oStream.WriteLong(kStreamVersion, "TrackerVersion");
  oStream.WriteULong(static_cast<YaxULONG32>(_bodies.size()), "NbBodies");
  for (const auto& [old, current] : _bodies) {
    oStream.WriteULong(TagOf(old), "OldBody");
    oStream.WriteULong(TagOf(current), "CurrentBody");
  }
  oStream.WriteULong(static_cast<YaxULONG32>(_cells.size()), "NbCells");
  for (const CellEntry& entry : _cells) {
    oStream.WriteULong(TagOf(entry.old), "OldCell");
    oStream.WriteULong(TagOf(entry.oldBody), "OldBody");
    oStream.WriteULong(TagOf(entry.currentBody), "CurrentBody");
    oStream.WriteULong(static_cast<YaxULONG32>(entry.current.size()), "NbCurrent");
    for (std::size_t k = 0; k < entry.current.size(); ++k) {
      oStream.WriteULong(TagOf(entry.current[k]), "CurrentCell");
      oStream.WriteLong(entry.orientations[k], "Orientation");
    }
  }
  return oStream.IsFailed() ? E_FAIL : S_OK;
}

YaxTransientCellTracker* YaxTransientCellTracker::UnStream(const YaxGeoFactory* iFactory,
                                                           const YaxSoftwareConfiguration*,
                                                           YaxMathStream& iStream) {
  if (!iFactory) return nullptr;
  // With iNullable just tag 0 may go without an object; a non-zero tag that the factory cannot
  // resolve still refuses the record.
  auto object = [&](YaxULONG32 iTag, YaxGeometryType iType, bool iNullable, YaxGeometry*& oObject) {
    oObject = iFactory->FindObjectFromTag(iTag, static_cast<YaxULONG32>(iType));
    return oObject || (iNullable && iTag == 0);
  };
  auto body = [&](YaxULONG32 iTag, YaxBody*& oBody) {
    YaxGeometry* found = nullptr;
    const bool ok = object(iTag, YaxGeometryType::Body, true, found);
    oBody = static_cast<YaxBody*>(found);
    return ok;
  };
  YaxLONG32 version = 0;
  YaxULONG32 count = 0;
  if (iStream.ReadLong(version) < 0 || version != kStreamVersion || iStream.ReadULong(count) < 0 ||
      count > kMaxCount)
    return nullptr;
  // The unique_ptr frees the partly filled tracker on every early return below.
  auto tracker = std::make_unique<YaxTransientCellTracker>();
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 oldTag = 0, currentTag = 0;
    YaxBody *old = nullptr, *current = nullptr;
    // An old body with tag 0 passes the lookup, but DeclareBody refuses it; a current body with
    // tag 0 means a lost body.
    if (iStream.ReadULong(oldTag) < 0 || iStream.ReadULong(currentTag) < 0 || !body(oldTag, old) ||
        !body(currentTag, current) || tracker->DeclareBody(old, current) < 0)
      return nullptr;
  }
  if (iStream.ReadULong(count) < 0 || count > kMaxCount) return nullptr;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 oldTag = 0, oldBodyTag = 0, currentBodyTag = 0, n = 0;
    YaxGeometry* old = nullptr;
    YaxBody *oldBody = nullptr, *currentBody = nullptr;
    // Old and current objects are looked up as plain geometry because either a cell or a manifold
    // may be recorded; DeclareCell then refuses other types.
    if (iStream.ReadULong(oldTag) < 0 || iStream.ReadULong(oldBodyTag) < 0 ||
        iStream.ReadULong(currentBodyTag) < 0 || iStream.ReadULong(n) < 0 || n > kMaxCount ||
        !object(oldTag, YaxGeometryType::Geometry, false, old) || !body(oldBodyTag, oldBody) ||
        !body(currentBodyTag, currentBody))
      return nullptr;
    YaxListPtrYaxGeometry current;
    YaxRawCollint orientations;
    for (YaxULONG32 i = 0; i < n; ++i) {
      YaxULONG32 tag = 0;
      YaxLONG32 orientation = 0;
      YaxGeometry* cell = nullptr;
      if (iStream.ReadULong(tag) < 0 || iStream.ReadLong(orientation) < 0 ||
          !object(tag, YaxGeometryType::Geometry, false, cell))
        return nullptr;
      current.Append(cell);
      orientations.Append(orientation);
    }
    // With n = 0 both lists are empty, which restores a deletion. An orientation other than 1 or
    // -1 is refused here.
    if (tracker->DeclareCell(old, oldBody, current, currentBody, orientations) < 0) return nullptr;
  }
  return tracker.release();
}
