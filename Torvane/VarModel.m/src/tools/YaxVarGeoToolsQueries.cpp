// The geometry and topology queries of YaxVarGeoTools that need no model.
#include <cmath>
#include <memory>

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxDRepNavigator.h"
#include "YaxDesignDeclarations.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxProjection.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxSurface.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"

namespace {

// The feature level under which wires constrain only points and straight edges.
constexpr int kWiresOfPointsAndLines = 2;
// The projection's skill argument (ignored by the platform, passed for its callers).
constexpr int kProjectionSkill = 1;

bool Traces() { return YaxVarSwitches().VariationalTraces; }

const YaxCellManifold* AsCellManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<const YaxCellManifold*>(iGeometry)
             : nullptr;
}

// The tests for characteristic elements in this file come down to this type check. Null gives
// false.
bool IsCharacteristicElement(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::DeclarativeManifold);
}

// Relies on both enumerations having the same numeric values.
YaxVarGeoType AsGeoType(int iCanonicity) { return static_cast<YaxVarGeoType>(iCanonicity); }

// Null gives None without reaching the platform call, which lets GetCanonicity accept a missing
// geometry.
int CanonicityOf(const YaxGeometry* iGeometry, const YaxBody* iBody) {
  return iGeometry ? YaxTezGMTools::GetCanonicity(iGeometry, iBody) : YaxTezGMGeoType_None;
}

// The edge that stands for an edge or an edge manifold; null for anything else.
YaxEdge* EdgeOf(const YaxGeometry* iGeometry) {
  if (!iGeometry) return nullptr;
  if (iGeometry->IsATypeOf(YaxGeometryType::Edge))
    return const_cast<YaxEdge*>(static_cast<const YaxEdge*>(iGeometry));
  // The first cell speaks for the whole manifold: one of three edges is represented by its first
  // edge, and one that starts with a face gives null.
  const YaxCellManifold* manifold = AsCellManifold(iGeometry);
  if (!manifold || manifold->GetCells().empty()) return nullptr;
  YaxCell* first = manifold->GetFirstCell();
  return first->IsATypeOf(YaxGeometryType::Edge) ? static_cast<YaxEdge*>(first) : nullptr;
}

// The cell that a wire test looks at: the geometry itself, or a cell manifold's first cell.
const YaxCell* CellOf(const YaxGeometry* iGeometry) {
  // The geometry must not be null here; CheckManifoldType tests for that before the wire check can
  // be reached.
  if (iGeometry->IsATypeOf(YaxGeometryType::Cell)) return static_cast<const YaxCell*>(iGeometry);
  const YaxCellManifold* manifold = AsCellManifold(iGeometry);
  return manifold && !manifold->GetCells().empty() ? manifold->GetFirstCell() : nullptr;
}

// A face manifold that the host declared dependent looks through to its neighbours.
bool IsIndependentFaceManifold(const YaxCellManifold* iManifold) {
  // A dependency of dimension 0 still leaves the faces independent. With another dimension
  // IsSupportByDimension refuses the manifold, which leads AdjacentToManifold to put its
  // neighbours in its place.
  const YaxGeometry* dependency = iManifold->GetDependencyObject();
  return !dependency || dependency->GetDimension() == 0;
}

// Does the platform accept the geometry as a support, by its dimension?
bool IsSupportByDimension(const YaxGeometry* iGeometry, const YaxBody* iBody,
                          YaxSoftwareConfiguration* iConfiguration) {
  // Points and edges are left to the platform. Dimension 2 is decided here, and a geometry of that
  // dimension that is not a cell manifold is refused.
  switch (YaxTezGMTools::GetDimension(iGeometry)) {
    case 0: return YaxTezGMTools::IsVertexSupportOfConstraint(iConfiguration, iBody, iGeometry);
    case 1: return YaxTezGMTools::IsEdgeSupportOfConstraint(iConfiguration, iBody, iGeometry);
    case 2: {
      const YaxCellManifold* manifold = AsCellManifold(iGeometry);
      return manifold && IsIndependentFaceManifold(manifold);
    }
    default: return false;
  }
}

