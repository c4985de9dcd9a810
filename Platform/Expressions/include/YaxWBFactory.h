// The white-box factory: it creates and owns every node and equation until it dies, so a caller
// never deletes what it answers. Nodes are shared between expressions and never changed in place.
// Cheap to make (one per equation checked); a class may derive from it to hold named variables,
// constants and black boxes that parsed texts then bind to by name (YaxWBModel::FillFactory).
//
// Creators answer null when an operand is null. Variables are numbered from 0 in order of creation,
// never renumbered. Black boxes are borrowed (see YaxWBBlackBox).
#pragma once

#include <memory>
#include <vector>

#include "YaxList.h"
#include "YaxString.h"
#include "YaxTypes.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"

class YaxWBBlackBox;

class YaxWBFactory {
 public:
  YaxWBFactory();
  YaxWBFactory(const YaxWBFactory&) = delete;
  YaxWBFactory& operator=(const YaxWBFactory&) = delete;
  virtual ~YaxWBFactory();

  YaxWBVariable* CreateVariable();
  YaxWBVariable* CreateVariable(const YaxTezString& iName, const YaxWBValue& iValue = YaxWBValue());
  YaxWBConstant* CreateConstant(const YaxWBValue& iValue);
  YaxWBConstant* CreateIntegerConstant(int iValue);
  YaxWBConstant* CreateConstantPi();

  YaxWBExpression* CreateSum(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateSub(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateProduct(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateQuotient(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreatePower(YaxWBExpression* iBase, YaxWBExpression* iExponent);
  YaxWBExpression* CreateOpposite(YaxWBExpression* iOperand);
  YaxWBExpression* CreateSin(YaxWBExpression* iOperand);
  YaxWBExpression* CreateCos(YaxWBExpression* iOperand);
  YaxWBExpression* CreateLog(YaxWBExpression* iOperand);

  // Tests give 1 or 0; Greater and Less are strict, Equal is exact.
  YaxWBExpression* CreateGreater(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateLess(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateGreaterOrEqual(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateLessOrEqual(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateEqual(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  YaxWBExpression* CreateNotEqual(YaxWBExpression* iLeft, YaxWBExpression* iRight);
  // Non-zero condition takes iThen; only the branch taken is evaluated.
  YaxWBExpression* CreateIfThenElse(YaxWBExpression* iCondition, YaxWBExpression* iThen,
                                    YaxWBExpression* iElse);
  // Declares the black box in this factory (see FindBlackBox) and answers a call of it.
  YaxWBBlackBoxCall* CreateBlackBoxCall(YaxWBBlackBox* iBlackBox);
  // Declares a black box without calling it yet.
  void AddBlackBox(YaxWBBlackBox* iBlackBox);

  // Operand kinds in general; a leaf kind answers null.
  YaxWBExpression* Create(YaxWBExpressionKind iKind, const std::vector<YaxWBExpression*>& iOperands);

  int GetNbOfVariables() const { return static_cast<int>(_variables.size()); }
  // 0-based; null out of range.
  YaxWBVariable* GetVariable(int iIndex) const;
  // The first variable of that name, or null.
  YaxWBVariable* FindVariable(const YaxTezString& iName) const;
  // The first declared black box of that name, or null.
  YaxWBBlackBox* FindBlackBox(const YaxTezString& iName) const;

  YaxWBEquation* AddEquation(YaxWBExpression* iRoot, YaxWBEquationType iType);
  YaxWBEquation* AddEquation(YaxWBExpression* iRoot, int iType) {
    return AddEquation(iRoot, static_cast<YaxWBEquationType>(iType));
  }
  // Deletes the equation, nulls the pointer and leaves the nodes alive; a null pointer is ignored.
  void RemoveEquation(YaxWBEquation*& ioEquation);
  // Null when unknown or removed.
  YaxWBEquation* GetEquationById(int iId) const;
  // The newest equation, or null.
  YaxWBEquation* GetFirstEquation() const;
  // Equations in order of creation (0-based); null out of range.
  int GetNbOfEquations() const { return static_cast<int>(_equations.size()); }
  YaxWBEquation* GetEquation(int iIndex) const;

  // iRoot with each variable of iVariables replaced by the expression at the same position. The
  // replacements are not searched again. Shared sub-expressions stay shared.
  YaxWBExpression* Replace(YaxWBExpression* iRoot, const std::vector<YaxWBVariable*>& iVariables,
                           const std::vector<YaxWBExpression*>& iBy);

  // Copies each equation of iIds with the variables named in iOldNames renamed to the name at the
  // same position of iNewNames (bound to this factory's variable of that name, created when there is
  // none), and appends the identifiers of the copies. E_FAIL when the lists differ in length or an
  // identifier is unknown; nothing is copied then.
  HRESULT Clone(const YaxRawCollint& iIds, const YaxListVal<YaxTezString>& iOldNames,
                const YaxListVal<YaxTezString>& iNewNames, YaxRawCollint& oIds);

 private:
  template <class Node>
  Node* Adopt(std::unique_ptr<Node> iNode);
  YaxWBExpression* CreateOperator(YaxWBExpressionKind iKind, std::vector<YaxWBExpression*> iOperands);

  std::vector<std::unique_ptr<YaxWBExpression>> _nodes;
  std::vector<YaxWBVariable*> _variables;
  std::vector<YaxWBBlackBox*> _blackBoxes;
  std::vector<std::unique_ptr<YaxWBEquation>> _equations;  // in order of creation
  int _nextEquationId = 0;
};
