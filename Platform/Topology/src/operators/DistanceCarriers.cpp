// The analytic description of a distance carrier and the nearest point on it.

#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPS.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Ax2.hxx>
#include <gp_Lin.hxx>

#include <cmath>

#include "DistanceExtrema.h"
#include "OperatorKernel.h"

namespace {

// Reduces points, curves and surfaces to one plain record of kind, origin, axis, reference
// direction and radii, and projects a point onto such a record. The describe functions strip trims
// and read the type of the basis, so a recognised line, circle or elementary surface stands for
// its whole untrimmed extent. What is not recognised keeps the kind Curve or Surface and a pointer
// to the source object, which must outlive the record. The nearest-point function then uses closed
// forms for the analytic kinds and a bounded numerical search for the two others.
gp_Dir SquareTo(const gp_Dir& iAxis) { return gp_Ax2(gp::Origin(), iAxis).XDirection(); }

// The first direction must be a unit vector square to the axis: the projections below use it as
// the radial direction for a point on the axis, where none is defined.
void SetAxis(YaxDistanceCarrier& ioCarrier, const gp_Ax1& iAxis, const gp_Dir& iFirst) {
  ioCarrier.origin = iAxis.Location();
  ioCarrier.axis = iAxis.Direction();
  ioCarrier.first = iFirst;
}

// A p-curve on a plane is a plane curve: a p-line is a line, a p-circle a circle, since the
// parameters of a plane are orthonormal lengths.
bool DescribePlanarPCurve(const YaxPCurve& iCurve, YaxDistanceCarrier& oCarrier) {
  // Each refusal comes before the first write to oCarrier, so on false the caller's carrier still
  // describes a general curve.
  const YaxSurface* surface = iCurve.GetSurface();
  if (!surface || surface->GetType() != YaxGeometryType::Plane) return false;
  const GeomAdaptor_Surface plane(surface->GetCarrier().surface);
  if (plane.GetType() != GeomAbs_Plane) return false;
  Handle(Geom2d_Curve) basis = iCurve.GetCarrier().curve2d;
  while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
  const Geom2dAdaptor_Curve curve(basis);
  const gp_Pln& pln = plane.Plane();
  auto at = [&](const gp_Pnt2d& uv) { return plane.Value(uv.X(), uv.Y()); };
  if (curve.GetType() == GeomAbs_Line) {
    const gp_Lin2d line = curve.Line();
    const gp_Dir2d d = line.Direction();
    oCarrier.kind = YaxCarrierKind::Line;
    // The 2D direction weights the plane's unit axes, so (0.6, 0.8) becomes 0.6 X + 0.8 Y, again
    // of length one.
    const gp_Vec direction =
        d.X() * gp_Vec(pln.XAxis().Direction()) + d.Y() * gp_Vec(pln.YAxis().Direction());
    SetAxis(oCarrier, gp_Ax1(at(line.Location()), gp_Dir(direction)), SquareTo(gp_Dir(direction)));
    return true;
  }
  if (curve.GetType() == GeomAbs_Circle) {
    const gp_Circ2d circle = curve.Circle();
    oCarrier.kind = YaxCarrierKind::Circle;
    // The plane's X axis serves as the reference direction whatever the circle's own start point,
    // since a distance needs only some direction in the circle's plane.
    SetAxis(oCarrier, gp_Ax1(at(circle.Location()), pln.Axis().Direction()), pln.XAxis().Direction());
    oCarrier.radius = circle.Radius();
    return true;
  }
  return false;
}

}  // namespace

// The untyped kinds have a single foot for a point, which is the nearest. Round kinds also have
// far-side stationary points, and free-form ones may, so their pairs need a type.
bool YaxDistanceCarrier::IsTyped() const {
  return kind != YaxCarrierKind::Point && kind != YaxCarrierKind::Line && kind != YaxCarrierKind::Plane;
}

