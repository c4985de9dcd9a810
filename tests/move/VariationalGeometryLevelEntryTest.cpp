// What a user geometry puts into the solver context of a level, and its solve on its own.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include <memory>

#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxTopData.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"

namespace {

// Keeps one face of a shape together with the factory, body and model it lives in, and with a
// cursor standing at level 0. The private block stands between two public ones on purpose: members
// are built in the order they are declared, so the factory comes before the body made with it, the
// model comes before the face asked from it, and all of them are torn down in reverse.
class OneFace {
 public:
  OneFace(const TopoDS_Shape& iShape, const YaxMathPoint& iOnFace)
      : _body(YaxCreateBodyFromShape(_factory, iShape)),
        face(_model.GetAssociatedVariationalGeometry(&_factory, _body, _body->FaceAt(iOnFace), false)) {
    cursor.SetCurrentLevel(0);
  }
  YaxVariationalModel& Model() { return _model; }

 private:
  YaxGeoFactory _factory;
  YaxBody* _body;
  YaxTopData _topData;
  YaxVariationalModel _model{&_factory, &_topData};

 public:
  YaxVariationalGeometry* face;
  YaxVarGroupLevelCursor cursor;
};

// C++17 builds the returned object straight in the caller's variable. A copied scene would hold a
// model that was given the addresses of another scene's factory and data.
OneFace BoxTop() { return OneFace(BRepPrimAPI_MakeBox(100, 60, 40).Shape(), YaxMathPoint(50, 30, 40)); }

TEST(LevelEntry, AnInactiveGeometryAddsNothingAndHasNoLinks) {
  OneFace scene = BoxTop();
  VarTezSolverContext context(&scene.Model());
  scene.face->AddToSolver(&context, &scene.cursor, true);
  EXPECT_FALSE(context.ContainsGeometry(scene.face->GetVarTezGeometry()));
  EXPECT_EQ(scene.face->CountLinksAtLevel(&scene.cursor, true), 0);
  // The value -2 stands for "in no level": a geometry that AddToSolver passed over still has it.
  EXPECT_EQ(scene.face->GetLastAddedLevel(), -2);
}

TEST(LevelEntry, AnActiveGeometryEntersOnceWithItsFixationAndItsMove) {
  OneFace scene = BoxTop();
  VarTezSolverContext context(&scene.Model());
  scene.face->SetActive(true);
  scene.face->SetFixity(YaxVariationalBaseGeometry::kFixGeometry, -1.0);
  scene.face->SetUserTransformation(
      YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(0, 0, 5))));
  // Activity, fixation and user move are set beforehand, because this call is what carries them
  // into the context. The single link counted below belongs to level 0, where the cursor stands.
  scene.face->AddToSolver(&context, &scene.cursor, false);
  VarTezGeometry* shadow = scene.face->GetVarTezGeometry();
  EXPECT_TRUE(context.ContainsGeometry(shadow));
  EXPECT_TRUE(context.IsGeometryFixed(shadow));
  EXPECT_EQ(scene.face->GetLastAddedLevel(), 0);
  EXPECT_EQ(scene.face->CountLinksAtLevel(&scene.cursor, true), 1);
  // Leaving the level that the geometry was last added to, here 0, puts the record back to -2.
  scene.face->UpdateAfterLevel(0);
  EXPECT_EQ(scene.face->GetLastAddedLevel(), -2);
}

// A fixed axis or centre is held through a solver geometry of its own, so the face's shadow stays
// free in all three cases. The planar box face has no axis: held is null there, and the fixation
// fixes nothing.
TEST(LevelEntry, AxisAndCentreFixationsHoldTheirOwnSolverGeometry) {
  struct Case {
    TopoDS_Shape shape;
    YaxMathPoint onFace;
    int support;
    bool fixes;
  };
  const Case cases[] = {
      {BRepPrimAPI_MakeCylinder(10, 30).Shape(), {10, 0, 15}, YaxVariationalBaseGeometry::kFixAxis, true},
      {BRepPrimAPI_MakeSphere(10).Shape(), {10, 0, 0}, YaxVariationalBaseGeometry::kFixCenter, true},
      {BRepPrimAPI_MakeBox(100, 60, 40).Shape(), {50, 30, 40}, YaxVariationalBaseGeometry::kFixAxis, false},
  };
  for (const Case& c : cases) {
    // Each case has its own scene and context, so no fixation carries over to the next one.
    OneFace scene(c.shape, c.onFace);
    VarTezSolverContext context(&scene.Model());
    VarTezGeometry* held = c.support == YaxVariationalBaseGeometry::kFixAxis
                               ? scene.face->GetAxisTezGeometry()
                               : scene.face->GetCenterTezGeometry(nullptr);
    EXPECT_EQ(held != nullptr, c.fixes);
    scene.face->SetActive(true);
    scene.face->SetFixity(c.support, -1.0);
    scene.face->AddToSolver(&context, &scene.cursor, false);
    EXPECT_FALSE(context.IsGeometryFixed(scene.face->GetVarTezGeometry()));
    if (held) {
      EXPECT_TRUE(context.IsGeometryFixed(held));
    }
  }
}

TEST(SolveIsolated, MovesTheGeometryAloneByTheGivenMotion) {
  OneFace scene = BoxTop();
  // No context is passed in and the face is not activated first; the motion can be read from the
  // face right after the call.
  scene.face->SolveIsolated(YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(0, 0, 5))));
  YaxVariationalTransformation* motion = nullptr;
  ASSERT_TRUE(scene.face->GetTransformation(motion));
  // The caller owns the transformation it gets back, so it goes into a unique_ptr at once.
  const std::unique_ptr<YaxVariationalTransformation> owned(motion);
  YaxMathTransformation math;
  owned->GetMathTransformation(math);
  const YaxMathPoint moved = math * YaxMathPoint(50, 30, 40);
  // The point starts at z = 40 on the top face and the motion adds 5.
  EXPECT_NEAR(moved.GetZ(), 45.0, 1e-6);
}

}  // namespace
