// Folding through the solver: a flap on a fixed base, and a strip of creases, each placed by its
// bend's angle about the hinge that the altitude law sets.
//
// A crease P -> Q along +y has its first wall on the left; the second wall's placement is the
// rotation by the bend angle about the line through P + h Z along +y, h the altitude.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "CartonScene.h"
#include "YaxWBFactory.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAngleTolerance = 1e-5;
constexpr double kLengthTolerance = 1e-3;

void ExpectPoint(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), kLengthTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), kLengthTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), kLengthTolerance);
}

// A 100 x 60 base with a 30-deep flap along x = 100, the base fixed, thickness 2.
struct Flap : CartonScene {
  Flap() : CartonScene({0, 100, 130}, 60) { Reference(0); }
  YaxVariationalLinearBend* Crease() const { return Bend(0); }
};

struct AltitudeRow {
  const char* name;
  double target;
  double altitude;
  YaxMathPoint image;  // of (130, 30, 0) on the flap
  double reads;        // the angle the bend answers
};

void PrintTo(const AltitudeRow& iRow, std::ostream* oStream) { *oStream << iRow.name; }

class FlapAltitude : public testing::TestWithParam<AltitudeRow> {};

TEST_P(FlapAltitude, HingeFollowsTheStandardLaw) {
  const AltitudeRow& row = GetParam();
  Flap flap;
  ASSERT_TRUE(flap.declared);
  flap.Crease()->SetTargetAngle(row.target);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);
  double angle = 0.0, altitude = -1.0;
  // A bend in no cycle is solved but not determined by the solve.
  EXPECT_EQ(flap.Crease()->GetAngle(angle), 1);
  EXPECT_NEAR(angle, row.reads, kAngleTolerance);
  EXPECT_EQ(flap.Crease()->GetAltitude(altitude), 1);
  EXPECT_NEAR(altitude, row.altitude, kLengthTolerance);
  ExpectPoint(flap.Image(1, {130, 30, 0}), row.image);
  ExpectPoint(flap.Image(0, {130, 30, 0}), {130, 30, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Angles, FlapAltitude,
    testing::Values(AltitudeRow{"QuarterDown", kPi / 2, 1.0, {99, 30, -29}, kPi / 2},
                    AltitudeRow{"TwoThirdsDown", 2 * kPi / 3, 0.866025, {84.25, 30, -24.681724}, 2 * kPi / 3},
                    AltitudeRow{
                        "TwoThirdsUp", -2 * kPi / 3, 1.133975, {85.982051, 30, 27.681724}, -2 * kPi / 3},
                    AltitudeRow{"FoldedUnder", kPi, 0.0, {70, 30, 0}, kPi},
                    AltitudeRow{"FoldedOver", -kPi, 2.0, {70, 30, 4}, -kPi}),
    [](const testing::TestParamInfo<AltitudeRow>& iInfo) { return iInfo.param.name; });

TEST(FlapAltitude, MidSurfaceHoldsTheHingeAtHalfTheThickness) {
  Flap flap;
  flap.model.SetMidSurfaceMode();
  flap.Crease()->SetTargetAngle(2 * kPi / 3);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);
  EXPECT_EQ(flap.Crease()->GetAltitudeMode(), YaxVarBendAltitude_MidSurface);
  double altitude = 0.0;
  flap.Crease()->GetAltitude(altitude);
  EXPECT_NEAR(altitude, 1.0, kLengthTolerance);
  ExpectPoint(flap.Image(1, {130, 30, 0}), {84.133975, 30, -24.480762});
}

TEST(FlapAltitude, ConstantLawFixesTheHinge) {
  Flap flap;
  flap.Crease()->SetAltitudeLaw(flap.model.GetWBFactory()->CreateConstant(YaxWBValue(0.5)));
  flap.Crease()->SetTargetAngle(kPi / 2);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);
  double altitude = 0.0;
  flap.Crease()->GetAltitude(altitude);
  EXPECT_NEAR(altitude, 0.5, kLengthTolerance);
  ExpectPoint(flap.Image(1, {130, 30, 0}), {99.5, 30, -29.5});
}

