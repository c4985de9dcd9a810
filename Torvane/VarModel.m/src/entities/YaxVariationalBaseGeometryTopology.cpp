// The cached topological answers of a base geometry and the neighbourhood tests of the move
// propagation.
#include <memory>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxMathPlane.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// Dimensions as YaxTezGMTools::GetDimension returns them; a point is 0.
constexpr int kEdgeDimension = 1;
constexpr int kFaceDimension = 2;
constexpr int kLineType = static_cast<int>(YaxVarGeoType::Line);
constexpr int kNoGeometryType = static_cast<int>(YaxVarGeoType::NoGeometry);

// Bits of the face kinds that meet along a tangent edge.
constexpr int kPlaneBit = 1;
constexpr int kCylinderBit = 2;
constexpr int kConeBit = 4;
constexpr int kTorusBit = 8;
constexpr int kOtherBit = 16;

// Gives one bit per kind, so OR-ing two faces yields their unordered pair: two cylinders give 2 |
// 2 = 2, a plane and a cone give 1 | 4 = 5 in either order. Types without a bit of their own share
// 16, which no accepted pair contains.
int FaceKindBit(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Plane: return kPlaneBit;
    case YaxTezType::Cylinder: return kCylinderBit;
    case YaxTezType::Cone: return kConeBit;
    case YaxTezType::Torus: return kTorusBit;
    default: return kOtherBit;
  }
}

// Null gives false, so a true answer allows the cast to YaxCellManifold.
bool IsCellManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold);
}

// Does the user geometry of iGeometry in the model carry a transformation?
bool HasMovedUserGeometry(YaxVariationalModel* iModel, YaxGeometry* iGeometry) {
  YaxVariationalGeometry* user = iModel->LocateGeometry(iGeometry);
  return user && user->HasTransformation();
}

// Counts a transformation even when it is the identity, unlike IsNeighbourMoved, which looks at
// the move itself.
bool AnyMoved(YaxVariationalModel* iModel, const YaxListPtrYaxCellManifold& iManifolds) {
  for (YaxCellManifold* manifold : iManifolds)
    if (HasMovedUserGeometry(iModel, manifold)) return true;
  return false;
}

// A moved neighbour whose move is more than the identity.
bool IsNeighbourMoved(YaxVariationalModel* iModel, YaxGeometry* iGeometry) {
  YaxVariationalGeometry* user = iModel->LocateGeometry(iGeometry);
  if (!user || !user->HasTransformation()) return false;
  YaxVariationalTransformation* transformation = nullptr;
  if (!user->GetTransformation(transformation)) return false;
  // GetTransformation hands over a new copy that the caller must delete; the owner frees it on
  // return.
  const std::unique_ptr<YaxVariationalTransformation> owned(transformation);
  return !owned->IsIdentity();
}

}  // namespace

// Without a model the body counts as not external, so callers that go on to use the model must
// test it themselves.
bool YaxVariationalBaseGeometry::IsExternalBody() const { return _model && _model->IsExternal(_body); }

bool YaxVariationalBaseGeometry::IsBoundaryEdge() {
  if (_isBoundaryEdge != TriState::NotComputed) return _isBoundaryEdge == TriState::True;
  // Leaves before the cache is written: a geometry that is not an edge stays NotComputed and takes
  // this test at each call.
  if (YaxTezGMTools::GetDimension(_geometry) != kEdgeDimension) return false;
  // The order matters: the model is tested before it is asked for a navigator. An edge of an
  // external body, or one without model, is cached as not boundary.
  const bool answer = !IsExternalBody() && _model &&
                      YaxVarGeoTools::IsBoundaryEdge(_geometry, _body, _model->FindNavigatorFromBody(_body));
  _isBoundaryEdge = answer ? TriState::True : TriState::False;
  return answer;
}

