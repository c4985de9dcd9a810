// A user constraint in the solver: making its solver constraint, handing it to each resolution level,
// fixities, the check on the current geometry, and the reset before the next run.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMPublication.h"
#include "YaxManifold.h"
#include "YaxMathConstants.h"
#include "YaxMathVector.h"
#include "YaxNoxBaseServices.h"
#include "YaxRuxBaseServices.h"
#include "YaxUnicodeString.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTypes.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVarConstraintTrace.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

using YaxVarConstraintTrace::On;
using YaxVarConstraintTrace::Out;

constexpr int kSatisfied = YaxRuxRelationEnum::SATISFIED;
constexpr int kNotConsistent = YaxRuxRelationEnum::NOTCONSISTENT;
constexpr int kOverDefined = YaxRuxRelationEnum::OVERDEFINED;
// A publication of this kind imposes its constraint from outside: never softened, never dragged.
constexpr int kImposedPublication = 1;
// A fix holds its geometry rigidly; the support a relation names is held softly.
constexpr double kRigidFixation = -1.0;
constexpr double kSoftFixation = 1.0;
// The rank of a constraint that a group holds at its own step.
constexpr double kGroupConstraintStiffness = 2.0;
// A check fails only when the residual is far beyond the tolerances (in tolerances).
constexpr double kUnsatisfiedDiscrepancy = 1000.0;

bool IsAngularType(int iType) {
  return iType == YaxRuxRelationEnum::AngularConstraint || iType == YaxRuxRelationEnum::ApexAngleConstraint;
}

// The alignment of a copy whose two supports are reversed against the source's is the opposite one.
YaxCAlignment Opposite(YaxCAlignment iAlignment) {
  if (iAlignment == YaxCAlignmentSame) return YaxCAlignmentOpposite;
  if (iAlignment == YaxCAlignmentOpposite) return YaxCAlignmentSame;
  // As-found and none have no opposite and come back unchanged, so a reversed copy leaves them as
  // they are.
  return iAlignment;
}

YaxTezHalfSpace Opposite(YaxTezHalfSpace iSide) {
  if (iSide == YaxTezHalfSpaceFront) return YaxTezHalfSpaceBack;
  if (iSide == YaxTezHalfSpaceBack) return YaxTezHalfSpaceFront;
  return iSide;
}

// Sets a flag for the duration of a scope.
class ScopedFlag {
 public:
  explicit ScopedFlag(bool& ioFlag) : _flag(ioFlag) { _flag = true; }
  // The flag is cleared, not put back to its former state, so it must be false when the scope
  // begins. TakeClonekitChirality sees to that by returning early when it is already set.
  ~ScopedFlag() { _flag = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& _flag;
};

}  // namespace

// ---- Overrides of the base constraint

void YaxVariationalConstraint::SetActive(bool iActive) {
  YaxVarBaseConstraint::SetActive(iActive);
  // The implicit constraints follow their owner both ways, so switching a constraint off also
  // takes out the construction it built for itself.
  for (YaxVariationalInternalConstraint* implicit : _implicitConstraints)
    if (implicit) implicit->SetActive(iActive);
}

void YaxVariationalConstraint::ReplaceVarTezGeometry(VarTezGeometry* iOld, VarTezGeometry* iNew) {
  ReplaceInVarTezConstraints(iOld, iNew);
}

// ---- Making the solver constraint

void YaxVariationalConstraint::CreateVarTezConstraint() {
  // A second call does nothing once a solver constraint has been made, which lets equations and
  // checks call this without asking first.
  if (!IsValid() || _converted) return;
  // Set before the build, because an equation calls this method on its terms: a chain of terms
  // that leads back here finds the flag set and stops instead of recursing.
  _converted = true;
  std::unique_ptr<VarTezConstraint> made;
  BuildVarTezConstraint(made);
  if (made)
    AppendVarTezConstraint(std::move(made));
  else
    _converted = false;
}

void YaxVariationalConstraint::BuildVarTezConstraint(std::unique_ptr<VarTezConstraint>& oConstraint) {
  if (_constraint) {
    // A fix relation without geometries has nothing to hold, so it takes the general path below.
    if (_relationType == YaxRuxRelationEnum::FixConstraint && NumberOfGeometries() > 0) {
      ApplyFixRelation();
    } else {
      BuildRelationConstraint(oConstraint);
      if (oConstraint) TakeClonekitChirality(*oConstraint);
    }
  }
  // Tested on its own and not as the alternative to the relation: if both were set, an equation
  // that could be built would take the relation's place in oConstraint.
  if (_equation) BuildEquationConstraint(oConstraint);
}

