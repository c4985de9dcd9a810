// Which relations a selection of supports can carry, read from the constraint-kind matrix.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "FreeFormWire.h"
#include "TopologyShapes.h"
#include "YaxNoxOutput.h"
#include "YaxVarConstraintTools.h"
#include "YaxVariationalSwitches.h"

using namespace torvane_test;

namespace {

using ::testing::ElementsAreArray;
using Rux = YaxRuxRelationEnum;

// One support: a geometry of a body under a contract.
struct Support {
  YaxBody* body;
  YaxGeometry* geometry;
  // The default lets a support be written as just {body, geometry}.
  YaxVarSupportType contract = YaxVarSupportType::Skin;
};

// Splits the supports into the parallel lists the tool expects, with each check left on, and
// returns the relation codes in the order the tool wrote them.
std::vector<int> TypesOf(const std::vector<Support>& iSupports) {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxListValYaxBoolean skips;
  YaxRawCollint contracts, types;
  for (const Support& support : iSupports) {
    bodies.Append(support.body);
    geometries.Append(support.geometry);
    skips.Append(YaxFalse);
    contracts.Append(static_cast<int>(support.contract));
  }
  YaxVarConstraintTools::GetAvailableConstraintTypes(bodies, geometries, skips, contracts, types);
  return types.Items();
}

// Every kind of support the tests select, each from its own body.
struct Supports {
  // Separate bodies, so a pair such as a cylinder and a plane always spans two of them, while
  // Plane(0) and Plane(1) share the box.
  Adopted box{torvane_test::Box()}, cylinder{torvane_test::Cylinder()}, sphere{torvane_test::Sphere()},
      frustum{torvane_test::Frustum()}, torus{torvane_test::Torus()}, wire{FreeFormWire()};

  // The index counts from 0 here, because the helper returns a standard container and not a Yax
  // list.
  Support Plane(int iIndex = 0) { return {box.body, box.Manifolds(2)[static_cast<std::size_t>(iIndex)]}; }
  Support Line(int iIndex = 0) { return {box.body, box.Cells<YaxEdge>(1)[static_cast<std::size_t>(iIndex)]}; }
  Support Point(int iIndex = 0) {
    return {box.body, box.Cells<YaxVertex>(0)[static_cast<std::size_t>(iIndex)]};
  }
  // The contract decides how the cylinder is seen: by its skin it is a cylinder, by its axis it
  // behaves as a line.
  Support Cylinder(YaxVarSupportType iContract = YaxVarSupportType::Skin) {
    return {cylinder.body, cylinder.FaceManifoldOn(YaxGeometryType::Cylinder), iContract};
  }
  Support Sphere() { return {sphere.body, sphere.FaceManifoldOn(YaxGeometryType::Sphere)}; }
  Support Cone() { return {frustum.body, frustum.FaceManifoldOn(YaxGeometryType::Cone)}; }
  Support Torus() { return {torus.body, torus.FaceManifoldOn(YaxGeometryType::Torus)}; }
  // Takes the first edge of the frustum without looking at its kind; the matrix test asserts that
  // it is a circle before relying on it.
  Support Circle() { return {frustum.body, frustum.Cells<YaxEdge>(1)[0]}; }
  Support Curve() { return {wire.body, wire.Cells<YaxEdge>(1)[0]}; }
};

}  // namespace

