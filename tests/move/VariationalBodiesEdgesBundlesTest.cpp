// The model's records beside its entities: variational bodies, multi-edges and mirror bundles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <memory>
#include <vector>

#include "YaxBody.h"
#include "YaxGeoFactory.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxTopData.h"
#include "YaxUnicodeString.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVarMultiEdge.h"
#include "entities/YaxVariationalBody.h"
#include "entities/YaxVariationalBundleConstraint.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

using ::testing::ElementsAre;

// Checks three kinds of records kept beside the model's geometries: numbered bodies with their
// match results, chains of edges, and bundles of mirrored pairs. The fixture supplies an empty
// model, points inserted as construction geometries and symmetry constraints over them; the chain
// test needs only a factory. The bundle tests turn on ownership: a symmetry that the bundle
// records is released to it, while a duplicate stays with the test. Lists here count from 1.
class EmptyModel : public ::testing::Test {
 protected:
  YaxVariationalInternalGeometry* Point(double iX) {
    const double coordinates[6] = {iX, 0, 0, 0, 0, 0};
    const double parameters[2] = {0, 0};
    // A local that only serves the constructor below; the geometry built from it outlives it.
    const VarTezGeometry shadow(&model, YaxTezType::Point, coordinates, parameters);
    auto* point =
        new YaxVariationalInternalGeometry(&model, &shadow, YaxVariationalInternalGeometry::kConstruction);
    model.InsertConstructionGeometry(point);
    return point;
  }
  // A symmetry of a and b about the plane, as the model makes them.
  static std::unique_ptr<YaxVariationalInternalConstraint> Symmetry(YaxVariationalModel& ioModel,
                                                                    YaxVariationalBaseGeometry* iA,
                                                                    YaxVariationalBaseGeometry* iB,
                                                                    YaxVariationalBaseGeometry* iPlane) {
    // The solver constraint and the internal constraint take their supports in the same order,
    // with the plane third. Swapping them in one of the two would make another geometry the
    // mirror.
    auto tie = std::make_unique<VarTezConstraint>(YaxTezType::Symmetry, iA->GetVarTezGeometry(),
                                                  iB->GetVarTezGeometry(), iPlane->GetVarTezGeometry());
    return std::make_unique<YaxVariationalInternalConstraint>(&ioModel, std::move(tie), iA, iB, iPlane);
  }

  YaxGeoFactory factory;
  YaxTopData topData;
  // Declared after the factory and the top data because it is built from their addresses and must
  // be destroyed before them.
  YaxVariationalModel model{&factory, &topData};
};

using VariationalBodies = EmptyModel;

TEST_F(VariationalBodies, AreNumberedInOrderAndReportTheirMatchResult) {
  YaxBody* first = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  YaxBody* second = YaxCreateBodyFromShape(factory, BRepPrimAPI_MakeBox(2, 2, 2).Shape());
  // Construction alone registers the body: the model hands out the index and counts 2 at the end
  // without a separate insertion.
  auto* a = new YaxVariationalBody(&model, first, nullptr);
  auto* b = new YaxVariationalBody(&model, second, nullptr);
  EXPECT_EQ(a->GetIndex(), 0);
  EXPECT_EQ(b->GetIndex(), 1);
  EXPECT_EQ(a->GetCurrentBody(), first);
  EXPECT_FALSE(a->HasResultBody());
  a->SetResultBody(second);
  // The result replaces the input as the current body, while the input stays available under its
  // own name.
  EXPECT_EQ(a->GetCurrentBody(), second);
  EXPECT_EQ(a->GetInputBody(), first);
  EXPECT_NE(a->GetJournal(), nullptr);
  EXPECT_EQ(model.NumberOfVariationalBodies(), 2);
}

TEST(MultiEdge, ChainGivesItsInnerAndAllVertices) {
  YaxGeoFactory factory;
  const gp_Pnt p(0, 0, 0), q(10, 0, 0), r(10, 10, 0), s(20, 10, 0);
  // An open line of three edges and four vertices, in which only q and r join two edges.
  YaxBody* wire = YaxCreateBodyFromShape(factory, BRepBuilderAPI_MakePolygon(p, q, r, s).Shape());
  YaxListPtrYaxCell cells;
  wire->GetCells(1, cells);
  ASSERT_EQ(cells.Size(), 3);
  YaxListPtrYaxEdge chain;
  for (YaxCell* cell : cells) chain.Append(static_cast<YaxEdge*>(cell));
  // Starts from the first edge alone. The mixed list then offers three edges and four vertices, of
  // which two edges are new, so the chain ends with three.
  YaxVarMultiEdge edges(chain[1], YaxListPtrYaxEdge{chain[1]}, wire);
  // Cells that are not edges, and edges already in the chain, are left out.
  YaxListPtrYaxCell mixed;
  YaxListPtrYaxCell vertices;
  for (YaxCell* cell : cells) mixed.Append(cell);
  wire->GetCells(0, vertices);
  mixed.Append(vertices);
  edges.AddEdgesOfCells(mixed);
  EXPECT_EQ(edges.GetNumberOfEdges(), 3);

  YaxListPtrYaxVertex inner;
  edges.GetInnerVertices(inner);
  YaxListPtrYaxVertex all;
  edges.GetAllVertices(all);
  EXPECT_EQ(inner.Size(), 2);
  EXPECT_EQ(all.Size(), 4);
  for (YaxVertex* vertex : inner) {
    const gp_Pnt at(vertex->GetMathPoint().GetX(), vertex->GetMathPoint().GetY(), 0);
    EXPECT_TRUE(at.IsEqual(q, 1e-9) || at.IsEqual(r, 1e-9));
  }
  YaxListPtrYaxGeometry geometries;
  YaxListPtrYaxBody bodies;
  edges.GetEquivalentGeometries(geometries, bodies);
  EXPECT_EQ(geometries.Size(), 3);
  // Bodies run parallel to the geometries, one entry for each edge, so the same wire appears three
  // times.
  EXPECT_THAT(bodies.Items(), ElementsAre(wire, wire, wire));
}

