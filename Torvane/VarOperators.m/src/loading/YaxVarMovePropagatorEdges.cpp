// Propagation of the moves of the variational model: the rules of edges and vertices, and the
// helpers that make the geometries and points they reach.
#include <unordered_set>

#include "YaxTezGMTools.h"
#include "YaxTezType.h"
#include "YaxTopTools.h"
#include "YaxVarConstraintTools.h"
#include "YaxVariationalTypes.h"
#include "bridge/VarTezGeometry.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "loading/YaxVarMovePropagator.h"
#include "loading/YaxVarPropagationTools.h"

using namespace YaxVarPropagation;

namespace YaxVarPropagation {

// Gives null for a null body, for a body the model has no navigator for, and for a navigator that
// is not a design one, so callers test the result. The navigator carries state: a cell is set on
// it, a computation is run, then the results are read. Finish reading one result before setting
// another cell.
YaxDRepNavigator* DesignNavigator(YaxVariationalModel& ioModel, YaxBody* iBody) {
  YaxNavigatorBase* navigator = iBody ? ioModel.FindNavigatorFromBody(iBody) : nullptr;
  return navigator ? navigator->GetAsDRepNavigator() : nullptr;
}

// Null comes back when the factory or the cell is missing, and each caller then gives up on that
// cell only. The body is not tested here; it is passed on as received.
YaxVariationalGeometry* MakeGeometry(YaxVariationalModel& ioModel, YaxGeoFactory* iFactory, YaxBody* iBody,
                                     YaxGeometry* iCell) {
  if (!iFactory || !iCell) return nullptr;
  return ioModel.GetAssociatedVariationalGeometry(iFactory, iBody, iCell, 0);
}

// Keeps one point per vertex: when the model already has one, it is returned as it is and iPoint
// and iOwner are ignored. A caller that needs the link to its own geometry must therefore add it
// afterwards. A new point takes as its index the number of internal geometries before it is built.
YaxVariationalInternalGeometry* FindOrMakePoint(YaxVariationalModel& ioModel, YaxVertex* iVertex,
                                                const YaxMathPoint& iPoint, YaxBody* iBody,
                                                YaxVariationalGeometry* iOwner) {
  if (YaxVariationalInternalGeometry* known = ioModel.LocateInternalGeometry(iVertex)) return known;
  double point[3];
  iPoint.GetCoord(point);
  // The point registers itself with the model, which owns it.
  return new YaxVariationalInternalGeometry(iBody, &ioModel, ioModel.NumberOfInternalGeometries(), iVertex,
                                            point, iOwner);
}

// A face without solver geometry answers false, just like one held as a rigid surface.
bool HasSolverGeometryBesidesRigidSurface(YaxVariationalGeometry* iFace) {
  VarTezGeometry* solver = iFace->GetVarTezGeometry();
  return solver && solver->GetType() != YaxTezType::RigidSurface;
}

// The two faces are tested as skins of the same body, tangency first and coincidence second. One
// accepted relation is enough, so a pair that can only be coincident also passes.
bool CanBeTangent(YaxBody* iBody, YaxCellManifold* iNeighbour, YaxCellManifold* iFace) {
  const int skin = static_cast<int>(YaxVarSupportType::Skin);
  for (auto type : {YaxRuxRelationEnum::TangencyConstraint, YaxRuxRelationEnum::CoincidenceConstraint})
    if (YaxVarConstraintTools::CheckInputValidity(type, iBody, iNeighbour, skin, iBody, iFace, skin, nullptr,
                                                  nullptr, skin))
      return true;
  return false;
}

// Unlike the point built in FindOrMakePoint, this copy is inserted explicitly, under the manifold
// it stands for. Without that insertion the lookup above would miss it next time and a second copy
// would be made for the same manifold.
YaxVariationalInternalGeometry* FindOrMakeCopy(YaxVariationalModel& ioModel, YaxBody* iBody,
                                               YaxNavigatorBase* iNavigator, YaxCellManifold* iManifold) {
  if (YaxVariationalInternalGeometry* known = ioModel.LocateInternalGeometry(iManifold)) return known;
  auto* copy = new YaxVariationalInternalGeometry(&ioModel, iBody, iNavigator, iManifold, nullptr);
  ioModel.InsertInternalGeometry(copy, iManifold);
  return copy;
}

}  // namespace YaxVarPropagation

