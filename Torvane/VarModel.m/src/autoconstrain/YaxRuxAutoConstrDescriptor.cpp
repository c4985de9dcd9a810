// The record of a proposed constraint.
#include "YaxRuxAutoConstrDescriptor.h"

#include <cstdint>

#include "YaxBody.h"
#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxNoxStream.h"
#include "YaxNoxTransaction.h"
#include "YaxTopologyTypes.h"

namespace {

constexpr YaxULONG32 kNullTag = 0xFFFFFFFFu;
constexpr int kLookupTransaction = 1;
constexpr YaxULONG32 kBodyLookup = static_cast<YaxULONG32>(YaxGeometryType::Body);
constexpr YaxULONG32 kAnyGeometry = 1;

YaxULONG32 TagOf(const YaxGeometry* iObject) { return iObject ? iObject->GetPersistentTag() : kNullTag; }

}  // namespace

void YaxRuxAutoConstrDescriptor::Write(YaxNoxStream& ioStream) const {
  ioStream.WriteShort(static_cast<std::int16_t>(_type));
  for (int k = 0; k < kNbSupports; ++k) {
    ioStream.WriteULong(TagOf(_geometries[k]));
    ioStream.WriteULong(TagOf(_bodies[k]));
    ioStream.WriteShort(static_cast<std::int16_t>(_contracts[k]));
  }
  ioStream.WriteDouble(_value);
}

void YaxRuxAutoConstrDescriptor::Read(YaxGeoFactory* iFactory, YaxNoxStream& ioStream) {
  if (!iFactory) return;
  std::int16_t type = 0;
  ioStream.ReadShort(type);
  _type = type;
  for (int k = 0; k < kNbSupports; ++k) {
    YaxULONG32 geometryTag = kNullTag, bodyTag = kNullTag;
    std::int16_t contract = 0;
    ioStream.ReadULong(geometryTag);
    ioStream.ReadULong(bodyTag);
    ioStream.ReadShort(contract);
    _contracts[k] = contract;
    if (geometryTag == kNullTag || bodyTag == kNullTag) {
      _geometries[k] = nullptr;
      _bodies[k] = nullptr;
      continue;
    }
    YaxGeometricModelTransaction* transaction = YaxGeometricModelTransaction::Create(kLookupTransaction);
    YaxXHContext guard;
    YaxGeometry* body = nullptr;
    YaxGeometry* geometry = nullptr;
    guard.Run([&] {
      body = iFactory->FindObjectFromTag(bodyTag, kBodyLookup);
      geometry = iFactory->FindObjectFromTag(geometryTag, kAnyGeometry);
    });
    transaction->Release();
    guard.Rethrow();
    _bodies[k] = dynamic_cast<YaxBody*>(body);
    _geometries[k] = geometry;
  }
  double value = 0.0;
  ioStream.ReadDouble(value);
  _value = value;
}
