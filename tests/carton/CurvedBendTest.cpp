// The curved bend: sample points with a solver-side bend each, looked up within the loose
// tolerance, and the neutral answers of what a curved fold does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "CartonScene.h"
#include "CheckFailureCounter.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "carton/YaxVarConcurrentCycle.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;
using torvane_test::CheckFailureCounter;
using torvane_test::PanelStrip;

// Two panels [0,100] and [100,200] x [0,60] with a curved fold described along their shared edge
// by two sample points, with the frames of the straight crease moved to each point.
struct CurvedFold : CartonScene {
  CurvedFold() : CartonScene({0, 100, 200}, 60) {
    bend = static_cast<YaxVariationalCurvedBend*>(model.FindOrCreateBend(panels[0], false));
    const YaxVariationalLinearBend* crease = Bend(0);
    for (const YaxMathPoint& point : points) {
      samples.Append(point);
      frames1.Append(At(crease->GetFirstFrame(), point));
      frames2.Append(At(crease->GetSecondFrame(), point));
    }
    bend->SetCurvedGeometry(panels[0], panels[1], samples, frames1, frames2);
  }
  static YaxMathAxis At(const YaxMathAxis& iFrame, const YaxMathPoint& iOrigin) {
    return YaxMathAxis(iOrigin, iFrame.GetFirstDirection(), iFrame.GetSecondDirection(),
                       iFrame.GetThirdDirection());
  }
  const std::vector<YaxMathPoint> points{{100, 10, 0}, {100, 50, 0}};
  YaxListValYaxMathPoint samples;
  YaxListValYaxMathAxis frames1, frames2;
  YaxVariationalCurvedBend* bend = nullptr;
};

TEST(CurvedBend, SamplePointsAreFoundStrictlyInsideTheLooseTolerance) {
  CurvedFold fold;
  ASSERT_NE(fold.bend, nullptr);
  ASSERT_TRUE(fold.bend->isCurvedBend());
  EXPECT_TRUE(fold.bend->HasPointBends());
  const double loose = fold.model.GetLooseTolerance();
  ASSERT_GT(loose, 0.0);
  EXPECT_EQ(fold.bend->FindPointIndex({100, 50, 0}), 1);
  EXPECT_EQ(fold.bend->FindPointIndex({100, 50, 0.9 * loose}), 1);
  EXPECT_EQ(fold.bend->FindPointIndex({100, 50, loose}), -1);
  EXPECT_EQ(fold.bend->FindPointIndex({100, 30, 0}), -1);
}

TEST(CurvedBend, TwoPointsWithinTheToleranceAnswerForTheFirst) {
  CurvedFold fold;
  const double loose = fold.model.GetLooseTolerance();
  YaxListValYaxMathPoint points;
  points.Append(YaxMathPoint(100, 10, 0));
  points.Append(YaxMathPoint(100, 10 + 0.5 * loose, 0));
  fold.bend->SetCurvedGeometry(fold.panels[0], fold.panels[1], points, fold.frames1, fold.frames2);
  EXPECT_EQ(fold.bend->FindPointIndex({100, 10 + 0.5 * loose, 0}), 0);
}

TEST(CurvedBend, PointQueriesAnswerByActivityAndSamplePoint) {
  CurvedFold fold;
  double value = -7.0;
  // Altitudes exist only once the geometry was measured.
  EXPECT_EQ(fold.bend->GetAltitudeAtPoint({100, 10, 0}, value), E_FAIL);
  fold.InitializeBends();
  EXPECT_EQ(fold.bend->GetAltitudeAtPoint({100, 10, 0}, value), S_OK);
  EXPECT_EQ(fold.bend->GetAngleAtPoint({100, 10, 0}, value), S_OK);
  EXPECT_NEAR(value, 0.0, 1e-9);  // a flat blank
  EXPECT_EQ(fold.bend->GetAngleAtPoint({100, 30, 0}, value), E_FAIL);
  YaxMathLine axis;
  EXPECT_EQ(fold.bend->GetRotationAxisAtPoint({100, 30, 0}, axis), E_FAIL);

  fold.bend->SetActive(false);
  value = -7.0;
  EXPECT_EQ(fold.bend->GetAltitudeAtPoint({100, 10, 0}, value), 1);
  EXPECT_EQ(fold.bend->GetAngleAtPoint({100, 10, 0}, value), 1);
  EXPECT_EQ(fold.bend->GetRotationAxisAtPoint({100, 10, 0}, axis), 1);
  EXPECT_EQ(value, -7.0);
}

