// The common base of every geometry of the variational model: the user geometry, made for one cell
// or cell manifold of an input body, and the internal geometry, made by the library itself.
//
// It links the platform geometry, its body and the model; holds the solver-side shadow
// (VarTezGeometry), made lazily, with the extra copies a geometry needs when it lies on several
// sketch planes; records the geometry's relations inside the model (symmetric geometries, partners,
// constraints, patterns, groups and the current group) and its fixation in the solver; and caches a
// few topological answers used by the move propagation.
//
// Ownership: the geometry owns every solver object it makes for itself (its main shadow, the sketch
// copies, the coincidences that tie them, the partner ties and the rigid sets it made for partners);
// a solver context only borrows them. It owns no group, pattern, constraint or other geometry. The
// model owns the geometry and deletes it through its own class.
//
// Call order: the model makes it; the manager activates it and the group builder gives it groups;
// for each resolution level the solver context calls AddToSolver, then the manager calls
// UpdateAfterLevel and reads GetTransformation; Reset before another run.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "YaxTopologyTypes.h"
#include "YaxTypes.h"
#include "YaxVariationalLists.h"
#include "entities/YaxVarEntity.h"
#include "entities/YaxVarUniqueList.h"

class VarTezGeometry;
class VarTezConstraint;
class VarTezRigidSet;
class VarTezSolverContext;
class YaxMathPlane;
class YaxNoxOutput;
class YaxVarGroupLevelCursor;
class YaxVariationalGeometry;
class YaxVariationalGroup;
class YaxVariationalInternalGeometry;
class YaxVariationalModel;
class YaxVariationalTransformation;

class YaxVariationalBaseGeometry : public YaxVarEntity {
 public:
  // Which solver geometry a fixation holds.
  static constexpr int kNotFixed = -1;
  static constexpr int kFixGeometry = 0;
  static constexpr int kFixAxis = 1;
  static constexpr int kFixCenter = 2;
  // The kind word: what derived class the geometry is.
  static constexpr int kBaseKind = 0;
  static constexpr int kUserKind = 1;
  static constexpr int kInternalKind = 2;

  // Makes the main solver geometry at once when both body and geometry are given.
  YaxVariationalBaseGeometry(YaxVariationalModel* iModel, YaxBody* iBody, YaxGeometry* iGeometry);
  ~YaxVariationalBaseGeometry() override;
  YaxVariationalBaseGeometry(const YaxVariationalBaseGeometry&) = delete;
  YaxVariationalBaseGeometry& operator=(const YaxVariationalBaseGeometry&) = delete;

  YaxVariationalGroup* AsGroup() override { return nullptr; }
  YaxVariationalBaseGeometry* AsBaseGeometry() override { return this; }
  YaxVarBaseConstraint* AsBaseConstraint() override { return nullptr; }

  // Empties the group list; the current group stays.
  virtual void RemoveAllGroups();
  virtual YaxGeometry* GetGeometry() const = 0;
  virtual YaxBody* GetBody() const { return _body; }
  virtual YaxVariationalGroup* GetGroup() const { return _currentGroup; }
  virtual void SetGroup(YaxVariationalGroup* iGroup) { _currentGroup = iGroup; }
  // Appends unless listed.
  virtual void AddGroup(YaxVariationalGroup* iGroup);
  // Copies the group list into oGroups.
  virtual void GetGroups(YaxListPtrYaxVariationalGroup& oGroups) const;
  // The moving set (kind 6) that carries the geometry, or null.
  virtual YaxVariationalGroup* GetMovingSet() const;
  // The first sheet-metal group (kinds 2 and 3), or null.
  virtual YaxVariationalGroup* GetSHMGroup() const;
  // The resolution index of the current group; without one the model's highest group level; -1
  // without model.
  virtual int GetGroupLevel() const;
  // Marks the geometry as a sketch plane: its plane shadow becomes a sketch.
  virtual void SetSketchMode();
  virtual void AddSketchElement(YaxVariationalBaseGeometry* iElement);
  virtual void AddSketchSupport(YaxVariationalBaseGeometry* iSupport);
  virtual bool IsSketch() const { return _isSketchPlane; }

