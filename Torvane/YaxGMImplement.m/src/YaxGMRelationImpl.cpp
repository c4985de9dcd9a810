#include "YaxGMRelationImpl.h"

#include <memory>
#include <string>

#include "RuxBaseServicesSnapshotImpl.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMirror.h"
#include "YaxGMProperties.h"
#include "YaxGMRelationAdapters.h"
#include "YaxRelationRecord.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;

namespace {

constexpr const char* kConstraintTag = "YaxGMConstraintImpl";
constexpr const char* kMatchTag = "YaxGMMatchConstraintImpl";
constexpr const char* kEquationTag = "YaxGMEquationImpl";
constexpr const char* kMirrorTag = "YaxGMMirrorImpl";
// The relation level from which records carry the activity map and help-point indices.
constexpr int kLevelWithActivity = 2;

template <class Map>
void WriteContextMap(YaxMathStream& ioStream, const Map& iMap, const char* iEmptyLocation) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iMap.size()));
  if (iMap.empty()) Report(100, iEmptyLocation);
  for (const auto& [context, value] : iMap) {
    ioStream.WriteBoolean(context);
    if constexpr (std::is_same_v<typename Map::mapped_type, bool>)
      ioStream.WriteBoolean(value ? YaxTrue : YaxFalse);
    else
      ioStream.WriteULong(value);
  }
}

}  // namespace

YaxGMRelationImpl::RelStatus YaxGMRelationImpl::GetStatus(YaxRuxContext iContext) const {
  const auto found = _status.find(iContext);
  return found == _status.end() ? YaxRuxRelationEnum::UNKNOWN : static_cast<RelStatus>(found->second);
}

bool YaxGMRelationImpl::IsInactive(YaxRuxContext iContext) const {
  const auto found = _inactive.find(iContext);
  return found != _inactive.end() && found->second;
}

HRESULT YaxGMRelationImpl::SetSupportIndex(int iIndex) {
  _supportIndex = static_cast<YaxULONG32>(iIndex);
  return S_OK;
}

HRESULT YaxGMRelationImpl::GetCacheData(YaxRuxRelationCacheData& oData) const {
  if (!_hasCacheData) return E_FAIL;
  oData = _cacheData;
  return S_OK;
}

