// Moved copies of geometry, and the preview bodies of one cell.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "MathMatchers.h"
#include "TopologyShapes.h"
#include "YaxCurve.h"
#include "YaxPGMPreview.h"
#include "YaxSurface.h"
#include "YaxTopData.h"
#include "YaxTransfoManager.h"

namespace {

const YaxMathAxis kWorld({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

// A quarter turn about z followed by a shift.
YaxMathTransformation Motion() {
  // The nine matrix coefficients come first and the shift last. The matrix is orthonormal, so
  // lengths survive and curve parameters can stay the same.
  return YaxMathTransformation(0, -1, 0, 1, 0, 0, 0, 0, 1, YaxMathVector(5, 6, 7));
}

// Source geometry shared by the tests, which add parts of it to a manager, run it and then ask for
// the image of each original. Members are initialised in the order they are declared: the factory
// has to come first because the others are created through it, and the cylinder has to precede the
// p-curve that lies on it.
struct Scene {
  YaxGeoFactory factory;
  YaxLine* line = factory.CreateLine(YaxMathPoint(1, 2, 3), YaxMathPoint(11, 2, 3));
  YaxCylinder* cylinder = factory.CreateCylinder(kWorld, 5, YaxSurLimits(0.5, 2.0, -3, 9));
  // Both ends lie within the cylinder's limits: u from 0.5 to 1.5 inside 0.5 to 2, and v from -1
  // to 4 inside -3 to 9.
  YaxPCurve* pcurve = factory.CreatePLine(YaxSurParam(0.5, -1), YaxSurParam(1.5, 4), cylinder);
  YaxBody* box = YaxCreateBodyFromShape(factory, torvane_test::Box(10, 20, 30));
};

// The parameter selects the map: false for the identity, true for the motion.
class Copies : public testing::TestWithParam<bool> {};

// Under the identity and under a motion: new objects, the same limits and parameters, and every
// point the image of the original's point at the same parameter.
TEST_P(Copies, AreNewObjectsWithTheSameParameters) {
  Scene scene;
  const YaxMathTransformation map = GetParam() ? Motion() : YaxMathTransformation();
  YaxTransfoManager manager(map, &scene.factory, 10);
  manager.Add(scene.line);
  // The p-curve goes in before its surface on purpose or not, and the result must not depend on
  // it: its image still has to lie on the image of the cylinder added next.
  manager.Add(scene.pcurve, 0);
  manager.Add(scene.cylinder);
  manager.Add(scene.box);
  // Images can be read once the run has returned 0, so a failure here ends the test.
  ASSERT_EQ(manager.Run(), 0);

  auto* line = dynamic_cast<YaxLine*>(manager.ReadImage(scene.line));
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line, scene.line);
  EXPECT_NE(line->GetPersistentTag(), scene.line->GetPersistentTag());
  EXPECT_EQ(line->GetLimits().GetFirstParam(), scene.line->GetLimits().GetFirstParam());
  EXPECT_EQ(line->GetLimits().GetLastParam(), scene.line->GetLimits().GetLastParam());
  EXPECT_THAT(line->GetPoint(7), IsNearPoint(map * scene.line->GetPoint(7), 1e-9));

  auto* cylinder = dynamic_cast<YaxCylinder*>(manager.ReadImage(scene.cylinder));
  ASSERT_NE(cylinder, nullptr);
  EXPECT_NE(cylinder, scene.cylinder);
  EXPECT_EQ(cylinder->GetLimits().GetUMin(), 0.5);
  EXPECT_EQ(cylinder->GetLimits().GetVMax(), 9);
  // A point inside the limits in both directions, so the comparison stays on the trimmed part of
  // the surface.
  const YaxSurParam uv(1.2, 4.5);
  EXPECT_THAT(cylinder->GetPoint(uv), IsNearPoint(map * scene.cylinder->GetPoint(uv), 1e-9));

  // The p-curve lands on the image of its surface, as a p-line with its own parameters.
  auto* pcurve = dynamic_cast<YaxPCurve*>(manager.ReadImage(scene.pcurve));
  ASSERT_NE(pcurve, nullptr);
  EXPECT_EQ(pcurve->GetType(), YaxGeometryType::PLine);
  EXPECT_EQ(pcurve->GetSurface(), cylinder);
  EXPECT_EQ(pcurve->GetLimits().GetLastParam(), scene.pcurve->GetLimits().GetLastParam());
  EXPECT_THAT(pcurve->GetPoint(2.0), IsNearPoint(map * scene.pcurve->GetPoint(2.0), 1e-9));

  auto* box = dynamic_cast<YaxBody*>(manager.ReadImage(scene.box));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box, scene.box);
  EXPECT_EQ(box->GetNumberOfCells(2), 6);
  YaxMathPoint centre, expected;
  box->GetBoundingBox().GetCenter(centre);
  scene.box->GetBoundingBox().GetCenter(expected);
  // The bounding box is recomputed for the copy. A quarter turn keeps the box parallel to the
  // axes, so centre maps to centre, with a looser tolerance than for points on curves.
  EXPECT_THAT(centre, IsNearPoint(map * expected, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(IdentityAndMotion, Copies, testing::Bool());

TEST(TransfoManager, PCurveAloneGetsASurfaceOfItsOwn) {
  Scene scene;
  YaxTransfoManager manager(Motion(), &scene.factory, 50);
  manager.Add(scene.pcurve);
  ASSERT_EQ(manager.Run(), 0);
  auto* pcurve = dynamic_cast<YaxPCurve*>(manager.ReadImage(scene.pcurve));
  ASSERT_NE(pcurve, nullptr);
  // The cylinder was not added, so the manager has to supply a moved surface; the original one
  // would leave the curve in its old place.
  EXPECT_NE(pcurve->GetSurface(), scene.cylinder);
  EXPECT_THAT(pcurve->GetPoint(1.0), IsNearPoint(Motion() * scene.pcurve->GetPoint(1.0), 1e-9));
  // An object that was never added has no image, and asking for it yields null.
  EXPECT_EQ(manager.ReadImage(scene.line), nullptr);
}

TEST(TransfoManager, ScalingKeepsTheEndsOfALine) {
  Scene scene;
  const YaxMathTransformation doubling(YaxMathPoint(0, 0, 0), 2.0);
  YaxTransfoManager manager(doubling, &scene.factory, 10);
  manager.Add(scene.line);
  ASSERT_EQ(manager.Run(), 0);
  auto* line = dynamic_cast<YaxCurve*>(manager.ReadImage(scene.line));
  ASSERT_NE(line, nullptr);
  // The end is read at the image's own last parameter, so nothing is assumed about how scaling
  // changes the range. Doubling about the origin takes (11, 2, 3) to (22, 4, 6).
  EXPECT_THAT(line->GetPoint(line->GetLimits().GetLastParam()), IsNearPoint(YaxMathPoint(22, 4, 6), 1e-9));
}

TEST(TransfoManager, MirrorsToo) {
  Scene scene;
  // The mirror plane is z = 1, so z becomes 2 - z: the line at z = 3 ends up at z = -1.
  const YaxMathTransformation mirror(YaxMathPlane({0, 0, 1}, YaxMathVector(0, 0, 1)));
  YaxTransfoManager manager(mirror, &scene.factory, 10);
  manager.Add(scene.line);
  manager.Add(scene.box);
  ASSERT_EQ(manager.Run(), 0);
  auto* line = dynamic_cast<YaxCurve*>(manager.ReadImage(scene.line));
  ASSERT_NE(line, nullptr);
  EXPECT_THAT(line->GetPoint(4), IsNearPoint(mirror * scene.line->GetPoint(4), 1e-9));
  auto* box = dynamic_cast<YaxBody*>(manager.ReadImage(scene.box));
  ASSERT_NE(box, nullptr);
  YaxMathPoint high;
  ASSERT_TRUE(box->GetBoundingBox().GetHigh(high));
  // The bottom of the box at z = 0 becomes the top at z = 2. The wide tolerance leaves room for a
  // bounding box slightly larger than the shape.
  EXPECT_NEAR(high.GetZ(), 2, 1e-3);
}

TEST(TransfoManager, RefusesAMapThatIsNoSimilarity) {
  Scene scene;
  // The determinant is 1, yet one unit vector comes out about 1.118 long while another keeps
  // length 1. A test of volume alone would let this map pass.
  const YaxMathTransformation shear(1, 0.5, 0, 0, 1, 0, 0, 0, 1, YaxMathVector());
  YaxTransfoManager manager(shear, &scene.factory, 10);
  manager.Add(scene.line);
  EXPECT_EQ(manager.Run(), YaxTransfoManager::kNotASimilarity);
  // A refused map leaves no partial result behind, even for an object that was added.
  EXPECT_EQ(manager.ReadImage(scene.line), nullptr);
}

TEST(Preview, BodiesOfOneCell) {
  YaxGeoFactory factory;
  YaxTopData topData;
  YaxBody* box = YaxCreateBodyFromShape(factory, torvane_test::Box());
  YaxListPtrYaxFace faces;
  YaxListPtrYaxEdge edges;
  box->GetFaces(faces);
  box->GetEdges(edges);

  YaxIPGMTopExtractFace* face = YaxPGMCreateTopExtractFace(&factory, &topData, faces[1]);
  ASSERT_EQ(face->Run(), 0);
  ASSERT_NE(face->GetResult(), nullptr);
  EXPECT_EQ(face->GetResult()->GetNumberOfCells(2), 1);
  // The extracted face brings its four bounding edges along but none of its neighbours.
  EXPECT_EQ(face->GetResult()->GetNumberOfCells(1), 4);
  // This operator is given back through Release, while the two below are deleted by their
  // unique_ptr.
  face->Release();

  std::unique_ptr<YaxIPGMTopExtractEdge> edge(YaxPGMCreateTopExtractEdge(&factory, &topData, edges[1]));
  ASSERT_EQ(edge->Run(), 0);
  EXPECT_EQ(edge->GetResult()->GetNumberOfCells(1), 1);
  // Extracting an edge does not pull in the faces it bounds.
  EXPECT_EQ(edge->GetResult()->GetNumberOfCells(2), 0);

  std::unique_ptr<YaxIPGMVertexOperator> vertex(YaxPGMCreateVertexOperator(&factory, &topData, {1, 2, 3}));
  ASSERT_EQ(vertex->Run(), 0);
  YaxListPtrYaxVertex vertices;
  vertex->GetResult()->GetVertices(vertices);
  ASSERT_EQ(vertices.Size(), 1);
  EXPECT_THAT(vertices[1]->GetMathPoint(), IsNearPoint(YaxMathPoint(1, 2, 3), 1e-12));

  // A null cell is refused at creation, so callers have to check the pointer before they call Run.
  EXPECT_EQ(YaxPGMCreateTopExtractFace(&factory, &topData, nullptr), nullptr);
}

}  // namespace
