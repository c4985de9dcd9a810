// Building the groups: host groups, soft groups, vertices and edges joining their neighbours' groups,
// and the split of geometries that several groups claim.
#include "groups/YaxVariationalGroupBuilder.h"

#include "YaxBody.h"
#include "YaxGMRigidGroup.h"
#include "YaxGMVolatileSetOfObjects.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServices.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTezGMTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezConstraint.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

constexpr int kSurfaceDimension = 2;
constexpr int kCurveDimension = 1;
constexpr int kPointDimension = 0;
constexpr int kOnlyBoundedCells = 0;

bool Traces() { return YaxVarSwitches().VariationalTraces; }

// A null group is dereferenced here, so the callers in this code test the pointer first.
bool IsMovingSet(const YaxVariationalGroup* iGroup) {
  return iGroup->GetKind() == static_cast<int>(YaxVariationalGroupType::MovingSet);
}

// The first group of the geometry that is no moving set, or null.
YaxVariationalGroup* ClaimingGroup(const YaxVariationalGeometry* iGeometry) {
  YaxListPtrYaxVariationalGroup groups;
  iGeometry->GetGroups(groups);
  for (YaxVariationalGroup* group : groups)
    if (group && !IsMovingSet(group)) return group;
  return nullptr;
}

}  // namespace

YaxVariationalGroupBuilder::YaxVariationalGroupBuilder(YaxRuxBaseServices* iServices,
                                                       YaxTransientCellTracker* iTracker,
                                                       YaxVariationalModel* iModel)
    : _tracker(iTracker), _services(iServices), _model(iModel) {}

YaxVariationalGroupBuilder::~YaxVariationalGroupBuilder() = default;

void YaxVariationalGroupBuilder::BuildGroups() {
  if (!_model) return;
  // Without services no host or soft group is read, but the steps below still run on whatever
  // groups the geometries already have.
  if (_services) {
    BuildHostGroups();
    BuildSoftGroups();
  }
  // The order of these steps is fixed. Assigning fills `_shared` and `_attachedMoves`, splitting
  // turns those records into copies, and consolidating looks the copies up by group. Moved ahead
  // of the split, consolidation would find `copies` empty and leave the constraints on the
  // originals.
  AssignGeometriesToGroups();
  SplitSharedGeometries();
  ConsolidateGroups();
  AddGroupSymmetries();
  // This runs last because the split inserts its copies as construction geometry, and because the
  // fusions above may have moved supports from one group to another.
  for (int i = 0; i < _model->NumberOfConstructionGeometry(); ++i)
    if (YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i))
      construction->JoinCommonGroupOfSupports();
}

void YaxVariationalGroupBuilder::BuildHostGroups() {
  YaxGMRigidGroup* rigidGroup = nullptr;
  // The walk ends at the first failed call or the first null group. Asking the model for the
  // associated group is what brings the group into being or finds it, so a registered one needs
  // nothing more here. An unregistered one is deleted because this loop keeps no other pointer to
  // it.
  while (!YaxFailed(_services->GetNextRigidGroup(rigidGroup)) && rigidGroup) {
    YaxVariationalGroup* group = _model->GetAssociatedGroup(rigidGroup, _tracker);
    if (group && !group->IsRegistered()) delete group;
  }
}

