// The geometric tests on the bend axes of one ring: all parallel, consecutive ones meeting, and the
// apex through which they all pass.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxTolerance.h"
#include "bends/YaxVariationalCurvedBend.h"
#include "bends/YaxVariationalLinearBend.h"
#include "cycles/YaxVarCartonCycleFinder.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;

// For unit directions this is the sine of the angle between them, so parallel and opposite
// directions both give 0. The callers compare it with a small tolerance to tell whether two axes
// are parallel, whichever way each one points.
double CrossNorm(const YaxMathVector& iA, const YaxMathVector& iB) { return (iA ^ iB).Norm(); }

// The angle between two unit directions, in [0, pi].
double AngleBetween(const YaxMathVector& iA, const YaxMathVector& iB) {
  // The norm is never negative, so the result cannot fall below 0; opposite directions give pi,
  // not 0. Unlike an arc cosine of the dot product, this stays precise close to 0 and pi, where
  // the parallel tests look.
  return std::atan2(CrossNorm(iA, iB), iA * iB);
}

// Null answers false, so a caller may use the pointer once this has returned true.
bool IsStraight(const YaxVariationalBend* iBend) { return iBend != nullptr && !iBend->isCurvedBend(); }

// A bend given by a connection whose altitude is fixed too: its frames say where it is.
bool IsSatisfied(const YaxVariationalBend& iBend) {
  double altitude = 0.0;
  // Only the result of GetFixedAltitude counts here; the altitude itself is dropped. A bend not
  // given by a connection is satisfied without further question.
  return !iBend.IsDefinedByConnection() || iBend.GetFixedAltitude(altitude);
}

// The frame lines of a bend given by a connection: through each frame's origin along its Y.
bool FrameLinesPassNear(const YaxVariationalBend& iBend, const YaxMathPoint& iPoint, double iDistance) {
  YaxVariationalWall *wall1 = nullptr, *wall2 = nullptr;
  YaxMathAxis frame1, frame2;
  bool hasTarget = false;
  double target = 0.0;
  // A bend without a definition gives nothing to measure, so it is no reason to refuse the point.
  if (!iBend.GetDefinition(wall1, frame1, wall2, frame2, hasTarget, target)) return true;
  const YaxMathLine line1(frame1.GetOrigin(), frame1.GetSecondDirection());
  const YaxMathLine line2(frame2.GetOrigin(), frame2.GetSecondDirection());
  return line1.DistanceTo(iPoint) <= iDistance && line2.DistanceTo(iPoint) <= iDistance;
}

}  // namespace

// False has two meanings, told apart by oCoincidentPairs: some axis is not parallel to the first
// one, or all are parallel but the four bends sit in two coincident pairs. With no axis at all, or
// a single one, the answer is true.
bool YaxVarCartonCycleFinder::AreBendAxesParallel(const YaxListPtrYaxVariationalBend& iBends,
                                                  bool& oCoincidentPairs) {
  oCoincidentPairs = false;
  const double tolerance = _pModel->GetAngleTestTolerance();
  // The axes with their positions in the ring; the first one is the reference. A bend without an
  // axis (a curved fold) takes no part, as reference or otherwise.
  std::vector<std::pair<int, YaxMathLine>> axes;
  for (int i = 1; i <= iBends.Size(); ++i) {
    YaxMathLine axis;
    if (!AxisOf(iBends[i], axis)) continue;
    if (!axes.empty() && CrossNorm(axis.GetDirection(), axes.front().second.GetDirection()) > tolerance)
      return false;
    // Positions start at 1 and are kept beside the axis, because a skipped bend makes the index in
    // this vector differ from the place in the ring.
    axes.emplace_back(i, axis);
  }
  constexpr int kFourBends = 4;
  if (iBends.Size() != kFourBends) return true;
  // Four parallel axes on two lines: two pairs of bends about one line each.
  std::vector<int> paired;
  const double linear = _pModel->GetLinearTolerance();
  // The axes are already known to be parallel, so the distance from one axis to the origin of the
  // other stands for the distance between the lines.
  for (size_t i = 0; i < axes.size(); ++i)
    for (size_t j = i + 1; j < axes.size(); ++j)
      if (axes[i].second.DistanceTo(axes[j].second.GetOrigin()) < linear) {
        paired.push_back(axes[i].first);
        paired.push_back(axes[j].first);
      }
  // Each coincident couple adds two entries. With bends 1 and 3 on one line and 2 and 4 on
  // another, the entries are 1, 3, 2, 4 and the test passes. Four bends on one single line make
  // six couples and twelve entries, so they count as plainly parallel.
  if (paired.size() != 4) return true;
  oCoincidentPairs = true;
  for (int position : paired) {
    YaxVariationalBend* bend = iBends[position];
    _listOfCoincidentAxisBends.Append(bend);
    _setOfCoincidentAxisBends.insert(bend);
  }
  return false;
}

