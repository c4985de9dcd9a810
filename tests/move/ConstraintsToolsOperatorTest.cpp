// The constraints tools operator on real faces: whether a constraint holds between two supports and
// at what value, the help points of a distance at each pair of extrema, and which extrema two given
// points realise.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "MoveScene.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxTopData.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

using move_test::BoxShape;
using move_test::MoveScene;
using move_test::SceneBase;
using Mode = YaxVarConstraintsToolsRunMode;

constexpr double kTolerance = 1e-6;
// Contract codes, one per support, that tell the operator what to measure from: the face itself,
// its axis, its centre or its direction.
constexpr int kSkin = 0;
constexpr int kAxis = 1;
constexpr int kCenter = 2;
constexpr int kDirection = 3;
// Extrema codes, one per support: the side of a face nearest to the other support, or the
// farthest. The tests pass 0 where no side is asked for, and the dump names it NotSpecified.
constexpr int kNearest = 1;
constexpr int kFarthest = 2;

// Two spheres: radius 5 about the origin and radius 3 about (20, 0, 0).
class TwoSpheres : public SceneBase {
 public:
  // The face first lies on large and second lies on small, so bodies must be passed as {large,
  // small} wherever the faces go as {first, second}.
  YaxBody* small = nullptr;
  YaxBody* large = nullptr;
  YaxCellManifold* first = nullptr;
  YaxCellManifold* second = nullptr;

  TwoSpheres() {
    large = AddBody(BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5).Shape());
    small = AddBody(BRepPrimAPI_MakeSphere(gp_Pnt(20, 0, 0), 3).Shape());
    // A face is picked by a point on it: the tops of the spheres, at z = 5 over the origin and at
    // z = 3 over (20, 0, 0).
    first = large->FaceAt({0, 0, 5});
    second = small->FaceAt({20, 0, 3});
  }
};

// The inputs of one run of the operator, with its results.
struct ToolsRun {
  // Declared before tools because the operator is given its address: members are destroyed in
  // reverse order, so topData outlives the operator.
  YaxTopData topData;
  std::unique_ptr<YaxVarConstraintsToolsOperator> tools;
  // Starts at -1, which differs from the 0 and 1 that the tests expect of a run.
  int code = -1;

  // The three vectors are parallel and the loop follows iGeometries, so iBodies and iContracts
  // need at least as many entries.
  ToolsRun(YaxGeoFactory& ioFactory, int iType, const std::vector<YaxBody*>& iBodies,
           const std::vector<YaxGeometry*>& iGeometries, const std::vector<int>& iContracts)
      : tools(std::make_unique<YaxVarConstraintsToolsOperator>(&ioFactory, &topData)) {
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    YaxListValYaxBoolean skips;
    YaxRawCollint contracts;
    for (std::size_t k = 0; k < iGeometries.size(); ++k) {
      bodies.Append(iBodies[k]);
      geometries.Append(iGeometries[k]);
      // Each support gets its own false flag, which keeps the four lists equally long.
      skips.Append(YaxFalse);
      contracts.Append(iContracts[k]);
    }
    tools->SetInputs(iType, bodies, geometries, skips, contracts);
  }
  // To be called before Run by the modes that compute help points, with one entry per support. The
  // check and specify modes are run without it.
  void Extrema(const std::vector<int>& iTypes) {
    YaxRawCollint types;
    for (int type : iTypes) types.Append(type);
    tools->SetExtremaTypes(types);
  }
  int Run(Mode iMode) {
    // The mode travels as an int, which lets a test pass a number that the enumeration does not
    // name.
    tools->SetRunMode(static_cast<int>(iMode));
    return code = tools->Run();
  }

  // Results of ReadDimension, meaningful only after Run. When the operator refuses its input, the
  // lists are expected to stay empty.
  double value = 0.0;
  YaxListValYaxBoolean flags;
  YaxListValYaxMathPoint points;
  bool satisfied = false;
  void ReadDimension() { tools->GetDimensionAndHelpPoints(value, flags, points, satisfied); }
};