// Settles the state of the vertex first and spreads from it second. A vertex not to be kept
// becomes post-treated and skips the smoothness test. A smooth one is set moving with a
// post-solving type: isotopology on a boundary, intersection elsewhere. The last test reads the
// moving state after this, so a vertex set moving here reaches its neighbours in the same call.
void YaxVarMovePropagator::PropagateFromVertex(YaxVariationalGeometry* iVertex) {
  YaxBody* body = iVertex->GetBody();
  YaxVertex* vertex = AsVertex(iVertex->GetGeometry());
  if (vertex && !IsVertexToKeep(vertex, body)) iVertex->SetPostTreated();
  const bool lightMoved = IsLightMoved(iVertex);
  if (!iVertex->IsPostTreated()) {
    // The smoothness test needs a real cell, so a vertex held as a manifold is represented by its
    // first cell. The test for keeping above looks only at the geometry itself.
    YaxVertex* cell = AsVertex(FirstCellOf(iVertex->GetGeometry()));
    if (cell && !lightMoved && YaxVarGeoTools::IsVertexSmooth(&_model, cell, body)) {
      iVertex->SetMoving();
      if (YaxVarGeoTools::IsBoundaryVertex(cell, body, _model.FindNavigatorFromBody(body))) {
        iVertex->SetPostSolvingType(YaxVarPostSolvingType::KeepIsotopoly, 1);
      } else {
        iVertex->SetPostSolvingType(YaxVarPostSolvingType::ComputeIntersection, 1);
        Trace(" \t On propage depuis le vertex ", cell);
      }
    }
  }
  // A lightly moved vertex never spreads to its neighbours, even when it is moving; it can still
  // be checked for post-solving if it is a propagation limit.
  if (iVertex->IsMoving() && !lightMoved)
    AddNeighbours(iVertex, true);
  else if (iVertex->IsPropagationLimit())
    CheckPostSolving(iVertex);
}

// The first call does its work on face manifolds and the second on edges, so one function serves
// both kinds. C++ does not fix which operand of the sum runs first, so neither call may come to
// depend on the other.
int YaxVarMovePropagator::AddEdgeVertices(YaxVariationalGeometry* iGeometry) {
  return AddBoundaryVertices(iGeometry, false) + AddEdgeExtremities(iGeometry);
}

// Computes the corners of a face once. The first call returns the number of corners found, later
// ones the number of internal geometries the face holds. These can differ: with four corners, one
// of them already a variational geometry, the first call gives 4, but that corner adds no internal
// geometry to the face.
int YaxVarMovePropagator::AddBoundaryVertices(YaxVariationalGeometry* iGeometry, bool iNoCreation) {
  YaxCellManifold* manifold = AsCellManifold(iGeometry->GetGeometry());
  if (!manifold || manifold->GetDimension() != kFaceDimension || iGeometry->AreVerticesAdded()) {
    if (!iGeometry->AreVerticesAdded()) return 0;
    YaxListPtrYaxVariationalInternalGeometry points;
    iGeometry->GetInternalGeometries(points);
    return points.Size();
  }
  YaxBody* body = iGeometry->GetBody();
  YaxDRepNavigator* navigator = DesignNavigator(_model, body);
  PseudoVertices corners;
  if (navigator) {
    navigator->SetCellManifold(manifold);
    // Corners are taken over only when the computation returns 0. Otherwise the list stays empty,
    // the count is 0 and the face is still marked as done, so the computation is not repeated.
    if (navigator->ComputeBorderPseudoVertices(false, true) == 0) corners.TakeFrom(*navigator);
  }
  int count = 0;
  for (YaxNavigatorPseudoVertex* corner : corners.List()) {
    YaxVertex* vertex = corner->GetId();
    // Counted before the vertex is tested, so a corner without a vertex is part of the result
    // although nothing is made for it.
    ++count;
    if (YaxVarSwitches().VariationalTraces)
      YaxNoxOutput::GetOut() << " \t AddBoundaryVertices de la geom "
                             << YaxVarGeoTools::GetGeometryName(manifold).ConvertToUTF8()
                             << " ajoute du vertex bord de tag "
                             << YaxVarGeoTools::GetGeometryName(vertex).ConvertToUTF8() << "\n";
    if (vertex) AddBoundaryVertex(iGeometry, vertex, corner->GetMathPoint(), body, iNoCreation);
  }
  iGeometry->SetVerticesAdded();
  return count;
}

