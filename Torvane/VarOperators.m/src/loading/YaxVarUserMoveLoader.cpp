// Loading of the user moves at the start of each run of the variational manager.
#include "loading/YaxVarUserMoveLoader.h"

#include "YaxBody.h"
#include "YaxEnv.h"
#include "YaxManifold.h"
#include "YaxManifoldRibbonNavigator.h"
#include "YaxNoxOutput.h"
#include "YaxTezGMTools.h"
#include "YaxTopData.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "YaxVariationalTypes.h"
#include "YaxVariationalUtilities.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// Brings the model's list of user moves into its final form, judges whether its entries are one
// common rigid motion, and then hands each usable move to a variational geometry or to a moving
// set. The steps all work on that list by index, so a step that appends or replaces an entry
// changes what the later ones see. The work body tables carry the outcome of the comparison on to
// the record of bodies moved whole. The settings' first-run flag decides whether identical moves
// fill a new moving set or update one that exists.
constexpr const char* kMoveEdgeOnSupportSwitch = "Vy_MoveEdgeOnSupport";

// Parameter changes travel beside the matrix of a move, so two moves with equal matrices can still
// differ. A move with such changes never counts as part of a common rigid motion.
bool HasDeltaParameters(const YaxVariationalTransformation& iMove) {
  YaxRawColldouble deltas;
  iMove.GetParametersTransformation(deltas);
  return deltas.Size() > 0;
}

// Is iMove the rigid motion of iReference, exactly as the platform judges the identity?
bool IsSameRigidMove(const YaxVariationalTransformation& iReference,
                     const YaxVariationalTransformation& iMove) {
  YaxMathTransformation reference;
  YaxMathTransformation move;
  iReference.GetMathTransformation(reference);
  iMove.GetMathTransformation(move);
  YaxMathTransformation inverse;
  // A reference that cannot be inverted matches nothing, so the moves are then treated one by one.
  if (YaxFailed(reference.ComputeInverse(inverse))) return false;
  // With a reference that translates by 10 along X, a move by 10 gives -10 + 10 = 0, the identity;
  // a move by 12 leaves 2 and differs. Only iMove is tested for parameter changes here:
  // DetectIdenticalMoves tests the reference once itself.
  return (inverse * move).IsIdentity() && !HasDeltaParameters(iMove);
}

YaxGeoFactory* FactoryOf(YaxBody* iBody) { return iBody ? iBody->GetContainer() : nullptr; }

void TraceUserMove(YaxGeometry* iGeometry, const YaxVariationalTransformation& iMove) {
  if (!YaxVarSwitches().VariationalTraces) return;
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << " User moved geometry : " << YaxVarGeoTools::GetGeometryName(iGeometry).ConvertToUTF8() << "\n"
      << "Transfo = ";
  iMove.Dump(out);
}

}  // namespace

YaxVarUserMoveLoader::YaxVarUserMoveLoader(YaxVariationalModel& ioModel,
                                           YaxVariationalManagerSettings& ioSettings)
    : _model(ioModel), _settings(ioSettings) {}

void YaxVarUserMoveLoader::LoadUserMoves(bool& oMovingSetsRemoved) {
  _settings.identicalMoves = false;
  // Raised only while a first run fills its new moving set. A later run that keeps an existing set
  // leaves it at 0.
  _settings.nbMovingSetGeometries = 0;
  oMovingSetsRemoved = false;
  // What is moved whole belongs to this run's moves alone.
  _settings.bodiesMovedWhole.clear();

  // Comes before the slide and the comparison, because the edge moves it appends must go through
  // both.
  RerootDraftMoves();
  if (YaxGetEnv(kMoveEdgeOnSupportSwitch)) SlideEdgeMovesOnSupport();

  std::vector<WorkBodyTable> tables = BuildWorkBodyTables();
  const bool identical = DetectIdenticalMoves(tables);
  _settings.identicalMoves = identical;
  // The tables can be read only after a positive answer: the detection stops at the first move
  // that differs and leaves them partly processed.
  if (identical) RecordBodiesMovedWhole(tables);

  // A moving set has one transformation for its members, which cannot express moves that differ.
  // The sets must be gone before the seeding gives the geometries moves of their own.
  if (!_settings.firstRunPending && !identical) {
    RemoveMovingSets();
    oMovingSetsRemoved = true;
  }
  SeedMovedGeometries(identical);
}

