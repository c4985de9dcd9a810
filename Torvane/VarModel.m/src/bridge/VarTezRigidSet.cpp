/*
 * Keeps a set of geometries that move as one body and carries motions between the solver's rigid
 * set and its members. AddToSolver places the member leaves in the solver set; after a solve,
 * SaveTransformation folds the solved motion into an accumulated one, clears it on the solver set
 * and passes it to geometries the solver did not move. ApplyTransformation instead moves the
 * members directly. The solver object is rebuilt when needed, and members are plain pointers that
 * this class does not delete. A counter shared by all sets shows when membership has changed.
 */
#include "VarTezRigidSet.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "YaxConstraintSolver.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezGeometryLeaves.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

std::atomic<std::uint64_t> sMembershipRevision{0};

void MembershipChanged() { sMembershipRevision.fetch_add(1, std::memory_order_relaxed); }

// "G<index>" for a group's rigid set, "int" for an anonymous one.
std::string NamePart(const YaxVariationalGroup* iGroup) {
  return iGroup ? "G" + std::to_string(iGroup->GetIndex()) : std::string("int");
}

// The model's counter, which this advances; 0 without model.
int NextCount(YaxVariationalModel* iModel) { return iModel ? iModel->GetIncrement() : 0; }

// Moves one geometry's shadow directly and keeps the motion; a leaf made for the occasion goes again.
void ApplyAndSave(VarTezGeometry& ioShadow, const YaxVariationalTransformation& iMotion, bool iAlwaysRemove) {
  // The leaf is kept so that SaveTransformation can read the motion from it; removing it first
  // would lose the motion.
  const bool madeHere = ioShadow.ApplyTransformation(iMotion, false, true);
  ioShadow.SaveTransformation();
  if (madeHere || iAlwaysRemove) ioShadow.RemoveTezObjects();
}

}  // namespace

std::uint64_t VarTezRigidSet::MembershipRevision() {
  return sMembershipRevision.load(std::memory_order_relaxed);
}

VarTezRigidSet::VarTezRigidSet(YaxVariationalModel* iModel, YaxVariationalGroup* iGroup)
    : VarTezEntity(RigidSet, nullptr), _model(iModel) {
  if (iGroup) SetReference(iGroup);
  // A group with index 3 and a count of 12 gives RS_G3_12, a set without group RS_int_12.
  _name = YaxTezString("RS_" + NamePart(iGroup) + "_" + std::to_string(NextCount(iModel)));
  MakeTezRigidSet();
}

VarTezRigidSet::~VarTezRigidSet() {
  if (!_members.empty()) MembershipChanged();
}

void VarTezRigidSet::MakeTezRigidSet() {
  _tezRigidSet = std::make_unique<YaxVarTezRigidSet>();
  _tezRigidSet->SetName(_name);
  _tezRigidSet->SetUserObj(this);
}

int VarTezRigidSet::AddToSolver(YaxConstraintSolver* iSolver) {
  if (!iSolver) return 0;
  if (!_tezRigidSet) MakeTezRigidSet();
  // The node test keeps a set from being added twice; the member leaves are moved to it on each
  // call, and members without a leaf are passed over.
  if (!_tezRigidSet->GetNode()) iSolver->AddRigidSet(_tezRigidSet.get());
  for (VarTezGeometry* member : _members) {
    if (YaxCSGeometryLeaf* leaf = member->GetCSGeometryLeaf())
      iSolver->MoveGeometryToRigidSet(leaf, _tezRigidSet.get());
  }
  return 0;
}

// The set refuses duplicates and the vector keeps the order of arrival, so both must change
// together; a null or repeated geometry leaves the revision alone.
void VarTezRigidSet::AddGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry || !_memberSet.insert(iGeometry).second) return;
  _members.push_back(iGeometry);
  MembershipChanged();
}

// Lets go of the solver object without destroying it, whereas RemoveTezObjects destroys it.
void VarTezRigidSet::DeleteTezObjets() { static_cast<void>(_tezRigidSet.release()); }

void VarTezRigidSet::RemoveTezObjects() { _tezRigidSet.reset(); }

