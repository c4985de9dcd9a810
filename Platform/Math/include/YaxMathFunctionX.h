// Real functions of one real variable, shared by reference count (YaxBaseUnknown).
//
// A function starts with one reference, held by whoever made it (made with new); AddRef takes
// another and Release gives one back, deleting the function with the last. A composition holds a
// reference on each of its two parts, so the caller may release them at once.
#pragma once

#include <vector>

#include "YaxBaseUnknown.h"

class YaxMathFunctionX : public YaxBaseUnknown {
 public:
  YaxMathFunctionX(const YaxMathFunctionX&) = delete;
  YaxMathFunctionX& operator=(const YaxMathFunctionX&) = delete;

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  // The value at any t.
  virtual double Eval(double iT) const = 0;
  double operator()(double iT) const { return Eval(iT); }

  // A new function t -> iOuter(iInner(t)) with one reference, or null when either part is null.
  static YaxMathFunctionX* CreateCompositionX(YaxMathFunctionX* iOuter, YaxMathFunctionX* iInner);

 protected:
  YaxMathFunctionX() = default;
  ~YaxMathFunctionX() override = default;
};

// p(t) = c0 + c1 t + ... + cn t^n, evaluated by Horner's scheme.
class YaxMathPolynomX : public YaxMathFunctionX {
 public:
  // iDegree + 1 coefficients from the constant term up; a negative degree is the zero polynomial.
  YaxMathPolynomX(int iDegree, const double* iCoefficients);
  explicit YaxMathPolynomX(std::vector<double> iCoefficients);

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

  double Eval(double iT) const override;
  int GetDegree() const { return static_cast<int>(_coefficients.size()) - 1; }
  const std::vector<double>& GetCoefficients() const { return _coefficients; }

 private:
  std::vector<double> _coefficients;
};
