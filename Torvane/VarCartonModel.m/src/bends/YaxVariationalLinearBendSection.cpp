// Two constructions of the linear bend for the cycle code: its planar model in a section plane
// across the fold, and the placement of a new internal bend parallel to it.
#include <string>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "bends/YaxVarTezBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// The option that the section model's angle constraint switches on.
constexpr int kSectionAngleOption = 16;

// A solver 2D line through a point along a direction given in the section plane's coordinates.
struct SectionTrace {
  YaxITezPoint2D* point = nullptr;
  YaxITezLine2D* normalLine = nullptr;
  YaxITezLine2D* borderLine = nullptr;
};

// Draws one wall's frame in the section: its origin as a point, and its third and first directions
// as lines through that point. Adding the three to the wall's rigid set makes them move as one
// body with the wall; a null set leaves them free.
SectionTrace TraceFrame(YaxITezAdvanced& iSolver, const YaxMathPlane& iPlane, const YaxMathAxis& iFrame,
                        YaxITezRigidSet* iSet) {
  const YaxMathVector d1 = iPlane.GetFirstDirection();
  const YaxMathVector d2 = iPlane.GetSecondDirection();
  double u = 0.0, v = 0.0;
  iPlane.Project(iFrame.GetOrigin(), u, v);
  auto projected = [&](const YaxMathVector& iDirection) {
    // The dot products keep only the part of the direction lying in the plane. With the plane's
    // directions along x and y, (0.6, 0, 0.8) becomes (0.6, 0, 0) and then (1, 0, 0). A direction
    // along the plane's normal would leave a zero vector with nothing to normalise.
    const YaxMathVector in(iDirection * d1, iDirection * d2, 0.0);
    return in.GetNormalized();
  };
  const YaxMathVector normal = projected(iFrame.GetThirdDirection());
  const YaxMathVector border = projected(iFrame.GetFirstDirection());
  YaxITezFactory* factory = iSolver.GetFactory();
  SectionTrace trace{YaxITezPoint2D::Create(factory, u, v),
                     YaxITezLine2D::Create(factory, u, v, normal.GetX(), normal.GetY()),
                     YaxITezLine2D::Create(factory, u, v, border.GetX(), border.GetY())};
  if (iSet != nullptr)
    for (YaxITezGeometry* geometry :
         {static_cast<YaxITezGeometry*>(trace.point), static_cast<YaxITezGeometry*>(trace.normalLine),
          static_cast<YaxITezGeometry*>(trace.borderLine)})
      if (geometry != nullptr) iSet->AddGeometry(geometry);
  return trace;
}

// The frame as the wall's present placement carries it: the section is cut through the walls where
// they stand, as the solver-side geometry of the bend is.
YaxMathAxis PlacedFrame(YaxVariationalWall& iWall, const YaxMathAxis& iFrame) {
  YaxMathTransformation placement;
  iWall.GetTransformation(placement);
  return YaxMathAxis(placement * iFrame.GetOrigin(), placement * iFrame.GetFirstDirection(),
                     placement * iFrame.GetSecondDirection(), placement * iFrame.GetThirdDirection());
}

// A null point reads as 0, so the fold point's start position can be computed without a separate
// test. Axis 0 is x and any other value is y.
double Coordinate(const YaxITezPoint2D* iPoint, int iAxis) {
  double x = 0.0, y = 0.0;
  if (iPoint != nullptr) iPoint->GetCoordinates(x, y);
  return iAxis == 0 ? x : y;
}

}  // namespace

