// Invariance of carriers under motions, and reduced transformations.

#include <cmath>

#include "YaxBody.h"
#include "YaxInvariance.h"
#include "YaxManifold.h"
#include "YaxMathConstants.h"

namespace {

// Decides whether a map leaves a curve or surface in place, and cuts a rigid motion down to the
// part a geometry can notice. Both reduce the geometry to a Carrier of kind, origin and
// directions, without its limits or radii; the reduction also follows cells and manifolds down to
// their geometry. The invariance tests compare the carrier with its image, using the resolution
// for lengths and the angular tolerance for directions. The reduction combines the smallest turn
// of the axis with the shift that matters for the kind.
enum class CarrierKind { Point, Line, Circle, Plane, Cylinder, Cone, Sphere, Torus, FreeForm, None };

// The unbounded carrier of a geometry: a centre or origin and an axis or normal.
struct Carrier {
  CarrierKind kind = CarrierKind::None;
  YaxMathPoint origin;
  YaxMathVector axis{0.0, 0.0, 1.0};
  // Lines and points leave both cross directions at these defaults, so a test for those kinds must
  // not rely on them.
  YaxMathVector first{1.0, 0.0, 0.0};
  YaxMathVector second{0.0, 1.0, 0.0};
};

Carrier OfKind(CarrierKind iKind) {
  Carrier carrier;
  carrier.kind = iKind;
  return carrier;
}

Carrier FromAxis(CarrierKind iKind, const YaxMathAxis& iAxis) {
  return {iKind, iAxis.GetOrigin(), iAxis.GetThirdDirection(), iAxis.GetFirstDirection(),
          iAxis.GetSecondDirection()};
}

Carrier OfSurface(const YaxSurface& iSurface) {
  switch (iSurface.GetType()) {
    case YaxGeometryType::Plane: return FromAxis(CarrierKind::Plane, iSurface.GetAxisSystem());
    case YaxGeometryType::Cylinder: return FromAxis(CarrierKind::Cylinder, iSurface.GetAxisSystem());
    case YaxGeometryType::Cone: {
      Carrier carrier = FromAxis(CarrierKind::Cone, iSurface.GetAxisSystem());
      // The apex replaces the origin of the axis system, since it is the point that a map keeping
      // the cone has to fix, which IsInvariant tests.
      carrier.origin = static_cast<const YaxCone&>(iSurface).GetApex();
      return carrier;
    }
    case YaxGeometryType::Sphere: return FromAxis(CarrierKind::Sphere, iSurface.GetAxisSystem());
    case YaxGeometryType::Torus: return FromAxis(CarrierKind::Torus, iSurface.GetAxisSystem());
    default: return OfKind(CarrierKind::FreeForm);
  }
}

Carrier OfCurve(const YaxCurve& iCurve) {
  const YaxCurve* curve = iCurve.GetReferenceCurve();
  if (!curve) return OfKind(CarrierKind::FreeForm);
  if (curve->GetType() == YaxGeometryType::Line) {
    const auto* line = static_cast<const YaxLine*>(curve);
    Carrier carrier = OfKind(CarrierKind::Line);
    carrier.origin = line->GetOrigin();
    carrier.axis = line->GetDirection();
    return carrier;
  }
  if (curve->GetType() == YaxGeometryType::Circle)
    return FromAxis(CarrierKind::Circle, static_cast<const YaxCircle*>(curve)->GetAxis());
  return OfKind(CarrierKind::FreeForm);
}

Carrier OfGeometry(const YaxGeometry* iGeometry) {
  // Null gives kind None, which is never invariant and never reduced; a cell without geometry ends
  // here too, through the recursion.
  if (!iGeometry) return {};
  if (iGeometry->IsATypeOf(YaxGeometryType::Point)) {
    Carrier carrier = OfKind(CarrierKind::Point);
    carrier.origin = static_cast<const YaxPoint*>(iGeometry)->GetCoordinates();
    return carrier;
  }
  if (iGeometry->IsATypeOf(YaxGeometryType::Curve)) return OfCurve(*static_cast<const YaxCurve*>(iGeometry));
  if (iGeometry->IsATypeOf(YaxGeometryType::Surface))
    return OfSurface(*static_cast<const YaxSurface*>(iGeometry));
  if (iGeometry->IsATypeOf(YaxGeometryType::Cell))
    return OfGeometry(static_cast<const YaxCell*>(iGeometry)->GetGeometry());
  // The first cell alone stands for the whole manifold.
  if (iGeometry->IsATypeOf(YaxGeometryType::CellManifold))
    return OfGeometry(static_cast<const YaxCellManifold*>(iGeometry)->GetFirstCell());
  return {};
}

struct Checks {
  const YaxMathTransformation& map;
  double length;
  double angle;

