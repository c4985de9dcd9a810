/*
 * Copies supports into self-contained snapshots and moves them through a binary stream. A creation
 * function queries a support through its interface and fills a new snapshot; Stream writes that
 * snapshot, and Unstream rebuilds one by resolving persistent tags through the factory. Nested
 * topological supports repeat this path one level at a time, each level owning the next. The
 * functions at the end choose the kind by safe cast when writing or copying and by class tag when
 * reading. Records carry no field names, so each reader must consume exactly what its writer
 * emits, in the same order.
 */
#include "YaxGMSupportImpl.h"

#include <string>

#include "YaxBody.h"
#include "YaxRelationRecord.h"

using YaxRelationRecord::Fail;
using YaxRelationRecord::Report;
using YaxRelationRecord::Resolve;
using YaxRelationRecord::TagOf;
using YaxRelationRecord::TagOfEntry;

namespace {

// An untyped list goes through TagOfEntry because its entries are bare void pointers; the template
// below serves the typed lists. Both write the count first and then one tag per entry, which is
// the layout ReadTags expects.
void WriteTags(YaxMathStream& ioStream, const YaxListPtrNoxVoidP& iList) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iList.Size()));
  for (const void* entry : iList) ioStream.WriteULong(TagOfEntry(entry));
}
template <class T>
void WriteTags(YaxMathStream& ioStream, const YaxListPtr<T>& iList) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iList.Size()));
  for (const T* object : iList) ioStream.WriteULong(TagOf(object));
}
// Signed values travel as unsigned words: -1 is written as 4294967295, and ReadValues turns it
// back into -1 through std::int32_t.
void WriteValues(YaxMathStream& ioStream, const YaxRawCollint& iValues) {
  ioStream.WriteULong(static_cast<YaxULONG32>(iValues.Size()));
  for (int value : iValues) ioStream.WriteULong(static_cast<YaxULONG32>(value));
}

// Reads a tag list: 0 gives a null entry; a tag that the factory does not resolve gives a null entry
// when iLostIsNull, else fails with iLostStep + position.
template <class T, class List>
HRESULT ReadTags(YaxGeoFactory* iFactory, YaxMathStream& ioStream, List& oList, bool iLostIsNull,
                 int iLostStep, const char* iLocation) {
  oList.RemoveAll();
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  // Positions count from 1 so that the failure step names the entry. With iLostStep 400, an
  // unresolved third tag fails with step 403.
  for (int k = 1; k <= static_cast<int>(count); ++k) {
    YaxULONG32 tag = 0;
    if (ioStream.ReadULong(tag) != S_OK) return E_FAIL;
    T* object = Resolve<T>(iFactory, tag);
    // A tag of 0 was a null entry when written, so it is never treated as lost. For tags 12, 0, 15
    // where 15 does not resolve, a tolerant list becomes object, null, null, while a strict one
    // fails at the third.
    if (!object && tag != 0 && !iLostIsNull) return Fail(iLostStep + k, iLocation);
    // Null entries are appended too, so the list keeps its written length and every later entry
    // keeps its index.
    oList.Append(object);
  }
  return S_OK;
}
HRESULT ReadValues(YaxMathStream& ioStream, YaxRawCollint& oValues) {
  oValues.RemoveAll();
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadCount(ioStream, count)) return E_FAIL;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 value = 0;
    if (ioStream.ReadULong(value) != S_OK) return E_FAIL;
    // The step through std::int32_t restores the sign before widening to int; see WriteValues.
    oValues.Append(static_cast<int>(static_cast<std::int32_t>(value)));
  }
  return S_OK;
}

}  // namespace

// ---- topological support ----

