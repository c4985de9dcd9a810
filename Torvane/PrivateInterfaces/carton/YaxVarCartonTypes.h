// Codes, constants and classes that the carton model and the sheet-carton operator share. The codes
// here never leave the library, except the altitude mode, which replay records hold as a number.
#pragma once

#include "YaxList.h"
#include "YaxVarSheetCartonTypes.h"

class YaxNoxProgressBar;
class YaxVarAnalyticCycle;
class YaxVarAnalyticTreeSolve;
class YaxVarCartonCycleFinder;
class YaxVarConcurrentCycle;
class YaxVarCrtConnection;
class YaxVarCrtConnectionImp;
class YaxVarNoxProgressBar;
class YaxVarParallelCycle;
class YaxVarTezBend;
class YaxVariationalBend;
class YaxVariationalCartonModel;
class YaxVariationalConnection;
class YaxVariationalCurvedBend;
class YaxVariationalGlue;
class YaxVariationalLinearBend;
class YaxVariationalSheetCartonCycle;
class YaxVariationalSheetCartonCycleImpl;
class YaxVariationalSheetCartonOperatorImpl;
class YaxVariationalWall;

// The carton's typed lists: 1-based, borrowing; the carton model owns the elements.
using YaxListPtrYaxVariationalBend = YaxListPtr<YaxVariationalBend>;
using YaxListPtrYaxVariationalGlue = YaxListPtr<YaxVariationalGlue>;
using YaxListPtrYaxVariationalWall = YaxListPtr<YaxVariationalWall>;
using YaxListPtrYaxVariationalConnection = YaxListPtr<YaxVariationalConnection>;

// How a bend ties its altitude to its angle in one solver update. The operator's solve mode is the
// mode of every bend; 4 is never passed in, a bend takes it by itself in mid-surface mode.
enum YaxVarBendAltitudeMode : int {
  YaxVarBendAltitude_Law = 0,         // H = law(A); the default bound law when the bend has none
  YaxVarBendAltitude_Bounded = 2,     // free within the default bound law
  YaxVarBendAltitude_Free = 3,        // free within [0, thickness]
  YaxVarBendAltitude_MidSurface = 4,  // fixed at half the thickness
};

// Where a wall connection comes from.
enum YaxVarGlueKind : int {
  YaxVarGlue_FromBody = 0,
  YaxVarGlue_FromSolver = 1,  // welded by the solver between two walls
  YaxVarGlue_Coplanar = 2,    // a coplanar glue given by a connection input
};

// What GetType of an analytic cycle answers.
enum YaxVarAnalyticCycleKind : int {
  varCONCURRENT = 0,  // every bend axis through one apex
  varPARALLEL = 1,    // every bend axis along one direction
};

// Answer of the closed-form solve of a concurrent cycle.
enum YaxVarConcurrentSolveStatus : int {
  YaxVarConcurrentSolve_Solved = 0,
  YaxVarConcurrentSolve_KeptCurrentPosition = 1,  // no closed form, but the inputs already hold
  YaxVarConcurrentSolve_NoSolution = 4,
  YaxVarConcurrentSolve_TooFewInputs = 5,
  YaxVarConcurrentSolve_TooManyOrientations = 7,  // as many oriented bends as solutions
  YaxVarConcurrentSolve_SeveralSolutions = 8,
};

// Orientation of a bend: the sign that its angle must have, or none.
inline constexpr short kCartonOrientationPositive = 1;
inline constexpr short kCartonOrientationNegative = -1;
inline constexpr short kCartonOrientationFree = 2;

// The zero tolerance of the carton model: below it a cosine counts as exactly +-1 and an altitude
// interval as empty.
inline constexpr double kCartonZeroTolerance = 1e-13;
