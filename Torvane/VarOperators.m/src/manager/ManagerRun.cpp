// The manager's run: building or re-seeding the model, the kind of run, and the per-level steps.
#include <algorithm>

#include "YaxBody.h"
#include "YaxGlobalDRepModification.h"
#include "YaxMathPlane.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVarBaseConstraint.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalDRepManager.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"
#include "groups/YaxVariationalGroupBuilder.h"
#include "loading/YaxVarMovePropagator.h"
#include "loading/YaxVarRelationLoader.h"
#include "loading/YaxVarUserMoveLoader.h"
#include "manager/ManagerTrace.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// A manager repeats its run for post-solving at most this often in its whole life.
constexpr int kMaxReruns = 5;

// Read in two places: FinalAnswer, where it lets a model error replace the run's result, and
// DiagnoseLevel, where it decides whether the second cluster diagnosis counts in the return code.
bool ErrorsAnswerTwo() { return YaxVarSwitches().VariationalNotNotReturnErrorsInDiag; }

}  // namespace

int YaxVariationalManagerImpl::LoadInputs() { return YaxVarRelationLoader(*_model, _settings).LoadInputs(); }

// The output tells ReseedLaterRun whether moving sets disappeared, in which case the group levels
// it kept no longer hold and are computed again.
void YaxVariationalManagerImpl::LoadUserMoves(bool& oMovingSetsRemoved) {
  YaxVarUserMoveLoader(*_model, _settings).LoadUserMoves(oMovingSetsRemoved);
}

void YaxVariationalManagerImpl::PropagateMoves() {
  YaxVarMovePropagator(*_model, _settings).PropagateMoves();
}

// The old context is destroyed before the new one is built. Assigning directly would construct the
// second while the first was still alive on the same model.
void YaxVariationalManagerImpl::NewSolverContext() {
  _solverContext.reset();
  _solverContext = std::make_unique<VarTezSolverContext>(_model.get());
}

// Prepares the model by a first load or by re-seeding, then picks one kind of run from the
// settings. Errors while preparing are returned directly, without passing through FinalAnswer.
int YaxVariationalManagerImpl::RunOperator() {
  _diagnosisState = -1;
  if (Tracing()) Trace() << " YaxVariationalManagerImpl::RunOperator \n";
  if (!_model) return YaxVariationalManagerRun_NoModel;
  // A first run that stopped half way, or a diagnosis run, left a filled model: loading again into
  // it would double its supports, equations and constructions.
  if (_settings.firstRunPending && _loadedOnce) RestartFirstRun();
  // The builder is kept for later runs and holds a plain pointer to the model, so it must not
  // outlive the model it was made with.
  if (!_groupBuilder)
    _groupBuilder = std::make_unique<YaxVariationalGroupBuilder>(_settings.baseServices,
                                                                 _settings.cellTracker, _model.get());
  _model->SetWarningMode(GetWarningMode());
  // Each run starts with an empty modification. One from the previous run that the caller did not
  // collect is destroyed here.
  _globalModification = std::make_unique<YaxGlobalDRepModification>(_model->GetConfig());
  _globalModificationFilled = false;

  if (_settings.firstRunPending) {
    const int rc = RunFirstLoad();
    if (rc != 0) return rc;
  } else {
    const int rc = ReseedLaterRun();
    if (rc != 0) return rc;
  }
  CheckMovesInDegreesOfFreedom();

  int result = 0;
  if (_settings.hasGeometricConstraints && _settings.hasMatchConstraints) {
    // Geometric and match relations together are solved by nothing.
  } else if (_settings.hasMatchConstraints) {
    RunMatchOnly();
  } else if (!_settings.diagnosticsOnly) {
    result = RunMoveOrUpdate();
  } else {
    result = RunDiagnosis();
  }
  return FinalAnswer(result);
}

