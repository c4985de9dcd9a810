// Creation, destruction and the settings of the variational manager.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "YaxExtGeoOperator.h"
#include "YaxGMRelation.h"
#include "YaxGeometry.h"
#include "YaxGlobalDRepModification.h"
#include "YaxNoxBaseServices.h"
#include "YaxNoxTransaction.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTopData.h"
#include "YaxVariationalTransformation.h"
#include "YaxWB_ACWeightFactory.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroupBuilder.h"
#include "manager/ManagerTrace.h"
#include "manager/YaxExtVariationalManager.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Frozen geometries are held rigidly, or softly with this stiffness.
constexpr double kSoftFreezeStiffness = 2.0;
constexpr double kRigidFreezeStiffness = -1.0;

void CopySelection(YaxBody* const* iBodies, YaxGeometry* const* iGeometries, int iCount,
                   YaxVarGeometrySelection& oSelection) {
  oSelection.bodies.clear();
  oSelection.geometries.clear();
  if (iCount <= 0 || !iBodies || !iGeometries) return;
  oSelection.bodies.assign(iBodies, iBodies + iCount);
  oSelection.geometries.assign(iGeometries, iGeometries + iCount);
}

bool IsFinite(const YaxVariationalTransformation& iMove) {
  YaxMathTransformation rigid;
  iMove.GetMathTransformation(rigid);
  double coefficients[12];
  rigid.GetCoefficients(coefficients, 12);
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  return std::all_of(std::begin(coefficients), std::end(coefficients),
                     [](double c) { return std::isfinite(c); }) &&
         std::all_of(deltas.begin(), deltas.end(), [](double d) { return std::isfinite(d); });
}

}  // namespace

const YaxNoxVirtualMetaClass& YaxVariationalManager::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxVariationalManager", &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxVariationalManager::YaxVariationalManager(YaxGeoFactory* iFactory)
    : YaxNoxOperator(iFactory, new YaxExtVariationalManager()) {}

YaxVariationalManager::~YaxVariationalManager() = default;

void YaxVariationalManager::SetBody(YaxBody*) {}

YaxVariationalManager* YaxCreateVariationalManager(YaxGeoFactory* iFactory, YaxTopData* iTopData) {
  if (!iFactory || !iTopData) return nullptr;
  return new YaxVariationalManagerImpl(iFactory, iTopData);
}

YaxVariationalManagerImpl::YaxVariationalManagerImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData)
    : YaxVariationalManager(iFactory), _topData(std::make_unique<YaxTopData>(*iTopData)) {
  if (YaxExtGeoOperator* extension = GetExtension()) extension->SetOperator(this);
  _settings.factory = iFactory;
  _relationInfraLevel = GetRuxSessionInfra();
  _forceDeactivationOfNotConsistentCst = YaxVarSwitches().ForceDeactivationOfNotConsistentCstMode;
  _model = MakeModel();
  if (YaxVarSwitches().Jov_ActivateInterrupt && YaxNoxTransaction::_UsedTransactions != 0 &&
      (YaxNoxTransaction::_AllKindOfTransactions & YaxNoxTransactionInterrupt) != 0)
    if (YaxNoxTransaction* transaction = YaxNoxTransaction::TrueSearch(YaxNoxTransactionInterrupt, 0))
      _interruptFunction = transaction->GetInterruptFunction();
}

YaxVariationalManagerImpl::~YaxVariationalManagerImpl() {
  _solverContext.reset();
  _settings.firstRunPending = true;
  DropModel();
  _settings.baseServices = nullptr;
  _settings.cellTracker = nullptr;
  _retiredServices.clear();
  if (_ownsWeightFactory) delete _settings.weightFactory;
  DeleteAutoConstrainingResults();
  if (_ownsBaseServices) delete _baseServices;
  _baseServices = nullptr;
}

