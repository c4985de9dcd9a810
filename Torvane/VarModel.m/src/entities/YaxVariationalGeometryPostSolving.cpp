// Post-solving: a user geometry recomputed after the solve from the geometries it must follow.
#include <cmath>
#include <memory>

#include "VarTezRigidSet.h"
#include "YaxBody.h"
#include "YaxCurve.h"
#include "YaxDistanceMin.h"
#include "YaxGeoFactory.h"
#include "YaxManifold.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalUtilities.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

// A solve that ends with every discrepancy below this (model units) still places the geometry.
constexpr double kAcceptedDiscrepancy = 10.0;
// A rigid curve that misses the point is extended by this many times the miss.
constexpr double kExtensionFactor = 5.0;
constexpr int kEdgeDimension = 1;
// Given to the isotopology ties only; ties to the followed geometries are added without a
// stiffness of their own.
constexpr double kIsotopologyStiffness = 1.0;
constexpr const char* kIntersectionFailure = "VariationalError_ComputeIntersectionFails_9016";

bool Traces() { return YaxVarSwitches().VariationalTraces; }
YaxNoxOutput& Out() { return YaxNoxOutput::GetOut(); }

// Null stands for a kind without a name here, which TracePostSolving reports as unknown. A new
// kind needs its case both here and in PostSolveByKind.
const char* PostSolvingName(YaxVarPostSolvingType iKind) {
  switch (iKind) {
    case YaxVarPostSolvingType::ComputeIntersection: return "ComputeIntersection";
    case YaxVarPostSolvingType::KeepIsotopoly: return "KeepIsotopoly";
    case YaxVarPostSolvingType::DrepDraft: return "DrepDraft";
    case YaxVarPostSolvingType::AnchorGeometry: return "AnchorGeometry";
    case YaxVarPostSolvingType::FreeBoundaryEdge: return "FreeBoundaryEdge";
    case YaxVarPostSolvingType::FreeBoundaryVertex: return "FreeBoundaryVertex";
    default: return nullptr;
  }
}

bool IsEdgeManifold(const YaxVariationalBaseGeometry* iGeometry) {
  const YaxGeometry* geometry = iGeometry ? iGeometry->GetGeometry() : nullptr;
  return geometry && geometry->IsATypeOf(YaxGeometryType::CellManifold) &&
         YaxTezGMTools::GetDimension(geometry) == kEdgeDimension;
}

// The transformation of a geometry, or null when it has none.
std::unique_ptr<YaxVariationalTransformation> TransformationOf(YaxVariationalBaseGeometry& iGeometry) {
  YaxVariationalTransformation* transformation = nullptr;
  if (!iGeometry.GetTransformation(transformation)) return nullptr;
  return std::unique_ptr<YaxVariationalTransformation>(transformation);
}

// An identity counts as no motion, so that GetCommonTransformation and NeighbourMove pass over
// geometries that have a transformation but did not really move.
std::unique_ptr<YaxVariationalTransformation> MovedTransformationOf(YaxVariationalBaseGeometry& iGeometry) {
  auto transformation = TransformationOf(iGeometry);
  if (transformation && transformation->IsIdentity()) transformation.reset();
  return transformation;
}

YaxMathTransformation MathOf(const YaxVariationalTransformation& iTransformation) {
  YaxMathTransformation math;
  iTransformation.GetMathTransformation(math);
  return math;
}

// The cells that stand for a geometry in a diagnosis.
void AppendCells(const YaxVariationalBaseGeometry& iGeometry, YaxListPtrYaxCell& ioCells) {
  YaxGeometry* geometry = iGeometry.GetGeometry();
  if (!geometry) return;
  if (geometry->IsATypeOf(YaxGeometryType::CellManifold))
    static_cast<const YaxCellManifold*>(geometry)->GetCells(ioCells);
  else if (geometry->IsATypeOf(YaxGeometryType::Cell))
    ioCells.Append(static_cast<YaxCell*>(geometry));
}

// The sketch support goes into the context together with the shadow that lies on it. The shadow
// itself must not be null.
void AddWithSketch(VarTezSolverContext& ioContext, VarTezGeometry* iShadow) {
  ioContext.AddGeometry(iShadow);
  if (VarTezGeometry* sketch = iShadow->GetSketchSupport()) ioContext.AddGeometry(sketch);
}

