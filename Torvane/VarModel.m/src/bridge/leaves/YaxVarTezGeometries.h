// The library's own solver geometry leaves. Each derives from the platform solver leaf that it stands
// for, keeps that leaf's data, and records what the solver does to it: the rigid moves accumulated
// since the last reset, a moved flag and, for shapes with a size, the size given at construction
// beside the current one.
//
// The solver-side geometry wrapper makes one per variational geometry for one level's solve, hands it
// to the solver, and afterwards reads IsMoved, GetTransformation (accumulated move plus the size
// changes as delta parameters) and the coordinate getters, then calls ResetTransformation. The leaves
// own nothing: source geometries and sketches belong to others.
//
// Accumulation: a new move T applies after the earlier ones, accumulated := T x accumulated.
// 2D moves (ApplyTransformation2D, in the sketch's frame) never touch the moved flag.
#pragma once

#include "YaxCSEntity.h"
#include "YaxCSRigidShapes.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathTransformation2D.h"
#include "YaxVariationalTransformation.h"

class YaxGeometry;
class YaxSoftwareConfiguration;

// The bookkeeping shared by every leaf: the moved flag and the accumulated rigid move.
class YaxVarTezMotionRecord {
 public:
  bool IsMoved() const { return _moved; }
  const YaxMathTransformation& GetAccumulated() const { return _accumulated; }

  // Records the move T after the earlier ones and sets the moved flag; answers whether the flag was
  // already set.
  bool Record(const YaxMathTransformation& iMove);
  // Composes a move that does not count as one (a 2D move seen in space): the flag stays.
  void Compose(const YaxMathTransformation& iMove) { _accumulated = iMove * _accumulated; }
  // A size change: the flag alone.
  void MarkMoved() { _moved = true; }
  void ClearMoved() { _moved = false; }
  void Reset();

 private:
  bool _moved = false;
  YaxMathTransformation _accumulated;
};

// The move x -> M x + V of the solver's calls: M by rows, V null for no translation.
YaxMathTransformation YaxVarTezMove(const double iM[3][3], const double* iV);

// A solver leaf with its move record; the wrapper reads IsMoved and resets it after the solve.
template <class Base>
class YaxVarTezLeaf : public Base {
 public:
  using Base::Base;
  bool IsMoved() const { return _record.IsMoved(); }
  // Moved flag false, accumulated move identity; the initial sizes stay.
  void ResetTransformation() { _record.Reset(); }

 protected:
  YaxVarTezMotionRecord _record;
};

// A transformed direction made unit again: kept bit for bit when its squared length is exactly 1,
// (1, 0, 0) when it is exactly 0, otherwise divided by its length.
YaxMathVector YaxVarTezRenormalise(const YaxMathVector& iDirection);

class YaxVarTezPoint : public YaxVarTezLeaf<YaxCSPoint> {
 public:
  YaxVarTezPoint(const YaxMathPoint& iPoint, YaxGeometry* iSource);
  YaxVarTezPoint(const YaxVarTezPoint&) = default;
  YaxVarTezPoint& operator=(const YaxVarTezPoint&) = default;
  ~YaxVarTezPoint() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCoord(double& oX, double& oY, double& oZ) const override;

  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _point;
  YaxGeometry* _source;
};

class YaxVarTezLine : public YaxVarTezLeaf<YaxCSLine> {
 public:
  YaxVarTezLine(const YaxMathLine& iLine, YaxGeometry* iSource);
  YaxVarTezLine(const YaxVarTezLine&) = default;
  YaxVarTezLine& operator=(const YaxVarTezLine&) = default;
  ~YaxVarTezLine() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetOrigin(double& oX, double& oY, double& oZ) const override;
  void GetDirection(double& oX, double& oY, double& oZ) const override;

  YaxMathLine GetMathLine() const { return _line; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathLine _line;
  YaxGeometry* _source;
};

class YaxVarTezCircle : public YaxVarTezLeaf<YaxCSCircle> {
 public:
  YaxVarTezCircle(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal, double iRadius,
                  YaxGeometry* iSource);
  YaxVarTezCircle(const YaxVarTezCircle&) = default;
  YaxVarTezCircle& operator=(const YaxVarTezCircle&) = default;
  ~YaxVarTezCircle() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCenter(double& oX, double& oY, double& oZ) const override;
  void GetNormal(double& oX, double& oY, double& oZ) const override;
  void SetRadius(double iRadius) override;
  double GetRadius() const override { return _radius; }

