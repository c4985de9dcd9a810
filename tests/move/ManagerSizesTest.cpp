// Sizes driven through the manager: radii that change without moving their surface's place, a torus
// that would cut itself, a blend that follows the faces it is tangent to, and a dragged hole given a
// new radius in the same run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_Tool.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <cmath>

#include "MathMatchers.h"
#include "MoveMatchers.h"
#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxSurface.h"

namespace move_test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// One solid of revolution, its face and the relations on it.
class SolidScene : public SceneBase {
 public:
  YaxBody* body;
  YaxCellManifold* face;
  SolidScene(const TopoDS_Shape& iShape, const YaxMathPoint& iOnFace) : body(AddBody(iShape)) {
    face = body->FaceAt(iOnFace);
  }
};

std::vector<double> DeltasOf(YaxVariationalManager& iManager, SolidScene& iScene,
                             YaxMathTransformation& oRigid) {
  YaxVariationalTransformation move;
  EXPECT_TRUE(iManager.GetTransformation(iScene.face, iScene.body, move));
  move.GetMathTransformation(oRigid);
  YaxRawColldouble deltas;
  move.GetParametersTransformation(deltas);
  return std::vector<double>(deltas.begin(), deltas.end());
}

TEST(ManagerSizes, ACylinderTakesItsCachedRadiusInPlace) {
  SolidScene scene(torvane_test::Cylinder(10, 30), {10, 0, 15});
  ASSERT_NE(scene.face, nullptr);
  scene.relations.AddRadius(scene.face, 10)->SetCache(YaxRuxRelationCacheData(12.0));
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  YaxMathTransformation rigid;
  EXPECT_THAT(DeltasOf(session.Manager(), scene, rigid), ElementsAre(::testing::DoubleNear(2, 1e-9)));
  EXPECT_TRUE(rigid.IsIdentity());

  YaxGeometry* image = nullptr;
  bool moved = false;
  YaxMathTransformation move;
  session->CreateTransformedGeometry(scene.face, image, moved, move);
  auto* surface = dynamic_cast<YaxSurface*>(image);
  ASSERT_NE(surface, nullptr);
  const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(YaxGetGeomSurface(surface));
  ASSERT_FALSE(cylinder.IsNull());
  EXPECT_NEAR(cylinder->Radius(), 12, 1e-9);
  EXPECT_NEAR(cylinder->Axis().Location().X(), 0, 1e-9);
  EXPECT_NEAR(cylinder->Axis().Location().Y(), 0, 1e-9);
  EXPECT_NEAR(std::fabs(cylinder->Axis().Direction().Z()), 1, 1e-9);

  // The list form: each surface of the face once, beside the new surface made for it.
  YaxListPtrYaxGeometry old, made;
  ASSERT_TRUE(session->CreateTransformedGeometries(scene.face, old, made));
  ASSERT_EQ(old.Size(), 1);
  EXPECT_EQ(old[1], scene.face->GetCells()[0]->GetGeometry());
  ASSERT_EQ(made.Size(), 1);
  const auto listed =
      Handle(Geom_CylindricalSurface)::DownCast(YaxGetGeomSurface(dynamic_cast<YaxSurface*>(made[1])));
  ASSERT_FALSE(listed.IsNull());
  EXPECT_NEAR(listed->Radius(), 12, 1e-9);
  // Only a face manifold has images.
  YaxListPtrYaxEdge edges;
  scene.body->GetEdges(edges);
  EXPECT_FALSE(session->CreateTransformedGeometries(edges[1]->GetCellManifold(), old, made));
  EXPECT_FALSE(session->CreateTransformedGeometries(nullptr, old, made));
}

