// The linear bend's altitude: its law, the modes that tie it to the angle in the solver, its start
// value before an update, and its bounds for the present angle.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxEnv.h"
#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezVariable.h"
#include "YaxITezWBEquation.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "YaxVariationalSwitches.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBFactory.h"
#include "bends/YaxVarTezBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegreesPerRadian = 180.0 / kPi;
// acos(-0.6), about 126.87 degrees: beyond it T cot(a/2) falls below T/2, so the altitude of a
// bend folded further lies in the half of the sheet on the fold's inside.
constexpr double kHalfThicknessAngle = 2.214297435588181;
// The white-box equations of a law are of the kind that holds as an equality.
constexpr int kLawEquationType = 1;

// The one variable of a law, or null when it has none or several. The list is freed here.
YaxWBVariable* SingleVariable(const YaxWBExpression& iLaw, int& oCount) {
  // The array is allocated by the call and freed here, but the variables in it still belong to the
  // law. oCount lets callers tell a constant law (0) from one with several variables, as both
  // return null.
  YaxWBVariable** variables = nullptr;
  oCount = iLaw.FindPresentVariables(variables);
  YaxWBVariable* single = oCount == 1 ? variables[0] : nullptr;
  delete[] variables;
  return single;
}

}  // namespace

void YaxVariationalLinearBend::SetAltitudeLaw(YaxWBExpression* iLaw) {
  _altitudeLaw = iLaw;
  // The cached derivative belongs to the previous law. Keeping it would make
  // EvaluateAltitudeLawDerivative answer for a law that is no longer set.
  _lawDerivative = nullptr;
  if (!YaxVarSwitches().VariationalTraces || _altitudeLaw == nullptr) return;
  YaxTezString text;
  YaxWBEquationPrinter::Print(text, _altitudeLaw);
  YaxNoxOutput::GetOut() << "Altitude law for bend " << *this << " = " << text << "\n";
}

void YaxVariationalLinearBend::ClearTopology() {
  _hasTopology = false;
  // The walk ends at null, on coming back to this bend, at a curved bend, or at a bend that is its
  // own equivalent. The isCurvedBend test in the loop condition is what the static_cast relies on.
  // The new flag takes effect at the next BuildBendAltitudeLaw, which then selects the free mode.
  for (YaxVariationalBend* bend = _pEquivalentBend;
       bend != nullptr && bend != this && !bend->isCurvedBend();) {
    auto* linear = static_cast<YaxVariationalLinearBend*>(bend);
    linear->_hasTopology = false;
    if (linear->_pEquivalentBend == linear) break;
    bend = linear->_pEquivalentBend;
  }
}

double YaxVariationalLinearBend::EvaluateAltitudeLaw(double iAngle) {
  // Without a law the hinge sits in the middle of the sheet.
  if (_altitudeLaw == nullptr) return Thickness() / 2;
  int count = 0;
  YaxWBVariable* variable = SingleVariable(*_altitudeLaw, count);
  // A constant law ignores the angle. A law with several variables cannot be evaluated from one
  // angle and gives 0.
  if (count == 0) return _altitudeLaw->Eval();
  if (variable == nullptr) return 0.0;
  // Evaluation writes the angle into the law's own variable, the same one BindGivenLaw hands to
  // the solver equation, so the call changes shared state.
  variable->SetValue(YaxWBValue(iAngle));
  YaxWBValue value;
  _altitudeLaw->Eval(value);
  return value.GetAsDouble();
}

double YaxVariationalLinearBend::EvaluateAltitudeLawDerivative(double iAngle) {
  if (_altitudeLaw == nullptr) return 0.0;
  int count = 0;
  YaxWBVariable* variable = SingleVariable(*_altitudeLaw, count);
  if (variable == nullptr) return 0.0;
  // The derivative is built on first use and kept until SetAltitudeLaw drops it; later calls just
  // set the angle and evaluate. No law, a constant law and a law with several variables have all
  // returned 0 by here.
  if (_lawDerivative == nullptr) _lawDerivative = _altitudeLaw->Differentiate(variable);
  if (_lawDerivative == nullptr) return 0.0;
  variable->SetValue(YaxWBValue(iAngle));
  return _lawDerivative->Eval();
}