// With the switch on, an error recorded in the model overrides the result, even if the run itself
// answered 0. With it off, the result passes through unchanged.
int YaxVariationalManagerImpl::FinalAnswer(int iResult) const {
  if (_model && _model->hasError() && ErrorsAnswerTwo()) return YaxVariationalManagerRun_Error;
  return iResult;
}

int YaxVariationalManagerImpl::RunFirstLoad() {
  // Set before loading, so that a load that fails half way is also recognised by RunOperator and
  // restarted.
  _loadedOnce = true;
  const int rc = LoadInputs() + _model->CheckModel();
  if (rc != 0) return rc;
  if (CheckPrismInput() != 0) {
    // The model is loaded even though the prism check failed, so the next run re-seeds it and
    // repeats the check instead of loading again.
    _settings.firstRunPending = false;
    return YaxVariationalManagerRun_Error;
  }
  _settings.hasSheetMetalBody = false;
  // One sheet metal body is enough, and the loop condition ends the search there. The flag later
  // selects the cursor's step mode and the way SolveLevel keeps its results.
  for (int i = 0; i < _model->NumberOfBodies() && !_settings.hasSheetMetalBody; ++i)
    _settings.hasSheetMetalBody = _model->IsSHMBody(_model->GetBody(i));
  return 0;
}

// Keeps the loaded entities and replaces what depends on the previous run. Old results and user
// moves go first, then the current moves are loaded, and what derives from them is refreshed last.
int YaxVariationalManagerImpl::ReseedLaterRun() {
  ResetForRun();
  // The count stays zero until a run has been repeated for post-solving. From then on the inputs
  // that post-solving left on the geometries are kept, because the repeat is there to use them.
  if (_nbRuns == 0)
    for (int i = 0; i < _model->NumberOfGeometries(); ++i)
      if (YaxVariationalGeometry* geometry = _model->GetGeometry(i)) geometry->ClearPostSolvingInputs();
  // Earlier user transformations are taken off before LoadUserMoves brings in the current ones, so
  // that old and new moves do not mix. A move without a body is looked up through the manager's
  // factory.
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    YaxBody* body = _model->GetUserMovedBody(i);
    YaxVariationalGeometry* geometry = _model->GetAssociatedVariationalGeometry(
        body ? body->GetContainer() : _factory, body, _model->GetUserMovedGeometry(i), 0);
    if (geometry) geometry->ResetUserTransformation();
  }
  bool movingSetsRemoved = false;
  LoadUserMoves(movingSetsRemoved);
  // ResetForRun has deleted the rotation axes. If the moving sets are unchanged the levels still
  // hold, and each group just adds its axis again; if some were removed, the levels are
  // recomputed.
  if (movingSetsRemoved)
    _nbGroupLevels = _groupBuilder->ComputeResolutionIndex();
  else
    for (int i = 0; i < _model->NumberOfAllGroups(); ++i)
      if (YaxVariationalGroup* group = _model->GetAllGroup(i)) group->AddRotationAxis();
  // This has to follow the loading of user moves, since the transformation of an internal
  // geometry's source may just have changed.
  for (int i = 0; i < _model->NumberOfInternalGeometries(); ++i)
    if (YaxVariationalInternalGeometry* internal = _model->GetInternalGeometry(i))
      internal->UpdateSourceTransformation();
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i)) constraint->ResetSolved();
  if (CheckPrismInput() != 0) return YaxVariationalManagerRun_Error;
  if (_model->isMoveMode()) AdjustMovesToLowestLevel();
  for (int i = 0; i < _model->NumberOfBodies(); ++i)
    if (YaxVariationalDRepManager* design = _model->FindDRepManagerFromBody(_model->GetBody(i)))
      design->UpdatePatternsSpacing();
  return 0;
}