// A wire's edge or vertex carries a constraint only where points and straight edges meet.
bool IsWireSupportOfPointsAndLines(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                   YaxNavigatorBase* iNavigator, YaxSoftwareConfiguration* iConfiguration) {
  const YaxCell* cell = CellOf(iGeometry);
  // The rule concerns wires, so a geometry without a cell, or with a cell outside any wire,
  // passes.
  if (!cell || !YaxTezGMTools::IsInAWire(cell, iBody)) return true;
  // Depends on the order of the canonicity values: whatever lies above Line is treated as neither
  // a point nor a straight edge.
  if (YaxTezGMTools::GetCanonicity(cell, iBody) > YaxTezGMGeoType_Line) return false;
  YaxListPtrYaxCellManifold adjacent;
  // The 1 asks for adjacent manifolds when none is bounded. The search checks its finds through
  // CheckManifoldType with the wire check off, which keeps it from coming back here without end.
  // Without a DRep navigator the list stays empty, and the cell's own canonicity has decided.
  YaxVarGeoTools::ComputeAdjacentCellManifold(iNavigator->GetAsDRepNavigator(), iConfiguration, iGeometry,
                                              iBody, adjacent, 1);
  for (const YaxCellManifold* manifold : adjacent)
    if (YaxTezGMTools::GetCanonicity(manifold, iBody) > YaxTezGMGeoType_Line) return false;
  return true;
}

// The neighbours of the entry at iPosition that may carry a constraint replace it at the end of the
// list; false when the navigator fails.
bool ReplaceByValidNeighbours(YaxDRepNavigator& iNavigator, YaxSoftwareConfiguration* iConfiguration,
                              const YaxBody* iBody, YaxListPtrYaxCellManifold& ioManifolds, int iPosition) {
  YaxListPtrYaxCellManifold removed;
  // Saved before the removal, because the navigator needs the refused manifold as its subject
  // after it has left the list.
  removed.Append(ioManifolds[iPosition]);
  ioManifolds.RemovePosition(iPosition);
  YaxListPtrYaxCellManifold neighbours;
  if (iNavigator.ComputeAdjancentCellManifolds(removed, neighbours) < 0) return false;
  // A neighbour that fails the check is dropped and not replaced in turn, so the search looks one
  // manifold further and no more.
  for (YaxCellManifold* neighbour : neighbours)
    if (YaxVarGeoTools::CheckManifoldType(neighbour, iBody, YaxVarSupportType::Skin, &iNavigator,
                                          iConfiguration, YaxFalse))
      ioManifolds.Append(neighbour);
  return true;
}

void AdjacentToManifold(YaxDRepNavigator& iNavigator, YaxSoftwareConfiguration* iConfiguration,
                        YaxCellManifold* iManifold, const YaxBody* iBody,
                        YaxListPtrYaxCellManifold& ioManifolds, int iAddAdjacent) {
  // Entries that were in the list on entry are not checked again below. A navigator failure
  // nevertheless empties the whole list, those entries included.
  const int known = ioManifolds.Size();
  YaxListPtrYaxCellManifold subject;
  subject.Append(iManifold);
  if (iNavigator.ComputeBoundedCellManifolds(subject, ioManifolds) < 0) {
    ioManifolds.RemoveAll();
    return;
  }
  // Adjacent manifolds are a second choice, taken when the first search added nothing and the
  // caller asked for them.
  if (iAddAdjacent && ioManifolds.Size() == known &&
      iNavigator.ComputeAdjancentCellManifolds(subject, ioManifolds) < 0) {
    ioManifolds.RemoveAll();
    return;
  }
  // From the last found to the first, so that what a replacement appends is not looked at again.
  for (int position = ioManifolds.Size(); position > known; --position) {
    if (YaxVarGeoTools::CheckManifoldType(ioManifolds[position], iBody, YaxVarSupportType::Skin, &iNavigator,
                                          iConfiguration, YaxFalse))
      continue;
    if (!ReplaceByValidNeighbours(iNavigator, iConfiguration, iBody, ioManifolds, position)) {
      ioManifolds.RemoveAll();
      return;
    }
  }
}

