// The parallel cycle's solve in its plane model: a section of every wall and bend in the plane
// through the origin across the axes, driven to the input angles by a sequence of strategies.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezVariable.h"
#include "YaxMathPlane.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "carton/YaxVarParallelCycle.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// Solves the angles and altitudes of a cycle of parallel bends as a flat linkage. Solve swaps the
// bends for their equivalents, builds section objects in a solver, gives it a first push off the
// flat state, then lets RunStrategies try a direct update, a stepped continuation and finally a
// looser altitude law. SetInputs is the common gate through which these attempts impose angles,
// and the solver's variables carry the state from one attempt to the next. Results reach the bends
// only through WriteBack, which must run before the solver and the plane objects are removed.
constexpr double kPi = std::numbers::pi;
// Update answers zero on success; any other value is treated as a failure throughout.
constexpr int kUpdateSolved = 0;
// Non-zero, so that a caller comparing with kUpdateSolved takes a missing solver for a failed
// attempt.
constexpr int kNoSolver = 1;
// A simulated variable that could not move at all.
constexpr int kSimulationStuck = 3;
// A variable with this status is accepted without its value being compared with the target.
constexpr int kSimulationReached = 1;
// Steps of the continuation from the present angles to the inputs.
constexpr int kContinuationSteps = 10;
// The angle (radians) by which a perturbation opens a flat fold towards its orientation.
constexpr double kPerturbation = 0.1;
// An input already imposed.
constexpr double kImposed = -1.0;

// The plane model's variables exist once its section objects do; asking never creates one here.
YaxITezVariable* AngleVariable(YaxVariationalBend* iBend) { return iBend->GetAngleVariable(nullptr); }

double Thickness(const YaxVariationalCartonModel& iModel) { return iModel.GetThickness(); }

void SetTolerances(YaxITezAdvanced* iSolver, double iLinear, double iAngular) {
  iSolver->SetTolerances(iLinear, iAngular);
}

}  // namespace

// BuildPlaneModel and RemovePlaneObjects both gather their walls here, so the walls reset at the
// end are those given a rigid set at the start, provided both pass the same bends and glues.
YaxListPtrYaxVariationalWall YaxVarParallelCycle::PlaneWalls(const YaxListPtrYaxVariationalBend& iBends,
                                                             const YaxListPtrYaxVariationalGlue& iGlues) {
  YaxListPtrYaxVariationalWall walls;
  auto add = [&](const YaxVariationalConnection* iConnection) {
    if (iConnection == nullptr) return;
    YaxListPtrYaxVariationalWall own;
    iConnection->GetWalls(own);
    walls.Append(own);
  };
  for (const YaxVariationalBend* bend : iBends) add(bend);
  for (const YaxVariationalGlue* glue : iGlues) add(glue);
  // Neighbouring connections share a wall: bends between walls A-B and B-C yield A, B, B, C.
  // Without this step B would be given two rigid sets.
  walls.RemoveDuplicates();
  return walls;
}

// Null entries are dropped, so positions here need not match those in _listOfBends.
YaxListPtrYaxVariationalBend YaxVarParallelCycle::EquivalentBends() const {
  YaxListPtrYaxVariationalBend equivalents;
  for (YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr) equivalents.Append(bend->GetEquivalentBend());
  return equivalents;
}

// Closing a loop in the plane costs three equations, two of position and one of angle. Four bends
// therefore leave 1 freedom, five leave 2, and four bends with one coplanar glue also leave 2.
int YaxVarParallelCycle::PlaneDegreesOfFreedom() const {
  int coplanar = 0;
  for (const YaxVariationalGlue* glue : _listOfGlues)
    if (glue != nullptr && glue->GetKind() == YaxVarGlue_Coplanar) ++coplanar;
  return _listOfBends.Size() - 3 + coplanar;
}