// With centres 20 apart and radii 5 and 3, the near sides are 20 - 5 - 3 = 12 apart and the far
// sides 20 + 5 + 3 = 28. The mixed pairs give 20 - 5 + 3 = 18 and 20 + 5 - 3 = 22, so no two rows
// share a value and a swapped pair would show.
TEST(ConstraintsToolsHelpPoints, EachPairOfExtremaGivesItsDistanceAndPointsOnTheAxis) {
  TwoSpheres scene;
  struct Case {
    int first, second;
    double value, x1, x2;
  };
  // The near and far sides of each sphere on the line of centres.
  const std::vector<Case> cases = {{kNearest, kNearest, 12, 5, 17},
                                   {kNearest, kFarthest, 18, 5, 23},
                                   {kFarthest, kNearest, 22, -5, 17},
                                   {kFarthest, kFarthest, 28, -5, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "extrema " << c.first << ", " << c.second);
    ToolsRun run(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.large, scene.small},
                 {scene.first, scene.second}, {kSkin, kSkin});
    run.Extrema({c.first, c.second});
    ASSERT_EQ(run.Run(Mode::ComputeDistanceAndHelpPoint), 0);
    run.ReadDimension();
    EXPECT_NEAR(run.value, c.value, kTolerance);
    ASSERT_EQ(run.flags.Size(), 2);
    // These lists count from 1: entry 1 belongs to the large sphere and entry 2 to the small one.
    // A true flag says that the support has a help point.
    EXPECT_TRUE(run.flags[1] && run.flags[2]);
    EXPECT_NEAR(run.points[1].GetX(), c.x1, kTolerance);
    EXPECT_NEAR(run.points[2].GetX(), c.x2, kTolerance);
    // A zero distance from the x axis puts the first point on the line of centres, which the x
    // coordinate alone would not show.
    EXPECT_NEAR(std::hypot(run.points[1].GetY(), run.points[1].GetZ()), 0.0, kTolerance);
  }
}

// A centre has no near or far side, so the value is the plain 20 between the centres and both
// flags are false, though each support still has its entry.
TEST(ConstraintsToolsHelpPoints, CentresAreMeasuredBetweenPointsWithoutHelpPoints) {
  TwoSpheres scene;
  ToolsRun run(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.large, scene.small},
               {scene.first, scene.second}, {kCenter, kCenter});
  run.Extrema({0, 0});
  ASSERT_EQ(run.Run(Mode::ComputeHelpPoint), 0);
  run.ReadDimension();
  EXPECT_NEAR(run.value, 20.0, kTolerance);
  ASSERT_EQ(run.flags.Size(), 2);
  EXPECT_FALSE(run.flags[1] || run.flags[2]);
}

TEST(ConstraintsToolsHelpPoints, RefusesExtremaThatDoNotMatchTheSupportsAndAnUnresolvableSecondSupport) {
  TwoSpheres scene;
  ToolsRun fewer(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.large, scene.small},
                 {scene.first, scene.second}, {kSkin, kSkin});
  // No extrema for two supports: the counts differ, so the run answers 1 and leaves the flags
  // empty.
  fewer.Extrema({});
  EXPECT_EQ(fewer.Run(Mode::ComputeHelpPoint), 1);
  fewer.ReadDimension();
  EXPECT_EQ(fewer.flags.Size(), 0);

  // A point cannot be measured against a direction: nothing is appended.
  YaxVertex* corner = nullptr;
  MoveScene box(false);
  YaxListPtrYaxVertex vertices;
  box.A.body->GetVertices(vertices);
  // The list counts from 1, so this is the first vertex of the box.
  corner = vertices[1];
  ToolsRun direction(box.factory, YaxRuxRelationEnum::DistanceConstraint, {box.A.body, box.A.body},
                     {corner, box.A.X0}, {kSkin, kDirection});
  // Two extrema match the two supports here, so the refusal comes from the pair of supports and
  // not from the counts.
  direction.Extrema({0, 0});
  EXPECT_EQ(direction.Run(Mode::ComputeHelpPoint), 1);
  direction.ReadDimension();
  EXPECT_EQ(direction.points.Size(), 0);
}

