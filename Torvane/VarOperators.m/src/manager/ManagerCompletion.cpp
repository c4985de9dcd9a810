// Completing the model after propagation: tangent edges and inner vertices that post-solving places,
// clonekit instances, moving sets moved directly, moves at the lowest level, and naturality rules.
#include <unordered_set>

#include "YaxBody.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServices.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalTransformation.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "design/YaxVariationalPattern.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"
#include "loading/YaxVarRelationLoader.h"
#include "manager/ManagerTrace.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace {

// Above this many moved geometries in one moving set, only the border of the selection is searched
// for tangent edges: its inner faces move together.
constexpr int kLargeSelection = 30;
// A soft fix, and the stiffness of a constraint softened against an external body.
constexpr double kSoftStiffness = 1.0;
// CanReplaceG1EdgeByLine answers with an int, not a bool. Only this value lets AddG1BoundaryEdges
// swap the solver curve of an edge for a line.
constexpr int kLineCanReplaceCurve = 1;

// Null gives false, so callers can test a platform geometry they have not checked yet and rely on
// short-circuiting before they call it.
bool IsCellManifold(const YaxGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::CellManifold));
}

}  // namespace

// Runs in two stages when the moving set is large: first it marks the geometries that own a face
// on the border of the selection, then it hands faces to AddG1BoundaryEdges and skips the moved
// ones left unmarked. With 30 moved geometries the first stage is skipped and every
// two-dimensional geometry is handed over; with 31 the border filter applies.
void YaxVariationalManagerImpl::AddSelectionG1BoundaryEdges() {
  if (!_model) return;
  const int n = _model->NumberOfGeometries();
  const int m = _settings.nbMovingSetGeometries;
  if (m > kLargeSelection) {
    YaxListPtrYaxFace faces;
    for (int i = 0; i < n; ++i) {
      YaxVariationalGeometry* geometry = _model->GetGeometry(i);
      YaxGeometry* platform = geometry ? geometry->GetGeometry() : nullptr;
      // The order of these tests matters: IsCellManifold rejects a null platform geometry before
      // GetDimension is called on it.
      if (!geometry || !geometry->IsMoved() || !IsCellManifold(platform) || platform->GetDimension() != 2)
        continue;
      platform->GetFaces(faces);
    }
    YaxListPtrYaxEdge edges;
    YaxListPtrYaxFace borderFaces;
    YaxTopTools::GetBorderEdges(faces, edges, borderFaces);
    if (Tracing())
      Trace() << "Optim pour multi-selection, passage de " << faces.Size() << " faces à "
              << borderFaces.Size() << " faces";
    // A selection without border edges has no face to mark, so the method ends here and no face at
    // all is searched, not even an unmoved one.
    if (edges.IsEmpty()) return;
    // The border faces in a set, so that each manifold looks its own cells up once.
    const std::unordered_set<const YaxCell*> border(borderFaces.begin(), borderFaces.end());
    for (int i = 0; i < n; ++i) {
      YaxVariationalGeometry* geometry = _model->GetGeometry(i);
      auto* manifold = geometry ? dynamic_cast<YaxCellManifold*>(geometry->GetGeometry()) : nullptr;
      if (!manifold) continue;
      // One cell on the border is enough to mark the whole manifold, whether or not the geometry
      // is moved. The filter further down looks at the mark only for moved geometries.
      for (const YaxCell* cell : manifold->GetCells())
        if (border.contains(cell)) {
          geometry->SetOnSelectionBorder(true);
          break;
        }
    }
  }
  for (int i = 0; i < n; ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry) continue;
    // Unmoved faces always pass this test. A face beside the selection is therefore still
    // searched, and the edges it shares with the selection are still found from its side.
    if (m > kLargeSelection && geometry->IsMoved() && !geometry->IsOnSelectionBorder()) continue;
    if (geometry->GetGeometry() && YaxTezGMTools::GetDimension(geometry->GetGeometry()) == 2)
      AddG1BoundaryEdges(geometry);
  }
}

