/*
 * Wraps another services object and adds data recorded on this side. Queries pass through to the
 * wrapped object and answer E_FAIL when there is none. References are kept in a table of their
 * own, while cache data and volatile sets recorded here take precedence over those of the relation
 * or the wrapped object. The wrapped object is deleted with the wrapper only if the constructor
 * was told to own it.
 */
#include "YaxNoxBaseServices.h"

#include "YaxGMRelation.h"
#include "YaxSnapshotList.h"

// The type is complete only from here on, so the constructor and destructor that make and free the
// list must stand below it.
class YaxNoxVolatileSetList : public YaxSnapshotList<YaxGMVolatileSetOfObjects> {};

YaxNoxBaseServices::YaxNoxBaseServices(YaxRuxBaseServices* iBaseServices, bool iOwnsBaseServices)
    : _baseServices(iBaseServices),
      _ownsBaseServices(iOwnsBaseServices),
      _volatileSets(std::make_unique<YaxNoxVolatileSetList>()) {}

YaxNoxBaseServices::~YaxNoxBaseServices() {
  if (_ownsBaseServices) delete _baseServices;
}

// The pointer is cursor and result at once: callers start with null and pass each relation back
// until the answer is not S_OK or the pointer is null.
HRESULT YaxNoxBaseServices::GetNextRelation(YaxGMRelation*& ioRelation) {
  return _baseServices ? _baseServices->GetNextRelation(ioRelation) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) {
  return _baseServices ? _baseServices->GetNextRigidGroup(ioGroup) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetNextPublication(YaxGMPublication*& ioPublication) {
  return _baseServices ? _baseServices->GetNextPublication(ioPublication) : E_FAIL;
}
// Sets added here replace those of the wrapped object instead of joining them, so a single
// AddVolatileSet hides them all. Add sets before a walk begins, or its source would change midway.
HRESULT YaxNoxBaseServices::GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) {
  if (!_volatileSets->IsEmpty()) return _volatileSets->Next(ioSet);
  return _baseServices ? _baseServices->GetNextVolatileSet(ioSet) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) {
  return _baseServices ? _baseServices->GetRelationFromID(iId, oRelation) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) {
  return _baseServices ? _baseServices->GetRigidGroupFromID(iId, oGroup) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) {
  return _baseServices ? _baseServices->GetConstraintFromName(iName, oRelation) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) {
  return _baseServices ? _baseServices->GetAllCurrentBodies(oBodies) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetFixBodies(YaxListPtrYaxBody& oBodies) {
  return _baseServices ? _baseServices->GetFixBodies(oBodies) : E_FAIL;
}
HRESULT YaxNoxBaseServices::GetDeclarativeContext(YaxDeclarativeContext*& oContext) {
  return _baseServices ? _baseServices->GetDeclarativeContext(oContext) : E_FAIL;
}
HRESULT YaxNoxBaseServices::PrintName(YaxNoxOutput& ioOutput) {
  return _baseServices ? _baseServices->PrintName(ioOutput) : E_FAIL;
}
HRESULT YaxNoxBaseServices::StreamBaseServices(YaxMathStream& ioStream) {
  return _baseServices ? _baseServices->StreamBaseServices(ioStream) : E_FAIL;
}
HRESULT YaxNoxBaseServices::AddMirrorPlane(const YaxMathPlane& iPlane) {
  return _baseServices ? _baseServices->AddMirrorPlane(iPlane) : E_FAIL;
}

// The first record wins: try_emplace leaves an existing entry as it is, so a second call for the
// same constraint changes nothing.
void YaxNoxBaseServices::SetReferenceConstraint(YaxGMConstraint* iConstraint, YaxGMConstraint* iReference,
                                                short const iValues[3]) {
  _referenceConstraints.try_emplace(iConstraint,
                                    ReferenceRecord{iReference, {iValues[0], iValues[1], iValues[2]}});
}

// On E_FAIL the outputs keep their values. On S_OK the reference can still be null, if null was
// recorded.
HRESULT YaxNoxBaseServices::GetReferenceConstraint(YaxGMConstraint* iConstraint, YaxGMConstraint*& oReference,
                                                   short oValues[3]) const {
  const auto found = _referenceConstraints.find(iConstraint);
  if (found == _referenceConstraints.end()) return E_FAIL;
  oReference = found->second.reference;
  for (int i = 0; i < 3; ++i) oValues[i] = found->second.values[static_cast<std::size_t>(i)];
  return S_OK;
}

// Takes ownership of iData, which must not be a pointer already held here. A null iData removes
// the record, so that GetRelationCacheData falls back to the relation's own data.
void YaxNoxBaseServices::SetRelationCacheData(YaxGMRelation* iRelation, YaxRuxRelationCacheData* iData) {
  std::unique_ptr<YaxRuxRelationCacheData> owned(iData);
  _cacheData.erase(iRelation);
  if (owned) _cacheData.emplace(iRelation, std::move(owned));
}

HRESULT YaxNoxBaseServices::GetRelationCacheData(YaxGMRelation* iRelation,
                                                 YaxRuxRelationCacheData& oData) const {
  if (const auto found = _cacheData.find(iRelation); found != _cacheData.end()) {
    oData = *found->second;
    return S_OK;
  }
  return iRelation ? iRelation->GetCacheData(oData) : E_FAIL;
}

void YaxNoxBaseServices::AddVolatileSet(YaxGMVolatileSetOfObjects* iSet) {
  _volatileSets->Append(std::unique_ptr<YaxGMVolatileSetOfObjects>(iSet));
}
