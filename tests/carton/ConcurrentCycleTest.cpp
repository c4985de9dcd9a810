// The concurrent cycle on vertices of creases declared as flat blanks: the sides it measures, the
// rows of its closed form, the row it prefers, the rows that orientations and altitudes drop, and
// the bends it holds in the solver's first run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "CartonScene.h"
#include "YaxMathLine.h"
#include "YaxMathTransformation.h"
#include "YaxSoftwareConfiguration.h"
#include "carton/YaxVarConcurrentCycle.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::CartonScene;

constexpr double kPi = std::numbers::pi;
constexpr double kRadius = 100.0;

double Radians(double iDegrees) { return iDegrees * kPi / 180.0; }

YaxMathPoint OnCircle(double iDegrees) {
  return YaxMathPoint(kRadius * std::cos(Radians(iDegrees)), kRadius * std::sin(Radians(iDegrees)), 0.0);
}

// Triangles round the origin, one per sector between consecutive creases (degrees, rising).
std::vector<CartonPanel> Sectors(const std::vector<double>& iCreases) {
  std::vector<CartonPanel> panels;
  for (size_t k = 0; k < iCreases.size(); ++k) {
    const double from = iCreases[k];
    const double to = k + 1 < iCreases.size() ? iCreases[k + 1] : iCreases[0] + 360.0;
    panels.push_back({{0, 0, 0}, OnCircle(from), OnCircle(to)});
  }
  return panels;
}

// A vertex of creases leaving the origin of a flat blank, with the sector before the first crease
// as reference. Crease k lies between sector k - 1 and sector k.
struct Vertex : CartonScene {
  explicit Vertex(const std::vector<double>& iCreases) : CartonScene(Sectors(iCreases)), creases(iCreases) {
    Reference(static_cast<int>(iCreases.size()) - 1);
    InitializeBends();
    cycle = std::make_unique<YaxVarConcurrentCycle>(&model);
    for (size_t k = 0; k < iCreases.size(); ++k) cycle->AddBend(Crease(static_cast<int>(k)));
    cycle->SetApex(YaxMathPoint(0, 0, 0));
  }
  YaxVariationalBend* Crease(int k) const {
    const int n = static_cast<int>(creases.size());
    YaxVariationalLinearBend* bend = BendBetween((k + n - 1) % n, k);
    return bend != nullptr ? bend : BendBetween(k, (k + n - 1) % n);
  }
  // Solves with the given angles on the given creases; oriented creases carry iOrientation.
  int Solve(const std::vector<std::pair<int, double>>& iInputs, const std::vector<int>& iOriented = {},
            short iOrientation = kCartonOrientationFree) {
    YaxListPtrYaxVariationalBend bends, oriented;
    std::vector<double> values;
    for (const auto& [k, value] : iInputs) {
      bends.Append(Crease(k));
      values.push_back(value);
    }
    for (const int k : iOriented) {
      Crease(k)->SetOrientation(iOrientation);
      oriented.Append(Crease(k));
    }
    return cycle->Solve(bends, values, oriented, 0);
  }
  // Row r of the kept solutions, by crease.
  std::vector<double> Kept(int r) const {
    std::vector<double> row;
    auto rows = cycle->GetAllSolutions();
    for (int k = 0; k < static_cast<int>(creases.size()); ++k) row.push_back(rows->GetCoef(r, k));
    return row;
  }
  std::vector<double> creases;
  std::unique_ptr<YaxVarConcurrentCycle> cycle;
};

// How far the walls round the vertex fail to close: turning about each crease in turn by its
// angle must bring the sheet back onto itself.
double ClosureGap(const std::vector<double>& iCreases, const std::vector<double>& iAngles, double iSense) {
  YaxMathTransformation walk;
  for (size_t k = 0; k < iCreases.size(); ++k) {
    const YaxMathPoint tip = OnCircle(iCreases[k]);
    const YaxMathVector direction(tip.GetX(), tip.GetY(), 0.0);
    walk = walk * YaxMathTransformation(iSense * iAngles[k], YaxMathLine(YaxMathPoint(0, 0, 0), direction));
  }
  double gap = 0.0;
  for (const YaxMathVector& axis : {YaxMathVector(1, 0, 0), YaxMathVector(0, 1, 0), YaxMathVector(0, 0, 1)})
    gap = std::max(gap, (walk * axis - axis).Norm());
  return gap;
}

}  // namespace

