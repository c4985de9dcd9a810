// Walls and glues: groups of walls behind a root, the rigid set a wall takes from its glues, and
// the solver objects of a coplanar glue.

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "DesignShapes.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

using namespace torvane_test;

namespace {

constexpr double kPi = std::numbers::pi;

// Three tagged faces, a model and a solver that the tests fill.
struct Walls : DesignScene {
  // Members initialise in declaration order, after the DesignScene base: the model takes the
  // base's factory, and the solver below is made by the model, so the model has to stay above it.
  YaxVariationalCartonModel model{&factory};
  YaxITezAdvanced* solver = model.CreateCartonSolver();
  std::vector<YaxFace*> faces = Cells<YaxFace>(2);
  Walls() : DesignScene(FlatBlank()) {}
  ~Walls() {
    // Order matters here: the walls and glues let go of their rigid sets while the solver still
    // exists, and only then is the solver removed. The model itself is destroyed after this body
    // has run.
    model.ResetSolverObjects();
    YaxITezAdvanced::Remove(solver);
  }
  // The index is cast without a check; the tests use 0 to 2, one per tagged face.
  YaxVariationalWall* Wall(int iFace) { return model.FindOrCreateWall(faces[static_cast<size_t>(iFace)]); }
  // A glue between two walls as the model builder makes one: walls, frames, kind.
  YaxVariationalGlue* Glue(YaxVariationalWall* iFirst, YaxVariationalWall* iSecond, YaxVarGlueKind iKind,
                           const YaxMathAxis& iFrame1 = {}, const YaxMathAxis& iFrame2 = {}) {
    // The walls are given twice: once to create the glue, and again below with the frame that each
    // side brings. Welds leave both frames at their default.
    YaxVariationalGlue* glue = model.CreateInternalGlue(iFirst, iSecond);
    glue->SetKind(iKind);
    glue->SetFirstWall(iFirst, iFrame1);
    glue->SetSecondWall(iSecond, iFrame2);
    return glue;
  }
  int Count(YaxTezType iType) {
    int count = 0;
    YaxITezObject** objects = nullptr;
    solver->GetFactory()->GetObjectsOfType(count, objects, YaxTezCode(iType));
    // The factory hands over the array, so it is freed here. Its elements are plain pointers, so
    // the solver objects stay alive; with nothing found, deleting a null pointer does no harm.
    delete[] objects;
    return count;
  }
};

TEST(CartonWall, GroupAnswersTheRootsPlacement) {
  Walls scene;
  YaxVariationalWall* root = scene.Wall(0);
  YaxVariationalWall* leaf = scene.Wall(1);
  // Starts as a translation, so that the identity expected below shows the call really wrote its
  // output.
  YaxMathTransformation placement(YaxMathVector(1, 2, 3));
  EXPECT_EQ(leaf->GetTransformation(placement), S_OK);
  EXPECT_TRUE(placement.IsIdentity());
  EXPECT_EQ(leaf->GetIndex(), YaxVariationalWall::kNoIndex);

  const YaxMathTransformation turn(kPi / 2, YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 1, 0)));
  // The turn has to come before the merge with the fixed leaf: from then on the group is fixed and
  // a motion no longer changes its placement.
  root->ApplyMotion(turn);
  leaf->SetFixed();
  leaf->MergeInto(root);
  EXPECT_EQ(leaf->GetRoot(), root);
  EXPECT_TRUE(root->IsFixed());  // a fixed wall makes its group fixed
  EXPECT_EQ(leaf->GetTransformation(placement), S_OK);
  EXPECT_EQ(placement, turn);

  // A fixed wall keeps its placement, and its pending motion is spent all the same.
  root->ApplyMotion(YaxMathTransformation(YaxMathVector(5, 0, 0)));
  EXPECT_EQ(root->GetPlacement(), turn);
  root->AccumulateRigidSetMotion();
  root->ApplyPendingMotion();
  EXPECT_TRUE(root->GetPendingMotion().IsIdentity());

  // Only the leaf is switched off; its root stays active. The answer 1 is a third result, distinct
  // from both S_OK and E_FAIL.
  leaf->SetActive(false);
  EXPECT_EQ(leaf->GetTransformation(placement), 1);
  scene.model.InvalidateSolution();
  // Invalidating the solution makes even the active root fail, and the wall remembers that result
  // for the next line to read.
  EXPECT_EQ(root->GetTransformation(placement), E_FAIL);
  EXPECT_EQ(root->GetLastTransformationResult(), E_FAIL);
}

