// The common base of the two kinds of constraint of the variational model: the user constraint,
// which stands for one relation of the host, and the implicit constraint, which the model makes for
// itself (symmetries, ties of copies, constructions).
//
// A base constraint binds up to three geometries, in support order, and owns the solver-side
// constraints that stand for it in the platform solver. It decides at which resolution index it is
// solved from the groups of its geometries (ComputeGroupLevel), remembers the index at which it was
// last handed to a solver context (-2 for none), and can measure its current value on the geometry
// without touching the model's own solver objects (MeasureConstraintValue).
//
// Ownership: the solver-side constraints are the constraint's and die with it; the geometries, the
// support bodies, the sketch, the common support and the model are borrowed. The model owns every
// constraint.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "YaxVariationalLists.h"
#include "entities/YaxVarEntity.h"

class VarTezConstraint;
class VarTezGeometry;
class YaxVarGroupLevelCursor;
class YaxVariationalBody;
class YaxVariationalModel;

class YaxVarBaseConstraint : public YaxVarEntity {
 public:
  // The level mark of a constraint not handed to any solver context.
  static constexpr int kNoLevel = -2;
  // The stiffness of a rigid constraint.
  static constexpr double kNoStiffness = -1.0;
  // What IsEquation answers: a relation constraint, an equation between relations, an implicit one.
  static constexpr int kRelationKind = 0;
  static constexpr int kEquationKind = 1;
  static constexpr int kImplicitKind = 2;

  explicit YaxVarBaseConstraint(YaxVariationalModel* iModel);
  ~YaxVarBaseConstraint() override;
  YaxVarBaseConstraint(const YaxVarBaseConstraint&) = delete;
  YaxVarBaseConstraint& operator=(const YaxVarBaseConstraint&) = delete;

  YaxVariationalGroup* AsGroup() override { return nullptr; }
  YaxVariationalBaseGeometry* AsBaseGeometry() override { return nullptr; }
  YaxVarBaseConstraint* AsBaseConstraint() override { return this; }

  virtual void SetActive(bool iActive) { _active = iActive; }
  // The resolution index at which the constraint is solved, from the groups of its geometries; -1
  // without geometry. With iAtLevelBound, soft groups count by their parents and the index becomes
  // the bound of the level that holds it.
  virtual int ComputeGroupLevel(bool iAtLevelBound);
  // Null is ignored; the constraint's geometries are registered on the sketch.
  virtual void SetSketch(YaxVariationalBaseGeometry* iSketch);
  // Null is ignored.
  virtual void SetCommonSupport(YaxVariationalBaseGeometry* iSupport);
  virtual YaxVariationalBaseGeometry* GetSketch() const { return _sketch; }
  // Every place of the solver-side constraints that holds iOld gets iNew.
  virtual void ReplaceVarTezGeometry(VarTezGeometry* iOld, VarTezGeometry* iNew) = 0;
  // Verifies the constraint on the current geometry and records the answer.
  virtual void CheckSatisfied() = 0;
  // Valid, active, and solved at the cursor's current index.
  virtual bool IsActiveAtLevel(const YaxVarGroupLevelCursor* iCursor);
  // A free integer of the callers; kMustHoldMark marks an implicit constraint that must hold.
  static constexpr int kMustHoldMark = 1;
  virtual void SetMark(int iMark) { _mark = iMark; }
  virtual int GetMark() const { return _mark; }
  // A relation status (YaxRuxRelationEnum::RelStatus numbering).
  virtual void SetStatus(int iStatus) { _status = iStatus; }
  virtual int GetStatus() const { return _status; }
  // kRelationKind, kEquationKind or kImplicitKind.
  virtual int IsEquation() const = 0;
  // Before the next run: the level mark is forgotten and every solver-side constraint is unsolved.
  virtual void ResetSolved();

