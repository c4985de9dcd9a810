// A dragged angle between an edge and a face, end to end through the variational manager: the
// solver's range for the angle and its target must share one map, also when the edge starts at a
// right angle to the face.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "MoveScene.h"
#include "YaxCurve.h"
#include "YaxVarGeoTools.h"

namespace {

using namespace move_test;

constexpr double kPi = std::numbers::pi;

// The vertical edge of box B at x = 150, y = 0, and the direction it runs in.
YaxEdge* VerticalEdgeOfB(const MoveScene& iScene) {
  YaxListPtrYaxCell edges;
  iScene.B.body->GetCells(1, edges);
  for (YaxCell* cell : edges) {
    YaxMathPoint middle;
    YaxVarGeoTools::GetEdgeMidPoint(static_cast<YaxEdge*>(cell), middle);
    if (middle.DistanceTo(YaxMathPoint(150, 0, 20)) < 1e-9) return static_cast<YaxEdge*>(cell);
  }
  return nullptr;
}

TEST(CachedLinePlaneAngle, AnEdgeAtARightAngleTiltsToTheDraggedAngle) {
  for (const double cached : {kPi / 3, 2 * kPi / 5}) {
    MoveScene scene;
    YaxEdge* edge = VerticalEdgeOfB(scene);
    ASSERT_NE(edge, nullptr);
    YaxRuxLiveConstraint* angle = scene.relations.AddAngle(edge, scene.A.Z1, kPi / 2);
    angle->SetCache(YaxRuxRelationCacheData(cached));
    ManagerSession session(scene);
    session.Freeze({scene.A.Z1});
    ASSERT_EQ(session.Run(), 0) << cached;

    const std::optional<YaxMathTransformation> move = session.Results().MoveOf(edge);
    ASSERT_TRUE(move) << cached;
    const YaxMathVector direction = (*move * YaxMathVector(0, 0, 1)).GetNormalized();
    // The angle between a line and a plane: asin |d . n|.
    EXPECT_NEAR(std::asin(std::fabs(direction * YaxMathVector(0, 0, 1))), cached, 1e-6) << cached;
  }
}

}  // namespace
