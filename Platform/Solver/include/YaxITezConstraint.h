// Constraints of an incremental solver. Each Create answers null, and makes nothing, when a required
// argument is null, belongs to another solver, or the pair is not supported. A constraint whose
// argument (or bound variable) is removed is ignored from then on. No constraint demands a sense:
// same or opposite directions are kept as found.
#pragma once

#include "YaxITezObject.h"
#include "YaxTypes.h"

class YaxITezGeometry;
class YaxITezPlane;
class YaxITezVariable;

class YaxITezConstraint : public YaxITezObject {
 public:
  // The status of the last Update (YaxTezStatus): 4 satisfied, 2 broken, 0 before any Update, 9
  // ignored since it lost an argument.
  int GetStatus() const { return _status; }
  // Checks the constraint at the present place, moving nothing: answers 0 when it holds (within its
  // tolerance), 2 when only its value is off, 1 otherwise. oDiscrepancy is the largest residual in
  // tolerances, oValue the measured dimension (0 without one). The pointers are unused.
  int Test(double& oDiscrepancy, double& oValue, void* iReserved1 = nullptr,
           void* iReserved2 = nullptr) const;
  bool IsIgnored() const { return _lost; }
  YaxITezObject* GetArgument(int iIndex) const { return iIndex >= 0 && iIndex < 3 ? _args[iIndex] : nullptr; }

 protected:
  YaxITezConstraint(YaxITezAdvanced& iSolver, YaxITezObject* iFirst, YaxITezObject* iSecond,
                    YaxITezObject* iThird);
  bool IsInFamily(int iCode) const override;

 private:
  friend struct tezi::Access;
  YaxITezObject* _args[3];
  bool _lost = false;
  int _status = YaxTezStatusNoRun;
};

// A constraint between leaves (type 31 matches it).
class YaxITezGeomConstraint : public YaxITezConstraint {
 protected:
  using YaxITezConstraint::YaxITezConstraint;
  bool IsInFamily(int iCode) const override;
};

// point-line, point-plane, line-plane, line-line, plane-plane; in 2D point-line and line-line.
class YaxITezCoincidence : public YaxITezGeomConstraint {
 public:
  static YaxITezCoincidence* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                    YaxITezGeometry* iSecond);
  YaxTezType GetType() const override { return YaxTezType::Coincidence; }

 private:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;
};

// Two lines (2D lines too).
class YaxITezParallelism : public YaxITezGeomConstraint {
 public:
  static YaxITezParallelism* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                    YaxITezGeometry* iSecond);
  YaxTezType GetType() const override { return YaxTezType::Parallelism; }

 private:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;
};

// Two planes.
class YaxITezPerpendicularity : public YaxITezGeomConstraint {
 public:
  static YaxITezPerpendicularity* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst,
                                         YaxITezGeometry* iSecond);
  YaxTezType GetType() const override { return YaxTezType::Perpendicularity; }

 private:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;
};

// A constraint with a value. Unbound, the value is imposed; bound to a variable, the variable is the
// dimension (several dimensions may share one).
class YaxITezDimension : public YaxITezGeomConstraint {
 public:
  double GetValue() const { return _value; }
  void SetValue(double iValue) { _value = iValue; }
  // Null unbinds. A variable of another solver is refused (false).
  bool SetVariable(YaxITezVariable* iVariable);
  YaxITezVariable* GetVariable() const { return _variable; }
  // The dimension as the present geometry measures it (radians or length units).
  HRESULT Evaluate(double& oValue) const;

 protected:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;

 private:
  friend struct tezi::Access;
  double _value = 0.0;
  YaxITezVariable* _variable = nullptr;
};

// The signed angle atan2((n1 x n2) . d, n1 . n2) of two planes about a line's direction d, modulo
// 2 pi; with two 2D lines and no third argument, counter-clockwise from the first to the second.
class YaxITezAngle : public YaxITezDimension {
 public:
  static YaxITezAngle* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst, YaxITezGeometry* iSecond,
                              YaxITezGeometry* iAxis);
  YaxTezType GetType() const override { return YaxTezType::Angle; }
  // Kept for callers that switch it; the angle is signed in every case.
  void SetOption(bool iOn) { _option = iOn ? 1 : 0; }
  void SetOption(int iOption) { _option = iOption; }
  int GetOption() const { return _option; }

 private:
  using YaxITezDimension::YaxITezDimension;
  int _option = 0;
};

// line-plane (implies parallel; signed after SetPlaneOrientation, else on its starting side),
// line-line and point-line (unsigned), and 2D point Q, point P, line: (Q - P) . direction, signed.
class YaxITezDistance : public YaxITezDimension {
 public:
  static YaxITezDistance* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst, YaxITezGeometry* iSecond,
                                 YaxITezGeometry* iThird = nullptr);
  YaxTezType GetType() const override { return YaxTezType::Distance; }
  // With the distance's plane and 1, the distance is signed, positive on the normal's side. Answers
  // false for another plane.
  bool SetPlaneOrientation(YaxITezPlane* iPlane, int iOrientation);
  bool IsOriented() const { return _oriented; }

 private:
  using YaxITezDimension::YaxITezDimension;
  friend struct tezi::Access;
  bool _oriented = false;
};

// Kinds that need curved geometry, which this solver does not have: Create answers null.
class YaxITezTangency : public YaxITezGeomConstraint {
 public:
  static YaxITezTangency* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst, YaxITezGeometry* iSecond);
  YaxTezType GetType() const override { return YaxTezType::Tangency; }

 private:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;
};

// The second point is the mirror image of the first in the plane (points and 2D points; one point
// given twice lies in the plane). Create answers null for any other kind of argument.
class YaxITezSymmetry : public YaxITezGeomConstraint {
 public:
  static YaxITezSymmetry* Create(YaxITezFactory* iFactory, YaxITezGeometry* iFirst, YaxITezGeometry* iSecond,
                                 YaxITezGeometry* iPlane);
  YaxTezType GetType() const override { return YaxTezType::Symmetry; }

 private:
  using YaxITezGeomConstraint::YaxITezGeomConstraint;
};

// Sizes of curved geometry, which this solver does not have: Create answers null.
class YaxITezRadius : public YaxITezDimension {
 public:
  static YaxITezRadius* Create(YaxITezFactory* iFactory, YaxITezGeometry* iGeometry);
  YaxTezType GetType() const override { return YaxTezType::Radius; }

 private:
  using YaxITezDimension::YaxITezDimension;
};

class YaxITezMajorRadius : public YaxITezDimension {
 public:
  static YaxITezMajorRadius* Create(YaxITezFactory* iFactory, YaxITezGeometry* iGeometry);
  YaxTezType GetType() const override { return YaxTezType::MajorRadius; }

 private:
  using YaxITezDimension::YaxITezDimension;
};

class YaxITezMinorRadius : public YaxITezDimension {
 public:
  static YaxITezMinorRadius* Create(YaxITezFactory* iFactory, YaxITezGeometry* iGeometry);
  YaxTezType GetType() const override { return YaxTezType::MinorRadius; }

 private:
  using YaxITezDimension::YaxITezDimension;
};

class YaxITezApexAngle : public YaxITezDimension {
 public:
  static YaxITezApexAngle* Create(YaxITezFactory* iFactory, YaxITezGeometry* iGeometry);
  YaxTezType GetType() const override { return YaxTezType::ApexAngle; }

 private:
  using YaxITezDimension::YaxITezDimension;
};
