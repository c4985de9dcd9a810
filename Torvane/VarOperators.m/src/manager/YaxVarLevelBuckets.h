// The constraints of a model sorted by the level at which they are solved, for both sub-steps of a
// level: built once before a walk over the levels, so that each level looks only at its own
// constraints instead of the whole model. Positions are the model's (0-based), in model order.
// Beside them, the geometries that may tie a level at all (MayHaveLinks): the others answer no
// link at any level, so an emptiness test need not ask them.
//
// The buckets hold while the groups and their resolution indices stay as they were when Build ran:
// the manager builds them after the groups are made and clears them after the walk.
#pragma once

#include <unordered_map>
#include <vector>

class YaxVarBaseConstraint;
class YaxVariationalModel;

class YaxVarLevelBuckets {
 public:
  void Build(YaxVariationalModel& iModel);
  void Clear();
  bool IsBuilt() const { return _built; }

  // The user and implicit constraints of the level for the sub-step that ComputeGroupLevel takes.
  const std::vector<int>& Constraints(bool iAtLevelBound, int iLevel) const;
  const std::vector<int>& ImplicitConstraints(bool iAtLevelBound, int iLevel) const;
  // The user constraints of the level for either sub-step, and every match constraint.
  std::vector<int> DiagnosedAt(int iLevel) const;
  // The geometries that may have links; geometries the model gains after Build, from position
  // GeometriesAtBuild() on, are not sorted and must be asked too.
  const std::vector<int>& LinkedGeometries() const { return _linkedGeometries; }
  int GeometriesAtBuild() const { return _geometriesAtBuild; }

 private:
  using Buckets = std::unordered_map<int, std::vector<int>>;
  static const std::vector<int>& Find(const Buckets& iBuckets, int iLevel);

  bool _built = false;
  Buckets _constraints[2];
  Buckets _implicitConstraints[2];
  std::vector<int> _matchConstraints;
  std::vector<int> _linkedGeometries;
  int _geometriesAtBuild = 0;
};
