// Construction, modes and loading: every adding call answers 0 or a positive refusal code, and a
// refused entity makes no node.
#include "SolverModel.h"
#include "SolverStatement.h"
#include "YaxConstraintSolver.h"

#include <cmath>

using torvane::solver::IsSupported;
using torvane::solver::LeafKind;
using torvane::solver::LeafKindOf;
using torvane::solver::NodeKind;
using torvane::solver::SolverModel;

namespace {

constexpr int kAccepted = 0;

// The kind of a constraint argument, or None for a null one.
LeafKind ArgumentKind(const YaxCSGeometryLeaf* iLeaf) {
  // None stands for an absent argument, which is how the support table is told of constraints with
  // fewer than three.
  return iLeaf ? LeafKindOf(iLeaf->GetType()) : LeafKind::None;
}

}  // namespace

// Neither argument affects the model, which starts with its own default tolerances.
YaxConstraintSolver::YaxConstraintSolver(int iLevel, int iReserved)
    : _model(std::make_unique<SolverModel>()) {}

// Defined here, where SolverModel is a complete type, as the owning pointer needs in order to
// delete it.
YaxConstraintSolver::~YaxConstraintSolver() = default;

int YaxConstraintSolver::SetTolerances(double iLinear, double iAngular) {
  // Written as a negated comparison so that NaN is refused as well. Infinity passes this line and
  // is refused by the next with another code. Both values are checked before either is stored, so
  // a refused call changes nothing.
  if (!(iLinear > 0.0) || !(iAngular > 0.0)) return kRefusedKind;
  if (!std::isfinite(iLinear) || !std::isfinite(iAngular)) return kRefusedValue;
  _model->linearTolerance = iLinear;
  _model->angularTolerance = iAngular;
  _model->MarkChanged();
  return kAccepted;
}

void YaxConstraintSolver::GetTolerances(double& oLinear, double& oAngular) const {
  oLinear = _model->linearTolerance;
  oAngular = _model->angularTolerance;
}

// Recording and the solving heuristics are the solver's own concern: these modes change nothing.
int YaxConstraintSolver::SetStreamTool(YaxCSStreamToolGM*) { return kAccepted; }
int YaxConstraintSolver::UseNew3DRigidificationHeuristic(int) { return kAccepted; }
int YaxConstraintSolver::SetSolvingMode(int) { return kAccepted; }
int YaxConstraintSolver::SetDynamicMoveMode(int) { return kAccepted; }
int YaxConstraintSolver::SetOutputMode(int) { return kAccepted; }
int YaxConstraintSolver::SetOptimisationMode(int) { return kAccepted; }
int YaxConstraintSolver::SetDegreesOfFreedomMode(int) { return kAccepted; }
int YaxConstraintSolver::SetDiagnosticsMode(int) { return kAccepted; }

int YaxConstraintSolver::SetCheckUnsolvableConstraintsMode(int iMode) {
  // Only stored: the structure is not marked as changed, so a problem already stated stays
  // current.
  _model->checkUnsolvable = iMode;
  return kAccepted;
}

int YaxConstraintSolver::AddSketch(YaxCSSketch* iSketch) {
  if (!iSketch) return kRefusedNull;
  // An entity has a single node, hence one solver at a time. Adding it again to the same solver is
  // accepted and changes nothing; the other adding calls keep the same rule.
  if (iSketch->GetNode()) return iSketch->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  _model->Register(*iSketch, NodeKind::Sketch);
  return kAccepted;
}

int YaxConstraintSolver::AddGeometry(YaxCSGeometryLeaf* iLeaf) {
  if (!iLeaf) return kRefusedNull;
  // A sketch counts as a plane in LeafKindOf, so without this branch it would pass the kind test
  // below and be registered as a leaf.
  if (iLeaf->GetType() == YaxTezType::Sketch) return AddSketch(static_cast<YaxCSSketch*>(iLeaf));
  if (iLeaf->GetNode()) return iLeaf->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  if (LeafKindOf(iLeaf->GetType()) == LeafKind::None) return kRefusedKind;
  _model->Register(*iLeaf, NodeKind::Leaf);
  return kAccepted;
}

int YaxConstraintSolver::AddRigidSet(YaxCSRigidSet* iSet) {
  if (!iSet) return kRefusedNull;
  if (iSet->GetNode()) return iSet->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  _model->Register(*iSet, NodeKind::RigidSet);
  return kAccepted;
}

