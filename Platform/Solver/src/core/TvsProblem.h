// The numerical core of the constraint solver: unknowns, residual primitives, priorities, solving and
// diagnosis. Both public faces (the batch solver and the incremental one) translate their entities into
// a tvs::Problem, call Solve, and read the results back; the core knows nothing of either face.
//
// Call order:
//   1. Declare units (AddPoint ... AddBody, AddScalar), members (Attach), fixings and limits.
//   2. State constraints: Begin a constraint with its priority, add its residual primitives, End it.
//   3. State requests: moves, size goals, targets, soft fixings, hinges.
//   4. Solve(); read Unit*(), Motion(), Verdict(), MoveStatus(), the analyses.
//   5. Optionally Accept() (the solution becomes the next start place), Revert() (back to the start)
//      or Undo() (back to before the last Solve); change values, requests or tolerances; Solve() again.
// The Problem owns all its data; ids are dense indices from 0 in order of declaration, and every
// result depends only on that order, never on addresses. Angles are radians. Inputs that are not finite
// are refused (the call returns kInvalid and records nothing); no result is ever NaN.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tvs {

using UnitId = int;        // a leaf, a body or a scalar
using ConstraintId = int;  // a group of residual rows that holds or fails as one
inline constexpr int kInvalid = -1;

// ---------------------------------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------------------------------

// What a unit is. Leaves carry a place (origin and unit direction) and sizes; a body is a 6-dof rigid
// frame that carries member leaves; a scalar is a variable (a length, an angle, a spacing, a slack).
enum class UnitKind : std::uint8_t {
  Point,     // origin
  Line,      // origin, direction
  Plane,     // origin, normal
  Circle,    // centre, normal; size 0 radius
  Cylinder,  // axis origin, axis direction; size 0 radius
  Cone,      // apex, axis direction; size 0 half-angle (both nappes)
  Sphere,    // centre; size 0 radius
  Torus,     // centre, normal; size 0 major radius, size 1 minor radius (the minor may exceed the major)
  Curve,     // a rigid free-form curve: a frame (origin, direction) carrying a parametric shape
  Surface,   // a rigid free-form surface, likewise
  Body,      // a rigid set or a sketch frame: rotation and translation
  Scalar,    // a variable
};

// A free-form shape evaluated in its own frame (the frame of its unit at declaration time). The core
// moves the frame rigidly and never changes the shape. Parameters are a curve's t or a surface's (u, v).
class ParametricShape {
 public:
  virtual ~ParametricShape() = default;
  virtual int ParameterCount() const = 0;  // 1 or 2
  // Point and first derivatives (one 3-vector per parameter) at the parameters, in the shape's frame.
  virtual void Evaluate(const double* iParams, double oPoint[3], double oDerivatives[2][3]) const = 0;
  virtual void ParameterRange(int iParam, double& oLow, double& oHigh) const = 0;
  // A curve's second derivative at t, in its frame; false when the shape gives none.
  virtual bool SecondDerivative(double iT, double oSecond[3]) const { return false; }
};

// How a unit is kept in place when nothing asks it to move (the hold groups). The default follows the
// kind: planes, cylinders, cones, spheres, tori, surfaces and bodies are Surface; lines and circles
// Curve; points Point; scalars Variable.
enum class HoldClass : std::uint8_t {
  Surface,
  Curve,
  Point,
  PatternLine,  // the line of a pattern: its direction, then place, are held before anything else
  PatternStep,  // a pattern's spacing variable: held with the pattern lines
  Variable,     // a free variable: held last
  Measured,     // a measured variable: never held, follows the geometry
};

// The start (or solved) state of a leaf, in world coordinates. Unused fields are ignored.
struct LeafState {
  double origin[3] = {0, 0, 0};
  double direction[3] = {0, 0, 1};
  double sizes[2] = {0, 0};
};

// The placement of a body: x_world = rotation * x + translation (rotation by rows).
struct BodyState {
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double translation[3] = {0, 0, 0};
};

// A rigid motion x -> rotation * x + translation (by rows), the form in which placements change.
struct Motion {
  double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double translation[3] = {0, 0, 0};
  bool IsIdentity() const;
};

// ---------------------------------------------------------------------------------------------------
// Residual primitives
// ---------------------------------------------------------------------------------------------------

// A point, direction or size read from a unit. Origin and Direction apply to leaves; Size0/Size1 to
// leaves with sizes; Value to scalars. A Local feature is a point or direction fixed in a body's frame
// (given in world coordinates at the start place), used for rigid curves and help points.
struct Feature {
  enum class Role : std::uint8_t { Origin, Direction, Size0, Size1, Value, LocalPoint, LocalDirection };
  UnitId unit = kInvalid;
  Role role = Role::Origin;
  double local[3] = {0, 0, 0};  // LocalPoint/LocalDirection: the start place in world coordinates

