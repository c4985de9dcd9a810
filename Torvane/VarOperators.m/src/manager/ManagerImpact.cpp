// The manager's impact analysis: which geometries, rigid groups, constraints and equations the
// solver ties to a selection, level by level in solving order. What a level reaches becomes the
// selection of the next one. Nothing is solved.
#include <unordered_set>
#include <vector>

#include "VarTezRigidSet.h"
#include "YaxGMRelation.h"
#include "YaxRuxBaseServices.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"
#include "loading/YaxVarRelationLoader.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// The solver's answer for an entity that is no node of it: nothing found.
constexpr int kNotInSolver = 1;
// Every index is a full step: no level is skipped.
constexpr int kEveryLevel = YaxVarGroupLevelCursor::kEveryIndexStepMode;
constexpr YaxRuxContext kCommitted = YaxRuxCommittedContext;

}  // namespace

// Entities in the order of their first insertion, each once; looked up by address.
template <class T>
class YaxVarImpactSet {
 public:
  // A null pointer is never found, because Insert refuses it; callers may therefore pass a
  // geometry or group that could be null.
  bool Contains(T* iEntity) const { return _index.contains(iEntity); }
  void Insert(T* iEntity) {
    // A null is dropped here, so callers pass lookup results unchecked. The index decides whether
    // the pointer is new: inserting A, B, A leaves the items A, B.
    if (iEntity && _index.insert(iEntity).second) _items.push_back(iEntity);
  }
  void Clear() {
    _items.clear();
    _index.clear();
  }
  bool IsEmpty() const { return _items.empty(); }
  const std::vector<T*>& Items() const { return _items; }

 private:
  // Both members must change together. They hold plain pointers and own nothing.
  std::vector<T*> _items;
  std::unordered_set<T*> _index;
};

// Serves both as the selection entering a level and as the result leaving it.
struct YaxVarImpactSets {
  YaxVarImpactSet<YaxVariationalBaseGeometry> geometries;
  YaxVarImpactSet<YaxVariationalGroup> groups;
  YaxVarImpactSet<YaxVariationalConstraint> constraints;

  bool IsEmpty() const { return geometries.IsEmpty() && groups.IsEmpty() && constraints.IsEmpty(); }

  // Sorts a component: constraints first, then geometries, then groups. Implicit constraints and the
  // shadows that stand for no entity are left out.
  void Distribute(const VarTezUserObjectSet& iComponent) {
    // The items are untyped, and a cast from void* adjusts no address, so each must have been
    // stored as a VarTezEntity pointer.
    for (void* object : iComponent.Items()) {
      YaxVarEntity* entity = object ? static_cast<VarTezEntity*>(object)->GetRefEntity() : nullptr;
      if (!entity) continue;
      if (YaxVarBaseConstraint* constraint = entity->AsBaseConstraint()) {
        // IsEquation answers a kind, not yes or no. The cast below is unchecked and relies on this
        // test having ruled out the implicit kind.
        if (constraint->IsEquation() != YaxVarBaseConstraint::kImplicitKind)
          constraints.Insert(static_cast<YaxVariationalConstraint*>(constraint));
      } else if (YaxVariationalBaseGeometry* geometry = entity->AsBaseGeometry()) {
        geometries.Insert(geometry);
      } else if (YaxVariationalGroup* group = entity->AsGroup()) {
        groups.Insert(group);
      }
    }
  }
};

// Answers 1 without a model and 0 otherwise, even when the selection is empty. The findings go
// into the impact output lists through ReportImpact.
int YaxVariationalManagerImpl::ComputeImpact() {
  if (!_model) return 1;
  YaxVarImpactSets reached;
  for (YaxGeometry* geometry : _settings.impactGeometries)
    reached.geometries.Insert(_model->LocateGeometry(geometry));
  for (YaxGMRigidGroup* group : _settings.impactRigidGroups)
    reached.groups.Insert(_model->LocateGroup(group));
  for (YaxGMConstraint* constraint : _settings.impactConstraints)
    reached.constraints.Insert(_model->LocateConstraint(constraint));
  for (YaxGMEquation* equation : _settings.impactEquations)
    reached.constraints.Insert(_model->LocateConstraint(equation));
  // With nothing located there is no seed, so no level is filled and the output lists stay as they
  // were.
  if (reached.IsEmpty()) return 0;

  YaxVarGroupLevelCursor cursor(_model.get());
  cursor.SetDirection(YaxVarGroupLevelCursor::kUpward);
  cursor.SetStepMode(kEveryLevel);
  cursor.Reset();
  while (cursor.Next()) ComputeImpactAtLevel(cursor, reached);

  // Runs before the inactive relations are added, because that step can enter new constraints into
  // the model. This scan would then meet them too, and would report one without geometry even if
  // it did not touch the selection.
  if (_settings.impactOptions.showConstraintsInternalToGroups) AddConstraintsInternalToGroups(reached);
  if (_baseServices) AddReachedInactiveRelations(reached);
  ReportImpact(reached);
  return 0;
}

