#include "KernelShapeBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sizes in the kernel's binary form: integers 4 bytes, reals 8, kinds and flags 1, degrees 2; mesh
// triangles three integers, normals three 4-byte reals.
constexpr std::size_t kInteger = 4, kReal = 8, kFlag = 1, kDegree = 2;
constexpr std::size_t kTriangle = 3 * kInteger, kNormal = 3 * 4;
constexpr std::int64_t kLargestInteger = std::numeric_limits<std::int32_t>::max();
// A wrapper inside a wrapper inside ...: a real basis is one or two deep.
constexpr int kDeepest = 16;
// The kernel forms a composed location part by part, each time going through all the parts so far;
// a location table may ask for this much of that work in all.
constexpr std::uint64_t kLocationWork = std::uint64_t(1) << 20;
// The uses of shapes below the root that a walk over it may meet: a body of ten thousand faces has
// some hundred thousand.
constexpr std::uint64_t kShapeUses = std::uint64_t(1) << 21;
// The line that opens a shape in the layout the kernel writes now.
constexpr std::string_view kShapeVersion = "Open CASCADE Topology V4, (c) Open Cascade";
// A line longer than this fails the kernel's line reader.
constexpr std::size_t kLongestLine = 98;
// The kernel reads a real of its text form as one word of at most this many characters.
constexpr std::size_t kLongestWord = 255;

bool IsSpace(char iChar) {
  return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\v' || iChar == '\f' || iChar == '\r';
}

// An integer in text as the kernel's stream reads one at ioAt (after white space): a sign, digits,
// and nothing that does not fit 32 bits. The first character that is no digit stays unread.
bool TextInteger(std::string_view iText, std::size_t& ioAt, std::int64_t& oValue) {
  while (ioAt < iText.size() && IsSpace(iText[ioAt])) ++ioAt;
  const bool negative = ioAt < iText.size() && iText[ioAt] == '-';
  if (ioAt < iText.size() && (iText[ioAt] == '-' || iText[ioAt] == '+')) ++ioAt;
  const std::size_t first = ioAt;
  std::int64_t value = 0;
  for (; ioAt < iText.size() && iText[ioAt] >= '0' && iText[ioAt] <= '9'; ++ioAt) {
    value = value * 10 + (iText[ioAt] - '0');
    if (value > kLargestInteger + 1) return false;
  }
  oValue = negative ? -value : value;
  return ioAt != first && oValue >= -kLargestInteger - 1 && oValue <= kLargestInteger;
}

// What each item of an array holds: a pole its coordinates and weight, a knot its value and
// multiplicity.
struct Item {
  std::uint64_t reals = 0, integers = 0;
};

// The values of a geometry in the order the kernel reads them, in its binary or its text form. Each
// answers false when the value is not there or is none the kernel can take.
class Values {
 public:
  virtual ~Values() = default;
  virtual bool Kind(std::uint64_t& oKind) = 0;
  virtual bool Flag(bool& oFlag) = 0;
  virtual bool Degree(std::uint64_t& oDegree) = 0;
  virtual bool Count(std::uint64_t& oCount) = 0;
  // Passes over iCount items, when they are there.
  virtual bool Items(std::uint64_t iCount, Item iItem) = 0;
};

// Walks the binary form, each count checked against what is left.
class BinaryWalk : public Values {
 public:
  explicit BinaryWalk(std::string_view iBytes) : _bytes(iBytes) {}

  bool Kind(std::uint64_t& oKind) override {
    std::uint8_t kind = 0;
    return Byte(kind) && (oKind = kind, true);
  }
  bool Flag(bool& oFlag) override {
    std::uint8_t flag = 0;
    return Byte(flag) && (oFlag = flag != 0, true);
  }
  bool Degree(std::uint64_t& oDegree) override {
    std::uint16_t degree = 0;
    if (Left() < kDegree) return false;
    std::memcpy(&degree, _bytes.data() + _at, kDegree);
    _at += kDegree;
    oDegree = degree;
    return true;
  }
  bool Count(std::uint64_t& oCount) override {
    std::int64_t count = 0;
    return Integer(count) && count >= 0 && (oCount = static_cast<std::uint64_t>(count), true);
  }
  bool Items(std::uint64_t iCount, Item iItem) override {
    const std::uint64_t size = iItem.reals * kReal + iItem.integers * kInteger;
    if (size != 0 && iCount > Left() / size) return false;
    for (std::uint64_t k = 0; k < iCount; ++k)
      if (!Reals(iItem.reals) || !Skip(iItem.integers, kInteger)) return false;
    return true;
  }
  // Passes over iCount reals, when they are there and each is finite: no coordinate, weight, knot,
  // range or tolerance that the kernel writes is otherwise, and its measures of one that is loop
  // without end.
  bool Reals(std::uint64_t iCount) {
    if (iCount > Left() / kReal) return false;
    for (std::uint64_t k = 0; k < iCount; ++k, _at += kReal) {
      double value = 0;
      std::memcpy(&value, _bytes.data() + _at, kReal);
      if (!std::isfinite(value)) return false;
    }
    return true;
  }

