#include "core/Primitives.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tvs::core {
namespace {

constexpr double kPi = std::numbers::pi;
// Below this length (relative to 1) a vector has no direction; a fixed axis stands in for it, so a
// singular start is left by the same nudge every time.
constexpr double kTiny = 1e-300;
// Unit directions whose cross product is shorter than this are parallel lines.
constexpr double kParallelLines = 1e-9;

double Wrap(double iAngle) {
  double a = std::remainder(iAngle, 2.0 * kPi);
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}

Vec3 SafeUnit(const Vec3& v, const Vec3& iFallbackAxis) {
  const double n = v.norm();
  if (n < kTiny) return FrameOf(iFallbackAxis).e1;
  return v / n;
}

class RowWriter {
 public:
  RowWriter(RowBuffer& ioRows) : _rows(ioRows) {}
  void MarkNudged() { _rows.nudged = true; }
  void Begin(double iValue, bool iLength) {
    _rows.values.push_back(iValue);
    _rows.lengths.push_back(iLength);
  }
  void Add(const FeatureValue& iFeature, const Vec3& iGradient) {
    if (iFeature.owner == kInvalid) return;
    for (int j = 0; j < iFeature.dofs; ++j) {
      const double c = iGradient.dot(iFeature.J.col(j));
      if (c != 0.0) _rows.entries.push_back({iFeature.owner, j, c});
    }
  }
  void AddScalar(const FeatureValue& iFeature, double iGradient) {
    if (iFeature.owner == kInvalid) return;
    for (int j = 0; j < iFeature.dofs; ++j) {
      const double c = iGradient * iFeature.J(0, j);
      if (c != 0.0) _rows.entries.push_back({iFeature.owner, j, c});
    }
  }
  void End() { _rows.begin.push_back(static_cast<int>(_rows.entries.size())); }