HRESULT YaxGMRelationImpl::GetProperty(YaxIProperty_var& oProperty) const {
  oProperty = _properties;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetId(YaxULONG32 iId) {
  _id = iId;
  return iId == 0 ? E_FAIL : S_OK;
}

HRESULT YaxGMRelationImpl::SetType(YaxULONG32 iType) {
  _type = iType;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetValueMode(YaxULONG32 iMode) {
  _valueMode = iMode;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetCacheData(const YaxRuxRelationCacheData& iData) {
  _cacheData = iData;
  _hasCacheData = true;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetProperty(const YaxIProperty_var& iProperties) {
  _properties = iProperties;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetRelationLevel(int iLevel) {
  _relationLevel = iLevel;
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetContextStatus(YaxRuxContext iContext, RelStatus iStatus) {
  _status[iContext] = static_cast<YaxULONG32>(iStatus);
  return S_OK;
}

HRESULT YaxGMRelationImpl::SetContextInactive(YaxRuxContext iContext, bool iInactive) {
  _inactive[iContext] = iInactive;
  return S_OK;
}

HRESULT YaxGMRelationImpl::CopyRelationCommon(const YaxGMRelation& iLive, int iFirstStep,
                                              const char* iLocation) {
  int step = iFirstStep;
  const auto check = [&](HRESULT iResult) {
    const bool ok = iResult == S_OK;
    if (!ok) Report(step, iLocation);
    step += 100;
    return ok;
  };
  return check(SetId(iLive.GetId())) && check(SetType(static_cast<YaxULONG32>(iLive.GetType()))) &&
                 check(SetContextStatus(YaxRuxWorkingContext, iLive.GetStatus(YaxRuxWorkingContext))) &&
                 check(SetContextStatus(YaxRuxCommittedContext, iLive.GetStatus(YaxRuxCommittedContext))) &&
                 check(
                     SetContextInactive(YaxRuxCommittedContext, iLive.IsInactive(YaxRuxCommittedContext))) &&
                 check(SetContextInactive(YaxRuxWorkingContext, iLive.IsInactive(YaxRuxWorkingContext))) &&
                 check(SetSupportIndex(iLive.GetSupportIndex())) &&
                 check(SetValueMode(static_cast<YaxULONG32>(iLive.GetValueMode())))
             ? S_OK
             : E_FAIL;
}

HRESULT YaxGMRelationImpl::CreateGMRelationImpl(YaxGMRelation* const& iRelation,
                                                YaxRuxBaseServices* iServices, YaxGMRelationImpl*& oImpl) {
  constexpr const char* kLocation = "YaxGMRelationImpl::CreateGMRelationImpl";
  if (!iRelation) {
    Report(100, kLocation);
    return S_OK;
  }
  YaxGMConstraint* constraint = iRelation->SafeCastToGMConstraint();
  YaxGMMatchConstraint* match = iRelation->SafeCastToGMMatchConstraint();
  YaxGMEquation* equation = iRelation->SafeCastToGMEquation();
  YaxGMMirror* mirror = iRelation->SafeCastToGMMirror();
  // A later kind replaces an earlier one; a real relation answers exactly one cast.
  std::unique_ptr<YaxGMRelationImpl> made;
  const auto keep = [&](YaxGMRelationImpl* iMade, int iStep) {
    if (!iMade) {
      Report(iStep, kLocation);
      return false;
    }
    made.reset(iMade);
    return true;
  };
  bool complete = true;
  if (complete && constraint) {
    YaxGMConstraintImpl* impl = nullptr;
    YaxGMConstraintImpl::CreateGMConstraintImpl(constraint, impl);
    complete = keep(impl, 200);
  }
  if (complete && match) {
    YaxGMMatchConstraintImpl* impl = nullptr;
    YaxGMMatchConstraintImpl::CreateGMMatchConstraintImpl(match, impl);
    complete = keep(impl, 300);
  }
  if (complete && equation) {
    YaxGMEquationImpl* impl = nullptr;
    YaxGMEquationImpl::CreateGMEquationImpl(equation, iServices, impl);
    complete = keep(impl, 400);
  }
  if (complete && mirror) {
    YaxGMMirrorImpl* impl = nullptr;
    YaxGMMirrorImpl::CreateGMMirrorImpl(mirror, impl);
    complete = keep(impl, 500);
  }
  if (!made && complete) Report(600, kLocation);
  if (made) oImpl = made.release();
  return S_OK;
}

HRESULT YaxGMRelationImpl::StreamProperties(YaxMathStream& ioStream) const {
  constexpr const char* kLocation = "YaxGMRelationImpl::StreamProperties";
  if (!_properties) return ioStream.WriteBoolean(YaxFalse);
  YaxCountedPtr<YaxGMProperties> copy = YaxCountedPtr<YaxGMProperties>::Attach(new YaxGMProperties);
  if (!copy) return Fail(100, kLocation);
  YaxPropertySeq all;
  _properties->get_all_properties(all);
  for (const YaxPropertyEntry& entry : all) copy->define_property(entry.name.c_str(), entry.value);
  ioStream.WriteBoolean(YaxTrue);
  if (copy->Stream(ioStream) != S_OK) return Fail(200, kLocation);
  return S_OK;
}

HRESULT YaxGMRelationImpl::StreamRelationCommon(YaxMathStream& ioStream) const {
  ioStream.WriteULong(_id);
  ioStream.WriteULong(_type);
  ioStream.WriteULong(_supportIndex);
  ioStream.WriteULong(_valueMode);
  ioStream.WriteBoolean(_hasCacheData ? YaxTrue : YaxFalse);
  if (_hasCacheData) {
    ioStream.WriteDouble(_cacheData.GetDouble());
    ioStream.WriteBoolean(_cacheData.GetBoolean() ? YaxTrue : YaxFalse);
    ioStream.WriteULong(static_cast<YaxULONG32>(_cacheData.GetInteger()));
  }
  if (StreamProperties(ioStream) != S_OK) return Fail(200, "YaxGMConstraintImpl::StreamRelationCommon");
  WriteContextMap(ioStream, _status, "YaxGMConstraintImpl::StreamRelationStatus");
  WriteContextMap(ioStream, _inactive, "YaxGMConstraintImpl::StreamActivityStatus");
  return S_OK;
}

HRESULT YaxGMRelationImpl::UnstreamProperties(YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMRelationImpl::UnstreamProperties";
  YaxCountedPtr<YaxGMProperties> read = YaxCountedPtr<YaxGMProperties>::Attach(new YaxGMProperties);
  if (!read) return Fail(100, kLocation);
  if (read->Unstream(ioStream) != S_OK) return Fail(200, kLocation);
  _properties = YaxIProperty_var(read.get());
  return S_OK;
}

HRESULT YaxGMRelationImpl::UnstreamRelationCommon(YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamRelationCommon";
  if (ioStream.ReadULong(_id) != S_OK || _id == 0) return Fail(100, kLocation);
  bool hasProperties = false;
  if (ioStream.ReadULong(_type) != S_OK || ioStream.ReadULong(_supportIndex) != S_OK ||
      ioStream.ReadULong(_valueMode) != S_OK || ioStream.ReadBoolean(_hasCacheData) != S_OK)
    return E_FAIL;
  if (_hasCacheData) {
    double value = 0.0;
    bool flag = false;
    YaxULONG32 integer = 0;
    if (ioStream.ReadDouble(value) != S_OK || ioStream.ReadBoolean(flag) != S_OK ||
        ioStream.ReadULong(integer) != S_OK)
      return E_FAIL;
    _cacheData.SetDouble(value);
    _cacheData.SetBoolean(flag);
    if (_cacheData.SetInteger(static_cast<std::int32_t>(integer)) != S_OK) return Fail(200, kLocation);
  }
  if (ioStream.ReadBoolean(hasProperties) != S_OK) return E_FAIL;
  if (hasProperties && UnstreamProperties(ioStream) != S_OK) return Fail(300, kLocation);

  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Boolean)) return Fail(350, kLocation);
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxBoolean context = 0;
    YaxULONG32 status = 0;
    if (ioStream.ReadBoolean(context) != S_OK || ioStream.ReadULong(status) != S_OK)
      return Fail(350, kLocation);
    _status[context] = status;
  }
  if (_relationLevel < kLevelWithActivity) return S_OK;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Boolean)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxBoolean context = 0;
    bool flag = false;
    if (ioStream.ReadBoolean(context) != S_OK || ioStream.ReadBoolean(flag) != S_OK) return E_FAIL;
    _inactive[context] = flag;
  }
  return S_OK;
}

HRESULT YaxGMRelationImpl::Stream(YaxGMRelationImpl* const& iImpl, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMRelationImpl::Stream";
  if (!iImpl) return Fail(100, kLocation);
  if (YaxGMConstraintImpl* constraint = iImpl->AsConstraintImpl()) {
    ioStream.WriteString(kConstraintTag);
    if (constraint->Stream(ioStream) != S_OK) return Fail(200, kLocation);
  }
  if (YaxGMMatchConstraintImpl* match = iImpl->AsMatchConstraintImpl()) {
    ioStream.WriteString(kMatchTag);
    if (match->Stream(ioStream) != S_OK) return Fail(300, kLocation);
  }
  if (YaxGMEquationImpl* equation = iImpl->AsEquationImpl()) {
    ioStream.WriteString(kEquationTag);
    if (equation->Stream(ioStream) != S_OK) return Fail(400, kLocation);
  }
  if (YaxGMMirrorImpl* mirror = iImpl->AsMirrorImpl()) {
    ioStream.WriteString(kMirrorTag);
    if (mirror->Stream(ioStream) != S_OK) return Fail(500, kLocation);
  }
  return S_OK;
}

namespace {

template <class Impl, class Read>
HRESULT ReadSnapshot(std::unique_ptr<Impl> iEmpty, int iLevel, Read&& iRead, int iStep,
                     YaxGMRelationImpl*& oImpl) {
  iEmpty->SetRelationLevel(iLevel);
  if (iRead(*iEmpty) != S_OK) return Fail(iStep, "YaxGMRelationImpl::Unstream");
  oImpl = iEmpty.release();
  return S_OK;
}

}  // namespace

HRESULT YaxGMRelationImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                                    YaxRuxBaseServices* iServices, YaxGMRelationImpl*& oImpl) {
  constexpr const char* kLocation = "YaxGMRelationImpl::Unstream";
  const auto* snapshot = dynamic_cast<const RuxBaseServicesSnapshotImpl*>(iServices);
  const int level = snapshot ? static_cast<int>(snapshot->GetVersion()) : 1;
  std::string tag;
  if (ioStream.ReadString(tag) != S_OK) return Fail(400, kLocation);
  if (tag == kConstraintTag)
    return ReadSnapshot(
        std::make_unique<YaxGMConstraintImpl>(), level,
        [&](YaxGMConstraintImpl& ioImpl) { return ioImpl.Unstream(iFactory, ioStream); }, 500, oImpl);
  if (tag == kMatchTag)
    return ReadSnapshot(
        std::make_unique<YaxGMMatchConstraintImpl>(), level,
        [&](YaxGMMatchConstraintImpl& ioImpl) { return ioImpl.Unstream(iFactory, ioStream); }, 600, oImpl);
  if (tag == kEquationTag)
    return ReadSnapshot(
        std::make_unique<YaxGMEquationImpl>(iServices), level,
        [&](YaxGMEquationImpl& ioImpl) { return ioImpl.Unstream(iFactory, ioStream); }, 700, oImpl);
  if (tag == kMirrorTag)
    return ReadSnapshot(
        std::make_unique<YaxGMMirrorImpl>(), level,
        [&](YaxGMMirrorImpl& ioImpl) { return ioImpl.Unstream(ioStream); }, 800, oImpl);
  return Fail(900, kLocation);
}

