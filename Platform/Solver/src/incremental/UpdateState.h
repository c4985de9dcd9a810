// What an incremental solver keeps between calls: the targets of the next Update and the state from
// before the last one, for RollBack.
#pragma once

#include <array>
#include <vector>

#include "YaxITezAdvanced.h"
#include "YaxITezGeometry.h"
#include "YaxITezVariable.h"

struct YaxITezAdvanced::Targets {
  std::vector<std::pair<YaxITezVariable*, double>> values;
};

struct YaxITezAdvanced::Snapshot {
  struct Leaf {
    YaxITezGeometryLeaf* leaf;
    std::array<double, 3> origin, direction;
  };
  struct Set {
    YaxITezRigidSet* set;
    std::array<double, 9> matrix;
    std::array<double, 3> translation;
  };
  std::vector<Leaf> leaves;
  std::vector<Set> sets;
  std::vector<std::pair<YaxITezVariable*, double>> variables;

  static Snapshot Take(const YaxITezAdvanced& iSolver);
  void Restore() const;
  void Forget(const YaxITezObject* iObject);
};
