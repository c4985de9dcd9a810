// User, implicit and base constraints of the variational model, on a box [0,100]x[0,60]x[0,40] whose
// relations are stated through the live relation services: what construction reads of a relation,
// the rules of its solver constraint, equations over converted angles, levels, fixities, the
// construction geometries of angles and distances, and match constraints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TopologyShapes.h"
#include "YaxCurve.h"
#include "YaxGMTopoSupport.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxIProperty.h"
#include "YaxMathConstants.h"
#include "YaxNoxBaseServices.h"
#include "YaxRuxLiveServices.h"
#include "YaxTopData.h"
#include "YaxTransientCellTracker.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "constraints/YaxVariationalConstraint.h"
#include "constraints/YaxVariationalInternalConstraint.h"
#include "entities/YaxVariationalBody.h"
#include "entities/YaxVariationalGeometry.h"
#include "entities/YaxVariationalInternalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"
#include "groups/YaxVariationalGroupBuilder.h"

namespace {

using torvane_test::Adopted;
using RelType = YaxRuxRelationEnum::RelType;

// States relations between the cells of a box, reads them into variational constraints and checks
// the solver constraints, statuses, levels and construction geometries that follow. A scene holds
// the shape, the model and the relations; Read only constructs a constraint, while Load also
// attaches geometries and shadows and activates it, as the later steps need.
// CreateVarTezConstraint normally comes next, then hinges, cached values or fixities. Most tests
// inspect the constraints without solving. Towards the end, relations that forward to a real one
// change a single answer to reach rarer paths.
constexpr double kPi = YaxPI;

// The box with its live body, a model over it and live relations between its cells.
struct BoxScene {
  explicit BoxScene(const TopoDS_Shape& iShape = torvane_test::Box()) : box(iShape) {}

  Adopted box;
  YaxTopData topData;
  // Built from the factory inside box and from the top data, so both must be declared before it.
  // The relations share that factory, which lets the model recognise the cells they name.
  YaxVariationalModel model{&box.factory, &topData};
  YaxRuxLiveServices relations{&box.factory};

  // The face manifold on the plane where coordinate iAxis has the value.
  YaxCellManifold* Face(int iAxis, double iValue) const {
    // A face is found by its centroid, so the value must be an end of the box along the axis. The
    // face x = 100 has its centroid at (100, 30, 20) and is the only match for 100, whereas x = 50
    // would match whichever of four side faces came first.
    for (YaxCellManifold* manifold : box.Manifolds(2)) {
      const YaxMathPoint centre = static_cast<YaxFace*>(manifold->GetFirstCell())->GetCentroid();
      if (std::abs(centre[iAxis] - iValue) < 1e-9) return manifold;
    }
    return nullptr;
  }
  // The edge whose middle is the point.
  YaxEdge* Edge(double iX, double iY, double iZ) const {
    // The middle is enough to name an edge of the box: (100, 0, 20) is the upright edge at x =
    // 100, y = 0, which runs from z = 0 to z = 40.
    for (YaxEdge* edge : box.Cells<YaxEdge>(1)) {
      YaxMathPoint middle;
      YaxVarGeoTools::GetEdgeMidPoint(edge, middle);
      if (middle.DistanceTo(YaxMathPoint(iX, iY, iZ)) < 1e-9) return edge;
    }
    return nullptr;
  }
  YaxVertex* Vertex(double iX, double iY, double iZ) const {
    for (YaxVertex* vertex : box.Cells<YaxVertex>(0))
      if (vertex->GetPoint()->GetCoordinates().DistanceTo(YaxMathPoint(iX, iY, iZ)) < 1e-9) return vertex;
    return nullptr;
  }
  YaxVariationalGeometry* Geometry(YaxGeometry* iGeometry) {
    return model.GetAssociatedVariationalGeometry(&box.factory, box.body, iGeometry, 0);
  }

  // The user constraint of a relation, read as construction reads it (the model owns it).
  YaxVariationalConstraint* Read(YaxGMConstraint* iRelation, YaxTransientCellTracker* iTracker = nullptr) {
    return new YaxVariationalConstraint(&model, iRelation, &relations, iTracker);
  }
  // The same, with its supports mapped to variational geometries and their shadows, as loading does.
  YaxVariationalConstraint* Load(YaxGMConstraint* iRelation) {
    YaxVariationalConstraint* constraint = Read(iRelation);
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    YaxRawCollint contracts;
    YaxRawCollint orientations;
    constraint->GetSupports(bodies, geometries, contracts, orientations);
    // The lists count from 1 and the support places from 0, hence i - 1 for the place. The shadow
    // has to go to the same place as its geometry, or the solver constraint would be made over
    // other supports than the relation names.
    for (int i = 1; i <= geometries.Size(); ++i) {
      YaxVariationalGeometry* geometry = Geometry(geometries[i]);
      constraint->AddGeometry(i - 1, geometry);
      constraint->SetSupportVarTezGeometry(i - 1, geometry->GetVarTezGeometry());
    }
    // Read stops before this step, so a test that needs an active constraint with its geometries
    // must use Load.
    constraint->SetActive(true);
    return constraint;
  }
};

int SupportCount(const YaxVariationalConstraint& iConstraint) {
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts;
  YaxRawCollint orientations;
  iConstraint.GetSupports(bodies, geometries, contracts, orientations);
  return geometries.Size();
}

// ---- Construction

TEST(VariationalConstraint, ReadsTheSupportsOfEachKindOfRelation) {
  BoxScene scene;
  YaxCellManifold* x0 = scene.Face(0, 0.0);
  YaxCellManifold* x1 = scene.Face(0, 100.0);
  YaxEdge* edge = scene.Edge(100, 0, 20);
  struct Case {
    const char* name;
    YaxGMConstraint* relation;
    int supports;
    // One entry for each support: 0 where the cell itself is meant, 1 where the relation means the
    // axis taken from it, as for the edge in the last case.
    std::vector<int> contracts;
  };
  const Case cases[] = {
      {"fix", scene.relations.AddFix(x0), 1, {0}},
      {"distance", scene.relations.AddDistance(x0, x1, 100.0), 2, {0, 0}},
      {"symmetry", scene.relations.AddSymmetry(x0, x1, scene.Face(1, 0.0)), 3, {0, 0, 0}},
      {"axis of an edge", scene.relations.AddParallelism(YaxRuxAxisOf(edge), x1), 2, {1, 0}},
  };
  for (const Case& c : cases) {
    YaxVariationalConstraint* constraint = scene.Read(c.relation);
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    YaxRawCollint contracts;
    YaxRawCollint orientations;
    constraint->GetSupports(bodies, geometries, contracts, orientations);
    EXPECT_TRUE(constraint->IsValid()) << c.name;
    EXPECT_EQ(geometries.Size(), c.supports) << c.name;
    EXPECT_EQ(bodies.Size(), c.supports) << c.name;
    EXPECT_EQ(contracts.Items(), c.contracts) << c.name;
    // Construction solves and checks nothing, so each constraint starts as not consistent even
    // where the box already fulfils it, such as the distance of 100.
    EXPECT_EQ(constraint->GetStatus(), YaxRuxRelationEnum::NOTCONSISTENT) << c.name;
    // The constructor enters the constraint in the model under its relation; there is no separate
    // insertion.
    EXPECT_EQ(scene.model.LocateConstraint(c.relation), constraint) << c.name;
  }
}

TEST(VariationalConstraint, TakesValueAndCacheFromTheRelation) {
  // In value mode 0 the constraint keeps the relation's 100 and holds the cache beside it as a
  // dragged value, with -5 raised to 0. In value mode 1 the cached 70 becomes the value itself,
  // and no separate cached value is left.
  struct Case {
    const char* name;
    int valueMode;
    std::optional<double> cache;
    double value;
    bool hasCachedValue;
    double cachedValue;
    bool valueFromCache;
  };
  const Case cases[] = {
      {"plain", 0, std::nullopt, 100.0, false, 0.0, false},
      {"dragged", 0, 130.0, 100.0, true, 130.0, false},
      {"dragged below zero", 0, -5.0, 100.0, true, 0.0, false},
      {"to be measured, cached", 1, 70.0, 70.0, false, 0.0, true},
  };
  for (const Case& c : cases) {
    BoxScene scene;
    YaxRuxLiveConstraint* distance =
        scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
    distance->SetValueMode(c.valueMode);
    if (c.cache) distance->SetCache(YaxRuxRelationCacheData(*c.cache));
    const YaxVariationalConstraint* constraint = scene.Read(distance);
    EXPECT_DOUBLE_EQ(constraint->GetValue(), c.value) << c.name;
    EXPECT_EQ(constraint->HasCachedValue(), c.hasCachedValue) << c.name;
    EXPECT_DOUBLE_EQ(constraint->GetCachedValue(), c.cachedValue) << c.name;
    EXPECT_EQ(constraint->IsValueFromCache(), c.valueFromCache) << c.name;
  }
}

TEST(VariationalConstraint, AnAngleOutsideZeroToPiIsInvalidAndRaisesItsError) {
  // Both ends belong to the valid range and there is no tolerance around them: 0 and pi pass,
  // while an angle only 1e-9 outside is refused.
  for (const double angle : {0.0, kPi, kPi + 1e-9, -1e-9}) {
    // A fresh model for each angle, so that hasError speaks of this angle alone.
    BoxScene scene;
    YaxRuxLiveConstraint* relation =
        scene.relations.AddAngle(scene.Face(0, 100.0), scene.Face(2, 40.0), angle);
    const bool consistent = angle >= 0.0 && angle <= kPi;
    EXPECT_EQ(scene.Read(relation)->IsValid(), consistent) << angle;
    EXPECT_EQ(scene.model.hasError() != 0, !consistent) << angle;
  }
  // A negative cache is held at zero, which is no fault of the angle.
  BoxScene scene;
  YaxRuxLiveConstraint* relation = scene.relations.AddAngle(scene.Face(0, 100.0), scene.Face(2, 40.0), 1.0);
  relation->SetCache(YaxRuxRelationCacheData(-0.5));
  EXPECT_TRUE(scene.Read(relation)->IsValid());
  EXPECT_FALSE(scene.model.hasError());
}

TEST(VariationalConstraint, EquationsAndMatchesHaveTheirOwnConstruction) {
  BoxScene scene;
  YaxRuxLiveEquation* text = scene.relations.AddEquation("a = 2");
  // The text is not turned into terms here. Until SetEquationTerms is called the equation has no
  // supports and its value is 0, whatever number the text contains.
  auto* equation = new YaxVariationalConstraint(&scene.model, text, &scene.relations, nullptr);
  EXPECT_EQ(equation->GetType(), 0);
  EXPECT_EQ(equation->IsEquation(), YaxVarBaseConstraint::kEquationKind);
  EXPECT_EQ(SupportCount(*equation), 0);
  EXPECT_DOUBLE_EQ(equation->GetValue(), 0.0);

  // A match whose second body is lost still lists both, and cannot be used.
  YaxBody* wire = YaxCreateBodyFromShape(scene.box.factory, torvane_test::Polyline());
  YaxRuxLiveMatchConstraint* relation = scene.relations.AddMatch(scene.box.body, 1.0, wire, 0.0);
  ASSERT_NE(relation, nullptr) << scene.relations.GetLastError();
  YaxTransientCellTracker tracker;
  // Declares the wire with null in its place, which makes the second support of the match a lost
  // body.
  tracker.DeclareBody(wire, nullptr);
  auto* match = new YaxVariationalConstraint(&scene.model, relation, &scene.relations, &tracker);
  EXPECT_EQ(match->GetType(), YaxRuxRelationEnum::ZunMatchConstraint);
  EXPECT_FALSE(match->IsValid());
  EXPECT_EQ(match->IsEquation(), YaxVarBaseConstraint::kRelationKind);
  YaxListPtrYaxBody bodies;
  YaxListPtrYaxGeometry geometries;
  YaxRawCollint contracts;
  YaxRawCollint orientations;
  match->GetSupports(bodies, geometries, contracts, orientations);
  // The lost body keeps its place as a null entry, so a position in the list still tells which
  // support it belongs to. Callers have to expect null here.
  EXPECT_THAT(bodies.Items(), ::testing::ElementsAre(scene.box.body, nullptr));
}

// Under the curvilinear-length switch a distance may have a third support; one without it stays the
// plain distance between its two supports. The child process runs this test under the switch.
TEST(VariationalConstraint, ADistanceWithoutCurvilinearSupportStaysValid) {
  BoxScene scene;
  YaxVariationalConstraint* distance =
      scene.Read(scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0));
  EXPECT_TRUE(distance->IsValid());
  EXPECT_EQ(SupportCount(*distance), 2);
}

