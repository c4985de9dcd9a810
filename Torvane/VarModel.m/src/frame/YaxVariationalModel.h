// The container of one variational problem: every geometry, constraint, group, internal geometry,
// variational body, bundle constraint and multi-edge of the problem, each found again by the platform
// object it stands for; the per-body navigators; the user moves and frozen geometries; the resolution
// levels of the groups; the modes and tolerances that steer the translation into the solver; and the
// run's single error and single warning with their diagnoses.
//
// Life cycle:
//   YaxVariationalModel model(factory, &topData);   // empty
//   entity constructors register themselves (InsertGeometry, InsertConstraint, InsertGroup, ...);
//   the group builder stores the levels (SetGroupLevels, SetMaxGroupLevel);
//   each level's solver context asks CreateConstraintSolver (and owns the solver);
//   model.CleanAll();                                // deletes every registered entity
//
// The model owns every entity registered with it, the multi-edges, navigators and bridges it made, the
// user transformations, the error, the warning and the diagnoses. It borrows the factory, the bodies
// and every platform object used as a key. Tables are walked by position 0 .. count-1, in the order
// of registration, so that nothing reaching output depends on an address. The destructor cleans what
// CleanAll was not asked to.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "YaxError.h"
#include "YaxList.h"
#include "YaxNoxHashTable.h"
#include "YaxTopData.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalLists.h"

class YaxConstraintSolver;
class YaxCSStreamToolGM;
class YaxDRepNavigatorBridge;
class YaxGMMirror;
class YaxGMRelation;
class YaxGMRigidGroup;
class YaxMathPlane;
class YaxNavigatorBase;
class YaxNoxDiagnosis;
class YaxPGMLiveMirrorUtilities;
class YaxPersistentCellInfra;
class YaxRuxBaseServices;
class YaxTransientCellTracker;
class YaxVarMultiEdge;
class YaxVariationalBody;
class YaxVariationalBundleConstraint;
class YaxVariationalDRepManager;
class YaxVariationalError;
class YaxVariationalTransformation;

class YaxVariationalModel {
 public:
  // iNoCellInfra set: no persistent-cell infrastructure, so no diagnosis can be located on cells
  // (the constraint tools' local models). The top data is copied; the factory is borrowed.
  YaxVariationalModel(YaxGeoFactory* iFactory, YaxTopData* iTopData, unsigned char iNoCellInfra = 0);
  ~YaxVariationalModel();
  YaxVariationalModel(const YaxVariationalModel&) = delete;
  YaxVariationalModel& operator=(const YaxVariationalModel&) = delete;

  // Deletes every registered entity, the multi-edges, navigators, bridges, design-representation
  // managers and user moves, and the diagnoses. Keeps the body set, the frozen geometries, the work and
  // external bodies, the levels, the modes, the stiffnesses and the running counter. The navigator tables are
  // gone afterwards.
  void CleanAll();
  // Releases the error, the warning and every diagnosis added since the last reset.
  void ResetDiagnoses();
  // A solver for one resolution level, set up with the model's tolerances and level; null when it
  // cannot be made. The caller owns it.
  YaxConstraintSolver* CreateConstraintSolver();

  YaxGeoFactory* GetFactory() const { return _factory; }
  // The model's own copy.
  YaxTopData* GetTopData() { return &_topData; }
  YaxSoftwareConfiguration* GetConfig() const { return _topData.GetSoftwareConfiguration(); }
  int GetNoxLevel() const { return _noxLevel; }

  // Tolerances: the solver's pair (linear, angular) and three values of the factory's tolerance
  // object; each is 0.0 without a factory.
  void GetTezTolerances(double& oTol1, double& oTol2) const;
  double GetEpsgForAngleTest() const;
  double GetAngularEpsilon() const;
  double GetLinearEpsilon() const;
  double GetModelSize() const;
  // The near-parallel threshold: the sine of 5 degrees.
  static constexpr double GetSinus5deg() { return 0.08715574274765818; }
  // Answers 0, 1, 2, ... on successive calls: unique solver object names.
  int GetIncrement() { return _increment++; }

