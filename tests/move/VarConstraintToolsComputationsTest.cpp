// The constraint tools that compute through the constraints tools operator: contract combinations,
// satisfaction, dimensions with help points, and the extrema that help points realise.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "TopologyShapes.h"
#include "YaxVarConstraintTools.h"

using namespace torvane_test;

namespace {

using ::testing::ElementsAre;
using Rux = YaxRuxRelationEnum;

// Parallel lists of supports for the tools.
struct Selection {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxListValYaxBoolean skips;
  YaxRawCollint contracts;

  // Appends to all four lists at once, which keeps entry i of each about the same support. The
  // skip flag is always false, so the support's check stays on. Returning the selection lets calls
  // be chained, and their order is the order of the supports.
  Selection& Add(YaxBody* iBody, YaxGeometry* iGeometry,
                 YaxVarSupportType iContract = YaxVarSupportType::Skin) {
    bodies.Append(iBody);
    geometries.Append(iGeometry);
    skips.Append(YaxFalse);
    contracts.Append(static_cast<int>(iContract));
    return *this;
  }
};

std::vector<std::vector<int>> Combinations(const Selection& iSelection, Rux::RelType iType) {
  YaxRawCollint* combinations = nullptr;
  // Starting at -1 makes the copy loop run zero times if the call fails without writing a count.
  int count = -1;
  EXPECT_TRUE(YaxVarConstraintTools::GetAvailableContractCombinations(
      iSelection.bodies, iSelection.geometries, iSelection.skips, iType, combinations, count));
  std::vector<std::vector<int>> found;
  for (int i = 0; i < count; ++i) found.push_back(combinations[i].Items());
  // The array is handed over to the caller and has to be released with delete[]; if it is still
  // null, this does nothing.
  delete[] combinations;
  return found;
}

// A box [0,100] x [0,60] x [0,40] and, in the same factory, a cylinder of radius 10 along z beside it.
struct Scene {
  Adopted box{Box()};
  // Built from the factory inside box, so box must stay declared before it.
  YaxBody* cylinder = YaxCreateBodyFromShape(box.factory, torvane_test::Cylinder());

  // Finds a face by one coordinate of its centroid, axis 0 being x. The face at x = 0 has its
  // centroid at (0, 30, 20), so Face(0, 0.0) is unique; a value such as 50 on x would match four
  // faces and return the first. Null if none matches.
  YaxCellManifold* Face(int iAxis, double iValue) const {
    for (YaxCellManifold* manifold : box.Manifolds(2)) {
      const YaxMathPoint c = static_cast<YaxFace*>(manifold->GetFirstCell())->GetCentroid();
      if (std::abs(c[iAxis] - iValue) < 1e-6) return manifold;
    }
    return nullptr;
  }
  // The caps are two-dimensional as well, so the surface type is what singles out the side of the
  // cylinder.
  YaxCellManifold* Lateral() const {
    YaxListPtrYaxCellManifold manifolds;
    cylinder->GetCellManifolds(manifolds);
    for (YaxCellManifold* manifold : manifolds)
      if (manifold->GetDimension() == 2 &&
          manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder))
        return manifold;
    return nullptr;
  }
};

}  // namespace

TEST(VarConstraintToolsComputations, ACylinderAndAPlaneAlongItsAxisFitADistanceBestByTheAxis) {
  Scene s;
  Selection selection;
  // The cylinder goes first, so the first number of each combination is its contract: (1, 0) below
  // is its axis with the plane's skin.
  selection.Add(s.cylinder, s.Lateral()).Add(s.box.body, s.Face(0, 0.0));
  // The axis costs nothing and the skin 20 each: (Axis, skin) 20 before (skin, skin) 40.
  EXPECT_THAT(Combinations(selection, Rux::DistanceConstraint),
              ElementsAre(ElementsAre(1, 0), ElementsAre(0, 0)));
  // A line and a plane have no tangency, so only the skins remain.
  EXPECT_THAT(Combinations(selection, Rux::TangencyConstraint), ElementsAre(ElementsAre(0, 0)));

  YaxRawCollint* untouched = nullptr;
  // An arbitrary mark: finding 7 again after the failed call shows that the count was not written.
  int count = 7;
  Selection empty;
  EXPECT_FALSE(YaxVarConstraintTools::GetAvailableContractCombinations(
      empty.bodies, empty.geometries, empty.skips, Rux::DistanceConstraint, untouched, count));
  EXPECT_EQ(count, 7);
}

TEST(VarConstraintToolsComputations, SatisfactionIsMeasuredOnTheFacesAsTheyStand) {
  Scene s;
  struct Case {
    Rux::RelType type;
    int axis;
    double at;
    bool satisfied;
    double value;
  };
  // The first support is always the face x = 0. Against x = 100 the distance is 100; against y = 0
  // the faces stand at a right angle, so the angle is pi/2, perpendicularity holds and parallelism
  // does not.
  const std::vector<Case> cases = {
      {Rux::DistanceConstraint, 0, 100.0, true, 100.0},
      {Rux::AngularConstraint, 1, 0.0, true, std::numbers::pi / 2},
      {Rux::PerpendicularityConstraint, 1, 0.0, true, 0.0},
      {Rux::ParallelismConstraint, 1, 0.0, false, 0.0},
  };
  for (const Case& c : cases) {
    Selection selection;
    selection.Add(s.box.body, s.Face(0, 0.0)).Add(s.box.body, s.Face(c.axis, c.at));
    double value = -1.0;
    int sector = 7;
    EXPECT_EQ(YaxVarConstraintTools::IsConstraintSatisfied(c.type, selection.bodies, selection.geometries,
                                                           selection.contracts, value, sector),
              c.satisfied)
        << c.type;
    // Only the distance and the angle have a measured value to compare; the value column of the
    // other two rows is not checked.
    if (c.type == Rux::DistanceConstraint || c.type == Rux::AngularConstraint) {
      EXPECT_NEAR(value, c.value, 1e-9);
    }
  }
  Selection empty;
  // With no supports the call fails and has to leave this value as it is.
  double value = 5.0;
  int sector = 5;
  EXPECT_FALSE(YaxVarConstraintTools::IsConstraintSatisfied(
      Rux::DistanceConstraint, empty.bodies, empty.geometries, empty.contracts, value, sector));
  EXPECT_EQ(value, 5.0);
}

