// Scenes for the solver's numerical core, shared by its tests and benchmarks: trusses, chains,
// lattices, and small helpers to state points, planes and distances on a tvs::Problem.
#pragma once

#include "core/TvsProblem.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tvs::scenes {

using Point = std::array<double, 3>;

inline double Distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// A reproducible disturbance in [-amplitude, amplitude] (a linear congruential sequence).
class Jitter {
 public:
  explicit Jitter(std::uint64_t seed = 12345) : _state(seed) {}
  double Next(double amplitude) {
    _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double unit = static_cast<double>(_state >> 11) / static_cast<double>(1ULL << 53);
    return amplitude * (2.0 * unit - 1.0);
  }

 private:
  std::uint64_t _state;
};

inline UnitId AddPoint(Problem& p, const Point& x) {
  LeafState s;
  for (int i = 0; i < 3; ++i) s.origin[i] = x[i];
  return p.AddLeaf(UnitKind::Point, s);
}

inline UnitId AddPlane(Problem& p, const Point& origin, const Point& normal) {
  LeafState s;
  for (int i = 0; i < 3; ++i) {
    s.origin[i] = origin[i];
    s.direction[i] = normal[i];
  }
  return p.AddLeaf(UnitKind::Plane, s);
}

inline Point PointOf(const Problem& p, UnitId u) {
  const LeafState s = p.Leaf(u);
  return {s.origin[0], s.origin[1], s.origin[2]};
}

inline ConstraintId AddDistance(Problem& p, UnitId a, UnitId b, double value,
                                Priority priority = Priority::Hard()) {
  p.Begin(priority);
  Primitive d;
  d.kind = PrimitiveKind::PointPointDistance;
  d.p = Feature::OriginOf(a);
  d.q = Feature::OriginOf(b);
  d.dim = Dimension::Of(value);
  p.Add(d);
  return p.End();
}

// Two planes at a distance: their normals parallel (in the sense they have) and the origin of the
// second at the distance from the first, on the side where it starts.
inline ConstraintId AddPlaneDistance(Problem& p, UnitId first, UnitId second, double value) {
  p.Begin();
  Primitive parallel;
  parallel.kind = PrimitiveKind::Parallel;
  parallel.d = Feature::DirectionOf(first);
  parallel.e = Feature::DirectionOf(second);
  p.Add(parallel);
  Primitive offset;
  offset.kind = PrimitiveKind::PointPlaneOffset;
  offset.p = Feature::OriginOf(second);
  offset.q = Feature::OriginOf(first);
  offset.d = Feature::DirectionOf(first);
  offset.dim = Dimension::Of(value);
  p.Add(offset);
  return p.End();
}

// The helix of regular tetrahedra: every point at distance 1 from the three before it.
inline Point TrussPoint(int i) {
  const double r = 0.3 * std::sqrt(3.0);
  const double t = std::acos(-2.0 / 3.0);
  return {r * std::cos(i * t), r * std::sin(i * t), i / std::sqrt(10.0)};
}

struct Truss {
  std::vector<UnitId> points;
  std::vector<ConstraintId> distances;  // distances[3 (i - 3) + k] ties point i to point i - 1 - k
};

// A truss of n points, the first three fixed, the others disturbed by up to `amplitude` per coordinate.
inline Truss MakeTruss(Problem& p, int n, double amplitude = 0.05, std::uint64_t seed = 12345) {
  Truss t;
  Jitter jitter(seed);
  for (int i = 0; i < n; ++i) {
    Point x = TrussPoint(i);
    if (i >= 3)
      for (double& c : x) c += jitter.Next(amplitude);
    t.points.push_back(AddPoint(p, x));
    if (i < 3) p.Fix(t.points.back());
  }
  for (int i = 3; i < n; ++i)
    for (int k = 1; k <= 3; ++k) t.distances.push_back(AddDistance(p, t.points[i], t.points[i - k], 1.0));
  return t;
}

