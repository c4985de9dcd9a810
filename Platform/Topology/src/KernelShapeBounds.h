// A bound on what the kernel's binary shape reader will allocate, checked before the reader runs.
//
// The reader trusts the counts it finds: the count of each section ("Curves 12") and, inside the
// mesh sections, the node, triangle and parameter counts of each item, from which it sizes arrays
// at once. A record comes from outside, so these counts are first compared with the bytes that could
// hold them. The mesh sections (Polygon3D, PolygonOnTriangulations, Triangulations) are walked item
// by item; each of them stands once in a shape, and so does its position in the reader's order.
#pragma once

#include <cstddef>
#include <cstdint>

// False when a section or mesh count asks for more than the bytes hold, or a mesh section is
// missing or stands twice.
bool YaxKernelShapeCountsFit(const std::uint8_t* iBytes, std::size_t iSize);
