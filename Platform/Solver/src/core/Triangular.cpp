#include "core/Triangular.h"

#include <Eigen/LU>
#include <Eigen/QR>
#include <Eigen/SparseCore>
#include <Eigen/SparseLU>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace tvs::core {
namespace {

constexpr int kBlockIterations = 30;
constexpr double kBlockStepFloor = 1e-14;  // relative to the block's own size
constexpr double kBlockMaxTurn = 0.6;      // radians per step
constexpr int kMaxBlockDofs = 48;          // dense blocks beyond this are left to the whole-region path
constexpr double kBlockRank = 1e-9;        // relative pivot of the scaled block below which it is singular

// Blocks are small: their matrices live inline, with no allocation per Newton step.
using BlockMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, kMaxBlockDofs, kMaxBlockDofs>;
using BlockVector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, kMaxBlockDofs, 1>;
// The matrices of a block of one size known at compile time (a point's three dofs, the most common), or of
// any size up to the largest.
template <int N>
struct BlockTypes {
  using Matrix = Eigen::Matrix<double, N, N>;
  using Vector = Eigen::Matrix<double, N, 1>;
};
template <>
struct BlockTypes<Eigen::Dynamic> {
  using Matrix = BlockMatrix;
  using Vector = BlockVector;
};

// Solves a block's linear system; false when its matrix is singular or not finite.
template <class Matrix, class Vector>
bool SolveLinear(const Matrix& iMatrix, const Vector& iRhs, Vector& oSolution) {
  const Eigen::PartialPivLU<Matrix> lu(iMatrix);
  if (!(std::abs(lu.determinant()) > 0.0) || !std::isfinite(lu.determinant())) return false;
  oSolution = lu.solve(iRhs);
  return true;
}

// A point's 3 x 3 system by Gaussian elimination with partial pivoting, written out: the general
// factorisation costs several times as much at this size.
bool SolveLinear(const Eigen::Matrix3d& iMatrix, const Eigen::Vector3d& iRhs, Eigen::Vector3d& oSolution) {
  Eigen::Matrix3d a = iMatrix;
  Eigen::Vector3d b = iRhs;
  double determinant = 1.0;
  for (int k = 0; k < 3; ++k) {
    int pivot = k;
    for (int i = k + 1; i < 3; ++i)
      if (std::abs(a(i, k)) > std::abs(a(pivot, k))) pivot = i;
    if (pivot != k) {
      a.row(k).swap(a.row(pivot));
      std::swap(b[k], b[pivot]);
      determinant = -determinant;
    }
    determinant *= a(k, k);
    if (!(std::abs(determinant) > 0.0)) return false;
    for (int i = k + 1; i < 3; ++i) {
      const double factor = a(i, k) / a(k, k);
      for (int j = k + 1; j < 3; ++j) a(i, j) -= factor * a(k, j);
      b[i] -= factor * b[k];
    }
  }
  if (!std::isfinite(determinant)) return false;
  for (int i = 2; i >= 0; --i) {
    double sum = b[i];
    for (int j = i + 1; j < 3; ++j) sum -= a(i, j) * oSolution[j];
    oSolution[i] = sum / a(i, i);
  }
  return true;
}

struct RowRef {
  ConstraintId constraint;
  int primitive;
  int row;
};

// Strongly connected components of the dependency graph (node j needs the nodes iNeeds row j names),
// each sorted, emitted dependencies first: the components are the rows of the answer.
RowColumns Components(const RowColumns& iNeeds) {
  const int n = iNeeds.Rows();
  std::vector<int> index(n, -1), low(n, 0), stack;
  std::vector<bool> onStack(n, false);
  RowColumns out;
  out.begin.reserve(n + 1);
  out.columns.reserve(n);
  int counter = 0;
  struct Frame {
    int node;
    int next;
  };
  std::vector<Frame> calls;
  for (int root = 0; root < n; ++root) {
    if (index[root] >= 0) continue;
    calls.push_back({root, iNeeds.begin[root]});
    index[root] = low[root] = counter++;
    stack.push_back(root);
    onStack[root] = true;
    while (!calls.empty()) {
      Frame& f = calls.back();
      if (f.next < iNeeds.begin[f.node + 1]) {
        const int w = iNeeds.columns[f.next++];
        if (index[w] < 0) {
          index[w] = low[w] = counter++;
          stack.push_back(w);
          onStack[w] = true;
          calls.push_back({w, iNeeds.begin[w]});
        } else if (onStack[w]) {
          low[f.node] = std::min(low[f.node], index[w]);
        }
        continue;
      }
      const int v = f.node;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().node] = std::min(low[calls.back().node], low[v]);
      if (low[v] != index[v]) continue;
      const size_t first = out.columns.size();
      int w;
      do {
        w = stack.back();
        stack.pop_back();
        onStack[w] = false;
        out.columns.push_back(w);
      } while (w != v);
      std::sort(out.columns.begin() + static_cast<std::ptrdiff_t>(first), out.columns.end());
      out.begin.push_back(static_cast<int>(out.columns.size()));
    }
  }
  return out;
}

