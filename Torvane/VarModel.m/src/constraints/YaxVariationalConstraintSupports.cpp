// Resolving a topological support of a relation to the platform geometry that stands for it: a cell
// manifold, a representative edge or a cell, with its body and its orientation against the
// relation.
#include <memory>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxError.h"
#include "YaxGMConstraint.h"
#include "YaxGMTopoSupport.h"
#include "YaxManifold.h"
#include "YaxMathDirection.h"
#include "YaxTezGMTools.h"
#include "YaxTransientCellTracker.h"
#include "YaxVarGeoTools.h"
#include "constraints/YaxVarConstraintTrace.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVarMultiEdge.h"
#include "frame/YaxVariationalModel.h"

namespace {

// A curve manifold takes the orientation of its first cell; the others have none to give.
constexpr int kCurveDimension = 1;
constexpr int kUndirected = 1;
// The orientation of a support whose direction is settled by the multi-edge, not by the relation.
constexpr int kByMultiEdge = 0;

// Entry k (1-based) of a list of orientations; a missing entry leaves the direction as it is.
int OrientationAt(const YaxRawCollint& iOrientations, int iPosition) {
  return iPosition >= 1 && iPosition <= iOrientations.Size() ? iOrientations[iPosition] : 1;
}

YaxEdge* AsEdge(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Edge) ? static_cast<YaxEdge*>(iGeometry)
                                                                  : nullptr;
}

void Trace(const char* iText) {
  if (YaxVarConstraintTrace::On()) YaxVarConstraintTrace::Out() << iText << std::endl;
}

// The cells translated to the current bodies, with the orientations of the translation. A
// translation that raises a platform error is made again without orientations, which then count 1;
// one that fails leaves the cells as they were.
void TranslateCells(const YaxTransientCellTracker& iTracker, YaxListPtrYaxCell& ioCells,
                    YaxListPtrYaxBody& ioBodies, YaxRawCollint& oOrientations) {
  YaxListPtrYaxGeometry cells;
  for (YaxCell* cell : ioCells) cells.Append(cell);
  YaxListPtrYaxGeometry translated;
  YaxListPtrYaxBody bodies;
  HRESULT result = E_FAIL;
  YaxXHContext guard;
  if (guard.Run([&] {
        result = iTracker.GetTranslatedCellList(cells, ioBodies, translated, bodies, &oOrientations);
      })) {
    guard.Flush();
    translated.Empty();
    bodies.Empty();
    oOrientations.Empty();
    if (guard.Run(
            [&] { result = iTracker.GetTranslatedCellList(cells, ioBodies, translated, bodies, nullptr); })) {
      guard.Flush();
      result = E_FAIL;
    }
    for (int i = 0; i < translated.Size(); ++i) oOrientations.Append(1);
  }
  if (YaxFailed(result)) {
    oOrientations.Empty();
    return;
  }
  ioCells.Empty();
  for (YaxGeometry* geometry : translated)
    if (geometry && geometry->IsATypeOf(YaxGeometryType::Cell))
      ioCells.Append(static_cast<YaxCell*>(geometry));
  ioBodies = bodies;
}

}  // namespace

void YaxVariationalConstraint::ResolveTopoSupport(YaxGMTopoSupport& iSupport, int iIndex) {
  if (!ResolveFromCellManifolds(iSupport, iIndex)) ResolveFromCells(iSupport);
}

// Steps through the manifolds of the support; true when they settled it (resolved, or refused for
// giving several), false when there is no manifold and the cells must be read.
bool YaxVariationalConstraint::ResolveFromCellManifolds(YaxGMTopoSupport& iSupport, int iIndex) {
  YaxGeometry* manifold = nullptr;
  YaxBody* body = nullptr;
  int orientationOfFailedQuery = 0;
  if (_tracker) {
    YaxCellManifold* tracked = nullptr;
    if (YaxFailed(_tracker->GetCellManifoldsSupport(_constraint, iIndex, tracked, body)) || !tracked ||
        !tracked->IsATypeOf(YaxGeometryType::CellManifold))
      return false;
    manifold = tracked;
  } else {
    YaxListPtrNoxVoidP manifolds;
    YaxListPtrYaxBody bodies;
    if (YaxFailed(iSupport.GetSupportCellManifolds(manifolds, bodies)) || manifolds.IsEmpty()) return false;
    if (manifolds.Size() != 1 || bodies.Size() != 1) return true;
    manifold = static_cast<YaxGeometry*>(manifolds[1]);
    body = bodies[1];
    orientationOfFailedQuery = 1;
  }

  int orientation = kUndirected;
  if (YaxTezGMTools::GetDimension(manifold) == kCurveDimension) {
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    YaxRawCollint orientations;
    const bool read = YaxSucceeded(iSupport.GetSupportCells(cells, bodies, &orientations, nullptr));
    if (!read) orientations.Empty();
    if (_tracker && GetModel())
      GetModel()->GetAssociatedVariationalGeometry(GetModel()->GetFactory(), body, manifold, 0);
    orientation = !read ? orientationOfFailedQuery : orientations.IsEmpty() ? 0 : orientations[1];
  }
  AppendSupportGeometry(manifold, body, orientation);
  return true;
}

