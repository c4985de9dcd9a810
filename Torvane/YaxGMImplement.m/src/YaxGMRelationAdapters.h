// The faces of a relation snapshot towards the platform: one typed adapter per kind, which owns its
// snapshot and answers the platform's interface of that kind, and YaxGMRelationWrapper, the plain
// relation that the services snapshot keeps after a copy, which owns one typed adapter.
//
// Every operation forwards to the snapshot. Without one, queries answer 0, false or null, and
// operations that answer an HRESULT answer E_FAIL (GetValue answers the E_FAIL code as a double).
// Whoever holds an adapter or a wrapper deletes it.
#pragma once

#include <memory>

#include "YaxGMConstraint.h"
#include "YaxGMConstraintImpl.h"
#include "YaxGMEquation.h"
#include "YaxGMEquationImpl.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMatchConstraintImpl.h"
#include "YaxGMMirror.h"

// What every adapter and the wrapper are: holders of a snapshot.
class YaxGMSnapshotHolder {
 public:
  virtual ~YaxGMSnapshotHolder() = default;
  virtual YaxGMRelationImpl* GetImpl() const = 0;
  // The snapshot behind a relation made by this library, or null for any other relation.
  static YaxGMRelationImpl* ImplOf(YaxGMRelation* iRelation);
};

// The relation part of the platform interfaces, forwarded to a snapshot that it does not own.
template <class Interface, class Impl>
class YaxGMForwarderOf : public Interface, public YaxGMSnapshotHolder {
 public:
  using RelType = YaxRuxRelationEnum::RelType;
  using RelStatus = YaxRuxRelationEnum::RelStatus;

  explicit YaxGMForwarderOf(Impl* iImpl) : _impl(iImpl) {}
  YaxGMForwarderOf(const YaxGMForwarderOf&) = delete;
  YaxGMForwarderOf& operator=(const YaxGMForwarderOf&) = delete;

  YaxGMRelationImpl* GetImpl() const override { return _impl; }
  Impl* GetTypedImpl() const { return _impl; }

  YaxULONG32 GetId() const override { return _impl ? _impl->GetId() : static_cast<YaxULONG32>(E_FAIL); }
  RelType GetType() const override { return _impl ? _impl->GetType() : RelType{}; }
  RelStatus GetStatus(YaxRuxContext iContext = YaxRuxCommittedContext) const override {
    return _impl ? _impl->GetStatus(iContext) : RelStatus{};
  }
  bool IsInactive(YaxRuxContext iContext = YaxRuxCommittedContext) const override {
    return _impl && _impl->IsInactive(iContext);
  }
  HRESULT SetStatus(RelStatus iStatus) override { return _impl ? _impl->SetStatus(iStatus) : E_FAIL; }
  HRESULT Activate() override { return _impl ? _impl->Activate() : E_FAIL; }
  HRESULT Deactivate() override { return _impl ? _impl->Deactivate() : E_FAIL; }
  int GetSupportIndex() const override { return _impl ? _impl->GetSupportIndex() : 0; }
  HRESULT SetSupportIndex(int iIndex) override { return _impl ? _impl->SetSupportIndex(iIndex) : E_FAIL; }
  int GetValueMode() const override { return _impl ? _impl->GetValueMode() : 0; }
  HRESULT GetCacheData(YaxRuxRelationCacheData& oData) const override {
    return _impl ? _impl->GetCacheData(oData) : E_FAIL;
  }
  void* GetExtension() override { return _impl ? _impl->GetExtension() : nullptr; }

 protected:
  HRESULT ForwardGetProperty(YaxIProperty_var& oProperty) const {
    return _impl ? _impl->GetProperty(oProperty) : E_FAIL;
  }
  Impl* _impl;
};

// A forwarder that owns its snapshot.
template <class Interface, class Impl>
class YaxGMAdapterOf : public YaxGMForwarderOf<Interface, Impl> {
 public:
  explicit YaxGMAdapterOf(Impl* iImpl) : YaxGMForwarderOf<Interface, Impl>(iImpl) {}
  ~YaxGMAdapterOf() override { delete this->_impl; }
};

class YaxGMConstraintAdapter : public YaxGMAdapterOf<YaxGMConstraint, YaxGMConstraintImpl> {
 public:
  using YaxGMAdapterOf::YaxGMAdapterOf;

