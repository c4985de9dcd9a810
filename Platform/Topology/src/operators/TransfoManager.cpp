// Moved copies of points, curves, surfaces and bodies.

#include "YaxTransfoManager.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <Geom2d_Curve.hxx>
#include <Standard_Failure.hxx>
#include <gp_GTrsf2d.hxx>

#include <algorithm>
#include <cmath>

#include "OperatorKernel.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"

// A null or an object already in the list is ignored, so an object gets at most one image per run.
// The order of addition is kept.
void YaxCloneManager::Add(YaxGeometry* iObject, int iMode) {
  if (iObject && std::find(_objects.begin(), _objects.end(), iObject) == _objects.end())
    _objects.push_back(iObject);
}

// Null has two meanings: the object has no entry yet, or its copy failed. CopyPCurve also calls
// this while Run is still filling the list.
YaxGeometry* YaxCloneManager::ReadImage(const YaxGeometry* iObject) const {
  for (const auto& [object, image] : _images)
    if (object == iObject) return image;
  return nullptr;
}

YaxTransfoManager::YaxTransfoManager(const YaxMathTransformation& iMap, YaxGeoFactory* iFactory, int iMode,
                                     YaxSoftwareConfiguration* iConfiguration)
    : _map(iMap), _factory(iFactory) {}

namespace {

// Makes one image per call for Run. It holds references to the factory and the manager, so it must
// not outlive them, and kernel exceptions pass through it to Run.
class Copier {
 public:
  Copier(YaxGeoFactory& iFactory, const gp_Trsf& iTrsf, const YaxCloneManager& iManager)
      : _factory(iFactory), _trsf(iTrsf), _manager(iManager) {}

  YaxGeometry* Copy(const YaxGeometry& iObject) {
    if (iObject.IsATypeOf(YaxGeometryType::Body)) return CopyBody(static_cast<const YaxBody&>(iObject));
    if (iObject.IsATypeOf(YaxGeometryType::Point)) {
      const gp_Pnt point = YaxToGp(static_cast<const YaxPoint&>(iObject).GetCoordinates()).Transformed(_trsf);
      return _factory.CreatePoint(YaxToMath(point));
    }
    if (iObject.IsATypeOf(YaxGeometryType::Surface))
      return CopySurface(static_cast<const YaxSurface&>(iObject));
    if (iObject.IsATypeOf(YaxGeometryType::Curve)) return CopyCurve(static_cast<const YaxCurve&>(iObject));
    return nullptr;
  }

 private:
  YaxGeometry* CopyBody(const YaxBody& iBody) {
    // The last argument asks for a copy of the geometry, so that the image does not share its
    // curves and surfaces with the source body even under a rigid motion.
    BRepBuilderAPI_Transform transform(YaxGetShape(&iBody), _trsf, Standard_True);
    if (!transform.IsDone()) return nullptr;
    return YaxCreateBodyFromShape(_factory, transform.Shape(), iBody.GetLiveBody() != nullptr);
  }

  YaxSurface* CopySurface(const YaxSurface& iSurface) {
    const Handle(Geom_Surface)& surface = iSurface.GetCarrier().surface;
    const YaxSurLimits& limits = iSurface.GetLimits();
    // The corners of the parameter box follow the carrier's parameters (lengths scale).
    double u1 = limits.GetUMin(), v1 = limits.GetVMin(), u2 = limits.GetUMax(), v2 = limits.GetVMax();
    surface->TransformParameters(u1, v1, _trsf);
    surface->TransformParameters(u2, v2, _trsf);
    Handle(Geom_Surface) image = Handle(Geom_Surface)::DownCast(surface->Transformed(_trsf));
    // Each pair is sorted again because the mapping may swap the corners, and the limits need
    // their minimum first.
    return YaxCreateSurface(
        _factory, image,
        YaxSurLimits(std::min(u1, u2), std::max(u1, u2), std::min(v1, v2), std::max(v1, v2)));
  }

