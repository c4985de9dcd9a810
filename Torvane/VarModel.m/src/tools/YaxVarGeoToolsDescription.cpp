// The solver's description of a modeler geometry, and the projections that join two selections.
#include <algorithm>
#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxDRepNavigator.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "tools/YaxVarEdgeChain.h"

namespace {

// Null input and other types both give null, so callers need a single test before they use the
// manifold.
const YaxCellManifold* AsCellManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold)
             ? static_cast<const YaxCellManifold*>(iGeometry)
             : nullptr;
}

// The output of GetTypeAndCoordinates, written field by field.
struct Description {
  // Refers to the caller's own output. A branch that sets no type therefore leaves the one the
  // caller passed in.
  VarTezGeometryType& type;
  // Six values: the position in 0 to 2, the direction in 3 to 5. Place and Orient each write their
  // own half, so a point or a sphere leaves 3 to 5 untouched.
  double* coordinates;
  // Two values, written by DescribeAnalytic alone: the first for the types it can read, the second
  // for a torus.
  double* parameters;

  void Set(YaxTezType iType) { type.type = iType; }
  void Place(const YaxMathPoint& iPoint) { iPoint.GetCoord(coordinates); }
  void Orient(const YaxMathVector& iDirection) { iDirection.GetCoord(coordinates + 3); }
};

// The curves (or the surface) of a rigid geometry with their orientations, handed over as arrays.
struct Pieces {
  // Index i in both vectors describes one piece. Add grows them together, which keeps them equally
  // long as HandOver needs.
  std::vector<YaxGeometry*> elements;
  std::vector<int> orientations;

  void Add(YaxGeometry* iElement, int iOrientation) {
    elements.push_back(iElement);
    orientations.push_back(iOrientation);
  }
  // The arrays come from new[] and pass to the caller, who has to release them with delete[]. The
  // geometries they point to are not copied and do not change owner.
  void HandOver(int& oCount, YaxGeometry**& oElements, int*& oOrientations) const {
    oCount = static_cast<int>(elements.size());
    // With no pieces the pointers are left alone. They are null by then, because
    // GetTypeAndCoordinates has reset them, so there is no empty array to release.
    if (oCount == 0) return;
    oElements = new YaxGeometry*[elements.size()];
    oOrientations = new int[orientations.size()];
    std::copy(elements.begin(), elements.end(), oElements);
    std::copy(orientations.begin(), orientations.end(), oOrientations);
  }
};

// The orientation of a wire edge in its wire, 1 for any other edge.
int OrientationInWire(const YaxEdge* iEdge, const YaxBody* iBody) {
  if (!iBody || !YaxTezGMTools::IsInAWire(iEdge, iBody)) return 1;
  YaxListPtrYaxEdge wire;
  int orientation = 1;
  // The orientation counts if the call reports at least one wire. Otherwise 1 leaves the edge's
  // own sense in force.
  return YaxTopTools::GetBoundedDomains(iEdge, iBody, wire, orientation) > 0 ? orientation : 1;
}

// The curve that the solver reads for an edge, run the way the edge is used.
void AddEdgePiece(const YaxEdge* iEdge, const YaxBody* iBody, Pieces& ioPieces) {
  // A null edge still takes a place, with a null curve and orientation 1, so that the number of
  // pieces equals the number of edges added.
  if (!iEdge) {
    ioPieces.Add(nullptr, 1);
    return;
  }
  const YaxEdgeCurve* edgeCurve = iEdge->GetEdgeCurve();
  const int sense = iEdge->GetSense();
  // The two signs multiply: an edge of sense -1 that its wire runs backwards (-1) gets -(-1) = 1.
  // An orientation other than -1 leaves the sense as it is.
  const int orientation = OrientationInWire(iEdge, iBody) == -1 ? -sense : sense;
  ioPieces.Add(edgeCurve ? edgeCurve->GetReportedCurve() : nullptr, orientation);
}

// Declared ahead because DescribeBorderCurve falls back on it and is defined first.
void DescribeRigidCurve(const YaxGeometry* iGeometry, const YaxBody* iBody, Description& ioDescription,
                        Pieces& ioPieces);

