// The model container: its defaults, levels, user moves, frozen geometries, errors and diagnoses,
// the find-or-create of geometries, and what CleanAll and RemoveGroup leave behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "TopologyShapes.h"
#include "YaxNoxDiagnosis.h"
#include "YaxRuxLiveGroups.h"
#include "YaxRuxLiveServices.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTransformation.h"
#include "constraints/YaxVariationalConstraint.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVariationalGroup.h"

namespace {

using torvane_test::Adopted;

// Wraps a plain shift, with no rotation passed in, in the type the model takes for user moves.
YaxVariationalTransformation Translation(double iX, double iY, double iZ) {
  return YaxVariationalTransformation(YaxMathTransformation(YaxMathVector(iX, iY, iZ)));
}

YaxRawCollint Ints(std::initializer_list<int> iValues) {
  YaxRawCollint list;
  for (const int value : iValues) list.Append(value);
  return list;
}

// A box with its live body, and a model over it.
struct BoxModel {
  explicit BoxModel(const TopoDS_Shape& iShape = torvane_test::Box()) : box(iShape) {}

  // The model takes the addresses of the box's factory and of topData, so both are declared before
  // it. Members are destroyed in reverse order, so the model goes first, while what it points to
  // still exists.
  Adopted box;
  YaxTopData topData;
  YaxVariationalModel model{&box.factory, &topData};

