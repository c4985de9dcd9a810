// What a concurrent cycle asks of a curved bend: the bend as it stands at the cycle's apex, where
// the curved bend keeps one solver-side bend of its own.
#pragma once

class YaxITezAdvanced;
class YaxMathPoint;
class YaxVariationalBend;

void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver,
                                 const YaxMathPoint& iApex);
// False when the bend has no solved or analytic angle there.
bool GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex, double& oAngle);
double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex);
