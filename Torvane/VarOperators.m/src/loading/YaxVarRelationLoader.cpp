// The first-run loading of the variational manager: moves, relations, publications, frozen
// geometries and the solver constraints made from the relations.
#include "loading/YaxVarRelationLoader.h"

#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxEquationTools.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMMirror.h"
#include "YaxGMPublication.h"
#include "YaxGMRelation.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServices.h"
#include "YaxTezGMTools.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVariationalBody.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"
#include "loading/YaxVarUserMoveLoader.h"

namespace {

// Skipping inactive relations and explaining a missing published one both use this context.
// Equation terms are checked in the working context below instead.
constexpr YaxRuxContext kCommitted = YaxRuxCommittedContext;
// Deactivated in the working context, a relation may not be a term of an equation.
constexpr YaxRuxContext kWorking = YaxRuxWorkingContext;
// A geometry frozen because its body is external never moves.
constexpr double kRigidStiffness = -1.0;
// A reference support is held softly.
constexpr double kReferenceStiffness = 1.0;
// The relation type of a match constraint.
constexpr int kMatchRelationType = 16;

// Error keys of CheckPublications, one for each way an imposed publication can fail. The same key
// names the variational error and its diagnosis.
constexpr const char* kUpdateError = "VariationalError_UpdateError_9002";
constexpr const char* kPublishedNotFound = "VariationalError_PublishedConstraintNotFound_9003";
constexpr const char* kPublishedInvalid = "VariationalError_PublishedConstraintIsInvalid";
constexpr const char* kPublishedManipulated = "VariationalError_LiveDrivenConstraint_Manipulated_9005";

bool Traces() { return YaxVarSwitches().VariationalTraces; }
YaxNoxOutput& Out() { return YaxNoxOutput::GetOut(); }

YaxGeoFactory* FactoryOf(YaxBody* iBody) { return iBody ? iBody->GetContainer() : nullptr; }

// The variational geometry of a support, found or made (not moving) with the body's factory.
YaxVariationalGeometry* SupportGeometry(YaxVariationalModel& ioModel, YaxBody* iBody,
                                        YaxGeometry* iGeometry) {
  YaxGeoFactory* factory = FactoryOf(iBody);
  if (!factory || !iGeometry) return nullptr;
  return ioModel.GetAssociatedVariationalGeometry(factory, iBody, iGeometry, 0);
}

// A relation that is not a geometric constraint arrives here as null from the cast and counts as
// not selected, so callers need no test of their own.
bool IsSelected(const YaxListPtr<YaxGMConstraint>& iSelection, YaxGMConstraint* iConstraint) {
  return iConstraint && iSelection.Contains(iConstraint);
}

bool IsSelected(const YaxListPtr<YaxGMEquation>& iSelection, YaxGMEquation* iEquation) {
  return iEquation && iSelection.Contains(iEquation);
}

}  // namespace

YaxVarRelationLoader::YaxVarRelationLoader(YaxVariationalModel& ioModel,
                                           YaxVariationalManagerSettings& ioSettings)
    : _model(ioModel), _settings(ioSettings) {}

YaxSoftwareConfiguration* YaxVarRelationLoader::Configuration() const { return _model.GetConfig(); }

// Runs the loading steps in an order that matters. User moves come first, since their count
// decides the move mode. Relations follow, and only then the frozen geometries, because setting up
// the relations adds external supports to the frozen list. Solver constraints come last, when
// supports, fixities and equation terms are in place. A nonzero code from the relations stops the
// run before anything is frozen or any solver constraint is made.
int YaxVarRelationLoader::LoadInputs() {
  bool movingSetsRemoved = false;
  YaxVarUserMoveLoader(_model, _settings).LoadUserMoves(movingSetsRemoved);
  if (_model.NbOfUserMovedGeometries() > 0) _model.SetMoveMode();
  if (!_settings.impactRequestMode && !_settings.diagnosticsOnly) _model.SetSoftConstraintMode();

  if (const int code = LoadRelations(); code != 0) return code;
  LoadFrozenGeometries();
  CreateSolverConstraints();
  return 0;
}

