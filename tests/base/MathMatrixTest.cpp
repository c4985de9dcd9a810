/*
 * Checks the matrix classes, the 2D transformation, composed functions and the tolerance object.
 * Results are small enough to verify by hand, and most tests also cover the refusals: a singular
 * system, a size that does not fit, a null part or a bad tolerance. Failures come back as a
 * diagnostic or E_FAIL where the caller can go on, and as YaxFatalException for a wrong index or
 * mismatched sizes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "YaxFailureReport.h"
#include "YaxMath.h"

using ::testing::ElementsAre;

TEST(MathMxNMatrix, EmptyDimensionsAreLegalEverywhere) {
  const YaxMathMxNFullMatrix tall(3, 0);
  const YaxMathMxNMatrix wide(0, 1);
  // Each coefficient of the 3 by 1 product is a sum over no terms, hence three zeros.
  const YaxMathMxNMatrix product = tall * wide;
  int rows = -1, columns = -1;
  product.GetSizeOfMatrix(rows, columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 1);
  EXPECT_THAT(product.GetValuesByRows(), ElementsAre(0.0, 0.0, 0.0));
  EXPECT_EQ(tall.Transpose().GetNumberOfRows(), 0);
  EXPECT_EQ((tall + tall).SchurNorm(), 0.0);

  // The wrong size is deliberate: Solve must resize its output to 0 by 1 even when there is
  // nothing to compute.
  YaxMathMxNMatrix solution(5, 5);
  EXPECT_EQ(YaxMathMxNMatrix(0, 0).Solve(YaxMathMxNMatrix(0, 1), solution, 1), YaxMathDiagnostic_OK);
  solution.GetSizeOfMatrix(rows, columns);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(columns, 1);
}

TEST(MathMxNMatrix, ArithmeticByRowsAndSchurNormWithoutRoot) {
  const double values[] = {1, 2, 3, 4, 5, 6};
  const YaxMathMxNFullMatrix a(2, 3, values);
  EXPECT_EQ(a.GetCoef(0, 2), 3);
  EXPECT_EQ(a.GetCoef(1, 0), 4);
  // The squares are summed and no root is taken: 1 + 4 + 9 + 16 + 25 + 36 = 91.
  EXPECT_EQ(a.SchurNorm(), 91.0);
  // The rows multiplied with each other: 1 + 4 + 9 = 14, 4 + 10 + 18 = 32 and 16 + 25 + 36 = 77.
  const YaxMathMxNMatrix gram = a * a.Transpose();
  EXPECT_THAT(gram.GetValuesByRows(), ElementsAre(14, 32, 32, 77));
  EXPECT_EQ((a - a).SchurNorm(), 0.0);
  EXPECT_EQ(YaxMathMxNMatrix(2, 2, 1.5).GetCoef(1, 1), 1.5);
  EXPECT_EQ(YaxMathMxNFullMatrix(2, 2, 0).SchurNorm(), 0.0);
  EXPECT_THROW(a.GetCoef(2, 0), YaxFatalException);
  // A 2 by 3 matrix cannot multiply another one, as the inner sizes 3 and 2 differ.
  EXPECT_THROW(a * a, YaxFatalException);
}

TEST(MathMxNMatrix, SolveAnswersTheSolutionOrSaysSingular) {
  const double values[] = {2, 1, 0, 1, 3, 1, 0, 1, 4};
  const YaxMathMxNMatrix m(3, 3, values);
  const double rhs[] = {3, 5, 5};  // the solution (1, 1, 1)
  YaxMathMxNMatrix x;
  ASSERT_EQ(m.Solve(YaxMathMxNMatrix(3, 1, rhs), x, 1), YaxMathDiagnostic_OK);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x.GetCoef(i, 0), 1.0, 1e-15);

  // The second row is twice the first, so no unique solution exists; the 2 by 3 system further
  // down is refused for not being square. Neither may write to the output.
  const double rank2[] = {1, 2, 3, 2, 4, 6, 1, 0, 1};
  YaxMathMxNMatrix untouched(1, 1, 7.0);
  EXPECT_NE(YaxMathMxNMatrix(3, 3, rank2).Solve(YaxMathMxNMatrix(3, 1, rhs), untouched, 1),
            YaxMathDiagnostic_OK);
  EXPECT_NE(YaxMathMxNMatrix(2, 3).Solve(YaxMathMxNMatrix(2, 1), untouched, 1), YaxMathDiagnostic_OK);
  EXPECT_EQ(untouched.GetCoef(0, 0), 7.0);
}

TEST(Math3x3Matrix, DiagonalRowsInverseAndIdentity) {
  EXPECT_TRUE(YaxMath3x3Matrix(1.0).IsIdentity());
  // An excess of 1e-8 is too much for IsIdentity, yet the rounding left in m * inverse below has
  // to pass.
  EXPECT_FALSE(YaxMath3x3Matrix(1.0 + 1e-8).IsIdentity());
  const YaxMath3x3Matrix m(2, 0, 1, 0, 1, 0, 1, 0, 3);
  EXPECT_EQ(m.GetCoef(0, 2), 1);
  YaxMath3x3Matrix inverse;
  ASSERT_EQ(m.ComputeInverse(inverse), S_OK);
  EXPECT_TRUE((m * inverse).IsIdentity());
  EXPECT_EQ(YaxMath3x3Matrix(1, 2, 3, 2, 4, 6, 0, 0, 1).ComputeInverse(inverse), E_FAIL);
}

TEST(MathTransformation2D, CoefficientsReadBackInTheirOrderAndCompose) {
  YaxMathTransformation2D map;
  EXPECT_TRUE(map.IsIdentity());
  // The first four coefficients go by rows: (1, 0) maps to u = 0 + 5 = 5 and v = 1 + 6 = 7. Read
  // by columns they would give v = 5.
  map.SetCoef(0, -1, 1, 0, 5, 6);  // quarter turn, then (5, 6)
  double c[6];
  map.GetCoef(c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_THAT(c, ElementsAre(0, -1, 1, 0, 5, 6));
  double u = 0, v = 0;
  map.Apply(1, 0, u, v);
  EXPECT_EQ(u, 5);
  EXPECT_EQ(v, 7);
  const YaxMathTransformation2D shift(1, 0, 0, 1, 1, 0);
  (map * shift).Apply(0, 0, u, v);  // shift first: (1, 0), then the map: (5, 7)
  EXPECT_EQ(u, 5);
  EXPECT_EQ(v, 7);
  YaxMathTransformation2D inverse;
  ASSERT_EQ(map.ComputeInverse(inverse), S_OK);
  EXPECT_TRUE((inverse * map).IsIdentity());
  // The second row of the linear part is twice the first, or (1, 2) and (2, 4), so the map cannot
  // be undone.
  EXPECT_EQ(YaxMathTransformation2D(1, 2, 2, 4, 0, 0).ComputeInverse(inverse), E_FAIL);
}

TEST(MathFunctionX, CompositionHoldsItsPartsUntilReleased) {
  const double scale[] = {0.0, 3.0};
  const double shift[] = {1.0, 1.0};
  YaxMathFunctionX* outer = new YaxMathPolynomX(1, scale);  // 3 x
  YaxMathFunctionX* inner = new YaxMathPolynomX(1, shift);  // t + 1
  // The composition takes a reference on each part, so outer goes from 1 to 2. The caller can then
  // release its own references and the parts live on.
  YaxMathFunctionX* composed = YaxMathFunctionX::CreateCompositionX(outer, inner);
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(outer->GetReferenceCount(), 2u);
  outer->Release();
  inner->Release();
  // The inner function runs first: 3 * (2 + 1) = 9. The other order would give 3 * 2 + 1 = 7.
  EXPECT_DOUBLE_EQ(composed->Eval(2.0), 9.0);
  EXPECT_TRUE(composed->IsAKindOf("YaxMathFunctionX"));
  // Release answers the references left. At 0 the composition is gone and composed must not be
  // used again.
  EXPECT_EQ(composed->Release(), 0u);
  EXPECT_EQ(YaxMathFunctionX::CreateCompositionX(nullptr, nullptr), nullptr);
}

TEST(MathTolerance, DefaultsKeepTheirOrderingAndBadValuesAreFlagged) {
  const YaxTolerance& defaults = YaxGetDefaultTolerance();
  EXPECT_FALSE(defaults.IsInError());
  EXPECT_EQ(defaults.GetResolution(), 1e-3);
  EXPECT_NE(defaults.GetScale(), 1.0);
  EXPECT_DOUBLE_EQ(defaults.GetAngularTolerance(), 1e-6);
  // The carton retries need angular tolerance << resolution / 10 < angle check.
  EXPECT_LT(defaults.GetAngularTolerance(), defaults.GetResolution() / 10);
  EXPECT_LT(defaults.GetResolution() / 10, defaults.GetAngleCheck());
  EXPECT_LT(defaults.GetAngularEpsilon(), defaults.GetAngularTolerance());
  EXPECT_GT(YaxTezDomainInfinity * YaxTezDomainInfinity, defaults.GetModelSize());

  std::vector<YaxFailureKind> reports;
  // The observer refers to the local vector reports, so the previous one has to be put back before
  // this test returns.
  const YaxFailureObserver previous =
      YaxSetFailureObserver([&](const YaxFailureReport& report) { reports.push_back(report.kind); });
  EXPECT_EQ(defaults.GetLinearEpsilon(), 1e-5);
  EXPECT_TRUE(reports.empty());
  const YaxTolerance bad(0.0, 1000.0);
  EXPECT_TRUE(bad.IsInError());
  // A bad tolerance still answers the default epsilon, and building, asking and reading it
  // together give exactly one report.
  EXPECT_EQ(bad.GetLinearEpsilon(), 1e-5);
  EXPECT_THAT(reports, ElementsAre(YaxFailureKind::Tolerance));
  YaxSetFailureObserver(previous);
}
