/*
 * Checks the way from text to model to factory and back to text. The parser fills a model and a
 * list of ids, or leaves both empty and reports one positioned message; the model then fills a
 * factory, whose equations the printer turns into text again. Most printing tests go through one
 * helper that reparses the print and compares values bit for bit. Collections of ids, messages and
 * placeholders are indexed from 1, while a factory's variables and equations are indexed from 0.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "WBTestSupport.h"
#include "YaxWBBlackBox.h"
#include "YaxWBHomogeneityCheck.h"
#include "YaxWBSymbolicTransformations.h"

namespace {

// Treats any two NaNs as equal, since their payload bits carry no meaning here. Otherwise it
// compares bytes, which tells 0.0 from -0.0 where == would not.
bool SameBits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// The value is public so that a test can change it between evaluations and see whether a tree
// really calls this box.
class ConstantBox : public YaxWBBlackBox {
 public:
  explicit ConstantBox(const char* iName, double iValue) : YaxWBBlackBox(iName), value(iValue) {}
  using YaxWBBlackBox::Eval;
  double Eval() override { return value; }
  double value;
};

// Prints every equation of iSource, parses the print into a fresh factory that knows the same
// black boxes, and compares both at a few points, bit for bit.
void ExpectRoundTrip(YaxWBFactory& iSource, YaxWBBlackBox* iBox, const std::string& iWhat) {
  std::string printed;
  for (int i = 0; i < iSource.GetNbOfEquations(); ++i) {
    YaxTezString text;
    ASSERT_EQ(YaxWBEquationPrinter::Print(text, iSource.GetEquation(i)), S_OK);
    // Each printed equation ends with a semicolon, so the joined text parses back into the same
    // number of statements.
    printed += text.str();
  }
  YaxWBFactory copy;
  // The box must be known before parsing, because a call to an unknown function is an error.
  if (iBox) copy.AddBlackBox(iBox);
  YaxWBParserMessenger messenger;
  // A failed ASSERT leaves only this helper, not the test that called it; a caller that loops has
  // to check for failure itself.
  ASSERT_EQ(ParseInto(copy, printed, &messenger).Size(), iSource.GetNbOfEquations())
      << iWhat << " printed as " << printed
      << (messenger.GetNbOfMessages() ? messenger.GetMessages()[1].text.str() : "");
  for (const double point : {-2.5, -0.1, 0.0, 0.7, 1.0, 3.3}) {
    for (int v = 0; v < iSource.GetNbOfVariables(); ++v) {
      YaxWBVariable* variable = iSource.GetVariable(v);
      // Multiplying by v + 1 gives each variable its own value, such as -2.5, -5 and -7.5, so
      // swapped operands or names change the result.
      variable->SetValue(point * (v + 1));
      // Variables are matched by printed name, because parsing may number them in another order
      // and unnamed ones only get a name in print.
      SetVariable(copy, YaxWBEquationPrinter::PrintedName(*variable).str(), point * (v + 1));
    }
    for (int i = 0; i < iSource.GetNbOfEquations(); ++i) {
      const double before = iSource.GetEquation(i)->GetRoot()->Eval();
      const double after = copy.GetEquation(i)->GetRoot()->Eval();
      EXPECT_TRUE(SameBits(before, after))
          << iWhat << " printed as " << printed << " at " << point << ": " << before << " vs " << after;
    }
  }
}

TEST(WBEquationPrinter, PrintReadsBackToTheSameFunction) {
  // The texts aim at places where a print can lose meaning: grouping to the right, chained powers,
  // a minus before a power, and integers on both sides of the 32-bit limit. Even a + (b + c) must
  // keep its parentheses, since regrouping a floating-point sum can change the last bits.
  const char* texts[] = {"a - (b - c) - a / (b / c) = 0.1",
                         "a^b^2 + (-a)^2 - -a^2 + 2^-b",
                         "-(a + b) * -c / 3",
                         "1/3 + 0.1 + 1e-300*a + 2.5e300 - 7",
                         "if(a > b, sin(a) / (1 - cos(a)), if(a <= -1, b, c)) = a",
                         "(a == b) + (a != 1) * (b >= c) - (c < 0.5)",
                         "log(a*a + 1) + pi * b - 2147483647 - 2147483648",
                         "données.x_1 * Größe + K()",
                         "a + (b + c); a * (b * c);; c"};
  for (const char* text : texts) {
    YaxWBFactory source;
    ConstantBox box("K", 0.3);
    source.AddBlackBox(&box);
    // Without this check a text that gave no equation would pass, as there would be nothing to
    // compare.
    ASSERT_GT(ParseInto(source, text).Size(), 0) << text;
    ExpectRoundTrip(source, &box, text);
  }
}

TEST(WBEquationPrinter, BuiltExpressionsReadBackWithGeneratedNames) {
  YaxWBFactory source;
  YaxWBVariable* x = source.CreateVariable();
  YaxWBVariable* y = source.CreateVariable("y");
  YaxWBExpression* third = source.CreateQuotient(source.CreateIntegerConstant(1), source.CreateConstant(3.0));
  YaxWBExpression* negative = source.CreateConstant(-0.1);
  source.AddEquation(source.CreateProduct(source.CreateSub(x, negative), source.CreateOpposite(third)),
                     YaxWBEquality);
  // The exponent is the next double after 2.0, about 2.0000000000000004. Printed with too few
  // digits it would read back as 2.
  source.AddEquation(
      source.CreatePower(source.CreateOpposite(y), source.CreateConstant(std::nextafter(2.0, 3.0))),
      YaxWBFunction);
  // The parser refuses an overflowing literal such as 1e999, so infinity has to be printed in some
  // other form that it accepts.
  source.AddEquation(source.CreateSum(x, source.CreateConstant(std::numeric_limits<double>::infinity())),
                     YaxWBFunction);
  // This name is the one that would be generated for variable number 3, which is the unnamed one
  // created next. The printer must therefore choose a different name for that one, or both would
  // read back as a single variable.
  YaxWBVariable* named = source.CreateVariable("_v3");
  YaxWBVariable* unnamed = source.CreateVariable();
  source.AddEquation(source.CreateSub(named, source.CreateProduct(unnamed, source.CreateIntegerConstant(2))),
                     1);
  EXPECT_EQ(YaxWBEquationPrinter::PrintedName(*unnamed), "_v3_");
  // The sign of a zero matters under a division: 1 / -0.0 is minus infinity and 1 / 0.0 plus
  // infinity, so the minus has to survive the print.
  YaxWBExpression* minusZero = source.CreateOpposite(source.CreateIntegerConstant(0));
  source.AddEquation(source.CreateQuotient(source.CreateIntegerConstant(1), minusZero), YaxWBFunction);
  YaxTezString text;
  YaxWBEquationPrinter::Print(text, source.GetEquation(0));
  // The real constant prints as 3.0 and the integer one as 1, which keeps their kinds apart when
  // the text is read again.
  EXPECT_EQ(text, "(_v0 - (-0.1)) * -(1 / 3.0) = 0;");
  ExpectRoundTrip(source, nullptr, "built");
  EXPECT_EQ(YaxWBEquationPrinter::Print(text, static_cast<const YaxWBEquation*>(nullptr)), E_FAIL);
}

// A random tree over every operator, three variables (one unnamed) and awkward constants.
YaxWBExpression* RandomTree(YaxWBFactory& f, std::mt19937& ioRandom, int iDepth) {
  using Kind = YaxWBExpressionKind;
  static constexpr Kind kOperators[] = {
      Kind::Sum,         Kind::Sub,   Kind::Product,  Kind::Quotient,  Kind::Power, Kind::Opposite,
      Kind::Sin,         Kind::Cos,   Kind::Log,      Kind::Greater,   Kind::Less,  Kind::GreaterOrEqual,
      Kind::LessOrEqual, Kind::Equal, Kind::NotEqual, Kind::IfThenElse};
  static constexpr double kReals[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e-310, 3.0, -7.0};
  // Below the depth limit, 16 of 20 draws give an operator and 4 a leaf. At depth 0 only draws 0
  // to 2 remain, all leaves, so the recursion ends.
  const unsigned choice = ioRandom() % (iDepth > 0 ? 20 : 3);
  if (choice == 0) return f.CreateConstant(kReals[ioRandom() % std::size(kReals)]);
  if (choice == 1) return f.CreateIntegerConstant(static_cast<int>(ioRandom() % 7) - 3);
  // The factory must already hold at least one variable; with none, the remainder would divide by
  // zero.
  if (choice == 2) return f.GetVariable(ioRandom() % f.GetNbOfVariables());
  if (choice == 3) return f.CreateConstantPi();
  const Kind kind = kOperators[ioRandom() % std::size(kOperators)];
  // The operand count must match what the factory expects for the kind: three for a conditional,
  // one for the minus and the functions, two otherwise. A new operator with another count needs a
  // case here.
  const int arity = kind == Kind::IfThenElse ? 3
                    : kind == Kind::Opposite || kind == Kind::Sin || kind == Kind::Cos || kind == Kind::Log
                        ? 1
                        : 2;
  std::vector<YaxWBExpression*> operands;
  // Operands are drawn one after another in a loop, which fixes the order of the random draws. As
  // arguments of a single call their order would be up to the compiler.
  for (int i = 0; i < arity; ++i) operands.push_back(RandomTree(f, ioRandom, iDepth - 1));
  return f.Create(kind, operands);
}

TEST(WBEquationPrinter, RandomTreesReadBackToTheSameFunction) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing trial
  // number gives the same tree on every run.
  std::mt19937 random(7);
  for (int trial = 0; trial < 500; ++trial) {
    YaxWBFactory source;
    source.CreateVariable("a");
    source.CreateVariable();
    source.CreateVariable("c");
    source.AddEquation(RandomTree(source, random, 6), trial % 2);
    ExpectRoundTrip(source, nullptr, "tree " + std::to_string(trial));
    // Stops at the first bad tree, so that one fault does not fill the log with hundreds of
    // reports.
    if (HasFailure()) return;
  }
}

// The offset counts bytes from 0, while line and column count from 1 and the column counts
// characters. In "é = ü $" the two accented letters take two bytes each, so the dollar sign is at
// offset 8 but in column 7.
struct BadText {
  const char* text;
  int offset, line, column;
};

TEST(WBParser, BadTextsGiveAPositionAndLeaveTheModelEmpty) {
  const BadText cases[] = {{"a + ;", 4, 1, 5},         {"a +\n  * b", 6, 2, 3}, {"(a + b", 6, 1, 7},
                           {"a $ b", 2, 1, 3},         {"x = 1e+", 5, 1, 6},    {"sin(a, b)", 5, 1, 6},
                           {"a = b = c", 6, 1, 7},     {"é = ü $", 8, 1, 7},    {"a\xff = 1", 1, 1, 2},
                           {"Unknown() = 1", 0, 1, 1}, {"f(a) = 1", 2, 1, 3},   {"1e999", 0, 1, 1},
                           {"b = 1; a = ", 11, 1, 12}};
  for (const auto& bad : cases) {
    YaxWBModel model;
    YaxRawCollint ids;
    YaxWBParserMessenger messenger;
    EXPECT_FALSE(YaxWBParser::Parse(bad.text, model, ids, messenger)) << bad.text;
    // A failed parse adds nothing, not even the valid statements before the error, as b = 1 in the
    // last case shows.
    EXPECT_TRUE(model.IsEmpty()) << bad.text;
    EXPECT_TRUE(ids.IsEmpty()) << bad.text;
    ASSERT_EQ(messenger.GetNbOfMessages(), 1) << bad.text;
    const YaxWBParserMessage& message = messenger.GetMessages()[1];
    EXPECT_EQ(message.offset, bad.offset) << bad.text << ": " << message.text;
    EXPECT_EQ(message.line, bad.line) << bad.text;
    EXPECT_EQ(message.column, bad.column) << bad.text;
  }
}

TEST(WBParser, DeepTextsGiveAnErrorNotACrash) {
  const int n = 100000;
  const std::string parentheses = std::string(n, '(') + "x" + std::string(n, ')');
  const std::string minuses = std::string(n, '-') + "x";
  std::string chain = "x";
  for (int i = 0; i < n; ++i) chain += "+x";
  // The first two texts nest in the source itself. The chain has no nesting to see, but its sum
  // groups to the left and grows one level deeper per term, so it must meet the same limit.
  for (const std::string& text : {parentheses, minuses, chain}) {
    YaxWBModel model;
    YaxRawCollint ids;
    YaxWBParserMessenger messenger;
    EXPECT_FALSE(YaxWBParser::Parse(text, model, ids, messenger));
    ASSERT_EQ(messenger.GetNbOfMessages(), 1);
    EXPECT_EQ(messenger.GetMessages()[1].text, "expression nested too deeply");
    EXPECT_GT(messenger.GetMessages()[1].offset, 0);
    EXPECT_TRUE(model.IsEmpty());
  }
  // The deepest texts allowed still go through every walk of the tree.
  const int allowed = YaxWBParser::kMaxDepth - 1;
  YaxWBFactory factory;
  EXPECT_NE(ParseRoot(factory, std::string(allowed, '(') + "1" + std::string(allowed, ')')), nullptr);
  std::string longest = "x";
  // Alternating the operators gives x*x + x*x and so on, a tree close to the limit whose value at
  // x = 1 stays small, so the derivative below cannot overflow.
  for (int i = 2; i < allowed; ++i) longest += i % 2 ? "+x" : "*x";
  YaxWBExpression* root = ParseRoot(factory, longest + " = sin(x)");
  ASSERT_NE(root, nullptr);
  SetVariable(factory, "x", 1.0);
  EXPECT_TRUE(std::isfinite(root->Differentiate(factory.FindVariable("x"))->Eval()));
  EXPECT_FALSE(Printed(YaxWBSymbolicTransformations::Simplify(*root)).empty());
  YaxWBFactory copy;
  // Printing must not add nesting, or a tree that was just accepted would be refused when read
  // again.
  EXPECT_NE(ParseRoot(copy, Printed(root) + " = 0"), nullptr);
}

TEST(WBParser, ReadsStatementsAndTheirKinds) {
  // Kind 1 stands for a statement with an equals sign and 0 for a bare expression, comparisons
  // included. Empty statements are skipped, and a text without any statement still parses
  // successfully.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"a = 1;; b + 2;", {1, 0}}, {"a = 1; b", {1, 0}}, {"", {}}, {";", {}}, {" ;; \n", {}}, {"a < b", {0}}};
  for (const auto& [text, kinds] : cases) {
    YaxWBModel model;
    YaxRawCollint ids;
    YaxWBParserMessenger messenger;
    ASSERT_TRUE(YaxWBParser::Parse(text, model, ids, messenger)) << text;
    ASSERT_EQ(ids.Size(), static_cast<int>(kinds.size())) << text;
    for (int i = 1; i <= ids.Size(); ++i)
      EXPECT_EQ(model.GetEquation(ids[i])->GetKind(), kinds[i - 1]) << text;
  }
  YaxWBModel model;
  YaxRawCollint ids;
  YaxWBParserMessenger messenger;
  ASSERT_TRUE(YaxWBParser::Parse("b2 = a1 * b2 + if(c, a1, 0);", model, ids, messenger));
  const YaxWBModelEquation& equation = *model.GetEquation(ids[1]);
  EXPECT_EQ(equation.GetText(), "b2 = a1 * b2 + if(c, a1, 0)");
  // Names come once each, in order of first use, whereas the model keeps a separate node for every
  // use, hence two for b2.
  EXPECT_THAT(equation.GetVariableNames().Items(), ::testing::ElementsAre("b2", "a1", "c"));
  EXPECT_EQ(model.GetVarNodes("b2").Size(), 2);
}

TEST(WBModel, FillFactoryBindsVariablesAndBlackBoxesByName) {
  YaxWBFactory factory;
  YaxWBVariable* type = factory.CreateVariable("ConstrType", YaxWBValue(30));
  ConstantBox intersecting("IsIntersecting", 1.0);
  // This node belongs to no equation. It is built so that the factory knows the box by name before
  // the model is filled in.
  factory.CreateEqual(factory.CreateBlackBoxCall(&intersecting), factory.CreateIntegerConstant(1));

  YaxWBModel model;
  YaxRawCollint parsed, filled;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  ASSERT_TRUE(YaxWBParser::Parse("(ConstrType == 30) * (IsIntersecting() == 1) * w;", model, parsed,
                                 messenger, &placeholders));
  ASSERT_EQ(placeholders.Size(), 1);
  EXPECT_EQ(placeholders[1]->GetName(), "IsIntersecting");
  std::unique_ptr<YaxWBBlackBox> placeholder(placeholders[1]);

  ASSERT_EQ(model.FillFactory(factory, filled), 1);
  // Only w is new: ConstrType is bound by name to the variable that was already there.
  ASSERT_EQ(factory.GetNbOfVariables(), 2);
  YaxWBVariable* w = factory.GetVariable(1);
  EXPECT_EQ(w->GetStrName(), "w");
  w->SetValue(5.0);
  YaxWBExpression* weight = factory.GetFirstEquation()->GetRoot();
  EXPECT_EQ(weight->Eval(), 5.0);
  // Changing the factory's own box changes the weight, which shows that the call was bound to it
  // and not to the placeholder.
  intersecting.value = 0.0;
  EXPECT_EQ(weight->Eval(), 0.0);
  // The box is set back to 1 first among the remaining evaluations, so the weight can only be 0
  // because 31 differs from 30.
  type->SetValue(31);
  intersecting.value = 1.0;
  EXPECT_EQ(weight->Eval(), 0.0);

  YaxWBFactory bare;
  YaxRawCollint none;
  EXPECT_EQ(model.FillFactory(bare, none), 0);  // it lacks the black box
  EXPECT_TRUE(none.IsEmpty());
  YaxRawCollint renamed;
  // With the last argument true nothing is bound to existing variables: ConstrType and w are both
  // created anew, taking the count from 2 to 4.
  ASSERT_EQ(model.FillFactory(factory, renamed, true), 1);
  EXPECT_EQ(factory.GetNbOfVariables(), 4);
}

TEST(WBHomogeneityCheck, UnitsMustAgree) {
  // The flag tells whether a fault is expected. Plain numbers fit any unit in a sum, products and
  // powers combine units, and sin needs an angle and gives a pure number. An unsolved unit is a
  // fault even when multiplied by 0.
  const std::pair<const char*, bool> cases[] = {{"d1 = 2*d2 + 5", false},
                                                {"d1*d2 = d3*d3", false},
                                                {"d1 = a1", true},
                                                {"d1 + a1 = 3", true},
                                                {"a1 = 2*pi - a2", false},
                                                {"d1 / d2 = sin(a1)", false},
                                                {"d1^2 = d2*d3", false},
                                                {"d1 = sin(d2)", true},
                                                {"d1 = d2 * free", false},
                                                {"if(a1 > pi, d1, d2) = d3", false},
                                                {"if(a1 > d1, d1, d2) = d3", true},
                                                {"u1 = 2", true},
                                                {"d1 = u1 * 0", true},
                                                {"1 = 1", false},
                                                {"d1 * d2 = d3", true}};
  for (const auto& [text, fault] : cases) {
    YaxWBModel model;
    YaxRawCollint ids;
    YaxWBParserMessenger messenger;
    ASSERT_TRUE(YaxWBParser::Parse(text, model, ids, messenger)) << text;
    // The first letter of a name chooses its unit: d, a or u, and none for others such as free.
    // The unit is stored on each node, so every use of a name must receive it before the check
    // runs.
    for (const YaxTezString& name : model.GetEquation(ids[1])->GetVariableNames()) {
      const char kind = name.str()[0];
      const char* unit = kind == 'd' ? "Distance" : kind == 'a' ? "Angle" : kind == 'u' ? "Unsolved" : "";
      for (YaxWBVarNode* node : model.GetVarNodes(name)) node->SetUnit(unit);
    }
    EXPECT_EQ(YaxWBHomogeneityCheck::HasFault(model, ids[1]), fault) << text;
  }
}

}  // namespace
