// Motions that keep a carrier, and the smallest motion that gives a carrier the same image.
//
//   line, cylinder      slide along and spin about the axis
//   circle, cone, torus spin about the axis
//   plane               any motion within it
//   sphere              any turn about its centre
//   point               none but the identity
//   free-form           the identity only
#pragma once

#include "YaxCurve.h"
#include "YaxMathTransformation.h"
#include "YaxSurface.h"
#include "YaxTolerance.h"

bool YaxIsCurveInvariant(const YaxCurve& iCurve, const YaxMathTransformation& iMap,
                         const YaxTolerance& iTolerance);
bool YaxIsSurfaceInvariant(const YaxSurface& iSurface, const YaxMathTransformation& iMap,
                           const YaxTolerance& iTolerance);
// Replaces ioMap by the smallest rigid motion with the same image of the carrier of iGeometry (a
// point, curve, surface, cell or manifold); false, ioMap unchanged, when nothing was stripped or the
// motion is not rigid.
bool YaxReduceTransformation(const YaxGeometry* iGeometry, YaxMathTransformation& ioMap,
                             const YaxTolerance& iTolerance);
