// The carton model's tables and geometry: objects by key and by index, connections made from
// inputs, internal glues, cycles, angle normalisation, altitude bounds and the order of bends
// along a cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "CartonScene.h"
#include "YaxFailureReport.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "carton/YaxVarCartonModelCycle.h"
#include "model/YaxVarCrtConnectionImp.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;

// Collects the texts of the failed checks reported while it lives.
struct Checks {
  YaxFailureObserver previous;
  std::vector<std::string> texts;
  // The callback appends through this, so the object has to stay in place until the destructor
  // restores the former observer.
  Checks() {
    previous = YaxSetFailureObserver([this](const YaxFailureReport& iReport) {
      if (iReport.kind == YaxFailureKind::CheckFailure) texts.push_back(iReport.text);
    });
  }
  ~Checks() { YaxSetFailureObserver(previous); }
};

// A three-panel strip and an input between its outer panels, the way a host describes a crease
// that the body does not hold.
struct Inputs : CartonScene {
  // Four stations along the strip give three panels of 30 and two creases, so walls 0 and 2 share
  // no crease and an input between them describes a new connection.
  Inputs() : CartonScene({0, 30, 60, 90}, 20) {}
  // The input has no cell, which leaves the two faces as its only link to the body. It is returned
  // by value, so a caller keeps it in a named variable before handing its address to the model.
  // Copies lose the preferred angle and curved axes; neither is set here.
  YaxVarCrtConnectionImp Input(YaxVarCrtConnectionType iType, YaxGeometry* iFirst, YaxGeometry* iSecond) {
    YaxVarCrtConnectionImp input(nullptr, &model);
    input.SetType(iType);
    input.SetSupports(YaxMathAxis(), iFirst, YaxMathAxis(), iSecond);
    return input;
  }
};

// Bends on a cell take the first indices, 0 and 1 here, and one made from an input without a cell
// follows at 2. An index outside the table answers null, which is why GetBend(2) is null before
// the creation and the new bend after it.
TEST(CartonModelTables, BendsByCellThenWithoutCellAreNumberedInCreationOrder) {
  Inputs scene;
  ASSERT_EQ(scene.model.GetNumberOfWalls(), 3);
  ASSERT_EQ(scene.model.GetNumberOfBends(), 2);
  EXPECT_EQ(scene.model.GetWall(0)->GetFace(), scene.panels[0]);
  EXPECT_EQ(scene.model.GetBend(-1), nullptr);
  EXPECT_EQ(scene.model.GetBend(2), nullptr);

  YaxVarCrtConnectionImp input = scene.Input(YaxVarCrtConnection_Bend, scene.panels[0], scene.panels[2]);
  input.SetTargetAngle(0.5);
  input.SetOrientation(-1);
  // The cast relies on a Bend input producing a linear bend; another input type must not be cast
  // this way.
  auto* made = static_cast<YaxVariationalLinearBend*>(scene.model.CreateCartonConnection(&input));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(scene.model.GetBend(2), made);
  EXPECT_EQ(scene.model.FindBendOfInputConnection(&input), made);
  EXPECT_EQ(made->GetCell(), nullptr);
  EXPECT_TRUE(made->HasTargetAngle());
  EXPECT_EQ(made->GetTargetAngle(), 0.5);
  short orientation = 0;
  EXPECT_EQ(made->GetOrientation(orientation), -1);
  EXPECT_NE(made->GetAltitudeLaw(), nullptr);  // the input's default law
  YaxListPtrYaxVariationalWall walls;
  made->GetWalls(walls);
  // The walls come in the order of the input's supports, and the next check makes sure the link
  // also runs back from wall to bend.
  EXPECT_EQ(walls, (YaxListPtrYaxVariationalWall{scene.Wall(0), scene.Wall(2)}));
  EXPECT_TRUE(scene.Wall(2)->Connections().Contains(made));

  // The input follows the activity of what was made from it.
  EXPECT_TRUE(input.IsActive());
  made->SetActive(false);
  EXPECT_FALSE(input.IsActive());
  double angle = 0.0;
  // With its bend switched off the input answers 1, not the S_OK that a set angle gets from an
  // input with nothing made from it.
  EXPECT_EQ(input.GetTargetAngle(angle), 1);

  // An input on a fold cell answers that cell's bend and changes nothing.
  YaxVarCrtConnectionImp onFold(scene.Bend(0)->GetCell(), &scene.model);
  onFold.SetType(YaxVarCrtConnection_Bend);
  onFold.SetTargetAngle(1.0);
  EXPECT_EQ(scene.model.CreateCartonConnection(&onFold), scene.Bend(0));
  EXPECT_FALSE(scene.Bend(0)->HasTargetAngle());
  EXPECT_EQ(scene.model.GetNumberOfBends(), 3);
}