// iInputValues runs parallel to iInputBends and must be at least as long. The status returned is
// also kept in _solveStatus, and the law that succeeded in _law. The last argument plays no part.
int YaxVarParallelCycle::Solve(const YaxListPtrYaxVariationalBend& iInputBends,
                               const std::vector<double>& iInputValues,
                               const YaxListPtrYaxVariationalBend& iOrientedBends, int) {
  _solveStatus = kSolved;
  const YaxListPtrYaxVariationalBend bends = EquivalentBends();
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << "Presolving of parallele cycle composed of \n";
  for (YaxVariationalBend* bend : bends) {
    if (bend != nullptr)
      out << *bend << " ";
    else
      out << "Bend Null ????? ";
  }
  out << " "
      << "\n"
      << "inputs :";
  // The lists count from 1 and the vectors from 0, hence the shift by one here and in the other
  // loops that pair them.
  for (int i = 1; i <= iInputBends.Size(); ++i)
    out << *iInputBends[i] << " avec pour valeur cible " << iInputValues[static_cast<size_t>(i - 1)] << "\n";

  YaxMathPlane plane;
  // Leaving here needs no cleanup, since neither the solver nor any section object has been
  // created yet.
  if (!FindCuttingPlane(bends, plane)) return _solveStatus = kNotSolved;

  YaxListPtrYaxVariationalBend inputs;
  std::vector<double> values;
  for (int i = 1; i <= iInputBends.Size(); ++i) {
    int sign = 1;
    // An equivalent bend may turn the opposite way, which sign reports. A target of 1.2 on such a
    // bend becomes -1.2 on its equivalent; the strategies work only with these converted values.
    inputs.Append(iInputBends[i]->GetEquivalentBend(&sign));
    const double value = iInputValues[static_cast<size_t>(i - 1)];
    values.push_back(sign == -1 ? -value : value);
  }
  // Without a solver nothing is solved, and saying so lets the tree solve look further.
  YaxITezAdvanced* solver = _pModel->CreateCartonSolver();
  if (solver == nullptr) return _solveStatus = kNotSolved;
  double linear = 0.0, angular = 0.0;
  _pModel->GetTolerances(linear, angular);
  solver->SetTolerances(linear, angular);
  // From here on the angle variables can be read; the simulation, the bounds and the strategies
  // below depend on it.
  BuildPlaneModel(solver, bends, plane);

  YaxListPtrYaxVariationalBend oriented;
  std::vector<short> orientations;
  for (YaxVariationalBend* bend : iOrientedBends) {
    int sign = 1;
    YaxVariationalBend* equivalent = bend->GetEquivalentBend(&sign);
    if (equivalent == nullptr) continue;
    oriented.Append(equivalent);
    equivalent->ResetAngleVariable(sign == -1);
    // The starting value stands if GetOrientation leaves its argument untouched. The orientation
    // is then multiplied by sign, like the input values, so that it refers to the equivalent bend.
    short orientation = kCartonOrientationFree;
    equivalent->GetOrientation(orientation);
    orientations.push_back(static_cast<short>(sign * orientation));
  }
  solver->SetModeFlag(true);
  // Must precede the strategies: they start from the angles this call leaves in the variables.
  SimulateAndPerturb(solver, bends, inputs, values, oriented, orientations);
  if (_pModel->GetNoxLevel() >= YaxNoxVersionLevel_CrtCheckSelfIntersectingSolution)
    BoundFlatFolds(solver, bends);
  _law = RunStrategies(solver, bends, inputs, values);
  ReconvergeToFlat(solver, bends, values);
  // The test leans on the order of the Law enumerators: whatever compares above kApproximateLaw
  // counts as unsolved. In that case nothing is written back and the bends keep their earlier
  // analytic values.
  if (_law > kApproximateLaw)
    _solveStatus = kNotSolved;
  else
    WriteBack(solver, bends);
  YaxITezAdvanced::Remove(solver);
  RemovePlaneObjects(bends, _listOfGlues);
  return _solveStatus;
}

// The first bend with a readable axis gives the normal. One is enough because the cycle's axes are
// parallel. When none is found the answer is false and oPlane is left as it was.
bool YaxVarParallelCycle::FindCuttingPlane(const YaxListPtrYaxVariationalBend& iBends,
                                           YaxMathPlane& oPlane) const {
  for (YaxVariationalBend* bend : iBends) {
    YaxMathLine axis;
    if (bend == nullptr || bend->GetRotationAxis(axis) < 0) continue;
    oPlane = YaxMathPlane(YaxMathPoint(0, 0, 0), axis.GetDirection());
    YaxNoxOutput::GetOut() << "cutting plane = " << oPlane << "\n";
    return true;
  }
  return false;
}

