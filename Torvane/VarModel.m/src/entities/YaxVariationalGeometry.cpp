/*
 * Builds and maintains the solver-side state of one body geometry: registration, draft data, extra
 * shadows, status flags and implicit constraints with neighbours. Axis and centre shadows are made
 * on first request, kept in owning vectors and tied to the main shadow by a constraint, while two
 * other methods reshape the main shadow itself. Tangencies go to the model as implicit
 * constraints, and symmetries of internal points go to the mirror's bundle. A smooth vertex can
 * instead leave the solve and list the neighbours it is to be recomputed from.
 */
#include "entities/YaxVariationalGeometry.h"

#include <cmath>

#include "VarTezRigidSet.h"
#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxDRepNavigator.h"
#include "YaxGeometryParams.h"
#include "YaxManifold.h"
#include "YaxManifoldRibbonNavigator.h"
#include "YaxMathBox.h"
#include "YaxMathLine.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Held as int because IsMirrorSymmetric casts the canonicity it reads to int before comparing.
constexpr int kCurveCanonicity = static_cast<int>(YaxVarGeoType::Curve);
constexpr int kSurfaceCanonicity = static_cast<int>(YaxVarGeoType::Surface);
constexpr int kFaceDimension = 2;

}  // namespace

YaxVariationalGeometry::YaxVariationalGeometry(YaxGeoFactory* iFactory, YaxBody* iBody,
                                               YaxVariationalModel* iModel, YaxGeometry* iGeometry,
                                               bool iMovedByUser)
    : YaxVariationalBaseGeometry(iModel, iBody, iGeometry),
      _platformGeometry(iGeometry),
      _factory(iFactory),
      _movedByUser(iMovedByUser),
      _isMoving(iMovedByUser) {
  SetKindWord(kUserKind);
  // This block comes before SetUpDraft, which reads _navigator and asks the model for the entity
  // of the neutral face. Without a model the navigator stays null.
  if (YaxVariationalModel* model = GetModel()) {
    model->InsertGeometry(this, iGeometry);
    model->InsertBody(iBody);
    _navigator = model->FindNavigatorFromBody(iBody);
  }
  if (iGeometry && YaxTezGMTools::GetCanonicity(iGeometry, iBody) == YaxTezGMGeoType_Draft) SetUpDraft();
}

// The ties before the geometries they hold.
YaxVariationalGeometry::~YaxVariationalGeometry() {
  // Left to themselves, members are destroyed in reverse order of declaration, which would delete
  // _postSolvingCopies before _postSolvingTies. Clearing by hand puts the ties first; keep this
  // order when a new owning vector is added.
  _postSolvingTies.clear();
  _postSolvingCopies.clear();
  _workRigidSets.clear();
  _workGeometries.clear();
  _solverConstraints.clear();
  _solverCopies.clear();
  _symmetryAxes.clear();
}

void YaxVariationalGeometry::SetUpDraft() {
  // The group must be created before it can be fetched and marked as a draft group on the next
  // line.
  CreateImplicitRigidGroup(false);
  if (YaxVariationalGroup* group = GetOwnImplicitGroup()) group->SetDraftGroup();
  _isDraft = true;
  // Set first and taken back to None below when the neutral face is not unique or the pulling
  // direction cannot be read.
  _postSolvingKind = YaxVarPostSolvingType::DrepDraft;
  const YaxDeclarativeManifold* declarative = nullptr;
  // The ribbon navigator needs the declarative manifold, which is either the geometry itself or
  // reached through its cell manifold. The type tests are what make the static casts valid.
  if (_platformGeometry->IsATypeOf(YaxGeometryType::DeclarativeManifold))
    declarative = static_cast<const YaxDeclarativeManifold*>(_platformGeometry);
  else if (_platformGeometry->IsATypeOf(YaxGeometryType::CellManifold))
    declarative = static_cast<const YaxCellManifold*>(_platformGeometry)->GetDeclarativeManifold();
  YaxDRepNavigator* drep = _navigator ? _navigator->GetAsDRepNavigator() : nullptr;
  // Stopping here keeps the draft flag and the DrepDraft kind, with no support and the pulling
  // direction at its initial 1, 0, 0.
  if (!declarative || !drep) return;
  const YaxManifoldRibbonNavigator ribbon(drep, declarative);
  YaxListPtrYaxCellManifold contexts;
  // A draft follows its neutral face only when there is exactly one.
  if (ribbon.GetContexts(contexts) == S_OK && contexts.Size() == 1 && GetModel())
    _draftSupport = GetModel()->GetAssociatedVariationalGeometry(_factory, GetBody(), contexts[1], false);
  else
    _postSolvingKind = YaxVarPostSolvingType::None;
  // Read even when the support was refused. With two neutral faces, for example, the kind is
  // already None and _draftSupport null, yet the direction is still stored; GetPullingDirection
  // then copies it but answers false.
  YaxMathVector direction;
  if (ribbon.GetDraftPullingDirection(direction) == S_OK)
    direction.GetCoord(_pullingDirection);
  else
    _postSolvingKind = YaxVarPostSolvingType::None;
}

