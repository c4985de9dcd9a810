// Checking equation texts against relation services, and turning equations into coefficients.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "RelationsFixture.h"
#include "RuxBaseServicesSnapshotImpl.h"
#include "YaxEquationTools.h"
#include "YaxGMRelationAdapters.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"

namespace {

// Distances d1 and d2, a radius r1, an angle a1, and a distance d3 inactive in the committed state.
struct EquationScene : relations_test::BoxScene {
  // Kept because one test changes the angular sector of this relation after the scene is built.
  YaxRuxLiveConstraint* a1 = nullptr;
  EquationScene() {
    relations.AddDistance(Left(), Right(), 100, "d1");
    relations.AddDistance(Bottom(), Top(), 40, "d2");
    relations.AddRadius(Top(), 5, "r1");
    a1 = relations.AddAngle(Left(), Bottom(), std::numbers::pi / 2, "a1");
    // Only the committed context is switched off, and that is enough: an equation naming d3 gets
    // the same code 2 as one naming the unknown zz.
    relations.AddDistance(Left(), Top(), 20, "d3")->SetContextInactive(YaxRuxCommittedContext, true);
  }
};

struct Codes {
  const char* text;
  int code;
  // Without services no name can be looked up, so the texts with codes 2 and 3 yield 0, while
  // codes 1 and 5 depend on the text alone and stay the same.
  int codeWithoutServices;
  // Not the same as code 0: "d1=a1" has code 3 and still passes as text, while "1=1" has code 0
  // and does not.
  bool validText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Codes;
// otherwise a failure would print the raw bytes of the struct.
void PrintTo(const Codes& iCase, std::ostream* oStream) { *oStream << '"' << iCase.text << '"'; }

class EquationCodes : public testing::TestWithParam<Codes> {};

TEST_P(EquationCodes, AreThoseOfTheTextAgainstTheServices) {
  EquationScene scene;
  YaxUnicodeString text(GetParam().text);
  EXPECT_EQ(YaxEquationTools::IsValidEquation(text, &scene.relations), GetParam().code);
  EXPECT_EQ(YaxEquationTools::IsValidEquation(text, nullptr), GetParam().codeWithoutServices);
  EXPECT_EQ(YaxEquationTools::IsValidEquationText(text, &scene.relations) == S_OK, GetParam().validText);
}

// Test names may hold only letters, digits and underscores, which the texts break, so the index
// names each case. A row inserted in the middle renames all those after it.
INSTANTIATE_TEST_SUITE_P(Texts, EquationCodes,
                         testing::Values(Codes{"d1=2*d2", 0, 0, true}, Codes{"d1=2*d2;", 0, 0, true},
                                         Codes{"d1=d2;d2=r1", 1, 1, false}, Codes{"d1+d2", 1, 1, false},
                                         Codes{"d1=(", 1, 1, false}, Codes{"d1=d3", 2, 0, false},
                                         Codes{"d1=zz", 2, 0, false}, Codes{"d1=a1", 3, 0, true},
                                         Codes{"d1*d2=r1*r1", 5, 5, false}, Codes{"1=1", 0, 0, false}),
                         [](const testing::TestParamInfo<Codes>& iInfo) {
                           return "Case" + std::to_string(iInfo.index);
                         });

TEST(EquationCoefficients, AreTheSlopesWithTheConstantTermLast) {
  YaxWBFactory factory;
  YaxUnicodeString text("x*2 + 3*y + 1 = 0");
  YaxWBEquation* equation = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, text, equation, nullptr), S_OK);
  // What the lists held before stays, and takes no part.
  YaxRawCollint ids{-1, 7};
  // The seeds differ from every expected slope, so lists that were cleared or summed into would
  // show. The -1 seeded among the identifiers is also the mark of the constant term, and it must
  // not be taken for one.
  YaxRawColldouble coefficients{9.0, 9.0};
  YaxEquationUtilities::FindCoefficientsAndTerms(equation->GetRoot(), ids, coefficients);
  // Two seeded entries plus x, y and the constant make five. In the row for 2x + 3y + 1 the
  // constant comes last, with the identifier -1.
  ASSERT_EQ(ids.Size(), 5);
  EXPECT_THAT(ids.Items(), testing::ElementsAre(-1, 7, factory.FindVariable("x")->GetIndex(),
                                                factory.FindVariable("y")->GetIndex(), -1));
  EXPECT_THAT(coefficients.Items(), testing::ElementsAre(9.0, 9.0, 2.0, 3.0, 1.0));
}

TEST(EquationText, PrintsWithoutItsEndAndReadsBackAsTheSameFunction) {
  YaxWBFactory factory;
  YaxUnicodeString text("x = 2*y + 1;");  // a text that ends its equation already
  YaxWBEquation* equation = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, text, equation, nullptr), S_OK);
  YaxUnicodeString printed;
  ASSERT_EQ(YaxEquationTools::GetTextFromEquation(factory, *equation, printed), S_OK);
  EXPECT_EQ(printed.Search(YaxUnicodeString(";")), -1) << printed.ConvertToUTF8();

  // A second factory starts without variables, so the printed text has to bring in x and y by
  // itself.
  YaxWBFactory other;
  YaxWBEquation* again = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(other, printed, again, nullptr), S_OK);
  // With x = 4 and y = 0.5 the equation is off by 4 - (2 * 0.5 + 1) = 2. A point that solves it
  // would give 0 on both sides and prove little.
  for (YaxWBFactory* f : {&factory, &other}) {
    f->FindVariable("x")->SetValue(YaxWBValue(4.0));
    f->FindVariable("y")->SetValue(YaxWBValue(0.5));
  }
  EXPECT_EQ(again->GetRoot()->Eval(), equation->GetRoot()->Eval());
  EXPECT_NE(equation->GetRoot()->Eval(), 0.0);

  // A constant equation prints, but is no valid equation text.
  YaxUnicodeString constant("1 = 1");
  YaxWBEquation* folded = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, constant, folded, nullptr), S_OK);
  YaxUnicodeString foldedText;
  // The failure code comes with a filled text, so a caller cannot take a non-empty result as
  // success.
  EXPECT_EQ(YaxEquationTools::GetTextFromEquation(factory, *folded, foldedText), E_FAIL);
  EXPECT_FALSE(foldedText.IsEmpty());
}

