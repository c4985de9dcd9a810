// The walk that bounds the kernel's readers: every kind the kernel writes passes it, and a count of
// poles, knots or degree that asks for more than the bytes hold stops it, alone or inside a shape.

#include <gtest/gtest.h>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <BinTools_Curve2dSet.hxx>
#include <BinTools_CurveSet.hxx>
#include <BinTools_OStream.hxx>
#include <BinTools_SurfaceSet.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomTools.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Poly_Polygon3D.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "KernelShapeBounds.h"

namespace {

using Bytes = std::string;

// Where a count stands in a geometry: its byte and width in the binary form, its word in the text.
struct CountAt {
  // Positions count from 0, and words are parted by white space. For a B-spline curve, byte 0 is
  // the kind, two flags follow and then a degree of 2 bytes, so the poles are counted at 1 + 2 + 2
  // = 5 and the knots 4 bytes on, at 9. In the text the same fields are words 0 to 3, which leaves
  // words 4 and 5 for the counts.
  std::size_t byte, width, word;
};

// The counts of the kinds that have them.
const std::vector<CountAt> kBSplineCurve = {{5, 4, 4}, {9, 4, 5}};  // poles, knots
// Only the degree is stored, the number of poles being one more. It follows the kind and one flag,
// at byte 2.
const std::vector<CountAt> kBezierCurve = {{2, 2, 2}};              // degree
// The kind, four flags and two degrees of 2 bytes fill bytes 0 to 8. Then come the poles in u and
// v and the knots in u and v, 4 bytes each.
const std::vector<CountAt> kBSplineSurface = {{9, 4, 7}, {13, 4, 8}, {17, 4, 9}, {21, 4, 10}};
const std::vector<CountAt> kBezierSurface = {{3, 2, 3}, {5, 2, 4}};  // degrees in u and v

// Weighted, so that the weights are walked too.
Handle(Geom_BSplineCurve) BSplineCurve() {
  TColgp_Array1OfPnt poles(1, 3);
  poles(1) = gp_Pnt(0, 0, 0), poles(2) = gp_Pnt(1, 2, 0), poles(3) = gp_Pnt(3, 1, 1);
  TColStd_Array1OfReal weights(1, 3), knots(1, 2);
  weights(1) = 1, weights(2) = 2, weights(3) = 1, knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  // The multiplicities of a curve that is not periodic must add up to poles + degree + 1: here 3 +
  // 3 = 3 + 2 + 1. Changing the degree or the number of poles means changing these as well.
  mults(1) = mults(2) = 3;
  return new Geom_BSplineCurve(poles, weights, knots, mults, 2);
}

Handle(Geom2d_BSplineCurve) BSplineCurve2d() {
  TColgp_Array1OfPnt2d poles(1, 3);
  poles(1) = gp_Pnt2d(0, 0), poles(2) = gp_Pnt2d(1, 2), poles(3) = gp_Pnt2d(3, 1);
  TColStd_Array1OfReal weights(1, 3), knots(1, 2);
  weights(1) = 1, weights(2) = 2, weights(3) = 1, knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = mults(2) = 3;
  return new Geom2d_BSplineCurve(poles, weights, knots, mults, 2);
}

TColgp_Array2OfPnt Net() {
  // Two poles in u and three in v mean degrees 1 and 2 for the Bezier surface. The B-spline
  // surface below is given the same degrees, hence its end multiplicities of 2 and 3.
  TColgp_Array2OfPnt net(1, 2, 1, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) net(i, j) = gp_Pnt(i, j, i * j % 2);
  return net;
}

Handle(Geom_BSplineSurface) BSplineSurface() {
  TColStd_Array2OfReal weights(1, 2, 1, 3);
  weights.Init(1.0);
  // One weight has to differ: the kernel takes equal weights for none and would write the surface
  // without them.
  weights(1, 2) = 2.0;
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger uMults(1, 2), vMults(1, 2);
  uMults(1) = uMults(2) = 2, vMults(1) = vMults(2) = 3;
  return new Geom_BSplineSurface(Net(), weights, knots, knots, uMults, vMults, 1, 2);
}

// The writer is chosen by the base class of what the handle points to, so handles to a concrete
// class and to Geom_Curve or Geom_Surface both work. What is neither a curve in space nor one in
// the plane is written as a surface.
template <class Carrier>
Bytes Binary(const Carrier& iCarrier) {
  std::ostringstream bytes(std::ios::binary);
  BinTools_OStream out(bytes);
  if constexpr (std::is_base_of_v<Geom_Curve, typename Carrier::element_type>)
    BinTools_CurveSet::WriteCurve(iCarrier, out);
  else if constexpr (std::is_base_of_v<Geom2d_Curve, typename Carrier::element_type>)
    BinTools_Curve2dSet::WriteCurve2d(iCarrier, out);
  else
    BinTools_SurfaceSet::WriteSurface(iCarrier, out);
  return bytes.str();
}

template <class Carrier>
std::string Text(const Carrier& iCarrier) {
  std::ostringstream text;
  // 17 digits bring a double back unchanged. ShapeOfEveryKind builds its geometry from this text,
  // and the test then searches the shape for the bytes of the binary form, which would not be
  // found after rounding.
  text.precision(17);
  GeomTools::Write(iCarrier, text);
  return text.str();
}

std::size_t Words(const std::string& iText) {
  std::istringstream in(iText);
  std::size_t n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

// One geometry of a kind in both forms, with where its counts stand (those of its basis for a
// wrapper, the basis coming last).
struct KindCase {
  const char* name;
  YaxKernelGeometry family;
  Bytes binary;
  std::string text;
  std::vector<CountAt> counts;
};

template <class Carrier>
KindCase Case(const char* iName, YaxKernelGeometry iFamily, const Carrier& iCarrier,
              const std::vector<CountAt>& iCounts = {}) {
  return {iName, iFamily, Binary(iCarrier), Text(iCarrier), iCounts};
}

// A wrapper around a basis: its counts stand where the basis starts, at the end of the wrapper.
template <class Carrier, class Basis>
KindCase Wrapped(const char* iName, YaxKernelGeometry iFamily, const Carrier& iCarrier, const Basis& iBasis,
                 const std::vector<CountAt>& iCounts) {
  KindCase c = Case(iName, iFamily, iCarrier);
  // The basis comes last, so the difference in size is what the wrapper itself takes. A trimmed
  // curve has one byte of kind and two parameters of 8 bytes, 17 in all, so the poles of its
  // B-spline are counted at byte 17 + 5 = 22. In the text its three words move them from word 4 to
  // word 7.
  const std::size_t bytes = c.binary.size() - Binary(iBasis).size(),
                    words = Words(c.text) - Words(Text(iBasis));
  for (const CountAt& count : iCounts)
    c.counts.push_back({count.byte + bytes, count.width, count.word + words});
  return c;
}

std::vector<KindCase> EveryKind() {
  using enum YaxKernelGeometry;
  const gp_Ax2 frame(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1));
  const gp_Ax22d frame2d(gp_Pnt2d(1, 2), gp_Dir2d(1, 0));
  const gp_Ax3 axes(frame);
  const Handle(Geom_Curve) curve = BSplineCurve();
  const Handle(Geom2d_Curve) curve2d = BSplineCurve2d();
  const Handle(Geom_Surface) surface = BSplineSurface();
  const gp_Dir x(1, 0, 0);
  return {
      Case("line", Curve, Handle(Geom_Line)(new Geom_Line(gp_Pnt(1, 2, 3), x))),
      Case("circle", Curve, Handle(Geom_Circle)(new Geom_Circle(frame, 2))),
      Case("ellipse", Curve, Handle(Geom_Ellipse)(new Geom_Ellipse(frame, 3, 2))),
      Case("parabola", Curve, Handle(Geom_Parabola)(new Geom_Parabola(frame, 2))),
      Case("hyperbola", Curve, Handle(Geom_Hyperbola)(new Geom_Hyperbola(frame, 3, 2))),
      Case("bezier", Curve, Handle(Geom_BezierCurve)(new Geom_BezierCurve(BSplineCurve()->Poles())),
           kBezierCurve),
      Case("bspline", Curve, curve, kBSplineCurve),
      Wrapped("trimmed", Curve, Handle(Geom_TrimmedCurve)(new Geom_TrimmedCurve(curve, 0.2, 0.8)), curve,
              kBSplineCurve),
      Wrapped("offset", Curve, Handle(Geom_OffsetCurve)(new Geom_OffsetCurve(curve, 0.5, gp_Dir(0, 0, 1))),
              curve, kBSplineCurve),
      Case("line 2d", Curve2d, Handle(Geom2d_Line)(new Geom2d_Line(gp_Pnt2d(1, 2), gp_Dir2d(1, 0)))),
      Case("circle 2d", Curve2d, Handle(Geom2d_Circle)(new Geom2d_Circle(frame2d, 2))),
      Case("ellipse 2d", Curve2d, Handle(Geom2d_Ellipse)(new Geom2d_Ellipse(frame2d, 3, 2))),
      Case("parabola 2d", Curve2d, Handle(Geom2d_Parabola)(new Geom2d_Parabola(frame2d, 2))),
      Case("hyperbola 2d", Curve2d, Handle(Geom2d_Hyperbola)(new Geom2d_Hyperbola(frame2d, 3, 2))),
      Case("bezier 2d", Curve2d,
           Handle(Geom2d_BezierCurve)(new Geom2d_BezierCurve(BSplineCurve2d()->Poles())), kBezierCurve),
      Case("bspline 2d", Curve2d, curve2d, kBSplineCurve),
      Wrapped("trimmed 2d", Curve2d, Handle(Geom2d_TrimmedCurve)(new Geom2d_TrimmedCurve(curve2d, 0.2, 0.8)),
              curve2d, kBSplineCurve),
      Wrapped("offset 2d", Curve2d, Handle(Geom2d_OffsetCurve)(new Geom2d_OffsetCurve(curve2d, 0.5)), curve2d,
              kBSplineCurve),
      Case("plane", Surface, Handle(Geom_Plane)(new Geom_Plane(axes))),
      Case("cylinder", Surface, Handle(Geom_CylindricalSurface)(new Geom_CylindricalSurface(axes, 2))),
      Case("cone", Surface, Handle(Geom_ConicalSurface)(new Geom_ConicalSurface(axes, 0.3, 2))),
      Case("sphere", Surface, Handle(Geom_SphericalSurface)(new Geom_SphericalSurface(axes, 2))),
      Case("torus", Surface, Handle(Geom_ToroidalSurface)(new Geom_ToroidalSurface(axes, 3, 1))),
      Wrapped(
          "extrusion", Surface,
          Handle(Geom_SurfaceOfLinearExtrusion)(new Geom_SurfaceOfLinearExtrusion(curve, gp_Dir(0, 0, 1))),
          curve, kBSplineCurve),
      Wrapped("revolution", Surface,
              Handle(Geom_SurfaceOfRevolution)(
                  new Geom_SurfaceOfRevolution(curve, gp_Ax1(gp_Pnt(5, 0, 0), gp_Dir(0, 1, 0)))),
              curve, kBSplineCurve),
      Case("bezier surface", Surface, Handle(Geom_BezierSurface)(new Geom_BezierSurface(Net())),
           kBezierSurface),
      Case("bspline surface", Surface, surface, kBSplineSurface),
      Wrapped("trimmed surface", Surface,
              Handle(Geom_RectangularTrimmedSurface)(
                  new Geom_RectangularTrimmedSurface(surface, 0.1, 0.9, 0.2, 0.8)),
              surface, kBSplineSurface),
      Wrapped("offset surface", Surface, Handle(Geom_OffsetSurface)(new Geom_OffsetSurface(surface, 0.5)),
              surface, kBSplineSurface),
  };
}

// The kernel's streams give characters while the walk takes unsigned bytes; the size goes along,
// so bytes of value 0 inside do not end the data.
bool BinaryFits(YaxKernelGeometry iFamily, const Bytes& iBytes) {
  return YaxKernelGeometryCountsFit(iFamily, reinterpret_cast<const std::uint8_t*>(iBytes.data()),
                                    iBytes.size());
}

bool ShapeFits(const Bytes& iBytes) {
  return YaxKernelShapeCountsFit(reinterpret_cast<const std::uint8_t*>(iBytes.data()), iBytes.size());
}

// The count at iAt set to iValue (its low bytes, for a 2-byte degree).
Bytes WithCount(Bytes iBytes, std::size_t iAt, std::size_t iWidth, std::int64_t iValue) {
  const auto value = static_cast<std::int32_t>(iValue);
  // Copies the first iWidth bytes of the integer, which on a little-endian machine are its low
  // ones: 0xFFFF with width 2 fills both bytes of a degree.
  std::memcpy(iBytes.data() + iAt, &value, iWidth);
  return iBytes;
}

// Splits at white space and joins with single blanks, so line ends are lost but the order of words
// is kept. An empty value drops the word, which is how the test shortens a text by its last one.
std::string WithWord(const std::string& iText, std::size_t iWord, const std::string& iValue) {
  std::istringstream in(iText);
  std::string out, word;
  for (std::size_t k = 0; in >> word; ++k) out += (k == iWord ? iValue : word) + " ";
  return out;
}

// Values no count may take: -1, the largest integer, and one larger than the bytes.
std::vector<std::int64_t> Impossible(std::size_t iWidth, std::size_t iSize) {
  if (iWidth == 2) return {0xFFFF};  // a degree is unsigned: -1 reads as its largest value
  // A pole or knot takes more than one byte, so a count equal to the number of bytes can never be
  // met by what follows it.
  return {-1, 2147483647, static_cast<std::int64_t>(iSize)};
}

// Edges over every curve, and over a line in the plane on every surface, the 2D curves on a plane.
TopoDS_Shape ShapeOfEveryKind(const std::vector<KindCase>& iKinds) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  const Handle(Geom_Surface) plane = new Geom_Plane(gp_Ax3());
  const Handle(Geom2d_Curve) line2d = new Geom2d_Line(gp_Pnt2d(0.1, 0.2), gp_Dir2d(0.6, 0.8));
  for (const KindCase& kind : iKinds) {
    std::istringstream text(kind.text);
    TopoDS_Edge edge;
    if (kind.family == YaxKernelGeometry::Curve) {
      Handle(Geom_Curve) curve;
      GeomTools::Read(curve, text);
      builder.MakeEdge(edge, curve, 1e-7);
    } else {
      // A 2D curve can only be stored together with a surface. The kind under test replaces one of
      // the two, and the other remains the common line or plane.
      Handle(Geom2d_Curve) curve2d = line2d;
      Handle(Geom_Surface) surface = plane;
      if (kind.family == YaxKernelGeometry::Curve2d) GeomTools::Read(curve2d, text);
      if (kind.family == YaxKernelGeometry::Surface) GeomTools::Read(surface, text);
      // Made without a curve in space: the edge carries nothing but its 2D curve on the surface.
      builder.MakeEdge(edge);
      builder.UpdateEdge(edge, curve2d, surface, TopLoc_Location(), 1e-7);
    }
    builder.Add(compound, edge);
  }
  return compound;
}

