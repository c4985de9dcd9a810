// Mirror images of geometries through the model's bundles.
#include "YaxBody.h"
#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxPGMLiveMirrorUtilities.h"
#include "YaxTezGMTools.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

YaxPGMLiveMirrorUtilities* YaxVariationalModel::GetLiveMirrorOpe(YaxRuxBaseServices* iServices) {
  if (_liveMirrors) return _liveMirrors.get();
  _liveMirrors.reset(
      YaxPGMCreateGMLiveMirrorUtilities(_workBodies.IsEmpty() ? nullptr : _workBodies[1], GetConfig()));
  if (_liveMirrors) {
    _liveMirrors->SetRelationServices(iServices);
    _liveMirrors->SetWorkBodies(_workBodies);
  }
  return _liveMirrors.get();
}

unsigned char YaxVariationalModel::hasASymmetric(YaxGeometry* iCell, YaxBody* iBody,
                                                 YaxListPtrYaxGeometry& oImages) {
  if (!iCell || !iBody) return 0;
  bool found = false;
  const int count = NumberOfBundleConstraints();
  for (int i = 0; i < count; ++i) {
    const YaxVariationalBundleConstraint* bundle = GetBundleConstraint(i);
    YaxVariationalBaseGeometry* plane = nullptr;
    if (!bundle || !bundle->GetMirrorPlane(plane) || !plane || !bundle->GetBaseServices()) continue;
    YaxMathPlane mathPlane;
    const bool hasMathPlane = plane->GetMathPlane(mathPlane);
    YaxPGMLiveMirrorUtilities* mirrors = GetLiveMirrorOpe(bundle->GetBaseServices());
    if (!mirrors || !hasMathPlane) continue;
    YaxGeometry* image = nullptr;
    YaxBody* imageBody = nullptr;
    // An image counts only when it is of the subject's kind.
    if (iCell->IsATypeOf(YaxGeometryType::CellManifold)) {
      auto* subject = static_cast<YaxCellManifold*>(iCell);
      YaxCellManifold* manifold = nullptr;
      if (!YaxFailed(
              mirrors->GetMirrorCellManifold(subject, iBody, bundle->GetMirror(), manifold, imageBody)) &&
          manifold &&
          YaxTezGMTools::GetCellManifoldCanonicity(manifold, imageBody) ==
              YaxTezGMTools::GetCellManifoldCanonicity(subject, iBody))
        image = manifold;
    } else if (iCell->IsATypeOf(YaxGeometryType::Cell)) {
      auto* subject = static_cast<YaxCell*>(iCell);
      YaxCell* cell = nullptr;
      if (!YaxFailed(mirrors->GetMirrorCell(subject, iBody, bundle->GetMirror(), cell, imageBody)) && cell &&
          YaxTezGMTools::GetCellCanonicity(cell, imageBody) ==
              YaxTezGMTools::GetCellCanonicity(subject, iBody))
        image = cell;
    }
    if (!image) continue;
    found = true;
    if (!oImages.Contains(image)) oImages.Append(image);
  }
  return found;
}

void YaxVariationalModel::GetAllConnectedBySymmetryGeometries(YaxVariationalGeometry* iGeometry,
                                                              YaxListPtrYaxVariationalGeometry& ioList) {
  ioList.Append(iGeometry);
  for (int i = 1; i <= ioList.Size(); ++i) {
    YaxVariationalGeometry* entry = ioList[i];
    if (!entry) continue;
    YaxListPtrYaxGeometry images;
    hasASymmetric(entry->GetGeometry(), entry->GetBody(), images);
    for (YaxGeometry* image : images)
      if (YaxVariationalGeometry* known = LocateGeometry(image); known && !ioList.Contains(known))
        ioList.Append(known);
  }
}