// A fix makes no solver constraint: its geometry is fixed instead.
void YaxVariationalConstraint::ApplyFixRelation() {
  // Only the first support is fixed; its contract tells which part of it the fix concerns. Since
  // no solver constraint results, CreateVarTezConstraint leaves the constraint unconverted, and a
  // later call applies the same fixity again.
  if (YaxVariationalBaseGeometry* fixed = GetGeometry(0)) fixed->SetFixity(ContractOf(0), kRigidFixation);
  SetStatus(kSatisfied);
  // The relation is written to only when its committed status differs, so an already satisfied fix
  // leaves it untouched.
  if (_constraint->GetStatus(YaxRuxCommittedContext) != kSatisfied)
    _constraint->SetStatus(YaxRuxRelationEnum::SATISFIED);
}

void YaxVariationalConstraint::BuildRelationConstraint(std::unique_ptr<VarTezConstraint>& oConstraint) {
  double value = 0.0;
  // A relation without a dimension goes to the solver with value 0.0 and leaves _hasValue as it
  // was.
  if (IsDimensional()) {
    value = _value;
    _hasValue = true;
  }
  YaxTezType solverType = YaxTezType::Nothing;
  YaxVarGeoTools::ConvertRelTypeFromRuxToTez(static_cast<YaxRuxRelationEnum::RelType>(_relationType),
                                             solverType);
  auto made = std::make_unique<VarTezConstraint>(solverType, _supportTezGeometries[0],
                                                 _supportTezGeometries[1], _supportTezGeometries[2]);
  // The back reference lets a solver constraint be traced to the user constraint that made it.
  made->SetReference(this);
  made->SetValue(value);
  SetValueRules(*made);
  SetLimitsAndHelpPoints(*made);
  oConstraint = std::move(made);
}

// Whether the value is imposed or left to the solver as a variable, and which argument leads.
void YaxVariationalConstraint::SetValueRules(VarTezConstraint& ioConstraint) {
  // The order in this method matters: the rules below may each turn the value into a variable, and
  // the imposed publication has the last word by taking that back at the end.
  const bool imposed = _publication && _publication->GetKind() == kImposedPublication;
  if (imposed) _canBeSoftened = false;
  // A dragged value is open to the solver until it is imposed; once _drivenByCache is set it has
  // to stay a given value.
  if (_hasCachedValue && !_drivenByCache) ioConstraint.SetValueAsVariable();
  // Value mode 1 is a dimension to be measured: it stays free here, and MeasureValueOnDownwardWalk
  // gives it its value from the solved geometry.
  if (_valueMode == 1 && IsDimensional()) ioConstraint.SetValueAsVariable();
  // The support index counts from 1 and the solver's arguments from 0, so support 2 leads as
  // argument 1. Index 0 means that no support was named. When a fixity already holds the support,
  // no argument leads.
  if (!_handledByFixity && _supportIndex >= 1 && _supportIndex <= 3)
    ioConstraint.SetLeadingArgument(_supportIndex - 1);
  if (_dimensionMode == YaxGMDimension_Driven) ioConstraint.SetValueAsVariable();
  if (imposed) ioConstraint.ResetValueAsVariable();
}

void YaxVariationalConstraint::SetLimitsAndHelpPoints(VarTezConstraint& ioConstraint) const {
  double maximum = 0.0;
  // The first optional value is the upper limit and the second the lower one. A limit is passed on
  // only when the relation has it, so the 0.0 defaults do not reach the solver.
  if (_constraint->GetFirstOptionalValue(maximum)) ioConstraint.SetMaxValue(maximum);
  double minimum = 0.0;
  if (_constraint->GetSecondOptionalValue(minimum)) ioConstraint.SetMinValue(minimum);
  // Flags and points run in parallel from index 1, and the loop ends with the shorter list. A
  // point whose flag is off is a mere placeholder and is skipped.
  for (int i = 1; i <= _helpPointFlags.Size() && i <= _helpPoints.Size(); ++i) {
    if (!_helpPointFlags[i]) continue;
    double point[3];
    _helpPoints[i].GetCoord(point);
    ioConstraint.SetHelpPoint(i, point);
    if (On())
      Out() << " add help point " << point[0] << " , " << point[1] << " , " << point[2]
            << " of the constraint " << _constraint->GetId() << std::endl;
  }
}