// Only the walls of the cycle's bends and glues take part in the linkage; a rigid set for any other
// wall would float free in the plane and change nothing.
void YaxVarParallelCycle::BuildPlaneModel(YaxITezAdvanced* iSolver,
                                          const YaxListPtrYaxVariationalBend& iBends,
                                          const YaxMathPlane& iPlane) {
  for (YaxVariationalWall* wall : PlaneWalls(iBends, _listOfGlues)) wall->CreateRootRigidSet(iSolver);
  for (YaxVariationalBend* bend : iBends) {
    bend->CreateSectionObjects(iSolver, iPlane);
    // This first law is the one the direct update and SolveWithExactLaw work under;
    // SolveWithApproximateLaw later replaces it with the bounded or free mode.
    bend->BuildBendAltitudeLaw(iSolver, YaxVarBendAltitude_Law);
    bend->InitializeVariables(iSolver);
  }
  for (YaxVariationalGlue* glue : _listOfGlues)
    if (glue != nullptr) glue->CreateSectionObjects(iSolver, iPlane);
  YaxNoxOutput::GetOut() << "Large angular tol for 2d model " << _pModel->GetAngleTestTolerance() << "\n";
}

// A fold at +-pi keeps the side it lies on: the linkage alone cannot tell the two apart.
void YaxVarParallelCycle::BoundFlatFolds(YaxITezAdvanced*, const YaxListPtrYaxVariationalBend& iBends) const {
  const double tolerance = _pModel->GetTargetCheckTolerance();
  for (YaxVariationalBend* bend : iBends) {
    YaxITezVariable* angle = AngleVariable(bend);
    if (angle == nullptr) continue;
    const double a = angle->GetValue();
    // With a tolerance of 0.001, an angle of 3.1410 lies about 0.0006 from pi and is held in [0,
    // pi]; -3.1410 is held in [-pi, 0]; 3.0 is left alone.
    if (std::fabs(a - kPi) < tolerance)
      angle->SetBounds(0.0, kPi);
    else if (std::fabs(a + kPi) < tolerance)
      angle->SetBounds(-kPi, 0.0);
    else
      continue;
    angle->SetBoundsActive(true);
  }
}

// Attempts go from strictest to loosest, and the first success decides the law. A later attempt
// starts from whatever state the failed one left in the solver.
YaxVarParallelCycle::Law YaxVarParallelCycle::RunStrategies(YaxITezAdvanced* iSolver,
                                                            const YaxListPtrYaxVariationalBend& iBends,
                                                            const YaxListPtrYaxVariationalBend& iInputs,
                                                            const std::vector<double>& iValues) {
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  Law law = kNoLaw;
  SetInputs(iInputs, iValues, iSolver, false, true);
  if (iSolver->Update() == kUpdateSolved) {
    // The first update imposed only as many inputs as there are freedoms. This one imposes them
    // all as a consistency check; a failure is logged but the law stays exact.
    SetInputs(iInputs, iValues, iSolver, true, true);
    if (iSolver->Update() != kUpdateSolved)
      out << "run with all inputs fails"
          << "\n";
    law = kExactLaw;
  } else if (SolveWithExactLaw(iSolver, iBends, iInputs, iValues) == kUpdateSolved) {
    law = kExactLaw;
  } else if (SolveWithApproximateLaw(iSolver, iBends, iInputs, iValues) == kUpdateSolved) {
    law = kApproximateLaw;
  }
  out << (law == kExactLaw         ? " Parallel solve with exact law OK :"
          : law == kApproximateLaw ? " Parallel solve with approx law OK :"
                                   : " Parallel run with Tez KO :")
      << "\n";
  return law;
}