double MaxDiscrepancy(VarTezSolverContext& ioContext) {
  double largest = 0.0;
  int count = 0;
  ioContext.GetMaxDiscrepancy(largest, count);
  return largest;
}

}  // namespace

void YaxVariationalGeometry::SetPostSolvingType(YaxVarPostSolvingType iKind, int iMandatory) {
  _postSolvingKind = iKind;
  _postSolvingMandatory = iMandatory;
}

// Null and draft geometries are refused. The referrer is recorded only when Append reports an
// insertion; RetireInternalPoint later walks these referrers to find each list that names a point,
// so the two sides have to stay in step.
void YaxVariationalGeometry::AddPostSolvingGeometry(YaxVariationalBaseGeometry* iGeometry) {
  if (!iGeometry || iGeometry->IsDraft()) return;
  if (_postSolvingGeometries.Append(iGeometry)) iGeometry->AddReferrer(this);
}

void YaxVariationalGeometry::AddIsotopologyGeometry(YaxVariationalBaseGeometry* iGeometry) {
  if (_isotopologyGeometries.Append(iGeometry)) iGeometry->AddReferrer(this);
}

// User geometries among the inputs are made inactive before the list is emptied, because
// afterwards nothing here would lead back to them.
void YaxVariationalGeometry::ClearPostSolvingInputs() {
  for (YaxVariationalBaseGeometry* input : _postSolvingInputs)
    if (YaxVariationalGeometry* user = input ? input->AsVariationalGeometry() : nullptr)
      user->SetActive(false);
  _postSolvingInputs.RemoveAll();
}

// Exchanges the geometry in both followed lists and among the partners. The new one gets this
// geometry as referrer only if one of the followed lists now holds it, which keeps lists and
// referrers consistent.
void YaxVariationalGeometry::ReplaceFollowedGeometry(YaxVariationalBaseGeometry* iOld,
                                                     YaxVariationalBaseGeometry* iNew) {
  _postSolvingGeometries.Replace(iOld, iNew);
  _isotopologyGeometries.Replace(iOld, iNew);
  ReplacePartner(iOld, iNew);
  if (iNew && (_postSolvingGeometries.Contains(iNew) || _isotopologyGeometries.Contains(iNew)))
    iNew->AddReferrer(this);
}

// Returns true when a free boundary solve gave a nonzero code or when a topology was given up, and
// false otherwise. The status starts at Succeeded and stays so unless the chosen kind overwrites
// it.
bool YaxVariationalGeometry::PostSolve(VarTezSolverContext* iContext) {
  // Each post-solving runs in a context of its own, made for it by the caller: the ties of an
  // earlier one are no longer held by any solver.
  _postSolvingTies.clear();
  _postSolvingCopies.clear();
  _postSolvingStatus = YaxVarPostSolvingStatus::Succeeded;
  _foundNothingToFollow = false;
  if (Traces()) TracePostSolving();
  const bool again = PostSolveByKind(iContext);
  if (Traces() && !_foundNothingToFollow) TracePostSolvingEnd();
  return again;
}

// The two boundary kinds turn their nonzero code into true. Anchors and drafts return false
// whatever happened, so they do not ask for another run.
bool YaxVariationalGeometry::PostSolveByKind(VarTezSolverContext* iContext) {
  switch (_postSolvingKind) {
    case YaxVarPostSolvingType::FreeBoundaryEdge: return SolveFreeBoundaryEdge(iContext) != 0;
    case YaxVarPostSolvingType::FreeBoundaryVertex: return SolveFreeBoundaryVertex(iContext) != 0;
    case YaxVarPostSolvingType::AnchorGeometry: FollowAnchor(); return false;
    case YaxVarPostSolvingType::DrepDraft:
      if (_draftSupport) SolveDraft();
      return false;
    case YaxVarPostSolvingType::ComputeIntersection:
    case YaxVarPostSolvingType::KeepIsotopoly: return PostSolveByIntersection(iContext);
    default: return false;
  }
}

