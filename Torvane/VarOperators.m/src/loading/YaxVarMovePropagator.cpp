// Propagation of the moves of the variational model: the driver and the rules of faces.
#include "loading/YaxVarMovePropagator.h"

#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxCSConstraintDescr.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalDRepManager.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "loading/YaxVarPropagationTools.h"
#include "loading/YaxVarRelationLoader.h"

using namespace YaxVarPropagation;

// Spreads a move or an activation through the variational model, by adding the faces, edges,
// vertices and points that must follow the geometries already in it. PropagateMoves drives it: it
// activates the starting geometries and constraints, then walks the geometries by index and
// applies the rule for a face, an edge or a vertex. The rules communicate through the shared
// model: they append geometries, which the walk reaches later, and set flags such as active,
// moving, post-treated or propagation limit, which other rules test. Drafts and the treatment of
// smooth vertices come after the walk, once the rules have added their geometries.
YaxVarMovePropagator::YaxVarMovePropagator(YaxVariationalModel& ioModel,
                                           YaxVariationalManagerSettings& ioSettings)
    : _model(ioModel), _settings(ioSettings) {}

YaxSoftwareConfiguration* YaxVarMovePropagator::Configuration() const { return _model.GetConfig(); }

// In the light propagation mode, a geometry that is itself moved, directly or by symmetry, skips
// most rules: its border partners, pseudo vertices and free boundary edges for a face, and the
// whole rule for an edge.
bool YaxVarMovePropagator::IsLightMoved(YaxVariationalGeometry* iGeometry) const {
  return _model.GetMode() == kLightPropagation && iGeometry->IsMovedOrSymmetricMoved();
}

void YaxVarMovePropagator::PropagateMoves() {
  ActivateGeometriesAndConstraints();
  AnalyzeDRepOfAllBodies();
  // Done before the walk, so it covers the constraints present at the start. A constraint that is
  // activated during the walk is checked by ActivateConstraintsOfGeometry.
  if (_model.isMoveMode()) CheckConstraintsBeforeMoving();

  // Geometries that a rule adds are appended to the model and propagated from in this same pass.
  for (int i = 0; i < _model.NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model.GetGeometry(i);
    if (!geometry) continue;
    _model.FindNavigatorFromBody(geometry->GetBody());
    PropagateFromGeometry(geometry);
  }
  // Placed after the walk because the walk itself creates internal points, at the corners of
  // faces.
  AddSymmetriesOfInternalGeometries();
  // On unless its variable is defined: the drafts of a moved neutral face are added by default.
  if (YaxVarSwitches().Mep_AdvancedStamp) AddDrafts();
  // The count is read afresh, so faces added by AddDrafts are treated here although the walk above
  // did not propagate from them.
  for (int i = 0; i < _model.NumberOfGeometries(); ++i)
    if (YaxVariationalGeometry* geometry = _model.GetGeometry(i)) geometry->PostTreatSmoothVertex();
}

// With moved geometries given by the user, activity starts from them and from what their
// constraints reach. Without any, the whole model is made active.
void YaxVarMovePropagator::ActivateGeometriesAndConstraints() {
  if (_model.NbOfUserMovedGeometries() > 0) {
    ActivateMovedConstraints();
    return;
  }
  for (int i = 0; i < _model.NumberOfGeometries(); ++i)
    if (YaxVariationalGeometry* geometry = _model.GetGeometry(i)) geometry->SetActive(true);
  for (int i = 0; i < _model.NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model.GetConstraint(i)) constraint->SetActive(true);
}

void YaxVarMovePropagator::CheckConstraintsBeforeMoving() {
  for (int i = 0; i < _model.NumberOfConstraints(); ++i)
    if (YaxVariationalConstraint* constraint = _model.GetConstraint(i)) constraint->CheckSatisfied();
  for (int i = 0; i < _model.NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = _model.GetImplicitConstraint(i))
      constraint->CheckSatisfied();
}

void YaxVarMovePropagator::ActivateMovedConstraints() {
  for (int i = 0; i < _model.NbOfUserMovedGeometries(); ++i) {
    // A moved geometry that the model does not hold is skipped; it is not added here.
    YaxVariationalGeometry* geometry = _model.LocateGeometry(_model.GetUserMovedGeometry(i));
    if (!geometry) continue;
    geometry->SetActive(true);
    ActivateConstraintsOfGeometry(geometry);
  }
}

