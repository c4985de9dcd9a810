// Geometry blocks: bodies with their tags, manifolds and declarations as bytes.
//
//   block    "TVGB" | u32 version | u64 payload length | u32 CRC-32 of the payload | payload
//   payload  f64 resolution, scale, model size | u32 entry count | entries
//   entry    u8 kind: 0 none, 1 body, 2 surface, 3 p-curve, 4 an object met before; then its content
//   again    u32 position of the entry that holds the object, from 0
//   surface  u32 tag | 4 f64 limits | u64 length and the kernel's binary surface
//   p-curve  u32 tag | 2 f64 limits | its surface (as above; one already read under that tag is
//            used again) | u64 length and the kernel's binary 2D curve
//   body     u64 length and the kernel's binary shape | u8 live body | u8 mesh flag |
//            u32 count and the tags of body, cells and geometries in the order the index gives them |
//            u32 count of cell manifolds, each: u32 tag, u8 dimension, u8 dependent, u32 count and
//            cell indices | u32 count of declarative manifolds, each: u32 tag, u8 kind, 6 f64 axis
//            (origin, direction), u32 count and cell manifold positions | u64 length and the bytes of
//            the declarations
// Integers are little-endian. The length and the checksum are tested before anything is parsed: the
// kernel's own reader takes damaged input without complaint, and a damaged shape fails later.

#include <BRep_GCurve.hxx>
#include <BRep_ListIteratorOfListOfCurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BinTools.hxx>
#include <BinTools_Curve2dSet.hxx>
#include <BinTools_OStream.hxx>
#include <BinTools_SurfaceSet.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <array>
#include <cmath>
#include <cstring>
#include <sstream>
#include <unordered_set>

#include "KernelShapeBounds.h"
#include "TopologyKernel.h"
#include "YaxGeoFactory.h"

namespace {

// Turns objects of a factory into a checksummed byte block and back. Writing puts one entry per
// listed object into the payload and then sets the header in front. Reading tests the header,
// makes a new factory from the stored tolerances and fills it entry by entry, with BodyReader for
// bodies and FreeGeometryReader for surfaces and p-curves. Both sides must go through the fields
// in the same order, since nothing in the payload names them. Stored tags are kept and tie
// p-curves to their surfaces. One refused entry makes the whole read return null.
constexpr std::array<std::uint8_t, 4> kMagic{'T', 'V', 'G', 'B'};
// The reader accepts exactly this number, so a change of the layout needs a new one; otherwise
// older blocks would be parsed under the wrong layout.
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 4;

// Stored kinds of block entries.
enum class Entry : std::uint8_t { None = 0, Body = 1, Surface = 2, PCurve = 3, Again = 4 };

// CRC-32 (IEEE 802.3, reflected): every change of up to 32 consecutive bits changes it.
std::uint32_t Crc32(const std::uint8_t* iBytes, std::size_t iSize) {
  // Built on the first call and kept. C++ runs the initialisation of a local static once, even
  // with several threads.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      // Handles one bit per step, lowest first: the bit is shifted out, and if it was set the
      // reflected polynomial is mixed in.
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  // One table look-up replaces eight bit steps. Starting from all ones makes leading zero bytes
  // count. For zero bytes of input the start value and the final inversion cancel, and the result
  // is 0.
  for (std::size_t i = 0; i < iSize; ++i) crc = table[(crc ^ iBytes[i]) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& oBytes) : _bytes(oBytes) {}
  // The type of the value decides how many bytes are stored. Naming it in the call, as in
  // Put<std::uint32_t>, ties the width to what the reader asks for with Get.
  template <class T>
  void Put(T iValue) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &iValue, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) _bytes.push_back(raw[i]);  // little-endian hosts only
  }
  void Put(const YaxMathPoint& iPoint) {
    Put(iPoint.GetX());
    Put(iPoint.GetY());
    Put(iPoint.GetZ());
  }
  // The length goes first so that Reader::Span can step over the content without knowing its
  // format.
  void Bytes(const std::string& iBytes) {
    Put<std::uint64_t>(iBytes.size());
    _bytes.insert(_bytes.end(), iBytes.begin(), iBytes.end());
  }
  void Bytes(const std::vector<std::uint8_t>& iBytes) {
    Put<std::uint64_t>(iBytes.size());
    _bytes.insert(_bytes.end(), iBytes.begin(), iBytes.end());
  }

 private:
  std::vector<std::uint8_t>& _bytes;
};

