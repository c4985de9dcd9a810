// The translation of each constraint kind and pair into the core's residual primitives.
#include "SolverStatement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <tuple>

#include "SolverContacts.h"
#include "SolverPlaces.h"
#include "SolverShapes.h"

namespace torvane::solver {

namespace {

using tvs::Feature;
using tvs::Primitive;
using P = tvs::PrimitiveKind;
using K = LeafKind;

// Directions closer than this (radians) count as parallel when a contact kind is chosen at the start.
constexpr double kParallelAtStart = 1e-9;
// Lengths closer than this, relative to the leaves' size, count as equal when a contact kind is chosen.
constexpr double kTouchingAtStart = 1e-9;

// One size of an argument in a sum of sizes.
struct SizeTerm {
  int arg;
  int index;
  double coefficient;
};

class Statement {
 public:
  Statement(ScalarSink* ioSink, const YaxCSNode& iNode, const StatementOptions& iOptions)
      : _sink(ioSink), _node(iNode), _options(iOptions) {}

  bool Dry() const { return _sink == nullptr; }
  ScalarSink* Sink() const { return _sink; }
  const YaxCSNode& Node() const { return _node; }
  bool LogicalOnly() const { return _options.logicalOnly; }
  bool Present() const { return _options.present; }
  int Count() const { return static_cast<int>(_node.args.size()); }
  LeafKind KindOf(int i) const { return LeafKindOf(_node.args[i]->type); }
  const YaxCSNode& Arg(int i) const { return *_node.args[i]; }

  tvs::UnitId Unit(int i) const {
    const YaxCSNode& arg = *_node.args[i];
    return arg.kind == NodeKind::Sketch ? arg.planeUnit : arg.unit;
  }
  Feature O(int i) const { return Feature::OriginOf(Unit(i)); }
  Feature D(int i) const { return Feature::DirectionOf(Unit(i)); }
  Feature S(int i, int k) const { return Feature::SizeOf(Unit(i), k); }
  Place Start(int i) const { return PlaceOf(_node.args[i]->Placed().start.state); }
  // The place from which the statement starts: the start place, or the present one.
  Place Initial(int i) const { return _options.present ? PresentPlace(*_node.args[i]) : Start(i); }

  // The imposed dimension: the bound variable, or the value without its sign.
  tvs::Dimension Dim() const {
    if (_node.variable && _node.variable->IsActive()) return tvs::Dimension::Bound(_node.variable->unit);
    return tvs::Dimension::Of(std::fabs(ImposedValue(_node)));
  }
  bool DimIsZero() const {
    return !(_node.variable && _node.variable->IsActive()) && ImposedValue(_node) == 0.0;
  }

  void Add(Primitive iPrimitive) {
    if (!Dry()) _primitives.push_back(std::move(iPrimitive));
  }
  void AddDimensioned(Primitive iPrimitive) {
    if (!_options.logicalOnly) Add(std::move(iPrimitive));
  }

  // An auxiliary scalar equal to sum(coefficient x size) + constant + dimSign x dimension, tied to
  // them inside this constraint; answers it as a bound dimension.
  tvs::Dimension SizeSum(std::initializer_list<SizeTerm> iTerms, double iConstant, double iDimSign) {
    if (Dry()) return tvs::Dimension::Of(0.0);
    const bool bound = iDimSign != 0.0 && _node.variable && _node.variable->IsActive();
    const double dimValue = iDimSign != 0.0 && !bound ? std::fabs(ImposedValue(_node)) : 0.0;
    const double variableValue =
        !bound ? 0.0
               : (_options.present ? static_cast<const YaxCSVariable*>(_node.variable->entity)->GetValue()
                                   : _node.variable->startValue);
    double startValue = iConstant + iDimSign * (bound ? variableValue : dimValue);
    Primitive sum;
    sum.kind = P::Linear;
    std::vector<tvs::UnitId> scalars;
    std::vector<double> coefficients;
    for (const SizeTerm& term : iTerms) {
      const double size = _options.present ? Arg(term.arg).Placed().written.sizes[term.index]
                                           : Arg(term.arg).Placed().start.state.sizes[term.index];
      startValue += term.coefficient * size;
      const tvs::UnitId mirror = _sink->AddAuxiliary(size);
      Primitive tie;
      tie.kind = P::SizeRelation;
      tie.s0 = Feature::ValueOf(mirror);
      tie.s1 = S(term.arg, term.index);
      tie.dim = tvs::Dimension{0.0, tvs::kInvalid, 1.0};
      Add(std::move(tie));
      scalars.push_back(mirror);
      coefficients.push_back(-term.coefficient);
    }
    if (bound) {
      scalars.push_back(_node.variable->unit);
      coefficients.push_back(-iDimSign);
    }
    const tvs::UnitId aux = _sink->AddAuxiliary(startValue);
    scalars.insert(scalars.begin(), aux);
    coefficients.insert(coefficients.begin(), 1.0);
    sum.scalars = std::move(scalars);
    sum.coefficients = std::move(coefficients);
    sum.constant = -(iConstant + iDimSign * dimValue);
    Add(std::move(sum));
    return tvs::Dimension::Bound(aux);
  }

  std::vector<Primitive> TakePrimitives() { return std::move(_primitives); }

 private:
  ScalarSink* _sink;
  const YaxCSNode& _node;
  StatementOptions _options;
  std::vector<Primitive> _primitives;
};

Primitive Make(P iKind) {
  Primitive p;
  p.kind = iKind;
  return p;
}
Primitive Two(P iKind, Feature iP, Feature iQ) {
  Primitive p = Make(iKind);
  p.p = iP;
  p.q = iQ;
  return p;
}
Primitive Dirs(P iKind, Feature iD, Feature iE, tvs::Sign iSign = tvs::Sign::Auto) {
  Primitive p = Make(iKind);
  p.d = iD;
  p.e = iE;
  p.sign = iSign;
  return p;
}
Primitive PointOnLine(Feature iP, Feature iQ, Feature iD) {
  Primitive p = Two(P::PointOnLine, iP, iQ);
  p.d = iD;
  return p;
}
Primitive PlaneOffset(Feature iP, Feature iQ, Feature iD, tvs::Dimension iDim, tvs::Sign iSign) {
  Primitive p = Two(P::PointPlaneOffset, iP, iQ);
  p.d = iD;
  p.dim = iDim;
  p.sign = iSign;
  return p;
}
Primitive PointDistance(Feature iP, Feature iQ, tvs::Dimension iDim) {
  Primitive p = Two(P::PointPointDistance, iP, iQ);
  p.dim = iDim;
  return p;
}
Primitive LineDistance(Feature iP, Feature iQ, Feature iD, tvs::Dimension iDim) {
  Primitive p = Two(P::PointLineDistance, iP, iQ);
  p.d = iD;
  p.dim = iDim;
  return p;
}
Primitive LinesDistance(Feature iP, Feature iD, Feature iQ, Feature iE, tvs::Dimension iDim) {
  Primitive p = Two(P::LineLineDistance, iP, iQ);
  p.d = iD;
  p.e = iE;
  p.dim = iDim;
  return p;
}
Primitive EqualSizes(Feature iS0, Feature iS1) {
  Primitive p = Make(P::SizeRelation);
  p.s0 = iS0;
  p.s1 = iS1;
  p.dim = tvs::Dimension{0.0, tvs::kInvalid, 1.0};
  return p;
}
// A point on a surface: its origin, its direction unless it is a sphere, its sizes (the second for
// a torus only).
Primitive OnSurface(P iKind, Feature iP, const Statement& iS, int iSurface, Feature iSize0) {
  Primitive p = Two(iKind, iP, iS.O(iSurface));
  const LeafKind kind = iS.KindOf(iSurface);
  if (kind != K::Sphere) p.d = iS.D(iSurface);
  p.s0 = iSize0;
  if (kind == K::Torus) p.s1 = iS.S(iSurface, 1);
  return p;
}

tvs::Sign SignOf(int iCode, int iPlus, int iMinus) {
  if (iCode == iPlus) return tvs::Sign::Plus;
  if (iCode == iMinus) return tvs::Sign::Minus;
  return tvs::Sign::Auto;
}

tvs::Sign AlignmentSign(const YaxCSNode& iNode) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(iNode.entity);
  return constraint ? SignOf(constraint->GetAlignment(), YaxCAlignmentSame, YaxCAlignmentOpposite)
                    : tvs::Sign::Auto;
}

// The side of the other argument with respect to the plane argument iPlane, as set on a distance.
tvs::Sign HalfSpaceSign(const Statement& iS, int iPlane) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(iS.Node().entity);
  if (!constraint) return tvs::Sign::Auto;
  const auto* leaf = static_cast<const YaxCSGeometryLeaf*>(iS.Arg(iPlane).entity);
  return SignOf(constraint->GetHalfSpace(leaf), YaxTezHalfSpaceFront, YaxTezHalfSpaceBack);
}

// Outside (+1) or inside (-1) for a contact of round surfaces, as set or as at the start.
double ContactSide(const Statement& iS, double iStartDistance, double iR1, double iR2) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(iS.Node().entity);
  const int set = constraint ? constraint->GetSurfaceOrientation() : 0;
  const int orientation = set != 0 ? set : (constraint ? constraint->GetStoredSurfaceOrientation() : 0);
  if (orientation == YaxTezSurfaceOrientationOutside) return 1.0;
  if (orientation == YaxTezSurfaceOrientationInside) return -1.0;
  return std::fabs(iStartDistance - (iR1 + iR2)) <= std::fabs(iStartDistance - std::fabs(iR1 - iR2)) ? 1.0
                                                                                                     : -1.0;
}

double AxisDistance(const Place& iPoint, const Place& iAxis) {
  return (iPoint.origin - iAxis.origin).Cross(iAxis.direction).Norm();
}

bool StartParallel(const Place& a, const Place& b) {
  const double angle = AngleBetween(a.direction, b.direction);
  return angle < kParallelAtStart || std::numbers::pi - angle < kParallelAtStart;
}

// The distance between two lines: along their common perpendicular, or apart when parallel.
double LinesDistanceAt(const Place& a, const Place& b) {
  if (StartParallel(a, b)) return AxisDistance(b, a);
  const Vec3 normal = a.direction.Cross(b.direction).Unit();
  return std::fabs((b.origin - a.origin).Dot(normal));
}

// From a point to the nearest point of a circle (centre, normal, radius): hypot(rho - r, z).
double DistanceToCircle(const Vec3& iPoint, const Place& iCircle) {
  const Vec3 gap = iPoint - iCircle.origin;
  const double z = gap.Dot(iCircle.direction);
  return std::hypot((gap - iCircle.direction * z).Norm() - iCircle.sizes[0], z);
}

