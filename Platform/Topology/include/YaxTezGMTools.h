// What a solver needs to know of a geometry: its canonical kind and its data.
//
// Every call accepts a cell, a cell manifold, a declarative manifold or a bare point, curve or
// surface. The body, the configuration and the navigator may be null or unrelated: the geometry is
// found from the argument itself. A bare face answers as its manifold does (a face of a declared
// draft keeps its surface's kind), a bare curve or surface with its own origin.
//
// Data calls answer 1 on success and 0, outputs untouched, for null or another kind. Directions are
// unit vectors. Positions travel with the faces (centroids, not kernel origins), and neighbours on
// one curved surface give the same numbers, since both come from the whole patch.
#pragma once

#include "YaxMathLine.h"
#include "YaxMathPlane.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxTopologyTypes.h"

class YaxNavigatorBase;

// Stored kinds of geometry for the solver.
enum YaxTezGMGeoType : int {
  YaxTezGMGeoType_Point = 0,
  YaxTezGMGeoType_Line = 1,
  YaxTezGMGeoType_Circle = 2,
  YaxTezGMGeoType_Curve = 3,
  YaxTezGMGeoType_Plane = 4,
  YaxTezGMGeoType_Cylinder = 5,
  YaxTezGMGeoType_Cone = 6,
  YaxTezGMGeoType_Sphere = 7,
  YaxTezGMGeoType_Torus = 8,
  YaxTezGMGeoType_Surface = 9,
  YaxTezGMGeoType_Unknown = 10,
  YaxTezGMGeoType_Draft = 11,
  YaxTezGMGeoType_PatternAxis = 12,
  YaxTezGMGeoType_None = 13,
};

class YaxTezGMTools {
 public:
  // The kind, looking through trimming; None for null. Draft for a declared draft and its face
  // manifolds, PatternAxis for a pattern's declarative manifold.
  static int GetCanonicity(const YaxGeometry* iGeometry, const YaxBody* iBody = nullptr);
  static int GetCellManifoldCanonicity(const YaxCellManifold* iManifold, const YaxBody* iBody = nullptr);
  static int GetCellCanonicity(const YaxCell* iCell, const YaxBody* iBody = nullptr);
  // Line, Circle or Curve for an edge or edge manifold, with the reported curve and the edge's sense
  // (+1 or -1); None, outputs untouched, for anything else.
  static int GetEdgeCanonicity(const YaxGeometry* iEdge, YaxCurve*& oCurve, int& oSense);
  // 0, 1 or 2; -1 for null and anything else (bodies).
  static int GetDimension(const YaxGeometry* iGeometry);
  // The surface of a face, or of the first face of a face manifold; null otherwise.
  static YaxSurface* GetSurface(const YaxGeometry* iGeometry);

  static int GetPointData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oPoint,
                          int iFlag = 1);
  // Through the middle of the edge or manifold, along the edge's direction (a manifold's first edge).
  static int GetLineData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathLine& oLine,
                         int iFlag = 1);
  // The normal about which the edge turns anticlockwise.
  static int GetCircleData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                           YaxMathVector& oNormal, double& oRadius, int iFlag = 1);
  // Through the centroid of the face manifold, with the face's oriented normal (out of the
  // material on a solid).
  static int GetPlaneData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxNavigatorBase* iNavigator,
                          YaxMathPlane& oPlane);
  // The centroid of the patch projected on the axis, and the axis of the patch's first face.
  static int GetCylinderData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oPoint,
                             YaxMathVector& oDirection, double& oRadius);
  // The apex, the direction from it into the nappe in use, and the half-angle in (0, pi/2).
  static int GetConeData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oApex,
                         YaxMathVector& oDirection, double& oHalfAngle);
  static int GetSphereData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                           double& oRadius);
  static int GetTorusData(const YaxBody* iBody, const YaxGeometry* iGeometry, YaxMathPoint& oCentre,
                          YaxMathVector& oAxis, double& oMajorRadius, double& oMinorRadius);
  // For a draft (its declarative manifold or one of its face manifolds): the pulling direction.
  static int GetDraftPullDirData(const YaxBody* iBody, const YaxGeometry* iGeometry,
                                 YaxMathVector& oDirection);
  // For a pattern's declarative manifold: its axis, or its step for a linear pattern.
  static int GetPatternAxisData(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                                const YaxGeometry* iGeometry, YaxMathLine& oLine);

  // An edge or vertex of a wire; false for null and for a sheet's free edge.
  static bool IsInAWire(const YaxGeometry* iCell, const YaxBody* iBody = nullptr);
  // Is the geometry on the boundary of a solid?
  static bool IsFaceInAVolume(const YaxGeometry* iGeometry, const YaxBody* iBody = nullptr);
  static bool IsCellInAVolume(const YaxGeometry* iGeometry, const YaxBody* iBody = nullptr);
  // False only for a body without faces (and for null).
  static bool IsNonLineic(const YaxBody* iBody);
  // May the geometry carry a constraint? Every edge but an inner one and every corner or isolated
  // point, and their manifolds.
  static bool IsEdgeSupportOfConstraint(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                                        const YaxGeometry* iGeometry);
  static bool IsVertexSupportOfConstraint(YaxSoftwareConfiguration* iConfiguration, const YaxBody* iBody,
                                          const YaxGeometry* iGeometry);
  // Replaces ioMap by the smallest motion that gives the carrier of the geometry the same image;
  // false, ioMap unchanged, when there was nothing to strip.
  static bool GetReducedTransformation(YaxSoftwareConfiguration* iConfiguration, const YaxGeometry* iGeometry,
                                       const YaxBody* iBody, YaxMathTransformation& ioMap);
  // Lengthens the reported curve of an edge (for a manifold, of the edge whose limit on that side is
  // nearest to iParameter) in place by iLength (model units, 0 allowed): at its start for side 0,
  // at its end for side 1. Parameters, the edge and the shape do not change. S_OK or E_FAIL.
  static HRESULT ExtrapolCurve(YaxSoftwareConfiguration* iConfiguration, const YaxGeometry* iGeometry,
                               const YaxBody* iBody, double iParameter, double iLength, int iSide);
  // The resolution and resolution / scale; the defaults for a null factory.
  static void GetTezTolerancesFromFactory(const YaxGeoFactory* iFactory, double& oLinear, double& oAngular);
  static void GetNoxTolerancesFromFactory(const YaxGeoFactory* iFactory, double& oLinear, double& oAngular);
};

// Moves between a sketch plane's frame F (origin, two directions, normal) and space.
class YaxTezGMUtilities {
 public:
  // oMap = F iLocal F^-1; true on success.
  static bool Compute3dTransfoFromTransfoOnSketch(const YaxMathPlane& iPlane,
                                                  const YaxMathTransformation& iLocal,
                                                  YaxMathTransformation& oMap);
  // F^-1 iMap F.
  static YaxMathTransformation ComputeTransfoOnSketchBasis(const YaxMathPlane& iPlane,
                                                           const YaxMathTransformation& iMap);
};
