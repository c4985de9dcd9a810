// The variational pattern: its queries, its loading into a level's solve, and the new unitary step
// read back from the solved instances.
#include "design/YaxVariationalPattern.h"

#include <algorithm>
#include <cmath>

#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "bridge/VarTezVariable.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Holds a pattern's solver data from construction to the reading of its result. The constructor
// takes over the parts, links the geometries back to the pattern and stores the starting values
// that Reset restores. Requested changes of spacing or transformation are merely noted, and
// AddToSolver applies them when the cursor reaches the group level of the moved geometry. After
// the solve, ComputeUnitaryTransformationChange derives the new unitary step from the moves of the
// first two instances.
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// A reference asked to hold still is fixed softly with this weight.
constexpr double kHoldStiffness = 1.0;

// The user move of a user or internal geometry, or null.
const YaxVariationalTransformation* UserMoveOf(YaxVariationalBaseGeometry& iGeometry) {
  if (YaxVariationalGeometry* user = iGeometry.AsVariationalGeometry()) return user->UserTransformation();
  if (YaxVariationalInternalGeometry* internal = iGeometry.AsInternalGeometry())
    return internal->UserTransformation();
  return nullptr;
}

// The -1 for a null geometry equals the level that AddToSolver uses without a cursor, so a change
// noted with no geometry is applied in a solve without levels.
int GroupLevelOf(const YaxVariationalBaseGeometry* iGeometry) {
  return iGeometry ? iGeometry->GetGroupLevel() : -1;
}

YaxMathTransformation Inverse(const YaxMathTransformation& iMap) {
  YaxMathTransformation inverse;
  iMap.ComputeInverse(inverse);
  return inverse;
}

// Scales the slide and keeps the matrix: a vector (10, 0, 0) with factor 0.5 becomes (5, 0, 0).
YaxMathTransformation WithTranslationScaled(const YaxMathTransformation& iMap, double iFactor) {
  YaxMathTransformation scaled = iMap;
  scaled.SetVector(iFactor * iMap.GetVector());
  return scaled;
}

}  // namespace

YaxVariationalPattern::YaxVariationalPattern(int iCount, Parts iParts)
    : _count(iCount),
      _spacing(std::move(iParts.spacing)),
      _steps(std::move(iParts.steps)),
      _equations(std::move(iParts.equations)),
      _internalGeometries(iParts.internalGeometries),
      _geometries(iParts.geometries) {
  for (std::unique_ptr<VarTezConstraint>& constraint : iParts.solverConstraints) {
    // Null constraints are dropped here, which lets IsSolved and Reset use the stored ones without
    // a test.
    if (!constraint) continue;
    constraint->SetReference(this);
    _solverConstraints.push_back(std::move(constraint));
  }
  // The model is known through the reference alone. A pattern built without one has no model and
  // therefore gets no instance groups.
  if (iParts.reference) {
    _model = iParts.reference->GetModel();
    _references.push_back(std::move(iParts.reference));
  }
  for (YaxVariationalGeometry* geometry : _geometries)
    if (geometry) geometry->AddPattern(this);
  if (_spacing) _initialSpacing = _spacing->GetValue();
  // A null step is stored as 0.0 to keep this list index for index with the steps, as Reset relies
  // on.
  for (const std::unique_ptr<VarTezVariable>& step : _steps)
    _initialSteps.push_back(step ? step->GetValue() : 0.0);
  // The groups register themselves with the model, which owns them.
  if (_model)
    for (int i = 0; i < _count; ++i) _instanceGroups.push_back(new YaxVariationalGroup(_model));
}

// Nothing here undoes the AddPattern links made by the constructor; AddPatternFromNavigator
// removes them itself before it drops a pattern.
YaxVariationalPattern::~YaxVariationalPattern() = default;

