// Filling a resolution level into the solver context, and storing the solved level.
#include <cmath>

#include "YaxBody.h"
#include "YaxMathLine.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVarUniqueList.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Fixities: a rigid fix, or a soft one of this weight.
constexpr double kRigidFixity = -1.0;
constexpr double kSoftFixity = 1.0;
// A rotation axis that moved by less than this share of the model size did not move.
constexpr double kAxisMoveShare = 0.0001;
// A constraint has at most three supports.
constexpr int kMaxSupports = 3;

// A constraint that names one of its supports, 1 to 3, as the fixed one.
bool NamesFixedSupport(const YaxVariationalConstraint& iConstraint) {
  const int k = iConstraint.GetFixedSupportIndex();
  return k >= 1 && k <= kMaxSupports;
}

bool Holds(YaxVariationalConstraint& iConstraint) {
  double value = 0.0;
  return iConstraint.MeasureConstraintValue(value, false) == VarTezDiscrepancy_Holds;
}

bool IsMovedUserGeometry(YaxVariationalBaseGeometry* iGeometry) {
  YaxVariationalGeometry* user = iGeometry ? iGeometry->AsVariationalGeometry() : nullptr;
  return user && user->IsMoved();
}

// A term drives an equation: it does not hold, has a cached value, or is driven and bears on a moved
// user geometry.
bool IsDrivingTerm(YaxVariationalConstraint* iTerm) {
  if (!iTerm) return false;
  if (!Holds(*iTerm) || iTerm->HasCachedValue()) return true;
  if (iTerm->GetRelationKind() != YaxGMDimension_Driven) return false;
  YaxVariationalBaseGeometry* geometries[3] = {};
  iTerm->GetGeometryArray(geometries);
  for (YaxVariationalBaseGeometry* geometry : geometries)
    if (IsMovedUserGeometry(geometry)) return true;
  return false;
}

// Asks iVisit of each term of each equation of the constraint, until it answers true; answers
// whether one did.
template <class Visit>
bool AnyEquationTerm(YaxVariationalConstraint& iConstraint, Visit iVisit) {
  YaxListPtrYaxVariationalConstraint equations;
  iConstraint.GetEquations(equations);
  for (YaxVariationalConstraint* equation : equations) {
    if (!equation) continue;
    YaxListPtrYaxVariationalConstraint terms;
    equation->GetEquationTerms(terms);
    for (YaxVariationalConstraint* term : terms)
      if (iVisit(term)) return true;
  }
  return false;
}

bool HasDrivingEquation(YaxVariationalConstraint& iConstraint) {
  return AnyEquationTerm(iConstraint, IsDrivingTerm);
}

// Another constraint on the geometry, not iConstraint, that does not hold or has a cached value.
bool HasOtherDrivenConstraint(YaxVariationalBaseGeometry& iGeometry,
                              const YaxVariationalConstraint& iConstraint) {
  YaxListPtrYaxVariationalConstraint constraints;
  iGeometry.GetConstraints(constraints);
  for (YaxVariationalConstraint* other : constraints)
    if (other && other != &iConstraint && (other->HasCachedValue() || !Holds(*other))) return true;
  return false;
}

}  // namespace

void YaxVariationalManagerImpl::FillLevel(YaxVarGroupLevelCursor& ioCursor, bool iDiagnosisOnly,
                                          bool iActivateAll) {
  if (!_model) return;
  VarTezSolverContext* context = _solverContext.get();
  const int nbGeometries = _model->NumberOfGeometries();
  for (int i = 0; i < nbGeometries; ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry) continue;
    if (iActivateAll) geometry->SetActive(true);
    geometry->AddToSolver(context, &ioCursor, false);
  }
  const int nbConstructions = _model->NumberOfConstructionGeometry();
  for (int i = 0; i < nbConstructions; ++i)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i))
      construction->AddToSolver(context, &ioCursor, false);
  for (int i = 0; i < _model->NumberOfPatterns(); ++i)
    if (YaxVariationalPattern* pattern = _model->GetVariationalPattern(i))
      pattern->AddToSolver(context, &ioCursor);
  if (!iDiagnosisOnly) {
    YaxListPtrYaxVariationalConstraint fixities;
    CollectFixityConstraints(fixities);
    for (YaxVariationalConstraint* constraint : fixities)
      if (constraint && constraint->IsActiveAtLevel(&ioCursor)) ApplyFixity(*constraint);
  }
  const int nbConstraints = _model->NumberOfConstraints();
  for (int i = 0; i < nbConstraints; ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint) continue;
    if (iActivateAll) constraint->SetActive(true);
    constraint->AddToSolverAtLevel(context, &ioCursor, iDiagnosisOnly);
  }
  for (int i = 0; i < _model->NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = _model->GetImplicitConstraint(i))
      constraint->AddToSolverAtLevel(context, &ioCursor);
  for (int i = 0; i < _model->NumberOfBundleConstraints(); ++i)
    if (YaxVariationalBundleConstraint* bundle = _model->GetBundleConstraint(i))
      bundle->AddSymmetryConstraintsAtLevel(context, &ioCursor);
}

