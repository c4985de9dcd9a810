// A run: read the start places, state the whole problem to the core from them, state the requests,
// solve, and tell each entity that changed of its increment.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "SolverPlaces.h"
#include "SolverShapes.h"
#include "SolverStatement.h"
#include "SolverVectors.h"
#include "YaxConstraintSolver.h"

namespace torvane::solver {

namespace {

tvs::Priority PriorityOf(const YaxCSNode& iNode) {
  if (iNode.constraintRank > 0.0) return tvs::Priority::Soft(iNode.constraintRank);
  if (iNode.springRank > 0.0) return tvs::Priority::Spring(iNode.springRank);
  return tvs::Priority::Hard();
}

bool IsLeafNode(const YaxCSNode& iNode) {
  return iNode.kind == NodeKind::Leaf || iNode.kind == NodeKind::Sketch;
}

// The unit that moves a leaf node as a whole: a sketch's body, otherwise the leaf itself.
tvs::UnitId MovingUnit(const YaxCSNode& iNode) { return iNode.unit; }

void SetSize(YaxCSEntity& ioEntity, int iIndex, double iValue) {
  switch (ioEntity.GetType()) {
    case YaxTezType::Circle:
    case YaxTezType::Circle2D: static_cast<YaxCSCircle&>(ioEntity).SetRadius(iValue); break;
    case YaxTezType::Cylinder: static_cast<YaxCSCylinder&>(ioEntity).SetRadius(iValue); break;
    case YaxTezType::Cone: static_cast<YaxCSCone&>(ioEntity).SetAngle(iValue); break;
    case YaxTezType::Sphere: static_cast<YaxCSSphere&>(ioEntity).SetRadius(iValue); break;
    case YaxTezType::Torus:
      if (iIndex == 0)
        static_cast<YaxCSTorus&>(ioEntity).SetMajorRadius(iValue);
      else
        static_cast<YaxCSTorus&>(ioEntity).SetMinorRadius(iValue);
      break;
    default: break;
  }
}

void Tell(YaxCSEntity& ioEntity, const tvs::Motion& iIncrement) {
  double m[3][3];
  double v[3];
  MotionTo(iIncrement, m, v);
  static_cast<YaxCSGeometry&>(ioEntity).ApplyTransformation(m, v);
}

// Moves a leaf from what it was told before to iTotal (from its start place), and its sizes.
void WriteLeaf(YaxCSNode& ioNode, const tvs::Motion& iTotal, const double iSizes[2]) {
  Written& written = ioNode.Placed().written;
  if (!SameMotion(iTotal, written.total)) {
    Tell(*ioNode.entity, Compose(iTotal, Inverse(written.total)));
    written.total = iTotal;
    written.moved = true;
    ioNode.changedByRun = true;
  }
  for (int k = 0; k < SizeCountOf(ioNode.type); ++k)
    if (iSizes[k] != written.sizes[k]) {
      SetSize(*ioNode.entity, k, iSizes[k]);
      written.sizes[k] = iSizes[k];
      written.moved = true;
      ioNode.changedByRun = true;
    }
}

// A set composes what it is told onto its own placement: undo the old total, then give the new one.
void WriteSet(YaxCSNode& ioNode, const tvs::Motion& iTotal) {
  Written& written = ioNode.Placed().written;
  if (SameMotion(iTotal, written.total)) return;
  if (!written.total.IsIdentity()) Tell(*ioNode.entity, Inverse(written.total));
  Tell(*ioNode.entity, iTotal);
  written.total = iTotal;
  written.moved = true;
  ioNode.changedByRun = true;
}

void WriteVariable(YaxCSNode& ioNode, double iValue) {
  if (iValue == ioNode.Placed().written.value) return;
  static_cast<YaxCSVariable*>(ioNode.entity)->SetValue(iValue);
  ioNode.Placed().written.value = iValue;
  ioNode.changedByRun = true;
}

// The kinds whose nearest point to any other is known in closed form (see NearestOn).
bool HasNearestPoint(const YaxCSNode& iLeaf) {
  switch (LeafKindOf(iLeaf.type)) {
    case LeafKind::Point:
    case LeafKind::Line:
    case LeafKind::Circle:
    case LeafKind::Plane:
    case LeafKind::Cylinder:
    case LeafKind::Sphere: return true;
    default: return false;
  }
}

// The point of a leaf's carrier near iNear: a sphere's or circle's centre, the foot on a cylinder's
// axis, or the leaf's own nearest point.
Vec3 CarrierPoint(const YaxCSNode& iLeaf, const Vec3& iNear) {
  const Place place = PresentPlace(iLeaf);
  switch (LeafKindOf(iLeaf.type)) {
    case LeafKind::Sphere:
    case LeafKind::Circle: return place.origin;
    case LeafKind::Cylinder:
      return place.origin + place.direction * (iNear - place.origin).Dot(place.direction);
    default: return NearestOn(iLeaf, iNear);
  }
}

// The contact of a leaf with another near a point: the point of the leaf nearest to the other's
// carrier, then the other's point nearest to this leaf's carrier there, brought back onto the leaf.
// For touching leaves, and for a stationary distance, of these kinds it is exact.
Vec3 ContactOn(const YaxCSNode& iLeaf, const YaxCSNode& iOther, const Vec3& iNear) {
  const Vec3 towards = NearestOn(iLeaf, CarrierPoint(iOther, iNear));
  return NearestOn(iLeaf, NearestOn(iOther, CarrierPoint(iLeaf, towards)));
}

// A distance from a circle whose help point selected a stationary point farther than the contact:
// that point, where the help point now stands; else the contact.
Vec3 SettledOnCircle(const YaxCSNode& iConstraint, const YaxCSNode& iCircle, const YaxCSNode& iOther,
                     const Vec3& iNear, const Vec3& iContact) {
  const auto* constraint = GeometricOf(iConstraint);
  if (iConstraint.type != YaxTezType::Distance || !constraint) return iContact;
  double point[3];
  const bool otherHelp =
      constraint->GetHelpPoint(static_cast<const YaxCSGeometryLeaf*>(iOther.entity), point);
  const auto far = FarStationaryOnCircle(iCircle, iOther, iNear,
                                         otherHelp ? std::optional<Vec3>(Vec3(point)) : std::nullopt);
  return far ? far->onCircle : iContact;
}

// What a run has told a leaf node beyond what it had been told before: nothing for any other node.
tvs::Motion IncrementOf(const YaxCSNode& iNode) {
  if (!iNode.IsActive() || !IsLeafNode(iNode) || iNode.unit == tvs::kInvalid) return {};
  const Placement& placed = iNode.Placed();
  return Compose(placed.written.total, Inverse(placed.beforeRun.total));
}

// Help points ride with the leaf that keys them, then settle on the contact. A point's contact is
// the point itself. Each moved help point is updated where it stands.
void MoveHelpPoints(YaxCSNode& ioConstraint) {
  auto* constraint = GeometricOf(ioConstraint);
  if (!constraint) return;
  const std::vector<YaxCSGeomConstraint::HelpData>& help = constraint->GetHelpData();
  for (std::size_t h = 0; h < help.size(); ++h) {
    const YaxCSGeomConstraint::HelpData& data = help[h];
    if (!data.hasPoint) continue;
    for (std::size_t i = 0; i < ioConstraint.args.size(); ++i) {
      const YaxCSNode* arg = ioConstraint.args[i];
      if (!arg || arg->entity != data.key) continue;
      Vec3 point(data.point);
      const YaxCSNode* other = ioConstraint.args.size() == 2 ? ioConstraint.args[1 - i] : nullptr;
      const bool settles = other && other->IsActive() && HasNearestPoint(*arg) && HasNearestPoint(*other);
      if (settles && LeafKindOf(arg->type) == LeafKind::Point) {
        point = PresentPlace(*arg).origin;
      } else {
        if (const tvs::Motion increment = IncrementOf(*arg); !increment.IsIdentity())
          point = Apply(increment, point);
        if (settles)
          point = SettledOnCircle(ioConstraint, *arg, *other, point, ContactOn(*arg, *other, point));
      }
      if (point.x != data.point[0] || point.y != data.point[1] || point.z != data.point[2]) {
        double moved[3];
        point.CopyTo(moved);
        constraint->UpdateHelpPoint(static_cast<const YaxCSGeometryLeaf*>(arg->entity), moved);
      }
      break;
    }
  }
}

}  // namespace

tvs::Problem& SolverModel::Problem() {
  EnsureProblem();
  return *_problem;
}

void SolverModel::EnsureProblem() {
  if (ProblemIsCurrent()) return;
  BuildProblem();
}

void SolverModel::ReadStartPlaces() {
  if (_allRead) return;
  for (const auto& node : _nodes) ReadStartPlace(*node);
  _allRead = true;
}

void SolverModel::BuildProblem() {
  ReadStartPlaces();
  _problem = std::make_unique<tvs::Problem>();
  _problem->SetTolerances(linearTolerance, angularTolerance);
  _byConstraint.clear();
  MeasureBoundVariables();
  AddUnits(*_problem);
  AttachMembershipsAndFixings(*_problem);
  StateRelations(*_problem);
  StateHingesAndLeaders();
  _structureChanged = false;
}

// A free variable bound to a dimension is measured: it starts at the geometry's value.
void SolverModel::MeasureBoundVariables() {
  for (const auto& node : _nodes) {
    if (node->kind == NodeKind::Variable) node->measured = false;
    node->constraint = tvs::kInvalid;
  }
  for (const auto& node : _nodes)
    if (node->kind == NodeKind::Constraint && node->IsActive() && node->variable &&
        node->variable->IsActive() && !static_cast<const YaxCSVariable*>(node->variable->entity)->IsFixed()) {
      double measured = 0.0;
      if (!node->variable->measured && MeasureDimension(*node, measured))
        node->variable->startValue = measured;
      node->variable->measured = true;
    }
}

namespace {

// Whether a motion takes a leaf from its start place onto the locus that the solution gives it: the
// pattern rule below derives instance motions from the steps, which is only right where the
// pattern held at the start. A rigid curve or surface has no locus short of its whole placement:
// the motion must then turn it as the solution does and bring its origin to the same place.
bool ReachesLocus(const YaxCSNode& iLeaf, const tvs::Motion& iMotion, const tvs::LeafState& iSolved,
                  const tvs::Motion& iSolvedMotion, double iLinear, double iAngular) {
  const tvs::LeafState& start = iLeaf.Placed().start.state;
  const Vec3 origin = Apply(iMotion, Vec3(start.origin)), direction = Rotate(iMotion, Vec3(start.direction));
  const Vec3 solvedDirection = Vec3(iSolved.direction).Unit(), gap = origin - Vec3(iSolved.origin);
  const bool along =
      direction.Cross(solvedDirection).Norm() <= iAngular && direction.Dot(solvedDirection) > 0.0;
  switch (LeafKindOf(iLeaf.type)) {
    case LeafKind::Point:
    case LeafKind::Sphere: return gap.Norm() <= iLinear;
    case LeafKind::Line:
    case LeafKind::Cylinder: return along && gap.Cross(solvedDirection).Norm() <= iLinear;
    case LeafKind::Plane: return along && std::abs(gap.Dot(solvedDirection)) <= iLinear;
    case LeafKind::Circle:
    case LeafKind::Cone:
    case LeafKind::Torus: return along && gap.Norm() <= iLinear;
    case LeafKind::Curve:
    case LeafKind::Surface:
      for (int k = 0; k < 9; ++k)
        if (std::abs(iMotion.rotation[k] - iSolvedMotion.rotation[k]) > iAngular) return false;
      return (origin - Apply(iSolvedMotion, Vec3(start.origin))).Norm() <= iLinear;
    case LeafKind::None: break;
  }
  return true;
}

// A sketch's body starts in the sketch's frame: its 2D leaves keep to the plane through o normal
// to u x v.
tvs::BodyState SketchFrame(const StartPlace& iStart) {
  const Vec3 n = Vec3(iStart.state.direction).Unit();
  const Vec3 u = Vec3(iStart.u).Unit(), v = n.Cross(u);
  double columns[3][3];
  u.CopyTo(columns[0]), v.CopyTo(columns[1]), n.CopyTo(columns[2]);
  tvs::BodyState frame;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) frame.rotation[3 * i + j] = columns[j][i];
    frame.translation[i] = iStart.state.origin[i];
  }
  return frame;
}

}  // namespace

