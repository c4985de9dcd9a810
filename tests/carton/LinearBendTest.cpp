// The linear bend on its own: the fold angle read from the walls, equivalent bends, orientation,
// the altitude law and its bounds, validity and the bend inside one rigid body.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "CartonScene.h"
#include "YaxFailureReport.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxNoxOutput.h"
#include "YaxWBFactory.h"
#include "bends/YaxVarTezBend.h"
#include "model/YaxVarCrtConnectionImp.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;

// A 100 x 60 base and a 30-deep flap on the crease x = 100, the base fixed.
struct Flap : CartonScene {
  // The base spans x = 0 to 100 and is the reference, so the flap alone moves. With the default
  // thickness of 2 the middle of the sheet is at altitude 1, the hinge height most tests use;
  // tests that pass 1.0 read altitudes as fractions of the thickness.
  explicit Flap(double iThickness = 2.0) : CartonScene({0, 100, 130}, 60, iThickness) { Reference(0); }
  YaxVariationalLinearBend* Crease() const { return Bend(0); }
  // Turns the flap by the angle about the hinge at height h above the crease.
  void Turn(double iAngle, double iHinge) {
    // The axis runs along +y, so a positive angle swings the flap from +x towards -z, below the
    // base, and a negative one lifts it. The motion moves the wall itself and touches no bend
    // data: a test that wants the bend measured in the turned pose calls InitializeBends
    // afterwards.
    Wall(1)->ApplyMotion(
        YaxMathTransformation(iAngle, YaxMathLine(YaxMathPoint(100, 0, iHinge), YaxMathVector(0, 1, 0))));
  }
};

// Captures the general output while it lives.
struct Trace {
  std::ostringstream text;
  Trace() { YaxNoxOutput::AttachOut(&text); }
  // The destructor body runs before the member text is destroyed, so the output never keeps a
  // pointer to a dead stream. It detaches with null instead of restoring an earlier stream, so two
  // Traces must not be nested.
  ~Trace() { YaxNoxOutput::AttachOut(nullptr); }
};

// The angle must not depend on the hinge the turn was made about, so the rows vary both; 0.866 is
// sin(2 pi / 3), the default law's altitude at that angle. Half turns of pi and -pi are the same
// rotation up to rounding, so only the flap's position tells them apart: hinge 0 leaves its lower
// plane at z = 0, hinge 2 carries it to z = 4.
TEST(LinearBend, CurrentAngleIsTheSecondWallsTurnAboutTheFold) {
  const struct {
    double angle, hinge;
  } table[] = {{0, 1},      {kPi / 2, 1}, {-kPi / 2, 1}, {2 * kPi / 3, 0.866},
               {-2.5, 1.5}, {kPi, 0},     {-kPi, 2},     {0.01, 1}};
  for (const auto& row : table) {
    Flap flap;
    flap.Turn(row.angle, row.hinge);
    EXPECT_NEAR(flap.Crease()->GetCurrentAngle(), row.angle, 1e-9) << row.angle;
  }
  // Flat but lifted off the base, the walls are not folded back: the angle stays 0.
  Flap lifted;
  lifted.Wall(1)->ApplyMotion(YaxMathTransformation(YaxMathVector(0, 0, 5)));
  EXPECT_NEAR(lifted.Crease()->GetCurrentAngle(), 0.0, 1e-12);
}

