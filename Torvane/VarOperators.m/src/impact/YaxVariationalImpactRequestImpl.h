// The impact request's implementation: it keeps the selection and the options, and each run hands
// them to an inner manager in impact-request mode and appends its answer.
//
// Its duties are spread over two files: YaxVariationalImpactRequestImpl.cpp (setters, getters, run)
// and YaxVariationalImpactRequestRecord.cpp (record, loader, validation, dumps).
#pragma once

#include <memory>

#include "YaxVariationalImpactRequest.h"

class YaxVariationalImpactRequestImpl : public YaxVariationalImpactRequest {
 public:
  // The options in their stored, streamed and dumped order.
  enum Option : int {
    ShowConstraintsInternalToGroups = 0,
    ShowInternalGroups = 1,
    PropagateByEquations = 2,
    PropagateByInactivatedConstraints = 3,
    PropagateByInactivatedEquations = 4,
    ShowInactivatedConstraints = 5,
    ShowInactivatedEquations = 6,
  };
  static constexpr int kNbOptions = 7;

  YaxVariationalImpactRequestImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                  YaxRuxBaseServices* iServices);
  ~YaxVariationalImpactRequestImpl() override;

  void AddSelectedGeometries(const YaxListPtrYaxBody& iBodies,
                             const YaxListPtrYaxGeometry& iGeometries) override;
  void AddSelectedConstraints(const YaxListPtrYaxGMConstraint& iConstraints) override;
  void AddSelectedEquations(const YaxListPtrYaxGMEquation& iEquations) override;
  void AddSelectedGroups(const YaxListPtrYaxGMRigidGroup& iGroups) override;
  HRESULT GetImpactedConstraints(YaxListPtrYaxGMConstraint& ioConstraints) override;
  HRESULT GetImpactedEquations(YaxListPtrYaxGMEquation& ioEquations) override;
  HRESULT GetImpactedGroups(YaxListPtrYaxGMRigidGroup& ioGroups) override;
  void SetShowConstraintsInternalToGroups(bool iShow) override {
    _options[ShowConstraintsInternalToGroups] = iShow;
  }
  void SetShowInternalGroups(bool iShow) override { _options[ShowInternalGroups] = iShow; }
  void SetPropagateByEquations(bool iPropagate) override { _options[PropagateByEquations] = iPropagate; }
  void SetPropagateByInactivatedConstraints(bool iPropagate) override {
    _options[PropagateByInactivatedConstraints] = iPropagate;
  }
  void SetPropagateByInactivatedEquations(bool iPropagate) override {
    _options[PropagateByInactivatedEquations] = iPropagate;
  }
  void SetShowInactivatedConstraints(bool iShow) override { _options[ShowInactivatedConstraints] = iShow; }
  void SetShowInactivatedEquations(bool iShow) override { _options[ShowInactivatedEquations] = iShow; }
  void TakeBaseServicesOwnership() override { _ownsServices = true; }

  static const YaxString* GetDefaultOperatorId();
  const YaxString* GetOperatorId() override { return GetDefaultOperatorId(); }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() override;
  void Dump(YaxNoxOutput& ioOutput) override;
  void DumpOutput(YaxNoxStream&, YaxNoxOutput&, int) override {}
  void DumpOutput(YaxNoxOutput& ioOutput) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  // The impacted identifiers against the recorded ones, as sorted lists.
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  // Level 1, stream version 3, and a new stream factory that the platform releases.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;

 protected:
  int RunOperator() override;

 private:
  std::unique_ptr<YaxTopData> _topData;
  YaxRuxBaseServices* _services = nullptr;
  YaxListPtrYaxBody _currentBodies;
  YaxListPtrYaxBody _selectedBodies;
  YaxListPtrYaxGeometry _selectedGeometries;
  YaxListPtrYaxGMConstraint _selectedConstraints;
  YaxListPtrYaxGMRigidGroup _selectedGroups;
  YaxListPtrYaxGMEquation _selectedEquations;
  YaxListPtrYaxGMConstraint _impactedConstraints;
  YaxListPtrYaxGMRigidGroup _impactedGroups;
  YaxListPtrYaxGMEquation _impactedEquations;
  bool _options[kNbOptions] = {true, true, true, false, false, false, false};
  bool _ownsServices = false;
};
