/*
 * Gives expression nodes their numeric evaluation, linearity test, collection of variables and
 * structural comparison. These recurse through the operands and cast leaf nodes to their derived
 * class to reach the constant, variable or black box. The constructor caches what the operands
 * contain, so later walks can stop early. Operand count and null pointers are not checked here:
 * nodes rely on the factory for that.
 */
#include <algorithm>
#include <cmath>

#include "YaxWBBlackBox.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"

namespace {

double Truth(bool iHolds) { return iHolds ? 1.0 : 0.0; }

}  // namespace

YaxWBExpression::YaxWBExpression(YaxWBFactory& iFactory, YaxWBExpressionKind iKind,
                                 std::vector<YaxWBExpression*> iOperands)
    : _factory(&iFactory), _kind(iKind), _operands(std::move(iOperands)) {
  _hasVariables = iKind == YaxWBExpressionKind::Variable;
  _hasCalls = iKind == YaxWBExpressionKind::BlackBoxCall;
  // Operands are built before their parent, so their cached depth and flags are final and one
  // level is enough. The loop reads _operands because iOperands has been moved from.
  for (const YaxWBExpression* operand : _operands) {
    _depth = std::max(_depth, operand->_depth + 1);
    _hasVariables = _hasVariables || operand->_hasVariables;
    _hasCalls = _hasCalls || operand->_hasCalls;
  }
}

YaxWBExpression* YaxWBExpression::GetOperand(int iIndex) const {
  return iIndex >= 0 && iIndex < GetNbOfOperands() ? _operands[iIndex] : nullptr;
}

double YaxWBExpression::Eval() const {
  using Kind = YaxWBExpressionKind;
  // Operands are evaluated on demand, which lets IfThenElse leave the other branch alone. Nothing
  // is remembered: a node shared by two parents is evaluated for each.
  const auto at = [this](int i) { return _operands[i]->Eval(); };
  switch (_kind) {
    case Kind::Constant: return static_cast<const YaxWBConstant*>(this)->GetValue().GetAsDouble();
    case Kind::Variable: return static_cast<const YaxWBVariable*>(this)->GetValue().GetAsDouble();
    case Kind::BlackBoxCall: return static_cast<const YaxWBBlackBoxCall*>(this)->GetBlackBox()->Eval();
    case Kind::Sum: return at(0) + at(1);
    case Kind::Sub: return at(0) - at(1);
    case Kind::Product: return at(0) * at(1);
    case Kind::Quotient: return at(0) / at(1);
    case Kind::Power: return std::pow(at(0), at(1));
    case Kind::Opposite: return -at(0);
    case Kind::Sin: return std::sin(at(0));
    case Kind::Cos: return std::cos(at(0));
    case Kind::Log: return std::log(at(0));
    case Kind::Greater: return Truth(at(0) > at(1));
    case Kind::Less: return Truth(at(0) < at(1));
    case Kind::GreaterOrEqual: return Truth(at(0) >= at(1));
    case Kind::LessOrEqual: return Truth(at(0) <= at(1));
    case Kind::Equal: return Truth(at(0) == at(1));
    case Kind::NotEqual: return Truth(at(0) != at(1));
    // NaN differs from 0.0, so a NaN condition takes the then branch.
    case Kind::IfThenElse: return at(0) != 0.0 ? at(1) : at(2);
  }
  return 0.0;
}

// Judges the tree as written, without simplifying: 2 * x + 3 is linear, x * x / x is not.
bool YaxWBExpression::IsLinear() const {
  using Kind = YaxWBExpressionKind;
  if (IsConstant() || _kind == Kind::Variable) return true;
  if (_hasCalls) return false;
  const auto linear = [this](int i) { return _operands[i]->IsLinear(); };
  const auto constant = [this](int i) { return _operands[i]->IsConstant(); };
  switch (_kind) {
    case Kind::Sum:
    case Kind::Sub: return linear(0) && linear(1);
    case Kind::Opposite: return linear(0);
    case Kind::Product: return (constant(0) && linear(1)) || (linear(0) && constant(1));
    case Kind::Quotient: return linear(0) && constant(1);
    // The exponent is evaluated, so x^(2 - 1) counts as linear and x^2 does not.
    case Kind::Power: return linear(0) && constant(1) && _operands[1]->Eval() == 1.0;
    // Both branches must be linear even when the condition already decides: if(1, x, x * x) is
    // refused.
    case Kind::IfThenElse: return constant(0) && linear(1) && linear(2);
    default: return false;
  }
}