bool YaxVariationalBaseGeometry::IsFaceInAVolume() {
  if (_isFaceInAVolume == TriState::NotComputed) {
    // A geometry of an external body counts as lying in a volume without a look at its topology,
    // whereas the boundary and wire answers are false for such a body.
    const bool answer = IsExternalBody() || YaxTezGMTools::IsFaceInAVolume(_geometry, _body);
    _isFaceInAVolume = answer ? TriState::True : TriState::False;
  }
  return _isFaceInAVolume == TriState::True;
}

bool YaxVariationalBaseGeometry::IsInAWire() {
  if (_isInAWire == TriState::NotComputed) {
    bool answer = false;
    if (!IsExternalBody() && _geometry && !_geometry->IsATypeOf(YaxGeometryType::DeclarativeManifold)) {
      const YaxGeometry* cell = nullptr;
      if (IsCellManifold(_geometry)) {
        YaxListPtrYaxCell cells;
        static_cast<const YaxCellManifold*>(_geometry)->GetCells(cells);
        // These lists count from 1, so this is the first cell; it alone answers for the whole
        // manifold.
        if (!cells.IsEmpty()) cell = cells[1];
      } else if (_geometry->IsATypeOf(YaxGeometryType::Cell)) {
        cell = _geometry;
      }
      answer = YaxTezGMTools::IsInAWire(cell, _body);
    }
    _isInAWire = answer ? TriState::True : TriState::False;
  }
  return _isInAWire == TriState::True;
}

// Not cached, because the answer depends on the transformations the neighbours hold at the time of
// the call. Only a cell manifold or an edge collects neighbours; for other geometry the list stays
// empty and the answer is false.
bool YaxVariationalBaseGeometry::HasMovedNeighbour() {
  if (!_model || !_geometry) return false;
  YaxListPtrYaxGeometry neighbours;
  if (IsCellManifold(_geometry)) {
    YaxNavigatorBase* navigator = _model->FindNavigatorFromBody(_body);
    YaxDRepNavigator* drep = navigator ? navigator->GetAsDRepNavigator() : nullptr;
    // The navigator must be placed on the manifold and its adjacency computed before the two lists
    // are read. A failure of either step counts as no moved neighbour.
    if (!drep || drep->SetCellManifold(static_cast<YaxCellManifold*>(_geometry)) != S_OK ||
        drep->ComputeAdjacentElements(false, false, false) != S_OK)
      return false;
    YaxListPtrYaxEdge edges;
    YaxListPtrYaxCellManifold manifolds;
    drep->GetEdges(edges);
    drep->GetCellManifolds(manifolds);
    for (YaxEdge* edge : edges) neighbours.Append(edge);
    for (YaxCellManifold* manifold : manifolds) neighbours.Append(manifold);
  } else if (_geometry->IsATypeOf(YaxGeometryType::Edge)) {
    YaxListPtrYaxCell cells;
    TopologicalBasic::GetBnddCells(static_cast<const YaxCell*>(_geometry), _body, cells);
    for (YaxCell* cell : cells) neighbours.Append(cell);
  }
  for (YaxGeometry* neighbour : neighbours)
    if (IsNeighbourMoved(_model, neighbour)) return true;
  return false;
}

