/*
 * Gives the bends of solved cycles their analytic altitudes. Outside mid-surface mode one
 * AnalyticAltitudes object serves one call of Compute, which gathers the active bends as numbered
 * entries, counts the conditions that tie them, gives each entry an interval and a theoretical
 * altitude, and then takes one of three ways out: a common altitude, the input altitudes or a
 * projection. The entry number is the shared key: it is the column of the matrix and the row of
 * the start vector and of the result. Later steps read members that earlier ones filled, so their
 * order is fixed.
 */
#include "analytic/YaxVarAnalyticAltitudes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "YaxFailureReport.h"
#include "YaxMathMxNMatrix.h"
#include "YaxMathPoint.h"
#include "YaxNoxOutput.h"
#include "YaxVariationalSwitches.h"
#include "analytic/YaxVarAltitudeProjection.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "carton/YaxVariationalBend.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// Beyond this fold (radians) the hinge lies in the half of the sheet on the fold's inside, and the
// nice bounds keep the altitude off the edge of its interval.
constexpr double kDeepFold = 2.214;
// The nice bounds keep this many linear tolerances off the real ones.
constexpr double kNiceMargin = 10.0;
constexpr int kClosureRowsPerCycle = 3;
constexpr int kConsistent = 0;
constexpr int kIncompatible = 1;

using Cycles = std::vector<YaxVarAnalyticCycle*>;

// Holds the state of a single Compute. The entries, row counts and running extremes are never
// reset, so a second call on the same object would add to the results of the first.
class AnalyticAltitudes {
 public:
  AnalyticAltitudes(YaxVariationalCartonModel& iModel, const Cycles& iCycles)
      : _model(iModel), _cycles(iCycles), _t(iModel.GetThickness()) {}

  int Compute() {
    Collect();
    // The first call of ClassOf happens in here and freezes the classes of equivalent bends, so no
    // entry may be added after this line.
    const int rows = CountRows();
    if (_entries.empty()) return kConsistent;
    ComputeBounds();
    ComputeTheoreticalAltitudes();
    // The common altitude is tried first, so cycles of four bends take it even when they kept
    // their current position. A bend without topology rules it out, because its cycles are tied by
    // pair rows that only the projection handles.
    if (_fourBends && !_topologyLess) return SetCommonAltitude(rows);
    if (_keptPosition) return SetInputAltitudes();
    return Project(rows);
  }

 private:
  // One column of the problem: a linear bend once, with the first cycle in which it is active.
  struct Entry {
    YaxVariationalBend* bend;
    // Later tests of the cycle type look at this cycle alone, and for a curved bend its apex is
    // where the altitude is read.
    YaxVarAnalyticCycle* cycle;
    double lo = 0.0, hi = 0.0, niceLo = 0.0, niceHi = 0.0, theoretical = 0.0;
  };
  // Two concurrent cycles sharing a bend without topology: their closure rows less one each, and
  // the difference of their last rows.
  struct CyclePair {
    YaxVarAnalyticCycle* first;
    YaxVarAnalyticCycle* second;
    std::unique_ptr<YaxMathMxNFullMatrix> firstRows;
    std::unique_ptr<YaxMathMxNFullMatrix> secondRows;
  };

  static bool IsConcurrent(const YaxVarAnalyticCycle& iCycle) { return iCycle.GetType() == varCONCURRENT; }
  int EntryCount() const { return static_cast<int>(_entries.size()); }

