/*
 * Exercises the connection input that a caller fills in, and the scalar settings and tolerances of
 * the carton model it belongs to. Input tests build a model first, then an input on it, set the
 * type and some values, and read back both the status code and the output argument, since the two
 * can disagree for an unset value. Failed checks don't stop the run here: an observer collects
 * them, and the tests compare the collected texts or counts. The observer is process-wide, so each
 * test that installs one puts the former one back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxGeoFactory.h"
#include "YaxITezAdvanced.h"
#include "YaxNoxOutput.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"
#include "model/YaxVarCrtConnectionImp.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Counts the failed checks reported while it lives.
class CheckCounter {
 public:
  CheckCounter() {
    // The callback holds this, so it must not outlive the object; the former observer is kept so
    // that the destructor can put it back, which also lets counters nest.
    _previous = YaxSetFailureObserver([this](const YaxFailureReport& r) {
      if (r.kind == YaxFailureKind::CheckFailure) _texts.push_back(r.text);
    });
  }
  ~CheckCounter() { YaxSetFailureObserver(_previous); }
  const std::vector<std::string>& Texts() const { return _texts; }

 private:
  YaxFailureObserver _previous;
  std::vector<std::string> _texts;
};

// Evaluates a law of one variable at x.
double EvalLaw(YaxWBExpression* iLaw, double iX) {
  // FindPresentVariables hands over an array that is freed here with delete[]; the variable it
  // points to belongs to the law, and setting its value is what Eval then reads.
  YaxWBVariable** variables = nullptr;
  const int count = iLaw->FindPresentVariables(variables);
  EXPECT_EQ(count, 1);
  variables[0]->SetValue(YaxWBValue(iX));
  delete[] variables;
  return iLaw->Eval();
}

// Two getter habits are pinned down. Target angle and orientation overwrite the argument with the
// stored 0 even when they return E_FAIL, while preferred angle and fixed altitude leave it alone.
// The arguments start at non-zero values so that the two can be told apart.
TEST(CartonConnectionInput, FreshInputAnswersUnsetValues) {
  YaxVariationalCartonModel model(nullptr);
  YaxVarCrtConnectionImp input(nullptr, &model);
  input.SetType(YaxVarCrtConnection_Bend);
  EXPECT_TRUE(input.IsActive());

  double angle = 5.0;
  EXPECT_EQ(input.GetTargetAngle(angle), E_FAIL);
  EXPECT_EQ(angle, 0.0);  // the stored value comes out even when unset
  angle = 5.0;
  EXPECT_EQ(input.GetPreferredAngle(angle), E_FAIL);
  EXPECT_EQ(angle, 5.0);
  short orientation = 7;
  EXPECT_EQ(input.GetOrientation(orientation), E_FAIL);
  EXPECT_EQ(orientation, 0);
  double altitude = 3.0;
  EXPECT_EQ(input.GetFixedAltitude(altitude), E_FAIL);
  EXPECT_EQ(altitude, 3.0);

  input.SetTargetAngle(1.2);
  input.SetPreferredAngle(0.4);
  input.SetOrientation(-1);
  input.SetFixedAltitude(0.7);
  EXPECT_EQ(input.GetTargetAngle(angle), S_OK);
  EXPECT_EQ(angle, 1.2);
  EXPECT_EQ(input.GetPreferredAngle(angle), S_OK);
  EXPECT_EQ(angle, 0.4);
  EXPECT_EQ(input.GetOrientation(orientation), S_OK);
  EXPECT_EQ(orientation, -1);
  EXPECT_EQ(input.GetFixedAltitude(altitude), S_OK);
  EXPECT_EQ(altitude, 0.7);
}

TEST(CartonConnectionInput, UnknownTypeIsReportedAndCountsAsActive) {
  YaxVariationalCartonModel model(nullptr);
  YaxVarCrtConnectionImp input(nullptr, &model);
  // 7 is none of the named types. The counter is created after SetType, so the single report it
  // holds comes from IsActive.
  input.SetType(static_cast<YaxVarCrtConnectionType>(7));
  CheckCounter checks;
  EXPECT_TRUE(input.IsActive());
  // ASSERT rather than EXPECT, because the next line indexes the vector and must not run when it
  // is empty.
  ASSERT_EQ(checks.Texts().size(), 1u);
  EXPECT_EQ(checks.Texts()[0], "ExpressionCheck:0");
}

TEST(CartonConnectionInput, CopyDropsPreferredAngleAndCurvedAxes) {
  YaxGeoFactory factory;
  YaxVariationalCartonModel model(&factory);
  YaxVarCrtConnectionImp input(nullptr, &model);
  input.SetType(YaxVarCrtConnection_CurvedBend);
  input.SetTargetAngle(0.5);
  input.SetPreferredAngle(0.2);
  input.SetOrientation(1);
  input.SetFixedAltitude(1.5);
  // Null supports are enough here: one call stores one point and one axis for each side, which is
  // what the sizes at the end count.
  input.AddCurvedBendAxis(YaxMathPoint(0, 0, 1), YaxMathAxis(), nullptr, YaxMathAxis(), nullptr);

  YaxVarCrtConnectionImp copy(input);
  double value = 9.0;
  EXPECT_EQ(copy.GetTargetAngle(value), S_OK);
  EXPECT_EQ(value, 0.5);
  // A copy answers E_FAIL for the preferred angle although the source had 0.2, so code that copies
  // an input has to set that angle again.
  EXPECT_EQ(copy.GetPreferredAngle(value), E_FAIL);
  short orientation = 0;
  EXPECT_EQ(copy.GetOrientation(orientation), S_OK);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(copy.GetFixedAltitude(value), S_OK);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(copy.GetType(), YaxVarCrtConnection_CurvedBend);

  YaxGeometry* s1 = nullptr;
  YaxGeometry* s2 = nullptr;
  YaxListValYaxMathPoint points;
  YaxListValYaxMathAxis axes1, axes2;
  // The copy is read first, while the lists are still empty, so the size of 1 found afterwards
  // comes from the original alone.
  copy.GetCurvedBendAxes(s1, s2, points, axes1, axes2);
  EXPECT_EQ(points.Size(), 0);
  input.GetCurvedBendAxes(s1, s2, points, axes1, axes2);
  EXPECT_EQ(points.Size(), 1);
  EXPECT_EQ(axes2.Size(), 1);
}

TEST(CartonConnectionInput, DefaultAltitudeLawFollowsTheThickness) {
  YaxVariationalCartonModel model(nullptr);
  model.SetThickness(2.0);
  YaxVarCrtConnectionImp input(nullptr, &model);
  input.SetType(YaxVarCrtConnection_Bend);

  YaxWBExpression* first = nullptr;
  YaxWBExpression* second = nullptr;
  ASSERT_EQ(input.GetAltitudeLaw(first), S_OK);
  ASSERT_EQ(input.GetAltitudeLaw(second), S_OK);
  EXPECT_NE(first, second);  // built anew at every call
  EXPECT_EQ(first->GetFactory(), model.GetWBFactory());

  struct Case {
    double angle;
    double altitude;
  };
  // With thickness T = 2 the expected values fit T/2 up to a quarter turn either way, T/2 * sin(a)
  // above it and T - T/2 * sin|a| below minus a quarter turn. So 2 pi/3 gives 0.866025, -2 pi/3
  // gives 2 - 0.866025 = 1.133975, and the ends at pi and -pi give 0 and 2.
  for (const Case& c : {Case{0.0, 1.0}, Case{kPi / 2, 1.0}, Case{-kPi / 2, 1.0}, Case{kPi, 0.0},
                        Case{-kPi, 2.0}, Case{2 * kPi / 3, 0.866025}, Case{-2 * kPi / 3, 1.133975}}) {
    // The tolerance of 1e-6 matches the table, whose values are rounded to six decimals.
    EXPECT_NEAR(EvalLaw(first, c.angle), c.altitude, 1e-6) << c.angle;
    EXPECT_NEAR(EvalLaw(second, c.angle), c.altitude, 1e-6) << c.angle;
  }

  // A given law is answered as it is.
  YaxWBExpression* given = model.GetWBFactory()->CreateConstant(YaxWBValue(0.5));
  input.SetAltitudeLaw(given);
  YaxWBExpression* law = nullptr;
  EXPECT_EQ(input.GetAltitudeLaw(law), S_OK);
  // The same pointer comes back, unlike the default law, which is a new object for each call.
  EXPECT_EQ(law, given);

  // Without a model there is no factory to build the default law on.
  YaxVarCrtConnectionImp orphan(nullptr, nullptr);
  orphan.SetType(YaxVarCrtConnection_Bend);
  YaxWBFactory* wb = nullptr;
  EXPECT_EQ(orphan.GetWBFactory(wb), E_FAIL);
  EXPECT_EQ(orphan.GetAltitudeLaw(law), E_FAIL);
}

TEST(CartonConnectionInput, CurvedAxesKeepTheFirstSupports) {
  YaxGeoFactory factory;
  YaxVariationalCartonModel model(&factory);
  YaxVarCrtConnectionImp input(nullptr, &model);
  input.SetType(YaxVarCrtConnection_CurvedBend);
  // Made-up addresses that serve only as distinct identities. The test relies on the input storing
  // and comparing supports without following the pointers.
  YaxGeometry* a = reinterpret_cast<YaxGeometry*>(0x10);
  YaxGeometry* b = reinterpret_cast<YaxGeometry*>(0x20);
  YaxGeometry* c = reinterpret_cast<YaxGeometry*>(0x30);
  CheckCounter checks;
  input.AddCurvedBendAxis(YaxMathPoint(0, 0, 0), YaxMathAxis(), a, YaxMathAxis(), b);
  // Both supports differ from the stored a and b, so each side reports its own check, first
  // support before second. The call still goes on to append its point and axes.
  input.AddCurvedBendAxis(YaxMathPoint(1, 0, 0), YaxMathAxis(), c, YaxMathAxis(), c);
  ASSERT_EQ(checks.Texts().size(), 2u);
  EXPECT_EQ(checks.Texts()[0], "ExpressionCheck:ipGeo1 == _pGeoSupport1");
  EXPECT_EQ(checks.Texts()[1], "ExpressionCheck:ipGeo2 == _pGeoSupport2");
  YaxGeometry* s1 = nullptr;
  YaxGeometry* s2 = nullptr;
  YaxListValYaxMathPoint points;
  YaxListValYaxMathAxis axes1, axes2;
  input.GetCurvedBendAxes(s1, s2, points, axes1, axes2);
  EXPECT_EQ(s1, a);
  EXPECT_EQ(s2, b);
  EXPECT_EQ(points.Size(), 2);  // appended all the same
}

TEST(CartonConnectionInput, DumpWritesTypeAndSetValues) {
  YaxVariationalCartonModel model(nullptr);
  struct Case {
    int type;
    const char* word;
  };
  for (const Case& c : {Case{0, " ben, on ne sait pas ! "}, Case{1, " bend "}, Case{2, " Glue "},
                        Case{3, " Glue de type coplanaire "}, Case{4, " Curved bend "}, Case{7, "pfff "}}) {
    // A new input for each type has no value set, so the output is the type's word alone, spaces
    // included and with no line end.
    YaxVarCrtConnectionImp input(nullptr, &model);
    input.SetType(static_cast<YaxVarCrtConnectionType>(c.type));
    YaxNoxOutput out;
    YaxVarCrtConnectionImp::Dump(out, input);
    EXPECT_EQ(out.Get(), c.word);
  }
  YaxVarCrtConnectionImp input(nullptr, &model);
  input.SetType(YaxVarCrtConnection_Bend);
  input.SetTargetAngle(0.5);
  input.SetOrientation(-1);
  input.SetFixedAltitude(1.0);  // neither the fixed altitude nor the law is written
  YaxNoxOutput out;
  YaxVarCrtConnectionImp::Dump(out, input);
  // The type word comes first, then one line for each set value: the target angle, then the
  // orientation with no space before its number.
  EXPECT_EQ(out.Get(), " bend d'angle cible = 0.5\nd'orientation-1\n");
}

TEST(CartonModel, TolerancesComeFromTheGeometryFactory) {
  YaxGeoFactory factory(1e-4, 100.0, 1e4);
  YaxVariationalCartonModel model(&factory);
  EXPECT_EQ(model.GetThickness(), 0.0);
  EXPECT_TRUE(model.IsSolutionValid());
  EXPECT_FALSE(model.IsMidSurfaceMode());
  EXPECT_DOUBLE_EQ(model.GetLinearTolerance(), 1e-4);
  // With these arguments the angular tolerance equals the first over the second, 1e-4 / 100 =
  // 1e-6. The relaxed pair keeps the linear value and has an angle a thousand times larger; the
  // angle test and loose tolerances are ten times the angular and linear ones.
  EXPECT_DOUBLE_EQ(model.GetAngularTolerance(), 1e-6);
  double linear = 0, angular = 0;
  model.GetRelaxedTolerances(linear, angular);
  EXPECT_DOUBLE_EQ(linear, 1e-4);
  EXPECT_DOUBLE_EQ(angular, 1e-3);
  EXPECT_DOUBLE_EQ(model.GetAngleTestTolerance(), 1e-5);
  EXPECT_DOUBLE_EQ(model.GetLooseTolerance(), 1e-3);
  EXPECT_DOUBLE_EQ(model.GetTargetCheckTolerance(), factory.GetTolerance().GetAngleCheck());
  EXPECT_DOUBLE_EQ(model.GetModelSize(), 1e4);
  // The counter answers its value before stepping, so numbering starts at 0.
  EXPECT_EQ(model.NextCycleNumber(), 0u);
  EXPECT_EQ(model.NextCycleNumber(), 1u);
  model.InvalidateSolution();
  EXPECT_FALSE(model.IsSolutionValid());

  YaxITezAdvanced* solver = model.CreateCartonSolver();
  ASSERT_NE(solver, nullptr);
  // angular still holds the relaxed 1e-3 from above, so reading 1e-6 shows that the solver was
  // given the strict tolerance.
  solver->GetTolerances(linear, angular);
  EXPECT_DOUBLE_EQ(linear, 1e-4);
  EXPECT_DOUBLE_EQ(angular, 1e-6);
  YaxITezAdvanced::Remove(solver);
}

TEST(CartonModel, WithoutFactoryTolerancesAreZeroAndReported) {
  YaxVariationalCartonModel model(nullptr);
  int nulls = 0;
  // CheckCounter keeps check failures only, so null-object reports need an observer of their own.
  YaxFailureObserver previous = YaxSetFailureObserver([&](const YaxFailureReport& r) {
    if (r.kind == YaxFailureKind::NullObject) ++nulls;
  });
  EXPECT_EQ(model.GetLinearTolerance(), 0.0);
  EXPECT_EQ(model.GetAngleTestTolerance(), 0.0);
  EXPECT_EQ(model.GetLooseTolerance(), 0.0);
  EXPECT_EQ(model.GetTargetCheckTolerance(), 0.0);
  EXPECT_EQ(model.GetModelSize(), 0.0);
  // Put back before the test ends because the callback refers to the local counter.
  YaxSetFailureObserver(previous);
  // Five getters answer 0 but four reports are expected, so at least one of them answers without
  // reporting the missing factory.
  EXPECT_EQ(nulls, 4);
}

}  // namespace
