// Analyses of the loaded problem: redundancy, leading loops, connected components, degrees of
// freedom and the reduction of a motion to its smallest form.
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <utility>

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

// Every active node that iNode links to directly: its arguments, its bound variable, its sets and
// members, a 2D leaf's sketch (known before its start place is read) and a pattern's steps.
template <class Visit>
void ForEachLink(const SolverModel& iModel, const YaxCSNode& iNode, Visit&& iVisit) {
  const auto visit = [&](const YaxCSNode* iLinked) {
    if (iLinked && iLinked->IsActive()) iVisit(*iLinked);
  };
  for (const YaxCSNode* arg : iNode.args) visit(arg);
  visit(iNode.variable);
  for (const YaxCSNode* set : iNode.sets) visit(set);
  for (const YaxCSNode* member : iNode.members) visit(member);
  if (const YaxCSLeaf2D* leaf2D = AsLeaf2D(*iNode.entity)) visit(iModel.NodeOf(leaf2D->GetSketch()));
  if (iNode.kind == NodeKind::Pattern)
    for (YaxCSVariable* step : static_cast<const YaxCSPattern*>(iNode.entity)->GetSteps())
      visit(iModel.NodeOf(step));
}

// Disjoint sets of node orders, joined towards the smaller order.
class Partition {
 public:
  explicit Partition(std::size_t iCount) : _parent(iCount) {
    for (std::size_t i = 0; i < iCount; ++i) _parent[i] = static_cast<int>(i);
  }
  int Find(int i) {
    while (_parent[i] != i) i = _parent[i] = _parent[_parent[i]];
    return i;
  }
  void Join(int a, int b) {
    a = Find(a), b = Find(b);
    if (a != b) _parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int> _parent;
};

// Tarjan's strongly connected classes of the arcs, without recursion: a chain of leaders is as deep
// as it is long.
std::vector<int> LoopClasses(const std::vector<std::vector<LinkIndex::Arc>>& iArcsFrom) {
  const std::size_t count = iArcsFrom.size();
  std::vector<int> found(count, -1), low(count, 0), classOf(count, -1);
  std::vector<bool> open(count, false);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> path;  // a node and its next arc
  int visited = 0, classes = 0;
  const auto enter = [&](int v) {
    found[v] = low[v] = visited++;
    stack.push_back(v);
    open[v] = true;
    path.emplace_back(v, 0);
  };
  for (std::size_t root = 0; root < count; ++root) {
    if (found[root] >= 0) continue;
    enter(static_cast<int>(root));
    while (!path.empty()) {
      const int v = path.back().first;
      std::size_t& next = path.back().second;
      if (next < iArcsFrom[v].size()) {
        const int w = iArcsFrom[v][next++].to->order;
        if (found[w] < 0)
          enter(w);
        else if (open[w])
          low[v] = std::min(low[v], found[w]);
        continue;
      }
      path.pop_back();
      if (!path.empty()) low[path.back().first] = std::min(low[path.back().first], low[v]);
      if (low[v] != found[v]) continue;
      for (int w = -1; w != v;) {
        w = stack.back();
        stack.pop_back();
        open[w] = false;
        classOf[w] = classes;
      }
      ++classes;
    }
  }
  return classOf;
}

// The shortest chain of arcs from iStart.to back to iStart.from that leaves out iConstraint's own
// arcs, as the constraints it passes, iConstraint first; empty when there is none. A loop never
// leaves the class of its nodes, so the search stays in it.
std::vector<const YaxCSNode*> LoopThrough(const LinkIndex& iLinks, const YaxCSNode& iConstraint,
                                          const LinkIndex::Arc& iStart) {
  const int loopClass = iLinks.loopClass[iStart.from->order];
  std::unordered_map<int, const LinkIndex::Arc*> via{{iStart.to->order, nullptr}};
  std::deque<const YaxCSNode*> queue{iStart.to};
  while (!queue.empty()) {
    const YaxCSNode* at = queue.front();
    queue.pop_front();
    if (at == iStart.from) {
      std::vector<const YaxCSNode*> loop{&iConstraint};
      for (const LinkIndex::Arc* arc = via.at(at->order); arc; arc = via.at(arc->from->order)) {
        loop.push_back(arc->constraint);
        if (arc->from == iStart.to) break;
      }
      return loop;
    }
    for (const LinkIndex::Arc& arc : iLinks.arcsFrom[at->order])
      if (arc.constraint != &iConstraint && iLinks.loopClass[arc.to->order] == loopClass &&
          via.try_emplace(arc.to->order, &arc).second)
        queue.push_back(arc.to);
  }
  return {};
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

// A loop through a constraint: from one of its followers back to its leader, tried from each of
// its arcs in turn, leader by leader; empty when there is none.
std::vector<const YaxCSNode*> FirstLoop(const LinkIndex& iLinks, const YaxCSNode& iConstraint,
                                        const YaxCSGeomConstraint& iGeometric) {
  const int count = static_cast<int>(iConstraint.args.size());
  for (int i = 0; i < count; ++i) {
    const YaxCSNode* leader = iConstraint.args[i];
    if (!iGeometric.IsArgLeading(i) || !leader || !leader->IsActive()) continue;
    for (int j = 0; j < count; ++j) {
      const YaxCSNode* follower = iConstraint.args[j];
      if (j == i || !follower || !follower->IsActive()) continue;
      if (iLinks.loopClass[leader->order] != iLinks.loopClass[follower->order]) continue;
      std::vector<const YaxCSNode*> loop = LoopThrough(iLinks, iConstraint, {leader, follower, &iConstraint});
      if (!loop.empty()) return loop;
    }
  }
  return {};
}

}  // namespace

namespace torvane::solver {

const LinkIndex& SolverModel::Links() const {
  if (_linksCurrent) return _links;
  const std::size_t count = _nodes.size();
  Partition partition(count);
  _links.arcsFrom.assign(count, {});
  for (const YaxCSNode* node : _nodes) {
    if (!node->IsActive()) continue;
    ForEachLink(*this, *node, [&](const YaxCSNode& iLinked) { partition.Join(node->order, iLinked.order); });
    const auto* constraint = GeometricOf(*node);
    if (!constraint) continue;
    const int args = static_cast<int>(node->args.size());
    for (int i = 0; i < args; ++i) {
      const YaxCSNode* leader = node->args[i];
      if (!constraint->IsArgLeading(i) || !leader || !leader->IsActive()) continue;
      for (int j = 0; j < args; ++j)
        if (const YaxCSNode* follower = node->args[j]; j != i && follower && follower->IsActive())
          _links.arcsFrom[leader->order].push_back({leader, follower, node});
    }
  }
  _links.component.assign(count, -1);
  _links.members.clear();
  std::vector<int> componentOfRoot(count, -1);
  for (const YaxCSNode* node : _nodes) {
    if (!node->IsActive()) continue;
    int& component = componentOfRoot[partition.Find(node->order)];
    if (component < 0) {
      component = static_cast<int>(_links.members.size());
      _links.members.emplace_back();
    }
    _links.component[node->order] = component;
    _links.members[component].push_back(node->entity);
  }
  _links.loopClass = LoopClasses(_links.arcsFrom);
  _linksCurrent = true;
  return _links;
}

}  // namespace torvane::solver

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
  const int count = static_cast<int>(node->args.size());
  bool leads = false;
  for (int i = 0; i < count && !leads; ++i) leads = geometric->IsArgLeading(i);
  if (!leads) return kNoLeader;
  const std::vector<const YaxCSNode*> loop = FirstLoop(_model->Links(), *node, *geometric);
  if (loop.empty()) return kNoLoop;
  // A member is broken where the last run left it off, also when another's conflict held it back.
  const tvs::Problem* problem = _model->LastProblem();
  const auto broken = [&](const YaxCSNode& iMember) {
    if (GetStatus(iMember.entity) == YaxTezStatusConflict) return true;
    return _model->hasRun && problem && iMember.stated && iMember.constraint != tvs::kInvalid &&
           !problem->Holds(iMember.constraint);
  };
  bool holds = true;
  for (const YaxCSNode* member : loop) {
    oLoop.Append(member->entity);
    holds = holds && !broken(*member);
  }
  return holds ? kLoopHolding : kLoopBroken;
}

int YaxConstraintSolver::GetConnexComponentFromEntity(YaxCSEntity* iEntity,
                                                      YaxListPtrYaxCSEntity& oComponent) {
  const YaxCSNode* start = _model->NodeOf(iEntity);
  if (!start) return 1;
  const LinkIndex& links = _model->Links();
  for (YaxCSEntity* entity : links.members[links.component[start->order]]) oComponent.Append(entity);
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
