// YaxGMRigidGroup: geometries that move together, possibly inside a parent group.
//
// The members are the direct ones only, as cell manifolds (cells where there is no manifold), with
// a parallel list of bodies. The three queries answer S_OK when there is nothing to give; a failure
// drops the group.
#pragma once

#include "YaxList.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

class YaxGMRigidGroup;
using YaxListPtrYaxGMRigidGroup = YaxListPtr<YaxGMRigidGroup>;

class YaxGMRigidGroup {
 public:
  virtual ~YaxGMRigidGroup() = default;

  // Non-zero, unique among the groups of its services, never reused.
  virtual YaxULONG32 GetId() const = 0;
  virtual HRESULT GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const = 0;
  virtual HRESULT GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const = 0;
  // Null when it has none.
  virtual HRESULT GetParentGroup(YaxGMRigidGroup*& oParent) const = 0;
};