  // Modes: each setter only sets.
  void SetMoveMode() { _moveMode = true; }
  bool isMoveMode() const { return _moveMode; }
  void SetClonekitMode() { _clonekitMode = true; }
  bool isClonekitMode() const { return _clonekitMode; }
  void SetSoftConstraintMode() { _softConstraintMode = true; }
  void SetModelWithPublication() { _withPublication = true; }
  bool hasPublication() const { return _withPublication; }
  void SetMode(int iMode) { _mode = iMode; }
  int GetMode() const { return _mode; }
  void SetWarningMode(YaxNoxWarning iMode) { _warningMode = iMode; }
  YaxNoxWarning GetWarningMode() const { return _warningMode; }

  // Soft-constraint stiffnesses. P1: -1.0 (rigid) unless soft constraints run, then a rising value;
  // each answer is stored, so a -1.0 restarts the count. P2: a rising value from 2.0.
  double GetStiffnessForP1Constraint();
  double GetStiffnessForP2Constraint();

  // Group levels: one bound per resolution level, in level order (written by the group builder).
  void SetGroupLevels(const YaxRawCollint& iBounds) { _groupLevels = iBounds; }
  void GetGroupLevels(YaxRawCollint& oBounds) const { oBounds = _groupLevels; }
  const YaxRawCollint& GroupLevels() const { return _groupLevels; }
  void SetMaxGroupLevel(int iLevel) { _maxGroupLevel = iLevel; }
  int GetMaxGroupLevel() const { return _maxGroupLevel; }
  // The position of the first bound not below the index; the number of bounds when all are below;
  // 0 without bounds.
  int GetGroupLevel(int iResolutionIndex) const;

  // Tables. Positions are 0-based; a position out of range answers null, except where noted.
  // User geometries, keyed by their cell or cell manifold.
  void InsertGeometry(YaxVariationalGeometry* iGeometry, const void* iKey);
  YaxVariationalGeometry* LocateGeometry(const void* iKey) const;
  YaxVariationalGeometry* GetGeometry(int iPos) const;
  int NumberOfGeometries() const;
  // Removes the entry of the geometry's platform geometry and deletes the geometry.
  void RemoveVariationalGeometry(YaxVariationalGeometry* iGeometry);

  // User constraints, keyed by their relation. RemoveConstraint does not delete.
  void InsertConstraint(YaxVariationalConstraint* iConstraint, const void* iKey);
  YaxVariationalConstraint* LocateConstraint(const void* iKey) const;
  YaxVariationalConstraint* GetConstraint(int iPos) const;
  int NumberOfConstraints() const;
  void RemoveConstraint(const void* iKey);

  // Groups of the host's rigid groups, keyed by the rigid group.
  void InsertGroup(YaxVariationalGroup* iGroup, const void* iKey);
  YaxVariationalGroup* LocateGroup(const void* iKey) const;
  YaxVariationalGroup* GetGroup(int iPos) const;
  int NumberOfGroups() const;
  // Unlinks the group from its members, its parent, its sons and the constraints, removes it from its
  // table and deletes it.
  void RemoveGroup(YaxVariationalGroup* iGroup);

  // The groups the library made itself.
  void InsertInternalGroup(YaxVariationalGroup* iGroup);
  YaxVariationalGroup* GetInternalGroup(int iPos) const;
  int NumberOfInternalGroups() const;
  // Host groups first, then internal groups.
  YaxVariationalGroup* GetAllGroup(int iPos) const;
  int NumberOfAllGroups() const;

  // Points made on geometries and transformed copies, keyed by their platform geometry.
  // RemoveInternalGeometry does not delete.
  void InsertInternalGeometry(YaxVariationalInternalGeometry* iGeometry, const void* iKey);
  YaxVariationalInternalGeometry* LocateInternalGeometry(const void* iKey) const;
  YaxVariationalInternalGeometry* GetInternalGeometry(int iPos) const;
  int NumberOfInternalGeometries() const;
  void RemoveInternalGeometry(YaxVariationalInternalGeometry* iGeometry);