// ---- adapters and the wrapper ----

YaxGMRelationImpl* YaxGMSnapshotHolder::ImplOf(YaxGMRelation* iRelation) {
  const auto* holder = dynamic_cast<const YaxGMSnapshotHolder*>(iRelation);
  return holder ? holder->GetImpl() : nullptr;
}

YaxGMRelationWrapper::~YaxGMRelationWrapper() {
  const bool adapted = _constraintAdapter || _matchAdapter || _equationAdapter || _mirrorAdapter;
  _constraintAdapter.reset();
  _matchAdapter.reset();
  _equationAdapter.reset();
  _mirrorAdapter.reset();
  // Without a typed adapter nobody else owns the snapshot.
  if (!adapted) delete _impl;
  _impl = nullptr;
}

int YaxGMRelationWrapper::MakeTypedAdapter() {
  if (!_impl) return 100;
  if (YaxGMConstraintImpl* constraint = _impl->AsConstraintImpl()) {
    _constraintAdapter = std::make_unique<YaxGMConstraintAdapter>(constraint);
  } else if (YaxGMMatchConstraintImpl* match = _impl->AsMatchConstraintImpl()) {
    _matchAdapter = std::make_unique<YaxGMMatchConstraintAdapter>(match);
  } else if (YaxGMEquationImpl* equation = _impl->AsEquationImpl()) {
    _equationAdapter = std::make_unique<YaxGMEquationAdapter>(equation);
  } else if (YaxGMMirrorImpl* mirror = _impl->AsMirrorImpl()) {
    _mirrorAdapter = std::make_unique<YaxGMMirrorAdapter>(mirror);
  }
  return 0;
}

