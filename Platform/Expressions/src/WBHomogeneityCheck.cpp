/*
 * Checks that an equation of a model is dimensionally consistent. Checker works out the Dimension
 * of each subtree from its operands upward, starting from the units of the variables; an empty
 * optional stands for a fault and ends the walk. HasFault runs it on the left side and, for an
 * equality, on the right side too, then requires both to agree.
 */
#include <cmath>
#include <optional>

#include "WBModelTree.h"
#include "YaxWBHomogeneityCheck.h"

namespace {

using Tree = YaxWBModel::Tree;
using Kind = YaxWBExpressionKind;

// The dimension of a sub-expression: distance^d angle^a, or one of two wildcards. A number (no
// variable) fits any term and counts as dimensionless in a product; a variable without unit, and
// whatever it touches, fits anything.
struct Dimension {
  enum class Sort { Number, Free, Fixed };
  Sort sort = Sort::Number;
  double distance = 0.0;
  double angle = 0.0;

  static Dimension Fixed(double iDistance, double iAngle) { return {Sort::Fixed, iDistance, iAngle}; }
  bool IsWild() const { return sort != Sort::Fixed; }
};

class Checker {
 public:
  explicit Checker(const Tree& iTree) : _tree(iTree) {}

  // Empty when the sub-expression has a fault.
  std::optional<Dimension> Of(int iNode) {
    const Tree::Node& node = _tree.At(iNode);
    switch (node.kind) {
      case Kind::Constant:
      case Kind::BlackBoxCall: return Dimension{};
      case Kind::Variable: return OfUnit(node.var->GetUnit().str());
      default: break;
    }
    std::vector<Dimension> operands;
    // Operands are checked before they are combined, so a fault in a condition or in either branch
    // of a conditional counts, whichever branch evaluation would take.
    for (const int operand : node.operands) {
      const std::optional<Dimension> dimension = Of(operand);
      if (!dimension) return std::nullopt;
      operands.push_back(*dimension);
    }
    return Combine(node, operands);
  }

  // A Number yields to the other side, so Distance + 3 is Distance. Free hides what it meets: once
  // added to a Distance, the sum also accepts an Angle. Exponents are compared exactly.
  static std::optional<Dimension> Agree(const Dimension& iLeft, const Dimension& iRight) {
    if (iLeft.sort == Dimension::Sort::Number) return iRight;
    if (iRight.sort == Dimension::Sort::Number) return iLeft;
    if (iLeft.sort == Dimension::Sort::Free || iRight.sort == Dimension::Sort::Free)
      return Dimension{Dimension::Sort::Free};
    if (iLeft.distance != iRight.distance || iLeft.angle != iRight.angle) return std::nullopt;
    return iLeft;
  }

 private:
  // An Unsolved unit is a fault wherever the variable occurs; names other than the three tested
  // here are Free.
  static std::optional<Dimension> OfUnit(const std::string& iUnit) {
    if (iUnit == "Distance") return Dimension::Fixed(1, 0);
    if (iUnit == "Angle") return Dimension::Fixed(0, 1);
    if (iUnit == "Unsolved") return std::nullopt;
    return Dimension{Dimension::Sort::Free};
  }

  // iExponentSign is 1 for a product and -1 for a quotient, so 1 / Distance gives distance^-1.
  // Distance / Distance is Fixed with zero exponents, not a Number: adding it to a Distance is a
  // fault, though adding 1 is not.
  static Dimension Scaled(const Dimension& iBase, double iExponentSign, const Dimension& iOther) {
    if (iBase.sort == Dimension::Sort::Free || iOther.sort == Dimension::Sort::Free)
      return Dimension{Dimension::Sort::Free};
    if (iBase.sort == Dimension::Sort::Number && iOther.sort == Dimension::Sort::Number) return Dimension{};
    return Dimension::Fixed(iBase.distance + iExponentSign * iOther.distance,
                            iBase.angle + iExponentSign * iOther.angle);
  }

  std::optional<Dimension> Combine(const Tree::Node& iNode, const std::vector<Dimension>& iOperands) {
    switch (iNode.kind) {
      case Kind::Sum:
      case Kind::Sub: return Agree(iOperands[0], iOperands[1]);
      case Kind::Opposite: return iOperands[0];
      case Kind::Product: return Scaled(iOperands[0], 1, iOperands[1]);
      case Kind::Quotient: return Scaled(iOperands[0], -1, iOperands[1]);
      case Kind::Power: return Power(iNode, iOperands[0], iOperands[1]);
      case Kind::Sin:
      case Kind::Cos:
      case Kind::Log: return Function(iOperands[0]);
      // Of has already checked the condition; its dimension has no bearing on the result.
      case Kind::IfThenElse: return Agree(iOperands[1], iOperands[2]);
      default:  // tests answer a number once their sides agree
        if (!Agree(iOperands[0], iOperands[1])) return std::nullopt;
        return Dimension{};
    }
  }

  // Accepts a wildcard, a ratio without dimension or a plain angle: sin(Distance / Distance)
  // passes, sin(Distance) does not.
  static std::optional<Dimension> Function(const Dimension& iArgument) {
    if (iArgument.IsWild() || (iArgument.distance == 0 && iArgument.angle == 0)) return Dimension{};
    if (iArgument.distance == 0 && iArgument.angle == 1) return Dimension{};
    return std::nullopt;
  }

  // A dimensioned base needs a written numeric exponent, which multiplies its exponents.
  std::optional<Dimension> Power(const Tree::Node& iNode, const Dimension& iBase,
                                 const Dimension& iExponent) {
    if (iBase.IsWild())
      return iBase.sort == Dimension::Sort::Free || iExponent.sort == Dimension::Sort::Free
                 ? Dimension{Dimension::Sort::Free}
                 : Dimension{};
    // The exponent's node is read, not evaluated: Distance^2 gives distance^2, while an exponent
    // held as the sum 1 + 1 is a fault.
    const Tree::Node& exponent = _tree.At(iNode.operands[1]);
    if (exponent.kind != Kind::Constant || exponent.isPi) return std::nullopt;
    const double power = exponent.value.GetAsDouble();
    return Dimension::Fixed(iBase.distance * power, iBase.angle * power);
  }

  const Tree& _tree;
};

}  // namespace

// An unknown identifier is reported as a fault.
bool YaxWBHomogeneityCheck::HasFault(const YaxWBModel& iModel, int iEquationId) {
  const YaxWBModelEquation* equation = iModel.GetEquation(iEquationId);
  if (!equation) return true;
  Checker checker(iModel.GetTree());
  const std::optional<Dimension> left = checker.Of(equation->GetLeft());
  if (!left) return true;
  // Other kinds are judged by their left side alone; the right side is read for equalities.
  if (equation->GetKind() != YaxWBModelEquality) return false;
  const std::optional<Dimension> right = checker.Of(equation->GetRight());
  return !right || !Checker::Agree(*left, *right);
}
