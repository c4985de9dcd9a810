// Symbolic differentiation. Structural zeros and ones of the rules are dropped as the derivative is
// built, so the derivative of a law stays about as large as the law.
#include <unordered_map>

#include "YaxWBFactory.h"

namespace {

using Kind = YaxWBExpressionKind;

bool IsInteger(const YaxWBExpression* iNode, int iValue) {
  if (iNode->GetKind() != Kind::Constant) return false;
  const auto* constant = static_cast<const YaxWBConstant*>(iNode);
  return !constant->IsPi() && constant->GetValue().GetAsDouble() == iValue;
}

class Differentiator {
 public:
  Differentiator(YaxWBFactory& iFactory, const YaxWBVariable* iVariable)
      : _factory(iFactory), _variable(iVariable) {}

  YaxWBExpression* Derive(const YaxWBExpression* iNode) {
    if (const auto found = _done.find(iNode); found != _done.end()) return found->second;
    YaxWBExpression* result = DeriveNode(iNode);
    _done[iNode] = result;
    return result;
  }

 private:
  YaxWBExpression* Zero() { return _factory.CreateIntegerConstant(0); }
  YaxWBExpression* One() { return _factory.CreateIntegerConstant(1); }

  YaxWBExpression* Sum(YaxWBExpression* a, YaxWBExpression* b) {
    if (IsInteger(a, 0)) return b;
    if (IsInteger(b, 0)) return a;
    return _factory.CreateSum(a, b);
  }
  YaxWBExpression* Sub(YaxWBExpression* a, YaxWBExpression* b) {
    if (IsInteger(b, 0)) return a;
    if (IsInteger(a, 0)) return _factory.CreateOpposite(b);
    return _factory.CreateSub(a, b);
  }
  YaxWBExpression* Product(YaxWBExpression* a, YaxWBExpression* b) {
    if (IsInteger(a, 0) || IsInteger(b, 0)) return Zero();
    if (IsInteger(a, 1)) return b;
    if (IsInteger(b, 1)) return a;
    return _factory.CreateProduct(a, b);
  }

  YaxWBExpression* DeriveNode(const YaxWBExpression* iNode) {
    auto* node = const_cast<YaxWBExpression*>(iNode);  // operands are read, never changed
    YaxWBExpression* a = node->GetOperand(0);
    YaxWBExpression* b = node->GetOperand(1);
    switch (iNode->GetKind()) {
      case Kind::Variable: return iNode == _variable ? One() : Zero();
      case Kind::Sum: return Sum(Derive(a), Derive(b));
      case Kind::Sub: return Sub(Derive(a), Derive(b));
      case Kind::Opposite: {
        YaxWBExpression* da = Derive(a);
        return IsInteger(da, 0) ? da : _factory.CreateOpposite(da);
      }
      case Kind::Product: return Sum(Product(Derive(a), b), Product(a, Derive(b)));
      case Kind::Quotient: return DeriveQuotient(a, b);
      case Kind::Power: return DerivePower(node, a, b);
      // (sin a)' = cos(a) a',  (cos a)' = -sin(a) a',  (log a)' = a' / a
      case Kind::Sin: return Product(_factory.CreateCos(a), Derive(a));
      case Kind::Cos: return Product(_factory.CreateOpposite(_factory.CreateSin(a)), Derive(a));
      case Kind::Log: {
        YaxWBExpression* da = Derive(a);
        return IsInteger(da, 0) ? da : _factory.CreateQuotient(da, a);
      }
      // The conditional of the derivatives: still only the branch taken is evaluated.
      case Kind::IfThenElse: {
        YaxWBExpression* dThen = Derive(b);
        YaxWBExpression* dElse = Derive(node->GetOperand(2));
        if (IsInteger(dThen, 0) && IsInteger(dElse, 0)) return dThen;
        return _factory.CreateIfThenElse(a, dThen, dElse);
      }
      // Constants, black-box calls and tests are piecewise constant.
      default: return Zero();
    }
  }

  // (a / b)' = (a' b - a b') / b^2, written a' / b - a b' / (b b) so that a constant b stays simple.
  YaxWBExpression* DeriveQuotient(YaxWBExpression* a, YaxWBExpression* b) {
    YaxWBExpression* da = Derive(a);
    YaxWBExpression* db = Derive(b);
    YaxWBExpression* first = IsInteger(da, 0) ? da : _factory.CreateQuotient(da, b);
    if (IsInteger(db, 0)) return first;
    YaxWBExpression* second = _factory.CreateQuotient(Product(a, db), _factory.CreateProduct(b, b));
    return Sub(first, second);
  }

  // (a^b)' = b a^(b-1) a' for a constant exponent, else a^b (b' log(a) + b a' / a).
  YaxWBExpression* DerivePower(YaxWBExpression* iPower, YaxWBExpression* a, YaxWBExpression* b) {
    YaxWBExpression* da = Derive(a);
    YaxWBExpression* db = Derive(b);
    if (IsInteger(db, 0)) {
      if (IsInteger(da, 0)) return da;
      YaxWBExpression* lowered = _factory.CreatePower(a, _factory.CreateSub(b, One()));
      return Product(Product(b, lowered), da);
    }
    YaxWBExpression* byExponent = Product(db, _factory.CreateLog(a));
    YaxWBExpression* byBase = IsInteger(da, 0) ? da : _factory.CreateQuotient(Product(b, da), a);
    return Product(iPower, Sum(byExponent, byBase));
  }

  YaxWBFactory& _factory;
  const YaxWBVariable* _variable;
  std::unordered_map<const YaxWBExpression*, YaxWBExpression*> _done;  // lookup only
};

}  // namespace

YaxWBExpression* YaxWBExpression::Differentiate(YaxWBVariable* iVariable) const {
  return Differentiator(*_factory, iVariable).Derive(this);
}