Bytes ShapeBytes(const TopoDS_Shape& iShape, bool iWithMeshes = false) {
  std::ostringstream bytes(std::ios::binary);
  // One flag switches both the triangles and their normals, so a shape without meshes has neither.
  BinTools::Write(iShape, bytes, iWithMeshes, iWithMeshes, BinTools_FormatVersion_CURRENT);
  return bytes.str();
}

}  // namespace

TEST(KernelBounds, EveryKindPassesAndAnImpossibleCountIsRefusedInBothFormsAndInAShape) {
  const std::vector<KindCase> kinds = EveryKind();
  // All kinds go into one shape, which has to pass as a whole before single counts in it are
  // changed; otherwise a refusal below would prove nothing.
  const Bytes shape = ShapeBytes(ShapeOfEveryKind(kinds));
  ASSERT_TRUE(ShapeFits(shape));
  for (const KindCase& kind : kinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_TRUE(BinaryFits(kind.family, kind.binary));
    EXPECT_TRUE(YaxKernelTextCountsFit(kind.family, kind.text)) << kind.text;
    // Every beginning of the bytes short of the whole must be refused, down to none at all. A walk
    // that passed one of them would let the kernel read beyond the end.
    for (std::size_t cut = 0; cut < kind.binary.size(); ++cut)
      EXPECT_FALSE(BinaryFits(kind.family, kind.binary.substr(0, cut))) << "cut at " << cut;
    // Of the text only the last word is dropped, as cutting inside a number could leave another
    // valid number.
    EXPECT_FALSE(YaxKernelTextCountsFit(kind.family, WithWord(kind.text, Words(kind.text) - 1, "")));
    // The same bytes stand in the shape's section of their family.
    const std::size_t at = shape.find(kind.binary);
    // Without a match the offsets below would point nowhere, so the test stops here.
    ASSERT_NE(at, Bytes::npos);
    for (const CountAt& count : kind.counts) {
      for (const std::int64_t value : Impossible(count.width, shape.size())) {
        SCOPED_TRACE(testing::Message() << "count at byte " << count.byte << " set to " << value);
        EXPECT_FALSE(BinaryFits(kind.family, WithCount(kind.binary, count.byte, count.width, value)));
        // The offset of the count within its geometry is added to where the geometry stands in the
        // shape. The count must be refused there too, though many bytes of other sections follow
        // it.
        EXPECT_FALSE(ShapeFits(WithCount(shape, at + count.byte, count.width, value)));
      }
      // 2147483648 is one more than a 32-bit integer can hold, so it must be refused while the
      // word is being read and not wrap round to a negative count.
      for (const std::string& value :
           std::vector<std::string>{"-1", "2147483647", "2147483648", std::to_string(kind.text.size())})
        EXPECT_FALSE(YaxKernelTextCountsFit(kind.family, WithWord(kind.text, count.word, value))) << value;
    }
  }
}