using MirrorBundle = EmptyModel;

TEST_F(MirrorBundle, RecordsEachPairOnceWhicheverWayItComes) {
  auto* bundle = new YaxVariationalBundleConstraint(&model, nullptr, nullptr, nullptr);
  YaxVariationalInternalGeometry* plane = Point(0);
  YaxVariationalInternalGeometry* a = Point(-1);
  YaxVariationalInternalGeometry* b = Point(1);
  const int before = model.NumberOfImplicitConstraints();
  auto first = Symmetry(model, a, b, plane);
  auto again = Symmetry(model, a, b, plane);
  auto reversed = Symmetry(model, b, a, plane);
  // Only the first symmetry is released to the bundle. The other two describe a pair already
  // recorded and are passed without giving them up, so the bundle must not take them over: they
  // would be deleted twice.
  bundle->AddPairSymmetryConstraint(first.release());
  bundle->AddPairSymmetryConstraint(again.get());
  bundle->AddPairSymmetryConstraint(reversed.get());
  EXPECT_EQ(bundle->NumberOfPairs(), 1);
  EXPECT_EQ(model.NumberOfImplicitConstraints(), before + 1);
  YaxVariationalBaseGeometry* image = nullptr;
  // The pair was recorded from a to b and is asked for from b, so the lookup has to work both
  // ways.
  bundle->GetImage(b, image);
  EXPECT_EQ(image, a);
  EXPECT_TRUE(bundle->ArePaired(a, b));
  EXPECT_FALSE(bundle->ArePaired(a, plane));
  YaxVariationalBaseGeometry* mirrorPlane = plane;
  EXPECT_FALSE(bundle->GetMirrorPlane(mirrorPlane));
  delete bundle;
}

TEST_F(MirrorBundle, FindsItsOwnSymmetriesInEitherOrderAndListsThemFirst) {
  YaxVariationalBundleConstraint bundle(&model, nullptr, nullptr, nullptr);
  YaxVariationalInternalGeometry* plane = Point(0);
  YaxVariationalInternalGeometry* a = Point(-1);
  YaxVariationalInternalGeometry* b = Point(1);
  YaxVariationalInternalGeometry* c = Point(2);
  YaxVariationalInternalConstraint* pair = Symmetry(model, c, a, plane).release();
  bundle.AddPairSymmetryConstraint(pair);
  YaxVariationalInternalConstraint* owned = Symmetry(model, a, b, plane).release();
  bundle.AddOwnedSymmetryConstraint(owned);
  // The symmetry was stored as a, b and is asked for as b, a: the two sides may be swapped, the
  // plane may not.
  EXPECT_TRUE(bundle.HasSymmetryConstraint(b, a, plane));
  EXPECT_FALSE(bundle.HasSymmetryConstraint(a, b, c));
  // This pair is recorded, but as a pair symmetry. The query looks only at the symmetries that the
  // bundle owns.
  EXPECT_FALSE(bundle.HasSymmetryConstraint(a, c, plane));
  YaxListPtrYaxVariationalInternalConstraint listed;
  bundle.GetSymmetryConstraints(listed);
  // The owned symmetry comes first although it was added last.
  EXPECT_THAT(listed.Items(), ElementsAre(owned, pair));
}

TEST(ParameterMagnitude, NamesLengthsAndAngles) {
  const struct {
    int type;
    const char* magnitude;
  } cases[] = {{6, "LENGTH"}, {7, "ANGLE"}, {0, ""}};
  for (const auto& c : cases) {
    // Starts from another text, so a conversion that leaves its output alone is noticed.
    YaxUnicodeString magnitude("unset");
    ConvertVarParameterTypeToKnowledgeMagnitude(static_cast<YaxVarParameterType>(c.type), magnitude);
    EXPECT_EQ(magnitude, YaxUnicodeString(c.magnitude)) << c.type;
  }
}

}  // namespace
