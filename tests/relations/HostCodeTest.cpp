// What a host writes to constrain a plate: a body from its shape, its faces found by points.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>

#include "YaxGeoFactoryShapes.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopology.h"

TEST(HostCode, APlateIsConstrainedInFourLines) {
  YaxGeoFactory factory;
  YaxBody* plate = factory.CreateBody(BRepPrimAPI_MakeBox(100, 60, 40).Shape());
  // The box starts at the origin, so these points are the centres of the faces at x = 0 and x =
  // 100.
  auto left = plate->FaceAt({0, 30, 20}), right = plate->FaceAt({100, 30, 20});
  YaxRuxLiveServices relations(&factory);
  YaxRuxLiveConstraint* width = relations.AddDistance(left, right, 100.0, "width");

  ASSERT_NE(width, nullptr) << relations.GetLastError();
  EXPECT_EQ(width->GetValue(), 100.0);
  // Supports and list entries both count from 1: index 1 is the first face passed to AddDistance,
  // and index 2 the second.
  for (const auto& [index, face] : {std::pair{1, left}, std::pair{2, right}}) {
    YaxListPtrYaxCellManifold manifolds;
    YaxListPtrYaxBody bodies;
    ASSERT_EQ(width->GetCellManifoldsSupport(index, manifolds, bodies), S_OK);
    ASSERT_EQ(manifolds.Size(), 1);
    EXPECT_EQ(manifolds[1], face);
    EXPECT_EQ(bodies[1], plate);
  }
}