TEST(CartonModelTables, InputWithoutBothSupportsIsReportedAndSkipped) {
  Inputs scene;
  Checks checks;
  // Three incomplete support pairs times two types make the six reports counted below, one for
  // each refused call, and the tables keep their sizes.
  for (auto [first, second] : {std::pair<YaxGeometry*, YaxGeometry*>{nullptr, nullptr},
                               {scene.panels[0], nullptr},
                               {nullptr, scene.panels[1]}}) {
    for (YaxVarCrtConnectionType type : {YaxVarCrtConnection_Bend, YaxVarCrtConnection_CoplanarGlue}) {
      YaxVarCrtConnectionImp input = scene.Input(type, first, second);
      EXPECT_EQ(scene.model.CreateCartonConnection(&input), nullptr);
    }
  }
  EXPECT_EQ(checks.texts.size(), 6u);
  EXPECT_EQ(scene.model.GetNumberOfBends(), 2);
  EXPECT_EQ(scene.model.GetNumberOfGlues(), 0);
  // Both supports are present here, so it is the type that is refused: Glue and CurvedBend inputs
  // give null. These calls come after the reports were counted, so the test leaves open whether
  // they report anything.
  YaxVarCrtConnectionImp glue = scene.Input(YaxVarCrtConnection_Glue, scene.panels[0], scene.panels[1]);
  YaxVarCrtConnectionImp curved =
      scene.Input(YaxVarCrtConnection_CurvedBend, scene.panels[0], scene.panels[1]);
  EXPECT_EQ(scene.model.CreateCartonConnection(&glue), nullptr);
  EXPECT_EQ(scene.model.CreateCartonConnection(&curved), nullptr);
  EXPECT_EQ(scene.model.CreateCartonConnection(nullptr), nullptr);
}

TEST(CartonModelTables, CreatedListFollowsTheInputList) {
  Inputs scene;
  YaxVarCrtConnectionImp first = scene.Input(YaxVarCrtConnection_Bend, scene.panels[0], scene.panels[2]);
  YaxVarCrtConnectionImp second = scene.Input(YaxVarCrtConnection_Bend, scene.panels[2], scene.panels[0]);
  scene.model.AddInputConnection(&first);
  scene.model.AddInputConnection(&second);
  // Done once both inputs are listed, so the created list starts with nothing for either of them.
  scene.model.ResetCreatedConnections();
  EXPECT_EQ(scene.model.GetCreatedConnection(1), nullptr);
  EXPECT_EQ(scene.model.GetCreatedConnection(2), nullptr);
  // Only the second input is made. It fills slot 2 and leaves slot 1 null, which shows that slots
  // are counted from 1 and follow the place in the input list, not the order of creation.
  YaxVariationalConnection* made = scene.model.CreateCartonConnection(&second);
  EXPECT_EQ(scene.model.GetCreatedConnection(1), nullptr);
  EXPECT_EQ(scene.model.GetCreatedConnection(2), made);
  EXPECT_EQ(scene.model.GetCreatedConnection(3), nullptr);

  // Found from the faces of its walls in either order; once the input is cleared it no longer
  // answers for the input.
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[0], scene.panels[2]), made);
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[2], scene.panels[0]), made);
  // Panels 0 and 1 meet at the crease of bend 0, yet the answer is null: this look-up does not
  // return the bend of a body crease.
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[0], scene.panels[1]), nullptr);
  made->ClearInputConnection();
  EXPECT_EQ(scene.model.FindBendOfInputConnection(&second), nullptr);
}

