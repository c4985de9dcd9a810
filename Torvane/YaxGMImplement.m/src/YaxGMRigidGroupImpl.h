// Snapshots of a rigid group and of a volatile set.
//
// A rigid group copied from live services points at the live sub-groups and parent until it is
// written; only their identifiers are written. Read back, it knows them by identifier until the
// services snapshot links them (GetSubGroupIds, GetParentGroupId, SetSubGroups, SetParentGroup).
// It never owns the groups it points to.
#pragma once

#include <vector>

#include "YaxGMRigidGroup.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxMathStream.h"
#include "YaxNoxBaseServices.h"

class YaxGMRigidGroupImpl : public YaxGMRigidGroup {
 public:
  static constexpr std::int16_t kRecordVersion = 1;

  YaxULONG32 GetId() const override { return _id; }
  HRESULT GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const override;
  HRESULT GetParentGroup(YaxGMRigidGroup*& oParent) const override;

  HRESULT GetSubGroupIds(std::vector<YaxULONG32>& oIds) const;
  HRESULT GetParentGroupId(unsigned& oId) const;
  HRESULT SetSubGroups(const YaxListPtrYaxGMRigidGroup& iGroups);
  HRESULT SetParentGroup(YaxGMRigidGroup* iParent);

  // A new snapshot into `out` even when a query of the live group fails (then E_FAIL).
  static HRESULT CreationGMRigidGroupImpl(YaxGMRigidGroup* const& iLive, YaxGMRigidGroup*& oSnapshot);
  // Any rigid group, through its interface.
  static HRESULT Stream(YaxGMRigidGroup* const& iGroup, YaxMathStream& ioStream);
  // A new snapshot into `out` on success.
  static HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream, YaxGMRigidGroup*& oGroup);

 private:
  YaxULONG32 _id = 0;
  YaxListPtrNoxVoidP _cells;
  YaxListPtrYaxBody _bodies;
  YaxListPtrYaxGMRigidGroup _subGroups;
  YaxGMRigidGroup* _parentGroup = nullptr;
  std::vector<YaxULONG32> _subGroupIds;
  YaxULONG32 _parentGroupId = 0;
};

// The snapshot of a volatile set: its values, as the base-services wrapper keeps its own sets.
class YaxGMVolatileSetImpl : public YaxNoxVolatileSet {
 public:
  using YaxNoxVolatileSet::YaxNoxVolatileSet;

  // E_FAIL, `out` null, for a null set.
  static HRESULT CreationGMVolatileSetImpl(YaxGMVolatileSetOfObjects* const& iLive,
                                           YaxGMVolatileSetOfObjects*& oSnapshot);
  // Short kind (its low 16 bits), ULong n, n x (cell tag, body tag).
  static HRESULT Stream(YaxGMVolatileSetOfObjects* const& iSet, YaxMathStream& ioStream);
  // A new set into `out` on success.
  static HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream, YaxGMVolatileSetOfObjects*& oSet);
};
