#include "core/MatchedRows.h"

#include "core/Triangular.h"

#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <queue>

namespace tvs::core {
namespace {

using RowEntries = Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator;

constexpr int kMaxBlockDofs = 256;       // a larger block is left to the factorisation of the whole
constexpr double kRank = 1e-9;           // relative pivot below which a block is singular
constexpr double kCircuitShare = 1e-12;  // of a circuit's largest entry: rounding
constexpr double kHeld = 1e-8;           // reach of the free dofs below which a dof is held
constexpr int kMatchRounds = 8;          // matchings tried, each freeing the dofs of singular blocks

}  // namespace

bool MatchedRows::Factor(const Eigen::SparseMatrix<double>& iJ) {
  _rows = iJ;
  _rows.prune([](Eigen::Index, Eigen::Index, double iValue) { return iValue != 0.0; });
  // A matching sees structure only: where the rows matched inside a block depend on each other (the
  // same tie twice, or many ties that all fix one combination of a face's dofs), the block's dofs
  // that its pivoting leaves last are taken as free and the matching is made again without them.
  // Whether the rows left over then meet those dofs is checked on the circuits.
  std::vector<bool> free(_rows.cols(), false);
  for (int round = 0; round < kMatchRounds; ++round) {
    Match(free);
    if (FactorBlocks(free)) return MakeCircuits();
  }
  return false;
}

void MatchedRows::Match(const std::vector<bool>& iFree) {
  const int m = static_cast<int>(_rows.rows()), n = static_cast<int>(_rows.cols());
  RowColumns structure;
  for (int i = 0; i < m; ++i) {
    for (RowEntries it(_rows, i); it; ++it)
      if (!iFree[it.col()]) structure.columns.push_back(static_cast<int>(it.col()));
    structure.begin.push_back(static_cast<int>(structure.columns.size()));
  }
  const std::vector<int> match = MatchRows(structure, n);
  _rowOfColumn.assign(n, -1);
  _extras.clear();
  for (int i = 0; i < m; ++i) {
    if (match[i] < 0)
      _extras.push_back(i);
    else
      _rowOfColumn[match[i]] = i;
  }
}

// Factors each block's A^T; a singular block frees the dofs that its pivoting leaves last.
bool MatchedRows::FactorBlocks(std::vector<bool>& ioFree) {
  const int n = static_cast<int>(_rows.cols());
  std::vector<std::vector<int>> needs(n);
  for (int c = 0; c < n; ++c) {
    if (_rowOfColumn[c] < 0) continue;
    for (RowEntries it(_rows, _rowOfColumn[c]); it; ++it)
      if (it.col() != c && _rowOfColumn[it.col()] >= 0) needs[c].push_back(static_cast<int>(it.col()));
  }
  _blockOf.assign(n, -1);
  _blocks.clear();
  _transposed.clear();
  _factors.clear();
  _pivots.clear();
  bool regular = true;
  for (std::vector<int>& block : StrongComponents(needs)) {
    if (_rowOfColumn[block.front()] < 0) continue;  // a dof left over is a block of its own
    const int size = static_cast<int>(block.size());
    if (size > kMaxBlockDofs) return false;
    const int index = static_cast<int>(_blocks.size());
    for (int c : block) _blockOf[c] = index;
    if (size == 1) {
      // Most blocks are one dof: its matched row's own entry, which is not zero once pruned.
      double pivot = 0.0;
      for (RowEntries it(_rows, _rowOfColumn[block[0]]); it; ++it)
        if (it.col() == block[0]) pivot += it.value();
      if (pivot == 0.0) {
        ioFree[block[0]] = true;
        regular = false;
      }
      _factors.push_back(-1);
      _pivots.push_back(pivot);
      _blocks.push_back(std::move(block));
      continue;
    }
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(size, size);
    for (int i = 0; i < size; ++i)
      for (RowEntries it(_rows, _rowOfColumn[block[i]]); it; ++it)
        if (_blockOf[it.col()] == index)
          a(i, std::lower_bound(block.begin(), block.end(), static_cast<int>(it.col())) - block.begin()) +=
              it.value();
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> columns(a);
    columns.setThreshold(kRank);
    if (columns.rank() < size) {
      for (Eigen::Index k = columns.rank(); k < size; ++k)
        ioFree[block[columns.colsPermutation().indices()[k]]] = true;
      regular = false;
    }
    _factors.push_back(static_cast<int>(_transposed.size()));
    _pivots.push_back(0.0);
    _transposed.emplace_back(a.transpose());
    _blocks.push_back(std::move(block));
  }
  return regular;
}

// Each row left over closes one circuit with the matched rows, provided the combination that meets
// it on the matched dofs also meets it on the dofs left over (j_e + w^T J_free = 0); a row that
// fails this is independent of them, and the block form does not apply.
bool MatchedRows::MakeCircuits() {
  const Eigen::Index n = _rows.cols();
  Eigen::VectorXd g = Eigen::VectorXd::Zero(n), free = Eigen::VectorXd::Zero(n);
  std::vector<int> touched;
  std::vector<Eigen::Triplet<double>> entries;
  for (size_t k = 0; k < _extras.size(); ++k) {
    const int e = _extras[k];
    touched.clear();
    double size = 0.0;
    for (RowEntries it(_rows, e); it; ++it) {
      size = std::max(size, std::abs(it.value()));
      if (_rowOfColumn[it.col()] < 0) continue;
      g[it.col()] -= it.value();
      touched.push_back(static_cast<int>(it.col()));
    }
    SolveTransposed(g, touched);
    double largest = 1.0, squares = 1.0;
    for (int c : touched) {
      largest = std::max(largest, std::abs(g[c]));
      squares += g[c] * g[c];
    }
    const double missed = FreeReach(g, touched, free, e);
    const double scale = 1.0 / std::sqrt(squares);
    for (int c : touched) {
      if (std::abs(g[c]) > kCircuitShare * largest)
        entries.emplace_back(_rowOfColumn[c], static_cast<int>(k), g[c] * scale);
      g[c] = 0.0;
    }
    if (missed > kHeld * size * std::sqrt(squares)) return false;
    entries.emplace_back(e, static_cast<int>(k), scale);
  }
  _circuits.resize(_rows.rows(), static_cast<Eigen::Index>(_extras.size()));
  _circuits.setFromTriplets(entries.begin(), entries.end());
  return true;
}

// |w^T J| on the dofs left over, for w on the matched rows (indexed by matched column); ioScratch
// is zero before and after.
double MatchedRows::FreeReach(const Eigen::VectorXd& iW, const std::vector<int>& iTouched,
                              Eigen::VectorXd& ioScratch, int iExtra) const {
  std::vector<int> reached;
  if (iExtra >= 0)
    for (RowEntries it(_rows, iExtra); it; ++it)
      if (_rowOfColumn[it.col()] < 0) {
        ioScratch[it.col()] += it.value();
        reached.push_back(static_cast<int>(it.col()));
      }
  for (int c : iTouched)
    for (RowEntries it(_rows, _rowOfColumn[c]); it; ++it)
      if (_rowOfColumn[it.col()] < 0) {
        ioScratch[it.col()] += iW[c] * it.value();
        reached.push_back(static_cast<int>(it.col()));
      }
  double squares = 0.0;
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  for (int u : reached) {
    squares += ioScratch[u] * ioScratch[u];
    ioScratch[u] = 0.0;
  }
  return std::sqrt(squares);
}

// A^T y = g column by column: the equation of column c' reads the rows matched to the columns that
// need c', which lie in c''s block or in later ones. So the blocks are solved from the last one
// reached down, each passing its share on to the blocks it needs.
void MatchedRows::SolveTransposed(Eigen::VectorXd& ioG, std::vector<int>& ioTouched) const {
  std::priority_queue<int> pending;
  std::vector<bool> queued(_blocks.size(), false);
  const auto reach = [&](int iColumn) {
    const int b = _blockOf[iColumn];
    if (!queued[b]) {
      queued[b] = true;
      pending.push(b);
    }
  };
  for (int c : ioTouched) reach(c);
  while (!pending.empty()) {
    const int b = pending.top();
    pending.pop();
    const std::vector<int>& block = _blocks[b];
    Eigen::VectorXd g(block.size());
    for (size_t i = 0; i < block.size(); ++i) g[static_cast<Eigen::Index>(i)] = ioG[block[i]];
    const Eigen::VectorXd y =
        _factors[b] < 0 ? Eigen::VectorXd(g / _pivots[b]) : _transposed[_factors[b]].solve(g);
    for (size_t i = 0; i < block.size(); ++i) {
      const double value = y[static_cast<Eigen::Index>(i)];
      ioG[block[i]] = value;
      if (value == 0.0) continue;
      for (RowEntries it(_rows, _rowOfColumn[block[i]]); it; ++it) {
        const int c = static_cast<int>(it.col());
        if (_blockOf[c] < 0 || _blockOf[c] == b) continue;
        if (ioG[c] == 0.0) ioTouched.push_back(c);
        ioG[c] -= it.value() * value;
        reach(c);
      }
    }
  }
  std::sort(ioTouched.begin(), ioTouched.end());
  ioTouched.erase(std::unique(ioTouched.begin(), ioTouched.end()), ioTouched.end());
}

bool MatchedRows::Determined(int iColumn) const {
  if (iColumn < 0 || iColumn >= _rows.cols() || _rowOfColumn[iColumn] < 0) return false;
  Eigen::VectorXd w = Eigen::VectorXd::Zero(_rows.cols()), scratch = Eigen::VectorXd::Zero(_rows.cols());
  w[iColumn] = 1.0;
  std::vector<int> touched{iColumn};
  SolveTransposed(w, touched);
  double squares = 0.0;
  for (int c : touched) squares += w[c] * w[c];
  return FreeReach(w, touched, scratch) <= kHeld * std::max(1.0, std::sqrt(squares));
}

}  // namespace tvs::core