  YaxCurve* CopyCurve(const YaxCurve& iCurve) {
    // An edge curve is replaced by its 3D curve, so the image is a plain curve and not an edge
    // curve. Without a 3D curve there is no image.
    if (iCurve.GetType() == YaxGeometryType::EdgeCurve) {
      const YaxCurve* curve = static_cast<const YaxEdgeCurve&>(iCurve).GetCurve3D();
      return curve ? CopyCurve(*curve) : nullptr;
    }
    if (iCurve.IsATypeOf(YaxGeometryType::PCurve)) return CopyPCurve(static_cast<const YaxPCurve&>(iCurve));
    const Handle(Geom_Curve)& curve = iCurve.GetCarrier().curve;
    const YaxCrvLimits& limits = iCurve.GetLimits();
    Handle(Geom_Curve) image = Handle(Geom_Curve)::DownCast(curve->Transformed(_trsf));
    // Limits move with the parametrisation: under a scaling by 3, a line's 2 to 5 becomes 6 to 15,
    // while a circle's angles stay as they are.
    return YaxCreateCurve(_factory, image,
                          YaxCrvLimits(curve->TransformedParameter(limits.GetFirstParam(), _trsf),
                                       curve->TransformedParameter(limits.GetLastParam(), _trsf)));
  }

  // On the image of its surface (the one made by this manager when the surface was added too).
  // The (u, v) of the surface move by its parametric transformation, which for a similarity is
  // the identity or a uniform scaling on the kinds that have one; any other gives no image.
  YaxPCurve* CopyPCurve(const YaxPCurve& iCurve) {
    YaxSurface* surface = iCurve.GetSurface();
    // The cast holds because the image of a surface comes from CopySurface.
    auto* image = static_cast<YaxSurface*>(_manager.ReadImage(surface));
    // This copy is not entered in the manager's images, so two p-curves on a surface that was not
    // added each get a surface of their own.
    if (!image) image = CopySurface(*surface);
    if (!image) return nullptr;
    const gp_GTrsf2d uv = surface->GetCarrier().surface->ParametricTransformation(_trsf);
    const double a = uv.Value(1, 1), b = uv.Value(1, 2), c = uv.Value(2, 1), d = uv.Value(2, 2);
    // Only a pure scaling with equal factors passes. A plane scaled by 2 gives a = d = 2 and is
    // accepted; a cylinder gives a = 1 and d = 2, since its angle does not scale, and the p-curve
    // has no image.
    if (b != 0.0 || c != 0.0 || a != d || uv.Value(1, 3) != 0.0 || uv.Value(2, 3) != 0.0) return nullptr;
    // Transform below changes the curve in place, so it must work on a copy or the source p-curve
    // would move.
    Handle(Geom2d_Curve) curve = Handle(Geom2d_Curve)::DownCast(iCurve.GetCarrier().curve2d->Copy());
    const YaxCrvLimits& limits = iCurve.GetLimits();
    double first = limits.GetFirstParam(), last = limits.GetLastParam();
    if (a != 1.0) {
      gp_Trsf2d scaling;
      scaling.SetScale(gp::Origin2d(), a);
      // The limits are converted while the curve is still unscaled, because TransformedParameter
      // leads from a curve to its image. With a = 2, parameter 4 of a 2D line becomes 8.
      first = curve->TransformedParameter(first, scaling);
      last = curve->TransformedParameter(last, scaling);
      curve->Transform(scaling);
    }
    return YaxCreatePCurve(_factory, curve, image, YaxCrvLimits(first, last));
  }

  YaxGeoFactory& _factory;
  gp_Trsf _trsf;
  const YaxCloneManager& _manager;
};

}  // namespace

int YaxTransfoManager::Run() {
  // Images of an earlier run are forgotten before the map is checked, so after kNotASimilarity,
  // which also reports a null factory, ReadImage finds none.
  _images.clear();
  const std::optional<gp_Trsf> trsf = YaxToKernelTransformation(_map);
  if (!trsf || !_factory) return kNotASimilarity;
  // Surfaces first, so that the p-curves on them land on their images.
  std::vector<YaxGeometry*> ordered = _objects;
  // The partition is stable and works on a copy of the list: p-curve, surface, point becomes
  // surface, p-curve, point, and _objects keeps its order.
  std::stable_partition(ordered.begin(), ordered.end(), [](const YaxGeometry* object) {
    return object->IsATypeOf(YaxGeometryType::Surface);
  });
  Copier copier(*_factory, *trsf, *this);
  int code = 0;
  for (YaxGeometry* object : ordered) {
    YaxGeometry* image = nullptr;
    try {
      image = copier.Copy(*object);
    } catch (const Standard_Failure&) {
      // A kernel failure costs only this object its image; the loop goes on with the others.
      image = nullptr;
    }
    if (!image) code = kSomeWithoutImage;
    // The pair is stored at once, even with a null image, so that p-curves later in the loop can
    // find their surface.
    _images.emplace_back(object, image);
  }
  return code;
}
