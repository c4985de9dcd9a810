// Solving: components, the disturbed region of each, verdicts and statuses.
#include "core/RegionSolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace tvs {

using core::ConstraintData;
using core::UnitData;
using core::UnitState;
using core::Vec3;

namespace {

// A failed component is still written when every hard residual is under this many tolerances.
constexpr double kNearMiss = 10.0;
// A unit whose every change is under this share of the tolerances, and under this share of its
// region's size, has not moved. Rounding follows the model's size: in a small model a change that
// is a millionth of a tolerance may be a real part of the answer, which putting it back would break.
constexpr double kStill = 1e-6;
// The lower of the two bounds applies: for a region of length 1 this share gives 1e-10, which is
// the tighter one whenever the linear tolerance is above 1e-4.
constexpr double kStillShare = 1e-10;
// A left-out constraint whose discrepancy grew by this many tolerances was disturbed by the region.
constexpr double kDisturbed = 1e-6;

// Disjoint sets of unit indices. The root of a set is its lowest index, because Join hangs the
// higher root under the lower: after Join(5, 3) and Join(5, 1), Find(5) answers 1.
class UnionFind {
 public:
  explicit UnionFind(int n) : _parent(n) { std::iota(_parent.begin(), _parent.end(), 0); }
  // Points each visited index at its grandparent on the way up, so chains shorten as they are
  // read. That write is why it is not const.
  int Find(int x) {
    while (_parent[x] != x) x = _parent[x] = _parent[_parent[x]];
    return x;
  }
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a != b) _parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<int> _parent;
};

// Exact comparison, with no tolerance. It can tell moved from unmoved only because Run first puts
// back, bit for bit, the states that changed by rounding alone.
bool SameState(const UnitState& a, const UnitState& b) {
  return a.origin == b.origin && a.direction == b.direction && a.sizes[0] == b.sizes[0] &&
         a.sizes[1] == b.sizes[1] && a.rotation == b.rotation && a.translation == b.translation &&
         a.value == b.value;
}

}  // namespace

// Such a unit is an unknown in its own right. A member of a body is moved through its carrier, and
// a fixed unit is not moved, so neither is listed in a solve component.
bool Problem::Impl::IsLinked(UnitId iUnit) const {
  const UnitData& unit = units[iUnit];
  return unit.body == kInvalid && !unit.fixed;
}

namespace {

// Calls iVisit for every unit a constraint names, in the order LinkedUnits lists them.
template <class Visit>
void VisitLinkedUnits(const ConstraintData& iConstraint, Visit&& iVisit) {
  // A unit named by several features is visited once for each of them. Callers that need distinct
  // units must remove the repeats themselves.
  for (const Primitive& p : iConstraint.primitives) {
    for (const Feature* f : {&p.p, &p.q, &p.d, &p.e, &p.axis, &p.s0, &p.s1})
      if (f->unit != kInvalid) iVisit(f->unit);
    if (p.dim.scalar != kInvalid) iVisit(p.dim.scalar);
    if (p.shape != kInvalid) iVisit(p.shape);
    for (UnitId s : p.scalars) iVisit(s);
  }
}

// Counts repeats too, so it is the exact size LinkedUnits reserves.
int LinkedUnitCount(const ConstraintData& iConstraint) {
  int count = 0;
  VisitLinkedUnits(iConstraint, [&](UnitId) { ++count; });
  return count;
}

// The distinct carriers of a constraint's units, ascending, the fixed ones only when asked for. Most
// constraints name a few units: they are gathered on the stack, and the answer is allocated once.
std::vector<UnitId> Carriers(const ConstraintData& iConstraint, const std::vector<UnitData>& iUnits,
                             bool iFixedToo) {
  constexpr size_t kFew = 16;
  std::array<UnitId, kFew> few;
  std::vector<UnitId> many;
  size_t count = 0;
  VisitLinkedUnits(iConstraint, [&](UnitId u) {
    const UnitId carrier = core::CarrierOf(u, iUnits);
    // The first 16 carriers go to the array. The 17th finds it full, copies all 16 to the vector
    // and is appended there, as are the later ones. So the vector is empty exactly when the array
    // holds everything, which is how the start of the range is chosen below.
    if (count < kFew) {
      few[count++] = carrier;
      return;
    }
    if (many.empty()) many.assign(few.begin(), few.end());
    many.push_back(carrier);
    ++count;
  });
  UnitId* const first = many.empty() ? few.data() : many.data();
  UnitId* last = first + count;
  std::sort(first, last);
  last = std::unique(first, last);
  // Removal keeps the order, so the free carriers are still ascending and distinct. The list is
  // empty when everything the constraint names is fixed.
  if (!iFixedToo) last = std::remove_if(first, last, [&](UnitId u) { return iUnits[u].fixed; });
  return std::vector<UnitId>(first, last);
}

}  // namespace

