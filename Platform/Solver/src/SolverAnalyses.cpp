// Analyses of the loaded problem: redundancy, leading loops, connected components, degrees of
// freedom and the reduction of a motion to its smallest form.
#include <cmath>
#include <deque>

#include "SolverPlaces.h"
#include "SolverVectors.h"
#include "YaxConstraintSolver.h"

using namespace torvane::solver;

namespace {

// Unit normals whose cross product is smaller than this are parallel to rounding.
constexpr double kParallelNormals = 1e-12;

bool IsDimensionOrEquation(const YaxCSNode& iNode) {
  return iNode.kind == NodeKind::Equation || DimensionOf(iNode) != nullptr;
}

// Every node that iNode links to directly.
std::vector<const YaxCSNode*> Links(const SolverModel& iModel, const YaxCSNode& iNode) {
  std::vector<const YaxCSNode*> links;
  for (const YaxCSNode* arg : iNode.args)
    if (arg) links.push_back(arg);
  if (iNode.variable) links.push_back(iNode.variable);
  for (const YaxCSNode* set : iNode.sets) links.push_back(set);
  for (const YaxCSNode* member : iNode.members) links.push_back(member);
  if (iNode.sketch) links.push_back(iNode.sketch);
  if (iNode.kind == NodeKind::Pattern && iNode.entity)
    for (YaxCSVariable* step : static_cast<const YaxCSPattern*>(iNode.entity)->GetSteps())
      if (const YaxCSNode* node = iModel.NodeOf(step)) links.push_back(node);
  return links;
}

// A rotation taking unit d to unit e by the least angle (Rodrigues about d x e).
tvs::Motion LeastTurn(const Vec3& d, const Vec3& e) {
  tvs::Motion motion;
  const Vec3 axis = d.Cross(e);
  const double s = axis.Norm(), c = d.Dot(e);
  if (s == 0.0 && c > 0.0) return motion;
  Vec3 k =
      s > 0.0 ? axis * (1.0 / s) : (std::fabs(d.x) < 0.9 ? d.Cross({1, 0, 0}) : d.Cross({0, 1, 0})).Unit();
  const double angle = std::atan2(s, c), sn = std::sin(angle), cs = std::cos(angle), t = 1.0 - cs;
  const double r[9] = {cs + k.x * k.x * t,       k.x * k.y * t - k.z * sn, k.x * k.z * t + k.y * sn,
                       k.y * k.x * t + k.z * sn, cs + k.y * k.y * t,       k.y * k.z * t - k.x * sn,
                       k.z * k.x * t - k.y * sn, k.z * k.y * t + k.x * sn, cs + k.z * k.z * t};
  for (int i = 0; i < 9; ++i) motion.rotation[i] = r[i];
  return motion;
}

// The angle a rotation turns by, from its trace.
double TurnAngleOf(const tvs::Motion& iMotion) {
  const double* r = iMotion.rotation;
  const double sine = 0.5 * Vec3(r[7] - r[5], r[2] - r[6], r[3] - r[1]).Norm();
  return std::atan2(sine, 0.5 * (r[0] + r[4] + r[8] - 1.0));
}

}  // namespace

int YaxConstraintSolver::IsRedundant(YaxCSConstraint* iConstraint, YaxListPtrYaxCSEntity& oDimensions,
                                     YaxListPtrYaxCSEntity& oLogical) {
  YaxCSNode* node = _model->NodeOf(iConstraint);
  if (!node) return 0;
  tvs::Problem& problem = _model->Problem();
  if (node->constraint == tvs::kInvalid) return 0;
  std::vector<tvs::ConstraintId> dependsOn;
  const tvs::Implication implication = problem.Redundancy(node->constraint, &dependsOn);
  std::vector<YaxCSEntity*> logical;
  for (tvs::ConstraintId id : dependsOn) {
    const YaxCSNode* other = _model->NodeOfConstraint(id);
    if (!other || other == node || !other->entity || !other->entity->GetUserObj()) continue;
    if (IsDimensionOrEquation(*other))
      oDimensions.Append(other->entity);
    else
      logical.push_back(other->entity);
  }
  for (YaxCSEntity* entity : logical) oLogical.Append(entity);
  return static_cast<int>(implication);
}

