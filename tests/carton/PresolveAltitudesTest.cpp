// The analytic altitudes of solved cycles: four bends round one apex share one altitude, other
// cycles take the altitudes nearest their laws that close and stay in bounds, and mid-surface mode
// puts every hinge in the middle of the sheet. The bends are creases of a strip with the standard
// law in a sheet of thickness 2; their analytic angles are set as a closed form would.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "CartonScene.h"
#include "ScriptedAnalyticCycle.h"
#include "analytic/YaxVarAnalyticAltitudes.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kLengthTolerance = 1e-3;

struct Creases : CartonScene {
  Creases() : CartonScene({0, 10, 20, 30, 40, 50, 60}, 10) {}
  // The first creases with these analytic angles.
  YaxListPtrYaxVariationalBend WithAngles(const std::vector<double>& iAngles) const {
    YaxListPtrYaxVariationalBend bends;
    for (size_t k = 0; k < iAngles.size(); ++k) {
      Bend(static_cast<int>(k))->SetAnalyticAngle(iAngles[k]);
      bends.Append(Bend(static_cast<int>(k)));
    }
    return bends;
  }
  double Altitude(int iCrease) const {
    double altitude = -1.0;
    EXPECT_TRUE(Bend(iCrease)->GetAnalyticAltitude(altitude)) << iCrease;
    return altitude;
  }
};

struct CommonRow {
  std::vector<double> angles;
  double altitude;
};

class CommonAltitude : public testing::TestWithParam<CommonRow> {};

// The two solutions of the vertex with creases at 0, 45, 120 and 255 degrees and the first at pi/3.
TEST_P(CommonAltitude, FourBendsRoundAnApexShareOne) {
  Creases creases;
  ScriptedAnalyticCycle vertex(&creases.model, creases.WithAngles(GetParam().angles));
  ASSERT_EQ(ComputeAnalyticAltitudes(creases.model, {&vertex}), 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(creases.Altitude(k), GetParam().altitude, kLengthTolerance) << k;
}

INSTANTIATE_TEST_SUITE_P(Vertex, CommonAltitude,
                         testing::Values(CommonRow{{kPi / 3, -0.580818, 1.047198, 0.580818}, 1.0},
                                         CommonRow{{kPi / 3, -2.186276, -1.047198, -2.186276}, 1.091752}));

TEST(AnalyticAltitudes, MidSurfaceModePutsEveryHingeInTheMiddle) {
  Creases creases;
  creases.model.SetMidSurfaceMode();
  ScriptedAnalyticCycle vertex(&creases.model,
                               creases.WithAngles({kPi / 3, 2 * kPi / 3, -kPi / 2, 0.2, 0.3}));
  creases.Bend(4)->SetActive(false);
  ASSERT_EQ(ComputeAnalyticAltitudes(creases.model, {&vertex}), 0);
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(creases.Altitude(k), 1.0) << k;
}

// A closure row that ties two hinges of different laws moves both to the altitude nearest both
// laws, their mean; the hinges it does not name keep their laws' altitudes.
TEST(AnalyticAltitudes, ClosureTakesTheAltitudesNearestTheLaws) {
  Creases creases;
  ScriptedAnalyticCycle cycle(&creases.model,
                              creases.WithAngles({kPi / 3, 2 * kPi / 3, kPi / 3, kPi / 3, kPi / 3}));
  cycle.closure = YaxMathMxNFullMatrix(3, 5);
  cycle.closure.SetCoef(0, 0, 1.0);
  cycle.closure.SetCoef(0, 1, -1.0);
  ASSERT_EQ(ComputeAnalyticAltitudes(creases.model, {&cycle}), 0);
  const double law0 = creases.Bend(0)->EvaluateAltitudeLaw(kPi / 3);
  const double law1 = creases.Bend(1)->EvaluateAltitudeLaw(2 * kPi / 3);
  EXPECT_NEAR(law1, std::cos(kPi / 6), kLengthTolerance);
  EXPECT_NEAR(creases.Altitude(0), (law0 + law1) / 2, kLengthTolerance);
  EXPECT_NEAR(creases.Altitude(1), (law0 + law1) / 2, kLengthTolerance);
  EXPECT_NEAR(creases.Altitude(3), law0, kLengthTolerance);
}

// Closure ties the first two hinges; a fold of 2.5 radians keeps the second below
// 2 cot(1.25) = 0.66. Held at 1.5, the first cannot follow it, and the cycle's owner learns that it
// cannot be solved; free, both meet below that bound.
TEST(AnalyticAltitudes, ClosureOutsideTheBoundsMakesTheOwnerUnsolvable) {
  for (const bool held : {true, false}) {
    Creases creases;
    YaxVariationalSheetCartonCycleImpl* owner =
        YaxVariationalSheetCartonCycleImpl::Create(&creases.model, YaxVarSheetCartonCycle_WellDefined);
    ScriptedAnalyticCycle cycle(&creases.model,
                                creases.WithAngles({kPi / 3, 2.5, kPi / 3, kPi / 3, kPi / 3}));
    cycle.SetOwnerCycleIndex(owner->GetIndex());
    cycle.closure = YaxMathMxNFullMatrix(3, 5);
    cycle.closure.SetCoef(0, 0, 1.0);
    cycle.closure.SetCoef(0, 1, -1.0);
    if (held) creases.Bend(0)->SetFixedAltitude(1.5);
    const double bound = 2 / std::tan(1.25);
    if (held) {
      EXPECT_EQ(ComputeAnalyticAltitudes(creases.model, {&cycle}), 1);
      EXPECT_FALSE(owner->CanBeSolved());
    } else {
      owner->SetCanBeSolved(false);
      ASSERT_EQ(ComputeAnalyticAltitudes(creases.model, {&cycle}), 0);
      EXPECT_TRUE(owner->CanBeSolved());
      EXPECT_NEAR(creases.Altitude(0), creases.Altitude(1), kLengthTolerance);
      EXPECT_LE(creases.Altitude(1), bound + kLengthTolerance);
    }
  }
}

}  // namespace
