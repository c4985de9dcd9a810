// Two walks of the wall graph for the presolve and the cycle building: moving the walls that a bend
// of fixed altitude carries, and finding the cycle that closes round a connection.
#include "YaxITezAdvanced.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"
#include "carton/YaxVariationalWall.h"

namespace {

// The first active bend made from an input with a fixed altitude whose second root wall is iWall.
YaxVariationalBend* CarriedBend(const YaxVariationalWall& iWall, double& oAltitude) {
  YaxListPtrYaxVariationalConnection connections;
  iWall.GetActiveConnections(connections);
  for (YaxVariationalConnection* connection : connections) {
    if (!connection->IsBend()) continue;
    auto* bend = static_cast<YaxVariationalBend*>(connection);
    if (!bend->IsDefinedByConnection() || !bend->GetFixedAltitude(oAltitude)) continue;
    YaxListPtrYaxVariationalWall walls;
    bend->GetWalls(walls);
    if (walls.Size() == 2 && walls[2] == &iWall) return bend;
  }
  return nullptr;
}

YaxListPtrYaxVariationalWall NeighbourWalls(const YaxListPtrYaxVariationalConnection& iConnections) {
  YaxListPtrYaxVariationalWall walls;
  for (const YaxVariationalConnection* connection : iConnections) {
    YaxListPtrYaxVariationalWall own;
    connection->GetWalls(own);
    walls.Append(own);
  }
  walls.RemoveDuplicates();
  return walls;
}

}  // namespace

// Each wall moves alone, every other wall held where it is, so that its bends of fixed altitude
// reach that altitude before the closed forms start from the walls' placements.
void YaxVariationalSheetCartonOperatorImpl::ReconvergeWalls(const YaxListPtrYaxVariationalWall& iWalls) {
  for (YaxVariationalWall* wall : iWalls) {
    double altitude = 0.0;
    if (wall == nullptr || CarriedBend(*wall, altitude) == nullptr) continue;
    YaxITezAdvanced* solver = _cartonModel.CreateCartonSolver();
    if (solver == nullptr) return;
    wall->CreateWallRigidSet(solver);
    YaxITezRigidSet* moving = wall->GetRootRigidSet();
    YaxListPtrYaxVariationalConnection connections;
    wall->GetActiveConnections(connections);
    // Only the walls across the wall's connections meet it in this solver; they are held.
    for (YaxVariationalWall* other : NeighbourWalls(connections)) {
      other->CreateWallRigidSet(solver);
      YaxITezRigidSet* set = other->GetRootRigidSet();
      if (set != nullptr && set != moving && !set->IsFixed()) set->Fix();
    }
    for (YaxVariationalConnection* connection : connections) {
      if (connection->IsGlue()) {
        connection->AddToSolver(solver);
        continue;
      }
      if (!connection->IsBend()) continue;
      auto* bend = static_cast<YaxVariationalBend*>(connection);
      bend->AddToSolver(solver);
      double fixed = 0.0;
      YaxITezVariable* variable = bend->GetAltitudeVariable();
      if (bend->IsDefinedByConnection() && bend->GetFixedAltitude(fixed) && variable != nullptr) {
        variable->SetValue(fixed);
        variable->Fix();
      }
    }
    YaxNoxOutput::GetOut() << " Reconverge Walls ! "
                           << "\n";
    solver->Update();
    for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i)
      _cartonModel.GetWall(i)->AccumulateRigidSetMotion();
    for (int i = 0; i < _cartonModel.GetNumberOfWalls(); ++i) _cartonModel.GetWall(i)->ApplyPendingMotion();
    YaxITezAdvanced::Remove(solver);
    _cartonModel.ResetSolverObjects();
  }
}

int YaxVariationalSheetCartonOperatorImpl::FindCycleIndexThroughWalls(YaxVariationalWall* iTarget,
                                                                      YaxVariationalWall* iCurrent,
                                                                      WallSet& ioVisited,
                                                                      const ConnectionSet& iExcluded) {
  if (iTarget == nullptr || iCurrent == nullptr) return YaxVariationalConnection::kNoCycle;
  ioVisited.insert(iCurrent);
  YaxListPtrYaxVariationalConnection connections;
  iCurrent->GetConnections(connections);
  for (YaxVariationalConnection* connection : connections) {
    if (connection == nullptr || iExcluded.contains(connection)) continue;
    if (connection->IsBend() &&
        iExcluded.contains(static_cast<YaxVariationalBend*>(connection)->GetEquivalentBend()))
      continue;
    YaxListPtrYaxVariationalWall walls;
    connection->GetWalls(walls);
    for (YaxVariationalWall* next : walls) {
      if (next == nullptr || next == iCurrent) continue;
      // A connection no cycle holds yet passes on the index of the wall the path came from.
      int index = connection->GetCycleIndex();
      if (index == YaxVariationalConnection::kNoCycle) index = iCurrent->GetIndex();
      next->SetIndex(index);
      if (next == iTarget && index != YaxVariationalConnection::kNoCycle) return index;
      if (ioVisited.contains(next)) continue;
      const int found = FindCycleIndexThroughWalls(iTarget, next, ioVisited, iExcluded);
      if (found != YaxVariationalConnection::kNoCycle) return found;
    }
  }
  iCurrent->SetIndex(YaxVariationalWall::kNoIndex);
  ioVisited.erase(iCurrent);
  return YaxVariationalConnection::kNoCycle;
}