std::vector<UnitId> Problem::Impl::CarriersOf(const ConstraintData& iConstraint) const {
  return Carriers(iConstraint, units, true);
}

std::vector<UnitId> Problem::Impl::FreeCarriersOf(const ConstraintData& iConstraint) const {
  return Carriers(iConstraint, units, false);
}

// Settles the signs still at 0 from the present place, before anything moves. A sign that is
// already nonzero is kept, so a later solve does not switch a constraint to its other side.
void Problem::Impl::ResolveSigns() {
  const std::vector<bool> none(units.size(), false);
  const core::EvalContext context{units, none};
  for (ConstraintData& c : constraints)
    for (size_t i = 0; i < c.primitives.size(); ++i)
      if (c.signs[i] == 0) c.signs[i] = static_cast<std::int8_t>(core::StartSign(c.primitives[i], context));
}

void Problem::Impl::ComputePivots() {
  // A body turns about its members' mean start origin, which keeps its rotation well scaled.
  std::vector<Vec3> sum(units.size(), Vec3::Zero());
  std::vector<int> count(units.size(), 0);
  for (const UnitData& unit : units) {
    // Bodies are not averaged themselves; only their members that are not bodies count, and they
    // count towards the root body.
    if (unit.body == kInvalid || unit.kind == UnitKind::Body) continue;
    const UnitId root = core::RootBody(unit.body, units);
    sum[root] += unit.origin;
    ++count[root];
  }
  for (size_t u = 0; u < units.size(); ++u) {
    UnitData& unit = units[u];
    if (unit.kind != UnitKind::Body && !core::IsRigidKind(unit.kind)) continue;
    // With member origins (0,0,0) and (4,0,0) the pivot is (2,0,0). A body for which no member was
    // counted falls back to its own origin, which also avoids a division by zero.
    if (unit.kind == UnitKind::Body) unit.pivot = count[u] > 0 ? Vec3(sum[u] / count[u]) : unit.origin;
    if (core::IsRigidKind(unit.kind) && unit.kind != UnitKind::Body) unit.pivot = unit.origin;
  }
}

double Problem::Impl::Discrepancy(const ConstraintData& iConstraint) const {
  const core::EvalContext context{units, NothingFree()};
  // The buffer is shared by all calls on this problem, so each call overwrites the rows of the
  // last one, and two calls must not overlap even though the method is const.
  core::RowBuffer& rows = scratch;
  rows.Clear();
  for (size_t i = 0; i < iConstraint.primitives.size(); ++i) {
    // A sign is still 0 when no solve has settled it; it is then chosen for this call only and not
    // stored.
    const int sign = iConstraint.signs[i] != 0 ? iConstraint.signs[i]
                                               : core::StartSign(iConstraint.primitives[i], context);
    core::EvaluatePrimitive(iConstraint.primitives[i], sign, context, rows);
  }
  double worst = 0;
  for (int i = 0; i < rows.Count(); ++i)
    worst = std::max(worst, std::abs(rows.values[i]) / Tolerance(rows.lengths[i]));
  return worst;
}

