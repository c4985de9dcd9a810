/*
 * Presents rigid curve and surface nodes as parametric shapes in the start or present frame, and
 * finds nearest points and stationary distances on such shapes and on circles. The searches sample
 * coarsely to choose a region, then refine by Newton steps or golden sections, so a minimum
 * narrower than the sample spacing can be missed. Pairs of points on two loci are found by turns,
 * each point projected from the other's last one. The sampling functions at the end lay a fixed
 * pattern of parameters over a shape's whole range.
 */
#include "SolverShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "SolverPlaces.h"
#include "YaxCSRigidShapes.h"

namespace torvane::solver {

namespace {

// Grid samples per parameter unit of a curve, and per direction of a surface, before Newton steps.
constexpr int kCurveSamples = 32;
constexpr int kSurfaceSamples = 16;
// An upper bound: the loops using it have no convergence test and leave early only when a step
// cannot be computed.
constexpr int kNewtonSteps = 10;
// Turns between two nearest-point searches for the nearest pair of a circle and another circle or curve.
constexpr int kNearestRounds = 8;
// Samples of a rigid shape laid on another locus: intervals per piece of a curve, points per direction
// of a surface. Three points settle a rigid body on most loci, but not a curve on a round surface it
// may cross at a slant; more points keep such a curve within the locus between them.
constexpr int kCurveIntervals = 8;
// Gives 5 x 5 = 25 points, at the edges and quarters of each range.
constexpr int kSurfaceGrid = 5;

// Holds the node by reference, so the node must outlive the shape even when shared pointers keep
// the shape alive. The entity is read anew at each call, and nothing is cached. Everything that is
// not a RigidSurface is cast to a curve, so IsShapeNode has to be checked first, as ShapeOf does.
class EntityShape : public tvs::ParametricShape {
 public:
  EntityShape(const YaxCSNode& iNode, bool iPresent) : _node(iNode), _present(iPresent) {}

  int ParameterCount() const override { return _node.type == YaxTezType::RigidSurface ? 2 : 1; }

  void Evaluate(const double* iParams, double oPoint[3], double oDerivatives[2][3]) const override {
    // The zeros matter: a curve fills only d[0], so its second derivative row comes out zero, and
    // a node without an entity yields zero derivatives. Both rows are written in either case, so
    // callers must provide room for two.
    double p[3] = {0, 0, 0}, d[2][3] = {{0, 0, 0}, {0, 0, 0}};
    if (_node.entity) {
      if (_node.type == YaxTezType::RigidSurface)
        static_cast<const YaxCSSurface*>(_node.entity)->EvaluateAt(iParams[0], iParams[1], p, d[0], d[1]);
      else
        static_cast<const YaxCSCurve*>(_node.entity)->EvaluateAt(iParams[0], p, d[0]);
    }
    // The entity answers at its present placement; the start frame is that before what was written.
    const tvs::Motion back = _present ? tvs::Motion{} : Inverse(_node.Placed().written.total);
    // The point takes the whole motion, but derivatives are differences of points and only turn
    // with it.
    Apply(back, Vec3(p)).CopyTo(oPoint);
    for (int k = 0; k < 2; ++k) Rotate(back, Vec3(d[k])).CopyTo(oDerivatives[k]);
  }

  // On false, oSecond is left unwritten.
  bool SecondDerivative(double iT, double oSecond[3]) const override {
    double p[3], d[3], dd[3];
    if (!_node.entity || _node.type == YaxTezType::RigidSurface ||
        !static_cast<const YaxCSCurve*>(_node.entity)->EvaluateAt(iT, p, d, dd))
      return false;
    const tvs::Motion back = _present ? tvs::Motion{} : Inverse(_node.Placed().written.total);
    Rotate(back, Vec3(dd)).CopyTo(oSecond);
    return true;
  }

  // A curve's range starts at 0 and ends at its parameter length. Without an entity the range is
  // the single value 0, which the searches accept.
  void ParameterRange(int iParam, double& oLow, double& oHigh) const override {
    oLow = oHigh = 0.0;
    if (!_node.entity) return;
    if (_node.type == YaxTezType::RigidSurface) {
      double u0, u1, v0, v1;
      static_cast<const YaxCSSurface*>(_node.entity)->GetParameterRange(u0, u1, v0, v1);
      oLow = iParam == 0 ? u0 : v0;
      oHigh = iParam == 0 ? u1 : v1;
      return;
    }
    oHigh = static_cast<const YaxCSCurve*>(_node.entity)->GetParameterLength();
  }

