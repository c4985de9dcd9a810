// Cartons: one call declares the walls and bends of a flat blank, with the frames of the carton
// convention; single declarations add curved bends and glues.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DesignShapes.h"
#include "YaxDRepNavigator.h"
#include "YaxMathConstants.h"
#include "YaxWBFactory.h"

using namespace torvane_test;

namespace {

// The fixture for these tests: a test declares on the live shape, calls Navigate to read the
// declarations back, then uses All to pick out one kind of navigator.
struct Carton : DesignScene {
  // Owns the navigators, so the views that All answers are good until the next Navigate or the end
  // of the Carton.
  std::vector<std::unique_ptr<YaxCellManifoldGroupNavigator>> navigators;
  YaxFace* panel[3] = {};

  explicit Carton(const TopoDS_Shape& iBlank = FlatBlank()) : DesignScene(iBlank) {
    // The panels are 30 wide and side by side, so their centres lie at x = 15, 45 and 75. A panel
    // with no matching face has nothing to point at, which is why the first test checks the
    // pointers.
    for (int k = 0; k < 3; ++k)
      panel[k] = Face([&](const YaxMathPoint& c) { return std::abs(c.GetX() - (15 + 30 * k)) < 1e-6; });
  }
  void Navigate() {
    navigators.clear();
    YaxDRepNavigator navigator(YaxTopData(), live);
    YaxListPtrYaxCellManifoldGroupNavigator list;
    // A fatal assertion returns from Navigate alone, not from the calling test, which then goes on
    // with an empty navigator list.
    ASSERT_EQ(navigator.CreateGroupNavigators(list), 0);
    // The list hands over raw pointers; wrapping each one here makes the fixture responsible for
    // deleting it.
    for (YaxCellManifoldGroupNavigator* each : list) navigators.emplace_back(each);
  }
  template <class View>
  std::vector<View*> All(View* (YaxManifoldNavigator::*iView)()) {
    std::vector<View*> found;
    // The getter answers null for a navigator of another kind, so this test is the filter. Matches
    // keep the navigators' order, which lets tests pair walls[k] with panel[k].
    for (auto& navigator : navigators)
      if (View* view = (navigator.get()->*iView)()) found.push_back(view);
    return found;
  }
};

// Compares origin and directions by the length of their difference, so a flipped unit direction
// shows up as 2 rather than passing as parallel. The checks are non-fatal, so one call reports
// each part that is off.
void ExpectAxis(const YaxMathAxis& iFrame, const YaxMathPoint& iOrigin, const YaxMathVector& iX,
                const YaxMathVector& iY, const YaxMathVector& iZ) {
  EXPECT_NEAR((iFrame.GetOrigin() - iOrigin).Norm(), 0.0, 1e-9);
  EXPECT_NEAR((iFrame.GetFirstDirection() - iX).Norm(), 0.0, 1e-9);
  EXPECT_NEAR((iFrame.GetSecondDirection() - iY).Norm(), 0.0, 1e-9);
  EXPECT_NEAR((iFrame.GetThirdDirection() - iZ).Norm(), 0.0, 1e-9);
}

}  // namespace