// Sorted argument positions: the lower kind first, so that each pair is written once.
struct Pair {
  int a = 0, b = 1;
  K ka, kb;
};
Pair Sorted(const Statement& iS) {
  Pair pair{0, 1, iS.KindOf(0), iS.KindOf(1)};
  if (pair.kb < pair.ka) {
    std::swap(pair.a, pair.b);
    std::swap(pair.ka, pair.kb);
  }
  return pair;
}

// The help parameters stored on the constraint for a contact on the rigid shape argument iShape, if any.
bool StoredHelpParameters(const Statement& iS, int iShape, const tvs::ParametricShape& iEvaluator,
                          double oParams[2]) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(iS.Node().entity);
  const YaxCSEntity* leaf = iS.Arg(iShape).entity;
  if (constraint)
    for (const YaxCSGeomConstraint::HelpData& help : constraint->GetHelpData())
      if (help.key == leaf && help.parameterCount >= iEvaluator.ParameterCount()) {
        oParams[0] = help.parameters[0];
        oParams[1] = help.parameters[1];
        return true;
      }
  return false;
}

// Those stored, else those of the shape's point nearest to iNear.
void HelpParameters(const Statement& iS, int iShape, const tvs::ParametricShape& iEvaluator,
                    const Vec3& iNear, double oParams[2]) {
  if (!StoredHelpParameters(iS, iShape, iEvaluator, oParams)) NearestParameters(iEvaluator, iNear, oParams);
}

// A point (a leaf's origin, or a point fixed on a rigid shape) lies on the leaf argument b; iNear is
// that point at the place the statement starts from, where a contact on a rigid shape begins.
bool PointOn(Statement& s, Feature iPoint, const Vec3& iNear, int b, bool iStoredHelp) {
  switch (s.KindOf(b)) {
    case K::Point: s.Add(Two(P::Coincident, iPoint, s.O(b))); return true;
    case K::Line: s.Add(PointOnLine(iPoint, s.O(b), s.D(b))); return true;
    case K::Circle: s.Add(OnSurface(P::PointOnCircle, iPoint, s, b, s.S(b, 0))); return true;
    case K::Plane:
      s.Add(PlaneOffset(iPoint, s.O(b), s.D(b), tvs::Dimension::Of(0), tvs::Sign::Auto));
      return true;
    case K::Cylinder: s.Add(OnSurface(P::PointOnCylinder, iPoint, s, b, s.S(b, 0))); return true;
    case K::Cone: s.Add(OnSurface(P::PointOnCone, iPoint, s, b, s.S(b, 0))); return true;
    case K::Sphere: s.Add(OnSurface(P::PointOnSphere, iPoint, s, b, s.S(b, 0))); return true;
    case K::Torus: s.Add(OnSurface(P::PointOnTorus, iPoint, s, b, s.S(b, 0))); return true;
    case K::Curve:
    case K::Surface: {
      if (s.Dry()) return true;
      const auto shape = ShapeOf(s.Arg(b), s.Present());
      if (!shape) return false;
      Primitive on = Make(P::PointOnShape);
      on.p = iPoint;
      on.shape = s.Unit(b);
      if (iStoredHelp)
        HelpParameters(s, b, *shape, iNear, on.helpParameters);
      else
        NearestParameters(*shape, iNear, on.helpParameters);
      s.Add(std::move(on));
      return true;
    }
    default: return false;
  }
}

Feature LocalPointOf(tvs::UnitId iUnit, const Vec3& iAtStart) {
  Feature f;
  f.unit = iUnit;
  f.role = Feature::Role::LocalPoint;
  iAtStart.CopyTo(f.local);
  return f;
}

// A rigid shape a lies wholly in leaf b (or, at equal dimension, on the same locus): points spread
// over it, fixed on it, lie on b. They are as many as the shape needs to be settled on any locus, so
// that most of them are consistently redundant.
bool ShapeOn(Statement& s, int a, int b) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(a), s.Present());
  if (!shape) return false;
  for (const Vec3& sample : SamplePoints(*shape))
    if (!PointOn(s, LocalPointOf(s.Unit(a), sample), sample, b, false)) return false;
  return true;
}

// A line or circle that lies in a rigid surface lies along one curve of it on which a parameter stays:
// the one that varies least, for its range, over the parameters of the points at the start. The
// points share that parameter, which keeps a turn of the line or circle that holds them on the surface
// only to second order (a line turned about the normal of a cylinder across it) from passing for one
// that holds.
struct IsoCurve {
  bool first = true;  // the first parameter stays
  tvs::UnitId shared = tvs::kInvalid;
  std::vector<double> own;  // each point's other parameter
};

// Whether parameter k of a surface closes on itself (a turn about an axis): the ends of its range
// give the same points.
bool ClosedParameter(const tvs::ParametricShape& iShape, int k) {
  double range[2][2];
  for (int i = 0; i < 2; ++i) iShape.ParameterRange(i, range[i][0], range[i][1]);
  const double across = 0.5 * (range[1 - k][0] + range[1 - k][1]);
  double low[2], high[2], middle[2];
  low[k] = range[k][0], high[k] = range[k][1], middle[k] = 0.5 * (range[k][0] + range[k][1]);
  low[1 - k] = high[1 - k] = middle[1 - k] = across;
  const Vec3 a = ShapePointAt(iShape, low), b = ShapePointAt(iShape, high), m = ShapePointAt(iShape, middle);
  return (a - b).Norm() <= kTouchingAtStart * std::max((a - m).Norm(), 1e-300);
}

// Points' values of parameter k over its range [iLow, iHigh]; a closed parameter's values are taken
// round from the widest gap between them, so that points on either side of where the range starts
// again lie together. Answers their spread.
double GatherParameter(std::vector<std::array<double, 2>>& ioParams, int k, double iLow, double iHigh,
                       bool iClosed) {
  std::vector<double> values;
  for (const auto& p : ioParams) values.push_back(p[k]);
  std::sort(values.begin(), values.end());
  if (values.empty()) return 0.0;
  if (!iClosed) return values.back() - values.front();
  const double period = iHigh - iLow;
  double gap = values.front() + period - values.back(), after = values.front();
  for (std::size_t i = 1; i < values.size(); ++i)
    if (values[i] - values[i - 1] > gap) gap = values[i] - values[i - 1], after = values[i];
  for (auto& p : ioParams)
    if (p[k] < after) p[k] += period;
  return period - gap;
}

IsoCurve IsoCurveThrough(Statement& s, const tvs::ParametricShape& iShape, const std::vector<Vec3>& iPoints) {
  std::vector<std::array<double, 2>> params(iPoints.size());
  for (std::size_t i = 0; i < iPoints.size(); ++i) NearestParameters(iShape, iPoints[i], params[i].data());
  double spread[2], low[2], high[2];
  bool closed[2];
  std::vector<std::array<double, 2>> gathered = params;
  for (int k = 0; k < 2; ++k) {
    iShape.ParameterRange(k, low[k], high[k]);
    closed[k] = ClosedParameter(iShape, k);
    spread[k] = GatherParameter(gathered, k, low[k], high[k], closed[k]) / std::max(high[k] - low[k], 1e-300);
  }
  IsoCurve iso;
  iso.first = spread[0] <= spread[1];
  const int stays = iso.first ? 0 : 1;
  double mean = 0.0;
  for (std::size_t i = 0; i < params.size(); ++i)
    mean += gathered[i][stays] / static_cast<double>(params.size()), iso.own.push_back(params[i][1 - stays]);
  if (closed[stays] && mean > high[stays]) mean -= high[stays] - low[stays];
  iso.shared = s.Sink()->AddAuxiliary(mean);
  return iso;
}

Primitive OnIsoCurve(const Statement& s, int iSurface, const IsoCurve& iIso, std::size_t iPoint) {
  Primitive on = Make(P::PointOnIsoCurve);
  on.shape = s.Unit(iSurface);
  on.s1 = Feature::ValueOf(iIso.shared);
  on.sign = iIso.first ? tvs::Sign::Plus : tvs::Sign::Minus;
  on.helpParameters[0] = iIso.own[iPoint];
  return on;
}

// Points at fixed lengths along a line that lies in a rigid surface: a line meets a surface of degree
// four or less in at most four points unless it lies in it.
constexpr int kLinePointsOnSurface = 5;

// Line a lies in rigid surface b: its points at fixed lengths from its origin, spread over the
// surface's shadow on it, lie on one curve of the surface. Where the line lies in the surface they
// all hold exactly; where the surface holds no such line they cannot all hold, and the solve fails.
bool LineOnShape(Statement& s, int a, int b) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(b), s.Present());
  if (!shape || shape->ParameterCount() != 2) return false;
  const Place line = s.Initial(a);
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const Vec3& sample : SamplePoints(*shape)) {
    const double along = (sample - line.origin).Dot(line.direction);
    low = std::min(low, along), high = std::max(high, along);
  }
  std::vector<double> lengths;
  std::vector<Vec3> points;
  for (int k = 0; k < kLinePointsOnSurface; ++k) {
    lengths.push_back(low + (high - low) * (k + 1) / (kLinePointsOnSurface + 1));
    points.push_back(line.origin + line.direction * lengths.back());
  }
  const IsoCurve iso = IsoCurveThrough(s, *shape, points);
  for (std::size_t k = 0; k < points.size(); ++k) {
    Primitive on = OnIsoCurve(s, b, iso, k);
    on.p = s.O(a);
    on.d = s.D(a);
    on.dim = tvs::Dimension::Of(lengths[k]);
    s.Add(std::move(on));
  }
  return true;
}

// Points evenly spread around a circle that lies in a rigid surface: a circle meets a surface of degree
// four or less in at most eight points unless it lies in it.
constexpr int kCirclePointsOnSurface = 9;

// Circle a lies in rigid surface b: auxiliary points on it, evenly spread (each the chord
// 2 r sin(pi / n) from the next), lie on one curve of the surface. The first stays in the plane
// through the centre across its start tangent, which settles the turn of the points about the axis
// that nothing else does. As for a line, they all hold exactly where the circle lies in the surface
// and cannot all hold where it cannot.
bool CircleOnShape(Statement& s, int a, int b) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(b), s.Present());
  if (!shape || shape->ParameterCount() != 2) return false;
  const Place circle = s.Initial(a);
  const Vec3 n = circle.direction.Unit();
  const Vec3 seed = std::fabs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  const Vec3 e1 = (seed - n * seed.Dot(n)).Unit(), e2 = n.Cross(e1);
  constexpr double kStep = 2.0 * std::numbers::pi / kCirclePointsOnSurface;
  std::vector<Vec3> points;
  for (int k = 0; k < kCirclePointsOnSurface; ++k)
    points.push_back(circle.origin + (e1 * std::cos(k * kStep) + e2 * std::sin(k * kStep)) * circle.sizes[0]);
  const IsoCurve iso = IsoCurveThrough(s, *shape, points);
  const tvs::Dimension chord = s.SizeSum({{a, 0, 2.0 * std::sin(kStep / 2)}}, 0.0, 0.0);
  Feature previous;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(points[k]));
    s.Add(OnSurface(P::PointOnCircle, x, s, a, s.S(a, 0)));
    if (k == 0) {
      Feature across;
      across.role = Feature::Role::LocalDirection;
      e2.CopyTo(across.local);
      s.Add(PlaneOffset(x, s.O(a), across, tvs::Dimension::Of(0), tvs::Sign::Auto));
    } else {
      s.Add(PointDistance(previous, x, chord));
    }
    Primitive on = OnIsoCurve(s, b, iso, k);
    on.p = x;
    s.Add(std::move(on));
    previous = x;
  }
  return true;
}

