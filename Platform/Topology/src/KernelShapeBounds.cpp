#include "KernelShapeBounds.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Sizes in the kernel's binary form: integers 4 bytes, reals 8, flags 1, nodes three reals, UV
// nodes two, triangles three integers, normals three 4-byte reals.
constexpr std::size_t kInteger = 4, kReal = 8, kFlag = 1;
constexpr std::size_t kNode = 3 * kReal, kUVNode = 2 * kReal, kTriangle = 3 * kInteger, kNormal = 3 * 4;

// The positions of every "<keyword> " in the bytes.
std::vector<std::size_t> Occurrences(std::string_view iBytes, std::string_view iKeyword) {
  std::vector<std::size_t> found;
  const std::string key = std::string(iKeyword) + " ";
  for (std::size_t at = iBytes.find(key); at != std::string_view::npos; at = iBytes.find(key, at + 1))
    found.push_back(at);
  return found;
}

// Walks the bytes of a section after its header line, each count checked against what is left.
class SectionWalk {
 public:
  SectionWalk(std::string_view iBytes, std::size_t iAt) : _bytes(iBytes), _at(iAt) {}

  // "<keyword> <count>\n" at the walk's position: false when it is not there. A count too long to
  // hold is kept as the largest one.
  bool Header(std::string_view iKeyword, std::uint64_t& oCount) {
    constexpr std::uint64_t kLargest = std::uint64_t(1) << 62;
    if (_bytes.substr(_at, iKeyword.size() + 1) != std::string(iKeyword) + " ") return false;
    _at += iKeyword.size() + 1;
    oCount = 0;
    const std::size_t first = _at;
    for (; _at < _bytes.size() && _bytes[_at] >= '0' && _bytes[_at] <= '9'; ++_at)
      oCount = std::min(kLargest, oCount * 10 + static_cast<std::uint64_t>(_bytes[_at] - '0'));
    if (_at == first || _at >= _bytes.size() || _bytes[_at] != '\n') return false;
    ++_at;
    return true;
  }
  // Whether iCount items of at least a byte each fit in what is left.
  bool Holds(std::uint64_t iCount) const { return iCount <= Left(); }
  bool Integer(std::uint64_t& oValue) {
    if (Left() < kInteger) return false;
    std::int32_t value = 0;
    std::memcpy(&value, _bytes.data() + _at, kInteger);
    _at += kInteger;
    if (value < 0) return false;
    oValue = static_cast<std::uint64_t>(value);
    return true;
  }
  bool Flag(bool& oValue) {
    if (Left() < kFlag) return false;
    oValue = _bytes[_at++] != 0;
    return true;
  }
  // Passes over iCount items of iSize bytes, when they are there.
  bool Skip(std::uint64_t iCount, std::size_t iSize) {
    if (iSize != 0 && iCount > Left() / iSize) return false;
    _at += static_cast<std::size_t>(iCount) * iSize;
    return true;
  }

 private:
  std::size_t Left() const { return _bytes.size() - _at; }

  std::string_view _bytes;
  std::size_t _at;
};

// nodes, parameters flag, deflection, nodes, parameters.
bool Polygon3DFits(SectionWalk& ioWalk) {
  std::uint64_t nodes = 0;
  bool parameters = false;
  return ioWalk.Integer(nodes) && ioWalk.Flag(parameters) && ioWalk.Skip(1, kReal) &&
         ioWalk.Skip(nodes, kNode) && (!parameters || ioWalk.Skip(nodes, kReal));
}

// nodes, node indices, deflection, parameters flag, parameters.
bool PolygonOnTriangulationFits(SectionWalk& ioWalk) {
  std::uint64_t nodes = 0;
  bool parameters = false;
  return ioWalk.Integer(nodes) && ioWalk.Skip(nodes, kInteger) && ioWalk.Skip(1, kReal) &&
         ioWalk.Flag(parameters) && (!parameters || ioWalk.Skip(nodes, kReal));
}

// nodes, triangles, UV flag, normals flag, deflection, nodes, UV nodes, triangles, normals.
bool TriangulationFits(SectionWalk& ioWalk) {
  std::uint64_t nodes = 0, triangles = 0;
  bool uv = false, normals = false;
  return ioWalk.Integer(nodes) && ioWalk.Integer(triangles) && ioWalk.Flag(uv) && ioWalk.Flag(normals) &&
         ioWalk.Skip(1, kReal) && ioWalk.Skip(nodes, kNode) && (!uv || ioWalk.Skip(nodes, kUVNode)) &&
         ioWalk.Skip(triangles, kTriangle) && (!normals || ioWalk.Skip(nodes, kNormal));
}

using ItemFits = bool (*)(SectionWalk&);

bool MeshSectionFits(std::string_view iBytes, std::size_t iAt, std::string_view iKeyword,
                     ItemFits iItemFits) {
  SectionWalk walk(iBytes, iAt);
  std::uint64_t count = 0;
  if (!walk.Header(iKeyword, count) || !walk.Holds(count)) return false;
  for (std::uint64_t k = 0; k < count; ++k)
    if (!iItemFits(walk)) return false;
  return true;
}

// Every section header that the reader could meet counts no more items than there are bytes after
// it; an occurrence of the name that is no header (inside binary data) asks for nothing.
bool SectionCountsFit(std::string_view iBytes) {
  for (const std::string_view keyword : {"Locations", "Curve2ds", "Curves", "Surfaces", "TShapes"})
    for (const std::size_t at : Occurrences(iBytes, keyword)) {
      SectionWalk walk(iBytes, at);
      std::uint64_t count = 0;
      if (walk.Header(keyword, count) && !walk.Holds(count)) return false;
    }
  return true;
}

}  // namespace

bool YaxKernelShapeCountsFit(const std::uint8_t* iBytes, std::size_t iSize) {
  const std::string_view bytes(reinterpret_cast<const char*>(iBytes), iSize);
  if (!SectionCountsFit(bytes)) return false;
  // "Triangulations " also stands inside "PolygonOnTriangulations ", which is itself unique and
  // comes before the triangulations in the reader's order.
  const std::vector<std::size_t> polygons = Occurrences(bytes, "Polygon3D");
  const std::vector<std::size_t> onTriangulations = Occurrences(bytes, "PolygonOnTriangulations");
  std::vector<std::size_t> triangulations = Occurrences(bytes, "Triangulations");
  if (onTriangulations.size() != 1) return false;
  std::erase(triangulations, onTriangulations.front() + std::string_view("PolygonOn").size());
  if (polygons.size() != 1 || triangulations.size() != 1) return false;
  return MeshSectionFits(bytes, polygons.front(), "Polygon3D", Polygon3DFits) &&
         MeshSectionFits(bytes, onTriangulations.front(), "PolygonOnTriangulations",
                         PolygonOnTriangulationFits) &&
         MeshSectionFits(bytes, triangulations.front(), "Triangulations", TriangulationFits);
}
