// Curves, p-curves and edge curves over their kernel carriers.

#include <GCE2d_MakeLine.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <gp_Circ.hxx>
#include <gp_Lin.hxx>

#include <cmath>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"
#include "YaxInvariance.h"

// Evaluates curves in space, curves in the parameter plane of a surface and the edge curves that
// combine them. YaxMakeCurve and YaxMakePCurve wrap a kernel curve in a carrier and choose the
// type from its basis. The virtual Eval does the work, and GetPoint and the bounding box are built
// on it. An edge curve passes evaluation to its 3D curve or, failing that, to its first p-curve.
// When the kernel throws during Eval, the outputs keep the values they had, so callers should
// initialise them.
void YaxCrvParam::SetParam(double iRatio, const YaxCrvParam& iFirst, const YaxCrvParam& iSecond) {
  // Ratio 0 gives the first parameter and 1 the second; 0.25 between 2 and 10 gives 4.
  _param = (1.0 - iRatio) * iFirst.GetParam() + iRatio * iSecond.GetParam();
  // A curve that is already set stays; otherwise the first parameter's curve is taken over.
  if (!_curve) _curve = iFirst.GetCurve();
}

YaxCurve::YaxCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                   const YaxCrvLimits& iLimits)
    : YaxGeometry(iFactory, iTag), _carrier(std::move(iCarrier)), _limits(iLimits) {}

YaxCurve::~YaxCurve() = default;
// The deleter is defined where YaxCurveCarrier is complete, so other code can hold the pointer
// with only a declaration of the type.
void YaxCurveCarrierDeleter::operator()(YaxCurveCarrier* iCarrier) const { delete iCarrier; }

void YaxCurve::GetLimits(YaxCrvLimits& oLimits) const {
  // The limits are rebuilt so that both parameters refer to this curve, whatever curve the stored
  // ones carry.
  oLimits =
      YaxCrvLimits(YaxCrvParam(_limits.GetFirstParam(), this), YaxCrvParam(_limits.GetLastParam(), this));
}

void YaxCurve::Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
                    YaxMathVector* oTangent, YaxMathVector* oSecond) const {
  const Handle(Geom_Curve)& curve = _carrier->curve;
  // A carrier made for a p-curve has no 3D curve. The outputs are then left as they are.
  if (curve.IsNull()) return;
  try {
    gp_Pnt point;
    gp_Vec tangent, second;
    // The second derivative is computed only on request. The other commands share D1, and for
    // Point the tangent is dropped below.
    if (iCommand == YaxCrvEvalCommand::PointAndDerivatives)
      curve->D2(iParam.GetParam(), point, tangent, second);
    else
      curve->D1(iParam.GetParam(), point, tangent);
    oPoint = YaxToMath(point);
    if (oTangent && iCommand != YaxCrvEvalCommand::Point) *oTangent = YaxToMath(tangent);
    if (oSecond && iCommand == YaxCrvEvalCommand::PointAndDerivatives) *oSecond = YaxToMath(second);
  } catch (const Standard_Failure&) {
  }
}

YaxMathPoint YaxCurve::GetPoint(double iParam) const {
  // If the evaluation fails, the caller gets this default point.
  YaxMathPoint point;
  Eval(YaxCrvParam(iParam, this), YaxCrvEvalCommand::Point, point);
  return point;
}

bool YaxCurve::IsInvariant(const YaxMathTransformation& iMap, int iMode) const {
  return YaxIsCurveInvariant(*this, iMap, GetContainer()->GetTolerance());
}

