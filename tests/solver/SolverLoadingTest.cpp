// Entities, type families, nodes and the refusals of the adding calls.
#include <gtest/gtest.h>

#include <functional>

#include "SolverScene.h"

using namespace solvertest;

namespace {

// Only IsMatched is asked here, so the six objects stand alone, with no solver. Code 1 must match
// in each row and code 0 in none; the other codes tell the families apart: 3, for example, matches
// the point and the plane but not the set, the distance, the pattern or the variable.
TEST(SolverEntities, TypeFamiliesFollowTheBases) {
  Point point;
  Plane plane;
  YaxCSRigidSet set;
  YaxCSDistance distance;
  YaxCSLinearPattern pattern;
  YaxCSVariable variable;
  struct Row {
    const YaxCSEntity* entity;
    std::vector<int> matches, misses;
  };
  const Row rows[] = {
      {&point, {1, 2, 3, 15}, {0, 16, 30, 31, 142}},
      {&plane, {1, 2, 3, 24}, {0, 15, 30, 142}},
      {&set, {1, 2}, {0, 3, 30}},
      {&distance, {1, 30, 31, 33}, {0, 2, 3, 34}},
      {&pattern, {1, 30, 55}, {0, 2, 31}},
      {&variable, {1}, {0, 2, 3, 30}},
  };
  // Expectations rather than assertions, so one wrong code does not hide the others; the message
  // gives the code but not the row.
  for (const Row& row : rows) {
    for (int code : row.matches) EXPECT_TRUE(row.entity->IsMatched(code)) << code;
    for (int code : row.misses) EXPECT_FALSE(row.entity->IsMatched(code)) << code;
  }
}

TEST(SolverEntities, ASketchAndA2DLeafAreLeavesOfTheirOwnAndTheir3DKind) {
  // The callbacks are bare stubs, since the test solves nothing: a frame at the origin with u
  // along x and v along y, and updates that are ignored.
  class Sketch : public Recording<YaxCSSketch> {
   public:
    void GetCoordinateSystem(double o[3], double u[3], double v[3]) const override {
      o[0] = o[1] = o[2] = 0, u[0] = 1, u[1] = u[2] = 0, v[0] = v[2] = 0, v[1] = 1;
    }
    void UpdateCoordinates(const double*) override {}
  } sketch;
  class Point2D : public YaxCSPoint2D {
   public:
    void GetCoord(double& x, double& y, double& z) const override { x = y = z = 0; }
    void ApplyTransformation(const double (*)[3], const double*) override {}
  } point2D;
  // The sketch must match 142, which the plain point and plane above must miss, and still match 2
  // and 3 as they do. The 2D point likewise matches 5 and also the point's 15.
  EXPECT_TRUE(sketch.IsMatched(3) && sketch.IsMatched(142) && sketch.IsMatched(2));
  EXPECT_TRUE(point2D.IsMatched(5) && point2D.IsMatched(15) && point2D.IsMatched(3));
  EXPECT_FALSE(point2D.IsMatched(6));
}

TEST(SolverEntities, ACopyIsInNoSolverAndKeepsItsUserObject) {
  Scene scene;
  Point& point = scene.AddPoint({1, 2, 3});
  int user = 0;
  EXPECT_EQ(point.GetUserObj(), nullptr);
  point.SetUserObj(&user);
  // The original must have a node first, or the null node of the copy would prove nothing.
  ASSERT_NE(point.GetNode(), nullptr);
  const Point copy = point;
  EXPECT_EQ(copy.GetNode(), nullptr);
  // The copy holds the same pointer, not a duplicate of what it points to.
  EXPECT_EQ(copy.GetUserObj(), &user);
}

TEST(SolverNodes, GetNodesListsEachNodeOnceAndMasksSelectKinds) {
  Scene scene;
  Plane& a = scene.AddPlane({0, 0, 0}, {1, 0, 0});
  Plane& b = scene.AddPlane({100, 0, 0}, {1, 0, 0});
  EXPECT_EQ(scene.solver.AddGeometry(&a), 0);  // a repeat is harmless
  auto& distance = scene.Dimension<YaxCSDistance>(100, &a, &b);
  EXPECT_EQ(scene.solver.AddConstraint(&distance, &a, &b), 0);
  YaxCSVariable& variable = scene.AddVariable(3.0);
  RigidSet& set = scene.AddSet();

  // The plane and the distance added twice must each appear once, and the expected list follows
  // the order of addition: a, b, distance, variable, set.
  YaxListPtrYaxCSEntity all, geometric, leaves;
  scene.solver.GetNodes(YaxConstraintSolver::kEveryNode, all);
  scene.solver.GetNodes(YaxConstraintSolver::kGeometricConstraintNodes, geometric);
  // Selects by a type code, not by a node mask: planes match 3, while distances, variables and
  // rigid sets do not.
  scene.solver.GetCallbacks(3, leaves);
  EXPECT_EQ(all, (YaxListPtrYaxCSEntity{&a, &b, &distance, &variable, &set}));
  EXPECT_EQ(geometric, (YaxListPtrYaxCSEntity{&distance}));
  EXPECT_EQ(leaves, (YaxListPtrYaxCSEntity{&a, &b}));
}

TEST(SolverNodes, DeletingOrErasingAnEntityUnregistersIt) {
  Scene scene;
  Plane& a = scene.AddPlane({0, 0, 0}, {1, 0, 0});
  // Held outside the scene so that the test can destroy it while the solver still lives.
  auto b = std::make_unique<Plane>();
  scene.solver.AddGeometry(b.get());
  // Erasing drops the node but not the plane, which is why its node can still be read on the next
  // line.
  scene.solver.EraseNode(&a);
  EXPECT_EQ(a.GetNode(), nullptr);
  b.reset();
  YaxListPtrYaxCSEntity all;
  scene.solver.GetNodes(YaxConstraintSolver::kEveryNode, all);
  // An entry left for b would be a dangling pointer, so its destructor has to take it out of the
  // solver.
  EXPECT_EQ(all.Size(), 0);
}

TEST(SolverNodes, DeletingTheSolverFirstLeavesTheEntitiesFree) {
  // Declared outside the block so that it outlives the solver: the solver's destructor must clear
  // the plane's link, or GetNode would return a node that is gone.
  Plane plane;
  {
    YaxConstraintSolver solver(0, 0);
    solver.AddGeometry(&plane);
    EXPECT_NE(plane.GetNode(), nullptr);
  }
  EXPECT_EQ(plane.GetNode(), nullptr);
}

TEST(SolverLoading, MissingOrForeignArgumentsAreRefusedAndMakeNoNode) {
  Scene scene, other;
  Point& here = scene.AddPoint({0, 0, 0});
  Point& there = other.AddPoint({1, 0, 0});
  // Never added to a solver, unlike the point that belongs to the other scene; a constraint must
  // refuse both.
  Point loose;
  YaxCSDistance distance;
  EXPECT_GT(scene.solver.AddGeometry(nullptr), 0);
  EXPECT_GT(scene.solver.AddGeometry(&there), 0);
  EXPECT_GT(scene.solver.AddConstraint(nullptr, &here, &here), 0);
  EXPECT_GT(scene.solver.AddConstraint(&distance, &here, &there), 0);
  EXPECT_GT(scene.solver.AddConstraint(&distance, &here, &loose), 0);
  // Both refused calls had a valid first argument, so a node made before the second was checked
  // would show here.
  EXPECT_EQ(distance.GetNode(), nullptr);
  EXPECT_GT(scene.solver.FixGeometryToggle(&there), 0);
  EXPECT_GT(scene.solver.MoveGeometryToRigidSet(&here, nullptr), 0);
}

// Pairs outside the table of supported kinds are refused, never ignored.
TEST(SolverLoading, UnsupportedPairsAreRefused) {
  Scene scene;
  Point& p = scene.AddPoint({0, 0, 0});
  Line& l = scene.AddLine({0, 0, 0}, {1, 0, 0});
  Circle& c = scene.AddCircle({0, 0, 0}, {0, 0, 1}, 1);
  Plane& pl = scene.AddPlane({0, 0, 0}, {0, 0, 1});
  Sphere& sp = scene.AddSphere({0, 0, 0}, 1);
  Cone& co = scene.AddCone({0, 0, 0}, {0, 0, 1}, 0.3);
  // Each row builds its constraint only when its turn comes, so a refusal starts from a fresh
  // object; the scene owns it. A null b or c stands for an argument not given.
  struct Row {
    const char* name;
    std::function<YaxCSGeomConstraint&()> make;
    YaxCSGeometryLeaf *a, *b, *c;
  };
  // The rows cover three kinds of refusal: a pair the constraint does not support, a third
  // argument of the wrong kind, and the wrong number of arguments, as in a radius given two
  // circles.
  const Row rows[] = {
      {"line on circle",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSCoincidence>()); }, &l, &c,
       nullptr},
      {"distance to a cone",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSDistance>()); }, &p, &co,
       nullptr},
      {"tangent point",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSTangency>()); }, &p, &sp,
       nullptr},
      {"parallel point",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSParallelism>()); }, &p, &l,
       nullptr},
      {"coaxial sphere",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSCoaxiality>()); }, &sp, &l,
       nullptr},
      {"concentric plane",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSConcentricity>()); }, &pl, &sp,
       nullptr},
      {"radius of a plane",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSRadius>()); }, &pl, nullptr,
       nullptr},
      {"apex angle of a sphere",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSApexAngle>()); }, &sp, nullptr,
       nullptr},
      {"angle about a plane",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSAngle>()); }, &pl, &l, &pl},
      {"distance along a plane",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSDistance>()); }, &p, &p, &pl},
      {"symmetry without a plane",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSSymmetry>()); }, &p, &p, &l},
      {"radius with two arguments",
       [&]() -> YaxCSGeomConstraint& { return scene.Own(std::make_unique<YaxCSRadius>()); }, &c, &c, nullptr},
  };
  for (const Row& row : rows) {
    YaxCSGeomConstraint& constraint = row.make();
    EXPECT_GT(scene.solver.AddConstraint(&constraint, row.a, row.b, row.c), 0) << row.name;
    // A positive return alone is not enough: the refused constraint must also be left without a
    // node.
    EXPECT_EQ(constraint.GetNode(), nullptr) << row.name;
  }
}

TEST(SolverLoading, HelpDataIsStoredOnTheConstraintBeforeItIsAdded) {
  // No solver exists in this test, so what is read back can only come from the constraint itself.
  YaxCSTangency tangency;
  Point key;
  const double p[3] = {1, 2, 3};
  tangency.UpdateHelpPoint(&key, p);
  // Null is a valid key for a parameter.
  tangency.UpdateHelpParameter(nullptr, 0.25);
  double out[3] = {0, 0, 0};
  EXPECT_TRUE(tangency.GetHelpPoint(&key, out));
  // The array started at zero, so 3.0 shows that the stored point was written to it.
  EXPECT_EQ(out[2], 3.0);
  // The point was stored under the key's address and only a parameter under null, so a point
  // lookup with null finds nothing.
  EXPECT_FALSE(tangency.GetHelpPoint(nullptr, out));
  EXPECT_EQ(tangency.GetHelpParameter(nullptr), 0.25);
}

}  // namespace
