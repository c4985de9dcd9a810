/*
 * Builds and owns the nodes, variables and equations of a factory. Operators go through
 * CreateOperator, which checks their operands, and new nodes through Adopt, which keeps them for
 * the factory's life. Trees can therefore share nodes, and substitution builds new nodes beside
 * the old ones instead of changing them. Clone joins these steps: it looks up names, replaces
 * variables, adds the equation and prints its text.
 */
#include <algorithm>
#include <numbers>
#include <unordered_map>

#include "YaxWBBlackBox.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBFactory.h"

namespace {

// Kinds not listed count as binary, so a new kind with another number of operands needs its own
// case.
int OperandCount(YaxWBExpressionKind iKind) {
  using Kind = YaxWBExpressionKind;
  switch (iKind) {
    case Kind::Constant:
    case Kind::Variable:
    case Kind::BlackBoxCall: return 0;
    case Kind::Opposite:
    case Kind::Sin:
    case Kind::Cos:
    case Kind::Log: return 1;
    case Kind::IfThenElse: return 3;
    default: return 2;
  }
}

// Rebuilds a tree with some variables replaced; shared nodes are rebuilt once.
class Replacer {
 public:
  Replacer(YaxWBFactory& iFactory, const std::vector<YaxWBVariable*>& iVariables,
           const std::vector<YaxWBExpression*>& iBy)
      : _factory(iFactory) {
    // Replacements are entered as finished results, so Rebuild does not walk into them and all
    // apply at once: with x to y and y to x, x - y becomes y - x. Surplus entries of the longer
    // list are ignored.
    for (size_t i = 0; i < iVariables.size() && i < iBy.size(); ++i) _done[iVariables[i]] = iBy[i];
  }

  YaxWBExpression* Rebuild(YaxWBExpression* iNode) {
    if (const auto found = _done.find(iNode); found != _done.end()) return found->second;
    YaxWBExpression* result = iNode;
    if (iNode->GetNbOfOperands() > 0) {
      std::vector<YaxWBExpression*> operands;
      bool changed = false;
      for (int i = 0; i < iNode->GetNbOfOperands(); ++i) {
        operands.push_back(Rebuild(iNode->GetOperand(i)));
        changed = changed || operands.back() != iNode->GetOperand(i);
      }
      // Untouched subtrees stay shared with the old tree: replacing x in (x + y) * sin(z) rebuilds
      // the sum and the product but reuses the sin node.
      if (changed) result = _factory.Create(iNode->GetKind(), operands);
    }
    _done[iNode] = result;
    return result;
  }

 private:
  YaxWBFactory& _factory;
  std::unordered_map<const YaxWBExpression*, YaxWBExpression*> _done;  // lookup only
};

}  // namespace

YaxWBFactory::YaxWBFactory() = default;

// Black boxes are borrowed and may already be gone: nothing here may call them.
YaxWBFactory::~YaxWBFactory() = default;

// The plain pointer is read before the move empties iNode. Growth of _nodes moves the owners, not
// the nodes, so pointers handed out earlier stay valid.
template <class Node>
Node* YaxWBFactory::Adopt(std::unique_ptr<Node> iNode) {
  Node* node = iNode.get();
  _nodes.push_back(std::move(iNode));
  return node;
}

YaxWBVariable* YaxWBFactory::CreateVariable() { return CreateVariable(YaxTezString()); }

// The index is the count before the variable is appended, hence its position in _variables, which
// MarkVariables relies on. Names are not checked for duplicates.
YaxWBVariable* YaxWBFactory::CreateVariable(const YaxTezString& iName, const YaxWBValue& iValue) {
  auto* variable =
      Adopt(std::unique_ptr<YaxWBVariable>(new YaxWBVariable(*this, GetNbOfVariables(), iName, iValue)));
  _variables.push_back(variable);
  return variable;
}

YaxWBConstant* YaxWBFactory::CreateConstant(const YaxWBValue& iValue) {
  return Adopt(std::unique_ptr<YaxWBConstant>(new YaxWBConstant(*this, iValue, false)));
}

YaxWBConstant* YaxWBFactory::CreateIntegerConstant(int iValue) { return CreateConstant(YaxWBValue(iValue)); }

