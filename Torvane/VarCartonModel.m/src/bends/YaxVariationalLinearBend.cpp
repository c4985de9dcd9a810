// The linear bend: construction, walls and frames, angle inputs and orientation, the solver objects
// of the angle, and the validity test.
#include "bends/YaxVariationalLinearBend.h"

#include <cmath>
#include <numbers>
#include <string>

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "YaxVariationalSwitches.h"
#include "bends/YaxVarTezBend.h"
#include "carton/YaxVarCartonModelCycle.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

YaxVariationalLinearBend::YaxVariationalLinearBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : YaxVariationalBend(iCell, iModel) {
  // Half the sheet thickness is the default altitude until SetInputAltitude or
  // InitializeFromGeometry replaces it. Thickness() reads _model, so the base constructor has to
  // run first; without a model the default is 0.
  _altitude = Thickness() / 2;
  _pWBFactory = iModel != nullptr ? iModel->GetWBFactory() : nullptr;
  _pTezBend = std::make_unique<YaxVarTezBend>(iModel, this);
}

YaxVariationalLinearBend::YaxVariationalLinearBend(YaxVarCrtConnection* iInput,
                                                   YaxVariationalCartonModel* iModel)
    : YaxVariationalBend(iInput, iModel) {
  _altitude = Thickness() / 2;
  _pWBFactory = iModel != nullptr ? iModel->GetWBFactory() : nullptr;
  _pTezBend = std::make_unique<YaxVarTezBend>(iModel, this);
}

YaxVariationalLinearBend::~YaxVariationalLinearBend() {
  if (_pTezBend != nullptr) _pTezBend->Reset();
}

double YaxVariationalLinearBend::Thickness() const {
  return _model != nullptr ? _model->GetThickness() : 0.0;
}

// Side 1 is the first wall and any other value means the second. The wall learns of the bend
// before the solver side is checked, so when that check returns false the connection exists
// although neither wall nor frame has been stored here.
void YaxVariationalLinearBend::SetWall(int iSide, YaxVariationalWall* iWall, const YaxMathAxis& iFrame) {
  if (iWall != nullptr) iWall->AddConnection(this);
  if (_pTezBend == nullptr && !YaxSysCheckFailure("ExpressionCheck:_pTezBend", __FILE__, __LINE__)) return;
  if (_pTezBend != nullptr) {
    if (iSide == 1)
      _pTezBend->SetFirstWall(iWall, iFrame);
    else
      _pTezBend->SetSecondWall(iWall, iFrame);
  }
  (iSide == 1 ? _frame1 : _frame2) = iFrame;
  (iSide == 1 ? _pWall1 : _pWall2) = iWall;
}

void YaxVariationalLinearBend::SetInputAltitude(double iAltitude) {
  _altitude = iAltitude;
  _hasInputAltitude = true;
}

// Two walls that both lack a rigid set do not count as sharing one: the null test on set1 keeps
// null == null from passing for a rigid pair.
bool YaxVariationalLinearBend::WallsShareRigidSet() const {
  if (_pWall1 == nullptr || _pWall2 == nullptr) return false;
  const YaxITezRigidSet* set1 = _pWall1->GetRootRigidSet();
  return set1 != nullptr && set1 == _pWall2->GetRootRigidSet();
}

// A bend outside any cycle is decided by the switch alone. Inside a cycle, the one answer of false
// comes from a cycle whose status is independent; a cycle index the model cannot resolve still
// counts as determined.
bool YaxVariationalLinearBend::IsDetermined() const {
  if (_cycleIndex == kNoCycle) return !YaxVarSwitches().FIX_497009_OFF;
  YaxVarCartonModelCycle* cycle = _model != nullptr ? _model->GetCycle(_cycleIndex) : nullptr;
  return cycle == nullptr || cycle->GetStatus() != YaxVarSheetCartonCycle_Independent;
}

