// Implications judged one constraint after another: an orthonormal null space of the hard rows per
// component, narrowed as constraints are kept. The rows R of a new constraint add rank(R N) to rows
// whose null space is N, which is the rank Redundancy reads from the left null space of all rows.
#include "core/ProblemImpl.h"
#include "core/SparseLexicographic.h"

#include <Eigen/QR>
#include <Eigen/SVD>

#include <algorithm>
#include <memory>

namespace tvs {

namespace {

constexpr double kRank = 1e-9;

// The rank that the reduced rows add, whose singular values pass kRank of `scale`; where they add
// some, oKept is the orthonormal basis of the freedoms they leave.
int AddedRank(const Eigen::MatrixXd& reduced, double scale, Eigen::MatrixXd& oKept) {
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(reduced, Eigen::ComputeFullV);
  int added = 0;
  for (int k = 0; k < svd.singularValues().size(); ++k)
    if (svd.singularValues()[k] > kRank * scale) ++added;
  if (added > 0) oKept = svd.matrixV().rightCols(reduced.cols() - added);
  return added;
}

}  // namespace

struct ImplicationSeries::State {
  struct Group {
    std::vector<UnitId> units;  // linked units, in the order of their dofs
    int dofs = 0;
    bool judged = true;    // no larger than the dense analyses
    Eigen::MatrixXd null;  // dofs x freedoms, orthonormal columns
  };
  std::vector<int> parent;  // union-find over units; a root holds its group
  std::vector<int> offset;  // of a linked unit's dofs in its group
  std::vector<Group> groups;
  std::vector<bool> linked;
  // For the groups too large for dense null spaces whose rows do not factor block by block: every
  // linked unit's dofs, made when first needed from the active hard constraints but the one judged,
  // then narrowed by each constraint kept.
  std::unique_ptr<core::SparseLexicographic> sparse;
  std::vector<int> column;  // per unit, its first dof in `sparse`, or -1
  int sparseDofs = 0;

  core::SparseLexicographic::Rows SparseRows(const core::RowBuffer& iRows) const {
    core::SparseLexicographic::Rows out(iRows.Count());
    for (int i = 0; i < iRows.Count(); ++i) {
      out[i].rhs = -iRows.values[i];
      for (int e = iRows.begin[i]; e < iRows.begin[i + 1]; ++e) {
        const core::RowEntry& entry = iRows.entries[e];
        if (column[entry.unit] < 0) continue;
        out[i].columns.push_back(column[entry.unit] + entry.dof);
        out[i].values.push_back(entry.coefficient);
      }
    }
    return out;
  }

  void MakeSparse(const Problem::Impl& p, ConstraintId iJudged) {
    int n = 0;
    column.assign(p.units.size(), -1);
    for (size_t u = 0; u < p.units.size(); ++u)
      if (linked[u]) {
        column[u] = n;
        n += core::OwnDofCount(p.units[u]);
      }
    sparseDofs = n;
    sparse = std::make_unique<core::SparseLexicographic>(n, std::vector<int>{});
    sparse->CountRankAgainstRows();
    const core::EvalContext context{p.units, linked};
    core::RowBuffer rows;
    for (size_t c = 0; c < p.constraints.size(); ++c) {
      const core::ConstraintData& data = p.constraints[c];
      if (!data.active || data.priority.strength != Strength::Hard || static_cast<int>(c) == iJudged)
        continue;
      for (size_t i = 0; i < data.primitives.size(); ++i)
        core::EvaluatePrimitive(data.primitives[i], data.signs[i] != 0 ? data.signs[i] : 1, context, rows);
    }
    sparse->LeastSquares(SparseRows(rows));
  }

  int Find(int u) {
    while (parent[u] != u) u = parent[u] = parent[parent[u]];
    return u;
  }

  // Units declared since: each alone, free in all its dofs.
  void Grow(const Problem::Impl& p) {
    for (size_t u = parent.size(); u < p.units.size(); ++u) {
      parent.push_back(static_cast<int>(u));
      linked.push_back(p.IsLinked(static_cast<UnitId>(u)));
      offset.push_back(0);
      Group group;
      if (linked.back()) {
        group.units.push_back(static_cast<UnitId>(u));
        group.dofs = core::OwnDofCount(p.units[u]);
      }
      group.judged = group.dofs <= kDenseAnalysisDofs;
      group.null = Eigen::MatrixXd::Identity(group.dofs, group.dofs);
      groups.push_back(std::move(group));
      if (sparse) {
        column.push_back(-1);
        if (linked.back()) {
          column.back() = sparseDofs;
          sparse->Grow(core::OwnDofCount(p.units[u]));
          sparseDofs += core::OwnDofCount(p.units[u]);
        }
      }
    }
  }

