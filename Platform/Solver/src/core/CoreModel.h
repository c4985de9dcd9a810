// The core's own data: units with their tangent parameterisation, constraints as primitive rows, and
// the requests. Shared by the files that evaluate, decompose, solve and diagnose.
#pragma once

#include "core/TvsProblem.h"

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tvs::core {

using Vec3 = Eigen::Vector3d;
using Mat3 = Eigen::Matrix3d;

struct UnitData {
  UnitKind kind = UnitKind::Point;
  HoldClass holdClass = HoldClass::Point;
  bool fixed = false;
  UnitId body = kInvalid;    // the body carrying this leaf, if any
  UnitId sketch = kInvalid;  // the sketch body a 2D leaf lies in, if any
  std::shared_ptr<const ParametricShape> shape;

  // Leaves and shapes: world origin and unit direction; sizes. Bodies: motion from the start (rotation,
  // translation) and the pivot about which they turn (the members' mean origin at the start).
  Vec3 origin = Vec3::Zero();
  Vec3 direction = Vec3::UnitZ();
  double sizes[2] = {0, 0};
  Mat3 rotation = Mat3::Identity();
  Vec3 translation = Vec3::Zero();
  Vec3 pivot = Vec3::Zero();
  Mat3 frame = Mat3::Identity();  // bodies: the start placement is (frame, origin)
  double value = 0;               // scalars
  double low = 0, high = 0;
  bool lowActive = false, highActive = false;

  // Requests.
  bool hasMove = false;
  Mat3 moveRotation = Mat3::Identity();
  Vec3 moveTranslation = Vec3::Zero();
  int sizeGoalCount = 0;
  double sizeGoals[2] = {0, 0};
  bool hasTarget = false;
  double target = 0;
  double softFixRank = 0;  // > 0: softly fixed
  bool leader = false;
  std::vector<ConstraintId> hingeOf;
};

// A free scalar lies within its active limits (a fixed one ignores them). The slack only absorbs
// rounding: a solve clamps onto a limit exactly.
inline bool WithinLimits(const UnitData& iUnit) {
  if (iUnit.kind != UnitKind::Scalar || iUnit.fixed) return true;
  const auto slack = [](double iLimit) { return 1e-12 * std::max(1.0, std::abs(iLimit)); };
  if (iUnit.lowActive && iUnit.value < iUnit.low - slack(iUnit.low)) return false;
  if (iUnit.highActive && iUnit.value > iUnit.high + slack(iUnit.high)) return false;
  return true;
}

// A whole unit state, for start, present and undo.
struct UnitState {
  Vec3 origin = Vec3::Zero();
  Vec3 direction = Vec3::UnitZ();
  double sizes[2] = {0, 0};
  Mat3 rotation = Mat3::Identity();
  Vec3 translation = Vec3::Zero();
  double value = 0;
};

struct ConstraintData {
  Priority priority;
  bool active = true;
  std::vector<Primitive> primitives;
  std::vector<std::int8_t> signs;   // resolved signs, one per primitive (0 until resolved)
  std::vector<UnitId> helpScalars;  // the help parameters of PointOnShape rows (one or two per row)
  bool internal = false;            // made by the core (a 2D leaf in its sketch, a fixed member)
  UnitId fixedMember = kInvalid;    // the member whose fixing this constraint is
};

// Number of rows a primitive contributes.
int RowCount(PrimitiveKind iKind);
// True when the primitive's rows measure lengths (scaled by the model size), false for angles and
// plain numbers.
bool IsLengthRow(const Primitive& iPrimitive, int iRow, const std::vector<UnitData>& iUnits);

}  // namespace tvs::core