void YaxVariationalLinearBend::GetBendPlane(YaxMathPlane& oPlane) const {
  if (_pTezBend != nullptr) _pTezBend->GetBendPlane(oPlane);
}

// The measured value goes into the variable even when a problem is returned, while _altitude is
// left as it was. No solver-side bend counts as a problem.
bool YaxVariationalLinearBend::MeasureAltitude(YaxITezAdvanced* iSolver, bool iAcceptPartial) {
  if (_pTezBend == nullptr) return true;
  double altitude = _altitude;
  const bool problem = _pTezBend->ComputeAltitude(iSolver, altitude, iAcceptPartial);
  if (_altitudeVariable != nullptr) _altitudeVariable->SetValue(altitude);
  return problem;
}

void YaxVariationalLinearBend::SetTargetAngle(const double& iAngle) {
  _hasTargetAngle = true;
  _targetAngle = iAngle;
}

void YaxVariationalLinearBend::SetPreferredAngle(const double& iAngle) {
  _hasPreferredAngle = true;
  _preferredAngle = iAngle;
}

// An explicit target wins over the preference. Once promoted, the preferred angle looks like any
// other target, so FixAngleAtTarget will use it and InitializeVariables will leave the angle
// variable alone.
void YaxVariationalLinearBend::UsePreferredAngleAsTarget() {
  if (!_hasPreferredAngle || _hasTargetAngle) return;
  _targetAngle = _preferredAngle;
  _hasTargetAngle = true;
}

// An angle of the forbidden sign becomes 0 instead of being mirrored: with a positive orientation
// -0.3 gives 0 and 0.3 stays 0.3. A free orientation passes everything, and so does a bend for
// which AllowAngleAgainstOrientation was called.
double YaxVariationalLinearBend::ApplyOrientation(double iAngle) const {
  if (_angleMayContradictOrientation) return iAngle;
  if (_linearOrientation == kCartonOrientationNegative && iAngle > 0) return 0.0;
  if (_linearOrientation == kCartonOrientationPositive && iAngle < 0) return 0.0;
  return iAngle;
}

// Positive gives [0, pi], negative gives [-pi, 0] and any other orientation [-pi, pi]. Reversing
// works by changing the sign, so it relies on the positive and negative constants being opposite
// numbers.
void YaxVariationalLinearBend::SetAngleBoundsFromOrientation(bool iReverse) {
  if (_pTezVarAngle == nullptr) return;
  short orientation = _linearOrientation;
  if (iReverse && (orientation == kCartonOrientationPositive || orientation == kCartonOrientationNegative))
    orientation = static_cast<short>(-orientation);
  const double low = orientation == kCartonOrientationPositive ? 0.0 : -kPi;
  const double high = orientation == kCartonOrientationNegative ? 0.0 : kPi;
  _pTezVarAngle->SetBounds(low, high);
  _pTezVarAngle->SetBoundsActive(true, true);
}

double YaxVariationalLinearBend::GetCurrentAngle() const {
  if (_pTezBend == nullptr && !YaxSysCheckFailure("ExpressionCheck:_pTezBend", __FILE__, __LINE__))
    return 0.0;
  return _pTezBend != nullptr ? _pTezBend->GetCurrentAngle() : 0.0;
}

void YaxVariationalLinearBend::AddTezBendToSolver(YaxITezAdvanced* iSolver) {
  if (_pTezBend != nullptr && iSolver != nullptr && IsActive()) _pTezBend->AddToSolver(iSolver);
}