TEST(EquationClone, RenamesTheGivenVariablesAndRefusesListsOfTwoLengths) {
  YaxWBFactory factory;
  YaxUnicodeString text("x = 2*y + 1");
  YaxWBEquation* equation = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, text, equation, nullptr), S_OK);
  // The lists are paired by position: y becomes z, and x, which is not listed, keeps its name.
  YaxListValYaxUnicodeString oldNames{YaxUnicodeString("y")}, newNames{YaxUnicodeString("z")};
  YaxWBEquation* clone = nullptr;
  ASSERT_EQ(YaxEquationTools::Clone(factory, *equation, oldNames, newNames, clone), S_OK);
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, equation);
  ASSERT_TRUE(factory.FindVariable("z"));
  // x = 3, z = 1 solve the clone; y takes no part in it.
  factory.FindVariable("x")->SetValue(YaxWBValue(3.0));
  factory.FindVariable("y")->SetValue(YaxWBValue(100.0));
  factory.FindVariable("z")->SetValue(YaxWBValue(1.0));
  EXPECT_EQ(clone->GetRoot()->Eval(), 0.0);
  EXPECT_NE(equation->GetRoot()->Eval(), 0.0);

  // Counted before the refused call, so that an equation created and then abandoned in the factory
  // would be noticed.
  const int equations = factory.GetNbOfEquations();
  YaxListValYaxUnicodeString two{YaxUnicodeString("x"), YaxUnicodeString("y")};
  YaxWBEquation* refused = nullptr;
  EXPECT_EQ(YaxEquationTools::Clone(factory, *equation, two, newNames, refused), E_FAIL);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(factory.GetNbOfEquations(), equations);
}

TEST(EquationFromText, AnAngleInItsThirdSectorStandsForPiMinusIt) {
  EquationScene scene;
  scene.a1->SetAngularSector(3);
  YaxWBFactory factory;
  YaxUnicodeString text("d1 = a1");
  YaxWBEquation* equation = nullptr;
  // The sector belongs to the relation, so the services must be passed for the name a1 to be
  // replaced by pi - a1.
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, text, equation, &scene.relations), S_OK);
  // d1 - (pi - a1) at d1 = 1, a1 = 0.5.
  factory.FindVariable("d1")->SetValue(YaxWBValue(1.0));
  factory.FindVariable("a1")->SetValue(YaxWBValue(0.5));
  // About -1.64; had the name been used as it stands, the result would be 1 - 0.5 = 0.5.
  EXPECT_NEAR(equation->GetRoot()->Eval(), 1.0 - (std::numbers::pi - 0.5), 1e-12);
}

TEST(EquationFromText, ARelationWithoutPropertiesLeavesItsNameAlone) {
  // A snapshot answers S_OK with no property object for a relation that has none.
  RuxBaseServicesSnapshotImpl services;
  auto* angle = new YaxGMConstraintImpl;
  // The binding written below refers to the angle by this identifier, so the two numbers must
  // agree.
  angle->SetId(1);
  angle->SetType(YaxRuxRelationEnum::AngularConstraint);
  auto* equation = new YaxGMEquationImpl(&services);
  services.AddRelation(new YaxGMConstraintAdapter(angle));
  YaxMathStream binding;  // binds the name a1 to the angle, as a record does
  // Unstream reads these values back in sequence, so neither their order nor their types may
  // change. The last three are one binding: how many there are, the name, and the identifier of
  // the angle.
  binding.WriteULong(2);
  binding.WriteULong(YaxRuxRelationEnum::Equation);
  for (int value = 0; value < 2; ++value) binding.WriteULong(0);
  binding.WriteBoolean(YaxFalse);
  binding.WriteBoolean(YaxFalse);
  binding.WriteULong(0);
  binding.WriteString("a1 = 1");
  binding.WriteULong(1);
  binding.WriteString("a1");
  binding.WriteULong(1);
  ASSERT_EQ(equation->Unstream(nullptr, binding), S_OK);
  services.AddRelation(new YaxGMEquationAdapter(equation));

  YaxWBFactory factory;
  YaxUnicodeString text("a1 = 1");
  YaxWBEquation* made = nullptr;
  ASSERT_EQ(YaxEquationTools::CreateEquationFromText(factory, text, made, &services), S_OK);
  factory.FindVariable("a1")->SetValue(YaxWBValue(1.0));
  // The plain name gives 1 - 1 = 0. Replacing it by pi minus the angle would give about 1.14.
  EXPECT_EQ(made->GetRoot()->Eval(), 0.0);
}

}  // namespace