  // The groups of the roots made one, their null spaces side by side; answers the new root.
  int Merge(const std::vector<int>& iRoots) {
    if (iRoots.size() == 1) return iRoots.front();
    const int root = *std::min_element(iRoots.begin(), iRoots.end());
    Group merged;
    int freedoms = 0;
    for (int r : iRoots) {
      merged.dofs += groups[r].dofs;
      merged.judged = merged.judged && groups[r].judged;
      freedoms += static_cast<int>(groups[r].null.cols());
    }
    merged.judged = merged.judged && merged.dofs <= kDenseAnalysisDofs;
    if (merged.judged) merged.null.setZero(merged.dofs, freedoms);
    int row = 0, col = 0;
    for (int r : iRoots) {
      Group& g = groups[r];
      for (UnitId u : g.units) {
        offset[u] += row;
        merged.units.push_back(u);
      }
      if (merged.judged) merged.null.block(row, col, g.dofs, g.null.cols()) = g.null;
      row += g.dofs;
      col += static_cast<int>(g.null.cols());
      g = Group{};
      parent[r] = root;
    }
    groups[root] = std::move(merged);
    return root;
  }

  // The roots of the groups that a constraint's linked units, their carriers and its rows touch,
  // ascending and each once.
  std::vector<int> RootsOf(const Problem::Impl& p, const core::ConstraintData& data,
                           const core::RowBuffer& rows) {
    std::vector<int> roots;
    for (UnitId u : LinkedUnits(data)) {
      roots.push_back(Find(u));
      roots.push_back(Find(core::CarrierOf(u, p.units)));
    }
    for (const core::RowEntry& entry : rows.entries) roots.push_back(Find(entry.unit));
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
  }