// What each column of the region is: its unit, which of the unit's dofs, that dof's type and how many
// dofs the unit has. Read once per region, so that the per-block work asks the units nothing more.
struct RegionColumns {
  RegionColumns(const Problem::Impl& p, const std::vector<UnitId>& units, const std::vector<int>& offset,
                int n)
      : unit(n), dof(n), type(n), count(n) {
    for (UnitId u : units) {
      const int dofs = OwnDofCount(p.units[u]);
      for (int j = 0; j < dofs; ++j) {
        const int col = offset[u] + j;
        unit[col] = u;
        dof[col] = static_cast<std::int8_t>(j);
        type[col] = DofTypeOf(p.units[u], j);
        count[col] = static_cast<std::int8_t>(dofs);
      }
    }
  }
  std::vector<UnitId> unit;
  std::vector<std::int8_t> dof;
  std::vector<DofType> type;
  std::vector<std::int8_t> count;
};

// A step over a unit's own dofs, held inline.
using UnitStep = std::array<double, kMaxUnitDofs>;

class BlockSolver {
 public:
  BlockSolver(Problem::Impl& p, const RegionColumns& columns, const std::vector<bool>& free,
              const std::vector<int>& offset, double length)
      : _p(p), _columns(columns), _free(free), _offset(offset), _length(length) {}

  bool Solve(const std::vector<RowRef>& rows, std::span<const int> columns) {
    return columns.size() == 3 ? SolveSized<3>(rows, columns) : SolveSized<Eigen::Dynamic>(rows, columns);
  }

 private:
  template <int N>
  bool SolveSized(const std::vector<RowRef>& rows, std::span<const int> columns);
  template <class Vector, class Matrix>
  void EvaluateRows(const std::vector<RowRef>& rows, std::span<const int> columns, Vector& r, Matrix& j);
  template <class Matrix>
  bool Regular(std::span<const int> columns, const Matrix& j) const;

  Problem::Impl& _p;
  const RegionColumns& _columns;
  const std::vector<bool>& _free;
  const std::vector<int>& _offset;
  double _length;                 // the region's size, which scales lengths as the whole-region path does
  std::vector<bool> _lengthRows;  // of the rows last evaluated
  RowBuffer _buffer;
};

template <class Vector, class Matrix>
void BlockSolver::EvaluateRows(const std::vector<RowRef>& rows, std::span<const int> columns, Vector& r,
                               Matrix& j) {
  const int m = static_cast<int>(rows.size());
  r.resize(m);
  j.setZero(m, static_cast<int>(columns.size()));
  _lengthRows.resize(m);
  // Most blocks are a run of columns (a point's three dofs): an entry's place is then its offset.
  const bool contiguous = columns.back() - columns.front() + 1 == static_cast<int>(columns.size());
  const EvalContext context{_p.units, _free};
  for (int i = 0; i < m; ++i) {
    if (i == 0 || rows[i].constraint != rows[i - 1].constraint ||
        rows[i].primitive != rows[i - 1].primitive) {
      _buffer.Clear();
      const ConstraintData& c = _p.constraints[rows[i].constraint];
      EvaluatePrimitive(c.primitives[rows[i].primitive], c.signs[rows[i].primitive], context, _buffer);
    }
    const int k = rows[i].row;
    r[i] = _buffer.values[k];
    _lengthRows[i] = _buffer.lengths[k];
    for (int e = _buffer.begin[k]; e < _buffer.begin[k + 1]; ++e) {
      const RowEntry& entry = _buffer.entries[e];
      const int col = _offset[entry.unit] + entry.dof;
      // A unit's dofs may fall in several blocks: entries on the others are passed over.
      if (col < columns.front() || col > columns.back()) continue;
      if (contiguous) {
        j(i, col - columns.front()) += entry.coefficient;
        continue;
      }
      const auto it = std::lower_bound(columns.begin(), columns.end(), col);
      if (*it == col) j(i, static_cast<int>(it - columns.begin())) += entry.coefficient;
    }
  }
}

