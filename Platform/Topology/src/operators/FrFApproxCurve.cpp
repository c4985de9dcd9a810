// A p-NURBS that follows (U(t), V(t)) on a surface within a tolerance in space.

#include "YaxFrFApproxCurve.h"

#include <BSplCLib.hxx>
#include <Geom2dAPI_PointsToBSpline.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>

#include "OperatorKernel.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxMathFunctionX.h"

namespace {

// Samples double from the first count until the fit holds, up to the last.
constexpr int kFirstSamples = 9;
// The count goes 9, 17, 33 and on to 1025, which the doubling hits exactly, so a curve that never
// meets the tolerance costs eight fits.
constexpr int kMaxSamples = 1025;
constexpr int kMinDegree = 3;
constexpr int kMaxDegree = 8;

// The kernel's fit runs over [0, 1] whatever parameters it was given; its knots are moved to
// [t0, t1], so that the curve's parameter is t again.
Handle(Geom2d_BSplineCurve)
    OnInterval(const Handle(Geom2d_BSplineCurve) & iCurve, double iFirst, double iLast) {
  TColStd_Array1OfReal knots(1, iCurve->NbKnots());
  iCurve->Knots(knots);
  // The knots are mapped linearly onto the new range, while poles, multiplicities and degree stay
  // as they are. The curve therefore keeps its shape and only its parameter changes: a knot at
  // 0.25 on [0, 1] lands at 3 on [2, 6].
  BSplCLib::Reparametrize(iFirst, iLast, knots);
  TColStd_Array1OfInteger multiplicities(1, iCurve->NbKnots());
  iCurve->Multiplicities(multiplicities);
  TColgp_Array1OfPnt2d poles(1, iCurve->NbPoles());
  iCurve->Poles(poles);
  return new Geom2d_BSplineCurve(poles, knots, multiplicities, iCurve->Degree());
}

}  // namespace

YaxFrFApproxCurve::YaxFrFApproxCurve(YaxGeoFactory* iFactory, YaxMathFunctionX* iU, YaxMathFunctionX* iV,
                                     const YaxCrvLimits& iInterval, YaxSurface* iSurface, double iTolerance)
    : _factory(iFactory), _u(iU), _v(iV), _interval(iInterval), _surface(iSurface), _tolerance(iTolerance) {
  // The two functions are counted references, held from here until the destructor releases them.
  // The factory and the surface are kept as plain pointers, so they must outlive the operator.
  if (_u) _u->AddRef();
  if (_v) _v->AddRef();
}

YaxFrFApproxCurve::~YaxFrFApproxCurve() {
  if (_u) _u->Release();
  if (_v) _v->Release();
}

YaxFrFApproxCurve* YaxCreateFrFApproxCurve(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                           YaxMathFunctionX* iU, YaxMathFunctionX* iV,
                                           const YaxCrvLimits& iInterval, YaxSurface* iSurface,
                                           double iTolerance, int iSkill) {
  // Only the pointers are tested here. The interval and the tolerance are checked when Run is
  // called.
  if (!iFactory || !iU || !iV || !iSurface) return nullptr;
  return new YaxFrFApproxCurve(iFactory, iU, iV, iInterval, iSurface, iTolerance);
}

int YaxFrFApproxCurve::Run() {
  // Cleared first, so that a run that fails does not leave the curve of an earlier one.
  _result = nullptr;
  if (!_factory || !_u || !_v || !_surface) return kBadInput;
  const double t0 = _interval.GetFirstParam(), t1 = _interval.GetLastParam();
  // The comparisons are written negated so that a NaN bound or tolerance is refused too. An
  // interval of zero length is refused as well, as the knots could not be spread over it.
  if (!(t1 > t0) || !std::isfinite(t0) || !std::isfinite(t1) || !(_tolerance > 0.0)) return kBadInput;
  const Handle(Adaptor3d_Surface) surface = YaxSurfaceAdaptor(*_surface);
  auto exact = [&](double t) { return surface->Value(_u->Eval(t), _v->Eval(t)); };
  try {
    Handle(Geom2d_BSplineCurve) best;
    double bestDeviation = -1.0;
    // 2n - 1 keeps the former samples and adds the middle of each gap between them.
    for (int samples = kFirstSamples; samples <= kMaxSamples; samples = 2 * samples - 1) {
      TColgp_Array1OfPnt2d points(1, samples);
      TColStd_Array1OfReal params(1, samples);
      double speed = 0.0;
      for (int k = 1; k <= samples; ++k) {
        const double t = t0 + (t1 - t0) * (k - 1) / (samples - 1);
        params(k) = t;
        points(k) = gp_Pnt2d(_u->Eval(t), _v->Eval(t));
        gp_Pnt p;
        gp_Vec du, dv;
        surface->D1(points(k).X(), points(k).Y(), p, du, dv);
        // The longest first derivative met at the samples bounds how far a small step in u or v
        // moves the point in space. With a speed of 10 and a tolerance of 0.01 the fit gets 0.5 *
        // 0.01 / 10 = 0.0005, so an error of that size in both u and v moves the point by about
        // 0.01 at most.
        speed = std::max({speed, du.Magnitude(), dv.Magnitude()});
      }
      // A tolerance in (u, v) that stays under the one in space where the surface runs fastest.
      const double tolerance2d = 0.5 * _tolerance / std::max(speed, 1e-12);
      Geom2dAPI_PointsToBSpline fit(points, params, kMinDegree, kMaxDegree, GeomAbs_C2, tolerance2d);
      // A failed fit is not final: the loop goes on with the denser samples, and the best curve so
      // far is kept.
      if (!fit.IsDone()) continue;
      const Handle(Geom2d_BSplineCurve) curve = OnInterval(fit.Curve(), t0, t1);
      // The deviation in space, between the samples as well as at them.
      double deviation = 0.0;
      // Even k fall on the samples and odd k halfway between them, so 9 samples are checked at 17
      // points.
      for (int k = 0; k <= 2 * (samples - 1); ++k) {
        const double t = t0 + (t1 - t0) * k / (2.0 * (samples - 1));
        const gp_Pnt2d uv = curve->Value(t);
        deviation = std::max(deviation, surface->Value(uv.X(), uv.Y()).Distance(exact(t)));
      }
      // A negative deviation means that no curve is held yet. More samples do not guarantee a
      // closer fit, so the closest curve is kept rather than the last one.
      if (bestDeviation < 0.0 || deviation < bestDeviation) {
        best = curve;
        bestDeviation = deviation;
      }
      if (deviation <= _tolerance) break;
    }
    if (best.IsNull()) return kKernelFailure;
    _result = YaxCreatePCurve(*_factory, best, _surface, YaxCrvLimits(t0, t1));
    if (!_result) return kKernelFailure;
    // The closest curve is handed out even when it misses the tolerance. The return code is what
    // tells the two cases apart.
    return bestDeviation <= _tolerance ? 0 : kToleranceNotReached;
  } catch (const Standard_Failure&) {
    return kKernelFailure;
  }
}