TEST(VariationalConstraint, ADistanceWithoutCurvilinearSupportStaysValidUnderItsSwitch) {
  if (YaxVarSwitches().Mep_SupportCurvilinearLength) return;  // already the child
  const torvane::testing::ChildResult child = torvane::testing::RunChild(
      {torvane::testing::SelfProgram(),
       "--gtest_filter=VariationalConstraint.ADistanceWithoutCurvilinearSupportStaysValid"},
      {"Mep_SupportCurvilinearLength=1"});
  EXPECT_EQ(child.exitCode, 0) << child.output;
  // The exit code alone is not enough: a filter that matches no test also ends with 0. The filter
  // has no wildcard, so exactly one passed test is expected, and a renamed test is noticed here.
  EXPECT_THAT(child.output, ::testing::HasSubstr("[  PASSED  ] 1 test"));
}

// ---- The solver constraint

TEST(VariationalConstraint, TheRelationSaysWhetherTheValueIsImposed) {
  // Any one of three things makes the value a variable: dimension mode 2, value mode 1 or a cached
  // value. Publication overrides them, so the last case is imposed although it is both driven and
  // cached, and a published constraint may not be softened either.
  struct Case {
    const char* name;
    int dimensionMode;
    int valueMode;
    bool cached;
    bool published;
    bool variable;
  };
  const Case cases[] = {
      {"driving", 1, 0, false, false, false},         {"driven", 2, 0, false, false, true},
      {"to be measured", 1, 1, false, false, true},   {"dragged", 1, 0, true, false, true},
      {"published, driven", 2, 0, true, true, false},
  };
  for (const Case& c : cases) {
    BoxScene scene;
    YaxRuxLiveConstraint* relation =
        scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
    relation->SetDimensionMode(c.dimensionMode);
    relation->SetValueMode(c.valueMode);
    if (c.cached) relation->SetCache(YaxRuxRelationCacheData(120.0));
    YaxVariationalConstraint* constraint = scene.Load(relation);
    // Has to be set before the solver constraint is made, because it decides whether the value is
    // imposed or left as a variable.
    if (c.published) constraint->SetPublication(scene.relations.AddPublication(relation));
    constraint->CreateVarTezConstraint();
    ASSERT_EQ(constraint->NumberOfVarTezConstraints(), 1) << c.name;
    EXPECT_EQ(constraint->GetFirstVarTezConstraint()->IsValueAsVariable(), c.variable) << c.name;
    EXPECT_EQ(constraint->CanBeSoftened(), !c.published) << c.name;
  }
}

TEST(VariationalConstraint, OptionalValuesBecomeLimits) {
  BoxScene scene;
  YaxRuxLiveConstraint* both = scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
  both->SetMaximum(150.0);
  both->SetMinimum(50.0);
  YaxRuxLiveConstraint* maximumOnly =
      scene.relations.AddDistance(scene.Face(1, 0.0), scene.Face(1, 60.0), 60.0);
  maximumOnly->SetMaximum(80.0);
  for (YaxRuxLiveConstraint* relation : {both, maximumOnly}) {
    YaxVariationalConstraint* constraint = scene.Load(relation);
    constraint->CreateVarTezConstraint();
    bool minimumSet = false;
    bool maximumSet = false;
    double minimum = 0.0;
    double maximum = 0.0;
    constraint->GetFirstVarTezConstraint()->GetLimits(minimumSet, minimum, maximumSet, maximum);
    // The relation gives the maximum as its first optional value and the minimum as its second,
    // while GetLimits lists the minimum first. The call inside the next check also fills this
    // variable, which is then compared with the minimum.
    double expected = 0.0;
    EXPECT_EQ(minimumSet, relation->GetSecondOptionalValue(expected));
    if (minimumSet) {
      EXPECT_DOUBLE_EQ(minimum, expected);
    }
    // Both relations have a maximum, but only the first has a minimum, so a missing minimum must
    // be reported as inactive and not as a limit of 0.
    ASSERT_TRUE(maximumSet);
    relation->GetFirstOptionalValue(expected);
    EXPECT_DOUBLE_EQ(maximum, expected);
  }
}

TEST(VariationalConstraint, AFixFixesItsGeometryInsteadOfMakingASolverConstraint) {
  BoxScene scene;
  YaxRuxLiveConstraint* relation = scene.relations.AddFix(scene.Face(0, 0.0));
  YaxVariationalConstraint* fix = scene.Load(relation);
  fix->CreateVarTezConstraint();
  EXPECT_EQ(fix->NumberOfVarTezConstraints(), 0);
  EXPECT_TRUE(fix->GetGeometry(0)->IsFixed());
  // The stiffness of -1 stands for a full fixing, as opposed to the 1 that a softly held support
  // gets.
  EXPECT_EQ(fix->GetGeometry(0)->GetStiffness(), -1.0);
  // With no solver constraint to check later, the fix counts as satisfied as soon as it has been
  // applied, and the relation is told the same.
  EXPECT_EQ(fix->GetStatus(), YaxRuxRelationEnum::SATISFIED);
  EXPECT_EQ(relation->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::SATISFIED);
}

