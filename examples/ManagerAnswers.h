// What a run of the variational manager answers, as the examples read it: the motions of the
// geometries that moved and the run's error. It belongs to the examples, not to the library.
//
//   const int answer = manager->Run();
//   std::vector<Moved> moved = TakeMoves(*manager);   // frees the transformations it hands over
//   PrintError(*manager);
#pragma once

#include <iostream>
#include <vector>

#include "YaxError.h"
#include "YaxMathTransformation.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

struct Moved {
  YaxGeometry* geometry;
  YaxMathTransformation move;
};

// Every geometry whose motion is not the identity, in the manager's order. The manager hands each
// transformation over to its caller: each is freed here.
inline std::vector<Moved> TakeMoves(YaxVariationalManager& ioManager) {
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  ioManager.GetAllGeometriesToMove(geometries, bodies, moves);
  std::vector<Moved> moved;
  for (int k = 1; k <= geometries.Size(); ++k) {
    YaxMathTransformation math;
    moves[k]->GetMathTransformation(math);
    delete moves[k];
    if (!math.IsIdentity()) moved.push_back({geometries[k], math});
  }
  return moved;
}

// Prints the run's error, when there is one, and releases it.
inline void PrintError(YaxVariationalManager& ioManager) {
  YaxError* error = nullptr;
  ioManager.GetError(error);
  if (!error) return;
  std::cout << "  error " << error->GetIdentifier() << ": " << error->GetMessageText() << "\n";
  error->Release();
}