// Reads within bounds; any read past the end leaves the reader failed.
class Reader {
 public:
  Reader(const std::uint8_t* iBytes, std::size_t iSize) : _bytes(iBytes), _size(iSize) {}
  template <class T>
  T Get() {
    T value{};
    // _at stays at or below _size, so the subtraction cannot wrap. A failed read gives zero and
    // later reads fail too, so a caller may read several fields and test Failed once.
    if (_failed || _size - _at < sizeof(T)) {
      _failed = true;
      return value;
    }
    std::memcpy(&value, _bytes + _at, sizeof(T));
    _at += sizeof(T);
    return value;
  }
  // A count of items of at least iItemSize bytes each, refused when the rest cannot hold them.
  std::uint32_t Count(std::size_t iItemSize) {
    const auto n = Get<std::uint32_t>();
    // With 100 bytes left and items of 10 bytes, a count of 11 fails the reader. Callers size
    // vectors by the result, so this keeps a damaged count from asking for a huge allocation.
    // Returning 0 on failure keeps loops over the count from starting.
    if (iItemSize && n > (_size - _at) / iItemSize) _failed = true;
    return _failed ? 0 : n;
  }
  // Gives a view into the block without copying, valid while the block lives. On failure the
  // outputs are not set, so the result must be tested first.
  bool Span(const std::uint8_t*& oStart, std::size_t& oSize) {
    const auto n = Get<std::uint64_t>();
    if (_failed || n > _size - _at) return _failed = true, false;
    oStart = _bytes + _at;
    oSize = static_cast<std::size_t>(n);
    _at += oSize;
    return true;
  }
  bool Failed() const { return _failed; }
  bool AtEnd() const { return _at == _size; }

 private:
  const std::uint8_t* _bytes;
  std::size_t _size;
  std::size_t _at = 0;
  bool _failed = false;
};

void WriteBody(Writer& ioOut, const YaxBody& iBody) {
  const YaxBodyData& data = iBody.GetData();
  std::ostringstream shape(std::ios::binary);
  // Triangles and normals are left out of faces that have a surface; a face that has nothing but a
  // triangulation keeps it in the kernel's format.
  BinTools::Write(data.shape, shape, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
  ioOut.Bytes(shape.str());
  ioOut.Put<std::uint8_t>(data.live ? 1 : 0);
  ioOut.Put<std::uint8_t>(iBody.IsPolyhedral() ? 1 : 0);
  ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(data.indexTags.size()));
  // Cells are not stored as such. The reader indexes the shape again and gives the tags out in
  // this order, so the order must be the one that YaxIndexShape produces.
  for (const YaxULONG32 tag : data.indexTags) ioOut.Put<std::uint32_t>(tag);
  if (!data.live) return;
  const auto& manifolds = data.live->GetManifolds();
  ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(manifolds.size()));
  for (const auto& manifold : manifolds) {
    ioOut.Put<std::uint32_t>(manifold->GetPersistentTag());
    ioOut.Put<std::uint8_t>(static_cast<std::uint8_t>(manifold->GetDimension()));
    ioOut.Put<std::uint8_t>(manifold->IsDependent() ? 1 : 0);
    ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(manifold->GetCells().size()));
    // The reader takes this index as a position from 0 in the vertices, edges or faces, whichever
    // the manifold's dimension selects.
    for (const YaxCell* cell : manifold->GetCells()) ioOut.Put<std::uint32_t>(cell->GetIndex());
  }
  const auto& declaratives = data.live->GetDeclarativeManifolds();
  ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(declaratives.size()));
  for (const auto& declarative : declaratives) {
    ioOut.Put<std::uint32_t>(declarative->GetPersistentTag());
    ioOut.Put<std::uint8_t>(static_cast<std::uint8_t>(declarative->GetKind()));
    ioOut.Put(declarative->GetAxis().GetOrigin());
    ioOut.Put(YaxMathPoint() + declarative->GetAxis().GetDirection());
    ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(declarative->GetCellManifolds().size()));
    for (const YaxCellManifold* manifold : declarative->GetCellManifolds()) {
      // Declaratives name their manifolds by position, so the manifolds must be written first. One
      // that is not in the list would give the position just past the end, which ReadDeclaratives
      // refuses.
      const auto at = std::find_if(manifolds.begin(), manifolds.end(),
                                   [&](const auto& m) { return m.get() == manifold; });
      ioOut.Put<std::uint32_t>(static_cast<std::uint32_t>(at - manifolds.begin()));
    }
  }
  std::vector<std::uint8_t> declarations;
  if (const YaxBodyDeclarations* own = data.live->GetDeclarations()) own->Write(declarations);
  ioOut.Bytes(declarations);
}