// Takes the faces adjacent to the given one, asks the relation loader for the G1 edges they have
// in common, and sets each such edge up to be computed as the intersection of its two faces after
// the solve. It does nothing when the body has no navigator or the geometry is not a cell
// manifold.
void YaxVariationalManagerImpl::AddG1BoundaryEdges(YaxVariationalGeometry* iFace) {
  if (!iFace) return;
  YaxBody* body = iFace->GetBody();
  YaxNavigatorBase* navigator = _model->FindNavigatorFromBody(body);
  auto* manifold = dynamic_cast<YaxCellManifold*>(iFace->GetGeometry());
  if (!navigator || !manifold) return;
  if (Tracing())
    Trace() << "AddG1BoundaryEdges for  " << YaxVarGeoTools::GetGeometryName(manifold).ConvertToUTF8();
  YaxDRepNavigator* drep = navigator->GetAsDRepNavigator();
  YaxListPtrYaxCellManifold adjacent;
  // Without a DRep navigator the list of adjacent faces stays empty, so the loop below has nothing
  // to do.
  if (drep) {
    drep->SetCellManifold(manifold);
    drep->ComputeAdjacentElements(true, false, false);
    drep->GetCellManifolds(adjacent);
  }
  YaxGeoFactory* factory = body ? body->GetContainer() : _factory;
  YaxVarRelationLoader loader(*_model, _settings);
  for (YaxCellManifold* neighbour : adjacent) {
    if (!neighbour) continue;
    YaxVariationalGeometry* existing = _model->LocateGeometry(neighbour);
    // Two faces carried by the same moving set keep their relative position, so their common edges
    // need no recomputing and the pair is skipped. The versioning switch turns the shortcut off. A
    // null moving set never counts as shared: two moved faces without a set go through the full
    // treatment.
    if (existing && existing->IsMoved() && iFace->IsMoved() && existing->GetMovingSet() &&
        existing->GetMovingSet() == iFace->GetMovingSet() &&
        !GetWeekVersioning("Jov", 5, "G1EdgesInSelection", false))
      continue;
    YaxListPtrYaxEdge edges;
    loader.GetCommonG1Edges(drep, body, manifold, neighbour, edges);
    for (YaxEdge* edge : edges) {
      YaxVariationalGeometry* edgeGeometry =
          _model->GetAssociatedVariationalGeometry(factory, body, edge, false);
      YaxVariationalGeometry* other =
          _model->GetAssociatedVariationalGeometry(factory, body, neighbour, false);
      // The swap needs solver geometry on the edge and on both faces, and a solver type that is
      // still a curve. It happens before the draft test below, so it also reaches edges that the
      // test then leaves out of post-solving.
      if (YaxVarSwitches().ReplaceG1EdgesByLines_OFF && edgeGeometry && other) {
        VarTezGeometry* shadow = edgeGeometry->GetVarTezGeometry();
        VarTezGeometry* face = iFace->GetVarTezGeometry();
        VarTezGeometry* otherFace = other->GetVarTezGeometry();
        if (shadow && face && otherFace && shadow->GetType() == YaxTezType::Curve &&
            edgeGeometry->CanReplaceG1EdgeByLine(face, otherFace) == kLineCanReplaceCurve)
          edgeGeometry->ReplaceTezGeometryByLine();
      }
      if (!edgeGeometry || edgeGeometry->IsDraft()) continue;
      if (Tracing())
        Trace() << " \t Geometry candidate : " << YaxVarGeoTools::GetGeometryName(edge).ConvertToUTF8();
      // Both faces are registered as inputs of the intersection, which is why the neighbour's
      // variational geometry was looked up along with the edge's.
      edgeGeometry->SetPostSolvingType(YaxVarPostSolvingType::ComputeIntersection, 0);
      edgeGeometry->AddPostSolvingGeometry(iFace);
      edgeGeometry->AddPostSolvingGeometry(other);
      edgeGeometry->SetValidByDefault(false);
    }
  }
}