// The flag, not the value, makes the printer write pi instead of digits.
YaxWBConstant* YaxWBFactory::CreateConstantPi() {
  return Adopt(std::unique_ptr<YaxWBConstant>(new YaxWBConstant(*this, YaxWBValue(std::numbers::pi), true)));
}

// Gives null for a wrong operand count, a leaf kind, a null operand or one of another factory. As
// null is refused as an operand, a failure inside nested Create calls surfaces as null at the top.
YaxWBExpression* YaxWBFactory::CreateOperator(YaxWBExpressionKind iKind,
                                              std::vector<YaxWBExpression*> iOperands) {
  // The second test stops leaf kinds, whose count of 0 an empty list would match.
  if (static_cast<int>(iOperands.size()) != OperandCount(iKind) || OperandCount(iKind) == 0) return nullptr;
  for (const YaxWBExpression* operand : iOperands)
    if (!operand || operand->GetFactory() != this) return nullptr;
  return Adopt(std::unique_ptr<YaxWBExpression>(new YaxWBExpression(*this, iKind, std::move(iOperands))));
}

YaxWBExpression* YaxWBFactory::Create(YaxWBExpressionKind iKind,
                                      const std::vector<YaxWBExpression*>& iOperands) {
  return CreateOperator(iKind, iOperands);
}

using Kind = YaxWBExpressionKind;
using Expression = YaxWBExpression;

