// A curved fold inside the closed forms: a concurrent cycle whose apex is one of the fold's sample
// points takes the angle the fold shows there as an input, and the analytic altitudes hold the
// fold's hinge where it stands at that apex.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "CartonScene.h"
#include "ScriptedAnalyticCycle.h"
#include "analytic/YaxVarAnalyticAltitudes.h"
#include "analytic/YaxVarAnalyticTreeSolve.h"
#include "bends/YaxVariationalCurvedBend.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFold = 0.7;          // the curved fold's angle at its sample points
constexpr double kFoldAltitude = 0.4;  // the height of its hinge there, in a sheet of 2
const YaxMathPoint kApex(5, 50, kFoldAltitude);

// Six 10 x 10 panels stacked along y, with creases along x at y = 10 .. 50. The last panel turns by
// kFold about the crease y = 50 raised to kFoldAltitude, and a curved fold between the last two
// panels is sampled on that hinge.
std::vector<CartonPanel> Stack() {
  std::vector<CartonPanel> panels;
  for (double y = 0; y < 60; y += 10)
    panels.push_back({{0, y, 0}, {10, y, 0}, {10, y + 10, 0}, {0, y + 10, 0}});
  return panels;
}

struct FoldedCurve : CartonScene {
  FoldedCurve() : CartonScene(Stack()) {
    curved = static_cast<YaxVariationalCurvedBend*>(model.FindOrCreateBend(panels[5], false));
    const YaxMathAxis& frame1 = Bend(4)->GetFirstFrame();
    const YaxMathAxis& frame2 = Bend(4)->GetSecondFrame();
    YaxListValYaxMathPoint points;
    YaxListValYaxMathAxis frames1, frames2;
    for (const YaxMathPoint& point : {YaxMathPoint(5, 50, 0), YaxMathPoint(8, 50, 0)}) {
      points.Append(point + kFoldAltitude * frame1.GetThirdDirection());
      frames1.Append(At(frame1, point));
      frames2.Append(At(frame2, point));
    }
    curved->SetCurvedGeometry(panels[4], panels[5], points, frames1, frames2);
    const YaxMathLine hinge(frame1.GetOrigin() + kFoldAltitude * frame1.GetThirdDirection(),
                            frame1.GetSecondDirection());
    Wall(5)->ApplyMotion(YaxMathTransformation(kFold, hinge));
    InitializeBends();
  }
  static YaxMathAxis At(const YaxMathAxis& iFrame, const YaxMathPoint& iOrigin) {
    return YaxMathAxis(iOrigin, iFrame.GetFirstDirection(), iFrame.GetSecondDirection(),
                       iFrame.GetThirdDirection());
  }
  // Creases 0 to 3 with these analytic angles, then the curved fold.
  YaxListPtrYaxVariationalBend WithCurved(const std::vector<double>& iAngles) const {
    YaxListPtrYaxVariationalBend bends;
    for (size_t k = 0; k < iAngles.size(); ++k) {
      Bend(static_cast<int>(k))->SetAnalyticAngle(iAngles[k]);
      bends.Append(Bend(static_cast<int>(k)));
    }
    bends.Append(curved);
    return bends;
  }
  YaxVariationalCurvedBend* curved = nullptr;
};

TEST(CurvedBendAtApex, TheFoldIsMeasuredWhereItStands) {
  FoldedCurve scene;
  double angle = 0.0, altitude = 0.0;
  ASSERT_EQ(scene.curved->GetAngleAtPoint(kApex, angle), S_OK);
  ASSERT_EQ(scene.curved->GetAltitudeAtPoint(kApex, altitude), S_OK);
  EXPECT_NEAR(angle, kFold, 1e-6);
  EXPECT_NEAR(altitude, kFoldAltitude, 1e-6);
}

// Only a concurrent cycle, which has an apex, hands the fold's angle there to its closed form.
TEST(CurvedBendAtApex, TheTreeSolveGivesAConcurrentCycleTheFoldsAngle) {
  for (const YaxVarAnalyticCycleKind kind : {varCONCURRENT, varPARALLEL}) {
    FoldedCurve scene;
    YaxListPtrYaxVariationalBend four;
    for (int k = 0; k < 3; ++k) four.Append(scene.Bend(k));
    four.Append(scene.curved);
    ScriptedAnalyticCycle vertex(&scene.model, four, {{0.1, 0.2, 0.3, kFold}}, {}, kind);
    vertex.apex = kApex;
    YaxListPtrYaxVariationalBend inputs;
    inputs.Append(scene.Bend(0));
    YaxVarAnalyticTreeSolve tree(&scene.model, {&vertex}, inputs, {0.1}, {});
    ASSERT_EQ(tree.SolveAnalyticCycleTree(), YaxVarAnalyticTreeSolve::kSolved);
    if (kind == varCONCURRENT) {
      ASSERT_EQ(vertex.lastInputs.Size(), 2);
      EXPECT_EQ(vertex.lastInputs[2], scene.curved);
      EXPECT_NEAR(vertex.lastValues[1], kFold, 1e-6);
    } else {
      EXPECT_EQ(vertex.lastInputs, inputs);
    }
  }
}

// A closure row ties the first crease's altitude to the fold's. Held at the fold's altitude at the
// apex, the crease follows it there rather than meeting it half-way from its own law.
TEST(CurvedBendAtApex, TheAltitudesHoldTheFoldAtItsApexAltitude) {
  FoldedCurve scene;
  ScriptedAnalyticCycle vertex(&scene.model, scene.WithCurved({2 * kPi / 3, kPi / 3, kPi / 3, kPi / 3}));
  vertex.apex = kApex;
  vertex.closure = YaxMathMxNFullMatrix(3, 5);
  vertex.closure.SetCoef(0, 0, 1.0);
  vertex.closure.SetCoef(0, 4, -1.0);
  ASSERT_EQ(ComputeAnalyticAltitudes(scene.model, {&vertex}), 0);
  double altitude = 0.0;
  ASSERT_TRUE(scene.Bend(0)->GetAnalyticAltitude(altitude));
  EXPECT_NEAR(altitude, kFoldAltitude, 1e-6);
  for (int k = 1; k < 4; ++k) {
    ASSERT_TRUE(scene.Bend(k)->GetAnalyticAltitude(altitude));
    EXPECT_NEAR(altitude, scene.Bend(k)->EvaluateAltitudeLaw(kPi / 3), 1e-6) << k;
  }
}

}  // namespace
