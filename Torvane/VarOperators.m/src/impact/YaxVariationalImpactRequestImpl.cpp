// The impact request: selection, options and the run through an inner manager.
#include "impact/YaxVariationalImpactRequestImpl.h"

#include <unordered_set>

#include "YaxExtGeoOperator.h"
#include "YaxManifold.h"
#include "YaxRuxBaseServices.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTopData.h"
#include "YaxVariationalManager.h"
#include "manager/ManagerTrace.h"

// Holds a selection, seven options and the impacted relations of a request that runs through an
// inner variational manager. The factory function refuses missing arguments, the Add methods
// extend the selection, and RunOperator passes selection, options and current bodies to a manager
// that lives for that run only. What the manager finds lands in the impacted lists, which the
// GetImpacted methods copy out. The selection must therefore be complete before the run, and the
// getters have nothing to give until a run has filled the lists.
const YaxNoxVirtualMetaClass& YaxVariationalImpactRequest::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxVariationalImpactRequest", &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxVariationalImpactRequest::YaxVariationalImpactRequest(YaxGeoFactory* iFactory)
    : YaxNoxOperator(iFactory, new YaxExtGeoOperator()) {}

YaxVariationalImpactRequest::~YaxVariationalImpactRequest() = default;

YaxVariationalImpactRequest* YaxCreateVariationalImpactRequest(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                                               YaxRuxBaseServices* iServices) {
  // The constructor dereferences iTopData to copy it, so the null test has to come before it.
  if (!iFactory || !iTopData || !iServices) return nullptr;
  return new YaxVariationalImpactRequestImpl(iFactory, iTopData, iServices);
}

// The top data is copied, so the caller's object may go away after construction. The services are
// kept as a bare pointer and stay the caller's until TakeBaseServicesOwnership is called.
YaxVariationalImpactRequestImpl::YaxVariationalImpactRequestImpl(YaxGeoFactory* iFactory,
                                                                 YaxTopData* iTopData,
                                                                 YaxRuxBaseServices* iServices)
    : YaxVariationalImpactRequest(iFactory),
      _topData(std::make_unique<YaxTopData>(*iTopData)),
      _services(iServices) {
  if (YaxExtGeoOperator* extension = GetExtension()) extension->SetOperator(this);
  // The bodies are listed once, here. RunOperator and WriteInput work from this list and do not
  // ask the services for the current bodies again.
  if (_services) _services->GetAllCurrentBodies(_currentBodies);
}

YaxVariationalImpactRequestImpl::~YaxVariationalImpactRequestImpl() {
  _topData.reset();
  if (_ownsServices) delete _services;
}

const YaxString* YaxVariationalImpactRequestImpl::GetDefaultOperatorId() {
  static const YaxString id("YaxVariationalImpactRequest");
  return &id;
}

YaxSoftwareConfiguration* YaxVariationalImpactRequestImpl::GetSoftwareConfiguration() {
  return _topData->GetSoftwareConfiguration();
}

void YaxVariationalImpactRequestImpl::AddSelectedGeometries(const YaxListPtrYaxBody& iBodies,
                                                            const YaxListPtrYaxGeometry& iGeometries) {
  // Bodies and geometries are matched by position, counted from 1: geometry i belongs to body i.
  _selectedBodies.Append(iBodies);
  _selectedGeometries.Append(iGeometries);
}

void YaxVariationalImpactRequestImpl::AddSelectedConstraints(const YaxListPtrYaxGMConstraint& iConstraints) {
  _selectedConstraints.Append(iConstraints);
}

void YaxVariationalImpactRequestImpl::AddSelectedEquations(const YaxListPtrYaxGMEquation& iEquations) {
  _selectedEquations.Append(iEquations);
}

void YaxVariationalImpactRequestImpl::AddSelectedGroups(const YaxListPtrYaxGMRigidGroup& iGroups) {
  _selectedGroups.Append(iGroups);
}

// Appends to the caller's list without emptying it, so whatever the list held before stays in
// front of the answer.
HRESULT YaxVariationalImpactRequestImpl::GetImpactedConstraints(YaxListPtrYaxGMConstraint& ioConstraints) {
  ioConstraints.Append(_impactedConstraints);
  return S_OK;
}

HRESULT YaxVariationalImpactRequestImpl::GetImpactedEquations(YaxListPtrYaxGMEquation& ioEquations) {
  ioEquations.Append(_impactedEquations);
  return S_OK;
}

HRESULT YaxVariationalImpactRequestImpl::GetImpactedGroups(YaxListPtrYaxGMRigidGroup& ioGroups) {
  ioGroups.Append(_impactedGroups);
  return S_OK;
}

int YaxVariationalImpactRequestImpl::RunOperator() {
  if (Tracing()) Trace() << " --- Impact request operator --- \n";
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(_factory, _topData.get()));
  if (!manager) return 0;
  manager->SetImpactRequestMode(_options);
  if (_services) manager->SetBaseServices(nullptr, _services);
  // Work on copies: the geometries added below serve this run only, and WriteInput still records
  // just what was selected.
  YaxListPtrYaxBody bodies = _selectedBodies;
  YaxListPtrYaxGeometry geometries = _selectedGeometries;
  if (GetCstOnDRepCharactElement() != 0) {
    // Seeding the set with the whole selection keeps an associated geometry from being listed
    // twice. With faces F1 and F2 of one draft D, F1 adds D and F2 adds nothing; if D was selected
    // itself, neither adds it.
    std::unordered_set<const YaxGeometry*> listed(geometries.begin(), geometries.end());
    // The loop runs over the stored selection, not over the growing copy, so an added geometry is
    // not searched for a further one.
    for (int i = 1; i <= _selectedGeometries.Size(); ++i) {
      YaxGeometry* selected = _selectedGeometries[i];
      if (!selected || !selected->IsATypeOf(YaxGeometryType::CellManifold)) continue;
      // A face of a draft or a pattern leads to it; its pulling direction or axis may carry
      // constraints of its own.
      YaxDeclarativeManifold* declarative = static_cast<YaxCellManifold*>(selected)->GetDeclarativeManifold();
      YaxGeometry* associated = declarative ? declarative->GetGeometry() : nullptr;
      if (!associated || !listed.insert(associated).second) continue;
      geometries.Append(associated);
      // A selection with fewer bodies than geometries has no body here.
      bodies.Append(i <= _selectedBodies.Size() ? _selectedBodies[i] : nullptr);
    }
  }
  // The manager takes groups before equations, here and in GetImpactResults, whereas the record
  // puts equations before groups.
  manager->SetImpactInputs(bodies, geometries, _selectedConstraints, _selectedGroups, _selectedEquations);
  manager->SetWorkBodies(_currentBodies);
  manager->Run();
  manager->GetImpactResults(_impactedConstraints, _impactedGroups, _impactedEquations);
  manager.reset();
  if (Tracing())
    Trace() << " --- impact request result : " << _impactedConstraints.Size() << " constraints, "
            << _impactedGroups.Size() << " groups and " << _impactedEquations.Size() << " equations.  --- \n";
  return 0;
}