  // Puts the geometry into the context of the cursor's level; iForce admits a geometry of a later
  // group level.
  virtual void AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor, bool iForce) = 0;
  virtual void AddToSolverSession(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor,
                                  bool iForce) = 0;
  virtual bool HasTransformation() = 0;
  virtual void UpdateAfterLevel(int iLevel) = 0;
  virtual YaxVariationalGeometry* AsVariationalGeometry() = 0;
  virtual YaxVariationalInternalGeometry* AsInternalGeometry() = 0;
  // Hands over a new copy of the geometry's transformation (the caller deletes it); false when it has
  // none, and oTransformation is then untouched.
  virtual bool GetTransformation(YaxVariationalTransformation*& oTransformation) = 0;
  virtual bool IsDraft() const { return false; }
  // Forgets the solver's moves of the geometry's own shadows, then resets what depends on them.
  void ResetTransformation();
  // The same, and forgets the geometry's level of this run. Each geometry is reset at most once per
  // outer call, however many paths of partners and sketches lead to it.
  void Reset();
  // The platform geometry's persistent tag, 0 without geometry.
  virtual YaxULONG32 GetGeometryTag() const;
  virtual bool GetMathPlane(YaxMathPlane& oPlane) const;

  YaxVariationalModel* GetModel() const { return _model; }
  int GetKindWord() const { return _kindWord; }

  // The main solver geometry, made on first use; null while body or geometry is missing.
  VarTezGeometry* GetVarTezGeometry();
  // The solver geometry that constraints use: for a sketch plane a plane copy tied to the sketch.
  VarTezGeometry* GetVarTezGeometryForConstraint();
  // The solver copy that lies on iSketch (the main one when iSketch is null or its support).
  VarTezGeometry* GetVarTezGeometryOnSketch(VarTezGeometry* iSketch);
  // Does the main shadow or one of the per-support copies lie on iSketch?
  bool LiesOnSketch(const VarTezGeometry* iSketch) const;
  void AddSketchCopiesToSolver(VarTezSolverContext* iContext);
  void AddPartnersToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor);

  void AddPartner(YaxVariationalBaseGeometry* iPartner);
  void RemovePartner(YaxVariationalBaseGeometry* iPartner);
  void GetPartners(YaxListPtrYaxVariationalBaseGeometry& oPartners) const;
  const YaxListPtrYaxVariationalBaseGeometry& Partners() const { return _partners.List(); }
  // Puts iNew in the place of iOld among the partners (once), or removes iOld when iNew is already a
  // partner.
  void ReplacePartner(YaxVariationalBaseGeometry* iOld, YaxVariationalBaseGeometry* iNew);
  // Appends (null ignored, duplicates kept).
  void AddSymmetricGeometry(YaxVariationalBaseGeometry* iGeometry);
  void GetSymmetricGeometries(YaxListPtrYaxVariationalBaseGeometry& oGeometries) const;
  bool HasSymmetricGeometries() const { return !_symmetricGeometries.IsEmpty(); }
  // Duplicates kept.
  void AddConstraint(YaxVariationalConstraint* iConstraint);
  void GetConstraints(YaxListPtrYaxVariationalConstraint& oConstraints) const;
  bool HasConstraints() const { return !_constraints.IsEmpty(); }
  void AddPattern(YaxVariationalPattern* iPattern);
  void GetPatterns(YaxListPtrYaxVariationalPattern& oPatterns) const;
  bool HasPatterns() const { return !_patterns.IsEmpty(); }
  void RemovePattern(YaxVariationalPattern* iPattern) { _patterns.Remove(iPattern); }

  // Removes it from the group list, and clears the current group when it was that one.
  void RemoveGroup(YaxVariationalGroup* iGroup);
  // The first implicit rigid group whose merge flag was given, or null.
  YaxVariationalGroup* GetOwnImplicitGroup() const;
  // Makes that group unless there is one; with iMerge the partners join it too.
  void CreateImplicitRigidGroup(bool iMerge);

  // iSupport: kNotFixed, kFixGeometry, kFixAxis or kFixCenter. iStiffness above 0 fixes softly with
  // that weight, otherwise rigidly.
  void SetFixity(int iSupport, double iStiffness);
  int GetFixedSupport() const { return _fixedSupport; }
  double GetStiffness() const { return _fixationStiffness; }
  bool IsFixed() const { return _fixedSupport != kNotFixed; }
  int GetOrientation() const { return _orientation; }
  void ResetTezTransformation(VarTezGeometry* iTezGeometry);
  int GetLastAddedLevel() const { return _lastAddedLevel; }
  void SetLastAddedLevel(int iLevel) { _lastAddedLevel = iLevel; }

  // Cached topological answers.
  bool IsBoundaryEdge();
  bool IsFaceInAVolume();
  bool IsInAWire();
  bool HasMovedNeighbour();
  bool IsBorderPointNextToMovedGeometry();
  bool IsFreeBorderOrSymmetricVertex(YaxVertex* iVertex);
  // The canonical type an edge between two faces can take: Line (1) or no geometry (13).
  int CanReplaceG1EdgeByLine(VarTezGeometry* iFace1, VarTezGeometry* iFace2) const;

  // The geometries whose partner or post-solving lists name this one: kept so that a replacement of
  // this geometry reaches them without a walk over the model.
  const std::vector<YaxVariationalBaseGeometry*>& GetReferrers() const { return _referrers; }
  void AddReferrer(YaxVariationalBaseGeometry* iGeometry);
  void RemoveReferrer(YaxVariationalBaseGeometry* iGeometry);

  // The set of geometries already reset by one outer Reset call.
  using ResetPass = std::unordered_set<const YaxVariationalBaseGeometry*>;
  // Resets this geometry unless the pass already did: what a geometry's reset calls on the
  // geometries it reaches.
  void ResetIn(ResetPass& ioPass);

 protected:
  // What Reset and ResetTransformation do to this geometry; both pass ioPass on to the geometries
  // they reach.
  virtual void DoReset(ResetPass& ioPass) = 0;
  virtual void ResetTransformationIn(ResetPass& ioPass) = 0;

  void SetKindWord(int iKind) { _kindWord = iKind; }
  void SetOrientationValue(int iOrientation) { _orientation = iOrientation; }
  VarTezGeometry* MainTezGeometry() const { return _tezGeometry.get(); }
  // Makes the main shadow from the platform geometry, with this geometry as its entity.
  std::unique_ptr<VarTezGeometry> MakeTezGeometry() const;
  // Replaces the main shadow in place, so that every tie that points to it follows.
  void ReshapeMainTezGeometry(VarTezGeometry&& ioShape);
  // For a derived geometry made from a solver geometry: takes it as its main shadow.
  void AdoptTezGeometry(std::unique_ptr<VarTezGeometry> iTezGeometry);
  const std::vector<std::unique_ptr<VarTezGeometry>>& SketchCopies() const { return _sketchCopies; }
  const YaxListPtrYaxVariationalBaseGeometry& SketchSupports() const { return _sketchSupports.List(); }
  const YaxListPtrYaxVariationalBaseGeometry& SketchElements() const { return _sketchElements.List(); }
  const YaxListPtrYaxVariationalGroup& Groups() const { return _groups.List(); }
  const YaxListPtrYaxVariationalBaseGeometry& SymmetricGeometries() const { return _symmetricGeometries; }
  // Copies the topological caches, fixation, orientation, relations, groups and sketch flag of
  // iSource into this geometry (a user geometry that takes an internal geometry's place).
  void CopyRelationsFrom(const YaxVariationalBaseGeometry& iSource);
  // The coincidence of iFirst with iSecond among ioTies, made there on first demand.
  static VarTezConstraint* Coincidence(std::vector<std::unique_ptr<VarTezConstraint>>& ioTies,
                                       VarTezGeometry* iFirst, VarTezGeometry* iSecond);

 private:
  enum class TriState { NotComputed, False, True };

  // Links iSupport's solver shadow as sketch support of a fresh copy of the main shadow.
  void AddSketchCopy(VarTezGeometry* iSketch);
  // The rigid set that takes a rigid-surface partner and this geometry in one block.
  VarTezRigidSet* RigidSetForPartner(YaxVariationalBaseGeometry& iPartner, VarTezSolverContext& ioContext,
                                     YaxVarGroupLevelCursor* iCursor);
  bool IsExternalBody() const;

  YaxBody* _body;
  YaxGeometry* _geometry;
  std::unique_ptr<VarTezGeometry> _tezGeometry;
  TriState _isBoundaryEdge = TriState::NotComputed;
  TriState _isFaceInAVolume = TriState::NotComputed;
  TriState _isInAWire = TriState::NotComputed;
  int _fixedSupport = kNotFixed;
  double _fixationStiffness = -1.0;
  int _orientation = 0;
  YaxVariationalModel* _model;
  int _kindWord = kBaseKind;
  YaxListPtrYaxVariationalBaseGeometry _symmetricGeometries;
  YaxVarUniqueList<YaxVariationalBaseGeometry> _partners;
  YaxListPtrYaxVariationalConstraint _constraints;
  YaxVarUniqueList<YaxVariationalPattern> _patterns;
  int _lastAddedLevel = -2;
  YaxVarUniqueList<YaxVariationalGroup> _groups;
  YaxVariationalGroup* _currentGroup = nullptr;
  bool _isSketchPlane = false;
  YaxVarUniqueList<YaxVariationalBaseGeometry> _sketchElements;
  YaxVarUniqueList<YaxVariationalBaseGeometry> _sketchSupports;
  std::vector<std::unique_ptr<VarTezGeometry>> _sketchCopies;
  std::unique_ptr<VarTezGeometry> _sketchPlaneCopy;
  std::vector<std::unique_ptr<VarTezConstraint>> _tieConstraints;
  std::vector<std::unique_ptr<VarTezConstraint>> _partnerTies;
  std::vector<std::unique_ptr<VarTezRigidSet>> _partnerRigidSets;
  std::vector<YaxVariationalBaseGeometry*> _referrers;
  std::unique_ptr<std::unordered_set<const YaxVertex*>> _freeBorderVertices;

  friend YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalBaseGeometry* iGeometry);
};

// " geometry " followed by the name of the solver geometry.
YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalBaseGeometry* iGeometry);