TEST(LinearBend, EquivalentBendAnswersThroughItsRepresentativeWithTheSign) {
  Flap flap;
  flap.Crease()->SetTargetAngle(0.5);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);

  // An internal bend between the same walls whose first frame looks the other way.
  YaxVarCrtConnectionImp input(nullptr, &flap.model);
  input.SetType(YaxVarCrtConnection_Bend);
  // X and Z are both reversed and Y is kept, so the frame stays right-handed while its normal
  // opposes that of the crease's first frame. That opposition is what makes the sign -1 below.
  const YaxMathAxis down(YaxMathPoint(100, 0, 0), YaxMathVector(-1, 0, 0), YaxMathVector(0, 1, 0),
                         YaxMathVector(0, 0, -1));
  input.SetSupports(down, flap.panels[0], flap.Crease()->GetSecondFrame(), flap.panels[1]);
  auto* twin = static_cast<YaxVariationalBend*>(flap.model.CreateCartonConnection(&input));
  ASSERT_NE(twin, nullptr);
  twin->SetEquivalentBend(flap.Crease());
  int sign = 0;
  EXPECT_EQ(twin->GetEquivalentBend(&sign), flap.Crease());
  EXPECT_EQ(sign, -1);
  // The classes are given twice in a run; the same equivalent bend again keeps the sign.
  twin->SetEquivalentBend(flap.Crease());
  EXPECT_EQ(twin->GetEquivalentBend(&sign), flap.Crease());
  EXPECT_EQ(sign, -1);

  double mine = 0.0, theirs = 0.0;
  // Both calls must return the same code, since the twin passes on its representative's answer;
  // only the value changes sign, 0.5 becoming -0.5.
  EXPECT_EQ(twin->GetAngle(mine), flap.Crease()->GetAngle(theirs));
  EXPECT_NEAR(theirs, 0.5, 1e-6);
  EXPECT_NEAR(mine, -0.5, 1e-6);

  flap.Crease()->SetAnalyticAngle(0.3);
  double analytic = 0.0;
  EXPECT_TRUE(twin->GetAnalyticAngle(analytic));
  // Unlike the solved angle, the analytic one is not negated but shifted by half a turn and
  // brought back into range: 0.3 + pi = 3.4416 exceeds pi, so 2 pi is taken off, leaving -2.8416.
  EXPECT_NEAR(analytic, 0.3 + kPi - 2 * kPi, 1e-12);

  // Activity is the representative's; the twin's own flag still shows in its name.
  flap.Crease()->SetActive(false);
  EXPECT_FALSE(twin->IsActive());
  // The code 1 reports that no angle comes from an inactive bend, although the twin itself was
  // never switched off.
  EXPECT_EQ(twin->GetAngle(mine), 1);
  YaxNoxOutput out;
  twin->AppendName(out);
  EXPECT_EQ(out.Get().find(" inactive "), std::string::npos);
}

TEST(LinearBend, OrientationHoldsTheStartOfTheAngleVariable) {
  Flap flap;
  // The pose contradicts the orientation set next: the walls read -0.2 while only 0 to pi is
  // allowed. The variable therefore starts at 0, the nearest permitted value.
  flap.Turn(-0.2, 1);
  flap.InitializeBends();
  flap.Crease()->SetOrientation(kCartonOrientationPositive);
  flap.Load();
  flap.SetSolveMode(YaxVarBendAltitude_Law);
  YaxITezVariable* angle = flap.Crease()->GetAngleVariable(flap.solver);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->GetValue(), 0.0);
  double low = 0.0, high = 0.0;
  angle->GetBounds(low, high);
  EXPECT_EQ(low, 0.0);
  EXPECT_EQ(high, kPi);
  // The reset returns true while the orientation keeps the walls' -0.2 out of the variable. Once
  // angles against the orientation are allowed it returns false, and the variable takes -0.2 as
  // read.
  EXPECT_TRUE(flap.Crease()->ResetAngleVariable(false));
  flap.Crease()->AllowAngleAgainstOrientation();
  EXPECT_FALSE(flap.Crease()->ResetAngleVariable(false));
  EXPECT_NEAR(angle->GetValue(), -0.2, 1e-9);
}

