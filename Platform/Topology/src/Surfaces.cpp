// Surfaces over their kernel carriers, and the reading of canonical data from a kernel surface.

#include <GeomAdaptor_Surface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Standard_Failure.hxx>
#include <gp_Cone.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Pln.hxx>
#include <gp_Sphere.hxx>
#include <gp_Torus.hxx>

#include <cmath>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"
#include "YaxInvariance.h"
#include "YaxMathConstants.h"

// Turns a kernel surface into a plane, cylinder, cone, sphere, torus or free-form surface.
// YaxMakeSurface looks beneath trims to find the kind, then reads the frame and dimensions from
// the kernel. The surface it was given stays as it came in the carrier, and GetPoint and GetNormal
// evaluate that carrier, not the canonical data. Kernel failures during these evaluations are
// caught and do not reach the caller.
YaxSurface::YaxSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
                       const YaxSurLimits& iLimits, const YaxMathAxis& iAxis)
    : YaxGeometry(iFactory, iTag), _carrier(std::move(iCarrier)), _limits(iLimits), _axis(iAxis) {}

YaxSurface::~YaxSurface() = default;
// Deleting needs the complete carrier type, which is known here; its destructor then lets go of
// the kernel handle.
void YaxSurfaceCarrierDeleter::operator()(YaxSurfaceCarrier* iCarrier) const { delete iCarrier; }

YaxMathPoint YaxSurface::GetPoint(const YaxSurParam& iParam) const {
  try {
    return YaxToMath(_carrier->surface->Value(iParam.GetU(), iParam.GetV()));
  } catch (const Standard_Failure&) {
    // A kernel failure yields a default-built point, with no other sign to the caller.
    return {};
  }
}

bool YaxSurface::GetNormal(const YaxSurParam& iParam, YaxMathVector& oNormal) const {
  try {
    gp_Pnt point;
    gp_Vec du, dv;
    _carrier->surface->D1(iParam.GetU(), iParam.GetV(), point, du, dv);
    const gp_Vec normal = du.Crossed(dv);
    // The cross product grows with both derivatives, so the limit does too: lengths of 1000 each
    // give 1e-6, while short ones keep 1e-12. At the pole of a sphere du vanishes, so the result
    // is false and oNormal is left untouched.
    if (normal.Magnitude() <= 1.0e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude())) return false;
    oNormal = YaxToMath(normal.Normalized());
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

bool YaxSurface::IsInvariant(const YaxMathTransformation& iMap, int iMode) const {
  return YaxIsSurfaceInvariant(*this, iMap, GetContainer()->GetTolerance());
}

// _angle holds the complement of the half angle, as YaxMakeSurface stores it: a cone of 30 degrees
// is kept as 60 and given back as 30.
double YaxCone::GetHalfAngle() const { return 0.5 * YaxPI - _angle; }

YaxMathPoint YaxCone::GetApex() const {
  // The apex lies r tan t behind the origin, against the direction in which the cone widens.
  const YaxMathAxis& axis = GetAxisSystem();
  // With radius 1 and a stored angle of 60 degrees the apex lies 1.732 behind the origin. This
  // needs the third direction to point the way the cone widens, which the turned frame ensures.
  return axis.GetOrigin() - (_radius * std::tan(_angle)) * axis.GetThirdDirection();
}

namespace {

// A right-handed frame from a kernel position: d3 its main direction, d1 its X direction.
YaxMathAxis Frame(const gp_Ax3& iPosition, bool iTurnRound = false) {
  const gp_Dir z = iTurnRound ? iPosition.Direction().Reversed() : iPosition.Direction();
  const gp_Dir x = iPosition.XDirection();
  // The second direction is computed, not read from the kernel, so the frame stays right-handed
  // for a left-handed position or a reversed axis: x (1,0,0) and z (0,0,-1) give (0,-1,0).
  return {YaxToMath(iPosition.Location()), YaxToMath(x), YaxToMath(z.Crossed(x)), YaxToMath(z)};
}

}  // namespace

std::unique_ptr<YaxSurface> YaxMakeSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag,
                                           const Handle(Geom_Surface) & iSurface,
                                           const YaxSurLimits& iLimits) {
  auto carrier = YaxSurfaceCarrierPtr(new YaxSurfaceCarrier);
  carrier->surface = iSurface;
  Handle(Geom_Surface) basis = iSurface;
  // Goes down through nested trims until the cast gives null. Only the local handle moves; the
  // carrier keeps the trimmed surface.
  while (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(basis))
    basis = trimmed->BasisSurface();
  const GeomAdaptor_Surface adaptor(basis);
  switch (adaptor.GetType()) {
    case GeomAbs_Plane:
      return std::make_unique<YaxPlane>(iFactory, iTag, std::move(carrier), iLimits,
                                        Frame(adaptor.Plane().Position()));
    case GeomAbs_Cylinder: {
      const gp_Cylinder cylinder = adaptor.Cylinder();
      return std::make_unique<YaxCylinder>(iFactory, iTag, std::move(carrier), iLimits,
                                           Frame(cylinder.Position()), cylinder.Radius());
    }
    case GeomAbs_Cone: {
      // A kernel cone may narrow along its axis (negative semi-angle); ours always widens.
      const gp_Cone cone = adaptor.Cone();
      // For -30 degrees the axis is reversed and 60 degrees stored; the radius at the origin is
      // the same either way.
      const double semiAngle = cone.SemiAngle();
      return std::make_unique<YaxCone>(iFactory, iTag, std::move(carrier), iLimits,
                                       Frame(cone.Position(), semiAngle < 0.0), cone.RefRadius(),
                                       0.5 * YaxPI - std::abs(semiAngle));
    }
    case GeomAbs_Sphere: {
      const gp_Sphere sphere = adaptor.Sphere();
      return std::make_unique<YaxSphere>(iFactory, iTag, std::move(carrier), iLimits,
                                         Frame(sphere.Position()), sphere.Radius());
    }
    case GeomAbs_Torus: {
      const gp_Torus torus = adaptor.Torus();
      return std::make_unique<YaxTorus>(iFactory, iTag, std::move(carrier), iLimits, Frame(torus.Position()),
                                        torus.MajorRadius(), torus.MinorRadius());
    }
    default:
      // Kinds without a case above, such as B-spline or extruded surfaces, get a default axis, as
      // no frame is read for them.
      return std::make_unique<YaxFreeFormSurface>(iFactory, iTag, std::move(carrier), iLimits, YaxMathAxis());
  }
}
