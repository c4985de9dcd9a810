// The solver-side shadow of a rigid group: it owns one YaxVarTezRigidSet for one level's solve and
// hands it to the solver. Other rigid sets may link to it so that the solver's moves of theirs reach
// it too.
#pragma once

#include <memory>

#include "VarTezEntity.h"

class YaxVarTezRigidSet;

class VarTezRigidSet : public VarTezEntity {
 public:
  explicit VarTezRigidSet(YaxVarEntity* iEntity = nullptr);
  ~VarTezRigidSet() override;
  VarTezRigidSet(const VarTezRigidSet&) = delete;
  VarTezRigidSet& operator=(const VarTezRigidSet&) = delete;

  // Adds the solver rigid set; 0 on success, the solver's code otherwise.
  int AddToSolver(YaxConstraintSolver* iSolver) override;

  // Null once released.
  YaxVarTezRigidSet* GetTezRigidSet() const { return _tezRigidSet.get(); }
  // Deletes the solver rigid set, after the solver that held it.
  void ReleaseTezRigidSet();

 private:
  std::unique_ptr<YaxVarTezRigidSet> _tezRigidSet;
};