YaxMathBox YaxCurve::GetBoundingBox() const {
  // Sampled within the limits, then widened by the chord error that the sampling may miss.
  constexpr int kSamples = 32;
  YaxMathBox box;
  const double t0 = _limits.GetFirstParam(), t1 = _limits.GetLastParam();
  YaxMathPoint previous = GetPoint(t0);
  box.Add(previous);
  double step = 0.0;
  for (int k = 1; k <= kSamples; ++k) {
    // The calls go through the virtual Eval, so the same sampling serves p-curves and edge curves.
    // The limits have to be finite for the steps to make sense.
    const YaxMathPoint point = GetPoint(t0 + (t1 - t0) * k / kSamples);
    step = std::max(step, point.DistanceTo(previous));
    box.Add(point);
    previous = point;
  }
  // The margin is the longest chord, far more than the usual sag. A full circle of radius 10 has
  // chords of about 1.96 and a sag of about 0.05, so the box is generous rather than tight.
  box.Enlarge(step);
  return box;
}

YaxLine::YaxLine(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                 const YaxCrvLimits& iLimits, const YaxMathPoint& iOrigin, const YaxMathVector& iDirection)
    : YaxCurve(iFactory, iTag, std::move(iCarrier), iLimits), _origin(iOrigin), _direction(iDirection) {}

YaxCircle::YaxCircle(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                     const YaxCrvLimits& iLimits, const YaxMathAxis& iAxis, double iRadius)
    : YaxCurve(iFactory, iTag, std::move(iCarrier), iLimits), _axis(iAxis), _radius(iRadius) {}

// The surface is kept as a plain pointer and not owned, so it has to outlive the p-curve.
YaxPCurve::YaxPCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                     const YaxCrvLimits& iLimits, YaxGeometryType iKind, YaxSurface* iSurface)
    : YaxCurve(iFactory, iTag, std::move(iCarrier), iLimits), _kind(iKind), _surface(iSurface) {}

YaxSurParam YaxPCurve::GetSurParam(double iParam) const {
  const Handle(Geom2d_Curve)& curve = GetCarrier().curve2d;
  try {
    const gp_Pnt2d uv = curve->Value(iParam);
    return {uv.X(), uv.Y(), _surface};
  } catch (const Standard_Failure&) {
    // A failure gives (0, 0), which a caller cannot tell from a real point there.
    return {0.0, 0.0, _surface};
  }
}

// In space on the surface: C(t) = S(u(t), v(t)), C' = Su u' + Sv v' and
// C'' = Suu u'^2 + 2 Suv u' v' + Svv v'^2 + Su u'' + Sv v''.
void YaxPCurve::Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
                     YaxMathVector* oTangent, YaxMathVector* oSecond) const {
  const Handle(Geom2d_Curve)& curve = GetCarrier().curve2d;
  const Handle(Geom_Surface)& surface = _surface->GetCarrier().surface;
  try {
    gp_Pnt2d uv;
    gp_Vec2d duv, d2uv;
    gp_Pnt point;
    gp_Vec du, dv, duu, dvv, duv3;
    const bool second = iCommand == YaxCrvEvalCommand::PointAndDerivatives;
    if (second) {
      curve->D2(iParam.GetParam(), uv, duv, d2uv);
      // The kernel returns the mixed derivative last, after the two pure ones, so duv3 is Suv and
      // gets the factor 2 below.
      surface->D2(uv.X(), uv.Y(), point, du, dv, duu, dvv, duv3);
    } else {
      curve->D1(iParam.GetParam(), uv, duv);
      surface->D1(uv.X(), uv.Y(), point, du, dv);
    }
    oPoint = YaxToMath(point);
    // The tangent is the derivative by the curve parameter and is not normalised. It is zero where
    // the p-curve moves only in a direction in which the surface does not, as along a pole.
    if (oTangent && iCommand != YaxCrvEvalCommand::Point) *oTangent = YaxToMath(du * duv.X() + dv * duv.Y());
    if (oSecond && second)
      *oSecond = YaxToMath(duu * (duv.X() * duv.X()) + duv3 * (2.0 * duv.X() * duv.Y()) +
                           dvv * (duv.Y() * duv.Y()) + du * d2uv.X() + dv * d2uv.Y());
  } catch (const Standard_Failure&) {
  }
}

