/*
 * Turns equation text into equations of a factory and back, and checks whether a text is
 * acceptable as an equation. Text is parsed into a model, the model fills a factory, and the
 * equation there is simplified before its form is judged or printed. Acceptable means exactly one
 * equality that is linear or constant once simplified. When services are given, variable names are
 * looked up as relations, which supply activity, unit types and angular sectors.
 */
#include "YaxEquationTools.h"

#include <memory>
#include <vector>

#include "YaxGMRelation.h"
#include "YaxRuxBaseServices.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxWBEquation.h"
#include "YaxWBEquationPrinter.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"
#include "YaxWBHomogeneityCheck.h"
#include "YaxWBModel.h"
#include "YaxWBParser.h"
#include "YaxWBSymbolicTransformations.h"

namespace {

constexpr char32_t kEnd = U';';
constexpr const char* kAngularSector = "AngularSector";
// What the name of an angle stands for in an equation, by its angular sector.
enum AngularSector : std::uint16_t { kPlusPi = 2, kPiMinus = 3, kTwoPiMinus = 4 };

YaxTezString ToTez(const YaxUnicodeString& iText) { return YaxTezString(iText.ConvertToUTF8()); }

// The text with ";" appended, or as it is when iOnlyWhenMissing and it holds one.
YaxUnicodeString Terminated(const YaxUnicodeString& iText, bool iOnlyWhenMissing) {
  if (iOnlyWhenMissing && iText.Search(YaxUnicodeString(";")) >= 0) return iText;
  return iText + YaxUnicodeString(";");
}

// The relation that a name names, active in the committed context, or null.
YaxGMRelation* ActiveRelation(YaxRuxBaseServices& iServices, const YaxUnicodeString& iName) {
  YaxGMRelation* relation = nullptr;
  if (iServices.GetConstraintFromName(iName, relation) != S_OK || !relation) return nullptr;
  return relation->IsInactive(YaxRuxCommittedContext) ? nullptr : relation;
}

bool IsLinearOrConstant(const YaxWBExpression* iRoot) {
  return iRoot && (iRoot->IsLinear() || iRoot->IsConstant());
}

// True means that the transformations were created and run, not that the equation changed. A
// negative id sets no equation on them.
bool Simplify(YaxWBFactory& ioFactory, int iEquationId) {
  std::unique_ptr<YaxWBSymbolicTransformations> transformations(
      YaxWBSymbolicTransformations::Create(ioFactory, GetGlobalParameters().GetFullOpenLevel()));
  if (!transformations) return false;
  transformations->SetMode(YaxWBSymbolicTransformations::kSimplifyMode);
  if (iEquationId >= 0) transformations->SetEquationId(iEquationId);
  transformations->Run();
  return true;
}

// x + pi, pi - x or 2 pi - x for the sectors 2, 3 and 4; null for the others.
YaxWBExpression* SectorExpression(YaxWBFactory& ioFactory, YaxWBVariable* iVariable, std::uint16_t iSector) {
  if (iSector != kPlusPi && iSector != kPiMinus && iSector != kTwoPiMinus) return nullptr;
  YaxWBExpression* pi = ioFactory.CreateConstantPi();
  if (iSector == kPlusPi) return ioFactory.CreateSum(iVariable, pi);
  YaxWBExpression* minusX = ioFactory.CreateProduct(ioFactory.CreateConstant(YaxWBValue(-1.0)), iVariable);
  if (iSector == kPiMinus) return ioFactory.CreateSum(minusX, pi);
  return ioFactory.CreateSum(minusX, ioFactory.CreateProduct(pi, ioFactory.CreateConstant(YaxWBValue(2.0))));
}

// The angular sector of a relation; 0 when it has no such property (a null property object too).
std::uint16_t AngularSectorOf(const YaxGMRelation& iRelation) {
  YaxIProperty_var properties;
  if (iRelation.GetProperty(properties) != S_OK || !properties) return 0;
  CORBAAny value;
  // Stays 0 when the property cannot be read, and SectorExpression has no replacement for 0.
  std::uint16_t sector = 0;
  if (properties->get_property(kAngularSector, value) == S_OK) value.GetUShort(sector);
  return sector;
}

}  // namespace

