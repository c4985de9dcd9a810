// Analyses at the present place: components, redundancy, degrees of freedom, and motions to report.
#include "core/ProblemImpl.h"

#include "core/MatchedRows.h"

#include <Eigen/QR>
#include <Eigen/SVD>
#include <Eigen/SparseCore>
#include <Eigen/SparseQR>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tvs {

using core::ConstraintData;
using core::Mat3;
using core::UnitData;
using core::Vec3;

namespace {

constexpr double kRank = 1e-9;

// The linearised hard constraints of a component, scaled as the solver scales them: dense for a
// small component, sparse (j empty) for a large one.
struct Linearised {
  Eigen::MatrixXd j;
  Eigen::SparseMatrix<double> sparse;
  std::vector<ConstraintId> rowOwner;
  std::vector<double> residual;   // of each row, in its tolerance
  std::vector<double> tolerance;  // of each row
  std::vector<int> offset;
  std::vector<UnitId> units;
  int dofs = 0;
  bool Dense() const { return dofs <= kDenseAnalysisDofs; }
};

Linearised Linearise(Problem::Impl& p, int component) {
  Linearised lin;
  lin.offset.assign(p.units.size(), -1);
  std::vector<bool> free(p.units.size(), false);
  for (size_t u = 0; u < p.units.size(); ++u)
    if (p.unitComponent[u] == component && p.IsLinked(static_cast<UnitId>(u))) {
      free[u] = true;
      lin.offset[u] = lin.dofs;
      lin.units.push_back(static_cast<UnitId>(u));
      lin.dofs += core::OwnDofCount(p.units[u]);
    }
  const core::EvalContext context{p.units, free};
  core::RowBuffer rows;
  for (size_t c = 0; c < p.constraints.size(); ++c) {
    const ConstraintData& data = p.constraints[c];
    if (!data.active || p.constraintComponent[c] != component || data.priority.strength != Strength::Hard)
      continue;
    const int before = rows.Count();
    for (size_t k = 0; k < data.primitives.size(); ++k)
      core::EvaluatePrimitive(data.primitives[k], data.signs[k] != 0 ? data.signs[k] : 1, context, rows);
    lin.rowOwner.insert(lin.rowOwner.end(), rows.Count() - before, static_cast<ConstraintId>(c));
  }
  for (int i = 0; i < rows.Count(); ++i) {
    lin.tolerance.push_back(p.Tolerance(rows.lengths[i]));
    lin.residual.push_back(rows.values[i] / lin.tolerance.back());
  }
  if (lin.Dense()) {
    lin.j.setZero(rows.Count(), lin.dofs);
    for (int i = 0; i < rows.Count(); ++i)
      for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
        const core::RowEntry& e = rows.entries[k];
        lin.j(i, lin.offset[e.unit] + e.dof) += e.coefficient;
      }
    return lin;
  }
  std::vector<Eigen::Triplet<double>> entries;
  for (int i = 0; i < rows.Count(); ++i)
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
      const core::RowEntry& e = rows.entries[k];
      entries.emplace_back(i, lin.offset[e.unit] + e.dof, e.coefficient);
    }
  lin.sparse.resize(rows.Count(), lin.dofs);
  lin.sparse.setFromTriplets(entries.begin(), entries.end());  // duplicates are summed
  return lin;
}

