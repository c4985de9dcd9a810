// The automatic-constraining weight factory: a weight function printed and read back into a fresh
// factory, the patterns in both forms, and the loading of a candidate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "MoveScene.h"
#include "YaxCSConstraintDescr.h"
#include "YaxCSEntity.h"
#include "YaxNoxStream.h"
#include "YaxUnicodeString.h"
#include "YaxWBEquationPrinter.h"
#include "autoconstrain/YaxBBxIsIntersecting.h"
#include "autoconstrain/YaxWB_ACWeightFactoryImp.h"
#include "manager/YaxVariationalManagerImpl.h"

namespace analyses_test {
namespace {

using GeoType = YaxRuxEnum::YaxRuxGeoType;
using Label = RuxLabelType;

// The cast is unchecked: it relies on the creation function returning this implementation class.
// The caller owns the factory, and each call gives a new one, so no pattern or weight function
// passes from one test to the next.
std::unique_ptr<YaxWB_ACWeightFactoryImp> NewFactory() {
  return std::unique_ptr<YaxWB_ACWeightFactoryImp>(
      static_cast<YaxWB_ACWeightFactoryImp*>(YaxCreateACWeightFactory()));
}

// A solver plane that only tells its type, as a candidate's entity does.
class TypedPlane : public YaxCSPlane {
 public:
  // The move is ignored, since origin and normal are constants: (0, 0, 0) and (0, 0, 1).
  void ApplyTransformation(const double[3][3], const double*) override {}
  void GetOrigin(double& oX, double& oY, double& oZ) const override { oX = oY = oZ = 0.0; }
  void GetNormal(double& oX, double& oY, double& oZ) const override { oX = oY = 0.0, oZ = 1.0; }
};

// Sets by hand the variables that a weight function reads, without a constraint descriptor.
// Position 2 and the geometry types keep the values they had, so a function tested this way should
// depend only on the constraint type and the first two dimensions.
void Candidate(YaxWB_ACWeightFactoryImp& ioFactory, int iConstrType, int iDim0, int iDim1) {
  ioFactory.GetVarConstrType()->SetValue(YaxWBValue(iConstrType));
  ioFactory.GetVarGeomDim(0)->SetValue(YaxWBValue(iDim0));
  ioFactory.GetVarGeomDim(1)->SetValue(YaxWBValue(iDim1));
}

TEST(ACWeightFactory, APrintedWeightReadsBackAndATextWithoutEquationKeepsIt) {
  auto built = NewFactory();
  // Before any function is set the weight is 0.0, not an error.
  EXPECT_EQ(built->EvalWeight(), 0.0);
  // The function is: for a distance, the sum of the first two dimensions, otherwise -1. It covers
  // a condition, a sum of variables and a negative constant in a single print.
  built->SetRootWeightFunction(built->CreateIfThenElse(
      built->IsDistance(), built->CreateSum(built->GetVarGeomDim(0), built->GetVarGeomDim(1)),
      built->CreateIntegerConstant(-1)));
  YaxTezString text;
  ASSERT_EQ(YaxWBEquationPrinter::Print(text, built->GetWeightFunction()), S_OK);

  // The reading factory has variables of its own. The text must be bound to those, because the
  // candidates below are set on this factory and the built one is left alone.
  auto read = NewFactory();
  read->SetWeightFunctionFromString(YaxUnicodeString(text.str()));
  ASSERT_NE(read->GetWeightFunction(), nullptr) << text.str();
  // A distance between dimensions 2 and 3 takes the first branch: 2 + 3 = 5. With the same
  // dimensions, the coincidence below takes the other branch and gives -1.
  Candidate(*read, YaxTezCode(YaxTezType::Distance), 2, 3);
  EXPECT_EQ(read->EvalWeight(), 5.0);
  Candidate(*read, YaxTezCode(YaxTezType::Coincidence), 2, 3);
  EXPECT_EQ(read->EvalWeight(), -1.0);

  // A second text replaces the first one's function; an empty text changes nothing.
  YaxTezString seven;
  YaxWBEquationPrinter::Print(seven, read->CreateIntegerConstant(7));
  // Here only a constant was printed, so the semicolon is added by hand; the print of the weight
  // function above is read as it is.
  read->SetWeightFunctionFromString(YaxUnicodeString(seven.str() + ";"));
  EXPECT_EQ(read->EvalWeight(), 7.0);
  read->SetWeightFunctionFromString(YaxUnicodeString(""));
  EXPECT_EQ(read->EvalWeight(), 7.0);
}

// Each test of the constraint type holds for its own solver type and for no other.
TEST(ACWeightFactory, EachConstraintTypeTestHoldsForItsOwnTypeOnly) {
  using Test = YaxWBExpression* (YaxWB_ACWeightFactoryImp::*)();
  // The table serves twice, as the functions to test and as the candidates to test them with: 12
  // by 12 gives 144 evaluations. A new row is therefore checked against all the others, but two
  // rows with the same solver type would make the test fail.
  const std::vector<std::pair<Test, YaxTezType>> tests = {
      {&YaxWB_ACWeightFactoryImp::IsDistance, YaxTezType::Distance},
      {&YaxWB_ACWeightFactoryImp::IsAngle, YaxTezType::Angle},
      {&YaxWB_ACWeightFactoryImp::IsParallelism, YaxTezType::Parallelism},
      {&YaxWB_ACWeightFactoryImp::IsPerpendicularity, YaxTezType::Perpendicularity},
      {&YaxWB_ACWeightFactoryImp::IsCoaxiality, YaxTezType::Coaxiality},
      {&YaxWB_ACWeightFactoryImp::IsConcentricity, YaxTezType::Concentricity},
      {&YaxWB_ACWeightFactoryImp::IsCoincidence, YaxTezType::Coincidence},
      {&YaxWB_ACWeightFactoryImp::IsTangency, YaxTezType::Tangency},
      {&YaxWB_ACWeightFactoryImp::IsRadius, YaxTezType::Radius},
      {&YaxWB_ACWeightFactoryImp::IsMajorRadius, YaxTezType::MajorRadius},
      {&YaxWB_ACWeightFactoryImp::IsMinorRadius, YaxTezType::MinorRadius},
      {&YaxWB_ACWeightFactoryImp::IsApexAngle, YaxTezType::ApexAngle},
  };
  auto factory = NewFactory();
  for (const auto& [test, own] : tests) {
    // Calls the member through its pointer. The assertion below stops the test on null, before the
    // result is installed as the root.
    YaxWBExpression* expression = ((*factory).*test)();
    ASSERT_NE(expression, nullptr) << YaxTezCode(own);
    factory->SetRootWeightFunction(expression);
    for (const auto& [other, type] : tests) {
      // The dimensions stay at 2 and 2, so only the constraint type can change the weight.
      Candidate(*factory, YaxTezCode(type), 2, 2);
      EXPECT_EQ(factory->EvalWeight(), type == own ? 1.0 : 0.0) << YaxTezCode(own) << " " << YaxTezCode(type);
    }
  }
}

// Positions run from 0 to 2. A request outside the range is answered by null, so callers must
// check the result before using it in an expression.
TEST(ACWeightFactory, TestsOutsideTheirRangeAreNull) {
  auto factory = NewFactory();
  EXPECT_EQ(factory->IsDimension(3, 0), nullptr);
  // Position 1 is valid, so it is the dimension 4 that is refused here, while the line above is
  // refused for its position.
  EXPECT_EQ(factory->IsDimension(1, 4), nullptr);
  EXPECT_EQ(factory->IsGeom(-1, GeoType::Plane), nullptr);
  EXPECT_EQ(factory->GetVarGeomType(3), nullptr);
  // Repeated calls return the same object, so a caller must not treat each result as its own.
  EXPECT_EQ(factory->IsIntersecting(), factory->IsIntersecting());
  // A null root is accepted and leaves the factory with no weight function.
  factory->SetRootWeightFunction(nullptr);
  EXPECT_EQ(factory->GetWeightFunction(), nullptr);
}

// One row of the pattern table: the relation with three pairs of geometry and label as given to
// the factory, then what the factory is expected to make of them.
struct PatternCase {
  const char* name;
  YaxRuxRelationEnum::RelType type;
  GeoType g1;
  Label l1;
  GeoType g2;
  Label l2;
  GeoType g3;
  Label l3;
  // False when the factory drops the pattern; searched is then not read.
  bool kept;
  // Solver codes in the order constraint type, first, second and third geometry.
  int searched[4];
};

class ACWeightPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(ACWeightPatterns, ConvertedOrDropped) {
  const PatternCase& c = GetParam();
  auto factory = NewFactory();
  factory->AddConstraintPattern(c.type, c.g1, c.l1, c.g2, c.l2, c.g3, c.l3);
  ASSERT_EQ(factory->GetNbOfACPattern(), c.kept ? 1 : 0);
  if (!c.kept) return;
  // The position of the walk is kept by the caller, not by the factory; each call advances it.
  int iterator = 0;
  YaxTezType t, g1, g2, g3;
  ASSERT_EQ(factory->GetNextACPattern(iterator, t, g1, g2, g3), 1);
  EXPECT_THAT((std::vector<int>{YaxTezCode(t), YaxTezCode(g1), YaxTezCode(g2), YaxTezCode(g3)}),
              ::testing::ElementsAreArray(c.searched));
  // Past the last pattern the walk starts over.
  EXPECT_EQ(factory->GetNextACPattern(iterator, t, g1, g2, g3), 0);
  // The end of the walk returns 0, sets the iterator back to 0 and clears the type, so a loop must
  // stop on the returned 0. One that goes on calling gets the first pattern again, as the last
  // check shows.
  EXPECT_EQ(iterator, 0);
  EXPECT_EQ(t, YaxTezType::Nothing);
  EXPECT_EQ(factory->GetNextACPattern(iterator, t, g1, g2, g3), 1);
}

// In the expected codes, a point's skin and the center of a circle or sphere all give 15, a
// cylinder's axis in a coincidence gives 25, and an Any position gives 1. A geometry that cannot
// be converted drops the whole pattern, as the cylinder's center does, whereas a relation without
// a solver type is kept with 0 as its type.
INSTANTIATE_TEST_SUITE_P(Table, ACWeightPatterns,
                         ::testing::Values(PatternCase{"CoincidentAxesAreCoaxial",
                                                       YaxRuxRelationEnum::CoincidenceConstraint,
                                                       GeoType::Cylinder,
                                                       Label::Axis,
                                                       GeoType::Cylinder,
                                                       Label::Axis,
                                                       GeoType::Any,
                                                       Label::Skin,
                                                       true,
                                                       {45, 25, 25, 1}},
                                           PatternCase{"ACylinderHasNoCenter",
                                                       YaxRuxRelationEnum::ParallelismConstraint,
                                                       GeoType::Cylinder,
                                                       Label::Center,
                                                       GeoType::Plane,
                                                       Label::Skin,
                                                       GeoType::Any,
                                                       Label::Skin,
                                                       false,
                                                       {}},
                                           PatternCase{"MiddleHasNoSolverType",
                                                       YaxRuxRelationEnum::MiddleConstraint,
                                                       GeoType::Point,
                                                       Label::Skin,
                                                       GeoType::Point,
                                                       Label::Skin,
                                                       GeoType::Line,
                                                       Label::Skin,
                                                       true,
                                                       {0, 15, 15, 16}},
                                           PatternCase{"CentersArePoints",
                                                       YaxRuxRelationEnum::DistanceConstraint,
                                                       GeoType::Circle,
                                                       Label::Center,
                                                       GeoType::Sphere,
                                                       Label::Center,
                                                       GeoType::Any,
                                                       Label::Skin,
                                                       true,
                                                       {33, 15, 15, 1}}),
                         [](const ::testing::TestParamInfo<PatternCase>& iInfo) {
                           // GoogleTest builds the test's name from this, so each name must be
                           // unique and hold only letters, digits and underscores.
                           return std::string(iInfo.param.name);
                         });

TEST(ACWeightFactory, PatternsAsGivenAreRecordedAndReadThroughTheFilterAgain) {
  auto written = NewFactory();
  EXPECT_FALSE(written->IsTangencySearched());
  written->AddConstraintPattern(YaxRuxRelationEnum::TangencyConstraint, GeoType::Cylinder, Label::Skin,
                                GeoType::Plane, Label::Skin, GeoType::Any, Label::Skin);
  written->AddConstraintPattern(YaxRuxRelationEnum::CoincidenceConstraint, GeoType::Cone, Label::Axis,
                                GeoType::Cylinder, Label::Axis, GeoType::Any, Label::Skin);
  EXPECT_TRUE(written->IsTangencySearched());
  // The reset empties the converted patterns and the tangency answer, but not the record of the
  // patterns as they were given. The write below comes after it and still yields both patterns to
  // the reader, which is what this test fixes.
  written->ResetPatternList();
  EXPECT_EQ(written->GetNbOfACPattern(), 0);
  EXPECT_FALSE(written->IsTangencySearched());
  YaxNoxStream stream;
  written->WriteACPatterns(stream);

  auto read = NewFactory();
  // Goes through the saved bytes, so the patterns are read from what would be stored and not from
  // the writer's memory.
  YaxNoxStream saved(stream.Save());
  read->ReadACPatterns(saved);
  // Both patterns pass the conversion again while being read, which also restores the tangency
  // answer.
  ASSERT_EQ(read->GetNbOfACPattern(), 2);
  EXPECT_TRUE(read->IsTangencySearched());
  // Starting at 1 skips the tangency pattern and takes the second one, so the order of the
  // patterns is checked too.
  int iterator = 1;
  YaxTezType t, g1, g2, g3;
  read->GetNextACPattern(iterator, t, g1, g2, g3);
  // The coincidence of two axes has become a coaxiality, and the geometries stay a cone and a
  // cylinder instead of turning into lines.
  EXPECT_EQ(t, YaxTezType::Coaxiality);
  EXPECT_EQ(g1, YaxTezType::Cone);
  EXPECT_EQ(g2, YaxTezType::Cylinder);
}

TEST(IntersectionBlackBox, OnlyTwoGeometriesAreHeldAndNothingIsFoundWithoutAModel) {
  YaxGeoFactory factory;
  YaxBody* box = YaxCreateBodyFromShape(factory, move_test::BoxShape(0, 0, 0, 10, 10, 10));
  // The points lie inside the faces at z = 0 and x = 0, away from the edges, so each picks a
  // single face.
  YaxCellManifold* bottom = box->FaceAt({5, 5, 0});
  YaxCellManifold* side = box->FaceAt({0, 5, 5});
  YaxBBxIsIntersecting blackBox(nullptr, bottom, side);
  // Index 2 is out of range: the call changes neither held face, and reading that index gives
  // null.
  blackBox.SetGeometry(bottom, 2);
  EXPECT_EQ(blackBox.GetGeometry(0), bottom);
  EXPECT_EQ(blackBox.GetGeometry(1), side);
  EXPECT_EQ(blackBox.GetGeometry(2), nullptr);
  // The two faces share an edge, but without a model nothing says so.
  EXPECT_EQ(blackBox.Eval(), 0.0);
}

TEST(IntersectionBlackBox, TwoFacesOfABodyIntersectWhenTheyShareAnEdge) {
  move_test::MoveScene scene;
  scene.relations.AddDistance(scene.A.X0, scene.A.X1, move_test::MoveScene::kLength);
  scene.relations.AddDistance(scene.A.Y0, scene.A.Y1, move_test::MoveScene::kWidth);
  // Declared before the manager, which is given its address, so it is destroyed after the manager.
  YaxTopData topData;
  std::unique_ptr<YaxVariationalManager> manager(YaxCreateVariationalManager(&scene.factory, &topData));
  manager->SetDiagnosticsOnly(true);
  manager->SetBaseServices(nullptr, &scene.relations);
  // The black box needs the manager's model, which is fetched only after this run.
  manager->Run();
  // The cast is unchecked and relies on the creation function returning this implementation. The
  // model is not deleted here.
  YaxVariationalModel* model = static_cast<YaxVariationalManagerImpl&>(*manager).GetModel();
  const struct {
    YaxCellManifold* first;
    YaxCellManifold* second;
    double intersecting;
  } cases[] = {
      {scene.A.X0, scene.A.Y0, 1.0},  // adjacent sides of one box
      {scene.A.Y1, scene.A.X1, 1.0},
      {scene.A.X0, scene.A.X1, 0.0},  // opposite sides
      {scene.A.X1, scene.B.X0, 0.0},  // faces of two bodies, touching but sharing no edge
  };
  // The second pair names the y side first, so the answer is checked with the sides in either
  // order. The last pair shows that contact in space is not enough: the faces must have an edge in
  // common.
  for (const auto& c : cases) {
    YaxBBxIsIntersecting blackBox(model, c.first, c.second);
    EXPECT_EQ(blackBox.Eval(), c.intersecting)
        << c.first->GetPersistentTag() << " " << c.second->GetPersistentTag();
  }
}

TEST(ACWeightFactory, AOneGeometryCandidateLeavesTheOtherPositionsEmpty) {
  auto factory = NewFactory();
  TypedPlane plane;
  YaxCSConstraintDescr radius;
  radius.type = YaxTezCode(YaxTezType::Radius);
  // The descriptor holds the address of a local plane, so the plane must outlive the analysis.
  // Only this position is filled.
  radius.entities[0] = &plane;
  factory->SetConstraintDescriptorToAnalyse(radius, nullptr);
  // 40 is the code of the radius type put in the descriptor; 24 and the dimension 2 below come
  // from the plane.
  EXPECT_EQ(factory->GetVarConstrType()->GetValue().GetAsInteger(), 40);
  EXPECT_EQ(factory->GetVarGeomType(0)->GetValue().GetAsInteger(), 24);
  EXPECT_EQ(factory->GetVarGeomDim(0)->GetValue().GetAsInteger(), 2);
  for (int i : {1, 2}) {
    EXPECT_EQ(factory->GetVarGeomType(i)->GetValue().GetAsInteger(), 0);
    // An empty position has dimension -1 and not 0, which keeps it apart from a geometry of
    // dimension 0.
    EXPECT_EQ(factory->GetVarGeomDim(i)->GetValue().GetAsInteger(), -1);
  }
  // With one geometry and no second to meet it, the answer is 0.0 and not a failure.
  EXPECT_EQ(factory->IsIntersecting()->Eval(), 0.0);
  // The arguments are position, then dimension: position 0 holds the plane of dimension 2, so the
  // test gives 1.0.
  factory->SetRootWeightFunction(factory->IsDimension(0, 2));
  EXPECT_EQ(factory->EvalWeight(), 1.0);
}

}  // namespace
}  // namespace analyses_test
