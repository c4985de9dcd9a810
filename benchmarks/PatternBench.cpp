// A linear pattern of N holes re-spaced through the variational manager, on a first run: the first
// hole stays, the second is moved 5 along the step, and every further hole follows at the new spacing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "MoveScene.h"
#include "TopologyShapes.h"
#include "YaxDesignDeclarations.h"

namespace {

using move_test::ManagerSession;
using move_test::SceneBase;

constexpr double kStep = 20.0;
constexpr double kFirst = 10.0;
constexpr double kHoleRadius = 3.0;
constexpr double kThickness = 10.0;
constexpr double kDrag = 5.0;
constexpr double kTolerance = 1e-6;

// A strip of N holes along x at x = 10 + 20 i, declared as one linear pattern of step (20, 0, 0).
class PatternStrip : public SceneBase {
 public:
  std::vector<YaxCellManifold*> holes;

  explicit PatternStrip(int iHoles) {
    std::vector<gp_Pnt> centres;
    for (int k = 0; k < iHoles; ++k) centres.emplace_back(kFirst + kStep * k, 0, 0);
    YaxBody* plate = AddBody(torvane_test::PlateWithHolesAt(0.0, kStep * iHoles, -kStep / 2, kStep / 2,
                                                            centres, kHoleRadius, kThickness));
    YaxPatternDeclaration pattern;
    pattern.step = YaxMathVector(kStep, 0, 0);
    pattern.images.assign(1, {});
    for (int k = 0; k < iHoles; ++k) {
      holes.push_back(plate->FaceAt({kFirst + kStep * k + kHoleRadius, 0, kThickness / 2}));
      pattern.positions.push_back(static_cast<short>(k));
      YaxDesignFaces image;
      if (k > 0) image.Append(holes.back());
      pattern.images[0].push_back(image);
    }
    pattern.references.Append(holes.front());
    valid = YaxDesignDeclarations::DeclarePattern(YaxLiveBody::GetLiveBody(plate), pattern) == S_OK;
  }
  bool valid = false;
};

// Hole k's axis ends at x = 10 + 25 k.
bool EveryHoleReSpaced(const PatternStrip& iStrip, const move_test::MoveResult& iMoves) {
  for (std::size_t k = 0; k < iStrip.holes.size(); ++k) {
    const std::optional<YaxMathTransformation> move = iMoves.MoveOf(iStrip.holes[k]);
    const YaxMathPoint before(kFirst + kStep * k, 0, 0);
    const YaxMathPoint after = move ? *move * before : before;
    if (after.DistanceTo(YaxMathPoint(kFirst + (kStep + kDrag) * k, 0, 0)) > kTolerance) return false;
  }
  return true;
}

int ReSpace(ManagerSession& ioSession, const PatternStrip& iStrip) {
  ioSession.Move(iStrip.holes[0], YaxMathTransformation());
  ioSession.Move(iStrip.holes[1], move_test::Translation(kDrag, 0, 0));
  return ioSession.Run();
}

// One untimed run first: the strip then knows its faces' centres (integrated once per body), so
// every iteration is alike whatever the iteration count.
void BM_Pattern(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  PatternStrip strip(holes);
  if (!strip.valid) state.SkipWithError("the pattern could not be declared");
  if (strip.valid) {
    ManagerSession warm(strip);
    ReSpace(warm, strip);
  }
  for (auto _ : state) {
    ManagerSession session(strip);
    const int answer = ReSpace(session, strip);
    const move_test::MoveResult moves = session.Results();
    state.PauseTiming();
    if (answer != 0 || !EveryHoleReSpaced(strip, moves)) {
      state.SkipWithError("the pattern was not re-spaced");
      break;
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(holes);
}

}  // namespace

BENCHMARK(BM_Pattern)->Name("pattern")->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
