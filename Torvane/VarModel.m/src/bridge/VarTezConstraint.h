// The solver-side shadow of one constraint of the variational model, for the platform solver.
//
// It holds what the solver needs to state the constraint: a solver type, the solver-side geometries
// it binds, a target value with limits (both in the relation's convention), help points and
// parameters, orientations, a leading argument and a stiffness. On AddToSolver it makes the solver
// objects that express it and hands them over: a geometric constraint, a pattern (types 54, 55) or a
// linear equation (66), and the solver variable that carries its dimension when that dimension is
// free or a term of an equation.
//
// Four kinds, by constructor: ordinary (a type and up to three geometries), pattern (a reference
// line, instances, alignments, step variables), equation over variables, and equation over the
// dimensions of member constraints.
//
// Angles: for an angle between a line and a plane, or between two 2D lines, the solver measures
// factor x value + offset of the relation's angle (factor +1 or -1); values and limits are converted
// with that map, so a negative factor swaps the roles of the limits.
//
// Calls: construct; set value, limits, help data, orientations, leading argument, stiffness; add to
// a solver context, whose loading calls AddToSolver; after the solve the context calls
// SaveHelpPoints and SetSolvedFlag; at release ForgetTezObjects (the solver took them) or
// RemoveTezObjects.
//
// Ownership: the solver objects are this shadow's until a solver takes them. Geometries, members and
// variables are borrowed, except in a Duplicate, which owns the copies it made.
#pragma once

#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "VarTezEntity.h"
#include "YaxMathConstants.h"
#include "YaxTezType.h"

class VarTezGeometry;
class VarTezVariable;
class YaxCSEntity;
class YaxCSEquation;
class YaxCSGeomConstraint;
class YaxCSGeometryLeaf;
class YaxCSLinearEquation;
class YaxCSPattern;
class YaxCSVariable;
class YaxVariationalModel;

class VarTezConstraint : public VarTezEntity {
 public:
  // The geometries that an ordinary constraint states to the solver.
  static constexpr int kMaxGeometries = 3;

  // Ordinary: geometries are taken in order up to the first null one; the model is the first's.
  VarTezConstraint(YaxTezType iType, VarTezGeometry* iFirst, VarTezGeometry* iSecond = nullptr,
                   VarTezGeometry* iThird = nullptr);
  // Pattern (54 circular, 55 linear): the reference line, n instances, n-1 alignments and n-1 step
  // variables (either array may be null).
  VarTezConstraint(YaxTezType iType, VarTezGeometry* iReference, int iCount,
                   VarTezGeometry* const iGeometries[], const int* iAlignments,
                   VarTezVariable* const* iVariables);
  // Equation over variables: sum of coefficient x variable + constant = 0, within the tolerance.
  VarTezConstraint(YaxVariationalModel* iModel, YaxTezType iType, double iTolerance,
                   const std::vector<std::pair<VarTezVariable*, double>>& iTerms, double iConstant);
  // Equation over the dimensions of member constraints, which become equation members.
  VarTezConstraint(YaxTezType iType, const std::vector<std::pair<VarTezConstraint*, double>>& iTerms,
                   double iConstant);
  // The settings without the angle map, help parameters, solved flag, pattern data or solver
  // objects; an ordinary copy makes its solver constraint at once.
  VarTezConstraint(const VarTezConstraint& iOther);
  VarTezConstraint& operator=(const VarTezConstraint&) = delete;
  ~VarTezConstraint() override;

  // A copy on copies of the geometries (rigid placements included), members duplicated for an
  // equation; the duplicate owns every copy it made.
  void Duplicate(std::unique_ptr<VarTezConstraint>& oDuplicate) const;

