// The constraints of a YaxConstraintSolver: logical ones (parallelism, coincidence ...), dimensions
// (distance, angle, radius ...), patterns and linear equations. The caller makes them, sets their
// chirality and help data (stored here, also before the constraint is added), hands them to the
// solver with AddConstraint, AddPattern or AddEquation, and deletes them after the solver.
#pragma once

#include <vector>

#include "YaxCSEntity.h"

class YaxCSGeometryLeaf;

class YaxCSConstraint : public YaxCSEntity {
 public:
  bool IsMatched(int iCode) const override;
};

// A constraint between geometries, with its chirality and help data. A help point or parameter
// is keyed by a leaf, which is only a key: it may be null or already deleted.
class YaxCSGeomConstraint : public YaxCSConstraint {
 public:
  bool IsMatched(int iCode) const override;

  void SetAlignment(YaxCAlignment iAlignment) { _alignment = iAlignment; }
  virtual YaxCAlignment GetAlignment() const { return _alignment; }
  void SetSurfaceOrientation(YaxTezSurfaceOrientation iOrientation) { _surfaceOrientation = iOrientation; }
  virtual YaxTezSurfaceOrientation GetSurfaceOrientation() const { return _surfaceOrientation; }
  YaxTezSurfaceOrientation GetStoredSurfaceOrientation() const { return _surfaceOrientation; }
  // On a distance: the other argument is in front of (1) or behind (2) this plane's normal.
  void SetHalfSpace(const YaxCSGeometryLeaf* iLeaf, YaxTezHalfSpace iHalfSpace);
  YaxTezHalfSpace GetHalfSpace(const YaxCSGeometryLeaf* iLeaf) const;

  // Leading arguments are held softly (rank set by the solver's SetConstraintLeadingSoftness).
  void SetArgLeading(int iIndex, bool iLeading);
  bool IsArgLeading(int iIndex) const;

  void UpdateHelpPoint(const YaxCSGeometryLeaf* iLeaf, const double iPoint[3]);
  void UpdateHelpParameter(const YaxCSGeometryLeaf* iLeaf, double iParameter);
  void UpdateHelpParameters(const YaxCSGeometryLeaf* iLeaf, double iU, double iV);
  bool GetHelpPoint(const YaxCSGeometryLeaf* iLeaf, double oPoint[3]) const;
  double GetHelpParameter(const YaxCSGeometryLeaf* iLeaf) const;

  // Help data, one record per key in order of first use.
  struct HelpData {
    const void* key = nullptr;
    bool hasPoint = false;
    double point[3] = {0.0, 0.0, 0.0};
    int parameterCount = 0;
    double parameters[2] = {0.0, 0.0};
  };
  const std::vector<HelpData>& GetHelpData() const { return _help; }
  void RestoreHelpData(std::vector<HelpData> iHelp) { _help = std::move(iHelp); }

 private:
  HelpData& HelpOf(const void* iKey);
  const HelpData* FindHelp(const void* iKey) const;

  YaxCAlignment _alignment = YaxCAlignmentAsFound;
  YaxTezSurfaceOrientation _surfaceOrientation = YaxTezSurfaceOrientationAsFound;
  std::vector<std::pair<const void*, YaxTezHalfSpace>> _halfSpaces;
  std::vector<int> _leading;
  std::vector<HelpData> _help;
};

class YaxCSParallelism : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Parallelism; }
};
class YaxCSPerpendicularity : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Perpendicularity; }
};
class YaxCSCoincidence : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Coincidence; }
  void SetCircleTorusOrientation(YaxTezTorusOrientation iOrientation) { _torusOrientation = iOrientation; }
  virtual YaxTezTorusOrientation GetCircleTorusOrientation() const { return _torusOrientation; }

 private:
  YaxTezTorusOrientation _torusOrientation = YaxTezTorusOrientationAsFound;
};
class YaxCSTangency : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Tangency; }
};
class YaxCSConcentricity : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Concentricity; }
};
class YaxCSCoaxiality : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Coaxiality; }
};
// (g, g', plane): g' is the unoriented mirror image of g in the plane, with equal sizes.
class YaxCSSymmetry : public YaxCSGeomConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Symmetry; }
};