  // R N, block by block: the rows read on the freedoms that the groups of `roots` leave. oScale is the
  // largest norm of a row, at least 1.
  Eigen::MatrixXd Reduced(const core::RowBuffer& rows, const std::vector<int>& roots, double& oScale) {
    std::vector<int> column(roots.size(), 0);
    int freedoms = 0;
    for (size_t k = 0; k < roots.size(); ++k) {
      column[k] = freedoms;
      freedoms += static_cast<int>(groups[roots[k]].null.cols());
    }
    Eigen::MatrixXd reduced = Eigen::MatrixXd::Zero(rows.Count(), freedoms);
    oScale = 1.0;
    for (int i = 0; i < rows.Count(); ++i) {
      double norm2 = 0.0;
      for (int e = rows.begin[i]; e < rows.begin[i + 1]; ++e) {
        const core::RowEntry& entry = rows.entries[e];
        const size_t k = std::lower_bound(roots.begin(), roots.end(), Find(entry.unit)) - roots.begin();
        const Eigen::MatrixXd& null = groups[roots[k]].null;
        reduced.row(i).segment(column[k], null.cols()) +=
            entry.coefficient * null.row(offset[entry.unit] + entry.dof);
        norm2 += entry.coefficient * entry.coefficient;
      }
      oScale = std::max(oScale, std::sqrt(norm2));
    }
    return reduced;
  }
};

ImplicationSeries::ImplicationSeries(Problem& ioProblem) : _problem(ioProblem), _state(new State) {
  Problem::Impl& p = *ioProblem._impl;
  p.PrepareAnalyses();
  State& s = *_state;
  s.Grow(p);
  // The present components, each with the null space of its hard rows.
  std::vector<int> rootOf(p.componentCount, -1);
  for (size_t u = 0; u < p.units.size(); ++u) {
    int& root = rootOf[p.unitComponent[u]];
    if (root < 0) {
      root = static_cast<int>(u);
      continue;
    }
    State::Group& g = s.groups[root];
    State::Group& alone = s.groups[u];
    s.parent[u] = root;
    if (!alone.units.empty()) {
      s.offset[u] = g.dofs;
      g.units.push_back(static_cast<UnitId>(u));
      g.dofs += alone.dofs;
    }
    alone = State::Group{};
  }
  for (int root : rootOf) {
    State::Group& g = s.groups[root];
    g.judged = g.dofs <= kDenseAnalysisDofs;
    g.null = g.judged ? Eigen::MatrixXd::Identity(g.dofs, g.dofs) : Eigen::MatrixXd();
  }
  std::vector<std::vector<ConstraintId>> hardOf(p.componentCount);
  for (size_t c = 0; c < p.constraints.size(); ++c)
    if (p.constraints[c].active && p.constraints[c].priority.strength == Strength::Hard &&
        p.constraintComponent[c] >= 0)
      hardOf[p.constraintComponent[c]].push_back(static_cast<ConstraintId>(c));
  const core::EvalContext context{p.units, s.linked};
  core::RowBuffer rows;
  for (int k = 0; k < p.componentCount; ++k) {
    State::Group& g = s.groups[rootOf[k]];
    if (!g.judged || hardOf[k].empty()) continue;
    rows.Clear();
    for (ConstraintId c : hardOf[k]) {
      const core::ConstraintData& data = p.constraints[c];
      for (size_t i = 0; i < data.primitives.size(); ++i)
        core::EvaluatePrimitive(data.primitives[i], data.signs[i] != 0 ? data.signs[i] : 1, context, rows);
    }
    if (rows.Count() == 0 || g.dofs == 0) continue;
    Eigen::MatrixXd jt = Eigen::MatrixXd::Zero(g.dofs, rows.Count());
    for (int i = 0; i < rows.Count(); ++i)
      for (int e = rows.begin[i]; e < rows.begin[i + 1]; ++e)
        jt(s.offset[rows.entries[e].unit] + rows.entries[e].dof, i) += rows.entries[e].coefficient;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(jt);
    qr.setThreshold(kRank);
    const Eigen::MatrixXd q = qr.householderQ();
    g.null = q.rightCols(g.dofs - qr.rank());
  }
}

ImplicationSeries::~ImplicationSeries() = default;

bool ImplicationSeries::WhollyImplied(ConstraintId iConstraint) {
  Problem::Impl& p = *_problem._impl;
  State& s = *_state;
  s.Grow(p);
  if (iConstraint < 0 || iConstraint >= static_cast<int>(p.constraints.size())) return false;
  core::ConstraintData& data = p.constraints[iConstraint];
  if (!data.active || p.CarriersOf(data).empty()) return false;
  const core::EvalContext context{p.units, s.linked};
  {
    const std::vector<bool>& none = p.NothingFree();
    const core::EvalContext start{p.units, none};
    for (size_t i = 0; i < data.primitives.size(); ++i)
      if (data.signs[i] == 0)
        data.signs[i] = static_cast<std::int8_t>(core::StartSign(data.primitives[i], start));
  }
  core::RowBuffer rows;
  for (size_t i = 0; i < data.primitives.size(); ++i)
    core::EvaluatePrimitive(data.primitives[i], data.signs[i], context, rows);
  const int count = rows.Count();
  const std::vector<int> roots = s.RootsOf(p, data, rows);
  int dofs = 0;
  bool judged = true;
  for (int r : roots) {
    dofs += s.groups[r].dofs;
    judged = judged && s.groups[r].judged;
  }
  if (!judged || dofs > kDenseAnalysisDofs) {
    // Too large for dense null spaces: the component's own analysis judges it where that is
    // affordable (rows matched to dofs block by block); otherwise the sparse elimination of every hard
    // row kept so far tells the rank it adds.
    bool implied = false;
    if (_problem.AnalysedAffordably(iConstraint)) {
      implied = _problem.Redundancy(iConstraint) == Implication::Wholly;
    } else {
      if (!s.sparse) s.MakeSparse(p, iConstraint);
      implied = count > 0 && s.sparse->AddedRank(s.SparseRows(rows)) == 0 && p.Discrepancy(data) <= 1.0;
    }
    if (!implied) {
      s.Merge(roots);
      if (s.sparse) s.sparse->LeastSquares(s.SparseRows(rows));
    }
    return implied;
  }

  // R N, block by block: the constraint's rows read on the freedoms its components leave.
  double scale = 1.0;
  const Eigen::MatrixXd reduced = s.Reduced(rows, roots, scale);
  int added = 0;
  Eigen::MatrixXd kept;
  if (count > 0 && reduced.cols() > 0) added = AddedRank(reduced, scale, kept);
  if (count > 0 && added == 0) {
    // Implied: wholly, unless it alone is broken, which Redundancy judges on the whole component.
    if (p.Discrepancy(data) <= 1.0 || _problem.Redundancy(iConstraint) == Implication::Wholly) return true;
  }
  const int root = s.Merge(roots);
  if (added > 0) s.groups[root].null = s.groups[root].null * kept;
  if (s.sparse) s.sparse->LeastSquares(s.SparseRows(rows));
  return false;
}

}  // namespace tvs