std::vector<UnitId> LinkedUnits(const core::ConstraintData& iConstraint) {
  std::vector<UnitId> all;
  all.reserve(LinkedUnitCount(iConstraint));
  VisitLinkedUnits(iConstraint, [&](UnitId u) { all.push_back(u); });
  return all;
}

// Unlike SolveComponents, this joins through fixed units as well: two lines tied to one fixed
// point are one component here and two there.
void Problem::Impl::BuildComponents() {
  // For the analyses: everything that constraints, bodies and sketches link, fixed units included.
  UnionFind uf(static_cast<int>(units.size()));
  for (size_t u = 0; u < units.size(); ++u) {
    if (units[u].body != kInvalid) uf.Join(static_cast<int>(u), units[u].body);
    if (units[u].sketch != kInvalid) uf.Join(static_cast<int>(u), units[u].sketch);
  }
  for (const ConstraintData& c : constraints) {
    if (!c.active) continue;
    // Joining every unit to the first one named is enough to put them all in one set.
    UnitId first = kInvalid;
    VisitLinkedUnits(c, [&](UnitId u) {
      if (first == kInvalid)
        first = u;
      else
        uf.Join(first, u);
    });
  }
  unitComponent.assign(units.size(), -1);
  std::vector<int> numberOfRoot(units.size(), -1);
  componentCount = 0;
  for (size_t u = 0; u < units.size(); ++u) {
    const int root = uf.Find(static_cast<int>(u));
    // Numbers are given in order of each component's lowest unit. With units 0 to 3 and one
    // constraint on 1 and 3, the units get 0, 1, 2, 1.
    if (numberOfRoot[root] < 0) numberOfRoot[root] = componentCount++;
    unitComponent[u] = numberOfRoot[root];
  }
  constraintComponent.assign(constraints.size(), -1);
  // Inactive constraints get a number too, although they joined nothing above. One that names no
  // unit keeps -1.
  for (size_t c = 0; c < constraints.size(); ++c) {
    // The component of the constraint's lowest carrier.
    UnitId lowest = kInvalid;
    VisitLinkedUnits(constraints[c], [&](UnitId u) {
      const UnitId carrier = core::CarrierOf(u, units);
      if (lowest == kInvalid || carrier < lowest) lowest = carrier;
    });
    if (lowest != kInvalid) constraintComponent[c] = unitComponent[lowest];
  }
}

namespace {

// One component of the solve: its free units and the constraints on them, with the constraints
// around each unit for widening the region.
struct SolveComponent {
  // Both lists are ascending. Run keeps its saved states and starting discrepancies in parallel
  // with them, so their order must not change during a run.
  std::vector<UnitId> units;
  std::vector<ConstraintId> constraints;
};

std::vector<SolveComponent> SolveComponents(Problem::Impl& p) {
  // A fixed unit does not link two components.
  const int n = static_cast<int>(p.units.size());
  UnionFind uf(n);
  // The free carriers of the active constraints; an inactive one links nothing.
  const std::vector<UnitId> none;
  // The explicit return type hands back a reference instead of copying the list, and it is why the
  // empty list must be a named object that outlives the call.
  const auto carriersOf = [&](size_t c) -> const std::vector<UnitId>& {
    return p.constraints[c].active ? p.freeCarriers[c] : none;
  };
  for (size_t c = 0; c < p.constraints.size(); ++c) {
    const std::vector<UnitId>& carriers = carriersOf(c);
    for (size_t k = 1; k < carriers.size(); ++k) uf.Join(carriers[0], carriers[k]);
  }
  std::vector<int> index(n, -1);
  std::vector<SolveComponent> out;
  for (UnitId u = 0; u < n; ++u) {
    // A unit that no constraint touches still forms a component of its own, so a request on it is
    // solved as well.
    if (!p.IsLinked(u)) continue;
    const int root = uf.Find(u);
    if (index[root] < 0) {
      index[root] = static_cast<int>(out.size());
      out.emplace_back();
    }
    out[index[root]].units.push_back(u);
  }
  // Relies on each free carrier passing IsLinked, so that its root was given an index above.
  // Constraints without a free carrier join no component, and their verdict stays as Solve preset
  // it.
  for (size_t c = 0; c < p.constraints.size(); ++c)
    if (!carriersOf(c).empty())
      out[index[uf.Find(carriersOf(c)[0])]].constraints.push_back(static_cast<ConstraintId>(c));
  return out;
}

bool HasRequest(const UnitData& u) { return u.hasMove || u.sizeGoalCount > 0 || u.hasTarget; }

// Runs one component: it measures the constraints, picks seed units, solves the region they form,
// widens it while its motion disturbs constraints outside, then keeps or restores the states and
// writes the verdicts. It holds references only, so the problem and the component must outlive it.
class ComponentRun {
 public:
  ComponentRun(Problem::Impl& p, const SolveComponent& c) : _p(p), _c(c) {}