  bool Fixed(const YaxMathPoint& iPoint) const { return (map * iPoint).DistanceTo(iPoint) <= length; }
  bool OnLine(const YaxMathPoint& iPoint, const YaxMathPoint& iOrigin, const YaxMathVector& iAxis) const {
    const YaxMathVector w = iPoint - iOrigin;
    const YaxMathVector d = iAxis.GetNormalized();
    // Taking away the part of w along the axis leaves the distance to the line: with axis z, w =
    // (3, 4, 9) becomes (3, 4, 0), at distance 5.
    return (w - w.Dot(d) * d).Norm() <= length;
  }
  bool Parallel(const YaxMathVector& iA, const YaxMathVector& iB) const {
    // The cross product's length is the product of both lengths and the sine, so the bound is on
    // the sine whatever the lengths. Opposite vectors pass as parallel.
    return iA.Cross(iB).Norm() <= angle * iA.Norm() * iB.Norm();
  }
  // The unit vector stays a unit vector orthogonal to the axis.
  bool UnitAcross(const YaxMathVector& iVector, const YaxMathVector& iAxis) const {
    const YaxMathVector image = map * iVector;
    return std::abs(image.Norm() - 1.0) <= angle && std::abs(image.Dot(iAxis.GetNormalized())) <= angle;
  }
  // The map keeps lengths across the axis and the axis itself (up to its sense).
  bool SpinsAbout(const Carrier& iCarrier) const {
    const YaxMathVector image = map * iCarrier.axis;
    // The axis may be reversed but not stretched. The last test keeps the images of the two cross
    // directions perpendicular, which rules out a shear that leaves each at unit length.
    return Parallel(image, iCarrier.axis) && std::abs(image.Norm() - iCarrier.axis.Norm()) <= angle &&
           UnitAcross(iCarrier.first, iCarrier.axis) && UnitAcross(iCarrier.second, iCarrier.axis) &&
           std::abs((map * iCarrier.first).Dot(map * iCarrier.second)) <= angle;
  }
};

bool IsInvariant(const Carrier& iCarrier, const YaxMathTransformation& iMap, const YaxTolerance& iTolerance) {
  const Checks check{iMap, iTolerance.GetResolution(), iTolerance.GetAngularTolerance()};
  switch (iCarrier.kind) {
    case CarrierKind::Line:
      // A line may slide, flip or even stretch along itself, so lengths are not compared.
      return check.OnLine(iMap * iCarrier.origin, iCarrier.origin, iCarrier.axis) &&
             check.Parallel(iMap * iCarrier.axis, iCarrier.axis);
    case CarrierKind::Plane: {
      const YaxMathVector n = iCarrier.axis.GetNormalized();
      // Only movement along the normal counts: for the plane z = 0 a shift of (5, 2, 0) gives 0
      // and passes, while (5, 2, 1) gives 1.
      return std::abs((iMap * iCarrier.origin - iCarrier.origin).Dot(n)) <= check.length &&
             std::abs((iMap * iCarrier.first).Dot(n)) <= check.angle &&
             std::abs((iMap * iCarrier.second).Dot(n)) <= check.angle;
    }
    case CarrierKind::Cylinder:
      // The origin may slide along the axis, unlike the centre or apex in the cases below, which
      // must stay put.
      return check.OnLine(iMap * iCarrier.origin, iCarrier.origin, iCarrier.axis) &&
             check.SpinsAbout(iCarrier);
    case CarrierKind::Circle:
    case CarrierKind::Cone:
    case CarrierKind::Torus: return check.Fixed(iCarrier.origin) && check.SpinsAbout(iCarrier);
    case CarrierKind::Sphere: return check.Fixed(iCarrier.origin) && iMap.IsRigid();
    case CarrierKind::Point:
    // No symmetry is assumed for a free form, so just the identity keeps it.
    case CarrierKind::FreeForm: return iMap.IsIdentity();
    case CarrierKind::None: return false;
  }
  return false;
}

// The rotation about a line through iCentre that turns iFrom onto iTo by the smallest angle.
YaxMathTransformation SmallestTurn(const YaxMathPoint& iCentre, const YaxMathVector& iFrom,
                                   const YaxMathVector& iTo) {
  const YaxMathVector axis = iFrom.Cross(iTo);
  const double angle = iFrom.AngleTo(iTo);
  // Parallel and opposite vectors have a cross product near zero, which cannot serve as a rotation
  // axis.
  if (axis.Norm() <= 1.0e-15 || angle <= 0.0) return {};
  return YaxMathTransformation(angle, YaxMathLine(iCentre, axis));
}

}  // namespace

