// Debug display requests of operators: colouring, showing and hiding objects.
//
// This platform has no display. While noting is on (off by default) each request is kept, in order,
// so that a test can see what an operator asked for; objects are any pointers, null included, and
// are only compared, never used.
//   YaxNoxDebug::SetNoting(true);
//   ... run the operator ...
//   EXPECT_EQ(YaxNoxDebug::GetCalls().size(), 2u);
//   YaxNoxDebug::SetNoting(false);   // also forgets the calls
//
// It also reads and writes a whole root container: a factory with all its bodies, as one old record
// layout keeps it.
#pragma once

#include <array>
#include <vector>

#include "YaxTypes.h"

class YaxGeoFactory;
class YaxNoxStream;

enum class YaxNoxDebugRequest { PutColor, Show, NoShow };

struct YaxNoxDebugCall {
  YaxNoxDebugRequest request;
  const void* object;
  int colourCount;            // 0, 1 or 3
  std::array<int, 3> colour;  // the first colourCount are given
  friend bool operator==(const YaxNoxDebugCall&, const YaxNoxDebugCall&) = default;
};

class YaxNoxDebug {
 public:
  static void PutColor(const void* iObject, int iColour);
  static void PutColor(const void* iObject, int iRed, int iGreen, int iBlue);
  static void Show(const void* iObject);
  static void NoShow(const void* iObject);

  // Writes every body of the factory (in the order made) with a count before them.
  static HRESULT NoxWriteRootContainer(YaxNoxStream& ioStream, const YaxGeoFactory& iFactory);
  // The new factory with those bodies, held by the stream's replay object (see YaxNoxStream), or
  // null when the record fails.
  static YaxGeoFactory* NoxLoadRootContainer(YaxNoxStream& ioStream);

  static void SetNoting(bool iOn);
  static const std::vector<YaxNoxDebugCall>& GetCalls();
  static void ClearCalls();
};
