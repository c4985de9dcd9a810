// Help points of the constraints tools operator: where a distance or a tangency between two
// supports is measured. Each support becomes one surface, curve or point; the platform lists the
// local extrema of the distance between the two, and the operator picks one.
#include <array>
#include <memory>

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxExtraDistance.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"
#include "YaxVariationalTypes.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

// Sizes the arrays of sides, points and parameter lists. The resolving methods count positions
// from 0 in these arrays and from 1 in the operator's lists.
constexpr int kMaxDistanceSupports = 2;

// The side of a distance as the platform sees it.
struct DistanceSide {
  YaxSurface* surface = nullptr;
  YaxCurve* curve = nullptr;
  YaxPoint* point = nullptr;
  bool evaluated = false;
  YaxLocalDistanceType type = YaxLocalDistanceType_Undefined;

  bool IsResolved() const { return surface || curve || point; }
};

// The extremum candidates of one computation, with the parameter lists that the platform filled
// and the caller must free.
struct Candidates {
  YaxRawColldouble distances;
  std::array<YaxListPtrYaxSurParam, kMaxDistanceSupports> surfaceParams;
  std::array<YaxListPtrYaxCrvParam, kMaxDistanceSupports> curveParams;

  Candidates() = default;
  // Copies are forbidden because the destructor deletes the parameters: two copies would delete
  // them twice.
  Candidates(const Candidates&) = delete;
  Candidates& operator=(const Candidates&) = delete;
  ~Candidates() {
    for (auto& params : surfaceParams)
      for (YaxSurParam* param : params) delete param;
    for (auto& params : curveParams)
      for (YaxCrvParam* param : params) delete param;
  }

  // The candidate of largest positive distance, the first among equals; 0 when there is none.
  int Best() const {
    int best = 0;
    // Positions count from 1, which leaves 0 free to mean none. Distances 0, 3, 5, 5 give 3: the
    // zero is not a candidate, and the strict comparison keeps the first of the two fives.
    for (int i = 1; i <= distances.Size(); ++i)
      if (distances[i] > 0.0 && (best == 0 || distances[i] > distances[best])) best = i;
    return best;
  }
};

// Turns the operator's extremum type into the platform's. Any value other than minimum or maximum
// becomes undefined; ExtremumOf goes the other way.
YaxLocalDistanceType LocalTypeOf(int iExtremumType) {
  switch (static_cast<YaxVarDistanceMode>(iExtremumType)) {
    case YaxVarDistanceMode::Minimum: return YaxLocalDistanceType_Minimum;
    case YaxVarDistanceMode::Maximum: return YaxLocalDistanceType_Maximum;
    default: return YaxLocalDistanceType_Undefined;
  }
}

// The extremum type that a local distance type reports, or NotSpecified for none.
YaxVarDistanceMode ExtremumOf(YaxLocalDistanceType iType) {
  switch (iType) {
    case YaxLocalDistanceType_Minimum: return YaxVarDistanceMode::Minimum;
    case YaxLocalDistanceType_Maximum: return YaxVarDistanceMode::Maximum;
    default: return YaxVarDistanceMode::NotSpecified;
  }
}

// The point of a side at the chosen candidate, on its surface or its curve.
YaxMathPoint EvaluateSide(const DistanceSide& iSide, const Candidates& iCandidates, int iPosition,
                          int iBest) {
  YaxMathPoint point;
  // A side that is not flagged, or whose parameter is missing from the list, gives a default
  // point, not an error. Both iPosition and iBest count from 1.
  if (!iSide.evaluated) return point;
  const int index = iPosition - 1;
  if (iSide.surface && iBest <= iCandidates.surfaceParams[index].Size() &&
      iCandidates.surfaceParams[index][iBest])
    iSide.surface->Eval(*iCandidates.surfaceParams[index][iBest], point);
  else if (iSide.curve && iBest <= iCandidates.curveParams[index].Size() &&
           iCandidates.curveParams[index][iBest])
    iSide.curve->Eval(*iCandidates.curveParams[index][iBest], YaxCrvEvalCommand::Point, point);
  return point;
}