// The draft keeps its own entry in the list; its border edges that support a constraint get
// additional entries, each with a motion computed from the draft's.
void YaxVarUserMoveLoader::RerootDraftMoves() {
  YaxVariationalModel* model = &_model;
  YaxSoftwareConfiguration* configuration = model->GetConfig();
  // Moves appended here are visited too: the count is read again at each step.
  for (int i = 0; i < model->NbOfUserMovedGeometries(); ++i) {
    YaxBody* body = model->GetUserMovedBody(i);
    YaxGeometry* geometry = model->GetUserMovedGeometry(i);
    // Entries that are not cell manifolds add nothing, and the appended edges are among them, so
    // the growing list still comes to an end.
    if (!body || !geometry || !geometry->IsATypeOf(YaxGeometryType::CellManifold)) continue;
    if (YaxTezGMTools::GetCanonicity(geometry, body) != YaxTezGMGeoType_Draft) continue;
    auto* draft = static_cast<YaxCellManifold*>(geometry);
    const YaxVariationalTransformation* move = model->GetUserTransformation(i);
    const auto& cells = draft->GetCells();
    // The first cell is cast to a face below, so a draft without cells, or one that starts with
    // another kind of cell, is left alone.
    if (!move || cells.empty() || !cells.front()->IsATypeOf(YaxGeometryType::Face)) continue;

    YaxListPtrYaxEdge edges;
    YaxListPtrYaxCellManifold manifolds;
    YaxVarGeoTools::GetBorderEdges(model, draft, body, edges, manifolds);
    YaxMathTransformation userMove;
    move->GetMathTransformation(userMove);
    for (YaxEdge* edge : edges) {
      if (!edge || !YaxTezGMTools::IsEdgeSupportOfConstraint(configuration, body, edge)) continue;
      YaxMathTransformation edgeMove;
      // Without a motion of its own the edge is left to follow the draft: any move given in its
      // place (the draft's, or none at all) would pull it off the neutral plane or hold it still.
      if (YaxFailed(YaxGMDirectEditMathUtilities::ComputeTransformationForDraftFaceMove(
              configuration, static_cast<YaxFace*>(cells.front()), draft->GetDeclarativeManifold(), userMove,
              edgeMove, 0)))
        continue;
      if (YaxVarSwitches().VariationalTraces)
        YaxNoxOutput::GetOut() << "reroote du move du draft " << geometry->GetPersistentTag()
                               << " sur l'edge " << edge->GetPersistentTag() << "\n";
      YaxVariationalTransformation edgeTransformation(edgeMove);
      model->AppendUserMovedGeometries(edge, body, &edgeTransformation);
    }
  }
}

// Replaces entries in place and never changes their number. Only moves whose variational geometry
// is a boundary edge are touched.
void YaxVarUserMoveLoader::SlideEdgeMovesOnSupport() {
  YaxVariationalModel* model = &_model;
  YaxSoftwareConfiguration* configuration = model->GetConfig();
  for (int i = 0; i < model->NbOfUserMovedGeometries(); ++i) {
    YaxBody* body = model->GetUserMovedBody(i);
    YaxGeometry* geometry = model->GetUserMovedGeometry(i);
    const YaxVariationalTransformation* move = model->GetUserTransformation(i);
    YaxGeoFactory* factory = FactoryOf(body);
    if (!body || !geometry || !move || !factory) continue;
    YaxVariationalGeometry* moved = model->GetAssociatedVariationalGeometry(factory, body, geometry, 1);
    if (!moved || !moved->IsBoundaryEdge()) continue;
    YaxMathTransformation reduced;
    move->GetMathTransformation(reduced);
    YaxVariationalUtilities::GetReducedTransformation(configuration, geometry, body, reduced);
    // Takes the reduced part out of the move and stores what remains. If the move translates by
    // (3, 4, 0) and the reduction leaves (0, 4, 0), the stored move is (3, 0, 0).
    model->SetUserMovedTransformation(i, move->LeftMultByInverseOf(YaxVariationalTransformation(reduced)));
  }
}

// Gives one table per work body, in the same order; the body list counts from 1 and the vector
// from 0. A body that is skipped keeps size 0, which RecordBodiesMovedWhole passes over.
std::vector<YaxVarUserMoveLoader::WorkBodyTable> YaxVarUserMoveLoader::BuildWorkBodyTables() const {
  YaxListPtrYaxBody workBodies;
  _model.GetWorkBodies(workBodies);
  std::vector<WorkBodyTable> tables(static_cast<std::size_t>(workBodies.Size()));
  for (int b = 1; b <= workBodies.Size(); ++b) {
    WorkBodyTable& table = tables[static_cast<std::size_t>(b - 1)];
    table.body = workBodies[b];
    const YaxLiveBody* live = YaxLiveBody::GetLiveBody(table.body);
    if (!table.body || !live) continue;
    // For a body of dimension 3 the manifolds of dimension 2 are collected below; for one of
    // dimension 2, those of dimension 1.
    int dimension = 0;
    YaxBoolean known = YaxFalse;
    table.body->GetDimension(dimension, known);
    if (!known) continue;
    // A body is moved whole when every manifold of its highest dimension (its skin) is moved.
    for (const auto& manifold : live->GetManifolds())
      if (YaxTezGMTools::GetDimension(manifold.get()) == dimension - 1)
        table.untouched.Insert(manifold.get());
    // The starting count, kept because the detection shrinks the set: comparing the two later
    // tells an untouched body from a moved one.
    table.size = table.untouched.Size();
  }
  return tables;
}

