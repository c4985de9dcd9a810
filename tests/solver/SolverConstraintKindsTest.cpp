// Every kind and pair of constraint that the solver states: its residuals have exact derivatives,
// it solves from a disturbed start (judged by the geometry, measured here and not by the residuals),
// and once it holds a run calls nothing back.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "SolverModel.h"
#include "SolverPlaces.h"
#include "SolverScene.h"
#include "SolverStatement.h"
#include "core/Primitives.h"

using namespace solvertest;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHolds = 1e-7;  // how far from its law a solved constraint may be, in model units

// The data of a test leaf, whatever its kind.
struct Data {
  YaxCSGeometryLeaf* leaf;
  V3* origin;
  V3* direction;
  double* size0;
  double* size1;
  Calls* calls;
};
// The leaf is taken by non-const reference and its addresses are kept, so writing through a Data
// moves the leaf itself, and a Data is good for as long as that leaf lives. Every leaf class
// passed here needs all five members, even a point, whose direction and sizes carry no meaning.
template <class T>
Data Of(T& t) {
  return {&t, &t.origin, &t.direction, &t.size0, &t.size1, &t.calls};
}

// The leaves stand in the order of the constraint's arguments, so index 0 is the first argument
// and index 2 the mirror or reference line. The accessors read through the pointers at each call:
// the same Arrangement gives the start before a run and the answer after it.
struct Arrangement {
  std::vector<Data> leaves;
  YaxCSGeomConstraint* constraint = nullptr;
  double value = 0.0;
  V3 O(int i) const { return *leaves[i].origin; }
  // Normalized at each read, so the error formulas may treat D as a unit vector even if the solver
  // or a disturbance leaves the stored direction a little off length.
  V3 D(int i) const { return leaves[i].direction->Unit(); }
  // What the first size means depends on the leaf: the radius of a circle, cylinder or sphere, the
  // half-angle of a cone in radians, the major radius of a torus. R1 is the minor radius of a
  // torus.
  double R(int i) const { return *leaves[i].size0; }
  double R1(int i) const { return *leaves[i].size1; }
};

