// Moving faces under constraints through the variational manager: a plate with N holes whose axes
// keep their distances to the left face while that face moves (a first run on a plate seen before or
// on a new one, then later drags of the same manager), and a chain of N boxes, each a rigid group,
// tied by coincidences.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MoveScene.h"
#include "TopologyShapes.h"

namespace {

using move_test::ManagerSession;
using move_test::SameMotion;
using move_test::SceneBase;

constexpr double kCell = 10.0;
constexpr double kHoleRadius = 2.0;
constexpr double kThickness = 5.0;
constexpr double kTolerance = 1e-6;

// The plate of TopologyShapes with each hole at its distance from the left face x = 0.
class HolePlate : public SceneBase {
 public:
  YaxCellManifold* left = nullptr;
  std::vector<YaxCellManifold*> holes;
  double width = 0;

  explicit HolePlate(int iHoles) {
    YaxBody* plate = AddBody(torvane_test::PlateWithHoles(iHoles, kThickness));
    const int perRow = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(iHoles)))));
    width = perRow * kCell;
    left = Face(plate, {0, kCell / 2, kThickness / 2}, {-1, 0, 0});
    for (int k = 0; k < iHoles; ++k) {
      const double x = (k % perRow + 0.5) * kCell, y = (k / perRow + 0.5) * kCell;
      YaxCellManifold* hole = plate->FaceAt({x + kHoleRadius, y, kThickness / 2});
      holes.push_back(hole);
      relations.AddDistance(left, YaxRuxAxisOf(hole), x);
    }
  }
};

// The left face and every hole moved by the drag, relative to the plate's size: on large plates the
// solver's damped steps leave the holes a drift along y of a few parts in 1e9 of the width, which
// grows with the square of the drag (1.1e-6 for a drag of 6 on the plate of 1,000 holes).
bool EveryHoleFollows(const HolePlate& iPlate, const move_test::MoveResult& iMoves, double iDrag) {
  const YaxMathTransformation expected = move_test::Translation(iDrag, 0, 0);
  const double tolerance = kTolerance * std::max(1.0, iPlate.width);
  const auto near = [&](const YaxGeometry* iFace) {
    return SameMotion(iMoves.MoveOf(iFace), expected, tolerance);
  };
  if (!near(iPlate.left)) return false;
  for (const YaxCellManifold* hole : iPlate.holes)
    if (!near(hole)) return false;
  return true;
}

// A body keeps what it learnt of its faces (each hole's centre is integrated from its area once), so
// a first run on a plate seen before is timed apart from one on a new plate: every iteration of
// move_first is of the first kind whatever the iteration count, and every one of move_cold of the
// second.
void BM_MoveFirst(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  HolePlate plate(holes);
  {
    ManagerSession warm(plate);
    warm.Move(plate.left, move_test::Translation(5, 0, 0));
    warm.Run();
  }
  for (auto _ : state) {
    ManagerSession session(plate);
    session.Move(plate.left, move_test::Translation(5, 0, 0));
    const int answer = session.Run();
    const move_test::MoveResult moves = session.Results();
    state.PauseTiming();
    if (answer != 0 || !EveryHoleFollows(plate, moves, 5)) {
      state.SkipWithError("a hole did not follow the left face");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_MoveFirst)->Name("move_first")->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MoveCold(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto plate = std::make_unique<HolePlate>(holes);
    state.ResumeTiming();
    bool followed = false;
    {
      ManagerSession session(*plate);
      session.Move(plate->left, move_test::Translation(5, 0, 0));
      const int answer = session.Run();
      const move_test::MoveResult moves = session.Results();
      state.PauseTiming();
      followed = answer == 0 && EveryHoleFollows(*plate, moves, 5);
      state.ResumeTiming();
    }
    state.PauseTiming();
    plate.reset();
    if (!followed) {
      state.SkipWithError("a hole did not follow the left face");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_MoveCold)->Name("move_cold")->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_MoveDrag(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  HolePlate plate(holes);
  ManagerSession session(plate);
  session.Move(plate.left, move_test::Translation(1, 0, 0));
  if (session.Run() != 0) {
    state.SkipWithError("the first run failed");
    return;
  }
  int drag = 0;
  for (auto _ : state) {
    // A drag of one more unit each frame, from the input.
    const double distance = 2 + drag % 10;
    ++drag;
    session.Move(plate.left, move_test::Translation(distance, 0, 0));
    const int answer = session.Run();
    const move_test::MoveResult moves = session.Results();
    state.PauseTiming();
    if (answer != 0 || !EveryHoleFollows(plate, moves, distance)) {
      state.SkipWithError("a hole did not follow the dragged face");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}
BENCHMARK(BM_MoveDrag)->Name("move_drag")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// N boxes of 10 along x, each a body and a rigid group, each touching the next by a coincidence.
class BoxChain : public SceneBase {
 public:
  std::vector<move_test::BoxFaces> boxes;

  explicit BoxChain(int iBoxes) {
    for (int k = 0; k < iBoxes; ++k) {
      const double x = k * kCell;
      YaxBody* body = AddBody(move_test::BoxShape(x, 0, 0, x + kCell, kCell, kCell));
      boxes.push_back(Box(body, x, x + kCell, 0, kCell, 0, kCell));
      const std::vector<YaxCellManifold*> faces = boxes.back().All();
      relations.AddRigidGroup(std::vector<YaxGeometry*>(faces.begin(), faces.end()));
      if (k > 0) relations.AddCoincidence(boxes[k - 1].X1, boxes[k].X0);
    }
  }
};

void BM_MoveGroups(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  BoxChain chain(count);
  for (auto _ : state) {
    ManagerSession session(chain);
    // The first box moves as a whole: every one of its faces is given the motion.
    for (YaxCellManifold* face : chain.boxes.front().All())
      session.Move(face, move_test::Translation(5, 0, 0));
    const int answer = session.Run();
    const move_test::MoveResult moves = session.Results();
    state.PauseTiming();
    if (answer != 0 || !SameMotion(moves.MoveOf(chain.boxes.back().X1), move_test::Translation(5, 0, 0))) {
      state.SkipWithError("the last box did not follow the first");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_MoveGroups)->Name("move_groups")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
