/*
 * Sets up and clears the container and keeps its tolerances, its connection inputs and the
 * grouping of equivalent bends. The linear and angular tolerances are computed once at
 * construction and passed to new solvers, while the other tolerances are read from the geometry
 * factory at each call. Inputs are addressed by 1-based position, and the created list is sized
 * from them on reset, so the inputs must be listed first. Bend groups are cached and rebuilt when
 * found stale.
 */
#include "model/YaxVariationalCartonModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "YaxGeoFactory.h"
#include "YaxITezAdvanced.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxVarCrtConnection.h"
#include "YaxWBFactory.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarCartonModelCycle.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"

namespace {

// The relaxed update widens only the angular tolerance, by this factor.
constexpr double kRelaxedAngularFactor = 1000.0;
// Angle tests against 0 and pi use a tenth of the resolution, loose retries ten times it.
constexpr double kAngleTestFraction = 0.1;
constexpr double kLooseFactor = 10.0;

}  // namespace

YaxVariationalCartonModel::YaxVariationalCartonModel(YaxGeoFactory* iFactory)
    : _geoFactory(iFactory), _wbFactory(std::make_unique<YaxWBFactory>()) {
  if (_geoFactory != nullptr) {
    _linearTolerance = _geoFactory->GetResolution(0);
    _angularTolerance = _linearTolerance / _geoFactory->GetScale();
  }
}

YaxVariationalCartonModel::~YaxVariationalCartonModel() {
  // Bends go before the walls they are registered on; cycles only list what the tables own.
  _bendsByCell = {};
  _gluesByCell = {};
  _walls = {};
  _bendsWithoutCell = {};
  _gluesWithoutCell = {};
  _cycles.clear();
}

// A null configuration is accepted and replaces the earlier one; only the solver update is
// skipped.
void YaxVariationalCartonModel::SetSoftwareConfiguration(YaxSoftwareConfiguration* iConfiguration) {
  _configuration = iConfiguration;
  if (_configuration != nullptr) YaxTezUpdateConfiguration(_configuration);
}

// The leading :: selects the global function; without it the name would resolve to this member.
int YaxVariationalCartonModel::GetNoxLevel() const { return ::GetNoxLevel(_configuration, ""); }

void YaxVariationalCartonModel::GetTolerances(double& oLinear, double& oAngular) const {
  oLinear = _linearTolerance;
  oAngular = _angularTolerance;
}

void YaxVariationalCartonModel::GetRelaxedTolerances(double& oLinear, double& oAngular) const {
  oLinear = _linearTolerance;
  oAngular = kRelaxedAngularFactor * _angularTolerance;
}

double YaxVariationalCartonModel::GetAngleTestTolerance() const {
  if (_geoFactory == nullptr) {
    YaxNoxnull("no geometry factory", __FILE__, __LINE__);
    return 0.0;
  }
  return _geoFactory->GetTolerance().GetResolution() * kAngleTestFraction;
}

double YaxVariationalCartonModel::GetLooseTolerance() const {
  if (_geoFactory == nullptr) {
    YaxNoxnull("no geometry factory", __FILE__, __LINE__);
    return 0.0;
  }
  return _geoFactory->GetTolerance().GetResolution() * kLooseFactor;
}

double YaxVariationalCartonModel::GetTargetCheckTolerance() const {
  if (_geoFactory == nullptr) {
    YaxNoxnull("no geometry factory", __FILE__, __LINE__);
    return 0.0;
  }
  return _geoFactory->GetTolerance().GetAngleCheck();
}

double YaxVariationalCartonModel::GetModelSize() const {
  if (_geoFactory == nullptr) {
    YaxNoxnull("no geometry factory", __FILE__, __LINE__);
    return 0.0;
  }
  return _geoFactory->GetModelSize();
}

YaxITezAdvanced* YaxVariationalCartonModel::CreateCartonSolver() const {
  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  if (solver == nullptr) return nullptr;
  solver->SetModeFlag(true);
  // These are the normal tolerances, not those of GetRelaxedTolerances.
  solver->SetTolerances(_linearTolerance, _angularTolerance);
  solver->SetSecondModeFlag(true);
  return solver;
}

// With three inputs, position 3 reads slot 2, while 0 and 4 give null. A forgotten input also
// gives null, so null does not mark the end of the list.
YaxVarCrtConnection* YaxVariationalCartonModel::GetInputConnection(int iPosition) const {
  if (iPosition < 1 || iPosition > GetNumberOfInputConnections()) return nullptr;
  return _inputConnections[static_cast<size_t>(iPosition - 1)];
}

void YaxVariationalCartonModel::AddInputConnection(YaxVarCrtConnection* iInput) {
  // Runs before the push, so the count is the new entry's 0-based slot. emplace keeps an existing
  // key: after A, B, A the list has three entries and A still maps to 0.
  _inputPositions.emplace(iInput, GetNumberOfInputConnections());
  _inputConnections.push_back(iInput);
}

void YaxVariationalCartonModel::ClearInputConnections() {
  _inputConnections.clear();
  _inputPositions.clear();
}

// The flag catches changed equivalences and the count catches added bends. If b0 and b1 both
// answer b0 and b2 answers itself, the groups are {b0, b1} and {b2}. The returned reference holds
// only until the next rebuild, which clears the groups.
const std::vector<YaxVariationalBend*>& YaxVariationalCartonModel::GetBendsEquivalentTo(
    const YaxVariationalBend* iRepresentative) {
  if (!_bendClassesValid || _bendClassesBendCount != GetNumberOfBends()) {
    _bendClasses.clear();
    for (int i = 0; i < GetNumberOfBends(); ++i) {
      YaxVariationalBend* bend = GetBend(i);
      _bendClasses[bend->GetEquivalentBend()].push_back(bend);
    }
    _bendClassesBendCount = GetNumberOfBends();
    _bendClassesValid = true;
  }
  // Gives an unknown bend an empty list that outlives the call, without adding a group for it.
  static const std::vector<YaxVariationalBend*> kNone;
  const auto found = _bendClasses.find(iRepresentative);
  return found == _bendClasses.end() ? kNone : found->second;
}

void YaxVariationalCartonModel::ForgetInputConnection(const YaxVarCrtConnection* iInput) {
  // Clears every slot that holds the input, so one listed twice leaves no dangling pointer behind.
  // The pointer is only compared, not followed.
  std::replace_if(
      _inputConnections.begin(), _inputConnections.end(),
      [iInput](const YaxVarCrtConnection* iListed) { return iListed == iInput; }, nullptr);
  _inputPositions.erase(iInput);
}

void YaxVariationalCartonModel::ResetCreatedConnections() {
  // Drops all earlier entries. An input added afterwards has no slot until the next reset, and
  // GetCreatedConnection answers null for it.
  _createdConnections.assign(_inputConnections.size(), nullptr);
}

YaxVariationalConnection* YaxVariationalCartonModel::GetCreatedConnection(int iPosition) const {
  if (iPosition < 1 || iPosition > static_cast<int>(_createdConnections.size())) return nullptr;
  return _createdConnections[static_cast<size_t>(iPosition - 1)];
}