TEST(VarConstraintToolsKinds, AvailableTypesFollowTheKindMatrix) {
  Supports s;
  // Without this guard, a change in the edge order of the frustum would show up only as puzzling
  // failures in the circle cases below.
  ASSERT_EQ(YaxVarConstraintTools::GetCanonicity(s.Circle().geometry, s.Circle().body, YaxFalse, YaxFalse),
            YaxVarGeoType::Circle);
  struct Case {
    const char* name;
    std::vector<Support> supports;
    std::vector<int> types;
  };
  // The numbers are relation type codes, and an empty list means that no relation fits. The
  // contract matters as much as the shape: a cylinder's skin with a plane gives {5, 9}, but its
  // axis with the same plane gives {2, 3, 4, 8, 9}, the same as two planes. Three supports give at
  // most {6}, and four give nothing.
  const std::vector<Case> cases = {
      {"one plane", {s.Plane()}, {1}},
      {"one cylinder", {s.Cylinder()}, {1, 11}},
      {"one sphere", {s.Sphere()}, {1, 11}},
      {"one circle", {s.Circle()}, {1, 11}},
      {"one cone", {s.Cone()}, {1, 12}},
      {"one torus", {s.Torus()}, {1, 13, 14}},
      {"one curve", {s.Curve()}, {}},
      {"two planes", {s.Plane(0), s.Plane(1)}, {2, 3, 4, 8, 9}},
      {"cylinder and plane", {s.Cylinder(), s.Plane()}, {5, 9}},
      {"the cylinder's axis and a plane", {s.Cylinder(YaxVarSupportType::Axis), s.Plane()}, {2, 3, 4, 8, 9}},
      {"line and circle", {s.Line(), s.Circle()}, {5, 9}},
      {"two points", {s.Point(0), s.Point(1)}, {2, 9}},
      {"two circles", {s.Circle(), s.Circle()}, {2, 3, 4, 5, 8, 9}},
      {"line and torus", {s.Line(), s.Torus()}, {}},
      {"curve and plane", {s.Curve(), s.Plane()}, {}},
      {"line and curve", {s.Line(), s.Curve()}, {5, 9}},
      {"three planes", {s.Plane(0), s.Plane(1), s.Plane(2)}, {6}},
      {"two lines and a plane", {s.Line(0), s.Line(1), s.Plane()}, {6}},
      {"four planes", {s.Plane(0), s.Plane(1), s.Plane(2), s.Plane(3)}, {}},
      {"a cylinder's centre, which it has not",
       {Support{s.cylinder.body, s.Cylinder().geometry, YaxVarSupportType::Center}},
       {}},
  };
  // The comparison covers order as well as content, so the tool has to list the codes in ascending
  // order as written above.
  for (const Case& c : cases) EXPECT_THAT(TypesOf(c.supports), ElementsAreArray(c.types)) << c.name;
  // Two points and a line are expected to give nothing only while this switch is off, so the check
  // depends on it.
  if (!YaxVarSwitches().Mep_SupportCurvilinearLength) {
    EXPECT_TRUE(TypesOf({s.Point(0), s.Point(1), s.Line()}).empty()) << "no length along a curve";
  }
}

TEST(VarConstraintToolsKinds, UnequalListsAreReportedAndGiveNothing) {
  Supports s;
  std::ostringstream report;
  // Sends the error text into a local stream so that it can be compared word for word.
  YaxNoxOutput::AttachOut(&report);
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxListValYaxBoolean skips;
  YaxRawCollint contracts, types;
  // Three bodies against two geometries, contracts and skips: a single list of another length is
  // enough to be refused.
  for (int i = 0; i < 3; ++i) bodies.Append(s.box.body);
  for (int i = 0; i < 2; ++i) {
    geometries.Append(s.Plane(i).geometry);
    contracts.Append(0);
    skips.Append(YaxFalse);
  }
  // A leftover entry, there to show that the result list is emptied on the error path too.
  types.Append(99);
  YaxVarConstraintTools::GetAvailableConstraintTypes(bodies, geometries, skips, contracts, types);
  // Detached before the stream goes out of scope, as the output would otherwise keep a pointer to
  // a dead object.
  YaxNoxOutput::AttachOut(nullptr);
  EXPECT_EQ(types.Size(), 0);
  EXPECT_EQ(report.str(),
            "YaxVarConstraintTools::GetAvailableConstraintTypes error : invalid size of input lists !\n");
}

TEST(VarConstraintToolsKinds, ASupportThatMayCarryNoConstraintEmptiesTheTypesUnlessItsCheckIsSkipped) {
  Adopted cylinder(Cylinder());
  YaxEdge* seam = nullptr;
  // The edge of kind Inner is the seam, where the side of the cylinder closes on itself; the
  // circles bounding the caps are not wanted here.
  for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1))
    if (edge->GetKind() == YaxEdgeKind::Inner) seam = edge;
  ASSERT_NE(seam, nullptr);
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxListValYaxBoolean skips;
  YaxRawCollint contracts, types;
  bodies.Append(cylinder.body);
  geometries.Append(seam);
  skips.Append(YaxFalse);
  contracts.Append(0);
  YaxVarConstraintTools::GetAvailableConstraintTypes(bodies, geometries, skips, contracts, types);
  EXPECT_EQ(types.Size(), 0);
  // Index 1 is the first and only entry. Nothing else changes between the two calls, so the new
  // result comes from the skip flag alone.
  skips[1] = YaxTrue;
  YaxVarConstraintTools::GetAvailableConstraintTypes(bodies, geometries, skips, contracts, types);
  EXPECT_THAT(types.Items(), ElementsAreArray({1})) << "the seam is still a line";
}

