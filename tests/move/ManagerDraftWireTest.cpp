// Propagation into wires and drafts, end to end through the variational manager: a dragged edge of
// a wire carries its neighbours through the ends they share, and a face drafted from a moved floor
// turns with it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxBody.h"
#include "YaxDesignDeclarations.h"

namespace move_test {
namespace {

constexpr double kTolerance = 1e-6;

// The open polyline (0,0,0) (10,0,0) (10,10,0) (20,10,5): edges first, middle and last.
class WireScene : public SceneBase {
 public:
  YaxBody* wire = AddBody(torvane_test::Polyline());
  YaxEdge* first = EdgeThrough({5, 0, 0});
  YaxEdge* middle = EdgeThrough({10, 5, 0});
  YaxEdge* last = EdgeThrough({15, 10, 2.5});

 private:
  YaxEdge* EdgeThrough(const YaxMathPoint& iMiddle) const {
    YaxListPtrYaxEdge edges;
    wire->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      const YaxMathPoint start = edge->GetStartVertex()->GetMathPoint();
      const YaxMathPoint middle = start + 0.5 * (edge->GetEndVertex()->GetMathPoint() - start);
      if (middle.DistanceTo(iMiddle) < kTolerance) return edge;
    }
    return nullptr;
  }
};

// Each edge keeps its direction and must still pass through the ends it shares with a moved cell,
// so it takes the part of their motion across its direction: the first edge runs along x, the middle
// along y, the last along (2,0,1)/sqrt 5.
// - The middle edge moves 5 along x: the first slides along itself and stays; the last takes the
//   part of (5,0,0) across its direction, (1,0,-2).
// - The corner (10,0,0) moves 3 along z: the first and middle edges take (0,0,3), and so does the
//   middle edge's other end; the last takes the part of (0,0,3) across its direction, (-1.2,0,2.4).
TEST(ManagerWirePropagation, EdgesThroughAMovedCellOfAWireFollowIt) {
  struct Case {
    const char* name;
    bool dragCorner;
    YaxMathTransformation move, first, middle, last, farEnd;
  };
  const Case cases[] = {
      {"middle edge +5 x", false, Translation(5, 0, 0), Translation(0, 0, 0), Translation(5, 0, 0),
       Translation(1, 0, -2), Translation(5, 0, 0)},
      {"corner +3 z", true, Translation(0, 0, 3), Translation(0, 0, 3), Translation(0, 0, 3),
       Translation(-1.2, 0, 2.4), Translation(0, 0, 3)},
  };
  for (const Case& c : cases) {
    WireScene scene;
    ASSERT_TRUE(scene.first && scene.middle && scene.last);
    YaxVertex* corner = scene.middle->GetStartVertex();
    YaxVertex* farEnd = scene.middle->GetEndVertex();
    ASSERT_LT(corner->GetMathPoint().DistanceTo(YaxMathPoint(10, 0, 0)), kTolerance);
    ManagerSession session(scene);
    session.Move(c.dragCorner ? static_cast<YaxCell*>(corner) : scene.middle, c.move);
    ASSERT_EQ(session.Run(), 0) << c.name;
    const MoveResult result = session.Results();
    const auto motionOf = [&](YaxGeometry* iGeometry) {
      return result.MoveOf(iGeometry).value_or(YaxMathTransformation());
    };
    EXPECT_TRUE(SameMotion(motionOf(scene.first->GetCellManifold()), c.first)) << c.name;
    EXPECT_TRUE(SameMotion(motionOf(scene.middle->GetCellManifold()), c.middle)) << c.name;
    EXPECT_TRUE(SameMotion(motionOf(scene.last->GetCellManifold()), c.last)) << c.name;
    EXPECT_TRUE(SameMotion(motionOf(corner), c.move)) << c.name;
    EXPECT_TRUE(SameMotion(motionOf(farEnd), c.farEnd)) << c.name;
  }
}

// Box A's face X0 is drafted from the floor Z0 along +z. The floor turns 10 degrees about the y
// axis: the draft face is added to the run and turns with it, its pulling direction staying the
// floor's moved normal.
TEST(ManagerDraftPropagation, AFaceDraftedFromAMovedFloorTurnsWithIt) {
  MoveScene scene(false);
  YaxDraftDeclaration declaration;
  declaration.faces.Append(scene.A.body->FaceAt(YaxMathPoint(0, 30, 20)));
  declaration.neutrals.Append(scene.A.body->FaceAt(YaxMathPoint(50, 30, 0)));
  declaration.pullingDirection = YaxMathVector(0, 0, 1);
  ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(scene.A.body), declaration), S_OK);
  ManagerSession session(scene);
  const YaxMathTransformation tilt = Rotation(Degrees(10), YaxMathPoint(0, 0, 0), YaxMathVector(0, 1, 0));
  session.Move(scene.A.Z0, tilt);
  ASSERT_EQ(session.Run(), 0);
  const MoveResult result = session.Results();

  EXPECT_TRUE(SameMotion(result.MoveOf(scene.A.Z0), tilt));
  const std::optional<YaxMathTransformation> draft = result.MoveOf(scene.A.X0);
  ASSERT_TRUE(draft.has_value()) << "the drafted face was left out of the run";
  const YaxMathVector pull = *draft * YaxMathVector(0, 0, 1);
  EXPECT_NEAR((pull - tilt * YaxMathVector(0, 0, 1)).Norm(), 0.0, 1e-9);
}

}  // namespace
}  // namespace move_test
