#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"
#include "YaxITezWBEquation.h"
#include "YaxWBEquation.h"
#include "YaxWBExpression.h"
#include "YaxWBFactory.h"
#include "incremental/HingePlacement.h"

namespace {

using Vec = std::array<double, 3>;
constexpr double kPi = std::numbers::pi;

Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Vec Neg(const Vec& a) { return Scale(a, -1.0); }

// The image of a point under a set's transformation.
Vec Image(const YaxITezRigidSet& iSet, const Vec& iPoint) {
  double m[9], t[3];
  iSet.GetTransformation(m, t);
  Vec image;
  for (int r = 0; r < 3; ++r)
    image[r] = m[3 * r] * iPoint[0] + m[3 * r + 1] * iPoint[1] + m[3 * r + 2] * iPoint[2] + t[r];
  return image;
}

// The point turned by iAngle right-handed about the line (iOrigin, +y).
Vec TurnAboutY(const Vec& iPoint, const Vec& iOrigin, double iAngle) {
  const double x = iPoint[0] - iOrigin[0], z = iPoint[2] - iOrigin[2];
  return {iOrigin[0] + x * std::cos(iAngle) + z * std::sin(iAngle), iPoint[1],
          iOrigin[2] - x * std::sin(iAngle) + z * std::cos(iAngle)};
}

MATCHER_P2(IsNear, iExpected, iTolerance, "") {
  for (int i = 0; i < 3; ++i)
    if (std::abs(arg[i] - iExpected[i]) > iTolerance) {
      *result_listener << "(" << arg[0] << ", " << arg[1] << ", " << arg[2] << ")";
      return false;
    }
  return true;
}

// A solver with the objects that a carton bend makes: in each wall's set a fold line, the wall plane,
// a cross plane through the fold line normal to the wall and a section plane; a free axis line
// parallel to both fold lines, in both cross planes, at the altitude from both wall planes; the
// section planes coincide; the angle of the wall planes about the first fold line.
class Blank {
 public:
  struct Bend {
    YaxITezLine* axis;
    YaxITezAngle* angle;
    YaxITezDistance* altitudes[2];
    YaxITezCoincidence* section;
    YaxITezLine* foldLines[2];
    YaxITezPlane* wallPlanes[2];
  };

  Blank() : _solver(YaxITezAdvanced::Create()) { _solver->SetTolerances(1e-6, 1e-8); }

  YaxITezAdvanced& Solver() { return *_solver; }
  YaxITezFactory* Factory() { return _solver->GetFactory(); }

  YaxITezRigidSet* Wall(bool iFixed = false) {
    YaxITezRigidSet* set = YaxITezRigidSet::Create(Factory());
    if (iFixed) set->Fix();
    return set;
  }

  // A fold at iOrigin along iAlong between two walls with normals iNormal1, iNormal2, the axis line
  // starting at iAxisStart. The altitude and the angle are imposed values unless variables are given.
  Bend Fold(YaxITezRigidSet* iFirst, YaxITezRigidSet* iSecond, const Vec& iOrigin, const Vec& iAlong,
            const Vec& iNormal1, const Vec& iNormal2, double iAltitude, double iAngle,
            YaxITezVariable* iAltitudeVariable = nullptr, YaxITezVariable* iAngleVariable = nullptr,
            const Vec& iAxisStart = {0, 0, 0}) {
    Bend bend{};
    YaxITezRigidSet* sets[2] = {iFirst, iSecond};
    const Vec normals[2] = {iNormal1, iNormal2};
    YaxITezPlane* crosses[2];
    YaxITezPlane* sections[2];
    for (int side = 0; side < 2; ++side) {
      const Vec along = side == 0 ? iAlong : Neg(iAlong);
      const Vec& n = normals[side];
      const Vec across = {along[1] * n[2] - along[2] * n[1], along[2] * n[0] - along[0] * n[2],
                          along[0] * n[1] - along[1] * n[0]};
      bend.foldLines[side] = YaxITezLine::Create(Factory(), iOrigin.data(), along.data());
      bend.wallPlanes[side] = YaxITezPlane::Create(Factory(), iOrigin.data(), n.data());
      crosses[side] = YaxITezPlane::Create(Factory(), iOrigin.data(), across.data());
      sections[side] = YaxITezPlane::Create(Factory(), iOrigin.data(), along.data());
      for (YaxITezGeometry* g :
           {static_cast<YaxITezGeometry*>(bend.foldLines[side]),
            static_cast<YaxITezGeometry*>(bend.wallPlanes[side]),
            static_cast<YaxITezGeometry*>(crosses[side]), static_cast<YaxITezGeometry*>(sections[side])})
        sets[side]->AddGeometry(g);
    }
    bend.axis = YaxITezLine::Create(Factory(), iAxisStart.data(), iAlong.data());
    for (int side = 0; side < 2; ++side) {
      YaxITezParallelism::Create(Factory(), bend.axis, bend.foldLines[side]);
      bend.altitudes[side] = YaxITezDistance::Create(Factory(), bend.axis, bend.wallPlanes[side]);
      bend.altitudes[side]->SetPlaneOrientation(bend.wallPlanes[side], 1);
      bend.altitudes[side]->SetValue(iAltitude);
      if (iAltitudeVariable) bend.altitudes[side]->SetVariable(iAltitudeVariable);
      YaxITezCoincidence::Create(Factory(), bend.axis, crosses[side]);
    }
    bend.section = YaxITezCoincidence::Create(Factory(), sections[0], sections[1]);
    bend.angle = YaxITezAngle::Create(Factory(), bend.wallPlanes[0], bend.wallPlanes[1], bend.foldLines[0]);
    bend.angle->SetValue(iAngle);
    if (iAngleVariable) bend.angle->SetVariable(iAngleVariable);
    return bend;
  }

