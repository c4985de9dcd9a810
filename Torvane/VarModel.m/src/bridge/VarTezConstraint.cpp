/*
 * Keeps what the model says about one constraint apart from the solver objects that express it,
 * and builds those objects when the constraint is loaded. Setters only store data here;
 * AddToSolver then makes the geometric constraint, pattern or linear equation, hands over the
 * stored settings and binds the dimension variable. Values and limits stay in the relation's
 * convention, and the angle map (factor and offset) turns them into the solver's. That map is
 * shared state which each angle conversion overwrites, so the value has to be set before the
 * limits. After a solve, help data is read back from the solver constraint, so this must happen
 * before the solver objects are forgotten or removed.
 */
#include "bridge/VarTezConstraint.h"

#include <algorithm>

#include "YaxCSConstraint.h"
#include "YaxConstraintSolver.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezVariable.h"
#include "bridge/leaves/YaxVarTezConstraints.h"
#include "frame/YaxVariationalModel.h"

namespace {

// The kinds measured against the angular tolerance.
bool IsAngularKind(YaxTezType iType) {
  // Parallelism, perpendicularity and tangency carry no dimension, yet their error is an angle, so
  // they belong here and not in IsDimensionType.
  return iType == YaxTezType::Angle || iType == YaxTezType::Parallelism ||
         iType == YaxTezType::Perpendicularity || iType == YaxTezType::Tangency ||
         iType == YaxTezType::ApexAngle;
}

// GetCurrentValue relies on this list before it casts a solver constraint to the dimensional
// class, so a type added here must really be of that class.
bool IsDimensionType(YaxTezType iType) {
  return iType == YaxTezType::Distance || iType == YaxTezType::Angle || iType == YaxTezType::Radius ||
         iType == YaxTezType::MajorRadius || iType == YaxTezType::MinorRadius ||
         iType == YaxTezType::ApexAngle;
}

// Without a model both tolerances stay 0.
double ToleranceOf(YaxVariationalModel* iModel, YaxTezType iType) {
  double linear = 0.0;
  double angular = 0.0;
  if (iModel) iModel->GetTezTolerances(linear, angular);
  return IsAngularKind(iType) ? angular : linear;
}

// A help point or parameter index (1 or 2) as a slot, or -1.
int SlotOf(int iIndex) { return iIndex == 1 || iIndex == 2 ? iIndex - 1 : -1; }

// Appends each geometry that ioListed does not hold yet, in order.
void AppendUnlisted(const std::vector<VarTezGeometry*>& iGeometries, std::vector<VarTezGeometry*>& ioList,
                    std::unordered_set<VarTezGeometry*>& ioListed) {
  // The insert reports whether the geometry was new, so the set does the lookup while the vector
  // keeps the order of first appearance.
  for (VarTezGeometry* geometry : iGeometries) {
    if (ioListed.insert(geometry).second) ioList.push_back(geometry);
  }
}

bool IsRigidCurve(const VarTezGeometry* iGeometry) {
  if (!iGeometry) return false;
  const YaxTezType type = iGeometry->GetType();
  return type == YaxTezType::Curve || type == YaxTezType::Curve2D;
}

}  // namespace

// ---- Construction

VarTezConstraint::VarTezConstraint(YaxTezType iType, VarTezGeometry* iFirst, VarTezGeometry* iSecond,
                                   VarTezGeometry* iThird)
    : VarTezEntity(Constraint), _requestedType(iType), _solverType(iType) {
  // Stopping at the first null keeps the slots contiguous: (A, null, C) stores A alone.
  for (VarTezGeometry* geometry : {iFirst, iSecond, iThird}) {
    if (!geometry) break;
    _geometries.push_back(geometry);
  }
  if (!_geometries.empty()) _model = _geometries.front()->GetModel();
}

