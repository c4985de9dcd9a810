// Solver constraints made for a type, the angle conventions of line-plane pairs and 2D lines, the
// circle/torus orientation of a coincidence, geometry names, and the constraint-kind matrix.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "YaxBody.h"
#include "YaxCSConstraint.h"
#include "YaxCSRigidShapes.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezFactory.h"
#include "YaxITezGeometry.h"
#include "YaxManifold.h"
#include "YaxSurface.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/leaves/YaxVarTezConstraints.h"
#include "frame/YaxVariationalModel.h"

namespace {

constexpr double kHalfPi = std::numbers::pi / 2;
constexpr int kDirection = VarTezGeometry::kDirectionStart;

// ---- Angles

// The direction (or normal) of a shadow: coordinates 3 to 5.
YaxMathVector DirectionOf(const VarTezGeometry& iGeometry) {
  // GetCoord gets room for six values, because the direction is read from behind the first three.
  double coordinates[6];
  iGeometry.GetCoord(coordinates);
  return YaxMathVector(coordinates + kDirection);
}

// Without a model the tolerance is 0.0, and the strict comparisons made with it then never hold:
// no angle counts as a right angle and no circle as coaxial with a torus.
double AngularToleranceOf(const YaxVariationalModel* iModel) {
  double linear = 0.0, angular = 0.0;
  if (iModel) iModel->GetTezTolerances(linear, angular);
  return angular;
}

bool IsLineType(YaxTezType iType) { return iType == YaxTezType::Line || iType == YaxTezType::Line2D; }

// The relation services measure a line-plane angle v against the plane, the solver between the
// line's direction d and the plane's normal n:  v' = pi/2 - v + k pi,  after folding v > pi/2 to
// v - pi when no third geometry orients the angle. At v = pi/2 the sense of d against n picks 0 or
// pi (k = 1 when d . n < 0). The map v -> v' is affine with factor -1; its offset carries the fold,
// so it agrees with the converted value on either side of pi/2.
struct LinePlaneConversion {
  double value;
  double offset;
};

// Returns the converted value together with the offset for which value = -iValue + offset. With no
// third geometry, 30 degrees gives value 60 and offset 90; 120 degrees folds to -60 and gives
// value 150 and offset 270, and -120 + 270 is 150 again. With a third geometry 120 degrees is not
// folded and gives -30 with offset 90.
LinePlaneConversion ConvertLinePlane(double iValue, bool iHasThird, const YaxMathVector& iLineDirection,
                                     const YaxMathVector& iPlaneNormal, double iAngularTolerance) {
  double folded = iValue;
  double foldShift = 0.0;
  if (!iHasThird && iValue > kHalfPi) {
    folded = iValue - std::numbers::pi;
    foldShift = -std::numbers::pi;
  }
  // The sense of the line matters just at the right angle, where the converted value is 0 or pi;
  // at other angles k stays 0 and the sign of the scalar product is ignored.
  const bool atRightAngle = std::fabs(folded - kHalfPi) < iAngularTolerance;
  const double k = atRightAngle && iLineDirection * iPlaneNormal < 0.0 ? 1.0 : 0.0;
  // The offset subtracts foldShift instead of using folded, because it must apply to the value as
  // it was before folding.
  return {kHalfPi - folded + k * std::numbers::pi, kHalfPi - foldShift + k * std::numbers::pi};
}

// -1 when two 2D lines of one sketch turn clockwise about its normal, else 1.
double SignOf2DPair(const YaxMathVector& iFirst, const YaxMathVector& iSecond, const YaxMathVector& iNormal) {
  // The triple product is positive for a counterclockwise turn: x then y about z gives 1, y then x
  // gives -1. Parallel lines give a product of 0 and so count as 1.
  return (iFirst ^ iSecond) * iNormal < 0.0 ? -1.0 : 1.0;
}

// Any case that is not a plain pair of 2D lines yields 1.0, so callers can multiply by the result
// without testing the types. A third geometry also yields 1.0, as it orients the angle itself.
double SignFor2DAngle(VarTezGeometry* iFirst, VarTezGeometry* iSecond, VarTezGeometry* iThird) {
  if (!iFirst || !iSecond || iThird) return 1.0;
  if (iFirst->GetType() != YaxTezType::Line2D || iSecond->GetType() != YaxTezType::Line2D) return 1.0;
  // The normal comes from the sketch of the first line alone; the second line is taken to lie on
  // the same sketch.
  const VarTezGeometry* sketch = iFirst->GetSketchSupport();
  if (!sketch) return 1.0;
  return SignOf2DPair(DirectionOf(*iFirst), DirectionOf(*iSecond), DirectionOf(*sketch));
}

// ---- Help data

// What a shadow is to the help data of a distance, coincidence or tangency.
enum class Role { None, Point, Line, RigidCurve, Circle, Cone, Torus, RigidSurface };

// The 2D and 3D forms of a point, line or curve share one role; the help functions tell them apart
// later by the sketch support or the type. A type without a role, such as a plane, maps to None
// and gets no help data.
Role RoleOf(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Point2D:
    case YaxTezType::Point: return Role::Point;
    case YaxTezType::Line2D:
    case YaxTezType::Line: return Role::Line;
    case YaxTezType::Curve2D:
    case YaxTezType::Curve: return Role::RigidCurve;
    case YaxTezType::Circle: return Role::Circle;
    case YaxTezType::Cone: return Role::Cone;
    case YaxTezType::Torus: return Role::Torus;
    case YaxTezType::RigidSurface: return Role::RigidSurface;
    default: return Role::None;
  }
}

