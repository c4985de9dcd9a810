// The solver context: results, statuses, diagnoses, removal and release.
#include <unordered_set>

#include "VarTezRigidSet.h"
#include "YaxConstraintSolver.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "bridge/VarTezVariable.h"
#include "bridge/leaves/YaxVarTezGeometries.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"

namespace {

// The neutral answer about a constraint that the solver does not hold.
constexpr int kNoNode = YaxTezStatusNoNode;
// What an answer about a null or unknown entity is when the solver would refuse it.
constexpr int kRefused = 1;

// With iWithNull, entities without a user object are recorded as null, but the set keeps one null
// only: three such entities add a single entry. The target is added to, not cleared, so a caller
// can gather several answers in one set.
void InsertUserObjects(const YaxListPtrYaxCSEntity& iEntities, VarTezUserObjectSet& ioObjects,
                       bool iWithNull) {
  for (YaxCSEntity* entity : iEntities) {
    void* object = entity ? entity->GetUserObj() : nullptr;
    if (object || iWithNull) ioObjects.Insert(object);
  }
}

// The leaves whose motion the callbacks reset: only the library's own 3D sized shapes.
void ResetSizedShapeMotion(YaxCSEntity* iEntity) {
  // dynamic_cast gives null for a null pointer as for a foreign type, so null entries and other
  // leaves pass through all five tests untouched.
  if (auto* cylinder = dynamic_cast<YaxVarTezCylinder*>(iEntity)) cylinder->ResetTransformation();
  if (auto* cone = dynamic_cast<YaxVarTezCone*>(iEntity)) cone->ResetTransformation();
  if (auto* torus = dynamic_cast<YaxVarTezTorus*>(iEntity)) torus->ResetTransformation();
  if (auto* sphere = dynamic_cast<YaxVarTezSphere*>(iEntity)) sphere->ResetTransformation();
  if (auto* circle = dynamic_cast<YaxVarTezCircle*>(iEntity)) circle->ResetTransformation();
}

}  // namespace

// ---- Results

void VarTezSolverContext::ApplyTrivialMoves() {
  // Nothing marks these moves as done, so a second SaveResults after a trivial solve would apply
  // them again.
  for (const auto& [geometry, move] : _geometryMoves) geometry->ApplyTransformation(*move, false, true);
  for (const auto& [rigidSet, move] : _rigidSetMoves) rigidSet->ApplyTransformation(*move);
}

void VarTezSolverContext::SaveResults() {
  // The moves go in before the loop below, which saves the geometries on the trivial path as well.
  if (_trivial) ApplyTrivialMoves();
  // A geometry listed twice is saved once: a second save would count its sizes twice and lose a
  // rigid shape's placement.
  std::unordered_set<VarTezGeometry*> saved;
  for (VarTezGeometry* geometry : _geometries) {
    if (saved.insert(geometry).second) geometry->SaveTransformation();
  }
  // On the trivial path the rigid sets already took their moves in ApplyTrivialMoves and no run
  // produced a transformation to save.
  if (!_trivial) {
    for (VarTezRigidSet* rigidSet : _rigidSets) rigidSet->SaveTransformation();
  }
  const bool satisfied = IsGeometrySatisfied();
  for (VarTezConstraint* constraint : _constraints) {
    constraint->SaveHelpPoints();
    // The flag is only ever raised here. When the geometry is not satisfied, each constraint keeps
    // the flag it had.
    if (satisfied) constraint->SetSolvedFlag(1);
  }
  // A trivial solve computed no variable values, so the variables keep theirs.
  if (!_trivial) {
    for (VarTezVariable* variable : _variables) variable->SaveValue();
  }
}

// Without a solver nothing can contradict the geometry, so the answer is true and SaveResults
// marks the constraints as solved.
bool VarTezSolverContext::IsGeometrySatisfied() const { return !_solver || _solver->IsGeometrySatisfied(); }

