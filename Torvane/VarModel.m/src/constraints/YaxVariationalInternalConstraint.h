// An implicit constraint: one that the variational model sets up by itself, as opposed to a user
// constraint that stands for a relation. It ties mirror images through their plane, a per-group copy
// of a shared geometry to its source, construction geometries to the supports of a user constraint,
// the members of a pattern, neighbouring faces, and the candidates of automatic constraining.
//
// Each wraps one solver-side constraint over the solver shadows of up to three geometries and hands
// it to the solver context of every resolution level where it applies, once per level however many
// owners reach it. After a level the manager forgets the level mark (ResetLevelIf).
//
// Ownership: the solver-side constraint is the implicit constraint's. The list that holds the
// implicit constraint owns it: the model's implicit constraints, or a pattern's. The supports are
// borrowed.
#pragma once

#include <memory>

#include "constraints/YaxVarBaseConstraint.h"

class VarTezSolverContext;

class YaxVariationalInternalConstraint : public YaxVarBaseConstraint {
 public:
  // Wraps a solver-side constraint that the caller made over the shadows of iFirst to iThird; null or
  // not, it becomes this constraint's.
  YaxVariationalInternalConstraint(YaxVariationalModel* iModel, std::unique_ptr<VarTezConstraint> iConstraint,
                                   YaxVariationalBaseGeometry* iFirst,
                                   YaxVariationalBaseGeometry* iSecond = nullptr,
                                   YaxVariationalBaseGeometry* iThird = nullptr);
  // The symmetry of iFirst and iSecond about a mirror plane (solver type 47 over their shadows and
  // the plane's); the two record each other as symmetric geometries. The caller owns the result.
  static std::unique_ptr<YaxVariationalInternalConstraint> MakeSymmetry(YaxVariationalModel* iModel,
                                                                        YaxVariationalBaseGeometry* iFirst,
                                                                        YaxVariationalBaseGeometry* iSecond,
                                                                        YaxVariationalBaseGeometry* iPlane);
  ~YaxVariationalInternalConstraint() override;

  void ReplaceVarTezGeometry(VarTezGeometry* iOld, VarTezGeometry* iNew) override;
  // An implicit constraint is made to hold: nothing to check.
  void CheckSatisfied() override {}
  int IsEquation() const override { return kImplicitKind; }

  // Switches the constraint off for good when a support is an inactive user geometry; then, with a
  // context, hands the solver-side constraint over when the constraint belongs to the cursor's
  // current index and was not handed over at that index yet.
  void AddToSolverAtLevel(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor);
  VarTezConstraint* GetFirstTezConstraint() const { return GetFirstVarTezConstraint(); }
  // A further solver-side constraint that states the same tie (the coincidences of each shared edge
  // of a tangency); it becomes this constraint's.
  void AddSolverConstraint(std::unique_ptr<VarTezConstraint> iConstraint);
  // Whether iGeometry is one of the supports but the last; false with fewer than two supports.
  bool IsAmongFirstSupports(const YaxVariationalBaseGeometry* iGeometry) const;

 private:
  void EnterSupports(YaxVariationalBaseGeometry* iFirst, YaxVariationalBaseGeometry* iSecond,
                     YaxVariationalBaseGeometry* iThird);
  bool HasInactiveUserSupport() const;
};
