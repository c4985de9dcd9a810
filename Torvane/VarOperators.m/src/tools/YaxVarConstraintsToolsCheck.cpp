// Satisfaction and dimension of a constraint between the supports as they stand, measured in a
// temporary solver context.
#include <array>
#include <memory>

#include "YaxMathConstants.h"
#include "YaxMathLine.h"
#include "YaxMathPoint.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTypes.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "frame/YaxVariationalModel.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

// A constraint takes up to three supports; any further geometry in the operator's list is ignored
// here.
constexpr int kMaxSupports = 3;
constexpr double kHalfPi = YaxPI / 2;

// Coordinates of a solver line or point made from raw data: origin then direction.
std::unique_ptr<VarTezGeometry> RawGeometry(YaxVariationalModel* iModel, YaxTezType iType,
                                            const YaxMathPoint& iOrigin, const YaxMathVector* iDirection) {
  // The arrays start at zero, so a point, which has no direction, leaves its direction part at
  // zero.
  double coordinates[VarTezGeometry::kCoordinateCount] = {};
  iOrigin.GetCoord(coordinates);
  if (iDirection) iDirection->GetCoord(coordinates + VarTezGeometry::kDirectionStart);
  const double parameters[VarTezGeometry::kParameterCount] = {};
  return std::make_unique<VarTezGeometry>(iModel, iType, coordinates, parameters);
}

// An angle between a line and its plane, measured against the normal, becomes the angle against
// the plane.
double ComplementOfLinePlaneAngle(double iAngle) {
  if (iAngle >= kHalfPi) iAngle -= YaxPI;
  return kHalfPi - iAngle;
}

}  // namespace

// Owns the solver geometries of one computation. Slots count from 0 while the operator's lists
// count from 1, and a slot stays null when its support could not be made; TypeAt then reports
// Nothing.
struct YaxVarConstraintsToolsOperator::SupportGeometries {
  std::array<std::unique_ptr<VarTezGeometry>, kMaxSupports> geometries;

  VarTezGeometry* At(int iIndex) const { return geometries[static_cast<std::size_t>(iIndex)].get(); }
  YaxTezType TypeAt(int iIndex) const { return At(iIndex) ? At(iIndex)->GetType() : YaxTezType::Nothing; }
};

// Fills a slot for each support it can turn into solver geometry and leaves the others null
// without reporting an error. A dimension may be measured on a geometry without a body, whereas a
// satisfaction check skips it. An entry without a contract is treated as Skin.
void YaxVarConstraintsToolsOperator::MakeSupportGeometries(YaxVariationalModel* iModel, bool iForDimension,
                                                           SupportGeometries& oSupports) const {
  const int count = std::min(_geometries.Size(), kMaxSupports);
  for (int k = 1; k <= count; ++k) {
    YaxGeometry* geometry = _geometries[k];
    YaxBody* body = k <= _bodies.Size() ? _bodies[k] : nullptr;
    if (!geometry || (!iForDimension && !body)) continue;
    const int contract = k <= _contracts.Size() ? _contracts[k] : static_cast<int>(YaxVarSupportType::Skin);
    auto& made = oSupports.geometries[static_cast<std::size_t>(k - 1)];
    switch (static_cast<YaxVarSupportType>(contract)) {
      case YaxVarSupportType::Skin: made = std::make_unique<VarTezGeometry>(iModel, geometry, body, 1); break;
      case YaxVarSupportType::Direction:
        // The direction of a support is that of its axis; a satisfaction check has no use for it.
        if (!iForDimension) break;
        [[fallthrough]];
      case YaxVarSupportType::Axis: {
        YaxMathLine axis;
        if (YaxVarGeoTools::GetAxis(Configuration(), body, geometry, axis)) {
          const YaxMathVector direction = axis.GetDirection();
          made = RawGeometry(iModel, YaxTezType::Line, axis.GetOrigin(), &direction);
        }
        break;
      }
      case YaxVarSupportType::Center: {
        YaxMathPoint centre;
        if (YaxVarGeoTools::GetCenter(body, geometry, centre))
          made = RawGeometry(iModel, YaxTezType::Point, centre, nullptr);
        break;
      }
      default: break;
    }
  }
}

// The constraint is given bare pointers to the supports, which SupportGeometries still owns.
// Callers therefore declare the supports before the constraint, so that they are destroyed after
// it.
std::unique_ptr<VarTezConstraint> YaxVarConstraintsToolsOperator::MakeConstraint(
    const SupportGeometries& iSupports) const {
  YaxTezType type = YaxTezType::Nothing;
  YaxVarGeoTools::ConvertRelTypeFromRuxToTez(static_cast<YaxRuxRelationEnum::RelType>(_relationType), type);
  auto constraint =
      std::make_unique<VarTezConstraint>(type, iSupports.At(0), iSupports.At(1), iSupports.At(2));
  // The value is only measured: a target of 0 lets the discrepancy give the current value.
  if (constraint->IsDimensional()) constraint->SetValue(0.0);
  return constraint;
}

