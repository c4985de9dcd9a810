// Loading of the user moves on a model: identical moves become one moving set, and a body is moved
// whole only by identical moves that reach all of its faces, on the run that has them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MoveScene.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"
#include "loading/YaxVarUserMoveLoader.h"
#include "manager/YaxVariationalManagerSettings.h"

namespace {

using move_test::MoveScene;
using move_test::Translation;

// Runs the user-move loader on one box and reads back what it recorded. LoadedMoves keeps a model
// and its settings alive between calls to Load, so a second Load shows what survives from one run
// to the next. The tests build lists of (face, move) pairs, often by changing or dropping one
// entry of a uniform list, then look at three places: the settings, the model's groups and the
// move kept on a face's geometry.
constexpr int kMovingSet = static_cast<int>(YaxVariationalGroupType::MovingSet);

// A model of box A and the manager's settings, loaded with one set of moves per run.
class LoadedMoves {
 public:
  MoveScene scene{false};
  YaxTopData topData;
  // Members are built in declaration order, so scene and topData have to stay above the model that
  // takes their addresses.
  YaxVariationalModel model{&scene.factory, &topData, 0};
  YaxVariationalManagerSettings settings;
  // Handed to the loader on each run and not reset by Load.
  bool movingSetsRemoved = false;

  LoadedMoves() {
    settings.factory = &scene.factory;
    model.SetWorkBodies(scene.bodies);
  }

  // Plays one run. The three lists are parallel, with entry i giving a face, its body and its
  // move; the body is always that of box A, so the faces passed must belong to it. Earlier moves
  // are removed first, so runs do not add up.
  void Load(const std::vector<std::pair<YaxCellManifold*, YaxVariationalTransformation>>& iMoves) {
    model.RemoveUserMovedGeometries();
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxVariationalTransformation moves;
    // The move list holds plain pointers, so the copies are owned here. Each sits in its own
    // allocation and keeps its address while the vector grows; all of them end when Load returns.
    std::vector<std::unique_ptr<YaxVariationalTransformation>> kept;
    for (const auto& [face, move] : iMoves) {
      geometries.Append(face);
      bodies.Append(scene.A.body);
      kept.push_back(std::make_unique<YaxVariationalTransformation>(move));
      moves.Append(kept.back().get());
    }
    model.SetUserMovedGeometries(geometries, bodies, moves);
    YaxVarUserMoveLoader(model, settings).LoadUserMoves(movingSetsRemoved);
    // Cleared only after loading, so the first Load of an object runs with the initial value and
    // later ones count as later runs.
    settings.firstRunPending = false;
  }

  bool IsMovedWhole() const { return settings.bodiesMovedWhole.count(scene.A.body) != 0; }
  int MovingSets() const {
    int count = 0;
    // Groups are numbered from 0, unlike the Yax lists, whose first element is [1].
    for (int i = 0; i < model.NumberOfAllGroups(); ++i)
      if (model.GetAllGroup(i)->GetKind() == kMovingSet) ++count;
    return count;
  }
  bool HasOwnMove(YaxCellManifold* iFace) const {
    // A face the model does not know gives null and counts as having no move of its own.
    YaxVariationalGeometry* geometry = model.LocateGeometry(iFace);
    return geometry && geometry->UserTransformation();
  }
};

std::vector<std::pair<YaxCellManifold*, YaxVariationalTransformation>> AllFacesBy(
    const MoveScene& iScene, const YaxVariationalTransformation& iMove) {
  std::vector<std::pair<YaxCellManifold*, YaxVariationalTransformation>> moves;
  for (YaxCellManifold* face : iScene.A.All()) moves.emplace_back(face, iMove);
  return moves;
}

TEST(UserMoveLoader, IdenticalMovesOfEveryFaceMakeOneMovingSetAndMoveTheBodyWhole) {
  LoadedMoves loaded;
  loaded.Load(AllFacesBy(loaded.scene, YaxVariationalTransformation(Translation(10, 0, 0))));
  EXPECT_TRUE(loaded.settings.identicalMoves);
  EXPECT_TRUE(loaded.IsMovedWhole());
  // The box has six faces, and all six are gathered into the single set.
  EXPECT_EQ(loaded.settings.nbMovingSetGeometries, 6);
  EXPECT_EQ(loaded.MovingSets(), 1);
  for (YaxCellManifold* face : loaded.scene.A.All()) EXPECT_FALSE(loaded.HasOwnMove(face));
}

TEST(UserMoveLoader, MovesThatAreNotAllTheSameRigidMotionKeepTheirOwnAndMoveNothingWhole) {
  const YaxVariationalTransformation shift(Translation(10, 0, 0));
  YaxRawColldouble delta;
  delta.Append(2.0);
  struct Case {
    const char* what;
    YaxVariationalTransformation last;
  };
  // The first case differs in the rigid part. The second has the same translation plus a size
  // delta of 2, so comparing rigid parts alone would not be enough.
  const std::vector<Case> cases = {
      {"another translation", YaxVariationalTransformation(Translation(0, 10, 0))},
      {"the same motion with a size change", YaxVariationalTransformation(Translation(10, 0, 0), delta)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadedMoves loaded;
    auto moves = AllFacesBy(loaded.scene, shift);
    // Five of the six moves still agree, yet no set is made for those five: one odd move leaves
    // each face with its own.
    moves.back().second = c.last;
    loaded.Load(moves);
    EXPECT_FALSE(loaded.settings.identicalMoves);
    EXPECT_FALSE(loaded.IsMovedWhole());
    EXPECT_EQ(loaded.MovingSets(), 0);
    for (YaxCellManifold* face : loaded.scene.A.All()) EXPECT_TRUE(loaded.HasOwnMove(face));
  }
}

TEST(UserMoveLoader, ABodyIsMovedWholeOnlyOnTheRunWhoseIdenticalMovesReachAllOfIt) {
  LoadedMoves loaded;
  const YaxVariationalTransformation shift(Translation(10, 0, 0));
  loaded.Load(AllFacesBy(loaded.scene, shift));
  ASSERT_TRUE(loaded.IsMovedWhole());

  // A later run whose moves differ forgets the whole body and the moving set.
  auto moves = AllFacesBy(loaded.scene, shift);
  // The same object is loaded again, so what the first run recorded has to be undone. One face now
  // moves by 5 and the others by 10.
  moves.front().second = YaxVariationalTransformation(Translation(5, 0, 0));
  loaded.Load(moves);
  EXPECT_TRUE(loaded.movingSetsRemoved);
  EXPECT_FALSE(loaded.IsMovedWhole());
  EXPECT_EQ(loaded.MovingSets(), 0);
  EXPECT_TRUE(loaded.HasOwnMove(loaded.scene.A.X0));

  // Identical moves of five faces: a moving set on the first run, but no body moved whole.
  LoadedMoves partial;
  auto five = AllFacesBy(partial.scene, shift);
  five.pop_back();
  partial.Load(five);
  EXPECT_TRUE(partial.settings.identicalMoves);
  EXPECT_FALSE(partial.IsMovedWhole());

  // One move alone is never identical.
  LoadedMoves single;
  single.Load({{single.scene.A.X1, shift}});
  EXPECT_FALSE(single.settings.identicalMoves);
  EXPECT_FALSE(single.IsMovedWhole());
  EXPECT_TRUE(single.HasOwnMove(single.scene.A.X1));
}

}  // namespace
