/*
 * Solves a set of analytic cycles one after another by a depth-first search, feeding the angles
 * found in one cycle to the next. The stack _nodes holds the path from the root to the head: each
 * node is a solved cycle with all its solutions and the row now in use. Known angles and remaining
 * cycles are derived from that stack, so after a dead end it is enough to move a node to its next
 * row, or drop it, and rebuild. Calling SolveAnalyticCycleTree again on a tree that still has
 * nodes looks for the next combination.
 */
#include "analytic/YaxVarAnalyticTreeSolve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxMathPoint.h"
#include "YaxNoxOutput.h"
#include "analytic/YaxVarConcurrentCycleApex.h"
#include "carton/YaxVariationalBend.h"
#include "cycles/YaxVariationalSheetCartonCycleImpl.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * kPi;
// Answers of an analytic cycle's Solve that the tree acts on.
constexpr int kCycleNoSolution = YaxVarConcurrentSolve_NoSolution;
constexpr int kCycleTooFewInputs = YaxVarConcurrentSolve_TooFewInputs;
constexpr int kCycleUnderSpecified = 6;
constexpr int kCycleTooManyOrientations = YaxVarConcurrentSolve_TooManyOrientations;
constexpr int kCycleSeveralSolutions = YaxVarConcurrentSolve_SeveralSolutions;
// What the owning sheet-carton cycle reports then.
constexpr int kOwnerOverDefined = YaxVarSheetCartonCycle_OverDefined;
constexpr int kOwnerTooManyOrientations = YaxVarSheetCartonCycle_TooManyOrientations;
constexpr int kOwnerSeveralSolutions = YaxVarSheetCartonCycle_SeveralSolutions;

}  // namespace

// The list, the values and the positions grow together, and a position is a zero-based index into
// values. emplace ignores a bend that is there already, so Find keeps answering with the value
// added first.
void YaxVarAnalyticTreeSolve::KnownAngles::Add(YaxVariationalBend* iBend, double iValue) {
  bends.Append(iBend);
  values.push_back(iValue);
  positions.emplace(iBend, bends.Size() - 1);
}

int YaxVarAnalyticTreeSolve::KnownAngles::Find(const YaxVariationalBend* iBend) const {
  const auto found = positions.find(iBend);
  return found == positions.end() ? -1 : found->second;
}

YaxVarAnalyticTreeSolve::YaxVarAnalyticTreeSolve(YaxVariationalCartonModel* iModel,
                                                 const YaxListPtrYaxVarAnalyticCycle& iCycles,
                                                 const YaxListPtrYaxVariationalBend& iInputBends,
                                                 const std::vector<double>& iInputValues,
                                                 const YaxListPtrYaxVariationalBend& iOrientedBends)
    : _allCycles(iCycles),
      _inputBends(iInputBends),
      _inputValues(iInputValues),
      _orientedBends(iOrientedBends),
      _remainingCycles(iCycles),
      _model(iModel) {}

YaxVarAnalyticTreeSolve::~YaxVarAnalyticTreeSolve() = default;

// The cycles come in the order in which they were solved, root first.
void YaxVarAnalyticTreeSolve::GetSolvedCycles(YaxListPtrYaxVarAnalyticCycle& oCycles) const {
  oCycles.clear();
  for (const SolveTreeNode& node : _nodes) oCycles.push_back(node.cycle);
}