void YaxVariationalGroupBuilder::BuildSoftGroups() {
  const bool draftsJoin = GetWeekVersioning("Jov", 12, "DraftAndGroups", false);
  YaxGMVolatileSetOfObjects* set = nullptr;
  while (!YaxFailed(_services->GetNextVolatileSet(set)) && set) {
    int kind = 0;
    set->GetKind(kind);
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    // Cells and bodies are paired by position, so a set whose two lists differ in length is
    // skipped whole, as is one of another kind or one that can't be read. The group is allocated
    // after this test, so a skipped set leaves nothing behind.
    if (kind != YaxGMVolatileSetOfObjects::kSoftGroup || YaxFailed(set->GetCellsAndBodies(cells, bodies)) ||
        cells.Size() != bodies.Size())
      continue;
    auto* group = new YaxVariationalGroup(_model);
    // These lists count from 1, unlike the model's own accessors, which are walked from 0.
    for (int i = 1; i <= cells.Size(); ++i) {
      YaxBody* body = bodies[i];
      const YaxLiveBody* liveBody = YaxLiveBody::GetLiveBody(body);
      // The cell's manifold on the live body is preferred as the key for the lookup. The cell
      // itself stands in when the body has no live body or the live body gives no manifold.
      YaxGeometry* manifold = liveBody ? liveBody->GetCellManifold(cells[i]) : nullptr;
      if (!manifold) manifold = cells[i];
      YaxVariationalGeometry* geometry =
          _model->GetAssociatedVariationalGeometry(_model->GetFactory(), body, manifold, false);
      if (!geometry) continue;
      // With this behaviour switched on, the implicit rigid groups a draft already belongs to
      // become sons of the soft group. The parent link and the son link are set separately, and
      // both must be kept in step.
      if (geometry->IsDraft() && draftsJoin) {
        YaxListPtrYaxVariationalGroup own;
        geometry->GetGroups(own);
        for (YaxVariationalGroup* implicitGroup : own)
          if (implicitGroup &&
              implicitGroup->GetKind() == static_cast<int>(YaxVariationalGroupType::ImplicitRigid)) {
            implicitGroup->SetParent(group);
            group->AddSonGroup(implicitGroup);
          }
      }
      group->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(geometry));
      // `AssignGeometriesToGroups` passes over inactive geometries, so a member must be active to
      // be considered there.
      geometry->SetActive(true);
      if (Traces())
        YaxNoxOutput::GetOut() << "Groupe volatile soft contient "
                               << (geometry->GetGeometry() ? geometry->GetGeometry()->GetPersistentTag() : 0u)
                               << "\n";
    }
    group->SetKind(YaxVariationalGroupType::ImplicitSoft);
  }
}

void YaxVariationalGroupBuilder::AssignGeometriesToGroups() {
  // Faces first, then edges, then vertices: an edge joins its faces' groups before a vertex looks.
  std::vector<YaxVariationalGeometry*> work;
  // The whole work list is collected before the first assignment, so changes to the groups can't
  // alter which geometries are visited. Registered as vertex V, face F, edge E, they are handled
  // as F, E, V. Within one dimension the model's order is kept.
  for (const int dimension : {kSurfaceDimension, kCurveDimension, kPointDimension})
    for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
      YaxVariationalGeometry* geometry = _model->GetGeometry(i);
      if (geometry->IsActive() && YaxTezGMTools::GetDimension(geometry->GetGeometry()) == dimension)
        work.push_back(geometry);
    }
  for (YaxVariationalGeometry* geometry : work) AssignGeometry(geometry);
}

