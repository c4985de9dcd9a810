// The sheet-metal structure of a body: the groups of its wall, the paired moves of a wall's two
// sides, the laterals kept square to the sheet, the anchors, and the planes of linked edges.
#include <algorithm>
#include <vector>

#include "YaxBody.h"
#include "YaxCellManifoldGroupNavigator.h"
#include "YaxDRepNavigator.h"
#include "YaxMathPlane.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalDRepManager.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Builds the sheet-metal structure of a body in two stages. AddSHMStructureAdvanced reads the
// wall's faces, makes a top-bottom group under a sheet group, then fixes or pairs the walls,
// squares the laterals to the first wall face and marks the anchors. Later AddSHMLinkedEdges uses
// those groups to find an edge's role and ties the linked edges to one common plane. The second
// stage does nothing until the first has set the structure flag. The manager's face lists count
// from 1, and a wall is known by its index in the top and bottom lists alike.
bool Tracing() { return YaxVarSwitches().VariationalTraces; }

unsigned TagOf(const YaxGeometry* iGeometry) { return iGeometry ? iGeometry->GetPersistentTag() : 0u; }

bool IsStraight(const YaxGeometry* iEdge, const YaxBody* iBody) {
  return iEdge && YaxVarGeoTools::GetCanonicity(iEdge, iBody, YaxVarSupportType::Skin) == YaxVarGeoType::Line;
}

bool IsRigidSurface(const VarTezGeometry* iGeometry) {
  return iGeometry->GetType() == YaxTezType::RigidSurface;
}

// The perpendicularity that keeps a lateral face or edge square to the sheet's reference face; a
// cylinder or a cone is held by its axis, a rigid surface not at all.
VarTezGeometry* LateralShadow(YaxVariationalGeometry* iLateral) {
  VarTezGeometry* shadow = iLateral->GetVarTezGeometry();
  // The axis replaces the shadow for these two types, while a rigid surface is returned as it is
  // and left for the caller to reject. The result can be null.
  if (shadow && (shadow->GetType() == YaxTezType::Cylinder || shadow->GetType() == YaxTezType::Cone))
    shadow = iLateral->GetAxisTezGeometry();
  return shadow;
}

YaxListPtrNoxVoidP AsVoidList(const YaxListPtrYaxCellManifold& iFaces) {
  YaxListPtrNoxVoidP faces;
  for (YaxCellManifold* face : iFaces) faces.Append(face);
  return faces;
}

}  // namespace