double YaxVariationalLinearBend::FixAltitude(double iValue, double iLower, double iUpper) {
  if (!IsRepresentative() || _altitudeVariable == nullptr) return 0.0;
  // The upper limit is applied last and wins if the limits cross. For example 1.2 within [0, 1]
  // fixes the altitude at 1. The return value is the one fixed; 0 is also returned when there was
  // nothing to fix.
  const double value = std::min(iUpper, std::max(iLower, iValue));
  _altitudeVariable->SetValue(value);
  _altitudeVariable->Fix();
  return value;
}

void YaxVariationalLinearBend::UnfixAltitude() {
  if (IsRepresentative() && _altitudeVariable != nullptr) _altitudeVariable->Unfix();
}

void YaxVariationalLinearBend::BuildBendAltitudeLaw(YaxITezAdvanced* iSolver, int iMode) {
  if (!IsRepresentative()) return;
  const bool midSurface = _model != nullptr && _model->IsMidSurfaceMode();
  // The model's mid-surface mode outranks everything, then a cleared topology forces the free
  // mode, and iMode counts only after both. The choice is stored before the early returns below
  // because InitializeVariables reads it later.
  _altitudeMode = midSurface      ? YaxVarBendAltitude_MidSurface
                  : !_hasTopology ? YaxVarBendAltitude_Free
                                  : iMode;
  if ((_pWBFactory == nullptr || iSolver == nullptr) &&
      !YaxSysCheckFailure("ExpressionCheck:_pWBFactory && ipSolver", __FILE__, __LINE__))
    return;
  // The altitude variable comes from AddToSolver, so that call has to precede this one. The angle
  // variable, by contrast, is created here if needed.
  if (iSolver == nullptr || _altitudeVariable == nullptr) return;
  if (_angleConstraint == nullptr || _pTezVarAngle == nullptr) CreateAngleVariable(iSolver);
  SetAngleBoundsFromOrientation(false);
  const double t = Thickness();
  switch (_altitudeMode) {
    case YaxVarBendAltitude_MidSurface:
      _altitudeVariable->SetValue(t / 2);
      _altitudeVariable->Fix();
      break;
    case YaxVarBendAltitude_Free:
      // Law equations left from an earlier mode would keep tying the altitude to the angle, so
      // they go before the plain range [0, T] is set.
      RemoveLawSolverObjects(iSolver);
      _altitudeVariable->SetBounds(0.0, t);
      _altitudeVariable->SetBoundsActive(true, true);
      break;
    default:
      // Law mode without a law falls through to the default bounds. Without an angle variable, as
      // for walls in one rigid set, neither law is built.
      if (_altitudeMode == YaxVarBendAltitude_Law && _altitudeLaw != nullptr && _pWBFactory != nullptr &&
          _pTezVarAngle != nullptr) {
        BindGivenLaw(iSolver);
      } else if (_pTezVarAngle != nullptr && _pWBFactory != nullptr) {
        BuildDefaultBoundLaw(iSolver);
      }
      break;
  }
  double linear = 0.0, angular = 0.0;
  iSolver->GetTolerances(linear, angular);
  // The equations express lengths, so they take the linear tolerance; the angular one is read
  // because the call returns both.
  if (_lawEquation1 != nullptr) _lawEquation1->SetTolerance(linear);
  if (_lawEquation2 != nullptr) _lawEquation2->SetTolerance(linear);
}

void YaxVariationalLinearBend::BindGivenLaw(YaxITezAdvanced* iSolver) {
  RemoveLawSolverObjects(iSolver);
  int count = 0;
  YaxWBVariable* angle = SingleVariable(*_altitudeLaw, count);
  // A constant law needs no equation: its value is written to the altitude variable, which is then
  // fixed.
  if (count == 0) {
    _altitudeVariable->SetValue(_altitudeLaw->Eval());
    _altitudeVariable->Fix();
    return;
  }
  // A law with several variables cannot be matched to the one angle variable, so no equation is
  // made.
  if (angle == nullptr) return;
  // h - law(a) = 0, with a the angle variable and h the altitude variable.
  YaxWBVariable* height = _pWBFactory->CreateVariable();
  _wbEquation1 = _pWBFactory->AddEquation(_pWBFactory->CreateSub(height, _altitudeLaw), kLawEquationType);
  // The two arrays are matched by position: the angle variable with the law's own variable, the
  // altitude variable with the new height. Changing the order in one means changing it in the
  // other.
  YaxITezVariable* const variables[] = {_pTezVarAngle, _altitudeVariable};
  YaxWBVariable* const wbVariables[] = {angle, height};
  _lawEquation1 = YaxITezWBEquation::Create(iSolver->GetFactory(), _wbEquation1, 2, variables, wbVariables);
}

