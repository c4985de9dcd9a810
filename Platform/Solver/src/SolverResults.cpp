// Moves, runs and what a run leaves to read: move statuses, satisfaction, statuses and discrepancies.
#include <cmath>
#include <cstdint>

#include "SolverEvaluation.h"
#include "SolverPlaces.h"
#include "SolverStatement.h"
#include "SolverVectors.h"
#include "YaxConstraintSolver.h"

using namespace torvane::solver;

namespace {

bool IsOverDefinable(const YaxCSNode& iNode) {
  // Only imposed dimensions and equations can be over-defined.
  if (iNode.kind == NodeKind::Equation) return true;
  if (!DimensionOf(iNode)) return false;
  return !(iNode.variable && iNode.variable->IsActive() &&
           !static_cast<const YaxCSVariable*>(iNode.variable->entity)->IsFixed());
}

bool AllArgumentsFixed(const YaxCSNode& iNode) {
  for (const YaxCSNode* arg : iNode.args)
    if (arg && !arg->IsFixed() && !(arg->sets.size() == 1 && arg->sets.front()->IsFixed())) return false;
  return !iNode.args.empty();
}

bool InOneSet(const YaxCSNode& iNode) {
  const YaxCSNode* set = nullptr;
  for (const YaxCSNode* arg : iNode.args) {
    if (!arg || arg->sets.empty()) return false;
    if (set && arg->sets.front() != set) return false;
    set = arg->sets.front();
  }
  return set != nullptr;
}

int ConstraintStatus(const SolverModel& iModel, const YaxCSNode& iNode) {
  // Statuses describe the last run: a statement added since has none.
  if (!iModel.hasRun || !iNode.stated || !iModel.LastProblem()) return YaxTezStatusNoRun;
  if (iNode.constraint == tvs::kInvalid) return YaxTezStatusConflict;
  tvs::Problem& problem = *iModel.LastProblem();
  const tvs::ConstraintId id = iNode.constraint;
  const bool holds = problem.Holds(id);
  const bool allFixed = AllArgumentsFixed(iNode);
  // A set that is not fixed keeps whatever holds between its own members: that goes before any
  // redundancy, which the set's rigidity always gives.
  const bool betweenMembers = holds && !allFixed && InOneSet(iNode);
  const auto whenHolding = [&] {
    if (allFixed) return YaxTezStatusFixed;
    return betweenMembers ? YaxTezStatusInsideOneSet : YaxTezStatusSatisfied;
  };
  switch (problem.VerdictOf(id)) {
    case tvs::Verdict::Satisfied:
      // A soft constraint that lost to a stronger one was given up whole.
      if (!holds && iNode.constraintRank > 0.0) return YaxTezStatusConflict;
      if (betweenMembers) return YaxTezStatusInsideOneSet;
      // An imposed dimension that the others wholly imply is over-defined, its value agreeing.
      if (IsOverDefinable(iNode) && problem.AnalysedAffordably(id) &&
          problem.Redundancy(id) == tvs::Implication::Wholly)
        return YaxTezStatusOverDefined;
      return whenHolding();
    case tvs::Verdict::Redundant:
      if (betweenMembers) return YaxTezStatusInsideOneSet;
      return IsOverDefinable(iNode) ? YaxTezStatusOverDefined : YaxTezStatusSatisfied;
    case tvs::Verdict::Conflict:
      return holds && IsOverDefinable(iNode) ? YaxTezStatusOverDefinedWithBroken : YaxTezStatusConflict;
    case tvs::Verdict::Blocked: return YaxTezStatusUnsolvedElsewhere;
    case tvs::Verdict::Dropped: return YaxTezStatusConflict;
    case tvs::Verdict::NoUnknown: return holds ? whenHolding() : YaxTezStatusConflict;
    case tvs::Verdict::NotSolved: return holds ? whenHolding() : YaxTezStatusUnsolvedElsewhere;
  }
  return YaxTezStatusNoRun;
}

// The worst of the hard statements on a geometry: a conflict, an over-definition, or neither.
enum class Fault : std::uint8_t { None, OverDefined, Conflict };
Fault FaultOf(const SolverModel& iModel, const YaxCSNode& iNode) {
  bool overDefined = false;
  for (const YaxCSNode* other : iModel.StatementsOn(iNode)) {
    if (!other->IsActive()) continue;
    if (other->constraintRank > 0.0 || other->springRank > 0.0) continue;
    const int status = ConstraintStatus(iModel, *other);
    if (status == YaxTezStatusConflict) return Fault::Conflict;
    overDefined =
        overDefined || status == YaxTezStatusOverDefined || status == YaxTezStatusOverDefinedWithBroken;
  }
  return overDefined ? Fault::OverDefined : Fault::None;
}

int GeometryStatus(const SolverModel& iModel, const YaxCSNode& iNode) {
  if (!iModel.hasRun) return YaxTezStatusNoRun;
  const Fault own = FaultOf(iModel, iNode);
  if (own == Fault::Conflict) return YaxTezStatusConflict;
  if (own == Fault::OverDefined) return YaxTezStatusOverDefined;
  // Over-defined only through its set: another member carries an over-defined statement.
  for (const YaxCSNode* set : iNode.sets)
    for (const YaxCSNode* member : set->members)
      if (member != &iNode && member->IsActive() && FaultOf(iModel, *member) == Fault::OverDefined)
        return YaxTezStatusSatisfied;  // 4 for a geometry
  if (iNode.IsFixed()) return YaxTezStatusFixed;
  return YaxTezStatusOverDefinedWithBroken;  // 3 for a geometry: no fault
}

int VariableStatus(const SolverModel& iModel, const YaxCSNode& iNode) {
  if (!iModel.hasRun) return YaxTezStatusNoRun;
  if (static_cast<const YaxCSVariable*>(iNode.entity)->IsFixed()) return YaxTezStatusFixed;
  bool determined = false;
  for (const YaxCSNode* other : iModel.StatementsOn(iNode)) {
    if (!other->IsActive()) continue;
    const int status = ConstraintStatus(iModel, *other);
    if (status == YaxTezStatusConflict) return YaxTezStatusConflict;
    if (status == YaxTezStatusOverDefined) return YaxTezStatusOverDefined;
    determined = determined || status == YaxTezStatusSatisfied || status == YaxTezStatusFixed;
  }
  // 3 can vary; 4 determined by the hard constraints: no motion that they leave changes it. A
  // measured variable follows its geometry and can vary with it.
  if (!determined || iNode.measured) return YaxTezStatusOverDefinedWithBroken;
  tvs::Problem& problem = *iModel.LastProblem();
  if (problem.UnitAnalysedAffordably(iNode.unit) && !problem.IsDetermined(iNode.unit))
    return YaxTezStatusOverDefinedWithBroken;
  return YaxTezStatusSatisfied;
}

// A motion in a sketch's frame (o; u, v, n) as a world motion: with B = [u v n] by columns,
// x' = B L B^T (x - o) + B t + o.
tvs::Motion WorldMotion(const StartPlace& iFrame, const double iM[2][2], const double iV[2]) {
  const Vec3 o(iFrame.state.origin);
  const Vec3 axes[3] = {Vec3(iFrame.u).Unit(), Vec3(iFrame.v).Unit(), Vec3(iFrame.state.direction)};
  const double local[3][3] = {{iM[0][0], iM[0][1], 0}, {iM[1][0], iM[1][1], 0}, {0, 0, 1}};
  const auto b = [&](int iRow, int iAxis) {
    const Vec3& axis = axes[iAxis];
    return iRow == 0 ? axis.x : (iRow == 1 ? axis.y : axis.z);
  };
  tvs::Motion motion;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      double sum = 0.0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sum += b(r, i) * local[i][j] * b(c, j);
      motion.rotation[3 * r + c] = sum;
    }
  const Vec3 shift = axes[0] * (iV ? iV[0] : 0.0) + axes[1] * (iV ? iV[1] : 0.0);
  (o - Rotate(motion, o) + shift).CopyTo(motion.translation);
  return motion;
}