// A copy (clonekit) takes the chirality of the constraint it was copied from, as that one lies now.
void YaxVariationalConstraint::TakeClonekitChirality(VarTezConstraint& ioConstraint) {
  YaxVariationalModel* model = GetModel();
  // A chain of sources that leads back here is not followed again.
  if (!_clonekitSource || !model || _takingClonekitChirality) return;
  // Building the source comes back into this method for the source's own source. The flag stays up
  // during that recursion, so a ring of copies ends at the first constraint met twice.
  ScopedFlag taking(_takingClonekitChirality);

  // The model's own constraint for the source is preferred; one is made here only when the model
  // has none for it.
  YaxVariationalConstraint* source = model->LocateConstraint(_clonekitSource);
  if (!source) source = new YaxVariationalConstraint(model, _clonekitSource, _services, _tracker);
  if (!source->IsValid()) return;
  std::unique_ptr<VarTezConstraint> sourceConstraint;
  // The source's solver constraint is built afresh into a local pointer, so the constraints the
  // source already holds in the solver are not altered. A source that is itself a copy first takes
  // the chirality of its own source. A fix relation as source yields no solver constraint, and the
  // copy then keeps its settings.
  source->BuildVarTezConstraint(sourceConstraint);
  if (!sourceConstraint) return;

  YaxCAlignment alignment = YaxCAlignmentAsFound;
  YaxTezSurfaceOrientation orientation = YaxTezSurfaceOrientationAsFound;
  YaxTezHalfSpace firstSide = YaxTezHalfSpaceAsFound;
  YaxTezHalfSpace secondSide = YaxTezHalfSpaceAsFound;
  {
    // This context serves to evaluate the source where it lies; no solve is run, so nothing moves.
    VarTezSolverContext context(model);
    std::vector<VarTezGeometry*> geometries;
    sourceConstraint->GetGeometries(geometries);
    for (VarTezGeometry* geometry : geometries) context.AddGeometry(geometry);
    context.AddConstraint(sourceConstraint.get());
    context.ComputeChirality(sourceConstraint.get(), alignment, orientation, firstSide, secondSide);
  }

  if (orientation != YaxTezSurfaceOrientationAsFound) ioConstraint.SetSurfaceOrientation(orientation);
  // Half-spaces and alignment are alternatives: the alignment is used when neither side could be
  // told, and as soon as one side is known the half-spaces are passed on instead.
  if (firstSide == YaxTezHalfSpaceAsFound && secondSide == YaxTezHalfSpaceAsFound) {
    if (alignment == YaxCAlignmentNone) return;
    // Two reversals cancel out. With signs 1 and -1 the product is -1 and same becomes opposite;
    // with -1 and -1 the product is 1 and the alignment is kept.
    ioConstraint.SetAlignment(_orientationSigns[0] * _orientationSigns[1] == -1 ? Opposite(alignment)
                                                                                : alignment);
    return;
  }
  // Each side depends on its own support alone: with signs -1 and 1, front and front become back
  // and front.
  ioConstraint.SetHalfSpaces(_orientationSigns[0] == -1 ? Opposite(firstSide) : firstSide,
                             _orientationSigns[1] == -1 ? Opposite(secondSide) : secondSide);
}

// The equation over the solver values of its terms. The solver holds a term's value v as a·v + b
// (the angle conventions of line-plane pairs and reversed angles), so a term c·v of the equation
// becomes (c·a)·(a·v + b) − c·a·b, a being ±1.
void YaxVariationalConstraint::BuildEquationConstraint(std::unique_ptr<VarTezConstraint>& oConstraint) {
  std::vector<std::pair<VarTezConstraint*, double>> terms;
  // The coefficients list has one entry for each term and then the constant, which stands on the
  // same side as the terms. With two terms and coefficients 2, 3 and 10, the equation is 2·v1 +
  // 3·v2 + 10 = 0.
  double constant = _coefficients.IsEmpty() ? 0.0 : _coefficients[_coefficients.Size()];
  for (int k = 1; k <= _terms.Size(); ++k) {
    YaxVariationalConstraint* term = _terms[k];
    // A term may not have reached the solver yet, so its solver constraint is made on demand
    // before the equation refers to it.
    if (term && !term->GetFirstVarTezConstraint()) term->CreateVarTezConstraint();
    VarTezConstraint* solverTerm = term ? term->GetFirstVarTezConstraint() : nullptr;
    // One unusable term gives up the whole equation. oConstraint is left as it came:
    // CreateVarTezConstraint then stays unconverted and may try again, while
    // RebuildEquationsUsingThis keeps the former equation.
    if (!solverTerm || k > _coefficients.Size()) {
      // An equation over a term that the solver cannot hold would not be the user's equation.
      SetStatus(kNotConsistent);
      return;
    }
    double factor = 1.0;
    double offset = 0.0;
    // Only plain angles carry a conversion; the other kinds keep factor 1 and offset 0 here.
    if (term->GetType() == YaxRuxRelationEnum::AngularConstraint) {
      solverTerm->GetTargetValue();
      solverTerm->GetAngleConversion(factor, offset);
    }
    // The term's value factor scales both parts of the conversion, as the solver holds f·(a·v +
    // b). The rewriting works out because f and a are ±1, so that their squares vanish from the
    // product.
    factor *= term->_valueFactor;
    offset *= term->_valueFactor;
    const double coefficient = _coefficients[k] * factor;
    terms.emplace_back(solverTerm, coefficient);
    // Example with c = 2, factor -1, offset 3 and v = 1: the solver holds 2, the coefficient
    // becomes -2 and the term gives -4. The constant grows by 6, and the sum is 2, the c·v wanted.
    constant -= coefficient * offset;
  }
  auto made = std::make_unique<VarTezConstraint>(YaxTezType::LinearEquation, terms, constant);
  made->SetReference(this);
  oConstraint = std::move(made);
}

