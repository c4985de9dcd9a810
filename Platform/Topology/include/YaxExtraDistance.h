// Local extrema of the distance between two geometries: surface-surface, surface-curve,
// surface-point, curve-curve and curve-point.
//
// Each curve or surface is taken whole: the limits pointer after it must be null (the untrimmed
// carrier; anything else is refused). Each has a local distance type, passed by reference, that
// says which point of a stationary pair the caller wants on that side:
//   0  the locally nearest point to the other one,
//   1  the locally farthest one,
//   2  nothing asked, read as 0.
// The type of a plane or a line is ignored: its point is the foot of the perpendicular.
//
// ComputeExtraDistance appends the distances of the pairs of exactly the asked types and, for each
// curve or surface side, a parallel list of new parameters that the caller deletes. When no side
// asks for 1 it gives only the nearest pair, which is 0 for carriers that touch or cross. A whole
// family of pairs (parallel planes or axes) gives one of them. It answers 0, or a negative value
// when it cannot tell (a plane parallel to a ruling of a cone, as a tangent plane is) or the input
// is unsuitable; the lists are then
// untouched.
//
// WhichExtraDistance answers the type (0 or 1) that each side realises for a given distance and
// two points, 2 when it cannot tell. The two points may come in either order, and the one of a
// point, line or plane may be any point at all: each is matched to the carrier that it lies on.
// No kernel exception leaves these calls.
#pragma once

#include "YaxGeometryParams.h"
#include "YaxList.h"
#include "YaxMathPoint.h"
#include "YaxTopologyTypes.h"

enum YaxLocalDistanceType : int {
  YaxLocalDistanceType_Minimum = 0,
  YaxLocalDistanceType_Maximum = 1,
  YaxLocalDistanceType_Undefined = 2,
};

class YaxExtraDistance {
 public:
  // Neither argument is owned; the factory's resolution decides what touches.
  YaxExtraDistance(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration);

  int ComputeExtraDistance(const YaxSurface* iSurface1, const YaxSurLimits* iLimits1,
                           YaxLocalDistanceType& ioType1, const YaxSurface* iSurface2,
                           const YaxSurLimits* iLimits2, YaxLocalDistanceType& ioType2,
                           YaxRawColldouble& oDistances, YaxListPtrYaxSurParam& oParams1,
                           YaxListPtrYaxSurParam& oParams2);
  int ComputeExtraDistance(const YaxSurface* iSurface, const YaxSurLimits* iSurfaceLimits,
                           YaxLocalDistanceType& ioSurfaceType, const YaxCurve* iCurve,
                           const YaxCrvLimits* iCurveLimits, YaxLocalDistanceType& ioCurveType,
                           YaxRawColldouble& oDistances, YaxListPtrYaxSurParam& oSurfaceParams,
                           YaxListPtrYaxCrvParam& oCurveParams);
  int ComputeExtraDistance(const YaxSurface* iSurface, const YaxSurLimits* iLimits,
                           YaxLocalDistanceType& ioType, const YaxPoint* iPoint, YaxRawColldouble& oDistances,
                           YaxListPtrYaxSurParam& oParams);
  int ComputeExtraDistance(const YaxCurve* iCurve1, const YaxCrvLimits* iLimits1,
                           YaxLocalDistanceType& ioType1, const YaxCurve* iCurve2,
                           const YaxCrvLimits* iLimits2, YaxLocalDistanceType& ioType2,
                           YaxRawColldouble& oDistances, YaxListPtrYaxCrvParam& oParams1,
                           YaxListPtrYaxCrvParam& oParams2);
  int ComputeExtraDistance(const YaxCurve* iCurve, const YaxCrvLimits* iLimits, YaxLocalDistanceType& ioType,
                           const YaxPoint* iPoint, YaxRawColldouble& oDistances,
                           YaxListPtrYaxCrvParam& oParams);

  // oDecided is 1 when both sides were matched to a stationary pair, else 0.
  int WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2,
                         const YaxSurface* iSurface1, const YaxSurLimits* iLimits1,
                         const YaxSurface* iSurface2, const YaxSurLimits* iLimits2,
                         YaxLocalDistanceType& oType1, YaxLocalDistanceType& oType2, unsigned char& oDecided);
  int WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2,
                         const YaxSurface* iSurface, const YaxSurLimits* iSurfaceLimits,
                         const YaxCurve* iCurve, const YaxCrvLimits* iCurveLimits,
                         YaxLocalDistanceType& oSurfaceType, YaxLocalDistanceType& oCurveType,
                         unsigned char& oDecided);
  int WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2,
                         const YaxSurface* iSurface, const YaxSurLimits* iLimits, const YaxPoint* iPoint,
                         YaxLocalDistanceType& oType, unsigned char& oDecided);
  int WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2,
                         const YaxCurve* iCurve1, const YaxCrvLimits* iLimits1, const YaxCurve* iCurve2,
                         const YaxCrvLimits* iLimits2, YaxLocalDistanceType& oType1,
                         YaxLocalDistanceType& oType2, unsigned char& oDecided);
  int WhichExtraDistance(double iDistance, const YaxMathPoint& iPoint1, const YaxMathPoint& iPoint2,
                         const YaxCurve* iCurve, const YaxCrvLimits* iLimits, const YaxPoint* iPoint,
                         YaxLocalDistanceType& oType, unsigned char& oDecided);

 private:
  double Tolerance() const;

  YaxGeoFactory* _factory;
  YaxSoftwareConfiguration* _configuration;
};