std::string KernelBytes(const Handle(Geom_Surface) & iSurface) {
  std::ostringstream bytes(std::ios::binary);
  BinTools_OStream out(bytes);
  BinTools_SurfaceSet::WriteSurface(iSurface, out);
  return bytes.str();
}

std::string KernelBytes(const Handle(Geom2d_Curve) & iCurve) {
  std::ostringstream bytes(std::ios::binary);
  BinTools_OStream out(bytes);
  BinTools_Curve2dSet::WriteCurve2d(iCurve, out);
  return bytes.str();
}

void WriteSurface(Writer& ioOut, const YaxSurface& iSurface) {
  ioOut.Put<std::uint32_t>(iSurface.GetPersistentTag());
  const YaxSurLimits& limits = iSurface.GetLimits();
  for (const double value : {limits.GetUMin(), limits.GetUMax(), limits.GetVMin(), limits.GetVMax()})
    ioOut.Put(value);
  ioOut.Bytes(KernelBytes(iSurface.GetCarrier().surface));
}

void WritePCurve(Writer& ioOut, const YaxPCurve& iCurve) {
  ioOut.Put<std::uint32_t>(iCurve.GetPersistentTag());
  ioOut.Put(iCurve.GetLimits().GetFirstParam());
  ioOut.Put(iCurve.GetLimits().GetLastParam());
  // The surface is stored in full with each p-curve, so a p-curve can be listed without it. Its
  // tag lets the reader make a shared surface once.
  WriteSurface(ioOut, *iCurve.GetSurface());
  ioOut.Bytes(KernelBytes(iCurve.GetCarrier().curve2d));
}

// What an entry of the block is.
Entry KindOf(const YaxGeometry* iObject, const YaxGeoFactory& iFactory) {
  // Null, an object of another factory or a type without an entry kind becomes None. It still
  // takes an entry, so the list read back has null in its place and the other objects keep their
  // positions.
  if (!iObject || iObject->GetContainer() != &iFactory) return Entry::None;
  if (iObject->IsATypeOf(YaxGeometryType::Body)) return Entry::Body;
  if (iObject->IsATypeOf(YaxGeometryType::PCurve)) return Entry::PCurve;
  if (iObject->IsATypeOf(YaxGeometryType::Surface)) return Entry::Surface;
  return Entry::None;
}

// Reads a single body per instance. _seen collects the tags met within this body, while those of
// bodies read before are found through the factory, where AdoptBody has registered them.
class BodyReader {
 public:
  BodyReader(YaxGeoFactory& ioFactory, Reader& ioIn) : _factory(ioFactory), _in(ioIn) {}

