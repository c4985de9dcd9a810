// Geometric operators: the extrema of two carriers, and a curve match.

#include <benchmark/benchmark.h>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Wire.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxExtraDistance.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxSurface.h"
#include "YaxTopData.h"
#include "YaxTopMatchCrv.h"

namespace {

// Times two geometric operators, each checked in every iteration so that a wrong answer ends the
// benchmark with an error instead of a time. The factory and the input geometry are built once,
// before the timed loop, and shared by all iterations, while the operator's results are released
// in each one.
const YaxMathAxis kWorld({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

// Spheres of radii 5 and 3, 20 apart, for both a closed form (the nearest pair) and the far pair.
void BM_ExtraDistanceOfTwoSpheres(benchmark::State& state) {
  YaxGeoFactory factory;
  const YaxSurLimits limits(0, 2 * M_PI, -M_PI / 2, M_PI / 2);
  YaxSphere* first = factory.CreateSphere(kWorld, 5, limits);
  YaxSphere* second =
      factory.CreateSphere(YaxMathAxis({20, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 3, limits);
  YaxExtraDistance extra(&factory, nullptr);
  auto near = YaxLocalDistanceType_Minimum, far = YaxLocalDistanceType_Maximum;
  for (auto _ : state) {
    YaxRawColldouble distances;
    YaxListPtrYaxSurParam params1, params2;
    // The first sphere is asked for its maximum and the second for its minimum: from (-5, 0, 0) to
    // (17, 0, 0), so 20 + 5 - 3 = 22. The nearest pair would give 12 and the farthest 28.
    extra.ComputeExtraDistance(first, nullptr, far, second, nullptr, near, distances, params1, params2);
    const bool right = distances.Size() == 1 && std::abs(distances[1] - 22) < 1e-9;
    // The parameters belong to the caller, and are freed before the check so that the failing exit
    // frees them too.
    for (YaxSurParam* param : params1) delete param;
    for (YaxSurParam* param : params2) delete param;
    if (!right) {
      state.SkipWithError("the far pair of two spheres is not at 22");
      break;
    }
  }
}
BENCHMARK(BM_ExtraDistanceOfTwoSpheres);

// A single-span clamped spline through its first and last poles: n poles give degree n - 1, and
// end multiplicities of n (degree + 1). Three poles make a parabola, four a cubic.
TopoDS_Wire Spline(const std::vector<gp_Pnt>& iPoles) {
  const int n = static_cast<int>(iPoles.size());
  TColgp_Array1OfPnt poles(1, n);
  for (int k = 0; k < n; ++k) poles(k + 1) = iPoles[k];
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0.0;
  knots(2) = 1.0;
  TColStd_Array1OfInteger multiplicities(1, 2);
  multiplicities(1) = multiplicities(2) = n;
  return BRepBuilderAPI_MakeWire(
             BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(poles, knots, multiplicities, n - 1)).Edge())
      .Wire();
}

// One G2 match of a kinked spline onto a curved target, with its measure after the run.
void BM_CurveMatchG2(benchmark::State& state) {
  YaxGeoFactory factory;
  YaxTopData topData;
  // The facing ends, (10, 0, 0) and (10.5, 1, 0), start about 1.12 apart.
  YaxBody* target =
      YaxCreateBodyFromShape(factory, Spline({gp_Pnt(0, 0, 0), gp_Pnt(5, 3, 0), gp_Pnt(10, 0, 0)}));
  YaxBody* toMatch = YaxCreateBodyFromShape(
      factory, Spline({gp_Pnt(10.5, 1, 0), gp_Pnt(13, 4, 0), gp_Pnt(16, 2, 1), gp_Pnt(20, 5, 0)}));
  for (auto _ : state) {
    std::unique_ptr<YaxTopMatchCrv> match(YaxCreateTopMatchCrv(&factory, &topData));
    match->SetTargetBody(target);
    match->SetBodyToMatch(toMatch);
    match->SetContinuity(2);
    if (match->Run() != 0 || match->GetContinuity() != 2) {
      state.SkipWithError("the match does not reach G2");
      break;
    }
    state.PauseTiming();
    // Without this, result bodies would pile up in the shared factory from one iteration to the
    // next.
    factory.Remove(match->GetResult());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CurveMatchG2);

}  // namespace
