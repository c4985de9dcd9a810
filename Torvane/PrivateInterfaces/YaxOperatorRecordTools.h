// What the operators' replay records share: the answer to IsRecordable, the bodies that head an
// input record, counted lists and the look-up of a recorded persistent tag, each inside its own
// geometric-model transaction.
//
// A record comes from a file: counts read here are checked against what the stream has left before
// anything is sized, and a tag is looked up for its kind.
#pragma once

#include <memory>
#include <unordered_set>
#include <utility>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxExtNoxReplay.h"
#include "YaxGeoFactory.h"
#include "YaxGeometry.h"
#include "YaxNoxStream.h"
#include "YaxNoxTransaction.h"
#include "YaxRelationRecord.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"
#include "YaxVariationalOpFactory.h"

namespace YaxOperatorRecord {

// Every recordable operator of the library replays at this level.
constexpr short kReplayLevel = 1;

// IsRecordable of a library operator whose records have the stream version iStreamVersion: a new
// stream factory, which the platform releases, or null when it cannot be allocated.
inline YaxExtNoxReplay* Recordable(short iStreamVersion, short& oLevel, short& oVersion) {
  oLevel = kReplayLevel;
  oVersion = iStreamVersion;
  return new YaxVariationalOpFactory;
}

// The body list of an input record, built in order: a first list taken as it is, then each further
// body that is not null and not yet listed.
class RecordedBodyList {
 public:
  explicit RecordedBodyList(YaxListPtrYaxBody iFirst = {}) : _bodies(std::move(iFirst)) {
    for (YaxBody* body : _bodies) _listed.insert(body);
  }
  template <class Bodies>
  RecordedBodyList& Add(const Bodies& iBodies) {
    for (YaxBody* body : iBodies)
      if (body && _listed.insert(body).second) _bodies.Append(body);
    return *this;
  }
  YaxListPtrYaxBody Take() { return std::move(_bodies); }

 private:
  YaxListPtrYaxBody _bodies;
  std::unordered_set<const YaxBody*> _listed;
};

// The transaction kind of a look-up, and the generic geometry type.
constexpr int kLookupTransaction = 0;
constexpr YaxULONG32 kAnyGeometry = 1;

template <class List, class Write>
void WriteCounted(YaxNoxStream& ioStream, const List& iList, Write iWrite, const char* iLabel = "") {
  ioStream.WriteLong(iList.Size(), iLabel);
  for (const auto& item : iList) iWrite(item);
}

// Reads a signed count, then that many items; a count that the stream cannot hold fails the stream
// and reads nothing.
template <class List, class Read>
void ReadCounted(YaxNoxStream& ioStream, List& oList, Read iRead) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Boolean)) return;
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) oList.Append(iRead());
}

// The object of the tag when it is a T, else null. A platform error that the look-up raises ends
// the transaction and is raised again.
template <class T = YaxGeometry>
T* FindByTag(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxULONG32 iType = kAnyGeometry) {
  if (!iFactory) return nullptr;
  YaxGeometry* found = nullptr;
  YaxGeometricModelTransaction* transaction = YaxGeometricModelTransaction::Create(kLookupTransaction);
  YaxXHContext guard;
  guard.Run([&] { found = iFactory->FindObjectFromTag(iTag, iType); });
  transaction->Release();
  guard.Rethrow();
  return dynamic_cast<T*>(found);
}

// A geometry and its body as records name them: ULong "GeomTag" and ULong "BodyTag", 0 for none.
inline void WriteTagPair(YaxNoxStream& ioStream, const YaxGeometry* iGeometry, const YaxGeometry* iBody) {
  ioStream.WriteULong(iGeometry ? iGeometry->GetPersistentTag() : 0, "GeomTag");
  ioStream.WriteULong(iBody ? iBody->GetPersistentTag() : 0, "BodyTag");
}

// What a recorded pair names in a factory: the geometry as any object, the body as a body; either
// is null when the factory does not know its tag. The tags read are kept beside.
struct RecordedPair {
  YaxULONG32 geometryTag = 0;
  YaxULONG32 bodyTag = 0;
  YaxGeometry* geometry = nullptr;
  YaxBody* body = nullptr;
};

inline RecordedPair ReadTagPair(YaxNoxStream& ioStream, YaxGeoFactory* iFactory) {
  RecordedPair pair;
  ioStream.ReadULong(pair.geometryTag);
  ioStream.ReadULong(pair.bodyTag);
  if (ioStream.IsFailed()) return pair;
  pair.body = FindByTag<YaxBody>(iFactory, pair.bodyTag, static_cast<YaxULONG32>(YaxGeometryType::Body));
  pair.geometry = FindByTag(iFactory, pair.geometryTag);
  return pair;
}

// A Long count, then that many pairs, appended to the two lists (null where the factory lacks a tag).
inline void ReadTagPairs(YaxNoxStream& ioStream, YaxGeoFactory* iFactory, YaxListPtrYaxGeometry& oGeometries,
                         YaxListPtrYaxBody& oBodies) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count)) return;
  for (YaxULONG32 i = 0; i < count && !ioStream.IsFailed(); ++i) {
    const RecordedPair pair = ReadTagPair(ioStream, iFactory);
    oGeometries.Append(pair.geometry);
    oBodies.Append(pair.body);
  }
}

// The head of an operator's input record: Long "Nb of Bodies", the bodies, then the software
// configuration. A record without bodies ends after its count: false then, and nothing more is
// written.
inline bool WriteBodiesAndConfiguration(YaxNoxStream& ioStream, const YaxListPtrYaxBody& iBodies,
                                        const YaxSoftwareConfiguration* iConfiguration) {
  ioStream.WriteLong(iBodies.Size(), "Nb of Bodies");
  if (iBodies.Size() == 0) return false;
  ioStream.WriteGeometryQrx(iBodies);
  YaxExtNoxReplay::StreamConfig(ioStream, iConfiguration);
  return true;
}

// What that head gives back: the bodies, the factory that holds the first one, the configuration.
struct RecordedHead {
  YaxListPtrYaxBody bodies;
  YaxGeoFactory* factory = nullptr;
  YaxSoftwareConfiguration* configuration = nullptr;
};

// False, with nothing more read, for a record without bodies.
inline bool ReadBodiesAndConfiguration(YaxNoxStream& ioStream, RecordedHead& oHead) {
  YaxULONG32 count = 0;
  if (!YaxRelationRecord::ReadLongCount(ioStream, count, YaxMathStreamType::Boolean) || count == 0)
    return false;
  ioStream.ReadGeometryQrx(static_cast<int>(count), oHead.bodies);
  oHead.factory = oHead.bodies.Size() > 0 && oHead.bodies[1] ? oHead.bodies[1]->GetContainer() : nullptr;
  oHead.configuration = YaxExtNoxReplay::UnStreamConfig(ioStream);
  return true;
}

// The head, then relation services in the platform's form, found in the head's factory; the caller
// owns them (null when none could be read). False, with nothing more read, for a record without
// bodies.
inline bool ReadHeadAndPlatformServices(YaxNoxStream& ioStream, RecordedHead& oHead,
                                        std::unique_ptr<YaxRuxBaseServices>& oServices) {
  if (!ReadBodiesAndConfiguration(ioStream, oHead)) return false;
  YaxRuxBaseServices* services = nullptr;
  YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(ioStream, services, oHead.factory, nullptr);
  oServices.reset(services);
  return true;
}

}  // namespace YaxOperatorRecord