  std::unique_ptr<YaxBody> Read() {
    TopoDS_Shape shape;
    if (!ReadShape(shape)) return nullptr;
    const bool live = _in.Get<std::uint8_t>() != 0;
    const bool polyhedral = _in.Get<std::uint8_t>() != 0;
    std::vector<YaxULONG32> tags(_in.Count(4));
    for (auto& tag : tags) tag = _in.Get<std::uint32_t>();
    if (_in.Failed() || !FreshTags(tags)) return nullptr;
    YaxTagSource source(_factory, &tags);
    auto body = YaxIndexShape(_factory, shape, source, live, false);
    // The tag list must fit the indexed shape exactly. One tag too few or too many means that tags
    // and cells do not belong together.
    if (!body || source.Failed() || !source.Exhausted()) return nullptr;
    body->SetPolyhedral(polyhedral);
    if (live && !ReadManifolds(*body)) return nullptr;
    return body;
  }

 private:
  bool ReadShape(TopoDS_Shape& oShape) {
    const std::uint8_t* start = nullptr;
    std::size_t size = 0;
    // The counts inside the bytes are tested before the kernel parses them. Span has already moved
    // past the shape, so the next field starts in the right place however much the kernel reads.
    if (!_in.Span(start, size) || !YaxKernelShapeCountsFit(start, size)) return false;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(start), size), std::ios::binary);
    BinTools::Read(oShape, stream);
    return !oShape.IsNull() && RangesFinite(oShape);
  }

  // The kernel takes any range of an edge's curves, and a range that is not finite sends later
  // measures of the edge into endless loops.
  static bool RangesFinite(const TopoDS_Shape& iShape) {
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(iShape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const auto edge = Handle(BRep_TEdge)::DownCast(edges(i).TShape());
      if (edge.IsNull()) return false;
      // An edge holds several representations. The 3D curve and the p-curves derive from
      // BRep_GCurve and carry a range; polygons do not, so the cast gives null and they are passed
      // over.
      for (BRep_ListIteratorOfListOfCurveRepresentation it(edge->Curves()); it.More(); it.Next()) {
        const auto curve = Handle(BRep_GCurve)::DownCast(it.Value());
        if (!curve.IsNull() && !(std::isfinite(curve->First()) && std::isfinite(curve->Last()))) return false;
      }
    }
    return true;
  }

  // Tags must be real, distinct, and unknown to the factory so far.
  bool FreshTags(const std::vector<YaxULONG32>& iTags) {
    // The insert stands last in the test and records the tag on the way, so 7, 8, 7 fails at the
    // second 7. As _seen lasts for the whole body, a manifold cannot take the tag of one of its
    // cells either.
    for (const YaxULONG32 tag : iTags)
      if (tag == YaxNoTag || tag == YaxInvalidTag || _factory.FindObjectFromTag(tag) ||
          !_seen.insert(tag).second)
        return false;
    return true;
  }

  bool ReadManifolds(YaxBody& ioBody) {
    YaxBodyData& data = ioBody.GetData();
    const std::size_t counts[3] = {data.vertices.size(), data.edges.size(), data.faces.size()};
    std::vector<char> placed[3] = {std::vector<char>(counts[0]), std::vector<char>(counts[1]),
                                   std::vector<char>(counts[2])};
    // A manifold takes at least 10 bytes: tag 4, dimension 1, dependent flag 1, cell count 4.
    std::vector<YaxCellManifold*> manifolds(_in.Count(10));
    for (auto& manifold : manifolds) {
      const YaxULONG32 tag = _in.Get<std::uint32_t>();
      const int dimension = _in.Get<std::uint8_t>();
      const bool dependent = _in.Get<std::uint8_t>() != 0;
      std::vector<YaxCell*> cells(_in.Count(4));
      if (_in.Failed() || dimension > 2 || cells.empty() || !FreshTags({tag})) return false;
      for (auto& cell : cells) {
        const std::uint32_t index = _in.Get<std::uint32_t>();
        // A cell may belong to one manifold at most, so a second mention is refused. The index
        // must be tested before placed is read with it.
        if (_in.Failed() || index >= counts[dimension] || placed[dimension][index]) return false;
        placed[dimension][index] = 1;
        cell = dimension == 0   ? static_cast<YaxCell*>(data.vertices[index].get())
               : dimension == 1 ? static_cast<YaxCell*>(data.edges[index].get())
                                : static_cast<YaxCell*>(data.faces[index].get());
      }
      manifold = data.live->AddManifold(
          std::make_unique<YaxCellManifold>(&_factory, tag, &ioBody, dimension, std::move(cells)));
      data.live->SetDependent(manifold, dependent);
    }
    // Every face lies in exactly one manifold.
    if (std::find(placed[2].begin(), placed[2].end(), 0) != placed[2].end()) return false;
    // The chains are not stored in the block. They are built again from the manifolds, so this has
    // to wait until the loop above has added them.
    YaxBuildChains(data, _factory.GetResolution(), _factory.GetAngularTolerance());
    return ReadDeclaratives(ioBody, manifolds) && ReadDeclarations(*data.live);
  }

  bool ReadDeclaratives(YaxBody& ioBody, const std::vector<YaxCellManifold*>& iManifolds) {
    const std::uint32_t n = _in.Count(4 + 1 + 48 + 4);
    for (std::uint32_t k = 0; k < n; ++k) {
      const YaxULONG32 tag = _in.Get<std::uint32_t>();
      const int kind = _in.Get<std::uint8_t>();
      double axis[6];
      for (double& value : axis) value = _in.Get<double>();
      YaxListPtrYaxCellManifold members;
      const std::uint32_t count = _in.Count(4);
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = _in.Get<std::uint32_t>();
        if (_in.Failed() || at >= iManifolds.size() || iManifolds[at]->GetDimension() != 2) return false;
        members.Append(iManifolds[at]);
      }
      // The stored number is compared with the known kinds before the cast to the enum. A new kind
      // has to be added here, or its blocks are refused.
      if (_in.Failed() || members.IsEmpty() || !FreshTags({tag}) ||
          (kind != static_cast<int>(YaxDeclarativeKind::Draft) &&
           kind != static_cast<int>(YaxDeclarativeKind::Pattern)))
        return false;
      std::vector<YaxCellManifold*> list(members.begin(), members.end());
      const YaxMathLine line(YaxMathPoint(axis[0], axis[1], axis[2]),
                             YaxMathVector(axis[3], axis[4], axis[5]));
      ioBody.GetLiveBody()->AddDeclarative(std::make_unique<YaxDeclarativeManifold>(
          &_factory, tag, &ioBody, static_cast<YaxDeclarativeKind>(kind), line, std::move(list)));
    }
    return !_in.Failed();
  }

  // The bytes are opaque here and go to the reader set on YaxLiveBody. If none is set, a body with
  // declarations is refused rather than read without them; a length of 0 needs no reader.
  bool ReadDeclarations(YaxLiveBody& ioLive) {
    const std::uint8_t* start = nullptr;
    std::size_t size = 0;
    if (!_in.Span(start, size)) return false;
    if (size == 0) return true;
    const YaxBodyDeclarationsReader reader = YaxLiveBody::GetDeclarationsReader();
    if (!reader) return false;
    auto declarations = reader(ioLive, start, size);
    if (!declarations) return false;
    ioLive.SetDeclarations(std::move(declarations));
    return true;
  }

  YaxGeoFactory& _factory;
  Reader& _in;
  std::unordered_set<YaxULONG32> _seen;
};

