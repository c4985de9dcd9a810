// The variational manager's implementation. It owns the variational model and, during each level's
// solve, the solver context; the loading classes (loading/) and the model do the work that the run
// orders.
//
// Its duties are spread over files named for them: ManagerSettings.cpp (creation, destruction and
// setters), ManagerRun.cpp (the run and the per-level steps), ManagerResults.cpp (getters and the
// result walk), ManagerChecks.cpp (errors and warnings), ManagerDiagnosis.cpp (constraint cycles and
// cluster diagnosis), ManagerCompletion.cpp (model completion after propagation), ManagerLevels.cpp
// (filling a resolution level and storing its results), ManagerDesignIntent.cpp (mirrors of moves).
#pragma once

#include <memory>
#include <vector>

#include "YaxMathLine.h"
#include "YaxMathVector.h"
#include "YaxVariationalLists.h"
#include "YaxVariationalManager.h"
#include "YaxVariationalTransformation.h"
#include "manager/YaxVarLevelBuckets.h"
#include "manager/YaxVariationalManagerSettings.h"

class VarTezConstraint;
class VarTezSolverContext;
class YaxGlobalDRepModification;
class YaxVariationalPattern;
class YaxTopData;
class YaxVarBaseConstraint;
class YaxVarGroupLevelCursor;
struct YaxVarImpactSets;
class YaxVariationalBaseGeometry;
class YaxVariationalConstraint;
class YaxVariationalGeometry;
class YaxVariationalGroupBuilder;
class YaxVariationalModel;

class YaxVariationalManagerImpl : public YaxVariationalManager {
 public:
  YaxVariationalManagerImpl(YaxGeoFactory* iFactory, YaxTopData* iTopData);
  ~YaxVariationalManagerImpl() override;

  const YaxString* GetOperatorId() override;
  YaxCheckDiagnostic CheckInput(YaxNoxOutput& ioOutput) override;
  YaxCheckDiagnostic CheckOutput(YaxNoxOutput& ioOutput) override;

  // Settings.
  void SetMode(int iMode) override;
  void SetDiagnosticsOnly(bool iOnly) override;
  void SetWorkBodies(const YaxListPtrYaxBody& iBodies) override;
  void SetInputBodies(const YaxListPtrYaxBody& iBodies) override;
  void SetImpactRequestMode(const bool iOptions[7]) override;
  void SetImpactInputs(const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
                       const YaxListPtrYaxGMConstraint& iConstraints,
                       const YaxListPtrYaxGMRigidGroup& iRigidGroups,
                       const YaxListPtrYaxGMEquation& iEquations) override;
  void GetImpactResults(YaxListPtrYaxGMConstraint& oConstraints, YaxListPtrYaxGMRigidGroup& oRigidGroups,
                        YaxListPtrYaxGMEquation& oEquations) override;
  void SetImplicitTangency(bool iImplicit) override;
  void SetGeometryForDegreesOfFreedom(YaxGeometry* iGeometry, YaxBody* iBody) override;
  void GetDegreesOfFreedom(int& oNbTranslations, int& oNbRotations, int& oNbScrews,
                           const YaxMathVector*& oTranslations, const YaxMathLine*& oRotationAxes,
                           const YaxMathLine*& oScrewAxes, const double*& oScrewPitches) override;
  void SetBaseServices(YaxTransientCellTracker* iTracker, YaxRuxBaseServices* iServices) override;
  void SetUserMovedGeometries(const YaxListPtrYaxGeometry& iGeometries, const YaxListPtrYaxBody& iBodies,
                              const YaxListPtrYaxVariationalTransformation& iMoves) override;
  void SetUnused() override {}
  void SetFrozenGeometries(const YaxListPtrYaxGeometry& iGeometries, const YaxListPtrYaxBody& iBodies,
                           bool iSoft) override;
  void ForceDeactivationOfNotConsistentCstMode() override;
  void SetReturnUpdateErrors() override;
  void SetAutoConstrainingMode(int iMode, bool iCreateImplicitConstraints) override;
  void SetACWeightFactory(YaxWB_ACWeightFactory* iFactory, bool iOwned) override;
  void SetGeometriesToAutoConstrain(YaxBody* const* iBodies, YaxGeometry* const* iGeometries,
                                    int iCount) override;
  void SetSecondGeometriesToAutoConstrain(YaxBody* const* iBodies, YaxGeometry* const* iGeometries,
                                          int iCount) override;
  void SetCoaxialityAutoConstraining(bool iAxialOnly) override;
  void SetTangencyAutoConstraining(bool iSearched) override;
  void SetPlaneCoincidenceAutoConstraining(bool iInterBodyOnly) override;
  void TakeBaseServicesOwnership() override;