// The manifolds beside an edge or a vertex.
void AdjacentToCell(YaxDRepNavigator& iNavigator, YaxCell* iCell, YaxListPtrYaxCellManifold& ioManifolds) {
  // The cell has to be set first, since the computation works on the navigator's current cell. On
  // failure the list is left as it was, while AdjacentToManifold empties it.
  iNavigator.SetCell(iCell);
  if (iNavigator.ComputeAdjacentElements(false, false, false) >= 0) iNavigator.GetCellManifolds(ioManifolds);
}

// The data of a curved surface that coincidence compares. Presets stand where the platform gives
// nothing: a sphere keeps the direction (1, 0, 0).
struct SurfaceData {
  YaxMathPoint place;
  YaxMathVector direction{1.0, 0.0, 0.0};
  // Sizes that a surface type does not have stay 0 on both sides of a comparison, so they differ
  // by 0 and do not stand in the way: two cylinders agree on minorRadius and angle.
  double radius = 0.0;
  double minorRadius = 0.0;
  double angle = 0.0;
};

SurfaceData ReadSurfaceData(const YaxGeometry* iGeometry, const YaxBody* iBody, int iCanonicity) {
  SurfaceData data;
  switch (iCanonicity) {
    case YaxTezGMGeoType_Cylinder:
      YaxTezGMTools::GetCylinderData(iBody, iGeometry, data.place, data.direction, data.radius);
      break;
    case YaxTezGMGeoType_Cone:
      // The last value of a cone goes to angle and not to radius, so that it is compared against
      // the angular tolerance.
      YaxTezGMTools::GetConeData(iBody, iGeometry, data.place, data.direction, data.angle);
      break;
    case YaxTezGMGeoType_Sphere:
      YaxTezGMTools::GetSphereData(iBody, iGeometry, data.place, data.radius);
      break;
    case YaxTezGMGeoType_Torus:
      YaxTezGMTools::GetTorusData(iBody, iGeometry, data.place, data.direction, data.radius,
                                  data.minorRadius);
      break;
    default: break;
  }
  return data;
}

// A range test that depends on the order of the enumeration. A type added between Cylinder and
// Torus would be let through here and would need its own case in ReadSurfaceData.
bool IsCurvedAnalytic(int iCanonicity) {
  return iCanonicity >= YaxTezGMGeoType_Cylinder && iCanonicity <= YaxTezGMGeoType_Torus;
}

// The pulling direction of a draft as a line: through the centre of its faces for a declaration,
// through the origin for a face manifold of it.
bool DraftAxis(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathLine& oAxis) {
  YaxMathVector direction(1.0, 0.0, 0.0);
  const bool found = YaxTezGMTools::GetDraftPullDirData(iBody, iGeometry, direction) == 1;
  YaxMathPoint origin;
  if (IsCharacteristicElement(iGeometry)) {
    YaxListPtrYaxFace faces;
    for (const YaxCellManifold* manifold :
         static_cast<const YaxDeclarativeManifold*>(iGeometry)->GetCellManifolds())
      YaxVarGeoTools::GetFacesFromACellManifold(manifold, faces);
    // The faces of the declaration's manifolds are gathered first, so this is one centre for them
    // together and not one per manifold.
    origin = YaxGMDirectEditUtilities::ComputeCenter(faces);
  }
  // Written even if no pull direction was found, with the preset (1, 0, 0). The return value tells
  // the two apart.
  oAxis = YaxMathLine(origin, direction);
  return found;
}