 private:
  RowBuffer& _rows;
};

// Two rows w . e1(m), w . e2(m) over the frame normal to m, with their gradients in w and m (the frame's
// reference axis held, so these are the exact derivatives of the rows as evaluated).
struct TangentRows {
  double value[2];
  Vec3 gradW[2];
  Vec3 gradM[2];
};

TangentRows Tangent(const Vec3& w, const Vec3& m) {
  const Vec3 magnitude = m.cwiseAbs();
  int axis = 0;
  if (magnitude.y() < magnitude[axis]) axis = 1;
  if (magnitude.z() < magnitude[axis]) axis = 2;
  const Vec3 a = Vec3::Unit(axis);
  const Vec3 u = a - a.dot(m) * m;
  const double un = u.norm();
  const Vec3 e1 = u / un;
  const Vec3 e2 = m.cross(e1);
  TangentRows t;
  t.value[0] = w.dot(e1);
  t.value[1] = w.dot(e2);
  t.gradW[0] = e1;
  t.gradW[1] = e2;
  const Vec3 v = w - w.dot(e1) * e1;
  t.gradM[0] = -(v.dot(m) * a + a.dot(m) * v) / un;
  const Vec3 z = w.cross(m);
  const Vec3 zp = z - z.dot(e1) * e1;
  t.gradM[1] = e1.cross(w) - (zp.dot(m) * a + a.dot(m) * zp) / un;
  return t;
}

struct Operands {
  FeatureValue p, q, d, e, axis, s0, s1, dim;
  double scale = 1.0;  // of the dimension's scalar
  double dimValue = 0;
  double nudge = 1.0;
};

FeatureValue Evaluate(const Feature& f, const EvalContext& c) {
  if (f.unit == kInvalid) {
    // A constant point or direction in space.
    FeatureValue constant;
    if (f.role == Feature::Role::LocalPoint || f.role == Feature::Role::LocalDirection)
      constant.v = Eigen::Map<const Vec3>(f.local);
    return constant;
  }
  return EvaluateFeature(f, c.units, c.free);
}

// An unused operand (no unit, no local value) keeps its default: zero, with no freedom.
FeatureValue LoadOperand(const Feature& f, const EvalContext& c) {
  if (f.unit == kInvalid && f.role != Feature::Role::LocalPoint && f.role != Feature::Role::LocalDirection)
    return {};
  return Evaluate(f, c);
}

FeatureValue LoadDimension(const Dimension& iDimension, const EvalContext& c) {
  if (iDimension.scalar == kInvalid) return {};
  return Evaluate(Feature::ValueOf(iDimension.scalar), c);
}

// Each operand is evaluated straight into its place: a feature value with its Jacobian is too large
// to copy on every evaluation.
Operands Load(const Primitive& iPrimitive, const EvalContext& c) {
  const Dimension& dim = iPrimitive.dim;
  return {LoadOperand(iPrimitive.p, c),
          LoadOperand(iPrimitive.q, c),
          LoadOperand(iPrimitive.d, c),
          LoadOperand(iPrimitive.e, c),
          LoadOperand(iPrimitive.axis, c),
          LoadOperand(iPrimitive.s0, c),
          LoadOperand(iPrimitive.s1, c),
          LoadDimension(dim, c),
          dim.scalar != kInvalid ? dim.scale : 1.0,
          DimensionValue(dim, c.units),
          c.nudge};
}

// The size a surface primitive compares with: its size feature if given, else its dimension.
struct SizeOperand {
  double value;
  const FeatureValue* feature;
  double scale;
};

SizeOperand SizeFor(const Primitive& iPrimitive, const Operands& o) {
  if (iPrimitive.s0.unit != kInvalid) return {o.s0.v.x(), &o.s0, 1.0};
  return {o.dimValue, &o.dim, o.scale};
}

void WriteTangent(RowWriter& w, const TangentRows& t, const FeatureValue& wPlus, const FeatureValue* wMinus,
                  const FeatureValue& m, bool iLength) {
  for (int i = 0; i < 2; ++i) {
    w.Begin(t.value[i], iLength);
    w.Add(wPlus, t.gradW[i]);
    if (wMinus) w.Add(*wMinus, -t.gradW[i]);
    w.Add(m, t.gradM[i]);
    w.End();
  }
}

void PointOnLine(const Operands& o, RowWriter& w) {
  WriteTangent(w, Tangent(o.p.v - o.q.v, o.d.v), o.p, &o.q, o.d, true);
}

// w = p - q - sign dim a, in the frame of d.
void PointOnOffsetLine(const Operands& o, int sign, RowWriter& w) {
  const double offset = sign * o.dimValue;
  const TangentRows t = Tangent(o.p.v - o.q.v - offset * o.axis.v, o.d.v);
  for (int i = 0; i < 2; ++i) {
    w.Begin(t.value[i], true);
    w.Add(o.p, t.gradW[i]);
    w.Add(o.q, -t.gradW[i]);
    w.Add(o.axis, -offset * t.gradW[i]);
    w.Add(o.d, t.gradM[i]);
    w.AddScalar(o.dim, -sign * o.scale * t.gradW[i].dot(o.axis.v));
    w.End();
  }
}

// e parallel to sign * d: the chord e - sign d, which is normal to the bisector m = (d + sign e)/|..|,
// in the frame of m. Regular from any start but the opposite sense. iAddD writes a row's gradient in d,
// which may be the image of another feature.
template <class AddD, class AddE>
void ParallelRows(const Vec3& d, const Vec3& e, int sign, RowWriter& w, AddD iAddD, AddE iAddE) {
  const Vec3 chord = e - sign * d;
  const Vec3 sum = d + sign * e;
  const double n = std::max(sum.norm(), kTiny);
  const Vec3 m = sum / n;
  const TangentRows t = Tangent(chord, m);
  const Mat3 project = (Mat3::Identity() - m * m.transpose()) / n;
  for (int i = 0; i < 2; ++i) {
    const Vec3 gm = project * t.gradM[i];
    w.Begin(t.value[i], false);
    iAddD(-sign * t.gradW[i] + gm);
    iAddE(t.gradW[i] + sign * gm);
    w.End();
  }
}

template <class AddD>
void ParallelRows(const Vec3& d, const FeatureValue& e, int sign, RowWriter& w, AddD iAddD) {
  ParallelRows(d, e.v, sign, w, iAddD, [&](const Vec3& g) { w.Add(e, g); });
}

void Parallel(const Operands& o, int sign, RowWriter& w) {
  ParallelRows(o.d.v, o.e, sign, w, [&](const Vec3& g) { w.Add(o.d, g); });
}

void Coincident(const Operands& o, RowWriter& w) {
  for (int i = 0; i < 3; ++i) {
    w.Begin(o.p.v[i] - o.q.v[i], true);
    w.Add(o.p, Vec3::Unit(i));
    w.Add(o.q, -Vec3::Unit(i));
    w.End();
  }
}

void PointPlaneOffset(const Operands& o, int sign, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  w.Begin(gap.dot(o.d.v) - sign * o.dimValue, true);
  w.Add(o.p, o.d.v);
  w.Add(o.q, -o.d.v);
  w.Add(o.d, gap);
  w.AddScalar(o.dim, -sign * o.scale);
  w.End();
}

// (p - q - sign dim a) . d: p on the plane (q, d) translated by dim along a.
void PointOnOffsetPlane(const Operands& o, int sign, RowWriter& w) {
  const double offset = sign * o.dimValue;
  const Vec3 gap = o.p.v - o.q.v - offset * o.axis.v;
  w.Begin(gap.dot(o.d.v), true);
  w.Add(o.p, o.d.v);
  w.Add(o.q, -o.d.v);
  w.Add(o.axis, -offset * o.d.v);
  w.Add(o.d, gap);
  w.AddScalar(o.dim, -sign * o.scale * o.axis.v.dot(o.d.v));
  w.End();
}

// (q - p) . d: the plane offset read from the other end.
void AlongDirection(const Operands& o, int sign, RowWriter& w) {
  Operands swapped = o;
  std::swap(swapped.p, swapped.q);
  PointPlaneOffset(swapped, sign, w);
}

// The mirror of a symmetry, normal axis and (for points) origin e: R x = x - 2 ((x - c) . m) m for a
// point and R d = d - 2 (d . m) m for a direction. R is its own transpose.
struct Mirror {
  Vec3 c, m;
  Mat3 reflection;
  Vec3 Point(const Vec3& x) const { return x - 2.0 * (x - c).dot(m) * m; }
};

Mirror MirrorOf(const Operands& o) {
  return {o.e.v, o.axis.v, Mat3::Identity() - 2.0 * o.axis.v * o.axis.v.transpose()};
}

// A gradient g on the image of a source point or direction, written on the source and the mirror.
// The mirror's origin and normal are the features iOrigin and iNormal.
void AddThroughMirror(RowWriter& w, const FeatureValue& iOrigin, const FeatureValue& iNormal, const Mirror& r,
                      const FeatureValue& iSource, const Vec3& g, bool iPoint) {
  w.Add(iSource, r.reflection * g);
  const Vec3 x = iPoint ? Vec3(iSource.v - r.c) : iSource.v;
  w.Add(iNormal, -2.0 * (x.dot(r.m) * g + x * r.m.dot(g)));
  if (iPoint) w.Add(iOrigin, 2.0 * r.m.dot(g) * r.m);
}

void AddThroughMirror(RowWriter& w, const Operands& o, const Mirror& r, const FeatureValue& iSource,
                      const Vec3& g, bool iPoint) {
  AddThroughMirror(w, o.e, o.axis, r, iSource, g, iPoint);
}

// e parallel to sign * R d, as Parallel states it for R d; the mirror's origin plays no part.
void MirroredParallel(const Operands& o, int sign, RowWriter& w) {
  const Mirror r = MirrorOf(o);
  ParallelRows(r.reflection * o.d.v, o.e, sign, w,
               [&](const Vec3& g) { AddThroughMirror(w, o, r, o.d, g, false); });
}

void MirroredPointPlaneOffset(const Operands& o, RowWriter& w) {
  const Mirror r = MirrorOf(o);
  const Vec3 gap = r.Point(o.p.v) - o.q.v;
  w.Begin(gap.dot(o.d.v), true);
  AddThroughMirror(w, o, r, o.p, o.d.v, true);
  w.Add(o.q, -o.d.v);
  w.Add(o.d, gap);
  w.End();
}

void MirroredPointOnLine(const Operands& o, RowWriter& w) {
  const Mirror r = MirrorOf(o);
  const TangentRows t = Tangent(r.Point(o.p.v) - o.q.v, o.d.v);
  for (int i = 0; i < 2; ++i) {
    w.Begin(t.value[i], true);
    AddThroughMirror(w, o, r, o.p, t.gradW[i], true);
    w.Add(o.q, -t.gradW[i]);
    w.Add(o.d, t.gradM[i]);
    w.End();
  }
}

void MirroredCoincident(const Operands& o, RowWriter& w) {
  const Mirror r = MirrorOf(o);
  const Vec3 gap = r.Point(o.p.v) - o.q.v;
  for (int i = 0; i < 3; ++i) {
    w.Begin(gap[i], true);
    AddThroughMirror(w, o, r, o.p, Vec3::Unit(i), true);
    w.Add(o.q, -Vec3::Unit(i));
    w.End();
  }
}

// The unit of v (of length iNorm), or the nudge's side of the fixed axis of the frame of
// iFallbackAxis when v vanishes.
Vec3 NudgedUnit(const Vec3& v, double iNorm, const Vec3& iFallbackAxis, double iNudge) {
  return iNorm < kTiny ? Vec3(iNudge * FrameOf(iFallbackAxis).e1) : Vec3(v / iNorm);
}

void Distance(const Operands& o, const SizeOperand& s, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const double length = gap.norm();
  const Vec3 u = NudgedUnit(gap, length, Vec3::UnitZ(), o.nudge);
  if (length < kTiny) w.MarkNudged();
  w.Begin(length - s.value, true);
  w.Add(o.p, u);
  w.Add(o.q, -u);
  w.AddScalar(*s.feature, -s.scale);
  w.End();
}

void AxisDistance(const Operands& o, const SizeOperand& s, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const Vec3 h = gap - gap.dot(o.d.v) * o.d.v;
  const double length = h.norm();
  const Vec3 u = NudgedUnit(h, length, o.d.v, o.nudge);
  if (length < kTiny) w.MarkNudged();
  w.Begin(length - s.value, true);
  w.Add(o.p, u);
  w.Add(o.q, -u);
  w.Add(o.d, -gap.dot(o.d.v) * u);
  w.AddScalar(*s.feature, -s.scale);
  w.End();
}

// Signed length of the common perpendicular of the lines (p, d) and (q, e): sign (q - p) . c / |c| with
// c = d x e. Lines that are parallel are measured from q to the first line instead.
void LineLineDistance(const Operands& o, int sign, RowWriter& w) {
  const Vec3 c = o.d.v.cross(o.e.v);
  const double cn = c.norm();
  if (cn < kParallelLines) {
    Operands swapped = o;
    swapped.p = o.q;
    swapped.q = o.p;
    AxisDistance(swapped, {o.dimValue, &o.dim, o.scale}, w);
    return;
  }
  const Vec3 gap = o.q.v - o.p.v;
  const Vec3 cu = c / cn;
  const Vec3 k = (gap - gap.dot(cu) * cu) / cn;
  w.Begin(sign * gap.dot(cu) - o.dimValue, true);
  w.Add(o.q, sign * cu);
  w.Add(o.p, -sign * cu);
  w.Add(o.d, sign * o.e.v.cross(k));
  w.Add(o.e, sign * k.cross(o.d.v));
  w.AddScalar(o.dim, -o.scale);
  w.End();
}

void Perpendicular(const Operands& o, RowWriter& w) {
  w.Begin(o.d.v.dot(o.e.v), false);
  w.Add(o.d, o.e.v);
  w.Add(o.e, o.d.v);
  w.End();
}

// Unsigned angle atan2(|d x e|, d . e) - value; at a parallel start the normal of the frame of d
// stands in for the undefined axis.
void Angle(const Operands& o, RowWriter& w) {
  const Vec3 c = o.d.v.cross(o.e.v);
  const double s = c.norm();
  const double co = o.d.v.dot(o.e.v);
  const Vec3 cu = SafeUnit(c, o.d.v);
  const double rho2 = std::max(s * s + co * co, kTiny);
  w.Begin(std::atan2(s, co) - o.dimValue, false);
  w.Add(o.d, (co * o.e.v.cross(cu) - s * o.e.v) / rho2);
  w.Add(o.e, (co * cu.cross(o.d.v) - s * o.d.v) / rho2);
  w.AddScalar(o.dim, -o.scale);
  w.End();
}

// Signed angle about the axis: atan2((d x e) . a, d . e), regular at 0 and pi, compared modulo 2 pi.
void SignedAngle(const Operands& o, RowWriter& w) {
  const Vec3& d = o.d.v;
  const Vec3& e = o.e.v;
  const Vec3& a = o.axis.v;
  const double y = d.cross(e).dot(a);
  const double x = d.dot(e);
  const double rho2 = std::max(x * x + y * y, kTiny);
  w.Begin(Wrap(std::atan2(y, x) - o.dimValue), false);
  w.Add(o.d, (x * e.cross(a) - y * e) / rho2);
  w.Add(o.e, (x * a.cross(d) - y * d) / rho2);
  w.Add(o.axis, x * d.cross(e) / rho2);
  w.AddScalar(o.dim, -o.scale);
  w.End();
}

// The turn R(a, t) v = c v + s (a x v) + (1 - c)(a . v) a and, for a gradient g of R v, the gradients
// in v, in a and in t.
struct Turn {
  const Vec3& a;
  double c, s;
  Turn(const Vec3& iAxis, double iAngle) : a(iAxis), c(std::cos(iAngle)), s(std::sin(iAngle)) {}
  Vec3 Of(const Vec3& v) const { return c * v + s * a.cross(v) + (1.0 - c) * a.dot(v) * a; }
  Vec3 GradV(const Vec3& g) const { return c * g + s * g.cross(a) + (1.0 - c) * a.dot(g) * a; }
  Vec3 GradA(const Vec3& v, const Vec3& g) const {
    return s * v.cross(g) + (1.0 - c) * (a.dot(v) * g + a.dot(g) * v);
  }
  double GradT(const Vec3& v, const Vec3& g) const {
    return g.dot(-s * v + c * a.cross(v) + s * a.dot(v) * a);
  }
};

// The gradients of g . (p - q - R(d, dim)(e - q)), e turned about the line (q, d).
void AddRotatedResidual(const Operands& o, const Turn& iTurn, const Vec3& iArm, const Vec3& g, RowWriter& w) {
  const Vec3 gArm = iTurn.GradV(g);
  w.Add(o.p, g);
  w.Add(o.q, gArm - g);
  w.Add(o.e, -gArm);
  w.Add(o.d, -iTurn.GradA(iArm, g));
  w.AddScalar(o.dim, -o.scale * iTurn.GradT(iArm, g));
}

// p - q - R(d, dim)(e - q), e being the point turned about the line (q, d).
void RotatedPoint(const Operands& o, RowWriter& w) {
  const Turn turn(o.d.v, o.dimValue);
  const Vec3 arm = o.e.v - o.q.v;
  const Vec3 residual = o.p.v - o.q.v - turn.Of(arm);
  for (int i = 0; i < 3; ++i) {
    w.Begin(residual[i], true);
    AddRotatedResidual(o, turn, arm, Vec3::Unit(i), w);
    w.End();
  }
}

// p - q - R(d, dim)(e - q) along the direction axis, in its frame.
void RotatedPointOnLine(const Operands& o, RowWriter& w) {
  const Turn turn(o.d.v, o.dimValue);
  const Vec3 arm = o.e.v - o.q.v;
  const TangentRows t = Tangent(o.p.v - o.q.v - turn.Of(arm), o.axis.v);
  for (int i = 0; i < 2; ++i) {
    w.Begin(t.value[i], true);
    AddRotatedResidual(o, turn, arm, t.gradW[i], w);
    w.Add(o.axis, t.gradM[i]);
    w.End();
  }
}

// p - q - R(d, dim)(e - q) along the normal axis.
void RotatedPointOnPlane(const Operands& o, RowWriter& w) {
  const Turn turn(o.d.v, o.dimValue);
  const Vec3 arm = o.e.v - o.q.v;
  const Vec3 residual = o.p.v - o.q.v - turn.Of(arm);
  w.Begin(residual.dot(o.axis.v), true);
  AddRotatedResidual(o, turn, arm, o.axis.v, w);
  w.Add(o.axis, residual);
  w.End();
}

// e along m = R(axis, dim) d, the sense kept: the chord e - m in the frame of the bisector, as for
// Parallel, with the gradients in m carried back to d, the axis and the angle.
void RotatedDirection(const Operands& o, RowWriter& w) {
  const Turn turn(o.axis.v, o.dimValue);
  const Vec3 m = turn.Of(o.d.v);
  const Vec3 chord = o.e.v - m;
  const Vec3 sum = m + o.e.v;
  const double n = std::max(sum.norm(), kTiny);
  const Vec3 bisector = sum / n;
  const TangentRows t = Tangent(chord, bisector);
  const Mat3 project = (Mat3::Identity() - bisector * bisector.transpose()) / n;
  for (int i = 0; i < 2; ++i) {
    const Vec3 gb = project * t.gradM[i];
    const Vec3 gm = gb - t.gradW[i];
    w.Begin(t.value[i], false);
    w.Add(o.e, t.gradW[i] + gb);
    w.Add(o.d, turn.GradV(gm));
    w.Add(o.axis, turn.GradA(o.d.v, gm));
    w.AddScalar(o.dim, o.scale * turn.GradT(o.d.v, gm));
    w.End();
  }
}

// Angle between p - q (apex) and sign d equals the half-angle.
void PointOnCone(const Operands& o, int sign, const SizeOperand& s, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const Vec3 axis = sign * o.d.v;
  const Vec3 c = gap.cross(axis);
  const double sn = c.norm();
  const double co = gap.dot(axis);
  const Vec3 cu = SafeUnit(c, axis);
  const double rho2 = std::max(sn * sn + co * co, kTiny);
  const Vec3 gGap = (co * axis.cross(cu) - sn * axis) / rho2;
  const Vec3 gAxis = (co * cu.cross(gap) - sn * gap) / rho2;
  w.Begin(std::atan2(sn, co) - s.value, false);
  w.Add(o.p, gGap);
  w.Add(o.q, -gGap);
  w.Add(o.d, sign * gAxis);
  w.AddScalar(*s.feature, -s.scale);
  w.End();
}

// From p to the nappe along the normal of its rulings: with z = (p - q) . axis and the radial part
// r = (p - q) - z axis, b = |r|, the distance is b cos s - z sin s; db = r^ . dp and, for a turn of
// the axis, db = -z r^ . daxis.
void PointConeOffset(const Operands& o, int sign, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const Vec3 axis = sign * o.d.v;
  const double z = gap.dot(axis);
  const Vec3 radial = gap - z * axis;
  const double b = radial.norm();
  const Vec3 out = SafeUnit(radial, axis);
  const double c = std::cos(o.s0.v.x()), s = std::sin(o.s0.v.x());
  const Vec3 gGap = c * out - s * axis;
  w.Begin(b * c - z * s - o.dimValue, true);
  w.Add(o.p, gGap);
  w.Add(o.q, -gGap);
  w.Add(o.d, sign * (-c * z * out - s * gap));
  w.AddScalar(o.s0, -b * s - z * c);
  w.AddScalar(o.dim, -o.scale);
  w.End();
}

void PointOnTorus(const Operands& o, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const Vec3& n = o.d.v;
  const double z = gap.dot(n);
  const Vec3 h = gap - z * n;
  const double rho = h.norm();
  const Vec3 hu = SafeUnit(h, n);
  const double major = o.s0.v.x();
  const double minor = o.s1.v.x();
  const double dist = std::hypot(rho - major, z);
  const double inv = 1.0 / std::max(dist, kTiny);
  const double gRho = (rho - major) * inv;
  const double gZ = z * inv;
  const Vec3 gGap = gRho * hu + gZ * n;
  w.Begin(dist - minor, true);
  w.Add(o.p, gGap);
  w.Add(o.q, -gGap);
  w.Add(o.d, -gRho * z * hu + gZ * gap);
  w.AddScalar(o.s0, -gRho);
  w.AddScalar(o.s1, -1.0);
  w.End();
}

// sign (p - q) . d - s |d x e|: the centre's height over the plane less the reach of the tilted
// circle towards it; with w = d x e, d|w| = dd . (e x w^) + de . (w^ x d). At a parallel circle the
// reach has a kink, where the frame of d stands in for w^.
void CirclePlaneOffset(const Operands& o, int sign, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  const Vec3 cross = o.d.v.cross(o.e.v);
  const double reach = cross.norm();
  const Vec3 unit = SafeUnit(cross, o.d.v);
  const double radius = o.s0.v.x();
  w.Begin(sign * gap.dot(o.d.v) - radius * reach - o.dimValue, true);
  w.Add(o.p, sign * o.d.v);
  w.Add(o.q, -sign * o.d.v);
  w.Add(o.d, sign * gap - radius * o.e.v.cross(unit));
  w.Add(o.e, -radius * unit.cross(o.d.v));
  w.AddScalar(o.s0, -reach);
  w.AddScalar(o.dim, -o.scale);
  w.End();
}

// A surface's equation F(z, rho) read on the rim of a coaxial circle: the rim stands at the height
// z = sign (p - q) . d of the circle's centre p and at its radius e from the axis. gZ and gRadius are
// dF/dz and dF/drho, gS0 and gS1 the derivatives in the surface's sizes.
struct RimEquation {
  double value, gZ, gRadius, gS0, gS1, gDim = 0.0;
};

void WriteRim(const Operands& o, int sign, const RimEquation& f, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  w.Begin(f.value, true);
  w.Add(o.p, sign * f.gZ * o.d.v);
  w.Add(o.q, -sign * f.gZ * o.d.v);
  w.Add(o.d, sign * f.gZ * gap);
  w.AddScalar(o.e, f.gRadius);
  w.AddScalar(o.s0, f.gS0);
  w.AddScalar(o.s1, f.gS1);
  w.AddScalar(o.dim, f.gDim);
  w.End();
}

// hypot(z, r) == R: regular on a great circle too, where z = 0, as long as a radius may change.
void RimOnSphere(const Operands& o, RowWriter& w) {
  const double z = (o.p.v - o.q.v).dot(o.d.v), radius = o.e.v.x();
  const double h = std::hypot(z, radius), inv = 1.0 / std::max(h, kTiny);
  WriteRim(o, 1, {h - o.s0.v.x(), z * inv, radius * inv, -1.0, 0.0}, w);
}

// r cos a - z sin a == dim: the rim on the nappe that the sign faces, or that far off it along its
// outward normal.
void RimOnCone(const Operands& o, int sign, RowWriter& w) {
  const double z = sign * (o.p.v - o.q.v).dot(o.d.v), radius = o.e.v.x();
  const double c = std::cos(o.s0.v.x()), s = std::sin(o.s0.v.x());
  WriteRim(o, sign, {radius * c - z * s - o.dimValue, -s, c, -radius * s - z * c, 0.0, -o.scale}, w);
}

// hypot(r - major, z) == minor.
void RimOnTorus(const Operands& o, RowWriter& w) {
  const double z = (o.p.v - o.q.v).dot(o.d.v), off = o.e.v.x() - o.s0.v.x();
  const double h = std::hypot(off, z), inv = 1.0 / std::max(h, kTiny);
  WriteRim(o, 1, {h - o.s1.v.x(), z * inv, off * inv, -off * inv, -1.0}, w);
}

// f = w . t / s with r = p - q, s = |r|, t = d x r and w = (I - a a^T)(p - e) (a the line's direction,
// or no projection for a point). df = (dw . t + w . dt) / s - f ds / s, where dt = dd x r + d x dr,
// ds = r^ . dr and dw = (I - a a^T)(dp - de) - ((p - e) . da) a - ((p - e) . a) da.
void StationaryOnCircle(const Operands& o, RowWriter& w) {
  const Vec3 r = o.p.v - o.q.v;
  const double s = std::max(r.norm(), kTiny);
  const Vec3 ru = r / s;
  const Vec3 t = o.d.v.cross(r);
  const Vec3 tu = t / s;
  const Vec3 gap = o.p.v - o.e.v;
  const bool line = o.axis.owner != kInvalid || o.axis.v.squaredNorm() > 0.0;
  const Vec3& a = o.axis.v;
  const Vec3 across = line ? Vec3(gap - gap.dot(a) * a) : gap;
  const double f = across.dot(tu);
  const Vec3 tuAcross = line ? Vec3(tu - tu.dot(a) * a) : tu;
  const Vec3 turn = across.cross(o.d.v) / s;
  w.Begin(f, true);
  w.Add(o.p, tuAcross + turn - f * ru / s);
  w.Add(o.q, -turn + f * ru / s);
  w.Add(o.e, -tuAcross);
  w.Add(o.d, r.cross(across) / s);
  if (line) w.Add(o.axis, -a.dot(tu) * gap - gap.dot(a) * tu);
  w.End();
}

void PointOnCircle(const Operands& o, const SizeOperand& s, RowWriter& w) {
  const Vec3 gap = o.p.v - o.q.v;
  w.Begin(gap.dot(o.d.v), true);
  w.Add(o.p, o.d.v);
  w.Add(o.q, -o.d.v);
  w.Add(o.d, gap);
  w.End();
  Distance(o, s, w);
}

void SizeRelation(const Primitive& iPrimitive, const Operands& o, RowWriter& w, bool iLength) {
  if (iPrimitive.s1.unit != kInvalid) {
    w.Begin(o.s0.v.x() - (iPrimitive.dim.scale * o.s1.v.x() + iPrimitive.dim.constant), iLength);
    w.AddScalar(o.s0, 1.0);
    w.AddScalar(o.s1, -iPrimitive.dim.scale);
  } else {
    w.Begin(o.s0.v.x() - o.dimValue, iLength);
    w.AddScalar(o.s0, 1.0);
    w.AddScalar(o.dim, -o.scale);
  }
  w.End();
}

void Linear(const Primitive& iPrimitive, const EvalContext& c, RowWriter& w) {
  double sum = iPrimitive.constant;
  std::vector<FeatureValue> values;
  for (UnitId s : iPrimitive.scalars) values.push_back(Evaluate(Feature::ValueOf(s), c));
  for (size_t i = 0; i < values.size(); ++i) sum += iPrimitive.coefficients[i] * values[i].v.x();
  w.Begin(sum, false);
  for (size_t i = 0; i < values.size(); ++i) w.AddScalar(values[i], iPrimitive.coefficients[i]);
  w.End();
}

void Function(const Primitive& iPrimitive, const EvalContext& c, RowWriter& w) {
  std::vector<FeatureValue> values;
  std::vector<double> x;
  for (UnitId s : iPrimitive.scalars) {
    values.push_back(Evaluate(Feature::ValueOf(s), c));
    x.push_back(values.back().v.x());
  }
  std::vector<double> gradient(x.size(), 0.0);
  const double f = iPrimitive.function ? iPrimitive.function(x, gradient) : 0.0;
  w.Begin(std::isfinite(f) ? f : 0.0, false);
  for (size_t i = 0; i < values.size(); ++i)
    if (std::isfinite(gradient[i])) w.AddScalar(values[i], gradient[i]);
  w.End();
}

// p, or its mirror image through the plane (q, d), equals the shape point at the help parameters: S(t)
// in the shape's start frame carried by its unit's motion. The help parameters are scalars held in e
// (unit) and axis (unit) Value features. A point on an iso-curve (iIso) reads its shared parameter from
// s1 and its own from e, and its point may lie along a line: p + dim d.
void PointOnShape(const Primitive& iPrimitive, const Operands& o, const EvalContext& c, RowWriter& w,
                  bool iMirrored, bool iIso = false, int iSign = 1) {
  const UnitData& shapeUnit = c.units[iPrimitive.shape];
  const UnitId carrier = CarrierOf(iPrimitive.shape, c.units);
  const UnitData& frame = c.units[carrier];
  const int count = shapeUnit.shape->ParameterCount();
  FeatureValue t0 = Evaluate(Feature::ValueOf(iPrimitive.e.unit), c);
  FeatureValue t1 = count > 1 && !iIso ? Evaluate(Feature::ValueOf(iPrimitive.axis.unit), c) : FeatureValue{};
  if (iIso) {
    t1 = o.s1;
    if (iSign > 0) std::swap(t0, t1);
  }
  const double params[2] = {t0.v.x(), t1.v.x()};
  double point[3];
  double derivatives[2][3];
  shapeUnit.shape->Evaluate(params, point, derivatives);
  Feature local;
  local.unit = iPrimitive.shape;
  local.role = Feature::Role::LocalPoint;
  for (int i = 0; i < 3; ++i) local.local[i] = point[i];
  const FeatureValue s = Evaluate(local, c);
  const Vec3 d0 = frame.rotation * Eigen::Map<const Vec3>(derivatives[0]);
  const Vec3 d1 = frame.rotation * Eigen::Map<const Vec3>(derivatives[1]);
  const Mirror r{o.q.v, o.d.v, Mat3::Identity() - 2.0 * o.d.v * o.d.v.transpose()};
  const bool along = iIso && iPrimitive.d.unit != kInvalid;
  const Vec3 source = iMirrored ? r.Point(o.p.v) : along ? Vec3(o.p.v + o.dimValue * o.d.v) : o.p.v;
  for (int i = 0; i < 3; ++i) {
    w.Begin(source[i] - s.v[i], true);
    if (iMirrored)
      AddThroughMirror(w, o.q, o.d, r, o.p, Vec3::Unit(i), true);
    else
      w.Add(o.p, Vec3::Unit(i));
    if (along) w.Add(o.d, o.dimValue * Vec3::Unit(i));
    w.Add(s, -Vec3::Unit(i));
    w.AddScalar(t0, -d0[i]);
    if (count > 1) w.AddScalar(t1, -d1[i]);
    w.End();
  }
}

// The rigid curve of a shape unit at its help parameter (the scalar in e): its point and tangent as
// features carried by the frame's motion, and its second derivative in the world.
struct CurveAt {
  FeatureValue point, tangent, t;
  Vec3 second = Vec3::Zero();
};

CurveAt EvaluateCurve(const Primitive& iPrimitive, const EvalContext& c) {
  const UnitData& shapeUnit = c.units[iPrimitive.shape];
  const UnitData& frame = c.units[CarrierOf(iPrimitive.shape, c.units)];
  CurveAt at;
  at.t = Evaluate(Feature::ValueOf(iPrimitive.e.unit), c);
  const double params[2] = {at.t.v.x(), 0.0};
  double point[3], derivatives[2][3], second[3] = {0, 0, 0};
  shapeUnit.shape->Evaluate(params, point, derivatives);
  shapeUnit.shape->SecondDerivative(params[0], second);
  Feature local;
  local.unit = iPrimitive.shape;
  local.role = Feature::Role::LocalPoint;
  for (int i = 0; i < 3; ++i) local.local[i] = point[i];
  at.point = Evaluate(local, c);
  local.role = Feature::Role::LocalDirection;
  for (int i = 0; i < 3; ++i) local.local[i] = derivatives[0][i];
  at.tangent = Evaluate(local, c);
  at.second = frame.rotation * Eigen::Map<const Vec3>(second);
  return at;
}

// With w = C - p and h = w - (w . d) d: the distance |h|, whose gradient is h^ in C, -h^ in p and
// -(w . d) h^ in d; and g = h . u with u = C' / |C'|, whose gradient is (I - d d^T) u in C, minus that
// in p, -(d . u) w - (w . d) u in d, and (I - u u^T) h / |C'| in C'. Along t, C moves by C' and C' by C''.
void LineCurveDistance(const Primitive& iPrimitive, const Operands& o, const EvalContext& c, RowWriter& w) {
  const CurveAt at = EvaluateCurve(iPrimitive, c);
  const Vec3& d = o.d.v;
  const Vec3 gap = at.point.v - o.p.v;
  const double along = gap.dot(d);
  const Vec3 h = gap - along * d;
  const double length = h.norm();
  const Vec3 hu = NudgedUnit(h, length, d, o.nudge);
  if (length < kTiny) w.MarkNudged();
  w.Begin(length - o.dimValue, true);
  w.Add(at.point, hu);
  w.Add(o.p, -hu);
  w.Add(o.d, -along * hu);
  w.AddScalar(at.t, hu.dot(at.tangent.v));
  w.AddScalar(o.dim, -o.scale);
  w.End();
  const double speed = std::max(at.tangent.v.norm(), kTiny);
  const Vec3 u = at.tangent.v / speed;
  const Vec3 across = u - d.dot(u) * d;
  const Vec3 gTangent = (h - h.dot(u) * u) / speed;
  w.Begin(h.dot(u), true);
  w.Add(at.point, across);
  w.Add(o.p, -across);
  w.Add(o.d, -d.dot(u) * gap - along * u);
  w.Add(at.tangent, gTangent);
  w.AddScalar(at.t, across.dot(at.tangent.v) + gTangent.dot(at.second));
  w.End();
}

// C - p across d, in the frame of d.
void CurvePointOnLine(const Primitive& iPrimitive, const Operands& o, const EvalContext& c, RowWriter& w) {
  const CurveAt at = EvaluateCurve(iPrimitive, c);
  const TangentRows t = Tangent(at.point.v - o.p.v, o.d.v);
  for (int i = 0; i < 2; ++i) {
    w.Begin(t.value[i], true);
    w.Add(at.point, t.gradW[i]);
    w.Add(o.p, -t.gradW[i]);
    w.Add(o.d, t.gradM[i]);
    w.AddScalar(at.t, t.gradW[i].dot(at.tangent.v));
    w.End();
  }
}

// The gradient of a row in the unit tangent u = C' / |C'| written on C' and, through C'', on t.
void AddThroughUnitTangent(RowWriter& w, const CurveAt& at, const Vec3& iGradient) {
  const double speed = std::max(at.tangent.v.norm(), kTiny);
  const Vec3 u = at.tangent.v / speed;
  const Vec3 g = (iGradient - iGradient.dot(u) * u) / speed;
  w.Add(at.tangent, g);
  w.AddScalar(at.t, g.dot(at.second));
}

// With w = p - C: |w| - dim (gradient w^ in p, -w^ in C); w . u, u = C' / |C'|; and w . t / s with
// r = p - q, s = |r|, t = d x r, as StationaryOnCircle states it for the point C. Along t, C moves by C'.
void CircleCurveDistance(const Primitive& iPrimitive, const Operands& o, const EvalContext& c, RowWriter& w) {
  const CurveAt at = EvaluateCurve(iPrimitive, c);
  const Vec3 gap = o.p.v - at.point.v;
  const double length = gap.norm();
  const Vec3 gu = NudgedUnit(gap, length, o.d.v, o.nudge);
  if (length < kTiny) w.MarkNudged();
  w.Begin(length - o.dimValue, true);
  w.Add(o.p, gu);
  w.Add(at.point, -gu);
  w.AddScalar(at.t, -gu.dot(at.tangent.v));
  w.AddScalar(o.dim, -o.scale);
  w.End();
  const Vec3 u = at.tangent.v / std::max(at.tangent.v.norm(), kTiny);
  w.Begin(gap.dot(u), true);
  w.Add(o.p, u);
  w.Add(at.point, -u);
  w.AddScalar(at.t, -u.dot(at.tangent.v));
  AddThroughUnitTangent(w, at, gap);
  w.End();
  const Vec3 r = o.p.v - o.q.v;
  const double s = std::max(r.norm(), kTiny);
  const Vec3 ru = r / s, tu = o.d.v.cross(r) / s;
  const double f = gap.dot(tu);
  const Vec3 turn = gap.cross(o.d.v) / s;
  w.Begin(f, true);
  w.Add(o.p, tu + turn - f * ru / s);
  w.Add(o.q, -turn + f * ru / s);
  w.Add(at.point, -tu);
  w.AddScalar(at.t, -tu.dot(at.tangent.v));
  w.Add(o.d, r.cross(gap) / s);
  w.End();
}

// The line (p, d) through the curve's point and along its tangent, the sense as at the start.
void LineTangentToCurve(const Primitive& iPrimitive, const Operands& o, int sign, const EvalContext& c,
                        RowWriter& w) {
  CurvePointOnLine(iPrimitive, o, c, w);
  const CurveAt at = EvaluateCurve(iPrimitive, c);
  const Vec3 u = at.tangent.v / std::max(at.tangent.v.norm(), kTiny);
  ParallelRows(
      o.d.v, u, sign, w, [&](const Vec3& g) { w.Add(o.d, g); },
      [&](const Vec3& g) { AddThroughUnitTangent(w, at, g); });
}

// The circle (centre p, normal d, radius s0) through the curve's point, in its plane and at its
// radius, with the curve's tangent in the plane and across the radius there.
void CircleTangentToCurve(const Primitive& iPrimitive, const Operands& o, const EvalContext& c,
                          RowWriter& w) {
  const CurveAt at = EvaluateCurve(iPrimitive, c);
  const Vec3& n = o.d.v;
  const Vec3 gap = at.point.v - o.p.v;
  const double length = gap.norm();
  const Vec3 radial = NudgedUnit(gap, length, n, o.nudge);
  if (length < kTiny) w.MarkNudged();
  w.Begin(gap.dot(n), true);
  w.Add(at.point, n);
  w.Add(o.p, -n);
  w.Add(o.d, gap);
  w.AddScalar(at.t, n.dot(at.tangent.v));
  w.End();
  w.Begin(length - o.s0.v.x(), true);
  w.Add(at.point, radial);
  w.Add(o.p, -radial);
  w.AddScalar(o.s0, -1.0);
  w.AddScalar(at.t, radial.dot(at.tangent.v));
  w.End();
  const Vec3 u = at.tangent.v / std::max(at.tangent.v.norm(), kTiny);
  w.Begin(u.dot(n), false);
  w.Add(o.d, u);
  AddThroughUnitTangent(w, at, n);
  w.End();
  // u . r^ with r^ = gap / |gap|: d r^ = (I - r^ r^T) d gap / |gap|.
  const Vec3 gGap = (u - u.dot(radial) * radial) / std::max(length, kTiny);
  w.Begin(u.dot(radial), false);
  w.Add(at.point, gGap);
  w.Add(o.p, -gGap);
  w.AddScalar(at.t, gGap.dot(at.tangent.v));
  AddThroughUnitTangent(w, at, radial);
  w.End();
}

// The outward normal, not normalised, at the point x of the surface of revolution about (q, d) that
// passes through x, with its Jacobians in x (minus that in q), in d and in a torus's major radius R.
// With w = x - q, z = w . d and h = w - z d: a cylinder's is h; a cone's |z| h - sign(z) |h|^2 d, across
// the ruling from the apex in the meridian plane, away from the axis on either nappe; a torus's
// h - R h / |h| + z d, from its core circle.
struct SurfaceNormal {
  Vec3 n;
  Mat3 inPoint, inDirection;
  Vec3 inMajor = Vec3::Zero();
};

SurfaceNormal NormalThrough(UnitKind iKind, const Vec3& x, const Vec3& q, const Vec3& d, double iMajor) {
  const Vec3 w = x - q;
  const double z = w.dot(d);
  const Vec3 h = w - z * d;
  const Mat3 identity = Mat3::Identity();
  const Mat3 across = identity - d * d.transpose();
  const Mat3 hInD = -d * w.transpose() - z * identity;  // dh = -(w . dd) d - z dd
  SurfaceNormal s;
  if (iKind == UnitKind::Cone) {
    // dn = sign(z) h dz + (|z| I - 2 sign(z) d h^T) dh - sign(z) |h|^2 dd.
    const double sign = z < 0 ? -1.0 : 1.0, rho2 = h.squaredNorm();
    const Mat3 inH = std::abs(z) * identity - 2.0 * sign * d * h.transpose();
    s.n = std::abs(z) * h - sign * rho2 * d;
    s.inPoint = sign * h * d.transpose() + inH * across;
    s.inDirection = sign * h * w.transpose() + inH * hInD - sign * rho2 * identity;
  } else if (iKind == UnitKind::Torus) {
    // dn = M dh + dz d + z dd - dR h^, with M = (1 - k) I + k h^ h^T and k = R / |h|.
    const double rho = std::max(h.norm(), kTiny), k = iMajor / rho;
    const Vec3 hu = h / rho;
    const Mat3 inH = (1.0 - k) * identity + k * hu * hu.transpose();
    s.n = (1.0 - k) * h + z * d;
    s.inPoint = inH * across + d * d.transpose();
    s.inDirection = inH * hInD + d * w.transpose() + z * identity;
    s.inMajor = -hu;
  } else {
    s.n = h;
    s.inPoint = across;
    s.inDirection = hInD;
  }
  return s;
}

// The unit normals u = n / |n| at p of the surfaces (q, d, s0) and (e, axis, s1), parallel in the sense
// of the start: du = (I - u u^T) dn / |n|, carried to the features through the normals' Jacobians.
void ParallelNormals(const Primitive& iPrimitive, const Operands& o, int sign, const EvalContext& c,
                     RowWriter& w) {
  const SurfaceNormal a = NormalThrough(c.units[iPrimitive.q.unit].kind, o.p.v, o.q.v, o.d.v, o.s0.v.x());
  const SurfaceNormal b = NormalThrough(c.units[iPrimitive.e.unit].kind, o.p.v, o.e.v, o.axis.v, o.s1.v.x());
  const double lengthA = std::max(a.n.norm(), kTiny), lengthB = std::max(b.n.norm(), kTiny);
  const Vec3 ua = a.n / lengthA, ub = b.n / lengthB;
  const auto through = [&](const SurfaceNormal& iNormal, const Vec3& u, double iLength, const Vec3& g,
                           const FeatureValue& iOrigin, const FeatureValue& iAxis,
                           const FeatureValue& iMajor) {
    const Vec3 gn = (g - g.dot(u) * u) / iLength;
    const Vec3 inPoint = iNormal.inPoint.transpose() * gn;
    w.Add(o.p, inPoint);
    w.Add(iOrigin, -inPoint);
    w.Add(iAxis, iNormal.inDirection.transpose() * gn);
    w.AddScalar(iMajor, iNormal.inMajor.dot(gn));
  };
  ParallelRows(
      ua, ub, sign, w, [&](const Vec3& g) { through(a, ua, lengthA, g, o.q, o.d, o.s0); },
      [&](const Vec3& g) { through(b, ub, lengthB, g, o.e, o.axis, o.s1); });
}

}  // namespace