TEST(LinearBend, AltitudeLawEvaluation) {
  Flap flap;
  YaxVariationalLinearBend* bend = flap.Crease();
  // Without a law the hinge is in the middle of the sheet, whatever the angle.
  bend->SetAltitudeLaw(nullptr);
  for (double a : {0.0, 2.0, -kPi}) EXPECT_EQ(bend->EvaluateAltitudeLaw(a), 1.0) << a;
  EXPECT_EQ(bend->EvaluateAltitudeLawDerivative(1.0), 0.0);

  YaxWBFactory& f = *flap.model.GetWBFactory();
  bend->SetAltitudeLaw(f.CreateConstant(YaxWBValue(0.7)));
  EXPECT_EQ(bend->EvaluateAltitudeLaw(2.0), 0.7);
  bend->SetAltitudeLaw(f.CreateSum(f.CreateVariable(), f.CreateVariable()));
  EXPECT_EQ(bend->EvaluateAltitudeLaw(2.0), 0.0);  // two variables: no single angle to bind

  bend->SetAltitudeLaw(YaxVarCrtConnectionImp::CreateDefaultAltitudeLaw(f, 2.0));
  // For a thickness of 2 the half thickness is 1, so past the flat part of the law the altitude is
  // simply the sine: 0.866 at 2 pi / 3, with slope -0.5. At 0.3 the law is still constant, hence
  // the zero derivative.
  EXPECT_NEAR(bend->EvaluateAltitudeLaw(2 * kPi / 3), std::sin(2 * kPi / 3), 1e-12);
  EXPECT_NEAR(bend->EvaluateAltitudeLawDerivative(2 * kPi / 3), std::cos(2 * kPi / 3), 1e-9);
  EXPECT_NEAR(bend->EvaluateAltitudeLawDerivative(0.3), 0.0, 1e-12);
}

TEST(LinearBend, BoundsNarrowForTheCurrentAngle) {
  // For a thickness of 1 and an angle of 2.3 the limit is cot(1.15) = 0.4475, and 1 - 0.4475 =
  // 0.5525 for the mirrored fold. This limit becomes the bound only when the altitude passes it:
  // at 2.5 it would be cot(1.25) = 0.332, but an altitude of 0.2 respects it, so the high bound
  // stays at half the sheet, 0.5.
  const double cot115 = 1 / std::tan(1.15);
  const struct {
    double angle, altitude;
    double low, high, value;
  } table[] = {
      {2.5, 0.2, 0.0, 0.5, 0.2},                 // beyond acos(-0.6): the inner half
      {-2.5, 0.8, 0.5, 1.0, 0.8},                // and its mirror
      {2.3, 0.5, 0.0, cot115, cot115},           // above T cot(A/2): clamped onto it
      {-2.3, 0.2, 1 - cot115, 1.0, 1 - cot115},  // below T (1 + cot(A/2))
      {0.0, 0.3, 0.0, 1.0, 0.3},                 // flat: nothing changes
  };
  for (const auto& row : table) {
    Flap flap(1.0);
    flap.InitializeBends();
    flap.Load();
    flap.SetSolveMode(YaxVarBendAltitude_Free);
    // The turn follows the building of the variables, and the test never writes the angle
    // variable, so the walls' pose is what supplies the angle to the bounding call.
    flap.Turn(row.angle, 0.5);
    YaxITezVariable* altitude = flap.Crease()->GetAltitudeVariable();
    ASSERT_NE(altitude, nullptr);
    altitude->SetValue(row.altitude);
    flap.Crease()->BoundAltitudeForCurrentAngle();
    double low = 0.0, high = 0.0;
    altitude->GetBounds(low, high);
    EXPECT_NEAR(low, row.low, 1e-9) << row.angle;
    EXPECT_NEAR(high, row.high, 1e-9) << row.angle;
    EXPECT_NEAR(altitude->GetValue(), row.value, 1e-9) << row.angle;
  }
}