// Geometry written for the tests.
double ToLine(V3 p, V3 o, V3 d) { return (p - o).Cross(d).Norm(); }
double ToPlane(V3 p, V3 o, V3 n) { return std::fabs((p - o).Dot(n)); }
// Zero for parallel and for opposite unit vectors alike, so a law stated with it does not care
// which way an axis or normal points. Its partner Cosine is likewise zero at a right angle
// whatever the signs.
double Sine(V3 a, V3 b) { return a.Cross(b).Norm(); }
double Cosine(V3 a, V3 b) { return std::fabs(a.Dot(b)); }
double Apart(V3 o1, V3 d1, V3 o2, V3 d2) {
  // The common normal of two skew lines gives their distance as the offset between them along it.
  // For the x axis and a line along y through (0, 0, 2) the normal is z and the distance 2.
  const V3 n = d1.Cross(d2);
  // Parallel lines have no common normal and Unit() of a null vector would be meaningless, so the
  // distance from a point of one line to the other is taken instead.
  return n.Norm() < 1e-12 ? ToLine(o2, o1, d1) : std::fabs((o2 - o1).Dot(n.Unit()));
}
// Lies between 0 and pi and does not depend on the lengths of a and b, so a plain difference of
// two points may be passed. Unlike an arccosine it stays accurate near 0 and pi.
double AngleOf(V3 a, V3 b) { return std::atan2(a.Cross(b).Norm(), a.Dot(b)); }
// From p to the nearest point of the circle of centre c, unit normal n and radius r.
double ToCircle(V3 p, V3 c, V3 n, double r) {
  // The offset is split into its height h over the circle's plane and its distance from the axis;
  // the nearest point then closes a right triangle. For p = (5, 0, 4) and radius 2 about the z
  // axis the legs are 5 - 2 = 3 and 4, so the distance is 5. A point on the axis needs no special
  // case, since nothing is divided.
  const V3 w = p - c;
  const double h = w.Dot(n);
  return std::hypot((w - n * h).Norm() - r, h);
}
// The smallest value of f on the circle of centre c, unit normal n and radius r: a search around it,
// then golden sections about the best sample.
double MinOnCircle(V3 c, V3 n, double r, const std::function<double(V3)>& f) {
  // The seed for the in-plane frame must not be near n, or the projection below would leave almost
  // nothing to normalize. If n is close to the x axis, y is used.
  const V3 a = std::fabs(n.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
  const V3 e1 = (a - n * a.Dot(n)).Unit(), e2 = n.Cross(e1);
  const auto at = [&](double phi) { return f(c + (e1 * std::cos(phi) + e2 * std::sin(phi)) * r); };
  // One sample per degree picks the dip that holds the smallest value. Golden sections alone would
  // settle in whichever dip they began in, and the distance to a circle can have more than one.
  constexpr int kSamples = 360;
  const double step = 2 * kPi / kSamples;
  int best = 0;
  for (int i = 1; i < kSamples; ++i)
    if (at(i * step) < at(best * step)) best = i;
  // The bracket reaches one sample to each side of the best. It may run below 0 or past a full
  // turn, which does no harm because the angle enters through sine and cosine alone.
  double low = (best - 1) * step, high = (best + 1) * step;
  for (int k = 0; k < 60; ++k) {
    // Two inner points at the golden ratio. If the value at u is smaller, the minimum lies below v
    // and high drops to v; otherwise low rises to u. Each round keeps 0.618 of the bracket, so
    // sixty rounds shrink its two degrees to about 1e-14 radians.
    const double u = high - 0.618034 * (high - low), v = low + 0.618034 * (high - low);
    (at(u) < at(v) ? high : low) = at(u) < at(v) ? v : u;
  }
  return at(0.5 * (low + high));
}
// The line is unbounded and its distance has a closed form, so a search over the circle alone is
// enough.
double CircleToLine(V3 c, V3 n, double r, V3 o, V3 d) {
  return MinOnCircle(c, n, r, [&](V3 x) { return ToLine(x, o, d); });
}
// A search within a search: for each point tried on the first circle the nearest point of the
// second is sought afresh. One call costs some 0.9 million distance evaluations, which counts when
// rows are added to the table.
double CircleToCircle(V3 c1, V3 n1, double r1, V3 c2, V3 n2, double r2) {
  return MinOnCircle(c1, n1, r1,
                     [&](V3 x) { return MinOnCircle(c2, n2, r2, [&](V3 y) { return (x - y).Norm(); }); });
}

// Through a mirror of normal m: a direction, and a point through the third leaf's plane.
V3 Reflected(V3 d, V3 m) { return d - m * (2.0 * d.Dot(m)); }
// Reads the mirror from leaf 2, so it may be called for arrangements of three leaves alone. The
// point moves by twice its signed distance from the plane, against the normal, and the sign of the
// normal cancels out.
V3 Mirrored(V3 p, const Arrangement& u) { return p - u.D(2) * (2.0 * (p - u.O(2)).Dot(u.D(2))); }

// A cylinder, cone (one nappe, v the length along its rulings) or torus of the arrangement, as points
// x(u, v) with u the turn about its axis, and the signed distance of a point from it (positive away
// from its axis, or from a torus's core circle).
struct Round {
  // The kind decides how r0 and r1 are read: r0 is a cylinder's radius, a cone's half-angle or a
  // torus's major radius, and r1 is the minor radius, used by the torus alone. The axis d must
  // have unit length, because At and Signed both project onto it without normalizing.
  enum Kind { Cylinder, Cone, Torus } kind;
  V3 o, d;
  double r0, r1 = 0.0;
  double low, high;  // the range of v sampled

  V3 At(double u, double v) const {
    // The frame about the axis is arbitrary, as u runs through a whole turn anyway, but it must
    // stay the same for a given d so that equal (u, v) give equal points while LeastOver takes its
    // differences.
    const V3 a = std::fabs(d.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
    const V3 e1 = (a - d * a.Dot(d)).Unit(), e2 = d.Cross(e1);
    const V3 radial = e1 * std::cos(u) + e2 * std::sin(u);
    if (kind == Cylinder) return o + d * v + radial * r0;
    // The ruling leans by the half-angle from the axis, so v splits into height v cos(r0) and
    // radius v sin(r0). With r0 = pi/4, v = sqrt(2) gives height 1 and radius 1.
    if (kind == Cone) return o + d * (v * std::cos(r0)) + radial * (v * std::sin(r0));
    return o + radial * (r0 + r1 * std::cos(v)) + d * (r1 * std::sin(v));
  }
  double Signed(V3 x) const {
    // All three surfaces are surfaces of revolution, so the height z along the axis and the
    // distance rho from it say everything about a point's place relative to them.
    const double z = (x - o).Dot(d), rho = ToLine(x, o, d);
    if (kind == Cylinder) return rho - r0;
    // The distance in the (rho, z) half-plane from the ruling taken as an unbounded line. For
    // half-angle pi/4 and the point (3, 0, 1) it is (3 - 1) / sqrt(2) = sqrt(2), outside. Beyond
    // the apex it is not the distance to the nappe, so a contact should lie well along the
    // rulings.
    if (kind == Cone) return rho * std::cos(r0) - z * std::sin(r0);
    // The distance from the core circle less the tube's radius: for radii 5 and 1 the point (6, 0,
    // 0) gives 0, and a point on the core circle gives -1.
    return std::hypot(rho - r0, z) - r1;
  }
};
// A cylinder is unbounded, but the search needs ends. The contact must fall within this stretch of
// the axis about the leaf's origin, 20 units each way unless the caller says otherwise, or
// LeastOver will not see it.
Round Cyl(const Arrangement& u, int i, double iLow = -20, double iHigh = 20) {
  return {Round::Cylinder, u.O(i), u.D(i), u.R(i), 0.0, iLow, iHigh};
}
// Takes the nappe on the side to which the axis points; a sense of -1 gives the opposite one.
// Rulings are sampled from the apex to a length of 20, so a contact farther out would be missed.
Round Nappe(const Arrangement& u, int i, double iSense = 1.0) {
  return {Round::Cone, u.O(i), u.D(i) * iSense, u.R(i), 0.0, 0.0, 20.0};
}
Round Tor(const Arrangement& u, int i) {
  return {Round::Torus, u.O(i), u.D(i), u.R(i), u.R1(i), 0.0, 2 * kPi};
}

// The least value of f(u, v) over a surface: a dense grid, then Newton steps on difference quotients
// about the best sample.
double LeastOver(const Round& a, const std::function<double(V3)>& f) {
  const auto at = [&](double u, double v) { return f(a.At(u, v)); };
  // Steps of two degrees in u and of 1/240 of the sampled range in v, for instance 1/6 of a unit
  // along a default cylinder. The grid has to land in the right dip, and the Newton steps then
  // supply the digits that kHolds asks for.
  constexpr int kU = 180, kV = 240;
  double best = HUGE_VAL, u = 0, v = 0;
  for (int i = 0; i < kU; ++i)
    for (int j = 0; j <= kV; ++j) {
      const double ui = 2 * kPi * i / kU, vj = a.low + (a.high - a.low) * j / kV;
      if (at(ui, vj) < best) best = at(ui, vj), u = ui, v = vj;
    }
  constexpr double h = 1e-4;
  // Gradient and second derivatives come from central differences of f, which needs no derivatives
  // of its own. Twenty rounds are a ceiling, and the two tests below usually end the loop sooner.
  for (int k = 0; k < 20; ++k) {
    const double f0 = at(u, v);
    const double gu = (at(u + h, v) - at(u - h, v)) / (2 * h), gv = (at(u, v + h) - at(u, v - h)) / (2 * h);
    const double huu = (at(u + h, v) - 2 * f0 + at(u - h, v)) / (h * h);
    const double hvv = (at(u, v + h) - 2 * f0 + at(u, v - h)) / (h * h);
    const double huv =
        (at(u + h, v + h) - at(u + h, v - h) - at(u - h, v + h) + at(u - h, v - h)) / (4 * h * h);
    const double det = huu * hvv - huv * huv;
    // Without a positive determinant the quadratic model has no single lowest point, as at a
    // saddle or along a curve of equal values. The point reached so far is kept, and a division by
    // zero is avoided.
    if (det <= 0) break;
    const double du = -(hvv * gu - huv * gv) / det, dv = -(huu * gv - huv * gu) / det;
    // The step is taken when it does not raise f. Written as a negation, the test also ends the
    // loop when the new value is not a number, and it turns away a step toward a maximum, where
    // the determinant is positive too.
    if (!(at(u + du, v + dv) <= f0)) break;
    u += du, v += dv;
  }
  return std::min(best, at(u, v));
}
// Touching outside each other: the distance from b to the points of a is 0 at the contact and positive
// elsewhere. One inside the other: the points of a lie within b, at 0 from it at the contact.
double TouchingOutside(const Round& a, const Round& b) {
  // The absolute value makes both failures count: a gap leaves the least distance positive, and an
  // overlap makes it negative because some point of a is then inside b. The surface given as a is
  // the one sampled, so its range of v must cover the contact.
  return std::fabs(LeastOver(a, [&](V3 x) { return b.Signed(x); }));
}
double TouchingInside(const Round& a, const Round& b) {
  // The sign of b is turned, so the least value belongs to the point of a that comes nearest to
  // b's wall from within. A point of a that breaks through the wall makes it negative, and again
  // the absolute value reports it.
  return std::fabs(LeastOver(a, [&](V3 x) { return -b.Signed(x); }));
}

// Keeps a contact along a curve but breaks it: slides the second leaf along the first's axis and
// grows its first size, then turns the whole arrangement off the world axes (where the core's frames
// switch), so that the kind of contact chosen at the start stays the same.
void SlideAndTurn(const Arrangement& iSetup, double iSlide, double iGrowth) {
  // The slide comes first, while the first leaf's axis is still where it was. For coaxial leaves
  // it moves along the common axis and leaves them coaxial. With a growth of 0.013 the torus in
  // the cylinder of radius 4 then has its inner equator at 5.013 - 1 = 4.013, and the law is off
  // by 0.013.
  const Data& second = iSetup.leaves[1];
  *second.origin = *second.origin + iSetup.D(0) * iSlide;
  *second.size0 += iGrowth;
  const V3 axis = V3{1, 2, 3}.Unit(), pivot{0.3, -0.2, 0.1};
  const double c = std::cos(0.05), sn = std::sin(0.05);
  // Rotation by 0.05 radians about the unit axis. It moves all leaves as one body and so changes
  // no distance or angle between them: what breaks the law is the slide or the growth, never the
  // turn.
  const auto turn = [&](V3 v) { return v * c + axis.Cross(v) * sn + axis * (axis.Dot(v) * (1 - c)); };
  for (const Data& leaf : iSetup.leaves) {
    *leaf.origin = pivot + turn(*leaf.origin - pivot);
    *leaf.direction = turn(*leaf.direction);
  }
}

// One row of the table. Each parameterized test calls build on a Scene of its own, so the leaves
// start where the law holds, then may disturb them, run the solver and ask error how far the law
// is from holding. Nothing carries over from one test to the next.
struct KindCase {
  // Passed through CaseName to become part of the test's name, so two rows must not share it.
  const char* name;
  std::function<Arrangement(Scene&)> build;  // leaves where the law holds, and the constraint
  // Made of terms that cannot be negative, so a sum near zero means each part of the law holds and
  // no two faults can cancel. It works from the leaves' data with the helpers above and never asks
  // the solver.
  std::function<double(const Arrangement&)> error;
  // Breaks the law but keeps the kind of contact the constraint takes at the start (when given).
  std::function<void(const Arrangement&)> disturb = nullptr;
};

// Builds a row's constraint of class C and adds it to the scene's solver. It checks nothing
// itself: the result code goes to lastCode, which the tests assert before they use the
// arrangement. At least one leaf is needed, and absent second and third arguments are passed as
// null.
template <class C>
Arrangement Make(Scene& s, std::vector<Data> leaves, double value = 0.0) {
  Arrangement setup{leaves, nullptr, value};
  // The scene takes ownership, so the constraint outlives this call and the pointer kept in the
  // Arrangement stays good for as long as the scene does.
  auto& c = s.Own(std::make_unique<C>());
  // Dimensions alone have a value to set, so the call is compiled for them and dropped for the
  // rest. It comes before AddConstraint, so the constraint is complete when the solver first
  // receives it.
  if constexpr (std::is_base_of_v<YaxCSGeomDimConstraint, C>) c.SetDimValue(value);
  s.lastCode = s.solver.AddConstraint(&c, leaves[0].leaf, leaves.size() > 1 ? leaves[1].leaf : nullptr,
                                      leaves.size() > 2 ? leaves[2].leaf : nullptr);
  setup.constraint = &c;
  return setup;
}

const V3 kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

// The numbers of each row are chosen so that the law holds exactly at the start, mostly with
// whole-number triangles. The first leaf is the one the tests hold fixed when there are several,
// and a third leaf is held too, so a new row should put its free leaf second.
std::vector<KindCase> Cases() {
  using S = Scene;
  using St = const Arrangement&;
  // The leaves of a row are listed in braces, and the language evaluates such a list from left to
  // right, so they enter the scene in the order written.
  return {
      // Coincidence.
      {"coincident points",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddPoint({1, 2, 3})), Of(s.AddPoint({1, 2, 3}))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm(); }},
      {"point on line",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddPoint({2, 0, 0}))});
       },
       [](St u) { return ToLine(u.O(1), u.O(0), u.D(0)); }},
      {"point on circle",
       [](S& s) {
         // Distance from the centre alone would accept any point of a sphere about it, so the
         // error adds the height over the circle's plane.
         return Make<YaxCSCoincidence>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddPoint({0, 2, 0}))});
       },
       [](St u) { return std::fabs((u.O(1) - u.O(0)).Norm() - u.R(0)) + ToPlane(u.O(1), u.O(0), u.D(0)); }},
      {"point on plane",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddPlane({0, 0, 1}, kZ)), Of(s.AddPoint({3, 4, 1}))});
       },
       [](St u) { return ToPlane(u.O(1), u.O(0), u.D(0)); }},
      {"point on cylinder",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 2)), Of(s.AddPoint({2, 0, 5}))});
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.R(0)); }},
      {"point on cone",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddPoint({1, 0, 1}))});
       },
       [](St u) { return std::fabs(AngleOf(u.O(1) - u.O(0), u.D(0)) - u.R(0)); }},
      {"point on sphere",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddSphere({0, 0, 0}, 3)), Of(s.AddPoint({0, 3, 0}))});
       },
       [](St u) { return std::fabs((u.O(1) - u.O(0)).Norm() - u.R(0)); }},
      {"point on torus",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddPoint({6, 0, 0}))});
       },
       [](St u) {
         // The point's height h and distance rho from the axis are taken apart, and hypot(rho - 5,
         // h) must equal the minor radius: for (6, 0, 0) that is hypot(1, 0) = 1.
         const V3 w = u.O(1) - u.O(0);
         const double h = w.Dot(u.D(0)), rho = (w - u.D(0) * h).Norm();
         return std::fabs(std::hypot(rho - u.R(0), h) - u.R1(0));
       }},
      {"line on line",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddLine({3, 0, 0}, kX))});
       },
       [](St u) { return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)); }},
      {"line on plane",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddLine({0, 1, 0}, kX))});
       },
       [](St u) { return ToPlane(u.O(1), u.O(0), u.D(0)) + Cosine(u.D(0), u.D(1)); }},
      {"line on cylinder",
       [](S& s) {
         // A line lies on a cylinder when it is a ruling: one of its points is a radius from the
         // axis, and it runs parallel to that axis. Dropping the second term would accept a line
         // that merely crosses the surface.
         return Make<YaxCSCoincidence>(s,
                                       {Of(s.AddCylinder({0, 0, 0}, kZ, 2)), Of(s.AddLine({2, 0, 0}, kZ))});
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.R(0)) + Sine(u.D(0), u.D(1)); }},
      {"line on cone",
       [](S& s) {
         // The line is a ruling: its direction leans 45 degrees from the axis, equal to the
         // half-angle, and it passes through the apex. The error asks for just these two things,
         // so the line's own origin may sit anywhere along it.
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddLine({1, 0, 1}, V3{1, 0, 1}.Unit()))});
       },
       [](St u) { return ToLine(u.O(0), u.O(1), u.D(1)) + std::fabs(AngleOf(u.D(1), u.D(0)) - u.R(0)); }},
      {"circle on circle",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddCircle({0, 0, 0}, kZ, 2))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm() + Sine(u.D(0), u.D(1)) + std::fabs(u.R(0) - u.R(1)); }},
      {"circle on plane",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddPlane({0, 0, 1}, kZ)), Of(s.AddCircle({1, 1, 1}, kZ, 2))});
       },
       [](St u) { return ToPlane(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)); }},
      {"circle on cylinder",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 2)), Of(s.AddCircle({0, 0, 4}, kZ, 2))});
       },
       [](St u) {
         return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)) + std::fabs(u.R(0) - u.R(1));
       }},
      {"circle on sphere",
       [](S& s) {
         // A sphere cut at height 3 from its centre gives a circle of radius 4, as 3, 4 and 5 make
         // a right triangle.
         return Make<YaxCSCoincidence>(s, {Of(s.AddSphere({0, 0, 0}, 5)), Of(s.AddCircle({0, 0, 3}, kZ, 4))});
       },
       [](St u) {
         // The sphere's centre must lie on the circle's axis, and centre distance and circle
         // radius must close the triangle with the sphere's radius. The circle's direction enters
         // through its axis alone.
         return ToLine(u.O(0), u.O(1), u.D(1)) +
                std::fabs(std::hypot((u.O(1) - u.O(0)).Norm(), u.R(1)) - u.R(0));
       }},
      {"great circle on sphere",
       [](S& s) {
         // The limit of the row above, with the two centres in one place: hypot(0, 5) = 5. Here
         // the axis passes through the sphere's centre whichever way it points, so the law leaves
         // the direction free.
         return Make<YaxCSCoincidence>(s, {Of(s.AddSphere({1, 2, 3}, 5)), Of(s.AddCircle({1, 2, 3}, kY, 5))});
       },
       [](St u) {
         return ToLine(u.O(0), u.O(1), u.D(1)) +
                std::fabs(std::hypot((u.O(1) - u.O(0)).Norm(), u.R(1)) - u.R(0));
       }},
      {"circle on cone",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddCircle({0, 0, 2}, kZ, 2))});
       },
       [](St u) {
         // The absolute height accepts a circle on either side of the apex. At height 2 with
         // radius 2 the angle seen from the apex is atan2(2, 2) = pi/4, the cone's half-angle.
         const double z = std::fabs((u.O(1) - u.O(0)).Dot(u.D(0)));
         return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)) +
                std::fabs(std::atan2(u.R(1), z) - u.R(0));
       }},
      {"circle about a torus",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddCircle({0, 0, 0.6}, kZ, 5.8))});
       },
       [](St u) {
         // A circle about the torus's own axis lies on the tube where its offset from the core
         // circle is the minor radius: 5.8 - 5 = 0.8 across and 0.6 up give hypot 1.
         const double z = (u.O(1) - u.O(0)).Dot(u.D(0));
         return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)) +
                std::fabs(std::hypot(u.R(1) - u.R(0), z) - u.R1(0));
       }},
      {"meridian of a torus",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddCircle({5, 0, 0}, kY, 1))});
       },
       [](St u) {
         // The other way for a circle to lie on a torus, around the tube. Its centre is on the
         // core circle, its plane holds the torus's axis (normal at a right angle to it, torus
         // centre in the plane), and its radius is the minor one. With kY as normal and (5, 0, 0)
         // as centre all of these hold.
         return ToCircle(u.O(1), u.O(0), u.D(0), u.R(0)) + Cosine(u.D(0), u.D(1)) +
                ToPlane(u.O(0), u.O(1), u.D(1)) + std::fabs(u.R(1) - u.R1(0));
       }},
      {"plane on plane",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddPlane({4, 0, 0}, kZ))});
       },
       [](St u) { return ToPlane(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)); }},
      {"sphere on sphere",
       [](S& s) {
         return Make<YaxCSCoincidence>(s, {Of(s.AddSphere({1, 1, 1}, 2)), Of(s.AddSphere({1, 1, 1}, 2))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm() + std::fabs(u.R(0) - u.R(1)); }},
      {"torus on torus",
       [](S& s) {
         return Make<YaxCSCoincidence>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddTorus({0, 0, 0}, kZ, 5, 1))});
       },
       [](St u) {
         return (u.O(0) - u.O(1)).Norm() + Sine(u.D(0), u.D(1)) + std::fabs(u.R(0) - u.R(1)) +
                std::fabs(u.R1(0) - u.R1(1));
       }},
      // Distances, to the skin.
      {"distance point point",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPoint({0, 0, 0})), Of(s.AddPoint({3, 4, 0}))}, 5);
       },
       [](St u) { return std::fabs((u.O(0) - u.O(1)).Norm() - u.value); }},
      {"distance point line",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddPoint({1, 2, 0}))}, 2);
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.value); }},
      {"distance point circle",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddPoint({5, 0, 4}))}, 5);
       },
       [](St u) { return std::fabs(ToCircle(u.O(1), u.O(0), u.D(0), u.R(0)) - u.value); }},
      {"distance circle plane",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddCircle({1, 2, 3}, kZ, 2))}, 3);
       },
       [](St u) {
         // A tilted circle dips toward the plane by its radius times the sine of the tilt, so that
         // much is taken off the height of the centre. Here the circle is parallel to the plane,
         // the sine is 0, and the distance is the height 3 itself.
         return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1) * Sine(u.D(0), u.D(1)) - u.value);
       }},
      {"distance tilted circle plane",
       [](S& s) {
         // The circle leans 45 degrees, so its lowest point is 2 / sqrt(2) = sqrt(2) below the
         // centre. With the centre at 3 + sqrt(2), that point is 3 above the plane.
         const V3 tilt = V3{0, 1, 1}.Unit();
         return Make<YaxCSDistance>(
             s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddCircle({1, 2, 3 + std::sqrt(2.0)}, tilt, 2))}, 3);
       },
       [](St u) {
         return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1) * Sine(u.D(0), u.D(1)) - u.value);
       }},
      {"distance circle sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddSphere({5, 0, 4}, 1))}, 4);
       },
       [](St u) { return std::fabs(ToCircle(u.O(1), u.O(0), u.D(0), u.R(0)) - u.R(1) - u.value); }},
      {"distance line circle",
       [](S& s) {
         // The nearest point of the circle is (0, 2, 0). From there the line is 3 away across and
         // 1 up, which gives sqrt(9 + 1) = sqrt(10).
         return Make<YaxCSDistance>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddLine({0, 5, 1}, kX))},
                                    std::sqrt(10.0));
       },
       [](St u) { return std::fabs(CircleToLine(u.O(0), u.D(0), u.R(0), u.O(1), u.D(1)) - u.value); }},
      {"distance circle circle",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddCircle({5, 0, 0}, kZ, 1))},
                                    2);
       },
       [](St u) {
         return std::fabs(CircleToCircle(u.O(0), u.D(0), u.R(0), u.O(1), u.D(1), u.R(1)) - u.value);
       }},
      {"line crossing a circle",
       [](S& s) {
         // The line passes through (0, 2, 0), a point of the circle, so the distance asked is 0.
         // This is a place where an unsigned distance has a kink and no slope, which makes it a
         // row of its own beside the positive distances.
         return Make<YaxCSDistance>(
             s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddLine({-1, 2, -1}, V3{1, 0, 1}.Unit()))}, 0);
       },
       [](St u) { return CircleToLine(u.O(0), u.D(0), u.R(0), u.O(1), u.D(1)); }},
      {"circles crossing",
       [](S& s) {
         // The second circle stands upright in the plane y = 0, and its lowest point (2, 0, 0)
         // lies on the first.
         return Make<YaxCSDistance>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddCircle({2, 0, 1}, kY, 1))},
                                    0);
       },
       [](St u) { return CircleToCircle(u.O(0), u.D(0), u.R(0), u.O(1), u.D(1), u.R(1)); }},
      {"distance circle cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddCircle({5, 0, 0}, kZ, 2))}, 2);
       },
       [](St u) {
         // The point of the circle nearest to the cylinder's axis is 5 - 2 = 3 from it, and taking
         // off the cylinder's radius 1 leaves 2.
         return std::fabs(
             MinOnCircle(u.O(1), u.D(1), u.R(1), [&](V3 x) { return ToLine(x, u.O(0), u.D(0)); }) - u.R(0) -
             u.value);
       }},
      {"distance circle inside cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 10)), Of(s.AddCircle({3, 0, 0}, kZ, 2))}, 5);
       },
       [](St u) {
         // Inside the cylinder the point that counts is the one farthest from the axis. Minimizing
         // the negated distance gives minus that maximum, here -(3 + 2) = -5, so the gap to the
         // wall is 10 - 5 = 5.
         return std::fabs(
             u.R(0) + MinOnCircle(u.O(1), u.D(1), u.R(1), [&](V3 x) { return -ToLine(x, u.O(0), u.D(0)); }) -
             u.value);
       }},
      {"distance point plane",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddPoint({1, 2, 3}))}, 3);
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.value); }},
      {"distance point cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 2)), Of(s.AddPoint({5, 0, 1}))}, 3);
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.R(0) - u.value); }},
      {"distance point sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddSphere({0, 0, 0}, 2)), Of(s.AddPoint({0, 0, 3}))}, 1);
       },
       [](St u) { return std::fabs((u.O(1) - u.O(0)).Norm() - u.R(0) - u.value); }},
      {"distance line line",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddLine({0, 0, 2}, kY))}, 2);
       },
       [](St u) { return std::fabs(Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.value); }},
      {"distance line plane",
       [](S& s) {
         // A line has one distance from a plane when it runs parallel to it, so the law includes
         // that and the error adds the cosine between normal and line.
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddLine({0, 0, 2}, kX))}, 2);
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.value) + Cosine(u.D(0), u.D(1)); }},
      {"distance line cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddLine({0, 3, 0}, kX))},
                                    2);
       },
       [](St u) { return std::fabs(Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.R(0) - u.value); }},
      {"distance line sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddSphere({0, 0, 0}, 1)), Of(s.AddLine({0, 3, 0}, kX))}, 2);
       },
       [](St u) { return std::fabs(ToLine(u.O(0), u.O(1), u.D(1)) - u.R(0) - u.value); }},
      {"distance plane plane",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kX)), Of(s.AddPlane({100, 0, 0}, kX))}, 100);
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.value) + Sine(u.D(0), u.D(1)); }},
      {"distance plane cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddCylinder({0, 0, 3}, kX, 1))},
                                    2);
       },
       [](St u) {
         return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1) - u.value) + Cosine(u.D(0), u.D(1));
       }},
      {"distance plane sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddSphere({0, 0, 3}, 1))}, 2);
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1) - u.value); }},
      {"distance cylinder cylinder",
       [](S& s) {
         // The gap is measured between the axes less both radii: 5 - 1 - 2 = 2. No term asks the
         // axes to be parallel, so an answer with crossed axes at the right distance holds too.
         return Make<YaxCSDistance>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddCylinder({5, 0, 0}, kZ, 2))}, 2);
       },
       [](St u) { return std::fabs(Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.R(0) - u.R(1) - u.value); }},
      {"distance cylinder sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddSphere({5, 0, 0}, 2))},
                                    2);
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.R(0) - u.R(1) - u.value); }},
      {"distance sphere sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddSphere({0, 0, 0}, 1)), Of(s.AddSphere({5, 0, 0}, 2))}, 2);
       },
       [](St u) { return std::fabs((u.O(0) - u.O(1)).Norm() - u.R(0) - u.R(1) - u.value); }},
      // One round surface wholly inside the other at the start stays inside.
      {"distance line inside cylinder",
       [](S& s) {
         // The line passes 6 from the axis, less than the radius 10, and the distance is counted
         // from within: 10 - 6 = 4. The error has the opposite sign order to the rows outside, so
         // it would reject a line that ended up 4 beyond the wall.
         return Make<YaxCSDistance>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 10)), Of(s.AddLine({6, 0, 1}, kY))},
                                    4);
       },
       [](St u) { return std::fabs(u.R(0) - Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.value); }},
      {"distance line inside sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddSphere({0, 0, 0}, 10)), Of(s.AddLine({0, 6, 0}, kX))}, 4);
       },
       [](St u) { return std::fabs(u.R(0) - ToLine(u.O(0), u.O(1), u.D(1)) - u.value); }},
      {"distance cylinder inside cylinder",
       [](S& s) {
         // Axes 3 apart and radii 10 and 3 leave 10 - 3 - 3 = 4 at the narrowest place.
         return Make<YaxCSDistance>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 10)), Of(s.AddCylinder({3, 0, 0}, kZ, 3))}, 4);
       },
       [](St u) { return std::fabs(u.R(0) - u.R(1) - Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.value); }},
      {"distance sphere inside cylinder",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 10)), Of(s.AddSphere({3, 0, 2}, 3))},
                                    4);
       },
       [](St u) { return std::fabs(u.R(0) - u.R(1) - ToLine(u.O(1), u.O(0), u.D(0)) - u.value); }},
      {"distance sphere inside sphere",
       [](S& s) {
         return Make<YaxCSDistance>(s, {Of(s.AddSphere({0, 0, 0}, 10)), Of(s.AddSphere({3, 0, 0}, 3))}, 4);
       },
       [](St u) { return std::fabs(u.R(0) - u.R(1) - (u.O(0) - u.O(1)).Norm() - u.value); }},
      {"distance along a line",
       [](S& s) {
         // The third argument gives a direction along which the separation is measured: (4, 1, 0)
         // projected on x is 4, though the points are sqrt(17) apart. The place of the line plays
         // no part, and the absolute value accepts either order of the points.
         return Make<YaxCSDistance>(
             s, {Of(s.AddPoint({0, 0, 0})), Of(s.AddPoint({4, 1, 0})), Of(s.AddLine({0, 5, 0}, kX))}, 4);
       },
       [](St u) { return std::fabs(std::fabs((u.O(1) - u.O(0)).Dot(u.D(2))) - u.value); }},
      // Tangency.
      {"line tangent to circle",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddLine({0, 2, 0}, kX))});
       },
       [](St u) {
         // Touching a circle takes more than the right distance from its centre: the line must
         // also lie in the circle's plane, which needs one of its points in that plane and its
         // direction at a right angle to the normal.
         return std::fabs(ToLine(u.O(0), u.O(1), u.D(1)) - u.R(0)) + ToPlane(u.O(1), u.O(0), u.D(0)) +
                Cosine(u.D(0), u.D(1));
       }},
      {"line tangent to cylinder",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 2)), Of(s.AddLine({0, 2, 0}, kX))});
       },
       [](St u) { return std::fabs(Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.R(0)); }},
      {"circles tangent outside",
       [](S& s) {
         return Make<YaxCSTangency>(s,
                                    {Of(s.AddCircle({0, 0, 0}, kZ, 2)), Of(s.AddCircle({3, 0, 0}, kZ, 1))});
       },
       [](St u) {
         // The centres are 3 apart, the sum of the radii 2 and 1, and the two circles share one
         // plane. Without the last two terms, circles in different planes with the same spacing
         // would pass.
         return std::fabs((u.O(0) - u.O(1)).Norm() - u.R(0) - u.R(1)) + Sine(u.D(0), u.D(1)) +
                ToPlane(u.O(1), u.O(0), u.D(0));
       }},
      {"plane tangent to cylinder",
       [](S& s) {
         return Make<YaxCSTangency>(s,
                                    {Of(s.AddPlane({0, 0, 40}, kZ)), Of(s.AddCylinder({90, 0, 30}, kY, 10))});
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1)) + Cosine(u.D(0), u.D(1)); }},
      {"plane tangent to sphere",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddSphere({1, 1, 2}, 2))});
       },
       [](St u) { return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1)); }},
      // Lying on the plane it touches along a circle; tilted, as a disturbed start leaves it, at one
      // point: the core circle's nearest point is the minor radius off the plane either way.
      {"plane tangent to torus",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddTorus({0, 0, 1}, kZ, 5, 1))});
       },
       [](St u) {
         return std::fabs(ToPlane(u.O(1), u.O(0), u.D(0)) - u.R(1) * Sine(u.D(0), u.D(1)) - u.R1(1));
       }},
      {"plane tangent to cone",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddCone({1, 2, 0}, V3{1, 0, 1}.Unit(), kPi / 4))});
       },
       [](St u) {
         // The plane holds the apex and one ruling. Its normal then makes pi/2 less the half-angle
         // with the axis, here pi/4 for the axis (1, 0, 1). AngleOf tells a vector from its
         // opposite, so the normal must keep to the axis's side.
         return ToPlane(u.O(1), u.O(0), u.D(0)) + std::fabs(AngleOf(u.D(0), u.D(1)) - (kPi / 2 - u.R(1)));
       }},
      {"cone tangent to sphere",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddSphere({3, 0, 1}, std::sqrt(2.0)))});
       },
       [](St u) {
         const double z = (u.O(1) - u.O(0)).Dot(u.D(0)), b = ToLine(u.O(1), u.O(0), u.D(0));
         // The sphere is outside the cone: its centre is 3 from the axis at height 1, which is (3
         // - 1) / sqrt(2) = sqrt(2) from the ruling, equal to its radius.
         return std::fabs(b * std::cos(u.R(0)) - z * std::sin(u.R(0)) - u.R(1));
       }},
      {"sphere seated in a cone",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddSphere({0, 0, 3}, 1.5 * std::sqrt(2.0)))});
       },
       [](St u) {
         const double z = (u.O(1) - u.O(0)).Dot(u.D(0)), b = ToLine(u.O(1), u.O(0), u.D(0));
         // The signs are opposite to the row above because the centre is within the cone. On the
         // axis at height 3 it is 3 sin(pi/4) = 1.5 sqrt(2) from every ruling, so the contact is a
         // whole circle.
         return std::fabs(z * std::sin(u.R(0)) - b * std::cos(u.R(0)) - u.R(1));
       }},
      {"sphere tangent to torus",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddSphere({8, 0, 0}, 2))});
       },
       [](St u) { return std::fabs(ToCircle(u.O(1), u.O(0), u.D(0), u.R(0)) - u.R1(0) - u.R(1)); }},
      {"sphere tangent inside a torus",
       [](S& s) {
         // The small sphere is within the tube: its centre is 0.5 from the core circle, and the
         // radii differ by 2 - 1.5 = 0.5.
         return Make<YaxCSTangency>(s,
                                    {Of(s.AddTorus({0, 0, 0}, kZ, 5, 2)), Of(s.AddSphere({5.5, 0, 0}, 1.5))});
       },
       [](St u) { return std::fabs(u.R1(0) - u.R(1) - ToCircle(u.O(1), u.O(0), u.D(0), u.R(0))); }},
      {"cylinders tangent along a ruling",
       [](S& s) {
         // The start touches along a whole ruling, but the error asks just for axes 1 + 2 = 3
         // apart, so an answer with tilted axes that touch at one point holds as well.
         return Make<YaxCSTangency>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddCylinder({3, 0, 0}, kZ, 2))});
       },
       [](St u) { return std::fabs(Apart(u.O(0), u.D(0), u.O(1), u.D(1)) - u.R(0) - u.R(1)); }},
      {"cylinder tangent to sphere",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddSphere({3, 0, 0}, 2))});
       },
       [](St u) { return std::fabs(ToLine(u.O(1), u.O(0), u.D(0)) - u.R(0) - u.R(1)); }},
      {"spheres tangent inside",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddSphere({0, 0, 0}, 5)), Of(s.AddSphere({3, 0, 0}, 2))});
       },
       [](St u) { return std::fabs((u.O(0) - u.O(1)).Norm() - (u.R(0) - u.R(1))); }},
      // Round surfaces touching at one point, outside each other or one inside the other.
      {"cylinder tangent to cone",
       [](S& s) {
         // The contact is at (2, 0, 2) on a ruling. The cylinder's axis is set off from there by
         // (off, 0, -off), which is square to the ruling and has length off times sqrt(2) = r, so
         // the cylinder just touches from outside.
         const double r = 1, off = r / std::sqrt(2.0);
         return Make<YaxCSTangency>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddCylinder({2 + off, 0, 2 - off}, kY, r))});
       },
       [](St u) { return TouchingOutside(Cyl(u, 1), Nappe(u, 0)); }},
      {"cylinder tangent to torus",
       [](S& s) {
         // Across the outer equator, its axis tilted in the tangent plane there.
         return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)),
                                        Of(s.AddCylinder({7, 0, 0}, V3{0, 0.5, std::sqrt(0.75)}, 1))});
       },
       [](St u) { return TouchingOutside(Cyl(u, 1), Tor(u, 0)); }},
      {"torus tangent inside a cylinder",
       [](S& s) {
         // The torus stands in the plane x = 0, shifted by 0.5 along y, so its farthest point is
         // at 0.5 + 4 + 1 = 5.5, the cylinder's radius. The shift keeps the opposite side, at 4.5,
         // clear of the wall and leaves a single contact.
         return Make<YaxCSTangency>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 5.5)), Of(s.AddTorus({0, 0.5, 0}, kX, 4, 1))});
       },
       [](St u) { return TouchingInside(Tor(u, 1), Cyl(u, 0)); }},
      {"cones tangent at a point",
       [](S& s) {
         // Both touch the plane x = z along rulings that cross at (2, 0, 2), on either side of it.
         const V3 normal = V3{1, 0, -1}.Unit();
         // The second axis leans by its own half-angle from kY toward the outside of the first
         // cone, so the ruling along kY falls exactly in the common tangent plane. From the apex
         // (2, -3, 2) that ruling reaches the contact at length 3.
         const V3 axis = kY * std::cos(kPi / 6) + normal * std::sin(kPi / 6);
         return Make<YaxCSTangency>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)), Of(s.AddCone({2, -3, 2}, axis, kPi / 6))});
       },
       [](St u) { return TouchingOutside(Nappe(u, 1), Nappe(u, 0)); }},
      {"cone tangent to torus",
       [](S& s) {
         // A ruling through the outer equator's point (6, 0, 0), in the tangent plane x = 6 there.
         const V3 ruling{0, 0.5, std::sqrt(0.75)};
         const V3 axis = ruling * std::cos(kPi / 6) + kX * std::sin(kPi / 6);
         // The apex is set back 4 along the ruling, which puts the contact at v = 4, well within
         // the stretch that Nappe samples. The axis leans toward +x, away from the torus.
         return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)),
                                        Of(s.AddCone(V3{6, 0, 0} - ruling * 4, axis, kPi / 6))});
       },
       [](St u) { return TouchingOutside(Nappe(u, 1), Tor(u, 0)); }},
      {"tori tangent at a point",
       [](S& s) {
         // The second torus stands in the plane x = 5. Its core circle comes down to z = 5 - 3 = 2
         // and its tube to z = 1, where it meets the top of the first tube at (5, 0, 1).
         return Make<YaxCSTangency>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddTorus({5, 0, 5}, kX, 3, 1))});
       },
       [](St u) { return TouchingOutside(Tor(u, 1), Tor(u, 0)); }},
      // Round surfaces that start touching along a curve keep that contact.
      {"cylinder about a torus",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddCylinder({0, 0, 0}, kZ, 4)), Of(s.AddTorus({0, 0, 2}, kZ, 5, 1))});
       },
       [](St u) {
         // Sharing the axis and having radius 5 - 1 = 4 puts the cylinder against the inner
         // equator all round. The height of the torus along the axis is free, which is why its
         // start at z = 2 is as good as any.
         return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)) +
                std::fabs(u.R(0) - (u.R(1) - u.R1(1)));
       },
       [](St u) { SlideAndTurn(u, 0.3, 0.013); }},
      {"cone over a torus",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)),
                                        Of(s.AddCone({0, 0, 5 - std::sqrt(2.0)}, kZ * -1.0, kPi / 4))});
       },
       [](St u) {
         // The height is measured along the cone's downward axis, from the apex to the torus's
         // centre: z = 5 - sqrt(2). The core circle is then (5 - z) / sqrt(2) = 1 from the ruling,
         // equal to the minor radius.
         const double z = (u.O(0) - u.O(1)).Dot(u.D(1));
         return ToLine(u.O(0), u.O(1), u.D(1)) + Sine(u.D(0), u.D(1)) +
                std::fabs(u.R(0) * std::cos(u.R(1)) - z * std::sin(u.R(1)) - u.R1(0));
       },
       [](St u) { SlideAndTurn(u, 0.05, 0.0); }},
      {"tori about one axis",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddTorus({0, 0, 3}, kZ, 5, 2))});
       },
       [](St u) {
         // With a common axis the core circles are hypot(5 - 5, 3) = 3 apart all round, the sum of
         // the minor radii 1 and 2.
         const double z = (u.O(1) - u.O(0)).Dot(u.D(0));
         return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)) +
                std::fabs(std::hypot(u.R(0) - u.R(1), z) - (u.R1(0) + u.R1(1)));
       },
       [](St u) { SlideAndTurn(u, 0.05, 0.0); }},
      {"cylinder continuing a torus",
       [](S& s) {
         return Make<YaxCSTangency>(
             s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddCylinder({5, 0, 0}, kY, 1))});
       },
       [](St u) {
         // The cylinder has the tube's radius and its axis is tangent to the core circle, so both
         // share a circle around the tube. Growing the cylinder by 0.013 breaks the equality of
         // radii, the term that the row's disturbance is aimed at.
         return Cosine(u.D(0), u.D(1)) + ToPlane(u.O(1), u.O(0), u.D(0)) +
                std::fabs(ToLine(u.O(0), u.O(1), u.D(1)) - u.R(0)) + std::fabs(u.R(1) - u.R1(0));
       },
       [](St u) { SlideAndTurn(u, 0.0, 0.013); }},
      {"cones on one apex",
       [](S& s) {
         // The second axis leans 75 degrees from the first, which is the sum of the half-angles 30
         // and 45, so the cones touch along a ruling between the axes.
         const V3 axis{std::sin(5 * kPi / 12), 0, std::cos(5 * kPi / 12)};
         return Make<YaxCSTangency>(
             s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 6)), Of(s.AddCone({0, 0, 0}, axis, kPi / 4))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm() + std::fabs(AngleOf(u.D(0), u.D(1)) - (u.R(0) + u.R(1))); },
       [](St u) { SlideAndTurn(u, 0.0, 0.013); }},
      {"cylinder along a ruling of a cone",
       [](S& s) {
         return Make<YaxCSTangency>(s, {Of(s.AddCone({0, 0, 0}, kZ, kPi / 4)),
                                        Of(s.AddCylinder(V3{1, 0, -1}.Unit(), V3{1, 0, 1}.Unit(), 1))});
       },
       [](St u) {
         // Three things make the contact a line: the cylinder's axis leans by the cone's
         // half-angle, it lies in one plane with the cone's axis, and it passes a radius away from
         // the apex. Here (1, 0, -1) / sqrt(2) is square to the ruling and 1 from the apex.
         return std::fabs(AngleOf(u.D(1), u.D(0)) - u.R(0)) + Apart(u.O(0), u.D(0), u.O(1), u.D(1)) +
                std::fabs(ToLine(u.O(0), u.O(1), u.D(1)) - u.R(1));
       },
       [](St u) { SlideAndTurn(u, 0.0, 0.013); }},
      // Directions.
      {"parallel lines",
       [](S& s) {
         return Make<YaxCSParallelism>(s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddLine({0, 1, 0}, kX))});
       },
       [](St u) { return Sine(u.D(0), u.D(1)); }},
      {"parallel plane and cylinder",
       [](S& s) {
         return Make<YaxCSParallelism>(s,
                                       {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddCylinder({0, 1, 0}, kZ, 1))});
       },
       [](St u) { return Sine(u.D(0), u.D(1)); }},
      {"perpendicular planes",
       [](S& s) {
         return Make<YaxCSPerpendicularity>(s,
                                            {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) { return Cosine(u.D(0), u.D(1)); }},
      {"perpendicular circle and cone",
       [](S& s) {
         return Make<YaxCSPerpendicularity>(
             s, {Of(s.AddCircle({0, 0, 0}, kZ, 1)), Of(s.AddCone({0, 0, 0}, kY, 0.3))});
       },
       [](St u) { return Cosine(u.D(0), u.D(1)); }},
      {"angle of lines",
       [](S& s) {
         return Make<YaxCSAngle>(
             s, {Of(s.AddLine({0, 0, 0}, kX)), Of(s.AddLine({0, 0, 0}, V3{1, 1, 0}.Unit()))}, kPi / 4);
       },
       [](St u) { return std::fabs(AngleOf(u.D(0), u.D(1)) - u.value); }},
      {"signed angle of planes about a line",
       [](S& s) {
         return Make<YaxCSAngle>(
             s, {Of(s.AddPlane({0, 0, 0}, kZ)), Of(s.AddPlane({0, 0, 0}, kX)), Of(s.AddLine({0, 0, 0}, kY))},
             kPi / 2);
       },
       [](St u) {
         // The reference line gives the sense of the turn: z cross x is y, which points along it,
         // so the angle is atan2(1, 0) = +pi/2. With the line reversed the same planes would read
         // -pi/2.
         return std::fabs(std::atan2(u.D(0).Cross(u.D(1)).Dot(u.D(2)), u.D(0).Dot(u.D(1))) - u.value);
       }},
      // Axes, centres and sizes.
      {"coaxial line and cylinder",
       [](S& s) {
         // The line starts 3 up the cylinder's axis: being coaxial fixes the axis and not the
         // place along it, and the error leaves that free.
         return Make<YaxCSCoaxiality>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 1)), Of(s.AddLine({0, 0, 3}, kZ))});
       },
       [](St u) { return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)); }},
      {"coaxial circle and torus",
       [](S& s) {
         return Make<YaxCSCoaxiality>(
             s, {Of(s.AddCircle({0, 0, 1}, kZ, 1)), Of(s.AddTorus({0, 0, 0}, kZ, 5, 1))});
       },
       [](St u) { return ToLine(u.O(1), u.O(0), u.D(0)) + Sine(u.D(0), u.D(1)); }},
      {"concentric point and sphere",
       [](S& s) {
         return Make<YaxCSConcentricity>(s, {Of(s.AddSphere({1, 2, 3}, 1)), Of(s.AddPoint({1, 2, 3}))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm(); }},
      {"concentric cone apex and torus",
       [](S& s) {
         return Make<YaxCSConcentricity>(
             s, {Of(s.AddCone({1, 0, 0}, kZ, 0.3)), Of(s.AddTorus({1, 0, 0}, kZ, 4, 1))});
       },
       [](St u) { return (u.O(0) - u.O(1)).Norm(); }},
      {"radius of a cylinder",
       [](S& s) {
         return Make<YaxCSRadius>(s, {Of(s.AddCylinder({0, 0, 0}, kZ, 2))}, 2);
       },
       [](St u) { return std::fabs(u.R(0) - u.value); }},
      {"apex angle",
       [](S& s) {
         return Make<YaxCSApexAngle>(s, {Of(s.AddCone({0, 0, 0}, kZ, 0.3))}, 0.3);
       },
       [](St u) { return std::fabs(u.R(0) - u.value); }},
      {"major radius",
       [](S& s) {
         return Make<YaxCSMajorRadius>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1))}, 5);
       },
       [](St u) { return std::fabs(u.R(0) - u.value); }},
      {"minor radius",
       [](S& s) {
         return Make<YaxCSMinorRadius>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1))}, 1);
       },
       [](St u) { return std::fabs(u.R1(0) - u.value); }},
      {"symmetric points",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddPoint({-2, 1, 0})), Of(s.AddPoint({2, 1, 0})), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         // The midpoint of the two points must be in the mirror and the segment between them
         // square to it. The segment is not a unit vector, so its sine is scaled by its length,
         // but it is zero in the same cases.
         const V3 mid = (u.O(0) + u.O(1)) * 0.5;
         return ToPlane(mid, u.O(2), u.D(2)) + Sine(u.O(1) - u.O(0), u.D(2));
       }},
      {"symmetric planes",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddPlane({-2, 1, 0}, V3{-1, 0.2, 0}.Unit())),
                 Of(s.AddPlane({2, 1, 0}, V3{1, 0.2, 0}.Unit())), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         // The image of the first plane must be the second as a set of points, so the mirrored
         // origin needs merely to lie in the second plane. The two origins need not be images of
         // each other.
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + ToPlane(Mirrored(u.O(0), u), u.O(1), u.D(1));
       }},
      {"symmetric lines",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddLine({-2, 1, 0}, V3{1, 1, 0}.Unit())), Of(s.AddLine({2, 1, 0}, V3{-1, 1, 0}.Unit())),
                 Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         // As for planes, the mirrored origin may sit anywhere along the second line.
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + ToLine(Mirrored(u.O(0), u), u.O(1), u.D(1));
       }},
      {"symmetric cylinders",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddCylinder({-2, 1, 0}, V3{1, 1, 0}.Unit(), 3)),
                 Of(s.AddCylinder({2, 1, 0}, V3{-1, 1, 0}.Unit(), 3)), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + ToLine(Mirrored(u.O(0), u), u.O(1), u.D(1)) +
                std::fabs(u.R(0) - u.R(1));
       }},
      {"symmetric circles",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddCircle({-2, 1, 0}, V3{1, 1, 0}.Unit(), 3)),
                 Of(s.AddCircle({2, 1, 0}, V3{-1, 1, 0}.Unit(), 3)), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         // A circle has a definite centre, so the mirrored one must coincide with the second
         // circle's centre, where a line or a cylinder could slide along its axis.
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + (Mirrored(u.O(0), u) - u.O(1)).Norm() +
                std::fabs(u.R(0) - u.R(1));
       }},
      {"symmetric cones",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddCone({-2, 1, 0}, V3{1, 1, 0}.Unit(), 0.3)),
                 Of(s.AddCone({2, 1, 0}, V3{-1, 1, 0}.Unit(), 0.3)), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + (Mirrored(u.O(0), u) - u.O(1)).Norm() +
                std::fabs(u.R(0) - u.R(1));
       }},
      {"symmetric tori",
       [](S& s) {
         return Make<YaxCSSymmetry>(
             s, {Of(s.AddTorus({-8, 1, 0}, V3{1, 1, 0}.Unit(), 5, 1)),
                 Of(s.AddTorus({8, 1, 0}, V3{-1, 1, 0}.Unit(), 5, 1)), Of(s.AddPlane({0, 0, 0}, kX))});
       },
       [](St u) {
         return Sine(Reflected(u.D(0), u.D(2)), u.D(1)) + (Mirrored(u.O(0), u) - u.O(1)).Norm() +
                std::fabs(u.R(0) - u.R(1)) + std::fabs(u.R1(0) - u.R1(1));
       }},
  };
}

