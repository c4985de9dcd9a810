// The layout of the platform's record of relation services, shared by its writer and its reader.
//
//   String "YaxRuxBaseServices", ULong version, String name
//   relations    ULong count, each: UChar kind, common part, kind part
//     common     ULong id, Long type, Long support index, Long value mode,
//                Long status and Boolean inactive of context 0, then of context 1,
//                Boolean cache [Double, Boolean, Long], Boolean properties [ULong n, n x (String, value)]
//     constraint Double value, Long dimension mode, Boolean [Double maximum], Boolean [Double minimum],
//                Long constraint mode, ULong n supports, n x support, n x (Boolean [Point help point]),
//                Boolean permanent cells [ULong n, n x (tag, body tag)], ULong reference id,
//                n x Long orientation
//     equation   String text (UTF-8), ULong n, n x (String name, ULong id)
//     match      2 x (Boolean [ULong body tag, Double parameter]), Boolean [Double value],
//                ULong continuity type, Double tolerance, 2 x (Boolean [ULong status])
//     mirror     Plane
//   support      Boolean present [UChar kind, ULong label, kind part, Boolean nested [support]]
//     topology   the ten lists (objects by tag, orientations and values as Long), Boolean flag
//     manifold   ULong geometry tag, ULong body tag
//   groups       ULong count, each: ULong id, ULong n, n x (tag, body tag), ULong parent id,
//                ULong n, n x ULong sub-group id
//   publications ULong count, each: Long kind, ULong attribute, ULong relation id, support
//   sets         ULong count, each: Long kind, ULong n, n x (cell tag, body tag)
//   bodies       ULong n current body tags, ULong n fix body tags
//   context      ULong industry, 12 x Double
//   a value      Long kind code of the typed value, then: Short, Long, UShort, ULong, Double, Boolean,
//                UChar (char, octet), String (8-bit and Unicode texts as UTF-8), ULong n and n values
//                (sequences), ULong n and a UChar array of n (octets)
#pragma once

#include <cstdint>

namespace YaxRuxRecord {
inline constexpr const char* kMagic = "YaxRuxBaseServices";
enum class Kind : std::uint8_t { Constraint = 1, Equation = 2, Match = 3, Mirror = 4 };
enum class SupportKind : std::uint8_t { Topological = 1, Manifold = 2 };
// Nested supports and nested values are bounded, since records come from outside.
inline constexpr int kMaxNesting = 8;
}  // namespace YaxRuxRecord