// Units in order of addition, so that results follow that order.
void SolverModel::AddUnits(tvs::Problem& problem) {
  for (const auto& node : _nodes) {
    node->unit = node->planeUnit = tvs::kInvalid;
    if (!node->IsActive()) continue;
    switch (node->kind) {
      case NodeKind::Leaf:
        node->unit = AddLeafUnit(problem, *node, UnitKindOf(*node), node->Placed().start.state, false);
        break;
      case NodeKind::Sketch:
        node->unit = problem.AddBody(SketchFrame(node->Placed().start));
        node->planeUnit = problem.AddLeaf(tvs::UnitKind::Plane, node->Placed().start.state);
        problem.Attach(node->planeUnit, node->unit);
        break;
      case NodeKind::RigidSet: node->unit = problem.AddBody(); break;
      case NodeKind::Variable: AddVariableUnit(problem, *node); break;
      default: break;
    }
  }
}

void SolverModel::AddVariableUnit(tvs::Problem& problem, YaxCSNode& node) {
  const auto* variable = static_cast<const YaxCSVariable*>(node.entity);
  node.unit = problem.AddScalar(node.startValue);
  double low = 0.0, high = 0.0;
  bool lowActive = false, highActive = false;
  variable->GetLimits(low, high);
  variable->GetLimitsActivity(lowActive, highActive);
  // Fixed first: a fixed variable is imposed and ignores its limits.
  if (variable->IsFixed()) problem.Fix(node.unit);
  if (lowActive || highActive) problem.SetLimits(node.unit, low, high, lowActive, highActive);
  if (node.measured) problem.SetHoldClass(node.unit, tvs::HoldClass::Measured);
}