// The answer turns false when two neighbours have nearly the same direction. Neighbours lying on
// one line are collected on the way, and recording them does not change the answer.
bool YaxVarCartonCycleFinder::CheckConsecutiveAxes(const YaxListPtrYaxVariationalBend& iBends) {
  YaxListPtrYaxVariationalBend ordered;
  YaxVariationalCartonModel::OrderBendsAlongCycle(iBends, ordered);
  // Nulls go before the ring is closed, so the bends on either side of a gap become neighbours and
  // n counts real bends only.
  while (ordered.RemoveValue(nullptr) != 0) {
  }
  const int n = ordered.Size();
  const double angular = _pModel->GetAngularTolerance();
  const double linear = _pModel->GetLinearTolerance();
  bool answer = true;
  YaxListPtrYaxVariationalBend onOneLine;
  for (int i = 1; i <= n; ++i) {
    YaxVariationalBend* bend = ordered[i];
    // The list starts at 1 and the last bend is followed by the first: with n = 4, position 3
    // gives 4 and position 4 gives 1.
    YaxVariationalBend* next = ordered[i % n + 1];
    YaxMathLine axis, nextAxis;
    // A bend without an axis (a curved fold) neither fails the test nor lies on a line.
    if (!AxisOf(bend, axis) || !AxisOf(next, nextAxis)) continue;
    const double angle = AngleBetween(axis.GetDirection(), nextAxis.GetDirection());
    if (angle < angular) answer = false;
    // Only axes that are parallel or opposite can share a line, so other couples need no distance
    // test.
    if (angle >= angular && std::fabs(angle - kPi) >= angular) continue;
    YaxMathPoint onAxis, onNext;
    int meeting = 0;
    if (axis.DistanceTo(nextAxis, onAxis, onNext, meeting) < linear && meeting == YaxMathLine::kSameLine) {
      onOneLine.Append(bend);
      onOneLine.Append(next);
    }
  }
  // A bend that shares its line with both neighbours was added twice. Without this step a run of
  // three bends on one line would count four entries and pass for two pairs.
  onOneLine.RemoveDuplicates();
  constexpr int kTwoPairs = 4;
  if (onOneLine.Size() == kTwoPairs) _listOfCoincidentAxisBends.Append(onOneLine);
  return answer;
}

// Chooses how to look for the apex, then checks the bends given by a connection against it. The
// small-cycle methods need the caller's consent, at most four entries and no bend given by a
// connection; otherwise the general method runs. The apex is meaningful only when the answer is
// true.
bool YaxVarCartonCycleFinder::FindConcurrentApex(const YaxListPtrYaxVariationalBend& iBends,
                                                 YaxMathPoint& ioApex, bool iSmallCycleMethodAllowed) {
  constexpr int kSmallCycle = 4;
  const bool anyByConnection = std::any_of(iBends.begin(), iBends.end(), [](const YaxVariationalBend* iBend) {
    return iBend != nullptr && iBend->IsDefinedByConnection();
  });
  bool answer = iSmallCycleMethodAllowed && iBends.Size() <= kSmallCycle && !anyByConnection
                    ? FindSmallCycleApex(iBends, ioApex)
                    : FindGeneralApex(iBends, ioApex);
  return answer && CheckConnectionBendsAtApex(iBends, ioApex);
}