// A matching sees structure only: a block whose matched rows depend on each other (the same tie stated
// twice, say) leaves the region free to move, and which unit moves is then for the priorities to
// decide. Its rank is read in the region's scale, lengths over the region's size, so that the verdict
// does not depend on where the region lies or how large it is.
template <class Matrix>
bool BlockSolver::Regular(std::span<const int> columns, const Matrix& j) const {
  Matrix scaled = j;
  for (int c = 0; c < scaled.cols(); ++c)
    if (_columns.type[columns[c]] == DofType::Length) scaled.col(c) *= _length;
  for (int i = 0; i < scaled.rows(); ++i)
    if (_lengthRows[i]) scaled.row(i) /= _length;
  Eigen::ColPivHouseholderQR<Matrix> qr(scaled);
  qr.setThreshold(kBlockRank);
  return qr.rank() == scaled.cols();
}

template <int N>
bool BlockSolver::SolveSized(const std::vector<RowRef>& rows, std::span<const int> columns) {
  using Matrix = typename BlockTypes<N>::Matrix;
  using Vector = typename BlockTypes<N>::Vector;
  Vector r;
  Matrix j;
  // The block's own size: the largest coordinate it starts from, so that the floor is relative.
  double size = 1.0;
  for (int col : columns) {
    const UnitData& unit = _p.units[_columns.unit[col]];
    size =
        std::max({size, unit.origin.lpNorm<Eigen::Infinity>(), unit.translation.lpNorm<Eigen::Infinity>()});
  }
  double previous = 1e300;
  for (int it = 0; it < kBlockIterations; ++it) {
    EvaluateRows(rows, columns, r, j);
    if (it == 0 && !Regular(columns, j)) return false;
    const double norm = r.template lpNorm<Eigen::Infinity>();
    if (norm == 0.0) return true;
    // A body's own numbers can be small while its members lie far out: the first residual tells.
    if (it == 0) size = std::max(size, norm);
    Vector step;
    if (!SolveLinear(j, Vector(-r), step) || !step.allFinite()) return false;
    double largest = 0;
    for (size_t c = 0; c < columns.size(); ++c)
      if (_columns.type[columns[c]] == DofType::Angle)
        largest = std::max(largest, std::abs(step[static_cast<int>(c)]) / kBlockMaxTurn);
    if (largest > 1.0) step /= largest;
    UnitStep unitStep;
    size_t c = 0;
    while (c < columns.size()) {
      const UnitId u = _columns.unit[columns[c]];
      const int count = _columns.count[columns[c]];
      std::fill_n(unitStep.begin(), count, 0.0);
      for (; c < columns.size() && _columns.unit[columns[c]] == u; ++c)
        unitStep[_columns.dof[columns[c]]] = step[static_cast<int>(c)];
      ApplyStep(_p.units[u], std::span<const double>(unitStep.data(), count));
    }
    const double stepSize = step.template lpNorm<Eigen::Infinity>();
    if (stepSize <= kBlockStepFloor * size) return true;
    if (it > 8 && norm >= previous) return norm <= 1e-12 * size;
    previous = norm;
  }
  EvaluateRows(rows, columns, r, j);
  return r.template lpNorm<Eigen::Infinity>() <= 1e-10 * size;
}

}  // namespace

std::vector<std::vector<int>> StrongComponents(const std::vector<std::vector<int>>& iNeeds) {
  RowColumns needs;
  needs.begin.reserve(iNeeds.size() + 1);
  for (const std::vector<int>& row : iNeeds) {
    needs.columns.insert(needs.columns.end(), row.begin(), row.end());
    needs.begin.push_back(static_cast<int>(needs.columns.size()));
  }
  const RowColumns blocks = Components(needs);
  std::vector<std::vector<int>> out(blocks.Rows());
  for (int b = 0; b < blocks.Rows(); ++b)
    out[b].assign(blocks.columns.begin() + blocks.begin[b], blocks.columns.begin() + blocks.begin[b + 1]);
  return out;
}