// The ends of an edge manifold: its vertices, then the vertex manifolds, as far as two are needed.
bool FindEnds(YaxDRepNavigator& iNavigator, const YaxCellManifold* iManifold, const YaxBody* iBody,
              YaxMathPoint oEnds[2]) {
  YaxListPtrYaxVertex vertices;
  YaxListPtrYaxCellManifold vertexManifolds;
  iNavigator.ComputeBoundingCells(iManifold, nullptr, &vertices, nullptr, &vertexManifolds);
  std::vector<const YaxGeometry*> ends;
  // Vertices go in before vertex manifolds, so two vertices settle the ends alone, while one
  // vertex and one manifold supply an end each.
  for (const YaxVertex* vertex : vertices) ends.push_back(vertex);
  for (const YaxCellManifold* manifold : vertexManifolds) ends.push_back(manifold);
  if (ends.size() < 2) return false;
  // Entries after the second are ignored. One unreadable point fails the search and may leave
  // oEnds half written, so the ends are to be read after a true result.
  for (int end = 0; end < 2; ++end)
    if (YaxTezGMTools::GetPointData(iBody, ends[end], oEnds[end], 1) != 1) return false;
  return true;
}

// Do the neighbours of a border curve carry it as a straight line?
bool LiesStraightOnItsNeighbours(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                 const YaxListPtrYaxCellManifold& iNeighbours) {
  // These lists count from 1. The caller has already turned away an empty list.
  const YaxCellManifold* first = iNeighbours[1];
  if (!first) return false;
  // The edge is tested below on the first neighbour alone. Requiring the same canonicity of the
  // others keeps the answer from depending on the list order, as it would for a plane beside a
  // cylinder.
  const int canonicity = YaxTezGMTools::GetCanonicity(first, iBody);
  for (const YaxCellManifold* neighbour : iNeighbours)
    if (!neighbour || YaxTezGMTools::GetCanonicity(neighbour, iBody) != canonicity) return false;
  return YaxVarGeoTools::GetEdgeCanonicityOnSupport(iGeometry, iBody, first) == YaxVarGeoType::Line;
}

// A free border that its neighbours carry as a straight line is that line, through its ends; one
// that has no neighbour gets no description.
void DescribeBorderCurve(YaxSoftwareConfiguration* iConfiguration, const YaxCellManifold* iManifold,
                         const YaxBody* iBody, YaxNavigatorBase* iNavigator, Description& ioDescription,
                         Pieces& ioPieces) {
  YaxDRepNavigator* navigator = iNavigator ? iNavigator->GetAsDRepNavigator() : nullptr;
  if (!navigator) return DescribeRigidCurve(iManifold, iBody, ioDescription, ioPieces);
  YaxListPtrYaxCellManifold neighbours;
  // The final 0 means that adjacent manifolds are not tried when the border bounds nothing, so the
  // list can come back empty. In that case the caller's type stays and no piece is added.
  YaxVarGeoTools::ComputeAdjacentCellManifold(navigator, iConfiguration, iManifold, iBody, neighbours, 0);
  if (neighbours.Size() == 0) return;
  YaxMathPoint ends[2];
  // Ends that coincide (a closed border) span no line.
  if (!LiesStraightOnItsNeighbours(iManifold, iBody, neighbours) ||
      !FindEnds(*navigator, iManifold, iBody, ends) || ends[0] == ends[1])
    return DescribeRigidCurve(iManifold, iBody, ioDescription, ioPieces);
  // Ends (0,0,0) and (3,0,4) give the place (0,0,0) and the direction (0.6, 0, 0.8). No curve is
  // added, so the count stays 0 and the solver has the line from the coordinates alone.
  ioDescription.Set(YaxTezType::Line);
  ioDescription.Place(ends[0]);
  ioDescription.Orient((ends[1] - ends[0]).GetNormalized());
}

