// The straight bend: two walls turning about one rotation axis, the fold line, which lies at a
// height above the walls called the altitude (0 to the sheet thickness T).
//
// In the solver the bend holds its solver-side geometry (YaxVarTezBend), an angle constraint
// between the two wall planes bound to an angle variable, and an altitude variable tied to the
// angle according to the altitude mode (YaxVarBendAltitudeMode):
//   law      H = law(A), or the default bound law when the bend has no law;
//   bounded  the default bound law: H <= T cot(A/2) above pi/2, H >= T (1 + cot(A/2)) below -pi/2;
//   free     H in [0, T];
//   mid-surface (the model's mode)  H = T/2.
//
// Per update: AddToSolver, BuildBendAltitudeLaw, optionally InitializeVariables and the fixing
// operations, the solver's Update, ReadSolution; the getters then serve the values read.
//
// The carton model creates the bend, gives it its walls with their frames, and deletes it. Solver
// objects belong to the solver and are only forgotten here (ResetSolverObjects).
#pragma once

#include <memory>

#include "carton/YaxVariationalBend.h"

class YaxITezWBEquation;
class YaxWBEquation;
class YaxWBExpression;
class YaxWBFactory;

class YaxVariationalLinearBend : public YaxVariationalBend {
 public:
  YaxVariationalLinearBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  YaxVariationalLinearBend(YaxVarCrtConnection* iInput, YaxVariationalCartonModel* iModel);
  ~YaxVariationalLinearBend() override;