// Each vertex between two edges of a chain is computed after the solve from the edges that meet
// there, so that it follows them. A chain of one edge has no inner vertex and is left alone.
void YaxVariationalManagerImpl::AddMultiEdgeInnerVertices() {
  if (!_model) return;
  for (int i = 0; i < _model->NumberOfMultiEdges(); ++i) {
    YaxVarMultiEdge* chain = _model->GetMultiEdge(i);
    if (!chain || chain->GetNumberOfEdges() <= 1) continue;
    YaxListPtrYaxVertex vertices;
    chain->GetInnerVertices(vertices);
    for (YaxVertex* vertex : vertices) {
      if (!vertex) continue;
      YaxVariationalGeometry* point =
          _model->GetAssociatedVariationalGeometry(_model->GetFactory(), chain->GetBody(), vertex, false);
      if (!point) continue;
      point->SetPostSolvingType(YaxVarPostSolvingType::ComputeIntersection, 0);
      YaxListPtrYaxCell bounded;
      // The cells bounded by the vertex are taken from the whole body, not just from the chain. An
      // edge outside the chain thus becomes an input too, provided the model already holds a
      // geometry for it.
      TopologicalBasic::GetBnddCells(vertex, chain->GetBody(), bounded);
      for (YaxCell* cell : bounded)
        if (cell && cell->IsATypeOf(static_cast<YaxULONG32>(YaxGeometryType::Edge)))
          if (YaxVariationalGeometry* edge = _model->LocateGeometry(cell))
            point->AddPostSolvingGeometry(edge);
    }
  }
}

// Collects the supports of constraints that have a clonekit source, then grows each one through
// adjacent cell manifolds into an instance and ties the instance together in one implicit soft
// group. With supports A, B and C, where A touches D and D touches B, the first instance is A, D,
// B and the second starts from C.
int YaxVariationalManagerImpl::AddClonekitInstanceGroups() {
  if (!_model) return 0;
  if (_settings.baseServices) {
    // When the base services deliver a volatile set, the method leaves before it creates any
    // group.
    YaxGMVolatileSetOfObjects* set = nullptr;
    if (_settings.baseServices->GetNextVolatileSet(set) == S_OK) return 0;
  }
  // The geometries still to place, in the order they were met, with a set beside them.
  std::vector<YaxVariationalGeometry*> pending;
  std::unordered_set<YaxVariationalGeometry*> pendingSet;
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint || !constraint->GetClonekitSource()) continue;
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry supports;
    YaxRawCollint contracts, orientations;
    constraint->GetSupports(bodies, supports, contracts, orientations);
    // Several constraints can share a support. The insert into the set reports whether the
    // geometry is new, so each one enters the ordered list once.
    for (YaxGeometry* support : supports)
      if (YaxVariationalGeometry* geometry = _model->LocateGeometry(support))
        if (pendingSet.insert(geometry).second) pending.push_back(geometry);
  }
  if (pending.empty()) return 0;
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << "geometries à traiter danas le clonekit = \n";
  for (YaxVariationalGeometry* geometry : pending) out << geometry->GetGeometryTag() << "\n";
  // This set is shared by all instances, so a geometry reached from one start is not pulled into a
  // later instance as a neighbour.
  std::unordered_set<YaxVariationalGeometry*> visited;
  for (YaxVariationalGeometry* start : pending) {
    // A support already reached from an earlier start has been erased from pendingSet, so it does
    // not open a second group. Starts on external bodies are passed over.
    if (!pendingSet.contains(start) || _model->IsExternal(start->GetBody())) continue;
    visited.insert(start);
    std::vector<YaxVariationalGeometry*> instance{start};
    // The vector serves as the queue of a breadth-first walk and grows while it is read. The loop
    // must go by index and compare with the current size, because push_back can invalidate
    // iterators and references.
    for (std::size_t k = 0; k < instance.size(); ++k) {
      YaxVariationalGeometry* member = instance[k];
      YaxListPtrYaxCellManifold adjacent;
      YaxVarGeoTools::ComputeAdjacentCellManifold(_model.get(), member->GetGeometry(), member->GetBody(),
                                                  adjacent, 1);
      for (YaxCellManifold* manifold : adjacent) {
        if (!manifold) continue;
        // The neighbour is looked up in the member's own body, so the walk does not step across to
        // another body.
        YaxVariationalGeometry* next = _model->GetAssociatedVariationalGeometry(
            _model->GetFactory(), member->GetBody(), manifold, false);
        if (next && visited.insert(next).second) instance.push_back(next);
      }
    }
    // This has to come before the filter below. Members that the filter drops still count as
    // placed and must not start an instance of their own.
    for (YaxVariationalGeometry* member : instance) pendingSet.erase(member);
    // Members whose platform geometry is not a cell manifold only served to start the walk and
    // stay out of the group. A member without platform geometry is kept. The instance can end up
    // empty, and then no group is made.
    std::erase_if(instance, [](YaxVariationalGeometry* iMember) {
      return iMember->GetGeometry() && !IsCellManifold(iMember->GetGeometry());
    });
    out << "instance \n";
    if (!instance.empty()) {
      auto* group = new YaxVariationalGroup(_model.get());
      group->SetKind(YaxVariationalGroupType::ImplicitSoft);
      for (YaxVariationalGeometry* member : instance) {
        member->SetActive(true);
        group->AddGeometry(member);
      }
    }
    out << "fin instance \n";
  }
  return 0;
}