  YaxITezVariable* Variable(int iKind, double iValue, bool iFixed) {
    YaxITezVariable* variable = YaxITezVariable::Create(Factory(), iKind);
    variable->SetValue(iValue);
    if (iFixed) variable->Fix();
    return variable;
  }

 private:
  struct Remover {
    void operator()(YaxITezAdvanced* iSolver) const { YaxITezAdvanced::Remove(iSolver); }
  };
  std::unique_ptr<YaxITezAdvanced, Remover> _solver;
};

constexpr Vec kUp = {0, 0, 1};
constexpr Vec kAlongY = {0, 1, 0};

struct HingeCase {
  double angle;
  double altitude;
  Vec image;
};

class WorkedHinge : public ::testing::TestWithParam<HingeCase> {};

// Both walls flat in z = 0, the fold at x = 100 along +y, the first set fixed: one Update from flat
// turns the second set so that the angle and the altitude hold.
TEST_P(WorkedHinge, TurnsTheSecondWallFromFlatInOneUpdate) {
  const HingeCase& c = GetParam();
  Blank blank;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  YaxITezVariable* altitude = blank.Variable(YaxITezVariable::Length, c.altitude, true);
  YaxITezVariable* angle = blank.Variable(YaxITezVariable::Angle, c.angle, true);
  const Blank::Bend bend =
      blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 0.0, 0.0, altitude, angle, {40, -7, 25});
  YaxITezPoint* marker = YaxITezPoint::Create(blank.Factory(), 130, 30, 0);
  second->AddGeometry(marker);

  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(c.image, 1e-5));
  Vec moved;
  marker->GetCoordinates(moved[0], moved[1], moved[2]);
  EXPECT_THAT(moved, IsNear(c.image, 1e-5));
  EXPECT_THAT(Image(*first, {130, 30, 0}), IsNear(Vec{130, 30, 0}, 1e-12));
  double measured = 0.0;
  ASSERT_EQ(bend.angle->Evaluate(measured), S_OK);
  EXPECT_NEAR(std::remainder(measured - c.angle, 2 * kPi), 0.0, 1e-7);
  EXPECT_TRUE(blank.Solver().Check());
  // Holds: satisfied, or over-defined with values that agree where the fold lies flat.
  EXPECT_THAT(bend.angle->GetStatus(), ::testing::AnyOf(YaxTezStatusSatisfied, YaxTezStatusOverDefined));
}

// The default bound law of a bend of thickness t, as the carton code states it, with slacks e >= 0:
//   upper: if a > pi/2 then (h - t r) + e1 else (e1 + h) - t,            r = sin a / (1 - cos a)
//   lower: if a < -pi/2 then ((t r + t) - h) + e2 else e2 - h
// so that 0 <= h <= t, h <= t cot(a/2) past pi/2, and h >= t (1 + cot(a/2)) before -pi/2.
void AddBoundLaw(Blank& ioBlank, YaxWBFactory& ioExpressions, YaxITezVariable* iAngle,
                 YaxITezVariable* iAltitude, double iThickness) {
  YaxWBFactory& x = ioExpressions;
  YaxWBExpression* t = x.CreateConstant(YaxWBValue(iThickness));
  YaxWBVariable* wa = x.CreateVariable();
  YaxWBVariable* wh = x.CreateVariable();
  YaxWBVariable* we = x.CreateVariable();
  YaxWBExpression* half = x.CreateQuotient(x.CreateConstantPi(), x.CreateIntegerConstant(2));
  YaxWBExpression* minusHalf = x.CreateProduct(x.CreateIntegerConstant(-1), half);
  YaxWBExpression* r =
      x.CreateQuotient(x.CreateSin(wa), x.CreateSub(x.CreateIntegerConstant(1), x.CreateCos(wa)));
  YaxWBExpression* tr = x.CreateProduct(t, r);
  YaxWBExpression* upper = x.CreateIfThenElse(x.CreateGreater(wa, half), x.CreateSum(x.CreateSub(wh, tr), we),
                                              x.CreateSub(x.CreateSum(we, wh), t));
  YaxWBExpression* lower = x.CreateIfThenElse(
      x.CreateLess(wa, minusHalf), x.CreateSum(x.CreateSub(x.CreateSum(tr, t), wh), we), x.CreateSub(we, wh));
  iAltitude->SetBounds(0.0, iThickness);
  iAltitude->SetBoundsActive(true);
  for (YaxWBExpression* root : {upper, lower}) {
    YaxITezVariable* slack = ioBlank.Variable(YaxITezVariable::Length, 0.0, false);
    slack->SetBounds(0.0, iThickness);
    slack->SetBoundsActive(true, false);
    YaxWBEquation* equation = x.AddEquation(root, YaxWBEquality);
    YaxITezVariable* variables[3] = {iAngle, iAltitude, slack};
    YaxWBVariable* wbVariables[3] = {wa, wh, we};
    ASSERT_NE(YaxITezWBEquation::Create(ioBlank.Factory(), equation, 3, variables, wbVariables), nullptr);
    x.RemoveEquation(equation);
  }
}

// The same fold as the carton code makes it: the altitude is free, starts at half the thickness 2
// and follows the bound law. Folded to pi the law allows no altitude but 0, and to -pi none but 2.
TEST_P(WorkedHinge, FollowsTheBendAltitudeLaw) {
  const HingeCase& c = GetParam();
  Blank blank;
  YaxWBFactory expressions;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  YaxITezVariable* altitude = blank.Variable(YaxITezVariable::Length, 1.0, false);
  YaxITezVariable* angle = blank.Variable(YaxITezVariable::Angle, c.angle, true);
  blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 0.0, 0.0, altitude, angle, {40, -7, 25});
  AddBoundLaw(blank, expressions, angle, altitude, 2.0);

  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_NEAR(altitude->GetValue(), c.altitude, 1e-5);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(c.image, 1e-5));
}

