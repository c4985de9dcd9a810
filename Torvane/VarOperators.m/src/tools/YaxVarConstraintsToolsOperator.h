// Answers questions about one relation type between one to three supports (a body, a geometry of
// it and a contract each), on a temporary variational model: is such a constraint satisfied as the
// geometries stand, and at what value; where are its help points; what value would such a
// dimension have; which extrema of the distance do two given help points realise.
//
// The static constraint tools drive it: construct it on the geometry factory of the first body,
// SetInputs (and SetExtremaTypes or SetValueAndHelpPoints as the mode needs), SetRunMode, Run, read
// the results through the getters, delete it. Being an operator, each such call can be recorded
// and replayed. It owns its copy of the topology data and nothing else; the bodies and geometries
// are borrowed.
#pragma once

#include <memory>

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxMathLists.h"
#include "YaxMathPoint.h"
#include "YaxNoxOperator.h"
#include "YaxTopData.h"
#include "YaxTopologyTypes.h"

class YaxVariationalModel;
class VarTezConstraint;

// What RunOperator computes.
enum class YaxVarConstraintsToolsRunMode : int {
  None = 0,
  CheckConstraint = 1,
  ComputeHelpPoint = 2,
  ComputeDistanceAndHelpPoint = 3,
  SpecifyDistance = 4,
};

class YaxVarConstraintsToolsOperator : public YaxNoxOperator {
 public:
  YaxVarConstraintsToolsOperator(YaxGeoFactory* iFactory, const YaxTopData* iTopData);
  ~YaxVarConstraintsToolsOperator() override;

  // The skip flags, one per support, leave out the manifold check of that support.
  void SetInputs(const int& iRelationType, const YaxListPtrYaxBody& iBodies,
                 const YaxListPtrYaxGeometry& iGeometries, const YaxListValYaxBoolean& iSkipChecks,
                 const YaxRawCollint& iContracts);
  void SetValueAndHelpPoints(const double& iDistance, const YaxListValYaxMathPoint& iHelpPoints);
  // One per support: 0 not specified, 1 the nearest point, 2 the farthest.
  void SetExtremaTypes(const YaxRawCollint& iExtremaTypes);
  void SetRunMode(int iRunMode);

  void GetSatisfactionResult(double& oValue, int& oAngularSector, bool& oSatisfied) const;
  void GetDimensionAndHelpPoints(double& oValue, YaxListValYaxBoolean& oFlags,
                                 YaxListValYaxMathPoint& oHelpPoints, bool& oSatisfied) const;
  void GetOutputExtremaTypes(YaxRawCollint& oExtremaTypes) const;
  // Is the constraint type available for the supports? Set by the last check or computation.
  bool IsValid() const { return _valid; }

  // The value of the dimension as the geometries stand, measured on iModel; answers the valid
  // flag. oDiscrepancy is 0 when the constraint holds.
  bool ComputeDimension(YaxVariationalModel* iModel, double& oValue, bool& oSatisfied, double& oDiscrepancy);

  // Distance computations. The arrays hold the two supports' resolutions, at most one of surface,
  // curve and point each, and whether the help point is evaluated on it.
  bool ResolveDistanceSupports(YaxSurface* oSurfaces[2], YaxCurve* oCurves[2], YaxPoint* oPoints[2],
                               bool oFlags[2]);
  // 0 success, 1 failure.
  int ComputeHelpPoint();
  // Always 0.
  int SpecifyDistance();
  // 0 when the check could be made, 1 when the type is not available for the supports.
  int CheckConstraint();

  const YaxString* GetOperatorId() override;
  void Dump(YaxNoxOutput& ioOutput) override;
  // Level 1, stream version 3, and a new stream factory that the platform releases.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  // Prints the current results, then compares them with the recorded ones.
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;

 protected:
  int RunOperator() override;

 private:
  // The solver geometries of the supports, at most three, each under its contract.
  struct SupportGeometries;
  int ComputeDistanceAndHelpPoint();
  void MakeSupportGeometries(YaxVariationalModel* iModel, bool iForDimension,
                             SupportGeometries& oSupports) const;
  std::unique_ptr<VarTezConstraint> MakeConstraint(const SupportGeometries& iSupports) const;
  bool IsTypeAvailable(YaxSoftwareConfiguration* iConfiguration) const;
  bool ResolveSkin(YaxGeoFactory* iWorking, YaxGeometry* iGeometry, YaxBody* iBody, YaxSurface*& oSurface,
                   YaxCurve*& oCurve, YaxPoint*& oPoint, bool& oFlag);
  bool ResolveAxis(YaxGeoFactory* iWorking, YaxGeometry* iGeometry, YaxBody* iBody, YaxCurve*& oCurve);
  bool ResolveCenter(YaxGeoFactory* iWorking, YaxGeometry* iGeometry, YaxBody* iBody, YaxPoint*& oPoint);
  // The cone-plane tangency that the platform cannot compute: the cone's point stands for the
  // contact. False when the pair is not a cone and a plane or the cone has no data.
  bool AppendConePlaneFallback();
  void AppendHelpPoints(const bool iFlags[2], const YaxMathPoint iPoints[2]);
  void PrintResults(YaxNoxOutput& ioOutput) const;
  YaxSoftwareConfiguration* Configuration() const;

  YaxTopData _topData;
  int _relationType = 0;
  YaxListPtrYaxBody _bodies;
  YaxListPtrYaxGeometry _geometries;
  YaxListValYaxBoolean _skipChecks;
  YaxRawCollint _contracts;
  YaxRawCollint _extremaTypes;
  double _distance = 0.0;
  YaxListValYaxMathPoint _givenHelpPoints;
  YaxRawCollint _foundExtremaTypes;
  double _value = 0.0;
  YaxListValYaxBoolean _helpPointFlags;
  YaxListValYaxMathPoint _helpPoints;
  bool _satisfied = false;
  bool _valid = true;
  int _angularSector = -1;
  YaxVarConstraintsToolsRunMode _runMode = YaxVarConstraintsToolsRunMode::None;
};

// Rebuilds the operator from its recorded input; null for a record that cannot be read.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVarConstraintsToolsOperator(YaxNoxStream& ioStream,
                                                                             short iLevel, short iVersion);
