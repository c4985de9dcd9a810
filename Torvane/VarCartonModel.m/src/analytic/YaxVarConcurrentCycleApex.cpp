#include "analytic/YaxVarConcurrentCycleApex.h"

#include "bends/YaxVariationalCurvedBend.h"

// Every caller has checked isCurvedBend.
void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver,
                                 const YaxMathPoint& iApex) {
  static_cast<YaxVariationalCurvedBend&>(iBend).AddToSolverAtPoint(iSolver, iApex);
}

bool GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex, double& oAngle) {
  return static_cast<const YaxVariationalCurvedBend&>(iBend).GetAngleAtPoint(iApex, oAngle) >= 0;
}

double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex) {
  return static_cast<const YaxVariationalCurvedBend&>(iBend).GetCurrentAngleAtPoint(iApex);
}