std::vector<int> MatchRows(const RowColumns& iRows, int iColumns) {
  const int m = iRows.Rows();
  std::vector<int> rowMatch(m, -1), colMatch(iColumns, -1);
  // Greedy, latest column first: a row usually determines the last-declared unit it names.
  for (int i = 0; i < m; ++i)
    for (int k = iRows.begin[i + 1] - 1; k >= iRows.begin[i]; --k)
      if (colMatch[iRows.columns[k]] < 0) {
        colMatch[iRows.columns[k]] = i;
        rowMatch[i] = iRows.columns[k];
        break;
      }
  // Augmenting paths for the rest (iterative depth-first search).
  std::vector<int> stamp(iColumns, -1);
  struct Step {
    int row;
    int next;
  };
  std::vector<Step> path;
  std::vector<int> via;  // the column taken at each level
  for (int start = 0; start < m; ++start) {
    if (rowMatch[start] >= 0) continue;
    path.assign(1, {start, iRows.begin[start]});
    via.clear();
    bool found = false;
    while (!path.empty() && !found) {
      Step& s = path.back();
      if (s.next >= iRows.begin[s.row + 1]) {
        path.pop_back();
        if (!via.empty()) via.pop_back();
        continue;
      }
      const int col = iRows.columns[s.next++];
      if (stamp[col] == start) continue;
      stamp[col] = start;
      via.push_back(col);
      if (colMatch[col] < 0) {
        found = true;
        break;
      }
      path.push_back({colMatch[col], iRows.begin[colMatch[col]]});
    }
    if (!found) continue;
    for (size_t k = 0; k < path.size(); ++k) {
      rowMatch[path[k].row] = via[k];
      colMatch[via[k]] = path[k].row;
    }
  }
  return rowMatch;
}

namespace {

// A row's share of a circuit below this fraction of the largest is rounding.
constexpr double kCircuitShare = 1e-9;

// The rows of the hard constraints, in their order, at the present place.
// iLike is the same rows at another place: their counts size the buffer.
RowBuffer HardRows(const Problem::Impl& p, const std::vector<ConstraintId>& hard,
                   const std::vector<bool>& free, const RowBuffer& iLike) {
  RowBuffer rows;
  rows.values.reserve(iLike.values.size());
  rows.lengths.reserve(iLike.lengths.size());
  rows.begin.reserve(iLike.begin.size());
  rows.entries.reserve(iLike.entries.size());
  const EvalContext context{p.units, free};
  for (ConstraintId c : hard) {
    const ConstraintData& data = p.constraints[c];
    for (size_t k = 0; k < data.primitives.size(); ++k)
      EvaluatePrimitive(data.primitives[k], data.signs[k], context, rows);
  }
  return rows;
}

std::vector<ExtraRow> Circuits(Problem::Impl& p, const std::vector<ConstraintId>& hard,
                               const std::vector<RowRef>& refs, const std::vector<int>& rowOfColumn,
                               const std::vector<int>& extras, const std::vector<bool>& free,
                               const std::vector<int>& offset, int n, const RowBuffer& iStart) {
  const RowBuffer rows = HardRows(p, hard, free, iStart);
  // J_matched^T: column i is the row matched to dof i.
  std::vector<int> columnOfRow(rows.Count(), -1);
  for (int col = 0; col < n; ++col) columnOfRow[rowOfColumn[col]] = col;
  std::vector<Eigen::Triplet<double>> triplets;
  for (int i = 0; i < rows.Count(); ++i) {
    if (columnOfRow[i] < 0) continue;
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k)
      triplets.emplace_back(offset[rows.entries[k].unit] + rows.entries[k].dof, columnOfRow[i],
                            rows.entries[k].coefficient);
  }
  Eigen::SparseMatrix<double> jt(n, n);
  jt.setFromTriplets(triplets.begin(), triplets.end());
  jt.makeCompressed();
  Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
  lu.compute(jt);
  std::vector<ExtraRow> out;
  for (int e : extras) {
    ExtraRow extra;
    extra.constraint = refs[e].constraint;
    extra.residual = std::abs(rows.values[e]) / p.Tolerance(rows.lengths[e]);
    if (lu.info() == Eigen::Success) {
      Eigen::VectorXd j = Eigen::VectorXd::Zero(n);
      for (int k = rows.begin[e]; k < rows.begin[e + 1]; ++k)
        j[offset[rows.entries[k].unit] + rows.entries[k].dof] -= rows.entries[k].coefficient;
      const Eigen::VectorXd y = lu.solve(j);
      const double largest = y.lpNorm<Eigen::Infinity>();
      for (int col = 0; col < n; ++col)
        if (std::abs(y[col]) > kCircuitShare * largest)
          extra.circuit.push_back(refs[rowOfColumn[col]].constraint);
    }
    extra.circuit.push_back(extra.constraint);
    std::sort(extra.circuit.begin(), extra.circuit.end());
    extra.circuit.erase(std::unique(extra.circuit.begin(), extra.circuit.end()), extra.circuit.end());
    out.push_back(std::move(extra));
  }
  return out;
}

