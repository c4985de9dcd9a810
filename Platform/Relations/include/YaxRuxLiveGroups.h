// The rigid groups, volatile sets and publications of the live relation services.
//
// The services make, own and remove them; their setters live on the services, which keep groups
// free of cycles and clear what points at an object that goes.
#pragma once

#include <memory>
#include <vector>

#include "YaxGMPublication.h"
#include "YaxGMRigidGroup.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxRuxSupportData.h"

class YaxGMSupport;

class YaxRuxLiveRigidGroup : public YaxGMRigidGroup {
 public:
  YaxULONG32 GetId() const override { return _id; }
  HRESULT GetMembers(YaxListPtrNoxVoidP& oMembers, YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetSubGroups(YaxListPtrYaxGMRigidGroup& oGroups) const override;
  HRESULT GetParentGroup(YaxGMRigidGroup*& oParent) const override;

  YaxRuxLiveRigidGroup* GetParent() const { return _parent; }
  const std::vector<YaxRuxLiveRigidGroup*>& GetChildren() const { return _children; }
  // Members as given: cell manifolds, cells without one, or other geometries, with their bodies.
  const YaxListPtrYaxGeometry& GetMemberGeometries() const { return _members; }

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  explicit YaxRuxLiveRigidGroup(YaxULONG32 iId) : _id(iId) {}

  YaxULONG32 _id;
  YaxListPtrYaxGeometry _members;
  YaxListPtrYaxBody _bodies;
  YaxRuxLiveRigidGroup* _parent = nullptr;
  std::vector<YaxRuxLiveRigidGroup*> _children;  // in the order they joined
};

class YaxRuxLiveVolatileSet : public YaxGMVolatileSetOfObjects {
 public:
  int GetKind(int& oKind) const override {
    oKind = _kind;
    return _kind;
  }
  HRESULT GetCellsAndBodies(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const override;

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  explicit YaxRuxLiveVolatileSet(int iKind) : _kind(iKind) {}

  int _kind;
  YaxListPtrYaxCell _cells;
  YaxListPtrYaxBody _bodies;
};

class YaxRuxLivePublication : public YaxGMPublication {
 public:
  ~YaxRuxLivePublication() override;

  int GetKind() const override { return _kind; }
  YaxULONG32 GetAttribute() const override { return _attribute; }
  HRESULT GetRelation(YaxGMRelation*& oRelation) const override;
  HRESULT GetSupport(YaxGMSupport*& oSupport) const override;
  // A publication has no function.
  HRESULT GetFunction(YaxGMFunction*& oFunction) const override;

  void SetKind(int iKind) { _kind = iKind; }
  void SetAttribute(YaxULONG32 iAttribute) { _attribute = iAttribute; }
  const YaxRuxSupportData* GetSupportData() const;

 private:
  friend class YaxRuxLiveServices;
  friend class YaxRuxServicesReader;
  YaxRuxLivePublication(int iKind, YaxULONG32 iAttribute);

  int _kind;
  YaxULONG32 _attribute;
  YaxGMRelation* _relation = nullptr;
  bool _hasSupport = false;
  YaxRuxSupportData _supportData;
  std::unique_ptr<YaxGMSupport> _support;  // made from _supportData, handed out borrowed
};