// A term whose solver value changed its sense after the equation was made: the equation is made
// again over it.
void YaxVariationalConstraint::RebuildEquationsUsingThis() {
  for (YaxVariationalConstraint* equation : _equations) {
    // An equation that is not in the solver yet is skipped, as it will read the current sense of
    // its terms when it is made.
    if (!equation || !equation->GetFirstVarTezConstraint()) continue;
    std::unique_ptr<VarTezConstraint> remade;
    equation->BuildEquationConstraint(remade);
    // The old solver equation is replaced only once the new one exists, so a failed rebuild does
    // not leave the equation empty.
    if (remade) equation->ReplaceFirstVarTezConstraint(std::move(remade));
  }
}

void YaxVariationalConstraint::DriveByCachedValue() {
  // Set before the constraint is made, because SetValueRules would otherwise free the value on
  // account of the cached one.
  _drivenByCache = true;
  CreateVarTezConstraint();
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (!first) return;
  first->SetValue(_valueFactor * _cachedValue);
  // Still needed after the flag above: the solver constraint may have been made earlier with a
  // free value, or freed by another rule such as a driven dimension.
  first->ResetValueAsVariable();
}

// ---- Levels

bool YaxVariationalConstraint::IsInGroupAtIndex(int iIndex) const {
  return std::any_of(_groups.begin(), _groups.end(), [iIndex](YaxVariationalGroup* iGroup) {
    return iGroup && iGroup->GetResolutionIndex() == iIndex;
  });
}

void YaxVariationalConstraint::AddToSolverAtLevel(VarTezSolverContext* iContext,
                                                  YaxVarGroupLevelCursor* iCursor, bool iForce) {
  if (!iContext || !iCursor) return;
  const int index = iCursor->GetCurrentLevel();
  const bool upward = iCursor->GetDirection() == YaxVarGroupLevelCursor::kUpward;
  const bool activeHere = IsActiveAtLevel(iCursor);
  // A constraint that is not active at this level still enters on the way up when one of its
  // groups is resolved here. It is then held at the group's rank, which
  // AddSolverConstraintsAtLevel sets.
  const bool inGroupHere = !activeHere && upward && IsInGroupAtIndex(index);
  const bool addNow = iForce || inGroupHere;
  if (!IsValid()) return;

  // The recorded level tells whether the constraint already entered here.
  // AddSolverConstraintsAtLevel records it, so several groups or equations asking for the same
  // constraint at one level add it once.
  if (IsEquation() == kRelationKind && GetLevel() != index && (activeHere || addNow)) {
    AddSolverConstraintsAtLevel(*iContext, *iCursor, addNow, inGroupHere);
    // Spring stiffness belongs to a full step on the way up, and applies only if the constraint
    // has one.
    if (iCursor->GetFullStep() != 0 && upward && GetStiffness() != kNoStiffness) {
      for (const auto& constraint : TezConstraints())
        if (constraint) iContext->SetSpringStiffness(constraint.get(), GetStiffness());
    }
    // Comes after the constraint has been added, because a dragged target is handed to the context
    // for a constraint it must already hold.
    HandCachedValueAtLevel(*iContext, *iCursor);
  }
  // Outside the test above, so a dimension to be measured is read on the way down even at a level
  // where the constraint itself is not added.
  if (!upward) MeasureValueOnDownwardWalk();
  if (IsEquation() == kEquationKind) AddEquationAtLevel(*iContext, *iCursor, activeHere, addNow);
}

void YaxVariationalConstraint::AddSolverConstraintsAtLevel(VarTezSolverContext& ioContext,
                                                           YaxVarGroupLevelCursor& ioCursor, bool iAddNow,
                                                           bool iInGroupHere) {
  const int index = ioCursor.GetCurrentLevel();
  if (On())
    Out() << " Constraint " << (_constraint ? static_cast<long long>(_constraint->GetId()) : -1LL)
          << " added at level " << index << std::endl;
  // A constraint brought in by force or by a group cannot count on its geometries being in the
  // context at this level, so it brings its user geometries along, also by force.
  if (iAddNow) {
    for (int i = 0; i < NumberOfGeometries(); ++i) {
      YaxVariationalBaseGeometry* geometry = GetGeometry(i);
      if (YaxVariationalGeometry* user = geometry ? geometry->AsVariationalGeometry() : nullptr)
        user->AddToSolver(&ioContext, &ioCursor, true);
    }
  }
  SetLevel(index);
  for (const auto& constraint : TezConstraints()) {
    if (!constraint) continue;
    ioContext.AddConstraint(constraint.get());
    // A constraint held for a group gets the group's rank; one that acts in its own right gets its
    // back reference set again.
    if (iInGroupHere)
      ioContext.SetConstraintStiffness(constraint.get(), kGroupConstraintStiffness);
    else
      constraint->SetReference(this);
  }
}

