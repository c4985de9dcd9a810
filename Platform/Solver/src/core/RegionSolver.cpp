#include "core/RegionSolver.h"

#include "core/Lexicographic.h"
#include "core/SparseLexicographic.h"
#include "core/SparseSteps.h"
#include "core/Triangular.h"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <type_traits>

namespace tvs::core {
namespace {

constexpr int kMaxNewton = 60;
constexpr int kMaxLineSearch = 10;
constexpr int kMaxContinuationSteps = 64;
constexpr double kMinLambdaStep = 1.0 / 256.0;
constexpr double kDropBelowStep =
    1.0 / 8.0;                            // continuation steps this small drop holds before halving further
constexpr double kStepConverged = 1e-12;  // scaled step size below which a Newton loop has settled
constexpr double kRowConverged = 1e-12;   // scaled residual of a row that holds exactly
constexpr double kMaxTurn = 0.6;          // radians per Newton step, so that no branch is jumped
constexpr double kMaxTravel = 0.6;        // region sizes per Newton step
constexpr double kConflictShare = 1e-5;   // of the largest residual at a stall: the row is in conflict
constexpr double kLeftNullSupport = 1e-7;
// Of the largest pivot: hard rows below it are implied by the others. A margin over what that test
// resolves allows for rounding.
constexpr double kRedundancyThreshold = 1e-9;
constexpr double kIndependentMargin = 16.0;
constexpr double kNearMissShare = 10.0;
constexpr double kHoldReached = 1e-9;  // scaled deviation of a hold that a converged answer meets
constexpr int kMaxEscapes = 4;         // saddles left per Newton loop
// Work a sparse priority step may take, per entry of the hard rows and per dof. Regions whose
// elimination stays sparse take a few tens at most; one that fills in (a rigid lattice) takes
// hundreds, and the damped least-norm steps are then the cheaper path.
constexpr long long kSparseEffortShare = 40;
constexpr double kBendShare = 0.25;    // of the best-effort travel, by which a step may break the hard rows
constexpr double kTrustShrink = 0.25;  // of the last best-effort travel, when the requests gained poorly
constexpr double kPoorGain = 0.25;     // of the gain the linearised requests expected
constexpr double kGoodGain = 0.25;
constexpr double kFirstDamping = 1e-3;
constexpr int kMaxGuardedLoops = 3;     // per region solve: beyond, a failing region fails as it did
constexpr int kMaxGuardedSparse = 100;  // steps of the requests' guarded loop
constexpr int kRestoringSteps = 8;      // least-norm steps taking the hard rows back from a trial
constexpr double kGainablePull = 1e-9;  // scaled: a request's pull along the freedom below this is spent
constexpr int kFinishingSteps = 6;      // of a guarded Newton loop, with the holds left as they are
constexpr double kHoldBlame =
    0.1;  // a poor step whose holds' share was above this share of the requests' is theirs
constexpr double kRequestWeight =
    1e-2;  // of a request row against a hard row, in large regions  // tolerances: a violation this small may
           // yet be a least-squares answer  // a row this present in a left null vector is redundant

// One thing a stage meets or approaches: the rows of a constraint (or of rows the core makes), or a
// goal on one part of a unit.
struct Item {
  ConstraintId constraint = kInvalid;
  std::vector<Primitive> rows;  // core-made rows (a member's goal)
  UnitId unit = kInvalid;
  GoalPart part = GoalPart::Place;
  UnitState goal{};
  bool ridesSketch = false;  // a hold of a 2D leaf: its start place carried by its sketch's motion
  bool continued = false;    // a request: approached from `from` as the continuation advances
  UnitState from{};
  bool dropped = false;
};

// ExactEach gives up for good an item that a step cannot meet exactly. ExactOrNearest brings it only as
// near as that step allows and judges it again at the next: a pattern's hold that the linearisation
// cannot meet may still be met along the way, since a turned instance's chord leaves its circle's
// tangent though the held axis can follow it.
enum class Mode : std::uint8_t { LeastSquares, ExactEach, ExactThenSettle, ExactOrNearest };

// keptIfReached: an ExactOrNearest stage whose hold that the converged answer of a continuation step
// still misses is then given up whole, and that step taken again. A hinge whose face turns far is
// missed by the first linearisation alone, while one that cannot stay must not take the freedom of
// the places after it.
struct Stage {
  Mode mode;
  std::vector<int> items;
  bool keptIfReached = false;
};

// The groups of staying in place, in the order they are met: a unit's holds fall in some of them, and
// within a group they are met in the order of the units.
struct HoldGroup {
  Mode mode;
  GoalPart part;
  bool keptIfReached = false;
};
constexpr HoldGroup kHoldGroups[] = {
    {Mode::ExactOrNearest, GoalPart::Direction},    // a: pattern lines
    {Mode::ExactOrNearest, GoalPart::Place},        //    pattern lines
    {Mode::ExactOrNearest, GoalPart::Sizes},        //    pattern steps
    {Mode::ExactThenSettle, GoalPart::Sizes},       // b: surfaces
    {Mode::ExactThenSettle, GoalPart::Direction},   // c: bodies and surfaces
    {Mode::ExactOrNearest, GoalPart::Place, true},  // d: hinges
    {Mode::ExactThenSettle, GoalPart::Place},       // e: bodies and surfaces
    {Mode::ExactThenSettle, GoalPart::Sizes},       // f: curves
    {Mode::ExactThenSettle, GoalPart::Direction},   //    curves
    {Mode::ExactThenSettle, GoalPart::Place},       //    curves
    {Mode::ExactThenSettle, GoalPart::Place},       // g: points
    {Mode::ExactThenSettle, GoalPart::Place},       // h: pattern lines
    {Mode::ExactThenSettle, GoalPart::Place},       //    hinges
    {Mode::ExactThenSettle, GoalPart::Sizes},       //    variables
};
constexpr int kHoldGroupCount = static_cast<int>(std::size(kHoldGroups));

// A unit whose angle about a hinge changes is held by its place on the hinge before the others.
bool IsActiveHinge(const Problem::Impl& p, UnitId u) {
  const UnitData& unit = p.units[u];
  if (unit.kind == UnitKind::Scalar) return false;
  for (ConstraintId c : unit.hingeOf) {
    if (p.Discrepancy(p.constraints[c]) > 1.0) return true;
    for (const Primitive& prim : p.constraints[c].primitives)
      if (prim.dim.scalar != kInvalid && p.units[prim.dim.scalar].hasTarget) return true;
  }
  return false;
}

// The hold groups of a unit, in order.
std::vector<int> HoldGroupsOf(const Problem::Impl& p, UnitId u) {
  const UnitData& unit = p.units[u];
  if (unit.kind == UnitKind::Body || (IsRigidKind(unit.kind) && unit.holdClass == HoldClass::Surface))
    return {4, 6};
  std::vector<int> groups;
  switch (unit.holdClass) {
    case HoldClass::PatternLine: groups = {0, 1, 11}; break;
    case HoldClass::PatternStep: groups = {2}; break;
    case HoldClass::Surface: groups = {3, 4, 6}; break;
    case HoldClass::Curve: groups = {7, 8, 9}; break;
    case HoldClass::Point: groups = {10}; break;
    case HoldClass::Variable: groups = {13}; break;
    case HoldClass::Measured: break;
  }
  if (IsActiveHinge(p, u)) {
    groups.push_back(5);
    groups.push_back(12);
    std::sort(groups.begin(), groups.end());
  }
  return groups;
}

// The scalar a primitive measures as a length (a distance, an offset, a radius) rather than an angle:
// the variable bound to its dimension, or a scalar it ties to a length size. kInvalid when none.
UnitId LengthScalarOf(const Primitive& iPrimitive, const std::vector<UnitData>& iUnits) {
  switch (iPrimitive.kind) {
    case PrimitiveKind::PointOnOffsetLine:
    case PrimitiveKind::PointPlaneOffset:
    case PrimitiveKind::PointPointDistance:
    case PrimitiveKind::PointLineDistance:
    case PrimitiveKind::LineLineDistance:
    case PrimitiveKind::AlongDirection:
    case PrimitiveKind::PointOnSphere:
    case PrimitiveKind::PointOnCylinder:
    case PrimitiveKind::PointOnCircle:
    case PrimitiveKind::PointConeOffset:
    case PrimitiveKind::CirclePlaneOffset:
    case PrimitiveKind::PointOnOffsetPlane:
    case PrimitiveKind::LineCurveDistance:
    case PrimitiveKind::CircleCurveDistance: return iPrimitive.dim.scalar;
    case PrimitiveKind::SizeRelation: {
      const Feature& size = iPrimitive.s1.unit != kInvalid ? iPrimitive.s1 : iPrimitive.s0;
      if (iUnits[size.unit].kind == UnitKind::Cone || iUnits[size.unit].kind == UnitKind::Scalar)
        return kInvalid;
      return iPrimitive.s1.unit != kInvalid && iUnits[iPrimitive.s0.unit].kind == UnitKind::Scalar
                 ? iPrimitive.s0.unit
                 : iPrimitive.dim.scalar;
    }
    default: return kInvalid;
  }
}

// The rows of one item as the solve in use reads them: dense for the dense solve, sparse for the other.
struct StageRows {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  SparseLexicographic::Rows sparse;
  RowBuffer buffer;  // core-made rows, evaluated before they are laid out
};

class RegionSolver {
 public:
  RegionSolver(Problem::Impl& p, const std::vector<UnitId>& units,
               const std::vector<ConstraintId>& constraints)
      : _p(p), _units(units), _constraints(constraints), _free(p.regionFree), _offset(p.regionOffset) {}
  RegionSolver(const RegionSolver&) = delete;
  RegionSolver& operator=(const RegionSolver&) = delete;
  ~RegionSolver() {
    for (UnitId u : _units) {
      _free[u] = false;
      _offset[u] = -1;
    }
  }

  // iTriangular: whether the block-by-block path is tried first (not when RunTriangular already has).
  RegionResult Run(bool iTriangular = true);
  // The block-by-block path alone: its answer when it serves, else none and the region as it was.
  std::optional<RegionResult> RunTriangular();

 private:
  enum class Outcome : std::uint8_t { Converged, Stalled, Failed };

  void Index();
  double MarkLengthScalars();
  void BuildStages();
  std::vector<ConstraintId> AddConstraintStages();
  void AddMoveStages();
  void AddRankedStages(const std::vector<ConstraintId>& iLate);
  void AddHoldStages();
  void AddGoalItems(Stage& stage, const std::vector<UnitId>& units, GoalPart part);
  int AddItem(Item item) {
    _items.push_back(std::move(item));
    return static_cast<int>(_items.size()) - 1;
  }

  // The constraint's rows, with their gradients over the region's dofs unless only values are asked.
  void Evaluate(const ConstraintData& c, RowBuffer& rows, bool valuesOnly = false) const;
  void EvaluateItemRows(const Item& item, RowBuffer& rows) const;
  void ToDense(const RowBuffer& rows, const std::vector<double>* shift, double lambda, Eigen::MatrixXd& a,
               Eigen::VectorXd& b) const;
  void GoalToDense(const Item& item, Eigen::MatrixXd& a, Eigen::VectorXd& b) const;
  void GoalToSparse(const Item& item, SparseLexicographic::Rows& rows) const;
  void ToSparse(const RowBuffer& rows, const std::vector<double>* shift, double lambda,
                SparseLexicographic::Rows& out) const;

  Outcome Newton(double lambda);
  bool AcceptTriangular(RegionResult& result);
  bool DropLastHold();
  bool DropUnreachedHolds();
  // Trust region: no turn or travel larger than a fixed share per step, so that no branch is jumped.
  // Answers the factor the step was shortened by.
  double CapStep(Eigen::VectorXd& step) const {
    double largest = 0;
    for (int j = 0; j < _n; ++j)
      largest = std::max(largest, std::abs(step[j]) / (_colScale[j] == 1.0 ? kMaxTurn : kMaxTravel));
    if (largest <= 1.0) return 1.0;
    step /= largest;
    return 1.0 / largest;
  }
  Eigen::VectorXd LimitedStep(const Eigen::MatrixXd& a, const Eigen::VectorXd& b);
  bool PinCrossings(const Eigen::VectorXd& step, std::vector<std::pair<int, double>>& pins) const;
  Eigen::VectorXd PriorityStep(const Eigen::MatrixXd& hard, const Eigen::VectorXd& rhs, bool iUnpinned);
  void AppendRequests(RowBuffer& rows, double iWeight, bool iContinued) const;
  UnitState GoalNow(const Item& item) const;
  void Continue(Item& item) const {
    item.continued = true;
    item.from = SaveState(_p.units[item.unit]);
  }
  void ApproachSparse(double lambda);
  Outcome NewtonDense(double lambda);
  Outcome NewtonDenseLoop(double lambda, bool iGuarded);
  // Trust radii of the requests' and the holds' shares of a Newton step, and what the last step
  // took, gained and was promised.
  struct NewtonTrust {
    double requests = std::numeric_limits<double>::infinity();
    double holds = std::numeric_limits<double>::infinity();
    double lastRequested = 0, lastHeld = 0;
    double lastGap = std::numeric_limits<double>::infinity();
    double lastPredicted = std::numeric_limits<double>::infinity();
    double lastHoldGap = std::numeric_limits<double>::infinity();
    double lastHoldPredicted = std::numeric_limits<double>::infinity();
  };
  void DenseHardRows(double lambda, Eigen::MatrixXd& a, Eigen::VectorXd& b);
  void AdaptTrust(NewtonTrust& t, bool iGuarded, const Eigen::MatrixXd& a, const Eigen::VectorXd& b,
                  Eigen::VectorXd& step);
  double DenseLineSearch(const Eigen::VectorXd& step, double merit, double bend, double lambda);
  void PredictGaps(NewtonTrust& t, double factor, const Eigen::VectorXd& step) const;
  void FinishHardRows(double lambda);
  bool LeaveSaddle(double lambda);
  Eigen::VectorXd RegionSpread() const;
  bool Stationary(double lambda) const;
  void CurvatureRows(const Eigen::MatrixXd& iHard);
  Outcome NewtonSparse(double lambda);
  Outcome NewtonSparsePriority(double lambda);
  bool HasPatternOfRigidShapes() const;
  void FinishSparseHardRows(double lambda);
  // Answers an empty step when the work of the levels passes iBudget.
  Eigen::VectorXd SparseLimitedStep(const SparseLexicographic::Rows& hard, long long iBudget);
  void PivotOrder();
  Outcome NewtonSparsePlain(double lambda);
  Outcome GuardedSparse(double lambda);
  Outcome GuardRequests(double lambda, Outcome iOutcome, const std::vector<UnitState>& iStart);
  bool RequestsOfOneLevel() const;
  bool RestoreSparse(double lambda, double iMerit, SparseRowSpace& ioRowSpace);
  double RequestGap() const;
  void SparseHardRows(double lambda, SparseMatrix& j, Eigen::VectorXd& b, std::vector<int>& firstRow);
  void SparseRequests(SparseMatrix& a, Eigen::VectorXd& b) const;
  bool RequestsCanGain(double lambda);
  SparseMatrix SparseCurvature(const Eigen::VectorXd& iMultipliers, const std::vector<int>& iFirstRow);
  template <class Lex>
  void RunStages(Lex& lex);
  template <class Lex>
  void LoadItem(const Item& item, StageRows& r);
  template <class Lex>
  void SquaresStage(Lex& lex, const Stage& stage, bool iRequest, bool iBend, StageRows& r);
  template <class Lex>
  void ExactStage(Lex& lex, const Stage& stage, bool iRequest, StageRows& r);
  void KeepForGuards(bool iRequest, const Eigen::MatrixXd& a, const Eigen::VectorXd& b);
  double HardMerit(double lambda) const;
  void Apply(const Eigen::VectorXd& scaledStep, double factor);
  bool KeepsSigns() const;
  bool KeepsSizes() const;
  bool LimitsHold() const;  // every active limit of the region's scalars
  bool HardWithinTolerance() const;
  void Diagnose(RegionResult& result);
  static bool SurelyIndependent(const Eigen::MatrixXd& a);
  static int RedundancyRank(const Eigen::MatrixXd& a, Eigen::ColPivHouseholderQR<Eigen::MatrixXd>& qr);
  void Save(std::vector<UnitState>& s) const;
  void Load(const std::vector<UnitState>& s);

