// Patterns of holes: through the variational manager (a moved instance re-spaces the pattern, the
// global modification reports the new step, a draft reports its new pulling direction), and the
// pattern entity, its spacing update and its construction from a navigator on a model of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ChildProcess.h"
#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxDesignDeclarations.h"
#include "YaxGlobalDRepModification.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "bridge/VarTezVariable.h"
#include "design/YaxVariationalDRepManager.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

using namespace move_test;

constexpr double kTolerance = 1e-6;
constexpr double kHoleRadius = 3.0;
constexpr double kThickness = 10.0;

// A plate of thickness 10 on z = 0 with round holes along z at the given centres.
TopoDS_Shape PlateWithHolesAt(double iX0, double iY0, double iX1, double iY1,
                              const std::vector<YaxMathPoint>& iCentres) {
  std::vector<gp_Pnt> centres;
  for (const YaxMathPoint& centre : iCentres) centres.emplace_back(centre.GetX(), centre.GetY(), 0.0);
  return torvane_test::PlateWithHolesAt(iX0, iX1, iY0, iY1, centres, kHoleRadius, kThickness);
}

// Four holes declared as one pattern of the plate.
class HolePattern : public SceneBase {
 public:
  YaxBody* plate = nullptr;
  std::vector<YaxMathPoint> centres;
  std::vector<YaxCellManifold*> holes;
  YaxCellManifoldGroup* group = nullptr;

  // Holes listed in iMissing are left out of the declaration: those instances are missing.
  HolePattern(std::vector<YaxMathPoint> iCentres, double iHalfSize, const YaxPatternDeclaration& iPattern,
              const std::vector<int>& iMissing = {})
      : centres(std::move(iCentres)) {
    plate = AddBody(PlateWithHolesAt(-iHalfSize, -iHalfSize, iHalfSize, iHalfSize, centres));
    for (const YaxMathPoint& centre : centres)
      holes.push_back(
          plate->FaceAt(YaxMathPoint(centre.GetX() + kHoleRadius, centre.GetY(), kThickness / 2)));
    // Positions 0, 1, 2, ... unless the declaration gives them.
    YaxPatternDeclaration declaration = iPattern;
    declaration.references.Append(holes[0]);
    declaration.images.assign(1, {});
    for (std::size_t k = 0; k < holes.size(); ++k) {
      if (iPattern.positions.empty()) declaration.positions.push_back(static_cast<short>(k));
      YaxDesignFaces image;
      if (k > 0 && std::find(iMissing.begin(), iMissing.end(), static_cast<int>(k)) == iMissing.end())
        image.Append(holes[k]);
      declaration.images[0].push_back(image);
    }
    EXPECT_EQ(YaxDesignDeclarations::DeclarePattern(YaxLiveBody::GetLiveBody(plate), declaration, &group),
              S_OK);
  }

  // Where the axis of hole k passes through z = 0 after the run.
  YaxMathPoint CentreAfter(const MoveResult& iMoves, int iHole) const {
    const std::optional<YaxMathTransformation> move = iMoves.MoveOf(holes[static_cast<std::size_t>(iHole)]);
    return move ? *move * centres[static_cast<std::size_t>(iHole)] : centres[static_cast<std::size_t>(iHole)];
  }
};

YaxPatternDeclaration Linear(bool iFixedSpacing = false) {
  YaxPatternDeclaration pattern;
  pattern.type = 0;
  pattern.step = YaxMathVector(20, 0, 0);
  pattern.fixedSpacing = iFixedSpacing;
  return pattern;
}

// Holes at x = 10, 30, 50, 70 on the x axis.
HolePattern LinearHoles(bool iFixedSpacing = false) {
  return HolePattern({{10, 0, 0}, {30, 0, 0}, {50, 0, 0}, {70, 0, 0}}, 90.0, Linear(iFixedSpacing));
}

// Holes on radius 40 at 0, 30, 60 and 90 degrees, a step of 30 degrees about z.
HolePattern CircularHoles() {
  YaxPatternDeclaration pattern;
  pattern.type = 1;
  pattern.axis = YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  pattern.angle = Degrees(30);
  std::vector<YaxMathPoint> centres;
  for (int k = 0; k < 4; ++k)
    centres.emplace_back(40 * std::cos(Degrees(30 * k)), 40 * std::sin(Degrees(30 * k)), 0);
  return HolePattern(centres, 50.0, pattern);
}

// What the general output received during a run.
class CapturedOutput {
 public:
  CapturedOutput() { YaxNoxOutput::AttachOut(&_text); }
  ~CapturedOutput() { YaxNoxOutput::AttachOut(nullptr); }
  std::string Text() const { return _text.str(); }

 private:
  std::ostringstream _text;
};

// The entries of the run's global modification, which the test takes over.
std::unique_ptr<YaxGlobalDRepModification> GlobalModificationOf(ManagerSession& ioSession) {
  YaxGlobalDRepModification* record = nullptr;
  ioSession->GetGlobalModification(record);
  return std::unique_ptr<YaxGlobalDRepModification>(record);
}

void ExpectPointNear(const YaxMathPoint& iActual, const YaxMathPoint& iExpected) {
  EXPECT_NEAR(iActual.DistanceTo(iExpected), 0.0, kTolerance)
      << "(" << iActual.GetX() << ", " << iActual.GetY() << ", " << iActual.GetZ() << ")";
}