// Applies the model's frozen list, whose geometry, body and stiffness share one index. The most
// specific entity already known wins: a known geometry is fixed with its stiffness, otherwise a
// known body is frozen as a whole, and only when neither exists is a geometry made to carry the
// fixity. An entry with neither a known geometry nor a body is passed over.
void YaxVarRelationLoader::LoadFrozenGeometries() {
  for (int i = 0; i < _model.NbOfFrozenGeometries(); ++i) {
    YaxGeometry* geometry = _model.GetFrozenGeometry(i);
    YaxBody* body = _model.GetFrozenBody(i);
    const double stiffness = _model.GetStiffness(i);
    if (YaxVariationalGeometry* known = _model.LocateGeometry(geometry)) {
      known->SetFixity(YaxVariationalBaseGeometry::kFixGeometry, stiffness);
    } else if (YaxVariationalBody* frozenBody = _model.LocateVariationalBody(body)) {
      frozenBody->SetFrozen();
    } else if (body) {
      if (YaxVariationalGeometry* made = SupportGeometry(_model, body, geometry))
        made->SetFixity(YaxVariationalBaseGeometry::kFixGeometry, stiffness);
    }
  }
}

// Turns the loaded relations into solver constraints. Match constraints are left out, as are
// constraints with neither a geometric constraint nor an equation behind them. The bound is read
// again on each pass, so the loop also reaches constraints appended to the model while it runs.
void YaxVarRelationLoader::CreateSolverConstraints() {
  for (int i = 0; i < _model.NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model.GetConstraint(i);
    if (!constraint || constraint->GetMatchConstraint()) continue;
    if (!constraint->GetGMConstraint() && !constraint->GetEquation()) continue;
    constraint->CreateVarTezConstraint();
    // An invalid constraint has no solver constraint to build constructions around.
    if (!constraint->IsValid()) continue;
    // A valid constraint may still have produced nothing for the solver. Construction geometries
    // and common edge constraints are added only where there is a solver constraint for them to
    // accompany.
    YaxListPtrVarTezConstraint solverConstraints;
    constraint->GetVarTezConstraints(solverConstraints);
    if (solverConstraints.Size() == 0) continue;
    constraint->CreateConstructionGeometries();
    if (constraint->GetType() == YaxRuxRelationEnum::TangencyConstraint) AddCommonEdgeConstraints(constraint);
  }
}

// Returns 0 on success and 1 on error. Without base services there is nothing to read, yet an
// error the model already holds, for example from the user moves, is still reported.
int YaxVarRelationLoader::LoadRelations() {
  if (!_settings.baseServices) return _model.hasError() ? 1 : 0;
  LoadFixBodies();
  LoadAutoConstrainingSelection(_settings.firstAutoConstrained);
  LoadAutoConstrainingSelection(_settings.secondAutoConstrained);
  // Geometric constraints must be set up before the equations: an equation looks up its terms
  // among them and refuses a term already marked invalid. Publications are checked after both, so
  // that each published relation has had its chance to enter the model.
  LoadConstraintRelations();
  LoadEquationRelations();
  if (CheckPublications() != 0) return 1;
  return _model.hasError() ? 1 : 0;
}

void YaxVarRelationLoader::LoadFixBodies() {
  YaxListPtrYaxBody fixBodies;
  if (YaxSucceeded(_settings.baseServices->GetFixBodies(fixBodies))) _model.SetExternalFixBodies(fixBodies);
}

// Bodies and geometries are parallel lists paired by index, and entries beyond the shorter one are
// ignored: with three bodies and two geometries, two pairs are read. Each support found or made is
// marked as moving.
void YaxVarRelationLoader::LoadAutoConstrainingSelection(const YaxVarGeometrySelection& iSelection) {
  const std::size_t count = std::min(iSelection.bodies.size(), iSelection.geometries.size());
  for (std::size_t i = 0; i < count; ++i)
    if (YaxVariationalGeometry* geometry =
            SupportGeometry(_model, iSelection.bodies[i], iSelection.geometries[i]))
      geometry->SetMoving();
}

// Active relations are never skipped. An inactive one is loaded when propagation through inactive
// relations is on, whatever the other options say. With propagation off, it is loaded only if
// inactive constraints are shown and this one is selected. The caller passes the propagation
// option because constraints and equations have separate ones, while the display option is shared.
bool YaxVarRelationLoader::IsSkippedInactive(YaxGMRelation* iRelation, bool iPropagateByInactive,
                                             bool iSelected) const {
  if (!iRelation->IsInactive(kCommitted)) return false;
  const YaxVarImpactOptions& options = _settings.impactOptions;
  if (!iPropagateByInactive && !options.showInactivatedConstraints) return true;
  // Shown but not propagated through: only a selected relation is loaded.
  return options.showInactivatedConstraints && !iPropagateByInactive && !iSelected;
}