// The known angles are the inputs and, for each node from the head back to the root, the current
// row of its solutions, taken for the bends that are not known yet.
void YaxVarAnalyticTreeSolve::RebuildTreeState(KnownAngles& oKnown) {
  // Everything starts afresh, so cycles whose nodes were dropped by a back-track become available
  // again.
  _remainingCycles = _allCycles;
  oKnown = KnownAngles();
  // The inputs go in before any solution and therefore win over a value that a node has for the
  // same bend.
  for (int i = 1; i <= _inputBends.Size(); ++i)
    oKnown.Add(_inputBends[i], _inputValues[static_cast<size_t>(i - 1)]);
  oKnown.openOriented = _orientedBends;
  for (auto node = _nodes.rbegin(); node != _nodes.rend(); ++node) {
    if (node->cycle == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pCycle", __FILE__, __LINE__);
      continue;
    }
    YaxListPtrYaxVariationalBend active;
    node->cycle->GetActiveBends(active);
    std::erase(_remainingCycles, node->cycle);
    // A cycle that kept no solution has no row to read; the next back-track drops its node.
    if (node->currentRow >= node->solutions.GetNumberOfRows()) continue;
    const int columns = node->solutions.GetNumberOfColumns();
    // A solution has one column per active bend, in the order of GetActiveBends. If the counts
    // differ, the node is reported and gives no angles, though its cycle still counts as solved.
    if (columns != active.Size()) {
      YaxSysCheckFailure("ExpressionCheck:n == listOfActiveBends.Size()", __FILE__, __LINE__);
      continue;
    }
    for (int j = 1; j <= columns; ++j) {
      if (oKnown.Find(active[j]) >= 0) continue;
      int sign = 1;
      YaxVariationalBend* equivalent = active[j]->GetEquivalentBend(&sign);
      oKnown.Add(equivalent, sign * node->solutions.GetCoef(node->currentRow, j - 1));
    }
  }
  // An orientation is of use only while the angle is open, so bends that are known by now leave
  // the list. Walking backwards keeps the positions still to be visited valid after a removal.
  for (int i = oKnown.openOriented.Size(); i >= 1; --i)
    if (oKnown.Find(oKnown.openOriented[i]) >= 0) oKnown.openOriented.RemovePosition(i);
}

namespace {

// How well the known angles determine one cycle; larger counts are better.
struct Determination {
  int known = 0;
  int nonFlat = 0;
  int oriented = 0;
  double flatness = 0.0;
};

}  // namespace

// Picks the remaining cycle that the known angles determine best. The number of known angles comes
// first; the other counts only decide between cycles that are equal in it.
YaxVarAnalyticCycle* YaxVarAnalyticTreeSolve::ChooseNextAnalyticCycle(const KnownAngles& iKnown) const {
  const double tolerance = _model->GetAngleTestTolerance();
  const std::unordered_set<const YaxVariationalBend*> open(iKnown.openOriented.begin(),
                                                           iKnown.openOriented.end());
  std::vector<Determination> counts;
  for (YaxVarAnalyticCycle* cycle : _remainingCycles) {
    YaxListPtrYaxVariationalBend active;
    cycle->GetActiveBends(active);
    Determination d;
    for (YaxVariationalBend* bend : active) {
      int sign = 1;
      YaxVariationalBend* equivalent = bend->GetEquivalentBend(&sign);
      if (open.contains(equivalent)) ++d.oriented;
      const int position = iKnown.Find(equivalent);
      if (position < 0) continue;
      ++d.known;
      const double known = iKnown.values[static_cast<size_t>(position)];
      const double v = sign == 1 ? known : known + kPi;
      // An angle near 0 or a full turn counts as flat, one near pi does not.
      if (std::fabs(v) > tolerance && std::fabs(std::fabs(v) - kTwoPi) > tolerance) ++d.nonFlat;
      // This is the distance to the nearest of 0, pi and 2 pi, never less than the tolerance: an
      // angle of 3.0 gives about 0.14, one of 1.5 gives 1.5.
      d.flatness =
          std::max(tolerance,
                   std::min({std::fabs(v), std::fabs(std::fabs(v) - kTwoPi), std::fabs(std::fabs(v) - kPi)}));
    }
    // A cycle of n bends closes with n - 3 of them given; counts beyond that are what decides.
    const int freedom = std::max(active.Size() - 3, 0);
    // With 4 active bends and 1 known the surplus is 1 - 1 = 0; with 5 active and 3 known it is 3
    // - 2 = 1, and the second cycle is preferred. A negative value means that angles are still
    // lacking.
    d.known -= freedom;
    d.nonFlat -= freedom;
    counts.push_back(d);
  }
  if (counts.empty()) return nullptr;
  int mostKnown = counts.front().known;
  for (const Determination& d : counts) mostKnown = std::max(mostKnown, d.known);
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(counts.size()); ++i) {
    const Determination& d = counts[static_cast<size_t>(i)];
    if (d.known != mostKnown) continue;
    if (chosen < 0) {
      chosen = i;
      continue;
    }
    const Determination& best = counts[static_cast<size_t>(chosen)];
    // More oriented bends can win even against a cycle with more non-flat angles, as the second
    // test does not look at those. On a complete tie the cycle met first stays, so the order of
    // the remaining cycles matters.
    if (d.nonFlat > best.nonFlat || (d.oriented > best.oriented && d.flatness > tolerance) ||
        (d.nonFlat == best.nonFlat && d.oriented == best.oriented && d.flatness > best.flatness))
      chosen = i;
  }
  return _remainingCycles[static_cast<size_t>(chosen)];
}