// How far a requested rotation may be from orthonormal: the rounding of a product of a few turns.
constexpr double kRotationSlack = 1e-9;

bool AllFinite(const double* iValues, int iCount) {
  for (int i = 0; i < iCount; ++i)
    if (!std::isfinite(iValues[i])) return false;
  return true;
}

// A move is a rigid motion: finite, its matrix a rotation (orthonormal rows, determinant 1).
template <int N>
bool IsRigidMotion(const double iM[N][N], const double* iV) {
  for (int r = 0; r < N; ++r) {
    if (!AllFinite(iM[r], N)) return false;
    for (int q = 0; q < N; ++q) {
      double dot = 0.0;
      for (int k = 0; k < N; ++k) dot += iM[r][k] * iM[q][k];
      if (std::fabs(dot - (r == q ? 1.0 : 0.0)) > kRotationSlack) return false;
    }
  }
  double det = 0.0;
  if constexpr (N == 2)
    det = iM[0][0] * iM[1][1] - iM[0][1] * iM[1][0];
  else
    det = Vec3(iM[0]).Cross(Vec3(iM[1])).Dot(Vec3(iM[2]));
  return det > 0.0 && (!iV || AllFinite(iV, N));
}

}  // namespace

int YaxConstraintSolver::SetDynamicMove(YaxCSGeometry* iGeometry, const double iM[3][3], const double* iV) {
  int code = 0;
  YaxCSNode* node = Held(iGeometry, code);
  if (!node) return code;
  if (!iM) return kRefusedNull;
  if (!IsRigidMotion<3>(iM, iV)) return kRefusedValue;
  node->hasMove = true;
  node->Placed().move = MotionFrom(iM, iV);
  return 0;
}

