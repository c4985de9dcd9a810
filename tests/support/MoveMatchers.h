// Matchers on the results of the move scenes: moved planes, and the cells of a face.
#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "MoveScene.h"

namespace move_test {

// A plane n . p = d (unoriented, see EquationOf), within 1e-6 on the normal and on d.
MATCHER_P4(IsPlane, nx, ny, nz, d, "") {
  const PlaneEquation expected =
      EquationOf(YaxMathPlane(YaxMathPoint(0, 0, 0) + (d / std::sqrt(nx * nx + ny * ny + nz * nz)) *
                                                          YaxMathVector(nx, ny, nz).GetNormalized(),
                              YaxMathVector(nx, ny, nz)));
  const double normalGap = (arg.normal - expected.normal).Norm();
  const double offsetGap = std::fabs(arg.d - expected.d);
  *result_listener << "normal (" << arg.normal.GetX() << ", " << arg.normal.GetY() << ", "
                   << arg.normal.GetZ() << "), d " << arg.d;
  return normalGap <= 1e-6 && offsetGap <= 1e-6;
}

// A plane x = value.
inline auto IsPlaneAtX(double iX) { return IsPlane(1.0, 0.0, 0.0, iX); }

inline std::vector<YaxCell*> CellsOf(const YaxCellManifold* iFace) {
  return std::vector<YaxCell*>(iFace->GetCells().begin(), iFace->GetCells().end());
}

}  // namespace move_test
