// A bend of the carton model: two walls turning about a fold. The operator, the cycle finder, the
// analytic cycles and the replay code drive every bend through this interface and never name the
// concrete kind (the straight YaxVariationalLinearBend, the curved YaxVariationalCurvedBend).
//
// Bends that must fold alike point to one representative bend with a sign of +1 or -1 (the sign
// of the normals of their frames against the representative's). Only representatives own solver
// objects; the others answer their results through them, corrected by the sign, and a bend's
// activity is its representative's.
//
// Result queries answer 0 when the value comes from a solve, 1 when the bend is inactive or its
// value is not determined by the solve, and E_FAIL when there is no value.
//
// Orientation: 1 asks for an angle that is not negative, -1 for one that is not positive, any
// other value (2 by default) leaves the sign free.
#pragma once

#include "YaxMathAxis.h"
#include "YaxMathLine.h"
#include "YaxMathLists.h"
#include "YaxMathPlane.h"
#include "YaxMathVector.h"
#include "carton/YaxVariationalConnection.h"

class YaxITezAngle;
class YaxITezGeometryLeaf;
class YaxITezVariable;

class YaxVariationalBend : public YaxVariationalConnection {
 public:
  ~YaxVariationalBend() override = default;

  // Every bend leaves one degree of freedom; its validity is its own flag, its activity its
  // representative's.
  bool IsValid() const override { return _valid; }
  bool IsBend() const override { return true; }
  bool IsGlue() const override { return false; }
  int GetDOF() const override { return 1; }
  bool IsActive() const override;

  virtual bool isCurvedBend() const = 0;

  // Angle inputs (radians).
  virtual void SetTargetAngle(const double& iAngle) = 0;
  virtual void SetPreferredAngle(const double& iAngle) = 0;
  virtual bool HasPreferredAngle() const = 0;
  // A bend with a preferred angle and no target takes the preferred angle as its target.
  virtual void UsePreferredAngleAsTarget() = 0;
  virtual bool HasTargetAngle() const = 0;
  virtual double GetTargetAngle() const = 0;
  // The solved angle, in [-pi, pi].
  virtual HRESULT GetAngle(double& oAngle) = 0;
  // The root walls and the fold line of the first wall's frame. The curved bend answers at the
  // apex of the asking concurrent cycle (null: no cycle asks).
  virtual void GetWallsAndAxis(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2, YaxMathLine& oAxis,
                               YaxVarAnalyticCycle* iCycle) = 0;

  // The angle variable in the solver.
  virtual void FixAngleAtTarget(YaxITezAdvanced* iSolver) = 0;
  virtual void UnfixAngle() = 0;
  virtual void FixAngleAtCurrent() = 0;
  virtual void FixAngle() = 0;

  // The altitude (model length, 0 to the thickness) as a function of the angle.
  virtual double EvaluateAltitudeLaw(double iAngle) = 0;
  virtual double EvaluateAltitudeLawDerivative(double iAngle) = 0;
  // Clamps iValue into [iLower, iUpper], fixes the altitude variable there and answers it.
  virtual double FixAltitude(double iValue, double iLower, double iUpper) = 0;
  virtual void UnfixAltitude() = 0;

  // Resets the angle variable to the current angle within the orientation's bounds (reversed when
  // asked); true when the orientation moved the angle.
  virtual bool ResetAngleVariable(bool iReverse) = 0;
  // The angle, or 0 when its sign contradicts the orientation.
  virtual double ApplyOrientation(double iAngle) const = 0;
  // The solver plane the bend holds for that wall; oPlane is untouched for any other wall.
  virtual void GetWallTezPlane(const YaxVariationalWall* iWall, YaxITezGeometryLeaf*& oPlane) = 0;
  // Runs once: measures the altitude and the rotation axis from the walls' geometry, and marks a
  // bend whose walls do not meet at a hinge invalid.
  virtual void InitializeFromGeometry(YaxITezAdvanced* iSolver) = 0;

  virtual void SetOrientation(short iOrientation) { _orientation = iOrientation; }
  virtual short GetOrientation(short& oOrientation) const {
    oOrientation = _orientation;
    return _orientation;
  }

