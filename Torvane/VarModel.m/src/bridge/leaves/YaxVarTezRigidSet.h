// The library's solver rigid set. It accumulates the rigid moves that the solver applies to it,
// passes each move on to the rigid sets linked to it, and lets its wrapper (VarTezRigidSet) read the
// accumulated move back after the solve.
//
// Accumulation: accumulated := accumulated x T, the new move on the right (the geometry leaves put
// it on the left). Links are borrowed. A move follows every link as often as it is listed; a set that
// the move reaches again through its own links (a cycle) is not moved a second time.
#pragma once

#include <vector>

#include "YaxCSEntity.h"
#include "YaxMathTransformation.h"

class VarTezRigidSet;

class YaxVarTezRigidSet : public YaxCSRigidSet {
 public:
  YaxVarTezRigidSet() = default;
  YaxVarTezRigidSet(const YaxVarTezRigidSet&) = default;
  YaxVarTezRigidSet& operator=(const YaxVarTezRigidSet&) = default;
  ~YaxVarTezRigidSet() override = default;

  void ApplyTransformation(const double iM[3][3], const double* iV) override;

  bool IsMoved() const { return _moved; }
  // False, leaving oTransformation untouched, while the set has not moved.
  bool GetTransformation(YaxMathTransformation& oTransformation) const;
  void ResetTransformation();
  // Appends every element, in order, to the links: earlier links and repeats stay.
  void setLinkedRigidSets(const std::vector<VarTezRigidSet*>& iLinks);

 private:
  YaxMathTransformation _accumulated;
  bool _moved = false;
  std::vector<VarTezRigidSet*> _links;
  // Set while the set passes a move on, so that a cycle of links ends.
  bool _passingOn = false;
};
