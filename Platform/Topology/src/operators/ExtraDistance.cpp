// Local extrema of the distance between two geometries, filtered by the asked types.

#include "YaxExtraDistance.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <optional>

#include "DistanceExtrema.h"
#include "OperatorKernel.h"
#include "YaxGeoFactory.h"

namespace {

// Stands in for the factory's resolution when YaxExtraDistance has no factory.
constexpr double kDefaultResolution = 1e-3;
// Alternating projections between two crossing carriers converge linearly; this many steps reach
// the resolution from any start in model space.
constexpr int kMaxProjections = 500;

// A point common to two carriers that cross, by alternating projections. A seed on an axis of
// symmetry (between two spheres) would stay on it, so a few seeds off it are tried as well.
YaxDistancePair CrossingPair(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond,
                             const gp_Pnt& iSeed, double iTolerance) {
  // The offset scales with how far the seed lies from the first carrier's origin, and is at least
  // 1 so that a seed at the origin still moves. A seed 40 away is retried 40 further along x, y
  // and z.
  const double step = std::max(1.0, iSeed.Distance(iFirst.origin));
  // The unmoved seed comes first, so the shifted ones are tried only when it does not reach the
  // tolerance.
  const gp_Vec offsets[] = {gp_Vec(0, 0, 0), gp_Vec(step, 0, 0), gp_Vec(0, step, 0), gp_Vec(0, 0, step)};
  YaxDistancePair pair;
  pair.firstType = pair.secondType = YaxPairNearest;
  // Negative means that no seed has been tried yet; a real gap is never below zero.
  double best = -1.0;
  for (const gp_Vec& offset : offsets) {
    gp_Pnt onFirst = YaxNearestPoint(iFirst, iSeed.Translated(offset));
    gp_Pnt onSecond = YaxNearestPoint(iSecond, onFirst);
    // Iterates well past the acceptance limit: with a tolerance of 1e-3 the projections go on
    // until the gap is 1e-6 or the steps run out. The seed is still accepted at 1e-3 below.
    for (int k = 0; k < kMaxProjections && onFirst.Distance(onSecond) > 1e-3 * iTolerance; ++k) {
      onFirst = YaxNearestPoint(iFirst, onSecond);
      onSecond = YaxNearestPoint(iSecond, onFirst);
    }
    const double gap = onFirst.Distance(onSecond);
    // If no seed converges, the pair with the smallest gap is returned. The gap itself is not
    // stored, so pair.distance keeps its default of 0.
    if (best < 0.0 || gap < best) {
      best = gap;
      pair.onFirst = onFirst;
      pair.onSecond = onSecond;
    }
    if (gap <= iTolerance) break;
  }
  return pair;
}

// The closed form has priority, and the kernel is asked only when there is none. A closed form
// that reports failed is final and is not retried numerically. Kernel exceptions are turned into
// the same failed flag.
YaxDistanceSolution Solve(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond,
                          double iTolerance) {
  try {
    std::optional<YaxDistanceSolution> analytic = YaxSolveAnalyticDistance(iFirst, iSecond, iTolerance);
    return analytic ? *analytic : YaxSolveNumericDistance(iFirst, iSecond, iTolerance);
  } catch (const Standard_Failure&) {
    YaxDistanceSolution failure;
    failure.failed = true;
    return failure;
  }
}

// Gives null for an empty list, and the earliest pair on equal distances. The result points into
// the vector, so it holds only while the vector is unchanged.
const YaxDistancePair* Nearest(const std::vector<YaxDistancePair>& iPairs) {
  const YaxDistancePair* nearest = nullptr;
  for (const YaxDistancePair& pair : iPairs)
    if (!nearest || pair.distance < nearest->distance) nearest = &pair;
  return nearest;
}

// What a side asks: 0 or 1, or -1 when its type is ignored.
int Asked(const YaxDistanceCarrier& iCarrier, YaxLocalDistanceType iType) {
  // Points, lines and planes ignore the type the caller passed. For the other carriers anything
  // but a maximum is treated as a request for nearest.
  if (!iCarrier.IsTyped()) return -1;
  return iType == YaxLocalDistanceType_Maximum ? YaxPairFarthest : YaxPairNearest;
}

// A side that asks nothing accepts any type, even undecided. A side that asks 0 or 1 never accepts
// an undecided pair.
bool Matches(int iAsked, int iType) { return iAsked < 0 || iAsked == iType; }

// The pairs of exactly the asked types; only the nearest one (0 for carriers that meet) when no
// side asks for a farthest point, since any other would pull a solver to the far side.
std::vector<YaxDistancePair> Select(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond,
                                    const YaxDistanceSolution& iSolution, int iAskedFirst, int iAskedSecond,
                                    double iTolerance) {
  std::vector<YaxDistancePair> selected;
  for (const YaxDistancePair& pair : iSolution.pairs)
    if (Matches(iAskedFirst, pair.firstType) && Matches(iAskedSecond, pair.secondType))
      selected.push_back(pair);
  // One farthest request is enough to return every match, in ascending order: matches at 13 and 9
  // come back as 9, 13. This comes before the crossing test, so carriers that meet still give
  // their farthest pairs.
  if (iAskedFirst == YaxPairFarthest || iAskedSecond == YaxPairFarthest) {
    std::stable_sort(
        selected.begin(), selected.end(),
        [](const YaxDistancePair& a, const YaxDistancePair& b) { return a.distance < b.distance; });
    return selected;
  }
  // Searches all the pairs, not the selected ones, because carriers that meet must answer 0 even
  // when no stationary pair has the asked types.
  if (iSolution.crossing) {
    const YaxDistancePair* nearest = Nearest(iSolution.pairs);
    // The midpoint of the nearest stationary pair is the starting guess. Without any pair the
    // first carrier's origin has to do.
    const gp_Pnt seed =
        nearest ? gp_Pnt(0.5 * (nearest->onFirst.XYZ() + nearest->onSecond.XYZ())) : iFirst.origin;
    // A pair that already touches is reused with its kernel parameters, if it has them. Otherwise
    // a common point is searched by projection.
    YaxDistancePair crossing = nearest && nearest->distance <= iTolerance
                                   ? *nearest
                                   : CrossingPair(iFirst, iSecond, seed, iTolerance);
    // Contact is reported as exactly 0, so a touching pair measured at 4e-4 under a tolerance of
    // 1e-3 does not return its residue.
    crossing.distance = 0.0;
    return {crossing};
  }
  const YaxDistancePair* nearest = Nearest(selected);
  // No pair of the asked types is a valid outcome: the result is empty and Compute still returns
  // 0.
  if (!nearest) return {};
  return {*nearest};
}

// Prefers the kernel's own parameters and inverts the 3D point only when there are none. The
// carrier must have a surface, since it is dereferenced; iFirst tells which half of the pair
// belongs to it.
YaxSurParam* NewParam(const YaxDistanceCarrier& iCarrier, const YaxDistancePair& iPair, bool iFirst) {
  const YaxSurface* surface = iCarrier.surface;
  if (iPair.hasParameters) {
    const double* uv = iFirst ? iPair.first : iPair.second;
    return new YaxSurParam(uv[0], uv[1], surface);
  }
  double u = 0.0, v = 0.0;
  YaxParametersOf(*surface, iFirst ? iPair.onFirst : iPair.onSecond, u, v);
  return new YaxSurParam(u, v, surface);
}

// The curve counterpart of NewParam: only the first of the two stored parameters has a meaning on
// a curve.
YaxCrvParam* NewCurveParam(const YaxDistanceCarrier& iCarrier, const YaxDistancePair& iPair, bool iFirst) {
  if (iPair.hasParameters) return new YaxCrvParam((iFirst ? iPair.first : iPair.second)[0], iCarrier.curve);
  return new YaxCrvParam(YaxParameterOf(*iCarrier.curve, iFirst ? iPair.onFirst : iPair.onSecond),
                         iCarrier.curve);
}

// The type of the list picks the overload at compile time, which lets the one Compute template
// serve surfaces and curves in any mix.
void AppendParam(const YaxDistanceCarrier& iCarrier, const YaxDistancePair& iPair, bool iFirst,
                 YaxListPtrYaxSurParam& oParams) {
  oParams.Append(NewParam(iCarrier, iPair, iFirst));
}
void AppendParam(const YaxDistanceCarrier& iCarrier, const YaxDistancePair& iPair, bool iFirst,
                 YaxListPtrYaxCrvParam& oParams) {
  oParams.Append(NewCurveParam(iCarrier, iPair, iFirst));
}

// Solves, selects and appends; iFirstParams and iSecondParams may be null for a point side.
template <class FirstList, class SecondList>
int Compute(const YaxDistanceCarrier& iFirst, YaxLocalDistanceType iFirstType,
            const YaxDistanceCarrier& iSecond, YaxLocalDistanceType iSecondType, double iTolerance,
            YaxRawColldouble& oDistances, FirstList* oFirstParams, SecondList* oSecondParams) {
  // Solve, Select and the conversion to parameters all run inside the try, so a kernel exception
  // from any of them becomes -1. A result of 0 means the computation succeeded, not that a pair
  // was found.
  try {
    const YaxDistanceSolution solution = Solve(iFirst, iSecond, iTolerance);
    if (solution.failed) return -1;
    const std::vector<YaxDistancePair> selected =
        Select(iFirst, iSecond, solution, Asked(iFirst, iFirstType), Asked(iSecond, iSecondType), iTolerance);
    // Distances and parameters are appended in one pass, so the entries added to the lists
    // correspond one to one. Existing contents are kept, not cleared.
    for (const YaxDistancePair& pair : selected) {
      oDistances.Append(pair.distance);
      if (oFirstParams) AppendParam(iFirst, pair, true, *oFirstParams);
      if (oSecondParams) AppendParam(iSecond, pair, false, *oSecondParams);
    }
  } catch (const Standard_Failure&) {
    return -1;
  }
  return 0;
}

// Which stationary pair realises the distance with the given points: each point is matched to the
// carrier that it lies on (in either order); a point on neither is left to the distance alone.
int MatchPair(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond, double iDistance,
              const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2, double iTolerance, int& oFirstType,
              int& oSecondType, unsigned char& oDecided) {
  YaxDistanceSolution solution = Solve(iFirst, iSecond, iTolerance);
  if (solution.failed) return -1;
  // Crossing carriers get an extra pair at distance 0, typed nearest on both sides. Without it a
  // given distance of 0 could find no partner, as the stationary pairs need not include a common
  // point.
  if (solution.crossing) solution.pairs.push_back(CrossingPair(iFirst, iSecond, iFirst.origin, iTolerance));

  // The point of a point, line or plane says nothing (it may be any point of it), so only the
  // points on typed carriers are matched, in whichever order puts more of them on their carriers.
  const gp_Pnt x1 = YaxToGp(iPoint1), x2 = YaxToGp(iPoint2);
  // An untyped carrier answers false even when the point is on it, so it has no say in the order
  // and adds nothing to the score.
  auto lies = [&](const YaxDistanceCarrier& carrier, const gp_Pnt& x) {
    return carrier.IsTyped() && YaxNearestPoint(carrier, x).Distance(x) <= iTolerance;
  };
  // Each order scores 0 to 2. If the given order puts one point on its carrier and the exchanged
  // order puts two, the points are exchanged; a tie keeps the given order.
  const int straight = int(lies(iFirst, x1)) + int(lies(iSecond, x2));
  const int swapped = int(lies(iFirst, x2)) + int(lies(iSecond, x1));
  const gp_Pnt onFirst = swapped > straight ? x2 : x1, onSecond = swapped > straight ? x1 : x2;
  const bool knowFirst = lies(iFirst, onFirst), knowSecond = lies(iSecond, onSecond);

  const YaxDistancePair* best = nullptr;
  double bestScore = 0.0;
  for (const YaxDistancePair& pair : solution.pairs) {
    // The score adds the error in distance to the offsets of the points that count. A pair at
    // 7.0004 for a given 7, with its first point 0.0003 off, scores 0.0007.
    double score = std::abs(pair.distance - iDistance);
    if (knowFirst) score += pair.onFirst.Distance(onFirst);
    if (knowSecond) score += pair.onSecond.Distance(onSecond);
    if (!best || score < bestScore) {
      best = &pair;
      bestScore = score;
    }
  }
  // Each term of the score is allowed one tolerance: at 1e-3 the limit is 1e-3 for the distance
  // alone and 3e-3 with both points known. No match is not an error: 0 is returned with the
  // undecided values that Which set.
  if (!best || bestScore > iTolerance * (1 + int(knowFirst) + int(knowSecond))) return 0;
  oFirstType = best->firstType;
  oSecondType = best->secondType;
  // Both sides must have a definite type. A saddle on one side leaves the answer undecided, though
  // the types found are still written.
  oDecided = oFirstType != YaxPairUndecided && oSecondType != YaxPairUndecided;
  return 0;
}

// Wraps MatchPair so that the outputs are defined on every path. They start as undecided, and are
// reset after an exception in case some had been written.
int Which(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond, double iDistance,
          const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2, double iTolerance, int& oFirstType,
          int& oSecondType, unsigned char& oDecided) {
  oFirstType = oSecondType = YaxPairUndecided;
  oDecided = 0;
  try {
    return MatchPair(iFirst, iSecond, iDistance, iPoint1, iPoint2, iTolerance, oFirstType, oSecondType,
                     oDecided);
  } catch (const Standard_Failure&) {
    oFirstType = oSecondType = YaxPairUndecided;
    oDecided = 0;
    return -1;
  }
}

// Which, writing the types of the sides that have one (oSecondType null for a point side).
int WhichTypes(const YaxDistanceCarrier& iFirst, const YaxDistanceCarrier& iSecond, double iDistance,
               const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2, double iTolerance,
               YaxLocalDistanceType& oFirstType, YaxLocalDistanceType* oSecondType, unsigned char& oDecided) {
  // Local integers receive the types first, so on an error code the caller's types stay untouched,
  // while oDecided has already been set to 0.
  int first = 0, second = 0;
  const int code = Which(iFirst, iSecond, iDistance, iPoint1, iPoint2, iTolerance, first, second, oDecided);
  if (code != 0) return code;
  // The cast relies on YaxLocalDistanceType using the same numbers as YaxPairType. An undecided 2
  // is passed through as well, so oDecided should be read before the types.
  oFirstType = static_cast<YaxLocalDistanceType>(first);
  if (oSecondType) *oSecondType = static_cast<YaxLocalDistanceType>(second);
  return 0;
}

}  // namespace