YaxGMTopoSupportImpl::YaxGMTopoSupportImpl(const YaxGMTopoSupportImpl& iOther)
    : YaxGMTopoSupport(iOther),
      _cellManifolds(iOther._cellManifolds),
      _cellManifoldBodies(iOther._cellManifoldBodies),
      _cells(iOther._cells),
      _cellBodies(iOther._cellBodies),
      _cellOrientations(iOther._cellOrientations),
      _cellGeometries(iOther._cellGeometries),
      _geometries(iOther._geometries),
      _geometryBodies(iOther._geometryBodies),
      _geometryValues(iOther._geometryValues),
      _otherGeometries(iOther._otherGeometries),
      _flag(iOther._flag),
      _supportType(iOther._supportType) {
  // The unique_ptr member cannot be copied, so the nested support is rebuilt through its
  // interface. CreationGMTopoSupportImpl asks it for its own nested support in turn, which carries
  // the copy down the whole chain. A nested support that is not topological leaves this member
  // null.
  if (!iOther._nestedSupport) return;
  if (YaxGMTopoSupport* nested = iOther._nestedSupport->SafeCastToGMTopoSupport()) {
    YaxGMTopoSupportImpl* copy = nullptr;
    CreationGMTopoSupportImpl(nested, copy);
    _nestedSupport.reset(copy);
  }
}

// Hands out a fresh copy rather than the owned object, because the receiver takes ownership:
// CreationGMTopoSupportImpl puts the result straight into a unique_ptr. Returning the member
// itself would lead to a double delete.
HRESULT YaxGMTopoSupportImpl::GetNestedSupport(YaxGMSupport*& oSupport) const {
  oSupport = nullptr;
  if (!_nestedSupport) return S_OK;
  if (YaxGMTopoSupport* nested = _nestedSupport->SafeCastToGMTopoSupport()) {
    YaxGMTopoSupportImpl* copy = nullptr;
    CreationGMTopoSupportImpl(nested, copy);
    oSupport = copy;
  }
  return S_OK;
}

HRESULT YaxGMTopoSupportImpl::GetSupportType(unsigned& oType) const {
  oType = _supportType;
  return S_OK;
}

HRESULT YaxGMTopoSupportImpl::GetSupportCellManifolds(YaxListPtrNoxVoidP& oManifolds,
                                                      YaxListPtrYaxBody& oBodies) const {
  oManifolds = _cellManifolds;
  oBodies = _cellManifoldBodies;
  return S_OK;
}

HRESULT YaxGMTopoSupportImpl::GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies,
                                              YaxRawCollint* oOrientations,
                                              YaxListPtrYaxGeometry* oGeometries) const {
  oCells = _cells;
  oBodies = _cellBodies;
  // The orientations and geometries are optional outputs; a null pointer skips them.
  if (oOrientations) *oOrientations = _cellOrientations;
  if (oGeometries) *oGeometries = _cellGeometries;
  return S_OK;
}

HRESULT YaxGMTopoSupportImpl::GetSupportGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                   YaxListPtrYaxBody& oBodies, YaxRawCollint* oValues,
                                                   YaxListPtrYaxGeometry* oOthers) const {
  oGeometries = _geometries;
  oBodies = _geometryBodies;
  if (oValues) *oValues = _geometryValues;
  if (oOthers) *oOthers = _otherGeometries;
  return S_OK;
}

HRESULT YaxGMTopoSupportImpl::GetSupportFlag(bool& oFlag) const {
  oFlag = _flag;
  return S_OK;
}

// A null support is reported but still returns S_OK, so the result does not tell whether a
// snapshot was made. Callers set their pointer to null beforehand and test it afterwards.
HRESULT YaxGMTopoSupportImpl::CreationGMTopoSupportImpl(YaxGMTopoSupport* const& iLive,
                                                        YaxGMTopoSupportImpl*& oSnapshot) {
  if (!iLive) {
    Report(100, "YaxGMTopoSupportImpl::CreationGMTopoSupportImpl");
    return S_OK;
  }
  auto snapshot = std::make_unique<YaxGMTopoSupportImpl>();
  iLive->GetSupportCellManifolds(snapshot->_cellManifolds, snapshot->_cellManifoldBodies);
  iLive->GetSupportCells(snapshot->_cells, snapshot->_cellBodies, &snapshot->_cellOrientations,
                         &snapshot->_cellGeometries);
  iLive->GetSupportGeometries(snapshot->_geometries, snapshot->_geometryBodies, &snapshot->_geometryValues,
                              &snapshot->_otherGeometries);
  iLive->GetSupportFlag(snapshot->_flag);
  // The interface takes an unsigned reference while the member is a YaxULONG32, so the value
  // passes through a local.
  unsigned type = 0;
  iLive->GetSupportType(type);
  snapshot->_supportType = type;
  YaxGMSupport* nested = nullptr;
  iLive->GetNestedSupport(nested);
  // Ownership of the nested support moves here. It may be of any kind at this point; the
  // topological test comes when it is copied, handed out or written.
  snapshot->_nestedSupport.reset(nested);
  oSnapshot = snapshot.release();
  return S_OK;
}