// The two first geometries by role; when both have one role the second holds it.
struct Roles {
  // One slot for each value of Role, None included, so a new role needs a larger array. The braces
  // set the slots to null, which is how an absent role is recognised.
  std::array<VarTezGeometry*, 8> of{};
  // Both geometries are dereferenced, so neither may be null.
  Roles(VarTezGeometry* iFirst, VarTezGeometry* iSecond) {
    of[static_cast<std::size_t>(RoleOf(iFirst->GetType()))] = iFirst;
    of[static_cast<std::size_t>(RoleOf(iSecond->GetType()))] = iSecond;
  }
  VarTezGeometry* operator[](Role iRole) const {
    // Slot None may hold a geometry of some type without a role, so it is never handed out.
    return iRole == Role::None ? nullptr : of[static_cast<std::size_t>(iRole)];
  }
};

YaxMathPoint PointOf(const VarTezGeometry& iGeometry) {
  double coordinates[6];
  iGeometry.GetCoord(coordinates);
  return YaxMathPoint(coordinates);
}

YaxSurface* AsSurface(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Surface) ? static_cast<YaxSurface*>(iGeometry)
                                                                     : nullptr;
}

// The images of a rigid shadow, made in the model's working factory and removed from it again.
class Images {
 public:
  // Without a factory both lists stay empty, so users have to cope with no images at all.
  Images(YaxVariationalModel& iModel, const VarTezGeometry& iShadow) : _factory(iModel.GetFactory()) {
    int count = 0;
    if (_factory) iShadow.CreateTransformedCurvesOrSurfaces(_factory, count, _images, _orientations);
  }
  // The images live just as long as this object. A chain built from them has to be destroyed
  // earlier, which holds when it is declared after the Images object in the same scope.
  ~Images() {
    if (!_factory) return;
    for (YaxGeometry* image : _images)
      if (image) _factory->GetWorkingFactory()->Remove(image);
  }
  // A copy would remove the same images from the factory a second time.
  Images(const Images&) = delete;
  Images& operator=(const Images&) = delete;

  const std::vector<YaxGeometry*>& Get() const { return _images; }
  const std::vector<int>& Orientations() const { return _orientations; }

 private:
  YaxGeoFactory* _factory;
  std::vector<YaxGeometry*> _images;
  std::vector<int> _orientations;
};

// A temporary solver chain over images of one kind (p-curves on a sketch, curves in space); an image
// of the other kind, or a missing one, is an empty entry that the chain skips.
template <class Curve, class Chain, class... Leading>
std::unique_ptr<Chain> MakeChain(const std::vector<YaxGeometry*>& iImages,
                                 const std::vector<int>& iOrientations, YaxGeometryType iKind,
                                 YaxSoftwareConfiguration* iConfiguration, Leading... iLeading) {
  // Both arrays keep one entry for each image, so that their indices go on matching iOrientations.
  // For a p-curve, a space curve and a null with kind PCurve, curves becomes the p-curve, null,
  // null, with default limits in the last two places.
  std::vector<Curve*> curves;
  std::vector<YaxCrvLimits> limits;
  for (YaxGeometry* image : iImages) {
    Curve* curve = image && image->IsATypeOf(iKind) ? static_cast<Curve*>(image) : nullptr;
    curves.push_back(curve);
    limits.push_back(curve ? curve->GetLimits() : YaxCrvLimits());
  }
  // The leading arguments go ahead of the common ones: the 2D chain takes its sketch there, the
  // chain in space takes none.
  return std::make_unique<Chain>(iLeading..., iConfiguration, static_cast<int>(curves.size()), curves.data(),
                                 limits.data(), iOrientations.data(), 0.0, 1);
}

YaxCSSketch* SolverSketchOf(const VarTezGeometry& iShadow) {
  const VarTezGeometry* support = iShadow.GetSketchSupport();
  YaxCSGeometry* sketch = support ? support->GetTezGeometry() : nullptr;
  // The type is tested before the cast; a shadow without support, or whose support has no solver
  // sketch, gives null.
  return sketch && sketch->GetType() == YaxTezType::Sketch ? static_cast<YaxCSSketch*>(sketch) : nullptr;
}