// ---- Linear pattern

// The first hole stays and the second is moved along the step: the pattern takes the new spacing,
// and the record holds the new step. A later run of the same manager starts again from the declared
// pattern, its spacing update running before its solve.
TEST(ManagerPattern, MovingTheSecondHoleReSpacesTheLinearPattern) {
  HolePattern scene = LinearHoles();
  ManagerSession session(scene);
  for (const double drag : {5.0, 10.0}) {
    SCOPED_TRACE(drag);
    const double spacing = 20 + drag;
    session.Move(scene.holes[0], YaxMathTransformation());
    session.Move(scene.holes[1], Translation(drag, 0, 0));
    CapturedOutput output;
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    for (int k = 0; k < 4; ++k)
      ExpectPointNear(scene.CentreAfter(moves, k), YaxMathPoint(10 + spacing * k, 0, 0));
    EXPECT_THAT(output.Text(),
                ::testing::HasSubstr("new target spacing = " + std::to_string(static_cast<int>(spacing))));

    const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(session);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->GetNumberOfEntries(), 1);
    const YaxGlobalDRepModification::Entry* entry = record->GetEntry(1);
    EXPECT_EQ(entry->key, PatternUnitaryTransfoKey);
    EXPECT_EQ(entry->manifold, scene.group);
    ExpectPointNear(entry->transformation * YaxMathPoint(0, 0, 0), YaxMathPoint(spacing, 0, 0));
    EXPECT_TRUE(entry->transformation.GetMatrix() == YaxMath3x3Matrix());
  }
}

// The second hole moved aside turns the pattern's direction: the whole pattern turns with it and
// takes the new spacing, and the new step runs from the first hole to the second.
TEST(ManagerPattern, MovingTheSecondHoleAsideTurnsThePattern) {
  HolePattern scene = LinearHoles();
  ManagerSession session(scene);
  session.Move(scene.holes[0], YaxMathTransformation());
  session.Move(scene.holes[1], Translation(0, 5, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  for (int k = 0; k < 4; ++k)
    ExpectPointNear(scene.CentreAfter(moves, k), YaxMathPoint(10 + 20 * k, 5 * k, 0));
  const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(session);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->GetNumberOfEntries(), 1);
  ExpectPointNear(record->GetEntry(1)->transformation * YaxMathPoint(0, 0, 0), YaxMathPoint(20, 5, 0));
}

// Every hole moved alike moves the pattern as a whole: its step stays, so nothing is recorded.
TEST(ManagerPattern, HolesMovedAlikeMoveThePatternWhole) {
  HolePattern scene = LinearHoles();
  ManagerSession session(scene);
  for (YaxCellManifold* hole : scene.holes) session.Move(hole, Translation(0, 7, 0));
  CapturedOutput output;
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  for (int k = 0; k < 4; ++k) ExpectPointNear(scene.CentreAfter(moves, k), YaxMathPoint(10 + 20 * k, 7, 0));
  EXPECT_THAT(output.Text(), ::testing::Not(::testing::HasSubstr("new target spacing = ")));
  EXPECT_THAT(output.Text(), ::testing::HasSubstr(" modif on pattern skipped \n"));
  const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(session);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetNumberOfEntries(), 0);
}

// A single move is the common move of the model: nothing is measured, and the solver finds the
// spacing itself, unless the pattern's spacing is fixed.
TEST(ManagerPattern, WithTheFirstHoleFrozenTheSolverFindsTheSpacing) {
  {
    HolePattern scene = LinearHoles();
    ManagerSession session(scene);
    session.Freeze({scene.holes[0]});
    session.Move(scene.holes[1], Translation(5, 0, 0));
    CapturedOutput output;
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    for (int k = 0; k < 4; ++k) ExpectPointNear(scene.CentreAfter(moves, k), YaxMathPoint(10 + 25 * k, 0, 0));
    EXPECT_THAT(output.Text(), ::testing::Not(::testing::HasSubstr("new target spacing = ")));
  }
  HolePattern scene = LinearHoles(true);
  ManagerSession session(scene);
  session.Freeze({scene.holes[0]});
  session.Move(scene.holes[1], Translation(5, 0, 0));
  EXPECT_EQ(session.Run(), 2);
  EXPECT_EQ(session.Error().id, "VariationalError_ImpossibleMove_9000");
}

// The second instance is missing: a copy of the first at its nominal place stands for it, and
// there is no second hole to measure a spacing from. The solver finds it from the moves.
TEST(ManagerPattern, AMissingSecondInstanceLeavesTheSpacingToTheSolver) {
  HolePattern scene({{10, 0, 0}, {30, 0, 0}, {50, 0, 0}, {70, 0, 0}}, 90.0, Linear(), {1});
  ManagerSession session(scene);
  session.Move(scene.holes[0], YaxMathTransformation());
  session.Move(scene.holes[2], Translation(10, 0, 0));
  CapturedOutput output;
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  ExpectPointNear(scene.CentreAfter(moves, 3), YaxMathPoint(85, 0, 0));
  EXPECT_THAT(output.Text(), ::testing::Not(::testing::HasSubstr("new target spacing = ")));
}