// ---- utilities ----

void YaxEquationUtilities::FillUnitType(YaxWBVarNode* ioNode, YaxRuxRelationEnum::RelType iType) {
  if (!ioNode) return;
  switch (iType) {
    case YaxRuxRelationEnum::AngularConstraint:
    case YaxRuxRelationEnum::ApexAngleConstraint: ioNode->SetUnit("Angle"); return;
    case YaxRuxRelationEnum::DistanceConstraint:
    case YaxRuxRelationEnum::LengthConstraint:
    case YaxRuxRelationEnum::RadiusConstraint:
    case YaxRuxRelationEnum::MajorRadiusConstraint:
    case YaxRuxRelationEnum::MinorRadiusConstraint: ioNode->SetUnit("Distance"); return;
    default:
      // Other types within the enumeration are marked as unsolved; a value outside it leaves the
      // node as it was.
      if (iType >= YaxRuxRelationEnum::UndefRelation && iType <= YaxRuxRelationEnum::ZunMatchConstraint)
        ioNode->SetUnit("Unsolved");
  }
}

// Appends the indices in ascending order, each once however often the variable occurs. With 4
// variables in the factory and an expression that uses 3 and 1, it adds 1 and then 3.
void YaxEquationUtilities::FindWBVariables(YaxWBFactory& iFactory, YaxWBExpression* iExpression,
                                           YaxRawCollint& ioIds) {
  const int count = iFactory.GetNbOfVariables();
  if (!iExpression || count == 0) return;
  std::vector<YaxBoolean> flags(static_cast<std::size_t>(count), YaxFalse);
  iExpression->MarkVariables(flags.data());
  for (int index = 0; index < count; ++index)
    if (flags[static_cast<std::size_t>(index)]) ioIds.Append(index);
}

// Finds the coefficients by evaluation, so the expression must be linear. For 3x + 2y + 5 all
// zeros give 5, x = 1 gives 8 and y = 1 gives 7, hence the coefficients 3, 2 and 5. The variables
// are left at the value 0 afterwards.
void YaxEquationUtilities::FindCoefficientsAndTerms(YaxWBExpression* iExpression, YaxRawCollint& ioIds,
                                                    YaxRawColldouble& ioCoefficients) {
  if (!iExpression) return;
  YaxWBFactory& factory = *iExpression->GetFactory();
  // Only the variables found here: what the lists held before is the caller's.
  YaxRawCollint found;
  FindWBVariables(factory, iExpression, found);
  std::vector<YaxWBVariable*> variables;
  for (int index : found) variables.push_back(factory.GetVariable(index));
  for (YaxWBVariable* variable : variables) variable->SetValue(YaxWBValue(0.0));
  const double constant = iExpression->Eval();
  // With the others at 0, each coefficient is the value at x = 1 less the constant term.
  for (YaxWBVariable* variable : variables) {
    variable->SetValue(YaxWBValue(1.0));
    ioCoefficients.Append(iExpression->Eval() - constant);
    // Without this reset the next coefficient would include this one: in 3x + 2y + 5, y would come
    // out as 10 - 5 = 5.
    variable->SetValue(YaxWBValue(0.0));
  }
  ioIds.Append(found);
  ioCoefficients.Append(constant);
  // The id -1 stands for the constant term and keeps both lists the same length.
  ioIds.Append(-1);
}

// Accepts a text only if it yields a single equation and that equation is an equality. The id
// belongs to the model, not to a factory, and is -1 on failure.
bool YaxEquationUtilities::ParseEquation(YaxUnicodeString& iText, YaxWBModel& oModel, int& oId) {
  oId = -1;
  YaxRawCollint ids;
  YaxWBParserMessenger messenger;
  if (!YaxWBParser::Parse(ToTez(Terminated(iText, true)), oModel, ids, messenger) || ids.Size() != 1)
    return false;
  const YaxWBModelEquation* equation = oModel.GetEquation(ids[1]);
  if (!equation || equation->GetKind() != YaxWBModelEquality) return false;
  oId = ids[1];
  return true;
}