// The plane of a shadow's sketch support: through its origin, with its normal.
YaxMathPlane SketchPlaneOf(const VarTezGeometry& iShadow) {
  // The support is dereferenced untested, so this may be called just for a shadow known to have
  // one.
  const VarTezGeometry& sketch = *iShadow.GetSketchSupport();
  return YaxMathPlane(PointOf(sketch), DirectionOf(sketch));
}

// A cone is started on the side of a point that lies on it.
void HelpConeFromPoint(YaxVariationalModel& iModel, YaxCSGeomConstraint& ioConstraint, VarTezGeometry& iCone,
                       VarTezGeometry& iPoint) {
  YaxGeometry* source = nullptr;
  YaxBody* body = nullptr;
  iCone.GetGeometry(source, body);
  YaxSurParam parameter;
  const YaxMathPoint point = PointOf(iPoint);
  // Just the return code is used: a non-zero code leaves the constraint without a help point. The
  // parameter found is ignored, since the solver is given the point itself.
  if (YaxVarGeoTools::ComputeProjectedPoint(iModel.GetFactory(), iModel.GetConfig(),
                                            YaxTezGMTools::GetSurface(source), point, parameter) != 0)
    return;
  double coordinates[3];
  point.GetCoord(coordinates);
  ioConstraint.UpdateHelpPoint(iCone.GetCSGeometryLeaf(), coordinates);
}

// A rigid surface is started at the (u, v) nearest to the point.
void HelpSurfaceFromPoint(YaxVariationalModel& iModel, YaxCSGeomConstraint& ioConstraint,
                          VarTezGeometry& iSurface, VarTezGeometry& iPoint) {
  const Images images(iModel, iSurface);
  // A (u, v) pair means something on one surface only, so a shadow with no image or with several
  // gets no help parameters.
  if (images.Get().size() != 1) return;
  YaxSurParam parameter;
  if (YaxVarGeoTools::ComputeProjectedPoint(iModel.GetFactory(), iModel.GetConfig(),
                                            AsSurface(images.Get()[0]), PointOf(iPoint), parameter) != 0)
    return;
  ioConstraint.UpdateHelpParameters(iSurface.GetCSGeometryLeaf(), parameter.GetU(), parameter.GetV());
}

// A rigid curve is started at its parameter nearest to the point (in the sketch's plane for a curve
// on a sketch).
void HelpCurveFromPoint(YaxVariationalModel& iModel, YaxCSGeomConstraint& ioConstraint,
                        VarTezGeometry& iCurve, VarTezGeometry& iPoint) {
  // Declared ahead of the chain so that it is destroyed after it: the chain is built on curves
  // that the destructor of Images removes.
  const Images images(iModel, iCurve);
  YaxMathPoint point = PointOf(iPoint);
  std::unique_ptr<YaxCSCurve> chain;
  if (iCurve.GetSketchSupport()) {
    // The sketch support decides which kind of image counts, p-curves here and curves in space in
    // the other branch; images of the other kind become empty entries.
    chain = MakeChain<YaxPCurve, YaxCSCurve2DGM>(images.Get(), images.Orientations(), YaxGeometryType::PCurve,
                                                 iModel.GetConfig(), SolverSketchOf(iCurve));
    // The chain lies in the sketch, so the point is first brought into that plane. This has to
    // come before its coordinates are copied for the search.
    point = SketchPlaneOf(iCurve).Project(point);
  } else {
    chain = MakeChain<YaxCurve, YaxCSCurveGM>(images.Get(), images.Orientations(), YaxGeometryType::Curve,
                                              iModel.GetConfig());
  }
  double at[3];
  point.GetCoord(at);
  double parameter = 0.0;
  // A failed search still starts the curve, at 0.0; the reset discards whatever the call may have
  // left in the variable. The surface case differs, as a failure there sets no help at all.
  if (!chain->ComputeDistanceMinParameter(at, parameter)) parameter = 0.0;
  ioConstraint.UpdateHelpParameter(iCurve.GetCSGeometryLeaf(), parameter);
}