// Both entities must already be held by this solver; nothing is added on the way. A leaf may
// belong to several sets, but enters each only once.
int YaxConstraintSolver::MoveGeometryToRigidSet(YaxCSGeometryLeaf* iLeaf, YaxCSRigidSet* iSet) {
  if (!iLeaf || !iSet) return kRefusedNull;
  YaxCSNode* leaf = _model->NodeOf(iLeaf);
  YaxCSNode* set = _model->NodeOf(iSet);
  if (!leaf || !set) return kRefusedForeign;
  for (const YaxCSNode* present : leaf->sets)
    if (present == set) return kAccepted;
  // Leaf and set point to each other, and the two lists have to change together.
  leaf->sets.push_back(set);
  set->members.push_back(leaf);
  _model->MarkChanged();
  return kAccepted;
}

int YaxConstraintSolver::AddFreeVariable(YaxCSVariable* iVariable) {
  if (!iVariable) return kRefusedNull;
  if (iVariable->GetNode()) return iVariable->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  _model->Register(*iVariable, NodeKind::Variable);
  return kAccepted;
}

// All checks come before Register, so a refusal leaves no half-built node. The node then gets its
// arguments in the order of the call.
int YaxConstraintSolver::AddConstraint(YaxCSGeomConstraint* iConstraint, YaxCSGeometryLeaf* iLeaf1,
                                       YaxCSGeometryLeaf* iLeaf2, YaxCSGeometryLeaf* iLeaf3) {
  if (!iConstraint || !iLeaf1) return kRefusedNull;
  if (iConstraint->GetNode())
    return iConstraint->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  YaxCSGeometryLeaf* const leaves[3] = {iLeaf1, iLeaf2, iLeaf3};
  std::vector<YaxCSNode*> args;
  args.reserve(3);
  for (YaxCSGeometryLeaf* leaf : leaves) {
    if (!leaf) continue;
    YaxCSNode* node = _model->NodeOf(leaf);
    if (!node) return kRefusedForeign;
    args.push_back(node);
  }
  // Null leaves were skipped above, so a third leaf without a second would have moved into the
  // second position.
  if (!iLeaf2 && iLeaf3) return kRefusedNull;
  // The table judges the kinds alone; CanState below then judges these very arguments.
  if (!IsSupported(iConstraint->GetType(), ArgumentKind(iLeaf1), ArgumentKind(iLeaf2), ArgumentKind(iLeaf3)))
    return kRefusedPair;
  if (!torvane::solver::CanState(iConstraint->GetType(), args)) return kRefusedKind;
  YaxCSNode* node = _model->Register(*iConstraint, NodeKind::Constraint);
  node->args = std::move(args);
  // Picks up a variable that SetConstraintVariable bound before the constraint was added.
  node->variable = _model->TakeLaterBinding(iConstraint);
  return kAccepted;
}

int YaxConstraintSolver::AddPattern(YaxCSPattern* iPattern) {
  if (!iPattern) return kRefusedNull;
  if (iPattern->GetNode()) return iPattern->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  YaxCSNode* line = _model->NodeOf(iPattern->GetLine());
  // The node is tested first, so the type is read only from a line that this solver holds.
  if (!line || LeafKindOf(iPattern->GetLine()->GetType()) != LeafKind::Line) return kRefusedForeign;
  if (iPattern->GetType() != YaxTezType::LinearPattern && iPattern->GetType() != YaxTezType::CircularPattern)
    return kRefusedKind;
  // The line takes position 0, so leaf i of the pattern stands at position i + 1.
  std::vector<YaxCSNode*> args{line};
  for (YaxCSGeometryLeaf* leaf : iPattern->GetLeaves()) {
    // A null leaf is allowed and keeps its position as a null argument, so that the later
    // instances do not move up. Code that walks the arguments of a pattern must expect nulls.
    YaxCSNode* node = leaf ? _model->NodeOf(leaf) : nullptr;
    if (leaf && !node) return kRefusedForeign;
    args.push_back(node);
  }
  // Steps not yet held are added as free variables, and null steps are passed over. This waits
  // until line, type and leaves are accepted, so that their refusal adds no variables.
  for (YaxCSVariable* step : iPattern->GetSteps())
    if (step && !_model->NodeOf(step) && AddFreeVariable(step) != kAccepted) return kRefusedForeign;
  YaxCSNode* node = _model->Register(*iPattern, NodeKind::Pattern);
  node->args = std::move(args);
  return kAccepted;
}