void SolverModel::AttachMembershipsAndFixings(tvs::Problem& problem) {
  for (const auto& node : _nodes) {
    if (!node->IsActive() || node->unit == tvs::kInvalid) continue;
    if (node->kind == NodeKind::Leaf) {
      bool inSet = false;
      for (const YaxCSNode* set : node->sets)
        if (set->IsActive()) inSet = problem.Attach(node->unit, set->unit) || inSet;
      if (!inSet && node->sketch && node->sketch->IsActive())
        problem.InSketch(node->unit, node->sketch->unit);
    }
    if (node->kind == NodeKind::Variable) continue;
    if (node->IsFixed()) {
      problem.Fix(node->unit);
      if (node->planeUnit != tvs::kInvalid) problem.Fix(node->planeUnit);
    }
    if (node->fixationRank > 0.0) problem.SetSoftFix(node->unit, node->fixationRank);
  }
}

// Constraints, patterns and equations, in order of addition.
void SolverModel::StateRelations(tvs::Problem& problem) {
  for (const auto& node : _nodes) {
    if (node->kind != NodeKind::Constraint && node->kind != NodeKind::Pattern &&
        node->kind != NodeKind::Equation)
      continue;
    if (node->kind == NodeKind::Pattern && node->IsActive()) MarkPatternHolds(problem, *node);
    node->stated = node->IsActive();
    const tvs::ConstraintId id = StateConstraint(problem, *node, {false, PriorityOf(*node), false});
    if (id == tvs::kInvalid) continue;
    node->constraint = id;
    if (static_cast<int>(_byConstraint.size()) <= id) _byConstraint.resize(id + 1, nullptr);
    _byConstraint[id] = node;
  }
}

