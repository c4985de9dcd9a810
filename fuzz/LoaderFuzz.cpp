// Hands any bytes to one operator's loader as a replay would (layout in LoaderInput.h): the loader
// answers null or an operator, which then runs and validates the output part, with no crash, hang,
// leak or huge allocation. The operator is chosen when the target is built (TORVANE_FUZZ_OPERATOR).
#include <cstddef>
#include <cstdint>

#include "LoaderInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  static const torvane_test::YaxNoxLoader loader = torvane_test::FindLoader(TORVANE_FUZZ_OPERATOR);
  if (!loader) __builtin_trap();
  torvane_test::LoadRunAndValidate(loader, iData, iSize);
  return 0;
}