// The refusal is written on the relation itself, so it outlives the variational constraint. In a
// diagnostics-only run the relation is activated as well.
void YaxVarRelationLoader::RefuseRelation(YaxGMRelation* iRelation) {
  iRelation->SetStatus(YaxRuxRelationEnum::NOTCONSISTENT);
  if (_settings.diagnosticsOnly) iRelation->Activate();
}

// Walks the relations until the service fails or hands out null, and sends each to the loader for
// its kind. Equations match no branch here; they wait for LoadEquationRelations, which needs the
// constraints first.
void YaxVarRelationLoader::LoadConstraintRelations() {
  YaxRuxBaseServices* services = _settings.baseServices;
  const bool propagate = _settings.impactOptions.propagateByInactivatedConstraints;
  YaxGMRelation* relation = nullptr;
  while (YaxSucceeded(services->GetNextRelation(relation)) && relation) {
    YaxGMConstraint* constraint = relation->SafeCastToGMConstraint();
    if (IsSkippedInactive(relation, propagate, IsSelected(_settings.impactConstraints, constraint))) continue;
    if (constraint) {
      LoadGeometricConstraint(relation, constraint);
    } else if (relation->SafeCastToGMMatchConstraint()) {
      // Match constraints share the constraint class of geometric ones but are tied to whole
      // bodies, not to support geometries, hence the separate loader.
      LoadMatchConstraint(relation);
    } else if (YaxGMMirror* mirror = relation->SafeCastToGMMirror()) {
      if (Traces()) Out() << " Rux Mirror Constraint \n";
      _model.GetAssociatedVariationalBundleConstraint(mirror, services, _settings.cellTracker);
    }
  }
}

// A constraint that cannot be set up stays in the model, marked invalid, unlike a refused
// equation, which is removed. CheckPublications can therefore tell an invalid published constraint
// from one that was not found.
void YaxVarRelationLoader::LoadGeometricConstraint(YaxGMRelation* iRelation, YaxGMConstraint* iConstraint) {
  YaxVariationalConstraint* constraint =
      _model.GetAssociatedVariationalConstraint(iConstraint, _settings.baseServices, _settings.cellTracker);
  _settings.hasGeometricConstraints = true;
  const bool usable = SetUpConstraint(constraint);
  // A cached value puts the model in move mode even if the set-up just failed, except in a
  // diagnostics-only run.
  if (constraint && constraint->HasCachedValue() && !_settings.diagnosticsOnly) _model.SetMoveMode();
  if (constraint && Traces()) constraint->Dump(Out());
  if (usable) return;
  if (Traces()) Out() << " la constrainte n'a pas pu etre créée \n";
  if (constraint) constraint->SetValid(false);
  RefuseRelation(iRelation);
}

// Ties a match constraint to the variational body of each support. The first support without one
// ends the loop and refuses the whole constraint. Body indices start at 1 here, both in the list
// and in SetSupportBody.
void YaxVarRelationLoader::LoadMatchConstraint(YaxGMRelation* iRelation) {
  YaxVariationalConstraint* constraint =
      _model.GetAssociatedVariationalConstraint(iRelation, _settings.baseServices, _settings.cellTracker);
  _settings.hasMatchConstraints = true;
  bool valid = constraint && constraint->GetType() == kMatchRelationType && constraint->IsValid();
  if (valid) {
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    YaxRawCollint contracts;
    YaxRawCollint orientations;
    constraint->GetSupports(bodies, geometries, contracts, orientations);
    for (int i = 1; i <= bodies.Size() && valid; ++i) {
      YaxVariationalBody* body = bodies[i] ? _model.GetAssociatedVariationalBody(bodies[i]) : nullptr;
      valid = body != nullptr;
      if (!valid) break;
      body->AddConstraint(constraint);
      constraint->SetSupportBody(i, body);
    }
  }
  if (valid) return;
  if (Traces()) Out() << " Constrainte de match Invalide\n";
  if (constraint) constraint->SetValid(false);
  RefuseRelation(iRelation);
}