// The centre (or apex) and axis that the canonical data of a geometry give. A data getter that fails
// leaves found false; a circle's centre is taken as its getter gives it.
struct CanonicalFrame {
  int canonicity = YaxTezGMGeoType_None;
  bool found = false;
  YaxMathPoint point;
  YaxMathVector direction;
};

// Reads the kind first and then calls the getter for that kind. Callers must look at found before
// using the point or direction, and a sphere fills no direction. For a kind without a case,
// canonicity is still reported and found stays false.
CanonicalFrame ReadCanonicalFrame(YaxGeometry* iGeometry, YaxBody* iBody) {
  CanonicalFrame frame;
  frame.canonicity = YaxTezGMTools::GetCanonicity(iGeometry, iBody);
  double first = 0.0;
  double second = 0.0;
  switch (frame.canonicity) {
    case YaxTezGMGeoType_Circle:
      YaxTezGMTools::GetCircleData(iBody, iGeometry, frame.point, frame.direction, first, 1);
      frame.found = true;
      break;
    case YaxTezGMGeoType_Cylinder:
      frame.found =
          YaxTezGMTools::GetCylinderData(iBody, iGeometry, frame.point, frame.direction, first) != 0;
      break;
    case YaxTezGMGeoType_Cone:
      frame.found = YaxTezGMTools::GetConeData(iBody, iGeometry, frame.point, frame.direction, first) != 0;
      break;
    case YaxTezGMGeoType_Sphere:
      frame.found = YaxTezGMTools::GetSphereData(iBody, iGeometry, frame.point, first) != 0;
      break;
    case YaxTezGMGeoType_Torus:
      frame.found =
          YaxTezGMTools::GetTorusData(iBody, iGeometry, frame.point, frame.direction, first, second) != 0;
      break;
    default: break;
  }
  return frame;
}

bool IsSkinManifoldOfKind(YaxGeometry* iGeometry, YaxTezGMGeoType iKind) {
  // The type test comes first because it is what makes the static cast below valid.
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold) &&
         YaxTezGMTools::GetCellManifoldCanonicity(static_cast<YaxCellManifold*>(iGeometry)) == iKind;
}

}  // namespace

// Turns each support into one surface, curve or point according to its contract: the skin itself,
// its axis as a line, or its centre as a point. A position that cannot be resolved keeps null
// pointers.
bool YaxVarConstraintsToolsOperator::ResolveDistanceSupports(YaxSurface* oSurfaces[2], YaxCurve* oCurves[2],
                                                             YaxPoint* oPoints[2], bool oFlags[2]) {
  // The outputs are cleared before any return, since the callers pass arrays they have not
  // initialised and read them afterwards.
  for (int k = 0; k < kMaxDistanceSupports; ++k) {
    oSurfaces[k] = nullptr;
    oCurves[k] = nullptr;
    oPoints[k] = nullptr;
    oFlags[k] = false;
  }
  const int count = _geometries.Size();
  // Lists of different sizes count as resolved with nothing found, and no factory is needed for
  // that answer.
  if (_bodies.Size() != count || _contracts.Size() != count) return true;
  YaxGeoFactory* working = _factory ? _factory->GetWorkingFactory() : nullptr;
  if (!working || count > kMaxDistanceSupports) return false;

  bool resolved = true;
  for (int k = 1; k <= count; ++k) {
    YaxGeometry* geometry = _geometries[k];
    // A null geometry leaves its position empty without making the whole call fail.
    if (!geometry) continue;
    YaxBody* body = _bodies[k];
    const int index = k - 1;
    switch (static_cast<YaxVarSupportType>(_contracts[k])) {
      case YaxVarSupportType::Skin:
        // The operator &= does not cut short, so the remaining supports are still tried after one
        // has failed.
        resolved &= ResolveSkin(working, geometry, body, oSurfaces[index], oCurves[index], oPoints[index],
                                oFlags[index]);
        break;
      case YaxVarSupportType::Axis: resolved &= ResolveAxis(working, geometry, body, oCurves[index]); break;
      case YaxVarSupportType::Center:
        resolved &= ResolveCenter(working, geometry, body, oPoints[index]);
        break;
      default: break;
    }
  }
  return resolved;
}