void YaxVariationalLinearBend::BuildDefaultBoundLaw(YaxITezAdvanced* iSolver) {
  RemoveLawSolverObjects(iSolver);
  const double t = Thickness();
  _altitudeVariable->SetBounds(0.0, t);
  _altitudeVariable->SetBoundsActive(true, true);
  // Only the lower bound of a slack is active. Holding E at or above 0 is what turns the
  // equalities below into inequalities on H.
  for (YaxITezVariable** slack : {&_slack1, &_slack2}) {
    *slack = YaxITezVariable::Create(iSolver->GetFactory(), YaxITezVariable::Length, this);
    if (*slack == nullptr) continue;
    (*slack)->SetBounds(0.0, t);
    (*slack)->SetBoundsActive(true, false);
    (*slack)->SetValue(0.0);
  }
  // With r = sin A / (1 - cos A) = cot(A/2) and slacks E >= 0:
  //   upper:  A > pi/2 ?  H - T r + E = 0  :  E + H - T = 0      (H <= T cot(A/2), else H <= T)
  //   lower:  A < -pi/2 ? T r + T - H + E = 0  :  E - H = 0      (H >= T (1 + cot(A/2)), else H >= 0)
  YaxWBFactory& f = *_pWBFactory;
  YaxWBExpression* thickness = f.CreateConstant(YaxWBValue(t));
  YaxWBVariable* wA = f.CreateVariable();
  YaxWBVariable* wH = f.CreateVariable();
  YaxWBVariable* wE = f.CreateVariable();
  YaxWBExpression* half = f.CreateQuotient(f.CreateConstantPi(), f.CreateIntegerConstant(2));
  YaxWBExpression* minusHalf = f.CreateProduct(f.CreateIntegerConstant(-1), half);
  // The quotient has a zero denominator at A = 0. The branches that use it apply beyond pi/2 in
  // either direction, well away from that point.
  YaxWBExpression* r =
      f.CreateQuotient(f.CreateSin(wA), f.CreateSub(f.CreateIntegerConstant(1), f.CreateCos(wA)));
  YaxWBExpression* tr = f.CreateProduct(thickness, r);
  // With T = 2 and A = 120 degrees, T r is 1.155, so H = 1 leaves E = 0.155, while H = 1.5 would
  // need a negative E and is excluded. At pi/2 r is 1, so both branches give H <= T and the limit
  // has no jump.
  YaxWBExpression* upper = f.CreateIfThenElse(f.CreateGreater(wA, half), f.CreateSum(f.CreateSub(wH, tr), wE),
                                              f.CreateSub(f.CreateSum(wE, wH), thickness));
  // With T = 2 and A = -120 degrees, the least altitude is 2 (1 - 0.577) = 0.845, so H = 1.5 gives
  // E = 0.655. At -pi/2 r is -1 and both branches meet at H >= 0.
  YaxWBExpression* lower =
      f.CreateIfThenElse(f.CreateLess(wA, minusHalf),
                         f.CreateSum(f.CreateSub(f.CreateSum(tr, thickness), wH), wE), f.CreateSub(wE, wH));
  _wbEquation1 = f.AddEquation(upper, kLawEquationType);
  _wbEquation2 = f.AddEquation(lower, kLawEquationType);
  // Both equations share the white-box variables, wE included. The separate slacks come from the
  // solver arrays below, which put _slack1 in the upper and _slack2 in the lower equation at that
  // same position.
  YaxWBVariable* const wbVariables[] = {wA, wH, wE};
  YaxITezVariable* const upperVariables[] = {_pTezVarAngle, _altitudeVariable, _slack1};
  YaxITezVariable* const lowerVariables[] = {_pTezVarAngle, _altitudeVariable, _slack2};
  _lawEquation1 =
      YaxITezWBEquation::Create(iSolver->GetFactory(), _wbEquation1, 3, upperVariables, wbVariables);
  _lawEquation2 =
      YaxITezWBEquation::Create(iSolver->GetFactory(), _wbEquation2, 3, lowerVariables, wbVariables);
}