// Reads the free surfaces and p-curves of a block into a factory.
class FreeGeometryReader {
 public:
  FreeGeometryReader(YaxGeoFactory& ioFactory, Reader& ioIn) : _factory(ioFactory), _in(ioIn) {}

  // Returns the stored surface or the one already known under its tag. The entry is read to its
  // end before the look-up, since the next field follows it in both cases. A known surface keeps
  // its own limits and geometry, and the stored ones are dropped.
  YaxSurface* ReadSurface() {
    const YaxULONG32 tag = _in.Get<std::uint32_t>();
    double limits[4];
    for (double& value : limits) value = _in.Get<double>();
    Handle(Geom_Surface) surface;
    const std::uint8_t* start = nullptr;
    std::size_t size = 0;
    if (!_in.Span(start, size) || tag == YaxNoTag || tag == YaxInvalidTag) return nullptr;
    if (YaxGeometry* known = _factory.FindObjectFromTag(tag))
      return known->IsATypeOf(YaxGeometryType::Surface) ? static_cast<YaxSurface*>(known) : nullptr;
    if (!YaxKernelGeometryCountsFit(YaxKernelGeometry::Surface, start, size)) return nullptr;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(start), size), std::ios::binary);
    BinTools_SurfaceSet::ReadSurface(stream, surface);
    if (surface.IsNull()) return nullptr;
    const YaxSurLimits box(limits[0], limits[1], limits[2], limits[3]);
    return _factory.Keep(YaxMakeSurface(&_factory, tag, surface, box));
  }

  YaxPCurve* ReadPCurve() {
    const YaxULONG32 tag = _in.Get<std::uint32_t>();
    const double first = _in.Get<double>(), last = _in.Get<double>();
    // Follows the stored order and finds a shared surface by its tag: of two p-curves on surface
    // 12, the first makes it and the second uses it again.
    YaxSurface* surface = ReadSurface();
    const std::uint8_t* start = nullptr;
    std::size_t size = 0;
    if (!surface || !_in.Span(start, size) || tag == YaxNoTag || tag == YaxInvalidTag) return nullptr;
    // The p-curve of an edge of a body read before is that body's.
    if (YaxGeometry* known = _factory.FindObjectFromTag(tag))
      return known->IsATypeOf(YaxGeometryType::PCurve) ? static_cast<YaxPCurve*>(known) : nullptr;
    if (!YaxKernelGeometryCountsFit(YaxKernelGeometry::Curve2d, start, size)) return nullptr;
    Handle(Geom2d_Curve) curve;
    std::istringstream stream(std::string(reinterpret_cast<const char*>(start), size), std::ios::binary);
    BinTools_Curve2dSet::ReadCurve2d(stream, curve);
    if (curve.IsNull()) return nullptr;
    return _factory.Keep(YaxMakePCurve(&_factory, tag, curve, surface, YaxCrvLimits(first, last)));
  }

 private:
  YaxGeoFactory& _factory;
  Reader& _in;
};

}  // namespace

