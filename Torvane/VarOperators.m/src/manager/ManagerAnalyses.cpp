// The manager's on-demand analyses: whether a constraint is redundant, the orientation status of a
// constraint, and the values that constraints of a type would take between given geometries. Each
// builds the model as a first run would, loads one resolution level into a solver context and asks
// the solver; nothing moves.
#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxCSEntity.h"
#include "YaxGMRelation.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroupBuilder.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Below this level of the relation infrastructure the analyses are not available.
constexpr int kAnalysesInfraLevel = 2;
// The solver's redundancy and orientation answers that are passed on.
constexpr int kFirstSolverStatus = 0;
constexpr int kLastSolverStatus = 3;

bool IsPassedOn(int iSolverStatus) {
  return iSolverStatus >= kFirstSolverStatus && iSolverStatus <= kLastSolverStatus;
}

// The user constraint that a solver answer names. Null user objects, ties (shadows that stand for
// no entity) and implicit constraints are no user constraints.
YaxVariationalConstraint* UserConstraintOf(void* iUserObject) {
  auto* shadow = static_cast<VarTezConstraint*>(iUserObject);
  YaxVarEntity* entity = shadow ? shadow->GetRefEntity() : nullptr;
  YaxVarBaseConstraint* base = entity ? entity->AsBaseConstraint() : nullptr;
  if (!base || base->IsEquation() == YaxVarBaseConstraint::kImplicitKind) return nullptr;
  return static_cast<YaxVariationalConstraint*>(base);
}

void AppendRelations(const VarTezUserObjectSet& iObjects, YaxListPtrYaxGMConstraint& ioConstraints) {
  for (void* object : iObjects.Items())
    if (YaxVariationalConstraint* constraint = UserConstraintOf(object))
      ioConstraints.Append(constraint->GetGMConstraint());
}

// A cursor that stands at one group level, a full step: the constraints that the level loads are
// those whose group level, counted the same way, is this one.
YaxVarGroupLevelCursor CursorAt(const YaxVariationalModel* iModel, int iLevel) {
  YaxVarGroupLevelCursor cursor(iModel);
  cursor.SetCurrentLevel(iLevel);
  cursor.SetFullStep(1);
  return cursor;
}

}  // namespace

void YaxVariationalManagerImpl::BuildModelForAnalysis() {
  // A manager asked twice starts again from an empty model: loading into a filled one would double
  // its supports and constructions.
  if (_loadedOnce) RestartFirstRun();
  _loadedOnce = true;
  _groupBuilder = std::make_unique<YaxVariationalGroupBuilder>(_settings.baseServices, _settings.cellTracker,
                                                               _model.get());
  NewSolverContext();
}

void YaxVariationalManagerImpl::GroupModelForAnalysis() {
  LoadInputs();
  PropagateMoves();
  _groupBuilder->BuildGroups();
  _nbGroupLevels = _groupBuilder->ComputeResolutionIndex();
}

void YaxVariationalManagerImpl::FillAnalysisLevel(YaxVarGroupLevelCursor& ioCursor) {
  VarTezSolverContext* context = _solverContext.get();
  for (int i = 0; i < _model->NumberOfGeometries(); ++i)
    if (YaxVariationalGeometry* geometry = _model->GetGeometry(i))
      geometry->AddToSolver(context, &ioCursor, false);
  for (int i = 0; i < _model->NumberOfConstructionGeometry(); ++i)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i))
      construction->AddToSolver(context, &ioCursor, false);
  for (int i = 0; i < _model->NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i))
      constraint->AddToSolverAtLevel(context, &ioCursor, false);
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i))
      constraint->AddToSolverAtLevel(context, &ioCursor);
}

