#include "bridge/leaves/YaxVarTezGeometries.h"

#include <cmath>

#include "YaxGeometry.h"
#include "YaxTezGMTools.h"

namespace {

// Without a source geometry to take them from.
constexpr double kDefaultLinearTolerance = 1e-4;
constexpr double kDefaultAngularTolerance = 1e-9;
// The arguments with which a geometry answers the factory it lives in.
constexpr YaxBoolean kRecursiveContainer = YaxTrue;
constexpr int kContainerLevel = 8;

enum class ToleranceKind { Linear, Angular };

double ToleranceOf(const YaxGeometry* iSource, ToleranceKind iKind) {
  if (!iSource) return iKind == ToleranceKind::Linear ? kDefaultLinearTolerance : kDefaultAngularTolerance;
  double linear = kDefaultLinearTolerance;
  double angular = kDefaultAngularTolerance;
  YaxTezGMTools::GetNoxTolerancesFromFactory(iSource->GetContainer(kRecursiveContainer, kContainerLevel),
                                             linear, angular);
  return iKind == ToleranceKind::Linear ? linear : angular;
}

void Write(const YaxMathCoordinates& iCoordinates, double& oX, double& oY, double& oZ) {
  oX = iCoordinates.GetX();
  oY = iCoordinates.GetY();
  oZ = iCoordinates.GetZ();
}

void Write(const YaxMathCoordinates& iCoordinates, double oXYZ[3]) {
  Write(iCoordinates, oXYZ[0], oXYZ[1], oXYZ[2]);
}

// One size change as a delta parameter, listed only beyond the tolerance.
YaxRawColldouble SizeDelta(double iCurrent, double iInitial, double iTolerance) {
  YaxRawColldouble deltas;
  const double delta = iCurrent - iInitial;
  if (std::fabs(delta) > iTolerance) deltas.Append(delta);
  return deltas;
}

void Answer(const YaxVarTezMotionRecord& iRecord, YaxVariationalTransformation& oTransformation,
            const YaxRawColldouble& iDeltas = {}) {
  oTransformation = YaxVariationalTransformation(iRecord.GetAccumulated(), iDeltas);
}

// A 2D move m (linear part in the first two columns, translation in the third) on its own.
YaxMathTransformation2D Move2D(const double iM[3][3]) {
  YaxMathTransformation2D move;
  move.SetCoef(iM[0][0], iM[0][1], iM[1][0], iM[1][1], iM[0][2], iM[1][2]);
  return move;
}

// The same move as a map of space expressed on iPlane's frame; false when the frame gives none.
bool Move2DInSpace(const double iM[3][3], const YaxMathPlane& iPlane, YaxMathTransformation& oMove) {
  const YaxMathTransformation local(iM[0][0], iM[0][1], 0.0, iM[1][0], iM[1][1], 0.0, 0.0, 0.0, 1.0,
                                    YaxMathVector(iM[0][2], iM[1][2], 0.0));
  return YaxTezGMUtilities::Compute3dTransfoFromTransfoOnSketch(iPlane, local, oMove);
}

// A 2D move seen in space joins the accumulated move; the moved flag stays as it is.
void ComposeMove2D(const double iM[3][3], const YaxMathPlane& iPlane, YaxVarTezMotionRecord& ioRecord) {
  YaxMathTransformation move;
  if (Move2DInSpace(iM, iPlane, move)) ioRecord.Compose(move);
}

const YaxVarTezSketch* AsVarTezSketch(const YaxCSSketch* iSketch) {
  return dynamic_cast<const YaxVarTezSketch*>(iSketch);
}

// The plane a 2D move is expressed on: the sketch's current one, or the leaf's own without sketch.
YaxMathPlane PlaneOf2DMove(const YaxCSSketch* iSketch, const YaxMathPlane& iOwnPlane) {
  const YaxVarTezSketch* sketch = AsVarTezSketch(iSketch);
  return sketch ? sketch->GetMathPlane() : iOwnPlane;
}

// The sketch's accumulated move, the identity without sketch.
YaxMathTransformation AccumulatedOfSketch(const YaxCSSketch* iSketch) {
  const YaxVarTezSketch* sketch = AsVarTezSketch(iSketch);
  YaxMathTransformation accumulated;
  if (sketch) {
    YaxVariationalTransformation motion;
    sketch->GetTransformation(motion);
    motion.GetMathTransformation(accumulated);
  }
  return accumulated;
}

YaxMathPoint PointOn(const YaxMathPlane& iPlane, double iU, double iV) {
  YaxMathVector first, second;
  iPlane.GetDirections(first, second);
  YaxMathPoint point = iPlane.GetOrigin();
  point += first * iU + second * iV;
  return point;
}

YaxMathVector VectorOn(const YaxMathPlane& iPlane, double iU, double iV) {
  YaxMathVector first, second;
  iPlane.GetDirections(first, second);
  return first * iU + second * iV;
}

}  // namespace