std::vector<std::uint8_t> YaxGeoFactory::WriteGeometryBlock(const YaxListPtrYaxGeometry& iObjects) const {
  std::vector<std::uint8_t> payload;
  Writer out(payload);
  out.Put(GetResolution());
  out.Put(GetScale());
  out.Put(GetModelSize());
  out.Put<std::uint32_t>(static_cast<std::uint32_t>(iObjects.Size()));
  // An object listed twice is written once; its tags could not be read twice into one factory.
  std::unordered_map<const YaxGeometry*, std::uint32_t> written;
  std::uint32_t position = 0;
  for (const YaxGeometry* object : iObjects) {
    Entry kind = KindOf(object, *this);
    // emplace leaves an earlier entry alone, so earlier->second is the position of the first
    // mention. For the list A, null, A the third entry becomes Again with position 0. None entries
    // are counted too, as they are in the reader's list.
    const auto [earlier, first] = written.emplace(object, position++);
    if (kind != Entry::None && !first) kind = Entry::Again;
    out.Put(static_cast<std::uint8_t>(kind));
    if (kind == Entry::Again) out.Put<std::uint32_t>(earlier->second);
    if (kind == Entry::Body) WriteBody(out, *static_cast<const YaxBody*>(object));
    if (kind == Entry::Surface) WriteSurface(out, *static_cast<const YaxSurface*>(object));
    if (kind == Entry::PCurve) WritePCurve(out, *static_cast<const YaxPCurve*>(object));
  }
  // The header is put together last, because it needs the size and checksum of the finished
  // payload.
  std::vector<std::uint8_t> block(kMagic.begin(), kMagic.end());
  Writer header(block);
  header.Put<std::uint32_t>(kVersion);
  header.Put<std::uint64_t>(payload.size());
  header.Put<std::uint32_t>(Crc32(payload.data(), payload.size()));
  block.insert(block.end(), payload.begin(), payload.end());
  return block;
}

