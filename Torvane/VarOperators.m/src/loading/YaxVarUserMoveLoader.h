// Turns the user moves that the model holds (geometries, bodies and transformations, parallel)
// into moved variational geometries, at the start of every run of the variational manager.
//
// On the way it re-roots the move of a draft face onto its constrained border edges, reduces an
// edge move to a slide along its support when the run-time switch Vy_MoveEdgeOnSupport is set,
// and, when every move is the same rigid motion, gathers the moved geometries into one moving set
// and records the bodies that are moved whole.
//
// Call order: construct on the manager's model and settings, then LoadUserMoves once per run,
// after the manager has reset the model's previous moves. It writes the settings' identicalMoves,
// nbMovingSetGeometries and bodiesMovedWhole (emptied at each call, filled only for identical
// moves). Everything is borrowed; the moving set is owned by the model.
#pragma once

#include <vector>

#include "YaxNoxHashTable.h"
#include "manager/YaxVariationalManagerSettings.h"

class YaxVariationalModel;

class YaxVarUserMoveLoader {
 public:
  YaxVarUserMoveLoader(YaxVariationalModel& ioModel, YaxVariationalManagerSettings& ioSettings);

  // oMovingSetsRemoved: a later run found the moves no longer identical and removed the moving
  // sets, so the groups' resolution indices must be computed again.
  void LoadUserMoves(bool& oMovingSetsRemoved);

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
  void RemoveMovingSets();
  void SeedMovedGeometries(bool iIdentical);

  YaxVariationalModel& _model;
  YaxVariationalManagerSettings& _settings;
};