  // A copy of the list of solver-side constraints; the caller does not own them.
  void GetVarTezConstraints(YaxListPtrVarTezConstraint& oConstraints) const;
  // The first solver-side constraint, or null.
  VarTezConstraint* GetFirstVarTezConstraint() const;
  int NumberOfVarTezConstraints() const { return static_cast<int>(_tezConstraints.size()); }
  // Appends the geometries, in support order.
  void GetGeometries(YaxListPtrYaxVariationalBaseGeometry& ioGeometries) const;
  // Appends the user geometries of the sketch, the common support and each geometry.
  void GetVariationalGeometries(YaxListPtrYaxVariationalGeometry& ioGeometries) const;
  // The first three geometries, null-filled.
  void GetGeometryArray(YaxVariationalBaseGeometry* oGeometries[3]) const;
  int NumberOfGeometries() const { return _geometries.Size(); }
  // The geometry at a 0-based support position, or null out of range.
  YaxVariationalBaseGeometry* GetGeometry(int iIndex) const;
  // Appends a non-null geometry when iIndex is the current number of geometries; otherwise writes a
  // line on the platform output and changes nothing.
  void AddGeometry(int iIndex, YaxVariationalBaseGeometry* iGeometry);
  // Puts a non-null geometry at an existing 0-based position and moves the solver-side constraints
  // from the old geometry's solver shadow to the new one's.
  void ReplaceGeometry(int iIndex, YaxVariationalBaseGeometry* iNew);
  // The body of support 1 or 2; other indices are ignored.
  void SetSupportBody(int iSupport, YaxVariationalBody* iBody);
  void GetSupportBodies(YaxVariationalBody* oBodies[2]) const;
  YaxVariationalBaseGeometry* GetCommonSupport() const { return _commonSupport; }

  bool IsActive() const { return _active; }
  bool IsValid() const { return _valid; }
  void SetValid(bool iValid) { _valid = iValid; }
  bool IsSatisfied() const { return _satisfied; }
  void SetStiffness(double iStiffness) { _stiffness = iStiffness; }
  double GetStiffness() const { return _stiffness; }
  int GetLevel() const { return _level; }
  // The level mark is forgotten when it is iLevel.
  void ResetLevelIf(int iLevel);
  YaxVariationalModel* GetModel() const { return _model; }

  // Measures the value of the first solver-side constraint on the current geometry, in the
  // relation's convention, and answers how the constraint stands (a VarTezDiscrepancy): Holds;
  // Broken, also when nothing could be measured (oValue untouched without a solver-side constraint);
  // ValueOff, also for a value found by a solve with rigid curves (when iSolveRigidCurves).
  int MeasureConstraintValue(double& oValue, bool iSolveRigidCurves);

 protected:
  // Every place 0 to 2 of the solver-side constraints that holds iOld gets iNew.
  void ReplaceInVarTezConstraints(VarTezGeometry* iOld, VarTezGeometry* iNew);
  // Takes ownership; null is kept as an entry.
  void AppendVarTezConstraint(std::unique_ptr<VarTezConstraint> iConstraint);
  // Puts iConstraint in the place of the first solver-side constraint (appended when none).
  void ReplaceFirstVarTezConstraint(std::unique_ptr<VarTezConstraint> iConstraint);
  const std::vector<std::unique_ptr<VarTezConstraint>>& TezConstraints() const { return _tezConstraints; }
  void SetLevel(int iLevel) { _level = iLevel; }
  void SetSatisfied(bool iSatisfied) { _satisfied = iSatisfied; }
  // Appends without any test; the implicit constraint enters null supports this way.
  void AppendSupport(YaxVariationalBaseGeometry* iGeometry) { _geometries.Append(iGeometry); }

 private:
  int PairIndex(YaxVariationalGroup* iFirst, YaxVariationalGroup* iSecond, int iHighestIndex) const;
  int SoftPairIndex(YaxVariationalGroup* iFirst, YaxVariationalGroup* iSecond, int iHighestIndex) const;
  int BoundOfLevelHolding(int iIndex) const;
  int MeasureBySolve(VarTezConstraint& ioDuplicate, const std::vector<VarTezGeometry*>& iGeometries,
                     double& oValue);

  bool _active = false;
  int _level = kNoLevel;
  int _status = 0;
  bool _satisfied = true;
  int _mark = 0;
  double _stiffness = kNoStiffness;
  bool _valid = true;
  std::vector<std::unique_ptr<VarTezConstraint>> _tezConstraints;
  YaxListPtrYaxVariationalBaseGeometry _geometries;
  std::array<YaxVariationalBody*, 2> _supportBodies = {nullptr, nullptr};
  YaxVariationalBaseGeometry* _sketch = nullptr;
  YaxVariationalBaseGeometry* _commonSupport = nullptr;
  YaxVariationalModel* _model = nullptr;
};