  // The radius change since construction is the one delta parameter, listed only beyond the
  // tolerance.
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _center;
  YaxMathVector _normal;
  double _initialRadius;
  double _radius;
  YaxGeometry* _source;
  double _tolerance;
};

class YaxVarTezPlane : public YaxVarTezLeaf<YaxCSPlane> {
 public:
  YaxVarTezPlane(const YaxMathPlane& iPlane, YaxGeometry* iSource);
  YaxVarTezPlane(const YaxVarTezPlane&) = default;
  YaxVarTezPlane& operator=(const YaxVarTezPlane&) = default;
  ~YaxVarTezPlane() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetOrigin(double& oX, double& oY, double& oZ) const override;
  void GetNormal(double& oX, double& oY, double& oZ) const override;

  YaxMathPlane GetMathPlane() const { return _plane; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPlane _plane;
  YaxGeometry* _source;
};

class YaxVarTezCylinder : public YaxVarTezLeaf<YaxCSCylinder> {
 public:
  YaxVarTezCylinder(const YaxMathPoint& iAxisOrigin, const YaxMathDirection& iAxisDirection, double iRadius,
                    YaxGeometry* iSource);
  YaxVarTezCylinder(const YaxVarTezCylinder&) = default;
  YaxVarTezCylinder& operator=(const YaxVarTezCylinder&) = default;
  ~YaxVarTezCylinder() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetAxisOrigin(double& oX, double& oY, double& oZ) const override;
  void GetAxisDirection(double& oX, double& oY, double& oZ) const override;
  void SetRadius(double iRadius) override;
  double GetRadius() const override { return _radius; }

  double GetNewRadius() const { return _radius; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _axisOrigin;
  YaxMathVector _axisDirection;
  YaxGeometry* _source;
  double _initialRadius;
  double _radius;
  double _tolerance;
};

// The half-angle is in radians; its tolerance is the angular one.
class YaxVarTezCone : public YaxVarTezLeaf<YaxCSCone> {
 public:
  YaxVarTezCone(const YaxMathPoint& iApex, const YaxMathDirection& iAxisDirection, double iHalfAngle,
                YaxGeometry* iSource);
  YaxVarTezCone(const YaxVarTezCone&) = default;
  YaxVarTezCone& operator=(const YaxVarTezCone&) = default;
  ~YaxVarTezCone() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetAxisOrigin(double& oX, double& oY, double& oZ) const override;
  void GetAxisDirection(double& oX, double& oY, double& oZ) const override;
  void SetAngle(double iHalfAngle) override;
  double GetAngle() const override { return _angle; }

  double GetNewAngle() const { return _angle; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _axisOrigin;
  YaxMathVector _axisDirection;
  YaxGeometry* _source;
  double _initialAngle;
  double _angle;
  double _tolerance;
};

class YaxVarTezSphere : public YaxVarTezLeaf<YaxCSSphere> {
 public:
  YaxVarTezSphere(const YaxMathPoint& iCenter, double iRadius, YaxGeometry* iSource);
  YaxVarTezSphere(const YaxVarTezSphere&) = default;
  YaxVarTezSphere& operator=(const YaxVarTezSphere&) = default;
  ~YaxVarTezSphere() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCenter(double& oX, double& oY, double& oZ) const override;
  void SetRadius(double iRadius) override;
  double GetRadius() const override { return _radius; }

