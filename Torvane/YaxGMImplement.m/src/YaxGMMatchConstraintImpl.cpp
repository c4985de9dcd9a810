#include "YaxGMMatchConstraintImpl.h"

#include "YaxBody.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMirror.h"
#include "YaxRelationRecord.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;

namespace {
constexpr const char* kCopy = "YaxGMMatchConstraintImpl::CreateGMMatchConstraintImpl";
constexpr const char* kAdd = "YaxGMMatchConstraintImpl::AddMatchSupport";
constexpr int kMatchSupports = 2;
}  // namespace

HRESULT YaxGMMatchConstraintImpl::GetMatchSupport(int iIndex, YaxBody*& oBody, double& oValue) const {
  constexpr const char* kLocation = "YaxGMMatchConstraintImpl::GetMatchSupport";
  const auto found = _matchSupports.find(iIndex);
  if (found == _matchSupports.end()) return E_FAIL;
  if (!found->second) return Fail(100, kLocation);
  if (!found->second->object) {
    oBody = nullptr;
    return Fail(200, kLocation);
  }
  oBody = found->second->object;
  oValue = found->second->value;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::GetMatchValue(double& oValue) const {
  oValue = _matchValue;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::GetContinuity(YaxRuxContinuity& oContinuity) const {
  oContinuity = _continuity;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::GetMatchStatus(unsigned& oStatus, YaxRuxContext iContext) const {
  const auto found = _matchStatus.find(iContext);
  if (found == _matchStatus.end()) return E_FAIL;
  oStatus = found->second;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::SetContextMatchStatus(YaxRuxContext iContext, unsigned iStatus) {
  _matchStatus[iContext] = iStatus;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::AddMatchSupport(int iIndex, YaxBody* const& iBody, double const& iValue) {
  auto& entry = _matchSupports[iIndex];
  if (!entry) entry = std::make_unique<YaxGMMatchSupport>();
  entry->object = iBody;
  entry->value = iValue;
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::CreateGMMatchConstraintImpl(YaxGMMatchConstraint* const& iRelation,
                                                              YaxGMMatchConstraintImpl*& oImpl) {
  if (!iRelation) return Fail(100, kCopy);
  auto snapshot = std::make_unique<YaxGMMatchConstraintImpl>();
  const YaxGMMatchConstraint& live = *iRelation;
  double value = 0.0;
  YaxRuxContinuity continuity;
  if (live.GetMatchValue(value) != S_OK) return Fail(300, kCopy);
  if (live.GetContinuity(continuity) != S_OK) return Fail(400, kCopy);
  if (snapshot->CopyRelationCommon(live, 500, kCopy) != S_OK) return E_FAIL;
  unsigned status = 0;
  if (live.GetMatchStatus(status, YaxRuxWorkingContext) != S_OK ||
      snapshot->SetContextMatchStatus(YaxRuxWorkingContext, status) != S_OK)
    return Fail(1300, kCopy);
  if (live.GetMatchStatus(status, YaxRuxCommittedContext) != S_OK ||
      snapshot->SetContextMatchStatus(YaxRuxCommittedContext, status) != S_OK)
    return Fail(1400, kCopy);
  snapshot->_matchValue = value;
  snapshot->_continuity = continuity;
  for (int index = 1; index <= kMatchSupports; ++index) {
    YaxBody* body = nullptr;
    double parameter = 0.0;
    if (live.GetMatchSupport(index, body, parameter) != S_OK) return Fail(1700 + index, kCopy);
    if (snapshot->AddMatchSupport(index, body, parameter) != S_OK) return Fail(1800 + index, kCopy);
  }
  oImpl = snapshot.release();
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::Stream(YaxMathStream& ioStream) const {
  if (StreamRelationCommon(ioStream) != S_OK) return Fail(100, "YaxGMConstraintImpl::Stream");
  ioStream.WriteDouble(_matchValue);
  ioStream.WriteULong(static_cast<YaxULONG32>(_matchSupports.size()));
  for (const auto& [index, support] : _matchSupports) {
    ioStream.WriteULong(static_cast<YaxULONG32>(index));
    ioStream.WriteULong(support ? YaxRelationRecord::TagOf(support->object) : 0);
    ioStream.WriteDouble(support ? support->value : 0.0);
  }
  YaxRuxContinuity::ContinuityType type = YaxRuxContinuity::None;
  double tolerance = 0.0;
  if (_continuity.GetContinuityType(type) != S_OK) {
    Report(100, "YaxGMConstraintImpl::StreamContinuity");
    return Fail(300, "YaxGMConstraintImpl::Stream");
  }
  if (_continuity.GetTolerance(tolerance) != S_OK) {
    Report(200, "YaxGMConstraintImpl::StreamContinuity");
    return Fail(300, "YaxGMConstraintImpl::Stream");
  }
  ioStream.WriteULong(static_cast<YaxULONG32>(type));
  ioStream.WriteDouble(tolerance);
  ioStream.WriteULong(static_cast<YaxULONG32>(_matchStatus.size()));
  for (const auto& [context, status] : _matchStatus) {
    ioStream.WriteBoolean(context);
    ioStream.WriteULong(status);
  }
  return S_OK;
}

HRESULT YaxGMMatchConstraintImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamGMSupport";
  if (UnstreamRelationCommon(ioStream) != S_OK) return Fail(100, kLocation);
  if (ioStream.ReadDouble(_matchValue) != S_OK) return E_FAIL;
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Double)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 index = 0, tag = 0;
    double value = 0.0;
    if (ioStream.ReadULong(index) != S_OK || ioStream.ReadULong(tag) != S_OK ||
        ioStream.ReadDouble(value) != S_OK)
      return E_FAIL;
    if (AddMatchSupport(static_cast<int>(index), YaxRelationRecord::Resolve<YaxBody>(iFactory, tag), value) !=
        S_OK) {
      Report(100, kAdd);
      Report(100, "YaxGMConstraintImpl::UnstreamMatchSupport");
      return Fail(150, kLocation);
    }
  }
  YaxULONG32 type = 0;
  double tolerance = 0.0;
  if (ioStream.ReadULong(type) != S_OK || ioStream.ReadDouble(tolerance) != S_OK) return E_FAIL;
  if (_continuity.SetContinuityType(static_cast<YaxRuxContinuity::ContinuityType>(type)) != S_OK) {
    Report(100, "YaxGMConstraintImpl::UnstreamContinuity");
    return Fail(200, kLocation);
  }
  if (_continuity.SetTolerance(tolerance) != S_OK) {
    Report(200, "YaxGMConstraintImpl::UnstreamContinuity");
    return Fail(200, kLocation);
  }
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Boolean)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxBoolean context = 0;
    YaxULONG32 status = 0;
    if (ioStream.ReadBoolean(context) != S_OK || ioStream.ReadULong(status) != S_OK) return E_FAIL;
    _matchStatus[context] = status;
  }
  return S_OK;
}

// ---- mirror ----

HRESULT YaxGMMirrorImpl::GetPlane(YaxMathPlane& oPlane) const {
  oPlane = _plane;
  return S_OK;
}

HRESULT YaxGMMirrorImpl::CreateGMMirrorImpl(YaxGMMirror* const& iRelation, YaxGMMirrorImpl*& oImpl) {
  constexpr const char* kLocation = "YaxGMMirrorImpl::CreateGMMirrorImpl";
  if (!iRelation) return Fail(100, kLocation);
  auto snapshot = std::make_unique<YaxGMMirrorImpl>();
  if (snapshot->CopyRelationCommon(*iRelation, 300, kLocation) != S_OK) return E_FAIL;
  iRelation->GetPlane(snapshot->_plane);
  oImpl = snapshot.release();
  return S_OK;
}

HRESULT YaxGMMirrorImpl::Stream(YaxMathStream& ioStream) const {
  if (StreamRelationCommon(ioStream) != S_OK) return Fail(100, "YaxGMMirrorImpl::Stream");
  const YaxMathPoint& origin = _plane.GetOrigin();
  const YaxMathDirection& first = _plane.GetFirstDirection();
  const YaxMathDirection& second = _plane.GetSecondDirection();
  for (double value : {origin.GetX(), origin.GetY(), origin.GetZ(), first.GetX(), first.GetY(), first.GetZ(),
                       second.GetX(), second.GetY(), second.GetZ()})
    ioStream.WriteDouble(value);
  return S_OK;
}

HRESULT YaxGMMirrorImpl::Unstream(YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMMirrorImpl::Unstream";
  if (UnstreamRelationCommon(ioStream) != S_OK) return Fail(100, kLocation);
  double values[9] = {};
  for (double& value : values)
    if (ioStream.ReadDouble(value) != S_OK) return E_FAIL;
  const HRESULT set = _plane.Set(YaxMathPoint(values[0], values[1], values[2]),
                                 YaxMathVector(values[3], values[4], values[5]),
                                 YaxMathVector(values[6], values[7], values[8]));
  return set == S_OK ? S_OK : Fail(200, kLocation);
}