namespace {

// A compound holding an edge moved once, with its table of locations rewritten.
struct LocationTable {
  Bytes before, elementary, after;

  LocationTable() {
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    TopoDS_Edge edge;
    builder.MakeEdge(edge, new Geom_Line(gp_Pnt(), gp_Dir(1, 0, 0)), 1e-7);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(1, 2, 3));
    // Only this use of the edge is moved, so the table written for the compound holds exactly one
    // location, as the search for its heading expects.
    builder.Add(compound, edge.Moved(TopLoc_Location(move)));
    const Bytes shape = ShapeBytes(compound);
    const std::size_t head = shape.find("Locations 1\n"), next = shape.find("Curve2ds ");
    before = shape.substr(0, head);
    // 12 is the length of the heading "Locations 1" with its line end. What remains up to the 2D
    // curves is the one elementary location, its opening byte included.
    elementary = shape.substr(head + 12, next - head - 12);
    after = shape.substr(next);
  }
  // The moved edge's own location first, then two more elementary ones, then the composed ones, each
  // given as (index, power) parts.
  Bytes With(const std::vector<std::vector<std::pair<int, int>>>& iComposed) const {
    // The elementary location is repeated three times and gets the indices 1, 2 and 3, so the
    // first composed one is number 4.
    Bytes table = elementary + elementary + elementary;
    for (const auto& parts : iComposed) {
      // A composed location opens with the byte 2, then gives pairs of index and power, and ends
      // with the index 0.
      table += '\2';
      for (const auto& [index, power] : parts) table += Integers({index, power});
      table += Integers({0});
    }
    return before + "Locations " + std::to_string(3 + iComposed.size()) + "\n" + table + after;
  }
  static Bytes Integers(std::initializer_list<std::int32_t> iValues) {
    Bytes bytes;
    for (const std::int32_t value : iValues)
      bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
  }
};

}  // namespace