// A pattern's line and steps have hold classes of their own: they are held before other geometry.
void SolverModel::MarkPatternHolds(tvs::Problem& problem, const YaxCSNode& pattern) {
  if (YaxCSNode* line = pattern.args[0]; line && line->IsActive())
    problem.SetHoldClass(line->unit, tvs::HoldClass::PatternLine);
  for (YaxCSVariable* step : static_cast<const YaxCSPattern*>(pattern.entity)->GetSteps())
    if (YaxCSNode* stepNode = NodeOf(step)) problem.SetHoldClass(stepNode->unit, tvs::HoldClass::PatternStep);
}

// Leaders get a soft fixation of their constraint's leading rank; hinges are the lines and points
// coincident with both arguments of an angular constraint.
void SolverModel::StateHingesAndLeaders() {
  tvs::Problem& problem = *_problem;
  std::vector<std::vector<const YaxCSNode*>> incident;  // by node, once a coincidence is met
  for (const auto& node : _nodes) {
    if (node->kind != NodeKind::Constraint || node->constraint == tvs::kInvalid) continue;
    const auto* constraint = static_cast<const YaxCSGeomConstraint*>(node->entity);
    for (std::size_t i = 0; i < node->args.size(); ++i)
      if (constraint->IsArgLeading(static_cast<int>(i))) {
        problem.SetSoftFix(node->args[i]->unit, node->leadingSoftness);
        problem.SetLeader(node->args[i]->unit, true);
      }
    if (node->type == YaxTezType::Coincidence && node->args.size() == 2) {
      if (incident.empty()) incident.resize(_nodes.size());
      incident[node->args[0]->order].push_back(node->args[1]);
      incident[node->args[1]->order].push_back(node->args[0]);
    }
  }
  if (incident.empty()) return;  // no hinge without coincidences
  for (const auto& node : _nodes) {
    const bool angular = node->type == YaxTezType::Angle || node->type == YaxTezType::Parallelism ||
                         node->type == YaxTezType::Perpendicularity;
    if (node->kind != NodeKind::Constraint || !angular || node->constraint == tvs::kInvalid ||
        node->args.size() < 2)
      continue;
    const auto& first = incident[node->args[0]->order];
    const auto& second = incident[node->args[1]->order];
    for (const YaxCSNode* hinge : first) {
      const LeafKind kind = LeafKindOf(hinge->type);
      if ((kind == LeafKind::Line || kind == LeafKind::Point) &&
          std::find(second.begin(), second.end(), hinge) != second.end())
        problem.SetHinge(hinge->unit, node->constraint);
    }
  }
}

