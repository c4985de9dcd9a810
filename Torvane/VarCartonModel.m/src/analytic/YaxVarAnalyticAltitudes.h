// The altitudes of the bends of solved analytic cycles. Round every concurrent cycle the wall
// placements close only when a linear combination of the bend altitudes vanishes (its closure
// matrix), equivalent bends share one altitude, and each altitude stays in the interval its analytic
// angle admits. Four bends round one apex take one common altitude; otherwise the altitudes nearest
// the bends' laws that meet all three conditions are found by the Boyle-Dykstra projection.
//
//   if (ComputeAnalyticAltitudes(model, solvedCycles) == 0) ...   // analytic altitudes are set
//
// The results become the bends' analytic altitudes; the owning sheet-carton cycles learn whether
// they can be solved. In mid-surface mode every bend of the cycles takes half the thickness.
#pragma once

#include "carton/YaxVarAnalyticCycle.h"

// 0 when the altitudes are set, 1 when no altitudes meet the conditions and the bounds.
int ComputeAnalyticAltitudes(YaxVariationalCartonModel& ioModel,
                             const YaxListPtrYaxVarAnalyticCycle& iCycles);
