// The host header's calls: bodies from kernel shapes and kernel carriers of our objects.

#include <Standard_Failure.hxx>
#include <TopoDS_Iterator.hxx>

#include <cmath>

#include "TopologyKernel.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"

namespace {

// Checks the host's arguments, passes them to the factory and reports failures through its last
// error. Creation calls refuse bad input first and then work under a catch for Standard_Failure,
// so such a failure becomes a null answer with a message. A carrier gets the factory's next tag
// and goes to its Keep, while a body is indexed with one tag source and then adopted. The read
// calls go the other way, from a body, cell or carrier to the kernel object it holds, and answer
// null with an empty shape or handle.
bool IsEmptyShape(const TopoDS_Shape& iShape) {
  // A vertex has no sub-shapes by nature, so the iterator test below would take it for empty.
  if (iShape.ShapeType() == TopAbs_VERTEX) return false;
  return !TopoDS_Iterator(iShape).More();
}

bool Finite(const YaxCrvLimits& iLimits) {
  return std::isfinite(iLimits.GetFirstParam()) && std::isfinite(iLimits.GetLastParam());
}
bool Finite(const YaxSurLimits& iLimits) {
  return std::isfinite(iLimits.GetUMin()) && std::isfinite(iLimits.GetUMax()) &&
         std::isfinite(iLimits.GetVMin()) && std::isfinite(iLimits.GetVMax());
}

}  // namespace

YaxBody* YaxGeoFactory::CreateBody(const TopoDS_Shape& iShape, bool iWithLiveBody) {
  // The null test must come first, because IsEmptyShape asks the shape for its type and this line
  // stands outside the try.
  if (iShape.IsNull() || IsEmptyShape(iShape)) {
    SetLastError("CreateBody: the shape is null or empty");
    return nullptr;
  }
  try {
    YaxTagSource tags(*this);
    auto body = YaxIndexShape(*this, iShape, tags, iWithLiveBody, true);
    // The last error is left as it stands here; it is cleared only once there is a body to adopt.
    if (!body) return nullptr;
    ClearLastError();
    return AdoptBody(std::move(body));
  } catch (const Standard_Failure& failure) {
    SetLastError(std::string("CreateBody: the kernel failed: ") + failure.GetMessageString());
    return nullptr;
  }
}

YaxBody* YaxCreateBodyFromShape(YaxGeoFactory& ioFactory, const TopoDS_Shape& iShape, bool iWithLiveBody) {
  return ioFactory.CreateBody(iShape, iWithLiveBody);
}

TopoDS_Shape YaxGetShape(const YaxBody* iBody) { return iBody ? iBody->GetData().shape : TopoDS_Shape(); }

TopoDS_Shape YaxGetShape(const YaxCell* iCell) {
  if (!iCell) return {};
  const YaxBodyData& data = iCell->GetBody()->GetData();
  switch (iCell->GetDimension()) {
    case 0: return data.vertexShapes[iCell->GetIndex()];
    case 1: return data.edgeShapes[iCell->GetIndex()];
    // Faces, and whatever is not 0 or 1, end here. The index counts within one dimension, so it
    // fits only the array that this switch picks.
    default: return data.faceShapes[iCell->GetIndex()];
  }
}

Handle(Geom_Curve) YaxGetGeomCurve(const YaxCurve* iCurve) {
  if (!iCurve) return {};
  // The handle comes from the reference curve and not from iCurve's own carrier; without a
  // reference curve the answer is a null handle.
  const YaxCurve* curve = iCurve->GetReferenceCurve();
  return curve ? curve->GetCarrier().curve : Handle(Geom_Curve)();
}

Handle(Geom2d_Curve) YaxGetGeom2dCurve(const YaxPCurve* iCurve) {
  return iCurve ? iCurve->GetCarrier().curve2d : Handle(Geom2d_Curve)();
}

Handle(Geom_Surface) YaxGetGeomSurface(const YaxSurface* iSurface) {
  return iSurface ? iSurface->GetCarrier().surface : Handle(Geom_Surface)();
}

namespace {
// Runs a creation, turning a kernel failure into a null answer with the factory's error.
template <class Make>
auto Created(YaxGeoFactory& ioFactory, const char* iWhat, Make&& iMake) -> decltype(iMake()) {
  try {
    // Clearing before the work keeps an older message from being read as the reason for this
    // call's null answer.
    ioFactory.ClearLastError();
    return iMake();
  } catch (const Standard_Failure& failure) {
    ioFactory.SetLastError(std::string(iWhat) + ": " + failure.GetMessageString());
    return nullptr;
  }
}
}  // namespace

YaxCurve* YaxCreateCurve(YaxGeoFactory& ioFactory, const Handle(Geom_Curve) & iCurve,
                         const YaxCrvLimits& iLimits) {
  if (iCurve.IsNull() || !Finite(iLimits)) {
    ioFactory.SetLastError("YaxCreateCurve: null curve or limits that are not finite");
    return nullptr;
  }
  // Capturing by reference holds because Created runs the lambda before it returns.
  return Created(ioFactory, "YaxCreateCurve", [&] {
    return ioFactory.Keep(YaxMakeCurve(&ioFactory, ioFactory.NextTag(), iCurve, iLimits));
  });
}

YaxSurface* YaxCreateSurface(YaxGeoFactory& ioFactory, const Handle(Geom_Surface) & iSurface,
                             const YaxSurLimits& iLimits) {
  if (iSurface.IsNull() || !Finite(iLimits)) {
    ioFactory.SetLastError("YaxCreateSurface: null surface or limits that are not finite");
    return nullptr;
  }
  return Created(ioFactory, "YaxCreateSurface", [&] {
    return ioFactory.Keep(YaxMakeSurface(&ioFactory, ioFactory.NextTag(), iSurface, iLimits));
  });
}

YaxPCurve* YaxCreatePCurve(YaxGeoFactory& ioFactory, const Handle(Geom2d_Curve) & iCurve,
                           YaxSurface* iSurface, const YaxCrvLimits& iLimits) {
  if (iCurve.IsNull() || !Finite(iLimits) || !ioFactory.Owns(iSurface)) {
    ioFactory.SetLastError("YaxCreatePCurve: null curve, limits that are not finite, or a foreign surface");
    return nullptr;
  }
  return Created(ioFactory, "YaxCreatePCurve", [&] {
    return ioFactory.Keep(YaxMakePCurve(&ioFactory, ioFactory.NextTag(), iCurve, iSurface, iLimits));
  });
}
