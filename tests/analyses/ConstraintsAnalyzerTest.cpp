// The constraints analyzer through its public header: diagnosis by geometry, values between faces,
// redundancy of one relation. Nothing ever moves; expected values come from the boxes' sizes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MoveScene.h"
#include "YaxNoxOutput.h"
#include "YaxRuxRelationEnum.h"
#include "YaxVarConstraintsAnalyzer.h"

namespace analyses_test {
namespace {

using move_test::MoveScene;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// An analyzer over a scene's relations, with the top data it copies.
class AnalyzerSession {
 public:
  explicit AnalyzerSession(MoveScene& ioScene)
      : _analyzer(YaxCreateVarConstraintsAnalyzer(&ioScene.factory, &_topData, &ioScene.relations)) {}

  YaxVarConstraintsAnalyzer* operator->() const { return _analyzer.get(); }

  // GetError hands over a reference that has to be released. The identifier is copied into a
  // string first, because the error may be gone afterwards. An empty result stands for no error.
  std::string ErrorId() const {
    YaxError* error = nullptr;
    _analyzer->GetError(error);
    if (!error) return "";
    std::string id = error->GetIdentifier();
    error->Release();
    return id;
  }
  // The relations that the error's diagnoses name.
  std::vector<YaxULONG32> ErrorRelations() const {
    YaxError* error = nullptr;
    _analyzer->GetError(error);
    std::vector<YaxULONG32> ids;
    // Only an error of this type carries a diagnosis list; for another error, or for none, the
    // cast gives null and the result stays empty. The ids are copied before the error is released.
    if (auto* located = dynamic_cast<YaxTopOpInError*>(error))
      for (YaxNoxDiagnosis* diagnosis : located->GetDiagnosisList())
        if (auto* relations = dynamic_cast<YaxVariationalDiagnosis*>(diagnosis))
          for (YaxULONG32 id : relations->GetRuxObjects()) ids.push_back(id);
    if (error) error->Release();
    return ids;
  }

 private:
  // Declared first, so it already exists when the constructor passes its address to the creating
  // function.
  YaxTopData _topData;
  std::unique_ptr<YaxVarConstraintsAnalyzer> _analyzer;
};

std::vector<YaxGeometry*> ToVector(const YaxListPtrYaxGeometry& iList) {
  return {iList.begin(), iList.end()};
}
std::vector<YaxGMConstraint*> ToVector(const YaxListPtrYaxGMConstraint& iList) {
  return {iList.begin(), iList.end()};
}

TEST(ConstraintsAnalyzer, FactoryRefusesAMissingArgument) {
  MoveScene scene(false);
  YaxTopData topData;
  // One argument is null at a time, so each of the three checks is tested by itself.
  EXPECT_EQ(YaxCreateVarConstraintsAnalyzer(nullptr, &topData, &scene.relations), nullptr);
  EXPECT_EQ(YaxCreateVarConstraintsAnalyzer(&scene.factory, nullptr, &scene.relations), nullptr);
  EXPECT_EQ(YaxCreateVarConstraintsAnalyzer(&scene.factory, &topData, nullptr), nullptr);
}

// A box with a conflicting pair of distances across x, a doubled distance across y and a fix.
class ConflictScene : public ::testing::Test {
 protected:
  ConflictScene() : scene(false) {
    scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
    // Added after the 100, and the order matters: the diagnosis blames the later of two
    // conflicting distances, so swapping them would change the relation that a test expects to be
    // named.
    conflicting = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 90);
    scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, 60);
    scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, 60);
    scene.relations.AddFix(scene.A.Z0);
  }

  struct Diagnosed {
    HRESULT status;
    std::vector<YaxGeometry*> notConsistent, overDefined, fixed;
  };
  // Gathers all result lists of one session. The two over-defined lists are joined because a
  // pair's supports can be spread over both; only the status of the first getter is kept.
  static Diagnosed Read(AnalyzerSession& iSession) {
    YaxListPtrYaxGeometry notConsistent, first, second, fixed;
    YaxListPtrYaxBody bodies[4];
    Diagnosed d{};
    d.status = iSession->GetNotConsistentGeometries(notConsistent, bodies[0]);
    iSession->GetOverdefinedGeometries(first, bodies[1]);
    iSession->GetSecondOverdefinedGeometries(second, bodies[2]);
    iSession->GetFixedGeometries(fixed, bodies[3]);
    d.notConsistent = ToVector(notConsistent);
    d.overDefined = ToVector(first);
    for (YaxGeometry* geometry : second) d.overDefined.push_back(geometry);
    d.fixed = ToVector(fixed);
    // Each getter fills a list of bodies parallel to its geometries, so the sizes must agree: k =
    // 0 goes with the inconsistent ones, 1 and 2 with the two over-defined lists, 3 with the fixed
    // ones.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(bodies[k].Size(), k == 0   ? notConsistent.Size()
                                  : k == 3 ? fixed.Size()
                                  : k == 1 ? first.Size()
                                           : second.Size());
    return d;
  }

  MoveScene scene;
  YaxRuxLiveConstraint* conflicting = nullptr;
};