INSTANTIATE_TEST_SUITE_P(FromFlat, WorkedHinge,
                         ::testing::Values(HingeCase{kPi / 2, 1, {99, 30, -29}},
                                           HingeCase{2 * kPi / 3, 1, {84.133975, 30, -24.480762}},
                                           HingeCase{kPi, 0, {70, 30, 0}}, HingeCase{-kPi, 2, {70, 30, 4}}));

// With nothing fixed the first set stays and the other turns about the fold.
TEST(IncrementalSolver, AGroupWithNothingFixedFoldsAboutItsFirstSet) {
  Blank blank;
  YaxITezRigidSet* first = blank.Wall();
  YaxITezRigidSet* second = blank.Wall();
  blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 1.0, kPi / 2);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*first, {30, 30, 0}), IsNear(Vec{30, 30, 0}, 1e-9));
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(Vec{99, 30, -29}, 1e-5));
}

// The point turned by iAngle right-handed about the line (iOrigin, unit iAxis) (Rodrigues).
Vec TurnAbout(const Vec& iPoint, const Vec& iOrigin, const Vec& iAxis, double iAngle) {
  const Vec v = {iPoint[0] - iOrigin[0], iPoint[1] - iOrigin[1], iPoint[2] - iOrigin[2]};
  const Vec k = iAxis;
  const Vec cross = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  const double c = std::cos(iAngle), s = std::sin(iAngle);
  Vec turned;
  for (int i = 0; i < 3; ++i) turned[i] = iOrigin[i] + v[i] * c + cross[i] * s + k[i] * dot * (1 - c);
  return turned;
}

struct ChainCase {
  const char* name;
  std::vector<double> angles;  // hinge k takes angles[(k - 1) % size]
};

class ChainOfHinges : public ::testing::TestWithParam<std::tuple<ChainCase, double>> {};

// Walls 10 wide along x, each folded by its own angle about its fold at x = 10 k, altitude 1. The
// expected placement of each wall composes the turns about the folds in their flat positions. The same
// turned, shifted and scaled by 0.1, 1000 and 100,000 (the tolerances as given) folds the same.
TEST_P(ChainOfHinges, FoldsTwoHundredHingesFromFlatInOneUpdate) {
  constexpr int kHinges = 200;
  const auto& [chain, s] = GetParam();
  const std::vector<double>& pattern = chain.angles;
  const Vec skew = Scale({1, 2, 3}, 1 / std::sqrt(14.0));
  const double turn = s == 1.0 ? 0.0 : 0.7;
  const auto D = [&](const Vec& v) { return TurnAbout(v, {0, 0, 0}, skew, turn); };
  const auto P = [&](const Vec& x) {
    const Vec t = D(x);
    return s == 1.0 ? t : Scale({t[0] + 11, t[1] - 4, t[2] + 250}, s);
  };
  Blank blank;
  std::vector<YaxITezRigidSet*> walls{blank.Wall(true)};
  std::vector<double> angles;
  std::vector<YaxITezAngle*> constraints;
  for (int k = 1; k <= kHinges; ++k) {
    walls.push_back(blank.Wall());
    angles.push_back(pattern[(k - 1) % pattern.size()]);
    constraints.push_back(blank
                              .Fold(walls[k - 1], walls[k], P({10.0 * k, 0, 0}), D(kAlongY), D(kUp), D(kUp),
                                    s, angles.back(), nullptr, nullptr, P({5.0 * k, 3, -4}))
                              .angle);
  }
  ASSERT_EQ(blank.Solver().Update(), 0);
  for (int k : {1, 2, 3, 57, kHinges}) {
    // A point of wall k, turned about each fold j <= k in turn, innermost first.
    Vec expected = {10.0 * k + 5, 2, 0};
    for (int j = k; j >= 1; --j) expected = TurnAboutY(expected, {10.0 * j, 0, 1}, angles[j - 1]);
    EXPECT_THAT(Image(*walls[k], P({10.0 * k + 5, 2, 0})), IsNear(P(expected), 1e-5 * s)) << "wall " << k;
    double measured = 0.0;
    ASSERT_EQ(constraints[k - 1]->Evaluate(measured), S_OK);
    EXPECT_NEAR(std::remainder(measured - angles[k - 1], 2 * kPi), 0.0, 1e-7) << "hinge " << k;
  }
  EXPECT_TRUE(blank.Solver().Check());
}

INSTANTIATE_TEST_SUITE_P(
    AnglesOfEachHinge, ChainOfHinges,
    ::testing::Combine(::testing::Values(ChainCase{"Gentle",
                                                   {0.213, -0.1356, 0.239, -0.1512, 0.265, -0.1668, 0.2,
                                                    -0.1278, 0.226, -0.1434, 0.252, -0.159, 0.278, -0.12}},
                                         ChainCase{"Pi", {kPi}}, ChainCase{"MinusPi", {-kPi}},
                                         ChainCase{"TwoThirdsPi", {2 * kPi / 3}},
                                         ChainCase{"Mixed", {kPi, -kPi, 2 * kPi / 3, -2 * kPi / 3}}),
                       ::testing::Values(1.0, 0.1, 1000.0, 100000.0)),
    [](const auto& iInfo) {
      char size[32];
      std::snprintf(size, sizeof size, "%g", std::get<1>(iInfo.param));
      std::string name = std::string(std::get<0>(iInfo.param).name) + "_at_" + size;
      std::replace(name.begin(), name.end(), '.', '_');
      return name;
    });