  // Answers whether the hard constraints hold; the component is left solved, or as it was.
  bool Run(int& iterations, bool& oNearMiss, bool& oChanged);

 private:
  std::vector<UnitId> Seeds() const;
  std::vector<ConstraintId> Inside(const std::vector<bool>& inRegion) const;
  bool Widen(std::vector<bool>& inRegion, std::vector<UnitId>& region) const;
  void Verdicts(const core::RegionResult& r, bool solved);

  Problem::Impl& _p;
  const SolveComponent& _c;
  // The discrepancy of each of the component's constraints before the run, in their order.
  std::vector<double> _startDiscrepancy;
};

// The units to start from: those with a request, the carriers of members with a request, and the
// free carriers of constraints that are broken at the start. An empty answer means that nothing
// asks for a change.
std::vector<UnitId> ComponentRun::Seeds() const {
  // Marked once each, then read in the component's (ascending) order.
  std::vector<bool>& marked = _p.regionMark;
  std::vector<UnitId> named;
  const auto mark = [&](UnitId u) {
    if (marked[u]) return;
    marked[u] = true;
    named.push_back(u);
  };
  for (UnitId u : _c.units) {
    if (HasRequest(_p.units[u])) mark(u);
  }
  // A member asking to move seeds its carrier.
  for (UnitId carrier : _c.units)
    for (UnitId u : _p.leavesOf[carrier])
      if (HasRequest(_p.units[u]) && _p.units[u].body != kInvalid && !_p.units[carrier].fixed) mark(carrier);
  for (size_t i = 0; i < _c.constraints.size(); ++i)
    if (_startDiscrepancy[i] > 1.0)
      for (UnitId u : _p.freeCarriers[_c.constraints[i]]) mark(u);
  std::vector<UnitId> seeds;
  seeds.reserve(named.size());
  for (UnitId u : _c.units)
    if (marked[u]) seeds.push_back(u);
  // The marks are the same vector Run uses for its region, so they must all be false again on
  // return. Clearing only the named units keeps the cost to the seeds, not the whole model.
  for (UnitId u : named) marked[u] = false;
  return seeds;
}

// Takes only constraints whose free carriers all lie in the region. One that straddles the border
// is left out of the solve, and Widen checks it afterwards.
std::vector<ConstraintId> ComponentRun::Inside(const std::vector<bool>& inRegion) const {
  std::vector<ConstraintId> out;
  for (ConstraintId c : _c.constraints) {
    const std::vector<UnitId>& carriers = _p.freeCarriers[c];
    if (std::all_of(carriers.begin(), carriers.end(), [&](UnitId u) { return inRegion[u]; }))
      out.push_back(c);
  }
  return out;
}

// Adds the units of left-out constraints that are now broken, or that the region's motion has
// disturbed even within tolerance (the answer would otherwise keep that error), then doubles the
// region through the constraints around it. Answers false when nothing left out was disturbed.
bool ComponentRun::Widen(std::vector<bool>& inRegion, std::vector<UnitId>& region) const {
  std::vector<UnitId> added;
  for (size_t i = 0; i < _c.constraints.size(); ++i) {
    const ConstraintId c = _c.constraints[i];
    const std::vector<UnitId>& carriers = _p.freeCarriers[c];
    const bool touches = std::any_of(carriers.begin(), carriers.end(), [&](UnitId u) { return inRegion[u]; });
    const bool inside = std::all_of(carriers.begin(), carriers.end(), [&](UnitId u) { return inRegion[u]; });
    // A constraint with no carrier in the region cannot have changed, and one wholly inside was
    // already part of the solve.
    if (!touches || inside) continue;
    const double now = _p.Discrepancy(_p.constraints[c]);
    // Both tests must pass for the constraint to be left out again. One that went from 0.2 to 0.5
    // still holds, but it was disturbed, so its outside units are added.
    if (now <= 1.0 && now <= _startDiscrepancy[i] + kDisturbed) continue;
    for (UnitId u : carriers)
      if (!inRegion[u]) added.push_back(u);
  }
  if (added.empty()) return false;
  // A region of 3 with 2 units added aims for 10. A unit named by two disturbed constraints is
  // counted twice here, which only raises the goal.
  const size_t goal = 2 * (region.size() + added.size());
  for (UnitId u : added)
    if (!inRegion[u]) {
      inRegion[u] = true;
      region.push_back(u);
    }
  // Repeats the pass over the constraints because a unit added late may touch a constraint already
  // passed. It ends at the goal, or when a whole pass adds nothing.
  bool grew = true;
  while (region.size() < goal && grew) {
    grew = false;
    for (ConstraintId c : _c.constraints) {
      const std::vector<UnitId>& carriers = _p.freeCarriers[c];
      if (!std::any_of(carriers.begin(), carriers.end(), [&](UnitId u) { return inRegion[u]; })) continue;
      for (UnitId u : carriers)
        if (!inRegion[u] && region.size() < goal) {
          inRegion[u] = true;
          region.push_back(u);
          grew = true;
        }
    }
  }
  // Units were appended in the order found; sorting restores the ascending order that Seeds gives.
  std::sort(region.begin(), region.end());
  return true;
}

// Later tests override earlier ones: Dropped wins over Conflict, and Conflict over Redundant. In a
// failed component a constraint that is not hard ends as Dropped rather than Blocked, while a
// spring listed as dropped in a solved component counts as Satisfied.
void ComponentRun::Verdicts(const core::RegionResult& r, bool solved) {
  for (ConstraintId c : _c.constraints) {
    Verdict v = Verdict::Satisfied;
    if (!solved) v = Verdict::Blocked;
    if (std::binary_search(r.redundant.begin(), r.redundant.end(), c) ||
        std::find(r.redundant.begin(), r.redundant.end(), c) != r.redundant.end())
      v = solved ? Verdict::Redundant : v;
    if (std::find(r.conflicts.begin(), r.conflicts.end(), c) != r.conflicts.end()) v = Verdict::Conflict;
    if (std::find(r.dropped.begin(), r.dropped.end(), c) != r.dropped.end()) v = Verdict::Dropped;
    if (_p.constraints[c].priority.strength != Strength::Hard && v == Verdict::Blocked) v = Verdict::Dropped;
    if (_p.constraints[c].priority.strength == Strength::Spring && v == Verdict::Dropped && solved)
      v = Verdict::Satisfied;
    _p.verdicts[c] = v;
  }
}

bool ComponentRun::Run(int& iterations, bool& oNearMiss, bool& oChanged) {
  // Measured before anything moves, since Seeds looks here for broken constraints and Widen
  // compares against these values.
  _startDiscrepancy.clear();
  _startDiscrepancy.reserve(_c.constraints.size());
  for (ConstraintId c : _c.constraints) _startDiscrepancy.push_back(_p.Discrepancy(_p.constraints[c]));
  std::vector<UnitId> region = Seeds();
  int dofs = 0;
  for (UnitId u : _c.units) dofs += core::OwnDofCount(_p.units[u]);
  // A small undisturbed component is still analysed, for its redundancies.
  if (region.empty() && dofs <= core::kDenseDofLimit) region = _c.units;
  // Reached only by components above the dense limit with no request and nothing broken: every
  // constraint is reported as satisfied without a solve. The two output flags are not written
  // here, so the caller must set them to false beforehand.
  if (region.empty()) {
    core::RegionResult none;
    Verdicts(none, true);
    return true;
  }
  // Holds every unit of the component, not just the region's, because the region may widen and a
  // failure must be able to undo everything.
  std::vector<UnitState> before;
  before.reserve(_c.units.size());
  for (UnitId u : _c.units) before.push_back(core::SaveState(_p.units[u]));
  std::vector<bool>& inRegion = _p.regionMark;
  for (UnitId u : region) inRegion[u] = true;
  core::RegionResult result;
  // Each turn either ends the loop or adds at least one unit to the region, so it stops at the
  // latest when the region is the whole component.
  for (;;) {
    const std::vector<ConstraintId> inside = Inside(inRegion);
    result = core::SolveRegion(_p, region, inside);
    iterations += result.iterations;
    // A region that does not solve ends the loop at once, and with the whole component inside
    // there is nothing left out to check.
    if (!result.solved || region.size() == _c.units.size()) break;
    if (!Widen(inRegion, region)) break;
    // The wider region starts again from the original place. Otherwise the answer would depend on
    // where the smaller attempt had left its units.
    for (size_t i = 0; i < _c.units.size(); ++i) core::LoadState(_p.units[_c.units[i]], before[i]);
  }
  // Widen adds to the list each unit it marks, so this clears every mark before the next component
  // uses the same vector.
  for (UnitId u : region) inRegion[u] = false;
  // One pass over the hard constraints answers both whether they hold and whether they nearly do.
  bool broken = false, near = true;
  // Checks the hard constraints of the whole component, so one outside the region can still turn a
  // solved region into a failure.
  for (ConstraintId c : _c.constraints) {
    if (_p.constraints[c].priority.strength != Strength::Hard) continue;
    const double discrepancy = _p.Discrepancy(_p.constraints[c]);
    if (discrepancy > 1.0) broken = true;
    if (discrepancy > kNearMiss) near = false;
  }
  const bool solved = result.solved && !broken;
  oNearMiss = false;
  // If the worst hard constraint stands at 4 tolerances, the run has failed but its result stays
  // written. At 25 it is past the near-miss limit and every unit goes back to its saved state.
  if (!solved) {
    oNearMiss = near;
    if (!near)
      for (size_t i = 0; i < _c.units.size(); ++i) core::LoadState(_p.units[_c.units[i]], before[i]);
    if (result.conflicts.empty() && !near) result.stalled = true;
  }
  // What moved by rounding only did not move: it gets its place back exactly, and no callback.
  const double still = std::min(kStill * _p.linear, kStillShare * result.length);
  // A unit is restored whole or not at all: a real turn with a tiny shift keeps both. Lengths and
  // angles are tested apart, since they have different tolerances.
  for (size_t i = 0; i < _c.units.size(); ++i) {
    UnitData& unit = _p.units[_c.units[i]];
    const UnitState now = core::SaveState(unit);
    const double length =
        std::max({(now.origin - before[i].origin).lpNorm<Eigen::Infinity>(),
                  (now.translation - before[i].translation).lpNorm<Eigen::Infinity>(),
                  std::abs(now.sizes[0] - before[i].sizes[0]), std::abs(now.sizes[1] - before[i].sizes[1]),
                  std::abs(now.value - before[i].value)});
    const double angle = std::max((now.direction - before[i].direction).lpNorm<Eigen::Infinity>(),
                                  (now.rotation - before[i].rotation).lpNorm<Eigen::Infinity>());
    if (length <= still && angle <= kStill * _p.angular) core::LoadState(unit, before[i]);
  }
  oChanged = false;
  // Must come after the restoring above, or rounding alone would count as a change.
  for (size_t i = 0; i < _c.units.size(); ++i)
    if (!SameState(core::SaveState(_p.units[_c.units[i]]), before[i])) oChanged = true;
  Verdicts(result, solved);
  return solved;
}

}  // namespace