// An existing variable is kept, so AddToSolver and InitializeFromGeometry can both call this in
// either order without making a second one.
void YaxVariationalLinearBend::CreateAltitudeVariable(YaxITezAdvanced* iSolver) {
  if (_altitudeVariable != nullptr || iSolver == nullptr) return;
  _altitudeVariable = YaxITezVariable::Create(iSolver->GetFactory(), YaxITezVariable::Length, this);
  if (_altitudeVariable == nullptr) return;
  // Names are given in replay mode alone and come from the cell's persistent tag, for example
  // "va42" for tag 42; a bend without a cell gets an empty name.
  if (iSolver->GetGlobalParameters().GetReplayMode())
    _altitudeVariable->SetName(
        _cell != nullptr ? YaxTezString("va" + std::to_string(_cell->GetPersistentTag())) : YaxTezString());
  // Without an input altitude the variable has no start value yet; the caller supplies it by
  // measuring the walls or from a known axis.
  if (_hasInputAltitude) _altitudeVariable->SetValue(_altitude);
}

// Solver geometry must exist before constraints can refer to it, so the order is: solver-side
// bend, section coincidence, altitude variable, axis position, axis constraints, binding of the
// altitude. Bends that are not representative or not active add nothing.
void YaxVariationalLinearBend::AddToSolver(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr || !IsRepresentative() || !IsActive() || _pTezBend == nullptr) return;
  AddTezBendToSolver(iSolver);
  const bool rigid = WallsShareRigidSet();
  if (!rigid) _pTezBend->CreateSectionCoincidence(iSolver);
  // Inside one rigid body the bend only rides along.
  if (YaxITezLine* line1 = _pTezBend->GetFirstLine();
      rigid && line1 != nullptr && line1->GetRigidSet() != nullptr) {
    // The axis joins the walls' rigid set and needs no constraints of its own. This path creates
    // no altitude variable, and BuildBendAltitudeLaw returns early when there is none.
    if (YaxITezLine* axis = _pTezBend->GetAxisLine()) line1->GetRigidSet()->AddGeometry(axis);
    if (_altitudeVariable != nullptr) _altitudeVariable->Fix();
    return;
  }
  CreateAltitudeVariable(iSolver);
  YaxMathLine axis;
  // A negative result means no axis is known yet, so the altitude is measured from the walls.
  // Otherwise the known axis is put into the solver and the start altitude is derived from it,
  // which lets a new solve start from that position.
  if (GetRotationAxis(axis) < 0) {
    MeasureAltitude(iSolver, false);
  } else {
    const YaxMathPoint& o = axis.GetOrigin();
    const YaxMathVector d = axis.GetDirection();
    _pTezBend->SetAxisLine(iSolver, o.GetX(), o.GetY(), o.GetZ(), d.GetX(), d.GetY(), d.GetZ());
    if (_altitudeVariable != nullptr && _pTezBend->GetFirstLine() != nullptr) {
      double origin[3], direction[3];
      _pTezBend->GetFirstLine()->GetOrigin(origin);
      _pTezBend->GetFirstLine()->GetDirection(direction);
      // The altitude is the distance from the axis to the origin of the first wall's line, so on
      // this path it is not negative.
      _altitudeVariable->SetValue(axis.DistanceTo(YaxMathPoint(origin[0], origin[1], origin[2])));
    }
  }
  _pTezBend->CreateAxisConstraints(iSolver);
  // Binding comes last, when the variable exists and both branches above have had their chance to
  // give it a start value.
  _pTezBend->BindAltitudeVariable(_altitudeVariable);
}

// An existing constraint is reused and just receives the new value, so repeated calls do not stack
// constraints. Walls in one rigid set get no new constraint, since nothing can turn between them,
// and null is returned if none existed before.
YaxITezAngle* YaxVariationalLinearBend::CreateAngleConstraint(YaxITezAdvanced* iSolver, double iAngle,
                                                              bool iApplyOrientation) {
  if (iSolver == nullptr && !YaxSysCheckFailure("ExpressionCheck:ipSolver", __FILE__, __LINE__))
    return nullptr;
  if (iSolver != nullptr && _angleConstraint == nullptr && !WallsShareRigidSet() && _pTezBend != nullptr)
    _angleConstraint = YaxITezAngle::Create(iSolver->GetFactory(), _pTezBend->GetFirstWallPlane(),
                                            _pTezBend->GetSecondWallPlane(), _pTezBend->GetFirstLine());
  if (_angleConstraint == nullptr) return nullptr;
  _angleConstraint->SetOption(true);
  _angleConstraint->SetValue(iApplyOrientation ? ApplyOrientation(iAngle) : iAngle);
  if (iSolver != nullptr && iSolver->GetGlobalParameters().GetReplayMode())
    _angleConstraint->SetName(
        _cell != nullptr ? YaxTezString("an" + std::to_string(_cell->GetPersistentTag())) : YaxTezString());
  return _angleConstraint;
}