// An anchored geometry copies its anchor's motion.
void YaxVariationalGeometry::FollowAnchor() {
  // The list counts from 1, so this is its first entry; further entries are ignored.
  YaxVariationalBaseGeometry* anchor = _postSolvingGeometries.IsEmpty() ? nullptr : _postSolvingGeometries[1];
  VarTezGeometry* main = GetVarTezGeometry();
  if (!anchor || !main) return;
  const auto transformation = TransformationOf(*anchor);
  if (!transformation) return;
  // The motion is saved before the solver objects are removed, because the saved transformation is
  // what remains of it afterwards.
  const bool madeHere = main->ApplyTransformation(*transformation, true, true);
  main->SaveTransformation();
  // The solver object made only to carry the motion would outlive this run and be stale in the next.
  if (madeHere) main->RemoveTezObjects();
}

// Places the geometry on the ones it follows by coincidences with fixed shadows. For
// KeepIsotopoly, softer ties to the isotopology neighbours are added as well. A failure with a
// mandatory KeepIsotopoly gives up the topology and returns true; other failures are reported and
// return false.
bool YaxVariationalGeometry::PostSolveByIntersection(VarTezSolverContext* iContext) {
  YaxVariationalTransformation common;
  // This test comes before the context is touched, so a geometry with nothing moved around it
  // leaves the context as it was.
  if (!GetCommonTransformation(common)) {
    _postSolvingStatus = YaxVarPostSolvingStatus::Useless;
    _foundNothingToFollow = true;
    if (Traces()) Out() << " \t->nothing moved around " << GetGeometryTag() << "\n";
    return false;
  }
  VarTezGeometry* main = GetVarTezGeometry();
  if (!main || !iContext) return false;
  AddWithSketch(*iContext, main);
  // A geometry with no motion of its own may first be given the common move, so that the solve
  // starts near the geometries it has to meet.
  if (!HasTransformation() &&
      !YaxVariationalUtilities::IsTranformationInDOS(MathOf(common), _platformGeometry))
    main->ApplyTransformation(common, false, true);
  const int followed = TieToPostSolvingGeometries(_postSolvingGeometries.List(), iContext);
  // Isotopology ties are appended after the followed ones, so this size marks where they begin.
  // TakeBackIsotopologyTies removes ties from the end down to this mark and leaves the others in
  // place.
  const std::size_t firstIsotopologyTie = _postSolvingTies.size();
  const bool keepsTopology = _postSolvingKind == YaxVarPostSolvingType::KeepIsotopoly;
  const int kept = keepsTopology ? TieToIsotopologyGeometries(_isotopologyGeometries.List(), iContext) : 0;
  if (followed == 0 && kept == 0) {
    _postSolvingStatus = YaxVarPostSolvingStatus::Useless;
    _foundNothingToFollow = true;
    return false;
  }
  // A solve that SolveAccepted turns down can still pass here: with a largest discrepancy of 4 the
  // result is kept, with 12 it is not.
  const bool success =
      SolveAccepted(*iContext, iContext->Solve()) || MaxDiscrepancy(*iContext) < kAcceptedDiscrepancy;
  // Done on success and on failure alike, and before the results are saved or undone, since each
  // tie is measured against the solution still in the context.
  TakeBackIsotopologyTies(*iContext, firstIsotopologyTie);
  bool again = false;
  if (success) {
    iContext->SaveResults();
    _postSolvingStatus = YaxVarPostSolvingStatus::Succeeded;
  } else if (keepsTopology && _postSolvingMandatory == 1) {
    again = GiveUpIsotopology(*iContext);
  } else {
    ReportIntersectionFailure(*iContext);
  }
  return again;
}

// Code 0, or code 2 with a discrepancy under 10, leaves the answer to IsGeometrySatisfied, and no
// curve is extended. Any other outcome, such as code 2 at 12, extends the rigid curves and solves
// again; that second solve must return 0 and the geometry must be satisfied.
bool YaxVariationalGeometry::SolveAccepted(VarTezSolverContext& ioContext, int iCode) {
  constexpr int kPartlySolved = 2;
  if (iCode == 0 || (iCode == kPartlySolved && MaxDiscrepancy(ioContext) < kAcceptedDiscrepancy))
    return ioContext.IsGeometrySatisfied();
  return ExtrapolateRigidCurves(&ioContext) == 0 && ioContext.IsGeometrySatisfied();
}