TEST(CartonModelTables, FaceLookUpFollowsMergedWallsAndSkipsSolverWelds) {
  Inputs scene;
  YaxVariationalGlue* weld = scene.model.CreateInternalGlue(scene.Wall(0), scene.Wall(1));
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[0], scene.panels[1]), weld);
  // The same glue is found as long as it has the kind it was created with and is passed over once
  // marked as coming from the solver, so the kind decides and not the walls.
  weld->SetKind(YaxVarGlue_FromSolver);
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[0], scene.panels[1]), nullptr);

  YaxVarCrtConnectionImp input =
      scene.Input(YaxVarCrtConnection_CoplanarGlue, scene.panels[1], scene.panels[2]);
  YaxVariationalConnection* glue = scene.model.CreateCartonConnection(&input);
  ASSERT_NE(glue, nullptr);
  EXPECT_EQ(static_cast<YaxVariationalGlue*>(glue)->GetKind(), YaxVarGlue_Coplanar);
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[2], scene.panels[1]), glue);
  // Walls merged behind a root answer with the root's face.
  scene.Wall(1)->MergeInto(scene.Wall(0));
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[0], scene.panels[2]), glue);
  // Panel 1 now belongs to a merged wall, so asking with its own face finds nothing; callers have
  // to ask with the face of the root.
  EXPECT_EQ(scene.model.FindConnectionBetweenFaces(scene.panels[1], scene.panels[2]), nullptr);
}

TEST(CartonModelTables, RemovedInternalGluesLeaveNoWallAndNoLinkPointingAtThem) {
  Inputs scene;
  YaxVariationalGlue* kept = scene.model.CreateInternalGlue(scene.Wall(0), scene.Wall(1));
  YaxVariationalGlue* first = scene.model.CreateInternalGlue(scene.Wall(1), scene.Wall(2));
  YaxVariationalGlue* second = scene.model.CreateInternalGlue(scene.Wall(0), scene.Wall(2));
  // Chains kept to first to second, so removing the last two has to cut the link that kept holds.
  kept->SetNextGlue(first);
  first->SetNextGlue(second);
  scene.Wall(2)->MergeInto(scene.Wall(1));  // the glues now reach wall 2 through its root

  std::ostringstream trace;
  // The trace goes to a local stream, which has to be detached again before it is destroyed.
  YaxNoxOutput::AttachOut(&trace);
  scene.model.RemoveInternalGlues({first, second});
  YaxNoxOutput::AttachOut(nullptr);
  const std::string t0 = std::to_string(scene.panels[0]->GetPersistentTag());
  const std::string t1 = std::to_string(scene.panels[1]->GetPersistentTag());
  // One line is written for each removed glue, naming walls by the tag of their root's face. Wall
  // 2 now answers as wall 1, so first (walls 1 and 2) prints t1 twice and second (walls 0 and 2)
  // prints t0 and t1.
  EXPECT_EQ(trace.str(),
            " wall " + t1 + "  and  wall " + t1 + "  and .\n wall " + t0 + "  and  wall " + t1 + "  and .\n");
  EXPECT_EQ(scene.model.GetNumberOfGlues(), 1);
  EXPECT_EQ(kept->GetNextGlue(), nullptr);
  // Goes through the merged wall 2 as well as its root, since a removed glue left in either list
  // would be a dangling pointer.
  for (int k = 0; k < 3; ++k)
    for (YaxVariationalConnection* connection : scene.Wall(k)->Connections())
      EXPECT_TRUE(connection == kept || connection->IsBend());
}

TEST(CartonModelTables, FixedWallsSpreadThroughWeldsOnly) {
  Inputs scene;
  scene.model.CreateInternalGlue(scene.Wall(0), scene.Wall(1));
  YaxVarCrtConnectionImp input =
      scene.Input(YaxVarCrtConnection_CoplanarGlue, scene.panels[1], scene.panels[2]);
  scene.model.CreateCartonConnection(&input);
  // The spread needs a fixed wall to start from, so the reference is set before it runs.
  scene.Reference(0);
  scene.model.SpreadFixedWallsThroughGlues();
  EXPECT_TRUE(scene.Wall(1)->IsFixed());
  // Wall 2 touches the fixed wall 1 through a coplanar glue and through the second crease, and
  // neither carries the fixing on; only the internal glue between walls 0 and 1 did.
  EXPECT_FALSE(scene.Wall(2)->IsFixed());
}