// A primitive that puts the rim of circle a, coaxial with surface b, on that surface.
Primitive RimOn(P iKind, Statement& s, int a, int b) {
  Primitive rim = Two(iKind, s.O(a), s.O(b));
  rim.d = s.D(b);
  rim.e = s.S(a, 0);
  rim.s0 = s.S(b, 0);
  if (iKind == P::RimOnTorus) rim.s1 = s.S(b, 1);
  return rim;
}

// Whether circle a lies on torus b as a meridian (in a plane through the axis) rather than about its
// axis: as the constraint says, else as it lies, by the nearer of the two normals.
bool MeridianOfTorus(const Statement& s, int a, int b) {
  const auto* constraint = dynamic_cast<const YaxCSCoincidence*>(s.Node().entity);
  const YaxTezTorusOrientation set =
      constraint ? constraint->GetCircleTorusOrientation() : YaxTezTorusOrientationAsFound;
  if (set != YaxTezTorusOrientationAsFound) return set == YaxTezTorusOrientationMeridian;
  return std::fabs(s.Start(a).direction.Dot(s.Start(b).direction)) < std::numbers::sqrt2 / 2;
}

// A circle a on a sphere: the sphere's centre on the circle's axis, and the rim on the sphere. A great
// circle stays one, with the sphere's centre and radius: there the rim's height has no first-order
// effect, and a circle that starts no smaller than its sphere can lie on it only as one. On a cone or a
// torus, the circle about its axis with its rim on the surface, or a meridian of the torus: its centre
// on the core circle, its plane through the axis, and the tube's radius.
bool CircleOnRound(Statement& s, int a, int b, K kb) {
  if (kb == K::Sphere) {
    const Place pa = s.Start(a), pb = s.Start(b);
    const double height = std::fabs((pb.origin - pa.origin).Dot(pa.direction));
    if (pa.sizes[0] >= pb.sizes[0] || std::atan2(height, pa.sizes[0]) < kParallelAtStart) {
      s.Add(Two(P::Coincident, s.O(a), s.O(b)));
      s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
      return true;
    }
    s.Add(PointOnLine(s.O(b), s.O(a), s.D(a)));
    Primitive rim = RimOn(P::RimOnSphere, s, a, b);
    rim.d = s.D(a);
    s.Add(std::move(rim));
    return true;
  }
  if (kb == K::Torus && MeridianOfTorus(s, a, b)) {
    Primitive core = Two(P::PointOnCircle, s.O(a), s.O(b));
    core.d = s.D(b);
    core.s0 = s.S(b, 0);
    s.Add(std::move(core));
    s.Add(Dirs(P::Perpendicular, s.D(a), s.D(b)));
    s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), tvs::Dimension::Of(0), tvs::Sign::Auto));
    s.Add(EqualSizes(s.S(a, 0), s.S(b, 1)));
    return true;
  }
  s.Add(PointOnLine(s.O(a), s.O(b), s.D(b)));
  s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
  s.Add(RimOn(kb == K::Cone ? P::RimOnCone : P::RimOnTorus, s, a, b));
  return true;
}

bool Coincidence(Statement& s) {
  const auto [a, b, ka, kb] = Sorted(s);
  if (ka == K::Point) return PointOn(s, s.O(a), s.Initial(a).origin, b, true);
  // A rigid shape lies on the other argument, or a rigid curve on a rigid surface.
  if (kb == K::Curve) return ShapeOn(s, b, a);
  if (kb == K::Surface && ka == K::Line) return LineOnShape(s, a, b);
  if (kb == K::Surface && ka == K::Circle) return CircleOnShape(s, a, b);
  if (kb == K::Surface) return (ka == K::Curve || ka == K::Surface) && ShapeOn(s, a, b);
  const auto parallel = Dirs(P::Parallel, s.D(a), s.D(b));
  if (ka == K::Line) {
    switch (kb) {
      case K::Line: s.Add(PointOnLine(s.O(a), s.O(b), s.D(b))), s.Add(parallel); return true;
      case K::Plane:
        s.Add(PlaneOffset(s.O(a), s.O(b), s.D(b), tvs::Dimension::Of(0), tvs::Sign::Auto));
        s.Add(Dirs(P::Perpendicular, s.D(a), s.D(b)));
        return true;
      case K::Cylinder:
        s.Add(OnSurface(P::PointOnCylinder, s.O(a), s, b, s.S(b, 0))), s.Add(parallel);
        return true;
      case K::Cone: {
        // A ruling: through the apex, at the half-angle to the axis (or its supplement, as it starts).
        s.Add(PointOnLine(s.O(b), s.O(a), s.D(a)));
        const bool reversed = s.Start(a).direction.Dot(s.Start(b).direction) < 0.0;
        const tvs::Dimension half =
            reversed ? s.SizeSum({{b, 0, -1.0}}, std::numbers::pi, 0.0) : s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0);
        Primitive angle = Dirs(P::Angle, s.D(a), s.D(b));
        angle.dim = half;
        s.Add(std::move(angle));
        return true;
      }
      default: return false;
    }
  }
  if (ka == K::Circle) {
    switch (kb) {
      case K::Circle:
        s.Add(Two(P::Coincident, s.O(a), s.O(b))), s.Add(parallel), s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
        return true;
      case K::Plane:
        s.Add(PlaneOffset(s.O(a), s.O(b), s.D(b), tvs::Dimension::Of(0), tvs::Sign::Auto)), s.Add(parallel);
        return true;
      case K::Cylinder:
        s.Add(PointOnLine(s.O(a), s.O(b), s.D(b))), s.Add(parallel), s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
        return true;
      case K::Cone:
      case K::Sphere:
      case K::Torus: return CircleOnRound(s, a, b, kb);
      default: return false;
    }
  }
  if (ka != kb) return false;
  switch (ka) {
    case K::Plane:
      s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), tvs::Dimension::Of(0), tvs::Sign::Auto)), s.Add(parallel);
      return true;
    case K::Cylinder:
      s.Add(PointOnLine(s.O(b), s.O(a), s.D(a))), s.Add(parallel), s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
      return true;
    case K::Cone:
      s.Add(Two(P::Coincident, s.O(a), s.O(b))), s.Add(parallel), s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
      return true;
    case K::Sphere:
      s.Add(Two(P::Coincident, s.O(a), s.O(b))), s.Add(EqualSizes(s.S(a, 0), s.S(b, 0)));
      return true;
    case K::Torus:
      s.Add(Two(P::Coincident, s.O(a), s.O(b))), s.Add(parallel);
      s.Add(EqualSizes(s.S(a, 0), s.S(b, 0))), s.Add(EqualSizes(s.S(a, 1), s.S(b, 1)));
      return true;
    default: return false;
  }
}

// The help point stored on the constraint for argument i, if any.
std::optional<Vec3> StoredHelpPoint(const Statement& iS, int i) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(iS.Node().entity);
  double point[3];
  if (!constraint ||
      !constraint->GetHelpPoint(static_cast<const YaxCSGeometryLeaf*>(iS.Arg(i).entity), point))
    return std::nullopt;
  return Vec3(point);
}

// The stationary pair of circle iCircle and its target that help points select (iNear on the circle,
// iNearOther on the target), when it lies farther apart than iNearest, the pair taken without them;
// measured to the skin of a cylinder of radius iSkin about a target line.
std::optional<std::pair<Vec3, Vec3>> FarPairSelected(const Statement& iS, int iCircle,
                                                     const DistanceTarget& iTarget, const Vec3& iNear,
                                                     const Vec3& iNearOther,
                                                     const std::pair<Vec3, Vec3>& iNearest,
                                                     double iSkin = 0.0) {
  const Place circle = iS.Initial(iCircle);
  const auto pair = StationaryPairNear(circle, iTarget, iNear, iNearOther);
  const auto apartOf = [&](const std::pair<Vec3, Vec3>& p) {
    return std::fabs((p.first - p.second).Norm() - iSkin);
  };
  const double apart = apartOf(pair);
  const double scale = std::max({1.0, circle.sizes[0], apart});
  if (apart <= apartOf(iNearest) + 1e-9 * scale) return std::nullopt;
  return pair;
}

Primitive StationaryOn(Statement& s, int iCircle, Feature iPoint, Feature iOther, Feature iAxis);

// From point a to circle b through an auxiliary point of the circle, where the distance is
// stationary: the far one, which a help point selects.
void PointToFarOnCircle(Statement& s, int a, int b, const Vec3& iFar) {
  const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(iFar));
  s.Add(OnSurface(P::PointOnCircle, x, s, b, s.S(b, 0)));
  s.Add(PointDistance(x, s.O(a), s.Dim()));
  s.Add(StationaryOn(s, b, x, s.O(a), Feature{}));
}

// Outside (+1) or inside (-1) a round surface of radius r at the start.
double SideOfSkin(double iStartDistance, double iRadius) { return iStartDistance >= iRadius ? 1.0 : -1.0; }