class EveryConstraintKind : public testing::TestWithParam<KindCase> {};

// Moves every leaf but the first off its place, so that the law no longer holds.
void Disturb(const Arrangement& iSetup) {
  // Starts at the second leaf because the tests that solve hold the first one fixed. Origin,
  // direction and first size all change whatever the leaf's kind, though a point, for one, uses
  // the origin alone.
  for (std::size_t i = 1; i < iSetup.leaves.size(); ++i) {
    const Data& d = iSetup.leaves[i];
    if (iSetup.leaves.size() == 3 && i == 2) continue;  // the reference of a three-argument constraint stays
    *d.origin = *d.origin + V3{0.031, -0.017, 0.023};
    *d.direction = (*d.direction + V3{0.02, 0.03, -0.01}).Unit();
    *d.size0 += 0.013;
  }
  // A lone leaf is skipped by the loop above. Both its sizes grow, because its constraint may be
  // on either one: the radius and apex-angle rows need the first and the minor-radius row the
  // second.
  if (iSetup.leaves.size() == 1) *iSetup.leaves[0].size0 += 0.05, *iSetup.leaves[0].size1 += 0.05;
}

// Also tilts the leaves that Disturb keeps (the first and a third) off the world axes: a direction exactly
// along an axis sits where the core's choice of a frame about it switches, and a difference quotient across
// that switch compares two frames.
void DisturbAll(const Arrangement& iSetup) {
  Disturb(iSetup);
  // Steps by two, so it visits the first leaf and the third if there is one, the very leaves that
  // Disturb left alone. The offsets differ from those of Disturb, so the leaves do not all move
  // together.
  for (std::size_t i = 0; i < iSetup.leaves.size(); i += 2) {
    const Data& kept = iSetup.leaves[i];
    *kept.origin = *kept.origin + V3{-0.011, 0.007, 0.013};
    *kept.direction = (*kept.direction + V3{-0.013, 0.017, 0.011}).Unit();
  }
}

