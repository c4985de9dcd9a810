// The object factory of one incremental solver (YaxITezAdvanced::GetFactory). The Create functions
// of the object classes take it; it also removes objects and lists them.
#pragma once

#include "YaxTypes.h"

class YaxITezAdvanced;
class YaxITezObject;

class YaxITezFactory {
 public:
  YaxITezFactory(const YaxITezFactory&) = delete;
  YaxITezFactory& operator=(const YaxITezFactory&) = delete;

  YaxITezAdvanced& GetSolver() const { return _solver; }

  // Deletes one object of this solver (null or foreign: E_FAIL, nothing happens). A constraint that
  // loses an argument by it is ignored from then on; a removed leaf leaves its set.
  HRESULT Remove(YaxITezObject* iObject);

  // The objects that match the code (see YaxITezObject::IsMatched; 30 lists every constraint and
  // equation), in order of creation, in a new array that the caller frees with delete[] (null when
  // there is none).
  void GetObjectsOfType(int& oCount, YaxITezObject**& oObjects, int iCode) const;

 private:
  friend class YaxITezAdvanced;
  explicit YaxITezFactory(YaxITezAdvanced& iSolver) : _solver(iSolver) {}
  YaxITezAdvanced& _solver;
};
