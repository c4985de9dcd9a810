// Translates the objects of an incremental solver into a problem of the numerical core, and the
// solution back onto the objects.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "Access.h"
#include "core/TvsProblem.h"

namespace tezi {

class ProblemBuilder {
 public:
  // Declares every live object at its present place; with iOnly, only that constraint and what it
  // refers to, which is all that measuring it needs.
  explicit ProblemBuilder(const YaxITezAdvanced& iSolver, const YaxITezConstraint* iOnly = nullptr);

  tvs::Problem& Problem() { return _problem; }
  void SetTargets(const std::vector<std::pair<YaxITezVariable*, double>>& iTargets);
  // After the solve: 1 reached, 2 came nearer, 3 could not move (iStart: the value before it).
  int MoveStatusOf(const YaxITezVariable* iVariable, double iStart) const;

  // kInvalid for an object that made no unit or constraint (removed arguments, unsupported).
  tvs::ConstraintId ConstraintOf(const YaxITezConstraint* iConstraint) const;
  tvs::UnitId ScalarOf(const YaxITezVariable* iVariable) const;
  const std::vector<std::pair<YaxITezConstraint*, tvs::ConstraintId>>& Constraints() const {
    return _constraints;
  }

  // Moves the objects to the solution, accumulating the sets' transformations.
  void WriteBack() const;
  bool AnythingChanged() const;

 private:
  void ScopeOf(const YaxITezConstraint& iConstraint);
  void DeclareSets();
  void DeclareLeaves();
  void DeclareVariables();
  void DeclareMirrorOffsets();
  void DeclareConstraints();
  void KeepSetsOfPlanarLeavesFlat();
  tvs::UnitId Up();
  tvs::UnitId Sketch();
  tvs::Dimension DimensionOf(const YaxITezDimension& iDimension, bool iUnsigned) const;
  tvs::UnitId LeafId(const YaxITezObject* iLeaf) const;
  bool AddConstraint(const YaxITezConstraint& iConstraint);
  bool AddCoincidence(const YaxITezConstraint& iConstraint);
  bool AddDistance(const YaxITezDistance& iDistance);
  bool AddAngle(const YaxITezAngle& iAngle);
  bool AddSymmetry(const YaxITezConstraint& iSymmetry);
  bool AddEquation(const YaxITezWBEquation& iEquation);

  const YaxITezAdvanced& _solver;
  // What to declare: every object in order of creation, or one constraint with what it refers to.
  std::vector<YaxITezObject*> _scope;
  tvs::Problem _problem;
  tvs::UnitId _up = tvs::kInvalid;      // a fixed line along +z through the origin: the sketch normal
  tvs::UnitId _sketch = tvs::kInvalid;  // a fixed body in which free 2D leaves slide
  std::vector<std::pair<YaxITezGeometryLeaf*, tvs::UnitId>> _leaves;
  std::vector<std::pair<YaxITezRigidSet*, tvs::UnitId>> _sets;
  std::vector<std::pair<YaxITezVariable*, tvs::UnitId>> _variables;
  std::vector<std::pair<YaxITezConstraint*, tvs::ConstraintId>> _constraints;
  // For each symmetry of two distinct points, a free scalar: the first point's offset from the plane.
  std::vector<std::pair<const YaxITezConstraint*, tvs::UnitId>> _mirrorOffsets;
  // Lookup only; every order comes from the vectors above.
  std::unordered_map<const YaxITezObject*, int> _idOf;
  std::vector<const YaxITezVariable*> _beyondBounds;  // targets sought at a bound instead
};

// The dimension as the present geometry measures it: a signed angle in (-pi, pi], a distance signed
// when it is oriented or along a 2D line, otherwise unsigned.
double Measure(const YaxITezDimension& iDimension);
bool IsPlanar(const YaxITezObject* iObject);

}  // namespace tezi