void RowBuffer::Clear() {
  nudged = false;
  values.clear();
  lengths.clear();
  begin.assign(1, 0);
  entries.clear();
}

double DimensionValue(const Dimension& iDimension, const std::vector<UnitData>& iUnits) {
  if (iDimension.scalar == kInvalid) return iDimension.constant;
  return iDimension.scale * iUnits[iDimension.scalar].value;
}

void EvaluatePrimitive(const Primitive& iPrimitive, int iSign, const EvalContext& iContext,
                       RowBuffer& oRows) {
  const Operands o = Load(iPrimitive, iContext);
  RowWriter w(oRows);
  const int sign = iSign < 0 ? -1 : 1;
  switch (iPrimitive.kind) {
    case PrimitiveKind::Coincident: return Coincident(o, w);
    case PrimitiveKind::PointOnLine: return PointOnLine(o, w);
    case PrimitiveKind::PointOnOffsetLine: return PointOnOffsetLine(o, sign, w);
    case PrimitiveKind::PointPlaneOffset: return PointPlaneOffset(o, sign, w);
    case PrimitiveKind::PointPointDistance:
    case PrimitiveKind::PointOnSphere: return Distance(o, SizeFor(iPrimitive, o), w);
    case PrimitiveKind::PointLineDistance:
    case PrimitiveKind::PointOnCylinder: return AxisDistance(o, SizeFor(iPrimitive, o), w);
    case PrimitiveKind::LineLineDistance: return LineLineDistance(o, sign, w);
    case PrimitiveKind::AlongDirection: return AlongDirection(o, sign, w);
    case PrimitiveKind::Parallel: return Parallel(o, sign, w);
    case PrimitiveKind::Perpendicular: return Perpendicular(o, w);
    case PrimitiveKind::Angle: return Angle(o, w);
    case PrimitiveKind::SignedAngle: return SignedAngle(o, w);
    case PrimitiveKind::PointOnCone: return PointOnCone(o, sign, SizeFor(iPrimitive, o), w);
    case PrimitiveKind::PointOnTorus: return PointOnTorus(o, w);
    case PrimitiveKind::PointOnCircle: return PointOnCircle(o, SizeFor(iPrimitive, o), w);
    case PrimitiveKind::CirclePlaneOffset: return CirclePlaneOffset(o, sign, w);
    case PrimitiveKind::StationaryOnCircle: return StationaryOnCircle(o, w);
    case PrimitiveKind::PointConeOffset: return PointConeOffset(o, sign, w);
    case PrimitiveKind::SizeRelation: {
      const bool angle = iContext.units[iPrimitive.s0.unit].kind == UnitKind::Cone;
      return SizeRelation(iPrimitive, o, w, !angle);
    }
    case PrimitiveKind::PointOnShape: return PointOnShape(iPrimitive, o, iContext, w, false);
    case PrimitiveKind::MirroredPointOnShape: return PointOnShape(iPrimitive, o, iContext, w, true);
    case PrimitiveKind::PointOnIsoCurve: return PointOnShape(iPrimitive, o, iContext, w, false, true, sign);
    case PrimitiveKind::Linear: return Linear(iPrimitive, iContext, w);
    case PrimitiveKind::Function: return Function(iPrimitive, iContext, w);
    case PrimitiveKind::RotatedPoint: return RotatedPoint(o, w);
    case PrimitiveKind::RotatedDirection: return RotatedDirection(o, w);
    case PrimitiveKind::MirroredParallel: return MirroredParallel(o, sign, w);
    case PrimitiveKind::MirroredPointPlaneOffset: return MirroredPointPlaneOffset(o, w);
    case PrimitiveKind::PointOnOffsetPlane: return PointOnOffsetPlane(o, sign, w);
    case PrimitiveKind::RotatedPointOnLine: return RotatedPointOnLine(o, w);
    case PrimitiveKind::RotatedPointOnPlane: return RotatedPointOnPlane(o, w);
    case PrimitiveKind::MirroredPointOnLine: return MirroredPointOnLine(o, w);
    case PrimitiveKind::MirroredCoincident: return MirroredCoincident(o, w);
    case PrimitiveKind::RimOnSphere: return RimOnSphere(o, w);
    case PrimitiveKind::RimOnCone: return RimOnCone(o, sign, w);
    case PrimitiveKind::RimOnTorus: return RimOnTorus(o, w);
    case PrimitiveKind::LineCurveDistance: return LineCurveDistance(iPrimitive, o, iContext, w);
    case PrimitiveKind::CurvePointOnLine: return CurvePointOnLine(iPrimitive, o, iContext, w);
    case PrimitiveKind::LineTangentToCurve: return LineTangentToCurve(iPrimitive, o, sign, iContext, w);
    case PrimitiveKind::CircleTangentToCurve: return CircleTangentToCurve(iPrimitive, o, iContext, w);
    case PrimitiveKind::CircleCurveDistance: return CircleCurveDistance(iPrimitive, o, iContext, w);
    case PrimitiveKind::ParallelNormals: return ParallelNormals(iPrimitive, o, sign, iContext, w);
  }
}

