// The rigid curves and surfaces as the numerical core sees them: a parametric shape evaluated in the
// world frame of the start place (or of the present place, for queries that state the present), the
// parameters nearest to a point, and the sample points by which a rigid curve is laid on a locus.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "SolverModel.h"
#include "SolverPlaces.h"
#include "SolverVectors.h"

namespace torvane::solver {

bool IsShapeNode(const YaxCSNode& iNode);

// The node's shape, evaluated at its start place (iPresent false) or present place; null when the
// node is no rigid shape. It reads the entity while the entity lives.
std::shared_ptr<const tvs::ParametricShape> ShapeOf(const YaxCSNode& iNode, bool iPresent);

// The origin of a rigid shape's unit: its point at parameter 0, at the start place.
bool ReadShapeOrigin(const YaxCSEntity& iEntity, double oOrigin[3]);

// Adds the node's unit: a shape unit for a rigid curve or surface, otherwise a plain leaf.
tvs::UnitId AddLeafUnit(tvs::Problem& ioProblem, const YaxCSNode& iNode, tvs::UnitKind iKind,
                        const tvs::LeafState& iState, bool iPresent);

// The shape's parameters (t, or u and v) of the point nearest to iPoint, in the same frame.
void NearestParameters(const tvs::ParametricShape& iShape, const Vec3& iPoint, double oParams[2]);

// The sample of a rigid curve's parameter (kCurveSamples per piece) where iDistance is smallest.
double NearestSample(const tvs::ParametricShape& iCurve, const std::function<double(const Vec3&)>& iDistance);

// The parameter of a rigid curve where its distance to the line (origin, unit direction) is smallest.
double NearestToLine(const tvs::ParametricShape& iCurve, const Vec3& iOrigin, const Vec3& iDirection);

// The point of a circle (a place: centre, unit normal and radius) where iDistance is smallest.
Vec3 NearestOnCircle(const Place& iCircle, const std::function<double(const Vec3&)>& iDistance);
// The nearest pair of points of two circles, the first on the first.
std::pair<Vec3, Vec3> NearestBetweenCircles(const Place& iFirst, const Place& iSecond);
// The point of a circle nearest to a rigid curve, and the curve's parameter there.
Vec3 NearestCircleToCurve(const Place& iCircle, const tvs::ParametricShape& iCurve, double& oT);

// What a circle's distance is measured to, for its stationary points: a point, a line (the axis of a
// line or cylinder) or another circle.
struct DistanceTarget {
  enum class Kind { Point, Line, Circle } kind = Kind::Point;
  Place place;  // the point's origin; the line's origin and unit direction; the circle
};
// The pair of points, the first on the circle and the second on the target, where their distance is
// stationary, reached from iNear and iNearOther (points on or near each): each side in turn takes the
// end of its diameter facing the other's point that lies nearer to where it stood. A help point near
// the far end of the circle so selects the largest stationary distance, one near the near end the
// smallest.
std::pair<Vec3, Vec3> StationaryPairNear(const Place& iCircle, const DistanceTarget& iTarget,
                                         const Vec3& iNear, const Vec3& iNearOther);

// A distance from a circle to another leaf (a point, a line, a cylinder or a circle), at their present
// places, where a help point at iNear selects a stationary point farther than the nearest one: that
// point of the circle and the distance there. None for other leaves, or where it selects the nearest.
// iNearOther, the other's help point, selects its side likewise; without it, the other's point
// nearest to iNear.
struct FarStationary {
  Vec3 onCircle;
  double distance;
};
std::optional<FarStationary> FarStationaryOnCircle(const YaxCSNode& iCircle, const YaxCSNode& iOther,
                                                   const Vec3& iNear, const std::optional<Vec3>& iNearOther);

// Points of a rigid curve (piece ends and middles) or surface (a small grid), in the frame asked for.
std::vector<Vec3> SamplePoints(const tvs::ParametricShape& iShape);
// The parameters of those points, in the same order.
std::vector<std::array<double, 2>> SampleParameters(const tvs::ParametricShape& iShape);
// The point of a shape at parameters, and whether parameters lie in its range.
Vec3 ShapePointAt(const tvs::ParametricShape& iShape, const double iParams[2]);
bool InParameterRange(const tvs::ParametricShape& iShape, const double iParams[2]);

}  // namespace torvane::solver
