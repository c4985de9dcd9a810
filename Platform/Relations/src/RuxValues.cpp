#include <cmath>

#include "YaxDeclarativeContext.h"
#include "YaxRuxRelationEnum.h"

HRESULT YaxRuxContinuity::GetContinuityType(ContinuityType& oType) const {
  oType = _type;
  return S_OK;
}

HRESULT YaxRuxContinuity::GetTolerance(double& oTolerance) const {
  oTolerance = _tolerance;
  return S_OK;
}

HRESULT YaxRuxContinuity::SetContinuityType(ContinuityType iType) {
  if (iType > G2) return E_FAIL;
  _type = iType;
  return S_OK;
}

HRESULT YaxRuxContinuity::SetTolerance(double iTolerance) {
  if (!std::isfinite(iTolerance) || iTolerance < 0.0) return E_FAIL;
  _tolerance = iTolerance;
  return S_OK;
}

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