bool YaxVarTezMotionRecord::Record(const YaxMathTransformation& iMove) {
  const bool wasMoved = _moved;
  _moved = true;
  _accumulated = wasMoved ? iMove * _accumulated : iMove;
  return wasMoved;
}

void YaxVarTezMotionRecord::Reset() {
  _moved = false;
  _accumulated = YaxMathTransformation();
}

YaxMathTransformation YaxVarTezMove(const double iM[3][3], const double* iV) {
  const YaxMath3x3Matrix matrix(iM[0][0], iM[0][1], iM[0][2], iM[1][0], iM[1][1], iM[1][2], iM[2][0],
                                iM[2][1], iM[2][2]);
  return YaxMathTransformation(matrix, iV ? YaxMathVector(iV) : YaxMathVector());
}

YaxMathVector YaxVarTezRenormalise(const YaxMathVector& iDirection) {
  const double squareNorm = iDirection.SquareNorm();
  if (squareNorm == 1.0) return iDirection;
  if (squareNorm == 0.0) return YaxMathVector(1.0, 0.0, 0.0);
  return iDirection / std::sqrt(squareNorm);
}

// ---- Point

YaxVarTezPoint::YaxVarTezPoint(const YaxMathPoint& iPoint, YaxGeometry* iSource)
    : _point(iPoint), _source(iSource) {}

void YaxVarTezPoint::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _point = move * _point;
}

void YaxVarTezPoint::GetCoord(double& oX, double& oY, double& oZ) const { Write(_point, oX, oY, oZ); }

void YaxVarTezPoint::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- Line

YaxVarTezLine::YaxVarTezLine(const YaxMathLine& iLine, YaxGeometry* iSource)
    : _line(iLine), _source(iSource) {}

void YaxVarTezLine::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _line = move * _line;
}

void YaxVarTezLine::GetOrigin(double& oX, double& oY, double& oZ) const {
  Write(_line.GetOrigin(), oX, oY, oZ);
}

void YaxVarTezLine::GetDirection(double& oX, double& oY, double& oZ) const {
  Write(_line.GetDirection(), oX, oY, oZ);
}

void YaxVarTezLine::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- Circle

YaxVarTezCircle::YaxVarTezCircle(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal, double iRadius,
                                 YaxGeometry* iSource)
    : _center(iCenter),
      _normal(iNormal),
      _initialRadius(iRadius),
      _radius(iRadius),
      _source(iSource),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Linear)) {}

void YaxVarTezCircle::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _center = move * _center;
  _normal = YaxVarTezRenormalise(move * _normal);
}

void YaxVarTezCircle::GetCenter(double& oX, double& oY, double& oZ) const { Write(_center, oX, oY, oZ); }

void YaxVarTezCircle::GetNormal(double& oX, double& oY, double& oZ) const { Write(_normal, oX, oY, oZ); }

void YaxVarTezCircle::SetRadius(double iRadius) {
  _radius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezCircle::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation, SizeDelta(_radius, _initialRadius, _tolerance));
}

// ---- Plane

YaxVarTezPlane::YaxVarTezPlane(const YaxMathPlane& iPlane, YaxGeometry* iSource)
    : _plane(iPlane), _source(iSource) {}