  Problem::Impl& _p;
  const std::vector<UnitId>& _units;
  const std::vector<ConstraintId>& _constraints;
  std::vector<bool>& _free;  // the problem's marks, set for this region's units and cleared after it
  std::vector<int>& _offset;
  std::vector<UnitId> _leaves;  // the region's units and the units they carry, ascending
  std::vector<double> _colScale;
  int _n = 0;
  double _length = 1.0;
  std::vector<ConstraintId> _hard;
  RowBuffer _hardRows;
  std::vector<int> _hardRowOwner;
  std::vector<double> _hardInitial;  // hard residuals at the present place, for continuation
  std::vector<Item> _items;
  std::vector<Stage> _stages;
  int _requestStages = 0;  // stages before the holds of staying in place
  double _lambda = 1.0;    // how far the continuation has come
  double _nudge = 1.0;     // the side distances at exactly zero leave by (see EvalContext)
  int _iterations = 0;
  Eigen::VectorXd _hardStep;     // of the last linearised step: its part that the hard rows ask for
  Eigen::VectorXd _requestStep;  // and its part up to the requests
  double _requestGap = 0;        // what the requests then still lack, in squared scaled units
  std::vector<std::pair<Eigen::MatrixXd, Eigen::VectorXd>> _requestRows;  // their linearised rows
  double _holdGap = 0;  // the same for the holds of staying in place
  std::vector<std::pair<Eigen::MatrixXd, Eigen::VectorXd>> _holdRows;
  double _damping = 0;           // of the requests solved by least squares, while their steps gain poorly
  int _guardedLoops = 0;         // guarded Newton loops run in this region, which cost twice a plain one
  int _sparseGuards = 0;         // guarded loops of the requests alone run in this region
  bool _curved = false;          // the requests' steps gained poorly once: their model counts the bend
  Eigen::MatrixXd _curvature;    // rows whose squares are the hard rows' bend, weighted by the requests' pull
  std::vector<int> _pivotFirst;  // per dof, for the sparse elimination: the units held last come first
  LexicographicLevels _levels;   // of the last strict-priority solve, for the next step to reuse
  bool _levelsServe = false;     // the solve kept there had neither limits held nor the bend's rows
};

void RegionSolver::Index() {
  Vec3 low = Vec3::Constant(1e300), high = Vec3::Constant(-1e300);
  double size = 0;
  for (UnitId u : _units) {
    _free[u] = true;
    _offset[u] = _n;
    const UnitData& unit = _p.units[u];
    for (int j = 0; j < OwnDofCount(unit); ++j) _colScale.push_back(DofTypeOf(unit, j) == DofType::Length);
    _n += OwnDofCount(unit);
    _leaves.insert(_leaves.end(), _p.leavesOf[u].begin(), _p.leavesOf[u].end());
  }
  std::sort(_leaves.begin(), _leaves.end());
  for (UnitId u : _leaves) {
    if (_p.units[u].kind == UnitKind::Scalar) continue;
    const Vec3 o = WorldOrigin(u, _p.units);
    low = low.cwiseMin(o);
    high = high.cwiseMax(o);
    if (_p.units[u].kind != UnitKind::Cone)
      size = std::max({size, std::abs(_p.units[u].sizes[0]), std::abs(_p.units[u].sizes[1])});
    if (_p.units[u].hasMove) {
      const Vec3 goal = _p.units[u].moveRotation * _p.start[u].origin + _p.units[u].moveTranslation;
      low = low.cwiseMin(goal);
      high = high.cwiseMax(goal);
    }
  }
  // The model's size also counts what the region's constraints reach outside it.
  for (ConstraintId c : _constraints)
    for (const Primitive& prim : _p.constraints[c].primitives) {
      if (prim.kind != PrimitiveKind::Angle && prim.kind != PrimitiveKind::SignedAngle)
        size = std::max(size, std::abs(DimensionValue(prim.dim, _p.units)));
      for (const Feature* f : {&prim.p, &prim.q}) {
        if (f->unit == kInvalid || _p.units[f->unit].kind == UnitKind::Scalar ||
            _p.units[f->unit].kind == UnitKind::Body)
          continue;
        const Vec3 o = WorldOrigin(f->unit, _p.units);
        low = low.cwiseMin(o);
        high = high.cwiseMax(o);
      }
      // A point on a rigid shape reaches the shape's point at the help parameters.
      if (prim.kind == PrimitiveKind::PointOnShape && prim.shape != kInvalid) {
        const Vec3 o = WorldOrigin(prim.shape, _p.units);
        low = low.cwiseMin(o);
        high = high.cwiseMax(o);
      }
    }
  size = std::max(size, MarkLengthScalars());
  _length = std::max({low.x() <= high.x() ? (high - low).norm() : 0.0, size, 1e-6});
  for (double& s : _colScale) s = s != 0.0 ? _length : 1.0;
}

// A free scalar bound to a length moves by lengths, as the geometry does: its column is marked for
// the region's scale, so that its steps are capped in proportion to the model and not as turns.
// Answers how far such scalars reach: their values, their targets, and what the equations over them
// ask. From sum c_i v_i + k = 0, some free v_i is at least |k| / sum |c_i|, k taking in the fixed terms.
double RegionSolver::MarkLengthScalars() {
  double reach = 0;
  bool any = false;
  for (ConstraintId c : _constraints)
    for (const Primitive& prim : _p.constraints[c].primitives) {
      const UnitId s = LengthScalarOf(prim, _p.units);
      if (s == kInvalid || !_free[s]) continue;
      const UnitData& unit = _p.units[s];
      _colScale[_offset[s]] = 1.0;
      reach = std::max({reach, std::abs(unit.value), unit.hasTarget ? std::abs(unit.target) : 0.0});
      any = true;
    }
  if (!any) return reach;
  for (ConstraintId c : _constraints)
    for (const Primitive& prim : _p.constraints[c].primitives) {
      if (prim.kind != PrimitiveKind::Linear) continue;
      double rest = prim.constant, weight = 0;
      bool lengths = true;
      for (size_t i = 0; i < prim.scalars.size(); ++i) {
        const UnitId s = prim.scalars[i];
        if (!_free[s]) {
          rest += prim.coefficients[i] * _p.units[s].value;
          continue;
        }
        lengths = lengths && _colScale[_offset[s]] != 0.0;
        weight += std::abs(prim.coefficients[i]);
      }
      if (lengths && weight > 0) reach = std::max(reach, std::abs(rest) / weight);
    }
  return reach;
}

void RegionSolver::AddGoalItems(Stage& stage, const std::vector<UnitId>& units, GoalPart part) {
  for (UnitId u : units) {
    Item item;
    item.unit = u;
    item.part = part;
    item.goal = _p.start[u];
    item.ridesSketch = _p.units[u].sketch != kInvalid;
    if (GoalTargets(_p.units[u], item.goal, part).empty()) continue;
    stage.items.push_back(AddItem(std::move(item)));
  }
}

namespace {

// The goal state of a unit moved from its start place by (r, t).
UnitState MovedState(const UnitData& unit, const UnitState& start, const Mat3& r, const Vec3& t) {
  UnitState goal = start;
  if (IsRigidKind(unit.kind)) {
    goal.rotation = r * start.rotation;
    goal.translation = r * start.translation + t;
  } else {
    goal.origin = r * start.origin + t;
    goal.direction = (r * start.direction).normalized();
  }
  return goal;
}

// The state a share t of the way from `from` to `to`: places and sizes along straight lines,
// directions and rotations along their least turn.
UnitState Between(const UnitData& unit, const UnitState& from, const UnitState& to, double t) {
  if (t >= 1.0) return to;
  UnitState s = from;
  s.origin = from.origin + t * (to.origin - from.origin);
  const Vec3 axis = from.direction.cross(to.direction);
  const double angle = std::atan2(axis.norm(), from.direction.dot(to.direction));
  if (axis.norm() > 0) s.direction = (Rotation(t * angle * axis.normalized()) * from.direction).normalized();
  for (int k = 0; k < 2; ++k) s.sizes[k] = from.sizes[k] + t * (to.sizes[k] - from.sizes[k]);
  s.value = from.value + t * (to.value - from.value);
  s.rotation = Rotation(t * RotationVector(to.rotation * from.rotation.transpose())) * from.rotation;
  s.translation = from.translation + t * (to.translation - from.translation);
  (void)unit;
  return s;
}

// How the dofs of a unit move it, in groups: a world vector (an origin's shift, a rotation vector), a
// vector across the unit's direction in the frame that FrameOf gives, or a single number (a shift
// along the normal, a size, a value).
enum class DofGroup : std::uint8_t { World, Across, Number };
struct DofSpan {
  int first;
  int count;
  DofGroup group;
};

std::vector<DofSpan> DofSpansOf(UnitKind iKind) {
  using G = DofGroup;
  switch (iKind) {
    case UnitKind::Point: return {{0, 3, G::World}};
    case UnitKind::Line: return {{0, 2, G::Across}, {2, 2, G::Across}};
    case UnitKind::Cylinder: return {{0, 2, G::Across}, {2, 2, G::Across}, {4, 1, G::Number}};
    case UnitKind::Plane: return {{0, 1, G::Number}, {1, 2, G::Across}};
    case UnitKind::Circle:
    case UnitKind::Cone: return {{0, 3, G::World}, {3, 2, G::Across}, {5, 1, G::Number}};
    case UnitKind::Sphere: return {{0, 3, G::World}, {3, 1, G::Number}};
    case UnitKind::Torus: return {{0, 3, G::World}, {3, 2, G::Across}, {5, 2, G::Number}};
    case UnitKind::Curve:
    case UnitKind::Surface:
    case UnitKind::Body: return {{0, 3, G::World}, {3, 3, G::World}};
    case UnitKind::Scalar: return {{0, 1, G::Number}};
  }
  return {};
}

Vec3 PlaceOf(const UnitData& iUnit) {
  return IsRigidKind(iUnit.kind) ? Vec3(iUnit.rotation * iUnit.pivot + iUnit.translation) : iUnit.origin;
}

}  // namespace

// Stages in strict priority: hard rows and early soft constraints, moves, the ranked soft requests,
// then the holds of staying in place.
void RegionSolver::BuildStages() {
  const std::vector<ConstraintId> late = AddConstraintStages();
  AddMoveStages();
  AddRankedStages(late);
  _requestStages = static_cast<int>(_stages.size());
  AddHoldStages();
}

// Sorts the region's constraints: hard ones become rows of every stage, soft ones of rank up to 1 a
// stage each; the later ones are answered for the ranked stages.
std::vector<ConstraintId> RegionSolver::AddConstraintStages() {
  std::vector<ConstraintId> early, late;
  for (ConstraintId c : _constraints) {
    const ConstraintData& data = _p.constraints[c];
    if (data.priority.strength == Strength::Hard)
      _hard.push_back(c);
    else if (data.priority.strength == Strength::Soft && data.priority.rank <= kEarlySoftRank)
      early.push_back(c);
    else
      late.push_back(c);
  }
  auto byRank = [&](ConstraintId a, ConstraintId b) {
    const double ra = _p.constraints[a].priority.rank, rb = _p.constraints[b].priority.rank;
    return ra != rb ? ra < rb : a < b;
  };
  std::stable_sort(early.begin(), early.end(), byRank);
  for (ConstraintId c : early) {
    Item item;
    item.constraint = c;
    _stages.push_back({Mode::ExactEach, {AddItem(std::move(item))}});
  }
  return late;
}

// Moves: sizes, then directions, then places; then a body takes the motion asked of its member;
// then targets.
void RegionSolver::AddMoveStages() {
  const auto& units = _p.units;
  Stage sizes{Mode::LeastSquares, {}}, directions{Mode::LeastSquares, {}}, places{Mode::LeastSquares, {}};
  Stage bodyTakes{Mode::ExactEach, {}}, targets{Mode::LeastSquares, {}};
  for (UnitId u : _leaves) {
    const UnitData& unit = units[u];
    const UnitId carrier = CarrierOf(u, units);
    if (unit.hasTarget && unit.kind == UnitKind::Scalar) {
      Item item;
      item.unit = u;
      item.part = GoalPart::Sizes;
      item.goal = _p.start[u];
      item.goal.value = unit.target;
      Continue(item);
      targets.items.push_back(AddItem(std::move(item)));
    }
    if (unit.sizeGoalCount > 0 && carrier == u) {
      Item item;
      item.unit = u;
      item.part = GoalPart::Sizes;
      item.goal = _p.start[u];
      for (int k = 0; k < unit.sizeGoalCount; ++k) item.goal.sizes[k] = unit.sizeGoals[k];
      Continue(item);
      sizes.items.push_back(AddItem(std::move(item)));
    }
    if (!unit.hasMove) continue;
    const UnitState goal = MovedState(unit, _p.start[u], unit.moveRotation, unit.moveTranslation);
    if (carrier == u) {
      for (GoalPart part : {GoalPart::Direction, GoalPart::Place}) {
        Item item;
        item.unit = u;
        item.part = part;
        item.goal = goal;
        Continue(item);
        (part == GoalPart::Direction ? directions : places).items.push_back(AddItem(std::move(item)));
      }
      continue;
    }
    for (GoalPart part : {GoalPart::Direction, GoalPart::Place}) {
      Item item;
      item.rows = LocusRows(u, unit.kind, goal.origin, goal.direction, part);
      if (item.rows.empty()) continue;
      (part == GoalPart::Direction ? directions : places).items.push_back(AddItem(std::move(item)));
    }
    const UnitState bodyGoal =
        MovedState(units[carrier], _p.start[carrier], unit.moveRotation, unit.moveTranslation);
    for (GoalPart part : {GoalPart::Direction, GoalPart::Place}) {
      Item item;
      item.unit = carrier;
      item.part = part;
      item.goal = bodyGoal;
      Continue(item);
      bodyTakes.items.push_back(AddItem(std::move(item)));
    }
  }
  for (Stage* s : {&sizes, &directions, &places, &bodyTakes, &targets})
    if (!s->items.empty()) _stages.push_back(std::move(*s));
}

// By rising rank: soft constraints, springs and the holds of softly fixed units.
void RegionSolver::AddRankedStages(const std::vector<ConstraintId>& iLate) {
  const auto& units = _p.units;
  struct Ranked {
    double rank;
    int order;  // leaders first, then constraints and units by declaration
    Stage stage;
  };
  std::vector<Ranked> ranked;
  for (ConstraintId c : iLate) {
    const ConstraintData& data = _p.constraints[c];
    Item item;
    item.constraint = c;
    const Mode mode = data.priority.strength == Strength::Spring ? Mode::LeastSquares : Mode::ExactEach;
    ranked.push_back({data.priority.rank, 1 + c, {mode, {AddItem(std::move(item))}}});
  }
  for (UnitId u : _leaves) {
    const UnitData& unit = units[u];
    const UnitId carrier = CarrierOf(u, units);
    if (unit.softFixRank <= 0) continue;
    Stage stage{Mode::ExactEach, {}};
    for (GoalPart part : {GoalPart::Sizes, GoalPart::Direction, GoalPart::Place}) {
      Item item;
      if (carrier == u) {
        item.unit = u;
        item.part = part;
        item.goal = _p.start[u];
        if (GoalTargets(unit, item.goal, part).empty()) continue;
      } else {
        item.rows = LocusRows(u, unit.kind, _p.start[u].origin, _p.start[u].direction, part);
        if (item.rows.empty()) continue;
      }
      stage.items.push_back(AddItem(std::move(item)));
    }
    const int order = (unit.leader ? -1 : 1) * (1 << 20) + static_cast<int>(_p.constraints.size()) + u;
    ranked.push_back({unit.softFixRank, order, std::move(stage)});
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
  });
  for (Ranked& r : ranked) _stages.push_back(std::move(r.stage));
}

// Staying in place, group by group (a to h), each in the order of the region's units.
void RegionSolver::AddHoldStages() {
  std::vector<std::vector<UnitId>> members(kHoldGroupCount);
  for (UnitId u : _units)
    for (int group : HoldGroupsOf(_p, u)) members[group].push_back(u);
  for (int group = 0; group < kHoldGroupCount; ++group) {
    Stage s{kHoldGroups[group].mode, {}, kHoldGroups[group].keptIfReached};
    AddGoalItems(s, members[group], kHoldGroups[group].part);
    if (!s.items.empty()) _stages.push_back(std::move(s));
  }
}

void RegionSolver::Evaluate(const ConstraintData& c, RowBuffer& rows, bool valuesOnly) const {
  const EvalContext context{_p.units, valuesOnly ? _p.NothingFree() : _free, _nudge};
  for (size_t i = 0; i < c.primitives.size(); ++i)
    EvaluatePrimitive(c.primitives[i], c.signs[i], context, rows);
}

void RegionSolver::EvaluateItemRows(const Item& item, RowBuffer& rows) const {
  if (item.constraint != kInvalid) return Evaluate(_p.constraints[item.constraint], rows);
  const EvalContext context{_p.units, _free, _nudge};
  for (const Primitive& prim : item.rows) EvaluatePrimitive(prim, 1, context, rows);
}

// Scaled rows: lengths over the region size, length dofs times it, so every entry is of order one
// whatever the model's size. The continuation subtracts (1 - lambda) times the start residual.
void RegionSolver::ToDense(const RowBuffer& rows, const std::vector<double>* shift, double lambda,
                           Eigen::MatrixXd& a, Eigen::VectorXd& b) const {
  const int m = rows.Count();
  a.setZero(m, _n);
  b.resize(m);
  for (int i = 0; i < m; ++i) {
    const double rowScale = rows.lengths[i] ? 1.0 / _length : 1.0;
    double value = rows.values[i];
    if (shift) value -= (1.0 - lambda) * (*shift)[i];
    b[i] = -value * rowScale;
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
      const RowEntry& e = rows.entries[k];
      const int col = _offset[e.unit] + e.dof;
      a(i, col) += e.coefficient * _colScale[col] * rowScale;
    }
  }
}

