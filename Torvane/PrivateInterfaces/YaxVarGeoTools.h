// Static tools of the variational model over modeler geometry and the platform constraint solver.
//
// Three families, none with state:
// - between the relation world (relation types, statuses and values of the relation services) and
//   the solver (solver types, statuses and values): the conversions, the creation of a solver
//   constraint for a type with its target, help data and circle/torus orientation, and the
//   constraint-kind matrix that says which kinds a pair of canonical types admits;
// - questions about the geometry and topology of a body: canonicity under a contract, whether a
//   geometry may carry a constraint, adjacent and bounding cell manifolds, boundaries, smooth
//   vertices, coincident tangent manifolds, axes, centres, directions and projections;
// - the description of a modeler geometry in the solver's terms (GetTypeAndCoordinates), from which
//   the solver-side geometry builds its solver object.
//
// Angles between a line and a plane differ between the relation services, which measure them
// against the plane, and the solver, which measures them between the line's direction and the
// plane's normal. A line is a 3D or a 2D line, a plane a plane or a sketch; the conversions go both
// ways on the same pairs.
//
// Ownership: every object answered through a pointer or an array is new and belongs to the caller
// (constraints until handed to a solver; arrays with delete[]; projections with delete). Output lists
// are appended to, never cleared, unless a function says otherwise.
#pragma once

#include "YaxMathDirection.h"
#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTezGMTools.h"
#include "YaxTezType.h"
#include "YaxTopologyTypes.h"
#include "YaxUnicodeString.h"
#include "YaxVariationalTypes.h"

class VarTezGeometry;
class YaxCSGeomConstraint;
class YaxCSGeometryLeaf;
class YaxCellManifoldGroup;
class YaxDRepNavigator;
class YaxITezAdvanced;
class YaxITezConstraint;
class YaxITezGeometryLeaf;
class YaxNavigatorBase;
class YaxVariationalModel;
class YaxVariationalTransformation;

// What GetTypeAndCoordinates found a geometry to be for the solver. The caller presets it; a type of
// Nothing means that the geometry gets no solver object.
struct VarTezGeometryType {
  YaxTezType type = YaxTezType::Nothing;
  // The geometry is a draft's pulling direction (then the type stays as preset).
  bool isDraftPullDirection = false;
};

// The kinds of relation that the constraint-kind matrix holds, as bits.
enum YaxVarConstraintKindBit : unsigned {
  YaxVarKindCoincidence = 1,
  YaxVarKindParallelism = 2,
  YaxVarKindPerpendicularity = 4,
  YaxVarKindTangency = 8,
  YaxVarKindAngle = 16,
  YaxVarKindDistance = 32,
};

class YaxVarGeoTools {
 public:
  YaxVarGeoTools() = delete;

  // ---- Relation world and solver

  // A new solver constraint of the solver type, with its target value, its help data (distances,
  // coincidences, tangencies) and a coincidence's circle/torus orientation; null without a model and
  // for every type that has no object (39, 46, 48, and all outside 33 to 47). Parallelism and
  // perpendicularity between a line and a plane make the other kind, since the solver compares
  // directions. An angle value, and ioSecondValue when given, are converted into the solver's
  // convention. The geometries are not attached: the caller hands them to the solver with it.
  static YaxCSGeomConstraint* CreateTezConstraint(YaxVariationalModel* iModel, YaxTezType iType,
                                                  double iValue, VarTezGeometry* iFirst,
                                                  VarTezGeometry* iSecond, VarTezGeometry* iThird,
                                                  double* ioSecondValue = nullptr);
  // The same constraints through the incremental solver's factory, by relation type. ioValue comes
  // back in the solver's convention, also when nothing was made.
  static YaxITezConstraint* CreateTezConstraint(YaxVariationalModel* iModel, YaxITezAdvanced* iSolver,
                                                YaxRuxRelationEnum::RelType iRelationType, double& ioValue,
                                                YaxITezGeometryLeaf* iFirst, YaxITezGeometryLeaf* iSecond,
                                                YaxITezGeometryLeaf* iThird);

