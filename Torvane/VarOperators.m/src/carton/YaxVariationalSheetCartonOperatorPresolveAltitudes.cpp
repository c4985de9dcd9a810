// The operator's analytic altitudes: the model's computation over the solved cycles.
#include "analytic/YaxVarAnalyticAltitudes.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

int YaxVariationalSheetCartonOperatorImpl::ComputeAnalyticAltitudes(
    const std::vector<YaxVarAnalyticCycle*>& iCycles) {
  return ::ComputeAnalyticAltitudes(_cartonModel, iCycles);
}
