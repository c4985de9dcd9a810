// Static queries on face sets, wires and edges.

#include <gtest/gtest.h>

#include "TopologyShapes.h"
#include "YaxNoxDiagnosis.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"

using namespace torvane_test;

// Builds small bodies from boxes, cylinders, sheets, fillets and wires and checks what the static
// topology helpers say about them, mostly by counts that follow from the shape itself. Queries
// write their answers into lists or reference arguments that the caller passes in, and the tests
// read those afterwards. Each test builds its own shapes, so no state carries over from one to the
// next.
TEST(TopTools, BorderEdgesAreUsedOnceAndNeverSeams) {
  Adopted box(Box());
  Adopted cylinder(Cylinder());
  YaxListPtrYaxFace all, one, edgesFaces;
  box.body->GetFaces(all);
  // The pointer lists count from 1, so this is the first face, while the vectors returned by Cells
  // and Manifolds count from 0.
  one.Append(all[1]);
  YaxListPtrYaxEdge border, closed;
  YaxTopTools::GetBorderEdges(one, border, edgesFaces);
  EXPECT_EQ(border.Size(), 4);
  EXPECT_EQ(edgesFaces.Size(), 4);
  // With all six faces in the list each of the 12 edges is used twice, so nothing is left as
  // border. With one face alone its 4 edges were each used once.
  YaxTopTools::GetBorderEdges(all, closed, edgesFaces);
  EXPECT_TRUE(closed.IsEmpty()) << "a closed shell has no border";
  YaxListPtrYaxFace lateral;
  cylinder.FaceManifoldOn(YaxGeometryType::Cylinder)->GetFaces(lateral);
  YaxListPtrYaxEdge rims;
  YaxGMDirectEditUtilities::GetBorders(lateral, rims);
  // The lateral face uses its seam twice, so the seam drops out by the same count and only the two
  // circles remain.
  ASSERT_EQ(rims.Size(), 2);
  for (YaxEdge* rim : rims) EXPECT_EQ(YaxTezGMTools::GetCanonicity(rim), YaxTezGMGeoType_Circle);
}

TEST(TopTools, CommonCellsAndFacesRoundAVertex) {
  Adopted box(Box());
  Adopted sheet(RectangularSheet());
  const auto faces = box.Manifolds(2);
  YaxListPtrYaxCell shared;
  // The third argument is the dimension of the cells wanted: 1 for edges, 0 for vertices. The test
  // relies on faces 0 and 2 being neighbours, which share one edge and its two ends; opposite
  // faces would share nothing.
  YaxGMDirectEditUtilities::GetCommonCells(faces[0], faces[2], 1, shared);
  YaxListPtrYaxCell vertices;
  YaxGMDirectEditUtilities::GetCommonCells(faces[0], faces[2], 0, vertices);
  EXPECT_EQ(shared.Size(), 1);
  EXPECT_EQ(vertices.Size(), 2);
  const auto borders = sheet.Manifolds(1);
  ASSERT_EQ(borders.size(), 4u);
  int touching = 0;
  for (std::size_t k = 1; k < borders.size(); ++k) {
    YaxListPtrYaxCell edges, corner;
    YaxGMDirectEditUtilities::GetCommonCells(borders[0], borders[k], 1, edges);
    YaxGMDirectEditUtilities::GetCommonCells(borders[0], borders[k], 0, corner);
    // Two different sides of the sheet never have an edge in common, so only the query for
    // dimension 0 can find a contact.
    EXPECT_TRUE(edges.IsEmpty());
    touching += corner.Size();
  }
  EXPECT_EQ(touching, 2) << "a side meets two of the other three at one corner each";
  YaxListPtrYaxFace round;
  // Three faces of a box meet at a corner. The list is used again below as the filled side of a
  // query whose other side is empty.
  YaxGMDirectEditUtilities::GetAdjacentFaces(nullptr, box.Cells<YaxVertex>(0).front(), round);
  EXPECT_EQ(round.Size(), 3);
  YaxListPtrYaxEdge common;
  YaxListPtrYaxFace none;
  YaxGMDirectEditUtilities::GetCommonBoundingEdges(round, none, common);
  EXPECT_TRUE(common.IsEmpty());
}