  double GetNewRadius() const { return _radius; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _center;
  YaxGeometry* _source;
  double _initialRadius;
  double _radius;
  double _tolerance;
};

class YaxVarTezTorus : public YaxVarTezLeaf<YaxCSTorus> {
 public:
  YaxVarTezTorus(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal, double iMajorRadius,
                 double iMinorRadius, YaxGeometry* iSource);
  YaxVarTezTorus(const YaxVarTezTorus&) = default;
  YaxVarTezTorus& operator=(const YaxVarTezTorus&) = default;
  ~YaxVarTezTorus() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCenter(double& oX, double& oY, double& oZ) const override;
  void GetNormal(double& oX, double& oY, double& oZ) const override;
  void SetMajorRadius(double iRadius) override;
  void SetMinorRadius(double iRadius) override;
  double GetMajorRadius() const override { return _majorRadius; }
  double GetMinorRadius() const override { return _minorRadius; }

  // Two delta parameters, major then minor, when either change exceeds the tolerance; else none.
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _center;
  YaxMathVector _normal;
  YaxGeometry* _source;
  double _initialMinorRadius;
  double _minorRadius;
  double _initialMajorRadius;
  double _majorRadius;
  double _tolerance;
};

// A plane with a frame, which 2D leaves ride on. UpdateCoordinates sets the frame without counting
// as a move.
class YaxVarTezSketch : public YaxVarTezLeaf<YaxCSSketch> {
 public:
  explicit YaxVarTezSketch(const YaxMathPlane& iPlane);
  YaxVarTezSketch(const YaxVarTezSketch&) = default;
  YaxVarTezSketch& operator=(const YaxVarTezSketch&) = default;
  ~YaxVarTezSketch() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  // Origin c[0..2], first direction c[3..5], second direction c[6..8].
  void UpdateCoordinates(const double iCoordinates[9]) override;
  void GetCoordinateSystem(double oOrigin[3], double oU[3], double oV[3]) const override;

  YaxMathPlane GetMathPlane() const { return _plane; }
  void GetNormal(double& oX, double& oY, double& oZ) const;
  // The origin, then the normal.
  void GetMathPlaneCoordinates(double oCoordinates[6]) const;
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPlane _plane;
};

// The 2D leaves keep their 3D data, the plane given at construction ("own plane") and the sketch
// that the solver sets (kept by the platform base). A 2D move is expressed on the sketch's current plane; on
// a leaf whose sketch was never set (or is not one of ours) it is expressed on the own plane and the sketch's
// accumulated move counts as the identity.
class YaxVarTezPoint2D : public YaxVarTezLeaf<YaxCSPoint2D> {
 public:
  YaxVarTezPoint2D(const YaxMathPoint& iPoint, const YaxMathPlane& iPlane, YaxGeometry* iSource);
  YaxVarTezPoint2D(const YaxVarTezPoint2D&) = default;
  YaxVarTezPoint2D& operator=(const YaxVarTezPoint2D&) = default;
  ~YaxVarTezPoint2D() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCoord(double& oX, double& oY, double& oZ) const override;
  void ApplyTransformation2D(const double iM[3][3]) override;

  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _point;
  YaxMathPlane _ownPlane;
  YaxGeometry* _source;
};

class YaxVarTezLine2D : public YaxVarTezLeaf<YaxCSLine2D> {
 public:
  YaxVarTezLine2D(const YaxMathLine& iLine, const YaxMathPlane& iPlane, YaxGeometry* iSource);
  YaxVarTezLine2D(const YaxVarTezLine2D&) = default;
  YaxVarTezLine2D& operator=(const YaxVarTezLine2D&) = default;
  ~YaxVarTezLine2D() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetOrigin(double& oX, double& oY, double& oZ) const override;
  void GetDirection(double& oX, double& oY, double& oZ) const override;
  void ApplyTransformation2D(const double iM[3][3]) override;
  // The origin projected onto the own plane.
  void GetOrigin2D(double& oU, double& oV) const override;
  // The projections of origin and origin + direction onto the own plane, subtracted and normalised.
  void GetDirection2D(double& oU, double& oV) const override;

  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathLine _line;
  YaxMathPlane _ownPlane;
  YaxGeometry* _source;
};

class YaxVarTezCircle2D : public YaxVarTezLeaf<YaxCSCircle2D> {
 public:
  YaxVarTezCircle2D(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal, double iRadius,
                    const YaxMathPlane& iPlane, YaxGeometry* iSource);
  YaxVarTezCircle2D(const YaxVarTezCircle2D&) = default;
  YaxVarTezCircle2D& operator=(const YaxVarTezCircle2D&) = default;
  ~YaxVarTezCircle2D() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  void GetCenter(double& oX, double& oY, double& oZ) const override;
  void GetNormal(double& oX, double& oY, double& oZ) const override;
  void SetRadius(double iRadius) override;
  double GetRadius() const override { return _radius; }
  void ApplyTransformation2D(const double iM[3][3]) override;
  // The centre projected onto the own plane.
  void GetCenter2D(double& oU, double& oV) const override;

  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  YaxMathPoint _center;
  YaxMathVector _normal;
  double _initialRadius;
  double _radius;
  YaxGeometry* _source;
  YaxMathPlane _ownPlane;
  double _tolerance;
};

// The rigid wrappers of modeler geometry. The platform shapes keep a placement of their own, which
// every 3D move composes; these add the move record that the wrapper reads back, so that what they
// report includes a pending move applied at creation. They have no sizes, so no delta parameter.
// Curves, surfaces, the sketch and the rigid set are borrowed.

// A bounded chain of modeler curves in space.
class YaxVarTezRigidCurve : public YaxVarTezLeaf<YaxCSCurveGM> {
 public:
  // iOrientations (+1 or -1) run each curve with or against the chain.
  YaxVarTezRigidCurve(YaxSoftwareConfiguration* iConfiguration, int iCount, YaxCurve* const iCurves[],
                      const YaxCrvLimits iLimits[], const int iOrientations[]);
  YaxVarTezRigidCurve& operator=(const YaxVarTezRigidCurve&) = default;
  ~YaxVarTezRigidCurve() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;