TEST(FlapAltitude, InputAltitudeDoesNotOverrideTheLaw) {
  Flap flap;
  flap.Crease()->SetInputAltitude(0.3);
  flap.Crease()->SetTargetAngle(kPi / 2);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);
  ExpectPoint(flap.Image(1, {130, 30, 0}), {99, 30, -29});
}

// Four creases of a strip folded by a quarter turn each close it into a tube.
TEST(StripFold, FourQuarterTurnsCloseATube) {
  CartonScene strip({0, 80, 130, 210, 260, 275}, 60);
  ASSERT_TRUE(strip.declared);
  strip.Reference(0);
  for (int k = 0; k < 4; ++k) strip.Bend(k)->SetTargetAngle(kPi / 2);
  ASSERT_EQ(strip.Fold(YaxVarBendAltitude_Law), 0);
  ExpectPoint(strip.Image(2, {130, 0, 0}), {80, 0, -48});
  // The last wall is back over the first, shifted along the strip.
  ExpectPoint(strip.Image(4, {260, 0, 0}), {0, 0, 0});
  ExpectPoint(strip.Image(4, {275, 10, 0}), {15, 10, 0});
}

// The tube of four quarter turns, welded shut where the last wall lies on the first, is a loop of
// four parallel hinges: one target moves all of them.
TEST(StripFold, GlueWeldsTheTubeInItsFoldedPose) {
  const std::vector<double> xs{0, 80, 130, 210, 260, 275};
  CartonScene flat(xs, 60);
  flat.Reference(0);
  for (int k = 0; k < 4; ++k) flat.Bend(k)->SetTargetAngle(kPi / 2);
  ASSERT_EQ(flat.Fold(YaxVarBendAltitude_Law), 0);

  // The same blank, with a glue declared between its ends, given in the folded pose.
  CartonScene tube(xs, 60, 2.0, YaxAltitudeLawKind::Standard, [](CartonScene& ioScene) {
    ioScene.DeclareGlue(4, 0,
                        ioScene.Edge([](const YaxMathPoint& p) { return std::abs(p.GetX() - 275) < 1e-6; }));
  });
  ASSERT_TRUE(tube.glueDeclared);
  ASSERT_EQ(tube.model.GetNumberOfGlues(), 1);
  std::vector<YaxMathTransformation> folded(5);
  for (int k = 0; k < 5; ++k) {
    flat.Wall(k)->GetTransformation(folded[k]);
    tube.Wall(k)->ApplyMotion(folded[k]);
  }
  tube.Reference(0);
  tube.Bend(0)->SetTargetAngle(kPi / 3);
  ASSERT_EQ(tube.Fold(YaxVarBendAltitude_Law), 0);

  const double angles[] = {kPi / 3, 2 * kPi / 3, kPi / 3, 2 * kPi / 3};
  const double altitudes[] = {1, 0.866025, 1, 0.866025};
  for (int k = 0; k < 4; ++k) {
    double angle = 0.0, altitude = 0.0;
    EXPECT_GE(tube.Bend(k)->GetAngle(angle), 0);
    EXPECT_NEAR(angle, angles[k], kAngleTolerance) << k;
    EXPECT_GE(tube.Bend(k)->GetAltitude(altitude), 0);
    EXPECT_NEAR(altitude, altitudes[k], kLengthTolerance) << k;
  }
  // Motions from the folded pose: the welded wall stays, the opposite one slides.
  ExpectPoint(tube.Image(2, {150, 10, 0}),
              folded[2] * YaxMathPoint(150, 10, 0) + YaxMathVector(24.883975, 0, 6.497768));
  ExpectPoint(tube.Image(4, {270, 10, 0}), folded[4] * YaxMathPoint(270, 10, 0));
}

