// The constraints analyzer's implementation. Every run makes an inner variational manager, asks it
// the question of the mode and keeps the answer and the manager's error; the manager does the work.
//
// Its duties are spread over two files: YaxVarConstraintsAnalyzerImpl.cpp (creation, setters,
// getters and the run) and YaxVarConstraintsAnalyzerRecord.cpp (record, loader, validation, dump).
#pragma once

#include <memory>

#include "YaxVarConstraintsAnalyzer.h"

class YaxVariationalManagerImpl;

class YaxVarConstraintsAnalyzerImpl : public YaxVarConstraintsAnalyzer {
 public:
  // The diagnosed geometries by the manager's state, in the order in which the analyzer keeps them.
  enum DiagnosedState : int { OverDefined = 0, OverDefinedToo = 1, Fixed = 2, NotConsistent = 3 };
  static constexpr int kNbDiagnosedStates = 4;

  YaxVarConstraintsAnalyzerImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData, YaxRuxBaseServices* iServices);
  ~YaxVarConstraintsAnalyzerImpl() override;

  void SetMode(YaxVarAnalyzerMode iMode) override { _mode = iMode; }
  void ForceDeactivationOfNotConsistentCstMode() override { _forceDeactivation = true; }
  void SetRelationToAnalyze(YaxGMRelation* iRelation) override;
  HRESULT GetRedundancyStatus(int& oStatus) override;
  HRESULT GetRedundantConstraints(YaxListPtrYaxGMConstraint& ioConstraints) override;
  HRESULT GetOrientationStatus(int& oStatus, YaxListPtrYaxGMConstraint& ioLoop) override;
  void SetMultiConstraintInputs(int iType, const YaxListPtrYaxBody& iBodies1,
                                const YaxListPtrYaxGeometry& iGeometries1, const YaxListPtrYaxBody& iBodies2,
                                const YaxListPtrYaxGeometry& iGeometries2, const YaxListPtrYaxBody& iBodies3,
                                const YaxListPtrYaxGeometry& iGeometries3) override;
  HRESULT GetTargetValues(YaxRawColldouble& oValues) override;
  HRESULT GetNotConsistentGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) override;
  HRESULT GetOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) override;
  HRESULT GetSecondOverdefinedGeometries(YaxListPtrYaxGeometry& oGeometries,
                                         YaxListPtrYaxBody& oBodies) override;
  HRESULT GetFixedGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) override;
  void GetError(YaxError*& oError) override;
  void TakeBaseServicesOwnership() override { _ownsServices = true; }

  static const YaxString* GetDefaultOperatorId();
  const YaxString* GetOperatorId() override { return GetDefaultOperatorId(); }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() override;
  // Banner lines with the mode's name.
  void Dump(YaxNoxOutput& ioOutput) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  // Level 1, stream version 2, and a new stream factory that the platform releases.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;

 protected:
  int RunOperator() override;

 private:
  struct GeometryList {
    YaxListPtrYaxGeometry geometries;
    YaxListPtrYaxBody bodies;
  };

  int RunMode(YaxVariationalManagerImpl& ioManager);
  HRESULT CopyDiagnosed(DiagnosedState iState, YaxListPtrYaxGeometry& oGeometries,
                        YaxListPtrYaxBody& oBodies) const;
  // The bodies that the record carries: the current ones (or those the relations name), then the
  // value mode's bodies not yet among them.
  YaxListPtrYaxBody RecordedBodies() const;
  bool ValidateDiagnosis(YaxNoxStream& ioRecorded, int iVersion);
  bool ValidateOrientation(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput);
  bool ValidateRedundancy(YaxNoxStream& ioRecorded);
  bool ValidateValues(YaxNoxStream& ioRecorded);

  YaxGMRelation* _relation = nullptr;
  YaxListPtrYaxGMConstraint _redundantConstraints;
  bool _redundancyComputed = false;
  bool _orientationComputed = false;
  bool _valuesComputed = false;
  std::unique_ptr<YaxTopData> _topData;
  YaxRuxBaseServices* _services = nullptr;
  YaxListPtrYaxBody _currentBodies;
  bool _forceDeactivation = false;
  YaxVarAnalyzerMode _mode = YaxVarAnalyzerMode_Diagnostic;
  int _redundancyStatus = 0;
  int _orientationStatus = 0;
  YaxListPtrYaxGMConstraint _orientedLoop;
  int _constraintType = 0;
  YaxListPtrYaxBody _valueBodies[3];
  YaxListPtrYaxGeometry _valueGeometries[3];
  YaxRawColldouble _values;
  bool _ownsServices = false;
  // One reference held.
  YaxError* _error = nullptr;
  HRESULT _diagnosisStatus = E_FAIL;
  GeometryList _diagnosed[kNbDiagnosedStates];
};