TEST_P(EveryConstraintKind, SolvesFromADisturbedStart) {
  const KindCase& c = GetParam();
  Scene scene;
  const Arrangement setup = c.build(scene);
  ASSERT_EQ(scene.lastCode, 0);
  // Holding the first leaf, and a third, leaves the second to do the moving. A constraint on a
  // single leaf must keep that leaf free, or its size could not be corrected.
  if (setup.leaves.size() > 1) scene.solver.FixGeometryToggle(setup.leaves[0].leaf);
  if (setup.leaves.size() == 3) scene.solver.FixGeometryToggle(setup.leaves[2].leaf);
  c.disturb ? c.disturb(setup) : Disturb(setup);
  // Guards the test itself: if the law still held after the disturbance, a solver that did nothing
  // would pass. The threshold is ten thousand times kHolds, so the two cannot be confused.
  ASSERT_GT(c.error(setup), 1e-3) << "the disturbance must break the law";
  EXPECT_EQ(scene.solver.Run(), 0);
  EXPECT_LT(c.error(setup), kHolds);
  EXPECT_TRUE(scene.solver.IsGeometrySatisfied());
}

TEST_P(EveryConstraintKind, CallsNothingBackWhenItAlreadyHolds) {
  const KindCase& c = GetParam();
  Scene scene;
  const Arrangement setup = c.build(scene);
  ASSERT_EQ(scene.lastCode, 0);
  // The start must hold far more closely than the solver is asked to achieve, otherwise a small
  // correction would be legitimate and the count of calls below would prove nothing.
  ASSERT_LT(c.error(setup), 1e-12);
  EXPECT_EQ(scene.solver.Run(), 0);
  // The leaves count the calls made on them. Nothing was fixed or disturbed here, so any call at
  // all means that the solver moved or reported a leaf without need.
  for (const Data& leaf : setup.leaves) EXPECT_EQ(leaf.calls->Total(), 0);
  EXPECT_TRUE(scene.solver.IsInitiallySatisfied());
}