// Builds the bend's 2D counterpart in the given solver: both wall frames, a fold point on both
// normals, equal distances from it to the two frame origins, and an angle between the normals. The
// altitude and angle variables are kept in members, which is where ReadSolution later finds them.
// Inactive bends, bends represented by another and bends lacking a wall add nothing.
void YaxVariationalLinearBend::CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iPlane) {
  if (iSolver == nullptr || !IsRepresentative() || !IsActive() || _pWall1 == nullptr || _pWall2 == nullptr)
    return;
  const YaxMathAxis frame1 = PlacedFrame(*_pWall1, _frame1);
  const YaxMathAxis frame2 = PlacedFrame(*_pWall2, _frame2);
  // The frame's second direction runs along the fold, so this sign tells whether the section looks
  // along the fold or against it. Zero means the fold lies in the section plane, where no sense of
  // rotation can be chosen; if the failed check lets the code continue, it is treated as forward.
  const double side = frame1.GetSecondDirection() * iPlane.GetNormal();
  if (side == 0.0 && !YaxSysCheckFailure("ExpressionCheck:signe", __FILE__, __LINE__)) return;
  const bool forward = side >= 0.0;
  const SectionTrace first = TraceFrame(*iSolver, iPlane, frame1, _pWall1->GetRootRigidSet());
  const SectionTrace second = TraceFrame(*iSolver, iPlane, frame2, _pWall2->GetRootRigidSet());

  // The fold point stands at the altitude along the first wall's normal.
  double nx = 0.0, ny = 0.0;
  if (first.normalLine != nullptr) first.normalLine->GetDirection(nx, ny);
  YaxITezFactory* factory = iSolver->GetFactory();
  const bool replay = iSolver->GetGlobalParameters().GetReplayMode() != 0;
  // With the first origin at (2, 1), normal (0, 1) and altitude 0.5, the point starts at (2, 1.5).
  // This is only a start position; the constraints below decide where it ends up.
  YaxITezPoint2D* fold = YaxITezPoint2D::Create(factory, Coordinate(first.point, 0) + _altitude * nx,
                                                Coordinate(first.point, 1) + _altitude * ny);
  if (fold != nullptr && replay && _pTezBend != nullptr) fold->SetName(_pTezBend->GetName());
  // Lying on both normal lines puts the fold point at their intersection whenever the walls are
  // not parallel.
  YaxITezCoincidence::Create(factory, fold, second.normalLine);
  YaxITezCoincidence::Create(factory, fold, first.normalLine);
  YaxITezDistance* distance1 = YaxITezDistance::Create(factory, fold, first.point, first.normalLine);
  YaxITezDistance* distance2 = YaxITezDistance::Create(factory, fold, second.point, second.normalLine);

  // Has to run before the distances are bound, because they take the variable from the member.
  CreateAltitudeVariable(iSolver);
  if (_altitudeVariable != nullptr) {
    // Sharing one variable between both distances is what keeps the altitude equal on the two
    // walls; two separate variables could drift apart.
    if (distance1 != nullptr) distance1->SetVariable(_altitudeVariable);
    if (distance2 != nullptr) distance2->SetVariable(_altitudeVariable);
  }
  // Swapping the two lines reverses the sense of the angle, which makes up for a section plane
  // seen from the other side of the fold.
  _angleConstraint = forward ? YaxITezAngle::Create(factory, first.normalLine, second.normalLine, nullptr)
                             : YaxITezAngle::Create(factory, second.normalLine, first.normalLine, nullptr);
  _pTezVarAngle = YaxITezVariable::Create(factory, YaxITezVariable::Angle, this);
  if (_angleConstraint == nullptr || _pTezVarAngle == nullptr) return;
  _angleConstraint->SetOption(kSectionAngleOption);
  _angleConstraint->SetOwner(this);
  const double angle = ApplyOrientation(GetCurrentAngle());
  // Variable and constraint receive the same start value before they are bound together, so the
  // solver does not begin with two different angles.
  _pTezVarAngle->SetValue(angle);
  _angleConstraint->SetValue(angle);
  _angleConstraint->SetVariable(_pTezVarAngle);
  // Names are given in replay mode only. A cell with persistent tag 42 gives "an42", and a bend
  // without a cell gets an empty name.
  if (replay)
    _angleConstraint->SetName(
        _cell != nullptr ? YaxTezString("an" + std::to_string(_cell->GetPersistentTag())) : YaxTezString());
}