bool DistanceFromPoint(Statement& s, int a, int b, K kb) {
  const Place pa = s.Start(a), pb = s.Start(b);
  switch (kb) {
    case K::Point:
      if (s.DimIsZero())
        s.Add(Two(P::Coincident, s.O(a), s.O(b)));
      else
        s.AddDimensioned(PointDistance(s.O(a), s.O(b), s.Dim()));
      return true;
    case K::Line:
      if (s.DimIsZero())
        s.Add(PointOnLine(s.O(a), s.O(b), s.D(b)));
      else
        s.AddDimensioned(LineDistance(s.O(a), s.O(b), s.D(b), s.Dim()));
      return true;
    case K::Plane:
      s.AddDimensioned(PlaneOffset(s.O(a), s.O(b), s.D(b), s.Dim(), HalfSpaceSign(s, b)));
      return true;
    case K::Circle:
      if (s.DimIsZero()) {
        s.Add(OnSurface(P::PointOnCircle, s.O(a), s, b, s.S(b, 0)));
      } else if (!s.LogicalOnly()) {
        const auto help = s.Dry() ? std::nullopt : StoredHelpPoint(s, b);
        const Place circle = s.Initial(b), point = s.Initial(a);
        const DistanceTarget target{DistanceTarget::Kind::Point, point};
        if (const auto far =
                help ? FarPairSelected(s, b, target, *help, point.origin,
                                       StationaryPairNear(circle, target, point.origin, point.origin))
                     : std::nullopt) {
          PointToFarOnCircle(s, a, b, far->first);
          return true;
        }
        // The nearest point of the circle lies the distance away: the point is on the torus that the
        // distance sweeps about the circle.
        Primitive p = OnSurface(P::PointOnTorus, s.O(a), s, b, s.S(b, 0));
        p.s1 = Feature::ValueOf(s.SizeSum({}, 0.0, 1.0).scalar);
        s.Add(std::move(p));
      }
      return true;
    case K::Cylinder:
    case K::Sphere: {
      if (s.LogicalOnly()) return true;
      const double start = kb == K::Sphere ? (pa.origin - pb.origin).Norm() : AxisDistance(pa, pb);
      const double side = SideOfSkin(start, pb.sizes[0]);
      const tvs::Dimension skin = s.SizeSum({{b, 0, 1.0}}, 0.0, side);
      Primitive p =
          OnSurface(kb == K::Sphere ? P::PointOnSphere : P::PointOnCylinder, s.O(a), s, b, s.S(b, 0));
      p.s0 = Feature::ValueOf(skin.scalar);
      p.dim = skin;
      s.Add(std::move(p));
      return true;
    }
    default: return false;
  }
}

// From line a to rigid curve b: at the help parameter where the distance is stationary (as stored,
// else where it is smallest), or where the line crosses the curve at distance zero.
bool DistanceToCurve(Statement& s, int a, int b) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(b), s.Present());
  if (!shape) return false;
  Primitive p = Make(s.DimIsZero() ? P::CurvePointOnLine : P::LineCurveDistance);
  p.p = s.O(a);
  p.d = s.D(a);
  p.shape = s.Unit(b);
  p.dim = s.Dim();
  if (!StoredHelpParameters(s, b, *shape, p.helpParameters))
    p.helpParameters[0] = NearestToLine(*shape, s.Initial(a).origin, s.Initial(a).direction);
  if (s.DimIsZero())
    s.Add(std::move(p));
  else
    s.AddDimensioned(std::move(p));
  return true;
}

// An auxiliary point on circle iCircle where its distance to the point iOther, or to the line
// (iOther, iAxis), is stationary.
Primitive StationaryOn(Statement& s, int iCircle, Feature iPoint, Feature iOther, Feature iAxis) {
  Primitive p = Two(P::StationaryOnCircle, iPoint, s.O(iCircle));
  p.d = s.D(iCircle);
  p.e = iOther;
  p.axis = iAxis;
  return p;
}

// From circle a to line or cylinder b: through a point of the circle, an auxiliary one, where the
// distance to the line, or to the cylinder's skin, is stationary, and starts smallest. At distance
// zero the line crosses the circle there. A circle starting inside the cylinder is measured from its
// point nearest the skin, which is the farthest from the axis.
bool CircleToAxis(Statement& s, int a, int b) {
  if (s.LogicalOnly() || s.Dry()) return true;
  const Place circle = s.Initial(a), axis = s.Initial(b);
  const auto fromAxis = [&](const Vec3& x) { return (x - axis.origin).Cross(axis.direction).Norm(); };
  const bool cylinder = s.KindOf(b) == K::Cylinder;
  const double radius = cylinder ? axis.sizes[0] : 0.0;
  Vec3 start = NearestOnCircle(circle, [&](const Vec3& x) { return std::fabs(fromAxis(x) - radius); });
  if (const auto help = StoredHelpPoint(s, a)) {
    const Vec3 foot = axis.origin + axis.direction * (start - axis.origin).Dot(axis.direction);
    const Vec3 helpFoot = axis.origin + axis.direction * (*help - axis.origin).Dot(axis.direction);
    if (const auto far =
            FarPairSelected(s, a, {DistanceTarget::Kind::Line, axis}, *help, helpFoot, {start, foot}, radius))
      start = far->first;
  }
  const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(start));
  s.Add(OnSurface(P::PointOnCircle, x, s, a, s.S(a, 0)));
  if (!cylinder && s.DimIsZero()) {
    s.Add(PointOnLine(x, s.O(b), s.D(b)));
    return true;
  }
  if (cylinder) {
    const tvs::Dimension skin = s.SizeSum({{b, 0, 1.0}}, 0.0, SideOfSkin(fromAxis(start), radius));
    Primitive p = OnSurface(P::PointOnCylinder, x, s, b, s.S(b, 0));
    p.s0 = Feature::ValueOf(skin.scalar);
    p.dim = skin;
    s.Add(std::move(p));
  } else {
    s.Add(LineDistance(x, s.O(b), s.D(b), s.Dim()));
  }
  s.Add(StationaryOn(s, a, x, s.O(b), s.D(b)));
  return true;
}

// Between two circles: auxiliary points on each where the distance between them is stationary (the
// nearest pair at the start), or one point on both at distance zero.
bool CirclesDistance(Statement& s, int a, int b) {
  if (s.LogicalOnly() || s.Dry()) return true;
  const Place first = s.Initial(a), second = s.Initial(b);
  auto [onFirst, onSecond] = NearestBetweenCircles(first, second);
  const auto helpFirst = StoredHelpPoint(s, a), helpSecond = StoredHelpPoint(s, b);
  if (!s.DimIsZero() && (helpFirst || helpSecond))
    if (const auto far =
            FarPairSelected(s, a, {DistanceTarget::Kind::Circle, second}, helpFirst.value_or(onFirst),
                            helpSecond.value_or(onSecond), {onFirst, onSecond}))
      std::tie(onFirst, onSecond) = *far;
  if (s.DimIsZero()) {
    const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint((onFirst + onSecond) * 0.5));
    s.Add(OnSurface(P::PointOnCircle, x, s, a, s.S(a, 0)));
    s.Add(OnSurface(P::PointOnCircle, x, s, b, s.S(b, 0)));
    return true;
  }
  const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(onFirst));
  const Feature y = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(onSecond));
  s.Add(OnSurface(P::PointOnCircle, x, s, a, s.S(a, 0)));
  s.Add(OnSurface(P::PointOnCircle, y, s, b, s.S(b, 0)));
  s.Add(PointDistance(x, y, s.Dim()));
  s.Add(StationaryOn(s, a, x, y, Feature{}));
  s.Add(StationaryOn(s, b, y, x, Feature{}));
  return true;
}

// From circle a to rigid curve b: through an auxiliary point of the circle and the curve's help
// parameter, where the distance between them is stationary along both (the nearest pair at the
// start), or one point on both at distance zero.
bool CircleToCurve(Statement& s, int a, int b) {
  if (s.LogicalOnly() || s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(b), s.Present());
  if (!shape) return false;
  const Place circle = s.Initial(a);
  double t = 0.0;
  const Vec3 onCircle = NearestCircleToCurve(circle, *shape, t);
  const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(onCircle));
  s.Add(OnSurface(P::PointOnCircle, x, s, a, s.S(a, 0)));
  Primitive p = Make(s.DimIsZero() ? P::PointOnShape : P::CircleCurveDistance);
  p.p = x;
  p.shape = s.Unit(b);
  p.helpParameters[0] = t;
  if (!s.DimIsZero()) {
    p.q = s.O(a);
    p.d = s.D(a);
    p.dim = s.Dim();
  }
  s.Add(std::move(p));
  return true;
}

bool DistanceFromLine(Statement& s, int a, int b, K kb) {
  switch (kb) {
    case K::Curve: return DistanceToCurve(s, a, b);
    case K::Circle: return CircleToAxis(s, b, a);
    case K::Line: s.AddDimensioned(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), s.Dim())); return true;
    case K::Plane:
      s.AddDimensioned(PlaneOffset(s.O(a), s.O(b), s.D(b), s.Dim(), HalfSpaceSign(s, b)));
      s.Add(Dirs(P::Perpendicular, s.D(a), s.D(b)));
      return true;
    case K::Cylinder:
    case K::Sphere: {
      if (s.LogicalOnly()) return true;
      const Place pa = s.Start(a), pb = s.Start(b);
      // The carrier distance at the start: between the two axes, or from the centre to the line.
      const double start = kb == K::Sphere ? AxisDistance(pb, pa) : LinesDistanceAt(pa, pb);
      const double side = SideOfSkin(start, pb.sizes[0]);
      const tvs::Dimension skin = s.SizeSum({{b, 0, 1.0}}, 0.0, side);
      if (kb == K::Cylinder)
        s.Add(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), skin));
      else
        s.Add(LineDistance(s.O(b), s.O(a), s.D(a), skin));
      return true;
    }
    default: return false;
  }
}

bool DistanceFromPlane(Statement& s, int a, int b, K kb) {
  switch (kb) {
    case K::Plane: {
      // The plane that carries a half space is the reference of the offset.
      const bool second = HalfSpaceSign(s, a) == tvs::Sign::Auto && HalfSpaceSign(s, b) != tvs::Sign::Auto;
      const int ref = second ? b : a, other = second ? a : b;
      s.AddDimensioned(PlaneOffset(s.O(other), s.O(ref), s.D(ref), s.Dim(), HalfSpaceSign(s, ref)));
      s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
      return true;
    }
    case K::Cylinder:
      s.Add(Dirs(P::Perpendicular, s.D(b), s.D(a)));
      if (!s.LogicalOnly())
        s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 1.0), HalfSpaceSign(s, a)));
      return true;
    case K::Sphere:
      if (!s.LogicalOnly())
        s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 1.0), HalfSpaceSign(s, a)));
      return true;
    default: return false;
  }
}

// From a circle to a plane: its nearest point. To a sphere: the sphere's centre lies on the torus
// swept about the circle by the radius plus the distance, or, inside the sphere as it starts, by the
// radius less the distance.
bool DistanceFromCircle(Statement& s, int a, int b, K kb) {
  if (kb == K::Plane) {
    // From the circle's point nearest the plane, on the side where its centre starts.
    Primitive p = Two(P::CirclePlaneOffset, s.O(a), s.O(b));
    p.d = s.D(b);
    p.e = s.D(a);
    p.s0 = s.S(a, 0);
    p.dim = s.Dim();
    p.sign = HalfSpaceSign(s, b);
    s.AddDimensioned(std::move(p));
    return true;
  }
  if (kb == K::Circle) return CirclesDistance(s, a, b);
  if (kb == K::Curve) return CircleToCurve(s, a, b);
  if (kb == K::Cylinder) return CircleToAxis(s, a, b);
  if (kb != K::Sphere) return false;
  if (s.LogicalOnly()) return true;
  const double start = DistanceToCircle(s.Start(b).origin, s.Start(a));
  const double side = SideOfSkin(start, s.Start(b).sizes[0]);
  Primitive p = OnSurface(P::PointOnTorus, s.O(b), s, a, s.S(a, 0));
  p.s1 = Feature::ValueOf(s.SizeSum({{b, 0, 1.0}}, 0.0, side).scalar);
  s.Add(std::move(p));
  return true;
}

