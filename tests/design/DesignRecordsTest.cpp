// Mirror images, the cell tracker and the record of design changes.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "DesignShapes.h"
#include "YaxGlobalDRepModification.h"
#include "YaxMathStream.h"
#include "YaxPGMLiveMirrorUtilities.h"
#include "YaxRuxLiveRelations.h"
#include "YaxRuxLiveServices.h"
#include "YaxTransientCellTracker.h"

using namespace torvane_test;

// A plane at x = 50 sends a point at x to 2 * 50 - x, which is the 100 - x checked below for
// vertices and edge midpoints. Results are compared by pointer, so the image has to be the body's
// own cell and not an equal copy.
TEST(DesignMirror, ImagesAreFoundGeometricallyAndTheImageOfTheImageIsTheSubject) {
  DesignScene box(Box(100, 60, 40));
  YaxRuxLiveServices relations(&box.factory);
  YaxGMMirror& plane = *relations.AddMirror(YaxMathPlane(YaxMathPoint(50, 0, 0), YaxMathVector(1, 0, 0)));
  // The utilities receive the address of relations below. Being declared later, they are destroyed
  // first, so that address stays valid for their whole life.
  std::unique_ptr<YaxPGMLiveMirrorUtilities> mirrors(YaxPGMCreateGMLiveMirrorUtilities(box.body, nullptr));
  mirrors->SetRelationServices(&relations);
  mirrors->SetWorkBodies({box.body});

  // FaceAt takes an axis index and a coordinate: (0, 100) is the face at x = 100 and (2, 40) the
  // top at z = 40.
  YaxCellManifold* left = box.ManifoldOf(box.FaceAt(0, 0));
  YaxCellManifold* right = box.ManifoldOf(box.FaceAt(0, 100));
  YaxCellManifold* top = box.ManifoldOf(box.FaceAt(2, 40));
  const struct {
    YaxCellManifold* subject;
    YaxCellManifold* image;
  } faces[] = {{left, right}, {right, left}, {top, top}};  // the plane cuts the top in half
  for (const auto& c : faces) {
    // Both outputs start at null in each round, so an answer left over from the previous face
    // cannot satisfy the checks.
    YaxCellManifold* image = nullptr;
    YaxBody* imageBody = nullptr;
    ASSERT_EQ(mirrors->GetMirrorCellManifold(c.subject, box.body, &plane, image, imageBody), 0);
    EXPECT_EQ(image, c.image);
    EXPECT_EQ(imageBody, box.body);
  }
  // Edges and vertices: a corner at x = 0 goes to the corner at x = 100, and back.
  YaxListPtrYaxVertex vertices;
  box.body->GetVertices(vertices);
  for (YaxVertex* vertex : vertices) {
    YaxCell* image = nullptr;
    YaxBody* imageBody = nullptr;
    ASSERT_EQ(mirrors->GetMirrorCell(vertex, box.body, &plane, image, imageBody), 0);
    ASSERT_NE(image, nullptr);
    const YaxMathPoint p = vertex->GetMathPoint(), q = static_cast<YaxVertex*>(image)->GetMathPoint();
    EXPECT_NEAR(q.GetX(), 100 - p.GetX(), 1e-9);
    EXPECT_NEAR(q.GetY(), p.GetY(), 1e-9);
    YaxCell* back = nullptr;
    ASSERT_EQ(mirrors->GetMirrorCell(image, box.body, &plane, back, imageBody), 0);
    // Mirroring twice must lead back to the very same vertex object, not merely to one at the same
    // place.
    EXPECT_EQ(back, vertex);
  }
  YaxListPtrYaxEdge edges;
  box.body->GetEdges(edges);
  for (YaxEdge* edge : edges) {
    YaxCell* image = nullptr;
    YaxBody* imageBody = nullptr;
    ASSERT_EQ(mirrors->GetMirrorCell(edge, box.body, &plane, image, imageBody), 0);
    ASSERT_NE(image, nullptr);
    // Only x is compared here. An edge running along x has its midpoint at 50, and 100 - 50 = 50,
    // so it may be its own image.
    EXPECT_NEAR(static_cast<YaxEdge*>(image)->GetMiddlePoint().GetX(), 100 - edge->GetMiddlePoint().GetX(),
                1e-9);
  }
  // An off-centre plane has no image for the side faces: a normal answer.
  YaxGMMirror& off = *relations.AddMirror(YaxMathPlane(YaxMathPoint(30, 0, 0), YaxMathVector(1, 0, 0)));
  // The outputs start non-null on purpose. The plane at x = 30 would send the face at x = 0 to x =
  // 60, where the box has no face, so the call must return 0 and also clear both pointers.
  YaxCellManifold* none = left;
  YaxBody* noBody = box.body;
  ASSERT_EQ(mirrors->GetMirrorCellManifold(left, box.body, &off, none, noBody), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(noBody, nullptr);
}

TEST(DesignMirror, CurvedFacesAndHolesInsideThemDoNotCount) {
  // The plate's holes are at x = 5 and x = 15; a plane at x = 10 swaps them.
  DesignScene plate(PlateWithHoles(4));
  // No body and no relation services are given here: the body arrives through SetWorkBodies and
  // the plane is passed directly to each query.
  std::unique_ptr<YaxPGMLiveMirrorUtilities> mirrors(YaxPGMCreateGMLiveMirrorUtilities(nullptr, nullptr));
  mirrors->SetWorkBodies({plate.body});
  YaxRuxLiveServices relations(&plate.factory);
  YaxGMMirror* plane = relations.AddMirror(YaxMathPlane(YaxMathPoint(10, 0, 0), YaxMathVector(1, 0, 0)));
  // Finds a hole wall by its centre. The plate runs from z = 0 to z = 5, so the tight test for z =
  // 2.5 rules out the top and bottom faces, while 1.5 in x and y is far less than the 10 between
  // neighbouring holes.
  auto hole = [&](double x, double y) {
    return plate.ManifoldOf(plate.Face([&](const YaxMathPoint& c) {
      return std::abs(c.GetX() - x) < 1.5 && std::abs(c.GetY() - y) < 1.5 && std::abs(c.GetZ() - 2.5) < 1e-6;
    }));
  };
  YaxCellManifold* image = nullptr;
  YaxBody* body = nullptr;
  // 2 * 10 - 5 = 15 with y unchanged, so the hole at (5, 15) goes to the one at (15, 15).
  ASSERT_EQ(mirrors->GetMirrorCellManifold(hole(5, 15), plate.body, plane, image, body), 0);
  EXPECT_EQ(image, hole(15, 15));
  // The top face with its four holes is its own image.
  ASSERT_EQ(
      mirrors->GetMirrorCellManifold(plate.ManifoldOf(plate.FaceAt(2, 5)), plate.body, plane, image, body),
      0);
  EXPECT_EQ(image, plate.ManifoldOf(plate.FaceAt(2, 5)));
}

TEST(DesignMirror, PlacedBodiesMirrorTheirCurvedFacesToo) {
  // A cylinder placed by a location, not copied: a plane through its axis mirrors each face onto itself.
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(15, -7, 3));
  TopoDS_Shape placed = Cylinder();
  // Move only changes the location of the shape; the geometry underneath keeps its old
  // coordinates. A search that ignored the location would look 15 away from the plane in x.
  placed.Move(TopLoc_Location(shift));
  DesignScene cylinder(placed);
  YaxRuxLiveServices relations(&cylinder.factory);
  // The normal runs along x, so only x = 15 of the point matters; that is the shifted axis of the
  // cylinder.
  YaxGMMirror* plane = relations.AddMirror(YaxMathPlane(YaxMathPoint(15, -7, 0), YaxMathVector(1, 0, 0)));
  std::unique_ptr<YaxPGMLiveMirrorUtilities> mirrors(
      YaxPGMCreateGMLiveMirrorUtilities(cylinder.body, nullptr));
  mirrors->SetWorkBodies({cylinder.body});
  const auto faces = cylinder.Manifolds(2);
  // One curved wall and two flat ends.
  ASSERT_EQ(faces.size(), 3u);
  for (YaxCellManifold* face : faces) {
    YaxCellManifold* image = nullptr;
    YaxBody* body = nullptr;
    ASSERT_EQ(mirrors->GetMirrorCellManifold(face, cylinder.body, plane, image, body), 0);
    EXPECT_EQ(image, face);
  }
}

