// The solver's structural queries, connected components and loops of leading arguments, asked again
// after the structure changes: what they answer must follow each change.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

YaxListPtrYaxCSEntity ComponentOf(Scene& ioScene, YaxCSEntity& iEntity) {
  YaxListPtrYaxCSEntity component;
  EXPECT_EQ(ioScene.solver.GetConnexComponentFromEntity(&iEntity, component), 0);
  return component;
}

// A sketch in z = 0 and a point drawn on it.
class FlatSketch : public Recording<YaxCSSketch> {
 public:
  void GetCoordinateSystem(double oO[3], double oU[3], double oV[3]) const override {
    for (int i = 0; i < 3; ++i) oO[i] = 0.0, oU[i] = i == 0 ? 1.0 : 0.0, oV[i] = i == 1 ? 1.0 : 0.0;
  }
  void UpdateCoordinates(const double[9]) override {}
};
class DrawnPoint : public Recording<YaxCSPoint2D> {
 public:
  void GetCoord(double& x, double& y, double& z) const override { Out(origin, x, y, z); }
};

TEST(SolverQueries, ComponentsFollowAdditionsAndErasures) {
  Scene s;
  Point& a = s.AddPoint({0, 0, 0});
  Point& b = s.AddPoint({1, 0, 0});
  Point& c = s.AddPoint({2, 0, 0});
  Point& d = s.AddPoint({3, 0, 0});
  auto& ab = s.Dimension<YaxCSDistance>(1, &a, &b);
  auto& cd = s.Dimension<YaxCSDistance>(1, &c, &d);
  EXPECT_EQ(ComponentOf(s, a), (YaxListPtrYaxCSEntity{&a, &b, &ab}));
  EXPECT_EQ(ComponentOf(s, d), (YaxListPtrYaxCSEntity{&c, &d, &cd}));

  // Joined, in order of addition.
  auto& bc = s.Dimension<YaxCSDistance>(1, &b, &c);
  EXPECT_EQ(ComponentOf(s, a), (YaxListPtrYaxCSEntity{&a, &b, &c, &d, &ab, &cd, &bc}));

  // An erased constraint no longer links its arguments, nor does an erased leaf its constraints.
  ASSERT_EQ(s.solver.EraseNode(&ab), 0);
  EXPECT_EQ(ComponentOf(s, a), (YaxListPtrYaxCSEntity{&a}));
  EXPECT_EQ(ComponentOf(s, b), (YaxListPtrYaxCSEntity{&b, &c, &d, &cd, &bc}));
  ASSERT_EQ(s.solver.EraseNode(&c), 0);
  EXPECT_EQ(ComponentOf(s, b), (YaxListPtrYaxCSEntity{&b, &bc}));
  EXPECT_EQ(ComponentOf(s, d), (YaxListPtrYaxCSEntity{&d, &cd}));

  // A point drawn on a sketch is linked to it before anything has been read or run.
  FlatSketch& sketch = s.Own(std::make_unique<FlatSketch>());
  DrawnPoint& drawn = s.Own(std::make_unique<DrawnPoint>());
  drawn.SetSketch(&sketch);
  s.solver.AddSketch(&sketch);
  s.solver.AddGeometry(&drawn);
  auto& toDrawn = s.Dimension<YaxCSDistance>(1, &d, &drawn);
  EXPECT_EQ(ComponentOf(s, sketch), (YaxListPtrYaxCSEntity{&d, &cd, &sketch, &drawn, &toDrawn}));
}

TEST(SolverQueries, LeadingLoopsFollowTheLeaders) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& b = s.AddPlane({10, 0, 0}, {1, 0, 0});
  Plane& c = s.AddPlane({20, 0, 0}, {1, 0, 0});
  auto& ab = s.Dimension<YaxCSDistance>(10, &a, &b);
  auto& bc = s.Dimension<YaxCSDistance>(10, &b, &c);
  auto& ca = s.Dimension<YaxCSDistance>(20, &c, &a);
  for (YaxCSGeomConstraint* leading : {&ab, &bc, &ca}) leading->SetArgLeading(0, true);
  const auto statusOf = [&](YaxCSConstraint& iConstraint, YaxListPtrYaxCSEntity* oLoop = nullptr) {
    YaxListPtrYaxCSEntity loop;
    const int status = s.solver.GetLeadingConstraintStatus(&iConstraint, loop);
    if (oLoop) *oLoop = loop;
    return status;
  };
  YaxListPtrYaxCSEntity loop;
  EXPECT_EQ(statusOf(ab, &loop), 2);
  EXPECT_EQ(loop, (YaxListPtrYaxCSEntity{&ab, &ca, &bc}));  // back from the follower to the leader

  // The loop opens when one leader is given up or turned round, and closes again.
  ca.SetArgLeading(0, false);
  EXPECT_EQ(statusOf(ab, &loop), 1);
  EXPECT_EQ(loop.Size(), 0);
  ca.SetArgLeading(1, true);
  EXPECT_EQ(statusOf(ab), 1);
  ca.SetArgLeading(1, false);
  ca.SetArgLeading(0, true);
  EXPECT_EQ(statusOf(bc), 2);

  // Two leaders of one constraint lead each other, but a loop needs the arcs of other constraints.
  Plane& e = s.AddPlane({40, 0, 0}, {1, 0, 0});
  Plane& f = s.AddPlane({50, 0, 0}, {1, 0, 0});
  auto& ef = s.Dimension<YaxCSDistance>(10, &e, &f);
  ef.SetArgLeading(0, true);
  ef.SetArgLeading(1, true);
  EXPECT_EQ(statusOf(ef), 1);

  // A loop through an erased constraint is no loop.
  ASSERT_EQ(s.solver.EraseNode(&bc), 0);
  EXPECT_EQ(statusOf(ab), 1);
}

// A member that a conflict elsewhere in its component left off breaks its loop.
TEST(SolverQueries, ALoopWithAMemberLeftOffIsBroken) {
  Scene s;
  Plane& a = s.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& b = s.AddPlane({10, 0, 0}, {1, 0, 0});
  Plane& c = s.AddPlane({30, 0, 0}, {1, 0, 0});
  s.solver.FixGeometryToggle(&a);
  s.Dimension<YaxCSDistance>(10, &a, &b);
  s.Dimension<YaxCSDistance>(12, &a, &b);
  auto& bc = s.Dimension<YaxCSDistance>(25, &b, &c);  // left at 20
  auto& cb = s.Constrain<YaxCSParallelism>(&c, &b);
  bc.SetArgLeading(0, true);
  cb.SetArgLeading(0, true);
  ASSERT_EQ(s.solver.Run(), 1);
  ASSERT_EQ(s.solver.GetStatus(&bc), YaxTezStatusUnsolvedElsewhere);
  YaxListPtrYaxCSEntity loop;
  EXPECT_EQ(s.solver.GetLeadingConstraintStatus(&bc, loop), 3);
  EXPECT_EQ(loop, (YaxListPtrYaxCSEntity{&bc, &cb}));
  // The parallelism holds, but its loop is the same.
  YaxListPtrYaxCSEntity again;
  EXPECT_EQ(s.solver.GetLeadingConstraintStatus(&cb, again), 3);
}

}  // namespace