namespace {

bool HasSign(PrimitiveKind k) {
  return k == PrimitiveKind::PointPlaneOffset || k == PrimitiveKind::AlongDirection ||
         k == PrimitiveKind::LineLineDistance || k == PrimitiveKind::Parallel ||
         k == PrimitiveKind::PointOnCone || k == PrimitiveKind::MirroredParallel ||
         k == PrimitiveKind::CirclePlaneOffset || k == PrimitiveKind::PointConeOffset ||
         k == PrimitiveKind::RimOnCone || k == PrimitiveKind::LineTangentToCurve ||
         k == PrimitiveKind::ParallelNormals;
}

double SignedMeasure(const Primitive& iPrimitive, const EvalContext& c) {
  const Operands o = Load(iPrimitive, c);
  switch (iPrimitive.kind) {
    case PrimitiveKind::PointPlaneOffset:
    case PrimitiveKind::CirclePlaneOffset: return (o.p.v - o.q.v).dot(o.d.v);
    case PrimitiveKind::AlongDirection: return (o.q.v - o.p.v).dot(o.d.v);
    case PrimitiveKind::LineLineDistance: return (o.q.v - o.p.v).dot(o.d.v.cross(o.e.v));
    case PrimitiveKind::Parallel: return o.d.v.dot(o.e.v);
    case PrimitiveKind::PointOnCone:
    case PrimitiveKind::PointConeOffset:
    case PrimitiveKind::RimOnCone: return (o.p.v - o.q.v).dot(o.d.v);
    case PrimitiveKind::MirroredParallel: return (MirrorOf(o).reflection * o.d.v).dot(o.e.v);
    case PrimitiveKind::LineTangentToCurve: return o.d.v.dot(EvaluateCurve(iPrimitive, c).tangent.v);
    case PrimitiveKind::ParallelNormals:
      return NormalThrough(c.units[iPrimitive.q.unit].kind, o.p.v, o.q.v, o.d.v, o.s0.v.x())
          .n.dot(NormalThrough(c.units[iPrimitive.e.unit].kind, o.p.v, o.e.v, o.axis.v, o.s1.v.x()).n);
    default: return 1.0;
  }
}

}  // namespace