// The p-curve of a 2D line's source edge as a one-piece chain on the sketch, or null when the edge
// gives none.
std::unique_ptr<YaxCSCurve2DGM> LineChainOnSketch(YaxVariationalModel& iModel, const VarTezGeometry& iLine,
                                                  YaxCSSketch* iSketch) {
  YaxGeometry* source = nullptr;
  YaxBody* body = nullptr;
  iLine.GetGeometry(source, body);
  // A source that is a manifold is represented by its first cell alone, so a line made of several
  // edges is measured by its first edge. An empty manifold ends as null.
  if (source && source->IsATypeOf(YaxGeometryType::CellManifold)) {
    const auto* manifold = static_cast<const YaxCellManifold*>(source);
    source = manifold->GetCells().empty() ? nullptr : manifold->GetFirstCell();
  }
  YaxCurve* curve = nullptr;
  int sense = 1;
  // The edge must have a recognised canonical type and its curve must be a p-curve, since the 2D
  // chain takes no curve in space. The call also fills in the sense, which becomes the orientation
  // of the single piece.
  if (!source || YaxTezGMTools::GetEdgeCanonicity(source, curve, sense) == YaxTezGMGeoType_None || !curve ||
      !curve->IsATypeOf(YaxGeometryType::PCurve))
    return nullptr;
  YaxPCurve* pcurve = static_cast<YaxPCurve*>(curve);
  const YaxCrvLimits limits = pcurve->GetLimits();
  // A chain of one piece: the addresses of the curve, its limits and its sense stand in for arrays
  // of length one.
  return std::make_unique<YaxCSCurve2DGM>(iSketch, iModel.GetConfig(), 1, &pcurve, &limits, &sense, 0.0, 1);
}

// A rigid curve on a sketch is started nearest to a 2D line of the sketch, or at 0.0 when no nearest
// point is found. Without a second curve (a 3D line, or a 2D line whose edge gives no p-curve) there
// is nothing to measure from, and the curve keeps no help parameter.
void HelpCurveFromLine(YaxVariationalModel& iModel, YaxCSGeomConstraint& ioConstraint, VarTezGeometry& iCurve,
                       VarTezGeometry& iLine) {
  if (!iCurve.GetSketchSupport() || iLine.GetType() != YaxTezType::Line2D) return;
  YaxCSSketch* sketch = SolverSketchOf(iCurve);
  // The line's chain is made on the sketch of the curve, so that both are measured in the same
  // parameters. It comes before the images so that none are created when the line gives no chain.
  const std::unique_ptr<YaxCSCurve2DGM> line = LineChainOnSketch(iModel, iLine, sketch);
  if (!line) return;
  const Images images(iModel, iCurve);
  const auto curve = MakeChain<YaxPCurve, YaxCSCurve2DGM>(
      images.Get(), images.Orientations(), YaxGeometryType::PCurve, iModel.GetConfig(), sketch);
  double parameter = 0.0;
  if (!curve->ComputeDistanceMinParameter(*line, parameter)) parameter = 0.0;
  ioConstraint.UpdateHelpParameter(iCurve.GetCSGeometryLeaf(), parameter);
}

// Two geometries fill at most two roles, so at most one of these cases applies to a pair. Other
// pairs, such as two points or a line and a cone, leave the constraint without help data. Both
// geometries must be non-null.
void ComputeHelpData(YaxVariationalModel& iModel, YaxCSGeomConstraint& ioConstraint, VarTezGeometry* iFirst,
                     VarTezGeometry* iSecond) {
  const Roles roles(iFirst, iSecond);
  VarTezGeometry* point = roles[Role::Point];
  if (point && roles[Role::Cone]) HelpConeFromPoint(iModel, ioConstraint, *roles[Role::Cone], *point);
  if (point && roles[Role::RigidSurface])
    HelpSurfaceFromPoint(iModel, ioConstraint, *roles[Role::RigidSurface], *point);
  if (point && roles[Role::RigidCurve])
    HelpCurveFromPoint(iModel, ioConstraint, *roles[Role::RigidCurve], *point);
  if (roles[Role::Line] && roles[Role::RigidCurve])
    HelpCurveFromLine(iModel, ioConstraint, *roles[Role::RigidCurve], *roles[Role::Line]);
}

void OrientOnTorus(YaxVariationalModel& iModel, YaxVarTezCoincidence& ioCoincidence, VarTezGeometry* iFirst,
                   VarTezGeometry* iSecond) {
  const Roles roles(iFirst, iSecond);
  // For a pair other than a circle and a torus at least one of the two roles is null, the answer
  // is AsFound, and the coincidence keeps the orientation it was created with.
  const YaxTezTorusOrientation orientation = YaxVarGeoTools::ComputeCircleTorusOrientation(
      roles[Role::Circle], roles[Role::Torus], AngularToleranceOf(&iModel));
  if (orientation != YaxTezTorusOrientationAsFound) ioCoincidence.SetCircleTorusOrientation(orientation);
}

// ---- Objects by type

template <class Dimension>
std::unique_ptr<YaxCSGeomConstraint> WithRadius(double iValue) {
  auto constraint = std::make_unique<Dimension>();
  constraint->SetTargetRadius(iValue);
  return constraint;
}

