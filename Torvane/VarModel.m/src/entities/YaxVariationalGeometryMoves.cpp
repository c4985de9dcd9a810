// The user move of a user geometry, level by level, and the transformation read back from the
// solver.
#include "VarTezRigidSet.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxTezGMTools.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

bool IsPointType(YaxTezType iType) { return iType == YaxTezType::Point || iType == YaxTezType::Point2D; }

bool IsCurveType(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Line:
    case YaxTezType::Circle:
    case YaxTezType::Curve:
    case YaxTezType::Line2D:
    case YaxTezType::Circle2D:
    case YaxTezType::Curve2D: return true;
    default: return false;
  }
}

// What remains of the user's whole move once the solver made the current one: Mu x Mc^-1, and the
// size changes still to make.
YaxVariationalTransformation RemainingMove(const YaxVariationalTransformation& iWhole,
                                           const YaxVariationalTransformation& iCurrent) {
  YaxMathTransformation whole;
  YaxMathTransformation current;
  iWhole.GetMathTransformation(whole);
  iCurrent.GetMathTransformation(current);
  YaxMathTransformation inverse;
  // The inverse stands on the right, so the current move is undone first and the whole one then
  // applied: a whole move of 10 along x with 4 already made leaves 6. When the current move has no
  // inverse, a default transformation is used.
  const YaxMathTransformation rest =
      current.ComputeInverse(inverse) == S_OK ? whole * inverse : YaxMathTransformation();
  YaxRawColldouble wholeDeltas;
  YaxRawColldouble currentDeltas;
  iWhole.GetParametersTransformation(wholeDeltas);
  iCurrent.GetParametersTransformation(currentDeltas);
  YaxRawColldouble deltas;
  // With no size change made so far the whole list remains. Otherwise lists of equal length are
  // subtracted entry by entry, counting from 1: {5, 2} less {3, 2} leaves {2, 0}. Lists of
  // different lengths cannot be paired, and the result stays empty.
  if (currentDeltas.IsEmpty()) {
    deltas = wholeDeltas;
  } else if (currentDeltas.Size() == wholeDeltas.Size()) {
    for (int i = 1; i <= wholeDeltas.Size(); ++i) deltas.Append(wholeDeltas[i] - currentDeltas[i]);
  }
  return YaxVariationalTransformation(rest, deltas);
}

}  // namespace

void YaxVariationalGeometry::SetUserTransformation(const YaxVariationalTransformation& iMove) {
  _userTransformation = std::make_unique<YaxVariationalTransformation>(iMove);
  _movedByUser = true;
}

// Without a user move oMove keeps what the caller put in it, so the caller's starting value serves
// as the default.
YaxVariationalTransformation& YaxVariationalGeometry::GetUserTransformation(
    YaxVariationalTransformation& oMove) const {
  if (_userTransformation) oMove = *_userTransformation;
  return oMove;
}

void YaxVariationalGeometry::ResetUserTransformation() {
  _userTransformation.reset();
  _movedByUser = false;
}

// Unlike ResetUserTransformation, this also sets the flag that lets SolveIsolated treat a later
// user move as a rotation about an axis.
void YaxVariationalGeometry::RemoveUserTransformation() {
  ResetUserTransformation();
  _rotationAxisFlag = true;
}

void YaxVariationalGeometry::SaveTezTransformation() {
  if (VarTezGeometry* main = MainTezGeometry()) main->SaveTransformation();
}

// The first source that applies decides: an external body has no motion, a geometry in a moving
// set takes the set's global move, and only then is its own solver geometry asked. On true the
// caller owns the new copy; on false oTransformation is left untouched.
bool YaxVariationalGeometry::GetTransformation(YaxVariationalTransformation*& oTransformation) {
  _currentTransformation = YaxVariationalTransformation();
  YaxVariationalModel* model = GetModel();
  if (model && model->IsExternal(GetBody())) {
    _hasTransformation = false;
  } else if (YaxVariationalGroup* movingSet = GetMovingSet()) {
    _hasTransformation = movingSet->GetGlobalTransformation(_currentTransformation);
  } else if (VarTezGeometry* main = MainTezGeometry()) {
    _hasTransformation = main->GetTransformation(_currentTransformation);
  }
  if (_hasTransformation) oTransformation = new YaxVariationalTransformation(_currentTransformation);
  return _hasTransformation;
}

// GetTransformation also refreshes _currentTransformation and _hasTransformation, and callers may
// need just that. The copy is of no use here; deleting it is harmless when it is still null.
bool YaxVariationalGeometry::HasTransformation() {
  YaxVariationalTransformation* copy = nullptr;
  GetTransformation(copy);
  delete copy;
  return _hasTransformation;
}