// The nearest solution of a run projection, the first of equal distances.
void NearestSolution(YaxProjection& ioProjection, YaxSurParam& oParameter) {
  // The loop reads a solution before it asks for the next one, so there must be at least one.
  // ComputeProjectedPoint checks the number beforehand.
  ioProjection.BeginningSolution();
  bool first = true;
  double nearest = 0.0;
  do {
    const double distance = ioProjection.GetDistance();
    // The flag lets the first solution in without an artificial starting distance. The strict
    // comparison keeps the earlier of two equals: distances 4, 2, 2 give the parameter of the
    // second solution.
    if (first || distance < nearest) {
      nearest = distance;
      ioProjection.GetParam(oParameter);
      first = false;
    }
  } while (ioProjection.NextSolution());
}

}  // namespace

// Tells what a geometry stands for once the contract is applied: a torus is a Line under Axis, a
// Point under Center, and keeps its own type under a contract without a case here. NoGeometry is
// the refusal.
YaxVarGeoType YaxVarGeoTools::GetCanonicity(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                            YaxVarSupportType iContract) {
  const int canonicity = CanonicityOf(iGeometry, iBody);
  const auto refused = [](const char* iContractName) {
    if (Traces())
      YaxNoxOutput::GetOut() << " Contrat de type " << iContractName << " pas supporté pour cette geom "
                             << "\n";
    return YaxVarGeoType::NoGeometry;
  };
  switch (iContract) {
    case YaxVarSupportType::Axis:
      switch (canonicity) {
        case YaxTezGMGeoType_Circle:
        case YaxTezGMGeoType_Cylinder:
        case YaxTezGMGeoType_Cone:
        case YaxTezGMGeoType_Torus: return YaxVarGeoType::Line;
        default: return refused("Axis");
      }
    case YaxVarSupportType::Center:
      // Differs from the axis list: a sphere has a centre but no single axis, and a cylinder has
      // an axis but no single centre.
      switch (canonicity) {
        case YaxTezGMGeoType_Circle:
        case YaxTezGMGeoType_Cone:
        case YaxTezGMGeoType_Sphere:
        case YaxTezGMGeoType_Torus: return YaxVarGeoType::Point;
        default: return refused("Center");
      }
    case YaxVarSupportType::Direction:
      // Unknown is the accepting answer here, not a failure. CheckSupportedManifold looks for
      // exactly this value.
      if (canonicity == YaxTezGMGeoType_Draft || canonicity == YaxTezGMGeoType_PatternAxis)
        return YaxVarGeoType::Unknown;
      return refused("direction");
    default: return AsGeoType(canonicity);
  }
}

bool YaxVarGeoTools::CheckManifoldType(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                       YaxVarSupportType iContract, YaxNavigatorBase* iNavigator,
                                       YaxSoftwareConfiguration* iConfiguration, YaxBoolean iCheckWire) {
  if (!iGeometry) return false;
  // Not returned at once, because the later tests can still accept what the dimension test
  // refuses.
  bool accepted = IsSupportByDimension(iGeometry, iBody, iConfiguration);
  // This step can turn an acceptance into a refusal, but not the reverse. The neighbour searches
  // in this file pass YaxFalse to skip it, since the wire test itself runs such a search.
  if (accepted && iNavigator && iCheckWire && GetAllDimensionConstraint() == kWiresOfPointsAndLines &&
      YaxTezGMTools::GetDimension(iGeometry) < 2)
    accepted = IsWireSupportOfPointsAndLines(iGeometry, iBody, iNavigator, iConfiguration);

  // Comes after the wire test, so a Line or Point geometry is accepted whatever that test said.
  if (iGeometry->IsATypeOf(YaxGeometryType::Line) || iGeometry->IsATypeOf(YaxGeometryType::Point))
    return true;
  const bool onCharacteristicElements = GetCstOnDRepCharactElement() != 0;
  // Under the Direction contract a characteristic element is accepted without a look at its
  // canonicity. Under other contracts CheckSupportedManifold decides at the end.
  if (onCharacteristicElements && IsCharacteristicElement(iGeometry) &&
      iContract == YaxVarSupportType::Direction)
    return true;
  if (accepted) return true;
  return onCharacteristicElements && CheckSupportedManifold(iGeometry, iBody, iContract);
}

