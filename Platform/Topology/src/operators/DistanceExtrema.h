// Stationary pairs of the distance between two carriers: closed forms for the analytic pairs,
// the kernel's extrema for the rest.
//
// The kernel's surface-to-surface extrema are wrong on unbounded quadrics (a plane and a parallel
// cylinder, two spheres), which is why every pair of points, lines, circles, planes, spheres,
// cylinders, cones and tori that has a closed form is solved here.
#pragma once

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <optional>
#include <vector>

#include "TopologyKernel.h"

enum class YaxCarrierKind { Point, Line, Circle, Plane, Sphere, Cylinder, Cone, Torus, Curve, Surface };

// One side of a distance: what it is and, for the analytic kinds, its data.
struct YaxDistanceCarrier {
  YaxCarrierKind kind = YaxCarrierKind::Point;
  gp_Pnt origin;        // the point, a point of the line or plane, the centre, the apex of a cone
  gp_Dir axis;          // the line's direction, the normal, the axis
  gp_Dir first;         // a direction square to the axis, for picking one of a family
  double radius = 0.0;  // circle, sphere, cylinder; major radius of a torus; half-angle of a cone
  double minor = 0.0;   // minor radius of a torus
  const YaxCurve* curve = nullptr;
  const YaxSurface* surface = nullptr;

  // Points, lines and planes have no type of their own: their point is the foot of a perpendicular.
  bool IsTyped() const;
};

YaxDistanceCarrier YaxDescribeCarrier(const YaxPoint& iPoint);
YaxDistanceCarrier YaxDescribeCarrier(const YaxCurve& iCurve);
YaxDistanceCarrier YaxDescribeCarrier(const YaxSurface& iSurface);

// The type of a point of a stationary pair on its side.
enum YaxPairType : int { YaxPairNearest = 0, YaxPairFarthest = 1, YaxPairUndecided = 2 };

struct YaxDistancePair {
  gp_Pnt onFirst;
  gp_Pnt onSecond;
  double distance = 0.0;
  int firstType = YaxPairUndecided;
  int secondType = YaxPairUndecided;
  // Kernel parameters, when the pair came from the kernel's extrema (else found from the points).
  bool hasParameters = false;
  double first[2] = {0.0, 0.0};
  double second[2] = {0.0, 0.0};
};

struct YaxDistanceSolution {
  bool failed = false;    // no answer can be given (a plane tangent to a cone)
  bool crossing = false;  // the carriers touch or cross
  std::vector<YaxDistancePair> pairs;
};

// The closed form for an analytic pair, or nothing when the pair has none.
std::optional<YaxDistanceSolution> YaxSolveAnalyticDistance(const YaxDistanceCarrier& iFirst,
                                                            const YaxDistanceCarrier& iSecond,
                                                            double iTolerance);
// The kernel's extrema, typed by looking around each point.
YaxDistanceSolution YaxSolveNumericDistance(const YaxDistanceCarrier& iFirst,
                                            const YaxDistanceCarrier& iSecond, double iTolerance);

// The nearest point of a carrier to a point (its whole untrimmed extent for the analytic kinds).
gp_Pnt YaxNearestPoint(const YaxDistanceCarrier& iCarrier, const gp_Pnt& iPoint);