  // The solver type that stands for a relation type; Nothing (0) for a relation the solver has no
  // constraint for (fix, match, mirror, undefined).
  static void ConvertRelTypeFromRuxToTez(YaxRuxRelationEnum::RelType iRelationType, YaxTezType& oSolverType);
  // The relation status that a solver status reports; UNKNOWN for a status without one.
  static void ConvertStatusFromTezToRux(YaxTezStatus iSolverStatus, YaxRuxRelationEnum::RelStatus& oStatus);
  // A value measured by the solver, in the relation services' convention: unchanged but for the angle
  // of a line-plane pair (in either order), where v > pi/2 first becomes v - pi, then pi/2 - v.
  // The third geometry type does not take part.
  static void ConvertConstraintValueFromTezToRux(YaxTezType iConstraintType, YaxTezType iFirstType,
                                                 YaxTezType iSecondType, YaxTezType iThirdType,
                                                 double iSolverValue, double& oValue);
  // The platform's canonicity as a canonical type: both share their numbering.
  static YaxVarGeoType ConvertGeoType(const YaxTezGMGeoType& iCanonicity);
  // A line (3D or 2D) with a plane or a sketch, in either order.
  static bool IsLinePlanePair(YaxTezType iFirstType, YaxTezType iSecondType);

  // Brings an angle between the shadows from the relation's convention into the solver's, in place,
  // and gives the map of the conversion, value' = factor x value + offset, which holds for every
  // value handed in (callers rewrite linear equations and limits over angles with it). Factor and
  // offset are written only when both are given. Without both first geometries nothing changes.
  static void ConvertAngleValue(YaxVariationalModel* iModel, VarTezGeometry* iFirst, VarTezGeometry* iSecond,
                                VarTezGeometry* iThird, double& ioValue, double* oFactor = nullptr,
                                double* oOffset = nullptr);
  // True when the angle between two 2D lines of a sketch, with no third geometry, is negated for the
  // solver: their directions turn clockwise about the sketch's normal.
  static bool ChangeSignFor2DAngle(YaxVariationalModel* iModel, VarTezGeometry* iFirst,
                                   VarTezGeometry* iSecond, VarTezGeometry* iThird);
  // How a circle lies on a torus: Coaxial when the circle's normal is parallel to the torus axis
  // within the angular tolerance, Meridian otherwise, AsFound unless the first is a circle (17) and
  // the second a torus (28).
  static YaxTezTorusOrientation ComputeCircleTorusOrientation(VarTezGeometry* iCircle, VarTezGeometry* iTorus,
                                                              double iAngularTolerance);
  static YaxTezTorusOrientation ComputeCircleTorusOrientation(YaxCSGeometryLeaf* iCircle,
                                                              YaxCSGeometryLeaf* iTorus,
                                                              double iAngularTolerance);

  // The constraint kinds (YaxVarConstraintKindBit) that two canonical types admit; 0 for any type
  // outside Point to Unknown (0 to 10). Symmetric.
  static unsigned GetConstraintKinds(int iFirstType, int iSecondType);
  // The kind bit of a relation type; 0 for a relation type without one.
  static unsigned GetConstraintKindBit(YaxRuxRelationEnum::RelType iRelationType);

  // "V_", "E_", "F_" or "XXX_" by dimension, then the persistent tag; "Null Geom" for null.
  static YaxUnicodeString GetGeometryName(const YaxGeometry* iGeometry);
  // Moves a solver leaf by a variational transformation: its rigid part, then its size deltas
  // (radius, cone angle, torus radii). A 2D transformation carries no rigid part here and moves only
  // the sizes.
  static void ApplyTransformation(YaxCSGeometryLeaf* iLeaf,
                                  const YaxVariationalTransformation* iTransformation);

  // ---- Geometry and topology of bodies

