// Any bytes as the payload of a geometry block: the header, with the payload's length and checksum,
// is made around them, so that the payload itself reaches the kernel's readers. For the geometry
// block's fuzz target and for the test that replays the inputs it found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RecordBytes.h"

namespace torvane_test {

inline std::vector<std::uint8_t> GeometryBlockAround(const std::uint8_t* iPayload, std::size_t iSize) {
  constexpr char kMagic[4] = {'T', 'V', 'G', 'B'};
  constexpr std::uint32_t kVersion = 1;
  torvane::records::BytesWriter block;
  block.PutRaw(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic);
  block.PutU32(kVersion);
  block.PutU64(iSize);
  block.PutU32(torvane::records::Crc32(iPayload, iSize));
  block.PutRaw(iPayload, iSize);
  return block.Bytes();
}

}  // namespace torvane_test
