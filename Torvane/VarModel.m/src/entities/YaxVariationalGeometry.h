// The variational entity of one geometry of an input body: a vertex, edge or face, or a cell
// manifold.
//
// Besides its base geometry it carries the state that the move propagation drives (active, moving,
// post-treated, propagation limit ...), the solver geometries it makes beside its main shadow (an
// axis line, a centre point, symmetry axes, and the temporary copies and rigid sets of its solves),
// what it puts into a solver context at each resolution level, its implicit constraints with its
// neighbours, the draft data of a draft face, its post-solving step, and the user move with the
// transformation read back from the solver.
//
// Made by the model (YaxVariationalModel::GetAssociatedVariationalGeometry), which owns it; it
// registers itself and its body with the model from its constructor. It owns its user move, its
// solver copies and ties, its work solver objects and its symmetry axes; the internal geometries and
// internal constraints it refers to are the model's.
//
// Per run: SetActive and the propagation flags; for each level AddToSolver, then UpdateAfterLevel and
// GetTransformation; PostSolve for a geometry with a post-solving kind; Reset before the next run.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "YaxVariationalTransformation.h"
#include "YaxVariationalTypes.h"
#include "entities/YaxVariationalBaseGeometry.h"

class YaxGeoFactory;
class YaxMathLine;
class YaxMathPoint;
class YaxMathVector;
class YaxNavigatorBase;
class YaxGMRelation;
class YaxVariationalBundleConstraint;

class YaxVariationalGeometry : public YaxVariationalBaseGeometry {
 public:
  YaxVariationalGeometry(YaxGeoFactory* iFactory, YaxBody* iBody, YaxVariationalModel* iModel,
                         YaxGeometry* iGeometry, bool iMovedByUser);
  ~YaxVariationalGeometry() override;

