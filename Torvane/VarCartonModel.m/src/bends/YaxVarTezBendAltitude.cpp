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
#include "bends/YaxVarTezBend.h"
#include "carton/YaxVariationalBend.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

template <class T>
T* Fixed(T* iGeometry) {
  if (iGeometry != nullptr) iGeometry->Fix();
  return iGeometry;
}

// Moves the line along the plane's normal to the signed height above it. On the fold lines both
// line distances would start at exactly 0, from which the solver does not always find the way off
// them; the height that the law fixes is where the axis must end.
void LiftToHeight(YaxITezLine& ioLine, const YaxITezPlane* iPlane, double iHeight) {
  if (iPlane == nullptr) return;
  double origin[3], point[3], normal[3];
  ioLine.GetOrigin(origin);
  iPlane->GetOrigin(point);
  iPlane->GetNormal(normal);
  const double height = (origin[0] - point[0]) * normal[0] + (origin[1] - point[1]) * normal[1] +
                        (origin[2] - point[2]) * normal[2];
  for (int i = 0; i < 3; ++i) origin[i] += (iHeight - height) * normal[i];
  ioLine.SetOrigin(origin);
}

}  // namespace

// The local problem: its solver, freed with the problem, and the objects the steps share.
struct YaxVarTezBend::LocalProblem {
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
  bool Solve() const { return solver->Update() == 0; }
};

bool YaxVarTezBend::ComputeAltitude(YaxITezAdvanced* iMain, double& ioAltitude, bool iAcceptPartial) {
  if (_model == nullptr || _bend == nullptr) return true;
  LocalProblem local;
  if (local.solver == nullptr) return true;
  double angle = 0.0;
  if (!BuildLocalProblem(local, ioAltitude, angle)) return true;
  const bool problem = SolveLocalProblem(local, angle, iAcceptPartial);
  MoveMainAxis(iMain, local);
  ioAltitude = std::fabs(local.altitude->GetValue());
  return problem;
}

// Between the two fold lines, along the second: a start as near both as any, whichever way the
// crease runs. Far from parallel, the distance of the axis to a fold line is that of their common
// perpendicular, whose slope in the axis's direction grows with their separation; from there the
// solve may not turn the axis onto the fold lines.
bool YaxVarTezBend::GetFoldLinesStart(double oPoint[3], double oDirection[3]) const {
  if (_line1 == nullptr || _line2 == nullptr) return false;
  double o1[3], o2[3];
  _line1->GetOrigin(o1);
  _line2->GetOrigin(o2);
  _line2->GetDirection(oDirection);
  for (int i = 0; i < 3; ++i) oPoint[i] = (o1[i] + o2[i]) / 2;
  return true;
}

void YaxVarTezBend::StartAxisOnFoldLines(YaxITezAdvanced* iSolver) {
  double point[3], direction[3];
  if (_axisLine == nullptr && GetFoldLinesStart(point, direction))
    SetAxisLine(iSolver, point[0], point[1], point[2], direction[0], direction[1], direction[2]);
}