// A negative count is taken as 0. Steps lie between neighbouring instances, so 4 instances read 3
// alignments and 3 variables, and 0 instances read none rather than -1. The caller's arrays must
// be at least that long.
VarTezConstraint::VarTezConstraint(YaxTezType iType, VarTezGeometry* iReference, int iCount,
                                   VarTezGeometry* const iGeometries[], const int* iAlignments,
                                   VarTezVariable* const* iVariables)
    : VarTezEntity(Constraint),
      _requestedType(iType),
      _solverType(iType),
      _instanceCount(std::max(iCount, 0)),
      _referenceGeometry(iReference) {
  if (iGeometries) _geometries.assign(iGeometries, iGeometries + _instanceCount);
  const int steps = std::max(_instanceCount - 1, 0);
  if (iAlignments) _alignments.assign(iAlignments, iAlignments + steps);
  if (iVariables) _variables.assign(iVariables, iVariables + steps);
  if (iReference) _model = iReference->GetModel();
}

VarTezConstraint::VarTezConstraint(YaxVariationalModel* iModel, YaxTezType, double iTolerance,
                                   const std::vector<std::pair<VarTezVariable*, double>>& iTerms,
                                   double iConstant)
    : VarTezEntity(Constraint),
      _model(iModel),
      _requestedType(YaxTezType::LinearEquation),
      _solverType(YaxTezType::LinearEquation),
      _equationTolerance(iTolerance) {
  // A null variable is dropped together with its coefficient, so that position i in one list still
  // matches position i in the other.
  for (const auto& [variable, coefficient] : iTerms) {
    if (!variable) continue;
    _variables.push_back(variable);
    _coefficients.push_back(coefficient);
  }
  // The constant goes last, just past the coefficients. Terms (a, 2) and (b, -1) with constant 5
  // store {2, -1, 5}, and CreateLinearEquation finds the 5 at index 2, the number of variables.
  _coefficients.push_back(iConstant);
}

VarTezConstraint::VarTezConstraint(YaxTezType,
                                   const std::vector<std::pair<VarTezConstraint*, double>>& iTerms,
                                   double iConstant)
    : VarTezEntity(Constraint),
      _requestedType(YaxTezType::LinearEquation),
      _solverType(YaxTezType::LinearEquation) {
  // One set serves all the members, so a geometry that two of them share is listed once.
  std::unordered_set<VarTezGeometry*> listed;
  for (const auto& [member, coefficient] : iTerms) {
    if (member) AddEquationMember(member, coefficient, listed);
  }
  _coefficients.push_back(iConstant);
}

void VarTezConstraint::AddEquationMember(VarTezConstraint* iMember, double iCoefficient,
                                         std::unordered_set<VarTezGeometry*>& ioListed) {
  _members.push_back(iMember);
  // The flag makes the member's own AddToSolver provide a solver variable for its dimension, even
  // when its value is not free.
  iMember->_equationMember = true;
  AppendUnlisted(iMember->_geometries, _geometries, ioListed);
  _coefficients.push_back(iCoefficient);
  // Model and tolerance are overwritten at each call, so those of the last member stand. The
  // tolerance is angular or linear according to that member's solver type.
  _model = iMember->_model;
  _equationTolerance = ToleranceOf(_model, iMember->_solverType);
}

