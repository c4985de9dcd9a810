// Before each solve, the user's moves of pattern instances become what the pattern must do: follow
// a move of the whole pattern, take a new spacing measured from the first two instances, or turn
// as a whole when its direction or axis turned.
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "YaxMathPlane.h"
#include "YaxNoxOutput.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "bridge/VarTezVariable.h"
#include "design/YaxVariationalDRepManager.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Both update entry points do nothing without moved geometries; otherwise they read the tolerances
// and the common user move and run one PatternSpacingUpdate per pattern. Run either follows a move
// shared by the whole model, or collects the moves of the first instances, measures spacing and
// turn from their centres, and lets the small separate solve of ComputeTargetSpacing replace the
// measured spacing. The outcome reaches the pattern only through SetTransformationModification and
// SetSpacingModification. Two validity flags, which start true and are only ever cleared, decide
// which of the two is called.
struct Tolerances {
  double linear = 0.0;
  double angular = 0.0;
};

Tolerances TolerancesOf(const YaxVariationalModel& iModel) {
  Tolerances tolerances;
  iModel.GetTezTolerances(tolerances.linear, tolerances.angular);
  return tolerances;
}

// Does every user move of the model equal the first one? The common move, or none.
std::optional<YaxVariationalTransformation> CommonUserMove(const YaxVariationalModel& iModel,
                                                           const Tolerances& iTolerances) {
  const YaxVariationalTransformation* first = iModel.GetUserTransformation(0);
  if (!first) return std::nullopt;
  const YaxMathPoint origin(0, 0, 0);
  for (int i = 1; i < iModel.NbOfUserMovedGeometries(); ++i) {
    const YaxVariationalTransformation* move = iModel.GetUserTransformation(i);
    // Moves are compared within the model's tolerances, not bit by bit. With a single moved
    // geometry the loop does not run and that move is the answer.
    if (!move || !move->IsEqualTo(*first, origin, iTolerances.linear, iTolerances.angular))
      return std::nullopt;
  }
  return *first;
}

// Null entries do not count. The measuring methods ask this before GetCenter, since a centre needs
// at least one geometry.
bool HasUserGeometry(const YaxVariationalGroup& iGroup) {
  YaxListPtrYaxVariationalGeometry geometries;
  iGroup.GetGeometries(geometries);
  for (const YaxVariationalGeometry* geometry : geometries)
    if (geometry) return true;
  return false;
}

YaxMathPoint Moved(const YaxVariationalTransformation& iMove, const YaxMathPoint& iPoint) {
  YaxMathTransformation map;
  iMove.GetMathTransformation(map);
  return map * iPoint;
}

bool HasDeltas(const YaxVariationalTransformation& iMove) {
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  return !deltas.IsEmpty();
}

// The line where the two bisecting planes of p1 p2 and of p2 p3 meet; false when they do not.
bool CircleAxisOf(const YaxMathPoint& iP1, const YaxMathPoint& iP2, const YaxMathPoint& iP3,
                  YaxMathLine& oAxis) {
  // Points of a bisecting plane are equally far from both ends, so the common line is equally far
  // from all three points. For (1,0,0), (0,1,0) and (-1,0,0) the planes x = y and x = -y meet in
  // the z axis. Points on one line give parallel planes and the answer false. Neighbouring points
  // must be distinct, or the plane has no normal.
  const YaxMathPlane first(YaxMathPoint((iP1[0] + iP2[0]) / 2, (iP1[1] + iP2[1]) / 2, (iP1[2] + iP2[2]) / 2),
                           (iP2 - iP1).GetNormalized());
  const YaxMathPlane second(YaxMathPoint((iP2[0] + iP3[0]) / 2, (iP2[1] + iP3[1]) / 2, (iP2[2] + iP3[2]) / 2),
                            (iP3 - iP2).GetNormalized());
  return first.Intersect(second, oAxis) == YaxMathPlane::kOne;
}