  // Variational bodies, keyed by their body.
  void InsertVariationalBody(YaxVariationalBody* iBody, const void* iKey);
  YaxVariationalBody* LocateVariationalBody(const void* iKey) const;
  YaxVariationalBody* GetVariationalBody(int iPos) const;
  int NumberOfVariationalBodies() const;

  // Bundle constraints, keyed by their mirror relation, and their mirror planes.
  void InsertBundleConstraint(YaxVariationalBundleConstraint* iBundle, const void* iKey);
  YaxVariationalBundleConstraint* LocateBundleConstraint(const void* iKey) const;
  YaxVariationalBundleConstraint* GetBundleConstraint(int iPos) const;
  int NumberOfBundleConstraints() const;
  void InsertMirrorPlane(YaxVariationalBundleConstraint* iBundle, YaxVariationalBaseGeometry* iPlane);
  // The bundle of a mirror plane, or null.
  YaxVariationalBundleConstraint* GetAssociatedMirrorConstraint(YaxVariationalBaseGeometry* iPlane) const;
  // The plane of the i-th mirror-plane entry.
  YaxVariationalBaseGeometry* GetMirrorPlane(int iPos) const;
  int NumberOfMirrorPlanes() const;

  YaxVarMultiEdge* GetMultiEdge(int iPos) const;
  int NumberOfMultiEdges() const;

  // The bodies of the user geometries; a null or known body is not inserted again.
  void InsertBody(YaxBody* iBody);
  YaxBody* GetBody(int iPos) const;
  int NumberOfBodies() const;

  // Implicit constraints and construction geometries: lists without duplicate test. Their getters
  // take 0 <= i < count (a list check stops the program otherwise).
  void AppendImplicitConstraint(YaxVariationalInternalConstraint* iConstraint);
  YaxVariationalInternalConstraint* GetImplicitConstraint(int iPos) const;
  int NumberOfImplicitConstraints() const { return _implicitConstraints.Size(); }
  void InsertConstructionGeometry(YaxVariationalInternalGeometry* iGeometry);
  YaxVariationalInternalGeometry* GetConstructionGeometry(int iPos) const;
  int NumberOfConstructionGeometry() const { return _constructionGeometries.Size(); }
  // Forgets the first occurrence, and its place in the construction index; does not delete.
  void RemoveConstructionGeometry(YaxVariationalInternalGeometry* iGeometry);
  // Patterns, in the order of addition; the model owns them.
  void AddPattern(YaxVariationalPattern* iPattern);
  YaxVariationalPattern* GetVariationalPattern(int iPos) const;
  int NumberOfPatterns() const { return _patterns.Size(); }
  // The construction made for a constraint between two geometries, by the unordered pair: the first
  // one indexed for a pair stays. Null when none; forgotten by CleanAll.
  YaxVariationalInternalGeometry* FindConstraintConstruction(const YaxVariationalBaseGeometry* iFirst,
                                                             const YaxVariationalBaseGeometry* iSecond) const;
  void IndexConstraintConstruction(const YaxVariationalBaseGeometry* iFirst,
                                   const YaxVariationalBaseGeometry* iSecond,
                                   YaxVariationalInternalGeometry* iConstruction);

  // Find or create. Each answers the entity already made for the platform object, or makes one,
  // whose constructor registers it.
  // A constraint, an equation or a match constraint, by the relation's kind; null for another kind.
  YaxVariationalConstraint* GetAssociatedVariationalConstraint(YaxGMRelation* iRelation,
                                                               YaxRuxBaseServices* iServices,
                                                               YaxTransientCellTracker* iTracker);
  YaxVariationalBundleConstraint* GetAssociatedVariationalBundleConstraint(YaxGMMirror* iMirror,
                                                                           YaxRuxBaseServices* iServices,
                                                                           YaxTransientCellTracker* iTracker);
  YaxVariationalGroup* GetAssociatedGroup(YaxGMRigidGroup* iRigidGroup, YaxTransientCellTracker* iTracker);
  YaxVariationalBody* GetAssociatedVariationalBody(YaxBody* iBody);
  // Equivalent edges share the geometry of their representative; an edge without one has its own.
  YaxVariationalGeometry* GetAssociatedVariationalGeometry(YaxGeoFactory* iFactory, YaxBody* iBody,
                                                           YaxGeometry* iGeometry,
                                                           unsigned char iMovedByUser);

