// The bend of a curved fold face. Its fold line is no straight axis: the host describes it by
// sample points, each with a frame on either wall, and the bend keeps one solver-side bend
// (YaxVarTezBend) per point. It takes no target, preferred or analytic angle of its own; a
// concurrent cycle whose apex is one of the sample points solves it, and every query that depends
// on the fold line is answered by the solver-side bend of the point at that apex.
//
//   auto* bend = ...;                                    // made by the carton model for the fold face
//   bend->SetCurvedGeometry(face1, face2, points, frames1, frames2);
//   bend->InitializeFromGeometry(solver);                // once: measures every point's altitude
//   bend->AddToSolverAtPoint(solver, apex);              // per update, inside its concurrent cycle
//
// Operations that mean nothing for a curved fold report "ExpressionCheck:0" and answer a neutral
// value. The model owns the bend; the bend owns its point bends, whose solver objects belong to the
// solver and are only forgotten (ResetSolverObjects).
#pragma once

#include <memory>
#include <vector>

#include "carton/YaxVariationalBend.h"

class YaxVarTezBend;

class YaxVariationalCurvedBend : public YaxVariationalBend {
 public:
  YaxVariationalCurvedBend(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  ~YaxVariationalCurvedBend() override;

  // Copies the points; point i gets a solver-side bend from the wall of the first support with
  // first frame i to the wall of the second support with second frame i.
  void SetCurvedGeometry(YaxGeometry* iSupport1, YaxGeometry* iSupport2,
                         const YaxListValYaxMathPoint& iPoints, const YaxListValYaxMathAxis& iFrames1,
                         const YaxListValYaxMathAxis& iFrames2);
  bool HasPointBends() const { return !_pointBends.empty(); }
  void GetPoints(YaxListValYaxMathPoint& oPoints) const { oPoints = _points; }
  // The 0-based position of the first sample point strictly closer than the model's loose
  // tolerance, -1 for none.
  int FindPointIndex(const YaxMathPoint& iPoint) const;
  // Measures the altitude at every point from the walls' geometry (iSolver may be null); 0.
  int ComputeAltitudes(YaxITezAdvanced* iSolver, bool iAcceptPartial);
  // The solver objects of the point's solver-side bend: wall geometry, axis constraints, an angle
  // constraint at the current angle, a fixed altitude variable and the section coincidence.
  void AddToSolverAtPoint(YaxITezAdvanced* iSolver, const YaxMathPoint& iPoint);
  // 1 for an inactive bend, E_FAIL for a point that is not a sample point (or has no value), else 0.
  HRESULT GetAltitudeAtPoint(const YaxMathPoint& iPoint, double& oAltitude) const;
  HRESULT GetAngleAtPoint(const YaxMathPoint& iPoint, double& oAngle) const;
  double GetCurrentAngleAtPoint(const YaxMathPoint& iPoint) const;
  HRESULT GetRotationAxisAtPoint(const YaxMathPoint& iPoint, YaxMathLine& oAxis) const;

  // The bend interface.
  void AddToSolver(YaxITezAdvanced* iSolver) override;
  bool isCurvedBend() const override { return true; }
  void SetTargetAngle(const double& iAngle) override;
  void SetPreferredAngle(const double& iAngle) override;
  bool HasPreferredAngle() const override { return false; }
  void UsePreferredAngleAsTarget() override;
  bool HasTargetAngle() const override { return false; }
  double GetTargetAngle() const override;
  HRESULT GetAngle(double&) override { return 1; }
  void GetWallsAndAxis(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2, YaxMathLine& oAxis,
                       YaxVarAnalyticCycle* iCycle) override;
  void FixAngleAtTarget(YaxITezAdvanced*) override {}
  void UnfixAngle() override {}
  void FixAngleAtCurrent() override {}
  void FixAngle() override {}
  // The fold has no law: its altitude is half the thickness whatever the angle.
  double EvaluateAltitudeLaw(double iAngle) override;
  double EvaluateAltitudeLawDerivative(double) override { return 0.0; }
  double FixAltitude(double, double, double) override { return 0.0; }
  void UnfixAltitude() override {}
  bool ResetAngleVariable(bool) override { return true; }
  double ApplyOrientation(double iAngle) const override { return iAngle; }
  void GetWallTezPlane(const YaxVariationalWall* iWall, YaxITezGeometryLeaf*& oPlane) override;
  void InitializeFromGeometry(YaxITezAdvanced* iSolver) override;
  YaxITezVariable* GetAngleVariable(YaxITezAdvanced*) override { return nullptr; }
  YaxITezAngle* GetAngleConstraint() const override { return nullptr; }
  void RemoveAngleConstraint(YaxITezAdvanced*) override {}
  YaxITezAngle* CreateAngleConstraint(YaxITezAdvanced* iSolver, double iAngle,
                                      bool iApplyOrientation) override;
  YaxITezGeometryLeaf* GetTezAxisLine() const override;
  YaxITezVariable* GetAltitudeVariable() const override { return nullptr; }
  void RemoveTezBendCoincidence(YaxITezAdvanced*) override {}
  HRESULT GetWallAxis(const YaxVariationalWall* iWall, YaxMathAxis& oFrame,
                      YaxVarAnalyticCycle* iCycle) override;
  bool GetCurvedDefinition(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2,
                           YaxListValYaxMathPoint& oPoints, YaxListValYaxMathAxis& oFrames1,
                           YaxListValYaxMathAxis& oFrames2) const override;
  void BuildBendAltitudeLaw(YaxITezAdvanced*, int) override {}
  void CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iPlane) override;
  void RemoveAltitudeEquations() override { ResetSolverObjects(); }
  bool RecomputeAltitude() override;
  bool HasParallelWallLines() const override { return false; }
  bool HasTopology() const override { return true; }
  HRESULT GetRotationAxis(YaxMathLine&) override { return E_FAIL; }
  HRESULT GetAltitude(double&) override { return 1; }
  void ReadSolution() override {}
  void GetSolverStatus(int&) const override {}
  bool AreAltitudeEquationsSatisfied() const override { return false; }
  void InitializeVariables(YaxITezAdvanced*) override {}
  void ResetResults() override {}
  void GetWallNormal(const YaxVariationalWall* iWall, YaxMathVector& oNormal,
                     YaxVarAnalyticCycle* iCycle) override;
  void GetWallBorderNormal(const YaxVariationalWall* iWall, YaxMathVector& oDirection,
                           YaxVarAnalyticCycle* iCycle) override;
  void AttachToApex(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iApex) override;
  void DetachFromApex(YaxITezAdvanced* iSolver) override;
  void BoundAltitudeForCurrentAngle() override {}
  double GetCurrentAngle() const override;
  void AllowAngleAgainstOrientation() override {}
  // Only the representative changes: the sign of a curved fold stays +1.
  void SetEquivalentBend(YaxVariationalBend* iBend) override;
  void SetAnalyticAngle(double iAngle) override;
  bool GetAnalyticAngle(double& oAngle) const override;
  void SetAnalyticAltitude(double iAltitude) override;
  // Writes the stored value (0 when none) and answers false: the altitude is the fold's, not a
  // solution of the closed form.
  bool GetAnalyticAltitude(double& oAltitude) const override;
  void AddTezBendToSolver(YaxITezAdvanced* iSolver) override;
  void CheckBendAltitudeBounds() override {}
  double GetInputAltitude() const override;
  void ResetSolverObjects() override;
  void CreateAngleVariable(YaxITezAdvanced* iSolver) override;

 private:
  // The point bend at the apex of the asking concurrent cycle; null (reported when the asker is no
  // concurrent cycle) otherwise.
  YaxVarTezBend* PointBendAtApex(const YaxVarAnalyticCycle* iCycle) const;
  YaxVarTezBend* PointBendAt(const YaxMathPoint& iPoint) const;
  // A direction of the point bend's frame on that wall, placed by the wall's transformation.
  enum FrameDirection { kAcross, kNormal };
  void PlaceFrameDirection(const YaxVariationalWall* iWall, FrameDirection iDirection,
                           const YaxVarAnalyticCycle* iCycle, YaxMathVector& ioVector) const;
  // The frame of the point bend on that wall (matched through parents): 1 for the first, 2 for the
  // second, 0 for neither.
  static int SideOf(const YaxVarTezBend& iPointBend, const YaxVariationalWall* iWall);

  std::vector<std::unique_ptr<YaxVarTezBend>> _pointBends;
  std::vector<double> _pointAltitudes;  // empty until InitializeFromGeometry
  YaxListValYaxMathPoint _points;
};