// For a large component: the combinations of the k columns of b that lie in the range of the sparse
// a (p x q), as a basis of k-vectors; and a's rank. A rank-revealing sparse QR of a splits b into its
// part in the range and the rest; the combinations that leave no rest are the null space of the rest.
// A wide a gets zero rows, which change neither its rank nor its range.
using SparseQR = Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>>;
struct RangeSplit {
  Eigen::MatrixXd within;  // k x d
  int rank = 0;
};
RangeSplit CombinationsInRange(Eigen::SparseMatrix<double> a, Eigen::MatrixXd b) {
  RangeSplit split;
  const Eigen::Index rows = std::max(a.rows(), a.cols());
  if (rows > a.rows()) {
    const Eigen::Index old = b.rows();
    a.conservativeResize(rows, a.cols());
    b.conservativeResize(rows, Eigen::NoChange);
    b.bottomRows(rows - old).setZero();
  }
  Eigen::MatrixXd rotated = b;
  a.makeCompressed();
  if (a.nonZeros() > 0) {
    double largest = 0.0;
    for (int c = 0; c < a.outerSize(); ++c) largest = std::max(largest, a.col(c).norm());
    SparseQR qr;
    qr.setPivotThreshold(kRank * largest);
    qr.compute(a);
    split.rank = static_cast<int>(qr.rank());
    rotated = qr.matrixQ().transpose() * b;
  }
  const Eigen::MatrixXd rest = rotated.bottomRows(rows - split.rank);
  if (rest.rows() == 0 || b.cols() == 0) {
    split.within = Eigen::MatrixXd::Identity(b.cols(), b.cols());
    return split;
  }
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(rest, Eigen::ComputeFullV);
  const double scale = std::max(1.0, b.norm());
  int restRank = 0;
  for (int k = 0; k < svd.singularValues().size(); ++k)
    if (svd.singularValues()[k] > kRank * scale) ++restRank;
  split.within = svd.matrixV().rightCols(b.cols() - restRank);
  return split;
}

Motion ToMotion(const Mat3& r, const Vec3& t) {
  Motion m;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.rotation[3 * i + j] = r(i, j);
    m.translation[i] = t[i];
  }
  return m;
}

// The least rotation that turns a onto b.
Mat3 LeastTurn(const Vec3& a, const Vec3& b) {
  const Vec3 c = a.cross(b);
  const double s = c.norm();
  const double angle = std::atan2(s, a.dot(b));
  if (angle == 0.0) return Mat3::Identity();
  const Vec3 axis = s > 0 ? Vec3(c / s) : core::FrameOf(a).e1;
  return Eigen::AngleAxisd(angle, axis).toRotationMatrix();
}

}  // namespace

Motion Problem::MotionOf(UnitId iUnit) const {
  Impl& p = *_impl;
  if (iUnit < 0 || iUnit >= UnitCount()) return {};
  const UnitData& unit = p.units[iUnit];
  if (unit.kind == UnitKind::Scalar) return {};
  const UnitId carrier = core::CarrierOf(iUnit, p.units);
  if (carrier != iUnit || core::IsRigidKind(unit.kind)) {
    // Motion from the start place: present (R, t) after the inverse of the start's.
    const UnitData& c = p.units[carrier];
    const core::UnitState& s = p.start[carrier];
    const Mat3 r = c.rotation * s.rotation.transpose();
    return ToMotion(r, c.translation - r * s.translation);
  }
  if (unit.hasMove && p.moveStatus[iUnit] == MoveStatus::Reached)
    return ToMotion(unit.moveRotation, unit.moveTranslation);
  const core::UnitState& s = p.start[iUnit];
  const Vec3 o0 = s.origin, o1 = unit.origin;
  const bool directed = unit.kind != UnitKind::Point && unit.kind != UnitKind::Sphere;
  const Mat3 r = directed ? LeastTurn(s.direction, unit.direction) : Mat3::Identity();
  Vec3 pivot = o0;
  if (unit.kind == UnitKind::Plane && !r.isIdentity(0.0)) {
    // A plane turns about the line where its old and new places meet.
    const Vec3 n0 = s.direction, n1 = unit.direction;
    const Vec3 line = n0.cross(n1);
    const double h0 = n0.dot(o0), h1 = n1.dot(o1);
    const double d = line.squaredNorm();
    if (d > 1e-24) pivot = (h0 * n1.cross(line) + h1 * line.cross(n0)) / d;
  }
  Vec3 t = pivot - r * pivot;
  const Vec3 moved = r * o0 + t;
  Vec3 gap = o1 - moved;
  if (unit.kind == UnitKind::Line || unit.kind == UnitKind::Cylinder)
    gap -= gap.dot(unit.direction) * unit.direction;
  if (unit.kind == UnitKind::Plane) gap = gap.dot(unit.direction) * unit.direction;
  t += gap;
  Motion m = ToMotion(r, t);
  return m;
}

int Problem::ComponentOf(UnitId iUnit) const {
  if (iUnit < 0 || iUnit >= UnitCount()) return kInvalid;
  _impl->EnsureComponents();
  return _impl->unitComponent[iUnit];
}

