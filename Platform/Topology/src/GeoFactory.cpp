// The geometry factory: tags, look-up, creation and removal of objects.

#include <GC_MakeCircle.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"
#include "YaxMathConstants.h"

namespace {

// Makes points, curves, surfaces and p-curves from tested numbers, gives them tags and holds them
// until removal. The curve and surface methods test their input, build the kernel geometry inside
// Guarded and pass the wrapped object to Keep. Bodies arrive finished through AdoptBody and live
// in _bodies, single objects in _free. Both share the index _byTag, which look-up, Owns and Remove
// rely on, so objects are registered on entry and unregistered before they are destroyed.
// _pcurvesOn counts the free p-curves on a surface and blocks its removal while the count is above
// zero.
bool Finite(double iValue) { return std::isfinite(iValue); }
bool Finite(const YaxMathPoint& iPoint) {
  return Finite(iPoint.GetX()) && Finite(iPoint.GetY()) && Finite(iPoint.GetZ());
}
bool Finite(const YaxMathVector& iVector) {
  return Finite(iVector.GetX()) && Finite(iVector.GetY()) && Finite(iVector.GetZ());
}
// Besides being finite, the limits must be in order. Equal ends pass: U from 2 to 2 is accepted, U
// from 3 to 2 is refused.
bool Finite(const YaxSurLimits& iLimits) {
  return Finite(iLimits.GetUMin()) && Finite(iLimits.GetUMax()) && Finite(iLimits.GetVMin()) &&
         Finite(iLimits.GetVMax()) && iLimits.GetUMin() <= iLimits.GetUMax() &&
         iLimits.GetVMin() <= iLimits.GetVMax();
}

// A direct kernel frame from an axis system: main direction d3, X direction d1 made orthogonal.
bool KernelFrame(const YaxMathAxis& iAxis, gp_Ax3& oFrame) {
  const YaxMathVector z = iAxis.GetThirdDirection();
  const YaxMathVector x = iAxis.GetFirstDirection();
  // This has to come before the length test below, because a comparison with NaN is false and a
  // NaN direction would pass there as long enough.
  if (!Finite(iAxis.GetOrigin()) || !Finite(z) || !Finite(x)) return false;
  // Takes away the part of x along z. With z = (0, 0, 2) and x = (1, 0, 3) the dot product is 6
  // and the squared length 4, so 1.5 z = (0, 0, 3) goes and (1, 0, 0) stays. The lower bound on
  // the divisor avoids a division by zero; the next line then refuses the zero z.
  const YaxMathVector across = x - (x.Dot(z) / std::max(z.SquareNorm(), 1.0e-300)) * z;
  if (z.Norm() <= 1.0e-12 || across.Norm() <= 1.0e-12) return false;
  oFrame = gp_Ax3(YaxToGp(iAxis.GetOrigin()), gp_Dir(YaxToGpVec(z)), gp_Dir(YaxToGpVec(across)));
  return true;
}

}  // namespace

YaxGeoFactory::YaxGeoFactory() = default;

YaxGeoFactory::YaxGeoFactory(double iResolution, double iScale, double iModelSize) {
  // Unusable values are replaced by the defaults one by one instead of being refused, so NaN, zero
  // or negative input still gives a factory.
  auto usable = [](double v) { return std::isfinite(v) && v > 0.0; };
  _tolerance = YaxTolerance(usable(iResolution) ? iResolution : YaxTolerance::kDefaultResolution,
                            usable(iScale) && iScale != 1.0 ? iScale : YaxTolerance::kDefaultScale,
                            usable(iModelSize) ? iModelSize : YaxTolerance::kDefaultModelSize);
}

YaxGeoFactory::~YaxGeoFactory() = default;

// Gives out the next free tag and moves the counter past it. Stepping over tags in _byTag matters
// once the counter has started again at 1: with 1 and 2 in use the result is 3 and the counter
// stands at 4.
YaxULONG32 YaxGeoFactory::NextTag() {
  if (_nextTag == YaxInvalidTag) _nextTag = 1;
  while (_byTag.count(_nextTag)) ++_nextTag;
  return _nextTag++;
}