 private:
  const YaxCSNode& _node;
  bool _present;
};

Vec3 PointAt(const tvs::ParametricShape& iShape, double iU, double iV, Vec3* oDu = nullptr,
             Vec3* oDv = nullptr) {
  const double params[2] = {iU, iV};
  double p[3], d[2][3];
  iShape.Evaluate(params, p, d);
  if (oDu) *oDu = Vec3(d[0]);
  if (oDv) *oDv = Vec3(d[1]);
  return Vec3(p);
}

}  // namespace

bool IsShapeNode(const YaxCSNode& iNode) {
  const LeafKind kind = LeafKindOf(iNode.type);
  return iNode.kind == NodeKind::Leaf && (kind == LeafKind::Curve || kind == LeafKind::Surface);
}

std::shared_ptr<const tvs::ParametricShape> ShapeOf(const YaxCSNode& iNode, bool iPresent) {
  if (!IsShapeNode(iNode)) return nullptr;
  return std::make_shared<EntityShape>(iNode, iPresent);
}

// A curve gives its point at parameter 0, a surface the point at the middle of its range: u in [0,
// 2] and v in [0, 1] give (1, 0.5). The derivatives are required by the calls and dropped. Other
// types return false with oOrigin untouched.
bool ReadShapeOrigin(const YaxCSEntity& iEntity, double oOrigin[3]) {
  double d[3], dv[3];
  switch (iEntity.GetType()) {
    case YaxTezType::Curve:
    case YaxTezType::Curve2D: return static_cast<const YaxCSCurve&>(iEntity).EvaluateAt(0.0, oOrigin, d);
    case YaxTezType::RigidSurface: {
      const auto& surface = static_cast<const YaxCSSurface&>(iEntity);
      double u0, u1, v0, v1;
      surface.GetParameterRange(u0, u1, v0, v1);
      return surface.EvaluateAt(0.5 * (u0 + u1), 0.5 * (v0 + v1), oOrigin, d, dv);
    }
    default: return false;
  }
}

tvs::UnitId AddLeafUnit(tvs::Problem& ioProblem, const YaxCSNode& iNode, tvs::UnitKind iKind,
                        const tvs::LeafState& iState, bool iPresent) {
  // A null shape doubles as the test for a plain leaf, so the choice of unit always agrees with
  // IsShapeNode.
  if (auto shape = ShapeOf(iNode, iPresent)) return ioProblem.AddShape(iKind, iState, std::move(shape));
  return ioProblem.AddLeaf(iKind, iState);
}

// A grid search, then Gauss-Newton on the foot of the perpendicular, kept within the range.
void NearestParameters(const tvs::ParametricShape& iShape, const Vec3& iPoint, double oParams[2]) {
  const int count = iShape.ParameterCount();
  double low[2] = {0, 0}, high[2] = {0, 0};
  for (int k = 0; k < count; ++k) iShape.ParameterRange(k, low[k], high[k]);
  // A curve of range 2.5 counts as 3 pieces and gets 96 intervals; the floor of 1 avoids dividing
  // by zero on an empty range. Both ends are sampled.
  const int steps0 = count == 1 ? std::max(1, static_cast<int>(std::ceil(high[0] - low[0])) * kCurveSamples)
                                : kSurfaceSamples;
  const int steps1 = count == 1 ? 0 : kSurfaceSamples;
  double best[2] = {low[0], low[1]}, bestValue = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= steps0; ++i)
    for (int j = 0; j <= steps1; ++j) {
      const double u = low[0] + (high[0] - low[0]) * i / steps0;
      const double v = steps1 ? low[1] + (high[1] - low[1]) * j / steps1 : 0.0;
      const double value = (PointAt(iShape, u, v) - iPoint).Norm();
      if (value < bestValue) best[0] = u, best[1] = v, bestValue = value;
    }
  for (int step = 0; step < kNewtonSteps; ++step) {
    Vec3 du, dv;
    const Vec3 w = PointAt(iShape, best[0], best[1], &du, &dv) - iPoint;
    if (count == 1) {
      const double n = du.Dot(du);
      // A vanishing tangent gives no step; written this way the test also stops on NaN. The best
      // parameter so far is kept.
      if (!(n > 0.0)) break;
      // For C(t) = (2t, 0, 0), the point (3, 1, 0) and t = 1: w.du = -2 and n = 4, so t becomes
      // 1.5, the exact foot. The clamp makes an end of the range the answer when the foot lies
      // beyond it.
      best[0] = std::clamp(best[0] - w.Dot(du) / n, low[0], high[0]);
      continue;
    }
    // Normal equations of the 2 x 2 system [du dv] delta = -w.
    const double a = du.Dot(du), b = du.Dot(dv), c = dv.Dot(dv);
    // Zero where du and dv are parallel or one vanishes, as at a pole; the parameters found so far
    // then stand.
    const double det = a * c - b * b;
    if (!(std::fabs(det) > 0.0)) break;
    const double r0 = -w.Dot(du), r1 = -w.Dot(dv);
    // Cramer's rule. Both right-hand sides were taken before this update, so changing the first
    // parameter does not disturb the second.
    best[0] = std::clamp(best[0] + (c * r0 - b * r1) / det, low[0], high[0]);
    best[1] = std::clamp(best[1] + (a * r1 - b * r0) / det, low[1], high[1]);
  }
  oParams[0] = best[0];
  // Written for curves too, so callers must always pass an array of two.
  oParams[1] = count > 1 ? best[1] : 0.0;
}

