// One mirror relation of the relation services: its mirror plane, a construction geometry fixed in
// the solver, the pairs of source and image geometries it relates, and the symmetry constraints that
// tie them.
//
// Made through YaxVariationalModel::GetAssociatedVariationalBundleConstraint, which owns it; with a
// model and a mirror the constructor registers the bundle and its plane with the model (the model
// owns the plane). The bundle owns the symmetry constraints given to AddOwnedSymmetryConstraint; the
// constraints that recorded a pair are the model's.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "YaxVariationalLists.h"

class VarTezSolverContext;
class YaxGMMirror;
class YaxRuxBaseServices;
class YaxTransientCellTracker;
class YaxVarGroupLevelCursor;
class YaxVariationalModel;

class YaxVariationalBundleConstraint {
 public:
  YaxVariationalBundleConstraint(YaxVariationalModel* iModel, YaxGMMirror* iMirror,
                                 YaxRuxBaseServices* iServices, YaxTransientCellTracker* iTracker);
  virtual ~YaxVariationalBundleConstraint();
  YaxVariationalBundleConstraint(const YaxVariationalBundleConstraint&) = delete;
  YaxVariationalBundleConstraint& operator=(const YaxVariationalBundleConstraint&) = delete;

  // Records the pair of the constraint's first two geometries unless known, and registers the
  // constraint with the model; a known pair leaves the constraint with the caller.
  void AddPairSymmetryConstraint(YaxVariationalInternalConstraint* iConstraint);
  void AddOwnedSymmetryConstraint(YaxVariationalInternalConstraint* iConstraint);
  // Does an owned symmetry tie a and b, in either order, about iPlane?
  bool HasSymmetryConstraint(YaxVariationalBaseGeometry* iA, YaxVariationalBaseGeometry* iB,
                             YaxVariationalBaseGeometry* iPlane) const;
  bool ArePaired(YaxVariationalBaseGeometry* iGeometry, YaxVariationalBaseGeometry* iOther) const;
  // The other side of iGeometry's pair, or null.
  void GetImage(YaxVariationalBaseGeometry* iGeometry, YaxVariationalBaseGeometry*& oOther) const;
  // False without mirror; else gives the plane (null when the bundle was made without model).
  bool GetMirrorPlane(YaxVariationalBaseGeometry*& oPlane) const;
  // The owned symmetry constraints, then the pair constraints; oConstraints is replaced.
  void GetSymmetryConstraints(YaxListPtrYaxVariationalInternalConstraint& oConstraints) const;
  int NumberOfSymmetryConstraintsAtLevel(YaxVarGroupLevelCursor* iCursor) const;
  void AddSymmetryConstraintsAtLevel(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor);
  YaxRuxBaseServices* GetBaseServices() const { return _baseServices; }
  YaxGMMirror* GetMirror() const { return _mirror; }
  YaxTransientCellTracker* GetCellTracker() const { return _cellTracker; }
  int NumberOfPairs() const { return _sources.Size(); }

 private:
  // The position of iGeometry's pair, with whether it is the pair's source; 0 when unpaired.
  int PairPosition(const YaxVariationalBaseGeometry* iGeometry, bool& oIsSource) const;
  bool IsSkippedAtLevel(YaxVariationalInternalConstraint& iConstraint) const;

  YaxRuxBaseServices* _baseServices;
  YaxTransientCellTracker* _cellTracker;
  YaxGMMirror* _mirror;
  YaxVariationalModel* _model;
  YaxVariationalInternalGeometry* _mirrorPlane = nullptr;
  YaxListPtrYaxVariationalBaseGeometry _sources;
  YaxListPtrYaxVariationalBaseGeometry _images;
  YaxListPtrYaxVariationalInternalConstraint _pairConstraints;
  std::vector<std::unique_ptr<YaxVariationalInternalConstraint>> _symmetryConstraints;
  // First pair position of each geometry as a source and as an image.
  std::unordered_map<const YaxVariationalBaseGeometry*, int> _sourcePositions;
  std::unordered_map<const YaxVariationalBaseGeometry*, int> _imagePositions;
};

// "LENGTH" for a length parameter, "ANGLE" for an angle, else the empty text.
enum class YaxVarParameterType : int { Length = 6, Angle = 7 };
class YaxUnicodeString;
void ConvertVarParameterTypeToKnowledgeMagnitude(YaxVarParameterType iType, YaxUnicodeString& oMagnitude);