// The value is used by distances, angles and radii and ignored by the other types. It is stored as
// given, so an angle must already be in the solver's convention. A type without a case gives null.
std::unique_ptr<YaxCSGeomConstraint> MakeByType(YaxTezType iType, double iValue) {
  switch (iType) {
    case YaxTezType::Distance: {
      auto distance = std::make_unique<YaxVarTezDistance>();
      distance->SetTargetDistance(iValue);
      return distance;
    }
    case YaxTezType::Angle: {
      auto angle = std::make_unique<YaxVarTezAngle>();
      angle->SetTargetAngle(iValue);
      return angle;
    }
    case YaxTezType::ApexAngle: {
      auto angle = std::make_unique<YaxVarTezApexAngle>();
      angle->SetTargetAngle(iValue);
      return angle;
    }
    case YaxTezType::Parallelism: return std::make_unique<YaxCSParallelism>();
    case YaxTezType::Perpendicularity: return std::make_unique<YaxCSPerpendicularity>();
    case YaxTezType::Coincidence: return std::make_unique<YaxVarTezCoincidence>();
    case YaxTezType::Tangency: return std::make_unique<YaxVarTezTangency>();
    case YaxTezType::Radius: return WithRadius<YaxVarTezRadius>(iValue);
    case YaxTezType::MajorRadius: return WithRadius<YaxVarTezMajorRadius>(iValue);
    case YaxTezType::MinorRadius: return WithRadius<YaxVarTezMinorRadius>(iValue);
    case YaxTezType::Concentricity: return std::make_unique<YaxCSConcentricity>();
    case YaxTezType::Coaxiality: return std::make_unique<YaxCSCoaxiality>();
    case YaxTezType::Symmetry: return std::make_unique<YaxVarTezSymmetry>();
    default: return nullptr;
  }
}

// Gates the start data in CreateTezConstraint: constraints of other types are created without it,
// even when both geometries are given.
bool NeedsHelpData(YaxTezType iType) {
  return iType == YaxTezType::Distance || iType == YaxTezType::Coincidence || iType == YaxTezType::Tangency;
}

bool IsLinePlaneShadowPair(const VarTezGeometry* iFirst, const VarTezGeometry* iSecond) {
  return iFirst && iSecond && YaxVarGeoTools::IsLinePlanePair(iFirst->GetType(), iSecond->GetType());
}

// ---- The incremental solver's leaves

YaxMathVector DirectionOfLeaf(const YaxITezGeometryLeaf& iLeaf) {
  // The x axis is the answer for a leaf type that has no case below, so the result is a usable
  // vector and never an uninitialised one.
  double direction[3] = {1.0, 0.0, 0.0};
  switch (iLeaf.GetType()) {
    case YaxTezType::Line: static_cast<const YaxITezLine&>(iLeaf).GetDirection(direction); break;
    case YaxTezType::Plane: static_cast<const YaxITezPlane&>(iLeaf).GetNormal(direction); break;
    case YaxTezType::Line2D: {
      static_cast<const YaxITezLine2D&>(iLeaf).GetDirection(direction[0], direction[1]);
      // With z at 0 the cross product of two 2D lines lies along z, which lets SignOf2DPair
      // compare it with the fixed sketch normal.
      direction[2] = 0.0;
      break;
    }
    default: break;
  }
  return YaxMathVector(direction);
}

// The incremental solver's 2D leaves lie in z = 0.
const YaxMathVector kIncrementalSketchNormal(0.0, 0.0, 1.0);

}  // namespace

// ---- Angles

void YaxVarGeoTools::ConvertAngleValue(YaxVariationalModel* iModel, VarTezGeometry* iFirst,
                                       VarTezGeometry* iSecond, VarTezGeometry* iThird, double& ioValue,
                                       double* oFactor, double* oOffset) {
  const double angular = AngularToleranceOf(iModel);
  // The factor and the offset describe one map, so they are written together or not at all.
  const bool mapped = oFactor && oOffset;
  // The identity map is the default: with either geometry missing the value stays as it is, and
  // the caller reads factor 1 and offset 0.
  double factor = 1.0, offset = 0.0;
  if (iFirst && iSecond) {
    if (IsLinePlaneShadowPair(iFirst, iSecond)) {
      // The pair may come in either order, but the conversion needs the line's direction and the
      // plane's normal in fixed places.
      const bool lineFirst = IsLineType(iFirst->GetType());
      VarTezGeometry& line = lineFirst ? *iFirst : *iSecond;
      VarTezGeometry& plane = lineFirst ? *iSecond : *iFirst;
      const LinePlaneConversion converted =
          ConvertLinePlane(ioValue, iThird != nullptr, DirectionOf(line), DirectionOf(plane), angular);
      ioValue = converted.value;
      factor = -1.0;
      offset = converted.offset;
    }
    // The sign is applied to the value, the factor and the offset alike, so that new value =
    // factor * old value + offset still holds. Two 2D lines turning clockwise take 30 degrees to
    // -30 with factor -1 and offset 0; a line-plane pair gets sign 1 and keeps its conversion.
    const double sign = SignFor2DAngle(iFirst, iSecond, iThird);
    ioValue *= sign;
    factor *= sign;
    offset *= sign;
  }
  if (mapped) {
    *oFactor = factor;
    *oOffset = offset;
  }
}