TEST(ConstraintsToolsHelpPoints, GivenPointsTellWhichExtremaTheyRealise) {
  TwoSpheres scene;
  // Each call builds a new operator, so no extrema are carried over from one set of points to the
  // next.
  auto found = [&](const std::vector<YaxMathPoint>& iPoints) {
    ToolsRun run(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.large, scene.small},
                 {scene.first, scene.second}, {kSkin, kSkin});
    YaxListValYaxMathPoint points;
    for (const YaxMathPoint& point : iPoints) points.Append(point);
    // 18 is the distance from x = 5 to x = 23, the near side of the large sphere to the far side
    // of the small one.
    run.tools->SetValueAndHelpPoints(18.0, points);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this lambda
    // returns one.
    EXPECT_EQ(run.Run(Mode::SpecifyDistance), 0);
    YaxRawCollint types;
    run.tools->GetOutputExtremaTypes(types);
    return std::vector<int>(types.begin(), types.end());
  };
  EXPECT_THAT(found({{5, 0, 0}, {23, 0, 0}}), testing::ElementsAre(kNearest, kFarthest));
  // One point says nothing of the second side; no type is read beyond the points given.
  EXPECT_THAT(found({{5, 0, 0}}), testing::IsEmpty());
}

// A constraint that does not hold is a result and not a failed run: Run answers 0 in each row and
// only the satisfied flag differs. X0 and X1 are parallel and 100 apart, while X0 and Y0 are
// perpendicular, so between those two neither a parallelism nor a distance can hold.
TEST(ConstraintsToolsCheck, ConstraintsBetweenTwoFacesOfABox) {
  MoveScene scene(false);
  const auto& A = scene.A;
  struct Case {
    int type;
    YaxCellManifold* second;
    bool satisfied;
    // A negative value means that the row does not check the measure.
    double value;
  };
  const std::vector<Case> cases = {{YaxRuxRelationEnum::DistanceConstraint, A.X1, true, 100.0},
                                   {YaxRuxRelationEnum::AngularConstraint, A.Y0, true, M_PI / 2},
                                   {YaxRuxRelationEnum::PerpendicularityConstraint, A.Y0, true, -1.0},
                                   {YaxRuxRelationEnum::ParallelismConstraint, A.Y0, false, -1.0},
                                   {YaxRuxRelationEnum::DistanceConstraint, A.Y0, false, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    ToolsRun run(scene.factory, c.type, {A.body, A.body}, {A.X0, c.second}, {kSkin, kSkin});
    ASSERT_EQ(run.Run(Mode::CheckConstraint), 0);
    double value = 0.0;
    // Starts away from the expected -1, so the check passes only if the operator writes the
    // sector.
    int sector = 0;
    bool satisfied = false;
    run.tools->GetSatisfactionResult(value, sector, satisfied);
    EXPECT_EQ(satisfied, c.satisfied);
    EXPECT_EQ(sector, -1);
    if (c.value >= 0.0) {
      EXPECT_NEAR(value, c.value, kTolerance);
    }
    EXPECT_TRUE(run.tools->IsValid());
  }
}

// A box [-50,50]x[-50,50]x[-10,0] whose top is the plane z = 0, with a cylinder of radius 1 along
// x at the height 7, and one along y at the height 14: two axes at right angles 7 apart, one of
// them parallel to the plane.
class AxesOverAPlane : public SceneBase {
 public:
  YaxBody* floor = nullptr;
  YaxCellManifold* top = nullptr;
  YaxBody* alongX = nullptr;
  YaxCellManifold* lateralX = nullptr;
  YaxBody* alongY = nullptr;
  YaxCellManifold* lateralY = nullptr;

  AxesOverAPlane() {
    floor = AddBody(BoxShape(-50, -50, -10, 50, 50, 0));
    top = floor->FaceAt({0, 0, 0});
    alongX = AddBody(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-20, 0, 7), gp_Dir(1, 0, 0)), 1, 40).Shape());
    // Points on top of the cylinders, one radius above their axes: 7 + 1 = 8 here and 14 + 1 = 15
    // below. Each cylinder is 40 long and starts at -20, so the point lies halfway along it.
    lateralX = alongX->FaceAt({0, 0, 8});
    alongY = AddBody(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, -20, 14), gp_Dir(0, 1, 0)), 1, 40).Shape());
    lateralY = alongY->FaceAt({0, 0, 15});
  }
};