// The same arrangement turned and shifted, from the same disturbed start, solves to the turned and
// shifted answer: each leaf's locus and sizes.
TEST_P(EveryConstraintKind, GivesTheTurnedAndShiftedAnswer) {
  const KindCase& c = GetParam();
  Rigid place = Turn({3, -2, 7}, V3{1, 2, 3}.Unit(), 0.7);
  // The shift is added after the turn, so the second scene differs in its place as well as its
  // directions and no leaf keeps a start aligned with the world axes.
  place.v[0] += 11, place.v[1] -= 4, place.v[2] += 25;
  Scene plain, turned;
  const Arrangement a = c.build(plain), b = c.build(turned);
  ASSERT_EQ(plain.lastCode, 0);
  for (Scene* scene : {&plain, &turned}) {
    const Arrangement& u = scene == &plain ? a : b;
    if (u.leaves.size() > 1) scene->solver.FixGeometryToggle(u.leaves[0].leaf);
    if (u.leaves.size() == 3) scene->solver.FixGeometryToggle(u.leaves[2].leaf);
    // Both scenes get the same disturbance in the same world directions, before the copy is moved.
    // If the order were reversed, the fixed offsets would point another way relative to the turned
    // leaves and the two starts would no longer be the same problem.
    c.disturb ? c.disturb(u) : Disturb(u);
  }
  for (const Data& leaf : b.leaves)
    *leaf.origin = place.Point(*leaf.origin), *leaf.direction = place.Vector(*leaf.direction);
  ASSERT_EQ(plain.solver.Run(), 0);
  ASSERT_EQ(turned.solver.Run(), 0);
  for (std::size_t i = 0; i < a.leaves.size(); ++i) {
    // Read after both runs: the expected place is the plain scene's answer carried over by the
    // same rigid motion, so the test compares answers and does not need to know the right one.
    const YaxTezType type = a.leaves[i].leaf->GetType();
    const V3 origin = place.Point(a.O(i)), direction = place.Vector(a.D(i));
    // Points and spheres have no meaningful direction, so nothing is compared for them.
    if (type != YaxTezType::Point && type != YaxTezType::Sphere) {
      EXPECT_LT(Sine(direction, b.D(i)), 1e-8) << "leaf " << i;
    }
    // The leaf's origin is compared as far as its shape determines it: anywhere along the axis for
    // a line or cylinder, anywhere in a plane, and exactly for the others, where it is a centre,
    // an apex or the point itself.
    const double apart = type == YaxTezType::Line || type == YaxTezType::Cylinder
                             ? ToLine(b.O(i), origin, direction)
                         : type == YaxTezType::Plane ? ToPlane(b.O(i), origin, direction)
                                                     : (b.O(i) - origin).Norm();
    EXPECT_LT(apart, 1e-7) << "leaf " << i;
    EXPECT_NEAR(a.R(i), b.R(i), 1e-8) << "leaf " << i;
    EXPECT_NEAR(a.R1(i), b.R1(i), 1e-8) << "leaf " << i;
  }
}