// Between round surfaces the distance is that of their carriers less both radii, or, when one starts
// wholly inside the other, the larger radius less the smaller, the carriers and the distance.
bool DistanceBetweenRounds(Statement& s, int a, int b, K ka, K kb) {
  if (kb != K::Cylinder && kb != K::Sphere) return false;
  if (ka == K::Sphere && kb != K::Sphere) return false;
  if (s.LogicalOnly()) return true;
  const Place pa = s.Start(a), pb = s.Start(b);
  const double start = ka == K::Sphere   ? (pa.origin - pb.origin).Norm()
                       : kb == K::Sphere ? AxisDistance(pb, pa)
                                         : LinesDistanceAt(pa, pb);
  // Outside each other the carriers lie r1 + r2 + d apart; one wholly inside the other, R - r - d.
  const double ra = pa.sizes[0], rb = pb.sizes[0];
  const bool inside = start + std::min(ra, rb) < std::max(ra, rb);
  const double larger = ra >= rb ? 1.0 : -1.0;
  const tvs::Dimension gap = inside ? s.SizeSum({{a, 0, larger}, {b, 0, -larger}}, 0.0, -1.0)
                                    : s.SizeSum({{a, 0, 1.0}, {b, 0, 1.0}}, 0.0, 1.0);
  if (ka == K::Sphere)
    s.Add(PointDistance(s.O(a), s.O(b), gap));
  else if (kb == K::Cylinder)
    s.Add(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), gap));
  else
    s.Add(LineDistance(s.O(b), s.O(a), s.D(a), gap));
  return true;
}

bool Distance(Statement& s) {
  if (s.Count() == 3) {
    Primitive along = Two(P::AlongDirection, s.O(0), s.O(1));
    along.d = s.D(2);
    along.dim = s.Dim();
    s.AddDimensioned(std::move(along));
    return true;
  }
  const auto [a, b, ka, kb] = Sorted(s);
  switch (ka) {
    case K::Point: return DistanceFromPoint(s, a, b, kb);
    case K::Line: return DistanceFromLine(s, a, b, kb);
    case K::Circle: return DistanceFromCircle(s, a, b, kb);
    case K::Plane: return DistanceFromPlane(s, a, b, kb);
    case K::Cylinder:
    case K::Sphere: return DistanceBetweenRounds(s, a, b, ka, kb);
    default: return false;
  }
}

// One radius of a round surface: a size of one argument, and its value at the start.
struct Radius {
  int arg;
  int index;
  double value;
};

// The size that two rounds in contact keep between their carriers, starting iStart apart: the sum of
// their radii when they touch outside, the larger less the smaller when one holds the other (as the
// constraint's orientation says, else as they start).
tvs::Dimension ContactSize(Statement& s, double iStart, Radius iFirst, Radius iSecond) {
  const double side = ContactSide(s, iStart, iFirst.value, iSecond.value);
  const double larger = iFirst.value >= iSecond.value ? 1.0 : -1.0;
  return side > 0 ? s.SizeSum({{iFirst.arg, iFirst.index, 1.0}, {iSecond.arg, iSecond.index, 1.0}}, 0.0, 0.0)
                  : s.SizeSum({{iFirst.arg, iFirst.index, larger}, {iSecond.arg, iSecond.index, -larger}},
                              0.0, 0.0);
}

// A line or circle a touching rigid curve b at the help parameter of the contact: as stored, else the
// curve's point nearest to it.
bool TangentToCurve(Statement& s, int a, int b) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(b), s.Present());
  if (!shape) return false;
  const Place pa = s.Initial(a);
  const bool line = s.KindOf(a) == K::Line;
  Primitive p = Make(line ? P::LineTangentToCurve : P::CircleTangentToCurve);
  p.p = s.O(a);
  p.d = s.D(a);
  p.shape = s.Unit(b);
  if (!line) p.s0 = s.S(a, 0);
  if (!StoredHelpParameters(s, b, *shape, p.helpParameters))
    p.helpParameters[0] = line
                              ? NearestToLine(*shape, pa.origin, pa.direction)
                              : NearestSample(*shape, [&](const Vec3& x) { return DistanceToCircle(x, pa); });
  s.Add(std::move(p));
  return true;
}

// A line tangent to a circle touches it in its plane; one tangent to a cylinder lies along a ruling
// when it starts parallel to the axis, and touches it in one point otherwise.
bool LineTangency(Statement& s, int a, int b, K kb, const Place& pa, const Place& pb) {
  if (kb == K::Curve) return TangentToCurve(s, a, b);
  if (kb == K::Circle) {
    s.Add(PlaneOffset(s.O(a), s.O(b), s.D(b), tvs::Dimension::Of(0), tvs::Sign::Auto));
    s.Add(Dirs(P::Perpendicular, s.D(a), s.D(b)));
    s.Add(LineDistance(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0)));
    return true;
  }
  if (kb == K::Cylinder) {
    if (StartParallel(pa, pb)) {
      s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
      s.Add(OnSurface(P::PointOnCylinder, s.O(a), s, b, s.S(b, 0)));
    } else {
      s.Add(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0)));
    }
    return true;
  }
  return false;
}

bool PlaneTangency(Statement& s, int a, int b, K kb, const Place& pa, const Place& pb) {
  switch (kb) {
    case K::Cylinder:
      s.Add(Dirs(P::Perpendicular, s.D(b), s.D(a)));
      s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0), tvs::Sign::Auto));
      return true;
    case K::Sphere:
      s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0), tvs::Sign::Auto));
      return true;
    case K::Cone: {
      // Along a ruling: the apex in the plane, the axis at a right angle less (or more) the
      // half-angle from the normal, as it starts.
      s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), tvs::Dimension::Of(0), tvs::Sign::Auto));
      const double start = AngleBetween(pa.direction, pb.direction);
      const double beyond = start > std::numbers::pi / 2 ? 1.0 : -1.0;
      Primitive angle = Dirs(P::Angle, s.D(a), s.D(b));
      angle.dim = s.SizeSum({{b, 0, beyond}}, std::numbers::pi / 2, 0.0);
      s.Add(std::move(angle));
      return true;
    }
    case K::Torus: {
      // A torus that starts lying on the plane touches it along a circle, and keeps to it. Tilted, it
      // touches at one point: the core circle's nearest point stays the minor radius off the plane.
      if (StartParallel(pa, pb)) {
        s.Add(Dirs(P::Parallel, s.D(b), s.D(a)));
        s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 1, 1.0}}, 0.0, 0.0), tvs::Sign::Auto));
        return true;
      }
      Primitive p = Two(P::CirclePlaneOffset, s.O(b), s.O(a));
      p.d = s.D(a);
      p.e = s.D(b);
      p.s0 = s.S(b, 0);
      p.dim = s.SizeSum({{b, 1, 1.0}}, 0.0, 0.0);
      s.Add(std::move(p));
      return true;
    }
    default: return false;
  }
}

// Circles in one plane, cylinders and spheres keep their carriers the contact size apart.
bool RoundsTangency(Statement& s, int a, int b, K ka, K kb, const Place& pa, const Place& pb) {
  const Radius ra{a, 0, pa.sizes[0]}, rb{b, 0, pb.sizes[0]};
  if (ka == K::Circle && kb == K::Circle) {
    s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
    s.Add(PlaneOffset(s.O(b), s.O(a), s.D(a), tvs::Dimension::Of(0), tvs::Sign::Auto));
    s.Add(PointDistance(s.O(a), s.O(b), ContactSize(s, (pa.origin - pb.origin).Norm(), ra, rb)));
    return true;
  }
  if (ka == K::Cylinder && kb == K::Cylinder) {
    if (StartParallel(pa, pb)) s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
    s.Add(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), ContactSize(s, LinesDistanceAt(pa, pb), ra, rb)));
    return true;
  }
  if (ka == K::Cylinder && kb == K::Sphere) {
    s.Add(LineDistance(s.O(b), s.O(a), s.D(a), ContactSize(s, AxisDistance(pb, pa), ra, rb)));
    return true;
  }
  if (ka == K::Sphere && kb == K::Sphere) {
    s.Add(PointDistance(s.O(a), s.O(b), ContactSize(s, (pa.origin - pb.origin).Norm(), ra, rb)));
    return true;
  }
  return false;
}

// The sphere's centre at its radius from the nappe it faces, outside or inside as it starts. Inside
// on the axis the contact is a circle, and stays one: the centre keeps to the axis.
bool SphereOnCone(Statement& s, int a, int b, const Place& pa, const Place& pb) {
  const double halfAngle = pa.sizes[0];
  const Vec3 gap = pb.origin - pa.origin;
  const double z = std::fabs(gap.Dot(pa.direction));
  const double radial = gap.Cross(pa.direction).Norm();
  const double skin = radial * std::cos(halfAngle) - z * std::sin(halfAngle);
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(s.Node().entity);
  const int set = constraint ? constraint->GetSurfaceOrientation() : 0;
  const double side = set == YaxTezSurfaceOrientationInside    ? -1.0
                      : set == YaxTezSurfaceOrientationOutside ? 1.0
                      : skin >= 0.0                            ? 1.0
                                                               : -1.0;
  if (side < 0 && radial <= 1e-9 * std::max(1.0, z)) s.Add(PointOnLine(s.O(b), s.O(a), s.D(a)));
  Primitive p = Two(P::PointConeOffset, s.O(b), s.O(a));
  p.d = s.D(a);
  p.s0 = s.S(a, 0);
  p.dim = s.SizeSum({{b, 0, side}}, 0.0, 0.0);
  s.Add(std::move(p));
  return true;
}

// The sphere's centre lies on the torus of the same core circle whose tube is the minor radius plus
// the sphere's, or the difference when one is inside the other. A ball seated on the axis, in the
// hole, touches the tube along a circle and stays on the axis, where that torus has no normal: the
// core circle then lies on the sphere of that contact size about the ball's centre.
bool SphereOnTorus(Statement& s, int a, int b, const Place& pa, const Place& pb) {
  const Radius sphere{a, 0, pa.sizes[0]}, tube{b, 1, pb.sizes[1]};
  const Feature contact =
      Feature::ValueOf(ContactSize(s, DistanceToCircle(pa.origin, pb), tube, sphere).scalar);
  const Vec3 gap = pa.origin - pb.origin;
  if (gap.Cross(pb.direction).Norm() <= 1e-9 * std::max(1.0, std::fabs(gap.Dot(pb.direction)))) {
    s.Add(PointOnLine(s.O(a), s.O(b), s.D(b)));
    Primitive rim = Two(P::RimOnSphere, s.O(b), s.O(a));
    rim.d = s.D(b);
    rim.e = s.S(b, 0);
    rim.s0 = contact;
    s.Add(std::move(rim));
    return true;
  }
  Primitive p = OnSurface(P::PointOnTorus, s.O(a), s, b, s.S(b, 0));
  p.s1 = contact;
  s.Add(std::move(p));
  return true;
}

