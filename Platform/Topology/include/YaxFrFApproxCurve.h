// Approximation of a curve given in the parameters of a surface, (U(t), V(t)) over an interval,
// by a p-NURBS on the surface under the same parameter t, within a tolerance in space.
//
// Make it with YaxCreateFrFApproxCurve, Run, then take GetResult: a new p-curve that the factory
// owns. The operator holds a reference on U and V while it lives and borrows the surface; the
// caller deletes it.
#pragma once

#include "YaxGeometryParams.h"
#include "YaxTopologyTypes.h"

class YaxMathFunctionX;

class YaxFrFApproxCurve {
 public:
  // Run codes.
  static constexpr int kBadInput = 1;
  static constexpr int kToleranceNotReached = 2;  // the result is the closest one found
  static constexpr int kKernelFailure = 3;

  YaxFrFApproxCurve(YaxGeoFactory* iFactory, YaxMathFunctionX* iU, YaxMathFunctionX* iV,
                    const YaxCrvLimits& iInterval, YaxSurface* iSurface, double iTolerance);
  YaxFrFApproxCurve(const YaxFrFApproxCurve&) = delete;
  YaxFrFApproxCurve& operator=(const YaxFrFApproxCurve&) = delete;
  ~YaxFrFApproxCurve();

  int Run();
  YaxPCurve* GetResult() const { return _result; }

 private:
  YaxGeoFactory* _factory;
  YaxMathFunctionX* _u;
  YaxMathFunctionX* _v;
  YaxCrvLimits _interval;
  YaxSurface* _surface;
  double _tolerance;
  YaxPCurve* _result = nullptr;
};

// An approximation, or null without a factory, functions or surface. The skill is ignored.
YaxFrFApproxCurve* YaxCreateFrFApproxCurve(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                           YaxMathFunctionX* iU, YaxMathFunctionX* iV,
                                           const YaxCrvLimits& iInterval, YaxSurface* iSurface,
                                           double iTolerance, int iSkill = 0);