// Works on the first run alone. The structure flag is raised before the faces are read, so it
// stays set even when the lists turn out to be unusable and no group is made.
void YaxVariationalDRepManager::AddSHMStructureAdvanced(YaxCellManifoldSHMNavigator* iSheetMetal) {
  if (!_firstRun) return;
  if (Tracing()) YaxNoxOutput::GetOut() << " AddSHMStructureAdvanced \n";
  if (!iSheetMetal || !_model) return;
  _hasSHMStructure = true;

  // The navigator's answer is a starting point: a constraint to an external body or a user move on
  // either side takes the reference role away, and the wall is then not fixed here.
  bool referenceWall = iSheetMetal->IsReferenceWall();
  YaxListPtrYaxCellManifold tops, bottoms, laterals, anchors;
  YaxListPtrYaxEdge edgeCandidates;
  const bool wallsRead = !YaxFailed(iSheetMetal->GetTopAndBottomCellManifolds(tops, bottoms));
  const bool lateralsRead = !YaxFailed(iSheetMetal->GetLateralCellManifolds(laterals));
  // The candidates' answer is not tested, whereas a failure on walls or laterals ends the work,
  // and a failure on anchors skips just the last step.
  iSheetMetal->GetLateralEdgeCandidates(edgeCandidates);
  const bool anchorsRead = !YaxFailed(iSheetMetal->GetAnchorCellManifolds(anchors));

  if (referenceWall &&
      (HasConstraintToExternalBody(AsVoidList(tops)) || HasConstraintToExternalBody(AsVoidList(bottoms))))
    referenceWall = false;
  // The i-th top and bottom faces are the two sides of one wall: lists that do not pair up are no
  // answer at all.
  if (!wallsRead || !lateralsRead || tops.Size() != bottoms.Size()) return;

  // The parent link and the son link are set separately, and both are needed:
  // AddSHMLinkedEdgesOfGroup climbs from the top-bottom group to the sheet through the parent.
  auto* topBottom = new YaxVariationalGroup(_model);
  topBottom->SetKind(YaxVariationalGroupType::SHMTopBottom);
  auto* sheet = new YaxVariationalGroup(_model);
  sheet->SetKind(YaxVariationalGroupType::SHMSheet);
  topBottom->SetParent(sheet);
  sheet->AddSonGroup(topBottom);

  // Both lists are checked before a single face is fixed. Otherwise a move on a bottom face would
  // be noticed after the top faces had already been made rigid.
  for (const YaxListPtrYaxCellManifold* faces : {&tops, &bottoms})
    for (YaxCellManifold* face : *faces) {
      YaxVariationalGeometry* geometry = AssociatedGeometry(face);
      if (referenceWall && geometry && geometry->IsMoved()) referenceWall = false;
    }

  // Holds the indices of the walls with a moved side. The tops go first, and a wall moved on both
  // sides is entered once, so PairSHMWallMoves handles it once.
  std::vector<int> movedWalls;
  AddSHMWallFaces(tops, true, referenceWall, topBottom, movedWalls);
  AddSHMWallFaces(bottoms, false, referenceWall, topBottom, movedWalls);
  PairSHMWallMoves(tops, bottoms, movedWalls);
  // The laterals come after the wall faces because they are squared to the first geometry of the
  // top-bottom group, which must be filled by then.
  AddSHMLaterals(laterals, edgeCandidates, topBottom, sheet);

  if (!anchorsRead) return;
  YaxVariationalGeometry* reference = topBottom->GetFirstGeometry();
  for (YaxCellManifold* face : anchors) {
    YaxVariationalGeometry* anchor = AssociatedGeometry(face);
    if (!anchor) continue;
    anchor->SetPostSolvingType(YaxVarPostSolvingType::AnchorGeometry, 1);
    anchor->AddPostSolvingGeometry(reference);
  }
}

// Puts one side of the walls in the top-bottom group, then either fixes each face or notes its
// wall as moved. It is called once per side, and the index list carries over from one call to the
// next.
void YaxVariationalDRepManager::AddSHMWallFaces(const YaxListPtrYaxCellManifold& iFaces, bool iTop,
                                                bool iReferenceWall, YaxVariationalGroup* iTopBottom,
                                                std::vector<int>& ioMovedWalls) {
  for (int i = 1; i <= iFaces.Size(); ++i) {
    YaxCellManifold* face = iFaces[i];
    YaxVariationalGeometry* geometry = LocatedGeometry(face);
    if (!geometry) continue;
    if (Tracing())
      YaxNoxOutput::GetOut() << (iTop ? " SHM, Top face : " : " SHM, Bottom face : ") << TagOf(face) << "\n";
    geometry->SetActive(true);
    iTopBottom->AddGeometry(geometry);
    if (iReferenceWall) {
      if (Tracing()) YaxNoxOutput::GetOut() << " SHM, Reference wall\n";
      // Rigid on the geometry itself.
      geometry->SetFixity(0, -1.0);
    } else if (geometry->IsMoved()) {
      if (Tracing())
        YaxNoxOutput::GetOut() << (iTop ? " SHM, usermoved top geom\n" : " SHM, usermoved bottom geom\n");
      // The index is the wall's number in both lists: if top 2 and bottom 2 are both moved, the
      // second call finds 2 already there and adds nothing.
      if (std::find(ioMovedWalls.begin(), ioMovedWalls.end(), i) == ioMovedWalls.end())
        ioMovedWalls.push_back(i);
    }
    // Bottom faces stop here, as the normal axis is taken from the top side.
    if (!iTop) continue;
    // The normal axis of the sheet, through the face's plane; the last top face's wins.
    YaxMathPlane plane;
    YaxTezGMTools::GetPlaneData(_body, face, _model->FindNavigatorFromBody(_body), plane);
    YaxVariationalInternalGeometry* axis =
        AddConstructionGeometry(YaxTezType::Line, plane.GetOrigin(), plane.GetNormal(),
                                YaxVariationalInternalGeometry::kConstruction);
    // The axis is both a member of the group and its named normal axis; PairSHMWallMoves fetches
    // it by the latter role.
    iTopBottom->AddGeometry(axis);
    iTopBottom->SetNormalAxis(axis);
  }
}

