// Little-endian encoding of the stream's fixed-width fields, independent of the host's byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace yax_stream {

template <class Unsigned>
void PutLittleEndian(std::vector<std::uint8_t>& oBytes, Unsigned iValue) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
    oBytes.push_back(static_cast<std::uint8_t>(iValue >> (8 * i)));
}

template <class Unsigned>
Unsigned GetLittleEndian(const std::uint8_t* iBytes) {
  Unsigned value = 0;
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value |= static_cast<Unsigned>(iBytes[i]) << (8 * i);
  return value;
}

// Doubles travel as their IEEE-754 bits, so -0.0, NaN payloads and denormals survive.
inline void PutDouble(std::vector<std::uint8_t>& oBytes, double iValue) {
  PutLittleEndian(oBytes, std::bit_cast<std::uint64_t>(iValue));
}

inline double GetDouble(const std::uint8_t* iBytes) {
  return std::bit_cast<double>(GetLittleEndian<std::uint64_t>(iBytes));
}

}  // namespace yax_stream
