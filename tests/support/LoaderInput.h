// Any bytes handed to an operator's loader as a replay hands a record to it, for the loaders' fuzz
// targets and for the tests that replay the inputs those targets found.
//
// Layout of the bytes: u8 stream version (signed), u32 length n (little-endian) of the input part,
// n bytes of a saved input stream, and the rest, a saved output stream. A loader that rebuilds an
// operator is followed by the operator's Run and its ValidateOutput on the output part; the
// operator is deleted before the streams, whose replay objects keep what the loader read.
// The loader is found as a replay finds it, by the C symbol "YaxLoad" plus the operator identifier.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "YaxNoxOperator.h"
#include "YaxNoxOutput.h"
#include "YaxNoxRecord.h"
#include "YaxNoxStream.h"

namespace torvane_test {

using YaxNoxLoader = YaxNoxOperator* (*)(YaxNoxStream&, short, short);

inline YaxNoxLoader FindLoader(const std::string& iOperatorId) {
  return reinterpret_cast<YaxNoxLoader>(dlsym(RTLD_DEFAULT, ("YaxLoad" + iOperatorId).c_str()));
}

inline std::vector<std::uint8_t> LoaderInputBytes(short iVersion, const YaxNoxStreamBytes& iInput,
                                                  const YaxNoxStreamBytes& iOutput) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(iVersion)};
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(iInput.size() >> shift));
  bytes.insert(bytes.end(), iInput.begin(), iInput.end());
  bytes.insert(bytes.end(), iOutput.begin(), iOutput.end());
  return bytes;
}

// What the loader made of the bytes.
struct LoaderOutcome {
  bool loaded = false;     // an operator was rebuilt
  bool validated = false;  // and its run matched the output part
};

inline LoaderOutcome LoadRunAndValidate(YaxNoxLoader iLoader, const std::uint8_t* iData, std::size_t iSize) {
  LoaderOutcome outcome;
  if (!iLoader || iSize < 5) return outcome;
  const auto version = static_cast<short>(static_cast<std::int8_t>(iData[0]));
  std::size_t length = 0;
  for (int k = 0; k < 4; ++k) length |= static_cast<std::size_t>(iData[1 + k]) << (8 * k);
  const std::uint8_t* rest = iData + 5;
  const std::size_t left = iSize - 5;
  if (length > left) length = left;
  YaxNoxStream input(std::vector<std::uint8_t>(rest, rest + length));
  YaxNoxStream output(std::vector<std::uint8_t>(rest + length, rest + left));
  const std::unique_ptr<YaxNoxOperator> loaded(iLoader(input, 1, version));
  if (!loaded) return outcome;
  outcome.loaded = true;
  loaded->Run();
  YaxNoxOutput messages;
  outcome.validated = loaded->ValidateOutput(output, messages, version);
  return outcome;
}

}  // namespace torvane_test
