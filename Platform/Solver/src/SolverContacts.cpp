#include "SolverContacts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace torvane::solver {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kSamples = 48;        // per parameter, over the searched part of the first surface
constexpr int kRefinements = 30;    // Newton steps toward parallel normals
constexpr double kSettled = 1e-15;  // the normals' misalignment (sines) at which the search stops

struct Frame {
  Vec3 e1, e2;
};

// An orthonormal pair across the unit d, from the world axis least aligned with it.
Frame FrameAbout(const Vec3& d) {
  const Vec3 a = std::fabs(d.x) <= std::fabs(d.y) && std::fabs(d.x) <= std::fabs(d.z) ? Vec3{1, 0, 0}
                 : std::fabs(d.y) <= std::fabs(d.z)                                   ? Vec3{0, 1, 0}
                                                                                      : Vec3{0, 0, 1};
  const Vec3 e1 = (a - d * a.Dot(d)).Unit();
  return {e1, d.Cross(e1)};
}

// A point of the surface at its parameters, with its outward normal and its tangents along each. The
// parameters are the turn u about the axis and v: the height along a cylinder's axis, the signed
// length along a cone's ruling (negative on the nappe behind the apex), the turn about a torus's tube.
struct SurfacePoint {
  Vec3 x, n, du, dv;
};

SurfacePoint At(const RoundSurface& s, const Frame& f, double u, double v) {
  const Place& p = s.place;
  const Vec3& d = p.direction;
  const Vec3 r = f.e1 * std::cos(u) + f.e2 * std::sin(u);
  const Vec3 turn = f.e2 * std::cos(u) - f.e1 * std::sin(u);
  switch (s.kind) {
    case LeafKind::Cone: {
      const double a = p.sizes[0], nappe = v < 0 ? -1.0 : 1.0, t = std::fabs(v);
      return {p.origin + d * (v * std::cos(a)) + r * (t * std::sin(a)),
              r * std::cos(a) - d * (nappe * std::sin(a)), turn * (t * std::sin(a)),
              d * std::cos(a) + r * (nappe * std::sin(a))};
    }
    case LeafKind::Torus: {
      const double major = p.sizes[0], minor = p.sizes[1];
      const double reach = major + minor * std::cos(v);
      return {p.origin + r * reach + d * (minor * std::sin(v)), r * std::cos(v) + d * std::sin(v),
              turn * reach, r * (-minor * std::sin(v)) + d * (minor * std::cos(v))};
    }
    default: return {p.origin + d * v + r * p.sizes[0], r, turn * p.sizes[0], d};
  }
}

// The signed distance from x to the surface, and the outward normal at its foot.
struct Foot {
  double distance;
  Vec3 n;
};

Foot FootOn(const RoundSurface& s, const Vec3& x) {
  const Place& p = s.place;
  const Vec3& d = p.direction;
  const Vec3 w = x - p.origin;
  const double z = w.Dot(d);
  const Vec3 h = w - d * z;
  const double rho = h.Norm();
  const Vec3 hu = rho > 0.0 ? h * (1.0 / rho) : FrameAbout(d).e1;
  switch (s.kind) {
    case LeafKind::Cone: {
      const double a = p.sizes[0], nappe = z < 0 ? -1.0 : 1.0;
      return {rho * std::cos(a) - std::fabs(z) * std::sin(a), hu * std::cos(a) - d * (nappe * std::sin(a))};
    }
    case LeafKind::Torus: {
      const double off = rho - p.sizes[0], tube = std::hypot(off, z);
      return {tube - p.sizes[1], tube > 0.0 ? (hu * off + d * z) * (1.0 / tube) : hu};
    }
    default: return {rho - p.sizes[0], hu};
  }
}

// How far a surface reaches from its origin, across its axis; a cone has no reach of its own.
double Extent(const RoundSurface& s) {
  if (s.kind == LeafKind::Torus) return s.place.sizes[0] + s.place.sizes[1];
  return s.kind == LeafKind::Cylinder ? s.place.sizes[0] : 0.0;
}