// Decides from the neighbours' groups whether a geometry joins a group, is marked as a border or
// attached, or is recorded as shared. Copies are not made here; `SplitSharedGeometries` makes them
// once every geometry has been looked at.
void YaxVariationalGroupBuilder::AssignGeometry(YaxVariationalGeometry* iGeometry) {
  YaxGeometry* platform = iGeometry->GetGeometry();
  YaxBody* body = iGeometry->GetBody();
  if (!iGeometry->GetNavigator() || !platform) return;
  const int dimension = YaxTezGMTools::GetDimension(platform);
  // The limit is 1 for a body that `IsNonLineic` accepts, so edges and vertices go on, and 0
  // otherwise, so just vertices do. A face has dimension 2 and stops here in both cases; it
  // matters below as a neighbour.
  const int highest = YaxTezGMTools::IsNonLineic(body) ? kCurveDimension : kPointDimension;
  if (dimension > highest) return;
  if (!YaxVarGeoTools::CheckManifoldType(platform, body, YaxVarSupportType::Skin,
                                         _model->FindNavigatorFromBody(body), _model->GetConfig(), YaxTrue))
    return;
  YaxListPtrYaxCellManifold adjacent;
  YaxVarGeoTools::ComputeAdjacentCellManifold(_model, platform, body, adjacent, kOnlyBoundedCells);
  // With a single neighbour there is nothing to arbitrate, so the geometry follows it into each of
  // its groups except moving sets.
  if (adjacent.Size() == 1) {
    YaxVariationalGeometry* neighbour = _model->LocateGeometry(adjacent[1]);
    if (!neighbour) return;
    YaxListPtrYaxVariationalGroup groups;
    neighbour->GetGroups(groups);
    for (YaxVariationalGroup* group : groups)
      if (group && !IsMovingSet(group))
        group->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(iGeometry));
    if (!groups.IsEmpty()) iGeometry->SetGroupAttached(true);
    return;
  }
  // Each neighbour adds at most one group, and duplicates are kept for now because the two size
  // tests below tell different cases apart. Neighbours in G1 and in no group give {G1}, a border.
  // Neighbours both in G1 give {G1, G1}, which shrinks to one group that the geometry joins.
  // Neighbours in G1 and G2 leave two groups, a shared geometry.
  YaxListPtrYaxVariationalGroup claiming;
  for (YaxCellManifold* manifold : adjacent)
    if (const YaxVariationalGeometry* neighbour = _model->LocateGeometry(manifold))
      if (YaxVariationalGroup* group = ClaimingGroup(neighbour)) claiming.Append(group);
  if (claiming.IsEmpty()) return;
  if (claiming.Size() == 1) {
    iGeometry->SetGroupBorder(true);
    iGeometry->SetGroupAttached(true);
    // A user move on a geometry at the edge of one group is noted for `SplitAttachedMoves`, which
    // hands it to a copy inside that group. Draft groups are left out.
    if (iGeometry->IsMoved() && !claiming[1]->IsDraftGroup())
      _attachedMoves.emplace_back(iGeometry, claiming[1]);
    return;
  }
  // From here at least two neighbours are claimed. If one group remains, they all agree on it and
  // the geometry becomes a full member.
  claiming.RemoveDuplicates();
  if (claiming.Size() == 1) {
    claiming[1]->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(iGeometry));
    if (Traces())
      YaxNoxOutput::GetOut() << "ajout de la geometry " << iGeometry << " dans le groupe " << claiming[1]
                             << "\n";
    return;
  }
  // For such a body the geometry is marked as a border and no shared record is made, so it gets no
  // copies.
  if (_model->IsSHMBody(body)) {
    iGeometry->SetGroupBorder(true);
    return;
  }
  iGeometry->SetGroupAttached(true);
  RecordShared(iGeometry, claiming);
}

YaxVariationalGroupBuilder::YaxVarSharedGeometry* YaxVariationalGroupBuilder::FindShared(
    const YaxVariationalGeometry* iGeometry) {
  const auto found = _sharedIndex.find(iGeometry);
  return found == _sharedIndex.end() ? nullptr : found->second;
}

void YaxVariationalGroupBuilder::RecordShared(YaxVariationalGeometry* iGeometry,
                                              const YaxListPtrYaxVariationalGroup& iGroups) {
  // The first record of a geometry wins; a second call with other groups changes nothing.
  if (FindShared(iGeometry)) return;
  // Records are held by pointer because `_sharedIndex` stores their addresses, which must survive
  // growth and reordering of the vector.
  _shared.push_back(std::make_unique<YaxVarSharedGeometry>(YaxVarSharedGeometry{iGeometry, iGroups, {}}));
  _sharedIndex.emplace(iGeometry, _shared.back().get());
}