void YaxVariationalGeometry::TakeBackIsotopologyTies(VarTezSolverContext& ioContext, std::size_t iFirstTie) {
  while (_postSolvingTies.size() > iFirstTie) {
    std::unique_ptr<VarTezConstraint> tie = std::move(_postSolvingTies.back());
    _postSolvingTies.pop_back();
    // _isotopologyTieTargets runs parallel to the ties after the mark: TieToIsotopologyGeometries
    // adds one entry to each, and here one is taken from each. Breaking this pairing would blame
    // the wrong neighbour for a broken tie.
    YaxVariationalBaseGeometry* neighbour = _isotopologyTieTargets.back();
    _isotopologyTieTargets.pop_back();
    double discrepancy = 0.0;
    double value = 0.0;
    int status = 0;
    ioContext.EvalDiscrepancy(tie.get(), discrepancy, value, status);
    YaxVariationalGeometry* user = neighbour ? neighbour->AsVariationalGeometry() : nullptr;
    // A border edge that cannot keep its place is left to follow its own border afterwards.
    if (status == VarTezDiscrepancy_Broken && user && user->IsBoundaryEdge())
      user->SetPostSolvingType(YaxVarPostSolvingType::FreeBoundaryEdge, 0);
    // The constraint leaves the context while tie still owns it; it is destroyed at the end of
    // this pass of the loop.
    ioContext.RemoveConstraint(tie.get());
  }
}

// A topology that cannot be kept is given up: internal points among the followed geometries become
// user geometries, and the whole move runs again.
bool YaxVariationalGeometry::GiveUpIsotopology(VarTezSolverContext& ioContext) {
  if (Traces()) Out() << " \t->L'isotopologie ne peut etre satisfaite, une relance est nécessaire.";
  // The loop works on a copy, because retiring a point replaces entries in _postSolvingGeometries
  // while the loop runs.
  const YaxListPtrYaxVariationalBaseGeometry followed = _postSolvingGeometries.List();
  for (YaxVariationalBaseGeometry* geometry : followed) {
    YaxVariationalInternalGeometry* point = geometry->AsInternalGeometry();
    YaxVariationalGeometry* replacement = point ? CreateUserGeometryFrom(point) : nullptr;
    if (!replacement) continue;
    replacement->SetActive(true);
    AddPartner(replacement);
    RetireInternalPoint(point, replacement, ioContext);
  }
  // The links back to this geometry are removed while the lists still name their targets. Clearing
  // the lists first would leave those geometries with a referrer that no longer follows them.
  for (YaxVariationalBaseGeometry* geometry : _postSolvingGeometries) geometry->RemoveReferrer(this);
  for (YaxVariationalBaseGeometry* geometry : _isotopologyGeometries) geometry->RemoveReferrer(this);
  _postSolvingGeometries.Clear();
  _isotopologyGeometries.Clear();
  // From here on the geometry is an ordinary active one: with kind None, PostSolveByKind does
  // nothing for it in the next run.
  _postSolvingKind = YaxVarPostSolvingType::None;
  SetActive(true);
  return true;
}

void YaxVariationalGeometry::RetireInternalPoint(YaxVariationalInternalGeometry* iPoint,
                                                 YaxVariationalGeometry* iReplacement,
                                                 VarTezSolverContext& ioContext) {
  // Every list that names the point now names its user geometry.
  const std::vector<YaxVariationalBaseGeometry*> referrers = iPoint->GetReferrers();
  for (YaxVariationalBaseGeometry* referrer : referrers) {
    if (YaxVariationalGeometry* user = referrer->AsVariationalGeometry())
      user->ReplaceFollowedGeometry(iPoint, iReplacement);
    else
      referrer->ReplacePartner(iPoint, iReplacement);
  }
  YaxListPtrYaxVariationalGeometry owners;
  iPoint->GetAttachedGeometries(owners);
  // The owners drop the point as well; otherwise a later reset or SolveIsolated would still walk
  // to it through _internalGeometries.
  for (YaxVariationalGeometry* owner : owners) owner->_internalGeometries.Remove(iPoint);
  if (YaxVariationalModel* model = GetModel()) {
    model->RemoveConstructionGeometry(iPoint);
    model->RemoveInternalGeometry(iPoint);
  }
  ioContext.RemoveGeometry(iPoint->GetVarTezGeometry());
  // The point is kept here rather than destroyed at once, after it has been taken out of the model
  // and the context.
  _retiredGeometries.emplace_back(iPoint);
}