// Only keeps the two pointers. The factory may be null, which Tolerance allows for.
YaxExtraDistance::YaxExtraDistance(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration)
    : _factory(iFactory), _configuration(iConfiguration) {}

// Asks the factory on each call, so every computation uses the resolution the factory reports at
// that moment.
double YaxExtraDistance::Tolerance() const {
  return _factory ? _factory->GetResolution() : kDefaultResolution;
}

// Handles two whole surfaces. The types are passed on by value, so despite being references they
// come back unchanged; the result is in the distances and the two parameter lists.
int YaxExtraDistance::ComputeExtraDistance(const YaxSurface* iSurface1, const YaxSurLimits* iLimits1,
                                           YaxLocalDistanceType& ioType1, const YaxSurface* iSurface2,
                                           const YaxSurLimits* iLimits2, YaxLocalDistanceType& ioType2,
                                           YaxRawColldouble& oDistances, YaxListPtrYaxSurParam& oParams1,
                                           YaxListPtrYaxSurParam& oParams2) {
  // Limits are not supported: passing any, or a missing geometry, gives -1 before the output lists
  // are touched. The other overloads keep the same rule.
  if (!iSurface1 || !iSurface2 || iLimits1 || iLimits2) return -1;
  return Compute(YaxDescribeCarrier(*iSurface1), ioType1, YaxDescribeCarrier(*iSurface2), ioType2,
                 Tolerance(), oDistances, &oParams1, &oParams2);
}