// Moves the deepest node that has an untried row to that row and drops the nodes above it. With a
// root at row 0 of 2 and a head at its only row, the head goes and the root moves to row 1. An
// empty stack afterwards means that all combinations are used up.
void YaxVarAnalyticTreeSolve::BacktrackSolveTree() {
  while (!_nodes.empty()) {
    SolveTreeNode& head = _nodes.back();
    // A node without solutions fails this test too, since 0 < -1 is false, and is dropped.
    if (head.currentRow < head.solutions.GetNumberOfRows() - 1) {
      ++head.currentRow;
      YaxNoxOutput& out = YaxNoxOutput::GetOut();
      const int depth = static_cast<int>(_nodes.size()) - 1;
      out << "Backtraking, node " << depth << " new solution = (";
      for (int j = 0; j < head.solutions.GetNumberOfColumns(); ++j)
        out << head.solutions.GetCoef(head.currentRow, j) << " ";
      out << ")."
          << "\n"
          << " on remonte au noeud " << depth << "\n";
      return;
    }
    _nodes.pop_back();
  }
}

// Translates the known angles into the cycle's own bends. A known bend goes to the inputs and is
// then not offered as oriented; bends that are neither are left for the cycle to find. The answer
// tells whether a curved bend is among the active ones.
bool YaxVarAnalyticTreeSolve::BuildCycleInputs(const YaxVarAnalyticCycle& iCycle, const KnownAngles& iKnown,
                                               YaxListPtrYaxVariationalBend& oInputs,
                                               std::vector<double>& oValues,
                                               YaxListPtrYaxVariationalBend& oOriented) const {
  const std::unordered_set<const YaxVariationalBend*> open(iKnown.openOriented.begin(),
                                                           iKnown.openOriented.end());
  YaxListPtrYaxVariationalBend active;
  iCycle.GetActiveBends(active);
  bool curved = false;
  for (YaxVariationalBend* bend : active) {
    int sign = 1;
    YaxVariationalBend* equivalent = bend->GetEquivalentBend(&sign);
    if (const int position = iKnown.Find(equivalent); position >= 0) {
      const double known = iKnown.values[static_cast<size_t>(position)];
      oInputs.Append(bend);
      oValues.push_back(sign == 1 ? known : _model->NormalizeCartonAngle(kPi + known));
    } else if (open.contains(equivalent)) {
      oOriented.Append(bend);
    }
    curved = curved || equivalent->isCurvedBend();
  }
  return curved;
}

// A curved fold enters a concurrent cycle with the angle it shows at the cycle's apex.
void YaxVarAnalyticTreeSolve::AddCurvedBendAnglesAtApex(const YaxVarAnalyticCycle& iCycle,
                                                        YaxListPtrYaxVariationalBend& ioInputs,
                                                        std::vector<double>& ioValues) const {
  YaxMathPoint apex;
  iCycle.GetApex(apex);
  YaxListPtrYaxVariationalBend active;
  iCycle.GetActiveBends(active);
  for (YaxVariationalBend* bend : active) {
    double angle = 0.0;
    // A curved bend that gives no angle at this apex is left out of the inputs and does not stop
    // the solve.
    if (!bend->isCurvedBend() || GetCurvedBendAngleAtApex(*bend, apex, angle) < 0) continue;
    ioInputs.Append(bend);
    ioValues.push_back(angle);
  }
}

void YaxVarAnalyticTreeSolve::PushNode(YaxVarAnalyticCycle* iCycle) {
  SolveTreeNode node;
  node.cycle = iCycle;
  // When the cycle hands out no matrix, the node keeps its default one. The node is pushed anyway,
  // because it marks the cycle as dealt with.
  if (std::unique_ptr<YaxMathMxNFullMatrix> solutions = iCycle->GetAllSolutions())
    node.solutions = *solutions;
  _nodes.push_back(std::move(node));
}