// A manifold is represented by the geometry under its first cell; a lone cell must be an edge on a
// circle or a vertex. oFlag asks for a help point on this support, and is set for cylinders,
// spheres and circles. Other surfaces are accepted without a flag, while curves other than circles
// are refused.
bool YaxVarConstraintsToolsOperator::ResolveSkin(YaxGeoFactory* iWorking, YaxGeometry* iGeometry,
                                                 YaxBody* iBody, YaxSurface*& oSurface, YaxCurve*& oCurve,
                                                 YaxPoint*& oPoint, bool& oFlag) {
  if (iGeometry->IsATypeOf(YaxGeometryType::CellManifold)) {
    const auto* manifold = static_cast<YaxCellManifold*>(iGeometry);
    const auto& cells = manifold->GetCells();
    // A manifold without cells, or whose first cell has no geometry, is refused here and not
    // dereferenced.
    YaxCell* first = cells.empty() ? nullptr : cells.front();
    YaxGeometry* carrier = first ? first->GetGeometry() : nullptr;
    if (!carrier) return false;
    if (carrier->IsATypeOf(YaxGeometryType::Surface)) {
      oSurface = static_cast<YaxSurface*>(carrier);
      const int canonicity = YaxTezGMTools::GetCellManifoldCanonicity(manifold, iBody);
      oFlag = canonicity == YaxTezGMGeoType_Cylinder || canonicity == YaxTezGMGeoType_Sphere;
      return true;
    }
    if (carrier->IsATypeOf(YaxGeometryType::Curve)) {
      int sense = 1;
      if (YaxTezGMTools::GetEdgeCanonicity(first, oCurve, sense) != YaxTezGMGeoType_Circle) {
        // The call above may have written a curve that is not a circle. It is cleared so that the
        // side does not look resolved after a failure.
        oCurve = nullptr;
        return false;
      }
      oFlag = true;
      return true;
    }
    return false;
  }
  if (!iGeometry->IsATypeOf(YaxGeometryType::Cell)) return false;
  if (iGeometry->GetDimension() == 1) {
    // An arc stands for its whole circle, so that the extrema are not cut off at its ends.
    YaxCurve* curve = nullptr;
    int sense = 1;
    if (YaxTezGMTools::GetEdgeCanonicity(iGeometry, curve, sense) != YaxTezGMGeoType_Circle) return false;
    YaxMathPoint centre;
    YaxMathVector normal;
    double radius = 0.0;
    YaxTezGMTools::GetCircleData(iBody, iGeometry, centre, normal, radius, 1);
    // The circle is created in the working factory from the arc's centre, normal and radius, so a
    // quarter arc of radius 5 is measured as the full circle of radius 5.
    oCurve = iWorking->CreateCircle(radius, YaxMathPlane(centre, normal));
    oFlag = true;
    return oCurve != nullptr;
  }
  if (iGeometry->GetDimension() == 0) {
    // A vertex gives its own point and leaves oFlag false: a point side has no parameter to
    // evaluate.
    oPoint = static_cast<YaxVertex*>(iGeometry)->GetPoint();
    return oPoint != nullptr;
  }
  return false;
}

