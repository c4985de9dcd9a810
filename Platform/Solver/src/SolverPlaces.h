// Reading a leaf's start place through its 3D getters, and its present place after what has been
// written back to it.
#pragma once

#include "SolverModel.h"
#include "SolverVectors.h"

namespace torvane::solver {

// Reads the node's entity once; later calls change nothing.
void ReadStartPlace(YaxCSNode& ioNode);

// The entity as a leaf of a sketch, or null for any other kind.
const YaxCSLeaf2D* AsLeaf2D(const YaxCSEntity& iEntity);

// The leaf's place as the caller now holds it: the start place moved by what was written.
struct Place {
  Vec3 origin;
  Vec3 direction;
  double sizes[2] = {0, 0};
};
Place PresentPlace(const YaxCSNode& iNode);
Place PlaceOf(const tvs::LeafState& iState);

// How many sizes a leaf of this type has: a radius or half-angle, or a torus's two radii.
int SizeCountOf(YaxTezType iType);

// The point of a leaf nearest to another point, at its present place.
Vec3 NearestOn(const YaxCSNode& iLeaf, const Vec3& iNear);
// Gives each argument of a geometric constraint that has no help point the point of it nearest to
// the other argument.
void FillHelpPoints(const YaxCSNode& iNode);

// The core's kind of unit for a leaf node.
tvs::UnitKind UnitKindOf(const YaxCSNode& iNode);

}  // namespace torvane::solver
