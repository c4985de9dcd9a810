// Small helpers for the white-box expression tests: parse a text into a factory and set variables.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "YaxWBEquationPrinter.h"
#include "YaxWBFactory.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"

// The equations of iText filled into ioFactory, black boxes bound by name; empty when the text
// does not parse.
inline YaxRawCollint ParseInto(YaxWBFactory& ioFactory, const std::string& iText,
                               YaxWBParserMessenger* oMessenger = nullptr) {
  YaxWBModel model;
  YaxRawCollint parsed, filled;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  YaxWBParser::Parse(YaxTezString(iText), model, parsed, oMessenger ? *oMessenger : messenger, &placeholders);
  model.FillFactory(ioFactory, filled);
  for (YaxWBBlackBox* placeholder : placeholders) delete placeholder;
  return filled;
}

// The root of the single equation of iText.
inline YaxWBExpression* ParseRoot(YaxWBFactory& ioFactory, const std::string& iText) {
  const YaxRawCollint ids = ParseInto(ioFactory, iText);
  EXPECT_EQ(ids.Size(), 1) << iText;
  return ids.Size() == 1 ? ioFactory.GetEquationById(ids[1])->GetRoot() : nullptr;
}

inline void SetVariable(YaxWBFactory& ioFactory, const std::string& iName, double iValue) {
  if (YaxWBVariable* variable = ioFactory.FindVariable(YaxTezString(iName))) variable->SetValue(iValue);
}

inline std::string Printed(const YaxWBExpression* iExpression) {
  YaxTezString text;
  YaxWBEquationPrinter::Print(text, iExpression);
  return text.str();
}