// Goes one step only: with a constraint between A and B, calling this for A activates the
// constraint and B, but not the other constraints of B. These follow when PropagateMoves reaches
// B.
void YaxVarMovePropagator::ActivateConstraintsOfGeometry(YaxVariationalGeometry* iGeometry) {
  YaxListPtrYaxVariationalConstraint constraints;
  iGeometry->GetConstraints(constraints);
  for (YaxVariationalConstraint* constraint : constraints) {
    // A constraint is handled once. The shared geometries of two constraints would otherwise cause
    // the same constraint to be checked again from each end.
    if (!constraint || constraint->IsActive()) continue;
    constraint->SetActive(true);
    YaxListPtrYaxVariationalGeometry geometries;
    constraint->GetVariationalGeometries(geometries);
    for (YaxVariationalGeometry* geometry : geometries)
      if (geometry) geometry->SetActive(true);
    if (_model.isMoveMode()) constraint->CheckSatisfied();
  }
}

void YaxVarMovePropagator::PropagateFromGeometry(YaxVariationalGeometry* iGeometry) {
  if (!iGeometry) return;
  YaxGeometry* cell = iGeometry->GetGeometry();
  std::vector<YaxVariationalBundleConstraint*> bundles;
  std::vector<YaxVariationalGeometry*> images;
  // Called before the test of the cell, so a geometry without a cell still gets its symmetric
  // images, although no rule below applies to it.
  const int symmetries = _model.AddSymmetricGeometries(iGeometry, bundles, images);
  if (!cell) return;

  switch (YaxTezGMTools::GetDimension(cell)) {
    case kFaceDimension: PropagateFromFace(iGeometry); break;
    case kEdgeDimension: PropagateFromEdge(iGeometry); break;
    case kVertexDimension:
      Trace("Propagation du vertex de tag ", cell);
      PropagateFromVertex(iGeometry);
      break;
    default: break;
  }
  // Images follow the activity of their source. This is read after the rule has run, so an
  // activation made by the rule counts too.
  if (symmetries != 0 && iGeometry->IsActive())
    for (YaxVariationalGeometry* image : images)
      if (image) image->SetActive(true);
  // The rule above may have added geometries to the model, so the analysis made at the start of
  // PropagateMoves is repeated before the constraints are followed.
  AnalyzeDRepOfAllBodies();
  ActivateConstraintsOfGeometry(iGeometry);
}

// The order of the tests decides how far a face propagates. A post-treated face does nothing, a
// draft only links its border partners, and a light-moved face is limited to its tangent
// neighbours. Free boundary edges are for faces that do not belong to a volume.
void YaxVarMovePropagator::PropagateFromFace(YaxVariationalGeometry* iFace) {
  Trace("Propagation de la face de tag ", iFace->GetGeometry());
  if (iFace->IsPostTreated()) return;
  AddBorderPartners(iFace);
  if (iFace->IsDraft()) return;
  const bool lightMoved = IsLightMoved(iFace);
  if (!lightMoved) AddPseudoVertices(iFace);
  if (AreTangenciesWanted()) AddTangentNeighbours(iFace);
  if (!iFace->IsFaceInAVolume() && !lightMoved) AddFreeBoundaryEdges(iFace);
}

void YaxVarMovePropagator::PropagateFromEdge(YaxVariationalGeometry* iEdge) {
  YaxGeometry* cell = iEdge->GetGeometry();
  Trace("Propagation de l'edge de tag ", cell);
  if (iEdge->IsPostTreated() || YaxTezGMTools::GetDimension(cell) != kEdgeDimension || IsLightMoved(iEdge))
    return;
  // The first case that fits wins, so a moved boundary edge is treated as moved. A moved edge
  // takes its vertices and neighbours; an unmoved boundary or wire edge takes its vertices, and
  // its neighbours unless propagation ends at it; an edge that is merely moving takes its vertices
  // only if a neighbour rule succeeded.
  if (iEdge->IsMovedOrSymmetricMoved()) {
    AddEdgeVertices(iEdge);
    AddNeighbours(iEdge, true);
  } else if (iEdge->IsBoundaryEdge() || iEdge->IsInAWire()) {
    AddEdgeVertices(iEdge);
    if (!iEdge->IsPropagationLimit()) AddNeighbours(iEdge, false);
  } else if (iEdge->IsMoving()) {
    if (AddNeighbours(iEdge, true)) AddEdgeVertices(iEdge);
  }
  // Applies whichever case was taken above, even none, but not to edges that left at the first
  // test.
  if (YaxVarSwitches().SHMLateralEdges)
    if (YaxVariationalDRepManager* manager = _model.FindDRepManagerFromBody(iEdge->GetBody()))
      manager->AddSHMLinkedEdges(iEdge);
}