void DescribeRigidCurve(const YaxGeometry* iGeometry, const YaxBody* iBody, Description& ioDescription,
                        Pieces& ioPieces) {
  // Set before the geometry is examined, so one that is neither an edge nor a cell manifold still
  // reads as a curve, with no pieces.
  ioDescription.Set(YaxTezType::Curve);
  if (iGeometry->IsATypeOf(YaxGeometryType::Edge))
    return AddEdgePiece(static_cast<const YaxEdge*>(iGeometry), iBody, ioPieces);
  const YaxCellManifold* manifold = AsCellManifold(iGeometry);
  if (!manifold) return;
  YaxListPtrYaxEdge edges, chain;
  // A cell that is not an edge goes into the list as null instead of being skipped. AddEdgePiece
  // is ready for a null edge.
  for (YaxCell* cell : manifold->GetCells())
    edges.Append(cell->IsATypeOf(YaxGeometryType::Edge) ? static_cast<YaxEdge*>(cell) : nullptr);
  // The order of the manifold's cells need not follow the curve. The pieces are therefore added in
  // the order of the chain, not of the cells.
  YaxVarOrderEdgesByConnexity(edges, chain);
  for (const YaxEdge* edge : chain) AddEdgePiece(edge, iBody, ioPieces);
}

// Reads the data with the platform call that fits the canonicity, then lets the lambda write the
// description. The lambda holds point, direction and the sizes by reference, so a case has to fill
// them before its body runs.
void DescribeAnalytic(const YaxGeometry* iGeometry, const YaxBody* iBody, YaxNavigatorBase* iNavigator,
                      int iCanonicity, Description& ioDescription) {
  YaxMathPoint point;
  YaxMathVector direction(1.0, 0.0, 0.0);
  double size = 0.0, minorSize = 0.0;
  const auto found = [&](YaxTezType iType, int iResult, bool iOriented) {
    // A point, line or circle whose data cannot be read keeps the caller's type; a surface gets none.
    if (iResult != 1) {
      if (iType != YaxTezType::Point && iType != YaxTezType::Line && iType != YaxTezType::Circle)
        ioDescription.Set(YaxTezType::Nothing);
      // Coordinates and parameters stay unwritten on this path, whichever type results.
      return;
    }
    ioDescription.Set(iType);
    ioDescription.Place(point);
    if (iOriented) ioDescription.Orient(direction);
    // Points, lines and planes leave size at its preset 0.0, so they report 0 here. For a cone the
    // value is an angle, as ReadSurfaceData also treats it, and not a length.
    ioDescription.parameters[0] = size;
    if (iType == YaxTezType::Torus) ioDescription.parameters[1] = minorSize;
  };
  switch (iCanonicity) {
    case YaxTezGMGeoType_Point:
      // The data call sits in the argument list. Arguments are evaluated before the lambda's body,
      // so point is already filled when Place reads it.
      return found(YaxTezType::Point, YaxTezGMTools::GetPointData(iBody, iGeometry, point, 1), false);
    case YaxTezGMGeoType_Line: {
      // GetLineData fills a line object, not a point and a vector. Copying origin and direction
      // back lets the shared lambda handle lines, and planes below, like the other types.
      YaxMathLine line(point, direction);
      const int result = YaxTezGMTools::GetLineData(iBody, iGeometry, line, 1);
      point = line.GetOrigin();
      direction = line.GetDirection();
      return found(YaxTezType::Line, result, true);
    }
    case YaxTezGMGeoType_Circle:
      return found(YaxTezType::Circle,
                   YaxTezGMTools::GetCircleData(iBody, iGeometry, point, direction, size, 1), true);
    case YaxTezGMGeoType_Plane: {
      YaxMathPlane plane(point, direction);
      const int result = YaxTezGMTools::GetPlaneData(iBody, iGeometry, iNavigator, plane);
      point = plane.GetOrigin();
      direction = plane.GetNormal();
      return found(YaxTezType::Plane, result, true);
    }
    case YaxTezGMGeoType_Cylinder:
      return found(YaxTezType::Cylinder,
                   YaxTezGMTools::GetCylinderData(iBody, iGeometry, point, direction, size), true);
    case YaxTezGMGeoType_Cone:
      return found(YaxTezType::Cone, YaxTezGMTools::GetConeData(iBody, iGeometry, point, direction, size),
                   true);
    case YaxTezGMGeoType_Sphere:
      return found(YaxTezType::Sphere, YaxTezGMTools::GetSphereData(iBody, iGeometry, point, size), false);
    case YaxTezGMGeoType_Torus:
      return found(YaxTezType::Torus,
                   YaxTezGMTools::GetTorusData(iBody, iGeometry, point, direction, size, minorSize), true);
    // A canonicity without a case leaves the whole description as the caller set it.
    default: return;
  }
}

}  // namespace

