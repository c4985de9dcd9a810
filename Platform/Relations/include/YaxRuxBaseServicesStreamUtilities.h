// The platform's own record of a set of relation services: everything that the interfaces give,
// in walk order, with geometries and bodies by persistent tag.
//
// Writing works on any implementation of YaxRuxBaseServices, through the interfaces alone. Reading
// gives new live services, which the caller deletes, over the given factory; with a null factory,
// or for tags that the factory does not hold, the objects are lost and their supports stay in
// place, empty. A damaged record gives null and a failed stream. Reading always consumes the whole
// record of a sound stream.
#pragma once

#include "YaxTypes.h"

class YaxGeoFactory;
class YaxMathStream;
class YaxRuxBaseServices;

class YaxRuxBaseServicesStreamUtilities {
 public:
  static constexpr YaxULONG32 kRecordVersion = 1;

  // E_FAIL, writing nothing, when the services hold no declarative context.
  static HRESULT StreamRuxWithoutGN(YaxRuxBaseServices& iServices, YaxMathStream& ioStream);
  // The tolerance is not used (callers pass null).
  static HRESULT UnstreamRuxWithoutGN(YaxMathStream& ioStream, YaxRuxBaseServices*& oServices,
                                      YaxGeoFactory* iFactory, double* iTolerance);
};