// A dragged dimension: its cached value becomes its target. Where the geometry already has that
// value, or outside a move, the target is imposed; otherwise the solver follows it as far as the
// limits of the kind let it.
void YaxVariationalConstraint::HandCachedValueAtLevel(VarTezSolverContext& ioContext,
                                                      const YaxVarGroupLevelCursor& iCursor) {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  // Once a target has been imposed, later levels of the run leave it alone until ResetSolved
  // clears the flag.
  if (!_hasCachedValue || !first || _drivenByCache) return;
  // The cached value is the host's; the value factor turns it into the sense in which the solver
  // holds the dimension.
  const double target = _valueFactor * _cachedValue;
  if (iCursor.GetDirection() != YaxVarGroupLevelCursor::kUpward) {
    // On the way down a driven dimension keeps its free value, since it follows the geometry and
    // does not lead it.
    if (_dimensionMode != YaxGMDimension_Driven) {
      first->SetValue(target);
      first->ResetValueAsVariable();
    }
    return;
  }
  YaxVariationalModel* model = GetModel();
  bool impose = model && !model->isMoveMode();
  if (!impose) {
    double measured = 0.0;
    // In a move the target is imposed only if the relation holds and the measured value is already
    // there: with target 50, measured 50.0005 and tolerance 0.001 it is imposed, with measured 48
    // it is not.
    impose = MeasureConstraintValue(measured, false) == VarTezDiscrepancy_Holds &&
             std::abs(measured - target) < first->GetTolerance();
  }
  if (impose) {
    first->ResetValueAsVariable();
    first->SetValue(target);
    // Remembers that the value was fixed for this run, so that ResetSolved can free it again
    // before the next one.
    _drivenByCache = true;
    return;
  }
  HandManipulatedTarget(ioContext, *first, target);
}

void YaxVariationalConstraint::HandManipulatedTarget(VarTezSolverContext& ioContext,
                                                     VarTezConstraint& ioFirst, double iTarget) const {
  bool minimumSet = false;
  bool maximumSet = false;
  double minimum = 0.0;
  double maximum = 0.0;
  ioFirst.GetLimits(minimumSet, minimum, maximumSet, maximum);
  if (IsAngularType(_relationType)) {
    // The limits of an angle are narrowed to the range from -π to π: a minimum of -4 and a maximum
    // of 2 give -π and 2. Without limits the whole range applies.
    const double lower = minimumSet ? std::max(minimum, -YaxPI) : -YaxPI;
    const double upper = maximumSet ? std::min(maximum, YaxPI) : YaxPI;
    ioFirst.SetLimitsMappedAs(iTarget, lower, upper);
  } else {
    // Other dimensions may not go below zero: a minimum of -5 becomes 0, and one of 3 stays. The
    // maximum is left as it was set.
    double lower = minimumSet ? std::max(minimum, 0.0) : 0.0;
    ioFirst.SetMinValue(lower);
  }
  // The conversion works in place, so a copy is turned into the solver's angle convention and the
  // caller's target stays as given.
  double target = iTarget;
  ioFirst.ConvertAngleValue(target);
  // The target goes to the context and not into the constraint's value, which remains free, so the
  // solver may approach the target without having to reach it.
  ioContext.SetConstraintTargetValue(&ioFirst, target);
  if (On())
    Out() << "Contrainte " << (_constraint ? _constraint->GetId() : 0u)
          << " manipulée , target value = " << target << std::endl;
}

// Walking down, a dimension to be measured takes the value it has on the solved geometry.
void YaxVariationalConstraint::MeasureValueOnDownwardWalk() {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (!IsDimensional() || _valueMode != 1 || !first) return;
  double measured = 0.0;
  MeasureConstraintValue(measured, true);
  // The measured value becomes a given one, so the levels still to come on the way down hold the
  // dimension where the solved geometry left it.
  first->ResetValueAsVariable();
  first->SetValue(measured);
}

void YaxVariationalConstraint::AddEquationAtLevel(VarTezSolverContext& ioContext,
                                                  YaxVarGroupLevelCursor& ioCursor, bool iActiveHere,
                                                  bool iAddNow) {
  const int index = ioCursor.GetCurrentLevel();
  // Added once per level, like a relation, but the equation must also be active itself: force
  // alone does not bring in an inactive one.
  if (!IsActive() || GetLevel() == index || !(iActiveHere || iAddNow)) return;
  // Recorded before the terms are visited, so a term that leads back to this equation finds it
  // already placed at this level and stops.
  SetLevel(index);
  if (On()) {
    YaxUnicodeString text;
    _equation->GetText(text);
    Out() << " Equation " << text.ConvertToUTF8() << " added at level " << index << std::endl;
  }
  // The terms go in by force and before the equation, which is written over their solver
  // constraints and means nothing to a context without them.
  for (YaxVariationalConstraint* term : _terms)
    if (term) term->AddToSolverAtLevel(&ioContext, &ioCursor, true);
  for (const auto& constraint : TezConstraints())
    if (constraint) ioContext.AddConstraint(constraint.get());
}

