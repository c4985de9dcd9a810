#include "LiveSupports.h"

#include <vector>

#include "YaxBody.h"
#include "YaxManifold.h"

namespace {

template <class List>
void AssignIf(List* oTarget, const List& iSource) {
  if (oTarget) *oTarget = iSource;
}

bool IsCell(const YaxGeometry* iGeometry) { return iGeometry->IsATypeOf(YaxGeometryType::Cell); }
bool IsCellManifold(const YaxGeometry* iGeometry) {
  return iGeometry->IsATypeOf(YaxGeometryType::CellManifold);
}

// Orientations that run every edge of a chain the way of the first: an edge follows its neighbour
// when it starts where the neighbour ends (+1), else it is reversed (-1). Other cells get +1.
YaxRawCollint ChainOrientations(const YaxListPtrYaxCell& iCells) {
  const int count = iCells.Size();
  YaxRawCollint orientations(count);
  std::vector<YaxEdge*> edges(count, nullptr);
  for (int i = 1; i <= count; ++i) {
    orientations[i] = 1;
    if (iCells[i]->IsATypeOf(YaxGeometryType::Edge)) edges[i - 1] = static_cast<YaxEdge*>(iCells[i]);
  }
  if (count < 2 || !edges[0]) return orientations;
  std::vector<bool> done(count, false);
  std::vector<int> frontier{0};
  done[0] = true;
  while (!frontier.empty()) {
    const int at = frontier.back();
    frontier.pop_back();
    const bool forward = orientations[at + 1] > 0;
    const YaxVertex* head = forward ? edges[at]->GetEndVertex() : edges[at]->GetStartVertex();
    const YaxVertex* tail = forward ? edges[at]->GetStartVertex() : edges[at]->GetEndVertex();
    for (int next = 0; next < count; ++next) {
      if (done[next] || !edges[next]) continue;
      const YaxEdge* edge = edges[next];
      if (edge->GetStartVertex() == head || edge->GetEndVertex() == head) {
        orientations[next + 1] = edge->GetStartVertex() == head ? 1 : -1;
      } else if (edge->GetStartVertex() == tail || edge->GetEndVertex() == tail) {
        orientations[next + 1] = edge->GetEndVertex() == tail ? 1 : -1;
      } else {
        continue;
      }
      done[next] = true;
      frontier.push_back(next);
    }
  }
  return orientations;
}

void FillFromManifold(YaxCellManifold* iManifold, YaxRuxSupportData& oData) {
  YaxBody* body = iManifold->GetBody();
  oData.manifolds.Append(iManifold);
  oData.manifoldBodies.Append(body);
  iManifold->GetCells(oData.cells);
  for (int i = 1; i <= oData.cells.Size(); ++i) oData.cellBodies.Append(body);
  oData.cellOrientations = ChainOrientations(oData.cells);
  oData.geometries.Append(iManifold);
  oData.geometryBodies.Append(body);
}

// A cell without a manifold: a vertex, or an edge that stands for its chain.
void FillFromCell(YaxCell* iCell, YaxRuxSupportData& oData) {
  if (iCell->IsATypeOf(YaxGeometryType::Edge)) {
    auto* edge = static_cast<YaxEdge*>(iCell);
    YaxListPtrYaxEdge chain;
    edge->GetChainRun(chain);
    // The named edge leads, so the chain runs its way; the others follow in run order.
    oData.cells.Append(edge);
    for (YaxEdge* other : chain)
      if (other != edge) oData.cells.Append(other);
  } else {
    oData.cells.Append(iCell);
  }
  for (YaxCell* cell : oData.cells) {
    oData.cellBodies.Append(cell->GetBody());
    oData.geometries.Append(cell);
    oData.geometryBodies.Append(cell->GetBody());
  }
  oData.cellOrientations = ChainOrientations(oData.cells);
}

}  // namespace

HRESULT YaxRuxLiveTopoSupport::GetSupportType(unsigned& oType) const {
  oType = _data.label;
  return S_OK;
}

HRESULT YaxRuxLiveTopoSupport::GetNestedSupport(YaxGMSupport*& oSupport) const {
  oSupport = nullptr;
  return S_OK;
}

HRESULT YaxRuxLiveTopoSupport::GetSupportCellManifolds(YaxListPtrNoxVoidP& oManifolds,
                                                       YaxListPtrYaxBody& oBodies) const {
  oManifolds.RemoveAll();
  for (YaxGeometry* manifold : _data.manifolds) oManifolds.Append(manifold);
  oBodies = _data.manifoldBodies;
  return S_OK;
}