  HRESULT GetProperty(YaxIProperty_var& oProperty) const override { return ForwardGetProperty(oProperty); }
  int GetDimensionMode() const override { return _impl ? _impl->GetDimensionMode() : 0; }
  HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const override {
    return _impl ? _impl->GetGMSupport(iIndex, oSupport) : E_FAIL;
  }
  HRESULT GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                  YaxListPtrYaxBody& oBodies) const override {
    return _impl ? _impl->GetCellManifoldsSupport(iIndex, oManifolds, oBodies) : E_FAIL;
  }
  HRESULT GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const override {
    return _impl ? _impl->GetHelpPoint(iIndex, oPoint) : E_FAIL;
  }
  HRESULT SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) override {
    return _impl ? _impl->SetHelpPoint(iIndex, iPoint) : E_FAIL;
  }
  HRESULT UnsetHelpPoint(int iIndex) override { return _impl ? _impl->UnsetHelpPoint(iIndex) : E_FAIL; }
  HRESULT SetValue(double iValue) override { return _impl ? _impl->SetValue(iValue) : E_FAIL; }
  double GetValue() const override { return _impl ? _impl->GetValue() : static_cast<double>(E_FAIL); }
  bool GetFirstOptionalValue(double& oValue) const override {
    return _impl && _impl->GetFirstOptionalValue(oValue);
  }
  bool GetSecondOptionalValue(double& oValue) const override {
    return _impl && _impl->GetSecondOptionalValue(oValue);
  }
  HRESULT SetDimensionMode(int iMode) override { return _impl ? _impl->SetDimensionMode(iMode) : E_FAIL; }
  HRESULT GetConstraintMode(int& oMode) const override {
    return _impl ? _impl->GetConstraintMode(oMode) : E_FAIL;
  }
  HRESULT GetPermanentCellsSupport(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const override {
    return _impl ? _impl->GetPermanentCellsSupport(oCells, oBodies) : E_FAIL;
  }
  HRESULT GetReferenceConstraint(YaxGMConstraint*& oReference) const override {
    return _impl ? _impl->GetReferenceConstraint(oReference) : E_FAIL;
  }
  HRESULT GetOrientation(const int& iIndex, int& oOrientation) const override {
    return _impl ? _impl->GetOrientation(iIndex, oOrientation) : E_FAIL;
  }
  HRESULT GetReferenceConstraintId(unsigned& oId) const {
    return _impl ? _impl->GetReferenceConstraintId(oId) : E_FAIL;
  }
  void SetReferenceConstraint(YaxGMConstraint* iReference) {
    if (_impl) _impl->SetReferenceConstraint(iReference);
  }
};

class YaxGMEquationAdapter : public YaxGMAdapterOf<YaxGMEquation, YaxGMEquationImpl> {
 public:
  using YaxGMAdapterOf::YaxGMAdapterOf;

  HRESULT GetText(YaxUnicodeString& oText) const override { return _impl ? _impl->GetText(oText) : E_FAIL; }
  HRESULT SetText(const YaxUnicodeString& iText) override { return _impl ? _impl->SetText(iText) : E_FAIL; }
  HRESULT GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) const override {
    return _impl ? _impl->GetConstraintFromName(iName, oRelation) : E_FAIL;
  }
};

class YaxGMMatchConstraintAdapter : public YaxGMAdapterOf<YaxGMMatchConstraint, YaxGMMatchConstraintImpl> {
 public:
  using YaxGMAdapterOf::YaxGMAdapterOf;

  HRESULT GetMatchSupport(int iIndex, YaxBody*& oBody, double& oParameter) const override {
    return _impl ? _impl->GetMatchSupport(iIndex, oBody, oParameter) : E_FAIL;
  }
  HRESULT GetMatchValue(double& oValue) const override {
    return _impl ? _impl->GetMatchValue(oValue) : E_FAIL;
  }
  HRESULT GetContinuity(YaxRuxContinuity& oContinuity) const override {
    return _impl ? _impl->GetContinuity(oContinuity) : E_FAIL;
  }
  HRESULT GetMatchStatus(unsigned& oStatus, YaxRuxContext iContext = YaxRuxCommittedContext) const override {
    return _impl ? _impl->GetMatchStatus(oStatus, iContext) : E_FAIL;
  }
  HRESULT SetMatchStatus(unsigned iStatus) override {
    return _impl ? _impl->SetMatchStatus(iStatus) : E_FAIL;
  }
};

class YaxGMMirrorAdapter : public YaxGMAdapterOf<YaxGMMirror, YaxGMMirrorImpl> {
 public:
  using YaxGMAdapterOf::YaxGMAdapterOf;

  HRESULT GetPlane(YaxMathPlane& oPlane) const override { return _impl ? _impl->GetPlane(oPlane) : E_FAIL; }
};

class YaxGMRelationWrapper : public YaxGMForwarderOf<YaxGMRelation, YaxGMRelationImpl> {
 public:
  ~YaxGMRelationWrapper() override;

  HRESULT GetProperty(YaxIProperty_var& oProperty) const override { return ForwardGetProperty(oProperty); }
  YaxGMConstraint* SafeCastToGMConstraint() override { return _constraintAdapter.get(); }
  YaxGMEquation* SafeCastToGMEquation() override { return _equationAdapter.get(); }
  YaxGMMatchConstraint* SafeCastToGMMatchConstraint() override { return _matchAdapter.get(); }
  YaxGMMirror* SafeCastToGMMirror() override { return _mirrorAdapter.get(); }

  // A new wrapper of a snapshot of the live relation into `out`.
  static HRESULT InitGMRelation(YaxGMRelation* const& iRelation, YaxRuxBaseServices* iServices,
                                YaxGMRelation*& oRelation);
  // The snapshot behind a wrapper or an adapter of this library.
  static HRESULT Stream(YaxGMRelation* iRelation, YaxMathStream& ioStream);
  // A new typed adapter (not a wrapper) into `out` on success.
  static HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream, YaxRuxBaseServices* iServices,
                          YaxGMRelation*& oRelation);

 private:
  // The snapshot is owned through the typed adapter.
  explicit YaxGMRelationWrapper(YaxGMRelationImpl* iImpl) : YaxGMForwarderOf(iImpl) {}
  // Makes the typed adapter of the snapshot's kind; answers the step that failed, or 0.
  int MakeTypedAdapter();

  std::unique_ptr<YaxGMConstraintAdapter> _constraintAdapter;
  std::unique_ptr<YaxGMMatchConstraintAdapter> _matchAdapter;
  std::unique_ptr<YaxGMMirrorAdapter> _mirrorAdapter;
  std::unique_ptr<YaxGMEquationAdapter> _equationAdapter;
};