// Flat inputs that left the linkage almost flat: one bend pressed back to 0 lets the rest follow.
void YaxVarParallelCycle::ReconvergeToFlat(YaxITezAdvanced* iSolver,
                                           const YaxListPtrYaxVariationalBend& iBends,
                                           const std::vector<double>& iValues) const {
  // A single input away from zero ends the matter: the cycle is not meant to be flat.
  for (double value : iValues)
    if (std::fabs(value) > _pModel->GetAngularTolerance()) return;
  // Every angle must already be within the target check tolerance; a larger one means the linkage
  // settled in a truly folded shape, which must not be pressed flat.
  for (YaxVariationalBend* bend : iBends) {
    YaxITezVariable* angle = AngleVariable(bend);
    if (angle == nullptr)
      YaxSysCheckFailure("ExpressionCheck:pTezVar", __FILE__, __LINE__);
    else if (std::fabs(angle->GetValue()) > _pModel->GetTargetCheckTolerance())
      return;
  }
  // Only the first angle still beyond the angle test tolerance is fixed at 0. Fixing more could
  // overconstrain the linkage, whose inputs may already use up its freedoms.
  for (YaxVariationalBend* bend : iBends) {
    YaxITezVariable* angle = AngleVariable(bend);
    if (angle == nullptr || std::fabs(angle->GetValue()) <= _pModel->GetAngleTestTolerance()) continue;
    angle->SetValue(0.0);
    angle->Fix();
    break;
  }
  // The update also runs when no bend needed pressing. On failure the rollback gives up the
  // attempt, and the law already found is not changed.
  if (iSolver->Update() == kUpdateSolved)
    YaxNoxOutput::GetOut() << " Reconvergence résussie vers la solution à plat "
                           << "\n";
  else
    iSolver->RollBack();
}

// iBends holds the equivalent bends, so the results land on those rather than on the entries of
// _listOfBends.
void YaxVarParallelCycle::WriteBack(YaxITezAdvanced*, const YaxListPtrYaxVariationalBend& iBends) const {
  for (YaxVariationalBend* bend : iBends) {
    YaxITezVariable* angle = AngleVariable(bend);
    if (angle == nullptr)
      YaxSysCheckFailure("ExpressionCheck:pTezVar", __FILE__, __LINE__);
    else
      bend->SetAnalyticAngle(angle->GetValue());
    // Altitudes are optional: a bend without an altitude variable keeps its present analytic
    // altitude.
    if (YaxITezVariable* altitude = bend->GetAltitudeVariable())
      bend->SetAnalyticAltitude(altitude->GetValue());
  }
}

// The linkage has bends - 3 degrees of freedom (one more per coplanar glue): without iAllInputs only
// that many inputs are imposed, those nearest a quarter turn or with a target first, and the others
// only keep the sign of their values.
void YaxVarParallelCycle::SetInputs(const YaxListPtrYaxVariationalBend& iInputs,
                                    const std::vector<double>& iValues, YaxITezAdvanced*, bool iAllInputs,
                                    bool iRefresh) {
  // Example: five bends and no coplanar glue give 2, so of three inputs two are fixed and the
  // third is only bounded. With iAllInputs all three are fixed.
  const int freedom = PlaneDegreesOfFreedom();
  int count = iInputs.Size();
  if (!iAllInputs && freedom < count) count = freedom;
  // Every angle of the cycle is released first, so that inputs fixed by an earlier attempt do not
  // add to those chosen now.
  for (YaxVariationalBend* bend : _listOfBends)
    if (YaxITezVariable* angle = AngleVariable(bend->GetEquivalentBend())) angle->Unfix();

  std::vector<double> weights;
  // A value of pi/2 weighs pi, the values 0 and pi both weigh pi/2, and -pi/4 weighs pi/4. A bend
  // with a target angle gets the full pi whatever its value.
  for (int i = 1; i <= iInputs.Size(); ++i)
    weights.push_back(
        iInputs[i]->HasTargetAngle() ? kPi : kPi - std::fabs(iValues[static_cast<size_t>(i - 1)] - kPi / 2));
  for (int k = 0; k < count; ++k) {
    int taken = -1;
    double best = 0.0;
    // The strict comparison gives ties to the earlier input, so the order of the caller's list
    // matters.
    for (size_t i = 0; i < weights.size(); ++i)
      if (weights[i] > best) {
        best = weights[i];
        taken = static_cast<int>(i);
      }
    if (taken < 0) taken = k;
    // The mark keeps this input from winning again and tells the loop below to leave it without
    // bounds.
    weights[static_cast<size_t>(taken)] = kImposed;
    if (YaxITezVariable* angle = AngleVariable(iInputs[taken + 1])) {
      angle->SetValue(iValues[static_cast<size_t>(taken)]);
      angle->Fix();
    }
  }
  for (size_t i = 0; i < weights.size(); ++i) {
    YaxITezVariable* angle = AngleVariable(iInputs[static_cast<int>(i) + 1]);
    if (weights[i] == kImposed || angle == nullptr) continue;
    const double value = iValues[i];
    // Zero goes with the positive side, so a flat input is held in [0, pi].
    if (value >= 0)
      angle->SetBounds(0.0, kPi);
    else
      angle->SetBounds(-kPi, 0.0);
    angle->SetBoundsActive(true);
  }
  // The perturbation passes false to leave the altitudes alone; the strategies pass true.
  if (!iRefresh) return;
  for (YaxVariationalBend* bend : _listOfBends) {
    YaxVariationalBend* equivalent = bend->GetEquivalentBend();
    double altitude = 0.0;
    // Altitudes are taken from the analytic values stored on the bends, not from the solver's
    // present variables.
    if (equivalent->GetAnalyticAltitude(altitude))
      equivalent->FixAltitude(altitude, 0.0, Thickness(*_pModel));
  }
}

