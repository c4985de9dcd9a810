// The kernel's extrema for the pairs without a closed form, typed by looking around each point.

#include <Extrema_ExtCC.hxx>
#include <Extrema_ExtCS.hxx>
#include <Extrema_ExtPC.hxx>
#include <Extrema_ExtPS.hxx>
#include <Extrema_ExtSS.hxx>
#include <Extrema_POnCurv.hxx>
#include <Extrema_POnSurf.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <array>
#include <cmath>

#include "DistanceExtrema.h"
#include "OperatorKernel.h"

namespace {

// The kernel's extrema get this as their tolerance on both sides. It is separate from iTolerance,
// which only decides afterwards whether a found pair counts as touching.
constexpr double kExtremaTolerance = 1e-9;
// Size of the look around a point: a relative step of the distance, small against the curvature
// radii of model geometry, and well above the noise of the evaluation.
constexpr double kLookStep = 1e-4;

// One side as the kernel sees it: a point, a bounded curve or a bounded surface.
struct Side {
  // Number of parameters in use: 0 for a point, 1 for a curve, 2 for a surface. Value, Speeds,
  // Classify and the dispatch in YaxSolveNumericDistance branch on it, so it must agree with the
  // handle that is set.
  int dimension = 0;
  gp_Pnt point;
  Handle(Adaptor3d_Curve) curve;
  Handle(Adaptor3d_Surface) surface;
  // Search bounds in the order first low, first high, second low, second high. A curve fills the
  // first two and a point none; the rest stay zero.
  double range[4] = {0.0, 0.0, 0.0, 0.0};

