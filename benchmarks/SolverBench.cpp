// Benchmarks of YaxConstraintSolver, loading included. Each checks its own answer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// A fixed-seed generator of our own, so that every run disturbs the same way (splitmix64).
class Disturbance {
 public:
  explicit Disturbance(std::uint64_t iSeed) : _state(iSeed) {}
  // Uniform in [-iAmplitude, iAmplitude].
  double Next(double iAmplitude) {
    // The state is unsigned, so the addition wraps round without undefined behaviour. One addition
    // is made per draw, so the sequence depends only on the seed and the number of draws before
    // it.
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is 2^53.
    // A shifted value of 0 gives -iAmplitude and 2^52 gives 0.
    return iAmplitude * (2.0 * static_cast<double>(z >> 11) / 9007199254740992.0 - 1.0);
  }
  // The braces fix the order of the three draws as x, y, z; arguments in parentheses could be
  // evaluated in any order and change the disturbance between compilers.
  V3 Jitter(double iAmplitude) { return {Next(iAmplitude), Next(iAmplitude), Next(iAmplitude)}; }

 private:
  std::uint64_t _state;
};

constexpr std::uint64_t kSeed = 20261229;
constexpr double kDisturbance = 0.05;
// An absolute bound, used for point positions as well as for link lengths and face distances.
constexpr double kRightTo = 1e-8;

// The unit-edged helix of tetrahedra: (r cos(i t), r sin(i t), i / sqrt(10)).
V3 HelixPoint(int i) {
  // With cos t = -2/3 and r^2 = 0.27, points one, two and three steps apart are all at distance 1.
  // For one step: 2 * 0.27 * (1 + 2/3) + 1/10 = 0.9 + 0.1 = 1.
  const double r = 0.3 * std::sqrt(3.0), t = std::acos(-2.0 / 3.0);
  return {r * std::cos(i * t), r * std::sin(i * t), i / std::sqrt(10.0)};
}

// A chain of tetrahedra in which each point is held by unit distances to the three before it. The
// points and distances belong to scene; the vectors only refer to them.
struct Truss {
  Scene scene;
  std::vector<Point*> points;
  struct Edge {
    int from, to;
    YaxCSDistance* distance;
  };
  std::vector<Edge> edges;
  explicit Truss(int iCount) {
    Disturbance disturbance(kSeed);
    points.reserve(iCount);
    for (int i = 0; i < iCount; ++i) {
      const V3 exact = HelixPoint(i);
      // The first three points are placed exactly and fixed, which takes away the freedom to move
      // the whole truss. The others start up to 0.05 off in each coordinate, so the solver has
      // work to do.
      points.push_back(&scene.AddPoint(i < 3 ? exact : exact + disturbance.Jitter(kDisturbance)));
      if (i < 3) scene.solver.FixGeometryToggle(points.back());
      // Point 1 gets one distance, point 2 gets two and each later point three, in all 3n - 6: 294
      // for n = 100. An edge therefore has from < to.
      for (int back = 1; back <= 3 && i - back >= 0; ++back)
        if (i >= 3 || back < i + 1)
          edges.push_back({i - back, i, &scene.Dimension<YaxCSDistance>(1.0, points[i - back], points[i])});
    }
  }
  // Comparing positions, not just lengths, is possible because three points are fixed. It also
  // catches a point that solved to the mirror image on the other side of its three neighbours,
  // where the lengths would still be right.
  double WorstError() const {
    double worst = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
      worst = std::max(worst, (points[i]->origin - HelixPoint(static_cast<int>(i))).Norm());
    return worst;
  }
};

void BM_Truss(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Built anew in each iteration because Run moves the points. The seed is the same, so each
    // iteration solves the same disturbed truss.
    Truss truss(n);
    if (truss.scene.solver.Run() != 0)
      state.SkipWithError("the truss did not solve");
    else if (truss.WorstError() > kRightTo)
      state.SkipWithError("a truss point is off its place");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Truss)->Name("truss")->Arg(100)->Arg(685)->Arg(10000)->Arg(100000)->Unit(
    benchmark::kMillisecond);

