#include <cmath>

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