int StartSign(const Primitive& iPrimitive, const EvalContext& iContext) {
  if (iPrimitive.sign != Sign::Auto) return static_cast<int>(iPrimitive.sign);
  if (!HasSign(iPrimitive.kind)) return 1;
  return SignedMeasure(iPrimitive, iContext) < 0 ? -1 : 1;
}

bool KeepsSign(const Primitive& iPrimitive, int iSign, const EvalContext& iContext) {
  if (!HasSign(iPrimitive.kind)) return true;
  const double m = SignedMeasure(iPrimitive, iContext);
  if (iPrimitive.kind == PrimitiveKind::Parallel || iPrimitive.kind == PrimitiveKind::MirroredParallel ||
      iPrimitive.kind == PrimitiveKind::LineTangentToCurve ||
      iPrimitive.kind == PrimitiveKind::ParallelNormals)
    return m * iSign > 0;
  const Operands o = Load(iPrimitive, iContext);
  // Parallel lines are measured without a side (their common perpendicular is not defined), and the
  // signed measure of nearly parallel ones is rounding.
  if (iPrimitive.kind == PrimitiveKind::LineLineDistance && o.d.v.cross(o.e.v).norm() < kParallelLines)
    return true;
  // A side is kept while the measure does not cross zero by more than the dimension allows; at a
  // zero dimension either side is the boundary itself.
  if (std::abs(o.dimValue) < 1e-12) return true;
  return m * iSign > -1e-9 * (1.0 + std::abs(o.dimValue));
}