void YaxPCurve::GetStartAndEnd(YaxSurParam& oStart, YaxSurParam& oEnd) const {
  oStart = GetSurParam(GetLimits().GetFirstParam());
  oEnd = GetSurParam(GetLimits().GetLastParam());
}

namespace {

// t -> one coordinate of a 2D curve; holds the curve.
class YaxPCurveCoordinate : public YaxMathFunctionX {
 public:
  YaxPCurveCoordinate(const Handle(Geom2d_Curve) & iCurve, int iCoordinate)
      : _curve(iCurve), _coordinate(iCoordinate) {}
  double Eval(double iT) const override {
    try {
      const gp_Pnt2d uv = _curve->Value(iT);
      // Coordinate 0 is u; any other value gives v.
      return _coordinate == 0 ? uv.X() : uv.Y();
    } catch (const Standard_Failure&) {
      return 0.0;
    }
  }

 private:
  // The handle shares ownership, so the function stays usable after the YaxPCurve that made it is
  // gone.
  Handle(Geom2d_Curve) _curve;
  int _coordinate;
};

}  // namespace

// Both functions are created with new and no pointer to them is kept here, so releasing them falls
// to the receiver.
void YaxPCurve::GetEquation(YaxMathFunctionX*& oU, YaxMathFunctionX*& oV) const {
  const Handle(Geom2d_Curve)& curve = GetCarrier().curve2d;
  Handle(Geom2d_Curve) basis = curve;
  // Trimming restricts the range but leaves the parameter as it is, so the equation of the basis
  // line holds for the same t.
  if (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
  if (auto line = Handle(Geom2d_Line)::DownCast(basis)) {
    // U(t) = u0 + t du and V(t) = v0 + t dv: the degree-1 polynomials that a p-line is.
    const gp_Pnt2d o = line->Location();
    const gp_Dir2d d = line->Direction();
    // Coefficients run from the constant upwards. A line through (1, 2) with direction (0.6, 0.8)
    // gives {1, 0.6} and {2, 0.8}, so t = 5 is the point (4, 6).
    oU = new YaxMathPolynomX(std::vector<double>{o.X(), d.X()});
    oV = new YaxMathPolynomX(std::vector<double>{o.Y(), d.Y()});
    return;
  }
  oU = new YaxPCurveCoordinate(curve, 0);
  oV = new YaxPCurveCoordinate(curve, 1);
}

bool YaxPCurve::IsInvariant(const YaxMathTransformation& iMap, int iMode) const {
  // A reference curve, if set, decides. Without one only the identity counts as leaving the curve
  // unchanged.
  if (_reference) return _reference->IsInvariant(iMap, iMode);
  return iMap.IsIdentity();
}

YaxEdgeCurve::YaxEdgeCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                           const YaxCrvLimits& iLimits, YaxCurve* iCurve3d, std::vector<YaxPCurve*> iPCurves)
    : YaxCurve(iFactory, iTag, std::move(iCarrier), iLimits),
      _curve3d(iCurve3d),
      _pcurves(std::move(iPCurves)) {}

void YaxEdgeCurve::Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
                        YaxMathVector* oTangent, YaxMathVector* oSecond) const {
  // The p-curve is evaluated at the same parameter, so it must be parametrised like the edge. With
  // neither curve the outputs stay untouched.
  if (_curve3d)
    _curve3d->Eval(iParam, iCommand, oPoint, oTangent, oSecond);
  else if (!_pcurves.empty())
    _pcurves.front()->Eval(iParam, iCommand, oPoint, oTangent, oSecond);
}

bool YaxEdgeCurve::IsInvariant(const YaxMathTransformation& iMap, int iMode) const {
  return _curve3d ? _curve3d->IsInvariant(iMap, iMode) : iMap.IsIdentity();
}

YaxCurve* YaxEdgeCurve::GetReportedCurve() const {
  // The first p-curve on a plane is preferred to the 3D curve. If there is none, the result is the
  // 3D curve, which may be null.
  for (YaxPCurve* pcurve : _pcurves)
    if (pcurve->GetSurface()->GetType() == YaxGeometryType::Plane) return pcurve;
  return _curve3d;
}