// Supports with an axis are circles, cylinders, cones and tori; a sphere is refused because it has
// none. True means that the kind is suitable, not that a line exists: when the data cannot be
// read, oCurve stays null.
bool YaxVarConstraintsToolsOperator::ResolveAxis(YaxGeoFactory* iWorking, YaxGeometry* iGeometry,
                                                 YaxBody* iBody, YaxCurve*& oCurve) {
  const CanonicalFrame frame = ReadCanonicalFrame(iGeometry, iBody);
  switch (frame.canonicity) {
    case YaxTezGMGeoType_Circle:
    case YaxTezGMGeoType_Cylinder:
    case YaxTezGMGeoType_Cone:
    case YaxTezGMGeoType_Torus:
      if (frame.found) oCurve = iWorking->CreateLine(frame.point, frame.direction);
      return true;
    default: return false;
  }
}

// The counterpart of ResolveAxis for centres: a sphere is accepted here, a cylinder is not, and a
// cone gives its apex. Here too a suitable kind returns true even if no point could be made, so
// callers test the pointer.
bool YaxVarConstraintsToolsOperator::ResolveCenter(YaxGeoFactory* iWorking, YaxGeometry* iGeometry,
                                                   YaxBody* iBody, YaxPoint*& oPoint) {
  const CanonicalFrame frame = ReadCanonicalFrame(iGeometry, iBody);
  switch (frame.canonicity) {
    case YaxTezGMGeoType_Circle:
    case YaxTezGMGeoType_Cone:
    case YaxTezGMGeoType_Sphere:
    case YaxTezGMGeoType_Torus:
      if (frame.found) oPoint = iWorking->CreatePoint(frame.point);
      return true;
    default: return false;
  }
}

namespace {

// The platform computation for the pair, the first position's geometry given first where the
// platform has that order; otherwise the pair is swapped and so are the parameter lists.
int ComputeExtrema(YaxExtraDistance& ioDistance, DistanceSide& ioFirst, DistanceSide& ioSecond,
                   Candidates& oCandidates) {
  auto& distances = oCandidates.distances;
  auto& surfaces = oCandidates.surfaceParams;
  auto& curves = oCandidates.curveParams;
  if (ioFirst.surface) {
    if (ioSecond.surface)
      return ioDistance.ComputeExtraDistance(ioFirst.surface, nullptr, ioFirst.type, ioSecond.surface,
                                             nullptr, ioSecond.type, distances, surfaces[0], surfaces[1]);
    if (ioSecond.curve)
      return ioDistance.ComputeExtraDistance(ioFirst.surface, nullptr, ioFirst.type, ioSecond.curve, nullptr,
                                             ioSecond.type, distances, surfaces[0], curves[1]);
    return ioDistance.ComputeExtraDistance(ioFirst.surface, nullptr, ioFirst.type, ioSecond.point, distances,
                                           surfaces[0]);
  }
  if (ioFirst.curve) {
    if (ioSecond.surface)
      return ioDistance.ComputeExtraDistance(ioSecond.surface, nullptr, ioSecond.type, ioFirst.curve, nullptr,
                                             ioFirst.type, distances, surfaces[1], curves[0]);
    if (ioSecond.curve)
      return ioDistance.ComputeExtraDistance(ioFirst.curve, nullptr, ioFirst.type, ioSecond.curve, nullptr,
                                             ioSecond.type, distances, curves[0], curves[1]);
    return ioDistance.ComputeExtraDistance(ioFirst.curve, nullptr, ioFirst.type, ioSecond.point, distances,
                                           curves[0]);
  }
  if (ioSecond.surface)
    return ioDistance.ComputeExtraDistance(ioSecond.surface, nullptr, ioSecond.type, ioFirst.point, distances,
                                           surfaces[1]);
  return ioDistance.ComputeExtraDistance(ioSecond.curve, nullptr, ioSecond.type, ioFirst.point, distances,
                                         curves[1]);
}

// Which extremum two given points realise, on the same pairs as ComputeExtrema.
void WhichExtrema(YaxExtraDistance& ioDistance, double iValue, const YaxMathPoint& iPoint1,
                  const YaxMathPoint& iPoint2, DistanceSide& ioFirst, DistanceSide& ioSecond) {
  unsigned char decided = 0;
  if (ioFirst.surface) {
    if (ioSecond.surface)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioFirst.surface, nullptr, ioSecond.surface,
                                    nullptr, ioFirst.type, ioSecond.type, decided);
    else if (ioSecond.curve)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioFirst.surface, nullptr, ioSecond.curve,
                                    nullptr, ioFirst.type, ioSecond.type, decided);
    else if (ioSecond.point)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioFirst.surface, nullptr, ioSecond.point,
                                    ioFirst.type, decided);
  } else if (ioFirst.curve) {
    if (ioSecond.surface)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioSecond.surface, nullptr, ioFirst.curve,
                                    nullptr, ioSecond.type, ioFirst.type, decided);
    else if (ioSecond.curve)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioFirst.curve, nullptr, ioSecond.curve, nullptr,
                                    ioFirst.type, ioSecond.type, decided);
    else if (ioSecond.point)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioFirst.curve, nullptr, ioSecond.point,
                                    ioFirst.type, decided);
  } else if (ioFirst.point) {
    if (ioSecond.surface)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioSecond.surface, nullptr, ioFirst.point,
                                    ioSecond.type, decided);
    else if (ioSecond.curve)
      ioDistance.WhichExtraDistance(iValue, iPoint1, iPoint2, ioSecond.curve, nullptr, ioFirst.point,
                                    ioSecond.type, decided);
  }
}

}  // namespace