void SolverModel::StateRequests() {
  tvs::Problem& problem = *_problem;
  problem.ClearRequests();
  for (const auto& node : _nodes) {
    if (!node->IsActive() || node->unit == tvs::kInvalid) continue;
    if (node->hasMove) problem.SetMove(MovingUnit(*node), node->Placed().move);
    if (node->sizeGoalCount > 0) problem.SetSizeGoal(node->unit, node->sizeGoals, node->sizeGoalCount);
    if (node->kind == NodeKind::Variable && node->hasTarget) problem.SetTarget(node->unit, node->target);
  }
}

bool SolverModel::HardConstraintsHold(bool iAfterRun) const {
  for (const auto& node : _nodes) {
    if (node->kind == NodeKind::Variable && node->IsActive() && node->unit != tvs::kInvalid &&
        !_problem->WithinLimits(node->unit))
      return false;
    if (node->constraintRank > 0.0 || node->springRank > 0.0 || !node->IsActive()) continue;
    if (node->kind != NodeKind::Constraint && node->kind != NodeKind::Pattern &&
        node->kind != NodeKind::Equation)
      continue;
    if (node->constraint == tvs::kInvalid) {
      if (ArgumentsLive(*node)) return false;  // could not be stated: it cannot hold
      continue;
    }
    const tvs::ConstraintId id = node->constraint;
    if (iAfterRun && _problem->VerdictOf(id) == tvs::Verdict::NoUnknown && !checkUnsolvable) continue;
    if (!iAfterRun && checkUnsolvable == 0 && NoUnknown(*node)) continue;
    if (_problem->Discrepancy(id) > 1.0) return false;
  }
  return true;
}

int SolverModel::Run() {
  for (const auto& node : _nodes) {
    if (node->HasPlacement()) node->Placed().beforeRun = node->Placed().written;
    node->changedByRun = false;
    node->moveStatus = 0;
    if (auto* constraint = GeometricOf(*node)) node->helpBeforeRun = constraint->GetHelpData();
  }
  BuildProblem();
  for (const auto& node : _nodes)
    if (node->IsActive() && node->kind == NodeKind::Constraint) FillHelpPoints(*node);
  StateRequests();
  initiallySatisfied = HardConstraintsHold(false);
  const tvs::SolveReport report = _problem->Solve();
  WriteBack();
  hasRun = true;
  satisfied = HardConstraintsHold(true);
  // 0 exactly when the hard constraints hold (those with no unknown only on request).
  if (satisfied)
    lastCode = 0;
  else if (report.code != 0)
    lastCode = report.code;
  else
    lastCode = AnyChangedByRun() ? 2 : 1;
  return lastCode;
}

