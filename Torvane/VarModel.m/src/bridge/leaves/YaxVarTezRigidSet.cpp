/*
 * Composes each solver move into the set and then into its linked sets, until ResetTransformation
 * starts a new accumulation; the links survive that reset.
 */
#include "bridge/leaves/YaxVarTezRigidSet.h"

#include "VarTezRigidSet.h"
#include "bridge/leaves/YaxVarTezGeometries.h"

void YaxVarTezRigidSet::ApplyTransformation(const double iM[3][3], const double* iV) {
  // Only a cycle stops here: a set reached by two separate paths, A-B-D and A-C-D, composes the
  // move twice.
  if (_passingOn) return;
  _accumulated = _accumulated * YaxVarTezMove(iM, iV);
  _passingOn = true;
  for (VarTezRigidSet* link : _links) {
    YaxVarTezRigidSet* linked = link ? link->GetTezRigidSet() : nullptr;
    if (linked) linked->ApplyTransformation(iM, iV);
  }
  _passingOn = false;
  _moved = true;
}

bool YaxVarTezRigidSet::GetTransformation(YaxMathTransformation& oTransformation) const {
  if (!_moved) return false;
  oTransformation = _accumulated;
  return true;
}

void YaxVarTezRigidSet::ResetTransformation() {
  _moved = false;
  _accumulated = YaxMathTransformation();
}

void YaxVarTezRigidSet::setLinkedRigidSets(const std::vector<VarTezRigidSet*>& iLinks) {
  _links.insert(_links.end(), iLinks.begin(), iLinks.end());
}