// Axis, centre and symmetry axes.

VarTezGeometry* YaxVariationalGeometry::GetAxisTezGeometry() {
  if (_axisTezGeometry) return _axisTezGeometry;
  VarTezGeometry* main = GetVarTezGeometry();
  YaxVariationalModel* model = GetModel();
  YaxMathLine axis;
  if (!model || !YaxVarGeoTools::GetAxis(model->GetConfig(), GetBody(), _platformGeometry, axis))
    return nullptr;
  // Keep moves the line into _solverCopies and returns a plain pointer, so _axisTezGeometry is
  // only a shortcut to an object the vector owns.
  _axisTezGeometry = Keep(_solverCopies, std::make_unique<VarTezGeometry>(LineShadowOf(axis)));
  // The coaxiality is what makes the axis line follow the main shadow in a solve; without it the
  // line would be free.
  _solverConstraints.push_back(
      std::make_unique<VarTezConstraint>(YaxTezType::Coaxiality, _axisTezGeometry, main, nullptr));
  return _axisTezGeometry;
}

VarTezGeometry* YaxVariationalGeometry::GetCenterTezGeometry(YaxVariationalBaseGeometry* iSketch) {
  // Once the point exists iSketch is no longer looked at, so the sketch support is the one given
  // by the call that made it.
  if (_centerTezGeometry) return _centerTezGeometry;
  VarTezGeometry* main = GetVarTezGeometry();
  YaxMathPoint centre;
  if (!GetModel() || !YaxVarGeoTools::GetCenter(GetBody(), _platformGeometry, centre)) return nullptr;
  // Only the first three values locate the point; the direction half of the array is filled with
  // zeros.
  double coordinates[6] = {centre.GetX(), centre.GetY(), centre.GetZ(), 0.0, 0.0, 0.0};
  double parameters[2] = {0.0, 0.0};
  _centerTezGeometry = Keep(_solverCopies, std::make_unique<VarTezGeometry>(GetModel(), YaxTezType::Point,
                                                                            coordinates, parameters));
  if (VarTezGeometry* sketch = iSketch ? iSketch->GetVarTezGeometry() : nullptr)
    _centerTezGeometry->SetSketchSupport(sketch);
  // Holds the point at the centre of the main shadow while the solver moves either of them.
  _solverConstraints.push_back(
      std::make_unique<VarTezConstraint>(YaxTezType::Concentricity, _centerTezGeometry, main, nullptr));
  return _centerTezGeometry;
}

void YaxVariationalGeometry::AddSymmetryAxis(YaxVariationalInternalGeometry* iAxis) {
  if (!iAxis) return;
  // The axis is deleted with this entity, so it must not be owned elsewhere or added twice.
  _symmetryAxes.emplace_back(iAxis);
  VarTezGeometry* shadow = iAxis->GetVarTezGeometry();
  if (!YaxVarSwitches().VariationalTraces || !shadow) return;
  // The number is the count after the append, so it starts at 1: the second axis of a geometry
  // with tag 42 is named AxisForSymm_42_2. Names are given only while traces are on.
  shadow->SetName(YaxTezString("AxisForSymm_" + std::to_string(GetGeometryTag()) + "_" +
                               std::to_string(_symmetryAxes.size())));
}