int Problem::ComponentOfConstraint(ConstraintId iConstraint) const {
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return kInvalid;
  _impl->EnsureComponents();
  return _impl->constraintComponent[iConstraint];
}

std::vector<UnitId> Problem::UnitsOfComponent(int iComponent) const {
  _impl->EnsureComponents();
  std::vector<UnitId> out;
  for (size_t u = 0; u < _impl->units.size(); ++u)
    if (_impl->unitComponent[u] == iComponent) out.push_back(static_cast<UnitId>(u));
  return out;
}

std::vector<ConstraintId> Problem::ConstraintsOfComponent(int iComponent) const {
  _impl->EnsureComponents();
  std::vector<ConstraintId> out;
  for (size_t c = 0; c < _impl->constraints.size(); ++c)
    if (_impl->constraintComponent[c] == iComponent && !_impl->constraints[c].internal)
      out.push_back(static_cast<ConstraintId>(c));
  return out;
}

namespace {

Eigen::MatrixXd NullSpaceOfHardRows(const Linearised& iLin);

// A constraint that the others wholly imply closes circuits with them: vanishing combinations y of
// rows, y^T J = 0, that reach its rows. The linearised rows J dx = -r can hold only if y^T r = 0 on
// each, so the constraint is in conflict with the others exactly when its circuits leave a residual
// (read in tolerances, on the rows scaled by them) and one of their members is broken. A broken
// constraint elsewhere in the component does not make it a conflict, nor does a consistent one
// that merely has not been solved yet.
Implication WhollyOrConflict(const Problem::Impl& p, const Eigen::MatrixXd& iCircuits,
                             const std::vector<ConstraintId>& iOwner, const std::vector<double>& iResidual,
                             const std::vector<double>& iTolerance, ConstraintId iConstraint) {
  bool broken = p.Discrepancy(p.constraints[iConstraint]) > 1.0;
  for (Eigen::Index i = 0; i < iCircuits.rows() && !broken; ++i)
    broken = iCircuits.row(i).norm() > 1e-7 && p.Discrepancy(p.constraints[iOwner[i]]) > 1.0;
  if (!broken || iCircuits.cols() == 0) return Implication::Wholly;
  const Eigen::Map<const Eigen::VectorXd> residual(iResidual.data(),
                                                   static_cast<Eigen::Index>(iResidual.size()));
  const Eigen::Map<const Eigen::VectorXd> tolerance(iTolerance.data(),
                                                    static_cast<Eigen::Index>(iTolerance.size()));
  const Eigen::MatrixXd scaled = tolerance.asDiagonal() * iCircuits;
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(scaled);
  const Eigen::MatrixXd basis = Eigen::MatrixXd(qr.householderQ()).leftCols(qr.rank());
  return (basis.transpose() * residual).norm() > 1.0 ? Implication::Conflict : Implication::Wholly;
}

// An orthonormal basis of the span of the columns of m.
Eigen::MatrixXd Orthonormal(const Eigen::MatrixXd& m) {
  if (m.cols() == 0) return m;
  Eigen::HouseholderQR<Eigen::MatrixXd> qr(m);
  return qr.householderQ() * Eigen::MatrixXd::Identity(m.rows(), m.cols());
}

// The combinations of the hard rows that vanish: the null space of J^T. Dense, from the trailing
// columns of a rank-revealing Q; sparse, from a rank-revealing sparse QR of J^T (padded to be tall),
// J^T P = Q [R11 R12; 0 0], whose null space is P [-R11^-1 R12; I].
Eigen::MatrixXd LeftNullSpace(const Linearised& iLin) {
  const Eigen::Index m = static_cast<Eigen::Index>(iLin.rowOwner.size());
  if (m == 0) return Eigen::MatrixXd(0, 0);
  if (iLin.Dense()) {
    if (iLin.dofs == 0) return Eigen::MatrixXd::Identity(m, m);  // nothing free: every row vanishes
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(iLin.j);
    qr.setThreshold(kRank);
    const Eigen::MatrixXd q = qr.householderQ();
    return q.rightCols(m - qr.rank());
  }
  Eigen::SparseMatrix<double> a = iLin.sparse.transpose();
  if (a.rows() < a.cols()) a.conservativeResize(a.cols(), a.cols());
  a.makeCompressed();
  if (a.nonZeros() == 0) return Eigen::MatrixXd::Identity(m, m);
  double largest = 0.0;
  for (int c = 0; c < a.outerSize(); ++c) largest = std::max(largest, a.col(c).norm());
  SparseQR qr;
  qr.setPivotThreshold(kRank * largest);
  qr.compute(a);
  const Eigen::Index r = qr.rank(), k = m - r;
  if (k == 0) return Eigen::MatrixXd(m, 0);
  const Eigen::SparseMatrix<double> upper = qr.matrixR();
  const Eigen::SparseMatrix<double> r11 = upper.topLeftCorner(r, r);
  const Eigen::MatrixXd r12 = Eigen::MatrixXd(upper.block(0, r, r, k));
  Eigen::MatrixXd permuted(m, k);
  permuted.topRows(r) = -r11.triangularView<Eigen::Upper>().solve(r12);
  permuted.bottomRows(k).setIdentity();
  return Orthonormal(qr.colsPermutation() * permuted);
}

}  // namespace