  // Makes the solver objects when missing and hands them to the solver: 0, or the solver's code of
  // the refused add.
  int AddToSolver(YaxConstraintSolver* iSolver) override;
  YaxCSGeomConstraint* GetTezConstraint() const { return _tezConstraint.get(); }
  YaxCSLinearEquation* GetTezEquation() const { return _linearEquation.get(); }
  YaxCSPattern* GetTezPattern() const { return _tezPattern.get(); }
  // The solver variable of the dimension, made when missing and refreshed with value and limits.
  YaxCSVariable* GetTezVariable();
  // The solver variable, or null when none was made.
  YaxCSVariable* GetCSVariable() const { return _tezVariable.get(); }
  // Nulls the solver objects without deleting them (a solver took them), members too.
  void ForgetTezObjects();
  // Deletes the solver objects, members' too.
  void RemoveTezObjects();
  // Adds every solver object this shadow, its members and its variables hold now.
  void CollectTezObjects(std::unordered_set<const YaxCSEntity*>& ioObjects) const;
  // Reads help points and rigid-curve help parameters back from the solver constraint.
  void SaveHelpPoints();

  // The type of the solver constraint made, or the requested one before.
  YaxTezType GetType() const { return _solverType; }
  YaxTezType GetRequestedType() const { return _requestedType; }
  YaxVariationalModel* GetModel() const { return _model; }

  void SetValue(double iValue);
  // The value in the solver's convention.
  double GetTargetValue();
  void SetValueAsVariable() { _valueAsVariable = true; }
  void ResetValueAsVariable() { _valueAsVariable = false; }
  bool IsValueAsVariable() const { return _valueAsVariable; }
  void SetVariableValue(double iValue);
  // For an angle, converts ioValue to the solver's convention and keeps the map; answers the factor.
  double ConvertAngleValue(double& ioValue);
  void GetAngleConversion(double& oFactor, double& oOffset) const;
  // The dimension as the solver holds it (its variable, its constraint) or the converted target.
  double GetCurrentValue() const;
  // Limits in the relation's convention.
  void SetMinValue(const double& iValue);
  void SetMaxValue(const double& iValue);
  // Both limits, mapped to the solver as the value iTarget is rather than as the constraint's own
  // value. An angle's map depends on the value it converts (a line at a right angle to a plane,
  // pointing against its normal, is measured from the other side), and a dragged angle's target
  // must fall in its range: the two then share the target's map.
  void SetLimitsMappedAs(double iTarget, double iMin, double iMax);
  void GetLimits(bool& oMinSet, double& oMin, bool& oMaxSet, double& oMax) const;
  // Limits in the solver's convention, as the solver variable receives them.
  void GetSolverLimits(bool& oMinActive, double& oMin, bool& oMaxActive, double& oMax) const;
  // The model's angular tolerance for angular kinds (34, 35, 36, 38, 43), else its linear one.
  double GetTolerance() const;
  // Distance, angle, radius, major and minor radius, apex angle.
  bool IsDimensional() const;
  void GetCoefficients(std::vector<double>& oCoefficients) const { oCoefficients = _coefficients; }
  void GetMemberConstraints(std::vector<VarTezConstraint*>& oMembers) const { oMembers = _members; }
  bool IsEquationMember() const { return _equationMember; }

  void GetGeometries(std::vector<VarTezGeometry*>& oGeometries) const { oGeometries = _geometries; }
  // Three slots, all null unless the constraint has at most three geometries.
  void GetGeometries(VarTezGeometry*& oFirst, VarTezGeometry*& oSecond, VarTezGeometry*& oThird) const;
  // Replaces (index inside), appends (index = count) or, with null, removes (index inside).
  void SetGeometry(int iIndex, VarTezGeometry* iGeometry);