void BM_Chain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr double kLong = 1.2;
  for (auto _ : state) {
    Scene scene;
    std::vector<Point*> points;
    const double half = std::sqrt(0.5);  // links at 45 degrees, alternately up and down
    // Neighbours differ by sqrt(0.5) in x and in y, so each link starts at length 1 and only the
    // middle one, which asks for 1.2, is violated.
    for (int i = 0; i <= n; ++i) points.push_back(&scene.AddPoint({i * half, (i % 2) * half, 0}));
    scene.solver.FixGeometryToggle(points.front());
    const int middle = n / 2;
    for (int i = 0; i < n; ++i)
      scene.Dimension<YaxCSDistance>(i == middle ? kLong : 1.0, points[i], points[i + 1]);
    if (scene.solver.Run() != 0) {
      state.SkipWithError("the chain did not solve");
      continue;
    }
    for (int i = 0; i < n; ++i) {
      // With one end fixed and only lengths given, the chain has no single solution, so the links
      // are measured and not the positions.
      const double length = (points[i + 1]->origin - points[i]->origin).Norm();
      if (std::fabs(length - (i == middle ? kLong : 1.0)) > kRightTo) {
        state.SkipWithError("a link has the wrong length");
        break;
      }
    }
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Chain)->Name("chain")->Arg(2048)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Lattice(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Scene scene;
    Disturbance disturbance(kSeed);
    std::vector<Point*> points;
    // Has to agree with the order in which the loops below append points and with the decoding in
    // the check. For n = 6, (1, 2, 3) is at (1 * 6 + 2) * 6 + 3 = 51, and 51 decodes as 51 / 36 =
    // 1, 8 % 6 = 2, 51 % 6 = 3.
    const auto at = [&](int x, int y, int z) { return points[(x * n + y) * n + z]; };
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y)
        for (int z = 0; z < n; ++z) {
          const V3 exact{double(x), double(y), double(z)};
          const bool fixed = (x + y + z <= 1) && z == 0;  // (0,0,0), (1,0,0), (0,1,0)
          points.push_back(&scene.AddPoint(fixed ? exact : exact + disturbance.Jitter(kDisturbance)));
          if (fixed) scene.solver.FixGeometryToggle(points.back());
        }
    // Far more distances are given than are needed: for n = 6, 540 edges and 900 diagonals for 216
    // points. They all agree with the unit grid, so the run must still return 0.
    for (int x = 0; x < n; ++x)
      for (int y = 0; y < n; ++y)
        for (int z = 0; z < n; ++z) {
          const int xyz[3] = {x, y, z};
          for (int axis = 0; axis < 3; ++axis) {
            int e[3] = {x, y, z};
            // The increment both steps to the neighbour and tests the border, so each grid edge is
            // added once, from its lower end.
            if (++e[axis] < n) scene.Dimension<YaxCSDistance>(1.0, at(x, y, z), at(e[0], e[1], e[2]));
            // Both diagonals of the face spanned by this axis and the next one.
            const int other = (axis + 1) % 3;
            if (xyz[axis] + 1 < n && xyz[other] + 1 < n) {
              // d1 is the corner opposite (x, y, z) on the unit square, and a and b are the other
              // two. Taking axis and the next one covers the planes xy, yz and zx once each.
              int d1[3] = {x, y, z}, a[3] = {x, y, z}, b[3] = {x, y, z};
              d1[axis] += 1, d1[other] += 1;
              a[axis] += 1, b[other] += 1;
              scene.Dimension<YaxCSDistance>(std::sqrt(2.0), at(x, y, z), at(d1[0], d1[1], d1[2]));
              scene.Dimension<YaxCSDistance>(std::sqrt(2.0), at(a[0], a[1], a[2]), at(b[0], b[1], b[2]));
            }
          }
        }
    if (scene.solver.Run() != 0) {
      state.SkipWithError("the lattice did not solve");
      continue;
    }
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      const V3 exact{double(i / (n * n)), double((i / n) % n), double(i % n)};
      if ((points[i]->origin - exact).Norm() > kRightTo) {
        state.SkipWithError("a lattice point is off the grid");
        break;
      }
    }
  }
  state.SetComplexityN(n * n * n);
}
BENCHMARK(BM_Lattice)->Name("lattice")->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_Conflict(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Truss truss(n);
    // Five successive points already have nine distances among them (4 + 3 + 2), just enough to
    // make them rigid. The tenth, 10 percent too long, contradicts them. b must be a valid index,
    // so n has to be above 8.
    const int a = n / 2, b = n / 2 + 4;
    const double length = (HelixPoint(a) - HelixPoint(b)).Norm();
    truss.edges.push_back(
        {a, b, &truss.scene.Dimension<YaxCSDistance>(1.1 * length, truss.points[a], truss.points[b])});
    // The return value is left alone, since this model can't be solved; the statuses below are
    // what is checked.
    truss.scene.solver.Run();
    // Exactly the ten distances among the five points a .. b are named.
    int named = 0;
    bool exact = true;
    for (const Truss::Edge& edge : truss.edges) {
      const int status = truss.scene.solver.GetStatus(edge.distance);
      const bool inConflict = status == 2 || status == 3;
      // Two comparisons are enough because each edge, the added one included, has from < to.
      const bool among = edge.from >= a && edge.to <= b;
      named += inConflict;
      exact = exact && inConflict == among;
    }
    if (named != 10 || !exact) state.SkipWithError("the conflict does not name exactly the ten distances");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Conflict)->Name("conflict")->Arg(400)->Arg(10000)->Unit(benchmark::kMillisecond);