bool YaxVarCartonCycleFinder::FindSmallCycleApex(const YaxListPtrYaxVariationalBend& iBends,
                                                 YaxMathPoint& ioApex) {
  // An empty list ends here too, as does one that holds only nulls.
  if (std::none_of(iBends.begin(), iBends.end(),
                   [](const YaxVariationalBend* iBend) { return iBend != nullptr; }))
    return false;
  YaxListPtrYaxVariationalBend satisfied;
  for (YaxVariationalBend* bend : iBends)
    if (IsStraight(bend) && IsSatisfied(*bend)) satisfied.Append(bend);
  // These starting values make an empty selection look all folded, so a ring without straight
  // bends goes to FindApexByLines, which refuses it.
  double smallest = kPi, largest = 0.0;
  for (const YaxVariationalBend* bend : satisfied) {
    const double magnitude = std::fabs(bend->GetCurrentAngle());
    smallest = std::min(smallest, magnitude);
    largest = std::max(largest, magnitude);
  }
  // Magnitudes are compared, so the sense of folding plays no part. Angles 0.5, -0.7 and 1.2 give
  // a smallest of 0.5 and lead to the lines; 0, 0 and 1.2 give a smallest of 0 and a largest of
  // 1.2, and lead to the planes.
  const double angular = _pModel->GetAngularTolerance();
  // All folded or all flat: the axes cross where two of them meet. A mix: the bend planes of the
  // folded and the flat bends cut along a line through the apex.
  if (smallest > angular || largest < angular) return FindApexByLines(iBends, ioApex);
  return FindApexByPlanes(satisfied, ioApex);
}

bool YaxVarCartonCycleFinder::FindApexByLines(const YaxListPtrYaxVariationalBend& iBends,
                                              YaxMathPoint& ioApex) {
  // The reference is the first straight bend: a curved fold has no single axis.
  auto firstStraight = std::find_if(iBends.begin(), iBends.end(), IsStraight);
  if (firstStraight == iBends.end()) return false;
  YaxVariationalBend* first = *firstStraight;
  YaxMathLine reference;
  AxisOf(first, reference);
  const double angular = _pModel->GetAngularTolerance();
  const double size = _pModel->GetModelSize();
  const double meeting = MeetingTolerance();
  int crossing = 0;
  for (int i = 1; i <= iBends.Size(); ++i) {
    YaxVariationalBend* bend = iBends[i];
    if (!IsStraight(bend) || bend == first) continue;
    YaxMathLine axis;
    AxisOf(bend, axis);
    // An axis parallel to the reference cannot fix a point on it, so the search moves on to the
    // next bend.
    if (CrossNorm(axis.GetDirection(), reference.GetDirection()) < angular) continue;
    double onReference = 0.0, onAxis = 0.0;
    const int found = reference.Intersect(axis, -size, size, -size, size, meeting, onReference, onAxis);
    if (found == YaxMathLine::kOnePoint || found == YaxMathLine::kSame)
      ioApex = reference.GetPoint(onReference);
    // The first axis not parallel to the reference decides: if it misses the reference within the
    // model size, no other bend is tried.
    if (found != YaxMathLine::kOnePoint) return false;
    crossing = i;
    break;
  }
  // Every straight bend is parallel to the reference. The answer is true and ioApex keeps the
  // value it came in with.
  if (crossing == 0) return true;
  for (int i = crossing + 1; i <= iBends.Size(); ++i) {
    YaxVariationalBend* bend = iBends[i];
    if (bend == nullptr) {
      YaxSysCheckFailure("ExpressionCheck:pVarLinBend", __FILE__, __LINE__);
      continue;
    }
    // A curved bend is reported, and it is left out only when the report returns 0; otherwise its
    // axis is tested like the others.
    if (bend->isCurvedBend() &&
        YaxSysCheckFailure("ExpressionCheck:!pVarBend || !pVarBend->isCurvedBend()", __FILE__, __LINE__) == 0)
      continue;
    YaxMathLine axis;
    AxisOf(bend, axis);
    if (axis.DistanceTo(ioApex) > meeting) return false;
  }
  return true;
}