int YaxConstraintSolver::AddEquation(YaxCSEquation* iEquation) {
  if (!iEquation) return kRefusedNull;
  if (iEquation->GetNode()) return iEquation->GetNode()->owner == _model.get() ? kAccepted : kRefusedForeign;
  // The cast below relies on this test.
  if (iEquation->GetType() != YaxTezType::LinearEquation) return kRefusedKind;
  std::vector<YaxCSNode*> args;
  for (YaxCSVariable* variable : static_cast<YaxCSLinearEquation*>(iEquation)->GetVariables()) {
    // A null variable refuses the equation, whereas a null step in a pattern is allowed.
    if (!variable) return kRefusedNull;
    if (!_model->NodeOf(variable) && AddFreeVariable(variable) != kAccepted) return kRefusedForeign;
    // Looked up afresh, since the call above may just have made the node.
    args.push_back(_model->NodeOf(variable));
  }
  YaxCSNode* node = _model->Register(*iEquation, NodeKind::Equation);
  node->args = std::move(args);
  return kAccepted;
}

// A variable not yet held is added first, and its own refusal code is passed on. A new binding on
// a held constraint replaces the former one.
int YaxConstraintSolver::SetConstraintVariable(YaxCSConstraint* iConstraint, YaxCSVariable* iVariable) {
  if (!iConstraint || !iVariable) return kRefusedNull;
  if (!_model->NodeOf(iVariable)) {
    const int code = AddFreeVariable(iVariable);
    if (code != kAccepted) return code;
  }
  // Any constraint is accepted; only a dimension uses its variable. One not yet added gets it when
  // it is.
  if (YaxCSNode* node = _model->NodeOf(iConstraint))
    node->variable = _model->NodeOf(iVariable);
  else
    _model->BindLater(iConstraint, _model->NodeOf(iVariable));
  _model->MarkChanged();
  return kAccepted;
}

// Shared check of the setters below: a null answer comes with the code to return, and null
// entities are told apart from those this solver does not hold.
YaxCSNode* YaxConstraintSolver::Held(const YaxCSEntity* iEntity, int& oCode) const {
  YaxCSNode* node = _model->NodeOf(iEntity);
  oCode = !iEntity ? kRefusedNull : (!node ? kRefusedForeign : kAccepted);
  return node;
}

// Sets the flag and does not flip it, so a second call leaves the geometry fixed. The flag is
// separate from the stiffness below, and IsFixed answers true for either.
int YaxConstraintSolver::FixGeometryToggle(YaxCSGeometry* iGeometry) {
  int code = kAccepted;
  YaxCSNode* node = Held(iGeometry, code);
  if (!node) return code;
  node->fixed = true;
  _model->MarkChanged();
  return kAccepted;
}

int YaxConstraintSolver::SetFixationStiffness(YaxCSGeometry* iGeometry, double iStiffness) {
  int code = kAccepted;
  YaxCSNode* node = Held(iGeometry, code);
  if (!node) return code;
  if (!std::isfinite(iStiffness)) return kRefusedValue;
  // The last call counts: a positive stiffness is a rank, any other a hard fixation.
  node->fixationRank = iStiffness > 0.0 ? iStiffness : 0.0;
  // A stiffness of 5 gives rank 5 and no hard fixation; 0 or -1 gives rank 0 and a hard one. NaN
  // was refused above, so the negation means zero or less.
  node->stiffFixed = !(iStiffness > 0.0);
  _model->MarkChanged();
  return kAccepted;
}

// The value is stored as given, but only a rank above 0 makes the constraint soft; zero or less
// leaves it hard.
int YaxConstraintSolver::SetConstraintStiffness(YaxCSConstraint* iConstraint, double iStiffness) {
  int code = kAccepted;
  YaxCSNode* node = Held(iConstraint, code);
  if (!node) return code;
  if (!std::isfinite(iStiffness)) return kRefusedValue;
  // The last call of the two counts: a soft constraint is no spring, and a hard one neither.
  node->constraintRank = iStiffness;
  node->springRank = 0.0;
  _model->MarkChanged();
  return kAccepted;
}

// Mirror of SetConstraintStiffness: each clears the other's rank, so a constraint is never soft
// and a spring at once. A stiffness of 0 here leaves it neither.
int YaxConstraintSolver::SetSpringStiffness(YaxCSConstraint* iConstraint, double iStiffness) {
  int code = kAccepted;
  YaxCSNode* node = Held(iConstraint, code);
  if (!node) return code;
  if (!std::isfinite(iStiffness)) return kRefusedValue;
  node->springRank = iStiffness;
  node->constraintRank = 0.0;
  _model->MarkChanged();
  return kAccepted;
}

// Independent of the two ranks above, and only finiteness is checked. A node starts with a
// softness of 1.
int YaxConstraintSolver::SetConstraintLeadingSoftness(YaxCSConstraint* iConstraint, double iSoftness) {
  int code = kAccepted;
  YaxCSNode* node = Held(iConstraint, code);
  if (!node) return code;
  if (!std::isfinite(iSoftness)) return kRefusedValue;
  node->leadingSoftness = iSoftness;
  _model->MarkChanged();
  return kAccepted;
}