namespace {

// Passes null through, so a creation call can be wrapped directly and its result checked
// afterwards.
template <class T>
T* Fixed(T* iGeometry) {
  if (iGeometry != nullptr) iGeometry->Fix();
  return iGeometry;
}

// Reports a failed check; true when the construction may go on.
bool Check(bool iHolds, const char* iText) {
  return iHolds || YaxSysCheckFailure(iText, __FILE__, __LINE__) != 0;
}

// Dereferences the point without a test, so the caller must know that it was created.
YaxMathPoint CoordinatesOf(const YaxITezPoint* iPoint) {
  double x = 0.0, y = 0.0, z = 0.0;
  iPoint->GetCoordinates(x, y, z);
  return YaxMathPoint(x, y, z);
}

// The auxiliary problem of an internal bend's placement, built step by step; its solver goes with it.
//   axis M through I, parallel to the parallel bend's axis L;
//   two origins P1, P2, each on its wall plane and in its border plane (which holds M);
//   P1 and P2 equally far from M, M one height above both walls, and as near I as they allow.
class PlacementProblem {
 public:
  // The solver is created by its member initialiser before this body runs. If that failed the
  // object still exists but must not be used, which is what IsReady is for.
  explicit PlacementProblem(const YaxVariationalCartonModel& iModel) : _model(iModel) {
    if (_solver == nullptr) return;
    double linear = 0.0, angular = 0.0;
    iModel.GetTolerances(linear, angular);
    _solver->SetTolerances(linear, angular);
  }
  // The destructor removes the solver, so a copy would lead to a second removal of the same one.
  PlacementProblem(const PlacementProblem&) = delete;
  PlacementProblem& operator=(const PlacementProblem&) = delete;
  ~PlacementProblem() { YaxITezAdvanced::Remove(_solver); }
  bool IsReady() const { return _solver != nullptr; }

  // Has to be the first step: the later ones use the axis, its direction and the point stored
  // here.
  bool AddAxis(const YaxMathPoint& iPoint, const YaxITezLine* iParallelAxis) {
    _intersection = Fixed(Point(iPoint));
    if (!Check(_intersection != nullptr, "ExpressionCheck:pIntersectionPoint")) return false;
    // The copy is fixed, so parallelism can only turn the new axis and never the reference line.
    YaxITezLine* parallel = Fixed(YaxVarTezBend::CopyLine(_solver, iParallelAxis));
    if (!Check(parallel != nullptr, "ExpressionCheck:pParallelLine")) return false;
    double direction[3];
    parallel->GetDirection(direction);
    _direction = YaxMathVector(direction);
    const double at[3] = {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()};
    // The axis starts exactly through the point but is not tied to it. AddDistances later pulls it
    // there, which lets the wall conditions win if both cannot hold.
    _axis = YaxITezLine::Create(Factory(), at, direction);
    YaxITezParallelism::Create(Factory(), _axis, parallel);
    return true;
  }

  // Fixed copies of the axes of the cycle's other bends, for the record of the problem.
  bool AddConcurrentAxes(const YaxListPtrYaxVariationalBend& iBends) {
    const bool replay = _solver->GetGlobalParameters().GetReplayMode() != 0;
    for (YaxVariationalBend* bend : iBends) {
      auto* linear =
          bend != nullptr && !bend->isCurvedBend() ? static_cast<YaxVariationalLinearBend*>(bend) : nullptr;
      YaxVarTezBend* tezBend = linear != nullptr ? linear->GetTezBend() : nullptr;
      if (!Check(tezBend != nullptr, "ExpressionCheck:pConcurrentBend && pConcurrentBend->_pTezBend"))
        return false;
      YaxITezLine* line = Fixed(YaxVarTezBend::CopyLine(_solver, tezBend->GetAxisLine()));
      if (!Check(line != nullptr, "ExpressionCheck:pConcurrentLine")) return false;
      if (replay) line->SetName(tezBend->GetName());
    }
    return true;
  }