  // Per-body navigation objects, made on first use and kept until CleanAll; null for a null body or
  // a body without live body.
  YaxNavigatorBase* FindNavigatorFromBody(YaxBody* iBody);
  YaxDRepNavigatorBridge* FindNavigatorBridgeFromBody(YaxBody* iBody);
  // The body's design-representation manager, made on first demand and deleted by CleanAll; null for
  // a null body or after CleanAll.
  YaxVariationalDRepManager* FindDRepManagerFromBody(YaxBody* iBody);

  // Edges. The representative stands for every edge of its chain; null when the body's bridge
  // cannot tell.
  YaxEdge* GetRepresentativeEdge(YaxEdge* iEdge, YaxBody* iBody);
  YaxVarMultiEdge* GetEquivalentEdges(YaxEdge* iEdge, YaxBody* iBody);
  // 1: an edge runs the way of its representative.
  int GetOrientationVsRepresentativeEdge(YaxEdge* iEdge, YaxBody* iBody);

  // Sheet-metal bodies, each asked of the navigator once.
  unsigned char IsSHMBody(YaxBody* iBody);
  unsigned char HasSHMBody() const { return _sheetMetalBodyCount > 0; }

  // Mirror images through the bundles' mirrors. The live-mirror utilities are made on the first call,
  // on the first work body, and kept for the model's life.
  YaxPGMLiveMirrorUtilities* GetLiveMirrorOpe(YaxRuxBaseServices* iServices);
  // True when some mirror takes the cell or cell manifold to one of the same canonicity; each such
  // image is appended once.
  unsigned char hasASymmetric(YaxGeometry* iCell, YaxBody* iBody, YaxListPtrYaxGeometry& oImages);
  // Appends the geometry, then every geometry of the model reached from it through mirrors.
  void GetAllConnectedBySymmetryGeometries(YaxVariationalGeometry* iGeometry,
                                           YaxListPtrYaxVariationalGeometry& ioList);
  // The mirror image of the geometry through each bundle's mirror, made a geometry of the model
  // when missing and tied to it: a symmetry for a plane, line, point and the like, symmetry axes for
  // a free-form curve or surface. Each bundle and its image are appended in step to the two arrays.
  // In light propagation an unmoved image takes the moved geometry's move, mirrored. Answers the
  // number of symmetries made or found.
  int AddSymmetricGeometries(YaxVariationalGeometry* iGeometry,
                             std::vector<YaxVariationalBundleConstraint*>& ioBundles,
                             std::vector<YaxVariationalGeometry*>& ioImages);
  // Ties two geometries through the plane of a bundle by their symmetry axes (the plane's point and
  // its two directions, one copy for each side), which they own, and makes each its own merged
  // rigid group.
  void AddAxesForSymmetry(YaxVariationalBaseGeometry* iPlane, YaxVariationalGeometry* iFirst,
                          YaxVariationalGeometry* iSecond, YaxVariationalBundleConstraint* iBundle);
  // A move seen in the mirror: R * U * R with R the reflection through the plane, and U's parameters.
  static YaxVariationalTransformation MirroredMove(const YaxMathPlane& iPlane,
                                                   const YaxVariationalTransformation& iMove);
  // Appends each bundle whose mirror gives the geometry's cell or cell manifold an image.
  void GetMirrorOfImages(YaxVariationalGeometry* iGeometry,
                         std::vector<YaxVariationalBundleConstraint*>& ioBundles);

  // Work bodies, without duplicates; external fix bodies, as given.
  void SetWorkBodies(YaxListPtrYaxBody& iBodies);
  void GetWorkBodies(YaxListPtrYaxBody& oBodies) const { oBodies.Append(_workBodies); }
  void SetExternalFixBodies(YaxListPtrYaxBody& iBodies);
  bool IsExternal(YaxBody* iBody) const { return _externalBodySet.count(iBody) != 0; }

