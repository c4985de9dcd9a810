#include "YaxGMRigidGroupImpl.h"

#include <memory>

#include "YaxBody.h"
#include "YaxNoxOutput.h"
#include "YaxRelationRecord.h"

using YaxRelationRecord::Resolve;
using YaxRelationRecord::TagOf;
using YaxRelationRecord::TagOfEntry;

HRESULT YaxGMRigidGroupImpl::GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const {
  oMembers = _cells;
  oBodies = _bodies;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const {
  oGroups = _subGroups;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::GetParentGroup(YaxGMRigidGroup*& oParent) const {
  oParent = _parentGroup;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::GetSubGroupIds(std::vector<YaxULONG32>& oIds) const {
  oIds = _subGroupIds;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::GetParentGroupId(unsigned& oId) const {
  oId = _parentGroupId;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::SetSubGroups(const YaxListPtrYaxGMRigidGroup& iGroups) {
  _subGroups = iGroups;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::SetParentGroup(YaxGMRigidGroup* iParent) {
  _parentGroup = iParent;
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::CreationGMRigidGroupImpl(YaxGMRigidGroup* const& iLive,
                                                      YaxGMRigidGroup*& oSnapshot) {
  auto* snapshot = new YaxGMRigidGroupImpl;
  oSnapshot = snapshot;
  if (!iLive) return S_OK;
  snapshot->_id = iLive->GetId();
  bool failed = false;
  YaxListPtrNoxVoidP members;
  YaxListPtrYaxBody bodies;
  if (iLive->GetMembers(members, bodies) == S_OK) {
    snapshot->_cells.Append(members);
    snapshot->_bodies.Append(bodies);
  } else {
    failed = true;
  }
  YaxListPtrYaxGMRigidGroup subGroups;
  if (iLive->GetSubGroups(subGroups) == S_OK)
    snapshot->_subGroups = subGroups;
  else
    failed = true;
  YaxGMRigidGroup* parent = nullptr;
  if (iLive->GetParentGroup(parent) == S_OK)
    snapshot->_parentGroup = parent;
  else
    failed = true;
  return failed ? E_FAIL : S_OK;
}

HRESULT YaxGMRigidGroupImpl::Stream(YaxGMRigidGroup* const& iGroup, YaxMathStream& ioStream) {
  if (!iGroup) return E_FAIL;
  ioStream.WriteShort(kRecordVersion);
  ioStream.WriteULong(iGroup->GetId());
  YaxListPtrNoxVoidP members;
  YaxListPtrYaxBody bodies;
  if (iGroup->GetMembers(members, bodies) != S_OK) members.RemoveAll();
  ioStream.WriteULong(static_cast<YaxULONG32>(members.Size()));
  for (int i = 1; i <= members.Size(); ++i) {
    ioStream.WriteULong(TagOfEntry(members[i]));
    ioStream.WriteULong(i <= bodies.Size() ? TagOf(bodies[i]) : 0);
  }
  YaxListPtrYaxGMRigidGroup subGroups;
  if (iGroup->GetSubGroups(subGroups) != S_OK) subGroups.RemoveAll();
  ioStream.WriteULong(static_cast<YaxULONG32>(subGroups.Size()));
  for (YaxGMRigidGroup* subGroup : subGroups) ioStream.WriteULong(subGroup ? subGroup->GetId() : 0);
  YaxGMRigidGroup* parent = nullptr;
  const bool hasParent = iGroup->GetParentGroup(parent) == S_OK && parent;
  ioStream.WriteULong(hasParent ? parent->GetId() : 0);
  return S_OK;
}

HRESULT YaxGMRigidGroupImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                                      YaxGMRigidGroup*& oGroup) {
  auto snapshot = std::make_unique<YaxGMRigidGroupImpl>();
  std::int16_t version = 0;
  YaxULONG32 count = 0;
  if (ioStream.ReadShort(version) != S_OK || ioStream.ReadULong(snapshot->_id) != S_OK ||
      !YaxRelationRecord::ReadCount(ioStream, count))
    return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 memberTag = 0, bodyTag = 0;
    if (ioStream.ReadULong(memberTag) != S_OK || ioStream.ReadULong(bodyTag) != S_OK) return E_FAIL;
    snapshot->_cells.Append(YaxRelationRecord::ResolveEntry(iFactory, memberTag));
    snapshot->_bodies.Append(Resolve<YaxBody>(iFactory, bodyTag));
  }
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 id = 0;
    if (ioStream.ReadULong(id) != S_OK) return E_FAIL;
    snapshot->_subGroupIds.push_back(id);
  }
  if (ioStream.ReadULong(snapshot->_parentGroupId) != S_OK) return E_FAIL;
  oGroup = snapshot.release();
  return S_OK;
}

// ---- volatile sets ----

HRESULT YaxGMVolatileSetImpl::CreationGMVolatileSetImpl(YaxGMVolatileSetOfObjects* const& iLive,
                                                        YaxGMVolatileSetOfObjects*& oSnapshot) {
  oSnapshot = nullptr;
  if (!iLive) return E_FAIL;
  int kind = 0;
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  iLive->GetKind(kind);
  iLive->GetCellsAndBodies(cells, bodies);
  oSnapshot = new YaxGMVolatileSetImpl(kind, cells, bodies);
  return S_OK;
}

HRESULT YaxGMVolatileSetImpl::Stream(YaxGMVolatileSetOfObjects* const& iSet, YaxMathStream& ioStream) {
  if (!iSet) return E_FAIL;
  YaxRelationRecord::WriteVolatileSet(ioStream, *iSet);
  return S_OK;
}

HRESULT YaxGMVolatileSetImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                                       YaxGMVolatileSetOfObjects*& oSet) {
  std::int16_t kind = 0;
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  const auto resolve = [iFactory](YaxULONG32 iCellTag, YaxULONG32 iBodyTag, YaxCell*& oCell,
                                  YaxBody*& oBody) {
    oCell = Resolve<YaxCell>(iFactory, iCellTag);
    oBody = Resolve<YaxBody>(iFactory, iBodyTag);
  };
  if (!YaxRelationRecord::ReadVolatileSet(ioStream, kind, cells, bodies, resolve)) return E_FAIL;
  oSet = new YaxGMVolatileSetImpl(kind, cells, bodies);
  return S_OK;
}
