// The solver context: filling, loading and solving.
#include "bridge/VarTezSolverContext.h"

#include <algorithm>

#include "VarTezRigidSet.h"
#include "YaxConstraintSolver.h"
#include "YaxGeometry.h"
#include "YaxMathBox.h"
#include "YaxNoxOutput.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezGeometryLeaves.h"
#include "bridge/VarTezVariable.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"
#include "constraints/YaxVariationalConstraint.h"
#include "frame/YaxVariationalModel.h"

namespace {

// A move carries a geometry further than this share of its size, or turns it: the solver may then
// fail where smaller steps succeed.
constexpr double kLargeMoveShare = 0.26;
// What a failed run answers when there is no solver to run.
constexpr int kNoSolver = 1;
// The stiffness with which a failed solve softens the user constraints that allow it.
constexpr double kSoftenedStiffness = 1.0;

}  // namespace

// The hash set decides whether the object is new and the vector keeps the order, so both always
// hold the same objects. Null is taken like any other pointer and can therefore be present once.
bool VarTezUserObjectSet::Insert(void* iObject) {
  if (!_index.insert(iObject).second) return false;
  _items.push_back(iObject);
  return true;
}

// Insert and ForEach are defined in this source file, so only code here can instantiate them; the
// results file makes do with Contains, which is inline in the header. A call from another file
// would need the definitions moved there.
template <class Entity>
void VarTezSolverContext::StiffnessTable<Entity>::Insert(Entity* iEntity, double iValue) {
  // An entity enters _order only when its map entry is created, so both hold the same keys and the
  // at() in ForEach cannot throw. Inserting (a, 2), (b, 5), (a, 1) and (a, 2) again is later
  // visited as (a, 1), (a, 2), (b, 5).
  auto [entry, isNew] = _values.try_emplace(iEntity);
  if (isNew) _order.push_back(iEntity);
  entry->second.insert(iValue);
}

template <class Entity>
template <class Visit>
void VarTezSolverContext::StiffnessTable<Entity>::ForEach(Visit iVisit) const {
  for (Entity* entity : _order) {
    for (double value : _values.at(entity)) iVisit(entity, value);
  }
}

// ---- Construction and filling

VarTezSolverContext::VarTezSolverContext(YaxVariationalModel* iModel) : _model(iModel) {
  _solver.reset(_model ? _model->CreateConstraintSolver() : new YaxConstraintSolver(0, 0));
  // The model may give no solver. The context stays usable then: the methods that need one test
  // _solver first, and a Solve that is not trivial answers kNoSolver.
  if (!_solver) return;
  _solver->SetOutputMode(1);
  if (_model && (_model->isMoveMode() || _model->HasSHMBody())) _solver->SetDynamicMoveMode(1);
}

void VarTezSolverContext::AddGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry) return;
  // Repeats are kept in the list. The loops where a second visit would do harm, loading and
  // SaveResults, filter them with a set of their own.
  _geometries.push_back(iGeometry);
  ++_geometryCounts[iGeometry];
}

void VarTezSolverContext::AddConstraint(VarTezConstraint* iConstraint) {
  if (!iConstraint) return;
  _constraints.push_back(iConstraint);
}

void VarTezSolverContext::AddRigidSet(VarTezRigidSet* iRigidSet) {
  // The null test comes first, so null never gets into the index; the insertion is both the test
  // for a repeat and the registration.
  if (!iRigidSet || !_rigidSetIndex.insert(iRigidSet).second) return;
  _rigidSets.push_back(iRigidSet);
}

void VarTezSolverContext::AddVariable(VarTezVariable* iVariable) {
  if (!iVariable || !_variableIndex.insert(iVariable).second) return;
  _variables.push_back(iVariable);
}

void VarTezSolverContext::FixGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry || !_fixedIndex.insert(iGeometry).second) return;
  _fixed.push_back(iGeometry);
}

void VarTezSolverContext::SetFixationStiffness(VarTezGeometry* iGeometry, double iStiffness) {
  _fixationStiffnesses.Insert(iGeometry, iStiffness);
}

void VarTezSolverContext::SetConstraintStiffness(VarTezConstraint* iConstraint, double iStiffness) {
  _constraintStiffnesses.Insert(iConstraint, iStiffness);
}

