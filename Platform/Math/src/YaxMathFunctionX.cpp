/*
 * Registers the meta objects of the function classes, evaluates polynomials, and chains two
 * functions into one. A composition is made only by the factory, which refuses null parts; from
 * then on it shares ownership of both by reference count, so evaluation can call them as long as
 * it exists.
 */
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
  // Private, so a Composition cannot be put on the stack or deleted by outside code through its
  // own type.
  ~Composition() override {
    _inner.Release();
    _outer.Release();
  }

  YaxMathFunctionX& _outer;
  YaxMathFunctionX& _inner;
};

}  // namespace

const YaxMetaClass* YaxMathFunctionX::MetaObject() {
  // Runs once, on the first call; the base class's meta object is fetched first because it is an
  // argument.
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(
      "YaxMathFunctionX", 1, YaxBaseUnknown::MetaObject(), "YaxNull", "Math", sizeof(YaxMathFunctionX));
  return meta;
}

const YaxMetaClass* YaxMathFunctionX::GetMetaObject() const { return MetaObject(); }

const YaxMetaClass* YaxMathPolynomX::MetaObject() {
  static const YaxMetaClass* meta = fct_RetrieveMetaObject(
      "YaxMathPolynomX", 1, YaxMathFunctionX::MetaObject(), "YaxNull", "Math", sizeof(YaxMathPolynomX));
  return meta;
}

const YaxMetaClass* YaxMathPolynomX::GetMetaObject() const { return MetaObject(); }

YaxMathFunctionX* YaxMathFunctionX::CreateCompositionX(YaxMathFunctionX* iOuter, YaxMathFunctionX* iInner) {
  if (!iOuter || !iInner) return nullptr;
  return new Composition(*iOuter, *iInner);
}

YaxMathPolynomX::YaxMathPolynomX(int iDegree, const double* iCoefficients) {
  // Reads iDegree + 1 values, lowest power first. A negative degree or a null pointer leaves no
  // coefficients, and Eval then returns 0.
  if (iDegree >= 0 && iCoefficients) _coefficients.assign(iCoefficients, iCoefficients + iDegree + 1);
}

YaxMathPolynomX::YaxMathPolynomX(std::vector<double> iCoefficients)
    : _coefficients(std::move(iCoefficients)) {}

double YaxMathPolynomX::Eval(double iT) const {
  double value = 0.0;
  // Horner's scheme from the highest power down: coefficients 1, 2, 3 at t = 2 give 3, then 8,
  // then 17.
  for (auto c = _coefficients.rbegin(); c != _coefficients.rend(); ++c) value = value * iT + *c;
  return value;
}