double NearestSample(const tvs::ParametricShape& iCurve,
                     const std::function<double(const Vec3&)>& iDistance) {
  double low = 0, high = 0;
  iCurve.ParameterRange(0, low, high);
  const int steps = std::max(1, static_cast<int>(std::ceil(high - low)) * kCurveSamples);
  double best = low, bestValue = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= steps; ++i) {
    const double t = low + (high - low) * i / steps;
    const double value = iDistance(PointAt(iCurve, t, 0));
    // The strict comparison keeps the lowest parameter on ties, so a closed curve whose ends tie
    // reports its start.
    if (value < bestValue) best = t, bestValue = value;
  }
  return best;
}

// A search along the curve, then Newton steps on the stationarity h . C' = 0 of the distance to the
// line, h the part of C(t) - origin across it.
double NearestToLine(const tvs::ParametricShape& iCurve, const Vec3& iOrigin, const Vec3& iDirection) {
  double low = 0, high = 0;
  iCurve.ParameterRange(0, low, high);
  const auto across = [&](const Vec3& v) { return v - iDirection * v.Dot(iDirection); };
  // Newton's steps find any stationary point, a maximum included; starting at the nearest sample
  // is what steers them to the minimum.
  double best = NearestSample(iCurve, [&](const Vec3& p) { return across(p - iOrigin).Norm(); });
  for (int step = 0; step < kNewtonSteps; ++step) {
    Vec3 tangent;
    const Vec3 h = across(PointAt(iCurve, best, 0, &tangent) - iOrigin);
    double second[3];
    // Without a second derivative the result keeps the accuracy of the sampling.
    if (!iCurve.SecondDerivative(best, second)) break;
    const Vec3 tp = across(tangent);
    // The derivative of h . C' along the curve: C' across the line dotted with C', plus h . C''.
    // It is zero for a straight curve parallel to the line, where every parameter is equally near
    // and the sample stands.
    const double slope = tp.Dot(tangent) + h.Dot(Vec3(second));
    if (!(std::fabs(slope) > 0.0)) break;
    best = std::clamp(best - h.Dot(tangent) / slope, low, high);
  }
  return best;
}

// A search around the circle, then golden sections about the best sample.
Vec3 NearestOnCircle(const Place& iCircle, const std::function<double(const Vec3&)>& iDistance) {
  const Vec3& n = iCircle.direction;
  // The coordinate axis least aligned with the normal, so that removing its part along n never
  // leaves a near-zero vector. For n = (0, 0, 1) this gives e1 = (1, 0, 0) and e2 = (0, 1, 0).
  const Vec3 axis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z) ? Vec3{1, 0, 0}
                    : std::fabs(n.y) <= std::fabs(n.z)                                   ? Vec3{0, 1, 0}
                                                                                         : Vec3{0, 0, 1};
  const Vec3 e1 = (axis - n * axis.Dot(n)).Unit(), e2 = n.Cross(e1);
  const auto at = [&](double phi) {
    return iCircle.origin + (e1 * std::cos(phi) + e2 * std::sin(phi)) * iCircle.sizes[0];
  };
  constexpr int kSamples = 720;
  const double step = 2 * std::numbers::pi / kSamples;
  int best = 0;
  for (int i = 1; i < kSamples; ++i)
    if (iDistance(at(i * step)) < iDistance(at(best * step))) best = i;
  // One step of half a degree to each side of the best sample. A negative angle, when the best is
  // sample 0, is harmless because the circle is periodic.
  double low = (best - 1) * step, high = (best + 1) * step;
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  // Each round keeps about 0.618 of the bracket, so 80 rounds shrink it below the resolution of a
  // double. With the sampling, one search calls iDistance about 1600 times.
  for (int k = 0; k < 80; ++k) {
    const double u = high - ratio * (high - low), v = low + ratio * (high - low);
    if (iDistance(at(u)) < iDistance(at(v)))
      high = v;
    else
      low = u;
  }
  return at(0.5 * (low + high));
}

