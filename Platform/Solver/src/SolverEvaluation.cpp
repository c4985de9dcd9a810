/*
 * Measures dimensions from the places as they stand and judges whether a statement holds there,
 * without moving geometry. MeasureDimension goes straight to the closed formulas and nearest-pair
 * searches. Evaluator also adds the arguments as fixed units to its own problem, lends their ids
 * to the nodes, states the constraint, reads its discrepancy and takes the statement out again.
 * Argument units stay for later calls, so one Evaluator serves only while places and variable
 * values do not change. The nodes are written during a call although they arrive as const, so
 * evaluations that share nodes must not overlap.
 */
#include "SolverEvaluation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "SolverPlaces.h"
#include "SolverShapes.h"
#include "SolverStatement.h"
#include "SolverVectors.h"

namespace torvane::solver {

namespace {

// When ok is false no formula covered the type or pair, and the value carries no meaning.
struct Measured {
  bool ok = false;
  double value = 0.0;
};

// Reads only the origin of the first place and relies on a unit plane normal. For a line, axis or
// second plane the result is the distance of the whole only when it runs parallel to the plane.
double OffsetFromPlane(const Place& iPoint, const Place& iPlane) {
  return std::fabs((iPoint.origin - iPlane.origin).Dot(iPlane.direction));
}
// With a unit direction the cross product has the length of the gap's part across the axis: a gap
// of (3, 4, 5) from an axis along z gives (4, -3, 0), so 5.
double DistanceToAxis(const Place& iPoint, const Place& iAxis) {
  return (iPoint.origin - iAxis.origin).Cross(iAxis.direction).Norm();
}
// The length of the common perpendicular; for parallel lines, their distance apart.
double LinesApart(const Place& a, const Place& b) {
  const Vec3 n = a.direction.Cross(b.direction);
  const double s = n.Norm();
  // The cross product of unit directions has the sine of their angle as its length. Near zero its
  // direction is only rounding noise, and scaling by 1/s would magnify it.
  if (s < 1e-12) return DistanceToAxis(b, a);
  return std::fabs((b.origin - a.origin).Dot(n * (1.0 / s)));
}

// From a point to the nearest point of a circle: hypot(rho - r, z).
double DistanceToCircle(const Place& iPoint, const Place& iCircle) {
  // The gap splits into z along the circle's axis and rho across it. With radius 5 and a gap of
  // (8, 0, 4) about the z axis, rho - r is 3 and z is 4, so the distance is 5.
  const Vec3 gap = iPoint.origin - iCircle.origin;
  const double z = gap.Dot(iCircle.direction);
  return std::hypot((gap - iCircle.direction * z).Norm() - iCircle.sizes[0], z);
}

// A skin distance to a round surface of radius r from a centre or axis distance c.
double Skin(double iC, double iR) { return std::fabs(iC - iR); }

// Between the skins of two rounds whose carriers lie c apart: the larger radius less the smaller and
// c when one lies wholly inside the other, as the statement judges it, else c less both radii.
double RoundsApart(double iC, double iR1, double iR2) {
  // With radii 10 and 3, carriers 2 apart give 2 + 3 < 10, so the inner round is 10 - 3 - 2 = 5
  // from the outer skin; carriers 15 apart give 15 - 13 = 2.
  const double larger = std::max(iR1, iR2), smaller = std::min(iR1, iR2);
  return iC + smaller < larger ? larger - smaller - iC : Skin(iC, iR1 + iR2);
}

// Where the distance is found from a nearest pair: circles to lines, cylinders, circles and rigid
// curves, and lines to rigid curves (ka before kb).
Measured MeasureNearestPair(const YaxCSNode& iA, const YaxCSNode& iB, LeafKind ka, LeafKind kb,
                            const Place& pa, const Place& pb) {
  using K = LeafKind;
  // Takes the first place as an axis, so it is used only in the branches where that place is a
  // line.
  const auto fromAxis = [&](const Vec3& x) { return (x - pa.origin).Cross(pa.direction).Norm(); };
  // The search gets the measure itself as the function to make small, and the point it finds is
  // then measured with the same function.
  if (ka == K::Line && kb == K::Circle) return {true, fromAxis(NearestOnCircle(pb, fromAxis))};
  if (ka == K::Circle && kb == K::Circle) {
    const auto [x, y] = NearestBetweenCircles(pa, pb);
    return {true, (x - y).Norm()};
  }
  if (ka == K::Circle && kb == K::Cylinder) {
    const auto skin = [&](const Vec3& x) {
      return Skin((x - pb.origin).Cross(pb.direction).Norm(), pb.sizes[0]);
    };
    return {true, skin(NearestOnCircle(pa, skin))};
  }
  // Whatever is neither a line nor a circle against a rigid curve ends here as not measured.
  if (kb != K::Curve || (ka != K::Line && ka != K::Circle)) return {};
  const auto curve = ShapeOf(iB, true);
  if (!curve) return {};
  // A curve uses only the first parameter; the second is a filler, and the derivatives are
  // computed but dropped.
  const auto pointAt = [&](double t) {
    const double params[2] = {t, 0.0};
    double point[3], derivatives[2][3];
    curve->Evaluate(params, point, derivatives);
    return Vec3(point);
  };
  if (ka == K::Line) return {true, fromAxis(pointAt(NearestToLine(*curve, pa.origin, pa.direction)))};
  // The search fills t with the curve's parameter at its end of the pair, and pointAt turns it
  // back into a point.
  double t = 0.0;
  const Vec3 onCircle = NearestCircleToCurve(pa, *curve, t);
  return {true, (onCircle - pointAt(t)).Norm()};
}

// A distance from a circle that its help point measures at a stationary point farther than the nearest.
std::optional<double> FarDistance(const YaxCSNode& iNode) {
  const auto* constraint = GeometricOf(iNode);
  if (!constraint) return std::nullopt;
  // Both help points are read before any search, because the search from one argument is also
  // given the help of the other, if there is any.
  std::optional<Vec3> help[2];
  for (int i = 0; i < 2; ++i) {
    double point[3];
    if (constraint->GetHelpPoint(static_cast<const YaxCSGeometryLeaf*>(iNode.args[i]->entity), point))
      help[i] = Vec3(point);
  }
  for (int i = 0; i < 2; ++i)
    if (help[i])
      if (const auto far = FarStationaryOnCircle(*iNode.args[i], *iNode.args[1 - i], *help[i], help[1 - i]))
        return far->distance;
  return std::nullopt;
}

Measured MeasureDistance(const YaxCSNode& iNode) {
  const auto& args = iNode.args;
  // The third argument gives a direction, and the distance is the gap projected on it: from (0, 0,
  // 0) to (3, 4, 0) along x it is 3, not 5.
  if (args.size() == 3) {
    const Place p = PresentPlace(*args[0]), q = PresentPlace(*args[1]), l = PresentPlace(*args[2]);
    return {true, std::fabs((q.origin - p.origin).Dot(l.direction))};
  }
  // Asked before the formulas below, which answer with the nearest distance and would hide a
  // farther stationary one chosen by help.
  if (const auto far = FarDistance(iNode)) return {true, *far};
  int a = 0, b = 1;
  LeafKind ka = LeafKindOf(args[0]->type), kb = LeafKindOf(args[1]->type);
  // Puts the pair in the order of the LeafKind enumeration, so that each pair is listed once: a
  // plane and a point are measured as a point and a plane. Reordering the enumeration would make
  // tests below unreachable.
  if (kb < ka) std::swap(a, b), std::swap(ka, kb);
  const Place pa = PresentPlace(*args[a]), pb = PresentPlace(*args[b]);
  using K = LeafKind;
  // Read for every kind, but used only in branches where the first size is a radius.
  const double ra = pa.sizes[0], rb = pb.sizes[0];
  if (ka == K::Point && kb == K::Point) return {true, (pa.origin - pb.origin).Norm()};
  if (ka == K::Point && kb == K::Line) return {true, DistanceToAxis(pa, pb)};
  if (ka == K::Point && kb == K::Circle) return {true, DistanceToCircle(pa, pb)};
  if (ka == K::Point && kb == K::Plane) return {true, OffsetFromPlane(pa, pb)};
  if (ka == K::Point && kb == K::Cylinder) return {true, Skin(DistanceToAxis(pa, pb), rb)};
  if (ka == K::Point && kb == K::Sphere) return {true, Skin((pa.origin - pb.origin).Norm(), rb)};
  if (ka == K::Line && kb == K::Line) return {true, LinesApart(pa, pb)};
  if (ka == K::Line && kb == K::Plane) return {true, OffsetFromPlane(pa, pb)};
  if (ka == K::Line && kb == K::Cylinder) return {true, Skin(LinesApart(pa, pb), rb)};
  if (ka == K::Line && kb == K::Sphere) return {true, Skin(DistanceToAxis(pb, pa), rb)};
  // A tilted circle reaches towards the plane by its radius times the sine of the tilt. With the
  // centre 10 away and radius 4, an upright circle is 6 from the plane and a parallel one 10.
  if (ka == K::Circle && kb == K::Plane)
    return {true, std::fabs(OffsetFromPlane(pa, pb) - ra * pa.direction.Cross(pb.direction).Norm())};
  if (ka == K::Circle && kb == K::Sphere) return {true, Skin(DistanceToCircle(pb, pa), rb)};
  if (ka == K::Plane && kb == K::Plane) return {true, OffsetFromPlane(pb, pa)};
  if (ka == K::Plane && kb == K::Cylinder) return {true, Skin(OffsetFromPlane(pb, pa), rb)};
  if (ka == K::Plane && kb == K::Sphere) return {true, Skin(OffsetFromPlane(pb, pa), rb)};
  if (ka == K::Cylinder && kb == K::Cylinder) return {true, RoundsApart(LinesApart(pa, pb), ra, rb)};
  if (ka == K::Cylinder && kb == K::Sphere) return {true, RoundsApart(DistanceToAxis(pb, pa), ra, rb)};
  if (ka == K::Sphere && kb == K::Sphere) return {true, RoundsApart((pa.origin - pb.origin).Norm(), ra, rb)};
  return MeasureNearestPair(*args[a], *args[b], ka, kb, pa, pb);
}

// Signed in (-pi, pi] about an axis: atan2((d x e) . axis, d . e).
double SignedAngle(const Vec3& d, const Vec3& e, const Vec3& axis) {
  return std::atan2(d.Cross(e).Dot(axis), d.Dot(e));
}

Measured MeasureAngle(const YaxCSNode& iNode) {
  const auto& args = iNode.args;
  const Place a = PresentPlace(*args[0]), b = PresentPlace(*args[1]);
  if (args.size() == 3)
    return {true, SignedAngle(a.direction, b.direction, PresentPlace(*args[2]).direction)};
  // About the sketch normal the angle has a sign: from x to y about z it is +pi/2, from y to x
  // -pi/2. The test for a sketch is needed because two lines without one would otherwise compare
  // as equal.
  if (args[0]->type == YaxTezType::Line2D && args[1]->type == YaxTezType::Line2D && args[0]->sketch &&
      args[0]->sketch == args[1]->sketch)
    return {true, SignedAngle(a.direction, b.direction, PresentPlace(*args[0]->sketch).direction)};
  return {true, AngleBetween(a.direction, b.direction)};
}

// Sizes are read directly from the place of the single argument. A type that is no dimension
// answers not ok.
Measured Measure(const YaxCSNode& iNode) {
  switch (iNode.type) {
    case YaxTezType::Distance: return MeasureDistance(iNode);
    case YaxTezType::Angle: return MeasureAngle(iNode);
    case YaxTezType::Radius:
    case YaxTezType::ApexAngle:
    case YaxTezType::MajorRadius: return {true, PresentPlace(*iNode.args[0]).sizes[0]};
    case YaxTezType::MinorRadius: return {true, PresentPlace(*iNode.args[0]).sizes[1]};
    default: return {};
  }
}

// Lends the arguments unit ids of the evaluation problem for the time of one statement, so that the
// node's ids in the model's own problem are left as they were.
class LentUnits {
 public:
  // All ids are saved before any is lent. A node that occurs twice, as a repeated argument or a
  // shared sketch, is therefore saved twice with the same original ids, and the order of restoring
  // does not matter.
  explicit LentUnits(const YaxCSNode& iNode) : _node(const_cast<YaxCSNode&>(iNode)) {
    for (YaxCSNode* arg : _node.args) {
      if (arg) _saved.push_back({arg, arg->unit, arg->planeUnit});
      if (arg && arg->sketch) _saved.push_back({arg->sketch, arg->sketch->unit, arg->sketch->planeUnit});
    }
    if (_node.variable) _saved.push_back({_node.variable, _node.variable->unit, _node.variable->planeUnit});
  }
  // Restoring in the destructor also covers the early return for a constraint that cannot be
  // stated.
  ~LentUnits() {
    for (const auto& [node, unit, plane] : _saved) node->unit = unit, node->planeUnit = plane;
  }

