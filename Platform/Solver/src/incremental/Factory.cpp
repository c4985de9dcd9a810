/*
 * Removes objects from a solver and lists those that match a type code. Removal first clears the
 * links that sets, constraints, dimensions and equations hold to the object, and destroys it last.
 * Constraints that lose something this way stay in the solver, marked as lost.
 */
#include <algorithm>

#include "Access.h"
#include "UpdateState.h"

using tezi::Access;

namespace {

// A constraint that refers to the object loses that argument, and with it every effect.
void DetachFromConstraints(YaxITezAdvanced& iSolver, const YaxITezObject* iObject) {
  for (const auto& object : Access::Objects(iSolver)) {
    auto* constraint = dynamic_cast<YaxITezConstraint*>(object.get());
    if (!constraint || constraint == iObject) continue;
    // No early exit: a symmetry can hold the same point in two slots.
    for (int i = 0; i < 3; ++i)
      if (Access::Arguments(*constraint)[i] == iObject) {
        Access::Arguments(*constraint)[i] = nullptr;
        Access::Lost(*constraint) = true;
      }
    if (auto* dimension = dynamic_cast<YaxITezDimension*>(constraint);
        dimension && Access::BoundVariable(*dimension) == iObject) {
      Access::BoundVariable(*dimension) = nullptr;
      Access::Lost(*constraint) = true;
    }
    if (auto* equation = dynamic_cast<YaxITezWBEquation*>(constraint)) {
      auto& variables = Access::Variables(*equation);
      if (std::ranges::find(variables, iObject) != variables.end()) {
        // Blanking keeps the places of the other variables: {x, y, z} without y becomes {x, null,
        // z}. The cast to a variable holds because the object was just found in this list.
        std::ranges::replace(variables, static_cast<YaxITezVariable*>(const_cast<YaxITezObject*>(iObject)),
                             nullptr);
        Access::Lost(*constraint) = true;
      }
    }
  }
}

void DetachFromSets(YaxITezObject* iObject) {
  if (auto* leaf = dynamic_cast<YaxITezGeometryLeaf*>(iObject)) {
    if (YaxITezRigidSet* set = Access::SetOf(*leaf)) std::erase(Access::Members(*set), leaf);
    Access::SetOf(*leaf) = nullptr;
  }
  // Removing a set does not remove its members; they become free leaves.
  if (auto* set = dynamic_cast<YaxITezRigidSet*>(iObject))
    for (YaxITezGeometryLeaf* member : Access::Members(*set)) Access::SetOf(*member) = nullptr;
}

}  // namespace

HRESULT YaxITezFactory::Remove(YaxITezObject* iObject) {
  // Looked up before use, so that a foreign or already removed object is never touched.
  auto& objects = Access::Objects(_solver);
  const auto it = std::ranges::find(objects, iObject, &std::unique_ptr<YaxITezObject>::get);
  if (!iObject || it == objects.end()) return E_FAIL;
  // The detaching steps still read the object, so they must run before erase destroys it. They
  // must not add or remove solver objects either, or the iterator would no longer be valid.
  DetachFromSets(iObject);
  DetachFromConstraints(_solver, iObject);
  _solver.Forget(iObject);
  objects.erase(it);
  return S_OK;
}

void YaxITezFactory::GetObjectsOfType(int& oCount, YaxITezObject**& oObjects, int iCode) const {
  std::vector<YaxITezObject*> matched;
  for (const auto& object : Access::Objects(_solver))
    if (object->IsMatched(iCode)) matched.push_back(object.get());
  oCount = static_cast<int>(matched.size());
  oObjects = nullptr;
  if (matched.empty()) return;
  // The caller receives this array and frees it with delete[]; the objects in it stay with the
  // solver. With no match the pointer is null and the count 0.
  oObjects = new YaxITezObject*[matched.size()];
  std::ranges::copy(matched, oObjects);
}
