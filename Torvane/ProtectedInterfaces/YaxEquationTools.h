// Equations between the values of constraints, over the platform's symbolic expressions.
//
// An equation text names constraints of a set of relation services, for example "d1 = 2*d2 + 5";
// a text that does not end its equation with ";" gets one. YaxEquationTools checks such texts
// against the services and turns them into factory equations and back; YaxEquationUtilities holds
// the steps it is made of. Both are classes of static functions. Equations made in a caller's
// factory belong to that factory; everything else is freed before a call returns. Lists given to
// fill are appended to.
#pragma once

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxRuxRelationEnum.h"
#include "YaxUnicodeString.h"

class YaxRuxBaseServices;
class YaxWBEquation;
class YaxWBExpression;
class YaxWBFactory;
class YaxWBModel;
class YaxWBVarNode;

class TORVANE_API YaxEquationTools {
 public:
  // Codes of IsValidEquation.
  enum Validity : int {
    kValid = 0,
    kNotOneEquality = 1,
    kUnknownOrInactiveRelation = 2,
    kNotHomogeneous = 3,
    kNotSimplified = 4,
    kNotLinear = 5,
  };

  // A copy of the equation with the variables of oldNames renamed to the names at the same position
  // of newNames; E_FAIL when the lists differ in length.
  static HRESULT Clone(YaxWBFactory& ioFactory, YaxWBEquation& iEquation,
                       YaxListValYaxUnicodeString& iOldNames, YaxListValYaxUnicodeString& iNewNames,
                       YaxWBEquation*& oClone);
  // The one equation of the text in the factory, simplified. With services, an angle whose
  // "AngularSector" property is 2, 3 or 4 stands for x + pi, pi - x or 2 pi - x.
  static HRESULT CreateEquationFromText(YaxWBFactory& ioFactory, YaxUnicodeString& iText,
                                        YaxWBEquation*& oEquation, YaxRuxBaseServices* iServices);
  // The factory indices of the variables of the equation; E_FAIL when it has none.
  static HRESULT FindVariablesFromEquation(YaxWBFactory& iFactory, YaxWBEquation& iEquation,
                                           YaxRawCollint& oIds);
  // The printed equation without its ";"; E_FAIL when that text is not a valid equation text.
  static HRESULT GetTextFromEquation(YaxWBFactory& iFactory, YaxWBEquation& iEquation,
                                     YaxUnicodeString& oText);
  // A Validity code. Without services, relations and units are not checked.
  static int IsValidEquation(YaxUnicodeString& iText, YaxRuxBaseServices* iServices);
  // S_OK for a linear equation with variables that all name active relations of the services.
  static HRESULT IsValidEquationText(YaxUnicodeString& iText, YaxRuxBaseServices* iServices);
};

class TORVANE_API YaxEquationUtilities {
 public:
  // Gives the variable the unit of the relation it names ("Distance", "Angle", "Unsolved").
  static void FillUnitType(YaxWBVarNode* ioNode, YaxRuxRelationEnum::RelType iType);
  // For a linear expression: appends the factory indices of its variables and then -1 to ids, and
  // their coefficients and then the constant term to coefficients.
  static void FindCoefficientsAndTerms(YaxWBExpression* iExpression, YaxRawCollint& ioIds,
                                       YaxRawColldouble& ioCoefficients);
  // Appends the factory indices of the expression's variables, in increasing order.
  static void FindWBVariables(YaxWBFactory& iFactory, YaxWBExpression* iExpression, YaxRawCollint& ioIds);
  // True when the text parses into exactly one equality; its identifier goes to id (-1 otherwise).
  static bool ParseEquation(YaxUnicodeString& iText, YaxWBModel& oModel, int& oId);
  // Fills the factory with the model's one equation and simplifies it; its identifier goes to id.
  static bool SimplifyEquation(YaxWBModel& iModel, YaxWBFactory& ioFactory, int& oId);
};
