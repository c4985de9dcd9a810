#include "carton/YaxVarSortIndices.h"

#include <utility>

// Hoare partition around the key of the middle entry; the left part recurses, the right part loops,
// so the stack grows with the logarithm of the size on balanced input.
void SortIndicesByKey(int* ioIndices, const double* iKeys, int iLast) {
  while (iLast > 0) {
    const double pivot = iKeys[ioIndices[iLast / 2]];
    int i = 0;
    int j = iLast;
    while (i <= j) {
      while (i <= iLast && iKeys[ioIndices[i]] < pivot) ++i;
      while (j >= 0 && iKeys[ioIndices[j]] > pivot) --j;
      if (i > j) break;
      std::swap(ioIndices[i], ioIndices[j]);
      ++i;
      --j;
    }
    if (j > 0) SortIndicesByKey(ioIndices, iKeys, j);
    if (i >= iLast) return;
    ioIndices += i;
    iLast -= i;
  }
}