TEST(LinearBend, ViolatedBoundIsTracedWithItsDistance) {
  Flap flap(1.0);
  flap.InitializeBends();
  flap.Load();
  flap.SetSolveMode(YaxVarBendAltitude_Bounded);
  flap.Crease()->GetAngleVariable(flap.solver)->SetValue(2.3);
  flap.Crease()->GetAltitudeVariable()->SetValue(0.5);
  // Capture starts after the set-up because the check below wants the warning at the very start of
  // the text: rfind with position 0 matches a prefix only.
  Trace trace;
  flap.Crease()->CheckBendAltitudeBounds();
  const std::string text = trace.text.str();
  EXPECT_EQ(
      text.rfind("BIG Warning sur Bend = " + std::to_string(flap.Crease()->GetCell()->GetPersistentTag()) +
                     "\nErreur sur les bornes de d'altitude\ninput altitude = 0.5\nCurrent angle = ",
                 0),
      0u);
  const size_t radius = text.find("Rayon = ");
  ASSERT_NE(radius, std::string::npos);
  // "Rayon = " is 8 characters long, so the number starts there. It is the limit less the
  // altitude, 0.4475 - 0.5 = -0.0525; the negative sign shows that the altitude is beyond its
  // bound.
  EXPECT_NEAR(std::stod(text.substr(radius + 8)), 1 / std::tan(1.15) - 0.5, 1e-6);
}

TEST(LinearBend, WallsThatMeetAtNoHingeMakeAnInvalidBend) {
  Flap flap;
  // The two walls stay parallel, 5 apart. A hinge needs one altitude h above both, but z = h and z
  // = 5 + h never meet, whatever h is.
  flap.Wall(1)->ApplyMotion(YaxMathTransformation(YaxMathVector(0, 0, 5)));
  YaxVarCrtConnectionImp input(nullptr, &flap.model);
  input.SetType(YaxVarCrtConnection_Bend);
  input.SetSupports(flap.Crease()->GetFirstFrame(), flap.panels[0], flap.Crease()->GetSecondFrame(),
                    flap.panels[1]);
  YaxVariationalConnection* internal = flap.model.CreateCartonConnection(&input);
  Trace trace;
  flap.InitializeBends();
  EXPECT_FALSE(flap.Crease()->IsValid());
  EXPECT_NE(trace.text.str().find(" INPUT ERROR : Invalid Bend bend " +
                                  std::to_string(flap.Crease()->GetCell()->GetPersistentTag()) + "\n"),
            std::string::npos);
  EXPECT_TRUE(internal->IsValid());  // an internal bend stays valid
}

TEST(LinearBend, FlatBendIsMeasuredAtTheLawsHeight) {
  Flap flap;
  flap.InitializeBends();
  // In the flat pose both walls lie in one plane, so every height would serve as a hinge and the
  // geometry cannot choose. The law's value at angle 0, half the thickness, settles it.
  EXPECT_NEAR(flap.Crease()->GetInputAltitude(), 1.0, 1e-9);
  YaxMathLine axis;
  ASSERT_EQ(flap.Crease()->GetRotationAxis(axis), S_OK);
  EXPECT_NEAR(axis.DistanceTo(YaxMathPoint(100, 0, 1)), 0.0, 1e-6);
  // The axis is a line, so its direction may point either way along y.
  EXPECT_NEAR(std::fabs(axis.GetDirection().GetY()), 1.0, 1e-9);
  EXPECT_TRUE(flap.Crease()->IsValid());
}

TEST(LinearBend, InsideOneRigidBodyTheBendOnlyRidesAlong) {
  Flap flap;
  flap.model.CreateInternalGlue(flap.Wall(0), flap.Wall(1));
  flap.Turn(0.4, 1);  // welded in this pose
  flap.InitializeBends();
  flap.Load();
  EXPECT_TRUE(flap.Crease()->WallsShareRigidSet());
  flap.SetSolveMode(YaxVarBendAltitude_Law);
  // With both walls in one rigid set the angle cannot vary, so no constraint or variable is made
  // for it. After the update the bend still answers, with the welded pose's 0.4 and the altitude
  // measured from the input.
  EXPECT_EQ(flap.Crease()->GetAngleConstraint(), nullptr);
  EXPECT_EQ(flap.Crease()->GetAngleVariable(flap.solver), nullptr);
  ASSERT_EQ(flap.Update(), 0);
  double angle = 0.0, altitude = 0.0;
  EXPECT_GE(flap.Crease()->GetAngle(angle), 0);
  EXPECT_NEAR(angle, 0.4, 1e-9);
  EXPECT_GE(flap.Crease()->GetAltitude(altitude), 0);
  EXPECT_NEAR(altitude, flap.Crease()->GetInputAltitude(), 1e-12);
}