// Gives both sides of a moved wall the same move, so that the sheet keeps its thickness. With
// index 2 in the list and only top 2 moved, bottom 2 receives the move of top 2.
void YaxVariationalDRepManager::PairSHMWallMoves(const YaxListPtrYaxCellManifold& iTops,
                                                 const YaxListPtrYaxCellManifold& iBottoms,
                                                 const std::vector<int>& iMovedWalls) {
  for (const int i : iMovedWalls) {
    YaxCellManifold* topFace = iTops[i];
    YaxCellManifold* bottomFace = iBottoms[i];
    YaxVariationalGeometry* top = AssociatedGeometry(topFace);
    YaxVariationalGeometry* bottom = AssociatedGeometry(bottomFace);
    if (!top || !bottom) continue;
    YaxVariationalInternalGeometry* axis = top->GetGroup() ? top->GetGroup()->GetNormalAxis() : nullptr;
    YaxVariationalTransformation move;
    // When both sides carry a move, the top's is taken and overwrites the bottom's below.
    if (top->IsMoved())
      top->GetUserTransformation(move);
    else if (bottom->IsMoved())
      bottom->GetUserTransformation(move);

    if (top->IsFixed() || bottom->IsFixed()) {
      // A held side holds the wall: neither side keeps its move.
      top->RemoveUserTransformation();
      bottom->RemoveUserTransformation();
      // The move is stored on the geometry and in the model's list of moved geometries, so it has
      // to be withdrawn from both places.
      _model->RemoveUserMovedGeometry(topFace);
      _model->RemoveUserMovedGeometry(bottomFace);
      continue;
    }
    top->SetUserTransformation(move);
    bottom->SetUserTransformation(move);
    if (axis) axis->SetSourceGeometry(top);
    for (YaxVariationalGeometry* side : {top, bottom}) {
      YaxVariationalTransformation known;
      // One side is usually in the model's list already because the user moved it; the test keeps
      // it from being entered a second time.
      if (!_model->IsGeometryMovedByUser(side->GetGeometry(), known))
        _model->AppendUserMovedGeometries(side->GetGeometry(), side->GetBody(), &move);
    }
  }
}

