// The library's own solver constraints and patterns. Each derives from the platform class that it
// stands for. A dimension answers the solver with the target value that its creator set (-1 until
// then), whatever the geometry; the logical constraints fix a few answers of their base so that the
// solver keeps the chirality found at the start (surface orientation 0) or ignores the sense
// (alignment 1 on an angle, 0 on parallelism and perpendicularity).
//
// Made for one level's solve, handed to the solver and deleted with the level's solver objects.
#pragma once

#include "YaxCSConstraint.h"

// The target of a dimension before its creator sets one.
inline constexpr double kYaxVarTezUnsetTarget = -1.0;

class YaxVarTezDistance : public YaxCSDistance {
 public:
  YaxVarTezDistance() = default;
  YaxVarTezDistance(const YaxVarTezDistance&) = default;
  YaxVarTezDistance& operator=(const YaxVarTezDistance&) = default;
  ~YaxVarTezDistance() override = default;

  void SetTargetDistance(double iTarget) { _target = iTarget; }

  YaxTezSurfaceOrientation GetSurfaceOrientation() const override { return YaxTezSurfaceOrientationAsFound; }
  double GetDimValue() const override { return _target; }
  double GetDistance() const override { return _target; }
  void GetDistance(double& oDistance) const { oDistance = _target; }
  const double* GetDirection() const override { return nullptr; }

 private:
  double _target = kYaxVarTezUnsetTarget;
};

class YaxVarTezAngle : public YaxCSAngle {
 public:
  YaxVarTezAngle() = default;
  YaxVarTezAngle(const YaxVarTezAngle&) = default;
  YaxVarTezAngle& operator=(const YaxVarTezAngle&) = default;
  ~YaxVarTezAngle() override = default;

  // In radians.
  void SetTargetAngle(double iTarget) { _target = iTarget; }

  YaxCAlignment GetAlignment() const override { return YaxCAlignmentNone; }
  double GetDimValue() const override { return _target; }
  double GetAngle() const override { return _target; }
  void GetAngle(double& oAngle) const { oAngle = _target; }
  const double* GetAxis() const override { return nullptr; }

 private:
  double _target = kYaxVarTezUnsetTarget;
};

class YaxVarTezCoincidence : public YaxCSCoincidence {
 public:
  YaxVarTezCoincidence() = default;
  YaxVarTezCoincidence(const YaxVarTezCoincidence&) = default;
  YaxVarTezCoincidence& operator=(const YaxVarTezCoincidence&) = default;
  ~YaxVarTezCoincidence() override = default;

  YaxTezSurfaceOrientation GetSurfaceOrientation() const override { return YaxTezSurfaceOrientationAsFound; }
  YaxTezTorusOrientation GetCircleTorusOrientation() const override { return _torusOrientation; }
  // Stored here and in the base, so that a caller through either class reads back what it set.
  void SetCircleTorusOrientation(YaxTezTorusOrientation iOrientation) {
    _torusOrientation = iOrientation;
    YaxCSCoincidence::SetCircleTorusOrientation(iOrientation);
  }

 private:
  YaxTezTorusOrientation _torusOrientation = YaxTezTorusOrientationAsFound;
};

class YaxVarTezTangency : public YaxCSTangency {
 public:
  YaxVarTezTangency() = default;
  YaxVarTezTangency(const YaxVarTezTangency&) = default;
  YaxVarTezTangency& operator=(const YaxVarTezTangency&) = default;
  ~YaxVarTezTangency() override = default;

  YaxTezSurfaceOrientation GetSurfaceOrientation() const override { return YaxTezSurfaceOrientationAsFound; }
};

class YaxVarTezSymmetry : public YaxCSSymmetry {
 public:
  YaxVarTezSymmetry() = default;
  YaxVarTezSymmetry(const YaxVarTezSymmetry&) = default;
  YaxVarTezSymmetry& operator=(const YaxVarTezSymmetry&) = default;
  ~YaxVarTezSymmetry() override = default;

  YaxTezSurfaceOrientation GetSurfaceOrientation() const override { return YaxTezSurfaceOrientationAsFound; }
};

class YaxVarTezParallelism : public YaxCSParallelism {
 public:
  YaxVarTezParallelism() = default;
  YaxVarTezParallelism(const YaxVarTezParallelism&) = default;
  YaxVarTezParallelism& operator=(const YaxVarTezParallelism&) = default;
  ~YaxVarTezParallelism() override = default;

  YaxCAlignment GetAlignment() const override { return YaxCAlignmentAsFound; }
};

class YaxVarTezPerpendicularity : public YaxCSPerpendicularity {
 public:
  YaxVarTezPerpendicularity() = default;
  YaxVarTezPerpendicularity(const YaxVarTezPerpendicularity&) = default;
  YaxVarTezPerpendicularity& operator=(const YaxVarTezPerpendicularity&) = default;
  ~YaxVarTezPerpendicularity() override = default;

  YaxCAlignment GetAlignment() const override { return YaxCAlignmentAsFound; }
};

// The radius dimensions share one shape: a target, answered as the value.
template <class Base>
class YaxVarTezRadiusDimension : public Base {
 public:
  YaxVarTezRadiusDimension() = default;
  YaxVarTezRadiusDimension(const YaxVarTezRadiusDimension&) = default;
  YaxVarTezRadiusDimension& operator=(const YaxVarTezRadiusDimension&) = default;
  ~YaxVarTezRadiusDimension() override = default;

  void SetTargetRadius(double iTarget) { _target = iTarget; }

  double GetDimValue() const override { return _target; }
  // 0: the target is always available.
  virtual int GetRadius(double& oRadius) const {
    oRadius = _target;
    return 0;
  }

 private:
  double _target = kYaxVarTezUnsetTarget;
};

class YaxVarTezRadius : public YaxVarTezRadiusDimension<YaxCSRadius> {};
class YaxVarTezMajorRadius : public YaxVarTezRadiusDimension<YaxCSMajorRadius> {};
class YaxVarTezMinorRadius : public YaxVarTezRadiusDimension<YaxCSMinorRadius> {};

// The cone's half-angle, in radians.
class YaxVarTezApexAngle : public YaxCSApexAngle {
 public:
  YaxVarTezApexAngle() = default;
  YaxVarTezApexAngle(const YaxVarTezApexAngle&) = default;
  YaxVarTezApexAngle& operator=(const YaxVarTezApexAngle&) = default;
  ~YaxVarTezApexAngle() override = default;

  void SetTargetAngle(double iTarget) { _target = iTarget; }

  double GetDimValue() const override { return _target; }
  void GetAngle(double& oAngle) const { oAngle = _target; }

 private:
  double _target = kYaxVarTezUnsetTarget;
};

class YaxVarTezCircularPattern : public YaxCSCircularPattern {};
class YaxVarTezLinearPattern : public YaxCSLinearPattern {};
