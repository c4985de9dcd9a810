// Row echelon basis of vectors over GF(2), used to tell whether a ring is a sum modulo 2 of others.
#pragma once

#include <cstdint>
#include <vector>

namespace tez::graph {

class Gf2Basis {
 public:
  using Vector = std::vector<std::uint64_t>;

  explicit Gf2Basis(int iBitCount);

  Vector MakeVector(const std::vector<int>& iBits) const;
  bool IsInSpan(Vector iVector) const;
  void Insert(Vector iVector);

 private:
  // Reduces in place against the rows; answers the lowest bit left without a row, or -1.
  int Reduce(Vector& ioVector) const;

  int _wordCount;
  std::vector<int> _rowOfPivot;  // bit -> row whose lowest set bit it is, or -1
  std::vector<Vector> _rows;
};

}  // namespace tez::graph