void YaxVarTezPlane::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _plane = move * _plane;
}

void YaxVarTezPlane::GetOrigin(double& oX, double& oY, double& oZ) const {
  Write(_plane.GetOrigin(), oX, oY, oZ);
}

void YaxVarTezPlane::GetNormal(double& oX, double& oY, double& oZ) const {
  Write(_plane.GetNormal(), oX, oY, oZ);
}

void YaxVarTezPlane::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- Cylinder

YaxVarTezCylinder::YaxVarTezCylinder(const YaxMathPoint& iAxisOrigin, const YaxMathDirection& iAxisDirection,
                                     double iRadius, YaxGeometry* iSource)
    : _axisOrigin(iAxisOrigin),
      _axisDirection(iAxisDirection),
      _source(iSource),
      _initialRadius(iRadius),
      _radius(iRadius),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Linear)) {}

void YaxVarTezCylinder::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _axisOrigin = move * _axisOrigin;
  _axisDirection = YaxVarTezRenormalise(move * _axisDirection);
}

void YaxVarTezCylinder::GetAxisOrigin(double& oX, double& oY, double& oZ) const {
  Write(_axisOrigin, oX, oY, oZ);
}

void YaxVarTezCylinder::GetAxisDirection(double& oX, double& oY, double& oZ) const {
  Write(_axisDirection, oX, oY, oZ);
}

void YaxVarTezCylinder::SetRadius(double iRadius) {
  _radius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezCylinder::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation, SizeDelta(_radius, _initialRadius, _tolerance));
}

// ---- Cone

YaxVarTezCone::YaxVarTezCone(const YaxMathPoint& iApex, const YaxMathDirection& iAxisDirection,
                             double iHalfAngle, YaxGeometry* iSource)
    : _axisOrigin(iApex),
      _axisDirection(iAxisDirection),
      _source(iSource),
      _initialAngle(iHalfAngle),
      _angle(iHalfAngle),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Angular)) {}

void YaxVarTezCone::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _axisOrigin = move * _axisOrigin;
  _axisDirection = YaxVarTezRenormalise(move * _axisDirection);
}

void YaxVarTezCone::GetAxisOrigin(double& oX, double& oY, double& oZ) const {
  Write(_axisOrigin, oX, oY, oZ);
}

void YaxVarTezCone::GetAxisDirection(double& oX, double& oY, double& oZ) const {
  Write(_axisDirection, oX, oY, oZ);
}

void YaxVarTezCone::SetAngle(double iHalfAngle) {
  _angle = iHalfAngle;
  _record.MarkMoved();
}

void YaxVarTezCone::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation, SizeDelta(_angle, _initialAngle, _tolerance));
}

// ---- Sphere

YaxVarTezSphere::YaxVarTezSphere(const YaxMathPoint& iCenter, double iRadius, YaxGeometry* iSource)
    : _center(iCenter),
      _source(iSource),
      _initialRadius(iRadius),
      _radius(iRadius),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Linear)) {}

void YaxVarTezSphere::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _center = move * _center;
}

void YaxVarTezSphere::GetCenter(double& oX, double& oY, double& oZ) const { Write(_center, oX, oY, oZ); }

void YaxVarTezSphere::SetRadius(double iRadius) {
  _radius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezSphere::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation, SizeDelta(_radius, _initialRadius, _tolerance));
}

// ---- Torus

YaxVarTezTorus::YaxVarTezTorus(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal,
                               double iMajorRadius, double iMinorRadius, YaxGeometry* iSource)
    : _center(iCenter),
      _normal(iNormal),
      _source(iSource),
      _initialMinorRadius(iMinorRadius),
      _minorRadius(iMinorRadius),
      _initialMajorRadius(iMajorRadius),
      _majorRadius(iMajorRadius),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Linear)) {}

void YaxVarTezTorus::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _center = move * _center;
  _normal = YaxVarTezRenormalise(move * _normal);
}

void YaxVarTezTorus::GetCenter(double& oX, double& oY, double& oZ) const { Write(_center, oX, oY, oZ); }

