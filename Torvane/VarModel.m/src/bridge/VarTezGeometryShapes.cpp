// New modeler geometry for a moved solver-side geometry: images of its rigid curves or surface, and
// canonical surfaces and circles whose shape follows the solved sizes.
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxSurface.h"
#include "YaxTezGMTools.h"
#include "YaxTransfoManager.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// The mode in which the transformation manager moves copies.
constexpr int kTransformationMode = 10;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// The factory's margins: eps1 for the torus centre, angles and relative sizes, eps2 for points.
struct Margins {
  double resolution;
  double modelSize;
  double eps1;
  double eps2;
};

Margins MarginsOf(const YaxGeoFactory& iFactory) {
  const YaxTolerance& tolerance = iFactory.GetTolerance();
  return {iFactory.GetResolution(), iFactory.GetModelSize(), tolerance.GetAngularEpsilon(),
          tolerance.GetLinearEpsilon()};
}

// The box is centred on the origin and its border counts as inside. With a model size of 1000 and
// a margin of 0.01, x = 1000.005 passes and x = 1000.02 does not.
bool IsInModelBox(const YaxMathPoint& iPoint, double iModelSize, double iMargin) {
  const double limit = iModelSize + iMargin;
  return std::fabs(iPoint.GetX()) <= limit && std::fabs(iPoint.GetY()) <= limit &&
         std::fabs(iPoint.GetZ()) <= limit;
}

YaxMathPoint CentreOf(const double iCoordinates[6]) {
  return YaxMathPoint(iCoordinates[0], iCoordinates[1], iCoordinates[2]);
}

YaxMathVector AxisOf(const double iCoordinates[6]) {
  return YaxMathVector(iCoordinates[3], iCoordinates[4], iCoordinates[5]);
}

YaxGeometryType SurfaceKindOf(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Cylinder: return YaxGeometryType::Cylinder;
    case YaxTezType::Cone: return YaxGeometryType::Cone;
    case YaxTezType::Sphere: return YaxGeometryType::Sphere;
    default: return YaxGeometryType::Torus;
  }
}

YaxSurface* SurfaceOfCell(YaxCell* iCell) {
  if (!iCell || !iCell->IsATypeOf(YaxGeometryType::Face)) return nullptr;
  return static_cast<YaxFace*>(iCell)->GetSurface();
}

// The image of one geometry under a similarity, made in iFactory; null when none could be made.
YaxGeometry* ImageOf(YaxGeometry* iGeometry, const YaxMathTransformation& iMap, YaxGeoFactory* iFactory,
                     YaxSoftwareConfiguration* iConfiguration) {
  if (!iGeometry || !iFactory) return nullptr;
  YaxTransfoManager manager(iMap, iFactory, kTransformationMode, iConfiguration);
  manager.Add(iGeometry);
  manager.Run();
  return manager.ReadImage(iGeometry);
}

// A frame on the axis through iOrigin along iAxis, its first two directions normal to the axis.
YaxMathAxis FrameOnAxis(const YaxMathPoint& iOrigin, const YaxMathVector& iAxis) {
  YaxMathVector first, second;
  YaxMathPlane(iOrigin, iAxis).GetDirections(first, second);
  return YaxMathAxis(iOrigin, first, second, iAxis.GetNormalized());
}

}  // namespace

// The two lists stay in step with the rigid elements: an image that could not be made is stored as
// null in its place, so index i means the same element in both lists and oCount is their length.
// Without a factory all images are null.
void VarTezGeometry::CreateTransformedCurvesOrSurfaces(YaxGeoFactory* iFactory, int& oCount,
                                                       std::vector<YaxGeometry*>& oImages,
                                                       std::vector<int>& oOrientations) const {
  oCount = static_cast<int>(_rigidElements.size());
  oImages.clear();
  oOrientations.clear();
  if (oCount == 0) return;
  YaxGeoFactory* working = iFactory ? iFactory->GetWorkingFactory() : nullptr;
  YaxSoftwareConfiguration* configuration = _model ? _model->GetConfig() : nullptr;
  for (const RigidElement& element : _rigidElements) {
    YaxGeometry* geometry = element.geometry;
    if (geometry && geometry->IsATypeOf(YaxGeometryType::CellManifold) && geometry->GetDimension() == 2)
      geometry = YaxTezGMTools::GetSurface(geometry);
    // The map is the whole placement, base placement included, unlike the canonical surfaces
    // below, which follow the saved motion.
    YaxGeometry* image = ImageOf(geometry, _rigidPlacement, working, configuration);
    oImages.push_back(image);
    oOrientations.push_back(geometry ? element.orientation : 1);
  }
}

