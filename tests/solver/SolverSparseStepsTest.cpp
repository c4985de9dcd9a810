// The large-region Gauss-Newton step is the damped least-squares step whichever normal matrix it
// factors: J^T (J J^T + mu s)^-1 (-r) with no more rows than dofs, s the largest squared row norm,
// else (J^T J + mu s)^-1 J^T (-r), s the largest squared column norm.
#include "core/SparseSteps.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <string>

namespace tvs::core {
namespace {

constexpr double kDamping = 1e-6;

struct StepCase {
  std::string name;
  int rows, dofs;
  bool sharedColumn;  // every row also touches dof 0, as distances to one moved face do
  bool denseRow;      // row 0 touches every dof
};

// Row i touches dofs i and i + 1 (wrapped), and dof 0 when asked; values vary so no two rows agree.
Eigen::MatrixXd Jacobian(const StepCase& iCase) {
  Eigen::MatrixXd j = Eigen::MatrixXd::Zero(iCase.rows, iCase.dofs);
  for (int i = 0; i < iCase.rows; ++i) {
    j(i, i % iCase.dofs) += 1.0 + 0.1 * i;
    j(i, (i + 1) % iCase.dofs) -= 0.5 + 0.03 * i;
    if (iCase.sharedColumn) j(i, 0) += 0.7;
  }
  if (iCase.denseRow)
    for (int c = 0; c < iCase.dofs; ++c) j(0, c) += 0.2 + 0.01 * c;
  return j;
}

RowBuffer Rows(const Eigen::MatrixXd& iJ, const Eigen::VectorXd& iResidual) {
  RowBuffer rows;
  for (int i = 0; i < iJ.rows(); ++i) {
    rows.values.push_back(iResidual[i]);
    rows.lengths.push_back(false);
    for (int c = 0; c < iJ.cols(); ++c)
      if (iJ(i, c) != 0) rows.entries.push_back({0, c, iJ(i, c)});
    rows.begin.push_back(static_cast<int>(rows.entries.size()));
  }
  return rows;
}

Eigen::VectorXd DampedStep(const Eigen::MatrixXd& iJ, const Eigen::VectorXd& iResidual) {
  const int m = static_cast<int>(iJ.rows()), n = static_cast<int>(iJ.cols());
  if (m <= n) {
    const double scale = iJ.rowwise().squaredNorm().maxCoeff();
    const Eigen::MatrixXd normal = iJ * iJ.transpose() + kDamping * scale * Eigen::MatrixXd::Identity(m, m);
    return iJ.transpose() * normal.ldlt().solve(-iResidual);
  }
  const double scale = iJ.colwise().squaredNorm().maxCoeff();
  const Eigen::MatrixXd normal = iJ.transpose() * iJ + kDamping * scale * Eigen::MatrixXd::Identity(n, n);
  return normal.ldlt().solve(iJ.transpose() * -iResidual);
}

class SparseStep : public testing::TestWithParam<StepCase> {};

TEST_P(SparseStep, IsTheDampedLeastSquaresStep) {
  const StepCase& c = GetParam();
  const Eigen::MatrixXd j = Jacobian(c);
  const Eigen::VectorXd residual = Eigen::VectorXd::LinSpaced(c.rows, -1.0, 2.0);
  SparseGaussNewton gn(c.dofs);
  gn.Load(Rows(j, residual), {0}, std::vector<double>(c.dofs, 1.0), 1.0, nullptr, 1.0);
  const Eigen::VectorXd expected = DampedStep(j, residual);
  // Twice: the second factorisation reuses the symbolic analysis of the first.
  for (int pass = 0; pass < 2; ++pass)
    EXPECT_LT((gn.Step(kDamping) - expected).norm(), 1e-8 * expected.norm()) << "pass " << pass;
}

INSTANTIATE_TEST_SUITE_P(NormalForms, SparseStep,
                         testing::Values(StepCase{"FewerRowsBanded", 40, 60, false, false},
                                         StepCase{"FewerRowsSharedColumn", 59, 60, true, false},
                                         StepCase{"MoreRowsBanded", 80, 50, false, false},
                                         StepCase{"MoreRowsDenseRow", 80, 50, false, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tvs::core
