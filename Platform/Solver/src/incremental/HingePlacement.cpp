#include "HingePlacement.h"

#include <Eigen/Geometry>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>

#include "Access.h"

namespace tezi {
namespace {

using Vec = Eigen::Vector3d;
using Rot = Eigen::Matrix3d;

// Below this |det| the two planes that locate an axis are too close to parallel to locate it.
constexpr double kMinPlaneSeparation = 1e-2;
// A section plane sets the slide along the axis only when it crosses the axis clearly.
constexpr double kMinSectionCrossing = 0.5;

struct Rigid {
  Rot rotation = Rot::Identity();
  Vec translation = Vec::Zero();
  Vec Point(const Vec& iX) const { return rotation * iX + translation; }
  Vec Direction(const Vec& iX) const { return rotation * iX; }
  Rigid Then(const Rigid& iNext) const {
    return {iNext.rotation * rotation, iNext.rotation * translation + iNext.translation};
  }
};

Vec Origin(const YaxITezGeometryLeaf& iLeaf) { return Vec(Access::Origin(iLeaf)); }
Vec Direction(const YaxITezGeometryLeaf& iLeaf) { return Vec(Access::Direction(iLeaf)); }

// The turn by iAngle about the line (iPoint, iAxis).
Rigid TurnAbout(const Vec& iPoint, const Vec& iAxis, double iAngle) {
  const Rot rotation = Eigen::AngleAxisd(iAngle, iAxis.normalized()).toRotationMatrix();
  return {rotation, iPoint - rotation * iPoint};
}

// The least turn that takes direction iFrom to iTo.
Rot LeastTurn(const Vec& iFrom, const Vec& iTo) {
  return Eigen::Quaterniond::FromTwoVectors(iFrom, iTo).toRotationMatrix();
}

double Wrapped(double iAngle) {
  constexpr double kTwoPi = 2 * std::numbers::pi;
  double angle = std::remainder(iAngle, kTwoPi);
  if (angle <= -std::numbers::pi) angle += kTwoPi;
  return angle;
}

double SignOf(double iValue) { return iValue < 0.0 ? -1.0 : 1.0; }

const YaxITezGeometryLeaf* Leaf(const YaxITezObject* iObject) {
  return dynamic_cast<const YaxITezGeometryLeaf*>(iObject);
}
YaxITezRigidSet* SetOf(const YaxITezObject* iObject) {
  const YaxITezGeometryLeaf* leaf = Leaf(iObject);
  return leaf ? Access::SetOf(const_cast<YaxITezGeometryLeaf&>(*leaf)) : nullptr;
}
bool IsFreeLine(const YaxITezObject* iObject) {
  return iObject && iObject->GetType() == YaxTezType::Line && !SetOf(iObject) &&
         !static_cast<const YaxITezGeometry*>(iObject)->IsFixed();
}
bool IsPlane(const YaxITezObject* iObject) { return iObject && iObject->GetType() == YaxTezType::Plane; }

// What ties the axis line to one side: a plane through the axis, the distance to the angle's plane
// and, when there is one, a parallel line. The senses are read before anything moves: once a set has
// turned, its line may point against the axis line, which has not moved yet, and a sense taken then
// would turn the next set over.
struct Side {
  YaxITezRigidSet* set = nullptr;
  const YaxITezGeometryLeaf* wall = nullptr;
  const YaxITezGeometryLeaf* line = nullptr;
  const YaxITezGeometryLeaf* cross = nullptr;
  const YaxITezDistance* distance = nullptr;
  double sense = 1.0;       // of the axis along the side's line (or its planes' meet)
  double heightSide = 1.0;  // of the axis from the side's wall, for an unoriented distance
};

struct Hinge {
  const YaxITezAngle* angle = nullptr;
  YaxITezGeometryLeaf* axis = nullptr;
  Side sides[2];
  const YaxITezGeometryLeaf* sections[2] = {nullptr, nullptr};
};

// The direction along which one side locates the axis: its parallel line, or else where its cross and
// wall planes meet.
Vec AlongSide(const Side& iSide) {
  const Vec crossNormal = Direction(*iSide.cross), wallNormal = Direction(*iSide.wall);
  return iSide.line ? Direction(*iSide.line) : Vec(crossNormal.cross(wallNormal).normalized());
}

// The constraints of the model, indexed for the hinge search.
class HingeIndex {
 public:
  explicit HingeIndex(YaxITezAdvanced& iSolver) {
    for (const auto& object : Access::Objects(iSolver)) {
      auto* constraint = dynamic_cast<YaxITezConstraint*>(object.get());
      if (!constraint || constraint->IsIgnored()) continue;
      YaxITezObject* const* args = Access::Arguments(*constraint);
      for (int i = 0; i < 2; ++i)
        if (IsFreeLine(args[i])) ConstraintsOf(args[i]).push_back(constraint);
      if (constraint->GetType() == YaxTezType::Coincidence && IsPlane(args[0]) && IsPlane(args[1]) &&
          SetOf(args[0]) && SetOf(args[1]) && SetOf(args[0]) != SetOf(args[1]))
        _sections.push_back(constraint);
      if (constraint->GetType() == YaxTezType::Angle)
        _angles.push_back(static_cast<YaxITezAngle*>(constraint));
    }
  }