// The cases run from the strongest representation to the weakest: an existing variational
// geometry, a new one for a free border or symmetric vertex, an existing point, a new point. Keep
// this order, or a vertex could get a point while it already has a geometry. iNoCreation blocks
// only the last case.
void YaxVarMovePropagator::AddBoundaryVertex(YaxVariationalGeometry* iFace, YaxVertex* iVertex,
                                             const YaxMathPoint& iPoint, YaxBody* iBody, bool iNoCreation) {
  if (YaxVariationalGeometry* known = _model.LocateGeometry(iVertex)) {
    known->AddPartner(iFace);
    // A moved vertex keeps the validity it has; only one that is not moved is declared valid by
    // default.
    if (!known->IsMoved()) known->SetValidByDefault(true);
    return;
  }
  if (iFace->IsFreeBorderOrSymmetricVertex(iVertex)) {
    YaxVariationalGeometry* made = MakeGeometry(_model, _settings.factory, iBody, iVertex);
    if (!made) return;
    made->AddPartner(iFace);
    made->SetValidByDefault(true);
    made->SetActive(true);
    // The limit flag is what makes PropagateFromVertex hand this vertex to CheckPostSolving
    // instead of spreading from it, as long as it is not moving.
    made->SetPropagationLimit();
    return;
  }
  if (YaxVariationalInternalGeometry* point = _model.LocateInternalGeometry(iVertex)) {
    iFace->AddInternalGeometry(point);
    return;
  }
  if (!iNoCreation) iFace->AddInternalGeometry(FindOrMakePoint(_model, iVertex, iPoint, iBody, iFace));
}

int YaxVarMovePropagator::AddEdgeExtremities(YaxVariationalGeometry* iGeometry) {
  YaxGeometry* geometry = iGeometry->GetGeometry();
  YaxCellManifold* manifold = AsCellManifold(geometry);
  if (manifold && manifold->GetDimension() == kEdgeDimension) return AddEdgeManifoldExtremities(iGeometry);
  if (AsEdge(geometry)) return AddMultiEdgeExtremities(iGeometry);
  return 0;
}

int YaxVarMovePropagator::AddEdgeManifoldExtremities(YaxVariationalGeometry* iEdge) {
  YaxBody* body = iEdge->GetBody();
  YaxListPtrYaxVertex vertices;
  YaxListPtrYaxCellManifold ends;
  // The ends arrive in two lists, as vertex cells and as manifolds. Both go through the same rule,
  // but only an end that AsVertex accepts can take its smooth branch.
  YaxVarGeoTools::GetBorderVertices(&_model, AsCellManifold(iEdge->GetGeometry()), body, vertices, ends);
  for (YaxVertex* vertex : vertices)
    if (vertex) AddEdgeManifoldEnd(iEdge, vertex, body);
  for (YaxCellManifold* end : ends)
    if (end) AddEdgeManifoldEnd(iEdge, end, body);
  // Only the extremities of an edge cell are counted.
  return 0;
}

// A smooth vertex outside a wire is not activated here. On an interior edge it is recomputed by
// intersection with the edge, on a free boundary edge it keeps its isotopology, and on another
// boundary edge it only becomes a partner. Other ends become active partners of the edge.
void YaxVarMovePropagator::AddEdgeManifoldEnd(YaxVariationalGeometry* iEdge, YaxGeometry* iEnd,
                                              YaxBody* iBody) {
  YaxVariationalGeometry* end = MakeGeometry(_model, _settings.factory, iBody, iEnd);
  if (!end) return;
  YaxVertex* vertex = AsVertex(iEnd);
  if (vertex && !YaxTezGMTools::IsInAWire(vertex, iBody) &&
      YaxVarGeoTools::IsVertexSmooth(&_model, vertex, iBody)) {
    if (!iEdge->IsBoundaryEdge()) {
      end->SetPostSolvingType(YaxVarPostSolvingType::ComputeIntersection, 1);
      end->AddPostSolvingGeometry(iEdge);
    } else if (iEdge->IsFreeBoundaryEdge()) {
      end->SetPostSolvingType(YaxVarPostSolvingType::KeepIsotopoly, 1);
      end->AddIsotopologyGeometry(iEdge);
    } else {
      end->AddPartner(iEdge);
    }
    return;
  }
  // An edge that is itself a limit does not pass that state on to its ends.
  if (!iEdge->IsPropagationLimit()) end->SetPropagationLimit();
  end->AddPartner(iEdge);
  end->SetActive(true);
  if (!end->IsMoved()) end->SetValidByDefault(true);
  Trace("\t AddEdgeExtremities, on ajoutes le vertex bord ", iEnd);
}