// The two panels of CurvedFold turned by iDegrees about z and shifted by iShift in the sheet, and
// the second turned by iAngle about the crease raised to iHeight above the first: a fold whose
// altitude is iHeight. The curved fold is sampled at two points of that hinge.
struct TurnedFold : CartonScene {
  TurnedFold(double iDegrees, const YaxMathVector& iShift, double iAngle, double iHeight)
      : CartonScene(Turned(PanelStrip({0, 100, 200}, 60), iDegrees, iShift)) {
    bend = static_cast<YaxVariationalCurvedBend*>(model.FindOrCreateBend(panels[0], false));
    const YaxMathAxis& frame1 = Bend(0)->GetFirstFrame();
    const YaxMathAxis& frame2 = Bend(0)->GetSecondFrame();
    const YaxMathVector raise = iHeight * frame1.GetThirdDirection();
    YaxListValYaxMathAxis frames1, frames2;
    for (const YaxMathPoint& point :
         {Turn({100, 10, 0}, iDegrees) + iShift, Turn({100, 50, 0}, iDegrees) + iShift}) {
      samples.Append(point + raise);
      frames1.Append(CurvedFold::At(frame1, point));
      frames2.Append(CurvedFold::At(frame2, point));
    }
    bend->SetCurvedGeometry(panels[0], panels[1], samples, frames1, frames2);
    Wall(1)->ApplyMotion(
        YaxMathTransformation(iAngle, YaxMathLine(frame1.GetOrigin() + raise, frame1.GetSecondDirection())));
  }
  static YaxMathPoint Turn(const YaxMathPoint& iPoint, double iDegrees) {
    const double a = iDegrees * std::numbers::pi / 180.0;
    return {std::cos(a) * iPoint.GetX() - std::sin(a) * iPoint.GetY(),
            std::sin(a) * iPoint.GetX() + std::cos(a) * iPoint.GetY(), iPoint.GetZ()};
  }
  static std::vector<CartonPanel> Turned(std::vector<CartonPanel> ioPanels, double iDegrees,
                                         const YaxMathVector& iShift) {
    for (CartonPanel& panel : ioPanels)
      for (YaxMathPoint& corner : panel) corner = Turn(corner, iDegrees) + iShift;
    return ioPanels;
  }
  // The height above the first panel's plane z = 0 of the line that the second panel's placement
  // turns about: with R the rotation by a about u and t = T(0), the fixed line passes through
  // t / 2 + (u x t) / (2 tan(a / 2)).
  double HingeHeight() const {
    YaxMathTransformation placement;
    Wall(1)->GetTransformation(placement);
    const YaxMathVector x = placement * YaxMathVector(1, 0, 0), y = placement * YaxMathVector(0, 1, 0),
                        z = placement * YaxMathVector(0, 0, 1);
    const YaxMathVector skew(y.GetZ() - z.GetY(), z.GetX() - x.GetZ(), x.GetY() - y.GetX());
    const double a = std::acos((x.GetX() + y.GetY() + z.GetZ() - 1) / 2);
    const YaxMathVector u = skew.GetNormalized();
    const YaxMathVector t = placement * YaxMathPoint(0, 0, 0) - YaxMathPoint(0, 0, 0);
    const YaxMathVector hinge = 0.5 * t + (1 / (2 * std::tan(a / 2))) * (u ^ t);
    return std::fabs(hinge.GetZ());
  }
  YaxListValYaxMathPoint samples;
  YaxVariationalCurvedBend* bend = nullptr;
};

