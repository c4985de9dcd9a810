// Whether a transformation leaves a geometry in place, and the solver's layout of a transformation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "TopologyShapes.h"
#include "YaxMathLine.h"
#include "YaxTolerance.h"
#include "YaxVariationalUtilities.h"

namespace {

// The scene's helpers and the case table both depend on these sizes. Half the height tells the top
// cap from the bottom one, the full height finds the top rim, and the resolution is the distance
// at which a vertex starts to count as moved.
constexpr double kRadius = 5;
constexpr double kHeight = 10;
constexpr double kResolution = YaxTolerance::kDefaultResolution;  // that of a new factory

// A solid cylinder of radius 5 on the z axis, from z = 0 to z = 10.
struct CylinderScene {
  YaxGeoFactory factory;
  // Built inside the factory above, so the factory must stay declared first.
  YaxBody* body = YaxCreateBodyFromShape(factory, torvane_test::Cylinder(kRadius, kHeight));

  // Returns the first manifold whose cell is a face on a surface of the given type, or null when
  // there is none. Both caps are planes, so for a plane the centroid height decides: 10 > 5
  // accepts the top, 0 rejects the bottom.
  YaxCellManifold* FaceManifold(YaxGeometryType iSurface) const {
    YaxListPtrYaxCellManifold manifolds;
    body->GetCellManifolds(manifolds);
    for (YaxCellManifold* manifold : manifolds) {
      const auto* face = dynamic_cast<const YaxFace*>(manifold->GetFirstCell());
      if (!face || !face->GetSurface()->IsATypeOf(iSurface)) continue;
      if (iSurface != YaxGeometryType::Plane || face->GetCentroid().GetZ() > kHeight / 2) return manifold;
    }
    return nullptr;
  }
  // The face cell itself, without its manifold.
  const YaxGeometry* TopFace() const {
    const YaxCellManifold* manifold = FaceManifold(YaxGeometryType::Plane);
    return manifold ? manifold->GetFirstCell() : nullptr;
  }
  // The vertex of the seam at z = 0.
  YaxVertex* BottomVertex() const {
    YaxListPtrYaxVertex vertices;
    body->GetVertices(vertices);
    for (YaxVertex* vertex : vertices)
      if (std::abs(vertex->GetPoint()->GetCoordinates().GetZ()) < 1e-12) return vertex;
    return nullptr;
  }
  // Takes the circular edge centred at z = 10. The type test must come before the cast, because
  // the straight seam edge is in the list too, and the bottom circle drops out with its centre at
  // z = 0.
  YaxEdge* TopRim() const {
    YaxListPtrYaxEdge edges;
    body->GetEdges(edges);
    for (YaxEdge* edge : edges) {
      const YaxCurve* curve = edge->GetEdgeCurve()->GetCurve3D();
      if (curve->IsATypeOf(YaxGeometryType::Circle) &&
          std::abs(static_cast<const YaxCircle*>(curve)->GetCenter().GetZ() - kHeight) < 1e-9)
        return edge;
    }
    return nullptr;
  }
};

YaxMathTransformation Translation(double iX, double iY, double iZ) {
  return YaxMathTransformation(YaxMathVector(iX, iY, iZ));
}
YaxMathTransformation RotationAboutZ(double iDegrees) {
  return YaxMathTransformation(iDegrees * std::numbers::pi / 180,
                               YaxMathLine(YaxMathPoint(0, 0, 0), YaxMathVector(0, 0, 1)));
}

// Names the geometry instead of pointing to it, since the parameters are made before a test body
// has built its scene.
struct InPlaceCase {
  const char* geometry;
  YaxMathTransformation transformation;
  bool inPlace;
};

// GoogleTest finds this by argument-dependent lookup and prints the case readably in a failure
// message.
void PrintTo(const InPlaceCase& iCase, std::ostream* oStream) {
  *oStream << iCase.geometry << (iCase.inPlace ? " in place" : " moved");
}

class TransformationInPlace : public testing::TestWithParam<InPlaceCase> {};

TEST_P(TransformationInPlace, FollowsTheSymmetriesOfTheGeometry) {
  CylinderScene scene;
  const std::string name = GetParam().geometry;
  const YaxGeometry* geometry =
      name == "side"     ? static_cast<YaxGeometry*>(scene.FaceManifold(YaxGeometryType::Cylinder))
      : name == "top"    ? static_cast<YaxGeometry*>(scene.FaceManifold(YaxGeometryType::Plane))
      : name == "rim"    ? static_cast<YaxGeometry*>(scene.TopRim())
      : name == "face"   ? scene.TopFace()
      : name == "vertex" ? static_cast<YaxGeometry*>(scene.BottomVertex())
                         : nullptr;
  // Only "none" may stand for a null geometry. Without this check a misspelt name or a failed
  // search would be judged as null, and a case that expects "moved" could pass for the wrong
  // reason.
  if (name != "none") {
    ASSERT_TRUE(geometry) << name;
  }
  EXPECT_EQ(YaxVariationalUtilities::IsTranformationInDOS(GetParam().transformation, geometry),
            GetParam().inPlace);
}

// Manifolds are judged by their whole surface, not by the trimmed face: sliding the side by 7
// along its axis, or the top by (3, 4) within its plane, counts as in place. The rim has no such
// freedom along z, so the same slide by 7 moves it.
INSTANTIATE_TEST_SUITE_P(Cylinder, TransformationInPlace,
                         testing::Values(InPlaceCase{"side", Translation(0, 0, 7), true},
                                         InPlaceCase{"side", RotationAboutZ(30), true},
                                         InPlaceCase{"side", Translation(0.1, 0, 0), false},
                                         InPlaceCase{"top", Translation(3, 4, 0), true},
                                         InPlaceCase{"top", Translation(0, 0, 1), false},
                                         InPlaceCase{"rim", RotationAboutZ(30), true},
                                         InPlaceCase{"rim", Translation(0, 0, 7), false},
                                         // A bare face is in place only under the identity.
                                         InPlaceCase{"face", Translation(3, 4, 0), false},
                                         // A vertex stays within the resolution, strictly.
                                         InPlaceCase{"vertex", Translation(0, 0, kResolution / 2), true},
                                         InPlaceCase{"vertex", Translation(0, 0, kResolution), false},
                                         InPlaceCase{"none", YaxMathTransformation(), true},
                                         InPlaceCase{"none", Translation(0, 0, 7), false}),
                         [](const testing::TestParamInfo<InPlaceCase>& iInfo) {
                           // The index keeps the names unique where cases share a geometry, as in
                           // side0, side1 and side2.
                           return std::string(iInfo.param.geometry) + std::to_string(iInfo.index);
                         });

TEST(TransformationLayout, GivesTheRowsAndTheTranslation) {
  // The product rotates first and translates second, so the expected vector is (1, 2, 3) itself.
  // In the other order the rotation would turn it into (-2, 1, 3).
  const YaxMathTransformation map = Translation(1, 2, 3) * RotationAboutZ(90);
  double matrix[3][3] = {};
  double vector[3] = {};
  YaxVariationalUtilities::Convert(map, matrix, vector);
  // A quarter turn is not symmetric, so a transposed layout would put the -1 at [1][0] and fail.
  const double rows[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(matrix[i][j], rows[i][j], 1e-12) << i << j;
    EXPECT_NEAR(vector[i], i + 1.0, 1e-12);
  }
}

}  // namespace