TEST(VariationalConstraint, TheHeldSupportIsFixedSoftlyOnce) {
  BoxScene scene;
  YaxRuxLiveConstraint* relation =
      scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
  // The relation counts supports from 1, so 2 means the geometry at place 1, the face x = 100.
  relation->SetSupportIndex(2);
  YaxVariationalConstraint* distance = scene.Load(relation);
  distance->CreateVarTezConstraint();
  distance->ApplySupportFixity();
  EXPECT_FALSE(distance->GetGeometry(0)->IsFixed());
  EXPECT_TRUE(distance->GetGeometry(1)->IsFixed());
  EXPECT_EQ(distance->GetGeometry(1)->GetStiffness(), 1.0);
  // Applying the fixity uses up the index: it falls back to 0, so another call finds nothing left
  // to hold.
  EXPECT_EQ(distance->GetFixedSupportIndex(), 0);

  // A third support that the constraint does not have only consumes the index.
  YaxRuxLiveConstraint* third = scene.relations.AddDistance(scene.Face(1, 0.0), scene.Face(1, 60.0), 60.0);
  third->SetSupportIndex(3);
  YaxVariationalConstraint* other = scene.Load(third);
  other->ApplySupportFixity();
  EXPECT_EQ(other->GetFixedSupportIndex(), 0);
  EXPECT_FALSE(other->GetGeometry(0)->IsFixed());
  EXPECT_FALSE(other->GetGeometry(1)->IsFixed());
}

// A line and a plane: the relation measures the angle against the plane, the solver against its
// normal, so the solver holds a·v + b of the relation's value v. The equation over such a term
// holds for the relation's values once made.
TEST(VariationalConstraint, AnEquationFollowsTheSolverConventionOfItsTerms) {
  BoxScene scene;
  // The edge x = 100, y = 0 runs along z, the face z = 40 is normal to it: the angle is pi/2.
  YaxRuxLiveConstraint* angleRelation =
      scene.relations.AddAngle(scene.Edge(100, 0, 20), scene.Face(1, 0.0), 0.3);
  YaxRuxLiveConstraint* distanceRelation =
      scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
  YaxVariationalConstraint* angle = scene.Load(angleRelation);
  YaxVariationalConstraint* distance = scene.Load(distanceRelation);
  auto* equation = new YaxVariationalConstraint(&scene.model, scene.relations.AddEquation("2*a - d + 5 = 0"),
                                                &scene.relations, nullptr);
  YaxListPtrYaxVariationalConstraint terms;
  terms.Append(angle);
  terms.Append(distance);
  YaxRawColldouble coefficients;
  // One coefficient for each term, in the order of the terms, and the constant last: 2a - d + 5.
  // Two terms therefore need three numbers.
  for (const double c : {2.0, -1.0, 5.0}) coefficients.Append(c);
  equation->SetEquationTerms(terms, coefficients);
  // The equation is made before its terms: it makes them.
  equation->CreateVarTezConstraint();
  ASSERT_EQ(equation->NumberOfVarTezConstraints(), 1);
  ASSERT_EQ(angle->NumberOfVarTezConstraints(), 1);

  // For these supports the conversion is s = pi/2 - v, with v the relation's angle and s the
  // solver's. A relation value of 0.3 is about 1.2708 for the solver.
  double a = 0.0;
  double b = 0.0;
  angle->GetAngleConversion(a, b);
  EXPECT_DOUBLE_EQ(a, -1.0);
  EXPECT_DOUBLE_EQ(b, kPi / 2);
  // The members must come in the order of the terms, because the solver coefficients are matched
  // to them by position.
  std::vector<VarTezConstraint*> members;
  equation->GetFirstVarTezConstraint()->GetMemberConstraints(members);
  EXPECT_THAT(members, ::testing::ElementsAre(angle->GetFirstVarTezConstraint(),
                                              distance->GetFirstVarTezConstraint()));
  // Putting v = pi/2 - s into 2v - d + 5 gives -2s - d + (5 + pi). The sign of the angle term
  // turns and the constant takes up the offset; the distance, which needs no conversion, keeps its
  // -1.
  std::vector<double> solverCoefficients;
  equation->GetFirstVarTezConstraint()->GetCoefficients(solverCoefficients);
  // 2·v - d + 5 with v = a·s + ... : 2·a·s - d + 5 - 2·a·b.
  EXPECT_THAT(solverCoefficients, ::testing::ElementsAre(::testing::DoubleEq(-2.0), ::testing::DoubleEq(-1.0),
                                                         ::testing::DoubleEq(5.0 + kPi)));
  // And the equation holds for values that hold the user's one: v = 0.3, d = 5.6.
  const double solverAngle = a * 0.3 + b;
  EXPECT_NEAR(solverCoefficients[0] * solverAngle + solverCoefficients[1] * 5.6 + solverCoefficients[2], 0.0,
              1e-12);
}

TEST(VariationalConstraint, AnEquationOverATermWithoutSolverConstraintIsNotMade) {
  BoxScene scene;
  // An angle beyond pi is invalid and gets no solver constraint, so the equation below has a term
  // with nothing to refer to.
  YaxVariationalConstraint* invalid =
      scene.Load(scene.relations.AddAngle(scene.Face(0, 100.0), scene.Face(2, 40.0), kPi + 1.0));
  auto* equation = new YaxVariationalConstraint(&scene.model, scene.relations.AddEquation("a = 1"),
                                                &scene.relations, nullptr);
  YaxListPtrYaxVariationalConstraint terms;
  terms.Append(invalid);
  YaxRawColldouble coefficients;
  coefficients.Append(1.0);
  coefficients.Append(-1.0);
  equation->SetEquationTerms(terms, coefficients);
  equation->CreateVarTezConstraint();
  // The equation is given up as a whole. Leaving out only the missing term would turn a - 1 = 0
  // into -1 = 0, a contradiction that the user never stated.
  EXPECT_EQ(equation->NumberOfVarTezConstraints(), 0);
  EXPECT_EQ(equation->GetStatus(), YaxRuxRelationEnum::NOTCONSISTENT);
}

// Two constraints, each the copy of the other: making one takes the chirality of the other once.
TEST(VariationalConstraint, ACopyOfACopyOfItselfEnds) {
  BoxScene scene;
  YaxRuxLiveConstraint* first = scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0);
  YaxRuxLiveConstraint* second = scene.relations.AddDistance(scene.Face(1, 0.0), scene.Face(1, 60.0), 60.0);
  YaxNoxBaseServices wrapper(&scene.relations, false);
  const short same[3] = {1, 1, 1};
  wrapper.SetReferenceConstraint(first, second, same);
  // Closes the circle: each relation now names the other as its source. Making one constraint
  // reaches for the other, which would reach back without end if nothing stopped it.
  wrapper.SetReferenceConstraint(second, first, same);
  auto* copy = new YaxVariationalConstraint(&scene.model, first, &wrapper, nullptr);
  EXPECT_EQ(copy->GetClonekitSource(), second);
  EXPECT_TRUE(scene.model.isClonekitMode());
  // The supports are attached by hand because Load would read the relation through the scene's
  // plain services, and not through the wrapper that knows the references.
  copy->AddGeometry(0, scene.Geometry(scene.Face(0, 0.0)));
  copy->AddGeometry(1, scene.Geometry(scene.Face(0, 100.0)));
  copy->CreateVarTezConstraint();
  EXPECT_EQ(copy->NumberOfVarTezConstraints(), 1);
  // The test never read the second relation. Its constraint exists because making the copy needed
  // its source.
  EXPECT_NE(scene.model.LocateConstraint(second), nullptr);
}

// A fix and an invalid angle make no solver constraint: every step that works on it passes them by.
TEST(VariationalConstraint, StepsOnTheSolverConstraintPassAConstraintWithoutOne) {
  BoxScene scene;
  YaxCellManifold* x1 = scene.Face(0, 100.0);
  YaxCellManifold* z1 = scene.Face(2, 40.0);
  YaxRuxLiveConstraint* invalid = scene.relations.AddAngle(x1, z1, kPi + 1.0);
  // Gives the invalid angle a support to hold, so that ApplySupportFixity has an index to act on
  // instead of returning for want of one.
  invalid->SetSupportIndex(1);
  YaxRuxLiveConstraint* fix = scene.relations.AddFix(x1);
  for (YaxRuxLiveConstraint* relation : {invalid, fix}) {
    YaxVariationalConstraint* constraint = scene.Load(relation);
    constraint->CreateVarTezConstraint();
    constraint->DriveByCachedValue();
    constraint->SetHandledByFixity();
    constraint->ApplySupportFixity();
    constraint->CreateConstructionGeometries();
    YaxListPtrYaxEdge shared;
    // The edge x = 100, z = 40, which really is common to the two faces, so the step cannot be
    // passing the constraint by for lack of a shared edge.
    shared.Append(scene.Edge(100, 30, 40));
    constraint->CreateCommonEdgeConstraints(shared);
    constraint->CheckSatisfied();
    constraint->ResetSolved();
    constraint->UpdateHelpPointsFromSolver();
    EXPECT_EQ(constraint->NumberOfVarTezConstraints(), 0);
    // Without a solver constraint the queries answer 0 instead of reaching through a pointer that
    // is not there.
    EXPECT_EQ(constraint->ComputeCurrentAngle(), 0.0);
    EXPECT_EQ(constraint->GetVarTezValue(), 0.0);
  }
}