TEST_F(ConflictScene, DiagnosisNamesGeometriesByStateAndPilesUpOverRuns) {
  AnalyzerSession session(scene);
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  // Before a first run there are no results, and the getter says so by its status instead of
  // returning an empty list with success.
  EXPECT_EQ(session->GetFixedGeometries(geometries, bodies), E_FAIL);

  session->SetMode(YaxVarAnalyzerMode_Diagnostic);
  ASSERT_EQ(session->Run(), 0);
  const Diagnosed once = Read(session);
  EXPECT_EQ(once.status, S_OK);
  EXPECT_THAT(once.notConsistent, UnorderedElementsAre(scene.A.X0, scene.A.X1));
  EXPECT_THAT(once.overDefined, UnorderedElementsAre(scene.A.Y0, scene.A.Y1));
  EXPECT_THAT(once.fixed, ElementsAre(scene.A.Z0));

  ASSERT_EQ(session->Run(), 0);
  const Diagnosed twice = Read(session);
  // A run appends to the results and reading does not clear them: the two geometries of the first
  // run are still there after Read, so the second run makes four entries.
  EXPECT_THAT(twice.notConsistent, UnorderedElementsAre(scene.A.X0, scene.A.X1, scene.A.X0, scene.A.X1));
  EXPECT_THAT(twice.overDefined, UnorderedElementsAre(scene.A.Y0, scene.A.Y1, scene.A.Y0, scene.A.Y1));
  EXPECT_THAT(twice.fixed, ElementsAre(scene.A.Z0, scene.A.Z0));
}

TEST_F(ConflictScene, ForcedDeactivationMakesTheConflictAnErrorNamingTheLaterDistance) {
  AnalyzerSession session(scene);
  session->SetMode(YaxVarAnalyzerMode_Diagnostic);
  session->ForceDeactivationOfNotConsistentCstMode();
  // The same scene in the same mode returned 0 without the forced deactivation; with it the
  // conflict becomes the status of the run.
  EXPECT_EQ(session->Run(), 2);
  EXPECT_EQ(session.ErrorId(), "VariationalError_NotConsistentConstraint_9007");
  EXPECT_THAT(session.ErrorRelations(), ElementsAre(conflicting->GetId()));
  // A later run that finds no error gives the kept error up.
  session->SetMode(static_cast<YaxVarAnalyzerMode>(4));
  EXPECT_EQ(session->Run(), 0);
  EXPECT_EQ(session.ErrorId(), "");
}

