// The weight factory of automatic constraining: a symbolic-equation factory that holds the weight
// function of the candidates, the variables that describe the candidate under analysis, the
// constants they are compared with, the "IsIntersecting" black box, and the patterns that say which
// constraint types are searched between which geometry types.
//
// Order of calls:
//   YaxWB_ACWeightFactory* weights = YaxCreateACWeightFactory();
//   weights->SetRootWeightFunction(weights->CreateIfThenElse(weights->IsDistance(), ...));
//   // or weights->SetWeightFunctionFromString(text), with the names ConstrType, GeomType0..2,
//   // GeomDim0..2, ConstrValue and IsIntersecting()
//   weights->AddConstraintPattern(YaxRuxRelationEnum::CoincidenceConstraint, ...);
//   manager->SetACWeightFactory(weights, owned);
//
// While a candidate is weighed, ConstrType holds its solver constraint type, GeomType i the solver
// type of its geometry i (0 for none) and GeomDim i that type's dimension (0 point, 1 line, 2
// circle, 2D curve or plane, 3 rigid curve or surface, -1 otherwise).
//
// Ownership: the caller owns the factory; every expression, variable and equation it answers is the
// factory's and dies with it.
#pragma once

#include "TorvaneExport.h"
#include "YaxRuxRelationEnum.h"
#include "YaxString.h"
#include "YaxWBFactory.h"

class YaxNoxStream;
class YaxUnicodeString;

class TORVANE_API YaxWB_ACWeightFactory : public YaxWBFactory {
 public:
  YaxWB_ACWeightFactory() = default;
  ~YaxWB_ACWeightFactory() override = default;

  // The expression becomes the root of a new weight equation, which replaces the previous one;
  // null is ignored.
  virtual void SetRootWeightFunction(YaxWBExpression* iRoot) = 0;
  // Parses the text into the weight function; a text that yields no equation changes nothing.
  virtual void SetWeightFunctionFromString(const YaxUnicodeString& iText) = 0;
  // Null until one is set.
  virtual YaxWBEquation* GetWeightFunction() = 0;
  // New tests of the candidate's constraint type.
  virtual YaxWBExpression* IsDistance() = 0;
  virtual YaxWBExpression* IsAngle() = 0;
  virtual YaxWBExpression* IsParallelism() = 0;
  virtual YaxWBExpression* IsPerpendicularity() = 0;
  virtual YaxWBExpression* IsCoaxiality() = 0;
  virtual YaxWBExpression* IsConcentricity() = 0;
  virtual YaxWBExpression* IsCoincidence() = 0;
  virtual YaxWBExpression* IsTangency() = 0;
  virtual YaxWBExpression* IsRadius() = 0;
  virtual YaxWBExpression* IsMajorRadius() = 0;
  virtual YaxWBExpression* IsMinorRadius() = 0;
  virtual YaxWBExpression* IsApexAngle() = 0;
  // Geometry iPosition (0 to 2) is of that type; null for another position.
  virtual YaxWBExpression* IsGeom(int iPosition, YaxRuxEnum::YaxRuxGeoType iType) = 0;
  // Geometry iPosition (0 to 2) has dimension iDimension (0 to 3); null outside.
  virtual YaxWBExpression* IsDimension(int iPosition, int iDimension) = 0;
  virtual YaxWBVariable* GetVarConstrValue() = 0;
  // The same expression at every call: IsIntersecting() = 1.
  virtual YaxWBExpression* IsIntersecting() = 0;
  // A relation type searched between supports of those types under those contracts. A contract that
  // the geometry type cannot carry drops the whole pattern.
  virtual void AddConstraintPattern(YaxRuxRelationEnum::RelType iType, YaxRuxEnum::YaxRuxGeoType iGeometry1,
                                    RuxLabelType iLabel1, YaxRuxEnum::YaxRuxGeoType iGeometry2,
                                    RuxLabelType iLabel2, YaxRuxEnum::YaxRuxGeoType iGeometry3,
                                    RuxLabelType iLabel3) = 0;
  // Forgets the searched patterns; the patterns as given are still written.
  virtual void ResetPatternList() = 0;
  // Long n, then per pattern: Short relation type and three times Short geometry type, Short label.
  virtual void WriteACPatterns(YaxNoxStream& ioStream) = 0;
  virtual void ReadACPatterns(YaxNoxStream& ioStream) = 0;
};

// A new initialised factory, or null when memory runs out. The caller deletes it.
TORVANE_API YaxWB_ACWeightFactory* YaxCreateACWeightFactory();