// Softens the constraints that link members of soft groups to an external body, so that they give
// way rather than hold the instance rigidly. It looks for groups of the kind
// AddClonekitInstanceGroups creates, so those must exist by then.
void YaxVariationalManagerImpl::SetClonekitExternalStiffness() {
  if (!_model || !_model->isClonekitMode()) return;
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i) {
    YaxVariationalGroup* group = _model->GetAllGroup(i);
    if (!group || (group->GetKind() != static_cast<int>(YaxVariationalGroupType::ImplicitSoft) &&
                   group->GetKind() != static_cast<int>(YaxVariationalGroupType::RuxSoft)))
      continue;
    YaxListPtrYaxVariationalGeometry members;
    group->GetGeometries(members);
    for (YaxVariationalGeometry* member : members) {
      if (!member) continue;
      YaxListPtrYaxVariationalConstraint constraints;
      member->GetConstraints(constraints);
      for (YaxVariationalConstraint* constraint : constraints) {
        // Symmetry constraints keep their stiffness even when one of their geometries is external.
        if (!constraint || constraint->GetType() == YaxRuxRelationEnum::SymmetryConstraint) continue;
        YaxVariationalBaseGeometry* geometries[3] = {};
        constraint->GetGeometryArray(geometries);
        // Unused slots of the array stay null and are skipped. One external geometry is enough to
        // soften the constraint, and meeting the same constraint again through another member sets
        // the same value.
        for (YaxVariationalBaseGeometry* geometry : geometries)
          if (geometry && _model->IsExternal(geometry->GetBody())) {
            constraint->SetStiffness(kSoftStiffness);
            break;
          }
      }
    }
  }
}

