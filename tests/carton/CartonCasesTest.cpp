// Cartons folded end to end through the sheet-carton operator: a single vertex of four creases with
// too few, enough and too many inputs, the Miura sheet, and the webbed tray. Expected values are
// those of the folded geometry: angles to 1e-5, lengths to 1e-3.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "CartonOperatorScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxNoxOutput.h"
#include "YaxVarCrtConnection.h"
#include "YaxWBFactory.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

namespace {

using torvane_test::FoldScene;
using torvane_test::MiuraBlank;
using torvane_test::MiuraCorner;
using torvane_test::VertexBlank;
using torvane_test::WebbedTrayBlank;

constexpr double kPi = std::numbers::pi;
constexpr double kAngle = 1e-5;
constexpr double kLength = 1e-3;
// Largest gap accepted where the panels form closed loops, a thousand times tighter than the
// tolerance on placed points.
constexpr double kClosure = 1e-6;

void ExpectPointNear(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), kLength);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), kLength);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), kLength);
}

// The presolve placed the walls: the run needed no last-chance update to close.
void ExpectNoLastChance(const FoldScene& iScene) {
  // The trace is read through the implementation class, so the cast holds only while the scene's
  // operator really is of that type.
  const std::string trace =
      static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*iScene.fold).GetTraceOutput().Get();
  EXPECT_EQ(trace.find("Last chance"), std::string::npos);
}

// A base [0,100]x[0,60] held in place and one flap 30 deep along x = 100, folded through the
// operator: the angle it reads, the altitude of its hinge and where (130, 30, 0) goes.
enum FlapInput { kTargetOnly, kWithAltitude, kMidSurface, kConnectionWithConstantLaw };
// One way of driving the flap and its outcome. The image follows from the altitude: for a quarter
// turn with the hinge at 1, the point lies (30, -1) from the hinge, turns to (-1, -30) and lands
// at x = 100 - 1 = 99, z = 1 - 30 = -29.
struct FlapRow {
  const char* name;
  double target;
  // Selects what is given besides the target, or, for the connection, in place of the operator's
  // own target.
  FlapInput input;
  double reads, altitude;
  YaxMathPoint image;
};

class FlapFolds : public ::testing::TestWithParam<FlapRow> {};

TEST_P(FlapFolds, TheHingeStandsWhereItsLawPutsIt) {
  const FlapRow& row = GetParam();
  FoldScene flap({{{0, 0, 0}, {100, 0, 0}, {100, 60, 0}, {0, 60, 0}},
                  {{100, 0, 0}, {130, 0, 0}, {130, 60, 0}, {100, 60, 0}}});
  flap.fold->SetReferenceWall(flap.WallFace(0));
  YaxGeometry* crease = flap.Crease(0, 1);
  if (row.input == kConnectionWithConstantLaw) {
    YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
    YaxMathAxis frame1, frame2;
    bool hasTarget = false;
    double target = 0.0;
    // The connection must describe the crease that already exists, so its walls and frames are
    // read back from the declared bend rather than built by hand.
    ASSERT_TRUE(flap.BendBetween(0, 1)->GetDefinition(wall1, frame1, wall2, frame2, hasTarget, target));
    YaxVarCrtConnection* connection = flap.fold->CreateConnection(crease);
    connection->SetType(YaxVarCrtConnection_Bend);
    connection->SetSupports(frame1, wall1->GetFace(), frame2, wall2->GetFace());
    YaxWBFactory* expressions = nullptr;
    // The constant has to be made by the connection's own expression factory, and the assertion
    // stops the test before a null factory is used.
    ASSERT_EQ(connection->GetWBFactory(expressions), S_OK);
    connection->SetAltitudeLaw(expressions->CreateConstant(YaxWBValue(0.5)));
    connection->SetTargetAngle(row.target);
  } else {
    flap.fold->AddTargetAngle(crease, row.target);
  }
  // The matching row still expects altitude 1 and the same image as without this input: the 0.3
  // does not override the law.
  if (row.input == kWithAltitude) flap.fold->AddAltitude(crease, 0.3);
  if (row.input == kMidSurface) flap.fold->SetMidSurfaceMode();
  ASSERT_EQ(flap.fold->Run(), YaxVarSheetCartonRun_Solved);
  EXPECT_NEAR(flap.Angle(0, 1), row.reads, kAngle);
  EXPECT_NEAR(flap.Altitude(0, 1), row.altitude, kLength);
  ExpectPointNear(flap.Placed(1, {130, 30, 0}), row.image);
  // An arbitrary point of the reference wall, which must not move at all.
  ExpectPointNear(flap.Placed(0, {37, 21, 0}), {37, 21, 0});
  ExpectNoLastChance(flap);
}