void YaxVariationalGeometry::GetSolverCopies(std::vector<VarTezGeometry*>& oCopies) const {
  // The caller gets borrowed pointers in a list that is replaced, not extended. Shadows made by a
  // post-solving are held in another vector and do not appear.
  oCopies.clear();
  for (const auto& copy : _solverCopies) oCopies.push_back(copy.get());
}

VarTezGeometry* YaxVariationalGeometry::ReplaceTezGeometryByAxis() {
  VarTezGeometry* main = GetVarTezGeometry();
  YaxMathLine axis;
  // A shadow that is already a line is returned as it is, so a second call changes nothing.
  if (main && main->GetType() == YaxTezType::Line) return main;
  // Without a model or an axis the main shadow keeps its shape, and the caller can tell only by
  // its type.
  if (!GetModel() || !YaxVarGeoTools::GetAxis(GetModel()->GetConfig(), GetBody(), _platformGeometry, axis))
    return main;
  if (main) main->RemoveTezObjects();
  ReshapeMainTezGeometry(LineShadowOf(axis));
  return MainTezGeometry();
}

VarTezGeometry* YaxVariationalGeometry::ReplaceTezGeometryByLine() {
  // Null means that the geometry is not an edge or, further down, that the edge has no curve. An
  // edge that merely cannot become a line gives back its unchanged shadow instead.
  if (!_platformGeometry || !_platformGeometry->IsATypeOf(YaxGeometryType::Edge)) return nullptr;
  VarTezGeometry* main = GetVarTezGeometry();
  if (main && main->GetType() == YaxTezType::Line) return main;
  const auto* edge = static_cast<const YaxEdge*>(_platformGeometry);
  const YaxEdgeCurve* curve = edge->GetEdgeCurve();
  if (!curve) return nullptr;
  YaxCrvParam startParam;
  YaxCrvParam endParam;
  edge->GetParams(startParam, endParam);
  YaxMathPoint start;
  YaxMathPoint end;
  curve->Eval(startParam, YaxCrvEvalCommand::Point, start);
  curve->Eval(endParam, YaxCrvEvalCommand::Point, end);
  // Ends that meet (a closed edge) span no line: the edge keeps its own shadow.
  double linear = 0.0;
  double angular = 0.0;
  if (GetModel()) GetModel()->GetTezTolerances(linear, angular);
  // Without a model the tolerance stays 0 and only ends at the same place are refused. With a
  // linear tolerance of 0.001, ends 0.0005 apart leave the shadow alone and ends 0.002 apart give
  // a line.
  if (start.DistanceTo(end) <= linear || start == end) return main;
  // The name is copied before the shadow is stripped and reshaped, then put back, so that the line
  // keeps the edge's name.
  const YaxTezString name = main ? main->GetName() : YaxTezString();
  if (main) main->RemoveTezObjects();
  ReshapeMainTezGeometry(LineShadowOf(YaxMathLine(start, end)));
  MainTezGeometry()->SetName(name);
  return MainTezGeometry();
}

// State.

void YaxVariationalGeometry::SetActive(bool iActive) {
  _isActive = iActive;
  // Deactivating leaves the post-treated flag alone; only activation clears it.
  if (iActive) _isPostTreated = false;
}

void YaxVariationalGeometry::SetPostTreated() {
  _isActive = false;
  _isMoving = false;
  _isPostTreated = true;
  // SetActive(true) later undoes the inactive and post-treated flags, but not this one, nor does
  // it set the geometry moving again.
  _isPropagationLimit = true;
}

// Statuses are merged by severity, not by number, so the order in which they arrive matters
// little. Starting from 0, the sequence 3, 4, 3, 1, 4, 5, 2 stores 3, 4, 4, 1, 1, 5, 5: a fixed
// geometry gives way only to a conflict or an over-definition, and the first of those two to
// arrive stays.
void YaxVariationalGeometry::UpdateSolverStatus(int iStatus) {
  const bool faulty = iStatus == kSolverInConflict || iStatus == kSolverOverDefined;
  switch (_solverStatus) {
    case kSolverFixed:
      if (faulty) _solverStatus = iStatus;
      break;
    case kSolverInConflict:
    case kSolverOverDefined: break;
    case kSolverNoFault:
      // Any verdict replaces "no fault" except a run that did not take place, which says nothing
      // new.
      if (iStatus != kSolverNoRun) _solverStatus = iStatus;
      break;
    case kSolverOverDefinedInSet:
      if (faulty || iStatus == kSolverFixed) _solverStatus = iStatus;
      break;
    default: _solverStatus = iStatus; break;
  }
}