  bool Byte(std::uint8_t& oValue) {
    if (Left() < kFlag) return false;
    oValue = static_cast<std::uint8_t>(_bytes[_at++]);
    return true;
  }
  bool Integer(std::int64_t& oValue) {
    std::int32_t value = 0;
    if (Left() < kInteger) return false;
    std::memcpy(&value, _bytes.data() + _at, kInteger);
    _at += kInteger;
    oValue = value;
    return true;
  }
  // Passes over iCount items of iSize bytes, when they are there.
  bool Skip(std::uint64_t iCount, std::uint64_t iSize) {
    if (iSize != 0 && iCount > Left() / iSize) return false;
    _at += static_cast<std::size_t>(iCount * iSize);
    return true;
  }
  // Whether iCount items of at least a byte each fit in what is left.
  bool Holds(std::uint64_t iCount) const { return iCount <= Left(); }

  // The kernel skips lines up to the one that names its layout; the first that is not empty must
  // name the current one. The kernel compares what stands before a zero byte, and drops carriage
  // returns at the end of a line of three or more characters.
  bool Version() {
    for (;;) {
      const std::size_t end = _bytes.find('\n', _at);
      if (end == std::string_view::npos) return false;
      std::string_view line = _bytes.substr(_at, end - _at);
      _at = end + 1;
      if (line.size() > kLongestLine) return false;
      line = line.substr(0, line.find('\0'));
      while (line.size() > 2 && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) return line == kShapeVersion;
    }
  }
  // "<keyword> <count>" and one character, read as the kernel reads a section's head: a word, an
  // integer (after white space each) and the character after it.
  bool Header(std::string_view iKeyword, std::uint64_t& oCount) {
    while (_at < _bytes.size() && IsSpace(_bytes[_at])) ++_at;
    if (_bytes.substr(_at, iKeyword.size()) != iKeyword) return false;
    _at += iKeyword.size();
    std::int64_t count = 0;
    if (_at >= _bytes.size() || !IsSpace(_bytes[_at]) || !TextInteger(_bytes, _at, count) || count < 0 ||
        Left() < 1)
      return false;
    ++_at;
    oCount = static_cast<std::uint64_t>(count);
    return true;
  }

 private:
  std::size_t Left() const { return _bytes.size() - _at; }

  std::string_view _bytes;
  std::size_t _at = 0;
};

// Walks the text form: integers as the kernel's stream reads them, reals as the words it reads.
class TextWalk : public Values {
 public:
  explicit TextWalk(std::string_view iText) : _text(iText) {}

  bool Kind(std::uint64_t& oKind) override { return NonNegative(oKind); }
  bool Flag(bool& oFlag) override {
    std::int64_t flag = 0;
    return TextInteger(_text, _at, flag) && (flag == 0 || flag == 1) && (oFlag = flag == 1, true);
  }
  bool Degree(std::uint64_t& oDegree) override { return NonNegative(oDegree); }
  bool Count(std::uint64_t& oCount) override { return NonNegative(oCount); }
  bool Items(std::uint64_t iCount, Item iItem) override {
    // Each word takes a character and the space after it, the last one but the character.
    const std::uint64_t words = iItem.reals + iItem.integers;
    if (words != 0 && iCount > (_text.size() - _at + 1) / 2 / words) return false;
    std::int64_t integer = 0;
    for (std::uint64_t k = 0; k < iCount; ++k) {
      for (std::uint64_t r = 0; r < iItem.reals; ++r)
        if (!Real()) return false;
      for (std::uint64_t i = 0; i < iItem.integers; ++i)
        if (!TextInteger(_text, _at, integer)) return false;
    }
    return true;
  }

