// FNV-1a, 32 bits. Its value is fixed by its definition, so numbers derived from texts with it are the
// same in every process and every build, as records and class identifiers need.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;

constexpr std::uint32_t YaxFnv1a(std::string_view iText, std::uint32_t iBasis = kFnvOffsetBasis) {
  constexpr std::uint32_t kPrime = 16777619u;
  std::uint32_t hash = iBasis;
  for (const char c : iText) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  return hash;
}