  // The index counts from 0, and at() throws on an index past the last face instead of reading
  // outside the vector.
  YaxCellManifold* FaceManifold(int iIndex) const {
    return box.Manifolds(2).at(static_cast<std::size_t>(iIndex));
  }
  // Goes through the model's find-or-create, so a first call for a face adds a geometry to the
  // model and later calls return that one. Some tests call it for this effect alone and drop the
  // result.
  YaxVariationalGeometry* Face(int iIndex) {
    return model.GetAssociatedVariationalGeometry(&box.factory, box.body, FaceManifold(iIndex), 0);
  }
  YaxEdge* Edge(int iIndex) const { return box.Cells<YaxEdge>(1).at(static_cast<std::size_t>(iIndex)); }
  YaxListPtrYaxCell FaceCells(int iIndex) const {
    YaxListPtrYaxCell cells;
    for (YaxCell* cell : FaceManifold(iIndex)->GetCells()) cells.Append(cell);
    return cells;
  }
};

TEST(VariationalModel, StartsEmptyWithItsDefaults) {
  YaxVariationalModel model(nullptr, nullptr);
  EXPECT_EQ(model.NumberOfGeometries(), 0);
  EXPECT_EQ(model.NumberOfAllGroups(), 0);
  EXPECT_EQ(model.NumberOfMultiEdges(), 0);
  EXPECT_EQ(model.GetGeometry(0), nullptr);
  EXPECT_EQ(model.GetAllGroup(0), nullptr);
  EXPECT_EQ(model.GetWarningMode(), YaxNoxWarningSuppressed);
  EXPECT_EQ(model.GetMode(), 0);
  EXPECT_FALSE(model.HasSHMBody());
  EXPECT_EQ(model.GetLinearEpsilon(), 0.0);
  // Reading the increment also raises it: three calls in a row give 0, 1 and 2. An extra call
  // placed before this loop would shift the expected values.
  for (const int expected : {0, 1, 2}) EXPECT_EQ(model.GetIncrement(), expected);
}

TEST(VariationalModel, StiffnessesRiseByTheirIncrement) {
  YaxVariationalModel model(nullptr, nullptr);
  // The getter is not a plain read, as each call answers one step of 1e-10 higher than the last.
  // EXPECT_DOUBLE_EQ allows four units in the last place, about 2e-15 near 2.0, so it still tells
  // neighbouring steps apart.
  EXPECT_DOUBLE_EQ(model.GetStiffnessForP2Constraint(), 2.0 + 1e-10);
  EXPECT_DOUBLE_EQ(model.GetStiffnessForP2Constraint(), 2.0 + 2e-10);
  model.SetSoftConstraintMode();
  // Without publication the soft algorithm runs only under its switch.
  const double firstP1 = YaxVarSwitches().RunSoftConstraintAlgorithm ? 1.0 + 1e-10 : -1.0;
  EXPECT_DOUBLE_EQ(model.GetStiffnessForP1Constraint(), firstP1);
  YaxVariationalModel published(nullptr, nullptr);
  published.SetModelWithPublication();
  EXPECT_DOUBLE_EQ(published.GetStiffnessForP1Constraint(), -1.0);
  published.SetSoftConstraintMode();
  // The call made before soft mode did not use up a step, so the first soft value is one step
  // above -1.0 and not two.
  EXPECT_DOUBLE_EQ(published.GetStiffnessForP1Constraint(), -1.0 + 1e-10);
  EXPECT_DOUBLE_EQ(published.GetStiffnessForP1Constraint(), -1.0 + 2e-10);
}

TEST(VariationalModel, GroupLevelIsThePositionOfTheFirstBoundNotBelow) {
  YaxVariationalModel model(nullptr, nullptr);
  // With no bounds set, any position would be past the end of an empty list, and the level is 0.
  EXPECT_EQ(model.GetGroupLevel(7), 0);
  model.SetGroupLevels(Ints({3, 5, 9}));
  // An index equal to a bound still belongs to that bound's level. For 4, the bound 3 is below it
  // and 5 is not, so the level is 1, the position of 5. For 10 every bound is below, so the level
  // is 3, the number of bounds.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}};
  for (const auto& [index, level] : cases) EXPECT_EQ(model.GetGroupLevel(index), level) << index;
}

TEST(VariationalModel, FirstErrorWinsAndEveryCopyCarriesTheDiagnoses) {
  BoxModel scene;
  YaxVariationalModel& model = scene.model;
  // Added while no error exists yet and under another identifier than the error that follows; it
  // is kept all the same and is one of the two diagnoses counted below.
  model.AddErrorDiagnosis(YaxVariationalErrorId::UpdateError_9002, YaxRawCollYaxULONG32{7u});
  model.CreateVariationalError(YaxVariationalErrorId::ImpossibleMove_9000);
  // An error is already set, so this one changes nothing: the identifier stays that of
  // ImpossibleMove_9000.
  model.CreateVariationalError(YaxVariationalErrorId::UpdateError_9002);
  model.AddErrorDiagnosis(YaxVariationalErrorId::ImpossibleMove_9000, scene.FaceCells(0));
  // Empty lists, whether of numbers or of cells, add no diagnosis. That leaves two: the one with
  // the number 7 and the one with the cells of face 0.
  model.AddErrorDiagnosis(YaxVariationalErrorId::ImpossibleMove_9000, YaxRawCollYaxULONG32{});
  model.AddErrorDiagnosis(YaxVariationalErrorId::ImpossibleMove_9000, YaxListPtrYaxCell{});
  ASSERT_TRUE(model.hasError());
  // Each call hands out a new object that the caller must release, which is why both copies are
  // released separately in this test.
  YaxError* first = model.GetError();
  YaxError* second = model.GetError();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first->GetIdentifier(), YaxVariationalErrorId::ImpossibleMove_9000);
  EXPECT_EQ(static_cast<YaxTopOpInError*>(second)->GetDiagnosisList().Size(), 2);
  first->Release();
  // A copy outlives the model that made it.
  model.CleanAll();
  EXPECT_FALSE(model.hasError());
  EXPECT_EQ(static_cast<YaxTopOpInError*>(second)->GetDiagnosisList().Size(), 2);
  second->Release();
}

