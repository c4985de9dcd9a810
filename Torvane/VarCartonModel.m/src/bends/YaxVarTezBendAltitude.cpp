// The local solve of a solver-side bend: where the bend axis lies between the two walls' present
// geometry, and at what altitude.
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "bends/YaxVarTezBend.h"
#include "carton/YaxVariationalBend.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The local problem: its solver, freed with the problem, and the objects the steps share.
struct LocalProblem {
  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  YaxITezLine* axis = nullptr;
  YaxITezVariable* altitude = nullptr;
  YaxITezParallelism* parallelism2 = nullptr;
  YaxITezDistance* distance2 = nullptr;
  YaxITezCoincidence* cross2 = nullptr;
  LocalProblem() = default;
  LocalProblem(const LocalProblem&) = delete;
  LocalProblem& operator=(const LocalProblem&) = delete;
  ~LocalProblem() { YaxITezAdvanced::Remove(solver); }
  YaxITezFactory* Factory() const { return solver->GetFactory(); }
  bool Solve() { return solver->Update() == 0; }
  template <class T>
  void Remove(T*& ioObject) {
    if (ioObject != nullptr) Factory()->Remove(ioObject);
    ioObject = nullptr;
  }
};

template <class T>
T* Fixed(T* iGeometry) {
  if (iGeometry != nullptr) iGeometry->Fix();
  return iGeometry;
}

}  // namespace

bool YaxVarTezBend::ComputeAltitude(YaxITezAdvanced* iMain, double& ioAltitude, bool iAcceptPartial) {
  LocalProblem local;
  if (local.solver == nullptr) return true;

  if (_axisLine != nullptr) {
    local.axis = CopyLine(local.solver, _axisLine);
  } else if (_line1 != nullptr && _line2 != nullptr) {
    // Between the two fold lines, along the second: a start that is as near both as any.
    double o1[3], o2[3], direction[3];
    _line1->GetOrigin(o1);
    _line2->GetOrigin(o2);
    _line2->GetDirection(direction);
    const double middle[3] = {(o1[0] + o2[0]) / 2, (o1[1] + o2[1]) / 2, (o1[2] + o2[2]) / 2};
    local.axis = YaxITezLine::Create(local.Factory(), middle, direction);
  }
  if (local.axis != nullptr && local.solver->GetGlobalParameters().GetReplayMode())
    local.axis->SetName(_name);
  YaxITezLine* foldLine1 = CopyLine(local.solver, _line1);
  YaxITezLine* foldLine2 = CopyLine(local.solver, _line2);
  if (local.axis == nullptr) return true;

  double linear = 0.0, angular = 0.0;
  _model->GetTolerances(linear, angular);
  local.solver->SetTolerances(linear, angular);
  Fixed(foldLine1);
  Fixed(foldLine2);
  local.altitude = YaxITezVariable::Create(local.Factory(), YaxITezVariable::Length);
  local.altitude->SetValue(ioAltitude);

  // Flat or folded back, the fold lines coincide and leave the axis free round them: the law
  // gives the altitude, and the first wall's plane its side.
  const double angle = GetCurrentAngle();
  const double angleTest = _model->GetAngleTestTolerance();
  const bool flatOrBack = std::fabs(angle) < angleTest || std::fabs(std::fabs(angle) - kPi) < angleTest;
  if (flatOrBack) {
    local.altitude->SetValue(_bend->EvaluateAltitudeLaw(angle));
    local.altitude->Fix();
  }

  YaxITezParallelism::Create(local.Factory(), local.axis, foldLine1);
  local.parallelism2 = YaxITezParallelism::Create(local.Factory(), local.axis, foldLine2);
  YaxITezDistance* distance1 = YaxITezDistance::Create(local.Factory(), local.axis, foldLine1);
  local.distance2 = YaxITezDistance::Create(local.Factory(), local.axis, foldLine2);
  if (distance1 != nullptr) distance1->SetVariable(local.altitude);
  if (local.distance2 != nullptr) local.distance2->SetVariable(local.altitude);

  if (flatOrBack) {
    YaxITezPlane* wallPlane = Fixed(CopyPlane(local.solver, _wallPlane1));
    if (YaxITezDistance* height = YaxITezDistance::Create(local.Factory(), local.axis, wallPlane)) {
      height->SetVariable(local.altitude);
      height->SetPlaneOrientation(wallPlane, 1);
    }
    YaxITezCoincidence::Create(local.Factory(), local.axis, Fixed(CopyPlane(local.solver, _crossPlane1)));
  } else {
    YaxITezCoincidence::Create(local.Factory(), local.axis, Fixed(CopyPlane(local.solver, _crossPlane1)));
    local.cross2 =
        YaxITezCoincidence::Create(local.Factory(), local.axis, Fixed(CopyPlane(local.solver, _crossPlane2)));
  }

  bool problem = false;
  double fixedAltitude = 0.0;
  if (local.Solve()) {
    problem = false;
  } else if (IsGivenFixedAltitude(fixedAltitude) && ([&] {
               // The given altitude holds the axis on the first wall's side alone.
               local.Remove(local.cross2);
               local.Remove(local.distance2);
               local.Remove(local.parallelism2);
               local.altitude->SetValue(fixedAltitude);
               local.altitude->Fix();
               if (local.Solve()) return true;
               YaxSysCheckFailure("ExpressionCheck:rc == 0", __FILE__, __LINE__);
               return false;
             })()) {
    problem = false;
  } else {
    local.solver->SetTolerances(_model->GetLooseTolerance(), _model->GetAngleTestTolerance());
    const bool looseSolved = local.Solve();
    local.solver->SetTolerances(linear, angular);
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    if (looseSolved) {
      out << " Problème de qualité partiellement résolu sur le bend " << *_bend << "\n";
      problem = !iAcceptPartial;
    } else {
      out << " Problème de définition du bend " << *_bend << " : impossible de définir l'altitude. "
          << "\n";
      local.Remove(local.distance2);
      local.Solve();
      if (!local.altitude->IsFixed()) local.altitude->SetValue(_bend->EvaluateAltitudeLaw(angle));
      problem = true;
    }
  }

  double origin[3], direction[3];
  local.axis->GetOrigin(origin);
  local.axis->GetDirection(direction);
  if (iMain != nullptr) {
    if (_axisLine != nullptr && _axisLine->GetSolver() == iMain) {
      _axisLine->SetOrigin(origin);
      _axisLine->SetDirection(direction);
    } else {
      _axisLine = YaxITezLine::Create(iMain->GetFactory(), origin, direction);
      if (_axisLine != nullptr && iMain->GetGlobalParameters().GetReplayMode()) _axisLine->SetName(_name);
    }
  }
  ioAltitude = std::fabs(local.altitude->GetValue());
  return problem;
}