// A rotation given to a cylinder about its own axis holds it in a set of its own, which keeps its
// radius: the radius then holds between members of that set, and its relation keeps the status it
// had, whatever the solver found of the radius.
TEST(ManagerSizes, ARadiusInsideTheSetOfASpunCylinderKeepsItsStatus) {
  for (const YaxRuxRelationEnum::RelStatus before :
       {YaxRuxRelationEnum::UNKNOWN, YaxRuxRelationEnum::SATISFIED}) {
    SCOPED_TRACE(before);
    SolidScene scene(torvane_test::Cylinder(10, 30), {10, 0, 15});
    ASSERT_NE(scene.face, nullptr);
    YaxRuxLiveConstraint* radius = scene.relations.AddRadius(scene.face, 10);
    radius->SetStatus(before);
    ManagerSession session(scene);
    session.Move(scene.face, Rotation(0.3, YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
    ASSERT_EQ(session.Run(), 0) << session.Error().id;
    EXPECT_EQ(radius->GetStatus(YaxRuxWorkingContext), before);
    YaxMathTransformation rigid;
    EXPECT_THAT(DeltasOf(session.Manager(), scene, rigid), ::testing::Each(::testing::DoubleNear(0, 1e-9)));
  }
}

TEST(ManagerSizes, ATorusMinorRadiusGrowsUntilItCutsItself) {
  SolidScene scene(torvane_test::Torus(20, 5), {25, 0, 0});
  ASSERT_NE(scene.face, nullptr);
  scene.relations.AddMajorRadius(scene.face, 20);
  YaxRuxLiveConstraint* minor = scene.relations.AddMinorRadius(scene.face, 5);
  minor->SetCache(YaxRuxRelationCacheData(8.0));
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  YaxMathTransformation rigid;
  EXPECT_THAT(DeltasOf(session.Manager(), scene, rigid),
              ElementsAre(::testing::DoubleNear(0, 1e-9), ::testing::DoubleNear(3, 1e-9)));

  minor->SetCache(YaxRuxRelationCacheData(25.0));
  EXPECT_EQ(session.Run(), 2);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, "VariationalError_SelfIntersectingGeom_9011");
  EXPECT_THAT(error.cells, UnorderedElementsAreArray(CellsOf(scene.face)));
}

// Box A with its edge x = 100, z = 40 rounded by a cylinder F of radius 10 (axis at x = 90, z = 30).
class BlendScene : public SceneBase {
 public:
  YaxBody* body;
  YaxCellManifold* top;    // Z1, now up to x = 90
  YaxCellManifold* right;  // X1, now up to z = 30
  YaxCellManifold* blend;
  YaxGeometry* topEdge = nullptr;    // F against Z1, at x = 90, z = 40
  YaxGeometry* rightEdge = nullptr;  // F against X1, at x = 100, z = 30

  BlendScene() : body(AddBody(Rounded())) {
    top = Face(body, {45, 30, 40}, {0, 0, 1});
    right = Face(body, {100, 30, 15}, {1, 0, 0});
    const double d = 10 * std::sqrt(0.5);
    blend = body->FaceAt({90 + d, 30, 30 + d});
    YaxListPtrYaxEdge edges;
    body->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      // Both ends of an edge along y share its x and z.
      TopExp_Explorer ends(YaxGetShape(edge), TopAbs_VERTEX);
      const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(ends.Current()));
      ends.Next();
      const gp_Pnt q = BRep_Tool::Pnt(TopoDS::Vertex(ends.Current()));
      if (std::fabs(p.X() - q.X()) > 1e-6 || std::fabs(p.Z() - q.Z()) > 1e-6) continue;
      if (std::fabs(p.X() - 90) < 1e-6 && std::fabs(p.Z() - 40) < 1e-6) topEdge = edge;
      if (std::fabs(p.X() - 100) < 1e-6 && std::fabs(p.Z() - 30) < 1e-6) rightEdge = edge;
    }
  }

 private:
  static TopoDS_Shape Rounded() {
    const TopoDS_Shape box = BoxShape(0, 0, 0, 100, 60, 40);
    BRepFilletAPI_MakeFillet fillet(box);
    for (TopExp_Explorer ex(box, TopAbs_EDGE); ex.More(); ex.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
      TopExp_Explorer vx(edge, TopAbs_VERTEX);
      const gp_Pnt a = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
      vx.Next();
      const gp_Pnt b = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
      if (a.X() == 100 && b.X() == 100 && a.Z() == 40 && b.Z() == 40) fillet.Add(10, edge);
    }
    return fillet.Shape();
  }
};