void YaxVariationalGeometry::ReportIntersectionFailure(VarTezSolverContext& ioContext) {
  if (Traces()) Out() << " \t->L'intersection n'a plus lieu d'etre, post-traitement sans effet.";
  _postSolvingStatus = YaxVarPostSolvingStatus::Failed;
  YaxVariationalModel* model = GetModel();
  // Only a mandatory post-solving raises an error, with the cells of the followed geometries as
  // its diagnosis. An optional one just gets the status Failed. The run is undone in both cases.
  if (_postSolvingMandatory == 1 && model) {
    model->CreateVariationalError(kIntersectionFailure);
    YaxListPtrYaxCell cells;
    for (YaxVariationalBaseGeometry* geometry : _postSolvingGeometries) AppendCells(*geometry, cells);
    model->AddErrorDiagnosis(kIntersectionFailure, cells);
  }
  ioContext.UndoRun();
}

// Returns true as soon as one followed or isotopology geometry has really moved, even if
// oTransformation was not written. The move is copied only from free-form geometries or where the
// IsTranformationInDOS test is false. Later copies overwrite earlier ones, so the last geometry
// that qualifies decides.
bool YaxVariationalGeometry::GetCommonTransformation(YaxVariationalTransformation& oTransformation) {
  bool found = false;
  // A geometry may stand in both lists; the unique list makes it count once.
  YaxVarUniqueList<YaxVariationalBaseGeometry> around;
  for (YaxVariationalBaseGeometry* geometry : _postSolvingGeometries) around.Append(geometry);
  for (YaxVariationalBaseGeometry* geometry : _isotopologyGeometries) around.Append(geometry);
  for (YaxVariationalBaseGeometry* geometry : around) {
    const auto moved = MovedTransformationOf(*geometry);
    if (!moved) continue;
    found = true;
    const int canonicity = static_cast<int>(
        YaxVarGeoTools::GetCanonicity(geometry->GetGeometry(), geometry->GetBody(), YaxVarSupportType::Skin));
    const bool freeForm = canonicity == static_cast<int>(YaxVarGeoType::Curve) ||
                          canonicity == static_cast<int>(YaxVarGeoType::Surface);
    if (freeForm || !YaxVariationalUtilities::IsTranformationInDOS(MathOf(*moved), geometry->GetGeometry()))
      oTransformation = *moved;
  }
  return found;
}

// Returns how many non-draft geometries were named, counted before their shadows are looked at. A
// result above zero therefore does not promise that a tie was made.
int YaxVariationalGeometry::TieToPostSolvingGeometries(
    const YaxListPtrYaxVariationalBaseGeometry& iGeometries, VarTezSolverContext* iContext) {
  int count = 0;
  VarTezGeometry* main = GetVarTezGeometry();
  for (YaxVariationalBaseGeometry* geometry : iGeometries) {
    if (!geometry || geometry->IsDraft()) continue;
    ++count;
    VarTezGeometry* shadow = geometry->GetVarTezGeometry();
    if (!shadow || !iContext || !main) continue;
    AddWithSketch(*iContext, shadow);
    if (shadow->GetType() == YaxTezType::RigidSurface && main->GetType() != YaxTezType::Point) {
      // A rigid surface is followed through its saved motion, not through a coincidence.
      YaxVariationalTransformation saved;
      if (shadow->GetTransformation(saved))
        iContext->FixGeometry(main);
      else
        _postSolvingStatus = YaxVarPostSolvingStatus::Failed;
      continue;
    }
    iContext->AddConstraint(Keep(_postSolvingTies, std::make_unique<VarTezConstraint>(
                                                       YaxTezType::Coincidence, main, shadow, nullptr)));
    // With the followed shadow fixed, the coincidence can be met only by moving this geometry.
    iContext->FixGeometry(shadow);
  }
  return count;
}

