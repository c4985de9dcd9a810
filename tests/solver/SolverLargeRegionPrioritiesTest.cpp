// Strict priorities on regions past the dense path's size that cannot be split into followers and a
// core: the step is solved level by level on a sparse elimination.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// A plate: faces X0, X1, Y0 and Z0, square to each other, and holes each dimensioned from X0 and Y0
// and kept parallel to Z0's normal. A hole ties X0, Y0 and Z0 to each other, so none merely follows
// them. X0 is dragged 5 along x: it and the holes translate, and X1, Y0 and Z0 stay where they are.
struct Plate {
  std::vector<V3> holes;  // origins, then directions
  int heldMotions = 0;    // callbacks of X1, Y0 and Z0
  int radiusChanges = 0;
  V3 x0Origin, x0Normal;
};

Plate DragPlate(int iHoles, const Rigid& iPlace = Rigid{}, double iDrag = 5, double iSize = 1,
                bool iReversed = false) {
  const auto P = [&](V3 p) { return iPlace.Point(p * iSize); };
  const auto D = [&](V3 d) { return iPlace.Vector(d); };
  Scene s;
  Plane& x0 = s.AddPlane(P({0, 0, 0}), D({1, 0, 0}));
  Plane& x1 = s.AddPlane(P({300, 0, 0}), D({1, 0, 0}));
  Plane& y0 = s.AddPlane(P({0, 0, 0}), D({0, 1, 0}));
  Plane& z0 = s.AddPlane(P({0, 0, 0}), D({0, 0, 1}));
  s.Constrain<YaxCSPerpendicularity>(&x0, &y0);
  s.Constrain<YaxCSPerpendicularity>(&x0, &z0);
  s.Constrain<YaxCSPerpendicularity>(&y0, &z0);
  s.Constrain<YaxCSPerpendicularity>(&x1, &y0);
  s.Constrain<YaxCSPerpendicularity>(&x1, &z0);
  std::vector<Cylinder*> holes(iHoles);
  for (int k = 0; k < iHoles; ++k) {
    const int i = iReversed ? iHoles - 1 - k : k;
    const double x = 10.0 + 4.0 * (i % 10), y = 10.0 + 7.0 * (i / 10);
    holes[i] = &s.AddCylinder(P({x, y, 0}), D({0, 0, 1}), iSize * (1.0 + 0.01 * i));
    s.Dimension<YaxCSDistance>(iSize * (x - 1.0 - 0.01 * i), &x0, holes[i]);
    s.Dimension<YaxCSDistance>(iSize * (y - 1.0 - 0.01 * i), &y0, holes[i]);
    s.Constrain<YaxCSParallelism>(holes[i], &z0);
  }
  Rigid drag;
  const V3 shift = D({iSize * iDrag, 0, 0});
  drag.v[0] = shift.x, drag.v[1] = shift.y, drag.v[2] = shift.z;
  EXPECT_EQ(s.Move(x0, drag), 0);
  EXPECT_EQ(s.solver.Run(), 0);
  Plate out;
  out.heldMotions = x1.calls.Total() + y0.calls.Total() + z0.calls.Total();
  for (const Cylinder* hole : holes) {
    out.holes.push_back(hole->origin);
    out.radiusChanges += hole->calls.sizes;
  }
  for (const Cylinder* hole : holes) out.holes.push_back(hole->direction);
  out.x0Origin = x0.origin, out.x0Normal = x0.direction;
  return out;
}

TEST(SolverLargeRegionPriorities, HeldFacesOfAPlateStayWhileADraggedFaceCarriesItsHoles) {
  for (int count : {10, 60}) {  // 10 holes fit the dense path, 60 are 312 dofs
    const Plate plate = DragPlate(count);
    EXPECT_EQ(plate.heldMotions, 0) << count << " holes";
    EXPECT_EQ(plate.radiusChanges, 0) << count << " holes";
    EXPECT_NEAR((plate.x0Origin - V3{5, 0, 0}).Norm(), 0.0, 1e-9) << count;
    EXPECT_NEAR((plate.x0Normal.Unit() - V3{1, 0, 0}).Norm(), 0.0, 1e-12) << count;
    for (int i = 0; i < count; ++i) {
      const V3 start{15.0 + 4.0 * (i % 10), 10.0 + 7.0 * (i / 10), 0};
      EXPECT_NEAR((plate.holes[i] - start).Norm(), 0.0, 1e-9) << count << " holes, hole " << i;
      EXPECT_NEAR((plate.holes[count + i].Unit() - V3{0, 0, 1}).Norm(), 0.0, 1e-12) << i;
    }
  }
}

}  // namespace

namespace {

// The plate turned and shifted far from the origin gives the turned answer, and its held faces still
// do not move.
TEST(SolverLargeRegionPriorities, ATurnedAndShiftedPlateGivesTheTurnedAnswer) {
  Rigid place = Turn({0, 0, 0}, V3{0.3, -0.8, 0.5}.Unit(), 1.9);
  place.v[0] += 6200, place.v[1] -= 3100, place.v[2] += 870;
  const Plate plain = DragPlate(60);
  const Plate placed = DragPlate(60, place);
  EXPECT_EQ(placed.heldMotions, 0);
  EXPECT_EQ(placed.radiusChanges, 0);
  ASSERT_EQ(placed.holes.size(), plain.holes.size());
  for (std::size_t i = 0; i < 60; ++i) {
    EXPECT_NEAR((place.Point(plain.holes[i]) - placed.holes[i]).Norm(), 0.0, 1e-8) << i;
    EXPECT_NEAR((place.Vector(plain.holes[60 + i].Unit()) - placed.holes[60 + i].Unit()).Norm(), 0.0, 1e-9)
        << i;
  }
  EXPECT_NEAR((place.Point(plain.x0Origin) - placed.x0Origin).Norm(), 0.0, 1e-8);
}

}  // namespace

namespace {

// The plate at a tenth and a thousand times its size, with its holes added in the reverse order, solved
// twice, and dragged most of the way to X1: each gives the same answer, the same bits where nothing
// but the order or the run differs.
TEST(SolverLargeRegionPriorities, ThePlateGivesOneAnswerAtAnySizeOrderOrDrag) {
  const Plate plain = DragPlate(60);
  for (double size : {0.1, 1000.0}) {
    const Plate scaled = DragPlate(60, Rigid{}, 5, size);
    EXPECT_EQ(scaled.heldMotions, 0) << size;
    EXPECT_EQ(scaled.radiusChanges, 0) << size;
    for (std::size_t i = 0; i < 60; ++i)
      EXPECT_NEAR((scaled.holes[i] - plain.holes[i] * size).Norm() / size, 0.0, 1e-9)
          << size << ", hole " << i;
  }
  const Plate reversed = DragPlate(60, Rigid{}, 5, 1, true);
  const Plate again = DragPlate(60);
  EXPECT_EQ(reversed.heldMotions, 0);
  for (std::size_t i = 0; i < plain.holes.size(); ++i) {
    EXPECT_EQ((reversed.holes[i] - plain.holes[i]).Norm(), 0.0) << i;
    EXPECT_EQ((again.holes[i] - plain.holes[i]).Norm(), 0.0) << i;
  }
  const Plate far = DragPlate(60, Rigid{}, 250);
  EXPECT_EQ(far.heldMotions, 0);
  EXPECT_EQ(far.radiusChanges, 0);
  for (int i = 0; i < 60; ++i)
    EXPECT_NEAR((far.holes[i] - V3{260.0 + 4.0 * (i % 10), 10.0 + 7.0 * (i / 10), 0}).Norm(), 0.0, 1e-9) << i;
}

}  // namespace