// Match relations are handled without group levels. Diagnosis measures continuity and changes
// nothing by an operator, while a real run applies the match operators one after the other.
void YaxVariationalManagerImpl::RunMatchOnly() {
  if (_settings.diagnosticsOnly) {
    for (int i = 0; i < _model->NumberOfConstraints(); ++i)
      if (YaxVariationalConstraint* constraint = _model->GetConstraint(i))
        constraint->ComputeMatchContinuity();
  } else {
    YaxRawCollint order;
    // The order matters because one match can build on the result of another. FindConstraintCycles
    // gives constraint indexes in the order in which they are to run.
    FindConstraintCycles(order);
    for (int index : order)
      if (YaxVariationalConstraint* constraint = _model->GetConstraint(index)) constraint->RunMatchOperator();
  }
  // No level is walked in a match run, so there is no cursor to pass.
  DiagnoseClusters(nullptr);
}

// The run that really moves geometry: build or refresh the groups, solve level by level,
// post-solve, then check and publish. A post-solving that changes the inputs makes the whole run
// start again.
int YaxVariationalManagerImpl::RunMoveOrUpdate() {
  if (Tracing()) Trace() << " ---------------------\n \t Run MUC or Update \n ---------------------";
  if (_settings.firstRunPending) {
    // The order counts. Moves and added entities must be in the model before BuildGroups sorts it,
    // levels can be computed only on built groups, and moving set transformations are applied once
    // the levels exist.
    PropagateMoves();
    AddSelectionG1BoundaryEdges();
    AddMultiEdgeInnerVertices();
    AddClonekitInstanceGroups();
    _groupBuilder->BuildGroups();
    _nbGroupLevels = _groupBuilder->ComputeResolutionIndex();
    SetClonekitExternalStiffness();
    ApplyMovingSetTransformations();
    if (_model->isMoveMode()) AdjustMovesToLowestLevel();
    if (YaxVarSwitches().NoNaturalityRules && _solveNeeded) ApplyNaturalityRules();
  } else {
    // On a later run the groups and levels already exist, so only the user's moves are mirrored
    // and applied again, including on copies.
    MirrorUserMoves();
    ApplyMovingSetTransformations();
    _groupBuilder->ApplyUserMovesToCopies();
  }
  // From here on the model is completely built. Any following run, including a repeat for
  // post-solving, re-seeds it instead of loading it again.
  _settings.firstRunPending = false;
  // Impact and degrees of freedom need the groups but not a solution, so both leave before the
  // walk over the levels.
  if (_settings.impactRequestMode) return ComputeImpact();
  if (_degreesOfFreedomMode) return ComputeDegreesOfFreedom();

  int result = 0;
  if (_solveNeeded) {
    YaxVarGroupLevelCursor cursor(_model.get());
    if (_settings.hasSheetMetalBody) cursor.SetStepMode(1);
    cursor.SetDirection(YaxVarGroupLevelCursor::kUpward);
    cursor.Reset();
    // SolveLevel sets this flag again at each level according to whether there was something to
    // solve, so the request that led here is consumed first.
    _solveNeeded = false;
    // The buckets sort the entities by level for this walk, which spares IsLevelEmpty a pass over
    // the whole model at each level. They describe the model at this moment, so they are cleared
    // once the walk ends.
    _levelBuckets.Build(*_model);
    while (cursor.Next()) {
      SolveLevel(cursor);
      // Must follow SolveLevel, because it relies on _levelFilled to know whether the level
      // received anything.
      UpdateLevel(cursor);
    }
    _levelBuckets.Clear();
    if (_returnUpdateErrors && CheckConstraintsAfterSolve(false) != 0)
      result = YaxVariationalManagerRun_Error;
  }
  // Post-solving comes first in the test, so it is carried out even when no repeat is left. With a
  // limit of 5, counts 0 to 4 allow a repeat; at 5 the run goes on to the checks.
  if (PostSolveGeometries() && _nbRuns < kMaxReruns) {
    ++_nbRuns;
    return Run();
  }
  if (CheckRunResult() != 0) result = YaxVariationalManagerRun_Error;
  if (Tracing()) {
    Trace() << "dump geometries to move ";
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxVariationalTransformation moves;
    GetAllGeometriesToMove(geometries, bodies, moves);
    // GetAllGeometriesToMove allocates one transformation per geometry for its caller, so they are
    // freed after the dump.
    for (YaxVariationalTransformation* move : moves) delete move;
    Trace() << "end dump ";
  }
  // A repeated run has returned above, so the modification is filled from the final positions of
  // the last pass.
  FillGlobalModification();
  if (CheckPublishedConstraints() != 0) result = YaxVariationalManagerRun_Error;
  return result;
}

