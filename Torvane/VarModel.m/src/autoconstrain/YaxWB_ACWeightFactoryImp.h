// The weight factory's implementation: the variables of the candidate under analysis, the constants
// of solver constraint and geometry types and of dimensions, the intersection black box, and the
// patterns in two forms: as the host gave them (relation types, written in records) and in solver
// types (what the engine searches).
//
// Constructed, then InitializeAC (YaxCreateACWeightFactory does both). The engine loads each
// candidate with SetConstraintDescriptorToAnalyse and reads EvalWeight.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "YaxList.h"
#include "YaxTezType.h"
#include "YaxWB_ACWeightFactory.h"

class YaxBBxIsIntersecting;
class YaxCSConstraintDescr;
class YaxVariationalModel;

// A searched pattern in solver types: a constraint type and three geometry types. Geometry type 1
// stands for any geometry, constraint type 30 for none.
struct VariationalACPattern {
  YaxTezType constraint = YaxTezType::AnyConstraint;
  YaxTezType geometries[3] = {YaxTezType::Anything, YaxTezType::Anything, YaxTezType::Anything};
};

// A pattern as the host gave it.
struct VariationalRuxPattern {
  YaxRuxRelationEnum::RelType type = YaxRuxRelationEnum::UndefRelation;
  YaxRuxEnum::YaxRuxGeoType geometries[3] = {YaxRuxEnum::Any, YaxRuxEnum::Any, YaxRuxEnum::Any};
  RuxLabelType labels[3] = {RuxLabelType::Skin, RuxLabelType::Skin, RuxLabelType::Skin};
};

class YaxWB_ACWeightFactoryImp : public YaxWB_ACWeightFactory {
 public:
  static constexpr int kNbPositions = 3;

  YaxWB_ACWeightFactoryImp();
  ~YaxWB_ACWeightFactoryImp() override;

  void SetRootWeightFunction(YaxWBExpression* iRoot) override;
  void SetWeightFunctionFromString(const YaxUnicodeString& iText) override;
  YaxWBEquation* GetWeightFunction() override { return _weightFunction; }
  YaxWBExpression* IsDistance() override;
  YaxWBExpression* IsAngle() override;
  YaxWBExpression* IsParallelism() override;
  YaxWBExpression* IsPerpendicularity() override;
  YaxWBExpression* IsCoaxiality() override;
  YaxWBExpression* IsConcentricity() override;
  YaxWBExpression* IsCoincidence() override;
  YaxWBExpression* IsTangency() override;
  YaxWBExpression* IsRadius() override;
  YaxWBExpression* IsMajorRadius() override;
  YaxWBExpression* IsMinorRadius() override;
  YaxWBExpression* IsApexAngle() override;
  YaxWBExpression* IsGeom(int iPosition, YaxRuxEnum::YaxRuxGeoType iType) override;
  YaxWBExpression* IsDimension(int iPosition, int iDimension) override;
  YaxWBVariable* GetVarConstrValue() override { return _constrValue; }
  YaxWBExpression* IsIntersecting() override { return _isIntersecting; }
  void AddConstraintPattern(YaxRuxRelationEnum::RelType iType, YaxRuxEnum::YaxRuxGeoType iGeometry1,
                            RuxLabelType iLabel1, YaxRuxEnum::YaxRuxGeoType iGeometry2, RuxLabelType iLabel2,
                            YaxRuxEnum::YaxRuxGeoType iGeometry3, RuxLabelType iLabel3) override;
  void ResetPatternList() override { _tezPatterns.RemoveAll(); }
  void WriteACPatterns(YaxNoxStream& ioStream) override;
  void ReadACPatterns(YaxNoxStream& ioStream) override;

  void InitializeAC();
  // Appended to the searched patterns only, unchecked.
  void AddConstraintPatternInTezFormat(YaxTezType iConstraint, YaxTezType iGeometry1, YaxTezType iGeometry2,
                                       YaxTezType iGeometry3);
  // The weight function's value; 0 without one.
  double EvalWeight() const;
  YaxBBxIsIntersecting* GetBBxIsIntersecting() const { return _blackBox.get(); }
  // Null for a type without constant.
  YaxWBConstant* GetConstantConstrType(YaxTezType iType) const;
  YaxWBConstant* GetConstantGeomType(YaxTezType iType) const;
  short GetNbOfACPattern() const { return static_cast<short>(_tezPatterns.Size()); }
  // Walks the searched patterns: ioIterator from 0; answers the 1-based position, or 0 (outputs 0
  // and the iterator back to 0) past the last one.
  int GetNextACPattern(int& ioIterator, YaxTezType& oConstraint, YaxTezType& oGeometry1,
                       YaxTezType& oGeometry2, YaxTezType& oGeometry3) const;
  YaxWBVariable* GetVarConstrType() const { return _constrType; }
  YaxWBVariable* GetVarGeomType(int iPosition) const;
  YaxWBVariable* GetVarGeomDim(int iPosition) const;
  bool IsTangencySearched() const;
  // Loads one candidate into the variables and the black box.
  void SetConstraintDescriptorToAnalyse(const YaxCSConstraintDescr& iCandidate, YaxVariationalModel* iModel);

  // The dimension class of a solver geometry type: 0 point, 1 line, 2 circle, 2D curve or plane, 3
  // rigid curve or surface, -1 otherwise.
  static int DimensionOf(YaxTezType iType);

 protected:
  static YaxTezType ConvertVariationalConstraintToTezConstraint(YaxRuxRelationEnum::RelType iType);
  static YaxTezType ConvertVariationalGeomToTezGeom(YaxRuxEnum::YaxRuxGeoType iType, RuxLabelType iLabel);
  // Coincidence of two axes is a coaxiality: false for any other pattern.
  static bool ExceptionalConstraintConversion(const VariationalRuxPattern& iPattern,
                                              VariationalACPattern& oPattern);
  static bool IsSupportedContract(YaxRuxEnum::YaxRuxGeoType iType, RuxLabelType iLabel);
  static bool IsConstraintPatternConform(YaxTezType iConstraint, YaxTezType iGeometry1, YaxTezType iGeometry2,
                                         YaxTezType iGeometry3);

 private:
  // A new test: iVariable equals iConstant; null without either.
  YaxWBExpression* Equals(YaxWBVariable* iVariable, YaxWBConstant* iConstant);
  void ReplaceWeightFunction(YaxWBExpression* iRoot);

  YaxWBEquation* _weightFunction = nullptr;
  YaxWBVariable* _constrType = nullptr;
  YaxWBVariable* _geomTypes[kNbPositions] = {};
  YaxWBVariable* _geomDims[kNbPositions] = {};
  YaxWBVariable* _constrValue = nullptr;
  // By type, for the types that have one.
  std::vector<std::pair<YaxTezType, YaxWBConstant*>> _constrTypeConstants;
  std::vector<std::pair<YaxTezType, YaxWBConstant*>> _geomTypeConstants;
  YaxWBConstant* _dimensionConstants[4] = {};
  std::unique_ptr<YaxBBxIsIntersecting> _blackBox;
  YaxWBExpression* _isIntersecting = nullptr;
  YaxListVal<VariationalACPattern> _tezPatterns;
  YaxListVal<VariationalRuxPattern> _ruxPatterns;
};
