// The sheet-carton operator's implementation: it owns the carton model, the connections that the
// host made, the step counter, the trace stream and the solver of the current stage.
//
// A run (RunOperator) builds the model from the body and the connections, finds and classifies the
// cycles, and, when every cycle is well defined, updates the whole carton in the solver. Its files:
// the model build (OperatorModel), the classes of bends and the cycles that hold them
// (OperatorBuild), the classification (OperatorCycles), the run and its solver stages
// (OperatorRun), the replay record (OperatorRecord), the dumps and checks (OperatorDump), the
// comparison with a recorded output (OperatorValidation), and this class's setters and getters.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxVariationalSheetCartonOperator.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"
#include "model/YaxVariationalCartonModel.h"

class YaxCellManifoldGroupNavigator;
class YaxITezAdvanced;
class YaxMathLine;
class YaxNoxOutput;
class YaxNoxStream;
class YaxVarNoxProgressBar;

class YaxVariationalSheetCartonOperatorImpl : public YaxVariationalSheetCartonOperator {
 public:
  YaxVariationalSheetCartonOperatorImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData);
  ~YaxVariationalSheetCartonOperatorImpl() override;

  static YaxString _OperatorId;
  const YaxString* GetOperatorId() override { return &_OperatorId; }
  // A new stream factory (level 1, version 13); the record itself is written elsewhere.
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;

  void SetCheckTargetAngles(bool iCheck) override { _checkTargetAngles = iCheck; }
  void SetMidSurfaceMode() override { _midSurfaceMode = true; }
  void SetBody(YaxBody* iBody) override { _pBody = iBody; }
  void SetReferenceWall(YaxGeometry* iWallFace) override { _pReferenceWall = iWallFace; }
  int AddTargetAngle(YaxGeometry* iFoldFace, const double& iAngle) override;
  void AddOrientation(YaxGeometry* iFoldFace, short iOrientation) override;
  void SetThickness(double iThickness) override { _thickness = iThickness; }
  int AddAltitude(YaxGeometry* iFoldFace, const double& iAltitude) override;
  void SetProgressBar(YaxNoxProgressBar* iProgressBar) override;

  HRESULT GetInternalBendAngle(YaxVarCrtConnection* iConnection, double& oAngle) override;
  HRESULT GetBendAngle(YaxGeometry* iFoldFace, double& oAngle) override;
  HRESULT GetWallTransformation(YaxGeometry* iWallFace, YaxMathTransformation& oPlacement) override;
  HRESULT GetInternalBendAltitude(YaxVarCrtConnection* iConnection, double& oAltitude) override;
  HRESULT GetBendAltitude(YaxGeometry* iFoldFace, double& oAltitude) override;
  HRESULT GetCycles(YaxListPtrNoxVoidP& ioCycles) override;
  YaxVarCrtConnection* CreateConnection(YaxGeometry* iCell) override;
  HRESULT CheckConnection(YaxVarCrtConnection* iConnection) override;
  void GetInvalidConnections(YaxListPtrNoxVoidP& ioCells) override;

  // The operator takes the counter over (a replay gives one with its recorded maximum step).
  void SetVarProgressBar(YaxVarNoxProgressBar* iProgressBar);
  HRESULT GetBendRotationAxis(YaxGeometry* iFoldFace, YaxMathLine& oAxis);

  // Stages of a run, in their order.
  int BuildCartonModelFromBody();
  int CountAngleOrientationConflicts();
  int AnalyseCartonCycles();
  int BuildCartonCycles();
  void FindEquivalentBends();
  void PropagateFixedWalls();
  int SolveCartonSequence();
  int UpdateCartonSolver(bool iLastChance);
  void PushInputsToSolver();
  void SetBendsSolveMode(int iSolveMode);
  void LoadCartonSolver();
  void AddCartonSolverCouplings(bool iEveryConcurrentCycle);
  void ReadBackCartonSolution();
  void ReadBackCycleSolution(YaxVariationalSheetCartonCycleImpl* iCycle);
  bool CheckSolutionWithSolver();

  // Analytic presolve: each well-defined cycle's analytic sub-cycles solved in closed form, their
  // altitudes made compatible, the walls placed in two solver stages, the rest updated around them.
  enum PresolveResult : int {
    kPresolved = 0,
    kPresolveFailed = 2,  // interrupted, or no combination of angles solves the sub-cycles
    kNoAnalyticResolution = 3,
    kPresolveImpossible = 4,  // missing cycle, curved bends not ready, or an under-specified sub-cycle
  };
  // iCycle is 1-based; true when the cycle was presolved analytically.
  bool PresolveSheetCartonCycle(int iCycle);
  int RunAnalyticPresolve(int iCycle);
  // The number of cycles in which some target angle is missed.
  int CountMissedTargetAngles(const std::vector<YaxVarAnalyticCycle*>& iCycles);
  // 0 when every bend of the solved cycles has an altitude compatible with the closure conditions
  // and its bounds, 1 when none is.
  int ComputeAnalyticAltitudes(const std::vector<YaxVarAnalyticCycle*>& iCycles);
  // Moves, one at a time, each wall that is the second wall of a bend with a fixed altitude, every
  // other wall held.
  void ReconvergeWalls(const YaxListPtrYaxVariationalWall& iWalls);
  // Depth first from iCurrent to iTarget avoiding the excluded connections: the cycle index met on
  // the way, or -1. The caller resets the wall indices first.
  using WallSet = std::unordered_set<const YaxVariationalWall*>;
  using ConnectionSet = std::unordered_set<const YaxVariationalConnection*>;
  int FindCycleIndexThroughWalls(YaxVariationalWall* iTarget, YaxVariationalWall* iCurrent,
                                 WallSet& ioVisited, const ConnectionSet& iExcluded);
  // After a presolve: welds each analytic sub-cycle, hands its altitudes on and updates the cycle.
  void SolveComplementaryOfAnalyticCycles(YaxVariationalSheetCartonCycleImpl* iCycle);
  // The operator's own trace of its runs: which cycles were presolved and which updates ran.
  const YaxNoxOutput& GetTraceOutput() const { return *_pTraceOutput; }

  YaxVariationalCartonModel& Model() { return _cartonModel; }

  // Record, dumps and validation (OperatorRecord, OperatorDump, OperatorValidation).
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  // The bend or glue that a connection identifier of an output record names, or null.
  YaxVariationalConnection* ReadRecordedConnection(YaxNoxStream& ioStream);
  void Dump(YaxNoxOutput& ioOutput) override;
  void DumpOutput(YaxNoxOutput& ioOutput) override;
  void DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  YaxCheckDiagnostic CheckInput(YaxNoxOutput& ioOutput) override;
  YaxCheckDiagnostic CheckOutput(YaxNoxOutput& ioOutput) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;

 protected:
  int RunOperator() override;

 private:
  // A bend and its value in one of the input lists.
  struct BendValue {
    YaxVariationalBend* bend;
    double value;
  };
  struct BendOrientation {
    YaxVariationalBend* bend;
    short orientation;
  };
  static YaxListPtrYaxVariationalBend BendsOf(const std::vector<BendValue>& iList);
  YaxListPtrYaxVariationalBend OrientedBends() const;

  // Model build.
  int BuildFromNavigators();
  void BuildWall(YaxCellManifoldGroupNavigator& iGroup);
  bool BuildBend(YaxCellManifoldGroupNavigator& iGroup);
  void BuildCurvedBend(YaxCellManifoldGroupNavigator& iGroup);
  void BuildGlue(YaxCellManifoldGroupNavigator& iGroup);
  void ReadConnections();
  void ReadConnectionOfCell(YaxVarCrtConnection& iConnection);
  void ReadConnectionWithoutCell(YaxVarCrtConnection& iConnection);
  void ReadBendInputs(YaxVarCrtConnection& iConnection, YaxVariationalBend& iBend, bool iTrace);
  void HandInputsToBends();
  void InitializeBends();
  // Cycles.
  void MoveInputsToEquivalentBends();
  int MergeParallelPairTargets();
  int ClassifyCycles();
  void MergeWallsOfEquivalentBends();
  void MakeClasses(std::vector<YaxListPtrYaxVariationalBend>& oClasses);
  void PlaceFreeConnections(const std::vector<YaxVariationalConnection*>& iFree,
                            const YaxVarCartonCycleFinder& iFinder);
  void PlaceFreeConnectionsThroughWalls(const std::vector<YaxVariationalConnection*>& iFree);
  // Solver.
  void RemoveSolver();
  bool StepRefused();
  int UpdateInMode(int iSolveMode);
  int CheckTargets();
  int CheckPreferredAngles();
  // Record, dumps and validation.
  void WriteInternalBends(YaxNoxStream& ioStream) const;
  void WriteBendResult(YaxNoxStream& ioStream, YaxVariationalBend* iBend);
  void WriteCycleResult(YaxNoxStream& ioStream, YaxVariationalSheetCartonCycleImpl& iCycle);
  void DumpBodyStructure(YaxNoxOutput& ioOutput);
  void DumpBendResult(YaxNoxOutput& ioOutput, YaxVariationalBend& iBend);
  void CheckRunStatus(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckTargetsAndOrientations(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckBendRadii(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckCycleBends(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckCycleAltitudes(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckGlues(YaxNoxOutput& ioOutput, YaxCheckDiagnostic& ioAnswer);
  void CheckLinkedCycleAltitudes(YaxVariationalSheetCartonCycleImpl& iCycle, YaxNoxOutput& ioOutput,
                                 YaxCheckDiagnostic& ioAnswer);
  void DrawCurvedBendAxes();
  double DescribedAltitude(YaxVarCrtConnection& iDescription);
  // Analytic presolve.
  void FreezeLaterCycles(int iCycle, bool iFreeze);
  void PropagateEarlierPlacements(int iCycle);
  void CollectPresolveInputs(const std::vector<YaxVarAnalyticCycle*>& iCycles,
                             YaxListPtrYaxVariationalBend& oBends, std::vector<double>& oValues) const;
  bool RunPresolveCombination(const std::vector<YaxVarAnalyticCycle*>& iSolved, bool iFourRing);
  bool PlaceSolvedCycles(const std::vector<YaxVarAnalyticCycle*>& iSolved, bool iFourRing);
  void HoldFreeBendsInTheirSections(const std::vector<YaxVarAnalyticCycle*>& iSolved);
  bool CompleteSolvedCycles(const std::vector<YaxVarAnalyticCycle*>& iSolved);
  void ReconvergeConsistentCycles(const std::vector<YaxVarAnalyticCycle*>& iSolved);
  bool MeetTargets(const std::vector<YaxVarAnalyticCycle*>& iSolved);
  void AcceptPresolve(const std::vector<YaxVarAnalyticCycle*>& iSolved);
  void DropPresolveRun();
  int UpdateAndAccumulate();
  void AccumulateWallMotions();
  void UpdateComplement(YaxVariationalSheetCartonCycleImpl& iCycle,
                        const std::unordered_set<const YaxVariationalBend*>& iPresolved);

  YaxBody* _pBody = nullptr;
  YaxVariationalCartonModel _cartonModel;
  bool _checkTargetAngles = false;
  bool _midSurfaceMode = false;
  YaxListPtr<YaxGeometry> _listOfTargetAngleFaces;
  std::vector<double> _targetAngles;
  std::vector<BendValue> _targetBends;
  YaxListPtr<YaxGeometry> _listOfOrientationFaces;
  std::vector<short> _orientations;
  std::vector<BendOrientation> _orientedBends;
  YaxListPtrYaxVariationalConnection _listOfConnectionObjects;
  std::vector<BendValue> _softTargetBends;
  std::vector<BendValue> _fixedAltitudeBends;
  YaxVariationalSheetCartonCycleImpl::BendSet _mergedTargetBends;
  YaxGeometry* _pReferenceWall = nullptr;
  YaxListPtr<YaxGeometry> _listOfAltitudeFaces;
  std::vector<double> _altitudes;
  // The sheet thickness; 0 until given, so that a run without it folds a sheet of no thickness.
  double _thickness = 0.0;
  YaxListPtrYaxVariationalBend _listOfInternalBends;
  std::vector<std::unique_ptr<YaxVarCrtConnection>> _listOfCreatedConnections;
  std::vector<YaxVarParallelBendPair> _listOfPairsOfParallelBends;
  std::unique_ptr<YaxVarNoxProgressBar> _pProgressBar;
  YaxITezAdvanced* _pSolver = nullptr;
  int _updateStatus = 1;
  bool _isWellDefined = false;
  bool _hasInvalidInput = false;
  std::unique_ptr<YaxNoxOutput> _pTraceOutput;
};