// A cycle that reports what the model asks of it.
struct TestCycle : YaxVarCartonModelCycle {
  bool empty;
  int index = 0;
  // A counter owned by the test and shared by its cycles, so resets can be added up across them;
  // it has to outlive the model's use of the cycles.
  int* resets;
  TestCycle(bool iEmpty, int* ioResets) : empty(iEmpty), resets(ioResets) {}
  int GetStatus() override { return YaxVarSheetCartonCycle_Independent; }
  bool IsEmpty() const override { return empty; }
  void SetIndex(int iIndex) override { index = iIndex; }
  void UpdatePairIndices() override {}
  void ResetAnalyticCycles() override { ++*resets; }
};

TEST(CartonModelTables, PurgeRenumbersTheCyclesLeft) {
  Inputs scene;
  int resets = 0;
  for (bool empty : {false, true, false}) scene.model.AddCycle(std::make_unique<TestCycle>(empty, &resets));
  // Taken before the purge, so the check below can show that the same object moved from number 3
  // to number 2. Cycle numbers start at 1.
  YaxVarCartonModelCycle* third = scene.model.GetCycle(3);
  scene.model.PurgeEmptyCycles();
  ASSERT_EQ(scene.model.GetNumberOfCycles(), 2);
  EXPECT_EQ(scene.model.GetCycle(2), third);
  EXPECT_EQ(static_cast<TestCycle*>(scene.model.GetCycle(1))->index, 1);
  EXPECT_EQ(static_cast<TestCycle*>(third)->index, 2);
  scene.model.ResetSolverObjects();
  // One reset for each of the two cycles left; the purged one is no longer reached.
  EXPECT_EQ(resets, 2);

  // A bend of an independent cycle is not determined by the solve.
  scene.Bend(0)->SetCycleIndex(2);
  EXPECT_FALSE(scene.Bend(0)->IsDetermined());
}

TEST(CartonModelGeometry, AnglesAreBroughtIntoMinusPiToPi) {
  YaxGeoFactory factory;
  YaxVariationalCartonModel model(&factory);
  const double e = model.GetAngularTolerance();
  // Whole turns are taken off until the angle is in range: 3 pi/2 becomes 3 pi/2 - 2 pi = -pi/2.
  // Both ends are kept as they are, so -pi does not turn into pi, and an angle within the angular
  // tolerance below pi is moved onto it.
  const struct {
    double in, out;
  } table[] = {{0, 0},
               {3 * kPi / 2, -kPi / 2},
               {-3 * kPi / 2, kPi / 2},
               {kPi - e / 2, kPi},
               {-kPi, -kPi},
               {5 * kPi, kPi},
               {2 * kPi, 0},
               {7.0, 7.0 - 2 * kPi},
               {-kPi / 3, -kPi / 3}};
  for (const auto& row : table) EXPECT_NEAR(model.NormalizeCartonAngle(row.in), row.out, 1e-12) << row.in;
  EXPECT_EQ(model.NormalizeCartonAngle(kPi - e / 2), kPi);  // exactly pi
}

TEST(CartonModelGeometry, AltitudeBoundsOfAnAngle) {
  YaxGeoFactory factory;
  YaxVariationalCartonModel model(&factory);
  model.SetThickness(2.0);
  const double t = 2.0;
  // Up to a quarter turn either way the upper bound is the full thickness. The lower bound,
  // checked next, stays 0 over a longer range, from -pi/2 up to pi.
  for (double a : {-kPi / 2, 0.0, 1.0, kPi / 2}) EXPECT_EQ(model.GetMaxAltitude(a), t) << a;
  for (double a : {-kPi / 2, 0.0, 2.0, kPi}) EXPECT_EQ(model.GetMinAltitude(a), 0.0) << a;
  // T cot(a/2) above pi/2, T (1 + cot(a/2)) below -pi/2, continuous into the tangent forms at +-pi.
  EXPECT_NEAR(model.GetMaxAltitude(2 * kPi / 3), t / std::tan(kPi / 3), 1e-12);
  // With t = 2 and cot(pi/3) = 0.57735, the upper bound at 2 pi/3 is 1.1547 and the lower bound at
  // -2 pi/3 is 0.8453. At a quarter turn the cotangent is 1 in size, so both formulas join the
  // flat values t and 0.
  EXPECT_NEAR(model.GetMinAltitude(-2 * kPi / 3), t * (1 - 1 / std::tan(kPi / 3)), 1e-12);
  EXPECT_NEAR(model.GetMaxAltitude(kPi), 0.0, 1e-12);
  EXPECT_NEAR(model.GetMinAltitude(-kPi), t, 1e-12);
  // Close to pi, cot(a/2) equals tan((pi - a)/2), so an angle 1e-5 short of pi gives 2 *
  // tan(0.5e-5), about 1e-5.
  EXPECT_NEAR(model.GetMaxAltitude(kPi - 1e-5), t * std::tan(0.5e-5), 1e-12);
  // The two bounds are about 2e-4 and 1e-5, so they differ by 1.9e-4; a jump between the forms
  // would exceed the 1e-3 allowed.
  EXPECT_NEAR(model.GetMaxAltitude(kPi - 2e-4), model.GetMaxAltitude(kPi - 1e-5), 1e-3);
}