// Sorts the geometry by its canonicity and sends it to one describer. Analytic shapes come back as
// type, coordinates and parameters, curves and rigid surfaces as arrays of pieces. The caller
// should preset oType, because several branches leave it alone.
void YaxVarGeoTools::GetTypeAndCoordinates(YaxSoftwareConfiguration* iConfiguration, YaxGeometry* iGeometry,
                                           YaxBody* iBody, YaxNavigatorBase* iNavigator,
                                           VarTezGeometryType& oType, double oCoordinates[6],
                                           double oParameters[2], int& oCount, YaxGeometry**& oElements,
                                           int*& oOrientations) {
  // Reset ahead of the first return, so that the caller can test and release the arrays on every
  // path, a null geometry included.
  oCount = 0;
  oElements = nullptr;
  oOrientations = nullptr;
  if (!iGeometry) return;
  Description description{oType, oCoordinates, oParameters};
  Pieces pieces;
  const int canonicity = YaxTezGMTools::GetCanonicity(iGeometry, iBody);
  const YaxCellManifold* manifold = AsCellManifold(iGeometry);
  // The cast selects the overload of IsBoundaryEdge that counts neighbours. Passing manifold
  // itself would select the one that accepts any cell manifold of dimension 1, and inner edges
  // would then be described as borders.
  if (manifold && canonicity == YaxTezGMGeoType_Curve &&
      IsBoundaryEdge(static_cast<const YaxGeometry*>(iGeometry), iBody, iNavigator)) {
    DescribeBorderCurve(iConfiguration, manifold, iBody, iNavigator, description, pieces);
  } else if (canonicity == YaxTezGMGeoType_Curve) {
    DescribeRigidCurve(iGeometry, iBody, description, pieces);
  } else if (canonicity == YaxTezGMGeoType_Surface) {
    if (YaxVarSwitches().VariationalTraces)
      YaxNoxOutput::GetOut() << " rigid surface found for the geometry " << iGeometry->GetPersistentTag()
                             << "\n";
    description.Set(YaxTezType::RigidSurface);
    // A surface is handed over as itself, while an edge is represented by its curve.
    pieces.Add(iGeometry, 1);
  } else if (canonicity == YaxTezGMGeoType_Draft) {
    // Raises the flag alone. The type stays as the caller set it, and the pull direction is not
    // read here.
    oType.isDraftPullDirection = true;
  } else if (canonicity >= YaxTezGMGeoType_Unknown) {
    // The open-ended comparison stands after the exact tests for curve, surface and draft, so it
    // cannot claim one of those values wherever they lie in the enumeration.
    description.Set(YaxTezType::Nothing);
  } else {
    DescribeAnalytic(iGeometry, iBody, iNavigator, canonicity, description);
  }
  // Shared by the branches above. Those that added no piece come out with count 0 and null arrays.
  pieces.HandOver(oCount, oElements, oOrientations);
}