TEST(VariationalModel, WarningsAndCellDiagnosesOnlyInWarningMode) {
  BoxModel scene;
  YaxVariationalModel& model = scene.model;
  model.CreateVariationalWarning(YaxVariationalErrorId::ImpossibleMove_9001);
  model.AddWarningDiagnosis(YaxVariationalErrorId::ImpossibleMove_9001, scene.FaceCells(0));
  // A diagnosis given by numbers is kept even while warnings are suppressed, whereas the one given
  // by cells just before it is dropped. This one turns up as the first entry of the list below.
  model.AddWarningDiagnosis(YaxVariationalErrorId::NotConsistentConstraint_9007, YaxRawCollYaxULONG32{1u});
  EXPECT_EQ(model.GetWarning(), nullptr);
  model.SetWarningMode(YaxNoxWarningMade);
  // Now that warnings are made, the first one wins, as with errors: the ImpossibleMove_9001 that
  // follows does not replace it.
  model.CreateVariationalWarning(YaxVariationalErrorId::NotConsistentConstraint_9007);
  model.CreateVariationalWarning(YaxVariationalErrorId::ImpossibleMove_9001);
  model.AddWarningDiagnosis(YaxVariationalErrorId::ImpossibleMove_9001, scene.FaceCells(1));
  auto* warning = static_cast<YaxTopOpInError*>(model.GetWarning());
  ASSERT_NE(warning, nullptr);
  // Unlike GetError, this returns the same object each time, and the test does not release it.
  EXPECT_EQ(warning, model.GetWarning());
  EXPECT_STREQ(warning->GetIdentifier(), YaxVariationalErrorId::NotConsistentConstraint_9007);
  const YaxListPtrYaxNoxDiagnosis& diagnoses = warning->GetDiagnosisList();
  ASSERT_EQ(diagnoses.Size(), 2);
  // These lists count from 1. Entry 1 is the diagnosis by numbers from before the mode was
  // switched on, and entry 2 holds the cells of face 1; those of face 0 were never recorded.
  EXPECT_STREQ(diagnoses[1]->GetKey(), YaxVariationalErrorId::NotConsistentConstraint_9007);
  EXPECT_EQ(diagnoses[2]->GetLocatedCells().Size(), scene.FaceCells(1).Size());
}

TEST(VariationalModel, CellDiagnosesNeedTheCellInfrastructure) {
  Adopted box(torvane_test::Box());
  // Built with no YaxTopData and a third argument of 1, unlike the model in BoxModel. Here the
  // cell diagnosis is dropped, but the error itself is still created and handed out.
  YaxVariationalModel model(&box.factory, nullptr, 1);
  YaxListPtrYaxCell cells;
  cells.Append(box.Cells<YaxCell>(2).front());
  model.CreateVariationalError(YaxVariationalErrorId::ImpossibleMove_9000);
  model.AddErrorDiagnosis(YaxVariationalErrorId::ImpossibleMove_9000, cells);
  YaxError* error = model.GetError();
  EXPECT_TRUE(static_cast<YaxTopOpInError*>(error)->GetDiagnosisList().IsEmpty());
  error->Release();
}

TEST(VariationalModel, ResetReleasesEveryDiagnosisOnceWhetherOrNotItWasHandedOut) {
  BoxModel scene;
  YaxVariationalModel& model = scene.model;
  // A diagnosis of a warning that never came, one handed out with the error, one with the warning.
  model.AddWarningDiagnosis(YaxVariationalErrorId::NotConsistentConstraint_9007, YaxRawCollYaxULONG32{3u});
  model.CreateVariationalError(YaxVariationalErrorId::ImpossibleMove_9000);
  model.AddErrorDiagnosis(YaxVariationalErrorId::ImpossibleMove_9000, scene.FaceCells(0));
  YaxError* copy = model.GetError();
  std::vector<YaxNoxDiagnosis*> held;
  for (YaxNoxDiagnosis* diagnosis : static_cast<YaxTopOpInError*>(copy)->GetDiagnosisList())
    held.push_back(diagnosis);
  // The copy is released before the counts are checked, so that it cannot hold a reference of its
  // own at that point.
  copy->Release();
  model.SetWarningMode(YaxNoxWarningMade);
  model.CreateVariationalWarning(YaxVariationalErrorId::ImpossibleMove_9001);
  for (YaxNoxDiagnosis* diagnosis : static_cast<YaxTopOpInError*>(model.GetWarning())->GetDiagnosisList())
    held.push_back(diagnosis);
  ASSERT_EQ(held.size(), 2u);
  // The extra reference keeps each diagnosis alive through the reset, so it can be examined
  // afterwards. If the model gives up exactly what it holds, this reference is the last and
  // Release returns 0; a reference left behind would give a higher number.
  for (YaxNoxDiagnosis* diagnosis : held) diagnosis->AddRef();
  model.ResetDiagnoses();
  // The second reset must find nothing left to release, otherwise it would take away the reference
  // added by the test.
  model.ResetDiagnoses();
  for (YaxNoxDiagnosis* diagnosis : held) EXPECT_EQ(diagnosis->Release(), 0u) << diagnosis->GetKey();
}