// A dimension: its value is GetDimValue() unless the solver binds a variable to it.
class YaxCSGeomDimConstraint : public YaxCSGeomConstraint {
 public:
  virtual double GetDimValue() const { return _value; }
  void SetDimValue(double iValue) { _value = iValue; }

 private:
  double _value = 0.0;
};

// Measured to the skin, unsigned; with a third leaf (a line or circle), the length along it.
class YaxCSDistance : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Distance; }
  double GetDimValue() const override { return GetDistance(); }
  virtual double GetDistance() const { return YaxCSGeomDimConstraint::GetDimValue(); }
  // A direction along which the distance is measured; none by default.
  virtual const double* GetDirection() const { return nullptr; }
};

// In radians. With a third leaf the angle is signed about its direction.
class YaxCSAngle : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Angle; }
  double GetDimValue() const override { return GetAngle(); }
  virtual double GetAngle() const { return YaxCSGeomDimConstraint::GetDimValue(); }
  virtual const double* GetAxis() const { return nullptr; }
};

class YaxCSRadius : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::Radius; }
  double GetDimValue() const override {
    double radius = 0.0;
    GetRadius(radius);
    return radius;
  }
  virtual int GetRadius(double& oRadius) const {
    oRadius = YaxCSGeomDimConstraint::GetDimValue();
    return 0;
  }
};
class YaxCSMajorRadius : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::MajorRadius; }
};
class YaxCSMinorRadius : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::MinorRadius; }
};
// The cone's half-angle.
class YaxCSApexAngle : public YaxCSGeomDimConstraint {
 public:
  YaxTezType GetType() const override { return YaxTezType::ApexAngle; }
};

// Instances of one locus repeated along (55) or about (54) a line: locus i+1 is locus i moved by
// variable i. SetGeometries copies its arrays; a null leaf skips a gap.
class YaxCSPattern : public YaxCSConstraint {
 public:
  void SetGeometries(YaxCSGeometryLeaf* iLine, int iCount, YaxCSGeometryLeaf* const iLeaves[],
                     YaxCSVariable* const iSteps[], const int* iAlignments);
  YaxCSGeometryLeaf* GetLine() const { return _line; }
  const std::vector<YaxCSGeometryLeaf*>& GetLeaves() const { return _leaves; }
  const std::vector<YaxCSVariable*>& GetSteps() const { return _steps; }

 private:
  YaxCSGeometryLeaf* _line = nullptr;
  std::vector<YaxCSGeometryLeaf*> _leaves;
  std::vector<YaxCSVariable*> _steps;
};

class YaxCSCircularPattern : public YaxCSPattern {
 public:
  YaxTezType GetType() const override { return YaxTezType::CircularPattern; }
};
class YaxCSLinearPattern : public YaxCSPattern {
 public:
  YaxTezType GetType() const override { return YaxTezType::LinearPattern; }
};

class YaxCSEquation : public YaxCSConstraint {};

// sum_i coefficient_i x_i + constant = 0, within its own tolerance.
class YaxCSLinearEquation : public YaxCSEquation {
 public:
  YaxCSLinearEquation(int iCount, YaxCSVariable* const iVariables[]);
  YaxTezType GetType() const override { return YaxTezType::LinearEquation; }
  void SetLinear(double iCoefficient, int iIndex);
  void SetConstant(double iConstant) { _constant = iConstant; }
  void SetTolerance(double iTolerance) { _tolerance = iTolerance; }
  double GetConstant() const { return _constant; }
  double GetTolerance() const { return _tolerance; }
  void GetVariables(int& oCount, YaxCSVariable* const*& oVariables) const;
  const std::vector<YaxCSVariable*>& GetVariables() const { return _variables; }
  const std::vector<double>& GetCoefficients() const { return _coefficients; }

 private:
  std::vector<YaxCSVariable*> _variables;
  std::vector<double> _coefficients;
  double _constant = 0.0;
  double _tolerance = 0.0;
};