  std::vector<Hinge> Hinges() const {
    std::vector<Hinge> hinges;
    for (const YaxITezAngle* angle : _angles) {
      Hinge hinge;
      if (Describe(*angle, hinge)) hinges.push_back(hinge);
    }
    return hinges;
  }

 private:
  bool Describe(const YaxITezAngle& iAngle, Hinge& oHinge) const {
    YaxITezObject* const* args = Access::Arguments(iAngle);
    if (!IsPlane(args[0]) || !IsPlane(args[1]) || !args[2]) return false;
    YaxITezRigidSet* first = SetOf(args[0]);
    YaxITezRigidSet* second = SetOf(args[1]);
    if (!first || !second || first == second) return false;
    if (const YaxITezVariable* variable = iAngle.GetVariable(); variable && !variable->IsFixed())
      return false;
    oHinge.angle = &iAngle;
    for (const auto& [axis, constraints] : _axes) {
      if (!FindSide(constraints, axis, Leaf(args[0]), first, oHinge.sides[0]) ||
          !FindSide(constraints, axis, Leaf(args[1]), second, oHinge.sides[1]))
        continue;
      oHinge.axis = const_cast<YaxITezGeometryLeaf*>(Leaf(axis));
      for (Side& side : oHinge.sides) {
        side.sense = SignOf(AlongSide(side).dot(Direction(*oHinge.axis)));
        side.heightSide = SignOf(Direction(*side.wall).dot(Origin(*oHinge.axis) - Origin(*side.wall)));
      }
      FindSections(first, second, oHinge);
      return true;
    }
    return false;
  }

  static bool FindSide(const std::vector<YaxITezConstraint*>& iConstraints, const YaxITezObject* iAxis,
                       const YaxITezGeometryLeaf* iWall, YaxITezRigidSet* iSet, Side& oSide) {
    oSide = {iSet, iWall, nullptr, nullptr, nullptr};
    for (const YaxITezConstraint* constraint : iConstraints) {
      YaxITezObject* const* args = Access::Arguments(*constraint);
      const YaxITezObject* other = args[0] == iAxis ? args[1] : args[0];
      if (SetOf(other) != iSet) continue;
      switch (constraint->GetType()) {
        case YaxTezType::Distance:
          if (other == iWall && !args[2]) oSide.distance = static_cast<const YaxITezDistance*>(constraint);
          break;
        case YaxTezType::Parallelism:
          if (!oSide.line) oSide.line = Leaf(other);
          break;
        case YaxTezType::Coincidence:
          if (IsPlane(other) && other != iWall && !oSide.cross) oSide.cross = Leaf(other);
          break;
        default: break;
      }
    }
    return oSide.distance && oSide.cross;
  }

  void FindSections(const YaxITezRigidSet* iFirst, const YaxITezRigidSet* iSecond, Hinge& ioHinge) const {
    for (const YaxITezConstraint* section : _sections) {
      YaxITezObject* const* args = Access::Arguments(*section);
      if (SetOf(args[0]) == iFirst && SetOf(args[1]) == iSecond) {
        ioHinge.sections[0] = Leaf(args[0]), ioHinge.sections[1] = Leaf(args[1]);
        return;
      }
      if (SetOf(args[0]) == iSecond && SetOf(args[1]) == iFirst) {
        ioHinge.sections[0] = Leaf(args[1]), ioHinge.sections[1] = Leaf(args[0]);
        return;
      }
    }
  }