// ---- Measure and checks

TEST(VariationalConstraint, MeasuresItsValueOnTheCurrentGeometry) {
  BoxScene scene;
  YaxVariationalConstraint* distance =
      scene.Load(scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 120.0));
  double value = -1.0;
  // Measuring goes through the solver constraint. Before it exists the answer is 1 and the output
  // is left alone, as the -1 shows.
  EXPECT_EQ(distance->MeasureConstraintValue(value, false), 1);
  EXPECT_EQ(value, -1.0);
  distance->CreateVarTezConstraint();
  EXPECT_NE(distance->MeasureConstraintValue(value, false), 1);
  // The measure is the 100 that the faces really stand apart, not the 120 that the relation asks
  // for.
  EXPECT_NEAR(value, 100.0, 1e-9);
}

TEST(VariationalConstraint, AFixHoldsWhileItsGeometryLiesOnItsPermanentCells) {
  BoxScene scene;
  YaxCellManifold* x0 = scene.Face(0, 0.0);
  YaxRuxLiveConstraint* onItself = scene.relations.AddFix(x0);
  EXPECT_EQ(scene.Load(onItself)->CheckFixity(), 1);

  YaxRuxLiveConstraint* elsewhere = scene.relations.AddFix(scene.Face(0, 100.0));
  YaxListPtrYaxCell cells;
  for (YaxCell* cell : x0->GetCells()) cells.Append(cell);
  // The fix stands on the face x = 100 but is told that its permanent cells are those of x = 0.
  // The two planes lie 100 apart, so the fix counts as moved.
  elsewhere->SetPermanentCells(cells);
  EXPECT_EQ(scene.Load(elsewhere)->CheckFixity(), 0);

  // Nothing to compare with: the fix cannot be said to have moved.
  EXPECT_EQ(scene.Read(scene.relations.AddFix(x0))->CheckFixity(), 1);
}

TEST(VariationalConstraint, TheCheckFindsAConstraintThatDoesNotHold) {
  BoxScene scene;
  YaxRuxLiveConstraint* wrongRelation =
      scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 120.0);
  YaxVariationalConstraint* wrong = scene.Load(wrongRelation);
  YaxVariationalConstraint* right =
      scene.Load(scene.relations.AddDistance(scene.Face(1, 0.0), scene.Face(1, 60.0), 60.0));
  // The check records whether the constraint holds and the report acts on what was recorded, so
  // the two run in this order. The wrong distance asks for 120 between faces that stand 100 apart
  // and is switched off; the right one stays active.
  for (YaxVariationalConstraint* constraint : {wrong, right}) {
    constraint->CheckSatisfied();
    constraint->ReportIfNotSatisfied();
  }
  EXPECT_EQ(right->GetSolveState(), YaxVariationalConstraint::kSolveStateSatisfied);
  EXPECT_TRUE(right->IsActive());
  EXPECT_FALSE(wrong->IsActive());
  EXPECT_EQ(wrong->GetStatus(), YaxRuxRelationEnum::NOTCONSISTENT);
  // The verdict is written to the relation too, so its owner sees it without asking the
  // variational constraint.
  EXPECT_EQ(wrongRelation->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::NOTCONSISTENT);
}

// ---- Levels

struct GroupedScene : BoxScene {
  // The tree used by the level tests: first (index 2) and second (index 3) lie under parent (index
  // 5), while lonely (index 4) has no parent and so shares no ancestor with the others.
  YaxVariationalGroup* parent = new YaxVariationalGroup(&model);
  YaxVariationalGroup* first = new YaxVariationalGroup(&model);
  YaxVariationalGroup* second = new YaxVariationalGroup(&model);
  YaxVariationalGroup* lonely = new YaxVariationalGroup(&model);
  // The level given to a constraint whose geometries meet in no group at all. It lies above each
  // index used here, so it cannot be mistaken for a real meeting point.
  static constexpr int kHighest = 9;

  GroupedScene() {
    const std::pair<YaxVariationalGroup*, int> indices[] = {
        {parent, 5}, {first, 2}, {second, 3}, {lonely, 4}};
    for (const auto& [group, index] : indices) {
      group->SetKind(YaxVariationalGroupType::RuxRigid);
      group->SetResolutionIndex(index);
    }
    first->SetParent(parent);
    second->SetParent(parent);
    model.SetMaxGroupLevel(kHighest);
  }
  // A null group is allowed and leaves the geometry outside every group.
  YaxVariationalGeometry* In(YaxVariationalGroup* iGroup, YaxGeometry* iFace) {
    YaxVariationalGeometry* geometry = Geometry(iFace);
    geometry->SetGroup(iGroup);
    return geometry;
  }
};

// A base constraint over exactly these geometries.
struct BaseConstraintOver : YaxVarBaseConstraint {
  BaseConstraintOver(YaxVariationalModel* iModel, const std::vector<YaxVariationalBaseGeometry*>& iGeometries)
      : YaxVarBaseConstraint(iModel) {
    for (std::size_t i = 0; i < iGeometries.size(); ++i) AddGeometry(static_cast<int>(i), iGeometries[i]);
  }
  // These overrides are needed only to make the type concrete; the level is worked out from the
  // geometries and their groups.
  void ReplaceVarTezGeometry(VarTezGeometry*, VarTezGeometry*) override {}
  void CheckSatisfied() override {}
  int IsEquation() const override { return kImplicitKind; }
};

TEST(VarBaseConstraint, IsSolvedWhereTheGroupsOfItsGeometriesMeet) {
  GroupedScene scene;
  YaxVariationalGeometry* inFirst = scene.In(scene.first, scene.Face(0, 0.0));
  YaxVariationalGeometry* alsoInFirst = scene.In(scene.first, scene.Face(0, 100.0));
  YaxVariationalGeometry* inSecond = scene.In(scene.second, scene.Face(1, 0.0));
  YaxVariationalGeometry* inLonely = scene.In(scene.lonely, scene.Face(1, 60.0));
  YaxVariationalGeometry* ungrouped = scene.In(nullptr, scene.Face(2, 0.0));
  struct Case {
    const char* name;
    std::vector<YaxVariationalBaseGeometry*> geometries;
    int level;
  };
  // Two geometries meet at the index of their nearest common group: 2 within first, 5 when first
  // and second meet in their parent, and 9 when there is no such group. With three geometries the
  // highest pair counts: the pairs of the last case give 2, 5 and 5, so the result is 5. Without
  // geometries there is no level, which is -1.
  const Case cases[] = {
      {"no geometry", {}, -1},
      {"one group", {inFirst, alsoInFirst}, 2},
      {"sister groups", {inFirst, inSecond}, 5},
      {"no common ancestor", {inFirst, inLonely}, GroupedScene::kHighest},
      {"no group", {inFirst, ungrouped}, GroupedScene::kHighest},
      {"the highest pair counts", {inFirst, alsoInFirst, inSecond}, 5},
  };
  for (const Case& c : cases) {
    // A base constraint with exactly these geometries.
    struct Probe : YaxVarBaseConstraint {
      using YaxVarBaseConstraint::YaxVarBaseConstraint;
      void ReplaceVarTezGeometry(VarTezGeometry*, VarTezGeometry*) override {}
      void CheckSatisfied() override {}
      int IsEquation() const override { return kImplicitKind; }
    } probe(&scene.model);
    for (std::size_t i = 0; i < c.geometries.size(); ++i)
      probe.AddGeometry(static_cast<int>(i), c.geometries[i]);
    EXPECT_EQ(probe.ComputeGroupLevel(false), c.level) << c.name;
  }
}

