// The root of the solver-side shadows: the objects that stand, during one level's solve, for a
// variational entity in the platform solver (a geometry, a constraint, a rigid set or a variable).
//
// A shadow keeps its kind and, borrowed, the variational entity that it stands for; it is null for a
// shadow that the bridge made for itself. Each derived class owns the solver objects it makes and
// hands them to a solver in AddToSolver. Its owner deletes it through the derived class or through
// this base.
#pragma once

class YaxConstraintSolver;
class YaxVarEntity;

class VarTezEntity {
 public:
  // Stored with traces and compared by the solver context: the numbers never change.
  enum EntityType : int {
    RigidSet = 1,
    Geometry = 2,
    Constraint = 3,
    Variable = 4,
  };

  virtual ~VarTezEntity() = default;

  // Hands the shadow's solver objects to the solver; 0 on success.
  virtual int AddToSolver(YaxConstraintSolver* iSolver) = 0;

  EntityType GetType() const { return _type; }
  YaxVarEntity* GetRefEntity() const { return _refEntity; }
  void SetReference(YaxVarEntity* iEntity) { _refEntity = iEntity; }

 protected:
  explicit VarTezEntity(EntityType iType, YaxVarEntity* iEntity = nullptr)
      : _type(iType), _refEntity(iEntity) {}
  VarTezEntity(const VarTezEntity&) = default;
  VarTezEntity& operator=(const VarTezEntity&) = default;

 private:
  EntityType _type;
  YaxVarEntity* _refEntity;
};