VarTezConstraint::VarTezConstraint(const VarTezConstraint& iOther)
    : VarTezEntity(iOther),
      _model(iOther._model),
      _requestedType(iOther._requestedType),
      _solverType(iOther._solverType),
      _geometries(iOther._geometries),
      _leading(iOther._leading),
      _leadingIndex(iOther._leadingIndex),
      _valueAsVariable(iOther._valueAsVariable),
      _valueSet(iOther._valueSet),
      _value(iOther._value),
      _min(iOther._min),
      _max(iOther._max),
      _solverMin(iOther._solverMin),
      _solverMax(iOther._solverMax),
      _minSet(iOther._minSet),
      _maxSet(iOther._maxSet),
      _solverMinActive(iOther._solverMinActive),
      _solverMaxActive(iOther._solverMaxActive),
      _stiffness(iOther._stiffness),
      _alignment(iOther._alignment),
      _surfaceOrientation(iOther._surfaceOrientation),
      _torusOrientation(iOther._torusOrientation) {
  std::copy(std::begin(iOther._helpPoints), std::end(iOther._helpPoints), _helpPoints);
  std::copy(std::begin(iOther._halfSpaces), std::end(iOther._halfSpaces), _halfSpaces);
  // A copied equation points to the same members as the original; only Duplicate gives it members
  // of its own.
  if (IsEquation()) {
    _coefficients = iOther._coefficients;
    _members = iOther._members;
    _equationTolerance = iOther._equationTolerance;
  } else {
    _tezConstraint.reset(YaxVarGeoTools::CreateTezConstraint(_model, _requestedType, _value, GeometryAt(0),
                                                             GeometryAt(1), GeometryAt(2), nullptr));
  }
}

VarTezConstraint::~VarTezConstraint() = default;

void VarTezConstraint::Duplicate(std::unique_ptr<VarTezConstraint>& oDuplicate) const {
  auto duplicate = std::make_unique<VarTezConstraint>(*this);
  // The copy constructor has just copied the borrowed pointers. They are cleared so that the
  // duplicate refers only to the copies made below.
  duplicate->_geometries.clear();
  duplicate->_members.clear();
  if (!IsEquation()) {
    for (VarTezGeometry* geometry : _geometries) {
      // A copy leaves the rigid placement behind; the duplicate must measure where the shape is now.
      auto copy = std::make_unique<VarTezGeometry>(*geometry);
      copy->SetRigidPlacement(geometry->GetRigidPlacement());
      duplicate->_geometries.push_back(copy.get());
      duplicate->_ownedGeometries.push_back(std::move(copy));
    }
  } else {
    // Each member duplicates its own geometries, so one that two members share ends up as two
    // separate copies here.
    std::unordered_set<VarTezGeometry*> listed;
    for (VarTezConstraint* member : _members) {
      if (!member) continue;
      std::unique_ptr<VarTezConstraint> memberCopy;
      member->Duplicate(memberCopy);
      // The raw pointer is taken before the move below, which leaves memberCopy null.
      duplicate->_members.push_back(memberCopy.get());
      AppendUnlisted(memberCopy->_geometries, duplicate->_geometries, listed);
      duplicate->_ownedMembers.push_back(std::move(memberCopy));
    }
  }
  oDuplicate = std::move(duplicate);
}

// ---- Queries

bool VarTezConstraint::IsPattern() const {
  return _requestedType == YaxTezType::CircularPattern || _requestedType == YaxTezType::LinearPattern;
}

// Null for an index out of range lets callers ask for all three slots without checking the count:
// a constraint on two geometries passes null as its third.
VarTezGeometry* VarTezConstraint::GeometryAt(int iIndex) const {
  return iIndex >= 0 && iIndex < static_cast<int>(_geometries.size()) ? _geometries[iIndex] : nullptr;
}

YaxCSGeometryLeaf* VarTezConstraint::LeafAt(int iIndex) const {
  VarTezGeometry* geometry = GeometryAt(iIndex);
  return geometry ? geometry->GetCSGeometryLeaf() : nullptr;
}

// Uses the type of the solver constraint once one is made, whereas IsDimensional looks at the
// requested type, so the two can rest on different types.
double VarTezConstraint::GetTolerance() const { return ToleranceOf(_model, _solverType); }

bool VarTezConstraint::IsDimensional() const { return IsDimensionType(_requestedType); }

void VarTezConstraint::GetGeometries(VarTezGeometry*& oFirst, VarTezGeometry*& oSecond,
                                     VarTezGeometry*& oThird) const {
  oFirst = oSecond = oThird = nullptr;
  if (_requestedType == YaxTezType::Point || _geometries.size() > kMaxGeometries) return;
  oFirst = GeometryAt(0);
  oSecond = GeometryAt(1);
  oThird = GeometryAt(2);
}