bool VarTezSolverContext::IsSolutionUnchanged() const {
  // Both conditions settle the question without visiting the entities: no solver could have moved
  // anything, or the start was already a solution.
  if (!_solver || _solver->IsInitiallySatisfied()) return true;
  for (VarTezGeometry* geometry : _geometries) {
    YaxVariationalTransformation last;
    geometry->GetLastTransfo(last);
    // One geometry whose last transformation is not the identity is enough to call the solution
    // changed. The rigid sets are asked separately, through the solver.
    if (!last.IsIdentity()) return false;
  }
  for (VarTezRigidSet* rigidSet : _rigidSets) {
    if (_solver->HasTransformation(rigidSet->GetTezRigidSet())) return false;
  }
  return true;
}

void VarTezSolverContext::InitializeHelpPoints() {
  if (_solver) _solver->InitializeHelpPoints();
}

void VarTezSolverContext::ResetCallbackTransformations() {
  if (!_solver) return;
  YaxListPtrYaxCSEntity leaves;
  // Works on the leaves the solver reports for its callbacks, not on _geometries, so it depends on
  // what has been loaded.
  _solver->GetCallbacks(YaxTezCode(YaxTezType::AnyLeaf), leaves);
  for (YaxCSEntity* leaf : leaves) ResetSizedShapeMotion(leaf);
}

// ---- Statuses

int VarTezSolverContext::GetGeometryStatus(VarTezGeometry* iGeometry) const {
  // No solver, a null geometry and a geometry without a solver object all get the same answer, as
  // if there had been no run.
  if (!_solver || !iGeometry || !iGeometry->GetTezGeometry()) return YaxTezStatusNoRun;
  return _solver->GetStatus(iGeometry->GetTezGeometry());
}

int VarTezSolverContext::GetConstraintStatus(VarTezConstraint* iConstraint) const {
  if (!_solver || !iConstraint) return kNoNode;
  if (YaxCSGeomConstraint* constraint = iConstraint->GetTezConstraint()) {
    const int status = _solver->GetStatus(constraint);
    // A driven dimension whose variable the hard constraints settle, or over-settle, did not reach
    // its target: it holds, but with one that is broken.
    const bool drivenAndBlocked = iConstraint->IsValueAsVariable() && status != YaxTezStatusFixed &&
                                  _targetedConstraints.contains(iConstraint);
    // A constraint whose own status is fixed is exempt and keeps that status even with a target.
    // For the others, a variable status other than the two tested below also leaves the
    // constraint's own status standing.
    if (drivenAndBlocked) {
      const int variable = _solver->GetStatus(iConstraint->GetCSVariable());
      if (variable == YaxTezStatusSatisfied || variable == YaxTezStatusOverDefined)
        return YaxTezStatusOverDefinedWithBroken;
    }
    return status;
  }
  if (YaxCSLinearEquation* equation = iConstraint->GetTezEquation()) {
    const int status = _solver->GetStatus(equation);
    int count = 0;
    YaxCSVariable* const* variables = nullptr;
    equation->GetVariables(count, variables);
    for (int i = 0; i < count; ++i) {
      // One variable that is not fixed is enough to trust the solver's status for the equation.
      // With three variables, two fixed and one free, that status is returned; with all three
      // fixed the loop runs out and the answer is over-defined with broken. Null entries are
      // skipped and do not count as free.
      if (variables[i] && _solver->GetStatus(variables[i]) != YaxTezStatusFixed) return status;
    }
    return YaxTezStatusOverDefinedWithBroken;
  }
  return kNoNode;
}

bool VarTezSolverContext::HasTransformation(VarTezGeometry* iGeometry) const {
  return _solver && iGeometry && _solver->HasTransformation(iGeometry->GetTezGeometry());
}

