// The impact request through its public header: what a face or a constraint reaches through the
// solver, inactive relations on demand, and the record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "MoveScene.h"
#include "YaxDesignDeclarations.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecorder.h"
#include "YaxNoxReplayer.h"
#include "YaxVariationalImpactRequest.h"

namespace analyses_test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Box A, box B beside it, and two separate boxes C and D. A's length, A touching B, C's length and
// an inactive parallelism between A and B.
class ImpactScene : public move_test::SceneBase {
 public:
  move_test::BoxFaces A, B, C, D;
  YaxRuxLiveConstraint* length;
  YaxRuxLiveConstraint* touching;
  YaxRuxLiveConstraint* across;
  YaxRuxLiveConstraint* inactive;

  ImpactScene() {
    A = Box(AddBody(move_test::BoxShape(0, 0, 0, 100, 60, 40)), 0, 100, 0, 60, 0, 40);
    B = Box(AddBody(move_test::BoxShape(100, 0, 0, 150, 60, 40)), 100, 150, 0, 60, 0, 40);
    C = Box(AddBody(move_test::BoxShape(200, 0, 0, 230, 60, 40)), 200, 230, 0, 60, 0, 40);
    D = Box(AddBody(move_test::BoxShape(300, 0, 0, 330, 60, 40)), 300, 330, 0, 60, 0, 40);
    length = relations.AddDistance(A.X0, A.X1, 100);
    touching = relations.AddCoincidence(A.X1, B.X0);
    across = relations.AddDistance(C.X0, C.X1, 30);
    inactive = relations.AddParallelism(A.X1, B.X1);
    inactive->SetContextInactive(YaxRuxCommittedContext, true);
  }
};

class ImpactSession {
 public:
  explicit ImpactSession(ImpactScene& ioScene)
      : _request(YaxCreateVariationalImpactRequest(&ioScene.factory, &_topData, &ioScene.relations)) {}
  YaxVariationalImpactRequest* operator->() const { return _request.get(); }

  void Select(YaxCellManifold* iFace) {
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    bodies.Append(iFace->GetBody());
    geometries.Append(iFace);
    _request->AddSelectedGeometries(bodies, geometries);
  }
  std::vector<YaxGMConstraint*> Impacted() const {
    YaxListPtrYaxGMConstraint impacted;
    _request->GetImpactedConstraints(impacted);
    return {impacted.begin(), impacted.end()};
  }

 private:
  YaxTopData _topData;
  std::unique_ptr<YaxVariationalImpactRequest> _request;
};

TEST(ImpactRequest, AFaceReachesTheConstraintsOfItsBodyAndOfTheBodyItTouches) {
  ImpactScene scene;
  ImpactSession session(scene);
  session.Select(scene.A.X0);
  EXPECT_EQ(session->Run(), 0);
  EXPECT_THAT(session.Impacted(), UnorderedElementsAre(scene.length, scene.touching));
}

TEST(ImpactRequest, AConstraintReachesTheSame) {
  ImpactScene scene;
  ImpactSession session(scene);
  YaxListPtrYaxGMConstraint selected;
  selected.Append(scene.length);
  session->AddSelectedConstraints(selected);
  EXPECT_EQ(session->Run(), 0);
  EXPECT_THAT(session.Impacted(), UnorderedElementsAre(scene.length, scene.touching));
}

TEST(ImpactRequest, AnInactiveRelationOnAReachedFaceIsShownOnDemand) {
  ImpactScene scene;
  ImpactSession session(scene);
  session.Select(scene.A.X0);
  session->SetShowInactivatedConstraints(true);
  EXPECT_EQ(session->Run(), 0);
  EXPECT_THAT(session.Impacted(), UnorderedElementsAre(scene.length, scene.touching, scene.inactive));
}

TEST(ImpactRequest, AnInactiveEquationPropagatedAndShownIsReportedOnce) {
  ImpactScene scene;
  YaxRuxLiveConstraint* width = scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, 60, "width");
  YaxRuxLiveConstraint* height = scene.relations.AddDistance(scene.A.Z0, scene.A.Z1, 40, "height");
  YaxRuxLiveEquation* equation = scene.relations.AddEquation("width = 1.5 * height");
  equation->SetContextInactive(YaxRuxCommittedContext, true);
  ASSERT_TRUE(width && height && equation);
  ImpactSession session(scene);
  session.Select(scene.A.Y0);
  session->SetPropagateByInactivatedEquations(true);
  session->SetShowInactivatedEquations(true);
  EXPECT_EQ(session->Run(), 0);
  YaxListPtrYaxGMEquation equations;
  session->GetImpactedEquations(equations);
  EXPECT_THAT(std::vector<YaxGMEquation*>(equations.begin(), equations.end()),
              ::testing::ElementsAre(static_cast<YaxGMEquation*>(equation)));
}