void YaxVarTezTorus::GetNormal(double& oX, double& oY, double& oZ) const { Write(_normal, oX, oY, oZ); }

void YaxVarTezTorus::SetMajorRadius(double iRadius) {
  _majorRadius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezTorus::SetMinorRadius(double iRadius) {
  _minorRadius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezTorus::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  const double majorDelta = _majorRadius - _initialMajorRadius;
  const double minorDelta = _minorRadius - _initialMinorRadius;
  YaxRawColldouble deltas;
  if (std::fabs(majorDelta) > _tolerance || std::fabs(minorDelta) > _tolerance) {
    deltas.Append(majorDelta);
    deltas.Append(minorDelta);
  }
  Answer(_record, oTransformation, deltas);
}

// ---- Sketch

YaxVarTezSketch::YaxVarTezSketch(const YaxMathPlane& iPlane) : _plane(iPlane) {}

void YaxVarTezSketch::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  const bool wasMoved = _record.Record(move);
  _plane = move * _plane;
  if (wasMoved && _record.GetAccumulated().IsIdentity()) _record.ClearMoved();
}

void YaxVarTezSketch::UpdateCoordinates(const double iCoordinates[9]) {
  _plane.Set(YaxMathPoint(iCoordinates), YaxMathVector(iCoordinates + 3), YaxMathVector(iCoordinates + 6));
}

void YaxVarTezSketch::GetCoordinateSystem(double oOrigin[3], double oU[3], double oV[3]) const {
  Write(_plane.GetOrigin(), oOrigin);
  Write(_plane.GetFirstDirection(), oU);
  Write(_plane.GetSecondDirection(), oV);
}

void YaxVarTezSketch::GetNormal(double& oX, double& oY, double& oZ) const {
  Write(_plane.GetNormal(), oX, oY, oZ);
}

void YaxVarTezSketch::GetMathPlaneCoordinates(double oCoordinates[6]) const {
  Write(_plane.GetOrigin(), oCoordinates);
  Write(_plane.GetNormal(), oCoordinates + 3);
}

void YaxVarTezSketch::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- 2D point

YaxVarTezPoint2D::YaxVarTezPoint2D(const YaxMathPoint& iPoint, const YaxMathPlane& iPlane,
                                   YaxGeometry* iSource)
    : _point(iPoint), _ownPlane(iPlane), _source(iSource) {
  double u = 0.0, v = 0.0;
  _ownPlane.Project(_point, u, v);
  SetCoord2D(u, v);
}

void YaxVarTezPoint2D::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  _record.Record(move);
  _point = move * _point;
  double u = 0.0, v = 0.0;
  _ownPlane.Project(_point, u, v);
  SetCoord2D(u, v);
}

void YaxVarTezPoint2D::GetCoord(double& oX, double& oY, double& oZ) const { Write(_point, oX, oY, oZ); }

void YaxVarTezPoint2D::ApplyTransformation2D(const double iM[3][3]) {
  double u = 0.0, v = 0.0;
  GetCoord2D(u, v);
  double movedU = 0.0, movedV = 0.0;
  Move2D(iM).Apply(u, v, movedU, movedV);
  // Built on the own plane, then carried where the sketch has gone since.
  _point = AccumulatedOfSketch(GetSketch()) * PointOn(_ownPlane, movedU, movedV);
  SetCoord2D(movedU, movedV);
}

void YaxVarTezPoint2D::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- 2D line

YaxVarTezLine2D::YaxVarTezLine2D(const YaxMathLine& iLine, const YaxMathPlane& iPlane, YaxGeometry* iSource)
    : _line(iLine), _ownPlane(iPlane), _source(iSource) {}

void YaxVarTezLine2D::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  const bool wasMoved = _record.Record(move);
  _line = move * _line;
  if (wasMoved && _record.GetAccumulated().IsIdentity()) _record.ClearMoved();
}

void YaxVarTezLine2D::GetOrigin(double& oX, double& oY, double& oZ) const {
  Write(_line.GetOrigin(), oX, oY, oZ);
}

