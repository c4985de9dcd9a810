// Adaptors, parameters and transformations for the operators.

#include "OperatorKernel.h"

#include <Adaptor3d_CurveOnSurface.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

#include "YaxGeoFactory.h"

namespace {

// A geometry without a container is treated as part of a model of size 1e6.
double ModelSize(const YaxGeometry& iGeometry) {
  const YaxGeoFactory* factory = iGeometry.GetContainer();
  return factory ? factory->GetModelSize() : 1e6;
}

// The end of a range: the kernel's where finite, else the stored one, within the model.
double Bounded(double iKernel, double iStored, double iModelSize) {
  // The kernel marks an open end with a huge but finite number, so isfinite alone would let it
  // through; the comparison with Precision::Infinite catches it. In a model of size 1e6, an open
  // end with 50 stored gives 50, and one with 1e7 stored is clipped to 1e6.
  const double value =
      std::isfinite(iKernel) && std::abs(iKernel) < Precision::Infinite() ? iKernel : iStored;
  return std::clamp(value, -iModelSize, iModelSize);
}

// value + k period, the smallest such value not below iLower (less a hair, so that the lower limit
// itself is kept).
double IntoPeriod(double iValue, double iLower, double iPeriod) {
  // Without a positive period or a finite lower limit there is nothing to shift by, so the value
  // is returned as it is.
  if (!(iPeriod > 0.0) || !std::isfinite(iLower)) return iValue;
  const double hair = 1e-12 * iPeriod;
  // With lower limit 0 and period 4, the value 9 gives floor(2.25) = 2 and becomes 1, and -1 gives
  // floor(-0.25) = -1 and becomes 3. The hair matters at the limit: -1e-13 stays where it is
  // instead of jumping to almost 4.
  return iValue - std::floor((iValue - iLower + hair) / iPeriod) * iPeriod;
}

// Trims can be nested, hence the loop. Only trims are removed: an offset curve stays whole, as its
// basis is a different curve. Trimming keeps the parameter, so values on the basis hold for the
// trimmed curve too.
Handle(Geom_Curve) Basis(Handle(Geom_Curve) iCurve) {
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(iCurve)) iCurve = trimmed->BasisCurve();
  return iCurve;
}

Handle(Geom2d_Curve) Basis(Handle(Geom2d_Curve) iCurve) {
  while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(iCurve)) iCurve = trimmed->BasisCurve();
  return iCurve;
}

Handle(Geom_Surface) Basis(Handle(Geom_Surface) iSurface) {
  while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(iSurface))
    iSurface = trimmed->BasisSurface();
  return iSurface;
}

double ParameterOn2d(const Handle(Geom2d_Curve) & iCurve, const gp_Pnt2d& iPoint, double iFirst,
                     double iLast) {
  // Lines and circles are solved directly, and the answer may then lie outside the given range.
  // Other curves are searched within it, and the start of the range is answered when the
  // projection finds no point.
  const Geom2dAdaptor_Curve basis(Basis(iCurve));
  if (basis.GetType() == GeomAbs_Line) return ElCLib::Parameter(basis.Line(), iPoint);
  if (basis.GetType() == GeomAbs_Circle) return ElCLib::Parameter(basis.Circle(), iPoint);
  Geom2dAPI_ProjectPointOnCurve projection(iPoint, iCurve, iFirst, iLast);
  return projection.NbPoints() > 0 ? projection.LowerDistanceParameter() : iFirst;
}

double ParameterOn3d(const Handle(Geom_Curve) & iCurve, const gp_Pnt& iPoint, double iFirst, double iLast) {
  const GeomAdaptor_Curve basis(Basis(iCurve));
  if (basis.GetType() == GeomAbs_Line) return ElCLib::Parameter(basis.Line(), iPoint);
  if (basis.GetType() == GeomAbs_Circle) return ElCLib::Parameter(basis.Circle(), iPoint);
  if (basis.GetType() == GeomAbs_Ellipse) return ElCLib::Parameter(basis.Ellipse(), iPoint);
  GeomAPI_ProjectPointOnCurve projection(iPoint, iCurve, iFirst, iLast);
  return projection.NbPoints() > 0 ? projection.LowerDistanceParameter() : iFirst;
}

}  // namespace

const YaxCurve* YaxEvaluatingCurve(const YaxCurve& iCurve) {
  // Only edge curves are looked through. A p-curve is returned as it is, so callers test for that
  // type before they choose between the 2D and the 3D carrier.
  if (iCurve.GetType() != YaxGeometryType::EdgeCurve) return &iCurve;
  const auto& edgeCurve = static_cast<const YaxEdgeCurve&>(iCurve);
  if (edgeCurve.GetCurve3D()) return edgeCurve.GetCurve3D();
  return edgeCurve.GetPCurves().empty() ? nullptr : edgeCurve.GetPCurves().front();
}