// Building the groups gives each constraint the current group of its group-attached geometries; a
// geometry that the merge left without a group gives none.
TEST(VariationalConstraint, TakesTheGroupsOfItsAttachedGeometriesOnly) {
  BoxScene scene;
  YaxVariationalGeometry* grouped = scene.Geometry(scene.Face(0, 0.0));
  YaxVariationalGeometry* ungrouped = scene.Geometry(scene.Face(0, 100.0));
  auto* group = new YaxVariationalGroup(&scene.model);
  group->SetKind(YaxVariationalGroupType::RuxRigid);
  group->AddGeometry(grouped);
  YaxVariationalConstraint* constraint =
      scene.Load(scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0));
  for (YaxVariationalGeometry* geometry : {grouped, ungrouped}) {
    geometry->SetGroupAttached(true);
    // Load gave the constraint its geometries; this is the link the other way. Both geometries get
    // it and both are marked as attached, so the only difference between them is that one has a
    // group.
    geometry->AddConstraint(constraint);
  }
  YaxVariationalGroupBuilder(nullptr, nullptr, &scene.model).ComputeResolutionIndex();
  // The point of the test rests on this: if the build put the second geometry in a group, the
  // single entry below would prove nothing.
  ASSERT_EQ(ungrouped->GetGroup(), nullptr);
  YaxListPtrYaxVariationalGroup groups;
  constraint->GetGroups(groups);
  ASSERT_EQ(groups.Size(), 1);
  // Compared with the group that the geometry has now instead of the one created above, as the
  // build may have put another in its place.
  EXPECT_EQ(groups[1], grouped->GetGroup());
  EXPECT_NE(groups[1], nullptr);
}

TEST(VarBaseConstraint, AtALevelBoundASoftGroupCountsByItsParent) {
  GroupedScene scene;
  scene.first->SetKind(YaxVariationalGroupType::RuxSoft);
  YaxRawCollint bounds;
  // Upper ends of the level ranges, in rising order: up to 3, up to 6 and up to 10.
  for (const int bound : {3, 6, 10}) bounds.Append(bound);
  scene.model.SetGroupLevels(bounds);
  BaseConstraintOver tie(
      &scene.model, {scene.In(scene.first, scene.Face(0, 0.0)), scene.In(scene.first, scene.Face(0, 100.0))});
  // Both in the soft group: 2 on its own, its parent's 5 at a bound, which level 1 (up to 6) holds.
  EXPECT_EQ(tie.ComputeGroupLevel(false), 2);
  // The parent's index 5 lies above 3 and within 6, so the answer is the bound 6. If the soft
  // group counted by itself, its 2 would fall under the first bound and give 3.
  EXPECT_EQ(tie.ComputeGroupLevel(true), 6);
}

// ---- Implicit constraints

TEST(VariationalInternalConstraint, KeepsThreeSupportPlacesAndComparesAllButTheLast) {
  BoxScene scene;
  YaxVariationalGeometry* a = scene.Geometry(scene.Face(0, 0.0));
  YaxVariationalGeometry* plane = scene.Geometry(scene.Face(0, 100.0));
  YaxVariationalInternalConstraint single(&scene.model, nullptr, a);
  // Unused support places are normally kept as null, so there are three of them even for one
  // geometry. Under the switch the empty places at the end are dropped, which leaves 1 here.
  EXPECT_EQ(single.NumberOfGeometries(), YaxVarSwitches().SHMLateralEdges ? 1 : 3);
  EXPECT_EQ(single.IsEquation(), YaxVarBaseConstraint::kImplicitKind);
  EXPECT_EQ(single.GetStatus(), YaxRuxRelationEnum::SATISFIED);
  EXPECT_TRUE(single.IsActive());

  YaxVariationalInternalConstraint nullFirst(&scene.model, nullptr, nullptr, a);
  // Only places after the last geometry can be dropped. The null in front of a stays even under
  // the switch, or a would move to place 0.
  EXPECT_EQ(nullFirst.NumberOfGeometries(), YaxVarSwitches().SHMLateralEdges ? 2 : 3);
  EXPECT_EQ(nullFirst.GetGeometry(0), nullptr);
  EXPECT_EQ(nullFirst.GetGeometry(1), a);

  YaxVariationalGeometry* b = scene.Geometry(scene.Face(1, 0.0));
  const auto symmetry = YaxVariationalInternalConstraint::MakeSymmetry(&scene.model, a, b, plane);
  EXPECT_TRUE(symmetry->IsAmongFirstSupports(a));
  EXPECT_TRUE(symmetry->IsAmongFirstSupports(b));
  // The plane stands last. It mirrors the other two and is not mirrored itself, so it must not be
  // taken for one of the pair.
  EXPECT_FALSE(symmetry->IsAmongFirstSupports(plane));
  ASSERT_NE(symmetry->GetFirstTezConstraint(), nullptr);
  EXPECT_EQ(symmetry->GetFirstTezConstraint()->GetRequestedType(), YaxTezType::Symmetry);
  YaxListPtrYaxVariationalBaseGeometry partners;
  a->GetSymmetricGeometries(partners);
  // Making the symmetry also tells the geometries about each other, so a partner can be found from
  // the geometry without a search through the constraints.
  EXPECT_TRUE(partners.Contains(b));
}

TEST(VariationalInternalConstraint, IsHandedOverOncePerLevelAndNeverWithAnInactiveSupport) {
  BoxScene scene;
  YaxVariationalGeometry* a = scene.Geometry(scene.Face(0, 0.0));
  YaxVariationalGeometry* b = scene.Geometry(scene.Face(0, 100.0));
  a->SetActive(true);
  b->SetActive(true);
  auto tie = std::make_unique<VarTezConstraint>(YaxTezType::Coincidence, a->GetVarTezGeometry(),
                                                b->GetVarTezGeometry());
  // Taken before the move below, which empties the unique pointer. The internal constraint owns
  // the object from then on, and this pointer is only for looking at it.
  VarTezConstraint* solverTie = tie.get();
  YaxVariationalInternalConstraint implicit(&scene.model, std::move(tie), a, b);
  YaxVarGroupLevelCursor cursor(&scene.model);
  // The cursor must stand on the constraint's own level, or the constraint would be passed over
  // for that reason and the test would show nothing.
  cursor.SetCurrentLevel(implicit.ComputeGroupLevel(false));
  cursor.SetFullStep(1);
  {
    VarTezSolverContext context(&scene.model);
    implicit.AddToSolverAtLevel(&context, &cursor);
    EXPECT_EQ(implicit.GetLevel(), cursor.GetCurrentLevel());
    EXPECT_EQ(solverTie->GetRefEntity(), &implicit);
    // Clearing the reference makes a second handover visible: it would be set again if the
    // constraint went to the solver once more. It stays null because the level is already
    // recorded.
    solverTie->SetReference(nullptr);
    implicit.AddToSolverAtLevel(&context, &cursor);
    EXPECT_EQ(solverTie->GetRefEntity(), nullptr);
  }
  // Forgetting the level makes the constraint ready for another handover. Without this the calls
  // below would be refused for being repeated and not for the inactive support.
  implicit.ResetLevelIf(cursor.GetCurrentLevel());
  EXPECT_EQ(implicit.GetLevel(), YaxVarBaseConstraint::kNoLevel);

  b->SetActive(false);
  // The null context shows that nothing is handed over while a support is inactive. The call also
  // switches the constraint itself off.
  implicit.AddToSolverAtLevel(nullptr, &cursor);
  b->SetActive(true);
  VarTezSolverContext context(&scene.model);
  implicit.AddToSolverAtLevel(&context, &cursor);
  // The support is active again, but the constraint does not come back by itself, so it is not
  // handed over this time either.
  EXPECT_FALSE(implicit.IsActive());
  EXPECT_EQ(implicit.GetLevel(), YaxVarBaseConstraint::kNoLevel);
}

TEST(VariationalInternalConstraint, ReplacesAShadowWhereverItStands) {
  BoxScene scene;
  YaxVariationalGeometry* a = scene.Geometry(scene.Face(0, 0.0));
  YaxVariationalGeometry* b = scene.Geometry(scene.Face(0, 100.0));
  YaxVariationalGeometry* c = scene.Geometry(scene.Face(1, 0.0));
  VarTezGeometry* shadowA = a->GetVarTezGeometry();
  // The shadow of a stands at the first and the third place, so replacing it can be followed at
  // both.
  auto twice =
      std::make_unique<VarTezConstraint>(YaxTezType::Symmetry, shadowA, b->GetVarTezGeometry(), shadowA);
  VarTezConstraint* solverTie = twice.get();
  YaxVariationalInternalConstraint implicit(&scene.model, std::move(twice), a, b, a);
  implicit.ReplaceGeometry(2, c);
  VarTezGeometry* places[3] = {nullptr, nullptr, nullptr};
  solverTie->GetGeometries(places[0], places[1], places[2]);
  // Only place 2 was named, yet the solver constraint changes at both places where the old shadow
  // stood. The list of geometries follows the place instead: GetGeometry(0) is still a, as checked
  // further down.
  EXPECT_EQ(places[0], c->GetVarTezGeometry());
  EXPECT_EQ(places[1], b->GetVarTezGeometry());
  EXPECT_EQ(places[2], c->GetVarTezGeometry());
  EXPECT_EQ(implicit.GetGeometry(2), c);

  // Out of range or null: nothing.
  implicit.ReplaceGeometry(3, a);
  implicit.ReplaceGeometry(0, nullptr);
  EXPECT_EQ(implicit.GetGeometry(0), a);
  EXPECT_EQ(implicit.NumberOfGeometries(), 3);
}

