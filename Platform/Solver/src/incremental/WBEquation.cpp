/*
 * Evaluates a white-box equation as a residual with an optional gradient, for direct callers and
 * for the numerical core. Both routes pass through ResidualAt, which writes the trial values into
 * the equation's own white-box variables, evaluates the expression and its derivatives, and puts
 * the former values back. Because those variables are shared state during an evaluation, two
 * evaluations over the same variables must not overlap.
 */
#include <cmath>
#include <span>

#include "Access.h"
#include "ProblemBuilder.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"

using tezi::Access;
using tezi::BelongsTo;

namespace {

// A residual that cannot be evaluated (a branch undefined there) counts as this far off, without slope.
constexpr double kUnevaluable = 1e9;

// Gives the equation's white-box variables the values for one evaluation, and back their own after.
class ValuesInPlace {
 public:
  // iValues needs at least one entry per variable; nothing here checks it.
  ValuesInPlace(const std::vector<YaxWBVariable*>& iVariables, std::span<const double> iValues)
      : _variables(iVariables) {
    _saved.reserve(iVariables.size());
    for (std::size_t i = 0; i < iVariables.size(); ++i) {
      _saved.push_back(iVariables[i]->GetValue());
      iVariables[i]->SetValue(YaxWBValue(iValues[i]));
    }
  }
  ~ValuesInPlace() {
    // Backwards, so that a variable listed twice gets its own value back: at 5 and given 1 then 2,
    // it saved 5 then 1, and ends on 5.
    for (std::size_t i = _saved.size(); i-- > 0;) _variables[i]->SetValue(_saved[i]);
  }
  ValuesInPlace(const ValuesInPlace&) = delete;
  ValuesInPlace& operator=(const ValuesInPlace&) = delete;

 private:
  const std::vector<YaxWBVariable*>& _variables;
  std::vector<YaxWBValue> _saved;
};

// The residual at the values, and its gradient when one is asked for.
double ResidualAt(const YaxITezWBEquation& iEquation, std::span<const double> iValues,
                  std::span<double> oGradient) {
  // Stays alive until the return, so the residual and the slopes are taken at the same values.
  const ValuesInPlace values(Access::WBVariables(iEquation), iValues);
  const double residual = Access::Root(iEquation)->Eval();
  const auto& derivatives = Access::Derivatives(iEquation);
  // An empty gradient skips the derivatives altogether.
  for (std::size_t i = 0; i < oGradient.size() && i < derivatives.size(); ++i) {
    const double slope = derivatives[i] ? derivatives[i]->Eval() : 0.0;
    oGradient[i] = std::isfinite(slope) ? slope : 0.0;
  }
  if (std::isfinite(residual)) return residual;
  for (double& slope : oGradient) slope = 0.0;
  return kUnevaluable;
}

}  // namespace

YaxITezWBEquation::YaxITezWBEquation(YaxITezAdvanced& iSolver, YaxWBExpression& iRoot)
    : YaxITezConstraint(iSolver, nullptr, nullptr, nullptr), _root(&iRoot) {}

YaxITezWBEquation* YaxITezWBEquation::Create(YaxITezFactory* iFactory, YaxWBEquation* iEquation, int iCount,
                                             YaxITezVariable* const* iVariables,
                                             YaxWBVariable* const* iWBVariables) {
  if (!iFactory || !iEquation || !iEquation->GetRoot() || iCount < 0) return nullptr;
  if (iCount > 0 && (!iVariables || !iWBVariables)) return nullptr;
  // Every pair is checked before the equation is made, so a refusal leaves nothing behind in the
  // solver.
  for (int i = 0; i < iCount; ++i)
    if (!BelongsTo(iVariables[i], iFactory) || !iWBVariables[i]) return nullptr;
  struct Made : YaxITezWBEquation {
    Made(YaxITezAdvanced& iSolver, YaxWBExpression& iRoot) : YaxITezWBEquation(iSolver, iRoot) {}
  };
  auto* equation =
      Access::Adopt<YaxITezWBEquation>(std::make_unique<Made>(iFactory->GetSolver(), *iEquation->GetRoot()));
  // The three lists run in parallel: index i names one variable, its white-box partner and the
  // derivative by it.
  for (int i = 0; i < iCount; ++i) {
    equation->_variables.push_back(iVariables[i]);
    equation->_wbVariables.push_back(iWBVariables[i]);
    equation->_derivatives.push_back(equation->_root->Differentiate(iWBVariables[i]));
  }
  return equation;
}

void YaxITezWBEquation::SetTolerance(double iTolerance) {
  if (iTolerance > 0.0 && std::isfinite(iTolerance)) _tolerance = iTolerance;
}

double YaxITezWBEquation::GetTolerance() const {
  // Read at each call, so without its own tolerance the equation follows later changes of the
  // solver's.
  return _tolerance > 0.0 ? _tolerance : Access::LinearTolerance(*GetSolver());
}

// An undefined residual still answers S_OK, with kUnevaluable; on E_FAIL oResidual is untouched.
HRESULT YaxITezWBEquation::Evaluate(int iCount, const double* iValues, double& oResidual) const {
  if (iCount != static_cast<int>(_variables.size()) || (iCount > 0 && !iValues)) return E_FAIL;
  oResidual = ResidualAt(*this, std::span<const double>(iValues, iCount), {});
  return S_OK;
}

namespace tezi {

// The core measures a function's row against the angular tolerance: the residual is scaled so that
// the equation's own tolerance counts as one.
bool ProblemBuilder::AddEquation(const YaxITezWBEquation& iEquation) {
  tvs::Primitive primitive;
  primitive.kind = tvs::PrimitiveKind::Function;
  for (const YaxITezVariable* variable : iEquation.GetVariables())
    primitive.scalars.push_back(ScalarOf(variable));
  // With an angular tolerance of 0.001 and an equation tolerance of 0.1 the scale is 0.01, so a
  // residual of 0.1 becomes 0.001, exactly one tolerance.
  const double scale = Access::AngularTolerance(_solver) / iEquation.GetTolerance();
  // Holds the equation by reference, so it must outlive the problem. Slopes take the residual's
  // scale to remain its gradient.
  primitive.function = [&iEquation, scale](std::span<const double> iValues, std::span<double> oGradient) {
    const double residual = ResidualAt(iEquation, iValues, oGradient);
    for (double& slope : oGradient) slope *= scale;
    return residual * scale;
  };
  return _problem.Add(primitive);
}

}  // namespace tezi