namespace {

// Creases at 0, 45, 120 and 255 degrees with pi/3 on the first: the sheet folds one way or the
// other, each row by crease (the crease opposite the first folds by pi/3 either way, since
// opposite sectors add up to pi).
const std::vector<double> kFourCreases{0, 45, 120, 255};
const std::vector<double> kFoldedOneWay{kPi / 3, -0.580818, kPi / 3, 0.580818};
const std::vector<double> kFoldedOtherWay{kPi / 3, -2.186276, -kPi / 3, -2.186276};

void ExpectRow(const std::vector<double>& iRow, const std::vector<double>& iExpected) {
  ASSERT_EQ(iRow.size(), iExpected.size());
  for (size_t k = 0; k < iRow.size(); ++k) EXPECT_NEAR(iRow[k], iExpected[k], 1e-5) << "crease " << k;
}

int KeptRows(const YaxVarConcurrentCycle& iCycle) {
  auto rows = iCycle.GetAllSolutions();
  return rows != nullptr ? rows->GetNumberOfRows() : -1;
}

}  // namespace

TEST(ConcurrentCycle, FourCreaseVertexFoldsBothWaysAndPrefersTheGentlerFold) {
  Vertex vertex(kFourCreases);
  ASSERT_EQ(vertex.Solve({{0, kPi / 3}}), YaxVarConcurrentSolve_SeveralSolutions);
  // The walk goes round from the first crease through the reference sector.
  EXPECT_EQ(
      vertex.cycle->GetOrderedBends(),
      (YaxListPtrYaxVariationalBend{vertex.Crease(0), vertex.Crease(3), vertex.Crease(2), vertex.Crease(1)}));
  const std::vector<double> sides = vertex.cycle->GetSides();
  const double expectedSides[] = {105, 135, 75, 45};
  ASSERT_EQ(sides.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(sides[k], Radians(expectedSides[k]), 1e-9);
  ASSERT_EQ(KeptRows(*vertex.cycle), 2);
  ExpectRow(vertex.Kept(0), kFoldedOneWay);
  ExpectRow(vertex.Kept(1), kFoldedOtherWay);
  for (int r = 0; r < 2; ++r) EXPECT_LT(ClosureGap(vertex.creases, vertex.Kept(r), 1.0), 1e-9);
}

// What the given angles and orientations leave of the two folds.
struct InputCase {
  const char* name;
  std::vector<std::pair<int, double>> inputs;
  std::vector<int> oriented;
  short orientation;
  int status;
  std::vector<std::vector<double>> rows;
};

TEST(ConcurrentCycle, InputsAndOrientationsSelectTheRows) {
  const InputCase cases[] = {
      {"nothing given", {}, {}, kCartonOrientationFree, YaxVarConcurrentSolve_TooFewInputs, {}},
      {"an orientation only", {}, {2}, kCartonOrientationPositive, YaxVarConcurrentSolve_TooFewInputs, {}},
      {"one angle",
       {{0, kPi / 3}},
       {},
       kCartonOrientationFree,
       YaxVarConcurrentSolve_SeveralSolutions,
       {kFoldedOneWay, kFoldedOtherWay}},
      {"orientation +1 opposite",
       {{0, kPi / 3}},
       {2},
       kCartonOrientationPositive,
       YaxVarConcurrentSolve_Solved,
       {kFoldedOneWay}},
      {"orientation -1 opposite",
       {{0, kPi / 3}},
       {2},
       kCartonOrientationNegative,
       YaxVarConcurrentSolve_Solved,
       {kFoldedOtherWay}},
      {"a second angle that one fold gives",
       {{0, kPi / 3}, {2, kPi / 3}},
       {},
       kCartonOrientationFree,
       YaxVarConcurrentSolve_Solved,
       {kFoldedOneWay}},
      {"a second angle that no fold gives",
       {{0, kPi / 3}, {2, kPi / 4}},
       {},
       kCartonOrientationFree,
       YaxVarConcurrentSolve_NoSolution,
       {}},
      {"an angle that is not a number",
       {{0, std::nan("")}},
       {},
       kCartonOrientationFree,
       YaxVarConcurrentSolve_NoSolution,
       {}},
      // Both orientations drop the same row; as many oriented bends as rows is its own answer.
      {"orientations -1 on two creases",
       {{0, kPi / 3}},
       {1, 2},
       kCartonOrientationNegative,
       YaxVarConcurrentSolve_TooManyOrientations,
       {kFoldedOtherWay}},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vertex vertex(kFourCreases);
    ASSERT_EQ(vertex.Solve(c.inputs, c.oriented, c.orientation), c.status);
    EXPECT_EQ(vertex.cycle->GetSolveStatus(), c.status);
    // Without a closed form there is nothing to keep.
    if (c.rows.empty() && c.status != YaxVarConcurrentSolve_TooManyOrientations) {
      EXPECT_EQ(vertex.cycle->GetRawSolutions(), nullptr);
      continue;
    }
    ASSERT_EQ(KeptRows(*vertex.cycle), static_cast<int>(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) ExpectRow(vertex.Kept(static_cast<int>(r)), c.rows[r]);
  }
}

// Below the level that refines orientations, a four-bend cycle also drops the rows whose bends
// admit no common altitude within the cycle's bounds: the other fold needs at least
// 2 (1 - cot(2.186276 / 2)) = 0.962 in a sheet 2 thick.
TEST(ConcurrentCycle, OlderLevelsDropRowsWithoutAnAdmissibleAltitude) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "older level" : "newest level");
    Vertex vertex(kFourCreases);
    YaxSoftwareConfiguration* configuration = YaxCreateSoftwareConfiguration(2);
    if (older) configuration->SetModelerLevel(YaxNoxVersionLevel_CrtUpdateMultiCycles);
    vertex.model.SetSoftwareConfiguration(configuration);
    EXPECT_EQ(vertex.cycle->GetMaximumAltitude(), 2.0);
    vertex.cycle->SetAltitudeBounds(0.0, 0.9);
    const int status = vertex.Solve({{0, kPi / 3}});
    EXPECT_EQ(status, older ? YaxVarConcurrentSolve_Solved : YaxVarConcurrentSolve_SeveralSolutions);
    EXPECT_EQ(KeptRows(*vertex.cycle), older ? 1 : 2);
    ExpectRow(vertex.Kept(0), kFoldedOneWay);

    // With the one admissible fold turned away by an orientation, nothing is left.
    Vertex again(kFourCreases);
    again.model.SetSoftwareConfiguration(configuration);
    again.cycle->SetAltitudeBounds(0.0, 0.9);
    EXPECT_EQ(again.Solve({{0, kPi / 3}}, {2}, kCartonOrientationNegative),
              older ? YaxVarConcurrentSolve_NoSolution : YaxVarConcurrentSolve_Solved);
    EXPECT_EQ(KeptRows(*again.cycle), older ? 0 : 1);
    vertex.model.SetSoftwareConfiguration(nullptr);
    again.model.SetSoftwareConfiguration(nullptr);
    configuration->Release();
  }
}