// One Newton step over the whole region once every block holds. Each block was solved against its
// predecessors as they were rounded, and passed that rounding on: along a long chain it adds up. The
// residuals at the blocks' answers are read from differences of nearby coordinates, which are exact,
// and the step that takes them back is solved block by block through the same order, so each unit
// is rounded once more but no longer inherits its predecessors' rounding. A step beyond the
// tolerances, or one that cannot be solved, is not taken.
void Refine(Problem::Impl& p, const std::vector<UnitId>& units, const std::vector<ConstraintId>& hard,
            const RowColumns& blocks, const std::vector<int>& rowOfColumn, const RegionColumns& columns,
            const std::vector<bool>& free, const std::vector<int>& offset, int n, const RowBuffer& iStart) {
  const RowBuffer rows = HardRows(p, hard, free, iStart);
  std::vector<int> blockOf(n, -1);
  for (int b = 0; b < blocks.Rows(); ++b)
    for (int k = blocks.begin[b]; k < blocks.begin[b + 1]; ++k) blockOf[blocks.columns[k]] = b;
  Eigen::VectorXd step = Eigen::VectorXd::Zero(n);
  BlockMatrix j;
  BlockVector rhs;
  for (int b = 0; b < blocks.Rows(); ++b) {
    const std::span<const int> block(blocks.columns.data() + blocks.begin[b],
                                     static_cast<size_t>(blocks.begin[b + 1] - blocks.begin[b]));
    const int m = static_cast<int>(block.size());
    j.setZero(m, m);
    rhs.resize(m);
    for (int k = 0; k < m; ++k) {
      const int row = rowOfColumn[block[k]];
      rhs[k] = -rows.values[row];
      for (int e = rows.begin[row]; e < rows.begin[row + 1]; ++e) {
        const RowEntry& entry = rows.entries[e];
        const int col = offset[entry.unit] + entry.dof;
        if (blockOf[col] == b)
          j(k, static_cast<int>(std::lower_bound(block.begin(), block.end(), col) - block.begin())) +=
              entry.coefficient;
        else
          rhs[k] -= entry.coefficient * step[col];
      }
    }
    // A point's block at fixed size, as the block solve has it.
    const auto take = [&](const auto& iMatrix, const auto& iRhs, auto oSolved) {
      if (!SolveLinear(iMatrix, iRhs, oSolved)) return false;
      for (int k = 0; k < m; ++k) step[block[k]] = oSolved[k];
      return true;
    };
    if (!(m == 3 ? take(Eigen::Matrix3d(j), Eigen::Vector3d(rhs), Eigen::Vector3d())
                 : take(j, rhs, BlockVector())))
      return;
  }
  for (int col = 0; col < n; ++col)
    if (!(std::abs(step[col]) <= p.Tolerance(columns.type[col] == DofType::Length))) return;
  UnitStep unitStep;
  for (UnitId u : units) {
    const int count = columns.count[offset[u]];
    for (int d = 0; d < count; ++d) unitStep[d] = step[offset[u] + d];
    ApplyStep(p.units[u], std::span<const double>(unitStep.data(), count));
  }
}

// The reference of each row: the hard constraints' primitives' rows, in the order they were evaluated.
std::vector<RowRef> RowRefs(const Problem::Impl& p, const std::vector<ConstraintId>& hard, int count) {
  std::vector<RowRef> refs;
  refs.reserve(count);
  for (ConstraintId c : hard) {
    const ConstraintData& data = p.constraints[c];
    for (size_t k = 0; k < data.primitives.size(); ++k)
      for (int row = 0; row < RowCount(data.primitives[k].kind); ++row)
        refs.push_back({c, static_cast<int>(k), row});
  }
  return refs;
}

// Per row, the columns of every unit it touches.
RowColumns RowStructure(const RowBuffer& rows, const RegionColumns& columns, const std::vector<int>& offset) {
  RowColumns structure;
  structure.begin.reserve(rows.Count() + 1);
  structure.columns.reserve(4 * rows.entries.size());
  std::vector<UnitId> touched;
  for (int row = 0; row < rows.Count(); ++row) {
    touched.clear();
    for (int e = rows.begin[row]; e < rows.begin[row + 1]; ++e) touched.push_back(rows.entries[e].unit);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (UnitId u : touched)
      for (int j = 0; j < columns.count[offset[u]]; ++j) structure.columns.push_back(offset[u] + j);
    structure.begin.push_back(static_cast<int>(structure.columns.size()));
  }
  return structure;
}