// Adds lateral faces and lateral edges to the sheet group and makes each perpendicular to the
// first wall face. Faces are taken as given, while edges are candidates that must be straight and
// border exactly one face manifold.
void YaxVariationalDRepManager::AddSHMLaterals(const YaxListPtrYaxCellManifold& iLaterals,
                                               const YaxListPtrYaxEdge& iEdges,
                                               YaxVariationalGroup* iTopBottom, YaxVariationalGroup* iSheet) {
  YaxVariationalGeometry* reference = iTopBottom->GetFirstGeometry();
  bool fixedSupport = false;
  for (int i = 0; i < _model->NumberOfConstraints() && !fixedSupport; ++i)
    if (const YaxVariationalConstraint* constraint = _model->GetConstraint(i))
      fixedSupport = constraint->GetFixedSupportIndex() != 0;
  // Under a fixed support the reference face leads, so that the sheet is not turned to suit a lateral.
  const int leading = fixedSupport ? 0 : -1;

  auto squareToSheet = [&](YaxVariationalGeometry* iLateral) {
    VarTezGeometry* sheetShadow = reference->GetVarTezGeometry();
    VarTezGeometry* lateralShadow = LateralShadow(iLateral);
    // Without a usable shadow on both sides no constraint is made, yet the lateral stays active
    // and in the sheet group.
    if (!sheetShadow || !lateralShadow || IsRigidSurface(sheetShadow) || IsRigidSurface(lateralShadow))
      return;
    AddImplicitConstraint(YaxTezType::Perpendicularity, reference, sheetShadow, iLateral, lateralShadow,
                          leading);
  };

  for (YaxCellManifold* face : iLaterals) {
    YaxVariationalGeometry* lateral = AssociatedGeometry(face);
    if (!lateral || !reference) continue;
    lateral->SetActive(true);
    iSheet->AddGeometry(lateral);
    squareToSheet(lateral);
  }

  for (YaxEdge* edge : iEdges) {
    if (!IsStraight(edge, _body)) continue;
    YaxGeometry* key = _model->GetRepresentativeEdge(edge, _body);
    // This must be asked before AssociatedGeometry, which can make a geometry for the edge. Asked
    // afterwards, the answer would no longer tell an older geometry from one made for this test.
    const bool known = LocatedGeometry(key ? key : edge) != nullptr;
    YaxVariationalGeometry* lateral = AssociatedGeometry(edge);
    if (!lateral) continue;
    // The list stays empty if the cell is no edge, has no navigator or cannot be analysed, and the
    // edge is then treated as skipped.
    YaxListPtrYaxCellManifold manifolds;
    YaxGeometry* cell = lateral->GetGeometry();
    YaxNavigatorBase* navigator = _model->FindNavigatorFromBody(lateral->GetBody());
    if (cell && cell->IsATypeOf(YaxGeometryType::Edge) && navigator &&
        !YaxFailed(navigator->SetCell(static_cast<YaxCell*>(cell)))) {
      YaxDRepNavigator* design = navigator->GetAsDRepNavigator();
      // The adjacent elements are computed first, since the manifolds are read from the
      // navigator's current cell.
      if (design && !YaxFailed(design->ComputeAdjacentElements(false, false, false))) {
        navigator->GetCellManifolds(manifolds);
        manifolds.RemoveDuplicates();
      }
    }
    // A lateral edge bounds a single face manifold; an inner edge lists its manifold twice.
    if (manifolds.Size() == 1 && reference) {
      if (Tracing()) YaxNoxOutput::GetOut() << " SHM, lateral edge " << TagOf(edge) << "\n";
      lateral->SetActive(true);
      iSheet->AddGeometry(lateral);
      squareToSheet(lateral);
      continue;
    }
    if (manifolds.Size() != 1 && Tracing()) YaxNoxOutput::GetOut() << "edge " << TagOf(edge) << " skipped \n";
    // A geometry made just for this test is taken out of the model again; one that was known
    // before stays, as others may use it.
    if (!known) _model->RemoveVariationalGeometry(lateral);
  }
}

// Answers true at the first constraint on one of the faces that has a support body external to the
// model. Faces without a geometry are passed over, and an empty list gives false.
bool YaxVariationalDRepManager::HasConstraintToExternalBody(const YaxListPtrNoxVoidP& iFaces) {
  for (void* item : iFaces) {
    YaxVariationalGeometry* face = AssociatedGeometry(static_cast<YaxGeometry*>(item));
    if (!face) continue;
    YaxListPtrYaxVariationalConstraint constraints;
    face->GetConstraints(constraints);
    for (const YaxVariationalConstraint* constraint : constraints) {
      if (!constraint) continue;
      YaxListPtrYaxBody bodies;
      YaxListPtrYaxGeometry geometries;
      YaxRawCollint contracts, orientations;
      constraint->GetSupports(bodies, geometries, contracts, orientations);
      for (YaxBody* body : bodies)
        if (_model->IsExternal(body)) return true;
    }
  }
  return false;
}