TEST(VariationalModel, CheckModelRefusesAPolyhedralBodyOnce) {
  BoxModel scene;
  scene.Face(0);
  EXPECT_EQ(scene.model.CheckModel(), 0);
  scene.box.body->SetPolyhedral(true);
  EXPECT_EQ(scene.model.CheckModel(), 1);
  // The result stays 1 on a repeated check and does not count up, although the error has already
  // been recorded by the first one.
  EXPECT_EQ(scene.model.CheckModel(), 1);
  YaxError* error = scene.model.GetError();
  EXPECT_STREQ(error->GetIdentifier(), YaxVariationalErrorId::InvalidInputPolyBody_9015);
  error->Release();
}

TEST(VariationalModelMoves, EdgesMoveThroughTheirManifoldWhereTheBodyHasOne) {
  // A wire's edge has a manifold; an edge between two faces has none, nor has a body without live body.
  Adopted wire(torvane_test::Polyline());
  YaxEdge* wireEdge = wire.Cells<YaxEdge>(1).front();
  YaxCellManifold* wireManifold = wire.live->GetCellManifold(wireEdge);
  ASSERT_NE(wireManifold, nullptr);
  YaxEdge* lastWireEdge = wire.Cells<YaxEdge>(1).back();
  YaxBody* bare = wire.factory.CreateBody(torvane_test::Box(), false);
  YaxListPtrYaxCell bareEdges;
  bare->GetCells(1, bareEdges);
  Adopted box(torvane_test::Box());
  YaxEdge* sharedEdge = box.Cells<YaxEdge>(1).front();
  YaxVariationalModel model(&wire.factory, nullptr);
  // One edge for each case: the first is swapped for its manifold, while the other two are stored
  // as the edges themselves. The list counts from 1, so bareEdges[1] is the first edge of the bare
  // body.
  YaxListPtrYaxGeometry geometries{wireEdge, bareEdges[1], sharedEdge};
  YaxListPtrYaxBody bodies{wire.body, bare, box.body};
  YaxVariationalTransformation up = Translation(0, 0, 5);
  YaxVariationalTransformation right = Translation(5, 0, 0);
  YaxListPtrYaxVariationalTransformation moves{&up, &right, &up};
  model.SetUserMovedGeometries(geometries, bodies, moves);
  ASSERT_EQ(model.NbOfUserMovedGeometries(), 3);
  EXPECT_EQ(model.GetUserMovedGeometry(0), wireManifold);
  EXPECT_EQ(model.GetUserMovedGeometry(1), bareEdges[1]);
  EXPECT_EQ(model.GetUserMovedGeometry(2), sharedEdge);
  EXPECT_EQ(model.GetUserMovedBody(1), bare);
  EXPECT_TRUE(model.GetUserTransformation(1)->IsEqualTo(right, YaxMathPoint(), 1e-12, 1.0));
  // The model keeps its own copy of the move, equal in value but at another address, so the
  // caller's transformation need not outlive the call.
  EXPECT_NE(model.GetUserTransformation(1), &right);
  // Freezing makes the same swap from edge to manifold as moving does, so a frozen wire edge has
  // to be looked up by its manifold.
  model.SetFrozenGeometries(lastWireEdge, wire.body, 2.0);
  EXPECT_EQ(model.GetFrozenGeometry(0), wire.live->GetCellManifold(lastWireEdge));
}