// ---- Fixities

int YaxVariationalConstraint::CheckFixity() {
  YaxVariationalModel* model = GetModel();
  // The result is 1 when the support is still where it was fixed and also when this cannot be
  // told; 0 means that it has moved.
  if (!model || !_constraint) return 1;
  std::unique_ptr<VarTezGeometry> permanent;
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  if (YaxSucceeded(_constraint->GetPermanentCellsSupport(cells, bodies)) && !cells.IsEmpty() &&
      !bodies.IsEmpty())
    permanent = MakePermanentSupport(cells, bodies[1]);

  YaxVariationalBaseGeometry* fixed = GetGeometry(0);
  YaxVariationalGeometry* user = fixed ? fixed->AsVariationalGeometry() : nullptr;
  if (!permanent || !user || !user->GetGeometry()) return 1;
  // A second solver geometry is made from the support as it is now, so the comparison leaves the
  // geometry used in the real solve alone.
  auto current =
      std::make_unique<VarTezGeometry>(model, user->GetGeometry(), user->GetBody(), user->GetOrientation());

  YaxTezType type = YaxTezType::Coincidence;
  // What has to have stayed in place depends on the contract: for an axis it is the axis, for a
  // centre the centre, and otherwise the geometry as a whole. A cylinder fixed by its axis may
  // thus change its radius.
  if (const int contract = ContractOf(0); contract == static_cast<int>(YaxVarSupportType::Axis))
    type = YaxTezType::Coaxiality;
  else if (contract == static_cast<int>(YaxVarSupportType::Center))
    type = YaxTezType::Concentricity;
  auto tie = std::make_unique<VarTezConstraint>(type, permanent.get(), current.get());
  int status = 1;
  {
    // The tie is evaluated and not solved: its discrepancy shows whether the old and the new
    // position still agree.
    VarTezSolverContext context(model);
    context.AddGeometry(permanent.get());
    context.AddGeometry(current.get());
    context.AddConstraint(tie.get());
    double discrepancy = 0.0;
    double value = 0.0;
    context.EvalDiscrepancy(tie.get(), discrepancy, value, status);
  }
  return status != VarTezDiscrepancy_Holds ? 0 : 1;
}

// The solver shadow of where a fixed support was when it was fixed: the representative of its
// edges, the manifold of its faces, or its vertex. Null when the body cannot tell.
std::unique_ptr<VarTezGeometry> YaxVariationalConstraint::MakePermanentSupport(
    const YaxListPtrYaxCell& iCells, YaxBody* iBody) const {
  YaxVariationalModel* model = GetModel();
  // The first cell decides the kind for the whole list, which the caller has checked not to be
  // empty. Other kinds of cell leave the support null.
  YaxCell* cell = iCells[1];
  YaxGeometry* support = nullptr;
  if (cell->IsATypeOf(YaxGeometryType::Edge)) {
    YaxDRepNavigatorBridge* bridge = model->FindNavigatorBridgeFromBody(iBody);
    YaxEdge* representative = nullptr;
    if (bridge && YaxSucceeded(bridge->GetRepresentative(iCells, representative))) support = representative;
  } else if (cell->IsATypeOf(YaxGeometryType::Face)) {
    if (YaxLiveBody* live = YaxLiveBody::GetLiveBody(iBody)) support = live->GetCellManifold(iCells);
  } else if (cell->IsATypeOf(YaxGeometryType::Vertex)) {
    support = cell;
  }
  if (!support) return nullptr;
  if (On())
    Out() << "CheckFixity : permanent cell suppport : " << support->GetPersistentTag() << " in the body "
          << (iBody ? iBody->GetPersistentTag() : 0u) << std::endl;
  return std::make_unique<VarTezGeometry>(model, support, iBody, 1);
}

void YaxVariationalConstraint::ApplySupportFixity() {
  const int support = _supportIndex;
  // Cleared before any early return, so the fixity is applied at most once for a given index.
  _supportIndex = 0;
  if (support < 1 || support > 3) return;
  YaxVariationalBaseGeometry* fixed = GetGeometry(support - 1);
  if (!fixed) return;
  fixed->SetFixity(ContractOf(support - 1), kSoftFixation);
  // The support is now held by its fixity, so it must no longer lead the constraint as well.
  if (VarTezConstraint* first = GetFirstVarTezConstraint()) first->ResetLeadingArgument();
}

void YaxVariationalConstraint::SetHandledByFixity() {
  // The flag covers a solver constraint made later, for which SetValueRules then sets no leading
  // argument; the reset below covers one that already exists.
  _handledByFixity = true;
  if (VarTezConstraint* first = GetFirstVarTezConstraint()) first->ResetLeadingArgument();
}