void VarTezSolverContext::SetSpringStiffness(VarTezConstraint* iConstraint, double iStiffness) {
  _springStiffnesses.Insert(iConstraint, iStiffness);
}

void VarTezSolverContext::SetGeometryMove(VarTezGeometry* iGeometry,
                                          const YaxVariationalTransformation& iMove) {
  if (!iGeometry || !_movedGeometries.insert(iGeometry).second) return;
  // The move is copied, so the caller's transformation may go away before Solve. A later request
  // for the same geometry is dropped without a sign to the caller.
  _geometryMoves.push_back({iGeometry, std::make_unique<YaxVariationalTransformation>(iMove)});
}

const YaxVariationalTransformation* VarTezSolverContext::SetRigidSetMove(
    VarTezRigidSet* iRigidSet, const YaxVariationalTransformation& iMove) {
  if (!iRigidSet) return nullptr;
  auto [entry, isNew] = _rigidSetMoveIndex.try_emplace(iRigidSet, nullptr);
  if (isNew) {
    _rigidSetMoves.push_back({iRigidSet, std::make_unique<YaxVariationalTransformation>(iMove)});
    // The index points at the heap copy, not at the vector element. Growth of _rigidSetMoves moves
    // the unique_ptr but leaves the transformation where it is, so the pointer returned stays good
    // for the life of the context.
    entry->second = _rigidSetMoves.back().transformation.get();
  }
  return entry->second;
}

void VarTezSolverContext::SetConstraintTargetValue(VarTezConstraint* iConstraint, double iValue) {
  // Repeated targets for one constraint are all kept and handed over in order of request. The set
  // beside the list lets GetConstraintStatus know, after the run, which constraints were asked to
  // reach a value.
  _constraintTargets.emplace_back(iConstraint, iValue);
  if (iConstraint) _targetedConstraints.insert(iConstraint);
}

void VarTezSolverContext::SetVariableTargetValue(VarTezVariable* iVariable, double iValue) {
  _variableTargets.emplace_back(iVariable, iValue);
}

void VarTezSolverContext::SetCheckUnsolvableConstraintsMode(bool iOn) {
  if (_solver) _solver->SetCheckUnsolvableConstraintsMode(iOn ? 1 : 0);
}

void VarTezSolverContext::SetDiagnosticsMode() {
  if (_solver) _solver->SetDiagnosticsMode(1);
}

void VarTezSolverContext::UndoRun() {
  if (_solver) _solver->UndoRun();
}

// ---- Rigid sets of geometries

void VarTezSolverContext::RefreshRigidSetIndex() {
  const std::uint64_t revision = VarTezRigidSet::MembershipRevision();
  // The index is stale when a membership changed anywhere or when a rigid set was added here.
  // Comparing the count is enough for the second case because the list only grows and holds no
  // repeats.
  if (_rigidSetIndexValid && _indexedRevision == revision && _indexedRigidSets == _rigidSets.size()) return;
  _firstRigidSet.clear();
  for (VarTezRigidSet* rigidSet : _rigidSets) {
    // try_emplace leaves an existing entry alone: a geometry that belongs to the first and the
    // third listed set stays mapped to the first.
    for (VarTezGeometry* member : rigidSet->GetGeometries()) _firstRigidSet.try_emplace(member, rigidSet);
  }
  _indexedRevision = revision;
  _indexedRigidSets = _rigidSets.size();
  _rigidSetIndexValid = true;
}

VarTezRigidSet* VarTezSolverContext::FindRigidSetOfGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry) return nullptr;
  RefreshRigidSetIndex();
  const auto found = _firstRigidSet.find(iGeometry);
  return found == _firstRigidSet.end() ? nullptr : found->second;
}

bool VarTezSolverContext::IsInsideOneRigidSet(VarTezConstraint* iConstraint) {
  std::vector<VarTezGeometry*> geometries;
  iConstraint->GetGeometries(geometries);
  // A constraint without geometries is not inside any set, so it makes the solver necessary. The
  // test also protects the front() and begin() + 1 below.
  if (geometries.empty()) return false;
  // Only the first set of the first geometry is tried. If that geometry is in sets A and B and the
  // others are in B alone, the answer is false and the solver is run.
  VarTezRigidSet* rigidSet = FindRigidSetOfGeometry(geometries.front());
  if (!rigidSet) return false;
  return std::all_of(geometries.begin() + 1, geometries.end(),
                     [rigidSet](VarTezGeometry* iGeometry) { return rigidSet->IsMember(iGeometry); });
}