void YaxVariationalGeometry::UpdateAfterLevel(int iLevel) {
  if (GetLastAddedLevel() != iLevel) return;
  // The level is cleared before the supports are visited, so a second visit for the same level
  // stops at the test above.
  SetLastAddedLevel(-2);
  for (YaxVariationalBaseGeometry* support : SketchSupports()) support->UpdateAfterLevel(iLevel);
  if (!_movedByUser || !_userTransformation) return;
  // Called for its side effect: it refreshes _currentTransformation, which the remaining move is
  // computed from.
  HasTransformation();
  YaxVariationalTransformation whole;
  if (!GetModel() || !GetModel()->IsGeometryMovedByUser(_platformGeometry, whole)) return;
  // The remainder is taken from the whole move held by the model, not from the previous remainder.
  // With a whole move of 10, levels that bring the geometry to 4 and then to 7 leave 6 and then 3.
  _userTransformation =
      std::make_unique<YaxVariationalTransformation>(RemainingMove(whole, _currentTransformation));
}

void YaxVariationalGeometry::ResetTransformationIn(ResetPass& ioPass) {
  _hasTransformation = false;
  _currentTransformation = YaxVariationalTransformation();
  ResetTezTransformation(MainTezGeometry());
  for (const auto& copy : SketchCopies()) ResetTezTransformation(copy.get());
  for (const auto& copy : _solverCopies) ResetTezTransformation(copy.get());
  for (YaxVariationalBaseGeometry* support : SketchSupports()) support->ResetIn(ioPass);
  for (YaxVariationalInternalGeometry* point : _internalGeometries) point->ResetIn(ioPass);
  for (YaxVariationalBaseGeometry* partner : Partners()) partner->ResetIn(ioPass);
}

void YaxVariationalGeometry::DoReset(ResetPass& ioPass) {
  ResetTransformationIn(ioPass);
  SetLastAddedLevel(-2);
}

void YaxVariationalGeometry::SetOrientation(int iOrientation) {
  const int stored = GetOrientation();
  // A stored value other than -1 counts as the positive side: going from 0 to 1 flips nothing,
  // going from 0 to -1 flips. This has to be worked out before the new value is stored, and the
  // sketch copies must flip together with the main geometry or they would disagree with it.
  const bool flips = (iOrientation == -1 && stored != -1) || (iOrientation == 1 && stored == -1);
  if (flips) {
    if (VarTezGeometry* main = MainTezGeometry()) main->ChangeOrientation();
    for (const auto& copy : SketchCopies()) copy->ChangeOrientation();
  }
  SetOrientationValue(iOrientation);
}

// Solves this geometry in a context of its own, with iMove as the requested motion. Fixations,
// internal ties and attached points are added before the solve, and the results are saved at the
// end.
void YaxVariationalGeometry::SolveIsolated(const YaxVariationalTransformation& iMove) {
  VarTezGeometry* main = GetVarTezGeometry();
  YaxVariationalModel* model = GetModel();
  if (!main || !model) return;
  // The temporaries outlive the context that borrows them.
  std::unique_ptr<VarTezGeometry> axisLine;
  std::unique_ptr<VarTezRigidSet> axisSet;
  VarTezSolverContext context(model);
  context.AddGeometry(main);
  YaxVariationalGroup* group = GetGroup();
  // A geometry of a merged group is put into the group's rigid set at the highest level. Its
  // symmetry axes join the same set, so that they keep their place relative to it.
  if (group && group->GetMergeFlag()) {
    YaxVarGroupLevelCursor cursor;
    cursor.SetCurrentLevel(model->GetMaxGroupLevel());
    cursor.SetFullStep(1);
    if (VarTezRigidSet* set = group->GetRigidSetAtLevel(&cursor)) {
      context.AddRigidSet(set);
      set->AddGeometry(main);
      for (const auto& axis : _symmetryAxes) {
        set->AddGeometry(axis->GetVarTezGeometry());
        context.AddGeometry(axis->GetVarTezGeometry());
      }
    }
  }
  YaxMathLine axis;
  // For a rotation the geometry is joined rigidly to a fixed line on the rotation axis, and the
  // move is given to that set. The geometry can then turn about the axis without leaving it. Other
  // moves go straight to the geometry.
  if (_userTransformation && _rotationAxisFlag && IsRotationMove(*_userTransformation, axis)) {
    axisLine = std::make_unique<VarTezGeometry>(LineShadowOf(axis));
    axisSet = std::make_unique<VarTezRigidSet>(model, nullptr);
    context.AddGeometry(axisLine.get());
    context.AddRigidSet(axisSet.get());
    axisSet->AddGeometry(main);
    axisSet->AddGeometry(axisLine.get());
    context.FixGeometry(axisLine.get());
    context.SetRigidSetMove(axisSet.get(), iMove);
  } else {
    context.SetGeometryMove(main, iMove);
  }
  for (const auto& copy : _solverCopies) context.AddGeometry(copy.get());
  const double stiffness = GetStiffness();
  // Zero stiffness has two meanings here: the main geometry is then not held at all, while an axis
  // or centre support below is fixed completely.
  if (GetFixedSupport() == kFixGeometry && stiffness > 0.0) context.SetFixationStiffness(main, stiffness);
  VarTezGeometry* support = GetFixedSupport() == kFixAxis     ? _axisTezGeometry
                            : GetFixedSupport() == kFixCenter ? _centerTezGeometry
                                                              : nullptr;
  if (support) {
    context.AddGeometry(support);
    if (stiffness > 0.0)
      context.SetFixationStiffness(support, stiffness);
    else
      context.FixGeometry(support);
  }
  for (const auto& tie : _solverConstraints) context.AddConstraint(tie.get());
  for (YaxVariationalInternalGeometry* point : _internalGeometries) {
    // A point attached to other geometries as well is left out, since this move alone must not
    // decide its place.
    if (!point->HasSingleAttachment()) continue;
    context.AddGeometry(point->GetVarTezGeometry());
    context.SetGeometryMove(point->GetVarTezGeometry(), iMove);
  }
  context.Solve();
  context.SaveResults();
}

