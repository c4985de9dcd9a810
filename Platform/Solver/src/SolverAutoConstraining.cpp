// Automatic constraining: candidate constraints that already hold between the loaded leaves, and the
// adding of those that the solver's constraints do not already imply. Nothing moves.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <tuple>

#include "SolverEvaluation.h"
#include "SolverPlaces.h"
#include "SolverShapes.h"
#include "SolverStatement.h"
#include "SolverVectors.h"
#include "YaxConstraintSolver.h"

using namespace torvane::solver;

namespace {

// A pattern type of 1 stands for the whole range below; TypesOf turns it into the 13 codes from 33
// to 45, both ends included.
constexpr int kAllTypes = 1;
constexpr int kFirstType = 33;
constexpr int kLastType = 45;

// These codes take one leaf instead of a pair. The listing runs them over a pattern's firsts alone
// and passes a null second entity.
bool IsSingleType(int iType) { return iType >= 40 && iType <= 43; }

std::vector<int> TypesOf(int iType) {
  std::vector<int> types;
  if (iType == kAllTypes)
    for (int t = kFirstType; t <= kLastType; ++t) types.push_back(t);
  else if (iType >= kFirstType && iType <= kLastType)
    types.push_back(iType);
  // A type outside the range gives an empty list, so its pattern yields no candidates and raises
  // no error.
  return types;
}

bool IsLinePlane(const YaxCSNode& a, const YaxCSNode& b) {
  const LeafKind ka = LeafKindOf(a.type), kb = LeafKindOf(b.type);
  return (ka == LeafKind::Line && kb == LeafKind::Plane) || (ka == LeafKind::Plane && kb == LeafKind::Line);
}

// The solver's own type for a host type: for a line and a plane the host speaks of the line's
// relation to the plane, the solver of their direction vectors.
YaxTezType EngineType(int iHostType, bool iLinePlane) {
  // A line along x and a plane whose direction is z have vectors at 90 degrees, so the host's
  // parallel becomes the solver's perpendicular. Only these two types are swapped; the others pass
  // through unchanged.
  if (iLinePlane && iHostType == YaxTezCode(YaxTezType::Parallelism)) return YaxTezType::Perpendicularity;
  if (iLinePlane && iHostType == YaxTezCode(YaxTezType::Perpendicularity)) return YaxTezType::Parallelism;
  return static_cast<YaxTezType>(iHostType);
}

// An angle a between the vectors, in the host's sense: pi/2 - a, or 3 pi/2 - a beyond pi/2.
double HostAngle(double iAngle) {
  // 60 degrees gives 30, and 120 gives 150. Applied twice it returns the start, 150 giving 120
  // again, so the same function converts in both directions. The exception is 180, which gives 90
  // and then 0; the listing drops parallel vectors before it converts.
  return iAngle > std::numbers::pi / 2 ? 3 * std::numbers::pi / 2 - iAngle : std::numbers::pi / 2 - iAngle;
}

std::unique_ptr<YaxCSGeomConstraint> MakeConstraint(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Distance: return std::make_unique<YaxCSDistance>();
    case YaxTezType::Angle: return std::make_unique<YaxCSAngle>();
    case YaxTezType::Parallelism: return std::make_unique<YaxCSParallelism>();
    case YaxTezType::Perpendicularity: return std::make_unique<YaxCSPerpendicularity>();
    case YaxTezType::Coincidence: return std::make_unique<YaxCSCoincidence>();
    case YaxTezType::Tangency: return std::make_unique<YaxCSTangency>();
    case YaxTezType::Radius: return std::make_unique<YaxCSRadius>();
    case YaxTezType::MajorRadius: return std::make_unique<YaxCSMajorRadius>();
    case YaxTezType::MinorRadius: return std::make_unique<YaxCSMinorRadius>();
    case YaxTezType::ApexAngle: return std::make_unique<YaxCSApexAngle>();
    case YaxTezType::Concentricity: return std::make_unique<YaxCSConcentricity>();
    case YaxTezType::Coaxiality: return std::make_unique<YaxCSCoaxiality>();
    // A type without a class here gives null, which CreateAndAddConstraint reports to its caller
    // as a null result.
    default: return nullptr;
  }
}

// A constraint of a host type over leaves, with the host's type and the engine's meaning.
template <class Base>
class HostSense : public Base {
 public:
  explicit HostSense(YaxTezType iType) : _type(iType) {}
  // A line and a plane made parallel are thus a YaxCSPerpendicularity that still reports
  // Parallelism to whoever asks for its type.
  YaxTezType GetType() const override { return _type; }

 private:
  YaxTezType _type;
};