void VarTezConstraint::SetGeometry(int iIndex, VarTezGeometry* iGeometry) {
  const int count = static_cast<int>(_geometries.size());
  if (iIndex < 0 || iIndex > count) return;
  if (!iGeometry) {
    // Later geometries move down a slot: removing index 0 from {A, B} leaves B in slot 0, where
    // the help point and half space of the first geometry now apply to it.
    if (iIndex < count) _geometries.erase(_geometries.begin() + iIndex);
  } else if (iIndex < count) {
    _geometries[iIndex] = iGeometry;
  } else {
    _geometries.push_back(iGeometry);
  }
}

// ---- Values and limits

void VarTezConstraint::SetValue(double iValue) {
  _value = iValue;
  _valueSet = true;
}

// Converts in place and, as a side effect, replaces the stored map. For types other than an angle
// the value is untouched and the map keeps its initial factor 1 and offset 0, so limits pass
// through unchanged.
double VarTezConstraint::ConvertAngleValue(double& ioValue) {
  if (_requestedType == YaxTezType::Angle)
    YaxVarGeoTools::ConvertAngleValue(_model, GeometryAt(0), GeometryAt(1), GeometryAt(2), ioValue,
                                      &_angleFactor, &_angleOffset);
  return _angleFactor;
}

void VarTezConstraint::GetAngleConversion(double& oFactor, double& oOffset) const {
  oFactor = _angleFactor;
  oOffset = _angleOffset;
}

// Not const because the conversion refreshes the angle map; the stored value itself stays in the
// relation's convention.
double VarTezConstraint::GetTargetValue() {
  double value = _value;
  ConvertAngleValue(value);
  return value;
}

// Writes to the solver variable alone. Without one the value is dropped, and the next
// GetTezVariable overwrites it with the target value.
void VarTezConstraint::SetVariableValue(double iValue) {
  if (_tezVariable) _tezVariable->SetValue(iValue);
}

double VarTezConstraint::GetCurrentValue() const {
  // A free dimension or a pattern is read from the variable only, with 0 when none was made yet.
  if (_valueAsVariable || _tezPattern) return _tezVariable ? _tezVariable->GetValue() : 0.0;
  if (_tezConstraint) {
    // Constraints without a dimension, such as a parallelism, answer 0; the test also guards the
    // cast below.
    if (!IsDimensionType(_tezConstraint->GetType())) return 0.0;
    return static_cast<const YaxCSGeomDimConstraint*>(_tezConstraint.get())->GetDimValue();
  }
  // Nothing is in the solver yet, so the target is converted here, without keeping the map, which
  // a const method could not store.
  double value = _value;
  if (_requestedType == YaxTezType::Angle)
    YaxVarGeoTools::ConvertAngleValue(_model, GeometryAt(0), GeometryAt(1), GeometryAt(2), value);
  return value;
}

// A limit in the solver's convention, by the linear map of a value of the constraint (its own, or a
// dragged target). Converting the limit itself would fold it like a single angle, and a line-plane
// range [-pi, pi] would then shut out every solver angle below pi/2.
double VarTezConstraint::ConvertedLimit(double iValue, double iMappedAs) {
  // iMappedAs is a local copy: its converted value is thrown away and only the factor and offset
  // it leaves behind are used.
  ConvertAngleValue(iMappedAs);
  // With factor -1 and offset pi/2, for example, the range [-pi, pi] gives 3pi/2 for its minimum
  // and -pi/2 for its maximum, so the two ends change places.
  return _angleFactor * iValue + _angleOffset;
}

void VarTezConstraint::SetLimitsMappedAs(double iTarget, double iMin, double iMax) {
  StoreMinValue(iMin, iTarget);
  StoreMaxValue(iMax, iTarget);
}

void VarTezConstraint::SetMinValue(const double& iValue) { StoreMinValue(iValue, _value); }

