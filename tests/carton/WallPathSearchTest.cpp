// The search through the wall graph that attaches a connection no cycle holds to the cycle closing
// round it: depth first from one of its walls to the other without passing through it, carrying
// the cycle index met on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CartonScene.h"
#include "YaxTopData.h"
#include "YaxVariationalSheetCartonOperator.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

using namespace torvane_test;

namespace {

using Impl = YaxVariationalSheetCartonOperatorImpl;

// The strip W0..W4 with creases at x = 80, 130, 210, 260, and, when asked, a glue from W4 back to
// W0 that closes the loop.
struct Strip {
  explicit Strip(bool iGlued)
      : scene({0, 80, 130, 210, 260, 275}, 60, 2.0, YaxAltitudeLawKind::Standard,
              [iGlued](CartonScene& ioScene) {
                if (iGlued)
                  ioScene.DeclareGlue(4, 0, ioScene.Edge([](const YaxMathPoint& p) {
                    return std::abs(p.GetX() - 275) < 1e-6;
                  }));
              }),
        fold(YaxCreateYaxVariationalSheetCartonOperator(&scene.factory, &topData)) {}

  // From W1 to W0 avoiding the first crease, every wall index reset first.
  int Search() {
    scene.model.ResetWallIndices();
    Impl::WallSet visited;
    const Impl::ConnectionSet excluded{scene.Bend(0)};
    return static_cast<Impl&>(*fold).FindCycleIndexThroughWalls(scene.Wall(0), scene.Wall(1), visited,
                                                                excluded);
  }

  CartonScene scene;
  YaxTopData topData;
  std::unique_ptr<YaxVariationalSheetCartonOperator> fold;
};

TEST(WallPathSearch, AConnectionWithoutAnotherPathFindsNoCycleAndLeavesNoIndex) {
  Strip strip(false);
  strip.scene.Bend(2)->SetCycleIndex(7);
  EXPECT_EQ(strip.Search(), YaxVariationalConnection::kNoCycle);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(strip.scene.Wall(k)->GetIndex(), YaxVariationalWall::kNoIndex) << k;
}

// Round the loop W1, W2, W3, W4 and the glue to W0 only the crease W2-W3 is held by a cycle: the
// walls after it carry its index on, through the connections that no cycle holds.
TEST(WallPathSearch, TheIndexMetOnTheWayIsCarriedToTheOtherWall) {
  Strip strip(true);
  ASSERT_EQ(strip.scene.model.GetNumberOfGlues(), 1);
  strip.scene.Bend(2)->SetCycleIndex(7);
  EXPECT_EQ(strip.Search(), 7);
  // The walls of the path keep what they were given last: W1 the index before the crease, the
  // others the crease's, W2 from the way back over it.
  EXPECT_EQ(strip.scene.Wall(1)->GetIndex(), YaxVariationalWall::kNoIndex);
  for (int k : {2, 3, 4, 0}) EXPECT_EQ(strip.scene.Wall(k)->GetIndex(), 7) << k;
  // Excluding the crease's class too closes the only way round.
  strip.scene.Bend(2)->SetEquivalentBend(strip.scene.Bend(0));
  EXPECT_EQ(strip.Search(), YaxVariationalConnection::kNoCycle);
}

}  // namespace