HRESULT YaxGMRelationWrapper::InitGMRelation(YaxGMRelation* const& iRelation, YaxRuxBaseServices* iServices,
                                             YaxGMRelation*& oRelation) {
  constexpr const char* kLocation = "YaxGMRelationWrapper::InitGMRelation";
  if (!iRelation) return Fail(100, kLocation);
  YaxGMRelationImpl* impl = nullptr;
  YaxGMRelationImpl::CreateGMRelationImpl(iRelation, iServices, impl);
  if (!impl) return Fail(200, kLocation);
  auto* wrapper = new YaxGMRelationWrapper(impl);
  if (const int step = wrapper->MakeTypedAdapter()) Report(step, kLocation);
  oRelation = wrapper;
  return S_OK;
}

HRESULT YaxGMRelationWrapper::Stream(YaxGMRelation* iRelation, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMRelationWrapper::Stream";
  YaxGMRelationImpl* impl = YaxGMSnapshotHolder::ImplOf(iRelation);
  if (!impl) return Fail(100, kLocation);
  if (YaxGMRelationImpl::Stream(impl, ioStream) != S_OK) return Fail(200, kLocation);
  return S_OK;
}

HRESULT YaxGMRelationWrapper::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream,
                                       YaxRuxBaseServices* iServices, YaxGMRelation*& oRelation) {
  constexpr const char* kLocation = "YaxGMRelationWrapper::Unstream";
  YaxGMRelationImpl* impl = nullptr;
  if (YaxGMRelationImpl::Unstream(iFactory, ioStream, iServices, impl) != S_OK || !impl)
    return Fail(100, kLocation);
  if (YaxGMEquationImpl* equation = impl->AsEquationImpl())
    oRelation = new YaxGMEquationAdapter(equation);
  else if (YaxGMConstraintImpl* constraint = impl->AsConstraintImpl())
    oRelation = new YaxGMConstraintAdapter(constraint);
  else if (YaxGMMatchConstraintImpl* match = impl->AsMatchConstraintImpl())
    oRelation = new YaxGMMatchConstraintAdapter(match);
  else if (YaxGMMirrorImpl* mirror = impl->AsMirrorImpl())
    oRelation = new YaxGMMirrorAdapter(mirror);
  else {
    delete impl;
    return Fail(200, kLocation);
  }
  return S_OK;
}