// The goal of an item at this point of the continuation.
UnitState RegionSolver::GoalNow(const Item& item) const {
  UnitState goal = item.continued ? Between(_p.units[item.unit], item.from, item.goal, _lambda) : item.goal;
  if (item.ridesSketch) {
    // The sketch's present motion from its start: R = R_now R_start^T, t = t_now - R t_start.
    const UnitId sketch = CarrierOf(_p.units[item.unit].sketch, _p.units);
    const UnitData& now = _p.units[sketch];
    const Mat3 r = now.rotation * _p.start[sketch].rotation.transpose();
    goal = MovedState(_p.units[item.unit], item.goal, r, now.translation - r * _p.start[sketch].translation);
  }
  return goal;
}

void RegionSolver::GoalToDense(const Item& item, Eigen::MatrixXd& a, Eigen::VectorXd& b) const {
  const std::vector<DofTarget> targets = GoalTargets(_p.units[item.unit], GoalNow(item), item.part);
  a.setZero(static_cast<int>(targets.size()), _n);
  b.resize(static_cast<int>(targets.size()));
  for (size_t i = 0; i < targets.size(); ++i) {
    const int col = _offset[item.unit] + targets[i].dof;
    a(static_cast<int>(i), col) = 1.0;
    b[static_cast<int>(i)] = targets[i].value / _colScale[col];
  }
}

void RegionSolver::GoalToSparse(const Item& item, SparseLexicographic::Rows& rows) const {
  const std::vector<DofTarget> targets = GoalTargets(_p.units[item.unit], GoalNow(item), item.part);
  rows.resize(targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    const int col = _offset[item.unit] + targets[i].dof;
    rows[i].columns.assign(1, col);
    rows[i].values.assign(1, 1.0);
    rows[i].rhs = targets[i].value / _colScale[col];
  }
}

// The rows as ToDense scales them, entry by entry.
void RegionSolver::ToSparse(const RowBuffer& rows, const std::vector<double>* shift, double lambda,
                            SparseLexicographic::Rows& out) const {
  const int m = rows.Count();
  out.resize(m);
  for (int i = 0; i < m; ++i) {
    const double rowScale = rows.lengths[i] ? 1.0 / _length : 1.0;
    double value = rows.values[i];
    if (shift) value -= (1.0 - lambda) * (*shift)[i];
    SparseLexicographic::Row& row = out[i];
    row.rhs = -value * rowScale;
    row.columns.clear();
    row.values.clear();
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
      const RowEntry& e = rows.entries[k];
      const int col = _offset[e.unit] + e.dof;
      row.columns.push_back(col);
      row.values.push_back(e.coefficient * _colScale[col] * rowScale);
    }
  }
}

bool MeetExactly(Lexicographic& lex, StageRows& r) { return lex.ExactOrDrop(r.a, r.b); }
bool MeetExactly(SparseLexicographic& lex, StageRows& r) { return lex.ExactOrDrop(r.sparse); }
void MeetNearly(Lexicographic& lex, StageRows& r) { lex.LeastSquares(r.a, r.b); }
void MeetNearly(SparseLexicographic& lex, StageRows& r) { lex.LeastSquares(r.sparse); }

// Reads one item's rows: a goal on a unit's part, or the rows the core made for it.
template <class Lex>
void RegionSolver::LoadItem(const Item& item, StageRows& r) {
  constexpr bool kDense = std::is_same_v<Lex, Lexicographic>;
  if (item.unit != kInvalid) {
    if constexpr (kDense)
      GoalToDense(item, r.a, r.b);
    else
      GoalToSparse(item, r.sparse);
    return;
  }
  r.buffer.Clear();
  EvaluateItemRows(item, r.buffer);
  if constexpr (kDense)
    ToDense(r.buffer, nullptr, 1.0, r.a, r.b);
  else
    ToSparse(r.buffer, nullptr, 1.0, r.sparse);
}

// Counts an item's rows into the gap of its kind (requests or holds) and keeps them, for the guards.
void RegionSolver::KeepForGuards(bool iRequest, const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
  (iRequest ? _requestGap : _holdGap) += (a * _hardStep - b).squaredNorm();
  (iRequest ? _requestRows : _holdRows).emplace_back(a, b);
}

// A least-squares stage: all its items in one level. On the dense solve the requests' last such level
// also carries the hard rows' bend once the requests' steps have gained poorly, and the requests' levels
// are damped.
template <class Lex>
void RegionSolver::SquaresStage(Lex& lex, const Stage& stage, bool iRequest, bool iBend, StageRows& r) {
  if constexpr (!std::is_same_v<Lex, Lexicographic>) {
    SparseLexicographic::Rows all;
    for (int i : stage.items) {
      LoadItem<Lex>(_items[i], r);
      all.insert(all.end(), r.sparse.begin(), r.sparse.end());
    }
    if (lex.Freedom() > 0) lex.LeastSquares(std::move(all));
  } else {
    std::vector<Eigen::MatrixXd> blocks;
    std::vector<Eigen::VectorXd> rhs;
    int m = 0;
    for (int i : stage.items) {
      LoadItem<Lex>(_items[i], r);
      blocks.push_back(r.a);
      rhs.push_back(r.b);
      m += static_cast<int>(r.a.rows());
    }
    Eigen::MatrixXd all(m, _n);
    Eigen::VectorXd allB(m);
    int row = 0;
    for (size_t k = 0; k < blocks.size(); ++k) {
      all.middleRows(row, blocks[k].rows()) = blocks[k];
      allB.segment(row, blocks[k].rows()) = rhs[k];
      row += static_cast<int>(blocks[k].rows());
    }
    KeepForGuards(iRequest, all, allB);
    if (iBend && _curvature.rows() > 0) {
      all.conservativeResize(m + _curvature.rows(), Eigen::NoChange);
      all.bottomRows(_curvature.rows()) = _curvature;
      allB.conservativeResize(m + _curvature.rows());
      allB.tail(_curvature.rows()).setZero();
    }
    if (lex.Freedom() > 0) lex.DampedLeastSquares(all, allB, iRequest ? _damping : 0.0);
  }
}

// A stage of items met one by one: each exactly while freedom is left, else as its mode says (met as
// nearly as the step allows, or dropped); an ExactThenSettle stage then settles what it dropped by least
// squares, in the order of the items.
template <class Lex>
void RegionSolver::ExactStage(Lex& lex, const Stage& stage, bool iRequest, StageRows& r) {
  constexpr bool kDense = std::is_same_v<Lex, Lexicographic>;
  std::vector<int> dropped, measured;  // measured: dropped now, so already counted in the gaps
  for (int i : stage.items) {
    Item& item = _items[i];
    if (!item.dropped) {
      measured.push_back(i);
      LoadItem<Lex>(item, r);
      if constexpr (kDense) KeepForGuards(iRequest, r.a, r.b);
      if (lex.Freedom() > 0 && MeetExactly(lex, r)) continue;
      if (lex.Freedom() == 0 && iRequest) continue;
      if (stage.mode == Mode::ExactOrNearest) {
        MeetNearly(lex, r);
        continue;
      }
      item.dropped = true;
    }
    dropped.push_back(i);
  }
  if (stage.mode != Mode::ExactThenSettle || dropped.empty()) return;
  for (int i : dropped) {
    LoadItem<Lex>(_items[i], r);
    if (kDense && std::find(measured.begin(), measured.end(), i) == measured.end())
      KeepForGuards(false, r.a, r.b);
    MeetNearly(lex, r);
  }
}

// The stages in order on one lexicographic solve. The dense loop also keeps what its guards read: the
// step after the hard rows and after the requests, and each best-effort level's rows and gap.
template <class Lex>
void RegionSolver::RunStages(Lex& lex) {
  constexpr bool kGuarded = std::is_same_v<Lex, Lexicographic>;
  StageRows r;
  if constexpr (kGuarded) _hardStep = lex.Step();
  _requestGap = _holdGap = 0;
  _requestRows.clear();
  _holdRows.clear();
  _requestStep.resize(0);
  int lastRequestSquares = -1;  // counted from one, as `index` is once a stage has begun
  for (int k = 0; k < _requestStages; ++k)
    if (_stages[k].mode == Mode::LeastSquares) lastRequestSquares = k + 1;
  int index = 0;
  for (const Stage& stage : _stages) {
    if (kGuarded && index == _requestStages) _requestStep = lex.Step();
    const bool request = index++ < _requestStages;
    if (lex.Freedom() == 0 && !request) return;
    if (stage.mode == Mode::LeastSquares)
      SquaresStage(lex, stage, request, request && index == lastRequestSquares, r);
    else
      ExactStage(lex, stage, request, r);
  }
  if (kGuarded && _requestStep.size() == 0) _requestStep = lex.Step();
}

double RegionSolver::HardMerit(double lambda) const {
  RowBuffer rows;
  for (ConstraintId c : _hard) Evaluate(_p.constraints[c], rows, true);
  double sum = 0;
  for (int i = 0; i < rows.Count(); ++i) {
    const double v =
        (rows.values[i] - (1.0 - lambda) * _hardInitial[i]) * (rows.lengths[i] ? 1.0 / _length : 1.0);
    sum += v * v;
  }
  return sum;
}

void RegionSolver::Apply(const Eigen::VectorXd& scaledStep, double factor) {
  std::vector<double> step;
  for (UnitId u : _units) {
    UnitData& unit = _p.units[u];
    const int count = OwnDofCount(unit);
    step.assign(count, 0.0);
    for (int j = 0; j < count; ++j) step[j] = factor * scaledStep[_offset[u] + j] * _colScale[_offset[u] + j];
    ApplyStep(unit, step);
    if (unit.kind == UnitKind::Scalar) {
      if (unit.lowActive) unit.value = std::max(unit.value, unit.low);
      if (unit.highActive) unit.value = std::min(unit.value, unit.high);
    }
  }
}

void RegionSolver::Save(std::vector<UnitState>& s) const {
  s.clear();
  for (UnitId u : _units) s.push_back(SaveState(_p.units[u]));
}

void RegionSolver::Load(const std::vector<UnitState>& s) {
  for (size_t i = 0; i < _units.size(); ++i) LoadState(_p.units[_units[i]], s[i]);
}

// Pins each scalar that the step would take across an active limit onto it (column, scaled step onto
// the limit); answers whether it pinned any.
bool RegionSolver::PinCrossings(const Eigen::VectorXd& step,
                                std::vector<std::pair<int, double>>& pins) const {
  bool pinned = false;
  for (UnitId u : _units) {
    const UnitData& unit = _p.units[u];
    if (unit.kind != UnitKind::Scalar || (!unit.lowActive && !unit.highActive)) continue;
    const int col = _offset[u];
    if (std::any_of(pins.begin(), pins.end(), [&](const auto& pin) { return pin.first == col; })) continue;
    const double next = unit.value + step[col] * _colScale[col];
    if (unit.lowActive && next < unit.low) {
      pins.push_back({col, (unit.low - unit.value) / _colScale[col]});
      pinned = true;
    } else if (unit.highActive && next > unit.high) {
      pins.push_back({col, (unit.high - unit.value) / _colScale[col]});
      pinned = true;
    }
  }
  return pinned;
}