// Whether the start place puts x on the axis of the place p, or two lengths equal, to rounding.
bool OnAxisAtStart(const Vec3& x, const Place& p, double iScale) {
  return AxisDistance(Place{x, {}, {}}, p) <= kTouchingAtStart * (1.0 + iScale);
}
bool EqualAtStart(double iA, double iB, double iScale) {
  return std::fabs(iA - iB) <= kTouchingAtStart * (1.0 + iScale);
}

// As the constraint sets it, else as the start contact has it.
bool InsideContact(const Statement& s, bool iAtStart) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(s.Node().entity);
  const int set = constraint ? constraint->GetSurfaceOrientation() : 0;
  const int orientation = set != 0 ? set : (constraint ? constraint->GetStoredSurfaceOrientation() : 0);
  if (orientation == YaxTezSurfaceOrientationOutside) return false;
  if (orientation == YaxTezSurfaceOrientationInside) return true;
  return iAtStart;
}
bool OrientationSet(const Statement& s) {
  const auto* constraint = static_cast<const YaxCSGeomConstraint*>(s.Node().entity);
  return constraint &&
         (constraint->GetSurfaceOrientation() != 0 || constraint->GetStoredSurfaceOrientation() != 0);
}

// A cylinder, cone or torus a about the axis of torus b, touching it along a circle: a's axis through
// b's centre and along its axis, and in each meridian plane the tube's circle touching a's section. A
// cylinder is the tube's inner equator (outside each other) or its outer one (the torus inside); a
// cone keeps the core circle the minor radius off its nappe; two tori keep their core circles the sum
// or difference of their minor radii apart.
bool CoaxialWithTorus(Statement& s, int a, int b, K ka, const Place& pa, const Place& pb) {
  s.Add(PointOnLine(s.O(b), s.O(a), s.D(a)));
  s.Add(Dirs(P::Parallel, s.D(a), s.D(b)));
  if (s.Dry()) return true;
  const double major = pb.sizes[0], minor = pb.sizes[1];
  if (ka == K::Cylinder) {
    const double radius = pa.sizes[0];
    const bool inside =
        InsideContact(s, std::fabs(radius - (major + minor)) < std::fabs(radius - (major - minor)));
    Primitive size = Make(P::SizeRelation);
    size.s0 = s.S(a, 0);
    size.dim = s.SizeSum({{b, 0, 1.0}, {b, 1, inside ? 1.0 : -1.0}}, 0.0, 0.0);
    s.Add(std::move(size));
    return true;
  }
  if (ka == K::Cone) {
    const double z = std::fabs((pb.origin - pa.origin).Dot(pa.direction));
    const double off = major * std::cos(pa.sizes[0]) - z * std::sin(pa.sizes[0]);
    Primitive rim = RimOn(P::RimOnCone, s, b, a);
    rim.dim = s.SizeSum({{b, 1, InsideContact(s, off < 0.0) ? -1.0 : 1.0}}, 0.0, 0.0);
    s.Add(std::move(rim));
    return true;
  }
  const double z = (pa.origin - pb.origin).Dot(pb.direction);
  Primitive rim = RimOn(P::RimOnTorus, s, a, b);
  rim.s1 = Feature::ValueOf(
      ContactSize(s, std::hypot(pa.sizes[0] - major, z), Radius{a, 1, pa.sizes[1]}, Radius{b, 1, minor})
          .scalar);
  s.Add(std::move(rim));
  return true;
}

// A cylinder a that continues torus b as a pipe continues its bend: its axis along the core circle's
// tangent at a point of it, and its radius the tube's. They touch along the tube's circle there.
bool PipeBend(Statement& s, int a, int b) {
  s.Add(Dirs(P::Perpendicular, s.D(a), s.D(b)));
  s.Add(PlaneOffset(s.O(a), s.O(b), s.D(b), tvs::Dimension::Of(0), tvs::Sign::Auto));
  s.Add(LineDistance(s.O(b), s.O(a), s.D(a), s.SizeSum({{b, 0, 1.0}}, 0.0, 0.0)));
  s.Add(EqualSizes(s.S(a, 0), s.S(b, 1)));
  return true;
}

bool StartsAsPipeBend(const Place& pa, const Place& pb, double iScale) {
  const double off = std::fabs((pa.origin - pb.origin).Dot(pb.direction));
  return std::fabs(pa.direction.Dot(pb.direction)) < kParallelAtStart &&
         off <= kTouchingAtStart * (1.0 + iScale) && EqualAtStart(AxisDistance(pb, pa), pb.sizes[0], iScale);
}

// A sum of the half-angles of two cones (or of a cone's alone), each with its coefficient, plus a
// constant: the angle between two axes that a contact along a ruling keeps.
using AngleForm = std::array<double, 3>;
double ValueOf(const AngleForm& iForm, const Place& pa, const Place& pb) {
  return iForm[0] * pa.sizes[0] + iForm[1] * pb.sizes[0] + iForm[2];
}

// Of the forms, the one nearest the angle between the axes at the start.
AngleForm NearestForm(const Place& pa, const Place& pb, std::initializer_list<AngleForm> iForms) {
  const double angle = AngleBetween(pa.direction, pb.direction);
  AngleForm best = *iForms.begin();
  for (const AngleForm& form : iForms)
    if (std::fabs(angle - ValueOf(form, pa, pb)) < std::fabs(angle - ValueOf(best, pa, pb))) best = form;
  return best;
}

// Two cones with one apex touch along a common ruling: the angle between their axes is the sum of
// their half-angles (outside each other) or their difference, on either nappe, as it starts.
bool SharedApex(Statement& s, int a, int b, const AngleForm& iForm) {
  s.Add(Two(P::Coincident, s.O(a), s.O(b)));
  Primitive angle = Dirs(P::Angle, s.D(a), s.D(b));
  angle.dim = s.SizeSum({{a, 0, iForm[0]}, {b, 0, iForm[1]}}, iForm[2], 0.0);
  s.Add(std::move(angle));
  return true;
}

// A cylinder a along a ruling of cone b: its axis at the half-angle to the cone's (or its supplement),
// in a plane through the cone's axis, and its radius away from the apex.
bool AlongConeRuling(Statement& s, int a, int b, const AngleForm& iForm) {
  Primitive angle = Dirs(P::Angle, s.D(a), s.D(b));
  angle.dim = s.SizeSum({{b, 0, iForm[1]}}, iForm[2], 0.0);
  s.Add(std::move(angle));
  s.Add(LinesDistance(s.O(a), s.D(a), s.O(b), s.D(b), tvs::Dimension::Of(0)));
  s.Add(LineDistance(s.O(b), s.O(a), s.D(a), s.SizeSum({{a, 0, 1.0}}, 0.0, 0.0)));
  return true;
}

P OnRound(K iKind) {
  return iKind == K::Cone ? P::PointOnCone : iKind == K::Torus ? P::PointOnTorus : P::PointOnCylinder;
}

// Two of cylinder, cone and torus touching at one point: an auxiliary contact point on both, where
// their normals are parallel, outside each other or one inside the other as set or as they start.
bool PointContact(Statement& s, int a, int b, K ka, K kb) {
  if (s.Dry()) return true;
  const RoundSurface first{ka, s.Initial(a)}, second{kb, s.Initial(b)};
  const bool set = OrientationSet(s);
  const StartContact start = FindStartContact(first, second, set, InsideContact(s, false));
  const Feature x = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(start.point));
  s.Add(OnSurface(OnRound(ka), x, s, a, s.S(a, 0)));
  s.Add(OnSurface(OnRound(kb), x, s, b, s.S(b, 0)));
  Primitive normals = Two(P::ParallelNormals, x, s.O(a));
  normals.d = s.D(a);
  normals.e = s.O(b);
  normals.axis = s.D(b);
  if (ka == K::Torus) normals.s0 = s.S(a, 0);
  if (kb == K::Torus) normals.s1 = s.S(b, 0);
  normals.sign = InsideContact(s, start.inside) ? tvs::Sign::Plus : tvs::Sign::Minus;
  s.Add(std::move(normals));
  return true;
}

// Cylinders, cones and tori that start touching along a curve keep that contact: a torus about the
// other's axis, a cylinder continuing a torus's tube, two cones on one apex, a cylinder along a cone's
// ruling. Otherwise they touch at one point.
bool RoundContact(Statement& s, int a, int b, K ka, K kb, const Place& pa, const Place& pb) {
  const double scale =
      std::max({pa.sizes[0], pb.sizes[0], pa.sizes[1], pb.sizes[1], (pa.origin - pb.origin).Norm()});
  if (kb == K::Torus && StartParallel(pa, pb) && OnAxisAtStart(pb.origin, pa, scale))
    return CoaxialWithTorus(s, a, b, ka, pa, pb);
  if (ka == K::Cylinder && kb == K::Torus && StartsAsPipeBend(pa, pb, scale)) return PipeBend(s, a, b);
  constexpr double pi = std::numbers::pi;
  if (ka == K::Cone && kb == K::Cone && (pa.origin - pb.origin).Norm() <= kTouchingAtStart * (1.0 + scale)) {
    const bool set = OrientationSet(s), inside = InsideContact(s, false);
    const AngleForm form =
        !set
            ? NearestForm(pa, pb, {{1, 1, 0}, {-1, -1, pi}, {1, -1, 0}, {-1, 1, 0}, {-1, 1, pi}, {1, -1, pi}})
        : inside ? NearestForm(pa, pb, {{1, -1, 0}, {-1, 1, 0}, {-1, 1, pi}, {1, -1, pi}})
                 : NearestForm(pa, pb, {{1, 1, 0}, {-1, -1, pi}});
    return SharedApex(s, a, b, form);
  }
  if (ka == K::Cylinder && kb == K::Cone && LinesDistanceAt(pa, pb) <= kTouchingAtStart * (1.0 + scale)) {
    const AngleForm form = NearestForm(pa, pb, {{0, 1, 0}, {0, -1, pi}});
    if (std::fabs(AngleBetween(pa.direction, pb.direction) - ValueOf(form, pa, pb)) < kParallelAtStart)
      return AlongConeRuling(s, a, b, form);
  }
  return PointContact(s, a, b, ka, kb);
}

