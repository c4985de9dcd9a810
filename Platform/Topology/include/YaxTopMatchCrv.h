// The curve match: deforms one wire at one end until it joins another wire with a required
// continuity (0 touching, 1 tangent, 2 with the same curvature).
//
// Give the target and the body to match (two wires, neither of which is changed), optionally the
// junction on each as a fraction of its length from 0 to 1 (the target's first; on the body to
// match the end nearer to the target's junction is taken), the required continuity, the tolerances
// and the mode. Without junctions the nearest pair of ends is matched.
//
// GetContinuity measures the highest continuity met within the tolerances, or -1 when the ends are
// apart: between the inputs before Run, between the target and the result after a successful one.
// Run answers 0 or a failure code and raises nothing. Its result is a new wire body of the factory
// (new tag), in which only the edge at the matched end changes, and whose other end keeps its
// point, tangent and curvature; a straight edge becomes a spline when it has to. The journal of
// the top data, when there is one, receives the old cells with the new ones that replace them.
//
// The caller deletes the operator; the result belongs to the factory. The top data outlives it.
#pragma once

#include "YaxTopologyTypes.h"

class YaxTopData;

class YaxTopMatchCrv {
 public:
  // Failure codes of Run.
  static constexpr int kNotWires = 1;  // or no factory
  static constexpr int kNoContinuity = 2;
  static constexpr int kKernelFailure = 3;

  YaxTopMatchCrv(YaxGeoFactory* iFactory, YaxTopData* iTopData);

  void SetTargetBody(YaxBody* iTarget) { _target = iTarget; }
  void SetBodyToMatch(YaxBody* iBody) { _toMatch = iBody; }
  // Fractions of length from 0 to 1, the target's first.
  void SetParameters(double iTarget, double iToMatch);
  // 0, 1 or 2; 0 until set.
  void SetContinuity(int iContinuity) { _continuity = iContinuity; }
  // Gap (length), tangent angle (radians), curvature (1 / length), deviation, and one unused.
  void SetTolerances(double iGap, double iAngle, double iCurvature, double iDeviation, double iUnused = 0.0);
  // Only mode 1 is known: the matched end alone moves.
  void SetMode(int iMode) { _mode = iMode; }

  int GetContinuity() const;
  int Run();
  YaxBody* GetResult() const { return _result; }

 private:
  YaxGeoFactory* _factory;
  YaxTopData* _topData;
  YaxBody* _target = nullptr;
  YaxBody* _toMatch = nullptr;
  YaxBody* _result = nullptr;
  bool _hasParameters = false;
  double _targetParameter = 1.0;
  double _matchParameter = 0.0;
  int _continuity = 0;
  int _mode = 1;
  double _gapTolerance = 0.1;
  double _angleTolerance = 0.1;
  double _curvatureTolerance = 0.1;
  double _deviationTolerance = 0.1;
};

// A new operator, or null without a factory.
YaxTopMatchCrv* YaxCreateTopMatchCrv(YaxGeoFactory* iFactory, YaxTopData* iTopData);