Handle(Adaptor3d_Curve) YaxCurveAdaptor(const YaxCurve& iCurve) {
  const YaxCurve* curve = YaxEvaluatingCurve(iCurve);
  if (!curve) return {};
  if (curve->IsATypeOf(YaxGeometryType::PCurve)) {
    const auto* pcurve = static_cast<const YaxPCurve*>(curve);
    if (pcurve->GetCarrier().curve2d.IsNull() || !pcurve->GetSurface()) return {};
    Handle(Geom2dAdaptor_Curve) curve2d = new Geom2dAdaptor_Curve(pcurve->GetCarrier().curve2d);
    // The curve on the surface runs under the parameter of its 2D curve. The surface comes without
    // its trim, so the 2D curve may leave the surface's limits and still be evaluated.
    return new Adaptor3d_CurveOnSurface(curve2d, YaxSurfaceAdaptor(*pcurve->GetSurface()));
  }
  if (curve->GetCarrier().curve.IsNull()) return {};
  return new GeomAdaptor_Curve(curve->GetCarrier().curve);
}

Handle(Adaptor3d_Surface) YaxSurfaceAdaptor(const YaxSurface& iSurface) {
  // Trims are taken off so that points outside the stored limits can be evaluated, which fits and
  // searches may ask for.
  return new GeomAdaptor_Surface(Basis(iSurface.GetCarrier().surface));
}

void YaxSearchRange(const YaxCurve& iCurve, double& oFirst, double& oLast) {
  const double size = ModelSize(iCurve);
  const YaxCrvLimits& limits = iCurve.GetLimits();
  // Infinite ends make Bounded fall back on the stored limits. That is the answer when there is no
  // carrier to ask.
  oFirst = Bounded(-Precision::Infinite(), limits.GetFirstParam(), size);
  oLast = Bounded(Precision::Infinite(), limits.GetLastParam(), size);
  const YaxCurve* curve = YaxEvaluatingCurve(iCurve);
  if (!curve) return;
  if (curve->IsATypeOf(YaxGeometryType::PCurve)) {
    const Handle(Geom2d_Curve) basis = Basis(curve->GetCarrier().curve2d);
    if (basis.IsNull()) return;
    // The domain is that of the untrimmed basis, so a trim does not narrow the search. A circle
    // gives 0 to 2 pi whatever is stored, while a line has open ends and gives the stored limits.
    // Those limits belong to the curve that was passed in, even when another one evaluates it.
    oFirst = Bounded(basis->FirstParameter(), limits.GetFirstParam(), size);
    oLast = Bounded(basis->LastParameter(), limits.GetLastParam(), size);
    return;
  }
  const Handle(Geom_Curve) basis = Basis(curve->GetCarrier().curve);
  if (basis.IsNull()) return;
  oFirst = Bounded(basis->FirstParameter(), limits.GetFirstParam(), size);
  oLast = Bounded(basis->LastParameter(), limits.GetLastParam(), size);
}

void YaxSearchRange(const YaxSurface& iSurface, double& oUMin, double& oUMax, double& oVMin, double& oVMax) {
  const double size = ModelSize(iSurface);
  const YaxSurLimits& limits = iSurface.GetLimits();
  double u1 = -Precision::Infinite(), u2 = Precision::Infinite(), v1 = u1, v2 = u2;
  const Handle(Geom_Surface) basis = Basis(iSurface.GetCarrier().surface);
  // Without a carrier the four values stay infinite, and the stored limits are used below.
  if (!basis.IsNull()) basis->Bounds(u1, u2, v1, v2);
  oUMin = Bounded(u1, limits.GetUMin(), size);
  oUMax = Bounded(u2, limits.GetUMax(), size);
  oVMin = Bounded(v1, limits.GetVMin(), size);
  oVMax = Bounded(v2, limits.GetVMax(), size);
}