// ---- Construction geometries

TEST(VariationalConstraintConstructions, TwoPlanesAtAnAngleShareOneHinge) {
  BoxScene scene;
  YaxCellManifold* x1 = scene.Face(0, 100.0);
  YaxCellManifold* z1 = scene.Face(2, 40.0);
  YaxVariationalConstraint* angle = scene.Load(scene.relations.AddAngle(x1, z1, kPi / 2));
  YaxVariationalConstraint* perpendicular = scene.Load(scene.relations.AddPerpendicularity(x1, z1));
  for (YaxVariationalConstraint* constraint : {angle, perpendicular}) {
    constraint->CreateVarTezConstraint();
    constraint->CreateConstructionGeometries();
  }
  // The faces x = 100 and z = 40 meet in one line. The second constraint finds the hinge already
  // made for the first and joins it, where a second line would only duplicate the first in the
  // solver.
  EXPECT_EQ(scene.model.NumberOfConstructionGeometry(), 1);
  EXPECT_EQ(scene.model.NumberOfImplicitConstraints(), 4);
  YaxListPtrYaxVariationalConstraint madeFor;
  scene.model.GetConstructionGeometry(0)->GetConstraints(madeFor);
  EXPECT_THAT(madeFor.Items(), ::testing::ElementsAre(angle, perpendicular));
  ASSERT_TRUE(angle->HasAngleAxis());
  // The hinge is entered as a third support, at place 2.
  EXPECT_EQ(angle->NumberOfGeometries(), 3);

  angle->RemoveAngleAxis();
  EXPECT_FALSE(angle->HasAngleAxis());
  int active = 0;
  for (int i = 0; i < scene.model.NumberOfImplicitConstraints(); ++i)
    active += scene.model.GetImplicitConstraint(i)->IsActive() ? 1 : 0;
  // Without the switch, taking the axis away from the angle turns two of the four implicit
  // constraints off, and the two still active keep the hinge for the perpendicularity. Under the
  // switch all four stay active.
  EXPECT_EQ(active, YaxVarSwitches().SHMLateralEdges ? 4 : 2);
}

// The top z = 40 held, the angle between it and the side x = 100 dragged from pi/2 to 2 pi/3: the
// side turns about their common edge, whichever order the relation names them in.
TEST(VariationalConstraintConstructions, ADraggedAngleOpensAboutItsHinge) {
  for (const bool topFirst : {true, false}) {
    BoxScene scene;
    YaxCellManifold* top = scene.Face(2, 40.0);
    YaxCellManifold* side = scene.Face(0, 100.0);
    YaxRuxLiveConstraint* relation = topFirst ? scene.relations.AddAngle(top, side, kPi / 2)
                                              : scene.relations.AddAngle(side, top, kPi / 2);
    // The drag is stated through the cache: the relation keeps its value of pi/2 and the cached 2
    // pi/3, 120 degrees, is what the angle is to be driven to.
    relation->SetCache(YaxRuxRelationCacheData(2 * kPi / 3));
    YaxVariationalConstraint* angle = scene.Load(relation);
    angle->CreateVarTezConstraint();
    angle->CreateConstructionGeometries();
    // Comes after the solver constraint and the hinge exist: the value is set on the first and its
    // direction of turning is measured about the second.
    angle->DriveByCachedValue();
    ASSERT_TRUE(angle->HasAngleAxis());

    VarTezGeometry* topShadow = scene.model.LocateGeometry(top)->GetVarTezGeometry();
    VarTezGeometry* sideShadow = scene.model.LocateGeometry(side)->GetVarTezGeometry();
    VarTezSolverContext context(&scene.model);
    // The hinge at place 2 must be loaded along with the two faces, because the angle and the
    // implicit constraints refer to it.
    for (VarTezGeometry* shadow : {topShadow, sideShadow, angle->GetGeometry(2)->GetVarTezGeometry()})
      context.AddGeometry(shadow);
    context.FixGeometry(topShadow);
    context.AddConstraint(angle->GetFirstVarTezConstraint());
    // These tie the hinge to the faces. Without them the angle alone would let the side open by
    // the right amount about some other line.
    for (int i = 0; i < scene.model.NumberOfImplicitConstraints(); ++i)
      context.AddConstraint(scene.model.GetImplicitConstraint(i)->GetFirstTezConstraint());
    ASSERT_EQ(context.Solve(), 0) << topFirst;
    context.SaveResults();

    // A plane gives a point in the first three numbers and its normal in the last three; both are
    // used below.
    double plane[6];
    sideShadow->GetCoord(plane);
    const YaxMathVector normal = YaxMathVector(plane[3], plane[4], plane[5]).GetNormalized();
    // The side starts with the normal (1, 0, 0) and opens by 2 pi/3 - pi/2 = pi/6, which gives
    // about (0.866, 0, -0.5). Its product with the top normal (0, 0, 1) is -0.5, the cosine of 120
    // degrees.
    const YaxMathVector expected(std::cos(kPi / 6), 0.0, -std::sin(kPi / 6));
    // The absolute value accepts a normal pointing either way, since both describe the same plane.
    EXPECT_NEAR(std::abs(normal * expected), 1.0, 1e-9) << topFirst;
    // The edge x = 100, z = 40 stays on the side.
    EXPECT_NEAR(normal * (YaxMathPoint(100, 0, 40) - YaxMathPoint(plane)), 0.0, 1e-9) << topFirst;
  }
}

// An angle that finds its hinge after an equation over it was made, and follows its value negated
// about that hinge, takes the equation along: the equation holds for the relation's values still.
TEST(VariationalConstraintConstructions, AnEquationFollowsATermThatTurnsAboutItsHinge) {
  // Gathers the factor of each support order, because which of the two turns the other way is not
  // fixed in advance.
  std::vector<double> factors;
  for (const bool topFirst : {true, false}) {
    BoxScene scene;
    YaxCellManifold* top = scene.Face(2, 40.0);
    YaxCellManifold* side = scene.Face(0, 100.0);
    YaxVariationalConstraint* angle = scene.Load(topFirst ? scene.relations.AddAngle(top, side, kPi / 2)
                                                          : scene.relations.AddAngle(side, top, kPi / 2));
    auto* equation = new YaxVariationalConstraint(&scene.model, scene.relations.AddEquation("3*a = 1"),
                                                  &scene.relations, nullptr);
    YaxListPtrYaxVariationalConstraint terms;
    terms.Append(angle);
    YaxRawColldouble coefficients;
    for (const double c : {3.0, -1.0}) coefficients.Append(c);
    equation->SetEquationTerms(terms, coefficients);
    // Made on purpose before the angle looks for its hinge, so the coefficients have to be
    // corrected afterwards.
    equation->CreateVarTezConstraint();
    ASSERT_EQ(equation->NumberOfVarTezConstraints(), 1);

    angle->CreateConstructionGeometries();
    ASSERT_TRUE(angle->HasAngleAxis()) << topFirst;
    factors.push_back(angle->GetValueFactor());
    std::vector<VarTezConstraint*> members;
    equation->GetFirstVarTezConstraint()->GetMemberConstraints(members);
    // The equation must still refer to the angle's present solver constraint. A member left over
    // from before the hinge would tie it to something the angle no longer uses.
    EXPECT_THAT(members, ::testing::ElementsAre(angle->GetFirstVarTezConstraint())) << topFirst;
    // With a factor of -1 the solver holds s = -v, so 3v - 1 becomes -3s - 1. With a factor of 1
    // the coefficients stay 3 and -1. The constant does not change in either case.
    std::vector<double> solverCoefficients;
    equation->GetFirstVarTezConstraint()->GetCoefficients(solverCoefficients);
    // 3·v - 1 over the solver's value f·v: 3·f·(f·v) - 1.
    EXPECT_THAT(solverCoefficients, ::testing::ElementsAre(::testing::DoubleEq(3.0 * angle->GetValueFactor()),
                                                           ::testing::DoubleEq(-1.0)))
        << topFirst;
  }
  // If both orders gave 1, the loop would pass without ever having tested a change of sign.
  EXPECT_THAT(factors, ::testing::Contains(-1.0)) << "one order of the supports turns the other way";
}