// Looks up the edges linked to a straight edge in every sheet-metal navigator on record. The
// edge's first partner supplies the group that tells which role the edge plays.
void YaxVariationalDRepManager::AddSHMLinkedEdges(YaxVariationalBaseGeometry* iEdgeGeometry) {
  if (!iEdgeGeometry || !_hasSHMStructure || !_model) return;
  YaxListPtrYaxVariationalBaseGeometry partners;
  iEdgeGeometry->GetPartners(partners);
  YaxGeometry* cell = iEdgeGeometry->GetGeometry();
  YaxEdge* edge = cell && cell->IsATypeOf(YaxGeometryType::Edge) ? static_cast<YaxEdge*>(cell) : nullptr;
  // The emptiness test also protects the access to partner 1 below, the first entry of a list that
  // counts from 1.
  if (partners.IsEmpty() || !IsStraight(edge, iEdgeGeometry->GetBody())) return;

  // The group navigators of the first analysis serve every edge: the propagation asks this of each
  // edge it reaches, and the declarations do not change while an operator works on the body.
  for (void* item : _groupNavigators) {
    auto* group = static_cast<YaxCellManifoldGroupNavigator*>(item);
    if (YaxCellManifoldSHMNavigator* sheetMetal = group ? group->GetAsSHMNavigator() : nullptr)
      AddSHMLinkedEdgesOfGroup(sheetMetal, edge, partners[1]);
  }
}

// Finds the top, bottom and lateral edges linked to the given one, then lays them in a
// construction plane set square to the sheet. The partner's group narrows the role to top or
// bottom, or to one of the two laterals.
void YaxVariationalDRepManager::AddSHMLinkedEdgesOfGroup(YaxCellManifoldSHMNavigator* iSheetMetal,
                                                         YaxEdge* iEdge,
                                                         YaxVariationalBaseGeometry* iPartner) {
  YaxVariationalGroup* group = iPartner ? iPartner->GetSHMGroup() : nullptr;
  if (!group) return;
  YaxEdge* top = nullptr;
  YaxEdge* bottom = nullptr;
  YaxEdge* lateral1 = nullptr;
  YaxEdge* lateral2 = nullptr;
  // Starting as a failure means that an unanswered question is never read as success.
  HRESULT answer = E_FAIL;
  // The edge's role is not known: ask in one role and, without an answer, in the opposite one.
  auto ask = [&](YaxEdge*& ioRole) {
    // All four roles are cleared before one is set, because the navigator's answer depends on
    // which role is filled. For a bottom edge E, the first try has E as top and finds no bottom;
    // the second must clear that top before it sets E as bottom.
    top = bottom = lateral1 = lateral2 = nullptr;
    ioRole = iEdge;
    answer = iSheetMetal->GetLinkedEdges(top, bottom, lateral1, lateral2);
  };
  if (group->GetKind() == static_cast<int>(YaxVariationalGroupType::SHMTopBottom)) {
    // From here on the group is the sheet, so the linked edges and their plane join the same group
    // whichever side the search began from.
    group = group->GetParentGroup();
    ask(top);
    if (!bottom) ask(bottom);
  } else if (group->GetKind() == static_cast<int>(YaxVariationalGroupType::SHMSheet)) {
    ask(lateral1);
    if (!top) ask(lateral2);
  } else {
    return;
  }
  // Top and bottom are both required because the plane is computed from them; the laterals may be
  // missing.
  if (YaxFailed(answer) || !top || !bottom) return;

  auto straightGeometry = [&](YaxEdge* iLinked) -> YaxVariationalGeometry* {
    return IsStraight(iLinked, _body) ? AssociatedGeometry(iLinked) : nullptr;
  };
  YaxVariationalGeometry* topGeometry = straightGeometry(top);
  YaxVariationalGeometry* bottomGeometry = straightGeometry(bottom);
  YaxVariationalGeometry* lateral1Geometry = lateral1 ? straightGeometry(lateral1) : nullptr;
  YaxVariationalGeometry* lateral2Geometry = lateral2 ? straightGeometry(lateral2) : nullptr;
  if (Tracing()) {
    YaxNoxOutput::GetOut() << " SHM, linked edges composed of \n \t topEdge " << TagOf(top)
                           << "\n \t bottomEdge " << TagOf(bottom) << "\n";
    if (lateral1) YaxNoxOutput::GetOut() << " \t lateralEdge1 " << TagOf(lateral1) << "\n";
    if (lateral2) YaxNoxOutput::GetOut() << " \t lateralEdge2 " << TagOf(lateral2) << "\n";
  }
  if (!topGeometry || !bottomGeometry) return;
  const std::vector<YaxVariationalGeometry*> linked = {topGeometry, bottomGeometry, lateral1Geometry,
                                                       lateral2Geometry};
  // Activation and grouping come before the plane is computed, so they remain even if the two
  // edges give no plane and no constraint follows.
  for (YaxVariationalGeometry* geometry : linked)
    if (geometry) {
      geometry->SetActive(true);
      if (group) geometry->AddGroup(group);
    }
  YaxMathPlane plane;
  if (!ComputePlaneOfParallelEdges(topGeometry->GetGeometry(), topGeometry->GetBody(),
                                   bottomGeometry->GetGeometry(), bottomGeometry->GetBody(), plane))
    return;
  YaxVariationalInternalGeometry* face = AddConstructionGeometry(
      YaxTezType::Plane, plane.GetOrigin(), plane.GetNormal(), YaxVariationalInternalGeometry::kLinkedEdge);
  if (group) face->AddGroup(group);
  // Each linked edge must lie in the one plane, laterals included, although they had no part in
  // computing it. The edges thus stay coplanar when one of them moves.
  for (YaxVariationalGeometry* geometry : linked)
    if (geometry)
      AddImplicitConstraint(YaxTezType::Coincidence, geometry, geometry->GetVarTezGeometry(), face,
                            face->GetVarTezGeometry());
  if (YaxVariationalGroup* topGroup = topGeometry->GetGroup())
    if (YaxVariationalGeometry* sheetFace = topGroup->GetFirstGeometry())
      AddImplicitConstraint(YaxTezType::Perpendicularity, sheetFace, sheetFace->GetVarTezGeometry(), face,
                            face->GetVarTezGeometry());
}