bool SolverModel::AnyChangedByRun() const {
  for (const auto& node : _nodes)
    if (node->changedByRun) return true;
  return false;
}

// The motions of a linear pattern's instances as the pattern's owner derives its new step from them:
// motion(i+1) = new step x motion(i) x inverse(old step), from the first instance that stays or
// reaches its move (else the first). Instances that are fixed, in a set or with a reached move keep
// their own, and so does one that the rule would not bring onto its solved locus.
// ioTotals stays empty until some pattern derives a motion; it is then indexed by node.
void SolverModel::PatternMotions(std::vector<std::optional<tvs::Motion>>& ioTotals) const {
  const tvs::Problem& problem = *_problem;
  const auto motionOf = [&](const YaxCSNode& iNode) {
    return problem.Changed(iNode.unit) ? problem.MotionOf(iNode.unit) : tvs::Motion{};
  };
  for (const auto& node : _nodes) {
    const bool circular = node->type == YaxTezType::CircularPattern;
    if (node->kind != NodeKind::Pattern || node->constraint == tvs::kInvalid ||
        (node->type != YaxTezType::LinearPattern && !circular))
      continue;
    const YaxCSNode& line = *node->args[0];
    const auto& steps = static_cast<const YaxCSPattern*>(node->entity)->GetSteps();
    const Vec3 oldOrigin(line.Placed().start.state.origin);
    const Vec3 newOrigin(problem.Leaf(line.unit).origin);
    const Vec3 oldDirection(line.Placed().start.state.direction);
    const Vec3 newDirection(problem.Leaf(line.unit).direction);
    // A linear step slides along the line, a circular one turns about it.
    const auto step = [&](std::size_t k, bool iNew) {
      tvs::Motion t;
      const YaxCSNode* variable = k < steps.size() ? NodeOf(steps[k]) : nullptr;
      if (!variable) return t;
      const double value = iNew ? problem.Scalar(variable->unit) : variable->startValue;
      const Vec3& direction = iNew ? newDirection : oldDirection;
      if (circular) return TurnAbout(iNew ? newOrigin : oldOrigin, direction, value);
      (direction * value).CopyTo(t.translation);
      return t;
    };
    const std::size_t count = node->args.size() - 1;
    const auto own = [&](std::size_t i) {
      const YaxCSNode* leaf = node->args[i + 1];
      return !leaf || !leaf->sets.empty() || leaf->IsFixed() ||
             (leaf->hasMove && problem.MoveStatusOf(leaf->unit) == tvs::MoveStatus::Reached);
    };
    std::size_t base = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (node->args[i + 1] && (own(i) || motionOf(*node->args[i + 1]).IsIdentity())) {
        base = i;
        break;
      }
    std::vector<tvs::Motion> motion(count);
    if (node->args[base + 1]) motion[base] = motionOf(*node->args[base + 1]);
    for (std::size_t i = base + 1; i < count; ++i)
      motion[i] = own(i) && node->args[i + 1]
                      ? motionOf(*node->args[i + 1])
                      : Compose(Compose(step(i - 1, true), motion[i - 1]), Inverse(step(i - 1, false)));
    for (std::size_t i = base; i-- > 0;)
      motion[i] = own(i) && node->args[i + 1]
                      ? motionOf(*node->args[i + 1])
                      : Compose(Compose(Inverse(step(i, true)), motion[i + 1]), step(i, false));
    if (ioTotals.empty()) ioTotals.resize(_nodes.size());
    for (std::size_t i = 0; i < count; ++i) {
      const YaxCSNode* leaf = node->args[i + 1];
      if (leaf && !own(i) &&
          ReachesLocus(*leaf, motion[i], problem.Leaf(leaf->unit), motionOf(*leaf), linearTolerance,
                       angularTolerance))
        ioTotals[leaf->order] = motion[i];
    }
  }
}