  void Collect() {
    for (YaxVarAnalyticCycle* cycle : _cycles) {
      // One concurrent cycle that was really solved is enough to give up the input altitudes for
      // the whole set.
      if (IsConcurrent(*cycle) && cycle->GetSolveStatus() != YaxVarConcurrentSolve_KeptCurrentPosition)
        _keptPosition = false;
      if (cycle->GetNumberOfActiveBends() != 4) _fourBends = false;
      YaxListPtrYaxVariationalBend active;
      cycle->GetActiveBends(active);
      for (YaxVariationalBend* bend : active) {
        // A curved bend gets a new entry in each cycle, since its altitude depends on the apex,
        // and it never enters _entryOf. For a linear bend emplace succeeds only the first time,
        // and EntryCount is read before push_back, so the stored number is the index of the new
        // entry.
        if (bend->IsActive() && (bend->isCurvedBend() || _entryOf.emplace(bend, EntryCount()).second))
          _entries.push_back({bend, cycle});
        double fixed = 0.0;
        if (bend->GetFixedAltitude(fixed)) _fixedAltitudes.emplace(bend, fixed);
        if (IsConcurrent(*cycle) && bend->isCurvedBend()) NoteCurvedBendAtApex(*bend, *cycle);
      }
      // Clearing here, after the bends of the cycle, also drops the apex altitudes just noted. The
      // apex angles stay, and ComputeBounds takes the interval from them under this same switch.
      if (YaxVarSwitches().DoNotSpecifyInputAltitudeForCurvedBends) _fixedAltitudes.clear();
      if (IsConcurrent(*cycle)) NoteTopologyLessBend(*cycle, active);
    }
  }

  static YaxMathPoint ApexOf(const YaxVarAnalyticCycle& iCycle) {
    YaxMathPoint apex;
    iCycle.GetApex(apex);
    return apex;
  }

  // A curved fold stands in a concurrent cycle as it is at the apex: its altitude there is fixed and
  // its angle there bounds the altitude when the switches ignore the fixed one.
  void NoteCurvedBendAtApex(YaxVariationalBend& iBend, const YaxVarAnalyticCycle& iCycle) {
    const YaxMathPoint apex = ApexOf(iCycle);
    double altitude = 0.0, angle = 0.0;
    const HRESULT altitudeAnswer = GetCurvedBendAltitudeAtApex(iBend, apex, altitude);
    Note(iBend, altitudeAnswer, altitude, _fixedAltitudes,
         " Impossible de trouver l'altitude du plis courbe ",
         "ExpressionCheck:it == mapOfFixedAltitudes.end()");
    const HRESULT angleAnswer = GetCurvedBendAngleAtApex(iBend, apex, angle);
    Note(iBend, angleAnswer, angle, _fixedAngles, " Impossible de trouver l'angle du pli courbe ",
         "ExpressionCheck:it == mapOfFixedAngle.end()");
  }
  // A value that the curved bend answered goes to the map (a value there already stays, reported);
  // an answer that failed is traced and reported.
  void Note(YaxVariationalBend& iBend, HRESULT iAnswer, double iValue,
            std::unordered_map<const YaxVariationalBend*, double>& ioMap, const char* iMissing,
            const char* iRepeated) {
    if (iAnswer < 0) {
      YaxNoxOutput::GetOut() << iMissing << iBend << "\n";
      YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
      return;
    }
    if (ioMap.contains(&iBend)) YaxSysCheckFailure(iRepeated, __FILE__, __LINE__);
    ioMap.emplace(&iBend, iValue);
  }

  // The first active bend without topology ties this concurrent cycle to the first one that met it.
  void NoteTopologyLessBend(YaxVarAnalyticCycle& iCycle, const YaxListPtrYaxVariationalBend& iActive) {
    for (YaxVariationalBend* bend : iActive) {
      if (!bend->IsActive() || bend->HasTopology()) continue;
      _topologyLess = true;
      // emplace leaves the first owner in place, so from the second cycle on added is false and a
      // pair is made with that owner. The first cycle counts no rows of its own; CountRows adds
      // them per pair.
      if (const auto [owner, added] = _ownerOfTopologyLess.emplace(bend, &iCycle); !added)
        _pairs.push_back({owner->second, &iCycle, nullptr, nullptr});
      return;
    }
    // Reached only when no active bend lacks topology; such a cycle brings its full closure rows.
    _closureRows += kClosureRowsPerCycle;
  }