namespace {

// Did the simulation leave some variable short of its target? The first such variable decides.
bool SimulationFailed(const std::vector<YaxITezVariable*>& iVariables, const std::vector<double>& iTargets,
                      double iTolerance) {
  // A stuck variable fails even when it is already close to its target, and one that reached it
  // passes at once; for other statuses the remaining distance decides. With nothing simulated the
  // answer is false.
  for (size_t i = 0; i < iVariables.size(); ++i) {
    const int status = iVariables[i]->GetStatus();
    if (status == kSimulationStuck) return true;
    if (status != kSimulationReached && std::fabs(iVariables[i]->GetValue() - iTargets[i]) > iTolerance)
      return true;
  }
  return false;
}

// The largest angle of the bends, in absolute value.
double LargestAngle(const YaxListPtrYaxVariationalBend& iBends) {
  // An empty list, or one without angle variables, gives 0 and so counts as flat.
  double largest = 0.0;
  for (YaxVariationalBend* bend : iBends)
    if (YaxITezVariable* angle = AngleVariable(bend))
      largest = std::max(largest, std::fabs(angle->GetValue()));
  return largest;
}

// Inputs already at their values are fixed; the others are dragged to them by one simulation.
// Answers whether the simulation fell short.
bool SimulateInputs(YaxITezAdvanced& ioSolver, const YaxListPtrYaxVariationalBend& iInputs,
                    const std::vector<double>& iValues, double iTolerance, double iCheckTolerance) {
  std::vector<YaxITezVariable*> simulated;
  std::vector<double> targets;
  for (int i = 1; i <= iInputs.Size(); ++i) {
    YaxITezVariable* angle = AngleVariable(iInputs[i]);
    if (angle == nullptr) continue;
    if (std::fabs(angle->GetValue() - iValues[static_cast<size_t>(i - 1)]) <= iTolerance) {
      angle->Fix();
    } else {
      simulated.push_back(angle);
      targets.push_back(iValues[static_cast<size_t>(i - 1)]);
    }
  }
  // The two arrays must stay parallel and hold only inputs that still have to move; those fixed
  // above act as constraints during the drag.
  ioSolver.Simulate(static_cast<int>(simulated.size()), simulated.data(), targets.data());
  // The result of this update is not used: success is judged from each variable's status and
  // distance, which are read before the motions are reset.
  ioSolver.Update();
  const bool failed = SimulationFailed(simulated, targets, iCheckTolerance);
  YaxNoxOutput::GetOut() << (failed ? "simulation failed" : "simulation successfull") << "\n";
  ioSolver.ResetMotions();
  return failed;
}

bool HasFlatBend(const YaxListPtrYaxVariationalBend& iBends, double iTolerance) {
  for (YaxVariationalBend* bend : iBends)
    if (YaxITezVariable* angle = AngleVariable(bend);
        angle != nullptr && std::fabs(angle->GetValue()) < iTolerance)
      return true;
  return false;
}

}  // namespace