TEST(ConcurrentCycle, CopyOrdersAgainAndSolvesAlike) {
  Vertex vertex(kFourCreases);
  vertex.cycle->SetAltitudeBounds(0.0, 2.0);
  ASSERT_EQ(vertex.Solve({{0, kPi / 3}}), YaxVarConcurrentSolve_SeveralSolutions);
  std::unique_ptr<YaxVarAnalyticCycle> copy = vertex.cycle->Clone();
  auto& concurrent = static_cast<YaxVarConcurrentCycle&>(*copy);
  EXPECT_TRUE(concurrent.GetOrderedBends().IsEmpty());
  EXPECT_TRUE(concurrent.GetSides().empty());
  EXPECT_EQ(concurrent.GetMaximumAltitude(), 0.0);
  EXPECT_EQ(concurrent.GetAllSolutions(), nullptr);
  EXPECT_EQ(concurrent.GetOwnerCycleIndex(), -1);
  YaxMathPoint apex(1, 1, 1);
  ASSERT_TRUE(copy->GetApex(apex));
  EXPECT_EQ(apex.GetX(), 0.0);
  ASSERT_EQ(copy->Solve({vertex.Crease(0)}, {kPi / 3}, {}, 0), YaxVarConcurrentSolve_SeveralSolutions);
  EXPECT_EQ(concurrent.GetOrderedBends(), vertex.cycle->GetOrderedBends());
  EXPECT_EQ(*concurrent.GetAllSolutions(), *vertex.cycle->GetAllSolutions());
}