void YaxVariationalConstraint::ResolveFromCells(YaxGMTopoSupport& iSupport) {
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  YaxRawCollint supportOrientations;
  if (YaxFailed(iSupport.GetSupportCells(cells, bodies, &supportOrientations, nullptr))) return;

  // Without a tracker the cells are already the current ones and turn as the support says.
  YaxRawCollint translationOrientations;
  if (_tracker) TranslateCells(*_tracker, cells, bodies, translationOrientations);
  YaxRawCollint orientations;
  for (int k = 1; k <= cells.Size(); ++k)
    orientations.Append(OrientationAt(supportOrientations, k) * OrientationAt(translationOrientations, k));

  if (cells.Size() > 1 && !bodies.IsEmpty())
    ResolveFromSeveralCells(cells, bodies, orientations);
  else if (cells.Size() == 1 && bodies.Size() == 1)
    ResolveFromOneCell(cells[1], bodies[1], orientations[1]);
}

// Several cells are the edges of one chain: the support is the chain's representative edge.
void YaxVariationalConstraint::ResolveFromSeveralCells(const YaxListPtrYaxCell& iCells,
                                                       const YaxListPtrYaxBody& iBodies,
                                                       const YaxRawCollint& iOrientations) {
  YaxVariationalModel* model = GetModel();
  YaxBody* body = iBodies[1];
  YaxDRepNavigatorBridge* bridge = model ? model->FindNavigatorBridgeFromBody(body) : nullptr;
  if (!bridge) {
    AppendSupportGeometry(nullptr, body, kByMultiEdge);
    return;
  }
  YaxEdge* representative = nullptr;
  if (YaxSucceeded(bridge->GetRepresentative(iCells, representative)) && representative) {
    if (YaxEdge* mapped = model->GetRepresentativeEdge(representative, body)) representative = mapped;
    model->GetEquivalentEdges(representative, body);
    AppendSupportGeometry(representative, body, kByMultiEdge);
    return;
  }
  representative = nullptr;

  // The cells are not one chain: they join the chain of the first edge when the bridge knows it.
  YaxEdge* first = AsEdge(iCells[1]);
  if (!first) {
    Trace("YaxVariationalConstraint :: pas de représentant");
    return;
  }
  YaxListPtrYaxCell connected;
  if (YaxFailed(bridge->GetEquivalentCells(first, connected)) || connected.Size() == iCells.Size()) {
    AppendSupportGeometry(representative, body, kByMultiEdge);
    return;
  }
  YaxEdge* chain = model->GetRepresentativeEdge(first, body);
  if (!chain) {
    Trace("YaxVariationalConstraint :: rattrap edges non connexes KO");
    return;
  }
  int orientation = 0;
  if (const int position = iCells.Locate(chain)) {
    orientation = iOrientations[position];
  } else {
    orientation = iOrientations[1];
    YaxMathDirection firstDirection;
    YaxMathDirection chainDirection;
    if (YaxVarGeoTools::GetDirection(model, first, body, firstDirection) &&
        YaxVarGeoTools::GetDirection(model, chain, body, chainDirection) &&
        firstDirection * chainDirection <= 0.0)
      orientation = -orientation;
  }
  if (YaxVarMultiEdge* multiEdge = model->GetEquivalentEdges(chain, body)) {
    multiEdge->AddEdgesOfCells(connected);
    multiEdge->AddEdgesOfCells(iCells);
  }
  AppendSupportGeometry(chain, body, orientation);
}

void YaxVariationalConstraint::ResolveFromOneCell(YaxCell* iCell, YaxBody* iBody, int iOrientation) {
  YaxEdge* edge = AsEdge(iCell);
  if (!edge) {
    AppendSupportGeometry(iCell, iBody, iOrientation);
    return;
  }
  YaxVariationalModel* model = GetModel();
  YaxEdge* representative = model ? model->GetRepresentativeEdge(edge, iBody) : nullptr;
  if (!representative) {
    Trace("YaxVariationalConstraint :: pas de représentant du packet");
    return;
  }
  model->GetEquivalentEdges(representative, iBody);
  AppendSupportGeometry(representative, iBody,
                        iOrientation * model->GetOrientationVsRepresentativeEdge(edge, iBody));
}
