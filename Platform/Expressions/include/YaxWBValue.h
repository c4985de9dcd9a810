// The value of a white-box expression: an integer or a real, integer 0 by default.
// Evaluation computes in doubles; integers survive only in constants and variables that hold them.
#pragma once

#include <climits>

class YaxWBValue {
 public:
  YaxWBValue() = default;
  YaxWBValue(int iValue) : _integer(iValue), _isInteger(true) {}
  YaxWBValue(double iValue) : _real(iValue), _isInteger(false) {}

  bool IsInteger() const { return _isInteger; }
  double GetAsDouble() const { return _isInteger ? static_cast<double>(_integer) : _real; }
  // A real is truncated, and saturates beyond the range of int (NaN gives 0).
  int GetAsInteger() const {
    if (_isInteger) return _integer;
    if (!(_real == _real)) return 0;
    if (_real >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (_real <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(_real);
  }

 private:
  int _integer = 0;
  double _real = 0.0;
  bool _isInteger = true;
};