// No solver is needed when nothing binds anything, or when every constraint lies inside one rigid
// set, which moves as a whole anyway.
bool VarTezSolverContext::CheckTrivialSolve() {
  // Fixings are looked at before anything else, since the trivial path applies every requested
  // move without regard to them. Variables, target values and constraint stiffnesses play no part
  // in the decision.
  if (!_fixed.empty() || !_fixationStiffnesses.IsEmpty()) return false;
  if (_constraints.empty()) return true;
  if (_rigidSets.empty()) return false;
  return std::all_of(_constraints.begin(), _constraints.end(),
                     [this](VarTezConstraint* iConstraint) { return IsInsideOneRigidSet(iConstraint); });
}

// ---- Loading

int VarTezSolverContext::AddEntitiesToSolver() {
  if (_loaded) return 0;
  // The flag is set before the work, so refusals or a missing solver are not tried again. The
  // refusal codes reach only the caller whose call did the loading; later calls get 0.
  _loaded = true;
  if (!_solver) return 0;
  int rc = 0;
  // Sketches first: the leaves on them are attached as they go in.
  std::unordered_set<VarTezGeometry*> loaded;
  for (bool sketches : {true, false}) {
    for (VarTezGeometry* geometry : _geometries) {
      // The type test must stay in front of the insertion. The other way round, the sketch pass
      // would mark every geometry as loaded and the second pass would find nothing left to add.
      if ((geometry->GetType() == YaxTezType::Sketch) != sketches || !loaded.insert(geometry).second)
        continue;
      rc += geometry->AddToSolver(_solver.get());
    }
  }
  for (VarTezRigidSet* rigidSet : _rigidSets) rc += rigidSet->AddToSolver(_solver.get());
  for (VarTezVariable* variable : _variables) rc += variable->AddToSolver(_solver.get());
  std::unordered_set<VarTezConstraint*> added;
  for (VarTezConstraint* constraint : _constraints) {
    if (!added.insert(constraint).second) continue;
    const int code = constraint->AddToSolver(_solver.get());
    if (code != 0) _failedConstraints.insert(constraint);
    rc += code;
  }
  // FixGeometry lists each geometry once and _loaded lets this loop run once, so each fixed
  // geometry gets exactly one call, which matters for a toggle.
  for (VarTezGeometry* geometry : _fixed) _solver->FixGeometryToggle(geometry->GetTezGeometry());
  _fixationStiffnesses.ForEach([&](VarTezGeometry* iGeometry, double iStiffness) {
    if (iGeometry && iGeometry->GetTezGeometry())
      rc += _solver->SetFixationStiffness(iGeometry->GetTezGeometry(), iStiffness);
  });
  return rc;
}

// ---- Solving

int VarTezSolverContext::Solve() {
  _runs = 0;
  // Decided anew at each Solve and kept, because SaveResults takes its path from it. A trivial
  // problem returns before the solver test, so it succeeds even in a context without a solver.
  _trivial = CheckTrivialSolve();
  if (_trivial) return 0;
  if (!_solver) return kNoSolver;

  // A refusal is only reported. The solve goes on with the entities that did get in, and the code
  // returned comes from the runs alone.
  if (AddEntitiesToSolver() != 0) YaxNoxOutput::GetOut() << "pb model" << '\n';
  ApplyStiffnesses();
  const bool largeMove = HasLargeMove();
  HandMoves();
  HandTargets(1.0);
  const int rc = Run();
  // Only a large move is tried again. A small one that was missed returns the first run's code,
  // and the caller has to ask for the move status to find out.
  if (!largeMove || AllMovesReached()) return rc;
  // Undone, the first run still counts in the answer.
  _solver->UndoRun();
  // If the first run gave 2 and each of the eleven steps gives 0, the answer is 2 although the
  // last run succeeded, and GetNumberOfRuns says 12.
  return rc + ApproachInSteps();
}