TEST(CartonWall, WeldingGlueGivesTheRigidSetThatACoplanarGlueAfterItKeeps) {
  Walls scene;
  YaxVariationalWall* a = scene.Wall(0);
  YaxVariationalWall* b = scene.Wall(1);
  YaxVariationalWall* c = scene.Wall(2);
  YaxVariationalGlue* weld = scene.Glue(a, b, YaxVarGlue_FromBody);
  scene.Glue(a, c, YaxVarGlue_Coplanar);
  // Fixed before any rigid set exists, so that the set made for the weld comes out fixed. Wall b
  // shares it, while c, joined only by the coplanar glue, stays free.
  a->SetFixed();

  a->CreateWallRigidSet(scene.solver);
  b->CreateWallRigidSet(scene.solver);
  c->CreateWallRigidSet(scene.solver);
  ASSERT_NE(a->GetRigidSet(), nullptr);
  // A null solver makes this a pure query: it returns the set the weld already has and creates
  // none.
  EXPECT_EQ(a->GetRigidSet(), weld->GetRigidSet(nullptr));
  EXPECT_EQ(b->GetRigidSet(), a->GetRigidSet());  // welded walls move as one
  EXPECT_NE(c->GetRigidSet(), a->GetRigidSet());  // the coplanar one keeps its own
  EXPECT_TRUE(a->GetRigidSet()->IsFixed());
  EXPECT_FALSE(c->GetRigidSet()->IsFixed());

  YaxITezRigidSet* first = a->GetRigidSet();
  a->CreateWallRigidSet(scene.solver);
  EXPECT_EQ(a->GetRigidSet(), first);
  // Three walls give two sets, one for the weld of a and b and one for c. A third would mean that
  // the repeated call on a had created another.
  EXPECT_EQ(scene.Count(YaxTezType::RigidSet), 2);

  scene.model.ResetSolverObjects();
  EXPECT_EQ(a->GetRigidSet(), nullptr);
  EXPECT_EQ(weld->GetRigidSet(nullptr), nullptr);
}

TEST(CartonWall, InactiveWallsGetNoRigidSetAndReplayNamesTheOthers) {
  Walls scene;
  YaxVariationalWall* a = scene.Wall(0);
  YaxVariationalWall* b = scene.Wall(1);
  b->MergeInto(a);
  a->SetActive(false);
  // Wall b is still active itself, but its root a is not; asking through b must not give the root
  // a set.
  b->CreateWallRigidSet(scene.solver);
  EXPECT_EQ(a->GetRigidSet(), nullptr);

  GetGlobalParameters().SetReplayMode(1);
  YaxVariationalWall* c = scene.Wall(2);
  c->CreateWallRigidSet(scene.solver);
  // The replay mode is global, so it goes back to 0 before the first ASSERT: a failing ASSERT
  // leaves the test at once and would carry the mode into later tests.
  GetGlobalParameters().SetReplayMode(0);
  ASSERT_NE(c->GetRigidSet(), nullptr);
  EXPECT_EQ(c->GetRigidSet()->GetName().str(), "rs_" + std::to_string(scene.faces[2]->GetPersistentTag()));
}

TEST(CartonGlue, ChainSharesTheRigidSetOfItsLastGlue) {
  Walls scene;
  YaxVariationalGlue* first = scene.Glue(scene.Wall(0), scene.Wall(1), YaxVarGlue_FromBody);
  YaxVariationalGlue* last = scene.Glue(scene.Wall(1), scene.Wall(2), YaxVarGlue_FromSolver);
  first->SetNextGlue(last);
  EXPECT_EQ(first->GetRigidSet(nullptr), nullptr);
  // Asked of the first glue with a solver, the set is created at the end of the chain, which is
  // why the last glue then reports the same one without a solver.
  YaxITezRigidSet* set = first->GetRigidSet(scene.solver);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(last->GetRigidSet(nullptr), set);
  EXPECT_EQ(first->GetDOF(), 0);
  first->AddToSolver(scene.solver);  // a weld adds nothing of its own
  EXPECT_EQ(scene.Count(YaxTezType::Coincidence), 0);
}