  YaxGeometry* GetGeometry() const override { return _platformGeometry; }
  void AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor, bool iForce) override;
  void AddToSolverSession(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor,
                          bool iForce) override;
  bool HasTransformation() override;
  void UpdateAfterLevel(int iLevel) override;
  YaxVariationalGeometry* AsVariationalGeometry() override { return this; }
  YaxVariationalInternalGeometry* AsInternalGeometry() override { return nullptr; }
  bool GetTransformation(YaxVariationalTransformation*& oTransformation) override;
  bool IsDraft() const override { return _isDraft; }

  // Solver geometries beside the main shadow.
  // The axis line (solver type 16), made on first use and tied to the main shadow by a coaxiality;
  // null, and tried again next time, when the geometry has no axis.
  VarTezGeometry* GetAxisTezGeometry();
  // The centre point (type 15), tied by a concentricity and put on iSketch's solver geometry.
  VarTezGeometry* GetCenterTezGeometry(YaxVariationalBaseGeometry* iSketch);
  // The user geometry owns the axes from then on.
  void AddSymmetryAxis(YaxVariationalInternalGeometry* iAxis);
  // Both reshape the main shadow in place, so that every constraint tied to it follows.
  VarTezGeometry* ReplaceTezGeometryByAxis();
  // For an edge: a line through its two ends. Ends that coincide give no line: nothing changes.
  VarTezGeometry* ReplaceTezGeometryByLine();
  void GetSolverCopies(std::vector<VarTezGeometry*>& oCopies) const;

  // The number of ties of the geometry at the cursor's level; the manager tests the sum for 0.
  int CountLinksAtLevel(YaxVarGroupLevelCursor* iCursor, bool iWithGroup);
  // False when CountLinksAtLevel answers 0 at every level while the groups stay as they are: no
  // neighbour of any kind, no move of its own, no draft, and a group outside moving sets and merges.
  bool MayHaveLinks() const;

  // Implicit constraints with the neighbours.
  void AddImplicitTangency(YaxVariationalGeometry* iNeighbour, const YaxListPtrYaxEdge& iEdges,
                           const double iHelpPoint[3]);
  void AddTangentGeometry(YaxVariationalGeometry* iGeometry);
  void AddInternalGeometry(YaxVariationalInternalGeometry* iPoint);
  void GetInternalGeometries(YaxListPtrYaxVariationalInternalGeometry& oPoints) const;
  void AddSymmetryOfInternalGeometries(YaxVariationalGeometry* iPartner,
                                       YaxVariationalBundleConstraint* iBundle);
  void AddInternalConstraint(YaxVariationalInternalConstraint* iConstraint);
  void DeactivateInternalConstraints();
  // Takes a smooth vertex out of the solve, to be recomputed from its neighbours; false when the
  // vertex does not qualify.
  bool PostTreatSmoothVertex();

  // State driven by the manager.
  // Activating also clears post-treated.
  void SetActive(bool iActive);
  bool IsActive() const { return _isActive; }
  void SetMoving() { _isMoving = true; }
  bool IsMoving() const { return _isMoving; }
  void SetPropagationLimit() { _isPropagationLimit = true; }
  bool IsPropagationLimit() const { return _isPropagationLimit; }
  // Inactive, not moving, post-treated and a propagation limit.
  void SetPostTreated();
  bool IsPostTreated() const { return _isPostTreated; }
  void SetVerticesAdded() { _verticesAdded = true; }
  bool AreVerticesAdded() const { return _verticesAdded; }
  void SetOnSelectionBorder(bool iOnBorder) { _onSelectionBorder = iOnBorder; }
  bool IsOnSelectionBorder() const { return _onSelectionBorder; }
  void SetValidByDefault(bool iValid) { _validByDefault = iValid; }
  bool IsResultValid() const;
  void SetGroupBorder(bool iBorder) { _isGroupBorder = iBorder; }
  bool IsGroupBorder() const { return _isGroupBorder; }
  void SetGroupAttached(bool iAttached) { _isGroupAttached = iAttached; }
  bool IsGroupAttached() const { return _isGroupAttached; }
  // The solver's statuses of a geometry after a run.
  static constexpr int kSolverNoRun = 0;
  static constexpr int kSolverFixed = 1;
  static constexpr int kSolverInConflict = 2;  // an argument of a broken hard constraint
  static constexpr int kSolverNoFault = 3;
  static constexpr int kSolverOverDefinedInSet = 4;
  static constexpr int kSolverOverDefined = 5;  // an argument of an over-defined constraint
  int GetSolverStatus() const { return _solverStatus; }
  // Merges a solver status into the stored one; in conflict and over-defined are final.
  void UpdateSolverStatus(int iStatus);

  // Queries.
  YaxNavigatorBase* GetNavigator() const { return _navigator; }
  YaxGeoFactory* GetFactory() const { return _factory; }
  // Copies the pulling direction; true for a draft whose post-solving is the draft's.
  bool GetPullingDirection(YaxMathVector& oDirection) const;
  // oSupport: the single post-solving geometry of a draft, else null. Answers IsDraft.
  bool GetDraftSupport(YaxVariationalBaseGeometry*& oSupport) const;
  YaxVariationalGeometry* GetDraftSupportGeometry() const { return _draftSupport; }
  void GetRepresentativePoint(YaxMathPoint& oPoint);
  void GetEquivalentGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies) const;
  bool IsFreeBoundaryEdge();
  // Does the bundle of the mirror plane iPlane pair iImage with this geometry?
  bool IsMirrorSymmetric(YaxVariationalBaseGeometry* iPlane, YaxVariationalBaseGeometry* iImage);

  // Post-solving.
  void SetPostSolvingType(YaxVarPostSolvingType iKind, int iMandatory);
  YaxVarPostSolvingType GetPostSolvingType() const { return _postSolvingKind; }
  bool HasPostSolving() const { return _postSolvingKind != YaxVarPostSolvingType::None; }
  YaxVarPostSolvingStatus GetPostSolvingStatus() const { return _postSolvingStatus; }
  int GetPostSolvingMandatory() const { return _postSolvingMandatory; }
  // Null, drafts and geometries already listed are ignored.
  void AddPostSolvingGeometry(YaxVariationalBaseGeometry* iGeometry);
  void AddIsotopologyGeometry(YaxVariationalBaseGeometry* iGeometry);
  const YaxListPtrYaxVariationalBaseGeometry& GetPostSolvingGeometries() const {
    return _postSolvingGeometries.List();
  }
  const YaxListPtrYaxVariationalBaseGeometry& GetIsotopologyGeometries() const {
    return _isotopologyGeometries.List();
  }
  void ClearPostSolvingInputs();
  // Recomputes the geometry from those it must follow, in iContext; true asks for another run.
  bool PostSolve(VarTezSolverContext* iContext);
  int TieToPostSolvingGeometries(const YaxListPtrYaxVariationalBaseGeometry& iGeometries,
                                 VarTezSolverContext* iContext);
  int TieToIsotopologyGeometries(const YaxListPtrYaxVariationalBaseGeometry& iGeometries,
                                 VarTezSolverContext* iContext);
  bool GetCommonTransformation(YaxVariationalTransformation& oTransformation);
  int SolveDraft();
  int SolveFreeBoundaryEdge(VarTezSolverContext* iContext);
  int SolveFreeBoundaryVertex(VarTezSolverContext* iContext);
  int ExtrapolateRigidCurves(VarTezSolverContext* iContext);
  YaxVariationalGeometry* CreateUserGeometryFrom(YaxVariationalBaseGeometry* iGeometry);
  // Puts iNew in the place of iOld in the post-solving, isotopology and partner lists.
  void ReplaceFollowedGeometry(YaxVariationalBaseGeometry* iOld, YaxVariationalBaseGeometry* iNew);

  // The user move and the transformations.
  void SetUserTransformation(const YaxVariationalTransformation& iMove);
  // Copies the user move into oMove when there is one; answers oMove.
  YaxVariationalTransformation& GetUserTransformation(YaxVariationalTransformation& oMove) const;
  const YaxVariationalTransformation* UserTransformation() const { return _userTransformation.get(); }
  bool IsMovedByUser() const { return _movedByUser; }
  void ResetUserTransformation();
  // The same, and a rotation may pin its axis again.
  void RemoveUserTransformation();
  void SetRotationAxisFlag(bool iFlag) { _rotationAxisFlag = iFlag; }
  const YaxVariationalTransformation& GetCurrentTransformation() const { return _currentTransformation; }
  void SaveTezTransformation();
  void SetOrientation(int iOrientation);
  // Moves this geometry alone by iMove in a solver context of its own.
  void SolveIsolated(const YaxVariationalTransformation& iMove);
  bool IsInvariantUnder(const YaxVariationalTransformation& iMove);
  bool IsMoved();
  bool IsMovedOrSymmetricMoved();
  // Must the geometry be reported with a transformation? Once true, the answer is kept.
  bool IsInvolvedInMove();

 protected:
  void DoReset(ResetPass& ioPass) override;
  void ResetTransformationIn(ResetPass& ioPass) override;

 private:
  void SetUpDraft();
  bool IsRotationMove(const YaxVariationalTransformation& iMove, YaxMathLine& oAxis) const;
  void AddMoveToSolver(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor* iCursor, int iLevel,
                       int iGroupLevel, VarTezRigidSet* iRigidSet);
  void PinRotationAxis(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor* iCursor,
                       const YaxMathLine& iAxis);
  void ApplyFixation(VarTezSolverContext& ioContext) const;
  void AddInternalPointsToSolver(VarTezSolverContext& ioContext, YaxVarGroupLevelCursor* iCursor,
                                 VarTezRigidSet* iRigidSet);
  bool IsLevelAfterGeometry(YaxVarGroupLevelCursor* iCursor, int iGroupLevel) const;
  // How far the point lies from a rigid curve's moved images, and where the curve must grow: a
  // curve without images grows by nothing from its end.
  struct CurveMiss {
    bool onCurve = false;
    double distance = 0.0;
    double parameter = 0.0;
    int side = 1;
  };
  bool PostSolveByKind(VarTezSolverContext* iContext);
  bool PostSolveByIntersection(VarTezSolverContext* iContext);
  void FollowAnchor();
  void FollowDraftEdge(YaxVariationalBaseGeometry& iEdge, VarTezSolverContext& ioContext,
                       VarTezRigidSet& ioRigidSet);
  void HoldOn(VarTezSolverContext& ioContext, VarTezGeometry* iFixed);
  std::unique_ptr<YaxVariationalTransformation> NeighbourMove(YaxVariationalBaseGeometry& iGeometry);
  CurveMiss MeasureMiss(VarTezGeometry& ioCurve, const YaxMathPoint& iPoint, double iTolerance);
  void TracePostSolving() const;
  void TracePostSolvingEnd() const;
  // Takes an internal point out of the model's reach, for a user geometry to stand in its place.
  void RetireInternalPoint(YaxVariationalInternalGeometry* iPoint, YaxVariationalGeometry* iReplacement,
                           VarTezSolverContext& ioContext);
  bool SolveAccepted(VarTezSolverContext& ioContext, int iCode);
  void TakeBackIsotopologyTies(VarTezSolverContext& ioContext, std::size_t iFirstTie);
  bool GiveUpIsotopology(VarTezSolverContext& ioContext);
  void ReportIntersectionFailure(VarTezSolverContext& ioContext);
  const YaxListPtrYaxVariationalGeometry& MirrorImages();
  bool IsInvolvedByType();
  VarTezGeometry LineShadowOf(const YaxMathLine& iLine) const;
  template <class T>
  T* Keep(std::vector<std::unique_ptr<T>>& ioOwner, std::unique_ptr<T> iObject) {
    ioOwner.push_back(std::move(iObject));
    return ioOwner.back().get();
  }

  YaxGeometry* _platformGeometry;
  YaxNavigatorBase* _navigator = nullptr;
  YaxGeoFactory* _factory;
  std::unique_ptr<YaxVariationalTransformation> _userTransformation;
  bool _movedByUser;
  bool _hasTransformation = false;
  bool _involvedInMove = false;
  bool _isActive = false;
  int _solverStatus = 0;
  YaxVarPostSolvingType _postSolvingKind = YaxVarPostSolvingType::None;
  YaxVarPostSolvingStatus _postSolvingStatus = YaxVarPostSolvingStatus::Useless;
  int _postSolvingMandatory = 1;
  bool _onSelectionBorder = false;
  bool _validByDefault = true;
  bool _rotationAxisFlag = true;
  bool _verticesAdded = false;
  bool _isMoving;
  bool _isPropagationLimit = false;
  bool _isPostTreated = false;
  bool _isGroupBorder = false;
  bool _isGroupAttached = false;
  YaxVariationalTransformation _currentTransformation;
  std::vector<std::unique_ptr<VarTezGeometry>> _solverCopies;
  std::vector<std::unique_ptr<VarTezConstraint>> _solverConstraints;
  YaxVarUniqueList<YaxVariationalInternalGeometry> _internalGeometries;
  YaxVarUniqueList<YaxVariationalGeometry> _tangentNeighbours;
  YaxListPtrYaxVariationalInternalConstraint _internalConstraints;
  std::vector<std::unique_ptr<YaxVariationalInternalGeometry>> _symmetryAxes;
  VarTezGeometry* _centerTezGeometry = nullptr;
  VarTezGeometry* _axisTezGeometry = nullptr;
  std::vector<std::unique_ptr<VarTezGeometry>> _workGeometries;
  // What the last post-solving made: its context is gone by the next one, which starts afresh.
  std::vector<std::unique_ptr<VarTezConstraint>> _postSolvingTies;
  std::vector<std::unique_ptr<VarTezGeometry>> _postSolvingCopies;
  std::vector<std::unique_ptr<VarTezRigidSet>> _workRigidSets;
  // The coincidences of the internal points with the main shadow.
  std::vector<std::unique_ptr<VarTezConstraint>> _pointTies;
  YaxVarUniqueList<YaxVariationalBaseGeometry> _postSolvingGeometries;
  YaxVarUniqueList<YaxVariationalBaseGeometry> _isotopologyGeometries;
  YaxListPtrYaxVariationalBaseGeometry _postSolvingInputs;
  // The neighbour of each isotopology tie of the current post-solving, in the order of the ties.
  std::vector<YaxVariationalBaseGeometry*> _isotopologyTieTargets;
  // The last post-solving found nothing moved around, or nothing to tie to.
  bool _foundNothingToFollow = false;
  // Internal points replaced by user geometries: kept alive, as implicit constraints may still
  // hold their shadows, but out of the model's reach.
  std::vector<std::unique_ptr<YaxVariationalInternalGeometry>> _retiredGeometries;
  YaxVariationalGeometry* _draftSupport = nullptr;
  double _pullingDirection[3] = {1.0, 0.0, 0.0};
  bool _isDraft = false;
  // The geometries connected to this one by symmetry, asked of the model once its symmetries stand.
  YaxListPtrYaxVariationalGeometry _mirrorImages;
  using MirrorStamp = std::pair<int, int>;
  MirrorStamp _mirrorImagesStamp{-1, -1};
};

// " geom  " followed by the geometry's persistent tag and " "; " unknown geom " without geometry.
YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalGeometry* iGeometry);
