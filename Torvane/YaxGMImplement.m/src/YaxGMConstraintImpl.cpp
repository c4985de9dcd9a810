#include "YaxGMConstraintImpl.h"

#include <utility>

#include "YaxBody.h"
#include "YaxGMConstraint.h"
#include "YaxGMSupportImpl.h"
#include "YaxManifold.h"
#include "YaxRelationRecord.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;
using YaxRelationRecord::Resolve;
using YaxRelationRecord::TagOf;

namespace {

constexpr const char* kCopy = "YaxGMConstraintImpl::CreateGMConstraintImpl";
constexpr const char* kStream = "YaxGMConstraintImpl::Stream";
constexpr const char* kUnstream = "YaxGMConstraintImpl::Unstream";
constexpr int kMaxSupports = 3;
constexpr int kLevelWithHelpPointIndex = 2;

// +0.0 for a zero of either sign, so that records do not depend on how the host computed it.
double PositiveZero(double iValue) { return iValue == 0.0 ? 0.0 : iValue; }

template <class Map, class Value>
HRESULT AddFirst(Map& ioMap, int iIndex, Value&& iValue) {
  ioMap.try_emplace(iIndex, std::forward<Value>(iValue));
  return S_OK;
}

}  // namespace

YaxGMConstraintImpl::~YaxGMConstraintImpl() = default;

HRESULT YaxGMConstraintImpl::GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const {
  oSupport = nullptr;
  const auto found = _supports.find(iIndex);
  if (found == _supports.end()) return E_FAIL;
  if (found->second) oSupport = YaxGMSupportRecord::Copy(*found->second).release();
  return S_OK;
}

HRESULT YaxGMConstraintImpl::GetConstraintMode(int& oMode) const {
  oMode = static_cast<int>(_constraintMode);
  return S_OK;
}

HRESULT YaxGMConstraintImpl::GetReferenceConstraint(YaxGMConstraint*& oReference) const {
  oReference = _referenceConstraint;
  return _referenceConstraint ? S_OK : E_FAIL;
}

