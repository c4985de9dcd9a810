// A user constraint: what the variational model makes of one relation of the host's relation
// services, a geometric constraint, an equation between constraints, or a match constraint.
//
// Construction reads the relation: its supports, resolved to platform geometries with a contract,
// an orientation and a help point each; its value, cache and modes; the copy (clonekit) source it
// takes its chirality from. Nothing of the solver is made then. The variational manager then, in
// this order:
//   - maps the supports to variational geometries (AddGeometry, SetSupportVarTezGeometry), sets the
//     terms of an equation (SetEquationTerms, with the coefficients as the equation reads them: the
//     angle conventions of the solver are applied here, when the solver constraint is made);
//   - makes the solver constraint (CreateVarTezConstraint) and the construction geometries and
//     implicit constraints (CreateConstructionGeometries, CreateCommonEdgeConstraints,
//     AddParallelismForNearlyParallelDistance);
//   - in move mode checks the constraint on the current geometry (CheckSatisfied,
//     ReportIfNotSatisfied);
//   - hands it to the solver context of each resolution level (AddToSolverAtLevel);
//   - reads values and states back and resets it for the next run (ResetSolved).
// A match constraint instead measures and runs the platform's curve-match operator
// (ComputeMatchContinuity, RunMatchOperator, UpdateMatchStatus).
//
// Ownership: the constraint owns its solver-side constraints (the auxiliary ones of shared edges and
// nearly parallel distances among them); the implicit constraints and construction geometries it
// makes belong to the model. The relation, the services, the tracker, the publication, the terms, the
// equations and the groups are borrowed. The constructors register the constraint in the model, which owns
// it.
#pragma once

#include <array>
#include <memory>

#include "YaxMathLists.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"
#include "constraints/YaxVarBaseConstraint.h"

class VarTezSolverContext;
class YaxGMConstraint;
class YaxGMEquation;
class YaxGMMatchConstraint;
class YaxGMPublication;
class YaxGMRelation;
class YaxGMSupport;
class YaxGMTopoSupport;
class YaxMathPoint;
class YaxNoxOutput;
class YaxRuxBaseServices;
class YaxTransientCellTracker;
class YaxVariationalInternalGeometry;

class YaxVariationalConstraint : public YaxVarBaseConstraint {
 public:
  // The solve states that the check on the current geometry leaves (YaxTezStatus numbering).
  static constexpr int kSolveStateUnknown = 0;
  static constexpr int kSolveStateNotConsistent = 2;
  static constexpr int kSolveStateSatisfied = 4;
  // The match continuity before any measure.
  static constexpr short kContinuityNotMeasured = -1;

  YaxVariationalConstraint(YaxVariationalModel* iModel, YaxGMConstraint* iRelation,
                           YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker);
  YaxVariationalConstraint(YaxVariationalModel* iModel, YaxGMEquation* iEquation,
                           YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker);
  YaxVariationalConstraint(YaxVariationalModel* iModel, YaxGMMatchConstraint* iRelation,
                           YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker);
  ~YaxVariationalConstraint() override;

  // ---- Overrides of the base constraint
  // Also passed on to the implicit constraints made for this one.
  void SetActive(bool iActive) override;
  void ReplaceVarTezGeometry(VarTezGeometry* iOld, VarTezGeometry* iNew) override;
  void CheckSatisfied() override;
  int IsEquation() const override { return _equation ? kEquationKind : kRelationKind; }
  void ResetSolved() override;

  // ---- Supports and relation, as read at construction
  void AddGroup(YaxVariationalGroup* iGroup);
  // Forgets a group that is being deleted; nothing when it is not among the groups.
  void RemoveGroup(YaxVariationalGroup* iGroup);
  void GetGroups(YaxListPtrYaxVariationalGroup& oGroups) const { oGroups = _groups; }
  // Appends the support bodies, geometries, contracts (YaxVarSupportType) and orientations.
  void GetSupports(YaxListPtrYaxBody& ioBodies, YaxListPtrYaxGeometry& ioGeometries,
                   YaxRawCollint& ioContracts, YaxRawCollint& ioOrientations) const;
  // The solver shadow of support iSupport (0 to 2) in the solver constraints.
  void SetSupportVarTezGeometry(int iSupport, VarTezGeometry* iGeometry);
  VarTezGeometry* GetSupportVarTezGeometry(int iSupport) const;
  void SetPublication(YaxGMPublication* iPublication) { _publication = iPublication; }
  // The services through which the relation's cache is read again at each reset (a wrapper of the
  // host's services that holds newer caches, after the host changed its services).
  void SetBaseServices(YaxRuxBaseServices* iServices) { _services = iServices; }
  YaxGMPublication* GetPublication() const { return _publication; }
  // Records the terms of an equation and registers this equation with each term; the geometries of
  // the equation become the union of its terms' geometries. Coefficients: one per term, then the
  // constant, in the relations' convention.
  void SetEquationTerms(const YaxListPtrYaxVariationalConstraint& iTerms,
                        const YaxRawColldouble& iCoefficients);
  // 1 when every support lies on one plane (oPlane, a face manifold) or one line (oLine, an edge),
  // with the first geometry's body; 0 otherwise.
  int FindCommonSketchSupport(YaxBody*& oBody, YaxGeometry*& oPlane, YaxEdge*& oLine) const;