// Keeps tags that came with an object from being given out again. With the counter at 5, tag 9
// moves it to 10 and tag 3 changes nothing.
void YaxGeoFactory::ReserveTagsUpTo(YaxULONG32 iTag) {
  if (iTag != YaxInvalidTag && iTag >= _nextTag) _nextTag = iTag + 1;
}

// Enters an object, which must not be null, under the tag it already carries. An object without a
// real tag is left out, so look-up does not find it and Owns answers false for it.
void YaxGeoFactory::Register(YaxGeometry* iObject) {
  const YaxULONG32 tag = iObject->GetPersistentTag();
  if (tag == YaxNoTag || tag == YaxInvalidTag) return;
  _byTag[tag] = iObject;
  ReserveTagsUpTo(tag);
}

void YaxGeoFactory::Unregister(const YaxGeometry* iObject) {
  const auto found = _byTag.find(iObject->GetPersistentTag());
  // The pointer is compared as well as the tag, so an object cannot take out an entry that now
  // leads to another one.
  if (found != _byTag.end() && found->second == iObject) _byTag.erase(found);
}

YaxGeometry* YaxGeoFactory::FindObjectFromTag(YaxULONG32 iTag, YaxULONG32 iType) const {
  if (iTag == YaxNoTag || iTag == YaxInvalidTag) return nullptr;
  const auto found = _byTag.find(iTag);
  if (found == _byTag.end() || !found->second->IsATypeOf(iType)) return nullptr;
  return found->second;
}

// The container rules out objects of other factories, whose tags may have the same number; the
// look-up rules out objects not registered here. The object is read, so the pointer must be null
// or still alive.
bool YaxGeoFactory::Owns(const YaxGeometry* iObject) const {
  return iObject && iObject->GetContainer() == this &&
         FindObjectFromTag(iObject->GetPersistentTag()) == iObject;
}

bool YaxGeoFactory::IsInModel(double iValue) const {
  return std::isfinite(iValue) && std::abs(iValue) <= GetModelSize();
}

namespace {
// Visits a body and the tagged objects it holds. Adoption and removal share this walk, so what the
// one registers the other unregisters. A new kind of object in a body has to be added here, or
// look-up will not find it after adoption.
template <class Body>
void ForEachObject(Body& iBody, auto&& iVisit) {
  YaxBodyData& data = iBody.GetData();
  iVisit(static_cast<YaxGeometry*>(&iBody));
  for (auto& cell : data.vertices) iVisit(cell.get());
  for (auto& cell : data.edges) iVisit(cell.get());
  for (auto& cell : data.faces) iVisit(cell.get());
  for (auto& geometry : data.geometries) iVisit(geometry.get());
  if (!data.live) return;
  for (auto& manifold : data.live->GetManifolds()) iVisit(manifold.get());
  for (auto& manifold : data.live->GetDeclarativeManifolds()) iVisit(manifold.get());
  if (const YaxBodyDeclarations* declarations = data.live->GetDeclarations()) {
    std::vector<YaxGeometry*> objects;
    declarations->GetObjects(objects);
    for (YaxGeometry* object : objects) iVisit(object);
  }
}
}  // namespace

// Takes ownership of a finished body. Registering its objects under the tags they carry also lifts
// the tag counter above them.
YaxBody* YaxGeoFactory::AdoptBody(std::unique_ptr<YaxBody> iBody) {
  YaxBody* body = iBody.get();
  ForEachObject(*body, [&](YaxGeometry* object) { Register(object); });
  _bodies.push_back(std::move(iBody));
  return body;
}

void YaxGeoFactory::GetBodies(YaxListPtrYaxBody& oBodies) const {
  for (const auto& body : _bodies) oBodies.Append(body.get());
}

