/*
 * Produces the sequence of resolution indices at which a model is solved, with a flag that tells
 * full steps from extra ones. Construction takes the level bounds and turns the soft groups'
 * indices into one flag per bound; that reading is not renewed during the walk. The direction must
 * be set before Reset, which reads it and only prepares a pending step. Next makes the pending
 * step current and at once computes its successor through StepUpward or StepDownward, so
 * RepeatLevel only has to overwrite the pending pair.
 */
#include "YaxVarGroupLevelCursor.h"

#include <algorithm>
#include <cstddef>

#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

YaxRawCollint LevelBoundsOf(const YaxVariationalModel* iModel) {
  YaxRawCollint bounds;
  if (iModel) iModel->GetGroupLevels(bounds);
  return bounds;
}

YaxRawCollint SoftGroupIndicesOf(const YaxVariationalModel* iModel) {
  YaxRawCollint indices;
  if (!iModel) return indices;
  for (int i = 0; i < iModel->NumberOfAllGroups(); ++i)
    if (const YaxVariationalGroup* group = iModel->GetAllGroup(i); group && group->IsSoft())
      indices.Append(group->GetResolutionIndex());
  return indices;
}

}  // namespace

YaxVarGroupLevelCursor::YaxVarGroupLevelCursor(const YaxRawCollint& iLevelBounds,
                                               const YaxRawCollint& iSoftGroupIndices)
    : _softLevels(static_cast<std::size_t>(iLevelBounds.Size()), false), _bounds(iLevelBounds) {
  if (_bounds.IsEmpty()) return;
  // The list counts from 1, so Size() addresses the last bound.
  _lastBound = _bounds[_bounds.Size()];
  // A soft group lets its level's members move apart, so the extra steps on both sides of its
  // level are solved. A group past the last level (made after the bounds) marks only what exists.
  const int count = static_cast<int>(_softLevels.size());
  for (const int index : iSoftGroupIndices) {
    const int level = LevelOfIndex(_bounds, index);
    for (const int marked : {level, level + 1})
      if (marked >= 0 && marked < count) _softLevels[static_cast<std::size_t>(marked)] = true;
  }
}

YaxVarGroupLevelCursor::YaxVarGroupLevelCursor(const YaxVariationalModel* iModel)
    : YaxVarGroupLevelCursor(LevelBoundsOf(iModel), SoftGroupIndicesOf(iModel)) {}

int YaxVarGroupLevelCursor::LevelOfIndex(const YaxRawCollint& iLevelBounds, int iIndex) {
  // Relies on the bounds being increasing. With bounds 3 and 6, index 3 gives 0, index 4 gives 1
  // and index 7 gives 2, the number of bounds.
  const auto found = std::ranges::find_if(iLevelBounds, [iIndex](int iBound) { return iBound >= iIndex; });
  return static_cast<int>(found - iLevelBounds.begin());
}

int YaxVarGroupLevelCursor::BoundPosition(int iIndex) const { return _bounds.Locate(iIndex) - 1; }

bool YaxVarGroupLevelCursor::IsSoftLevel(int iLevel) const {
  return iLevel >= 0 && iLevel < static_cast<int>(_softLevels.size()) &&
         _softLevels[static_cast<std::size_t>(iLevel)];
}

void YaxVarGroupLevelCursor::Reset() {
  if (_direction == kUpward) {
    _currentIndex = _nextIndex = 0;
  } else if (_direction == kDownward && !_bounds.IsEmpty()) {
    // The last bound is one past the highest group level, where a downward walk starts.
    _currentIndex = _nextIndex = BoundPosition(_lastBound) >= 0 ? _lastBound - 1 : _lastBound;
  } else {
    return;
  }
  _currentFullStep = _nextFullStep = 1;
}

bool YaxVarGroupLevelCursor::Next() {
  // The pending step becomes current before the range test, so after a false answer the current
  // index is the one that left the range, such as -1 at the end of a downward walk.
  _currentIndex = _nextIndex;
  _currentFullStep = _nextFullStep;
  if (_currentIndex < 0 || _currentIndex > _lastBound) return false;
  if (_direction == kUpward)
    StepUpward();
  else if (_direction == kDownward)
    StepDownward();
  return true;
}

void YaxVarGroupLevelCursor::StepUpward() {
  const int bound = BoundPosition(_currentIndex + 1);
  if (bound >= 0 && _stepMode != kEveryIndexStepMode) {
    // With bounds 3 and 6 in step mode 0, the walk at index 2 goes to 3 with flag 0 when that
    // bound is flagged, else straight to 4 with flag 1.
    const bool visitExtraStep = IsSoftLevel(bound);
    _nextIndex = _currentIndex + (visitExtraStep ? 1 : 2);
    _nextFullStep = visitExtraStep ? 0 : 1;
    return;
  }
  _nextIndex = _currentIndex + 1;
  _nextFullStep = 1;
}

void YaxVarGroupLevelCursor::StepDownward() {
  // Extra steps are never solved on the way down.
  _nextIndex = _currentIndex - 1;
  // With bounds 3 and 6, the step down from 4 meets the bound 3 and goes on to 2. The step mode
  // has no say here.
  if (BoundPosition(_nextIndex) >= 0) --_nextIndex;
  _nextFullStep = 1;
}

void YaxVarGroupLevelCursor::RepeatLevel() {
  _nextIndex = _currentIndex;
  _nextFullStep = _currentFullStep;
}
