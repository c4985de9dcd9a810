// The closed form of a concurrent cycle: the bends ordered around the apex, their angles turned into
// interior angles of the spherical polygon, every polygon that closes, and the rows back as bend
// angles. The choice among the rows is in YaxVarConcurrentCyclePreference.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxMathAxis.h"
#include "YaxNoxOutput.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "analytic/YaxVarSphericalPolygon.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2.0 * std::numbers::pi;

double AngularTolerance(const YaxVariationalCartonModel* iModel) {
  return iModel != nullptr ? iModel->GetAngularTolerance() : 0.0;
}
double AngleTestTolerance(const YaxVariationalCartonModel* iModel) {
  return iModel != nullptr ? iModel->GetAngleTestTolerance() : 0.0;
}

}  // namespace

double YaxVarConcurrentCycle::CurrentAngleOf(YaxVariationalBend& iBend) const {
  return iBend.isCurvedBend() ? GetCurvedBendCurrentAngleAtApex(iBend, _apex) : iBend.GetCurrentAngle();
}

bool YaxVarConcurrentCycle::AnalyticAngleOf(YaxVariationalBend& iBend, double& oAngle) const {
  return iBend.isCurvedBend() ? GetCurvedBendAngleAtApex(iBend, _apex, oAngle) >= 0
                              : iBend.GetAnalyticAngle(oAngle);
}

double YaxVarConcurrentCycle::InteriorOf(double iBendAngle, int iColumn) const {
  const double sign =
      iColumn >= 0 && iColumn < static_cast<int>(_wallSigns.size()) ? _wallSigns[iColumn] : 1.0;
  return InteriorAngleOfBend(iBendAngle * sign);
}

double YaxVarConcurrentCycle::BendAngleOf(double iInterior, int iColumn) const {
  const double sign =
      iColumn >= 0 && iColumn < static_cast<int>(_wallSigns.size()) ? _wallSigns[iColumn] : 1.0;
  const double angle = (kPi - std::fmod(iInterior, kFullTurn)) * sign;
  return _pModel != nullptr ? _pModel->NormalizeCartonAngle(angle) : angle;
}

// The carton may stand as it is only when every input already holds there and nothing else asks
// for a change: no orientation, no curved bend, no bend given by an input connection.
bool YaxVarConcurrentCycle::CurrentPositionStands(const YaxListPtrYaxVariationalBend& iInputBends,
                                                  const std::vector<double>& iInputValues,
                                                  const YaxListPtrYaxVariationalBend& iOrientedBends) const {
  const double tolerance = AngularTolerance(_pModel);
  for (int k = 1; k <= iInputBends.Size(); ++k) {
    YaxVariationalBend* bend = iInputBends[k];
    if (bend == nullptr || k > static_cast<int>(iInputValues.size())) continue;
    if (std::fabs(CurrentAngleOf(*bend) - iInputValues[static_cast<size_t>(k - 1)]) > tolerance) return false;
  }
  if (!iOrientedBends.IsEmpty()) return false;
  for (const YaxVariationalBend* bend : _listOfBends)
    if (bend != nullptr && bend->IsActive() && (bend->isCurvedBend() || bend->IsDefinedByConnection()))
      return false;
  return true;
}

// A bend without topology starts the walk, else the first input that is not flat, else the first.
YaxVariationalBend* YaxVarConcurrentCycle::StartBend(const YaxListPtrYaxVariationalBend& iInputBends,
                                                     const std::vector<double>& iInputValues) const {
  YaxListPtrYaxVariationalBend active;
  GetActiveBends(active);
  for (YaxVariationalBend* bend : active)
    if (!bend->HasTopology()) return bend;
  const double tolerance = AngularTolerance(_pModel);
  for (int k = 1; k <= iInputBends.Size() && k <= static_cast<int>(iInputValues.size()); ++k)
    if (std::fabs(iInputValues[static_cast<size_t>(k - 1)]) > tolerance) return iInputBends[k];
  return iInputBends[1];
}