TEST(LinearBend, SolverSideNamesCountTheBendsWithoutCell) {
  Flap flap;
  EXPECT_EQ(flap.Crease()->GetTezBend()->GetName().str(),
            "bend_" + std::to_string(flap.Crease()->GetCell()->GetPersistentTag()));
  // A bend can also be constructed from a face, so a bare nullptr would not say which constructor
  // is meant; the cast selects the one for connections.
  YaxVariationalLinearBend first(static_cast<YaxVarCrtConnection*>(nullptr), &flap.model);
  YaxVariationalLinearBend second(static_cast<YaxVarCrtConnection*>(nullptr), &flap.model);
  const std::string a = first.GetTezBend()->GetName().str();
  const std::string b = second.GetTezBend()->GetName().str();
  ASSERT_EQ(a.rfind("internal_bend_", 0), 0u);
  // The prefix is 14 characters long. Only the step between the two numbers is checked, because
  // the starting number depends on how many bends without a cell were made before.
  EXPECT_EQ(std::stoi(b.substr(14)), std::stoi(a.substr(14)) + 1);
}

TEST(LinearBend, MissingWallIsHarmless) {
  Flap flap;
  YaxVariationalLinearBend bend(flap.panels[0], &flap.model);
  bend.SetFirstWall(flap.Wall(0), flap.Crease()->GetFirstFrame());
  bend.SetSecondWall(nullptr, flap.Crease()->GetSecondFrame());
  EXPECT_EQ(bend.GetCurrentAngle(), 0.0);
  YaxITezAdvanced* solver = flap.model.CreateCartonSolver();
  Trace trace;
  bend.InitializeFromGeometry(solver);
  EXPECT_FALSE(bend.IsValid());  // no hinge without a second wall
  bend.AddToSolver(solver);
  bend.BuildBendAltitudeLaw(solver, YaxVarBendAltitude_Law);
  bend.CreateSectionObjects(solver, YaxMathPlane(YaxMathPoint(100, 30, 0), YaxMathVector(0, 1, 0)));
  EXPECT_EQ(solver->Update(), 0);
  bend.ReadSolution();
  // The bend drops its solver objects before the solver is removed, so it is not left pointing
  // into a solver that has gone.
  bend.ResetSolverObjects();
  YaxITezAdvanced::Remove(solver);
  // The bend is a local that is destroyed before flap, so the wall has to forget it first.
  flap.Wall(0)->RemoveConnection(&bend);
}

TEST(LinearBend, SectionPlaneMustCrossTheFold) {
  Flap flap;
  flap.InitializeBends();
  flap.Load();
  int checks = 0;
  const YaxFailureObserver previous = YaxSetFailureObserver([&](const YaxFailureReport& iReport) {
    if (iReport.kind == YaxFailureKind::CheckFailure && std::string(iReport.text) == "ExpressionCheck:signe")
      ++checks;
  });
  // A plane that holds the fold line gives no section of it.
  flap.Crease()->CreateSectionObjects(flap.solver,
                                      YaxMathPlane(YaxMathPoint(100, 0, 0), YaxMathVector(1, 0, 0)));
  // The observer refers to the local counter, so it must be replaced before the test returns.
  YaxSetFailureObserver(previous);
  EXPECT_EQ(checks, 1);
}