  // Entries of one class of equivalent bends, in entry order.
  const std::vector<int>& ClassOf(int iEntry) {
    // The classes are built once, on the first call. The entry numbers in a class ascend, and the
    // tests j > i in the callers then visit each pair of equivalent entries once.
    if (_classes.empty())
      for (int j = 0; j < EntryCount(); ++j)
        if (_entries[static_cast<size_t>(j)].bend != nullptr)
          _classes[_entries[static_cast<size_t>(j)].bend->GetEquivalentBend()].push_back(j);
    return _classes[_entries[static_cast<size_t>(iEntry)].bend->GetEquivalentBend()];
  }

  int CountRows() {
    // There is one row per pair, not per class: three equivalent entries give 3 rows, of which the
    // third is the difference of the other two, so the matrix may hold dependent rows.
    int equivalences = 0;
    for (int i = 0; i < EntryCount(); ++i)
      for (int j : ClassOf(i)) equivalences += j > i ? 1 : 0;
    // Two cycles with full topology, one pair and one equivalence give 6 + 5 + 1 = 12 rows. This
    // sizes the matrix, so it must agree with what FillClosureRows writes.
    return _closureRows + static_cast<int>(_pairs.size()) * (2 * kClosureRowsPerCycle - 1) + equivalences;
  }

  // The sources of an interval override each other in order: the analytic angle, then the whole
  // thickness for a bend without topology, then a fixed altitude or the angle at the apex. The
  // nice bounds are derived last, from the clipped result.
  void ComputeBounds() {
    const double epsilon = YaxVariationalCartonModel::GetZeroTolerance();
    const double margin = kNiceMargin * _model.GetLinearTolerance();
    const bool curvedSwitch = YaxVarSwitches().DoNotSpecifyInputAltitudeForCurvedBends ||
                              YaxVarSwitches().KeepCurvedBendInputAltitudeIfPossible;
    for (Entry& entry : _entries) {
      double lo = epsilon, hi = _t - epsilon, a = 0.0;
      if (!entry.bend->isCurvedBend() && entry.bend->GetAnalyticAngle(a)) {
        hi = _model.GetMaxAltitude(a);
        lo = _model.GetMinAltitude(a);
      } else {
        // A zero angle keeps the deep-fold tests below from firing for curved bends and for bends
        // without an analytic angle.
        a = 0.0;
      }
      if (!entry.bend->HasTopology()) {
        lo = epsilon;
        hi = _t - epsilon;
      }
      const auto fixed = _fixedAltitudes.find(entry.bend);
      // Under either switch a fixed altitude no longer pins the real interval.
      const bool isFixed = !curvedSwitch && fixed != _fixedAltitudes.end();
      if (isFixed) {
        // The interval keeps a width of two epsilons rather than shrinking to a point.
        lo = fixed->second - epsilon;
        hi = fixed->second + epsilon;
      } else if (const auto angle = _fixedAngles.find(entry.bend);
                 curvedSwitch && angle != _fixedAngles.end()) {
        hi = _model.GetMaxAltitude(angle->second);
        lo = _model.GetMinAltitude(angle->second);
      }
      // The extremes take the values before clipping to the sheet, and SetCommonAltitude compares
      // them to see whether the intervals have a common part.
      _maxLo = std::max(_maxLo, lo);
      _minHi = std::min(_minHi, hi);
      entry.lo = entry.niceLo = std::max(0.0, lo);
      entry.hi = entry.niceHi = std::min(hi, _t);
      // The margin never takes more than half of the upper bound: with a margin of 0.01, an upper
      // bound of 0.4 becomes 0.39, but 0.01 becomes 0.005. On the other side the sine term is the
      // limit; at an angle of -2.214 it is about a quarter of the thickness, and it falls to zero
      // as the angle nears -pi.
      if (a > kDeepFold && !isFixed)
        entry.niceHi = entry.hi - std::min(entry.hi / 2, margin);
      else if (a < -kDeepFold && !isFixed)
        entry.niceLo = entry.lo + std::min(-_t * std::sin(a) / (2 * (1 - std::cos(a))), margin);
      // Only the nice bounds are pinned to the input altitude here. Project therefore first looks
      // for a solution that keeps it, and lets it go when it falls back on the real bounds.
      if (YaxVarSwitches().KeepCurvedBendInputAltitudeIfPossible && fixed != _fixedAltitudes.end()) {
        entry.niceLo = fixed->second - epsilon;
        entry.niceHi = fixed->second + epsilon;
      }
      _minNiceHi = std::min(_minNiceHi, entry.niceHi);
      _maxNiceLo = std::max(_maxNiceLo, entry.niceLo);
    }
  }