TEST(ConstraintsAnalyzer, ValuesBetweenOppositeFacesAreTheBoxSizes) {
  MoveScene scene(false);
  AnalyzerSession session(scene);
  YaxListPtrYaxBody boxes, none;
  YaxListPtrYaxGeometry first, second, empty;
  // The lists are parallel, so the one box is entered three times, once for each pair of opposite
  // faces.
  for (int k = 0; k < 3; ++k) boxes.Append(scene.A.body);
  first.Append(scene.A.X0), first.Append(scene.A.Y0), first.Append(scene.A.Z0);
  second.Append(scene.A.X1), second.Append(scene.A.Y1), second.Append(scene.A.Z1);
  YaxListPtrYaxBody nullBodies;
  YaxListPtrYaxGeometry nullGeometries;
  // There is no third support, but its lists must be as long as the first ones, so they are padded
  // with nulls.
  for (int k = 0; k < 3; ++k) nullBodies.Append(nullptr), nullGeometries.Append(nullptr);
  session->SetMode(YaxVarAnalyzerMode_MultiConstraintValue);
  YaxRawColldouble values;
  EXPECT_EQ(session->GetTargetValues(values), E_FAIL);

  session->SetMultiConstraintInputs(YaxRuxRelationEnum::DistanceConstraint, boxes, first, boxes, second,
                                    nullBodies, nullGeometries);
  ASSERT_EQ(session->Run(), 0);
  ASSERT_EQ(session->GetTargetValues(values), S_OK);
  ASSERT_EQ(values.Size(), 3);
  // These lists count from 1, so the values of the three pairs are at 1, 2 and 3, in the order the
  // pairs were given.
  EXPECT_NEAR(values[1], MoveScene::kLength, 1e-9);
  EXPECT_NEAR(values[2], MoveScene::kWidth, 1e-9);
  EXPECT_NEAR(values[3], MoveScene::kHeight, 1e-9);

  // Third lists that are not padded to the length of the first are refused after the computation.
  session->SetMultiConstraintInputs(YaxRuxRelationEnum::DistanceConstraint, boxes, first, boxes, second, none,
                                    empty);
  EXPECT_EQ(session->Run(), -3);
  // The failed run also withdraws the values of the successful run before it: the getter fails
  // again and does not offer stale numbers.
  EXPECT_EQ(session->GetTargetValues(values), E_FAIL);
}

TEST(ConstraintsAnalyzer, ADuplicateDistanceIsRedundantWithTheFirst) {
  MoveScene scene(false);
  YaxRuxLiveConstraint* d1 = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  YaxRuxLiveConstraint* d2 = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  AnalyzerSession session(scene);
  session->SetMode(YaxVarAnalyzerMode_Redundancy);
  int status = 0;
  YaxListPtrYaxGMConstraint redundant;

  // Without a relation there is nothing to judge.
  EXPECT_EQ(session->Run(), 1);
  // The run with no relation leaves no status behind, so the getter still reports failure.
  EXPECT_EQ(session->GetRedundancyStatus(status), E_FAIL);

  session->SetRelationToAnalyze(d2);
  ASSERT_EQ(session->Run(), 0);
  EXPECT_EQ(session->GetRedundancyStatus(status), S_OK);
  // Wholly implied by the first: the solver's answer 2, reported plus one.
  EXPECT_EQ(status, 3);
  session->GetRedundantConstraints(redundant);
  // The list names the relation that makes the analysed one redundant, which is d1, and not d2
  // itself.
  EXPECT_THAT(ToVector(redundant), ElementsAre(static_cast<YaxGMConstraint*>(d1)));

  // Setting the relation again forgets the status, not the constraints found.
  session->SetRelationToAnalyze(d2);
  EXPECT_EQ(session->GetRedundancyStatus(status), E_FAIL);
  YaxListPtrYaxGMConstraint again;
  session->GetRedundantConstraints(again);
  EXPECT_THAT(ToVector(again), ElementsAre(static_cast<YaxGMConstraint*>(d1)));
}

TEST(ConstraintsAnalyzer, ADistanceWithoutLeadingSupportHasNoOrientedLoop) {
  MoveScene scene(false);
  YaxRuxLiveConstraint* d1 = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  AnalyzerSession session(scene);
  session->SetMode(YaxVarAnalyzerMode_OrientationStatus);
  session->SetRelationToAnalyze(d1);
  // Starts off the expected 0, so the check below proves that the getter wrote the status.
  int status = -1;
  YaxListPtrYaxGMConstraint loop;
  // As with the other getters, there is no answer before a run, even though mode and relation are
  // already set.
  EXPECT_EQ(session->GetOrientationStatus(status, loop), E_FAIL);
  ASSERT_EQ(session->Run(), 0);
  ASSERT_EQ(session->GetOrientationStatus(status, loop), S_OK);
  EXPECT_EQ(status, 0);
  // Status 0 goes with an empty loop: no relation takes part in one.
  EXPECT_THAT(ToVector(loop), IsEmpty());
}

TEST(ConstraintsAnalyzer, DumpNamesTheMode) {
  MoveScene scene(false);
  AnalyzerSession session(scene);
  session->SetMode(YaxVarAnalyzerMode_Redundancy);
  YaxNoxOutput output;
  session->Dump(output);
  // The text is matched to the last space and line break, so a change to the padding of the dump
  // breaks this test. No run is needed for the mode to appear.
  EXPECT_THAT(output.Get(), ::testing::HasSubstr("#     Redundancy computation      \n"));
}

}  // namespace
}  // namespace analyses_test