bool YaxVarGeoTools::CheckSupportedManifold(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                            YaxVarSupportType iContract) {
  // GetCanonicity does not answer Unknown under the Axis and Center contracts, so those give false
  // here.
  return IsCharacteristicElement(iGeometry) &&
         GetCanonicity(iGeometry, iBody, iContract) == YaxVarGeoType::Unknown;
}

void YaxVarGeoTools::ComputeAdjacentCellManifold(YaxDRepNavigator* iNavigator,
                                                 YaxSoftwareConfiguration* iConfiguration,
                                                 const YaxGeometry* iGeometry, const YaxBody* iBody,
                                                 YaxListPtrYaxCellManifold& oManifolds, int iAddAdjacent) {
  // Missing input leaves oManifolds as it was; the list is not emptied.
  if (!iGeometry || !iNavigator) return;
  if (const YaxCellManifold* manifold = AsCellManifold(iGeometry)) {
    AdjacentToManifold(*iNavigator, iConfiguration, const_cast<YaxCellManifold*>(manifold), iBody, oManifolds,
                       iAddAdjacent);
  } else if (iGeometry->IsATypeOf(YaxGeometryType::Edge) || iGeometry->IsATypeOf(YaxGeometryType::Vertex)) {
    // iAddAdjacent has no effect on this branch. The navigator is left standing on the cell.
    AdjacentToCell(*iNavigator, const_cast<YaxCell*>(static_cast<const YaxCell*>(iGeometry)), oManifolds);
  }
}

bool YaxVarGeoTools::IsBoundaryEdge(const YaxCellManifold* iManifold, const YaxBody* iBody,
                                    YaxNavigatorBase* iNavigator) {
  // Tests the dimension alone and ignores the body and the navigator. The argument's static type
  // selects this overload, so a caller that wants the neighbour count must pass the manifold as a
  // const YaxGeometry pointer.
  return iManifold && iManifold->GetDimension() == 1;
}

bool YaxVarGeoTools::IsBoundaryEdge(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                    YaxNavigatorBase* iNavigator) {
  YaxEdge* edge = EdgeOf(iGeometry);
  if (!edge || !iNavigator) return false;
  // Moves the caller's navigator, which stays on this edge afterwards. Code that relies on its
  // current cell has to set it again.
  iNavigator->SetCell(edge);
  YaxDRepNavigator* navigator = iNavigator->GetAsDRepNavigator();
  if (!navigator || navigator->ComputeAdjacentElements(false, false, false) < 0) return false;
  YaxListPtrYaxCellManifold beside;
  navigator->GetCellManifolds(beside);
  // One manifold beside the edge makes it a free border. An inner edge with two and an edge with
  // none both give false.
  return beside.Size() == 1;
}

bool YaxVarGeoTools::IsBoundaryVertex(const YaxGeometry* iVertex, const YaxBody* iBody,
                                      YaxNavigatorBase* iNavigator) {
  if (!iVertex || !iNavigator || !iVertex->IsATypeOf(YaxGeometryType::Vertex)) return false;
  YaxListPtrYaxCell bounded;
  TopologicalBasic::GetBnddCells(static_cast<const YaxCell*>(iVertex), iBody, bounded);
  // One free border edge at the vertex is enough. The test moves the navigator from edge to edge.
  for (const YaxCell* cell : bounded)
    if (cell->IsATypeOf(YaxGeometryType::Edge) &&
        IsBoundaryEdge(static_cast<const YaxGeometry*>(cell), iBody, iNavigator))
      return true;
  return false;
}

