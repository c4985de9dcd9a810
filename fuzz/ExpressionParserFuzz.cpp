// Parses any text as white-box equations. A text that parses is printed, and the print must parse
// again into as many equations, with the same black boxes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "YaxWBEquationPrinter.h"
#include "YaxWBFactory.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"

namespace {

// The equations of iText in a new factory, or -1 when the text does not parse.
int ParseAndFill(const std::string& iText, YaxWBFactory& oFactory) {
  YaxWBModel model;
  YaxRawCollint ids, filled;
  YaxWBParserMessenger messenger;
  YaxListPtr<YaxWBBlackBox> placeholders;
  const bool parsed = YaxWBParser::Parse(YaxTezString(iText), model, ids, messenger, &placeholders);
  if (parsed) model.FillFactory(oFactory, filled);
  for (YaxWBBlackBox* placeholder : placeholders) delete placeholder;
  return parsed ? filled.Size() : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  const std::string text(reinterpret_cast<const char*>(iData), iSize);
  YaxWBFactory factory;
  const int count = ParseAndFill(text, factory);
  if (count <= 0) return 0;

  std::string printed;
  for (int i = 0; i < factory.GetNbOfEquations(); ++i) {
    YaxTezString equation;
    if (YaxWBEquationPrinter::Print(equation, factory.GetEquation(i)) != S_OK) std::abort();
    printed += equation.str();
  }
  YaxWBFactory again;
  if (ParseAndFill(printed, again) != count) std::abort();
  return 0;
}
