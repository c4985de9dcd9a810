// Analyses at the present place: components, redundancy, degrees of freedom, and motions to report.
#include "core/ProblemImpl.h"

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

// Up to this many dofs a component is analysed on dense matrices; above it on sparse ones.
constexpr int kDenseAnalysisDofs = 600;
constexpr double kRank = 1e-9;

// The linearised hard constraints of a component, scaled as the solver scales them: dense for a
// small component, sparse (j empty) for a large one.
struct Linearised {
  Eigen::MatrixXd j;
  Eigen::SparseMatrix<double> sparse;
  std::vector<ConstraintId> rowOwner;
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
  std::unique_ptr<SparseQR> qr;  // of the padded a; null when a has no entry
  Eigen::Index rows = 0;         // of the padded a

  // A basic least-squares solution x of a x = r, for r in the range of a (p values).
  Eigen::VectorXd Solve(const Eigen::VectorXd& iR, Eigen::Index iCols) const {
    if (!qr) return Eigen::VectorXd::Zero(iCols);
    Eigen::VectorXd padded = Eigen::VectorXd::Zero(rows);
    padded.head(iR.size()) = iR;
    return qr->solve(padded);
  }
};
RangeSplit CombinationsInRange(Eigen::SparseMatrix<double> a, Eigen::MatrixXd b) {
  RangeSplit split;
  split.rows = std::max(a.rows(), a.cols());
  if (split.rows > a.rows()) {
    const Eigen::Index old = b.rows();
    a.conservativeResize(split.rows, a.cols());
    b.conservativeResize(split.rows, Eigen::NoChange);
    b.bottomRows(split.rows - old).setZero();
  }
  Eigen::MatrixXd rotated = b;
  a.makeCompressed();
  if (a.nonZeros() > 0) {
    double largest = 0.0;
    for (int c = 0; c < a.outerSize(); ++c) largest = std::max(largest, a.col(c).norm());
    split.qr = std::make_unique<SparseQR>();
    split.qr->setPivotThreshold(kRank * largest);
    split.qr->compute(a);
    split.rank = static_cast<int>(split.qr->rank());
    rotated = split.qr->matrixQ().transpose() * b;
  }
  const Eigen::MatrixXd rest = rotated.bottomRows(split.rows - split.rank);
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

// The rows of a sparse matrix with the given indices, in that order.
Eigen::SparseMatrix<double> RowsOf(const Eigen::SparseMatrix<double>& iM, const std::vector<int>& iRows) {
  Eigen::SparseMatrix<double> pick(static_cast<Eigen::Index>(iRows.size()), iM.rows());
  std::vector<Eigen::Triplet<double>> ones;
  for (size_t i = 0; i < iRows.size(); ++i) ones.emplace_back(static_cast<int>(i), iRows[i], 1.0);
  pick.setFromTriplets(ones.begin(), ones.end());
  return pick * iM;
}

// On a large component: how many of c's rows the others do not imply, and the others' rows that the
// implied combinations of c's rows rest on.
int SparseAddedRank(const Linearised& iLin, const std::vector<int>& iMine, const std::vector<int>& iOthers,
                    std::vector<int>* oSupport) {
  const Eigen::SparseMatrix<double> others = RowsOf(iLin.sparse, iOthers).transpose();
  const Eigen::MatrixXd mine = Eigen::MatrixXd(RowsOf(iLin.sparse, iMine)).transpose();
  const RangeSplit split = CombinationsInRange(others, mine);
  if (oSupport)
    for (int k = 0; k < split.within.cols(); ++k) {
      const Eigen::VectorXd y = split.Solve(mine * split.within.col(k), others.cols());
      const double largest = y.lpNorm<Eigen::Infinity>();
      for (int i = 0; i < y.size(); ++i)
        if (std::abs(y[i]) > 1e-7 * largest) oSupport->push_back(iOthers[i]);
    }
  return static_cast<int>(iMine.size() - split.within.cols());
}

int Rank(const Eigen::MatrixXd& m) {
  if (m.rows() == 0 || m.cols() == 0) return 0;
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(m);
  qr.setThreshold(kRank);
  return static_cast<int>(qr.rank());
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
  _impl->BuildComponents();
  return _impl->unitComponent[iUnit];
}

int Problem::ComponentOfConstraint(ConstraintId iConstraint) const {
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return kInvalid;
  _impl->BuildComponents();
  return _impl->constraintComponent[iConstraint];
}

std::vector<UnitId> Problem::UnitsOfComponent(int iComponent) const {
  _impl->BuildComponents();
  std::vector<UnitId> out;
  for (size_t u = 0; u < _impl->units.size(); ++u)
    if (_impl->unitComponent[u] == iComponent) out.push_back(static_cast<UnitId>(u));
  return out;
}

std::vector<ConstraintId> Problem::ConstraintsOfComponent(int iComponent) const {
  _impl->BuildComponents();
  std::vector<ConstraintId> out;
  for (size_t c = 0; c < _impl->constraints.size(); ++c)
    if (_impl->constraintComponent[c] == iComponent && !_impl->constraints[c].internal)
      out.push_back(static_cast<ConstraintId>(c));
  return out;
}

namespace {

// A constraint that the others wholly imply is in conflict with them when it alone is broken.
Implication WhollyOrConflict(const Problem::Impl& p, ConstraintId iConstraint, int component) {
  bool othersHold = true;
  for (size_t c = 0; c < p.constraints.size(); ++c)
    if (static_cast<int>(c) != iConstraint && p.constraintComponent[c] == component &&
        p.constraints[c].active && p.constraints[c].priority.strength == Strength::Hard &&
        p.Discrepancy(p.constraints[c]) > 1.0)
      othersHold = false;
  const bool holds = p.Discrepancy(p.constraints[iConstraint]) <= 1.0;
  return holds || !othersHold ? Implication::Wholly : Implication::Conflict;
}

}  // namespace

// The rank that c adds to the other hard constraints tells how much of it they imply; the rows of the
// others that share a left null vector with c's rows are what it depends on.
Implication Problem::Redundancy(ConstraintId iConstraint, std::vector<ConstraintId>* oDependsOn) {
  if (oDependsOn) oDependsOn->clear();
  if (iConstraint < 0 || iConstraint >= ConstraintCount()) return Implication::Independent;
  Impl& p = *_impl;
  p.ResolveSigns();
  p.ComputePivots();
  p.BuildComponents();
  const int component = p.constraintComponent[iConstraint];
  if (component < 0) return Implication::Independent;
  const Priority saved = p.constraints[iConstraint].priority;
  p.constraints[iConstraint].priority = Priority::Hard();
  const Linearised lin = Linearise(p, component);
  p.constraints[iConstraint].priority = saved;
  std::vector<int> mine, others;
  for (size_t i = 0; i < lin.rowOwner.size(); ++i)
    (lin.rowOwner[i] == iConstraint ? mine : others).push_back(static_cast<int>(i));
  if (mine.empty()) return Implication::Independent;
  if (!lin.Dense()) {
    std::vector<int> support;
    const int added = SparseAddedRank(lin, mine, others, oDependsOn ? &support : nullptr);
    if (added == static_cast<int>(mine.size())) return Implication::Independent;
    if (oDependsOn) {
      for (int row : support)
        if (!p.constraints[lin.rowOwner[row]].internal) oDependsOn->push_back(lin.rowOwner[row]);
      std::sort(oDependsOn->begin(), oDependsOn->end());
      oDependsOn->erase(std::unique(oDependsOn->begin(), oDependsOn->end()), oDependsOn->end());
    }
    return added > 0 ? Implication::Partly : WhollyOrConflict(p, iConstraint, component);
  }
  Eigen::MatrixXd a(others.size(), lin.dofs), all(lin.j.rows(), lin.dofs);
  for (size_t i = 0; i < others.size(); ++i) a.row(static_cast<int>(i)) = lin.j.row(others[i]);
  for (size_t i = 0; i < others.size(); ++i) all.row(static_cast<int>(i)) = lin.j.row(others[i]);
  for (size_t i = 0; i < mine.size(); ++i) all.row(static_cast<int>(others.size() + i)) = lin.j.row(mine[i]);
  const int added = Rank(all) - Rank(a);
  if (added == static_cast<int>(mine.size())) return Implication::Independent;
  if (oDependsOn && all.rows() > 0) {
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(all);
    qr.setThreshold(kRank);
    const int r = static_cast<int>(qr.rank());
    const Eigen::MatrixXd q = qr.householderQ();
    const Eigen::MatrixXd left = q.rightCols(all.rows() - r);
    const Eigen::MatrixXd leftMine = left.bottomRows(mine.size());
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(leftMine, Eigen::ComputeFullV);
    int rank = 0;
    for (int k = 0; k < svd.singularValues().size(); ++k)
      if (svd.singularValues()[k] > 1e-9) ++rank;
    const Eigen::MatrixXd z = left * svd.matrixV().leftCols(rank);
    for (size_t i = 0; i < others.size(); ++i) {
      const ConstraintId c = lin.rowOwner[others[i]];
      if (z.row(static_cast<int>(i)).norm() > 1e-7 && !p.constraints[c].internal &&
          (oDependsOn->empty() || oDependsOn->back() != c))
        oDependsOn->push_back(c);
    }
    std::sort(oDependsOn->begin(), oDependsOn->end());
    oDependsOn->erase(std::unique(oDependsOn->begin(), oDependsOn->end()), oDependsOn->end());
  }
  return added > 0 ? Implication::Partly : WhollyOrConflict(p, iConstraint, component);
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
  p.ResolveSigns();
  p.ComputePivots();
  p.BuildComponents();
  const UnitId carrier = core::CarrierOf(iUnit, p.units);
  if (!p.IsLinked(carrier)) return {};
  const UnitData& unit = p.units[carrier];
  if (unit.kind == UnitKind::Scalar) return {};
  const Linearised lin = Linearise(p, p.unitComponent[carrier]);
  const int own = core::OwnDofCount(unit);
  const Eigen::MatrixXd mine =
      lin.Dense() ? Eigen::MatrixXd(NullSpaceOfHardRows(lin).middleRows(lin.offset[carrier], own))
                  : SparseMotionsOf(lin, lin.offset[carrier], own);
  const Vec3 pivot =
      core::IsRigidKind(unit.kind) ? Vec3(unit.rotation * unit.pivot + unit.translation) : unit.origin;
  return MotionsOfSpan(TwistsOfDofs(unit, own) * mine, pivot);
}

}  // namespace tvs