void Problem::Impl::PrepareAnalyses() {
  if (analysis.prepared) return;
  ResolveSigns();
  ComputePivots();
  EnsureComponents();
  analysis.prepared = true;
}

namespace {

// The component's null spaces, derived once while nothing changes. A large component whose matched
// rows factor block by block gets its circuits; otherwise its left null space comes from a sparse
// factorisation of the whole, made only when iWithLeft asks for it.
Problem::Impl::NullSpaces& NullSpacesOf(Problem::Impl& p, int component, bool iWithLeft = true) {
  auto found = p.analysis.components.find(component);
  if (found == p.analysis.components.end()) {
    Linearised lin = Linearise(p, component);
    Problem::Impl::NullSpaces spaces;
    spaces.dense = lin.Dense();
    if (spaces.dense) {
      spaces.left = LeftNullSpace(lin);
      spaces.right = NullSpaceOfHardRows(lin);
      spaces.leftReady = true;
    } else if (auto matched = std::make_shared<core::MatchedRows>(); matched->Factor(lin.sparse)) {
      spaces.circuits = matched->Circuits();
      spaces.circuitsByRow = spaces.circuits;
      spaces.matched = std::move(matched);
      spaces.leftReady = true;
    }
    spaces.rowOwner = std::move(lin.rowOwner);
    spaces.residual = std::move(lin.residual);
    spaces.tolerance = std::move(lin.tolerance);
    spaces.offset = std::move(lin.offset);
    spaces.dofs = lin.dofs;
    found = p.analysis.components.emplace(component, std::move(spaces)).first;
  }
  Problem::Impl::NullSpaces& spaces = found->second;
  if (iWithLeft && !spaces.leftReady) {
    spaces.left = LeftNullSpace(Linearise(p, component));
    spaces.leftReady = true;
  }
  return spaces;
}

// The circuits that reach rows [first, first + count), as dense columns over the rows they reach
// (c's rows among them, in one run), so that a query costs what its circuits hold.
struct LocalCircuits {
  Eigen::MatrixXd columns;
  std::vector<int> rows;  // ascending
  int first = 0;          // of c's rows in `rows`
};
LocalCircuits CircuitsReaching(const Eigen::SparseMatrix<double>& iCircuits,
                               const Eigen::SparseMatrix<double, Eigen::RowMajor>& iByRow, int iFirst,
                               int iCount) {
  std::vector<int> columns;
  for (int r = iFirst; r < iFirst + iCount; ++r)
    for (Eigen::SparseMatrix<double, Eigen::RowMajor>::InnerIterator it(iByRow, r); it; ++it)
      columns.push_back(static_cast<int>(it.col()));
  std::sort(columns.begin(), columns.end());
  columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
  LocalCircuits local;
  for (int r = iFirst; r < iFirst + iCount; ++r) local.rows.push_back(r);
  for (int k : columns)
    for (Eigen::SparseMatrix<double>::InnerIterator it(iCircuits, k); it; ++it)
      local.rows.push_back(static_cast<int>(it.row()));
  std::sort(local.rows.begin(), local.rows.end());
  local.rows.erase(std::unique(local.rows.begin(), local.rows.end()), local.rows.end());
  local.first =
      static_cast<int>(std::lower_bound(local.rows.begin(), local.rows.end(), iFirst) - local.rows.begin());
  local.columns = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(local.rows.size()),
                                        static_cast<Eigen::Index>(columns.size()));
  for (size_t k = 0; k < columns.size(); ++k)
    for (Eigen::SparseMatrix<double>::InnerIterator it(iCircuits, columns[k]); it; ++it) {
      const auto at = std::lower_bound(local.rows.begin(), local.rows.end(), static_cast<int>(it.row()));
      local.columns(at - local.rows.begin(), static_cast<Eigen::Index>(k)) = it.value();
    }
  return local;
}