// Per column, the other columns that its matched row reads.
RowColumns ColumnNeeds(const RowColumns& structure, const std::vector<int>& rowOfColumn, int dofs) {
  RowColumns needs;
  needs.begin.reserve(dofs + 1);
  needs.columns.reserve(structure.columns.size());
  for (int col = 0; col < dofs; ++col) {
    const int row = rowOfColumn[col];
    for (int k = structure.begin[row]; k < structure.begin[row + 1]; ++k)
      if (structure.columns[k] != col) needs.columns.push_back(structure.columns[k]);
    needs.begin.push_back(static_cast<int>(needs.columns.size()));
  }
  return needs;
}

// Solves the blocks in turn, each on its matched rows; on a failure the units are put back as they were.
bool SolveBlocks(Problem::Impl& p, const std::vector<UnitId>& units, const RowColumns& blocks,
                 const std::vector<int>& rowOfColumn, const std::vector<RowRef>& refs,
                 const RegionColumns& columns, const std::vector<int>& offset, double length) {
  std::vector<UnitState> saved;
  saved.reserve(units.size());
  for (UnitId u : units) saved.push_back(SaveState(p.units[u]));
  // A block's rows are evaluated with only its own units free: the earlier blocks are held, so their
  // derivatives would only be thrown away.
  std::vector<bool> blockFree(p.units.size(), false);
  BlockSolver solver(p, columns, blockFree, offset, length);
  std::vector<int> rowsOfBlock;
  std::vector<RowRef> rows;
  for (int b = 0; b < blocks.Rows(); ++b) {
    const std::span<const int> block(blocks.columns.data() + blocks.begin[b],
                                     static_cast<size_t>(blocks.begin[b + 1] - blocks.begin[b]));
    rowsOfBlock.clear();
    for (int col : block) rowsOfBlock.push_back(rowOfColumn[col]);
    std::sort(rowsOfBlock.begin(), rowsOfBlock.end());
    rows.clear();
    for (int i : rowsOfBlock) rows.push_back(refs[i]);
    for (int col : block) blockFree[columns.unit[col]] = true;
    const bool solved = solver.Solve(rows, block);
    for (int col : block) blockFree[columns.unit[col]] = false;
    if (!solved) {
      for (size_t i = 0; i < units.size(); ++i) LoadState(p.units[units[i]], saved[i]);
      return false;
    }
  }
  return true;
}

}  // namespace

TriangularResult SolveTriangular(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                                 const std::vector<ConstraintId>& iHard, const RowBuffer& iRows,
                                 const std::vector<bool>& iFree, const std::vector<int>& iOffset, int iDofs,
                                 double iLength) {
  TriangularResult result;
  if (iRows.Count() < iDofs || iDofs == 0) return result;
  const std::vector<RowRef> refs = RowRefs(ioProblem, iHard, iRows.Count());
  if (static_cast<int>(refs.size()) != iRows.Count()) return result;
  const RegionColumns columns(ioProblem, iUnits, iOffset, iDofs);
  const RowColumns structure = RowStructure(iRows, columns, iOffset);
  const std::vector<int> match = MatchRows(structure, iDofs);
  std::vector<int> rowOfColumn(iDofs, -1), extras;
  for (int i = 0; i < iRows.Count(); ++i) {
    if (match[i] < 0)
      extras.push_back(i);
    else
      rowOfColumn[match[i]] = i;
  }
  if (static_cast<int>(extras.size()) != iRows.Count() - iDofs) return result;
  const RowColumns blocks = Components(ColumnNeeds(structure, rowOfColumn, iDofs));
  // A large block is a region that does not decompose; the sparse path serves it better.
  for (int b = 0; b < blocks.Rows(); ++b)
    if (blocks.begin[b + 1] - blocks.begin[b] > kMaxBlockDofs) return result;
  if (!SolveBlocks(ioProblem, iUnits, blocks, rowOfColumn, refs, columns, iOffset, iLength)) return result;
  Refine(ioProblem, iUnits, iHard, blocks, rowOfColumn, columns, iFree, iOffset, iDofs, iRows);
  result.solved = true;
  if (!extras.empty())
    result.extras = Circuits(ioProblem, iHard, refs, rowOfColumn, extras, iFree, iOffset, iDofs, iRows);
  return result;
}

}  // namespace tvs::core