TEST(VarConstraintToolsKinds, InputValidityByNumberOfSupports) {
  Supports s;
  // Calls the check with one to three supports. The list is taken by value and padded to three
  // with null supports, so an absent support reaches the tool as a null body and geometry under
  // the Skin contract.
  const auto valid = [](Rux::RelType iType, std::vector<Support> iSupports) {
    iSupports.resize(3, Support{nullptr, nullptr});
    return YaxVarConstraintTools::CheckInputValidity(
        iType, iSupports[0].body, iSupports[0].geometry, static_cast<int>(iSupports[0].contract),
        iSupports[1].body, iSupports[1].geometry, static_cast<int>(iSupports[1].contract), iSupports[2].body,
        iSupports[2].geometry, static_cast<int>(iSupports[2].contract));
  };
  EXPECT_TRUE(valid(Rux::RadiusConstraint, {s.Cylinder()}));
  EXPECT_FALSE(valid(Rux::RadiusConstraint, {s.Plane()}));
  EXPECT_FALSE(valid(Rux::RadiusConstraint, {s.Circle()})) << "a circle's radius is not offered here";
  EXPECT_TRUE(valid(Rux::FixConstraint, {s.Plane()}));
  EXPECT_FALSE(valid(Rux::FixConstraint, {s.Plane(0), s.Plane(1)}));
  // A single point is refused for tangency but accepted for distance just below: validity depends
  // on the relation as well as on the number of supports.
  EXPECT_FALSE(valid(Rux::TangencyConstraint, {s.Point()}));
  EXPECT_TRUE(valid(Rux::DistanceConstraint, {s.Point()}));
  EXPECT_TRUE(valid(Rux::SymmetryConstraint, {s.Plane()}));
  // Symmetry is accepted with one support, with two and, further down, with three.
  EXPECT_TRUE(valid(Rux::SymmetryConstraint, {s.Plane(0), s.Plane(1)}));
  // As in the kind matrix, the axis can be parallel to a plane and the cylinder's skin cannot.
  EXPECT_TRUE(valid(Rux::ParallelismConstraint, {s.Cylinder(YaxVarSupportType::Axis), s.Plane()}));
  EXPECT_FALSE(valid(Rux::ParallelismConstraint, {s.Cylinder(), s.Plane()}));
  EXPECT_TRUE(valid(Rux::SymmetryConstraint, {s.Point(0), s.Point(1), s.Plane()}));
  EXPECT_FALSE(valid(Rux::SymmetryConstraint, {s.Curve(), s.Curve(), s.Plane()}));
  // Distance takes no third support beside two others. With the second slot left null, the next
  // call is accepted.
  EXPECT_FALSE(valid(Rux::DistanceConstraint, {s.Point(0), s.Point(1), s.Plane()}));
  EXPECT_TRUE(valid(Rux::DistanceConstraint, {s.Point(0), Support{nullptr, nullptr}, s.Plane()}))
      << "a third support without a second";
  // A null first support is refused.
  EXPECT_FALSE(valid(Rux::FixConstraint, {Support{nullptr, nullptr}}));
}

// The codes are 0 for the skin, 1 for the axis and 2 for the centre. The skin always comes last,
// and a shape lists only what it has: a cylinder has no centre, a sphere no axis, a plane neither.
TEST(VarConstraintToolsKinds, ContractsOfferedByEachShape) {
  Supports s;
  const auto contracts = [](const Support& iSupport) {
    YaxRawCollint offered;
    YaxVarConstraintTools::GetSupportedContract(iSupport.body, iSupport.geometry, offered);
    return offered.Items();
  };
  EXPECT_THAT(contracts(s.Circle()), ElementsAreArray({1, 2, 0}));
  EXPECT_THAT(contracts(s.Cone()), ElementsAreArray({1, 2, 0}));
  EXPECT_THAT(contracts(s.Cylinder()), ElementsAreArray({1, 0}));
  EXPECT_THAT(contracts(s.Sphere()), ElementsAreArray({2, 0}));
  EXPECT_THAT(contracts(s.Plane()), ElementsAreArray({0}));
  // The cone offers both an axis and a centre, so with both flags on one of them has to win.
  EXPECT_EQ(YaxVarConstraintTools::GetCanonicity(s.Cone().geometry, s.Cone().body, YaxTrue, YaxTrue),
            YaxVarGeoType::Point)
      << "the centre before the axis";
}