std::unique_ptr<YaxVariationalModel> YaxVariationalManagerImpl::MakeModel() {
  return std::make_unique<YaxVariationalModel>(_factory, _topData.get(), 0);
}

void YaxVariationalManagerImpl::DropModel() {
  _solverContext.reset();
  _groupBuilder.reset();
  if (!_model) return;
  _model->CleanAll();
  _model.reset();
}

const YaxString* YaxVariationalManagerImpl::GetOperatorId() {
  static const YaxString id("YaxVariationalManager");
  return &id;
}

YaxCheckDiagnostic YaxVariationalManagerImpl::CheckOutput(YaxNoxOutput&) { return YaxCheckDiagnostic_Fine; }

void YaxVariationalManagerImpl::SetMode(int iMode) {
  _mode = iMode;
  if (_model) _model->SetMode(iMode);
}

void YaxVariationalManagerImpl::SetDiagnosticsOnly(bool iOnly) { _settings.diagnosticsOnly = iOnly; }

void YaxVariationalManagerImpl::SetWorkBodies(const YaxListPtrYaxBody& iBodies) {
  _workBodies = iBodies;
  if (_model) _model->SetWorkBodies(_workBodies);
}

void YaxVariationalManagerImpl::SetInputBodies(const YaxListPtrYaxBody& iBodies) { SetWorkBodies(iBodies); }

void YaxVariationalManagerImpl::SetImpactRequestMode(const bool iOptions[7]) {
  _settings.impactRequestMode = true;
  if (iOptions) {
    YaxVarImpactOptions& options = _settings.impactOptions;
    options.showConstraintsInternalToGroups = iOptions[0];
    options.showInternalGroups = iOptions[1];
    options.propagateByEquations = iOptions[2];
    options.propagateByInactivatedConstraints = iOptions[3];
    options.propagateByInactivatedEquations = iOptions[4];
    options.showInactivatedConstraints = iOptions[5];
    options.showInactivatedEquations = iOptions[6];
  }
  // The group builder and the solver context point into the model: a run after this one builds
  // everything again from the same inputs.
  if (!_settings.firstRunPending) RestartFirstRun();
}

void YaxVariationalManagerImpl::SetImpactInputs(const YaxListPtrYaxBody& iBodies,
                                                const YaxListPtrYaxGeometry& iGeometries,
                                                const YaxListPtrYaxGMConstraint& iConstraints,
                                                const YaxListPtrYaxGMRigidGroup& iRigidGroups,
                                                const YaxListPtrYaxGMEquation& iEquations) {
  _settings.impactBodies.Append(iBodies);
  _settings.impactGeometries.Append(iGeometries);
  _settings.impactConstraints.Append(iConstraints);
  _settings.impactRigidGroups.Append(iRigidGroups);
  _settings.impactEquations.Append(iEquations);
}

void YaxVariationalManagerImpl::GetImpactResults(YaxListPtrYaxGMConstraint& oConstraints,
                                                 YaxListPtrYaxGMRigidGroup& oRigidGroups,
                                                 YaxListPtrYaxGMEquation& oEquations) {
  oConstraints.Append(_impactedConstraints);
  oRigidGroups.Append(_impactedRigidGroups);
  oEquations.Append(_impactedEquations);
}

void YaxVariationalManagerImpl::SetImplicitTangency(bool iImplicit) {
  _settings.implicitTangency = iImplicit;
}

void YaxVariationalManagerImpl::SetGeometryForDegreesOfFreedom(YaxGeometry* iGeometry, YaxBody* iBody) {
  _dofGeometry = iGeometry;
  _dofBody = iBody;
  _degreesOfFreedomMode = true;
  const YaxVariationalTransformation identity;
  YaxListPtrYaxGeometry geometries{iGeometry};
  YaxListPtrYaxBody bodies{iBody};
  YaxListPtrYaxVariationalTransformation moves{const_cast<YaxVariationalTransformation*>(&identity)};
  StoreUserMoves(geometries, bodies, moves);
  if (_model) _model->SetUserMovedGeometries(geometries, bodies, moves);
}

