#include "autoconstrain/YaxBBxIsIntersecting.h"

#include "YaxDRepNavigator.h"
#include "YaxGeometry.h"
#include "YaxManifold.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

YaxCellManifold* AsCellManifold(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<YaxCellManifold*>(iGeometry)
             : nullptr;
}

}  // namespace

void YaxBBxIsIntersecting::SetGeometry(YaxGeometry* iGeometry, int iIndex) {
  if (iIndex == 0) _geometry1 = iGeometry;
  if (iIndex == 1) _geometry2 = iGeometry;
}

YaxGeometry* YaxBBxIsIntersecting::GetGeometry(int iIndex) const {
  if (iIndex == 0) return _geometry1;
  if (iIndex == 1) return _geometry2;
  return nullptr;
}

void YaxBBxIsIntersecting::Eval(YaxWBValue& oValue) {
  oValue = YaxWBValue(0);
  if (!_model || !_geometry1 || !_geometry2) return;
  YaxVariationalGeometry* first = _model->GetAssociatedVariationalGeometry(nullptr, nullptr, _geometry1, 0);
  _body = first ? first->GetBody() : nullptr;
  YaxNavigatorBase* base = _model->FindNavigatorFromBody(_body);
  YaxDRepNavigator* navigator = base ? base->GetAsDRepNavigator() : nullptr;
  YaxCellManifold* manifold1 = AsCellManifold(_geometry1);
  YaxCellManifold* manifold2 = AsCellManifold(_geometry2);
  if (!navigator || !manifold1 || !manifold2) return;
  // A second manifold of another body shares no edge with the first.
  navigator->SetCellManifold(manifold1, manifold2);
  if (navigator->ComputeCommonBorderEdges() != S_OK) return;
  YaxListPtrYaxEdge edges;
  navigator->GetEdges(edges);
  oValue = YaxWBValue(edges.Size() > 0 ? 1 : 0);
}