// Resolves the supports, lets the platform list the extrema, keeps the candidate chosen by Best
// and stores its distance in _value with one help point for each side. It returns 1 when the
// supports cannot be resolved, when the extremum types do not match the geometries in number, or
// when no usable candidate is found.
int YaxVarConstraintsToolsOperator::ComputeHelpPoint() {
  std::array<DistanceSide, kMaxDistanceSupports> sides;
  YaxSurface* surfaces[kMaxDistanceSupports];
  YaxCurve* curves[kMaxDistanceSupports];
  YaxPoint* points[kMaxDistanceSupports];
  bool flags[kMaxDistanceSupports];
  if (!ResolveDistanceSupports(surfaces, curves, points, flags)) return 1;
  if (_extremaTypes.Size() != _geometries.Size()) return 1;
  for (int k = 0; k < kMaxDistanceSupports; ++k) {
    sides[k] = {surfaces[k], curves[k], points[k], flags[k]};
    // The assignment above resets the type to undefined, so the requested one is set after it. The
    // bound keeps the access inside _extremaTypes when there is a single support.
    if (k < _geometries.Size()) sides[k].type = LocalTypeOf(_extremaTypes[k + 1]);
  }

  YaxMathPoint helpPoints[kMaxDistanceSupports];
  DistanceSide& first = sides[0];
  DistanceSide& second = sides[1];
  if (first.IsResolved()) {
    // One resolved support alone gives nothing to measure against.
    if (!second.IsResolved()) return 1;
    if (first.point && second.point) {
      // Two points have a single distance, so no extremum search is run. Their flags are false and
      // their help points stay at the default.
      _value = first.point->GetCoordinates().DistanceTo(second.point->GetCoordinates());
    } else {
      YaxExtraDistance distance(_factory, Configuration());
      Candidates candidates;
      const int code = ComputeExtrema(distance, first, second, candidates);
      if (code < 0) {
        const bool surfaces = first.surface && second.surface;
        if (!surfaces || _relationType != YaxRuxRelationEnum::TangencyConstraint ||
            !AppendConePlaneFallback())
          return 1;
      } else {
        const int best = candidates.Best();
        // An empty list and a list without a positive distance end the same way, as a failure.
        if (best == 0) return 1;
        _value = candidates.distances[best];
        // The same candidate position is used for both sides, so the two help points belong to one
        // extremum and lie _value apart.
        for (int k = 0; k < kMaxDistanceSupports; ++k)
          helpPoints[k] = EvaluateSide(sides[k], candidates, k + 1, best);
      }
    }
  }
  AppendHelpPoints(flags, helpPoints);
  return 0;
}

