/*
 * Turns two wall frames into the lines, planes and constraints that hold a fold's axis in a
 * solver, and reads the fold angle back from the walls' placements. Control runs in a fixed order:
 * walls and frames are set, AddToSolver builds the wall-side geometry, SetAxisLine gives the axis,
 * and CreateAxisConstraints ties the two together before an altitude variable is bound or an apex
 * attached. The raw solver pointers are the shared state, and a null pointer means that step has
 * not been done. Angle and fold side need only walls, frames and model, so they work without any
 * solver object.
 */
#include "bends/YaxVarTezBend.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Fold lines whose directions differ by less than this (radians) count as aligned.
constexpr double kAlignedLinesAngle = 0.1;

// Numbers the bends without cell of the process: internal_bend_0, internal_bend_1...
YaxULONG32 NextInternalBendNumber() {
  static YaxULONG32 counter = 0;
  return counter++;
}

// Lets three doubles be returned by value. The temporary lives to the end of the full expression,
// so its array stays valid throughout the Create call that receives it.
struct Coordinates {
  double values[3];
};

Coordinates Of(const YaxMathCoordinates& iPoint) { return {{iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()}}; }

// iSolver must not be null here; the callers test it first.
YaxITezLine* CreateLine(YaxITezAdvanced* iSolver, const YaxMathPoint& iPoint,
                        const YaxMathVector& iDirection) {
  return YaxITezLine::Create(iSolver->GetFactory(), Of(iPoint).values, Of(iDirection).values);
}

YaxITezPlane* CreatePlane(YaxITezAdvanced* iSolver, const YaxMathPoint& iPoint,
                          const YaxMathVector& iNormal) {
  return YaxITezPlane::Create(iSolver->GetFactory(), Of(iPoint).values, Of(iNormal).values);
}

YaxMathVector DirectionOf(const YaxITezLine& iLine) {
  double direction[3];
  iLine.GetDirection(direction);
  return YaxMathVector(direction);
}

YaxMathPoint OriginOf(const YaxITezLine& iLine) {
  double origin[3];
  iLine.GetOrigin(origin);
  return YaxMathPoint(origin[0], origin[1], origin[2]);
}

// Adds the geometries, in this order, to the wall's rigid set when it has one.
void AddTo(YaxITezRigidSet* iSet, std::initializer_list<YaxITezGeometry*> iGeometries) {
  if (iSet == nullptr) return;
  for (YaxITezGeometry* geometry : iGeometries)
    if (geometry != nullptr) iSet->AddGeometry(geometry);
}

}  // namespace

int YaxVarTezBend::MergeStatus(int iStatus, int iNext) {
  if (iNext == YaxTezStatusFixed) return YaxTezStatusFixed;
  if (iStatus == YaxTezStatusFixed) return YaxTezStatusSatisfied;
  if (iNext == YaxTezStatusConflict) return YaxTezStatusConflict;
  if (iStatus == YaxTezStatusConflict) return YaxTezStatusSatisfied;
  if (iNext == YaxTezStatusOverDefinedWithBroken) return YaxTezStatusOverDefinedWithBroken;
  return YaxTezStatusSatisfied;
}

// A wall frame after its wall's placement: the origin and three unit axes, from which the line and
// planes of one side are built.
struct YaxVarTezBend::PlacedFrame {
  YaxMathPoint origin;
  YaxMathVector x, y, z;
};

YaxVarTezBend::YaxVarTezBend(YaxVariationalCartonModel* iModel, YaxVariationalBend* iBend)
    : _model(iModel), _bend(iBend) {
  Reset();
}

// The constructor comes through here too. A bend without cell draws a new number at each reset, so
// its name changes. The two frames keep their old values.
void YaxVarTezBend::Reset() {
  _wall1 = _wall2 = nullptr;
  ResetSolverObjects();
  const YaxGeometry* cell = _bend != nullptr ? _bend->GetCell() : nullptr;
  _name = cell != nullptr ? YaxTezString("bend_" + std::to_string(cell->GetPersistentTag()))
                          : YaxTezString("internal_bend_" + std::to_string(NextInternalBendNumber()));
}

