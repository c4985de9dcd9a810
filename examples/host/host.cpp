// A complete host of the installed library: it builds a block, states that its two end faces stay
// 100 apart, drags one end face by 15 along x and prints how each face is to move. The library
// only returns the motions; rebuilding the solid from them is the host's own work.
#include <BRepPrimAPI_MakeBox.hxx>

#include <cmath>
#include <iostream>
#include <memory>

#include "TorvaneVersion.h"
#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"

int main() {
  std::cout << "Torvane " << TorvaneVersion() << "\n";
  YaxGeoFactory factory;
  YaxBody* block = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  YaxCellManifold* left = block->FaceAt({0, 30, 20});
  YaxCellManifold* right = block->FaceAt({100, 30, 20});

  YaxRuxLiveServices relations(&factory);
  relations.SetCurrentBodies({block});
  relations.AddDistance(left, right, 100, "length");

  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&factory, &topData));
  manager->SetBaseServices(nullptr, &relations);
  manager->SetWorkBodies({block});
  YaxVariationalTransformation drag(YaxMathTransformation(YaxMathVector(15, 0, 0)));
  manager->SetUserMovedGeometries({left}, {block}, {&drag});
  if (manager->Run() != YaxVariationalManagerRun_Fine) {
    std::cerr << "the drag was refused\n";
    return 1;
  }

  // The motions are the caller's to free.
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  manager->GetAllGeometriesToMove(geometries, bodies, moves);
  double rightShift = 0;
  for (int k = 1; k <= geometries.Size(); ++k) {
    YaxMathTransformation move;
    moves[k]->GetMathTransformation(move);
    delete moves[k];
    const double x = move.GetVector().GetX();
    std::cout << "face " << geometries[k]->GetPersistentTag() << " moves by " << x << " along x\n";
    if (geometries[k] == right) rightShift = x;
  }
  // The distance holds only if the other end face follows the drag.
  if (std::fabs(rightShift - 15) > 1e-6) {
    std::cerr << "the far end face did not follow\n";
    return 1;
  }
  return 0;
}