// Moves whole sets by their own transformation without a solve. This is only right when nothing
// else can influence the result, so one constraint, pattern, frozen geometry or moved geometry
// whose body is not moved whole makes the method return with nothing applied.
void YaxVariationalManagerImpl::ApplyMovingSetTransformations() {
  if (!_model) return;
  int notWhole = 0;
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i)
    if (!_settings.bodiesMovedWhole.contains(_model->GetUserMovedBody(i))) ++notWhole;
  if (notWhole != 0 || _model->NumberOfConstraints() != 0 || _model->NumberOfImplicitConstraints() != 0 ||
      _model->NumberOfPatterns() != 0 || _model->NbOfFrozenGeometries() != 0)
    return;
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i) {
    _solveNeeded = false;
    YaxVariationalGroup* group = _model->GetAllGroup(i);
    if (!group || group->GetKind() != static_cast<int>(YaxVariationalGroupType::MovingSet)) continue;
    group->MarkInMovingSet();
    YaxVariationalTransformation move;
    group->GetTransformation(move);
    group->ApplyTransformation(move);
  }
  // Geometries outside any moving set follow their partners, but only when all the partners belong
  // to one and the same set. Partners in sets S and S give S; partners in S and T, or one partner
  // without a set, give nothing, and the geometry stays put.
  for (int i = 0; i < _model->NumberOfGeometries(); ++i) {
    YaxVariationalGeometry* geometry = _model->GetGeometry(i);
    if (!geometry || geometry->GetMovingSet()) continue;
    YaxVariationalGroup* common = nullptr;
    bool first = true;
    YaxListPtrYaxVariationalBaseGeometry partners;
    geometry->GetPartners(partners);
    for (YaxVariationalBaseGeometry* partner : partners) {
      if (!partner) continue;
      YaxVariationalGroup* set = partner->GetMovingSet();
      if (first) {
        common = set;
        // The flag tells the first partner from the later ones, since a null set by itself could
        // mean either that no partner was seen yet or that the partner has no set.
        first = false;
      } else if (set != common) {
        common = nullptr;
      }
      if (!common) break;
    }
    // Also covers a geometry without partners, for which the loop never assigned a set.
    if (!common) continue;
    YaxVariationalTransformation move;
    common->GetTransformation(move);
    geometry->SolveIsolated(move);
  }
}

// Works in two passes: it first finds the lowest level touched by user moves, moving sets and
// cached constraint values, then applies directly whatever lies on another level, leaving the
// lowest level to the solver.
void YaxVariationalManagerImpl::AdjustMovesToLowestLevel() {
  if (!_model) return;
  int lowest = _lowestMovedLevel;
  // A level of -1 means that none is known yet, so the first valid level is taken as it is.
  // Starting from -1, levels 4, 2 and 3 leave 2. Negative input is ignored.
  const auto lower = [&](int iLevel) {
    if (iLevel >= 0 && (iLevel < lowest || lowest == -1)) lowest = iLevel;
  };
  // Returns null for a move whose geometry is not in the model or belongs to a moving set. Sets
  // are counted through their groups in the loop further down.
  const auto movedGeometry = [&](int iMove) -> YaxVariationalGeometry* {
    YaxVariationalGeometry* geometry = _model->LocateGeometry(_model->GetUserMovedGeometry(iMove));
    return geometry && !geometry->GetMovingSet() ? geometry : nullptr;
  };
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i)
    if (YaxVariationalGeometry* geometry = movedGeometry(i)) lower(geometry->GetGroupLevel());
  for (int i = 0; i < _model->NumberOfAllGroups(); ++i) {
    YaxVariationalGroup* group = _model->GetAllGroup(i);
    if (!group || group->GetKind() != static_cast<int>(YaxVariationalGroupType::MovingSet)) continue;
    const int index = group->GetResolutionIndex();
    if (index >= 0 && (index < lowest || lowest == -1)) lowest = index + 1;
  }
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (!constraint) continue;
    constraint->ReportIfNotSatisfied();
    if (constraint->HasCachedValue()) lower(constraint->ComputeGroupLevel(0));
  }
  _lowestMovedLevel = lowest;
  // No move, set or cached value gave a level, so there is nothing to compare with or apply.
  if (lowest < 0) return;
  const int lowestGroupLevel = _model->GetGroupLevel(lowest);
  for (int i = 0; i < _model->NbOfUserMovedGeometries(); ++i) {
    YaxVariationalGeometry* geometry = movedGeometry(i);
    if (!geometry || _model->GetGroupLevel(geometry->GetGroupLevel()) == lowestGroupLevel) continue;
    YaxVariationalTransformation move;
    // The user move has to be read before it is removed below. Once applied in isolation it is
    // taken off and replaced by a soft fix, so the geometry is held at its new place and is no
    // longer asked to move.
    geometry->GetUserTransformation(move);
    geometry->SolveIsolated(move);
    geometry->RemoveUserTransformation();
    geometry->SetFixity(0, kSoftStiffness);
    geometry->SaveTezTransformation();
    // The transformation is handed over to this method, which owns it and deletes it unused.
    YaxVariationalTransformation* recomputed = nullptr;
    geometry->GetTransformation(recomputed);
    delete recomputed;
  }
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    if (constraint && constraint->HasCachedValue() && constraint->ComputeGroupLevel(0) != lowest)
      constraint->DriveByCachedValue();
  }
}