// The strict-priority step: the hard rows, then the stages. At a place where every level is already met
// to rounding, the step is rounding too whatever the factors that give it: those of the last step serve,
// as long as the levels are the same but for the items dropped since, and no limit holds a scalar. Where
// they do not serve, the stages drop nothing and the step is taken afresh.
Eigen::VectorXd RegionSolver::PriorityStep(const Eigen::MatrixXd& hard, const Eigen::VectorXd& rhs,
                                           bool iUnpinned) {
  const bool serve = iUnpinned && !_curved;
  if (serve && _levelsServe) {
    std::vector<bool> dropped(_items.size());
    for (size_t i = 0; i < _items.size(); ++i) dropped[i] = _items[i].dropped;
    Lexicographic settled(_n, &_levels, true);
    settled.LeastSquares(hard, rhs);
    if (!settled.Unsettled()) RunStages(settled);
    bool same = true;
    for (size_t i = 0; i < _items.size(); ++i) {
      same = same && _items[i].dropped == dropped[i];
      _items[i].dropped = dropped[i];
    }
    if (same && settled.Settled()) return settled.Step();
  }
  Lexicographic lex(_n, &_levels);
  lex.LeastSquares(hard, rhs);
  RunStages(lex);
  _levelsServe = serve;
  return lex.Step();
}

// Active limits are hard: a scalar whose step would cross one is held on it with the hard rows, and
// the step is taken again, until no limit is crossed (an active set, per Newton step).
Eigen::VectorXd RegionSolver::LimitedStep(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
  std::vector<std::pair<int, double>> pins;  // column, scaled step onto the limit
  for (;;) {
    Eigen::MatrixXd hard(a.rows() + static_cast<int>(pins.size()), _n);
    Eigen::VectorXd rhs(hard.rows());
    hard.topRows(a.rows()) = a;
    rhs.head(a.rows()) = b;
    for (size_t k = 0; k < pins.size(); ++k) {
      const int row = static_cast<int>(a.rows() + k);
      hard.row(row).setZero();
      hard(row, pins[k].first) = 1.0;
      rhs[row] = pins[k].second;
    }
    const Eigen::VectorXd step = PriorityStep(hard, rhs, pins.empty());
    if (!PinCrossings(step, pins)) return step;
  }
}

// Plain Newton steps first; where they fail while something is requested or held, the same loop
// again from the same place, its best-effort levels within trust radii. Then the requests' own
// guarded loop where it serves.
RegionSolver::Outcome RegionSolver::NewtonDense(double lambda) {
  std::vector<UnitState> start;
  Save(start);
  Outcome outcome = NewtonDenseLoop(lambda, false);
  if (outcome == Outcome::Failed && !_stages.empty() && _guardedLoops < kMaxGuardedLoops) {
    ++_guardedLoops;
    Load(start);
    outcome = NewtonDenseLoop(lambda, true);
  }
  return GuardRequests(lambda, outcome, start);
}

// Where a loop ends with requests that could still gain along the hard rows' freedom, or fails, the
// requests' guarded loop goes on from its answer (from iStart when it failed), and its answer is kept
// when it arrives with the requests nearer. Only for requests of one least-squares level (places of
// points, say): it weighs all requests alike, so it would trade a tilt for a blocked translation, or
// one soft rank for another.
RegionSolver::Outcome RegionSolver::GuardRequests(double lambda, Outcome iOutcome,
                                                  const std::vector<UnitState>& iStart) {
  if (iOutcome == Outcome::Stalled || !RequestsOfOneLevel() || _sparseGuards >= kMaxGuardedLoops)
    return iOutcome;
  if (iOutcome == Outcome::Converged && !RequestsCanGain(lambda)) return iOutcome;
  ++_sparseGuards;
  std::vector<UnitState> answer;
  Save(answer);
  const double before =
      iOutcome == Outcome::Converged ? RequestGap() : std::numeric_limits<double>::infinity();
  if (iOutcome == Outcome::Failed) Load(iStart);
  if (GuardedSparse(lambda) == Outcome::Converged && RequestGap() < before) return Outcome::Converged;
  Load(answer);
  return iOutcome;
}

// Whether what is requested lies in one least-squares level: the levels that ask for nothing (the
// directions of points, say) aside.
bool RegionSolver::RequestsOfOneLevel() const {
  int levels = 0;
  for (int k = 0; k < _requestStages; ++k) {
    bool asks = false;
    for (int i : _stages[k].items) {
      const Item& item = _items[i];
      asks = asks || item.constraint != kInvalid || !item.rows.empty() ||
             !GoalTargets(_p.units[item.unit], item.goal, item.part).empty();
    }
    if (!asks) continue;
    if (_stages[k].mode != Mode::LeastSquares) return false;
    ++levels;
  }
  return levels == 1;
}

void RegionSolver::DenseHardRows(double lambda, Eigen::MatrixXd& a, Eigen::VectorXd& b) {
  _hardRows.Clear();
  for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
  ToDense(_hardRows, &_hardInitial, lambda, a, b);
}

// The requests and holds move within the hard rows' linearised freedom; along a curved set of
// answers that breaks the hard rows to second order, and taking that back moves the requests
// again. Where the last step gained on the requests much less than its linearisation promised,
// it overshot such a bend, or traded them against a hold that the linearisation thinks free:
// the holds' share, or else the requests', is then kept within a smaller trust radius, and the
// requests are damped.
void RegionSolver::AdaptTrust(NewtonTrust& t, bool iGuarded, const Eigen::MatrixXd& a,
                              const Eigen::VectorXd& b, Eigen::VectorXd& step) {
  const double slack = 1e-16 + 1e-9 * t.lastGap;
  const double expected = t.lastGap - t.lastPredicted, got = t.lastGap - _requestGap;
  const bool poor = iGuarded && (expected > slack ? got < kPoorGain * expected : got < -slack);
  if (poor && !_curved) {
    _curved = true;
    CurvatureRows(a);
    step = LimitedStep(a, b);
  }
  const double holdSlack = 1e-16 + 1e-9 * t.lastHoldGap;
  const double holdExpected = t.lastHoldGap - t.lastHoldPredicted, holdGot = t.lastHoldGap - _holdGap;
  // Only once the requests have shown a bend: in a plain solve the requests' own share of a step
  // may well take the holds further off.
  const bool holdsPoor =
      _curved && (holdExpected > holdSlack ? holdGot < kPoorGain * holdExpected : holdGot < -holdSlack);
  if (poor && t.lastHeld > kHoldBlame * t.lastRequested && t.lastHeld > 0) {
    t.holds = kTrustShrink * t.lastHeld;
  } else if (poor && t.lastRequested > 0) {
    t.requests = kTrustShrink * t.lastRequested;
    _damping = std::max(4.0 * _damping, kFirstDamping);
  } else if (!poor) {
    if (holdsPoor && t.lastHeld > 0) t.holds = kTrustShrink * t.lastHeld;
    if (got > slack && (expected <= slack || got > kGoodGain * expected)) {
      if (t.lastRequested >= 0.99 * t.requests) t.requests *= 2.0;
      if (t.lastHeld >= 0.99 * t.holds && !holdsPoor) t.holds *= 2.0;
      _damping = _damping > kFirstDamping ? 0.25 * _damping : 0.0;
    }
  }
}

// Halves the step until the hard rows' merit is no worse than before, give or take the bend they
// may take; answers the share of the step taken.
double RegionSolver::DenseLineSearch(const Eigen::VectorXd& step, double merit, double bend, double lambda) {
  std::vector<UnitState> saved;
  Save(saved);
  double factor = 1.0;
  Apply(step, factor);
  if (merit > kRowConverged * kRowConverged || bend > 0) {
    int k = 0;
    while (HardMerit(lambda) > merit + (factor * bend) * (factor * bend) && k++ < kMaxLineSearch) {
      Load(saved);
      factor *= 0.5;
      Apply(step, factor);
    }
  }
  return factor;
}

// What the linearised request and hold rows promise for the step just taken.
void RegionSolver::PredictGaps(NewtonTrust& t, double factor, const Eigen::VectorXd& step) const {
  t.lastPredicted = 0;
  for (const auto& [rowsA, rowsB] : _requestRows)
    t.lastPredicted += (factor * (rowsA * step) - rowsB).squaredNorm();
  if (_curvature.rows() > 0) t.lastPredicted += (factor * (_curvature * step)).squaredNorm();
  t.lastHoldPredicted = 0;
  for (const auto& [rowsA, rowsB] : _holdRows)
    t.lastHoldPredicted += (factor * (rowsA * step) - rowsB).squaredNorm();
}

// The holds may still creep along a curved set of answers, each step leaving the hard rows a
// little off; a few steps on the hard rows alone, of least norm, finish them.
void RegionSolver::FinishHardRows(double lambda) {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  for (int k = 0; k < 3; ++k) {
    DenseHardRows(lambda, a, b);
    const double merit = b.squaredNorm();
    Lexicographic lex(_n, &_levels);
    lex.LeastSquares(a, b);
    std::vector<UnitState> saved;
    Save(saved);
    Apply(lex.Step(), 1.0);
    if (!(HardMerit(lambda) < merit) || !LimitsHold()) {
      Load(saved);
      break;
    }
  }
}

RegionSolver::Outcome RegionSolver::NewtonDenseLoop(double lambda, bool iGuarded) {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  int idle = 0;
  int escapes = 0;
  NewtonTrust trust;
  _damping = 0;
  _curved = false;
  _curvature.resize(0, _n);
  for (int it = 0; it < kMaxNewton; ++it) {
    ++_iterations;
    DenseHardRows(lambda, a, b);
    const double merit = b.squaredNorm();
    if (_curved) {
      _curvature.resize(0, _n);
      LimitedStep(a, b);  // the requests' rows and pull at this place
      CurvatureRows(a);
    }
    Eigen::VectorXd step = LimitedStep(a, b);
    AdaptTrust(trust, iGuarded, a, b, step);
    // The holds may creep along a bend that the requests then take back: the last steps leave them
    // where they are and finish the requests and the hard rows.
    if (iGuarded && it >= kMaxNewton - kFinishingSteps) trust.holds = 0;
    trust.lastGap = _requestGap;
    trust.lastHoldGap = _holdGap;
    Eigen::VectorXd requested = (_requestStep.size() ? _requestStep : step) - _hardStep;
    Eigen::VectorXd held = step - _hardStep - requested;
    for (auto [part, radius] : {std::pair{&requested, trust.requests}, std::pair{&held, trust.holds}})
      if (part->lpNorm<Eigen::Infinity>() > radius) *part *= radius / part->lpNorm<Eigen::Infinity>();
    Eigen::VectorXd bestEffort = requested + held;
    step = _hardStep + bestEffort;
    const double scale = CapStep(step);
    bestEffort *= scale;
    const double size = step.lpNorm<Eigen::Infinity>();
    const double gradient = (a.transpose() * b).lpNorm<Eigen::Infinity>();
    // The hard rows may break by a small share of the best-effort travel: that is the bend that the
    // next step takes back.
    const double bend = iGuarded ? kBendShare * bestEffort.norm() : 0.0;
    const double factor = DenseLineSearch(step, merit, bend, lambda);
    trust.lastRequested = factor * scale * requested.lpNorm<Eigen::Infinity>();
    trust.lastHeld = factor * scale * held.lpNorm<Eigen::Infinity>();
    PredictGaps(trust, factor, step);
    if (size * factor < kStepConverged) {
      const double now = HardMerit(lambda);
      if (now <= kRowConverged * kRowConverged * std::max<double>(1, b.size())) return Outcome::Converged;
      // A vanishing gradient of the hard rows is a least-squares stall; a step that keeps coming back
      // is kept holds that the geometry cannot meet.
      if (gradient < 1e-9 * std::sqrt(merit)) {
        if (escapes++ < kMaxEscapes && LeaveSaddle(lambda)) {
          idle = 0;
          continue;
        }
        return Outcome::Stalled;
      }
      if (++idle > 2) return Outcome::Failed;
    }
  }
  if (HardMerit(lambda) > 1e-16 * std::max<double>(1, b.size())) return Outcome::Failed;
  // Requests still travelling at the edge of their trust radius have not arrived: a smaller share
  // of the way is tried instead.
  if (iGuarded && trust.lastRequested > kStepConverged && trust.lastRequested >= 0.99 * trust.requests)
    return Outcome::Failed;
  FinishHardRows(lambda);
  return Outcome::Converged;
}

// Gauss-Newton steps see the requests' rows and the hard rows' slopes only. Where a request stays
// out of reach, the hard rows hold against its pull, and a motion that they allow to first order may
// still cost the request to second order: a taut chain moved sideways shortens its reach. That cost is
// the curvature of the hard rows weighted by their multipliers, `sum mu_i H_i`, with `J^T mu = A^T b`
// at the present place; its positive part, written as rows, joins the last least-squares request
// level. Each dof reaches a few constraints, so the curvature is differenced unit by unit.
void RegionSolver::CurvatureRows(const Eigen::MatrixXd& iHard) {
  _curvature.resize(0, _n);
  Eigen::VectorXd pull = Eigen::VectorXd::Zero(_n);
  for (const auto& [rowsA, rowsB] : _requestRows) pull += rowsA.transpose() * rowsB;
  if (iHard.rows() == 0 || !(pull.lpNorm<Eigen::Infinity>() > 0)) return;
  const Eigen::VectorXd mu = iHard.transpose().colPivHouseholderQr().solve(pull);
  // The rows of each hard constraint, as _hardRows holds them.
  std::vector<int> firstRow(_hard.size() + 1, 0);
  {
    RowBuffer rows;
    for (size_t k = 0; k < _hard.size(); ++k) {
      Evaluate(_p.constraints[_hard[k]], rows);
      firstRow[k + 1] = rows.Count();
    }
  }
  std::vector<std::vector<int>> touching(_units.size());
  for (size_t k = 0; k < _hard.size(); ++k)
    for (UnitId u : _p.freeCarriers[_hard[k]])
      for (size_t i = 0; i < _units.size(); ++i)
        if (_units[i] == u) touching[i].push_back(static_cast<int>(k));
  // The weighted slope of the constraints in `list`, over every dof.
  auto slope = [&](const std::vector<int>& list, Eigen::VectorXd& out) {
    out.setZero(_n);
    RowBuffer rows;
    for (int k : list) {
      rows.Clear();
      Evaluate(_p.constraints[_hard[k]], rows);
      for (int i = 0; i < rows.Count(); ++i) {
        const double weight = mu[firstRow[k] + i] * (rows.lengths[i] ? 1.0 / _length : 1.0);
        for (int e = rows.begin[i]; e < rows.begin[i + 1]; ++e) {
          const RowEntry& entry = rows.entries[e];
          const int col = _offset[entry.unit] + entry.dof;
          out[col] += weight * entry.coefficient * _colScale[col];
        }
      }
    }
  };
  constexpr double kDifference = 1e-7;  // scaled
  Eigen::MatrixXd w = Eigen::MatrixXd::Zero(_n, _n);
  Eigen::VectorXd base, moved;
  std::vector<double> delta;
  for (size_t i = 0; i < _units.size(); ++i) {
    if (touching[i].empty()) continue;
    UnitData& unit = _p.units[_units[i]];
    slope(touching[i], base);
    const UnitState kept = SaveState(unit);
    const int count = OwnDofCount(unit);
    for (int j = 0; j < count; ++j) {
      const int col = _offset[_units[i]] + j;
      delta.assign(count, 0.0);
      delta[j] = kDifference * _colScale[col];
      ApplyStep(unit, delta);
      slope(touching[i], moved);
      LoadState(unit, kept);
      w.col(col) += (moved - base) / kDifference;
    }
  }
  w = 0.5 * (w + w.transpose()).eval();
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(w);
  const double largest = eigen.eigenvalues().cwiseAbs().maxCoeff();
  std::vector<int> kept;
  for (int k = 0; k < _n; ++k)
    if (eigen.eigenvalues()[k] > 1e-9 * largest) kept.push_back(k);
  _curvature.resize(static_cast<int>(kept.size()), _n);
  for (size_t r = 0; r < kept.size(); ++r)
    _curvature.row(static_cast<int>(r)) =
        std::sqrt(eigen.eigenvalues()[kept[r]]) * eigen.eigenvectors().col(kept[r]).transpose();
}