// The frame is expressed in the coordinates of the wall's parent, whose transformation Place
// applies. Solver geometry already created does not follow a new frame.
void YaxVarTezBend::SetFirstWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) {
  _wall1 = iWall;
  _frame1 = iFrame;
}

void YaxVarTezBend::SetSecondWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) {
  _wall2 = iWall;
  _frame2 = iFrame;
}

void YaxVarTezBend::GetWalls(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2) const {
  oWall1 = _wall1;
  oWall2 = _wall2;
}

void YaxVarTezBend::GetFrames(YaxMathAxis& oFrame1, YaxMathAxis& oFrame2) const {
  oFrame1 = _frame1;
  oFrame2 = _frame2;
}

// Without a wall or a parent the frame goes through a default-constructed transformation. The
// directions are normalised again, so callers can use them as unit normals.
YaxVarTezBend::PlacedFrame YaxVarTezBend::Place(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) const {
  YaxMathTransformation placement;
  if (iWall != nullptr && iWall->GetParent() != nullptr) iWall->GetParent()->GetTransformation(placement);
  return {placement * iFrame.GetOrigin(), (placement * iFrame.GetFirstDirection()).GetNormalized(),
          (placement * iFrame.GetSecondDirection()).GetNormalized(),
          (placement * iFrame.GetThirdDirection()).GetNormalized()};
}

void YaxVarTezBend::AddToSolver(YaxITezAdvanced* iSolver) {
  // An existing first fold line means the geometry is already in a solver. ResetSolverObjects has
  // to clear it before the bend can be added to another one.
  if (iSolver == nullptr || _line1 != nullptr) return;
  if (_wall1 != nullptr) {
    const PlacedFrame f = Place(_wall1, _frame1);
    _line1 = CreateLine(iSolver, f.origin, f.y);
    _sectionPlane1 = CreatePlane(iSolver, f.origin, f.y);
    _wallPlane1 = CreatePlane(iSolver, f.origin, f.z);
    _crossPlane1 = CreatePlane(iSolver, f.origin, f.x);
    AddTo(_wall1->GetRootRigidSet(), {_line1, _wallPlane1, _sectionPlane1, _crossPlane1});
  }
  if (_wall2 != nullptr && _wall2->GetParent() != nullptr) {
    const PlacedFrame f = Place(_wall2, _frame2);
    // The second section plane passes through the origin of the first one, not through its own
    // frame's origin, so both start from a common point. Without a first section plane the default
    // point serves.
    YaxMathPoint sectionPoint;
    if (_sectionPlane1 != nullptr) {
      double origin[3];
      _sectionPlane1->GetOrigin(origin);
      sectionPoint = YaxMathPoint(origin[0], origin[1], origin[2]);
    }
    // With Y1 = (0, 1, 0) and Y2 = (0, -1, 0) both fold lines point along (0, 1, 0), which
    // AreWallLinesAligned sees as an angle of 0.
    _line2 = CreateLine(iSolver, f.origin, -f.y);
    _sectionPlane2 = CreatePlane(iSolver, sectionPoint, f.y);
    _wallPlane2 = CreatePlane(iSolver, f.origin, f.z);
    _crossPlane2 = CreatePlane(iSolver, f.origin, f.x);
    AddTo(_wall2->GetParent()->GetRootRigidSet(), {_wallPlane2, _line2, _sectionPlane2, _crossPlane2});
  }
}