// Judges an edge manifold by its first edge, and that edge by the first leaf curve that is
// recognised. NoGeometry means that there was no edge to judge; Curve means that there was one,
// but it was not found to be straight or circular.
YaxVarGeoType YaxVarGeoTools::GetEdgeCanonicityOnSupport(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                                         const YaxGeometry* iSupport) {
  const YaxCellManifold* manifold = AsCellManifold(iGeometry);
  if (!manifold || manifold->GetDimension() != 1) return YaxVarGeoType::NoGeometry;
  const YaxEdge* edge = nullptr;
  for (const YaxCell* cell : manifold->GetCells())
    if (cell->IsATypeOf(YaxGeometryType::Edge)) {
      edge = static_cast<const YaxEdge*>(cell);
      break;
    }
  if (!edge) return YaxVarGeoType::NoGeometry;
  const YaxEdgeCurve* edgeCurve = edge->GetEdgeCurve();
  if (!edgeCurve) return YaxVarGeoType::Curve;
  // Without a support the canonicity is None, so the PLine and PCircle tests below cannot match
  // and Line and Circle leaves alone are recognised.
  const int support = iSupport ? YaxTezGMTools::GetCanonicity(iSupport, iBody) : YaxTezGMGeoType_None;
  YaxEdgeCurveIterator leaves(edgeCurve);
  for (const YaxCurve* curve = leaves.Next(); curve; curve = leaves.Next()) {
    const YaxGeometryType type = curve->GetType();
    if (curve->IsATypeOf(YaxGeometryType::Line)) return YaxVarGeoType::Line;
    if (curve->IsATypeOf(YaxGeometryType::Circle)) return YaxVarGeoType::Circle;
    // What a PLine amounts to depends on the surface that carries it: a line on a plane, a circle
    // on a sphere. On a cylinder no test matches, and the loop goes on to the next leaf.
    if (type == YaxGeometryType::PLine && support == YaxTezGMGeoType_Plane) return YaxVarGeoType::Line;
    if (type == YaxGeometryType::PLine && support == YaxTezGMGeoType_Sphere) return YaxVarGeoType::Circle;
    if (type == YaxGeometryType::PCircle && support == YaxTezGMGeoType_Plane) return YaxVarGeoType::Circle;
  }
  return YaxVarGeoType::Curve;
}

// Gives outside callers the same ordering that DescribeRigidCurve applies to the edges of a
// manifold.
void YaxVarGeoTools::OrderByConnexity(const YaxListPtrYaxEdge& iEdges, YaxListPtrYaxEdge& oEdges) {
  YaxVarOrderEdgesByConnexity(iEdges, oEdges);
}

// ---- Projections

namespace {

// The point of a selection: its centre under the Center contract, else its point data.
bool SelectionPoint(const YaxGeometry* iGeometry, const YaxBody* iBody, YaxVarSupportType iContract,
                    YaxMathPoint& oPoint) {
  // GetCenter reduces a circle, cone, sphere or torus to a point. The other way reads the
  // geometry's own point data, where 1 means success.
  if (iContract == YaxVarSupportType::Center) return YaxVarGeoTools::GetCenter(iBody, iGeometry, oPoint);
  return YaxTezGMTools::GetPointData(iBody, iGeometry, oPoint, 1) == 1;
}

// The line of a selection: its axis under the Axis contract, else its line data.
bool SelectionLine(YaxSoftwareConfiguration* iConfiguration, const YaxGeometry* iGeometry,
                   const YaxBody* iBody, YaxVarSupportType iContract, YaxMathLine& oLine) {
  // GetAxis also accepts drafts and pattern axes, and needs the configuration for the latter
  // alone.
  if (iContract == YaxVarSupportType::Axis)
    return YaxVarGeoTools::GetAxis(iConfiguration, iBody, iGeometry, oLine);
  return YaxTezGMTools::GetLineData(iBody, iGeometry, oLine, 1) == 1;
}

// Null when there is no navigator or it is not a DRep navigator. CreateProjection goes on with a
// null configuration, which it passes to SelectionLine.
YaxSoftwareConfiguration* ConfigurationOf(YaxNavigatorBase* iNavigator) {
  YaxDRepNavigator* navigator = iNavigator ? iNavigator->GetAsDRepNavigator() : nullptr;
  return navigator ? navigator->GetSoftwareConfiguration() : nullptr;
}

}  // namespace