// A fixed wall A, a wall B folded by 2.5 about the fold x = 10 along +y, and a wall C folded by 1 from
// B about the fold y = 10 along -x. Once B has turned past a quarter turn, its fold line towards C
// points against C's axis line, which has not moved yet; the placement must still take C's axis
// along B's fold line in the sense that they shared before, or C comes out turned over.
TEST(IncrementalSolver, HingePlacementKeepsTheSenseOfAnAxisAcrossATurnedWall) {
  constexpr double kFirst = 2.5, kSecond = 1.0;
  const Vec kAlongMinusX = {-1, 0, 0};
  Blank blank;
  YaxITezRigidSet* a = blank.Wall(true);
  YaxITezRigidSet* b = blank.Wall();
  YaxITezRigidSet* c = blank.Wall();
  blank.Fold(a, b, {10, 0, 0}, kAlongY, kUp, kUp, 1.0, kFirst, nullptr, nullptr, {10, 0, 1});
  blank.Fold(b, c, {20, 10, 0}, kAlongMinusX, kUp, kUp, 1.0, kSecond, nullptr, nullptr, {20, 10, 1});
  ASSERT_TRUE(tezi::PlaceThroughHinges(blank.Solver()));
  const Vec point = {15, 15, 0};
  const Vec expected =
      TurnAbout(TurnAbout(point, {20, 10, 1}, kAlongMinusX, kSecond), {10, 0, 1}, kAlongY, kFirst);
  EXPECT_THAT(Image(*c, point), IsNear(expected, 1e-9));
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*c, point), IsNear(expected, 1e-6));
}

// A loop of four walls joined by four hinges with parallel axes: ground (fixed) A-D, crank A-B,
// coupler B-C, rocker C-D, in the xz plane. Turning the crank moves the loop along its branch: C
// stays on the side of the diagonal B-D where it started.
TEST(IncrementalSolver, FourBarLoopStaysOnItsBranch) {
  const Vec a = {0, 0, 0}, d = {100, 0, 0}, b = {0, 0, 40};
  // C at 90 from B and 60 from D, above the diagonal B-D.
  const double bd2 = 100.0 * 100 + 40.0 * 40;
  const double along = (90.0 * 90 - 60.0 * 60 + bd2) / (2 * bd2);
  const double off = std::sqrt(90.0 * 90 / bd2 - along * along);
  const Vec c = {b[0] + along * (d[0] - b[0]) + off * 40, 0, b[2] + along * (d[2] - b[2]) + off * 100};
  auto normalOf = [](const Vec& iFrom, const Vec& iTo) {  // in the xz plane, left of iFrom -> iTo
    const double dx = iTo[0] - iFrom[0], dz = iTo[2] - iFrom[2], l = std::hypot(dx, dz);
    return Vec{-dz / l, 0, dx / l};
  };
  Blank blank;
  YaxITezRigidSet* ground = blank.Wall(true);
  YaxITezRigidSet* crank = blank.Wall();
  YaxITezRigidSet* coupler = blank.Wall();
  YaxITezRigidSet* rocker = blank.Wall();
  YaxITezVariable* crankAngle = blank.Variable(YaxITezVariable::Angle, 0.0, true);
  const Blank::Bend atA =
      blank.Fold(ground, crank, a, kAlongY, normalOf(d, a), normalOf(a, b), 0.0, 0.0, nullptr, crankAngle, a);
  std::vector<YaxITezVariable*> free;
  for (int i = 0; i < 3; ++i) free.push_back(blank.Variable(YaxITezVariable::Angle, 0.0, false));
  const Blank::Bend atB =
      blank.Fold(crank, coupler, b, kAlongY, normalOf(a, b), normalOf(b, c), 0.0, 0.0, nullptr, free[0], b);
  const Blank::Bend atC =
      blank.Fold(coupler, rocker, c, kAlongY, normalOf(b, c), normalOf(c, d), 0.0, 0.0, nullptr, free[1], c);
  const Blank::Bend atD =
      blank.Fold(rocker, ground, d, kAlongY, normalOf(c, d), normalOf(d, a), 0.0, 0.0, nullptr, free[2], d);
  // The free angles start where the geometry is, as the carton code sets them.
  for (const auto* bend : {&atB, &atC, &atD}) {
    double measured = 0.0;
    bend->angle->Evaluate(measured);
    bend->angle->GetVariable()->SetValue(measured);
  }
  double start = 0.0;
  atA.angle->Evaluate(start);
  crankAngle->SetValue(start);
  ASSERT_TRUE(blank.Solver().Check());
  crankAngle->SetValue(start + 0.25);

  ASSERT_EQ(blank.Solver().Update(), 0);
  const Vec newB = Image(*crank, b), newC = Image(*coupler, c);
  EXPECT_THAT(Image(*rocker, c), IsNear(newC, 1e-5));
  EXPECT_THAT(Image(*coupler, b), IsNear(newB, 1e-5));
  EXPECT_NEAR(std::hypot(newB[0], newB[2]), 40.0, 1e-5);
  EXPECT_GT(std::abs(newB[0]), 1.0);  // the crank did turn
  // Same side of B-D as at the start: the sign of (D - B) x (C - B) along y.
  auto side = [&](const Vec& iB, const Vec& iC) {
    return (d[2] - iB[2]) * (iC[0] - iB[0]) - (d[0] - iB[0]) * (iC[2] - iB[2]);
  };
  EXPECT_EQ(std::signbit(side(newB, newC)), std::signbit(side(b, c)));
}