// Tries to build one new canonical surface for each distinct face surface of the manifold, with
// the axis moved by the saved motion and the sizes from _parameters, so a solved motion must have
// been saved before. On an early false, what was already appended stays in the lists. The two
// lists need not have equal length, as a face whose new size is unusable adds no new surface.
bool VarTezGeometry::CreateTransformedGeometry(YaxGeoFactory* iFactory, YaxListPtrYaxGeometry& oFaceSurfaces,
                                               YaxListPtrYaxGeometry& oNewSurfaces, bool iOnlyFirst) const {
  YaxGeoFactory* working = iFactory ? iFactory->GetWorkingFactory() : nullptr;
  if (!working) return false;
  const Margins margins = MarginsOf(*iFactory);
  YaxMathTransformation map;
  _savedTransformation.GetMathTransformation(map);

  const YaxMathPoint centre = CentreOf(_coordinates);
  switch (_type) {
    case YaxTezType::Torus:
      if (!IsInModelBox(centre, margins.modelSize, margins.eps1)) return false;
      break;
    case YaxTezType::Sphere:
    case YaxTezType::Cylinder:
      if (!IsInModelBox(centre, margins.modelSize, margins.eps2)) return false;
      break;
    case YaxTezType::Cone: break;
    default: return false;
  }
  if (!_geometry || !_geometry->IsATypeOf(YaxGeometryType::CellManifold)) return false;
  const auto& cells = static_cast<const YaxCellManifold*>(_geometry)->GetCells();

  const YaxGeometryType kind = SurfaceKindOf(_type);
  // The faces of one manifold often share their surface, and the caller may gather many manifolds.
  std::unordered_set<const YaxGeometry*> listed(oFaceSurfaces.begin(), oFaceSurfaces.end());
  bool answer = false;
  for (YaxCell* cell : cells) {
    YaxSurface* surface = SurfaceOfCell(cell);
    if (surface && listed.contains(surface)) continue;
    oFaceSurfaces.Append(surface);
    listed.insert(surface);
    if (!surface) return false;
    // One face of another kind ends the whole call, because the stored sizes describe only the
    // kind that matches _type.
    const YaxSurface* canonical = surface->GetCanonicalSurface();
    if (!canonical || !canonical->IsATypeOf(kind)) return false;
    answer = true;
    const YaxMathAxis axis = map * canonical->GetAxisSystem();
    const YaxSurLimits& limits = canonical->GetLimits();
    YaxGeometry* made = nullptr;
    switch (_type) {
      case YaxTezType::Torus:
        made = working->CreateTorus(axis, _parameters[0], _parameters[1], limits);
        break;
      case YaxTezType::Sphere:
        if (_parameters[0] > margins.resolution) made = working->CreateSphere(axis, _parameters[0], limits);
        break;
      case YaxTezType::Cone: {
        // The distance from the reference circle to the apex is kept: r tan(new angle) = r0 tan(old).
        const auto* cone = static_cast<const YaxCone*>(canonical);
        // The stored cone angle and the factory's add up to 90 degrees: a stored 30 becomes 60.
        // With an old radius of 10, an old factory angle of 60 and a new stored angle of 45, the
        // new radius is 10 * 1.732 / 1 = 17.32.
        const double angle = kHalfPi - _parameters[0];
        // A stored angle close to 90 degrees makes the factory angle close to 0, and the division
        // by its tangent would blow up.
        if (std::fabs(_parameters[0] - kHalfPi) > margins.eps1)
          made = working->CreateCone(axis, cone->GetRadius() * std::tan(cone->GetAngle()) / std::tan(angle),
                                     angle, limits);
        break;
      }
      default: made = working->CreateCylinder(axis, _parameters[0], limits); break;
    }
    if (made) oNewSurfaces.Append(made);
    if (iOnlyFirst && made) return answer;
  }
  // A cylinder counts as handled as soon as the manifold has a cell, even if all its surfaces were
  // listed by earlier calls; the other types then answer false.
  if (_type == YaxTezType::Cylinder && !cells.empty()) return true;
  return answer;
}