TEST(TopTools, SmoothEdgesAreThoseOfTheFilletOnly) {
  Adopted rounded(BoxWithRoundedEdge());
  Adopted sheet(RectangularSheet());
  int smooth = 0;
  for (YaxEdge* edge : rounded.Cells<YaxEdge>(1)) {
    YaxListPtrYaxFace faces;
    edge->GetFaces(faces);
    if (YaxGMDirectEditUtilities::IsSmoothEdge(nullptr, edge, faces[1], rounded.body)) ++smooth;
  }
  // The fillet runs tangentially into its two neighbouring planes along two straight edges. The
  // arcs at its ends meet the end faces at a right angle and stay sharp, as do the untouched box
  // edges.
  EXPECT_EQ(smooth, 2);
  // A side of the sheet bounds a single face, so there is no second face it could join smoothly.
  YaxEdge* free = sheet.Cells<YaxEdge>(1).front();
  EXPECT_FALSE(
      YaxGMDirectEditUtilities::IsSmoothEdge(nullptr, free, sheet.Cells<YaxFace>(2).front(), sheet.body));
}

TEST(TopTools, SenseTimesOrientationRunsTheWireOneWay) {
  Adopted wire(Polyline());
  YaxEdge* middle = wire.Cells<YaxEdge>(1)[1];
  YaxListPtrYaxEdge members;
  int orientation = 0;
  ASSERT_EQ(YaxTopTools::GetBoundedDomains(middle, wire.body, members, orientation), 1);
  ASSERT_EQ(members.Size(), 3);
  std::vector<std::pair<YaxMathPoint, YaxMathPoint>> runs;
  for (YaxEdge* edge : members) {
    YaxListPtrYaxEdge again;
    int own = 0;
    // The orientation belongs to the edge asked about, so every member is queried again for its
    // own value.
    ASSERT_EQ(YaxTopTools::GetBoundedDomains(edge, wire.body, again, own), 1);
    // The direction of the edge's curve, walked as the wire walks it.
    const YaxMathPoint a = edge->GetStartVertex()->GetMathPoint(), b = edge->GetEndVertex()->GetMathPoint();
    // An edge that runs against the wire has its ends swapped. Afterwards each pair reads from
    // where the wire enters the edge to where it leaves.
    runs.push_back(own == 1 ? std::pair{a, b} : std::pair{b, a});
    EXPECT_TRUE(YaxTezGMTools::IsInAWire(edge));
  }
  // This holds only if the members come back in wire order and their orientations agree: the end
  // of one run must be the start of the next.
  for (std::size_t k = 1; k < runs.size(); ++k) EXPECT_LT(runs[k - 1].second.DistanceTo(runs[k].first), 1e-9);
  // A bare edge is a wire of its own, run along its own direction.
  Adopted bare(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(5, 0, 0)).Shape());
  YaxListPtrYaxEdge alone;
  orientation = 0;
  ASSERT_EQ(YaxTopTools::GetBoundedDomains(bare.Cells<YaxEdge>(1).front(), bare.body, alone, orientation), 1);
  EXPECT_EQ(alone.Size(), 1);
  EXPECT_EQ(orientation, 1);
  Adopted sheet(RectangularSheet());
  // An edge that bounds a face belongs to no wire, so the count of domains is 0 and not an error
  // code.
  EXPECT_EQ(YaxTopTools::GetBoundedDomains(sheet.Cells<YaxEdge>(1).front(), sheet.body, members, orientation),
            0);
  EXPECT_FALSE(YaxTezGMTools::IsInAWire(sheet.Cells<YaxEdge>(1).front()));
  EXPECT_FALSE(YaxTezGMTools::IsNonLineic(wire.body));
  EXPECT_TRUE(YaxTezGMTools::IsNonLineic(sheet.body));
}

TEST(TopTools, ExtrapolationLengthensTheReportedCurveOnly) {
  Adopted sheet(RectangularSheet(50, 30));
  YaxCellManifold* border = sheet.Manifolds(1).front();
  YaxEdge* edge = static_cast<YaxEdge*>(border->GetFirstCell());
  YaxCurve* curve = nullptr;
  int sense = 0;
  ASSERT_EQ(YaxTezGMTools::GetEdgeCanonicity(edge, curve, sense), YaxTezGMGeoType_Line);
  ASSERT_EQ(curve->GetType(), YaxGeometryType::PLine) << "the reported curve of a planar face";
  YaxCrvParam start, end;
  edge->GetParams(start, end);
  // The limits and the end point are taken before the call because the extrapolation changes this
  // same curve object in place.
  const YaxCrvLimits before = curve->GetLimits();
  const YaxMathPoint last = curve->GetPoint(before.GetLastParam());
  ASSERT_EQ(YaxTezGMTools::ExtrapolCurve(nullptr, border, sheet.body, before.GetLastParam(), 5.0, 1), S_OK);
  EXPECT_EQ(curve->GetLimits().GetFirstParam(), before.GetFirstParam());
  // The 5.0 passed in is a length in space: the new end lies 5 beyond the old one, while the first
  // parameter stays put.
  EXPECT_NEAR(curve->GetPoint(curve->GetLimits().GetLastParam()).DistanceTo(last), 5.0, 1e-9);
  YaxCrvParam startAfter, endAfter;
  edge->GetParams(startAfter, endAfter);
  // The edge keeps its own parameter range, so its vertices still match although the curve below
  // it is now longer.
  EXPECT_EQ(startAfter.GetParam(), start.GetParam());
  EXPECT_EQ(endAfter.GetParam(), end.GetParam());
  EXPECT_EQ(YaxTezGMTools::ExtrapolCurve(nullptr, border, sheet.body, 0.0, 0.0, 0), S_OK)
      << "length 0 is legal";
  // A face manifold has no border curve to lengthen, so it is refused.
  EXPECT_EQ(YaxTezGMTools::ExtrapolCurve(nullptr, sheet.Manifolds(2).front(), sheet.body, 0.0, 1.0, 0),
            E_FAIL);
}