// Lists of other lengths than the geometries' leave each geometry its own body and move.
TEST(VariationalModelMoves, EachMovedGeometryKeepsItsOwnBodyAndMoveWhateverTheListLengths) {
  BoxModel scene;
  YaxVariationalTransformation up = Translation(0, 0, 5);
  YaxVariationalTransformation right = Translation(5, 0, 0);
  YaxListPtrYaxGeometry geometries{scene.FaceManifold(0), scene.FaceManifold(1)};
  // One body for two geometries: the second geometry gets a null body and does not borrow the
  // first one's. The third move in the list below has no geometry and is ignored.
  YaxListPtrYaxBody shortBodies{scene.box.body};
  YaxListPtrYaxVariationalTransformation longMoves{&up, &right, &up};
  scene.model.SetUserMovedGeometries(geometries, shortBodies, longMoves);
  YaxListPtrYaxBody bodies{scene.box.body, scene.box.body, scene.box.body};
  YaxListPtrYaxVariationalTransformation shortMoves{&right};
  // A second call appends to the moves already there, giving four entries in all. With one move
  // for two geometries, the second gets a default transformation.
  scene.model.SetUserMovedGeometries(geometries, bodies, shortMoves);

  ASSERT_EQ(scene.model.NbOfUserMovedGeometries(), 4);
  // Entries 0 and 1 come from the first call, with too few bodies, and entries 2 and 3 from the
  // second, with too few moves.
  const struct {
    YaxBody* body;
    YaxVariationalTransformation move;
  } expected[] = {{scene.box.body, up},
                  {nullptr, right},
                  {scene.box.body, right},
                  {scene.box.body, YaxVariationalTransformation()}};
  for (int i = 0; i < 4; ++i) {
    // The model counts from 0 and the list from 1, so for i = 3 the expected geometry is
    // geometries[2], the second face.
    EXPECT_EQ(scene.model.GetUserMovedGeometry(i), geometries[i % 2 + 1]) << i;
    EXPECT_EQ(scene.model.GetUserMovedBody(i), expected[i].body) << i;
    EXPECT_TRUE(scene.model.GetUserTransformation(i)->IsEqualTo(expected[i].move, YaxMathPoint(), 1e-12, 1.0))
        << i;
  }
}

TEST(VariationalModelMoves, AGeometryMovedTwiceAnswersItsFirstMoveUntilThatIsRemoved) {
  BoxModel scene;
  YaxGeometry* face = scene.FaceManifold(0);
  YaxVariationalTransformation first = Translation(1, 0, 0);
  YaxVariationalTransformation second = Translation(0, 2, 0);
  scene.model.AppendUserMovedGeometries(face, scene.box.body, &first);
  scene.model.AppendUserMovedGeometries(scene.FaceManifold(1), scene.box.body, &first);
  scene.model.AppendUserMovedGeometries(face, scene.box.body, &second);
  // Starts at a value that neither move has, so a lookup that found the face but did not write its
  // result would show.
  YaxVariationalTransformation found = Translation(9, 9, 9);
  ASSERT_TRUE(scene.model.IsGeometryMovedByUser(face, found));
  EXPECT_TRUE(found.IsEqualTo(first, YaxMathPoint(), 1e-12, 1.0));
  scene.model.RemoveUserMovedGeometry(face);
  ASSERT_TRUE(scene.model.IsGeometryMovedByUser(face, found));
  EXPECT_TRUE(found.IsEqualTo(second, YaxMathPoint(), 1e-12, 1.0));
  // Removal takes out only the first entry for the face and closes the gap: the order face 0, face
  // 1, face 0 becomes face 1, face 0, which puts the second move at index 1.
  EXPECT_EQ(scene.model.GetUserMovedGeometry(1), face);
  scene.model.RemoveUserMovedGeometry(face);
  // A failed lookup must leave the output argument as it was, so its value is saved for
  // comparison.
  const YaxVariationalTransformation untouched = found;
  EXPECT_FALSE(scene.model.IsGeometryMovedByUser(face, found));
  EXPECT_TRUE(found.IsEqualTo(untouched, YaxMathPoint(), 1e-12, 1.0));
  EXPECT_EQ(scene.model.NbOfUserMovedGeometries(), 1);
}

