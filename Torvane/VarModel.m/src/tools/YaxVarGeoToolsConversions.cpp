/*
 * Translates between the modeler's relation enumerations and the solver's: relation types go
 * towards the solver, statuses and constraint values come back. The functions share no state and
 * may be called in any order. Both switches have a default, so their output is written for an
 * unlisted value too. The one numeric change is for the angle between a line and a plane, which
 * the file-local predicates detect through IsLinePlanePair.
 */
#include <numbers>

#include "YaxVarGeoTools.h"

namespace {

// Wraps solver types that are held as integer code constants instead of enumerators. The cast
// checks no range.
YaxTezType TezTypeOfCode(int iCode) { return static_cast<YaxTezType>(iCode); }

bool IsLine(YaxTezType iType) { return iType == YaxTezType::Line || iType == YaxTezType::Line2D; }

// A sketch counts as a plane, so a line measured against a sketch has its angle converted as well.
bool IsPlane(YaxTezType iType) { return iType == YaxTezType::Plane || iType == YaxTezType::Sketch; }

}  // namespace

void YaxVarGeoTools::ConvertRelTypeFromRuxToTez(YaxRuxRelationEnum::RelType iRelationType,
                                                YaxTezType& oSolverType) {
  using Rux = YaxRuxRelationEnum;
  switch (iRelationType) {
    case Rux::CoincidenceConstraint: oSolverType = YaxTezType::Coincidence; return;
    case Rux::ParallelismConstraint: oSolverType = YaxTezType::Parallelism; return;
    case Rux::PerpendicularityConstraint: oSolverType = YaxTezType::Perpendicularity; return;
    case Rux::TangencyConstraint: oSolverType = YaxTezType::Tangency; return;
    case Rux::SymmetryConstraint: oSolverType = YaxTezType::Symmetry; return;
    case Rux::MiddleConstraint: oSolverType = TezTypeOfCode(kTezMiddleCode); return;
    case Rux::AngularConstraint: oSolverType = YaxTezType::Angle; return;
    case Rux::DistanceConstraint: oSolverType = YaxTezType::Distance; return;
    case Rux::LengthConstraint: oSolverType = TezTypeOfCode(kTezLengthCode); return;
    case Rux::RadiusConstraint: oSolverType = YaxTezType::Radius; return;
    case Rux::ApexAngleConstraint: oSolverType = YaxTezType::ApexAngle; return;
    case Rux::MajorRadiusConstraint: oSolverType = YaxTezType::MajorRadius; return;
    case Rux::MinorRadiusConstraint: oSolverType = YaxTezType::MinorRadius; return;
    case Rux::Equation: oSolverType = TezTypeOfCode(kTezEquationCode); return;
    default: oSolverType = YaxTezType::Nothing; return;
  }
}

// Two solver statuses share OVERDEFINED, so the mapping cannot be inverted.
void YaxVarGeoTools::ConvertStatusFromTezToRux(YaxTezStatus iSolverStatus,
                                               YaxRuxRelationEnum::RelStatus& oStatus) {
  using Rux = YaxRuxRelationEnum;
  switch (iSolverStatus) {
    case YaxTezStatusFixed: oStatus = Rux::NOTVALID; return;
    case YaxTezStatusConflict: oStatus = Rux::NOTCONSISTENT; return;
    case YaxTezStatusOverDefinedWithBroken: oStatus = Rux::OVERDEFINED; return;
    case YaxTezStatusSatisfied: oStatus = Rux::SATISFIED; return;
    case YaxTezStatusOverDefined: oStatus = Rux::OVERDEFINED; return;
    case YaxTezStatusInsideOneSet: oStatus = Rux::BETWEENMEMBERS; return;
    default: oStatus = Rux::UNKNOWN; return;
  }
}

bool YaxVarGeoTools::IsLinePlanePair(YaxTezType iFirstType, YaxTezType iSecondType) {
  return (IsLine(iFirstType) && IsPlane(iSecondType)) || (IsPlane(iFirstType) && IsLine(iSecondType));
}

void YaxVarGeoTools::ConvertConstraintValueFromTezToRux(YaxTezType iConstraintType, YaxTezType iFirstType,
                                                        YaxTezType iSecondType, YaxTezType iThirdType,
                                                        double iSolverValue, double& oValue) {
  // Written first, so that the return below leaves the solver's value in place for other
  // constraints and other pairs. iThirdType plays no part.
  oValue = iSolverValue;
  if (iConstraintType != YaxTezType::Angle || !IsLinePlanePair(iFirstType, iSecondType)) return;
  constexpr double kHalfPi = std::numbers::pi / 2;
  // The solver's angle between direction and normal, folded to [0, pi/2], is the complement of the
  // angle against the plane.
  const double folded = iSolverValue > kHalfPi ? iSolverValue - std::numbers::pi : iSolverValue;
  // In radians: a solver value of pi/6 is below pi/2, is not folded, and gives pi/2 - pi/6 = pi/3.
  oValue = kHalfPi - folded;
}

YaxVarGeoType YaxVarGeoTools::ConvertGeoType(const YaxTezGMGeoType& iCanonicity) {
  // A plain cast, right only while both enumerations keep the same numeric values. A change in one
  // must be mirrored in the other.
  return static_cast<YaxVarGeoType>(iCanonicity);
}
