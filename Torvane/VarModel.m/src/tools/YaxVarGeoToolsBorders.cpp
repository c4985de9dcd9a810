// The queries of YaxVarGeoTools that read a body through the model's navigator of it.
#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Null comes back when the model or the body is null, or when the model finds no navigator for the
// body, so callers need to test just this one result.
YaxDRepNavigator* DRepNavigatorOf(YaxVariationalModel* iModel, YaxBody* iBody) {
  if (!iModel || !iBody) return nullptr;
  YaxNavigatorBase* navigator = iModel->FindNavigatorFromBody(iBody);
  return navigator ? navigator->GetAsDRepNavigator() : nullptr;
}

YaxListPtrYaxCellManifold OneManifold(YaxCellManifold* iManifold) {
  YaxListPtrYaxCellManifold manifolds;
  manifolds.Append(iManifold);
  return manifolds;
}

}  // namespace

void YaxVarGeoTools::ComputeAdjacentCellManifold(YaxVariationalModel* iModel, const YaxGeometry* iGeometry,
                                                 YaxBody* iBody, YaxListPtrYaxCellManifold& oManifolds,
                                                 int iAddAdjacent) {
  // The model has to be tested here because its configuration is read in the call below; the
  // navigator handed on can still be null.
  if (!iModel || !iGeometry || !iBody) return;
  ComputeAdjacentCellManifold(DRepNavigatorOf(iModel, iBody), iModel->GetConfig(), iGeometry, iBody,
                              oManifolds, iAddAdjacent);
}

void YaxVarGeoTools::GetBorderEdges(YaxVariationalModel* iModel, YaxCellManifold* iManifold, YaxBody* iBody,
                                    YaxListPtrYaxEdge& oEdges, YaxListPtrYaxCellManifold& oManifolds) {
  YaxDRepNavigator* navigator = DRepNavigatorOf(iModel, iBody);
  if (!navigator) return;
  YaxListPtrYaxCell bounding;
  YaxListPtrYaxEdge covered;
  // The navigator appends border manifolds straight to oManifolds, while the cells come back in
  // local lists so that they can be filtered first.
  navigator->ComputeBoundingCells(OneManifold(iManifold), bounding, oManifolds, &covered, nullptr);
  YaxNoxHashSet<YaxEdge> onFreeBorders;
  for (YaxEdge* edge : covered) onFreeBorders.Insert(edge);
  for (YaxCell* cell : bounding) {
    if (!cell->IsATypeOf(YaxGeometryType::Edge)) continue;
    auto* edge = static_cast<YaxEdge*>(cell);
    // An edge also reported in covered is held back: bounding cells e1, e2 and a vertex with e2
    // covered add just e1. Edges already in oEdges stay.
    if (!onFreeBorders.Contains(edge)) oEdges.Append(edge);
  }
}

void YaxVarGeoTools::GetBorderVertices(YaxVariationalModel* iModel, YaxCellManifold* iManifold,
                                       YaxBody* iBody, YaxListPtrYaxVertex& oVertices,
                                       YaxListPtrYaxCellManifold& oManifolds) {
  YaxDRepNavigator* navigator = DRepNavigatorOf(iModel, iBody);
  if (!navigator) return;
  YaxListPtrYaxCellManifold vertexManifolds;
  YaxListPtrYaxVertex vertices;
  // A local list receives the manifolds, since oManifolds may already hold entries of the caller
  // whose vertices must not count as wire ends below.
  navigator->ComputeBoundingCells(iManifold, nullptr, &vertices, nullptr, &vertexManifolds);
  oManifolds.Append(vertexManifolds);
  YaxNoxHashSet<YaxVertex> wireEnds;
  for (const YaxCellManifold* manifold : vertexManifolds)
    for (YaxCell* cell : manifold->GetCells())
      if (cell->IsATypeOf(YaxGeometryType::Vertex)) wireEnds.Insert(static_cast<YaxVertex*>(cell));
  // A vertex that is a cell of one of the new manifolds is reported through oManifolds and is not
  // repeated in oVertices.
  for (YaxVertex* vertex : vertices)
    if (!wireEnds.Contains(vertex)) oVertices.Append(vertex);
}

void YaxVarGeoTools::GetFreeBorderEdges(YaxVariationalModel* iModel, YaxCellManifold* iManifold,
                                        YaxBody* iBody, YaxListPtrYaxCellManifold& oManifolds) {
  YaxDRepNavigator* navigator = DRepNavigatorOf(iModel, iBody);
  if (!navigator) return;
  YaxListPtrYaxCell bounding;
  YaxListPtrYaxCellManifold borders;
  navigator->ComputeBoundingCells(OneManifold(iManifold), bounding, borders, nullptr, nullptr);
  // The bounding cells are dropped here; of the borders, null entries and those of another
  // dimension than 1 are left out.
  for (YaxCellManifold* border : borders)
    if (border && border->GetDimension() == 1) oManifolds.Append(border);
}

bool YaxVarGeoTools::IsVertexSmooth(YaxVariationalModel* iModel, YaxVertex* iVertex, YaxBody* iBody) {
  YaxDRepNavigator* navigator = iVertex ? DRepNavigatorOf(iModel, iBody) : nullptr;
  if (!navigator) return false;
  // The query below works on the navigator's current cell, so the vertex must be set first; the
  // former cell is not restored.
  navigator->SetCell(iVertex);
  // Zero is the navigator's answer for smooth. Any other code gives false, the same result as a
  // missing navigator.
  if (navigator->IsVertexSmooth() != 0) return false;
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << " \t Vertex " << iVertex->GetPersistentTag() << " is smooth";
  return true;
}