bool VarTezSolverContext::IsMoveStatus2(VarTezGeometry* iGeometry) const {
  constexpr int kMovedNotReached = 2;
  if (!_solver || !iGeometry || !iGeometry->GetTezGeometry()) return false;
  // Status 1, which AllMovesReached looks for, and every other value give false: a geometry that
  // did not move at all is not reported here.
  return _solver->GetMoveStatus(iGeometry->GetTezGeometry()) == kMovedNotReached;
}

void VarTezSolverContext::GetRigidCurves(YaxListPtr<VarTezGeometry>& ioCurves) const {
  for (VarTezGeometry* geometry : _geometries) {
    const YaxTezType type = geometry->GetType();
    // Repeats are not filtered, so a curve listed twice is appended twice.
    if (type == YaxTezType::Curve || type == YaxTezType::Curve2D) ioCurves.Append(geometry);
  }
}

// ---- Diagnoses

int VarTezSolverContext::GetConnexComponent(VarTezEntity* iEntity, VarTezUserObjectSet& ioUserObjects) {
  // Loading comes before the argument is tested, so even a question that is refused leaves the
  // solver loaded.
  AddEntitiesToSolver();
  if (!_solver || !iEntity) return kRefused;
  YaxCSEntity* object = nullptr;
  switch (iEntity->GetType()) {
    case VarTezEntity::Geometry: object = static_cast<VarTezGeometry*>(iEntity)->GetCSGeometryLeaf(); break;
    case VarTezEntity::Constraint: {
      auto* constraint = static_cast<VarTezConstraint*>(iEntity);
      object = constraint->GetTezConstraint();
      // A constraint may be held as a linear equation instead of a geometric constraint, so the
      // equation is tried when there is no geometric object.
      if (!object) object = constraint->GetTezEquation();
      break;
    }
    case VarTezEntity::RigidSet: object = static_cast<VarTezRigidSet*>(iEntity)->GetTezRigidSet(); break;
    default: break;
  }
  if (!object) return kRefused;
  YaxListPtrYaxCSEntity component;
  const int rc = _solver->GetConnexComponentFromEntity(object, component);
  // Solver entities without a user object are left out, so the set can be smaller than the
  // component.
  InsertUserObjects(component, ioUserObjects, false);
  return rc;
}

int VarTezSolverContext::IsRedundant(VarTezConstraint* iConstraint, VarTezUserObjectSet& ioDimensions,
                                     VarTezUserObjectSet& ioLogical) {
  AddEntitiesToSolver();
  if (!_solver || !iConstraint) return 0;
  YaxListPtrYaxCSEntity dimensions, logical;
  const int redundancy = _solver->IsRedundant(iConstraint->GetTezConstraint(), dimensions, logical);
  // Unlike the other queries, this one keeps null, so a redundancy that involves an entity without
  // a user object still leaves a trace in the set.
  InsertUserObjects(dimensions, ioDimensions, true);
  InsertUserObjects(logical, ioLogical, true);
  return redundancy;
}

void VarTezSolverContext::EvalDiscrepancy(VarTezConstraint* iConstraint, double& oDiscrepancy, double& oValue,
                                          int& oStatus) {
  // Starts as broken, so every early return reads as a constraint that could not be evaluated,
  // with a discrepancy and value of 0.
  oStatus = 1;
  oDiscrepancy = 0.0;
  oValue = 0.0;
  const int loading = AddEntitiesToSolver();
  if (loading != 0 || !_solver || !iConstraint) return;
  YaxCSConstraint* object = iConstraint->GetTezConstraint();
  if (!object) object = iConstraint->GetTezEquation();
  if (object) oStatus = _solver->EvalDiscrepancy(object, oDiscrepancy, oValue, nullptr, nullptr, true);
}

