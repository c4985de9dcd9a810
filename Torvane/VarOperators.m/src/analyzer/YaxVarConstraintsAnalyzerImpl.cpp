// The constraints analyzer: creation, setters, getters and the run through an inner manager.
#include "analyzer/YaxVarConstraintsAnalyzerImpl.h"

#include <memory>

#include "YaxError.h"
#include "YaxExtGeoOperator.h"
#include "YaxRuxBaseServices.h"
#include "YaxTopData.h"
#include "manager/YaxVariationalManagerImpl.h"

// Answers one constraint question per run: the setters store the inputs, RunOperator builds a
// temporary variational manager over them, RunMode asks it the question of the current mode, and
// the getters hand out the answers kept in the members. The expected order is mode and inputs
// first, then the run, then the getters. The status, orientation and value getters fail until a
// run of their mode has succeeded, and a new run clears the redundancy and orientation flags
// before it asks anything. The inputs and top data set at creation serve every run.
const YaxNoxVirtualMetaClass& YaxVarConstraintsAnalyzer::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxVarConstraintsAnalyzer", &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxVarConstraintsAnalyzer::YaxVarConstraintsAnalyzer(YaxGeoFactory* iFactory)
    : YaxNoxOperator(iFactory, new YaxExtGeoOperator()) {}

YaxVarConstraintsAnalyzer::~YaxVarConstraintsAnalyzer() = default;

YaxVarConstraintsAnalyzer* YaxCreateVarConstraintsAnalyzer(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                                           YaxRuxBaseServices* iServices) {
  if (!iFactory || !iTopData || !iServices) return nullptr;
  return new YaxVarConstraintsAnalyzerImpl(iFactory, iTopData, iServices);
}

// The top data is copied, so the caller's object may go out of scope afterwards, as the loader's
// local one does. The services are kept by pointer and must outlive the analyzer, unless
// TakeBaseServicesOwnership hands them over.
YaxVarConstraintsAnalyzerImpl::YaxVarConstraintsAnalyzerImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                                             YaxRuxBaseServices* iServices)
    : YaxVarConstraintsAnalyzer(iFactory),
      _topData(std::make_unique<YaxTopData>(iTopData ? *iTopData : YaxTopData())),
      _services(iServices) {
  // The extension is created as an argument of the base constructor, before this object is built,
  // so the link back to the operator can only be made here.
  if (YaxExtGeoOperator* extension = GetExtension()) extension->SetOperator(this);
  // The list is filled once, at creation; RunOperator gives this same list to every manager it
  // makes.
  if (_services) _services->GetAllCurrentBodies(_currentBodies);
}

YaxVarConstraintsAnalyzerImpl::~YaxVarConstraintsAnalyzerImpl() {
  // Members are normally destroyed after this body, which would be after the services are deleted;
  // the explicit reset makes the top data go first.
  _topData.reset();
  if (_ownsServices) delete _services;
  YaxRelease(_error);
}

const YaxString* YaxVarConstraintsAnalyzerImpl::GetDefaultOperatorId() {
  static const YaxString id("YaxVarConstraintsAnalyzer");
  return &id;
}

YaxSoftwareConfiguration* YaxVarConstraintsAnalyzerImpl::GetSoftwareConfiguration() {
  return _topData->GetSoftwareConfiguration();
}