// A tangency scaled by 0.1 or 1000 gives the scaled answer: its contact is chosen and found alike.
TEST_P(EveryConstraintKind, GivesTheScaledAnswerOfATangency) {
  const KindCase& c = GetParam();
  for (const double k : {0.1, 1000.0}) {
    Scene plain, scaled;
    const Arrangement a = c.build(plain), b = c.build(scaled);
    ASSERT_EQ(plain.lastCode, 0);
    // The kind is known once the constraint exists, so the rows that are not tangencies are built
    // and then leave the test here, passing with nothing compared.
    if (a.constraint->GetType() != YaxTezType::Tangency) return;
    for (Scene* scene : {&plain, &scaled}) {
      const Arrangement& u = scene == &plain ? a : b;
      if (u.leaves.size() > 1) scene->solver.FixGeometryToggle(u.leaves[0].leaf);
      if (u.leaves.size() == 3) scene->solver.FixGeometryToggle(u.leaves[2].leaf);
      c.disturb ? c.disturb(u) : Disturb(u);
    }
    // A cone's size is its half-angle, which keeps.
    for (const Data& leaf : b.leaves) {
      *leaf.origin = *leaf.origin * k;
      // Lengths scale and angles do not. If a half-angle were multiplied by 1000 too, the scaled
      // scene would be another shape and not a larger copy.
      if (leaf.leaf->GetType() != YaxTezType::Cone) *leaf.size0 *= k;
      *leaf.size1 *= k;
    }
    ASSERT_EQ(plain.solver.Run(), 0);
    ASSERT_EQ(scaled.solver.Run(), 0) << "scale " << k;
    for (std::size_t i = 0; i < a.leaves.size(); ++i) {
      const YaxTezType type = a.leaves[i].leaf->GetType();
      const V3 origin = a.O(i) * k;
      if (type != YaxTezType::Point && type != YaxTezType::Sphere) {
        EXPECT_LT(Sine(a.D(i), b.D(i)), 1e-8) << "leaf " << i << ", scale " << k;
      }
      const double apart = type == YaxTezType::Line || type == YaxTezType::Cylinder
                               ? ToLine(b.O(i), origin, a.D(i))
                           : type == YaxTezType::Plane ? ToPlane(b.O(i), origin, a.D(i))
                                                       : (b.O(i) - origin).Norm();
      // The tolerance grows with the scale, so the test asks for the same relative accuracy at 0.1
      // and at 1000.
      EXPECT_LT(apart, 1e-7 * k) << "leaf " << i << ", scale " << k;
      const double sizes = type == YaxTezType::Cone ? 1.0 : k;
      EXPECT_NEAR(a.R(i) * sizes, b.R(i), 1e-8 * k) << "leaf " << i << ", scale " << k;
      EXPECT_NEAR(a.R1(i) * k, b.R1(i), 1e-8 * k) << "leaf " << i << ", scale " << k;
    }
  }
}

// Where a distance holds, the solver measures it as its value, without a run.
TEST_P(EveryConstraintKind, MeasuresAHoldingDistanceAsItsValue) {
  const KindCase& c = GetParam();
  Scene scene;
  const Arrangement setup = c.build(scene);
  ASSERT_EQ(scene.lastCode, 0);
  if (setup.constraint->GetType() != YaxTezType::Distance) return;
  // Start values that no distance can have, so if the call left value unwritten the comparison
  // below would fail.
  double discrepancy = -1, value = -1;
  EXPECT_EQ(scene.solver.EvalDiscrepancy(setup.constraint, discrepancy, value, nullptr, nullptr, true), 0);
  EXPECT_NEAR(value, setup.value, 1e-9);
}

// The residuals that the statement gives the core, with their derivatives over each unit's own
// motions, against central differences, at a disturbed place.
class CoreUnits : public torvane::solver::ScalarSink {
 public:
  // A UnitId is an index into this vector. The test pushes one unit per leaf first, and stating
  // the constraint may append auxiliaries after them; ids stay good as the vector grows, whereas
  // references to its elements would not.
  std::vector<tvs::core::UnitData> units;
  tvs::UnitId AddAuxiliary(double iValue) override {
    tvs::core::UnitData scalar;
    scalar.kind = tvs::UnitKind::Scalar;
    scalar.value = iValue;
    units.push_back(scalar);
    return static_cast<tvs::UnitId>(units.size() - 1);
  }
  tvs::UnitId AddAuxiliaryPoint(const torvane::solver::Vec3& iAt) override {
    tvs::core::UnitData point;
    point.kind = tvs::UnitKind::Point;
    point.origin = {iAt.x, iAt.y, iAt.z};
    units.push_back(point);
    return static_cast<tvs::UnitId>(units.size() - 1);
  }
  double ValueOf(tvs::UnitId iUnit) const override { return units[iUnit].value; }
};

