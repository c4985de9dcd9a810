// The solver's own records of the entities it holds, and the model that YaxConstraintSolver drives.
// The face reads each entity once into these records, states the problem to the numerical core in
// its terms, and writes the core's answers back through the entities' callbacks.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "YaxCSConstraint.h"
#include "YaxCSConstraintDescr.h"
#include "YaxCSEntity.h"
#include "core/TvsProblem.h"

namespace torvane::solver {

class SolverModel;

enum class NodeKind : unsigned char { Leaf, Sketch, RigidSet, Variable, Constraint, Pattern, Equation };

// The kinds of leaves that the pair table and the translation into residuals distinguish.
// 2D leaves count as their 3D kinds, and a sketch as a plane.
enum class LeafKind : unsigned char {
  None,
  Point,
  Line,
  Circle,
  Plane,
  Cylinder,
  Cone,
  Sphere,
  Torus,
  Curve,
  Surface
};

LeafKind LeafKindOf(YaxTezType iType);
bool IsSupported(YaxTezType iConstraint, LeafKind iFirst, LeafKind iSecond, LeafKind iThird);

// A leaf's place as read at its start: origin, unit direction, sizes, and a sketch's frame.
struct StartPlace {
  tvs::LeafState state;
  double u[3] = {1, 0, 0};
  double v[3] = {0, 1, 0};
};

// What has been told to the caller about an entity since its start place: the total motion and
// the sizes, so that each callback is an increment and what did not change is never called.
struct Written {
  tvs::Motion total;
  double sizes[2] = {0, 0};
  double value = 0.0;
  bool moved = false;
};

// What only geometry and variables carry: where they started, the move asked of them, and what has
// been told. Statements, most of the nodes, carry none.
struct Placement {
  StartPlace start;
  tvs::Motion move;
  Written written;
  Written beforeRun;
};

}  // namespace torvane::solver

struct YaxCSNode {
  torvane::solver::SolverModel* owner = nullptr;
  YaxCSEntity* entity = nullptr;  // null once erased or deleted: the node is then inactive
  torvane::solver::NodeKind kind = torvane::solver::NodeKind::Leaf;
  YaxTezType type = YaxTezType::Nothing;
  int order = 0;

  // Geometry.
  bool read = false;
  YaxCSNode* sketch = nullptr;      // a 2D leaf's sketch, found at reading
  std::vector<YaxCSNode*> sets;     // a leaf's sets (two weld them)
  std::vector<YaxCSNode*> members;  // a set's members in order of addition
  bool fixed = false;
  double fixationRank = 0.0;  // > 0: a soft fixation of that rank
  bool stiffFixed = false;    // fixed by a stiffness that is not positive
  bool hasMove = false;       // the move is the placement's
  int sizeGoalCount = 0;
  double sizeGoals[2] = {0, 0};

  // Variables.
  double startValue = 0.0;
  bool hasTarget = false;
  double target = 0.0;
  bool measured = false;  // free and bound to a dimension

  // Constraints, patterns and equations.
  std::vector<YaxCSNode*> args;   // constraint arguments, pattern leaves (line first), equation variables
  YaxCSNode* variable = nullptr;  // a dimension's bound variable
  double constraintRank = 0.0;    // > 0: soft of that rank
  double springRank = 0.0;        // > 0: a spring of that rank
  double leadingSoftness = 1.0;

  // The core's ids in the problem being solved.
  tvs::UnitId unit = tvs::kInvalid;
  tvs::UnitId planeUnit = tvs::kInvalid;         // a sketch's plane leaf, riding on its body unit
  tvs::ConstraintId constraint = tvs::kInvalid;  // the statement's constraint in that problem
  bool stated = false;                           // a statement node that the last stated problem holds

  // Results.
  bool changedByRun = false;
  int moveStatus = 0;
  int status = 0;
  std::vector<YaxCSGeomConstraint::HelpData> helpBeforeRun;

  // Geometry and variables get their placement on first use; read through a const node, one that
  // has none answers a shared default.
  const torvane::solver::Placement& Placed() const { return _placement ? *_placement : kUnplaced; }
  torvane::solver::Placement& Placed() {
    if (!_placement) _placement = std::make_unique<torvane::solver::Placement>();
    return *_placement;
  }
  bool HasPlacement() const { return _placement != nullptr; }

  bool IsActive() const { return entity != nullptr; }
  bool IsFixed() const { return fixed || stiffFixed; }
  static void Bind(YaxCSEntity& ioEntity, YaxCSNode* iNode) { ioEntity._node = iNode; }

 private:
  std::unique_ptr<torvane::solver::Placement> _placement;
  static inline const torvane::solver::Placement kUnplaced{};
};

