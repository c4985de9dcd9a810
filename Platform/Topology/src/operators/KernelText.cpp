/*
 * Rebuilds curves, surfaces and 2D curves from text and answers null when that does not succeed.
 * The three entry points share one guard, which checks the counts before parsing and turns kernel
 * failures and exhausted memory into null. The readers look at the type number without consuming
 * it: a plain kind is left whole to the kernel, while a wrapper takes the number, its own reals
 * and then its basis by recursion. The depth handed down limits the nesting, and a null basis
 * makes each level above it null.
 */
#include "KernelText.h"

#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomTools.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>

#include <new>
#include <sstream>

#include "KernelShapeBounds.h"

namespace {

// The kernel's type numbers of the kinds that wrap a basis.
constexpr int kTrimmedCurve = 8, kOffsetCurve = 9;
// Surfaces are numbered apart from curves: an 8 or 9 at the head of a surface is no trimmed or
// offset curve and goes to the kernel's reader.
constexpr int kExtrusion = 6, kRevolution = 7, kTrimmedSurface = 10, kOffsetSurface = 11;
// A wrapper inside a wrapper inside ... : a real basis is one or two deep.
constexpr int kDeepest = 16;

// Reals as the kernel's reader takes them, a word each, so that the walk of the counts and the
// reading see the same words.
template <int N>
bool Reals(std::istream& ioText, double (&oValues)[N]) {
  for (double& value : oValues) {
    if (ioText.eof()) return false;
    GeomTools::GetReal(ioText, value);
    if (ioText.fail()) return false;
  }
  return true;
}

// The type number that starts the next geometry; the stream is left before it.
bool PeekType(std::istream& ioText, int& oType) {
  // The position is restored because the kernel's reader expects to find the type number itself.
  const std::streampos start = ioText.tellg();
  if (!(ioText >> oType)) return false;
  ioText.seekg(start);
  return true;
}

template <class Carrier>
Carrier KernelRead(std::istream& ioText) {
  Carrier read;
  GeomTools::Read(read, ioText);
  return read;
}

// A trimmed curve in space or in the plane: its range, then its basis.
template <class Trimmed, class Carrier>
Carrier ReadTrimmed(std::istream& ioText, int iDepth, Carrier (*iReadBasis)(std::istream&, int)) {
  double range[2];
  if (!Reals(ioText, range)) return nullptr;
  const Carrier basis = iReadBasis(ioText, iDepth + 1);
  // A range that the basis does not admit makes the constructor raise a Standard_Failure, which
  // Guarded answers as null.
  return basis ? new Trimmed(basis, range[0], range[1]) : nullptr;
}

Handle(Geom_Curve) ReadCurve(std::istream& ioText, int iDepth) {
  int type = 0;
  // The outermost geometry has depth 0, so sixteen wrappers around a plain basis are still read.
  // With a seventeenth, the basis would be at depth 17 and the answer is null.
  if (iDepth > kDeepest || !PeekType(ioText, type)) return nullptr;
  if (type != kTrimmedCurve && type != kOffsetCurve) return KernelRead<Handle(Geom_Curve)>(ioText);
  // The number was only peeked at, so it has to be consumed before the reals that follow it.
  ioText >> type;
  if (type == kTrimmedCurve) return ReadTrimmed<Geom_TrimmedCurve>(ioText, iDepth, ReadCurve);
  double offset[1], direction[3];
  if (!Reals(ioText, offset) || !Reals(ioText, direction)) return nullptr;
  const Handle(Geom_Curve) basis = ReadCurve(ioText, iDepth + 1);
  // The last argument turns off the kernel's refusal of a basis that is only C0. A direction of
  // zero length makes gp_Dir raise, which ends as null too.
  return basis
             ? new Geom_OffsetCurve(basis, offset[0], gp_Dir(direction[0], direction[1], direction[2]), true)
             : nullptr;
}

Handle(Geom2d_Curve) ReadCurve2d(std::istream& ioText, int iDepth) {
  int type = 0;
  if (iDepth > kDeepest || !PeekType(ioText, type)) return nullptr;
  if (type != kTrimmedCurve && type != kOffsetCurve) return KernelRead<Handle(Geom2d_Curve)>(ioText);
  ioText >> type;
  if (type == kTrimmedCurve) return ReadTrimmed<Geom2d_TrimmedCurve>(ioText, iDepth, ReadCurve2d);
  double offset[1];
  if (!Reals(ioText, offset)) return nullptr;
  const Handle(Geom2d_Curve) basis = ReadCurve2d(ioText, iDepth + 1);
  return basis ? new Geom2d_OffsetCurve(basis, offset[0], true) : nullptr;
}

Handle(Geom_Surface) ReadSurface(std::istream& ioText, int iDepth) {
  int type = 0;
  if (iDepth > kDeepest || !PeekType(ioText, type)) return nullptr;
  switch (type) {
    case kExtrusion: {
      double direction[3];
      if (!(ioText >> type) || !Reals(ioText, direction)) return nullptr;
      // The basis of a swept surface is a curve, so the recursion moves to the curve reader. The
      // depth is carried along, so that one limit covers both kinds of nesting.
      const Handle(Geom_Curve) basis = ReadCurve(ioText, iDepth + 1);
      return basis
                 ? new Geom_SurfaceOfLinearExtrusion(basis, gp_Dir(direction[0], direction[1], direction[2]))
                 : nullptr;
    }
    case kRevolution: {
      double axis[6];
      // The first three reals are a point on the axis and the last three its direction.
      if (!(ioText >> type) || !Reals(ioText, axis)) return nullptr;
      const Handle(Geom_Curve) basis = ReadCurve(ioText, iDepth + 1);
      return basis ? new Geom_SurfaceOfRevolution(
                         basis, gp_Ax1(gp_Pnt(axis[0], axis[1], axis[2]), gp_Dir(axis[3], axis[4], axis[5])))
                   : nullptr;
    }
    case kTrimmedSurface: {
      double range[4];
      if (!(ioText >> type) || !Reals(ioText, range)) return nullptr;
      const Handle(Geom_Surface) basis = ReadSurface(ioText, iDepth + 1);
      return basis ? new Geom_RectangularTrimmedSurface(basis, range[0], range[1], range[2], range[3])
                   : nullptr;
    }
    case kOffsetSurface: {
      double offset[1];
      if (!(ioText >> type) || !Reals(ioText, offset)) return nullptr;
      const Handle(Geom_Surface) basis = ReadSurface(ioText, iDepth + 1);
      return basis ? new Geom_OffsetSurface(basis, offset[0], true) : nullptr;
    }
    default: return KernelRead<Handle(Geom_Surface)>(ioText);
  }
}

template <class Carrier, class Read>
Carrier Guarded(YaxKernelGeometry iFamily, const std::string& iText, Read iRead) {
  // The check works on the string itself, before a stream exists, so the parse below still starts
  // at the first word.
  if (!YaxKernelTextCountsFit(iFamily, iText)) return nullptr;
  std::istringstream text(iText);
  try {
    return iRead(text, 0);
  } catch (const Standard_Failure&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

Handle(Geom_Curve) YaxCurveFromText(const std::string& iText) {
  return Guarded<Handle(Geom_Curve)>(YaxKernelGeometry::Curve, iText, ReadCurve);
}

Handle(Geom_Surface) YaxSurfaceFromText(const std::string& iText) {
  return Guarded<Handle(Geom_Surface)>(YaxKernelGeometry::Surface, iText, ReadSurface);
}

Handle(Geom2d_Curve) YaxCurve2dFromText(const std::string& iText) {
  return Guarded<Handle(Geom2d_Curve)>(YaxKernelGeometry::Curve2d, iText, ReadCurve2d);
}
