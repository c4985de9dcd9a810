// Where two surfaces of revolution (cylinders, cones, tori) touch, or come nearest to touching, at
// their start places: the point from which a tangency that holds at one point begins, and the sense
// of the contact (outside each other, or one inside the other).
#pragma once

#include "SolverModel.h"
#include "SolverPlaces.h"
#include "SolverVectors.h"

namespace torvane::solver {

// A cylinder (radius), cone (apex, half-angle, both nappes) or torus (major, minor radius).
struct RoundSurface {
  LeafKind kind = LeafKind::None;
  Place place;
};

// The outward normal of a surface is the one away from its axis (a torus: from its core circle).
struct StartContact {
  Vec3 point;           // midway between the first surface's point and its foot on the second
  bool inside = false;  // the outward normals agree there: one surface holds the other
};

// The contact whose sense is iInside when iSense is set, else the one nearest to touching. The
// search samples the first surface near the second and settles where the normals are parallel.
StartContact FindStartContact(const RoundSurface& iFirst, const RoundSurface& iSecond, bool iSense,
                              bool iInside);

}  // namespace torvane::solver