// Removes a whole body or one free object. The cells and geometries inside a body pass Owns but
// are not in _free, so asking for one of them fails and changes nothing.
HRESULT YaxGeoFactory::Remove(YaxGeometry* iObject) {
  if (!Owns(iObject)) return E_FAIL;
  if (iObject->IsATypeOf(YaxGeometryType::Body)) {
    const auto found =
        std::find_if(_bodies.begin(), _bodies.end(), [&](const auto& body) { return body.get() == iObject; });
    if (found == _bodies.end()) return E_FAIL;
    // The walk reaches the objects through the body, so it must run before the erase destroys
    // them; otherwise the index would keep pointers to dead objects.
    ForEachObject(**found, [&](YaxGeometry* object) { Unregister(object); });
    _bodies.erase(found);
    return S_OK;
  }
  const auto found = _free.find(iObject);
  if (found == _free.end()) return E_FAIL;
  // A surface goes only when no free p-curve stands on it any more.
  if (const auto users = _pcurvesOn.find(iObject); users != _pcurvesOn.end() && users->second > 0)
    return E_FAIL;
  // Lowers the count that KeepObject raised for the same surface. The p-curve has to be asked for
  // its surface before the erase below destroys it.
  if (iObject->IsATypeOf(YaxGeometryType::PCurve))
    --_pcurvesOn[static_cast<YaxPCurve*>(iObject)->GetSurface()];
  Unregister(iObject);
  _free.erase(found);
  return S_OK;
}

// Takes ownership of a single object, which must not be null, and counts a p-curve against its
// surface for the test in Remove.
void YaxGeoFactory::KeepObject(std::unique_ptr<YaxGeometry> iObject) {
  YaxGeometry* object = iObject.get();
  Register(object);
  if (object->IsATypeOf(YaxGeometryType::PCurve)) ++_pcurvesOn[static_cast<YaxPCurve*>(object)->GetSurface()];
  _free.emplace(object, std::move(iObject));
}

YaxPoint* YaxGeoFactory::CreatePoint(const YaxMathPoint& iPoint) {
  if (!Finite(iPoint)) {
    SetLastError("CreatePoint: coordinates are not finite");
    return nullptr;
  }
  ClearLastError();
  return Keep(std::make_unique<YaxPoint>(this, NextTag(), iPoint));
}

namespace {
// Runs the building step of a create method. A kernel exception becomes null and an error text
// that starts with iWhat. A null result without an exception is passed on and leaves the last
// error as it was. Exceptions that are not a Standard_Failure go on to the caller.
template <class Kernel>
auto Guarded(YaxGeoFactory& ioFactory, const char* iWhat, Kernel&& iKernel) -> decltype(iKernel()) {
  try {
    auto made = iKernel();
    if (made) ioFactory.ClearLastError();
    return made;
  } catch (const Standard_Failure& failure) {
    ioFactory.SetLastError(std::string(iWhat) + ": " + failure.GetMessageString());
    return nullptr;
  }
}

// The cast is not checked at run time, so T must be the class that YaxMakeCurve gives for this
// kind of kernel curve.
template <class T>
T* KeepAs(YaxGeoFactory& ioFactory, std::unique_ptr<YaxCurve> iCurve) {
  if (!iCurve) return nullptr;
  return static_cast<T*>(ioFactory.Keep(std::move(iCurve)));
}
template <class T>
T* KeepAs(YaxGeoFactory& ioFactory, std::unique_ptr<YaxSurface> iSurface) {
  if (!iSurface) return nullptr;
  return static_cast<T*>(ioFactory.Keep(std::move(iSurface)));
}
}  // namespace

YaxLine* YaxGeoFactory::CreateLine(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection) {
  if (!Finite(iOrigin) || !Finite(iDirection) || iDirection.Norm() <= 0.0) {
    SetLastError("CreateLine: the point or direction is not finite, or the direction is zero");
    return nullptr;
  }
  return Guarded(*this, "CreateLine", [&] {
    // gp_Dir makes the direction a unit vector, so the parameter is the distance from iOrigin.
    // With a model size of 1000 the limits are -1000 and 1000.
    Handle(Geom_Curve) line = new Geom_Line(YaxToGp(iOrigin), gp_Dir(YaxToGpVec(iDirection)));
    const double s = GetModelSize();
    return KeepAs<YaxLine>(*this, YaxMakeCurve(this, NextTag(), line, YaxCrvLimits(-s, s)));
  });
}

