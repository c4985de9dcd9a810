/*
 * Checks the solver leaves for constraints and rigid sets, first alone and then inside real
 * solves. The early tests set targets or moves by hand and read them back. The later ones add
 * geometries to a YaxConstraintSolver, then constraints on them, run it, and read positions, sizes
 * and accumulated motion from the leaves, which is where the result arrives. A move given to a
 * rigid set also goes on to the sets linked to it, and each new move is multiplied on the right of
 * the earlier ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MathMatchers.h"
#include "VarTezRigidSet.h"
#include "YaxConstraintSolver.h"
#include "bridge/leaves/YaxVarTezConstraints.h"
#include "bridge/leaves/YaxVarTezGeometries.h"
#include "bridge/leaves/YaxVarTezRigidSet.h"

namespace {

constexpr double kTight = 1e-12;
// Looser than kTight, because these values come out of a solve and not out of a few matrix
// products.
constexpr double kSolved = 1e-7;
constexpr double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr double kQuarterTurnZ[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};

// A dimension without a target answers -1.0, which is how it is told apart from one that was set.
// The loop asks through the common base class, as code that does not know the concrete type would.
TEST(VarTezConstraints, DimensionsAnswerTheirTargetOrMinusOneUntilSet) {
  YaxVarTezDistance distance;
  YaxVarTezAngle angle;
  YaxVarTezRadius radius;
  YaxVarTezMajorRadius major;
  YaxVarTezMinorRadius minor;
  YaxVarTezApexAngle apex;
  const std::vector<const YaxCSGeomDimConstraint*> dimensions{&distance, &angle, &radius,
                                                              &major,    &minor, &apex};
  for (const YaxCSGeomDimConstraint* dimension : dimensions) EXPECT_EQ(dimension->GetDimValue(), -1.0);

  distance.SetTargetDistance(120.0);
  angle.SetTargetAngle(0.5);
  radius.SetTargetRadius(12.0);
  major.SetTargetRadius(20.0);
  minor.SetTargetRadius(5.0);
  apex.SetTargetAngle(0.25);
  double value = 0.0;
  EXPECT_EQ(distance.GetDimValue(), 120.0);
  distance.GetDistance(value);
  EXPECT_EQ(value, 120.0);
  // The cast calls the base class's form without arguments, which must answer the same target as
  // the form with an output argument.
  EXPECT_EQ(static_cast<const YaxCSDistance&>(distance).GetDistance(), 120.0);
  angle.GetAngle(value);
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(static_cast<const YaxCSAngle&>(angle).GetAngle(), 0.5);
  EXPECT_EQ(radius.GetRadius(value), 0);
  EXPECT_EQ(value, 12.0);
  major.GetRadius(value);
  EXPECT_EQ(value, 20.0);
  minor.GetRadius(value);
  EXPECT_EQ(value, 5.0);
  apex.GetAngle(value);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(apex.GetDimValue(), 0.25);

  // Copies carry the target.
  const YaxVarTezDistance copy(distance);
  EXPECT_EQ(copy.GetDimValue(), 120.0);
  YaxVarTezAngle assigned;
  assigned = angle;
  EXPECT_EQ(assigned.GetDimValue(), 0.5);
}

// For these answers the setters have no effect: Inside or Opposite goes in, AsFound still comes
// out, and the angle's alignment stays None. The coincidence's torus orientation behaves
// differently: it starts as AsFound, then keeps what it is given and passes it on to a copy.
TEST(VarTezConstraints, FixedAnswersOverrideWhatTheBaseWasGiven) {
  YaxVarTezDistance distance;
  YaxVarTezAngle angle;
  YaxVarTezCoincidence coincidence;
  YaxVarTezTangency tangency;
  YaxVarTezSymmetry symmetry;
  YaxVarTezParallelism parallelism;
  YaxVarTezPerpendicularity perpendicularity;
  for (YaxCSGeomConstraint* constraint :
       std::vector<YaxCSGeomConstraint*>{&distance, &coincidence, &tangency, &symmetry}) {
    constraint->SetSurfaceOrientation(YaxTezSurfaceOrientationInside);
    EXPECT_EQ(constraint->GetSurfaceOrientation(), YaxTezSurfaceOrientationAsFound);
  }
  for (YaxCSGeomConstraint* constraint : std::vector<YaxCSGeomConstraint*>{&parallelism, &perpendicularity}) {
    constraint->SetAlignment(YaxCAlignmentOpposite);
    EXPECT_EQ(constraint->GetAlignment(), YaxCAlignmentAsFound);
  }
  angle.SetAlignment(YaxCAlignmentSame);
  EXPECT_EQ(angle.GetAlignment(), YaxCAlignmentNone);
  EXPECT_EQ(angle.GetAxis(), nullptr);
  EXPECT_EQ(distance.GetDirection(), nullptr);

  EXPECT_EQ(coincidence.GetCircleTorusOrientation(), YaxTezTorusOrientationAsFound);
  coincidence.SetCircleTorusOrientation(YaxTezTorusOrientationMeridian);
  const YaxCSCoincidence& base = coincidence;
  EXPECT_EQ(base.GetCircleTorusOrientation(), YaxTezTorusOrientationMeridian);
  EXPECT_EQ(YaxVarTezCoincidence(coincidence).GetCircleTorusOrientation(), YaxTezTorusOrientationMeridian);
}

TEST(VarTezConstraints, EachClassAnswersTheSolverTypeOfItsBase) {
  EXPECT_EQ(YaxVarTezDistance().GetType(), YaxTezType::Distance);
  EXPECT_EQ(YaxVarTezMinorRadius().GetType(), YaxTezType::MinorRadius);
  EXPECT_EQ(YaxVarTezApexAngle().GetType(), YaxTezType::ApexAngle);
  EXPECT_EQ(YaxVarTezCircularPattern().GetType(), YaxTezType::CircularPattern);
  EXPECT_EQ(YaxVarTezLinearPattern().GetType(), YaxTezType::LinearPattern);
  EXPECT_EQ(YaxVarTezPerpendicularity().GetType(), YaxTezType::Perpendicularity);
}

YaxMathTransformation Shift(double iX, double iY, double iZ) {
  return YaxMathTransformation(YaxMathVector(iX, iY, iZ));
}

// The turn is applied first and the shift second, and the result is turn * shift: the origin goes
// to (10, 0, 0) and is then turned to (0, 10, 0). With the new move on the left it would end at
// (10, 0, 0).
TEST(VarTezRigidSets, MovesAccumulateWithTheNewOneOnTheRight) {
  YaxVarTezRigidSet set;
  // Starts with a recognisable value: while the set has no move, GetTransformation answers false
  // and leaves its argument alone.
  YaxMathTransformation held = Shift(7, 7, 7);
  EXPECT_FALSE(set.GetTransformation(held));
  EXPECT_EQ(held, Shift(7, 7, 7));

  const double shift[3] = {10, 0, 0};
  set.ApplyTransformation(kQuarterTurnZ, nullptr);
  set.ApplyTransformation(kIdentity, shift);
  EXPECT_TRUE(set.IsMoved());
  ASSERT_TRUE(set.GetTransformation(held));
  const YaxMathTransformation turn(YaxMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1));
  EXPECT_THAT(held, IsNearTransformation(turn * Shift(10, 0, 0), kTight));

  set.ResetTransformation();
  EXPECT_FALSE(set.IsMoved());
  EXPECT_FALSE(set.GetTransformation(held));
}

TEST(VarTezRigidSets, MovesFollowTheLinksAsOftenAsTheyAreListed) {
  VarTezRigidSet first;
  VarTezRigidSet second;
  VarTezRigidSet released;
  released.RemoveTezObjects();
  // first -> second, twice, and a link whose solver set is gone.
  first.GetTezRigidSet()->setLinkedRigidSets({&second, &released});
  // A second call adds to the links and does not replace them, so second is listed twice and a
  // shift of 1 reaches it as 1 + 1 = 2. The first set itself takes the move once, and the link to
  // the released set is passed over.
  first.GetTezRigidSet()->setLinkedRigidSets({&second});
  const double shift[3] = {1, 0, 0};
  first.GetTezRigidSet()->ApplyTransformation(kIdentity, shift);
  YaxMathTransformation moved;
  ASSERT_TRUE(second.GetTezRigidSet()->GetTransformation(moved));
  EXPECT_THAT(moved, IsNearTransformation(Shift(2, 0, 0), kTight));
  ASSERT_TRUE(first.GetTezRigidSet()->GetTransformation(moved));
  EXPECT_THAT(moved, IsNearTransformation(Shift(1, 0, 0), kTight));

  // Linked back: the move comes round to first again and stops there.
  second.GetTezRigidSet()->setLinkedRigidSets({&first});
  // Moves add up, so both records are cleared before the next check; otherwise first would show 1
  // + 1 = 2.
  second.GetTezRigidSet()->ResetTransformation();
  first.GetTezRigidSet()->ResetTransformation();
  second.GetTezRigidSet()->ApplyTransformation(kIdentity, shift);
  ASSERT_TRUE(first.GetTezRigidSet()->GetTransformation(moved));
  EXPECT_THAT(moved, IsNearTransformation(Shift(1, 0, 0), kTight));
  ASSERT_TRUE(second.GetTezRigidSet()->GetTransformation(moved));
  EXPECT_THAT(moved, IsNearTransformation(Shift(1, 0, 0), kTight)) << "not again through first's links";
}

// Planes of a box's faces x = 0 and x = 100, outward normals.
struct TwoFaces {
  YaxVarTezPlane x0{YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(-1, 0, 0)), nullptr};
  YaxVarTezPlane x1{YaxMathPlane(YaxMathPoint(100, 0, 0), YaxMathVector(1, 0, 0)), nullptr};
  // Not tied to the planes and without a target as it stands: each test sets the target and hands
  // the distance to the solver together with both planes.
  YaxVarTezDistance distance;
};

double XOf(const YaxVarTezPlane& iPlane) {
  double x = 0, y = 0, z = 0;
  iPlane.GetOrigin(x, y, z);
  return x;
}

// The leaf hands out its motion as a YaxVariationalTransformation, from which the rigid part is
// taken as a plain map.
YaxMathTransformation AccumulatedOf(const YaxVarTezPlane& iPlane) {
  YaxVariationalTransformation motion;
  iPlane.GetTransformation(motion);
  YaxMathTransformation map;
  motion.GetMathTransformation(map);
  return map;
}

TEST(VarTezLeavesInASolve, ADistanceTargetMovesTheFreeFace) {
  TwoFaces faces;
  faces.distance.SetTargetDistance(120.0);
  YaxConstraintSolver solver(0, 0);
  ASSERT_EQ(solver.AddGeometry(&faces.x0), 0);
  ASSERT_EQ(solver.AddGeometry(&faces.x1), 0);
  // Holding x0 leaves x1 as the face that has to move. It goes from 100 to 120, so its accumulated
  // motion is a shift of 20 along x.
  ASSERT_EQ(solver.FixGeometryToggle(&faces.x0), 0);
  ASSERT_EQ(solver.AddConstraint(&faces.distance, &faces.x0, &faces.x1), 0);
  ASSERT_EQ(solver.Run(), 0);
  EXPECT_FALSE(faces.x0.IsMoved());
  EXPECT_TRUE(faces.x1.IsMoved());
  EXPECT_NEAR(XOf(faces.x1), 120.0, kSolved);
  EXPECT_THAT(AccumulatedOf(faces.x1), IsNearTransformation(Shift(20, 0, 0), kSolved));
}

TEST(VarTezLeavesInASolve, ARigidSetCarriesItsMembersAndTheDistanceDrawsTheOtherFace) {
  TwoFaces faces;
  // The target equals the present distance, so by itself it asks for no movement. The drag takes
  // the set by 15, which brings x1 to 115 and the corner with it; the free face x0 then has to
  // follow to 15 to keep 100 between them.
  faces.distance.SetTargetDistance(100.0);
  YaxVarTezPoint corner(YaxMathPoint(100, 60, 40), nullptr);
  VarTezRigidSet group;
  YaxConstraintSolver solver(0, 0);
  ASSERT_EQ(solver.AddGeometry(&faces.x1), 0);
  ASSERT_EQ(solver.AddGeometry(&faces.x0), 0);
  ASSERT_EQ(solver.AddGeometry(&corner), 0);
  ASSERT_EQ(group.AddToSolver(&solver), 0);
  // The members were added to the solver as ordinary geometries first, and the group has its own
  // solver object by now, so they can be moved into it.
  ASSERT_EQ(solver.MoveGeometryToRigidSet(&faces.x1, group.GetTezRigidSet()), 0);
  ASSERT_EQ(solver.MoveGeometryToRigidSet(&corner, group.GetTezRigidSet()), 0);
  ASSERT_EQ(solver.AddConstraint(&faces.distance, &faces.x0, &faces.x1), 0);
  const double shift[3] = {15, 0, 0};
  ASSERT_EQ(solver.SetDynamicMove(group.GetTezRigidSet(), kIdentity, shift), 0);
  ASSERT_EQ(solver.Run(), 0);

  YaxMathTransformation setMove;
  ASSERT_TRUE(group.GetTezRigidSet()->GetTransformation(setMove));
  EXPECT_THAT(setMove, IsNearTransformation(Shift(15, 0, 0), kSolved));
  EXPECT_NEAR(XOf(faces.x1), 115.0, kSolved);
  EXPECT_NEAR(XOf(faces.x0), 15.0, kSolved);
  double x = 0, y = 0, z = 0;
  corner.GetCoord(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(115, 60, 40), kSolved));
}

TEST(VarTezLeavesInASolve, ARadiusTargetBecomesTheCylindersDelta) {
  YaxVarTezCylinder hole(YaxMathPoint(50, 30, 0), YaxMathDirection(0, 0, 1), 10.0, nullptr);
  YaxVarTezRadius radius;
  radius.SetTargetRadius(12.0);
  YaxConstraintSolver solver(0, 0);
  ASSERT_EQ(solver.AddGeometry(&hole), 0);
  // A radius concerns one geometry, so the second place is null.
  ASSERT_EQ(solver.AddConstraint(&radius, &hole, nullptr), 0);
  ASSERT_EQ(solver.Run(), 0);
  EXPECT_TRUE(hole.IsMoved());
  EXPECT_NEAR(hole.GetRadius(), 12.0, kSolved);
  YaxVariationalTransformation motion;
  hole.GetTransformation(motion);
  YaxRawColldouble deltas;
  motion.GetParametersTransformation(deltas);
  // The size change arrives apart from the rigid motion, as a single delta of 12 - 10 = 2. The
  // size is asserted because the value is then read by index.
  ASSERT_EQ(deltas.Items().size(), 1u);
  EXPECT_NEAR(deltas.Items()[0], 2.0, kSolved);
  // The axis stays where it was.
  double x = 0, y = 0, z = 0;
  hole.GetAxisOrigin(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(50, 30, 0), 1e-6));
}

TEST(VarTezLeavesInASolve, A2DCircleRidesWithItsSketch) {
  // The sketch z = 0 is dragged up by 5 while the circle on it takes a new radius.
  YaxVarTezSketch sketch(YaxMathPlane(YaxMathPoint(), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0)));
  YaxVarTezCircle2D circle(YaxMathPoint(30, 10, 0), YaxMathDirection(0, 0, 1), 5.0, sketch.GetMathPlane(),
                           nullptr);
  YaxVarTezRadius radius;
  radius.SetTargetRadius(6.0);
  YaxConstraintSolver solver(0, 0);
  ASSERT_EQ(solver.AddSketch(&sketch), 0);
  ASSERT_EQ(solver.AddGeometry(&circle), 0);
  // Binds the circle to the sketch. The lift below is given to the sketch alone, yet the centre
  // goes from (30, 10, 0) to (30, 10, 5), while the radius constraint takes the circle from 5 to 6
  // in the same run.
  circle.SetSketch(&sketch);
  ASSERT_EQ(solver.AddConstraint(&radius, &circle, nullptr), 0);
  const double lift[3] = {0, 0, 5};
  ASSERT_EQ(solver.SetDynamicMove(&sketch, kIdentity, lift), 0);
  ASSERT_EQ(solver.Run(), 0);
  double x = 0, y = 0, z = 0;
  circle.GetCenter(x, y, z);
  EXPECT_THAT(YaxMathPoint(x, y, z), IsNearPoint(YaxMathPoint(30, 10, 5), kSolved));
  EXPECT_NEAR(circle.GetRadius(), 6.0, kSolved);
  EXPECT_TRUE(sketch.IsMoved());
  EXPECT_TRUE(circle.IsMoved());
}

}  // namespace
