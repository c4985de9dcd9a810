// The constraints analyzer: answers questions about the constraints of the host's relation services
// without moving anything, one question per mode. Diagnosis names the geometries that are
// over-defined, not consistent or fixed; the orientation and redundancy modes judge one relation and
// name the constraints of its oriented loop or those that make it redundant; the value mode gives
// the values that a constraint type takes between lists of geometries.
//
// Order of calls:
//   YaxVarConstraintsAnalyzer* analyzer = YaxCreateVarConstraintsAnalyzer(factory, topData, services);
//   analyzer->SetMode(YaxVarAnalyzerMode_Redundancy);
//   analyzer->SetRelationToAnalyze(relation);         // or SetMultiConstraintInputs for the values
//   analyzer->Run();                                  // the inner analysis' code
//   analyzer->GetRedundancyStatus(status);            // E_FAIL until computed
//   delete analyzer;
//
// Each Run makes an inner variational manager on the services and their current bodies, asks it and
// deletes it. A diagnosis or orientation run appends to its lists, so results pile up over runs; a
// redundancy run empties its list first and a value run replaces the values.
//
// Ownership: the caller owns the analyzer, the relation services (unless it calls
// TakeBaseServicesOwnership), the bodies, geometries and relations. The analyzer copies the top data
// and the lists it is given. GetError hands the caller a reference to release.
#pragma once

#include "TorvaneExport.h"
#include "YaxGMConstraint.h"
#include "YaxGMRelation.h"
#include "YaxList.h"
#include "YaxNoxOperator.h"
#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

using YaxListPtrYaxGMConstraint = YaxListPtr<YaxGMConstraint>;

class YaxError;
class YaxGeoFactory;
class YaxRuxBaseServices;
class YaxTopData;

// Stored in records as a Short: the numbers never change. Any other value runs nothing.
enum YaxVarAnalyzerMode : int {
  YaxVarAnalyzerMode_Diagnostic = 0,
  YaxVarAnalyzerMode_OrientationStatus = 1,
  YaxVarAnalyzerMode_Redundancy = 2,
  YaxVarAnalyzerMode_MultiConstraintValue = 3,
};

class TORVANE_API YaxVarConstraintsAnalyzer : public YaxNoxOperator {
 public:
  ~YaxVarConstraintsAnalyzer() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  virtual void SetMode(YaxVarAnalyzerMode iMode) = 0;
  // The diagnosis then deactivates the constraints it finds not consistent.
  virtual void ForceDeactivationOfNotConsistentCstMode() = 0;
  // Borrowed; clears the redundancy result (not the orientation result).
  virtual void SetRelationToAnalyze(YaxGMRelation* iRelation) = 0;
  // E_FAIL unless the last run computed it: 1 to 4, the solver's redundancy answer plus one.
  virtual HRESULT GetRedundancyStatus(int& oStatus) = 0;
  // Appends the constraints of the last redundancy run that computed them, whatever it answered.
  virtual HRESULT GetRedundantConstraints(YaxListPtrYaxGMConstraint& ioConstraints) = 0;
  // E_FAIL unless the last run computed it; the oriented loop is appended.
  virtual HRESULT GetOrientationStatus(int& oStatus, YaxListPtrYaxGMConstraint& ioLoop) = 0;
  // A relation type and, per position, up to three geometries with their bodies (lists copied).
  virtual void SetMultiConstraintInputs(int iType, const YaxListPtrYaxBody& iBodies1,
                                        const YaxListPtrYaxGeometry& iGeometries1,
                                        const YaxListPtrYaxBody& iBodies2,
                                        const YaxListPtrYaxGeometry& iGeometries2,
                                        const YaxListPtrYaxBody& iBodies3,
                                        const YaxListPtrYaxGeometry& iGeometries3) = 0;
  // E_FAIL unless the last value run succeeded; angles are in the solver's convention.
  virtual HRESULT GetTargetValues(YaxRawColldouble& oValues) = 0;
  // The diagnosed geometries replace the caller's lists; the answer is the diagnosis status, E_FAIL
  // before a diagnosis run.
  virtual HRESULT GetNotConsistentGeometries(YaxListPtrYaxGeometry& oGeometries,
                                             YaxListPtrYaxBody& oBodies) = 0;
  virtual HRESULT GetOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                           YaxListPtrYaxBody& oBodies) = 0;
  virtual HRESULT GetSecondOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                 YaxListPtrYaxBody& oBodies) = 0;
  virtual HRESULT GetFixedGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) = 0;
  // The last run's error with a reference for the caller, or null.
  virtual void GetError(YaxError*& oError) = 0;
  // The analyzer deletes the relation services at its end.
  virtual void TakeBaseServicesOwnership() = 0;

 protected:
  explicit YaxVarConstraintsAnalyzer(YaxGeoFactory* iFactory);
};

// A new analyzer, or null unless all three are given. The caller deletes it.
TORVANE_API YaxVarConstraintsAnalyzer* YaxCreateVarConstraintsAnalyzer(YaxGeoFactory* iFactory,
                                                                       YaxTopData* iTopData,
                                                                       YaxRuxBaseServices* iServices);

// Rebuilds an analyzer from its input record; null when the record holds no body or its services
// cannot be read. The analyzer owns the services it read.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVarConstraintsAnalyzer(YaxNoxStream& ioStream, short iLevel,
                                                                        short iVersion);
