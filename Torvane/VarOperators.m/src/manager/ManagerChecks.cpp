// The manager's checks after loading and after solving, and the errors and warnings they raise.
#include "YaxBody.h"
#include "YaxEquationTools.h"
#include "YaxGMEquation.h"
#include "YaxGMPublication.h"
#include "YaxGMRelation.h"
#include "YaxManifold.h"
#include "YaxRuxBaseServices.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "manager/ManagerTrace.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

using Status = YaxRuxRelationEnum::RelStatus;

// The relation mode that a constraint must keep.
constexpr int kStrongMode = 1;

// The cells that stand for a geometry in a diagnosis: a cell itself, or a cell manifold's cells.
void AppendCells(YaxGeometry* iGeometry, YaxListPtrYaxCell& ioCells) {
  if (!iGeometry) return;
  if (iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Cell))) {
    ioCells.Append(static_cast<YaxCell*>(iGeometry));
    return;
  }
  if (iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold)))
    static_cast<YaxCellManifold*>(iGeometry)->GetCells(ioCells);
}

YaxULONG32 RelationId(YaxVariationalConstraint& iConstraint) {
  YaxGMRelation* relation = iConstraint.GetGMConstraint();
  if (!relation) relation = iConstraint.GetEquation();
  return relation ? relation->GetId() : 0;
}

bool IsImposed(YaxVariationalConstraint& iConstraint) {
  const YaxGMPublication* publication = iConstraint.GetPublication();
  return publication && publication->GetKind() == YaxGMPublication::kImposed;
}

bool ErrorsAnswerTwo() { return YaxVarSwitches().VariationalNotNotReturnErrorsInDiag; }

}  // namespace

void YaxVariationalManagerImpl::AddUserMovedCells(YaxListPtrYaxCell& ioCells) const {
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i)
    AppendCells(_model->GetUserMovedGeometry(i), ioCells);
}

YaxCheckDiagnostic YaxVariationalManagerImpl::CheckInput(YaxNoxOutput&) {
  YaxRuxBaseServices* services = _settings.baseServices;
  if (!services) return YaxCheckDiagnostic_Fine;
  int answer = 0;
  for (YaxGMRelation* relation = nullptr; services->GetNextRelation(relation) == S_OK && relation;) {
    if (relation->IsInactive(0)) continue;
    YaxGMEquation* equation = relation->SafeCastToGMEquation();
    if (!equation) continue;
    YaxUnicodeString text;
    equation->GetText(text);
    if (YaxFailed(YaxEquationTools::IsValidEquationText(text, services)) ||
        YaxEquationTools::IsValidEquation(text, services) != YaxEquationTools::kValid)
      answer = 1;
  }
  return static_cast<YaxCheckDiagnostic>(answer);
}

void YaxVariationalManagerImpl::CheckMovesInDegreesOfFreedom() {
  bool inDegrees = _model->NbOfUserMovedGeometries() > 0;
  bool allIdentity = true;
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    YaxGeometry* geometry = _model->GetUserMovedGeometry(i);
    const YaxVariationalTransformation* move = _model->GetUserTransformation(i);
    if (move && !move->IsIdentity()) allIdentity = false;
    if (YaxVariationalGeometry* moved = _model->LocateGeometry(geometry)) {
      inDegrees = inDegrees && moved->IsInvariantUnder(move ? *move : YaxVariationalTransformation());
      continue;
    }
    if (YaxTopTools::IsANoxPolyhedralTopology(_model->GetUserMovedBody(i))) return;
    if (!geometry || !move || move->IsIdentity()) continue;
    YaxRawColldouble deltas;
    move->GetParametersTransformation(deltas);
    if (!deltas.IsEmpty()) {
      if (Tracing()) Trace() << " Changement de param considéré par défaut comme n'étant pas dans le DOS ";
      inDegrees = false;
      continue;
    }
    YaxMathTransformation rigid;
    move->GetMathTransformation(rigid);
    inDegrees = inDegrees && YaxVariationalUtilities::IsTranformationInDOS(rigid, geometry);
  }
  if (!inDegrees || allIdentity) return;
  YaxListPtrYaxCell cells;
  AddUserMovedCells(cells);
  _model->CreateVariationalWarning("VariationalError_ImpossibleMove_9001");
  _model->AddWarningDiagnosis("VariationalError_ImpossibleMove_9001", cells);
}

