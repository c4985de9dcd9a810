/*
 * Keeps the pairs and symmetry constraints of one mirror and feeds the owned constraints to the
 * solver. The constructor turns the mirror's plane into a fixed construction geometry and
 * registers it with the model. Pairs then arrive through constraints, whose first two supports
 * become a source and an image at the same position of parallel lists. Two maps lead from a
 * geometry to that position, and the pair queries go through them. Pair constraints pass to the
 * model, owned ones stay here, and only the owned ones are searched, counted and put into a solver
 * context.
 */
#include "entities/YaxVariationalBundleConstraint.h"

#include <array>

#include "YaxGMMirror.h"
#include "YaxMathPlane.h"
#include "YaxUnicodeString.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// The two tied geometries, then the plane: HasSymmetryConstraint reads them at list positions 1, 2
// and 3.
constexpr int kSymmetrySupportCount = 3;

// A plane shadow through the mirror's origin with its normal.
VarTezGeometry MirrorPlaneShadow(YaxVariationalModel* iModel, const YaxMathPlane& iPlane) {
  const YaxMathPoint& origin = iPlane.GetOrigin();
  const YaxMathVector normal = iPlane.GetNormal();
  // The location takes the first three values and the direction the last three.
  double coordinates[6] = {origin.GetX(), origin.GetY(), origin.GetZ(),
                           normal.GetX(), normal.GetY(), normal.GetZ()};
  double parameters[2] = {0.0, 0.0};
  return VarTezGeometry(iModel, YaxTezType::Plane, coordinates, parameters);
}

// The array starts out all null, so a slot that GetGeometryArray leaves alone reads as null;
// callers test for that.
std::array<YaxVariationalBaseGeometry*, 3> SupportsOf(YaxVariationalInternalConstraint& iConstraint) {
  std::array<YaxVariationalBaseGeometry*, 3> supports{};
  iConstraint.GetGeometryArray(supports.data());
  return supports;
}

}  // namespace

YaxVariationalBundleConstraint::YaxVariationalBundleConstraint(YaxVariationalModel* iModel,
                                                               YaxGMMirror* iMirror,
                                                               YaxRuxBaseServices* iServices,
                                                               YaxTransientCellTracker* iTracker)
    : _baseServices(iServices), _cellTracker(iTracker), _mirror(iMirror), _model(iModel) {
  // Without a model or a mirror nothing is registered and _mirrorPlane stays null, but the object
  // can still be queried.
  if (!_model || !_mirror) return;
  _model->InsertBundleConstraint(this, _mirror);
  YaxMathPlane plane;
  _mirror->GetPlane(plane);
  const VarTezGeometry shadow = MirrorPlaneShadow(_model, plane);
  _mirrorPlane =
      new YaxVariationalInternalGeometry(_model, &shadow, YaxVariationalInternalGeometry::kConstruction);
  // The mirror plane never moves: both sides of the mirror are solved against it.
  _mirrorPlane->SetFixity(YaxVariationalBaseGeometry::kFixGeometry, -1.0);
  _model->InsertMirrorPlane(this, _mirrorPlane);
  _model->InsertConstructionGeometry(_mirrorPlane);
}

// Defined here, where the constraint type is complete, because destroying _symmetryConstraints
// deletes its elements. The pair constraints are plain pointers and are not deleted.
YaxVariationalBundleConstraint::~YaxVariationalBundleConstraint() = default;

// Sources are looked up first, so a geometry that is a source in one pair and an image in another
// answers as a source. List positions start at 1, which leaves 0 free for "unpaired"; oIsSource is
// then left as it was.
int YaxVariationalBundleConstraint::PairPosition(const YaxVariationalBaseGeometry* iGeometry,
                                                 bool& oIsSource) const {
  if (const auto source = _sourcePositions.find(iGeometry); source != _sourcePositions.end()) {
    oIsSource = true;
    return source->second;
  }
  if (const auto image = _imagePositions.find(iGeometry); image != _imagePositions.end()) {
    oIsSource = false;
    return image->second;
  }
  return 0;
}

void YaxVariationalBundleConstraint::AddPairSymmetryConstraint(
    YaxVariationalInternalConstraint* iConstraint) {
  if (!iConstraint || !_model) return;
  const auto supports = SupportsOf(*iConstraint);
  YaxVariationalBaseGeometry* first = supports[0];
  YaxVariationalBaseGeometry* second = supports[1];
  if (first && ArePaired(first, second)) return;
  // The three lists grow together, so one position names a constraint, its source and its image.
  // The size after the append is the new pair's position. With pairs (A, B) then (A, C), A keeps
  // position 1 and answers B, while C gets position 2 and answers A.
  _pairConstraints.Append(iConstraint);
  _sources.Append(first);
  _images.Append(second);
  // Keep the first pair of each geometry, as a walk of the lists would find it.
  _sourcePositions.try_emplace(first, _sources.Size());
  _imagePositions.try_emplace(second, _images.Size());
  _model->AppendImplicitConstraint(iConstraint);
}