// Second walk over the relations, this time for equations alone. The inactivity test uses the
// equations' own propagation option and selection.
void YaxVarRelationLoader::LoadEquationRelations() {
  YaxRuxBaseServices* services = _settings.baseServices;
  const bool propagate = _settings.impactOptions.propagateByInactivatedEquations;
  int traced = 0;
  YaxGMRelation* relation = nullptr;
  while (YaxSucceeded(services->GetNextRelation(relation)) && relation) {
    YaxGMEquation* equation = relation->SafeCastToGMEquation();
    if (IsSkippedInactive(relation, propagate, IsSelected(_settings.impactEquations, equation))) continue;
    if (!equation) continue;
    auto made =
        std::make_unique<YaxVariationalConstraint>(&_model, equation, services, _settings.cellTracker);
    // The unique pointer owns the constraint while its text is parsed and its terms are sought.
    // Only success releases it, leaving the model's registration as the way to reach it; any
    // failure falls through to the clean-up below.
    if (SetUpEquation(made.get())) {
      made.release()->SetActive(true);
      if (Traces()) {
        YaxUnicodeString text;
        equation->GetText(text);
        Out() << "Ajout de l'équation numero " << traced++ << " égale à " << text.ConvertToUTF8() << "\n";
      }
      continue;
    }
    // The model registered the refused equation under its relation; it must forget it before the
    // constraint goes.
    _model.RemoveConstraint(equation);
    // The constraint is destroyed only after the model has dropped its entry, so the model never
    // holds a dangling pointer. The relation outlives it and can then be marked as refused.
    made.reset();
    RefuseRelation(relation);
  }
}

// Links publications to their loaded constraints and stops at the first imposed one that cannot be
// honoured, returning 1. Publications of other kinds are attached when their constraint exists and
// never cause an error. Validity here is the result of loading, as solver constraints are made
// later.
int YaxVarRelationLoader::CheckPublications() {
  YaxGMPublication* publication = nullptr;
  while (YaxSucceeded(_settings.baseServices->GetNextPublication(publication)) && publication) {
    YaxGMRelation* published = nullptr;
    if (YaxFailed(publication->GetRelation(published)) || !published) continue;
    _model.SetModelWithPublication();
    const bool imposed = publication->GetKind() == YaxGMPublication::kImposed;
    YaxVariationalConstraint* constraint = _model.LocateConstraint(published);
    if (!constraint) {
      if (!imposed) continue;
      // No constraint was loaded for this relation. If it is inactive, loading may have skipped
      // it, which gets the update error; if it is active, the constraint is reported as not found,
      // as happens when an equation was refused and removed.
      RaisePublicationError(published->IsInactive(kCommitted) ? kUpdateError : kPublishedNotFound, published);
      return 1;
    }
    constraint->SetPublication(publication);
    if (!imposed) continue;
    if (!constraint->IsValid()) {
      RaisePublicationError(kPublishedInvalid, published);
      return 1;
    }
    // An imposed value must not be overridden, so a cached value on the constraint is an error
    // even though the constraint itself is valid.
    if (constraint->HasCachedValue()) {
      RaisePublicationError(kPublishedManipulated, published);
      return 1;
    }
  }
  return 0;
}

// Records the failure twice: as the model's error and as a diagnosis carrying the relation's
// identifier, so that the message can point to the relation concerned.
void YaxVarRelationLoader::RaisePublicationError(const char* iKey, YaxGMRelation* iRelation) {
  _model.CreateVariationalError(iKey);
  YaxRawCollYaxULONG32 identifiers;
  identifiers.Append(iRelation->GetId());
  _model.AddErrorDiagnosis(iKey, identifiers);
}