TEST(DesignTracker, DeclaredReplacementsTranslateAndEverythingElseMapsToItself) {
  YaxGeoFactory factory;
  YaxBody* before = YaxCreateBodyFromShape(factory, Box());
  // An equal box but a separate body, so old and now share no cells and a pointer comparison tells
  // a translated cell from an untranslated one.
  YaxBody* after = YaxCreateBodyFromShape(factory, Box());
  YaxBody* lost = YaxCreateBodyFromShape(factory, RectangularSheet());
  YaxListPtrYaxFace old, now;
  before->GetFaces(old);
  after->GetFaces(now);
  YaxTransientCellTracker tracker;
  ASSERT_EQ(tracker.DeclareBody(before, after), 0);
  ASSERT_EQ(tracker.DeclareBody(lost, nullptr), 0);
  // One orientation for each new cell: now[1] keeps its sense and now[2] is reversed.
  ASSERT_EQ(tracker.DeclareCell(old[1], before, {now[1], now[2]}, after, {1, -1}), 0);  // split
  ASSERT_EQ(tracker.DeclareCell(old[2], before, {}, after), 0);                         // deleted
  // The cell still maps to itself, but its orientation is reported as -1.
  ASSERT_EQ(tracker.DeclareReversed(now[3], after), 0);
  // One cell and one orientation agree in number; the value 2 is what sets this call apart from
  // the accepted ones, which use 1 and -1.
  EXPECT_LT(tracker.DeclareCell(old[3], before, {now[1]}, after, {2}), 0);

  EXPECT_EQ(tracker.GetCurrentBody(before), after);
  // A body declared lost gives null, unlike an undeclared one such as after, which gives itself.
  EXPECT_EQ(tracker.GetCurrentBody(lost), nullptr);
  EXPECT_EQ(tracker.GetCurrentBody(nullptr), nullptr);
  EXPECT_EQ(tracker.GetCurrentBody(after), after);

  YaxListPtrYaxGeometry cells;
  YaxListPtrYaxBody bodies;
  YaxRawCollint orientations;
  // old[1] yields now[1] and now[2], old[2] yields nothing, and now[3] and now[4] yield
  // themselves. Four cells go in and four come out only because the split makes up for the
  // deletion, so output positions do not match input positions.
  ASSERT_EQ(tracker.GetTranslatedCellList({old[1], old[2], now[3], now[4]}, {before, before, after, after},
                                          cells, bodies, &orientations),
            0);
  EXPECT_EQ(cells, (YaxListPtrYaxGeometry{now[1], now[2], now[3], now[4]}));
  EXPECT_EQ(bodies, (YaxListPtrYaxBody{after, after, after, after}));
  EXPECT_EQ(orientations, (YaxRawCollint{1, -1, -1, 1}));

  YaxListPtrYaxGeometry manifolds;
  YaxBody* body = nullptr;
  ASSERT_EQ(tracker.GetTranslatedCellManifoldList(old[1], before, manifolds, body), 0);
  EXPECT_EQ(manifolds, (YaxListPtrYaxGeometry{now[1]->GetCellManifold(), now[2]->GetCellManifold()}));
  YaxListPtrYaxGeometry gone;
  // The query takes a manifold as well as a face. A deleted cell is a successful answer with an
  // empty list, not an error.
  ASSERT_EQ(tracker.GetTranslatedCellManifoldList(old[2]->GetCellManifold(), before, gone, body), 0);
  EXPECT_TRUE(gone.IsEmpty());
  YaxListPtrYaxEdge edges;
  after->GetEdges(edges);
  YaxListPtrYaxGeometry itself;
  ASSERT_EQ(tracker.GetTranslatedCellManifoldList(edges[1], after, itself, body), 0);
  EXPECT_EQ(itself, YaxListPtrYaxGeometry{edges[1]});  // an edge between faces stands for itself

  YaxRuxLiveServices relations(&factory);
  YaxGMRelation* split = relations.AddFix({old[1]->GetCellManifold(), RuxLabelType::Skin, before});
  YaxGMRelation* deleted = relations.AddFix({old[2]->GetCellManifold(), RuxLabelType::Skin, before});
  ASSERT_TRUE(split && deleted) << relations.GetLastError();
  YaxCellManifold* manifold = nullptr;
  // Supports count from 1. The support was split in two, and the single output gets the first
  // replacement.
  ASSERT_EQ(tracker.GetCellManifoldsSupport(split, 1, manifold, body), 0);
  EXPECT_EQ(manifold, now[1]->GetCellManifold());
  EXPECT_EQ(body, after);
  // Here a deleted support is an error, because there is no manifold to hand back; the list query
  // above could answer with an empty list.
  EXPECT_LT(tracker.GetCellManifoldsSupport(deleted, 1, manifold, body), 0);
  EXPECT_LT(tracker.GetCellManifoldsSupport(split, 2, manifold, body), 0);
  EXPECT_LT(tracker.GetCellManifoldsSupport(nullptr, 1, manifold, body), 0);

  // The record, read back, answers alike; one that names an unknown tag is refused.
  YaxMathStream stream;
  ASSERT_EQ(tracker.Stream(&factory, stream), 0);
  // Writing leaves the position at the end, so the stream must be rewound before it is read.
  stream.Rewind();
  std::unique_ptr<YaxTransientCellTracker> read(YaxTransientCellTracker::UnStream(&factory, nullptr, stream));
  ASSERT_NE(read, nullptr);
  YaxListPtrYaxGeometry again;
  YaxListPtrYaxBody againBodies;
  YaxRawCollint againOrientations;
  ASSERT_EQ(read->GetTranslatedCellList({old[1], old[2], now[3], now[4]}, {before, before, after, after},
                                        again, againBodies, &againOrientations),
            0);
  EXPECT_EQ(again, cells);
  EXPECT_EQ(againOrientations, orientations);
  EXPECT_EQ(read->GetCurrentBody(lost), nullptr);
  // Tags are looked up in the factory given to UnStream. This one holds none of the bodies, so
  // reading must give null instead of a partial tracker.
  YaxGeoFactory empty;
  stream.Rewind();
  EXPECT_EQ(YaxTransientCellTracker::UnStream(&empty, nullptr, stream), nullptr);
}