  gp_Pnt Value(const double* iParams) const {
    if (dimension == 1) return curve->Value(iParams[0]);
    if (dimension == 2) return surface->Value(iParams[0], iParams[1]);
    return point;
  }
  // The speed along each parameter, for turning a length into a parameter step.
  std::array<double, 2> Speeds(const double* iParams) const {
    // Speeds are the lengths of the first derivatives. A zero is possible where the
    // parametrisation degenerates, as at the pole of a sphere, so the caller must test before
    // dividing.
    gp_Pnt p;
    gp_Vec d1, d2;
    if (dimension == 1) {
      curve->D1(iParams[0], p, d1);
      return {d1.Magnitude(), 0.0};
    }
    if (dimension == 2) {
      surface->D1(iParams[0], iParams[1], p, d1, d2);
      return {d1.Magnitude(), d2.Magnitude()};
    }
    return {0.0, 0.0};
  }
};

// The surface is tested before the curve, and a carrier with neither becomes a point at its
// origin. False means that no curve adaptor could be made, which the solver reports as failed.
bool MakeSide(const YaxDistanceCarrier& iCarrier, Side& oSide) {
  if (iCarrier.surface) {
    oSide.dimension = 2;
    oSide.surface = YaxSurfaceAdaptor(*iCarrier.surface);
    YaxSearchRange(*iCarrier.surface, oSide.range[0], oSide.range[1], oSide.range[2], oSide.range[3]);
    return true;
  }
  if (iCarrier.curve) {
    oSide.dimension = 1;
    oSide.curve = YaxCurveAdaptor(*iCarrier.curve);
    YaxSearchRange(*iCarrier.curve, oSide.range[0], oSide.range[1]);
    return !oSide.curve.IsNull();
  }
  oSide.point = iCarrier.origin;
  return true;
}

// Nearest when no step around the point brings it closer to iOther, farthest when none takes it
// away, else a saddle. A point of a flat stretch counts as nearest.
int Classify(const Side& iSide, const double* iParams, const gp_Pnt& iOther) {
  // A point cannot move on its own side, so there is nothing to probe and it is typed nearest.
  if (iSide.dimension == 0) return YaxPairNearest;
  const double d0 = iSide.Value(iParams).Distance(iOther);
  // The step grows with the distance but never falls below 1e-4, so it does not vanish when the
  // points coincide. At d0 = 50 the length is 0.005; on a straight line that changes the distance
  // by about 0.005² / 100 = 2.5e-7, far above the noise of 5e-11 used below.
  const double length = kLookStep * std::max(d0, 1.0);
  const std::array<double, 2> speeds = iSide.Speeds(iParams);
  // Dividing by the speed turns the length into a parameter step: 0.005 along a circle of radius
  // 10 parametrised by angle is 0.0005. With zero speed the length itself serves as the step,
  // which avoids a division by zero.
  const double hu = speeds[0] > 0.0 ? length / speeds[0] : length;
  const double hv = speeds[1] > 0.0 ? length / speeds[1] : length;
  const double noise = 1e-12 * std::max(d0, 1.0);
  // A curve needs just the two directions. A surface also gets the diagonals, since a saddle
  // shaped like u times v shows no change along either parameter but rises on one diagonal and
  // falls on the other.
  std::vector<std::array<double, 2>> steps = {{hu, 0.0}, {-hu, 0.0}};
  if (iSide.dimension == 2)
    steps.insert(steps.end(), {{0.0, hv}, {0.0, -hv}, {hu, hv}, {-hu, -hv}, {hu, -hv}, {-hu, hv}});
  bool closer = false, farther = false;
  for (const auto& step : steps) {
    const double params[2] = {iParams[0] + step[0], iParams[1] + step[1]};
    const double d = iSide.Value(params).Distance(iOther);
    closer = closer || d < d0 - noise;
    farther = farther || d > d0 + noise;
  }
  // This test comes first, so a stretch where nothing changes, neither closer nor farther, ends up
  // as nearest.
  if (!closer) return YaxPairNearest;
  if (!farther) return YaxPairFarthest;
  return YaxPairUndecided;
}

// Each side is classified against the other side's fixed point, so the two types are independent.
// Both parameter pointers must reach two doubles even for a curve or a point, because two are
// copied.
YaxDistancePair MakePair(const Side& a, const double* pa, const Side& b, const double* pb) {
  YaxDistancePair pair;
  pair.onFirst = a.Value(pa);
  pair.onSecond = b.Value(pb);
  pair.distance = pair.onFirst.Distance(pair.onSecond);
  pair.firstType = Classify(a, pa, pair.onSecond);
  pair.secondType = Classify(b, pb, pair.onFirst);
  pair.hasParameters = true;
  std::copy(pa, pa + 2, pair.first);
  std::copy(pb, pb + 2, pair.second);
  return pair;
}

// A curve writes only the first slot, so callers zero the array beforehand. Overloading lets the
// collecting templates treat curve and surface points alike.
void Params(const Extrema_POnCurv& iPoint, double* oParams) { oParams[0] = iPoint.Parameter(); }
void Params(const Extrema_POnSurf& iPoint, double* oParams) { iPoint.Parameter(oParams[0], oParams[1]); }

// Pairs of a side against a point: iPointFirst tells on which side the point is.
template <class Extrema>
void CollectAgainstPoint(const Extrema& iExtrema, const Side& iSide, const Side& iPoint, bool iPointFirst,
                         std::vector<YaxDistancePair>& oPairs) {
  // An algorithm that is not done contributes no pairs. Kernel solutions are numbered from 1,
  // hence the loop bounds below.
  if (!iExtrema.IsDone()) return;
  const double none[2] = {0.0, 0.0};
  for (int k = 1; k <= iExtrema.NbExt(); ++k) {
    double params[2] = {0.0, 0.0};
    Params(iExtrema.Point(k), params);
    oPairs.push_back(iPointFirst ? MakePair(iPoint, none, iSide, params)
                                 : MakePair(iSide, params, iPoint, none));
  }
}

template <class Extrema, class P1, class P2>
void CollectPairs(const Extrema& iExtrema, const Side& a, const Side& b,
                  std::vector<YaxDistancePair>& oPairs) {
  // Parallel carriers have infinitely many solutions and no list to walk; SolveFamily has already
  // added their one representative pair.
  if (!iExtrema.IsDone() || iExtrema.IsParallel()) return;
  for (int k = 1; k <= iExtrema.NbExt(); ++k) {
    P1 first;
    P2 second;
    iExtrema.Points(k, first, second);
    double pa[2] = {0.0, 0.0}, pb[2] = {0.0, 0.0};
    Params(first, pa);
    Params(second, pb);
    oPairs.push_back(MakePair(a, pa, b, pb));
  }
}

// A side against a point, a as the side and b as the point (or the reverse with iPointFirst).
void SolveWithPoint(const Side& iSide, const Side& iPoint, bool iPointFirst,
                    std::vector<YaxDistancePair>& oPairs) {
  // The side must be a curve or a surface here; the solver sends two points elsewhere.
  if (iSide.dimension == 1) {
    Extrema_ExtPC extrema(iPoint.point, *iSide.curve, iSide.range[0], iSide.range[1], kExtremaTolerance);
    CollectAgainstPoint(extrema, iSide, iPoint, iPointFirst, oPairs);
  } else {
    Extrema_ExtPS extrema(iPoint.point, *iSide.surface, iSide.range[0], iSide.range[1], iSide.range[2],
                          iSide.range[3], kExtremaTolerance, kExtremaTolerance);
    CollectAgainstPoint(extrema, iSide, iPoint, iPointFirst, oPairs);
  }
}

// Pairs of a family (parallel carriers): one point of the first side and its nearest on the second.
void SolveFamily(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond, const Side& a,
                 std::vector<YaxDistancePair>& oPairs) {
  // The middle of the search range stands for the whole family: a range from 0 to 10 gives 5. For
  // a curve the second value is 0 and is ignored by Value.
  const double middle[2] = {0.5 * (a.range[0] + a.range[1]), 0.5 * (a.range[2] + a.range[3])};
  YaxDistancePair pair;
  pair.onFirst = a.Value(middle);
  pair.onSecond = YaxNearestPoint(iSecond, pair.onFirst);
  pair.distance = pair.onFirst.Distance(pair.onSecond);
  // The types are set without probing, and hasParameters stays false because the second point
  // comes from a projection. Callers then derive parameters from the points.
  pair.firstType = pair.secondType = YaxPairNearest;
  oPairs.push_back(pair);
}

}  // namespace

