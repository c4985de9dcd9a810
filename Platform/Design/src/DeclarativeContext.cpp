// The declarative context: recognition limits, copied and recorded as they are.

#include "YaxDeclarativeContext.h"

#include "YaxMathStream.h"
#include "YaxMetaClass.h"

// Builds, copies and streams a context made of an industry number and a fixed array of limits.
// Stream and UnStream form a pair: both handle the industry first and then the limits in array
// order, so a change to one must be matched in the other.
YaxDeclarativeContext* YaxDeclarativeContext::YaxCreateDeclarativeContext(YaxULONG32 iIndustry,
                                                                          const YaxSoftwareConfiguration*,
                                                                          YaxGeoFactory*) {
  return new YaxDeclarativeContext(iIndustry);
}

YaxDeclarativeContext* YaxDeclarativeContext::YaxDuplicateDeclarativeContext(
    const YaxDeclarativeContext* iContext) {
  // A null source gives a null copy, so callers must check the result.
  if (!iContext) return nullptr;
  auto* copy = new YaxDeclarativeContext(iContext->_industry);
  copy->_limits = iContext->_limits;
  return copy;
}

HRESULT YaxDeclarativeContext::Stream(YaxMathStream& oStream) const {
  oStream.WriteULong(_industry, "Industry");
  for (const double limit : _limits) oStream.WriteDouble(limit, "Limit");
  // The individual writes are not checked; one look at the stream after the last covers them all.
  return oStream.IsFailed() ? E_FAIL : S_OK;
}

YaxDeclarativeContext* YaxDeclarativeContext::UnStream(YaxMathStream& iStream) {
  YaxULONG32 industry = 0;
  std::array<double, kLimitCount> limits{};
  if (iStream.ReadULong(industry) < 0) return nullptr;
  for (double& limit : limits)
    if (iStream.ReadDouble(limit) < 0) return nullptr;
  // Allocated only after the last read has succeeded, so the early returns have nothing to free.
  auto* context = new YaxDeclarativeContext(industry);
  context->_limits = limits;
  return context;
}

const YaxMetaClass* YaxDeclarativeContext::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxDeclarativeContext", 1, YaxBaseUnknown::MetaObject(), "YaxNull",
                             "TorvanePlatformDesign", sizeof(YaxDeclarativeContext));
  return meta;
}

const YaxMetaClass* YaxDeclarativeContext::GetMetaObject() const { return MetaObject(); }