 private:
  struct Saved {
    YaxCSNode* node;
    tvs::UnitId unit, plane;
  };
  YaxCSNode& _node;
  std::vector<Saved> _saved;
};

tvs::LeafState StateOf(const Place& iPlace) {
  tvs::LeafState state;
  iPlace.origin.CopyTo(state.origin);
  iPlace.direction.CopyTo(state.direction);
  state.sizes[0] = iPlace.sizes[0];
  state.sizes[1] = iPlace.sizes[1];
  return state;
}

}  // namespace

// On a false answer the output keeps its former value.
bool MeasureDimension(const YaxCSNode& iNode, double& oValue) {
  const Measured measured = Measure(iNode);
  if (measured.ok) oValue = measured.value;
  return measured.ok;
}

// A fresh Evaluator per call, so that places may change between calls.
Evaluation Evaluate(const SolverModel& iModel, const YaxCSNode& iNode) { return Evaluator(iModel)(iNode); }

// The tolerances are taken once; a later change in the model does not reach this problem.
Evaluator::Evaluator(const SolverModel& iModel) {
  _problem.SetTolerances(iModel.linearTolerance, iModel.angularTolerance);
}

Evaluation Evaluator::operator()(const YaxCSNode& iNode) {
  Evaluation result;
  for (const YaxCSNode* arg : iNode.args)
    if (!arg && iNode.kind != NodeKind::Pattern) return result;
  // Measured independently of the statement below, so a result may have a value and still not be
  // evaluable.
  const Measured measured = IsDimensionType(iNode.type) ? Measure(iNode) : Measured{};
  result.hasValue = measured.ok;
  result.value = measured.value;

  // Must come before the first id is written, or the lent ids would be saved as the node's own.
  LentUnits lent(iNode);
  const auto fixedScalar = [&](const YaxCSNode& iVariable) {
    const tvs::UnitId unit =
        _problem.AddScalar(static_cast<const YaxCSVariable*>(iVariable.entity)->GetValue());
    _problem.Fix(unit);
    return unit;
  };
  for (YaxCSNode* arg : iNode.args) {
    if (!arg || !arg->IsActive()) continue;
    // Only the first meeting adds a unit; later calls find it here, with the place it had then.
    auto [found, added] = _arguments.try_emplace(arg);
    Units& units = found->second;
    if (added && arg->kind == NodeKind::Variable) {
      units.unit = fixedScalar(*arg);
    } else if (added) {
      const tvs::LeafState state = StateOf(PresentPlace(*arg));
      units.unit =
          AddLeafUnit(_problem, *arg, arg->kind == NodeKind::Sketch ? tvs::UnitKind::Plane : UnitKindOf(*arg),
                      state, true);
      // Here a sketch is a plain fixed plane, so its plane and its unit are the same.
      units.plane = units.unit;
      _problem.Fix(units.unit);
    }
    // Written for known arguments too, because the previous call put the node's own ids back when
    // it ended.
    arg->unit = units.unit;
    if (arg->kind != NodeKind::Variable) arg->planeUnit = units.plane;
  }
  // Two 2D lines of one sketch measure their angle about its normal.
  for (YaxCSNode* arg : iNode.args) {
    if (!arg || !arg->sketch || !arg->sketch->IsActive()) continue;
    YaxCSNode* sketch = arg->sketch;
    auto [found, added] = _sketchPlanes.try_emplace(sketch, tvs::kInvalid);
    if (added) {
      found->second = _problem.AddLeaf(tvs::UnitKind::Plane, StateOf(PresentPlace(*sketch)));
      _problem.Fix(found->second);
    }
    sketch->planeUnit = found->second;
  }
  if (iNode.variable && iNode.variable->IsActive()) {
    auto [found, added] = _variables.try_emplace(iNode.variable, tvs::kInvalid);
    if (added) found->second = fixedScalar(*iNode.variable);
    iNode.variable->unit = found->second;
  }
  // What the statements add (auxiliary and help scalars) goes with them.
  const tvs::UnitId ownUnits = _problem.UnitCount();
  const StatementOptions full{false, tvs::Priority::Hard(), true};
  const tvs::ConstraintId whole = StateConstraint(_problem, iNode, full);
  if (whole == tvs::kInvalid) {
    _problem.DropUnitsFrom(ownUnits);
    return result;
  }
  result.evaluable = true;
  result.discrepancy = _problem.Discrepancy(whole);
  // The discrepancy counts in tolerances, so 1.0 is the limit. If the whole statement holds, its
  // logical part holds with it.
  result.logicalHolds = result.discrepancy <= 1.0;
  // A dimension may fail by its value alone, so it is stated once more without it. If nothing can
  // be stated then, the logical part counts as holding.
  if (!result.logicalHolds && IsDimensionType(iNode.type)) {
    const tvs::ConstraintId logical = StateConstraint(_problem, iNode, {true, tvs::Priority::Hard(), true});
    result.logicalHolds = logical == tvs::kInvalid || _problem.Discrepancy(logical) <= 1.0;
    if (logical != tvs::kInvalid) _problem.DropLastConstraint();
  }
  // Constraints are dropped last in, first out: the logical one is gone by now, so this removes
  // the whole statement. The units it added follow.
  _problem.DropLastConstraint();
  _problem.DropUnitsFrom(ownUnits);
  return result;
}

}  // namespace torvane::solver
