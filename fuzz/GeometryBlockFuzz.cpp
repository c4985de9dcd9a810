// Reads any bytes as the payload of a geometry block. The header, with its length and checksum, is
// made here, so that the payload itself is what varies and reaches the kernel's readers.
#include <cstddef>
#include <cstdint>

#include "GeometryBlockPayload.h"
#include "YaxGeoFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  YaxListPtrYaxGeometry objects;
  YaxGeoFactory::ReadGeometryBlock(torvane_test::GeometryBlockAround(iData, iSize), objects);
  return 0;
}