TEST(CartonModelGeometry, BendsAreOrderedAlongTheirCycle) {
  // Four walls in a row, with bend k between walls k and k + 1.
  CartonScene strip({0, 10, 20, 30, 40}, 10);
  YaxVariationalBend* b0 = strip.Bend(0);
  YaxVariationalBend* b1 = strip.Bend(1);
  YaxVariationalBend* b2 = strip.Bend(2);
  YaxListPtrYaxVariationalBend ordered;
  // An empty list is not an error but has its own code, S_FALSE, so callers must not test for S_OK
  // alone if they accept it.
  EXPECT_EQ(YaxVariationalCartonModel::OrderBendsAlongCycle({}, ordered), S_FALSE);
  // The bends are given out of order and come back chained by the walls they share: b0 and b1
  // share wall 1, b1 and b2 share wall 2.
  EXPECT_EQ(YaxVariationalCartonModel::OrderBendsAlongCycle({b0, b2, b1}, ordered), S_OK);
  EXPECT_EQ(ordered, (YaxListPtrYaxVariationalBend{b0, b1, b2}));
  ordered.RemoveAll();
  EXPECT_EQ(YaxVariationalCartonModel::OrderBendsAlongCycle({b2}, ordered), S_OK);
  EXPECT_EQ(ordered.Size(), 1);
  // Two creases that share no wall cannot be chained; both are still listed.
  ordered.RemoveAll();
  // b0 ends on wall 1 and b2 starts on wall 2, so the walk breaks. On E_FAIL the list is still
  // filled, and the return code is the only sign that its order is not a chain.
  EXPECT_EQ(YaxVariationalCartonModel::OrderBendsAlongCycle({b0, b2}, ordered), E_FAIL);
  EXPECT_EQ(ordered, (YaxListPtrYaxVariationalBend{b0, b2}));
  // A weld between the walls that lie apart lets the walk go on.
  strip.model.CreateInternalGlue(strip.Wall(1), strip.Wall(2));
  ordered.RemoveAll();
  EXPECT_EQ(YaxVariationalCartonModel::OrderBendsAlongCycle({b0, b2}, ordered), S_OK);
}

TEST(CartonModelGeometry, BendsGroupedBehindTheirFirst) {
  CartonScene strip({0, 10, 20, 30}, 10);
  YaxVariationalBend* b0 = strip.Bend(0);
  YaxVariationalBend* b1 = strip.Bend(1);
  YaxListPtrYaxVariationalBend group{b0};
  AppendUniqueItem(group, b0);
  const YaxListPtrYaxVariationalBend more{b1, b0, b1};
  // Of b1, b0, b1 only the first b1 is new, so the group becomes b0, b1 with the order of first
  // appearance kept.
  MergeItems(group, &more);
  // A null list is accepted and adds nothing; the cast gives the bare nullptr the list type.
  MergeItems(group, static_cast<const YaxListPtrYaxVariationalBend*>(nullptr));
  EXPECT_EQ(group, (YaxListPtrYaxVariationalBend{b0, b1}));
  EXPECT_TRUE(ContainsItem(group, b1));
  // The first bend of the list becomes the representative of the others, so the order built above
  // decides which one it is.
  MakeBendsEquivalent(group);
  EXPECT_TRUE(b0->IsRepresentative());
  int sign = 0;
  EXPECT_EQ(b1->GetEquivalentBend(&sign), b0);
  EXPECT_EQ(sign, 1);  // frames of both creases have the same normals
  EXPECT_EQ(strip.model.GetEquivalentBendCell(b1->GetCell()), b0->GetCell());
}