// Decides whether tangent neighbours are brought in at all; AddsImplicitTangencies decides whether
// a tangency is recorded with them. With implicitTangency alone both are true. With
// tangencySearched this one is true and the other false, so the neighbours join the model without
// an implicit tangency.
bool YaxVarMovePropagator::AreTangenciesWanted() const {
  if (_settings.implicitTangency || _settings.tangencySearched) return true;
  if (_settings.weightFactory && _settings.weightFactorySearchesTangency) return true;
  const YaxCSAutoConstrainingParameters& parameters = GetAutoConstrainingParameters();
  return parameters.IsActivated() && parameters.GetConstraint(kAutoConstrainingTangency);
}

// False as soon as another mechanism is in charge: active automatic constraining, even when its
// tangency parameter is off, a search for tangencies, or a weight factory that looks for them.
bool YaxVarMovePropagator::AddsImplicitTangencies() const {
  const bool weightsSearchTangencies = _settings.weightFactory && _settings.weightFactorySearchesTangency;
  return !GetAutoConstrainingParameters().IsActivated() && !_settings.tangencySearched &&
         !weightsSearchTangencies;
}

// Links the face to what already lies on its border and adds nothing to the model. Border edges,
// border manifolds and the vertices at their ends are gathered, and those that the model knows and
// that carry constraints become moving partners of the face.
void YaxVarMovePropagator::AddBorderPartners(YaxVariationalGeometry* iFace) {
  YaxCellManifold* manifold = AsCellManifold(iFace->GetGeometry());
  YaxBody* body = iFace->GetBody();
  if (!manifold || !body || IsLightMoved(iFace)) return;
  YaxListPtrYaxEdge edges;
  YaxListPtrYaxCellManifold manifolds;
  YaxVarGeoTools::GetBorderEdges(&_model, manifold, body, edges, manifolds);
  if (edges.Size() == 0 && manifolds.Size() == 0) return;

  YaxListPtrYaxVertex vertices;
  for (YaxEdge* edge : edges) {
    if (!edge) continue;
    vertices.Append(edge->GetStartVertex());
    vertices.Append(edge->GetEndVertex());
  }
  for (YaxCellManifold* border : manifolds) {
    YaxListPtrYaxVertex borderVertices;
    YaxListPtrYaxCellManifold unused;
    YaxVarGeoTools::GetBorderVertices(&_model, border, body, borderVertices, unused);
    vertices.Append(borderVertices);
  }
  // Neighbouring edges share their ends: a closed border of four edges gives eight entries for
  // four vertices. Each vertex should be made a partner once.
  vertices.RemoveDuplicates();

  // Takes null cells, which the lists may contain, and ignores a cell that is unknown or has no
  // constraint.
  auto addPartner = [&](YaxGeometry* iCell) {
    YaxVariationalGeometry* known = iCell ? _model.LocateGeometry(iCell) : nullptr;
    if (!known || !known->HasConstraints()) return;
    known->SetMoving();
    known->AddPartner(iFace);
  };
  for (YaxEdge* edge : edges) addPartner(edge);
  for (YaxCellManifold* border : manifolds) addPartner(border);
  for (YaxVertex* vertex : vertices) addPartner(vertex);
}

// Returns the number of corners that have a vertex. A face already marked is left alone, so
// visiting it again does not create its points twice.
int YaxVarMovePropagator::AddPseudoVertices(YaxVariationalGeometry* iFace) {
  YaxCellManifold* manifold = AsCellManifold(iFace->GetGeometry());
  YaxBody* body = iFace->GetBody();
  YaxDRepNavigator* navigator = DesignNavigator(_model, body);
  if (!manifold || !body || !navigator || iFace->AreVerticesAdded()) return 0;
  PseudoVertices corners;
  navigator->SetCellManifold(manifold);
  // Zero means success. Otherwise the corner list stays empty, the loop does nothing and the face
  // is not marked as having its vertices added.
  if (navigator->ComputeBorderPseudoVertices(true, true) == 0) corners.TakeFrom(*navigator);

  int count = 0;
  for (YaxNavigatorPseudoVertex* corner : corners.List()) {
    YaxVertex* vertex = corner->GetId();
    Trace(" \t AddPseudoVertices, ajout du pseudo vertex  ", vertex);
    if (vertex) {
      ++count;
      AddPseudoVertex(iFace, vertex, *corner, body);
    }
    // Only a face that met a corner has its vertices added: the other corners of its border are
    // still to be taken by the boundary rule.
    iFace->SetVerticesAdded();
  }
  return count;
}