int YaxVarMovePropagator::AddMultiEdgeExtremities(YaxVariationalGeometry* iEdge) {
  auto* edge = AsEdge(iEdge->GetGeometry());
  YaxBody* body = iEdge->GetBody();
  YaxVarMultiEdge* chain = _model.GetEquivalentEdges(edge, body);
  YaxDRepNavigator* navigator = DesignNavigator(_model, body);
  if (!chain || !body || !navigator) return 0;
  // Must come before the vertices are read: edges added to the chain change which vertices it
  // returns.
  CompleteChainBetweenFaces(chain);

  YaxListPtrYaxVertex vertices;
  chain->GetAllVertices(vertices);
  YaxCurve* curve = nullptr;
  int sense = 1;
  const bool bordered = iEdge->IsBoundaryEdge() || iEdge->IsInAWire();
  // An edge on a general curve gets no extremities unless it is a boundary edge or lies in a wire.
  // Edges of other curve types continue in both cases.
  if (YaxTezGMTools::GetEdgeCanonicity(edge, curve, sense) == YaxTezGMGeoType_Curve && !bordered) return 0;

  YaxListPtrYaxVertex smoothEnds;
  // For an edge that is not moved the second operand is not evaluated, so smoothEnds stays empty.
  // For a moved one the function can return false and still fill the list, which is why both
  // results are passed on.
  const bool smooth = iEdge->IsMoved() && GetSmoothEdgeExtremities(edge, body, smoothEnds);
  for (YaxVertex* vertex : vertices) {
    Trace("\t AddEdgeExtremities, on ajoutes le vertex bord ", vertex);
    if (vertex) AddMultiEdgeVertex(iEdge, vertex, body, smooth, smoothEnds);
  }
  return vertices.Size();
}

void YaxVarMovePropagator::CompleteChainBetweenFaces(YaxVarMultiEdge* ioChain) {
  // The chain takes in every edge that its two faces share.
  YaxDRepNavigator* navigator = DesignNavigator(_model, ioChain->GetBody());
  if (!navigator) return;
  navigator->SetCell(ioChain->GetRepresentativeEdge());
  if (navigator->ComputeAdjacentElements(false, false, false) != 0) return;
  YaxListPtrYaxCellManifold sides;
  navigator->GetCellManifolds(sides);
  // An edge with the same face on both sides is reduced to one entry here and fails the test for
  // two faces, so its chain is left as it is.
  sides.RemoveDuplicates();
  if (sides.Size() != 2) return;
  // These lists count from 1, so the two faces are entries 1 and 2.
  navigator->SetCellManifold(sides[1], sides[2]);
  if (navigator->ComputeCommonBorderEdges() != 0) return;
  YaxListPtrYaxEdge common;
  navigator->GetEdges(common);
  // Only the counts are compared. If the chain has 1 edge and the faces share 3, all 3 are passed
  // to AddEdges, including the one already in the chain.
  if (common.Size() != ioChain->GetNumberOfEdges()) ioChain->AddEdges(common);
}