// From the start bend, each bend leads to its other wall and that wall to the next bend.
void YaxVarConcurrentCycle::OrderCycle(YaxVariationalBend* iStart) {
  _listOfOrderedBends.Empty();
  _listOfOrderedWalls.Empty();
  if (iStart == nullptr) return;
  YaxListPtrYaxVariationalBend active;
  GetActiveBends(active);
  const int n = active.Size();
  _listOfOrderedBends.Append(iStart);
  YaxListPtrYaxVariationalWall startWalls;
  iStart->GetWalls(startWalls);
  if (startWalls.IsEmpty() || startWalls[1] == nullptr) return;
  _listOfOrderedWalls.Append(startWalls[1]->GetParent());
  for (int k = 1; k < n; ++k) {
    // A broken chain leaves the walls and bends found so far.
    if (k > _listOfOrderedWalls.Size() || k > _listOfOrderedBends.Size()) break;
    YaxVariationalWall* next = _listOfOrderedWalls[k]->GetOtherWall(_listOfOrderedBends[k]);
    if (next == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pNexWall", __FILE__, __LINE__);
      continue;
    }
    YaxVariationalWall* parent = next->GetParent();
    _listOfOrderedWalls.Append(parent);
    for (YaxVariationalBend* bend : active) {
      if (_listOfOrderedBends.Contains(bend)) continue;
      YaxListPtrYaxVariationalWall walls;
      bend->GetWalls(walls);
      if (walls.Contains(parent)) _listOfOrderedBends.Append(bend);
    }
  }
}

// Side k of the polygon is the sector of the wall between bend k and bend k + 1: the angle between
// the two bends' axes, each read in its frame on that wall.
void YaxVarConcurrentCycle::MeasureSides() {
  _aAlpha.clear();
  _wallSigns.clear();
  const int n = std::min(_listOfOrderedBends.Size(), _listOfOrderedWalls.Size());
  for (int k = 1; k <= n; ++k) {
    YaxVariationalWall* wall = _listOfOrderedWalls[k];
    YaxVariationalBend* bend = _listOfOrderedBends[k];
    YaxVariationalBend* previous = _listOfOrderedBends[k == 1 ? _listOfOrderedBends.Size() : k - 1];
    YaxMathAxis frame, previousFrame;
    if (bend->GetWallAxis(wall, frame, this) != S_OK ||
        previous->GetWallAxis(wall, previousFrame, this) != S_OK) {
      YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
      continue;
    }
    _wallSigns.push_back(1.0);
    _aAlpha.push_back((-previousFrame.GetSecondDirection()).GetAngleTo(frame.GetSecondDirection()));
  }
  if (!_aAlpha.empty()) std::rotate(_aAlpha.begin(), _aAlpha.begin() + 1, _aAlpha.end());
}

int YaxVarConcurrentCycle::KeepCurrentPosition() {
  YaxNoxOutput::GetOut() << " On retourne la position initiale ! "
                         << "\n";
  YaxListPtrYaxVariationalBend active;
  GetActiveBends(active);
  _pAllSolutions = std::make_unique<YaxMathMxNFullMatrix>(1, _listOfOrderedBends.Size());
  for (int j = 0; j < active.Size() && j < _pAllSolutions->GetNumberOfColumns(); ++j)
    _pAllSolutions->SetCoef(0, j, CurrentAngleOf(*active[j + 1]));
  _solveStatus = YaxVarConcurrentSolve_KeptCurrentPosition;
  return _solveStatus;
}

void YaxVarConcurrentCycle::ConvertToBendAngles(YaxMathMxNFullMatrix& ioRows) const {
  for (int r = 0; r < ioRows.GetNumberOfRows(); ++r)
    for (int j = 0; j < ioRows.GetNumberOfColumns(); ++j)
      ioRows.SetCoef(r, j, BendAngleOf(ioRows.GetCoef(r, j), j));
}