// Builds the groups as a first run does, then examines each level without keeping a move. The
// pending flag stays set, so the next run starts from a fresh load.
int YaxVariationalManagerImpl::RunDiagnosis() {
  if (Tracing()) Trace() << " ---------------------\n \t Run Diag \n ---------------------";
  PropagateMoves();
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i)) constraint->ComputeHelpPoints();
  _groupBuilder->BuildGroups();
  _nbGroupLevels = _groupBuilder->ComputeResolutionIndex();
  if (Tracing()) Trace() << "nb group recursion = " << _nbGroupLevels;
  // With no constraint, implicit constraint or pattern there is nothing to diagnose. An
  // automatic-constraining run continues all the same, because finding constraints is its purpose.
  if (_autoConstrainingMode == YaxVariationalAutoConstraining_None && _model->NumberOfConstraints() == 0 &&
      _model->NumberOfImplicitConstraints() == 0 && _model->NumberOfPatterns() == 0)
    return 0;
  YaxVarGroupLevelCursor cursor(_model.get());
  if (_settings.hasSheetMetalBody) cursor.SetStepMode(1);
  // Diagnosis walks the levels in the opposite direction to RunMoveOrUpdate.
  cursor.SetDirection(YaxVarGroupLevelCursor::kDownward);
  cursor.Reset();
  _levelBuckets.Build(*_model);
  while (cursor.Next()) {
    // Automatic constraining shares SolveLevel, which in that mode fills the level and passes it
    // to RunAutoConstrainingAtLevel instead of solving.
    if (_autoConstrainingMode == YaxVariationalAutoConstraining_None)
      DiagnoseLevel(cursor);
    else
      SolveLevel(cursor);
  }
  _levelBuckets.Clear();
  return CheckPublishedConstraints() != 0 ? YaxVariationalManagerRun_Error : 0;
}

// No solver runs on an empty level, so the part of a moving set's move that is still due there is
// applied directly. Sets with nothing remaining at the level are left alone.
void YaxVariationalManagerImpl::ApplyEmptyLevelMovingSets(const YaxVarGroupLevelCursor& iCursor) {
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i) {
    YaxVariationalGroup* group = _model->GetAllGroup(i);
    if (!group || group->GetKind() != static_cast<int>(YaxVariationalGroupType::MovingSet)) continue;
    YaxVariationalTransformation remaining;
    if (!group->GetRemainingTransformation(remaining, iCursor.GetCurrentLevel())) continue;
    group->MarkInMovingSet();
    group->ApplyTransformation(remaining);
  }
}