inline double TrussError(const Problem& p, const Truss& t) {
  double worst = 0;
  for (size_t i = 0; i < t.points.size(); ++i) {
    const Point x = PointOf(p, t.points[i]), exact = TrussPoint(static_cast<int>(i));
    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(x[k] - exact[k]));
  }
  return worst;
}

struct Chain {
  std::vector<UnitId> points;
  std::vector<ConstraintId> links;
  std::vector<double> lengths;
};

// A zig-zag of n unit links in the plane z = 0, the first point fixed, the middle link set to `middle`.
inline Chain MakeChain(Problem& p, int n, double middle = 1.2) {
  Chain c;
  const double step = std::sqrt(3.0) / 2.0;
  for (int i = 0; i <= n; ++i) {
    c.points.push_back(AddPoint(p, {i * step, (i % 2) * 0.5, 0.0}));
    if (i == 0) p.Fix(c.points.back());
  }
  for (int i = 0; i < n; ++i) {
    c.lengths.push_back(i == n / 2 ? middle : 1.0);
    c.links.push_back(AddDistance(p, c.points[i], c.points[i + 1], c.lengths.back()));
  }
  return c;
}

inline double ChainError(const Problem& p, const Chain& c) {
  double worst = 0;
  for (size_t i = 0; i + 1 < c.points.size(); ++i)
    worst = std::max(worst,
                     std::abs(Distance(PointOf(p, c.points[i]), PointOf(p, c.points[i + 1])) - c.lengths[i]));
  return worst;
}

struct Lattice {
  int n = 0;
  std::vector<UnitId> points;  // index (i n + j) n + k for the grid point (i, j, k)
};

// An n^3 unit grid with every edge and both diagonals of every unit square, three corner points fixed,
// the others disturbed.
inline Lattice MakeLattice(Problem& p, int n, double amplitude = 0.05) {
  Lattice l;
  l.n = n;
  Jitter jitter(777);
  auto index = [n](int i, int j, int k) { return (i * n + j) * n + k; };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const bool fixed = (i + j + k == 0) || (i == 1 && j == 0 && k == 0) || (i == 0 && j == 1 && k == 0);
        Point x = {double(i), double(j), double(k)};
        if (!fixed)
          for (double& c : x) c += jitter.Next(amplitude);
        l.points.push_back(AddPoint(p, x));
        if (fixed) p.Fix(l.points.back());
      }
  const int axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k)
        for (int a = 0; a < 3; ++a) {
          const int i1 = i + axes[a][0], j1 = j + axes[a][1], k1 = k + axes[a][2];
          if (i1 < n && j1 < n && k1 < n)
            AddDistance(p, l.points[index(i, j, k)], l.points[index(i1, j1, k1)], 1.0);
          // The square spanned by axes a and a + 1 at this corner, both diagonals.
          const int b = (a + 1) % 3;
          const int i2 = i + axes[a][0] + axes[b][0], j2 = j + axes[a][1] + axes[b][1],
                    k2 = k + axes[a][2] + axes[b][2];
          if (i2 >= n || j2 >= n || k2 >= n) continue;
          const int ia = i + axes[a][0], ja = j + axes[a][1], ka = k + axes[a][2];
          const int ib = i + axes[b][0], jb = j + axes[b][1], kb = k + axes[b][2];
          AddDistance(p, l.points[index(i, j, k)], l.points[index(i2, j2, k2)], std::sqrt(2.0));
          AddDistance(p, l.points[index(ia, ja, ka)], l.points[index(ib, jb, kb)], std::sqrt(2.0));
        }
  return l;
}

inline double LatticeError(const Problem& p, const Lattice& l) {
  double worst = 0;
  const int n = l.n;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const Point x = PointOf(p, l.points[(i * n + j) * n + k]);
        worst = std::max({worst, std::abs(x[0] - i), std::abs(x[1] - j), std::abs(x[2] - k)});
      }
  return worst;
}

}  // namespace tvs::scenes