TEST(KernelBounds, LocationsAreFollowedAsTheKernelFormsThem) {
  const LocationTable table;
  using Parts = std::vector<std::pair<int, int>>;
  // The move at 2 and the inverse of the move at 3 hold the same numbers, yet they do not cancel:
  // the kernel tells elementary locations apart by the object and not by its matrix. Only powers
  // of the same index add up.
  const Parts twoMoves = {{2, 1}, {3, -1}};
  Parts longChain;
  // A thousand times two parts, none cancelling its neighbour, gives one location of 2000 parts.
  for (int k = 0; k < 1000; ++k) longChain.insert(longChain.end(), twoMoves.begin(), twoMoves.end());
  struct Case {
    const char* what;
    std::vector<Parts> composed;
    bool fits;
  };
  // Locations 1 to 3 are elementary and composed ones follow from 4. A part may name only a
  // location read before it and made of a single part. For the identity, 2 is followed by its own
  // inverse and nothing is left for the next entry to use as 4. For the power beyond the integers,
  // 4 already stands for 1 raised to 2147483647, and using it with power 2 would double that.
  const Case cases[] = {
      {"genuine", {}, true},
      {"composed of elementary ones", {twoMoves, {{1, 2147483647}}}, true},
      // The second is not kept, being the first again: index 5 is the third, which has one part.
      {"the same again", {twoMoves, twoMoves, {{1, 3}}, {{5, 2}}}, true},
      {"the identity", {{{2, 1}, {2, -1}}, {{4, 1}}}, false},
      {"a part that is composed", {twoMoves, {{4, 2}}}, false},
      {"an index not read yet", {{{4, 1}}}, false},
      {"a power beyond the integers", {{{1, 2147483647}}, {{4, 2}}}, false},
      {"parts beyond the work allowed", {longChain}, false},
  };
  for (const Case& c : cases) {
    const Bytes shape = table.With(c.composed);
    EXPECT_EQ(ShapeFits(shape), c.fits) << c.what;
    if (!c.fits) continue;
    // What passes, the kernel reads.
    std::istringstream in(shape, std::ios::binary);
    TopoDS_Shape read;
    BinTools::Read(read, in);
    EXPECT_FALSE(read.IsNull()) << c.what;
  }
  // Cut anywhere in the table, the shape is refused.
  const Bytes genuine = table.With({twoMoves});
  // Begins at the heading of the table and stops before the 2D curves, so each cut falls within
  // the heading or within a location.
  const std::size_t head = genuine.find("Locations"), end = genuine.find("Curve2ds");
  for (std::size_t cut = head; cut < end; ++cut) EXPECT_FALSE(ShapeFits(genuine.substr(0, cut))) << cut;
}