int YaxVariationalManagerImpl::SolveLevel(YaxVarGroupLevelCursor& ioCursor) {
  // Cleared before any exit, so that UpdateLevel does not take an empty or failed level for a
  // filled one.
  _levelFilled = false;
  if (!_model) return 1;
  // Emptiness is tested only in the normal mode. The automatic-constraining modes must fill even a
  // level that has no relation yet.
  if (_autoConstrainingMode == YaxVariationalAutoConstraining_None) {
    const bool empty = IsLevelEmpty(ioCursor);
    _solveNeeded = !empty;
    if (empty) {
      ApplyEmptyLevelMovingSets(ioCursor);
      return 0;
    }
  } else {
    _solveNeeded = true;
  }
  NewSolverContext();
  if (!GetGeoFactory()) return 1;
  _levelFilled = true;
  FillLevel(ioCursor, _settings.diagnosticsOnly, false);
  // In the automatic-constraining modes the level is filled for the engine and nothing is solved.
  if (_autoConstrainingMode == YaxVariationalAutoConstraining_None) {
    const int rc = _solverContext->Solve();
    _nbSolves += _solverContext->IsSolveNeeded() ? 1 : 0;
    _solvedOnce = true;
    // Diagnostics mode is switched on after solving, so the clusters examined below are those of
    // the solved level.
    _solverContext->SetDiagnosticsMode();
    _diagnosisState = 0;
    // When a model with a publication fails to solve, it gets a second attempt with softened
    // constraints.
    if (_model->hasPublication() && rc != 0) _solverContext->RerunWithSoftenedConstraints();
    if (_settings.hasSheetMetalBody) {
      bool reset = false;
      for (int i = 0; i < _model->NumberOfAllGroups(); ++i)
        if (YaxVariationalGroup* group = _model->GetAllGroup(i))
          reset = group->ResetSheetTransformation(ioCursor.GetFullStep()) || reset;
      // The call stands on the left of the "or" so that each group is asked; the other way round,
      // the first reset would keep the remaining groups from resetting theirs. One reset is enough
      // to undo the solve and take the level again, otherwise the results are saved.
      if (reset) {
        _solverContext->UndoRun();
        ioCursor.RepeatLevel();
      } else {
        _solverContext->SaveResults();
      }
    } else {
      StoreLevelResults(ioCursor);
    }
    DiagnoseClusters(&ioCursor);
    if (_settings.diagnosticsOnly) UpdateGeometryStatuses(ioCursor);
  } else {
    RunAutoConstrainingAtLevel(ioCursor);
  }
  _solverContext.reset();
  return 0;
}

// Solves a level to learn its state rather than to move it. The clusters and geometry statuses are
// read from that solution, and a solution that would change the geometry is undone before the
// constraints are checked.
int YaxVariationalManagerImpl::DiagnoseLevel(YaxVarGroupLevelCursor& ioCursor) {
  if (!_model) return 2;
  NewSolverContext();
  _solverContext->SetDiagnosticsMode();
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i)) {
      double value = 0.0;
      constraint->MeasureConstraintValue(value, true);
    }
  // The last argument is true here and false in SolveLevel, so the level is filled differently for
  // diagnosis.
  FillLevel(ioCursor, _settings.diagnosticsOnly, true);
  _solverContext->Solve();
  _solvedOnce = true;
  _diagnosisState = 0;
  DiagnoseClusters(&ioCursor);
  UpdateGeometryStatuses(ioCursor);
  int rc = 0;
  // A changed solution means that the relations do not hold at the present positions. The run is
  // undone and the clusters are diagnosed again from the original state, with _diagnosisState back
  // at -1. The geometry statuses keep the answer of the solved state.
  if (!_solverContext->IsSolutionUnchanged()) {
    _solverContext->UndoRun();
    _solverContext->ResetCallbackTransformations();
    _diagnosisState = -1;
    const int again = DiagnoseClusters(&ioCursor);
    rc = ErrorsAnswerTwo() ? again : 0;
  }
  rc += CheckConstraintsAfterSolve(_forceDeactivationOfNotConsistentCst);
  _solverContext.reset();
  return rc;
}

