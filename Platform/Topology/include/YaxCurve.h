// Points, curves and p-curves.
//
// A curve evaluates within its current limits and keeps its kernel carrier hidden; the canonical
// kinds (line, circle) also answer their data. A p-curve is a curve (U(t), V(t)) in the parameters
// of a surface that evaluates in space. An edge's curve is a YaxEdgeCurve: its 3D curve and one
// p-curve per carrying surface, all under one parameter; it reports the one curve that a solver
// should see (see GetReportedCurve).
//
// The factory owns every curve. Limits can be changed in place (ExtrapolCurve relies on it); the
// parameters of the carrier never change.
#pragma once

#include <memory>
#include <vector>

#include "YaxGeometry.h"
#include "YaxGeometryParams.h"
#include "YaxMathFunctionX.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"

struct YaxCurveCarrier;
// Owns a hidden kernel carrier; the deleter lives with the carrier's definition.
struct YaxCurveCarrierDeleter {
  void operator()(YaxCurveCarrier* iCarrier) const;
};
using YaxCurveCarrierPtr = std::unique_ptr<YaxCurveCarrier, YaxCurveCarrierDeleter>;

class YaxPoint : public YaxGeometry {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Point; }
  const YaxMathPoint& GetCoordinates() const { return _point; }
  void GetCoord(double oCoord[3]) const { _point.GetCoord(oCoord); }
  YaxMathBox GetBoundingBox() const override { return {_point, _point}; }
  int GetDimension() const override { return 0; }

  YaxPoint(YaxGeoFactory* iFactory, YaxULONG32 iTag, const YaxMathPoint& iPoint)
      : YaxGeometry(iFactory, iTag), _point(iPoint) {}

 private:
  YaxMathPoint _point;
};

class YaxCurve : public YaxGeometry {
 public:
  ~YaxCurve() override;

  int GetDimension() const override { return 1; }
  void GetLimits(YaxCrvLimits& oLimits) const;
  const YaxCrvLimits& GetLimits() const { return _limits; }
  void SetLimits(const YaxCrvLimits& iLimits) { _limits = iLimits; }

  // The point, with PointAndTangent the first derivative, and with PointAndDerivatives the first and
  // second, at a parameter (limits aside).
  virtual void Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
                    YaxMathVector* oTangent = nullptr, YaxMathVector* oSecond = nullptr) const;
  YaxMathPoint GetPoint(double iParam) const;
  // The 3D curve under a p-curve or an edge curve, else the curve itself.
  virtual const YaxCurve* GetReferenceCurve() const { return this; }
  // The same, with this curve's current limits (the reference shares the parameter).
  const YaxCurve* GetReferenceCurve(YaxCrvLimits& oLimits) const {
    GetLimits(oLimits);
    return GetReferenceCurve();
  }
  // Does the unbounded carrier map onto itself under iMap? Judged on the 3D curve.
  virtual bool IsInvariant(const YaxMathTransformation& iMap, int iMode = 0) const;
  YaxMathBox GetBoundingBox() const override;

  // The hidden kernel carrier (for the platform's own sources).
  const YaxCurveCarrier& GetCarrier() const { return *_carrier; }

 protected:
  YaxCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
           const YaxCrvLimits& iLimits);

 private:
  YaxCurveCarrierPtr _carrier;
  YaxCrvLimits _limits;
};

// A straight line: P(t) = origin + t direction, the direction a unit vector.
class YaxLine : public YaxCurve {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Line; }
  const YaxMathPoint& GetOrigin() const { return _origin; }
  const YaxMathVector& GetDirection() const { return _direction; }

  YaxLine(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier, const YaxCrvLimits& iLimits,
          const YaxMathPoint& iOrigin, const YaxMathVector& iDirection);

 private:
  YaxMathPoint _origin;
  YaxMathVector _direction;
};

// A circle: P(t) = c + r (cos t d1 + sin t d2), turning anticlockwise about the normal d1 x d2.
class YaxCircle : public YaxCurve {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::Circle; }
  const YaxMathAxis& GetAxis() const { return _axis; }
  YaxMathPoint GetCenter() const { return _axis.GetOrigin(); }
  YaxMathVector GetNormal() const { return _axis.GetThirdDirection(); }
  double GetRadius() const { return _radius; }

  YaxCircle(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
            const YaxCrvLimits& iLimits, const YaxMathAxis& iAxis, double iRadius);

 private:
  YaxMathAxis _axis;
  double _radius;
};