TEST(IncrementalSolver, ObjectsComeAndGoBetweenUpdates) {
  Blank blank;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  Blank::Bend bend = blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 1.0, kPi / 2);
  ASSERT_EQ(blank.Solver().Update(), 0);

  int count = 0;
  YaxITezObject** constraints = nullptr;
  blank.Factory()->GetObjectsOfType(count, constraints, YaxTezCode(YaxTezType::AnyConstraint));
  ASSERT_EQ(count, 8);
  EXPECT_EQ(constraints[count - 1], bend.angle);
  EXPECT_EQ(constraints[count - 2], bend.section);
  delete[] constraints;

  // The angle loses its fold line: it is ignored, and the rest still holds where it is.
  ASSERT_EQ(blank.Factory()->Remove(bend.foldLines[0]), S_OK);
  EXPECT_EQ(blank.Factory()->Remove(bend.foldLines[0]), E_FAIL);  // already removed
  EXPECT_TRUE(bend.angle->IsIgnored());
  bend.angle->SetValue(0.0);
  const Vec before = Image(*second, {130, 30, 0});
  EXPECT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(before, 1e-9));
  EXPECT_EQ(bend.angle->GetStatus(), YaxTezStatusNoNode);

  // A new angle on the other fold line turns the wall back.
  YaxITezAngle* again =
      YaxITezAngle::Create(blank.Factory(), bend.wallPlanes[0], bend.wallPlanes[1], bend.foldLines[1]);
  ASSERT_NE(again, nullptr);
  again->SetValue(0.0);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(Vec{130, 30, 0}, 1e-5));

  EXPECT_EQ(blank.Factory()->Remove(nullptr), E_FAIL);
  EXPECT_EQ(blank.Factory()->Remove(second), S_OK);
  EXPECT_EQ(blank.Solver().Update(), 0);
}

TEST(IncrementalSolver, NullsAndForeignGeometryMakeNoConstraint) {
  Blank blank, other;
  YaxITezFactory* f = blank.Factory();
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  YaxITezPlane* plane = YaxITezPlane::Create(f, o, z);
  YaxITezPlane* tilted = YaxITezPlane::Create(f, o, x);
  YaxITezLine* line = YaxITezLine::Create(f, o, x);
  YaxITezPoint* point = YaxITezPoint::Create(f, 1, 2, 3);
  YaxITezPlane* foreign = YaxITezPlane::Create(other.Factory(), o, z);
  EXPECT_EQ(YaxITezCoincidence::Create(f, nullptr, plane), nullptr);
  EXPECT_EQ(YaxITezCoincidence::Create(f, plane, foreign), nullptr);
  EXPECT_EQ(YaxITezCoincidence::Create(nullptr, plane, tilted), nullptr);
  EXPECT_EQ(YaxITezParallelism::Create(f, line, plane), nullptr);
  EXPECT_EQ(YaxITezDistance::Create(f, point, plane), nullptr);
  EXPECT_EQ(YaxITezAngle::Create(f, plane, tilted, nullptr), nullptr);
  EXPECT_EQ(YaxITezAngle::Create(f, plane, tilted, foreign), nullptr);
  EXPECT_EQ(YaxITezTangency::Create(f, line, plane), nullptr);
  EXPECT_EQ(YaxITezLine::Create(f, o, o), nullptr);
  EXPECT_EQ(YaxITezVariable::Create(f, 3), nullptr);
  EXPECT_NE(YaxITezPerpendicularity::Create(f, plane, tilted), nullptr);

  YaxITezRigidSet* set = YaxITezRigidSet::Create(f);
  EXPECT_FALSE(set->AddGeometry(nullptr));
  EXPECT_FALSE(set->AddGeometry(foreign));
  EXPECT_TRUE(set->AddGeometry(point));
  EXPECT_EQ(point->GetRigidSet(), set);

  int count = -1;
  YaxITezObject** constraints = nullptr;
  f->GetObjectsOfType(count, constraints, YaxTezCode(YaxTezType::AnyConstraint));
  EXPECT_EQ(count, 1);
  delete[] constraints;
}

// A point mirrors another in a plane, also when the plane turns; a point mirrored in itself lies in
// the plane. Only points can be mirrored.
TEST(IncrementalSolver, MirrorsPointsInAPlane) {
  Blank blank;
  YaxITezFactory* f = blank.Factory();
  const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  YaxITezPlane* mirror = YaxITezPlane::Create(f, o, x);
  mirror->Fix();
  YaxITezPoint* source = YaxITezPoint::Create(f, 3, 1, 2);
  source->Fix();
  YaxITezPoint* image = YaxITezPoint::Create(f, -1, 5, 0);
  YaxITezPoint* onPlane = YaxITezPoint::Create(f, 2, 3, 4);
  YaxITezLine* line = YaxITezLine::Create(f, o, z);
  ASSERT_NE(YaxITezSymmetry::Create(f, source, image, mirror), nullptr);
  YaxITezSymmetry* self = YaxITezSymmetry::Create(f, onPlane, onPlane, mirror);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(YaxITezSymmetry::Create(f, line, line, mirror), nullptr);
  EXPECT_EQ(YaxITezSymmetry::Create(f, source, image, line), nullptr);
  EXPECT_EQ(YaxITezSymmetry::Create(f, source, nullptr, mirror), nullptr);

  ASSERT_EQ(blank.Solver().Update(), 0);
  Vec at{};
  image->GetCoordinates(at[0], at[1], at[2]);
  EXPECT_THAT(at, IsNear(Vec{-3, 1, 2}, 1e-6));
  onPlane->GetCoordinates(at[0], at[1], at[2]);
  EXPECT_NEAR(at[0], 0.0, 1e-6);
  double discrepancy = -1, value = -1;
  EXPECT_EQ(self->Test(discrepancy, value), 0);

  // Turned to the normal (1, 0, 1) / sqrt 2 about the y axis, the mirror sends (3, 1, 2) to (-2, 1, -3).
  const double tilted[3] = {1, 0, 1};
  mirror->SetNormal(tilted);
  ASSERT_EQ(blank.Solver().Update(), 0);
  image->GetCoordinates(at[0], at[1], at[2]);
  EXPECT_THAT(at, IsNear(Vec{-2, 1, -3}, 1e-6));
}