void VarTezConstraint::SetMaxValue(const double& iValue) { StoreMaxValue(iValue, _value); }

// A reversing map turns the relation's minimum into the solver's maximum.
void VarTezConstraint::StoreMinValue(double iValue, double iMappedAs) {
  _min = iValue;
  _minSet = true;
  // This call must come before the test of the factor, because it sets the factor. A later
  // SetValue does not convert the limit again.
  const double limit = ConvertedLimit(iValue, iMappedAs);
  if (_angleFactor > 0.0) {
    _solverMin = limit;
    _solverMinActive = true;
  } else {
    _solverMax = limit;
    _solverMaxActive = true;
  }
}

void VarTezConstraint::StoreMaxValue(double iValue, double iMappedAs) {
  _max = iValue;
  _maxSet = true;
  // As for the minimum, the factor is valid only after this call. With factor -1 and offset pi/2,
  // a maximum of 0.5 becomes a solver minimum of about 1.071.
  const double limit = ConvertedLimit(iValue, iMappedAs);
  if (_angleFactor >= 0.0) {
    _solverMax = limit;
    _solverMaxActive = true;
  } else {
    _solverMin = limit;
    _solverMinActive = true;
  }
}

void VarTezConstraint::GetLimits(bool& oMinSet, double& oMin, bool& oMaxSet, double& oMax) const {
  oMinSet = _minSet;
  oMin = _min;
  oMaxSet = _maxSet;
  oMax = _max;
}

void VarTezConstraint::GetSolverLimits(bool& oMinActive, double& oMin, bool& oMaxActive, double& oMax) const {
  oMinActive = _solverMinActive;
  oMin = _solverMin;
  oMaxActive = _solverMaxActive;
  oMax = _solverMax;
}

// ---- Help data, orientations, leading argument

void VarTezConstraint::SetHelpPoint(int iIndex, const double iPoint[3]) {
  // Callers count geometries from 1 and the arrays from 0, so index 2 fills slot 1.
  const int slot = SlotOf(iIndex);
  if (slot < 0) return;
  std::copy(iPoint, iPoint + 3, _helpPoints[slot].point);
  _helpPoints[slot].set = true;
}

void VarTezConstraint::SetHelpParameter(int iIndex, double iParameter) {
  const int slot = SlotOf(iIndex);
  if (slot < 0) return;
  _helpParameters[slot] = {true, iParameter};
}

bool VarTezConstraint::GetHelpPoint(int iIndex, double oPoint[3]) const {
  const int slot = SlotOf(iIndex);
  // Answers only for a point that was set and once a solver constraint exists. If the solver has
  // no point to give, the result is still true, with the origin as the point.
  if (slot < 0 || !_helpPoints[slot].set || !_tezConstraint) return false;
  if (!_tezConstraint->GetHelpPoint(LeafAt(slot), oPoint)) std::fill(oPoint, oPoint + 3, 0.0);
  return true;
}

int VarTezConstraint::GetHelpParameter(int iIndex, double& oParameter) const {
  const int slot = SlotOf(iIndex);
  // Unlike a help point, the parameter need not have been set before; what counts is that the
  // geometry is a rigid curve.
  if (slot < 0 || !_tezConstraint || !IsRigidCurve(GeometryAt(slot))) return 0;
  oParameter = _tezConstraint->GetHelpParameter(LeafAt(slot));
  return 1;
}

void VarTezConstraint::SetHalfSpaces(YaxTezHalfSpace iFirst, YaxTezHalfSpace iSecond) {
  _halfSpaces[0] = iFirst;
  _halfSpaces[1] = iSecond;
}

void VarTezConstraint::SetLeadingArgument(int iIndex) {
  _leading = true;
  _leadingIndex = iIndex;
}

// The index means nothing while the flag is clear.
void VarTezConstraint::ResetLeadingArgument() {
  _leading = false;
  // This index lies past the last possible slot of an ordinary constraint, so GeometryAt would
  // answer null for it.
  _leadingIndex = kMaxGeometries;
}