  void ComputeTheoreticalAltitudes() {
    for (Entry& entry : _entries) {
      // Half the thickness is the start value, and it remains for a linear bend that has no
      // analytic angle.
      entry.theoretical = _t / 2;
      double a = 0.0;
      if (!entry.bend->isCurvedBend()) {
        if (entry.bend->GetAnalyticAngle(a)) entry.theoretical = entry.bend->EvaluateAltitudeLaw(a);
      } else if (!IsConcurrent(*entry.cycle)) {
        // There is an apex to read from only in a concurrent cycle; elsewhere the curved bend is
        // reported and keeps half the thickness.
        YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
      } else if (YaxVarSwitches().DoNotSpecifyInputAltitudeForCurvedBends) {
        GetCurvedBendAngleAtApex(*entry.bend, ApexOf(*entry.cycle), a);
        entry.theoretical = entry.bend->EvaluateAltitudeLaw(a);
      } else {
        GetCurvedBendAltitudeAtApex(*entry.bend, ApexOf(*entry.cycle), entry.theoretical);
      }
    }
  }

  // Four bends round one apex fold with one altitude: the mean of their laws, kept inside the
  // intervals of all of them.
  int SetCommonAltitude(int iRows) {
    // Each nice limit is loosened as far as the real limit on the other side, so the nice margins
    // alone cannot push the altitude out of the real common interval.
    const double upper = std::max(_minNiceHi, _maxLo);
    const double lower = std::min(_maxNiceLo, _minHi);
    double sum = 0.0;
    int count = 0;
    for (const Entry& entry : _entries)
      if (IsConcurrent(*entry.cycle)) {
        // Only entries of concurrent cycles enter the mean and receive the altitude, whereas the
        // limits above come from all entries.
        sum += entry.theoretical;
        ++count;
      }
    const double mean = count > 0 ? sum / count : 0.0;
    // std::clamp needs lower <= upper, so crossed limits take the midpoint. With real limits 0.4
    // and 0.55 and nice ones 0.5 and 0.45, lower is 0.5, upper is 0.45 and h becomes 0.475, still
    // inside the real interval.
    double h = lower > upper ? (upper + lower) / 2 : std::clamp(mean, lower, upper);
    h = h < _maxLo ? _maxLo : std::min(h, _minHi);
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    for (const Entry& entry : _entries) {
      if (IsConcurrent(*entry.cycle)) entry.bend->SetAnalyticAltitude(h);
      out << "Analytic altitude for bend " << *entry.bend << " = " << h << "\n";
    }
    // The altitude has been written by now even if the answer is kIncompatible. A gap up to the
    // linear tolerance is accepted, and without any rows there is no condition to violate.
    return _minHi - _maxLo < -_model.GetLinearTolerance() && iRows != 0 ? kIncompatible : kConsistent;
  }

  // Every concurrent cycle kept its position, so the input altitudes are taken over without a look
  // at the intervals or the closure rows. If the set has no concurrent cycle at all, this changes
  // no bend.
  int SetInputAltitudes() {
    for (const Entry& entry : _entries) {
      if (!IsConcurrent(*entry.cycle)) continue;
      const double h = entry.bend->GetInputAltitude();
      entry.bend->SetAnalyticAltitude(h);
      YaxNoxOutput::GetOut() << "Analytic altitude for bend " << *entry.bend << " = " << h << "\n";
    }
    return kConsistent;
  }

