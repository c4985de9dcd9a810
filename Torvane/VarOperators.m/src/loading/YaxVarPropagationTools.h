// Small helpers of the move propagation: casts of platform cells, the making of variational
// geometries and points, the pseudo vertices taken over from a navigator, and the trace lines.
#pragma once

#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTopologyTypes.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"

class YaxVariationalModel;
class YaxVariationalGeometry;
class YaxVariationalInternalGeometry;

namespace YaxVarPropagation {

// The model's propagation mode in which a moved geometry propagates nothing.
inline constexpr int kLightPropagation = 1;
inline constexpr int kVertexDimension = 0;
inline constexpr int kEdgeDimension = 1;
inline constexpr int kFaceDimension = 2;
// The kind of constraint that automatic constraining's parameters ask for when they look for
// tangencies.
inline constexpr int kAutoConstrainingTangency = 6;

inline YaxCellManifold* AsCellManifold(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<YaxCellManifold*>(iGeometry)
             : nullptr;
}
inline YaxVertex* AsVertex(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Vertex) ? static_cast<YaxVertex*>(iGeometry)
                                                                    : nullptr;
}
inline YaxEdge* AsEdge(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Edge) ? static_cast<YaxEdge*>(iGeometry)
                                                                  : nullptr;
}
inline YaxCell* AsCell(YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::Cell) ? static_cast<YaxCell*>(iGeometry)
                                                                  : nullptr;
}
// A cell manifold stands for its first cell.
inline YaxGeometry* FirstCellOf(YaxGeometry* iGeometry) {
  YaxCellManifold* manifold = AsCellManifold(iGeometry);
  if (!manifold) return iGeometry;
  const auto& cells = manifold->GetCells();
  return cells.empty() ? nullptr : cells.front();
}
inline YaxGeoFactory* FactoryOf(YaxBody* iBody) { return iBody ? iBody->GetContainer() : nullptr; }

inline int CountOfDimension(const YaxListPtrYaxCellManifold& iManifolds, int iDimension) {
  int count = 0;
  for (YaxCellManifold* manifold : iManifolds)
    if (manifold && manifold->GetDimension() == iDimension) ++count;
  return count;
}

// " <text>" followed by the geometry's name (persistent tag by dimension), under the trace switch.
inline void Trace(const char* iText, YaxGeometry* iGeometry) {
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << iText << YaxVarGeoTools::GetGeometryName(iGeometry).ConvertToUTF8() << "\n";
}

// The pseudo vertices taken over from a navigator, freed when this goes.
class PseudoVertices {
 public:
  void TakeFrom(YaxDRepNavigator& ioNavigator) {
    YaxListPtrYaxNavigatorPseudoVertex taken;
    ioNavigator.StealPseudovertices(taken);
    for (YaxNavigatorPseudoVertex* corner : taken)
      if (corner) _corners.emplace_back(corner);
  }
  std::vector<YaxNavigatorPseudoVertex*> List() const {
    std::vector<YaxNavigatorPseudoVertex*> list;
    for (const auto& corner : _corners) list.push_back(corner.get());
    return list;
  }
  bool IsEmpty() const { return _corners.empty(); }

 private:
  std::vector<std::unique_ptr<YaxNavigatorPseudoVertex>> _corners;
};

// The design navigator of the body, or null.
YaxDRepNavigator* DesignNavigator(YaxVariationalModel& ioModel, YaxBody* iBody);
// The variational geometry of a cell, found or made (not moving); null without factory or cell.
YaxVariationalGeometry* MakeGeometry(YaxVariationalModel& ioModel, YaxGeoFactory* iFactory, YaxBody* iBody,
                                     YaxGeometry* iCell);
// The point internal geometry of a vertex, or a new one at iPoint owned by iOwner.
YaxVariationalInternalGeometry* FindOrMakePoint(YaxVariationalModel& ioModel, YaxVertex* iVertex,
                                                const YaxMathPoint& iPoint, YaxBody* iBody,
                                                YaxVariationalGeometry* iOwner);
// Can a face carry points of its own in the solver? Not a rigid surface, which moves as a whole.
bool HasSolverGeometryBesidesRigidSurface(YaxVariationalGeometry* iFace);
// May a tangency, or else a coincidence, be put between the two face manifolds of one body?
bool CanBeTangent(YaxBody* iBody, YaxCellManifold* iNeighbour, YaxCellManifold* iFace);
// The internal geometry of a manifold, or a new untransformed copy of it registered with the model.
YaxVariationalInternalGeometry* FindOrMakeCopy(YaxVariationalModel& ioModel, YaxBody* iBody,
                                               YaxNavigatorBase* iNavigator, YaxCellManifold* iManifold);

}  // namespace YaxVarPropagation
