// The static constraint tools that compute through the constraints tools operator: each call builds
// a temporary operator, runs it through the operator machinery (so that it can be recorded) and
// deletes it.
#include <array>
#include <memory>
#include <vector>

#include "YaxBaseUnknown.h"
#include "YaxBody.h"
#include "YaxGeometry.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTopData.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarGeoTools.h"
#include "carton/YaxVarSortIndices.h"
#include "frame/YaxVariationalModel.h"
#include "tools/YaxVarConstraintsToolsOperator.h"

namespace {

using Rux = YaxRuxRelationEnum;
using RunMode = YaxVarConstraintsToolsRunMode;
using ConfigurationHandle = YaxCountedPtr<YaxSoftwareConfiguration>;

constexpr int kConfigurationToWrite = 2;
// The temporary model of a computation needs no persistent-cell infrastructure.
constexpr unsigned char kNoCellInfrastructure = 1;

// Each form without a configuration parameter calls this for itself, so two such calls do not
// share a configuration.
ConfigurationHandle DefaultConfiguration() {
  return ConfigurationHandle::Attach(YaxCreateSoftwareConfiguration(kConfigurationToWrite));
}

// ---- Contract combinations

// The cost of each contract (skin, Axis, Center, direction) in a combination's score: the contract
// that the kind of relation naturally bears on costs least.
using ContractWeights = std::array<double, 4>;
// The entries are indexed by contract number, so their order has to follow the numbering of the
// contracts. Under these weights a combination of contracts 0 and 1 costs 0 + 5 = 5, and one of
// contracts 2 and 3 costs 20 + 20 = 40.
constexpr ContractWeights kTangencyWeights = {0.0, 5.0, 20.0, 20.0};
constexpr ContractWeights kCircleCoincidenceWeights = {20.0, 5.0, 0.0, 20.0};
constexpr ContractWeights kDefaultWeights = {20.0, 0.0, 5.0, 20.0};
// A combination under which the relation is off by a tolerance or more.
constexpr double kDiscrepancyLimit = 1.0;
// Larger than the weights of four positions at their dearest, 4 * 20 = 80, so up to that size a
// combination that is off scores worse than any that holds.
constexpr double kOffPenalty = 100.0;

// The circle matters to coincidence alone: there the cheapest contract moves from index 1 to index
// 2. A tangency keeps its own weights whether or not a circle is selected. The tables are
// constants of this file, so the returned reference stays valid.
const ContractWeights& WeightsOf(Rux::RelType iType, bool iHasCircle) {
  if (iType == Rux::TangencyConstraint) return kTangencyWeights;
  if (iType == Rux::CoincidenceConstraint && iHasCircle) return kCircleCoincidenceWeights;
  return kDefaultWeights;
}

// Adds the penalty, if any, to one weight per position. With the tangency weights, contracts 0 and
// 1 and a discrepancy of 0.2 give 0 + 0 + 5 = 5; the same contracts with a discrepancy of 1.0 give
// 100 + 0 + 5 = 105.
double Score(const YaxRawCollint& iCombination, double iDiscrepancy, const ContractWeights& iWeights) {
  // The comparison is strict, so a discrepancy of exactly 1.0 is already penalised, and so is one
  // that is not a number.
  double score = iDiscrepancy < kDiscrepancyLimit ? 0.0 : kOffPenalty;
  // A contract number outside the table adds nothing, which keeps the lookup within its four
  // entries.
  for (int contract : iCombination)
    if (contract >= 0 && contract < static_cast<int>(iWeights.size()))
      score += iWeights[static_cast<std::size_t>(contract)];
  return score;
}

// Every choice of one contract per position, the first position varying slowest.
std::vector<YaxRawCollint> CartesianProduct(const std::vector<YaxRawCollint>& iChoices) {
  // Starts from one empty combination, not from none: the loop extends what is already there, so
  // an empty start would stay empty. Choices {1, 2} and {1, 0} give (1,1), (1,0), (2,1), (2,0). A
  // position without choices leaves the whole result empty.
  std::vector<YaxRawCollint> combinations(1);
  for (const YaxRawCollint& choices : iChoices) {
    // The longer combinations go into a separate vector because the current ones are still being
    // walked as prefixes.
    std::vector<YaxRawCollint> longer;
    for (const YaxRawCollint& prefix : combinations)
      for (int contract : choices) {
        // The prefix is copied for each contract, so that its other extensions start from the same
        // unextended list.
        longer.push_back(prefix);
        longer.back().Append(contract);
      }
    combinations = std::move(longer);
  }
  return combinations;
}

// ---- Runs of the operator

// The parts of a call that every operator-driven computation shares.
struct ToolsRun {
  // Declared before the operator, which is given its address: members are built in order of
  // declaration and destroyed in reverse, so this outlives the operator.
  YaxTopData topData;
  std::unique_ptr<YaxVarConstraintsToolsOperator> tools;