HRESULT YaxGMConstraintImpl::GetOrientation(const int& iIndex, int& oOrientation) const {
  const auto found = _orientations.find(iIndex);
  if (found == _orientations.end()) return E_FAIL;
  oOrientation = found->second;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::SetDimensionMode(int iMode) {
  _dimensionMode = static_cast<YaxULONG32>(iMode);
  return S_OK;
}

HRESULT YaxGMConstraintImpl::SetValue(double iValue) {
  _value = iValue;
  return S_OK;
}

bool YaxGMConstraintImpl::GetFirstOptionalValue(double& oValue) const {
  oValue = _hasFirstOptional ? _firstOptional : 0.0;
  return _hasFirstOptional;
}

bool YaxGMConstraintImpl::GetSecondOptionalValue(double& oValue) const {
  oValue = _hasSecondOptional ? _secondOptional : 0.0;
  return _hasSecondOptional;
}

HRESULT YaxGMConstraintImpl::GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                                     YaxListPtrYaxBody& oBodies) const {
  oManifolds.RemoveAll();
  oBodies.RemoveAll();
  if (const auto found = _cellManifolds.find(iIndex); found != _cellManifolds.end())
    oManifolds = found->second;
  if (const auto found = _supportBodies.find(iIndex); found != _supportBodies.end()) oBodies = found->second;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const {
  const auto found = _helpPoints.find(iIndex);
  if (found == _helpPoints.end()) return Fail(100, "YaxGMConstraintImpl::GetHelpPoint");
  oPoint = found->second;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) {
  _helpPoints[iIndex] = iPoint;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::UnsetHelpPoint(int iIndex) {
  if (_helpPoints.erase(iIndex) == 0) return Fail(100, "YaxGMConstraintImpl::UnsetHelpPoint");
  return S_OK;
}

HRESULT YaxGMConstraintImpl::GetPermanentCellsSupport(YaxListPtrYaxCell& oCells,
                                                      YaxListPtrYaxBody& oBodies) const {
  if (GetType() != YaxRuxRelationEnum::FixConstraint) return E_FAIL;
  oBodies = _permanentBodies;
  oCells = _permanentCells;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::GetReferenceConstraintId(unsigned& oId) const {
  oId = 0;
  if (_referenceConstraintId == 0) return E_FAIL;
  oId = _referenceConstraintId;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::SetReferenceConstraint(YaxGMConstraint* iReference) {
  _referenceConstraint = iReference;
  return S_OK;
}

HRESULT YaxGMConstraintImpl::AddGMSupport(int iIndex, std::unique_ptr<YaxGMSupport> iSupport) {
  return AddFirst(_supports, iIndex, std::move(iSupport));
}
HRESULT YaxGMConstraintImpl::AddCellManifoldsSupport(int iIndex,
                                                     const YaxListPtrYaxCellManifold& iManifolds) {
  return AddFirst(_cellManifolds, iIndex, iManifolds);
}
HRESULT YaxGMConstraintImpl::AddSupportBodies(int iIndex, const YaxListPtrYaxBody& iBodies) {
  return AddFirst(_supportBodies, iIndex, iBodies);
}
HRESULT YaxGMConstraintImpl::AddHelpPoint(int iIndex, const YaxMathPoint& iPoint) {
  return AddFirst(_helpPoints, iIndex, iPoint);
}
HRESULT YaxGMConstraintImpl::AddOrientation(int iIndex, int iOrientation) {
  return AddFirst(_orientations, iIndex, iOrientation);
}

// ---- copy ----

HRESULT YaxGMConstraintImpl::CopySupports(const YaxGMConstraint& iLive) {
  for (int i = 1; i <= kMaxSupports; ++i) {
    YaxGMSupport* support = nullptr;
    if (iLive.GetGMSupport(i, support) != S_OK || !support) continue;
    if (AddGMSupport(i, std::unique_ptr<YaxGMSupport>(support)) != S_OK) return Fail(2100 + i, kCopy);
    YaxListPtrYaxCellManifold manifolds;
    YaxListPtrYaxBody bodies;
    iLive.GetCellManifoldsSupport(i, manifolds, bodies);
    if (AddCellManifoldsSupport(i, manifolds) != S_OK) return Fail(2200 + i, kCopy);
    if (AddSupportBodies(i, bodies) != S_OK) return Fail(2300 + i, kCopy);
    YaxMathPoint point;
    if (iLive.GetHelpPoint(i, point) == S_OK && AddHelpPoint(i, point) != S_OK) return Fail(2400 + i, kCopy);
    int orientation = 0;
    if (iLive.GetOrientation(i, orientation) == S_OK && orientation != 0 &&
        AddOrientation(i, orientation) != S_OK)
      return Fail(2500 + i, kCopy);
  }
  return S_OK;
}

HRESULT YaxGMConstraintImpl::CreateGMConstraintImpl(YaxGMConstraint* const& iConstraint,
                                                    YaxGMConstraintImpl*& oImpl) {
  if (!iConstraint) return Fail(100, kCopy);
  auto snapshot = std::make_unique<YaxGMConstraintImpl>();
  const YaxGMConstraint& live = *iConstraint;
  if (snapshot->CopyRelationCommon(live, 300, kCopy) != S_OK) return E_FAIL;
  int mode = 0;
  live.GetConstraintMode(mode);
  snapshot->_constraintMode = static_cast<YaxULONG32>(mode);
  snapshot->_dimensionMode = static_cast<YaxULONG32>(live.GetDimensionMode());
  if (live.GetPermanentCellsSupport(snapshot->_permanentCells, snapshot->_permanentBodies) != S_OK) {
    snapshot->_permanentCells.RemoveAll();
    snapshot->_permanentBodies.RemoveAll();
  }
  YaxGMConstraint* reference = nullptr;
  snapshot->_referenceConstraint = live.GetReferenceConstraint(reference) == S_OK ? reference : nullptr;
  double optional = 0.0;
  snapshot->_hasSecondOptional = live.GetSecondOptionalValue(optional);
  snapshot->_secondOptional = PositiveZero(optional);
  optional = 0.0;
  snapshot->_hasFirstOptional = live.GetFirstOptionalValue(optional);
  snapshot->_firstOptional = PositiveZero(optional);
  snapshot->_value = live.GetValue();
  YaxRuxRelationCacheData cache;
  if (live.GetCacheData(cache) == S_OK && snapshot->SetCacheData(cache) != S_OK) return Fail(1800, kCopy);
  YaxIProperty_var properties;
  live.GetProperty(properties);
  if (snapshot->SetProperty(properties) != S_OK) return Fail(1900, kCopy);
  if (snapshot->CopySupports(live) != S_OK) return E_FAIL;
  oImpl = snapshot.release();
  return S_OK;
}

// ---- record ----

HRESULT YaxGMConstraintImpl::StreamGMSupport(YaxMathStream& ioStream) const {
  ioStream.WriteULong(static_cast<YaxULONG32>(_supports.size()));
  for (const auto& [index, support] : _supports) {
    using YaxGMSupportRecord::Written;
    const Written written = support ? YaxGMSupportRecord::Write(*support, ioStream) : Written::Neither;
    if (written == Written::Topological || written == Written::Manifold) continue;
    // A support of neither kind would leave the count wrong: the record cannot be written.
    Report((support && support->SafeCastToGMManifoldSupport() ? 300 : 200) + index,
           "YaxGMConstraintImpl::StreamGMSupport");
    return Fail(200, kStream);
  }
  return S_OK;
}

HRESULT YaxGMConstraintImpl::StreamPermanentCellsSupport(YaxMathStream& ioStream) const {
  constexpr const char* kLocation = "YaxGMConstraintImpl::StreamPermanentCellsSupport";
  // A null or untagged entry could not be read back: the record fails before anything is written.
  for (int k = 1; k <= _permanentCells.Size(); ++k) {
    if (!_permanentCells[k]) return Fail(100 + k, kLocation);
    if (TagOf(_permanentCells[k]) == 0) return Fail(200 + k, kLocation);
  }
  for (int k = 1; k <= _permanentBodies.Size(); ++k) {
    if (!_permanentBodies[k]) return Fail(300 + k, kLocation);
    if (TagOf(_permanentBodies[k]) == 0) return Fail(400 + k, kLocation);
  }
  ioStream.WriteULong(static_cast<YaxULONG32>(_permanentCells.Size()));
  for (YaxCell* cell : _permanentCells) ioStream.WriteULong(TagOf(cell));
  ioStream.WriteULong(static_cast<YaxULONG32>(_permanentBodies.Size()));
  for (YaxBody* body : _permanentBodies) ioStream.WriteULong(TagOf(body));
  return S_OK;
}

namespace {

template <class List>
HRESULT CheckTags(const std::map<int, List>& iLists, const char* iLocation) {
  for (const auto& [index, list] : iLists)
    for (int k = 1; k <= list.Size(); ++k) {
      if (!list[k]) return Fail(200 + k + index, iLocation);
      if (TagOf(list[k]) == 0) return Fail(300 + k + index, iLocation);
    }
  return S_OK;
}

template <class List>
void WriteTagLists(YaxMathStream& ioStream, const std::map<int, List>& iLists) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iLists.size()));
  for (const auto& [index, list] : iLists) {
    ioStream.WriteULong(static_cast<YaxULONG32>(list.Size()));
    for (const auto* object : list) ioStream.WriteULong(TagOf(object));
  }
}

}  // namespace

HRESULT YaxGMConstraintImpl::StreamCellManifoldsSupport(YaxMathStream& ioStream) const {
  constexpr const char* kLocation = "YaxGMConstraintImpl::StreamCellManifoldsSupport";
  if (CheckTags(_cellManifolds, kLocation) != S_OK || CheckTags(_supportBodies, kLocation) != S_OK)
    return Fail(300, kStream);
  WriteTagLists(ioStream, _cellManifolds);
  WriteTagLists(ioStream, _supportBodies);
  return S_OK;
}

void YaxGMConstraintImpl::StreamHelpPoints(YaxMathStream& ioStream) const {
  ioStream.WriteULong(static_cast<YaxULONG32>(_helpPoints.size()));
  for (const auto& [index, point] : _helpPoints) {
    ioStream.WriteShort(static_cast<std::int16_t>(index));
    ioStream.WriteDouble(point.GetX());
    ioStream.WriteDouble(point.GetY());
    ioStream.WriteDouble(point.GetZ());
  }
}

HRESULT YaxGMConstraintImpl::StreamReferenceCst(YaxMathStream& ioStream) const {
  constexpr const char* kLocation = "YaxGMConstraintImpl::StreamReferenceCst";
  if (!_referenceConstraint) return ioStream.WriteBoolean(YaxFalse);
  // A chain of references that loops back would nest for ever.
  YaxRelationRecord::Nesting nesting;
  if (nesting.IsTooDeep()) return Fail(100, kLocation);
  YaxGMConstraintImpl* reference = nullptr;
  if (CreateGMConstraintImpl(_referenceConstraint, reference) != S_OK || !reference) {
    Report(100, kLocation);
    return Fail(500, kStream);
  }
  std::unique_ptr<YaxGMConstraintImpl> owned(reference);
  owned->SetRelationLevel(GetRelationLevel());
  ioStream.WriteBoolean(YaxTrue);
  return owned->Stream(ioStream) == S_OK ? S_OK : Fail(500, kStream);
}

HRESULT YaxGMConstraintImpl::Stream(YaxMathStream& ioStream) const {
  if (StreamRelationCommon(ioStream) != S_OK) return Fail(100, kStream);
  ioStream.WriteULong(_constraintMode);
  ioStream.WriteDouble(_value);
  ioStream.WriteULong(_dimensionMode);
  ioStream.WriteBoolean(_hasFirstOptional ? YaxTrue : YaxFalse);
  if (_hasFirstOptional) ioStream.WriteDouble(_firstOptional);
  ioStream.WriteBoolean(_hasSecondOptional ? YaxTrue : YaxFalse);
  if (_hasSecondOptional) ioStream.WriteDouble(_secondOptional);
  if (StreamGMSupport(ioStream) != S_OK) return E_FAIL;
  if (StreamPermanentCellsSupport(ioStream) != S_OK) return E_FAIL;
  if (StreamCellManifoldsSupport(ioStream) != S_OK) return E_FAIL;
  StreamHelpPoints(ioStream);
  if (StreamReferenceCst(ioStream) != S_OK) return E_FAIL;
  ioStream.WriteULong(static_cast<YaxULONG32>(_orientations.size()));
  for (const auto& [index, orientation] : _orientations)
    ioStream.WriteULong(static_cast<YaxULONG32>(orientation));
  return S_OK;
}

// ---- reader ----

HRESULT YaxGMConstraintImpl::UnstreamGMSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamGMSupport";
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::String)) return Fail(200, kUnstream);
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    std::string tag;
    if (ioStream.ReadString(tag) != S_OK) {
      Report(200 + k, kLocation);
      return Fail(200, kUnstream);
    }
    std::unique_ptr<YaxGMSupport> support;
    if (YaxGMSupportRecord::Read(tag, iFactory, ioStream, support) != S_OK) return Fail(200, kUnstream);
    AddGMSupport(k, std::move(support));
  }
  return S_OK;
}