// The rigid motion that takes one axis onto the other: the turn between their directions about a
// line through the old origin, then the slide of that origin onto the new axis.
YaxVariationalTransformation AxisMotion(const YaxMathLine& iOld, const YaxMathLine& iNew, double iAngle) {
  // The turn needs directions that are not parallel, since their cross product is its axis; the
  // caller comes here only with an angle above the angular tolerance.
  const YaxMathVector across = iOld.GetDirection() ^ iNew.GetDirection();
  const YaxMathTransformation turn(iAngle, YaxMathLine(iOld.GetOrigin(), across));
  const YaxMathVector w = iNew.GetOrigin() - turn * iOld.GetOrigin();
  // Only the part of w across the new axis is kept, since sliding along a line does not change it.
  // From the z axis through (0,0,0) to the x direction through (5,0,7), w is (5,0,7) and the slide
  // is (0,0,7).
  const YaxMathVector slide = w - (iNew.GetDirection() * w) * iNew.GetDirection();
  // The right-hand factor acts first: the slide was computed from the already turned origin, so
  // the two cannot be swapped.
  return YaxVariationalTransformation(YaxMathTransformation(slide) * turn);
}

// The spacing update of one pattern, with the model's tolerances and the common user move, which
// the caller reads once for all patterns.
class PatternSpacingUpdate {
 public:
  PatternSpacingUpdate(YaxVariationalDRepManager& ioManager, YaxVariationalModel& ioModel,
                       YaxVariationalPattern& ioPattern, const Tolerances& iTolerances)
      : _manager(ioManager), _model(ioModel), _pattern(ioPattern), _tolerances(iTolerances) {}

  void Run(const std::optional<YaxVariationalTransformation>& iAllSame);

 private:
  bool FollowWholeMove(const YaxVariationalTransformation& iMove);
  // Each answers false when the pattern must stay as it is.
  bool MeasureLinear();
  bool MeasureCircular();
  YaxMathLine Axis() const;
  YaxVariationalTransformation CommonMoveOf(int iInstance, bool& ioValid) const;

  YaxVariationalDRepManager& _manager;
  YaxVariationalModel& _model;
  YaxVariationalPattern& _pattern;
  Tolerances _tolerances;
  // Starts as the model's first user move; the measuring methods replace it when they find that
  // the pattern turned.
  YaxVariationalTransformation _whole;
  YaxVariationalTransformation _moves[3];
  // Cleared when the moves of the instances cannot be expressed as one move each. The measuring
  // may still run then, but no spacing is written.
  bool _spacingValid = true;
  bool _transformationValid = true;
  // Signed against the axis direction. Until Run divides it, a measured value covers the whole
  // first gap, which can be several positions.
  double _spacing = 0.0;
};

void PatternSpacingUpdate::Run(const std::optional<YaxVariationalTransformation>& iAllSame) {
  if (const YaxVariationalTransformation* first = _model.GetUserTransformation(0)) _whole = *first;
  // A move common to the whole model ends the run here: neither a spacing nor a transformation is
  // set on the pattern.
  if (iAllSame) {
    FollowWholeMove(*iAllSame);
    return;
  }
  _moves[0] = CommonMoveOf(0, _spacingValid);
  _moves[1] = CommonMoveOf(1, _spacingValid);
  // Moves that carry delta parameters count as unusable for both results, so the transformation
  // flag takes over this answer on the next line.
  _spacingValid = _spacingValid && !HasDeltas(_moves[0]) && !HasDeltas(_moves[1]);
  _transformationValid = _spacingValid;
  YaxVariationalBaseGeometry* reference = nullptr;
  const bool hasReference = _pattern.GetReferenceGeometry(reference) && reference->GetVarTezGeometry();
  const bool firstTwo = _pattern.GetInstanceGroup(0) && _pattern.GetInstanceGroup(1);
  if (_pattern.IsLinear()) {
    // A false answer leaves before either setter, so the pattern stays exactly as it was.
    if (firstTwo && hasReference && !MeasureLinear()) return;
  } else if (_pattern.IsCircular()) {
    if (firstTwo && _pattern.GetInstanceGroup(2) && hasReference && !MeasureCircular()) return;
  } else {
    // Neither linear nor circular: no motion of the whole pattern can be derived, though a spacing
    // may still be.
    _transformationValid = false;
  }
  double target = 0.0;
  // The solver's answer takes precedence over the measured one, which stays in use when the solve
  // fails.
  if (_manager.ComputeTargetSpacing(&_pattern, _moves[0], _moves[1], target)) {
    YaxNoxOutput::GetOut() << "new target spacing = " << target << " old spacing = " << _spacing << "\n";
    _spacing = target;
  }
  YaxVariationalGeometry* first = _pattern.GetFirstGeometry();
  if (_transformationValid) _pattern.SetTransformationModification(_whole, first);
  if (!_spacingValid) return;
  // The measured step spans k positions between the first two instances.
  double positions = 1.0;
  // With a measured step of 60 and a first instance value of 2, the spacing written is 30. Without
  // a value the divisor is not applied.
  if (_pattern.GetInstanceValue(0, positions)) _spacing /= positions;
  _pattern.SetSpacingModification(_spacing, first);
  // Starts at 1, so the geometries of the first instance keep their flag. This point is reached
  // only with a valid spacing.
  for (int j = 1; j < _pattern.GetNumberOfInstances(); ++j)
    if (const YaxVariationalGroup* instance = _pattern.GetInstanceGroup(j)) {
      YaxListPtrYaxVariationalGeometry geometries;
      instance->GetGeometries(geometries);
      for (YaxVariationalGeometry* geometry : geometries)
        if (geometry) geometry->SetRotationAxisFlag(false);
    }
}