// Ties the geometry to fixed copies of its neighbours. The count covers only ties that were really
// added, so a neighbour without a shadow, or a missing context, adds nothing.
int YaxVariationalGeometry::TieToIsotopologyGeometries(
    const YaxListPtrYaxVariationalBaseGeometry& iGeometries, VarTezSolverContext* iContext) {
  int count = 0;
  VarTezGeometry* main = GetVarTezGeometry();
  for (YaxVariationalBaseGeometry* geometry : iGeometries) {
    VarTezGeometry* shadow = geometry ? geometry->GetVarTezGeometry() : nullptr;
    if (!shadow || !main) continue;
    // A copy is used because the neighbour's expected move is applied to it before the solve; the
    // neighbour's own solver geometry must not take that move. _postSolvingCopies keeps it alive
    // for the context.
    VarTezGeometry* copy = Keep(_postSolvingCopies, std::make_unique<VarTezGeometry>(*shadow));
    if (const auto moved = NeighbourMove(*geometry)) copy->ApplyTransformation(*moved, true, true);
    if (!iContext) continue;
    AddWithSketch(*iContext, copy);
    VarTezConstraint* tie = Keep(
        _postSolvingTies, std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, main, copy, nullptr));
    _isotopologyTieTargets.push_back(geometry);
    iContext->AddConstraint(tie);
    iContext->SetConstraintStiffness(tie, kIsotopologyStiffness);
    iContext->FixGeometry(copy);
    ++count;
  }
  return count;
}

// A post-treated edge manifold moves as the first of its moved neighbours; an internal geometry
// does not move of its own.
std::unique_ptr<YaxVariationalTransformation> YaxVariationalGeometry::NeighbourMove(
    YaxVariationalBaseGeometry& iGeometry) {
  YaxVariationalGeometry* user = iGeometry.AsVariationalGeometry();
  // Null tells the caller to leave the copy where it is. That is the answer for internal
  // geometries, for geometries that are not post-treated and for anything but edge manifolds.
  if (!user || !user->IsPostTreated() || !IsEdgeManifold(user) || !GetModel()) return nullptr;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(GetModel(), user->GetGeometry(), user->GetBody(), adjacent, 0);
  for (YaxCellManifold* manifold : adjacent)
    if (YaxVariationalGeometry* neighbour = GetModel()->LocateGeometry(manifold))
      if (auto moved = MovedTransformationOf(*neighbour)) return moved;
  return nullptr;
}

// Extends the rigid curves that do not reach this geometry's point and solves once more. Returns 0
// only if at least one curve was extended and that second solve gave 0. Geometries without point
// data get 1 at once.
int YaxVariationalGeometry::ExtrapolateRigidCurves(VarTezSolverContext* iContext) {
  YaxMathPoint point;
  YaxVariationalModel* model = GetModel();
  if (!iContext || !model || YaxTezGMTools::GetPointData(GetBody(), _platformGeometry, point, true) != 1)
    return 1;
  double linear = 0.0;
  double angular = 0.0;
  model->GetTezTolerances(linear, angular);
  YaxGeoFactory* factory = model->GetFactory();
  YaxListPtr<VarTezGeometry> curves;
  iContext->GetRigidCurves(curves);
  int extended = 0;
  for (VarTezGeometry* curve : curves) {
    YaxVariationalGeometry* owner = curve->GetRefEntity() && curve->GetRefEntity()->AsBaseGeometry()
                                        ? curve->GetRefEntity()->AsBaseGeometry()->AsVariationalGeometry()
                                        : nullptr;
    // Checking the factory here matters for MeasureMiss, which uses the model and the factory
    // without testing them.
    if (!owner || !factory) continue;
    CurveMiss miss = MeasureMiss(*curve, point, linear);
    if (miss.onCurve) continue;
    // The extension is longer than the gap, so that the curve passes well beyond the point: a miss
    // of 2 asks for an extension of 10.
    YaxTezGMTools::ExtrapolCurve(model->GetConfig(), owner->GetGeometry(), owner->GetBody(), miss.parameter,
                                 kExtensionFactor * miss.distance, miss.side);
    ++extended;
    // The solver's view of the curve has to be refreshed after the platform curve has grown, or
    // the next solve would still use the short one.
    iContext->RefreshGeometry(curve);
  }
  if (extended == 0) return 1;
  const int code = iContext->Solve();
  if (code == 0 && Traces()) Out() << " \t -> PostSolve réussi grace à l'extrapolation.";
  return code;
}

