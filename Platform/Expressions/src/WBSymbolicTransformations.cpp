/*
 * Simplifies expressions by building reduced ones in the factory and swapping them in as equation
 * roots. Simplify looks a node up among finished results, and SimplifyNode then picks the rule:
 * evaluate a constant, choose a branch, or simplify the operands. Additive nodes are flattened by
 * Collect into a LinearForm, where like terms merge, and Rebuild turns that back into an
 * expression. One Simplifier serves all the equations of a Run, so a subexpression they share is
 * simplified once.
 */
#include <climits>
#include <cmath>
#include <unordered_map>

#include "YaxWBFactory.h"
#include "YaxWBSymbolicTransformations.h"

namespace {

using Kind = YaxWBExpressionKind;

// A sum of coefficient x term, plus a constant, as read from nested sums, differences, opposites
// and products or quotients by constants.
struct LinearForm {
  struct Term {
    YaxWBExpression* term;
    double coefficient;
  };
  std::vector<Term> terms;  // in order of first appearance
  double constant = 0.0;
};

class Simplifier {
 public:
  explicit Simplifier(YaxWBFactory& iFactory) : _factory(iFactory) {}

  YaxWBExpression* Simplify(YaxWBExpression* iNode) {
    if (const auto found = _done.find(iNode); found != _done.end()) return found->second;
    YaxWBExpression* result = SimplifyNode(iNode);
    _done[iNode] = result;
    return result;
  }

 private:
  // Product and Quotient belong here because a constant factor or divisor can move into a term's
  // coefficient.
  static bool IsAdditive(Kind iKind) {
    return iKind == Kind::Sum || iKind == Kind::Sub || iKind == Kind::Opposite || iKind == Kind::Product ||
           iKind == Kind::Quotient;
  }

  YaxWBExpression* SimplifyNode(YaxWBExpression* iNode) {
    // Leaves come back as they are, before the constant test, so a plain constant is not created a
    // second time.
    if (iNode->GetNbOfOperands() == 0) return iNode;
    if (iNode->IsConstant()) return Number(iNode->Eval());
    if (IsAdditive(iNode->GetKind())) {
      LinearForm form;
      Collect(iNode, 1.0, form);
      return Rebuild(form);
    }
    // The branch not taken is dropped without being simplified.
    if (iNode->GetKind() == Kind::IfThenElse && iNode->GetOperand(0)->IsConstant())
      return Simplify(iNode->GetOperand(iNode->GetOperand(0)->Eval() != 0.0 ? 1 : 2));
    return RebuildOperands(iNode);
  }

  // Gives back the original node when no operand pointer changed, which avoids a needless copy and
  // lets callers detect change by pointer.
  YaxWBExpression* RebuildOperands(YaxWBExpression* iNode) {
    std::vector<YaxWBExpression*> operands;
    bool changed = false;
    for (int i = 0; i < iNode->GetNbOfOperands(); ++i) {
      operands.push_back(Simplify(iNode->GetOperand(i)));
      changed = changed || operands.back() != iNode->GetOperand(i);
    }
    return changed ? _factory.Create(iNode->GetKind(), operands) : iNode;
  }

  // iFactor is the product of all constants and signs met on the way down. For 2 * (x - 3) + x,
  // the difference is entered with 2, giving 2 for x and -6 for the constant; the last x raises
  // its coefficient to 3, and Rebuild makes 3 * x - 6.
  void Collect(YaxWBExpression* iNode, double iFactor, LinearForm& ioForm) {
    YaxWBExpression* a = iNode->GetOperand(0);
    YaxWBExpression* b = iNode->GetOperand(1);
    if (iNode->IsConstant()) {
      ioForm.constant += iFactor * iNode->Eval();
      return;
    }
    switch (iNode->GetKind()) {
      case Kind::Sum:
      case Kind::Sub:
        Collect(a, iFactor, ioForm);
        Collect(b, iNode->GetKind() == Kind::Sum ? iFactor : -iFactor, ioForm);
        return;
      case Kind::Opposite: Collect(a, -iFactor, ioForm); return;
      case Kind::Product:
        if (a->IsConstant()) return Collect(b, iFactor * a->Eval(), ioForm);
        if (b->IsConstant()) return Collect(a, iFactor * b->Eval(), ioForm);
        break;
      case Kind::Quotient:
        if (b->IsConstant()) return Collect(a, iFactor / b->Eval(), ioForm);
        break;
      default: break;
    }
    // An additive node that gets here, such as x * y, must not go through Simplify: that would
    // call Collect on the same node again without end. Its operands are simplified instead.
    AddTerm(IsAdditive(iNode->GetKind()) ? RebuildOperands(iNode) : Simplify(iNode), iFactor, ioForm);
  }