// Needs the live solver constraint, so it does nothing once the solver objects have been forgotten
// or removed.
void VarTezConstraint::SaveHelpPoints() {
  if (!_tezConstraint) return;
  for (int slot = 0; slot < 2; ++slot) {
    HelpPoint& help = _helpPoints[slot];
    // The solver writes straight into the stored point, which the next AddToSolver hands back as
    // the starting position; a failed read leaves the origin.
    if (help.set && !_tezConstraint->GetHelpPoint(LeafAt(slot), help.point))
      std::fill(help.point, help.point + 3, 0.0);
    // Only the value is refreshed, not the set flag, so the next load hands the parameter over
    // only if SetHelpParameter was called at some time.
    if (IsRigidCurve(GeometryAt(slot)))
      _helpParameters[slot].value = _tezConstraint->GetHelpParameter(LeafAt(slot));
  }
}

// ---- Solver objects

YaxCSVariable* VarTezConstraint::GetTezVariable() {
  // The variable is made once and reused, so pointers given out earlier stay valid until it is
  // forgotten or removed. Each call writes the target value again, which replaces a solved value:
  // read that first, through GetCurrentValue.
  if (!_tezVariable) _tezVariable = std::make_unique<YaxCSVariable>(0);
  _tezVariable->SetValue(GetTargetValue());
  _tezVariable->SetLimits(_solverMin, _solverMax);
  _tezVariable->SetLimitsActivity(_solverMinActive, _solverMaxActive);
  return _tezVariable.get();
}

// Reads the pointers directly rather than through the members' GetTezVariable, which would create
// variables and reset their values.
void VarTezConstraint::CollectTezObjects(std::unordered_set<const YaxCSEntity*>& ioObjects) const {
  for (const YaxCSEntity* object : std::initializer_list<const YaxCSEntity*>{
           _tezVariable.get(), _tezPattern.get(), _tezConstraint.get(), _linearEquation.get()}) {
    if (object) ioObjects.insert(object);
  }
  for (VarTezVariable* variable : _variables) {
    if (variable) ioObjects.insert(variable->GetTezVariable());
  }
  for (const VarTezConstraint* member : _members) {
    if (member) member->CollectTezObjects(ioObjects);
  }
}

// Releasing instead of resetting matters here: the solver now owns these objects, and deleting
// them from this side as well would free them twice. Solver objects of the borrowed variables are
// not touched.
void VarTezConstraint::ForgetTezObjects() {
  static_cast<void>(_tezVariable.release());
  static_cast<void>(_tezPattern.release());
  static_cast<void>(_tezConstraint.release());
  static_cast<void>(_linearEquation.release());
  for (VarTezConstraint* member : _members) {
    if (member) member->ForgetTezObjects();
  }
}

// For objects that still belong to this shadow. After a solver has taken them, ForgetTezObjects is
// the one to call.
void VarTezConstraint::RemoveTezObjects() {
  _tezVariable.reset();
  _tezPattern.reset();
  _tezConstraint.reset();
  _linearEquation.reset();
  for (VarTezConstraint* member : _members) {
    if (member) member->RemoveTezObjects();
  }
}

// A pattern or an equation is built anew at each call, replacing the one held, while an ordinary
// constraint is built only when missing.
void VarTezConstraint::CreateTezObjects() {
  if (IsPattern()) {
    CreatePattern();
  } else if (IsEquation()) {
    CreateLinearEquation();
  } else if (!_tezConstraint) {
    CreateGeomConstraint();
  }
}