bool Tangency(Statement& s) {
  const auto [a, b, ka, kb] = Sorted(s);
  const Place pa = s.Start(a), pb = s.Start(b);
  switch (ka) {
    case K::Line: return LineTangency(s, a, b, kb, pa, pb);
    case K::Plane: return PlaneTangency(s, a, b, kb, pa, pb);
    case K::Cone:
      if (kb == K::Sphere) return SphereOnCone(s, a, b, pa, pb);
      return (kb == K::Cone || kb == K::Torus) && RoundContact(s, a, b, ka, kb, pa, pb);
    case K::Sphere:
      if (kb == K::Torus) return SphereOnTorus(s, a, b, pa, pb);
      return RoundsTangency(s, a, b, ka, kb, pa, pb);
    case K::Circle:
      if (kb == K::Curve) return TangentToCurve(s, a, b);
      return RoundsTangency(s, a, b, ka, kb, pa, pb);
    case K::Cylinder:
      if (kb == K::Cone || kb == K::Torus) return RoundContact(s, a, b, ka, kb, pa, pb);
      return RoundsTangency(s, a, b, ka, kb, pa, pb);
    case K::Torus: return kb == K::Torus && RoundContact(s, a, b, ka, kb, pa, pb);
    default: return false;
  }
}

bool SignedAbout(Statement& s, Feature iAxis) {
  Primitive angle = Dirs(P::SignedAngle, s.D(0), s.D(1));
  angle.axis = iAxis;
  angle.dim = s.Node().variable && s.Node().variable->IsActive()
                  ? tvs::Dimension::Bound(s.Node().variable->unit)
                  : tvs::Dimension::Of(ImposedValue(s.Node()));
  s.AddDimensioned(std::move(angle));
  return true;
}

bool Angle(Statement& s) {
  if (s.Count() == 3) return SignedAbout(s, s.D(2));
  // Two 2D lines of one sketch: signed about its normal.
  const YaxCSNode& a = s.Arg(0);
  const YaxCSNode& b = s.Arg(1);
  if (a.type == YaxTezType::Line2D && b.type == YaxTezType::Line2D && a.sketch && a.sketch == b.sketch)
    return SignedAbout(s, tvs::Feature::DirectionOf(a.sketch->planeUnit));
  Primitive angle = Dirs(P::Angle, s.D(0), s.D(1));
  angle.dim = s.Dim();
  s.AddDimensioned(std::move(angle));
  return true;
}

bool SizeDimension(Statement& s, int iIndex) {
  Primitive size = Make(P::SizeRelation);
  size.s0 = s.S(0, iIndex);
  size.dim = s.Dim();
  s.AddDimensioned(std::move(size));
  return true;
}

// Every size of argument iTo equal to the same size of argument iFrom, a leaf of the same kind.
void AddEqualSizes(Statement& s, int iFrom, int iTo) {
  const LeafKind kind = s.KindOf(iTo);
  const int sizes = kind == K::Torus
                        ? 2
                        : (kind == K::Circle || kind == K::Cylinder || kind == K::Cone || kind == K::Sphere);
  for (int k = 0; k < sizes; ++k) s.Add(EqualSizes(s.S(iFrom, k), s.S(iTo, k)));
}

// A plane, a line or a cylinder and its mirror image: the reflected direction along the image's, the
// reflected origin on the image (a cylinder also keeps its radius). One leaf may be its own image.
bool MirroredSymmetry(Statement& s, K iKind) {
  Primitive direction = Dirs(P::MirroredParallel, s.D(0), s.D(1));
  direction.axis = s.D(2);
  Primitive place =
      Two(iKind == K::Plane ? P::MirroredPointPlaneOffset : P::MirroredPointOnLine, s.O(0), s.O(1));
  place.d = s.D(1);
  place.e = s.O(2);
  place.axis = s.D(2);
  s.Add(std::move(direction));
  s.Add(std::move(place));
  if (iKind == K::Cylinder && s.Node().args[0] != s.Node().args[1]) s.Add(EqualSizes(s.S(0, 0), s.S(1, 0)));
  return true;
}

// A circle, cone or torus and its mirror image: the reflected axis along the image's, the reflected
// centre or apex on the image's, and equal sizes. Its own image has its centre on the mirror and its
// axis in the mirror or along its normal, as it starts.
bool CentredSymmetry(Statement& s) {
  if (s.Node().args[0] == s.Node().args[1]) {
    s.Add(PlaneOffset(s.O(0), s.O(2), s.D(2), tvs::Dimension::Of(0), tvs::Sign::Auto));
    const bool across = std::fabs(s.Start(0).direction.Dot(s.Start(2).direction)) >= std::numbers::sqrt2 / 2;
    s.Add(Dirs(across ? P::Parallel : P::Perpendicular, s.D(0), s.D(2)));
    return true;
  }
  Primitive direction = Dirs(P::MirroredParallel, s.D(0), s.D(1));
  direction.axis = s.D(2);
  Primitive centre = Two(P::MirroredCoincident, s.O(0), s.O(1));
  centre.e = s.O(2);
  centre.axis = s.D(2);
  s.Add(std::move(direction));
  s.Add(std::move(centre));
  AddEqualSizes(s, 0, 1);
  return true;
}

// A rigid curve or surface and its mirror image: points spread over the first, fixed on it, lie on
// the second once mirrored, each at help parameters of its own. A shape may be its own image.
bool ShapeSymmetry(Statement& s) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(0), s.Present());
  const auto image = ShapeOf(s.Arg(1), s.Present());
  if (!shape || !image) return false;
  const Place mirror = s.Initial(2);
  for (const Vec3& sample : SamplePoints(*shape)) {
    Primitive on = Make(P::MirroredPointOnShape);
    on.p = LocalPointOf(s.Unit(0), sample);
    on.q = s.O(2);
    on.d = s.D(2);
    on.shape = s.Unit(1);
    const Vec3 reflected = sample - mirror.direction * (2.0 * (sample - mirror.origin).Dot(mirror.direction));
    NearestParameters(*image, reflected, on.helpParameters);
    s.Add(std::move(on));
  }
  return true;
}

bool Symmetry(Statement& s) {
  const K kind = s.KindOf(0);
  if (kind == K::Curve || kind == K::Surface) return ShapeSymmetry(s);
  if (kind == K::Plane || kind == K::Line || kind == K::Cylinder) return MirroredSymmetry(s, kind);
  if (kind == K::Circle || kind == K::Cone || kind == K::Torus) return CentredSymmetry(s);
  if (kind != K::Point && kind != K::Sphere) return false;
  if (s.Node().args[0] == s.Node().args[1]) {
    s.Add(PlaneOffset(s.O(0), s.O(2), s.D(2), tvs::Dimension::Of(0), tvs::Sign::Auto));
    return true;
  }
  // Opposite offsets h and -h from the plane, on one normal line.
  if (!s.Dry()) {
    const double h = (s.Start(0).origin - s.Start(2).origin).Dot(s.Start(2).direction);
    const tvs::Dimension offset = s.SizeSum({}, h, 0.0);
    s.Add(PlaneOffset(s.O(0), s.O(2), s.D(2), tvs::Dimension{0.0, offset.scalar, 1.0}, tvs::Sign::Plus));
    s.Add(PlaneOffset(s.O(1), s.O(2), s.D(2), tvs::Dimension{0.0, offset.scalar, -1.0}, tvs::Sign::Plus));
  }
  s.Add(PointOnLine(s.O(1), s.O(0), s.D(2)));
  if (kind == K::Sphere) s.Add(EqualSizes(s.S(0, 0), s.S(1, 0)));
  return true;
}

bool StateGeometric(Statement& s) {
  switch (s.Node().type) {
    case YaxTezType::Coincidence: return Coincidence(s);
    case YaxTezType::Distance: return Distance(s);
    case YaxTezType::Tangency: return Tangency(s);
    case YaxTezType::Parallelism:
      s.Add(Dirs(P::Parallel, s.D(0), s.D(1), AlignmentSign(s.Node())));
      return true;
    case YaxTezType::Perpendicularity: s.Add(Dirs(P::Perpendicular, s.D(0), s.D(1))); return true;
    case YaxTezType::Angle: return Angle(s);
    case YaxTezType::Coaxiality:
      s.Add(PointOnLine(s.O(1), s.O(0), s.D(0)));
      s.Add(Dirs(P::Parallel, s.D(0), s.D(1)));
      return true;
    case YaxTezType::Concentricity: s.Add(Two(P::Coincident, s.O(0), s.O(1))); return true;
    case YaxTezType::Radius:
    case YaxTezType::ApexAngle:
    case YaxTezType::MajorRadius: return SizeDimension(s, 0);
    case YaxTezType::MinorRadius: return SizeDimension(s, 1);
    case YaxTezType::Symmetry: return Symmetry(s);
    default: return false;
  }
}

bool Directed(LeafKind iKind) { return iKind != K::Point && iKind != K::Sphere; }

// The sum of the pattern's steps between two instances (arguments iFrom < iTo): a step itself, or an
// auxiliary scalar tied to the steps by an equation (none without a sink); nothing when no step lies
// between them.
std::optional<tvs::Dimension> StepsBetween(Statement& s, int iFrom, int iTo) {
  const auto& steps = static_cast<const YaxCSPattern*>(s.Node().entity)->GetSteps();
  // Steps iFrom-1 .. iTo-2 lie between the two instances.
  std::vector<tvs::UnitId> between;
  for (int k = iFrom - 1; k <= iTo - 2 && k < static_cast<int>(steps.size()); ++k)
    if (steps[k] && steps[k]->GetNode()) between.push_back(steps[k]->GetNode()->unit);
  if (between.empty()) return std::nullopt;
  if (between.size() == 1) return tvs::Dimension::Bound(between.front());
  ScalarSink* sink = s.Sink();
  if (!sink) return tvs::Dimension{};
  double start = 0.0;
  for (tvs::UnitId unit : between) start += sink->ValueOf(unit);
  const tvs::UnitId sum = sink->AddAuxiliary(start);
  Primitive total = Make(P::Linear);
  total.scalars = {sum};
  total.coefficients = {1.0};
  for (tvs::UnitId unit : between) total.scalars.push_back(unit), total.coefficients.push_back(-1.0);
  s.Add(std::move(total));
  return tvs::Dimension::Bound(sum);
}

// Calls iTie(previous, i, steps) for each active instance of a pattern but the first, with the active
// instance before it and the steps between them; false when the steps cannot be read.
template <class Tie>
bool TieInstancesInTurn(Statement& s, Tie iTie) {
  const YaxCSNode& node = s.Node();
  int previous = -1;
  for (int i = 1; i < s.Count(); ++i) {
    if (!node.args[i] || !node.args[i]->IsActive()) continue;
    if (previous > 0) {
      const std::optional<tvs::Dimension> steps = StepsBetween(s, previous, i);
      if (!steps || !iTie(previous, i, *steps)) return false;
    }
    previous = i;
  }
  return true;
}

