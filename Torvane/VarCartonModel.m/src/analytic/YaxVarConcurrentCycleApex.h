// What a concurrent cycle asks of a curved bend: the bend as it stands at the cycle's apex, where
// the curved bend keeps one solver-side bend of its own.
#pragma once

#include "YaxTypes.h"

class YaxITezAdvanced;
class YaxMathPoint;
class YaxVariationalBend;

void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver,
                                 const YaxMathPoint& iApex);
// The curved bend's answers: 1 for an inactive bend (nothing written), E_FAIL when the apex is no
// sample point of it or has no value there, else 0.
HRESULT GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex, double& oAngle);
HRESULT GetCurvedBendAltitudeAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex,
                                    double& oAltitude);
double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex);
