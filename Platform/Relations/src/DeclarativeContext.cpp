#include "YaxDeclarativeContext.h"

namespace {
// The one concrete context; the class itself has no public constructor so that every context is
// made, duplicated and released through the object model.
class DeclarativeContext final : public YaxDeclarativeContext {
 public:
  explicit DeclarativeContext(YaxULONG32 iIndustry) : YaxDeclarativeContext(iIndustry) {}
};
}  // namespace

YaxDeclarativeContext* YaxDeclarativeContext::YaxCreateDeclarativeContext(YaxULONG32 iIndustry,
                                                                          const YaxSoftwareConfiguration*,
                                                                          YaxGeoFactory*) {
  return new DeclarativeContext(iIndustry);
}

YaxDeclarativeContext* YaxDeclarativeContext::YaxDuplicateDeclarativeContext(
    const YaxDeclarativeContext* iContext) {
  if (!iContext) return nullptr;
  auto* copy = new DeclarativeContext(iContext->_industry);
  copy->_limits = iContext->_limits;
  return copy;
}

const YaxMetaClass* YaxDeclarativeContext::MetaObject() {
  static const YaxMetaClass* meta =
      fct_RetrieveMetaObject("YaxDeclarativeContext", 1, YaxBaseUnknown::MetaObject(), "YaxNull", "Relations",
                             sizeof(YaxDeclarativeContext));
  return meta;
}

const YaxMetaClass* YaxDeclarativeContext::GetMetaObject() const { return MetaObject(); }