bool YaxVariationalGeometry::IsResultValid() const {
  // A successful post-solving outweighs the default. The kind is tested too, so that a success
  // counts only while the geometry still has a post-solving step.
  if (_postSolvingStatus == YaxVarPostSolvingStatus::Succeeded && HasPostSolving()) return true;
  return _validByDefault;
}

// Queries.

bool YaxVariationalGeometry::GetPullingDirection(YaxMathVector& oDirection) const {
  // The direction is written whatever the answer, so a caller must test the result before using
  // it.
  oDirection.SetCoord(_pullingDirection);
  return _isDraft && _postSolvingKind == YaxVarPostSolvingType::DrepDraft;
}

bool YaxVariationalGeometry::GetDraftSupport(YaxVariationalBaseGeometry*& oSupport) const {
  // This reads the post-solving list, not _draftSupport. With no entry or with two, oSupport is
  // null and a draft still answers true.
  oSupport = _isDraft && _postSolvingGeometries.Size() == 1 ? _postSolvingGeometries[1] : nullptr;
  return _isDraft;
}

void YaxVariationalGeometry::GetRepresentativePoint(YaxMathPoint& oPoint) {
  oPoint = YaxMathPoint();
  VarTezGeometry* main = GetVarTezGeometry();
  if (!main) return;
  switch (main->GetType()) {
    // These shadow types are not read for coordinates, so the centre of the platform geometry's
    // bounding box stands in.
    case YaxTezType::Nothing:
    case YaxTezType::RigidSurface:
      if (_platformGeometry) _platformGeometry->GetBoundingBox().GetCenter(oPoint);
      break;
    case YaxTezType::Plane:
    case YaxTezType::Cylinder:
    case YaxTezType::Cone:
    case YaxTezType::Sphere:
    case YaxTezType::Torus:
    case YaxTezType::Sketch: {
      // The array takes six values, and the point is built from its leading ones, the location. A
      // plane, for instance, gives its origin and not its normal.
      double coordinates[6];
      main->GetCoord(coordinates);
      oPoint = YaxMathPoint(coordinates);
      break;
    }
    // Other types, such as lines and points, keep the default point set at the top, as does a
    // geometry without a shadow.
    default: break;
  }
}

void YaxVariationalGeometry::GetEquivalentGeometries(YaxListPtrYaxGeometry& oGeometries,
                                                     YaxListPtrYaxBody& oBodies) const {
  YaxVariationalModel* model = GetModel();
  // An edge that belongs to a chain is answered by the whole chain; anything else stands for
  // itself. Both output lists are added to and not cleared here.
  if (model && _platformGeometry && _platformGeometry->IsATypeOf(YaxGeometryType::Edge))
    if (YaxVarMultiEdge* chain =
            model->GetEquivalentEdges(static_cast<YaxEdge*>(_platformGeometry), GetBody())) {
      chain->GetEquivalentGeometries(oGeometries, oBodies);
      return;
    }
  oGeometries.Append(_platformGeometry);
  oBodies.Append(GetBody());
}

bool YaxVariationalGeometry::IsFreeBoundaryEdge() {
  return IsBoundaryEdge() && !HasConstraints() && !IsMovedOrSymmetricMoved();
}

bool YaxVariationalGeometry::IsMirrorSymmetric(YaxVariationalBaseGeometry* iPlane,
                                               YaxVariationalBaseGeometry* iImage) {
  YaxVariationalModel* model = GetModel();
  if (!model || !iPlane || !iImage) return false;
  YaxVariationalBundleConstraint* bundle = model->GetAssociatedMirrorConstraint(iPlane);
  if (!bundle) return false;
  // The direct pair is the cheap and usual answer; the axes are compared only when it fails.
  if (bundle->ArePaired(this, iImage)) return true;
  YaxVariationalGeometry* image = iImage->AsVariationalGeometry();
  if (!image) return false;
  // A free-form curve or surface has no pair of its own: its symmetry axes stand for it.
  const int canonicity = static_cast<int>(
      YaxVarGeoTools::GetCanonicity(image->GetGeometry(), image->GetBody(), YaxVarSupportType::Skin));
  // The test is made on the image alone. For any other canonicity the missing pair is already the
  // final answer.
  if (canonicity != kCurveCanonicity && canonicity != kSurfaceCanonicity) return false;
  // One paired couple of axes is enough, whatever the order in which the two sides stored theirs.
  for (const auto& axis : _symmetryAxes)
    for (const auto& other : image->_symmetryAxes)
      if (bundle->ArePaired(axis.get(), other.get())) return true;
  return false;
}