// How far the point lies from the moved images of a rigid curve, and from which end the curve
// must grow to reach it.
YaxVariationalGeometry::CurveMiss YaxVariationalGeometry::MeasureMiss(VarTezGeometry& ioCurve,
                                                                      const YaxMathPoint& iPoint,
                                                                      double iTolerance) {
  CurveMiss miss;
  YaxVariationalModel* model = GetModel();
  YaxGeoFactory* factory = model->GetFactory();
  int count = 0;
  std::vector<YaxGeometry*> images;
  std::vector<int> orientations;
  // The point is compared with curves that already carry the solver's motion, so the miss is
  // measured where the curve now lies. These images and the probe are temporary objects in the
  // factory.
  ioCurve.CreateTransformedCurvesOrSurfaces(factory, count, images, orientations);
  YaxPoint* probe = factory->CreatePoint(iPoint);
  for (YaxGeometry* image : images) {
    if (!image || !image->IsATypeOf(YaxGeometryType::Curve)) continue;
    const auto* curve = static_cast<const YaxCurve*>(image);
    const std::unique_ptr<YaxDistanceMin> distance(
        YaxCreateDistanceMin(factory, model->GetConfig(), probe, curve, 0));
    if (!distance || distance->Run() != 0) continue;
    // One image within the tolerance is enough: the curve already reaches the point and needs no
    // extension. The break still leads to the clean-up below, which a return here would skip.
    if (distance->GetDistance() < iTolerance) {
      miss.onCurve = true;
      break;
    }
    // The largest miss is kept, so the extension is long enough for the farthest image: misses of
    // 2 and 5 leave 5, with the parameter that belongs to it.
    if (distance->GetDistance() <= miss.distance) continue;
    miss.distance = distance->GetDistance();
    miss.parameter = distance->GetParam().GetParam();
    // The closest parameter shows which end to extend. On a curve limited to 0 and 1, a parameter
    // of 0.1 is nearer the first limit, and the side becomes 0.
    const YaxCrvLimits& limits = curve->GetLimits();
    if (std::abs(miss.parameter - limits.GetFirstParam()) < std::abs(miss.parameter - limits.GetLastParam()))
      miss.side = 0;
  }
  for (YaxGeometry* image : images)
    if (image) factory->Remove(image);
  if (probe) factory->Remove(probe);
  return miss;
}

// Returns the user geometry already known for the same platform geometry, if there is one, and
// leaves its relations alone. Only a newly made one copies the relations of iGeometry and gets its
// propagation limit. Null means that no replacement exists, and GiveUpIsotopology then keeps the
// point.
YaxVariationalGeometry* YaxVariationalGeometry::CreateUserGeometryFrom(
    YaxVariationalBaseGeometry* iGeometry) {
  YaxVariationalModel* model = GetModel();
  if (!iGeometry || !model || !iGeometry->GetGeometry()) return nullptr;
  if (YaxVariationalGeometry* known = model->LocateGeometry(iGeometry->GetGeometry())) return known;
  YaxVariationalGeometry* made = model->GetAssociatedVariationalGeometry(
      model->GetFactory(), iGeometry->GetBody(), iGeometry->GetGeometry(), false);
  if (!made) return nullptr;
  made->CopyRelationsFrom(*iGeometry);
  made->SetPropagationLimit();
  return made;
}

void YaxVariationalGeometry::TracePostSolving() const {
  const char* name = PostSolvingName(_postSolvingKind);
  if (!name) {
    Out() << " Post solving of unknown type";
    return;
  }
  Out() << " Post solving of the type " << name << " for geometry ";
  // A geometry without a platform object is traced as -1, which cannot be mistaken for a tag
  // because tags are written unsigned.
  if (_platformGeometry)
    Out() << static_cast<unsigned int>(GetGeometryTag());
  else
    Out() << -1;
  Out() << ":\n"
        << "solved geometries are ";
  for (YaxVariationalBaseGeometry* geometry : _postSolvingGeometries)
    Out() << static_cast<unsigned int>(geometry->GetGeometryTag()) << " ";
  for (YaxVariationalBaseGeometry* geometry : _isotopologyGeometries)
    Out() << static_cast<unsigned int>(geometry->GetGeometryTag()) << " ";
  Out() << "; \n";
}

void YaxVariationalGeometry::TracePostSolvingEnd() const {
  // The status is used directly as an index, so these texts must stay in the order of the
  // enumerators, and a new status needs its own entry.
  static constexpr const char* kEndings[] = {" succeeded \n", " failed \n", " useless \n"};
  Out() << "\t post-solving for " << this << kEndings[static_cast<int>(_postSolvingStatus)];
}