// Needs the axis line and the wall-side geometry beforehand. Call it once per solver: the pointers
// are overwritten without a test, so a second call would lose track of the first set.
void YaxVarTezBend::CreateAxisConstraints(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr) return;
  YaxITezFactory* factory = iSolver->GetFactory();
  _parallelism1 = YaxITezParallelism::Create(factory, _axisLine, _line1);
  _parallelism2 = YaxITezParallelism::Create(factory, _axisLine, _line2);
  _distance1 = YaxITezDistance::Create(factory, _axisLine, _wallPlane1);
  _distance2 = YaxITezDistance::Create(factory, _axisLine, _wallPlane2);
  // Signed from each wall plane, so that the altitude keeps its side; it starts as measured.
  for (auto [distance, plane] : {std::pair{_distance1, _wallPlane1}, std::pair{_distance2, _wallPlane2}}) {
    if (distance == nullptr) continue;
    // The orientation comes before the measure, so that the value read and set back refers to the
    // chosen side of the plane. The present geometry then already meets the distance.
    distance->SetPlaneOrientation(plane, 1);
    double value = 0.0;
    distance->Evaluate(value);
    distance->SetValue(value);
  }
  _crossCoincidence1 = YaxITezCoincidence::Create(factory, _axisLine, _crossPlane1);
  _crossCoincidence2 = YaxITezCoincidence::Create(factory, _axisLine, _crossPlane2);
}

// Created on first request and returned as it is afterwards. Without a solver the answer is
// whatever exists already, possibly null.
YaxITezCoincidence* YaxVarTezBend::CreateSectionCoincidence(YaxITezAdvanced* iSolver) {
  if (_sectionCoincidence == nullptr && iSolver != nullptr)
    _sectionCoincidence = YaxITezCoincidence::Create(iSolver->GetFactory(), _sectionPlane1, _sectionPlane2);
  return _sectionCoincidence;
}

void YaxVarTezBend::RemoveSectionCoincidence(YaxITezAdvanced* iSolver) {
  RemoveTezObject(iSolver, _sectionCoincidence);
}

// An existing axis line is moved even when iSolver is null; the solver serves only to create one.
// The name is given at creation, in replay mode only.
void YaxVarTezBend::SetAxisLine(YaxITezAdvanced* iSolver, double iX, double iY, double iZ, double iDx,
                                double iDy, double iDz) {
  const double point[3] = {iX, iY, iZ};
  const double direction[3] = {iDx, iDy, iDz};
  if (_axisLine == nullptr && iSolver != nullptr) {
    _axisLine = YaxITezLine::Create(iSolver->GetFactory(), point, direction);
    if (_axisLine != nullptr && iSolver->GetGlobalParameters().GetReplayMode()) _axisLine->SetName(_name);
    return;
  }
  if (_axisLine == nullptr) return;
  _axisLine->SetOrigin(point);
  _axisLine->SetDirection(direction);
}

// Has an effect only after CreateAxisConstraints, since the variable is attached to the two
// distances themselves.
void YaxVarTezBend::BindAltitudeVariable(YaxITezVariable* iAltitude) {
  if (_distance1 != nullptr) _distance1->SetVariable(iAltitude);
  if (_distance2 != nullptr) _distance2->SetVariable(iAltitude);
}

// With an axis line, the apex is put on it and takes over its place in the cross planes: only that
// point, no longer the whole axis, is held in them. Without one, the apex is put on the first fold
// line instead. The section coincidence goes in both cases.
void YaxVarTezBend::AttachApex(YaxITezAdvanced* iSolver, YaxITezGeometry* iApex) {
  if (iSolver == nullptr || iApex == nullptr) return;
  YaxITezFactory* factory = iSolver->GetFactory();
  if (_axisLine != nullptr) {
    YaxITezCoincidence::Create(factory, iApex, _axisLine);
    RemoveTezObject(iSolver, _crossCoincidence1);
    RemoveTezObject(iSolver, _crossCoincidence2);
    _apexCoincidence1 = YaxITezCoincidence::Create(factory, iApex, _crossPlane1);
    _apexCoincidence2 = YaxITezCoincidence::Create(factory, iApex, _crossPlane2);
  } else {
    _apexLineCoincidence = YaxITezCoincidence::Create(factory, iApex, _line1);
  }
  RemoveTezObject(iSolver, _sectionCoincidence);
}