// Implicit constraints.

void YaxVariationalGeometry::AddTangentGeometry(YaxVariationalGeometry* iGeometry) {
  _tangentNeighbours.Append(iGeometry);
}

void YaxVariationalGeometry::AddInternalGeometry(YaxVariationalInternalGeometry* iPoint) {
  // The owner link is added only when the list took the point, so adding the same point again does
  // not register this owner twice.
  if (_internalGeometries.Append(iPoint)) iPoint->AddOwnerGeometry(this);
}

void YaxVariationalGeometry::GetInternalGeometries(YaxListPtrYaxVariationalInternalGeometry& oPoints) const {
  oPoints = _internalGeometries.List();
}

void YaxVariationalGeometry::AddInternalConstraint(YaxVariationalInternalConstraint* iConstraint) {
  if (iConstraint) _internalConstraints.Append(iConstraint);
}

void YaxVariationalGeometry::DeactivateInternalConstraints() {
  for (YaxVariationalInternalConstraint* constraint : _internalConstraints) constraint->SetActive(false);
}

void YaxVariationalGeometry::AddImplicitTangency(YaxVariationalGeometry* iNeighbour,
                                                 const YaxListPtrYaxEdge& iEdges,
                                                 const double iHelpPoint[3]) {
  YaxVariationalModel* model = GetModel();
  // A neighbour already listed is refused, which makes repeated calls harmless. Only this side's
  // list is consulted and filled here; the neighbour is not told.
  if (!iNeighbour || !model || iEdges.IsEmpty() || _tangentNeighbours.Contains(iNeighbour)) return;
  VarTezGeometry* main = GetVarTezGeometry();
  VarTezGeometry* other = iNeighbour->GetVarTezGeometry();
  // Leaving before the neighbour is listed means that a later call can try again once both shadows
  // exist.
  if (!main || !other) return;
  double linear = 0.0;
  double angular = 0.0;
  model->GetTezTolerances(linear, angular);
  const bool coincide = YaxVarGeoTools::AreTangentCellManifoldCoincident(
      iNeighbour->GetGeometry(), iNeighbour->GetBody(), _platformGeometry, iNeighbour->GetBody(), linear,
      angular);
  // Two geometries that lie on each other are held together by a coincidence; a tangency is used
  // only when they are distinct.
  const YaxTezType type = coincide ? YaxTezType::Coincidence : YaxTezType::Tangency;
  auto tie = std::make_unique<VarTezConstraint>(type, main, other, nullptr);
  // The same point serves both arguments, numbered from 1, as it is where the two geometries meet.
  tie->SetHelpPoint(1, iHelpPoint);
  tie->SetHelpPoint(2, iHelpPoint);
  // The implicit constraint owns the tie and the model owns the implicit constraint.
  auto* implicit = new YaxVariationalInternalConstraint(model, std::move(tie), this, iNeighbour, nullptr);
  model->AppendImplicitConstraint(implicit);
  _tangentNeighbours.Append(iNeighbour);
  // A coincidence needs no help from the edges, so the loop is for the tangent case only.
  if (coincide) return;
  for (YaxEdge* edge : iEdges) {
    YaxVariationalGeometry* edgeGeometry =
        model->GetAssociatedVariationalGeometry(_factory, GetBody(), edge, false);
    if (!edgeGeometry) continue;
    // The edge may have just been made by the model and would start inactive; it has to be active
    // to take part in the solve.
    edgeGeometry->SetActive(true);
    VarTezGeometry* edgeShadow = edgeGeometry->GetVarTezGeometry();
    // Each shared edge is put on both geometries, which keeps the contact along it. Three edges
    // thus add six coincidences beside the tangency, all owned by the same implicit constraint.
    implicit->AddSolverConstraint(
        std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, edgeShadow, main));
    implicit->AddSolverConstraint(
        std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, edgeShadow, other));
  }
}