// A least-squares stall with rows still off may be a saddle of the merit rather than its minimum:
// a straight chain whose links must lengthen has no rank sideways, yet bending it meets them. The
// hard rows' gradient vanishes there, but the merit falls to second order along their null space.
// Tries a fixed, well-spread direction of that null space, both ways and at sizes over five decades,
// and keeps the place of least merit; a true minimum rises every way and is left as it was. The
// direction is spread in a frame of the region's own: its units' principal directions, the first
// unit toward the far end, so that a turned and shifted region leaves the same way, turned.
bool RegionSolver::LeaveSaddle(double lambda) {
  const double merit = HardMerit(lambda);
  if (_hardRows.Count() == 0 || merit <= 0) return false;
  Eigen::VectorXd spread = RegionSpread();
  // The part of the spread in the rows' span is the least-norm answer of J x = J spread; the rest is
  // null for them.
  RowBuffer rows = _hardRows;
  for (int i = 0; i < rows.Count(); ++i) {
    double value = 0;
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
      const RowEntry& e = rows.entries[k];
      const int col = _offset[e.unit] + e.dof;
      value += e.coefficient * _colScale[col] * spread[col];
    }
    rows.values[i] = -value;
  }
  SparseGaussNewton gn(_n);
  gn.Load(rows, _offset, _colScale, _length, nullptr, 1.0);
  Eigen::VectorXd v = spread - gn.Step(1e-12);
  // The largest motion of one unit's part (a shift, a turn), whatever the axes.
  double largest = 0;
  for (UnitId u : _units)
    for (const DofSpan& d : DofSpansOf(_p.units[u].kind))
      largest = std::max(largest, v.segment(_offset[u] + d.first, d.count).norm());
  if (!(largest > 1e-6)) return false;
  v /= largest;
  std::vector<UnitState> saved;
  Save(saved);
  double best = merit * (1.0 - 1e-9), bestFactor = 0;
  for (double size : {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1})
    for (double sign : {1.0, -1.0}) {
      Apply(v, sign * size);
      const double now = HardMerit(lambda);
      if (now < best && KeepsSigns() && LimitsHold()) {
        best = now;
        bestFactor = sign * size;
      }
      Load(saved);
    }
  if (bestFactor == 0) return false;
  Apply(v, bestFactor);
  return true;
}

// A well-spread vector over the region's dofs (the golden angle leaves no pattern), its vectors given
// in the region's own frame: the principal directions of its units' places, the first unit at the
// near end of each, right-handed.
Eigen::VectorXd RegionSolver::RegionSpread() const {
  Vec3 mean = Vec3::Zero();
  for (UnitId u : _units) mean += PlaceOf(_p.units[u]);
  mean /= std::max<double>(1, static_cast<double>(_units.size()));
  Mat3 moments = Mat3::Zero();
  for (UnitId u : _units) {
    const Vec3 d = PlaceOf(_p.units[u]) - mean;
    moments += d * d.transpose();
  }
  Mat3 frame = Mat3::Identity();
  if (!_units.empty() && moments.norm() > 0) {
    const Eigen::SelfAdjointEigenSolver<Mat3> eigen(moments);
    const Vec3 near = PlaceOf(_p.units[_units.front()]) - mean;
    Vec3 e1 = eigen.eigenvectors().col(2), e2 = eigen.eigenvectors().col(1);
    if (near.dot(e1) > 0) e1 = -e1;
    if (near.dot(e2) > 0) e2 = -e2;
    frame << e1, e2, e1.cross(e2);
  }
  Eigen::VectorXd spread = Eigen::VectorXd::Zero(_n);
  int m = 0;
  auto next = [&m] { return std::cos(2.399963 * ++m); };
  for (UnitId u : _units) {
    const UnitData& unit = _p.units[u];
    const NormalFrame across = FrameOf(unit.direction);
    for (const DofSpan& d : DofSpansOf(unit.kind)) {
      const int col = _offset[u] + d.first;
      if (d.group == DofGroup::Number) {
        for (int j = 0; j < d.count; ++j) spread[col + j] = next();
        continue;
      }
      const Vec3 local(next(), next(), next());
      const Vec3 world = frame * local;
      if (d.group == DofGroup::World) {
        spread.segment<3>(col) = world;
      } else {
        spread[col] = world.dot(across.e1);
        spread[col + 1] = world.dot(across.e2);
      }
    }
  }
  return spread;
}

// Whether the hard rows' gradient is under a millionth of what is left of them: the least-squares
// step has next to nothing more to take, and what it still takes there is mostly rounding.
bool RegionSolver::Stationary(double lambda) const {
  SparseMatrix j;
  Eigen::VectorXd b;
  ScaleRows(_hardRows, _offset, _colScale, _length, &_hardInitial, lambda, _n, j, b);
  return (j.transpose() * b).norm() < 1e-6 * b.norm();
}

// The requests of a large region as rows of the given weight: the moves, size goals and targets, at
// their final goals or where the continuation has brought them.
void RegionSolver::AppendRequests(RowBuffer& rows, double iWeight, bool iContinued) const {
  for (int s = 0; s < _requestStages; ++s)
    for (int i : _stages[s].items) {
      const Item& item = _items[i];
      const int first = rows.Count();
      if (item.unit == kInvalid) {
        EvaluateItemRows(item, rows);
      } else {
        const UnitState goal = iContinued ? GoalNow(item) : item.goal;
        for (const DofTarget& t : GoalTargets(_p.units[item.unit], goal, item.part)) {
          rows.values.push_back(-t.value);
          // A length dof, or a scalar bound to a length: scaled as the region's lengths are.
          rows.lengths.push_back(_colScale[_offset[item.unit] + t.dof] != 1.0);
          rows.entries.push_back({item.unit, t.dof, 1.0});
          rows.begin.push_back(static_cast<int>(rows.entries.size()));
        }
      }
      for (int r = first; r < rows.Count(); ++r) {
        rows.values[r] *= iWeight;
        for (int k = rows.begin[r]; k < rows.begin[r + 1]; ++k) rows.entries[k].coefficient *= iWeight;
      }
    }
}

// Approaches the requests of a large region by damped Gauss-Newton steps on the hard rows and the
// request rows of a small weight together; the hard rows then take them back exactly.
void RegionSolver::ApproachSparse(double lambda) {
  SparseGaussNewton gn(_n);
  RowBuffer rows;
  std::vector<double> shift;
  auto merit = [&] {
    rows.Clear();
    for (ConstraintId c : _hard) Evaluate(_p.constraints[c], rows);
    AppendRequests(rows, kRequestWeight, false);
    shift = _hardInitial;
    shift.resize(rows.Count(), 0.0);
    double sum = 0;
    for (int i = 0; i < rows.Count(); ++i) {
      const double v = (rows.values[i] - (1.0 - lambda) * shift[i]) * (rows.lengths[i] ? 1.0 / _length : 1.0);
      sum += v * v;
    }
    return sum;
  };
  double damping = 1e-9;
  double now = merit();
  for (int it = 0; it < kMaxNewton; ++it) {
    ++_iterations;
    gn.Load(rows, _offset, _colScale, _length, &shift, lambda);
    std::vector<UnitState> saved;
    Save(saved);
    bool accepted = false;
    Eigen::VectorXd step;
    for (int k = 0; k < kMaxLineSearch && !accepted; ++k) {
      step = gn.Step(damping);
      CapStep(step);
      Apply(step, 1.0);
      const double next = merit();
      if (next < now) {
        accepted = true;
        damping = std::max(damping * 0.1, 1e-12);
        now = next;
      } else {
        Load(saved);
        merit();
        damping *= 10.0;
      }
    }
    if (!accepted || step.lpNorm<Eigen::Infinity>() < kStepConverged) return;
  }
}

// The plain loop first, then the requests' own guarded loop where it serves.
RegionSolver::Outcome RegionSolver::NewtonSparse(double lambda) {
  std::vector<UnitState> start;
  Save(start);
  return GuardRequests(lambda, NewtonSparsePlain(lambda), start);
}

RegionSolver::Outcome RegionSolver::NewtonSparsePlain(double lambda) {
  if (_requestStages > 0) ApproachSparse(lambda);
  SparseGaussNewton gn(_n);
  double damping = 1e-9;
  double merit = HardMerit(lambda);
  int idle = 0;
  int escapes = 0;
  for (int it = 0; it < kMaxNewton; ++it) {
    ++_iterations;
    _hardRows.Clear();
    for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
    gn.Load(_hardRows, _offset, _colScale, _length, &_hardInitial, lambda);
    // With rows still off and their gradient gone, the place is a least-squares stall or a saddle:
    // a damped step there only follows rounding (which way it leans depends on how the problem lies
    // in space), so the saddle is left the problem's own way first.
    const double tiny = 1e-24 * std::max(1, _hardRows.Count());
    if (merit > tiny && escapes < kMaxEscapes && Stationary(lambda) && (++escapes, LeaveSaddle(lambda))) {
      idle = 0;
      damping = 1e-9;
      merit = HardMerit(lambda);
      continue;
    }
    std::vector<UnitState> saved;
    Save(saved);
    bool accepted = false;
    Eigen::VectorXd step;
    for (int k = 0; k < kMaxLineSearch && !accepted; ++k) {
      step = gn.Step(damping);
      CapStep(step);
      Apply(step, 1.0);
      const double now = HardMerit(lambda);
      if (now < merit || now <= 1e-28) {
        accepted = true;
        damping = std::max(damping * 0.1, 1e-12);
        const double gain = merit - now;
        merit = now;
        if (gain < 1e-12 * merit) ++idle;
      } else {
        Load(saved);
        damping *= 10.0;
      }
    }
    if (merit <= tiny) return Outcome::Converged;
    if (!accepted || step.lpNorm<Eigen::Infinity>() < kStepConverged || idle > 2) {
      if (escapes++ < kMaxEscapes && LeaveSaddle(lambda)) {
        idle = 0;
        damping = 1e-9;
        merit = HardMerit(lambda);
        continue;
      }
      return Outcome::Stalled;
    }
  }
  return merit <= 1e-16 ? Outcome::Converged : Outcome::Failed;
}

// The hard rows of a large region are eliminated on the dofs held last (or never) first, in the
// reverse of the order in which the holds come (group by group, unit by unit): a hold then mostly meets
// dofs that the hard rows left free, or settles through a few pivot rows, where on a dof settled at
// the far end of a chain it would read through every pivot row along it.
void RegionSolver::PivotOrder() {
  const int units = static_cast<int>(_units.size());
  const int never = -(kHoldGroupCount + 1) * units;
  _pivotFirst.assign(_n, never);
  std::vector<bool> keyed(_n, false);
  for (int i = 0; i < units; ++i) {
    const UnitId u = _units[i];
    for (int group : HoldGroupsOf(_p, u))
      for (const DofTarget& t : GoalTargets(_p.units[u], _p.start[u], kHoldGroups[group].part)) {
        const int col = _offset[u] + t.dof;
        if (keyed[col]) continue;
        keyed[col] = true;
        _pivotFirst[col] = -(group * units + i);
      }
  }
}

// LimitedStep on the sparse elimination: a scalar whose step would cross an active limit is held on it
// with the hard rows, and the step is taken again.
Eigen::VectorXd RegionSolver::SparseLimitedStep(const SparseLexicographic::Rows& hard, long long iBudget) {
  std::vector<std::pair<int, double>> pins;  // column, scaled step onto the limit
  long long spent = 0;
  for (;;) {
    SparseLexicographic::Rows rows = hard;
    for (const auto& [col, value] : pins) rows.push_back({{col}, {1.0}, value});
    if (_pivotFirst.empty()) PivotOrder();
    SparseLexicographic lex(_n, _pivotFirst);
    lex.SetBudget(iBudget - spent);
    lex.LeastSquares(std::move(rows));
    _hardStep = lex.Step();
    RunStages(lex);
    const Eigen::VectorXd step = lex.LeastNormStep();
    spent += lex.Effort();
    if (lex.Spent()) return {};
    if (!PinCrossings(step, pins)) return step;
  }
}

// Strict priorities on a large region: the dense loop's plain Newton steps, each solved level by level
// on the sparse elimination. It has no guards: where it does not converge, the region goes on to the
// damped least-norm steps from where it started.
RegionSolver::Outcome RegionSolver::NewtonSparsePriority(double lambda) {
  SparseLexicographic::Rows hard;
  _damping = 0;
  _curved = false;
  _curvature.resize(0, _n);
  int idle = 0;
  for (int it = 0; it < kMaxNewton; ++it) {
    ++_iterations;
    _hardRows.Clear();
    for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
    ToSparse(_hardRows, &_hardInitial, lambda, hard);
    double merit = 0;
    long long entries = _n;
    for (const SparseLexicographic::Row& row : hard) {
      merit += row.rhs * row.rhs;
      entries += static_cast<long long>(row.columns.size());
    }
    std::vector<bool> dropped;  // as before the step: a level left undone is not a level dropped
    for (const Item& item : _items) dropped.push_back(item.dropped);
    Eigen::VectorXd step = SparseLimitedStep(hard, kSparseEffortShare * entries);
    if (step.size() == 0) {
      for (size_t i = 0; i < _items.size(); ++i) _items[i].dropped = dropped[i];
      return Outcome::Failed;
    }
    const double scale = CapStep(step);
    const double size = step.lpNorm<Eigen::Infinity>();
    // As in a guarded dense step, the hard rows may break by a share of the best-effort travel, which
    // the next step takes back: the holds are met along a bend of the hard rows' answers.
    const double bend = kBendShare * (step - scale * _hardStep).norm();
    const double factor = DenseLineSearch(step, merit, bend, lambda);
    if (size * factor < kStepConverged) {
      if (HardMerit(lambda) <= kRowConverged * kRowConverged * std::max<double>(1, hard.size()))
        return Outcome::Converged;
      if (++idle > 2) return Outcome::Failed;
    }
  }
  if (HardMerit(lambda) > 1e-16 * std::max<double>(1, hard.size())) return Outcome::Failed;
  FinishSparseHardRows(lambda);
  return Outcome::Converged;
}

// FinishHardRows on the sparse path: a few least-norm steps on the hard rows alone.
void RegionSolver::FinishSparseHardRows(double lambda) {
  SparseGaussNewton gn(_n);
  for (int k = 0; k < 3; ++k) {
    _hardRows.Clear();
    for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
    const double merit = HardMerit(lambda);
    gn.Load(_hardRows, _offset, _colScale, _length, &_hardInitial, lambda);
    std::vector<UnitState> saved;
    Save(saved);
    Apply(gn.Step(1e-12), 1.0);
    if (!(HardMerit(lambda) < merit) || !LimitsHold()) {
      Load(saved);
      break;
    }
  }
}

