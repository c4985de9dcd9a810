/*
 * Walks the model once and files each constraint's position under the level that ComputeGroupLevel
 * answers for each sub-step, so a later lookup is one hash find. Lookups read what the last Build
 * left, and after Clear they answer empty lists. Constraints and ImplicitConstraints return
 * references into the maps, which hold only until the next Build or Clear.
 */
#include "manager/YaxVarLevelBuckets.h"

#include <algorithm>

#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

void YaxVarLevelBuckets::Build(YaxVariationalModel& iModel) {
  Clear();
  for (int i = 0; i < iModel.NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = iModel.GetConstraint(i);
    if (!constraint) continue;
    // Kept here in addition to the level buckets, because DiagnosedAt adds these at whatever level
    // it is asked for.
    if (constraint->GetMatchConstraint()) _matchConstraints.push_back(i);
    for (int bound = 0; bound < 2; ++bound)
      _constraints[bound][constraint->ComputeGroupLevel(bound != 0)].push_back(i);
  }
  for (int i = 0; i < iModel.NumberOfImplicitConstraints(); ++i)
    if (YaxVariationalInternalConstraint* constraint = iModel.GetImplicitConstraint(i))
      for (int bound = 0; bound < 2; ++bound)
        _implicitConstraints[bound][constraint->ComputeGroupLevel(bound != 0)].push_back(i);
  _geometriesAtBuild = iModel.NumberOfGeometries();
  for (int i = 0; i < _geometriesAtBuild; ++i)
    if (const YaxVariationalGeometry* geometry = iModel.GetGeometry(i); geometry && geometry->MayHaveLinks())
      _linkedGeometries.push_back(i);
  _built = true;
}

void YaxVarLevelBuckets::Clear() {
  for (int bound = 0; bound < 2; ++bound) {
    _constraints[bound].clear();
    _implicitConstraints[bound].clear();
  }
  _matchConstraints.clear();
  _linkedGeometries.clear();
  _geometriesAtBuild = 0;
  _built = false;
}

const std::vector<int>& YaxVarLevelBuckets::Find(const Buckets& iBuckets, int iLevel) {
  // A level without constraints is a normal case; the shared empty vector gives callers a valid
  // reference without inserting a key.
  static const std::vector<int> kNone;
  const auto found = iBuckets.find(iLevel);
  return found == iBuckets.end() ? kNone : found->second;
}

const std::vector<int>& YaxVarLevelBuckets::Constraints(bool iAtLevelBound, int iLevel) const {
  return Find(_constraints[iAtLevelBound ? 1 : 0], iLevel);
}

const std::vector<int>& YaxVarLevelBuckets::ImplicitConstraints(bool iAtLevelBound, int iLevel) const {
  return Find(_implicitConstraints[iAtLevelBound ? 1 : 0], iLevel);
}

std::vector<int> YaxVarLevelBuckets::DiagnosedAt(int iLevel) const {
  std::vector<int> positions = Constraints(false, iLevel);
  const std::vector<int>& atBound = Constraints(true, iLevel);
  positions.insert(positions.end(), atBound.begin(), atBound.end());
  positions.insert(positions.end(), _matchConstraints.begin(), _matchConstraints.end());
  // One position can arrive up to three times: {2, 5}, {5} and match {2} join to 2, 5, 5, 2.
  // Sorting restores model order and makes duplicates neighbours, which unique needs to leave 2,
  // 5.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  return positions;
}