  static Feature OriginOf(UnitId u) { return {u, Role::Origin, {}}; }
  static Feature DirectionOf(UnitId u) { return {u, Role::Direction, {}}; }
  static Feature SizeOf(UnitId u, int i = 0) { return {u, i == 0 ? Role::Size0 : Role::Size1, {}}; }
  static Feature ValueOf(UnitId u) { return {u, Role::Value, {}}; }
};

// A dimension: a constant, or a scalar unit (a bound variable). scale multiplies the scalar's value
// (e.g. 2 for a diameter, or -1); a constant ignores it.
struct Dimension {
  double constant = 0.0;
  UnitId scalar = kInvalid;
  double scale = 1.0;
  static Dimension Of(double value) { return {value, kInvalid, 1.0}; }
  static Dimension Bound(UnitId s, double scale = 1.0) { return {0.0, s, scale}; }
};

// A sign fixed at the start: a side, a sense or a branch. Auto takes the sign of the start place (and
// +1 when the start is exactly on the boundary, after the fixed nudge); Plus and Minus impose it.
enum class Sign : std::int8_t { Minus = -1, Auto = 0, Plus = 1 };

// The residual primitives. p, q: points; d, e, axis: directions; s: size features; every row is exact
// to first order (analytic derivatives). Rows per primitive in brackets.
enum class PrimitiveKind : std::uint8_t {
  Coincident,          // p == q                                                   [3]
  PointOnLine,         // p on the line (q, d)                                     [2]
  PointOnOffsetLine,   // p on the line (q + sign * dim * axis, d): the contact line of two tangent
                       // surfaces, stated directly since two incidences are singular there [2]
  PointPlaneOffset,    // (p - q) . d == sign * dim                                [1]
  PointPointDistance,  // |p - q| == dim   (dim 0: use Coincident)                 [1]
  PointLineDistance,   // |(p - q) x d| == dim  (dim 0: use PointOnLine)           [1]
  LineLineDistance,    // signed common-perpendicular length of (p, d), (q, e); a parallel pair is
                       // measured as a point-line distance                         [1]
  AlongDirection,      // (q - p) . d == sign * dim  (a length along a line)        [1]
  Parallel,            // d x e == 0, the sense as at the start                    [2]
  Perpendicular,       // d . e == 0                                               [1]
  Angle,               // unsigned angle between d and e == dim, in [0, pi]        [1]
  SignedAngle,         // atan2((d x e) . axis, d . e) == dim modulo 2 pi, regular at 0 and +-pi [1]
  PointOnSphere,       // |p - q| == s   (s: a size feature or a dimension)        [1]
  PointOnCylinder,     // |(p - q) x d| == s                                       [1]
  PointOnCone,         // angle between (p - q) and sign * d == s (the half-angle) [1]
  PointOnTorus,        // point on the torus (q centre, d normal, sizes s0, s1)    [1]
  PointOnCircle,       // p in the plane (q, d) and |p - q| == s                   [2]
  PointConeOffset,     // b cos s - z sin s == dim, z = (p - q) . sign d, b = |(p - q) x d|: the signed
                       // distance from p to the nappe (apex q, axis d, half-angle s) along its normal [1]
  CirclePlaneOffset,   // sign (p - q) . d - s |d x e| == dim: the nearest point of the circle
                       // (centre p, normal e, radius s) to the plane (q, d), on its side    [1]
  SizeRelation,        // s == dim  (or s0 == scale * s1 + constant)               [1]
  PointOnShape,        // p == the shape of a Curve/Surface unit at its help parameters [3]
  Linear,              // sum coefficient_i * value_i + constant == 0 over scalars [1]
  Function,            // a caller's function of scalars, with its gradient        [1]
  RotatedPoint,        // p == q + R(d, dim) (e - q): e (a point) turned by dim about the line (q, d) [3]
  RotatedDirection,    // e along R(axis, dim) d, the sense kept                   [2]
  // Mirror images through a plane of normal axis: R d = d - 2 (d . axis) axis for a direction and, with
  // the plane's origin in e, R p = p - 2 ((p - e) . axis) axis for a point.
  MirroredParallel,          // e parallel to R d, the sense as at the start                  [2]
  MirroredPointPlaneOffset,  // (R p - q) . d == 0                                            [1]
  MirroredPointOnLine,       // R p on the line (q, d)                                        [2]
  PointOnOffsetPlane,        // (p - q - sign * dim * axis) . d == 0: p on the plane (q, d) translated by dim
                             // along axis                                                [1]
  MirroredCoincident,        // R p == q                                                      [3]
  // The rim of a circle (centre p, radius e, a size feature) coaxial with a surface of revolution about
  // the axis (q, d), at the height z = (p - q) . d: the surface's equation in z and the radius.
  RimOnSphere,          // hypot(z, e) == s0: q is the sphere's centre and d the circle's normal         [1]
  RimOnCone,            // e cos s0 - sign z sin s0 == dim: the nappe of apex q, half-angle s0, or that
                        // far off it along its outward normal                                       [1]
  RimOnTorus,           // hypot(e - s0, z) == s1: the torus of centre q, major s0 and minor s1        [1]
  RotatedPointOnLine,   // p on the line (q + R(d, dim) (e - q), axis): e turned about the line (q, d),
                        // up to a slide along the direction axis                     [2]
  RotatedPointOnPlane,  // (p - q - R(d, dim) (e - q)) . axis == 0: p on the plane through e turned
                        // about the line (q, d), of normal axis                     [1]
  // A line (p, d) and the rigid curve of the unit `shape` at its help parameter t: h is the part of
  // C(t) - p across d.
  LineCurveDistance,     // |h| == dim and h . C'(t) / |C'(t)| == 0: the distance where it is stationary [2]
  CurvePointOnLine,      // h == 0, in the frame of d: the line crosses the curve                     [2]
  MirroredPointOnShape,  // R p on the shape, R the mirror through the plane (q, d): as PointOnShape  [3]
  // p, or p + dim d (the point at a fixed length along the line (p, d)) when d is given, on a rigid
  // surface at parameters of which one is the scalar s1, which other rows share (the first parameter
  // when sign is Plus, the second when Minus), and the other a help parameter of its own: points of
  // one curve of the surface along which that parameter stays.                               [3]
  PointOnIsoCurve,
  // p on the circle (centre q, normal d) where its distance to the point e, or to the line (e, axis),
  // is stationary: w . t / |p - q| == 0, with t = d x (p - q) along the circle and w from e (across the
  // line) to p                                                                                    [1]
  StationaryOnCircle,
  // The distance |w| from p (a point on the circle of centre q and normal d) to the rigid curve at
  // its help parameter, w = p - C(t), where it is stationary along both: w . C'(t) == 0 and w along
  // the circle's tangent d x (p - q) == 0                                                        [3]
  CircleCurveDistance,
  LineTangentToCurve,    // h == 0 and d along sign C'(t): the line touches the curve                [4]
  CircleTangentToCurve,  // C(t) on the circle (centre p, normal d, radius s0), C'(t) in its plane and
                         // across its radius there                                               [4]
  // The outward normals at p of two surfaces of revolution, each a cylinder, cone or torus as its unit
  // is, about (q, d) and (e, axis), with the major radius of a torus in s0 and s1: parallel, the sense
  // as at the start. With p on both, the two touch there, outside each other (opposite normals) or
  // one inside the other.                                                                      [2]
  ParallelNormals,
};