  // Linear bends have one column for all cycles, while a curved bend must be looked up together
  // with its cycle. The answer is -1 for a bend that has no entry, and callers skip it.
  int ColumnOf(YaxVariationalBend* iBend, const YaxVarAnalyticCycle* iCycle) const {
    if (iBend == nullptr) return -1;
    if (!iBend->isCurvedBend()) {
      const auto found = _entryOf.find(iBend);
      return found == _entryOf.end() ? -1 : found->second;
    }
    for (int j = 0; j < EntryCount(); ++j)
      if (_entries[static_cast<size_t>(j)].bend == iBend && _entries[static_cast<size_t>(j)].cycle == iCycle)
        return j;
    return -1;
  }

  // M times the altitudes must vanish; false when a cycle gave no closure matrix and the check
  // handler asks to stop.
  bool FillClosureRows(YaxMathMxNFullMatrix& ioM) {
    // The rows come in three blocks: equivalences, cycles, pairs. The pairs must be last, because
    // FillCycleRows stores the matrices they are built from.
    int row = 0;
    for (int i = 0; i < EntryCount(); ++i)
      for (int j : ClassOf(i))
        if (j > i) {
          ioM.SetCoef(row, i, 1.0);
          ioM.SetCoef(row, j, -1.0);
          ++row;
        }
    for (YaxVarAnalyticCycle* cycle : _cycles)
      if (!FillCycleRows(*cycle, ioM, row)) return false;
    for (CyclePair& pair : _pairs) {
      if (pair.firstRows == nullptr || pair.secondRows == nullptr) {
        YaxSysCheckFailure("ExpressionCheck:firstMatrix && secondMatrix", __FILE__, __LINE__);
        continue;
      }
      const int r = pair.firstRows->GetNumberOfRows();
      // Skips a pair whose 2r - 1 rows would run past the matrix, which was sized for three
      // closure rows per cycle; with r = 3 a pair takes 5 rows.
      if (r == 0 || row + 2 * r - 1 > ioM.GetNumberOfRows()) continue;
      auto copyRow = [&](const YaxMathMxNMatrix& iFrom, int iRow, double iSign) {
        // The coefficients are added, not set, so that two calls on the same row can form a
        // difference. This relies on the target row being zero before.
        for (int j = 0; j < EntryCount(); ++j)
          ioM.SetCoef(row, j, ioM.GetCoef(row, j) + iSign * iFrom.GetCoef(iRow, j));
      };
      for (int k = 0; k + 1 < r; ++k, ++row) copyRow(*pair.firstRows, k, 1.0);
      for (int k = 0; k + 1 < r; ++k, ++row) copyRow(*pair.secondRows, k, 1.0);
      // The last rows need not vanish on their own: their difference must, so both cycles may miss
      // closure there by the same amount.
      copyRow(*pair.firstRows, r - 1, 1.0);
      copyRow(*pair.secondRows, r - 1, -1.0);
      ++row;
    }
    return true;
  }

  CyclePair* PairOf(const YaxVarAnalyticCycle& iCycle) {
    for (CyclePair& pair : _pairs)
      if (pair.first == &iCycle || pair.second == &iCycle) return &pair;
    return nullptr;
  }

