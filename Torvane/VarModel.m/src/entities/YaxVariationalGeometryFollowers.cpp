// Post-solving of geometries that follow one support: a draft face its neutral face, a free border
// edge its border vertices and neighbours, a free vertex its edge.
#include <memory>

#include "VarTezRigidSet.h"
#include "YaxBody.h"
#include "YaxManifold.h"
#include "YaxMathLine.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathVector.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

constexpr int kEdgeDimension = 1;

// GetTransformation hands over a copy that the caller must release, so it is wrapped at once. Null
// means that the geometry has no motion.
std::unique_ptr<YaxVariationalTransformation> TransformationOf(YaxVariationalBaseGeometry& iGeometry) {
  YaxVariationalTransformation* transformation = nullptr;
  if (!iGeometry.GetTransformation(transformation)) return nullptr;
  return std::unique_ptr<YaxVariationalTransformation>(transformation);
}

bool IsEdgeManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(YaxGeometryType::CellManifold) &&
         YaxTezGMTools::GetDimension(iGeometry) == kEdgeDimension;
}

}  // namespace

// Returns 1 without solving when the model, the solver geometry or the support is missing, 0 when
// there is nothing to follow, and otherwise the solver's code. The turn comes from two parts: the
// face and its pull line sit in one rigid set, and the pull line must become parallel to a fixed
// copy of the axis that took the support's move. A support that tilts the axis by 10 degrees thus
// tilts the pull line, and the face with it, by 10.
int YaxVariationalGeometry::SolveDraft() {
  YaxVariationalModel* model = GetModel();
  VarTezGeometry* main = GetVarTezGeometry();
  if (!model || !main || !_draftSupport) return 1;
  const auto supportMove = TransformationOf(*_draftSupport);
  YaxMathPoint reference;
  _draftSupport->GetRepresentativePoint(reference);
  const YaxMathLine pullAxis(reference, YaxMathVector(_pullingDirection));

  // The objects of this solve outlive the context that borrows them.
  std::unique_ptr<VarTezGeometry> pullLine;
  std::unique_ptr<VarTezGeometry> movedAxis;
  std::unique_ptr<VarTezRigidSet> rigidSet;
  std::unique_ptr<VarTezConstraint> parallelism;
  auto context = std::make_unique<VarTezSolverContext>(model);
  VarTezGeometry* pull = main;
  if (main->GetType() == YaxTezType::Line) {
    context->AddGeometry(main);
    context->FixGeometry(main);
  } else {
    // This line starts at the unmoved axis and, unlike movedAxis below, is not fixed, so the
    // solver can turn it.
    pullLine = std::make_unique<VarTezGeometry>(LineShadowOf(pullAxis));
    pull = pullLine.get();
    context->AddGeometry(pull);
  }
  // With edges to follow but no support move, the solve still runs: movedAxis then stays at its
  // starting place and the edges alone drive the face.
  if (!supportMove && _postSolvingGeometries.IsEmpty()) return 0;

  // The face turns with its support while its pulling direction stays parallel to the moved axis.
  movedAxis = std::make_unique<VarTezGeometry>(LineShadowOf(pullAxis));
  if (supportMove) movedAxis->ApplyTransformation(*supportMove, true, true);
  context->AddGeometry(movedAxis.get());
  context->FixGeometry(movedAxis.get());
  context->AddGeometry(main);
  rigidSet = std::make_unique<VarTezRigidSet>(model, nullptr);
  context->AddRigidSet(rigidSet.get());
  rigidSet->AddGeometry(pull);
  rigidSet->AddGeometry(main);
  parallelism = std::make_unique<VarTezConstraint>(YaxTezType::Parallelism, pull, movedAxis.get(), nullptr);
  context->AddConstraint(parallelism.get());
  for (YaxVariationalBaseGeometry* edge : _postSolvingGeometries) FollowDraftEdge(*edge, *context, *rigidSet);
  const int code = context->Solve();
  context->SaveResults();
  // The borrowed objects are declared above the context, so they are destroyed after it on the
  // early returns too. A new one has to be declared there as well.
  context.reset();
  return code;
}

// Moves the face by what the edge asks beyond the face's saved motion, then pins it through the
// edge's shadow. A face saved at 3 along x whose edge has moved by 5 gets the remaining 2; without
// a saved motion, or when its inverse fails, it gets the full 5.
void YaxVariationalGeometry::FollowDraftEdge(YaxVariationalBaseGeometry& iEdge,
                                             VarTezSolverContext& ioContext, VarTezRigidSet& ioRigidSet) {
  if (YaxTezGMTools::GetDimension(iEdge.GetGeometry()) != kEdgeDimension) return;
  VarTezGeometry* main = MainTezGeometry();
  if (auto move = TransformationOf(iEdge)) {
    // The edge's motion from where the face already is: t x s^-1, s^-1 applying first.
    YaxVariationalTransformation saved;
    YaxMathTransformation done;
    YaxMathTransformation undo;
    if (main->GetTransformation(saved)) {
      saved.GetMathTransformation(done);
      if (done.ComputeInverse(undo) == S_OK) *move = *move * YaxVariationalTransformation(undo);
    }
    main->ApplyTransformation(*move, true, true);
  }
  VarTezGeometry* shadow = iEdge.GetVarTezGeometry();
  if (!shadow) return;
  ioContext.AddGeometry(shadow);
  // The shadow is fixed and joins the face's rigid set, which keeps the face from drifting off the
  // edge during the solve.
  ioContext.FixGeometry(shadow);
  ioRigidSet.AddGeometry(shadow);
  if (VarTezGeometry* sketch = shadow->GetSketchSupport()) ioContext.AddGeometry(sketch);
}