// By turns, from the first circle's centre: the nearest point of one circle to the other's last.
std::pair<Vec3, Vec3> NearestBetweenCircles(const Place& iFirst, const Place& iSecond) {
  Vec3 onFirst = iFirst.origin, onSecond = iSecond.origin;
  for (int round = 0; round < kNearestRounds; ++round) {
    // The second circle goes first because onFirst starts at a centre, which is not yet a point of
    // its circle.
    onSecond = NearestOnCircle(iSecond, [&](const Vec3& y) { return (y - onFirst).Norm(); });
    onFirst = NearestOnCircle(iFirst, [&](const Vec3& x) { return (x - onSecond).Norm(); });
  }
  return {onFirst, onSecond};
}

namespace {

// Of the two points of a circle where the distance to iPoint is stationary (the ends of the diameter
// in line with iPoint's projection on its plane), the one nearer to iNear; iNear's own projection
// onto the circle when iPoint lies on the axis, where every point is stationary.
Vec3 StationaryEndNear(const Place& iCircle, const Vec3& iPoint, const Vec3& iNear) {
  const Vec3& n = iCircle.direction;
  const auto inPlane = [&](const Vec3& x) {
    const Vec3 w = x - iCircle.origin;
    return w - n * w.Dot(n);
  };
  // Makes the on-axis tolerance relative to the sizes involved, with a floor of 1 for small
  // figures.
  const double scale = std::max({1.0, iCircle.sizes[0], (iPoint - iCircle.origin).Norm()});
  Vec3 w = inPlane(iPoint);
  if (w.Norm() <= 1e-12 * scale) w = inPlane(iNear);
  // Both points are on the axis and no direction is preferred; iNear is returned as it is, not
  // projected onto the circle.
  if (w.Norm() <= 1e-12 * scale) return iNear;
  // With centre 0, normal z, radius 2 and iPoint (5, 0, 3), the ends are (2, 0, 0) and (-2, 0, 0);
  // an iNear of (-1, 1, 0) selects the second.
  const Vec3 u = w * (iCircle.sizes[0] / w.Norm());
  const Vec3 a = iCircle.origin + u, b = iCircle.origin - u;
  return (a - iNear).Norm() <= (b - iNear).Norm() ? a : b;
}

}  // namespace

std::pair<Vec3, Vec3> StationaryPairNear(const Place& iCircle, const DistanceTarget& iTarget,
                                         const Vec3& iNear, const Vec3& iNearOther) {
  using Kind = DistanceTarget::Kind;
  const Place& t = iTarget.place;
  Vec3 x = StationaryEndNear(iCircle, iNearOther, iNear), y = iNearOther;
  const double scale = std::max({1.0, iCircle.sizes[0], (x - iNearOther).Norm()});
  for (int round = 0; round < 200; ++round) {
    switch (iTarget.kind) {
      case Kind::Point: y = t.origin; break;
      // The foot on the unbounded line; the direction must be a unit vector.
      case Kind::Line: y = t.origin + t.direction * (x - t.origin).Dot(t.direction); break;
      case Kind::Circle: y = StationaryEndNear(t, x, y); break;
    }
    // Passing the previous x as the near point keeps the iteration on the side it started on,
    // instead of falling back to the nearest end.
    const Vec3 next = StationaryEndNear(iCircle, y, x);
    const bool settled = (next - x).Norm() <= 1e-14 * scale;
    x = next;
    if (settled) break;
  }
  return {x, y};
}

