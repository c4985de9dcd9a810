/*
 * Turns an expression tree or a whole equation back into text that follows the parser's grammar.
 * Both Print overloads clear the output, then hand the root to a fresh Printer, which walks the
 * tree depth first and appends to one string. Parentheses come from comparing the Precedence of a
 * node with that of its operand, so the order of that enum carries meaning.
 */
#include <charconv>
#include <cmath>
#include <string>

#include "YaxWBBlackBox.h"
#include "YaxWBEquation.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"

namespace {

using Kind = YaxWBExpressionKind;

// Binding strength, as in the parser's grammar: tests < sums < products < unary minus < powers.
enum Precedence { kTest = 1, kSum, kProduct, kUnary, kPower, kPrimary };

Precedence PrecedenceOf(const YaxWBExpression& iNode) {
  switch (iNode.GetKind()) {
    case Kind::Greater:
    case Kind::Less:
    case Kind::GreaterOrEqual:
    case Kind::LessOrEqual:
    case Kind::Equal:
    case Kind::NotEqual: return kTest;
    case Kind::Sum:
    case Kind::Sub: return kSum;
    case Kind::Product:
    case Kind::Quotient: return kProduct;
    case Kind::Opposite: return kUnary;
    case Kind::Power: return kPower;
    default: return kPrimary;  // negative numbers print in parentheses
  }
}

const char* OperatorOf(Kind iKind) {
  switch (iKind) {
    case Kind::Sum: return " + ";
    case Kind::Sub: return " - ";
    case Kind::Product: return " * ";
    case Kind::Quotient: return " / ";
    case Kind::Power: return "^";
    case Kind::Greater: return " > ";
    case Kind::Less: return " < ";
    case Kind::GreaterOrEqual: return " >= ";
    case Kind::LessOrEqual: return " <= ";
    case Kind::Equal: return " == ";
    case Kind::NotEqual: return " != ";
    default: return "";
  }
}

// Shortest text that reads back to the same double; it always shows a real as a real.
std::string RealText(double iValue) {
  // NaN and infinity have no literal, so a division that yields them is written; its parentheses
  // let it stand as an operand.
  if (std::isnan(iValue)) return "(0.0 / 0)";
  if (std::isinf(iValue)) return iValue > 0 ? "(1.0 / 0)" : "(-1.0 / 0)";
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, iValue).ptr;
  std::string text(buffer, end);
  // The shortest form of 2.0 is "2", which would read back as an integer, so it becomes "2.0";
  // "1e+20" stays as it is.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string NumberText(const YaxWBConstant& iConstant) {
  if (iConstant.IsPi()) return "pi";
  const YaxWBValue& value = iConstant.GetValue();
  const std::string text =
      value.IsInteger() ? std::to_string(value.GetAsInteger()) : RealText(value.GetAsDouble());
  // A base of -2 squared must print as (-2)^2, since the grammar reads -2^2 as -(2^2).
  return text.front() == '-' ? "(" + text + ")" : text;
}

class Printer {
 public:
  std::string Print(const YaxWBExpression& iNode) {
    Write(iNode);
    return std::move(_text);
  }

 private:
  void Write(const YaxWBExpression& iNode) {
    switch (iNode.GetKind()) {
      case Kind::Constant: _text += NumberText(static_cast<const YaxWBConstant&>(iNode)); return;
      case Kind::Variable:
        _text += YaxWBEquationPrinter::PrintedName(static_cast<const YaxWBVariable&>(iNode)).str();
        return;
      case Kind::BlackBoxCall:
        _text += static_cast<const YaxWBBlackBoxCall&>(iNode).GetBlackBox()->GetName().str() + "()";
        return;
      case Kind::Opposite:
        _text += "-";
        // A sum is wrapped, as in -(a + b); a power binds tighter and prints as -a^2.
        WriteOperand(*iNode.GetOperand(0), PrecedenceOf(*iNode.GetOperand(0)) < kUnary);
        return;
      case Kind::Sin: return WriteCall("sin", iNode);
      case Kind::Cos: return WriteCall("cos", iNode);
      case Kind::Log: return WriteCall("log", iNode);
      case Kind::IfThenElse: return WriteCall("if", iNode);
      default: return WriteBinary(iNode);
    }
  }

  // Left-associative operators need parentheses around an equal right operand; the power is
  // right-associative and its exponent may be a unary minus.
  void WriteBinary(const YaxWBExpression& iNode) {
    const Precedence own = PrecedenceOf(iNode);
    const YaxWBExpression& left = *iNode.GetOperand(0);
    const YaxWBExpression& right = *iNode.GetOperand(1);
    const bool isPower = own == kPower;
    // For a power the equal case is wrapped on the left: (a^b)^c keeps its parentheses and a^(b^c)
    // prints as a^b^c.
    WriteOperand(left, isPower ? PrecedenceOf(left) <= own : PrecedenceOf(left) < own);
    _text += OperatorOf(iNode.GetKind());
    // An exponent gives a^-b but a^(b * c). For the other operators <= keeps a - (b - c) apart
    // from a - b - c.
    WriteOperand(right, isPower ? PrecedenceOf(right) < kUnary : PrecedenceOf(right) <= own);
  }

  void WriteOperand(const YaxWBExpression& iNode, bool iParenthesized) {
    if (iParenthesized) _text += "(";
    Write(iNode);
    if (iParenthesized) _text += ")";
  }

  void WriteCall(const char* iName, const YaxWBExpression& iNode) {
    _text += iName;
    _text += "(";
    for (int i = 0; i < iNode.GetNbOfOperands(); ++i) {
      if (i > 0) _text += ", ";
      Write(*iNode.GetOperand(i));
    }
    _text += ")";
  }

  std::string _text;
};

}  // namespace

// The nameless variable of index 3 becomes _v3, or _v3_ if that name is taken. The result is not
// stored, so it can change once a variable with that name is added.
YaxTezString YaxWBEquationPrinter::PrintedName(const YaxWBVariable& iVariable) {
  if (!iVariable.GetStrName().IsEmpty()) return iVariable.GetStrName();
  // A generated name must not read back as a named variable of the factory.
  std::string name = "_v" + std::to_string(iVariable.GetIndex());
  while (iVariable.GetFactory()->FindVariable(YaxTezString(name))) name += "_";
  return YaxTezString(name);
}

HRESULT YaxWBEquationPrinter::Print(YaxTezString& oText, const YaxWBExpression* iExpression) {
  oText = YaxTezString();
  if (!iExpression) return E_FAIL;
  oText = YaxTezString(Printer().Print(*iExpression));
  return S_OK;
}

// An equality is held as one expression equal to zero, so the root a - b prints as "a - b = 0;".
// Other types print the root alone, as in "a > b;". A failure leaves the text empty.
HRESULT YaxWBEquationPrinter::Print(YaxTezString& oText, const YaxWBEquation* iEquation) {
  oText = YaxTezString();
  if (!iEquation || !iEquation->GetRoot()) return E_FAIL;
  std::string text = Printer().Print(*iEquation->GetRoot());
  text += iEquation->GetType() == YaxWBEquality ? " = 0;" : ";";
  oText = YaxTezString(text);
  return S_OK;
}