bool YaxVariationalPattern::ContainsGeometry(const YaxVariationalGeometry* iGeometry) const {
  if (!iGeometry) return false;
  for (YaxVariationalGeometry* geometry : _geometries)
    if (geometry == iGeometry) return true;
  return false;
}

YaxVariationalGroup* YaxVariationalPattern::GetInstanceGroup(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(_instanceGroups.size())) return nullptr;
  return _instanceGroups[static_cast<std::size_t>(iIndex)];
}

// An index out of range leaves the output list as it was.
void YaxVariationalPattern::GetSolverConstraintGeometries(int iIndex,
                                                          std::vector<VarTezGeometry*>& oGeometries) const {
  if (iIndex < 0 || iIndex >= GetNumberOfSolverConstraints()) return;
  if (const VarTezConstraint* constraint = _solverConstraints[static_cast<std::size_t>(iIndex)].get())
    constraint->GetGeometries(oGeometries);
}

bool YaxVariationalPattern::GetReferenceGeometry(YaxVariationalBaseGeometry*& oGeometry) const {
  oGeometry = _references.empty() ? nullptr : _references.front().get();
  return oGeometry != nullptr;
}

YaxVariationalGeometry* YaxVariationalPattern::GetFirstGeometry() const {
  // This list counts from 1, unlike the vectors of the class.
  return _geometries.IsEmpty() ? nullptr : _geometries[1];
}

void YaxVariationalPattern::AddInternalConstraint(YaxVariationalInternalConstraint* iConstraint) {
  // The pattern owns the constraint from here on, so the caller must not delete it.
  _internalConstraints.emplace_back(iConstraint);
}

// Returns the first step as it was at construction, not the value the solver may have given it
// since; without steps it is 0.
double YaxVariationalPattern::GetFirstInstanceValue() const {
  return _initialSteps.empty() ? 0.0 : _initialSteps.front();
}

// Reads the leading coefficient of one gap's equation. Without equations it gives 1.0 and still
// answers false; on the other failures the output is left untouched.
bool YaxVariationalPattern::GetInstanceValue(int iIndex, double& oValue) const {
  if (_equations.empty()) {
    oValue = 1.0;
    return false;
  }
  if (iIndex < 0 || iIndex >= static_cast<int>(_equations.size())) return false;
  const VarTezConstraint* equation = _equations[static_cast<std::size_t>(iIndex)].get();
  if (!equation) return false;
  std::vector<double> coefficients;
  equation->GetCoefficients(coefficients);
  if (coefficients.empty()) return false;
  oValue = coefficients.front();
  return true;
}

// The first solver constraint decides the kind, so a pattern without one is neither circular nor
// linear.
bool YaxVariationalPattern::IsCircular() const {
  return !_solverConstraints.empty() && _solverConstraints.front()->GetType() == YaxTezType::CircularPattern;
}

bool YaxVariationalPattern::IsLinear() const {
  return !_solverConstraints.empty() && _solverConstraints.front()->GetType() == YaxTezType::LinearPattern;
}

// One unsolved constraint is enough for false, while a pattern with no constraints counts as
// solved.
bool YaxVariationalPattern::IsSolved() const {
  for (const std::unique_ptr<VarTezConstraint>& constraint : _solverConstraints)
    if (constraint->GetSolvedFlag() == 0) return false;
  return true;
}

// Only notes the request. AddToSolver hands it to the references at the group level of the moved
// geometry.
void YaxVariationalPattern::SetTransformationModification(const YaxVariationalTransformation& iTransformation,
                                                          YaxVariationalBaseGeometry* iMoved) {
  _patternTransformation = iTransformation;
  _transformationChanged = true;
  _movedGeometry = iMoved;
}

void YaxVariationalPattern::SetSpacingModification(double iSpacing, YaxVariationalBaseGeometry* iMoved) {
  _newSpacing = iSpacing;
  _spacingChanged = true;
  _spacingGeometry = iMoved;
}