// Record layout: version, ten counted lists, flag, type, a boolean for the nested support and, if
// true, a complete nested record with its own version. Any change of order must be mirrored in
// UnstreamLists and Unstream.
HRESULT YaxGMTopoSupportImpl::Stream(YaxMathStream& ioStream) const {
  ioStream.WriteULong(kRecordVersion);
  WriteTags(ioStream, _cellManifolds);
  WriteTags(ioStream, _cellManifoldBodies);
  WriteTags(ioStream, _cells);
  WriteTags(ioStream, _cellBodies);
  WriteValues(ioStream, _cellOrientations);
  WriteTags(ioStream, _cellGeometries);
  WriteTags(ioStream, _geometries);
  WriteTags(ioStream, _geometryBodies);
  WriteValues(ioStream, _geometryValues);
  WriteTags(ioStream, _otherGeometries);
  ioStream.WriteBoolean(_flag ? YaxTrue : YaxFalse);
  ioStream.WriteULong(_supportType);
  // A nested support of the other kind is written as absent.
  YaxGMTopoSupport* nestedTopo = _nestedSupport ? _nestedSupport->SafeCastToGMTopoSupport() : nullptr;
  YaxGMTopoSupportImpl* nested = nullptr;
  // The nested support is known only by its interface, so a snapshot is taken to get an object
  // that has Stream.
  if (nestedTopo) CreationGMTopoSupportImpl(nestedTopo, nested);
  if (!nested) return ioStream.WriteBoolean(YaxFalse);
  std::unique_ptr<YaxGMTopoSupportImpl> owned(nested);
  YaxRelationRecord::Nesting nesting;
  // Checked before the boolean is written, so a refused level does not announce a record that
  // never follows. The nesting object stays alive during the recursive call below.
  if (nesting.IsTooDeep()) return Fail(200, "YaxGMTopoSupportImpl::Stream");
  ioStream.WriteBoolean(YaxTrue);
  return owned->Stream(ioStream) == S_OK ? S_OK : Fail(200, "YaxGMTopoSupportImpl::Stream");
}

HRESULT YaxGMTopoSupportImpl::UnstreamLists(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMTopoSupportImpl::Unstream";
  const bool fails = false, nulls = true;
  // The || chain evaluates left to right, which fixes the read order, and stops at the first
  // failure. Manifolds, cells and bodies must resolve, and their step bases tell the lists apart:
  // 302 is the second manifold body, 502 the second cell body. Geometry lists accept lost objects
  // as null entries, so their base of 0 is never reported.
  if (ReadTags<YaxGeometry>(iFactory, ioStream, _cellManifolds, fails, 200, kLocation) != S_OK ||
      ReadTags<YaxBody>(iFactory, ioStream, _cellManifoldBodies, fails, 300, kLocation) != S_OK ||
      ReadTags<YaxCell>(iFactory, ioStream, _cells, fails, 400, kLocation) != S_OK ||
      ReadTags<YaxBody>(iFactory, ioStream, _cellBodies, fails, 500, kLocation) != S_OK ||
      ReadValues(ioStream, _cellOrientations) != S_OK ||
      ReadTags<YaxGeometry>(iFactory, ioStream, _cellGeometries, nulls, 0, kLocation) != S_OK ||
      ReadTags<YaxGeometry>(iFactory, ioStream, _geometries, nulls, 0, kLocation) != S_OK ||
      ReadTags<YaxBody>(iFactory, ioStream, _geometryBodies, fails, 900, kLocation) != S_OK ||
      ReadValues(ioStream, _geometryValues) != S_OK ||
      ReadTags<YaxGeometry>(iFactory, ioStream, _otherGeometries, nulls, 0, kLocation) != S_OK)
    return E_FAIL;
  return S_OK;
}