template <class T>
std::vector<T> Picked(const std::vector<T>& iAll, const std::vector<int>& iRows) {
  std::vector<T> out;
  out.reserve(iRows.size());
  for (int r : iRows) out.push_back(iAll[r]);
  return out;
}

// The implication of c read on its circuits alone.
int AddedRankOnCircuits(const Problem::Impl& p, const Eigen::SparseMatrix<double>& iCircuits,
                        const Eigen::SparseMatrix<double, Eigen::RowMajor>& iByRow,
                        const std::vector<ConstraintId>& iOwner, const std::vector<double>& iResidual,
                        const std::vector<double>& iTolerance, int iFirst, int iCount,
                        ConstraintId iConstraint, std::vector<ConstraintId>* oDependsOn,
                        Implication& oImplication);

// How much of c's rows [first, first + count) the other rows imply: a combination of them lies in
// the span of the others exactly when some vanishing combination of all rows reaches it, so the
// rank that c adds is count less the rank of the left null space read on c's rows. Those
// combinations (one column each) are c's circuits; the others' rows that they reach are what c
// depends on.
int AddedRank(const Problem::Impl& p, const Eigen::MatrixXd& iLeft, const std::vector<ConstraintId>& iOwner,
              int iFirst, int iCount, std::vector<ConstraintId>* oDependsOn, Eigen::MatrixXd& oCircuits) {
  oCircuits.resize(static_cast<Eigen::Index>(iOwner.size()), 0);
  if (iLeft.cols() == 0) return iCount;
  const Eigen::MatrixXd leftMine = iLeft.middleRows(iFirst, iCount);
  Eigen::JacobiSVD<Eigen::MatrixXd> svd(leftMine, Eigen::ComputeFullV);
  int rank = 0;
  for (int k = 0; k < svd.singularValues().size(); ++k)
    if (svd.singularValues()[k] > kRank) ++rank;
  if (rank == 0) return iCount;
  oCircuits = iLeft * svd.matrixV().leftCols(rank);
  if (oDependsOn) {
    for (int i = 0; i < oCircuits.rows(); ++i) {
      if (i >= iFirst && i < iFirst + iCount) continue;
      const ConstraintId c = iOwner[i];
      if (oCircuits.row(i).norm() > 1e-7 && !p.constraints[c].internal) oDependsOn->push_back(c);
    }
    std::sort(oDependsOn->begin(), oDependsOn->end());
    oDependsOn->erase(std::unique(oDependsOn->begin(), oDependsOn->end()), oDependsOn->end());
  }
  return iCount - rank;
}

int AddedRankOnCircuits(const Problem::Impl& p, const Eigen::SparseMatrix<double>& iCircuits,
                        const Eigen::SparseMatrix<double, Eigen::RowMajor>& iByRow,
                        const std::vector<ConstraintId>& iOwner, const std::vector<double>& iResidual,
                        const std::vector<double>& iTolerance, int iFirst, int iCount,
                        ConstraintId iConstraint, std::vector<ConstraintId>* oDependsOn,
                        Implication& oImplication) {
  const LocalCircuits local = CircuitsReaching(iCircuits, iByRow, iFirst, iCount);
  const std::vector<ConstraintId> owner = Picked(iOwner, local.rows);
  Eigen::MatrixXd circuits;
  const int added = AddedRank(p, local.columns, owner, local.first, iCount, oDependsOn, circuits);
  if (added == 0)
    oImplication = WhollyOrConflict(p, circuits, owner, Picked(iResidual, local.rows),
                                    Picked(iTolerance, local.rows), iConstraint);
  return added;
}

}  // namespace