TEST(IncrementalSolver, AnInconsistentSystemFailsAndStaysWhereItWas) {
  Blank blank;
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  YaxITezPlane* ground = YaxITezPlane::Create(blank.Factory(), o, z);
  ground->Fix();
  const double start[3] = {0, 0, 5};
  YaxITezLine* line = YaxITezLine::Create(blank.Factory(), start, x);
  YaxITezDistance* ten = YaxITezDistance::Create(blank.Factory(), line, ground);
  YaxITezDistance* twenty = YaxITezDistance::Create(blank.Factory(), line, ground);
  ten->SetValue(10);
  twenty->SetValue(20);
  EXPECT_EQ(blank.Solver().Update(), 1);
  double origin[3];
  line->GetOrigin(origin);
  EXPECT_DOUBLE_EQ(origin[2], 5.0);
  EXPECT_EQ(twenty->GetStatus(), YaxTezStatusConflict);

  // Without the conflict it solves; RollBack returns to before that Update.
  blank.Factory()->Remove(twenty);
  ASSERT_EQ(blank.Solver().Update(), 0);
  line->GetOrigin(origin);
  EXPECT_NEAR(origin[2], 10.0, 1e-6);
  double d = 0.0, value = 0.0;
  EXPECT_EQ(ten->Test(d, value, nullptr, nullptr), 0);
  EXPECT_NEAR(value, 10.0, 1e-6);
  blank.Solver().RollBack();
  line->GetOrigin(origin);
  EXPECT_DOUBLE_EQ(origin[2], 5.0);
  EXPECT_EQ(ten->Test(d, value, nullptr, nullptr), 2);
  EXPECT_NEAR(value, 5.0, 1e-12);
  EXPECT_FALSE(blank.Solver().Check());
}

// A value that is not finite, on a dimension or a fixed variable, fails the Update and moves nothing.
TEST(IncrementalSolver, AValueThatIsNotFiniteIsRefused) {
  for (const double bad : {std::nan(""), HUGE_VAL}) {
    for (const bool throughVariable : {false, true}) {
      SCOPED_TRACE(throughVariable ? "a fixed angle variable" : "the angle's own value");
      Blank blank;
      YaxITezRigidSet* base = blank.Wall(true);
      YaxITezRigidSet* flap = blank.Wall();
      YaxITezVariable* angle = throughVariable ? blank.Variable(YaxITezVariable::Angle, bad, true) : nullptr;
      blank.Fold(base, flap, {100, 0, 0}, kAlongY, kUp, kUp, 1.0, throughVariable ? 0.0 : bad, nullptr,
                 angle);
      EXPECT_EQ(blank.Solver().Update(), 1);
      EXPECT_THAT(Image(*flap, {130, 30, 0}), IsNear(Vec{130, 30, 0}, 0.0));
      if (angle) {
        angle->SetValue(kPi / 2);
        EXPECT_EQ(blank.Solver().Update(), 0) << "a finite value solves again";
      }
    }
  }
}

TEST(IncrementalSolver, SetTransformationsAccumulateUntilReset) {
  Blank blank;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  Blank::Bend bend = blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 0.0, kPi / 2);
  ASSERT_EQ(blank.Solver().Update(), 0);
  bend.angle->SetValue(kPi);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(Vec{70, 30, 0}, 1e-5));
  blank.Solver().ResetMotions();
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(Vec{130, 30, 0}, 0.0));
  EXPECT_EQ(blank.Solver().Update(), 0);  // holds already: nothing moves
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(Vec{130, 30, 0}, 1e-9));
}

// h - 2 a = 0 with a fixed, and the slack form h - 3 + e = 0, e >= 0, of h <= 3.
TEST(IncrementalSolver, WhiteBoxEquationsHoldAndEvaluateWithoutMoving) {
  Blank blank;
  YaxWBFactory expressions;
  YaxWBVariable* wa = expressions.CreateVariable();
  YaxWBVariable* wh = expressions.CreateVariable();
  YaxWBVariable* we = expressions.CreateVariable();
  YaxWBEquation* law = expressions.AddEquation(
      expressions.CreateSub(wh, expressions.CreateProduct(expressions.CreateIntegerConstant(2), wa)),
      YaxWBEquality);
  YaxWBEquation* upper = expressions.AddEquation(
      expressions.CreateSum(expressions.CreateSub(wh, expressions.CreateIntegerConstant(3)), we),
      YaxWBEquality);
  YaxITezVariable* a = blank.Variable(YaxITezVariable::Angle, 1.25, true);
  YaxITezVariable* h = blank.Variable(YaxITezVariable::Length, 0.0, false);
  YaxITezVariable* e = blank.Variable(YaxITezVariable::Length, 0.0, false);
  e->SetBounds(0.0, 10.0);
  e->SetBoundsActive(true, false);
  YaxITezVariable* lawVariables[2] = {a, h};
  YaxWBVariable* lawWB[2] = {wa, wh};
  YaxITezWBEquation* first = YaxITezWBEquation::Create(blank.Factory(), law, 2, lawVariables, lawWB);
  YaxITezVariable* upperVariables[3] = {a, h, e};
  YaxWBVariable* upperWB[3] = {wa, wh, we};
  YaxITezWBEquation* second = YaxITezWBEquation::Create(blank.Factory(), upper, 3, upperVariables, upperWB);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  expressions.RemoveEquation(law);  // the solver equation keeps the expression

  double residual = 0.0;
  const double at[3] = {1.0, 2.5, 0.0};
  ASSERT_EQ(second->Evaluate(3, at, residual), S_OK);
  EXPECT_DOUBLE_EQ(residual, -0.5);
  EXPECT_DOUBLE_EQ(h->GetValue(), 0.0);

  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_NEAR(h->GetValue(), 2.5, 1e-6);
  EXPECT_NEAR(e->GetValue(), 0.5, 1e-6);
  EXPECT_EQ(first->GetStatus(), YaxTezStatusSatisfied);

  // At a = 2 the law asks h = 4, which the bound on the slack forbids.
  a->SetValue(2.0);
  EXPECT_EQ(blank.Solver().Update(), 1);
  EXPECT_NEAR(h->GetValue(), 2.5, 1e-9);
}