void YaxVarAnalyticTreeSolve::SetOwnerStatus(const YaxVarAnalyticCycle& iCycle, int iStatus) const {
  if (auto* owner = YaxVariationalSheetCartonCycleImpl::OfModel(*_model, iCycle.GetOwnerCycleIndex()))
    owner->SetStatus(iStatus);
}

// A bend shared by several nodes ends with the value of the node nearest the root, written last.
void YaxVarAnalyticTreeSolve::WriteCurrentRows() const {
  // Running from head to root makes the later write win, which agrees with the root being the
  // first to supply its angles.
  for (auto node = _nodes.rbegin(); node != _nodes.rend(); ++node) {
    if (node->currentRow >= node->solutions.GetNumberOfRows()) continue;
    YaxListPtrYaxVariationalBend bends;
    node->cycle->GetBends(bends);
    int column = 0;
    for (YaxVariationalBend* bend : bends) {
      if (!bend->IsActive()) continue;
      // A curved bend is not written but still uses up a column, whereas an inactive bend has
      // none. For an active, an inactive, a curved and another active bend, the last one reads
      // column 2.
      if (!bend->isCurvedBend() && column < node->solutions.GetNumberOfColumns())
        bend->SetAnalyticAngle(node->solutions.GetCoef(node->currentRow, column));
      ++column;
    }
  }
}

int YaxVarAnalyticTreeSolve::SolveAnalyticCycleTree() {
  KnownAngles known;
  // Nodes are left from an earlier call, so the caller wants another solution. The back-track must
  // come before the loop, and the rebuild as well, because the loop runs on the remaining cycles
  // and would not solve the dropped ones again.
  if (!_nodes.empty()) {
    BacktrackSolveTree();
    if (_nodes.empty()) return kNoSolution;
    RebuildTreeState(known);
  }
  while (!_remainingCycles.empty()) {
    // Leaving here with cycles unsolved gives kNoSolution, but the angles found so far are still
    // written.
    if (!_model->IsSolutionValid()) break;
    // The last round may have pushed a node or back-tracked, and either one changes which angles
    // are known.
    RebuildTreeState(known);
    YaxVarAnalyticCycle* cycle = ChooseNextAnalyticCycle(known);
    if (cycle == nullptr) break;
    YaxListPtrYaxVariationalBend inputs;
    std::vector<double> values;
    YaxListPtrYaxVariationalBend oriented;
    if (BuildCycleInputs(*cycle, known, inputs, values, oriented) && cycle->GetType() == varCONCURRENT)
      AddCurvedBendAnglesAtApex(*cycle, inputs, values);
    const int status = cycle->Solve(inputs, values, oriented, 0);
    // More back-tracking is not tried here: the method returns at once, with the stack kept and no
    // angle written.
    if (status == kCycleTooFewInputs) return kTooFewInputs;
    if (status == kCycleUnderSpecified || status == kCycleTooManyOrientations) {
      SetOwnerStatus(*cycle,
                     status == kCycleTooManyOrientations ? kOwnerTooManyOrientations : kOwnerOverDefined);
      return kUnderSpecified;
    }
    if (status == kCycleNoSolution) {
      // The failure may come from the row chosen in an earlier cycle, so another row is tried
      // there. This cycle is still among the remaining ones and gets its turn again after the
      // rebuild. With no node left there is nothing to vary.
      BacktrackSolveTree();
      if (_nodes.empty()) return kNoSolution;
      continue;
    }
    // Several solutions are no obstacle: the owner is told, the search goes on with one row, and
    // back-tracking can reach the others.
    if (status == kCycleSeveralSolutions) SetOwnerStatus(*cycle, kOwnerSeveralSolutions);
    PushNode(cycle);
    // The loop condition is tested before the next rebuild, so the cycle has to leave the list
    // here already.
    std::erase(_remainingCycles, cycle);
  }
  // An empty set of cycles counts as solved.
  const int result = _remainingCycles.empty() ? kSolved : kNoSolution;
  WriteCurrentRows();
  return result;
}