bool YaxVarGeoTools::ChangeSignFor2DAngle(YaxVariationalModel* iModel, VarTezGeometry* iFirst,
                                          VarTezGeometry* iSecond, VarTezGeometry* iThird) {
  // True exactly when ConvertAngleValue would apply the negative sign to a value for the same
  // geometries; nothing is converted here.
  return SignFor2DAngle(iFirst, iSecond, iThird) < 0.0;
}

YaxTezTorusOrientation YaxVarGeoTools::ComputeCircleTorusOrientation(VarTezGeometry* iCircle,
                                                                     VarTezGeometry* iTorus,
                                                                     double iAngularTolerance) {
  if (!iCircle || !iTorus || iCircle->GetType() != YaxTezType::Circle ||
      iTorus->GetType() != YaxTezType::Torus)
    return YaxTezTorusOrientationAsFound;
  // The cross product vanishes for parallel and for opposite directions, so a circle normal of (0,
  // 0, 1) and a torus axis of (0, 0, -1) count as coaxial. Perpendicular unit vectors give norm 1
  // and so a meridian. Any tilt not below the tolerance is taken as a meridian too.
  return (DirectionOf(*iCircle) ^ DirectionOf(*iTorus)).Norm() < iAngularTolerance
             ? YaxTezTorusOrientationCoaxial
             : YaxTezTorusOrientationMeridian;
}

// Same decision as for shadows, but the directions are read from the solver's own leaves and thus
// follow their current position.
YaxTezTorusOrientation YaxVarGeoTools::ComputeCircleTorusOrientation(YaxCSGeometryLeaf* iCircle,
                                                                     YaxCSGeometryLeaf* iTorus,
                                                                     double iAngularTolerance) {
  if (!iCircle || !iTorus || iCircle->GetType() != YaxTezType::Circle ||
      iTorus->GetType() != YaxTezType::Torus)
    return YaxTezTorusOrientationAsFound;
  YaxMathVector normal, axis;
  double x = 0.0, y = 0.0, z = 0.0;
  // The three coordinates are reused for both leaves, so the normal must be stored before the
  // torus is read.
  static_cast<YaxCSCircle*>(iCircle)->GetNormal(x, y, z);
  normal.SetCoord(x, y, z);
  static_cast<YaxCSTorus*>(iTorus)->GetNormal(x, y, z);
  axis.SetCoord(x, y, z);
  return (normal ^ axis).Norm() < iAngularTolerance ? YaxTezTorusOrientationCoaxial
                                                    : YaxTezTorusOrientationMeridian;
}

// ---- Constraints

YaxCSGeomConstraint* YaxVarGeoTools::CreateTezConstraint(YaxVariationalModel* iModel, YaxTezType iType,
                                                         double iValue, VarTezGeometry* iFirst,
                                                         VarTezGeometry* iSecond, VarTezGeometry* iThird,
                                                         double* ioSecondValue) {
  if (!iModel) return nullptr;
  // The solver compares directions: a line along a plane is normal to its normal.
  if (IsLinePlaneShadowPair(iFirst, iSecond)) {
    // Parallelism and perpendicularity trade places for a line and a plane. Both return at once,
    // as neither takes a value or help data.
    if (iType == YaxTezType::Parallelism) return new YaxCSPerpendicularity();
    if (iType == YaxTezType::Perpendicularity) return new YaxCSParallelism();
  }
  if (iType == YaxTezType::Angle && iFirst && iSecond) {
    ConvertAngleValue(iModel, iFirst, iSecond, iThird, iValue);
    // A second value goes through the same conversion as the first, so both stay in one
    // convention. For a line and a plane the factor is -1 and reverses their order: 20 and 50
    // degrees become 70 and 40.
    if (ioSecondValue) ConvertAngleValue(iModel, iFirst, iSecond, iThird, *ioSecondValue);
  }
  // Made only after the angle has been converted, because the target is set at creation.
  std::unique_ptr<YaxCSGeomConstraint> constraint = MakeByType(iType, iValue);
  if (!constraint) return nullptr;
  // Both geometries are needed here, since sorting them by role dereferences them.
  if (NeedsHelpData(iType) && iFirst && iSecond) {
    ComputeHelpData(*iModel, *constraint, iFirst, iSecond);
    // The cast relies on MakeByType building a YaxVarTezCoincidence for this type.
    if (iType == YaxTezType::Coincidence)
      OrientOnTorus(*iModel, static_cast<YaxVarTezCoincidence&>(*constraint), iFirst, iSecond);
  }
  // Ownership passes to the caller, as it does for the two objects returned early above.
  return constraint.release();
}