// Meant for a newly made object: a record without a nested support leaves _nestedSupport as it
// was, and a failure can leave the lists partly filled. The callers here read into a new object
// and drop it on failure.
HRESULT YaxGMTopoSupportImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  constexpr const char* kLocation = "YaxGMTopoSupportImpl::Unstream";
  YaxULONG32 version = 0;
  // Only version 0 is rejected; any other number is read with the same layout.
  if (ioStream.ReadULong(version) != S_OK || version == 0) return Fail(100, kLocation);
  if (UnstreamLists(iFactory, ioStream) != S_OK) return E_FAIL;
  bool nested = false;
  if (ioStream.ReadBoolean(_flag) != S_OK || ioStream.ReadULong(_supportType) != S_OK ||
      ioStream.ReadBoolean(nested) != S_OK)
    return E_FAIL;
  if (!nested) return S_OK;
  YaxRelationRecord::Nesting nesting;
  if (nesting.IsTooDeep()) return Fail(200, kLocation);
  auto read = std::make_unique<YaxGMTopoSupportImpl>();
  if (read->Unstream(iFactory, ioStream) != S_OK) return E_FAIL;
  // Attached only once the whole nested record has been read, so a partial one is destroyed with
  // its unique_ptr.
  _nestedSupport = std::move(read);
  return S_OK;
}

// ---- manifold support ----

HRESULT YaxGMManifoldSupportImpl::GetNestedSupport(YaxGMSupport*& oSupport) const {
  // Cleared even though the call is not implemented, so a caller that looks only at the pointer
  // sees no nested support.
  oSupport = nullptr;
  return E_NOTIMPL;
}

HRESULT YaxGMManifoldSupportImpl::GetSupportType(unsigned& oType) const {
  oType = _supportType;
  return S_OK;
}

HRESULT YaxGMManifoldSupportImpl::GetCellManifoldAndBody(YaxGeometry*& oManifold, YaxBody*& oBody) const {
  oManifold = _cellManifold;
  oBody = _body;
  return S_OK;
}

HRESULT YaxGMManifoldSupportImpl::CreationGMManifoldSupportImpl(YaxGMManifoldSupport* const& iLive,
                                                                YaxGMManifoldSupportImpl*& oSnapshot) {
  // Same contract as the topological snapshot: null is reported, the output stays untouched and
  // the result is S_OK.
  if (!iLive) {
    Report(100, "YaxGMManifoldSupportImpl::CreationGMManifoldSupportImpl");
    return S_OK;
  }
  auto snapshot = std::make_unique<YaxGMManifoldSupportImpl>();
  iLive->GetCellManifoldAndBody(snapshot->_cellManifold, snapshot->_body);
  unsigned type = 0;
  iLive->GetSupportType(type);
  snapshot->_supportType = type;
  oSnapshot = snapshot.release();
  return S_OK;
}

// Four words in fixed order: version, manifold tag, body tag, type. Null pointers are left to
// TagOf.
HRESULT YaxGMManifoldSupportImpl::Stream(YaxMathStream& ioStream) const {
  ioStream.WriteULong(kRecordVersion);
  ioStream.WriteULong(TagOf(_cellManifold));
  ioStream.WriteULong(TagOf(_body));
  ioStream.WriteULong(_supportType);
  return S_OK;
}