bool YaxEquationUtilities::SimplifyEquation(YaxWBModel& iModel, YaxWBFactory& ioFactory, int& oId) {
  YaxRawCollint ids;
  iModel.FillFactory(ioFactory, ids, false);
  if (ids.Size() != 1) return false;
  // Set before the simplification runs, so a caller can still reach the equation in the factory
  // when false is returned. IsValidEquation depends on this.
  oId = ids[1];
  if (!ioFactory.GetEquationById(oId)) return false;
  return Simplify(ioFactory, oId);
}

// ---- tools ----

HRESULT YaxEquationTools::Clone(YaxWBFactory& ioFactory, YaxWBEquation& iEquation,
                                YaxListValYaxUnicodeString& iOldNames, YaxListValYaxUnicodeString& iNewNames,
                                YaxWBEquation*& oClone) {
  if (iOldNames.Size() != iNewNames.Size()) return E_FAIL;
  YaxListVal<YaxTezString> oldNames, newNames;
  for (const YaxUnicodeString& name : iOldNames) oldNames.Append(ToTez(name));
  for (const YaxUnicodeString& name : iNewNames) newNames.Append(ToTez(name));
  YaxRawCollint ids, cloned;
  ids.Append(iEquation.GetId());
  if (ioFactory.Clone(ids, oldNames, newNames, cloned) != S_OK || cloned.Size() != 1) return E_FAIL;
  oClone = ioFactory.GetEquationById(cloned[1]);
  return oClone ? S_OK : E_FAIL;
}

// Angles are replaced by their sector expression before simplification, and the text is printed
// last, so the stored text shows the final form. Without services the names are kept as they
// stand.
HRESULT YaxEquationTools::CreateEquationFromText(YaxWBFactory& ioFactory, YaxUnicodeString& iText,
                                                 YaxWBEquation*& oEquation, YaxRuxBaseServices* iServices) {
  oEquation = nullptr;
  YaxWBModel model;
  YaxRawCollint parsed, filled;
  YaxWBParserMessenger messenger;
  // The parser takes ";;", so a text that ends its equation already reads the same.
  if (!YaxWBParser::Parse(ToTez(Terminated(iText, false)), model, parsed, messenger)) return E_FAIL;
  model.FillFactory(ioFactory, filled, false);
  if (filled.Size() != 1) return E_FAIL;
  YaxWBEquation* equation = ioFactory.GetEquationById(filled[1]);
  if (!equation) return E_FAIL;
  oEquation = equation;
  if (iServices) {
    // Indices are gathered before any replacement, so a variable is replaced once even though pi -
    // x contains x again.
    YaxRawCollint variables;
    FindVariablesFromEquation(ioFactory, *equation, variables);
    for (int index : variables) {
      YaxWBVariable* variable = ioFactory.GetVariable(index);
      if (!variable) continue;
      const YaxGMRelation* relation =
          ActiveRelation(*iServices, YaxUnicodeString(variable->GetStrName().str()));
      if (!relation) continue;
      if (YaxWBExpression* by = SectorExpression(ioFactory, variable, AngularSectorOf(*relation)))
        equation->ReplaceVariable(variable, by);
    }
  }
  Simplify(ioFactory, equation->GetId());
  YaxTezString printed;
  YaxWBEquationPrinter::Print(printed, equation);
  equation->SetText(printed);
  return S_OK;
}

// An equation without variables counts as a failure. The list is extended on success and left
// untouched otherwise.
HRESULT YaxEquationTools::FindVariablesFromEquation(YaxWBFactory& iFactory, YaxWBEquation& iEquation,
                                                    YaxRawCollint& oIds) {
  YaxWBExpression* root = iEquation.GetRoot();
  if (!root) return E_FAIL;
  YaxRawCollint found;
  YaxEquationUtilities::FindWBVariables(iFactory, root, found);
  if (found.IsEmpty()) return E_FAIL;
  oIds.Append(found);
  return S_OK;
}