bool YaxVariationalBaseGeometry::IsBorderPointNextToMovedGeometry() {
  if (!_model || !_geometry) return false;
  const bool isVertex = _geometry->IsATypeOf(YaxGeometryType::Vertex);
  const bool isPointManifold = IsCellManifold(_geometry) && YaxTezGMTools::GetDimension(_geometry) == 0;
  if (!isVertex && !isPointManifold) return false;
  // Only a vertex can set this; a point manifold skips the border test below and is judged by its
  // adjacent manifolds alone.
  const bool inWire = isVertex && IsInAWire();
  if (isVertex && !inWire &&
      !YaxVarGeoTools::IsBoundaryVertex(_geometry, _body, _model->FindNavigatorFromBody(_body)))
    return false;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(_model, _geometry, _body, adjacent, 0);
  if (AnyMoved(_model, adjacent)) return true;
  if (!inWire) return false;
  // Along a wire, the far end of an adjacent edge manifold may be what moved.
  for (YaxCellManifold* manifold : adjacent) {
    // Only edge manifolds have a far end to follow; adjacent manifolds of other dimensions were
    // already judged by their own move.
    if (YaxTezGMTools::GetDimension(manifold) != kEdgeDimension) continue;
    YaxListPtrYaxVertex vertices;
    YaxListPtrYaxCellManifold vertexManifolds;
    YaxVarGeoTools::GetBorderVertices(_model, manifold, _body, vertices, vertexManifolds);
    // An end may be known to the model as a vertex or as a manifold, so both lists are searched.
    for (YaxVertex* vertex : vertices)
      if (HasMovedUserGeometry(_model, vertex)) return true;
    if (AnyMoved(_model, vertexManifolds)) return true;
  }
  return false;
}

// The symmetry test runs at each call and for any kind of geometry, since it depends on which
// images the model knows as user geometries. The free border test applies to face manifolds only.
bool YaxVariationalBaseGeometry::IsFreeBorderOrSymmetricVertex(YaxVertex* iVertex) {
  if (!_model || !iVertex) return false;
  YaxListPtrYaxGeometry images;
  if (_model->hasASymmetric(iVertex, _body, images))
    for (YaxGeometry* image : images)
      if (_model->LocateGeometry(image)) return true;
  if (!IsCellManifold(_geometry) || YaxTezGMTools::GetDimension(_geometry) != kFaceDimension) return false;
  // The border of a face does not change while the model lives: its free vertices are found once.
  if (!_freeBorderVertices) {
    YaxListPtrYaxVertex vertices;
    YaxVarGeoTools::GetFreeBorderVertices(static_cast<YaxCellManifold*>(_geometry), _body,
                                          _model->FindNavigatorFromBody(_body), vertices);
    // A null pointer means not yet computed, so a face without free vertices keeps an empty set
    // and is not searched again.
    _freeBorderVertices =
        std::make_unique<std::unordered_set<const YaxVertex*>>(vertices.begin(), vertices.end());
  }
  return _freeBorderVertices->count(iVertex) != 0;
}

int YaxVariationalBaseGeometry::CanReplaceG1EdgeByLine(VarTezGeometry* iFace1, VarTezGeometry* iFace2) const {
  if (!iFace1 || !iFace2) return kNoGeometryType;
  const int bits = FaceKindBit(iFace1->GetType()) | FaceKindBit(iFace2->GetType());
  if (bits == kCylinderBit) return kLineType;
  // Only one plane with one cone gives 5; two planes give 1 and two cones give 4, and both leave
  // here. The model is needed for the tolerance below.
  if (bits != (kPlaneBit | kConeBit) || !_model) return kNoGeometryType;
  // A cone meets a plane along a ruling only when its apex lies in the plane.
  VarTezGeometry* plane = iFace1->GetType() == YaxTezType::Plane ? iFace1 : iFace2;
  VarTezGeometry* cone = plane == iFace1 ? iFace2 : iFace1;
  // The first three values are read as a point and, for the plane, the next three as its normal;
  // of the cone only the point is used.
  double planeData[6];
  double coneData[6];
  plane->GetCoord(planeData);
  cone->GetCoord(coneData);
  const YaxMathPlane support(YaxMathPoint(planeData), YaxMathVector(planeData + 3));
  double linear = 0.0;
  double angular = 0.0;
  _model->GetTezTolerances(linear, angular);
  // The comparison is strict: with a linear tolerance of 0.001, a distance of 0.0004 gives Line
  // and 0.001 gives no geometry. The angular tolerance is fetched but plays no part.
  return support.DistanceTo(YaxMathPoint(coneData)) < linear ? kLineType : kNoGeometryType;
}