// Adds one flag and one point per geometry, so that both lists run parallel to _geometries. A
// position past the second gets false and a default point, and the test on its position comes
// first so that the two-element arrays are not read beyond their end.
void YaxVarConstraintsToolsOperator::AppendHelpPoints(const bool iFlags[2], const YaxMathPoint iPoints[2]) {
  for (int k = 1; k <= _geometries.Size(); ++k) {
    const bool resolved = k <= kMaxDistanceSupports;
    _helpPointFlags.Append(resolved && iFlags[k - 1]);
    _helpPoints.Append(resolved ? iPoints[k - 1] : YaxMathPoint());
  }
}

bool YaxVarConstraintsToolsOperator::AppendConePlaneFallback() {
  if (_geometries.Size() < kMaxDistanceSupports) return false;
  // Applies to one cone skin and one plane skin, in either order. Two cones, two planes or any
  // other kind return false before anything is appended.
  const bool coneFirst = IsSkinManifoldOfKind(_geometries[1], YaxTezGMGeoType_Cone) &&
                         IsSkinManifoldOfKind(_geometries[2], YaxTezGMGeoType_Plane);
  const bool planeFirst = IsSkinManifoldOfKind(_geometries[1], YaxTezGMGeoType_Plane) &&
                          IsSkinManifoldOfKind(_geometries[2], YaxTezGMGeoType_Cone);
  if (!coneFirst && !planeFirst) return false;
  YaxMathPoint working;
  bool found = false;
  for (int k = 1; k <= kMaxDistanceSupports; ++k) {
    // True at the position of the cone in both orders: with the cone first, k = 1 gives true ==
    // true; with the plane first, k = 2 gives false == false.
    if ((k == 1) == coneFirst) {
      YaxMathVector direction;
      double angle = 0.0;
      found = YaxTezGMTools::GetConeData(_bodies[k], _geometries[k], working, direction, angle) != 0;
      if (!found) continue;
      _helpPointFlags.Append(true);
      _helpPoints.Append(working);
    } else {
      _helpPointFlags.Append(false);
      _helpPoints.Append(working);
    }
  }
  return found;
}

// Works the other way round from ComputeHelpPoint: the distance and the two points are given, and
// the kind of extremum they realise is looked for. It returns 0 even when nothing is found, so the
// caller has to look at _foundExtremaTypes.
int YaxVarConstraintsToolsOperator::SpecifyDistance() {
  std::array<DistanceSide, kMaxDistanceSupports> sides;
  YaxSurface* surfaces[kMaxDistanceSupports];
  YaxCurve* curves[kMaxDistanceSupports];
  YaxPoint* points[kMaxDistanceSupports];
  bool flags[kMaxDistanceSupports];
  // Two given points are needed to say anything; with fewer no extremum type is found.
  if (ResolveDistanceSupports(surfaces, curves, points, flags) &&
      _givenHelpPoints.Size() >= kMaxDistanceSupports) {
    // The types are left undefined here, so a side for which WhichExtrema finds nothing adds no
    // entry below.
    for (int k = 0; k < kMaxDistanceSupports; ++k) sides[k] = {surfaces[k], curves[k], points[k], flags[k]};
    YaxExtraDistance distance(_factory, Configuration());
    WhichExtrema(distance, _distance, _givenHelpPoints[1], _givenHelpPoints[2], sides[0], sides[1]);
  }
  for (const DistanceSide& side : sides) {
    const YaxVarDistanceMode found = ExtremumOf(side.type);
    // Only the types found are appended, so the list can be shorter than the number of supports. A
    // surface against a point yields at most one entry, whichever of the two comes first.
    if (found != YaxVarDistanceMode::NotSpecified) _foundExtremaTypes.Append(static_cast<int>(found));
  }
  return 0;
}
