// YaxNoxBaseServices: relation services that wrap other ones and forward to them, with what the
// platform's services cannot hold:
//   - per constraint, a reference constraint and the three orientations that an older record
//     layout carries;
//   - per relation, cache data that overrides the relation's own (solved values);
//   - volatile sets of its own, read from a record, walked instead of the wrapped services' sets.
//
// It owns the wrapped services only when told so, and always owns its records, cache data and
// sets. Relations used as keys are compared by address and not owned. Without wrapped services
// every forwarded operation answers E_FAIL. SafeCastToNoxBaseServices answers the wrapper, which is
// how other code tells one apart.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "TorvaneExport.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxRelationEnum.h"

class YaxGMConstraint;
class YaxGMRelation;

class TORVANE_API YaxNoxBaseServices : public YaxRuxBaseServices {
 public:
  YaxNoxBaseServices(YaxRuxBaseServices* iBaseServices, bool iOwnsBaseServices);
  ~YaxNoxBaseServices() override;
  YaxNoxBaseServices(const YaxNoxBaseServices&) = delete;
  YaxNoxBaseServices& operator=(const YaxNoxBaseServices&) = delete;

  HRESULT GetNextRelation(YaxGMRelation*& ioRelation) override;
  HRESULT GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) override;
  HRESULT GetNextPublication(YaxGMPublication*& ioPublication) override;
  // Its own sets when it has any, else those of the wrapped services.
  HRESULT GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) override;
  HRESULT GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) override;
  HRESULT GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) override;
  HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) override;
  HRESULT GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) override;
  HRESULT GetFixBodies(YaxListPtrYaxBody& oBodies) override;
  HRESULT GetDeclarativeContext(YaxDeclarativeContext*& oContext) override;
  HRESULT PrintName(YaxNoxOutput& ioOutput) override;
  HRESULT StreamBaseServices(YaxMathStream& ioStream) override;
  HRESULT AddMirrorPlane(const YaxMathPlane& iPlane) override;
  YaxNoxBaseServices* SafeCastToNoxBaseServices() override { return this; }

  YaxRuxBaseServices* GetBaseServices() const { return _baseServices; }

  // The first record given for a constraint stays.
  void SetReferenceConstraint(YaxGMConstraint* iConstraint, YaxGMConstraint* iReference,
                              short const iValues[3]);
  // E_FAIL, outputs untouched, when nothing is recorded for the constraint.
  HRESULT GetReferenceConstraint(YaxGMConstraint* iConstraint, YaxGMConstraint*& oReference,
                                 short oValues[3]) const;
  // Takes ownership of iData; null only removes what was stored.
  void SetRelationCacheData(YaxGMRelation* iRelation, YaxRuxRelationCacheData* iData);
  // The stored cache data, else the relation's own.
  HRESULT GetRelationCacheData(YaxGMRelation* iRelation, YaxRuxRelationCacheData& oData) const;
  // Takes ownership.
  void AddVolatileSet(YaxGMVolatileSetOfObjects* iSet);

 private:
  struct ReferenceRecord {
    YaxGMConstraint* reference;
    std::array<short, 3> values;
  };

  YaxRuxBaseServices* _baseServices;
  bool _ownsBaseServices;
  std::map<const YaxGMConstraint*, ReferenceRecord> _referenceConstraints;
  std::map<const YaxGMRelation*, std::unique_ptr<YaxRuxRelationCacheData>> _cacheData;
  std::unique_ptr<class YaxNoxVolatileSetList> _volatileSets;
};

// The volatile set that the readers of records make: a kind, and cells with the body of each.
class TORVANE_API YaxNoxVolatileSet : public YaxGMVolatileSetOfObjects {
 public:
  YaxNoxVolatileSet(int iKind, const YaxListPtrYaxCell& iCells, const YaxListPtrYaxBody& iBodies)
      : _kind(iKind), _cells(iCells), _bodies(iBodies) {}

  int GetKind(int& oKind) const override {
    oKind = _kind;
    return _kind;
  }
  HRESULT GetCellsAndBodies(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const override {
    oCells = _cells;
    oBodies = _bodies;
    return S_OK;
  }

 private:
  int _kind;
  YaxListPtrYaxCell _cells;
  YaxListPtrYaxBody _bodies;
};
