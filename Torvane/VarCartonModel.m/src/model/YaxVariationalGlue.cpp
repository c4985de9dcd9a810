/*
 * Ties two walls together, either as a weld, which makes them share one rigid set, or as a
 * coplanar glue, which reaches the solver as a coincidence. A coplanar glue first has both walls'
 * rigid sets made, then puts geometry at their present placements into those sets and links the
 * two pieces. Welds add no equation: they are chained through _pNextGlue, and the last of the
 * chain holds the set. The solver handles stay in the glue until ResetSolverObjects clears them.
 */
#include "carton/YaxVariationalGlue.h"

#include "YaxFailureReport.h"
#include "YaxGeometry.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "YaxITezGeometry.h"
#include "YaxMathPlane.h"
#include "YaxMathTransformation.h"
#include "YaxNoxOutput.h"
#include "YaxTypes.h"
#include "carton/YaxVariationalWall.h"

namespace {

// Chains link each glue of a welded group to the group's first glue, so they are short; the bound
// only keeps a walk from running round a loop that a faulty link would make.
constexpr int kLongestChain = 100000;

// A frame's origin and unit normal in its wall's present placement; a zero normal becomes
// (1, 0, 0) so that the solver still gets a plane.
struct PlacedNormal {
  YaxMathPoint origin;
  YaxMathVector normal;
};

PlacedNormal Place(YaxVariationalWall& iWall, const YaxMathAxis& iFrame) {
  YaxMathTransformation placement;
  iWall.GetTransformation(placement);
  return {placement * iFrame.GetOrigin(), (placement * iFrame.GetThirdDirection()).GetNormalized()};
}

YaxITezPlane* CreatePlane(YaxITezAdvanced& iSolver, const PlacedNormal& iPlaced, YaxITezRigidSet* iSet) {
  const double point[3] = {iPlaced.origin.GetX(), iPlaced.origin.GetY(), iPlaced.origin.GetZ()};
  const double normal[3] = {iPlaced.normal.GetX(), iPlaced.normal.GetY(), iPlaced.normal.GetZ()};
  YaxITezPlane* plane = YaxITezPlane::Create(iSolver.GetFactory(), point, normal);
  // The plane has to belong to the wall's rigid set to move with it.
  if (iSet != nullptr) iSet->AddGeometry(plane);
  return plane;
}

}  // namespace

YaxVariationalGlue::YaxVariationalGlue(YaxGeometry* iCell, YaxVariationalCartonModel* iModel)
    : YaxVariationalConnection(iCell, iModel) {}

int YaxVariationalGlue::GetDOF() const {
  switch (_kind) {
    case YaxVarGlue_FromBody:
    case YaxVarGlue_FromSolver: return 0;
    case YaxVarGlue_Coplanar: return 1;
  }
  // Reached only by a value outside the three kinds, which is reported and then counted as no
  // freedom.
  YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
  return 0;
}

// Registers the glue with the wall too, since the wall finds its rigid set through its own
// connections. AddConnection ignores a repeat, so the same wall on both sides is listed once.
void YaxVariationalGlue::SetFirstWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) {
  _pWall1 = iWall;
  _frame1 = iFrame;
  if (iWall != nullptr) iWall->AddConnection(this);
}

void YaxVariationalGlue::SetSecondWall(YaxVariationalWall* iWall, const YaxMathAxis& iFrame) {
  _pWall2 = iWall;
  _frame2 = iFrame;
  if (iWall != nullptr) iWall->AddConnection(this);
}

// The sides come out swapped: A is the second wall with its frame and B the first, so callers must
// not take A for _pWall1.
void YaxVariationalGlue::GetWallsAndFrames(YaxVariationalWall*& oWallA, YaxMathAxis& oFrameA,
                                           YaxVariationalWall*& oWallB, YaxMathAxis& oFrameB) const {
  oWallA = _pWall2;
  oFrameA = _frame2;
  oWallB = _pWall1;
  oFrameB = _frame1;
}

// Lets only a coplanar glue with two walls through, which relies on the welding kinds being
// numbered below YaxVarGlue_Coplanar. The rigid sets must exist before the callers make geometry,
// because that geometry is added to them.
bool YaxVariationalGlue::PrepareWalls(YaxITezAdvanced* iSolver) {
  if (iSolver == nullptr || _kind <= YaxVarGlue_FromSolver || _pWall1 == nullptr || _pWall2 == nullptr)
    return false;
  _pWall1->CreateWallRigidSet(iSolver);
  _pWall2->CreateWallRigidSet(iSolver);
  return true;
}