void YaxVarGeoTools::GetFreeBorderVertices(YaxCellManifold* iManifold, const YaxBody* iBody,
                                           YaxNavigatorBase* iNavigator, YaxListPtrYaxVertex& oVertices) {
  if (!iManifold) return;
  YaxListPtrYaxFace faces;
  GetFacesFromACellManifold(iManifold, faces);
  YaxListPtrYaxEdge borders;
  YaxGMDirectEditUtilities::GetBorders(faces, borders);
  // Neighbouring border edges share vertices: A-B, B-C and C-A would list six entries, and the set
  // reduces them to A, B and C. It starts empty, so vertices that the caller already had in
  // oVertices are not recognised.
  YaxNoxHashSet<YaxVertex> listed;
  const auto add = [&](YaxVertex* iVertex) {
    if (iVertex && listed.Insert(iVertex)) oVertices.Append(iVertex);
  };
  for (YaxEdge* edge : borders) {
    // A border of this set of faces may still have another manifold on its far side. Such edges
    // are left out here, and so are all edges if there is no navigator.
    if (!IsBoundaryEdge(static_cast<const YaxGeometry*>(edge), iBody, iNavigator)) continue;
    add(edge->GetStartVertex());
    add(edge->GetEndVertex());
  }
}

void YaxVarGeoTools::GetFacesFromACellManifold(const YaxCellManifold* iManifold, YaxListPtrYaxFace& oFaces) {
  if (!iManifold) return;
  // Appends without clearing oFaces, which DraftAxis needs to collect several manifolds in one
  // list. Cells that are not faces are skipped.
  for (YaxCell* cell : iManifold->GetCells())
    if (cell->IsATypeOf(YaxGeometryType::Face)) oFaces.Append(static_cast<YaxFace*>(cell));
}

YaxCellManifoldGroup* YaxVarGeoTools::GetGroup(const YaxCellManifold* iManifold,
                                               const YaxLiveBody* iLiveBody) {
  if (!iManifold || !iLiveBody) return nullptr;
  const YaxCellManifoldGroupLayer* layer =
      YaxCellManifoldGroupLayerCatalog::GetCellManifoldRigidBlockLayer(iLiveBody);
  // Null also covers a live body without a rigid block layer, so it does not by itself mean that
  // the input was missing.
  return layer ? layer->GetGroup(iManifold) : nullptr;
}

bool YaxVarGeoTools::AreTangentCellManifoldCoincident(const YaxGeometry* iFirst, const YaxBody* iFirstBody,
                                                      const YaxGeometry* iSecond, const YaxBody* iSecondBody,
                                                      double iLengthTolerance, double iAngleTolerance) {
  if (!AsCellManifold(iFirst) || !AsCellManifold(iSecond)) return false;
  const int canonicity = YaxTezGMTools::GetCanonicity(iFirst, iFirstBody);
  // None is tested separately, because two geometries without a canonicity would otherwise compare
  // as equal.
  if (canonicity == YaxTezGMGeoType_None || canonicity != YaxTezGMTools::GetCanonicity(iSecond, iSecondBody))
    return false;
  // Neither position nor normal is compared, so the caller must already know that the two are
  // tangent: tangent planes coincide.
  if (canonicity == YaxTezGMGeoType_Plane) return true;
  if (!IsCurvedAnalytic(canonicity)) return false;
  const SurfaceData first = ReadSurfaceData(iFirst, iFirstBody, canonicity);
  const SurfaceData second = ReadSurfaceData(iSecond, iSecondBody, canonicity);
  // Lengths are held against the length tolerance, angles against the angular one, and the tests
  // must all pass. The comparisons are strict: with a length tolerance of 0.001, radii of 5 and
  // 5.0005 agree, 5 and 5.002 do not, and a difference equal to the tolerance fails.
  return first.direction.GetAngleTo(second.direction) < iAngleTolerance &&
         first.place.DistanceTo(second.place) < iLengthTolerance &&
         std::fabs(first.radius - second.radius) < iLengthTolerance &&
         std::fabs(first.minorRadius - second.minorRadius) < iLengthTolerance &&
         std::fabs(first.angle - second.angle) < iAngleTolerance;
}

