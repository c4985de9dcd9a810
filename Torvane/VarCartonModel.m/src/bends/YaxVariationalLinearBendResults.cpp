// The linear bend's results: the read-back after an update, the result queries, the geometry of
// its frames, and its equivalent bend with the analytic values.
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxITezWBEquation.h"
#include "YaxTypes.h"
#include "bends/YaxVarTezBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The solver line hands back raw arrays, so origin and direction are copied here into a model-side
// line that no longer depends on the solver object.
YaxMathLine LineOf(const YaxITezLine& iLine) {
  double origin[3], direction[3];
  iLine.GetOrigin(origin);
  iLine.GetDirection(direction);
  return YaxMathLine(YaxMathPoint(origin[0], origin[1], origin[2]), YaxMathVector(direction));
}

}  // namespace

// Null when there is no equivalent bend or when it is curved. The curved test has to come before
// the cast, because static_cast does no checking of its own.
YaxVariationalLinearBend* YaxVariationalLinearBend::LinearEquivalent() const {
  if (_pEquivalentBend == nullptr || _pEquivalentBend->isCurvedBend()) return nullptr;
  return static_cast<YaxVariationalLinearBend*>(_pEquivalentBend);
}

// Copies the solver's values into _solvedAltitude, _solvedAngle and _rotationAxis, each with its
// own result code that the queries below consult. A bend that is not the representative passes the
// call on and leaves its own stored values alone.
void YaxVariationalLinearBend::ReadSolution() {
  if (!IsRepresentative()) {
    if (_pEquivalentBend != nullptr) _pEquivalentBend->ReadSolution();
    return;
  }
  if (_altitudeVariable != nullptr) {
    // The sign of the variable is dropped, so a solved value of -0.5 is kept as an altitude of
    // 0.5.
    _solvedAltitude = std::fabs(_altitudeVariable->GetValue());
    _altitudeResult = S_OK;
  } else if (WallsShareRigidSet() && _altitudeResult < 0) {
    // With no variable but both walls in one rigid set, the solve cannot change the altitude, so
    // the defined one stands in. This happens only while the stored result is a failure; an
    // earlier good value is kept until ResetResults.
    _solvedAltitude = _altitude;
    _altitudeResult = S_OK;
  }
  if (_pTezVarAngle != nullptr) {
    _solvedAngle = _pTezVarAngle->GetValue();
    _angleResult = S_OK;
  } else if (_angleResult < 0) {
    // Without an angle variable the current angle is taken once, and again only after the result
    // has been set back to a failure.
    _solvedAngle = GetCurrentAngle();
    _angleResult = S_OK;
  }
  if (YaxITezLine* axis = _pTezBend != nullptr ? _pTezBend->GetAxisLine() : nullptr) {
    _rotationAxis = LineOf(*axis);
    _axisResult = S_OK;
    return;
  }
  // A bend inside a fixed rigid body keeps the axis it had.
  const YaxITezRigidSet* set = _pWall1 != nullptr ? _pWall1->GetRootRigidSet() : nullptr;
  // The axis counts as kept only if both walls have the same non-null root rigid set and that set
  // is fixed. Otherwise the axis result becomes a failure, so that GetRotationAxis does not hand
  // out a stale line.
  const bool fixedBody =
      set != nullptr && _pWall2 != nullptr && set == _pWall2->GetRootRigidSet() && set->IsFixed();
  if (!fixedBody) _axisResult = E_FAIL;
}

// Returns 1 for an inactive bend and a negative code on failure, and oAngle is left untouched in
// both cases. A result of 1 from an active bend does come with a value, so callers cannot treat 1
// alone as "no angle".
HRESULT YaxVariationalLinearBend::GetAngle(double& oAngle) {
  if (!IsActive()) return 1;
  if (!IsRepresentative()) {
    double angle = 0.0;
    _angleResult = _pEquivalentBend != nullptr ? _pEquivalentBend->GetAngle(angle) : E_FAIL;
    // The representative may fold the opposite way. With _sign at -1, its angle of 0.5 is reported
    // here as -0.5.
    if (_angleResult >= 0) oAngle = _sign == -1 ? -angle : angle;
    return _angleResult;
  }
  if (_model == nullptr || !_model->IsSolutionValid()) {
    // The failure is stored as well as returned, so later calls keep failing until ReadSolution or
    // a successful delegated query replaces it.
    _angleResult = E_FAIL;
    return E_FAIL;
  }
  if (_angleResult < 0) return _angleResult;
  double angle = _model->NormalizeCartonAngle(_solvedAngle);
  // An undetermined bend still yields its angle; the positive code only marks the value as not
  // fixed by the constraints.
  if (!IsDetermined()) _angleResult = 1;
  // At +-pi the value alone cannot tell which way the sheet went round.
  if (std::fabs(std::fabs(angle) - kPi) < _model->GetAngularTolerance() && _pTezBend != nullptr)
    angle = _pTezBend->GetFoldSide() == 1 ? std::fabs(angle) : -std::fabs(angle);
  oAngle = angle;
  return _angleResult;
}