int YaxExtraDistance::ComputeExtraDistance(const YaxSurface* iSurface, const YaxSurLimits* iSurfaceLimits,
                                           YaxLocalDistanceType& ioSurfaceType, const YaxCurve* iCurve,
                                           const YaxCrvLimits* iCurveLimits,
                                           YaxLocalDistanceType& ioCurveType, YaxRawColldouble& oDistances,
                                           YaxListPtrYaxSurParam& oSurfaceParams,
                                           YaxListPtrYaxCrvParam& oCurveParams) {
  if (!iSurface || !iCurve || iSurfaceLimits || iCurveLimits) return -1;
  // The surface is the first carrier and the curve the second, so the types and parameter lists
  // must follow in that order.
  return Compute(YaxDescribeCarrier(*iSurface), ioSurfaceType, YaxDescribeCarrier(*iCurve), ioCurveType,
                 Tolerance(), oDistances, &oSurfaceParams, &oCurveParams);
}

int YaxExtraDistance::ComputeExtraDistance(const YaxSurface* iSurface, const YaxSurLimits* iLimits,
                                           YaxLocalDistanceType& ioType, const YaxPoint* iPoint,
                                           YaxRawColldouble& oDistances, YaxListPtrYaxSurParam& oParams) {
  if (!iSurface || !iPoint || iLimits) return -1;
  // The minimum given for the point is a placeholder, since Asked ignores the type of an untyped
  // carrier. The null list needs the cast so that the template can deduce its type, and tells
  // Compute to write no parameters for the point.
  return Compute(YaxDescribeCarrier(*iSurface), ioType, YaxDescribeCarrier(*iPoint),
                 YaxLocalDistanceType_Minimum, Tolerance(), oDistances, &oParams,
                 static_cast<YaxListPtrYaxSurParam*>(nullptr));
}