// Evaluates every primitive in order into one buffer and returns the residuals. All units are
// treated as free, so that derivatives over each of them appear, including leaves that a solve
// would hold fixed. A caller that wants the derivatives as well passes oBuffer and gets a copy.
std::vector<double> Rows(const std::vector<tvs::Primitive>& iPrimitives, const std::vector<int>& iSigns,
                         const std::vector<tvs::core::UnitData>& iUnits,
                         tvs::core::RowBuffer* oBuffer = nullptr) {
  const std::vector<bool> free(iUnits.size(), true);
  tvs::core::RowBuffer buffer;
  for (std::size_t i = 0; i < iPrimitives.size(); ++i)
    tvs::core::EvaluatePrimitive(iPrimitives[i], iSigns[i], {iUnits, free}, buffer);
  if (oBuffer) *oBuffer = buffer;
  return buffer.values;
}

TEST_P(EveryConstraintKind, DerivativesMatchFiniteDifferences) {
  const KindCase& c = GetParam();
  Scene scene;
  const Arrangement setup = c.build(scene);
  ASSERT_EQ(scene.lastCode, 0);
  c.disturb ? c.disturb(setup) : DisturbAll(setup);

  CoreUnits core;
  // The constraint node refers to these by plain pointer, so each node sits in its own allocation
  // and keeps its address when the vector grows.
  std::vector<std::unique_ptr<YaxCSNode>> args;
  YaxCSNode constraint;
  constraint.kind = torvane::solver::NodeKind::Constraint;
  constraint.entity = setup.constraint;
  constraint.type = setup.constraint->GetType();
  for (const Data& leaf : setup.leaves) {
    auto node = std::make_unique<YaxCSNode>();
    node->entity = leaf.leaf;
    node->type = leaf.leaf->GetType();
    node->order = static_cast<int>(args.size());
    tvs::core::UnitData unit;
    // Fills the node's start from the leaf's present, disturbed data. It must run before the start
    // is copied into the unit below.
    torvane::solver::ReadStartPlace(*node);
    unit.kind = torvane::solver::UnitKindOf(*node);
    const tvs::LeafState& start = node->Placed().start.state;
    for (int k = 0; k < 3; ++k) unit.origin[k] = start.origin[k], unit.direction[k] = start.direction[k];
    unit.sizes[0] = start.sizes[0], unit.sizes[1] = start.sizes[1];
    // The id is the position that the unit is about to take, so it has to be read before the push.
    node->unit = static_cast<tvs::UnitId>(core.units.size());
    core.units.push_back(unit);
    constraint.args.push_back(node.get());
    args.push_back(std::move(node));
  }
  std::vector<tvs::Primitive> primitives;
  // May append auxiliary units to core, so everything sized by the number of units, such as the
  // list of free flags below, is made after it.
  ASSERT_TRUE(torvane::solver::StatePrimitives(core, constraint, {}, primitives));
  std::vector<int> signs;
  const std::vector<bool> free(core.units.size(), true);
  // The signs are chosen once, at the disturbed place, and reused for every shifted evaluation.
  // Choosing them anew after each step could flip one between the two sides and turn a smooth
  // residual into a jump.
  for (const tvs::Primitive& p : primitives) signs.push_back(tvs::core::StartSign(p, {core.units, free}));

  tvs::core::RowBuffer jacobian;
  const std::vector<double> at = Rows(primitives, signs, core.units, &jacobian);
  // Small enough that the error of a central difference, which goes with h squared, disappears,
  // and large enough that rounding, about 1e-16 / 1e-6, stays far below the tolerance of 1e-5.
  constexpr double h = 1e-6;
  for (std::size_t u = 0; u < core.units.size(); ++u) {
    // The motions are the unit's own, as many as its kind has, and ApplyStep carries them out. The
    // test therefore checks the derivatives in the same coordinates in which the core takes its
    // steps.
    const int dofs = tvs::core::OwnDofCount(core.units[u]);
    for (int k = 0; k < dofs; ++k) {
      std::vector<double> step(dofs, 0.0);
      // Fresh copies for each motion, so steps never add up, and auxiliaries are varied just like
      // the leaves.
      auto plus = core.units, minus = core.units;
      step[k] = h;
      tvs::core::ApplyStep(plus[u], step);
      step[k] = -h;
      tvs::core::ApplyStep(minus[u], step);
      const std::vector<double> up = Rows(primitives, signs, plus), down = Rows(primitives, signs, minus);
      for (std::size_t r = 0; r < at.size(); ++r) {
        // The derivatives are stored sparsely: those of row r lie between begin[r] and begin[r +
        // 1]. They are summed because a row may list the same unit and motion more than once, and
        // a motion that is not listed counts as zero.
        double analytic = 0.0;
        for (int e = jacobian.begin[r]; e < jacobian.begin[r + 1]; ++e)
          if (jacobian.entries[e].unit == static_cast<int>(u) && jacobian.entries[e].dof == k)
            analytic += jacobian.entries[e].coefficient;
        // The tolerance is absolute near zero and relative for large derivatives, where the
        // difference quotient loses digits in proportion.
        EXPECT_NEAR(analytic, (up[r] - down[r]) / (2 * h), 1e-5 * (1 + std::fabs(analytic)))
            << "row " << r << " unit " << u << " dof " << k;
      }
    }
  }
  // The leaves belong to the scene, so the nodes let go of them before they are destroyed.
  for (auto& node : args) node->entity = nullptr;
}

// Runs every parameterized test above on every row of the table. GoogleTest allows just letters,
// digits and underscores in these names, and the rows' names have spaces, so they go through
// CaseName.
INSTANTIATE_TEST_SUITE_P(Table, EveryConstraintKind, testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param.name); });

// A ball seated on the axis of a conical seat touches it along a circle and keeps that contact: a
// larger ball rises along the axis to R / sin(half-angle), and does not roll to one side.
TEST(SeatedBall, RisesAlongTheAxis) {
  Scene s;
  Cone& seat = s.AddCone({0, 0, 0}, kZ, kPi / 4);
  Sphere& ball = s.AddSphere({0, 0, 3}, 1.5 * std::sqrt(2.0));
  s.solver.FixGeometryToggle(&seat);
  s.Constrain<YaxCSTangency>(&seat, &ball);
  ASSERT_EQ(s.lastCode, 0);
  // The larger radius is what drives the run. From 1.5 sqrt(2) to 2 sqrt(2), the height goes from
  // 3 to 2 sqrt(2) / sin(pi/4) = 4, with x and y remaining 0.
  s.Dimension<YaxCSRadius>(2 * std::sqrt(2.0), &ball);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR((ball.origin - V3{0, 0, 4}).Norm(), 0.0, 1e-9);
}

// A torus that starts tilted touches a plane at one point: it keeps its tilt and its lowest point
// comes onto the plane, the core circle's nearest point a minor radius above it.
TEST(TangencyContact, ATiltedTorusTouchesAPlaneAtOnePoint) {
  for (const double size : {1.0, 0.1, 1000.0}) {
    Scene s;
    Plane& floor = s.AddPlane({0, 0, 0}, kZ);
    s.solver.FixGeometryToggle(&floor);
    const V3 n{0, std::sin(0.5), std::cos(0.5)};
    // The torus starts well above the plane and not in contact, so the kind of contact has to be
    // told from its tilt of 0.5 radians.
    Torus& t = s.AddTorus({0, 0, 10 * size}, n, 5 * size, size);
    s.Constrain<YaxCSTangency>(&floor, &t);
    ASSERT_EQ(s.solver.Run(), 0) << size;
    EXPECT_NEAR((t.direction.Unit() - n).Norm(), 0, 1e-9) << size;
    // The lowest point of the core circle is 5 sin(0.5), about 2.397, below the centre, and the
    // tube adds 1, so the centre comes to rest at about 3.397. Dividing by the size lets one
    // tolerance serve all three scales.
    EXPECT_NEAR(t.origin.z / size, 5 * std::sin(0.5) + 1, 1e-9) << size;
  }
}

// A ball seated in the hole of a torus touches the tube along a circle and keeps that contact as it
// grows: it rises along the axis to where its centre is the sum of the radii from the core circle.
TEST(TangencyContact, ABallInATorusHoleRisesAlongTheAxis) {
  for (const double size : {1.0, 0.1, 1000.0})
    for (const double radius : {5.5, 6.0, 8.0}) {
      Scene s;
      Torus& ring = s.AddTorus({0, 0, 0}, kZ, 5 * size, size);
      s.solver.FixGeometryToggle(&ring);
      Sphere& ball = s.AddSphere({0, 0, std::sqrt(11.0) * size}, 5 * size);  // (1 + 5)^2 = 5^2 + 11
      s.Constrain<YaxCSTangency>(&ring, &ball);
      s.Dimension<YaxCSRadius>(radius * size, &ball);
      ASSERT_EQ(s.solver.Run(), 0) << radius << " at size " << size;
      // The centre is 1 + radius from the core circle, which has radius 5, so z follows from the
      // right triangle: for radius 8, sqrt(81 - 25) = sqrt(56), about 7.48.
      const double z = std::sqrt((1 + radius) * (1 + radius) - 25);
      EXPECT_NEAR((ball.origin * (1 / size) - V3{0, 0, z}).Norm(), 0, 1e-9) << radius << " at size " << size;
    }
}

// A cylinder touching a torus at one point and dragged keeps touching it from outside: turned an
// eighth of the way round the torus's axis it follows exactly, and pushed toward the hole it stops
// against the tube rather than pass into it.
TEST(PointContact, ADraggedCylinderKeepsTouchingTheTorusFromOutside) {
  for (const bool round : {true, false}) {
    Scene s;
    Torus& torus = s.AddTorus({0, 0, 0}, kZ, 5, 1);
    Cylinder& cylinder = s.AddCylinder({7, 0, 0}, V3{0, 0.5, std::sqrt(0.75)}, 1);
    s.solver.FixGeometryToggle(&torus);
    s.Constrain<YaxCSTangency>(&torus, &cylinder);
    ASSERT_EQ(s.lastCode, 0);
    // The turn about the torus's axis maps the torus to itself, so the requested place is itself a
    // contact. The push would take the cylinder's axis from x = 7 to x = 3, through the tube, so
    // it cannot be granted in full.
    s.Move(cylinder, round ? Turn({0, 0, 0}, kZ, kPi / 4) : Translation(-4.0, 0, 0));
    ASSERT_EQ(s.solver.Run(), 0);
    const Arrangement u{{Of(torus), Of(cylinder)}};
    EXPECT_LT(TouchingOutside(Cyl(u, 1), Tor(u, 0)), kHolds) << (round ? "turned" : "pushed");
    if (round) {
      // Asked for the turn alone, since there the cylinder can be exactly where the drag puts it.
      EXPECT_EQ(s.solver.GetMoveStatus(&cylinder), 1);
    }
  }
}

