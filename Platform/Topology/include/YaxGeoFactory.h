// The geometry factory: it owns bodies, manifolds, points, curves and surfaces, gives their
// persistent tags and finds them again by tag.
//
// Bodies come from kernel shapes (CreateBody, with the host header YaxGeoFactoryShapes.h):
//   YaxGeoFactory factory;
//   YaxBody* plate = factory.CreateBody(shape);
//   YaxCellManifold* left = plate->FaceAt({0, 30, 20});
// Creation functions
// answer a new object that the factory owns, or null for impossible input (then GetLastError says
// why and nothing changed). Remove deletes one object early; the rest go with the factory.
//
// WriteGeometryBlock and ReadGeometryBlock carry bodies with all their tags and manifolds as bytes
// behind a length and a checksum; a block that fails them is refused whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "YaxGeometry.h"
#include "YaxGeometryParams.h"
#include "YaxMathAxis.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxTolerance.h"

class TopoDS_Shape;

class YaxGeoFactory {
 public:
  // A factory with the default tolerances (resolution 1e-3, scale 1000, model size 1e6).
  YaxGeoFactory();
  // Non-positive or non-finite values keep the defaults.
  YaxGeoFactory(double iResolution, double iScale, double iModelSize);
  YaxGeoFactory(const YaxGeoFactory&) = delete;
  YaxGeoFactory& operator=(const YaxGeoFactory&) = delete;
  ~YaxGeoFactory();

  // The resolution (also the length tolerance); the argument is the platform's kind code, 0.
  double GetResolution(int iKind = 0) const { return _tolerance.GetResolution(); }
  double GetScale() const { return _tolerance.GetScale(); }
  // resolution / scale.
  double GetAngularTolerance() const { return _tolerance.GetAngularTolerance(); }
  double GetModelSize() const { return _tolerance.GetModelSize(); }
  const YaxTolerance& GetTolerance() const { return _tolerance; }
  // The factory for new and temporary geometry: this one.
  YaxGeoFactory* GetWorkingFactory() { return this; }

  // A new body from a kernel shape (see YaxGeoFactoryShapes.h, which a host includes to have the
  // shape type); null, with GetLastError, for a shape that cannot be one.
  YaxBody* CreateBody(const TopoDS_Shape& iShape, bool iWithLiveBody = true);

  // The object of a tag if it is of the kind iType (1 any, 0x8000004 a body), else null. No tag,
  // an unknown tag or another kind gives null.
  YaxGeometry* FindObjectFromTag(YaxULONG32 iTag, YaxULONG32 iType = 1) const;
  // Does this factory hold the object?
  bool Owns(const YaxGeometry* iObject) const;

  YaxPoint* CreatePoint(const YaxMathPoint& iPoint);
  // A line through a point along a direction, limited to [-model size, model size].
  YaxLine* CreateLine(const YaxMathPoint& iOrigin, const YaxMathVector& iDirection);
  // The segment from one point to another, limited to [0, distance].
  YaxLine* CreateLine(const YaxMathPoint& iStart, const YaxMathPoint& iEnd);
  // A full circle in a plane, about the plane's origin, anticlockwise about its normal.
  YaxCircle* CreateCircle(double iRadius, const YaxMathPlane& iPlane);
  YaxPlane* CreatePlane(const YaxMathPlane& iPlane, const YaxSurLimits& iLimits);
  // Canonical surfaces on an axis system (origin, d1, d2, axis d3; orthonormalised from d3 and d1).
  YaxCylinder* CreateCylinder(const YaxMathAxis& iAxis, double iRadius, const YaxSurLimits& iLimits);
  // A cone of reference radius iRadius (may be 0) and angle iAngle = pi/2 - half-angle, in (0, pi/2).
  YaxCone* CreateCone(const YaxMathAxis& iAxis, double iRadius, double iAngle, const YaxSurLimits& iLimits);
  YaxSphere* CreateSphere(const YaxMathAxis& iAxis, double iRadius, const YaxSurLimits& iLimits);
  YaxTorus* CreateTorus(const YaxMathAxis& iAxis, double iMajorRadius, double iMinorRadius,
                        const YaxSurLimits& iLimits);
  // The straight p-curve from one (u, v) to another on a surface of this factory; its parameter is
  // the distance in (u, v) from the start.
  YaxPCurve* CreatePLine(const YaxSurParam& iStart, const YaxSurParam& iEnd, YaxSurface* iSurface);
  // A full circle of radius iRadius about (u, v) in the parameters of the surface, over [0, 2 pi].
  YaxPCurve* CreatePCircle(const YaxSurParam& iCenter, double iRadius, YaxSurface* iSurface);
  // A clamped, uniform B-spline through the (u, v) poles (at least iDegree + 1 of them).
  YaxPCurve* CreatePNurbs(const std::vector<YaxSurParam>& iPoles, int iDegree, YaxSurface* iSurface);