void VarTezSolverContext::ApplyStiffnesses() {
  _constraintStiffnesses.ForEach([this](VarTezConstraint* iConstraint, double iStiffness) {
    if (iConstraint) _solver->SetConstraintStiffness(iConstraint->GetTezConstraint(), iStiffness);
  });
  // Without springs the optimisation mode is left untouched; with them it is switched on before
  // the first spring stiffness goes in.
  if (_springStiffnesses.IsEmpty()) return;
  _solver->SetOptimisationMode(1);
  _springStiffnesses.ForEach([this](VarTezConstraint* iConstraint, double iStiffness) {
    if (iConstraint) _solver->SetSpringStiffness(iConstraint->GetTezConstraint(), iStiffness);
  });
}

// A move is large when it does not carry the neighbourhood of the geometry's box centre to within
// 0.26 of the box's largest side. A geometry without modeler geometry has an empty box, so any
// move but the identity is large for it.
bool VarTezSolverContext::HasLargeMove() const {
  const YaxVariationalTransformation identity;
  // Rigid set moves are not measured here, nor checked in AllMovesReached. A context that moves
  // only rigid sets therefore never starts the stepped approach.
  for (const auto& [geometry, move] : _geometryMoves) {
    YaxGeometry* modeler = nullptr;
    YaxBody* body = nullptr;
    geometry->GetGeometry(modeler, body);
    const YaxMathBox box = modeler ? modeler->GetBoundingBox() : YaxMathBox();
    double dx = 0.0, dy = 0.0, dz = 0.0;
    // The 0.0 in the maximum keeps negative lengths from giving a negative tolerance.
    const double size = box.GetLengths(dx, dy, dz) ? std::max({dx, dy, dz, 0.0}) : 0.0;
    YaxMathPoint centre;
    box.GetCenter(centre);
    // For a box of 10 by 4 by 2 the size is 10 and the length tolerance 2.6, while the last
    // tolerance stays 0.26 whatever the size.
    if (!move->IsEqualTo(identity, centre, kLargeMoveShare * size, kLargeMoveShare)) return true;
  }
  return false;
}