// The support that a constraint names as fixed, its contract, and the other support (none for a
// third support).
struct FixedSupport {
  YaxVariationalBaseGeometry* fixed = nullptr;
  int contract = 0;
  YaxVariationalBaseGeometry* other = nullptr;
};

static FixedSupport FixedSupportOf(YaxVariationalConstraint& iConstraint) {
  FixedSupport support;
  if (!NamesFixedSupport(iConstraint)) return support;
  const int k = iConstraint.GetFixedSupportIndex();
  YaxVariationalBaseGeometry* geometries[kMaxSupports] = {};
  iConstraint.GetGeometryArray(geometries);
  support.fixed = geometries[k - 1];
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry platformGeometries;
  YaxRawCollint contracts, orientations;
  iConstraint.GetSupports(bodies, platformGeometries, contracts, orientations);
  if (k <= contracts.Size()) support.contract = contracts[k];
  if (k == 1) support.other = geometries[1];
  if (k == 2) support.other = geometries[0];
  return support;
}

bool YaxVariationalManagerImpl::IsFixityHard(YaxVariationalConstraint& iConstraint,
                                             YaxVariationalBaseGeometry*,
                                             YaxVariationalBaseGeometry* iOther) {
  if (iConstraint.HasCachedValue()) return true;
  if (HasDrivingEquation(iConstraint)) return true;
  if (!Holds(iConstraint)) return true;
  return IsMovedUserGeometry(iOther);
}

bool YaxVariationalManagerImpl::IsFixitySoftenedByOthers(YaxVariationalConstraint& iConstraint,
                                                         YaxVariationalBaseGeometry* iFixed) {
  if (iFixed->AsVariationalGeometry()) return HasOtherDrivenConstraint(*iFixed, iConstraint);
  YaxVariationalInternalGeometry* internal = iFixed->AsInternalGeometry();
  if (!internal) return false;
  YaxListPtrYaxVariationalGeometry related;
  internal->GetAttachedGeometries(related);
  internal->GetOriginalGeometries(related);
  for (YaxVariationalGeometry* geometry : related)
    if (geometry && HasOtherDrivenConstraint(*geometry, iConstraint)) return true;
  return false;
}

void YaxVariationalManagerImpl::ApplyFixity(YaxVariationalConstraint& ioConstraint) {
  const FixedSupport support = FixedSupportOf(ioConstraint);
  if (!support.fixed) return;
  bool hard = IsFixityHard(ioConstraint, support.fixed, support.other);
  if (hard && IsFixitySoftenedByOthers(ioConstraint, support.fixed)) hard = false;
  if (VarTezGeometry* shadow = support.fixed->GetVarTezGeometry();
      shadow && !_solverContext->IsGeometryFixed(shadow)) {
    if (hard) {
      support.fixed->SetFixity(support.contract, kRigidFixity);
      _solverContext->FixGeometry(shadow);
    } else {
      support.fixed->SetFixity(support.contract, kSoftFixity);
      _solverContext->SetFixationStiffness(shadow, kSoftFixity);
    }
  }
  ioConstraint.SetHandledByFixity();
}

namespace {

using FixityList = YaxVarUniqueList<YaxVariationalConstraint>;

// The moved geometry as the model knows it: an edge stands for its representative edge.
YaxVariationalGeometry* LocateMovedGeometry(YaxVariationalModel& iModel, int iMove) {
  YaxGeometry* geometry = iModel.GetUserMovedGeometry(iMove);
  if (geometry && geometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Edge)))
    geometry = iModel.GetRepresentativeEdge(static_cast<YaxEdge*>(geometry), iModel.GetUserMovedBody(iMove));
  return iModel.LocateGeometry(geometry);
}

// The terms naming a fixed support in the equations of a driven constraint.
void CollectFixedEquationTerms(YaxVariationalConstraint& iConstraint, FixityList& ioCollected) {
  AnyEquationTerm(iConstraint, [&](YaxVariationalConstraint* iTerm) {
    if (iTerm && NamesFixedSupport(*iTerm)) ioCollected.Append(iTerm);
    return false;
  });
}

// On each moved geometry: the constraints that fix another of their supports, and the fixed terms
// of the driven ones' equations.
void CollectFixitiesOfMoves(YaxVariationalModel& iModel, FixityList& ioCollected) {
  for (int i = 0; i < iModel.NbOfUserMovedGeometries(); ++i) {
    YaxVariationalGeometry* moved = LocateMovedGeometry(iModel, i);
    if (!moved) continue;
    YaxListPtrYaxVariationalConstraint constraints;
    moved->GetConstraints(constraints);
    for (YaxVariationalConstraint* constraint : constraints) {
      if (!constraint) continue;
      if (NamesFixedSupport(*constraint)) {
        YaxListPtrYaxVariationalBaseGeometry supports;
        constraint->GetGeometries(supports);
        if (supports.Locate(moved) != constraint->GetFixedSupportIndex()) ioCollected.Append(constraint);
      }
      if (constraint->GetRelationKind() == YaxGMDimension_Driven)
        CollectFixedEquationTerms(*constraint, ioCollected);
    }
  }
}