YaxDistanceCarrier YaxDescribeCarrier(const YaxPoint& iPoint) {
  YaxDistanceCarrier carrier;
  carrier.kind = YaxCarrierKind::Point;
  // The radius is not set here or for a line. The analytic solver copies it as the offset of the
  // core, so a default other than zero would turn a point into a sphere and a line into a
  // cylinder.
  carrier.origin = YaxToGp(iPoint.GetCoordinates());
  carrier.axis = gp::DZ();
  carrier.first = gp::DX();
  return carrier;
}

YaxDistanceCarrier YaxDescribeCarrier(const YaxCurve& iCurve) {
  YaxDistanceCarrier carrier;
  carrier.kind = YaxCarrierKind::Curve;
  carrier.curve = &iCurve;
  const YaxCurve* curve = YaxEvaluatingCurve(iCurve);
  if (!curve) return carrier;
  if (curve->IsATypeOf(YaxGeometryType::PCurve)) {
    // The result can be ignored: on failure the carrier is still the general curve set up above.
    DescribePlanarPCurve(static_cast<const YaxPCurve&>(*curve), carrier);
    return carrier;
  }
  Handle(Geom_Curve) basis = curve->GetCarrier().curve;
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
  const GeomAdaptor_Curve adaptor(basis);
  if (adaptor.GetType() == GeomAbs_Line) {
    carrier.kind = YaxCarrierKind::Line;
    const gp_Lin line = adaptor.Line();
    SetAxis(carrier, line.Position(), SquareTo(line.Direction()));
  } else if (adaptor.GetType() == GeomAbs_Circle) {
    carrier.kind = YaxCarrierKind::Circle;
    const gp_Circ circle = adaptor.Circle();
    SetAxis(carrier, circle.Axis(), circle.XAxis().Direction());
    carrier.radius = circle.Radius();
  }
  return carrier;
}

YaxDistanceCarrier YaxDescribeCarrier(const YaxSurface& iSurface) {
  YaxDistanceCarrier carrier;
  carrier.kind = YaxCarrierKind::Surface;
  carrier.surface = &iSurface;
  Handle(Geom_Surface) basis = iSurface.GetCarrier().surface;
  // Trims can be nested. The cast gives null on the first surface that is not a trim, which ends
  // the loop.
  while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis))
    basis = trimmed->BasisSurface();
  const GeomAdaptor_Surface adaptor(basis);
  switch (adaptor.GetType()) {
    case GeomAbs_Plane:
      carrier.kind = YaxCarrierKind::Plane;
      SetAxis(carrier, adaptor.Plane().Axis(), adaptor.Plane().XAxis().Direction());
      break;
    case GeomAbs_Cylinder:
      carrier.kind = YaxCarrierKind::Cylinder;
      SetAxis(carrier, adaptor.Cylinder().Axis(), adaptor.Cylinder().XAxis().Direction());
      carrier.radius = adaptor.Cylinder().Radius();
      break;
    case GeomAbs_Sphere:
      carrier.kind = YaxCarrierKind::Sphere;
      SetAxis(carrier, gp_Ax1(adaptor.Sphere().Location(), adaptor.Sphere().Position().Direction()),
              adaptor.Sphere().XAxis().Direction());
      carrier.radius = adaptor.Sphere().Radius();
      break;
    case GeomAbs_Cone: {
      // A double cone: which way it widens does not matter to a distance.
      const gp_Cone cone = adaptor.Cone();
      carrier.kind = YaxCarrierKind::Cone;
      SetAxis(carrier, gp_Ax1(cone.Apex(), cone.Axis().Direction()), cone.XAxis().Direction());
      // For a cone the radius field holds the half angle in radians and the origin is the apex.
      // The plane solver compares its sine with an absolute cosine, so it must not be negative: at
      // -0.5 the sine is -0.479 and could never match 0.479.
      carrier.radius = std::abs(cone.SemiAngle());
      break;
    }
    case GeomAbs_Torus:
      carrier.kind = YaxCarrierKind::Torus;
      SetAxis(carrier, adaptor.Torus().Axis(), adaptor.Torus().XAxis().Direction());
      carrier.radius = adaptor.Torus().MajorRadius();
      carrier.minor = adaptor.Torus().MinorRadius();
      break;
    default: break;
  }
  return carrier;
}