TEST(VariationalConstraintConstructions, NearlyParallelSupportsGetNoConstruction) {
  BoxScene scene;
  // Supports that define no single meeting place: parallel planes never cross, the edge at y = 0,
  // z = 40 lies within the face z = 40, and two points have no direction to intersect.
  struct Case {
    const char* name;
    YaxGMConstraint* relation;
  };
  const Case cases[] = {
      {"parallel planes", scene.relations.AddAngle(scene.Face(0, 0.0), scene.Face(0, 100.0), 0.0)},
      {"line along a plane", scene.relations.AddPerpendicularity(scene.Edge(50, 0, 40), scene.Face(2, 40.0))},
      {"two points", scene.relations.AddDistance(scene.Vertex(0, 0, 0), scene.Vertex(100, 60, 40), 1.0)},
  };
  // The cases share one scene, so each count of 0 also covers the cases before it, and the first
  // name reported is the one that made something.
  for (const Case& c : cases) {
    YaxVariationalConstraint* constraint = scene.Load(c.relation);
    constraint->CreateVarTezConstraint();
    constraint->CreateConstructionGeometries();
    EXPECT_EQ(scene.model.NumberOfConstructionGeometry(), 0) << c.name;
    EXPECT_EQ(scene.model.NumberOfImplicitConstraints(), 0) << c.name;
  }
}

TEST(VariationalConstraintConstructions, ALineThroughAPlaneMeetsItInAPoint) {
  BoxScene scene;
  YaxVariationalConstraint* angle =
      scene.Load(scene.relations.AddAngle(scene.Face(2, 40.0), scene.Edge(100, 0, 20), 0.0));
  angle->CreateVarTezConstraint();
  angle->CreateConstructionGeometries();
  ASSERT_EQ(scene.model.NumberOfConstructionGeometry(), 1);
  double coordinates[6];
  scene.model.GetConstructionGeometry(0)->GetVarTezGeometry()->GetCoord(coordinates);
  // The edge x = 100, y = 0 runs along z, and the face is the plane z = 40, so they meet at (100,
  // 0, 40). Only the place is compared, as a point has no direction.
  EXPECT_THAT(std::vector<double>(coordinates, coordinates + 3),
              ::testing::ElementsAre(::testing::DoubleNear(100, 1e-9), ::testing::DoubleNear(0, 1e-9),
                                     ::testing::DoubleNear(40, 1e-9)));
  EXPECT_EQ(scene.model.NumberOfImplicitConstraints(), 2);
}

TEST(VariationalConstraintConstructions, ADistanceFromAPointToAPlaneGetsItsFrame) {
  BoxScene scene;
  YaxVariationalConstraint* distance =
      scene.Load(scene.relations.AddDistance(scene.Vertex(0, 0, 0), scene.Face(0, 100.0), 100.0));
  distance->CreateVarTezConstraint();
  distance->CreateConstructionGeometries();
  EXPECT_EQ(scene.model.NumberOfConstructionGeometry(), 2);
  // Must stop the test when it fails, since the loop below reads four constraints by their index.
  ASSERT_EQ(scene.model.NumberOfImplicitConstraints(), 4);
  // The order is checked as well as the kinds: three coincidences come first and the
  // perpendicularity closes the frame.
  const YaxTezType kinds[] = {YaxTezType::Coincidence, YaxTezType::Coincidence, YaxTezType::Coincidence,
                              YaxTezType::Perpendicularity};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(scene.model.GetImplicitConstraint(i)->GetFirstTezConstraint()->GetRequestedType(), kinds[i])
        << i;
}

// The fillet of the edge x = 100, y = 60 meets the face x = 100 along the line x = 100, y = 50: a
// tangency between them places that edge after the solve where the two meet, and acts there.
TEST(VariationalConstraintConstructions, ASharedStraightEdgeIsPlacedWhereTheFacesMeet) {
  BoxScene scene(torvane_test::BoxWithRoundedEdge(10));
  YaxCellManifold* fillet = scene.box.FaceManifoldOn(YaxGeometryType::Cylinder);
  YaxVariationalConstraint* tangency = scene.Load(scene.relations.AddTangency(fillet, scene.Face(0, 100.0)));
  tangency->CreateVarTezConstraint();
  YaxListPtrYaxEdge shared;
  // The fillet has a radius of 10, so it leaves the face x = 100 at y = 60 - 10 = 50. This is the
  // line that the two faces share.
  shared.Append(scene.Edge(100, 50, 20));
  // Edge gives null when no middle matches. Stopping here keeps a differently built shape from
  // passing a null edge into the step under test.
  ASSERT_NE(shared[1], nullptr);
  tangency->CreateCommonEdgeConstraints(shared);

  // Locating only looks the edge up. It is found because the step above entered the edge in the
  // model; the test did not do so itself.
  YaxVariationalGeometry* edge = scene.model.LocateGeometry(shared[1]);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->GetPostSolvingType(), YaxVarPostSolvingType::ComputeIntersection);
  EXPECT_EQ(edge->GetPostSolvingMandatory(), 1);
  EXPECT_THAT(edge->GetPostSolvingGeometries().Items(),
              ::testing::ElementsAre(tangency->GetGeometry(0), tangency->GetGeometry(1)));
  // Placing the edge is left until after the solve, so it adds no second solver constraint to the
  // tangency.
  EXPECT_EQ(tangency->NumberOfVarTezConstraints(), 1);
  // The solver receives the middle of the edge, which lies on both faces, as both help points.
  VarTezConstraint* first = tangency->GetFirstVarTezConstraint();
  VarTezSolverContext context(&scene.model);
  context.AddGeometry(tangency->GetSupportVarTezGeometry(0));
  context.AddGeometry(tangency->GetSupportVarTezGeometry(1));
  context.AddConstraint(first);
  // Loading is enough, without a solve: the help points are handed over when the constraint enters
  // the solver.
  context.AddEntitiesToSolver();
  // The solver counts the help points from 1, one for each support.
  for (int index : {1, 2}) {
    double point[3] = {0.0, 0.0, 0.0};
    ASSERT_TRUE(first->GetHelpPoint(index, point)) << index;
    EXPECT_NEAR(YaxMathPoint(point).DistanceTo(YaxMathPoint(100, 50, 20)), 0.0, 1e-6) << index;
  }
}

// A relation that answers as its inner one; the tests below change one answer each.
class DelegatingConstraint : public YaxGMConstraint {
 public:
  // Keeps a reference to the inner relation, which therefore has to outlive this object. A derived
  // class overrides one answer, and the others still come from a real relation.
  explicit DelegatingConstraint(YaxGMConstraint& iInner) : _inner(iInner) {}
  HRESULT GetProperty(YaxIProperty_var& oProperty) const override { return _inner.GetProperty(oProperty); }
  YaxULONG32 GetId() const override { return _inner.GetId(); }
  RelType GetType() const override { return _inner.GetType(); }
  YaxRuxRelationEnum::RelStatus GetStatus(YaxRuxContext iContext) const override {
    return _inner.GetStatus(iContext);
  }
  bool IsInactive(YaxRuxContext iContext) const override { return _inner.IsInactive(iContext); }
  HRESULT SetStatus(YaxRuxRelationEnum::RelStatus iStatus) override { return _inner.SetStatus(iStatus); }
  HRESULT Activate() override { return _inner.Activate(); }
  HRESULT Deactivate() override { return _inner.Deactivate(); }
  int GetSupportIndex() const override { return _inner.GetSupportIndex(); }
  HRESULT SetSupportIndex(int iIndex) override { return _inner.SetSupportIndex(iIndex); }
  int GetValueMode() const override { return _inner.GetValueMode(); }
  HRESULT GetCacheData(YaxRuxRelationCacheData& oData) const override { return _inner.GetCacheData(oData); }
  double GetValue() const override { return _inner.GetValue(); }
  HRESULT SetValue(double iValue) override { return _inner.SetValue(iValue); }
  int GetDimensionMode() const override { return _inner.GetDimensionMode(); }
  HRESULT SetDimensionMode(int iMode) override { return _inner.SetDimensionMode(iMode); }
  bool GetFirstOptionalValue(double& oValue) const override { return _inner.GetFirstOptionalValue(oValue); }
  bool GetSecondOptionalValue(double& oValue) const override { return _inner.GetSecondOptionalValue(oValue); }
  HRESULT GetConstraintMode(int& oIndex) const override { return _inner.GetConstraintMode(oIndex); }
  HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const override {
    return _inner.GetGMSupport(iIndex, oSupport);
  }
  HRESULT GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                  YaxListPtrYaxBody& oBodies) const override {
    return _inner.GetCellManifoldsSupport(iIndex, oManifolds, oBodies);
  }
  HRESULT GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const override {
    return _inner.GetHelpPoint(iIndex, oPoint);
  }
  HRESULT SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) override {
    return _inner.SetHelpPoint(iIndex, iPoint);
  }
  HRESULT UnsetHelpPoint(int iIndex) override { return _inner.UnsetHelpPoint(iIndex); }
  HRESULT GetPermanentCellsSupport(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const override {
    return _inner.GetPermanentCellsSupport(oCells, oBodies);
  }
  HRESULT GetReferenceConstraint(YaxGMConstraint*& oReference) const override {
    return _inner.GetReferenceConstraint(oReference);
  }
  HRESULT GetOrientation(const int& iIndex, int& oOrientation) const override {
    return _inner.GetOrientation(iIndex, oOrientation);
  }

 private:
  YaxGMConstraint& _inner;
};