// Without moves: the fixing constraints that drive the update, by a cached value or by not holding
// (themselves or one of their equations).
void CollectDrivingFixities(YaxVariationalModel& iModel, FixityList& ioCollected) {
  for (int i = 0; i < iModel.NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = iModel.GetConstraint(i);
    if (!constraint || !constraint->IsValid() || !NamesFixedSupport(*constraint)) continue;
    bool driven = constraint->HasCachedValue() || !Holds(*constraint);
    if (!driven) {
      YaxListPtrYaxVariationalConstraint equations;
      constraint->GetEquations(equations);
      for (YaxVariationalConstraint* equation : equations)
        if (equation && !Holds(*equation)) driven = true;
    }
    if (driven) ioCollected.Append(constraint);
  }
}

// Whether iConstraint is the only constraint on iGeometry.
bool OnlyConstraintOn(YaxVariationalBaseGeometry& iGeometry, const YaxVariationalConstraint* iConstraint) {
  YaxListPtrYaxVariationalConstraint others;
  iGeometry.GetConstraints(others);
  for (YaxVariationalConstraint* other : others)
    if (other != iConstraint) return false;
  return true;
}

// Whether nothing but iConstraint bears on the unmoved fixed geometry or its partners, and none of
// them is patterned or moved.
bool FixesAloneGeometry(YaxVariationalGeometry& iFixed, const YaxVariationalConstraint* iConstraint) {
  if (iFixed.HasPatterns() || !OnlyConstraintOn(iFixed, iConstraint)) return false;
  YaxListPtrYaxVariationalBaseGeometry partners;
  iFixed.GetPartners(partners);
  for (YaxVariationalBaseGeometry* partner : partners)
    if (partner &&
        (IsMovedUserGeometry(partner) || partner->HasPatterns() || !OnlyConstraintOn(*partner, iConstraint)))
      return false;
  return true;
}

// The remaining fixing constraints whose fixed support is not a user geometry, or is an unmoved
// one that nothing else bears on.
void CollectLoneFixities(YaxVariationalModel& iModel, FixityList& ioCollected) {
  for (int i = 0; i < iModel.NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = iModel.GetConstraint(i);
    if (!constraint || !constraint->IsValid() || ioCollected.Contains(constraint) ||
        !NamesFixedSupport(*constraint))
      continue;
    YaxVariationalBaseGeometry* geometries[kMaxSupports] = {};
    constraint->GetGeometryArray(geometries);
    YaxVariationalBaseGeometry* fixed = geometries[constraint->GetFixedSupportIndex() - 1];
    YaxVariationalGeometry* user = fixed ? fixed->AsVariationalGeometry() : nullptr;
    if (!user || (!user->IsMoved() && FixesAloneGeometry(*user, constraint))) ioCollected.Append(constraint);
  }
}

}  // namespace

void YaxVariationalManagerImpl::CollectFixityConstraints(YaxListPtrYaxVariationalConstraint& ioConstraints) {
  FixityList collected;
  CollectFixitiesOfMoves(*_model, collected);
  if (_model->NbOfUserMovedGeometries() == 0) CollectDrivingFixities(*_model, collected);
  CollectLoneFixities(*_model, collected);
  ioConstraints.Append(collected.List());
}

void YaxVariationalManagerImpl::StoreLevelResults(YaxVarGroupLevelCursor& ioCursor) {
  bool removed = false;
  if (_model->isMoveMode() && AnyGeometryMoved()) {
    const double minimumMove = _model->GetModelSize() * kAxisMoveShare;
    const int nbConstructions = _model->NumberOfConstructionGeometry();
    for (int i = 0; i < nbConstructions; ++i) {
      YaxVariationalInternalGeometry* axis = _model->GetConstructionGeometry(i);
      YaxMathLine line;
      if (!axis || !axis->IsConstraintConstruction() || !axis->GetMathLine(line)) continue;
      YaxVariationalTransformation last;
      axis->GetLastTezTransformation(last);
      YaxMathTransformation move;
      last.GetMathTransformation(move);
      if ((move * line.GetOrigin()).DistanceTo(line.GetOrigin()) < minimumMove) continue;
      YaxListPtrYaxVariationalConstraint constraints;
      axis->GetConstraints(constraints);
      for (YaxVariationalConstraint* constraint : constraints)
        // An angle that lost its axis already cannot ask for the level again.
        if (constraint && constraint->HasAngleAxis() &&
            std::sin(std::fabs(constraint->ComputeCurrentAngle())) < _model->GetSinus5deg()) {
          constraint->RemoveAngleAxis();
          removed = true;
        }
    }
  }
  if (removed) {
    _solverContext->UndoRun();
    ioCursor.RepeatLevel();
  } else if (_solverContext) {
    _solverContext->SaveResults();
  }
}

bool YaxVariationalManagerImpl::AnyGeometryMoved() {
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    VarTezGeometry* shadow = geometry ? geometry->GetVarTezGeometry() : nullptr;
    if (shadow && _solverContext->IsMoveStatus2(shadow)) return true;
  }
  return false;
}