// Also strikes the moved manifolds off the tables as it goes. A single move is not reported as
// identical, so it never leads to a moving set.
bool YaxVarUserMoveLoader::DetectIdenticalMoves(std::vector<WorkBodyTable>& ioTables) const {
  YaxVariationalModel* model = &_model;
  const int count = model->NbOfUserMovedGeometries();
  if (count < 2 || _settings.hasSheetMetalBody) return false;

  auto markMoved = [&](int i) {
    YaxBody* body = model->GetUserMovedBody(i);
    for (WorkBodyTable& table : ioTables)
      if (table.body && table.body == body) table.untouched.Remove(model->GetUserMovedGeometry(i));
  };
  // Every move is compared with the first one and not with its neighbour, so small differences
  // cannot add up along the list.
  const YaxVariationalTransformation* reference = model->GetUserTransformation(0);
  markMoved(0);
  if (!reference || model->IsSHMBody(model->GetUserMovedBody(0)) || HasDeltaParameters(*reference))
    return false;
  for (int i = 1; i < count; ++i) {
    if (model->IsSHMBody(model->GetUserMovedBody(i))) return false;
    const YaxVariationalTransformation* move = model->GetUserTransformation(i);
    if (!move) return false;
    markMoved(i);
    if (!IsSameRigidMove(*reference, *move)) return false;
  }
  return true;
}

void YaxVarUserMoveLoader::RecordBodiesMovedWhole(const std::vector<WorkBodyTable>& iTables) {
  for (const WorkBodyTable& table : iTables) {
    // A body of which nothing is known to move is not moved whole, even when it has no skin.
    if (table.size == 0 || table.untouched.Size() == table.size) continue;
    if (!table.untouched.IsEmpty()) break;
    // Reached only for a table that had manifolds at the start and has none left.
    _settings.bodiesMovedWhole.insert(table.body);
  }
}

void YaxVarUserMoveLoader::RemoveMovingSets() {
  YaxVariationalModel* model = &_model;
  // Removing shifts the positions that follow: walk from the end.
  for (int i = model->NumberOfAllGroups() - 1; i >= 0; --i) {
    YaxVariationalGroup* group = model->GetAllGroup(i);
    if (!group || group->GetKind() != static_cast<int>(YaxVariationalGroupType::MovingSet)) continue;
    model->RemoveGroup(group);
  }
}

// A first run with identical moves puts the geometries into one new set. A later run with
// identical moves updates the set a geometry already belongs to. In the remaining cases the
// geometry receives its own move.
void YaxVarUserMoveLoader::SeedMovedGeometries(bool iIdentical) {
  YaxVariationalModel* model = &_model;
  const bool firstRun = _settings.firstRunPending;
  const YaxVariationalTransformation* reference =
      model->NbOfUserMovedGeometries() > 0 ? model->GetUserTransformation(0) : nullptr;
  YaxVariationalGroup* movingSet = nullptr;
  if (firstRun && iIdentical && reference) {
    movingSet = new YaxVariationalGroup(model);
    movingSet->SetKind(static_cast<int>(YaxVariationalGroupType::MovingSet));
    movingSet->SetTransformation(*reference);
  }
  for (int i = 0; i < model->NbOfUserMovedGeometries(); ++i) {
    YaxBody* body = model->GetUserMovedBody(i);
    YaxGeometry* geometry = model->GetUserMovedGeometry(i);
    YaxGeoFactory* factory = FactoryOf(body);
    const YaxVariationalTransformation* move = model->GetUserTransformation(i);
    if (!body || !geometry || !factory || !move) continue;
    YaxVariationalGeometry* moved = model->GetAssociatedVariationalGeometry(factory, body, geometry, 1);
    if (!moved) continue;
    if (movingSet) {
      // The set carries the motion, so the geometry must not keep a move of its own beside it.
      moved->RemoveUserTransformation();
      movingSet->AddGeometry(moved);
      // Counted per list entry, so a geometry listed twice counts twice.
      ++_settings.nbMovingSetGeometries;
      continue;
    }
    YaxVariationalGroup* existing = iIdentical && !firstRun ? moved->GetMovingSet() : nullptr;
    if (existing && existing->GetKind() == static_cast<int>(YaxVariationalGroupType::MovingSet)) {
      moved->RemoveUserTransformation();
      // The reference cannot be null here: an existing set is looked up only for identical moves,
      // and that answer requires at least two moves and a first transformation.
      existing->SetTransformation(*reference);
      continue;
    }
    moved->SetUserTransformation(*move);
    TraceUserMove(geometry, *move);
  }
}