// ---- Check on the current geometry

void YaxVariationalConstraint::CheckSatisfied() {
  if (!IsActive() || IsEquation() != kRelationKind) return;
  // Does nothing when the constraint has been converted before, so the check also works on one
  // that has not been through a run.
  CreateVarTezConstraint();
  VarTezSolverContext context(GetModel());
  for (int i = 0; i < NumberOfGeometries(); ++i) {
    YaxVariationalBaseGeometry* geometry = GetGeometry(i);
    if (!geometry || (!geometry->AsVariationalGeometry() && !geometry->AsInternalGeometry())) continue;
    YaxVarGroupLevelCursor cursor(GetModel());
    // Each geometry enters at its own group's level through a cursor of its own, as the supports
    // of one constraint may belong to groups of different levels.
    cursor.SetCurrentLevel(geometry->GetGroupLevel());
    cursor.SetFullStep(1);
    geometry->AddToSolverSession(&context, &cursor, true);
  }
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (first) {
    context.AddConstraint(first);
    EvaluateOnCurrentGeometry(context, *first);
  }
  // Runs after the evaluation, and even if there was no solver constraint, because adding the
  // geometries to the session has already touched them.
  for (int i = 0; i < NumberOfGeometries(); ++i)
    if (YaxVariationalBaseGeometry* geometry = GetGeometry(i))
      geometry->UpdateAfterLevel(geometry->GetGroupLevel());
  for (YaxVariationalBaseGeometry* other : {GetSketch(), GetCommonSupport()})
    if (other) other->UpdateAfterLevel(other->GetGroupLevel());
}

void YaxVariationalConstraint::EvaluateOnCurrentGeometry(VarTezSolverContext& ioContext,
                                                         VarTezConstraint& ioFirst) {
  double discrepancy = 0.0;
  double evaluated = 0.0;
  int status = 0;
  ioContext.EvalDiscrepancy(&ioFirst, discrepancy, evaluated, status);
  double measured = 0.0;
  MeasureConstraintValue(measured, false);
  // Both conditions must hold: a relation that is off by 5 tolerances still counts as satisfied
  // here, one that is off by 2000 does not.
  if (status != VarTezDiscrepancy_Holds && discrepancy > kUnsatisfiedDiscrepancy) {
    // Only the value is off, and the value was meant to move: the geometry is accepted as solved.
    const bool valueMayMove = _hasCachedValue || ioFirst.IsValueAsVariable() ||
                              (_constraint && _constraint->GetStatus(YaxRuxCommittedContext) == kOverDefined);
    if (status == VarTezDiscrepancy_ValueOff && valueMayMove) {
      // The measured value replaces the user's in the constraint and in its solver constraint
      // alike, so a later evaluation does not report the same gap again.
      _value = measured;
      SetSatisfied(true);
      ioFirst.SetValue(measured);
    } else {
      if (On()) Out() << " Constraint not satisfied in MUC or simulation !! " << std::endl;
      SetSatisfied(false);
      _solveState = kSolveStateNotConsistent;
    }
  } else {
    _solveState = kSolveStateSatisfied;
  }
  YaxCAlignment alignment = YaxCAlignmentAsFound;
  YaxTezSurfaceOrientation orientation = YaxTezSurfaceOrientationAsFound;
  YaxTezHalfSpace firstSide = YaxTezHalfSpaceAsFound;
  YaxTezHalfSpace secondSide = YaxTezHalfSpaceAsFound;
  ioContext.ComputeChirality(&ioFirst, alignment, orientation, firstSide, secondSide);
  // The configuration found is written into the solver constraint, so that its later use keeps the
  // side and sense in which the geometry lies now. An alignment that could not be told is not
  // written.
  if (alignment != YaxCAlignmentAsFound) ioFirst.SetAlignment(alignment);
  ioFirst.SetHalfSpaces(firstSide, secondSide);
}

void YaxVariationalConstraint::ReportIfNotSatisfied() {
  if (IsSatisfied() || !_constraint) return;
  // Its implicit constraints go out with it: they tie its own construction geometries (a hinge, a
  // foot point) to its supports, each registered for this constraint alone, and without the
  // constraint they would only hold the supports to a construction that nothing else uses.
  SetActive(false);
  _solveState = kSolveStateUnknown;
  SetStatus(kNotConsistent);
  // The host's relation is marked as well, so the failure shows there and not just in the solver's
  // copy.
  _constraint->SetStatus(YaxRuxRelationEnum::NOTCONSISTENT);
}

// ---- Reset before the next run

