// Projections of a point on a surface, and the nearest point of a curve.

#include "YaxProjection.h"

#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPS.hxx>
#include <GeomAPI_IntCS.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_Line.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>

#include "OperatorKernel.h"
#include "YaxDistanceMin.h"

namespace {
// For the surface extrema this is a tolerance on u and v, so it is measured in parameters and not
// in lengths.
constexpr double kExtremaTolerance = 1e-9;
}

YaxProjection::YaxProjection(const YaxPoint* iPoint, const YaxSurface* iSurface,
                             const YaxMathVector* iDirection)
    : _point(iPoint), _surface(iSurface) {
  // The limits are copied here, so Run works in the box that the surface had at construction.
  if (iSurface) _limits = iSurface->GetLimits();
  // A null direction vector counts as no direction: Run then looks for orthogonal projections.
  if (iDirection && !iDirection->IsNull()) {
    _hasDirection = true;
    _direction = iDirection->GetNormalized();
  }
}

YaxProjection* YaxCreateProjection(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                   const YaxPoint* iPoint, const YaxSurface* iSurface,
                                   const YaxMathVector* iDirection, int iSkill) {
  if (!iPoint || !iSurface) return nullptr;
  return new YaxProjection(iPoint, iSurface, iDirection);
}

int YaxProjection::Run() {
  _solutions.clear();
  // With both indices at 0, GetDistance and GetParam already answer for the nearest solution; the
  // first NextSolution stays on it and only moves _next to 1.
  _next = _current = 0;
  if (!_point || !_surface) return 1;
  const gp_Pnt point = YaxToGp(_point->GetCoordinates());
  const double u1 = _limits.GetUMin(), u2 = _limits.GetUMax(), v1 = _limits.GetVMin(), v2 = _limits.GetVMax();
  try {
    if (_hasDirection) {
      Handle(Geom_Line) line = new Geom_Line(point, gp_Dir(YaxToGpVec(_direction)));
      // The carrier can reach beyond the face's limits, hence the test on u and v below, which
      // keeps points on the border. The orthogonal branch needs no such test, since the limits go
      // into the extrema.
      GeomAPI_IntCS crossings(line, _surface->GetCarrier().surface);
      if (!crossings.IsDone()) return 1;
      for (int k = 1; k <= crossings.NbPoints(); ++k) {
        double u = 0.0, v = 0.0, w = 0.0;
        crossings.Parameters(k, u, v, w);
        // The line's direction has unit length, so |w| is the distance, and crossings behind the
        // point count too: w = -3 and w = 5 give distances 3 and 5, the one behind first.
        if (u >= u1 && u <= u2 && v >= v1 && v <= v2) _solutions.push_back({std::abs(w), u, v});
      }
    } else {
      // Every stationary point of the distance is an orthogonal projection, farthest ones included.
      Extrema_ExtPS extrema(point, *YaxSurfaceAdaptor(*_surface), u1, u2, v1, v2, kExtremaTolerance,
                            kExtremaTolerance);
      if (!extrema.IsDone()) return 1;
      for (int k = 1; k <= extrema.NbExt(); ++k) {
        double u = 0.0, v = 0.0;
        extrema.Point(k).Parameter(u, v);
        _solutions.push_back({std::sqrt(extrema.SquareDistance(k)), u, v});
      }
    }
  } catch (const Standard_Failure&) {
    // The failure may come after some solutions were stored, and a failed run must not offer a
    // partial list.
    _solutions.clear();
    return 1;
  }
  std::stable_sort(_solutions.begin(), _solutions.end(),
                   [](const Solution& a, const Solution& b) { return a.distance < b.distance; });
  // Finding no projection is still a success; the caller learns of it from the first NextSolution.
  return 0;
}

bool YaxProjection::NextSolution() {
  // At the end _current stays on the last solution, so the getters keep answering for it.
  if (_next >= _solutions.size()) return false;
  _current = _next++;
  return true;
}

double YaxProjection::GetDistance() const {
  // Zero also stands for an empty list, so it means contact only after NextSolution has answered
  // true.
  return _current < _solutions.size() ? _solutions[_current].distance : 0.0;
}

void YaxProjection::GetParam(YaxSurParam& oParam) const {
  if (_current >= _solutions.size()) return;
  oParam = YaxSurParam(_solutions[_current].u, _solutions[_current].v, _surface);
}

YaxDistanceMin* YaxCreateDistanceMin(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                     const YaxPoint* iPoint, const YaxCurve* iCurve, int iSkill) {
  if (!iPoint || !iCurve) return nullptr;
  return new YaxDistanceMin(iPoint, iCurve);
}

int YaxDistanceMin::Run() {
  if (!_point || !_curve) return 1;
  const Handle(Adaptor3d_Curve) curve = YaxCurveAdaptor(*_curve);
  if (curve.IsNull()) return 1;
  const gp_Pnt point = YaxToGp(_point->GetCoordinates());
  // The limits may run backwards: 5 to 2 is searched as 2 to 5.
  const double first = std::min(_curve->GetLimits().GetFirstParam(), _curve->GetLimits().GetLastParam());
  const double last = std::max(_curve->GetLimits().GetFirstParam(), _curve->GetLimits().GetLastParam());
  try {
    // The ends first, then the stationary points inside the limits.
    double bestParam = first;
    // An end can be nearest without being stationary. For a segment on the x axis from 0 to 10 and
    // the point (13, 4), the foot at 13 is outside, and the end at 10 wins with square 9 + 16 =
    // 25, distance 5.
    double bestSquare = curve->Value(first).SquareDistance(point);
    if (curve->Value(last).SquareDistance(point) < bestSquare) {
      bestParam = last;
      bestSquare = curve->Value(last).SquareDistance(point);
    }
    Extrema_ExtPC extrema(point, *curve, first, last, kExtremaTolerance);
    // When the extrema are not done, the better end stands as the answer.
    if (extrema.IsDone())
      for (int k = 1; k <= extrema.NbExt(); ++k)
        if (extrema.SquareDistance(k) < bestSquare) {
          bestSquare = extrema.SquareDistance(k);
          bestParam = extrema.Point(k).Parameter();
        }
    _distance = std::sqrt(bestSquare);
    _param = YaxCrvParam(bestParam, _curve);
    return 0;
  } catch (const Standard_Failure&) {
    return 1;
  }
}