// Whichever way the crease runs in the sheet and wherever it lies, the folded fold's altitude is
// measured at each sample point, and measured again with the fold's solver objects in place, where
// the axis stays on the hinge.
TEST(CurvedBend, TheFoldedAltitudeIsMeasuredWhicheverWayTheCreaseRuns) {
  struct Row {
    double angle, height;
  };
  struct Placing {
    double degrees;
    YaxMathVector shift;
  };
  for (const Placing& placing : {Placing{0, {0, 0, 0}}, Placing{90, {0, 0, 0}}, Placing{45, {0, 0, 0}},
                                 Placing{150, {0, 0, 0}}, Placing{30, {1500, -800, 0}}}) {
    const double degrees = placing.degrees;
    for (const Row row : {Row{0.5, 0.4}, Row{-1.2, 1.6}, Row{2.5, 0.7}}) {
      TurnedFold fold(degrees, placing.shift, row.angle, row.height);
      const double expected = fold.HingeHeight();
      ASSERT_NEAR(expected, row.height, 1e-9);
      fold.InitializeBends();
      for (const YaxMathPoint& point : fold.samples) {
        double altitude = 0.0;
        ASSERT_EQ(fold.bend->GetAltitudeAtPoint(point, altitude), S_OK);
        EXPECT_NEAR(altitude, expected, 1e-6) << degrees << " " << row.angle;
      }

      fold.solver = fold.model.CreateCartonSolver();
      for (int i = 0; i < fold.model.GetNumberOfWalls(); ++i)
        fold.model.GetWall(i)->CreateWallRigidSet(fold.solver);
      fold.bend->AddToSolver(fold.solver);
      EXPECT_TRUE(fold.bend->RecomputeAltitude());
      for (const YaxMathPoint& point : fold.samples) {
        double altitude = 0.0;
        ASSERT_EQ(fold.bend->GetAltitudeAtPoint(point, altitude), S_OK);
        EXPECT_NEAR(altitude, expected, 1e-6) << degrees << " " << row.angle;
        YaxMathLine axis;
        ASSERT_EQ(fold.bend->GetRotationAxisAtPoint(point, axis), S_OK);
        EXPECT_NEAR(axis.DistanceTo(point), 0.0, 1e-6) << degrees << " " << row.angle;
        EXPECT_NEAR(std::fabs(axis.GetDirection().Dot(fold.Bend(0)->GetFirstFrame().GetSecondDirection())),
                    1.0, 1e-9);
      }
    }
  }
}

TEST(CurvedBend, HasNoAngleInputsAndNoLawOfItsOwn) {
  CurvedFold fold;
  double value = -7.0;
  EXPECT_EQ(fold.bend->GetAngle(value), 1);
  EXPECT_EQ(fold.bend->GetAltitude(value), 1);
  EXPECT_EQ(value, -7.0);
  YaxMathLine axis;
  EXPECT_EQ(fold.bend->GetRotationAxis(axis), E_FAIL);
  EXPECT_FALSE(fold.bend->HasTargetAngle());
  EXPECT_DOUBLE_EQ(fold.bend->EvaluateAltitudeLaw(1.0), fold.model.GetThickness() / 2);
  EXPECT_TRUE(fold.bend->RecomputeAltitude());

  // The analytic altitude is stored, written out, and still answers false.
  fold.bend->SetAnalyticAltitude(0.75);
  EXPECT_FALSE(fold.bend->GetAnalyticAltitude(value));
  EXPECT_EQ(value, 0.75);

  CheckFailureCounter checks;
  fold.bend->SetTargetAngle(1.0);
  EXPECT_FALSE(fold.bend->HasTargetAngle());
  EXPECT_EQ(fold.bend->GetCurrentAngle(), 0.0);
  EXPECT_EQ(checks.Count(), 2);

  YaxListValYaxMathPoint unused;
  YaxListValYaxMathAxis frames1, frames2;
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  EXPECT_TRUE(fold.bend->GetCurvedDefinition(wall1, wall2, unused, frames1, frames2));
  EXPECT_EQ(frames1.Size(), 2);
  EXPECT_EQ(frames2[2], fold.frames2[2]);
}