bool YaxVarGeoTools::GetAxis(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                             const YaxGeometry* iGeometry, YaxMathLine& oAxis) {
  if (!iGeometry) return false;
  YaxMathPoint point;
  YaxMathVector direction(1.0, 0.0, 0.0);
  double radius = 0.0, minorRadius = 0.0;
  int found = 0;
  switch (YaxTezGMTools::GetCanonicity(iGeometry, iBody)) {
    case YaxTezGMGeoType_Circle:
      found = YaxTezGMTools::GetCircleData(iBody, iGeometry, point, direction, radius, 1);
      break;
    case YaxTezGMGeoType_Cylinder:
      found = YaxTezGMTools::GetCylinderData(iBody, iGeometry, point, direction, radius);
      break;
    case YaxTezGMGeoType_Cone:
      // For a cone the last argument receives an angle. It is not used, since the axis needs the
      // point and the direction alone.
      found = YaxTezGMTools::GetConeData(iBody, iGeometry, point, direction, radius);
      break;
    case YaxTezGMGeoType_Torus:
      found = YaxTezGMTools::GetTorusData(iBody, iGeometry, point, direction, radius, minorRadius);
      break;
    // Drafts and pattern axes fill oAxis themselves, so they return here and skip the common end
    // of the method.
    case YaxTezGMGeoType_Draft: return DraftAxis(iBody, iGeometry, oAxis);
    case YaxTezGMGeoType_PatternAxis:
      return YaxTezGMTools::GetPatternAxisData(iConfiguration, iBody, iGeometry, oAxis) == 1;
    default: return false;
  }
  // Assigned whether or not the data call succeeded, so oAxis is meaningful only after a true
  // result.
  oAxis = YaxMathLine(point, direction);
  return found == 1;
}

bool YaxVarGeoTools::GetCenter(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCenter) {
  if (!iGeometry) return false;
  YaxMathVector direction(1.0, 0.0, 0.0);
  double size = 0.0, minorSize = 0.0;
  switch (YaxTezGMTools::GetCanonicity(iGeometry, iBody)) {
    // A point is accepted as its own centre, although GetCanonicity refuses it under the Center
    // contract.
    case YaxTezGMGeoType_Point: return YaxTezGMTools::GetPointData(iBody, iGeometry, oCenter, 1) == 1;
    case YaxTezGMGeoType_Circle:
      return YaxTezGMTools::GetCircleData(nullptr, iGeometry, oCenter, direction, size, 1) == 1;
    case YaxTezGMGeoType_Cone:
      return YaxTezGMTools::GetConeData(iBody, iGeometry, oCenter, direction, size) == 1;
    case YaxTezGMGeoType_Sphere: return YaxTezGMTools::GetSphereData(iBody, iGeometry, oCenter, size) == 1;
    case YaxTezGMGeoType_Torus:
      return YaxTezGMTools::GetTorusData(iBody, iGeometry, oCenter, direction, size, minorSize) == 1;
    default: return false;
  }
}

void YaxVarGeoTools::GetEdgeMidPoint(const YaxEdge* iEdge, YaxMathPoint& oPoint) {
  if (!iEdge) return;
  const YaxEdgeCurve* curve = iEdge->GetEdgeCurve();
  // The early returns leave oPoint untouched and there is no result to test, so the caller should
  // give it a value beforehand.
  if (!curve) return;
  YaxCrvParam start, end, middle;
  iEdge->GetParams(start, end);
  // The middle of the parameter interval, which need not be the middle of the length: where the
  // curve does not run evenly in its parameter, the point lies nearer to one end.
  middle.SetParam(0.5, start, end);
  curve->Eval(middle, YaxCrvEvalCommand::Point, oPoint);
}