// A status computed for the former relation must not be read as the new one's, so
// GetRedundancyStatus fails again until the next successful redundancy run.
void YaxVarConstraintsAnalyzerImpl::SetRelationToAnalyze(YaxGMRelation* iRelation) {
  _relation = iRelation;
  _redundancyComputed = false;
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetRedundancyStatus(int& oStatus) {
  if (!_redundancyComputed) return E_FAIL;
  oStatus = _redundancyStatus;
  return S_OK;
}

// Appends to the caller's list instead of replacing it: a list that comes in with 2 entries leaves
// with 5 when 3 constraints are redundant. Before the first run it succeeds and adds nothing.
HRESULT YaxVarConstraintsAnalyzerImpl::GetRedundantConstraints(YaxListPtrYaxGMConstraint& ioConstraints) {
  ioConstraints.Append(_redundantConstraints);
  return S_OK;
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetOrientationStatus(int& oStatus, YaxListPtrYaxGMConstraint& ioLoop) {
  if (!_orientationComputed) return E_FAIL;
  oStatus = _orientationStatus;
  ioLoop.Append(_orientedLoop);
  return S_OK;
}

// Group n goes to index n - 1 of both arrays, so the bodies and geometries of one group share an
// index. RunMode and the record rely on that pairing.
void YaxVarConstraintsAnalyzerImpl::SetMultiConstraintInputs(int iType, const YaxListPtrYaxBody& iBodies1,
                                                             const YaxListPtrYaxGeometry& iGeometries1,
                                                             const YaxListPtrYaxBody& iBodies2,
                                                             const YaxListPtrYaxGeometry& iGeometries2,
                                                             const YaxListPtrYaxBody& iBodies3,
                                                             const YaxListPtrYaxGeometry& iGeometries3) {
  _constraintType = iType;
  _valueBodies[0] = iBodies1;
  _valueBodies[1] = iBodies2;
  _valueBodies[2] = iBodies3;
  _valueGeometries[0] = iGeometries1;
  _valueGeometries[1] = iGeometries2;
  _valueGeometries[2] = iGeometries3;
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetTargetValues(YaxRawColldouble& oValues) {
  if (!_valuesComputed) return E_FAIL;
  oValues = _values;
  return S_OK;
}

// Both lists are overwritten whatever the status, so before the first diagnostic run the caller
// gets empty lists together with E_FAIL.
HRESULT YaxVarConstraintsAnalyzerImpl::CopyDiagnosed(DiagnosedState iState,
                                                     YaxListPtrYaxGeometry& oGeometries,
                                                     YaxListPtrYaxBody& oBodies) const {
  oGeometries = _diagnosed[iState].geometries;
  oBodies = _diagnosed[iState].bodies;
  return _diagnosisStatus;
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetNotConsistentGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                                  YaxListPtrYaxBody& oBodies) {
  return CopyDiagnosed(NotConsistent, oGeometries, oBodies);
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                                YaxListPtrYaxBody& oBodies) {
  return CopyDiagnosed(OverDefined, oGeometries, oBodies);
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetSecondOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                                      YaxListPtrYaxBody& oBodies) {
  return CopyDiagnosed(OverDefinedToo, oGeometries, oBodies);
}

HRESULT YaxVarConstraintsAnalyzerImpl::GetFixedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                          YaxListPtrYaxBody& oBodies) {
  return CopyDiagnosed(Fixed, oGeometries, oBodies);
}

// The caller receives a reference of its own and must release it; the member keeps its reference
// until the next run or the destructor. Without an error the result is null.
void YaxVarConstraintsAnalyzerImpl::GetError(YaxError*& oError) {
  oError = _error;
  if (oError) oError->AddRef();
}

int YaxVarConstraintsAnalyzerImpl::RunOperator() {
  _redundancyComputed = false;
  _orientationComputed = false;
  // The manager lives only for this call, so whatever the getters need later has to be copied into
  // members before the return.
  std::unique_ptr<YaxVariationalManager> created(YaxCreateVariationalManager(_factory, _topData.get()));
  auto* manager = static_cast<YaxVariationalManagerImpl*>(created.get());
  if (!manager) return 0;
  if (_services) manager->SetBaseServices(nullptr, _services);
  manager->SetWorkBodies(_currentBodies);
  const int result = RunMode(*manager);
  // The error of the previous run is given up for this run's.
  YaxRelease(_error);
  // Must happen before the return, which destroys the manager that holds the run's error.
  manager->GetError(_error);
  return result;
}

// Passes the manager's result on unchanged. The three modes with a computed flag take 0 as
// success: a result of 1 leaves the flag false, and the matching getter then returns E_FAIL.
int YaxVarConstraintsAnalyzerImpl::RunMode(YaxVariationalManagerImpl& ioManager) {
  switch (_mode) {
    case YaxVarAnalyzerMode_Diagnostic: {
      ioManager.SetDiagnosticsOnly(true);
      if (_forceDeactivation) ioManager.ForceDeactivationOfNotConsistentCstMode();
      const int result = ioManager.Run();
      GeometryList* d = _diagnosed;
      // The arguments follow the manager's order, with not consistent second, and not the order of
      // the enum, so each list is picked by its state's name. The status returned here is kept
      // apart from the result of Run and is what CopyDiagnosed reports.
      _diagnosisStatus = ioManager.GetDiagnosedGeometries(
          d[OverDefined].geometries, d[OverDefined].bodies, d[NotConsistent].geometries,
          d[NotConsistent].bodies, d[OverDefinedToo].geometries, d[OverDefinedToo].bodies,
          d[Fixed].geometries, d[Fixed].bodies);
      return result;
    }
    case YaxVarAnalyzerMode_OrientationStatus: {
      const int result = ioManager.ComputeOrientationStatus(_relation, _orientationStatus, _orientedLoop);
      _orientationComputed = result == 0;
      return result;
    }
    case YaxVarAnalyzerMode_Redundancy: {
      _redundancyStatus = 0;
      ioManager.SetDiagnosticsOnly(true);
      // The status and the list are emptied before the call, so the constraints of an earlier
      // relation do not mix with the new ones.
      _redundantConstraints.RemoveAll();
      const int result = ioManager.ComputeRedundancy(_relation, _redundancyStatus, _redundantConstraints);
      _redundancyComputed = result == 0;
      return result;
    }
    case YaxVarAnalyzerMode_MultiConstraintValue: {
      const int result = ioManager.ComputeConstraintValues(
          static_cast<YaxRuxRelationEnum::RelType>(_constraintType), _valueBodies[0], _valueGeometries[0],
          _valueBodies[1], _valueGeometries[1], _valueBodies[2], _valueGeometries[2], _values, nullptr);
      _valuesComputed = result == 0;
      return result;
    }
    default: return 0;
  }
}