// Instances whose origin may slide along their direction, or within their plane: a pattern carries
// their locus, not their origin.
bool SlidesAlong(const Statement& s, int i) { return s.KindOf(i) == K::Line || s.KindOf(i) == K::Cylinder; }
bool SlidesWithin(const Statement& s, int i) { return s.KindOf(i) == K::Plane; }

bool Rigid(const Statement& s, int i) { return s.KindOf(i) == K::Curve || s.KindOf(i) == K::Surface; }

// A rigid curve or surface has no frame of its own: its start geometry is its locus, and the
// instances may start turned against each other. So instance j holds points spread over instance i,
// fixed on it, once turned about the pattern's line (or shifted along it) by the steps between them,
// each an auxiliary point at help parameters of its own on instance j. Their direction is not tied,
// since a turn of the one against the other at the start is part of the locus.
bool ShapeFollows(Statement& s, int i, int j, tvs::Dimension iSteps, bool iTurned) {
  if (s.Dry()) return true;
  const auto shape = ShapeOf(s.Arg(i), s.Present());
  const auto follower = ShapeOf(s.Arg(j), s.Present());
  if (!shape || !follower) return false;
  const Place line = s.Initial(0);
  const Vec3 axis = line.direction.Unit();
  const double amount =
      iSteps.scalar != tvs::kInvalid ? iSteps.scale * s.Sink()->ValueOf(iSteps.scalar) : iSteps.constant;
  // Points between the samples, clear of the shape's ends and of the joints of its pieces, where a
  // point on the follower would stop at its range or turn a corner.
  const auto all = SampleParameters(*shape);
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    const std::array<double, 2> params = {0.5 * (all[k][0] + all[k + 1][0]),
                                          0.5 * (all[k][1] + all[k + 1][1])};
    const Vec3 sample = ShapePointAt(*shape, params.data());
    Vec3 image = sample + axis * amount;
    if (iTurned) {
      const Vec3 arm = sample - line.origin;
      const double c = std::cos(amount), sn = std::sin(amount);
      image = line.origin + arm * c + axis.Cross(arm) * sn + axis * (axis.Dot(arm) * (1.0 - c));
    }
    const Feature at = Feature::OriginOf(s.Sink()->AddAuxiliaryPoint(image));
    const Feature from = LocalPointOf(s.Unit(i), sample);
    if (iTurned) {
      Primitive turned = Make(P::RotatedPoint);
      turned.p = at;
      turned.q = s.O(0);
      turned.d = s.D(0);
      turned.e = from;
      turned.dim = iSteps;
      s.Add(std::move(turned));
    } else {
      Primitive along = Two(P::AlongDirection, from, at);
      along.d = s.D(0);
      along.sign = tvs::Sign::Plus;
      along.dim = iSteps;
      s.Add(std::move(along));
      s.Add(PointOnLine(at, from, s.D(0)));
    }
    // Instances are most often copies of one shape: the sample's own parameters start best on the
    // follower, even where it starts turned off its place.
    Primitive on = Make(P::PointOnShape);
    on.p = at;
    on.shape = s.Unit(j);
    if (InParameterRange(*follower, params.data()))
      on.helpParameters[0] = params[0], on.helpParameters[1] = params[1];
    else
      NearestParameters(*follower, image, on.helpParameters);
    s.Add(std::move(on));
  }
  return true;
}

// Instance j is instance i translated by the steps between them along the pattern's line. The
// translation carries the locus, not the origin: a line or cylinder may slide along itself and a
// plane within itself, so an origin lies on the translated axis or plane wherever on it.
bool LinearPattern(Statement& s) {
  return TieInstancesInTurn(s, [&](int previous, int i, tvs::Dimension steps) {
    if (SlidesAlong(s, i) && SlidesAlong(s, previous)) {
      Primitive axis = PointOnLine(s.O(i), s.O(previous), s.D(previous));
      axis.kind = P::PointOnOffsetLine;
      axis.axis = s.D(0);
      axis.dim = steps;
      axis.sign = tvs::Sign::Plus;
      s.Add(std::move(axis));
    } else if (SlidesWithin(s, i) && SlidesWithin(s, previous)) {
      Primitive plane = Two(P::PointOnOffsetPlane, s.O(i), s.O(previous));
      plane.d = s.D(previous);
      plane.axis = s.D(0);
      plane.dim = steps;
      plane.sign = tvs::Sign::Plus;
      s.Add(std::move(plane));
    } else {
      Primitive along = Two(P::AlongDirection, s.O(previous), s.O(i));
      along.d = s.D(0);
      along.sign = tvs::Sign::Plus;
      along.dim = steps;
      s.Add(std::move(along));
      s.Add(PointOnLine(s.O(i), s.O(previous), s.D(0)));
    }
    if (Rigid(s, previous) && Rigid(s, i)) return ShapeFollows(s, previous, i, steps, false);
    if (Directed(s.KindOf(i))) s.Add(Dirs(P::Parallel, s.D(previous), s.D(i)));
    AddEqualSizes(s, previous, i);
    return true;
  });
}

// Instance j is instance i turned about the pattern's line by the steps between them. As for a linear
// pattern the turn carries the locus of a line or cylinder, which may slide along itself, and of a
// plane, which may slide within itself.
bool CircularPattern(Statement& s) {
  return TieInstancesInTurn(s, [&](int previous, int i, tvs::Dimension turn) {
    Primitive place = Make(SlidesAlong(s, i) && SlidesAlong(s, previous)     ? P::RotatedPointOnLine
                           : SlidesWithin(s, i) && SlidesWithin(s, previous) ? P::RotatedPointOnPlane
                                                                             : P::RotatedPoint);
    if (place.kind != P::RotatedPoint) place.axis = s.D(i);
    place.p = s.O(i);
    place.q = s.O(0);
    place.d = s.D(0);
    place.e = s.O(previous);
    place.dim = turn;
    s.Add(std::move(place));
    if (Rigid(s, previous) && Rigid(s, i)) return ShapeFollows(s, previous, i, turn, true);
    if (Directed(s.KindOf(i))) {
      Primitive direction = Make(P::RotatedDirection);
      direction.d = s.D(previous);
      direction.e = s.D(i);
      direction.axis = s.D(0);
      direction.dim = turn;
      s.Add(std::move(direction));
    }
    AddEqualSizes(s, previous, i);
    return true;
  });
}

bool Equation(Statement& s) {
  const auto* equation = static_cast<const YaxCSLinearEquation*>(s.Node().entity);
  if (!equation) return false;
  Primitive linear = Make(P::Linear);
  for (const YaxCSNode* variable : s.Node().args) linear.scalars.push_back(variable->unit);
  // The core judges the row against the angular tolerance: it is scaled so that the equation's own
  // tolerance, where one is given, counts as one.
  const double own = equation->GetTolerance();
  const SolverModel* model = s.Node().owner;
  const double scale = own > 0.0 && std::isfinite(own) && model ? model->angularTolerance / own : 1.0;
  for (const double coefficient : equation->GetCoefficients())
    linear.coefficients.push_back(scale * coefficient);
  linear.constant = scale * equation->GetConstant();
  s.Add(std::move(linear));
  return true;
}

bool ArgumentsActive(const YaxCSNode& iNode) {
  for (std::size_t i = 0; i < iNode.args.size(); ++i) {
    const YaxCSNode* arg = iNode.args[i];
    // A pattern may skip an instance with a null leaf; everything else needs live arguments.
    if (!arg && iNode.kind == NodeKind::Pattern && i > 0) continue;
    if (!arg || !arg->IsActive()) return false;
  }
  return true;
}

}  // namespace

double ImposedValue(const YaxCSNode& iNode) {
  const YaxCSGeomDimConstraint* dimension = DimensionOf(iNode);
  return dimension ? dimension->GetDimValue() : 0.0;
}

bool StatePrimitives(ScalarSink& ioSink, const YaxCSNode& iNode, const StatementOptions& iOptions,
                     std::vector<tvs::Primitive>& oPrimitives) {
  if (!iNode.IsActive() || !ArgumentsActive(iNode)) return false;
  Statement statement(&ioSink, iNode, iOptions);
  bool stated = false;
  switch (iNode.kind) {
    case NodeKind::Constraint: stated = StateGeometric(statement); break;
    case NodeKind::Pattern:
      stated = iNode.type == YaxTezType::LinearPattern     ? LinearPattern(statement)
               : iNode.type == YaxTezType::CircularPattern ? CircularPattern(statement)
                                                           : false;
      break;
    case NodeKind::Equation: stated = Equation(statement); break;
    default: break;
  }
  if (stated) oPrimitives = statement.TakePrimitives();
  return stated;
}

namespace {

// Auxiliary scalars go into the problem being stated, with no hold of their own.
class ProblemSink : public ScalarSink {
 public:
  explicit ProblemSink(tvs::Problem& ioProblem) : _problem(ioProblem) {}
  tvs::UnitId AddAuxiliary(double iValue) override {
    const tvs::UnitId unit = _problem.AddScalar(iValue);
    _problem.SetHoldClass(unit, tvs::HoldClass::Measured);
    return unit;
  }
  tvs::UnitId AddAuxiliaryPoint(const Vec3& iAt) override {
    tvs::LeafState state;
    iAt.CopyTo(state.origin);
    const tvs::UnitId unit = _problem.AddLeaf(tvs::UnitKind::Point, state);
    _problem.SetHoldClass(unit, tvs::HoldClass::Measured);
    return unit;
  }
  double ValueOf(tvs::UnitId iUnit) const override { return _problem.Scalar(iUnit); }

 private:
  tvs::Problem& _problem;
};

}  // namespace

tvs::ConstraintId StateConstraint(tvs::Problem& ioProblem, const YaxCSNode& iNode,
                                  const StatementOptions& iOptions) {
  ProblemSink sink(ioProblem);
  std::vector<tvs::Primitive> primitives;
  if (!StatePrimitives(sink, iNode, iOptions, primitives)) return tvs::kInvalid;
  ioProblem.Begin(iOptions.priority);
  for (const tvs::Primitive& primitive : primitives)
    if (!ioProblem.Add(primitive)) {
      ioProblem.End();
      return tvs::kInvalid;
    }
  return ioProblem.End();
}

bool CanState(YaxTezType iType, std::vector<YaxCSNode*>& ioArgs) {
  YaxCSNode probe;
  probe.kind = NodeKind::Constraint;
  probe.type = iType;
  probe.args.swap(ioArgs);
  Statement statement(nullptr, probe, StatementOptions{});
  const bool can = StateGeometric(statement);
  probe.args.swap(ioArgs);
  return can;
}

}  // namespace torvane::solver
