// The tangent parameterisation of each unit: which small motions it has (its dofs), how a feature
// (a point, a direction or a size) varies with them, and how a step is applied. Every unit is
// linearised at its present state and updated multiplicatively, so directions stay unit vectors and
// the Jacobians are exact at the linearisation point.
#pragma once

#include "core/CoreModel.h"

#include <span>

namespace tvs::core {

inline constexpr int kMaxUnitDofs = 7;
// Columns up to the owner's dof count, stored inline (no allocation, nothing to fill when unused).
using FeatureJacobian = Eigen::Matrix<double, 3, Eigen::Dynamic, 0, 3, kMaxUnitDofs>;

enum class DofType : std::uint8_t { Length, Angle, Number };

// A point or direction (or a size in v.x()) with its Jacobian over the dofs of its owner, the one unit
// whose motion moves it (kInvalid when nothing does).
struct FeatureValue {
  Vec3 v = Vec3::Zero();
  UnitId owner = kInvalid;
  int dofs = 0;
  FeatureJacobian J;  // 3 x dofs
};

// An orthonormal frame (e1, e2, d), right-handed, chosen deterministically from d alone.
struct NormalFrame {
  Vec3 e1, e2;
};
NormalFrame FrameOf(const Vec3& iDirection);
Mat3 Rotation(const Vec3& iRotationVector);  // exp of the skew matrix (Rodrigues)
Vec3 RotationVector(const Mat3& iRotation);  // its log, angle in [0, pi]

bool IsRigidKind(UnitKind iKind);
// The body that a body is welded into, followed to the end.
inline UnitId RootBody(UnitId iBody, const std::vector<UnitData>& iUnits) {
  while (iUnits[iBody].body != kInvalid) iBody = iUnits[iBody].body;
  return iBody;
}
// The unit whose dofs move this one: itself or its (welded) body.
inline UnitId CarrierOf(UnitId iUnit, const std::vector<UnitData>& iUnits) {
  const UnitId body = iUnits[iUnit].body;
  return body == kInvalid ? iUnit : RootBody(body, iUnits);
}
int OwnDofCount(const UnitData& iUnit);  // the dofs of a free unit of this kind
DofType DofTypeOf(const UnitData& iUnit, int iDof);

FeatureValue EvaluateFeature(const Feature& iFeature, const std::vector<UnitData>& iUnits,
                             const std::vector<bool>& iFree);
// Present origin and direction of a leaf, also of a member (through its body's motion).
Vec3 WorldOrigin(UnitId iLeaf, const std::vector<UnitData>& iUnits);
Vec3 WorldDirection(UnitId iLeaf, const std::vector<UnitData>& iUnits);
double SizeOf(UnitId iLeaf, int iIndex, const std::vector<UnitData>& iUnits);

// Applies a step over the unit's own dofs (in model units and radians).
void ApplyStep(UnitData& ioUnit, std::span<const double> iStep);

UnitState SaveState(const UnitData& iUnit);
void LoadState(UnitData& ioUnit, const UnitState& iState);

// What a hold or a move asks of a unit, as targets on single dofs: the step that brings that part of
// the unit to the goal state, to first order.
enum class GoalPart : std::uint8_t { Sizes, Direction, Place };
struct DofTarget {
  int dof;
  double value;
};
std::vector<DofTarget> GoalTargets(const UnitData& iUnit, const UnitState& iGoal, GoalPart iPart);
// The deviation from the goal that those targets measure (a length or an angle), for statuses.
double GoalDeviation(const UnitData& iUnit, const UnitState& iGoal, GoalPart iPart);

}  // namespace tvs::core
