// Turns the user moves that the model holds (geometries, bodies and transformations, parallel)
// into moved variational geometries, at the start of every run of the variational manager.
//
// On the way it re-roots the move of a draft face onto its constrained border edges, reduces an
// edge move to a slide along its support when the run-time switch Vy_MoveEdgeOnSupport is set,
// and, when every move is the same rigid motion, gathers the moved geometries into one moving set
// and records the bodies that are moved whole.
//
// Call order: construct on the manager's context and its table of bodies moved whole, then
// LoadUserMoves once per run, after the manager has reset the model's previous moves. The table is
// emptied and refilled at each call. Everything is borrowed; the moving set is owned by the model.
#pragma once

#include <vector>

#include "YaxNoxHashTable.h"
#include "loading/YaxVarLoadingContext.h"

class YaxVariationalTransformation;

class YaxVarUserMoveLoader {
 public:
  YaxVarUserMoveLoader(const YaxVarLoadingContext& iContext, YaxNoxHashTable& ioBodiesMovedWhole);

  // Fills oOutcome.identicalMoves, nbMovingSetGeometries and movingSetsRemoved; leaves the other
  // fields alone.
  void LoadUserMoves(YaxVarLoadingOutcome& oOutcome);

 private:
  // A work body with the manifolds of its highest dimension that no move has touched yet.
  struct WorkBodyTable {
    YaxBody* body = nullptr;
    YaxNoxHashTable untouched;
    int size = 0;
  };

  void RerootDraftMoves();
  void SlideEdgeMovesOnSupport();
  std::vector<WorkBodyTable> BuildWorkBodyTables() const;
  bool DetectIdenticalMoves(std::vector<WorkBodyTable>& ioTables) const;
  void RecordBodiesMovedWhole(const std::vector<WorkBodyTable>& iTables);
  void RemoveMovingSets(YaxVarLoadingOutcome& oOutcome);
  void SeedMovedGeometries(bool iIdentical, YaxVarLoadingOutcome& oOutcome);

  const YaxVarLoadingContext& _context;
  YaxNoxHashTable& _bodiesMovedWhole;
};