// Lists under each carrier the units it carries, and sizes the per-unit work arrays, with all
// marks false. It has to run before any ComponentRun, since Seeds reads both.
void Problem::Impl::IndexLeaves() {
  leavesOf.assign(units.size(), {});
  for (size_t u = 0; u < units.size(); ++u)
    leavesOf[core::CarrierOf(static_cast<UnitId>(u), units)].push_back(static_cast<UnitId>(u));
  regionFree.assign(units.size(), false);
  regionOffset.assign(units.size(), -1);
  regionMark.assign(units.size(), false);
}

SolveReport Problem::Solve() {
  _impl->Touch();
  Impl& p = *_impl;
  SolveReport report;
  // The order matters from here: signs are settled at the starting place, the free carriers must
  // be filled before SolveComponents reads them, and the states are saved before the first
  // component moves anything.
  p.ResolveSigns();
  p.ComputePivots();
  p.BuildComponents();
  p.freeCarriers.resize(p.constraints.size());
  for (size_t c = 0; c < p.constraints.size(); ++c) p.freeCarriers[c] = p.FreeCarriersOf(p.constraints[c]);
  p.IndexLeaves();
  p.beforeSolve.clear();
  p.beforeSolve.reserve(p.units.size());
  for (const UnitData& u : p.units) p.beforeSolve.push_back(core::SaveState(u));
  // Inactive constraints keep NotSolved. Active ones with nothing free get NoUnknown below, and
  // each component run overwrites the verdicts of its own constraints.
  p.verdicts.assign(p.constraints.size(), Verdict::NotSolved);
  for (size_t c = 0; c < p.constraints.size(); ++c)
    if (p.constraints[c].active && p.freeCarriers[c].empty()) p.verdicts[c] = Verdict::NoUnknown;

  bool anyChanged = false, anyNear = false;
  for (const SolveComponent& component : SolveComponents(p)) {
    ++report.components;
    bool near = false, changed = false;
    if (!ComponentRun(p, component).Run(report.iterations, near, changed)) ++report.failedComponents;
    anyChanged = anyChanged || changed;
    anyNear = anyNear || near;
  }
  // 0 means every component was solved. 2 means some failed, but a near miss was kept or something
  // moved. 1 means some failed and nothing changed.
  report.code = report.failedComponents == 0 ? 0 : (anyNear || anyChanged ? 2 : 1);

  for (size_t u = 0; u < p.units.size(); ++u) {
    p.changed[u] = !SameState(core::SaveState(p.units[u]), p.beforeSolve[u]);
    // A member is moved by its body, so its own stored state does not tell; the state of its root
    // body is compared instead.
    if (p.units[u].body != kInvalid)
      p.changed[u] = p.changed[core::RootBody(p.units[u].body, p.units)] ||
                     !SameState(core::SaveState(p.units[core::RootBody(p.units[u].body, p.units)]),
                                p.beforeSolve[core::RootBody(p.units[u].body, p.units)]);
  }
  for (size_t u = 0; u < p.units.size(); ++u) {
    const UnitData& unit = p.units[u];
    MoveStatus status = MoveStatus::None;
    if (HasRequest(unit)) {
      // Stays true only if every kind of request on the unit is met, so a unit with both a move
      // and a size goal must reach both.
      bool reached = true;
      if (unit.hasTarget) reached = reached && std::abs(unit.value - unit.target) <= p.linear;
      for (int k = 0; k < unit.sizeGoalCount; ++k)
        reached = reached && std::abs(unit.sizes[k] - unit.sizeGoals[k]) <= p.linear;
      if (unit.hasMove) {
        const Vec3 o = core::WorldOrigin(static_cast<UnitId>(u), p.units);
        const Vec3 d = core::WorldDirection(static_cast<UnitId>(u), p.units);
        // The goal is taken from the start place, not from where the unit stands now. With no
        // rotation, a start at (1,0,0) and a translation of (2,0,0) give (3,0,0).
        const Vec3 goalO = unit.moveRotation * p.start[u].origin + unit.moveTranslation;
        const Vec3 goalD = unit.moveRotation * p.start[u].direction;
        // A body or rigid unit is judged by the rotation and translation of its carrier, because
        // those are what the solve changes.
        if (unit.kind == UnitKind::Body || core::IsRigidKind(unit.kind)) {
          const core::Mat3 r = unit.moveRotation * p.start[u].rotation;
          const Vec3 t = unit.moveRotation * p.start[u].translation + unit.moveTranslation;
          const UnitData& carrier = p.units[core::CarrierOf(static_cast<UnitId>(u), p.units)];
          reached = reached && (carrier.rotation - r).norm() <= p.angular &&
                    (carrier.translation - t).norm() <= p.linear;
        } else {
          const Vec3 gap = o - goalO;
          double off = gap.norm();
          // Sliding within the plane does not count as a miss: a gap of (5,0,0.2) with normal
          // (0,0,1) is off by 0.2.
          if (unit.kind == UnitKind::Plane) off = std::abs(gap.dot(goalD));
          if (unit.kind == UnitKind::Line || unit.kind == UnitKind::Cylinder)
            off = (gap - gap.dot(goalD) * goalD).norm();
          // A point or a sphere has no direction of its own to turn.
          const bool directed = unit.kind != UnitKind::Point && unit.kind != UnitKind::Sphere;
          // This form stays accurate for tiny angles, and it gives a half turn, not zero, when the
          // direction is reversed, so a flipped unit has not reached its goal.
          const double turn = directed ? std::atan2(d.cross(goalD).norm(), d.dot(goalD)) : 0.0;
          reached = reached && off <= p.linear && turn <= p.angular;
        }
      }
      // A missed request is Partial if the unit moved at all in this solve, and Blocked if it did
      // not.
      status = reached ? MoveStatus::Reached : (p.changed[u] ? MoveStatus::Partial : MoveStatus::Blocked);
    }
    p.moveStatus[u] = status;
  }
  p.solved = true;
  return report;
}

