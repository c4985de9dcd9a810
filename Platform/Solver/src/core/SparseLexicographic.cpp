#include "core/SparseLexicographic.h"

#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace tvs::core {
namespace {

// The same thresholds as the dense solve: pivots below this share of max(1, the largest) are rank
// deficiency (rows are scaled to unit size), and a level met exactly leaves only rounding.
constexpr double kRankThreshold = 1e-10;
constexpr double kConsistency = 1e-9;
// A row rotated into a level's factor is dependent on it when no more than this share of its norm is
// left.
constexpr double kDependentShare = 1e-6;
// A level whose reduced rows fill at most this many entries is factored dense; up to the second, also
// a level whose rotations took a pivot below kPoorPivot of its row.
constexpr long long kDenseLevelEntries = 20000;
constexpr long long kDenseFallbackEntries = 400000;
constexpr double kPoorPivot = 1e-6;
// Of the largest amount a reduction subtracted: what is left below it is rounding. Along a chain read
// from its far end the amounts grow, and their rounding must not pass for a free dof.
constexpr double kReductionNoise = 1e-13;
// Beyond this many free dofs the least-norm step is not sought.
constexpr int kLeastNormFreedom = 256;

// An entry of a row being rotated into a level's factor, by its place in the order of elimination.
struct PlacedEntry {
  int place;
  double value;
};
// A row of a level's triangular factor.
struct FactorRow {
  std::vector<PlacedEntry> entries;  // ascending places, the first on the diagonal
  double rhs = 0;
};

// Rotations without pivoting leave a dependent row rounding far above that of its entries: what is
// left of it from `lead` on, against what came in, tells.
bool Dependent(const std::vector<PlacedEntry>& w, size_t lead, double entering) {
  double left2 = 0;
  for (size_t k = lead; k < w.size(); ++k) left2 += w[k].value * w[k].value;
  return left2 <= kDependentShare * kDependentShare * entering;
}

// Rotates the row w, whose entry at `lead` falls on the diagonal of g, into g: g takes the rotated
// merge of the two, and w and rhs keep what is left of the row, its leading entry rotated away.
void RotateInto(FactorRow& g, std::vector<PlacedEntry>& w, size_t lead, double& rhs,
                std::vector<PlacedEntry>& merged, std::vector<PlacedEntry>& rest) {
  const int place = w[lead].place;
  const double a = g.entries[0].value, b = w[lead].value;
  const double rho = std::hypot(a, b), cs = a / rho, sn = b / rho;
  merged.clear();
  rest.clear();
  size_t i = 0, j = lead;
  while (i < g.entries.size() || j < w.size()) {
    int q;
    double gv = 0, wv = 0;
    if (j >= w.size() || (i < g.entries.size() && g.entries[i].place < w[j].place)) {
      q = g.entries[i].place, gv = g.entries[i++].value;
    } else if (i >= g.entries.size() || w[j].place < g.entries[i].place) {
      q = w[j].place, wv = w[j++].value;
    } else {
      q = w[j].place, gv = g.entries[i++].value, wv = w[j++].value;
    }
    if (q == place) {
      merged.push_back({q, rho});
      continue;
    }
    const double ng = cs * gv + sn * wv, nw = -sn * gv + cs * wv;
    if (ng != 0.0) merged.push_back({q, ng});
    if (nw != 0.0) rest.push_back({q, nw});
  }
  const double grhs = cs * g.rhs + sn * rhs;
  rhs = -sn * g.rhs + cs * rhs;
  g.rhs = grhs;
  g.entries.swap(merged);
  w.swap(rest);
}

// Whether a factor row's diagonal is below kPoorPivot of its norm.
bool PoorPivot(const FactorRow& g) {
  double norm2 = 0;
  for (const PlacedEntry& e : g.entries) norm2 += e.value * e.value;
  return std::abs(g.entries[0].value) < kPoorPivot * std::sqrt(norm2);
}

}  // namespace

SparseLexicographic::SparseLexicographic(int iDofs, const std::vector<int>& iPivotFirst)
    : _n(iDofs),
      _pivotFirst(iPivotFirst),
      _pivotOf(iDofs, -1),
      _fixed(iDofs, false),
      _fixedValue(iDofs, 0.0),
      _memo(iDofs),
      _work(iDofs, 0.0),
      _stamp(iDofs, 0),
      _local(iDofs, -1) {}

double SparseLexicographic::LeastSquares(Rows iRows) {
  double residual = 0;
  Level(iRows, false, &residual);
  return residual;
}