  // Created on demand when a solver is given.
  virtual YaxITezVariable* GetAngleVariable(YaxITezAdvanced* iSolver) = 0;
  virtual YaxITezAngle* GetAngleConstraint() const = 0;
  virtual void RemoveAngleConstraint(YaxITezAdvanced* iSolver) = 0;
  virtual YaxITezAngle* CreateAngleConstraint(YaxITezAdvanced* iSolver, double iAngle,
                                              bool iApplyOrientation) = 0;
  // The solver line of the rotation axis.
  virtual YaxITezGeometryLeaf* GetTezAxisLine() const = 0;
  virtual YaxITezVariable* GetAltitudeVariable() const = 0;
  // Drops the coincidence that keeps the walls from sliding along the axis, to relax the bend
  // after a failed update.
  virtual void RemoveTezBendCoincidence(YaxITezAdvanced* iSolver) = 0;
  // The bend's frame on that wall (matched by root).
  virtual HRESULT GetWallAxis(const YaxVariationalWall* iWall, YaxMathAxis& oFrame,
                              YaxVarAnalyticCycle* iCycle) = 0;
  // The walls as stored, their frames and the target; false for a bend that has no such definition.
  virtual bool GetDefinition(YaxVariationalWall*& oWall1, YaxMathAxis& oFrame1, YaxVariationalWall*& oWall2,
                             YaxMathAxis& oFrame2, bool& oHasTarget, double& oTarget) const {
    return false;
  }
  // The curved bend's definition: walls, sample points and frames on both walls.
  virtual bool GetCurvedDefinition(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2,
                                   YaxListValYaxMathPoint& oPoints, YaxListValYaxMathAxis& oFrames1,
                                   YaxListValYaxMathAxis& oFrames2) const {
    return false;
  }
  // Puts the altitude law of the mode (YaxVarBendAltitudeMode) into the solver.
  virtual void BuildBendAltitudeLaw(YaxITezAdvanced* iSolver, int iMode) = 0;
  // The planar model of the bend in a section plane across its fold.
  virtual void CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iPlane) = 0;
  virtual void RemoveAltitudeEquations() {}
  virtual bool RecomputeAltitude() { return false; }
  virtual bool HasParallelWallLines() const = 0;
  virtual bool HasTopology() const = 0;
  virtual HRESULT GetRotationAxis(YaxMathLine& oAxis) = 0;
  virtual HRESULT GetAltitude(double& oAltitude) = 0;
  // After each update: angle, altitude and rotation axis from the solver.
  virtual void ReadSolution() = 0;
  virtual void GetSolverStatus(int& oStatus) const = 0;
  virtual bool AreAltitudeEquationsSatisfied() const = 0;
  // Start values of the angle and altitude variables before an update.
  virtual void InitializeVariables(YaxITezAdvanced* iSolver) = 0;
  // Forgets the results: every result code becomes E_FAIL.
  virtual void ResetResults() = 0;
  // That wall's frame normal and first direction, placed by the wall's transformation.
  virtual void GetWallNormal(const YaxVariationalWall* iWall, YaxMathVector& oNormal,
                             YaxVarAnalyticCycle* iCycle) = 0;
  virtual void GetWallBorderNormal(const YaxVariationalWall* iWall, YaxMathVector& oDirection,
                                   YaxVarAnalyticCycle* iCycle) = 0;
  // Ties the bend's solver lines to the apex of its concurrent cycle, and unties them.
  virtual void AttachToApex(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iApex) = 0;
  virtual void DetachFromApex(YaxITezAdvanced* iSolver) = 0;
  // Narrows the altitude variable's bounds for the current angle.
  virtual void BoundAltitudeForCurrentAngle() = 0;
  // The signed angle between the walls at their current placements (pending motions included).
  virtual double GetCurrentAngle() const = 0;
  // Lets the current angle stand even when its sign contradicts the orientation.
  virtual void AllowAngleAgainstOrientation() = 0;
  // Makes iBend the representative of this bend, with the sign of their frames' normals.
  virtual void SetEquivalentBend(YaxVariationalBend* iBend) = 0;
  virtual void SetAnalyticAngle(double iAngle) = 0;
  virtual bool GetAnalyticAngle(double& oAngle) const = 0;
  virtual void SetAnalyticAltitude(double iAltitude) = 0;
  virtual bool GetAnalyticAltitude(double& oAltitude) const = 0;
  virtual void AddTezBendToSolver(YaxITezAdvanced* iSolver) = 0;
  // Traces the altitude bounds that the present values violate.
  virtual void CheckBendAltitudeBounds() = 0;
  virtual double GetInputAltitude() const = 0;
  // Forgets every solver object; called before the solver goes.
  virtual void ResetSolverObjects() = 0;
  virtual void CreateAngleVariable(YaxITezAdvanced* iSolver) = 0;

  // The representative, and the sign against it when oSign is given.
  YaxVariationalBend* GetEquivalentBend(int* oSign = nullptr) const {
    if (oSign != nullptr) *oSign = _sign;
    return _pEquivalentBend;
  }
  bool IsRepresentative() const { return _pEquivalentBend == this; }
  // The representative at the end of the chain of equivalent bends.
  YaxVariationalBend* GetRepresentative(int* oSign = nullptr) const;

  YaxVariationalWall* GetFirstWall() const { return _pWall1; }
  YaxVariationalWall* GetSecondWall() const { return _pWall2; }

  // 1 for a bend a concurrent cycle chose to solve, 2 for one it leaves free.
  void SetConcurrentMark(int iMark) { _concurrentMark = iMark; }
  int GetConcurrentMark() const { return _concurrentMark; }
  void SetDefinedByConnection() { _definedByConnection = true; }
  bool IsDefinedByConnection() const { return _definedByConnection; }
  void SetFixedAltitude(double iValue) {
    _fixedAltitude = iValue;
    _hasFixedAltitude = true;
  }
  bool GetFixedAltitude(double& oValue) const {
    oValue = _fixedAltitude;
    return _hasFixedAltitude;
  }
  // The name in output checks: the cell's tag, or the two walls of an internal bend.
  void AppendName(YaxNoxOutput& ioOut) const;
  // Ascending by the absolute current angle.
  static void SortByAbsoluteAngle(YaxListPtrYaxVariationalBend& ioBends);

  // " inactive " from the bend's own flag, then "bend " and the cell's tag, or "internal bend "
  // and its two walls.
  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOut, const YaxVariationalBend& iBend);

 protected:
  YaxVariationalBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  YaxVariationalBend(YaxVarCrtConnection* iInput, YaxVariationalCartonModel* iModel);

  YaxVariationalWall* _pWall1 = nullptr;
  YaxVariationalWall* _pWall2 = nullptr;
  short _orientation = kCartonOrientationFree;  // serves the curved bend; the linear bend has its own
  bool _initialized = false;
  bool _valid = true;
  int _concurrentMark = 0;
  YaxVariationalBend* _pEquivalentBend;
  int _sign = 1;
  bool _hasAnalyticAngle = false;
  bool _hasAnalyticAltitude = false;
  double _analyticAngle = 0.0;
  double _analyticAltitude = 0.0;
  bool _definedByConnection = false;
  double _fixedAltitude = 0.0;
  bool _hasFixedAltitude = false;
};