// Projects the first selection onto the second. A result is oPoint, the foot, together with oLine
// for a point or oPlane for a line. These objects come from new and belong to the caller. Pairs
// that are not handled, unreadable data and selections that already meet leave the three outputs
// null.
void YaxVarGeoTools::CreateProjection(const YaxGeometry* iFirst, const YaxBody* iFirstBody,
                                      YaxNavigatorBase* iFirstNavigator, YaxVarSupportType iFirstContract,
                                      const YaxGeometry* iSecond, const YaxBody* iSecondBody,
                                      YaxNavigatorBase* iSecondNavigator, YaxVarSupportType iSecondContract,
                                      YaxMathLine*& oLine, YaxMathPlane*& oPlane, YaxMathPoint*& oPoint) {
  oLine = nullptr;
  oPlane = nullptr;
  oPoint = nullptr;
  if (!iFirst || !iSecond) return;
  const YaxGeoFactory* factory = iFirst->GetContainer();
  // The tolerance is that of the first geometry's container, or a default one if it has none. It
  // decides below when a distance or an angle counts as zero.
  const YaxTolerance tolerance = factory ? factory->GetTolerance() : YaxTolerance();
  const double length = tolerance.LengthValue();
  const double sine = tolerance.AngleValue();
  YaxSoftwareConfiguration* configuration = ConfigurationOf(iSecondNavigator);
  const YaxVarGeoType firstType = GetCanonicity(iFirst, iFirstBody, iFirstContract);

  // The contract is applied before the choice: a cylinder selected by its axis arrives here as a
  // Line, while one selected without that contract falls to the default and gets no projection.
  switch (GetCanonicity(iSecond, iSecondBody, iSecondContract)) {
    case YaxVarGeoType::Line: {
      YaxMathLine target;
      YaxMathPoint point;
      if (firstType != YaxVarGeoType::Point ||
          !SelectionLine(configuration, iSecond, iSecondBody, iSecondContract, target) ||
          !SelectionPoint(iFirst, iFirstBody, iFirstContract, point))
        return;
      const YaxMathPoint foot = target.Project(point);
      // A point on the line has no direction to join it by. Against the X axis, the point (0,0,5)
      // has its foot at (0,0,0), 5 away, and both go into the new line.
      if (foot.DistanceTo(point) <= length) return;
      oPoint = new YaxMathPoint(foot);
      oLine = new YaxMathLine(foot, point);
      return;
    }
    case YaxVarGeoType::Plane: {
      YaxMathPlane target;
      if (YaxTezGMTools::GetPlaneData(iSecondBody, iSecond, iSecondNavigator, target) != 1) return;
      if (firstType != YaxVarGeoType::Line) {
        YaxMathPoint point;
        // Tests the geometry's own canonicity, not firstType, so the contract has no influence
        // here and the geometry must itself be a point.
        if (YaxTezGMTools::GetCanonicity(iFirst, iFirstBody) != YaxTezGMGeoType_Point ||
            YaxTezGMTools::GetPointData(iFirstBody, iFirst, point, 1) != 1)
          return;
        const YaxMathPoint foot = target.Project(point);
        if (foot.DistanceTo(point) <= length) return;
        oLine = new YaxMathLine(foot, point);
        oPoint = new YaxMathPoint(foot);
        return;
      }
      YaxMathLine line;
      if (!SelectionLine(configuration, iFirst, iFirstBody, iFirstContract, line)) return;
      const YaxMathVector direction = line.GetDirection();
      // For unit vectors the cross product is as long as the sine of their angle, which for small
      // angles equals the angle. At or below the tolerance the line is perpendicular to the plane,
      // the drop from its origin runs along it, and the two directions span no plane.
      if ((direction ^ target.GetNormal()).Norm() <= sine) return;
      const YaxMathPoint foot = target.Project(line.GetOrigin());
      // With the origin already in the plane, the difference of the two points is too short to
      // give a direction.
      if (foot.DistanceTo(line.GetOrigin()) <= length) return;
      // A line through (0,0,2) along (1,0,0) over the plane z = 0 has its foot at (0,0,0). The new
      // plane is then built from that foot, the drop (0,0,-1) and the line's direction (1,0,0).
      oPlane = new YaxMathPlane(foot, (foot - line.GetOrigin()).GetNormalized(), direction);
      oPoint = new YaxMathPoint(foot);
      return;
    }
    default: return;
  }
}
