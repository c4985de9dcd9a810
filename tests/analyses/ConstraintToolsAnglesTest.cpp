// Angles that the constraint tools measure with their help points, under the Axis contract: the
// value is the angle the supports make, never a distance that the help points span.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gp_Ax2.hxx>

#include <numbers>

#include "TopologyShapes.h"
#include "YaxVarConstraintTools.h"

namespace analyses_test {
namespace {

using Rux = YaxRuxRelationEnum;

// A cylinder of radius 2 and length 10 centred on iCentre along iAxis.
TopoDS_Shape Rod(const gp_Pnt& iCentre, const gp_Dir& iAxis) {
  // Starts half the length before the centre: for a centre at (0, 0, 7) along x the rod runs from
  // (-5, 0, 7) to (5, 0, 7).
  const gp_Pnt start = iCentre.Translated(gp_Vec(iAxis) * -5.0);
  return BRepPrimAPI_MakeCylinder(gp_Ax2(start, iAxis), 2, 10).Shape();
}

struct Support {
  YaxBody* body;
  YaxCellManifold* face;
  YaxVarSupportType contract;
};

// Fills parallel lists with one entry for each support, so index i means the same support in all
// of them.
double MeasuredAngle(const Support& iFirst, const Support& iSecond) {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts, extrema;
  YaxListValYaxBoolean skips, flags;
  for (const Support& s : {iFirst, iSecond}) {
    bodies.Append(s.body);
    geometries.Append(s.face);
    contracts.Append(static_cast<int>(s.contract));
    skips.Append(YaxFalse);
    extrema.Append(0);
  }
  // Starts at a value that no test expects, so a call that never sets it cannot pass for an angle
  // of 0.
  double value = -1.0;
  YaxListValYaxMathPoint points;
  YaxBoolean satisfied = YaxFalse;
  EXPECT_TRUE(YaxVarConstraintTools::ComputeDimensionAndHelpPoints(Rux::AngularConstraint, bodies, geometries,
                                                                   contracts, skips, extrema, value, flags,
                                                                   points, satisfied));
  return value;
}

// Returns the first face whose surface is a cylinder, or null. A rod has just one, as its two ends
// are planes. The body keeps ownership.
YaxCellManifold* Lateral(YaxBody* iBody) {
  const YaxLiveBody* live = YaxLiveBody::GetLiveBody(iBody);
  for (const auto& manifold : live->GetManifolds())
    if (manifold->GetDimension() == 2 &&
        manifold->GetFirstCell()->GetGeometry()->IsATypeOf(YaxGeometryType::Cylinder))
      return manifold.get();
  return nullptr;
}

TEST(ConstraintToolsAngles, TwoAxesAtRightAnglesSevenApartMeasureAQuarterTurn) {
  YaxGeoFactory factory;
  YaxBody* along = YaxCreateBodyFromShape(factory, Rod(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  YaxBody* across = YaxCreateBodyFromShape(factory, Rod(gp_Pnt(0, 0, 7), gp_Dir(1, 0, 0)));
  // The directions z and x give pi / 2, about 1.5708. The centres are 7 apart along z, so a
  // distance taken by mistake would be easy to tell from the angle.
  const double angle = MeasuredAngle({along, Lateral(along), YaxVarSupportType::Axis},
                                     {across, Lateral(across), YaxVarSupportType::Axis});
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-9);
}

TEST(ConstraintToolsAngles, AnAxisParallelToAPlaneMeasuresNothing) {
  YaxGeoFactory factory;
  YaxBody* rod = YaxCreateBodyFromShape(factory, Rod(gp_Pnt(0, 0, 7), gp_Dir(1, 0, 0)));
  YaxBody* slab =
      YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(gp_Pnt(-10, -10, -5), gp_Pnt(10, 10, 0)).Shape());
  YaxCellManifold* top = slab->FaceAt(YaxMathPoint(0, 0, 0));
  ASSERT_NE(top, nullptr);
  // The axis runs at z = 7 above the top face at z = 0. The call still succeeds and gives 0, not
  // the gap of 7.
  const double angle =
      MeasuredAngle({rod, Lateral(rod), YaxVarSupportType::Axis}, {slab, top, YaxVarSupportType::Skin});
  EXPECT_NEAR(angle, 0.0, 1e-9);
}

}  // namespace
}  // namespace analyses_test
