// Loads any bytes as a saved typed stream, lists its entries, and reads it through to the end with
// the typed reads: a read of the wrong type fails the stream and is tried again with the next type.
#include <cstddef>
#include <cstdint>
#include <string>

#include "YaxMathStream.h"
#include "YaxSoftwareConfiguration.h"

namespace {

// One read of each kind, in the order they are tried.
bool ReadOne(YaxMathStream& ioStream, int iKind) {
  switch (iKind) {
    case 0: {
      bool v;
      return ioStream.ReadBoolean(v) == S_OK;
    }
    case 1: {
      unsigned char v;
      return ioStream.ReadUChar(v) == S_OK;
    }
    case 2: {
      unsigned char v[16];
      return ioStream.ReadUChar(v, sizeof v) == S_OK;
    }
    case 3: {
      std::int16_t v;
      return ioStream.ReadShort(v) == S_OK;
    }
    case 4: {
      YaxLONG32 v;
      return ioStream.ReadLong(v) == S_OK;
    }
    case 5: {
      double v;
      return ioStream.ReadDouble(v) == S_OK;
    }
    case 6: {
      std::string v;
      return ioStream.ReadString(v) == S_OK;
    }
    case 7: {
      YaxMathPoint v;
      return ioStream.ReadPoint(v) == S_OK;
    }
    case 8: {
      YaxMathVector v;
      return ioStream.ReadVector(v) == S_OK;
    }
    case 9: {
      YaxMathAxis v;
      return ioStream.ReadAxis(v) == S_OK;
    }
    case 10: {
      YaxMathPlane v;
      return ioStream.ReadPlane(v) == S_OK;
    }
    case 11: {
      YaxMathTransformation v;
      return ioStream.ReadTransformation(v) == S_OK;
    }
    case 12: {
      YaxSoftwareConfiguration v;
      return ioStream.ReadConfig(&v) == S_OK;
    }
    default: {
      YaxString v;
      return ioStream.ReadString(v) == S_OK;
    }
  }
}
constexpr int kKinds = 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize) {
  YaxMathStream stream;
  if (stream.Load(iData, iSize) != S_OK) return 0;
  stream.ListEntries();
  stream.Rewind();
  // Each entry is taken by at most kKinds tries, so the walk ends.
  int kind = 0, misses = 0;
  while (!stream.IsAtEnd() && misses < kKinds) {
    if (ReadOne(stream, kind)) {
      misses = 0;
    } else {
      stream.SetFailed(false);
      ++misses;
    }
    kind = (kind + 1) % kKinds;
  }
  return 0;
}