namespace {

bool ComponentAnalysedDensely(Problem::Impl& p, int component) {
  p.EnsureComponents();
  if (p.analysis.componentDofs.empty()) {
    p.analysis.componentDofs.assign(p.componentCount, 0);
    for (size_t u = 0; u < p.units.size(); ++u)
      if (p.unitComponent[u] >= 0 && p.IsLinked(static_cast<UnitId>(u)))
        p.analysis.componentDofs[p.unitComponent[u]] += core::OwnDofCount(p.units[u]);
  }
  return component < 0 || p.analysis.componentDofs[component] <= kDenseAnalysisDofs;
}

}  // namespace

bool Problem::AnalysedDensely(ConstraintId iConstraint) {
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return true;
  _impl->EnsureComponents();
  return ComponentAnalysedDensely(*_impl, _impl->constraintComponent[iConstraint]);
}

bool Problem::AnalysedAffordably(ConstraintId iConstraint) {
  if (AnalysedDensely(iConstraint)) return true;
  _impl->PrepareAnalyses();
  return NullSpacesOf(*_impl, _impl->constraintComponent[iConstraint], false).matched != nullptr;
}

bool Problem::UnitAnalysedAffordably(UnitId iUnit) {
  if (UnitAnalysedDensely(iUnit)) return true;
  _impl->PrepareAnalyses();
  return NullSpacesOf(*_impl, _impl->unitComponent[iUnit], false).matched != nullptr;
}

bool Problem::UnitAnalysedDensely(UnitId iUnit) {
  if (iUnit < 0 || iUnit >= UnitCount()) return true;
  _impl->EnsureComponents();
  return ComponentAnalysedDensely(*_impl, _impl->unitComponent[iUnit]);
}

// The rank that c adds to the other hard constraints tells how much of it they imply. A hard
// constraint reads its component's cached null spaces; any other is taken as hard for this question
// alone, on a linearisation of its own.
Implication Problem::Redundancy(ConstraintId iConstraint, std::vector<ConstraintId>* oDependsOn) {
  if (oDependsOn) oDependsOn->clear();
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return Implication::Independent;
  Impl& p = *_impl;
  p.PrepareAnalyses();
  const int component = p.constraintComponent[iConstraint];
  if (component < 0) return Implication::Independent;
  const auto rowsOf = [&](const std::vector<ConstraintId>& iOwner) {
    const auto range = std::equal_range(iOwner.begin(), iOwner.end(), iConstraint);
    return std::pair<int, int>(static_cast<int>(range.first - iOwner.begin()),
                               static_cast<int>(range.second - range.first));
  };
  int added = 0, count = 0;
  Eigen::MatrixXd circuits;
  Implication implication = Implication::Independent;
  if (p.constraints[iConstraint].priority.strength == Strength::Hard) {
    const Impl::NullSpaces& spaces = NullSpacesOf(p, component);
    const auto [first, n] = rowsOf(spaces.rowOwner);
    count = n;
    if (count == 0) return Implication::Independent;
    if (spaces.matched) {
      added = AddedRankOnCircuits(p, spaces.circuits, spaces.circuitsByRow, spaces.rowOwner, spaces.residual,
                                  spaces.tolerance, first, count, iConstraint, oDependsOn, implication);
    } else {
      added = AddedRank(p, spaces.left, spaces.rowOwner, first, count, oDependsOn, circuits);
      if (added == 0)
        implication =
            WhollyOrConflict(p, circuits, spaces.rowOwner, spaces.residual, spaces.tolerance, iConstraint);
    }
  } else {
    const Priority saved = p.constraints[iConstraint].priority;
    p.constraints[iConstraint].priority = Priority::Hard();
    const Linearised lin = Linearise(p, component);
    p.constraints[iConstraint].priority = saved;
    const auto [first, n] = rowsOf(lin.rowOwner);
    count = n;
    if (count == 0) return Implication::Independent;
    if (core::MatchedRows matched; !lin.Dense() && matched.Factor(lin.sparse)) {
      added = AddedRankOnCircuits(p, matched.Circuits(), matched.Circuits(), lin.rowOwner, lin.residual,
                                  lin.tolerance, first, count, iConstraint, oDependsOn, implication);
    } else {
      added = AddedRank(p, LeftNullSpace(lin), lin.rowOwner, first, count, oDependsOn, circuits);
      if (added == 0)
        implication = WhollyOrConflict(p, circuits, lin.rowOwner, lin.residual, lin.tolerance, iConstraint);
    }
  }
  if (added == count) {
    if (oDependsOn) oDependsOn->clear();
    return Implication::Independent;
  }
  return added > 0 ? Implication::Partly : implication;
}