  // Index 1 (first geometry) or 2 (second); other indices do nothing.
  void SetHelpPoint(int iIndex, const double iPoint[3]);
  void SetHelpParameter(int iIndex, double iParameter);
  bool GetHelpPoint(int iIndex, double oPoint[3]) const;
  int GetHelpParameter(int iIndex, double& oParameter) const;
  void SetAlignment(YaxCAlignment iAlignment) { _alignment = iAlignment; }
  void SetHalfSpaces(YaxTezHalfSpace iFirst, YaxTezHalfSpace iSecond);
  void SetSurfaceOrientation(YaxTezSurfaceOrientation iOrientation) { _surfaceOrientation = iOrientation; }
  void SetTorusOrientation(YaxTezTorusOrientation iOrientation) { _torusOrientation = iOrientation; }
  void SetLeadingArgument(int iIndex);
  void ResetLeadingArgument();
  void SetStiffness(const double& iStiffness) { _stiffness = iStiffness; }
  double GetStiffness() const { return _stiffness; }
  void SetSolvedFlag(int iFlag) { _solved = iFlag; }
  int GetSolvedFlag() const { return _solved; }

 private:
  struct HelpPoint {
    bool set = false;
    double point[3] = {0.0, 0.0, 0.0};
  };
  struct HelpParameter {
    bool set = false;
    double value = 0.0;
  };

  bool IsEquation() const { return _requestedType == YaxTezType::LinearEquation; }
  bool IsPattern() const;
  VarTezGeometry* GeometryAt(int iIndex) const;
  YaxCSGeometryLeaf* LeafAt(int iIndex) const;
  void CreateTezObjects();
  void CreatePattern();
  void CreateLinearEquation();
  void CreateGeomConstraint();
  void HandSettingsToConstraint();
  void HandTorusOrientation();
  void SetLeadingInSolver(YaxConstraintSolver* iSolver);
  double ConvertedLimit(double iValue, double iMappedAs);
  void StoreMinValue(double iValue, double iMappedAs);
  void StoreMaxValue(double iValue, double iMappedAs);
  void AddEquationMember(VarTezConstraint* iMember, double iCoefficient,
                         std::unordered_set<VarTezGeometry*>& ioListed);

  YaxVariationalModel* _model = nullptr;
  YaxTezType _requestedType = YaxTezType::Nothing;
  YaxTezType _solverType = YaxTezType::Nothing;
  int _instanceCount = 0;
  std::unique_ptr<YaxCSVariable> _tezVariable;
  std::unique_ptr<YaxCSPattern> _tezPattern;
  std::unique_ptr<YaxCSGeomConstraint> _tezConstraint;
  std::unique_ptr<YaxCSLinearEquation> _linearEquation;
  std::vector<VarTezConstraint*> _members;
  std::vector<double> _coefficients;
  double _equationTolerance = 0.0;
  std::vector<VarTezGeometry*> _geometries;
  std::vector<int> _alignments;
  VarTezGeometry* _referenceGeometry = nullptr;
  std::vector<VarTezVariable*> _variables;
  bool _leading = false;
  int _leadingIndex = -1;
  bool _valueAsVariable = false;
  bool _valueSet = false;
  double _value = 0.0;
  double _angleFactor = 1.0;
  double _angleOffset = 0.0;
  int _solved = 0;
  HelpParameter _helpParameters[2];
  HelpPoint _helpPoints[2];
  double _min = -YaxTezDomainInfinity;
  double _max = YaxTezDomainInfinity;
  double _solverMin = -YaxTezDomainInfinity;
  double _solverMax = YaxTezDomainInfinity;
  bool _minSet = false;
  bool _maxSet = false;
  bool _solverMinActive = false;
  bool _solverMaxActive = false;
  double _stiffness = 0.0;
  bool _equationMember = false;
  YaxCAlignment _alignment = YaxCAlignmentAsFound;
  YaxTezHalfSpace _halfSpaces[2] = {YaxTezHalfSpaceAsFound, YaxTezHalfSpaceAsFound};
  YaxTezSurfaceOrientation _surfaceOrientation = YaxTezSurfaceOrientationAsFound;
  YaxTezTorusOrientation _torusOrientation = YaxTezTorusOrientationAsFound;
  // What a duplicate made for itself and frees with itself.
  std::vector<std::unique_ptr<VarTezGeometry>> _ownedGeometries;
  std::vector<std::unique_ptr<VarTezConstraint>> _ownedMembers;
};