  // User moves: three parallel lists; the transformations are the model's own copies. An edge or a
  // vertex stands for its cell manifold where the body's live body gives one.
  void AppendUserMovedGeometries(YaxGeometry* iGeometry, YaxBody* iBody, YaxVariationalTransformation* iMove);
  void SetUserMovedGeometries(YaxListPtrYaxGeometry& iGeometries, YaxListPtrYaxBody& iBodies,
                              YaxListPtrYaxVariationalTransformation& iMoves);
  // The accessors below take 0 <= i < count (a list check stops the program otherwise).
  void SetUserMovedTransformation(int iPos, const YaxVariationalTransformation& iMove);
  int NbOfUserMovedGeometries() const { return _userMovedGeometries.Size(); }
  YaxGeometry* GetUserMovedGeometry(int iPos) const { return _userMovedGeometries[iPos + 1]; }
  YaxBody* GetUserMovedBody(int iPos) const { return _userMovedBodies[iPos + 1]; }
  YaxVariationalTransformation* GetUserTransformation(int iPos) const;
  // The move of the geometry's first entry, copied out; false, leaving oMove, when it has none.
  unsigned char IsGeometryMovedByUser(YaxGeometry* iGeometry, YaxVariationalTransformation& oMove) const;
  void RemoveUserMovedGeometry(YaxGeometry* iGeometry);
  void RemoveUserMovedGeometries();

  // Frozen geometries: a geometry frozen again takes the new stiffness.
  void SetFrozenGeometries(YaxGeometry* iGeometry, YaxBody* iBody, double iStiffness);
  int NbOfFrozenGeometries() const;
  YaxGeometry* GetFrozenGeometry(int iPos) const { return _frozenGeometries[iPos + 1]; }
  YaxBody* GetFrozenBody(int iPos) const { return _frozenBodies[iPos + 1]; }
  double GetStiffness(int iPos) const { return _frozenStiffnesses[iPos + 1]; }

  // The run's error and warning: the first creation of each wins until the next reset. Warnings are
  // made only in warning mode 701.
  void CreateVariationalError(const char* iKey);
  void CreateVariationalWarning(const char* iKey);
  unsigned char hasError() const { return _error != nullptr; }
  // A new copy of the error with its diagnoses, which the caller releases; null without error.
  YaxError* GetError() const;
  // The warning itself, with its diagnoses; the model keeps it. Null without warning.
  YaxError* GetWarning() const;
  // Diagnoses located on cells (only with the cell infrastructure; warnings only in mode 701) or on
  // relation identifiers. Empty lists add nothing.
  void AddErrorDiagnosis(const char* iKey, const YaxListPtrYaxCell& iCells);
  void AddErrorDiagnosis(const char* iKey, const YaxRawCollYaxULONG32& iRelationIds);
  void AddWarningDiagnosis(const char* iKey, const YaxListPtrYaxCell& iCells);
  void AddWarningDiagnosis(const char* iKey, const YaxRawCollYaxULONG32& iRelationIds);
  // 1, with the error made, when a geometry lies on a polyhedral body; else 0.
  int CheckModel();

 protected:
  // Brings the solver part of the copied configuration up to date.
  void FillConfig();

 private:
  // A table keyed by platform pointers whose positions follow registration.
  template <class T>
  class Table {
   public:
    bool Insert(const void* iKey, T* iValue) { return _entries.Insert(iKey, iValue); }
    T* Locate(const void* iKey) const {
      T* const* found = _entries.Find(iKey);
      return found ? *found : nullptr;
    }
    T* Get(int iPos) const { return _entries.IsValidPosition(iPos) ? _entries.ValueAt(iPos) : nullptr; }
    const void* KeyAt(int iPos) const { return _entries.KeyAt(iPos); }
    int Size() const { return _entries.Size(); }
    bool Remove(const void* iKey) { return _entries.Remove(iKey); }
    void Empty() { _entries.Empty(); }

   private:
    YaxOrderedHashTable<const void*, T*> _entries;
  };
  struct MultiEdges;
  struct Navigators;