bool YaxVarCartonCycleFinder::FindApexByPlanes(YaxListPtrYaxVariationalBend iSatisfied,
                                               YaxMathPoint& ioApex) {
  // The list is taken by value because sorting reorders it, and the caller's list must keep its
  // order.
  YaxVariationalBend::SortByAbsoluteAngle(iSatisfied);
  constexpr int kPlanesForALine = 3;
  if (iSatisfied.Size() < kPlanesForALine &&
      YaxSysCheckFailure("ExpressionCheck:listOfSatisfiedBends.Size() >2", __FILE__, __LINE__) == 0)
    return true;
  // Positions start at 1, and one past the end answers false. The cast relies on the list holding
  // straight bends only, which FindSmallCycleApex ensures when it builds it.
  auto planeOf = [&](int iPosition, YaxMathPlane& oPlane) {
    if (iPosition > iSatisfied.Size()) return false;
    static_cast<YaxVariationalLinearBend*>(iSatisfied[iPosition])->GetBendPlane(oPlane);
    return true;
  };
  YaxMathPlane first, second;
  if (!planeOf(1, first) || !planeOf(2, second)) return false;
  YaxMathLine line;
  int next = 3;
  int cut = first.Intersect(second, line);
  if (cut == YaxMathPlane::kNone) return false;
  // Two bends in one plane give no line, so the third plane takes the place of the second and must
  // cut the first. The loop below then starts at the fourth, the first plane not yet used.
  if (cut == YaxMathPlane::kSame) {
    if (!planeOf(3, second) || first.Intersect(second, line) != YaxMathPlane::kOne) return false;
    next = 4;
  }
  const double size = _pModel->GetModelSize();
  const double meeting = MeetingTolerance();
  const double tolerance = YaxGetDefaultTolerance().GetAngularTolerance();
  bool answer = true;
  // The first plane that cuts the line sets the apex, and later cuts must fall near it. A plane
  // containing the line fixes nothing, so next moves on: with four bends, if plane 3 contains the
  // line, next becomes 4 and plane 4 sets the apex.
  for (int k = next; k <= iSatisfied.Size(); ++k) {
    YaxMathPlane plane;
    planeOf(k, plane);
    YaxMathPoint point;
    double parameter = 0.0;
    const int found = plane.Intersect(line, point, parameter, tolerance);
    if (found == YaxMathPlane::kOne) {
      if (k == next)
        ioApex = point;
      else if (point.DistanceTo(ioApex) > meeting)
        answer = false;
    } else if (found == YaxMathPlane::kNone) {
      answer = false;
    } else if (++next > iSatisfied.Size()) {
      // The line lies in every plane so far: the last bend's axis marks the apex on it.
      YaxMathLine axis;
      AxisOf(iSatisfied[k], axis);
      double onLine = 0.0, onAxis = 0.0;
      const int crossing = line.Intersect(axis, -size, size, -size, size, meeting, onLine, onAxis);
      if (crossing == YaxMathLine::kOnePoint || crossing == YaxMathLine::kSame)
        ioApex = line.GetPoint(onLine);
      // Reached only when every tested plane contains the line, so no earlier refusal is
      // overwritten here.
      answer = crossing == YaxMathLine::kOnePoint;
    }
  }
  return answer;
}

