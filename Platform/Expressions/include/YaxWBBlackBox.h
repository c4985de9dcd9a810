// A black box: a named function that the white-box library cannot see into. It is called without
// arguments, so it is evaluated at every use and never folded or cached; its derivative is 0.
//
// The factory borrows black boxes: whoever made one deletes it, and may do so before the factory,
// which never touches a black box while it dies. The base class also serves the parser as the
// placeholder of a function that it does not know (its value is 0).
#pragma once

#include "YaxString.h"
#include "YaxWBValue.h"

class YaxWBBlackBox {
 public:
  explicit YaxWBBlackBox(const YaxTezString& iName = YaxTezString()) : _name(iName) {}
  YaxWBBlackBox(const YaxWBBlackBox&) = default;
  YaxWBBlackBox& operator=(const YaxWBBlackBox&) = default;
  virtual ~YaxWBBlackBox() = default;

  const YaxTezString& GetName() const { return _name; }
  void SetName(const YaxTezString& iName) { _name = iName; }

  // Expressions call Eval(); by default it answers Eval(YaxWBValue&), so overriding either serves.
  virtual void Eval(YaxWBValue& oValue) { oValue = YaxWBValue(0); }
  virtual double Eval() {
    YaxWBValue value;
    Eval(value);
    return value.GetAsDouble();
  }
  // True for a black box that stands for the derivative of another one.
  virtual bool IsADerivative() const { return false; }

 private:
  YaxTezString _name;
};
