/*
 * Lets a concurrent cycle query a curved bend at its apex through the base bend type: each
 * function downcasts the bend and forwards the apex to the curved bend's own method, passing any
 * result or status back unchanged.
 */
#include "analytic/YaxVarConcurrentCycleApex.h"

#include "bends/YaxVariationalCurvedBend.h"

// Every caller has checked isCurvedBend.
void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver,
                                 const YaxMathPoint& iApex) {
  // The static_cast makes no run-time check, so a bend of another class here is undefined
  // behaviour, not an error code.
  static_cast<YaxVariationalCurvedBend&>(iBend).AddToSolverAtPoint(iSolver, iApex);
}

HRESULT GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex, double& oAngle) {
  return static_cast<const YaxVariationalCurvedBend&>(iBend).GetAngleAtPoint(iApex, oAngle);
}

HRESULT GetCurvedBendAltitudeAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex,
                                    double& oAltitude) {
  return static_cast<const YaxVariationalCurvedBend&>(iBend).GetAltitudeAtPoint(iApex, oAltitude);
}

double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex) {
  return static_cast<const YaxVariationalCurvedBend&>(iBend).GetCurrentAngleAtPoint(iApex);
}