std::vector<std::uint8_t> YaxGeoFactory::WriteGeometryBlock(const YaxListPtrYaxBody& iBodies) const {
  YaxListPtrYaxGeometry objects;
  for (YaxBody* body : iBodies) objects.Append(body);
  return WriteGeometryBlock(objects);
}

// Returns a new factory that owns the objects it puts into the list, or null. The list holds plain
// pointers, so the factory must outlive their use.
std::unique_ptr<YaxGeoFactory> YaxGeoFactory::ReadGeometryBlock(const std::vector<std::uint8_t>& iBytes,
                                                                YaxListPtrYaxGeometry& oObjects) {
  if (iBytes.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), iBytes.begin()))
    return nullptr;
  Reader header(iBytes.data() + kMagic.size(), kHeaderSize - kMagic.size());
  const auto version = header.Get<std::uint32_t>();
  const auto length = header.Get<std::uint64_t>();
  const auto crc = header.Get<std::uint32_t>();
  const std::uint8_t* payload = iBytes.data() + kHeaderSize;
  const std::size_t size = iBytes.size() - kHeaderSize;
  // The payload must fill the rest of the block exactly, so extra bytes at the end are refused
  // just like a block cut short.
  if (version != kVersion || length != size || crc != Crc32(payload, size)) return nullptr;
  try {
    Reader in(payload, size);
    const double resolution = in.Get<double>(), scale = in.Get<double>(), modelSize = in.Get<double>();
    auto factory = std::make_unique<YaxGeoFactory>(resolution, scale, modelSize);
    YaxListPtrYaxGeometry objects;
    const std::uint32_t n = in.Count(1);
    for (std::uint32_t k = 0; k < n && !in.Failed(); ++k) {
      YaxGeometry* object = nullptr;
      // A read past the end gives 0, which is None; the loop then stops on Failed and the block is
      // refused after it. An unknown kind matches no case and leaves object null.
      switch (static_cast<Entry>(in.Get<std::uint8_t>())) {
        case Entry::None: objects.Append(nullptr); continue;
        case Entry::Body:
          // Adoption registers the body's tags before the next entry is read, so a later surface
          // or p-curve entry can find the body's own object.
          if (auto body = BodyReader(*factory, in).Read()) object = factory->AdoptBody(std::move(body));
          break;
        case Entry::Surface: object = FreeGeometryReader(*factory, in).ReadSurface(); break;
        case Entry::PCurve: object = FreeGeometryReader(*factory, in).ReadPCurve(); break;
        case Entry::Again: {
          const std::uint32_t at = in.Get<std::uint32_t>();
          // Stored positions count from 0, the list from 1. An entry can point back but not to
          // itself or ahead, and pointing to a None entry gives null.
          if (!in.Failed() && at < k) object = objects[static_cast<int>(at) + 1];
          break;
        }
      }
      if (!object) return nullptr;
      objects.Append(object);
    }
    if (in.Failed() || !in.AtEnd()) return nullptr;
    // The caller's list is touched after the last test, so a refused block leaves it unchanged;
    // objects read until then are destroyed with the factory.
    oObjects.Append(objects);
    return factory;
  } catch (const Standard_Failure&) {
    return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::unique_ptr<YaxGeoFactory> YaxGeoFactory::ReadGeometryBlock(const std::vector<std::uint8_t>& iBytes,
                                                                YaxListPtrYaxBody& oBodies) {
  YaxListPtrYaxGeometry objects;
  auto factory = ReadGeometryBlock(iBytes, objects);
  if (!factory) return nullptr;
  // This pass ends before the first Append, so a block with a surface or p-curve in it leaves
  // oBodies unchanged. Null entries are let through and arrive as null.
  for (YaxGeometry* object : objects)
    if (object && !object->IsATypeOf(YaxGeometryType::Body)) return nullptr;
  for (YaxGeometry* object : objects) oBodies.Append(static_cast<YaxBody*>(object));
  return factory;
}