  std::vector<YaxITezConstraint*>& ConstraintsOf(const YaxITezObject* iAxis) {
    const auto [it, added] = _axisIndex.emplace(iAxis, _axes.size());
    if (added) _axes.emplace_back(iAxis, std::vector<YaxITezConstraint*>{});
    return _axes[it->second].second;
  }

  // Free lines in order of their first constraint, each with its constraints in order of creation.
  std::vector<std::pair<const YaxITezObject*, std::vector<YaxITezConstraint*>>> _axes;
  std::unordered_map<const YaxITezObject*, std::size_t> _axisIndex;  // lookup only
  std::vector<YaxITezConstraint*> _sections;
  std::vector<YaxITezAngle*> _angles;
};

// The axis as one side places it now: in its cross plane, at its signed distance from its wall, along
// its parallel line (or else where the two planes meet) with the sense that the axis had before anything
// moved.
bool AxisOfSide(const Side& iSide, Vec& oPoint, Vec& oDirection) {
  const Vec crossNormal = Direction(*iSide.cross), wallNormal = Direction(*iSide.wall);
  oDirection = AlongSide(iSide) * iSide.sense;
  const YaxITezVariable* variable = iSide.distance->GetVariable();
  double height = variable ? variable->GetValue() : iSide.distance->GetValue();
  if (!iSide.distance->IsOriented()) height = std::abs(height) * iSide.heightSide;
  // p = o + a crossNormal + b wallNormal with crossNormal . (p - cross) = 0, wallNormal . (p - wall) = h.
  const double c = crossNormal.dot(wallNormal);
  const double det = 1.0 - c * c;
  if (det < kMinPlaneSeparation) return false;
  const Vec start = iSide.line ? Origin(*iSide.line) : Origin(*iSide.cross);
  const double r1 = -crossNormal.dot(start - Origin(*iSide.cross));
  const double r2 = height - wallNormal.dot(start - Origin(*iSide.wall));
  const double a = (r1 - c * r2) / det, b = (r2 - c * r1) / det;
  oPoint = start + a * crossNormal + b * wallNormal;
  return true;
}

void Move(YaxITezRigidSet& ioSet, const Rigid& iMotion) {
  for (YaxITezGeometryLeaf* member : Access::Members(ioSet)) {
    const Vec origin = iMotion.Point(Origin(*member));
    const Vec direction = iMotion.Direction(Direction(*member)).normalized();
    std::copy_n(origin.data(), 3, Access::Origin(*member));
    if (member->GetType() != YaxTezType::Point && member->GetType() != YaxTezType::Point2D)
      std::copy_n(direction.data(), 3, Access::Direction(*member));
  }
  Eigen::Map<Eigen::Matrix<double, 3, 3, Eigen::RowMajor>> matrix(Access::Matrix(ioSet));
  Eigen::Map<Vec> translation(Access::Translation(ioSet));
  const Rot total = iMotion.rotation * matrix;
  translation = iMotion.rotation * translation + iMotion.translation;
  matrix = total;
}

// The motion of the set on side iMoving that closes the hinge at its angle, the other side staying.
bool CloseHinge(const Hinge& iHinge, int iMoving, Rigid& oMotion, Vec& oAxisPoint, Vec& oAxisDirection) {
  const Side& still = iHinge.sides[1 - iMoving];
  const Side& moving = iHinge.sides[iMoving];
  Vec fromPoint, fromDirection;
  if (!AxisOfSide(still, oAxisPoint, oAxisDirection) || !AxisOfSide(moving, fromPoint, fromDirection))
    return false;
  const Rot align = LeastTurn(fromDirection, oAxisDirection);
  Rigid motion{align, oAxisPoint - align * fromPoint};

  YaxITezObject* const* args = Access::Arguments(*iHinge.angle);
  auto placed = [&](const YaxITezObject* iLeaf, const Vec& iVector) {
    return SetOf(iLeaf) == moving.set ? motion.Direction(iVector) : iVector;
  };
  const Vec n1 = placed(args[0], Direction(*Leaf(args[0])));
  const Vec n2 = placed(args[1], Direction(*Leaf(args[1])));
  const Vec d = placed(args[2], Direction(*Leaf(args[2])));
  const double now = std::atan2(n1.cross(n2).dot(d), n1.dot(n2));
  const YaxITezVariable* variable = iHinge.angle->GetVariable();
  const double wanted = variable ? variable->GetValue() : iHinge.angle->GetValue();
  // Turning the second plane about the axis by t adds t (d . axis) to the angle, the first subtracts.
  const double turn = Wrapped(wanted - now) * SignOf(d.dot(oAxisDirection)) * (iMoving == 1 ? 1.0 : -1.0);
  motion = motion.Then(TurnAbout(oAxisPoint, oAxisDirection, turn));

  if (iHinge.sections[0]) {
    const YaxITezGeometryLeaf& fixedSection = *iHinge.sections[1 - iMoving];
    const YaxITezGeometryLeaf& movingSection = *iHinge.sections[iMoving];
    const Vec normal = Direction(fixedSection);
    const double crossing = normal.dot(oAxisDirection);
    if (std::abs(crossing) > kMinSectionCrossing) {
      const double gap = normal.dot(Origin(fixedSection) - motion.Point(Origin(movingSection)));
      motion = motion.Then({Rot::Identity(), oAxisDirection * (gap / crossing)});
    }
  }
  oMotion = motion;
  return true;
}

bool IsNegligible(const Rigid& iMotion, double iLinear, double iAngular) {
  const double turn = Eigen::AngleAxisd(iMotion.rotation).angle();
  return turn <= iAngular && iMotion.translation.norm() <= iLinear;
}

bool IsRoot(const YaxITezRigidSet& iSet) {
  if (iSet.IsFixed()) return true;
  for (const YaxITezGeometryLeaf* member : Access::Members(const_cast<YaxITezRigidSet&>(iSet)))
    if (member->IsFixed()) return true;
  return false;
}

}  // namespace

bool PlaceThroughHinges(YaxITezAdvanced& iSolver) {
  const std::vector<Hinge> hinges = HingeIndex(iSolver).Hinges();
  if (hinges.empty()) return false;
  std::vector<YaxITezRigidSet*> sets;
  for (const auto& object : Access::Objects(iSolver))
    if (auto* set = dynamic_cast<YaxITezRigidSet*>(object.get())) sets.push_back(set);
  std::unordered_map<const YaxITezRigidSet*, bool> placed;  // lookup only
  std::deque<YaxITezRigidSet*> queue;
  for (YaxITezRigidSet* set : sets)
    if (IsRoot(*set)) placed[set] = true, queue.push_back(set);
  bool moved = false;
  // Fixed sets first; then each group left without one starts from its first set, which stays.
  for (std::size_t next = 0; next <= sets.size(); ++next) {
    while (!queue.empty()) {
      const YaxITezRigidSet* from = queue.front();
      queue.pop_front();
      for (const Hinge& hinge : hinges)
        for (int side = 0; side < 2; ++side) {
          YaxITezRigidSet* to = hinge.sides[1 - side].set;
          if (hinge.sides[side].set != from || placed[to] || to->IsFixed()) continue;
          Rigid motion;
          Vec axisPoint, axisDirection;
          if (!CloseHinge(hinge, 1 - side, motion, axisPoint, axisDirection)) continue;
          placed[to] = true;
          queue.push_back(to);
          // A hinge that already holds is left as it is: a system that holds does not move.
          if (IsNegligible(motion, Access::LinearTolerance(iSolver), Access::AngularTolerance(iSolver)))
            continue;
          Move(*to, motion);
          std::copy_n(axisPoint.data(), 3, Access::Origin(*hinge.axis));
          std::copy_n(axisDirection.data(), 3, Access::Direction(*hinge.axis));
          moved = true;
        }
    }
    if (next < sets.size() && !placed[sets[next]]) placed[sets[next]] = true, queue.push_back(sets[next]);
  }
  return moved;
}

}  // namespace tezi