  // Deletes an object of this factory with what it owns (a body with its cells, manifolds and
  // geometries). S_OK, or E_FAIL for null, foreign objects and the inner objects of a body.
  HRESULT Remove(YaxGeometry* iObject);

  // The bodies, in the order made.
  void GetBodies(YaxListPtrYaxBody& oBodies) const;

  // A geometry block of bodies, surfaces and p-curves of this factory (each p-curve with its own
  // surface; null and other entries are written as none): magic, version, payload length and
  // checksum, then the factory's tolerances and each entry with its kernel data, tags and manifolds.
  // An object listed twice comes back as one object at both places.
  std::vector<std::uint8_t> WriteGeometryBlock(const YaxListPtrYaxGeometry& iObjects) const;
  std::vector<std::uint8_t> WriteGeometryBlock(const YaxListPtrYaxBody& iBodies) const;
  // A new factory with the writer's tolerances and the entries in order (nulls where written), or
  // null when the block fails its length, checksum or content (the output then unchanged). The
  // body form also refuses a block with other entries.
  static std::unique_ptr<YaxGeoFactory> ReadGeometryBlock(const std::vector<std::uint8_t>& iBytes,
                                                          YaxListPtrYaxGeometry& oObjects);
  static std::unique_ptr<YaxGeoFactory> ReadGeometryBlock(const std::vector<std::uint8_t>& iBytes,
                                                          YaxListPtrYaxBody& oBodies);

  // Why the last creation or adoption was refused; empty after a success.
  const std::string& GetLastError() const { return _lastError; }

  // For the platform's own sources: tags and registration of objects.
  YaxULONG32 NextTag();
  void ReserveTagsUpTo(YaxULONG32 iTag);
  void Register(YaxGeometry* iObject);
  void Unregister(const YaxGeometry* iObject);
  YaxBody* AdoptBody(std::unique_ptr<YaxBody> iBody);
  template <class T>
  T* Keep(std::unique_ptr<T> iObject) {
    T* object = iObject.get();
    if (object) KeepObject(std::unique_ptr<YaxGeometry>(std::move(iObject)));
    return object;
  }
  void SetLastError(std::string iText) { _lastError = std::move(iText); }
  void ClearLastError() { _lastError.clear(); }
  // Is v finite and within the model size?
  bool IsInModel(double iValue) const;

 private:
  YaxTolerance _tolerance;
  YaxULONG32 _nextTag = 1;
  std::unordered_map<YaxULONG32, YaxGeometry*> _byTag;
  std::vector<std::unique_ptr<YaxBody>> _bodies;
  void KeepObject(std::unique_ptr<YaxGeometry> iObject);
  // Objects made outside bodies, by address; no output walks them.
  std::unordered_map<const YaxGeometry*, std::unique_ptr<YaxGeometry>> _free;
  // How many free p-curves stand on each surface, which cannot go before them.
  std::unordered_map<const YaxGeometry*, int> _pcurvesOn;
  std::string _lastError;
};