void YaxVariationalManagerImpl::SetBaseServices(YaxTransientCellTracker* iTracker,
                                                YaxRuxBaseServices* iServices) {
  _settings.cellTracker = iTracker;
  if (_baseServices && iServices) {
    TransferRelationCacheData(iServices);
    return;
  }
  // Null services end the ownership. The services the manager owned may still be read by the
  // model's relations: they stay until the manager's end, and the host's next services are never
  // taken for owned. Ownership taken before the first services were set holds for those.
  if (!iServices) {
    if (_ownsBaseServices && _baseServices) _retiredServices.emplace_back(_baseServices);
    _ownsBaseServices = false;
  }
  _baseServices = iServices;
  _settings.baseServices = iServices;
}

void YaxVariationalManagerImpl::TransferRelationCacheData(YaxRuxBaseServices* iServices) {
  YaxNoxBaseServices* wrapper = _baseServices->SafeCastToNoxBaseServices();
  if (!wrapper) {
    // The wrapper takes over what the manager owned, and the manager owns the wrapper.
    wrapper = new YaxNoxBaseServices(_baseServices, _ownsBaseServices);
    _baseServices = wrapper;
    _settings.baseServices = wrapper;
    _ownsBaseServices = true;
    // Constraints read their cached values through the services they were built with.
    if (_model)
      for (int i = 0; i < _model->NumberOfConstraints(); ++i)
        if (YaxVariationalConstraint* constraint = _model->GetConstraint(i))
          constraint->SetBaseServices(wrapper);
  }
  for (YaxGMRelation* relation = nullptr; iServices->GetNextRelation(relation) == S_OK && relation;) {
    if (relation->IsInactive(YaxRuxCommittedContext)) continue;
    YaxRuxRelationCacheData data;
    if (relation->GetCacheData(data) != S_OK) continue;
    YaxGMRelation* current = nullptr;
    if (wrapper->GetRelationFromID(relation->GetId(), current) == S_OK && current)
      wrapper->SetRelationCacheData(current, new YaxRuxRelationCacheData(data));
  }
}

void YaxVariationalManagerImpl::SetUserMovedGeometries(const YaxListPtrYaxGeometry& iGeometries,
                                                       const YaxListPtrYaxBody& iBodies,
                                                       const YaxListPtrYaxVariationalTransformation& iMoves) {
  if (!_settings.firstRunPending && _model) _model->RemoveUserMovedGeometries();
  _userMoved.RemoveAll();
  _userMovedBodies.RemoveAll();
  _userMoves.clear();
  if (iGeometries.Size() != iBodies.Size() || iGeometries.Size() != iMoves.Size()) return;
  // A move without a motion, or with a motion that is not finite, is no move.
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxVariationalTransformation moves;
  for (int i = 1; i <= iGeometries.Size(); ++i) {
    if (!iMoves[i] || !IsFinite(*iMoves[i])) continue;
    geometries.Append(iGeometries[i]);
    bodies.Append(iBodies[i]);
    moves.Append(iMoves[i]);
  }
  if (Tracing()) {
    Trace() << " User moved geometries : ";
    for (YaxGeometry* geometry : geometries) Trace() << " " << (geometry ? geometry->GetPersistentTag() : 0u);
    Trace() << "\n";
  }
  StoreUserMoves(geometries, bodies, moves);
  if (_model) _model->SetUserMovedGeometries(geometries, bodies, moves);
}

void YaxVariationalManagerImpl::StoreUserMoves(const YaxListPtrYaxGeometry& iGeometries,
                                               const YaxListPtrYaxBody& iBodies,
                                               const YaxListPtrYaxVariationalTransformation& iMoves) {
  _userMoved = iGeometries;
  _userMovedBodies = iBodies;
  _userMoves.clear();
  for (const YaxVariationalTransformation* move : iMoves)
    _userMoves.push_back(std::make_unique<YaxVariationalTransformation>(*move));
}