void YaxVariationalLinearBend::CreateAngleVariable(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr || WallsShareRigidSet()) return;
  // The angle is clamped once here and the same number goes to the constraint and to the variable,
  // hence the false passed below. A current angle of -0.2 on a positive bend starts both at 0.
  const double angle = ApplyOrientation(GetCurrentAngle());
  CreateAngleConstraint(iSolver, angle, false);
  if (_angleConstraint == nullptr) return;
  // The variable outlives RemoveAngleConstraint, so a constraint created again is bound to the
  // same variable.
  if (_pTezVarAngle == nullptr)
    _pTezVarAngle = YaxITezVariable::Create(iSolver->GetFactory(), YaxITezVariable::Angle, this);
  if (_pTezVarAngle == nullptr) return;
  _pTezVarAngle->SetValue(angle);
  _angleConstraint->SetVariable(_pTezVarAngle);
}

// Creates the variable on demand. The result can still be null, for instance when both walls lie
// in one rigid set.
YaxITezVariable* YaxVariationalLinearBend::GetAngleVariable(YaxITezAdvanced* iSolver) {
  if (_pTezVarAngle == nullptr && iSolver != nullptr) CreateAngleVariable(iSolver);
  return _pTezVarAngle;
}

void YaxVariationalLinearBend::RemoveAngleConstraint(YaxITezAdvanced* iSolver) {
  if (_angleConstraint == nullptr || iSolver == nullptr) return;
  iSolver->GetFactory()->Remove(_angleConstraint);
  _angleConstraint = nullptr;
}

// The target is set as given, without passing through ApplyOrientation, and then fixed. Without a
// target the angle stays as it is.
void YaxVariationalLinearBend::FixAngleAtTarget(YaxITezAdvanced* iSolver) {
  if (!_hasTargetAngle) return;
  if (_pTezVarAngle == nullptr) CreateAngleVariable(iSolver);
  if (_pTezVarAngle == nullptr) return;
  _pTezVarAngle->SetValue(_targetAngle);
  _pTezVarAngle->Fix();
}

void YaxVariationalLinearBend::FixAngleAtCurrent() {
  // A representative bend is expected to own an angle variable by now, so its absence is reported;
  // for a bend represented by another one it is accepted silently.
  if (IsRepresentative() && _pTezVarAngle == nullptr)
    YaxSysCheckFailure("ExpressionCheck:_pEquivalentBend != this ||_pTezVarAngle", __FILE__, __LINE__);
  if (_pTezVarAngle == nullptr) return;
  _pTezVarAngle->SetValue(GetCurrentAngle());
  _pTezVarAngle->Fix();
}

void YaxVariationalLinearBend::FixAngle() {
  if (_pTezVarAngle != nullptr) _pTezVarAngle->Fix();
}

void YaxVariationalLinearBend::UnfixAngle() {
  if (_pTezVarAngle == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:_pTezVarAngle", __FILE__, __LINE__);
    return;
  }
  _pTezVarAngle->Unfix();
}