void YaxVariationalGroupBuilder::OrderSharedByCreation() {
  // Records follow the model's registration of their geometries, never their addresses.
  std::vector<std::unique_ptr<YaxVarSharedGeometry>> ordered;
  ordered.reserve(_shared.size());
  // Remembers where each record sits before the move, so that it can be fetched by address. With
  // records {B, A} and the model listing A then B, position 1 is moved out first, then position 0.
  std::unordered_map<const YaxVarSharedGeometry*, std::size_t> positions;
  for (std::size_t i = 0; i < _shared.size(); ++i) positions.emplace(_shared[i].get(), i);
  for (int i = 0; i < _model->NumberOfGeometries(); ++i)
    if (const YaxVarSharedGeometry* record = FindShared(_model->GetGeometry(i)))
      ordered.push_back(std::move(_shared[positions.at(record)]));
  // Records already moved out are null by now, so this appends just those whose geometry the
  // model's list did not contain.
  for (auto& record : _shared)
    if (record) ordered.push_back(std::move(record));
  // Just the owning pointers change place, so the entries of `_sharedIndex` stay valid.
  _shared = std::move(ordered);
}

YaxVariationalInternalGeometry* YaxVariationalGroupBuilder::MakeTiedCopy(YaxVariationalGeometry* iGeometry,
                                                                         YaxVariationalGroup* iGroup) {
  if (!iGroup) return nullptr;
  YaxBody* body = iGeometry->GetBody();
  // The copy is built on the same platform geometry and body as the original.
  // `ApplyUserMovesToCopies` relies on this to find the original again.
  auto* copy = new YaxVariationalInternalGeometry(_model, body, _model->FindNavigatorFromBody(body),
                                                  iGeometry->GetGeometry(), nullptr);
  _model->InsertConstructionGeometry(copy);
  iGroup->AddGeometry(static_cast<YaxVariationalBaseGeometry*>(copy));
  copy->AddOriginalGeometry(iGeometry);
  // The coincidence is what keeps the copy and the original together during solving; without it
  // the group could move its copy away on its own.
  auto tie = std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, copy->GetVarTezGeometry(),
                                                iGeometry->GetVarTezGeometry());
  _model->AppendImplicitConstraint(
      new YaxVariationalInternalConstraint(_model, std::move(tie), copy, iGeometry));
  return copy;
}

void YaxVariationalGroupBuilder::SplitSharedGeometries() {
  // Ordering comes first because copies and their ties are created in record order, which should
  // not vary with memory addresses.
  OrderSharedByCreation();
  for (const auto& record : _shared)
    for (YaxVariationalGroup* group : record->groups) {
      // A null group yields no copy and so no entry in `copies`; later lookups must allow for a
      // missing one.
      if (YaxVariationalInternalGeometry* copy = MakeTiedCopy(record->geometry, group))
        record->copies.try_emplace(group, copy);
    }
  SplitAttachedMoves();
}

void YaxVariationalGroupBuilder::SplitAttachedMoves() {
  // The group carries the move through the copy; the geometry follows by the coincidence.
  for (const auto& [geometry, group] : _attachedMoves) {
    // The move is read before it is taken off the geometry at the end of the loop. Leaving it on
    // both would apply the user's move to the geometry as well as to the copy that drives it.
    YaxVariationalTransformation move;
    _model->IsGeometryMovedByUser(geometry->GetGeometry(), move);
    if (YaxVariationalInternalGeometry* copy = MakeTiedCopy(geometry, group)) {
      copy->SetUserTransformation(move);
      // Kept so that a later run can pass new moves to the same copies.
      _moveCopies.Append(copy);
    }
    geometry->RemoveUserTransformation();
  }
}

void YaxVariationalGroupBuilder::ConsolidateGroups() {
  for (const auto& record : _shared) {
    YaxListPtrYaxVariationalConstraint constraints;
    // The constraints are gathered in a local list, since consolidating one may replace the shared
    // geometry among its supports.
    record->geometry->GetConstraints(constraints);
    for (YaxVariationalConstraint* constraint : constraints)
      if (constraint) ConsolidateConstraint(*record, constraint);
    MovePartnersToCopies(*record);
  }
}

