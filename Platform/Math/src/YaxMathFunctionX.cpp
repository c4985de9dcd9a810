#include "YaxMathFunctionX.h"

#include <utility>

namespace {

// t -> outer(inner(t)); holds one reference on each part.
class Composition : public YaxMathFunctionX {
 public:
  Composition(YaxMathFunctionX& iOuter, YaxMathFunctionX& iInner) : _outer(iOuter), _inner(iInner) {
    _outer.AddRef();
    _inner.AddRef();
  }
  double Eval(double iT) const override { return _outer.Eval(_inner.Eval(iT)); }

 private:
  ~Composition() override {
    _inner.Release();
    _outer.Release();
  }

  YaxMathFunctionX& _outer;
  YaxMathFunctionX& _inner;
};

}  // namespace

unsigned YaxMathFunctionX::AddRef() const { return ++_references; }

unsigned YaxMathFunctionX::Release() const {
  const unsigned left = --_references;
  if (left == 0) delete this;
  return left;
}

YaxMathFunctionX* YaxMathFunctionX::CreateCompositionX(YaxMathFunctionX* iOuter, YaxMathFunctionX* iInner) {
  if (!iOuter || !iInner) return nullptr;
  return new Composition(*iOuter, *iInner);
}

YaxMathPolynomX::YaxMathPolynomX(int iDegree, const double* iCoefficients) {
  if (iDegree >= 0 && iCoefficients) _coefficients.assign(iCoefficients, iCoefficients + iDegree + 1);
}

YaxMathPolynomX::YaxMathPolynomX(std::vector<double> iCoefficients)
    : _coefficients(std::move(iCoefficients)) {}

double YaxMathPolynomX::Eval(double iT) const {
  double value = 0.0;
  for (auto c = _coefficients.rbegin(); c != _coefficients.rend(); ++c) value = value * iT + *c;
  return value;
}