TEST(LinearBend, SectionModelFoldsInItsPlane) {
  Flap flap;
  flap.InitializeBends();
  YaxITezAdvanced* solver = flap.model.CreateCartonSolver();
  // Load is not used here: the test makes the walls' rigid sets itself, before the section objects
  // that work on them.
  flap.Wall(0)->CreateWallRigidSet(solver);
  flap.Wall(1)->CreateWallRigidSet(solver);
  const YaxMathPlane section(YaxMathPoint(0, 30, 0), YaxMathVector(0, 1, 0));
  flap.Crease()->CreateSectionObjects(solver, section);
  YaxITezVariable* angle = flap.Crease()->GetAngleVariable(nullptr);
  ASSERT_NE(angle, nullptr);
  EXPECT_NEAR(angle->GetValue(), 0.0, 1e-12);
  angle->SetValue(kPi / 2);
  angle->Fix();
  flap.Crease()->GetAltitudeVariable()->SetValue(1.0);
  flap.Crease()->GetAltitudeVariable()->Fix();
  ASSERT_EQ(solver->Update(), 0);
  // The flap's trace turns a quarter about the fold point one unit above the crease.
  double rows[9], translation[3];
  // The section model works in the plane's own (u, v) coordinates, so points are projected into
  // the plane before this motion is applied to them.
  flap.Wall(1)->GetRigidSet()->GetTransformation(rows, translation);
  const YaxMathTransformation motion(rows, YaxMathVector(translation[0], translation[1], translation[2]));
  double u = 0.0, v = 0.0;
  section.Project(YaxMathPoint(130, 30, 0), u, v);
  const YaxMathPoint image = motion * YaxMathPoint(u, v, 0);
  // Relative to the hinge at x = 100, z = 1 the flap's end (130, 0) is (30, -1). A quarter turn
  // takes that to (-1, -30), hence x = 99, z = -29.
  const YaxMathPoint expected = [&] {
    double eu = 0.0, ev = 0.0;
    section.Project(YaxMathPoint(99, 30, -29), eu, ev);
    return YaxMathPoint(eu, ev, 0);
  }();
  EXPECT_NEAR((image - expected).Norm(), 0.0, 1e-3);
  flap.model.ResetSolverObjects();
  YaxITezAdvanced::Remove(solver);
}

// A new internal bend beside a folded crease goes onto that crease's axis: in both walls' border
// planes, one altitude above both walls, as near the given point as they allow.
TEST(LinearBend, InternalBendIsPlacedOnTheParallelAxis) {
  Flap flap;
  flap.Crease()->SetTargetAngle(kPi / 2);
  ASSERT_EQ(flap.Fold(YaxVarBendAltitude_Law), 0);
  // The crease's frames as the folded walls now carry them.
  YaxMathAxis frame1(YaxMathPoint(100, 0, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0),
                     YaxMathVector(0, 0, 1));
  // This is the flat second frame after the quarter turn about x = 100, z = 1: the crease point
  // goes to (99, 0, 1), -X turns to +Z and +Z to +X, while -Y lies along the axis and stays.
  YaxMathAxis frame2(YaxMathPoint(99, 0, 1), YaxMathVector(0, 0, 1), YaxMathVector(0, -1, 0),
                     YaxMathVector(1, 0, 0));
  ASSERT_TRUE(
      flap.Crease()->ComputeInternalBendAxes(frame1, frame2, YaxMathPoint(100, 30, 1), {}, &flap.model));
  // The call rewrites both frames in place. The shared hinge at x = 100, z = 1 stands 1 above the
  // base plane z = 0 and 1 from the flap's plane x = 99.
  EXPECT_NEAR(frame1.GetOrigin().GetX(), 100, 1e-3);
  EXPECT_NEAR(frame1.GetOrigin().GetZ(), 0, 1e-3);
  EXPECT_NEAR(frame2.GetOrigin().GetX(), 99, 1e-3);
  EXPECT_NEAR(frame2.GetOrigin().GetZ(), 1, 1e-3);
  EXPECT_LT(std::fabs(frame1.GetOrigin().GetY()), 1.0);
}