void YaxVariationalGeometry::AddSymmetryOfInternalGeometries(YaxVariationalGeometry* iPartner,
                                                             YaxVariationalBundleConstraint* iBundle) {
  YaxVariationalBaseGeometry* plane = nullptr;
  // GetMirrorPlane can answer true with a null plane, hence the second test before the plane's
  // shadow is used.
  if (!iPartner || !iBundle || !iBundle->GetMirrorPlane(plane) || !plane) return;
  for (YaxVariationalInternalGeometry* a : _internalGeometries) {
    // Points that touch marked geometry are solved with their groups. IsSkippedAtLevel applies the
    // same test at solve time, so a tie made for them would be left out there.
    if (a->HasMarkedIncidentGeometry()) continue;
    for (YaxVariationalInternalGeometry* b : iPartner->_internalGeometries) {
      // The bundle looks for the tie in either order, so a call with the two partners swapped does
      // not add it again.
      if (b->HasMarkedIncidentGeometry() || iBundle->HasSymmetryConstraint(a, b, plane)) continue;
      // Points are matched by position: only those that already mirror each other about the plane
      // are tied.
      if (!a->IsSymmetricPointOf(plane, b)) continue;
      auto tie = std::make_unique<VarTezConstraint>(YaxTezType::Symmetry, a->GetVarTezGeometry(),
                                                    b->GetVarTezGeometry(), plane->GetVarTezGeometry());
      // The supports go in as a, b, plane, the order in which HasSymmetryConstraint looks for
      // them. The bundle takes ownership of the new constraint.
      iBundle->AddOwnedSymmetryConstraint(
          new YaxVariationalInternalConstraint(GetModel(), std::move(tie), a, b, plane));
    }
  }
}

bool YaxVariationalGeometry::PostTreatSmoothVertex() {
  // Such links can only be honoured while the vertex is in the solve, so a vertex that has one
  // stays there.
  if (HasConstraints() || HasPatterns() || HasSymmetricGeometries()) return false;
  YaxVariationalModel* model = GetModel();
  if (!model || !_platformGeometry || _movedByUser || !_platformGeometry->IsATypeOf(YaxGeometryType::Vertex))
    return false;
  if (!YaxVarGeoTools::IsVertexSmooth(model, static_cast<YaxVertex*>(_platformGeometry), GetBody()))
    return false;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(model, _platformGeometry, GetBody(), adjacent, 0);
  bool touchesFace = false;
  for (YaxCellManifold* manifold : adjacent)
    if (YaxTezGMTools::GetDimension(manifold) == kFaceDimension) touchesFace = true;
  // All the refusals come before the first change of state, so a false answer leaves the vertex as
  // it was.
  if (!touchesFace) return false;
  if (YaxVarSwitches().VariationalTraces)
    YaxNoxOutput::GetOut() << " vertex " << GetGeometryTag() << " removed from model to be post-treated ";
  // From here the vertex is out of the solve and depends on the neighbours listed below.
  SetActive(false);
  for (YaxCellManifold* manifold : adjacent) {
    YaxVariationalGeometry* neighbour = model->LocateGeometry(manifold);
    if (!neighbour) continue;
    // This is the free boundary edge test: such an edge is not held by anything itself, so it is
    // listed apart from the geometries that the vertex must lie on. A vertex between two faces,
    // neither a draft, and one free edge gets two post-solving geometries and one isotopology
    // geometry.
    if (neighbour->IsBoundaryEdge() && !neighbour->IsMovedOrSymmetricMoved() && !neighbour->HasConstraints())
      AddIsotopologyGeometry(neighbour);
    else
      AddPostSolvingGeometry(neighbour);
  }
  return true;
}

YaxNoxOutput& operator<<(YaxNoxOutput& ioOutput, const YaxVariationalGeometry* iGeometry) {
  // A null pointer is accepted, so traces can print an entity without testing it first.
  if (iGeometry && iGeometry->GetGeometry())
    ioOutput << " geom  " << iGeometry->GetGeometryTag() << " ";
  else
    ioOutput << " unknown geom ";
  return ioOutput;
}