double MeasuredValue(const Primitive& iPrimitive, int iSign, const EvalContext& iContext) {
  const Operands o = Load(iPrimitive, iContext);
  RowBuffer rows;
  EvaluatePrimitive(iPrimitive, iSign, iContext, rows);
  switch (iPrimitive.kind) {
    case PrimitiveKind::PointPlaneOffset:
    case PrimitiveKind::AlongDirection:
    case PrimitiveKind::PointPointDistance:
    case PrimitiveKind::PointLineDistance:
    case PrimitiveKind::LineLineDistance:
      return std::abs(rows.values[0] + (iPrimitive.kind == PrimitiveKind::PointPointDistance ||
                                                iPrimitive.kind == PrimitiveKind::PointLineDistance ||
                                                iPrimitive.kind == PrimitiveKind::LineLineDistance
                                            ? o.dimValue
                                            : iSign * o.dimValue));
    case PrimitiveKind::CirclePlaneOffset:
    case PrimitiveKind::PointConeOffset:
    case PrimitiveKind::LineCurveDistance:
    case PrimitiveKind::CircleCurveDistance:
    case PrimitiveKind::Angle: return rows.values[0] + o.dimValue;
    case PrimitiveKind::SignedAngle: return Wrap(rows.values[0] + o.dimValue);
    case PrimitiveKind::SizeRelation: return o.s0.v.x();
    default: return 0.0;
  }
}

