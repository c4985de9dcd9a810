// The impact request: which constraints, rigid groups and equations of the host's relation services
// a selection of geometries, constraints, equations and rigid groups reaches through the solver,
// i.e. what a change of the selection would impact. Seven options shape the answer. Nothing moves.
//
// Order of calls:
//   YaxVariationalImpactRequest* impact = YaxCreateVariationalImpactRequest(factory, topData, services);
//   impact->AddSelectedGeometries(bodies, geometries);      // and/or constraints, equations, groups
//   impact->SetShowInactivatedConstraints(true);            // options, before Run
//   impact->Run();                                          // always 0
//   impact->GetImpactedConstraints(constraints);            // appended
//   delete impact;
//
// Every run appends its answer to the impacted lists, which are never emptied.
//
// Ownership: the caller owns the operator, the services (unless TakeBaseServicesOwnership) and every
// relation, geometry and body; the operator copies the top data and the lists it is given.
#pragma once

#include "TorvaneExport.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMRigidGroup.h"
#include "YaxList.h"
#include "YaxNoxOperator.h"
#include "YaxTopologyTypes.h"

class YaxRuxBaseServices;
class YaxTopData;

using YaxListPtrYaxGMConstraint = YaxListPtr<YaxGMConstraint>;
using YaxListPtrYaxGMEquation = YaxListPtr<YaxGMEquation>;

class TORVANE_API YaxVariationalImpactRequest : public YaxNoxOperator {
 public:
  ~YaxVariationalImpactRequest() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // Kept for old hosts; it has no effect.
  virtual void SetBodiesInSession(const YaxListPtrYaxBody&) {}
  // Geometries with their bodies, paired by position; appended to the selection.
  virtual void AddSelectedGeometries(const YaxListPtrYaxBody& iBodies,
                                     const YaxListPtrYaxGeometry& iGeometries) = 0;
  virtual void AddSelectedConstraints(const YaxListPtrYaxGMConstraint& iConstraints) = 0;
  virtual void AddSelectedEquations(const YaxListPtrYaxGMEquation& iEquations) = 0;
  virtual void AddSelectedGroups(const YaxListPtrYaxGMRigidGroup& iGroups) = 0;
  // Append what the runs found to the caller's lists.
  virtual HRESULT GetImpactedConstraints(YaxListPtrYaxGMConstraint& ioConstraints) = 0;
  virtual HRESULT GetImpactedEquations(YaxListPtrYaxGMEquation& ioEquations) = 0;
  virtual HRESULT GetImpactedGroups(YaxListPtrYaxGMRigidGroup& ioGroups) = 0;
  // The options; the first three are on by default.
  virtual void SetShowConstraintsInternalToGroups(bool iShow) = 0;
  virtual void SetShowInternalGroups(bool iShow) = 0;
  virtual void SetPropagateByEquations(bool iPropagate) = 0;
  virtual void SetPropagateByInactivatedConstraints(bool iPropagate) = 0;
  virtual void SetPropagateByInactivatedEquations(bool iPropagate) = 0;
  virtual void SetShowInactivatedConstraints(bool iShow) = 0;
  virtual void SetShowInactivatedEquations(bool iShow) = 0;
  virtual void TakeBaseServicesOwnership() = 0;

 protected:
  explicit YaxVariationalImpactRequest(YaxGeoFactory* iFactory);
};

// A new request, or null unless all three are given. The caller deletes it.
TORVANE_API YaxVariationalImpactRequest* YaxCreateVariationalImpactRequest(YaxGeoFactory* iFactory,
                                                                           YaxTopData* iTopData,
                                                                           YaxRuxBaseServices* iServices);

// Rebuilds the request from its input record; null when the record yields no services.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVariationalImpactRequest(YaxNoxStream& ioStream,
                                                                          short iLevel, short iVersion);