// Builds both sides, picks the kernel algorithm by their dimensions, and collects typed pairs in
// the caller's order of carriers. A pair within iTolerance marks the solution as crossing.
YaxDistanceSolution YaxSolveNumericDistance(const YaxDistanceCarrier& iFirst,
                                            const YaxDistanceCarrier& iSecond, double iTolerance) {
  YaxDistanceSolution solution;
  Side a, b;
  if (!MakeSide(iFirst, a) || !MakeSide(iSecond, b)) {
    solution.failed = true;
    return solution;
  }
  try {
    if (b.dimension == 0 && a.dimension > 0) {
      SolveWithPoint(a, b, false, solution.pairs);
    } else if (a.dimension == 0 && b.dimension > 0) {
      SolveWithPoint(b, a, true, solution.pairs);
    } else if (a.dimension == 1 && b.dimension == 1) {
      Extrema_ExtCC extrema(*a.curve, *b.curve, a.range[0], a.range[1], b.range[0], b.range[1],
                            kExtremaTolerance, kExtremaTolerance);
      if (extrema.IsDone() && extrema.IsParallel()) SolveFamily(iFirst, iSecond, a, solution.pairs);
      CollectPairs<Extrema_ExtCC, Extrema_POnCurv, Extrema_POnCurv>(extrema, a, b, solution.pairs);
    } else if (a.dimension == 1 && b.dimension == 2) {
      Extrema_ExtCS extrema(*a.curve, *b.surface, a.range[0], a.range[1], b.range[0], b.range[1], b.range[2],
                            b.range[3], kExtremaTolerance, kExtremaTolerance);
      if (extrema.IsDone() && extrema.IsParallel()) SolveFamily(iFirst, iSecond, a, solution.pairs);
      CollectPairs<Extrema_ExtCS, Extrema_POnCurv, Extrema_POnSurf>(extrema, a, b, solution.pairs);
    } else if (a.dimension == 2 && b.dimension == 1) {
      Extrema_ExtCS extrema(*b.curve, *a.surface, b.range[0], b.range[1], a.range[0], a.range[1], a.range[2],
                            a.range[3], kExtremaTolerance, kExtremaTolerance);
      // The family is built from the surface side, so its pair is already in the caller's order
      // and must not go through the swap below.
      if (extrema.IsDone() && extrema.IsParallel()) SolveFamily(iFirst, iSecond, a, solution.pairs);
      std::vector<YaxDistancePair> reversed;
      // The kernel takes the curve first, so the pairs come out as curve then surface. Points,
      // types and parameters are all swapped back together; leaving one out would attach it to the
      // wrong carrier.
      CollectPairs<Extrema_ExtCS, Extrema_POnCurv, Extrema_POnSurf>(extrema, b, a, reversed);
      for (YaxDistancePair& pair : reversed) {
        std::swap(pair.onFirst, pair.onSecond);
        std::swap(pair.firstType, pair.secondType);
        std::swap(pair.first, pair.second);
        solution.pairs.push_back(pair);
      }
    } else if (a.dimension == 2 && b.dimension == 2) {
      Extrema_ExtSS extrema(*a.surface, *b.surface, a.range[0], a.range[1], a.range[2], a.range[3],
                            b.range[0], b.range[1], b.range[2], b.range[3], kExtremaTolerance,
                            kExtremaTolerance);
      if (extrema.IsDone() && extrema.IsParallel()) SolveFamily(iFirst, iSecond, a, solution.pairs);
      CollectPairs<Extrema_ExtSS, Extrema_POnSurf, Extrema_POnSurf>(extrema, a, b, solution.pairs);
    } else {
      // Two points are the one combination left: a single pair with both types nearest.
      const double none[2] = {0.0, 0.0};
      solution.pairs.push_back(MakePair(a, none, b, none));
    }
  } catch (const Standard_Failure&) {
    // Pairs gathered before the exception may still be in the solution, so callers must look at
    // failed before reading them.
    solution.failed = true;
    return solution;
  }
  for (const YaxDistancePair& pair : solution.pairs)
    solution.crossing = solution.crossing || pair.distance <= iTolerance;
  return solution;
}