 private:
  bool NonNegative(std::uint64_t& oValue) {
    std::int64_t value = 0;
    return TextInteger(_text, _at, value) && value >= 0 && (oValue = static_cast<std::uint64_t>(value), true);
  }
  // A word, read as the kernel reads it, that is a finite number.
  bool Real() {
    while (_at < _text.size() && IsSpace(_text[_at])) ++_at;
    const std::size_t first = _at;
    while (_at < _text.size() && !IsSpace(_text[_at]) && _at - first < kLongestWord) ++_at;
    const std::string word(_text.substr(first, _at - first));
    return !word.empty() && std::isfinite(std::strtod(word.c_str(), nullptr));
  }

  std::string_view _text;
  std::size_t _at = 0;
};

// How a kind goes on after its leading reals.
enum class Body : std::uint8_t { None, Bezier, BSpline, BezierPatch, BSplinePatch };

// One kind of geometry as the kernel writes it: its type number, the reals that open it (axes,
// radii, ranges, offsets, directions), its poles and knots, and the geometry it wraps.
struct Kind {
  std::uint64_t number;
  std::uint64_t reals;
  Body body = Body::None;
  std::optional<YaxKernelGeometry> basis = std::nullopt;
};

// Curves in space: line (point, direction); circle, ellipse, parabola, hyperbola (point, three
// directions, then radius, two radii, focal length, two radii); Bezier; B-spline; trimmed (range);
// offset (distance, direction).
constexpr Kind kCurves[] = {{1, 6},
                            {2, 13},
                            {3, 14},
                            {4, 13},
                            {5, 14},
                            {6, 0, Body::Bezier},
                            {7, 0, Body::BSpline},
                            {8, 2, Body::None, YaxKernelGeometry::Curve},
                            {9, 4, Body::None, YaxKernelGeometry::Curve}};
// Curves in the plane: the same kinds over two coordinates (a conic's position is its point and two
// directions); the offset has only its distance.
constexpr Kind kCurves2d[] = {{1, 4},
                              {2, 7},
                              {3, 8},
                              {4, 7},
                              {5, 8},
                              {6, 0, Body::Bezier},
                              {7, 0, Body::BSpline},
                              {8, 2, Body::None, YaxKernelGeometry::Curve2d},
                              {9, 1, Body::None, YaxKernelGeometry::Curve2d}};
// Surfaces: plane, cylinder, cone, sphere, torus (point, three directions, then none, radius,
// radius and angle, radius, two radii); extrusion (direction) and revolution (point, direction) of
// a curve; Bezier; B-spline; trimmed (two ranges) and offset (distance) surfaces.
constexpr Kind kSurfaces[] = {{1, 12},
                              {2, 13},
                              {3, 14},
                              {4, 13},
                              {5, 14},
                              {6, 3, Body::None, YaxKernelGeometry::Curve},
                              {7, 6, Body::None, YaxKernelGeometry::Curve},
                              {8, 0, Body::BezierPatch},
                              {9, 0, Body::BSplinePatch},
                              {10, 4, Body::None, YaxKernelGeometry::Surface},
                              {11, 1, Body::None, YaxKernelGeometry::Surface}};

struct Family {
  std::span<const Kind> kinds;
  std::uint64_t dimension;  // coordinates of a pole
};

Family FamilyOf(YaxKernelGeometry iFamily) {
  switch (iFamily) {
    case YaxKernelGeometry::Curve: return {kCurves, 3};
    case YaxKernelGeometry::Curve2d: return {kCurves2d, 2};
    case YaxKernelGeometry::Surface: break;
  }
  return {kSurfaces, 3};
}

// Curves: rational flag, (periodic flag,) degree, (pole and knot counts,) poles with their weights,
// (knots with their multiplicities). Surfaces: the same in u then v, each flag, degree and count
// twice; a pole has a weight when either way is rational.
bool BodyFits(Values& ioValues, Body iBody, std::uint64_t iDimension) {
  bool rational = false, periodic = false, vRational = false, vPeriodic = false;
  std::uint64_t degree = 0, vDegree = 0, poles = 0, vPoles = 0, knots = 0, vKnots = 0;
  constexpr Item knot{1, 1};
  Values& v = ioValues;
  const auto pole = [&](bool iWeighted) { return Item{iDimension + (iWeighted ? 1u : 0u)}; };
  switch (iBody) {
    case Body::None: return true;
    case Body::Bezier: return v.Flag(rational) && v.Degree(degree) && v.Items(degree + 1, pole(rational));
    case Body::BSpline:
      return v.Flag(rational) && v.Flag(periodic) && v.Degree(degree) && v.Count(poles) && v.Count(knots) &&
             v.Items(poles, pole(rational)) && v.Items(knots, knot);
    case Body::BezierPatch:
      return v.Flag(rational) && v.Flag(vRational) && v.Degree(degree) && v.Degree(vDegree) &&
             v.Items((degree + 1) * (vDegree + 1), pole(rational || vRational));
    case Body::BSplinePatch:
      return v.Flag(rational) && v.Flag(vRational) && v.Flag(periodic) && v.Flag(vPeriodic) &&
             v.Degree(degree) && v.Degree(vDegree) && v.Count(poles) && v.Count(vPoles) && v.Count(knots) &&
             v.Count(vKnots) && v.Items(poles * vPoles, pole(rational || vRational)) &&
             v.Items(knots, knot) && v.Items(vKnots, knot);
  }
  return false;
}

