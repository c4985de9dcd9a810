// One pattern of a body: a reference geometry repeated n times by a unitary transformation (a
// translation step for a linear pattern, a rotation step for a circular one).
//
// It holds the solver-side pieces that make the pattern in a solve: one solver pattern constraint
// per reference (type 54 circular or 55 linear) over the solver geometries of its instances, a
// spacing variable, one step variable per gap between consecutive instances with the linear equation
// that binds it to the spacing, and the axis that is its reference geometry. Each instance has an
// implicit group on the model, which holds that instance's geometries.
//
// Calls: the design-representation manager makes it, sets the manifold, the unitary transformation
// and the requested moves (SetTransformationModification, SetSpacingModification), and hands it to
// the model (AddPattern). Each level's filling calls AddToSolver; after the levels the manager asks
// IsSolved and UpdateGeometriesAtLevel, and the global modification record asks
// ComputeUnitaryTransformationChange. Reset before a further run.
//
// Ownership: the pattern owns its solver constraints, variables, equations, reference geometries
// and internal constraints. The instance groups are the model's (they register themselves), and the
// internal and variational geometries are borrowed. The model owns the pattern.
#pragma once

#include <memory>
#include <vector>

#include "YaxMathTransformation.h"
#include "YaxVariationalLists.h"
#include "YaxVariationalTransformation.h"
#include "entities/YaxVarEntity.h"

class VarTezConstraint;
class VarTezGeometry;
class VarTezSolverContext;
class VarTezVariable;
class YaxManifold;
class YaxVarGroupLevelCursor;
class YaxVariationalModel;

class YaxVariationalPattern : public YaxVarEntity {
 public:
  // What the maker hands over. Step variables and equations are either absent (empty) or one per
  // gap (n - 1); an entry may be null. The reference geometry may be null.
  struct Parts {
    std::vector<std::unique_ptr<VarTezConstraint>> solverConstraints;
    std::unique_ptr<VarTezVariable> spacing;
    std::vector<std::unique_ptr<VarTezVariable>> steps;
    std::vector<std::unique_ptr<VarTezConstraint>> equations;
    std::unique_ptr<YaxVariationalBaseGeometry> reference;
    YaxListPtrYaxVariationalInternalGeometry internalGeometries;
    YaxListPtrYaxVariationalGeometry geometries;
  };

  // Registers itself with each variational geometry and makes n implicit groups on the reference's
  // model (none without reference or when n is 0).
  YaxVariationalPattern(int iCount, Parts iParts);
  ~YaxVariationalPattern() override;
  YaxVariationalPattern(const YaxVariationalPattern&) = delete;
  YaxVariationalPattern& operator=(const YaxVariationalPattern&) = delete;

  YaxVariationalGroup* AsGroup() override { return nullptr; }
  YaxVariationalBaseGeometry* AsBaseGeometry() override { return nullptr; }
  YaxVarBaseConstraint* AsBaseConstraint() override { return nullptr; }

  bool ContainsGeometry(const YaxVariationalGeometry* iGeometry) const;
  YaxManifold* GetManifold() const { return _manifold; }
  void SetManifold(YaxManifold* iManifold) { _manifold = iManifold; }
  // 0-based; null outside 0 .. n-1.
  YaxVariationalGroup* GetInstanceGroup(int iIndex) const;
  int GetNumberOfInstances() const { return _count; }
  int GetNumberOfSolverConstraints() const { return static_cast<int>(_solverConstraints.size()); }
  // The geometries of the i-th solver pattern constraint; nothing outside the range.
  void GetSolverConstraintGeometries(int iIndex, std::vector<VarTezGeometry*>& oGeometries) const;
  // The first reference geometry; false with null when there is none.
  bool GetReferenceGeometry(YaxVariationalBaseGeometry*& oGeometry) const;
  YaxVariationalGeometry* GetFirstGeometry() const;
  const YaxListPtrYaxVariationalGeometry& Geometries() const { return _geometries; }
  YaxVariationalModel* GetModel() const { return _model; }
  // The pattern owns it from then on.
  void AddInternalConstraint(YaxVariationalInternalConstraint* iConstraint);
  // The first step variable's value at construction; 0.0 without step variables.
  double GetFirstInstanceValue() const;
  // The coefficient of the spacing in the i-th equation (the positions between two instances):
  // true then; false with 1.0 without equations; false, oValue untouched, when that one is missing.
  bool GetInstanceValue(int iIndex, double& oValue) const;
  bool IsCircular() const;
  bool IsLinear() const;
  bool HasSolverConstraints() const { return !_solverConstraints.empty(); }
  // Every solver pattern constraint is null or solved.
  bool IsSolved() const;
  // The spacing and step variables are then fixed in the solver.
  void SetFixed(bool iFixed) { _fixed = iFixed; }
  bool IsFixed() const { return _fixed; }