void YaxVariationalManagerImpl::SetFrozenGeometries(const YaxListPtrYaxGeometry& iGeometries,
                                                    const YaxListPtrYaxBody& iBodies, bool iSoft) {
  if (!_settings.firstRunPending) return;
  if (iGeometries.Size() != iBodies.Size()) return;
  if (Tracing()) Trace() << iGeometries.Size() << " frozen geometries. ";
  const double stiffness = iSoft ? kSoftFreezeStiffness : kRigidFreezeStiffness;
  if (_model)
    for (int i = 1; i <= iGeometries.Size(); ++i)
      _model->SetFrozenGeometries(iGeometries[i], iBodies[i], stiffness);
  _frozenGeometries.Append(iGeometries);
  _frozenBodies.Append(iBodies);
  _frozenFlag = iSoft;
}

void YaxVariationalManagerImpl::RestartFirstRun() {
  DropModel();
  _model = MakeModel();
  _settings.firstRunPending = true;
  _loadedOnce = false;
  _settings.hasSheetMetalBody = false;
  _settings.bodiesMovedWhole.clear();
  _settings.nbMovingSetGeometries = 0;
  _settings.identicalMoves = false;
  _solveNeeded = true;
  _model->SetMode(_mode);
  _model->SetWorkBodies(_workBodies);
  if (!_userMoved.IsEmpty()) {
    YaxListPtrYaxVariationalTransformation moves;
    for (const auto& move : _userMoves) moves.Append(move.get());
    _model->SetUserMovedGeometries(_userMoved, _userMovedBodies, moves);
  }
  const double stiffness = _frozenFlag ? kSoftFreezeStiffness : kRigidFreezeStiffness;
  for (int i = 1; i <= _frozenGeometries.Size(); ++i)
    _model->SetFrozenGeometries(_frozenGeometries[i], _frozenBodies[i], stiffness);
}

void YaxVariationalManagerImpl::ForceDeactivationOfNotConsistentCstMode() {
  _forceDeactivationOfNotConsistentCst = true;
}

void YaxVariationalManagerImpl::SetReturnUpdateErrors() { _returnUpdateErrors = true; }

void YaxVariationalManagerImpl::SetAutoConstrainingMode(int iMode, bool iCreateImplicitConstraints) {
  _autoConstrainingMode = iMode;
  _createImplicitConstraints = iCreateImplicitConstraints;
}

void YaxVariationalManagerImpl::SetACWeightFactory(YaxWB_ACWeightFactory* iFactory, bool iOwned) {
  _settings.weightFactory = iFactory;
  _ownsWeightFactory = iOwned;
}

void YaxVariationalManagerImpl::SetGeometriesToAutoConstrain(YaxBody* const* iBodies,
                                                             YaxGeometry* const* iGeometries, int iCount) {
  CopySelection(iBodies, iGeometries, iCount, _settings.firstAutoConstrained);
}

void YaxVariationalManagerImpl::SetSecondGeometriesToAutoConstrain(YaxBody* const* iBodies,
                                                                   YaxGeometry* const* iGeometries,
                                                                   int iCount) {
  CopySelection(iBodies, iGeometries, iCount, _settings.secondAutoConstrained);
}

void YaxVariationalManagerImpl::SetCoaxialityAutoConstraining(bool iAxialOnly) { _axialOnly = iAxialOnly; }

void YaxVariationalManagerImpl::SetTangencyAutoConstraining(bool iSearched) {
  _settings.tangencySearched = iSearched;
}

void YaxVariationalManagerImpl::SetPlaneCoincidenceAutoConstraining(bool iInterBodyOnly) {
  _interBodyOnly = iInterBodyOnly;
}

void YaxVariationalManagerImpl::TakeBaseServicesOwnership() { _ownsBaseServices = true; }