// A pattern of rigid curves or surfaces ties each instance through sampled points, many rows for its
// six dofs; until they hold, those rows take a rank along the pattern's line and step that they lose at
// the solution, so the holds of the line see no freedom left. Such a region is solved level by level
// on the sparse elimination at any size.
bool RegionSolver::HasPatternOfRigidShapes() const {
  bool line = false, shape = false;
  for (UnitId u : _units) {
    line = line || _p.units[u].holdClass == HoldClass::PatternLine;
    shape = shape || _p.units[u].kind == UnitKind::Curve || _p.units[u].kind == UnitKind::Surface;
  }
  return line && shape;
}

void RegionSolver::SparseHardRows(double lambda, SparseMatrix& j, Eigen::VectorXd& b,
                                  std::vector<int>& firstRow) {
  _hardRows.Clear();
  firstRow.assign(1, 0);
  for (ConstraintId c : _hard) {
    Evaluate(_p.constraints[c], _hardRows);
    firstRow.push_back(_hardRows.Count());
  }
  ScaleRows(_hardRows, _offset, _colScale, _length, &_hardInitial, lambda, _n, j, b);
}

void RegionSolver::SparseRequests(SparseMatrix& a, Eigen::VectorXd& b) const {
  RowBuffer rows;
  AppendRequests(rows, 1.0, true);
  ScaleRows(rows, _offset, _colScale, _length, nullptr, 1.0, _n, a, b);
}

// What the requests lack at the present place, in squared scaled units.
double RegionSolver::RequestGap() const {
  SparseMatrix a;
  Eigen::VectorXd b;
  SparseRequests(a, b);
  return b.squaredNorm();
}

// Whether the requests' pull has a part along the hard rows' freedom: then a motion that the hard
// rows allow would bring them nearer, and the answer is not yet the best effort.
bool RegionSolver::RequestsCanGain(double lambda) {
  SparseMatrix j, a;
  Eigen::VectorXd c, b;
  std::vector<int> firstRow;
  SparseHardRows(lambda, j, c, firstRow);
  SparseRequests(a, b);
  const Eigen::VectorXd pull = a.transpose() * b;
  if (!(pull.lpNorm<Eigen::Infinity>() > kGainablePull)) return false;
  SparseRowSpace rowSpace;
  if (!rowSpace.Load(j)) return false;
  return rowSpace.Project(pull).lpNorm<Eigen::Infinity>() > kGainablePull;
}

// The curvature of the hard rows weighted by their multipliers, `sum mu_i H_i`, as in the dense loop,
// but constraint by constraint: each one's block over its own dofs, differenced, and its positive part.
SparseMatrix RegionSolver::SparseCurvature(const Eigen::VectorXd& iMultipliers,
                                           const std::vector<int>& iFirstRow) {
  std::vector<Eigen::Triplet<double>> triplets;
  std::vector<int> cols;
  std::vector<std::pair<UnitId, int>> dofs;  // unit, own dof
  RowBuffer rows;
  // The weighted slope of constraint k over its dofs.
  auto slope = [&](size_t k, Eigen::VectorXd& out) {
    out.setZero(static_cast<int>(cols.size()));
    rows.Clear();
    Evaluate(_p.constraints[_hard[k]], rows);
    for (int i = 0; i < rows.Count(); ++i) {
      const double weight = iMultipliers[iFirstRow[k] + i] * (rows.lengths[i] ? 1.0 / _length : 1.0);
      for (int e = rows.begin[i]; e < rows.begin[i + 1]; ++e) {
        const RowEntry& entry = rows.entries[e];
        const int col = _offset[entry.unit] + entry.dof;
        const int local = static_cast<int>(std::find(cols.begin(), cols.end(), col) - cols.begin());
        if (local < static_cast<int>(cols.size())) out[local] += weight * entry.coefficient * _colScale[col];
      }
    }
  };
  constexpr double kDifference = 1e-7;  // scaled
  Eigen::VectorXd base, moved;
  std::vector<double> delta;
  for (size_t k = 0; k < _hard.size(); ++k) {
    bool weighted = false;
    for (int i = iFirstRow[k]; i < iFirstRow[k + 1]; ++i) weighted = weighted || iMultipliers[i] != 0.0;
    if (!weighted) continue;
    cols.clear();
    dofs.clear();
    for (UnitId u : _p.freeCarriers[_hard[k]]) {
      if (!_free[u]) continue;
      for (int j = 0; j < OwnDofCount(_p.units[u]); ++j) {
        cols.push_back(_offset[u] + j);
        dofs.emplace_back(u, j);
      }
    }
    const int size = static_cast<int>(cols.size());
    if (size == 0) continue;
    Eigen::MatrixXd block(size, size);
    slope(k, base);
    for (int d = 0; d < size; ++d) {
      UnitData& unit = _p.units[dofs[d].first];
      const UnitState kept = SaveState(unit);
      delta.assign(OwnDofCount(unit), 0.0);
      delta[dofs[d].second] = kDifference * _colScale[cols[d]];
      ApplyStep(unit, delta);
      slope(k, moved);
      LoadState(unit, kept);
      block.col(d) = (moved - base) / kDifference;
    }
    block = 0.5 * (block + block.transpose()).eval();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(block);
    const double largest = eigen.eigenvalues().cwiseAbs().maxCoeff();
    Eigen::VectorXd positive = eigen.eigenvalues();
    for (int e = 0; e < size; ++e)
      if (!(positive[e] > 1e-9 * largest)) positive[e] = 0;
    const Eigen::MatrixXd kept =
        eigen.eigenvectors() * positive.asDiagonal() * eigen.eigenvectors().transpose();
    for (int r = 0; r < size; ++r)
      for (int c = 0; c < size; ++c) triplets.emplace_back(cols[r], cols[c], kept(r, c));
  }
  SparseMatrix w(_n, _n);
  w.setFromTriplets(triplets.begin(), triplets.end());
  w.makeCompressed();
  return w;
}

// Takes the hard rows back from a trial place by least-norm steps on them, as far as rounding lets
// them; answers whether they then hold as well as iMerit, or within tolerance.
bool RegionSolver::RestoreSparse(double lambda, double iMerit, SparseRowSpace& ioRowSpace) {
  SparseMatrix j;
  Eigen::VectorXd c;
  std::vector<int> firstRow;
  const double tolerance = kRowConverged * kRowConverged * std::max(1, _hardRows.Count());
  double merit = HardMerit(lambda);
  for (int k = 0; k < kRestoringSteps && merit > 0; ++k) {
    SparseHardRows(lambda, j, c, firstRow);
    if (!ioRowSpace.Load(j)) return false;
    std::vector<UnitState> saved;
    Save(saved);
    Apply(ioRowSpace.LeastNorm(c), 1.0);
    const double now = HardMerit(lambda);
    if (!(now < merit) || !LimitsHold()) {
      Load(saved);
      break;
    }
    // Within tolerance, a step that gains little meets rounding rather than the rows' own slope.
    const bool settled = now > 0.25 * merit && now <= tolerance;
    merit = now;
    if (settled) break;
  }
  return merit <= std::max(iMerit, tolerance);
}

// The dense loop's guards on sparse factorisations, for the requests alone (a large region has no
// holds). Each step takes the hard rows' least-norm part whole and the requests' part within the
// freedom the hard rows leave, its model counting their bend (`sum mu_i H_i`), within a trust radius.
// A trial is judged once the hard rows are taken back: what the requests then gained against what
// the model promised. A poor trial is undone, and the radius shrinks and the requests are damped; a
// good one at the edge of the radius doubles it.
RegionSolver::Outcome RegionSolver::GuardedSparse(double lambda) {
  SparseRowSpace hard, restoring;
  SparseNullStep requests;
  SparseMatrix j, a;
  Eigen::VectorXd c, b;
  std::vector<int> firstRow;
  double radius = std::numeric_limits<double>::infinity();
  double damping = 0;
  if (!RestoreSparse(lambda, HardMerit(lambda), restoring)) return Outcome::Failed;
  for (int it = 0; it < kMaxGuardedSparse; ++it) {
    ++_iterations;
    SparseHardRows(lambda, j, c, firstRow);
    const double merit = c.squaredNorm();
    if (!hard.Load(j)) return Outcome::Failed;
    const Eigen::VectorXd h = hard.LeastNorm(c);
    SparseRequests(a, b);
    const double gap = b.squaredNorm();
    const SparseMatrix w = SparseCurvature(hard.Multipliers(a.transpose() * b), firstRow);
    Eigen::VectorXd p = requests.Solve(hard, a, b, w, h, damping);
    const double travel = p.lpNorm<Eigen::Infinity>();
    if (travel > radius) p *= radius / travel;
    Eigen::VectorXd step = h + p;
    CapStep(step);
    // What the model promises, gap - |A s - b|^2 - s^T W s without the cancellation; the requests
    // have arrived when their own part promises nothing beyond the hard rows' part.
    auto promised = [&](const Eigen::VectorXd& s) {
      const Eigen::VectorXd reached = a * s;
      return 2.0 * b.dot(reached) - reached.squaredNorm() - s.dot(w * s);
    };
    const double expected = promised(step);
    if (p.lpNorm<Eigen::Infinity>() < kStepConverged || !(expected > promised(h))) {
      return HardMerit(lambda) <= kRowConverged * kRowConverged * std::max<double>(1, c.size())
                 ? Outcome::Converged
                 : Outcome::Failed;
    }
    const double taken = step.lpNorm<Eigen::Infinity>();
    std::vector<UnitState> saved;
    Save(saved);
    Apply(step, 1.0);
    const bool restored = KeepsSigns() && LimitsHold() && RestoreSparse(lambda, merit, restoring);
    const double got = restored ? gap - RequestGap() : -1.0;
    if (!(got >= kPoorGain * expected)) {
      Load(saved);
      radius = kTrustShrink * taken;
      damping = std::max(4.0 * damping, kFirstDamping);
      continue;
    }
    if (got >= kGoodGain * expected) {
      if (travel >= 0.99 * radius) radius *= 2.0;
      damping = damping > kFirstDamping ? 0.25 * damping : 0.0;
    }
  }
  return Outcome::Failed;
}

RegionSolver::Outcome RegionSolver::Newton(double lambda) {
  _lambda = lambda;
  const bool dense = _n <= kDenseDofLimit;
  if (dense && !HasPatternOfRigidShapes()) return NewtonDense(lambda);
  std::vector<UnitState> start;
  Save(start);
  if (NewtonSparsePriority(lambda) == Outcome::Converged) return Outcome::Converged;
  Load(start);
  return dense ? NewtonDense(lambda) : NewtonSparse(lambda);
}

// No size of a leaf (a radius, a half-angle) has passed through zero: a sphere pushed through the
// plane it touches stops at the plane rather than turn inside out.
bool RegionSolver::KeepsSizes() const {
  for (UnitId u : _units)
    for (int k = 0; k < 2; ++k)
      if (_p.start[u].sizes[k] != 0 && !(_p.units[u].sizes[k] * _p.start[u].sizes[k] > 0)) return false;
  return true;
}

// Kept sides and senses hold, and sizes keep their signs.
bool RegionSolver::KeepsSigns() const {
  if (!KeepsSizes()) return false;
  const EvalContext context{_p.units, _free, _nudge};
  for (ConstraintId c : _constraints) {
    const ConstraintData& data = _p.constraints[c];
    for (size_t i = 0; i < data.primitives.size(); ++i)
      if (!KeepsSign(data.primitives[i], data.signs[i], context)) return false;
  }
  return true;
}

bool RegionSolver::LimitsHold() const {
  for (UnitId u : _units)
    if (!WithinLimits(_p.units[u])) return false;
  return true;
}

bool RegionSolver::HardWithinTolerance() const {
  if (!LimitsHold()) return false;
  for (ConstraintId c : _hard)
    if (_p.Discrepancy(_p.constraints[c]) > 1.0) return false;
  return true;
}

// Rows whose smallest singular value lies far above what the rank test resolves are independent: a
// column-pivoted QR's k-th pivot is at least sigma_k / sqrt(n - k), and its largest at most |A|_F. The
// Gram matrix tells that for less than the pivoted QR costs: sigma_min^2 = lambda_min(A A^T) > t when
// A A^T - t I has a Cholesky factor, t allowing for the rounding of both.
bool RegionSolver::SurelyIndependent(const Eigen::MatrixXd& a) {
  const auto m = a.rows(), n = a.cols();
  if (m == 0 || m > n) return false;
  const double size = a.squaredNorm(), eps = std::numeric_limits<double>::epsilon();
  const double resolved = kIndependentMargin * kRedundancyThreshold;
  const double floor = (resolved * resolved * n + 2.0 * eps * ((m + 1) * (m + 1) + n)) * size;
  // Each hard row reaches a few units: the lower triangle of the Gram matrix, column by column of A.
  Eigen::MatrixXd gram = Eigen::MatrixXd::Zero(m, m);
  std::vector<Eigen::Index> reached;
  for (Eigen::Index j = 0; j < n; ++j) {
    reached.clear();
    for (Eigen::Index i = 0; i < m; ++i)
      if (a(i, j) != 0.0) reached.push_back(i);
    for (size_t p = 0; p < reached.size(); ++p)
      for (size_t q = 0; q <= p; ++q) gram(reached[p], reached[q]) += a(reached[p], j) * a(reached[q], j);
  }
  gram.diagonal().array() -= floor;
  return Eigen::LLT<Eigen::MatrixXd>(gram).info() == Eigen::Success;
}

int RegionSolver::RedundancyRank(const Eigen::MatrixXd& a, Eigen::ColPivHouseholderQR<Eigen::MatrixXd>& qr) {
  qr.setThreshold(kRedundancyThreshold);
  qr.compute(a);
  return static_cast<int>(qr.rank());
}

void RegionSolver::Diagnose(RegionResult& result) {
  _hardRows.Clear();
  _hardRowOwner.clear();
  for (ConstraintId c : _hard) {
    const int before = _hardRows.Count();
    Evaluate(_p.constraints[c], _hardRows);
    _hardRowOwner.insert(_hardRowOwner.end(), _hardRows.Count() - before, c);
  }
  std::vector<bool> conflict(_hardRows.Count(), false), redundant(_hardRows.Count(), false);
  Eigen::VectorXd scaled(_hardRows.Count());
  for (int i = 0; i < _hardRows.Count(); ++i)
    scaled[i] = _hardRows.values[i] * (_hardRows.lengths[i] ? 1.0 / _length : 1.0);
  if (result.stalled) {
    const double largest = scaled.lpNorm<Eigen::Infinity>();
    for (int i = 0; i < scaled.size(); ++i) conflict[i] = std::abs(scaled[i]) > kConflictShare * largest;
  } else if (_n <= kDenseDofLimit && _hardRows.Count() > 0 && _hardRows.Count() <= 4 * kDenseDofLimit) {
    // Rows on which some left null vector of the Jacobian rests are implied by the others.
    Eigen::MatrixXd a;
    Eigen::VectorXd b;
    ToDense(_hardRows, nullptr, 1.0, a, b);
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr;
    const int r = SurelyIndependent(a) ? static_cast<int>(a.rows()) : RedundancyRank(a, qr);
    if (r < a.rows()) {
      // The last columns of Q alone: the reflectors applied to [0; I].
      Eigen::MatrixXd left = Eigen::MatrixXd::Zero(a.rows(), a.rows() - r);
      left.bottomRows(a.rows() - r).setIdentity();
      left.applyOnTheLeft(qr.householderQ());
      for (int i = 0; i < a.rows(); ++i) redundant[i] = left.row(i).norm() > kLeftNullSupport;
    }
  }
  for (int i = 0; i < _hardRows.Count(); ++i) {
    const ConstraintId c = _hardRowOwner[i];
    if (conflict[i] && (result.conflicts.empty() || result.conflicts.back() != c))
      result.conflicts.push_back(c);
    if (redundant[i] && (result.redundant.empty() || result.redundant.back() != c))
      result.redundant.push_back(c);
  }
  for (const Item& item : _items)
    if (item.dropped && item.constraint != kInvalid) result.dropped.push_back(item.constraint);
}