void YaxVariationalGlue::AddToSolver(YaxITezAdvanced* iSolver) {
  if (!PrepareWalls(iSolver)) return;
  _plane1 = CreatePlane(*iSolver, Place(*_pWall1, _frame1), _pWall1->GetRootRigidSet());
  _plane2 = CreatePlane(*iSolver, Place(*_pWall2, _frame2), _pWall2->GetRootRigidSet());
  _coincidence = YaxITezCoincidence::Create(iSolver->GetFactory(), _plane1, _plane2);
}

void YaxVariationalGlue::CreateSectionObjects(YaxITezAdvanced* iSolver, const YaxMathPlane& iSectionPlane) {
  if (!PrepareWalls(iSolver)) return;
  const YaxMathVector u = iSectionPlane.GetFirstDirection();
  const YaxMathVector v = iSectionPlane.GetSecondDirection();
  // The trace of a wall's plane in the section plane: through the projected origin, along the
  // section direction perpendicular to the wall's normal.
  auto trace = [&](YaxVariationalWall& iWall, const YaxMathAxis& iFrame) {
    const PlacedNormal placed = Place(iWall, iFrame);
    double pu = 0.0, pv = 0.0;
    iSectionPlane.Project(placed.origin, pu, pv);
    // With n the wall's normal, the direction (n*v, -n*u) is perpendicular to (n*u, n*v), as the
    // products cancel. A normal along u gives (0, -1), a line running along v.
    YaxITezLine2D* line =
        YaxITezLine2D::Create(iSolver->GetFactory(), pu, pv, placed.normal * v, -(placed.normal * u));
    if (YaxITezRigidSet* set = iWall.GetRootRigidSet()) set->AddGeometry(line);
    return line;
  };
  YaxITezLine2D* first = trace(*_pWall1, _frame1);
  YaxITezLine2D* second = trace(*_pWall2, _frame2);
  _coincidence = YaxITezCoincidence::Create(iSolver->GetFactory(), first, second);
}

// Makes the set at the end of the chain on first demand, so each weld leading there gets the same
// one. With a null solver this is a mere look-up that creates nothing.
YaxITezRigidSet* YaxVariationalGlue::GetRigidSet(YaxITezAdvanced* iSolver) {
  YaxVariationalGlue* glue = this;
  // The chain of welding glues ends at the glue that holds the rigid set.
  for (int step = 0; glue->_kind < YaxVarGlue_Coplanar && step < kLongestChain; ++step) {
    if (glue->_pNextGlue != nullptr) {
      glue = glue->_pNextGlue;
      continue;
    }
    if (glue->_rigidSet == nullptr && iSolver != nullptr)
      glue->_rigidSet = YaxITezRigidSet::Create(iSolver->GetFactory());
    break;
  }
  return glue->_rigidSet;
}

// Forgets the handles of this glue and of those after it in the chain, without releasing anything
// in the solver. Walls that share a chain may clear it several times, to the same effect.
void YaxVariationalGlue::ResetSolverObjects() {
  YaxVariationalGlue* glue = this;
  for (int step = 0; glue != nullptr && step < kLongestChain; ++step, glue = glue->_pNextGlue) {
    glue->_plane1 = glue->_plane2 = nullptr;
    glue->_coincidence = nullptr;
    glue->_rigidSet = nullptr;
  }
}

YaxNoxOutput& YaxVariationalGlue::Dump(YaxNoxOutput& ioOut, const YaxVariationalGlue& iGlue) {
  if (!iGlue.IsActive()) ioOut << " inactive ";
  if (iGlue._cell != nullptr) {
    ioOut << "glue " << iGlue._cell->GetPersistentTag();
  } else {
    ioOut << " internal Glue between ";
  }
  if (iGlue._listOfVariationalWalls.IsEmpty()) return ioOut;
  ioOut << " (";
  for (const YaxVariationalWall* wall : iGlue._listOfVariationalWalls)
    if (wall != nullptr) ioOut << *wall;
  return ioOut << ") ";
}
