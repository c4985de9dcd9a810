// Tolerance values of a geometry factory. YaxGetDefaultTolerance() gives the defaults, which every
// computation uses when it has no factory.
//
//   resolution (the length value)  1e-3   distances
//   scale                          1000   resolution / scale is the angular tolerance; never 1
//   angular tolerance              1e-6   compared with sines (the epsilon of angle tests)
//   angle check                    1e-3   against target angles
//   model size                     1e6    parameter range of line intersections
//   angular epsilon                1e-8   solver round-off on angles, below the angular tolerance
//   linear epsilon                 1e-5   solver round-off on lengths
//
// A tolerance built from values that are not all positive is flagged in error; it still answers its
// values, and GetLinearEpsilon reports the error (YaxToleranceError) before answering.
#pragma once

class YaxTolerance {
 public:
  static constexpr double kDefaultResolution = 1.0e-3;
  static constexpr double kDefaultScale = 1000.0;
  static constexpr double kDefaultAngleCheck = 1.0e-3;
  static constexpr double kDefaultModelSize = 1.0e6;
  static constexpr double kDefaultAngularEpsilon = 1.0e-8;
  static constexpr double kDefaultLinearEpsilon = 1.0e-5;

  YaxTolerance() = default;
  YaxTolerance(double iResolution, double iScale, double iModelSize = kDefaultModelSize,
               double iAngleCheck = kDefaultAngleCheck, double iAngularEpsilon = kDefaultAngularEpsilon,
               double iLinearEpsilon = kDefaultLinearEpsilon);

  double GetResolution() const { return _resolution; }
  double LengthValue() const { return _resolution; }
  double GetScale() const { return _scale; }
  // resolution / scale.
  double GetAngularTolerance() const;
  double AngleValue() const { return GetAngularTolerance(); }
  double EpsgForAngleTest() const { return GetAngularTolerance(); }
  double GetAngleCheck() const { return _angleCheck; }
  double GetModelSize() const { return _modelSize; }
  double GetAngularEpsilon() const { return _angularEpsilon; }
  // Reports YaxToleranceError first when the object is in error.
  double GetLinearEpsilon() const;

  bool IsInError() const { return _inError; }

 private:
  double _resolution = kDefaultResolution;
  double _scale = kDefaultScale;
  double _modelSize = kDefaultModelSize;
  double _angleCheck = kDefaultAngleCheck;
  double _angularEpsilon = kDefaultAngularEpsilon;
  double _linearEpsilon = kDefaultLinearEpsilon;
  bool _inError = false;
};

// The tolerance with the default values; it lives as long as the program.
const YaxTolerance& YaxGetDefaultTolerance();