// Folding down and folding up by the same angle give altitudes that mirror each other about half
// the thickness of 2: 0.866025 + 1.133975 = 2, and likewise 0 and 2 for a half turn.
INSTANTIATE_TEST_SUITE_P(
    CartonCases, FlapFolds,
    ::testing::Values(
        FlapRow{"QuarterDown", kPi / 2, kTargetOnly, kPi / 2, 1, {99, 30, -29}},
        FlapRow{"QuarterDownWithAnAltitude", kPi / 2, kWithAltitude, kPi / 2, 1, {99, 30, -29}},
        FlapRow{"TwoThirdsDown", 2 * kPi / 3, kTargetOnly, 2 * kPi / 3, 0.866025, {84.25, 30, -24.681724}},
        FlapRow{"TwoThirdsUp", -2 * kPi / 3, kTargetOnly, -2 * kPi / 3, 1.133975, {85.982051, 30, 27.681724}},
        FlapRow{"FoldedUnder", kPi, kTargetOnly, kPi, 0, {70, 30, 0}},
        FlapRow{"FoldedOver", -kPi, kTargetOnly, -kPi, 2, {70, 30, 4}},
        FlapRow{"MidSurface", 2 * kPi / 3, kMidSurface, 2 * kPi / 3, 1, {84.133975, 30, -24.480762}},
        FlapRow{"ConstantLaw", kPi / 2, kConnectionWithConstantLaw, kPi / 2, 0.5, {99.5, 30, -29.5}}),
    [](const ::testing::TestParamInfo<FlapRow>& iInfo) { return std::string(iInfo.param.name); });

// Creases c0..c3 leave the origin at 0, 45, 120 and 255 degrees; panel k is the sector after ck.
// The sector 255-360 stays in place.
enum Sector { kS0, kS1, kS2, kS3 };
// The reference wall is set on construction, so each test adds only its angles and signs before
// running.
struct Vertex : FoldScene {
  Vertex() : FoldScene(VertexBlank({0, 45, 120, 255})) { fold->SetReferenceWall(WallFace(kS3)); }
  // Crease k separates sector k - 1 from sector k. Adding 3 instead of subtracting 1 keeps the
  // index from going negative: crease 0 lies between sectors 3 and 0.
  YaxGeometry* C(int iCrease) const { return Crease((iCrease + 3) % 4, iCrease); }
  double AngleOf(int iCrease) const { return Angle((iCrease + 3) % 4, iCrease); }
  double AltitudeOf(int iCrease) const { return Altitude((iCrease + 3) % 4, iCrease); }
  // EXPECT_EQ does not leave the function, so an empty list is caught again before front() and
  // gives -1.
  int OnlyCycleStatus() const {
    const auto cycles = Cycles();
    EXPECT_EQ(cycles.size(), 1u);
    return cycles.empty() ? -1 : cycles.front().status;
  }
};

// The two solutions of the vertex with c0 at pi/3: c1, c2, c3, the common altitude and the image
// of (-50, 0, 0) on the sector 120-255.
struct VertexRow {
  // The sign given to c2, which is also the sign of the angle c2 takes in that solution.
  short orientation;
  double c1, c2, c3, altitude;
  YaxMathPoint image;
};
// The sectors measure 45, 75, 135 and 105 degrees, so opposite ones add up to 180 and opposite
// creases fold by equal amounts. Here c2 equals c0 and c3 is the negative of c1; in the flipped
// solution c3 equals c1 and c2 is the negative of c0.
const VertexRow kRaised{1, -0.580818, 1.047198, 0.580818, 1.0, {-41.819931, -2.191843, -26.336591}};
const VertexRow kFlipped{-1, -2.186276, -1.047198, -2.186276, 1.091752, {22.723354, -19.486164, 41.155832}};

