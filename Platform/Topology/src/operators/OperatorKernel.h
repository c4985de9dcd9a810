// What the operators share of the kernel: adaptors over our curves and surfaces, the kernel form of a
// transformation, and the parameters of a point on a carrier. Only the operators' sources include it.
#pragma once

#include <Adaptor3d_Curve.hxx>
#include <Adaptor3d_Surface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <optional>

#include "TopologyKernel.h"
#include "YaxMathTransformation.h"

// The kernel curve that evaluates a curve of ours under its own parameter: the 3D carrier, a
// p-curve on its surface, or an edge curve's 3D curve (its first p-curve without one). Null when
// there is nothing to evaluate.
Handle(Adaptor3d_Curve) YaxCurveAdaptor(const YaxCurve& iCurve);
// The unbounded kernel surface of a surface of ours.
Handle(Adaptor3d_Surface) YaxSurfaceAdaptor(const YaxSurface& iSurface);

// The curve that evaluates an edge curve (its 3D curve, else its first p-curve); the curve itself
// for any other.
const YaxCurve* YaxEvaluatingCurve(const YaxCurve& iCurve);

// The parameter range over which a carrier is searched: the kernel domain where it is finite, the
// stored limits otherwise, each end clipped to the model size.
void YaxSearchRange(const YaxCurve& iCurve, double& oFirst, double& oLast);
void YaxSearchRange(const YaxSurface& iSurface, double& oUMin, double& oUMax, double& oVMin, double& oVMax);

// The parameter of a point lying on a curve, and the (u, v) of a point lying on a surface. Periodic
// parameters are brought into the period that starts at the stored lower limit, so they stay among
// the values that the caller works with.
double YaxParameterOf(const YaxCurve& iCurve, const gp_Pnt& iPoint);
void YaxParametersOf(const YaxSurface& iSurface, const gp_Pnt& iPoint, double& oU, double& oV);

// The similarity behind a transformation, or nothing for an affine map that is not one (a shear, a
// scaling that differs between axes, a mirror is fine).
std::optional<gp_Trsf> YaxToKernelTransformation(const YaxMathTransformation& iMap);