HRESULT YaxEquationTools::GetTextFromEquation(YaxWBFactory& iFactory, YaxWBEquation& iEquation,
                                              YaxUnicodeString& oText) {
  YaxTezString printed;
  YaxWBEquationPrinter::Print(printed, &iEquation);
  oText = YaxUnicodeString(printed.str());
  oText.Strip(kEnd, YaxUnicodeString::kStripEvery);
  // The printed text must pass the parser again. The stripped ";" is put back by ParseEquation,
  // and names are not looked up because no services are passed. oText is filled even when this
  // fails.
  return IsValidEquationText(oText, nullptr) == S_OK ? S_OK : E_FAIL;
}

// The checks run in a fixed order and the first that fails decides the result. Units are compared
// only when services are given and the equation has variables, because the types come from the
// relations.
int YaxEquationTools::IsValidEquation(YaxUnicodeString& iText, YaxRuxBaseServices* iServices) {
  YaxWBModel model;
  int id = -1;
  if (!YaxEquationUtilities::ParseEquation(iText, model, id)) return kNotOneEquality;
  const YaxWBModelEquation* parsed = model.GetEquation(id);
  if (!parsed) return kNotOneEquality;
  const YaxListVal<YaxTezString> names = parsed->GetVariableNames();
  if (iServices && !names.IsEmpty()) {
    for (const YaxTezString& name : names) {
      const YaxGMRelation* relation = ActiveRelation(*iServices, YaxUnicodeString(name.str()));
      if (!relation) return kUnknownOrInactiveRelation;
      for (YaxWBVarNode* node : model.GetVarNodes(name))
        YaxEquationUtilities::FillUnitType(node, relation->GetType());
    }
    if (YaxWBHomogeneityCheck::HasFault(model, id)) return kNotHomogeneous;
  }
  YaxWBFactory factory;
  int filledId = -1;
  const bool simplified = YaxEquationUtilities::SimplifyEquation(model, factory, filledId);
  const YaxWBEquation* equation = filledId >= 0 ? factory.GetEquationById(filledId) : nullptr;
  if (!equation) return kNotSimplified;
  const bool linear = IsLinearOrConstant(equation->GetRoot());
  // A form that is not linear is reported as such whether or not the simplification ran;
  // kNotSimplified is left for a linear form that was not simplified and for a missing equation.
  if (!simplified) return linear ? kNotSimplified : kNotLinear;
  return linear ? kValid : kNotLinear;
}

// Differs from IsValidEquation in that it asks for at least one variable after simplification,
// does not compare units and gives only success or failure.
HRESULT YaxEquationTools::IsValidEquationText(YaxUnicodeString& iText, YaxRuxBaseServices* iServices) {
  YaxWBModel model;
  int id = -1;
  if (!YaxEquationUtilities::ParseEquation(iText, model, id)) return E_FAIL;
  YaxWBFactory factory;
  int filledId = -1;
  const bool simplified = YaxEquationUtilities::SimplifyEquation(model, factory, filledId);
  const YaxWBEquation* equation = filledId >= 0 ? factory.GetEquationById(filledId) : nullptr;
  if (!simplified || !equation || !IsLinearOrConstant(equation->GetRoot())) return E_FAIL;
  YaxRawCollint variables;
  YaxEquationUtilities::FindWBVariables(factory, equation->GetRoot(), variables);
  if (variables.IsEmpty()) return E_FAIL;
  if (!iServices) return S_OK;
  bool allNamed = true;
  for (int index : variables) {
    // The lookup stands before allNamed in the condition, so the remaining names are still looked
    // up after one has failed.
    const YaxWBVariable* variable = factory.GetVariable(index);
    allNamed =
        variable && ActiveRelation(*iServices, YaxUnicodeString(variable->GetStrName().str())) && allNamed;
  }
  return allNamed ? S_OK : E_FAIL;
}
