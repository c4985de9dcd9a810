// The incremental solver's own view of its objects' private state, for the code under src/.
#pragma once

#include <memory>
#include <vector>

#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxITezWBEquation.h"

namespace tezi {

// Accessors that return a reference or a non-const pointer expose the field itself, and a write
// through them is not checked. Code that uses them has to keep linked fields in step, as
// YaxITezFactory::Remove does when it clears both ends of a link.
struct Access {
  static std::vector<std::unique_ptr<YaxITezObject>>& Objects(YaxITezAdvanced& iSolver) {
    return iSolver._objects;
  }
  static const std::vector<std::unique_ptr<YaxITezObject>>& Objects(const YaxITezAdvanced& iSolver) {
    return iSolver._objects;
  }
  static double LinearTolerance(const YaxITezAdvanced& iSolver) { return iSolver._linearTolerance; }
  static double AngularTolerance(const YaxITezAdvanced& iSolver) { return iSolver._angularTolerance; }

  // Hands a new object to its solver, which owns it from then on.
  template <class T>
  static T* Adopt(std::unique_ptr<T> iObject) {
    // The raw pointer is taken first because the move leaves iObject null. The owner is found
    // through the object's own _solver, so iObject must not be null.
    T* object = iObject.get();
    object->_solver->_objects.push_back(std::move(iObject));
    return object;
  }

  // A leaf's set and that set's Members are two ends of one link, so a change to one needs the
  // matching change to the other. Null means that the leaf is in no set.
  static YaxITezRigidSet*& SetOf(YaxITezGeometryLeaf& iLeaf) { return iLeaf._set; }
  static double* Origin(YaxITezGeometryLeaf& iLeaf) { return iLeaf._origin; }
  static double* Direction(YaxITezGeometryLeaf& iLeaf) { return iLeaf._direction; }
  static const double* Origin(const YaxITezGeometryLeaf& iLeaf) { return iLeaf._origin; }
  static const double* Direction(const YaxITezGeometryLeaf& iLeaf) { return iLeaf._direction; }
  static std::vector<YaxITezGeometryLeaf*>& Members(YaxITezRigidSet& iSet) { return iSet._members; }
  // Nine doubles, read row by row when the hinge placement multiplies a motion onto them.
  static double* Matrix(YaxITezRigidSet& iSet) { return iSet._matrix; }
  static double* Translation(YaxITezRigidSet& iSet) { return iSet._translation; }

  static double& Value(YaxITezVariable& iVariable) { return iVariable._value; }
  static int& MoveStatus(YaxITezVariable& iVariable) { return iVariable._moveStatus; }
  static bool MinActive(const YaxITezVariable& iVariable) { return iVariable._minActive; }
  static bool MaxActive(const YaxITezVariable& iVariable) { return iVariable._maxActive; }

  // Three slots that can hold null: the third when the constraint was made from two objects, and
  // any of them once its object has been removed.
  static YaxITezObject** Arguments(YaxITezConstraint& iConstraint) { return iConstraint._args; }
  static YaxITezObject* const* Arguments(const YaxITezConstraint& iConstraint) { return iConstraint._args; }
  static bool& Lost(YaxITezConstraint& iConstraint) { return iConstraint._lost; }
  static int& Status(YaxITezConstraint& iConstraint) { return iConstraint._status; }
  static YaxITezVariable*& BoundVariable(YaxITezDimension& iDimension) { return iDimension._variable; }
  static bool& Oriented(YaxITezDistance& iDistance) { return iDistance._oriented; }

  static YaxWBExpression* Root(const YaxITezWBEquation& iEquation) { return iEquation._root; }
  // Entries can be null, since removing a variable blanks its place and does not shorten the list.
  static std::vector<YaxITezVariable*>& Variables(YaxITezWBEquation& iEquation) {
    return iEquation._variables;
  }
  static std::vector<YaxWBVariable*>& WBVariables(YaxITezWBEquation& iEquation) {
    return iEquation._wbVariables;
  }
  static const std::vector<YaxWBVariable*>& WBVariables(const YaxITezWBEquation& iEquation) {
    return iEquation._wbVariables;
  }
  static std::vector<YaxWBExpression*>& Derivatives(YaxITezWBEquation& iEquation) {
    return iEquation._derivatives;
  }
  static const std::vector<YaxWBExpression*>& Derivatives(const YaxITezWBEquation& iEquation) {
    return iEquation._derivatives;
  }
  static double OwnTolerance(const YaxITezWBEquation& iEquation) { return iEquation._tolerance; }
};

// True when the object exists and belongs to the factory's solver.
inline bool BelongsTo(const YaxITezObject* iObject, const YaxITezFactory* iFactory) {
  // Null on either side gives false, so a caller with an optional argument must handle null
  // separately. Solvers are compared by address.
  return iObject && iFactory && iObject->GetSolver() == &iFactory->GetSolver();
}

}  // namespace tezi