// A deviated instance keeps its offset from its nominal place while the pattern is re-spaced.
TEST(ManagerPattern, ADeviatedHoleKeepsItsOffset) {
  YaxPatternDeclaration declaration = Linear();
  declaration.deviations = {YaxMathTransformation(), YaxMathTransformation(), Translation(0, 0.5, 0),
                            YaxMathTransformation()};
  HolePattern scene({{10, 0, 0}, {30, 0, 0}, {50, 0.5, 0}, {70, 0, 0}}, 90.0, declaration);
  ManagerSession session(scene);
  session.Move(scene.holes[0], YaxMathTransformation());
  session.Move(scene.holes[1], Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  ExpectPointNear(scene.CentreAfter(moves, 2), YaxMathPoint(60, 0.5, 0));
  ExpectPointNear(scene.CentreAfter(moves, 3), YaxMathPoint(85, 0, 0));
}

// The second hole sits 2 further along than its nominal place: the pattern uses the copy at the
// nominal place, and the new step, in this run and in a later one, is read from there.
TEST(ManagerPattern, ADeviatedSecondHoleGivesTheStepFromItsNominalPlace) {
  YaxPatternDeclaration declaration = Linear();
  declaration.deviations = {YaxMathTransformation(), Translation(2, 0, 0), YaxMathTransformation(),
                            YaxMathTransformation()};
  HolePattern scene({{10, 0, 0}, {32, 0, 0}, {50, 0, 0}, {70, 0, 0}}, 90.0, declaration);
  ManagerSession session(scene);
  for (const double drag : {10.0, 20.0}) {
    SCOPED_TRACE(drag);
    const double spacing = 20 + drag / 2;
    session.Move(scene.holes[0], YaxMathTransformation());
    session.Move(scene.holes[2], Translation(drag, 0, 0));
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    ExpectPointNear(scene.CentreAfter(moves, 1), YaxMathPoint(12 + spacing, 0, 0));
    ExpectPointNear(scene.CentreAfter(moves, 3), YaxMathPoint(10 + 3 * spacing, 0, 0));
    const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(session);
    ASSERT_TRUE(record);
    const YaxGlobalDRepModification::Entry* step = nullptr;
    for (int i = 1; i <= record->GetNumberOfEntries(); ++i)
      if (record->GetEntry(i)->manifold == scene.group) step = record->GetEntry(i);
    ASSERT_TRUE(step);
    ExpectPointNear(step->transformation * YaxMathPoint(0, 0, 0), YaxMathPoint(spacing, 0, 0));
  }
}

// ---- Circular pattern

TEST(ManagerPattern, TurningTheFirstHolesOpensTheCircularStep) {
  HolePattern scene = CircularHoles();
  ManagerSession session(scene);
  const YaxMathVector z(0, 0, 1);
  for (int k = 0; k < 3; ++k)
    session.Move(scene.holes[static_cast<std::size_t>(k)], Rotation(Degrees(10 * k), {}, z));
  ASSERT_EQ(session.Run(), 0);
  const MoveResult moves = session.Results();
  ExpectPointNear(scene.CentreAfter(moves, 3), YaxMathPoint(-20, 34.641016151377549, 0));

  const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(session);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->GetNumberOfEntries(), 1);
  const YaxGlobalDRepModification::Entry* entry = record->GetEntry(1);
  double angle = 0.0;
  YaxMathLine axis;
  ASSERT_TRUE(entry->transformation.IsRotation(angle, axis, 0.0));
  EXPECT_NEAR(angle * (axis.GetDirection() * z), Degrees(40), kTolerance);
  EXPECT_NEAR(axis.DistanceTo(YaxMathPoint(0, 0, 0)), 0.0, kTolerance);
}

// ---- Draft

// Box A with its side X1 declared a draft pulled along +z from the floor Z0 (and from the top too
// when asked); the floor turns 10 degrees about the x axis.
struct DraftRun {
  MoveScene scene{false};
  ManagerSession session{scene};
  CapturedOutput output;
  int result = -1;

  explicit DraftRun(bool iTwoContexts = false) {
    YaxDraftDeclaration draft;
    draft.faces.Append(scene.A.X1);
    draft.neutrals.Append(scene.A.Z0);
    if (iTwoContexts) draft.neutrals.Append(scene.A.Z1);
    draft.pullingDirection = YaxMathVector(0, 0, 1);
    EXPECT_EQ(YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(scene.A.body), draft), S_OK);
    session.Move(scene.A.Z0, Rotation(Degrees(10), {0, 0, 0}, {1, 0, 0}));
    result = session.Run();
  }
};

TEST(ManagerDraft, TheGlobalModificationGivesTheTurnedPullingDirectionOnce) {
  DraftRun run;
  ASSERT_EQ(run.result, 0);
  EXPECT_THAT(run.output.Text(), ::testing::HasSubstr("Ajout du draft "));
  const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(run.session);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->GetNumberOfEntries(), 1);
  const YaxGlobalDRepModification::Entry* entry = record->GetEntry(1);
  EXPECT_EQ(entry->key, DraftPullingDirKey);
  EXPECT_EQ(entry->manifold, run.scene.A.X1);
  EXPECT_TRUE(entry->isVector);
  EXPECT_NEAR((entry->vector - YaxMathVector(0, -std::sin(Degrees(10)), std::cos(Degrees(10)))).Norm(), 0.0,
              kTolerance);
  EXPECT_FALSE(GlobalModificationOf(run.session));
}