TEST(LinearBend, NamesInTracesAndChecks) {
  Flap flap;
  const std::string tag = std::to_string(flap.Crease()->GetCell()->GetPersistentTag());
  const std::string t0 = std::to_string(flap.panels[0]->GetPersistentTag());
  const std::string t1 = std::to_string(flap.panels[1]->GetPersistentTag());
  YaxVarCrtConnectionImp input(nullptr, &flap.model);
  input.SetType(YaxVarCrtConnection_Bend);
  input.SetSupports(YaxMathAxis(), flap.panels[0], YaxMathAxis(), flap.panels[1]);
  auto* internal = static_cast<YaxVariationalBend*>(flap.model.CreateCartonConnection(&input));
  internal->SetActive(false);
  const struct {
    const YaxVariationalBend* bend;
    std::string traced, named, connection;
  } table[] = {
      {flap.Crease(), "bend " + tag, "bend " + tag, "connection = " + tag},
      {internal, " inactive internal bend ( wall " + t0 + "  ,  wall " + t1 + " )",
       " inactive internal bend  wall " + t0 + " _ wall " + t1 + " ", "internal connection."},
  };
  for (const auto& row : table) {
    YaxNoxOutput traced, named, connection;
    traced << *row.bend;
    row.bend->AppendName(named);
    // The cast to the base class selects the connection's own output operator, which prints a
    // different text from the bend's.
    connection << static_cast<const YaxVariationalConnection&>(*row.bend);
    EXPECT_EQ(traced.Get(), row.traced);
    EXPECT_EQ(named.Get(), row.named);
    EXPECT_EQ(connection.Get(), row.connection);
  }
}

// What each altitude mode puts into the solver: the law's equation, the two bounds of the default
// law, or only bounds on the altitude.
TEST(LinearBend, AltitudeModesBuildTheirEquations) {
  enum Law { Standard, Constant, None };
  const struct {
    const char* name;
    Law law;
    bool topology;
    int mode;
    int effective, equations;
    bool fixed;
  } table[] = {
      {"law", Standard, true, YaxVarBendAltitude_Law, YaxVarBendAltitude_Law, 1, false},
      {"bounded", Standard, true, YaxVarBendAltitude_Bounded, YaxVarBendAltitude_Bounded, 2, false},
      {"free", Standard, true, YaxVarBendAltitude_Free, YaxVarBendAltitude_Free, 0, false},
      {"no law", None, true, YaxVarBendAltitude_Law, YaxVarBendAltitude_Law, 2, false},
      {"constant", Constant, true, YaxVarBendAltitude_Law, YaxVarBendAltitude_Law, 0, true},
      {"constant bounded", Constant, true, YaxVarBendAltitude_Bounded, YaxVarBendAltitude_Bounded, 2, false},
      {"virtual crease", Standard, false, YaxVarBendAltitude_Bounded, YaxVarBendAltitude_Free, 0, false},
  };
  for (const auto& row : table) {
    Flap flap;
    YaxVariationalLinearBend* bend = flap.Crease();
    if (row.law == None) bend->SetAltitudeLaw(nullptr);
    if (row.law == Constant) bend->SetAltitudeLaw(flap.model.GetWBFactory()->CreateConstant(YaxWBValue(0.5)));
    if (!row.topology) bend->ClearTopology();
    flap.InitializeBends();
    flap.Load();
    // A second build replaces what the first made.
    flap.SetSolveMode(row.mode);
    // If the first build were not replaced, its equations would be counted too: 2 instead of 1 for
    // the law, 4 instead of 2 for the bounded mode.
    flap.SetSolveMode(row.mode);
    EXPECT_EQ(bend->GetAltitudeMode(), row.effective) << row.name;
    int count = 0;
    YaxITezObject** equations = nullptr;
    flap.solver->GetFactory()->GetObjectsOfType(count, equations, YaxTezCode(YaxTezType::LinearEquation));
    // Only the array belongs to the caller; the equations listed in it stay with the solver.
    delete[] equations;
    EXPECT_EQ(count, row.equations) << row.name;
    // A constant law needs no equation in law mode: the altitude variable is simply fixed. In
    // bounded mode the same law leaves it free between two bounds.
    EXPECT_EQ(bend->GetAltitudeVariable()->IsFixed(), row.fixed) << row.name;
    double low = 0.0, high = 0.0;
    bend->GetAltitudeVariable()->GetBounds(low, high);
    // Every mode but a law of the angle bounds the altitude by the thickness.
    if (!row.fixed && row.equations != 1) {
      EXPECT_EQ(high, 2.0) << row.name;
    }
  }
}

}  // namespace
