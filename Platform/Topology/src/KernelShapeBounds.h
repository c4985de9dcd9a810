// A bound on what the kernel's readers will allocate, checked before they run.
//
// The kernel's readers trust the counts they find: the count of each section of a shape
// ("Curves 12"), the pole, knot and degree counts of each curve and surface, the node, triangle and
// parameter counts of each mesh item, from which they size arrays at once; they follow the parts
// of each location and the basis of each trimmed, offset, extruded or revolved geometry without a
// limit; and they take the orientation of each use of a shape as it stands, and any number of uses
// of uses. A record comes from outside, so the bytes are first walked here in the order and the
// layout that the kernel reads them, each count compared with what could hold it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The three families of geometry that the kernel writes on their own.
enum class YaxKernelGeometry { Curve, Curve2d, Surface };

// False when some count of the kernel's binary shape asks for more than the bytes hold, a location
// or the uses below the root ask for more work than a genuine shape does, an orientation, kind or
// representation is unknown, or the bytes are not laid out as the kernel's current version writes a
// shape.
bool YaxKernelShapeCountsFit(const std::uint8_t* iBytes, std::size_t iSize);

// The same for one geometry of a family at the start of the kernel's binary form or of its text
// form (what follows it is not read).
bool YaxKernelGeometryCountsFit(YaxKernelGeometry iFamily, const std::uint8_t* iBytes, std::size_t iSize);
bool YaxKernelTextCountsFit(YaxKernelGeometry iFamily, std::string_view iText);