// A row on one dof alone that a level meets exactly fixes that dof on what the levels keep: later rows
// read its value there rather than through the pivot rows that settle it, which on a chain would lead
// back along every link.
bool SparseLexicographic::ExactOrDrop(Rows iRows) {
  std::vector<std::pair<int, double>> single;
  for (const Row& row : iRows)
    if (row.columns.size() == 1 && row.values[0] != 0.0)
      single.emplace_back(row.columns[0], row.rhs / row.values[0]);
  if (!Level(iRows, true, nullptr)) return false;
  for (const auto& [column, value] : single) {
    _fixed[column] = true;
    _fixedValue[column] = value;
  }
  return true;
}

// Subtracts from the row the multiples of the pivot rows that clear their pivot columns, earliest row
// first: a row only has entries on the pivot columns of rows made after it, so each is met once. A
// fixed dof is read at its value instead. What is left reads in the free dofs alone, and on what the
// earlier levels keep it has the same residual.
void SparseLexicographic::Reduce(Row& ioRow) {
  const int unit = ioRow.columns.size() == 1 && ioRow.values[0] != 0.0 ? ioRow.columns[0] : -1;
  const double unitValue = unit >= 0 ? ioRow.values[0] : 1.0, unitRhs = ioRow.rhs;
  ++_mark;
  _touched.clear();
  _due.clear();
  auto touch = [&](int c) {
    if (_stamp[c] == _mark) return;
    _stamp[c] = _mark;
    _work[c] = 0.0;
    _touched.push_back(c);
    if (_pivotOf[c] >= 0 && !_fixed[c]) {
      _due.push_back(_pivotOf[c]);
      std::push_heap(_due.begin(), _due.end(), std::greater<>());
    }
  };
  for (size_t k = 0; k < ioRow.columns.size(); ++k) {
    touch(ioRow.columns[k]);
    _work[ioRow.columns[k]] += ioRow.values[k];
  }
  double rhs = ioRow.rhs;
  double largest = 0;  // of what was subtracted
  while (!_due.empty()) {
    std::pop_heap(_due.begin(), _due.end(), std::greater<>());
    const PivotRow& p = _rows[_due.back()];
    _due.pop_back();
    const double f = _work[p.column];
    _work[p.column] = 0.0;
    if (f == 0.0) continue;
    if (const Memo& memo = _memo[p.column]; memo.known) {
      _effort += static_cast<long long>(memo.columns.size());
      rhs -= f * memo.offset;
      for (size_t k = 0; k < memo.columns.size(); ++k) {
        touch(memo.columns[k]);
        _work[memo.columns[k]] += f * memo.values[k];
        largest = std::max(largest, std::abs(f * memo.values[k]));
      }
      continue;
    }
    const double share = f / p.pivot;
    _effort += static_cast<long long>(p.columns.size());
    rhs -= share * p.rhs;
    for (size_t k = 0; k < p.columns.size(); ++k) {
      touch(p.columns[k]);
      _work[p.columns[k]] -= share * p.values[k];
      largest = std::max(largest, std::abs(share * p.values[k]));
    }
  }
  ioRow.columns.clear();
  ioRow.values.clear();
  ioRow.noise = kReductionNoise * largest;
  for (int c : _touched) {
    if (_fixed[c]) {
      rhs -= _work[c] * _fixedValue[c];
      continue;
    }
    if (_pivotOf[c] < 0 && std::abs(_work[c]) > ioRow.noise) {
      ioRow.columns.push_back(c);
      ioRow.values.push_back(_work[c]);
    }
  }
  ioRow.rhs = rhs;
  // A row on a pivot dof alone now reads that dof in the free ones: kept, a later row that meets the
  // dof reads it so at once.
  if (unit >= 0 && _pivotOf[unit] >= 0 && !_fixed[unit] && !_memo[unit].known) {
    Memo& memo = _memo[unit];
    memo.known = true;
    memo.columns = ioRow.columns;
    memo.values = ioRow.values;
    for (double& v : memo.values) v /= unitValue;
    memo.offset = (unitRhs - rhs) / unitValue;
  }
}

int SparseLexicographic::AddedRank(Rows iRows) {
  _dry = true;
  Level(iRows, false, nullptr);
  _dry = false;
  return _addedRank;
}

void SparseLexicographic::Grow(int iDofs) {
  const int n = _n + iDofs;
  _pivotOf.resize(n, -1);
  _fixed.resize(n, false);
  _fixedValue.resize(n, 0.0);
  _memo.resize(n);
  _work.resize(n, 0.0);
  _stamp.resize(n, 0);
  _local.resize(n, -1);
  if (!_pivotFirst.empty()) _pivotFirst.resize(n, 0);
  _position.clear();  // ordered again when next needed
  _columnAt.clear();
  _n = n;
}

