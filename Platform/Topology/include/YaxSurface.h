// Surfaces: the carriers of faces, with their canonical data.
//
// Faces on one kernel surface share one YaxSurface. Its limits cover all of those faces (each face
// has tighter ones of its own). Planes, cylinders, cones, spheres and tori answer their data in
// space, placement included; every other surface is free-form. The factory owns every surface.
//
// Axis systems are right-handed and orthonormal: (d1, d2, d3) with d3 = d1 x d2 the axis or the
// normal. A cone widens along d3 (a kernel cone that narrows is turned round), so its angle
// t = pi/2 - a lies in (0, pi/2), a being the half-angle between a ruling and the axis, and its
// apex lies r tan t behind the origin (the centre of the reference circle of radius r).
#pragma once

#include <memory>

#include "YaxGeometry.h"
#include "YaxGeometryParams.h"
#include "YaxMathAxis.h"
#include "YaxMathTransformation.h"

struct YaxSurfaceCarrier;
// Owns a hidden kernel carrier; the deleter lives with the carrier's definition.
struct YaxSurfaceCarrierDeleter {
  void operator()(YaxSurfaceCarrier* iCarrier) const;
};
using YaxSurfaceCarrierPtr = std::unique_ptr<YaxSurfaceCarrier, YaxSurfaceCarrierDeleter>;

class YaxSurface : public YaxGeometry {
 public:
  ~YaxSurface() override;

  int GetDimension() const override { return 2; }
  const YaxSurLimits& GetLimits() const { return _limits; }
  void GetLimits(YaxSurLimits& oLimits) const { oLimits = _limits; }
  void SetLimits(const YaxSurLimits& iLimits) { _limits = iLimits; }

  YaxMathPoint GetPoint(const YaxSurParam& iParam) const;
  void Eval(const YaxSurParam& iParam, YaxMathPoint& oPoint) const { oPoint = GetPoint(iParam); }
  // The unit normal of the parametrisation, du x dv made unit; false where it degenerates.
  bool GetNormal(const YaxSurParam& iParam, YaxMathVector& oNormal) const;

  // The surface under a trimming, else null.
  virtual YaxSurface* GetReferenceSurface() const { return nullptr; }
  // This surface when it is canonical (plane, cylinder, cone, sphere, torus), else null.
  virtual const YaxSurface* GetCanonicalSurface() const { return nullptr; }
  bool IsSameKind(const YaxSurface* iOther) const { return iOther && iOther->GetType() == GetType(); }
  // Does the unbounded carrier map onto itself under iMap? (Free-form: the identity only.)
  bool IsInvariant(const YaxMathTransformation& iMap, int iMode = 0) const;

  // Canonical data; meaningful for the canonical kinds only (the world frame and 0 otherwise).
  const YaxMathAxis& GetAxisSystem() const { return _axis; }
  void GetAxisSystem(YaxMathAxis& oAxis) const { oAxis = _axis; }

  const YaxSurfaceCarrier& GetCarrier() const { return *_carrier; }

 protected:
  YaxSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
             const YaxSurLimits& iLimits, const YaxMathAxis& iAxis);

 private:
  YaxSurfaceCarrierPtr _carrier;
  YaxSurLimits _limits;
  YaxMathAxis _axis;
};

class YaxCanonicalSurface : public YaxSurface {
 public:
  const YaxSurface* GetCanonicalSurface() const override { return this; }
  YaxCanonicalSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
                      const YaxSurLimits& iLimits, const YaxMathAxis& iAxis)
      : YaxSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis) {}
};

// Origin and normal d3; (u, v) are lengths along d1 and d2.
class YaxPlane : public YaxCanonicalSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Plane; }
  YaxMathPoint GetOrigin() const { return GetAxisSystem().GetOrigin(); }
  YaxMathVector GetNormal() const { return GetAxisSystem().GetThirdDirection(); }
  using YaxCanonicalSurface::YaxCanonicalSurface;
};

class YaxCylinder : public YaxCanonicalSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Cylinder; }
  double GetRadius() const { return _radius; }
  YaxCylinder(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
              const YaxSurLimits& iLimits, const YaxMathAxis& iAxis, double iRadius)
      : YaxCanonicalSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis), _radius(iRadius) {}

 private:
  double _radius;
};

class YaxCone : public YaxCanonicalSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Cone; }
  // Radius of the reference circle (may be 0).
  double GetRadius() const { return _radius; }
  // t = pi/2 - a, between a ruling and the plane of the reference circle.
  double GetAngle() const { return _angle; }
  // a, between a ruling and the axis.
  double GetHalfAngle() const;
  YaxMathPoint GetApex() const;
  double GetScaleU() const { return 1.0; }
  double GetScaleV() const { return 1.0; }
  YaxCone(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
          const YaxSurLimits& iLimits, const YaxMathAxis& iAxis, double iRadius, double iAngle)
      : YaxCanonicalSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis),
        _radius(iRadius),
        _angle(iAngle) {}

 private:
  double _radius;
  double _angle;
};

class YaxSphere : public YaxCanonicalSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Sphere; }
  YaxMathPoint GetCenter() const { return GetAxisSystem().GetOrigin(); }
  double GetRadius() const { return _radius; }
  YaxSphere(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
            const YaxSurLimits& iLimits, const YaxMathAxis& iAxis, double iRadius)
      : YaxCanonicalSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis), _radius(iRadius) {}

 private:
  double _radius;
};

class YaxTorus : public YaxCanonicalSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Torus; }
  YaxMathPoint GetCenter() const { return GetAxisSystem().GetOrigin(); }
  double GetMajorRadius() const { return _major; }
  double GetMinorRadius() const { return _minor; }
  YaxTorus(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
           const YaxSurLimits& iLimits, const YaxMathAxis& iAxis, double iMajor, double iMinor)
      : YaxCanonicalSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis),
        _major(iMajor),
        _minor(iMinor) {}

 private:
  double _major;
  double _minor;
};

// Any other surface: splines, revolutions, extrusions, offsets. Invariant under the identity only.
class YaxFreeFormSurface : public YaxSurface {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::FreeFormSurface; }
  YaxFreeFormSurface(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxSurfaceCarrierPtr iCarrier,
                     const YaxSurLimits& iLimits, const YaxMathAxis& iAxis)
      : YaxSurface(iFactory, iTag, std::move(iCarrier), iLimits, iAxis) {}
};
