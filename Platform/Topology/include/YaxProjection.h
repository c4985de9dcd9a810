// Projection of a point on a surface: every orthogonal projection within limits, each with its
// distance and (u, v).
//
// Make it with YaxCreateProjection, optionally narrow the limits (the surface's own by default),
// Run, then walk the solutions from the nearest: BeginningSolution, and NextSolution while it
// answers true, reading GetDistance and GetParam. No solution after a successful Run is legal.
// With a direction the solutions are the surface's crossings with the line through the point
// along it. The caller deletes the operator; it borrows the point and the surface.
#pragma once

#include <vector>

#include "YaxGeometryParams.h"
#include "YaxMathVector.h"
#include "YaxTopologyTypes.h"

class YaxProjection {
 public:
  YaxProjection(const YaxPoint* iPoint, const YaxSurface* iSurface, const YaxMathVector* iDirection);

  void SetLimits(const YaxSurLimits& iLimits) { _limits = iLimits; }
  // 0, or 1 when the kernel failed (no solutions then).
  int Run();

  int GetNumberOfSolutions() const { return static_cast<int>(_solutions.size()); }
  void BeginningSolution() { _next = 0; }
  // Moves to the next solution; false past the last.
  bool NextSolution();
  double GetDistance() const;
  void GetParam(YaxSurParam& oParam) const;

 private:
  struct Solution {
    double distance;
    double u, v;
  };
  const YaxPoint* _point;
  const YaxSurface* _surface;
  bool _hasDirection = false;
  YaxMathVector _direction;
  YaxSurLimits _limits;
  std::vector<Solution> _solutions;
  std::size_t _next = 0;
  std::size_t _current = 0;
};

// A projection, or null without a point or a surface. The skill is ignored.
YaxProjection* YaxCreateProjection(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration,
                                   const YaxPoint* iPoint, const YaxSurface* iSurface,
                                   const YaxMathVector* iDirection = nullptr, int iSkill = 0);
