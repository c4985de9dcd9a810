// The nearest point of a curve to a point within the curve's current limits, ends included: its
// distance and its parameter. A positive distance tells that the curve does not reach the point.
//
// Make it with YaxCreateDistanceMin, Run, read GetDistance and GetParam. The caller deletes it; it
// borrows the point and the curve.
#pragma once

#include "YaxGeometryParams.h"
#include "YaxTopologyTypes.h"

class YaxDistanceMin {
 public:
  YaxDistanceMin(const YaxPoint* iPoint, const YaxCurve* iCurve) : _point(iPoint), _curve(iCurve) {}

  // 0, or 1 when the curve cannot be evaluated (the results are then unchanged).
  int Run();
  double GetDistance() const { return _distance; }
  void GetParam(YaxCrvParam& oParam) const { oParam = _param; }
  const YaxCrvParam& GetParam() const { return _param; }

 private:
  const YaxPoint* _point;
  const YaxCurve* _curve;
  double _distance = 0.0;
  YaxCrvParam _param;
};

// A minimum distance, or null without a point or a curve. The skill is ignored.
YaxDistanceMin* YaxCreateDistanceMin(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                     const YaxPoint* iPoint, const YaxCurve* iCurve, int iSkill = 0);