// Looks for an existing geometry first, then makes a moving corner for a moved edge, then an
// active end for a boundary or wire, and falls back to an internal point. A lightly moved edge
// skips the third case, so its boundary vertices also become points.
void YaxVarMovePropagator::AddMultiEdgeVertex(YaxVariationalGeometry* iEdge, YaxVertex* iVertex,
                                              YaxBody* iBody, bool iSmooth,
                                              const YaxListPtrYaxVertex& iSmoothEnds) {
  YaxNavigatorBase* navigator = _model.FindNavigatorFromBody(iBody);
  const bool bordered = iEdge->IsInAWire() || iEdge->IsBoundaryEdge();
  const bool boundaryVertex = YaxVarGeoTools::IsBoundaryVertex(iVertex, iBody, navigator);
  auto join = [&](YaxVariationalGeometry* iEnd) {
    iEnd->AddPartner(iEdge);
    iEnd->SetActive(true);
    if (!iEnd->IsMoved()) iEnd->SetValidByDefault(true);
  };
  if (YaxVariationalGeometry* known = _model.LocateGeometry(iVertex)) {
    join(known);
    if ((bordered || boundaryVertex) && !iEdge->IsPropagationLimit()) known->SetPropagationLimit();
    return;
  }
  // A smooth edge takes all the vertices of its chain along; otherwise only the listed ends follow
  // it.
  if (iEdge->IsMoved() && (iSmooth || iSmoothEnds.Contains(iVertex))) {
    // The corner of a dragged edge follows it: its faces translate with the edge and meet there.
    YaxVariationalGeometry* end = MakeGeometry(_model, FactoryOf(iBody), iBody, iVertex);
    if (!end) return;
    end->SetMoving();
    end->AddPartner(iEdge);
    end->SetActive(true);
    if (!bordered) end->SetValidByDefault(true);
    return;
  }
  if (!IsLightMoved(iEdge) && (bordered || boundaryVertex)) {
    YaxVariationalGeometry* end = MakeGeometry(_model, _settings.factory, iBody, iVertex);
    if (!end) return;
    if (!iEdge->IsPropagationLimit()) end->SetPropagationLimit();
    join(end);
    return;
  }
  YaxMathPoint point;
  YaxTezGMTools::GetPointData(iBody, iVertex, point, 1);
  YaxVariationalInternalGeometry* internal = FindOrMakePoint(_model, iVertex, point, iBody, iEdge);
  // The link is made in both directions, because a point found in the model may have been made for
  // another geometry and would not know this edge.
  iEdge->AddInternalGeometry(internal);
  internal->AddIncidentGeometry(iEdge);
}

// Gives two separate answers. The return value tells whether the edge is smooth, judged on the
// first side with a face that the edge bounds. oVertices receives the ends of the edge that are
// also corners of the last side visited, even when the result is false. The list is appended to,
// not cleared.
bool YaxVarMovePropagator::GetSmoothEdgeExtremities(YaxEdge* iEdge, YaxBody* iBody,
                                                    YaxListPtrYaxVertex& oVertices) {
  YaxDRepNavigator* navigator = DesignNavigator(_model, iBody);
  if (!navigator || !iEdge || !iBody) return false;
  navigator->SetCell(iEdge);
  YaxListPtrYaxCellManifold sides;
  if (navigator->ComputeAdjacentElements(false, false, false) == 0) navigator->GetCellManifolds(sides);

  bool smooth = false;
  YaxCellManifold* last = nullptr;
  for (YaxCellManifold* side : sides) {
    if (!side) continue;
    last = side;
    const YaxFace* bounding = nullptr;
    for (YaxCell* cell : side->GetCells())
      if (cell && cell->IsATypeOf(YaxGeometryType::Face) && iEdge->IsBounding(static_cast<YaxFace*>(cell))) {
        bounding = static_cast<YaxFace*>(cell);
        break;
      }
    if (!bounding) continue;
    smooth = YaxGMDirectEditUtilities::IsSmoothEdge(Configuration(), iEdge, bounding, iBody, nullptr);
    break;
  }
  if (!smooth && !last) return false;
  if (last) {
    navigator->SetCellManifold(last);
    PseudoVertices corners;
    if (navigator->ComputeBorderPseudoVertices(true, true) == 0) corners.TakeFrom(*navigator);
    std::unordered_set<const YaxVertex*> cornerVertices;
    for (YaxNavigatorPseudoVertex* corner : corners.List()) cornerVertices.insert(corner->GetId());
    for (YaxVertex* end : {iEdge->GetStartVertex(), iEdge->GetEndVertex()})
      if (end && cornerVertices.count(end)) oVertices.Append(end);
  }
  return smooth;
}