void YaxVariationalPattern::UpdateGeometriesAtLevel(int iLevel) {
  for (YaxVariationalInternalGeometry* geometry : _internalGeometries)
    if (geometry) geometry->UpdateAfterLevel(iLevel);
  for (YaxVariationalGeometry* geometry : _geometries)
    if (geometry) geometry->UpdateAfterLevel(iLevel);
  for (const std::unique_ptr<YaxVariationalBaseGeometry>& reference : _references)
    reference->UpdateAfterLevel(iLevel);
}

void YaxVariationalPattern::Reset() {
  for (YaxVariationalInternalGeometry* geometry : _internalGeometries)
    if (geometry) geometry->Reset();
  for (YaxVariationalGeometry* geometry : _geometries)
    if (geometry) geometry->Reset();
  for (const std::unique_ptr<YaxVariationalBaseGeometry>& reference : _references) reference->Reset();
  // Clearing the flags makes IsSolved answer false until the constraints are solved again.
  for (const std::unique_ptr<VarTezConstraint>& constraint : _solverConstraints) constraint->SetSolvedFlag(0);
  if (_spacing) _spacing->SetValue(_initialSpacing);
  for (std::size_t i = 0; i < _steps.size(); ++i)
    if (_steps[i]) _steps[i]->SetValue(_initialSteps[i]);
  _spacingChanged = false;
  _patternTransformation = YaxVariationalTransformation();
}

// The references join the instances' parent group only if all instances share it. Parents P, P
// give P; parents P, Q, or an instance without a parent, change nothing.
void YaxVariationalPattern::ShareParentGroupWithReferences() {
  YaxVariationalGroup* parent = nullptr;
  for (YaxVariationalGroup* group : _instanceGroups) {
    YaxVariationalGroup* own = group ? group->GetParentGroup() : nullptr;
    if (!own || (parent && own != parent)) return;
    parent = own;
  }
  if (!parent) return;
  for (const std::unique_ptr<YaxVariationalBaseGeometry>& reference : _references)
    reference->AddGroup(parent);
}

// Loads the pattern for one level: geometries and references first, then the variables, then the
// equations and constraints that use them. Requested moves follow, since they act on references
// already loaded.
void YaxVariationalPattern::AddToSolver(VarTezSolverContext* iContext, YaxVarGroupLevelCursor* iCursor) {
  // Parent sharing is done once, on the first call, even if that call brings no context.
  if (!_added) {
    _added = true;
    ShareParentGroupWithReferences();
  }
  if (!iContext) return;
  for (YaxVariationalInternalGeometry* geometry : _internalGeometries)
    if (geometry) geometry->AddToSolver(iContext, iCursor, false);
  for (YaxVariationalGeometry* geometry : _geometries) {
    if (!geometry) continue;
    geometry->SetActive(true);
    geometry->AddToSolver(iContext, iCursor, true);
  }
  for (const std::unique_ptr<YaxVariationalBaseGeometry>& reference : _references)
    if (YaxVariationalInternalGeometry* internal = reference->AsInternalGeometry()) {
      // The source transformation is refreshed before loading, so that the solver receives the
      // reference in its current state.
      internal->UpdateSourceTransformation();
      internal->AddToSolver(iContext, iCursor, false);
    }
  const int level = iCursor ? iCursor->GetCurrentLevel() : -1;
  if (_spacing) {
    if (_fixed) _spacing->Fix();
    iContext->AddVariable(_spacing.get());
    // At other levels the spacing variable is still loaded, but without a target value.
    if (_spacingChanged && level == GroupLevelOf(_spacingGeometry))
      iContext->SetVariableTargetValue(_spacing.get(), _newSpacing);
  }
  // One step and one equation per gap, when the maker gave them.
  const std::size_t gaps = std::min(_steps.size(), _equations.size());
  // The loop is held to the shortest of steps, equations and gaps: 4 instances have 3 gaps, and
  // with 3 steps but 2 equations just 2 pairs are loaded.
  for (std::size_t i = 0; i < gaps && static_cast<int>(i) < _count - 1; ++i) {
    VarTezVariable* step = _steps[i].get();
    if (step && _fixed) step->Fix();
    iContext->AddVariable(step);
    if (VarTezConstraint* equation = _equations[i].get()) iContext->AddConstraint(equation);
  }
  for (const std::unique_ptr<VarTezConstraint>& constraint : _solverConstraints)
    iContext->AddConstraint(constraint.get());
  if (_transformationChanged && level == GroupLevelOf(_movedGeometry)) HandMoveToReferences(*iContext);
  for (const std::unique_ptr<YaxVariationalInternalConstraint>& constraint : _internalConstraints)
    constraint->AddToSolverAtLevel(iContext, iCursor);
}