HRESULT YaxGMConstraintImpl::UnstreamPermanentCellsSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamPermanentCellsSupport";
  _permanentCells.RemoveAll();
  bool lost = false;
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
    if (YaxCell* cell = Resolve<YaxCell>(iFactory, tag))
      _permanentCells.Append(cell);
    else
      lost = true;
  }
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  bool ended = false;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
    if (ended) continue;  // the rest of the list is consumed, not taken
    if (tag == 0) {
      Report(200 + k, kLocation);
      if (lost) return Fail(250, kLocation);
      ended = true;
    } else if (YaxBody* body = Resolve<YaxBody>(iFactory, tag)) {
      _permanentBodies.Append(body);
    } else {
      lost = true;
    }
  }
  return S_OK;
}

namespace {

// One section of tag lists by index; a 0 or lost tag ends what the section stores, and the rest of
// the section is still consumed.
template <class T, class Store>
HRESULT ReadTagLists(YaxGeoFactory* iFactory, YaxMathStream& ioStream, const char* iLocation,
                     Store&& iStore) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  bool ended = false;
  for (int i = 1; i <= static_cast<int>(count); ++i) {
    YaxULONG32 length = 0;
    if (!YaxRelationRecord::ReadCount(ioStream, length)) return E_FAIL;
    YaxListPtr<T> list;
    for (int k = 1; k <= static_cast<int>(length); ++k) {
      YaxULONG32 tag = 0;
      if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
      if (ended) continue;
      T* object = Resolve<T>(iFactory, tag);
      if (!object) {
        Report(tag == 0 ? 200 : 300 + i + k, iLocation);
        ended = true;
        continue;
      }
      list.Append(object);
    }
    if (!ended) iStore(i, list);
  }
  return S_OK;
}

}  // namespace