void YaxVariationalBundleConstraint::AddOwnedSymmetryConstraint(
    YaxVariationalInternalConstraint* iConstraint) {
  // The bundle deletes the constraint from here on, so the caller must hand over a pointer that
  // nothing else owns.
  if (iConstraint) _symmetryConstraints.emplace_back(iConstraint);
}

bool YaxVariationalBundleConstraint::HasSymmetryConstraint(YaxVariationalBaseGeometry* iA,
                                                           YaxVariationalBaseGeometry* iB,
                                                           YaxVariationalBaseGeometry* iPlane) const {
  for (const auto& constraint : _symmetryConstraints) {
    YaxListPtrYaxVariationalBaseGeometry geometries;
    constraint->GetGeometries(geometries);
    if (geometries.Size() != kSymmetrySupportCount || geometries[3] != iPlane) continue;
    if ((geometries[1] == iA && geometries[2] == iB) || (geometries[1] == iB && geometries[2] == iA))
      return true;
  }
  return false;
}

bool YaxVariationalBundleConstraint::ArePaired(YaxVariationalBaseGeometry* iGeometry,
                                               YaxVariationalBaseGeometry* iOther) const {
  YaxVariationalBaseGeometry* image = nullptr;
  GetImage(iGeometry, image);
  // An unpaired geometry has a null image; testing it first keeps a null iOther from counting as
  // its partner.
  return image && image == iOther;
}

void YaxVariationalBundleConstraint::GetImage(YaxVariationalBaseGeometry* iGeometry,
                                              YaxVariationalBaseGeometry*& oOther) const {
  bool isSource = false;
  const int position = PairPosition(iGeometry, isSource);
  oOther = position == 0 ? nullptr : isSource ? _images[position] : _sources[position];
}

bool YaxVariationalBundleConstraint::GetMirrorPlane(YaxVariationalBaseGeometry*& oPlane) const {
  // The test is on the mirror, not the plane, so a true answer can come with a null plane and
  // callers must check both. On false oPlane is not written.
  if (!_mirror) return false;
  oPlane = _mirrorPlane;
  return true;
}

void YaxVariationalBundleConstraint::GetSymmetryConstraints(
    YaxListPtrYaxVariationalInternalConstraint& oConstraints) const {
  oConstraints.RemoveAll();
  // The list receives plain pointers; the owned constraints still belong to the bundle.
  for (const auto& constraint : _symmetryConstraints) oConstraints.Append(constraint.get());
  oConstraints.Append(_pairConstraints);
}

int YaxVariationalBundleConstraint::NumberOfSymmetryConstraintsAtLevel(
    YaxVarGroupLevelCursor* iCursor) const {
  int count = 0;
  for (const auto& constraint : _symmetryConstraints)
    if (constraint->IsActiveAtLevel(iCursor)) ++count;
  return count;
}

bool YaxVariationalBundleConstraint::IsSkippedAtLevel(YaxVariationalInternalConstraint& iConstraint) const {
  // A point on a geometry that borders groups is solved with those groups, not across the mirror.
  for (YaxVariationalBaseGeometry* geometry : SupportsOf(iConstraint)) {
    // One bordering point among the supports is enough to skip the whole constraint. Null supports
    // and geometries that are not internal never cause a skip.
    YaxVariationalInternalGeometry* internal = geometry ? geometry->AsInternalGeometry() : nullptr;
    if (internal && internal->GetKind() == YaxVariationalInternalGeometry::kPoint &&
        internal->HasMarkedIncidentGeometry())
      return true;
  }
  return false;
}

void YaxVariationalBundleConstraint::AddSymmetryConstraintsAtLevel(VarTezSolverContext* iContext,
                                                                   YaxVarGroupLevelCursor* iCursor) {
  for (const auto& constraint : _symmetryConstraints)
    if (!IsSkippedAtLevel(*constraint)) constraint->AddToSolverAtLevel(iContext, iCursor);
}

void ConvertVarParameterTypeToKnowledgeMagnitude(YaxVarParameterType iType, YaxUnicodeString& oMagnitude) {
  switch (iType) {
    case YaxVarParameterType::Length: oMagnitude = YaxUnicodeString("LENGTH"); break;
    case YaxVarParameterType::Angle: oMagnitude = YaxUnicodeString("ANGLE"); break;
    // A value other than 6 or 7 cast to the enum lands here and clears whatever oMagnitude held
    // before.
    default: oMagnitude = YaxUnicodeString(); break;
  }
}