// A box of 6 faces, 12 edges and 8 corners with all their incidences and three distances.
struct BoxOfFaces {
  Plane* faces[6];  // -x, +x, -y, +y, -z, +z
  std::vector<Line*> edges;
  std::vector<Point*> corners;
  std::vector<const Calls*> onMovedFace, elsewhere;

  BoxOfFaces(Scene& s, V3 o, double size) {
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
      faces[2 * k] = &s.AddPlane(o, axes[k] * -1.0);
      faces[2 * k + 1] = &s.AddPlane(o + axes[k] * size, axes[k]);
    }
    // Edges along each axis k, at the four combinations of the two other axes' sides.
    for (int k = 0; k < 3; ++k)
      for (int side = 0; side < 4; ++side) {
        // Bit 0 of side picks the face across u and bit 1 the one across v. For k = 2, side = 1
        // the edge runs along z at x = size, y = 0, on faces 1 and 2.
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        const V3 at = o + axes[u] * (size * (side & 1)) + axes[v] * (size * (side >> 1));
        Line& line = s.AddLine(at, axes[k]);
        s.Constrain<YaxCSCoincidence>(&line, faces[2 * u + (side & 1)]);
        s.Constrain<YaxCSCoincidence>(&line, faces[2 * v + (side >> 1)]);
        edges.push_back(&line);
        // True for the four edges on the +x face, the only ones expected to move: x is u for edges
        // along z and v for edges along y.
        const bool moves = (u == 0 && (side & 1)) || (v == 0 && (side >> 1));
        (moves ? onMovedFace : elsewhere).push_back(&line.calls);
      }
    for (int c = 0; c < 8; ++c) {
      // The bits of c are the sides in x, y and z: c = 5 is the corner at (size, 0, size), on
      // faces 1, 2 and 5.
      const int sx = c & 1, sy = (c >> 1) & 1, sz = c >> 2;
      Point& corner = s.AddPoint(o + V3{size * sx, size * sy, size * sz});
      for (int k = 0; k < 3; ++k) s.Constrain<YaxCSCoincidence>(&corner, faces[2 * k + ((c >> k) & 1)]);
      corners.push_back(&corner);
      (sx ? onMovedFace : elsewhere).push_back(&corner.calls);
    }
    // Only the distance in x differs from the box as built, 11 instead of 10 for a size of 10, so
    // one face has to move by 1.
    for (int k = 0; k < 3; ++k)
      s.Dimension<YaxCSDistance>(k == 0 ? size + 1 : size, faces[2 * k], faces[2 * k + 1]);
    onMovedFace.push_back(&faces[1]->calls);
    for (int f = 0; f < 6; ++f)
      if (f != 1) elsewhere.push_back(&faces[f]->calls);
  }
};