int YaxVariationalManagerImpl::PrepareConstraintAnalysis(YaxGMRelation* iRelation, bool iDiagnostics,
                                                         VarTezConstraint*& oShadow) {
  oShadow = nullptr;
  if (_relationInfraLevel < kAnalysesInfraLevel || !_model) return 2;
  BuildModelForAnalysis();
  if (iDiagnostics) _solverContext->SetDiagnosticsMode();
  GroupModelForAnalysis();
  YaxGMConstraint* form = iRelation ? iRelation->SafeCastToGMConstraint() : nullptr;
  YaxVariationalConstraint* constraint =
      form ? _model->GetAssociatedVariationalConstraint(form, _settings.baseServices, _settings.cellTracker)
           : nullptr;
  if (!constraint) return 1;
  YaxVarGroupLevelCursor cursor = CursorAt(_model.get(), constraint->ComputeGroupLevel(false));
  FillAnalysisLevel(cursor);
  oShadow = constraint->GetFirstVarTezConstraint();
  return 0;
}

int YaxVariationalManagerImpl::ComputeRedundancy(YaxGMRelation* iRelation, int& ioStatus,
                                                 YaxListPtrYaxGMConstraint& ioConstraints) {
  VarTezConstraint* shadow = nullptr;
  if (const int rc = PrepareConstraintAnalysis(iRelation, false, shadow); rc != 0) return rc;
  if (shadow) {
    VarTezUserObjectSet dimensions, logical;
    const int redundancy = _solverContext->IsRedundant(shadow, dimensions, logical);
    if (IsPassedOn(redundancy)) ioStatus = redundancy + 1;
    AppendRelations(dimensions, ioConstraints);
    AppendRelations(logical, ioConstraints);
  }
  _solverContext.reset();
  return 0;
}

int YaxVariationalManagerImpl::ComputeOrientationStatus(YaxGMRelation* iRelation, int& ioStatus,
                                                        YaxListPtrYaxGMConstraint& ioConstraints) {
  VarTezConstraint* shadow = nullptr;
  if (const int rc = PrepareConstraintAnalysis(iRelation, true, shadow); rc != 0) return rc;
  _solverContext->Solve();
  VarTezUserObjectSet loop;
  const int status = _solverContext->GetLeadingConstraintStatus(shadow, loop);
  if (IsPassedOn(status)) ioStatus = status;
  AppendRelations(loop, ioConstraints);
  // The context stays until the manager's next use of one.
  return 0;
}

