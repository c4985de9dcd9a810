// The solver-side shadow of one free scalar of the variational problem: a pattern's spacing or an
// instance value, driven by pattern constraints and linear equations.
//
// It keeps a value, optional limits and a fixed flag, and makes its platform solver variable on
// demand (GetTezVariable, or AddToSolver, which also gives it the value and the fixing and enters it
// as a free variable). Limits reach the solver variable only when it is made, so set them first.
// After a solve SaveValue keeps the solved value; RemoveTezObjects deletes the solver variable,
// which the next level makes again from the kept value. The shadow owns its solver variable (the
// solver only borrows it, so delete the solver first) until DeleteTezObjets hands it to the solver
// context that deletes it.
#pragma once

#include <memory>

#include "VarTezEntity.h"

class YaxCSVariable;

class VarTezVariable : public VarTezEntity {
 public:
  VarTezVariable();
  ~VarTezVariable() override;
  VarTezVariable(const VarTezVariable&) = delete;
  VarTezVariable& operator=(const VarTezVariable&) = delete;

  // Makes the solver variable when missing, gives it the value and the fixing, and adds it as a free
  // variable; the solver's code, or 0 without a solver.
  int AddToSolver(YaxConstraintSolver* iSolver) override;

  // Used when the solver variable is next added.
  void SetValue(double iValue) { _value = iValue; }
  void SetLowerLimit(bool iActive, double iValue);
  void SetUpperLimit(bool iActive, double iValue);
  void Fix() { _fixed = true; }

  // The solver variable, made with the limits when missing.
  YaxCSVariable* GetTezVariable();
  // The solver variable's value while it exists, else the kept one.
  double GetValue() const;
  // Keeps the solver variable's value; nothing without one.
  void SaveValue();
  void RemoveTezObjects();
  // Forgets the solver variable without deleting it, for a solver context that deletes every solver
  // object it loaded.
  void DeleteTezObjets();

 private:
  std::unique_ptr<YaxCSVariable> _tezVariable;
  double _value = 0.0;
  bool _fixed = false;
  bool _lowerActive = false;
  bool _upperActive = false;
  double _lower = 0.0;
  double _upper = 0.0;
};
