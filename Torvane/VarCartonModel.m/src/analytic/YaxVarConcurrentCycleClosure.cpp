// The linear closure of a concurrent cycle's altitudes, and where its analytic fold puts its walls.
// With the walls unfolded about the apex, bend k turns about the unit axis e_k = (cos u_k, sin u_k, 0), u_k
// being the sector swept up to it, by its angle t_k. Raising the bend's hinge by h_k along z moves everything
// after it by (I - R_k) h_k z, with R_k = cos t I + sin t [e]x + (1 - cos t) e e^T, so the walls close when
//   sum over k of  R_last ... R_(k+1) (I - R_k) z  h_k = 0,
// three rows, one column per bend.
#include <algorithm>
#include <array>
#include <cmath>

#include "YaxFailureReport.h"
#include "YaxMathAxis.h"
#include "YaxMathLine.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"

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

namespace {

// placement(second wall) = placement(first wall) x this, in the coordinates of the bend's frames.
bool HingeMotion(YaxVariationalBend& iBend, YaxMathTransformation& oHinge, YaxVarAnalyticCycle* iCycle) {
  double angle = 0.0, altitude = 0.0;
  if (!iBend.GetAnalyticAngle(angle)) return false;
  iBend.GetAnalyticAltitude(altitude);
  YaxMathAxis frame;
  if (iBend.GetWallAxis(iBend.GetFirstWall(), frame, iCycle) != S_OK) return false;
  const YaxMathPoint hinge = frame.GetOrigin() + frame.GetThirdDirection() * altitude;
  oHinge = YaxMathTransformation(angle, YaxMathLine(hinge, frame.GetSecondDirection()));
  return true;
}

}  // namespace

std::vector<std::pair<YaxVariationalWall*, YaxMathTransformation>>
YaxVarConcurrentCycle::GetAnalyticWallPlacements(const YaxVariationalWall* iPlaced) const {
  std::vector<std::pair<YaxVariationalWall*, YaxMathTransformation>> placements;
  const int n = std::min(_listOfOrderedBends.Size(), _listOfOrderedWalls.Size());
  const int start = _listOfOrderedWalls.Locate(const_cast<YaxVariationalWall*>(iPlaced));
  if (iPlaced == nullptr || start == 0) return placements;
  YaxMathTransformation placement;
  iPlaced->GetRootPlacement(placement);
  // Bend k joins wall k to wall k + 1.
  for (int step = 0; step + 1 < n; ++step) {
    const int k = (start - 1 + step) % n + 1;
    YaxVariationalBend* bend = _listOfOrderedBends[k];
    YaxVariationalWall* from = _listOfOrderedWalls[k];
    YaxVariationalWall* to = _listOfOrderedWalls[k % n + 1];
    YaxMathTransformation hinge, inverse;
    if (!HingeMotion(*bend, hinge, const_cast<YaxVarConcurrentCycle*>(this))) break;
    const bool forward =
        bend->GetFirstWall() != nullptr && bend->GetFirstWall()->GetRoot() == from->GetRoot();
    if (!forward && hinge.ComputeInverse(inverse) < 0) break;
    placement = placement * (forward ? hinge : inverse);
    placements.emplace_back(to, placement);
  }
  return placements;
}
