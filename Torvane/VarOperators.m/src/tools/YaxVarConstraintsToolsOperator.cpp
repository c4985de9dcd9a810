// The constraints tools operator: inputs, results, the dispatch of its run modes and its dump.
#include "tools/YaxVarConstraintsToolsOperator.h"

#include "YaxExtGeoOperator.h"
#include "YaxGeometry.h"
#include "YaxNoxOutput.h"
#include "YaxOperatorRecordTools.h"
#include "YaxTezGMTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "frame/YaxVariationalModel.h"

namespace {

// GetOperatorId returns the address of this constant, so it has to outlive every operator that
// hands it out.
const YaxString kOperatorId("YaxVarConstraintsToolsOperator");
// Version handed to the recording platform. ValidateOutput receives a version back and uses it to
// decide whether a valid flag follows, so a change in what WriteInput or WriteOutput writes needs
// a new number here and a matching branch in the reading code.
constexpr short kStreamVersion = 3;

std::string_view RunModeName(YaxVarConstraintsToolsRunMode iMode) {
  switch (iMode) {
    case YaxVarConstraintsToolsRunMode::CheckConstraint: return " CheckConstraint ";
    case YaxVarConstraintsToolsRunMode::ComputeHelpPoint: return " ComputeHelpPoint ";
    case YaxVarConstraintsToolsRunMode::ComputeDistanceAndHelpPoint: return " ComputeDistanceAndHelpPoint";
    case YaxVarConstraintsToolsRunMode::SpecifyDistance: return " SpecifyDistance ";
    default: return " Unknown run !!! ";
  }
}

// A name of one of the operator's tables, or "Unknown" for a value outside it.
std::string_view NameOrUnknown(std::string_view iName) { return iName.empty() ? "Unknown" : iName; }

}  // namespace

// A null iTopData gives a default-constructed YaxTopData. Otherwise the data is copied, so the
// caller's object may go away right after construction; the record loader relies on this, as it
// passes the address of a local.
YaxVarConstraintsToolsOperator::YaxVarConstraintsToolsOperator(YaxGeoFactory* iFactory,
                                                               const YaxTopData* iTopData)
    : YaxNoxOperator(iFactory, new YaxExtGeoOperator()), _topData(iTopData ? *iTopData : YaxTopData()) {}

YaxVarConstraintsToolsOperator::~YaxVarConstraintsToolsOperator() = default;

// Replaces the inputs only: results of an earlier run, the extrema, the distance and the run mode
// stay as they are. The lists run in parallel, entry k of each describing support k, counted from
// 1.
void YaxVarConstraintsToolsOperator::SetInputs(const int& iRelationType, const YaxListPtrYaxBody& iBodies,
                                               const YaxListPtrYaxGeometry& iGeometries,
                                               const YaxListValYaxBoolean& iSkipChecks,
                                               const YaxRawCollint& iContracts) {
  _relationType = iRelationType;
  _bodies = iBodies;
  _geometries = iGeometries;
  _skipChecks = iSkipChecks;
  _contracts = iContracts;
}

void YaxVarConstraintsToolsOperator::SetValueAndHelpPoints(const double& iDistance,
                                                           const YaxListValYaxMathPoint& iHelpPoints) {
  _distance = iDistance;
  _givenHelpPoints = iHelpPoints;
}

void YaxVarConstraintsToolsOperator::SetExtremaTypes(const YaxRawCollint& iExtremaTypes) {
  _extremaTypes = iExtremaTypes;
}

// The value is not checked here. An integer outside the enumeration is stored as it comes, and
// RunOperator then takes its default branch.
void YaxVarConstraintsToolsOperator::SetRunMode(int iRunMode) {
  _runMode = static_cast<YaxVarConstraintsToolsRunMode>(iRunMode);
}

// The results are plain copies of the members. Before a run has set them they read value 0, sector
// -1 and not satisfied.
void YaxVarConstraintsToolsOperator::GetSatisfactionResult(double& oValue, int& oAngularSector,
                                                           bool& oSatisfied) const {
  oValue = _value;
  oAngularSector = _angularSector;
  oSatisfied = _satisfied;
}

// The flags tell which supports have a help point. There can be more flags than points, because a
// failed help point computation after a measured dimension adds false flags without points.
void YaxVarConstraintsToolsOperator::GetDimensionAndHelpPoints(double& oValue, YaxListValYaxBoolean& oFlags,
                                                               YaxListValYaxMathPoint& oHelpPoints,
                                                               bool& oSatisfied) const {
  oValue = _value;
  oFlags = _helpPointFlags;
  oHelpPoints = _helpPoints;
  oSatisfied = _satisfied;
}