void YaxVarTezBend::RemoveApexCoincidences(YaxITezAdvanced* iSolver) {
  if (_apexLineCoincidence == nullptr || iSolver == nullptr) return;
  RemoveTezObject(iSolver, _apexLineCoincidence);
  RemoveTezObject(iSolver, _apexCoincidence1);
  RemoveTezObject(iSolver, _apexCoincidence2);
}

bool YaxVarTezBend::IsGivenFixedAltitude(double& oAltitude) const {
  // The altitude is asked for only when a connection defines the bend; otherwise oAltitude is left
  // untouched.
  return _bend != nullptr && _bend->IsDefinedByConnection() && _bend->GetFixedAltitude(oAltitude);
}

// The size is the unsigned angle between the wall normals; the sign tells whether their cross
// product runs along Y1. With Y1 = (0, 1, 0) and n1 = (0, 0, 1), n2 = (1, 0, 0) gives a cross
// product of (0, 1, 0) and +pi/2, while n2 = (-1, 0, 0) gives -pi/2. Both walls must have a
// parent.
double YaxVarTezBend::GetCurrentAngle() const {
  if (_wall1 == nullptr || _wall2 == nullptr || _model == nullptr) return 0.0;
  YaxMathTransformation p1, p2;
  _wall1->GetParent()->GetRootPlacement(p1);
  _wall2->GetParent()->GetRootPlacement(p2);
  const YaxMathVector n1 = (p1 * _frame1.GetThirdDirection()).GetNormalized();
  const YaxMathVector n2 = (p2 * _frame2.GetThirdDirection()).GetNormalized();
  const YaxMathVector w1 = (p1 * _frame1.GetSecondDirection()).GetNormalized();
  const YaxMathVector c = n1 ^ n2;
  // Parallel normals give a cross product too short to carry a sign, so the frame origins decide:
  // apart is positive, coincident is negative.
  const bool parallel = c.Norm() < _model->GetAngularTolerance();
  const bool originsCoincide = parallel && ((p2 * _frame2.GetOrigin()) - (p1 * _frame1.GetOrigin())).Norm() <
                                               _model->GetLinearTolerance();
  double a = n1.AngleTo(n2);
  const bool positive = parallel ? !originsCoincide : w1 * c > 0;
  if (!positive) a = -a;
  // Folded flat back on itself the normals say nothing of the side: the second wall lies within
  // half the thickness of the first wall's plane after +pi, and farther after -pi.
  const double t = _model->GetAngleTestTolerance();
  // This replaces any sign found above once the size is within the tolerance of pi.
  if (std::fabs(std::fabs(a) - kPi) < t) a = GetFoldSide() == 1 ? std::fabs(a) : -std::fabs(a);
  return a;
}

// Measures how far the second origin lies from the first wall's plane, along its normal and
// whatever the side. With a thickness of 0.5, a distance of 0.1 gives 1 and 0.5 gives -1; exactly
// 0.25 also gives -1. Missing walls or model count as 1.
int YaxVarTezBend::GetFoldSide() const {
  if (_wall1 == nullptr || _wall2 == nullptr || _model == nullptr) return 1;
  YaxMathTransformation t1, t2;
  _wall1->GetParent()->GetTransformation(t1);
  _wall2->GetParent()->GetTransformation(t2);
  const YaxMathVector n = (t1 * _frame1.GetThirdDirection()).GetNormalized();
  const double s = std::fabs(((t2 * _frame2.GetOrigin()) - (t1 * _frame1.GetOrigin())) * n);
  return s < _model->GetThickness() / 2 ? 1 : -1;
}

