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

// The cells that stand for a geometry in a diagnosis: a cell itself, or a cell manifold's cells.
void AppendCells(YaxGeometry* iGeometry, YaxListPtrYaxCell& ioCells) {
  // Null, or a geometry of neither kind, adds nothing, so a caller can end up with an empty list.
  // ReportMended and CheckRunResult both test for that.
  if (!iGeometry) return;
  if (iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Cell))) {
    ioCells.Append(static_cast<YaxCell*>(iGeometry));
    return;
  }
  if (iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold)))
    static_cast<YaxCellManifold*>(iGeometry)->GetCells(ioCells);
}

// A constraint that comes from an equation has no geometric relation, so the equation's id is used
// instead. The answer is 0 when there is neither.
YaxULONG32 RelationId(YaxVariationalConstraint& iConstraint) {
  YaxGMRelation* relation = iConstraint.GetGMConstraint();
  if (!relation) relation = iConstraint.GetEquation();
  return relation ? relation->GetId() : 0;
}

// A constraint without a publication is not imposed.
bool IsImposed(YaxVariationalConstraint& iConstraint) {
  const YaxGMPublication* publication = iConstraint.GetPublication();
  return publication && publication->GetKind() == YaxGMPublication::kImposed;
}

// When set, ReportMended answers 1 for its hard failures and for its last, general case even if
// update errors are not to be returned.
bool ErrorsAnswerTwo() { return YaxVarSwitches().VariationalNotNotReturnErrorsInDiag; }

}  // namespace

void YaxVariationalManagerImpl::AddUserMovedCells(YaxListPtrYaxCell& ioCells) const {
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i)
    AppendCells(_model->GetUserMovedGeometry(i), ioCells);
}

YaxCheckDiagnostic YaxVariationalManagerImpl::CheckInput(YaxNoxOutput&) {
  YaxRuxBaseServices* services = _settings.baseServices;
  // Without services there are no relations to walk, and the input counts as fine.
  if (!services) return YaxCheckDiagnostic_Fine;
  int answer = 0;
  for (YaxGMRelation* relation = nullptr; services->GetNextRelation(relation) == S_OK && relation;) {
    if (relation->IsInactive(YaxRuxCommittedContext)) continue;
    YaxGMEquation* equation = relation->SafeCastToGMEquation();
    if (!equation) continue;
    YaxUnicodeString text;
    equation->GetText(text);
    // The second test runs only on a text that passed the first. One bad equation is enough for
    // the answer 1, and later ones cannot reset it.
    if (YaxFailed(YaxEquationTools::IsValidEquationText(text, services)) ||
        YaxEquationTools::IsValidEquation(text, services) != YaxEquationTools::kValid)
      answer = 1;
  }
  return static_cast<YaxCheckDiagnostic>(answer);
}