// Every instance moved by the one move of the model: the pattern moves whole and its axis follows.
bool PatternSpacingUpdate::FollowWholeMove(const YaxVariationalTransformation& iMove) {
  const YaxMathPoint origin(0, 0, 0);
  for (int j = 0; j < _pattern.GetNumberOfInstances(); ++j) {
    const YaxVariationalGroup* instance = _pattern.GetInstanceGroup(j);
    if (!instance) continue;
    YaxVariationalTransformation common;
    // One instance without a common move, or with a different one, is enough to leave the axis
    // untouched. Positions without a group are passed over.
    if (!instance->GetCommonUserMove(common) ||
        !common.IsEqualTo(iMove, origin, _tolerances.linear, _tolerances.angular))
      return false;
  }
  YaxVariationalBaseGeometry* reference = nullptr;
  if (_pattern.GetReferenceGeometry(reference))
    if (YaxVariationalInternalGeometry* axis = reference->AsInternalGeometry())
      axis->SetSourceGeometry(_pattern.GetFirstGeometry());
  return true;
}

// The flag is only cleared here, never set, so one variable can collect the verdict of several
// calls. A missing group gives the default move and leaves the flag alone; a group whose
// geometries disagree gives the default move and clears it.
YaxVariationalTransformation PatternSpacingUpdate::CommonMoveOf(int iInstance, bool& ioValid) const {
  YaxVariationalTransformation move;
  const YaxVariationalGroup* instance = _pattern.GetInstanceGroup(iInstance);
  if (instance && !instance->GetCommonUserMove(move)) {
    ioValid = false;
    move = YaxVariationalTransformation();
  }
  return move;
}

// Precondition: the pattern has a reference with a solver geometry. Run tests this before it calls
// a measuring method; nothing is tested here.
YaxMathLine PatternSpacingUpdate::Axis() const {
  YaxVariationalBaseGeometry* reference = nullptr;
  _pattern.GetReferenceGeometry(reference);
  double coordinates[VarTezGeometry::kCoordinateCount];
  reference->GetVarTezGeometry()->GetCoord(coordinates);
  return YaxMathLine(YaxMathPoint(coordinates), YaxMathVector(coordinates + VarTezGeometry::kDirectionStart));
}

