// The record of design changes: entries, their stream by tag, dump and comparison.

#include <cmath>
#include <ostream>

#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxGlobalDRepModification.h"
#include "YaxManifold.h"
#include "YaxMathStream.h"

namespace {

// Stream writes this first and UnStream accepts no other value. A change to the fields or their
// order needs a new value, and streams written under the old one are then refused unless UnStream
// learns to branch on the version.
constexpr YaxLONG32 kStreamVersion = 1;
// Directions and matrix coefficients agree within this; translations within the resolution.
constexpr double kDirectionTolerance = 1.0e-6;
constexpr double kLengthTolerance = 1.0e-3;
// More entries than this in a record is a damaged stream.
constexpr YaxULONG32 kMaxEntries = 1u << 20;

// A null object gets tag 0, so an entry without a body still has a tag to stream, dump and show.
YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : 0; }

bool Near(const YaxMathVector& iFirst, const YaxMathVector& iSecond, double iTolerance) {
  return std::abs(iFirst.GetX() - iSecond.GetX()) <= iTolerance &&
         std::abs(iFirst.GetY() - iSecond.GetY()) <= iTolerance &&
         std::abs(iFirst.GetZ() - iSecond.GetZ()) <= iTolerance;
}

// The nine matrix coefficients are held to the direction tolerance, and the translation is
// compared apart through GetVector under the length tolerance. A shift of 0.0005 along X therefore
// passes, while a matrix coefficient off by 0.0005 does not.
bool Near(const YaxMathTransformation& iFirst, const YaxMathTransformation& iSecond) {
  double a[12], b[12];
  iFirst.GetCoefficients(a);
  iSecond.GetCoefficients(b);
  for (int k = 0; k < 9; ++k)
    if (std::abs(a[k] - b[k]) > kDirectionTolerance) return false;
  return Near(iFirst.GetVector(), iSecond.GetVector(), kLengthTolerance);
}

// The kinds are compared first because an entry carries a meaningful value in just one of its two
// value members; the other is left at its default.
bool SameValue(const YaxGlobalDRepModification::Entry& iFirst,
               const YaxGlobalDRepModification::Entry& iSecond) {
  if (iFirst.isVector != iSecond.isVector) return false;
  return iFirst.isVector ? Near(iFirst.vector, iSecond.vector, kDirectionTolerance)
                         : Near(iFirst.transformation, iSecond.transformation);
}

}  // namespace

// The tags are taken now, at the time of the append, and Stream, Dump and Compare work from them
// instead of the pointers. A null manifold is refused, but a null body is accepted and recorded
// with tag 0.
HRESULT YaxGlobalDRepModification::AppendVector(YaxManifold* iManifold, YaxBody* iBody, int iKey,
                                                const YaxMathVector& iVector) {
  if (!iManifold) return E_FAIL;
  Entry entry{iManifold, iBody, TagOf(iManifold), TagOf(iBody), iKey, true, iVector, {}};
  _entries.push_back(entry);
  return S_OK;
}

HRESULT YaxGlobalDRepModification::AppendTransfo(YaxManifold* iManifold, YaxBody* iBody, int iKey,
                                                 const YaxMathTransformation& iMap) {
  if (!iManifold) return E_FAIL;
  // The braces follow the order of the fields in Entry, so reordering that struct means changing
  // this line and its twin in AppendVector.
  Entry entry{iManifold, iBody, TagOf(iManifold), TagOf(iBody), iKey, false, {}, iMap};
  _entries.push_back(entry);
  return S_OK;
}

// Ranks count from 1: with three entries, 1 to 3 are valid and 0 or 4 gives null. The pointer
// leads into the vector itself, so a later append or a successful UnStream can leave it dangling.
const YaxGlobalDRepModification::Entry* YaxGlobalDRepModification::GetEntry(int iRank) const {
  return iRank >= 1 && iRank <= GetNumberOfEntries() ? &_entries[iRank - 1] : nullptr;
}