// A fixed altitude given by a connection selects the first wall's own plane; its value is not
// used. Otherwise the plane passes midway between the two frame origins, with X1 - X2 as normal:
// X1 = (1, 0, 0) and X2 = (0, 0, 1) give (1, 0, -1) / sqrt(2). The frames are used as stored,
// without the walls' placements. Until both wall planes exist, oPlane stays unchanged.
void YaxVarTezBend::GetBendPlane(YaxMathPlane& oPlane) const {
  double fixedAltitude = 0.0;
  if (IsGivenFixedAltitude(fixedAltitude)) {
    oPlane = YaxMathPlane(_frame1.GetOrigin(), _frame1.GetThirdDirection());
    return;
  }
  if (_wallPlane1 == nullptr || _wallPlane2 == nullptr) return;
  const YaxMathPoint middle = _frame1.GetOrigin() + 0.5 * (_frame2.GetOrigin() - _frame1.GetOrigin());
  oPlane = YaxMathPlane(middle, (_frame1.GetFirstDirection() - _frame2.GetFirstDirection()).GetNormalized());
}

// Directions are read from the solver's lines and their sense counts: lines running opposite ways
// are pi apart and not aligned.
bool YaxVarTezBend::AreWallLinesAligned() const {
  if (_line1 == nullptr || _line2 == nullptr) return false;
  return DirectionOf(*_line1).AngleTo(DirectionOf(*_line2)) < kAlignedLinesAngle;
}

// Constraints not yet created are skipped, so 0 means that none of those listed exists.
void YaxVarTezBend::GetSolverStatus(int& oStatus) const {
  oStatus = 0;
  const YaxITezConstraint* constraints[] = {_parallelism1,      _parallelism2,      _distance1,
                                            _distance2,         _crossCoincidence1, _crossCoincidence2,
                                            _sectionCoincidence};
  for (const YaxITezConstraint* constraint : constraints)
    if (constraint != nullptr) oStatus = MergeStatus(oStatus, constraint->GetStatus());
}

// A null source still gives a line, through the default point and along X. The copy joins no rigid
// set.
YaxITezLine* YaxVarTezBend::CopyLine(YaxITezAdvanced* iSolver, const YaxITezLine* iLine) {
  if (iSolver == nullptr) return nullptr;
  const YaxMathPoint origin = iLine != nullptr ? OriginOf(*iLine) : YaxMathPoint();
  const YaxMathVector direction = iLine != nullptr ? DirectionOf(*iLine) : YaxMathVector(1.0, 0.0, 0.0);
  return CreateLine(iSolver, origin, direction);
}

// A null source gives the plane through (0, 0, 0) with normal X.
YaxITezPlane* YaxVarTezBend::CopyPlane(YaxITezAdvanced* iSolver, const YaxITezPlane* iPlane) {
  if (iSolver == nullptr) return nullptr;
  double origin[3] = {0.0, 0.0, 0.0};
  double normal[3] = {1.0, 0.0, 0.0};
  if (iPlane != nullptr) {
    iPlane->GetOrigin(origin);
    iPlane->GetNormal(normal);
  }
  return YaxITezPlane::Create(iSolver->GetFactory(), origin, normal);
}

// Only the pointers are cleared; nothing is removed from a solver. Afterwards AddToSolver and
// SetAxisLine create new objects again.
void YaxVarTezBend::ResetSolverObjects() {
  _axisLine = nullptr;
  _crossPlane1 = _crossPlane2 = nullptr;
  _line1 = _line2 = nullptr;
  _wallPlane1 = _wallPlane2 = nullptr;
  _sectionPlane1 = _sectionPlane2 = nullptr;
  _parallelism1 = _parallelism2 = nullptr;
  _distance1 = _distance2 = nullptr;
  _crossCoincidence1 = _crossCoincidence2 = nullptr;
  _sectionCoincidence = nullptr;
  _apexLineCoincidence = _apexCoincidence1 = _apexCoincidence2 = nullptr;
}
