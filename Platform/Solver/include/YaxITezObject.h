// The base of every object of an incremental solver (YaxITezAdvanced): geometry, rigid sets,
// variables, constraints and equations. Each belongs to the solver whose factory made it, carries an
// owner pointer and a name for its caller, and is deleted by that solver only (YaxITezFactory::Remove
// or YaxITezAdvanced::Remove).
#pragma once

#include "YaxString.h"
#include "YaxTezType.h"

class YaxITezAdvanced;
class YaxITezFactory;
namespace tezi {
struct Access;
}

class YaxITezObject {
 public:
  YaxITezObject(const YaxITezObject&) = delete;
  YaxITezObject& operator=(const YaxITezObject&) = delete;
  virtual ~YaxITezObject();

  virtual YaxTezType GetType() const = 0;
  // True for the object's own code and for the families that hold it: 1 anything, 2 any geometry,
  // 3 any leaf, 30 any constraint (equations included), 31 any geometric constraint.
  bool IsMatched(int iCode) const;

  YaxITezAdvanced* GetSolver() const { return _solver; }
  void* GetOwner() const { return _owner; }
  void SetOwner(void* iOwner) { _owner = iOwner; }
  const YaxTezString& GetName() const { return _name; }
  void SetName(const YaxTezString& iName) { _name = iName; }

 protected:
  explicit YaxITezObject(YaxITezAdvanced& iSolver);
  // The family codes that this object's kind belongs to, beside its own code and 1.
  virtual bool IsInFamily(int iCode) const { return false; }

 private:
  friend struct tezi::Access;
  YaxITezAdvanced* _solver;
  void* _owner = nullptr;
  YaxTezString _name;
};