// The order of the writes is a contract with UnStream, which reads the same fields in the same
// sequence. IsVector has to come before the value, since the reader picks its read call from it.
HRESULT YaxGlobalDRepModification::Stream(YaxMathStream& oStream) const {
  oStream.WriteLong(kStreamVersion, "GlobalModificationVersion");
  oStream.WriteULong(static_cast<YaxULONG32>(_entries.size()), "NbEntries");
  for (const Entry& entry : _entries) {
    oStream.WriteULong(entry.manifoldTag, "ManifoldTag");
    oStream.WriteULong(entry.bodyTag, "BodyTag");
    oStream.WriteLong(entry.key, "Key");
    oStream.WriteBoolean(entry.isVector ? 1 : 0, "IsVector");
    if (entry.isVector)
      oStream.WriteVector(entry.vector, "Vector");
    else
      oStream.WriteTransformation(entry.transformation, "Transformation");
  }
  // Single writes are not checked; a failure in one of them is reported here, once, from the state
  // of the stream.
  return oStream.IsFailed() ? E_FAIL : S_OK;
}

// Entries are read into a local vector that replaces _entries on the last step, so a wrong
// version, an excessive count or a short read leaves the present record as it was. The stream
// itself stays wherever the reading stopped.
HRESULT YaxGlobalDRepModification::UnStream(const YaxGeoFactory* iFactory, YaxMathStream& iStream) {
  YaxLONG32 version = 0;
  YaxULONG32 count = 0;
  if (iStream.ReadLong(version) < 0 || version != kStreamVersion || iStream.ReadULong(count) < 0 ||
      count > kMaxEntries)
    return E_FAIL;
  // Grown entry by entry, so that a damaged count costs no more than the bytes that follow it.
  std::vector<Entry> entries;
  for (YaxULONG32 k = 0; k < count; ++k) {
    // The reference holds just for this turn of the loop, because the next emplace_back may move
    // the vector's storage.
    Entry& entry = entries.emplace_back();
    YaxLONG32 key = 0;
    bool isVector = false;
    if (iStream.ReadULong(entry.manifoldTag) < 0 || iStream.ReadULong(entry.bodyTag) < 0 ||
        iStream.ReadLong(key) < 0 || iStream.ReadBoolean(isVector) < 0)
      return E_FAIL;
    entry.key = key;
    entry.isVector = isVector;
    const HRESULT value =
        isVector ? iStream.ReadVector(entry.vector) : iStream.ReadTransformation(entry.transformation);
    if (value < 0) return E_FAIL;
    // Without a factory the tags alone are restored, which is enough for Stream, Dump and Compare.
    // A tag that the factory does not resolve is not treated as a failed read.
    if (iFactory) {
      entry.manifold = static_cast<YaxManifold*>(
          iFactory->FindObjectFromTag(entry.manifoldTag, static_cast<YaxULONG32>(YaxGeometryType::Manifold)));
      entry.body = static_cast<YaxBody*>(
          iFactory->FindObjectFromTag(entry.bodyTag, static_cast<YaxULONG32>(YaxGeometryType::Body)));
    }
  }
  _entries = std::move(entries);
  return S_OK;
}

void YaxGlobalDRepModification::Dump(std::ostream& oStream) const {
  oStream << "GlobalDRepModification: " << _entries.size() << " entries\n";
  for (const Entry& entry : _entries) {
    oStream << "  manifold " << entry.manifoldTag << " body " << entry.bodyTag << " key " << entry.key;
    if (entry.isVector)
      oStream << " vector (" << entry.vector.GetX() << ", " << entry.vector.GetY() << ", "
              << entry.vector.GetZ() << ")\n";
    else {
      oStream << " transformation\n";
      entry.transformation.Dump(oStream);
    }
  }
}

// The result is true when the records differ and false when they agree. Entries are paired by
// manifold tag and key, so the two records may list different manifolds in a different order and
// still agree.
bool YaxGlobalDRepModification::Compare(const YaxGlobalDRepModification& iOther) const {
  if (_entries.size() != iOther._entries.size()) return true;
  // Marks the entries of the other record that already have a partner, so that two equal entries
  // here cannot both be paired with a single one there. Entries sharing a tag and key are paired
  // in their order of appearance.
  std::vector<char> used(iOther._entries.size(), 0);
  for (const Entry& entry : _entries) {
    bool matched = false;
    for (std::size_t k = 0; k < iOther._entries.size() && !matched; ++k) {
      const Entry& other = iOther._entries[k];
      if (used[k] || other.manifoldTag != entry.manifoldTag || other.key != entry.key) continue;
      if (!SameValue(entry, other)) return true;
      used[k] = 1;
      matched = true;
    }
    if (!matched) return true;
  }
  return false;
}