// Passes the pattern's requested move to each reference, less what that reference already carries.
// If the pattern slides by 5 and the reference by 2 along the same line, 3 is asked; if both slide
// by 5, the reference is asked to hold still.
void YaxVariationalPattern::HandMoveToReferences(VarTezSolverContext& ioContext) {
  for (const std::unique_ptr<YaxVariationalBaseGeometry>& reference : _references) {
    const YaxVariationalTransformation* own = UserMoveOf(*reference);
    // The reference carries its own user move already: it is asked only for what is left.
    const YaxVariationalTransformation left =
        own ? _patternTransformation.LeftMultByInverseOf(*own) : _patternTransformation;
    VarTezGeometry* shadow = reference->GetVarTezGeometry();
    if (left.IsIdentity())
      ioContext.SetFixationStiffness(shadow, kHoldStiffness);
    else
      ioContext.SetGeometryMove(shadow, left);
  }
}

// Raises the unitary step to the gap between the two compared instances. With ratio 2, a slide of
// 10 becomes 20 and a turn of 30 degrees becomes 60. For other kinds the ratio is not used; a
// circular pattern whose unitary map is no rotation gives false.
bool YaxVariationalPattern::OldStep(double iRatio, YaxMathTransformation& oStep) const {
  if (IsLinear()) {
    oStep = WithTranslationScaled(_unitaryTransformation, iRatio);
    return true;
  }
  if (IsCircular()) {
    double angle = 0.0;
    YaxMathLine axis;
    if (!_unitaryTransformation.IsRotation(angle, axis, 0.0)) return false;
    oStep = YaxMathTransformation(iRatio * angle, axis);
    return true;
  }
  oStep = _unitaryTransformation;
  return true;
}

// Removes from a step whatever does not change the position along the reference line. The caller
// must already have checked that the reference exists and is a line, as neither is tested here.
YaxMathTransformation YaxVariationalPattern::ReducedForLine(const YaxMathTransformation& iStep) const {
  YaxVariationalBaseGeometry* reference = nullptr;
  GetReferenceGeometry(reference);
  double coordinates[6];
  reference->GetVarTezGeometry()->GetCoord(coordinates);
  const double parameters[2] = {0.0, 0.0};
  // The plane through the line's origin normal to it is invariant under exactly the motions that
  // leave the step along the line unchanged.
  VarTezGeometry plane(_model, YaxTezType::Plane, coordinates, parameters);
  VarTezSolverContext context(_model);
  context.AddGeometry(&plane);
  YaxVariationalTransformation reduced;
  context.ReduceTransformation(&plane, YaxVariationalTransformation(iStep), reduced);
  YaxMathTransformation map;
  reduced.GetMathTransformation(map);
  return map;
}

