// Walks the resolution indices of a variational model one solve step at a time.
//
// The group builder leaves in the model an increasing list of level bounds b[0] < ... < b[n-1].
// Level p holds the groups whose resolution index lies strictly between b[p-1] and b[p] (from 0 for
// p = 0); the index b[p] itself is the extra step between level p and level p + 1, and b[n-1] is the
// model's highest group level plus one. An extra step is a step with the full-step flag 0; it is
// visited upward only where a soft group sits on either side of it, or in step mode 2.
//
//   YaxVarGroupLevelCursor cursor(model);   // or (bounds, softIndices)
//   cursor.SetDirection(kUpward);  cursor.SetStepMode(mode);  cursor.Reset();
//   while (cursor.Next()) solve the entities at cursor.GetCurrentLevel();
//
// RepeatLevel, after a step was undone, makes the next Next answer the same step again. Entities
// read the current index, the full-step flag and the direction; a caller that asks about a chosen
// step may set the current index and flag itself.
#pragma once

#include <vector>

#include "YaxList.h"

class YaxVariationalModel;

class YaxVarGroupLevelCursor {
 public:
  static constexpr int kUpward = 0;
  static constexpr int kDownward = 1;
  // Every index is a full step, the extra steps at the bounds included.
  static constexpr int kEveryIndexStepMode = 2;

  // A walk over no level: upward it gives the single step 0.
  YaxVarGroupLevelCursor() = default;
  // iSoftGroupIndices: the resolution index of every soft group of the model.
  YaxVarGroupLevelCursor(const YaxRawCollint& iLevelBounds, const YaxRawCollint& iSoftGroupIndices);
  // On the model's level bounds and soft groups; a null model gives the walk over no level.
  explicit YaxVarGroupLevelCursor(const YaxVariationalModel* iModel);

  // The level that holds a resolution index: the first position p (0-based) with b[p] >= iIndex, or
  // the number of bounds when there is none.
  static int LevelOfIndex(const YaxRawCollint& iLevelBounds, int iIndex);

  void SetDirection(int iDirection) { _direction = iDirection; }
  void SetStepMode(int iStepMode) { _stepMode = iStepMode; }
  // Upward from index 0, or downward from the highest group level. Another direction, or downward
  // without bounds, changes nothing.
  void Reset();
  // Makes the next step current; false once the walk has left 0 .. the last bound.
  bool Next();
  void RepeatLevel();

  int GetCurrentLevel() const { return _currentIndex; }
  void SetCurrentLevel(int iIndex) { _currentIndex = iIndex; }
  // 1 for a step of group indices, 0 for the extra step at a bound.
  int GetFullStep() const { return _currentFullStep; }
  void SetFullStep(int iFullStep) { _currentFullStep = iFullStep; }
  int GetDirection() const { return _direction; }
  int GetStepMode() const { return _stepMode; }
  // b[n-1], or 0 without bounds.
  int GetLastBound() const { return _lastBound; }
  const YaxRawCollint& GetLevelBounds() const { return _bounds; }
  // Whether the extra step b[iLevel] is visited upward; false outside the levels.
  bool IsSoftLevel(int iLevel) const;

 private:
  void StepUpward();
  void StepDownward();
  // The 0-based position of iIndex among the bounds, or -1.
  int BoundPosition(int iIndex) const;

  int _currentIndex = -1;
  int _nextIndex = -1;
  int _currentFullStep = 1;
  int _nextFullStep = 1;
  int _lastBound = 0;
  std::vector<bool> _softLevels;
  int _stepMode = 0;
  int _direction = kUpward;
  YaxRawCollint _bounds;
};