TEST(VariationalModelMoves, FreezingAgainChangesTheStiffnessOnly) {
  BoxModel scene;
  YaxEdge* edge = scene.Edge(0);
  scene.model.SetFrozenGeometries(scene.FaceManifold(0), scene.box.body, 1.0);
  scene.model.SetFrozenGeometries(edge, scene.box.body, 2.0);
  scene.model.SetFrozenGeometries(edge, scene.box.body, 3.0);
  // The null body does not overwrite the stored one; only the stiffness becomes 5.0. Unlike user
  // moves, which may list a geometry twice, frozen geometries hold one entry each and keep their
  // place.
  scene.model.SetFrozenGeometries(scene.FaceManifold(0), nullptr, 5.0);
  ASSERT_EQ(scene.model.NbOfFrozenGeometries(), 2);
  EXPECT_EQ(scene.model.GetFrozenGeometry(0), scene.FaceManifold(0));
  EXPECT_EQ(scene.model.GetFrozenBody(0), scene.box.body);
  EXPECT_EQ(scene.model.GetStiffness(0), 5.0);
  EXPECT_EQ(scene.model.GetFrozenGeometry(1), edge);
  EXPECT_EQ(scene.model.GetStiffness(1), 3.0);
}

TEST(VariationalModelEntities, EdgesWithoutRepresentativeKeepGeometriesOfTheirOwn) {
  YaxGeoFactory factory;
  YaxBody* bare = factory.CreateBody(torvane_test::Box(), false);
  YaxListPtrYaxCell edges;
  bare->GetCells(1, edges);
  YaxVariationalModel model(&factory, nullptr);
  YaxVariationalGeometry* first = model.GetAssociatedVariationalGeometry(&factory, bare, edges[1], 0);
  YaxVariationalGeometry* second = model.GetAssociatedVariationalGeometry(&factory, bare, edges[2], 0);
  EXPECT_NE(first, second);
  // LocateGeometry looks up by cell and accepts null, answering null. The count of 2 at the end
  // shows that neither the lookups nor the repeated request added a geometry.
  EXPECT_EQ(model.LocateGeometry(edges[2]), second);
  EXPECT_EQ(model.LocateGeometry(nullptr), nullptr);
  EXPECT_EQ(model.GetAssociatedVariationalGeometry(&factory, bare, edges[1], 0), first);
  EXPECT_EQ(model.NumberOfGeometries(), 2);
}