void YaxVarConstraintsToolsOperator::GetOutputExtremaTypes(YaxRawCollint& oExtremaTypes) const {
  oExtremaTypes = _foundExtremaTypes;
}

const YaxString* YaxVarConstraintsToolsOperator::GetOperatorId() { return &kOperatorId; }

YaxSoftwareConfiguration* YaxVarConstraintsToolsOperator::Configuration() const {
  return _topData.GetSoftwareConfiguration();
}

// The returned integer is the status of the chosen mode, 0 for success. Mode None and unknown
// values, for instance 7, compute nothing, print a line and answer 1.
int YaxVarConstraintsToolsOperator::RunOperator() {
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << " ------------------------------------------------- \n"
                           << "  YaxVarConstraintsToolsOperator::RunOperator \n";
  switch (_runMode) {
    case YaxVarConstraintsToolsRunMode::CheckConstraint: return CheckConstraint();
    case YaxVarConstraintsToolsRunMode::ComputeHelpPoint: return ComputeHelpPoint();
    case YaxVarConstraintsToolsRunMode::ComputeDistanceAndHelpPoint: return ComputeDistanceAndHelpPoint();
    case YaxVarConstraintsToolsRunMode::SpecifyDistance: return SpecifyDistance();
    default: YaxNoxOutput::GetOut() << "  Nothing to DO \n"; return 1;
  }
}

// Measures the dimension first and places the help points second, on a variational model that
// lives only for this call. The status depends on the measurement alone: if the value was computed
// but the help points were not, the answer is still 0.
int YaxVarConstraintsToolsOperator::ComputeDistanceAndHelpPoint() {
  // Lists count from 1, so this tests the first support. Without it the run ends with 0 before
  // anything is computed, and the results keep the values they had.
  if (_geometries.Size() == 0 || !_geometries[1]) return 0;
  YaxVariationalModel model(_factory, &_topData, true);
  double discrepancy = 0.0;
  // Value and satisfaction go straight into the result members; the discrepancy is required by the
  // call but not kept.
  const bool computed = ComputeDimension(&model, _value, _satisfied, discrepancy);
  if (computed) {
    // An angle keeps its measured value: the help points only place it, their distance is no angle.
    const double measured = _value;
    // On failure each support still gets a flag, so the reader of the results sees "not computed"
    // rather than an empty list. With two bodies this appends false, false and no point.
    if (ComputeHelpPoint() != 0)
      for (int k = 1; k <= _bodies.Size(); ++k) _helpPointFlags.Append(false);
    if (_relationType == YaxRuxRelationEnum::AngularConstraint) _value = measured;
  }
  model.CleanAll();
  return computed ? 0 : 1;
}

// Prints the inputs of the operator and none of its results, which PrintResults covers.
void YaxVarConstraintsToolsOperator::Dump(YaxNoxOutput& ioOutput) {
  ioOutput << "# ---------------------------------\n"
           << "# YaxVarConstraintsToolsOperator    \n"
           << "# ---------------------------------\n";
  ioOutput << RunModeName(_runMode) << "\n";
  ioOutput << " for constraint " << NameOrUnknown(YaxVariationalNames::RelationType(_relationType)) << "\n";
  ioOutput << " between geometries ";
  // Null entries are skipped here and in the type loop below, so the printed tags and types still
  // correspond to each other, but their position no longer gives the support number.
  for (YaxGeometry* geometry : _geometries)
    if (geometry) ioOutput << geometry->GetPersistentTag() << " ";
  ioOutput << "\n of the type : ";
  // The body list may be shorter than the geometry list: with three geometries and two bodies, the
  // third type is looked up with a null body.
  for (int k = 1; k <= _geometries.Size(); ++k)
    if (_geometries[k])
      ioOutput << NameOrUnknown(YaxVariationalNames::GeoType(YaxTezGMTools::GetCanonicity(
                      _geometries[k], _bodies.Size() >= k ? _bodies[k] : nullptr)))
               << " ";
  ioOutput << ",\n with contracts ";
  for (int contract : _contracts)
    ioOutput << NameOrUnknown(YaxVariationalNames::SupportType(contract)) << " ";
  ioOutput << ",\n and with extrema ";
  for (int type : _extremaTypes) ioOutput << NameOrUnknown(YaxVariationalNames::DistanceMode(type)) << " ";
  ioOutput << ".\n";
}

YaxExtNoxReplay* YaxVarConstraintsToolsOperator::IsRecordable(short& oLevel, short& oVersion) {
  return YaxOperatorRecord::Recordable(kStreamVersion, oLevel, oVersion);
}