YaxITezConstraint* YaxVarGeoTools::CreateTezConstraint(YaxVariationalModel* iModel, YaxITezAdvanced* iSolver,
                                                       YaxRuxRelationEnum::RelType iRelationType,
                                                       double& ioValue, YaxITezGeometryLeaf* iFirst,
                                                       YaxITezGeometryLeaf* iSecond,
                                                       YaxITezGeometryLeaf* iThird) {
  // On this exit ioValue is left alone; past it, an angle may be converted in place, so the caller
  // reads back the value in the solver's convention and must not pass it in again as a relation
  // value.
  if (!iModel || !iSolver) return nullptr;
  using Rux = YaxRuxRelationEnum;
  Rux::RelType type = iRelationType;
  // Just these three relations depend on how the directions are measured; for the others the
  // geometries are not looked at before the switch.
  const bool orientable = type == Rux::ParallelismConstraint || type == Rux::PerpendicularityConstraint ||
                          type == Rux::AngularConstraint;
  if (orientable && iFirst && iSecond) {
    const YaxTezType firstType = iFirst->GetType();
    const YaxTezType secondType = iSecond->GetType();
    // The same rules as for the shadows: parallelism and perpendicularity are swapped by changing
    // the type used in the switch, and an angle is converted. With no third leaf, 30 degrees
    // becomes 60.
    if (IsLinePlanePair(firstType, secondType)) {
      if (type == Rux::ParallelismConstraint)
        type = Rux::PerpendicularityConstraint;
      else if (type == Rux::PerpendicularityConstraint)
        type = Rux::ParallelismConstraint;
      else {
        const bool lineFirst = IsLineType(firstType);
        ioValue =
            ConvertLinePlane(ioValue, iThird != nullptr, DirectionOfLeaf(lineFirst ? *iFirst : *iSecond),
                             DirectionOfLeaf(lineFirst ? *iSecond : *iFirst), AngularToleranceOf(iModel))
                .value;
      }
    }
    if (firstType == YaxTezType::Line2D && secondType == YaxTezType::Line2D)
      ioValue *= SignOf2DPair(DirectionOfLeaf(*iFirst), DirectionOfLeaf(*iSecond), kIncrementalSketchNormal);
  }
  // The constraints are created through the solver's factory, unlike the heap objects that the
  // other overload hands over.
  YaxITezFactory* factory = iSolver->GetFactory();
  YaxITezDimension* dimension = nullptr;
  switch (type) {
    // Relations without a value return directly; those with one leave the switch through
    // dimension, so that the value is set in a single place.
    case Rux::CoincidenceConstraint: return YaxITezCoincidence::Create(factory, iFirst, iSecond);
    case Rux::ParallelismConstraint: return YaxITezParallelism::Create(factory, iFirst, iSecond);
    case Rux::PerpendicularityConstraint: return YaxITezPerpendicularity::Create(factory, iFirst, iSecond);
    case Rux::TangencyConstraint: return YaxITezTangency::Create(factory, iFirst, iSecond);
    case Rux::SymmetryConstraint: return YaxITezSymmetry::Create(factory, iFirst, iSecond, iThird);
    case Rux::AngularConstraint: dimension = YaxITezAngle::Create(factory, iFirst, iSecond, iThird); break;
    case Rux::DistanceConstraint:
      dimension = YaxITezDistance::Create(factory, iFirst, iSecond, iThird);
      break;
    case Rux::RadiusConstraint: dimension = YaxITezRadius::Create(factory, iFirst); break;
    case Rux::ApexAngleConstraint: dimension = YaxITezApexAngle::Create(factory, iFirst); break;
    case Rux::MajorRadiusConstraint: dimension = YaxITezMajorRadius::Create(factory, iFirst); break;
    case Rux::MinorRadiusConstraint: dimension = YaxITezMinorRadius::Create(factory, iFirst); break;
    default: return nullptr;
  }
  // Creation may have given null, which is then returned without a value being set.
  if (dimension) dimension->SetValue(ioValue);
  return dimension;
}

// ---- Kinds

namespace {

// The constraint kinds that two canonical types admit, upper triangle by rows: row a holds the
// partners a to 10.
constexpr std::array<std::array<unsigned, 11>, 11> kConstraintKinds = {{
    {33, 33, 33, 1, 33, 33, 1, 33, 1, 0, 0},
    {55, 40, 40, 55, 41, 1, 32, 0, 0, 22},
    {63, 41, 55, 55, 23, 33, 23, 1, 22},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {55, 40, 8, 40, 8, 0, 22},
    {41, 8, 40, 8, 0, 0},
    {9, 8, 8, 0, 0},
    {41, 8, 0, 0},
    {9, 0, 0},
    {0, 0},
    {22},
}};
// The highest type that may index the table. The table has 11 rows, so this must not exceed 10.
constexpr int kLastKindType = static_cast<int>(YaxVarGeoType::Unknown);

}  // namespace