// A sphere's equator stays its equator when the sphere grows; a smaller circle on it keeps its radius
// and slides to the height where the larger sphere has it.
TEST(CircleOnSphere, AnEquatorGrowsWithItsSphere) {
  Scene s;
  Sphere& ball = s.AddSphere({1, 2, 3}, 5);
  Circle& equator = s.AddCircle({1, 2, 3}, kZ, 5);
  // Three above the centre of a sphere of radius 5, where the circle's radius is 4. Below, its
  // constraint names the circle first and the sphere second, so both orders of the arguments are
  // tried.
  Circle& parallel = s.AddCircle({1, 2, 6}, kZ, 4);
  s.Constrain<YaxCSCoincidence>(&ball, &equator);
  s.Constrain<YaxCSCoincidence>(&parallel, &ball);
  s.Dimension<YaxCSRadius>(6, &ball);
  ASSERT_EQ(s.solver.Run(), 0);
  EXPECT_NEAR(ball.size0, 6, 1e-9);
  EXPECT_NEAR(equator.size0, 6, 1e-9);
  EXPECT_NEAR((equator.origin - ball.origin).Norm(), 0, 1e-9);
  EXPECT_NEAR(parallel.size0, 4, 1e-9);
  // The sphere's radius is now 6, and a circle of radius 4 fits it at sqrt(36 - 16), about 4.47
  // from the centre, up from 3.
  EXPECT_NEAR((parallel.origin - ball.origin).Norm(), std::sqrt(36.0 - 16.0), 1e-9);
}

// A circle, cone or torus that is its own mirror image keeps its centre on the mirror and its axis in
// the mirror or across it, as it starts.
TEST(OwnMirrorImage, ComesBackToTheMirror) {
  struct Case {
    const char* name;
    V3 axis;
  };
  // The mirror's normal is x, so an axis along y lies in the mirror and one along x crosses it
  // squarely. Both are their own images, and the start decides which one is kept.
  for (const Case& c : {Case{"in the mirror", kY}, Case{"across it", kX}}) {
    Scene s;
    Plane& mirror = s.AddPlane({0, 0, 0}, kX);
    s.solver.FixGeometryToggle(&mirror);
    // Each leaf starts a few hundredths off the mirror and off the named axis, so the run has
    // something to correct but the nearer of the two answers is plain.
    Circle& circle = s.AddCircle({0.03, 1, 2}, (c.axis + V3{0.02, 0.03, -0.01}).Unit(), 2);
    Cone& cone = s.AddCone({-0.02, 3, 1}, (c.axis + V3{-0.03, 0.01, 0.02}).Unit(), 0.3);
    Torus& torus = s.AddTorus({0.04, -3, 1}, (c.axis + V3{0.01, -0.02, 0.03}).Unit(), 5, 1);
    for (YaxCSGeometryLeaf* leaf : std::initializer_list<YaxCSGeometryLeaf*>{&circle, &cone, &torus}) {
      // The same leaf is given as both the original and the image, which is what asks it to be its
      // own mirror image.
      s.Constrain<YaxCSSymmetry>(leaf, leaf, &mirror);
      ASSERT_EQ(s.lastCode, 0) << c.name;
    }
    ASSERT_EQ(s.solver.Run(), 0) << c.name;
    for (const auto& [origin, direction] :
         {std::pair{circle.origin, circle.direction}, std::pair{cone.origin, cone.direction},
          std::pair{torus.origin, torus.direction}}) {
      EXPECT_NEAR(origin.x, 0, kHolds) << c.name;
      const V3 image = Reflected(direction.Unit(), kX);
      // The sine ignores sense, which is needed for an axis across the mirror: its reflection
      // points the opposite way yet is the same axis.
      EXPECT_NEAR(Sine(image, direction.Unit()), 0, kHolds) << c.name;
      // The two answers are a right angle apart, so a cosine above 0.99, within about 8 degrees of
      // the starting axis, rules out a jump to the other one.
      EXPECT_GT(std::fabs(direction.Unit().Dot(c.axis)), 0.99) << c.name;
    }
  }
}

}  // namespace

// Round surfaces touching at one point follow a large drag of one of them in one run: turned far
// round a fixed torus's axis, pushed toward its hole, the same drags on a turned and shifted copy.
// Judged by the geometry: they still touch, nothing passes into the other, the dragged leaf is
// where asked when it can be.
TEST(PointContact, FollowsLargeDrags) {
  struct Case {
    const char* name;
    std::function<Arrangement(Scene&)> build;  // a fixed torus first, then the dragged leaf
    std::function<double(const Arrangement&)> error;
    double follows;  // the largest turn followed without another contact taking over
    double reaches;  // the largest turn at which the dragged leaf is where asked
    bool pushed;     // the push toward the hole stops against the tube
  };
  const auto cylinder = [](Scene& s) {
    return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)),
                                   Of(s.AddCylinder({7, 0, 0}, V3{0, 0.5, std::sqrt(0.75)}, 1))});
  };
  const auto cone = [](Scene& s) {
    const V3 ruling{0, 0.5, std::sqrt(0.75)};
    const V3 axis = ruling * std::cos(kPi / 6) + kX * std::sin(kPi / 6);
    return Make<YaxCSTangency>(
        s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddCone(V3{6, 0, 0} - ruling * 4, axis, kPi / 6))});
  };
  const auto torus = [](Scene& s) {
    return Make<YaxCSTangency>(s, {Of(s.AddTorus({0, 0, 0}, kZ, 5, 1)), Of(s.AddTorus({5, 0, 5}, kX, 3, 1))});
  };
  using St = const Arrangement&;
  // The limits differ by shape. No turn of the cylinder is checked for its final place, as its
  // reach is 0; the torus is followed to 2.0 but has to be exactly where asked up to 1.6; and the
  // torus is not pushed.
  const std::vector<Case> kinds = {
      {"cylinder", cylinder, [](St u) { return TouchingOutside(Cyl(u, 1), Tor(u, 0)); }, 1.2, 0.0, true},
      {"cone", cone, [](St u) { return TouchingOutside(Nappe(u, 1), Tor(u, 0)); }, 2.0, 2.0, true},
      {"torus", torus, [](St u) { return TouchingOutside(Tor(u, 1), Tor(u, 0)); }, 2.0, 1.6, false},
  };
  // A turn about the torus's axis (it can be followed exactly), or a push toward the hole (the
  // dragged leaf stops against the tube).
  const std::vector<double> angles = {1.2, 1.6, 2.0, 0.0};
  // The whole arrangement, and the drag with it, turned and shifted off the world axes.
  const V3 axis = V3{1, 2, 3}.Unit(), shift{0.7, -1.1, 2.3};
  const double c = std::cos(0.4), sn = std::sin(0.4);
  const auto turn = [&](V3 v) { return v * c + axis.Cross(v) * sn + axis * (axis.Dot(v) * (1 - c)); };
  for (const Case& kind : kinds)
    for (const double angle : angles)
      for (const bool moved : {false, true}) {
        // An angle of 0 stands for the push. What remains is 1.2 and the push for the cylinder,
        // all three turns and the push for the cone, and all three turns for the torus, each in
        // place and on a moved copy: eighteen runs.
        if (angle > kind.follows || (angle == 0 && !kind.pushed)) continue;
        Scene s;
        const Arrangement u = kind.build(s);
        ASSERT_EQ(s.lastCode, 0);
        if (moved)
          for (const Data& leaf : u.leaves) {
            *leaf.origin = turn(*leaf.origin) + shift;
            *leaf.direction = turn(*leaf.direction);
          }
        // The torus's centre is at the origin in the plain arrangement, so in the copy it is the
        // shift itself. Centre, axis and push must be carried over together with the leaves, or
        // the copy would be given a different drag.
        const V3 centre = moved ? shift : V3{0, 0, 0}, up = moved ? turn(kZ) : kZ;
        const V3 push = moved ? turn(V3{-4, 0, 0}) : V3{-4, 0, 0};
        const Rigid move = angle > 0 ? Turn(centre, up, angle) : Translation(push.x, push.y, push.z);
        // Taken before the run, because u reads the leaf itself and would afterwards give the
        // answer instead of the start.
        const V3 goal = move.Point(u.O(1));
        s.solver.FixGeometryToggle(u.leaves[0].leaf);
        s.Move(*u.leaves[1].leaf, move);
        const std::string name = std::string(kind.name) +
                                 (angle > 0 ? " turned " + std::to_string(angle) : " pushed") +
                                 (moved ? " (moved copy)" : "");
        ASSERT_EQ(s.solver.Run(), 0) << name;
        EXPECT_LT(kind.error(u), kHolds) << name;
        // A surface could also keep touching by shrinking away to nothing or below, so the size of
        // the dragged leaf must remain positive.
        EXPECT_GT(u.R(1), 0) << name;
        // Beyond this reach the tests above still demand a true contact, but the leaf may stop
        // short of the requested place.
        if (angle > 0 && angle <= kind.reaches) {
          EXPECT_EQ(s.solver.GetMoveStatus(u.leaves[1].leaf), 1) << name;
          EXPECT_NEAR((u.O(1) - goal).Norm(), 0, 1e-9) << name;
        }
      }
}

// A size does not pass through zero on the way to a requested place: a ball or a cylinder resting
// on a fixed plane and pushed through it flattens against the plane, on its own side, rather than
// come out on the other with a negative radius.
TEST(KeptSizes, ALeafPushedThroughAPlaneItTouchesStopsAtThePlane) {
  for (const bool ball : {true, false}) {
    Scene s;
    Plane& plane = s.AddPlane({0, 0, 0}, kZ);
    // Pointers to the leaf's own data let one set of checks serve both shapes and read the radius
    // and centre as the run leaves them.
    YaxCSGeometryLeaf* leaf = nullptr;
    double* radius = nullptr;
    V3* centre = nullptr;
    if (ball) {
      Sphere& sphere = s.AddSphere({0, 0, 2}, 2);
      leaf = &sphere, radius = &sphere.size0, centre = &sphere.origin;
    } else {
      Cylinder& cylinder = s.AddCylinder({0, 0, 2}, kX, 2);
      leaf = &cylinder, radius = &cylinder.size0, centre = &cylinder.origin;
    }
    s.solver.FixGeometryToggle(&plane);
    s.Constrain<YaxCSTangency>(&plane, leaf);
    ASSERT_EQ(s.lastCode, 0);
    // Asks the centre to go from z = 2 to z = -4. Tangency with a radius tied to the signed height
    // would be met there by a radius of -4, the answer that the checks below exclude.
    s.Move(*leaf, Translation(0, 0, -6));
    ASSERT_EQ(s.solver.Run(), 0) << (ball ? "ball" : "cylinder");
    EXPECT_GT(*radius, 0) << (ball ? "ball" : "cylinder");
    EXPECT_LT(*radius, 0.1) << (ball ? "ball" : "cylinder");
    // Centre height equal to the radius means that the leaf still touches the plane, and on the
    // side where it began. Together with the bounds above it says that the leaf was flattened and
    // not carried through.
    EXPECT_NEAR(centre->z, *radius, 1e-9) << (ball ? "ball" : "cylinder");
    // The drag was not granted in full, and the status says so: 2 here, where the drags that ended
    // exactly as asked report 1.
    EXPECT_EQ(s.solver.GetMoveStatus(leaf), 2) << (ball ? "ball" : "cylinder");
  }
}