// A row a whole turn away from an input gives the input's own value.
void YaxVarConcurrentCycle::SnapToInputs(YaxMathMxNFullMatrix& ioRows,
                                         const YaxListPtrYaxVariationalBend& iInputBends,
                                         const std::vector<double>& iInputValues) const {
  const double fine = AngleTestTolerance(_pModel);
  for (int j = 0; j < _listOfOrderedBends.Size() && j < ioRows.GetNumberOfColumns(); ++j) {
    const int k = iInputBends.Locate(_listOfOrderedBends[j + 1]);
    if (k == 0 || k > static_cast<int>(iInputValues.size())) continue;
    const double value = iInputValues[static_cast<size_t>(k - 1)];
    for (int r = 0; r < ioRows.GetNumberOfRows(); ++r)
      if (std::fabs(std::fabs(value - ioRows.GetCoef(r, j)) - kFullTurn) < fine) ioRows.SetCoef(r, j, value);
  }
}

int YaxVarConcurrentCycle::Solve(const YaxListPtrYaxVariationalBend& iInputBends,
                                 const std::vector<double>& iInputValues,
                                 const YaxListPtrYaxVariationalBend& iOrientedBends, int) {
  _pRawSolutions.reset();
  _pAllSolutions.reset();
  const bool currentStands = CurrentPositionStands(iInputBends, iInputValues, iOrientedBends);
  _solveStatus = YaxVarConcurrentSolve_Solved;
  if (iInputBends.IsEmpty()) return _solveStatus = YaxVarConcurrentSolve_TooFewInputs;
  // An angle that is not a number closes no polygon, and would pass every comparison unnoticed.
  if (!std::all_of(iInputValues.begin(), iInputValues.end(), [](double v) { return std::isfinite(v); })) {
    YaxNoxOutput::GetOut() << " PAS DE SOLUTION ANALYTIQUE ! "
                           << "\n";
    return _solveStatus = YaxVarConcurrentSolve_NoSolution;
  }

  YaxVariationalBend* start = StartBend(iInputBends, iInputValues);
  YaxNoxOutput::GetOut() << "Cycle concourrant à " << GetNumberOfActiveBends() << " bends "
                         << "\n";
  if (!_isOrdered) {
    OrderCycle(start);
    MeasureSides();
    _isOrdered = true;
  }

  std::vector<YaxVarPolygonInput> inputs;
  for (int k = 1; k <= iInputBends.Size() && k <= static_cast<int>(iInputValues.size()); ++k) {
    const int position = OrderedPosition(iInputBends[k]);
    const double value = iInputValues[static_cast<size_t>(k - 1)];
    const double interior = InteriorOf(value, position - 1);
    YaxNoxOutput::GetOut() << "input [" << position << " ]= " << interior << " ex " << value << "\n";
    inputs.push_back({position, interior});
  }
  std::stable_sort(
      inputs.begin(), inputs.end(),
      [](const YaxVarPolygonInput& l, const YaxVarPolygonInput& r) { return l.position < r.position; });
  std::vector<double> currents;
  for (int j = 0; j < _listOfOrderedBends.Size(); ++j)
    currents.push_back(InteriorOf(CurrentAngleOf(*_listOfOrderedBends[j + 1]), j));

  // An input outside the ordered bends, or a wall whose sector could not be read, leaves no
  // polygon to solve.
  const bool polygonKnown = static_cast<int>(_aAlpha.size()) == _listOfOrderedBends.Size() &&
                            !inputs.empty() && inputs.front().position > 0;
  YaxMathMxNFullMatrix rows;
  const YaxVarSphericalPolygon polygon(AngularTolerance(_pModel), AngleTestTolerance(_pModel));
  const int result = polygonKnown ? polygon.SolveSphericalPolygon(_aAlpha, inputs, currents, rows)
                                  : YaxVarSphericalPolygon::kNoSolution;
  if (result == YaxVarSphericalPolygon::kTooFewInputs)
    return _solveStatus = YaxVarConcurrentSolve_TooFewInputs;
  if (result != 0) {
    if (currentStands) return KeepCurrentPosition();
    YaxNoxOutput::GetOut() << " PAS DE SOLUTION ANALYTIQUE ! "
                           << "\n";
    return _solveStatus = YaxVarConcurrentSolve_NoSolution;
  }
  ConvertToBendAngles(rows);
  SnapToInputs(rows, iInputBends, iInputValues);
  _pRawSolutions = std::make_unique<YaxMathMxNFullMatrix>(std::move(rows));
  return RankSolutions(iInputBends, iOrientedBends);
}