// Replaces the sets by what they reach at the cursor's level. A seed the solver does not know here
// is carried over unchanged, so that a higher level can still pick it up.
void YaxVariationalManagerImpl::ComputeImpactAtLevel(YaxVarGroupLevelCursor& ioCursor,
                                                     YaxVarImpactSets& ioSets) {
  if (!_model) return;
  YaxVarImpactSets seeds;
  // From here the seeds hold the previous selection and ioSets starts empty. Whatever the loops
  // below do not insert again is lost to the following levels.
  std::swap(seeds, ioSets);
  // One filled context answers every seed of the level.
  _solverContext = std::make_unique<VarTezSolverContext>(_model.get());
  // Filling comes before any query, since the components are read from this context. The last
  // argument leaves the active flags of geometries and constraints untouched.
  FillLevel(ioCursor, _settings.diagnosticsOnly, false);
  VarTezUserObjectSet component;
  const auto componentOf = [&](VarTezEntity* iEntity) {
    // The set is shared by all queries, so it is emptied first; otherwise entities from the
    // previous seed's component could be distributed again.
    component = VarTezUserObjectSet();
    return _solverContext->GetConnexComponent(iEntity, component);
  };

  const bool showInternalGroups = _settings.impactOptions.showInternalGroups;
  const bool showInternalConstraints = _settings.impactOptions.showConstraintsInternalToGroups;
  const int level = _model->GetGroupLevel(ioCursor.GetCurrentLevel());
  for (YaxVariationalGroup* group : seeds.groups.Items()) {
    if (ioSets.groups.Contains(group)) continue;
    // A group takes part as a rigid set only above its own level. With the cursor at level 2, a
    // group of level 1 is queried, while one of level 2 or 3 gets null and is carried over.
    VarTezRigidSet* rigidSet = _model->GetGroupLevel(group->GetResolutionIndex()) < level
                                   ? group->GetRigidSetAtLevel(ioCursor)
                                   : nullptr;
    if (rigidSet && componentOf(rigidSet) != kNotInSolver) {
      ioSets.Distribute(component);
      // The component stands in for the group. With the option off, the group stays only if the
      // component itself contains it.
      if (showInternalGroups) ioSets.groups.Insert(group);
      continue;
    }
    ioSets.groups.Insert(group);
  }
  for (YaxVariationalBaseGeometry* geometry : seeds.geometries.Items()) {
    if (ioSets.geometries.Contains(geometry)) continue;
    VarTezGeometry* shadow = geometry->GetVarTezGeometry();
    // The query runs only when there is a shadow, so the component distributed below is this
    // geometry's own. Unlike groups and constraints, a seed geometry stays in the result whatever
    // the answer.
    if (shadow && componentOf(shadow) == kNotInSolver) {
      ioSets.geometries.Insert(geometry);
      continue;
    }
    if (shadow) ioSets.Distribute(component);
    ioSets.geometries.Insert(geometry);
  }
  for (YaxVariationalConstraint* constraint : seeds.constraints.Items()) {
    if (ioSets.constraints.Contains(constraint)) continue;
    YaxListPtrVarTezConstraint shadows;
    constraint->GetVarTezConstraints(shadows);
    // One constraint can have several shadows, each queried on its own. If one is known and
    // another is not, the component of the first is distributed and the constraint itself is kept
    // as well, even with the option off.
    for (VarTezConstraint* shadow : shadows) {
      if (!shadow || componentOf(shadow) == kNotInSolver) {
        ioSets.constraints.Insert(constraint);
        continue;
      }
      ioSets.Distribute(component);
      if (showInternalConstraints) ioSets.constraints.Insert(constraint);
    }
  }
  _solverContext.reset();
  UpdateLevel(ioCursor);
}

