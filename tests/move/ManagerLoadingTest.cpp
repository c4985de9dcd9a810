// Loading of relations, end to end through the variational manager: equations between dimensions,
// the equations and constraints that loading refuses, and the publications it checks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxNoxOutput.h"
#include "YaxRuxLiveRelations.h"
#include "YaxTransientCellTracker.h"

namespace {

using namespace move_test;

constexpr double kTolerance = 1e-6;
constexpr int kDriven = 2;
constexpr int kLeadingFirstSupport = 1;
constexpr YaxRuxContext kWorking = YaxRuxWorkingContext;

// The offset d reads as an x position only for a plane perpendicular to x, such as the end faces
// of box A.
double XOf(const PlaneEquation& iPlane) { return iPlane.d; }

// The manager's check of its inputs before a run: 0 when every equation can be solved.
int CheckedInput(ManagerSession& ioSession) { return ioSession->CheckInput(YaxNoxOutput::GetOut()); }

// Box A with its length named a and its width named b, each leading from its first support; the
// equation of the test ties them. The length is 100, dragged to 120 through its cache, or set to a
// value; the width is driven unless said.
struct EquationScene {
  MoveScene scene{false};
  YaxRuxLiveConstraint* a = nullptr;
  YaxRuxLiveConstraint* b = nullptr;

  // DraggedTo120 keeps the value 100 and puts 120 in the cache; SetTo120 asks for 120 on a box
  // still 100 long, with no cache; Kept leaves both value and size at 100, so nothing pulls on the
  // length.
  enum class Length { DraggedTo120, SetTo120, Kept };
  explicit EquationScene(Length iLength = Length::DraggedTo120, int iWidthMode = kDriven) {
    a = scene.relations.AddDistance(scene.A.X0, scene.A.X1, iLength == Length::SetTo120 ? 120.0 : 100.0, "a");
    // With the first support leading, X0 stays at 0 and X1 takes the whole change of length; the
    // tests below read X1 at 120 for that reason.
    a->SetSupportIndex(kLeadingFirstSupport);
    if (iLength == Length::DraggedTo120) a->SetCache(YaxRuxRelationCacheData(120.0));
    b = scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, 60.0, "b");
    b->SetSupportIndex(kLeadingFirstSupport);
    // The equation can set the width only in driven mode; with mode 1 the width holds its own 60
    // against it.
    b->SetDimensionMode(iWidthMode);
  }
};

TEST(ManagerEquations, ALinearEquationDrivesTheDrivenDimension) {
  using Length = EquationScene::Length;
  struct Case {
    const char* text;
    Length length;
    double width;
  };
  // Both equations already hold on the starting box, since 100/2 + 10 = 60 and 0.6*100 = 60, so
  // any change of width comes from the new length: 120/2 + 10 = 70 and 0.6*120 = 72.
  const std::vector<Case> cases = {{"b = a/2 + 10", Length::DraggedTo120, 70.0},
                                   {"b = a/2 + 10", Length::SetTo120, 70.0},
                                   {"b = 0.6*a", Length::DraggedTo120, 72.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text
                                    << (c.length == Length::SetTo120 ? ", a set to 120" : ", a dragged"));
    EquationScene equations(c.length);
    YaxRuxLiveEquation* equation = equations.scene.relations.AddEquation(c.text);
    ManagerSession session(equations.scene);
    // The check is asked before the run and has to leave the session usable for it.
    EXPECT_EQ(CheckedInput(session), 0);
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    EXPECT_NEAR(XOf(moves.PlaneOf(equations.scene.A.X1)), 120.0, kTolerance);
    EXPECT_NEAR(moves.PlaneOf(equations.scene.A.Y1).d, c.width, kTolerance);
    // The leading face must not drift, otherwise a length of 120 could be reached by moving both
    // ends.
    EXPECT_NEAR(XOf(moves.PlaneOf(equations.scene.A.X0)), 0.0, kTolerance);
    EXPECT_EQ(equations.a->GetStatus(kWorking), YaxRuxRelationEnum::SATISFIED);
    EXPECT_EQ(equations.b->GetStatus(kWorking), YaxRuxRelationEnum::SATISFIED);
    EXPECT_EQ(equation->GetStatus(kWorking), YaxRuxRelationEnum::SATISFIED);
  }
}