bool SparseLexicographic::Level(std::vector<Row>& ioRows, bool iExact, double* oResidual) {
  if (oResidual) *oResidual = 0;
  _addedRank = 0;
  if (ioRows.empty()) return true;
  if (Spent()) return false;
  _levelScale = 1.0;
  if (_againstRows)
    for (const Row& row : ioRows)
      for (double v : row.values) _levelScale = std::max(_levelScale, std::abs(v));
  for (Row& row : ioRows) {
    Reduce(row);
    if (Spent()) return false;
  }
  double rhsNorm = 0;
  std::vector<int> columns;
  for (const Row& row : ioRows) {
    rhsNorm += row.rhs * row.rhs;
    for (int c : row.columns)
      if (_local[c] < 0) {
        _local[c] = static_cast<int>(columns.size());
        columns.push_back(c);
      }
  }
  rhsNorm = std::sqrt(rhsNorm);
  const long long entries = static_cast<long long>(ioRows.size()) * static_cast<long long>(columns.size());
  bool kept = false;
  bool poor = false;
  if (entries > kDenseLevelEntries)
    kept = RotatedLevel(ioRows, iExact, rhsNorm, oResidual, entries <= kDenseFallbackEntries, &poor);
  // The rotations do not pivot on size: a pivot far below its row is taken again with pivoting, where
  // a dense factor is affordable.
  if (!Spent() && (entries <= kDenseLevelEntries || (poor && entries <= kDenseFallbackEntries)))
    kept = DenseLevel(ioRows, columns, iExact, rhsNorm, oResidual);
  for (int c : columns) _local[c] = -1;
  return kept;
}

// M P = Q R on the reduced rows over the free dofs they reach: the first r rows of R, with Q^T c, hold
// on the optimum, and each is zero on the pivots of the ones before it.
bool SparseLexicographic::DenseLevel(const std::vector<Row>& iRows, const std::vector<int>& iColumns,
                                     bool iExact, double iRhsNorm, double* oResidual) {
  const int m = static_cast<int>(iRows.size()), f = static_cast<int>(iColumns.size());
  Eigen::VectorXd c(m);
  for (int i = 0; i < m; ++i) c[i] = iRows[i].rhs;
  if (f == 0) {
    if (oResidual) *oResidual = c.norm();
    return !iExact || c.norm() <= kConsistency * (1.0 + iRhsNorm);
  }
  _effort += static_cast<long long>(m) * f * std::min(m, f);
  if (Spent()) return false;
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(m, f);
  for (int i = 0; i < m; ++i)
    for (size_t k = 0; k < iRows[i].columns.size(); ++k)
      a(i, _local[iRows[i].columns[k]]) = iRows[i].values[k];
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
  const Eigen::MatrixXd& packed = qr.matrixQR();
  const int pivots = std::min(m, f);
  const double largest = std::abs(packed(0, 0));
  int r = 0;
  while (r < pivots && std::abs(packed(r, r)) > kRankThreshold * std::max({1.0, largest, _levelScale})) ++r;
  const Eigen::VectorXd d = qr.householderQ().transpose() * c;
  const double left = d.tail(m - r).norm();
  if (oResidual) *oResidual = left;
  if (iExact && left > kConsistency * (1.0 + iRhsNorm)) return false;
  _addedRank = r;
  if (_dry) return true;
  const auto& order = qr.colsPermutation().indices();
  for (int i = 0; i < r; ++i) {
    PivotRow p;
    p.column = iColumns[order[i]];
    p.pivot = packed(i, i);
    p.rhs = d[i];
    for (int j = i + 1; j < f; ++j)
      if (packed(i, j) != 0.0) {
        p.columns.push_back(iColumns[order[j]]);
        p.values.push_back(packed(i, j));
      }
    _pivotOf[p.column] = static_cast<int>(_rows.size());
    _rows.push_back(std::move(p));
  }
  return true;
}

// The order in which the large levels eliminate the dofs: by the caller's keys, and among equal keys
// the dofs declared last first. Along a chain that declares its units in turn, rows are then pivoted
// on the unit further on and read back from the far end, where an order chosen for fill alone would
// read each unit through a long product of pivots and lose the least-norm step to rounding.
void SparseLexicographic::Order() {
  _columnAt.resize(_n);
  std::iota(_columnAt.begin(), _columnAt.end(), 0);
  std::stable_sort(_columnAt.begin(), _columnAt.end(), [&](int a, int b) {
    const int ka = _pivotFirst.empty() ? 0 : _pivotFirst[a], kb = _pivotFirst.empty() ? 0 : _pivotFirst[b];
    return ka != kb ? ka < kb : a > b;
  });
  _position.assign(_n, 0);
  for (int place = 0; place < _n; ++place) _position[_columnAt[place]] = place;
}