// Clears what BindGivenLaw or BuildDefaultBoundLaw made, so a rebuild starts empty. The equations
// go before the slack variables they refer to. The angle and altitude variables stay.
void YaxVariationalLinearBend::RemoveLawSolverObjects(YaxITezAdvanced* iSolver) {
  if (_pWBFactory != nullptr) {
    _pWBFactory->RemoveEquation(_wbEquation1);
    _pWBFactory->RemoveEquation(_wbEquation2);
  }
  _wbEquation1 = _wbEquation2 = nullptr;
  RemoveTezObject(iSolver, _lawEquation1);
  RemoveTezObject(iSolver, _lawEquation2);
  RemoveTezObject(iSolver, _slack1);
  RemoveTezObject(iSolver, _slack2);
}

// White-box equations are really removed from their factory, but solver objects are merely
// forgotten, and that includes the angle constraint and both main variables.
// RemoveLawSolverObjects is the narrower call that takes a solver.
void YaxVariationalLinearBend::RemoveAltitudeEquations() {
  if (_pWBFactory != nullptr) {
    _pWBFactory->RemoveEquation(_wbEquation1);
    _pWBFactory->RemoveEquation(_wbEquation2);
  }
  _wbEquation1 = _wbEquation2 = nullptr;
  ResetSolverObjects();
}

// A bend without law equations counts as satisfied; otherwise the first equation with a nonzero
// test result decides.
bool YaxVariationalLinearBend::AreAltitudeEquationsSatisfied() const {
  for (const YaxITezWBEquation* equation : {_lawEquation1, _lawEquation2}) {
    if (equation == nullptr) continue;
    double discrepancy = 0.0, value = 0.0;
    if (equation->Test(discrepancy, value) != 0) return false;
  }
  return true;
}

void YaxVariationalLinearBend::InitializeVariables(YaxITezAdvanced*) {
  if (!IsRepresentative()) return;
  const double current = GetCurrentAngle();
  // With a target angle the variable is left alone, so a value set by FixAngleAtTarget is not
  // replaced by the present geometry.
  if (_pTezVarAngle != nullptr && !_hasTargetAngle) _pTezVarAngle->SetValue(ApplyOrientation(current));
  const bool lawGoverns =
      _altitudeMode == YaxVarBendAltitude_Law || _altitudeMode == YaxVarBendAltitude_MidSurface;
  const double h =
      _altitudeMode == YaxVarBendAltitude_MidSurface ? Thickness() / 2 : EvaluateAltitudeLaw(current);
  if (_altitudeVariable != nullptr) {
    if (lawGoverns) {
      _altitudeVariable->SetValue(h);
      return;
    }
    double solved = 0.0;
    // Here the altitude has freedom, so the last solved value is the preferred start and the
    // stored altitude serves when none can be read.
    _altitudeVariable->SetValue(GetAltitude(solved) >= 0 ? solved : _altitude);
  } else if (lawGoverns) {
    return;
  }
  // Runs after the angle and altitude have their start values, because the slacks are computed
  // from both.
  CheckBendAltitudeBounds();
}