// Takes for each measured bend the point where its best partner's axis comes closest to it,
// averages these points, and then requires the points, the connection frames and the curved folds
// to agree within the board thickness.
bool YaxVarCartonCycleFinder::FindGeneralApex(const YaxListPtrYaxVariationalBend& iBends,
                                              YaxMathPoint& ioApex) {
  const double thickness = _pModel->GetThickness();
  auto measured = [](const YaxVariationalBend* iBend) {
    return IsStraight(iBend) && !iBend->IsDefinedByConnection();
  };
  std::vector<YaxMathPoint> closest;
  for (int i = 1; i <= iBends.Size(); ++i) {
    if (!measured(iBends[i])) continue;
    YaxMathLine axis;
    AxisOf(iBends[i], axis);
    // The partner is the bend whose axis is the most nearly perpendicular: their closest points
    // are the best defined.
    double deviation = kPi;
    YaxMathLine partner;
    bool hasPartner = false;
    for (int j = 1; j <= iBends.Size(); ++j) {
      if (j == i || !measured(iBends[j])) continue;
      YaxMathLine other;
      AxisOf(iBends[j], other);
      const double angle = AngleBetween(axis.GetDirection(), other.GetDirection());
      // The angle lies in [0, pi], so the first term is never the larger one. Partners at 80 and
      // 130 degrees are off by 10 and 40, and the first is kept.
      const double off = std::min(std::fabs(angle - kPi / 2), std::fabs(kPi / 2 + angle));
      if (off < deviation) {
        deviation = off;
        partner = other;
        hasPartner = true;
      }
    }
    if (!hasPartner) continue;
    YaxMathPoint onAxis, onPartner;
    int meeting = 0;
    // The partner is already the best one available, so if even this one is parallel or too far
    // away, the whole ring is refused.
    if (axis.DistanceTo(partner, onAxis, onPartner, meeting) > thickness ||
        meeting != YaxMathLine::kNotParallel)
      return false;
    closest.push_back(onPartner);
  }
  if (closest.empty()) return false;
  YaxMathVector sum(ioApex.GetX(), ioApex.GetY(), ioApex.GetZ());
  for (const YaxMathPoint& point : closest)
    sum = sum + YaxMathVector(point.GetX(), point.GetY(), point.GetZ());
  sum = sum / static_cast<double>(closest.size());
  // The apex is written before the checks that follow, so it may have changed even when the answer
  // is false.
  ioApex = YaxMathPoint(sum.GetX(), sum.GetY(), sum.GetZ());
  // The points are compared with one another, not with their mean, so two points on opposite sides
  // of the mean cannot each pass alone.
  for (size_t a = 0; a < closest.size(); ++a)
    for (size_t b = a + 1; b < closest.size(); ++b)
      if (closest[a].DistanceTo(closest[b]) > thickness) return false;
  for (YaxVariationalBend* bend : iBends) {
    if (bend == nullptr) continue;
    if (bend->IsDefinedByConnection() && !FrameLinesPassNear(*bend, ioApex, thickness)) return false;
    auto* curved = bend->isCurvedBend() ? static_cast<YaxVariationalCurvedBend*>(bend) : nullptr;
    YaxMathLine axis;
    // The order matters: GetRotationAxisAtPoint fills the axis that the distance test reads. A
    // fold without point bends, or one for which that call fails, does not refuse the apex.
    if (curved != nullptr && curved->HasPointBends() && curved->GetRotationAxisAtPoint(ioApex, axis) >= 0 &&
        axis.DistanceTo(ioApex) > thickness)
      return false;
  }
  return true;
}

bool YaxVarCartonCycleFinder::CheckConnectionBendsAtApex(const YaxListPtrYaxVariationalBend& iBends,
                                                         const YaxMathPoint& iApex) {
  const double thickness = _pModel->GetThickness();
  for (YaxVariationalBend* bend : iBends) {
    if (bend == nullptr || !bend->IsDefinedByConnection() || IsSatisfied(*bend)) continue;
    // A curved bend is only reported; its frame lines are still tested below.
    if (bend->isCurvedBend())
      YaxSysCheckFailure("ExpressionCheck:!pBend->isCurvedBend()", __FILE__, __LINE__);
    if (!FrameLinesPassNear(*bend, iApex, thickness)) return false;
  }
  return true;
}