bool PatternSpacingUpdate::MeasureLinear() {
  const YaxVariationalGroup* groups[2] = {_pattern.GetInstanceGroup(0), _pattern.GetInstanceGroup(1)};
  // A group without user geometry has no centre: nothing can be measured.
  if (!HasUserGeometry(*groups[0]) || !HasUserGeometry(*groups[1])) return false;
  const YaxMathLine axis = Axis();
  // Projecting the centres on the axis removes any offset across it, so only the distance along
  // the pattern counts. With the x axis and centres (0,5,0) and (30,5,0), the points are (0,0,0)
  // and (30,0,0).
  const YaxMathPoint c0 = axis.Project(groups[0]->GetCenter());
  const YaxMathPoint c1 = axis.Project(groups[1]->GetCenter());
  const YaxMathVector before = c1 - c0;
  // The moves act on the projected points. If the second instance above slides by 10 along x and
  // the first stays, after is (40,0,0) and the spacing 40.
  const YaxMathVector after = Moved(_moves[1], c1) - Moved(_moves[0], c0);
  _spacing = after.Norm();
  const YaxMathVector a = before.GetNormalized();
  const YaxMathVector b = after.GetNormalized();
  const YaxMathVector normal = a ^ b;
  if (normal.Norm() > _tolerances.angular) {
    // The direction turned: the whole pattern turns with it.
    const double angle = std::atan(normal.Norm() / (a * b));
    _whole = YaxVariationalTransformation(
        YaxMathTransformation(angle, YaxMathLine(YaxMathPoint(0, 0, 0), normal.GetNormalized())));
  } else {
    // The direction kept its line, so only the spacing changes and the pattern is not moved as a
    // whole.
    _transformationValid = false;
  }
  // A norm has no sign, so it comes from the axis. If the second instance at 30 slides by -50,
  // after is (-20,0,0) and the spacing becomes -20.
  if (b * axis.GetDirection() < 0.0) _spacing = -_spacing;
  return true;
}

// Three instances are needed because two centres do not determine a circle. The axes before and
// after the moves are both rebuilt from the centres, so that their difference shows how the
// pattern moved.
bool PatternSpacingUpdate::MeasureCircular() {
  _moves[2] = CommonMoveOf(2, _spacingValid);
  // Run set the transformation flag before the third move was read, so a failure of that move has
  // to be carried over here.
  if (!_spacingValid) _transformationValid = false;
  const YaxVariationalGroup* groups[3] = {_pattern.GetInstanceGroup(0), _pattern.GetInstanceGroup(1),
                                          _pattern.GetInstanceGroup(2)};
  for (const YaxVariationalGroup* group : groups)
    if (!HasUserGeometry(*group)) return false;
  const YaxMathLine axis = Axis();
  const YaxMathPlane plane(axis.GetOrigin(), axis.GetDirection());
  YaxMathPoint before[3], after[3];
  for (int i = 0; i < 3; ++i) {
    // Centres can lie at different heights along the axis; in one plane across it they become
    // points of a circle, as CircleAxisOf needs.
    before[i] = plane.Project(groups[i]->GetCenter());
    after[i] = Moved(_moves[i], before[i]);
  }
  // Two coinciding points have no bisecting plane, so this must come before the new axis is
  // computed.
  if (after[0].DistanceTo(after[1]) < _tolerances.linear) return false;
  YaxMathLine newAxis, oldAxis;
  if (!CircleAxisOf(after[0], after[1], after[2], newAxis) ||
      !CircleAxisOf(before[0], before[1], before[2], oldAxis))
    return false;
  const YaxMathVector w = newAxis.GetOrigin() - oldAxis.GetOrigin();
  // The part of the origin difference along the old axis is dropped, because each line's origin
  // may lie anywhere on it.
  const YaxMathVector shift = w - (oldAxis.GetDirection() * w) * oldAxis.GetDirection();
  const double turn = oldAxis.GetDirection().AngleTo(newAxis.GetDirection());
  if (turn > _tolerances.angular && shift.Norm() > _tolerances.linear)
    _whole = AxisMotion(oldAxis, newAxis, turn);
  else
    _transformationValid = false;
  // Unit radii from the new axis to the first two moved centres; the angle between them is the
  // step of the pattern.
  const YaxMathVector u = (after[0] - newAxis.Project(after[0])).GetNormalized();
  const YaxMathVector v = (after[1] - newAxis.Project(after[1])).GetNormalized();
  _spacing = u.GetAngleTo(v);
  // The angle itself does not tell the sense of rotation. With the axis along z and the first
  // radius along x, a second radius at 60 degrees gives a positive step, and one at -60 degrees a
  // negative step.
  if ((u ^ v) * axis.GetDirection() < 0.0) _spacing = -_spacing;
  return true;
}

}  // namespace

void YaxVariationalDRepManager::UpdatePatternsSpacing() {
  if (!_model || _model->NbOfUserMovedGeometries() == 0) return;
  const Tolerances tolerances = TolerancesOf(*_model);
  // One look at the user moves serves every pattern.
  const std::optional<YaxVariationalTransformation> allSame = CommonUserMove(*_model, tolerances);
  for (int i = 0; i < _model->NumberOfPatterns(); ++i)
    if (YaxVariationalPattern* pattern = _model->GetVariationalPattern(i))
      PatternSpacingUpdate(*this, *_model, *pattern, tolerances).Run(allSame);
}