// Does the reverse of OldStep: a slide of 20 with ratio 2 gives 10 again. The ratio divides here,
// so it must not be 0 for linear and circular patterns.
bool YaxVariationalPattern::UnitaryFromStep(const YaxMathTransformation& iStep, double iRatio,
                                            YaxMathTransformation& oStep) const {
  if (IsLinear()) {
    oStep = WithTranslationScaled(iStep, 1.0 / iRatio);
    return true;
  }
  if (!IsCircular()) {
    oStep = iStep;
    return true;
  }
  double angle = 0.0;
  YaxMathLine axis;
  if (!iStep.IsRotation(angle, axis, 0.0)) return false;
  // A turn by a about the axis is a k-th power of k turns (a + 2 pi m) / k; the one nearest the old
  // unitary angle is the new one, so that a step of 100 degrees taken twice stays 100, not -80.
  double oldAngle = 0.0;
  YaxMathLine oldAxis;
  // A turn by an angle about an axis equals the opposite turn about the reversed axis. Both are
  // flipped when the new axis points against the old one, so that the two angles can be compared.
  if (_unitaryTransformation.IsRotation(oldAngle, oldAxis, 0.0) &&
      axis.GetDirection() * oldAxis.GetDirection() < 0.0) {
    angle = -angle;
    axis = YaxMathLine(axis.GetOrigin(), -1.0 * axis.GetDirection());
  }
  // Example in degrees: with ratio 2 and an old angle of 100, a step of 210 is read as -150. The
  // rounding gives (200 + 150) / 360, about 1 turn, and (-150 + 360) / 2 = 105 is the new unitary
  // angle.
  const double turns = std::round((iRatio * oldAngle - angle) / kTwoPi);
  oStep = YaxMathTransformation((angle + turns * kTwoPi) / iRatio, axis);
  return true;
}

// Derives the new unitary step from the solved moves of the first two instances. The result tells
// whether the step changed, so false may mean either that nothing could be computed or that the
// step is the same; in the second case the output may still be written.
bool YaxVariationalPattern::ComputeUnitaryTransformationChange(YaxMathTransformation& oStep) const {
  if (_solverConstraints.empty() || _unitaryTransformation.IsIdentity()) return false;
  // The first equation's leading coefficient says how many unitary steps lie between the compared
  // instances; without it they are one step apart.
  double ratio = 1.0;
  if (!_equations.empty() && _equations.front()) {
    std::vector<double> coefficients;
    _equations.front()->GetCoefficients(coefficients);
    if (!coefficients.empty()) ratio = coefficients.front();
  }
  YaxVariationalBaseGeometry* reference = nullptr;
  GetReferenceGeometry(reference);
  VarTezGeometry* line = reference ? reference->GetVarTezGeometry() : nullptr;
  // This check is what lets ReducedForLine read the reference's coordinates as a line.
  if (!line || line->GetType() != YaxTezType::Line) return false;
  std::vector<VarTezGeometry*> instances;
  _solverConstraints.front()->GetGeometries(instances);
  if (instances.size() < 2) return false;
  YaxVariationalTransformation movedA, movedB;
  const bool hasA = instances[0] && instances[0]->GetTransformation(movedA);
  const bool hasB = instances[1] && instances[1]->GetTransformation(movedB);
  YaxMathTransformation oldStep;
  if (!OldStep(ratio, oldStep)) return false;
  // With one move missing, the default transformation stands for an instance that stayed in place;
  // with both missing there is nothing to read back.
  if (!hasA && !hasB) return false;
  YaxMathTransformation mapA, mapB;
  movedA.GetMathTransformation(mapA);
  movedB.GetMathTransformation(mapB);
  // The new step carries the moved first instance onto the moved second one.
  YaxMathTransformation step = mapB * oldStep * Inverse(mapA);
  if (IsLinear()) step = ReducedForLine(step);
  // The comparison is made on the step between the instances, before it is divided by the ratio.
  // Two instances that slide together by the same vector leave a linear step unchanged.
  const bool changed = !(step * Inverse(oldStep)).IsIdentity();
  YaxMathTransformation unitary;
  if (UnitaryFromStep(step, ratio, unitary)) oStep = unitary;
  return changed;
}
