#include <benchmark/benchmark.h>

#include <cmath>

#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"

namespace {

// One fold of a chain of walls 10 wide along x, folded at x = 10 k along +y: the objects that a
// carton bend makes (fold lines, wall, cross and section planes, a free axis line, eight constraints).
void Fold(YaxITezFactory* iFactory, YaxITezRigidSet* iFirst, YaxITezRigidSet* iSecond, double iX,
          double iAngle) {
  const double origin[3] = {iX, 0, 0}, along[3] = {0, 1, 0}, back[3] = {0, -1, 0}, up[3] = {0, 0, 1};
  const double across[3] = {1, 0, 0}, start[3] = {iX - 5, 3, -4};
  YaxITezRigidSet* sets[2] = {iFirst, iSecond};
  YaxITezLine* axis = YaxITezLine::Create(iFactory, start, along);
  YaxITezPlane* walls[2];
  YaxITezLine* lines[2];
  YaxITezPlane* sections[2];
  for (int side = 0; side < 2; ++side) {
    lines[side] = YaxITezLine::Create(iFactory, origin, side ? back : along);
    walls[side] = YaxITezPlane::Create(iFactory, origin, up);
    YaxITezPlane* cross = YaxITezPlane::Create(iFactory, origin, across);
    sections[side] = YaxITezPlane::Create(iFactory, origin, side ? back : along);
    for (YaxITezGeometry* g :
         {static_cast<YaxITezGeometry*>(lines[side]), static_cast<YaxITezGeometry*>(walls[side]),
          static_cast<YaxITezGeometry*>(cross), static_cast<YaxITezGeometry*>(sections[side])})
      sets[side]->AddGeometry(g);
    YaxITezParallelism::Create(iFactory, axis, lines[side]);
    YaxITezDistance* altitude = YaxITezDistance::Create(iFactory, axis, walls[side]);
    altitude->SetPlaneOrientation(walls[side], 1);
    altitude->SetValue(1.0);
    YaxITezCoincidence::Create(iFactory, axis, cross);
  }
  YaxITezCoincidence::Create(iFactory, sections[0], sections[1]);
  YaxITezAngle::Create(iFactory, walls[0], walls[1], lines[0])->SetValue(iAngle);
}

// A solver with a chain of n hinges of one angle, the first wall fixed; oLast is the last wall.
YaxITezAdvanced* Chain(int iHinges, double iAngle, YaxITezRigidSet*& oLast) {
  YaxITezAdvanced* solver = YaxITezAdvanced::Create();
  solver->SetTolerances(1e-6, 1e-8);
  YaxITezFactory* factory = solver->GetFactory();
  oLast = YaxITezRigidSet::Create(factory);
  oLast->Fix();
  for (int k = 1; k <= iHinges; ++k) {
    YaxITezRigidSet* next = YaxITezRigidSet::Create(factory);
    Fold(factory, oLast, next, 10.0 * k, iAngle);
    oLast = next;
  }
  return solver;
}

}  // namespace

// A chain of n hinges folded from flat in one Update; the last wall's turn must be the sum of the angles.
static void BM_IncrementalHingeChain(benchmark::State& state) {
  const int hinges = static_cast<int>(state.range(0));
  constexpr double kAngle = 0.01;
  for (auto _ : state) {
    YaxITezRigidSet* previous = nullptr;
    YaxITezAdvanced* solver = Chain(hinges, kAngle, previous);
    const int code = solver->Update();
    double m[9], t[3];
    previous->GetTransformation(m, t);
    // A turn about +y by a: m[2] = sin a.
    if (code != 0 || std::abs(m[2] - std::sin(kAngle * hinges)) > 1e-6) state.SkipWithError("wrong fold");
    YaxITezAdvanced::Remove(solver);
  }
}
BENCHMARK(BM_IncrementalHingeChain)->Name("incremental/hinges")->Arg(200)->Unit(benchmark::kMillisecond);

// After a chain of n hinges is folded, every constraint and equation is tested, as the carton code
// does with what a solve gives back; each must hold.
static void BM_IncrementalTestEveryConstraint(benchmark::State& state) {
  const int hinges = static_cast<int>(state.range(0));
  YaxITezRigidSet* last = nullptr;
  YaxITezAdvanced* solver = Chain(hinges, 0.3, last);
  YaxITezFactory* factory = solver->GetFactory();
  if (solver->Update() != 0) state.SkipWithError("the chain did not fold");
  for (auto _ : state) {
    int count = 0;
    YaxITezObject** objects = nullptr;
    factory->GetObjectsOfType(count, objects, YaxTezCode(YaxTezType::AnyConstraint));
    for (int i = 0; i < count; ++i) {
      double discrepancy = 0.0, value = 0.0;
      if (static_cast<YaxITezConstraint*>(objects[i])->Test(discrepancy, value) != 0)
        state.SkipWithError("a constraint does not hold");
    }
    delete[] objects;
  }
  YaxITezAdvanced::Remove(solver);
}
BENCHMARK(BM_IncrementalTestEveryConstraint)
    ->Name("incremental/test-all")
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);