void YaxVariationalDRepManager::UpdatePatternSpacing(YaxVariationalPattern* iPattern) {
  if (!iPattern || !_model || _model->NbOfUserMovedGeometries() == 0) return;
  const Tolerances tolerances = TolerancesOf(*_model);
  PatternSpacingUpdate(*this, *_model, *iPattern, tolerances).Run(CommonUserMove(*_model, tolerances));
}

// Solves a small system of its own in which the axis and the moved instances are fixed, so the
// spacing variable is what is left to find. On false, oSpacing keeps the caller's value. It needs
// the first two instance groups and a reference with a solver geometry.
bool YaxVariationalDRepManager::ComputeTargetSpacing(YaxVariationalPattern* iPattern,
                                                     const YaxVariationalTransformation& iFirst,
                                                     const YaxVariationalTransformation& iSecond,
                                                     double& oSpacing) {
  if (!iPattern || !_model || !iPattern->GetInstanceGroup(0) || !iPattern->GetInstanceGroup(1)) return false;
  YaxVariationalBaseGeometry* reference = nullptr;
  VarTezGeometry* line = iPattern->GetReferenceGeometry(reference) ? reference->GetVarTezGeometry() : nullptr;
  if (!line) return false;
  // The solver objects outlive the context that loads them.
  VarTezGeometry axis(*line);
  VarTezVariable spacing;
  spacing.SetValue(iPattern->GetFirstInstanceValue());
  // Pointers to the elements go into the context and the constraints; holding each copy by its own
  // allocation keeps them valid when the vector grows.
  std::vector<std::unique_ptr<VarTezGeometry>> copies;
  std::vector<std::unique_ptr<VarTezConstraint>> ties;
  const YaxTezType type = iPattern->IsCircular() ? YaxTezType::CircularPattern : YaxTezType::LinearPattern;
  VarTezSolverContext context(_model);
  context.AddGeometry(&axis);
  context.FixGeometry(&axis);
  const auto movedCopy = [&](const VarTezGeometry& iSource, const YaxVariationalTransformation& iMove) {
    auto copy = std::make_unique<VarTezGeometry>(iSource);
    // The user's move is applied before the copy enters the context, so the solver sees it at its
    // moved place and fixes it there.
    if (copy->ApplyTransformation(iMove, true, true)) {
      copy->SaveTransformation();
      copy->RemoveTezObjects();
    }
    context.AddGeometry(copy.get());
    context.FixGeometry(copy.get());
    return copies.emplace_back(std::move(copy)).get();
  };
  for (int i = 0; i < iPattern->GetNumberOfSolverConstraints(); ++i) {
    std::vector<VarTezGeometry*> instances;
    iPattern->GetSolverConstraintGeometries(i, instances);
    // Only the first two instances matter, as the moves passed in are theirs. Entries with a
    // missing instance or a sketch take no part.
    if (instances.size() < 2 || !instances[0] || !instances[1] ||
        instances[0]->GetType() == YaxTezType::Sketch || instances[1]->GetType() == YaxTezType::Sketch)
      continue;
    VarTezGeometry* pair[2] = {movedCopy(*instances[0], iFirst), movedCopy(*instances[1], iSecond)};
    VarTezVariable* variables[1] = {&spacing};
    // Every tie uses the same spacing variable, so one value has to suit all references of the
    // pattern at once.
    ties.push_back(std::make_unique<VarTezConstraint>(type, &axis, 2, pair, nullptr, variables));
    context.AddConstraint(ties.back().get());
    context.AddVariable(&spacing);
  }
  if (context.Solve() != 0) return false;
  oSpacing = spacing.GetValue();
  return true;
}

YaxMathLine YaxVariationalDRepManager::ComputeCircleAxis(const double iP1[3], const double iP2[3],
                                                         const double iP3[3]) {
  YaxMathLine axis;
  // Same construction as for the moved instances, on raw coordinates. The three points should be
  // distinct and not on one line, because only then do the bisecting planes meet in a line.
  CircleAxisOf(YaxMathPoint(iP1), YaxMathPoint(iP2), YaxMathPoint(iP3), axis);
  return axis;
}
