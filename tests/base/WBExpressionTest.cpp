/*
 * Checks expression trees built by a factory: their values, symbolic derivatives, simplification
 * and cloning. Trees come either from parsed text or from the factory's Create calls, and they
 * read variables at evaluation time, so one tree can be evaluated at several points by setting its
 * variables in between. Derivatives are compared with numeric differences or a closed formula.
 * Simplified trees are compared through their printed form, so a change in printing also shows up
 * here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "WBAltitudeLaw.h"
#include "WBTestSupport.h"
#include "YaxWBBlackBox.h"
#include "YaxWBSymbolicTransformations.h"

namespace {

// Returns 1, 2, 3 and so on, one step per evaluation, so that a repeated, skipped or folded call
// shows in the result as well as in the counter.
class CountingBox : public YaxWBBlackBox {
 public:
  CountingBox() : YaxWBBlackBox("Counter") {}
  using YaxWBBlackBox::Eval;
  void Eval(YaxWBValue& oValue) override { oValue = YaxWBValue(++calls); }
  int calls = 0;
};

struct DerivativeCase {
  const char* text;
  double x, y;
};

// Names the case after its text, not its bytes (which hold an address, and so change between runs).
void PrintTo(const DerivativeCase& iCase, std::ostream* oStream) {
  *oStream << iCase.text << " at x=" << iCase.x << " y=" << iCase.y;
}

// Holds nothing itself: each test instance makes its own factory and reads its case through
// GetParam.
class Derivatives : public ::testing::TestWithParam<DerivativeCase> {};

TEST_P(Derivatives, MatchCentralDifferences) {
  YaxWBFactory factory;
  YaxWBExpression* f = ParseRoot(factory, GetParam().text);
  ASSERT_NE(f, nullptr);
  YaxWBVariable* x = factory.FindVariable("x");
  // The derivative is built once, before y has its value; both trees then read the same variable
  // objects.
  YaxWBExpression* df = f->Differentiate(x);
  SetVariable(factory, "y", GetParam().y);
  // Sets x before every evaluation, so the order in which the two terms of the difference are
  // computed does not matter.
  const auto at = [&](YaxWBExpression* e, double value) {
    x->SetValue(value);
    return e->Eval();
  };
  const double h = 1e-6, x0 = GetParam().x;
  const double numeric = (at(f, x0 + h) - at(f, x0 - h)) / (2 * h);
  // The tolerance is absolute for small slopes and relative for large ones. A NaN on either side
  // fails the comparison, which catches a derivative that takes the log of a negative base, as x^3
  // at -1.5 would.
  EXPECT_NEAR(at(df, x0), numeric, 1e-6 * (1 + std::fabs(numeric)))
      << GetParam().text << " -> " << Printed(df);
}

// Conditionals are sampled on both sides of their limit but well away from it. At x = 1 the
// branches x*x and 3*x give 1 and 3, so a difference taken across that jump would be huge and
// meaningless.
INSTANTIATE_TEST_SUITE_P(
    Expressions, Derivatives,
    ::testing::Values(DerivativeCase{"x*y + sin(x)", 0.7, 2}, DerivativeCase{"cos(x) / (1 + x*x)", 1.3, 0},
                      DerivativeCase{"x^3 - 2*x", -1.5, 0}, DerivativeCase{"x^y", 1.7, 2.5},
                      DerivativeCase{"y^x + 2^x", 0.4, 3}, DerivativeCase{"log(x) * x", 2.2, 0},
                      DerivativeCase{"-x / (y - x)", 0.3, 2}, DerivativeCase{"sin(x) / (1 - cos(x))", 2.1, 0},
                      DerivativeCase{"if(x > 1, x*x, 3*x)", 1.5, 0},
                      DerivativeCase{"if(x > 1, x*x, 3*x)", 0.5, 0},
                      DerivativeCase{"if(x < y, sin(x), cos(x)) * x", 0.8, 2},
                      DerivativeCase{"(x - y)^2 / 7", -0.6, 1}));

TEST(WBExpression, AltitudeLawAndItsDerivativeFollowTheFormula) {
  YaxWBFactory factory;
  const double t = 0.8;
  YaxWBVariable* x = factory.CreateVariable();
  YaxWBExpression* law = BuildAltitudeLaw(factory, x, t);
  YaxWBExpression* slope = law->Differentiate(x);
  YaxWBVariable** present = nullptr;
  // A variable used several times in the law is listed once. The call allocates the array and the
  // caller frees it with delete[]; the variables in it still belong to the factory.
  ASSERT_EQ(law->FindPresentVariables(present), 1);
  EXPECT_EQ(present[0], x);
  delete[] present;
  // The limits are at about -1.571 and 1.571, so the points give two values in each outer range
  // and three in the flat middle. For example, a = -2 gives 0.8 * (1 - 0.9093 / 2), about 0.436,
  // while a = 0 gives 0.4.
  for (const double a : {-3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0}) {
    x->SetValue(a);
    const double expected = a > std::numbers::pi / 2    ? t / 2 * std::sin(a)
                            : a < -std::numbers::pi / 2 ? t * (1 + std::sin(a) / 2)
                                                        : t / 2;
    const double expectedSlope = a > std::numbers::pi / 2    ? t / 2 * std::cos(a)
                                 : a < -std::numbers::pi / 2 ? t * std::cos(a) / 2
                                                             : 0;
    YaxWBValue value;
    law->Eval(value);
    EXPECT_DOUBLE_EQ(value.GetAsDouble(), expected) << a;
    EXPECT_DOUBLE_EQ(slope->Eval(), expectedSlope) << a;
  }
}

TEST(WBExpression, ConditionalEvaluatesOnlyTheBranchTaken) {
  YaxWBFactory f;
  CountingBox box;
  YaxWBVariable* x = f.CreateVariable("x");
  // The other branch is 0/0 where it is not taken, as the upper bound law of a flat bend.
  YaxWBExpression* undefined =
      f.CreateQuotient(f.CreateSin(x), f.CreateSub(f.CreateIntegerConstant(1), f.CreateCos(x)));
  YaxWBExpression* counted = f.CreateProduct(f.CreateBlackBoxCall(&box), x);
  YaxWBExpression* law =
      f.CreateIfThenElse(f.CreateGreater(x, f.CreateIntegerConstant(1)), undefined, counted);
  YaxWBExpression* slope = law->Differentiate(x);

  x->SetValue(0.0);
  // At 0 the condition fails, so the law is 1 * 0 from the first call of the box. Evaluating the
  // other branch as well would bring in 0/0.
  EXPECT_EQ(law->Eval(), 0.0);
  EXPECT_EQ(box.calls, 1);
  EXPECT_TRUE(std::isfinite(slope->Eval()));
  x->SetValue(2.0);
  EXPECT_DOUBLE_EQ(law->Eval(), std::sin(2.0) / (1 - std::cos(2.0)));
  EXPECT_TRUE(std::isfinite(slope->Eval()));
  EXPECT_EQ(box.calls, 2);  // only the derivative at 0 called it again (for the product rule)
}

TEST(WBExpression, BlackBoxCallIsNeitherConstantNorFolded) {
  YaxWBFactory f;
  CountingBox box;
  YaxWBExpression* call = f.CreateBlackBoxCall(&box);
  EXPECT_FALSE(call->IsConstant());
  // A call does not even equal itself, because two evaluations may differ. Otherwise the
  // simplifier could turn the difference below into 0.
  EXPECT_FALSE(call->IsSameAs(*call));
  YaxWBEquation* equation = f.AddEquation(f.CreateSub(call, call), YaxWBEquality);
  std::unique_ptr<YaxWBSymbolicTransformations> simplify(YaxWBSymbolicTransformations::Create(f, 0));
  ASSERT_EQ(simplify->Run(), S_OK);
  EXPECT_EQ(Printed(equation->GetRoot()), "Counter() - Counter()");
  EXPECT_EQ(equation->GetRoot()->Eval(), -1.0);  // 1 - 2: each use calls again
  EXPECT_EQ(equation->GetRoot()->Eval(), -1.0);
  // Two evaluations with two calls each make 4, so neither simplifying nor printing has called the
  // box.
  EXPECT_EQ(box.calls, 4);
  // The box takes no arguments, so its derivative is 0 whatever the variable, and a null one is
  // accepted here.
  EXPECT_EQ(call->Differentiate(nullptr)->Eval(), 0.0);
}

TEST(WBExpression, LinearMeansAffine) {
  // Constant subexpressions count as numbers: sin(2) is a coefficient, and a condition without
  // variables leaves the expression affine. A condition on a variable makes it piecewise, hence
  // not linear.
  const std::pair<const char*, bool> cases[] = {{"a/2 + 10", true},
                                                {"3*(a - 2*b) - -a", true},
                                                {"sin(2) * a", true},
                                                {"a^1 + pi", true},
                                                {"if(1 > 0, a, b)", true},
                                                {"7", true},
                                                {"a*b", false},
                                                {"a/b", false},
                                                {"sin(a)", false},
                                                {"a^2", false},
                                                {"if(a > 0, a, b)", false}};
  for (const auto& [text, linear] : cases) {
    YaxWBFactory factory;
    EXPECT_EQ(ParseRoot(factory, text)->IsLinear(), linear) << text;
  }
}

TEST(WBFactory, KeepsNumberingAndNodesAcrossRemovals) {
  YaxWBFactory f;
  YaxWBVariable* a = f.CreateVariable("a", YaxWBValue(3));
  YaxWBVariable* unnamed = f.CreateVariable();
  EXPECT_EQ(f.GetNbOfVariables(), 2);
  EXPECT_EQ(f.GetVariable(0), a);
  EXPECT_EQ(f.GetVariable(1), unnamed);
  EXPECT_EQ(f.GetVariable(2), nullptr);
  EXPECT_EQ(f.GetVariable(-1), nullptr);
  EXPECT_EQ(f.CreateSum(a, nullptr), nullptr);

  YaxWBExpression* root = f.CreateSum(a, f.CreateIntegerConstant(1));
  YaxWBEquation* first = f.AddEquation(root, YaxWBEquality);
  YaxWBEquation* second = f.AddEquation(root, YaxWBFunction);
  // The first equation is the one added last, so removing it makes the earlier one first again.
  EXPECT_EQ(f.GetFirstEquation(), second);
  f.RemoveEquation(second);
  // RemoveEquation resets the caller's pointer, which makes the repeated call below a harmless
  // no-op.
  EXPECT_EQ(second, nullptr);
  f.RemoveEquation(second);
  EXPECT_EQ(f.GetFirstEquation(), first);
  EXPECT_EQ(f.GetEquationById(1), nullptr);
  // Ids are not reused: 0 and 1 were given out and 1 was removed, so the next is 2.
  EXPECT_EQ(f.AddEquation(root, YaxWBFunction)->GetId(), 2);
  EXPECT_EQ(root->Eval(), 4.0);  // the removed equation's nodes live on
}

TEST(WBFactory, FindsEveryVariableOnceConditionsIncluded) {
  YaxWBFactory f;
  YaxWBExpression* root = ParseRoot(f, "if(c > 0, a, a + b) + a");
  // MarkVariables writes at each variable's number, so the array needs a flag for every variable.
  // The extra one is for "unused", created next with number 3, and must stay false.
  std::vector<YaxBoolean> flags(f.GetNbOfVariables() + 1, YaxFalse);
  f.CreateVariable("unused");
  root->MarkVariables(flags.data());
  EXPECT_THAT(flags, ::testing::ElementsAre(YaxTrue, YaxTrue, YaxTrue, YaxFalse));
  YaxWBVariable** present = nullptr;
  ASSERT_EQ(root->FindPresentVariables(present), 3);
  EXPECT_EQ(present[0]->GetStrName(), "c");
  EXPECT_EQ(present[2]->GetStrName(), "b");
  delete[] present;
}

TEST(WBEquation, ReplacesAVariableOnceOnly) {
  YaxWBFactory f;
  YaxWBVariable* x = f.CreateVariable("x");
  YaxWBEquation* equation = f.AddEquation(f.CreateSum(x, f.CreateProduct(x, x)), YaxWBEquality);
  YaxWBExpression* before = equation->GetRoot();
  // The replacement contains x itself, so the new x must not be replaced again, or the
  // substitution would never end.
  ASSERT_TRUE(equation->ReplaceVariable(x, f.CreateSum(x, f.CreateConstantPi())));
  EXPECT_EQ(Printed(equation->GetRoot()), "x + pi + (x + pi) * (x + pi)");
  x->SetValue(1.0);
  EXPECT_EQ(before->Eval(), 2.0);  // nodes are never changed in place
}

TEST(WBFactory, ClonesWithRenamedVariables) {
  YaxWBFactory f;
  const YaxRawCollint ids = ParseInto(f, "a + 2*b = 10");
  SetVariable(f, "a", 4);
  SetVariable(f, "b", 1);
  YaxRawCollint copies;
  // The two name lists must have equal lengths. On a mismatch nothing is cloned, as the unchanged
  // equation count shows.
  EXPECT_EQ(f.Clone(ids, {"a"}, {"c", "d"}, copies), E_FAIL);
  EXPECT_EQ(f.GetNbOfEquations(), 1);
  ASSERT_EQ(f.Clone(ids, {"a", "b"}, {"c", "b"}, copies), S_OK);
  ASSERT_EQ(copies.Size(), 1);
  const YaxWBEquation* copy = f.GetEquationById(copies[1]);
  EXPECT_EQ(copy->GetType(), YaxWBEquality);
  EXPECT_EQ(copy->GetText(), "c + 2 * b - 10 = 0;");
  // With a = 4 and b = 1 the copy gives 4 + 2 * 1 - 10 = -4. Mapping b to its own name keeps b in
  // the copy.
  EXPECT_EQ(copy->GetRoot()->Eval(), -4.0);  // c takes a's value
}

struct SimplifyCase {
  const char* text;
  const char* simplified;
};

TEST(WBSymbolicTransformations, FoldsConstantsAndCollectsTermsWithoutRescaling) {
  // The right side is moved to the left before terms are collected, and the result is not divided
  // by a common factor: 2*a = 4 stays 2 * a - 4, not a - 2.
  const SimplifyCase cases[] = {{"2*a + 3 + a - 1 = 0", "3 * a + 2"},
                                {"2*a = 4", "2 * a - 4"},
                                {"a/2 + a/2 = b", "a - b"},
                                {"sin(pi/2)*a + a - (b - a) = 0", "3 * a - b"},
                                {"-a + 3*(b + 1)", "-a + 3 * b + 3"},
                                {"a*b + 2*(a*b)", "3 * (a * b)"},
                                {"if(2 > 1, a + a, b) = 0.5", "2 * a - 0.5"},
                                {"sin(a + a) = 0", "sin(2 * a)"},
                                {"1 = 1", "0"}};
  for (const auto& [text, simplified] : cases) {
    YaxWBFactory f;
    const YaxRawCollint ids = ParseInto(f, text);
    YaxWBEquation* equation = f.GetEquationById(ids[1]);
    std::unique_ptr<YaxWBSymbolicTransformations> run(YaxWBSymbolicTransformations::Create(f, 0));
    run->SetMode(YaxWBSymbolicTransformations::kSimplifyMode);
    run->SetEquationId(ids[1]);
    ASSERT_EQ(run->Run(), S_OK);
    // Simplifying gives the equation a new root but keeps the equation object, so pointers to it
    // remain valid.
    EXPECT_EQ(f.GetEquationById(ids[1]), equation) << text;
    EXPECT_EQ(Printed(equation->GetRoot()), simplified) << text;
  }
}

TEST(WBSymbolicTransformations, RefusesUnknownModesAndEquations) {
  YaxWBFactory f;
  ParseInto(f, "a = 1");
  YaxWBSymbolicTransformations run(f);
  run.SetEquationId(5);
  EXPECT_EQ(run.Run(), E_FAIL);
  // Takes the unknown id away first, so that the next failure cannot come from it.
  run.SetEquationId(-1);
  run.SetMode(2);
  EXPECT_EQ(run.Run(), E_FAIL);
}

}  // namespace