// The well-constrained case, and the over-constrained one whose extra rows a matching finds: solved
// block by block, each extra row judged at that solution through its circuit. A violation too small
// to be sure of is left to the least-squares path.
bool RegionSolver::AcceptTriangular(RegionResult& result) {
  const TriangularResult t = SolveTriangular(_p, _units, _hard, _hardRows, _free, _offset, _n, _length);
  // The block-by-block elimination knows no limits: an answer that crosses one goes to the
  // least-squares path, which holds the scalar on its limit.
  if (!t.solved || !KeepsSigns() || !LimitsHold()) return false;
  bool holds = true;
  for (const ExtraRow& e : t.extras) {
    if (e.residual > 1.0 && e.residual <= kNearMissShare) return false;
    if (e.residual > 1.0) holds = false;
  }
  // Which row the matching leaves over is a matter of structure; a small region is diagnosed by its
  // least-squares stall instead, which does not depend on that choice.
  if (!holds && _n <= kDenseDofLimit) return false;
  for (const ExtraRow& e : t.extras) {
    std::vector<ConstraintId>& named = e.residual > 1.0 ? result.conflicts : result.redundant;
    if (holds || e.residual > 1.0) named.insert(named.end(), e.circuit.begin(), e.circuit.end());
  }
  for (auto* list : {&result.conflicts, &result.redundant}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  result.solved = holds && HardWithinTolerance();
  result.stalled = !holds;
  result.iterations = _iterations;
  return holds ? result.solved : true;
}

// Gives up the kept holds, among those kept only if reached, that the present answer misses: all at
// once, so that a region with many of them takes its step again once, not once for each.
bool RegionSolver::DropUnreachedHolds() {
  Eigen::MatrixXd a;
  Eigen::VectorXd b;
  bool any = false;
  for (size_t s = static_cast<size_t>(_requestStages); s < _stages.size(); ++s) {
    if (!_stages[s].keptIfReached) continue;
    for (int i : _stages[s].items) {
      Item& item = _items[i];
      if (item.dropped) continue;
      GoalToDense(item, a, b);
      if (b.lpNorm<Eigen::Infinity>() <= kHoldReached) continue;
      item.dropped = true;
      any = true;
    }
  }
  return any;
}

// Drops the last kept hold of a unit that a broken hard row touches (or else the last kept hold).
bool RegionSolver::DropLastHold() {
  std::vector<UnitId> off;  // the carriers of the broken hard rows, ascending
  for (ConstraintId c : _hard) {
    if (_p.Discrepancy(_p.constraints[c]) <= 1.0) continue;
    off.insert(off.end(), _p.freeCarriers[c].begin(), _p.freeCarriers[c].end());
  }
  std::sort(off.begin(), off.end());
  Item* last = nullptr;
  Item* lastOff = nullptr;
  for (size_t s = static_cast<size_t>(_requestStages); s < _stages.size(); ++s)
    for (int i : _stages[s].items) {
      Item& item = _items[i];
      if (item.dropped || item.unit == kInvalid) continue;
      last = &item;
      if (std::binary_search(off.begin(), off.end(), item.unit)) lastOff = &item;
    }
  Item* drop = lastOff ? lastOff : last;
  if (!drop) return false;
  drop->dropped = true;
  return true;
}

std::optional<RegionResult> RegionSolver::RunTriangular() {
  RegionResult result;
  Index();
  result.length = _length;
  const std::vector<ConstraintId> late = AddConstraintStages();
  AddMoveStages();
  AddRankedStages(late);
  if (!_stages.empty()) return std::nullopt;
  _hardRows.Clear();
  for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
  std::vector<UnitState> initial;
  Save(initial);
  if (AcceptTriangular(result)) return result;
  Load(initial);
  return std::nullopt;
}

RegionResult RegionSolver::Run(bool iTriangular) {
  RegionResult result;
  Index();
  result.length = _length;
  BuildStages();
  _hardRows.Clear();
  for (ConstraintId c : _hard) Evaluate(_p.constraints[c], _hardRows);
  _hardInitial = _hardRows.values;
  const bool nudged = _hardRows.nudged;

  std::vector<UnitState> initial;
  Save(initial);
  if (iTriangular && _requestStages == 0 && AcceptTriangular(result)) return result;
  Load(initial);

  std::vector<UnitState> good = initial;
  Load(initial);
  double lambda = 0.0, stepSize = 1.0;
  bool stalled = false;
  for (int steps = 0; steps < kMaxContinuationSteps && lambda < 1.0; ++steps) {
    const double next = std::min(1.0, lambda + stepSize);
    const Outcome outcome = Newton(next);
    if (outcome == Outcome::Converged && KeepsSigns()) {
      if (DropUnreachedHolds()) {
        Load(good);
        continue;
      }
      lambda = next;
      Save(good);
      stepSize = std::min(1.0, stepSize * 2.0);
      continue;
    }
    if (outcome == Outcome::Stalled && next == 1.0 && lambda == 0.0) {
      // A distance that starts at exactly zero has no side; the fixed one it was given may run
      // against the rest at once. Try the other side once before calling it a stall.
      if (nudged && _nudge > 0.0) {
        _nudge = -1.0;
        Load(initial);
        continue;
      }
      stalled = true;
      break;
    }
    // Smaller steps first; then give up the last kept hold on the rows that stay off.
    const bool small = stepSize <= kDropBelowStep && _n <= kDenseDofLimit;
    if (small && DropLastHold()) {
      Load(good);
      continue;
    }
    Load(good);
    stepSize *= 0.5;
    if (stepSize < kMinLambdaStep) {
      stalled = outcome == Outcome::Stalled;
      break;
    }
  }
  result.iterations = _iterations;
  if (lambda < 1.0 && !stalled) {
    // Continuation could not finish: take the least-squares answer from the start for the diagnosis.
    Load(initial);
    Newton(1.0);
    // An answer with a size turned over is no answer: the last place the continuation reached
    // stands instead. (A kept side may still give way here: a distance may pass through zero.)
    if (!KeepsSizes()) Load(good);
  }
  // Solved when the hard rows hold within tolerance, exactly or as a least-squares answer.
  result.solved = HardWithinTolerance();
  result.stalled = !result.solved;
  Diagnose(result);
  return result;
}

}  // namespace

namespace {

// Followers of a large region: units that ask for nothing, whose hard constraints tie them to other
// units of the region, whose rows their own dofs can always meet, and whose holds never restrict
// what those units may still do when the priorities come to them. Such a unit never holds the rest
// back, so the rest is solved without it, component by component with strict priorities, and it then
// follows in a solve of its own. Followers are set aside in rounds, the lowest hold groups first (the
// points of edges, then the edges of faces), and follow in the reverse order. A follower takes along
// the auxiliary scalars that only its own constraints use.
struct Follower {
  std::vector<UnitId> units;  // ascending
  std::vector<ConstraintId> constraints;
};

struct Split {
  std::vector<std::vector<UnitId>> cores;  // the components of what remains, each with its constraints
  std::vector<std::vector<ConstraintId>> coreConstraints;
  std::vector<Follower> followers;  // in the order they follow
};

constexpr int kFollowerRounds = 4;
// A unit with more rows than this per dof is not examined as a follower: a tie stated twice or
// thrice still is, while a statement over many units (a pattern's) is passed over at no cost.
constexpr int kFollowerRowsPerDof = 3;
constexpr double kFollowRank = 1e-9;  // pivot of a scaled follower's rows below which they are dependent

bool AsksForSomething(const Problem::Impl& p, UnitId iCarrier) {
  for (UnitId u : p.leavesOf[iCarrier]) {
    const UnitData& unit = p.units[u];
    if (unit.hasMove || unit.sizeGoalCount > 0 || unit.hasTarget || unit.softFixRank > 0 || unit.leader ||
        !unit.hingeOf.empty())
      return true;
  }
  return false;
}

// One hold of staying in place: its group, its unit and the unit's dofs it selects.
struct HoldItem {
  int group;
  UnitId unit;
  std::vector<int> dofs;
  bool operator<(const HoldItem& iOther) const {
    return group != iOther.group ? group < iOther.group : unit < iOther.unit;
  }
};

void AddHoldItems(const Problem::Impl& p, UnitId u, std::vector<HoldItem>& out) {
  for (int group : HoldGroupsOf(p, u)) {
    HoldItem item{group, u, {}};
    for (const DofTarget& t : GoalTargets(p.units[u], p.start[u], kHoldGroups[group].part))
      item.dofs.push_back(t.dof);
    if (!item.dofs.empty()) out.push_back(std::move(item));
  }
}

int RankOf(const Eigen::MatrixXd& iM) {
  if (iM.rows() == 0 || iM.cols() == 0) return 0;
  const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(iM);
  const int pivots = static_cast<int>(std::min(iM.rows(), iM.cols()));
  const double largest = std::abs(qr.matrixR()(0, 0));
  int r = 0;
  while (r < pivots && std::abs(qr.matrixR()(r, r)) > kFollowRank * std::max(1.0, largest)) ++r;
  return r;
}

// Two constraints of the same form: the same primitives on the same features of the same units.
bool SameForm(const Problem::Impl& p, ConstraintId a, ConstraintId b) {
  const std::vector<Primitive>& x = p.constraints[a].primitives;
  const std::vector<Primitive>& y = p.constraints[b].primitives;
  if (x.size() != y.size()) return false;
  for (size_t k = 0; k < x.size(); ++k) {
    if (x[k].kind != y[k].kind || x[k].dim.scalar != y[k].dim.scalar || x[k].shape != y[k].shape)
      return false;
    const Feature* fx[] = {&x[k].p, &x[k].q, &x[k].d, &x[k].e, &x[k].axis, &x[k].s0, &x[k].s1};
    const Feature* fy[] = {&y[k].p, &y[k].q, &y[k].d, &y[k].e, &y[k].axis, &y[k].s0, &y[k].s1};
    for (int f = 0; f < 7; ++f)
      if (fx[f]->unit != fy[f]->unit || fx[f]->role != fy[f]->role) return false;
  }
  return true;
}

// The rows of the constraints, each form counted once: a tie stated twice adds no rows.
int DistinctRowCount(const Problem::Impl& p, const std::vector<ConstraintId>& iConstraints) {
  int rows = 0;
  for (size_t c = 0; c < iConstraints.size(); ++c) {
    bool repeated = false;
    for (size_t before = 0; before < c && !repeated; ++before)
      repeated = SameForm(p, iConstraints[before], iConstraints[c]);
    if (repeated) continue;
    for (const Primitive& prim : p.constraints[iConstraints[c]].primitives) rows += RowCount(prim.kind);
  }
  return rows;
}

// The follower's units, then its neighbours, with the first column of each.
struct FollowerColumns {
  std::vector<UnitId> all;
  std::vector<int> offset{0};

