// An equation of solver variables written as a white-box expression: the expression is 0. Each
// white-box variable of the expression stands, for this equation only, for the solver variable at the
// same position; a white-box variable without partner takes its present value as a constant.
//
// The equation keeps the expression (its factory must outlive the equation), not the YaxWBEquation,
// which the caller may remove at once.
#pragma once

#include <vector>

#include "YaxITezConstraint.h"
#include "YaxTypes.h"

class YaxWBEquation;
class YaxWBExpression;
class YaxWBVariable;

class YaxITezWBEquation : public YaxITezConstraint {
 public:
  // Copies the arrays. Null is answered for a null factory, equation or root, a null or foreign
  // solver variable, or a null white-box variable.
  static YaxITezWBEquation* Create(YaxITezFactory* iFactory, YaxWBEquation* iEquation, int iCount,
                                   YaxITezVariable* const* iVariables, YaxWBVariable* const* iWBVariables);
  YaxTezType GetType() const override { return YaxTezType::LinearEquation; }

  // The equation's own tolerance on its residual; at first the solver's linear tolerance.
  void SetTolerance(double iTolerance);
  double GetTolerance() const;
  // The signed residual with the solver variables at the given values (iCount of them, in the
  // order of creation), changing nothing.
  HRESULT Evaluate(int iCount, const double* iValues, double& oResidual) const;

  const std::vector<YaxITezVariable*>& GetVariables() const { return _variables; }

 protected:
  YaxITezWBEquation(YaxITezAdvanced& iSolver, YaxWBExpression& iRoot);

 private:
  friend struct tezi::Access;
  YaxWBExpression* _root;
  std::vector<YaxITezVariable*> _variables;
  std::vector<YaxWBVariable*> _wbVariables;
  std::vector<YaxWBExpression*> _derivatives;  // d root / d variable i
  double _tolerance = -1.0;                    // negative: the solver's linear tolerance
};