bool GeometryFits(Values& ioValues, YaxKernelGeometry iFamily, int iDepth = 0) {
  const Family family = FamilyOf(iFamily);
  std::uint64_t number = 0;
  if (iDepth > kDeepest || !ioValues.Kind(number)) return false;
  const auto kind = std::find_if(family.kinds.begin(), family.kinds.end(),
                                 [&](const Kind& k) { return k.number == number; });
  if (kind == family.kinds.end() || !ioValues.Items(1, {kind->reals}) ||
      !BodyFits(ioValues, kind->body, family.dimension))
    return false;
  return !kind->basis || GeometryFits(ioValues, *kind->basis, iDepth + 1);
}

// The kernel's table of locations. An elementary one is a transformation (12 reals); a composed one
// lists its parts, each an index of a location kept before and a power, and ends with index 0. The
// kernel keeps a composed one only when it is new and not the identity, which moves the indices of
// the next ones; so the parts are followed here as the kernel forms them.
class LocationTable {
 public:
  bool Read(BinaryWalk& ioWalk) {
    std::uint8_t kind = 0;
    if (!ioWalk.Byte(kind)) return false;
    if (kind == 1) {
      Keep({{_datums++, 1}});
      return ioWalk.Reals(12);
    }
    if (kind != 2) return false;
    Parts location;
    for (std::int64_t index = 0, power = 0; ioWalk.Integer(index);) {
      if (index == 0) {
        if (!location.empty()) Keep(location);
        return true;
      }
      if (!ioWalk.Integer(power) || index < 0 || static_cast<std::uint64_t>(index) > _kept.size())
        return false;
      // The kernel writes a composed location over single parts; a power of a longer one would be
      // formed one factor at a time.
      const Parts& part = _kept[static_cast<std::size_t>(index - 1)];
      _work += location.size() + 1;
      if (part.size() != 1 || _work > kLocationWork) return false;
      Parts powered;
      if (power != 0) powered.emplace_back(part.front().first, part.front().second * power);
      if (!Fits(powered) || !Multiplied(powered, location)) return false;
      location = std::move(powered);
    }
    return false;
  }

 private:
  // Datum and power of each part, the first part first.
  using Parts = std::vector<std::pair<std::uint64_t, std::int64_t>>;

  // ioFirst becomes ioFirst * iThen as the kernel forms it: the parts of iThen go in front, one
  // meeting a part of the same datum adds its power to it, and a power of 0 leaves. False when a
  // power leaves the kernel's integers.
  static bool Multiplied(Parts& ioFirst, const Parts& iThen) {
    Parts reversed(ioFirst.rbegin(), ioFirst.rend());
    for (auto part = iThen.rbegin(); part != iThen.rend(); ++part) {
      std::int64_t power = part->second;
      if (!reversed.empty() && reversed.back().first == part->first) {
        power += reversed.back().second;
        reversed.pop_back();
      }
      if (power != 0) reversed.emplace_back(part->first, power);
    }
    ioFirst.assign(reversed.rbegin(), reversed.rend());
    return Fits(ioFirst);
  }
  static bool Fits(const Parts& iParts) {
    return std::all_of(iParts.begin(), iParts.end(), [](const auto& p) {
      return p.second >= -kLargestInteger - 1 && p.second <= kLargestInteger;
    });
  }
  void Keep(const Parts& iLocation) {
    if (_known.emplace(iLocation, _kept.size()).second) _kept.push_back(iLocation);
  }

  std::vector<Parts> _kept;
  std::map<Parts, std::size_t> _known;
  std::uint64_t _datums = 0;
  std::uint64_t _work = 0;
};