// From the flat blank the linkage cannot tell which way to fold: the inputs are dragged there by a
// simulation, and a fold that stays flat is opened a little towards its orientation.
void YaxVarParallelCycle::SimulateAndPerturb(YaxITezAdvanced* iSolver,
                                             const YaxListPtrYaxVariationalBend& iBends,
                                             const YaxListPtrYaxVariationalBend& iInputs,
                                             const std::vector<double>& iValues,
                                             const YaxListPtrYaxVariationalBend& iOriented,
                                             const std::vector<short>& iOrientations) {
  if (iSolver == nullptr) return;
  const double tolerance = _pModel->GetAngularTolerance();
  // The simulation runs only when every bend is still flat. For a cycle already folded the first
  // test is false, nothing is dragged, and only a flat oriented bend can call for a perturbation.
  const bool failed =
      LargestAngle(iBends) < tolerance &&
      SimulateInputs(*iSolver, iInputs, iValues, tolerance, _pModel->GetTargetCheckTolerance());
  if (!failed && !HasFlatBend(iOriented, tolerance)) return;

  YaxListPtrYaxVariationalBend perturbed;
  std::vector<double> targets;
  std::vector<double> previous;
  // Keeps the three lists in step. The previous angle is read after any simulation, so a later
  // restore returns to where the simulation ended, not to the state before it.
  auto add = [&](YaxVariationalBend* iBend, double iTarget) {
    YaxITezVariable* angle = AngleVariable(iBend);
    perturbed.Append(iBend);
    targets.push_back(iTarget);
    previous.push_back(angle != nullptr ? angle->GetValue() : 0.0);
  };
  // An orientation of -1 gives a target of -0.1 radian. These bends are added first, so they win
  // ties for the few freedoms SetInputs hands out.
  for (int i = 1; i <= iOriented.Size(); ++i)
    add(iOriented[i], iOrientations[static_cast<size_t>(i - 1)] * kPerturbation);
  // An input without an angle variable is measured as if it stood at 0.
  auto distance = [&](int i) {
    YaxITezVariable* angle = AngleVariable(iInputs[i]);
    return std::fabs((angle != nullptr ? angle->GetValue() : 0.0) - iValues[static_cast<size_t>(i - 1)]);
  };
  for (int i = 1; i <= iInputs.Size(); ++i)
    if (distance(i) < tolerance) add(iInputs[i], iValues[static_cast<size_t>(i - 1)]);
  for (int i = 1; i <= iInputs.Size(); ++i)
    if (distance(i) > tolerance) add(iInputs[i], kPerturbation);
  SetInputs(perturbed, targets, iSolver, false, false);
  if (iSolver->Update() == kUpdateSolved) {
    // The opened angles are kept but released: they serve as a starting point, not as constraints
    // on the strategies.
    for (YaxVariationalBend* bend : perturbed)
      if (YaxITezVariable* angle = AngleVariable(bend)) angle->Unfix();
    return;
  }
  iSolver->RollBack();
  YaxNoxOutput::GetOut() << "la deuxième perturbation a échoué "
                         << "\n";
  // After the rollback the angles are also put back by hand, so that the strategies do not start
  // from the failed perturbation's targets.
  for (int i = 1; i <= perturbed.Size(); ++i)
    if (YaxITezVariable* angle = AngleVariable(perturbed[i])) {
      angle->Unfix();
      angle->SetValue(previous[static_cast<size_t>(i - 1)]);
    }
}

// Ten steps from the present angles to the inputs, each update starting where the last ended; a
// last failure is retried at the wide angular tolerance and then tightened again.
int YaxVarParallelCycle::SolveWithExactLaw(YaxITezAdvanced* iSolver, const YaxListPtrYaxVariationalBend&,
                                           const YaxListPtrYaxVariationalBend& iInputs,
                                           const std::vector<double>& iValues) {
  if (iSolver == nullptr) return kNoSolver;
  std::vector<double> start;
  // The starting angles are read once, before the first step changes anything, so that all steps
  // lie on one straight path.
  for (YaxVariationalBend* bend : iInputs) start.push_back(bend->GetCurrentAngle());
  int result = kUpdateSolved;
  double t = 0.0;
  for (int s = 1; s <= kContinuationSteps; ++s) {
    t += 1.0 / kContinuationSteps;
    std::vector<double> targets;
    // From 0 to 1.5 the targets run 0.15, 0.30 and so on up to 1.5. The sum of ten tenths equals 1
    // only to rounding, so the last target may differ from the input in its final digits.
    for (int i = 1; i <= iInputs.Size(); ++i)
      targets.push_back((1 - t) * start[static_cast<size_t>(i - 1)] +
                        t * iValues[static_cast<size_t>(i - 1)]);
    SetInputs(iInputs, targets, iSolver, false, true);
    // Only the last step's result survives the loop. A failed intermediate step does not stop the
    // path, as a later one may recover.
    result = iSolver->Update();
  }
  if (result == kUpdateSolved) return result;
  double linear = 0.0, angular = 0.0;
  _pModel->GetTolerances(linear, angular);
  SetTolerances(iSolver, linear, _pModel->GetAngleTestTolerance());
  if (iSolver->Update() == kUpdateSolved) {
    // The relaxed solution is close enough to start a second update at the normal tolerances, and
    // that update gives the answer returned.
    SetTolerances(iSolver, linear, angular);
    result = iSolver->Update();
  } else {
    iSolver->RollBack();
  }
  // Repeated for the failing branch, so the solver leaves with its normal tolerances on either
  // path.
  SetTolerances(iSolver, linear, angular);
  return result;
}