// Looks for anything that needs the solver at this level and stops at the first find: linked
// geometries, constraints, implicit constraints, unsolved patterns, then bundle symmetries.
bool YaxVariationalManagerImpl::IsLevelEmpty(YaxVarGroupLevelCursor& ioCursor) {
  if (_autoConstrainingMode != YaxVariationalAutoConstraining_None) return false;
  const auto linked = [&](int iPosition) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(iPosition);
    return geometry && geometry->IsActive() && geometry->CountLinksAtLevel(&ioCursor, true) != 0;
  };
  // The buckets know the geometries that existed when they were built. If there were 40 and the
  // walk added 3, indexes 40 to 42 are tested one by one below. Without buckets this is 0 and all
  // are tested.
  const int sorted = _levelBuckets.IsBuilt() ? _levelBuckets.GeometriesAtBuild() : 0;
  if (std::ranges::any_of(_levelBuckets.LinkedGeometries(), linked)) return false;
  for (int i = sorted; i < _model->NumberOfGeometries(); ++i)
    if (linked(i)) return false;
  // Active, with solver constraints, and of this level for the cursor's sub-step.
  const auto solvedHere = [&](YaxVarBaseConstraint* iConstraint) {
    return iConstraint && iConstraint->NumberOfVarTezConstraints() != 0 &&
           iConstraint->IsActiveAtLevel(&ioCursor);
  };
  if (_levelBuckets.IsBuilt()) {
    // Constraints are sorted separately for full step 0 and for the other steps, so the bucket
    // must be chosen from the cursor's step as well as its level.
    const bool atBound = ioCursor.GetFullStep() == 0;
    const int level = ioCursor.GetCurrentLevel();
    for (int i : _levelBuckets.Constraints(atBound, level))
      if (solvedHere(_model->GetConstraint(i))) return false;
    for (int i : _levelBuckets.ImplicitConstraints(atBound, level))
      if (solvedHere(_model->GetImplicitConstraint(i))) return false;
  } else {
    for (int i = 0; i < _model->NumberOfConstraints(); ++i)
      if (solvedHere(_model->GetConstraint(i))) return false;
    for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i)
      if (solvedHere(_model->GetImplicitConstraint(i))) return false;
  }
  // Patterns are not tied to a level here: one that is not yet solved makes any level count as
  // occupied.
  for (int i = 0; i < _model->NumberOfPatterns(); ++i)
    if (YaxVariationalPattern* pattern = _model->GetVariationalPattern(i); pattern && !pattern->IsSolved())
      return false;
  for (int i = 0; i < _model->NumberOfBundleConstraints(); ++i)
    if (YaxVariationalBundleConstraint* bundle = _model->GetBundleConstraint(i);
        bundle && bundle->NumberOfSymmetryConstraintsAtLevel(&ioCursor) != 0)
      return false;
  return true;
}

// What was added at the level forgets it, and moved geometries take what the level did off their
// remaining moves. A level that was not filled added nothing, so only the internal geometries, which
// update their moves whatever the level, are visited then: a walk over many levels, nearly all
// empty, would otherwise go through the whole model at each.
void YaxVariationalManagerImpl::UpdateLevel(YaxVarGroupLevelCursor& ioCursor) {
  if (!_model) return;
  const int level = ioCursor.GetCurrentLevel();
  if (_levelFilled)
    for (int i = 0; i < _model->NumberOfGeometries(); ++i)
      if (YaxVariationalGeometry* geometry = _model->GetGeometry(i)) geometry->UpdateAfterLevel(level);
  for (int i = 0; i < _model->NumberOfInternalGeometries(); ++i)
    if (YaxVariationalInternalGeometry* internal = _model->GetInternalGeometry(i))
      internal->UpdateAfterLevel(level);
  for (int i = 0; i < _model->NumberOfConstructionGeometry(); ++i)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i))
      construction->UpdateAfterLevel(level);
  if (!_levelFilled) return;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i)) constraint->ResetLevelIf(level);
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i))
      constraint->ResetLevelIf(level);
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i)
    if (YaxVariationalGroup* group = _model->GetAllGroup(i)) group->ResetLevelIf(level);
  for (int i = 0; i < _model->NumberOfPatterns(); ++i)
    if (YaxVariationalPattern* pattern = _model->GetVariationalPattern(i))
      pattern->UpdateGeometriesAtLevel(level);
}