namespace {

constexpr double kMotionRank = 1e-8;  // singular values below this span no motion
constexpr double kPitchZero = 1e-9;   // a twist with a smaller pitch is a pure rotation

int RankOf(const Eigen::VectorXd& iSingularValues) {
  int rank = 0;
  for (int k = 0; k < iSingularValues.size(); ++k)
    if (iSingularValues[k] > kMotionRank) ++rank;
  return rank;
}

// The null space of the hard rows of a component, one column per free motion of its dofs.
Eigen::MatrixXd NullSpaceOfHardRows(const Linearised& iLin) {
  if (iLin.j.rows() == 0) return Eigen::MatrixXd::Identity(iLin.dofs, iLin.dofs);
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(iLin.j.transpose());
  qr.setThreshold(kRank);
  const Eigen::MatrixXd q = qr.householderQ();
  return q.rightCols(iLin.dofs - qr.rank());
}

// On a large component: the motions of the dofs [first, first + own) that the other dofs can follow,
// those whose rows J_own x lie in the range of the other columns.
Eigen::MatrixXd SparseMotionsOf(const Linearised& iLin, int iFirst, int iOwn) {
  std::vector<Eigen::Triplet<double>> rest;
  Eigen::MatrixXd own = Eigen::MatrixXd::Zero(iLin.sparse.rows(), iOwn);
  for (int c = 0; c < iLin.sparse.outerSize(); ++c)
    for (Eigen::SparseMatrix<double>::InnerIterator it(iLin.sparse, c); it; ++it) {
      if (c >= iFirst && c < iFirst + iOwn)
        own(it.row(), c - iFirst) += it.value();
      else
        rest.emplace_back(static_cast<int>(it.row()), c < iFirst ? c : c - iOwn, it.value());
    }
  Eigen::SparseMatrix<double> others(iLin.sparse.rows(), iLin.dofs - iOwn);
  others.setFromTriplets(rest.begin(), rest.end());
  return CombinationsInRange(others, own).within;
}

// Twists of a unit's own dofs: one column (w; v) per dof.
Eigen::MatrixXd TwistsOfDofs(const UnitData& iUnit, int iOwn) {
  Eigen::MatrixXd twist = Eigen::MatrixXd::Zero(6, iOwn);
  const core::NormalFrame frame = core::FrameOf(iUnit.direction);
  switch (iUnit.kind) {
    case UnitKind::Body:
    case UnitKind::Curve:
    case UnitKind::Surface: twist.setIdentity(); break;
    case UnitKind::Plane:
      twist.block<3, 1>(3, 0) = iUnit.direction;
      twist.block<3, 1>(0, 1) = frame.e1;
      twist.block<3, 1>(0, 2) = frame.e2;
      break;
    case UnitKind::Line:
    case UnitKind::Cylinder:
      twist.block<3, 1>(3, 0) = frame.e1;
      twist.block<3, 1>(3, 1) = frame.e2;
      twist.block<3, 1>(0, 2) = frame.e1;
      twist.block<3, 1>(0, 3) = frame.e2;
      break;
    default:
      twist.block<3, 3>(3, 0).setIdentity();
      if (iUnit.kind == UnitKind::Circle || iUnit.kind == UnitKind::Cone || iUnit.kind == UnitKind::Torus) {
        twist.block<3, 1>(0, 3) = frame.e1;
        twist.block<3, 1>(0, 4) = frame.e2;
      }
      break;
  }
  return twist;
}

FreeMotion TranslationAlong(const Vec3& iVelocity) {
  FreeMotion m;
  m.type = FreeMotion::Type::Translation;
  const Vec3 dir = iVelocity.normalized();
  for (int i = 0; i < 3; ++i) m.direction[i] = dir[i];
  return m;
}

// A twist (w, v) read at the pivot: its axis passes through pivot + w x v / |w|^2 with pitch w.v / |w|^2.
FreeMotion TurnOf(const Vec3& iTurn, const Vec3& iVelocity, const Vec3& iPivot) {
  const double w2 = iTurn.squaredNorm();
  const double pitch = iTurn.dot(iVelocity) / w2;
  const Vec3 point = iPivot + iTurn.cross(iVelocity) / w2;
  FreeMotion m;
  m.type = std::abs(pitch) > kPitchZero ? FreeMotion::Type::Screw : FreeMotion::Type::Rotation;
  m.pitch = m.type == FreeMotion::Type::Screw ? pitch : 0.0;
  const Vec3 dir = iTurn.normalized();
  for (int i = 0; i < 3; ++i) {
    m.point[i] = point[i];
    m.direction[i] = dir[i];
  }
  return m;
}

// Splits the span of the motions (6 x q) into its translations, those whose turn is zero, and turns.
std::vector<FreeMotion> MotionsOfSpan(const Eigen::MatrixXd& iMotions, const Vec3& iPivot) {
  std::vector<FreeMotion> out;
  // No motion is left at all: the decomposition of an empty span is not defined.
  if (iMotions.cols() == 0) return out;
  Eigen::JacobiSVD<Eigen::MatrixXd> all(iMotions, Eigen::ComputeFullU);
  const int rank = RankOf(all.singularValues());
  if (rank == 0) return out;
  const Eigen::MatrixXd basis = all.matrixU().leftCols(rank);  // 6 x rank
  Eigen::JacobiSVD<Eigen::MatrixXd> turns(basis.topRows(3), Eigen::ComputeFullV);
  const int turnRank = RankOf(turns.singularValues());
  const Eigen::MatrixXd v = turns.matrixV();
  for (int k = turnRank; k < rank; ++k) out.push_back(TranslationAlong((basis * v.col(k)).tail<3>()));
  for (int k = 0; k < turnRank; ++k) {
    const Eigen::VectorXd t = basis * v.col(k);
    out.push_back(TurnOf(t.head<3>(), t.tail<3>(), iPivot));
  }
  return out;
}

}  // namespace