double YaxParameterOf(const YaxCurve& iCurve, const gp_Pnt& iPoint) {
  const YaxCurve* curve = YaxEvaluatingCurve(iCurve);
  if (!curve) return 0.0;
  double first = 0.0, last = 0.0;
  YaxSearchRange(*curve, first, last);
  double parameter = first;
  bool periodic = false;
  double period = 0.0;
  if (curve->IsATypeOf(YaxGeometryType::PCurve)) {
    const auto* pcurve = static_cast<const YaxPCurve*>(curve);
    double u = 0.0, v = 0.0;
    // A p-curve takes two steps: the point is first brought to (u, v) on the surface, then the
    // parameter is looked for in the plane. The (u, v) has already been shifted into the period
    // that starts at the surface's lower limits, so the 2D curve has to lie in that same period to
    // be met.
    YaxParametersOf(*pcurve->GetSurface(), iPoint, u, v);
    const Handle(Geom2d_Curve)& curve2d = pcurve->GetCarrier().curve2d;
    parameter = ParameterOn2d(curve2d, gp_Pnt2d(u, v), first, last);
    periodic = curve2d->IsPeriodic();
    if (periodic) period = curve2d->Period();
  } else {
    const Handle(Geom_Curve)& curve3d = curve->GetCarrier().curve;
    parameter = ParameterOn3d(curve3d, iPoint, first, last);
    periodic = curve3d->IsPeriodic();
    if (periodic) period = curve3d->Period();
  }
  // The lower limit is that of the curve passed in, not of the one that evaluates it. On a circle
  // with limits from pi to 3 pi, a point at angle 0.5 comes out as 0.5 + 2 pi, about 6.78, which
  // lies within the limits.
  return periodic ? IntoPeriod(parameter, iCurve.GetLimits().GetFirstParam(), period) : parameter;
}

void YaxParametersOf(const YaxSurface& iSurface, const gp_Pnt& iPoint, double& oU, double& oV) {
  const Handle(Geom_Surface) basis = Basis(iSurface.GetCarrier().surface);
  const GeomAdaptor_Surface adaptor(basis);
  // Planes and quadrics, as well as tori, have a direct solution that needs no range. Other
  // surfaces are projected onto within the search range.
  switch (adaptor.GetType()) {
    case GeomAbs_Plane: ElSLib::Parameters(adaptor.Plane(), iPoint, oU, oV); break;
    case GeomAbs_Cylinder: ElSLib::Parameters(adaptor.Cylinder(), iPoint, oU, oV); break;
    case GeomAbs_Cone: ElSLib::Parameters(adaptor.Cone(), iPoint, oU, oV); break;
    case GeomAbs_Sphere: ElSLib::Parameters(adaptor.Sphere(), iPoint, oU, oV); break;
    case GeomAbs_Torus: ElSLib::Parameters(adaptor.Torus(), iPoint, oU, oV); break;
    default: {
      double u1 = 0.0, u2 = 0.0, v1 = 0.0, v2 = 0.0;
      YaxSearchRange(iSurface, u1, u2, v1, v2);
      GeomAPI_ProjectPointOnSurf projection(iPoint, basis, u1, u2, v1, v2);
      // The lower corner is set first, so that both outputs hold a value of the range even when
      // the projection finds nothing.
      oU = u1;
      oV = v1;
      if (projection.NbPoints() > 0) projection.LowerDistanceParameters(oU, oV);
      break;
    }
  }
  // The two directions are treated apart, since a surface may be periodic in one only, as a
  // cylinder is in U.
  if (basis->IsUPeriodic()) oU = IntoPeriod(oU, iSurface.GetLimits().GetUMin(), basis->UPeriod());
  if (basis->IsVPeriodic()) oV = IntoPeriod(oV, iSurface.GetLimits().GetVMin(), basis->VPeriod());
}

std::optional<gp_Trsf> YaxToKernelTransformation(const YaxMathTransformation& iMap) {
  const YaxMath3x3Matrix& matrix = iMap.GetMatrix();
  const YaxMathVector& t = iMap.GetVector();
  try {
    gp_Trsf trsf;
    // GetCoef counts rows and columns from 0 while gp_Trsf::Value counts from 1, hence the i - 1
    // and j - 1 in the comparison below.
    auto m = [&](int i, int j) { return matrix.GetCoef(i, j); };
    // The kernel takes the scale from the determinant and makes the rest orthogonal, so a
    // distorted matrix is silently altered. Scaling by 1, 1 and 2 has determinant 2 and would
    // become a uniform scale of about 1.26; the comparison then finds 1.26 against 1 and refuses
    // it. A singular matrix raises and is answered as nothing.
    trsf.SetValues(m(0, 0), m(0, 1), m(0, 2), t.GetX(), m(1, 0), m(1, 1), m(1, 2), t.GetY(), m(2, 0), m(2, 1),
                   m(2, 2), t.GetZ());
    // SetValues accepts a matrix that is only close to a similarity; refuse one that is not.
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j)
        if (std::abs(trsf.Value(i, j) - matrix.GetCoef(i - 1, j - 1)) >
            1e-9 * std::max(1.0, std::abs(trsf.ScaleFactor())))
          return std::nullopt;
    // Each coefficient has agreed to within 1e-9, or in proportion for larger scales: 1e-7 for a
    // scale of 100. The absolute value keeps this bound positive for a mirror, whose factor is
    // negative.
    return trsf;
  } catch (const Standard_Failure&) {
    return std::nullopt;
  }
}
