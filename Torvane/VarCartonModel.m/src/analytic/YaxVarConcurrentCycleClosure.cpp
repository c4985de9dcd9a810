// The linear closure of a concurrent cycle's altitudes. With the walls unfolded about the apex,
// bend k turns about the unit axis e_k = (cos u_k, sin u_k, 0), u_k being the sector swept up to it,
// by its angle t_k. Raising the bend's hinge by h_k along z moves everything after it by
// (I - R_k) h_k z, with R_k = cos t I + sin t [e]x + (1 - cos t) e e^T, so the walls close when
//   sum over k of  R_last ... R_(k+1) (I - R_k) z  h_k = 0,
// three rows, one column per bend.
#include <array>
#include <cmath>

#include "YaxFailureReport.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "carton/YaxVarConcurrentCycle.h"

namespace {

using Vector3 = std::array<double, 3>;

// The rotation by t about (cos u, sin u, 0), applied to v.
Vector3 Rotate(const Vector3& v, double u, double t) {
  const Vector3 e{std::cos(u), std::sin(u), 0.0};
  const Vector3 cross{e[1] * v[2] - e[2] * v[1], e[2] * v[0] - e[0] * v[2], e[0] * v[1] - e[1] * v[0]};
  const double along = e[0] * v[0] + e[1] * v[1] + e[2] * v[2];
  Vector3 turned;
  for (int i = 0; i < 3; ++i)
    turned[i] = std::cos(t) * v[i] + std::sin(t) * cross[i] + (1.0 - std::cos(t)) * along * e[i];
  return turned;
}

struct AxisStep {
  double u;      // where the axis lies, measured from the first bend's axis
  double angle;  // the bend angle
};

}  // namespace

std::unique_ptr<YaxMathMxNFullMatrix> YaxVarConcurrentCycle::GetClosureMatrix(
    YaxListPtrYaxVariationalBend& oBends) {
  const int n = _listOfOrderedBends.Size();
  auto matrix = std::make_unique<YaxMathMxNFullMatrix>(3, n);
  oBends = _listOfOrderedBends;
  if (_solveStatus == YaxVarConcurrentSolve_KeptCurrentPosition) return matrix;
  if (static_cast<int>(_aAlpha.size()) < n) {
    YaxSysCheckFailure("ExpressionCheck:_aAlpha", __FILE__, __LINE__);
    return matrix;
  }
  // A cycle of four bends runs from its second bend round to its first, each step sweeping the
  // sector before the bend; a larger one starts from its first bend at 0.
  const int first = n == 4 ? 1 : 0;
  std::vector<AxisStep> steps;
  double u = 0.0;
  for (int m = 0; m < n; ++m) {
    const int k = (first + m) % n;
    if (n == 4 || m > 0) u += _aAlpha[static_cast<size_t>(n == 4 ? m : m - 1)];
    double angle = 0.0;
    if (YaxVariationalBend* bend = _listOfOrderedBends[k + 1];
        bend == nullptr || !AnalyticAngleOf(*bend, angle))
      angle = 0.0;
    steps.push_back({u, angle});
  }
  for (int m = 0; m < n; ++m) {
    const AxisStep& step = steps[static_cast<size_t>(m)];
    Vector3 column{-std::sin(step.u) * std::sin(step.angle), std::cos(step.u) * std::sin(step.angle),
                   1.0 - std::cos(step.angle)};
    for (int later = m + 1; later < n; ++later)
      column = Rotate(column, steps[static_cast<size_t>(later)].u, steps[static_cast<size_t>(later)].angle);
    for (int i = 0; i < 3; ++i) matrix->SetCoef(i, m, column[i]);
  }
  return matrix;
}