// Holds only for a vertex that was run with c0 at pi/3 and the sector 255-360 in place. The four
// hinges must meet in one point for the loop to close, which is why a single altitude is compared
// with all of them.
void ExpectRow(const Vertex& iVertex, const VertexRow& iRow) {
  EXPECT_NEAR(iVertex.AngleOf(0), kPi / 3, kAngle);
  EXPECT_NEAR(iVertex.AngleOf(1), iRow.c1, kAngle);
  EXPECT_NEAR(iVertex.AngleOf(2), iRow.c2, kAngle);
  EXPECT_NEAR(iVertex.AngleOf(3), iRow.c3, kAngle);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(iVertex.AltitudeOf(c), iRow.altitude, kLength) << "c" << c;
  ExpectPointNear(iVertex.Placed(kS2, {-50, 0, 0}), iRow.image);
  EXPECT_LT(iVertex.ClosureGap(), kClosure);
  ExpectNoLastChance(iVertex);
}

class VertexFolds : public ::testing::TestWithParam<VertexRow> {};

TEST_P(VertexFolds, TheOrientationOfTheThirdCreaseChoosesTheSolution) {
  Vertex vertex;
  vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
  vertex.fold->AddOrientation(vertex.C(2), GetParam().orientation);
  ASSERT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_Solved);
  const auto cycles = vertex.Cycles();
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].status, YaxVarSheetCartonCycle_WellDefined);
  // Four creases less the three conditions for closing a loop of rotations leave one free angle,
  // which the target on c0 uses up. The sign on c2 then only picks between the two solutions.
  EXPECT_EQ(cycles[0].dof, 1);
  EXPECT_EQ(cycles[0].concurrentSizes, std::vector<int>{4});
  ExpectRow(vertex, GetParam());
  YaxNoxOutput check;
  EXPECT_EQ(vertex.fold->CheckOutput(check), YaxCheckDiagnostic_Fine) << check.Get();
}

INSTANTIATE_TEST_SUITE_P(CartonCases, VertexFolds, ::testing::Values(kRaised, kFlipped),
                         [](const ::testing::TestParamInfo<VertexRow>& iInfo) {
                           return std::string(iInfo.param.orientation > 0 ? "raised" : "flipped");
                         });

TEST(CartonCases, AnOrientationGivenByAConnectionOnTheFoldChoosesLikeTheOperatorsOwn) {
  Vertex vertex;
  vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  YaxMathAxis frame1, frame2;
  bool hasTarget = false;
  double target = 0.0;
  ASSERT_TRUE(vertex.BendBetween(kS1, kS2)->GetDefinition(wall1, frame1, wall2, frame2, hasTarget, target));
  YaxVarCrtConnection* connection = vertex.fold->CreateConnection(vertex.C(2));
  connection->SetType(YaxVarCrtConnection_Bend);
  connection->SetSupports(frame1, wall1->GetFace(), frame2, wall2->GetFace());
  // Only a sign goes through the connection; the angle is still driven by the operator's target on
  // c0. Choosing -1 matters, because a run with no orientation ends in the raised solution and
  // would hide an ignored input.
  connection->SetOrientation(-1);
  ASSERT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_Solved);
  ExpectRow(vertex, kFlipped);
}