TEST(CartonModelTables, ConnectionsAreRecordedByCellOrByTheirWallsFaces) {
  Inputs scene;
  YaxVarCrtConnectionImp input = scene.Input(YaxVarCrtConnection_Bend, scene.panels[0], scene.panels[2]);
  YaxVariationalConnection* internal = scene.model.CreateCartonConnection(&input);
  YaxMathStream stream;
  scene.Bend(0)->StreamWalls(stream);
  internal->StreamWalls(stream);
  std::vector<YaxULONG32> read;
  // Reads until the stream has no more numbers, so a surplus value would show up in the comparison
  // too.
  for (YaxULONG32 value = 0; stream.ReadULong(value) == S_OK;) read.push_back(value);
  // Each connection takes two numbers: a bend on a cell writes the cell's tag and then 0, one
  // without a cell writes the tags of its two walls' faces.
  EXPECT_EQ(read, (std::vector<YaxULONG32>{scene.Bend(0)->GetCell()->GetPersistentTag(), 0,
                                           scene.panels[0]->GetPersistentTag(),
                                           scene.panels[2]->GetPersistentTag()}));
}

TEST(CartonModelGeometry, BendsSortByTheSizeOfTheirFold) {
  CartonScene strip({0, 10, 20, 30}, 10);
  auto turn = [](double iX, double iAngle) {
    return YaxMathTransformation(iAngle, YaxMathLine(YaxMathPoint(iX, 0, 1), YaxMathVector(0, 1, 0)));
  };
  // Each wall turns about its crease from where the wall before it went.
  const YaxMathTransformation p1 = turn(10, -0.3);
  // The axis at x = 20 is that of the unfolded strip, so the turn about it has to act first and p1
  // then carries the result. The fold at the second crease is then 0.1 whatever p1 is.
  const YaxMathTransformation p2 = p1 * turn(20, 0.1);
  strip.Wall(1)->ApplyMotion(p1);
  strip.Wall(2)->ApplyMotion(p2);
  YaxListPtrYaxVariationalBend bends{strip.Bend(0), strip.Bend(1)};
  // The third bend comes from another scene, so the sort has to work from the bends alone and not
  // from one model's table.
  CartonScene more({0, 10, 20}, 10);
  more.Wall(1)->ApplyMotion(turn(10, 0.2));
  bends.Append(more.Bend(0));
  YaxVariationalBend::SortByAbsoluteAngle(bends);
  // Sizes 0.1, 0.2 and 0.3 go in rising order, so the fold of -0.3 comes last although its signed
  // value is the smallest.
  EXPECT_EQ(bends, (YaxListPtrYaxVariationalBend{strip.Bend(1), more.Bend(0), strip.Bend(0)}));
  // This list counts from 1, so 3 is the last item. The angle keeps its sign; only the comparison
  // uses the size.
  EXPECT_NEAR(bends[3]->GetCurrentAngle(), -0.3, 1e-9);
}

TEST(CartonModelTables, InternalGluesJoinTheParentsFromTheMultiCycleLevelOn) {
  for (const bool newest : {true, false}) {
    Inputs scene;
    YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
    // The second pass runs at an older modeler level, where the glue keeps the walls it is given
    // instead of taking their roots.
    if (!newest) configuration->SetModelerLevel(YaxNoxVersionLevel_Var_HingeForAngleConstraints);
    scene.model.SetSoftwareConfiguration(configuration);
    scene.Wall(1)->MergeInto(scene.Wall(0));
    YaxVariationalGlue* glue = scene.model.CreateInternalGlue(scene.Wall(1), scene.Wall(2));
    // Wall 1 was merged into wall 0 beforehand; without that merge both levels would give the same
    // wall and the test would show nothing.
    EXPECT_EQ(glue->GetFirstWall(), newest ? scene.Wall(0) : scene.Wall(1));
    EXPECT_EQ(glue->GetKind(), YaxVarGlue_FromBody);
    // Detached from the model before the release, so the model holds no pointer to a configuration
    // that may be gone.
    scene.model.SetSoftwareConfiguration(nullptr);
    configuration->Release();
  }
}

}  // namespace