void YaxVarMovePropagator::AddPseudoVertex(YaxVariationalGeometry* iFace, YaxVertex* iVertex,
                                           const YaxNavigatorPseudoVertex& iCorner, YaxBody* iBody) {
  // A vertex that the model already holds needs no internal point; linking it to the face is
  // enough.
  if (YaxVariationalGeometry* known = _model.LocateGeometry(iVertex)) {
    known->AddPartner(iFace);
    return;
  }
  YaxVariationalInternalGeometry* point =
      FindOrMakePoint(_model, iVertex, iCorner.GetMathPoint(), iBody, iFace);
  // The point is attached only to a face that has some solver geometry other than a rigid surface.
  if (!point || !HasSolverGeometryBesidesRigidSurface(iFace)) return;
  iFace->AddInternalGeometry(point);
  YaxListPtrYaxCellManifold meeting;
  iCorner.GetCellManifolds(meeting);
  // Each manifold that meets at the corner becomes an active owner of the point, and the link is
  // set in both directions. An owner new to the model is thereby propagated from later in the same
  // walk.
  for (YaxCellManifold* other : meeting) {
    YaxVariationalGeometry* owner = MakeGeometry(_model, FactoryOf(iBody), iBody, other);
    if (!owner) continue;
    owner->SetActive(true);
    owner->AddInternalGeometry(point);
    point->AddOwnerGeometry(owner);
  }
}

void YaxVarMovePropagator::AddTangentNeighbours(YaxVariationalGeometry* iFace) {
  YaxCellManifold* manifold = AsCellManifold(iFace->GetGeometry());
  YaxBody* body = iFace->GetBody();
  YaxDRepNavigator* navigator = DesignNavigator(_model, body);
  if (!manifold || !body || !navigator) return;
  navigator->SetCellManifold(manifold);
  // Any result but zero is a failure, and the face then gets no tangent neighbours.
  if (navigator->ComputeAdjacentElements(true, true, false) != 0) return;
  YaxListPtrYaxCellManifold adjacent;
  YaxListValYaxMathPoint points;
  navigator->GetCellManifolds(adjacent);
  navigator->GetMathPoints(points);
  // Neighbours and points are read in parallel below, neighbour k with point k, so lists of
  // different lengths cannot be matched and are both dropped.
  if (adjacent.Size() == 0 || adjacent.Size() != points.Size()) return;

  YaxVarRelationLoader loader(_model, _settings);
  for (int k = 1; k <= adjacent.Size(); ++k) {
    YaxCellManifold* neighbour = adjacent[k];
    if (!neighbour || !CanBeTangent(body, neighbour, manifold)) continue;
    YaxVariationalGeometry* other = MakeGeometry(_model, FactoryOf(body), body, neighbour);
    if (!other) continue;
    YaxListPtrYaxEdge edges;
    loader.GetCommonG1Edges(navigator, body, manifold, neighbour, edges);
    // The neighbour becomes active even when no implicit tangency follows, since the other
    // mechanisms need it in the model.
    other->SetActive(true);
    if (!AddsImplicitTangencies()) continue;
    // The point that the navigator gave for this neighbour goes with the tangency as three
    // coordinates, together with the edges common to both faces. The neighbour records the face in
    // return.
    double helpPoint[3];
    points[k].GetCoord(helpPoint);
    iFace->AddImplicitTangency(other, edges, helpPoint);
    other->AddTangentGeometry(iFace);
  }
}