// nodes, parameters flag, deflection, nodes, parameters.
bool Polygon3DFits(BinaryWalk& ioWalk) {
  std::uint64_t nodes = 0;
  bool parameters = false;
  return ioWalk.Count(nodes) && ioWalk.Flag(parameters) && ioWalk.Reals(1) && ioWalk.Items(nodes, {3}) &&
         (!parameters || ioWalk.Reals(nodes));
}

// nodes, node indices, deflection, parameters flag, parameters.
bool PolygonOnTriangulationFits(BinaryWalk& ioWalk) {
  std::uint64_t nodes = 0;
  bool parameters = false;
  return ioWalk.Count(nodes) && ioWalk.Skip(nodes, kInteger) && ioWalk.Reals(1) && ioWalk.Flag(parameters) &&
         (!parameters || ioWalk.Reals(nodes));
}

// nodes, triangles, UV flag, normals flag, deflection, nodes, UV nodes, triangles, normals.
bool TriangulationFits(BinaryWalk& ioWalk) {
  std::uint64_t nodes = 0, triangles = 0;
  bool uv = false, normals = false;
  return ioWalk.Count(nodes) && ioWalk.Count(triangles) && ioWalk.Flag(uv) && ioWalk.Flag(normals) &&
         ioWalk.Reals(1) && ioWalk.Items(nodes, {3}) && (!uv || ioWalk.Items(nodes, {2})) &&
         ioWalk.Skip(triangles, kTriangle) && (!normals || ioWalk.Skip(nodes, kNormal));
}

// The sections of a shape after its locations, in the order the kernel reads them, and how each of
// their items is walked.
struct Section {
  std::string_view keyword;
  bool (*itemFits)(BinaryWalk&);
};
constexpr Section kSections[] = {
    {"Curve2ds", [](BinaryWalk& w) { return GeometryFits(w, YaxKernelGeometry::Curve2d); }},
    {"Curves", [](BinaryWalk& w) { return GeometryFits(w, YaxKernelGeometry::Curve); }},
    {"Polygon3D", Polygon3DFits},
    {"PolygonOnTriangulations", PolygonOnTriangulationFits},
    {"Surfaces", [](BinaryWalk& w) { return GeometryFits(w, YaxKernelGeometry::Surface); }},
    {"Triangulations", TriangulationFits},
};

// A list of representations that ends with kind 0, each kind followed by its reals, integers and
// bytes (continuities) in the kernel's order, which the walk passes over whatever they hold.
struct Representation {
  std::uint8_t kind;
  std::uint64_t reals, integers, bytes;
};
// Of a vertex: a point on a curve (parameter; curve), on a curve on a surface (parameter; 2D curve,
// surface) or on a surface (two parameters; surface); then its location.
constexpr Representation kPointRepresentations[] = {{1, 1, 2, 0}, {2, 1, 3, 0}, {3, 2, 2, 0}};
// Of an edge: its curve (curve, location; range), a curve on a surface (2D curve, surface, location;
// range), on a closed surface (two 2D curves, continuity, surface, location; range), a regularity
// (continuity, then two surfaces each with its location), a polygon (polygon, location), a polygon on
// a triangulation (polygon, triangulation, location) and on a closed one (two polygons, ...).
constexpr Representation kCurveRepresentations[] = {{1, 2, 2, 0}, {2, 2, 3, 0}, {3, 2, 4, 1}, {4, 0, 4, 1},
                                                    {5, 0, 2, 0}, {6, 0, 3, 0}, {7, 0, 4, 0}};

bool RepresentationsFit(BinaryWalk& ioWalk, std::span<const Representation> iKinds) {
  for (std::uint8_t kind = 0; ioWalk.Byte(kind);) {
    if (kind == 0) return true;
    const auto found =
        std::find_if(iKinds.begin(), iKinds.end(), [&](const Representation& r) { return r.kind == kind; });
    if (found == iKinds.end() ||
        !ioWalk.Skip(1, found->reals * kReal + found->integers * kInteger + found->bytes * kFlag))
      return false;
  }
  return false;
}

// Kinds of shapes, and the orientations a shape may be used in.
enum ShapeKind : std::uint8_t { kFace = 4, kEdge = 6, kVertex = 7 };
constexpr std::uint8_t kLastOrientation = 3, kNoShape = '*';