namespace {

// Spheres of radius 5 at the origin and 3 at (20, 0, 0), in one factory.
struct Spheres {
  // Both bodies are made from this factory, so it is declared first.
  YaxGeoFactory factory;
  // Centred at x = 20 with radius 3, this sphere cuts the x axis at 17 and 23, while the large one
  // cuts it at -5 and 5. The expected points below are these four.
  YaxBody* small = YaxCreateBodyFromShape(factory, Transformed(torvane_test::Sphere(3), Shift(20, 0, 0)));
  YaxBody* large = YaxCreateBodyFromShape(factory, torvane_test::Sphere(5));

  static gp_Trsf Shift(double iX, double iY, double iZ) {
    gp_Trsf shift;
    shift.SetTranslation(gp_Vec(iX, iY, iZ));
    return shift;
  }
  // A sphere has a single face, so the first two-dimensional manifold is its surface. Null if the
  // body has none.
  static YaxCellManifold* SurfaceOf(YaxBody* iBody) {
    YaxListPtrYaxCellManifold manifolds;
    iBody->GetCellManifolds(manifolds);
    for (YaxCellManifold* manifold : manifolds)
      if (manifold->GetDimension() == 2) return manifold;
    return nullptr;
  }
  // The large sphere is always first, so the first extremum and points[1] belong to it, and the
  // second extremum and points[2] to the small one.
  Selection Both(YaxVarSupportType iContract = YaxVarSupportType::Skin) {
    Selection selection;
    selection.Add(large, SurfaceOf(large), iContract).Add(small, SurfaceOf(small), iContract);
    return selection;
  }
};

}  // namespace

TEST(VarConstraintToolsComputations, ExtremaChooseWhichDistanceBetweenTwoSpheresAndItsHelpPoints) {
  Spheres s;
  struct Case {
    int first, second;
    double value, x1, x2;
  };
  // In each row 1 picks the side of a sphere nearest to the other sphere and 2 the farthest, and
  // the value is the gap between the two points: 17 - 5 = 12, 23 - 5 = 18, 17 + 5 = 22 and 23 + 5
  // = 28.
  for (const Case& c :
       std::vector<Case>{{1, 1, 12, 5, 17}, {1, 2, 18, 5, 23}, {2, 1, 22, -5, 17}, {2, 2, 28, -5, 23}}) {
    const Selection selection = s.Both();
    YaxRawCollint extrema;
    extrema.Append(c.first);
    extrema.Append(c.second);
    double value = 0.0;
    YaxListValYaxBoolean flags;
    YaxListValYaxMathPoint points;
    YaxBoolean satisfied = YaxFalse;
    ASSERT_TRUE(YaxVarConstraintTools::ComputeDimensionAndHelpPoints(
        Rux::DistanceConstraint, selection.bodies, selection.geometries, selection.contracts, selection.skips,
        extrema, value, flags, points, satisfied));
    EXPECT_NEAR(value, c.value, 1e-6);
    // Fatal on purpose, since the next lines index both points, and the list counts from 1.
    ASSERT_EQ(points.Size(), 2);
    EXPECT_NEAR(points[1].GetX(), c.x1, 1e-6);
    EXPECT_NEAR(points[2].GetX(), c.x2, 1e-6);
  }

  // The points of the farthest side of the first and the nearest of the second realise [1, 2].
  const Selection selection = s.Both();
  YaxListValYaxMathPoint given;
  // x = 5 is the near side of the large sphere and x = 23 the far side of the small one. Their gap
  // of 18 is the distance passed below, and the same pair came out of [1, 2] in the loop above.
  given.Append(YaxMathPoint(5, 0, 0));
  given.Append(YaxMathPoint(23, 0, 0));
  YaxRawCollint found;
  ASSERT_TRUE(YaxVarConstraintTools::SpecifyHelpPointsExtremaTypeForDistance(
      selection.bodies, selection.geometries, selection.contracts, 18.0, given, found));
  EXPECT_THAT(found.Items(), ElementsAre(1, 2));

  // Without extrema to choose by, nothing is computed and nothing written.
  double value = -1.0;
  YaxListValYaxBoolean flags;
  YaxListValYaxMathPoint points;
  // An empty list of extrema makes the call return false; the value stays at -1 and no point is
  // added.
  EXPECT_FALSE(YaxVarConstraintTools::ComputeHelpPoints(Rux::DistanceConstraint, selection.bodies,
                                                        selection.geometries, selection.contracts,
                                                        YaxRawCollint(), value, flags, points));
  EXPECT_EQ(value, -1.0);
  EXPECT_EQ(points.Size(), 0);
}