// The caller's function for PrimitiveKind::Function: value and gradient at the given scalar values.
using ScalarFunction = std::function<double(std::span<const double> iValues, std::span<double> oGradient)>;

// One residual primitive. Which fields are read depends on the kind (see PrimitiveKind).
struct Primitive {
  PrimitiveKind kind = PrimitiveKind::Coincident;
  Feature p, q, d, e, axis;
  Feature s0, s1;                     // size features (SizeRelation, PointOnSphere ... PointOnTorus)
  Dimension dim;                      // the imposed or bound value
  Sign sign = Sign::Auto;             // side, sense or branch
  std::vector<UnitId> scalars;        // Linear, Function
  std::vector<double> coefficients;   // Linear
  double constant = 0.0;              // Linear
  ScalarFunction function;            // Function
  UnitId shape = kInvalid;            // PointOnShape: the Curve or Surface unit
  double helpParameters[2] = {0, 0};  // PointOnShape: the start parameters (the help point)
};

// ---------------------------------------------------------------------------------------------------
// Priorities
// ---------------------------------------------------------------------------------------------------

// Hard constraints always count. A Soft constraint holds exactly or is dropped whole; a Spring is met
// as nearly as it can be. A positive rank is an order, not a weight: the smaller wins, compared
// exactly; ties go by order of declaration. Soft ranks up to kEarlySoftRank come before the moves.
enum class Strength : std::uint8_t { Hard, Soft, Spring };
inline constexpr double kEarlySoftRank = 1.0;

