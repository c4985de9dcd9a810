// The default altitude law of a bend of thickness t over the angle x, built as the bend code
// builds it: (t/2) sin x above pi/2, t (1 + sin(x)/2) below -pi/2, t/2 between.
#pragma once

#include "YaxWBFactory.h"

inline YaxWBExpression* BuildAltitudeLaw(YaxWBFactory& f, YaxWBVariable* x, double t) {
  YaxWBExpression* h = f.CreateQuotient(f.CreateConstantPi(), f.CreateIntegerConstant(2));
  YaxWBExpression* m = f.CreateProduct(f.CreateIntegerConstant(-1), h);
  YaxWBExpression* T = f.CreateConstant(YaxWBValue(t));
  YaxWBExpression* half = f.CreateQuotient(T, f.CreateIntegerConstant(2));
  YaxWBExpression* s = f.CreateSin(x);
  YaxWBExpression* lower = f.CreateProduct(
      T, f.CreateSum(f.CreateIntegerConstant(1), f.CreateQuotient(s, f.CreateIntegerConstant(2))));
  return f.CreateIfThenElse(f.CreateGreater(x, h), f.CreateProduct(half, s),
                            f.CreateIfThenElse(f.CreateLess(x, m), lower, half));
}