// The third crease declared a second time, with its walls the other way round (which leaves its
// angle as it is): an orientation given on that second bend reaches the crease's own bend.
TEST(CartonCases, AnOrientationOnASecondBendOfTheCreaseChoosesTheSolution) {
  for (const VertexRow& row : {kRaised, kFlipped}) {
    SCOPED_TRACE(row.orientation);
    YaxGeometry* second = nullptr;
    const double c2 = 120 * kPi / 180;
    const YaxMathVector along(std::cos(c2), std::sin(c2), 0);
    const YaxMathVector left = along.Cross(YaxMathVector(0, 0, 1));
    // Built on the scene directly because Vertex passes no callback, and the extra bend has to be
    // declared while the scene is being constructed. C() is repeated for the same reason.
    struct : FoldScene {
      using FoldScene::FoldScene;
      YaxGeometry* C(int iCrease) const { return Crease((iCrease + 3) % 4, iCrease); }
    } vertex(VertexBlank({0, 45, 120, 255}), [&](torvane_test::CartonScene& ioScene) {
      // The key is not the crease itself but another edge, the one whose middle is halfway between
      // the points at 120 and 165 degrees on a circle of radius 100. The new bend therefore has a
      // geometry of its own, while its supports and frames place it on c2.
      second = ioScene.Edge([](const YaxMathPoint& iMiddle) {
        const YaxMathPoint expected(50 * (std::cos(120 * kPi / 180) + std::cos(165 * kPi / 180)),
                                    50 * (std::sin(120 * kPi / 180) + std::sin(165 * kPi / 180)), 0);
        return (iMiddle - expected).Norm() < 1e-6;
      });
      YaxCartonLinkDeclaration bend;
      bend.key = second;
      bend.firstSupport = ioScene.panels[kS2];
      bend.secondSupport = ioScene.panels[kS1];
      // The two frames share origin and normal and differ by half a turn about that normal. The
      // vector left lies at 120 - 90 = 30 degrees, on the side of the sector 45-120, so each
      // frame's first axis points towards its own support.
      bend.firstFrame = YaxMathAxis({0, 0, 0}, -1.0 * left, -1.0 * along, {0, 0, 1});
      bend.secondFrame = YaxMathAxis({0, 0, 0}, left, along, {0, 0, 1});
      bend.thickness = 2.0;
      // A failed assertion here leaves only the callback, not the test, which then carries on with
      // the scene as it stands.
      ASSERT_EQ(YaxDesignDeclarations::DeclareCartonBend(ioScene.live, bend), 0);
    });
    ASSERT_NE(second, nullptr);
    vertex.fold->SetReferenceWall(vertex.WallFace(kS3));
    vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
    vertex.fold->AddOrientation(second, row.orientation);
    ASSERT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_Solved);
    // Read between the two sectors, not through the second bend, to prove that the sign has
    // reached the crease's own bend.
    EXPECT_NEAR(vertex.Angle(kS1, kS2), row.c2, kAngle);
    ExpectPointNear(vertex.Placed(kS2, {-50, 0, 0}), row.image);
  }
}

// Inputs on the vertex that are too few, enough, or too many.
struct VertexInputs {
  // The cycle's classification and the run's answer are expected separately because they can
  // disagree: an over-defined cycle is still solved when its targets are checked and found to
  // agree.
  const char* name;
  std::vector<std::pair<int, double>> targets;
  std::vector<std::pair<int, short>> orientations;
  bool check;
  int cycle;
  int run;
};

class VertexInputCounts : public ::testing::TestWithParam<VertexInputs> {};

TEST_P(VertexInputCounts, ClassifyTheCycleAndAnswerTheRun) {
  const VertexInputs& inputs = GetParam();
  Vertex vertex;
  for (const auto& [crease, angle] : inputs.targets) vertex.fold->AddTargetAngle(vertex.C(crease), angle);
  for (const auto& [crease, sign] : inputs.orientations) vertex.fold->AddOrientation(vertex.C(crease), sign);
  vertex.fold->SetCheckTargetAngles(inputs.check);
  EXPECT_EQ(vertex.fold->Run(), inputs.run);
  EXPECT_EQ(vertex.OnlyCycleStatus(), inputs.cycle);
  double angle = 0.0;
  // The answer depends on how far the run got. A refused run gives E_FAIL, a vertex without any
  // input is solved without determining its bends and gives 1, and the other rows must reach the
  // raised solution, even when a single target leaves the choice open.
  const HRESULT answer = vertex.fold->GetBendAngle(vertex.C(1), angle);
  if (inputs.run == YaxVarSheetCartonRun_NotWellDefined || inputs.run == YaxVarSheetCartonRun_InvalidInput)
    EXPECT_EQ(answer, E_FAIL);
  else if (inputs.cycle == YaxVarSheetCartonCycle_Independent)
    EXPECT_EQ(answer, 1);
  else
    ExpectRow(vertex, kRaised);
}

