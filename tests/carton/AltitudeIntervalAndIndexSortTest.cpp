#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "analytic/YaxVarAltitudeInterval.h"
#include "carton/YaxVarSortIndices.h"

namespace {
constexpr double kPi = std::numbers::pi;
}

// A hinge of altitude H in a sheet of thickness t folded by A stays in the sheet for H <= t cot(A/2)
// (A > 0) and H >= t (1 + cot(A/2)) (A < 0).
TEST(AltitudeInterval, EveryAngleCutsTheThickness) {
  const double third = 1.0 / std::sqrt(3.0);
  const struct {
    std::vector<double> angles;
    double thickness;
    double low, high;
  } cases[] = {{{2 * kPi / 3, -2 * kPi / 3}, 1.0, 1.0 - third, third},
               {{kPi / 2, -kPi / 2}, 1.0, 0.0, 1.0},
               {{kPi / 2, 0.0}, 2.0, 0.0, 2.0},
               {{2 * kPi / 3}, 2.0, 0.0, 2.0 * third},
               {{}, 2.0, 0.0, 2.0}};
  for (const auto& c : cases) {
    const YaxVarAltitudeInterval interval = ComputeAltitudeInterval(c.angles, c.thickness, false, 1e-6);
    EXPECT_NEAR(interval.low, c.low, 1e-12);
    EXPECT_NEAR(interval.high, c.high, 1e-12);
  }
  const std::vector<double> folded{2 * kPi / 3, -2 * kPi / 3};
  const YaxVarAltitudeInterval mid = ComputeAltitudeInterval(folded, 2.0, true, 1e-6);
  EXPECT_EQ(mid.low, 0.0);
  EXPECT_EQ(mid.high, 2.0);
}

TEST(AltitudeInterval, AnEmptyIntervalIsWidenedFromItsLowerEnd) {
  // 2.6 both ways leaves [1 - cot 1.3, cot 1.3], reversed by far more than the tolerance.
  const std::vector<double> angles{2.6, -2.6};
  const YaxVarAltitudeInterval crossed = ComputeAltitudeInterval(angles, 1.0, false, 1e-6);
  EXPECT_LT(crossed.high, crossed.low) << "wide enough to stay reversed";
  // pi/2 allows up to the thickness, almost -pi asks for at least that.
  const std::vector<double> touching{kPi / 2, -kPi + 1e-9};
  const YaxVarAltitudeInterval thin = ComputeAltitudeInterval(touching, 1.0, false, 1e-6);
  EXPECT_NEAR(thin.low, 1.0, 1e-9);
  EXPECT_NEAR(thin.high - thin.low, 1e-6, 1e-12);
}

TEST(IndexSort, OrdersIndicesByTheirKeys) {
  {
    const double keys[] = {3, 1, 2};
    int indices[] = {0, 1, 2};
    SortIndicesByKey(indices, keys, 2);
    EXPECT_EQ(std::vector<int>(indices, indices + 3), (std::vector<int>{1, 2, 0}));
  }
  {
    const double keys[] = {5};
    int indices[] = {0};
    SortIndicesByKey(indices, keys, 0);
    EXPECT_EQ(indices[0], 0);
  }
  // Many equal keys and a permutation that is not the identity to start with.
  std::vector<double> keys;
  for (int k = 0; k < 200; ++k) keys.push_back(double((k * 37) % 11));
  std::vector<int> indices(keys.size());
  std::iota(indices.rbegin(), indices.rend(), 0);
  SortIndicesByKey(indices.data(), keys.data(), int(indices.size()) - 1);
  EXPECT_TRUE(
      std::is_sorted(indices.begin(), indices.end(), [&](int l, int r) { return keys[l] < keys[r]; }));
  std::vector<int> sorted = indices;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> all(keys.size());
  std::iota(all.begin(), all.end(), 0);
  EXPECT_EQ(sorted, all);
}