bool YaxVarTezBend::BuildLocalProblem(LocalProblem& ioLocal, double iAltitude, double& oAngle) const {
  YaxITezFactory* factory = ioLocal.Factory();
  double middle[3], direction[3];
  if (_axisLine != nullptr)
    ioLocal.axis = CopyLine(ioLocal.solver, _axisLine);
  else if (GetFoldLinesStart(middle, direction))
    ioLocal.axis = YaxITezLine::Create(factory, middle, direction);
  if (ioLocal.axis != nullptr && ioLocal.solver->GetGlobalParameters().GetReplayMode())
    ioLocal.axis->SetName(_name);
  YaxITezLine* foldLine1 = CopyLine(ioLocal.solver, _line1);
  YaxITezLine* foldLine2 = CopyLine(ioLocal.solver, _line2);
  if (ioLocal.axis == nullptr) return false;

  double linear = 0.0, angular = 0.0;
  _model->GetTolerances(linear, angular);
  ioLocal.solver->SetTolerances(linear, angular);
  Fixed(foldLine1);
  Fixed(foldLine2);
  ioLocal.altitude = YaxITezVariable::Create(factory, YaxITezVariable::Length);
  ioLocal.altitude->SetValue(iAltitude);

  // Flat or folded back, the fold lines coincide and leave the axis free round them: the law
  // gives the altitude, and the first wall's plane its side.
  oAngle = GetCurrentAngle();
  const double angleTest = _model->GetAngleTestTolerance();
  const bool flatOrBack = std::fabs(oAngle) < angleTest || std::fabs(std::fabs(oAngle) - kPi) < angleTest;
  if (flatOrBack) {
    ioLocal.altitude->SetValue(_bend->EvaluateAltitudeLaw(oAngle));
    ioLocal.altitude->Fix();
    LiftToHeight(*ioLocal.axis, _wallPlane1, ioLocal.altitude->GetValue());
  }

  YaxITezParallelism::Create(factory, ioLocal.axis, foldLine1);
  ioLocal.parallelism2 = YaxITezParallelism::Create(factory, ioLocal.axis, foldLine2);
  YaxITezDistance* distance1 = YaxITezDistance::Create(factory, ioLocal.axis, foldLine1);
  ioLocal.distance2 = YaxITezDistance::Create(factory, ioLocal.axis, foldLine2);
  if (distance1 != nullptr) distance1->SetVariable(ioLocal.altitude);
  if (ioLocal.distance2 != nullptr) ioLocal.distance2->SetVariable(ioLocal.altitude);

  YaxITezCoincidence::Create(factory, ioLocal.axis, Fixed(CopyPlane(ioLocal.solver, _crossPlane1)));
  if (flatOrBack) {
    YaxITezPlane* wallPlane = Fixed(CopyPlane(ioLocal.solver, _wallPlane1));
    if (YaxITezDistance* height = YaxITezDistance::Create(factory, ioLocal.axis, wallPlane)) {
      height->SetVariable(ioLocal.altitude);
      height->SetPlaneOrientation(wallPlane, 1);
    }
  } else {
    ioLocal.cross2 =
        YaxITezCoincidence::Create(factory, ioLocal.axis, Fixed(CopyPlane(ioLocal.solver, _crossPlane2)));
  }
  return true;
}

bool YaxVarTezBend::SolveLocalProblem(LocalProblem& ioLocal, double iAngle, bool iAcceptPartial) const {
  if (ioLocal.Solve()) return false;

  // A given altitude holds the axis from the first wall alone.
  double fixedAltitude = 0.0;
  if (IsGivenFixedAltitude(fixedAltitude)) {
    RemoveTezObject(ioLocal.solver, ioLocal.cross2);
    RemoveTezObject(ioLocal.solver, ioLocal.distance2);
    RemoveTezObject(ioLocal.solver, ioLocal.parallelism2);
    ioLocal.altitude->SetValue(fixedAltitude);
    ioLocal.altitude->Fix();
    if (ioLocal.Solve()) return false;
    YaxSysCheckFailure("ExpressionCheck:rc == 0", __FILE__, __LINE__);
  }

  double linear = 0.0, angular = 0.0;
  _model->GetTolerances(linear, angular);
  ioLocal.solver->SetTolerances(_model->GetLooseTolerance(), _model->GetAngleTestTolerance());
  const bool looseSolved = ioLocal.Solve();
  ioLocal.solver->SetTolerances(linear, angular);
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  if (looseSolved) {
    out << " Problème de qualité partiellement résolu sur le bend " << *_bend << "\n";
    return !iAcceptPartial;
  }
  out << " Problème de définition du bend " << *_bend << " : impossible de définir l'altitude. "
      << "\n";
  RemoveTezObject(ioLocal.solver, ioLocal.distance2);
  ioLocal.Solve();
  if (!ioLocal.altitude->IsFixed()) ioLocal.altitude->SetValue(_bend->EvaluateAltitudeLaw(iAngle));
  return true;
}

void YaxVarTezBend::MoveMainAxis(YaxITezAdvanced* iMain, const LocalProblem& iLocal) {
  if (iMain == nullptr) return;
  double origin[3], direction[3];
  iLocal.axis->GetOrigin(origin);
  iLocal.axis->GetDirection(direction);
  if (_axisLine != nullptr && _axisLine->GetSolver() == iMain) {
    _axisLine->SetOrigin(origin);
    _axisLine->SetDirection(direction);
    return;
  }
  _axisLine = YaxITezLine::Create(iMain->GetFactory(), origin, direction);
  if (_axisLine != nullptr && iMain->GetGlobalParameters().GetReplayMode()) _axisLine->SetName(_name);
}