  int GetType() const { return _relationType; }
  int GetRelationKind() const { return _dimensionMode; }
  int GetFixedSupportIndex() const { return _supportIndex; }
  YaxGMConstraint* GetGMConstraint() const { return _constraint; }
  YaxGMEquation* GetEquation() const { return _equation; }
  YaxGMMatchConstraint* GetMatchConstraint() const { return _match; }
  // The relation this constraint stands for, whatever its kind.
  YaxGMRelation* GetRelation() const;
  void GetEquationTerms(YaxListPtrYaxVariationalConstraint& oTerms) const { oTerms = _terms; }
  void GetEquations(YaxListPtrYaxVariationalConstraint& oEquations) const { oEquations = _equations; }
  short GetMatchContinuity() const { return _achievedContinuity; }
  YaxGMConstraint* GetClonekitSource() const { return _clonekitSource; }
  double GetValueFactor() const { return _valueFactor; }
  int GetSolveState() const { return _solveState; }
  bool HasTwoSupports() const { return _supportGeometries.Size() == 2; }
  // Angular, distance, length, radius, apex angle, major and minor radius.
  bool IsDimensional() const;
  bool IsValueFromCache() const { return _valueFromCache; }
  bool HasCachedValue() const { return _hasCachedValue; }
  bool CanBeSoftened() const { return _canBeSoftened; }
  // The relation's reference support index; true when it is read and above 0.
  bool GetReferenceSupportIndex(int& oIndex) const;
  double GetValue() const { return _value; }
  double GetCachedValue() const { return _cachedValue; }
  bool HasAngleAxis() const { return _angleHasAxis; }
  bool IsHandledByFixity() const { return _handledByFixity; }

  // ---- In the solver
  // Makes the solver constraint once: valid and not yet converted.
  void CreateVarTezConstraint();
  // The making itself; oConstraint stays as it was when nothing is made.
  void BuildVarTezConstraint(std::unique_ptr<VarTezConstraint>& oConstraint);
  // The solver target becomes value factor x cached value, imposed.
  void DriveByCachedValue();
  void AddToSolverAtLevel(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor, bool iForce);
  // For a fix relation: 1 when the fixed geometry still lies on its permanent cell, else 0.
  int CheckFixity();
  // Fixes the support that the relation names as held still, softly; the index is consumed.
  void ApplySupportFixity();
  void SetHandledByFixity();
  // A constraint that the last check found not satisfied becomes inactive and NOTCONSISTENT.
  void ReportIfNotSatisfied();
  // The first solver constraint's current value, in the solver's convention; 0.0 without one.
  double GetVarTezValue() const;
  void SetVarTezValue(double iValue);
  // The first solver constraint's angle map; nothing without one.
  void GetAngleConversion(double& oFactor, double& oOffset) const;
  // The current angle between the solver shadows of supports 1 and 2, in the relation's convention;
  // 0.0 without both or without a solver constraint.
  double ComputeCurrentAngle() const;
  void Dump(YaxNoxOutput& ioOutput) const;

  // ---- Construction geometries and implicit constraints
  void CreateConstructionGeometries();
  // For a constraint between two faces of one body and the edges they share.
  void CreateCommonEdgeConstraints(const YaxListPtrYaxEdge& iEdges);
  void AddParallelismForNearlyParallelDistance();
  // Takes the hinge line back out of an angle.
  void RemoveAngleAxis();

  // ---- Help points and match constraints
  void ComputeHelpPoints();
  void UpdateHelpPointsFromSolver();
  // Moves ioPoint onto the curved supports by a small solve.
  void ReconvergeHelpPoints(YaxMathPoint& ioPoint);
  void ComputeMatchContinuity();
  void RunMatchOperator();
  void UpdateMatchStatus();

 private:
  void InitializeBase();
  void ReadConstraintRelation();
  // False when the reading of supports ends here.
  bool ReadSupport(int iIndex);
  void ResolveTopoSupport(YaxGMTopoSupport& iSupport, int iIndex);
  bool ResolveFromCellManifolds(YaxGMTopoSupport& iSupport, int iIndex);
  void ResolveFromCells(YaxGMTopoSupport& iSupport);
  void ResolveFromSeveralCells(const YaxListPtrYaxCell& iCells, const YaxListPtrYaxBody& iBodies,
                               const YaxRawCollint& iOrientations);
  void ResolveFromOneCell(YaxCell* iCell, YaxBody* iBody, int iOrientation);
  void AppendSupportGeometry(YaxGeometry* iGeometry, YaxBody* iBody, int iOrientation);
  void ReadValueAndCache();
  void CheckAngleConsistency();
  void ReadClonekitSource();
  void ReadMatchSupports();

