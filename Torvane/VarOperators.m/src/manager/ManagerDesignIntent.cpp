// The variational manager's mirrors of user moves: the input check of light propagation and the
// mirrored moves of later runs.
#include <algorithm>
#include <vector>

#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxVariationalError.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// The propagation mode in which moves are mirrored by the library rather than solved for.
constexpr int kLightPropagation = 1;

}  // namespace

int YaxVariationalManagerImpl::CheckPrismInput() {
  if (!_model || _model->GetMode() != kLightPropagation) return 0;
  bool invalid = false;
  std::vector<YaxVariationalBundleConstraint*> reference;
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    std::vector<YaxVariationalBundleConstraint*> bundles;
    if (YaxVariationalGeometry* moved = _model->LocateGeometry(_model->GetUserMovedGeometry(i)))
      _model->GetMirrorOfImages(moved, bundles);
    if (i == 0) {
      reference = bundles;
      continue;
    }
    // Every move must be mirrored as the first one is, or the prism would be cut.
    for (YaxVariationalBundleConstraint* bundle : bundles)
      if (std::find(reference.begin(), reference.end(), bundle) == reference.end()) invalid = true;
  }
  if (!invalid) return 0;
  YaxListPtrYaxCell cells;
  AddUserMovedCells(cells);
  _model->CreateVariationalError(YaxVariationalErrorId::InvalidInputForPrism_9014);
  _model->AddErrorDiagnosis(YaxVariationalErrorId::InvalidInputForPrism_9014, cells);
  return 1;
}

void YaxVariationalManagerImpl::MirrorUserMoves() {
  if (!_model) return;
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    const YaxVariationalTransformation* move = _model->GetUserTransformation(i);
    YaxVariationalGeometry* moved = _model->LocateGeometry(_model->GetUserMovedGeometry(i));
    if (!moved || !move) continue;
    std::vector<YaxVariationalBundleConstraint*> bundles;
    _model->GetMirrorOfImages(moved, bundles);
    for (YaxVariationalBundleConstraint* bundle : bundles) {
      YaxVariationalBaseGeometry* plane = nullptr;
      YaxVariationalBaseGeometry* other = nullptr;
      bundle->GetMirrorPlane(plane);
      bundle->GetImage(moved, other);
      YaxVariationalGeometry* image = other ? other->AsVariationalGeometry() : nullptr;
      VarTezGeometry* shadow = plane ? plane->GetVarTezGeometry() : nullptr;
      if (!shadow || !image || image->IsMoved()) continue;
      // The plane's solver geometry: its point, then its normal.
      double coordinates[VarTezGeometry::kCoordinateCount];
      shadow->GetCoord(coordinates);
      const YaxMathPlane mirror(YaxMathPoint(coordinates),
                                YaxMathVector(coordinates + VarTezGeometry::kDirectionStart));
      image->SetUserTransformation(YaxVariationalModel::MirroredMove(mirror, *move));
    }
  }
}