namespace {

// A compound with every representation of a vertex and of an edge, a face on a surface and one of
// a mesh alone.
TopoDS_Shape ShapeOfEveryRepresentation() {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  const Handle(Geom_Surface) plane = new Geom_Plane(gp_Ax3());
  const Handle(Geom_Surface) cylinder = new Geom_CylindricalSurface(gp_Ax3(), 1);
  TopoDS_Face face, other, mesh;
  builder.MakeFace(face, plane, 1e-7);
  builder.MakeFace(other, cylinder, 1e-7);
  TColgp_Array1OfPnt nodes(1, 3);
  nodes(1) = gp_Pnt(0, 0, 0), nodes(2) = gp_Pnt(1, 0, 0), nodes(3) = gp_Pnt(0, 1, 0);
  Poly_Array1OfTriangle triangles(1, 1);
  triangles(1) = Poly_Triangle(1, 2, 3);
  const Handle(Poly_Triangulation) triangulation = new Poly_Triangulation(nodes, triangles);
  // With normals too, which the kernel writes after the triangles.
  triangulation->AddNormals();
  for (int k = 1; k <= 3; ++k) triangulation->SetNormal(k, gp_Dir(0, 0, 1));
  // This face has no surface, only its mesh; the next line hangs the same triangulation on the
  // face that lies on a plane.
  builder.MakeFace(mesh, triangulation);
  builder.UpdateFace(face, triangulation);

  TopoDS_Edge edge, seam;
  builder.MakeEdge(edge, new Geom_Line(gp_Pnt(), gp_Dir(1, 0, 0)), 1e-7);
  builder.UpdateEdge(edge, new Geom2d_Line(gp_Pnt2d(), gp_Dir2d(1, 0)), face, 1e-7);
  // Records how smoothly the plane and the cylinder meet along the edge, a representation that
  // names two surfaces and no curve.
  builder.Continuity(edge, face, other, GeomAbs_C1);
  builder.UpdateEdge(edge, new Poly_Polygon3D(nodes));
  TColStd_Array1OfInteger indices(1, 2);
  // Indices into the nodes of the triangulation: the edge runs there from node 1 to node 2.
  indices(1) = 1, indices(2) = 2;
  builder.UpdateEdge(edge, new Poly_PolygonOnTriangulation(indices), triangulation, TopLoc_Location());
  builder.MakeEdge(seam);
  // A seam lies twice on one surface: its two 2D lines run at u = 0 and u = 2 pi of the same
  // cylinder. The next call does likewise for the mesh, with two polygons on one triangulation.
  builder.UpdateEdge(seam, new Geom2d_Line(gp_Pnt2d(), gp_Dir2d(0, 1)),
                     new Geom2d_Line(gp_Pnt2d(2 * M_PI, 0), gp_Dir2d(0, 1)), other, 1e-7);
  builder.UpdateEdge(seam, new Poly_PolygonOnTriangulation(indices), new Poly_PolygonOnTriangulation(indices),
                     triangulation, TopLoc_Location());
  TopoDS_Vertex vertex;
  builder.MakeVertex(vertex, gp_Pnt(), 1e-7);
  // The vertex is placed on a curve, on a curve of a surface and on a surface, and the edges need
  // their curves before this. It joins the edge only afterwards: for an end of the edge the kernel
  // would store the parameter as the edge's range and not on the vertex.
  builder.UpdateVertex(vertex, 0.0, edge, 1e-7);
  builder.UpdateVertex(vertex, 0.0, seam, other, 1e-7);
  builder.UpdateVertex(vertex, 0.5, 0.5, face, 1e-7);
  builder.Add(edge, vertex);
  for (const TopoDS_Shape& shape :
       {TopoDS_Shape(edge), TopoDS_Shape(seam), TopoDS_Shape(face), TopoDS_Shape(other), TopoDS_Shape(mesh)})
    builder.Add(compound, shape);
  return compound;
}

TopoDS_Shape KernelRead(const Bytes& iBytes) {
  std::istringstream in(iBytes, std::ios::binary);
  TopoDS_Shape read;
  BinTools::Read(read, in);
  return read;
}

}  // namespace