// The kernel's table of shapes, each written after the shapes it uses. A use is an orientation, the
// index of the shape counted from the end of the table, and a location; or the mark of no shape,
// which ends a list of sub-shapes. The kernel checks the indices but takes the orientation as it
// stands, and an unknown one makes any walk over the shape read out of bounds. A shape may use
// another many times and that one again many times: every walk over the shape goes through each use
// of each use, so the uses below the root are counted as a walk would meet them.
class ShapeTable {
 public:
  explicit ShapeTable(std::uint64_t iCount) : _count(iCount) {}

  // Kind, geometry by kind, seven flags, then the sub-shapes until the mark of no shape. A vertex:
  // its tolerance, point and point representations; an edge: its tolerance, three flags and curve
  // representations; a face: a flag, its tolerance, surface and location, and a triangulation byte,
  // followed by the triangulation's index when it is 2.
  bool Read(BinaryWalk& ioWalk) {
    std::uint8_t kind = 0, triangulation = 0;
    if (!ioWalk.Byte(kind) || kind > kVertex) return false;
    bool fits = true;
    if (kind == kVertex)
      fits = ioWalk.Reals(4) && RepresentationsFit(ioWalk, kPointRepresentations);
    else if (kind == kEdge)
      fits = ioWalk.Reals(1) && ioWalk.Skip(3, kFlag) && RepresentationsFit(ioWalk, kCurveRepresentations);
    else if (kind == kFace)
      fits = ioWalk.Skip(1, kFlag) && ioWalk.Reals(1) && ioWalk.Skip(2, kInteger) &&
             ioWalk.Byte(triangulation) && (triangulation != 2 || ioWalk.Skip(1, kInteger));
    if (!fits || !ioWalk.Skip(7, kFlag)) return false;
    std::uint64_t uses = 0;
    for (bool end = false; Use(ioWalk, end, uses);)
      if (end) return _uses.push_back(uses), true;
    return false;
  }
  // The root, used as the other shapes are; no shape at all reads as a null shape.
  bool ReadRoot(BinaryWalk& ioWalk) {
    bool end = false;
    std::uint64_t uses = 0;
    return Use(ioWalk, end, uses);
  }

 private:
  bool Use(BinaryWalk& ioWalk, bool& oEnd, std::uint64_t& ioUses) {
    std::uint8_t orientation = 0;
    std::int64_t index = 0, location = 0;
    if (!ioWalk.Byte(orientation)) return false;
    oEnd = orientation == kNoShape;
    if (oEnd) return true;
    if (orientation > kLastOrientation || !ioWalk.Integer(index) || !ioWalk.Integer(location)) return false;
    // Counted from the end of the table: the shapes read so far are the last ones.
    const std::int64_t read = static_cast<std::int64_t>(_uses.size()),
                       count = static_cast<std::int64_t>(_count);
    if (index <= count - read || index > count) return false;
    ioUses += 1 + _uses[static_cast<std::size_t>(count - index)];
    return ioUses <= kShapeUses;
  }

  std::uint64_t _count;
  std::vector<std::uint64_t> _uses;  // of each shape read, all the uses below it
};

std::string_view View(const std::uint8_t* iBytes, std::size_t iSize) {
  return {reinterpret_cast<const char*>(iBytes), iSize};
}

}  // namespace

bool YaxKernelShapeCountsFit(const std::uint8_t* iBytes, std::size_t iSize) {
  BinaryWalk walk(View(iBytes, iSize));
  std::uint64_t count = 0;
  if (!walk.Version() || !walk.Header("Locations", count) || !walk.Holds(count)) return false;
  LocationTable locations;
  for (std::uint64_t k = 0; k < count; ++k)
    if (!locations.Read(walk)) return false;
  for (const Section& section : kSections) {
    if (!walk.Header(section.keyword, count) || !walk.Holds(count)) return false;
    for (std::uint64_t k = 0; k < count; ++k)
      if (!section.itemFits(walk)) return false;
  }
  // The shapes refer to the items above by index, which the kernel checks.
  if (!walk.Header("TShapes", count) || !walk.Holds(count)) return false;
  ShapeTable shapes(count);
  for (std::uint64_t k = 0; k < count; ++k)
    if (!shapes.Read(walk)) return false;
  return shapes.ReadRoot(walk);
}

bool YaxKernelGeometryCountsFit(YaxKernelGeometry iFamily, const std::uint8_t* iBytes, std::size_t iSize) {
  BinaryWalk walk(View(iBytes, iSize));
  return GeometryFits(walk, iFamily);
}

bool YaxKernelTextCountsFit(YaxKernelGeometry iFamily, std::string_view iText) {
  TextWalk walk(iText);
  return GeometryFits(walk, iFamily);
}