HRESULT YaxGMConstraintImpl::UnstreamCellManifoldsSupport(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamCellManifoldsSupport";
  const HRESULT manifolds = ReadTagLists<YaxCellManifold>(
      iFactory, ioStream, kLocation,
      [this](int iIndex, const YaxListPtrYaxCellManifold& iList) { AddCellManifoldsSupport(iIndex, iList); });
  if (manifolds != S_OK) return Fail(300, kUnstream);
  const HRESULT bodies = ReadTagLists<YaxBody>(
      iFactory, ioStream, kLocation,
      [this](int iIndex, const YaxListPtrYaxBody& iList) { AddSupportBodies(iIndex, iList); });
  return bodies == S_OK ? S_OK : Fail(300, kUnstream);
}

HRESULT YaxGMConstraintImpl::UnstreamHelpPoints(YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count, YaxMathStreamType::Double)) return E_FAIL;
  const bool indexed = GetRelationLevel() >= kLevelWithHelpPointIndex;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    std::int16_t index = static_cast<std::int16_t>(k);
    double x = 0.0, y = 0.0, z = 0.0;
    if ((indexed && ioStream.ReadShort(index) != S_OK) || ioStream.ReadDouble(x) != S_OK ||
        ioStream.ReadDouble(y) != S_OK || ioStream.ReadDouble(z) != S_OK)
      return E_FAIL;
    AddHelpPoint(index, YaxMathPoint(x, y, z));
  }
  return S_OK;
}