YaxLine* YaxGeoFactory::CreateLine(const YaxMathPoint& iStart, const YaxMathPoint& iEnd) {
  const double length = iStart.DistanceTo(iEnd);
  if (!Finite(iStart) || !Finite(iEnd) || !(length > GetResolution())) {
    SetLastError("CreateLine: the points are not finite or closer than the resolution");
    return nullptr;
  }
  return Guarded(*this, "CreateLine", [&] {
    Handle(Geom_Curve) line = new Geom_Line(YaxToGp(iStart), gp_Dir(YaxToGpVec(iEnd - iStart)));
    // The parameter is the distance from iStart: for (0, 0, 0) and (3, 4, 0) the limits are 0 and
    // 5.
    return KeepAs<YaxLine>(*this, YaxMakeCurve(this, NextTag(), line, YaxCrvLimits(0.0, length)));
  });
}

YaxCircle* YaxGeoFactory::CreateCircle(double iRadius, const YaxMathPlane& iPlane) {
  const YaxMathAxis axis(iPlane.GetOrigin(), iPlane.GetFirstDirection(), iPlane.GetSecondDirection(),
                         iPlane.GetNormal());
  gp_Ax3 frame;
  if (!(iRadius > 0.0) || !Finite(iRadius) || !KernelFrame(axis, frame)) {
    SetLastError("CreateCircle: the radius must be positive and finite, the plane finite");
    return nullptr;
  }
  return Guarded(*this, "CreateCircle", [&] {
    Handle(Geom_Curve) circle = new Geom_Circle(gp_Circ(frame.Ax2(), iRadius));
    return KeepAs<YaxCircle>(*this, YaxMakeCurve(this, NextTag(), circle, YaxCrvLimits(0.0, 2.0 * YaxPI)));
  });
}

YaxPlane* YaxGeoFactory::CreatePlane(const YaxMathPlane& iPlane, const YaxSurLimits& iLimits) {
  const YaxMathAxis axis(iPlane.GetOrigin(), iPlane.GetFirstDirection(), iPlane.GetSecondDirection(),
                         iPlane.GetNormal());
  gp_Ax3 frame;
  // The kernel plane measures U along the first direction and V along normal cross first
  // direction, so iLimits are lengths in that frame, whichever way the plane's second direction
  // points.
  if (!Finite(iLimits) || !KernelFrame(axis, frame)) {
    SetLastError("CreatePlane: the plane or the limits are not finite");
    return nullptr;
  }
  return Guarded(*this, "CreatePlane", [&] {
    Handle(Geom_Surface) plane = new Geom_Plane(frame);
    return KeepAs<YaxPlane>(*this, YaxMakeSurface(this, NextTag(), plane, iLimits));
  });
}

// On the kernel cylinder U is the angle around the axis in radians and V the length along it, so
// iLimits mixes the two.
YaxCylinder* YaxGeoFactory::CreateCylinder(const YaxMathAxis& iAxis, double iRadius,
                                           const YaxSurLimits& iLimits) {
  gp_Ax3 frame;
  if (!(iRadius > 0.0) || !Finite(iRadius) || !Finite(iLimits) || !KernelFrame(iAxis, frame)) {
    SetLastError("CreateCylinder: the radius must be positive and finite, the axis and limits finite");
    return nullptr;
  }
  return Guarded(*this, "CreateCylinder", [&] {
    Handle(Geom_Surface) surface = new Geom_CylindricalSurface(frame, iRadius);
    return KeepAs<YaxCylinder>(*this, YaxMakeSurface(this, NextTag(), surface, iLimits));
  });
}