// Whether a rim is one closed edge or two halves, the navigator bridge makes its edges equivalent:
// one variational geometry and one multi-edge per rim.
TEST(VariationalModelEntities, TheEdgesOfARimShareOneGeometryAndOneMultiEdge) {
  for (const TopoDS_Shape& shape :
       {torvane_test::Cylinder(10, 30), torvane_test::CylinderOfTwoHalves(10, 30)}) {
    BoxModel scene(shape);
    std::map<long, std::vector<YaxEdge*>> rims;
    for (YaxEdge* edge : scene.box.Cells<YaxEdge>(1)) {
      YaxMathPoint middle;
      YaxVarGeoTools::GetEdgeMidPoint(edge, middle);
      // Picks rim edges by their midpoint. An edge running up the side has its middle near z = 15
      // and fails this test, and one crossing an end face fails the next, as its middle is nearer
      // the axis than 10.
      const bool onRim = std::abs(middle.GetZ()) < 1e-6 || std::abs(middle.GetZ() - 30.0) < 1e-6;
      if (onRim && std::abs(std::hypot(middle.GetX(), middle.GetY()) - 10.0) < 1e-6)
        rims[std::lround(middle.GetZ())].push_back(edge);
    }
    // The keys are heights rounded to whole numbers, so small deviations in z do not split a rim:
    // only 0 and 30 occur.
    ASSERT_EQ(rims.size(), 2u);
    std::set<YaxVariationalGeometry*> perRim;
    for (const auto& [z, edges] : rims) {
      std::set<YaxVariationalGeometry*> geometries;
      for (YaxEdge* edge : edges) {
        geometries.insert(
            scene.model.GetAssociatedVariationalGeometry(&scene.box.factory, scene.box.body, edge, 0));
        // Asked from any edge of a rim, the answer lists all of that rim's edges, including the
        // one asked about. Their order is not fixed, hence the unordered comparison.
        const YaxVarMultiEdge* multiEdge = scene.model.GetEquivalentEdges(edge, scene.box.body);
        ASSERT_NE(multiEdge, nullptr) << z;
        EXPECT_THAT(multiEdge->GetEdges().Items(), ::testing::UnorderedElementsAreArray(edges)) << z;
      }
      EXPECT_EQ(geometries.size(), 1u) << "rim at z = " << z;
      perRim.insert(*geometries.begin());
    }
    EXPECT_EQ(perRim.size(), 2u);
    // One multi-edge per rim however many edges were asked about, so later requests reuse the
    // first one's result.
    EXPECT_EQ(scene.model.NumberOfMultiEdges(), 2);
  }
}

TEST(VariationalModelEntities, NavigatorsAreMadeOnceAndGoneAfterCleanAll) {
  BoxModel scene;
  YaxNavigatorBase* navigator = scene.model.FindNavigatorFromBody(scene.box.body);
  ASSERT_NE(navigator, nullptr);
  // The first call makes the navigator and this one returns the same object. A body created
  // without its live body gets none.
  EXPECT_EQ(scene.model.FindNavigatorFromBody(scene.box.body), navigator);
  YaxGeoFactory bareFactory;
  EXPECT_EQ(scene.model.FindNavigatorFromBody(bareFactory.CreateBody(torvane_test::Box(), false)), nullptr);
  EXPECT_FALSE(scene.model.IsSHMBody(scene.box.body));
  EXPECT_EQ(scene.model.GetOrientationVsRepresentativeEdge(scene.Edge(0), scene.box.body), 1);
  scene.Face(0);
  scene.model.CleanAll();
  // Cleaning an already cleaned model has to be harmless, so it is done twice.
  scene.model.CleanAll();
  EXPECT_EQ(scene.model.NumberOfGeometries(), 0);
  // The same call made a navigator at the start of the test; after the cleanup it answers null and
  // does not make a new one, though the model still counts the body.
  EXPECT_EQ(scene.model.FindNavigatorFromBody(scene.box.body), nullptr);
  EXPECT_EQ(scene.model.FindNavigatorBridgeFromBody(scene.box.body), nullptr);
  EXPECT_EQ(scene.model.NumberOfBodies(), 1);
}