namespace torvane::solver {

// A constraint node always holds a geometric constraint; dimensions are told by their type.
inline YaxCSGeomConstraint* GeometricOf(const YaxCSNode& iNode) {
  return iNode.kind == NodeKind::Constraint && iNode.entity ? static_cast<YaxCSGeomConstraint*>(iNode.entity)
                                                            : nullptr;
}
inline bool IsDimensionType(YaxTezType iType) {
  switch (iType) {
    case YaxTezType::Distance:
    case YaxTezType::Angle:
    case YaxTezType::Radius:
    case YaxTezType::MajorRadius:
    case YaxTezType::MinorRadius:
    case YaxTezType::ApexAngle: return true;
    default: return false;
  }
}
inline const YaxCSGeomDimConstraint* DimensionOf(const YaxCSNode& iNode) {
  return GeometricOf(iNode) && IsDimensionType(iNode.type)
             ? static_cast<const YaxCSGeomDimConstraint*>(iNode.entity)
             : nullptr;
}

// What the analyses follow between nodes, indexed once per structure so that a query costs what it
// reaches: the connected components of the active nodes, and the arcs from each leading argument of
// a constraint to its other arguments, with the classes of nodes that lie on loops of arcs together.
struct LinkIndex {
  struct Arc {
    const YaxCSNode* from;
    const YaxCSNode* to;
    const YaxCSNode* constraint;
  };
  std::vector<int> component;                      // by node order; -1 for an inactive node
  std::vector<std::vector<YaxCSEntity*>> members;  // by component, in order of addition
  std::vector<std::vector<Arc>> arcsFrom;          // by node order, in order of the constraints
  std::vector<int> loopClass;                      // by node order: strongly connected through arcs
};

class SolverModel {
 public:
  SolverModel() = default;
  ~SolverModel();

  double linearTolerance = 1e-3;
  double angularTolerance = 1e-6;
  int checkUnsolvable = 0;

  // Registry.
  YaxCSNode* NodeOf(const YaxCSEntity* iEntity) const;
  YaxCSNode* Register(YaxCSEntity& iEntity, NodeKind iKind);
  void Forget(YaxCSNode& ioNode);
  const std::vector<YaxCSNode*>& Nodes() const { return _nodes; }
  void MarkChanged() {
    _structureChanged = true;
    _mentionsCurrent = false;
    _linksCurrent = false;
    _allRead = false;
  }
  // A constraint's leading arguments changed: only what the analyses follow is stale.
  void MarkLeadersChanged() { _linksCurrent = false; }
  // Reads the start place of every node not yet read; nothing to do until the structure changes.
  void ReadStartPlaces();
  // A variable bound to a constraint before the constraint is added, handed over when it is.
  void BindLater(const YaxCSEntity* iConstraint, YaxCSNode* iVariable);
  YaxCSNode* TakeLaterBinding(const YaxCSEntity* iConstraint);

  // Solving and results.
  int Run();
  int UndoRun();
  bool satisfied = true;
  bool initiallySatisfied = true;
  bool hasRun = false;
  int lastCode = 0;

  // The problem as last stated to the core; rebuilt when the structure changed.
  tvs::Problem& Problem();
  // The node that each of the core's constraints states.
  YaxCSNode* NodeOfConstraint(tvs::ConstraintId iId) const {
    return iId >= 0 && iId < static_cast<int>(_byConstraint.size()) ? _byConstraint[iId] : nullptr;
  }
  // The problem of the last run or query, as it stands; null before any.
  tvs::Problem* LastProblem() const { return _problem.get(); }
  bool ProblemIsCurrent() const { return _problem && !_structureChanged; }
  void EnsureProblem();

  // Automatic constraining patterns.
  struct AutoPattern {
    int type = 0;
    int filter1 = 1;
    int filter2 = 1;
    bool couples = false;
    std::vector<YaxCSEntity*> firsts;
    std::vector<YaxCSEntity*> seconds;
  };
  std::vector<AutoPattern> autoPatterns;
  int autoWeightType = 0;

 private:
  void BuildProblem();
  void MeasureBoundVariables();
  void AddUnits(tvs::Problem& problem);
  void AddVariableUnit(tvs::Problem& problem, YaxCSNode& node);
  void AttachMembershipsAndFixings(tvs::Problem& problem);
  void StateRelations(tvs::Problem& problem);
  void MarkPatternHolds(tvs::Problem& problem, const YaxCSNode& pattern);
  void StateRequests();
  void StateHingesAndLeaders();
  void WriteBack();
  void PatternMotions(std::vector<std::optional<tvs::Motion>>& ioTotals) const;
  bool AnyChangedByRun() const;

 public:
  // The hard constraints hold at the present places (after a run) or the start places (before).
  bool HardConstraintsHold(bool iAfterRun) const;
  static bool ArgumentsLive(const YaxCSNode& iNode);
  bool NoUnknown(const YaxCSNode& iNode) const;
  // The statements that name a node as an argument or as their variable, each once, in order of
  // addition; indexed once per structure, so that the statuses of all nodes cost their degrees.
  const std::vector<const YaxCSNode*>& StatementsOn(const YaxCSNode& iNode) const;
  const LinkIndex& Links() const;

 private:
  // Nodes live in blocks that never move, so that entities may point to them; the blocks grow with
  // the model, so that a small solver stays small and a large one makes few allocations.
  std::vector<std::unique_ptr<YaxCSNode[]>> _blocks;
  std::size_t _blockSize = 0;
  std::size_t _blockUsed = 0;
  std::vector<YaxCSNode*> _nodes;
  std::vector<YaxCSNode*> _byConstraint;
  std::vector<std::pair<const YaxCSEntity*, YaxCSNode*>> _laterBindings;  // in order of binding
  std::unique_ptr<tvs::Problem> _problem;
  bool _structureChanged = true;
  mutable std::vector<std::vector<const YaxCSNode*>> _mentions;
  mutable bool _mentionsCurrent = false;
  mutable LinkIndex _links;
  mutable bool _linksCurrent = false;
  bool _allRead = false;
};

}  // namespace torvane::solver