void SolverModel::WriteBack() {
  tvs::Problem& problem = *_problem;
  std::vector<std::optional<tvs::Motion>> patterned;  // by node, when some pattern derives motions
  PatternMotions(patterned);
  const auto writeLeaves = [&](bool iSketches) {
    for (const auto& node : _nodes) {
      if (!node->IsActive() || !IsLeafNode(*node) || (node->kind == NodeKind::Sketch) != iSketches) continue;
      if (node->unit == tvs::kInvalid) continue;
      const bool derived = !patterned.empty() && patterned[node->order];
      const tvs::Motion total = derived                       ? *patterned[node->order]
                                : problem.Changed(node->unit) ? problem.MotionOf(node->unit)
                                                              : tvs::Motion{};
      const tvs::UnitId sized = node->planeUnit != tvs::kInvalid ? node->planeUnit : node->unit;
      const tvs::LeafState state = problem.Leaf(sized);
      WriteLeaf(*node, total, state.sizes);
      node->moveStatus = node->hasMove ? static_cast<int>(problem.MoveStatusOf(node->unit)) : 0;
    }
  };
  writeLeaves(true);
  writeLeaves(false);
  for (const auto& node : _nodes) {
    if (!node->IsActive() || node->kind != NodeKind::RigidSet) continue;
    WriteSet(*node, problem.Changed(node->unit) ? problem.MotionOf(node->unit) : tvs::Motion{});
    node->moveStatus = node->hasMove ? static_cast<int>(problem.MoveStatusOf(node->unit)) : 0;
  }
  for (const auto& node : _nodes)
    if (node->IsActive() && node->kind == NodeKind::Variable)
      WriteVariable(*node, problem.Scalar(node->unit));
  for (const auto& node : _nodes)
    if (node->IsActive() && node->kind == NodeKind::Constraint) MoveHelpPoints(*node);
}

int SolverModel::UndoRun() {
  if (!hasRun) return 0;
  for (const auto& node : _nodes) {
    if (!node->IsActive()) continue;
    const Written before = std::as_const(*node).Placed().beforeRun;
    switch (node->kind) {
      case NodeKind::Leaf:
      case NodeKind::Sketch: WriteLeaf(*node, before.total, before.sizes); break;
      case NodeKind::RigidSet: WriteSet(*node, before.total); break;
      case NodeKind::Variable: WriteVariable(*node, before.value); break;
      default:
        if (auto* constraint = GeometricOf(*node)) constraint->RestoreHelpData(node->helpBeforeRun);
        break;
    }
    if (node->HasPlacement()) node->Placed().written.moved = before.moved;
  }
  // Statuses stay those of the run; the next run states the problem afresh.
  return 0;
}

bool SolverModel::ArgumentsLive(const YaxCSNode& iNode) {
  for (const YaxCSNode* arg : iNode.args)
    if (arg && !arg->IsActive()) return false;
  return true;
}

// Every argument fixed or in one set, and no free variable.
bool SolverModel::NoUnknown(const YaxCSNode& iNode) const {
  if (iNode.variable && iNode.variable->IsActive() &&
      !static_cast<const YaxCSVariable*>(iNode.variable->entity)->IsFixed())
    return false;
  const YaxCSNode* commonSet = nullptr;
  bool allInOneSet = !iNode.args.empty();
  bool allFixed = true;
  for (const YaxCSNode* arg : iNode.args) {
    if (!arg) continue;
    const bool fixed = arg->IsFixed() || (!arg->sets.empty() && arg->sets.front()->IsFixed()) ||
                       (arg->sketch && arg->sketch->IsFixed() && arg->IsFixed());
    allFixed = allFixed && (fixed || arg->kind == NodeKind::Variable);
    const YaxCSNode* set = arg->sets.empty() ? nullptr : arg->sets.front();
    if (!set || (commonSet && set != commonSet)) allInOneSet = false;
    commonSet = set;
  }
  return allFixed || allInOneSet;
}

}  // namespace torvane::solver
