// A geometry that the library makes itself, as opposed to a user geometry that stands for a cell of
// an input body: points made on a user geometry, constructions copied from a solver geometry (mirror
// planes, symmetry axes, constructions of constraints, sheet-metal linked edges, rotation axes of
// moving sets), and copies of a platform geometry (per-group copies, transformed copies).
//
// Like a user geometry it owns its solver shadow, joins groups, is added to the solver per
// resolution level and may carry a user move, which it owns. The model owns the internal geometry
// (its internal-geometry table or its construction list), except the symmetry axes that a user
// geometry owns. A point registers itself with the model from its constructor; the other kinds are
// registered by their maker.
#pragma once

#include <memory>

#include "entities/YaxVariationalBaseGeometry.h"

class YaxMathLine;
class YaxMathTransformation;
class YaxNavigatorBase;

class YaxVariationalInternalGeometry : public YaxVariationalBaseGeometry {
 public:
  // The kinds, stored and compared by the model's other classes.
  static constexpr int kPoint = 1;
  static constexpr int kConstruction = 2;
  static constexpr int kTransformedCopy = 3;
  static constexpr int kConstraintConstruction = 4;
  static constexpr int kLinkedEdge = 5;
  static constexpr int kGroupCopy = 6;
  static constexpr int kRotationAxis = 7;

  // A point made on iOwner; iNumber is the maker's running count and is not kept.
  YaxVariationalInternalGeometry(YaxBody* iBody, YaxVariationalModel* iModel, int iNumber,
                                 YaxGeometry* iGeometry, const double iPoint[3],
                                 YaxVariationalGeometry* iOwner);
  // A construction that owns a copy of iSource.
  YaxVariationalInternalGeometry(YaxVariationalModel* iModel, const VarTezGeometry* iSource, int iKind);
  // A copy of a platform geometry: transformed (kind 3) when iTransformation is given, whose
  // transformation is the copy's own place and survives a reset; else a per-group copy (kind 6).
  YaxVariationalInternalGeometry(YaxVariationalModel* iModel, YaxBody* iBody, YaxNavigatorBase* iNavigator,
                                 YaxGeometry* iGeometry, const YaxMathTransformation* iTransformation);
  ~YaxVariationalInternalGeometry() override;

  YaxGeometry* GetGeometry() const override { return _platformGeometry; }
  void AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor, bool iFlag) override;
  void AddToSolverSession(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor,
                          bool iFlag) override;
  bool HasTransformation() override { return false; }
  void UpdateAfterLevel(int iLevel) override;
  YaxVariationalGeometry* AsVariationalGeometry() override { return nullptr; }
  YaxVariationalInternalGeometry* AsInternalGeometry() override { return this; }
  bool GetTransformation(YaxVariationalTransformation*& oTransformation) override;
  // The pulling-direction flag of its solver geometry.
  bool IsDraft() const override;
  bool GetMathPlane(YaxMathPlane& oPlane) const override;

  // Owners and incident geometries are kept for points only; any kind joins the merge group of
  // iGeometry's own implicit group.
  void AddOwnerGeometry(YaxVariationalGeometry* iGeometry);
  void AddIncidentGeometry(YaxVariationalGeometry* iGeometry);
  // The incident geometries, then the owners.
  void GetAttachedGeometries(YaxListPtrYaxVariationalGeometry& oGeometries) const;
  bool HasIncidentGeometries() const { return !_incidentGeometries.IsEmpty(); }
  bool HasSingleAttachment() const;
  // Does an incident geometry carry the group-border flag of the group builder?
  bool HasMarkedIncidentGeometry() const;
  void AddOriginalGeometry(YaxVariationalGeometry* iGeometry);
  // Replaces oGeometries by the geometries this copy stands for.
  void GetOriginalGeometries(YaxListPtrYaxVariationalGeometry& oGeometries) const;
  void AddSupportGeometry(YaxVariationalGeometry* iGeometry);
  bool AreSupportsIn(const YaxListPtrYaxVariationalGeometry* iGeometries) const;
  // Joins the first group common to all supports, when there is one.
  void JoinCommonGroupOfSupports();
  // The constraints a construction was made for are its base geometry's constraints
  // (AddConstraint, GetConstraints).
  void SetKind(int iKind) { _kind = iKind; }
  int GetKind() const { return _kind; }
  bool IsRotationAxis() const { return _kind == kRotationAxis; }
  bool IsConstraintConstruction() const { return _kind == kConstraintConstruction; }
  const double* GetPoint() const { return _point; }

  bool GetMathLine(YaxMathLine& oLine) const;
  void GetLastTezTransformation(YaxVariationalTransformation& oTransformation) const;
  // Is iOther the mirror image of this point about iPlane, within the model's tolerance?
  bool IsSymmetricPointOf(YaxVariationalBaseGeometry* iPlane, YaxVariationalBaseGeometry* iOther);

  // Replaces the user move by a copy of iMove.
  void SetUserTransformation(const YaxVariationalTransformation& iMove);
  const YaxVariationalTransformation* UserTransformation() const { return _userTransformation.get(); }
  // Follows iSource's user move (the identity when it has none).
  void SetSourceGeometry(YaxVariationalGeometry* iSource);
  void UpdateSourceTransformation();
  YaxVariationalGeometry* GetSourceGeometry() const { return _sourceGeometry; }
  bool IsAdded() const { return _isAdded; }

 protected:
  void DoReset(ResetPass& ioPass) override;
  void ResetTransformationIn(ResetPass& ioPass) override;

 private:
  // The level at which the user move is handed to the solver, -2 for none.
  int MoveLevel() const;
  void TakeSourceMove();

  YaxGeometry* _platformGeometry;
  bool _hasOwnMove = false;
  YaxNavigatorBase* _navigator = nullptr;
  double _point[3] = {0.0, 0.0, 0.0};
  bool _isAdded = false;
  int _addedLevel = -2;
  YaxVarUniqueList<YaxVariationalGeometry> _ownerGeometries;
  YaxVarUniqueList<YaxVariationalGeometry> _incidentGeometries;
  YaxListPtrYaxVariationalGeometry _copiedGeometries;
  YaxVarUniqueList<YaxVariationalGeometry> _supportGeometries;
  int _kind;
  std::unique_ptr<YaxVariationalTransformation> _userTransformation;
  YaxVariationalGeometry* _sourceGeometry = nullptr;
  std::vector<std::unique_ptr<VarTezConstraint>> _copyTies;
};