TEST(ManagerSizes, ABlendFollowsTheFaceItIsTangentTo) {
  BlendScene scene;
  ASSERT_NE(scene.blend, nullptr);
  ASSERT_NE(scene.topEdge, nullptr);
  ASSERT_NE(scene.rightEdge, nullptr);
  scene.relations.AddTangency(scene.blend, scene.top);
  scene.relations.AddTangency(scene.blend, scene.right);
  scene.relations.AddRadius(scene.blend, 10);
  scene.relations.AddFix(scene.right);
  ManagerSession session(scene);
  session.Move(scene.top, Translation(0, 0, 5));
  ASSERT_EQ(session.Run(), 0);

  YaxVariationalTransformation blendMove;
  ASSERT_TRUE(session->GetTransformation(scene.blend, scene.body, blendMove));
  YaxRawColldouble deltas;
  blendMove.GetParametersTransformation(deltas);
  EXPECT_TRUE(deltas.IsEmpty() || std::all_of(deltas.begin(), deltas.end(), [](double d) { return d == 0; }));
  YaxMathTransformation rigid;
  blendMove.GetMathTransformation(rigid);
  EXPECT_THAT(rigid * YaxMathPoint(90, 0, 30), IsNearPoint(YaxMathPoint(90, 0, 35), 1e-6));

  // Each tangent edge lands on its new line, and its result is valid.
  std::map<YaxGeometry*, std::pair<YaxMathTransformation, int>> reported;
  session->ResetResultCursor();
  while (session->NextResultStep()) {
    YaxVariationalTransformation move;
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
    YaxRawCollint flags;
    session->GetGeometriesToMove(move, geometries, bodies, flags, false);
    YaxMathTransformation math;
    move.GetMathTransformation(math);
    for (int k = 1; k <= geometries.Size(); ++k) reported[geometries[k]] = {math, flags[k]};
  }
  for (const auto& [edge, x, z] :
       {std::tuple(scene.topEdge, 90.0, 45.0), std::tuple(scene.rightEdge, 100.0, 35.0)}) {
    ASSERT_TRUE(reported.contains(edge));
    const auto& [move, flag] = reported[edge];
    const YaxMathPoint moved = move * YaxMathPoint(x, 20, z - 5);
    EXPECT_NEAR(moved.GetX(), x, 1e-6);
    EXPECT_NEAR(moved.GetZ(), z, 1e-6);
    EXPECT_EQ(flag, 1);
  }
}

// With implicit tangency, a blend beside a dragged face keeps touching it although no relation says so;
// without it, the blend is left where it was.
TEST(ManagerSizes, ImplicitTangencyKeepsABlendOnTheDraggedFace) {
  for (const bool implicit : {true, false}) {
    BlendScene scene;
    ASSERT_NE(scene.blend, nullptr);
    scene.relations.AddFix(scene.right);
    ManagerSession session(scene);
    session->SetImplicitTangency(implicit);
    session.Move(scene.top, Translation(0, 0, 5));
    ASSERT_EQ(session.Run(), 0) << implicit;
    YaxVariationalTransformation blendMove;
    const bool moved = session->GetTransformation(scene.blend, scene.body, blendMove);
    if (!implicit) {
      YaxMathTransformation rigid;
      if (moved) blendMove.GetMathTransformation(rigid);
      EXPECT_TRUE(!moved || rigid.IsIdentity());
      continue;
    }
    ASSERT_TRUE(moved);
    YaxGeometry* image = nullptr;
    bool transformed = false;
    YaxMathTransformation move;
    session->CreateTransformedGeometry(scene.blend, image, transformed, move);
    const auto cylinder =
        Handle(Geom_CylindricalSurface)::DownCast(YaxGetGeomSurface(dynamic_cast<YaxSurface*>(image)));
    ASSERT_FALSE(cylinder.IsNull());
    // The axis runs along y; the moved top lies at z = 45.
    EXPECT_NEAR(std::fabs(cylinder->Axis().Direction().Y()), 1, 1e-9);
    EXPECT_NEAR(45 - cylinder->Axis().Location().Z(), cylinder->Radius(), 1e-6);
  }
}