void VarTezSolverContext::GetMaxDiscrepancy(double& oMax, int& oCount) {
  oMax = 0.0;
  oCount = 0;
  for (VarTezConstraint* constraint : _constraints) {
    // A constraint that was given a stiffness of its own is left out of both the maximum and the
    // count.
    if (_constraintStiffnesses.Contains(constraint)) continue;
    double discrepancy = 0.0;
    double value = 0.0;
    int status = 0;
    EvalDiscrepancy(constraint, discrepancy, value, status);
    oMax = std::max(oMax, discrepancy);
    // The discrepancy is measured in tolerances, so exactly 1 still passes: 0.4, 1.0 and 3.5 give
    // a maximum of 3.5 and a count of 1. A constraint that cannot be evaluated keeps 0 and adds
    // nothing, and its status is not looked at.
    if (discrepancy > 1.0) ++oCount;
  }
}

void VarTezSolverContext::ComputeChirality(VarTezConstraint* iConstraint, YaxCAlignment& oAlignment,
                                           YaxTezSurfaceOrientation& oOrientation, YaxTezHalfSpace& oFirst,
                                           YaxTezHalfSpace& oSecond) {
  // For a null constraint, or without a solver, the four outputs are not written, so the caller
  // has to give them values beforehand.
  if (!iConstraint) return;
  AddEntitiesToSolver();
  if (!_solver) return;
  int alignment = 0, orientation = 0, first = 0, second = 0;
  _solver->ComputeChirality(iConstraint->GetTezConstraint(), alignment, orientation, first, second);
  oAlignment = static_cast<YaxCAlignment>(alignment);
  oOrientation = static_cast<YaxTezSurfaceOrientation>(orientation);
  oFirst = static_cast<YaxTezHalfSpace>(first);
  oSecond = static_cast<YaxTezHalfSpace>(second);
}

void VarTezSolverContext::ReduceTransformation(VarTezGeometry* iGeometry,
                                               const YaxVariationalTransformation& iTransformation,
                                               YaxVariationalTransformation& oReduced) {
  AddEntitiesToSolver();
  YaxMathTransformation map;
  iTransformation.GetMathTransformation(map);
  double matrix[3][3];
  double vector[3];
  YaxVariationalUtilities::Convert(map, matrix, vector);
  // The solver reduces matrix and vector in place. Without a solver or a geometry they stay as
  // converted, and the result is the requested transformation, not reduced.
  if (_solver && iGeometry) _solver->ReduceTransformation(iGeometry->GetCSGeometryLeaf(), matrix, vector);
  // The result is built from the matrix and vector alone, so it carries only the 3D part of the
  // request.
  oReduced = YaxVariationalTransformation(matrix, vector);
}

// ---- Queries that do not load

int VarTezSolverContext::GetLeadingConstraintStatus(VarTezConstraint* iConstraint,
                                                    VarTezUserObjectSet& ioLoop) const {
  if (!_solver || !iConstraint) return 0;
  YaxListPtrYaxCSEntity loop;
  const int status = _solver->GetLeadingConstraintStatus(iConstraint->GetTezConstraint(), loop);
  InsertUserObjects(loop, ioLoop, false);
  return status;
}

int VarTezSolverContext::GetDegreesOfFreedom(VarTezGeometry* iGeometry, unsigned& oTranslations,
                                             unsigned& oRotations, unsigned& oScrews, int oStatus[6],
                                             double oRows[6][7]) {
  // All outputs are cleared first, so that a refusal leaves zeros and not whatever the caller's
  // arrays held.
  oTranslations = oRotations = oScrews = 0;
  for (int i = 0; i < 6; ++i) {
    oStatus[i] = 0;
    for (int j = 0; j < 7; ++j) oRows[i][j] = 0.0;
  }
  if (!_solver) return kRefused;
  // The mode is switched on at the first question and is not switched off again.
  _solver->SetDegreesOfFreedomMode(1);
  int translations = 0, rotations = 0, screws = 0;
  const int rc = _solver->GetDegreesOfFreedom(iGeometry ? iGeometry->GetTezGeometry() : nullptr, translations,
                                              rotations, screws, oStatus, oRows);
  // A negative count is cut to 0 before the cast, since -1 as a 32-bit unsigned would read as
  // 4294967295.
  oTranslations = static_cast<unsigned>(std::max(translations, 0));
  oRotations = static_cast<unsigned>(std::max(rotations, 0));
  oScrews = static_cast<unsigned>(std::max(screws, 0));
  return rc;
}