TEST(DesignCarton, FlatBlankGivesAWallPerFaceAndABendPerCreaseWithConventionFrames) {
  Carton carton;
  ASSERT_TRUE(carton.panel[0] && carton.panel[1] && carton.panel[2]);
  YaxFlatCartonDeclaration blank;
  blank.faces = Faces({carton.panel[0], carton.panel[1], carton.panel[2]});
  blank.thickness = 0.4;
  YaxListPtrYaxCellManifoldGroup groups;
  ASSERT_EQ(YaxDesignDeclarations::DeclareFlatCarton(carton.live, blank, &groups), 0);
  // Three walls plus the two creases between neighbouring panels.
  EXPECT_EQ(groups.Size(), 5);
  carton.Navigate();
  const auto walls = carton.All(&YaxManifoldNavigator::GetAsCRTWallNavigator);
  const auto bends = carton.All(&YaxManifoldNavigator::GetAsCRTBendNavigator);
  ASSERT_EQ(walls.size(), 3u);
  ASSERT_EQ(bends.size(), 2u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(walls[k]->GetFace(), carton.panel[k]);  // the key is the plain face
    YaxListPtrYaxCellManifold live, unused;
    ASSERT_EQ(walls[k]->GetLiveFaces(live, unused), 0);
    EXPECT_EQ(live, YaxListPtrYaxCellManifold{carton.ManifoldOf(carton.panel[k])});
    // Starts at the opposite of the expected answer, so the check fails if the call leaves it
    // untouched.
    bool fake = false;
    ASSERT_EQ(walls[k]->IsFakeBendAllowed(nullptr, fake), 0);
    EXPECT_TRUE(fake);
  }
  // The three coplanar panels were one manifold; each wall now has its own.
  EXPECT_NE(carton.ManifoldOf(carton.panel[0]), carton.ManifoldOf(carton.panel[1]));

  const YaxMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  // Bend k joins panel k to panel k + 1 along the crease at x = 30 (k + 1), that is 30 and 60.
  for (int k = 0; k < 2; ++k) {
    YaxCellManifoldCRTBendNavigator* bend = bends[k];
    EXPECT_FALSE(bend->HasNoTopology());
    EXPECT_EQ(bend->GetCurvedBendNavigator(), nullptr);
    YaxGeometry* crease = bend->GetFoldFace();
    ASSERT_TRUE(crease && crease->IsATypeOf(YaxGeometryType::Edge));
    EXPECT_NEAR(static_cast<YaxEdge*>(crease)->GetMiddlePoint().GetX(), 30.0 * (k + 1), 1e-9);
    YaxGeometry *first = nullptr, *second = nullptr;
    YaxMathAxis frame1, frame2;
    ASSERT_EQ(bend->GetFirstSupport(first, frame1), 0);
    ASSERT_EQ(bend->GetSecondSupport(second, frame2), 0);
    EXPECT_EQ(first, carton.panel[k]);  // the very pointers that the walls answer
    EXPECT_EQ(second, carton.panel[k + 1]);
    // The first wall lies on the left of P -> Q seen from +Z: Y1 = +y, X1 out of it across the crease.
    const YaxMathPoint p(30.0 * (k + 1), 0, 0);
    ExpectAxis(frame1, p, x, y, z);
    // The second frame is the first after a half turn about z: X and Y both change sign, which
    // keeps it right-handed, and X again points out of its own wall across the crease.
    ExpectAxis(frame2, p, -x, -y, z);
  }

  // The middle wall meets both bends round its one loop.
  YaxListPtrYaxGeometry boundary;
  YaxListValShort loops;
  ASSERT_EQ(walls[1]->GetBoundary(carton.live, nullptr, boundary, loops), 0);
  // With four boundary entries, the pair brackets the loop: it starts at entry 1, counted from
  // one, and 5 is one past its last entry.
  EXPECT_EQ(loops, (YaxListValShort{1, 5}));
  ASSERT_EQ(boundary.Size(), 4);
  EXPECT_TRUE(boundary.Contains(bends[0]->GetFoldFace()));
  EXPECT_TRUE(boundary.Contains(bends[1]->GetFoldFace()));
}

TEST(DesignCarton, StandardAltitudeLawRunsFromHalfTheBoardToTheOuterFace) {
  Carton carton;
  YaxFlatCartonDeclaration blank;
  // Two of the three panels are declared, so there is a single crease and a single bend to read
  // the law from.
  blank.faces = Faces({carton.panel[0], carton.panel[1]});
  blank.thickness = 2.0;
  ASSERT_EQ(YaxDesignDeclarations::DeclareFlatCarton(carton.live, blank), 0);
  carton.Navigate();
  const auto bends = carton.All(&YaxManifoldNavigator::GetAsCRTBendNavigator);
  ASSERT_EQ(bends.size(), 1u);
  // The law is an expression built in the caller's factory; without a factory there is none to
  // answer.
  EXPECT_EQ(bends[0]->GetAltitudeLaw(nullptr), nullptr);
  YaxWBFactory factory;
  YaxWBExpression* law = bends[0]->GetAltitudeLaw(&factory);
  ASSERT_NE(law, nullptr);
  ASSERT_EQ(factory.GetNbOfVariables(), 1);
  YaxWBVariable* angle = factory.GetVariable(0);
  // Must equal the thickness declared above, since the expected altitudes are computed from it.
  const double t = 2.0;
  // With t = 2 the altitude is 1 from -90 to 90 degrees at the sampled angles. Beyond 90 it
  // follows sin(angle), 0.707 at 135 and 0 at 180; below -90 it follows 2 + sin(angle), 1.293 at
  // -135 and 2 at -180. Both branches give 1 at their quarter turn, so the law has no jump there.
  const struct {
    double angle, altitude;
  } table[] = {{0.0, t / 2},
               {YaxPI / 2, t / 2},
               {YaxPI, 0.0},
               {-YaxPI, t},
               {3 * YaxPI / 4, t / 2 * std::sin(3 * YaxPI / 4)},
               {-YaxPI / 2, t / 2},
               {-3 * YaxPI / 4, t * (1 + std::sin(-3 * YaxPI / 4) / 2)}};
  for (const auto& row : table) {
    // The expression holds the variable itself, so setting it before each Eval is enough; the law
    // is not rebuilt per row.
    angle->SetValue(YaxWBValue(row.angle));
    EXPECT_NEAR(law->Eval(), row.altitude, 1e-12) << row.angle;
  }
}