std::unique_ptr<YaxCSGeomConstraint> MakeHostConstraint(int iHostType, bool iLinePlane) {
  const YaxTezType engine = EngineType(iHostType, iLinePlane);
  if (engine == static_cast<YaxTezType>(iHostType)) return MakeConstraint(engine);
  if (engine == YaxTezType::Perpendicularity)
    return std::make_unique<HostSense<YaxCSPerpendicularity>>(static_cast<YaxTezType>(iHostType));
  // EngineType changes a type only to Perpendicularity or Parallelism, so Parallelism is the one
  // case left here.
  return std::make_unique<HostSense<YaxCSParallelism>>(static_cast<YaxTezType>(iHostType));
}

}  // namespace

// Only records the request; nothing is tested until the candidate list is created. Patterns add up
// over calls. The leaves are kept as pointers, so they must still exist when the list is made.
// Null leaves are skipped, and a null array leaves a pattern without leaves.
int YaxConstraintSolver::SetAutoConstrainingPattern(int iType, int, int iFilter1, int iFilter2, int iCount,
                                                    YaxCSEntity* const iLeaves[]) {
  SolverModel::AutoPattern pattern{iType, iFilter1, iFilter2, false, {}, {}};
  for (int i = 0; i < iCount && iLeaves; ++i)
    if (iLeaves[i]) pattern.firsts.push_back(iLeaves[i]);
  _model->autoPatterns.push_back(std::move(pattern));
  return 0;
}

int YaxConstraintSolver::SetAutoConstrainingCouplePattern(int iType, int, int iFilter1, int iFilter2,
                                                          int iCount, YaxCSEntity* const iFirsts[],
                                                          YaxCSEntity* const iSeconds[]) {
  SolverModel::AutoPattern pattern{iType, iFilter1, iFilter2, true, {}, {}};
  // A couple is dropped whole when either side is null, which keeps both vectors equally long for
  // the indexing done later. Firsts A, null, C with seconds D, E, F leave A with D and C with F.
  for (int i = 0; i < iCount && iFirsts && iSeconds; ++i)
    if (iFirsts[i] && iSeconds[i])
      pattern.firsts.push_back(iFirsts[i]), pattern.seconds.push_back(iSeconds[i]);
  _model->autoPatterns.push_back(std::move(pattern));
  return 0;
}

int YaxConstraintSolver::SetACWeightType(int iType) {
  _model->autoWeightType = iType;
  return 0;
}