HRESULT YaxGMManifoldSupportImpl::Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream) {
  YaxULONG32 version = 0, manifoldTag = 0, bodyTag = 0;
  if (ioStream.ReadULong(version) != S_OK || version == 0)
    return Fail(100, "YaxGMManifoldSupportImpl::Unstream");
  if (ioStream.ReadULong(manifoldTag) != S_OK || ioStream.ReadULong(bodyTag) != S_OK ||
      ioStream.ReadULong(_supportType) != S_OK)
    return E_FAIL;
  _cellManifold = Resolve<YaxGeometry>(iFactory, manifoldTag);
  // The test is on the tag, not on the resolved pointer. Manifold tag 0 drops the body whatever
  // its tag, whereas a nonzero manifold tag that no longer resolves still lets the body be looked
  // up. Neither case fails the read.
  _body = manifoldTag != 0 ? Resolve<YaxBody>(iFactory, bodyTag) : nullptr;
  return S_OK;
}

// ---- a support behind its tag ----

namespace YaxGMSupportRecord {

// Each branch takes its copy before writing the class tag, so a failed copy leaves the stream
// untouched. A failure inside Stream comes after the tag, and the stream then holds an incomplete
// record.
Written Write(YaxGMSupport& iSupport, YaxMathStream& ioStream) {
  if (YaxGMTopoSupport* topo = iSupport.SafeCastToGMTopoSupport()) {
    YaxGMTopoSupportImpl* copy = nullptr;
    YaxGMTopoSupportImpl::CreationGMTopoSupportImpl(topo, copy);
    if (!copy) return Written::Failed;
    std::unique_ptr<YaxGMTopoSupportImpl> owned(copy);
    ioStream.WriteString(kTopoTag);
    return owned->Stream(ioStream) == S_OK ? Written::Topological : Written::Failed;
  }
  if (YaxGMManifoldSupport* manifold = iSupport.SafeCastToGMManifoldSupport()) {
    YaxGMManifoldSupportImpl* copy = nullptr;
    YaxGMManifoldSupportImpl::CreationGMManifoldSupportImpl(manifold, copy);
    if (!copy) return Written::Failed;
    std::unique_ptr<YaxGMManifoldSupportImpl> owned(copy);
    ioStream.WriteString(kManifoldTag);
    return owned->Stream(ioStream) == S_OK ? Written::Manifold : Written::Failed;
  }
  return Written::Neither;
}

// The output is assigned only after a complete read, so on failure it keeps its previous value.
// kNoSupportTag matches neither branch and gives E_FAIL, so a caller must handle that tag before
// calling.
HRESULT Read(const std::string& iTag, YaxGeoFactory* iFactory, YaxMathStream& ioStream,
             std::unique_ptr<YaxGMSupport>& oSupport) {
  if (iTag == kTopoTag) {
    auto read = std::make_unique<YaxGMTopoSupportImpl>();
    if (read->Unstream(iFactory, ioStream) != S_OK) return E_FAIL;
    oSupport = std::move(read);
    return S_OK;
  }
  if (iTag == kManifoldTag) {
    auto read = std::make_unique<YaxGMManifoldSupportImpl>();
    if (read->Unstream(iFactory, ioStream) != S_OK) return E_FAIL;
    oSupport = std::move(read);
    return S_OK;
  }
  return E_FAIL;
}

// Tries the kinds in the same order as Write. The result owns its nested supports but still points
// to the same model objects as the source.
std::unique_ptr<YaxGMSupport> Copy(YaxGMSupport& iSupport) {
  if (YaxGMTopoSupport* topo = iSupport.SafeCastToGMTopoSupport()) {
    YaxGMTopoSupportImpl* copy = nullptr;
    YaxGMTopoSupportImpl::CreationGMTopoSupportImpl(topo, copy);
    return std::unique_ptr<YaxGMSupport>(copy);
  }
  if (YaxGMManifoldSupport* manifold = iSupport.SafeCastToGMManifoldSupport()) {
    YaxGMManifoldSupportImpl* copy = nullptr;
    YaxGMManifoldSupportImpl::CreationGMManifoldSupportImpl(manifold, copy);
    return std::unique_ptr<YaxGMSupport>(copy);
  }
  return nullptr;
}

}  // namespace YaxGMSupportRecord