// Any other 3D curve (ellipses, splines, offsets...).
class YaxFreeFormCurve : public YaxCurve {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::FreeFormCurve; }
  YaxFreeFormCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
                   const YaxCrvLimits& iLimits)
      : YaxCurve(iFactory, iTag, std::move(iCarrier), iLimits) {}
};

// A curve in the parameters of a surface. Its kind is a p-line, a p-circle or, for anything else,
// a p-NURBS.
class YaxPCurve : public YaxCurve {
 public:
  YaxGeometryType GetType() const override { return _kind; }
  YaxSurface* GetSurface() const { return _surface; }
  void Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
            YaxMathVector* oTangent = nullptr, YaxMathVector* oSecond = nullptr) const override;
  // (u, v) at a parameter.
  YaxSurParam GetSurParam(double iParam) const;
  // The start and end (u, v), at the current limits.
  void GetStartAndEnd(YaxSurParam& oStart, YaxSurParam& oEnd) const;

  // The equation U(t), V(t) as two functions, new references that the caller releases. Call
  // OpenEquation first and CloseEquation when done; the functions stay valid while the p-curve
  // lives.
  void OpenEquation() const { ++_openEquations; }
  void GetEquation(YaxMathFunctionX*& oU, YaxMathFunctionX*& oV) const;
  void CloseEquation() const {
    if (_openEquations > 0) --_openEquations;
  }

  // The 3D curve of its edge, or itself for a free p-curve.
  const YaxCurve* GetReferenceCurve() const override { return _reference ? _reference : this; }
  using YaxCurve::GetReferenceCurve;
  bool IsInvariant(const YaxMathTransformation& iMap, int iMode = 0) const override;
  void SetReferenceCurve(const YaxCurve* iReference) { _reference = iReference; }

  YaxPCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
            const YaxCrvLimits& iLimits, YaxGeometryType iKind, YaxSurface* iSurface);

 private:
  YaxGeometryType _kind;
  YaxSurface* _surface;
  const YaxCurve* _reference = nullptr;
  mutable int _openEquations = 0;
};

// The curves of one edge, under the edge's own parameter: the 3D curve, then one p-curve per
// carrying surface, in the order of the edge's faces.
class YaxEdgeCurve : public YaxCurve {
 public:
  YaxGeometryType GetType() const override { return YaxGeometryType::EdgeCurve; }
  void Eval(const YaxCrvParam& iParam, YaxCrvEvalCommand iCommand, YaxMathPoint& oPoint,
            YaxMathVector* oTangent = nullptr, YaxMathVector* oSecond = nullptr) const override;
  const YaxCurve* GetReferenceCurve() const override { return _curve3d; }
  using YaxCurve::GetReferenceCurve;
  bool IsInvariant(const YaxMathTransformation& iMap, int iMode = 0) const override;

  YaxCurve* GetCurve3D() const { return _curve3d; }
  const std::vector<YaxPCurve*>& GetPCurves() const { return _pcurves; }
  // The curve that a solver is built from: the p-curve on the first planar face, else the 3D curve.
  // It is limited to the edge.
  YaxCurve* GetReportedCurve() const;

  YaxEdgeCurve(YaxGeoFactory* iFactory, YaxULONG32 iTag, YaxCurveCarrierPtr iCarrier,
               const YaxCrvLimits& iLimits, YaxCurve* iCurve3d, std::vector<YaxPCurve*> iPCurves);

 private:
  YaxCurve* _curve3d;
  std::vector<YaxPCurve*> _pcurves;
};

// Walks the curves of an edge curve: the 3D curve, then its p-curves. With leaf scan on and
// repetitions off (the only mode), each curve of the target kind comes once.
class YaxEdgeCurveIterator {
 public:
  explicit YaxEdgeCurveIterator(const YaxEdgeCurve* iCurve,
                                YaxULONG32 iTargetType = static_cast<YaxULONG32>(YaxGeometryType::Curve),
                                YaxBoolean iLeafScan = YaxTrue, YaxBoolean iRepetitions = YaxFalse);
  // The next curve, or null at the end.
  YaxCurve* Next();
  void Reset() { _next = 0; }

 private:
  std::vector<YaxCurve*> _curves;
  std::size_t _next = 0;
};
