// The automatic-constraining operator's implementation: it keeps the sets, the options and the
// weight factory that the setters and rules give, and each run hands them to an inner manager in
// diagnosis mode and takes over its proposals.
//
// Its duties are spread over two files: YaxVariationalAutomaticConstrainingImp.cpp (setters, rules,
// run) and YaxVariationalAutomaticConstrainingRecord.cpp (record, loader, validation).
#pragma once

#include <memory>
#include <vector>

#include "YaxRuxAutoConstrDescriptor.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalAutomaticConstraining.h"

class YaxWB_ACWeightFactoryImp;

class YaxVariationalAutomaticConstrainingImp : public YaxVariationalAutomaticConstraining {
 public:
  YaxVariationalAutomaticConstrainingImp(YaxGeoFactory* iFactory, YaxTopData* iTopData,
                                         YaxRuxBaseServices* iServices);
  ~YaxVariationalAutomaticConstrainingImp() override;

  YaxWB_ACWeightFactory* GetWeightFactory() override;
  // The weight factory when there is one, without switching the mode.
  YaxWB_ACWeightFactory* GetWeightFactoryIfAny() const { return _weightFactory.get(); }
  void GetResults(YaxRuxAutoConstrDescriptor*& oResults, int& oCount) override;
  void SetGeometriesToConstrain(YaxGeometry* const* iGeometries, YaxBody* const* iBodies,
                                int iCount) override;
  void SetSecondGeometries(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount) override;
  void SetCoaxialityRule(YaxGeometry* iGeometry, YaxBody* iBody, YaxBody* const* iBodies,
                         int iCount) override;
  void SetTangencyRule(YaxGeometry* iGeometry, YaxBody* iBody) override;
  void SetPlaneCoincidenceRule(YaxBody* const* iBodies, int iCount) override;
  void TakeBaseServicesOwnership() override { _ownsServices = true; }

  static const YaxString* GetDefaultOperatorId();
  const YaxString* GetOperatorId() override { return GetDefaultOperatorId(); }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() override;
  void Dump(YaxNoxOutput&) override {}
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  // True when the recorded proposals have the current types, supports, bodies and contracts; the
  // values are not compared.
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  // Level 1, stream version 1, and a new stream factory that the platform releases.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;

 protected:
  int RunOperator() override;

 private:
  // Geometries, each beside its body.
  struct GeometrySet {
    std::vector<YaxGeometry*> geometries;
    std::vector<YaxBody*> bodies;
    int Count() const { return static_cast<int>(geometries.size()); }
    void Clear() {
      geometries.clear();
      bodies.clear();
    }
    void Assign(YaxGeometry* const* iGeometries, YaxBody* const* iBodies, int iCount);
  };

  void ResetRules();
  YaxWB_ACWeightFactoryImp& Weights();
  void GatherFaceManifolds();
  void GatherBodyCells();
  void DeleteResults();
  // The bodies the record carries: those the relations name, then those of the sets and rules.
  YaxListPtrYaxBody RecordedBodies() const;

  std::unique_ptr<YaxWB_ACWeightFactory> _weightFactory;
  int _mode = 0;
  bool _implicit = true;
  std::vector<std::unique_ptr<YaxRuxAutoConstrDescriptor>> _results;
  GeometrySet _first;
  bool _secondRequested = false;
  GeometrySet _second;
  bool _coaxiality = false;
  bool _tangency = false;
  bool _planeCoincidence = false;
  std::vector<YaxBody*> _ruleBodies;
  std::unique_ptr<YaxTopData> _topData;
  YaxRuxBaseServices* _services = nullptr;
  bool _ownsServices = false;
};