// An id out of range, which includes any id before verdicts exist, answers NotSolved instead of
// failing.
Verdict Problem::VerdictOf(ConstraintId iConstraint) const {
  if (iConstraint < 0 || iConstraint >= static_cast<int>(_impl->verdicts.size())) return Verdict::NotSolved;
  return _impl->verdicts[iConstraint];
}

MoveStatus Problem::MoveStatusOf(UnitId iUnit) const {
  if (iUnit < 0 || iUnit >= static_cast<int>(_impl->moveStatus.size())) return MoveStatus::None;
  return _impl->moveStatus[iUnit];
}

bool Problem::Holds(ConstraintId iConstraint) const { return Discrepancy(iConstraint) <= 1.0; }

double Problem::Discrepancy(ConstraintId iConstraint, double* oMeasured) const {
  // An unknown id gives 0, so Holds answers true for it, and oMeasured is left untouched.
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return 0.0;
  const ConstraintData& c = _impl->constraints[iConstraint];
  if (oMeasured) {
    *oMeasured = 0.0;
    const std::vector<bool> none(_impl->units.size(), false);
    const core::EvalContext context{_impl->units, none};
    // Reports the first measured value that is not zero, in the order of the primitives; if all
    // are zero, the 0 set above stands.
    for (size_t i = 0; i < c.primitives.size(); ++i) {
      const int sign = c.signs[i] != 0 ? c.signs[i] : core::StartSign(c.primitives[i], context);
      const double m = core::MeasuredValue(c.primitives[i], sign, context);
      if (m != 0.0) {
        *oMeasured = m;
        break;
      }
    }
  }
  return _impl->Discrepancy(c);
}

bool Problem::Changed(UnitId iUnit) const {
  return iUnit >= 0 && iUnit < static_cast<int>(_impl->changed.size()) && _impl->changed[iUnit];
}

}  // namespace tvs