// Follows the same steps as GetAngle, but a delegated altitude is passed through without the sign
// and its result is not stored in this bend.
HRESULT YaxVariationalLinearBend::GetAltitude(double& oAltitude) {
  if (!IsActive()) return 1;
  if (!IsRepresentative())
    return _pEquivalentBend != nullptr ? _pEquivalentBend->GetAltitude(oAltitude) : E_FAIL;
  if (_model == nullptr || !_model->IsSolutionValid()) {
    _altitudeResult = E_FAIL;
    return E_FAIL;
  }
  if (_altitudeResult < 0) return _altitudeResult;
  if (!IsDetermined()) _altitudeResult = 1;
  oAltitude = _solvedAltitude;
  return _altitudeResult;
}

// Answers from this bend's own stored axis and does not delegate to the equivalent bend. An
// invalid solution makes the call fail without changing _axisResult.
HRESULT YaxVariationalLinearBend::GetRotationAxis(YaxMathLine& oAxis) {
  if (!IsActive()) return 1;
  if (_model == nullptr || !_model->IsSolutionValid()) return E_FAIL;
  if (_axisResult >= 0) oAxis = _rotationAxis;
  return _axisResult;
}

// Besides making the queries fail, the negative codes reopen the fallback branches of
// ReadSolution, which run only while a result is below zero.
void YaxVariationalLinearBend::ResetResults() { _altitudeResult = _angleResult = _axisResult = E_FAIL; }

// Starts from 0 and folds in the status of each solver object that exists, so a bend with none of
// them reports 0.
void YaxVariationalLinearBend::GetSolverStatus(int& oStatus) const {
  oStatus = 0;
  if (_pTezBend != nullptr) _pTezBend->GetSolverStatus(oStatus);
  if (_angleConstraint != nullptr)
    oStatus = YaxVarTezBend::MergeStatus(oStatus, _angleConstraint->GetStatus());
  if (_lawEquation1 != nullptr) oStatus = YaxVarTezBend::MergeStatus(oStatus, _lawEquation1->GetStatus());
}

// Walls are compared by their roots, so a wall matches a side even when it is another member of
// that side's group. If both sides have the same root, side 1 is returned.
int YaxVariationalLinearBend::SideOf(const YaxVariationalWall* iWall) const {
  if (iWall == nullptr) return 0;
  const YaxVariationalWall* root = iWall->GetRoot();
  if (_pWall1 != nullptr && root == _pWall1->GetRoot()) return 1;
  if (_pWall2 != nullptr && root == _pWall2->GetRoot()) return 2;
  return 0;
}

// The axis is the second direction of the first frame, through its origin, as stored: no wall
// transformation is applied, unlike in PlaceFrameDirection.
void YaxVariationalLinearBend::GetWallsAndAxis(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2,
                                               YaxMathLine& oAxis, YaxVarAnalyticCycle*) {
  oWall1 = _pWall1 != nullptr ? _pWall1->GetRoot() : nullptr;
  oWall2 = _pWall2 != nullptr ? _pWall2->GetRoot() : nullptr;
  oAxis = YaxMathLine(_frame1.GetOrigin(), _frame1.GetSecondDirection());
}

// The two tests are independent, so when both walls share a root the second frame overwrites the
// first. SideOf answers 1 in that same case.
HRESULT YaxVariationalLinearBend::GetWallAxis(const YaxVariationalWall* iWall, YaxMathAxis& oFrame,
                                              YaxVarAnalyticCycle*) {
  if (!IsActive()) return 1;
  if (iWall == nullptr) return E_FAIL;
  const YaxVariationalWall* root = iWall->GetRoot();
  HRESULT result = E_FAIL;
  if (_pWall1 != nullptr && root == _pWall1->GetRoot()) {
    oFrame = _frame1;
    result = S_OK;
  }
  if (_pWall2 != nullptr && root == _pWall2->GetRoot()) {
    oFrame = _frame2;
    result = S_OK;
  }
  return result;
}

// Carries a direction of the wall's frame to where the wall stands now. An iDirection of 1 picks
// the first direction and any other value the third. For a wall that is not on this bend the
// failure is reported and ioVector keeps its old value.
void YaxVariationalLinearBend::PlaceFrameDirection(const YaxVariationalWall* iWall, int iDirection,
                                                   YaxMathVector& ioVector) const {
  const int side = SideOf(iWall);
  if (side == 0) {
    YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
    return;
  }
  YaxMathTransformation placement;
  (side == 1 ? _pWall1 : _pWall2)->GetTransformation(placement);
  const YaxMathAxis& frame = side == 1 ? _frame1 : _frame2;
  ioVector = placement * (iDirection == 1 ? frame.GetFirstDirection() : frame.GetThirdDirection());
}

void YaxVariationalLinearBend::GetWallNormal(const YaxVariationalWall* iWall, YaxMathVector& oNormal,
                                             YaxVarAnalyticCycle*) {
  PlaceFrameDirection(iWall, 3, oNormal);
}

void YaxVariationalLinearBend::GetWallBorderNormal(const YaxVariationalWall* iWall, YaxMathVector& oDirection,
                                                   YaxVarAnalyticCycle*) {
  PlaceFrameDirection(iWall, 1, oDirection);
}