HRESULT YaxGMConstraintImpl::UnstreamReferenceCst(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMConstraintImpl::UnstreamReferenceCst";
  bool present = false;
  if (ioStream.ReadBoolean(present) != S_OK) return Fail(500, kUnstream);
  if (!present) return S_OK;
  YaxRelationRecord::Nesting nesting;
  if (nesting.IsTooDeep()) return Fail(100, kLocation);
  YaxGMConstraintImpl reference;
  reference.SetRelationLevel(GetRelationLevel());
  if (reference.Unstream(iFactory, ioStream) != S_OK) {
    Report(100, kLocation);
    return Fail(500, kUnstream);
  }
  _referenceConstraintId = reference.GetId();
  return S_OK;
}

HRESULT YaxGMConstraintImpl::UnstreamOrientations(YaxMathStream& ioStream) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxULONG32 orientation = 0;
    if (ioStream.ReadULong(orientation) != S_OK) return E_FAIL;
    AddOrientation(k, static_cast<int>(static_cast<std::int32_t>(orientation)));
  }
  return S_OK;
}

HRESULT YaxGMConstraintImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  if (UnstreamRelationCommon(ioStream) != S_OK) return Fail(100, kUnstream);
  if (ioStream.ReadULong(_constraintMode) != S_OK || ioStream.ReadDouble(_value) != S_OK ||
      ioStream.ReadULong(_dimensionMode) != S_OK || ioStream.ReadBoolean(_hasFirstOptional) != S_OK ||
      (_hasFirstOptional && ioStream.ReadDouble(_firstOptional) != S_OK) ||
      ioStream.ReadBoolean(_hasSecondOptional) != S_OK ||
      (_hasSecondOptional && ioStream.ReadDouble(_secondOptional) != S_OK))
    return E_FAIL;
  if (UnstreamGMSupport(iFactory, ioStream) != S_OK) return E_FAIL;
  if (UnstreamPermanentCellsSupport(iFactory, ioStream) != S_OK) return E_FAIL;
  if (UnstreamCellManifoldsSupport(iFactory, ioStream) != S_OK) return E_FAIL;
  if (UnstreamHelpPoints(ioStream) != S_OK) return E_FAIL;
  if (UnstreamReferenceCst(iFactory, ioStream) != S_OK) return E_FAIL;
  return UnstreamOrientations(ioStream);
}
