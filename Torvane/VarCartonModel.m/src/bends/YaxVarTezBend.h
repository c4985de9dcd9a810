// The solver side of one straight fold: the geometry that ties two walls to the bend axis, the
// local solve that places the axis and measures the altitude, and the fold angle read from the
// walls' placements.
//
// Each wall's rigid set receives a fold line (along Y1 on the first wall, -Y2 on the second), a
// wall plane (normal Z), a cross plane (normal X) and a section plane (normal Y). The axis line is
// parallel to both fold lines, lies in both cross planes and stands at one altitude from both wall
// planes; the section planes keep the walls from sliding along it.
//
// A linear bend owns one; a curved bend one per sample point. Solver objects belong to their
// solver: ResetSolverObjects forgets them before the solver goes.
#pragma once

#include "YaxITezAdvanced.h"
#include "YaxMathAxis.h"
#include "YaxMathPlane.h"
#include "YaxString.h"
#include "carton/YaxVarCartonTypes.h"

class YaxITezCoincidence;
class YaxITezDistance;
class YaxITezGeometry;
class YaxITezLine;
class YaxITezParallelism;
class YaxITezPlane;
class YaxITezVariable;

// Removes a solver object from its solver when both exist, and forgets it in every case.
template <class T>
void RemoveTezObject(YaxITezAdvanced* iSolver, T*& ioObject) {
  if (iSolver != nullptr && ioObject != nullptr) iSolver->GetFactory()->Remove(ioObject);
  ioObject = nullptr;
}

class YaxVarTezBend {
 public:
  YaxVarTezBend(YaxVariationalCartonModel* iModel, YaxVariationalBend* iBend);
  YaxVarTezBend(const YaxVarTezBend&) = delete;
  YaxVarTezBend& operator=(const YaxVarTezBend&) = delete;

  // No walls, no solver objects, and a new name: "bend_" and the cell's tag, or "internal_bend_"
  // and the next number of a process-wide counter.
  void Reset();

  void SetFirstWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame);
  void SetSecondWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame);
  void GetWalls(YaxVariationalWall*& oWall1, YaxVariationalWall*& oWall2) const;
  void GetFrames(YaxMathAxis& oFrame1, YaxMathAxis& oFrame2) const;
  YaxTezString GetName() const { return _name; }

  // The wall-side geometry in the walls' present placements, in their rigid sets.
  void AddToSolver(YaxITezAdvanced* iSolver);
  // Parallelisms, distances (starting at their measured values) and cross-plane coincidences of
  // the axis line.
  void CreateAxisConstraints(YaxITezAdvanced* iSolver);
  YaxITezCoincidence* CreateSectionCoincidence(YaxITezAdvanced* iSolver);
  void RemoveSectionCoincidence(YaxITezAdvanced* iSolver);
  // Creates the axis line, or moves it, to the point and direction.
  void SetAxisLine(YaxITezAdvanced* iSolver, double iX, double iY, double iZ, double iDx, double iDy,
                   double iDz);
  // Creates the axis line between the two fold lines and along them, when both exist and there is
  // no axis line yet: a start from which the local solve finds the axis whatever way the crease
  // runs in the sheet. An axis line that exists already stays where the last solve left it.
  void StartAxisOnFoldLines(YaxITezAdvanced* iSolver);
  // Both altitudes become the one variable.
  void BindAltitudeVariable(YaxITezVariable* iAltitude);
  void AttachApex(YaxITezAdvanced* iSolver, YaxITezGeometry* iApex);
  void RemoveApexCoincidences(YaxITezAdvanced* iSolver);

  // Places the axis line in a solver of its own and measures the altitude, starting from
  // ioAltitude; true when no local solve placed it at the model's tolerances (with iAcceptPartial,
  // a solve at loose tolerances counts as placed). With iMain the axis line there follows.
  bool ComputeAltitude(YaxITezAdvanced* iMain, double& ioAltitude, bool iAcceptPartial);

  // The signed fold angle (radians) of the walls' placements with their pending motions.
  double GetCurrentAngle() const;
  // 1 when the second wall's origin lies within half the thickness of the first wall's plane,
  // else -1: which way a fold of +-pi went.
  int GetFoldSide() const;
  void GetBendPlane(YaxMathPlane& oPlane) const;
  // The fold lines run within 0.1 radian of each other.
  bool AreWallLinesAligned() const;
  void GetSolverStatus(int& oStatus) const;

  // Copies into another solver; null without one.
  static YaxITezLine* CopyLine(YaxITezAdvanced* iSolver, const YaxITezLine* iLine);
  static YaxITezPlane* CopyPlane(YaxITezAdvanced* iSolver, const YaxITezPlane* iPlane);

  YaxITezLine* GetAxisLine() const { return _axisLine; }
  YaxITezLine* GetFirstLine() const { return _line1; }
  YaxITezLine* GetSecondLine() const { return _line2; }
  YaxITezPlane* GetFirstWallPlane() const { return _wallPlane1; }
  YaxITezPlane* GetSecondWallPlane() const { return _wallPlane2; }

  // Every solver object becomes null; walls, frames and name stay.
  void ResetSolverObjects();

  // The status (YaxTezStatus) of a group of solver constraints after one more of them: fixed (1)
  // wins, conflict (2) and over-defined with a broken one (3) hold only while every status agrees;
  // any other mix gives satisfied (4).
  static int MergeStatus(int iStatus, int iNext);

 private:
  struct PlacedFrame;
  struct LocalProblem;
  // The steps of ComputeAltitude.
  bool BuildLocalProblem(LocalProblem& ioLocal, double iAltitude, double& oAngle) const;
  bool SolveLocalProblem(LocalProblem& ioLocal, double iAngle, bool iAcceptPartial) const;
  void MoveMainAxis(YaxITezAdvanced* iMain, const LocalProblem& iLocal);
  PlacedFrame Place(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) const;
  bool IsGivenFixedAltitude(double& oAltitude) const;
  bool GetFoldLinesStart(double oPoint[3], double oDirection[3]) const;

  YaxVariationalCartonModel* _model;
  YaxVariationalBend* _bend;
  YaxTezString _name;
  YaxVariationalWall* _wall1 = nullptr;
  YaxVariationalWall* _wall2 = nullptr;
  YaxMathAxis _frame1;
  YaxMathAxis _frame2;
  YaxITezLine* _axisLine = nullptr;
  YaxITezPlane* _crossPlane1 = nullptr;
  YaxITezPlane* _crossPlane2 = nullptr;
  YaxITezLine* _line1 = nullptr;
  YaxITezLine* _line2 = nullptr;
  YaxITezPlane* _wallPlane1 = nullptr;
  YaxITezPlane* _wallPlane2 = nullptr;
  YaxITezPlane* _sectionPlane1 = nullptr;
  YaxITezPlane* _sectionPlane2 = nullptr;
  YaxITezParallelism* _parallelism1 = nullptr;
  YaxITezParallelism* _parallelism2 = nullptr;
  YaxITezDistance* _distance1 = nullptr;
  YaxITezDistance* _distance2 = nullptr;
  YaxITezCoincidence* _crossCoincidence1 = nullptr;
  YaxITezCoincidence* _crossCoincidence2 = nullptr;
  YaxITezCoincidence* _sectionCoincidence = nullptr;
  YaxITezCoincidence* _apexLineCoincidence = nullptr;
  YaxITezCoincidence* _apexCoincidence1 = nullptr;
  YaxITezCoincidence* _apexCoincidence2 = nullptr;
};
