// The choice among the rows of a concurrent cycle's closed form: rows are dropped by the
// orientations the caller gave and (in four-bend cycles of older levels) by the altitudes the sheet
// admits, and the others are ranked, nearest the current position first.
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

#include "YaxFailureReport.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "analytic/YaxVarAltitudeInterval.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVarSortIndices.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Score weights: a row whose bends lie flat or fully folded is a poorer fold than one whose bends
// all turn, and a row away from the current position is poorer than both.
constexpr double kFlatBendWeight = 10.0;
constexpr double kFoldedBendWeight = 100.0;
constexpr double kMovedRowWeight = 10000.0;
// The altitude term 1 / width is capped so that it never outweighs a move.
constexpr double kNarrowIntervalCap = 9000.0;
// An altitude interval thinner than this leaves no room for a hinge.
constexpr double kEmptyIntervalWidth = 1e-13;

std::vector<double> RowOf(const YaxMathMxNFullMatrix& iRows, int iRow) {
  std::vector<double> row(static_cast<size_t>(iRows.GetNumberOfColumns()));
  for (int j = 0; j < iRows.GetNumberOfColumns(); ++j) row[static_cast<size_t>(j)] = iRows.GetCoef(iRow, j);
  return row;
}

}  // namespace

namespace {

YaxVarAltitudeInterval IntervalOfRow(const YaxMathMxNFullMatrix& iRows, int iRow,
                                     const YaxVariationalCartonModel* iModel) {
  const std::vector<double> row = RowOf(iRows, iRow);
  if (iModel == nullptr) return ComputeAltitudeInterval(row, 0.0, false, 0.0);
  return ComputeAltitudeInterval(row, iModel->GetThickness(), iModel->IsMidSurfaceMode(),
                                 iModel->GetAngularTolerance());
}

bool IsNewLevel(const YaxVariationalCartonModel* iModel) {
  return iModel == nullptr || iModel->GetNoxLevel() >= YaxNoxVersionLevel_CrtRefineDiagnosticOrientation;
}

}  // namespace

// A bend within the fine tolerance of pi in a row that leaves no altitude for a hinge is fully
// folded the other way: -pi, where the hinge may sit anywhere.
void YaxVarConcurrentCycle::FlipFullyFoldedBends(YaxMathMxNFullMatrix& ioRows,
                                                 const YaxListPtrYaxVariationalBend& iInputBends) const {
  const double fine = _pModel != nullptr ? _pModel->GetAngleTestTolerance() : 0.0;
  for (int r = 0; r < ioRows.GetNumberOfRows(); ++r) {
    const YaxVarAltitudeInterval interval = IntervalOfRow(ioRows, r, _pModel);
    if (interval.high - interval.low >= kEmptyIntervalWidth) continue;
    for (int j = 0; j < ioRows.GetNumberOfColumns() && j < _listOfOrderedBends.Size(); ++j) {
      if (iInputBends.Contains(_listOfOrderedBends[j + 1])) continue;
      const double angle = ioRows.GetCoef(r, j);
      if (std::fabs(angle - kPi) < fine) ioRows.SetCoef(r, j, -angle);
    }
  }
}

// An orientation drops the one row that gives its bend the most contrary angle, when exactly one
// row does: orientation -1 drops the largest angle, +1 the smallest.
void YaxVarConcurrentCycle::EliminateByOrientation(const YaxListPtrYaxVariationalBend& iOrientedBends,
                                                   std::vector<bool>& ioKept) const {
  const YaxMathMxNFullMatrix& rows = *_pRawSolutions;
  const int count = rows.GetNumberOfRows();
  if (count <= 1) return;
  const double tolerance = _pModel != nullptr ? _pModel->GetAngularTolerance() : 0.0;
  for (const YaxVariationalBend* oriented : iOrientedBends) {
    if (oriented == nullptr) continue;
    short orientation = kCartonOrientationFree;
    oriented->GetOrientation(orientation);
    if (orientation != kCartonOrientationNegative && orientation != kCartonOrientationPositive) continue;
    const double sense = orientation == kCartonOrientationNegative ? 1.0 : -1.0;
    for (int k = 0; k < _listOfOrderedBends.Size() && k < rows.GetNumberOfColumns(); ++k) {
      if (_listOfOrderedBends[k + 1] != oriented) continue;
      int extreme = 0;
      for (int r = 1; r < count; ++r)
        if (sense * rows.GetCoef(r, k) > sense * rows.GetCoef(extreme, k)) extreme = r;
      int near = 0;
      for (int r = 0; r < count; ++r)
        if (std::fabs(rows.GetCoef(r, k) - rows.GetCoef(extreme, k)) < tolerance) ++near;
      if (near != 1) continue;
      ioKept[static_cast<size_t>(extreme)] = false;
      YaxNoxOutput::GetOut() << "solution " << extreme << " eliminated by orientation"
                             << "\n";
    }
  }
}

