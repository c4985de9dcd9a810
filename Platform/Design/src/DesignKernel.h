// Kernel questions that the design layer asks of faces and edges: orientation of an edge in a
// face, planarity, normals and tangents at points, and the loops of a face. Every call catches the
// kernel's exceptions and answers false or nothing.
#pragma once

#include <vector>

#include "YaxBody.h"
#include "YaxMathPlane.h"

namespace yax_design {

// The ends of an edge as the face runs along it (material on the left seen from the face's normal).
bool GetEdgeEndsInFace(const YaxEdge* iEdge, const YaxFace* iFace, YaxMathPoint& oStart, YaxMathPoint& oEnd);
// Is the face planar? oPlane, when given, gets a point of it and its oriented normal.
bool IsPlanarFace(const YaxFace* iFace, YaxMathPlane* oPlane = nullptr);
bool IsStraightEdge(const YaxEdge* iEdge);
// The oriented unit normal of a face at the point of it nearest to iPoint.
bool GetFaceNormalAt(const YaxFace* iFace, const YaxMathPoint& iPoint, YaxMathVector& oNormal);
// The unit tangent of an edge at one of its vertices, pointing into the edge.
bool GetEdgeTangentFrom(const YaxEdge* iEdge, const YaxVertex* iVertex, YaxMathVector& oTangent);
// The edges of each loop of a face in the order of the loop, outer loop first.
void GetFaceLoops(const YaxFace* iFace, std::vector<std::vector<YaxEdge*>>& oLoops);
// Do the two faces meet tangentially at the middle of the edge (within iAngle radians)?
bool IsTangentAlong(const YaxEdge* iEdge, const YaxFace* iFirst, const YaxFace* iSecond, double iAngle);

}  // namespace yax_design

namespace yax_design {

// The kernel's kind of the carrier (surface or curve type), -1 when unknown.
int GetCarrierKind(const YaxFace* iFace);
int GetCarrierKind(const YaxEdge* iEdge);
// Area and centroid of a face within its outer loop (holes do not count).
bool GetOuterExtent(const YaxFace* iFace, double& oArea, YaxMathPoint& oCentroid);
// Length and centroid of an edge.
bool GetExtent(const YaxEdge* iEdge, double& oLength, YaxMathPoint& oCentroid);
// A point of the face, at the middle of its parameters.
bool GetPointOn(const YaxFace* iFace, YaxMathPoint& oPoint);
// The distance from a point to the unbounded carrier, or a negative value when it cannot be found.
double DistanceToCarrier(const YaxFace* iFace, const YaxMathPoint& iPoint);
double DistanceToCarrier(const YaxEdge* iEdge, const YaxMathPoint& iPoint);

}  // namespace yax_design