TEST(DesignCarton, CurvedBendsAndGluesJoinDeclaredWalls) {
  Carton carton;
  YaxCellManifoldGroup *wallA = nullptr, *wallC = nullptr;
  YaxCartonWallDeclaration a, c;
  // No key is given for this wall, so its own group becomes the key, and links and navigators name
  // it by wallA instead of by a face.
  a.faces = Faces({carton.panel[0]});
  c.faces = Faces({carton.panel[2]});
  c.key = carton.panel[2];
  c.fakeBendAllowed = false;
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonWall(carton.live, a, &wallA), 0);
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonWall(carton.live, c, &wallC), 0);
  YaxCartonLinkDeclaration curved;
  curved.faces = Faces({carton.panel[1]});
  curved.firstSupport = wallA;  // a wall keyed by its group
  curved.secondSupport = carton.panel[2];
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonCurvedBend(carton.live, curved), 0);
  YaxCartonLinkDeclaration glue;
  glue.firstSupport = carton.panel[2];
  glue.secondSupport = wallA;
  glue.firstFrame = YaxMathAxis();
  // The origin's z of 3 is what the test reads back further down, to tell that this frame was kept
  // for the second support.
  glue.secondFrame = YaxMathAxis(YaxMathPoint(1, 2, 3), YaxMathVector(0, 1, 0), YaxMathVector(-1, 0, 0),
                                 YaxMathVector(0, 0, 1));
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonGlue(carton.live, glue), 0);
  YaxCartonLinkDeclaration same;
  same.firstSupport = wallA;
  same.secondSupport = wallA;
  // A link needs two different walls. The count of four navigators below also shows that this
  // refused bend left nothing behind.
  EXPECT_LT(YaxDesignDeclarations::DeclareCartonBend(carton.live, same), 0);

  carton.Navigate();
  ASSERT_EQ(carton.navigators.size(), 4u);  // in declaration order
  auto* wallNav = carton.navigators[0]->GetAsCRTWallNavigator();
  ASSERT_NE(wallNav, nullptr);
  EXPECT_EQ(wallNav->GetFace(), wallA);
  bool fake = true;
  ASSERT_EQ(carton.navigators[1]->GetAsCRTWallNavigator()->IsFakeBendAllowed(nullptr, fake), 0);
  EXPECT_FALSE(fake);
  auto* curvedNav = carton.navigators[2]->GetCurvedBendNavigator();
  ASSERT_NE(curvedNav, nullptr);
  // A curved bend does not answer as an ordinary bend, so code that collects bends through that
  // getter passes over it.
  EXPECT_EQ(curvedNav->GetAsCRTBendNavigator(), nullptr);
  YaxGeometry* support = nullptr;
  ASSERT_EQ(curvedNav->GetFirstSupport(support), 0);
  EXPECT_EQ(support, wallA);
  ASSERT_EQ(curvedNav->GetSecondSupport(support), 0);
  EXPECT_EQ(support, carton.panel[2]);
  // A group key answers its faces and manifolds, as a plain face does.
  YaxGeometry* key = curvedNav->GetFoldFace();
  YaxListPtrYaxFace faces;
  key->GetFaces(faces);
  EXPECT_EQ(faces, YaxListPtrYaxFace{carton.panel[1]});

  auto* glueNav = carton.navigators[3]->GetAsCRTGlueNavigator();
  ASSERT_NE(glueNav, nullptr);
  YaxMathAxis frame;
  ASSERT_EQ(glueNav->GetSecondSupport(support, frame), 0);
  EXPECT_EQ(support, wallA);
  EXPECT_NEAR(frame.GetOrigin().GetZ(), 3.0, 1e-12);
  // The first wall's boundary names the curved bend across its shared edge.
  YaxListPtrYaxGeometry boundary;
  YaxListValShort loops;
  ASSERT_EQ(wallNav->GetBoundary(nullptr, nullptr, boundary, loops), 0);
  EXPECT_TRUE(boundary.Contains(key));
}