void YaxVariationalConstraint::ResetSolved() {
  // AddToSolverAtLevel skips a constraint whose level equals the current one, so without this
  // reset the next run could pass over it at the level where it was last added.
  SetLevel(kNoLevel);
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (_drivenByCache) {
    _drivenByCache = false;
    // Undoes what HandCachedValueAtLevel or DriveByCachedValue imposed. It comes before the test
    // below, so that a value freed here is also set back.
    if (first) first->SetValueAsVariable();
  }
  // A free value stays where the last solve or drag left it; starting again from the constraint's
  // own value keeps runs independent of each other.
  if (first && first->IsValueAsVariable()) first->SetValue(_value);
  ComputeHelpPoints();
  if (first) {
    // Comes after ComputeHelpPoints, so where both lists have a point at the same index, the
    // secondary one replaces it in the solver.
    for (int i = 1; i <= _secondaryHelpPointFlags.Size() && i <= _secondaryHelpPoints.Size(); ++i) {
      if (!_secondaryHelpPointFlags[i]) continue;
      double point[3];
      _secondaryHelpPoints[i].GetCoord(point);
      first->SetHelpPoint(i, point);
    }
  }
  if (_hasCachedValue) ReadCacheAgain();
}

// The host may have dragged the dimension further since the last run.
void YaxVariationalConstraint::ReadCacheAgain() {
  YaxRuxRelationCacheData cache;
  YaxNoxBaseServices* wrapper = _services ? _services->SafeCastToNoxBaseServices() : nullptr;
  const HRESULT read =
      wrapper ? wrapper->GetRelationCacheData(_constraint, cache) : _constraint->GetCacheData(cache);
  // A failed read keeps the previous cached value.
  if (YaxSucceeded(read)) _cachedValue = cache.GetDouble();
  // A dragged dimension has no negative size: a cached -3 becomes 0.
  _cachedValue = std::max(0.0, _cachedValue);
  if (On()) Out() << "New cache value = " << _cachedValue << std::endl;
}

// ---- Values

double YaxVariationalConstraint::GetVarTezValue() const {
  const VarTezConstraint* first = GetFirstVarTezConstraint();
  return first ? first->GetCurrentValue() : 0.0;
}

void YaxVariationalConstraint::SetVarTezValue(double iValue) {
  if (VarTezConstraint* first = GetFirstVarTezConstraint()) first->SetValue(iValue);
}

void YaxVariationalConstraint::GetAngleConversion(double& oFactor, double& oOffset) const {
  // Without a solver constraint the outputs are not touched, so the caller should start them at
  // factor 1 and offset 0, which mean no conversion.
  if (const VarTezConstraint* first = GetFirstVarTezConstraint()) first->GetAngleConversion(oFactor, oOffset);
}

double YaxVariationalConstraint::ComputeCurrentAngle() const {
  VarTezGeometry* first = _supportTezGeometries[0];
  VarTezGeometry* second = _supportTezGeometries[1];
  // Zero is also the answer when there is nothing to measure, so it does not prove that the
  // directions are parallel.
  if (!GetFirstVarTezConstraint() || !first || !second) return 0.0;
  const auto currentDirection = [](const VarTezGeometry& iGeometry) {
    double coordinates[VarTezGeometry::kCoordinateCount];
    iGeometry.GetCoord(coordinates);
    // The coordinates are combined with the last transformation, so the angle is that of the
    // supports after the solver's latest motion.
    YaxVariationalTransformation last;
    iGeometry.GetLastTransfo(last);
    YaxMathTransformation motion;
    last.GetMathTransformation(motion);
    const double* direction = coordinates + VarTezGeometry::kDirectionStart;
    return motion * YaxMathVector(direction[0], direction[1], direction[2]);
  };
  double angle = currentDirection(*first).GetAngleTo(currentDirection(*second));
  // The raw angle between two directions does not yet follow the conventions for the pair of
  // supports, so it is converted in place before it is returned.
  YaxVarGeoTools::ConvertAngleValue(GetModel(), first, second, nullptr, angle);
  return angle;
}

// ---- Dump

void YaxVariationalConstraint::Dump(YaxNoxOutput& ioOutput) const {
  if (_constraint) {
    ioOutput << " Constraint : " << std::endl;
    ioOutput << " \t  : _GMConstraint =" << static_cast<const void*>(_constraint) << " d'index "
             << _constraint->GetId() << std::endl;
    ioOutput << "\t entre les supports :" << std::endl;
    for (int i = 1; i <= _supportGeometries.Size(); ++i) {
      YaxGeometry* geometry = _supportGeometries[i];
      // The list of bodies may be shorter than that of geometries; a missing body or geometry is
      // printed with tag 0.
      YaxBody* body = i <= _supportBodyList.Size() ? _supportBodyList[i] : nullptr;
      ioOutput << "\t \t geometry =  " << (geometry ? geometry->GetPersistentTag() : 0u)
               << " dans le body = " << (body ? body->GetPersistentTag() : 0u) << std::endl;
    }
    if (IsDimensional()) ioOutput << "\t avec une valeur de " << _value << std::endl;
  } else if (_equation) {
    YaxUnicodeString text;
    _equation->GetText(text);
    ioOutput << " Equation : " << text.ConvertToUTF8() << std::endl;
  }
}