// Returns how many edge ends were kept, over all free edges of the face. A face without an
// adjacent manifold is left out from the start.
int YaxVarMovePropagator::AddFreeBoundaryEdges(YaxVariationalGeometry* iFace) {
  YaxCellManifold* manifold = AsCellManifold(iFace->GetGeometry());
  YaxBody* body = iFace->GetBody();
  if (!manifold || !body) return 0;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(&_model, manifold, body, adjacent, 1);
  if (adjacent.Size() == 0) return 0;

  YaxNavigatorBase* navigator = _model.FindNavigatorFromBody(body);
  YaxListPtrYaxCellManifold freeEdges;
  YaxVarGeoTools::GetFreeBorderEdges(&_model, manifold, body, freeEdges);
  int count = 0;
  for (YaxCellManifold* edge : freeEdges) {
    if (!edge || !YaxVarGeoTools::IsBoundaryEdge(edge, body, navigator)) continue;
    YaxListPtrYaxVertex vertices;
    YaxListPtrYaxCellManifold ends;
    YaxVarGeoTools::GetBorderVertices(&_model, edge, body, vertices, ends);
    YaxListPtrYaxVariationalGeometry kept;
    // An end that passes the test joins the model as an active partner of the face, and is marked
    // as a limit so that propagation does not run on from the free border.
    auto keep = [&](YaxGeometry* iEnd, YaxVertex* iVertex) {
      if (!IsVertexToKeep(iVertex, body)) return;
      YaxVariationalGeometry* end = MakeGeometry(_model, _settings.factory, body, iEnd);
      if (!end) return;
      kept.Append(end);
      ++count;
      end->AddPartner(iFace);
      end->SetActive(true);
      end->SetPropagationLimit();
    };
    for (YaxVertex* vertex : vertices) keep(vertex, vertex);
    for (YaxCellManifold* end : ends) keep(end, nullptr);
    // An edge that the model already holds keeps its own role and is not turned into a post-solved
    // one.
    if (count == 0 || _model.LocateGeometry(edge)) continue;
    YaxVariationalGeometry* border = MakeGeometry(_model, _settings.factory, body, edge);
    if (!border) continue;
    // The edge enters the model and the walk will reach it; being post-treated, it is passed over
    // by PropagateFromEdge. It is instead tied to the kept ends and then to the face, in that
    // order.
    border->SetPostTreated();
    border->SetPostSolvingType(YaxVarPostSolvingType::FreeBoundaryEdge, 0);
    for (YaxVariationalGeometry* end : kept) border->AddPostSolvingGeometry(end);
    border->AddPostSolvingGeometry(iFace);
  }
  return count;
}

bool YaxVarMovePropagator::IsVertexToKeep(YaxGeometry* iVertex, YaxBody* iBody) {
  auto* vertex = AsVertex(iVertex);
  YaxListPtrYaxFace faces;
  YaxGMDirectEditUtilities::GetAdjacentFaces(Configuration(), vertex, faces);
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(&_model, iVertex, iBody, adjacent, 0);
  const bool boundary = YaxVarGeoTools::IsBoundaryVertex(vertex, iBody, _model.FindNavigatorFromBody(iBody));
  bool kept = true;
  // A boundary vertex with two or more adjacent faces is rejected when only one face is found for
  // it on this body. With two faces on both sides it goes on to the last test, as does a boundary
  // vertex with a single adjacent face.
  if (boundary && faces.Size() >= 2) kept = CountOfDimension(adjacent, kFaceDimension) != 1;
  // Passing the face test is not enough: the vertex must also support a constraint.
  return kept && YaxTezGMTools::IsVertexSupportOfConstraint(Configuration(), iBody, iVertex);
}

// Looks for drafts whose neutral element is a face of the model, and adds their faces as active
// geometries. The count is read again on each turn, so faces added here are examined in their
// turn.
void YaxVarMovePropagator::AddDrafts() {
  for (int i = 0; i < _model.NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model.GetGeometry(i);
    YaxCellManifold* manifold = geometry ? AsCellManifold(geometry->GetGeometry()) : nullptr;
    YaxDRepNavigator* navigator = manifold ? DesignNavigator(_model, geometry->GetBody()) : nullptr;
    if (!navigator) continue;
    YaxDeclarativeManifoldHashTable drafts;
    navigator->NeutralContextToDraftManifold(manifold, drafts);
    for (int d = 0; d < drafts.Size(); ++d) {
      YaxDeclarativeManifold* draft = drafts.Get(d);
      // A draft that the model can already locate is skipped with all its faces.
      if (!draft || _model.LocateGeometry(draft)) continue;
      for (YaxCellManifold* face : draft->GetCellManifolds()) {
        YaxNoxOutput::GetOut() << "Ajout du draft " << face->GetPersistentTag() << "\n";
        YaxVariationalGeometry* made = MakeGeometry(_model, _settings.factory, geometry->GetBody(), face);
        if (made) made->SetActive(true);
      }
    }
  }
}