TEST(ManagerDraft, ADraftWithTwoContextsReportsNoDirection) {
  DraftRun run(true);
  EXPECT_THAT(run.output.Text(), ::testing::HasSubstr("Ajout du draft "));
  const std::unique_ptr<YaxGlobalDRepModification> record = GlobalModificationOf(run.session);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->GetNumberOfEntries(), 0);
}

// The child process runs the first draft test's scene with the switch's variable defined, which
// turns the draft propagation off.
TEST(ManagerDraft, WithoutAdvancedStampNoDraftIsAdded) {
  if (!YaxVarSwitches().Mep_AdvancedStamp) {
    DraftRun run;
    EXPECT_THAT(run.output.Text(), ::testing::Not(::testing::HasSubstr("Ajout du draft ")));
    return;
  }
  const torvane::testing::ChildResult child = torvane::testing::RunChild(
      {torvane::testing::SelfProgram(), "--gtest_filter=ManagerDraft.WithoutAdvancedStampNoDraftIsAdded"},
      {"Mep_AdvancedStamp=1"});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  EXPECT_THAT(child.output, ::testing::HasSubstr("[  PASSED  ] 1 test"));
}

// ---- The pattern entity

// A two-instance pattern on a model of its own: an axis through the origin, two instance shadows A
// and B (lines along y through the origin and through (20, 0, 0)) that a solve may move by MA and MB,
// and a step of k positions between them, with a spacing of 20.
struct TwoInstances {
  YaxGeoFactory factory;
  YaxTopData topData;
  YaxVariationalModel model{&factory, &topData};
  VarTezGeometry a, b;
  std::unique_ptr<YaxVariationalPattern> pattern;

  static VarTezGeometry Line(YaxVariationalModel& ioModel, const YaxMathVector& iDirection,
                             const YaxMathPoint& iOrigin = {}) {
    const double coordinates[6] = {iOrigin.GetX(),    iOrigin.GetY(),    iOrigin.GetZ(),
                                   iDirection.GetX(), iDirection.GetY(), iDirection.GetZ()};
    const double parameters[2] = {0, 0};
    return VarTezGeometry(&ioModel, YaxTezType::Line, coordinates, parameters);
  }
  TwoInstances(YaxTezType iType, const YaxMathVector& iAxis, double iPositions)
      : a(Line(model, {0, 1, 0})), b(Line(model, {0, 1, 0}, {20, 0, 0})) {
    YaxVariationalPattern::Parts parts;
    const VarTezGeometry axis = Line(model, iAxis);
    parts.reference = std::make_unique<YaxVariationalInternalGeometry>(
        &model, &axis, YaxVariationalInternalGeometry::kConstruction);
    parts.spacing = std::make_unique<VarTezVariable>();
    parts.spacing->SetValue(20.0 / iPositions);
    parts.steps.push_back(std::make_unique<VarTezVariable>());
    parts.steps.front()->SetValue(20.0);
    parts.equations.push_back(std::make_unique<VarTezConstraint>(
        &model, YaxTezType::LinearEquation, 1e-6,
        std::vector<std::pair<VarTezVariable*, double>>{{parts.spacing.get(), iPositions},
                                                        {parts.steps.front().get(), -1.0}},
        0.0));
    VarTezGeometry* instances[2] = {&a, &b};
    VarTezVariable* steps[1] = {parts.steps.front().get()};
    parts.solverConstraints.push_back(std::make_unique<VarTezConstraint>(
        iType, parts.reference->GetVarTezGeometry(), 2, instances, nullptr, steps));
    pattern = std::make_unique<YaxVariationalPattern>(2, std::move(parts));
  }
  // What a solve leaves in a shadow: its saved motion.
  static void Solved(VarTezGeometry& ioShadow, const YaxMathTransformation& iMotion) {
    if (!ioShadow.ApplyTransformation(YaxVariationalTransformation(iMotion), true, true)) return;
    ioShadow.SaveTransformation();
    ioShadow.RemoveTezObjects();
  }
};

YaxMathTransformation TurnAboutZ(double iDegrees) {
  return Rotation(Degrees(iDegrees), {0, 0, 0}, {0, 0, 1});
}