// One text is quadratic in a, the other names a dimension c that does not exist. Both are turned
// down by the input check, yet the run still answers 0: the refusal shows in the status of the
// equation, not in the answer.
TEST(ManagerEquations, AnEquationThatCannotBeSolvedIsRefusedAndTheRestStillMoves) {
  for (const char* text : {"b = a*a/100", "b = c"}) {
    SCOPED_TRACE(text);
    EquationScene equations;
    YaxRuxLiveEquation* equation = equations.scene.relations.AddEquation(text);
    ManagerSession session(equations.scene);
    EXPECT_EQ(CheckedInput(session), 1);
    ASSERT_EQ(session.Run(), 0);
    const MoveResult moves = session.Results();
    EXPECT_EQ(equation->GetStatus(kWorking), YaxRuxRelationEnum::NOTCONSISTENT);
    EXPECT_NEAR(XOf(moves.PlaneOf(equations.scene.A.X1)), 120.0, kTolerance);
    // The width keeps its 60. Had the quadratic equation been applied, it would have been
    // 120*120/100 = 144.
    EXPECT_NEAR(moves.PlaneOf(equations.scene.A.Y1).d, 60.0, kTolerance);
    EXPECT_EQ(equations.a->GetStatus(kWorking), YaxRuxRelationEnum::SATISFIED);
  }
}

// The values agree, as 100/2 + 10 = 60, and still the equation is over-defined: two driving
// dimensions leave it nothing to determine, whatever the numbers say.
TEST(ManagerEquations, AnEquationBetweenTwoDrivingDimensionsOverDefinesThem) {
  EquationScene equations(EquationScene::Length::Kept, 1);
  YaxRuxLiveEquation* equation = equations.scene.relations.AddEquation("b = a/2 + 10");
  ManagerSession session(equations.scene);
  // The answer of the run is left unchecked; the test rests on the status and on nothing having
  // moved.
  session.Run();
  EXPECT_THAT(session.Results().Moved(), testing::IsEmpty());
  EXPECT_EQ(equation->GetStatus(kWorking), YaxRuxRelationEnum::OVERDEFINED);
}

TEST(ManagerRelations, ImposedPublicationsThatCannotHoldEndTheRunWithTheirError) {
  enum class Published { CachedDistance, InactiveDistance, RefusedEquation, RadiusOfAPlane };
  struct Case {
    Published relation;
    const char* error;
  };
  const std::vector<Case> cases = {
      {Published::CachedDistance, "VariationalError_LiveDrivenConstraint_Manipulated_9005"},
      {Published::InactiveDistance, "VariationalError_UpdateError_9002"},
      {Published::RefusedEquation, "VariationalError_PublishedConstraintNotFound_9003"},
      {Published::RadiusOfAPlane, "VariationalError_PublishedConstraintIsInvalid"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    MoveScene scene(false);
    YaxRuxLiveConstraint* distance = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100.0, "a");
    // The distance is what gets published unless the case below swaps in another relation; in
    // those cases it stays in the scene as a plain, satisfied dimension.
    YaxGMRelation* published = &distance->AsRelation();
    switch (c.relation) {
      case Published::CachedDistance: distance->SetCache(YaxRuxRelationCacheData(130.0)); break;
      case Published::InactiveDistance: distance->SetActive(false); break;
      case Published::RefusedEquation:
        // True at the present length, 100*100/100 = 100, so the refusal comes from the form of the
        // equation and not from its value.
        published = &scene.relations.AddEquation("a = a*a/100")->AsRelation();
        break;
      case Published::RadiusOfAPlane:
        published = &scene.relations.AddRadius(scene.A.X0, 10.0)->AsRelation();
        break;
    }
    // Done after the switch, because two of the cases create the relation to publish there. No
    // kind is given, so the default one of AddPublication applies.
    scene.relations.AddPublication(published);
    ManagerSession session(scene);
    EXPECT_EQ(session.Run(), 1);
    EXPECT_EQ(session.Error().id, c.error);
    // A refused publication ends the run before any face is displaced, in contrast to a refused
    // relation that nobody published.
    EXPECT_THAT(session.Results().Moved(), testing::IsEmpty());
  }
}

