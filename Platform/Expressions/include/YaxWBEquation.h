// An equation of a YaxWBFactory: a root expression (may be null), a type and a text. Type 0 is a
// plain function, type 1 states root = 0. The factory creates and owns equations; identifiers are
// 0 or more and never reused.
#pragma once

#include "YaxString.h"
#include "YaxTypes.h"

class YaxWBExpression;
class YaxWBFactory;
class YaxWBVariable;

enum YaxWBEquationType : int { YaxWBFunction = 0, YaxWBEquality = 1 };

class YaxWBEquation {
 public:
  YaxWBEquation(const YaxWBEquation&) = delete;
  YaxWBEquation& operator=(const YaxWBEquation&) = delete;

  int GetId() const { return _id; }
  YaxWBEquationType GetType() const { return _type; }
  YaxWBExpression* GetRoot() const { return _root; }
  // The root must belong to the equation's factory.
  void SetRoot(YaxWBExpression* iRoot) { _root = iRoot; }
  YaxWBFactory& GetFactory() const { return *_factory; }

  const YaxTezString& GetText() const { return _text; }
  void SetText(const YaxTezString& iText) { _text = iText; }

  // Replaces every occurrence of iVariable in the root by iExpression, which may contain iVariable:
  // the replacement is made once, not again inside iExpression. False without a root or variable.
  bool ReplaceVariable(YaxWBVariable* iVariable, YaxWBExpression* iExpression);

 private:
  friend class YaxWBFactory;
  YaxWBEquation(YaxWBFactory& iFactory, int iId, YaxWBExpression* iRoot, YaxWBEquationType iType)
      : _factory(&iFactory), _id(iId), _type(iType), _root(iRoot) {}

  YaxWBFactory* _factory;
  int _id;
  YaxWBEquationType _type;
  YaxWBExpression* _root;
  YaxTezString _text;
};