// Adds the relations a user would expect without stating them. Constraints are treated first, then
// each construction geometry is tested against every pattern.
void YaxVariationalManagerImpl::ApplyNaturalityRules() {
  if (!_model) return;
  // The count is frozen before the loop, so a constraint added to the model by these calls is not
  // itself examined. The next loop reads the count afresh and does include it.
  const int nbConstraints = _model->NumberOfConstraints();
  for (int i = 0; i < nbConstraints; ++i)
    if (YaxVariationalConstraint* constraint = _model->GetConstraint(i))
      constraint->AddParallelismForNearlyParallelDistance();
  for (int i = 0; i < _model->NumberOfConstraints(); ++i) {
    YaxVariationalConstraint* constraint = _model->GetConstraint(i);
    YaxVariationalBaseGeometry* sketch = constraint ? constraint->GetSketch() : nullptr;
    if (sketch && sketch->GetGroup()) constraint->ApplySupportFixity();
  }
  const int nbConstructions = _model->NumberOfConstructionGeometry();
  for (int i = 0; i < nbConstructions; ++i) {
    YaxVariationalInternalGeometry* construction = _model->GetConstructionGeometry(i);
    if (!construction) continue;
    const int nbPatterns = _model->NumberOfPatterns();
    for (int p = 0; p < nbPatterns; ++p)
      TieToCircularPattern(*construction, _model->GetVariationalPattern(p));
  }
}

// A construction made on the instances of a circular pattern stays parallel to its axis, or on it,
// when it starts so.
void YaxVariationalManagerImpl::TieToCircularPattern(YaxVariationalInternalGeometry& ioConstruction,
                                                     YaxVariationalPattern* iPattern) {
  // The cheap tests come first, and GetReferenceGeometry comes last because it fills in the axis
  // that everything below relies on.
  YaxVariationalBaseGeometry* axis = nullptr;
  if (!iPattern || !iPattern->IsCircular() || !ioConstruction.AreSupportsIn(&iPattern->Geometries()) ||
      !iPattern->GetReferenceGeometry(axis))
    return;
  // Parallelism is tried first and the first relation that holds ends the search, so a
  // construction gets at most one tie per pattern. Coincidence is tested only when parallelism
  // does not hold.
  for (const YaxTezType kind : {YaxTezType::Parallelism, YaxTezType::Coincidence}) {
    auto tie = std::make_unique<VarTezConstraint>(kind, axis->GetVarTezGeometry(),
                                                  ioConstruction.GetVarTezGeometry());
    int status = 1;
    {
      // The context lives in its own block so that it is destroyed before the constraint it refers
      // to is handed on. It only measures whether the relation already holds and solves nothing.
      VarTezSolverContext context(_model.get());
      context.AddGeometry(axis->GetVarTezGeometry());
      context.AddGeometry(ioConstruction.GetVarTezGeometry());
      context.AddConstraint(tie.get());
      double discrepancy = 0.0, value = 0.0;
      context.EvalDiscrepancy(tie.get(), discrepancy, value, status);
    }
    if (status != VarTezDiscrepancy_Holds) continue;
    // The internal constraint takes over the solver constraint, and is itself handed to the
    // pattern. A relation that does not hold is freed at the end of its pass through the loop.
    iPattern->AddInternalConstraint(
        new YaxVariationalInternalConstraint(_model.get(), std::move(tie), axis, &ioConstruction));
    return;
  }
}
