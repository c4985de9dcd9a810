// A scalar unknown of an incremental solver: an angle (radians) or a length. It starts free and
// unbounded at the value 0. A free variable bound to a dimension is held at its value unless the
// constraints need it to change (lengths before angles); other free variables follow freely.
#pragma once

#include "YaxITezObject.h"

class YaxITezVariable : public YaxITezObject {
 public:
  enum Kind : int { Angle = 1, Length = 2 };

  // Kind 1 angle or 2 length; anything else, or a null factory, gives null.
  static YaxITezVariable* Create(YaxITezFactory* iFactory, int iKind, void* iOwner = nullptr);
  YaxTezType GetType() const override { return YaxTezType::Variable; }
  int GetKind() const { return _kind; }

  // The start value of a free variable, or the new value of a fixed one.
  void SetValue(double iValue) { _value = iValue; }
  double GetValue() const { return _value; }
  void Fix(bool iFixed = true) { _fixed = iFixed; }
  void Unfix() { _fixed = false; }
  bool IsFixed() const { return _fixed; }

  // Active bounds are hard and closed, and bind a free variable only.
  void SetBounds(double iMin, double iMax);
  void SetBoundsActive(bool iLower, bool iUpper);
  void SetBoundsActive(bool iBoth) { SetBoundsActive(iBoth, iBoth); }
  void GetBounds(double& oMin, double& oMax) const;

  // After an Update that followed a Simulate naming this variable: 1 reached its target, 2 came
  // nearer, 3 could not move; 0 otherwise.
  int GetStatus() const { return _moveStatus; }

 protected:
  YaxITezVariable(YaxITezAdvanced& iSolver, int iKind) : YaxITezObject(iSolver), _kind(iKind) {}

 private:
  friend struct tezi::Access;
  int _kind;
  double _value = 0.0;
  bool _fixed = false;
  double _min = 0.0, _max = 0.0;
  bool _minActive = false, _maxActive = false;
  int _moveStatus = 0;
};