// Returns true only when a plane, unmoved face yielded vertices or extremities; false does not
// mean that no neighbour was reached. The faces are treated in the first loop and the edges, for a
// wire only, in the second.
bool YaxVarMovePropagator::AddNeighbours(YaxVariationalGeometry* iGeometry, bool iMoving) {
  YaxBody* body = iGeometry->GetBody();
  YaxCell* cell = AsCell(FirstCellOf(iGeometry->GetGeometry()));
  YaxDRepNavigator* navigator = DesignNavigator(_model, body);
  if (!body || !cell || !navigator) return false;
  navigator->SetCell(cell);
  YaxListPtrYaxCellManifold adjacent;
  if (navigator->ComputeAdjacentElements(false, false, false) == 0) navigator->GetCellManifolds(adjacent);

  bool result = false;
  bool wire = false;
  for (YaxCellManifold* manifold : adjacent) {
    if (!manifold) continue;
    if (!wire) wire = YaxTezGMTools::IsInAWire(FirstCellOf(manifold), body);
    if (manifold->GetDimension() != kFaceDimension) continue;
    YaxVariationalGeometry* face = MakeGeometry(_model, _settings.factory, body, manifold);
    if (!face) continue;
    // A face that is recomputed after the solve must not be activated or set moving. It records
    // the geometry it was reached from instead, and becomes its partner in both cases.
    if (!face->HasPostSolving()) {
      face->SetActive(true);
      face->SetMoving();
    } else {
      face->AddPostSolvingGeometry(iGeometry);
    }
    Trace(" \t AddNeighbours, on ajoute la face ", manifold);
    iGeometry->AddPartner(face);
    const bool plane =
        YaxVarGeoTools::GetCanonicity(manifold, body, YaxVarSupportType::Skin) == YaxVarGeoType::Plane;
    if (iMoving && !face->IsSketch() && plane && !face->IsMoved()) {
      // Both calls are stored before they are added, so they run in this order and neither is
      // skipped. For example, 4 vertices and 0 extremities give true.
      const int vertices = AddBoundaryVertices(face, false);
      const int extremities = AddEdgeExtremities(face);
      result |= vertices + extremities != 0;
    }
  }
  // Needs a second pass because a manifold late in the list may be the one that shows the wire,
  // after some edges have already gone by.
  if (wire)
    for (YaxCellManifold* manifold : adjacent) {
      if (!manifold || manifold->GetDimension() != kEdgeDimension) continue;
      YaxVariationalGeometry* edge = MakeGeometry(_model, _settings.factory, body, manifold);
      if (!edge) continue;
      edge->SetActive(true);
      if (edge->HasPostSolving())
        iGeometry->AddPostSolvingGeometry(edge);
      else
        iGeometry->AddPartner(edge);
    }
  return result;
}

// In a wire, the neighbours are only made active limits and the vertex gets no post-solving type.
// Elsewhere the adjacent edges and faces are first recorded as what the vertex is recomputed from,
// and the type is set last.
void YaxVarMovePropagator::CheckPostSolving(YaxVariationalGeometry* iVertex) {
  YaxBody* body = iVertex->GetBody();
  YaxNavigatorBase* navigator = _model.FindNavigatorFromBody(body);
  YaxCell* cell = AsCell(iVertex->GetGeometry());
  if (!navigator || !cell) return;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(&_model, cell, body, adjacent, 0);

  if (iVertex->IsInAWire()) {
    for (YaxCellManifold* manifold : adjacent) {
      if (!manifold) continue;
      YaxVariationalGeometry* known = _model.LocateGeometry(manifold);
      YaxVariationalGeometry* closing =
          known ? known : MakeGeometry(_model, _settings.factory, body, manifold);
      if (!closing) continue;
      closing->SetPropagationLimit();
      closing->SetActive(true);
      if (!known) Trace(" ajout de la coincidence avec la geometry de fermeture ", manifold);
    }
    return;
  }
  Trace("  check post solving of geometry ", cell);
  YaxDRepNavigator* design = navigator->GetAsDRepNavigator();
  for (YaxCellManifold* manifold : adjacent) {
    if (!manifold) continue;
    if (manifold->GetDimension() == kEdgeDimension &&
        YaxTezGMTools::IsEdgeSupportOfConstraint(Configuration(), body, manifold))
      CheckPostSolvingOfEdge(iVertex, manifold, body, design);
    else if (manifold->GetDimension() == kFaceDimension &&
             YaxVarGeoTools::CheckManifoldType(manifold, body, YaxVarSupportType::Skin, navigator,
                                               Configuration(), 0))
      CheckPostSolvingOfFace(iVertex, manifold, body, navigator);
  }
  // A lightly moved vertex keeps the geometries recorded above but is not given the post-solving
  // type.
  if (IsLightMoved(iVertex)) return;
  iVertex->SetPostSolvingType(YaxVarPostSolvingType::KeepIsotopoly, 1);
  Trace(" \t post solving validated ", cell);
}

