// Closed forms of the stationary pairs between analytic carriers.
//
// A sphere is a point offset by its radius and a cylinder a line offset by its radius. If p and q
// are a stationary pair of the two cores, D = |q - p| and u = (q - p) / D, the carriers have the
// pairs P = p + sA rA u and Q = q - sB rB u for sA, sB = +1 or -1, at the distance
// |D - sA rA - sB rB|. A side's point is the nearest to the other when it faces it:
// sA (D - sB rB) > 0 (the other point lies on the side of P's core that P is on). A cylinder is
// typed by its round direction; along its rulings every such point is the nearest.

#include <cmath>
#include <optional>

#include "DistanceExtrema.h"

namespace {

constexpr double kParallelSine = 1e-10;
// A plane whose normal is this close to square to a ruling is taken as parallel to it (the default
// angle check).
constexpr double kRulingSine = 1e-6;

enum class CoreKind { Point = 0, Line = 1, Plane = 2 };

struct Core {
  CoreKind kind;
  gp_Pnt origin;
  gp_Dir axis;
  gp_Dir first;
  double offset;
};

struct CorePair {
  gp_Pnt p, q;
  gp_Dir u;
  double distance;
};

struct CoreSolution {
  std::vector<CorePair> pairs;
  bool crossing = false;
};

std::optional<Core> CoreOf(const YaxDistanceCarrier& iCarrier) {
  switch (iCarrier.kind) {
    case YaxCarrierKind::Point:
    case YaxCarrierKind::Sphere:
      return Core{CoreKind::Point, iCarrier.origin, iCarrier.axis, iCarrier.first, iCarrier.radius};
    case YaxCarrierKind::Line:
    case YaxCarrierKind::Cylinder:
      return Core{CoreKind::Line, iCarrier.origin, iCarrier.axis, iCarrier.first, iCarrier.radius};
    case YaxCarrierKind::Plane:
      return Core{CoreKind::Plane, iCarrier.origin, iCarrier.axis, iCarrier.first, 0.0};
    default: return std::nullopt;
  }
}

gp_Pnt Foot(const gp_Pnt& iOrigin, const gp_Dir& iDirection, const gp_Pnt& iPoint) {
  return iOrigin.Translated(gp_Vec(iDirection) * gp_Vec(iOrigin, iPoint).Dot(gp_Vec(iDirection)));
}

gp_Pnt FootOnPlane(const gp_Pnt& iOrigin, const gp_Dir& iNormal, const gp_Pnt& iPoint) {
  const gp_Vec normal(iNormal);
  return iPoint.Translated(-normal * gp_Vec(iOrigin, iPoint).Dot(normal));
}

CorePair MakePair(const gp_Pnt& iP, const gp_Pnt& iQ, const gp_Dir& iFallback, double iTolerance) {
  const gp_Vec pq(iP, iQ);
  const double distance = pq.Magnitude();
  return {iP, iQ, distance > iTolerance ? gp_Dir(pq) : iFallback, distance};
}

// |rA - rB| <= D <= rA + rB, within the tolerance: two round cross-sections meet.
bool RingsMeet(double iDistance, double iFirst, double iSecond, double iTolerance) {
  return std::abs(iFirst - iSecond) - iTolerance <= iDistance && iDistance <= iFirst + iSecond + iTolerance;
}

// The cores in the order point, line, plane (a.kind <= b.kind).
CoreSolution SolveOrderedCores(const Core& a, const Core& b, double iTolerance) {
  CoreSolution solution;
  if (a.kind == CoreKind::Point && b.kind == CoreKind::Point) {
    solution.pairs.push_back(MakePair(a.origin, b.origin, a.first, iTolerance));
    solution.crossing = RingsMeet(solution.pairs[0].distance, a.offset, b.offset, iTolerance);
  } else if (a.kind == CoreKind::Point && b.kind == CoreKind::Line) {
    solution.pairs.push_back(MakePair(a.origin, Foot(b.origin, b.axis, a.origin), b.first, iTolerance));
    // The sphere's points lie at distances [max(0, D - r), D + r] from the axis.
    const double d = solution.pairs[0].distance;
    solution.crossing =
        std::max(0.0, d - a.offset) - iTolerance <= b.offset && b.offset <= d + a.offset + iTolerance;
  } else if (a.kind == CoreKind::Point && b.kind == CoreKind::Plane) {
    solution.pairs.push_back(MakePair(a.origin, FootOnPlane(b.origin, b.axis, a.origin), b.axis, iTolerance));
    solution.crossing = solution.pairs[0].distance <= a.offset + iTolerance;
  } else if (a.kind == CoreKind::Line && b.kind == CoreKind::Line) {
    const gp_Vec da(a.axis), db(b.axis);
    const gp_Vec normal = da.Crossed(db);
    if (normal.Magnitude() < kParallelSine) {
      solution.pairs.push_back(MakePair(a.origin, Foot(b.origin, b.axis, a.origin), a.first, iTolerance));
      solution.crossing = RingsMeet(solution.pairs[0].distance, a.offset, b.offset, iTolerance);
    } else {
      // The common perpendicular: p = a0 + s da, q = b0 + t db with (q - p) square to both.
      const gp_Vec w(b.origin, a.origin);
      const double c = da.Dot(db), d = da.Dot(w), e = db.Dot(w), denominator = 1.0 - c * c;
      const double s = (c * e - d) / denominator, t = (e - c * d) / denominator;
      solution.pairs.push_back(
          MakePair(a.origin.Translated(da * s), b.origin.Translated(db * t), gp_Dir(normal), iTolerance));
      solution.crossing = solution.pairs[0].distance <= a.offset + b.offset + iTolerance;
    }
  } else if (a.kind == CoreKind::Line && b.kind == CoreKind::Plane) {
    if (std::abs(gp_Vec(a.axis).Dot(gp_Vec(b.axis))) < kParallelSine) {
      solution.pairs.push_back(
          MakePair(a.origin, FootOnPlane(b.origin, b.axis, a.origin), b.axis, iTolerance));
      solution.crossing = solution.pairs[0].distance <= a.offset + iTolerance;
    } else {
      solution.crossing = true;  // a slanted line or cylinder crosses the plane and has no stationary pair
    }
  } else {
    if (gp_Vec(a.axis).Crossed(gp_Vec(b.axis)).Magnitude() < kParallelSine) {
      solution.pairs.push_back(
          MakePair(a.origin, FootOnPlane(b.origin, b.axis, a.origin), b.axis, iTolerance));
      solution.crossing = solution.pairs[0].distance <= iTolerance;
    } else {
      solution.crossing = true;
    }
  }
  return solution;
}

CoreSolution SolveCores(const Core& a, const Core& b, double iTolerance) {
  if (a.kind <= b.kind) return SolveOrderedCores(a, b, iTolerance);
  CoreSolution solution = SolveOrderedCores(b, a, iTolerance);
  for (CorePair& pair : solution.pairs) {
    std::swap(pair.p, pair.q);
    pair.u.Reverse();
  }
  return solution;
}

int TypeOf(double iFacing, double iTolerance) {
  if (iFacing > iTolerance) return YaxPairNearest;
  if (iFacing < -iTolerance) return YaxPairFarthest;
  return YaxPairUndecided;
}

void ExpandOffsets(const CorePair& iCore, double iFirstOffset, double iSecondOffset, double iTolerance,
                   std::vector<YaxDistancePair>& oPairs) {
  const double D = iCore.distance;
  const gp_Vec u(iCore.u);
  for (int sA : {1, -1}) {
    if (sA < 0 && iFirstOffset == 0.0) continue;
    for (int sB : {1, -1}) {
      if (sB < 0 && iSecondOffset == 0.0) continue;
      YaxDistancePair pair;
      pair.onFirst = iCore.p.Translated(u * (sA * iFirstOffset));
      pair.onSecond = iCore.q.Translated(-u * (sB * iSecondOffset));
      pair.distance = std::abs(D - sA * iFirstOffset - sB * iSecondOffset);
      pair.firstType =
          iFirstOffset > 0.0 ? TypeOf(sA * (D - sB * iSecondOffset), iTolerance) : YaxPairNearest;
      pair.secondType =
          iSecondOffset > 0.0 ? TypeOf(sB * (D - sA * iFirstOffset), iTolerance) : YaxPairNearest;
      oPairs.push_back(pair);
    }
  }
}

gp_Dir RadialAbout(const gp_Pnt& iOrigin, const gp_Dir& iAxis, const gp_Dir& iFallback,
                   const gp_Pnt& iPoint) {
  const gp_Vec radial(Foot(iOrigin, iAxis, iPoint), iPoint);
  return radial.Magnitude() > gp::Resolution() ? gp_Dir(radial) : iFallback;
}

YaxDistancePair PointPair(const gp_Pnt& iOn, const gp_Pnt& iPoint, int iType) {
  YaxDistancePair pair;
  pair.onFirst = iOn;
  pair.onSecond = iPoint;
  pair.distance = iOn.Distance(iPoint);
  pair.firstType = iType;
  pair.secondType = YaxPairNearest;
  return pair;
}

// A circle and a point: the two points of the circle in the half-plane of the point.
YaxDistanceSolution CirclePoint(const YaxDistanceCarrier& c, const gp_Pnt& x, double iTolerance) {
  YaxDistanceSolution solution;
  const gp_Vec w(RadialAbout(c.origin, c.axis, c.first, x));
  solution.pairs.push_back(PointPair(c.origin.Translated(w * c.radius), x, YaxPairNearest));
  solution.pairs.push_back(PointPair(c.origin.Translated(-w * c.radius), x, YaxPairFarthest));
  solution.crossing = solution.pairs[0].distance <= iTolerance;
  return solution;
}

// A torus and a point: the two core points in the half-plane, each with a point of its tube facing
// the point and one facing away. Only the nearest and the farthest are extrema on both
// directions; the other two are saddles.
YaxDistanceSolution TorusPoint(const YaxDistanceCarrier& t, const gp_Pnt& x, double iTolerance) {
  YaxDistanceSolution solution;
  const gp_Vec w(RadialAbout(t.origin, t.axis, t.first, x));
  for (int side : {1, -1}) {
    const gp_Pnt core = t.origin.Translated(w * (side * t.radius));
    const gp_Vec tube(core, x);
    const gp_Dir toward = tube.Magnitude() > gp::Resolution() ? gp_Dir(tube) : t.axis;
    for (int facing : {1, -1}) {
      const int type = side > 0 && facing > 0   ? YaxPairNearest
                       : side < 0 && facing < 0 ? YaxPairFarthest
                                                : YaxPairUndecided;
      solution.pairs.push_back(PointPair(core.Translated(gp_Vec(toward) * (facing * t.minor)), x, type));
    }
  }
  solution.crossing = solution.pairs[0].distance <= iTolerance;
  return solution;
}

// A double cone and a point: in the plane of the point and the axis the cone is two lines through
// the apex. A foot on the point's side of the axis is a nearest point; one across the axis is a
// saddle (farthest round the cone).
YaxDistanceSolution ConePoint(const YaxDistanceCarrier& k, const gp_Pnt& x, double iTolerance) {
  YaxDistanceSolution solution;
  const gp_Vec axis(k.axis), w(RadialAbout(k.origin, k.axis, k.first, x));
  const double c = std::cos(k.radius), s = std::sin(k.radius);
  for (const gp_Vec& ruling : {axis * c + w * s, axis * c - w * s}) {
    const gp_Pnt foot = Foot(k.origin, gp_Dir(ruling), x);
    const gp_Vec radial(Foot(k.origin, k.axis, foot), foot);
    const int type = radial.Dot(w) >= 0.0 ? YaxPairNearest : YaxPairUndecided;
    solution.pairs.push_back(PointPair(foot, x, type));
  }
  if (solution.pairs[1].distance < solution.pairs[0].distance)
    std::swap(solution.pairs[0], solution.pairs[1]);
  solution.crossing = solution.pairs[0].distance <= iTolerance;
  return solution;
}

// A circle and a plane: the circle's highest and lowest points over the plane, along the plane's
// normal projected on the circle's plane.
YaxDistanceSolution CirclePlane(const YaxDistanceCarrier& c, const YaxDistanceCarrier& p, double iTolerance) {
  YaxDistanceSolution solution;
  const gp_Vec n(p.axis), m(c.axis);
  const gp_Vec slope = n - m * n.Dot(m);
  const gp_Vec w = slope.Magnitude() > kParallelSine ? gp_Vec(gp_Dir(slope)) : gp_Vec(c.first);
  const double height = gp_Vec(p.origin, c.origin).Dot(n);
  for (int side : {1, -1}) {
    const gp_Pnt on = c.origin.Translated(w * (side * c.radius));
    const double signedHeight = gp_Vec(p.origin, on).Dot(n);
    // The lower point (side -1) is nearest when the circle is over the plane, farthest under it.
    const bool lower = side < 0;
    const int type = slope.Magnitude() <= kParallelSine ? YaxPairNearest
                     : (signedHeight >= 0.0) == lower   ? YaxPairNearest
                                                        : YaxPairFarthest;
    YaxDistancePair pair;
    pair.onFirst = on;
    pair.onSecond = FootOnPlane(p.origin, p.axis, on);
    pair.distance = std::abs(signedHeight);
    pair.firstType = type;
    pair.secondType = YaxPairNearest;
    solution.pairs.push_back(pair);
  }
  const double reach = c.radius * slope.Magnitude();
  solution.crossing = std::abs(height) <= reach + iTolerance;
  return solution;
}

// A plane and a double cone always meet. A plane parallel to a ruling (a tangent plane, or one
// parallel to it, which cuts a parabola) has no stationary pair that a solver could use: no answer.
YaxDistanceSolution ConePlane(const YaxDistanceCarrier& k, const YaxDistanceCarrier& p) {
  YaxDistanceSolution solution;
  const double along = std::abs(gp_Vec(k.axis).Dot(gp_Vec(p.axis)));
  if (std::abs(along - std::sin(k.radius)) < kRulingSine) {
    solution.failed = true;
    return solution;
  }
  solution.crossing = true;
  return solution;
}

// A torus and a plane: the torus's normal is the plane's at the points c +- r n of the two core
// points c = C +- R w, w the plane's normal made square to the axis. Over the core circle and
// round the tube the height h over the plane is highest at (C + R w) + r n and lowest at
// (C - R w) - r n; the two other points are saddles. A point over the plane (h > 0) is nearest
// where h is lowest, one under it where h is highest. A plane square to the axis meets a whole
// circle of points: one of them is given.
YaxDistanceSolution TorusPlane(const YaxDistanceCarrier& t, const YaxDistanceCarrier& p, double iTolerance) {
  YaxDistanceSolution solution;
  const gp_Vec n(p.axis), a(t.axis);
  const gp_Vec slope = n - a * n.Dot(a);
  const bool square = slope.Magnitude() <= kParallelSine;
  const gp_Vec w = square ? gp_Vec(t.first) : gp_Vec(gp_Dir(slope));
  auto height = [&](const gp_Pnt& x) { return gp_Vec(p.origin, x).Dot(n); };
  double lowest = 0.0, highest = 0.0;
  for (int side : {1, -1}) {
    if (square && side < 0) continue;
    const gp_Pnt core = t.origin.Translated(w * (side * t.radius));
    for (int facing : {1, -1}) {
      YaxDistancePair pair;
      pair.onFirst = core.Translated(n * (facing * t.minor));
      pair.onSecond = FootOnPlane(p.origin, p.axis, pair.onFirst);
      const double h = height(pair.onFirst);
      pair.distance = std::abs(h);
      // +1 where h is highest, -1 where lowest, 0 at a saddle.
      const int extreme = square ? facing : (side == facing ? side : 0);
      pair.firstType = extreme == 0                  ? YaxPairUndecided
                       : (extreme < 0) == (h >= 0.0) ? YaxPairNearest
                                                     : YaxPairFarthest;
      pair.secondType = YaxPairNearest;
      if (extreme > 0) highest = h;
      if (extreme < 0) lowest = h;
      solution.pairs.push_back(pair);
    }
  }
  solution.crossing = lowest <= iTolerance && highest >= -iTolerance;
  return solution;
}

std::optional<YaxDistanceSolution> SolveOrdered(const YaxDistanceCarrier& a, const YaxDistanceCarrier& b,
                                                double iTolerance) {
  const std::optional<Core> coreA = CoreOf(a), coreB = CoreOf(b);
  if (coreA && coreB) {
    const CoreSolution cores = SolveCores(*coreA, *coreB, iTolerance);
    YaxDistanceSolution solution;
    solution.crossing = cores.crossing;
    for (const CorePair& core : cores.pairs)
      ExpandOffsets(core, coreA->offset, coreB->offset, iTolerance, solution.pairs);
    return solution;
  }
  if (b.kind == YaxCarrierKind::Point) {
    if (a.kind == YaxCarrierKind::Circle) return CirclePoint(a, b.origin, iTolerance);
    if (a.kind == YaxCarrierKind::Torus) return TorusPoint(a, b.origin, iTolerance);
    if (a.kind == YaxCarrierKind::Cone) return ConePoint(a, b.origin, iTolerance);
  }
  if (a.kind == YaxCarrierKind::Circle && b.kind == YaxCarrierKind::Plane)
    return CirclePlane(a, b, iTolerance);
  if (a.kind == YaxCarrierKind::Cone && b.kind == YaxCarrierKind::Plane) return ConePlane(a, b);
  if (a.kind == YaxCarrierKind::Torus && b.kind == YaxCarrierKind::Plane) return TorusPlane(a, b, iTolerance);
  return std::nullopt;
}

}  // namespace

std::optional<YaxDistanceSolution> YaxSolveAnalyticDistance(const YaxDistanceCarrier& iFirst,
                                                            const YaxDistanceCarrier& iSecond,
                                                            double iTolerance) {
  if (auto solution = SolveOrdered(iFirst, iSecond, iTolerance)) return solution;
  auto solution = SolveOrdered(iSecond, iFirst, iTolerance);
  if (!solution) return std::nullopt;
  for (YaxDistancePair& pair : solution->pairs) {
    std::swap(pair.onFirst, pair.onSecond);
    std::swap(pair.firstType, pair.secondType);
  }
  return solution;
}
