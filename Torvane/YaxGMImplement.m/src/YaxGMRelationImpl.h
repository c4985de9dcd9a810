// YaxGMRelationImpl: the library's own copy of one relation of a set of relation services, which
// can be written into a replay record and read back without the host (a relation snapshot).
//
// The four kinds (constraint, equation, match constraint, mirror) derive from it; each answers its
// own As...Impl cast. A snapshot is made by CreateGMRelationImpl from a live relation, or empty and
// then filled by Unstream. It is presented to the platform through the adapters of
// YaxGMRelationAdapters.h, which own it; its own SafeCastTo... casts answer null.
//
// Statuses and activity are kept per context. The relation level is the version of the services'
// record being read (RuxBaseServicesSnapshotImpl): records of level 1 have no activity map and no
// help-point indices.
#pragma once

#include <map>

#include "YaxGMRelation.h"
#include "YaxMathStream.h"
#include "YaxTopologyTypes.h"

class YaxGMConstraintImpl;
class YaxGMEquationImpl;
class YaxGMMatchConstraintImpl;
class YaxGMMirrorImpl;
class YaxRuxBaseServices;

class YaxGMRelationImpl : public YaxGMRelation {
 public:
  using RelType = YaxRuxRelationEnum::RelType;
  using RelStatus = YaxRuxRelationEnum::RelStatus;
  static constexpr int kCurrentLevel = 3;

  // YaxGMRelation.
  YaxULONG32 GetId() const override { return _id; }
  RelType GetType() const override { return static_cast<RelType>(_type); }
  // UNKNOWN for a context without status.
  RelStatus GetStatus(YaxRuxContext iContext = YaxRuxCommittedContext) const override;
  bool IsInactive(YaxRuxContext iContext = YaxRuxCommittedContext) const override;
  HRESULT SetStatus(RelStatus iStatus) override { return SetContextStatus(YaxRuxWorkingContext, iStatus); }
  HRESULT Activate() override { return SetContextInactive(YaxRuxWorkingContext, false); }
  HRESULT Deactivate() override { return SetContextInactive(YaxRuxWorkingContext, true); }
  int GetSupportIndex() const override { return static_cast<int>(_supportIndex); }
  HRESULT SetSupportIndex(int iIndex) override;
  int GetValueMode() const override { return static_cast<int>(_valueMode); }
  HRESULT GetCacheData(YaxRuxRelationCacheData& oData) const override;
  // Copies the property object, which may be null; S_OK.
  HRESULT GetProperty(YaxIProperty_var& oProperty) const override;

  virtual YaxGMEquationImpl* AsEquationImpl() { return nullptr; }
  virtual YaxGMConstraintImpl* AsConstraintImpl() { return nullptr; }
  virtual YaxGMMatchConstraintImpl* AsMatchConstraintImpl() { return nullptr; }
  virtual YaxGMMirrorImpl* AsMirrorImpl() { return nullptr; }

  // E_FAIL for 0, which is stored all the same.
  HRESULT SetId(YaxULONG32 iId);
  HRESULT SetType(YaxULONG32 iType);
  HRESULT SetValueMode(YaxULONG32 iMode);
  HRESULT SetCacheData(const YaxRuxRelationCacheData& iData);
  HRESULT SetProperty(const YaxIProperty_var& iProperties);
  HRESULT SetRelationLevel(int iLevel);
  int GetRelationLevel() const { return _relationLevel; }
  HRESULT SetContextStatus(YaxRuxContext iContext, RelStatus iStatus);
  HRESULT SetContextInactive(YaxRuxContext iContext, bool iInactive);

  // The snapshot of a live relation of any kind, or `out` untouched when it cannot be made. S_OK.
  static HRESULT CreateGMRelationImpl(YaxGMRelation* const& iRelation, YaxRuxBaseServices* iServices,
                                      YaxGMRelationImpl*& oImpl);
  // A class tag and that class's record.
  static HRESULT Stream(YaxGMRelationImpl* const& iImpl, YaxMathStream& ioStream);
  // A new snapshot that the caller deletes, read from a class tag and its record. The services are
  // the snapshot being read: their version is the relation level, and equations look up there the
  // relations that they name.
  static HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream, YaxRuxBaseServices* iServices,
                          YaxGMRelationImpl*& oImpl);

  // The part of the record that every kind shares, first in each kind's record.
  HRESULT StreamRelationCommon(YaxMathStream& ioStream) const;
  HRESULT UnstreamRelationCommon(YaxMathStream& ioStream);

 protected:
  YaxGMRelationImpl() = default;
  // Copies identifier, type, both statuses and activities, support index and value mode, reporting
  // iFirstStep, iFirstStep + 100, ... under iLocation for the first that fails.
  HRESULT CopyRelationCommon(const YaxGMRelation& iLive, int iFirstStep, const char* iLocation);

 private:
  HRESULT StreamProperties(YaxMathStream& ioStream) const;
  HRESULT UnstreamProperties(YaxMathStream& ioStream);

  YaxULONG32 _id = 0;
  YaxULONG32 _type = 0;
  std::map<YaxRuxContext, YaxULONG32> _status;
  YaxULONG32 _supportIndex = 0;
  YaxULONG32 _valueMode = 0;
  std::map<YaxRuxContext, bool> _inactive;
  bool _hasCacheData = false;
  YaxRuxRelationCacheData _cacheData;
  YaxIProperty_var _properties;
  int _relationLevel = 1;
};