TEST(CartonGlue, CoplanarGlueHoldsTheTwoWallPlanesTogether) {
  Walls scene;
  YaxVariationalWall* a = scene.Wall(0);
  YaxVariationalWall* b = scene.Wall(1);
  a->SetFixed();
  // The normal has length 2 on purpose, to show that the plane given to the solver carries a unit
  // normal.
  const YaxMathAxis frameA(YaxMathPoint(30, 10, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0),
                           YaxMathVector(0, 0, 2));
  // Turned by half a turn about z and moved 10 along x from frameA, yet still in the plane z = 0
  // with the same normal direction, so the two walls are coplanar from the start.
  const YaxMathAxis frameB(YaxMathPoint(40, 10, 0), YaxMathVector(-1, 0, 0), YaxMathVector(0, -1, 0),
                           YaxMathVector(0, 0, 1));
  YaxVariationalGlue* glue = scene.Glue(a, b, YaxVarGlue_Coplanar, frameA, frameB);
  EXPECT_EQ(glue->GetDOF(), 1);
  // No wall was asked for its rigid set before this call; adding the glue also gives each wall its
  // own.
  glue->AddToSolver(scene.solver);
  ASSERT_NE(a->GetRigidSet(), nullptr);
  ASSERT_NE(b->GetRigidSet(), nullptr);
  EXPECT_NE(a->GetRigidSet(), b->GetRigidSet());
  EXPECT_EQ(scene.Count(YaxTezType::Coincidence), 1);
  for (auto [wall, frame] : {std::pair{a, frameA}, std::pair{b, frameB}}) {
    const auto& members = wall->GetRigidSet()->GetGeometries();
    ASSERT_EQ(members.size(), 1u);
    // This check has to precede the casts to YaxITezPlane below, since static_cast does not test
    // the type.
    ASSERT_EQ(members[0]->GetType(), YaxTezType::Plane);
    double origin[3], normal[3];
    static_cast<YaxITezPlane*>(members[0])->GetOrigin(origin);
    static_cast<YaxITezPlane*>(members[0])->GetNormal(normal);
    // Each plane starts at its own wall's frame origin: x is 30 for a and 40 for b.
    EXPECT_NEAR(origin[0], frame.GetOrigin().GetX(), 1e-12);
    EXPECT_NEAR(normal[2], 1.0, 1e-12);  // made unit
  }
  // Both walls already lie in one plane: the system holds as it stands.
  EXPECT_EQ(scene.solver->Update(), 0);
}

TEST(CartonGlue, DumpNamesTheWallsItJoins) {
  Walls scene;
  YaxVariationalGlue* glue = scene.Glue(scene.Wall(0), scene.Wall(1), YaxVarGlue_FromSolver);
  glue->SetActive(false);
  YaxNoxOutput out;
  YaxVariationalGlue::Dump(out, *glue);
  const std::string t0 = std::to_string(scene.faces[0]->GetPersistentTag());
  const std::string t1 = std::to_string(scene.faces[1]->GetPersistentTag());
  EXPECT_EQ(out.Get(), " inactive  internal Glue between  ( wall " + t0 + "  wall " + t1 + " ) ");
}

TEST(CartonWall, OtherWallOfAConnection) {
  Walls scene;
  YaxVariationalWall* a = scene.Wall(0);
  YaxVariationalWall* b = scene.Wall(1);
  YaxVariationalWall* c = scene.Wall(2);
  YaxVariationalGlue* ab = scene.Glue(a, b, YaxVarGlue_FromSolver);
  EXPECT_EQ(a->GetOtherWall(ab), b);
  EXPECT_EQ(b->GetOtherWall(ab), a);
  EXPECT_EQ(c->GetOtherWall(ab), b);  // not touching: the last of its walls
  YaxListPtrYaxVariationalConnection glues;
  // The glue counts once for a, although it also lists b.
  EXPECT_EQ(a->GetGlues(glues), 1);
}

TEST(CartonGlue, CoplanarGlueInASectionHoldsTheWallsTraces) {
  Walls scene;
  YaxVariationalWall* a = scene.Wall(0);
  YaxVariationalWall* b = scene.Wall(1);
  const YaxMathAxis frame(YaxMathPoint(30, 10, 0), YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0),
                          YaxMathVector(0, 0, 1));
  YaxVariationalGlue* glue = scene.Glue(a, b, YaxVarGlue_Coplanar, frame, frame);
  // The section plane y = 10 passes through the frame origin (30, 10, 0) and cuts the wall plane z
  // = 0 at a right angle, so each wall leaves a trace along x. That gives two lines and one
  // coincidence between them.
  glue->CreateSectionObjects(scene.solver, YaxMathPlane(YaxMathPoint(0, 10, 0), YaxMathVector(0, 1, 0)));
  EXPECT_EQ(scene.Count(YaxTezType::Line2D), 2);
  EXPECT_EQ(scene.Count(YaxTezType::Coincidence), 1);
  // The trace is the only member of the set: in a section, no plane is added for the wall.
  ASSERT_EQ(a->GetRigidSet()->GetGeometries().size(), 1u);
  EXPECT_EQ(a->GetRigidSet()->GetGeometries()[0]->GetType(), YaxTezType::Line2D);
  // A weld has no section of its own.
  scene.Glue(a, b, YaxVarGlue_FromBody)->CreateSectionObjects(scene.solver, YaxMathPlane());
  EXPECT_EQ(scene.Count(YaxTezType::Line2D), 2);
}

}  // namespace