// Gives up to two independent answers: a new geometry as the return value, and a map from the old
// shape to the new one through ioTransformation. Either can be there without the other. Apart from
// the cone branch, oTransformationSet is written only when a map is found, so the caller must pass
// it in as false.
YaxGeometry* VarTezGeometry::CreateTransformedGeometry(YaxGeoFactory* iFactory, bool& oTransformationSet,
                                                       YaxMathTransformation& ioTransformation,
                                                       bool iAllowCreate) const {
  YaxGeoFactory* working = iFactory ? iFactory->GetWorkingFactory() : nullptr;
  if (!working) return nullptr;
  const Margins margins = MarginsOf(*iFactory);
  YaxMathTransformation map;
  _savedTransformation.GetMathTransformation(map);
  const double size = _parameters[0];
  const double initialSize = _savedParameters[0];
  const YaxMathPoint centre = CentreOf(_coordinates);
  // The scale divides by the initial size, so a shape that started or ended with next to no radius
  // gets no map.
  const bool bothSized = size > margins.resolution && initialSize > margins.resolution;

  // The map of the old shape onto the new: the motion, then a scaling about the moved centre.
  auto scaledMap = [&]() { return YaxMathTransformation(centre, size / initialSize) * map; };

  switch (GetType()) {
    case YaxTezType::Circle2D:
    case YaxTezType::Circle: {
      if (!IsInModelBox(centre, margins.modelSize, margins.eps2)) return nullptr;
      YaxGeometry* circle = nullptr;
      // iAllowCreate decides on the new circle only; the map below is given in either case.
      if (size > margins.resolution && iAllowCreate)
        circle = working->CreateCircle(size, YaxMathPlane(centre, AxisOf(_coordinates)));
      // An initial radius of 10 solved to 15 gives a scaling by 1.5 after the motion.
      if (bothSized) {
        oTransformationSet = true;
        ioTransformation = scaledMap();
      }
      return circle;
    }
    case YaxTezType::Cylinder:
    case YaxTezType::Sphere: {
      YaxGeometry* surface = FirstTransformedSurface(working);
      if (bothSized) {
        oTransformationSet = true;
        ioTransformation = scaledMap();
      }
      return surface;
    }
    case YaxTezType::Cone:
      return TransformedCone(working, margins.eps1, map, oTransformationSet, ioTransformation);
    case YaxTezType::Torus: {
      YaxGeometry* surface = FirstTransformedSurface(working);
      const double major = _parameters[0];
      const double minor = _parameters[1];
      // A torus gets a map only when both radii are unchanged, since a uniform scaling cannot
      // change them independently. The margin grows with the size: a major radius of 99 with eps1
      // = 1e-6 allows a difference below 1e-4.
      if (std::fabs(major - _savedParameters[0]) < (std::fabs(major) + 1.0) * margins.eps1 &&
          std::fabs(minor - _savedParameters[1]) < (std::fabs(minor) + 1.0) * margins.eps1) {
        oTransformationSet = true;
        ioTransformation = map;
      }
      return surface;
    }
    default: break;
  }

  return TransformedRigidOrDraftSupport(iFactory, working, oTransformationSet, ioTransformation,
                                        iAllowCreate);
}

// Fresh lists mean that no surface is skipped because of an earlier call. With the last argument
// true, made ends up with at most one item, and index 1 is the first of the list.
YaxGeometry* VarTezGeometry::FirstTransformedSurface(YaxGeoFactory* iWorking) const {
  YaxListPtrYaxGeometry faces, made;
  CreateTransformedGeometry(iWorking, faces, made, true);
  return made.IsEmpty() ? nullptr : made[1];
}

// Chooses between three cases: the same angle needs the motion alone, two usable angles need an
// extra stretch across the axis, and an angle near zero on one side gives neither map nor surface.
YaxGeometry* VarTezGeometry::TransformedCone(YaxGeoFactory* iWorking, double iEpsilon,
                                             const YaxMathTransformation& iMotion, bool& oTransformationSet,
                                             YaxMathTransformation& ioTransformation) const {
  const double size = _parameters[0];
  const double initialSize = _savedParameters[0];
  oTransformationSet = false;
  if (std::fabs(size - initialSize) < iEpsilon) {
    oTransformationSet = true;
    ioTransformation = iMotion;
  } else if (std::fabs(size) > iEpsilon && std::fabs(initialSize) > iEpsilon) {
    // The affinity is built on the moved axis, so it applies after the motion.
    const double ratio = std::tan(size) / std::tan(initialSize);
    // Scaling only across the axis leaves points on the axis in place, so the apex stays and the
    // opening changes: from 30 to 45 degrees the ratio is 1 / 0.577 = 1.732.
    const YaxMathTransformation affinity(FrameOnAxis(CentreOf(_coordinates), AxisOf(_coordinates)), ratio,
                                         ratio, 1.0);
    oTransformationSet = true;
    ioTransformation = affinity * iMotion;
  } else {
    return nullptr;
  }
  return FirstTransformedSurface(iWorking);
}

YaxGeometry* VarTezGeometry::TransformedRigidOrDraftSupport(YaxGeoFactory* iFactory, YaxGeoFactory* iWorking,
                                                            bool& oTransformationSet,
                                                            YaxMathTransformation& ioTransformation,
                                                            bool iAllowCreate) const {
  YaxGeometry* image = nullptr;
  // With several elements, or an orientation of -1, no image is made and the result stays null.
  if (_type == YaxTezType::RigidSurface && _rigidElements.size() == 1 && iAllowCreate &&
      _rigidElements.front().orientation != -1) {
    YaxSurface* surface = YaxTezGMTools::GetSurface(_rigidElements.front().geometry);
    // ioTransformation is read here, not written: the caller must bring in the map to use.
    if (surface) image = ImageOf(surface, ioTransformation, iWorking, _model ? _model->GetConfig() : nullptr);
  }
  if (_pullingDirection && iAllowCreate) {
    // A draft's pulling direction has no shape: the shape that follows is its support's.
    YaxVariationalBaseGeometry* base = GetRefEntity() ? GetRefEntity()->AsBaseGeometry() : nullptr;
    YaxVariationalGeometry* draft = base ? base->AsVariationalGeometry() : nullptr;
    YaxVariationalBaseGeometry* support = nullptr;
    // The support's own shadow runs the full choice again and fills the same two map outputs.
    if (draft && draft->GetDraftSupport(support) && support && support->AsVariationalGeometry()) {
      if (VarTezGeometry* supportShadow = support->GetVarTezGeometry())
        supportShadow->CreateTransformedGeometry(iFactory, oTransformationSet, ioTransformation, true);
    }
  }
  return image;
}