int RowCount(PrimitiveKind iKind) {
  switch (iKind) {
    case PrimitiveKind::Coincident:
    case PrimitiveKind::RotatedPoint:
    case PrimitiveKind::MirroredCoincident:
    case PrimitiveKind::MirroredPointOnShape:
    case PrimitiveKind::PointOnIsoCurve:
    case PrimitiveKind::CircleCurveDistance:
    case PrimitiveKind::PointOnShape: return 3;
    case PrimitiveKind::LineTangentToCurve:
    case PrimitiveKind::CircleTangentToCurve: return 4;
    case PrimitiveKind::PointOnLine:
    case PrimitiveKind::PointOnOffsetLine:
    case PrimitiveKind::RotatedPointOnLine:
    case PrimitiveKind::RotatedDirection:
    case PrimitiveKind::Parallel:
    case PrimitiveKind::PointOnCircle:
    case PrimitiveKind::MirroredParallel:
    case PrimitiveKind::MirroredPointOnLine:
    case PrimitiveKind::LineCurveDistance:
    case PrimitiveKind::ParallelNormals:
    case PrimitiveKind::CurvePointOnLine: return 2;
    default: return 1;
  }
}

Feature ConstantFeature(const Vec3& iValue, bool iDirection) {
  Feature f;
  f.unit = kInvalid;
  f.role = iDirection ? Feature::Role::LocalDirection : Feature::Role::LocalPoint;
  for (int i = 0; i < 3; ++i) f.local[i] = iValue[i];
  return f;
}