// Returns true when the orientation forced the angle away from the geometry by more than the
// angular tolerance. A positive bend now at -0.2 is reset to 0 and reports true for a tolerance of
// 0.01. False also covers the case where there is no variable or constraint to reset.
bool YaxVariationalLinearBend::ResetAngleVariable(bool iReverse) {
  if (_pTezVarAngle == nullptr || _angleConstraint == nullptr) return false;
  const double current = GetCurrentAngle();
  const double angle = ApplyOrientation(current);
  _pTezVarAngle->SetValue(angle);
  _angleConstraint->SetValue(angle);
  SetAngleBoundsFromOrientation(iReverse);
  return std::fabs(angle - current) > (_model != nullptr ? _model->GetAngularTolerance() : 0.0);
}

void YaxVariationalLinearBend::RemoveTezBendCoincidence(YaxITezAdvanced* iSolver) {
  if (_pTezBend != nullptr) _pTezBend->RemoveSectionCoincidence(iSolver);
}

void YaxVariationalLinearBend::AttachToApex(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iApex) {
  if (iSolver != nullptr && iApex != nullptr && !WallsShareRigidSet() && _pTezBend != nullptr)
    _pTezBend->AttachApex(iSolver, iApex);
}

void YaxVariationalLinearBend::DetachFromApex(YaxITezAdvanced* iSolver) {
  if (_pTezBend != nullptr) _pTezBend->RemoveApexCoincidences(iSolver);
}

// Pointers are dropped without removing anything from a solver. The white-box equations are not
// touched either, so RemoveAltitudeEquations takes them out of their factory before it calls this.
void YaxVariationalLinearBend::ResetSolverObjects() {
  if (_pTezBend != nullptr) _pTezBend->ResetSolverObjects();
  _pTezVarAngle = nullptr;
  _altitudeVariable = nullptr;
  _angleConstraint = nullptr;
  _slack1 = _slack2 = nullptr;
  _lawEquation1 = _lawEquation2 = nullptr;
}

void YaxVariationalLinearBend::InitializeFromGeometry(YaxITezAdvanced* iSolver) {
  if (_initialized) return;
  // The flag is set before the solver is tested, so a call with a null solver also counts as the
  // initialization.
  _initialized = true;
  if (iSolver == nullptr) return;
  AddTezBendToSolver(iSolver);
  CreateAltitudeVariable(iSolver);
  double altitude = _altitude;
  const bool problem = _pTezBend != nullptr ? _pTezBend->ComputeAltitude(iSolver, altitude, false) : true;
  // A failed measurement invalidates a bend that has a cell; a bend without one stays valid, and
  // the altitude found is still used below.
  if (problem && _cell != nullptr) {
    _valid = false;
    YaxNoxOutput::GetOut() << " INPUT ERROR : Invalid Bend " << *this << "\n";
  }
  if (_altitudeVariable != nullptr) _altitudeVariable->SetValue(altitude);
  // The variable keeps the signed altitude while the member keeps its size: -0.5 leaves -0.5 in
  // the variable and 0.5 here. An altitude given as input is overwritten.
  _altitude = std::fabs(altitude);
  if (YaxITezLine* axis = _pTezBend != nullptr ? _pTezBend->GetAxisLine() : nullptr) {
    double origin[3], direction[3];
    axis->GetOrigin(origin);
    axis->GetDirection(direction);
    _rotationAxis = YaxMathLine(YaxMathPoint(origin[0], origin[1], origin[2]), YaxMathVector(direction));
    // Marks _rotationAxis as filled, since the result code is stored beside the value it
    // describes.
    _axisResult = S_OK;
  }
}

// The sense is opposite to MeasureAltitude: true means success. It works without a solver and
// accepts a partial result.
bool YaxVariationalLinearBend::RecomputeAltitude() {
  if (_pTezBend == nullptr) return false;
  double altitude = _altitude;
  const bool problem = _pTezBend->ComputeAltitude(nullptr, altitude, true);
  if (_altitudeVariable != nullptr) _altitudeVariable->SetValue(altitude);
  return !problem;
}