YaxCone* YaxGeoFactory::CreateCone(const YaxMathAxis& iAxis, double iRadius, double iAngle,
                                   const YaxSurLimits& iLimits) {
  // The kernel takes the half-angle a = pi/2 - t, which must stay clear of 0 and pi/2.
  constexpr double kMinAngle = 1.0e-9;
  gp_Ax3 frame;
  // iAngle is measured from the plane across the axis, the kernel's half-angle from the axis
  // itself: pi/3 here becomes pi/6 there.
  const double halfAngle = 0.5 * YaxPI - iAngle;
  // A radius of zero is allowed and puts the apex at the origin of the frame. The negated
  // comparisons refuse NaN as well, which a plain test for less than zero would let through.
  if (!(iRadius >= 0.0) || !Finite(iRadius) ||
      !(halfAngle > kMinAngle && halfAngle < 0.5 * YaxPI - kMinAngle) || !Finite(iLimits) ||
      !KernelFrame(iAxis, frame)) {
    SetLastError("CreateCone: the radius must be non-negative and the angle within (0, pi/2)");
    return nullptr;
  }
  return Guarded(*this, "CreateCone", [&] {
    Handle(Geom_Surface) surface = new Geom_ConicalSurface(frame, halfAngle, iRadius);
    return KeepAs<YaxCone>(*this, YaxMakeSurface(this, NextTag(), surface, iLimits));
  });
}

YaxSphere* YaxGeoFactory::CreateSphere(const YaxMathAxis& iAxis, double iRadius,
                                       const YaxSurLimits& iLimits) {
  gp_Ax3 frame;
  if (!(iRadius > 0.0) || !Finite(iRadius) || !Finite(iLimits) || !KernelFrame(iAxis, frame)) {
    SetLastError("CreateSphere: the radius must be positive and finite, the axis and limits finite");
    return nullptr;
  }
  return Guarded(*this, "CreateSphere", [&] {
    Handle(Geom_Surface) surface = new Geom_SphericalSurface(frame, iRadius);
    return KeepAs<YaxSphere>(*this, YaxMakeSurface(this, NextTag(), surface, iLimits));
  });
}

YaxTorus* YaxGeoFactory::CreateTorus(const YaxMathAxis& iAxis, double iMajorRadius, double iMinorRadius,
                                     const YaxSurLimits& iLimits) {
  gp_Ax3 frame;
  if (!(iMajorRadius > 0.0) || !(iMinorRadius > 0.0) || !Finite(iMajorRadius) || !Finite(iMinorRadius) ||
      !Finite(iLimits) || !KernelFrame(iAxis, frame)) {
    SetLastError("CreateTorus: both radii must be positive and finite, the axis and limits finite");
    return nullptr;
  }
  return Guarded(*this, "CreateTorus", [&] {
    Handle(Geom_Surface) surface = new Geom_ToroidalSurface(frame, iMajorRadius, iMinorRadius);
    return KeepAs<YaxTorus>(*this, YaxMakeSurface(this, NextTag(), surface, iLimits));
  });
}

namespace {
// The p-curve refers to its surface and _pcurvesOn is kept per factory, so both must have the same
// owner. A registered surface inside a body passes too.
bool CheckSupport(YaxGeoFactory& ioFactory, const YaxSurface* iSurface, const char* iWhat) {
  if (iSurface && ioFactory.Owns(iSurface)) return true;
  ioFactory.SetLastError(std::string(iWhat) + ": the surface is null or belongs to another factory");
  return false;
}
YaxPCurve* KeepPCurve(YaxGeoFactory& ioFactory, std::unique_ptr<YaxPCurve> iCurve) {
  return iCurve ? ioFactory.Keep(std::move(iCurve)) : nullptr;
}
}  // namespace

