// Reading a leaf's start place through its 3D getters, and its present place after what has been
// written back to it.
#pragma once

#include "SolverModel.h"
#include "SolverVectors.h"

namespace torvane::solver {

// Reads the node's entity once; later calls change nothing.
void ReadStartPlace(YaxCSNode& ioNode);

// The leaf's place as the caller now holds it: the start place moved by what was written.
struct Place {
  Vec3 origin;
  Vec3 direction;
  double sizes[2] = {0, 0};
};
Place PresentPlace(const YaxCSNode& iNode);
Place PlaceOf(const tvs::LeafState& iState);

// The core's kind of unit for a leaf node.
tvs::UnitKind UnitKindOf(const YaxCSNode& iNode);

}  // namespace torvane::solver