// The order of the types does not matter. The result is a mask of kinds, and 0 means that the pair
// admits none or that a type is out of range.
unsigned YaxVarGeoTools::GetConstraintKinds(int iFirstType, int iSecondType) {
  const int low = std::min(iFirstType, iSecondType);
  const int high = std::max(iFirstType, iSecondType);
  if (low < 0 || high > kLastKindType) return 0;
  // Row low starts at partner low, hence the difference as column: types 4 and 2 read row 2, entry
  // 2, which is 55. As high is at most 10, the index never reaches the unfilled tail of a shorter
  // row.
  return kConstraintKinds[static_cast<std::size_t>(low)][static_cast<std::size_t>(high - low)];
}

// Gives the bit to look for in the mask of GetConstraintKinds. Relations on a single geometry,
// such as a radius, have no bit, and 0 matches no mask.
unsigned YaxVarGeoTools::GetConstraintKindBit(YaxRuxRelationEnum::RelType iRelationType) {
  using Rux = YaxRuxRelationEnum;
  switch (iRelationType) {
    case Rux::CoincidenceConstraint: return YaxVarKindCoincidence;
    case Rux::ParallelismConstraint: return YaxVarKindParallelism;
    case Rux::PerpendicularityConstraint: return YaxVarKindPerpendicularity;
    case Rux::TangencyConstraint: return YaxVarKindTangency;
    case Rux::AngularConstraint: return YaxVarKindAngle;
    case Rux::DistanceConstraint: return YaxVarKindDistance;
    default: return 0;
  }
}

// ---- Names and moves

YaxUnicodeString YaxVarGeoTools::GetGeometryName(const YaxGeometry* iGeometry) {
  if (!iGeometry) return YaxUnicodeString("Null Geom");
  // Kept for a dimension other than 0, 1 or 2. An edge with tag 12 is named E_12.
  const char* prefix = "XXX_";
  switch (YaxTezGMTools::GetDimension(iGeometry)) {
    case 0: prefix = "V_"; break;
    case 1: prefix = "E_"; break;
    case 2: prefix = "F_"; break;
    default: break;
  }
  // Printed as a signed number, as the names in stored traces are.
  return YaxUnicodeString(std::string(prefix) +
                          std::to_string(static_cast<int>(iGeometry->GetPersistentTag())));
}

void YaxVarGeoTools::ApplyTransformation(YaxCSGeometryLeaf* iLeaf,
                                         const YaxVariationalTransformation* iTransformation) {
  if (!iLeaf || !iTransformation) return;
  // A 2D transformation has no rigid part in space: the leaf takes the identity.
  double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // Together with the identity matrix this is a move that changes nothing, and it is what the leaf
  // gets when GetMathTransformation writes no rigid part.
  double vector[3] = {0, 0, 0};
  iTransformation->GetMathTransformation(matrix, vector);
  iLeaf->ApplyTransformation(matrix, vector);

  YaxRawColldouble deltas;
  iTransformation->GetParametersTransformation(deltas);
  // Without deltas the transformation is purely rigid and done. The test must come before the
  // first delta is read; the collection counts from 1.
  if (deltas.Size() == 0) return;
  const double first = deltas[1];
  switch (iLeaf->GetType()) {
    case YaxTezType::Circle: {
      auto* circle = static_cast<YaxCSCircle*>(iLeaf);
      // Deltas are added to the current value, so a radius of 10 with a delta of 2.5 becomes 12.5,
      // and applying the same transformation again adds it once more.
      circle->SetRadius(circle->GetRadius() + first);
      break;
    }
    case YaxTezType::Cylinder: {
      auto* cylinder = static_cast<YaxCSCylinder*>(iLeaf);
      cylinder->SetRadius(cylinder->GetRadius() + first);
      break;
    }
    case YaxTezType::Cone: {
      auto* cone = static_cast<YaxCSCone*>(iLeaf);
      // For a cone the delta is an angle and not a length.
      cone->SetAngle(cone->GetAngle() + first);
      break;
    }
    case YaxTezType::Sphere: {
      auto* sphere = static_cast<YaxCSSphere*>(iLeaf);
      sphere->SetRadius(sphere->GetRadius() + first);
      break;
    }
    case YaxTezType::Torus: {
      auto* torus = static_cast<YaxCSTorus*>(iLeaf);
      torus->SetMajorRadius(torus->GetMajorRadius() + first);
      // The second delta belongs to the minor radius and is read only when there are exactly two.
      // Radii 20 and 5 with deltas 1 and 0.5 become 21 and 5.5; with one delta the minor radius
      // stays 5.
      if (deltas.Size() == 2) torus->SetMinorRadius(torus->GetMinorRadius() + deltas[2]);
      break;
    }
    // Other leaf types have no parameter to change here; they keep the rigid move already applied
    // and their deltas are ignored.
    default: break;
  }
}