// Row by row, each reduced row is rotated into the level's triangular factor (sorted by place in the
// order of elimination); what a row keeps once every entry is rotated away is its share of the residual.
// The factor's rows become pivot rows, lowest place first.
bool SparseLexicographic::RotatedLevel(const std::vector<Row>& iRows, bool iExact, double iRhsNorm,
                                       double* oResidual, bool iMayRetry, bool* oPoor) {
  if (_position.empty()) Order();
  double scale = _levelScale;
  for (const Row& row : iRows)
    for (double v : row.values) scale = std::max(scale, std::abs(v));
  const double tiny = kRankThreshold * scale;
  std::vector<FactorRow> factor;
  std::vector<int> rowAt(_n, -1);  // per place, its factor row
  double residual2 = 0;
  std::vector<PlacedEntry> w, merged, rest;
  for (const Row& row : iRows) {
    if (Spent()) return false;
    w.clear();
    for (size_t k = 0; k < row.columns.size(); ++k) w.push_back({_position[row.columns[k]], row.values[k]});
    std::sort(w.begin(), w.end(),
              [](const PlacedEntry& a, const PlacedEntry& b) { return a.place < b.place; });
    double rhs = row.rhs;
    double entering = 0;
    for (const PlacedEntry& e : w) entering += e.value * e.value;
    size_t lead = 0;
    for (;;) {
      while (lead < w.size() &&
             (w[lead].value == 0.0 || (rowAt[w[lead].place] < 0 && std::abs(w[lead].value) <= tiny)))
        ++lead;
      if (lead == w.size()) {
        residual2 += rhs * rhs;
        break;
      }
      const int place = w[lead].place;
      if (rowAt[place] < 0) {
        if (Dependent(w, lead, entering)) {
          residual2 += rhs * rhs;
          break;
        }
        rowAt[place] = static_cast<int>(factor.size());
        factor.push_back({std::vector<PlacedEntry>(w.begin() + static_cast<long>(lead), w.end()), rhs});
        break;
      }
      FactorRow& g = factor[rowAt[place]];
      _effort += static_cast<long long>(g.entries.size() + w.size() - lead);
      RotateInto(g, w, lead, rhs, merged, rest);
      lead = 0;
    }
  }
  for (const FactorRow& g : factor)
    if (PoorPivot(g)) *oPoor = true;
  if (Spent() || (*oPoor && iMayRetry)) return false;
  const double left = std::sqrt(residual2);
  if (oResidual) *oResidual = left;
  if (iExact && left > kConsistency * (1.0 + iRhsNorm)) return false;
  _addedRank = static_cast<int>(factor.size());
  if (_dry) return true;
  for (int place = 0; place < _n; ++place) {
    if (rowAt[place] < 0) continue;
    const FactorRow& g = factor[rowAt[place]];
    PivotRow p;
    p.column = _columnAt[place];
    p.pivot = g.entries[0].value;
    p.rhs = g.rhs;
    for (size_t k = 1; k < g.entries.size(); ++k) {
      p.columns.push_back(_columnAt[g.entries[k].place]);
      p.values.push_back(g.entries[k].value);
    }
    _pivotOf[p.column] = static_cast<int>(_rows.size());
    _rows.push_back(std::move(p));
  }
  return true;
}

Eigen::VectorXd SparseLexicographic::Step() const {
  Eigen::VectorXd x = Eigen::VectorXd::Zero(_n);
  for (auto p = _rows.rbegin(); p != _rows.rend(); ++p) {
    double s = p->rhs;
    for (size_t k = 0; k < p->columns.size(); ++k) s -= p->values[k] * x[p->columns[k]];
    x[p->column] = s / p->pivot;
  }
  return x;
}

// The least-norm point of what the levels keep is the optimum of one more level, x = 0, below them.
Eigen::VectorXd SparseLexicographic::LeastNormStep() {
  const int free = Freedom();
  if (free > 0 && free <= kLeastNormFreedom) {
    std::vector<Row> rows(_n);
    for (int j = 0; j < _n; ++j) {
      rows[j].columns = {j};
      rows[j].values = {1.0};
    }
    Level(rows, false, nullptr);
  }
  return Step();
}

}  // namespace tvs::core
