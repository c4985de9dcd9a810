// A candidate constraint proposed by automatic constraining: a type, up to three entities (null when
// unused), the measured value and a weight. Every field is writable. The caller deletes each survivor
// of YaxConstraintSolver::DoACAddConstraint and the array with delete[].
#pragma once

#include "YaxCSEntity.h"

class YaxCSConstraintDescr {
 public:
  int type = 0;
  YaxCSEntity* entities[3] = {nullptr, nullptr, nullptr};
  double value = 0.0;
  double weight = 1.0;
  bool weightSet = false;

  void SetWeight(double iWeight) {
    weight = iWeight;
    weightSet = true;
  }
  // An unset weight counts as 1.
  double GetEffectiveWeight() const { return weightSet ? weight : 1.0; }
};

// Process-wide settings of automatic constraining, off by default. For t = 1 to 15 (constraint type
// 32 + t): whether to look for it, its weight and a propagation length; the lengths are only stored.
class YaxCSAutoConstrainingParameters {
 public:
  static constexpr int kTypeCount = 15;
  static constexpr double kShortLength = 1.0;

  bool IsActivated() const { return _active; }
  void SetUseAutoContrainingMode(int iMode) { _active = iMode != 0; }
  bool GetConstraint(int iType) const { return Valid(iType) && _on[iType]; }
  void SetConstraint(int iType, bool iOn) {
    if (Valid(iType)) _on[iType] = iOn;
  }
  double GetWeight(int iType) const { return Valid(iType) ? _weight[iType] : 1.0; }
  void SetWeight(int iType, double iWeight) {
    if (Valid(iType)) _weight[iType] = iWeight;
  }
  double GetPropagationLength(int iType) const { return Valid(iType) ? _length[iType] : _defaultLength; }
  void SetPropagationLength(int iType, double iLength) {
    if (Valid(iType)) _length[iType] = iLength;
  }
  double GetDefaultPropagationLength() const { return _defaultLength; }
  void SetDefaultPropagationLength(double iLength) { _defaultLength = iLength; }

 private:
  static bool Valid(int iType) { return iType >= 1 && iType <= kTypeCount; }
  bool _active = false;
  bool _on[kTypeCount + 1] = {};
  double _weight[kTypeCount + 1] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  double _length[kTypeCount + 1] = {kShortLength, kShortLength, kShortLength, kShortLength,
                                    kShortLength, kShortLength, kShortLength, kShortLength,
                                    kShortLength, kShortLength, kShortLength, kShortLength,
                                    kShortLength, kShortLength, kShortLength, kShortLength};
  double _defaultLength = kShortLength;
};

// The one process-wide instance.
YaxCSAutoConstrainingParameters& GetAutoConstrainingParameters();