  // The first curve given, null for none.
  YaxCurve* GetCurve() const { return _curve; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;
  // Clears the moved flag only.
  void ResetMoveStatus() { _record.ClearMoved(); }

 private:
  YaxCurve* _curve;
};

// A chain of p-curves that lies on a sketch. Its plane is the sketch's, followed as the sketch moves;
// without a sketch, a default plane.
class YaxVarTezRigidCurve2D : public YaxVarTezLeaf<YaxCSCurve2DGM> {
 public:
  YaxVarTezRigidCurve2D(YaxVarTezSketch* iSketch, YaxSoftwareConfiguration* iConfiguration, int iCount,
                        YaxPCurve* const iCurves[], const YaxCrvLimits iLimits[], const int iOrientations[]);
  YaxVarTezRigidCurve2D& operator=(const YaxVarTezRigidCurve2D&) = default;
  ~YaxVarTezRigidCurve2D() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  // A move within the sketch's frame; it joins the accumulated move without setting the moved flag.
  void ApplyTransformation2D(const double iM[3][3]) override;

  // The parameter of the chain's point nearest to the point's projection on the curve's plane.
  bool CalcParam(const YaxMathPoint& iPoint, double& oParameter) const;
  YaxMathPlane GetMathPlane() const { return _plane; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;
  void ResetMoveStatus() { _record.ClearMoved(); }

 private:
  YaxMathPlane _plane;
};

// A modeler surface. It has no move record of its own: its transformation is the platform shape's
// placement, which ResetTransformation clears with the moved flag.
class YaxVarTezRigidSurface : public YaxCSSurfaceGM {
 public:
  YaxVarTezRigidSurface(YaxSurface* iSurface, YaxSoftwareConfiguration* iConfiguration);
  YaxVarTezRigidSurface& operator=(const YaxVarTezRigidSurface&) = default;
  ~YaxVarTezRigidSurface() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;
  YaxCSRigidSet* GetRigidSet() const override { return _rigidSet; }
  // The surface never changes under the library, so there is nothing to read again.
  void Regenerate() override {}
  void ResetTransformation() override;

  bool IsMoved() const { return _moved; }
  void ResetMoveStatus() { _moved = false; }
  void SetRigidSet(YaxCSRigidSet* iRigidSet) { _rigidSet = iRigidSet; }
  void GetTransformation(YaxVariationalTransformation& oTransformation) const;

 private:
  bool _moved = false;
  YaxCSRigidSet* _rigidSet = nullptr;
};