void YaxVariationalManagerImpl::AddConstraintsInternalToGroups(YaxVarImpactSets& ioSets) {
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || ioSets.constraints.Contains(constraint)) continue;
    YaxListPtrYaxVariationalBaseGeometry geometries;
    constraint->GetGeometries(geometries);
    YaxVariationalGroup* common = nullptr;
    bool oneGroup = true;
    for (YaxVariationalBaseGeometry* geometry : geometries) {
      YaxVariationalGroup* group = geometry ? geometry->GetGroup() : nullptr;
      // Once false, the flag stays false. Supports in G1 and G1 share a group; G1 and G2 do not,
      // nor do G1 and a geometry without a group, in either order.
      if (!group || (common && group != common)) oneGroup = false;
      common = group;
    }
    // A constraint without geometry counts as internal.
    if (geometries.Size() == 0 || (oneGroup && ioSets.groups.Contains(common)))
      ioSets.constraints.Insert(constraint);
  }
}

void YaxVariationalManagerImpl::AddReachedInactiveRelations(YaxVarImpactSets& ioSets) {
  const bool constraints = _settings.impactOptions.showInactivatedConstraints;
  const bool equations = _settings.impactOptions.showInactivatedEquations;
  if (!constraints && !equations) return;
  YaxVarRelationLoader loader(*_model, _settings);
  // Only the geometries are tested, and this method adds none, so a relation is not reached
  // through another inactive one and the order of the relations does not change which are found.
  const auto reachesSelection = [&](YaxVariationalConstraint& iConstraint) {
    YaxListPtrYaxVariationalBaseGeometry geometries;
    iConstraint.GetGeometries(geometries);
    for (YaxVariationalBaseGeometry* geometry : geometries)
      if (ioSets.geometries.Contains(geometry)) return true;
    return false;
  };
  YaxGMRelation* relation = nullptr;
  // The walk starts from null and passes the last relation back in to get the next; a negative
  // answer or a null relation ends it.
  while (_baseServices->GetNextRelation(relation) >= 0 && relation) {
    if (!relation->IsInactive(kCommitted)) continue;
    if (YaxGMConstraint* form = constraints ? relation->SafeCastToGMConstraint() : nullptr) {
      // An active constraint is already known to the model.
      if (YaxVariationalConstraint* known = _model->LocateConstraint(form); known && known->IsActive())
        continue;
      YaxVariationalConstraint* constraint =
          _model->GetAssociatedVariationalConstraint(form, _settings.baseServices, _settings.cellTracker);
      // The set-up comes first, as the geometries are read from the constraint it prepares. If it
      // fails, the constraint is not reported.
      if (constraint && loader.SetUpConstraint(constraint) && reachesSelection(*constraint))
        ioSets.constraints.Insert(constraint);
    } else if (YaxGMEquation* equation = equations ? relation->SafeCastToGMEquation() : nullptr) {
      // An equation that loading took already (propagation through inactive equations) keeps its one
      // variational constraint: a second would be reported twice.
      if (_model->LocateConstraint(equation)) continue;
      // Its constructor enters it into the model, which owns it.
      auto* made =
          new YaxVariationalConstraint(_model.get(), equation, _settings.baseServices, _settings.cellTracker);
      // An equation that fails the set-up or misses the selection is just not reported; it must
      // not be deleted here, as the model owns it.
      if (loader.SetUpEquation(made) && reachesSelection(*made)) ioSets.constraints.Insert(made);
    }
  }
}

// Translates the sets back into the caller's objects, in order of first insertion. Geometries that
// are not user geometries and groups without a rigid group are left out.
void YaxVariationalManagerImpl::ReportImpact(const YaxVarImpactSets& iSets) {
  for (YaxVariationalBaseGeometry* geometry : iSets.geometries.Items())
    if (YaxVariationalGeometry* user = geometry->AsVariationalGeometry()) {
      // Geometry and body are appended as a pair, in the same order, so keep the two calls
      // together.
      _impactOutputGeometries.Append(user->GetGeometry());
      _impactOutputBodies.Append(user->GetBody());
    }
  for (YaxVariationalGroup* group : iSets.groups.Items())
    if (YaxGMRigidGroup* rigidGroup = group->GetRigidGroup()) _impactedRigidGroups.Append(rigidGroup);
  for (YaxVariationalConstraint* constraint : iSets.constraints.Items()) {
    if (constraint->IsEquation() == YaxVarBaseConstraint::kRelationKind)
      _impactedConstraints.Append(constraint->GetGMConstraint());
    else if (constraint->IsEquation() == YaxVarBaseConstraint::kEquationKind)
      _impactedEquations.Append(constraint->GetEquation());
  }
}