// What a curved fold does not support is reported once per call and answers a neutral value.
TEST(CurvedBend, EachUnsupportedOperationIsReportedAndChangesNothing) {
  CurvedFold fold;
  fold.InitializeBends();
  YaxVariationalCurvedBend& bend = *fold.bend;
  const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
      {"SetPreferredAngle",
       [&] {
         bend.SetPreferredAngle(1.0);
         return !bend.HasPreferredAngle();
       }},
      {"UsePreferredAngleAsTarget",
       [&] {
         bend.UsePreferredAngleAsTarget();
         return !bend.HasTargetAngle();
       }},
      {"GetTargetAngle", [&] { return bend.GetTargetAngle() == 0.0; }},
      {"GetWallTezPlane",
       [&] {
         YaxITezGeometryLeaf* plane = nullptr;
         bend.GetWallTezPlane(bend.GetFirstWall(), plane);
         return plane == nullptr;
       }},
      {"CreateAngleConstraint", [&] { return bend.CreateAngleConstraint(nullptr, 1.0, true) == nullptr; }},
      {"GetTezAxisLine", [&] { return bend.GetTezAxisLine() == nullptr; }},
      {"CreateSectionObjects",
       [&] {
         bend.CreateSectionObjects(nullptr, YaxMathPlane());
         return true;
       }},
      {"AttachToApex",
       [&] {
         bend.AttachToApex(nullptr, nullptr);
         return true;
       }},
      {"DetachFromApex",
       [&] {
         bend.DetachFromApex(nullptr);
         return true;
       }},
      {"SetAnalyticAngle",
       [&] {
         bend.SetAnalyticAngle(1.0);
         return true;
       }},
      {"GetAnalyticAngle",
       [&] {
         double angle = -7.0;
         return !bend.GetAnalyticAngle(angle) && angle == -7.0;
       }},
      {"GetInputAltitude", [&] { return bend.GetInputAltitude() == 0.0; }},
      {"CreateAngleVariable",
       [&] {
         bend.CreateAngleVariable(nullptr);
         return bend.GetAngleVariable(nullptr) == nullptr;
       }},
  };
  for (const auto& [name, call] : operations) {
    CheckFailureCounter checks;
    EXPECT_TRUE(call()) << name;
    EXPECT_EQ(checks.Count(), 1) << name;
  }
  // Nothing they were given stayed: the fold still answers for its sample points alone.
  double angle = -7.0;
  EXPECT_EQ(bend.GetAngleAtPoint({100, 10, 0}, angle), S_OK);
  EXPECT_NEAR(angle, 0.0, 1e-9);
}

TEST(CurvedBend, WallQueriesAnswerAtTheApexOfTheAskingConcurrentCycle) {
  CurvedFold fold;
  YaxVarConcurrentCycle cycle(&fold.model);
  cycle.SetApex({100, 50, 0});
  YaxMathAxis frame;
  ASSERT_EQ(fold.bend->GetWallAxis(fold.Wall(1), frame, &cycle), S_OK);
  EXPECT_EQ(frame, fold.frames2[2]);
  ASSERT_EQ(fold.bend->GetWallAxis(fold.Wall(0), frame, &cycle), S_OK);
  EXPECT_EQ(frame, fold.frames1[2]);

  // A wall of neither side, an apex off the samples, no cycle at all.
  CartonScene other({0, 10}, 10);
  EXPECT_EQ(fold.bend->GetWallAxis(other.Wall(0), frame, &cycle), E_FAIL);
  cycle.SetApex({100, 30, 0});
  EXPECT_EQ(fold.bend->GetWallAxis(fold.Wall(0), frame, &cycle), E_FAIL);
  CheckFailureCounter checks;
  EXPECT_EQ(fold.bend->GetWallAxis(fold.Wall(0), frame, nullptr), E_FAIL);
  EXPECT_EQ(checks.Count(), 1);

  cycle.SetApex({100, 10, 0});
  YaxMathVector normal(0, 0, 0);
  fold.bend->GetWallNormal(fold.Wall(0), normal, &cycle);
  EXPECT_EQ(normal, fold.frames1[1].GetThirdDirection());
}

}  // namespace