TEST(DesignGlobalModification, EntriesStreamByTagAndCompareWithinTolerance) {
  DesignScene box(Box());
  YaxCellManifold* face = box.ManifoldOf(box.FaceAt(0, 100));
  YaxCellManifoldGroup* group = nullptr;
  ASSERT_EQ(YaxDesignDeclarations::DeclareRigidBlock(box.live, Faces({box.FaceAt(2, 0)}), &group), 0);
  YaxGlobalDRepModification record;
  EXPECT_LT(record.AppendVector(nullptr, box.body, DraftPullingDirKey, YaxMathVector(0, 0, 1)), 0);
  // Both refused calls pass a null manifold. The count of 2 further down shows that they left no
  // entry behind.
  EXPECT_LT(record.AppendTransfo(nullptr, nullptr, PatternUnitaryTransfoKey, {}), 0);
  ASSERT_EQ(record.AppendVector(face, box.body, DraftPullingDirKey, YaxMathVector(0, 0, 1)), 0);
  // A null body is accepted as long as the manifold is given; the group itself serves as the
  // manifold.
  ASSERT_EQ(record.AppendTransfo(group, nullptr, PatternUnitaryTransfoKey,
                                 YaxMathTransformation(YaxMathVector(7, 0, 0))),
            0);
  ASSERT_EQ(record.GetNumberOfEntries(), 2);
  EXPECT_EQ(record.GetEntry(2)->manifold, group);
  // Entries count from 1, and an index past the end gives null.
  EXPECT_EQ(record.GetEntry(3), nullptr);

  YaxMathStream stream;
  ASSERT_EQ(record.Stream(stream), 0);
  stream.Rewind();
  YaxGlobalDRepModification read;
  // Reading with the same factory resolves the tags to the same objects, so the checks below can
  // compare pointers.
  ASSERT_EQ(read.UnStream(&box.factory, stream), 0);
  ASSERT_EQ(read.GetNumberOfEntries(), 2);
  EXPECT_EQ(read.GetEntry(1)->manifold, face);
  EXPECT_EQ(read.GetEntry(1)->body, box.body);
  EXPECT_EQ(read.GetEntry(2)->manifold, group);
  // Compare returns true when the records differ, so false means equal.
  EXPECT_FALSE(record.Compare(read));

  // A tilt of 1e-9 in the direction and 1e-5 in the step still count as equal; a turned direction
  // or a step of 8 instead of 7 does not.
  const struct {
    const char* name;
    YaxMathVector direction;
    YaxMathVector step;
    bool differs;
  } cases[] = {
      {"same", YaxMathVector(0, 0, 1), YaxMathVector(7, 0, 0), false},
      {"within tolerance", YaxMathVector(0, 1e-9, 1), YaxMathVector(7 + 1e-5, 0, 0), false},
      {"other direction", YaxMathVector(0, 1, 0), YaxMathVector(7, 0, 0), true},
      {"other step", YaxMathVector(0, 0, 1), YaxMathVector(8, 0, 0), true},
  };
  for (const auto& c : cases) {
    YaxGlobalDRepModification other;
    // Appended in the opposite order to record, so equal cases pass only if entries are paired by
    // what they describe and not by position.
    other.AppendTransfo(group, nullptr, PatternUnitaryTransfoKey, YaxMathTransformation(c.step));
    other.AppendVector(face, box.body, DraftPullingDirKey, c.direction);
    EXPECT_EQ(record.Compare(other), c.differs) << c.name;
  }
  YaxGlobalDRepModification shorter;
  shorter.AppendVector(face, box.body, DraftPullingDirKey, YaxMathVector(0, 0, 1));
  // An entry that the other record lacks counts as a difference, even though the shared one is
  // equal.
  EXPECT_TRUE(record.Compare(shorter));
  std::ostringstream dump;
  record.Dump(dump);
  EXPECT_NE(dump.str().find(std::to_string(face->GetPersistentTag())), std::string::npos);
}
