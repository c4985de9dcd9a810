// The manager's creation and settings: what it keeps, what it owns, and what it ignores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "MoveMatchers.h"
#include "MoveScene.h"
#include "YaxGlobalDRepModification.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace move_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Both pointers are needed for creation, and a missing one is reported by a null return. When both
// are given, the model already exists before any run or setting.
TEST(ManagerSettings, ANullFactoryOrTopDataMakesNoManager) {
  YaxGeoFactory factory;
  YaxTopData topData;
  EXPECT_EQ(YaxCreateVariationalManager(nullptr, &topData), nullptr);
  EXPECT_EQ(YaxCreateVariationalManager(&factory, nullptr), nullptr);
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&factory, &topData));
  ASSERT_NE(manager, nullptr);
  EXPECT_NE(static_cast<YaxVariationalManagerImpl&>(*manager).GetModel(), nullptr);
}

// The distance of 100 makes X0 follow X1, so a move of X1 that is taken shows up as two moved
// faces, and one that is dropped shows up as none.
TEST(ManagerSettings, MovesOfUnequalListsOrWithoutMotionAreIgnored) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session(scene);
  YaxVariationalTransformation move(Translation(15, 0, 0));
  YaxListPtrYaxGeometry geometries{scene.A.X1, scene.A.Y1};
  YaxListPtrYaxBody bodies{scene.A.body, scene.A.body};
  YaxListPtrYaxVariationalTransformation oneMove{&move};
  // Two geometries and two bodies against one transformation: the whole call is dropped, including
  // the first entry, which has a complete triple. The run then succeeds with nothing moved.
  session->SetUserMovedGeometries(geometries, bodies, oneMove);
  EXPECT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().Moved(), IsEmpty());

  // The motion of Y1 is none, then not finite.
  YaxListPtrYaxVariationalTransformation withoutY1{&move, nullptr};
  // Here the lists have equal lengths, so entries are judged one by one: Y1 without a
  // transformation is skipped while X1 still moves by 15 and takes X0 along.
  session->SetUserMovedGeometries(geometries, bodies, withoutY1);
  EXPECT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().Moved(), UnorderedElementsAre(scene.A.X0, scene.A.X1));

  YaxVariationalTransformation notFinite(Translation(std::nan(""), 0, 0));
  // List positions count from 1, so this replaces the null entry of Y1 and leaves the move of X1
  // as it was.
  withoutY1.Set(2, &notFinite);
  session->SetUserMovedGeometries(geometries, bodies, withoutY1);
  EXPECT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().Moved(), UnorderedElementsAre(scene.A.X0, scene.A.X1));
}

TEST(ManagerSettings, FacesFrozenAfterTheFirstRunAreIgnored) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  // The freeze comes after a completed run, so it has no effect: had it held X0, that face could
  // not follow X1 in the next run.
  session.Freeze({scene.A.X0});
  session.Move(scene.A.X1, Translation(5, 0, 0));
  EXPECT_EQ(session.Run(), 0);
  // X0 lies at 0 + 5, not at 15 + 5: the second run's result is measured from where the geometry
  // lay at the start, not from the first run's result.
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X0), IsPlaneAtX(5));
}

TEST(ManagerSettings, ASelectionOfNegativeCountIsEmpty) {
  YaxGeoFactory factory;
  YaxTopData topData;
  YaxVariationalManagerImpl manager(&factory, &topData);
  YaxBody* bodies[1] = {nullptr};
  YaxGeometry* geometries[1] = {nullptr};
  // The count alone sets the size of the selection: the single null entry is kept and counted.
  manager.SetGeometriesToAutoConstrain(bodies, geometries, 1);
  EXPECT_EQ(manager.GetSettings().firstAutoConstrained.geometries.size(), 1u);
  // The negative count also replaces the earlier selection of one entry, rather than leaving it in
  // place.
  manager.SetGeometriesToAutoConstrain(bodies, geometries, -4);
  EXPECT_TRUE(manager.GetSettings().firstAutoConstrained.geometries.empty());
  // Null arrays make the selection empty whatever the count says, so the three announced entries
  // are not read.
  manager.SetSecondGeometriesToAutoConstrain(nullptr, nullptr, 3);
  EXPECT_TRUE(manager.GetSettings().secondAutoConstrained.bodies.empty());
}