TEST(IncrementalSolver, SimulateDragsAFreeVariableForOneUpdate) {
  Blank blank;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  YaxITezVariable* angle = blank.Variable(YaxITezVariable::Angle, 0.0, false);
  angle->SetBounds(-kPi / 4, kPi / 4);
  angle->SetBoundsActive(true);
  blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 0.0, 0.0, nullptr, angle);
  const double near = 0.3;
  blank.Solver().Simulate(1, &angle, &near);
  EXPECT_DOUBLE_EQ(angle->GetValue(), 0.0);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_NEAR(angle->GetValue(), 0.3, 1e-6);
  EXPECT_EQ(angle->GetStatus(), 1);
  EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(TurnAboutY({130, 30, 0}, {100, 0, 0}, 0.3), 1e-5));

  const double far = 1.5;  // beyond the bound: it stops there and still answers 0
  blank.Solver().Simulate(1, &angle, &far);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_NEAR(angle->GetValue(), kPi / 4, 1e-6);
  EXPECT_EQ(angle->GetStatus(), 2);

  // The target lasted one Update: the next holds still.
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_NEAR(angle->GetValue(), kPi / 4, 1e-6);
  EXPECT_EQ(angle->GetStatus(), 0);
}

// A length target far beyond the model's size is reached in one Update.
TEST(IncrementalSolver, SimulateDragsALengthVariableAllTheWay) {
  Blank blank;
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, 1};
  YaxITezPlane* ground = YaxITezPlane::Create(blank.Factory(), o, z);
  ground->Fix();
  YaxITezLine* line = YaxITezLine::Create(blank.Factory(), start, x);
  YaxITezVariable* height = blank.Variable(YaxITezVariable::Length, 1.0, false);
  YaxITezDistance::Create(blank.Factory(), line, ground)->SetVariable(height);
  const double goal = 100;
  blank.Solver().Simulate(1, &height, &goal);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_EQ(height->GetStatus(), 1);
  EXPECT_NEAR(height->GetValue(), 100, 1e-6);
  double origin[3];
  line->GetOrigin(origin);
  EXPECT_NEAR(origin[2], 100, 1e-6);
}

// A free angle dragged through pi keeps counting: it reads 3.6, not 3.6 - 2 pi, and the wall turns
// on through the flat fold rather than back.
TEST(IncrementalSolver, AFreeAngleDraggedThroughPiDoesNotJumpByTwoPi) {
  Blank blank;
  YaxITezRigidSet* first = blank.Wall(true);
  YaxITezRigidSet* second = blank.Wall();
  YaxITezVariable* angle = blank.Variable(YaxITezVariable::Angle, 0.0, false);
  blank.Fold(first, second, {100, 0, 0}, kAlongY, kUp, kUp, 0.0, 0.0, nullptr, angle);
  for (const double target : {2.5, 3.6, 4.5, 2.0 * kPi + 0.5}) {
    blank.Solver().Simulate(1, &angle, &target);
    ASSERT_EQ(blank.Solver().Update(), 0) << target;
    EXPECT_NEAR(angle->GetValue(), target, 1e-6);
    EXPECT_EQ(angle->GetStatus(), 1) << target;
    EXPECT_THAT(Image(*second, {130, 30, 0}), IsNear(TurnAboutY({130, 30, 0}, {100, 0, 0}, target), 1e-5))
        << target;
  }
}

// RollBack undoes a successful Update too: the set's transformation, the leaves and the variable that
// the Update dragged all return, while the caller's own values stay.
TEST(IncrementalSolver, RollBackUndoesASuccessfulUpdate) {
  Blank blank;
  YaxITezFactory* f = blank.Factory();
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0}, start[3] = {0, 0, 1};
  YaxITezPlane* ground = YaxITezPlane::Create(f, o, z);
  ground->Fix();
  YaxITezRigidSet* set = blank.Wall();
  YaxITezLine* rail = YaxITezLine::Create(f, start, x);
  set->AddGeometry(rail);
  YaxITezDistance* height = YaxITezDistance::Create(f, rail, ground);
  YaxITezVariable* h = blank.Variable(YaxITezVariable::Length, 4.0, false);
  height->SetVariable(h);
  ASSERT_EQ(blank.Solver().Update(), 0);
  EXPECT_THAT(Image(*set, {0, 0, 0}), IsNear(Vec{0, 0, 3}, 1e-6)) << "the held variable places the set";

  const double target = 6.0;
  blank.Solver().Simulate(1, &h, &target);
  ASSERT_EQ(blank.Solver().Update(), 0);
  ASSERT_NEAR(h->GetValue(), 6.0, 1e-6);
  EXPECT_THAT(Image(*set, {0, 0, 0}), IsNear(Vec{0, 0, 5}, 1e-6));

  blank.Solver().RollBack();
  EXPECT_DOUBLE_EQ(h->GetValue(), 4.0);
  EXPECT_THAT(Image(*set, {0, 0, 0}), IsNear(Vec{0, 0, 3}, 1e-6));
  double at[3];
  rail->GetOrigin(at);
  EXPECT_THAT(Vec({at[0], at[1], at[2]}), IsNear(Vec{0, 0, 4}, 1e-6));
  EXPECT_TRUE(blank.Solver().Check());
}

