/*
 * Drives the live relation services on a small box and checks what a reader of relations gets
 * back. Constraints, groups, publications and mirrors are created through the services, then
 * inspected through the supports, lists and status codes they return. Many checks depend on state
 * set earlier in the same test, such as identifiers handed out in order or a working context that
 * is committed later. Refused input is compared through a text description of the whole set, so
 * that any partial change shows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <numbers>

#include "RelationsFixture.h"
#include "TopologyShapes.h"
#include "YaxCurve.h"

using namespace relations_test;
using Rel = YaxRuxRelationEnum;

namespace {

// The constraint hands out a support that the caller must delete, hence the unique_ptr. Indices
// count from 1, and a failed call leaves the pointer null, so a caller that gives a bad index must
// not dereference the result.
std::unique_ptr<YaxGMSupport> SupportOf(YaxGMConstraint& iConstraint, int iIndex) {
  YaxGMSupport* support = nullptr;
  iConstraint.GetGMSupport(iIndex, support);
  return std::unique_ptr<YaxGMSupport>(support);
}

TEST(LiveSupports, FaceGivesExactlyOneManifold) {
  BoxScene scene;
  YaxRuxLiveConstraint* width = scene.relations.AddDistance(scene.Left(), scene.Right(), 100.0, "width");
  ASSERT_TRUE(width) << scene.relations.GetLastError();
  const auto support = SupportOf(*width, 1);
  // A support answers one of the two casts and returns null for the other. A cell such as this
  // face is a topological support; a bare geometry is a manifold support.
  YaxGMTopoSupport* topo = support->SafeCastToGMTopoSupport();
  ASSERT_TRUE(topo);
  EXPECT_FALSE(support->SafeCastToGMManifoldSupport());
  YaxListPtrNoxVoidP manifolds;
  YaxListPtrYaxBody bodies;
  topo->GetSupportCellManifolds(manifolds, bodies);
  YaxCellManifold* manifold = scene.Left()->GetCellManifold();
  EXPECT_EQ(manifolds, YaxListPtrNoxVoidP{manifold});
  EXPECT_EQ(bodies, YaxListPtrYaxBody{scene.box});
  YaxListPtrYaxCellManifold typed;
  // The constraint offers the same answer directly, in a typed list and without a support object
  // to release.
  width->GetCellManifoldsSupport(1, typed, bodies);
  EXPECT_EQ(typed, YaxListPtrYaxCellManifold{manifold});
  YaxListPtrYaxCell cells;
  YaxRawCollint orientations;
  topo->GetSupportCells(cells, bodies, &orientations, nullptr);
  EXPECT_EQ(cells, YaxListPtrYaxCell{scene.Left()});
  EXPECT_EQ(orientations, YaxRawCollint{1});
  YaxListPtrYaxGeometry geometries;
  topo->GetSupportGeometries(geometries, bodies, nullptr, nullptr);
  // For a cell that has a manifold, the geometry reported is that manifold and not the face
  // itself.
  EXPECT_EQ(geometries, YaxListPtrYaxGeometry{manifold});
  EXPECT_EQ(bodies, YaxListPtrYaxBody{scene.box});
}

TEST(LiveSupports, EdgeAndCornerWithoutManifoldGiveTheirCells) {
  BoxScene scene;
  YaxEdge* edge = scene.AnEdge();
  YaxVertex* vertex = scene.AVertex();
  // The point of this test is the path without a manifold, so it stops if the scene ever supplies
  // an edge that has one.
  ASSERT_FALSE(edge->GetCellManifold());
  YaxRuxLiveConstraint* coincidence = scene.relations.AddCoincidence(edge, vertex);
  ASSERT_TRUE(coincidence);
  for (int index : {1, 2}) {
    const auto support = SupportOf(*coincidence, index);
    YaxGMTopoSupport* topo = support->SafeCastToGMTopoSupport();
    ASSERT_TRUE(topo);
    YaxListPtrNoxVoidP manifolds;
    YaxListPtrYaxBody bodies;
    topo->GetSupportCellManifolds(manifolds, bodies);
    EXPECT_TRUE(manifolds.IsEmpty());
    YaxListPtrYaxCell cells;
    YaxRawCollint orientations;
    topo->GetSupportCells(cells, bodies, &orientations, nullptr);
    // The cast gives both branches of the conditional a common type, since an edge pointer and a
    // vertex pointer do not convert to each other.
    YaxCell* expected = index == 1 ? static_cast<YaxCell*>(edge) : vertex;
    EXPECT_EQ(cells, YaxListPtrYaxCell{expected});
    EXPECT_EQ(orientations, YaxRawCollint{1});
    YaxListPtrYaxGeometry geometries;
    topo->GetSupportGeometries(geometries, bodies, nullptr, nullptr);
    // With no manifold to offer, the cell itself serves as the geometry, so a reader must be ready
    // for either kind in this list.
    EXPECT_EQ(geometries, YaxListPtrYaxGeometry{expected});
    EXPECT_EQ(bodies, YaxListPtrYaxBody{scene.box});
  }
}

// A rim split in two is one chain: the named edge leads and the other runs on from its end.
TEST(LiveSupports, ChainWithoutManifoldRunsHeadToTail) {
  YaxGeoFactory factory;
  YaxBody* cylinder = YaxCreateBodyFromShape(factory, torvane_test::CylinderOfTwoHalves());
  YaxRuxLiveServices relations(&factory);
  YaxListPtrYaxEdge edges;
  cylinder->GetEdges(edges);
  YaxEdge* rim = nullptr;
  // Looks for a shared edge without a manifold whose chain has exactly two members. If several
  // fit, the last one wins, and any of them will do.
  for (YaxEdge* edge : edges) {
    YaxListPtrYaxEdge chain;
    edge->GetChain(chain);
    if (!edge->GetCellManifold() && edge->GetKind() == YaxEdgeKind::Shared && chain.Size() == 2) rim = edge;
  }
  ASSERT_TRUE(rim);
  // Two passes: the first constrains the rim edge found above, the second, marked by null, its
  // partner in the chain. Either edge must lead when it is the one named. The cast lets the braces
  // deduce one pointer type.
  for (YaxEdge* named : {rim, static_cast<YaxEdge*>(nullptr)}) {
    YaxListPtrYaxEdge chain;
    rim->GetChain(chain);
    // The chain may list its two edges in either order, so the partner is whichever entry is not
    // rim.
    YaxEdge* leader = named ? named : (chain[1] == rim ? chain[2] : chain[1]);
    YaxRuxLiveConstraint* fix = relations.AddFix(leader);
    ASSERT_TRUE(fix);
    const auto support = SupportOf(*fix, 1);
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    YaxRawCollint orientations;
    support->SafeCastToGMTopoSupport()->GetSupportCells(cells, bodies, &orientations, nullptr);
    ASSERT_EQ(cells.Size(), 2);
    EXPECT_EQ(cells[1], leader);
    // The leader keeps its own direction, and the orientation of the other edge is relative to the
    // path that it starts.
    EXPECT_EQ(orientations[1], 1);
    // The vertex where the path leaves edge i: its end vertex when it is run forwards, its start
    // vertex when the orientation is negative. The tail below is the opposite vertex.
    const auto head = [&](int i) {
      auto* edge = static_cast<YaxEdge*>(cells[i]);
      return orientations[i] > 0 ? edge->GetEndVertex() : edge->GetStartVertex();
    };
    const auto tail = [&](int i) {
      auto* edge = static_cast<YaxEdge*>(cells[i]);
      return orientations[i] > 0 ? edge->GetStartVertex() : edge->GetEndVertex();
    };
    // Two edges that close a loop meet twice, so each head must be the other's tail. Had the
    // second edge kept a wrong orientation, its head and tail would be swapped and both checks
    // would fail.
    EXPECT_EQ(head(1), tail(2));
    EXPECT_EQ(head(2), tail(1));
  }
}

TEST(LiveSupports, BareLineIsAManifoldSupportWithItsLabel) {
  BoxScene scene;
  YaxLine* line = scene.factory.CreateLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1));
  // The wrapper around the line labels it as a direction, and the support must carry that label
  // through to its reader.
  YaxRuxLiveConstraint* angle =
      scene.relations.AddAngle(YaxRuxDirectionOf(line), scene.Top(), std::numbers::pi / 2);
  ASSERT_TRUE(angle) << scene.relations.GetLastError();
  const auto support = SupportOf(*angle, 1);
  ASSERT_TRUE(support->SafeCastToGMManifoldSupport());
  EXPECT_FALSE(support->SafeCastToGMTopoSupport());
  YaxGeometry* geometry = nullptr;
  // Starts as the box so that the null found below proves the call wrote it: a free line belongs
  // to no body.
  YaxBody* body = scene.box;
  support->SafeCastToGMManifoldSupport()->GetCellManifoldAndBody(geometry, body);
  EXPECT_EQ(geometry, line);
  EXPECT_EQ(body, nullptr);
  unsigned label = 0;
  support->GetSupportType(label);
  EXPECT_EQ(label, static_cast<unsigned>(RuxLabelType::Direction));
  YaxGMSupport* none = nullptr;
  // An angle has two supports, so index 3 is out of range and yields a failure code instead of an
  // empty support.
  EXPECT_EQ(angle->GetGMSupport(3, none), E_FAIL);
  EXPECT_EQ(none, nullptr);
}

// Every constraint type, with the number of supports of the table and the defaults of a new one.
TEST(LiveConstraints, EveryTypeStartsWithTheDefaults) {
  BoxScene scene;
  const std::vector<std::pair<Rel::RelType, int>> types = {
      {Rel::FixConstraint, 1},         {Rel::CoincidenceConstraint, 2},
      {Rel::ParallelismConstraint, 2}, {Rel::PerpendicularityConstraint, 2},
      {Rel::TangencyConstraint, 2},    {Rel::SymmetryConstraint, 3},
      {Rel::MiddleConstraint, 2},      {Rel::AngularConstraint, 2},
      {Rel::DistanceConstraint, 3},    {Rel::LengthConstraint, 2},
      {Rel::RadiusConstraint, 1},      {Rel::ApexAngleConstraint, 1},
      {Rel::MajorRadiusConstraint, 1}, {Rel::MinorRadiusConstraint, 1}};
  const YaxRuxLiveServices::Supports all = {scene.Left(), scene.Right(), scene.Top()};
  for (const auto& [type, count] : types) {
    SCOPED_TRACE(type);
    // Takes the first supports of the list, as many as the type needs. The faces are not chosen to
    // suit each type, because this test is about the defaults and not about solvable geometry.
    const YaxRuxLiveServices::Supports supports(all.begin(), all.begin() + count);
    YaxRuxLiveConstraint* c = scene.relations.AddConstraint(type, supports, 5.0);
    ASSERT_TRUE(c);
    YaxGMRelation& relation = c->AsRelation();
    EXPECT_EQ(relation.SafeCastToGMConstraint(), c);
    EXPECT_EQ(relation.GetType(), type);
    EXPECT_EQ(c->GetSupportCount(), count);
    // Status is kept per context: 0 is the committed state and 1 the working state. A new
    // constraint is unknown and active in both.
    EXPECT_EQ(relation.GetStatus(0), Rel::UNKNOWN);
    EXPECT_EQ(relation.GetStatus(1), Rel::UNKNOWN);
    EXPECT_FALSE(relation.IsInactive(0) || relation.IsInactive(1));
    EXPECT_EQ(c->GetDimensionMode(), 1);
    EXPECT_EQ(relation.GetValueMode(), 0);
    EXPECT_EQ(relation.GetSupportIndex(), 0);
    // Starts at -1 so that the expected 0 must have been written by the call.
    int mode = -1;
    c->GetConstraintMode(mode);
    EXPECT_EQ(mode, 0);
    YaxListPtrYaxCell cells;
    YaxListPtrYaxBody bodies;
    // Among these types a fix is alone in having permanent cells, and a distance alone in having
    // properties. For the others both calls fail, so a reader has to check the code before using
    // the result.
    EXPECT_EQ(c->GetPermanentCellsSupport(cells, bodies) == S_OK, type == Rel::FixConstraint);
    YaxIProperty_var properties;
    EXPECT_EQ(relation.GetProperty(properties) == S_OK, type == Rel::DistanceConstraint);
    if (type == Rel::FixConstraint) {
      EXPECT_EQ(cells, YaxListPtrYaxCell{scene.Left()});
    }
    if (type == Rel::DistanceConstraint) {
      // Cleared properties of a distance fall back to the nearest extrema, never to none.
      ASSERT_EQ(c->SetDistanceExtrema(2, 0), S_OK);
      c->ClearProperties();
      ASSERT_EQ(relation.GetProperty(properties), S_OK);
      for (const char* name : {"DistanceExtremum1", "DistanceExtremum2"}) {
        CORBAAny value;
        // Zero is one of the values set above, so a read that wrote nothing could not pass for the
        // default of 1.
        std::uint16_t extremum = 0;
        ASSERT_EQ(properties->get_property(name, value), S_OK);
        EXPECT_TRUE(value.GetUShort(extremum));
        EXPECT_EQ(extremum, 1);
      }
    }
  }
}

TEST(LiveServices, WalksAreStableAndEndWithNullAndFailure) {
  BoxScene scene;
  auto& relations = scene.relations;
  // These three relations take the identifiers 1, 2 and 3 in order of creation, which is why the
  // fix added at the end gets 4 although the first has been removed by then.
  YaxRuxLiveConstraint* a = relations.AddParallelism(scene.Left(), scene.Right(), "a");
  YaxRuxLiveEquation* e = relations.AddEquation("a = 1");
  YaxRuxLiveMirror* m = relations.AddMirror(YaxMathPlane(YaxMathPoint(50, 0, 0), YaxMathVector(1, 0, 0)));
  // An inactive relation still belongs to the walk; a reader that wants active ones has to ask
  // each relation.
  m->Deactivate();
  std::vector<YaxGMRelation*> walked;
  YaxGMRelation* at = nullptr;
  // The pointer is both the position and the result: null starts the walk, and each call moves it
  // on. The walk keeps no position inside the services, so other calls may come in between.
  while (relations.GetNextRelation(at) == S_OK) {
    walked.push_back(at);
    // A look-up in the middle of a walk does not disturb it.
    YaxGMRelation* found = nullptr;
    EXPECT_EQ(relations.GetRelationFromID(at->GetId(), found), S_OK);
    EXPECT_EQ(found, at);
  }
  EXPECT_EQ(at, nullptr);
  EXPECT_THAT(walked, ::testing::ElementsAre(&a->AsRelation(), &e->AsRelation(), &m->AsRelation()));
  // The pointer is kept after the relation is removed. Asking for the successor of something no
  // longer in the set ends the walk with null; it does not start again from the beginning.
  YaxGMRelation* stranger = &a->AsRelation();
  relations.RemoveRelation(stranger);
  EXPECT_EQ(relations.GetNextRelation(stranger), E_FAIL);
  EXPECT_EQ(stranger, nullptr);

  YaxGMRelation* untouched = &e->AsRelation();
  // Zero is not a valid identifier and fails. An unknown one succeeds and leaves the pointer as it
  // was, so S_OK alone does not mean that a relation was found; set the pointer to null before the
  // call.
  EXPECT_EQ(relations.GetRelationFromID(0, untouched), E_FAIL);
  EXPECT_EQ(relations.GetRelationFromID(999, untouched), S_OK);
  EXPECT_EQ(untouched, &e->AsRelation());
  // Identifiers are never reused.
  EXPECT_EQ(relations.AddFix(scene.Top())->AsRelation().GetId(), 4u);
}

TEST(LiveServices, NamesAreFoundByServicesAndEquations) {
  BoxScene scene;
  auto& relations = scene.relations;
  YaxRuxLiveConstraint* width = relations.AddDistance(scene.Left(), scene.Right(), 100, "width");
  YaxRuxLiveEquation* equation = relations.AddEquation("width = 2 * height");
  // Look-up by name does not depend on the relation being active.
  width->SetActive(false);
  YaxGMRelation* found = nullptr;
  EXPECT_EQ(relations.GetConstraintFromName("width", found), S_OK);
  EXPECT_EQ(found, &width->AsRelation());
  EXPECT_EQ(relations.GetConstraintFromName("height", found), E_FAIL);
  // An empty name matches nothing, even though relations may be created without one.
  EXPECT_EQ(relations.GetConstraintFromName("", found), E_FAIL);
  // Set to a relation first, so that the null below is known to come from the call. For a name in
  // its text that no relation bears, the equation reports success with null, whereas the services
  // fail for the same name.
  found = &width->AsRelation();
  EXPECT_EQ(equation->GetConstraintFromName("height", found), S_OK);
  EXPECT_EQ(found, nullptr);
  // The equation is tied to the constraint and not to the spelling: after the renaming it answers
  // to the new name without having been edited.
  ASSERT_EQ(width->SetName("breadth"), S_OK);
  EXPECT_EQ(relations.GetConstraintFromName("width", found), E_FAIL);
  EXPECT_EQ(equation->GetConstraintFromName("breadth", found), S_OK);
  EXPECT_EQ(found, &width->AsRelation());
}

TEST(LiveServices, CacheAndContexts) {
  BoxScene scene;
  YaxRuxLiveConstraint* c = scene.relations.AddDistance(scene.Left(), scene.Right(), 100);
  YaxGMRelation& r = c->AsRelation();
  YaxRuxRelationCacheData cache;
  EXPECT_EQ(r.GetCacheData(cache), E_FAIL);
  // 120 differs from the constraint's value of 100, so the cache cannot be answering with the
  // value itself.
  ASSERT_EQ(c->SetCache(YaxRuxRelationCacheData(120.0)), S_OK);
  ASSERT_EQ(r.GetCacheData(cache), S_OK);
  EXPECT_EQ(cache.GetDouble(), 120.0);
  c->ClearCache();
  EXPECT_EQ(r.GetCacheData(cache), E_FAIL);

  // Both calls touch the working context alone; the committed one keeps its state until a commit.
  r.SetStatus(Rel::SATISFIED);
  r.Deactivate();
  EXPECT_EQ(r.GetStatus(1), Rel::SATISFIED);
  EXPECT_TRUE(r.IsInactive(1));
  EXPECT_EQ(r.GetStatus(0), Rel::UNKNOWN);
  EXPECT_FALSE(r.IsInactive(0));
  // Drops what was set in the working context, so status and activity return to what the committed
  // one holds.
  scene.relations.ResetWorkingState();
  EXPECT_EQ(r.GetStatus(1), Rel::UNKNOWN);
  EXPECT_FALSE(r.IsInactive(1));
  r.SetStatus(Rel::OVERDEFINED);
  // Copies the working state over the committed one, which from here on reports the new status.
  scene.relations.Commit();
  EXPECT_EQ(r.GetStatus(0), Rel::OVERDEFINED);
}

TEST(LiveServices, ReferenceConstraintsAndOrientations) {
  BoxScene scene;
  auto& relations = scene.relations;
  YaxRuxLiveConstraint* source = relations.AddParallelism(scene.Left(), scene.Right());
  YaxRuxLiveConstraint* copy = relations.AddParallelism(scene.Top(), scene.Bottom());
  int orientation = 0;
  // Orientations are stated relative to a reference constraint, so there is none to read before
  // one is set.
  EXPECT_EQ(copy->GetOrientation(1, orientation), E_FAIL);
  // Refused because the second support has orientation 0.
  EXPECT_EQ(copy->SetReferenceConstraint(source, {1, 0, 1}), E_FAIL);
  // The zero is accepted in third place because this constraint has two supports; each support
  // that exists needs 1 or -1.
  ASSERT_EQ(copy->SetReferenceConstraint(source, {1, -1, 0}), S_OK);
  YaxGMConstraint* reference = nullptr;
  ASSERT_EQ(copy->GetReferenceConstraint(reference), S_OK);
  EXPECT_EQ(reference, source);
  ASSERT_EQ(copy->GetOrientation(2, orientation), S_OK);
  EXPECT_EQ(orientation, -1);
  // The source is already the reference of the copy, so pointing it back would make the two refer
  // to each other.
  EXPECT_EQ(source->SetReferenceConstraint(copy), E_FAIL);
  EXPECT_EQ(source->GetReferenceConstraint(reference), E_FAIL);
  // Removing a constraint also clears the references made to it, so the copy is not left with a
  // dangling pointer.
  relations.RemoveRelation(&source->AsRelation());
  EXPECT_EQ(copy->GetReferenceConstraint(reference), E_FAIL);
}

TEST(LiveServices, GroupsNestWithoutCycles) {
  BoxScene scene;
  auto& relations = scene.relations;
  // The face and its manifold name the same thing, so the group keeps one member, stored as the
  // manifold. The edge below has no manifold and is stored as itself.
  YaxRuxLiveRigidGroup* outer = relations.AddRigidGroup({scene.Left(), scene.Left()->GetCellManifold()});
  YaxRuxLiveRigidGroup* inner = relations.AddRigidGroup({scene.AnEdge()}, outer);
  YaxRuxLiveRigidGroup* innermost = relations.AddRigidGroup({}, inner);
  ASSERT_TRUE(outer && inner && innermost);
  YaxListPtrNoxVoidP members;
  YaxListPtrYaxBody bodies;
  outer->GetMembers(members, bodies);
  EXPECT_EQ(members, YaxListPtrNoxVoidP{scene.Left()->GetCellManifold()});
  inner->GetMembers(members, bodies);
  EXPECT_EQ(members, YaxListPtrNoxVoidP{scene.AnEdge()});
  // Would close the loop outer, inner, innermost, outer, and a climb from any of them to the top
  // would never end.
  EXPECT_EQ(relations.SetParentGroup(outer, innermost), E_FAIL);
  EXPECT_EQ(relations.SetParentGroup(outer, outer), E_FAIL);
  EXPECT_EQ(outer->GetParent(), nullptr);
  YaxListPtrYaxGMRigidGroup subs;
  outer->GetSubGroups(subs);
  EXPECT_EQ(subs, YaxListPtrYaxGMRigidGroup{inner});
  YaxGMRigidGroup* walked = nullptr;
  int count = 0;
  while (relations.GetNextRigidGroup(walked) == S_OK) ++count;
  EXPECT_EQ(count, 3);
  // Read before the removal, since the group must not be used afterwards.
  const YaxULONG32 innerId = inner->GetId();
  relations.RemoveRigidGroup(inner);
  // The child of the removed group moves up to that group's parent; it is neither deleted nor left
  // without one.
  EXPECT_EQ(innermost->GetParent(), outer);
  YaxGMRigidGroup* found = nullptr;
  EXPECT_EQ(relations.GetRigidGroupFromID(0, found), E_FAIL);
  EXPECT_EQ(relations.GetRigidGroupFromID(innerId, found), S_OK);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(relations.GetRigidGroupFromID(innermost->GetId(), found), S_OK);
  EXPECT_EQ(found, innermost);
}

TEST(LiveServices, PublicationsSetsAndMirrorPlanes) {
  BoxScene scene;
  auto& relations = scene.relations;
  YaxRuxLiveConstraint* width = relations.AddDistance(scene.Left(), scene.Right(), 100);
  YaxRuxLivePublication* published = relations.AddPublication(&width->AsRelation());
  YaxRuxLivePublication* face = relations.AddPublication(scene.Top(), 0, 7);
  YaxGMRelation* relation = nullptr;
  published->GetRelation(relation);
  EXPECT_EQ(relation, &width->AsRelation());
  EXPECT_EQ(published->GetKind(), YaxGMPublication::kImposed);
  YaxGMSupport* support = nullptr;
  face->GetSupport(support);
  ASSERT_TRUE(support && support->SafeCastToGMTopoSupport());
  // A non-null value that is never dereferenced. It shows that the call writes null when a
  // publication has no function.
  YaxGMFunction* function = reinterpret_cast<YaxGMFunction*>(1);
  face->GetFunction(function);
  EXPECT_EQ(function, nullptr);
  // The publication outlives the relation it names and then reports null, so its readers must test
  // the pointer.
  relations.RemoveRelation(&width->AsRelation());
  published->GetRelation(relation);
  EXPECT_EQ(relation, nullptr);

  YaxRuxLiveVolatileSet* set = relations.AddVolatileSet(YaxGMVolatileSetOfObjects::kSoftGroup,
                                                        {scene.Top()->GetCellManifold(), scene.AnEdge()});
  YaxListPtrYaxCell cells;
  YaxListPtrYaxBody bodies;
  set->GetCellsAndBodies(cells, bodies);
  // The set was given a manifold and an edge but answers in cells: the manifold comes back as its
  // face, in the order given.
  EXPECT_EQ(cells, (YaxListPtrYaxCell{scene.Top(), scene.AnEdge()}));
  int kind = 0;
  EXPECT_EQ(set->GetKind(kind), 1);

  const YaxMathPlane plane(YaxMathPoint(50, 0, 0), YaxMathVector(1, 0, 0));
  // The same plane as above described differently: another point with x = 50 and the opposite
  // normal. Neither difference may create a second mirror.
  const YaxMathPlane same(YaxMathPoint(50, 30, 7), YaxMathVector(-1, 0, 0));
  relations.AddMirrorPlane(plane);
  relations.AddMirrorPlane(same);
  relations.AddMirrorPlane(YaxMathPlane(YaxMathPoint(0, 30, 0), YaxMathVector(0, 1, 0)));
  // The distance was removed, so the count is the mirror at x = 50 and the one at y = 30.
  // Publications and sets do not count as relations.
  EXPECT_EQ(relations.GetRelationCount(), 2);
}

TEST(LiveServices, BadInputIsRefusedWithoutChange) {
  BoxScene scene;
  YaxGeoFactory other;
  // Belongs to a different factory, so its cells are well formed and yet must not enter these
  // relations.
  YaxBody* foreign = YaxCreateBodyFromShape(other, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  YaxListPtrYaxFace foreignFaces;
  foreign->GetFaces(foreignFaces);
  auto& relations = scene.relations;
  ASSERT_TRUE(relations.AddDistance(scene.Left(), scene.Right(), 100, "width"));
  YaxRuxLiveRigidGroup* parent = relations.AddRigidGroup({scene.Left()});
  YaxRuxLiveRigidGroup* child = relations.AddRigidGroup({scene.Right()}, parent);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A textual snapshot taken after the set-up. Each attempt below must leave it unchanged, which
  // also keeps the cases independent although they share one set of services.
  const std::string before = Describe(relations);
  // Each attempt returns true if the bad input was accepted, so that calls returning pointers and
  // calls returning codes can share one loop.
  const std::vector<std::pair<const char*, std::function<bool()>>> cases = {
      {"support of another factory", [&] { return relations.AddFix(foreignFaces[1]) != nullptr; }},
      {"a body as support", [&] { return relations.AddFix(scene.box) != nullptr; }},
      {"no support", [&] { return relations.AddFix(nullptr) != nullptr; }},
      {"value not finite", [&] { return relations.AddRadius(scene.Top(), nan) != nullptr; }},
      {"duplicate name",
       [&] { return relations.AddAngle(scene.Top(), scene.Left(), 1.0, "width") != nullptr; }},
      {"name starting with a digit", [&] { return relations.AddFix(scene.Top(), "1a") != nullptr; }},
      {"name with a blank", [&] { return relations.AddFix(scene.Top(), "a b") != nullptr; }},
      {"the constant pi", [&] { return relations.AddFix(scene.Top(), "pi") != nullptr; }},
      {"four supports",
       [&] {
         // A constraint holds at most three supports.
         return relations.AddConstraint(Rel::DistanceConstraint,
                                        {scene.Top(), scene.Left(), scene.Right(), scene.Bottom()},
                                        1) != nullptr;
       }},
      {"not a constraint type",
       [&] { return relations.AddConstraint(Rel::Equation, {scene.Top()}) != nullptr; }},
      {"cycle of groups", [&] { return relations.SetParentGroup(parent, child) == S_OK; }},
      {"group member of another factory",
       [&] { return relations.AddRigidGroup({foreignFaces[1]}) != nullptr; }},
      {"foreign fix body", [&] { return relations.SetFixBodies({foreign}) == S_OK; }},
      {"body named twice",
       [&] {
         // Both entries are valid by themselves; the repetition is what gets the list refused.
         return relations.SetCurrentBodies({scene.box, scene.box}) == S_OK;
       }},
      {"mirror plane not finite",
       [&] {
         return relations.AddMirror(YaxMathPlane(YaxMathPoint(nan, 0, 0), YaxMathVector(1, 0, 0))) != nullptr;
       }},
      {"cache not finite",
       [&] { return relations.FindConstraint("width")->SetCache(YaxRuxRelationCacheData(nan)) == S_OK; }},
      {"value set not finite", [&] { return relations.FindConstraint("width")->SetValue(nan) == S_OK; }},
      {"automatic result with a gap between its supports",
       [&] {
         // The empty slot lies between two filled ones. An empty slot at the end is allowed and
         // just means fewer supports.
         YaxGeometry* geometries[3] = {scene.Left(), nullptr, scene.AnEdge()};
         YaxBody* bodies[3] = {nullptr, nullptr, nullptr};
         const unsigned labels[3] = {0, 0, 1};
         return relations.AddAutomaticConstraint(Rel::DistanceConstraint, geometries, bodies, labels, 1) !=
                nullptr;
       }},
  };
  for (const auto& [name, attempt] : cases) {
    EXPECT_FALSE(attempt()) << name;
    EXPECT_FALSE(relations.GetLastError().empty()) << name;
    EXPECT_EQ(Describe(relations), before) << name;
  }
}

TEST(LiveServices, AutomaticResultsAndLaterEdits) {
  BoxScene scene;
  auto& relations = scene.relations;
  // The trailing null is left out, so the constraint has two supports.
  YaxGeometry* geometries[3] = {scene.Left(), scene.Right(), nullptr};
  YaxBody* bodies[3] = {nullptr, nullptr, nullptr};
  const unsigned labels[3] = {0, 0, 0};
  YaxRuxLiveConstraint* found =
      relations.AddAutomaticConstraint(Rel::DistanceConstraint, geometries, bodies, labels, 100);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetSupportCount(), 2);
  ASSERT_EQ(found->SetReferenceConstraint(relations.AddDistance(scene.Top(), scene.Bottom(), 40), {1, -1, 1}),
            S_OK);
  found->SetHelpPoint(2, YaxMathPoint(100, 30, 20));
  // Changing the supports edits the constraint in place: the help point on support 2 is still
  // there, and the added third support has an orientation.
  ASSERT_EQ(relations.SetSupports(found, {scene.Left(), scene.Right(), YaxRuxAxisOf(scene.AnEdge())}), S_OK);
  YaxMathPoint point;
  int orientation = 0;
  EXPECT_EQ(found->GetHelpPoint(2, point), S_OK);
  ASSERT_EQ(found->GetOrientation(3, orientation), S_OK);
  EXPECT_EQ(orientation, 1);
  // With one support left, whatever belonged to index 2 goes too, so nothing stale comes back if a
  // second support is added later.
  ASSERT_EQ(relations.SetSupports(found, {scene.Left()}), S_OK);
  EXPECT_EQ(found->GetHelpPoint(2, point), E_FAIL);
  EXPECT_EQ(found->GetOrientation(2, orientation), E_FAIL);

  YaxRuxLiveMatchConstraint* match = relations.AddMatch(scene.box, 0.0, scene.box, 1.0);
  // A match has two sides, so index 3 is refused, while side 2 accepts a new parameter on the same
  // body.
  EXPECT_EQ(match->SetMatchSupport(3, scene.box, 0.5), E_FAIL);
  ASSERT_EQ(match->SetMatchSupport(2, scene.box, 0.5), S_OK);
  YaxBody* body = nullptr;
  double parameter = 0;
  match->GetMatchSupport(2, body, parameter);
  EXPECT_EQ(parameter, 0.5);
  YaxRuxLiveMirror* mirror = relations.AddMirror(YaxMathPlane(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(mirror->SetPlane(YaxMathPlane(YaxMathPoint(nan, 0, 0), YaxMathVector(0, 0, 1))), E_FAIL);
  ASSERT_EQ(mirror->SetPlane(YaxMathPlane(YaxMathPoint(0, 0, 5), YaxMathVector(0, 0, 1))), S_OK);
}

TEST(LiveServices, RebuiltBodyTakesOverTheSupports) {
  BoxScene scene;
  auto& relations = scene.relations;
  YaxRuxLiveConstraint* width = relations.AddDistance(scene.Left(), scene.Right(), 100);
  relations.SetCurrentBodies({scene.box});
  // Gives the replacement an edge to carry over as well as faces; a body that lacks such an edge
  // or face cannot take its place.
  relations.AddRigidGroup({scene.AnEdge()});
  YaxBody* rebuilt = YaxCreateBodyFromShape(scene.factory, BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  YaxBody* resized = YaxCreateBodyFromShape(scene.factory, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  // Every use of the old body moves together: the supports of the distance and the list of current
  // bodies both name the new one afterwards.
  ASSERT_EQ(relations.ReplaceBody(scene.box, rebuilt), S_OK) << relations.GetLastError();
  YaxListPtrYaxCellManifold manifolds;
  YaxListPtrYaxBody bodies;
  width->GetCellManifoldsSupport(1, manifolds, bodies);
  EXPECT_EQ(bodies, YaxListPtrYaxBody{rebuilt});
  // Cells are matched by their index in the body, so the left face of the old box becomes the face
  // with the same index in the new one.
  EXPECT_EQ(manifolds[1]->GetFirstCell()->GetIndex(), scene.Left()->GetIndex());
  relations.GetAllCurrentBodies(bodies);
  EXPECT_EQ(bodies, YaxListPtrYaxBody{rebuilt});
  // Twins are found by position, so a resized box serves; a wire lacks them and nothing changes.
  const std::string before = Describe(relations);
  EXPECT_EQ(relations.ReplaceBody(rebuilt, resized), S_OK) << "a box has the same cells whatever its size";
  YaxBody* wire = YaxCreateBodyFromShape(scene.factory, torvane_test::Polyline());
  // Goes back to the body that was in place when the snapshot was taken, so that the last
  // comparison isolates the effect of the refused wire.
  ASSERT_EQ(relations.ReplaceBody(resized, rebuilt), S_OK);
  EXPECT_EQ(relations.ReplaceBody(rebuilt, wire), E_FAIL);
  EXPECT_EQ(Describe(relations), before);
}

}  // namespace