void YaxVarConcurrentCycle::EliminateByAltitude(std::vector<bool>& ioKept) const {
  const YaxMathMxNFullMatrix& rows = *_pRawSolutions;
  for (int r = 0; r < rows.GetNumberOfRows(); ++r) {
    if (!ioKept[static_cast<size_t>(r)]) continue;
    const YaxVarAltitudeInterval interval = IntervalOfRow(rows, r, _pModel);
    if (interval.high - interval.low < 0.0 || interval.high < _minimumAltitude ||
        interval.low > _maximumAltitude) {
      ioKept[static_cast<size_t>(r)] = false;
      YaxNoxOutput::GetOut() << "solution " << r << " eliminated because of altitude constraints."
                             << "\n";
    }
  }
}

// score = 10 (flat bends) + 100 (fully folded bends) + (D + 10000 when the row moves the carton,
// D being the mean deviation from the current angles in units of pi) + min(9000, 1 / width of
// the row's altitude interval). Dropped rows come last.
std::vector<double> YaxVarConcurrentCycle::ScoreRows(const std::vector<bool>& iKept) const {
  const YaxMathMxNFullMatrix& rows = *_pRawSolutions;
  const int n = _listOfOrderedBends.Size();
  const double tolerance = _pModel != nullptr ? _pModel->GetAngularTolerance() : 0.0;
  const double fine = _pModel != nullptr ? _pModel->GetAngleTestTolerance() : 0.0;
  std::vector<double> currents;
  for (YaxVariationalBend* bend : _listOfOrderedBends) currents.push_back(CurrentAngleOf(*bend));
  std::vector<double> scores(static_cast<size_t>(rows.GetNumberOfRows()));
  for (int r = 0; r < rows.GetNumberOfRows(); ++r) {
    if (!iKept[static_cast<size_t>(r)]) {
      scores[static_cast<size_t>(r)] = std::numeric_limits<double>::max();
      continue;
    }
    double deviation = 0.0;
    int flat = 0, folded = 0;
    for (int j = 0; j < n && j < rows.GetNumberOfColumns(); ++j) {
      const double angle = rows.GetCoef(r, j);
      deviation += std::fabs(angle - currents[static_cast<size_t>(j)]);
      if (std::fabs(angle) < fine) ++flat;
      if (std::fabs(angle - kPi) < fine) ++folded;
    }
    deviation /= n * kPi;
    const YaxVarAltitudeInterval interval = IntervalOfRow(rows, r, _pModel);
    const double margin =
        std::min(kNarrowIntervalCap, 1.0 / std::max(tolerance, interval.high - interval.low));
    const double moved = deviation < fine ? 0.0 : deviation + kMovedRowWeight;
    scores[static_cast<size_t>(r)] = kFlatBendWeight * flat + kFoldedBendWeight * folded + moved + margin;
  }
  return scores;
}

// The kept rows in order of preference, with one column per active bend in list order.
void YaxVarConcurrentCycle::KeepRowsInOrder(const std::vector<int>& iOrder, int iKept) {
  YaxListPtrYaxVariationalBend active;
  GetActiveBends(active);
  _pAllSolutions = std::make_unique<YaxMathMxNFullMatrix>(iKept, _listOfOrderedBends.Size());
  for (int r = 0; r < iKept; ++r) {
    int column = 0;
    for (YaxVariationalBend* bend : active) {
      const int position = OrderedPosition(bend);
      if (position <= 0 || column >= _pAllSolutions->GetNumberOfColumns()) {
        YaxSysCheckFailure("ExpressionCheck:loc > 0", __FILE__, __LINE__);
        continue;
      }
      _pAllSolutions->SetCoef(r, column++,
                              _pRawSolutions->GetCoef(iOrder[static_cast<size_t>(r)], position - 1));
    }
  }
}

int YaxVarConcurrentCycle::RankSolutions(const YaxListPtrYaxVariationalBend& iInputBends,
                                         const YaxListPtrYaxVariationalBend& iOrientedBends) {
  YaxMathMxNFullMatrix& rows = *_pRawSolutions;
  const int count = rows.GetNumberOfRows();
  FlipFullyFoldedBends(rows, iInputBends);
  YaxNoxOutput::GetOut() << "solutions found " << rows << "\n";
  const bool newLevel = IsNewLevel(_pModel);
  if (newLevel && iOrientedBends.Size() >= count) _solveStatus = YaxVarConcurrentSolve_TooManyOrientations;

  std::vector<bool> kept(static_cast<size_t>(count), true);
  EliminateByOrientation(iOrientedBends, kept);
  if (!newLevel && _listOfOrderedBends.Size() == 4) EliminateByAltitude(kept);
  const int keptCount = static_cast<int>(std::count(kept.begin(), kept.end(), true));
  if (newLevel && keptCount > 1) _solveStatus = YaxVarConcurrentSolve_SeveralSolutions;

  const std::vector<double> scores = ScoreRows(kept);
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  SortIndicesByKey(order.data(), scores.data(), count - 1);
  if (keptCount == 0 && _solveStatus != YaxVarConcurrentSolve_TooManyOrientations)
    _solveStatus = YaxVarConcurrentSolve_NoSolution;
  KeepRowsInOrder(order, keptCount);
  YaxNoxOutput::GetOut() << " solution dans l'ordre de préférence " << *_pAllSolutions << "\n";
  return _solveStatus;
}