struct Priority {
  Strength strength = Strength::Hard;
  double rank = 0.0;
  static Priority Hard() { return {}; }
  static Priority Soft(double rank) { return {Strength::Soft, rank}; }
  static Priority Spring(double rank) { return {Strength::Spring, rank}; }
};

// ---------------------------------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------------------------------

enum class Verdict : std::uint8_t {
  NotSolved,  // no Solve yet, or its component was left out
  Satisfied,  // holds
  Redundant,  // holds, and is implied by the other hard constraints (values agree)
  Conflict,   // broken: a member of a smallest set of hard constraints that cannot hold together
  Blocked,    // holds or not, but its component failed through another constraint's conflict
  Dropped,    // soft, and given up
  NoUnknown,  // every argument fixed or in one body: only evaluated
};

enum class MoveStatus : std::uint8_t { None = 0, Reached = 1, Partial = 2, Blocked = 3 };

enum class Implication : std::uint8_t { Independent = 0, Partly = 1, Wholly = 2, Conflict = 3 };

// One motion left to a unit: a translation (direction), a rotation (point, direction) or a screw.
struct FreeMotion {
  enum class Type : std::uint8_t { Translation = 1, Rotation = 2, Screw = 3 } type = Type::Translation;
  double point[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  double pitch = 0.0;
};

struct SolveReport {
  int code = 0;        // 0 the hard constraints hold; 2 some component failed but another was
                       // changed or is a near miss; 1 otherwise
  int components = 0;  // components with unknowns
  int failedComponents = 0;
  int iterations = 0;  // Newton iterations, all components
};

// ---------------------------------------------------------------------------------------------------
// The problem
// ---------------------------------------------------------------------------------------------------

class Problem {
 public:
  Problem();
  ~Problem();
  Problem(const Problem&) = delete;
  Problem& operator=(const Problem&) = delete;

  // Linear tolerance (model units) and angular tolerance (radians); at first 1e-3 and 1e-6.
  void SetTolerances(double iLinear, double iAngular);

  // Units. Directions are normalised; a zero or non-finite input is refused (kInvalid).
  UnitId AddLeaf(UnitKind iKind, const LeafState& iStart);
  UnitId AddShape(UnitKind iKind, const LeafState& iFrame, std::shared_ptr<const ParametricShape> iShape);
  UnitId AddBody(const BodyState& iStart = {});
  UnitId AddScalar(double iValue);
  int UnitCount() const;
  UnitKind KindOf(UnitId iUnit) const;

  // Makes a leaf a member of a body: it rides rigidly with it and keeps its sizes. Attaching a leaf
  // to a second body welds the two bodies. A 2D leaf is attached with InSketch instead: it stays free
  // within the sketch plane of the body (its origin in the plane, its direction in or normal to it as
  // its kind asks) and rides with the body. Both answer false for a wrong argument.
  bool Attach(UnitId iLeaf, UnitId iBody);
  bool InSketch(UnitId iLeaf, UnitId iSketchBody);

  // Fixings and limits. A fixed unit keeps its place, sense and sizes; a fixed member does not fix
  // its body. Limits apply to free scalars, each end active or not, and are hard.
  void Fix(UnitId iUnit, bool iFixed = true);
  void SetLimits(UnitId iScalar, double iLow, double iHigh, bool iLowActive, bool iHighActive);
  void SetHoldClass(UnitId iUnit, HoldClass iClass);

  // Constraints: Begin, one or more Add, End. Answers kInvalid (and records nothing) when a primitive
  // names a missing unit or a wrong role, or a value is not finite.
  ConstraintId Begin(Priority iPriority = Priority::Hard());
  bool Add(const Primitive& iPrimitive);
  ConstraintId End();
  void SetPriority(ConstraintId iConstraint, Priority iPriority);
  void SetActive(ConstraintId iConstraint, bool iActive);      // an inactive constraint is ignored
  void SetDimension(ConstraintId iConstraint, double iValue);  // every constant dimension of it
  int ConstraintCount() const;
  // Forget the constraint stated last, and the units declared from iFirst on, before any Solve (for
  // evaluating constraints one at a time in one problem). Units that a constraint still names stay.
  void DropLastConstraint();
  void DropUnitsFrom(UnitId iFirst);