// Works in two passes. The first finds or makes each support and links it with the constraint; the
// second hands over the solver geometries. The sketch must be settled in between, because its
// solver geometry is the base on which the supports' geometries are made.
bool YaxVarRelationLoader::SetUpConstraint(YaxVariationalConstraint* iConstraint) {
  if (!iConstraint || !IsConstraintTypeAvailable(iConstraint)) {
    if (Traces()) Out() << " Constrainte Invalide\n";
    return false;
  }
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts;
  YaxRawCollint orientations;
  iConstraint->GetSupports(bodies, geometries, contracts, orientations);
  // The shorter list bounds both passes, so bodies[i] and geometries[i] always exist together. The
  // lists count from 1, while the vector and the constraint's support slots count from 0: support
  // 2 is kept in supports[1] and slot 1.
  const int count = std::min(bodies.Size(), geometries.Size());

  std::vector<YaxVariationalGeometry*> supports(static_cast<std::size_t>(count), nullptr);
  for (int i = 1; i <= count; ++i) {
    YaxBody* body = bodies[i];
    YaxGeometry* geometry = geometries[i];
    // This only adds the support to the frozen list. Its rigid fixity is set in
    // LoadFrozenGeometries, after the SetMoving below, and so is not undone by it.
    if (_model.IsExternal(body)) _model.SetFrozenGeometries(geometry, body, kRigidStiffness);
    _model.FindNavigatorFromBody(body);
    YaxVariationalGeometry* support = SupportGeometry(_model, body, geometry);
    supports[static_cast<std::size_t>(i - 1)] = support;
    if (!support) continue;
    support->SetMoving();
    support->AddConstraint(iConstraint);
    iConstraint->AddGeometry(i - 1, support);
    if (i <= orientations.Size()) support->SetOrientation(orientations[i]);
  }

  YaxVariationalBaseGeometry* sketch = SetUpSketchSupport(iConstraint);
  int reference = 0;
  const bool hasReference = iConstraint->GetReferenceSupportIndex(reference);
  VarTezGeometry* base = sketch ? sketch->GetVarTezGeometry() : nullptr;
  for (int i = 1; i <= count; ++i) {
    YaxVariationalGeometry* support = supports[static_cast<std::size_t>(i - 1)];
    if (!support) {
      // The slot is cleared explicitly, so that the remaining supports keep their own positions.
      iConstraint->SetSupportVarTezGeometry(i - 1, nullptr);
      continue;
    }
    // A support without a contract of its own is treated as a skin.
    const int contract = i <= contracts.Size() ? contracts[i] : static_cast<int>(YaxVarSupportType::Skin);
    // The reference index counts from 1, like the lists. An external reference is left out because
    // it is already on the frozen list with the rigid stiffness, which the soft one must not
    // replace.
    if (hasReference && i == reference && !_model.IsExternal(bodies[i]))
      support->SetFixity(contract, kReferenceStiffness);
    iConstraint->SetSupportVarTezGeometry(i - 1, SupportTezGeometry(support, contract, sketch, base));
  }
  return true;
}

// Returns a geometry only when the supports share a sketch plane. A shared line is set to moving
// and recorded on the constraint as its common support, but null is returned, so no sketch base is
// used. The plane takes precedence, and both are made with the factory of the settings, not with
// that of the body.
YaxVariationalBaseGeometry* YaxVarRelationLoader::SetUpSketchSupport(YaxVariationalConstraint* iConstraint) {
  YaxBody* body = nullptr;
  YaxGeometry* plane = nullptr;
  YaxEdge* line = nullptr;
  if (!iConstraint->FindCommonSketchSupport(body, plane, line)) return nullptr;
  if (plane) {
    YaxVariationalGeometry* sketch =
        _settings.factory ? _model.GetAssociatedVariationalGeometry(_settings.factory, body, plane, 0)
                          : nullptr;
    if (!sketch) return nullptr;
    sketch->SetSketchMode();
    iConstraint->SetSketch(sketch);
    return sketch;
  }
  if (line) {
    YaxVariationalGeometry* common =
        _settings.factory ? _model.GetAssociatedVariationalGeometry(_settings.factory, body, line, 0)
                          : nullptr;
    if (common) common->SetMoving();
    iConstraint->SetCommonSupport(common);
  }
  return nullptr;
}

// The contract says which aspect of the support the solver sees: its axis, its centre, its
// direction or, for any other value, the geometry itself. Only the centre needs the sketch, and
// only the default case needs the base; both are null when the supports share no sketch plane.
VarTezGeometry* YaxVarRelationLoader::SupportTezGeometry(YaxVariationalGeometry* iSupport, int iContract,
                                                         YaxVariationalBaseGeometry* iSketch,
                                                         VarTezGeometry* iBase) {
  switch (static_cast<YaxVarSupportType>(iContract)) {
    case YaxVarSupportType::Axis: return iSupport->GetAxisTezGeometry();
    case YaxVarSupportType::Center: return iSupport->GetCenterTezGeometry(iSketch);
    case YaxVarSupportType::Direction: return iSupport->ReplaceTezGeometryByAxis();
    default: return iSupport->GetVarTezGeometryOnSketch(iBase);
  }
}