  // The canonical type of a geometry under a contract: its own under Skin, Line for the axis of a
  // circle, cylinder, cone or torus, Point for the centre of a circle, cone, sphere or torus, Unknown
  // for the direction of a draft or pattern axis; NoGeometry for null and every other case.
  static YaxVarGeoType GetCanonicity(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                     YaxVarSupportType iContract);
  // May the geometry carry a constraint under the contract? With a navigator and iCheckWire, a wire's
  // edge or vertex must lie where only points and lines meet.
  static bool CheckManifoldType(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                YaxVarSupportType iContract, YaxNavigatorBase* iNavigator,
                                YaxSoftwareConfiguration* iConfiguration, YaxBoolean iCheckWire);
  // A draft or pattern declaration that is constrained by its direction.
  static bool CheckSupportedManifold(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                     YaxVarSupportType iContract);

  // The cell manifolds next to a geometry: those that a cell manifold bounds (with iAddAdjacent, its
  // neighbours when it bounds none), each one that may carry no constraint replaced by those of its
  // neighbours that may; the manifolds round an edge or a vertex. A navigator failure empties the list.
  static void ComputeAdjacentCellManifold(YaxDRepNavigator* iNavigator,
                                          YaxSoftwareConfiguration* iConfiguration,
                                          const YaxGeometry* iGeometry, const YaxBody* iBody,
                                          YaxListPtrYaxCellManifold& oManifolds, int iAddAdjacent);
  // The same through the model's navigator of the body; nothing without model, geometry or body.
  static void ComputeAdjacentCellManifold(YaxVariationalModel* iModel, const YaxGeometry* iGeometry,
                                          YaxBody* iBody, YaxListPtrYaxCellManifold& oManifolds,
                                          int iAddAdjacent);

  // The border edges of a face manifold that lie on no free border, and the free borders' manifolds.
  static void GetBorderEdges(YaxVariationalModel* iModel, YaxCellManifold* iManifold, YaxBody* iBody,
                             YaxListPtrYaxEdge& oEdges, YaxListPtrYaxCellManifold& oManifolds);
  // The corners of a manifold that are no wire end, and the manifolds of the wire ends.
  static void GetBorderVertices(YaxVariationalModel* iModel, YaxCellManifold* iManifold, YaxBody* iBody,
                                YaxListPtrYaxVertex& oVertices, YaxListPtrYaxCellManifold& oManifolds);
  // The free borders (edge manifolds) of a face manifold.
  static void GetFreeBorderEdges(YaxVariationalModel* iModel, YaxCellManifold* iManifold, YaxBody* iBody,
                                 YaxListPtrYaxCellManifold& oManifolds);
  // The vertices that end a boundary edge of the manifold's border, each once in border order: what a
  // face manifold's geometry asks once per vertex, so that callers may cache the whole set.
  static void GetFreeBorderVertices(YaxCellManifold* iManifold, const YaxBody* iBody,
                                    YaxNavigatorBase* iNavigator, YaxListPtrYaxVertex& oVertices);

  // An edge manifold (dimension 1) is a free border or a wire.
  static bool IsBoundaryEdge(const YaxCellManifold* iManifold, const YaxBody* iBody,
                             YaxNavigatorBase* iNavigator);
  // An edge (or a cell manifold's first edge) with exactly one face manifold beside it.
  static bool IsBoundaryEdge(const YaxGeometry* iGeometry, const YaxBody* iBody,
                             YaxNavigatorBase* iNavigator);
  // A vertex that ends a boundary edge.
  static bool IsBoundaryVertex(const YaxGeometry* iVertex, const YaxBody* iBody,
                               YaxNavigatorBase* iNavigator);
  static bool IsVertexSmooth(YaxVariationalModel* iModel, YaxVertex* iVertex, YaxBody* iBody);

  // Appends the faces of a cell manifold, in order.
  static void GetFacesFromACellManifold(const YaxCellManifold* iManifold, YaxListPtrYaxFace& oFaces);
  // The rigid block that holds a cell manifold, or null.
  static YaxCellManifoldGroup* GetGroup(const YaxCellManifold* iManifold, const YaxLiveBody* iLiveBody);
  // Two cell manifolds of one canonicity on the same carrier: any two planes; cylinders, cones,
  // spheres and tori with the same axis (same sense), place and sizes within the tolerances.
  static bool AreTangentCellManifoldCoincident(const YaxGeometry* iFirst, const YaxBody* iFirstBody,
                                               const YaxGeometry* iSecond, const YaxBody* iSecondBody,
                                               double iLengthTolerance, double iAngleTolerance);

