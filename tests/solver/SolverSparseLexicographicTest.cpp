// The sparse priority solve answers what the dense one answers: the same levels kept or dropped, the
// same residuals, and the same least-norm step, whether a level is factored dense or row by row, and
// whatever order its dofs are eliminated in.
#include "core/Lexicographic.h"
#include "core/SparseLexicographic.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tvs::core {
namespace {

SparseLexicographic::Rows SparseOf(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
  SparseLexicographic::Rows rows(a.rows());
  for (int i = 0; i < a.rows(); ++i) {
    for (int j = 0; j < a.cols(); ++j)
      if (a(i, j) != 0.0) {
        rows[i].columns.push_back(j);
        rows[i].values.push_back(a(i, j));
      }
    rows[i].rhs = b[i];
  }
  return rows;
}

// A chain read from its far end multiplies its rows by up to 1e7 here: steps agree to rounding of that.
double Tolerance(const Eigen::VectorXd& iStep) { return 1e-8 * (1.0 + iStep.lpNorm<Eigen::Infinity>()); }

struct Level {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  bool exact;
};

// Hard rows along a chain of points (two links from each to the next, some stated twice over, and a
// few ties to a far one), consistent with a known answer; then a soft row that conflicts with
// them, one that does not, two rows that disagree with each other, and the hold of every dof in turn.
std::vector<Level> ChainLevels(int iUnits, unsigned iSeed) {
  std::mt19937 random(iSeed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  const int n = 3 * iUnits;
  Eigen::VectorXd answer(n);
  for (int j = 0; j < n; ++j) answer[j] = value(random);
  std::vector<Eigen::RowVectorXd> hard;
  for (int u = 0; u + 1 < iUnits; ++u)
    for (int k = 0; k < 2; ++k) {
      // A distance along d between the units' points, as a linearised link reads.
      const Eigen::Vector3d d = Eigen::Vector3d(value(random), value(random), 1.0 + k).normalized();
      Eigen::RowVectorXd row = Eigen::RowVectorXd::Zero(n);
      row.segment(3 * u, 3) = d.transpose();
      row.segment(3 * u + 3, 3) = -d.transpose();
      hard.push_back(row);
      if (u % 4 == 1) hard.push_back(-2.0 * row);  // stated twice
    }
  for (int u = 0; u + 7 < iUnits; u += 7) {
    Eigen::RowVectorXd row = Eigen::RowVectorXd::Zero(n);
    row[3 * u] = 1.0, row[3 * (u + 7) + 1] = -1.0;
    hard.push_back(row);
  }
  Level first{Eigen::MatrixXd(hard.size(), n), Eigen::VectorXd(hard.size()), false};
  for (size_t i = 0; i < hard.size(); ++i) first.a.row(i) = hard[i];
  first.b = first.a * answer;
  std::vector<Level> levels{first};
  levels.push_back({first.a.topRows(1), first.b.head(1).array() + 1.0, true});  // conflicts: dropped
  Eigen::MatrixXd soft = Eigen::MatrixXd::Zero(1, n);
  soft(0, 1) = 1.0, soft(0, n - 2) = 1.0;
  levels.push_back({soft, Eigen::VectorXd::Constant(1, 0.3), true});
  Eigen::MatrixXd disagree = Eigen::MatrixXd::Zero(2, n);
  disagree(0, 4) = disagree(1, 4) = 1.0;
  levels.push_back({disagree, Eigen::Vector2d(0.5, -0.1), false});
  for (int j = n - 1; j >= 0; --j) {
    Eigen::MatrixXd hold = Eigen::MatrixXd::Zero(1, n);
    hold(0, j) = 1.0;
    levels.push_back({hold, Eigen::VectorXd::Constant(1, 0.01 * j), true});
  }
  return levels;
}

struct ChainCase {
  std::string name;
  int units;
  bool keyed;  // dofs eliminated in the reverse of their order rather than the fill-reducing one
};

class SparseLexicographicMatchesDense : public testing::TestWithParam<ChainCase> {};

TEST_P(SparseLexicographicMatchesDense, OnAChain) {
  const ChainCase& c = GetParam();
  const std::vector<Level> levels = ChainLevels(c.units, 7u + c.units);
  const int n = 3 * c.units;
  std::vector<int> keys;
  if (c.keyed)
    for (int j = 0; j < n; ++j) keys.push_back(-j);
  Lexicographic dense(n);
  SparseLexicographic sparse(n, keys);
  for (size_t k = 0; k < levels.size(); ++k) {
    const Level& level = levels[k];
    if (level.exact) {
      EXPECT_EQ(sparse.ExactOrDrop(SparseOf(level.a, level.b)), dense.ExactOrDrop(level.a, level.b)) << k;
    } else {
      const double left = dense.LeastSquares(level.a, level.b);
      EXPECT_NEAR(sparse.LeastSquares(SparseOf(level.a, level.b)), left, 1e-9 * (1.0 + left)) << k;
    }
    ASSERT_EQ(sparse.Freedom(), dense.Freedom()) << k;
    if (k < 4) {
      SparseLexicographic probe = sparse;  // the least-norm step is one more level
      EXPECT_LT((probe.LeastNormStep() - dense.Step()).lpNorm<Eigen::Infinity>(), Tolerance(dense.Step()))
          << "after level " << k;
    }
  }
  EXPECT_EQ(sparse.Freedom(), 0);
  EXPECT_LT((sparse.Step() - dense.Step()).lpNorm<Eigen::Infinity>(), Tolerance(dense.Step()));
}

// 10 units fit a dense factor of the hard rows; 60 are factored row by row.
INSTANTIATE_TEST_SUITE_P(Sizes, SparseLexicographicMatchesDense,
                         testing::Values(ChainCase{"small", 10, false}, ChainCase{"rotated", 60, false},
                                         ChainCase{"rotatedKeyed", 60, true}),
                         [](const auto& info) { return info.param.name; });

// Within its budget the solve gives the same bits as without one; past it, the level that spends it
// and every later one are left undone, and the solve says so.
TEST(SparseLexicographicBudget, ChangesNothingWithinItAndKeepsNothingPastIt) {
  for (int units : {10, 60}) {
    const std::vector<Level> levels = ChainLevels(units, 7u + units);
    const int n = 3 * units;
    auto run = [&](long long budget) {
      SparseLexicographic sparse(n, {});
      if (budget >= 0) sparse.SetBudget(budget);
      for (const Level& level : levels) {
        if (level.exact)
          sparse.ExactOrDrop(SparseOf(level.a, level.b));
        else
          sparse.LeastSquares(SparseOf(level.a, level.b));
      }
      return sparse;
    };
    const SparseLexicographic free = run(-1);
    ASSERT_FALSE(free.Spent());
    ASSERT_GT(free.Effort(), 0);
    const SparseLexicographic within = run(free.Effort());
    EXPECT_FALSE(within.Spent()) << units;
    EXPECT_EQ(within.Freedom(), free.Freedom()) << units;
    const Eigen::VectorXd a = within.Step(), b = free.Step();
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * n), 0) << units;
    const SparseLexicographic past = run(0);
    EXPECT_TRUE(past.Spent()) << units;
    EXPECT_EQ(past.Freedom(), n) << units;
  }
}

}  // namespace
}  // namespace tvs::core