void YaxVariationalLinearBend::BoundAltitudeForCurrentAngle() {
  if (_altitudeVariable == nullptr || _model == nullptr) return;
  const double a = GetCurrentAngle();
  const double tol = _model->GetAngularTolerance();
  const double t = Thickness();
  const double h = _altitudeVariable->GetValue();
  // This equals cot(a/2) and is undefined at a = 0; the tests on a below keep it from being used
  // there.
  const double r = std::sin(a) / (1 - std::cos(a));
  const double linear = _model->GetLinearTolerance();
  // The altitude is above the limit for this fold. With T = 2, a = 120 degrees and h = 1.5, the
  // limit is 1.155, so the range becomes [0, 1.155] and the value moves to 1.155.
  if (a > tol && t * r - h < 0) {
    const double u = t * r;
    if (std::fabs(u) < linear) {
      _altitudeVariable->SetValue(t);
      _altitudeVariable->Fix();
    } else {
      _altitudeVariable->SetBounds(0.0, u);
      _altitudeVariable->SetBoundsActive(true, true);
    }
    _altitudeVariable->SetValue(u);
    return;
  }
  // The mirrored case, where the altitude is too low. With T = 2, a = -120 degrees and h = 0.5,
  // the least altitude is 0.845 and the range becomes [0.845, 2].
  if (a < -tol && h - t * (r + 1) < 0) {
    const double l = t * (r + 1);
    // As the fold nears -pi, r goes to 0 and l to T. Once the remaining range is thinner than the
    // linear tolerance, the altitude is fixed instead of bounded.
    if (std::fabs(l - t) < linear) {
      _altitudeVariable->SetValue(t);
      _altitudeVariable->Fix();
    } else {
      _altitudeVariable->SetBounds(l, t);
      _altitudeVariable->SetBoundsActive(true, true);
    }
    _altitudeVariable->SetValue(l);
    return;
  }
  // Reached when the altitude already respects the limit. A sharp fold is then confined to one
  // half of the sheet, which is looser than the exact limit: at 140 degrees and T = 2 the range
  // ends at 1, the limit at 0.728.
  if (a > kHalfThicknessAngle) {
    _altitudeVariable->SetBounds(0.0, t / 2);
    _altitudeVariable->SetBoundsActive(true, true);
  } else if (a < -kHalfThicknessAngle) {
    _altitudeVariable->SetBounds(t / 2, t);
    _altitudeVariable->SetBoundsActive(true, true);
  }
}

void YaxVariationalLinearBend::CheckBendAltitudeBounds() {
  if (_pTezVarAngle == nullptr || _altitudeVariable == nullptr || _model == nullptr) return;
  // The angle is the variable's value, not the one measured from the geometry, so the check
  // matches what the solver will start from.
  const double a = _pTezVarAngle->GetValue();
  const double h = _altitudeVariable->GetValue();
  const double t = Thickness();
  const double tolerance = _model->GetLinearTolerance();
  auto warn = [&](double iDistance) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    out << "BIG Warning sur Bend = "
        << (_cell != nullptr ? static_cast<long long>(_cell->GetPersistentTag()) : -1LL) << "\n";
    out << "Erreur sur les bornes de d'altitude"
        << "\n";
    out << "input altitude = " << h << "\n";
    out << "Current angle = " << a * kDegreesPerRadian << "deg, ( = " << a << " rad)."
        << "\n";
    out << "Rayon = " << iDistance << "\n";
  };
  // Each slack takes what its equation leaves over; the limit itself is tested apart.
  auto update = [&](YaxITezVariable* iSlack, const YaxITezWBEquation* iEquation, double iDistance) {
    // Slacks and law equations exist together under the default bound law alone, so in the other
    // modes nothing is updated and no warning appears.
    if (iSlack == nullptr || iEquation == nullptr) return;
    // The order angle, altitude, slack has to match the arrays used in BuildDefaultBoundLaw.
    const double values[] = {a, h, iSlack->GetValue()};
    double residual = 0.0;
    iEquation->Evaluate(3, values, residual);
    // The slack enters both equations with a plus sign, so from a slack of 0 the negated residual
    // is the slack needed. With T = 2, a = 120 degrees and h = 1 the residual is -0.155 and the
    // slack 0.155; at h = 1.5 it would be negative and is held at 0.
    iSlack->SetValue(std::max(0.0, -residual));
    if (iDistance < -tolerance) warn(iDistance);
  };
  // For an angle of the other sign, or 0, the limit does not apply; passing t keeps the distance
  // from being negative and avoids dividing by zero at a = 0.
  update(_slack1, _lawEquation1, a > 0 ? t * std::sin(a) / (1 - std::cos(a)) - h : t);
  update(_slack2, _lawEquation2, a < 0 ? h - t * (std::sin(a) / (1 - std::cos(a)) + 1) : t);
}