int YaxConstraintSolver::GetLeadingConstraintStatus(YaxCSConstraint* iConstraint,
                                                    YaxListPtrYaxCSEntity& oLoop) {
  constexpr int kNoLeader = 0, kNoLoop = 1, kLoopHolding = 2, kLoopBroken = 3;
  YaxCSNode* node = _model->NodeOf(iConstraint);
  const auto* geometric = node ? GeometricOf(*node) : nullptr;
  if (!geometric) return kNoLeader;
  // Arcs leader -> follower, one per leading argument and other argument of a constraint.
  struct Arc {
    const YaxCSNode* from;
    const YaxCSNode* to;
    const YaxCSNode* constraint;
  };
  std::vector<Arc> arcs;
  bool leads = false;
  for (const auto& other : _model->Nodes()) {
    const auto* c = GeometricOf(*other);
    if (!c || other->kind != NodeKind::Constraint) continue;
    for (std::size_t i = 0; i < other->args.size(); ++i) {
      if (!c->IsArgLeading(static_cast<int>(i))) continue;
      if (other == node) leads = true;
      for (std::size_t j = 0; j < other->args.size(); ++j)
        if (j != i) arcs.push_back({other->args[i], other->args[j], other});
    }
  }
  if (!leads) return kNoLeader;
  // A loop through this constraint: from one of its followers back to its leader.
  for (const Arc& start : arcs) {
    if (start.constraint != node) continue;
    std::vector<const Arc*> via(_model->Nodes().size(), nullptr);
    std::vector<bool> seen(_model->Nodes().size(), false);
    std::deque<const YaxCSNode*> queue{start.to};
    seen[start.to->order] = true;
    while (!queue.empty()) {
      const YaxCSNode* at = queue.front();
      queue.pop_front();
      if (at == start.from) {
        std::vector<const YaxCSNode*> loop{node};
        for (const Arc* arc = via[at->order]; arc; arc = via[arc->from->order]) {
          loop.push_back(arc->constraint);
          if (arc->from == start.to) break;
        }
        bool holds = true;
        for (const YaxCSNode* member : loop) {
          oLoop.Append(member->entity);
          holds = holds && GetStatus(member->entity) != YaxTezStatusConflict;
        }
        return holds ? kLoopHolding : kLoopBroken;
      }
      for (const Arc& arc : arcs)
        if (arc.from == at && arc.constraint != node && !seen[arc.to->order]) {
          seen[arc.to->order] = true;
          via[arc.to->order] = &arc;
          queue.push_back(arc.to);
        }
    }
  }
  return kNoLoop;
}

int YaxConstraintSolver::GetConnexComponentFromEntity(YaxCSEntity* iEntity,
                                                      YaxListPtrYaxCSEntity& oComponent) {
  const YaxCSNode* start = _model->NodeOf(iEntity);
  if (!start) return 1;
  const auto& nodes = _model->Nodes();
  // Links are symmetric: a leaf also reaches the statements that mention it.
  std::vector<std::vector<const YaxCSNode*>> adjacent(nodes.size());
  for (const auto& node : nodes)
    for (const YaxCSNode* link : Links(*_model, *node)) {
      adjacent[node->order].push_back(link);
      adjacent[link->order].push_back(node);
    }
  std::vector<bool> seen(nodes.size(), false);
  std::deque<const YaxCSNode*> queue{start};
  seen[start->order] = true;
  while (!queue.empty()) {
    const YaxCSNode* at = queue.front();
    queue.pop_front();
    for (const YaxCSNode* next : adjacent[at->order])
      if (!seen[next->order]) seen[next->order] = true, queue.push_back(next);
  }
  for (const auto& node : nodes)
    if (seen[node->order] && node->entity) oComponent.Append(node->entity);
  return 0;
}

