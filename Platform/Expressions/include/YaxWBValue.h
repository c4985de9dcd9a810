// The value of a white-box expression: an integer or a real, integer 0 by default.
// Evaluation computes in doubles; integers survive only in constants and variables that hold them.
#pragma once

class YaxWBValue {
 public:
  YaxWBValue() = default;
  YaxWBValue(int iValue) : _integer(iValue), _isInteger(true) {}
  YaxWBValue(double iValue) : _real(iValue), _isInteger(false) {}

  bool IsInteger() const { return _isInteger; }
  double GetAsDouble() const { return _isInteger ? static_cast<double>(_integer) : _real; }
  int GetAsInteger() const { return _isInteger ? _integer : static_cast<int>(_real); }

 private:
  int _integer = 0;
  double _real = 0.0;
  bool _isInteger = true;
};