TEST(ManagerSettings, WhatIsHandedOverIsHandedOverOnce) {
  MoveScene scene(false);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(5, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  YaxGlobalDRepModification* first = nullptr;
  YaxGlobalDRepModification* second = nullptr;
  // The first call passes the modification to the caller, who must delete it. The second call
  // yields null, so the same object cannot be freed twice.
  session->GetGlobalModification(first);
  session->GetGlobalModification(second);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  delete first;

  YaxRuxAutoConstrDescriptor** results = nullptr;
  // Starting at -1 shows that the call writes the count itself, even though this run has no
  // automatic-constraining results to give.
  int count = -1;
  EXPECT_EQ(session->GetAutoConstrainingResults(results, count), 0);
  EXPECT_EQ(results, nullptr);
  EXPECT_EQ(count, 0);
}

// Services made on the heap as a host makes them, which count their own end.
class CountedServices : public YaxRuxLiveServices {
 public:
  // The counter is held by address and incremented in the destructor, so it must outlive the
  // services.
  CountedServices(MoveScene& ioScene, int& ioEnds) : YaxRuxLiveServices(&ioScene.factory), _ends(&ioEnds) {
    SetCurrentBodies(ioScene.bodies);
  }
  ~CountedServices() override { ++*_ends; }

 private:
  int* _ends;
};

// The order of the calls that hand services over: the owned services end once, with the manager,
// and the host's own never do.
TEST(ManagerSettings, OwnedServicesAreFreedOnceAndTheHostsNeverAre) {
  enum class Order { OwnedThenCleared, OwnedThenReplaced, OwnershipBeforeTheFirstSet };
  for (const Order order :
       {Order::OwnedThenCleared, Order::OwnedThenReplaced, Order::OwnershipBeforeTheFirstSet}) {
    SCOPED_TRACE(static_cast<int>(order));
    MoveScene scene(false);
    scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
    YaxTopData topData;
    int ownedEnds = 0, hostEnds = 0;
    // A raw pointer, because the manager is to free these services; the host's stay in a
    // unique_ptr that lives past the checks below.
    auto* owned = new CountedServices(scene, ownedEnds);
    auto host = std::make_unique<CountedServices>(scene, hostEnds);
    {
      // The inner scope ends the manager before the counts are checked, while the scene, the top
      // data and the host's services are still alive.
      std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&scene.factory, &topData));
      switch (order) {
        case Order::OwnedThenCleared:
          manager->SetBaseServices(nullptr, owned);
          manager->TakeBaseServicesOwnership();
          // Clearing the services does not free the owned ones at once, and the ownership taken
          // for them does not pass to the host's services set next.
          manager->SetBaseServices(nullptr, nullptr);
          manager->SetBaseServices(nullptr, host.get());
          break;
        case Order::OwnedThenReplaced:
          manager->SetBaseServices(nullptr, owned);
          manager->TakeBaseServicesOwnership();
          manager->SetBaseServices(nullptr, host.get());
          break;
        case Order::OwnershipBeforeTheFirstSet:
          // Ownership taken while no services are set applies to the next ones that are set.
          manager->TakeBaseServicesOwnership();
          manager->SetBaseServices(nullptr, owned);
          break;
      }
      manager->SetWorkBodies(scene.bodies);
      EXPECT_EQ(manager->Run(), 0);
      // Even owned services that were cleared or replaced before the run are still alive here;
      // they end with the manager.
      EXPECT_EQ(ownedEnds, 0);
    }
    EXPECT_EQ(ownedEnds, 1);
    EXPECT_EQ(hostEnds, 0);
  }
}

TEST(ManagerSettings, NewServicesBringTheirCachedValuesToTheNextRun) {
  MoveScene scene(false);
  YaxRuxLiveConstraint* d = scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  d->SetSupportIndex(1);
  // The cached value overrides the 100 the distance was created with, so without any user move the
  // run brings X1 to 130.
  d->SetCache(YaxRuxRelationCacheData(130.0));
  ManagerSession session(scene);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(130));

  // Other services of the same factory whose relation 1 carries another cached value.
  YaxRuxLiveServices other(&scene.factory);
  YaxRuxLiveConstraint* copy = other.AddDistance(scene.A.X0, scene.A.X1, 100);
  // The equal identifiers matter: values remembered from the first services under this identifier
  // would put X1 at 130 again instead of 90.
  ASSERT_EQ(copy->GetId(), d->GetId());
  copy->SetCache(YaxRuxRelationCacheData(90.0));
  session->SetBaseServices(nullptr, &other);
  ASSERT_EQ(session.Run(), 0);
  EXPECT_THAT(session.Results().PlaneOf(scene.A.X1), IsPlaneAtX(90));
}

TEST(ManagerSettings, AnImpactRequestAfterARunBuildsTheModelAgain) {
  MoveScene scene(false);
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, 100);
  ManagerSession session(scene);
  session.Move(scene.A.X1, Translation(15, 0, 0));
  ASSERT_EQ(session.Run(), 0);
  const bool options[7] = {};
  // All seven options are false, yet the call alone puts the manager back to a pending first run,
  // which the next run then carries out.
  session->SetImpactRequestMode(options);
  EXPECT_TRUE(static_cast<YaxVariationalManagerImpl&>(session.Manager()).IsFirstRunPending());
  EXPECT_EQ(session.Run(), 0);
}

}  // namespace
}  // namespace move_test