int YaxExtraDistance::ComputeExtraDistance(const YaxCurve* iCurve1, const YaxCrvLimits* iLimits1,
                                           YaxLocalDistanceType& ioType1, const YaxCurve* iCurve2,
                                           const YaxCrvLimits* iLimits2, YaxLocalDistanceType& ioType2,
                                           YaxRawColldouble& oDistances, YaxListPtrYaxCrvParam& oParams1,
                                           YaxListPtrYaxCrvParam& oParams2) {
  // Both curves are required without limits, and the check comes before either is dereferenced.
  if (!iCurve1 || !iCurve2 || iLimits1 || iLimits2) return -1;
  return Compute(YaxDescribeCarrier(*iCurve1), ioType1, YaxDescribeCarrier(*iCurve2), ioType2, Tolerance(),
                 oDistances, &oParams1, &oParams2);
}

int YaxExtraDistance::ComputeExtraDistance(const YaxCurve* iCurve, const YaxCrvLimits* iLimits,
                                           YaxLocalDistanceType& ioType, const YaxPoint* iPoint,
                                           YaxRawColldouble& oDistances, YaxListPtrYaxCrvParam& oParams) {
  if (!iCurve || !iPoint || iLimits) return -1;
  // As with a surface and a point, only the curve's type has an effect and only its parameters are
  // returned.
  return Compute(YaxDescribeCarrier(*iCurve), ioType, YaxDescribeCarrier(*iPoint),
                 YaxLocalDistanceType_Minimum, Tolerance(), oDistances, &oParams,
                 static_cast<YaxListPtrYaxCrvParam*>(nullptr));
}