  void BuildRelationConstraint(std::unique_ptr<VarTezConstraint>& oConstraint);
  void ApplyFixRelation();
  void SetValueRules(VarTezConstraint& ioConstraint);
  void SetLimitsAndHelpPoints(VarTezConstraint& ioConstraint) const;
  void TakeClonekitChirality(VarTezConstraint& ioConstraint);
  void BuildEquationConstraint(std::unique_ptr<VarTezConstraint>& oConstraint);
  void RebuildEquationsUsingThis();
  bool IsInGroupAtIndex(int iIndex) const;
  void AddSolverConstraintsAtLevel(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor& ioCursor,
                                   bool iAddNow, bool iInGroupHere);
  void HandCachedValueAtLevel(VarTezSolverContext& ioContext, const YaxVarGroupLevelCursor& iCursor);
  void HandManipulatedTarget(VarTezSolverContext& ioContext, VarTezConstraint& ioFirst, double iTarget) const;
  void MeasureValueOnDownwardWalk();
  void AddEquationAtLevel(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor& ioCursor, bool iActiveHere,
                          bool iAddNow);
  std::unique_ptr<VarTezGeometry> MakePermanentSupport(const YaxListPtrYaxCell& iCells, YaxBody* iBody) const;
  void EvaluateOnCurrentGeometry(VarTezSolverContext& ioContext, VarTezConstraint& ioFirst);
  void ReadCacheAgain();

  void RegisterImplicitConstraint(YaxVariationalInternalConstraint* iConstraint);
  void FixConstructionAsSupports(YaxVariationalBaseGeometry* iConstruction) const;
  void TieSupportsTo(YaxVariationalBaseGeometry* iFirstConstruction,
                     YaxVariationalBaseGeometry* iSecondConstruction, bool iReferBack);
  void CreateHingeLine();
  YaxVariationalBaseGeometry* FindCommonEdgeLine();
  void MakeHingeTheAxis(YaxVariationalBaseGeometry* iLine);
  void CreateLinePlanePoint(bool iPlaneFirst);
  void CreateLineMeetingPoints();
  YaxVariationalInternalGeometry* MakeMeetingPoint(const YaxMathPoint& iPoint);
  void CreateProjectionFrame();
  // The contract of a support (0-based); skin when the relation gave none.
  int ContractOf(int iSupport) const;
  bool AddCommonEdge(YaxEdge* iEdge, YaxGeoFactory* iFactory, YaxBody* iBody, double iTolerance);

  void ComputeExtremumKinds(YaxRawCollint& oKinds) const;
  int RequiredMatchLevel() const;
  bool MatchBodies(bool iForRun, YaxVariationalBody*& oTarget, YaxVariationalBody*& oToMatch) const;

  // Support reading.
  YaxRuxBaseServices* _services = nullptr;
  YaxTransientCellTracker* _tracker = nullptr;
  YaxGMEquation* _equation = nullptr;
  YaxGMConstraint* _constraint = nullptr;
  YaxGMMatchConstraint* _match = nullptr;
  YaxGMPublication* _publication = nullptr;
  int _relationType = 0;
  int _dimensionMode = 0;
  int _valueMode = 0;
  int _supportIndex = 0;
  bool _valueFromCache = false;
  short _achievedContinuity = kContinuityNotMeasured;
  YaxListPtrYaxGeometry _supportGeometries;
  YaxListPtrYaxBody _supportBodyList;
  YaxRawCollint _orientations;
  YaxRawCollint _contracts;
  YaxRawColldouble _matchParameters;
  YaxListValYaxBoolean _helpPointFlags;
  YaxListValYaxMathPoint _helpPoints;
  YaxListValYaxBoolean _secondaryHelpPointFlags;
  YaxListValYaxMathPoint _secondaryHelpPoints;

  // Equations.
  YaxListPtrYaxVariationalConstraint _terms;
  YaxRawColldouble _coefficients;
  YaxListPtrYaxVariationalConstraint _equations;
  YaxListPtrYaxVariationalGroup _groups;

  // Made for the solver.
  YaxListPtrYaxVariationalInternalConstraint _implicitConstraints;
  std::array<VarTezGeometry*, 3> _supportTezGeometries = {nullptr, nullptr, nullptr};
  bool _handledByFixity = false;
  int _solveState = kSolveStateUnknown;
  bool _hasValue = false;
  double _value = 0.0;
  bool _hasCachedValue = false;
  bool _drivenByCache = false;
  double _cachedValue = 0.0;
  double _valueFactor = 1.0;
  bool _angleHasAxis = false;
  bool _converted = false;
  // Set while the chirality of the clonekit source is being taken, so that a chain of sources that
  // leads back here ends.
  bool _takingClonekitChirality = false;
  YaxGMConstraint* _clonekitSource = nullptr;
  std::array<short, 3> _orientationSigns = {1, 1, 1};
  bool _canBeSoftened = true;
};