// Gives the plane that holds two parallel straight edges, placed halfway between their origins.
// For lines along x through (0, 0, 0) and (0, 0, 2), the normal is (1, 0, 0) ^ (0, 0, 2) = (0, -2,
// 0) and the plane passes through (0, 0, 1).
bool YaxVariationalDRepManager::ComputePlaneOfParallelEdges(YaxGeometry* iEdge1, YaxBody* iBody1,
                                                            YaxGeometry* iEdge2, YaxBody* iBody2,
                                                            YaxMathPlane& oPlane) {
  double linear = 0.0;
  double angular = 0.0;
  // Without a model both tolerances stay 0, and the strict parallel test below then refuses every
  // pair.
  if (_model) _model->GetTezTolerances(linear, angular);
  if (!IsStraight(iEdge1, iBody1) || !IsStraight(iEdge2, iBody2)) return false;
  YaxMathLine line1, line2;
  if (YaxTezGMTools::GetLineData(iBody1, iEdge1, line1, 1) != 1 ||
      YaxTezGMTools::GetLineData(iBody2, iEdge2, line2, 1) != 1)
    return false;
  const YaxMathVector d1 = line1.GetDirection();
  const YaxMathVector d2 = line2.GetDirection();
  const YaxMathVector across = line2.GetOrigin() - line1.GetOrigin();
  // For unit directions the norm of the cross product is the sine of their angle, so edges that
  // run in opposite directions also count as parallel.
  if ((d1 ^ d2).Norm() >= angular || across.Norm() <= linear) return false;
  // Collinear edges with distinct origins span no plane: their normal would be null.
  const YaxMathVector normal = d1 ^ across;
  if (normal.Norm() <= linear) return false;
  const YaxMathPoint middle = line1.GetOrigin() + 0.5 * across;
  return !YaxFailed(oPlane.SetWithNormal(middle, normal));
}