void VarTezConstraint::CreatePattern() {
  if (_requestedType == YaxTezType::CircularPattern)
    _tezPattern = std::make_unique<YaxVarTezCircularPattern>();
  else
    _tezPattern = std::make_unique<YaxVarTezLinearPattern>();
  std::vector<YaxCSGeometryLeaf*> leaves;
  // A null geometry still gets an entry, so that leaf i keeps matching instance i.
  for (VarTezGeometry* geometry : _geometries)
    leaves.push_back(geometry ? geometry->GetCSGeometryLeaf() : nullptr);
  std::vector<YaxCSVariable*> steps;
  for (VarTezVariable* variable : _variables)
    steps.push_back(variable ? variable->GetTezVariable() : nullptr);
  // Fills up to one entry for each step: 4 instances without step variables give three nulls.
  steps.resize(static_cast<std::size_t>(std::max(_instanceCount - 1, 0)), nullptr);
  YaxCSGeometryLeaf* line = _referenceGeometry ? _referenceGeometry->GetCSGeometryLeaf() : nullptr;
  _tezPattern->SetGeometries(line, _instanceCount, leaves.data(), steps.data(),
                             _alignments.empty() ? nullptr : _alignments.data());
}

void VarTezConstraint::CreateLinearEquation() {
  std::vector<YaxCSVariable*> variables;
  // Asking a member for its variable creates it, so it already exists when AddToSolver loads that
  // member and binds the variable to the member's constraint.
  for (VarTezConstraint* member : _members) {
    if (member) variables.push_back(member->GetTezVariable());
  }
  for (VarTezVariable* variable : _variables) {
    if (variable) variables.push_back(variable->GetTezVariable());
  }
  // Members come first, then variables, in the order in which the constructors stored the
  // coefficients; a change of order here would pair coefficients with the wrong variables.
  const int count = static_cast<int>(variables.size());
  _linearEquation = std::make_unique<YaxCSLinearEquation>(count, variables.data());
  for (int i = 0; i < count && i < static_cast<int>(_coefficients.size()); ++i)
    _linearEquation->SetLinear(_coefficients[i], i);
  // The entry after the last coefficient is the constant: with two variables and {2, -1, 5} the
  // equation reads 2a - b + 5 = 0. A list too short to hold one gives 0.
  _linearEquation->SetConstant(count < static_cast<int>(_coefficients.size()) ? _coefficients[count] : 0.0);
  _linearEquation->SetTolerance(_equationTolerance);
  _linearEquation->SetUserObj(this);
}

void VarTezConstraint::CreateGeomConstraint() {
  // The value goes in unconverted, in the relation's convention. If no constraint can be made,
  // AddToSolver carries on without one and still answers 0.
  _tezConstraint.reset(YaxVarGeoTools::CreateTezConstraint(_model, _requestedType, _value, GeometryAt(0),
                                                           GeometryAt(1), GeometryAt(2), nullptr));
  if (!_tezConstraint) return;
  _tezConstraint->SetUserObj(this);
  // The solver constraint may be of another type than the one requested; from here on GetType and
  // GetTolerance follow it.
  _solverType = _tezConstraint->GetType();
}

// Runs at each AddToSolver, also for a constraint the solver already holds, so settings changed
// between two loads reach it.
void VarTezConstraint::HandSettingsToConstraint() {
  YaxCSGeomConstraint& constraint = *_tezConstraint;
  constraint.SetAlignment(_alignment);
  constraint.SetSurfaceOrientation(_surfaceOrientation);
  YaxCSGeometryLeaf* first = LeafAt(0);
  YaxCSGeometryLeaf* second = LeafAt(1);
  // Half spaces are handed over only for a distance, and only when both geometries have a solver
  // leaf to attach them to.
  if (constraint.IsMatched(YaxTezCode(YaxTezType::Distance)) && first && second) {
    constraint.SetHalfSpace(first, _halfSpaces[0]);
    constraint.SetHalfSpace(second, _halfSpaces[1]);
  }
  HandTorusOrientation();
  for (int slot = 0; slot < 2; ++slot) {
    YaxCSGeometryLeaf* leaf = LeafAt(slot);
    if (!leaf) continue;
    if (_helpPoints[slot].set) constraint.UpdateHelpPoint(leaf, _helpPoints[slot].point);
    if (_helpParameters[slot].set) constraint.UpdateHelpParameter(leaf, _helpParameters[slot].value);
  }
}