int YaxConstraintSolver::GetDegreesOfFreedom(YaxCSGeometry* iGeometry, int& oTranslations, int& oRotations,
                                             int& oScrews, int oStatus[6], double oRows[6][7]) {
  YaxCSNode* node = _model->NodeOf(iGeometry);
  if (!iGeometry || !oStatus || !oRows) return -1;
  if (!node) return -2;
  tvs::Problem& problem = _model->Problem();
  if (node->unit == tvs::kInvalid) return -2;
  const std::vector<tvs::FreeMotion> motions = problem.DegreesOfFreedom(node->unit);
  oTranslations = oRotations = oScrews = 0;
  for (int i = 0; i < 6; ++i) {
    oStatus[i] = 0;
    for (int j = 0; j < 7; ++j) oRows[i][j] = 0.0;
  }
  for (std::size_t i = 0; i < motions.size() && i < 6; ++i) {
    const tvs::FreeMotion& motion = motions[i];
    oStatus[i] = static_cast<int>(motion.type);
    double* row = oRows[i];
    if (motion.type == tvs::FreeMotion::Type::Translation) {
      for (int k = 0; k < 3; ++k) row[k] = motion.direction[k];
      ++oTranslations;
      continue;
    }
    for (int k = 0; k < 3; ++k) row[k] = motion.point[k], row[3 + k] = motion.direction[k];
    if (motion.type == tvs::FreeMotion::Type::Screw)
      row[6] = motion.pitch, ++oScrews;
    else
      ++oRotations;
  }
  return 0;
}

int YaxConstraintSolver::ReduceTransformation(YaxCSGeometryLeaf* iLeaf, double ioM[3][3], double ioV[3]) {
  YaxCSNode* node = _model->NodeOf(iLeaf);
  if (!iLeaf || !ioM || !ioV) return kRefusedNull;
  if (!node) return kRefusedForeign;
  ReadStartPlace(*node);
  const Place place = PresentPlace(*node);
  const tvs::Motion given = MotionFrom(ioM, ioV);
  const Vec3 o = place.origin, d = place.direction;
  const Vec3 o2 = Apply(given, o), d2 = Rotate(given, d);
  tvs::Motion reduced;
  // A sketch carries its frame, and a rigid shape its own placement: no motion of theirs keeps the
  // image but the given one.
  const LeafKind kind = node->kind == NodeKind::Sketch ? LeafKind::Surface : LeafKindOf(node->type);
  switch (kind) {
    case LeafKind::Point:
    case LeafKind::Sphere: (o2 - o).CopyTo(reduced.translation); break;
    case LeafKind::Line:
    case LeafKind::Cylinder: {
      // No slide along itself: drop the travel along the new direction.
      reduced = LeastTurn(d, d2);
      const Vec3 shift = o2 - Rotate(reduced, o);
      (shift - d2 * shift.Dot(d2)).CopyTo(reduced.translation);
      break;
    }
    case LeafKind::Plane: {
      // Turn about the line where the old and new planes meet; a parallel plane only translates.
      reduced = LeastTurn(d, d2);
      // Normals parallel to rounding have no line of intersection to turn about.
      const bool parallel = d.Cross(d2).Norm() <= kParallelNormals;
      if (parallel && d.Dot(d2) > 0.0) {
        reduced = tvs::Motion{};
        (d2 * (o2 - o).Dot(d2)).CopyTo(reduced.translation);
        break;
      }
      if (parallel) {
        // The normal reversed: a half-turn about a line halfway between the two planes.
        const Vec3 q = o + d * (0.5 * (o2 - o).Dot(d));
        (q - Rotate(reduced, q)).CopyTo(reduced.translation);
        break;
      }
      // A point q on both planes: q = o + a d + b d2 with (q - o).d = 0 and (q - o2).d2 = 0.
      const double c = d.Dot(d2), h = (o2 - o).Dot(d2);
      const double b = h / (1.0 - c * c), a = -b * c;
      const Vec3 q = o + d * a + d2 * b;
      (q - Rotate(reduced, q)).CopyTo(reduced.translation);
      break;
    }
    case LeafKind::Curve:
    case LeafKind::Surface: reduced = given; break;
    default: {
      reduced = LeastTurn(d, d2);
      (o2 - Rotate(reduced, o)).CopyTo(reduced.translation);
      break;
    }
  }
  // Exactly the identity when the leaf is invariant.
  const Vec3 t(reduced.translation);
  const bool rigid = kind == LeafKind::Curve || kind == LeafKind::Surface;
  const double turned = rigid ? TurnAngleOf(reduced) : AngleBetween(d, d2);
  const bool directed = kind != LeafKind::Point && kind != LeafKind::Sphere;
  if (t.Norm() <= _model->linearTolerance * 1e-6 && (!directed || turned <= _model->angularTolerance * 1e-6))
    reduced = tvs::Motion{};
  MotionTo(reduced, ioM, ioV);
  return 0;
}