  struct MirrorOfBundle;
  class SymmetricImage;
  // The plane, math plane, mirror and live-mirror utilities of the i-th bundle; false when it has no
  // plane, no services or no utilities, when the plane has no math plane, or without a body.
  bool PrepareMirror(int iPos, const YaxBody* iBody, MirrorOfBundle& oMirror);
  // One bundle's part of AddSymmetricGeometries; answers how far it went.
  int AddSymmetricImage(YaxVariationalGeometry* iGeometry, const MirrorOfBundle& iMirror,
                        YaxVariationalGeometry*& oImage,
                        std::vector<YaxVariationalBundleConstraint*>& ioBundles,
                        std::vector<YaxVariationalGeometry*>& ioImages);
  YaxGeometry* ConvertMovedOrFrozenCell(YaxGeometry* iGeometry, YaxBody* iBody, const char* iCaller) const;
  void IndexUserMoves();
  YaxNoxDiagnosis* MakeCellDiagnosis(const char* iKey, const YaxListPtrYaxCell& iCells) const;
  static YaxNoxDiagnosis* MakeRelationDiagnosis(const char* iKey, const YaxRawCollYaxULONG32& iRelationIds);
  void UnlinkGroup(YaxVariationalGroup* iGroup);
  template <class T>
  static void DeleteAll(Table<T>& ioTable);

  Table<YaxVariationalGeometry> _geometries;
  Table<YaxVariationalConstraint> _constraints;
  Table<YaxVariationalGroup> _groups;
  Table<YaxVariationalInternalGeometry> _internalGeometries;
  Table<YaxVariationalBody> _variationalBodies;
  Table<YaxVariationalBundleConstraint> _bundleConstraints;
  Table<YaxVariationalBundleConstraint> _mirrorPlanes;
  std::unordered_map<const YaxEdge*, YaxEdge*> _representativeEdges;
  std::unique_ptr<MultiEdges> _multiEdges;
  std::unordered_map<const YaxBody*, bool> _sheetMetalBodies;
  int _sheetMetalBodyCount = 0;
  YaxListPtrYaxVariationalInternalConstraint _implicitConstraints;
  YaxListPtrYaxVariationalInternalGeometry _constructionGeometries;
  YaxListPtrYaxVariationalPattern _patterns;
  struct ConstructionIndex;
  std::unique_ptr<ConstructionIndex> _constructionIndex;

  YaxListPtrYaxGeometry _frozenGeometries;
  YaxListPtrYaxBody _frozenBodies;
  YaxRawColldouble _frozenStiffnesses;
  std::unordered_map<const YaxGeometry*, int> _frozenPositions;
  YaxListPtrYaxGeometry _userMovedGeometries;
  YaxListPtrYaxBody _userMovedBodies;
  std::vector<std::unique_ptr<YaxVariationalTransformation>> _userTransformations;
  // The first position of each user-moved geometry.
  std::unordered_map<const YaxGeometry*, int> _userMovePositions;

  bool _moveMode = false;
  bool _clonekitMode = false;
  YaxNoxWarning _warningMode = YaxNoxWarningSuppressed;
  YaxNoxHashSet<YaxBody> _bodies;
  YaxNoxHashSet<YaxVariationalGroup> _internalGroups;
  YaxTopData _topData;
  YaxGeoFactory* _factory;
  int _noxLevel = 0;
  std::unique_ptr<Navigators> _navigators;
  std::unique_ptr<YaxPGMLiveMirrorUtilities> _liveMirrors;
  int _maxGroupLevel = 0;
  YaxRawCollint _groupLevels;
  YaxListPtrYaxBody _externalBodies;
  std::unordered_set<const YaxBody*> _externalBodySet;
  YaxListPtrYaxBody _workBodies;
  double _p1Stiffness = 1.0;
  double _p2Stiffness = 2.0;
  double _stiffnessIncrement = 1e-10;
  bool _withPublication = false;
  bool _softConstraintMode = false;
  int _mode = 0;
  std::unique_ptr<YaxCSStreamToolGM> _streamTool;
  YaxVariationalError* _error = nullptr;
  YaxListPtrYaxNoxDiagnosis _errorDiagnoses;
  YaxVariationalError* _warning = nullptr;
  YaxListPtrYaxNoxDiagnosis _warningDiagnoses;
  std::unique_ptr<YaxPersistentCellInfra> _cellInfra;
  int _increment = 0;
};