// Accepts an equation only if its text is valid, its root is linear or constant and each variable
// names a usable relation. Terms are handed over at the end, so a failure on the way leaves the
// constraint without a partial list.
bool YaxVarRelationLoader::SetUpEquation(YaxVariationalConstraint* iEquation) {
  YaxGMEquation* equation = iEquation ? iEquation->GetEquation() : nullptr;
  if (!equation) return false;
  YaxUnicodeString text;
  equation->GetText(text);
  if (YaxFailed(YaxEquationTools::IsValidEquationText(text, _settings.baseServices))) return false;

  // The factory must live until the last term is resolved, since EquationTerm reads the variables'
  // names from it.
  YaxWBFactory factory;
  YaxWBEquation* parsed = nullptr;
  if (YaxFailed(YaxEquationTools::CreateEquationFromText(factory, text, parsed, _settings.baseServices)) ||
      !parsed)
    return false;
  YaxWBExpression* root = parsed->GetRoot();
  if (!root || (!root->IsLinear() && !root->IsConstant())) {
    YaxNoxOutput::GetOut() << " Jov->Non linear equation not yet supported \n";
    return false;
  }

  YaxRawCollint variables;
  YaxRawColldouble coefficients;
  YaxEquationUtilities::FindCoefficientsAndTerms(root, variables, coefficients);
  YaxListPtrYaxVariationalConstraint terms;
  YaxRawColldouble termCoefficients;
  double constant = 0.0;
  for (int k = 1; k <= variables.Size() && k <= coefficients.Size(); ++k) {
    // A negative index marks a constant, not a variable. Indices 4, -1, 7 with coefficients 2, 5,
    // -1 give two terms with coefficients 2 and -1, and a constant of 5.
    if (variables[k] < 0) {
      constant += coefficients[k];
      continue;
    }
    YaxVariationalConstraint* term = EquationTerm(equation, factory, variables[k]);
    if (!term) return false;
    // The angle conversion of a term is applied where the equation's solver constraint is made, once
    // the term's own solver constraint exists: the coefficient stays in the relation's convention.
    terms.Append(term);
    termCoefficients.Append(coefficients[k]);
  }
  // The constant always goes last, even when it is 0, so the coefficient list is one longer than
  // the list of terms. In the example above it reads 2, -1, 5.
  termCoefficients.Append(constant);
  iEquation->SetEquationTerms(terms, termCoefficients);
  return true;
}

// Goes from the parsed variable to its name, from the name to the relation and from there to the
// variational constraint. Null at any stage makes the caller refuse the whole equation.
YaxVariationalConstraint* YaxVarRelationLoader::EquationTerm(YaxGMEquation* iEquation, YaxWBFactory& iFactory,
                                                             int iVariable) {
  const YaxWBVariable* variable = iFactory.GetVariable(iVariable);
  if (!variable) return nullptr;
  YaxGMRelation* relation = nullptr;
  iEquation->GetConstraintFromName(YaxUnicodeString(variable->GetStrName().str()), relation);
  if (!relation || relation->IsInactive(kWorking)) return nullptr;
  YaxVariationalConstraint* term =
      _model.GetAssociatedVariationalConstraint(relation, _settings.baseServices, _settings.cellTracker);
  // An invalid constraint is refused as a term, which is why the geometric constraints have to be
  // set up before any equation is read.
  return term && term->IsValid() ? term : nullptr;
}

// Asks which constraint types the supports allow and tests whether the constraint's own type is
// among them. It runs before any support is made, so an unavailable constraint adds no support
// geometry to the model.
bool YaxVarRelationLoader::IsConstraintTypeAvailable(YaxVariationalConstraint* iConstraint) {
  if (!iConstraint) return false;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts;
  YaxRawCollint orientations;
  iConstraint->GetSupports(bodies, geometries, contracts, orientations);
  YaxListPtrYaxGeometry distinct = geometries;
  distinct.RemoveDuplicates();
  // Each body must have a geometry of its own. Two supports on the same face give two bodies but
  // one distinct geometry, and the constraint is refused.
  if (bodies.Size() != distinct.Size()) return false;

  YaxListValYaxBoolean external;
  std::vector<YaxNavigatorBase*> navigators;
  // Both lists are filled once per body, in order, so that entry n of each describes the same
  // support as entry n of the bodies.
  for (YaxBody* body : bodies) {
    external.Append(_model.IsExternal(body));
    navigators.push_back(_model.FindNavigatorFromBody(body));
  }
  YaxRawCollint available;
  YaxVarConstraintTools::GetAvailableConstraintTypes(Configuration(), bodies, distinct, external, contracts,
                                                     available, navigators.data());
  return available.Contains(iConstraint->GetType());
}