bool VarTezRigidSet::GetTransformation(YaxMathTransformation& oTransformation) const {
  if (!_tezRigidSet) {
    oTransformation = YaxMathTransformation();
    return false;
  }
  return _tezRigidSet->GetTransformation(oTransformation);
}

bool VarTezRigidSet::GetLastTransfo(YaxVariationalTransformation& oTransformation) const {
  oTransformation = _accumulated;
  return _moved;
}

void VarTezRigidSet::ResetTransformation() {
  _moved = false;
  _accumulated = YaxVariationalTransformation();
}

YaxVariationalGroup* VarTezRigidSet::GetGroup() const {
  return GetRefEntity() ? GetRefEntity()->AsGroup() : nullptr;
}

// Takes out the first rotation axis found and no more. The erase from the set must come first, as
// the iterator is no longer valid after the vector erase.
void VarTezRigidSet::RemoveInternalMember() {
  const auto axis = std::find_if(_members.begin(), _members.end(), [](VarTezGeometry* iMember) {
    YaxVarEntity* entity = iMember->GetRefEntity();
    YaxVariationalBaseGeometry* base = entity ? entity->AsBaseGeometry() : nullptr;
    YaxVariationalInternalGeometry* internal = base ? base->AsInternalGeometry() : nullptr;
    return internal && internal->IsRotationAxis();
  });
  if (axis == _members.end()) return;
  _memberSet.erase(*axis);
  _members.erase(axis);
  MembershipChanged();
}

void VarTezRigidSet::TransformAndSave(const YaxVariationalTransformation& iTransformation) {
  if (!_tezRigidSet) MakeTezRigidSet();
  double matrix[3][3];
  double vector[3];
  VarTezMatrixOf(iTransformation, matrix, vector);
  _tezRigidSet->ApplyTransformation(matrix, vector);
  SaveTransformation();
}

void VarTezRigidSet::SaveTransformation() {
  if (!_tezRigidSet) MakeTezRigidSet();
  // Flag and motion are read before the reset below clears them. Once true, _moved stays so over
  // later saves until ResetTransformation.
  _moved = _moved || _tezRigidSet->IsMoved();
  YaxMathTransformation solved;
  _tezRigidSet->GetTransformation(solved);
  const YaxVariationalTransformation motion(solved);
  _accumulated = _accumulated.LeftMultBy(motion);
  _tezRigidSet->ResetTransformation();
  if (!_moved) return;
  if (GetGroup()) {
    PassToUnsolvedGroupGeometries(motion, false);
    return;
  }
  // Without a group, only pulling directions need the motion here: they have no leaf for the
  // solver to move.
  for (VarTezGeometry* member : _members) {
    if (member->IsPullingDirection()) {
      member->ApplyTransformation(motion, false, true);
      member->SaveTransformation();
    }
  }
}

void VarTezRigidSet::ApplyTransformation(const YaxVariationalTransformation& iTransformation) {
  _accumulated = _accumulated.LeftMultBy(iTransformation);
  _moved = true;
  for (VarTezGeometry* member : _members) ApplyAndSave(*member, iTransformation, true);
  // Limited to inactive geometries, since the loop above has already moved the members.
  if (GetGroup()) PassToUnsolvedGroupGeometries(iTransformation, true);
}

// The solver moved the active members with the set. Inactive geometries are not in the solver, and
// a draft's pulling direction has no leaf: they take the motion here.
void VarTezRigidSet::PassToUnsolvedGroupGeometries(const YaxVariationalTransformation& iMotion,
                                                   bool iInactiveOnly) const {
  YaxListPtrYaxVariationalGeometry geometries;
  GetGroup()->GetGeometries(geometries);
  for (YaxVariationalGeometry* geometry : geometries) {
    if (!geometry) continue;
    VarTezGeometry* shadow = geometry->GetVarTezGeometry();
    if (!shadow) continue;
    // An inactive geometry qualifies in both modes, a draft's pulling direction only when the call
    // comes from SaveTransformation.
    const bool unsolved = !geometry->IsActive() || (!iInactiveOnly && geometry->IsDraft() &&
                                                    shadow->GetVarTezType().isDraftPullDirection);
    if (unsolved) ApplyAndSave(*shadow, iMotion, false);
  }
}