// Ties the edge by coincidences to its border vertices and adjacent manifolds, all of them fixed,
// so that the edge is what adapts. A nonzero return makes PostSolve return true.
int YaxVariationalGeometry::SolveFreeBoundaryEdge(VarTezSolverContext* iContext) {
  VarTezGeometry* main = GetVarTezGeometry();
  YaxVariationalModel* model = GetModel();
  if (!iContext || !main || !model || !_platformGeometry ||
      !_platformGeometry->IsATypeOf(YaxGeometryType::CellManifold))
    return 1;
  iContext->AddGeometry(main);
  YaxListPtrYaxVertex vertices;
  YaxListPtrYaxCellManifold vertexManifolds;
  YaxVarGeoTools::GetBorderVertices(model, static_cast<YaxCellManifold*>(_platformGeometry), GetBody(),
                                    vertices, vertexManifolds);
  YaxListPtrYaxGeometry ends;
  for (YaxVertex* vertex : vertices) ends.Append(vertex);
  for (YaxCellManifold* manifold : vertexManifolds) ends.Append(manifold);
  for (YaxGeometry* end : ends) {
    YaxVariationalGeometry* vertex = model->LocateGeometry(end);
    if (!vertex) continue;
    // The status alone does not prove a placement, since PostSolve sets Succeeded before it looks
    // at the kind.
    const bool placed =
        vertex->_postSolvingStatus == YaxVarPostSolvingStatus::Succeeded && vertex->HasPostSolving();
    // A vertex that is neither active nor placed has no settled position to hold the edge on, so
    // the solve is dropped before it starts.
    if (!vertex->IsActive() && !placed) {
      _postSolvingStatus = YaxVarPostSolvingStatus::Useless;
      return 1;
    }
    HoldOn(*iContext, vertex->GetVarTezGeometry());
  }
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(model, _platformGeometry, GetBody(), adjacent, 0);
  for (YaxCellManifold* manifold : adjacent) {
    YaxVariationalGeometry* neighbour = model->LocateGeometry(manifold);
    VarTezGeometry* shadow = neighbour ? neighbour->GetVarTezGeometry() : nullptr;
    // A neighbour without a solver geometry gets a temporary one, kept in _postSolvingCopies until
    // the next PostSolve because the context only borrows it.
    if (!shadow)
      shadow = Keep(_postSolvingCopies, std::make_unique<VarTezGeometry>(model, manifold, GetBody(), 1));
    if (shadow->GetType() == YaxTezType::RigidSurface || shadow->GetType() == YaxTezType::Nothing) {
      _postSolvingStatus = YaxVarPostSolvingStatus::Failed;
      return 1;
    }
    HoldOn(*iContext, shadow);
  }
  const int code = iContext->Solve();
  if (code == 0) {
    iContext->SaveResults();
    _postSolvingStatus = YaxVarPostSolvingStatus::Succeeded;
  } else {
    _postSolvingStatus = YaxVarPostSolvingStatus::Failed;
  }
  return code;
}

// The geometry is held on a fixed neighbour by a coincidence.
void YaxVariationalGeometry::HoldOn(VarTezSolverContext& ioContext, VarTezGeometry* iFixed) {
  // Callers pass on whatever GetVarTezGeometry gave them; null simply adds no tie.
  if (!iFixed) return;
  ioContext.AddGeometry(iFixed);
  ioContext.FixGeometry(iFixed);
  ioContext.AddConstraint(
      Keep(_postSolvingTies,
           std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, MainTezGeometry(), iFixed, nullptr)));
}

// The vertex copies the motion of the one edge manifold it follows. No edge gives 0 and leaves the
// vertex alone; a second edge gives 1, as it would be unclear which motion to copy.
int YaxVariationalGeometry::SolveFreeBoundaryVertex(VarTezSolverContext* iContext) {
  YaxVariationalGeometry* edge = nullptr;
  for (YaxVariationalBaseGeometry* geometry : _postSolvingGeometries) {
    if (!IsEdgeManifold(geometry->GetGeometry())) continue;
    if (edge) return 1;
    edge = geometry->AsVariationalGeometry();
  }
  if (!edge) return 0;
  const bool placed =
      edge->_postSolvingStatus == YaxVarPostSolvingStatus::Succeeded && edge->HasPostSolving();
  // The edge has to be placed first, because its motion is read just below.
  if (!placed) edge->PostSolve(iContext);
  const auto move = TransformationOf(*edge);
  VarTezGeometry* main = GetVarTezGeometry();
  // A sketch edge's plane motion would need the surface it lies on, which nothing here names: the
  // vertex then stays where it is.
  if (!move || move->is2DTransformation() || !main) return 0;
  main->ApplyTransformation(*move, true, false);
  main->SaveTransformation();
  _postSolvingStatus = YaxVarPostSolvingStatus::Succeeded;
  return 0;
}