  // Results.
  void GetGeometriesToMove(YaxVariationalTransformation& oMove, YaxListPtrYaxGeometry& oGeometries,
                           YaxListPtrYaxBody& oBodies, YaxRawCollint& oFlags, bool iReportInPlace) override;
  void GetAllGeometriesToMove(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                              YaxListPtrYaxVariationalTransformation& oMoves) override;
  void GetNextUpdatedBody(YaxMathTransformation& oMove, YaxListPtrYaxBody& oInputBodies,
                          YaxListPtrYaxBody& oNewBodies, YaxNoxJournalList*& oJournal) override;
  int GetUserMovedGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) override;
  bool IsAtBodyStep() override;
  void GetGlobalModification(YaxGlobalDRepModification*& oModification) override;
  void CreateTransformedGeometry(YaxGeometry* iGeometry, YaxGeometry*& oImage, bool& oMoved,
                                 YaxMathTransformation& oMove) override;
  bool CreateTransformedGeometries(YaxGeometry* iManifold, YaxListPtrYaxGeometry& oFirst,
                                   YaxListPtrYaxGeometry& oSecond) override;
  void ResetResultCursor() override;
  bool NextResultStep() override;
  YaxGeometry* GetAssociatedGeometry(YaxGeometry* iGeometry, YaxBody* iBody) override;
  bool GetTransformation(YaxGeometry* iGeometry, YaxBody* iBody,
                         YaxVariationalTransformation& oMove) override;
  int GetAutoConstrainingResults(YaxRuxAutoConstrDescriptor**& oResults, int& oCount) override;
  HRESULT GetDiagnosedGeometries(YaxListPtrYaxGeometry& oOverDefined, YaxListPtrYaxBody& oOverDefinedBodies,
                                 YaxListPtrYaxGeometry& oNotConsistent,
                                 YaxListPtrYaxBody& oNotConsistentBodies,
                                 YaxListPtrYaxGeometry& oOverDefinedToo,
                                 YaxListPtrYaxBody& oOverDefinedTooBodies, YaxListPtrYaxGeometry& oFixed,
                                 YaxListPtrYaxBody& oFixedBodies) override;
  void GetError(YaxError*& oError) override;
  void GetWarning(YaxError*& oWarning) override;

  // Record and replay (ManagerRecordInput.cpp, ManagerRecordOutput.cpp, ManagerRecordDump.cpp).
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  void Dump(YaxNoxOutput& ioOutput) override;
  void DumpOutput(YaxNoxOutput& ioOutput) override;
  void DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  // The whole input of the manager, which a first run records.
  void WriteFirstRunInput(YaxNoxStream& ioStream);
  // A new manager from a first-run input, or null.
  static YaxVariationalManagerImpl* ReadFirstRunInput(YaxNoxStream& ioStream, short iVersion);
  // What a later run of a multiple run changes: the user moves and the manipulated values.
  void WriteFurtherRunInput(YaxNoxStream& ioStream);
  // Updates iManager from a further-run input and answers it; null without a manager, or when the
  // input holds values that its services cannot take.
  static YaxVariationalManagerImpl* ReadFurtherRunInput(YaxVariationalManagerImpl* iManager,
                                                        YaxNoxStream& ioStream, short iLevel, short iVersion);
  // Coloured copies of the moved cells for the debug display.
  void ShowMovePreviews();
  void ShowRecordedMovePreviews(YaxNoxStream& ioRecorded);
  // The first cell of the geometry moved by iMove, as a new body of the factory, or null.
  void CreateTransformedCellPreview(YaxGeometry* iGeometry, YaxBody* iBody,
                                    const YaxMathTransformation& iMove, YaxGeometry*& oPreview);

  // Always true; nothing asks.
  virtual bool IsVariationalManagerImpl() const { return true; }

  // For the loading classes, the records and the tests.
  YaxVariationalModel* GetModel() const { return _model.get(); }
  YaxVariationalManagerSettings& GetSettings() { return _settings; }
  bool IsFirstRunPending() const { return _settings.firstRunPending; }

 protected:
  int RunOperator() override;

 private:
  // The run (ManagerRun.cpp).
  int RunFirstLoad();
  int ReseedLaterRun();
  int RunMoveOrUpdate();
  int RunDiagnosis();
  void RunMatchOnly();
  int SolveLevel(YaxVarGroupLevelCursor& ioCursor);
  int DiagnoseLevel(YaxVarGroupLevelCursor& ioCursor);
  bool IsLevelEmpty(YaxVarGroupLevelCursor& ioCursor);
  void UpdateLevel(YaxVarGroupLevelCursor& ioCursor);
  int UpdateGeometryStatuses(YaxVarGroupLevelCursor& ioCursor);
  void ResetForRun();
  bool PostSolveGeometries();
  void ApplyEmptyLevelMovingSets(const YaxVarGroupLevelCursor& iCursor);
  void NewSolverContext();
  // Drops what a run that did not finish its first-run step left in the model, so that loading
  // again starts from an empty model with the same inputs.
  void RestartFirstRun();
  int FinalAnswer(int iResult) const;

  // Steps that the loading classes carry out (loading/).
  int LoadInputs();
  void LoadUserMoves(bool& oMovingSetsRemoved);
  void PropagateMoves();

  // Model completion after propagation (ManagerCompletion.cpp).
  void AddSelectionG1BoundaryEdges();
  void AddG1BoundaryEdges(YaxVariationalGeometry* iFace);
  void AddMultiEdgeInnerVertices();
  int AddClonekitInstanceGroups();
  void SetClonekitExternalStiffness();
  void ApplyMovingSetTransformations();
  void AdjustMovesToLowestLevel();
  void ApplyNaturalityRules();
  void TieToCircularPattern(YaxVariationalInternalGeometry& ioConstruction, YaxVariationalPattern* iPattern);

  // Filling a resolution level (ManagerLevels.cpp).
  void FillLevel(YaxVarGroupLevelCursor& ioCursor, bool iDiagnosisOnly, bool iActivateAll);
  void CollectFixityConstraints(YaxListPtrYaxVariationalConstraint& ioConstraints);
  void StoreLevelResults(YaxVarGroupLevelCursor& ioCursor);
  // Some geometry of the level has the solver's move status 2.
  bool AnyGeometryMoved();
  void ApplyFixity(YaxVariationalConstraint& ioConstraint);
  bool IsFixityHard(YaxVariationalConstraint& iConstraint, YaxVariationalBaseGeometry* iFixed,
                    YaxVariationalBaseGeometry* iOther);
  bool IsFixitySoftenedByOthers(YaxVariationalConstraint& iConstraint, YaxVariationalBaseGeometry* iFixed);

  // Results (ManagerResults.cpp).
  int NumberOfResultPositions() const;
  bool ReportGeometryPosition(int iPosition, YaxVariationalTransformation& oMove,
                              YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                              YaxRawCollint& oFlags, bool iReportInPlace, bool& oStop);
  bool ReportGroupPosition(int iPosition, YaxVariationalTransformation& oMove,
                           YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                           YaxRawCollint& oFlags);
  bool GeometryResultMove(YaxVariationalGeometry& iGeometry, YaxVariationalTransformation& oMove,
                          bool iReportInPlace, bool& oSkip);
  int ComputeDegreesOfFreedom();
  void StoreDegreesOfFreedom(int iCounts[3], const int iStatuses[6], const double iRows[6][7]);
  void FillGlobalModification();
  // The two kinds of entries of the global modification: drafts' pulling directions (key 34) and
  // patterns' new unitary steps (key 37).
  void AppendDraftPullingDirections();
  void AppendPatternSteps();

  // Errors and diagnoses (ManagerChecks.cpp).
  void CheckMovesInDegreesOfFreedom();
  int CheckConstraintsAfterSolve(bool iMode);
  int CheckRunResult();
  int CheckPublishedConstraints();
  bool AllResultsAreIdentity();
  void AddUserMovedCells(YaxListPtrYaxCell& ioCells) const;

  // Mirrors and design intent (ManagerDesignIntent.cpp).
  // In light propagation every user move must share the mirrors of the first; 1, with the error
  // made, when one does not.
  int CheckPrismInput();
  // On a later run, each unmoved mirror image of a moved geometry takes the move seen in the mirror.
  void MirrorUserMoves();

  // Constraint cycles and cluster diagnosis (ManagerDiagnosis.cpp).
  void FindConstraintCycles(YaxRawCollint& oOrder);
  // Without a cursor (match-only models), every constraint.
  int DiagnoseClusters(YaxVarGroupLevelCursor* iCursor);
  void DiagnoseConstraint(YaxVariationalConstraint& ioConstraint);
  // The status of a constraint after a solve that stands; false when it is not to be diagnosed.
  bool SolvedStatus(YaxVariationalConstraint& ioConstraint, VarTezConstraint& iShadow, int& oStatus);
  // The status after a solve that was undone, and the value the solver measures.
  int UndoneStatus(YaxVariationalConstraint& ioConstraint, VarTezConstraint& iShadow, double& oValue);
  void WriteBackConstraint(YaxVariationalConstraint& ioConstraint, VarTezConstraint& iShadow, int iStatus,
                           double iUndoneValue);

  // Services: wraps the current ones when needed and copies the new ones' cached values.
  void TransferRelationCacheData(YaxRuxBaseServices* iServices);
  std::unique_ptr<YaxVariationalModel> MakeModel();
  // CleanAll, then deletes the model with what points into it (group builder, solver context).
  void DropModel();
  void StoreUserMoves(const YaxListPtrYaxGeometry& iGeometries, const YaxListPtrYaxBody& iBodies,
                      const YaxListPtrYaxVariationalTransformation& iMoves);

  // Analyses and automatic constraining (ManagerAnalyses, ManagerAutoConstraining, ManagerImpact.cpp).
 public:
  // Each builds the model afresh. 2 below relation infrastructure level 2 or without model, 1 when the
  // relation has no variational constraint, else 0. The status takes the solver's redundancy answer r as r +
  // 1 (r from 0 to 3) and is left alone otherwise; the constraints that make it redundant are appended.
  int ComputeRedundancy(YaxGMRelation* iRelation, int& ioStatus, YaxListPtrYaxGMConstraint& ioConstraints);
  // The same answers; the status is the solver's leading-constraint status (0 to 3) and the
  // constraints of its oriented loop are appended.
  int ComputeOrientationStatus(YaxGMRelation* iRelation, int& ioStatus,
                               YaxListPtrYaxGMConstraint& ioConstraints);
  // The values that constraints of the type take between the geometries at each position of the
  // lists (angles in the solver's convention), one per dimensional position; the redundancy status of
  // each position when oStatuses is given (n entries). 2 without model or with a polyhedral body in
  // the first list; -1, -2, -3 when the first geometries, the second or the third lists differ in
  // size from the first bodies (the last such test wins); else 0.
  int ComputeConstraintValues(YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies1,
                              const YaxListPtrYaxGeometry& iGeometries1, const YaxListPtrYaxBody& iBodies2,
                              const YaxListPtrYaxGeometry& iGeometries2, const YaxListPtrYaxBody& iBodies3,
                              const YaxListPtrYaxGeometry& iGeometries3, YaxRawColldouble& oValues,
                              int* oStatuses);

 private:
  // The impact of the selection of impact-request mode, level by level: 1 without model, else 0.
  int ComputeImpact();
  void ComputeImpactAtLevel(YaxVarGroupLevelCursor& ioCursor, YaxVarImpactSets& ioSets);
  void AddConstraintsInternalToGroups(YaxVarImpactSets& ioSets);
  void AddReachedInactiveRelations(YaxVarImpactSets& ioSets);
  void ReportImpact(const YaxVarImpactSets& iSets);
  // Automatic constraining at a level (ManagerAutoConstraining.cpp).
  void RunAutoConstrainingAtLevel(YaxVarGroupLevelCursor& ioCursor);
  void DeleteAutoConstrainingResults();
  void BuildModelForAnalysis();
  void GroupModelForAnalysis();
  void FillAnalysisLevel(YaxVarGroupLevelCursor& ioCursor);
  int PrepareConstraintAnalysis(YaxGMRelation* iRelation, bool iDiagnostics, VarTezConstraint*& oShadow);

  // The steps of the record and replay, which read and restore the fields below.
  friend struct YaxVarManagerRecord;

  YaxVariationalManagerSettings _settings;
  // The inputs that a new model is given again when the first run starts over.
  int _mode = 0;
  YaxListPtrYaxBody _workBodies;
  YaxListPtrYaxGeometry _userMoved;
  YaxListPtrYaxBody _userMovedBodies;
  std::vector<std::unique_ptr<YaxVariationalTransformation>> _userMoves;
  bool _degreesOfFreedomMode = false;
  bool _resultsAllowed = true;
  std::unique_ptr<YaxTopData> _topData;
  // Owned while _ownsBaseServices is set; also what _settings.baseServices names.
  YaxRuxBaseServices* _baseServices = nullptr;
  bool _ownsBaseServices = false;
  // The services that the manager freed from its ownership but keeps until its end, because the
  // model may still point at their relations.
  std::vector<std::unique_ptr<YaxRuxBaseServices>> _retiredServices;
  std::unique_ptr<YaxVariationalGroupBuilder> _groupBuilder;
  int _relationInfraLevel = 0;
  bool _autoConstrainingDone = false;
  // A first load went into the current model.
  bool _loadedOnce = false;
  int _lowestMovedLevel = -1;
  std::unique_ptr<VarTezSolverContext> _solverContext;
  // The constraints by level during a walk over the levels.
  YaxVarLevelBuckets _levelBuckets;
  int _diagnosisState = -1;
  bool _solvedOnce = false;
  bool _ownsWeightFactory = false;
  int _autoConstrainingMode = YaxVariationalAutoConstraining_None;
  bool _createImplicitConstraints = true;
  YaxRuxAutoConstrDescriptor** _autoConstrainingResults = nullptr;
  int _nbAutoConstrainingResults = 0;
  bool _autoConstrainingResultsGiven = false;
  bool _axialOnly = false;
  bool _interBodyOnly = false;
  int _resultCursor = -1;
  int _nbGroupLevels = 0;
  bool _solveNeeded = true;
  // Whether the level that SolveLevel last saw was filled into a solver context.
  bool _levelFilled = false;
  int _nbRuns = 0;
  int _nbSolves = 0;
  std::unique_ptr<YaxGlobalDRepModification> _globalModification;
  bool _globalModificationFilled = false;
  YaxListPtrYaxGeometry _frozenGeometries;
  YaxListPtrYaxBody _frozenBodies;
  bool _frozenFlag = false;
  bool _forceDeactivationOfNotConsistentCst = false;
  bool _returnUpdateErrors = false;
  YaxBody* _dofBody = nullptr;
  YaxGeometry* _dofGeometry = nullptr;
  std::vector<YaxMathVector> _dofTranslations;
  std::vector<YaxMathLine> _dofRotationAxes;
  std::vector<YaxMathLine> _dofScrewAxes;
  std::vector<double> _dofScrewPitches;
  YaxListPtrYaxBody _impactOutputBodies;
  YaxListPtrYaxGeometry _impactOutputGeometries;
  YaxListPtrYaxGMConstraint _impactedConstraints;
  YaxListPtrYaxGMRigidGroup _impactedRigidGroups;
  YaxListPtrYaxGMEquation _impactedEquations;
  bool (*_interruptFunction)(int, int) = nullptr;
  // Declared last: the model points at the services, the top data and the factory, and goes first.
  std::unique_ptr<YaxVariationalModel> _model;
};