  void SetTransformationModification(const YaxVariationalTransformation& iTransformation,
                                     YaxVariationalBaseGeometry* iMoved);
  void SetSpacingModification(double iSpacing, YaxVariationalBaseGeometry* iMoved);
  bool IsSpacingChanged() const { return _spacingChanged; }
  double GetNewSpacing() const { return _newSpacing; }
  bool IsTransformationChanged() const { return _transformationChanged; }
  const YaxVariationalTransformation& GetPatternTransformation() const { return _patternTransformation; }
  void SetUnitaryTransformation(const YaxMathTransformation& iStep) { _unitaryTransformation = iStep; }
  const YaxMathTransformation& GetUnitaryTransformation() const { return _unitaryTransformation; }

  // The level update of every internal, variational and reference geometry.
  void UpdateGeometriesAtLevel(int iLevel);
  // Before a further run: geometries, solved flags and variables back to their start; the requested
  // spacing and whole-pattern move are forgotten.
  void Reset();
  // Puts the pattern into the level's context, with the requested spacing and move at their level.
  void AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor);
  // After the solve: the new unitary transformation, from the solved first two instances. True when
  // it differs from the old one; false, oStep untouched, when a needed piece is missing.
  bool ComputeUnitaryTransformationChange(YaxMathTransformation& oStep) const;

 private:
  void ShareParentGroupWithReferences();
  void HandMoveToReferences(VarTezSolverContext& ioContext);
  // The old step: the unitary one taken k times.
  bool OldStep(double iRatio, YaxMathTransformation& oStep) const;
  // The new unitary step from the new k-step X.
  bool UnitaryFromStep(const YaxMathTransformation& iStep, double iRatio, YaxMathTransformation& oStep) const;
  YaxMathTransformation ReducedForLine(const YaxMathTransformation& iStep) const;

  bool _spacingChanged = false;
  YaxVariationalTransformation _patternTransformation;
  YaxMathTransformation _unitaryTransformation;
  bool _transformationChanged = false;
  YaxVariationalBaseGeometry* _movedGeometry = nullptr;
  int _count;
  std::vector<std::unique_ptr<VarTezConstraint>> _solverConstraints;
  std::unique_ptr<VarTezVariable> _spacing;
  std::vector<std::unique_ptr<VarTezVariable>> _steps;
  std::vector<std::unique_ptr<VarTezConstraint>> _equations;
  double _initialSpacing = 0.0;
  std::vector<double> _initialSteps;
  double _newSpacing = 0.0;
  YaxVariationalBaseGeometry* _spacingGeometry = nullptr;
  std::vector<std::unique_ptr<YaxVariationalBaseGeometry>> _references;
  YaxListPtrYaxVariationalInternalGeometry _internalGeometries;
  YaxListPtrYaxVariationalGeometry _geometries;
  bool _added = false;
  bool _fixed = false;
  YaxManifold* _manifold = nullptr;
  std::vector<YaxVariationalGroup*> _instanceGroups;
  YaxVariationalModel* _model = nullptr;
  std::vector<std::unique_ptr<YaxVariationalInternalConstraint>> _internalConstraints;
};