  // The operator keeps company with the address of a member, so a run is built in place on the
  // heap and handed on by pointer; moving the object itself would change that address.
  ToolsRun(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration)
      : topData(iConfiguration),
        tools(std::make_unique<YaxVarConstraintsToolsOperator>(iFactory, &topData)) {}
};

// The operator for a computation on these bodies, or null when the first body gives no factory.
std::unique_ptr<ToolsRun> StartRun(YaxSoftwareConfiguration* iConfiguration,
                                   const YaxListPtrYaxBody& iBodies) {
  // The lists count from 1, so the size is tested before the first element is read. Only the first
  // body is looked at here; the others go to the operator as they come.
  if (iBodies.Size() == 0 || !iBodies[1] || !iConfiguration) return nullptr;
  // The container of the first body serves as the factory for the whole run, whatever the other
  // bodies belong to.
  YaxGeoFactory* factory = iBodies[1]->GetContainer();
  if (!factory) return nullptr;
  return std::make_unique<ToolsRun>(factory, iConfiguration);
}

// One false per body, so that the list matches the bodies position by position and every check is
// carried out.
YaxListValYaxBoolean NoSkippedChecks(const YaxListPtrYaxBody& iBodies) {
  YaxListValYaxBoolean skips;
  for (int position = 1; position <= iBodies.Size(); ++position) skips.Append(YaxFalse);
  return skips;
}

// Sets the mode just before running, after the caller has given its inputs. A zero from Run counts
// as success and any other value as failure, and the callers read results only after success.
bool RunIn(ToolsRun& ioRun, RunMode iMode) {
  ioRun.tools->SetRunMode(static_cast<int>(iMode));
  return ioRun.tools->Run() == 0;
}

}  // namespace