// The orientation concerns coincidences, of either class tried below; other constraints are left
// alone, and so is a coincidence whose orientation is as found.
void VarTezConstraint::HandTorusOrientation() {
  if (_torusOrientation == YaxTezTorusOrientationAsFound) return;
  if (auto* ours = dynamic_cast<YaxVarTezCoincidence*>(_tezConstraint.get()))
    ours->SetCircleTorusOrientation(_torusOrientation);
  else if (auto* coincidence = dynamic_cast<YaxCSCoincidence*>(_tezConstraint.get()))
    coincidence->SetCircleTorusOrientation(_torusOrientation);
}

int VarTezConstraint::AddToSolver(YaxConstraintSolver* iSolver) {
  if (!iSolver) return 0;
  // An equation is stated anew at each load.
  _linearEquation.reset();
  // An equation holds neither a constraint nor a pattern, so after the reset above it always
  // passes this test and is rebuilt with the current variables and coefficients.
  if (!_tezConstraint && !_tezPattern) CreateTezObjects();

  // All geometries may have been taken away through SetGeometry; the constraint is then dropped
  // without an error.
  if (_tezConstraint && _geometries.empty()) _tezConstraint.reset();
  if (_tezConstraint) {
    HandSettingsToConstraint();
    // A constraint that already has a node is not added a second time; its settings were refreshed
    // just above.
    if (!_tezConstraint->GetNode()) {
      const int rc = iSolver->AddConstraint(_tezConstraint.get(), LeafAt(0), LeafAt(1), LeafAt(2));
      if (rc != 0) {
        // A refused constraint is deleted, so the next load starts with a new one.
        _tezConstraint.reset();
        return rc;
      }
    }
  }
  if (_tezPattern && !_tezPattern->GetNode()) {
    if (const int rc = iSolver->AddPattern(_tezPattern.get()); rc != 0) return rc;
  }
  // Members go in ahead of the equation, so their constraints and dimension variables are in place
  // before the relation that ties them together.
  for (VarTezConstraint* member : _members) {
    if (member) member->AddToSolver(iSolver);
  }
  if (_linearEquation && !_linearEquation->GetNode()) {
    if (const int rc = iSolver->AddEquation(_linearEquation.get()); rc != 0) return rc;
  }
  if (_tezConstraint && _leading) SetLeadingInSolver(iSolver);
  // Needed for a free dimension and for a term of an equation; the call also refreshes value and
  // limits before the variable is bound.
  if (_valueAsVariable || _equationMember) GetTezVariable();
  if (_tezVariable && _tezConstraint) {
    // Unless the dimension is free, its variable is held at the target value, so the solver must
    // satisfy the value rather than adjust it.
    if (!_valueAsVariable) _tezVariable->Fix();
    iSolver->SetConstraintVariable(_tezConstraint.get(), _tezVariable.get());
  }
  // Zero, the initial stiffness, means none was asked for, and the solver keeps its own.
  if (_tezConstraint && _stiffness > 0.0) iSolver->SetConstraintStiffness(_tezConstraint.get(), _stiffness);
  // Handed over once more, now that the constraint has been added and its variable bound.
  if (_tezConstraint) HandTorusOrientation();
  return 0;
}

void VarTezConstraint::SetLeadingInSolver(YaxConstraintSolver* iSolver) {
  // The leading index counts from 0, unlike the help indices, which count from 1. One that matches
  // no geometry leaves the constraint without a leading argument.
  if (!GeometryAt(_leadingIndex)) return;
  _tezConstraint->SetArgLeading(_leadingIndex, true);
  // The switch's flag is on while its variable is unset.
  if (YaxVarSwitches().NewOrientedConstraintAlgorithm_OFF)
    iSolver->SetConstraintLeadingSoftness(_tezConstraint.get(), 1.0);
}