YaxPCurve* YaxGeoFactory::CreatePLine(const YaxSurParam& iStart, const YaxSurParam& iEnd,
                                      YaxSurface* iSurface) {
  if (!CheckSupport(*this, iSurface, "CreatePLine")) return nullptr;
  const double du = iEnd.GetU() - iStart.GetU(), dv = iEnd.GetV() - iStart.GetV();
  // Testing du and dv covers iEnd, since they are not finite if it is not. It also catches two
  // finite ends whose difference overflows.
  if (!Finite(iStart.GetU()) || !Finite(iStart.GetV()) || !Finite(du) || !Finite(dv) ||
      std::hypot(du, dv) <= 0.0) {
    SetLastError("CreatePLine: the parameters are not finite or equal");
    return nullptr;
  }
  return Guarded(*this, "CreatePLine", [&] {
    // The kernel line has a unit direction, so t is the distance in (u, v) from the start.
    const double length = std::hypot(du, dv);
    Handle(Geom2d_Curve) line = new Geom2d_Line(gp_Pnt2d(iStart.GetU(), iStart.GetV()), gp_Dir2d(du, dv));
    auto made = YaxMakePCurve(this, NextTag(), line, iSurface, YaxCrvLimits(0.0, length));
    return KeepPCurve(*this, std::move(made));
  });
}

YaxPCurve* YaxGeoFactory::CreatePCircle(const YaxSurParam& iCenter, double iRadius, YaxSurface* iSurface) {
  if (!CheckSupport(*this, iSurface, "CreatePCircle")) return nullptr;
  if (!(iRadius > 0.0) || !Finite(iRadius) || !Finite(iCenter.GetU()) || !Finite(iCenter.GetV())) {
    SetLastError("CreatePCircle: the radius must be positive and finite, the centre finite");
    return nullptr;
  }
  return Guarded(*this, "CreatePCircle", [&] {
    // The axis points along +U, so parameter 0 lies at centre U plus radius. The radius is
    // measured in surface parameters, not in model lengths.
    Handle(Geom2d_Curve) circle =
        new Geom2d_Circle(gp_Ax2d(gp_Pnt2d(iCenter.GetU(), iCenter.GetV()), gp_Dir2d(1, 0)), iRadius);
    return KeepPCurve(*this,
                      YaxMakePCurve(this, NextTag(), circle, iSurface, YaxCrvLimits(0.0, 2.0 * YaxPI)));
  });
}

YaxPCurve* YaxGeoFactory::CreatePNurbs(const std::vector<YaxSurParam>& iPoles, int iDegree,
                                       YaxSurface* iSurface) {
  if (!CheckSupport(*this, iSurface, "CreatePNurbs")) return nullptr;
  const int n = static_cast<int>(iPoles.size());
  const bool finite = std::all_of(iPoles.begin(), iPoles.end(),
                                  [](const YaxSurParam& p) { return Finite(p.GetU()) && Finite(p.GetV()); });
  if (iDegree < 1 || n < iDegree + 1 || !finite) {
    SetLastError("CreatePNurbs: it needs a degree of at least 1 and that many finite poles plus one");
    return nullptr;
  }
  return Guarded(*this, "CreatePNurbs", [&] {
    // Clamped uniform knots over [0, 1]: n - degree spans.
    const int spans = n - iDegree;
    TColgp_Array1OfPnt2d poles(1, n);
    for (int i = 0; i < n; ++i) poles(i + 1) = gp_Pnt2d(iPoles[i].GetU(), iPoles[i].GetV());
    TColStd_Array1OfReal knots(1, spans + 1);
    TColStd_Array1OfInteger multiplicities(1, spans + 1);
    // Five poles of degree 3 give 2 spans: knots 0, 0.5, 1 with multiplicities 4, 1, 4. Their sum
    // 9 equals poles + degree + 1, as the kernel requires. The full multiplicity at the ends makes
    // the curve start at the first pole and finish at the last.
    for (int k = 0; k <= spans; ++k) {
      knots(k + 1) = static_cast<double>(k) / spans;
      multiplicities(k + 1) = (k == 0 || k == spans) ? iDegree + 1 : 1;
    }
    Handle(Geom2d_Curve) curve = new Geom2d_BSplineCurve(poles, knots, multiplicities, iDegree);
    return KeepPCurve(*this, YaxMakePCurve(this, NextTag(), curve, iSurface, YaxCrvLimits(0.0, 1.0)));
  });
}