// 2D leaves and their sets stay in z = 0; the angle of two 2D lines runs counter-clockwise from the
// first to the second, and a distance along a 2D line is signed.
TEST(IncrementalSolver, PlanarLeavesTurnInTheirPlane) {
  Blank blank;
  YaxITezLine2D* base = YaxITezLine2D::Create(blank.Factory(), 0, 0, 1, 0);
  base->Fix();
  YaxITezPoint2D* anchor = YaxITezPoint2D::Create(blank.Factory(), 0, 0);
  anchor->Fix();
  YaxITezRigidSet* arm = blank.Wall();
  YaxITezLine2D* armLine = YaxITezLine2D::Create(blank.Factory(), 0, 0, 1, 0);
  YaxITezPoint2D* tip = YaxITezPoint2D::Create(blank.Factory(), 10, 0);
  YaxITezPoint2D* pivot = YaxITezPoint2D::Create(blank.Factory(), 0, 0);
  arm->AddGeometry(armLine);
  arm->AddGeometry(tip);
  arm->AddGeometry(pivot);
  YaxITezCoincidence::Create(blank.Factory(), anchor, pivot);
  YaxITezAngle* angle = YaxITezAngle::Create(blank.Factory(), base, armLine, nullptr);
  ASSERT_NE(angle, nullptr);
  YaxITezDistance* along = YaxITezDistance::Create(blank.Factory(), tip, anchor, base);
  ASSERT_NE(along, nullptr);
  // Bound to a free variable, the distance follows the turn: (Q - P) . d, signed.
  YaxITezVariable* reach = blank.Variable(YaxITezVariable::Length, 10, false);
  along->SetVariable(reach);

  struct Step {
    double angle;
    Vec tip;
  };
  for (const Step& step : {Step{kPi / 3, {5, 8.660254, 0}}, Step{2 * kPi / 3, {-5, 8.660254, 0}}}) {
    angle->SetValue(step.angle);
    ASSERT_EQ(blank.Solver().Update(), 0) << step.angle;
    Vec at{0, 0, 0};
    tip->GetCoordinates(at[0], at[1]);
    EXPECT_THAT(at, IsNear(step.tip, 1e-5));
    EXPECT_THAT(Image(*arm, {10, 0, 0}), IsNear(step.tip, 1e-5));
    EXPECT_NEAR(reach->GetValue(), step.tip[0], 1e-5);
  }
}

// The local solve by which a bend places its axis: fixed copies of both fold lines and of both cross
// planes, a free axis parallel to the fold lines, in both cross planes, at one free altitude from
// both fold lines. Folded square, the axis lands where the cross planes meet.
TEST(IncrementalSolver, PlacesABendAxisInASolverOfItsOwn) {
  Blank blank;
  YaxITezFactory* f = blank.Factory();
  const double y[3] = {0, 1, 0}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
  const double first[3] = {0, 0, 0}, second[3] = {2, 0, -2}, middle[3] = {1, 0, -1};
  YaxITezLine* fold1 = YaxITezLine::Create(f, first, y);
  YaxITezLine* fold2 = YaxITezLine::Create(f, second, y);
  YaxITezPlane* cross1 = YaxITezPlane::Create(f, first, x);
  YaxITezPlane* cross2 = YaxITezPlane::Create(f, second, z);
  for (YaxITezGeometry* g : std::initializer_list<YaxITezGeometry*>{fold1, fold2, cross1, cross2}) g->Fix();
  YaxITezLine* axis = YaxITezLine::Create(f, middle, y);
  YaxITezVariable* altitude = blank.Variable(YaxITezVariable::Length, 0.5, false);
  for (YaxITezLine* fold : {fold1, fold2}) {
    YaxITezParallelism::Create(f, axis, fold);
    YaxITezDistance::Create(f, axis, fold)->SetVariable(altitude);
  }
  YaxITezCoincidence::Create(f, axis, cross1);
  YaxITezCoincidence::Create(f, axis, cross2);

  ASSERT_EQ(blank.Solver().Update(), 0);
  double origin[3], direction[3];
  axis->GetOrigin(origin);
  axis->GetDirection(direction);
  EXPECT_NEAR(origin[0], 0.0, 1e-6);
  EXPECT_NEAR(origin[2], -2.0, 1e-6);
  EXPECT_NEAR(std::abs(direction[1]), 1.0, 1e-9);
  EXPECT_NEAR(altitude->GetValue(), 2.0, 1e-6);
}

}  // namespace

namespace {

// A bend axis that starts on its fold line, at distance 0 from it and from the wall plane, is lifted to
// one shared altitude: the line-line distance and the oriented line-plane distance bound to one fixed
// variable. The fold's direction in the wall plane must not matter.
class AxisOffItsFold : public testing::TestWithParam<Vec> {};

TEST_P(AxisOffItsFold, RisesToTheAltitude) {
  Blank blank;
  YaxITezFactory* f = blank.Factory();
  const Vec u = GetParam();
  const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, along[3] = {u[0], u[1], u[2]};
  YaxITezPlane* wall = YaxITezPlane::Create(f, o, z);
  YaxITezLine* fold = YaxITezLine::Create(f, o, along);
  wall->Fix();
  fold->Fix();
  YaxITezLine* axis = YaxITezLine::Create(f, o, along);
  YaxITezVariable* altitude = blank.Variable(YaxITezVariable::Length, 0.0, false);
  YaxITezParallelism::Create(f, axis, fold);
  YaxITezDistance* offPlane = YaxITezDistance::Create(f, axis, wall);
  offPlane->SetPlaneOrientation(wall, 1);
  offPlane->SetVariable(altitude);
  YaxITezDistance::Create(f, axis, fold)->SetVariable(altitude);
  ASSERT_EQ(blank.Solver().Update(), 0);
  altitude->SetValue(1.5);
  altitude->Fix();
  ASSERT_EQ(blank.Solver().Update(), 0);
  double origin[3];
  axis->GetOrigin(origin);
  EXPECT_NEAR(origin[2], 1.5, 1e-6) << "on the normal's side, at the altitude";
  EXPECT_NEAR(std::hypot(origin[0] * u[1] - origin[1] * u[0], origin[2]), 1.5, 1e-6)
      << "at the altitude from the fold";
}

INSTANTIATE_TEST_SUITE_P(IncrementalSolver, AxisOffItsFold,
                         testing::Values(Vec{1, 0, 0}, Vec{0, 1, 0}, Vec{M_SQRT1_2, M_SQRT1_2, 0},
                                         Vec{0.6, -0.8, 0}));

}  // namespace