int YaxConstraintSolver::SetDynamicMove(YaxCSGeometry* iGeometry, double iSize0, double iSize1) {
  int code = 0;
  YaxCSNode* node = Held(iGeometry, code);
  if (!node) return code;
  if (!std::isfinite(iSize0) || !std::isfinite(iSize1)) return kRefusedValue;
  node->sizeGoalCount = SizeCountOf(node->type);
  node->sizeGoals[0] = iSize0;
  node->sizeGoals[1] = iSize1;
  if (!node->hasMove) {
    node->hasMove = true;
    node->Placed().move = tvs::Motion{};
  }
  return 0;
}

int YaxConstraintSolver::SetDynamicMove2D(YaxCSEntity* iEntity, const double iM[2][2], const double iV[2]) {
  int code = 0;
  YaxCSNode* node = Held(iEntity, code);
  if (!node) return code;
  if (!iM) return kRefusedNull;
  if (!IsRigidMotion<2>(iM, iV)) return kRefusedValue;
  ReadStartPlace(*node);
  // The frame: the entity's sketch, a sketch itself, or a set's first member's sketch.
  const YaxCSNode* frame = node->kind == NodeKind::Sketch ? node : node->sketch;
  if (!frame && node->kind == NodeKind::RigidSet)
    for (YaxCSNode* member : node->members) {
      ReadStartPlace(*member);
      if (member->sketch) {
        frame = member->sketch;
        break;
      }
    }
  StartPlace world;
  if (frame) ReadStartPlace(*const_cast<YaxCSNode*>(frame));
  node->hasMove = true;
  node->Placed().move = WorldMotion(frame ? frame->Placed().start : world, iM, iV);
  return 0;
}

int YaxConstraintSolver::SetTargetValues(int iCount, YaxCSVariable* const iVariables[],
                                         const double iValues[]) {
  if (iCount > 0 && (!iVariables || !iValues)) return kRefusedNull;
  // All or nothing: a value that is not finite refuses the whole call.
  for (int i = 0; i < iCount; ++i)
    if (iVariables[i] && !std::isfinite(iValues[i])) return kRefusedValue;
  for (int i = 0; i < iCount; ++i)
    if (YaxCSNode* node = _model->NodeOf(iVariables[i])) {
      node->hasTarget = true;
      node->target = iValues[i];
    }
  return 0;
}

int YaxConstraintSolver::GetMoveStatus(const YaxCSEntity* iEntity) const {
  const YaxCSNode* node = _model->NodeOf(iEntity);
  return node && node->hasMove ? node->moveStatus : 0;
}

int YaxConstraintSolver::Run() {
  // What UndoRun restores is what the entities held before this run, so a leaf or variable that no
  // query has read yet is read now, before the run keeps that state.
  for (const auto& node : _model->Nodes()) ReadStartPlace(*node);
  return _model->Run();
}
int YaxConstraintSolver::UndoRun() { return _model->UndoRun(); }

bool YaxConstraintSolver::IsGeometrySatisfied() const {
  if (_model->hasRun) return _model->satisfied;
  const_cast<SolverModel&>(*_model).EnsureProblem();
  return _model->HardConstraintsHold(false);
}

bool YaxConstraintSolver::IsInitiallySatisfied() const {
  if (_model->hasRun) return _model->initiallySatisfied;
  return IsGeometrySatisfied();
}

bool YaxConstraintSolver::HasTransformation(const YaxCSEntity* iEntity) const {
  const YaxCSNode* node = _model->NodeOf(iEntity);
  return node && node->changedByRun;
}