int YaxVariationalManagerImpl::CheckConstraintsAfterSolve(bool iMode) {
  if (!_model) return 2;
  const bool collect = !_forceDeactivationOfNotConsistentCst && !_returnUpdateErrors;
  YaxRawCollYaxULONG32 failed, toReport;
  YaxListPtrYaxCell cells;
  bool hard = false;
  bool published = false;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    YaxGMConstraint* relation = constraint ? constraint->GetGMConstraint() : nullptr;
    if (!relation || relation->IsInactive(1)) continue;
    const int stored = relation->GetStatus(1);
    YaxRuxRelationEnum::RelStatus solved = Status::UNKNOWN;
    YaxVarGeoTools::ConvertStatusFromTezToRux(static_cast<YaxTezStatus>(constraint->GetSolveState()), solved);
    if (iMode && stored == Status::NOTCONSISTENT && solved != Status::NOTCONSISTENT) relation->Activate();
    const bool solvedFine = solved == 0 || solved == Status::SATISFIED;
    const bool storedFailed = stored == Status::NOTCONSISTENT || stored == Status::OVERDEFINED;
    if (!solvedFine || !storedFailed) continue;
    if (!_solverContext) NewSolverContext();
    if (_solverContext) {
      double value = 0.0;
      const int measured = constraint->MeasureConstraintValue(value, false);
      if (measured == 1) {
        if (relation->GetValueMode() == kStrongMode) {
          hard = true;
          YaxVariationalBaseGeometry* geometries[3] = {};
          constraint->GetGeometryArray(geometries);
          for (YaxVariationalBaseGeometry* geometry : geometries)
            if (geometry) AppendCells(geometry->GetGeometry(), cells);
        } else {
          failed.Append(relation->GetId());
        }
      } else if (collect) {
        toReport.Append(relation->GetId());
      } else if (measured == 2) {
        failed.Append(relation->GetId());
      }
    }
    if (IsImposed(*constraint)) published = true;
  }
  if (failed.IsEmpty() && cells.IsEmpty()) {
    if (!toReport.IsEmpty()) {
      const char* key = hard ? "VariationalError_NotConsistentConstraint_9010"
                             : "VariationalError_NotConsistentConstraint_9007";
      _model->CreateVariationalWarning(key);
      _model->AddWarningDiagnosis(key, toReport);
    }
    return 0;
  }
  const auto raise = [&](const char* iKey) {
    _model->CreateVariationalError(iKey);
    _model->AddErrorDiagnosis(iKey, failed);
  };
  if (published) {
    raise("VariationalError_UpdateError_9002");
    return 1;
  }
  if (hard) {
    raise("VariationalError_NotConsistentConstraint_9008");
    _model->AddErrorDiagnosis("VariationalError_NotConsistentConstraint_9008", cells);
    return ErrorsAnswerTwo() || _returnUpdateErrors ? 1 : 0;
  }
  if (_returnUpdateErrors) {
    raise("VariationalError_IncompatibleTopologicalOperation_9012");
    return 1;
  }
  raise("VariationalError_NotConsistentConstraint_9007");
  return ErrorsAnswerTwo() ? 1 : 0;
}

int YaxVariationalManagerImpl::CheckRunResult() {
  if (!_model) return 1;
  if (_autoConstrainingMode != YaxVariationalAutoConstraining_None) return 0;
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i) {
    YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i);
    if (!constraint || !constraint->IsActive() || constraint->GetMark() != kStrongMode) continue;
    YaxVariationalBaseGeometry* geometries[3] = {};
    constraint->GetGeometryArray(geometries);
    bool moved = false;
    for (YaxVariationalBaseGeometry* geometry : geometries)
      if (YaxVariationalGeometry* user = geometry ? geometry->AsVariationalGeometry() : nullptr)
        moved = moved || user->HasTransformation();
    double value = 0.0;
    if (!moved || constraint->MeasureConstraintValue(value, false) == 0) continue;
    if (Tracing()) Trace() << " Constrainte forte cassée, on ne renvoie aucun resultat. ";
    _resultsAllowed = false;
    break;
  }
  int count = 0;
  // A move that is not the identity, of anything but a draft's pulling direction, which no user move
  // really moves.
  bool realMove = false;
  for (int i = 0; i < _model->NbOfUserMovedGeometries() && !realMove; ++i) {
    YaxGeometry* geometry = _model->GetUserMovedGeometry(i);
    const YaxVariationalTransformation* move = _model->GetUserTransformation(i);
    realMove = geometry && move && !move->IsIdentity() &&
               YaxTezGMTools::GetCanonicity(geometry, _model->GetUserMovedBody(i)) != YaxTezGMGeoType_Draft;
  }
  if (realMove && AllResultsAreIdentity()) {
    YaxListPtrYaxCell cells;
    AddUserMovedCells(cells);
    _model->CreateVariationalError("VariationalError_ImpossibleMove_9000");
    _model->AddErrorDiagnosis("VariationalError_ImpossibleMove_9000", cells);
    count = 1;
  }
  if (_nbSolves != 0) {
    YaxListPtrYaxCell cells;
    for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
      YaxVariationalGeometry* geometry = _model->GetGeometry(i);
      VarTezGeometry* shadow = geometry ? geometry->GetVarTezGeometry() : nullptr;
      if (!shadow || shadow->GetType() != YaxTezType::Torus || !geometry->HasTransformation()) continue;
      double parameters[2] = {};
      shadow->GetParams(parameters);
      if (parameters[1] <= parameters[0]) continue;
      ++count;
      if (geometry->GetGeometry() &&
          geometry->GetGeometry()->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold)))
        AppendCells(geometry->GetGeometry(), cells);
    }
    if (!cells.IsEmpty()) {
      _model->CreateVariationalError("VariationalError_SelfIntersectingGeom_9011");
      _model->AddErrorDiagnosis("VariationalError_SelfIntersectingGeom_9011", cells);
    }
  }
  return count;
}

bool YaxVariationalManagerImpl::AllResultsAreIdentity() {
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  GetAllGeometriesToMove(geometries, bodies, moves);
  bool identity = true;
  for (YaxVariationalTransformation* move : moves) {
    if (move && !move->IsIdentity()) identity = false;
    delete move;
  }
  return identity;
}

int YaxVariationalManagerImpl::CheckPublishedConstraints() {
  int answer = 0;
  YaxRawCollYaxULONG32 broken;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || !IsImposed(*constraint)) continue;
    if (!_solverContext) NewSolverContext();
    double value = 0.0;
    if (constraint->MeasureConstraintValue(value, false) == 0) continue;
    const YaxULONG32 id = RelationId(*constraint);
    if (Tracing()) Trace() << "Update Error, constraint " << id << " is published and broken";
    _model->CreateVariationalError("VariationalError_UpdateError_9002");
    broken.Append(id);
    answer = 2;
  }
  if (!broken.IsEmpty()) _model->AddErrorDiagnosis("VariationalError_UpdateError_9002", broken);
  return answer;
}
