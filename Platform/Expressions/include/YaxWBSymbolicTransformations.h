// Symbolic transformations of the equations of a factory. Create one on a factory, choose a mode
// (and optionally one equation), Run, then delete it.
//
// Simplify mode folds constant sub-expressions and collects like terms of sums. Each equation keeps
// its object, identifier, type and value: nothing is rescaled and no denominator is cleared, so
// "1 = 1" stays as a constant equation. Black-box calls are never folded nor merged.
#pragma once

#include "YaxTypes.h"

class YaxWBFactory;
class YaxWBEquation;
class YaxWBExpression;

class YaxWBSymbolicTransformations {
 public:
  static constexpr int kSimplifyMode = 4;

  // The solver level is accepted for the callers' sake and plays no part. The caller deletes.
  static YaxWBSymbolicTransformations* Create(YaxWBFactory& iFactory, int iSolverLevel);
  explicit YaxWBSymbolicTransformations(YaxWBFactory& iFactory) : _factory(&iFactory) {}

  void SetMode(int iMode) { _mode = iMode; }
  // Limits Run to the equation of that identifier; -1 runs on all.
  void SetEquationId(int iId) { _equationId = iId; }
  // E_FAIL for an unknown mode or equation identifier.
  HRESULT Run();

  // The simplified form of one expression, built in its factory.
  static YaxWBExpression* Simplify(YaxWBExpression& iExpression);

 private:
  YaxWBFactory* _factory;
  int _mode = kSimplifyMode;
  int _equationId = -1;
};
