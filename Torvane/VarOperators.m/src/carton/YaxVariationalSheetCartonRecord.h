// What the writers and readers of the sheet-carton records share: the values that stand for "no
// answer", the stream versions from which each field is present, and the tag look-up.
//
// Records come from files: a reader takes every count through YaxRelationRecord::ReadLongCount, so
// a negative count or one that the rest of the stream cannot hold fails the stream instead of
// sizing anything.
#pragma once

#include <array>
#include <cstddef>

#include "YaxError.h"
#include "YaxGeoFactory.h"
#include "YaxNoxTransaction.h"
#include "YaxRelationRecord.h"

namespace YaxSheetCartonRecord {

// What the records hold for a bend that answered no angle or no altitude.
constexpr double kUnsetAngle = -9999.99;
constexpr double kUnsetAltitude = 9999.99;

// The first stream version whose records hold each field.
constexpr short kFirstVersionWithSubCycles = 2;
constexpr short kFirstVersionWithDOF = 3;
constexpr short kFirstVersionWithInternalBends = 4;
constexpr short kFirstVersionWithConnections = 5;
constexpr short kFirstVersionWithResultCodes = 6;
constexpr short kFirstVersionWithSolvability = 7;
constexpr short kFirstVersionWithCheckFlag = 8;
constexpr short kFirstVersionWithPreferredAngle = 9;
constexpr short kFirstVersionWithMaxStep = 10;
constexpr short kFirstVersionWithFixedAltitude = 11;
constexpr short kFirstVersionWithParallelPairs = 12;
constexpr short kFirstVersionWithMidSurface = 13;

// The kind of transaction that recorded tags are looked up in, and the check flag of the look-up.
constexpr int kLookUpTransaction = 1;
constexpr YaxULONG32 kLookUpCheck = 1;

// The objects of the tags (null for 0, for an unknown tag and without factory), looked up together
// inside one geometric-model transaction. A platform error raised by a look-up is raised again
// once the transaction is released.
template <std::size_t N>
std::array<YaxGeometry*, N> LookUp(YaxGeoFactory* iFactory, const std::array<YaxULONG32, N>& iTags) {
  std::array<YaxGeometry*, N> found{};
  if (iFactory == nullptr) return found;
  YaxGeometricModelTransaction* transaction = YaxGeometricModelTransaction::Create(kLookUpTransaction);
  YaxXHContext guard;
  guard.Run([&] {
    for (std::size_t k = 0; k < N; ++k)
      found[k] = YaxRelationRecord::Resolve<YaxGeometry>(iFactory, iTags[k], kLookUpCheck);
  });
  transaction->Release();
  guard.Rethrow();
  return found;
}

inline YaxGeometry* LookUp(YaxGeoFactory* iFactory, YaxULONG32 iTag) {
  return LookUp<1>(iFactory, {iTag})[0];
}

}  // namespace YaxSheetCartonRecord
