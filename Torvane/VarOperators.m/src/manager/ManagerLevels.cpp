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
// The solver's status of a geometry that moved.
constexpr int kMoveStatusMoved = 2;

// Measured status 0: the constraint holds.
bool Holds(YaxVariationalConstraint& iConstraint) {
  double value = 0.0;
  return iConstraint.MeasureConstraintValue(value, false) == 0;
}

bool IsMovedUserGeometry(YaxVariationalBaseGeometry* iGeometry) {
  YaxVariationalGeometry* user = iGeometry ? iGeometry->AsVariationalGeometry() : nullptr;
  return user && user->IsMoved();
}

// A term drives an equation: it does not hold, has a cached value, or is of relation kind 2 on a
// moved user geometry.
bool IsDrivingTerm(YaxVariationalConstraint* iTerm) {
  if (!iTerm) return false;
  if (!Holds(*iTerm) || iTerm->HasCachedValue()) return true;
  if (iTerm->GetRelationKind() != 2) return false;
  YaxVariationalBaseGeometry* geometries[3] = {};
  iTerm->GetGeometryArray(geometries);
  for (YaxVariationalBaseGeometry* geometry : geometries)
    if (IsMovedUserGeometry(geometry)) return true;
  return false;
}

bool HasDrivingEquation(YaxVariationalConstraint& iConstraint) {
  YaxListPtrYaxVariationalConstraint equations;
  iConstraint.GetEquations(equations);
  for (YaxVariationalConstraint* equation : equations) {
    if (!equation) continue;
    YaxListPtrYaxVariationalConstraint terms;
    equation->GetEquationTerms(terms);
    for (YaxVariationalConstraint* term : terms)
      if (IsDrivingTerm(term)) return true;
  }
  return false;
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
  const int k = iConstraint.GetFixedSupportIndex();
  if (k < 1 || k > 3) return support;
  YaxVariationalBaseGeometry* geometries[3] = {};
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

void YaxVariationalManagerImpl::CollectFixityConstraints(YaxListPtrYaxVariationalConstraint& ioConstraints) {
  YaxVarUniqueList<YaxVariationalConstraint> collected;
  const auto append = [&](YaxVariationalConstraint* iConstraint) { collected.Append(iConstraint); };
  const int nbMoves = _model->NbOfUserMovedGeometries();
  for (int i = 0; i < nbMoves; ++i) {
    YaxGeometry* geometry = _model->GetUserMovedGeometry(i);
    if (geometry && geometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Edge)))
      geometry = _model->GetRepresentativeEdge(static_cast<YaxEdge*>(geometry), _model->GetUserMovedBody(i));
    YaxVariationalGeometry* moved = _model->LocateGeometry(geometry);
    if (!moved) continue;
    YaxListPtrYaxVariationalConstraint constraints;
    moved->GetConstraints(constraints);
    for (YaxVariationalConstraint* constraint : constraints) {
      if (!constraint) continue;
      const int k = constraint->GetFixedSupportIndex();
      if (k >= 1 && k <= 3) {
        YaxListPtrYaxVariationalBaseGeometry supports;
        constraint->GetGeometries(supports);
        if (supports.Locate(moved) != k) append(constraint);
      }
      if (constraint->GetRelationKind() != 2) continue;
      YaxListPtrYaxVariationalConstraint equations;
      constraint->GetEquations(equations);
      for (YaxVariationalConstraint* equation : equations) {
        if (!equation) continue;
        YaxListPtrYaxVariationalConstraint terms;
        equation->GetEquationTerms(terms);
        for (YaxVariationalConstraint* term : terms)
          if (term && term->GetFixedSupportIndex() >= 1 && term->GetFixedSupportIndex() <= 3) append(term);
      }
    }
  }
  if (nbMoves == 0)
    for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
      YaxVariationalConstraint* constraint = _model->GetConstraint(i);
      if (!constraint || !constraint->IsValid()) continue;
      const int k = constraint->GetFixedSupportIndex();
      if (k < 1 || k > 3) continue;
      bool driven = constraint->HasCachedValue() || !Holds(*constraint);
      if (!driven) {
        YaxListPtrYaxVariationalConstraint equations;
        constraint->GetEquations(equations);
        for (YaxVariationalConstraint* equation : equations)
          if (equation && !Holds(*equation)) driven = true;
      }
      if (driven) append(constraint);
    }
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || !constraint->IsValid() || collected.Contains(constraint)) continue;
    const int k = constraint->GetFixedSupportIndex();
    if (k < 1 || k > 3) continue;
    YaxVariationalBaseGeometry* geometries[3] = {};
    constraint->GetGeometryArray(geometries);
    YaxVariationalGeometry* user = geometries[k - 1] ? geometries[k - 1]->AsVariationalGeometry() : nullptr;
    if (!user) {
      append(constraint);
      continue;
    }
    if (user->IsMoved()) continue;
    // Only when nothing else bears on the fixed geometry or its partners.
    bool alone = !user->HasPatterns();
    const auto onlyThis = [&](YaxVariationalBaseGeometry& iGeometry) {
      YaxListPtrYaxVariationalConstraint others;
      iGeometry.GetConstraints(others);
      for (YaxVariationalConstraint* other : others)
        if (other != constraint) return false;
      return true;
    };
    alone = alone && onlyThis(*user);
    YaxListPtrYaxVariationalBaseGeometry partners;
    user->GetPartners(partners);
    for (YaxVariationalBaseGeometry* partner : partners) {
      if (!alone || !partner) continue;
      if (IsMovedUserGeometry(partner) || partner->HasPatterns() || !onlyThis(*partner)) alone = false;
    }
    if (alone) append(constraint);
  }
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