// A hole of radius 5 in a plate is dragged sideways while its radius is given a new value. In a run
// with moves every constraint is first checked where the geometry stands: a value that is off by
// more than 1000 linear tolerances (1.0 here) and was not handed as a cached value is reported not
// consistent and left out, and the run only says so when update errors are asked for.
struct DraggedHoleCase {
  const char* name;
  double radius;
  bool asCache;
  bool updateErrors;
  int answer;
  YaxRuxRelationEnum::RelStatus status;
  double grows;  // the radius change reported with the drag, NAN for none
  const char* error;
};

class ManagerDraggedHole : public ::testing::TestWithParam<DraggedHoleCase> {};

TEST_P(ManagerDraggedHole, TakesTheDragAndANewRadiusOrReportsTheRadius) {
  const DraggedHoleCase& c = GetParam();
  SolidScene scene(torvane_test::PlateWithHolesAt(0, 40, 0, 40, {gp_Pnt(20, 20, 0)}, 5, 10), {25, 20, 5});
  ASSERT_NE(scene.face, nullptr);
  YaxRuxLiveConstraint* radius = scene.relations.AddRadius(scene.face, 5);
  if (c.asCache)
    radius->SetCache(YaxRuxRelationCacheData(c.radius));
  else
    radius->SetValue(c.radius);
  ManagerSession session(scene);
  if (c.updateErrors) session->SetReturnUpdateErrors();
  session->SetWarningMode(YaxNoxWarningMade);  // even so, no warning is made
  const YaxMathTransformation drag = Translation(3, 2, 0);
  session.Move(scene.face, drag);
  EXPECT_EQ(session.Run(), c.answer);

  // The hole follows the drag whatever becomes of its radius; the rest of the plate stays.
  const MoveResult moves = session.Results();
  EXPECT_THAT(moves.Moved(), ElementsAre(scene.face));
  EXPECT_TRUE(SameMotion(moves.MoveOf(scene.face), drag));
  YaxMathTransformation rigid;
  const std::vector<double> deltas = DeltasOf(session.Manager(), scene, rigid);
  if (std::isnan(c.grows))
    EXPECT_THAT(deltas, ::testing::IsEmpty());
  else
    EXPECT_THAT(deltas, ElementsAre(::testing::DoubleNear(c.grows, 1e-9)));
  EXPECT_EQ(radius->GetStatus(YaxRuxWorkingContext), c.status);
  const ManagerSession::Report error = session.Error();
  EXPECT_EQ(error.id, c.error);
  if (*c.error) {
    EXPECT_THAT(error.relations, ElementsAre(radius->GetId()));
  }
  EXPECT_EQ(session.Warning().id, "");
}

constexpr auto kSatisfiedRadius = YaxRuxRelationEnum::SATISFIED;
constexpr auto kNotConsistentRadius = YaxRuxRelationEnum::NOTCONSISTENT;
INSTANTIATE_TEST_SUITE_P(
    Table, ManagerDraggedHole,
    ::testing::Values(
        DraggedHoleCase{"WithinTheCheckIsMet", 5.9, false, false, 0, kSatisfiedRadius, 0.9, ""},
        DraggedHoleCase{"BeyondTheCheckIsOnlyAStatus", 6.5, false, false, 0, kNotConsistentRadius, NAN, ""},
        DraggedHoleCase{"BeyondTheCheckIsAnUpdateError", 6.5, false, true, 2, kNotConsistentRadius, NAN,
                        "VariationalError_IncompatibleTopologicalOperation_9012"},
        DraggedHoleCase{"ACachedValueIsMetAtAnySize", 6.5, true, true, 0, kSatisfiedRadius, 1.5, ""}),
    [](const ::testing::TestParamInfo<DraggedHoleCase>& iInfo) { return std::string(iInfo.param.name); });

}  // namespace
}  // namespace move_test