// Rows that put a member leaf's locus at a goal locus: its direction along the goal's, and its origin
// on the goal's point, axis or plane as its kind asks.
std::vector<Primitive> LocusRows(UnitId leaf, UnitKind kind, const Vec3& origin, const Vec3& direction,
                                 GoalPart part) {
  std::vector<Primitive> rows;
  const bool hasDirection = kind != UnitKind::Point && kind != UnitKind::Sphere;
  if (part == GoalPart::Direction && hasDirection) {
    Primitive p;
    p.kind = PrimitiveKind::Parallel;
    p.d = ConstantFeature(direction, true);
    p.e = Feature::DirectionOf(leaf);
    p.sign = Sign::Plus;
    rows.push_back(p);
  }
  if (part == GoalPart::Place) {
    Primitive p;
    p.p = Feature::OriginOf(leaf);
    p.q = ConstantFeature(origin, false);
    p.d = ConstantFeature(direction, true);
    if (kind == UnitKind::Line || kind == UnitKind::Cylinder) {
      p.kind = PrimitiveKind::PointOnLine;
    } else if (kind == UnitKind::Plane) {
      p.kind = PrimitiveKind::PointPlaneOffset;
      p.sign = Sign::Plus;
    } else {
      p.kind = PrimitiveKind::Coincident;
    }
    rows.push_back(p);
  }
  return rows;
}

}  // namespace tvs::core