// Tests the recorded patterns against the places just read. The patterns stay in the model, so a
// later call tests them again. The caller receives both the array and the descriptors, allocated
// with new; DoACAddConstraint deletes the descriptors it rejects.
int YaxConstraintSolver::CreateListFoAutoConstraining(int& oCount, YaxCSConstraintDescr**& oList, int, int) {
  _model->ReadStartPlaces();
  std::vector<YaxCSConstraintDescr*> found;
  std::set<std::tuple<int, int, int>> seen;
  Evaluator evaluate(*_model);
  // Tests one candidate; a pair comes once per type, in either sense.
  const auto consider = [&](int iType, YaxCSEntity* iA, YaxCSEntity* iB,
                            const SolverModel::AutoPattern& iPattern) {
    YaxCSNode* a = _model->NodeOf(iA);
    YaxCSNode* b = iB ? _model->NodeOf(iB) : nullptr;
    if (!a || (iB && (!b || a == b))) return;
    if (!a->entity->IsMatched(iPattern.filter1) && !(b && a->entity->IsMatched(iPattern.filter2))) return;
    // The two filters may match the pair in either order, so a pair given as second kind then
    // first kind still passes.
    if (b && !((a->entity->IsMatched(iPattern.filter1) && b->entity->IsMatched(iPattern.filter2)) ||
               (a->entity->IsMatched(iPattern.filter2) && b->entity->IsMatched(iPattern.filter1))))
      return;
    const int first = b ? std::min(a->order, b->order) : a->order,
              second = b ? std::max(a->order, b->order) : -1;
    // The smaller order comes first, so leaves 7 and 3 give the same key as 3 and 7; a single leaf
    // has -1 as its second. The key is stored after the filters, so a pair refused by one
    // pattern's filters can still come in through another pattern.
    if (!seen.insert({iType, first, second}).second) return;
    const bool linePlane = b && IsLinePlane(*a, *b);
    const YaxTezType engine = EngineType(iType, linePlane);
    const LeafKind ka = LeafKindOf(a->type), kb = b ? LeafKindOf(b->type) : LeafKind::None;
    if (!IsSupported(engine, ka, kb, LeafKind::None)) return;
    std::vector<YaxCSNode*> args{a};
    if (b) args.push_back(b);
    if (!CanState(engine, args)) return;
    // A temporary node lets the evaluator measure the candidate without adding a constraint to the
    // model.
    YaxCSNode probe;
    probe.owner = _model.get();
    probe.kind = NodeKind::Constraint;
    probe.type = engine;
    probe.args = args;
    const std::unique_ptr<YaxCSGeomConstraint> constraint = MakeConstraint(engine);
    probe.entity = constraint.get();
    const Evaluation evaluation = evaluate(probe);
    // The constraint is declared after the probe and so is destroyed first; clearing the pointer
    // keeps the probe from outliving what it points to.
    probe.entity = nullptr;
    if (!evaluation.evaluable) return;
    double value = evaluation.value;
    // Distances and single-leaf types are not compared with a target: the value measured now
    // becomes the candidate's value.
    if (engine == YaxTezType::Distance || IsSingleType(iType)) {
      if (!evaluation.logicalHolds || !evaluation.hasValue) return;  // defined only where it can hold
    } else if (engine == YaxTezType::Angle) {
      if (!evaluation.hasValue) return;
      const Vec3 da = PresentPlace(*a).direction, db = PresentPlace(*b).direction;
      if (da.Cross(db).Norm() <= _model->angularTolerance) return;  // parallel: no angle
      // The descriptor carries the host's angle, so a measured 60 degrees is listed as 30. Both
      // later steps convert it back before they set the dimension.
      if (linePlane) value = HostAngle(value);
    } else if (evaluation.discrepancy > 1.0) {
      // The remaining types must already hold: a discrepancy above 1 rules the candidate out.
      return;
    }
    auto* candidate = new YaxCSConstraintDescr;
    candidate->type = iType;
    candidate->entities[0] = iA;
    candidate->entities[1] = iB;
    candidate->value = value;
    found.push_back(candidate);
  };
  for (const auto& pattern : _model->autoPatterns)
    for (int type : TypesOf(pattern.type)) {
      // This test comes before the one for couples, so a couple pattern's seconds are ignored for
      // single-leaf types.
      if (IsSingleType(type)) {
        for (YaxCSEntity* leaf : pattern.firsts) consider(type, leaf, nullptr, pattern);
      } else if (pattern.couples) {
        for (std::size_t i = 0; i < pattern.firsts.size(); ++i)
          consider(type, pattern.firsts[i], pattern.seconds[i], pattern);
      } else {
        // Each unordered pair is visited once: 4 leaves give 6 pairs. With all types that makes 9
        // times 6 pair tests and 4 times 4 single ones, 70 in all.
        for (std::size_t i = 0; i < pattern.firsts.size(); ++i)
          for (std::size_t j = i + 1; j < pattern.firsts.size(); ++j)
            consider(type, pattern.firsts[i], pattern.firsts[j], pattern);
      }
    }
  oCount = static_cast<int>(found.size());
  // The extra slot holds a closing null, so even an empty result is a valid array.
  oList = new YaxCSConstraintDescr*[found.size() + 1];
  std::copy(found.begin(), found.end(), oList);
  oList[found.size()] = nullptr;
  return 0;
}

