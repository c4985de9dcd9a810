/*
 * Checks three conversions between the relation side and the solver: relation types to solver
 * codes, solver statuses to relation statuses, and solved constraint values back to relation
 * values. Each test walks a table row by row and compares what the call wrote into its output
 * argument. The tests share nothing but the constant for pi, so they can run in any order. A trace
 * in each loop names the failing row.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "YaxVarGeoTools.h"

namespace {

using Rux = YaxRuxRelationEnum;
constexpr double kPi = std::numbers::pi;

TEST(VarGeoToolsConversions, RelationTypesMapToSolverCodes) {
  const std::vector<std::pair<Rux::RelType, int>> table{{Rux::UndefRelation, 0},
                                                        {Rux::FixConstraint, 0},
                                                        {Rux::CoincidenceConstraint, 37},
                                                        {Rux::ParallelismConstraint, 35},
                                                        {Rux::PerpendicularityConstraint, 36},
                                                        {Rux::TangencyConstraint, 38},
                                                        {Rux::SymmetryConstraint, 47},
                                                        {Rux::MiddleConstraint, 46},
                                                        {Rux::AngularConstraint, 34},
                                                        {Rux::DistanceConstraint, 33},
                                                        {Rux::LengthConstraint, 48},
                                                        {Rux::RadiusConstraint, 40},
                                                        {Rux::ApexAngleConstraint, 43},
                                                        {Rux::MajorRadiusConstraint, 41},
                                                        {Rux::MinorRadiusConstraint, 42},
                                                        {Rux::Equation, 138},
                                                        {Rux::ZunMatchConstraint, 0},
                                                        {Rux::Mirror, 0}};
  for (const auto& [relation, code] : table) {
    SCOPED_TRACE(relation);
    // Reset for each row. Neighbouring rows can expect the same code, as ZunMatchConstraint and
    // Mirror both expect 0, so a value kept from the row before could hide a conversion that wrote
    // nothing.
    YaxTezType type = YaxTezType::Anything;
    YaxVarGeoTools::ConvertRelTypeFromRuxToTez(relation, type);
    EXPECT_EQ(YaxTezCode(type), code);
  }
}

// The mapping cannot be inverted: three solver statuses end as UNKNOWN and both over-defined ones
// as OVERDEFINED.
TEST(VarGeoToolsConversions, SolverStatusesMapToRelationStatuses) {
  const std::vector<std::pair<YaxTezStatus, Rux::RelStatus>> table{
      {YaxTezStatusNoRun, Rux::UNKNOWN},
      {YaxTezStatusFixed, Rux::NOTVALID},
      {YaxTezStatusConflict, Rux::NOTCONSISTENT},
      {YaxTezStatusOverDefinedWithBroken, Rux::OVERDEFINED},
      {YaxTezStatusSatisfied, Rux::SATISFIED},
      {YaxTezStatusOverDefined, Rux::OVERDEFINED},
      {YaxTezStatusInsideOneSet, Rux::BETWEENMEMBERS},
      {YaxTezStatusUnsolvedElsewhere, Rux::UNKNOWN},
      {YaxTezStatusNoNode, Rux::UNKNOWN}};
  for (const auto& [solver, relation] : table) {
    SCOPED_TRACE(solver);
    // NOTSOLVED is the expected value of no row, so an output left untouched fails whichever row
    // is running.
    Rux::RelStatus status = Rux::NOTSOLVED;
    YaxVarGeoTools::ConvertStatusFromTezToRux(solver, status);
    EXPECT_EQ(status, relation);
  }
}

TEST(VarGeoToolsConversions, ALinePlaneAngleComesBackAgainstThePlaneWhicheverKindsHoldIt) {
  // Angles are in radians; solver is the input and relation the expected output. For a line and a
  // plane the relation is pi/2 minus the solver's angle, plus pi when that is negative: pi/2 -
  // 2pi/3 = -pi/6, which becomes 5pi/6.
  struct Case {
    YaxTezType first, second;
    double solver, relation;
  };
  const double thirty = kPi / 6;
  const std::vector<Case> cases{
      // 30 degrees against the plane is 60 between direction and normal; 120 comes back as 150,
      // which is -30 folded once by pi.
      {YaxTezType::Line, YaxTezType::Plane, kPi / 3, thirty},
      {YaxTezType::Plane, YaxTezType::Line, 2 * kPi / 3, 5 * thirty},
      // A 2D line and a face that has become a sketch convert too.
      {YaxTezType::Line2D, YaxTezType::Plane, kPi / 3, thirty},
      {YaxTezType::Line, YaxTezType::Sketch, kPi / 3, thirty},
      {YaxTezType::Sketch, YaxTezType::Line2D, 2 * kPi / 3, 5 * thirty},
      // Other pairs keep the solver's value.
      {YaxTezType::Plane, YaxTezType::Plane, kPi / 3, kPi / 3},
      {YaxTezType::Line, YaxTezType::Line, kPi / 3, kPi / 3},
  };
  for (const Case& angleCase : cases) {
    // Packs both type codes into one number, the first in the thousands: codes 12 and 7 would
    // print as 12007.
    SCOPED_TRACE(YaxTezCode(angleCase.first) * 1000 + YaxTezCode(angleCase.second));
    double value = 0.0;
    YaxVarGeoTools::ConvertConstraintValueFromTezToRux(YaxTezType::Angle, angleCase.first, angleCase.second,
                                                       YaxTezType::Nothing, angleCase.solver, value);
    EXPECT_NEAR(value, angleCase.relation, 1e-15);
  }
  // The same line and plane pair under a distance: the constraint type decides first, so 42 passes
  // through unchanged and can be compared exactly.
  double value = 0.0;
  YaxVarGeoTools::ConvertConstraintValueFromTezToRux(YaxTezType::Distance, YaxTezType::Line,
                                                     YaxTezType::Plane, YaxTezType::Nothing, 42.0, value);
  EXPECT_EQ(value, 42.0);
}

}  // namespace