TEST(VariationalModelEntities, HostGroupsComeBeforeInternalGroups) {
  BoxModel scene;
  YaxRuxLiveServices relations(&scene.box.factory);
  // Constructing a group with the model registers it there, so the pointer need not be passed on
  // for the group to be counted. The test does not delete it.
  auto* implicit = new YaxVariationalGroup(&scene.model);
  std::vector<YaxVariationalGroup*> host;
  for (int i = 0; i < 2; ++i) {
    YaxRuxLiveRigidGroup* rigidGroup = relations.AddRigidGroup({scene.FaceManifold(i)});
    host.push_back(scene.model.GetAssociatedGroup(rigidGroup, nullptr));
    EXPECT_EQ(scene.model.GetAssociatedGroup(rigidGroup, nullptr), host.back());
    EXPECT_EQ(scene.model.LocateGroup(rigidGroup), host.back());
  }
  new YaxVariationalGroup(&scene.model);
  // Two host groups and two made directly. Positions 0 and 1 are the host groups, 2 and 3 the
  // others in order of creation, and 4 is past the end.
  EXPECT_EQ(scene.model.NumberOfAllGroups(), 4);
  EXPECT_EQ(scene.model.GetAllGroup(0), host[0]);
  EXPECT_EQ(scene.model.GetAllGroup(2), implicit);
  EXPECT_EQ(scene.model.GetAllGroup(4), nullptr);
  // The index follows creation and not the position in the combined list: the implicit group was
  // made first and has index 0, yet stands at position 2. The second host group was made third and
  // has index 2.
  EXPECT_EQ(implicit->GetIndex(), 0);
  EXPECT_EQ(host[1]->GetIndex(), 2);
  // An implicit group leaves the host table alone.
  scene.model.RemoveGroup(implicit);
  EXPECT_EQ(scene.model.NumberOfGroups(), 2);
  EXPECT_EQ(scene.model.NumberOfInternalGroups(), 1);
}

TEST(VariationalModelEntities, ARemovedGroupIsUnlinkedEverywhere) {
  BoxModel scene;
  YaxVariationalModel& model = scene.model;
  YaxVariationalGeometry* kept = scene.Face(0);
  YaxVariationalGeometry* former = scene.Face(1);
  auto* parent = new YaxVariationalGroup(&model);
  auto* middle = new YaxVariationalGroup(&model);
  auto* son = new YaxVariationalGroup(&model);
  // Parent and son are linked by two separate calls, one on each side, so removal has two sides to
  // undo as well.
  middle->SetParent(parent);
  parent->AddSonGroup(middle);
  son->SetParent(middle);
  middle->AddSonGroup(son);
  middle->AddGeometry(former);
  kept->AddGroup(middle);
  // The group is set on the geometry twice over, in its list of groups and as its single current
  // group; both must be gone after the removal.
  kept->SetGroup(middle);
  // A rebuilt membership leaves the former member listing the group.
  middle->ClearMembership();
  middle->SetParent(parent);
  middle->AddSonGroup(son);
  // The group now lists kept but no longer former, while former still lists the group. A removal
  // that walked only the group's own members would leave former pointing at a removed group.
  middle->AddGeometry(kept);
  YaxRuxLiveServices relations(&scene.box.factory);
  YaxVariationalConstraint* constraint = model.GetAssociatedVariationalConstraint(
      relations.AddDistance(scene.FaceManifold(0), scene.FaceManifold(1), 100.0), &relations, nullptr);
  ASSERT_NE(constraint, nullptr);
  constraint->AddGroup(middle);
  model.RemoveGroup(middle);
  EXPECT_EQ(model.NumberOfAllGroups(), 2);
  YaxListPtrYaxVariationalGroup sons;
  parent->GetSons(sons);
  EXPECT_TRUE(sons.IsEmpty());
  // The son survives the removal but loses its parent; it is not handed up to the grandparent,
  // whose list of sons is empty.
  EXPECT_EQ(son->GetParentGroup(), nullptr);
  for (YaxVariationalGeometry* geometry : {kept, former}) {
    YaxListPtrYaxVariationalGroup groups;
    geometry->GetGroups(groups);
    // After the removal, middle serves only as an address to compare and must not be dereferenced.
    EXPECT_FALSE(groups.Contains(middle));
    EXPECT_EQ(geometry->GetGroup(), nullptr);
  }
  YaxListPtrYaxVariationalGroup constraintGroups;
  constraint->GetGroups(constraintGroups);
  EXPECT_FALSE(constraintGroups.Contains(middle));
}

}  // namespace