  // The axis of a circle, cylinder, cone or torus, a draft's pulling direction or a pattern's axis.
  static bool GetAxis(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                      const YaxGeometry* iGeometry, YaxMathLine& oAxis);
  // The centre of a point, circle, cone (its apex), sphere or torus.
  static bool GetCenter(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCenter);
  // The direction of a straight edge, or the normal of a circular one.
  static bool GetDirection(YaxVariationalModel* iModel, const YaxEdge* iEdge, const YaxBody* iBody,
                           YaxMathDirection& oDirection);
  // The point halfway along the edge; nothing for null or an edge without curve.
  static void GetEdgeMidPoint(const YaxEdge* iEdge, YaxMathPoint& oPoint);
  // Six coordinates: origin and direction, origin and normal, or the point and three zeros.
  static void GetCoordinates(const YaxMathLine& iLine, double oCoordinates[6]);
  static void GetCoordinates(const YaxMathPlane& iPlane, double oCoordinates[6]);
  static void GetCoordinates(const YaxMathPoint& iPoint, double oCoordinates[6]);

  // Projects a point on a surface within its limits and writes the (u, v) of the nearest solution.
  // 0 on success; the projection's run code, plus 1 when it found nothing; 0 and nothing written
  // without surface or factory.
  static int ComputeProjectedPoint(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                   const YaxSurface* iSurface, const YaxMathPoint& iPoint,
                                   YaxSurParam& oParameter);
  // The construction that joins the first selection to the second when it lies off it: for a point
  // off a line or a plane, the foot and the line from it through the point; for a line off a plane
  // (and not normal to it), the plane through the line and its projection, with the projected origin.
  // The three outputs start null; the caller deletes what is made.
  static void CreateProjection(const YaxGeometry* iFirst, const YaxBody* iFirstBody,
                               YaxNavigatorBase* iFirstNavigator, YaxVarSupportType iFirstContract,
                               const YaxGeometry* iSecond, const YaxBody* iSecondBody,
                               YaxNavigatorBase* iSecondNavigator, YaxVarSupportType iSecondContract,
                               YaxMathLine*& oLine, YaxMathPlane*& oPlane, YaxMathPoint*& oPoint);

  // ---- Solver description of a modeler geometry

  // The solver type, six coordinates (point, origin or centre; then direction, normal or axis) and
  // two sizes of a geometry, and for a rigid curve or surface its modeler curves or surfaces with an
  // orientation each (+1 or -1). The caller presets the type, coordinates and sizes; the count and
  // arrays are reset here. The arrays are new when the count is positive; the caller delete[]s them.
  static void GetTypeAndCoordinates(YaxSoftwareConfiguration* iConfiguration, YaxGeometry* iGeometry,
                                    YaxBody* iBody, YaxNavigatorBase* iNavigator, VarTezGeometryType& oType,
                                    double oCoordinates[6], double oParameters[2], int& oCount,
                                    YaxGeometry**& oElements, int*& oOrientations);
  // Whether an edge manifold is a Line or a Circle on a support geometry (a p-line on a plane is a
  // line, on a sphere a circle; a p-circle on a plane a circle), else Curve; NoGeometry when the
  // geometry is no edge manifold.
  static YaxVarGeoType GetEdgeCanonicityOnSupport(const YaxGeometry* iGeometry, const YaxBody* iBody,
                                                  const YaxGeometry* iSupport);

 private:
  // The edges of one chain in chain order, from the end reached from the first edge's end vertex to
  // the end reached from its start vertex. Edges that do not join the chain follow in input order.
  static void OrderByConnexity(const YaxListPtrYaxEdge& iEdges, YaxListPtrYaxEdge& oEdges);
};