void YaxVarTezLine2D::GetDirection(double& oX, double& oY, double& oZ) const {
  Write(_line.GetDirection(), oX, oY, oZ);
}

void YaxVarTezLine2D::GetOrigin2D(double& oU, double& oV) const {
  _ownPlane.Project(_line.GetOrigin(), oU, oV);
}

void YaxVarTezLine2D::GetDirection2D(double& oU, double& oV) const {
  double originU = 0.0, originV = 0.0, endU = 0.0, endV = 0.0;
  _ownPlane.Project(_line.GetOrigin(), originU, originV);
  YaxMathPoint end = _line.GetOrigin();
  end += _line.GetDirection();
  _ownPlane.Project(end, endU, endV);
  const double du = endU - originU;
  const double dv = endV - originV;
  const double length = std::hypot(du, dv);
  oU = length > 0.0 ? du / length : du;
  oV = length > 0.0 ? dv / length : dv;
}

void YaxVarTezLine2D::ApplyTransformation2D(const double iM[3][3]) {
  double u = 0.0, v = 0.0, du = 0.0, dv = 0.0;
  GetOrigin2D(u, v);
  GetDirection2D(du, dv);
  const YaxMathTransformation2D move = Move2D(iM);
  double movedU = 0.0, movedV = 0.0, endU = 0.0, endV = 0.0;
  move.Apply(u, v, movedU, movedV);
  move.Apply(u + du, v + dv, endU, endV);
  const YaxMathPlane plane = PlaneOf2DMove(GetSketch(), _ownPlane);
  _line = YaxMathLine(PointOn(plane, movedU, movedV), VectorOn(plane, endU - movedU, endV - movedV));
  ComposeMove2D(iM, plane, _record);
}

void YaxVarTezLine2D::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- 2D circle

YaxVarTezCircle2D::YaxVarTezCircle2D(const YaxMathPoint& iCenter, const YaxMathDirection& iNormal,
                                     double iRadius, const YaxMathPlane& iPlane, YaxGeometry* iSource)
    : _center(iCenter),
      _normal(iNormal),
      _initialRadius(iRadius),
      _radius(iRadius),
      _source(iSource),
      _ownPlane(iPlane),
      _tolerance(ToleranceOf(iSource, ToleranceKind::Linear)) {}

void YaxVarTezCircle2D::ApplyTransformation(const double iM[3][3], const double* iV) {
  const YaxMathTransformation move = YaxVarTezMove(iM, iV);
  const bool wasMoved = _record.Record(move);
  _center = move * _center;
  _normal = YaxVarTezRenormalise(move * _normal);
  if (wasMoved && _record.GetAccumulated().IsIdentity() && _radius == _initialRadius) _record.ClearMoved();
}

void YaxVarTezCircle2D::GetCenter(double& oX, double& oY, double& oZ) const { Write(_center, oX, oY, oZ); }

void YaxVarTezCircle2D::GetNormal(double& oX, double& oY, double& oZ) const { Write(_normal, oX, oY, oZ); }

void YaxVarTezCircle2D::SetRadius(double iRadius) {
  _radius = iRadius;
  _record.MarkMoved();
}

void YaxVarTezCircle2D::GetCenter2D(double& oU, double& oV) const { _ownPlane.Project(_center, oU, oV); }

void YaxVarTezCircle2D::ApplyTransformation2D(const double iM[3][3]) {
  double u = 0.0, v = 0.0;
  GetCenter2D(u, v);
  double movedU = 0.0, movedV = 0.0;
  Move2D(iM).Apply(u, v, movedU, movedV);
  const YaxMathPlane plane = PlaneOf2DMove(GetSketch(), _ownPlane);
  _center = PointOn(plane, movedU, movedV);
  ComposeMove2D(iM, plane, _record);
}

void YaxVarTezCircle2D::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation, SizeDelta(_radius, _initialRadius, _tolerance));
}

// ---- Rigid curve