// Panels need not be a strip: four sectors round one vertex give four creases from it, each a
// valid bend of the flat blank with its hinge half the thickness up.
TEST(PanelBlank, SectorsRoundAVertexGiveItsCreases) {
  const double degrees[] = {0, 45, 120, 255, 360};
  std::vector<CartonPanel> sectors;
  for (int k = 0; k < 4; ++k) {
    CartonPanel sector{{0, 0, 0}};
    auto corner = [](double iDegrees) {
      return YaxMathPoint(50 * std::cos(iDegrees * kPi / 180), 50 * std::sin(iDegrees * kPi / 180), 0);
    };
    for (double a = degrees[k]; a < degrees[k + 1]; a += 45) sector.push_back(corner(a));
    sector.push_back(corner(degrees[k + 1]));
    sectors.push_back(sector);
  }
  CartonScene vertex(sectors);
  ASSERT_TRUE(vertex.declared);
  ASSERT_EQ(vertex.model.GetNumberOfWalls(), 4);
  ASSERT_EQ(vertex.model.GetNumberOfBends(), 4);
  vertex.InitializeBends();
  for (const auto& [first, second] : {std::pair{0, 1}, {1, 2}, {2, 3}, {0, 3}}) {
    YaxVariationalLinearBend* bend = vertex.BendBetween(first, second);
    ASSERT_NE(bend, nullptr) << first << second;
    EXPECT_TRUE(bend->IsValid());
    EXPECT_NEAR(bend->GetCurrentAngle(), 0.0, 1e-12);
    EXPECT_NEAR(bend->GetInputAltitude(), 1.0, 1e-9);
    // Its fold line runs through the vertex.
    YaxMathLine axis;
    ASSERT_EQ(bend->GetRotationAxis(axis), S_OK);
    EXPECT_NEAR(axis.DistanceTo(YaxMathPoint(0, 0, 1)), 0.0, 1e-6);
  }
}

// A crease along no axis folds like any other: the second wall turns about the crease's hinge.
TEST(PanelBlank, DiagonalCreaseFoldsAboutItsHinge) {
  CartonScene square({{{0, 0, 0}, {50, 0, 0}, {50, 50, 0}}, {{0, 0, 0}, {50, 50, 0}, {0, 50, 0}}});
  ASSERT_EQ(square.model.GetNumberOfBends(), 1);
  square.Reference(0);
  YaxVariationalLinearBend* crease = square.BendBetween(0, 1);
  ASSERT_NE(crease, nullptr);
  crease->SetTargetAngle(kPi / 2);
  ASSERT_EQ(square.Fold(YaxVarBendAltitude_Law), 0);
  const YaxMathAxis& frame = crease->GetFirstFrame();
  const YaxMathTransformation hinge(
      kPi / 2, YaxMathLine(frame.GetOrigin() + 1.0 * frame.GetThirdDirection(), frame.GetSecondDirection()));
  ExpectPoint(square.Image(1, {10, 40, 0}), hinge * YaxMathPoint(10, 40, 0));
  double angle = 0.0;
  crease->GetAngle(angle);
  EXPECT_NEAR(angle, kPi / 2, kAngleTolerance);
}

// A presolve collects the solver's motion as a pending motion: the fold angle sees it at once, and
// the placement takes it only when it is applied.
TEST(FlapAltitude, PendingMotionCountsForTheAngleBeforeItIsApplied) {
  Flap flap;
  flap.Crease()->SetTargetAngle(kPi / 2);
  flap.InitializeBends();
  flap.Load();
  flap.SetSolveMode(YaxVarBendAltitude_Law);
  flap.Crease()->FixAngleAtTarget(flap.solver);
  flap.solver->ResetMotions();
  ASSERT_EQ(flap.solver->Update(), 0);
  YaxVariationalWall* wall = flap.Wall(1);
  wall->AccumulateRigidSetMotion();
  EXPECT_TRUE(wall->GetPlacement().IsIdentity());
  EXPECT_NEAR(flap.Crease()->GetCurrentAngle(), kPi / 2, kAngleTolerance);
  wall->ApplyPendingMotion();
  EXPECT_TRUE(wall->GetPendingMotion().IsIdentity());
  ExpectPoint(flap.Image(1, {130, 30, 0}), {99, 30, -29});
}

}  // namespace