// Two targets agree when they fit one solution: with c0 at pi/3 the raised one has c2 at pi/3 as
// well, whereas pi/4 fits neither. In the last row the cycle counts as well defined, yet the run
// is refused because one crease carries both a target and a sign.
INSTANTIATE_TEST_SUITE_P(
    CartonCases, VertexInputCounts,
    ::testing::Values(
        VertexInputs{"none", {}, {}, false, YaxVarSheetCartonCycle_Independent, YaxVarSheetCartonRun_Solved},
        VertexInputs{"orientationOnly",
                     {},
                     {{2, 1}},
                     false,
                     YaxVarSheetCartonCycle_UnderDefined,
                     YaxVarSheetCartonRun_NotWellDefined},
        VertexInputs{"oneTarget",
                     {{0, kPi / 3}},
                     {},
                     false,
                     YaxVarSheetCartonCycle_SeveralSolutions,
                     YaxVarSheetCartonRun_Solved},
        VertexInputs{"twoTargets",
                     {{0, kPi / 3}, {2, kPi / 3}},
                     {},
                     false,
                     YaxVarSheetCartonCycle_OverDefined,
                     YaxVarSheetCartonRun_NotWellDefined},
        VertexInputs{"twoConsistentTargetsChecked",
                     {{0, kPi / 3}, {2, kPi / 3}},
                     {},
                     true,
                     YaxVarSheetCartonCycle_OverDefined,
                     YaxVarSheetCartonRun_Solved},
        VertexInputs{"twoInconsistentTargetsChecked",
                     {{0, kPi / 3}, {2, kPi / 4}},
                     {},
                     true,
                     YaxVarSheetCartonCycle_OverDefined,
                     YaxVarSheetCartonRun_InvalidInput},
        VertexInputs{"oppositeOrientations",
                     {{0, kPi / 3}},
                     {{1, -1}, {2, -1}},
                     false,
                     YaxVarSheetCartonCycle_TooManyOrientations,
                     YaxVarSheetCartonRun_InvalidInput},
        VertexInputs{"targetAndOrientationOnOneCrease",
                     {{0, kPi / 3}},
                     {{0, 1}},
                     false,
                     YaxVarSheetCartonCycle_WellDefined,
                     YaxVarSheetCartonRun_InvalidInput}),
    [](const ::testing::TestParamInfo<VertexInputs>& iInfo) { return std::string(iInfo.param.name); });

// A target that is no number fails the run: a lone flap's update cannot meet it, and the closed
// form of a vertex refuses it. Nothing is answered afterwards.
TEST(CartonCases, ATargetThatIsNotFiniteFailsTheRun) {
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(bad);
    YaxMathTransformation placement;
    FoldScene tray(torvane_test::TrayBlank());
    tray.fold->SetReferenceWall(tray.WallFace(0));
    // Only the first flap gets the bad value; the others get an ordinary quarter turn, so the
    // failure can be put down to that one target.
    for (int flap = 1; flap <= 4; ++flap)
      tray.fold->AddTargetAngle(tray.Crease(0, flap), flap == 1 ? bad : -kPi / 2);
    EXPECT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_UpdateFailed);
    EXPECT_EQ(tray.fold->GetWallTransformation(tray.WallFace(1), placement), E_FAIL);

    // The same value on a closed loop is refused as input, where the tray's lone flaps fail only
    // at the update.
    Vertex vertex;
    vertex.fold->AddTargetAngle(vertex.C(0), bad);
    vertex.fold->AddOrientation(vertex.C(2), 1);
    EXPECT_EQ(vertex.fold->Run(), YaxVarSheetCartonRun_InvalidInput);
    EXPECT_EQ(vertex.fold->GetWallTransformation(vertex.WallFace(kS2), placement), E_FAIL);
  }
}

TEST(CartonCases, ATargetAndAnOrientationOnOneCreaseFailTheInputCheck) {
  Vertex vertex;
  vertex.fold->AddTargetAngle(vertex.C(0), kPi / 3);
  vertex.fold->AddOrientation(vertex.C(0), 1);
  YaxNoxOutput check;
  // No run is needed to find the conflict: the check looks at the inputs alone.
  EXPECT_EQ(vertex.fold->CheckInput(check), YaxCheckDiagnostic_Error);
}