// Leaves oPlane as the caller set it when there is no solver bend or the wall is on neither side,
// so initialise it before the call.
void YaxVariationalLinearBend::GetWallTezPlane(const YaxVariationalWall* iWall,
                                               YaxITezGeometryLeaf*& oPlane) {
  if (_pTezBend == nullptr) return;
  const int side = SideOf(iWall);
  if (side == 1) oPlane = _pTezBend->GetFirstWallPlane();
  if (side == 2) oPlane = _pTezBend->GetSecondWallPlane();
}

YaxITezGeometryLeaf* YaxVariationalLinearBend::GetTezAxisLine() const {
  return _pTezBend != nullptr ? _pTezBend->GetAxisLine() : nullptr;
}

// Hands back the walls as stored, not their roots. The target is copied even when oHasTarget is
// false.
bool YaxVariationalLinearBend::GetDefinition(YaxVariationalWall*& oWall1, YaxMathAxis& oFrame1,
                                             YaxVariationalWall*& oWall2, YaxMathAxis& oFrame2,
                                             bool& oHasTarget, double& oTarget) const {
  oWall1 = _pWall1;
  oFrame1 = _frame1;
  oWall2 = _pWall2;
  oFrame2 = _frame2;
  oHasTarget = _hasTargetAngle;
  oTarget = _targetAngle;
  return true;
}

bool YaxVariationalLinearBend::HasParallelWallLines() const {
  return _pTezBend != nullptr && _pTezBend->AreWallLinesAligned();
}

// Attaches the bend to its equivalent and sets _sign, which GetAngle and the analytic angle
// methods use to convert between the two. A null or curved equivalent gives a sign of 1.
void YaxVariationalLinearBend::SetEquivalentBend(YaxVariationalBend* iBend) {
  if (_model != nullptr) _model->NoteEquivalenceChanged();
  _sign = 1;
  if (iBend != nullptr && iBend != _pEquivalentBend && !iBend->isCurvedBend()) {
    // The two bends fold alike when their frames' normals agree on both sides.
    const auto* other = static_cast<const YaxVariationalLinearBend*>(iBend);
    const double d1 = _frame1.GetThirdDirection() * other->_frame1.GetThirdDirection();
    const double d2 = _frame2.GetThirdDirection() * other->_frame2.GetThirdDirection();
    // One reversed side flips the fold and two cancel out: d1 = -0.9 with d2 = 0.8 gives -1, while
    // -0.9 with -0.8 gives 1. A product of exactly 0 counts as agreement.
    _sign = (d1 < 0 ? -1 : 1) * (d2 < 0 ? -1 : 1);
  }
  _pEquivalentBend = iBend;
}

// The equivalent bend holds the reference value. With a sign other than 1 the angle is shifted by
// pi on the way in and again in GetAnalyticAngle; the two shifts make a full turn, so both methods
// must keep the same rule. The shift needs _model to be set.
void YaxVariationalLinearBend::SetAnalyticAngle(double iAngle) {
  YaxVariationalLinearBend* equivalent = LinearEquivalent();
  if (equivalent == nullptr) return;
  // The value is stored either way, but it counts as present only if the equivalent bend has
  // topology.
  equivalent->_hasAnalyticAngle = equivalent->HasTopology();
  if (_sign != 1) iAngle = _model->NormalizeCartonAngle(iAngle + kPi);
  equivalent->_analyticAngle = iAngle;
  if (equivalent == this) return;
  _hasAnalyticAngle = equivalent->_hasAnalyticAngle;
  // This copy is in the equivalent bend's convention, already shifted, and GetAnalyticAngle does
  // not read it.
  _analyticAngle = equivalent->_analyticAngle;
}

bool YaxVariationalLinearBend::GetAnalyticAngle(double& oAngle) const {
  const YaxVariationalLinearBend* equivalent = LinearEquivalent();
  if (equivalent == nullptr) return false;
  oAngle = _sign != 1 ? _model->NormalizeCartonAngle(kPi + equivalent->_analyticAngle)
                      : equivalent->_analyticAngle;
  return equivalent->_hasAnalyticAngle;
}

// Without topology on the equivalent bend nothing is stored at all, whereas SetAnalyticAngle still
// stores its value. No sign applies to an altitude.
void YaxVariationalLinearBend::SetAnalyticAltitude(double iAltitude) {
  YaxVariationalLinearBend* equivalent = LinearEquivalent();
  if (equivalent == nullptr || !equivalent->HasTopology()) return;
  equivalent->_analyticAltitude = iAltitude;
  equivalent->_hasAnalyticAltitude = true;
  if (equivalent == this) return;
  _analyticAltitude = iAltitude;
  _hasAnalyticAltitude = true;
}

// oAltitude is written whenever a linear equivalent exists, even if the return value is false
// because none was set.
bool YaxVariationalLinearBend::GetAnalyticAltitude(double& oAltitude) const {
  const YaxVariationalLinearBend* equivalent = LinearEquivalent();
  if (equivalent == nullptr) return false;
  oAltitude = equivalent->_analyticAltitude;
  return equivalent->_hasAnalyticAltitude;
}