void YaxVarGeoTools::GetCoordinates(const YaxMathLine& iLine, double oCoordinates[6]) {
  // The layout of GetTypeAndCoordinates: the position in 0 to 2, the direction in 3 to 5.
  iLine.GetOrigin().GetCoord(oCoordinates);
  iLine.GetDirection().GetCoord(oCoordinates + 3);
}

void YaxVarGeoTools::GetCoordinates(const YaxMathPlane& iPlane, double oCoordinates[6]) {
  iPlane.GetOrigin().GetCoord(oCoordinates);
  // The normal takes the place that a line gives to its direction, so the six numbers alone do not
  // tell a line from a plane.
  iPlane.GetNormal().GetCoord(oCoordinates + 3);
}

void YaxVarGeoTools::GetCoordinates(const YaxMathPoint& iPoint, double oCoordinates[6]) {
  iPoint.GetCoord(oCoordinates);
  // A point has no direction. Zeros replace whatever the array held, so no values of an earlier
  // geometry remain.
  oCoordinates[3] = oCoordinates[4] = oCoordinates[5] = 0.0;
}

// Finds the surface parameter nearest to a point. The result is 0 for a missing surface or factory
// and 1 if no projection could be created. Otherwise it is the code of the run, raised by one when
// there is no solution. oParameter is written in the case of a solution alone.
int YaxVarGeoTools::ComputeProjectedPoint(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                          const YaxSurface* iSurface, const YaxMathPoint& iPoint,
                                          YaxSurParam& oParameter) {
  if (!iSurface || !iFactory) return 0;
  // The projection wants a point object, so one is created in the working factory and removed
  // again before the return.
  YaxGeoFactory* temporaries = iFactory->GetWorkingFactory();
  YaxPoint* point = temporaries->CreatePoint(iPoint);
  std::unique_ptr<YaxProjection> projection(
      YaxCreateProjection(iFactory, iConfiguration, point, iSurface, nullptr, kProjectionSkill));
  int code = 1;
  if (projection) {
    // The limits have to be in place before the run, which works with them.
    projection->SetLimits(iSurface->GetLimits());
    code = projection->Run();
    if (projection->GetNumberOfSolutions() > 0)
      NearestSolution(*projection, oParameter);
    else
      ++code;
  }
  // The projection was built on the temporary point, so it is destroyed first. Removing the point
  // earlier would leave the projection with a point that is gone.
  projection.reset();
  if (point) temporaries->Remove(point);
  return code;
}

// Whatever the data calls answer: a straight or circular edge has a direction, if only the preset.
bool YaxVarGeoTools::GetDirection(YaxVariationalModel* iModel, const YaxEdge* iEdge, const YaxBody* iBody,
                                  YaxMathDirection& oDirection) {
  if (!iEdge) return false;
  YaxCurve* curve = nullptr;
  // Required by the call below but not used afterwards: the direction comes from the data calls
  // and is not turned by the sense of the edge.
  int sense = 1;
  switch (YaxTezGMTools::GetEdgeCanonicity(iEdge, curve, sense)) {
    case YaxTezGMGeoType_Line: {
      YaxMathLine line;
      YaxTezGMTools::GetLineData(iBody, iEdge, line, 1);
      oDirection = line.GetDirection();
      return true;
    }
    case YaxTezGMGeoType_Circle: {
      YaxMathPoint centre;
      YaxMathVector normal(1.0, 0.0, 0.0);
      double radius = 0.0;
      YaxTezGMTools::GetCircleData(iBody, iEdge, centre, normal, radius, 1);
      // For a circle this is the normal of its plane, not a tangent.
      oDirection = normal;
      return true;
    }
    // Other curves have no single direction, and oDirection stays as it was.
    default: return false;
  }
}