  // A cycle with full topology writes straight into the big matrix and advances the row. A paired
  // one fills a matrix of its own, as wide as the big one so that columns agree, and leaves the
  // row alone.
  bool FillCycleRows(YaxVarAnalyticCycle& iCycle, YaxMathMxNFullMatrix& ioM, int& ioRow) {
    YaxListPtrYaxVariationalBend active;
    iCycle.GetActiveBends(active);
    const bool paired = std::any_of(active.begin(), active.end(),
                                    [](const YaxVariationalBend* b) { return !b->HasTopology(); });
    CyclePair* pair = paired ? PairOf(iCycle) : nullptr;
    // A cycle with a topology-less bend but no partner sets no condition, and no rows were counted
    // for it.
    if (paired && pair == nullptr) return true;
    YaxListPtrYaxVariationalBend columns;
    std::unique_ptr<YaxMathMxNFullMatrix> closure = iCycle.GetClosureMatrix(columns);
    if (closure == nullptr)
      return YaxSysCheckFailure("ExpressionCheck:pClosureMatrix_i", __FILE__, __LINE__) != 0;
    const int r = closure->GetNumberOfRows();
    // No columns means no bend to constrain. The rows are still passed over, and a zero row holds
    // for any altitudes.
    if (closure->GetNumberOfColumns() == 0) {
      if (!paired) ioRow += r;
      return true;
    }
    std::unique_ptr<YaxMathMxNFullMatrix> own;
    YaxMathMxNMatrix* target = &ioM;
    int first = ioRow;
    if (paired) {
      own = std::make_unique<YaxMathMxNFullMatrix>(r, EntryCount());
      target = own.get();
      first = 0;
    }
    // The list counts from 1 and the matrix columns from 0, hence k - 1 below.
    for (int k = 1; k <= columns.Size() && k <= closure->GetNumberOfColumns(); ++k) {
      const int column = ColumnOf(columns[k], &iCycle);
      if (column < 0) continue;
      for (int i = 0; i < r && first + i < target->GetNumberOfRows(); ++i)
        target->SetCoef(first + i, column, closure->GetCoef(i, k - 1));
    }
    if (!paired) {
      ioRow += r;
    } else if (pair->first == &iCycle) {
      pair->firstRows = std::move(own);
    } else {
      if (pair->second != &iCycle)
        YaxSysCheckFailure("ExpressionCheck:pMember2->_pCycle == pVarConcurrentCycle", __FILE__, __LINE__);
      pair->secondRows = std::move(own);
    }
    return true;
  }

  int Project(int iRows) {
    YaxMathMxNFullMatrix m(iRows, EntryCount());
    // This way out leaves the altitudes and the solvable flags of the owners as they were.
    if (!FillClosureRows(m)) return kIncompatible;
    YaxMathMxNFullMatrix x0(EntryCount(), 1);
    for (int j = 0; j < EntryCount(); ++j) x0.SetCoef(j, 0, _entries[static_cast<size_t>(j)].theoretical);
    auto bounds = [&](bool iNice) {
      YaxMathMxNFullMatrix b(2 * EntryCount(), 1);
      for (int j = 0; j < EntryCount(); ++j) {
        const Entry& entry = _entries[static_cast<size_t>(j)];
        b.SetCoef(2 * j, 0, iNice ? entry.niceLo : entry.lo);
        b.SetCoef(2 * j + 1, 0, iNice ? entry.niceHi : entry.hi);
      }
      return b;
    };
    const YaxVarAltitudeProjection projection(_model.GetLinearTolerance());
    YaxMathMxNMatrix x(EntryCount(), 1);
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    // The nice bounds go first because they keep deep folds off the edge of their intervals. They
    // may be too narrow for the closure rows, so a failure is final only after the real bounds
    // have failed as well, from the same start vector.
    if (projection.ProjectAltitudesOntoBoxes(m, x0, bounds(true), x) !=
        YaxVarAltitudeProjection::kConverged) {
      out << "bad quality of Dykstra with 'nice' boundaries, restore real boundaries."
          << "\n";
      if (projection.ProjectAltitudesOntoBoxes(m, x0, bounds(false), x) !=
          YaxVarAltitudeProjection::kConverged) {
        out << " The two convex sets do not intersect !"
            << "\n";
        // Only the owner of the first cycle is marked on failure, while a success marks the owners
        // of all cycles.
        SetOwnerSolvable(*_cycles.front(), false);
        return kIncompatible;
      }
    }
    SetProjectedAltitudes(x);
    return kConsistent;
  }