std::optional<FarStationary> FarStationaryOnCircle(const YaxCSNode& iCircle, const YaxCSNode& iOther,
                                                   const Vec3& iNear, const std::optional<Vec3>& iNearOther) {
  using Kind = DistanceTarget::Kind;
  if (LeafKindOf(iCircle.type) != LeafKind::Circle) return std::nullopt;
  const LeafKind other = LeafKindOf(iOther.type);
  DistanceTarget target{Kind::Point, PresentPlace(iOther)};
  // A cylinder is handled through its axis, since a distance to the axis and one to the surface
  // differ by the radius and are stationary together.
  if (other == LeafKind::Line || other == LeafKind::Cylinder)
    target.kind = Kind::Line;
  else if (other == LeafKind::Circle)
    target.kind = Kind::Circle;
  else if (other != LeafKind::Point)
    return std::nullopt;
  const Place circle = PresentPlace(iCircle);
  const auto apart = [&](const Vec3& x) { return (x - NearestOn(iOther, x)).Norm(); };
  const auto [x, y] =
      StationaryPairNear(circle, target, iNear, iNearOther.value_or(NearestOn(iOther, iNear)));
  // For a cylinder y lies on the axis, so the distance is measured again to the cylinder itself.
  const double distance = other == LeafKind::Cylinder ? apart(x) : (x - y).Norm();
  const double nearest = apart(NearestOnCircle(circle, apart));
  // For radius 2 and a point 5 from the centre in the plane, the distances are 3 and 7: a help
  // point on the far side yields 7, one on the near side yields none. The relative margin keeps
  // rounding from passing the nearest point off as a far one.
  if (!(distance > nearest + 1e-9 * std::max({1.0, circle.sizes[0], distance}))) return std::nullopt;
  return FarStationary{x, distance};
}

// From the curve's sample nearest to the circle, then by turns.
Vec3 NearestCircleToCurve(const Place& iCircle, const tvs::ParametricShape& iCurve, double& oT) {
  const auto toCircle = [&](const Vec3& x) {
    const Vec3 gap = x - iCircle.origin;
    const double z = gap.Dot(iCircle.direction);
    // Distance to the circle in closed form from the radial gap and the height: for radius 2, a
    // point 5 out and 4 up gives hypot(3, 4) = 5. This spares a circle search at each curve
    // sample.
    return std::hypot((gap - iCircle.direction * z).Norm() - iCircle.sizes[0], z);
  };
  double t[2] = {NearestSample(iCurve, toCircle), 0.0};
  Vec3 onCircle = iCircle.origin;
  for (int round = 0; round < kNearestRounds; ++round) {
    const Vec3 onCurve = PointAt(iCurve, t[0], 0);
    onCircle = NearestOnCircle(iCircle, [&](const Vec3& x) { return (x - onCurve).Norm(); });
    // Repeats the whole grid search each round, so the curve parameter may move to another piece
    // as the circle's point shifts.
    NearestParameters(iCurve, onCircle, t);
  }
  oT = t[0];
  return onCircle;
}

std::vector<std::array<double, 2>> SampleParameters(const tvs::ParametricShape& iShape) {
  std::vector<std::array<double, 2>> params;
  double low[2] = {0, 0}, high[2] = {0, 0};
  for (int k = 0; k < iShape.ParameterCount(); ++k) iShape.ParameterRange(k, low[k], high[k]);
  if (iShape.ParameterCount() == 1) {
    // Rounding keeps a range of 2.0000001 at two pieces, giving 16 intervals and 17 points; a
    // range below half a unit still counts as one piece.
    const int intervals = kCurveIntervals * std::max(1, static_cast<int>(std::lround(high[0] - low[0])));
    for (int i = 0; i <= intervals; ++i) params.push_back({low[0] + (high[0] - low[0]) * i / intervals, 0.0});
    return params;
  }
  // The second parameter varies fastest, so point (i, j) has index 5i + j.
  for (int i = 0; i < kSurfaceGrid; ++i)
    for (int j = 0; j < kSurfaceGrid; ++j)
      params.push_back({low[0] + (high[0] - low[0]) * i / (kSurfaceGrid - 1),
                        low[1] + (high[1] - low[1]) * j / (kSurfaceGrid - 1)});
  return params;
}

std::vector<Vec3> SamplePoints(const tvs::ParametricShape& iShape) {
  std::vector<Vec3> points;
  for (const auto& at : SampleParameters(iShape)) points.push_back(PointAt(iShape, at[0], at[1]));
  return points;
}

Vec3 ShapePointAt(const tvs::ParametricShape& iShape, const double iParams[2]) {
  return PointAt(iShape, iParams[0], iParams[1]);
}

// The ends count as inside and there is no tolerance, so parameters clamped by NearestParameters
// pass. For a curve iParams[1] is not looked at.
bool InParameterRange(const tvs::ParametricShape& iShape, const double iParams[2]) {
  for (int k = 0; k < iShape.ParameterCount(); ++k) {
    double low = 0, high = 0;
    iShape.ParameterRange(k, low, high);
    if (iParams[k] < low || iParams[k] > high) return false;
  }
  return true;
}

}  // namespace torvane::solver