  // Requests, counted from the start place and kept until replaced or cleared.
  // A move's goal is the moved locus (leaf) or the whole motion (body); sizes are absolute goals.
  void SetMove(UnitId iUnit, const Motion& iMotion);
  void SetSizeGoal(UnitId iLeaf, const double* iSizes, int iCount);
  void SetTarget(UnitId iScalar, double iValue);
  void SetSoftFix(UnitId iUnit, double iRank);  // a hold of the given rank; rank <= 0 clears it
  void SetLeader(UnitId iUnit, bool iLeading);  // a leader's holds come before its followers'
  // A hinge: iUnit (a line or point) is held in place early when iAngular starts broken or has a target.
  void SetHinge(UnitId iUnit, ConstraintId iAngular);
  void ClearRequests();

  // Solving. Bounded work; a failed component keeps its start place (unless it is a near miss).
  SolveReport Solve();
  void Accept();  // the present solution becomes the start place of the next Solve
  void Revert();  // back to the start place
  void Undo();    // back to the place before the last Solve

  // Reading back: the present (solved) state, and the motion from the start place: for a member or
  // body the body's motion, for a leaf with a reached move the requested motion, otherwise the
  // smallest motion to its new locus (least turn, no slide within itself).
  LeafState Leaf(UnitId iUnit) const;
  BodyState Body(UnitId iUnit) const;
  double Scalar(UnitId iUnit) const;
  Motion MotionOf(UnitId iUnit) const;
  bool Changed(UnitId iUnit) const;         // moved or resized by the last Solve
  bool WithinLimits(UnitId iScalar) const;  // a free scalar lies within its active limits

  // Verdicts and statuses of the last Solve.
  Verdict VerdictOf(ConstraintId iConstraint) const;
  MoveStatus MoveStatusOf(UnitId iUnit) const;
  bool Holds(ConstraintId iConstraint) const;
  // Largest residual of the constraint at the present place, in tolerances, and its measured value
  // (distance unsigned, signed angle in (-pi, pi], 0 without a dimension). Moves nothing.
  double Discrepancy(ConstraintId iConstraint, double* oMeasured = nullptr) const;

  // Analyses. Components: every unit and constraint linked through constraints, bodies, sketches and
  // scalars (fixed units link too). Redundancy: the constraint against the other active hard ones,
  // with the constraints it depends on. Degrees of freedom: a basis of the motions the hard
  // constraints leave to the unit, without those that keep its locus.
  int ComponentOf(UnitId iUnit) const;
  int ComponentOfConstraint(ConstraintId iConstraint) const;
  std::vector<UnitId> UnitsOfComponent(int iComponent) const;
  std::vector<ConstraintId> ConstraintsOfComponent(int iComponent) const;
  Implication Redundancy(ConstraintId iConstraint, std::vector<ConstraintId>* oDependsOn = nullptr);
  // Whether the constraint's component is small enough for the dense analyses. A large one is
  // analysed on sparse matrices, exactly but at the cost of a sparse factorisation of the whole
  // component, which per-constraint checks (statuses, automatic constraining) do not pay.
  bool AnalysedDensely(ConstraintId iConstraint);
  bool UnitAnalysedDensely(UnitId iUnit);
  // Whether the analyses of the component cost about what its solve does: it is small, or its
  // matched rows factor block by block (see core/MatchedRows.h).
  bool AnalysedAffordably(ConstraintId iConstraint);
  bool UnitAnalysedAffordably(UnitId iUnit);
  // A free scalar that no motion left by the hard constraints changes.
  bool IsDetermined(UnitId iScalar);
  std::vector<FreeMotion> DegreesOfFreedom(UnitId iUnit);

  // The core's own state; its definition is private to the core's sources.
  struct Impl;

 private:
  friend class ImplicationSeries;
  std::unique_ptr<Impl> _impl;
};

// Judges hard constraints one after another against the active hard constraints and those it kept
// before, as Redundancy would: it keeps an orthonormal null space of the rows of each component and
// tests a new constraint's rows against the null spaces of the components it touches, so a test costs
// those null spaces and not a factorisation of the component. A component that grows above the size
// of the dense analyses is judged by Redundancy where that is affordable, and not at all otherwise. Nothing
// may move and no constraint may change while the series lasts; the problem may gain constraints (those
// judged) and scalars.
class ImplicationSeries {
 public:
  explicit ImplicationSeries(Problem& ioProblem);
  ~ImplicationSeries();
  ImplicationSeries(const ImplicationSeries&) = delete;
  ImplicationSeries& operator=(const ImplicationSeries&) = delete;

  // True when the others wholly imply the constraint (stated, hard and active since the last call);
  // otherwise it is kept, and later constraints are judged against it too. One that is implied but
  // broken is judged by Redundancy on its whole component.
  bool WhollyImplied(ConstraintId iConstraint);

 private:
  struct State;
  Problem& _problem;
  std::unique_ptr<State> _state;
};

}  // namespace tvs