// Filters the list in place: the survivors move to the front, heaviest first, and the rejected
// descriptors are deleted. It adds no constraint to the model; CreateAndAddConstraint does that
// for one descriptor.
int YaxConstraintSolver::DoACAddConstraint(int& ioCount, YaxCSConstraintDescr**& ioList, int, void*) {
  if (!ioList || ioCount <= 0) return 0;
  std::vector<YaxCSConstraintDescr*> candidates(ioList, ioList + ioCount);
  const auto weightOf = [](const YaxCSConstraintDescr* iCandidate) {
    return iCandidate->GetEffectiveWeight();
  };
  // Order decides the result, since a kept candidate can make a later one redundant. If A-B and
  // B-C parallel weigh 2 and A-C weighs 1, A-C comes last and is the one dropped. Equal weights
  // keep their incoming order.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](const auto* a, const auto* b) { return weightOf(a) > weightOf(b); });

  // The implication test counts the solver's constraints and the candidates kept so far, not the
  // fixings or sets.
  _model->ReadStartPlaces();
  tvs::Problem problem;
  problem.SetTolerances(_model->linearTolerance, _model->angularTolerance);
  struct Saved {
    YaxCSNode* node;
    tvs::UnitId unit, plane;
  };
  // The nodes' unit fields are borrowed for the temporary problem below, so their former values
  // are kept here and must be put back before returning.
  std::vector<Saved> saved;
  for (const auto& node : _model->Nodes()) {
    saved.push_back({node, node->unit, node->planeUnit});
    node->unit = tvs::kInvalid;
    if (!node->IsActive()) continue;
    if (node->kind == NodeKind::Leaf || node->kind == NodeKind::Sketch) {
      tvs::LeafState state;
      const Place place = PresentPlace(*node);
      place.origin.CopyTo(state.origin);
      place.direction.CopyTo(state.direction);
      state.sizes[0] = place.sizes[0];
      state.sizes[1] = place.sizes[1];
      node->unit =
          AddLeafUnit(problem, *node,
                      node->kind == NodeKind::Sketch ? tvs::UnitKind::Plane : UnitKindOf(*node), state, true);
      node->planeUnit = node->unit;
    } else if (node->kind == NodeKind::Variable) {
      node->unit = problem.AddScalar(node->Placed().written.value);
    }
  }
  // Constraints wait for a second pass, when the active leaves, sketches and variables they may
  // refer to have their units.
  for (const auto& node : _model->Nodes())
    if (node->IsActive() && node->kind != NodeKind::Leaf && node->kind != NodeKind::Sketch &&
        node->kind != NodeKind::Variable && node->kind != NodeKind::RigidSet)
      StateConstraint(problem, *node, {false, tvs::Priority::Hard(), true});

  // Each candidate is judged against the rows kept so far, component by component.
  tvs::ImplicationSeries series(problem);
  std::vector<YaxCSConstraintDescr*> kept;
  for (YaxCSConstraintDescr* candidate : candidates) {
    // A negative weight rejects a candidate outright, without stating it in the problem.
    bool accepted = weightOf(candidate) >= 0.0;
    YaxCSNode* a = _model->NodeOf(candidate->entities[0]);
    YaxCSNode* b = _model->NodeOf(candidate->entities[1]);
    if (accepted && a) {
      YaxCSNode probe;
      probe.owner = _model.get();
      probe.kind = NodeKind::Constraint;
      probe.args = {a};
      if (b) probe.args.push_back(b);
      const bool linePlane = b && IsLinePlane(*a, *b);
      probe.type = EngineType(candidate->type, linePlane);
      const std::unique_ptr<YaxCSGeomConstraint> constraint = MakeConstraint(probe.type);
      if (auto* dimension = dynamic_cast<YaxCSGeomDimConstraint*>(constraint.get()))
        dimension->SetDimValue(linePlane && probe.type == YaxTezType::Angle ? HostAngle(candidate->value)
                                                                            : candidate->value);
      probe.entity = constraint.get();
      const tvs::ConstraintId id = StateConstraint(problem, probe, {false, tvs::Priority::Hard(), true});
      probe.entity = nullptr;
      // A candidate that could not be stated is kept. One that is implied has its row switched
      // off, while the row of a kept one stays active and counts against those that follow.
      if (id != tvs::kInvalid && series.WhollyImplied(id)) {
        problem.SetActive(id, false);
        accepted = false;
      }
    }
    if (accepted)
      kept.push_back(candidate);
    else
      delete candidate;
  }
  for (const auto& [node, unit, plane] : saved) node->unit = unit, node->planeUnit = plane;
  ioCount = static_cast<int>(kept.size());
  std::copy(kept.begin(), kept.end(), ioList);
  // With 5 candidates and 3 kept, slot 3 becomes null and slot 4 keeps its old pointer, so only
  // the first ioCount entries may be used. When nothing is dropped no null is written, as the
  // array may have no room for one.
  if (static_cast<int>(candidates.size()) > ioCount) ioList[ioCount] = nullptr;
  return 0;
}

// Entities that are not geometry leaves are passed on as null. If the type has no class or
// AddConstraint refuses, the new object is destroyed and null is returned.
YaxCSConstraint* YaxConstraintSolver::CreateAndAddConstraint(const YaxCSConstraintDescr& iDescriptor) {
  auto* first = dynamic_cast<YaxCSGeometryLeaf*>(iDescriptor.entities[0]);
  auto* second = dynamic_cast<YaxCSGeometryLeaf*>(iDescriptor.entities[1]);
  auto* third = dynamic_cast<YaxCSGeometryLeaf*>(iDescriptor.entities[2]);
  const YaxCSNode* a = _model->NodeOf(first);
  const YaxCSNode* b = _model->NodeOf(second);
  const bool linePlane = a && b && IsLinePlane(*a, *b);
  std::unique_ptr<YaxCSGeomConstraint> constraint = MakeHostConstraint(iDescriptor.type, linePlane);
  if (!constraint) return nullptr;
  if (auto* dimension = dynamic_cast<YaxCSGeomDimConstraint*>(constraint.get()))
    dimension->SetDimValue(linePlane && iDescriptor.type == YaxTezCode(YaxTezType::Angle)
                               ? HostAngle(iDescriptor.value)
                               : iDescriptor.value);
  if (AddConstraint(constraint.get(), first, second, third) != 0) return nullptr;
  // The node exists only after AddConstraint. It must carry the solver's type, because a HostSense
  // object reports the host's.
  _model->NodeOf(constraint.get())->type = EngineType(iDescriptor.type, linePlane);
  // The caller deletes it with the other nodes.
  return constraint.release();
}