void YaxVariationalGroupBuilder::ConsolidateConstraint(YaxVarSharedGeometry& ioShared,
                                                       YaxVarBaseConstraint* iConstraint) {
  YaxVariationalBaseGeometry* supports[3] = {nullptr, nullptr, nullptr};
  iConstraint->GetGeometryArray(supports);
  YaxVariationalBaseGeometry* const shared = ioShared.geometry;
  // Starts from all groups that claim the shared geometry and keeps, for each other support, those
  // it also belongs to. With {G1, G2, G3}, a support in G2 and G3 and another in G3 leave {G3}. A
  // constraint with no other support keeps the whole list.
  YaxListPtrYaxVariationalGroup candidates = ioShared.groups;
  for (YaxVariationalBaseGeometry* support : supports) {
    if (!support || support == shared) continue;
    YaxListPtrYaxVariationalGroup supportGroups;
    support->GetGroups(supportGroups);
    // A support that is itself shared was recorded and not added to its claiming groups, so those
    // groups are taken from its record.
    if (YaxVariationalGeometry* user = support->AsVariationalGeometry())
      if (const YaxVarSharedGeometry* other = FindShared(user)) supportGroups.Append(other->groups);
    YaxListPtrYaxVariationalGroup kept;
    for (YaxVariationalGroup* group : supportGroups)
      if (candidates.Contains(group)) kept.Append(group);
    candidates = kept;
  }
  if (candidates.Size() == 1) {
    // The constraint now acts inside the one group, on the copy.
    const auto copy = ioShared.copies.find(candidates[1]);
    if (copy == ioShared.copies.end()) return;
    for (int position = 0; position < 3; ++position)
      if (supports[position] == shared) iConstraint->ReplaceGeometry(position, copy->second);
    return;
  }
  // With no group in common the constraint acts between groups and stays on the original geometry.
  if (candidates.Size() < 2) return;
  // Several common groups are fused by passing the members along the list. For {A, B, C}, A
  // empties into B, then B, now holding A's members too, empties into C.
  for (int i = 1; i < candidates.Size(); ++i) {
    YaxVariationalGroup* from = candidates[i];
    YaxVariationalGroup* to = candidates[i + 1];
    if (!from || !to || from == to) continue;
    YaxListPtrYaxVariationalBaseGeometry moved;
    // The members are copied to a local list first, because the source group is emptied after they
    // have been added to the next.
    from->GetAllGeometries(moved);
    for (YaxVariationalBaseGeometry* geometry : moved) to->AddGeometry(geometry);
    from->RemoveAllGeometries();
  }
  // The last group now holds everything, and the shared geometry itself joins it, not just its
  // copies.
  if (YaxVariationalGroup* last = candidates[candidates.Size()]) last->AddGeometry(shared);
}

void YaxVariationalGroupBuilder::MovePartnersToCopies(YaxVarSharedGeometry& ioShared) {
  YaxListPtrYaxVariationalBaseGeometry partners;
  // A local list is walked because `RemovePartner` below changes the geometry's own partners.
  ioShared.geometry->GetPartners(partners);
  for (YaxVariationalBaseGeometry* partner : partners) {
    if (!partner) continue;
    YaxListPtrYaxVariationalGroup partnerGroups;
    partner->GetGroups(partnerGroups);
    for (YaxVariationalGroup* group : partnerGroups) {
      const auto copy = ioShared.copies.find(group);
      // A partner moves to a copy just when it belongs to a group that has one; the others stay
      // with the original.
      if (copy == ioShared.copies.end() || !ioShared.groups.Contains(group)) continue;
      copy->second->AddPartner(partner);
      ioShared.geometry->RemovePartner(partner);
    }
  }
}

void YaxVariationalGroupBuilder::ApplyUserMovesToCopies() {
  if (!_model) return;
  for (YaxVariationalInternalGeometry* copy : _moveCopies) {
    if (!copy) continue;
    // The copy shares its platform geometry with the original, so that geometry leads back to it.
    // If the model no longer finds one, the copy keeps the move it had.
    YaxVariationalGeometry* original = _model->LocateGeometry(copy->GetGeometry());
    if (!original) continue;
    YaxVariationalTransformation move;
    _model->IsGeometryMovedByUser(copy->GetGeometry(), move);
    copy->SetUserTransformation(move);
    // As on the first run, the copy alone carries the move and the original follows through the
    // coincidence.
    original->RemoveUserTransformation();
  }
}