// Runs the question backwards: from a known distance and its two end points it finds the matching
// stationary pair and reports the types. The points may come in either order, whichever surface is
// first.
int YaxExtraDistance::WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1,
                                         const YaxMathPoint& iPoint2, const YaxSurface* iSurface1,
                                         const YaxSurLimits* iLimits1, const YaxSurface* iSurface2,
                                         const YaxSurLimits* iLimits2, YaxLocalDistanceType& oType1,
                                         YaxLocalDistanceType& oType2, unsigned char& oDecided) {
  // On this early return none of the outputs is written, not even oDecided, so the return code
  // must be checked first.
  if (!iSurface1 || !iSurface2 || iLimits1 || iLimits2) return -1;
  return WhichTypes(YaxDescribeCarrier(*iSurface1), YaxDescribeCarrier(*iSurface2), iDistance, iPoint1,
                    iPoint2, Tolerance(), oType1, &oType2, oDecided);
}

int YaxExtraDistance::WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1,
                                         const YaxMathPoint& iPoint2, const YaxSurface* iSurface,
                                         const YaxSurLimits* iSurfaceLimits, const YaxCurve* iCurve,
                                         const YaxCrvLimits* iCurveLimits, YaxLocalDistanceType& oSurfaceType,
                                         YaxLocalDistanceType& oCurveType, unsigned char& oDecided) {
  if (!iSurface || !iCurve || iSurfaceLimits || iCurveLimits) return -1;
  // The types come back surface first, then curve, even if the two points were given the other way
  // round.
  return WhichTypes(YaxDescribeCarrier(*iSurface), YaxDescribeCarrier(*iCurve), iDistance, iPoint1, iPoint2,
                    Tolerance(), oSurfaceType, &oCurveType, oDecided);
}