// The same radius on a plane that stops the run when it is imposed. Unpublished, it is marked
// inconsistent and left out, and the other relations are solved as usual.
TEST(ManagerRelations, AConstraintThatDoesNotFitItsSupportsIsRefusedAndTheRunGoesOn) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100.0);
  YaxRuxLiveConstraint* radius = scene.relations.AddRadius(scene.A.X0, 10.0);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  EXPECT_EQ(radius->GetStatus(kWorking), YaxRuxRelationEnum::NOTCONSISTENT);
  const MoveResult moves = session.Results();
  // The distance of 100 carries X0 along with the dragged face: 0 + 15 and 100 + 15.
  EXPECT_NEAR(XOf(moves.PlaneOf(scene.A.X0)), 15.0, kTolerance);
  EXPECT_NEAR(XOf(moves.PlaneOf(scene.A.X1)), 115.0, kTolerance);
}

}  // namespace

namespace {

using namespace move_test;

// Box A rebuilt by the host: the relations still name the faces and edges of the old body, and a
// cell tracker tells which faces and edges of the new body they have become.
class RebuiltScene : public SceneBase {
 public:
  BoxFaces old, now;
  YaxTransientCellTracker tracker;

  RebuiltScene() {
    // Built straight from the factory and not through AddBody, so the old body stays outside the
    // work bodies while its faces can still be named by relations.
    YaxBody* before = YaxCreateBodyFromShape(factory, BoxShape(0, 0, 0, 100, 60, 40));
    old = Box(before, 0, 100, 0, 60, 0, 40);
    // Same shape and same place as the old box, so the two sets of faces differ by identity alone
    // and geometry cannot tell them apart.
    now = Box(AddBody(BoxShape(0, 0, 0, 100, 60, 40)), 0, 100, 0, 60, 0, 40);
    tracker.DeclareBody(old.body, now.body);
    const std::pair<YaxCellManifold*, YaxCellManifold*> faces[] = {{old.X0, now.X0}, {old.X1, now.X1},
                                                                   {old.Y0, now.Y0}, {old.Y1, now.Y1},
                                                                   {old.Z0, now.Z0}, {old.Z1, now.Z1}};
    // The new cells go in as a list, here of one face, since a rebuilt face may have become
    // several.
    for (const auto& [was, is] : faces) tracker.DeclareCell(was, old.body, {is}, now.body);
  }
};

// The distance is laid on the old faces and the drag on a new one, so the two meet only if the
// tracker translates the first. Tracked, X0 follows to 15; untracked, the relation has no hold on
// the new body and X0 stays at 0, with the run answering 0 either way.
TEST(ManagerTracker, RelationsOnARebuiltBodyReachItsNewFacesThroughTheTracker) {
  for (const bool tracked : {true, false}) {
    RebuiltScene scene;
    scene.relations.AddDistance(scene.old.X0, scene.old.X1, 100.0);
    ManagerSession session(scene);
    // Given before the run, which is when the relations are loaded and their faces looked up.
    if (tracked) session->SetBaseServices(&scene.tracker, &scene.relations);
    session.Move(scene.now.X1, Translation(15, 0, 0));
    ASSERT_EQ(session.Run(), 0) << tracked;
    // Tracked, the distance holds on the new body; untracked, it names cells outside the work bodies.
    EXPECT_THAT(session.Results().PlaneOf(scene.now.X0), IsPlaneAtX(tracked ? 15 : 0)) << tracked;
  }
}

}  // namespace