// ---- Removal

void VarTezSolverContext::RemoveConstraint(VarTezConstraint* iConstraint) {
  if (!iConstraint) return;
  // Removes every listing of the constraint, so the destructor will not visit it again.
  std::erase(_constraints, iConstraint);
  _failedConstraints.erase(iConstraint);
  if (!_solver) return;
  if (YaxCSConstraint* object = iConstraint->GetTezConstraint())
    _solver->EraseNode(object);
  else if (YaxCSConstraint* equation = iConstraint->GetTezEquation())
    _solver->EraseNode(equation);
  // The solver drops the node first and the shadow frees the object afterwards; in the other order
  // the solver would be left with a pointer to a deleted object.
  iConstraint->RemoveTezObjects();
}

void VarTezSolverContext::RemoveGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry) return;
  std::erase(_geometries, iGeometry);
  _geometryCounts.erase(iGeometry);
  // The lists are already updated at this point; without a solver object there is no node to erase
  // and nothing to free.
  if (!_solver || !iGeometry->GetTezGeometry()) return;
  _solver->EraseNode(iGeometry->GetTezGeometry());
  iGeometry->RemoveTezObjects();
}

void VarTezSolverContext::RefreshGeometry(VarTezGeometry* iGeometry) {
  if (iGeometry) iGeometry->RefreshTezGeometry(_solver.get());
}

// ---- Release

// Every solver object of a listed shadow is deleted once, by its shadow, after the solver let go of
// it; what the solver holds besides (constraints it made itself) goes with the solver's nodes.
void VarTezSolverContext::ReleaseSolverObjects() {
  YaxListPtrYaxCSEntity nodes;
  // The node list has to be fetched while the solver is alive, for it is the only record of the
  // constraints the solver made itself.
  if (_solver) _solver->GetNodes(YaxConstraintSolver::kEveryNode, nodes);
  std::unordered_set<const YaxCSEntity*> owned;
  // The addresses are collected before any RemoveTezObjects call, because afterwards the shadows
  // no longer know their solver objects. A null that gets in does no harm.
  for (VarTezGeometry* geometry : _geometries) owned.insert(geometry->GetTezGeometry());
  for (VarTezConstraint* constraint : _constraints) constraint->CollectTezObjects(owned);
  for (VarTezRigidSet* rigidSet : _rigidSets) {
    owned.insert(rigidSet->GetTezRigidSet());
    // Members count as owned even when they are not listed as geometries themselves, so the last
    // loop does not delete their leaves.
    for (VarTezGeometry* member : rigidSet->GetGeometries()) owned.insert(member->GetTezGeometry());
  }
  for (VarTezVariable* variable : _variables) owned.insert(variable->GetTezVariable());
  // The solver goes before the objects it refers to, so its destructor cannot meet one that is
  // already deleted.
  _solver.reset();
  _model = nullptr;

  for (VarTezGeometry* geometry : _geometries) geometry->RemoveTezObjects();
  for (VarTezConstraint* constraint : _constraints) constraint->RemoveTezObjects();
  for (VarTezRigidSet* rigidSet : _rigidSets) rigidSet->RemoveTezObjects();
  for (VarTezVariable* variable : _variables) variable->RemoveTezObjects();
  for (YaxCSEntity* node : nodes) {
    // Only the address is compared. Owned nodes may have been deleted by their shadows just above,
    // so a node must not be dereferenced before this test.
    if (!owned.contains(node)) delete node;
  }
}

// The listed shadows must still be alive here, since the release calls each of them. The
// destructor is defined in a source file because destroying _solver needs the complete solver
// type, which the header only declares.
VarTezSolverContext::~VarTezSolverContext() { ReleaseSolverObjects(); }