// Applies only to a tangency between two cell manifolds of one and the same body, since only these
// can share border edges. With no navigator or no tangent common edge, the list handed to the
// constraint is empty.
void YaxVarRelationLoader::AddCommonEdgeConstraints(YaxVariationalConstraint* iTangency) {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts;
  YaxRawCollint orientations;
  iTangency->GetSupports(bodies, geometries, contracts, orientations);
  if (geometries.Size() != 2 || bodies.Size() != 2) return;
  YaxBody* body = bodies[1];
  if (!body || bodies[2] != body) return;
  if (!geometries[1] || !geometries[2]) return;
  if (!geometries[1]->IsATypeOf(YaxGeometryType::CellManifold) ||
      !geometries[2]->IsATypeOf(YaxGeometryType::CellManifold))
    return;
  YaxListPtrYaxEdge edges;
  GetCommonG1Edges(_model.FindNavigatorFromBody(body), body, geometries[1], geometries[2], edges);
  iTangency->CreateCommonEdgeConstraints(edges);
}

// Collects the edges that border both faces and across which the faces are tangent. The output is
// emptied first, so every early return leaves an empty list and not the caller's old content.
void YaxVarRelationLoader::GetCommonG1Edges(YaxNavigatorBase* iNavigator, YaxBody* iBody, YaxGeometry* iFace1,
                                            YaxGeometry* iFace2, YaxListPtrYaxEdge& oEdges) {
  oEdges.RemoveAll();
  if (!iNavigator || !iFace1 || !iFace2) return;
  const auto skin = YaxVarSupportType::Skin;
  // Two planar faces are left out before any edge is computed.
  if (YaxVarGeoTools::GetCanonicity(iFace1, iBody, skin) == YaxVarGeoType::Plane &&
      YaxVarGeoTools::GetCanonicity(iFace2, iBody, skin) == YaxVarGeoType::Plane)
    return;
  // On a sheet metal body, the two faces must also belong to groups with a common ancestor;
  // otherwise no edge is returned.
  if (_model.IsSHMBody(iBody) && !HaveCommonSheetMetalAncestor(iFace1, iFace2)) return;
  if (!iFace1->IsATypeOf(YaxGeometryType::CellManifold) || !iFace2->IsATypeOf(YaxGeometryType::CellManifold))
    return;
  auto* manifold1 = static_cast<YaxCellManifold*>(iFace1);
  auto* manifold2 = static_cast<YaxCellManifold*>(iFace2);

  YaxDRepNavigator* design = iNavigator->GetAsDRepNavigator();
  if (!design) return;
  YaxListPtrYaxEdge borders;
  design->SetCellManifold(manifold1, manifold2);
  // Zero means success here, and the edges are read only then. A failure leaves the list empty and
  // ends in the same return as faces without a common border.
  if (design->ComputeCommonBorderEdges() == 0) design->GetEdges(borders);
  if (borders.Size() == 0) return;

  YaxListPtrYaxFace faces1;
  YaxListPtrYaxFace faces2;
  manifold1->GetFaces(faces1);
  manifold2->GetFaces(faces2);
  YaxListPtrYaxEdge g1Edges;
  design->ComputeG1Edges(faces1, faces2, g1Edges);
  // A set beside the list keeps each membership test constant, whatever the number of edges.
  const std::unordered_set<const YaxEdge*> tangent(g1Edges.begin(), g1Edges.end());
  // Walking the borders, not the set, keeps their order: borders e1, e2, e3 with tangent edges e3,
  // e1 give e1, e3.
  for (YaxEdge* edge : borders)
    if (tangent.count(edge)) oEdges.Append(edge);
}

// Only looks the faces up and makes nothing. A face unknown to the model, or one without a sheet
// metal group, counts as having no common ancestor.
bool YaxVarRelationLoader::HaveCommonSheetMetalAncestor(YaxGeometry* iFace1, YaxGeometry* iFace2) {
  YaxVariationalGeometry* geometry1 = _model.LocateGeometry(iFace1);
  YaxVariationalGeometry* geometry2 = _model.LocateGeometry(iFace2);
  YaxVariationalGroup* group1 = geometry1 ? geometry1->GetSHMGroup() : nullptr;
  YaxVariationalGroup* group2 = geometry2 ? geometry2->GetSHMGroup() : nullptr;
  return group1 && group2 && group1->FindCommonAncestor(group2);
}