// The default bound law leaves each altitude free within its bounds; when even that fails from here,
// the altitudes are frozen where they are to find the angles, then freed again.
int YaxVarParallelCycle::SolveWithApproximateLaw(YaxITezAdvanced* iSolver,
                                                 const YaxListPtrYaxVariationalBend& iBends,
                                                 const YaxListPtrYaxVariationalBend& iInputs,
                                                 const std::vector<double>& iValues) {
  if (iSolver == nullptr) return kNoSolver;
  // The bounds are checked only in bounded mode, since the free mode imposes none.
  auto buildLaw = [&](int iMode) {
    for (YaxVariationalBend* bend : iBends) {
      bend->BuildBendAltitudeLaw(iSolver, iMode);
      if (iMode == YaxVarBendAltitude_Bounded) bend->CheckBendAltitudeBounds();
    }
  };
  auto run = [&] {
    SetInputs(iInputs, iValues, iSolver, false, true);
    return iSolver->Update();
  };
  buildLaw(YaxVarBendAltitude_Bounded);
  if (run() != kUpdateSolved) {
    double linear = 0.0, angular = 0.0;
    _pModel->GetTolerances(linear, angular);
    SetTolerances(iSolver, linear, _pModel->GetAngleTestTolerance());
    const int relaxed = iSolver->Update();
    // Restored before the result is looked at, so both branches below work at the normal
    // tolerances.
    SetTolerances(iSolver, linear, angular);
    if (relaxed == kUpdateSolved) {
      iSolver->Update();
    } else {
      iSolver->RollBack();
      buildLaw(YaxVarBendAltitude_Free);
      // With the altitudes fixed the angles are the only unknowns, a smaller problem that can
      // converge where the full one did not.
      for (YaxVariationalBend* bend : iBends)
        if (YaxITezVariable* altitude = bend->GetAltitudeVariable()) altitude->Fix();
      // relaxed is known to be a failure code in this branch, so returning it reports a failure.
      if (run() != kUpdateSolved) return relaxed;
      buildLaw(YaxVarBendAltitude_Bounded);
      for (YaxVariationalBend* bend : iBends)
        if (YaxITezVariable* altitude = bend->GetAltitudeVariable()) altitude->Unfix();
      // With bounds back and altitudes released, this run starts from the angles just found; it
      // must succeed for the approximate law to count.
      if (const int freed = run(); freed != kUpdateSolved) return freed;
    }
  }
  // A last attempt to honour every input, beyond the number of freedoms. Its result is not
  // examined, because the solve has already succeeded with the chosen inputs.
  SetInputs(iInputs, iValues, iSolver, true, true);
  iSolver->Update();
  return kUpdateSolved;
}

// Undoes BuildPlaneModel on the cycle's objects so that the next solve can build them anew. It
// must be given the same equivalent bends, and it tolerates null bends and glues.
void YaxVarParallelCycle::RemovePlaneObjects(const YaxListPtrYaxVariationalBend& iBends,
                                             const YaxListPtrYaxVariationalGlue& iGlues) {
  for (YaxVariationalBend* bend : iBends)
    if (bend != nullptr) bend->RemoveAltitudeEquations();
  for (YaxVariationalGlue* glue : iGlues)
    if (glue != nullptr) glue->ResetSolverObjects();
  for (YaxVariationalWall* wall : PlaneWalls(iBends, iGlues)) wall->ResetSolverObjects();
}
