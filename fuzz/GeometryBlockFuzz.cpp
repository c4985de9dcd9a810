// Reads any bytes as the payload of a geometry block. The header, with its length and checksum, is
// made here, so that the payload itself is what varies and reaches the kernel's readers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "RecordBytes.h"
#include "YaxGeoFactory.h"

namespace {

constexpr char kMagic[4] = {'T', 'V', 'G', 'B'};
constexpr std::uint32_t kVersion = 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  torvane::records::BytesWriter block;
  block.PutRaw(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  block.PutU32(kVersion);
  block.PutU64(iSize);
  block.PutU32(torvane::records::Crc32(iData, iSize));
  block.PutRaw(iData, iSize);
  YaxListPtrYaxGeometry objects;
  YaxGeoFactory::ReadGeometryBlock(block.Bytes(), objects);
  return 0;
}
