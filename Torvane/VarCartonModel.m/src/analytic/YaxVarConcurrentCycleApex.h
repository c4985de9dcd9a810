// What a concurrent cycle asks of a curved bend: the bend seen at the cycle's apex, where its
// sample nearest the apex stands for it.
#pragma once

class YaxITezAdvanced;
class YaxMathPoint;
class YaxVariationalBend;

void AddCurvedBendToSolverAtApex(YaxVariationalBend& iBend, YaxITezAdvanced* iSolver,
                                 const YaxMathPoint& iApex);
// False when the bend has no solved or analytic angle there.
bool GetCurvedBendAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex, double& oAngle);
double GetCurvedBendCurrentAngleAtApex(const YaxVariationalBend& iBend, const YaxMathPoint& iApex);