  // Creates the two origins and ties each to its wall plane and border plane, with the new axis in
  // both border planes. The wall planes are fixed, while the border planes may move but stay
  // perpendicular to their walls.
  bool AddOrigins(const YaxMathAxis& iFrame1, const YaxMathAxis& iFrame2) {
    // The midpoint of the two given origins: (0, 0, 0) and (4, 0, 0) give (2, 0, 0).
    const YaxMathPoint middle = iFrame1.GetOrigin() + 0.5 * (iFrame2.GetOrigin() - iFrame1.GetOrigin());
    _origin1 = Point(middle);
    // Dividing by the norm makes the shift exactly one linear tolerance long: with a tolerance of
    // 0.001 and direction (0, 0, 2) the factor is 0.0005 and the shift (0, 0, 0.001). The two
    // points therefore do not start at the same place.
    _origin2 = Point(middle + (_model.GetLinearTolerance() / _direction.Norm()) * _direction);
    _wall1 = Fixed(Plane(iFrame1.GetOrigin(), iFrame1.GetThirdDirection()));
    _wall2 = Fixed(Plane(iFrame2.GetOrigin(), iFrame2.GetThirdDirection()));
    if (!Check(_wall1 && _wall2 && _origin1 && _origin2,
               "ExpressionCheck:pPlaneWall1 && pPlaneWall2 && internalOrigin1 && internalOrigin2"))
      return false;
    YaxITezCoincidence::Create(Factory(), _origin1, _wall1);
    YaxITezCoincidence::Create(Factory(), _origin2, _wall2);
    YaxITezPlane* border1 = Plane(iFrame1.GetOrigin(), iFrame1.GetFirstDirection());
    YaxITezPlane* border2 = Plane(iFrame2.GetOrigin(), iFrame2.GetFirstDirection());
    if (!Check(border1 && border2, "ExpressionCheck:pBorderPlane1 && pBorderPlane2")) return false;
    YaxITezPerpendicularity::Create(Factory(), _wall1, border1);
    YaxITezPerpendicularity::Create(Factory(), _wall2, border2);
    // The axis lies in both border planes, so once they are not parallel it is their line of
    // intersection.
    for (auto [a, b] : {std::pair<YaxITezGeometry*, YaxITezGeometry*>{_axis, border1},
                        {_axis, border2},
                        {_origin1, border1},
                        {_origin2, border2}})
      YaxITezCoincidence::Create(Factory(), a, b);
    return true;
  }

  // Adds the measured conditions, so it needs the axis, origins and wall planes from the two
  // earlier steps. A variable shared by two distances is what states that they are equal.
  bool AddDistances() {
    // The start value of 0 is not a goal; the solve is free to find whatever common distance fits.
    YaxITezVariable* equal = Length(0.0);
    YaxITezDistance* distance1 = YaxITezDistance::Create(Factory(), _origin1, _axis);
    YaxITezDistance* distance2 = YaxITezDistance::Create(Factory(), _origin2, _axis);
    if (!Check(equal && distance1 && distance2, "ExpressionCheck:pVar_egal && pDistance1 && pDistance2"))
      return false;
    distance1->SetVariable(equal);
    distance2->SetVariable(equal);
    const double thickness = _model.GetThickness();
    YaxITezVariable* height = Length(thickness / 2);
    YaxITezDistance* distance3 = YaxITezDistance::Create(Factory(), _axis, _wall1);
    YaxITezDistance* distance5 = YaxITezDistance::Create(Factory(), _axis, _wall2);
    if (!Check(height && distance3 && distance5,
               "ExpressionCheck:pVar_thickness && pDistance3 && pDistance5"))
      return false;
    // The common height may range over the whole sheet and starts in the middle: a thickness of 3
    // gives a start of 1.5 within 0 to 3.
    height->SetBounds(0.0, thickness);
    height->SetBoundsActive(true, true);
    distance3->SetVariable(height);
    distance5->SetVariable(height);
    YaxITezVariable* target = Length(kStartDistanceToPoint);
    YaxITezDistance* distance4 = YaxITezDistance::Create(Factory(), _intersection, _axis);
    if (!Check(target && distance4, "ExpressionCheck:pVar_target && pDistance4")) return false;
    distance4->SetVariable(target);
    const double goal = 0.0;
    // The distance to the point is a variable driven towards 0, not a coincidence, so the axis can
    // stay off the point if the other constraints demand it.
    _solver->Simulate(1, &target, &goal);
    return true;
  }