// Copies the solver's verdicts onto the geometries, where GetDiagnosedGeometries reads them later.
// It must run while the level's context is alive; without one it changes nothing and answers 0. A
// geometry without a bridge geometry keeps its status.
int YaxVariationalManagerImpl::UpdateGeometryStatuses(YaxVarGroupLevelCursor&) {
  if (!_model) return 2;
  if (!_solverContext) return 0;
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry) continue;
    if (VarTezGeometry* shadow = geometry->GetVarTezGeometry())
      geometry->UpdateSolverStatus(_solverContext->GetGeometryStatus(shadow));
  }
  return 0;
}

// Removes the traces of the previous run but keeps the loaded entities. ReseedLaterRun calls it
// before the new moves are loaded, since it would otherwise wipe them.
void YaxVariationalManagerImpl::ResetForRun() {
  _solveNeeded = true;
  if (!_model) return;
  _model->ResetDiagnoses();
  for (int i = 0; i < _model->NumberOfGeometries(); ++i)
    if (YaxVariationalGeometry* geometry = _model->GetGeometry(i)) geometry->Reset();
  for (int i = 0; i < _model->NumberOfConstructionGeometry(); ++i)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i))
      construction->Reset();
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i)) constraint->ResetSolved();
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i))
      constraint->ResetSolved();
  for (int i = 0; i < _model->NumberOfPatterns(); ++i)
    if (YaxVariationalPattern* pattern = _model->GetVariationalPattern(i)) pattern->Reset();
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i)
    if (YaxVariationalGroup* group = _model->GetAllGroup(i)) group->ResetForRun();
  // Walked backwards because removal shifts the later entries down. With 4 constructions and an
  // axis at index 2, removing it moves index 3 to 2, which has already been visited; a forward
  // walk would miss it.
  for (int i = _model->NumberOfConstructionGeometry() - 1; i >= 0; --i) {
    YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i);
    if (!construction || !construction->IsRotationAxis()) continue;
    // The model lets go of the axis before it is deleted, so it does not keep a pointer to freed
    // memory.
    _model->RemoveConstructionGeometry(construction);
    delete construction;
  }
}

// Two passes: first all post-solved geometries except free boundary edges, then those edges. The
// answer is true when a geometry of the first pass asks for a new run. An error in the model stops
// either pass.
bool YaxVariationalManagerImpl::PostSolveGeometries() {
  if (!_model) return false;
  bool rerun = false;
  const auto postSolve = [&](YaxVariationalGeometry& ioGeometry) {
    // A body moved as a whole needs no solver for its geometries. One that has no transformation
    // yet takes the first user move, if there is one, and no repeat is asked for.
    if (_settings.bodiesMovedWhole.contains(ioGeometry.GetBody())) {
      if (!ioGeometry.HasTransformation() && _model->NbOfUserMovedGeometries() > 0)
        ioGeometry.SolveIsolated(*_model->GetUserTransformation(0));
      return false;
    }
    // Each geometry gets a temporary context of its own, apart from _solverContext, and it is gone
    // when the geometry is finished.
    VarTezSolverContext context(_model.get());
    context.SetCheckUnsolvableConstraintsMode(1);
    return ioGeometry.PostSolve(&context);
  };
  for (int i = 0; i < _model->NumberOfGeometries() && !_model->hasError(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry || !geometry->HasPostSolving() ||
        geometry->GetPostSolvingType() == YaxVarPostSolvingType::FreeBoundaryEdge)
      continue;
    if (postSolve(*geometry)) rerun = true;
  }
  // Boundary edges wait for positions that are final. If a repeat is due these will change again,
  // so the second pass is left to that repeat.
  if (rerun) return true;
  // The answers of this pass are not gathered, so a free boundary edge cannot cause another run.
  for (int i = 0; i < _model->NumberOfGeometries() && !_model->hasError(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (geometry && geometry->GetPostSolvingType() == YaxVarPostSolvingType::FreeBoundaryEdge)
      postSolve(*geometry);
  }
  return false;
}