namespace {

gp_Pnt Foot(const gp_Pnt& iOrigin, const gp_Dir& iDirection, const gp_Pnt& iPoint) {
  // The direction has unit length, so the dot product is the signed distance along it: about the Z
  // axis, (3, 4, 5) has its foot at (0, 0, 5).
  return iOrigin.Translated(gp_Vec(iDirection) * gp_Vec(iOrigin, iPoint).Dot(gp_Vec(iDirection)));
}

// The unit radial direction of a point about an axis, or iFallback on the axis.
gp_Dir Radial(const YaxDistanceCarrier& iCarrier, const gp_Pnt& iPoint) {
  const gp_Vec radial = gp_Vec(Foot(iCarrier.origin, iCarrier.axis, iPoint), iPoint);
  // Making a gp_Dir from a zero vector throws, hence the test before the conversion.
  return radial.Magnitude() > gp::Resolution() ? gp_Dir(radial) : iCarrier.first;
}

gp_Pnt NearestOnCurve(const YaxCurve& iCurve, const gp_Pnt& iPoint) {
  const Handle(Adaptor3d_Curve) adaptor = YaxCurveAdaptor(iCurve);
  if (adaptor.IsNull()) return iPoint;
  double first = 0.0, last = 0.0;
  YaxSearchRange(iCurve, first, last);
  Extrema_ExtPC extrema(iPoint, *adaptor, first, last);
  // The range ends are candidates because the extrema are only perpendicular feet. On a segment
  // from x = 0 to 10, the point (12, 1) has none inside, and the end at 10 wins with square
  // distance 5 against 145.
  gp_Pnt best = adaptor->Value(first);
  double bestSquare = best.SquareDistance(iPoint);
  const gp_Pnt end = adaptor->Value(last);
  if (end.SquareDistance(iPoint) < bestSquare) {
    best = end;
    bestSquare = end.SquareDistance(iPoint);
  }
  // The extrema include farthest points too; comparing square distances drops them. If the search
  // fails, the better end stands.
  if (extrema.IsDone())
    for (int k = 1; k <= extrema.NbExt(); ++k)
      if (extrema.SquareDistance(k) < bestSquare) {
        bestSquare = extrema.SquareDistance(k);
        best = extrema.Point(k).Value();
      }
  return best;
}

gp_Pnt NearestOnSurface(const YaxSurface& iSurface, const gp_Pnt& iPoint) {
  double u1 = 0.0, u2 = 0.0, v1 = 0.0, v2 = 0.0;
  YaxSearchRange(iSurface, u1, u2, v1, v2);
  const Handle(Adaptor3d_Surface) adaptor = YaxSurfaceAdaptor(iSurface);
  // Without a stationary point inside the range the nearest point is on its border: a grid of
  // the range stands for it.
  constexpr int kGrid = 8;
  gp_Pnt best = adaptor->Value(u1, v1);
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      // The product is taken before the division, which keeps it in floating point; i / kGrid
      // alone would be zero for every i below 8.
      const gp_Pnt sample = adaptor->Value(u1 + (u2 - u1) * i / kGrid, v1 + (v2 - v1) * j / kGrid);
      if (sample.SquareDistance(iPoint) < best.SquareDistance(iPoint)) best = sample;
    }
  Extrema_ExtPS extrema(iPoint, *adaptor, u1, u2, v1, v2, 1e-9, 1e-9);
  if (extrema.IsDone())
    for (int k = 1; k <= extrema.NbExt(); ++k)
      if (extrema.SquareDistance(k) < best.SquareDistance(iPoint)) best = extrema.Point(k).Value();
  return best;
}

}  // namespace