// Warns when every move examined stays within the freedom of its own geometry and at least one is
// not the identity. A single move outside that freedom suppresses the warning.
void YaxVariationalManagerImpl::CheckMovesInDegreesOfFreedom() {
  // Starts false for an empty list, so nothing is raised when the user moved nothing.
  bool inDegrees = _model->NbOfUserMovedGeometries() > 0;
  bool allIdentity = true;
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    YaxGeometry* geometry = _model->GetUserMovedGeometry(i);
    const YaxVariationalTransformation* move = _model->GetUserTransformation(i);
    if (move && !move->IsIdentity()) allIdentity = false;
    if (YaxVariationalGeometry* moved = _model->LocateGeometry(geometry)) {
      // A geometry the model knows is judged by its variational form, and a missing move counts as
      // the identity. Those the model does not know are judged from the raw geometry below.
      inDegrees = inDegrees && moved->IsInvariantUnder(move ? *move : YaxVariationalTransformation());
      continue;
    }
    // One polyhedral body ends the whole check without a warning, whatever the other moves are.
    if (YaxTopTools::IsANoxPolyhedralTopology(_model->GetUserMovedBody(i))) return;
    if (!geometry || !move || move->IsIdentity()) continue;
    YaxRawColldouble deltas;
    move->GetParametersTransformation(deltas);
    // A parameter change cannot be tested as a rigid motion, so it counts as outside the freedom.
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

namespace {

// What the check after a solve finds among the constraints that the solve satisfied although their
// stored status is a failure.
struct MendedFindings {
  // Ids of relations that do not hold, or whose value is off when not collecting. One entry makes
  // the outcome an error.
  YaxRawCollYaxULONG32 failed;
  // Ids that lead to a warning at most, and only when both failed and cells are empty.
  YaxRawCollYaxULONG32 toReport;
  YaxListPtrYaxCell cells;  // of those with a measured value that do not hold
  bool hard = false;        // one with a measured value does not hold
  bool published = false;   // one of them is imposed from outside
};

// One such constraint, measured on the solved geometry: when it does not hold, one whose value is
// measured on the geometry makes the failure hard and gives its cells, another fails; otherwise it is
// reported when iCollect, or fails when only its value is off.
void SortMended(YaxVariationalConstraint& iConstraint, YaxGMConstraint& iRelation, bool iCollect,
                MendedFindings& ioFindings) {
  double value = 0.0;
  const int measured = iConstraint.MeasureConstraintValue(value, false);
  if (measured == VarTezDiscrepancy_Broken) {
    // A broken constraint with a measured value is recorded by its cells and the hard flag; its id
    // does not go into failed.
    if (iRelation.GetValueMode() == YaxGMValue_Measured) {
      ioFindings.hard = true;
      YaxVariationalBaseGeometry* geometries[3] = {};
      iConstraint.GetGeometryArray(geometries);
      for (YaxVariationalBaseGeometry* geometry : geometries)
        if (geometry) AppendCells(geometry->GetGeometry(), ioFindings.cells);
    } else {
      ioFindings.failed.Append(iRelation.GetId());
    }
  } else if (iCollect) {
    // When collecting, a constraint that holds and one whose value is merely off are both
    // reported. Otherwise the first leaves no trace and the second fails.
    ioFindings.toReport.Append(iRelation.GetId());
  } else if (measured == VarTezDiscrepancy_ValueOff) {
    ioFindings.failed.Append(iRelation.GetId());
  }
}

// The warning or the error of the findings, and the check's answer.
int ReportMended(YaxVariationalModel& ioModel, const MendedFindings& iFindings, bool iReturnUpdateErrors) {
  // Failed ids or cells make an error; without them there is at most a warning and the answer is
  // 0.
  if (iFindings.failed.IsEmpty() && iFindings.cells.IsEmpty()) {
    if (!iFindings.toReport.IsEmpty()) {
      // The hard flag can be set here although no cells are listed, when the geometries of the
      // broken constraint gave none.
      const char* key = iFindings.hard ? "VariationalError_NotConsistentConstraint_9010"
                                       : "VariationalError_NotConsistentConstraint_9007";
      ioModel.CreateVariationalWarning(key);
      ioModel.AddWarningDiagnosis(key, iFindings.toReport);
    }
    return 0;
  }
  const auto raise = [&](const char* iKey) {
    ioModel.CreateVariationalError(iKey);
    ioModel.AddErrorDiagnosis(iKey, iFindings.failed);
  };
  // The order sets the priority: an imposed constraint decides first, then a hard failure, then
  // the wish to return update errors. With all three present, only the 9002 key is raised.
  if (iFindings.published) {
    raise("VariationalError_UpdateError_9002");
    return 1;
  }
  if (iFindings.hard) {
    raise("VariationalError_NotConsistentConstraint_9008");
    ioModel.AddErrorDiagnosis("VariationalError_NotConsistentConstraint_9008", iFindings.cells);
    // The conditional applies to the whole or-expression, so either flag alone gives 1.
    return ErrorsAnswerTwo() || iReturnUpdateErrors ? 1 : 0;
  }
  if (iReturnUpdateErrors) {
    raise("VariationalError_IncompatibleTopologicalOperation_9012");
    return 1;
  }
  raise("VariationalError_NotConsistentConstraint_9007");
  return ErrorsAnswerTwo() ? 1 : 0;
}

}  // namespace

// Looks for constraints whose stored status is a failure although the solve satisfied them, and
// measures only those. The answer is 2 without a model, otherwise that of ReportMended.
int YaxVariationalManagerImpl::CheckConstraintsAfterSolve(bool iMode) {
  if (!_model) return 2;
  // Collecting is allowed only when neither flag is set; with one of them, a value that is off
  // becomes a failure.
  const bool collect = !_forceDeactivationOfNotConsistentCst && !_returnUpdateErrors;
  MendedFindings findings;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    YaxGMConstraint* relation = constraint ? constraint->GetGMConstraint() : nullptr;
    if (!relation || relation->IsInactive(YaxRuxWorkingContext)) continue;
    const int stored = relation->GetStatus(YaxRuxWorkingContext);
    // Starts as UNKNOWN, which does not pass the test for a satisfied solve below.
    YaxRuxRelationEnum::RelStatus solved = Status::UNKNOWN;
    YaxVarGeoTools::ConvertStatusFromTezToRux(static_cast<YaxTezStatus>(constraint->GetSolveState()), solved);
    // The stored status was read before this call, so reactivating the relation does not take it
    // out of the checks that follow.
    if (iMode && stored == Status::NOTCONSISTENT && solved != Status::NOTCONSISTENT) relation->Activate();
    const bool solvedFine = solved == 0 || solved == Status::SATISFIED;
    const bool storedFailed = stored == Status::NOTCONSISTENT || stored == Status::OVERDEFINED;
    // Stored OVERDEFINED with solved SATISFIED goes on to be measured; stored SATISFIED is passed
    // over whatever the solve says.
    if (!solvedFine || !storedFailed) continue;
    if (!_solverContext) NewSolverContext();
    if (_solverContext) SortMended(*constraint, *relation, collect, findings);
    // Set even when the constraint holds, but it has an effect only if some constraint in the
    // findings failed.
    if (IsImposed(*constraint)) findings.published = true;
  }
  return ReportMended(*_model, findings, _returnUpdateErrors);
}