TEST(TopTools, EdgeCurvesListTheirCurvesOnceEach) {
  Adopted box(Box());
  Adopted cylinder(Cylinder());
  const std::pair<YaxEdge*, int> cases[] = {
      {box.Cells<YaxEdge>(1).front(), 3},  // the line and a p-curve on each of two planes
      {[&] {
         for (YaxEdge* edge : cylinder.Cells<YaxEdge>(1))
           if (edge->GetKind() == YaxEdgeKind::Inner) return edge;
         // The cast gives both returns of the lambda the same type, which return type deduction
         // requires. A null result is caught by the ASSERT_NE in the loop.
         return static_cast<YaxEdge*>(nullptr);
       }(),
       2},  // a seam: the line and one p-curve, however often the face uses it
  };
  for (const auto& [edge, count] : cases) {
    ASSERT_NE(edge, nullptr);
    YaxEdgeCurveIterator curves(edge->GetEdgeCurve());
    std::vector<YaxCurve*> seen;
    while (YaxCurve* curve = curves.Next()) seen.push_back(curve);
    ASSERT_EQ(static_cast<int>(seen.size()), count);
    // The iterator hands out the 3D curve first, and the p-curves after it name that curve as
    // their reference.
    EXPECT_EQ(seen.front(), edge->GetEdgeCurve()->GetCurve3D());
    YaxCrvParam start, end;
    edge->GetParams(start, end);
    for (YaxCurve* curve : seen) {
      EXPECT_EQ(curve->GetReferenceCurve(), seen.front());
      EXPECT_LT(curve->GetPoint(start.GetParam()).DistanceTo(edge->GetStartVertex()->GetMathPoint()), 1e-7)
          << "all curves of an edge share its parameter";
    }
  }
}

TEST(TopTools, JournalsAndDiagnosesKeepTheirCells) {
  Adopted box(Box());
  const auto faces = box.Cells<YaxCell>(2);
  YaxNoxJournalList journal;
  journal.AddReplacement(faces[0], YaxListPtrYaxCell{faces[1], faces[2]});
  // A null original means the cells come from nothing, which the journal records as Created.
  journal.AddReplacement(nullptr, YaxListPtrYaxCell{faces[3]});
  YaxNoxJournalList copy;
  copy.Fill(journal);
  // Filling a list from itself doubles it, here from 2 entries to 4, so Fill must cope with a
  // source that grows while it is read.
  copy.Fill(copy);
  EXPECT_EQ(copy.GetEntries().size(), 4u);
  YaxListPtrYaxCell images;
  journal.GetImages(faces[0], images);
  // One original may have several images, and they come back in the order in which they were
  // given.
  EXPECT_EQ(images, (YaxListPtrYaxCell{faces[1], faces[2]}));
  EXPECT_EQ(journal.GetEntries()[1].event, YaxNoxJournalList::Event::Created);
  const YaxTopData data(nullptr, &journal);
  EXPECT_EQ(data.GetJournal(), &journal);

  YaxNoxDiagnosis* diagnosis = new YaxVariationalDiagnosis("NotConsistent", "Torvane");
  EXPECT_EQ(YaxGMBaseInfra::SetLocationToError(nullptr, &box.factory, diagnosis,
                                               YaxListPtrYaxCell{faces[4], nullptr}, {}, {}),
            S_OK);
  // The null in the cell list is skipped without failing the call, so just the one real face is
  // located.
  EXPECT_EQ(diagnosis->GetLocatedCells(), (YaxListPtrYaxCell{faces[4]}));
  // The diagnosis still belongs to the caller after the call and has to be released here.
  diagnosis->Release();
  YaxNoxDiagnosis* none = nullptr;
  EXPECT_EQ(
      YaxGMBaseInfra::SetLocationToError(nullptr, &box.factory, none, YaxListPtrYaxCell{faces[4]}, {}, {}),
      E_FAIL);
}