int YaxConstraintSolver::EvalDiscrepancy(YaxCSConstraint* iConstraint, double& oDiscrepancy, double& oValue,
                                         void*, void*, bool) {
  YaxCSNode* node = _model->NodeOf(iConstraint);
  constexpr int kHolds = 0, kBroken = 1, kValueOff = 2;
  if (!node) return kBroken;
  _model->ReadStartPlaces();
  if (node->kind == NodeKind::Constraint) FillHelpPoints(*node);
  const Evaluation evaluation = Evaluate(*_model, *node);
  if (!evaluation.evaluable) return kBroken;
  oDiscrepancy = evaluation.discrepancy;
  oValue = evaluation.hasValue ? evaluation.value : 0.0;
  if (evaluation.discrepancy <= 1.0) return kHolds;
  return evaluation.logicalHolds ? kValueOff : kBroken;
}

int YaxConstraintSolver::GetStatus(const YaxCSEntity* iEntity) const {
  const YaxCSNode* node = _model->NodeOf(iEntity);
  if (!node)
    return iEntity && dynamic_cast<const YaxCSConstraint*>(iEntity) ? YaxTezStatusNoNode : YaxTezStatusNoRun;
  switch (node->kind) {
    case NodeKind::Constraint:
    case NodeKind::Pattern:
    case NodeKind::Equation: return ConstraintStatus(*_model, *node);
    case NodeKind::Variable: return VariableStatus(*_model, *node);
    default: return GeometryStatus(*_model, *node);
  }
}

int YaxConstraintSolver::InitializeHelpPoints() {
  _model->ReadStartPlaces();
  for (const auto& node : _model->Nodes())
    if (node->IsActive() && node->kind == NodeKind::Constraint) FillHelpPoints(*node);
  return 0;
}

int YaxConstraintSolver::ComputeChirality(YaxCSConstraint* iConstraint, int& oAlignment, int& oOrientation,
                                          int& oHalf1, int& oHalf2) {
  oAlignment = oOrientation = oHalf1 = oHalf2 = 0;
  YaxCSNode* node = _model->NodeOf(iConstraint);
  if (!node || node->kind != NodeKind::Constraint || node->args.size() < 2) return 0;
  for (YaxCSNode* arg : node->args) ReadStartPlace(*arg);
  const Place a = PresentPlace(*node->args[0]), b = PresentPlace(*node->args[1]);
  const LeafKind ka = LeafKindOf(node->args[0]->type), kb = LeafKindOf(node->args[1]->type);
  const auto directed = [](LeafKind k) { return k != LeafKind::Point && k != LeafKind::Sphere; };
  oAlignment = YaxCAlignmentNone;
  const bool parallel = a.direction.Cross(b.direction).Norm() <= _model->angularTolerance;
  if (directed(ka) && directed(kb) && parallel)
    oAlignment = a.direction.Dot(b.direction) >= 0.0 ? YaxCAlignmentSame : YaxCAlignmentOpposite;
  const auto round = [](LeafKind k) {
    return k == LeafKind::Circle || k == LeafKind::Cylinder || k == LeafKind::Sphere ||
           k == LeafKind::Torus || k == LeafKind::Cone;
  };
  if (node->type == YaxTezType::Tangency && round(ka) && round(kb)) {
    const double apart = (a.origin - b.origin).Cross(a.direction).Norm();
    const double centres =
        ka == LeafKind::Sphere && kb == LeafKind::Sphere ? (a.origin - b.origin).Norm() : apart;
    oOrientation = centres + 1e-12 >= std::fabs(a.sizes[0] + b.sizes[0]) - _model->linearTolerance
                       ? YaxTezSurfaceOrientationOutside
                       : YaxTezSurfaceOrientationInside;
  }
  if (node->type == YaxTezType::Distance) {
    const auto side = [&](const Place& iPlane, const Place& iOther) {
      const double offset = (iOther.origin - iPlane.origin).Dot(iPlane.direction);
      if (std::fabs(offset) <= _model->linearTolerance) return 0;
      return offset > 0.0 ? static_cast<int>(YaxTezHalfSpaceFront) : static_cast<int>(YaxTezHalfSpaceBack);
    };
    if (ka == LeafKind::Plane) oHalf1 = side(a, b);
    if (kb == LeafKind::Plane) oHalf2 = side(b, a);
  }
  return 0;
}