  static void AddTerm(YaxWBExpression* iTerm, double iCoefficient, LinearForm& ioForm) {
    for (LinearForm::Term& known : ioForm.terms)
      if (known.term->IsSameAs(*iTerm)) {
        // Terms that cancel stay listed with coefficient 0, and Rebuild leaves them out.
        known.coefficient += iCoefficient;
        return;
      }
    ioForm.terms.push_back({iTerm, iCoefficient});
  }

  // Terms in order, a negative coefficient as a difference, the constant last.
  YaxWBExpression* Rebuild(const LinearForm& iForm) {
    YaxWBExpression* sum = nullptr;
    for (const LinearForm::Term& term : iForm.terms) {
      if (term.coefficient == 0.0) continue;
      if (!sum) {
        // The first term has nothing to be subtracted from, so it carries its own sign: -1 becomes
        // an Opposite and -2 a factor. Later terms use the magnitude with a difference or a sum.
        sum = term.coefficient == -1.0 ? _factory.CreateOpposite(term.term)
                                       : Scaled(term.term, term.coefficient);
      } else {
        YaxWBExpression* magnitude = Scaled(term.term, std::fabs(term.coefficient));
        sum = term.coefficient < 0 ? _factory.CreateSub(sum, magnitude) : _factory.CreateSum(sum, magnitude);
      }
    }
    // Reached when every term has cancelled, so x - x becomes 0.
    if (!sum) return Number(iForm.constant);
    if (iForm.constant == 0.0) return sum;
    YaxWBExpression* constant = Number(std::fabs(iForm.constant));
    return iForm.constant < 0 ? _factory.CreateSub(sum, constant) : _factory.CreateSum(sum, constant);
  }

  YaxWBExpression* Scaled(YaxWBExpression* iTerm, double iCoefficient) {
    return iCoefficient == 1.0 ? iTerm : _factory.CreateProduct(Number(iCoefficient), iTerm);
  }

  // Whole values that fit an int become integer constants.
  YaxWBExpression* Number(double iValue) {
    // The bound keeps the cast to int defined. Infinity fails it, NaN fails the comparison with
    // its own truncation, and both stay real.
    if (std::trunc(iValue) == iValue && std::fabs(iValue) <= INT_MAX)
      return _factory.CreateIntegerConstant(static_cast<int>(iValue));
    return _factory.CreateConstant(YaxWBValue(iValue));
  }

  YaxWBFactory& _factory;
  std::unordered_map<const YaxWBExpression*, YaxWBExpression*> _done;  // lookup only
};

}  // namespace

YaxWBSymbolicTransformations* YaxWBSymbolicTransformations::Create(YaxWBFactory& iFactory, int iSolverLevel) {
  return new YaxWBSymbolicTransformations(iFactory);
}

YaxWBExpression* YaxWBSymbolicTransformations::Simplify(YaxWBExpression& iExpression) {
  return Simplifier(*iExpression.GetFactory()).Simplify(&iExpression);
}

// The mode and the identifier are checked before the first equation is touched, so E_FAIL leaves
// the roots unchanged. A negative _equationId selects every equation.
HRESULT YaxWBSymbolicTransformations::Run() {
  if (_mode != kSimplifyMode) return E_FAIL;
  if (_equationId >= 0 && !_factory->GetEquationById(_equationId)) return E_FAIL;
  Simplifier simplifier(*_factory);
  for (int i = 0; i < _factory->GetNbOfEquations(); ++i) {
    YaxWBEquation* equation = _factory->GetEquation(i);
    if (_equationId >= 0 && equation->GetId() != _equationId) continue;
    if (equation->GetRoot()) equation->SetRoot(simplifier.Simplify(equation->GetRoot()));
  }
  return S_OK;
}