int YaxExtraDistance::WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1,
                                         const YaxMathPoint& iPoint2, const YaxSurface* iSurface,
                                         const YaxSurLimits* iLimits, const YaxPoint* iPoint,
                                         YaxLocalDistanceType& oType, unsigned char& oDecided) {
  if (!iSurface || !iPoint || iLimits) return -1;
  // The null pointer drops the type of the point side. That side is still solved and matched, and
  // its type still counts towards oDecided.
  return WhichTypes(YaxDescribeCarrier(*iSurface), YaxDescribeCarrier(*iPoint), iDistance, iPoint1, iPoint2,
                    Tolerance(), oType, nullptr, oDecided);
}

int YaxExtraDistance::WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1,
                                         const YaxMathPoint& iPoint2, const YaxCurve* iCurve1,
                                         const YaxCrvLimits* iLimits1, const YaxCurve* iCurve2,
                                         const YaxCrvLimits* iLimits2, YaxLocalDistanceType& oType1,
                                         YaxLocalDistanceType& oType2, unsigned char& oDecided) {
  if (!iCurve1 || !iCurve2 || iLimits1 || iLimits2) return -1;
  // Tolerance sets both the solver's contact limit and how closely the given distance and points
  // must agree with a pair.
  return WhichTypes(YaxDescribeCarrier(*iCurve1), YaxDescribeCarrier(*iCurve2), iDistance, iPoint1, iPoint2,
                    Tolerance(), oType1, &oType2, oDecided);
}

int YaxExtraDistance::WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1,
                                         const YaxMathPoint& iPoint2, const YaxCurve* iCurve,
                                         const YaxCrvLimits* iLimits, const YaxPoint* iPoint,
                                         YaxLocalDistanceType& oType, unsigned char& oDecided) {
  if (!iCurve || !iPoint || iLimits) return -1;
  // The curve is the first carrier here, so its type goes to oType and nothing is written for the
  // point.
  return WhichTypes(YaxDescribeCarrier(*iCurve), YaxDescribeCarrier(*iPoint), iDistance, iPoint1, iPoint2,
                    Tolerance(), oType, nullptr, oDecided);
}
