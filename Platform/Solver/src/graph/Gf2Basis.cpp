#include "Gf2Basis.h"

#include <bit>

namespace tez::graph {

namespace {
constexpr int kBitsPerWord = 64;
}

Gf2Basis::Gf2Basis(int iBitCount)
    : _wordCount((iBitCount + kBitsPerWord - 1) / kBitsPerWord), _rowOfPivot(iBitCount, -1) {}

Gf2Basis::Vector Gf2Basis::MakeVector(const std::vector<int>& iBits) const {
  Vector vector(_wordCount, 0);
  for (int bit : iBits) vector[bit / kBitsPerWord] ^= std::uint64_t{1} << (bit % kBitsPerWord);
  return vector;
}

// Each row's lowest set bit is its pivot and no two rows share one, so eliminating from the lowest
// bit upwards never sets a bit that was already passed.
int Gf2Basis::Reduce(Vector& ioVector) const {
  for (int word = 0; word < _wordCount; ++word) {
    while (ioVector[word] != 0) {
      const int bit = word * kBitsPerWord + std::countr_zero(ioVector[word]);
      const int row = _rowOfPivot[bit];
      if (row < 0) return bit;
      const Vector& pivotRow = _rows[row];
      for (int w = word; w < _wordCount; ++w) ioVector[w] ^= pivotRow[w];
    }
  }
  return -1;
}

bool Gf2Basis::IsInSpan(Vector iVector) const { return Reduce(iVector) < 0; }

void Gf2Basis::Insert(Vector iVector) {
  const int pivot = Reduce(iVector);
  if (pivot < 0) return;
  _rowOfPivot[pivot] = static_cast<int>(_rows.size());
  _rows.push_back(std::move(iVector));
}

}  // namespace tez::graph
