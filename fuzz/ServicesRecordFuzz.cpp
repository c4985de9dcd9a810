// Loads any bytes as a saved typed stream and reads relation services from it, over an empty
// factory, so that every tag is one the factory does not hold.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "YaxGeoFactory.h"
#include "YaxMathStream.h"
#include "YaxRuxBaseServices.h"
#include "YaxRuxBaseServicesStreamUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  YaxMathStream stream;
  if (stream.Load(iData, iSize) != S_OK) return 0;
  YaxGeoFactory factory;
  YaxRuxBaseServices* read = nullptr;
  YaxRuxBaseServicesStreamUtilities::UnstreamRuxWithoutGN(stream, read, &factory, nullptr);
  delete read;
  return 0;
}