gp_Pnt YaxNearestPoint(const YaxDistanceCarrier& iCarrier, const gp_Pnt& iPoint) {
  const gp_Vec axis(iCarrier.axis);
  switch (iCarrier.kind) {
    case YaxCarrierKind::Point: return iCarrier.origin;
    case YaxCarrierKind::Line: return Foot(iCarrier.origin, iCarrier.axis, iPoint);
    case YaxCarrierKind::Plane: return iPoint.Translated(-axis * gp_Vec(iCarrier.origin, iPoint).Dot(axis));
    case YaxCarrierKind::Sphere: {
      const gp_Vec radial(iCarrier.origin, iPoint);
      const gp_Dir direction = radial.Magnitude() > gp::Resolution() ? gp_Dir(radial) : iCarrier.first;
      return iCarrier.origin.Translated(gp_Vec(direction) * iCarrier.radius);
    }
    case YaxCarrierKind::Cylinder:
      // With radius 2 about the Z axis, (3, 4, 5) has radial direction (0.6, 0.8, 0) and lands on
      // (1.2, 1.6, 5).
      return Foot(iCarrier.origin, iCarrier.axis, iPoint)
          .Translated(gp_Vec(Radial(iCarrier, iPoint)) * iCarrier.radius);
    case YaxCarrierKind::Circle: {
      const gp_Pnt inPlane = iPoint.Translated(-axis * gp_Vec(iCarrier.origin, iPoint).Dot(axis));
      return iCarrier.origin.Translated(gp_Vec(Radial(iCarrier, inPlane)) * iCarrier.radius);
    }
    case YaxCarrierKind::Cone: {
      // In the plane of the point and the axis the double cone is two lines through the apex; the
      // nearer foot is the nearest point.
      const gp_Vec w(Radial(iCarrier, iPoint));
      const double c = std::cos(iCarrier.radius), s = std::sin(iCarrier.radius);
      // Each line runs both ways through the apex, so both halves of the cone are covered. At 45
      // degrees about Z, the point (1, 0, 3) has feet (2, 0, 2) and (-1, 0, 1) at square distances
      // 2 and 8, so the first is returned.
      const gp_Pnt a = Foot(iCarrier.origin, gp_Dir(axis * c + w * s), iPoint);
      const gp_Pnt b = Foot(iCarrier.origin, gp_Dir(axis * c - w * s), iPoint);
      return a.SquareDistance(iPoint) <= b.SquareDistance(iPoint) ? a : b;
    }
    case YaxCarrierKind::Torus: {
      const gp_Pnt inPlane = iPoint.Translated(-axis * gp_Vec(iCarrier.origin, iPoint).Dot(axis));
      // First the nearest point of the core circle, then a step of the minor radius towards the
      // point. With radii 5 and 1 about Z, (9, 0, 3) gives core (5, 0, 0), tube direction (0.8, 0,
      // 0.6) and result (5.8, 0, 0.6).
      const gp_Pnt core = iCarrier.origin.Translated(gp_Vec(Radial(iCarrier, inPlane)) * iCarrier.radius);
      const gp_Vec tube(core, iPoint);
      // A point on the core circle is equally far from the whole tube section; the axis is square
      // to the circle, so it leads to a valid point of that section.
      const gp_Dir direction = tube.Magnitude() > gp::Resolution() ? gp_Dir(tube) : iCarrier.axis;
      return core.Translated(gp_Vec(direction) * iCarrier.minor);
    }
    case YaxCarrierKind::Curve: return iCarrier.curve ? NearestOnCurve(*iCarrier.curve, iPoint) : iPoint;
    case YaxCarrierKind::Surface:
      return iCarrier.surface ? NearestOnSurface(*iCarrier.surface, iPoint) : iPoint;
  }
  return iPoint;
}