// The Miura sheet of N x N panels folded by one target on V(1,0)-V(1,1).
struct Miura : FoldScene {
  // The base is built from the argument because n is not yet initialised at that point. By the
  // time the body calls Panel(), n has its value.
  explicit Miura(int iN) : FoldScene(MiuraBlank(iN)), n(iN) {
    fold->SetReferenceWall(WallFace(0));
    fold->AddTargetAngle(Crease(Panel(0, 0), Panel(1, 0)), kPi / 2);
  }
  // Panels are numbered row by row: with n = 3, Panel(1, 2) is 2 * 3 + 1 = 7.
  int Panel(int i, int j) const { return j * n + i; }
  int n;
};

class MiuraFolds : public ::testing::TestWithParam<std::pair<int, YaxMathPoint>> {};

TEST_P(MiuraFolds, EveryCreaseFoldsToItsMountainOrValleyAngle) {
  const int n = GetParam().first;
  Miura miura(n);
  ASSERT_EQ(miura.fold->Run(), YaxVarSheetCartonRun_Solved);
  const auto cycles = miura.Cycles();
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].status, YaxVarSheetCartonCycle_SeveralSolutions);
  EXPECT_EQ(cycles[0].dof, 1);
  // Each inner corner of the sheet is a vertex with its own concurrent cycle, 4 for n = 3 and 81
  // for n = 10, and all of them belong to the one cycle found above.
  EXPECT_EQ(cycles[0].concurrent, (n - 1) * (n - 1));
  // Zig-zag creases V(i,j)-V(i,j+1) between panels (i-1, j) and (i, j); the others between
  // (i, j-1) and (i, j).
  const double zig = 2 * std::atan(0.5);
  for (int j = 0; j < n; ++j)
    for (int i = 1; i < n; ++i) {
      // The sign depends on the column alone, so a zig-zag line is folded the same way along its
      // whole length and its neighbour the other way.
      EXPECT_NEAR(miura.Angle(miura.Panel(i - 1, j), miura.Panel(i, j)), i % 2 ? kPi / 2 : -kPi / 2, kAngle);
      EXPECT_NEAR(miura.Altitude(miura.Panel(i - 1, j), miura.Panel(i, j)), 1.0, kLength);
    }
  // Across the rows the sign alternates in both directions like a chessboard: the crease below
  // panel (0, 1) has an odd sum and folds by -zig, the one below (1, 1) by +zig.
  for (int j = 1; j < n; ++j)
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(miura.Angle(miura.Panel(i, j - 1), miura.Panel(i, j)), (i + j) % 2 ? -zig : zig, kAngle)
          << i << " " << j;
  // The corner farthest from the fixed panel gathers the error of every fold on the way, so it is
  // the strictest single point to compare.
  ExpectPointNear(miura.Placed(miura.Panel(n - 1, n - 1), MiuraCorner(n, n)), GetParam().second);
  EXPECT_LT(miura.ClosureGap(), kClosure);
  ExpectNoLastChance(miura);
}

INSTANTIATE_TEST_SUITE_P(CartonCases, MiuraFolds,
                         ::testing::Values(std::pair{3, YaxMathPoint(110, 107.387150, -6.928203)},
                                           std::pair{10, YaxMathPoint(249.133975, 363.430670, -34.041016)}),
                         [](const ::testing::TestParamInfo<std::pair<int, YaxMathPoint>>& iInfo) {
                           return "N" + std::to_string(iInfo.param.first);
                         });