  // Registers the bend on the wall and hands wall and frame (Z the wall's normal, Y along the fold,
  // X across it, origin on the fold border) to the solver side. A null wall is kept as null.
  void SetFirstWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) { SetWall(1, iWall, iFrame); }
  void SetSecondWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) { SetWall(2, iWall, iFrame); }
  const YaxMathAxis& GetFirstFrame() const { return _frame1; }
  const YaxMathAxis& GetSecondFrame() const { return _frame2; }

  void SetInputAltitude(double iAltitude);
  bool HasInputAltitude() const { return _hasInputAltitude; }
  void SetAltitudeLaw(YaxWBExpression* iLaw);
  YaxWBExpression* GetAltitudeLaw() const { return _altitudeLaw; }
  // For a virtual crease: the altitude is free and nothing is presolved. Final; it spreads along
  // the chain of equivalent bends.
  void ClearTopology();
  int GetAltitudeMode() const { return _altitudeMode; }

  // Both root walls have one and the same rigid set: the bend only rides with it.
  bool WallsShareRigidSet() const;
  // The solve decides the bend's value: it lies in a cycle that is not independent.
  bool IsDetermined() const;
  void GetBendPlane(YaxMathPlane& oPlane) const;
  // The altitude of the present wall geometry, into the altitude variable; true on a problem.
  bool MeasureAltitude(YaxITezAdvanced* iSolver, bool iAcceptPartial);
  // Where a new internal bend parallel to this one goes between its two walls: the frames' origins
  // move onto an axis parallel to this bend's, as near iPoint as the walls allow.
  bool ComputeInternalBendAxes(YaxMathAxis& ioFrame1, YaxMathAxis& ioFrame2, const YaxMathPoint& iPoint,
                               const YaxListPtrYaxVariationalBend& iConcurrentBends,
                               YaxVariationalCartonModel* iModel);
  // Removes the law's equations and slack variables (from the solver when one is given).
  void RemoveLawSolverObjects(YaxITezAdvanced* iSolver);
  YaxVarTezBend* GetTezBend() const { return _pTezBend.get(); }

  // The bend interface.
  void AddToSolver(YaxITezAdvanced* iSolver) override;
  bool isCurvedBend() const override { return false; }
  void SetTargetAngle(const double& iAngle) override;
  void SetPreferredAngle(const double& iAngle) override;
  bool HasPreferredAngle() const override { return _hasPreferredAngle; }
  void UsePreferredAngleAsTarget() override;
  bool HasTargetAngle() const override { return _hasTargetAngle; }
  double GetTargetAngle() const override { return _targetAngle; }
  HRESULT GetAngle(double& oAngle) override;
  void GetWallsAndAxis(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2, YaxMathLine& oAxis,
                       YaxVarAnalyticCycle* iCycle) override;
  void FixAngleAtTarget(YaxITezAdvanced* iSolver) override;
  void UnfixAngle() override;
  void FixAngleAtCurrent() override;
  void FixAngle() override;
  double EvaluateAltitudeLaw(double iAngle) override;
  double EvaluateAltitudeLawDerivative(double iAngle) override;
  double FixAltitude(double iValue, double iLower, double iUpper) override;
  void UnfixAltitude() override;
  bool ResetAngleVariable(bool iReverse) override;
  double ApplyOrientation(double iAngle) const override;
  void GetWallTezPlane(const YaxVariationalWall* iWall, YaxITezGeometryLeaf*& oPlane) override;
  void InitializeFromGeometry(YaxITezAdvanced* iSolver) override;
  void SetOrientation(short iOrientation) override { _linearOrientation = iOrientation; }
  short GetOrientation(short& oOrientation) const override {
    oOrientation = _linearOrientation;
    return _linearOrientation;
  }
  YaxITezVariable* GetAngleVariable(YaxITezAdvanced* iSolver) override;
  YaxITezAngle* GetAngleConstraint() const override { return _angleConstraint; }
  void RemoveAngleConstraint(YaxITezAdvanced* iSolver) override;
  YaxITezAngle* CreateAngleConstraint(YaxITezAdvanced* iSolver, double iAngle,
                                      bool iApplyOrientation) override;
  YaxITezGeometryLeaf* GetTezAxisLine() const override;
  YaxITezVariable* GetAltitudeVariable() const override { return _altitudeVariable; }
  void RemoveTezBendCoincidence(YaxITezAdvanced* iSolver) override;
  HRESULT GetWallAxis(const YaxVariationalWall* iWall, YaxMathAxis& oFrame,
                      YaxVarAnalyticCycle* iCycle) override;
  bool GetDefinition(YaxVariationalWall*& oWall1, YaxMathAxis& oFrame1, YaxVariationalWall*& oWall2,
                     YaxMathAxis& oFrame2, bool& oHasTarget, double& oTarget) const override;
  void BuildBendAltitudeLaw(YaxITezAdvanced* iSolver, int iMode) override;
  void CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iPlane) override;
  void RemoveAltitudeEquations() override;
  bool RecomputeAltitude() override;
  bool HasParallelWallLines() const override;
  bool HasTopology() const override { return _hasTopology; }
  HRESULT GetRotationAxis(YaxMathLine& oAxis) override;
  HRESULT GetAltitude(double& oAltitude) override;
  void ReadSolution() override;
  void GetSolverStatus(int& oStatus) const override;
  bool AreAltitudeEquationsSatisfied() const override;
  void InitializeVariables(YaxITezAdvanced* iSolver) override;
  void ResetResults() override;
  void GetWallNormal(const YaxVariationalWall* iWall, YaxMathVector& oNormal,
                     YaxVarAnalyticCycle* iCycle) override;
  void GetWallBorderNormal(const YaxVariationalWall* iWall, YaxMathVector& oDirection,
                           YaxVarAnalyticCycle* iCycle) override;
  void AttachToApex(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iApex) override;
  void DetachFromApex(YaxITezAdvanced* iSolver) override;
  void BoundAltitudeForCurrentAngle() override;
  double GetCurrentAngle() const override;
  void AllowAngleAgainstOrientation() override { _angleMayContradictOrientation = true; }
  void SetEquivalentBend(YaxVariationalBend* iBend) override;
  void SetAnalyticAngle(double iAngle) override;
  bool GetAnalyticAngle(double& oAngle) const override;
  void SetAnalyticAltitude(double iAltitude) override;
  bool GetAnalyticAltitude(double& oAltitude) const override;
  void AddTezBendToSolver(YaxITezAdvanced* iSolver) override;
  void CheckBendAltitudeBounds() override;
  double GetInputAltitude() const override { return _altitude; }
  void ResetSolverObjects() override;
  void CreateAngleVariable(YaxITezAdvanced* iSolver) override;

 private:
  double Thickness() const;
  // The altitude law's modes: given law, default bound law.
  void BindGivenLaw(YaxITezAdvanced* iSolver);
  void BuildDefaultBoundLaw(YaxITezAdvanced* iSolver);
  void SetAngleBoundsFromOrientation(bool iReverse);
  void CreateAltitudeVariable(YaxITezAdvanced* iSolver);
  void SetWall(int iSide, YaxVariationalWall* iWall, const YaxMathAxis& iFrame);
  // Which wall of the bend a wall is, by root: 1, 2, or 0 for neither.
  int SideOf(const YaxVariationalWall* iWall) const;
  // A direction of the frame on that wall (iDirection 1 or 3) in the wall's placement; ioVector is
  // left as it is, and the mismatch reported, for a wall of neither side.
  void PlaceFrameDirection(const YaxVariationalWall* iWall, int iDirection, YaxMathVector& ioVector) const;
  // The equivalent bend as a linear bend, or null.
  YaxVariationalLinearBend* LinearEquivalent() const;

  bool _hasTargetAngle = false;
  bool _hasPreferredAngle = false;
  double _targetAngle = 0.0;
  double _preferredAngle = 0.0;
  bool _hasInputAltitude = false;
  double _altitude = 0.0;
  short _linearOrientation = kCartonOrientationFree;
  YaxMathAxis _frame1;
  YaxMathAxis _frame2;
  std::unique_ptr<YaxVarTezBend> _pTezBend;
  YaxITezWBEquation* _lawEquation1 = nullptr;
  YaxITezWBEquation* _lawEquation2 = nullptr;
  YaxITezAngle* _angleConstraint = nullptr;
  YaxITezVariable* _pTezVarAngle = nullptr;
  YaxITezVariable* _altitudeVariable = nullptr;
  YaxITezVariable* _slack1 = nullptr;
  YaxITezVariable* _slack2 = nullptr;
  YaxWBExpression* _altitudeLaw = nullptr;
  YaxWBExpression* _lawDerivative = nullptr;
  YaxWBEquation* _wbEquation1 = nullptr;
  YaxWBEquation* _wbEquation2 = nullptr;
  YaxWBFactory* _pWBFactory = nullptr;
  int _altitudeMode = YaxVarBendAltitude_Free;
  bool _hasTopology = true;
  bool _angleMayContradictOrientation = false;
  HRESULT _altitudeResult = E_FAIL;
  double _solvedAltitude = 0.0;
  HRESULT _angleResult = E_FAIL;
  double _solvedAngle = 0.0;
  HRESULT _axisResult = E_FAIL;
  YaxMathLine _rotationAxis;
};