// Computing help points also involves a distance, and that must not replace the angle. The axes
// lie 14 - 7 = 7 apart, yet the value must be a right angle; the axis along x lies 7 above the
// plane, yet the value must be 0.
TEST(ConstraintsToolsDimension, AnAngleKeepsItsMeasureWhenItsHelpPointsAreComputed) {
  AxesOverAPlane scene;
  ToolsRun crossing(scene.factory, YaxRuxRelationEnum::AngularConstraint, {scene.alongX, scene.alongY},
                    {scene.lateralX, scene.lateralY}, {kAxis, kAxis});
  crossing.Extrema({0, 0});
  ASSERT_EQ(crossing.Run(Mode::ComputeDistanceAndHelpPoint), 0);
  crossing.ReadDimension();
  EXPECT_NEAR(crossing.value, M_PI / 2, kTolerance);

  // An axis parallel to a plane makes no angle with it, whatever the distance between them.
  ToolsRun parallel(scene.factory, YaxRuxRelationEnum::AngularConstraint, {scene.alongX, scene.floor},
                    {scene.lateralX, scene.top}, {kAxis, kSkin});
  parallel.Extrema({0, 0});
  ASSERT_EQ(parallel.Run(Mode::ComputeDistanceAndHelpPoint), 0);
  parallel.ReadDimension();
  EXPECT_NEAR(parallel.value, 0.0, kTolerance);
}

// Writes the input and output of a run, loads a second operator from the saved input, runs it and
// compares it with the saved output. An input that has lost its end must not load.
TEST(ConstraintsToolsRecord, AReplayedRunGivesTheRecordedOutput) {
  TwoSpheres scene;
  ToolsRun run(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.large, scene.small},
               {scene.first, scene.second}, {kSkin, kSkin});
  run.Extrema({kNearest, kFarthest});
  ASSERT_EQ(run.Run(Mode::ComputeDistanceAndHelpPoint), 0);
  YaxNoxStream input;
  input.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  run.tools->WriteInput(input);
  YaxNoxStream output;
  output.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  run.tools->WriteOutput(output);

  // Read back from the saved bytes, so the loaded operator depends on the record alone. Each
  // stream is given a replay context of its own.
  YaxNoxStream recordedInput(input.Save());
  recordedInput.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  std::unique_ptr<YaxNoxOperator> loaded(YaxLoadYaxVarConstraintsToolsOperator(recordedInput, 1, 3));
  ASSERT_NE(loaded, nullptr);
  // The loaded operator must run before ValidateOutput, which compares its results with the
  // record.
  EXPECT_EQ(loaded->Run(), 0);
  YaxNoxStream recordedOutput(output.Save());
  recordedOutput.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  YaxNoxOutput report;
  EXPECT_TRUE(loaded->ValidateOutput(recordedOutput, report, 3)) << report.Get();
  // The near side of the large sphere and the far side of the small one are 18 apart, so the
  // report shows the replayed value.
  EXPECT_THAT(report.Get(), testing::HasSubstr(" Constraint Value = 18"));

  const std::vector<std::uint8_t> saved = input.Save();
  // Without its last four bytes the record is incomplete, and the loader returns null instead of a
  // partly filled operator.
  YaxNoxStream cut(std::vector<std::uint8_t>(saved.begin(), saved.end() - 4));
  cut.SetReplayContext(std::make_unique<YaxNoxReplayContext>());
  EXPECT_EQ(YaxLoadYaxVarConstraintsToolsOperator(cut, 1, 3), nullptr);
}

TEST(ConstraintsToolsOperator, AnUnknownModeDoesNothingAndNamesOutsideTheTablesAreUnknown) {
  MoveScene scene(false);
  ToolsRun run(scene.factory, YaxRuxRelationEnum::DistanceConstraint, {scene.A.body, scene.A.body},
               {scene.A.X0, scene.A.X1}, {kSkin, kDirection});
  // The direction contract, the extremum 7 and the mode 5 have no name in the dump and each must
  // print as Unknown, while the extremum 0 prints as NotSpecified.
  run.Extrema({0, 7});
  EXPECT_EQ(run.Run(static_cast<Mode>(5)), 1);
  YaxNoxOutput out;
  run.tools->Dump(out);
  const std::string dump = out.Get();
  EXPECT_THAT(dump, testing::HasSubstr(" with contracts skin Unknown ,"));
  EXPECT_THAT(dump, testing::HasSubstr(" and with extrema NotSpecified Unknown ."));
  EXPECT_THAT(dump, testing::HasSubstr(" Unknown run !!! "));
}

}  // namespace