// Tries each combination of supported contracts, keeps those whose dimension can be computed and
// hands them back ordered by score. True means that the search took place, even if it accepted
// nothing; in that case the count is 0 and the array null.
bool YaxVarConstraintTools::GetAvailableContractCombinations(YaxSoftwareConfiguration* iConfiguration,
                                                             const YaxListPtrYaxBody& iBodies,
                                                             const YaxListPtrYaxGeometry& iGeometries,
                                                             const YaxListValYaxBoolean& iSkipChecks,
                                                             YaxRuxRelationEnum::RelType iType,
                                                             YaxRawCollint*& oCombinations, int& oCount) {
  const int count = iGeometries.Size();
  // The factory comes from the first geometry here, not from the first body as in StartRun, so
  // that geometry has to exist.
  if (count == 0 || !iGeometries[1]) return false;
  YaxGeoFactory* factory = iGeometries[1]->GetContainer();
  YaxTopData topData(iConfiguration);
  YaxVariationalModel model(factory, &topData, kNoCellInfrastructure);
  oCount = 0;
  // The three lists are read in parallel by position, so they must have the same length.
  if (count != iBodies.Size() || count != iSkipChecks.Size()) return false;

  std::vector<YaxRawCollint> choices(static_cast<std::size_t>(count));
  bool hasCircle = false;
  for (int position = 1; position <= count; ++position) {
    // Positions count from 1 and the vector from 0, hence the shift by one. The contracts arrive
    // in the order in which GetSupportedContract appends them, and the product keeps that order.
    GetSupportedContract(iBodies[position], iGeometries[position],
                         choices[static_cast<std::size_t>(position) - 1]);
    // One circle at any position is enough to change the weights for a coincidence; once one is
    // found, the later geometries are not classified for this purpose.
    hasCircle = hasCircle || YaxVarGeoTools::GetCanonicity(iGeometries[position], iBodies[position],
                                                           YaxVarSupportType::Skin) == YaxVarGeoType::Circle;
  }
  // The size is the product of the choices: three contracts on one geometry and two on another
  // make 3 * 2 = 6 combinations, each computed below. The vector must stay unchanged from here on,
  // because the accepted list points into it.
  const std::vector<YaxRawCollint> combinations = CartesianProduct(choices);
  // Empty when some geometry supports no contract at all, since one position without choices
  // empties the product.
  if (combinations.empty()) return false;
  const ContractWeights& weights = WeightsOf(iType, hasCircle);

  std::vector<const YaxRawCollint*> accepted;
  std::vector<double> scores;
  {
    // One operator serves all the combinations, with its inputs set anew for each. The enclosing
    // block ends its life before the model is cleaned.
    YaxVarConstraintsToolsOperator tools(factory, &topData);
    for (const YaxRawCollint& combination : combinations) {
      tools.SetInputs(iType, iBodies, iGeometries, iSkipChecks, combination);
      double value = 0.0, discrepancy = 0.0;
      bool satisfied = false;
      // A combination that cannot be computed is dropped. One that is computed but is off by the
      // limit or more stays in, with the penalty in its score; the satisfied flag plays no part in
      // the choice.
      if (!tools.ComputeDimension(&model, value, satisfied, discrepancy)) continue;
      accepted.push_back(&combination);
      scores.push_back(Score(combination, discrepancy, weights));
    }
  }
  // Indices are sorted instead of the combinations, so the accepted pointers and their scores keep
  // matching positions.
  std::vector<int> order(accepted.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // The last argument is the index of the last element, not the count: 5 for six accepted
  // combinations and -1 for none.
  SortIndicesByKey(order.data(), scores.data(), static_cast<int>(order.size()) - 1);

  oCount = static_cast<int>(accepted.size());
  // The array is made with new[] and passes to the caller, who has to release it with delete[].
  // The combinations are copied into it because the local ones end with this call.
  oCombinations = oCount > 0 ? new YaxRawCollint[accepted.size()] : nullptr;
  for (std::size_t i = 0; i < order.size(); ++i)
    oCombinations[i] = *accepted[static_cast<std::size_t>(order[i])];
  model.CleanAll();
  return true;
}

bool YaxVarConstraintTools::GetAvailableContractCombinations(const YaxListPtrYaxBody& iBodies,
                                                             const YaxListPtrYaxGeometry& iGeometries,
                                                             const YaxListValYaxBoolean& iSkipChecks,
                                                             YaxRuxRelationEnum::RelType iType,
                                                             YaxRawCollint*& oCombinations, int& oCount) {
  // The handle must stay in scope for the whole call below, which receives just the raw pointer.
  const ConfigurationHandle configuration = DefaultConfiguration();
  return GetAvailableContractCombinations(configuration.get(), iBodies, iGeometries, iSkipChecks, iType,
                                          oCombinations, oCount);
}

// False covers two cases: the check could not be run, or it ran and the constraint does not hold.
// The value and the sector are fetched only after a successful run.
bool YaxVarConstraintTools::IsConstraintSatisfied(
    YaxSoftwareConfiguration* iConfiguration, YaxRuxRelationEnum::RelType iType,
    const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
    const YaxListValYaxBoolean& iSkipChecks, const YaxRawCollint& iContracts, double& oValue, int& oSector) {
  const std::unique_ptr<ToolsRun> run = StartRun(iConfiguration, iBodies);
  if (!run) return false;
  run->tools->SetInputs(iType, iBodies, iGeometries, iSkipChecks, iContracts);
  if (!RunIn(*run, RunMode::CheckConstraint)) return false;
  bool satisfied = false;
  run->tools->GetSatisfactionResult(oValue, oSector, satisfied);
  return satisfied;
}

bool YaxVarConstraintTools::IsConstraintSatisfied(YaxRuxRelationEnum::RelType iType,
                                                  const YaxListPtrYaxBody& iBodies,
                                                  const YaxListPtrYaxGeometry& iGeometries,
                                                  const YaxListValYaxBoolean& iSkipChecks,
                                                  const YaxRawCollint& iContracts, double& oValue,
                                                  int& oSector) {
  const ConfigurationHandle configuration = DefaultConfiguration();
  return IsConstraintSatisfied(configuration.get(), iType, iBodies, iGeometries, iSkipChecks, iContracts,
                               oValue, oSector);
}

bool YaxVarConstraintTools::IsConstraintSatisfied(YaxRuxRelationEnum::RelType iType,
                                                  const YaxListPtrYaxBody& iBodies,
                                                  const YaxListPtrYaxGeometry& iGeometries,
                                                  const YaxRawCollint& iContracts, double& oValue,
                                                  int& oSector) {
  // The temporary list of flags lives until the end of this full expression, so the reference to
  // it is good throughout the call.
  return IsConstraintSatisfied(iType, iBodies, iGeometries, NoSkippedChecks(iBodies), iContracts, oValue,
                               oSector);
}

// All checks are carried out, as this form takes no skip list. True says that the computation ran,
// not that the relation holds.
bool YaxVarConstraintTools::ComputeHelpPoints(
    YaxSoftwareConfiguration* iConfiguration, YaxRuxRelationEnum::RelType iType,
    const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
    const YaxRawCollint& iContracts, const YaxRawCollint& iExtremumTypes, double& oValue,
    YaxListValYaxBoolean& oHelpPointFlags, YaxListValYaxMathPoint& oHelpPoints) {
  const std::unique_ptr<ToolsRun> run = StartRun(iConfiguration, iBodies);
  if (!run) return false;
  run->tools->SetInputs(iType, iBodies, iGeometries, NoSkippedChecks(iBodies), iContracts);
  run->tools->SetExtremaTypes(iExtremumTypes);
  if (!RunIn(*run, RunMode::ComputeHelpPoint)) return false;
  // Needed to receive the last result of the getter, but not passed on;
  // ComputeDimensionAndHelpPoints reports it.
  bool satisfied = false;
  run->tools->GetDimensionAndHelpPoints(oValue, oHelpPointFlags, oHelpPoints, satisfied);
  return true;
}

bool YaxVarConstraintTools::ComputeHelpPoints(YaxRuxRelationEnum::RelType iType,
                                              const YaxListPtrYaxBody& iBodies,
                                              const YaxListPtrYaxGeometry& iGeometries,
                                              const YaxRawCollint& iContracts,
                                              const YaxRawCollint& iExtremumTypes, double& oValue,
                                              YaxListValYaxBoolean& oHelpPointFlags,
                                              YaxListValYaxMathPoint& oHelpPoints) {
  const ConfigurationHandle configuration = DefaultConfiguration();
  return ComputeHelpPoints(configuration.get(), iType, iBodies, iGeometries, iContracts, iExtremumTypes,
                           oValue, oHelpPointFlags, oHelpPoints);
}

// Differs from ComputeHelpPoints in its run mode, in taking the caller's skip list and in
// reporting satisfaction. The contracts come before the skip list here, whereas SetInputs takes
// them after it.
bool YaxVarConstraintTools::ComputeDimensionAndHelpPoints(
    YaxSoftwareConfiguration* iConfiguration, YaxRuxRelationEnum::RelType iType,
    const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
    const YaxRawCollint& iContracts, const YaxListValYaxBoolean& iSkipChecks,
    const YaxRawCollint& iExtremumTypes, double& oValue, YaxListValYaxBoolean& oHelpPointFlags,
    YaxListValYaxMathPoint& oHelpPoints, YaxBoolean& oSatisfied) {
  const std::unique_ptr<ToolsRun> run = StartRun(iConfiguration, iBodies);
  if (!run) return false;
  run->tools->SetInputs(iType, iBodies, iGeometries, iSkipChecks, iContracts);
  run->tools->SetExtremaTypes(iExtremumTypes);
  if (!RunIn(*run, RunMode::ComputeDistanceAndHelpPoint)) return false;
  bool satisfied = false;
  run->tools->GetDimensionAndHelpPoints(oValue, oHelpPointFlags, oHelpPoints, satisfied);
  // The return value tells whether the run succeeded, so satisfaction travels separately and is
  // written only on success.
  oSatisfied = satisfied ? YaxTrue : YaxFalse;
  return true;
}

bool YaxVarConstraintTools::ComputeDimensionAndHelpPoints(
    YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
    const YaxListPtrYaxGeometry& iGeometries, const YaxRawCollint& iContracts,
    const YaxListValYaxBoolean& iSkipChecks, const YaxRawCollint& iExtremumTypes, double& oValue,
    YaxListValYaxBoolean& oHelpPointFlags, YaxListValYaxMathPoint& oHelpPoints, YaxBoolean& oSatisfied) {
  const ConfigurationHandle configuration = DefaultConfiguration();
  return ComputeDimensionAndHelpPoints(configuration.get(), iType, iBodies, iGeometries, iContracts,
                                       iSkipChecks, iExtremumTypes, oValue, oHelpPointFlags, oHelpPoints,
                                       oSatisfied);
}

// Works the other way round from ComputeHelpPoints: the distance and the help points are given,
// and the extremum types come out. The relation is fixed to a distance, so there is no type
// parameter.
bool YaxVarConstraintTools::SpecifyHelpPointsExtremaTypeForDistance(
    YaxSoftwareConfiguration* iConfiguration, const YaxListPtrYaxBody& iBodies,
    const YaxListPtrYaxGeometry& iGeometries, const YaxRawCollint& iContracts, double iDistance,
    const YaxListValYaxMathPoint& iHelpPoints, YaxRawCollint& oExtremumTypes) {
  const std::unique_ptr<ToolsRun> run = StartRun(iConfiguration, iBodies);
  if (!run) return false;
  run->tools->SetInputs(Rux::DistanceConstraint, iBodies, iGeometries, NoSkippedChecks(iBodies), iContracts);
  run->tools->SetValueAndHelpPoints(iDistance, iHelpPoints);
  if (!RunIn(*run, RunMode::SpecifyDistance)) return false;
  run->tools->GetOutputExtremaTypes(oExtremumTypes);
  return true;
}

bool YaxVarConstraintTools::SpecifyHelpPointsExtremaTypeForDistance(const YaxListPtrYaxBody& iBodies,
                                                                    const YaxListPtrYaxGeometry& iGeometries,
                                                                    const YaxRawCollint& iContracts,
                                                                    double iDistance,
                                                                    const YaxListValYaxMathPoint& iHelpPoints,
                                                                    YaxRawCollint& oExtremumTypes) {
  const ConfigurationHandle configuration = DefaultConfiguration();
  return SpecifyHelpPointsExtremaTypeForDistance(configuration.get(), iBodies, iGeometries, iContracts,
                                                 iDistance, iHelpPoints, oExtremumTypes);
}