// This and the following creators fix the kind and the operand order that Eval reads by position.
// Nothing is folded: 1 + 2 stays a sum of two constants.
Expression* YaxWBFactory::CreateSum(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Sum, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateSub(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Sub, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateProduct(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Product, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateQuotient(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Quotient, {iLeft, iRight});
}
Expression* YaxWBFactory::CreatePower(Expression* iBase, Expression* iExponent) {
  return CreateOperator(Kind::Power, {iBase, iExponent});
}
Expression* YaxWBFactory::CreateOpposite(Expression* iOperand) {
  return CreateOperator(Kind::Opposite, {iOperand});
}
Expression* YaxWBFactory::CreateSin(Expression* iOperand) { return CreateOperator(Kind::Sin, {iOperand}); }
Expression* YaxWBFactory::CreateCos(Expression* iOperand) { return CreateOperator(Kind::Cos, {iOperand}); }
Expression* YaxWBFactory::CreateLog(Expression* iOperand) { return CreateOperator(Kind::Log, {iOperand}); }
Expression* YaxWBFactory::CreateGreater(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Greater, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateLess(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Less, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateGreaterOrEqual(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::GreaterOrEqual, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateLessOrEqual(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::LessOrEqual, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateEqual(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::Equal, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateNotEqual(Expression* iLeft, Expression* iRight) {
  return CreateOperator(Kind::NotEqual, {iLeft, iRight});
}
Expression* YaxWBFactory::CreateIfThenElse(Expression* iCondition, Expression* iThen, Expression* iElse) {
  return CreateOperator(Kind::IfThenElse, {iCondition, iThen, iElse});
}

// Each call gets its own node, while the black box is listed once however many calls refer to it.
YaxWBBlackBoxCall* YaxWBFactory::CreateBlackBoxCall(YaxWBBlackBox* iBlackBox) {
  if (!iBlackBox) return nullptr;
  AddBlackBox(iBlackBox);
  return Adopt(std::unique_ptr<YaxWBBlackBoxCall>(new YaxWBBlackBoxCall(*this, *iBlackBox)));
}

void YaxWBFactory::AddBlackBox(YaxWBBlackBox* iBlackBox) {
  if (iBlackBox && std::find(_blackBoxes.begin(), _blackBoxes.end(), iBlackBox) == _blackBoxes.end())
    _blackBoxes.push_back(iBlackBox);
}

YaxWBVariable* YaxWBFactory::GetVariable(int iIndex) const {
  return iIndex >= 0 && iIndex < GetNbOfVariables() ? _variables[iIndex] : nullptr;
}

// Searches in creation order, so the oldest of equal names wins.
YaxWBVariable* YaxWBFactory::FindVariable(const YaxTezString& iName) const {
  for (YaxWBVariable* variable : _variables)
    if (variable->GetStrName() == iName) return variable;
  return nullptr;
}

YaxWBBlackBox* YaxWBFactory::FindBlackBox(const YaxTezString& iName) const {
  for (YaxWBBlackBox* blackBox : _blackBoxes)
    if (blackBox->GetName() == iName) return blackBox;
  return nullptr;
}

// Identifiers come from a rising counter: after 5 and 6, removing 6 still makes the next one 7.
YaxWBEquation* YaxWBFactory::AddEquation(YaxWBExpression* iRoot, YaxWBEquationType iType) {
  _equations.push_back(
      std::unique_ptr<YaxWBEquation>(new YaxWBEquation(*this, _nextEquationId++, iRoot, iType)));
  return _equations.back().get();
}

// The expression nodes remain, since other trees may share them. The pointer is cleared last
// because the lambda compares against it, and it is cleared even if nothing matched.
void YaxWBFactory::RemoveEquation(YaxWBEquation*& ioEquation) {
  std::erase_if(_equations, [&](const auto& equation) { return equation.get() == ioEquation; });
  ioEquation = nullptr;
}

YaxWBEquation* YaxWBFactory::GetEquationById(int iId) const {
  for (const auto& equation : _equations)
    if (equation->GetId() == iId) return equation.get();
  return nullptr;
}

YaxWBEquation* YaxWBFactory::GetFirstEquation() const {
  return _equations.empty() ? nullptr : _equations.back().get();
}

YaxWBEquation* YaxWBFactory::GetEquation(int iIndex) const {
  return iIndex >= 0 && iIndex < GetNbOfEquations() ? _equations[iIndex].get() : nullptr;
}

YaxWBExpression* YaxWBFactory::Replace(YaxWBExpression* iRoot, const std::vector<YaxWBVariable*>& iVariables,
                                       const std::vector<YaxWBExpression*>& iBy) {
  if (!iRoot) return nullptr;
  return Replacer(*this, iVariables, iBy).Rebuild(iRoot);
}

HRESULT YaxWBFactory::Clone(const YaxRawCollint& iIds, const YaxListVal<YaxTezString>& iOldNames,
                            const YaxListVal<YaxTezString>& iNewNames, YaxRawCollint& oIds) {
  if (iOldNames.Size() != iNewNames.Size()) return E_FAIL;
  // All identifiers are checked before the first copy, so an unknown one fails with nothing
  // created.
  for (const int id : iIds)
    if (!GetEquationById(id)) return E_FAIL;
  for (const int id : iIds) {
    const YaxWBEquation& source = *GetEquationById(id);
    std::vector<YaxWBVariable*> renamed;
    std::vector<YaxWBExpression*> by;
    // These lists are indexed from 1. Unknown old names and names mapped to themselves are
    // skipped.
    for (int i = 1; i <= iOldNames.Size(); ++i) {
      YaxWBVariable* old = FindVariable(iOldNames[i]);
      if (!old || iOldNames[i] == iNewNames[i]) continue;
      // A variable that already has the new name is reused. Otherwise one is created with the old
      // one's current value, and the copies that follow find it here and share it.
      YaxWBVariable* target = FindVariable(iNewNames[i]);
      renamed.push_back(old);
      by.push_back(target ? target : CreateVariable(iNewNames[i], old->GetValue()));
    }
    // The source reference survives the growth of _equations, which moves the unique_ptr and not
    // the equation. oIds is appended to, not cleared.
    YaxWBEquation* copy = AddEquation(Replace(source.GetRoot(), renamed, by), source.GetType());
    YaxTezString text;
    YaxWBEquationPrinter::Print(text, copy);
    copy->SetText(text);
    oIds.Append(copy->GetId());
  }
  return S_OK;
}

// Other equations that share the old tree keep it. True means the arguments were present, not that
// the variable occurred.
bool YaxWBEquation::ReplaceVariable(YaxWBVariable* iVariable, YaxWBExpression* iExpression) {
  if (!_root || !iVariable || !iExpression) return false;
  _root = _factory->Replace(_root, {iVariable}, {iExpression});
  return true;
}