TEST(KernelBounds, ShapesAreWalkedToTheirRootWithEveryOrientationChecked) {
  const TopoDS_Shape shape = ShapeOfEveryRepresentation();
  // Meshes have sections of their own in the file, so the cuts are tried both with these empty and
  // with these filled.
  for (const bool withMeshes : {false, true}) {
    const Bytes bytes = ShapeBytes(shape, withMeshes);
    EXPECT_TRUE(ShapeFits(bytes)) << withMeshes;
    EXPECT_FALSE(KernelRead(bytes).IsNull()) << withMeshes;
    for (std::size_t cut = bytes.find("Locations"); cut < bytes.size(); ++cut)
      EXPECT_FALSE(ShapeFits(bytes.substr(0, cut))) << cut;
  }
  // The counts that open the first item of each section of meshes: nodes, and triangles.
  const Bytes meshes = ShapeBytes(shape, true);
  // Gives the byte after the heading's line end, where the first item of a section begins. The
  // line end put before Triangulations is needed, because the heading PolygonOnTriangulations ends
  // in the same word and comes earlier. Adding 4 passes over the number of nodes to the number of
  // triangles.
  const auto first = [&](const char* iKeyword) { return meshes.find('\n', meshes.find(iKeyword)) + 1; };
  for (const std::size_t at : {first("Polygon3D "), first("PolygonOnTriangulations "),
                               first("\nTriangulations "), first("\nTriangulations ") + 4})
    for (const std::int64_t value : Impossible(4, meshes.size()))
      EXPECT_FALSE(ShapeFits(WithCount(meshes, at, 4, value))) << "count at " << at << " set to " << value;
  // The last shape written is the compound: kind, seven flags, its five sub-shapes (orientation and
  // two indices each) and the end mark; then the root, used as the compound is.
  const Bytes bytes = ShapeBytes(shape);
  // One use of a shape takes 9 bytes: one for the orientation and two indices of 4.
  constexpr std::size_t kUse = 9;
  // Counted back from the end: the root fills the last 9 bytes with the end mark before it. The
  // five uses take 45 bytes, and the flags and the kind 8 more, so the kind stands 54 bytes before
  // the root. The two ASSERTs check this arithmetic before bytes are changed.
  const std::size_t root = bytes.size() - kUse, lastSub = root - 1 - kUse, kind = root - 1 - 5 * kUse - 7 - 1;
  ASSERT_EQ(bytes[kind], '\0');
  ASSERT_EQ(bytes[root - 1], '*');
  struct Case {
    const char* what;
    std::size_t at;
    char value;
  };
  // Each value lies just outside its range or far from it: orientations run from 0 to 3 and kinds
  // of shape from 0 for a compound to 7 for a vertex. The byte 0x80 is negative where char is
  // signed, so a check of the upper end alone would miss it.
  const Case cases[] = {
      {"root orientation", root, 4}, {"sub-shape orientation", lastSub, '\x80'}, {"kind of shape", kind, 8}};
  for (const Case& c : cases) {
    Bytes crafted = bytes;
    crafted[c.at] = c.value;
    EXPECT_FALSE(ShapeFits(crafted)) << c.what;
  }
}