// A known edge is recorded by its state: as isotopology if it is post-treated, as post-solving
// input if not. An unknown edge is made post-treated, and its ends then get the same treatment so
// that they are recomputed along with it.
void YaxVarMovePropagator::CheckPostSolvingOfEdge(YaxVariationalGeometry* iVertex, YaxCellManifold* iEdge,
                                                  YaxBody* iBody, YaxDRepNavigator* iNavigator) {
  if (YaxVariationalGeometry* known = _model.LocateGeometry(iEdge)) {
    if (known->IsPostTreated())
      iVertex->AddIsotopologyGeometry(known);
    else
      iVertex->AddPostSolvingGeometry(known);
    Trace(" \t compute intersection with ipEdge ", iEdge);
    return;
  }
  YaxVariationalGeometry* edge = MakeGeometry(_model, _settings.factory, iBody, iEdge);
  if (!edge) return;
  edge->SetPostTreated();
  iVertex->AddPartner(edge);
  iVertex->AddIsotopologyGeometry(edge);
  if (!iNavigator) return;
  YaxListPtrYaxCellManifold edges;
  edges.Append(iEdge);
  YaxListPtrYaxCell bounding;
  YaxListPtrYaxCellManifold boundingManifolds;
  iNavigator->ComputeBoundingCells(edges, bounding, boundingManifolds, nullptr, nullptr);
  auto treatEnd = [&](YaxGeometry* iEnd, bool iTraced) {
    // An end the model already has keeps its state. This also stops the lambda from treating twice
    // an end that appears in both lists.
    if (!iEnd || _model.LocateGeometry(iEnd)) return;
    if (iTraced && YaxVarSwitches().VariationalTraces)
      YaxNoxOutput::GetOut() << " Ajout du vertex extrémité " << iEnd->GetPersistentTag() << " de l'edge  "
                             << iEdge->GetPersistentTag() << "\n";
    YaxVariationalGeometry* end = MakeGeometry(_model, _settings.factory, iBody, iEnd);
    if (!end) return;
    end->SetPostTreated();
    AddAdjacentFacePartners(end);
  };
  for (YaxCell* end : bounding) treatEnd(end, true);
  for (YaxCellManifold* end : boundingManifolds) treatEnd(end, false);
}

// A face unknown to the model gets an internal copy rather than a variational geometry, so
// checking a vertex does not bring new faces into the propagation.
void YaxVarMovePropagator::CheckPostSolvingOfFace(YaxVariationalGeometry* iVertex, YaxCellManifold* iFace,
                                                  YaxBody* iBody, YaxNavigatorBase* iNavigator) {
  if (YaxVariationalGeometry* known = _model.LocateGeometry(iFace))
    iVertex->AddPostSolvingGeometry(known);
  else if (YaxVariationalInternalGeometry* copy = FindOrMakeCopy(_model, iBody, iNavigator, iFace))
    iVertex->AddPostSolvingGeometry(copy);
  Trace(" \t compute intersection with geometry ", iFace);
}

// Ties the geometry to each adjacent face, using the variational geometry if the model has one and
// an internal copy if not. The base type of the partner lets both go through the same call.
// Adjacent edges are ignored.
void YaxVarMovePropagator::AddAdjacentFacePartners(YaxVariationalGeometry* iGeometry) {
  YaxBody* body = iGeometry->GetBody();
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(&_model, iGeometry->GetGeometry(), body, adjacent, 0);
  YaxNavigatorBase* navigator = _model.FindNavigatorFromBody(body);
  for (YaxCellManifold* face : adjacent) {
    if (!face || face->GetDimension() != kFaceDimension) continue;
    YaxVariationalBaseGeometry* partner = _model.LocateGeometry(face);
    if (!partner) partner = FindOrMakeCopy(_model, body, navigator, face);
    if (partner) iGeometry->AddPartner(partner);
  }
}
