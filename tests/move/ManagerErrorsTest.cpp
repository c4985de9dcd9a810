// What the manager refuses at loading or after its run: published constraints, inconsistent input
// and polyhedral bodies, each with the error that names it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxGMPublication.h"

namespace move_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One row: the relation, how it is published (kind 0 is not imposed), and the answer and error.
struct PublishedCase {
  // Also becomes the name of the gtest case through the name generator of the suite, so it must be
  // unique in the table and hold nothing but letters, digits and underscores.
  const char* name;
  // Called once the session exists and before anything is published, so a row may freeze faces
  // through the session as well as add relations.
  std::function<YaxGMRelation*(MoveScene&, ManagerSession&)> relation;
  int publicationKind;  // -1: not published
  int answer;
  // An empty string means that no error is expected; the list of refused relations is then not
  // compared.
  const char* error;
};

class ManagerPublished : public ::testing::TestWithParam<PublishedCase> {};

TEST_P(ManagerPublished, RefusalNamesTheRelation) {
  const PublishedCase& c = GetParam();
  MoveScene scene;
  // The session comes before the relation because the callback needs it, so the run has to see
  // relations and publications added after the session was built.
  auto session = std::make_unique<ManagerSession>(scene);
  YaxGMRelation* relation = c.relation(scene, *session);
  // Kind 0 passes this test and is published without being imposed; -1 alone skips the
  // publication.
  if (c.publicationKind >= 0) scene.relations.AddPublication(relation, c.publicationKind);
  EXPECT_EQ(session->Run(), c.answer);
  const ManagerSession::Report error = session->Error();
  EXPECT_EQ(error.id, c.error);
  if (*c.error) {
    EXPECT_THAT(error.relations, ElementsAre(relation->GetId()));
  }
}

// The value asked is 100 while the cache says 130, and this gap is what makes the dimension count
// as manipulated. Imposed, it ends the run with 1; published with kind 0, it passes with 0 and no
// error.
YaxGMRelation* CachedDistance(MoveScene& ioScene, ManagerSession&) {
  YaxRuxLiveConstraint* d = ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 100);
  d->SetCache(YaxRuxRelationCacheData(130.0));
  return d;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManagerPublished,
    ::testing::Values(
        PublishedCase{"ManipulatedImposedDistance", CachedDistance, YaxGMPublication::kImposed, 1,
                      "VariationalError_LiveDrivenConstraint_Manipulated_9005"},
        PublishedCase{"ManipulatedFreeDistance", CachedDistance, 0, 0, ""},
        PublishedCase{"InactiveImposedDistance",
                      [](MoveScene& ioScene, ManagerSession&) -> YaxGMRelation* {
                        YaxRuxLiveConstraint* d =
                            ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 100);
                        d->SetContextInactive(YaxRuxCommittedContext, true);
                        return d;
                      },
                      YaxGMPublication::kImposed, 1, "VariationalError_UpdateError_9002"},
        PublishedCase{"RefusedEquation",
                      [](MoveScene& ioScene, ManagerSession&) -> YaxGMRelation* {
                        // Only a and b name dimensions here, so the c of the equation below
                        // resolves to nothing.
                        ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 100, "a");
                        ioScene.relations.AddDistance(ioScene.A.Y0, ioScene.A.Y1, 60, "b");
                        return ioScene.relations.AddEquation("b = c");
                      },
                      YaxGMPublication::kImposed, 1, "VariationalError_PublishedConstraintNotFound_9003"},
        PublishedCase{"RadiusOfAPlane",
                      [](MoveScene& ioScene, ManagerSession&) -> YaxGMRelation* {
                        return ioScene.relations.AddRadius(ioScene.A.X0, 10);
                      },
                      YaxGMPublication::kImposed, 1, "VariationalError_PublishedConstraintIsInvalid"},
        PublishedCase{"ImposedDistanceBetweenFrozenFaces",
                      [](MoveScene& ioScene, ManagerSession& ioSession) -> YaxGMRelation* {
                        // Box A is 100 long and both its end faces are held, so the imposed 120 is
                        // out of reach. This is the one row that answers 2 instead of 1.
                        ioSession.Freeze({ioScene.A.X0, ioScene.A.X1});
                        return ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 120);
                      },
                      YaxGMPublication::kImposed, 2, "VariationalError_UpdateError_9002"},
        PublishedCase{"AnAngleBeyondPi",
                      [](MoveScene& ioScene, ManagerSession&) -> YaxGMRelation* {
                        // Just past the upper bound by 1e-9. With kind -1 the row shows that such
                        // a value is refused without any publication.
                        return ioScene.relations.AddAngle(ioScene.A.X0, ioScene.A.Y0, M_PI + 1e-9);
                      },
                      -1, 1, "VariationalError_NotConsistentConstraint_9009"}),
    [](const ::testing::TestParamInfo<PublishedCase>& iInfo) { return std::string(iInfo.param.name); });

TEST(ManagerErrors, APolyhedralBodyIsRefusedAndItsErrorsOutliveTheManager) {
  MoveScene scene(false);
  scene.A.body->SetPolyhedral(true);
  YaxError* first = nullptr;
  YaxError* second = nullptr;
  {
    ManagerSession session(scene);
    session.Move(scene.A.X1, Translation(5, 0, 0));
    EXPECT_EQ(session.Run(), 1);
    // Two calls hand out two distinct objects, both owned by the caller, hence the two Release
    // calls at the end, made after the session is gone.
    session->GetError(first);
    session->GetError(second);
    EXPECT_THAT(session.Results().Moved(), IsEmpty());
    // Loading again gives the same refusal, not a model loaded twice.
    EXPECT_EQ(session.Run(), 1);
    EXPECT_EQ(session.Error().id, "VariationalError_InvalidInputPolyBody_9015");
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first->GetIdentifier(), "VariationalError_InvalidInputPolyBody_9015");
  EXPECT_STREQ(second->GetIdentifier(), "VariationalError_InvalidInputPolyBody_9015");
  first->Release();
  second->Release();
}

}  // namespace
}  // namespace move_test