TEST(KernelBounds, AShapeUsingItsPartsOverAndOverIsRefusedOnceAWalkWouldMeetMillionsOfThem) {
  // Each compound uses the one before 200 times: a walk over the third meets eight million edges.
  BRep_Builder builder;
  TopoDS_Edge edge;
  builder.MakeEdge(edge, new Geom_Line(gp_Pnt(), gp_Dir(1, 0, 0)), 1e-7);
  TopoDS_Shape part = edge;
  std::vector<bool> fits;
  // The levels hold 200, 40 000 and 8 000 000 edges when walked, but the file grows by only 200
  // uses each time, since a shared part is written once. The size of the bytes therefore says
  // nothing about the work, and the walk has to count what it would meet.
  for (int level = 0; level < 3; ++level) {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    for (int k = 0; k < 200; ++k) builder.Add(compound, part);
    part = compound;
    fits.push_back(ShapeFits(ShapeBytes(part)));
  }
  EXPECT_EQ(fits, (std::vector<bool>{true, true, false}));
}

TEST(KernelBounds, ARealThatIsNotFiniteIsRefused) {
  // The line comes first in the table of kinds. Its point starts right after the kind, at byte 1
  // and word 1.
  const KindCase line = EveryKind().front();
  ASSERT_TRUE(BinaryFits(line.family, line.binary));
  for (const double value : {std::nan(""), HUGE_VAL}) {
    Bytes crafted = line.binary;
    std::memcpy(crafted.data() + 1, &value, sizeof value);  // the x of its point
    EXPECT_FALSE(BinaryFits(line.family, crafted)) << value;
  }
  // The last is spelt like an ordinary number but is too large for a double, so looking for the
  // words nan and inf would not be enough.
  for (const char* word : {"nan", "inf", "-1e999"})
    EXPECT_FALSE(YaxKernelTextCountsFit(line.family, WithWord(line.text, 1, word))) << word;
  // The same in a location's transformation.
  const LocationTable table;
  Bytes shape = table.With({});
  const double nan = std::nan("");
  // Passes over the heading and the byte that opens the first location, and overwrites the first
  // number of its transformation.
  std::memcpy(shape.data() + shape.find("Locations") + std::string("Locations 3\n").size() + 1, &nan,
              sizeof nan);
  EXPECT_FALSE(ShapeFits(shape));
}

