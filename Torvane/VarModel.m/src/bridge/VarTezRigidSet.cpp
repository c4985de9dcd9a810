#include "VarTezRigidSet.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "YaxConstraintSolver.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"

namespace {

std::atomic<std::uint64_t> sMembershipRevision{0};

void MembershipChanged() { sMembershipRevision.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

std::uint64_t VarTezRigidSet::MembershipRevision() {
  return sMembershipRevision.load(std::memory_order_relaxed);
}

VarTezRigidSet::VarTezRigidSet(YaxVariationalModel* iModel, YaxVariationalGroup* iGroup)
    : VarTezEntity(RigidSet, nullptr), _model(iModel) {
  static_cast<void>(iGroup);
  _name = YaxTezString(std::string("RS_int_0"));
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
  if (!_tezRigidSet->GetNode()) iSolver->AddRigidSet(_tezRigidSet.get());
  for (VarTezGeometry* member : _members) {
    if (YaxCSGeometryLeaf* leaf = member->GetCSGeometryLeaf())
      iSolver->MoveGeometryToRigidSet(leaf, _tezRigidSet.get());
  }
  return 0;
}

void VarTezRigidSet::AddGeometry(VarTezGeometry* iGeometry) {
  if (!iGeometry || !_memberSet.insert(iGeometry).second) return;
  _members.push_back(iGeometry);
  MembershipChanged();
}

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
