// What every writer and reader of the relation records shares: failure reports, persistent tags,
// counts checked against the bytes left, and a bound on the nesting of records.
//
// Records come from files, so a reader trusts nothing it reads: a count must fit in what is left of
// the stream before it sizes anything, a tag is looked up and checked for its kind, and nested
// records (reference constraints, nested supports, sequences of values) stop at kMaxNesting.
#pragma once

#include <cstdint>

#include "YaxBody.h"
#include "YaxFailureReport.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxGeoFactory.h"
#include "YaxGeometry.h"
#include "YaxMathStream.h"
#include "YaxTypes.h"

namespace YaxRelationRecord {

// Reports step iStep of the operation iLocation and answers E_FAIL.
inline HRESULT Fail(int iStep, const char* iLocation) {
  YaxSysBftier(iStep, iLocation, nullptr);
  return E_FAIL;
}
inline void Report(int iStep, const char* iLocation) { YaxSysBftier(iStep, iLocation, nullptr); }

// The persistent tag of an object, 0 for none. Untyped entries are YaxGeometry addresses.
inline YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : 0; }
inline YaxULONG32 TagOfEntry(const void* iEntry) { return TagOf(static_cast<const YaxGeometry*>(iEntry)); }

// The object of a tag when it is of the type T, else null (0, unknown tags and no factory too).
template <class T>
T* Resolve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxULONG32 iLookupType = 1) {
  if (!iFactory || iTag == 0) return nullptr;
  return dynamic_cast<T*>(iFactory->FindObjectFromTag(iTag, iLookupType));
}
// The entry of an untyped list for a tag: the YaxGeometry address, or null.
inline void* ResolveEntry(YaxGeoFactory* iFactory, YaxULONG32 iTag) {
  return static_cast<void*>(Resolve<YaxGeometry>(iFactory, iTag));
}

// Reads a count of items that take at least one entry of iItemType each. False, with the stream
// failed, when the count cannot be read or more items than the stream has left are announced.
inline bool ReadCount(YaxMathStream& ioStream, YaxULONG32& oCount,
                      YaxMathStreamType iItemType = YaxMathStreamType::ULong) {
  YaxULONG32 count = 0;
  if (ioStream.ReadULong(count) != S_OK) return false;
  if (!ioStream.CanHold(count, iItemType)) {
    ioStream.SetFailed();
    return false;
  }
  oCount = count;
  return true;
}
// The same for a signed count, which must not be negative.
inline bool ReadLongCount(YaxMathStream& ioStream, YaxULONG32& oCount,
                          YaxMathStreamType iItemType = YaxMathStreamType::ULong) {
  YaxLONG32 count = 0;
  if (ioStream.ReadLong(count) != S_OK) return false;
  if (count < 0 || !ioStream.CanHold(static_cast<std::uint64_t>(count), iItemType)) {
    ioStream.SetFailed();
    return false;
  }
  oCount = static_cast<YaxULONG32>(count);
  return true;
}

// A volatile set: Short kind (its low 16 bits), ULong n, then n pairs (cell tag, body tag).
inline void WriteVolatileSet(YaxMathStream& ioStream, const YaxGMVolatileSetOfObjects& iSet) {
  int kind = 0;
  iSet.GetKind(kind);
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  iSet.GetCellsAndBodies(cells, bodies);
  ioStream.WriteShort(static_cast<std::int16_t>(kind));
  ioStream.WriteULong(static_cast<YaxULONG32>(cells.Size()));
  for (int i = 1; i <= cells.Size(); ++i) {
    ioStream.WriteULong(TagOf(cells[i]));
    ioStream.WriteULong(i <= bodies.Size() ? TagOf(bodies[i]) : 0);
  }
}

// Reads what WriteVolatileSet wrote; iResolve(cellTag, bodyTag, oCell, oBody) finds each pair, and
// the lists take the pairs in order. False, the lists partly filled, when the stream fails.
template <class ResolvePair>
bool ReadVolatileSet(YaxMathStream& ioStream, std::int16_t& oKind, YaxListPtrYaxCell& oCells,
                     YaxListPtrYaxBody& oBodies, ResolvePair iResolve) {
  YaxULONG32 count = 0;
  if (ioStream.ReadShort(oKind) != S_OK || !ReadCount(ioStream, count)) return false;
  for (YaxULONG32 k = 0; k < count; ++k) {
    YaxULONG32 cellTag = 0, bodyTag = 0;
    if (ioStream.ReadULong(cellTag) != S_OK || ioStream.ReadULong(bodyTag) != S_OK) return false;
    YaxCell* cell = nullptr;
    YaxBody* body = nullptr;
    iResolve(cellTag, bodyTag, cell, body);
    oCells.Append(cell);
    oBodies.Append(body);
  }
  return true;
}

// Counts the records being written or read inside one another on this thread; a record deeper than
// kMaxNesting is refused, so that a damaged or cyclic input cannot exhaust the stack.
class Nesting {
 public:
  static constexpr int kMaxNesting = 32;
  Nesting() { ++Depth(); }
  ~Nesting() { --Depth(); }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  bool IsTooDeep() const { return Depth() > kMaxNesting; }

 private:
  static int& Depth() {
    thread_local int depth = 0;
    return depth;
  }
};

}  // namespace YaxRelationRecord