// Lets the solver reduce the move for this geometry and checks whether the identity is left. Size
// changes and drafts are answered with false straight away. The work is done on a copy, declared
// before the context that holds its address, so the real solver geometry is untouched.
bool YaxVariationalGeometry::IsInvariantUnder(const YaxVariationalTransformation& iMove) {
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  VarTezGeometry* main = GetVarTezGeometry();
  if (!deltas.IsEmpty() || _isDraft || !main || !GetModel()) return false;
  VarTezGeometry copy(*main);
  VarTezSolverContext context(GetModel());
  context.AddGeometry(&copy);
  YaxVariationalTransformation reduced;
  context.ReduceTransformation(&copy, iMove, reduced);
  return reduced.IsIdentity();
}

bool YaxVariationalGeometry::IsMoved() {
  YaxVariationalTransformation move;
  YaxVariationalModel* model = GetModel();
  if (model && model->IsGeometryMovedByUser(_platformGeometry, move)) return true;
  return GetMovingSet() != nullptr;
}

// The model must not be null; IsMovedOrSymmetricMoved checks that before it calls. The stamp is
// stored after the list is filled, so an unchanged stamp means that the cached list can be
// returned.
const YaxListPtrYaxVariationalGeometry& YaxVariationalGeometry::MirrorImages() {
  YaxVariationalModel* model = GetModel();
  // The closure reaches only images that already have a geometry in the model, so it is asked again
  // whenever the model gained geometries or mirrors.
  const MirrorStamp stamp{model->NumberOfGeometries(), model->NumberOfBundleConstraints()};
  if (stamp != _mirrorImagesStamp) {
    _mirrorImages.RemoveAll();
    model->GetAllConnectedBySymmetryGeometries(this, _mirrorImages);
    _mirrorImagesStamp = stamp;
  }
  return _mirrorImages;
}

bool YaxVariationalGeometry::IsMovedOrSymmetricMoved() {
  if (IsMoved()) return true;
  if (!GetModel()) return false;
  for (YaxVariationalGeometry* image : MirrorImages())
    if (image != this && image->IsMoved()) return true;
  return false;
}

// Only a true answer is remembered. A false one is worked out again at each call, since the
// geometry may still gain a motion or a post-solving result.
bool YaxVariationalGeometry::IsInvolvedInMove() {
  if (_involvedInMove) return true;
  _involvedInMove = HasTransformation() || IsInvolvedByType() || IsMoved();
  return _involvedInMove;
}

bool YaxVariationalGeometry::IsInvolvedByType() {
  VarTezGeometry* main = MainTezGeometry();
  if (!main) return false;
  const YaxTezType type = main->GetType();
  if (IsPointType(type))
    return HasPostSolving() && IsBorderPointNextToMovedGeometry() &&
           (_isActive || _postSolvingStatus != YaxVarPostSolvingStatus::Useless);
  if (!IsCurveType(type)) return false;
  const bool inVolume = YaxTezGMTools::IsCellInAVolume(_platformGeometry, GetBody());
  const bool inWire = IsInAWire();
  const bool succeeded = _postSolvingStatus == YaxVarPostSolvingStatus::Succeeded && HasPostSolving();
  // A post-solving that has not succeeded still counts when it is mandatory and has not failed:
  // Useless with mandatory 1 passes, Useless with mandatory 0 does not.
  const bool postOk =
      succeeded || (_postSolvingStatus != YaxVarPostSolvingStatus::Failed && _postSolvingMandatory == 1);
  // A boundary edge outside volumes and wires is involved through its own move, that of a mirror
  // image, or its constraints. An active wire edge needs a moved neighbour instead.
  if (!inVolume && !inWire && IsBoundaryEdge() && (IsMovedOrSymmetricMoved() || HasConstraints()))
    return true;
  if (!inVolume && inWire && _isActive && HasMovedNeighbour()) return true;
  const bool external = GetModel() && GetModel()->IsExternal(GetBody());
  // What is left, curves in a volume and inner edges outside wires, depends on the post-solving
  // result, and external bodies are excluded.
  return (inVolume || (!inWire && !IsBoundaryEdge())) && postOk && !external;
}