// Returns the number of problems found: one for a real move that had no effect, plus one for each
// self-intersecting torus. A broken must-hold constraint is not counted; it only withdraws the
// permission to give results.
int YaxVariationalManagerImpl::CheckRunResult() {
  if (!_model) return 1;
  if (_autoConstrainingMode != YaxVariationalAutoConstraining_None) return 0;
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i) {
    YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i);
    if (!constraint || !constraint->IsActive() ||
        constraint->GetMark() != YaxVarBaseConstraint::kMustHoldMark)
      continue;
    YaxVariationalBaseGeometry* geometries[3] = {};
    constraint->GetGeometryArray(geometries);
    // Only a constraint with at least one transformed geometry is measured, so one that was broken
    // before and that nothing moved does not block the results.
    bool moved = false;
    for (YaxVariationalBaseGeometry* geometry : geometries)
      if (YaxVariationalGeometry* user = geometry ? geometry->AsVariationalGeometry() : nullptr)
        moved = moved || user->HasTransformation();
    double value = 0.0;
    if (!moved || constraint->MeasureConstraintValue(value, false) == VarTezDiscrepancy_Holds) continue;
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
  // The user asked for a real move and nothing moved. The results are gathered only after the
  // first condition is met.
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
      // A torus with parameters (10, 4) passes and one with (4, 10) is counted; equal values pass.
      if (parameters[1] <= parameters[0]) continue;
      ++count;
      if (geometry->GetGeometry() &&
          geometry->GetGeometry()->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold)))
        AppendCells(geometry->GetGeometry(), cells);
    }
    // One error covers all the tori, with their cells gathered in a single diagnosis.
    if (!cells.IsEmpty()) {
      _model->CreateVariationalError("VariationalError_SelfIntersectingGeom_9011");
      _model->AddErrorDiagnosis("VariationalError_SelfIntersectingGeom_9011", cells);
    }
  }
  return count;
}

// Takes over the gathered transformations and deletes them, so the loop must not stop at the first
// real move. An empty list and null entries count as identity.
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

// Measures every imposed constraint on the current geometry and answers 2 if one does not hold,
// otherwise 0.
int YaxVariationalManagerImpl::CheckPublishedConstraints() {
  int answer = 0;
  YaxRawCollYaxULONG32 broken;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || !IsImposed(*constraint)) continue;
    if (!_solverContext) NewSolverContext();
    double value = 0.0;
    // Anything other than a full hold counts as broken here, so a value that is merely off is an
    // error too.
    if (constraint->MeasureConstraintValue(value, false) == VarTezDiscrepancy_Holds) continue;
    const YaxULONG32 id = RelationId(*constraint);
    if (Tracing()) Trace() << "Update Error, constraint " << id << " is published and broken";
    // Raised once per broken constraint, while their ids share the single diagnosis added after
    // the loop.
    _model->CreateVariationalError("VariationalError_UpdateError_9002");
    broken.Append(id);
    answer = 2;
  }
  if (!broken.IsEmpty()) _model->AddErrorDiagnosis("VariationalError_UpdateError_9002", broken);
  return answer;
}
