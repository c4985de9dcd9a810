/*
 * Carries a concurrent cycle's apex into a solver and back, and hands out copies of the cycle and
 * of its ranked solutions. CreateApexPoint must run first: it sets the _pSolverApexPoint that
 * CreateApexCoincidence ties geometry to and that ReadBackApex reads the solved coordinates from.
 */
#include "carton/YaxVarConcurrentCycle.h"

#include "YaxFailureReport.h"
#include "YaxITezAdvanced.h"
#include "YaxITezConstraint.h"
#include "carton/YaxVariationalBend.h"
#include "model/YaxVariationalCartonModel.h"

// The upper altitude bound is the sheet thickness, or 0 without a model; EliminateByAltitude drops
// a row whose interval starts above it.
YaxVarConcurrentCycle::YaxVarConcurrentCycle(YaxVariationalCartonModel* iModel)
    : YaxVarAnalyticCycle(iModel, varCONCURRENT),
      _apex(0.0, 0.0, 0.0),
      _maximumAltitude(iModel != nullptr ? iModel->GetThickness() : 0.0) {}

YaxVarConcurrentCycle::YaxVarConcurrentCycle(const YaxVarConcurrentCycle& iOther)
    : YaxVarAnalyticCycle(iOther),
      _apex(iOther._apex),
      _listOfPairsOfParallelBends(iOther._listOfPairsOfParallelBends) {}

// The solver apex point is the solver's.
YaxVarConcurrentCycle::~YaxVarConcurrentCycle() = default;

std::unique_ptr<YaxVarAnalyticCycle> YaxVarConcurrentCycle::Clone() const {
  return std::make_unique<YaxVarConcurrentCycle>(*this);
}

bool YaxVarConcurrentCycle::IsBendConsistent(YaxVariationalBend& iBend) const {
  return iBend.RecomputeAltitude();
}

YaxITezPoint* YaxVarConcurrentCycle::CreateApexPoint(YaxITezAdvanced* iSolver) {
  // Cleared before the solver test, so that after a null solver ReadBackApex finds no point from
  // an earlier solve and leaves _apex alone.
  _pSolverApexPoint = nullptr;
  if (iSolver == nullptr) return nullptr;
  _pSolverApexPoint = YaxITezPoint::Create(iSolver->GetFactory(), _apex.GetX(), _apex.GetY(), _apex.GetZ());
  return _pSolverApexPoint;
}

void YaxVarConcurrentCycle::CreateApexCoincidence(YaxITezAdvanced* iSolver, YaxITezGeometryLeaf* iGeometry) {
  if (iSolver == nullptr) return;
  YaxITezCoincidence::Create(iSolver->GetFactory(), _pSolverApexPoint, iGeometry);
}

void YaxVarConcurrentCycle::ReadBackApex() {
  if (_pSolverApexPoint == nullptr) return;
  double x = 0.0, y = 0.0, z = 0.0;
  _pSolverApexPoint->GetCoordinates(x, y, z);
  _apex = YaxMathPoint(x, y, z);
}

std::unique_ptr<YaxMathMxNFullMatrix> YaxVarConcurrentCycle::GetAllSolutions() const {
  // Null means that no ranking has stored a matrix yet; a ranking that keeps no row still stores
  // one, with zero rows.
  if (_pAllSolutions == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:_pAllSolutions", __FILE__, __LINE__);
    return nullptr;
  }
  return std::make_unique<YaxMathMxNFullMatrix>(*_pAllSolutions);
}