void BM_Boxes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Scene scene;
    std::vector<std::unique_ptr<BoxOfFaces>> boxes;
    // Boxes 10 wide at a spacing of 30 share no geometry or constraint, so each is a problem of
    // its own.
    for (int i = 0; i < n; ++i) boxes.push_back(std::make_unique<BoxOfFaces>(scene, V3{30.0 * i, 0, 0}, 10));
    if (scene.solver.Run() != 0) {
      state.SkipWithError("the boxes did not solve");
      continue;
    }
    bool only = true;
    for (const auto& box : boxes) {
      // Nothing is fixed, so the distances alone would also allow the -x face to move. The check
      // demands that +x moves, with its four edges and four corners, exactly once each, and that
      // the other 21 entities get no call.
      for (const Calls* calls : box->onMovedFace) only = only && calls->motions == 1;
      for (const Calls* calls : box->elsewhere) only = only && calls->Total() == 0;
      only = only && std::fabs(box->faces[1]->origin.x - box->faces[0]->origin.x - 11) < kRightTo;
    }
    if (!only) state.SkipWithError("more than the changed face, its edges and corners moved");
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_Boxes)->Name("boxes")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The cheap path that a run takes thousands of times: a solver, two planes, a distance, a measure.
void BM_Measure(benchmark::State& state) {
  Plane x0, x1;
  x0.origin = {0, 0, 0}, x0.direction = {1, 0, 0};
  x1.origin = {100, 0, 0}, x1.direction = {1, 0, 0};
  for (auto _ : state) {
    YaxConstraintSolver solver(0, 0);
    YaxCSDistance distance;
    distance.SetDimValue(100);
    solver.AddGeometry(&x0);
    solver.AddGeometry(&x1);
    solver.AddConstraint(&distance, &x0, &x1);
    double discrepancy = 0, value = 0;
    if (solver.EvalDiscrepancy(&distance, discrepancy, value, nullptr, nullptr, true) != 0 || value != 100)
      state.SkipWithError("the distance was not measured");
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK(BM_Measure)->Name("measure")->Unit(benchmark::kMicrosecond);

// Queries on a loaded model, no run: the component of an entity and the leading status of a
// constraint, each asked many times while the structure stays. Each query should cost what it
// reaches, not the whole model.
void BM_ComponentOfTheTruss(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), queries = static_cast<int>(state.range(1));
  Truss truss(n);
  // Points and distances both count as entities: 10000 points and 29994 distances make 39994.
  const int whole = n + static_cast<int>(truss.edges.size());
  for (auto _ : state)
    for (int q = 0; q < queries; ++q) {
      YaxListPtrYaxCSEntity component;
      // The stride shares no factor with 10000, so the 1000 queries ask for 1000 different points,
      // scattered over the truss.
      truss.scene.solver.GetConnexComponentFromEntity(truss.points[(q * 7919) % n], component);
      if (component.Size() != whole) state.SkipWithError("the truss is one component");
    }
}
BENCHMARK(BM_ComponentOfTheTruss)
    ->Name("queries/truss component")
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond);

// N separate tetrahedra of unit edges, asked for the component of one point after another.
void BM_ComponentsOfTetrahedra(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), queries = static_cast<int>(state.range(1));
  Scene scene;
  std::vector<Point*> points;
  for (int t = 0; t < n; ++t) {
    const V3 at{3.0 * t, 0, 0};
    for (int i = 0; i < 4; ++i) {
      // The first four helix points are a unit tetrahedron, so the six distances hold from the
      // start. Copies 3 apart in x stay unconnected.
      points.push_back(&scene.AddPoint(at + HelixPoint(i)));
      for (int back = 1; back <= i; ++back)
        scene.Dimension<YaxCSDistance>(1.0, points[points.size() - 1 - back], points.back());
    }
  }
  for (auto _ : state)
    for (int q = 0; q < queries; ++q) {
      YaxListPtrYaxCSEntity component;
      // The product is computed as int before the modulo, so the number of queries has to stay
      // below about 271,000; 100000 is within that.
      scene.solver.GetConnexComponentFromEntity(points[(q * 7919) % points.size()], component);
      if (component.Size() != 10) state.SkipWithError("a tetrahedron is four points and six distances");
    }
}
BENCHMARK(BM_ComponentsOfTetrahedra)
    ->Name("queries/tetrahedra components")
    ->Args({2500, 100000})
    ->Unit(benchmark::kMillisecond);

// The truss with leading arguments: with iLoops, each distance to the third point back is led by
// the later point, so that every point lies on loops of leader-to-follower arcs; otherwise every
// distance is led by its earlier point and there is no loop.
void LeadingQueries(benchmark::State& state, bool iLoops) {
  const int n = static_cast<int>(state.range(0)), queries = static_cast<int>(state.range(1));
  Truss truss(n);
  // Argument 0 is the earlier point and 1 the later. With iLoops the arcs 0 to 1, 1 to 2, 2 to 3
  // and back from 3 to 0 close a loop; without it each arc leads to a higher index, so none can
  // close.
  for (const Truss::Edge& edge : truss.edges)
    edge.distance->SetArgLeading(iLoops && edge.to - edge.from == 3 ? 1 : 0, true);
  const int expected = iLoops ? 2 : 1;  // in a loop and holding (no run yet), or in no loop
  for (auto _ : state)
    for (int q = 0; q < queries; ++q) {
      YaxListPtrYaxCSEntity loop;
      const auto& edge = truss.edges[(q * 7919) % truss.edges.size()];
      if (truss.scene.solver.GetLeadingConstraintStatus(edge.distance, loop) != expected)
        state.SkipWithError("a leading status is wrong");
    }
}
void BM_LeadingWithoutLoops(benchmark::State& state) { LeadingQueries(state, false); }
void BM_LeadingInLoops(benchmark::State& state) { LeadingQueries(state, true); }
BENCHMARK(BM_LeadingWithoutLoops)
    ->Name("queries/leading, no loop")
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeadingInLoops)
    ->Name("queries/leading, loops")
    ->Args({10000, 1000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