// The new unitary step carries the solved first instance onto the solved second one, k steps on.
TEST(VariationalPattern, TheNewUnitaryStepComesFromTheFirstTwoSolvedInstances) {
  const YaxMathVector x(1, 0, 0), z(0, 0, 1);
  const struct Case {
    const char* name;
    YaxTezType type;
    YaxMathVector axis;
    double positions;
    YaxMathTransformation unitary, movedA, movedB;
    bool changed;
    YaxMathTransformation expected;
  } cases[] = {
      // The slide across the step leaves the plane normal to the step in place: it is dropped.
      {"linear, B one step further and aside",
       YaxTezType::LinearPattern,
       x,
       1,
       Translation(20, 0, 0),
       {},
       Translation(20, 3, 0),
       true,
       Translation(40, 0, 0)},
      {"linear over two positions", YaxTezType::LinearPattern, x, 2, Translation(20, 0, 0),
       Translation(5, 0, 0), Translation(15, 0, 0), true, Translation(25, 0, 0)},
      {"circular over two positions, turned as a whole", YaxTezType::CircularPattern, z, 2, TurnAboutZ(30),
       TurnAboutZ(10), TurnAboutZ(10), false, TurnAboutZ(30)},
      // Two steps of 100 degrees make a turn of 200, read back as 160 the other way: the unitary
      // step is the half-turn nearest the old one, 100, not -80.
      {"circular over two positions, past a half-turn",
       YaxTezType::CircularPattern,
       z,
       2,
       TurnAboutZ(95),
       {},
       TurnAboutZ(10),
       true,
       TurnAboutZ(100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoInstances two(c.type, c.axis, c.positions);
    two.pattern->SetUnitaryTransformation(c.unitary);
    TwoInstances::Solved(two.a, c.movedA);
    TwoInstances::Solved(two.b, c.movedB);
    YaxMathTransformation step;
    EXPECT_EQ(two.pattern->ComputeUnitaryTransformationChange(step), c.changed);
    for (const YaxMathPoint& probe : {YaxMathPoint(0, 0, 0), YaxMathPoint(7, -3, 2), YaxMathPoint(-1, 9, 4)})
      ExpectPointNear(step * probe, c.expected * probe);
  }
}

// A new spacing is handed to the solver only at the level of the geometry that asked for it (here
// the reference, which has no group and so stands at the model's highest level, 1).
TEST(VariationalPattern, ANewSpacingIsHandedOverAtItsGeometrysLevelOnly) {
  for (const int level : {0, 1}) {
    SCOPED_TRACE(level);
    TwoInstances two(YaxTezType::LinearPattern, {1, 0, 0}, 1);
    two.model.SetMaxGroupLevel(1);
    YaxVariationalBaseGeometry* reference = nullptr;
    ASSERT_TRUE(two.pattern->GetReferenceGeometry(reference));
    two.pattern->SetSpacingModification(25, reference);
    VarTezSolverContext context(&two.model);
    for (VarTezGeometry* shadow : {reference->GetVarTezGeometry(), &two.a, &two.b})
      context.AddGeometry(shadow);
    context.FixGeometry(&two.a);
    YaxVarGroupLevelCursor cursor(&two.model);
    cursor.SetCurrentLevel(level);
    two.pattern->AddToSolver(&context, &cursor);
    EXPECT_EQ(context.Solve(), 0);
    context.SaveResults();
    double coordinates[6];
    two.b.GetCoord(coordinates);
    EXPECT_NEAR(coordinates[0], level == 1 ? 25.0 : 20.0, kTolerance);
  }
}

// A whole-pattern move is asked of the axis only at the level of the geometry that made it; the
// axis then turns with it, the instances free to follow.
TEST(VariationalPattern, AWholePatternMoveIsHandedToTheAxisAtItsGeometrysLevelOnly) {
  const YaxMathTransformation tilt = Rotation(Degrees(10), {0, 0, 0}, {0, 1, 0});
  for (const int level : {0, 1}) {
    SCOPED_TRACE(level);
    TwoInstances two(YaxTezType::LinearPattern, {1, 0, 0}, 1);
    two.model.SetMaxGroupLevel(1);
    YaxVariationalBaseGeometry* reference = nullptr;
    ASSERT_TRUE(two.pattern->GetReferenceGeometry(reference));
    two.pattern->SetTransformationModification(YaxVariationalTransformation(tilt), reference);
    VarTezSolverContext context(&two.model);
    for (VarTezGeometry* shadow : {reference->GetVarTezGeometry(), &two.a, &two.b})
      context.AddGeometry(shadow);
    YaxVarGroupLevelCursor cursor(&two.model);
    cursor.SetCurrentLevel(level);
    two.pattern->AddToSolver(&context, &cursor);
    EXPECT_EQ(context.Solve(), 0);
    context.SaveResults();
    double coordinates[6];
    reference->GetVarTezGeometry()->GetCoord(coordinates);
    const YaxMathVector direction =
        YaxMathVector(coordinates[3], coordinates[4], coordinates[5]).GetNormalized();
    const YaxMathVector expected = level == 1 ? tilt * YaxMathVector(1, 0, 0) : YaxMathVector(1, 0, 0);
    EXPECT_NEAR((direction - expected).Norm(), 0.0, kTolerance);
  }
}

// On its first loading only, the pattern's axis joins the parent group that all its instance groups
// share; instances of different parents give it none.
TEST(VariationalPattern, TheAxisJoinsTheInstancesCommonParentOnTheFirstLoadingOnly) {
  for (const bool common : {true, false}) {
    SCOPED_TRACE(common);
    TwoInstances two(YaxTezType::LinearPattern, {1, 0, 0}, 1);
    // The groups register themselves with the model, which deletes them.
    auto* first = new YaxVariationalGroup(&two.model);
    auto* second = new YaxVariationalGroup(&two.model);
    two.pattern->GetInstanceGroup(0)->SetParent(first);
    two.pattern->GetInstanceGroup(1)->SetParent(common ? first : second);
    two.pattern->AddToSolver(nullptr, nullptr);
    for (int j = 0; j < 2; ++j) two.pattern->GetInstanceGroup(j)->SetParent(second);
    two.pattern->AddToSolver(nullptr, nullptr);
    YaxVariationalBaseGeometry* reference = nullptr;
    ASSERT_TRUE(two.pattern->GetReferenceGeometry(reference));
    YaxListPtrYaxVariationalGroup groups;
    reference->GetGroups(groups);
    ASSERT_EQ(groups.Size(), common ? 1 : 0);
    if (common) {
      EXPECT_EQ(groups[1], first);
    }
  }
}

TEST(VariationalPattern, WithoutASolvedInstanceThereIsNoNewStep) {
  TwoInstances two(YaxTezType::LinearPattern, {1, 0, 0}, 1);
  two.pattern->SetUnitaryTransformation(Translation(20, 0, 0));
  const YaxMathTransformation untouched = Translation(1, 2, 3);
  YaxMathTransformation step = untouched;
  EXPECT_FALSE(two.pattern->ComputeUnitaryTransformationChange(step));
  EXPECT_TRUE(step == untouched);
}

// ---- Spacing update

// The first three holes of a scene in a model of their own, user-moved as given (the second's move
// also changing its radius by iSecondDelta when that is not 0), a fourth user move (the identity on
// the fourth hole) keeping the moves from being all the same, a pattern of the type over the three
// about the line through the origin along iAxis, and its design manager.
struct SpacingModel {
  HolePattern scene;
  YaxTopData topData;
  YaxVariationalModel model{&scene.factory, &topData};
  std::unique_ptr<YaxVariationalPattern> pattern;
  YaxVariationalDRepManager manager{model.GetTopData(), &scene.factory, scene.plate, &model};

  // iScene makes the scene (a scene cannot be moved).
  SpacingModel(HolePattern (*iScene)(), const std::vector<YaxMathTransformation>& iMoves, YaxTezType iType,
               const YaxMathVector& iAxis, double iSecondDelta = 0.0)
      : scene(iScene()) {
    std::vector<YaxVariationalGeometry*> holes;
    for (int k = 0; k < 4; ++k) {
      YaxCellManifold* hole = scene.holes[static_cast<std::size_t>(k)];
      holes.push_back(model.GetAssociatedVariationalGeometry(&scene.factory, scene.plate, hole, 0));
      const YaxMathTransformation rigid =
          k < 3 ? iMoves[static_cast<std::size_t>(k)] : YaxMathTransformation();
      YaxRawColldouble deltas;
      if (k == 1 && iSecondDelta != 0.0) deltas.Append(iSecondDelta);
      YaxVariationalTransformation move(rigid, deltas);
      model.AppendUserMovedGeometries(hole, scene.plate, &move);
      holes.back()->SetUserTransformation(move);
    }
    YaxVariationalPattern::Parts parts;
    const VarTezGeometry axis = TwoInstances::Line(model, iAxis);
    parts.reference = std::make_unique<YaxVariationalInternalGeometry>(
        &model, &axis, YaxVariationalInternalGeometry::kConstruction);
    VarTezGeometry* instances[3];
    for (int k = 0; k < 3; ++k) {
      instances[k] = holes[static_cast<std::size_t>(k)]->GetVarTezGeometryForConstraint();
      parts.geometries.Append(holes[static_cast<std::size_t>(k)]);
    }
    parts.solverConstraints.push_back(std::make_unique<VarTezConstraint>(
        iType, parts.reference->GetVarTezGeometry(), 3, instances, nullptr, nullptr));
    pattern = std::make_unique<YaxVariationalPattern>(3, std::move(parts));
    for (int k = 0; k < 3; ++k) pattern->GetInstanceGroup(k)->AddGeometry(holes[static_cast<std::size_t>(k)]);
  }
  YaxMathTransformation Whole() const {
    YaxMathTransformation whole;
    pattern->GetPatternTransformation().GetMathTransformation(whole);
    return whole;
  }
};

// A second hole moved aside turns the direction: the pattern turns about z by the angle between
// the old step and the new one, and takes the new step's length as spacing.
TEST(PatternSpacing, AHoleMovedAsideTurnsTheWholePattern) {
  SpacingModel moved([] { return LinearHoles(); },
                     {YaxMathTransformation(), Translation(0, 5, 0), Translation(0, 10, 0)},
                     YaxTezType::LinearPattern, {1, 0, 0});
  moved.manager.UpdatePatternSpacing(moved.pattern.get());
  ASSERT_TRUE(moved.pattern->IsTransformationChanged());
  const YaxMathTransformation expected = TurnAboutZ(std::atan2(5.0, 20.0) * 180.0 / 3.14159265358979323846);
  for (const YaxMathPoint& probe : {YaxMathPoint(0, 0, 0), YaxMathPoint(20, 0, 0), YaxMathPoint(0, 0, 9)})
    ExpectPointNear(moved.Whole() * probe, expected * probe);
  ASSERT_TRUE(moved.pattern->IsSpacingChanged());
  EXPECT_NEAR(moved.pattern->GetNewSpacing(), std::hypot(20.0, 5.0), kTolerance);
}

// When the instances' circle turns and shifts, the pattern as a whole takes the rigid motion from
// its old axis to the new one.
TEST(PatternSpacing, ATurnedAndShiftedCircleMovesThePatternRigidlyOntoItsNewAxis) {
  const YaxMathTransformation move = Translation(5, 0, 0) * Rotation(Degrees(10), {0, 0, 0}, {1, 0, 0});
  SpacingModel circle(CircularHoles, {move, move, move}, YaxTezType::CircularPattern, {0, 0, 1});
  circle.manager.UpdatePatternSpacing(circle.pattern.get());
  ASSERT_TRUE(circle.pattern->IsTransformationChanged());
  const YaxMathTransformation whole = circle.Whole();
  EXPECT_TRUE(whole.IsRigid());
  const YaxMathLine oldAxis(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  const YaxMathLine newAxis = move * oldAxis;
  EXPECT_NEAR(newAxis.DistanceTo(whole * oldAxis.GetOrigin()), 0.0, kTolerance);
  EXPECT_NEAR((whole * oldAxis.GetDirection() - newAxis.GetDirection()).Norm(), 0.0, kTolerance);
  ASSERT_TRUE(circle.pattern->IsSpacingChanged());
  EXPECT_NEAR(circle.pattern->GetNewSpacing(), Degrees(30), kTolerance);
}

// Moves that cannot be measured leave the pattern's spacing and place as they are: a second hole
// that also changes its size, or circular instances that give no circle (the first two ending
// together, or the first three ending on one line).
TEST(PatternSpacing, MovesThatCannotBeMeasuredLeaveThePatternAsItIs) {
  const auto onto = [](double iDegrees, const YaxMathPoint& iTarget) {
    const YaxMathPoint centre(40 * std::cos(Degrees(iDegrees)), 40 * std::sin(Degrees(iDegrees)), 0);
    return Translation(iTarget.GetX() - centre.GetX(), iTarget.GetY() - centre.GetY(), 0);
  };
  HolePattern (*const linear)() = [] { return LinearHoles(); };
  const struct Case {
    const char* name;
    HolePattern (*scene)();
    YaxTezType type;
    YaxMathVector axis;
    std::vector<YaxMathTransformation> moves;
    double secondDelta;
  } cases[] = {
      {"the second moved aside and widened",
       linear,
       YaxTezType::LinearPattern,
       {1, 0, 0},
       {YaxMathTransformation(), Translation(0, 5, 0), Translation(0, 10, 0)},
       1.0},
      {"the second turned onto the first",
       CircularHoles,
       YaxTezType::CircularPattern,
       {0, 0, 1},
       {YaxMathTransformation(), TurnAboutZ(-30), TurnAboutZ(10)},
       0.0},
      {"the first three on the line x = 40",
       CircularHoles,
       YaxTezType::CircularPattern,
       {0, 0, 1},
       {YaxMathTransformation(), onto(30, {40, 10, 0}), onto(60, {40, 20, 0})},
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpacingModel update(c.scene, c.moves, c.type, c.axis, c.secondDelta);
    update.manager.UpdatePatternSpacing(update.pattern.get());
    EXPECT_FALSE(update.pattern->IsSpacingChanged());
    EXPECT_FALSE(update.pattern->IsTransformationChanged());
  }
}

// ---- Patterns from the design representation

// The declared pattern of a hole scene read into a model of its own by a design manager.
struct BuiltPattern {
  HolePattern scene;
  YaxTopData topData;
  YaxVariationalModel model{&scene.factory, &topData};
  YaxVariationalDRepManager manager{model.GetTopData(), &scene.factory, scene.plate, &model};
  YaxListPtrYaxCellManifoldGroupNavigator navigators;

  BuiltPattern(std::vector<YaxMathPoint> iCentres, const YaxPatternDeclaration& iDeclaration)
      : scene(std::move(iCentres), 90.0, iDeclaration) {
    YaxDRepNavigator* design = model.FindNavigatorFromBody(scene.plate)->GetAsDRepNavigator();
    EXPECT_TRUE(design && design->CreateGroupNavigators(navigators) == S_OK && navigators.Size() == 1);
  }
  ~BuiltPattern() {
    for (YaxCellManifoldGroupNavigator* navigator : navigators) delete navigator;
  }
  void Build() { manager.AddPatternFromNavigator(navigators[1]->GetAsPatternNavigator()); }
};

// Positions 0, 1, 3: the second gap spans two steps, V2 = 2 V.
TEST(PatternBuilder, AGapBetweenPositionsCountsItsSteps) {
  YaxPatternDeclaration declaration = Linear();
  declaration.positions = {0, 1, 3};
  BuiltPattern built({{10, 0, 0}, {30, 0, 0}, {70, 0, 0}}, declaration);
  built.Build();
  ASSERT_EQ(built.model.NumberOfPatterns(), 1);
  const YaxVariationalPattern* pattern = built.model.GetVariationalPattern(0);
  EXPECT_EQ(pattern->GetManifold(), built.scene.group);
  EXPECT_TRUE(pattern->IsLinear());
  EXPECT_EQ(pattern->GetNumberOfInstances(), 3);
  EXPECT_DOUBLE_EQ(pattern->GetFirstInstanceValue(), 20.0);
  double positions = 0.0;
  ASSERT_TRUE(pattern->GetInstanceValue(0, positions));
  EXPECT_DOUBLE_EQ(positions, 1.0);
  ASSERT_TRUE(pattern->GetInstanceValue(1, positions));
  EXPECT_DOUBLE_EQ(positions, 2.0);
}

// The third hole lies 0.5 off its nominal place: a two-instance sub-pattern ties it to a copy carried
// back there, and the main pattern uses the copy.
TEST(PatternBuilder, ADeviatedInstanceIsTiedToACopyAtItsNominalPlace) {
  YaxPatternDeclaration declaration = Linear();
  declaration.deviations = {YaxMathTransformation(), YaxMathTransformation(), Translation(0, 0.5, 0),
                            YaxMathTransformation()};
  BuiltPattern built({{10, 0, 0}, {30, 0, 0}, {50, 0.5, 0}, {70, 0, 0}}, declaration);
  built.Build();
  ASSERT_EQ(built.model.NumberOfPatterns(), 2);
  const YaxVariationalPattern* deviation = built.model.GetVariationalPattern(0);
  const YaxVariationalPattern* main = built.model.GetVariationalPattern(1);
  EXPECT_EQ(deviation->GetNumberOfInstances(), 2);
  EXPECT_TRUE(deviation->IsLinear());
  EXPECT_EQ(main->GetNumberOfInstances(), 4);
  std::vector<VarTezGeometry*> tie, places;
  deviation->GetSolverConstraintGeometries(0, tie);
  main->GetSolverConstraintGeometries(0, places);
  ASSERT_EQ(tie.size(), 2u);
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[2], tie[0]);
  EXPECT_EQ(tie[1], built.model.LocateGeometry(built.scene.holes[2])->GetVarTezGeometryForConstraint());
  double copy[6], image[6];
  tie[0]->GetCoord(copy);
  tie[1]->GetCoord(image);
  EXPECT_NEAR(copy[1], image[1] - 0.5, kTolerance);
  EXPECT_NEAR(copy[0], image[0], kTolerance);
}

// Holes each declared a draft are patterned only when the model knows the reference's draft
// already; otherwise the reference is refused with its message.
TEST(PatternBuilder, DraftedHolesArePatternedOnlyThroughAKnownDraft) {
  for (const bool known : {false, true}) {
    SCOPED_TRACE(known);
    BuiltPattern built({{10, 0, 0}, {30, 0, 0}, {50, 0, 0}}, Linear());
    std::vector<YaxDeclarativeManifold*> drafts;
    for (YaxCellManifold* hole : built.scene.holes) {
      YaxDraftDeclaration draft;
      draft.faces.Append(hole);
      draft.pullingDirection = YaxMathVector(0, 0, 1);
      YaxDeclarativeManifold* manifold = nullptr;
      ASSERT_EQ(
          YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(built.scene.plate), draft, &manifold),
          S_OK);
      drafts.push_back(manifold);
    }
    if (known)
      built.model.GetAssociatedVariationalGeometry(&built.scene.factory, built.scene.plate, drafts[0], 0);
    CapturedOutput output;
    built.Build();
    EXPECT_EQ(built.model.NumberOfPatterns(), known ? 1 : 0);
    EXPECT_EQ(output.Text().find(" Jov, rigid surfaces or draft patterned !!!!") != std::string::npos,
              !known);
  }
}

TEST(PatternBuilder, APatternOfOnePositionMakesNothing) {
  BuiltPattern built({{10, 0, 0}}, Linear());
  built.Build();
  EXPECT_EQ(built.model.NumberOfPatterns(), 0);
  EXPECT_EQ(built.model.NumberOfConstructionGeometry(), 0);
}

// A type the library does not know writes its message and leaves the pattern to a later analysis.
TEST(PatternBuilder, AnUnsupportedTypeIsToldAndTriedAgain) {
  YaxPatternDeclaration declaration = Linear();
  declaration.type = 2;
  BuiltPattern built({{10, 0, 0}, {30, 0, 0}}, declaration);
  CapturedOutput output;
  built.Build();
  built.Build();
  EXPECT_EQ(built.model.NumberOfPatterns(), 0);
  const std::string text = output.Text();
  const std::string message = "Jov->This type of pattern is not supported \n";
  ASSERT_NE(text.find(message), std::string::npos);
  EXPECT_NE(text.find(message, text.find(message) + 1), std::string::npos);
}

// A deviation that is neither a slide nor a turn cannot be stated: the reference gets no pattern
// constraint, so no pattern is made, and no geometry keeps one.
TEST(PatternBuilder, AnInstanceDeviatedByAScalingMakesNoPattern) {
  YaxPatternDeclaration declaration = Linear();
  declaration.deviations = {YaxMathTransformation(), YaxMathTransformation(), YaxMathTransformation(),
                            YaxMathTransformation(YaxMathPoint(70, 0, 0), 1.1)};
  BuiltPattern built({{10, 0, 0}, {30, 0, 0}, {50, 0, 0}, {70, 0, 0}}, declaration);
  built.Build();
  EXPECT_EQ(built.model.NumberOfPatterns(), 0);
  for (YaxCellManifold* hole : built.scene.holes) {
    const YaxVariationalGeometry* geometry = built.model.LocateGeometry(hole);
    EXPECT_TRUE(!geometry || !geometry->HasPatterns());
  }
}

}  // namespace