bool YaxIsCurveInvariant(const YaxCurve& iCurve, const YaxMathTransformation& iMap,
                         const YaxTolerance& iTolerance) {
  return IsInvariant(OfCurve(iCurve), iMap, iTolerance);
}

bool YaxIsSurfaceInvariant(const YaxSurface& iSurface, const YaxMathTransformation& iMap,
                           const YaxTolerance& iTolerance) {
  return IsInvariant(OfSurface(iSurface), iMap, iTolerance);
}

bool YaxReduceTransformation(const YaxGeometry* iGeometry, YaxMathTransformation& ioMap,
                             const YaxTolerance& iTolerance) {
  const Carrier carrier = OfGeometry(iGeometry);
  // A turn and a shift can only rebuild a rigid motion, so other maps are refused and ioMap stays
  // unchanged.
  if (carrier.kind == CarrierKind::None || carrier.kind == CarrierKind::FreeForm || !ioMap.IsRigid())
    return false;
  const YaxMathPoint image = ioMap * carrier.origin;
  const YaxMathVector axisImage = ioMap * carrier.axis;
  YaxMathTransformation reduced;
  switch (carrier.kind) {
    case CarrierKind::Point:
    // Any turn about the point or centre is dropped; only its displacement is kept.
    case CarrierKind::Sphere: reduced = YaxMathTransformation(image - carrier.origin); break;
    case CarrierKind::Line:
    case CarrierKind::Cylinder: {
      // Turn the axis, then slide across the image axis only.
      const YaxMathVector d = axisImage.GetNormalized();
      const YaxMathVector shift = image - carrier.origin;
      // The right factor acts first and fixes the origin, so the shift measured from there still
      // holds after the turn. With image axis z, a shift of (1, 2, 7) is cut to (1, 2, 0).
      reduced = YaxMathTransformation(shift - shift.Dot(d) * d) *
                SmallestTurn(carrier.origin, carrier.axis, axisImage);
      break;
    }
    case CarrierKind::Plane: {
      const YaxMathVector n = axisImage.GetNormalized();
      // The opposite of the line's case: only the part along the normal stays, so with normal z
      // the shift (1, 2, 7) becomes (0, 0, 7).
      reduced = YaxMathTransformation((image - carrier.origin).Dot(n) * n) *
                SmallestTurn(carrier.origin, carrier.axis, axisImage);
      break;
    }
    default:
      // Circle, cone and torus need the full shift of their centre or apex; what drops out is the
      // spin about their own axis.
      reduced = YaxMathTransformation(image - carrier.origin) *
                SmallestTurn(carrier.origin, carrier.axis, axisImage);
      break;
  }
  YaxMathTransformation inverse;
  // When the reduced map undoes to the identity against ioMap, nothing was taken away, so false
  // here means no change and ioMap is kept.
  if (reduced.ComputeInverse(inverse) < 0 || (inverse * ioMap).IsIdentity()) return false;
  ioMap = reduced;
  return true;
}