  FollowerColumns(const Problem::Impl& p, const Follower& iFollower, const std::vector<UnitId>& iNeighbours)
      : all(iFollower.units) {
    all.insert(all.end(), iNeighbours.begin(), iNeighbours.end());
    for (UnitId u : all) offset.push_back(offset.back() + OwnDofCount(p.units[u]));
  }
  int Count() const { return offset.back(); }
  int Column(UnitId u, int dof) const {
    return offset[std::find(all.begin(), all.end(), u) - all.begin()] + dof;
  }
};

// The size of what the rows reach, from the follower's own place so that it does not depend on where
// the region lies.
double FollowerLength(const Problem::Impl& p, const Follower& iFollower, const FollowerColumns& iColumns) {
  const std::vector<UnitId>& group = iFollower.units;
  const UnitId head = *std::find_if(group.begin(), group.end() - 1,
                                    [&](UnitId u) { return p.units[u].kind != UnitKind::Scalar; });
  double length = 1e-6;
  const bool placed = p.units[head].kind != UnitKind::Scalar && p.units[head].kind != UnitKind::Body;
  const Vec3 origin = placed ? WorldOrigin(head, p.units) : Vec3::Zero();
  for (UnitId u : iColumns.all) {
    const UnitData& unit = p.units[u];
    if (placed && unit.kind != UnitKind::Scalar && unit.kind != UnitKind::Body)
      length = std::max(length, (WorldOrigin(u, p.units) - origin).norm());
    if (unit.kind != UnitKind::Cone)
      length = std::max({length, std::abs(unit.sizes[0]), std::abs(unit.sizes[1])});
  }
  return length;
}

// The follower's rows over its own columns and its neighbours', lengths scaled by the follower's size as
// in the dense step; no rows when it has none.
Eigen::MatrixXd ScaledFollowerJacobian(const Problem::Impl& p, const Follower& iFollower,
                                       const FollowerColumns& iColumns, std::vector<bool>& ioFree) {
  for (UnitId u : iColumns.all) ioFree[u] = true;
  RowBuffer rows;
  const EvalContext context{p.units, ioFree};
  for (ConstraintId c : iFollower.constraints) {
    const ConstraintData& data = p.constraints[c];
    for (size_t k = 0; k < data.primitives.size(); ++k)
      EvaluatePrimitive(data.primitives[k], data.signs[k], context, rows);
  }
  for (UnitId u : iColumns.all) ioFree[u] = false;
  const int m = rows.Count();
  if (m == 0) return Eigen::MatrixXd();
  const double length = FollowerLength(p, iFollower, iColumns);
  Eigen::MatrixXd j = Eigen::MatrixXd::Zero(m, iColumns.Count());
  for (int i = 0; i < m; ++i)
    for (int k = rows.begin[i]; k < rows.begin[i + 1]; ++k) {
      const RowEntry& e = rows.entries[k];
      const bool lengthDof = DofTypeOf(p.units[e.unit], e.dof) == DofType::Length;
      j(i, iColumns.Column(e.unit, e.dof)) +=
          e.coefficient * (lengthDof ? length : 1.0) * (rows.lengths[i] ? 1.0 / length : 1.0);
    }
  return j;
}

// At each of the neighbours' hold groups, and after the last, the follower's own holds met before that
// point, taken as kept, must still let its free dofs reach whatever the neighbours' unsettled dofs reach.
bool HoldsLetItFollow(const Problem::Impl& p, const Follower& iFollower,
                      const std::vector<UnitId>& iNeighbours, const FollowerColumns& iColumns, int iOwn,
                      const Eigen::MatrixXd& iJ) {
  std::vector<HoldItem> mine, theirs;
  for (UnitId u : iFollower.units) AddHoldItems(p, u, mine);
  std::sort(mine.begin(), mine.end());
  for (UnitId n : iNeighbours) AddHoldItems(p, n, theirs);
  std::sort(theirs.begin(), theirs.end());
  // After every group, what no group settles is left to the least-norm step, which the follower's
  // holds must not restrict either.
  std::vector<HoldItem> points = theirs;
  points.push_back({kHoldGroupCount, kInvalid, {}});
  for (const HoldItem& at : points) {
    // With none of its own holds met yet, the full row rank answers.
    if (mine.empty() || !(mine.front() < at)) continue;
    std::vector<bool> held(iOwn, false);
    for (const HoldItem& item : mine)
      if (item < at)
        for (int dof : item.dofs) held[iColumns.Column(item.unit, dof)] = true;
    // The neighbours' dofs not yet settled by a group before this one.
    std::vector<bool> open(iColumns.Count(), true);
    std::fill(open.begin(), open.begin() + iOwn, false);
    for (const HoldItem& item : theirs)
      if (item < at && kHoldGroups[item.group].mode == Mode::ExactThenSettle)
        for (int dof : item.dofs) open[iColumns.Column(item.unit, dof)] = false;
    std::vector<int> followCols, openCols;
    for (int c = 0; c < iOwn; ++c)
      if (!held[c]) followCols.push_back(c);
    for (int c = iOwn; c < iColumns.Count(); ++c)
      if (open[c]) openCols.push_back(c);
    Eigen::MatrixXd both(iJ.rows(), followCols.size() + openCols.size());
    for (size_t c = 0; c < followCols.size(); ++c) both.col(static_cast<int>(c)) = iJ.col(followCols[c]);
    for (size_t c = 0; c < openCols.size(); ++c)
      both.col(static_cast<int>(followCols.size() + c)) = iJ.col(openCols[c]);
    if (RankOf(both) > RankOf(both.leftCols(static_cast<int>(followCols.size())))) return false;
  }
  return true;
}

// Whether a follower can follow its neighbours: on its rows (lengths over the size of what they reach,
// length dofs times it) its own dofs reach whatever the neighbours' dofs reach, so that it can follow
// any motion of theirs (rows it states twice are no hindrance, rows that tie the neighbours to each
// other are), and at each hold of a neighbour, its own holds met before (taken as kept) leave it dofs
// enough to follow whatever that neighbour and the others may still do there. A neighbour's dofs are
// settled by the first group that settles them.
bool CanFollow(const Problem::Impl& p, const Follower& iFollower, const std::vector<UnitId>& iNeighbours,
               std::vector<bool>& ioFree) {
  int own = 0;
  for (UnitId u : iFollower.units) own += OwnDofCount(p.units[u]);
  // Rows beyond the dofs can only follow when some are stated twice: counted before anything is
  // evaluated.
  if (DistinctRowCount(p, iFollower.constraints) > own) return false;
  const FollowerColumns columns(p, iFollower, iNeighbours);
  const Eigen::MatrixXd j = ScaledFollowerJacobian(p, iFollower, columns, ioFree);
  if (j.rows() == 0) return false;
  // Its own dofs must reach, on its rows, whatever its neighbours' reach.
  if (RankOf(j) > RankOf(j.leftCols(own))) return false;
  return HoldsLetItFollow(p, iFollower, iNeighbours, columns, own, j);
}

// The first hold group of a unit, for setting the lowest aside first.
int FirstHoldGroup(const Problem::Impl& p, UnitId u) {
  const std::vector<int> groups = HoldGroupsOf(p, u);
  return groups.empty() ? kHoldGroupCount : groups.front();
}

// Splits a large region into followers, set aside round by round, and the cores that remain. Units are
// known by their position in the region, constraints by theirs; a constraint stays live until a unit it
// touches is set aside.
class FollowerSplitter {
 public:
  FollowerSplitter(Problem::Impl& p, const std::vector<UnitId>& iUnits,
                   const std::vector<ConstraintId>& iConstraints)
      : _p(p),
        _units(iUnits),
        _constraints(iConstraints),
        _count(static_cast<int>(iUnits.size())),
        _index(p.units.size(), -1),
        _touching(_count),
        _remaining(_count, true),
        _live(iConstraints.size(), true),
        _rowsOf(iConstraints.size(), 0),
        _auxiliariesOf(iConstraints.size(), 0),
        _scratch(p.units.size(), false) {
    for (int i = 0; i < _count; ++i) _index[_units[i]] = i;
    for (size_t k = 0; k < _constraints.size(); ++k)
      for (UnitId u : Carriers(k)) _touching[_index[u]].push_back(static_cast<int>(k));
    // Per constraint its rows and its auxiliary scalars, so that a unit with far more rows than it and
    // its auxiliaries have dofs is passed over at the cost of its own constraints.
    for (size_t k = 0; k < _constraints.size(); ++k) {
      for (const Primitive& prim : _p.constraints[_constraints[k]].primitives)
        _rowsOf[k] += RowCount(prim.kind);
      for (UnitId u : Carriers(k)) _auxiliariesOf[k] += IsAuxiliary(_index[u]) ? 1 : 0;
    }
  }

  std::optional<Split> Run() {
    const std::vector<int> order = LowestPriorityFirst();
    std::vector<std::vector<Follower>> rounds;
    std::vector<int> component;
    for (int round = 0; round < kFollowerRounds && !Cores(component); ++round) {
      std::vector<Follower> taken = TakeRound(order);
      if (taken.empty()) break;
      SetAside(taken);
      rounds.push_back(std::move(taken));
    }
    if (rounds.empty() || !Cores(component)) return std::nullopt;
    return Assemble(component, rounds);
  }

 private:
  const std::vector<UnitId>& Carriers(size_t k) const { return _p.freeCarriers[_constraints[k]]; }

  // An auxiliary scalar of a statement, with no hold of its own, goes with the unit whose constraints
  // alone use it.
  bool IsAuxiliary(int i) const {
    const UnitData& unit = _p.units[_units[i]];
    return unit.kind == UnitKind::Scalar && unit.holdClass == HoldClass::Measured;
  }

  // The components of what remains, through the constraints that remain; false when one is too large.
  bool Cores(std::vector<int>& oComponent) const {
    std::vector<int> parent(_count);
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int x) {
      while (parent[x] != x) x = parent[x] = parent[parent[x]];
      return x;
    };
    for (size_t k = 0; k < _constraints.size(); ++k) {
      if (!_live[k]) continue;
      const std::vector<UnitId>& carriers = Carriers(k);
      for (size_t c = 1; c < carriers.size(); ++c) {
        const int a = find(_index[carriers[0]]), b = find(_index[carriers[c]]);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
      }
    }
    std::vector<int> dofs(_count, 0);
    oComponent.assign(_count, -1);
    bool fits = true;
    for (int i = 0; i < _count; ++i) {
      if (!_remaining[i]) continue;
      oComponent[i] = find(i);
      dofs[oComponent[i]] += OwnDofCount(_p.units[_units[i]]);
      fits = fits && dofs[oComponent[i]] <= kDenseDofLimit;
    }
    return fits;
  }

  // The units in the order they are tried: those whose first hold group comes latest (the lowest
  // priority) first, and among equals the later before the earlier.
  std::vector<int> LowestPriorityFirst() const {
    std::vector<int> order(_count);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> first(_count);
    for (int i = 0; i < _count; ++i) first[i] = FirstHoldGroup(_p, _units[i]);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return first[a] != first[b] ? first[a] > first[b] : a > b; });
    return order;
  }

  // Unit i with the auxiliary scalars that only its live constraints use, and those constraints.
  Follower FollowerOf(int i) const {
    Follower f{{_units[i]}, {}};
    for (int k : _touching[i]) {
      if (!_live[k]) continue;
      for (UnitId s : Carriers(k)) {
        const int j = _index[s];
        if (j == i || !_remaining[j] || !IsAuxiliary(j)) continue;
        bool own = true;
        for (int other : _touching[j])
          own = own && (!_live[other] ||
                        std::binary_search(Carriers(other).begin(), Carriers(other).end(), _units[i]));
        if (own) f.units.push_back(s);
      }
    }
    std::sort(f.units.begin(), f.units.end());
    f.units.erase(std::unique(f.units.begin(), f.units.end()), f.units.end());
    for (UnitId u : f.units)
      for (int k : _touching[_index[u]])
        if (_live[k]) f.constraints.push_back(_constraints[k]);
    std::sort(f.constraints.begin(), f.constraints.end());
    f.constraints.erase(std::unique(f.constraints.begin(), f.constraints.end()), f.constraints.end());
    return f;
  }

  // A unit with so many rows that it cannot follow is passed over before anything is evaluated.
  bool HasTooManyRows(int i) const {
    int rows = 0, dofs = OwnDofCount(_p.units[_units[i]]);
    for (int k : _touching[i])
      if (_live[k]) rows += _rowsOf[k], dofs += _auxiliariesOf[k];
    return rows == 0 || rows > kFollowerRowsPerDof * dofs;
  }

  // The followers of one round: each tied by hard constraints only to units not taken or blocked in
  // this round, and able to follow them; its neighbours are blocked for the rest of the round.
  std::vector<Follower> TakeRound(const std::vector<int>& iOrder) {
    std::vector<bool> blocked(_count, false);
    std::vector<Follower> taken;
    for (int i : iOrder) {
      if (!_remaining[i] || blocked[i] || IsAuxiliary(i) || AsksForSomething(_p, _units[i])) continue;
      if (HasTooManyRows(i)) continue;
      const Follower follower = FollowerOf(i);
      std::vector<UnitId> neighbours;
      bool free = true;
      for (ConstraintId c : follower.constraints) {
        free = free && _p.constraints[c].priority.strength == Strength::Hard;
        for (UnitId u : _p.freeCarriers[c])
          if (!std::binary_search(follower.units.begin(), follower.units.end(), u)) neighbours.push_back(u);
      }
      for (UnitId u : follower.units) free = free && !blocked[_index[u]] && !AsksForSomething(_p, u);
      std::sort(neighbours.begin(), neighbours.end());
      neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
      if (!free || neighbours.empty() || !KnownToFollow(i, follower, neighbours)) continue;
      for (UnitId u : neighbours) blocked[_index[u]] = true;
      for (UnitId u : follower.units) blocked[_index[u]] = true;
      taken.push_back(follower);
    }
    return taken;
  }

  // A region that widens meets the same units again, at the same places, with the same constraints or
  // more: what was found for them stands while they stay the same.
  bool KnownToFollow(int i, const Follower& iFollower, const std::vector<UnitId>& iNeighbours) {
    auto& known = _p.analysis.follows[_units[i]];
    if (known.first != iFollower.constraints)
      known = {iFollower.constraints, CanFollow(_p, iFollower, iNeighbours, _scratch)};
    return known.second;
  }

  void SetAside(const std::vector<Follower>& iTaken) {
    for (const Follower& f : iTaken)
      for (UnitId u : f.units) {
        _remaining[_index[u]] = false;
        for (int k : _touching[_index[u]]) _live[k] = false;
      }
  }

  // The cores in order of their first unit, each with its live constraints; the followers last round
  // first, so that each follows what was solved before it.
  Split Assemble(const std::vector<int>& iComponent, std::vector<std::vector<Follower>>& ioRounds) const {
    Split split;
    std::vector<int> slot(_count, -1);
    for (int i = 0; i < _count; ++i) {
      if (!_remaining[i]) continue;
      if (slot[iComponent[i]] < 0) {
        slot[iComponent[i]] = static_cast<int>(split.cores.size());
        split.cores.emplace_back();
        split.coreConstraints.emplace_back();
      }
      split.cores[slot[iComponent[i]]].push_back(_units[i]);
    }
    for (size_t k = 0; k < _constraints.size(); ++k)
      if (_live[k])
        split.coreConstraints[slot[iComponent[_index[Carriers(k)[0]]]]].push_back(_constraints[k]);
    for (auto it = ioRounds.rbegin(); it != ioRounds.rend(); ++it)
      for (Follower& f : *it) split.followers.push_back(std::move(f));
    return split;
  }

  Problem::Impl& _p;
  const std::vector<UnitId>& _units;
  const std::vector<ConstraintId>& _constraints;
  const int _count;
  std::vector<int> _index;                  // per problem unit, its position in the region or -1
  std::vector<std::vector<int>> _touching;  // per unit, the constraints (as positions) on it
  std::vector<bool> _remaining, _live;
  std::vector<int> _rowsOf, _auxiliariesOf;  // per constraint
  std::vector<bool> _scratch;
};

std::optional<Split> SplitFollowers(Problem::Impl& p, const std::vector<UnitId>& iUnits,
                                    const std::vector<ConstraintId>& iConstraints) {
  return FollowerSplitter(p, iUnits, iConstraints).Run();
}

void Merge(RegionResult& ioAll, const RegionResult& iPart) {
  ioAll.iterations += iPart.iterations;
  ioAll.length = std::max(ioAll.length, iPart.length);
  for (auto [all, part] :
       {std::pair{&ioAll.conflicts, &iPart.conflicts}, std::pair{&ioAll.redundant, &iPart.redundant},
        std::pair{&ioAll.dropped, &iPart.dropped}}) {
    all->insert(all->end(), part->begin(), part->end());
    std::sort(all->begin(), all->end());
    all->erase(std::unique(all->begin(), all->end()), all->end());
  }
}

// Each component of the core with strict priorities, then each follower; if any part fails, the whole
// region as one.
std::optional<RegionResult> SolveCoreThenFollowers(Problem::Impl& p, const Split& iSplit) {
  RegionResult all;
  all.solved = true;
  for (size_t k = 0; k < iSplit.cores.size(); ++k) {
    RegionSolver core(p, iSplit.cores[k], iSplit.coreConstraints[k]);
    const RegionResult part = core.Run();
    if (!part.solved) return std::nullopt;
    Merge(all, part);
  }
  for (const Follower& follower : iSplit.followers) {
    RegionSolver solver(p, follower.units, follower.constraints);
    const RegionResult part = solver.Run();
    if (!part.solved) return std::nullopt;
    Merge(all, part);
  }
  return all;
}

}  // namespace

RegionResult SolveRegion(Problem::Impl& ioProblem, const std::vector<UnitId>& iUnits,
                         const std::vector<ConstraintId>& iConstraints) {
  int dofs = 0;
  for (UnitId u : iUnits) dofs += OwnDofCount(ioProblem.units[u]);
  if (dofs <= kDenseDofLimit) {
    RegionSolver solver(ioProblem, iUnits, iConstraints);
    return solver.Run();
  }
  // A large region that the block-by-block path answers has no freedom left for priorities to decide:
  // that path comes before the split, which would cost what the region holds for nothing.
  {
    RegionSolver solver(ioProblem, iUnits, iConstraints);
    if (std::optional<RegionResult> result = solver.RunTriangular()) return *result;
  }
  if (const std::optional<Split> split = SplitFollowers(ioProblem, iUnits, iConstraints)) {
    std::vector<UnitState> saved;
    for (UnitId u : iUnits) saved.push_back(SaveState(ioProblem.units[u]));
    if (std::optional<RegionResult> result = SolveCoreThenFollowers(ioProblem, *split)) return *result;
    for (size_t i = 0; i < iUnits.size(); ++i) LoadState(ioProblem.units[iUnits[i]], saved[i]);
  }
  RegionSolver solver(ioProblem, iUnits, iConstraints);
  return solver.Run(false);
}

}  // namespace tvs::core