// A basis of the motions left to the unit: the null space of the hard rows, read on the unit's dofs,
// each as a twist (turn w, velocity v of the pivot). Pure translations come first.
std::vector<FreeMotion> Problem::DegreesOfFreedom(UnitId iUnit) {
  if (iUnit < 0 || iUnit >= UnitCount()) return {};
  Impl& p = *_impl;
  p.PrepareAnalyses();
  const UnitId carrier = core::CarrierOf(iUnit, p.units);
  if (!p.IsLinked(carrier)) return {};
  const UnitData& unit = p.units[carrier];
  if (unit.kind == UnitKind::Scalar) return {};
  const int own = core::OwnDofCount(unit);
  const Impl::NullSpaces& spaces = NullSpacesOf(p, p.unitComponent[carrier], false);
  const Eigen::MatrixXd mine =
      spaces.dense ? Eigen::MatrixXd(spaces.right.middleRows(spaces.offset[carrier], own))
                   : SparseMotionsOf(Linearise(p, p.unitComponent[carrier]), spaces.offset[carrier], own);
  const Vec3 pivot =
      core::IsRigidKind(unit.kind) ? Vec3(unit.rotation * unit.pivot + unit.translation) : unit.origin;
  return MotionsOfSpan(TwistsOfDofs(unit, own) * mine, pivot);
}

bool Problem::IsDetermined(UnitId iScalar) {
  if (iScalar < 0 || iScalar >= UnitCount()) return false;
  Impl& p = *_impl;
  p.PrepareAnalyses();
  if (p.units[iScalar].kind != UnitKind::Scalar || !p.IsLinked(iScalar)) return false;
  const int component = p.unitComponent[iScalar];
  const Impl::NullSpaces& spaces = NullSpacesOf(p, component, false);
  const int offset = spaces.offset[iScalar];
  if (spaces.dense) return spaces.right.cols() == 0 || spaces.right.row(offset).norm() <= kMotionRank;
  if (spaces.matched) return spaces.matched->Determined(offset);
  return SparseMotionsOf(Linearise(p, component), offset, 1).cols() == 0;
}

}  // namespace tvs