  void SetProjectedAltitudes(const YaxMathMxNMatrix& iX) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    for (int j = 0; j < EntryCount(); ++j) {
      const Entry& entry = _entries[static_cast<size_t>(j)];
      // The altitude of a curved bend took part in the projection as a column, but it is not
      // written back.
      if (entry.bend->isCurvedBend()) continue;
      const double h = iX.GetCoef(j, 0);
      double a = 0.0;
      entry.bend->GetAnalyticAngle(a);
      out << "analytic angle " << a << " Analytic altitude for " << *entry.bend << " = " << h
          << " ; Validity domain = [" << entry.lo << " , " << entry.hi
          << " ];  Theoritical altitude = " << entry.theoretical << "\n";
      // An altitude outside its interval is only traced; it is stored all the same.
      if (h < entry.lo || h > entry.hi)
        out << "does not fit with boundaries !!!!! "
            << "\n";
      entry.bend->SetAnalyticAltitude(h);
    }
    // Runs after all altitudes are stored, since the trace reads them back from the bends, cycle
    // by cycle.
    for (YaxVarAnalyticCycle* cycle : _cycles) {
      SetOwnerSolvable(*cycle, true);
      out << "dans le cycle " << cycle->GetPositionInOwner() << "\n";
      YaxListPtrYaxVariationalBend active;
      cycle->GetActiveBends(active);
      for (YaxVariationalBend* bend : active) {
        if (bend->isCurvedBend()) continue;
        double h = 0.0;
        if (bend->GetAnalyticAltitude(h))
          out << "analytic altitude for bend " << *bend << " = " << h << "\n";
        else
          out << "pas d'analytic altitude normalement pr" << *bend << "\n";
      }
    }
  }

  // A cycle without an owner in the model is passed over silently.
  void SetOwnerSolvable(const YaxVarAnalyticCycle& iCycle, bool iSolvable) const {
    if (auto* owner = YaxVariationalSheetCartonCycleImpl::OfModel(_model, iCycle.GetOwnerCycleIndex()))
      owner->SetCanBeSolved(iSolvable);
  }

  YaxVariationalCartonModel& _model;
  const Cycles& _cycles;
  // Must stay declared before _minHi and _minNiceHi, whose initializers read it; members are
  // initialized in order of declaration.
  const double _t;
  std::vector<Entry> _entries;
  std::unordered_map<const YaxVariationalBend*, int> _entryOf;  // linear bends
  std::unordered_map<const YaxVariationalBend*, double> _fixedAltitudes;
  std::unordered_map<const YaxVariationalBend*, double> _fixedAngles;  // curved bends at their apex
  std::unordered_map<const YaxVariationalBend*, YaxVarAnalyticCycle*> _ownerOfTopologyLess;
  std::unordered_map<const YaxVariationalBend*, std::vector<int>> _classes;  // by equivalent bend
  std::vector<CyclePair> _pairs;
  int _closureRows = 0;
  // These flags start from the favourable case, and Collect turns one over at the first cycle that
  // speaks against it.
  bool _keptPosition = true;
  bool _fourBends = true;
  bool _topologyLess = false;
  double _maxLo = 0.0;
  double _minHi = _t;
  double _maxNiceLo = 0.0;
  double _minNiceHi = _t;
};

}  // namespace

// Mid-surface mode also sets inactive bends, because it walks GetBends, and it leaves the solvable
// flags of the owners untouched.
int ComputeAnalyticAltitudes(YaxVariationalCartonModel& ioModel,
                             const YaxListPtrYaxVarAnalyticCycle& iCycles) {
  if (ioModel.IsMidSurfaceMode()) {
    YaxNoxOutput::GetOut() << "mode mid-surface, altitude = th/2 pour tout le monde !"
                           << "\n";
    for (YaxVarAnalyticCycle* cycle : iCycles) {
      YaxListPtrYaxVariationalBend bends;
      cycle->GetBends(bends);
      for (YaxVariationalBend* bend : bends) bend->SetAnalyticAltitude(ioModel.GetThickness() / 2);
    }
    return kConsistent;
  }
  return AnalyticAltitudes(ioModel, iCycles).Compute();
}