// The tray of a base and four flaps, its corners webbed by two triangles each.
enum WebPanel { kBase, kRight, kLeft, kTop, kBottom, kFirstWeb };
// The enumerators are panel indices: the base is 0, the flaps are 1 to 4 and the webs start at 5.
// They have to follow the order in which the blank lists its panels.
constexpr WebPanel kFlaps[] = {kRight, kLeft, kTop, kBottom};
struct WebbedTray : FoldScene {
  WebbedTray() : FoldScene(WebbedTrayBlank()) { fold->SetReferenceWall(WallFace(kBase)); }
  // The corner k's triangles beside its x and its y flap, and those flaps.
  static int BesideX(int iCorner) { return kFirstWeb + 2 * iCorner; }
  // Corner 0 has webs 5 and 6, corner 3 has 11 and 12.
  static int BesideY(int iCorner) { return kFirstWeb + 2 * iCorner + 1; }
  // Corners go round from right-top through left-top and left-bottom to right-bottom, so 0 and 3
  // touch the right flap while 0 and 1 touch the top one.
  static int XFlap(int iCorner) { return iCorner == 0 || iCorner == 3 ? kRight : kLeft; }
  static int YFlap(int iCorner) { return iCorner < 2 ? kTop : kBottom; }
  // Gives every corner's diagonal the same positive sign, since the flap targets alone do not say
  // which way a web folds.
  void OrientDiagonals() {
    for (int corner = 0; corner < 4; ++corner)
      fold->AddOrientation(Crease(BesideX(corner), BesideY(corner)), 1);
  }
};

TEST(CartonCases, AWebbedTrayFoldsItsCornersInward) {
  WebbedTray tray;
  for (int flap : kFlaps) tray.fold->AddTargetAngle(tray.Crease(kBase, flap), -kPi / 3);
  tray.OrientDiagonals();
  ASSERT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_Solved);
  const auto cycles = tray.Cycles();
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].status, YaxVarSheetCartonCycle_WellDefined);
  // There are 16 creases: 4 on the base, 8 between flaps and webs, and 4 diagonals. Three closing
  // conditions at each of the four corners take away 12 and leave 4, one for each flap target.
  EXPECT_EQ(cycles[0].dof, 4);
  // Four vertices of five creases each. The parentheses matter, as braces would make a list
  // holding 4 and 5.
  EXPECT_EQ(cycles[0].concurrentSizes, std::vector<int>(4, 5));
  for (int corner = 0; corner < 4; ++corner) {
    EXPECT_NEAR(tray.Angle(tray.BesideX(corner), tray.BesideY(corner)), 2 * kPi / 3, kAngle);
    EXPECT_NEAR(tray.Altitude(tray.BesideX(corner), tray.BesideY(corner)), 0.941760, kLength);
    for (auto [web, flap] : {std::pair{tray.BesideX(corner), tray.XFlap(corner)},
                             std::pair{tray.BesideY(corner), tray.YFlap(corner)}}) {
      EXPECT_NEAR(tray.Angle(flap, web), -1.896924, kAngle) << corner;
      EXPECT_NEAR(tray.Altitude(flap, web), 0.988066, kLength) << corner;
    }
  }
  for (int flap : kFlaps) EXPECT_NEAR(tray.Altitude(kBase, flap), 1.053553, kLength);
  // The hinge stands at 1.053553, so the point lies (30, -1.053553) from it. Turning by -pi/3
  // gives x = 100 + 15 + 0.912403 and z = 1.053553 + 25.980762 - 0.526777 = 26.507538.
  ExpectPointNear(tray.Placed(kRight, {130, 30, 0}), {115.912403, 30, 26.507538});
  ExpectPointNear(tray.Placed(tray.BesideX(0), {130, 90, 0}), {90.171252, 51.324668, 41.369199});
  EXPECT_LT(tray.ClosureGap(), kClosure);
  ExpectNoLastChance(tray);
}

TEST(CartonCases, AWebbedTrayWithThreeTargetsIsUnderDriven) {
  WebbedTray tray;
  // The bottom flap is left without a target, so three angles face four degrees of freedom. The
  // signs on the diagonals choose between solutions and do not make up for the missing angle.
  for (int flap : {kRight, kLeft, kTop}) tray.fold->AddTargetAngle(tray.Crease(kBase, flap), -kPi / 3);
  tray.OrientDiagonals();
  EXPECT_EQ(tray.fold->Run(), YaxVarSheetCartonRun_NotWellDefined);
  const auto cycles = tray.Cycles();
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0].status, YaxVarSheetCartonCycle_UnderDefined);
}

}  // namespace