// ioFlags needs an entry for each variable index of the factory. Flags are set but not cleared, so
// several expressions can be marked into one array.
void YaxWBExpression::MarkVariables(YaxBoolean* ioFlags) const {
  if (!ioFlags || !_hasVariables) return;
  if (_kind == YaxWBExpressionKind::Variable) {
    const int index = static_cast<const YaxWBVariable*>(this)->GetIndex();
    ioFlags[index] = YaxTrue;
    return;
  }
  for (const YaxWBExpression* operand : _operands) operand->MarkVariables(ioFlags);
}

// The caller frees the array with delete[]; the variables stay with the factory. They come in
// index order, each once however often it occurs. With none present the array is null and the
// result 0.
int YaxWBExpression::FindPresentVariables(YaxWBVariable**& oVariables) const {
  oVariables = nullptr;
  const int total = _factory->GetNbOfVariables();
  std::vector<YaxBoolean> flags(total, YaxFalse);
  MarkVariables(flags.data());
  const int count = static_cast<int>(std::count(flags.begin(), flags.end(), YaxTrue));
  if (count == 0) return 0;
  oVariables = new YaxWBVariable*[count];
  int next = 0;
  for (int i = 0; i < total; ++i)
    if (flags[i]) oVariables[next++] = _factory->GetVariable(i);
  return count;
}

// Operand order matters: a + b and b + a differ. Variables match only as the same object, and a
// black-box call does not match even itself.
bool YaxWBExpression::IsSameAs(const YaxWBExpression& iOther) const {
  if (this == &iOther) return _kind != YaxWBExpressionKind::BlackBoxCall;
  if (_kind != iOther._kind || _operands.size() != iOther._operands.size()) return false;
  switch (_kind) {
    case YaxWBExpressionKind::Constant: {
      const auto& mine = static_cast<const YaxWBConstant&>(*this);
      const auto& other = static_cast<const YaxWBConstant&>(iOther);
      // Integer 1 matches real 1.0, but pi does not match a plain constant of the same value.
      return mine.IsPi() == other.IsPi() && mine.GetValue().GetAsDouble() == other.GetValue().GetAsDouble();
    }
    case YaxWBExpressionKind::Variable:
    case YaxWBExpressionKind::BlackBoxCall: return false;
    default: break;
  }
  for (size_t i = 0; i < _operands.size(); ++i)
    if (!_operands[i]->IsSameAs(*iOther._operands[i])) return false;
  return true;
}

YaxWBConstant::YaxWBConstant(YaxWBFactory& iFactory, const YaxWBValue& iValue, bool iIsPi)
    : YaxWBExpression(iFactory, YaxWBExpressionKind::Constant), _value(iValue), _isPi(iIsPi) {}

YaxWBVariable::YaxWBVariable(YaxWBFactory& iFactory, int iIndex, const YaxTezString& iName,
                             const YaxWBValue& iValue)
    : YaxWBExpression(iFactory, YaxWBExpressionKind::Variable),
      _name(iName),
      _index(iIndex),
      _value(iValue) {}

YaxWBBlackBoxCall::YaxWBBlackBoxCall(YaxWBFactory& iFactory, YaxWBBlackBox& iBlackBox)
    : YaxWBExpression(iFactory, YaxWBExpressionKind::BlackBoxCall), _blackBox(&iBlackBox) {}

void YaxWBBlackBoxCall::Eval(YaxWBValue& oValue) const { oValue = YaxWBValue(_blackBox->Eval()); }