// The range of v searched on iSurface: all of a torus's tube, else the part as near its axis's foot
// of the other surface's origin as the two reach.
void Range(const RoundSurface& iSurface, const RoundSurface& iOther, double& oLow, double& oHigh) {
  if (iSurface.kind == LeafKind::Torus) {
    oLow = 0.0, oHigh = 2.0 * kPi;
    return;
  }
  const Vec3 gap = iOther.place.origin - iSurface.place.origin;
  const double reach = gap.Norm() + Extent(iSurface) + Extent(iOther);
  const double middle = iSurface.kind == LeafKind::Cylinder ? gap.Dot(iSurface.place.direction) : 0.0;
  oLow = middle - reach, oHigh = middle + reach;
}

// The normals' misalignment along each tangent of the first surface: zero where they are parallel.
void Misalignment(const RoundSurface& a, const RoundSurface& b, const Frame& f, double u, double v,
                  double oG[2]) {
  const SurfacePoint sp = At(a, f, u, v);
  const Vec3 n = FootOn(b, sp.x).n;
  oG[0] = n.Dot(sp.du.Unit());
  oG[1] = n.Dot(sp.dv.Unit());
}

// Newton steps on the misalignment, with difference quotients; stops when a step does not improve it.
void Refine(const RoundSurface& a, const RoundSurface& b, const Frame& f, double& ioU, double& ioV) {
  const double scale = std::max({Extent(a), Extent(b), 1e-6});
  for (int k = 0; k < kRefinements; ++k) {
    double g[2];
    Misalignment(a, b, f, ioU, ioV, g);
    const double size = std::hypot(g[0], g[1]);
    if (size < kSettled) return;
    const double hu = 1e-7, hv = a.kind == LeafKind::Torus ? 1e-7 : 1e-7 * std::max(scale, std::fabs(ioV));
    double gu[2], gv[2], gu0[2], gv0[2];
    Misalignment(a, b, f, ioU + hu, ioV, gu);
    Misalignment(a, b, f, ioU - hu, ioV, gu0);
    Misalignment(a, b, f, ioU, ioV + hv, gv);
    Misalignment(a, b, f, ioU, ioV - hv, gv0);
    const double j00 = (gu[0] - gu0[0]) / (2 * hu), j10 = (gu[1] - gu0[1]) / (2 * hu);
    const double j01 = (gv[0] - gv0[0]) / (2 * hv), j11 = (gv[1] - gv0[1]) / (2 * hv);
    const double det = j00 * j11 - j01 * j10;
    if (!std::isfinite(det) || det == 0.0) return;
    const double du = -(j11 * g[0] - j01 * g[1]) / det, dv = -(-j10 * g[0] + j00 * g[1]) / det;
    double next[2];
    Misalignment(a, b, f, ioU + du, ioV + dv, next);
    if (!(std::hypot(next[0], next[1]) < size)) return;
    ioU += du, ioV += dv;
  }
}

}  // namespace

StartContact FindStartContact(const RoundSurface& iFirst, const RoundSurface& iSecond, bool iSense,
                              bool iInside) {
  const Frame frame = FrameAbout(iFirst.place.direction);
  double low = 0.0, high = 0.0;
  Range(iFirst, iSecond, low, high);
  const double scale =
      std::max({Extent(iFirst), Extent(iSecond), (iFirst.place.origin - iSecond.place.origin).Norm(), 1e-6});
  // The sample nearest to touching where the normals are nearest to parallel, in the sense asked for.
  double bestScore = HUGE_VAL, bestU = 0.0, bestV = low;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j <= kSamples; ++j) {
      const double u = 2.0 * kPi * i / kSamples, v = low + (high - low) * j / kSamples;
      const SurfacePoint sp = At(iFirst, frame, u, v);
      const Foot foot = FootOn(iSecond, sp.x);
      const double c = sp.n.Dot(foot.n);
      const double misaligned = iSense ? 1.0 - (iInside ? c : -c) : 1.0 - std::fabs(c);
      const double score = std::fabs(foot.distance) + scale * misaligned;
      if (score < bestScore) bestScore = score, bestU = u, bestV = v;
    }
  Refine(iFirst, iSecond, frame, bestU, bestV);
  const SurfacePoint sp = At(iFirst, frame, bestU, bestV);
  const Foot foot = FootOn(iSecond, sp.x);
  return {sp.x - foot.n * (0.5 * foot.distance), sp.n.Dot(foot.n) > 0.0};
}

}  // namespace torvane::solver