// A rigid group and an equation may be the selection too; the group comes back among the impacted
// groups with the constraint inside it, the equation among the equations with what it relates.
TEST(ImpactRequest, ARigidGroupOrAnEquationIsASelectionOfItsOwn) {
  ImpactScene scene;
  YaxRuxLiveRigidGroup* rigid = scene.relations.AddRigidGroup({scene.C.X0, scene.C.X1});
  YaxRuxLiveConstraint* width = scene.relations.AddDistance(scene.D.Y0, scene.D.Y1, 60, "width");
  YaxRuxLiveConstraint* height = scene.relations.AddDistance(scene.D.Z0, scene.D.Z1, 40, "height");
  YaxRuxLiveEquation* equation = scene.relations.AddEquation("width = 1.5 * height");
  ASSERT_TRUE(rigid && width && height && equation);
  {
    ImpactSession session(scene);
    YaxListPtrYaxGMRigidGroup groups;
    groups.Append(rigid);
    session->AddSelectedGroups(groups);
    EXPECT_EQ(session->Run(), 0);
    YaxListPtrYaxGMRigidGroup impacted;
    session->GetImpactedGroups(impacted);
    EXPECT_THAT(std::vector<YaxGMRigidGroup*>(impacted.begin(), impacted.end()),
                ::testing::ElementsAre(static_cast<YaxGMRigidGroup*>(rigid)));
    EXPECT_THAT(session.Impacted(), UnorderedElementsAre(scene.across));
  }
  ImpactSession session(scene);
  YaxListPtrYaxGMEquation equations;
  equations.Append(equation);
  session->AddSelectedEquations(equations);
  EXPECT_EQ(session->Run(), 0);
  YaxListPtrYaxGMEquation impacted;
  session->GetImpactedEquations(impacted);
  EXPECT_THAT(std::vector<YaxGMEquation*>(impacted.begin(), impacted.end()),
              ::testing::ElementsAre(static_cast<YaxGMEquation*>(equation)));
  EXPECT_THAT(session.Impacted(), UnorderedElementsAre(width, height));
}

TEST(ImpactRequest, AFaceThatNoConstraintHoldsReachesNothing) {
  ImpactScene scene;
  ImpactSession session(scene);
  session.Select(scene.D.X0);
  EXPECT_EQ(session->Run(), 0);
  EXPECT_THAT(session.Impacted(), IsEmpty());
}

// A drafted face brings its draft into the request: a constraint held only by the pulling direction
// is impacted when the face is selected, also when the selection gives the face no body.
TEST(ImpactRequest, ADraftedFaceReachesTheConstraintsOfItsDraft) {
  for (const bool withBody : {true, false}) {
    ImpactScene scene;
    YaxDraftDeclaration declaration;
    declaration.faces.Append(scene.D.body->FaceAt(YaxMathPoint(300, 30, 20)));
    declaration.neutrals.Append(scene.D.body->FaceAt(YaxMathPoint(315, 30, 0)));
    declaration.pullingDirection = YaxMathVector(0, 0, 1);
    ASSERT_EQ(YaxDesignDeclarations::DeclareDraft(YaxLiveBody::GetLiveBody(scene.D.body), declaration), S_OK);
    YaxDeclarativeManifold* draft = scene.D.X0->GetDeclarativeManifold();
    ASSERT_NE(draft, nullptr);
    YaxRuxLiveConstraint* pull = scene.relations.AddParallelism(YaxRuxDirectionOf(draft), scene.C.Z1);
    ASSERT_NE(pull, nullptr);

    ImpactSession session(scene);
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    if (withBody) bodies.Append(scene.D.body);
    geometries.Append(scene.D.X0);
    session->AddSelectedGeometries(bodies, geometries);
    EXPECT_EQ(session->Run(), 0) << withBody;
    EXPECT_THAT(session.Impacted(), UnorderedElementsAre(pull)) << withBody;
  }
}

TEST(ImpactRequest, ARecordedRunReplaysAndValidatesAndTwoRunsDoNot) {
  ImpactScene scene;
  ImpactSession session(scene);
  session.Select(scene.A.X0);
  const auto record = [&] {
    YaxNoxRecorder::Start();
    session->Run();
    YaxNoxRecorder::Stop();
    std::vector<YaxNoxRecord> records = YaxNoxRecorder::TakeRecords();
    EXPECT_EQ(records.size(), 1u);
    return records.front();
  };
  const YaxNoxRecord once = record();
  EXPECT_EQ(once.operatorId.str(), "YaxVariationalImpactRequest");
  EXPECT_EQ(once.version, 3);
  YaxNoxOutput output;
  const YaxNoxReplayResult replayed = YaxNoxReplay(once, output);
  EXPECT_TRUE(replayed.replayed) << replayed.message.str();
  EXPECT_TRUE(replayed.validated) << output.Get();
  // The second run appends its answer to the first one's.
  YaxNoxRecord twice = once;
  twice.runs[0].output = record().runs[0].output;
  EXPECT_FALSE(YaxNoxReplay(twice, output).validated);
}

}  // namespace
}  // namespace analyses_test