// Vertices of five and six creases are cut down to a four-bar; every row they give must close.
// A crease given fully folded (pi or -pi) collapses its two sectors onto each other, and a
// strongly folded crease next to two other given ones passes on an angle below 0.
struct LargerVertexCase {
  const char* name;
  std::vector<double> creases;
  std::vector<std::pair<int, double>> inputs;
};

TEST(ConcurrentCycle, LargerVerticesGiveRowsThatClose) {
  const std::vector<double> five{0, 60, 130, 200, 280};
  const std::vector<double> six{0, 50, 110, 170, 230, 300};
  const LargerVertexCase cases[] = {
      {"five, one crease at pi", five, {{0, 1.0}, {4, kPi}}},
      {"five, one crease at -pi", five, {{0, -0.5}, {4, -kPi}}},
      {"five, two creases apart", five, {{0, 1.0}, {2, -0.8}}},
      {"six, three creases in a row", six, {{0, 0.5}, {5, 0.7}, {4, 2.8}}},
      {"six, one of them nearly flat back", six, {{0, -1.0}, {5, 0.7}, {4, 3.0}}},
  };
  for (const LargerVertexCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vertex vertex(c.creases);
    const int status = vertex.Solve(c.inputs);
    ASSERT_TRUE(status == YaxVarConcurrentSolve_Solved || status == YaxVarConcurrentSolve_SeveralSolutions)
        << status;
    const int rows = KeptRows(*vertex.cycle);
    ASSERT_GT(rows, 0);
    for (int r = 0; r < rows; ++r) {
      const std::vector<double> row = vertex.Kept(r);
      EXPECT_LT(ClosureGap(vertex.creases, row, 1.0), 1e-9) << "row " << r;
      for (const auto& [k, value] : c.inputs) EXPECT_NEAR(row[static_cast<size_t>(k)], value, 1e-9);
    }
  }
}