// A relation whose property query succeeds without giving a property.
class PropertylessConstraint : public DelegatingConstraint {
 public:
  using DelegatingConstraint::DelegatingConstraint;
  HRESULT GetProperty(YaxIProperty_var& oProperty) const override {
    // Reports success with an empty handle, so a reader that looks only at the return value would
    // go on to use a property that is not there.
    oProperty = YaxIProperty_var();
    return S_OK;
  }
};

// A topological support given as a list of cells with their orientations, and no manifold.
class CellsSupport : public YaxGMTopoSupport {
 public:
  CellsSupport(std::vector<YaxCell*> iCells, std::vector<int> iOrientations)
      : _cells(std::move(iCells)), _orientations(std::move(iOrientations)) {}
  HRESULT GetSupportType(unsigned& oType) const override {
    oType = 0;
    return S_OK;
  }
  HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override {
    oSupport = nullptr;
    return S_OK;
  }
  // Succeeds and leaves both lists as they were, which forces the reader to go on to the cells.
  HRESULT GetSupportCellManifolds(YaxListPtrNoxVoidP&, YaxListPtrYaxBody&) const override { return S_OK; }
  HRESULT GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies, YaxRawCollint* oOrientations,
                          YaxListPtrYaxGeometry*) const override {
    for (YaxCell* cell : _cells) {
      oCells.Append(cell);
      oBodies.Append(cell->GetBody());
    }
    // The caller may pass null when it wants no orientations. They are appended in the order of
    // the cells and matched to them by position, so both vectors have to be of the same length.
    if (oOrientations)
      for (int orientation : _orientations) oOrientations->Append(orientation);
    return S_OK;
  }
  HRESULT GetSupportGeometries(YaxListPtrYaxGeometry&, YaxListPtrYaxBody&, YaxRawCollint*,
                               YaxListPtrYaxGeometry*) const override {
    return S_OK;
  }
  HRESULT GetSupportFlag(bool& oFlag) const override {
    oFlag = false;
    return S_OK;
  }

 private:
  std::vector<YaxCell*> _cells;
  std::vector<int> _orientations;
};

// A relation whose first support is such a list of cells.
class CellsSupportConstraint : public DelegatingConstraint {
 public:
  CellsSupportConstraint(YaxGMConstraint& iInner, std::vector<YaxCell*> iCells,
                         std::vector<int> iOrientations)
      : DelegatingConstraint(iInner), _cells(std::move(iCells)), _orientations(std::move(iOrientations)) {}
  HRESULT GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const override {
    // Supports count from 1. Only the first is replaced; the others are answered by the inner
    // relation.
    if (iIndex != 1) return DelegatingConstraint::GetGMSupport(iIndex, oSupport);
    oSupport = new CellsSupport(_cells, _orientations);
    return S_OK;
  }

 private:
  std::vector<YaxCell*> _cells;
  std::vector<int> _orientations;
};

// Cells of two chains, the first rim's two halves and an edge of the other rim: the support is the
// chain of the first cell, by its representative edge, and takes the orientation that cell has in
// the list. Without a cell tracker the cells turn as the support says, so a representative given
// reversed stays reversed.
TEST(VariationalConstraint, ASupportOfCellsOfSeveralChainsKeepsItsRepresentativesOrientation) {
  // A scene for each orientation: the model keeps one user constraint per relation.
  for (int given : {1, -1}) {
    SCOPED_TRACE(given);
    BoxScene scene(torvane_test::CylinderOfTwoHalves(10, 30));
    std::vector<YaxEdge*> top, bottom;
    for (YaxEdge* edge : scene.box.Cells<YaxEdge>(1)) {
      YaxMathPoint middle;
      YaxVarGeoTools::GetEdgeMidPoint(edge, middle);
      // The middle of a half rim lies at the height of that rim, 30 or 0. The edges that run up
      // the side have their middle at 15 and go into neither list.
      if (std::fabs(middle.GetZ() - 30) < 1e-9) top.push_back(edge);
      if (std::fabs(middle.GetZ()) < 1e-9) bottom.push_back(edge);
    }
    ASSERT_EQ(top.size(), 2u);
    ASSERT_FALSE(bottom.empty());
    // Which half represents the rim is the model's choice, so the test asks for it and takes the
    // remaining one as the other half.
    YaxEdge* representative = scene.model.GetRepresentativeEdge(top[0], scene.box.body);
    ASSERT_TRUE(representative == top[0] || representative == top[1]);
    YaxEdge* other = representative == top[0] ? top[1] : top[0];
    // The list starts with the half that is not the representative and has orientation 1. For a
    // given orientation of -1, taking it from the first cell, or from the edge of the other rim,
    // would give 1 and fail.
    CellsSupportConstraint relation(*scene.relations.AddDistance(other, scene.Face(2, 0.0), 30.0),
                                    {other, representative, bottom[0]}, {1, given, 1});
    YaxVariationalConstraint* constraint = scene.Read(&relation);
    YaxListPtrYaxBody bodies;
    YaxListPtrYaxGeometry geometries;
    YaxRawCollint contracts;
    YaxRawCollint orientations;
    constraint->GetSupports(bodies, geometries, contracts, orientations);
    ASSERT_GE(geometries.Size(), 1);
    // The whole rim is reduced to one support, its representative edge, although the list opens
    // with the other half.
    EXPECT_EQ(geometries[1], representative);
    EXPECT_EQ(orientations[1], given);
  }
}

TEST(VariationalConstraint, ADistanceWhosePropertyIsGivenAsNoneStillGetsItsHelpPoints) {
  BoxScene scene;
  PropertylessConstraint distance(
      *scene.relations.AddDistance(scene.Face(0, 0.0), scene.Face(0, 100.0), 100.0));
  YaxVariationalConstraint* constraint = scene.Load(&distance);
  // Making the solver constraint and resetting it both run with the empty property handle. The
  // constraint must still be there afterwards, as for a relation whose property is present.
  constraint->CreateVarTezConstraint();
  constraint->ResetSolved();
  EXPECT_EQ(constraint->NumberOfVarTezConstraints(), 1);
}

// ---- Match constraints

TEST(VariationalConstraintMatch, AFailedMatchKeepsWhatTheBodyHad) {
  BoxScene scene;
  YaxBody* wire = YaxCreateBodyFromShape(scene.box.factory, torvane_test::Polyline());
  YaxRuxLiveMatchConstraint* relation =
      scene.relations.AddMatch(scene.box.body, 1.0, wire, 0.0, YaxRuxContinuity(YaxRuxContinuity::G1, 1e-3));
  ASSERT_NE(relation, nullptr) << scene.relations.GetLastError();
  auto* match = new YaxVariationalConstraint(&scene.model, relation, &scene.relations, nullptr);
  YaxVariationalBody* target = scene.model.GetAssociatedVariationalBody(scene.box.body);
  YaxVariationalBody* matched = scene.model.GetAssociatedVariationalBody(wire);
  // Support bodies are counted from 1: the box is the first, the wire the second.
  match->SetSupportBody(1, target);
  match->SetSupportBody(2, matched);
  YaxBody* earlier = scene.box.body;
  // An earlier result for the wire. If the failed run cleared it, the current body would fall back
  // to the wire itself.
  matched->SetResultBody(earlier);
  // A solid is no wire: the operator gives no result.
  match->RunMatchOperator();
  EXPECT_EQ(matched->GetCurrentBody(), earlier);
}

TEST(VariationalConstraintMatch, ReportsTheContinuityItReached) {
  BoxScene scene;
  YaxBody* wire = YaxCreateBodyFromShape(scene.box.factory, torvane_test::Polyline());
  YaxRuxLiveMatchConstraint* relation = scene.relations.AddMatch(scene.box.body, 1.0, wire, 0.0);
  auto* match = new YaxVariationalConstraint(&scene.model, relation, &scene.relations, nullptr);
  EXPECT_EQ(match->GetMatchContinuity(), YaxVariationalConstraint::kContinuityNotMeasured);
  // Nothing has been measured yet, so the update reports no continuity and marks the relation as
  // not consistent.
  match->UpdateMatchStatus();
  // Starts at a number that is not the expected answer, so a query that leaves it alone fails the
  // check.
  unsigned status = 99;
  relation->GetMatchStatus(status, YaxRuxWorkingContext);
  EXPECT_EQ(status, YaxRuxContinuity::None);
  EXPECT_EQ(relation->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::NOTCONSISTENT);

  // An over-defined constraint knows more than that the match was missed, so the next update must
  // pass this status on and not replace it with not consistent.
  match->SetStatus(YaxRuxRelationEnum::OVERDEFINED);
  match->UpdateMatchStatus();
  EXPECT_EQ(relation->GetStatus(YaxRuxWorkingContext), YaxRuxRelationEnum::OVERDEFINED);
}

}  // namespace
