// The entries of a saved record stream as bytes, so that tests can cut a record anywhere or change
// one value in place:
//   "TVMS" | version | flags | entries (u8 type | u32 label length | label | u32 value length | value),
// every integer little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace torvane::testing {

using SavedBytes = std::vector<std::uint8_t>;

// Where an entry starts, where its value starts, and where it ends.
struct SavedEntry {
  std::size_t start, value, end;
};

inline std::uint32_t LittleEndian32(const SavedBytes& iBytes, std::size_t iAt) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) value = value << 8 | iBytes[iAt + static_cast<std::size_t>(k)];
  return value;
}

inline std::vector<SavedEntry> SavedEntriesOf(const SavedBytes& iBytes) {
  constexpr std::size_t kHeader = 6;
  std::vector<SavedEntry> entries;
  for (std::size_t at = kHeader; at + 5 <= iBytes.size();) {
    const std::size_t value = at + 1 + 4 + LittleEndian32(iBytes, at + 1) + 4;
    if (value > iBytes.size()) break;
    const std::size_t end = value + LittleEndian32(iBytes, value - 4);
    entries.push_back({at, value, end});
    at = end;
  }
  return entries;
}

// Overwrites the value of entry iEntry with the bytes of iValue (a 4-byte integer, an 8-byte double).
template <class T>
void PatchValue(SavedBytes& ioBytes, std::size_t iEntry, T iValue) {
  const SavedEntry entry = SavedEntriesOf(ioBytes).at(iEntry);
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &iValue, sizeof(T));
  for (std::size_t k = 0; k < sizeof(T) && entry.value + k < entry.end; ++k)
    ioBytes[entry.value + k] = bytes[k];
}

}  // namespace torvane::testing