  // Zero from the solver's update means success; any other value makes the placement fail.
  bool Solve() { return _solver->Update() == 0; }
  // Meaningful only after Solve has returned true, since before that the points still stand at
  // their start positions.
  YaxMathPoint Origin1() const { return CoordinatesOf(_origin1); }
  YaxMathPoint Origin2() const { return CoordinatesOf(_origin2); }

 private:
  // The distance from I to the axis starts a little off 0, which the solve then drags it to.
  static constexpr double kStartDistanceToPoint = 0.1;

  YaxITezFactory* Factory() const { return _solver->GetFactory(); }
  YaxITezPoint* Point(const YaxMathPoint& iAt) const {
    return YaxITezPoint::Create(Factory(), iAt.GetX(), iAt.GetY(), iAt.GetZ());
  }
  YaxITezPlane* Plane(const YaxMathPoint& iAt, const YaxMathVector& iNormal) const {
    const double point[3] = {iAt.GetX(), iAt.GetY(), iAt.GetZ()};
    const double normal[3] = {iNormal.GetX(), iNormal.GetY(), iNormal.GetZ()};
    return YaxITezPlane::Create(Factory(), point, normal);
  }
  // May return null, which the callers test together with the distances that use the variable.
  YaxITezVariable* Length(double iValue) const {
    YaxITezVariable* variable = YaxITezVariable::Create(Factory(), YaxITezVariable::Length);
    if (variable != nullptr) variable->SetValue(iValue);
    return variable;
  }

  // Held by reference, so the model must outlive this object.
  const YaxVariationalCartonModel& _model;
  YaxITezAdvanced* _solver = YaxITezAdvanced::Create();
  YaxITezPoint* _intersection = nullptr;
  YaxITezLine* _axis = nullptr;
  // Not assumed to be of unit length, which is why AddOrigins divides by its norm.
  YaxMathVector _direction;
  YaxITezPoint* _origin1 = nullptr;
  YaxITezPoint* _origin2 = nullptr;
  YaxITezPlane* _wall1 = nullptr;
  YaxITezPlane* _wall2 = nullptr;
};

}  // namespace

// Finds where a new internal bend parallel to this one, near iPoint, has its two frame origins.
// Only the origins are replaced, and only after a successful solve; on false both frames are as
// the caller passed them. The frames' directions are input and do not change.
bool YaxVariationalLinearBend::ComputeInternalBendAxes(YaxMathAxis& ioFrame1, YaxMathAxis& ioFrame2,
                                                       const YaxMathPoint& iPoint,
                                                       const YaxListPtrYaxVariationalBend& iConcurrentBends,
                                                       YaxVariationalCartonModel* iModel) {
  if (iModel == nullptr || _pTezBend == nullptr) return false;
  PlacementProblem problem(*iModel);
  // The short-circuit order is the order the steps depend on, and the first failure ends the
  // chain. The local object removes its solver on each way out.
  if (!problem.IsReady() || !problem.AddAxis(iPoint, _pTezBend->GetAxisLine()) ||
      !problem.AddConcurrentAxes(iConcurrentBends) || !problem.AddOrigins(ioFrame1, ioFrame2) ||
      !problem.AddDistances())
    return false;
  if (!problem.Solve()) {
    YaxNoxOutput::GetOut()
        << "\n"
        << "pb pour initialiser les coordo du nouveau bend interne (cycle concourant avc paire de "
           "paralleles)"
        << "\n";
    return false;
  }
  ioFrame1.SetOrigin(problem.Origin1());
  ioFrame2.SetOrigin(problem.Origin2());
  return true;
}
