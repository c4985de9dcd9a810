// Writes expressions and equations as text that YaxWBParser reads back into the same function:
// doubles with round-trip precision in the C locale, the variables' names (an unnamed variable
// gets "_v" and its factory index, followed by "_"s while a named variable has that name), black
// boxes as "Name()". An equation ends with ";"; one of type 1 reads "root = 0;".
#pragma once

#include "YaxString.h"
#include "YaxTypes.h"

class YaxWBEquation;
class YaxWBExpression;
class YaxWBVariable;

class YaxWBEquationPrinter {
 public:
  // E_FAIL, and an empty text, for a null equation or one without a root.
  static HRESULT Print(YaxTezString& oText, const YaxWBEquation* iEquation);
  // E_FAIL, and an empty text, for a null expression.
  static HRESULT Print(YaxTezString& oText, const YaxWBExpression* iExpression);
  // The name under which a variable prints.
  static YaxTezString PrintedName(const YaxWBVariable& iVariable);
};
