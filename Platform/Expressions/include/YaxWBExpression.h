// Nodes of white-box (symbolic) expressions. A YaxWBFactory creates and owns every node; nodes are
// shared between expressions and never change once made, except for the value of a variable.
//
// Evaluation reads the variables' present values at every call. A conditional evaluates only the
// branch taken, so the other branch may be undefined there (0/0), for the value and the derivative.
#pragma once

#include <vector>

#include "YaxString.h"
#include "YaxTypes.h"
#include "YaxWBValue.h"

class YaxWBFactory;
class YaxWBVariable;
class YaxWBBlackBox;

enum class YaxWBExpressionKind {
  Constant,
  Variable,
  BlackBoxCall,
  Sum,
  Sub,
  Product,
  Quotient,  // real division, also of integers
  Power,
  Opposite,
  Sin,
  Cos,
  Log,  // natural logarithm; needed by the derivative of a power with a variable exponent
  Greater,
  Less,
  GreaterOrEqual,
  LessOrEqual,
  Equal,
  NotEqual,
  IfThenElse  // operands: condition (non-zero is true), then, else
};

class YaxWBExpression {
 public:
  YaxWBExpression(const YaxWBExpression&) = delete;
  YaxWBExpression& operator=(const YaxWBExpression&) = delete;
  virtual ~YaxWBExpression() = default;

  YaxWBFactory* GetFactory() const { return _factory; }
  YaxWBExpressionKind GetKind() const { return _kind; }
  int GetNbOfOperands() const { return static_cast<int>(_operands.size()); }
  // 0-based; null out of range.
  YaxWBExpression* GetOperand(int iIndex) const;
  // Levels of the tree below and including this node (a leaf has depth 1).
  int GetDepth() const { return _depth; }

  double Eval() const;
  virtual void Eval(YaxWBValue& oValue) const { oValue = YaxWBValue(Eval()); }

  // Without variables and black-box calls (a call may answer differently at each use).
  bool IsConstant() const { return !_hasVariables && !_hasCalls; }
  // Affine in its variables: sums, and products and quotients by constant sub-expressions.
  bool IsLinear() const;

  // Sets ioFlags[i] for each factory variable of index i in the expression, conditions included.
  // The array has the factory's GetNbOfVariables() entries.
  void MarkVariables(YaxBoolean* ioFlags) const;
  // The distinct variables, in factory order, in a new array that the caller frees with delete[]
  // (null when there is none); answers their number.
  int FindPresentVariables(YaxWBVariable**& oVariables) const;
  // A new expression of the same factory; the derivative of a black-box call is 0.
  YaxWBExpression* Differentiate(YaxWBVariable* iVariable) const;

  // Same structure over the same leaves; two black-box calls are never the same.
  bool IsSameAs(const YaxWBExpression& iOther) const;

 protected:
  friend class YaxWBFactory;
  YaxWBExpression(YaxWBFactory& iFactory, YaxWBExpressionKind iKind,
                  std::vector<YaxWBExpression*> iOperands = {});

 private:
  YaxWBFactory* _factory;
  YaxWBExpressionKind _kind;
  std::vector<YaxWBExpression*> _operands;
  int _depth = 1;
  bool _hasVariables = false;
  bool _hasCalls = false;
};

// A real or integer constant; pi is the constant that prints as "pi".
class YaxWBConstant : public YaxWBExpression {
 public:
  const YaxWBValue& GetValue() const { return _value; }
  bool IsPi() const { return _isPi; }
  using YaxWBExpression::Eval;
  void Eval(YaxWBValue& oValue) const override { oValue = _value; }

 private:
  friend class YaxWBFactory;
  YaxWBConstant(YaxWBFactory& iFactory, const YaxWBValue& iValue, bool iIsPi);

  YaxWBValue _value;
  bool _isPi;
};

// A variable: its name as typed (empty when unnamed), its index in the factory and a value that the
// caller sets before evaluating.
class YaxWBVariable : public YaxWBExpression {
 public:
  const YaxTezString& GetStrName() const { return _name; }
  int GetIndex() const { return _index; }
  const YaxWBValue& GetValue() const { return _value; }
  void SetValue(const YaxWBValue& iValue) { _value = iValue; }
  using YaxWBExpression::Eval;
  void Eval(YaxWBValue& oValue) const override { oValue = _value; }

 private:
  friend class YaxWBFactory;
  YaxWBVariable(YaxWBFactory& iFactory, int iIndex, const YaxTezString& iName, const YaxWBValue& iValue);

  YaxTezString _name;
  int _index;
  YaxWBValue _value;
};

// The call of a black box, without arguments. The black box is borrowed.
class YaxWBBlackBoxCall : public YaxWBExpression {
 public:
  YaxWBBlackBox* GetBlackBox() const { return _blackBox; }
  using YaxWBExpression::Eval;
  void Eval(YaxWBValue& oValue) const override;

 private:
  friend class YaxWBFactory;
  YaxWBBlackBoxCall(YaxWBFactory& iFactory, YaxWBBlackBox& iBlackBox);

  YaxWBBlackBox* _blackBox;
};
