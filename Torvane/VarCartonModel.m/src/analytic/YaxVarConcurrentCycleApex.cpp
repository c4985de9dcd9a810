#include "analytic/YaxVarConcurrentCycleApex.h"

#include "carton/YaxVariationalBend.h"

void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver, const YaxMathPoint&) {
  iBend.AddToSolver(iSolver);
}

bool GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint&, double& oAngle) {
  return iBend.GetAnalyticAngle(oAngle);
}

double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint&) {
  return iBend.GetCurrentAngle();
}