TEST(DesignCarton, FramesLeftOutAreThoseOfTheSharedFlatCrease) {
  Carton carton;
  YaxCartonWallDeclaration a, b;
  a.faces = Faces({carton.panel[0]});
  a.key = carton.panel[0];
  b.faces = Faces({carton.panel[1]});
  b.key = carton.panel[1];
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonWall(carton.live, a), 0);
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonWall(carton.live, b), 0);
  YaxEdge* crease = carton.Edge([](const YaxMathPoint& m) { return std::abs(m.GetX() - 30) < 1e-9; });
  // An edge whose middle lies on y = 0 is on the outline: the crease starts at that height and
  // runs along +y, so its middle is higher up.
  YaxEdge* rim = carton.Edge([](const YaxMathPoint& m) { return std::abs(m.GetY()) < 1e-9; });
  ASSERT_TRUE(crease && rim);
  YaxCartonLinkDeclaration bend;
  bend.key = crease;
  bend.firstSupport = carton.panel[0];
  bend.secondSupport = carton.panel[1];
  ASSERT_EQ(YaxDesignDeclarations::DeclareCartonBend(carton.live, bend), 0);
  // Keyed by no crease of both walls, a bend or a glue cannot know its frames.
  YaxCartonLinkDeclaration unframed = bend;
  // The copy keeps both supports and still has no frames, so the key is the one thing that differs
  // from the bend accepted above.
  unframed.key = rim;
  EXPECT_LT(YaxDesignDeclarations::DeclareCartonBend(carton.live, unframed), 0);
  unframed.key = nullptr;
  EXPECT_LT(YaxDesignDeclarations::DeclareCartonGlue(carton.live, unframed), 0);

  carton.Navigate();
  const auto bends = carton.All(&YaxManifoldNavigator::GetAsCRTBendNavigator);
  // The two refused declarations must not add a bend.
  ASSERT_EQ(bends.size(), 1u);
  YaxGeometry *first = nullptr, *second = nullptr;
  YaxMathAxis frame1, frame2;
  ASSERT_EQ(bends[0]->GetFirstSupport(first, frame1), 0);
  ASSERT_EQ(bends[0]->GetSecondSupport(second, frame2), 0);
  EXPECT_EQ(first, carton.panel[0]);
  EXPECT_EQ(second, carton.panel[1]);
  const YaxMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  ExpectAxis(frame1, YaxMathPoint(30, 0, 0), x, y, z);
  ExpectAxis(frame2, YaxMathPoint(30, 0, 0), -x, -y, z);
}

TEST(DesignCarton, FlatPatternTakesTheSideOfItsFirstFaceAndLiesInOnePlane) {
  // The middle panel faces -z: the walls still share the first panel's side of the sheet.
  BRepBuilderAPI_Sewing sewing(1.0e-4);
  for (int k = 0; k < 3; ++k) {
    TopoDS_Shape panel = BRepBuilderAPI_MakeFace(gp_Pln(), 30.0 * k, 30.0 * (k + 1), 0.0, 20.0).Shape();
    // Reversing flips the face's orientation but not its place, so its centre stays at x = 45 and
    // the fixture still finds it as panel 1.
    if (k == 1) panel.Reverse();
    sewing.Add(panel);
  }
  // The sewn shape exists only after this step, so it has to come before SewedShape.
  sewing.Perform();
  Carton carton(sewing.SewedShape());
  YaxFlatCartonDeclaration blank;
  blank.faces = Faces({carton.panel[0], carton.panel[1], carton.panel[2]});
  ASSERT_EQ(YaxDesignDeclarations::DeclareFlatCarton(carton.live, blank), 0);
  carton.Navigate();
  const auto bends = carton.All(&YaxManifoldNavigator::GetAsCRTBendNavigator);
  ASSERT_EQ(bends.size(), 2u);
  const YaxMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  for (int k = 0; k < 2; ++k) {
    YaxGeometry* support = nullptr;
    YaxMathAxis frame1, frame2;
    ASSERT_EQ(bends[k]->GetFirstSupport(support, frame1), 0);
    ASSERT_EQ(bends[k]->GetSecondSupport(support, frame2), 0);
    // Both bends touch the reversed middle panel, yet z must stay +z: taking the side from that
    // panel's own normal would turn these frames over.
    ExpectAxis(frame1, YaxMathPoint(30.0 * (k + 1), 0, 0), x, y, z);
    ExpectAxis(frame2, YaxMathPoint(30.0 * (k + 1), 0, 0), -x, -y, z);
  }

  // A folded pattern is no flat one.
  DesignScene box(Box());
  YaxFlatCartonDeclaration folded;
  folded.faces = Faces({box.FaceAt(2, 0), box.FaceAt(0, 0)});
  EXPECT_LT(YaxDesignDeclarations::DeclareFlatCarton(box.live, folded), 0);
  // The refusal is all or nothing: no wall may remain from a pattern that was turned down.
  EXPECT_EQ(YaxDesignDeclarations::GetNumberOfDeclarations(box.live), 0);
}