namespace {

// A B-spline curve over iPoles poles, weighted or not, periodic or not.
template <class Curve, class Poles>
Handle(Curve) Spline(const Poles& iPoles, bool iWeighted, bool iPeriodic) {
  const int n = iPoles.Length(), degree = 2;
  // Inner knots count once. Not periodic, 5 poles of degree 2 need multiplicities adding up to 8,
  // that is 3 + 1 + 1 + 3 over 4 knots. Periodic, all multiplicities but the last add up to the
  // number of poles, which takes 6 knots.
  const int knotCount = iPeriodic ? n + 1 : n - degree + 1;
  TColStd_Array1OfReal weights(1, n), knots(1, knotCount);
  TColStd_Array1OfInteger mults(1, knotCount);
  // Weights go 2, 1, 2, 1, 2: if they were equal, the kernel would drop them and the weighted
  // cases would repeat the others.
  for (int k = 1; k <= n; ++k) weights(k) = 1.0 + (k % 2);
  for (int k = 1; k <= knotCount; ++k) knots(k) = k, mults(k) = 1;
  if (!iPeriodic) mults(1) = mults(knotCount) = degree + 1;
  if (iWeighted) return new Curve(iPoles, weights, knots, mults, degree, iPeriodic);
  return new Curve(iPoles, knots, mults, degree, iPeriodic);
}

TColgp_Array1OfPnt Poles3d() {
  TColgp_Array1OfPnt poles(1, 5);
  for (int k = 1; k <= 5; ++k) poles(k) = gp_Pnt(k, k * k % 3, k % 2);
  return poles;
}

TColgp_Array1OfPnt2d Poles2d() {
  TColgp_Array1OfPnt2d poles(1, 5);
  for (int k = 1; k <= 5; ++k) poles(k) = gp_Pnt2d(k, k * k % 3);
  return poles;
}

// A B-spline surface over a 5 x 4 net, weighted in the given ways, periodic in u or not.
Handle(Geom_BSplineSurface) SplineSurface(bool iUWeighted, bool iVWeighted, bool iUPeriodic) {
  TColgp_Array2OfPnt net(1, 5, 1, 4);
  TColStd_Array2OfReal weights(1, 5, 1, 4);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 4; ++j) {
      net(i, j) = gp_Pnt(i, j, (i + j) % 3);
      // The weight is a factor for the row times a factor for the column. With only one of them
      // varying, the surface is rational in u alone or in v alone, and the weights must still be
      // walked.
      weights(i, j) = (iUWeighted ? 1.0 + i % 2 : 1.0) * (iVWeighted ? 1.0 + j % 2 : 1.0);
    }
  // In u, 5 poles of degree 2 take 4 knots, or 6 when periodic, as for the curves above. In v, 4
  // poles take 3 knots with 3 + 1 + 3 = 7 = 4 + 2 + 1.
  const int uKnotCount = iUPeriodic ? 6 : 4;
  TColStd_Array1OfReal uKnots(1, uKnotCount), vKnots(1, 3);
  TColStd_Array1OfInteger uMults(1, uKnotCount), vMults(1, 3);
  for (int k = 1; k <= uKnotCount; ++k) uKnots(k) = k, uMults(k) = 1;
  if (!iUPeriodic) uMults(1) = uMults(uKnotCount) = 3;
  for (int k = 1; k <= 3; ++k) vKnots(k) = k;
  vMults(1) = vMults(3) = 3, vMults(2) = 1;
  return new Geom_BSplineSurface(net, weights, uKnots, vKnots, uMults, vMults, 2, 2, iUPeriodic, false);
}

}  // namespace

// What the kind table above does not vary: with and without weights, periodic, weighted one way.
TEST(KernelBounds, EveryWeightingAndPeriodicityOfTheKernelPassesAndReadsBack) {
  using enum YaxKernelGeometry;
  TColStd_Array2OfReal netWeights(1, 2, 1, 3);
  // A weight is 2 where both indices are odd and 1 elsewhere, so the weights vary in both
  // directions.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) netWeights.SetValue(i, j, 1.0 + i * j % 2);
  TColStd_Array1OfReal weights(1, 5);
  for (int k = 1; k <= 5; ++k) weights(k) = 1.0 + k % 2;
  TColStd_Array1OfReal weights2d = weights;
  const std::vector<KindCase> cases = {
      Case("bspline", Curve, Spline<Geom_BSplineCurve>(Poles3d(), false, false)),
      Case("periodic bspline", Curve, Spline<Geom_BSplineCurve>(Poles3d(), false, true)),
      Case("weighted periodic bspline", Curve, Spline<Geom_BSplineCurve>(Poles3d(), true, true)),
      Case("weighted bezier", Curve, Handle(Geom_BezierCurve)(new Geom_BezierCurve(Poles3d(), weights))),
      Case("bspline 2d", Curve2d, Spline<Geom2d_BSplineCurve>(Poles2d(), false, false)),
      Case("periodic bspline 2d", Curve2d, Spline<Geom2d_BSplineCurve>(Poles2d(), true, true)),
      Case("weighted bezier 2d", Curve2d,
           Handle(Geom2d_BezierCurve)(new Geom2d_BezierCurve(Poles2d(), weights2d))),
      Case("weighted bezier surface", Surface,
           Handle(Geom_BezierSurface)(new Geom_BezierSurface(Net(), netWeights))),
      Case("bspline surface", Surface, SplineSurface(false, false, false)),
      Case("bspline surface weighted in u", Surface, SplineSurface(true, false, false)),
      Case("bspline surface weighted in v, periodic in u", Surface, SplineSurface(false, true, true)),
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(BinaryFits(c.family, c.binary));
    EXPECT_TRUE(YaxKernelTextCountsFit(c.family, c.text)) << c.text;
    // ASSERT leaves at the first cut that passes, as the cuts after it would only repeat the
    // failure.
    for (std::size_t cut = 0; cut < c.binary.size(); ++cut)
      ASSERT_FALSE(BinaryFits(c.family, c.binary.substr(0, cut))) << "cut at " << cut;
  }
  const Bytes shape = ShapeBytes(ShapeOfEveryKind(cases));
  EXPECT_TRUE(ShapeFits(shape));
  std::istringstream in(shape, std::ios::binary);
  TopoDS_Shape read;
  // The kernel itself has to read what the walk has passed, which shows that these shapes are
  // sound input and that the walk has not merely been lenient.
  BinTools::Read(read, in);
  EXPECT_FALSE(read.IsNull());
}