// Asks for the types that the present supports, bodies and contracts allow, and looks for the
// operator's own type among them.
bool YaxVarConstraintsToolsOperator::IsTypeAvailable(YaxSoftwareConfiguration* iConfiguration) const {
  YaxRawCollint available;
  YaxVarConstraintTools::GetAvailableConstraintTypes(iConfiguration, _bodies, _geometries, _skipChecks,
                                                     _contracts, available, nullptr);
  return available.Contains(_relationType);
}

// Leaves its findings in _satisfied, _valid and _value. The two flags are cleared first, so that
// an early return does not keep those of an earlier run. A missing first geometry returns 0 with
// _valid false, while a type that is not available or lists of different sizes return 1.
int YaxVarConstraintsToolsOperator::CheckConstraint() {
  _satisfied = false;
  _valid = false;
  if (_geometries.Size() == 0 || !_geometries[1]) return 0;
  YaxVariationalModel model(_factory, &_topData, 1);
  const bool found = IsTypeAvailable(Configuration());
  if (_geometries.Size() != _contracts.Size()) return 1;
  _valid = found;
  if (!found) return 1;
  if (_relationType == YaxRuxRelationEnum::FixConstraint) return 0;

  SupportGeometries supports;
  MakeSupportGeometries(&model, false, supports);
  std::unique_ptr<VarTezConstraint> constraint = MakeConstraint(supports);
  {
    VarTezSolverContext context(&model);
    for (int k = 0; k < kMaxSupports; ++k)
      if (supports.At(k)) context.AddGeometry(supports.At(k));
    context.AddConstraint(constraint.get());
    double discrepancy = 0.0;
    double measured = 0.0;
    int status = VarTezDiscrepancy_Broken;
    context.EvalDiscrepancy(constraint.get(), discrepancy, measured, status);
    // The solver's measure depends on the kinds of the supports, so the conversion gets the three
    // types along with the value.
    YaxVarGeoTools::ConvertConstraintValueFromTezToRux(
        constraint->GetType(), supports.TypeAt(0), supports.TypeAt(1), supports.TypeAt(2), measured, _value);
    // A dimension was given the target 0, so a value that is merely off that target does not count
    // against it; only a broken constraint does.
    _satisfied = status != VarTezDiscrepancy_Broken;
  }
  model.CleanAll();
  return 0;
}

// Measures in the caller's model and does not clean it. False means that no measure was taken: the
// model is missing, the type is not available, or the lists differ in size. In those cases the
// three outputs keep what the caller put in them.
bool YaxVarConstraintsToolsOperator::ComputeDimension(YaxVariationalModel* iModel, double& oValue,
                                                      bool& oSatisfied, double& oDiscrepancy) {
  _valid = false;
  if (!iModel) return false;
  const bool found = IsTypeAvailable(iModel->GetConfig());
  if (!found) return false;
  _valid = _geometries.Size() == _contracts.Size();
  if (!_valid) return false;
  // A fix has no dimension: it is reported as satisfied, and oValue and oDiscrepancy are left
  // untouched.
  if (_relationType == YaxRuxRelationEnum::FixConstraint) {
    oSatisfied = true;
    return true;
  }

  SupportGeometries supports;
  MakeSupportGeometries(iModel, true, supports);
  std::unique_ptr<VarTezConstraint> constraint = MakeConstraint(supports);
  VarTezSolverContext context(iModel);
  for (int k = 0; k < kMaxSupports; ++k)
    if (supports.At(k)) context.AddGeometry(supports.At(k));
  context.AddConstraint(constraint.get());
  double measured = 0.0;
  int status = VarTezDiscrepancy_Broken;
  context.EvalDiscrepancy(constraint.get(), oDiscrepancy, measured, status);
  oSatisfied = status == VarTezDiscrepancy_Holds || status == VarTezDiscrepancy_ValueOff;
  // What remains for a satisfied constraint is only the distance from the artificial target of 0,
  // so it is not passed on as a discrepancy.
  if (oSatisfied) oDiscrepancy = 0.0;
  // A constraint that holds at its target of 0 measures 0: its value is not complemented.
  oValue = status == VarTezDiscrepancy_Broken || status == VarTezDiscrepancy_ValueOff ? measured : 0.0;
  const bool linePlane = YaxVarGeoTools::IsLinePlanePair(supports.TypeAt(0), supports.TypeAt(1));
  // The measure is taken against the plane's normal: 30 degrees from the solver becomes 60 degrees
  // against the plane.
  if (_relationType == YaxRuxRelationEnum::AngularConstraint && linePlane &&
      status != VarTezDiscrepancy_Holds)
    oValue = ComplementOfLinePlaneAngle(oValue);
  return true;
}
