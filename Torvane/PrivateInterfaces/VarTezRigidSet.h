// The solver-side shadow of a block of geometries that the solver moves as one rigid body: a group's
// rigid behaviour, or an anonymous block that an entity makes for a solve of its own.
//
// It owns one solver rigid set (YaxVarTezRigidSet), named "RS_G<group index>_<n>" or "RS_int_<n>"
// with n from the model's counter, enters it into a solver with its member geometries, and after the
// solve reads the set's motion into an accumulated transformation, which it also passes to the
// group's geometries that the solver did not move (inactive ones and draft pulling directions).
//
// Calls: construct (the solver rigid set is made at once); AddGeometry for each member; AddToSolver;
// solve; SaveTransformation (or ApplyTransformation when the solve needed no solver); then
// DeleteTezObjets (the solver context freed the solver rigid set with the solver's nodes) or
// RemoveTezObjects. The next AddToSolver makes a new solver rigid set; the accumulated
// transformation survives until ResetTransformation.
//
// Ownership: the solver rigid set is this shadow's until a solver takes it. Members, the group and
// the model are borrowed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "VarTezEntity.h"
#include "YaxMathTransformation.h"
#include "YaxString.h"
#include "YaxVariationalTransformation.h"

class VarTezGeometry;
class YaxVarTezRigidSet;
class YaxVariationalGroup;
class YaxVariationalModel;

class VarTezRigidSet : public VarTezEntity {
 public:
  // A group's rigid set, or an anonymous one without group. Without model the counter reads 0.
  explicit VarTezRigidSet(YaxVariationalModel* iModel = nullptr, YaxVariationalGroup* iGroup = nullptr);
  ~VarTezRigidSet() override;
  VarTezRigidSet(const VarTezRigidSet&) = delete;
  VarTezRigidSet& operator=(const VarTezRigidSet&) = delete;

  // Adds the solver rigid set (remade when released) and moves every member leaf into it. Always 0:
  // a member the solver refuses simply stays out of the set.
  int AddToSolver(YaxConstraintSolver* iSolver) override;

  // Members keep their order of addition; a geometry joins once.
  void AddGeometry(VarTezGeometry* iGeometry);
  bool IsMember(VarTezGeometry* iGeometry) const { return _memberSet.contains(iGeometry); }
  const std::vector<VarTezGeometry*>& GetGeometries() const { return _members; }
  // Drops the first member that stands for a rotation axis of the group.
  void RemoveInternalMember();
  // Changes whenever any rigid set of the process gains or loses a member, so that an index of
  // members can tell that it is stale.
  static std::uint64_t MembershipRevision();

  const YaxTezString& GetName() const { return _name; }
  // Null once released.
  YaxVarTezRigidSet* GetTezRigidSet() const { return _tezRigidSet.get(); }
  // Forgets the solver rigid set without deleting it: the solver that held it has disposed of it.
  void DeleteTezObjets();
  // Deletes the solver rigid set.
  void RemoveTezObjects();

  // The motion the solver rigid set holds now: true when it moved; oTransformation unchanged when it
  // did not, the identity when there is no solver rigid set.
  bool GetTransformation(YaxMathTransformation& oTransformation) const;
  // The accumulated transformation; answers the moved flag.
  bool GetLastTransfo(YaxVariationalTransformation& oTransformation) const;
  void ResetTransformation();
  // Imposes a motion through the solver rigid set, then saves it.
  void TransformAndSave(const YaxVariationalTransformation& iTransformation);
  // Reads the solved motion back and passes it to the geometries the solver did not move.
  void SaveTransformation();
  // Applies a motion to the set and its members without a solver.
  void ApplyTransformation(const YaxVariationalTransformation& iTransformation);

 private:
  void MakeTezRigidSet();
  YaxVariationalGroup* GetGroup() const;
  void PassToUnsolvedGroupGeometries(const YaxVariationalTransformation& iMotion, bool iInactiveOnly) const;

  YaxTezString _name;
  YaxVariationalModel* _model = nullptr;
  std::vector<VarTezGeometry*> _members;
  std::unordered_set<VarTezGeometry*> _memberSet;
  std::unique_ptr<YaxVarTezRigidSet> _tezRigidSet;
  bool _moved = false;
  YaxVariationalTransformation _accumulated;
};
