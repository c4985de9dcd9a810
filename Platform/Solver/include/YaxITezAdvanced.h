// The incremental constraint solver. Its objects (geometry, rigid sets, variables, constraints and
// equations) are made on its factory, belong to it and are read back through their getters; they
// may come and go between updates. Each Update starts from where everything now is.
//
// Use: Create; make objects on GetFactory(); set values and fixings; Update (0 solved, 2 partly
// solved, 1 failed); read the objects; optionally RollBack. Remove(solver) deletes the solver with
// every object it still has. Solvers are cheap, and several live at once.
#pragma once

#include <memory>
#include <vector>

#include "YaxITezFactory.h"
#include "YaxITezObject.h"
#include "YaxSoftwareConfiguration.h"

class YaxITezVariable;

class YaxITezAdvanced {
 public:
  static YaxITezAdvanced* Create();
  static void Remove(YaxITezAdvanced* iSolver);  // null allowed

  YaxITezAdvanced(const YaxITezAdvanced&) = delete;
  YaxITezAdvanced& operator=(const YaxITezAdvanced&) = delete;
  ~YaxITezAdvanced();

  YaxITezFactory* GetFactory() { return &_factory; }

  // Linear (length units) and angular (radians) tolerances; at first 1e-3 and 1e-6.
  void SetTolerances(double iLinear, double iAngular);
  void GetTolerances(double& oLinear, double& oAngular) const;

  // The process-wide solver parameters; in replay mode callers name the objects they make.
  YaxTezGlobalParameters& GetGlobalParameters() const { return ::GetGlobalParameters(); }

  // Accepted for callers that set them; they change nothing.
  void SetModeFlag(bool iOn) {}
  void SetSecondModeFlag(bool iOn) {}
  void SetUpdateOption(int iOption) {}

  // Solves from the present place: 0 when every constraint and bound holds within the tolerances,
  // 2 when some part failed but another was solved or nearly met, 1 when it failed. A failed part
  // stays as it was, free variables included, unless every residual is under ten tolerances. A
  // variable or dimension whose value is not finite fails the whole Update: nothing moves.
  int Update();
  // Back to just before the last Update: geometry, set transformations and variable values.
  void RollBack();
  // The next Update drags these free variables towards the targets, as far as the constraints and
  // bounds allow, and still answers 0 when they fall short. Moves nothing now.
  void Simulate(int iCount, YaxITezVariable* const* iVariables, const double* iTargets);
  // True when every constraint holds now, at the present tolerances. Moves nothing.
  bool Check() const;
  // Every set's transformation becomes the identity; nothing moves.
  void ResetMotions();

 private:
  friend class YaxITezFactory;
  friend struct tezi::Access;
  YaxITezAdvanced();
  // Drops every reference to an object that is being removed.
  void Forget(const YaxITezObject* iObject);

  YaxITezFactory _factory{*this};
  std::vector<std::unique_ptr<YaxITezObject>> _objects;  // in order of creation
  double _linearTolerance = 1e-3;
  double _angularTolerance = 1e-6;
  struct Targets;
  std::unique_ptr<Targets> _targets;  // of the next Update
  struct Snapshot;
  std::unique_ptr<Snapshot> _beforeUpdate;
};