HRESULT YaxRuxLiveTopoSupport::GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies,
                                               YaxRawCollint* oOrientations,
                                               YaxListPtrYaxGeometry* oGeometries) const {
  oCells = _data.cells;
  oBodies = _data.cellBodies;
  AssignIf(oOrientations, _data.cellOrientations);
  AssignIf(oGeometries, _data.cellGeometries);
  return S_OK;
}

HRESULT YaxRuxLiveTopoSupport::GetSupportGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                    YaxListPtrYaxBody& oBodies, YaxRawCollint* oValues,
                                                    YaxListPtrYaxGeometry* oOthers) const {
  oGeometries = _data.geometries;
  oBodies = _data.geometryBodies;
  AssignIf(oValues, _data.geometryValues);
  AssignIf(oOthers, _data.otherGeometries);
  return S_OK;
}

HRESULT YaxRuxLiveTopoSupport::GetSupportFlag(bool& oFlag) const {
  oFlag = _data.flag;
  return S_OK;
}

HRESULT YaxRuxLiveManifoldSupport::GetSupportType(unsigned& oType) const {
  oType = _data.label;
  return S_OK;
}

HRESULT YaxRuxLiveManifoldSupport::GetNestedSupport(YaxGMSupport*& oSupport) const {
  oSupport = nullptr;
  return S_OK;
}

HRESULT YaxRuxLiveManifoldSupport::GetCellManifoldAndBody(YaxGeometry*& oManifold, YaxBody*& oBody) const {
  oManifold = _data.manifold;
  oBody = _data.body;
  return S_OK;
}

std::unique_ptr<YaxGMSupport> YaxRuxMakeSupport(const YaxRuxSupportData& iData) {
  if (iData.isManifoldSupport) return std::make_unique<YaxRuxLiveManifoldSupport>(iData);
  return std::make_unique<YaxRuxLiveTopoSupport>(iData);
}

YaxBody* YaxRuxBodyOf(const YaxGeometry* iGeometry) {
  if (!iGeometry) return nullptr;
  if (IsCell(iGeometry)) return static_cast<const YaxCell*>(iGeometry)->GetBody();
  if (iGeometry->IsATypeOf(YaxGeometryType::Manifold))
    return static_cast<const YaxManifold*>(iGeometry)->GetBody();
  return nullptr;
}

YaxGeometry* YaxRuxMemberOf(YaxGeometry* iGeometry) {
  if (!iGeometry || !IsCell(iGeometry)) return iGeometry;
  YaxCellManifold* manifold = static_cast<YaxCell*>(iGeometry)->GetCellManifold();
  return manifold ? static_cast<YaxGeometry*>(manifold) : iGeometry;
}

bool YaxRuxBuildSupport(const YaxRuxSupportOf& iGiven, YaxRuxSupportData& oData, std::string& oError) {
  YaxGeometry* geometry = iGiven.geometry;
  if (!geometry) {
    oError = "a support needs a geometry";
    return false;
  }
  if (static_cast<unsigned>(iGiven.label) > kLastRuxLabel) {
    oError = "unknown support label";
    return false;
  }
  if (geometry->IsATypeOf(YaxGeometryType::Body)) {
    oError = "a body is no support; name one of its cells or manifolds";
    return false;
  }
  YaxBody* own = YaxRuxBodyOf(geometry);
  if (own && iGiven.body && iGiven.body != own) {
    oError = "the support belongs to another body than the one given";
    return false;
  }
  oData = YaxRuxSupportData{};
  oData.label = static_cast<unsigned>(iGiven.label);
  YaxGeometry* member = YaxRuxMemberOf(geometry);
  if (IsCellManifold(member)) {
    FillFromManifold(static_cast<YaxCellManifold*>(member), oData);
  } else if (IsCell(member)) {
    FillFromCell(static_cast<YaxCell*>(member), oData);
  } else {
    oData.isManifoldSupport = true;
    oData.manifold = member;
    oData.body = own ? own : iGiven.body;
  }
  return true;
}

void YaxRuxSupportCells(const YaxRuxSupportData& iData, YaxListPtrYaxCell& oCells,
                        YaxListPtrYaxBody& oBodies) {
  oCells.RemoveAll();
  oBodies.RemoveAll();
  if (iData.isManifoldSupport) return;
  oCells = iData.cells;
  oBodies = iData.cellBodies;
}