namespace {

using Temporaries = std::vector<std::unique_ptr<YaxVariationalInternalConstraint>>;
constexpr int kSupports = 3;

// One temporary constraint of the type for each position of the support lists, between the model
// geometries that stand for the supports at that position; a shorter list has nothing there.
Temporaries MakeTemporaryConstraints(YaxVariationalModel& ioModel, YaxGeoFactory* iFactory, YaxTezType iType,
                                     const YaxListPtrYaxBody* const iBodies[kSupports],
                                     const YaxListPtrYaxGeometry* const iGeometries[kSupports], int iCount) {
  Temporaries temporaries;
  temporaries.reserve(iCount);
  for (int i = 1; i <= iCount; ++i) {
    YaxVariationalBaseGeometry* supports[kSupports] = {};
    VarTezGeometry* shadows[kSupports] = {};
    for (int k = 0; k < kSupports; ++k) {
      if (i > iGeometries[k]->Size() || i > iBodies[k]->Size() || !(*iGeometries[k])[i]) continue;
      supports[k] =
          ioModel.GetAssociatedVariationalGeometry(iFactory, (*iBodies[k])[i], (*iGeometries[k])[i], 0);
      shadows[k] = supports[k] ? supports[k]->GetVarTezGeometry() : nullptr;
    }
    auto shadow = std::make_unique<VarTezConstraint>(iType, shadows[0], shadows[1], shadows[2]);
    temporaries.push_back(std::make_unique<YaxVariationalInternalConstraint>(
        &ioModel, std::move(shadow), supports[0], supports[1], supports[2]));
  }
  return temporaries;
}

// The lowest group level of the temporaries; -1 without any.
int LowestGroupLevel(const Temporaries& iTemporaries) {
  int level = -1;
  for (const auto& temporary : iTemporaries) {
    const int own = temporary->ComputeGroupLevel(false);
    if (level == -1 || own < level) level = own;
  }
  return level;
}

// Each dimensional temporary becomes a free variable of one solve, which measures it.
void MeasureDimensions(VarTezSolverContext& ioContext, const Temporaries& iTemporaries,
                       YaxRawColldouble& oValues) {
  for (const auto& temporary : iTemporaries) {
    VarTezConstraint* shadow = temporary->GetFirstTezConstraint();
    if (!shadow || !shadow->IsDimensional()) continue;
    shadow->SetValueAsVariable();
    ioContext.AddConstraint(shadow);
  }
  ioContext.Solve();
  for (const auto& temporary : iTemporaries) {
    VarTezConstraint* shadow = temporary->GetFirstTezConstraint();
    if (shadow && shadow->IsValueAsVariable() && shadow->GetCSVariable())
      oValues.Append(shadow->GetCSVariable()->GetValue());
  }
}

// The redundancy status of each temporary after the solve, 0 where the solver passes none on; asked
// from the last to the first.
void RedundancyStatuses(VarTezSolverContext& ioContext, const Temporaries& iTemporaries, int* oStatuses) {
  for (int i = static_cast<int>(iTemporaries.size()); i >= 1; --i) {
    oStatuses[i - 1] = 0;
    VarTezConstraint* shadow = iTemporaries[i - 1]->GetFirstTezConstraint();
    if (!shadow) continue;
    VarTezUserObjectSet dimensions, logical;
    const int redundancy = ioContext.IsRedundant(shadow, dimensions, logical);
    if (IsPassedOn(redundancy)) oStatuses[i - 1] = redundancy + 1;
  }
}

}  // namespace

int YaxVariationalManagerImpl::ComputeConstraintValues(
    YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies1,
    const YaxListPtrYaxGeometry& iGeometries1, const YaxListPtrYaxBody& iBodies2,
    const YaxListPtrYaxGeometry& iGeometries2, const YaxListPtrYaxBody& iBodies3,
    const YaxListPtrYaxGeometry& iGeometries3, YaxRawColldouble& oValues, int* oStatuses) {
  if (!_model) return 2;
  BuildModelForAnalysis();
  const int n = iBodies1.Size();
  for (YaxBody* body : iBodies1)
    if (YaxTopTools::IsANoxPolyhedralTopology(body)) {
      _solverContext.reset();
      return 2;
    }
  int result = 0;
  if (iGeometries1.Size() != n) result = -1;
  if (iBodies2.Size() != n || iGeometries2.Size() != n) result = -2;
  if (iBodies3.Size() != n || iGeometries3.Size() != n) result = -3;
  oValues.RemoveAll();

  const YaxListPtrYaxBody* bodies[kSupports] = {&iBodies1, &iBodies2, &iBodies3};
  const YaxListPtrYaxGeometry* geometries[kSupports] = {&iGeometries1, &iGeometries2, &iGeometries3};
  YaxTezType solverType = YaxTezType::Nothing;
  YaxVarGeoTools::ConvertRelTypeFromRuxToTez(iType, solverType);
  Temporaries temporaries = MakeTemporaryConstraints(*_model, _factory, solverType, bodies, geometries, n);

  GroupModelForAnalysis();
  YaxVarGroupLevelCursor cursor = CursorAt(_model.get(), LowestGroupLevel(temporaries));
  FillAnalysisLevel(cursor);
  MeasureDimensions(*_solverContext, temporaries, oValues);
  if (oStatuses) RedundancyStatuses(*_solverContext, temporaries, oStatuses);
  // The context lists the temporary shadows: it goes first.
  _solverContext.reset();
  temporaries.clear();
  return result;
}
