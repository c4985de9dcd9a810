// The degrees of freedom that the manager finds for one face of box A with X0 frozen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "MoveScene.h"
#include "YaxMathLine.h"

namespace move_test {
namespace {

// What is left to X1, motions within its own plane aside: translations along its normal x, and
// rotations about axes that lie across x.
struct Freedom {
  int translations = 0;
  int rotations = 0;
};

// Compares the absolute x component of the unit vector with 1, so neither the length of the
// direction nor its sense matters.
bool AlongX(const YaxMathVector& iDirection) {
  return std::fabs(std::fabs(iDirection.GetNormalized().GetX()) - 1.0) < 1e-9;
}

// Builds a scene with the given relations, freezes X0, runs the manager for X1 and counts the
// freedoms that move X1 out of its plane. The run's answer goes to oAnswer, for the caller to
// check.
Freedom FreedomOfX1(const std::function<void(MoveScene&)>& iRelations, int& oAnswer) {
  MoveScene scene(false);
  iRelations(scene);
  ManagerSession session(scene);
  session.Freeze({scene.A.X0});
  session->SetGeometryForDegreesOfFreedom(scene.A.X1, scene.A.body);
  oAnswer = session.Run();
  int nbTranslations = 0, nbRotations = 0, nbScrews = 0;
  // The manager sets these pointers to its results. They are read while the session is alive, and
  // only the counts leave this function.
  const YaxMathVector* translations = nullptr;
  const YaxMathLine* rotations = nullptr;
  const YaxMathLine* screws = nullptr;
  const double* pitches = nullptr;
  session->GetDegreesOfFreedom(nbTranslations, nbRotations, nbScrews, translations, rotations, screws,
                               pitches);
  Freedom freedom;
  for (int k = 0; k < nbTranslations; ++k)
    if (AlongX(translations[k])) ++freedom.translations;
  // A rotation about x turns X1 within its own plane, so only the other axes count. Screws are
  // received but not counted.
  for (int k = 0; k < nbRotations; ++k)
    if (!AlongX(rotations[k].GetDirection())) ++freedom.rotations;
  return freedom;
}

TEST(ManagerDegreesOfFreedom, RelationsTakeAwayWhatTheyFix) {
  struct Row {
    const char* name;
    std::function<void(MoveScene&)> relations;
    int translations;
    int rotations;
  };
  // A free X1 can shift along x and tilt about two axes. Parallelism takes both tilts, and a
  // distance takes the shift as well; its 100 is the present gap, so nothing has to move.
  const Row rows[] = {
      {"none", [](MoveScene&) {}, 1, 2},
      {"parallel", [](MoveScene& ioScene) { ioScene.relations.AddParallelism(ioScene.A.X0, ioScene.A.X1); },
       1, 0},
      {"distance", [](MoveScene& ioScene) { ioScene.relations.AddDistance(ioScene.A.X0, ioScene.A.X1, 100); },
       0, 0},
  };
  for (const Row& row : rows) {
    int answer = -1;
    const Freedom freedom = FreedomOfX1(row.relations, answer);
    EXPECT_EQ(answer, 0) << row.name;
    EXPECT_EQ(freedom.translations, row.translations) << row.name;
    EXPECT_EQ(freedom.rotations, row.rotations) << row.name;
  }
}

TEST(ManagerDegreesOfFreedom, AGeometryOutsideTheModelIsAnswered) {
  MoveScene scene(false);
  ManagerSession session(scene);
  // The face comes without its body, and the run must answer 3 instead of computing freedoms.
  session->SetGeometryForDegreesOfFreedom(scene.A.X1, nullptr);
  EXPECT_EQ(session.Run(), 3);
}

}  // namespace
}  // namespace move_test