YaxEdgeCurveIterator::YaxEdgeCurveIterator(const YaxEdgeCurve* iCurve, YaxULONG32 iTargetType,
                                           YaxBoolean iLeafScan, YaxBoolean iRepetitions) {
  // A null curve gives an empty iteration: the first Next returns null.
  if (!iCurve) return;
  auto take = [&](YaxCurve* curve) {
    // Keeps curves of the wanted type and takes each object once, even if it is listed several
    // times. The set is fixed here, so later changes to the edge curve do not affect the
    // iteration.
    if (curve && curve->IsATypeOf(iTargetType) &&
        std::find(_curves.begin(), _curves.end(), curve) == _curves.end())
      _curves.push_back(curve);
  };
  // The 3D curve comes before the p-curves, in case both fit the type.
  take(iCurve->GetCurve3D());
  for (YaxPCurve* pcurve : iCurve->GetPCurves()) take(pcurve);
}

// After the last curve each further call returns null again.
YaxCurve* YaxEdgeCurveIterator::Next() { return _next < _curves.size() ? _curves[_next++] : nullptr; }

std::unique_ptr<YaxCurve> YaxMakeCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                       const Handle(Geom_Curve) & iCurve, const YaxCrvLimits& iLimits) {
  auto carrier = YaxCurveCarrierPtr(new YaxCurveCarrier);
  carrier->curve = iCurve;
  // The trims are peeled off only to recognise the type; the carrier keeps the curve as it was
  // given.
  Handle(Geom_Curve) basis = iCurve;
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
  GeomAdaptor_Curve adaptor(basis);
  if (adaptor.GetType() == GeomAbs_Line) {
    const gp_Lin line = adaptor.Line();
    // The direction of a gp_Lin has unit length, and SameCurve relies on this when it projects
    // onto the line.
    return std::make_unique<YaxLine>(iFactory, iTag, std::move(carrier), iLimits, YaxToMath(line.Location()),
                                     YaxToMath(line.Direction()));
  }
  if (adaptor.GetType() == GeomAbs_Circle) {
    const gp_Circ circle = adaptor.Circle();
    const gp_Ax2& frame = circle.Position();
    // The normal of the circle becomes the third direction of the axis system, with the kernel's
    // own x and y directions kept.
    const YaxMathAxis axis(YaxToMath(frame.Location()), YaxToMath(frame.XDirection()),
                           YaxToMath(frame.YDirection()), YaxToMath(frame.Direction()));
    return std::make_unique<YaxCircle>(iFactory, iTag, std::move(carrier), iLimits, axis, circle.Radius());
  }
  // Whatever is neither a line nor a circle ends here, an ellipse as well as a spline.
  return std::make_unique<YaxFreeFormCurve>(iFactory, iTag, std::move(carrier), iLimits);
}

std::unique_ptr<YaxPCurve> YaxMakePCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                         const Handle(Geom2d_Curve) & iCurve, YaxSurface* iSurface,
                                         const YaxCrvLimits& iLimits) {
  auto carrier = YaxCurveCarrierPtr(new YaxCurveCarrier);
  carrier->curve2d = iCurve;
  Handle(Geom2d_Curve) basis = iCurve;
  while (auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(basis)) basis = trimmed->BasisCurve();
  const Geom2dAdaptor_Curve adaptor(basis);
  // The kind describes the curve in the (u, v) plane, not in space: a PLine on a cylinder can be a
  // helix. Other 2D curves, an ellipse included, are reported as PNurbs.
  const YaxGeometryType kind = adaptor.GetType() == GeomAbs_Line     ? YaxGeometryType::PLine
                               : adaptor.GetType() == GeomAbs_Circle ? YaxGeometryType::PCircle
                                                                     : YaxGeometryType::PNurbs;
  return std::make_unique<YaxPCurve>(iFactory, iTag, std::move(carrier), iLimits, kind, iSurface);
}