// The presolve's use of a solved cycle: the given crease and the two most folded are held at the
// chosen row, the flattest is left free, and the first solver run then places the walls as the
// row says. Altitudes are 1 in a sheet 2 thick, where every crease of that row has its hinge.
TEST(ConcurrentCycle, FirstSolverRunPlacesTheWallsAsTheChosenRow) {
  Vertex vertex(kFourCreases);
  vertex.Crease(0)->SetTargetAngle(kPi / 3);
  ASSERT_EQ(vertex.Solve({{0, kPi / 3}}), YaxVarConcurrentSolve_SeveralSolutions);
  const std::vector<double> row = vertex.Kept(0);
  for (int k = 0; k < 4; ++k) {
    vertex.Crease(k)->SetAnalyticAngle(row[static_cast<size_t>(k)]);
    vertex.Crease(k)->SetAnalyticAltitude(1.0);
  }
  vertex.cycle->SetAltitudeBounds(0.0, 2.0);
  vertex.cycle->ChooseSolvedBends({}, {});
  // Positions among the ordered creases 0, 3, 2, 1: the target, then the largest angles, the
  // first of two equal ones in cycle order.
  EXPECT_EQ(vertex.cycle->GetSolvedBendIndices(), (std::vector<int>{0, 2, 1}));
  const int marks[] = {1, 2, 1, 1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(vertex.Crease(k)->GetConcurrentMark(), marks[k]) << "crease " << k;

  // A second presolve in a new solver builds its rigid sets again.
  for (int run = 0; run < 2; ++run) {
    vertex.DropSolver();
    vertex.solver = vertex.model.CreateCartonSolver();
    vertex.cycle->CreateSolverObjects(vertex.solver);
    ASSERT_EQ(vertex.Update(), 0) << "run " << run;
    const YaxMathPoint image = vertex.Image(2, YaxMathPoint(-50, 0, 0));
    EXPECT_NEAR(image.GetX(), -41.819931, 1e-3);
    EXPECT_NEAR(image.GetY(), -2.191843, 1e-3);
    EXPECT_NEAR(image.GetZ(), -26.336591, 1e-3);
  }

  vertex.cycle->CompleteSolverObjects(vertex.solver);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(vertex.Crease(k)->GetAngleConstraint() != nullptr, k == 1) << "only the free crease is held";
}

// Raising every hinge of a closed vertex by the same height lifts the apex and keeps the walls
// closed: the closure matrix of any row that closes has the equal altitudes in its null space.
TEST(ConcurrentCycle, EqualAltitudesSatisfyTheClosureOfEveryRow) {
  const struct {
    std::vector<double> creases;
    std::vector<std::pair<int, double>> inputs;
  } cases[] = {{kFourCreases, {{0, 1.0}}}, {{0, 60, 130, 200, 280}, {{0, 1.0}, {2, -0.8}}}};
  for (const auto& [creases, inputs] : cases) {
    Vertex vertex(creases);
    ASSERT_EQ(vertex.Solve(inputs), YaxVarConcurrentSolve_SeveralSolutions);
    for (int r = 0; r < KeptRows(*vertex.cycle); ++r) {
      const std::vector<double> row = vertex.Kept(r);
      for (size_t k = 0; k < creases.size(); ++k)
        vertex.Crease(static_cast<int>(k))->SetAnalyticAngle(row[k]);
      YaxListPtrYaxVariationalBend columns;
      const std::unique_ptr<YaxMathMxNFullMatrix> closure = vertex.cycle->GetClosureMatrix(columns);
      EXPECT_EQ(columns, vertex.cycle->GetOrderedBends());
      ASSERT_EQ(closure->GetNumberOfRows(), 3);
      ASSERT_EQ(closure->GetNumberOfColumns(), static_cast<int>(creases.size()));
      double columnNorm = 0.0;
      for (int i = 0; i < 3; ++i) {
        double sum = 0.0;
        for (int j = 0; j < closure->GetNumberOfColumns(); ++j) {
          sum += closure->GetCoef(i, j);
          columnNorm = std::max(columnNorm, std::fabs(closure->GetCoef(i, j)));
        }
        EXPECT_NEAR(sum, 0.0, 1e-9) << creases.size() << " creases, row " << r;
      }
      EXPECT_GT(columnNorm, 0.1) << "a folded vertex has a closure to satisfy";
    }
  }
}

// A crease that an earlier cycle left free is not imposed as a shared crease by the next one;
// one that an earlier cycle imposed is.
TEST(ConcurrentCycle, SharedCreasesFollowTheEarlierCyclesChoice) {
  Vertex vertex(kFourCreases);
  vertex.Crease(0)->SetTargetAngle(kPi / 3);
  ASSERT_EQ(vertex.Solve({{0, kPi / 3}}), YaxVarConcurrentSolve_SeveralSolutions);
  const std::vector<double> row = vertex.Kept(0);
  for (int k = 0; k < 4; ++k) vertex.Crease(k)->SetAnalyticAngle(row[static_cast<size_t>(k)]);
  vertex.cycle->ChooseSolvedBends({}, {});
  ASSERT_EQ(vertex.Crease(1)->GetConcurrentMark(), 2);

  // Cycles over the same creases, listed from the left-free crease and from an imposed one.
  const struct {
    int first;
    std::vector<int> chosen;
  } cases[] = {{1, {0, 2, 1}}, {3, {0, 1, 2}}};
  for (const auto& c : cases) {
    YaxVarConcurrentCycle next(&vertex.model);
    for (int k = 0; k < 4; ++k) next.AddBend(vertex.Crease((c.first + k) % 4));
    ASSERT_EQ(next.Solve({vertex.Crease(0)}, {kPi / 3}, {}, 0), YaxVarConcurrentSolve_SeveralSolutions);
    next.ChooseSolvedBends({vertex.cycle.get()}, {});
    EXPECT_EQ(next.GetSolvedBendIndices(), c.chosen) << "listed from crease " << c.first;
  }
}

// The corner of a tray webbed by two triangles: five creases, both flaps given, the diagonal
// oriented. The flaps' creases to the webs fold alike, by symmetry about the diagonal.
TEST(ConcurrentCycle, WebbedCornerTakesTheOrientedFoldOfItsDiagonal) {
  // Base to +x flap, +x flap to its web, the diagonal, the other web to +y flap, +y flap to base.
  Vertex vertex({270, 360, 405, 450, 540});
  ASSERT_EQ(vertex.Solve({{0, -kPi / 3}, {4, -kPi / 3}}, {2}, kCartonOrientationPositive),
            YaxVarConcurrentSolve_Solved);
  ASSERT_EQ(KeptRows(*vertex.cycle), 1);
  ExpectRow(vertex.Kept(0), {-kPi / 3, -1.896924, 2 * kPi / 3, -1.896924, -kPi / 3});
  EXPECT_LT(ClosureGap(vertex.creases, vertex.Kept(0), 1.0), 1e-9);
}
