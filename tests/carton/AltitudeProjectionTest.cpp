/*
 * Checks the linear algebra behind hinge altitudes, from the bottom up. Rank selection picks the
 * independent rows of a condition matrix, a projection moves a column into that matrix's null
 * space, and the last step also keeps each altitude within its own bounds. The expected values are
 * small enough to work out by hand, and degenerate input such as dependent rows, negligible
 * coefficients or an empty matrix is part of the tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <vector>

#include "YaxNoxOutput.h"
#include "analytic/YaxVarAltitudeProjection.h"

namespace {

YaxMathMxNMatrix Matrix(int iRows, int iColumns, std::vector<double> iValues) {
  return YaxMathMxNMatrix(iRows, iColumns, iValues.data());
}
YaxMathMxNMatrix Column(std::vector<double> iValues) { return Matrix(int(iValues.size()), 1, iValues); }

bool IsPermutation(std::vector<int> iOrder) {
  std::vector<int> all(iOrder.size());
  std::iota(all.begin(), all.end(), 0);
  std::sort(iOrder.begin(), iOrder.end());
  return iOrder == all;
}

}  // namespace

TEST(IndependentRows, RankOfWideTallAndDependentMatrices) {
  std::ostringstream trace;
  YaxNoxOutput::AttachOut(&trace);
  // Coefficients of 1e-5 and below count as zero here, so the last matrix has rank 0 although its
  // determinant is not null.
  const struct {
    YaxMathMxNMatrix matrix;
    int rank;
  } cases[] = {
      {Matrix(3, 4, {1, 2, 0, 1, 0, 1, 3, 1, 1, 3, 3, 2}), 2},  // third row = first + second
      {Matrix(4, 2, {1, 0, 0, 1, 1, 1, 2, 3}), 2},              // more rows than columns
      {Matrix(2, 3, {0, 0, 5, 1, 0, 0}), 2},
      {Matrix(2, 2, {1e-5, 0, 0, 1e-6}), 0},
  };
  for (const auto& c : cases) {
    YaxMathMxNMatrix a = c.matrix;
    std::vector<int> rows;
    std::vector<int> columns;
    EXPECT_EQ(SelectIndependentRows(a, rows, columns), c.rank);
    EXPECT_TRUE(IsPermutation(rows) && IsPermutation(columns));
  }
  // Detached before the local stream goes out of scope, since the output would otherwise keep
  // pointing at it.
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_NE(trace.str().find("matrice à réduire à  2 lignes"), std::string::npos);
  YaxMathMxNMatrix empty(0, 3);
  // Starting with an entry shows that the call clears the lists itself.
  std::vector<int> rows{7};
  std::vector<int> columns{7};
  EXPECT_EQ(SelectIndependentRows(empty, rows, columns), 0);
  EXPECT_TRUE(rows.empty() && columns.empty());
}

TEST(NullSpaceProjection, LandsInTheNullSpaceAlongItsNormal) {
  const YaxMathMxNMatrix b = Matrix(2, 4, {1, -1, 0, 0, 0, 1, 1, -2});
  const YaxMathMxNMatrix y = Column({0.3, 1.0, -0.4, 2.0});
  YaxMathMxNMatrix z;
  ASSERT_EQ(ProjectOntoNullSpace(b, y, z), 0);
  EXPECT_LT((b * z).SchurNorm(), 1e-24);
  EXPECT_NEAR((z.Transpose() * (y - z)).GetCoef(0, 0), 0.0, 1e-12)
      << "the step is orthogonal to the null space";
  // Two entries cannot match the four columns of b, and this too is answered with kNotAColumn.
  EXPECT_EQ(ProjectOntoNullSpace(b, Column({1, 2}), z), YaxVarAltitudeProjection::kNotAColumn);
}

// Two altitudes that must be equal, each in its box: the nearest equal pair to the theoretical one.
TEST(AltitudeProjection, FindsTheNearestAltitudesThatCloseWithinTheirBoxes) {
  const YaxVarAltitudeProjection projection(1e-6);
  const YaxMathMxNMatrix equal = Matrix(1, 2, {1, -1});
  const YaxMathMxNMatrix equalTwice = Matrix(2, 2, {1, -1, 2, -2});  // dependent rows
  const YaxMathMxNMatrix negligible = Matrix(1, 2, {1e-5, -1e-5});
  const YaxMathMxNMatrix x0 = Column({0.2, 0.8});
  // Bounds run low, high for each altitude in turn. The free answer for (0.2, 0.8) is their mean
  // 0.5, and a second box ending at 0.4 pulls both down to 0.4.
  const struct {
    const YaxMathMxNMatrix& m;
    std::vector<double> bounds;
    int status;
    double first, second;
  } cases[] = {
      {equal, {0, 1, 0, 1}, 0, 0.5, 0.5},
      {equal, {0, 1, 0, 0.4}, 0, 0.4, 0.4},  // the box cuts the free answer
      {equalTwice, {0, 1, 0, 1}, 0, 0.5, 0.5},
      {negligible, {0.3, 1, 0, 0.6}, 0, 0.3, 0.6},  // no condition: the theoretical altitudes clamped
  };
  for (const auto& c : cases) {
    YaxMathMxNMatrix x;
    EXPECT_EQ(projection.ProjectAltitudesOntoBoxes(c.m, x0, Column(c.bounds), x), c.status);
    EXPECT_NEAR(x.GetCoef(0, 0), c.first, 1e-5);
    EXPECT_NEAR(x.GetCoef(1, 0), c.second, 1e-5);
  }
  YaxMathMxNMatrix x;
  EXPECT_EQ(projection.ProjectAltitudesOntoBoxes(equal, x0, Column({0, 0.3, 0.6, 1}), x),
            YaxVarAltitudeProjection::kFailed)
      << "boxes that no equal pair meets";
}