namespace {

// The trailing arguments of the platform's rigid chains: no tolerance of their own, default mode.
constexpr double kRigidChainTolerance = 0.0;
constexpr int kRigidChainMode = 1;

// A move as the solver's arguments: M by rows, then V.
void ToSolverArguments(const YaxMathTransformation& iMove, double oM[3][3], double oV[3]) {
  YaxVariationalTransformation(iMove).GetMathTransformation(oM, oV);
}

}  // namespace

YaxVarTezRigidCurve::YaxVarTezRigidCurve(YaxSoftwareConfiguration* iConfiguration, int iCount,
                                         YaxCurve* const iCurves[], const YaxCrvLimits iLimits[],
                                         const int iOrientations[])
    : YaxVarTezLeaf<YaxCSCurveGM>(iConfiguration, iCount, iCurves, iLimits, iOrientations,
                                  kRigidChainTolerance, kRigidChainMode),
      _curve(iCount > 0 && iCurves ? iCurves[0] : nullptr) {}

void YaxVarTezRigidCurve::ApplyTransformation(const double iM[3][3], const double* iV) {
  YaxCSCurveGM::ApplyTransformation(iM, iV);
  _record.Record(YaxVarTezMove(iM, iV));
}

void YaxVarTezRigidCurve::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- Rigid 2D curve

YaxVarTezRigidCurve2D::YaxVarTezRigidCurve2D(YaxVarTezSketch* iSketch,
                                             YaxSoftwareConfiguration* iConfiguration, int iCount,
                                             YaxPCurve* const iCurves[], const YaxCrvLimits iLimits[],
                                             const int iOrientations[])
    : YaxVarTezLeaf<YaxCSCurve2DGM>(iSketch, iConfiguration, iCount, iCurves, iLimits, iOrientations,
                                    kRigidChainTolerance, kRigidChainMode),
      _plane(iSketch ? iSketch->GetMathPlane() : YaxMathPlane()) {}

// The platform chain evaluates its p-curves in space through a world placement and takes no move in
// a sketch's frame, so the world move goes to the placement; the plane follows the sketch.
void YaxVarTezRigidCurve2D::ApplyTransformation(const double iM[3][3], const double* iV) {
  _record.Record(YaxVarTezMove(iM, iV));
  YaxCSCurve2DGM::ApplyTransformation(iM, iV);
  _plane = PlaneOf2DMove(GetSketch(), _plane);
}

void YaxVarTezRigidCurve2D::ApplyTransformation2D(const double iM[3][3]) {
  YaxCSCurve2DGM::ApplyTransformation2D(iM);
  if (!AsVarTezSketch(GetSketch())) return;
  YaxMathTransformation move;
  if (!Move2DInSpace(iM, PlaneOf2DMove(GetSketch(), _plane), move)) return;
  _record.Compose(move);
  double m[3][3], v[3];
  ToSolverArguments(move, m, v);
  YaxCSCurve2DGM::ApplyTransformation(m, v);
}

bool YaxVarTezRigidCurve2D::CalcParam(const YaxMathPoint& iPoint, double& oParameter) const {
  double onPlane[3];
  Write(_plane.Project(iPoint), onPlane);
  return ComputeDistanceMinParameter(onPlane, oParameter);
}

void YaxVarTezRigidCurve2D::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  Answer(_record, oTransformation);
}

// ---- Rigid surface

YaxVarTezRigidSurface::YaxVarTezRigidSurface(YaxSurface* iSurface, YaxSoftwareConfiguration* iConfiguration)
    : YaxCSSurfaceGM(iConfiguration, iSurface) {}

void YaxVarTezRigidSurface::ApplyTransformation(const double iM[3][3], const double* iV) {
  YaxCSSurfaceGM::ApplyTransformation(iM, iV);
  _moved = true;
}

void YaxVarTezRigidSurface::ResetTransformation() {
  _moved = false;
  YaxCSSurfaceGM::ResetTransformation();
}

void YaxVarTezRigidSurface::GetTransformation(YaxVariationalTransformation& oTransformation) const {
  double m[3][3], v[3];
  YaxCSSurfaceGM::GetTransformation(m, v);
  oTransformation = YaxVariationalTransformation(m, v);
}