void VarTezSolverContext::HandMove(YaxCSGeometry* iTarget, const YaxVariationalTransformation& iMove,
                                   VarTezGeometry* iSized, bool iAs3D) {
  // iAs3D overrules the move's own nature, so that interpolated steps go out in the 3D form.
  if (iMove.is2DTransformation() && !iAs3D) {
    double matrix[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    double vector[2] = {0.0, 0.0};
    iMove.GetMathTransformation2D(matrix, vector);
    _solver->SetDynamicMove2D(iTarget, matrix, vector);
  } else {
    double matrix[3][3];
    double vector[3];
    VarTezMatrixOf(iMove, matrix, vector);
    _solver->SetDynamicMove(iTarget, matrix, vector);
  }
  // Rigid sets come with a null iSized and end here; the rest concerns the sizes of a single
  // geometry.
  if (!iSized) return;
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  const auto& items = deltas.Items();
  if (items.empty()) return;
  double sizes[VarTezGeometry::kParameterCount];
  iSized->GetParams(sizes);
  // This overload takes the sizes to reach, not the changes. With present sizes 5 and 1 and a
  // single delta of 2 it is handed 7 and 1, a missing second delta counting as 0.
  _solver->SetDynamicMove(iTarget, sizes[0] + items[0], sizes[1] + (items.size() > 1 ? items[1] : 0.0));
}

void VarTezSolverContext::HandMoves() {
  for (const auto& [geometry, move] : _geometryMoves) {
    // A geometry without a solver object is passed over here, but AllMovesReached counts it as not
    // reached.
    if (YaxCSGeometry* leaf = geometry->GetTezGeometry()) HandMove(leaf, *move, geometry, false);
  }
  for (const auto& [rigidSet, move] : _rigidSetMoves) {
    if (YaxCSGeometry* set = rigidSet->GetTezRigidSet()) HandMove(set, *move, nullptr, false);
  }
}

// The share iT of each move, from the start place. The interpolation is of the 3D part: a move in
// a sketch's plane is handed as the identity.
void VarTezSolverContext::HandInterpolatedMoves(double iT) {
  const YaxVariationalTransformation identity;
  auto share = [&](const YaxVariationalTransformation& iMove) {
    YaxVariationalTransformation step;
    step.Interpolate(iT, identity, iMove);
    return step;
  };
  for (const auto& [geometry, move] : _geometryMoves) {
    // The step is a temporary that lives until HandMove returns, so HandMove must not keep a
    // reference to it.
    if (YaxCSGeometry* leaf = geometry->GetTezGeometry()) HandMove(leaf, share(*move), geometry, true);
  }
  for (const auto& [rigidSet, move] : _rigidSetMoves) {
    if (YaxCSGeometry* set = rigidSet->GetTezRigidSet()) HandMove(set, share(*move), nullptr, true);
  }
}

// Constraint targets, scaled by iScale, count only for driven dimensions; variable targets are
// handed whole.
void VarTezSolverContext::HandTargets(double iScale) {
  std::vector<YaxCSVariable*> variables;
  std::vector<double> values;
  for (const auto& [constraint, value] : _constraintTargets) {
    // Skipping drops variable and value together, which keeps the two arrays parallel; the solver
    // matches them by position.
    if (!constraint || !constraint->IsValueAsVariable()) continue;
    variables.push_back(constraint->GetCSVariable());
    // The scale multiplies the target itself, not its distance from the present value: a target of
    // 22 at step 2 of 11 is handed as 4.
    values.push_back(value * iScale);
  }
  for (const auto& [variable, value] : _variableTargets) {
    variables.push_back(variable ? variable->GetTezVariable() : nullptr);
    values.push_back(value);
  }
  // The test is on the requests, not on what passed the filter. Targets that were all skipped
  // still lead to a call with a count of 0.
  if (_constraintTargets.empty() && _variableTargets.empty()) return;
  _solver->SetTargetValues(static_cast<int>(variables.size()), variables.data(), values.data());
}

int VarTezSolverContext::Run() {
  ++_runs;
  return _solver->Run();
}

bool VarTezSolverContext::AllMovesReached() const {
  constexpr int kReached = 1;
  return std::all_of(_geometryMoves.begin(), _geometryMoves.end(), [this](const Move<VarTezGeometry>& iMove) {
    const YaxCSGeometry* leaf = iMove.entity->GetTezGeometry();
    return leaf && _solver->GetMoveStatus(leaf) == kReached;
  });
}

// Each step hands a larger share of every move, counted from the start place, so the last one is
// the whole move and the steps do not add up.
int VarTezSolverContext::ApproachInSteps() {
  int rc = 0;
  for (int step = 1; step <= kInterpolationSteps; ++step) {
    // The cast avoids an integer division, which would give 0 for every step but the last. Step 3
    // gives about 0.27, and step 11 exactly 1.
    const double t = static_cast<double>(step) / kInterpolationSteps;
    HandInterpolatedMoves(t);
    HandTargets(t);
    // No run is undone between the steps; all their codes are added up, so one failing step shows
    // in the answer even if the last one succeeds.
    rc += Run();
  }
  return rc;
}

int VarTezSolverContext::RerunWithSoftenedConstraints() {
  if (!_solver) return kNoSolver;
  YaxListPtrYaxCSEntity nodes;
  // The constraints are taken from the solver's own nodes, not from _constraints, and nothing is
  // loaded here. The path back to the user's constraint goes through the node's user object.
  _solver->GetNodes(YaxConstraintSolver::kGeometricConstraintNodes, nodes);
  for (YaxCSEntity* node : nodes) {
    if (!node || !node->IsMatched(YaxTezCode(YaxTezType::AnyGeomConstraint))) continue;
    auto* shadow = static_cast<VarTezConstraint*>(node->GetUserObj());
    YaxVarEntity* entity = shadow ? shadow->GetRefEntity() : nullptr;
    YaxVarBaseConstraint* base = entity ? entity->AsBaseConstraint() : nullptr;
    // This test has to precede the cast below: static_cast checks nothing, so implicit constraints
    // must be gone by then. Nodes without a user constraint behind them drop out here too.
    if (!base || base->IsEquation() == YaxVarBaseConstraint::kImplicitKind) continue;
    if (static_cast<YaxVariationalConstraint*>(base)->CanBeSoftened())
      _solver->SetConstraintStiffness(static_cast<YaxCSConstraint*>(node), kSoftenedStiffness);
  }
  // Goes through Run, so it is counted on top of the runs of the last Solve.
  return Run();
}
