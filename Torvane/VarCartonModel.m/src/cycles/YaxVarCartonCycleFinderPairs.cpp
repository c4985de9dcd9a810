// Rings whose axes do not meet in one point: pairs of parallel bends around a
// narrow wall, and axes that meet three by three at two apexes.
#include <algorithm>
#include <cmath>

#include "YaxBody.h"
#include "YaxFailureReport.h"
#include "YaxNoxOutput.h"
#include "YaxSurface.h"
#include "YaxTopTools.h"
#include "bends/YaxVariationalLinearBend.h"
#include "carton/YaxVarConcurrentCycle.h"
#include "carton/YaxVariationalWall.h"
#include "cycles/YaxVarCartonCycleFinder.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

// Fewer bends than this left outside the pairs may take the small-cycle apex
// methods.
constexpr int kSmallCycleLimit = 5;
// A narrow wall carries its two bends and at most one more connection.
constexpr int kNarrowWallConnections = 3;

// Writes a point as the vector from the origin, so that positions can enter sums and dot products.
YaxMathVector VectorOf(const YaxMathPoint& iPoint) { return {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()}; }

// The wall the two bends' definitions share, with the other wall of each.
bool SplitPairWalls(YaxVariationalBend& iFirst, YaxVariationalBend& iSecond, YaxVariationalWall*& oShared,
                    YaxVariationalWall*& oOuter1, YaxVariationalWall*& oOuter2) {
  YaxVariationalWall *a[2] = {nullptr, nullptr}, *b[2] = {nullptr, nullptr};
  // One frame serves all four outputs because only the walls are wanted here.
  YaxMathAxis frame;
  bool hasTarget = false;
  double target = 0.0;
  iFirst.GetDefinition(a[0], frame, a[1], frame, hasTarget, target);
  iSecond.GetDefinition(b[0], frame, b[1], frame, hasTarget, target);
  // Null is left out, so two missing walls never pass for a shared one. With walls {A, B} and {B,
  // C}, the match is at i = 1 and j = 0: B is shared, and 1 - i and 1 - j pick A and C. An outer
  // wall may come out null, which ReplacePair tests.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (a[i] != nullptr && a[i] == b[j]) {
        oShared = a[i];
        oOuter1 = a[1 - i];
        oOuter2 = b[1 - j];
        return true;
      }
  return false;
}

// The faces of a wall's face geometry: itself when it is a face, else those of
// its manifolds.
YaxListPtrYaxFace FacesOf(YaxGeometry* iFace) {
  YaxListPtrYaxFace faces;
  if (iFace == nullptr) return faces;
  if (auto* face = dynamic_cast<YaxFace*>(iFace)) {
    faces.Append(face);
    return faces;
  }
  YaxListPtrYaxCellManifold manifolds;
  iFace->GetCellManifolds(manifolds);
  YaxGMDirectEditUtilities::GetFaces(manifolds, faces);
  return faces;
}

}  // namespace

// Looks first for the pairs, then for an apex from the bends left over, and last replaces each
// pair by one internal bend. The cycle joins the finder's list only after every pair has been
// replaced; until then the unique pointer owns it and an early return destroys it.
bool YaxVarCartonCycleFinder::CreateConcurrentCycleWithParallelPairs(
    const YaxListPtrYaxVariationalBend& iBends) {
  std::vector<YaxVarParallelBendPair> pairs;
  if (!FindParallelPairs(iBends, pairs)) return false;
  YaxListPtrYaxVariationalBend remaining;
  for (YaxVariationalBend* bend : iBends)
    if (bend != nullptr && std::none_of(pairs.begin(), pairs.end(), [&](const YaxVarParallelBendPair& iPair) {
          return iPair.first == bend || iPair.second == bend;
        }))
      remaining.Append(bend);
  // The start at the origin matters: FindGeneralApex adds the incoming point to its sum, so zero
  // leaves the plain mean. It is also the apex that stays when no bend is left outside the pairs.
  YaxMathPoint apex(0.0, 0.0, 0.0);
  if (!FindApexBetweenPairs(remaining, pairs, apex)) return false;
  auto cycle = std::make_unique<YaxVarConcurrentCycle>(_pModel);
  // The cycle receives the whole ring, paired bends included; ReplacePair then adds the internal
  // connections to it.
  cycle->SetBends(iBends);
  cycle->SetApex(apex);
  for (const YaxVarParallelBendPair& pair : pairs)
    if (!ReplacePair(pair, *cycle, apex, remaining)) return false;
  _listOfAnalyticCycles.push_back(Keep(std::move(cycle)));
  TraceCycleWithPairs(*_listOfAnalyticCycles.back());
  return true;
}

// Two bends form a pair when their axes are parallel, lie clearly apart and have a wall in common.
// The search runs forward from each bend and stops at its first match, so a couple is not found a
// second time from its other end.
bool YaxVarCartonCycleFinder::FindParallelPairs(const YaxListPtrYaxVariationalBend& iBends,
                                                std::vector<YaxVarParallelBendPair>& oPairs) const {
  const double parallel = _pModel->GetAngleTestTolerance();
  const double apart = MeetingTolerance();
  // One extra element lets the positions, which start at 1, index the vector directly.
  std::vector<bool> paired(static_cast<size_t>(iBends.Size()) + 1, false);
  for (int b = 1; b <= iBends.Size(); ++b) {
    YaxVariationalBend* bend = iBends[b];
    if (bend == nullptr) {
      if (YaxSysCheckFailure("ExpressionCheck:pRefBend", __FILE__, __LINE__) == 0) return false;
      continue;
    }
    YaxMathLine axis;
    if (paired[static_cast<size_t>(b)] || !AxisOf(bend, axis)) continue;
    for (int c = b + 1; c <= iBends.Size(); ++c) {
      YaxVariationalBend* other = iBends[c];
      YaxMathLine otherAxis;
      if (!AxisOf(other, otherAxis)) continue;
      if ((otherAxis.GetDirection() ^ axis.GetDirection()).Norm() > parallel) continue;
      // Axes on one line enclose no strip of wall, and an apex could not lie between them.
      if (otherAxis.DistanceTo(axis.GetOrigin()) <= apart) continue;
      YaxVariationalWall* common = nullptr;
      bend->GetCommonWall(other, common);
      if (common == nullptr) continue;
      oPairs.push_back({bend, other});
      paired[static_cast<size_t>(b)] = paired[static_cast<size_t>(c)] = true;
      break;
    }
  }
  return !oPairs.empty();
}

// The number of bends outside the pairs picks the method: none leaves the apex as it is, three or
// more go to FindConcurrentApex, two are intersected, and one gives a line on which the pairs fix
// the point.
bool YaxVarCartonCycleFinder::FindApexBetweenPairs(const YaxListPtrYaxVariationalBend& iRemaining,
                                                   const std::vector<YaxVarParallelBendPair>& iPairs,
                                                   YaxMathPoint& ioApex) {
  const int count = iRemaining.Size();
  if (count == 0) return true;
  if (count >= 3) {
    // Each pair counts as one bend, as it will after its replacement. Three bends and one pair
    // make 4 and may use the small methods; three bends and two pairs make 5 and may not.
    const bool small = count + static_cast<int>(iPairs.size()) < kSmallCycleLimit;
    return FindConcurrentApex(iRemaining, ioApex, small) && IsBetweenEveryPair(iPairs, ioApex);
  }
  YaxMathLine line;
  if (!AxisOf(iRemaining[1], line)) return false;
  if (count == 2) {
    YaxMathLine second;
    if (!AxisOf(iRemaining[2], second)) return false;
    const double size = _pModel->GetModelSize();
    double onLine = 0.0, onSecond = 0.0;
    // When the two axes have no common point within the model size, the search continues along the
    // first one alone.
    if (line.Intersect(second, -size, size, -size, size, MeetingTolerance(), onLine, onSecond) !=
        YaxMathLine::kNoPoint) {
      ioApex = line.GetPoint(onLine);
      return IsBetweenEveryPair(iPairs, ioApex);
    }
  }
  return FindApexOnCrossingLine(line, iPairs, ioApex);
}

// The part of the line between the two axes of every pair; the apex is the
// middle of what all pairs leave.
bool YaxVarCartonCycleFinder::FindApexOnCrossingLine(const YaxMathLine& iLine,
                                                     const std::vector<YaxVarParallelBendPair>& iPairs,
                                                     YaxMathPoint& oApex) const {
  const double size = _pModel->GetModelSize();
  const double meeting = MeetingTolerance();
  // The interval starts at the model size on both sides and each pair the line crosses can only
  // narrow it. If the line runs along every pair, it stays whole and the middle is parameter 0.
  double low = -size, high = size;
  for (const YaxVarParallelBendPair& pair : iPairs) {
    YaxMathLine first, second;
    if (!AxisOf(pair.first, first) || !AxisOf(pair.second, second)) return false;
    double t1 = 0.0, t2 = 0.0, unused = 0.0;
    if (iLine.Intersect(first, -size, size, -size, size, meeting, t1, unused) == YaxMathLine::kNoPoint) {
      // Along the pair: the line must run between its two axes.
      const YaxMathPoint& origin = iLine.GetOrigin();
      // The vectors from the line to the two axes must point in opposite senses. Axes at -2 and 3
      // across the line give -6 and pass; 2 and 3 give 6 and are refused. A line lying on one of
      // the axes gives 0 and is refused too.
      if ((first.Project(origin) - origin) * (second.Project(origin) - origin) >= 0.0) return false;
      continue;
    }
    // The axes of a pair are parallel, so a line that meets the first is expected to meet the
    // second; a miss is reported and refused.
    if (iLine.Intersect(second, -size, size, -size, size, meeting, t2, unused) == YaxMathLine::kNoPoint) {
      YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
      return false;
    }
    // The line may meet the second axis first, hence the inner min and max. Crossings at 2 and 8,
    // then at 5 and 1, leave the interval from 2 to 5 and an apex at 3.5. Two spans that touch in
    // one point are still accepted.
    low = std::max(low, std::min(t1, t2));
    high = std::min(high, std::max(t1, t2));
    if (low > high) return false;
  }
  oApex = iLine.GetPoint((low + high) / 2.0);
  return true;
}

// The apex lies strictly between the two parallel axes of every pair.
bool YaxVarCartonCycleFinder::IsBetweenEveryPair(const std::vector<YaxVarParallelBendPair>& iPairs,
                                                 const YaxMathPoint& iApex) const {
  for (const YaxVarParallelBendPair& pair : iPairs) {
    YaxMathLine axes[2];
    if (!AxisOf(pair.first, axes[0]) || !AxisOf(pair.second, axes[1])) return false;
    const YaxMathVector across = axes[1].GetOrigin() - axes[0].GetOrigin();
    // The normal belongs to the plane holding both axes. Crossing an axis direction with it gives
    // a vector in that plane, square to the axis, so the height of the apex above the plane has no
    // influence.
    const YaxMathVector normal = axes[0].GetDirection() ^ across;
    for (int k = 0; k < 2; ++k) {
      const YaxMathPoint& origin = axes[k].GetOrigin();
      const YaxMathVector side = axes[k].GetDirection() ^ normal;
      // The offset makes the expression zero on axis k, so its sign tells the side of that axis.
      const double offset = -(side * VectorOf(origin));
      const double apexSide = side * VectorOf(iApex) + offset;
      const double otherSide = side * VectorOf(axes[1 - k].GetOrigin()) + offset;
      // For each axis, the apex must be on the same side as the other axis. With axes along Z at x
      // = 0 and x = 4, an apex at x = 1 passes both tests, while x = 5 passes the first and fails
      // the second. An apex on an axis gives 0 and is refused.
      if (apexSide * otherSide <= 0.0) return false;
    }
  }
  return true;
}

// The two bends and their narrow wall give way to one internal bend between the
// outer walls: a new description, or the internal connection that already joins
// them.
bool YaxVarCartonCycleFinder::ReplacePair(const YaxVarParallelBendPair& iPair, YaxVarConcurrentCycle& ioCycle,
                                          const YaxMathPoint& iApex,
                                          const YaxListPtrYaxVariationalBend& iRemaining) {
  // For a missing bend the result of the report decides: zero refuses the pair, any other value
  // accepts it with nothing replaced.
  if (iPair.first == nullptr || iPair.second == nullptr)
    return YaxSysCheckFailure("ExpressionCheck:pBend && pOtherBend", __FILE__, __LINE__) != 0;
  YaxVariationalWall *shared = nullptr, *outer1 = nullptr, *outer2 = nullptr;
  if (!SplitPairWalls(*iPair.first, *iPair.second, shared, outer1, outer2)) return false;
  YaxMathAxis frame1, frame2;
  if (outer1 == nullptr || outer2 == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:newWall2 && newWall1", __FILE__, __LINE__);
    return false;
  }
  // Each bend gives its frame on its outer wall, since the shared wall drops out and the new bend
  // joins the outer ones. A negative result means there is no frame.
  if (iPair.first->GetWallAxis(outer1, frame1, &ioCycle) < 0 ||
      iPair.second->GetWallAxis(outer2, frame2, &ioCycle) < 0) {
    YaxSysCheckFailure("ExpressionCheck:0", __FILE__, __LINE__);
    return false;
  }
  // Two connections on the shared wall pass; a third one refuses the pair.
  if (shared->Connections().Size() >= kNarrowWallConnections) return false;
  YaxVarCrtConnection* description = nullptr;
  // A connection already joining the outer faces is reused through its input description, so no
  // second one is made between the same walls. In that case the frames are not used and the pair
  // is not recorded in the cycle.
  if (YaxVariationalConnection* existing =
          _pModel->FindConnectionBetweenFaces(outer1->GetFace(), outer2->GetFace())) {
    description = existing->GetInputConnection();
    ioCycle.AddConnection(description);
  } else {
    // The cast holds for a linear bend only, so the curved test must come first.
    if (iPair.first->isCurvedBend() ||
        !static_cast<YaxVariationalLinearBend*>(iPair.first)
             ->ComputeInternalBendAxes(frame1, frame2, iApex, iRemaining, _pModel))
      return false;
    YaxVarCrtConnectionImp* made = NewTemporaryConnection();
    made->SetType(YaxVarCrtConnection_Bend);
    made->SetSupports(frame1, outer1->GetFace(), frame2, outer2->GetFace());
    description = made;
    ioCycle.AddConnection(description);
    ioCycle.AddPairOfParallelBends(iPair);
  }
  // Every refusal lies above this point, so a pair that is turned down keeps its bends and its
  // wall active.
  iPair.first->SetActive(false);
  iPair.second->SetActive(false);
  shared->SetActive(false);
  _listOfAllPairsOfParallelBends.push_back(iPair);
  // The description goes to the model whether it was made here or found there.
  _pModel->AddInputConnection(description);
  return true;
}

void YaxVarCartonCycleFinder::TraceCycleWithPairs(const YaxVarAnalyticCycle& iCycle) const {
  YaxListPtrYaxVariationalBend bends;
  iCycle.GetBends(bends);
  YaxListPtrYaxVarCrtConnection connections;
  iCycle.GetConnections(connections);
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  // The length counts connections and bends together, including the paired bends the cycle still
  // holds.
  out << "Creation d'un cycle concourant ac paires de parallel bends de "
         "longueur "
      << connections.Size() + bends.Size() << "\n"
      << "compos\xe9 de "
      << "\n";
  for (const YaxVariationalBend* bend : bends)
    if (bend != nullptr) out << *bend << " ";
  for (YaxVarCrtConnection* connection : connections)
    if (auto* described = dynamic_cast<YaxVarCrtConnectionImp*>(connection)) {
      YaxVarCrtConnectionImp::Dump(out, *described);
      out << " ";
    }
  out << " "
      << "\n";
}

// Handles a ring whose axes gather at two apexes. Each bend is labelled with its apex, the two
// walls touching both groups are found, and one internal bend between them closes each group into
// a concurrent cycle of its own.
bool YaxVarCartonCycleFinder::CreateTwoApexCycles(const YaxListPtrYaxVariationalBend& iBends) {
  YaxListPtrYaxVariationalBend ordered;
  YaxVariationalCartonModel::OrderBendsAlongCycle(iBends, ordered);
  // Nulls must go before labelling: labels are matched to bends by position, and FindSplitWalls
  // uses each bend without testing it.
  while (ordered.RemoveValue(nullptr) != 0) {
  }
  std::vector<YaxMathPoint> apexes;
  std::vector<YaxULONG32> labels;
  if (!LabelByApex(ordered, apexes, labels)) return false;
  YaxListPtrYaxVariationalBend groups[2];
  // LabelByApex succeeds only if every label is 1 or 2, so group 0 holds the bends of the first
  // apex and group 1 those of the second. The loop below that fills the cycles relies on this same
  // order.
  for (int i = 1; i <= ordered.Size(); ++i)
    groups[labels[static_cast<size_t>(i - 1)] == 1 ? 0 : 1].Append(ordered[i]);
  YaxListPtrYaxVariationalWall walls;
  if (!FindSplitWalls(ordered, labels, walls)) return false;
  // The connection is made only once the labels and walls are known to fit, so a refused ring
  // leaves no temporary behind.
  YaxVarCrtConnectionImp* description = NewTemporaryConnection();
  YaxMathAxis frames[2];
  ComputeFakeBendFrames(walls, apexes, frames);
  description->SetType(YaxVarCrtConnection_Bend);
  description->SetSupports(frames[0], walls[1]->GetFace(), frames[1], walls[2]->GetFace());
  YaxNoxOutput& out = YaxNoxOutput::GetOut();
  out << "Candidate fake bend between ";
  YaxVariationalWall::Dump(out, *walls[1]) << " and ";
  YaxVariationalWall::Dump(out, *walls[2]) << "\n"
                                           << " with axis " << frames[0] << frames[1];
  for (int g = 0; g < 2; ++g) {
    auto cycle = std::make_unique<YaxVarConcurrentCycle>(_pModel);
    // Both cycles receive the same description, which ties them together through the one internal
    // bend.
    cycle->AddConnection(description);
    cycle->SetBends(groups[g]);
    cycle->SetApex(apexes[static_cast<size_t>(g)]);
    _listOfAnalyticCycles.push_back(Keep(std::move(cycle)));
  }
  out << " Cycle \xe0 deux point de concourrance compos\xe9 de :";
  for (const YaxVariationalBend* bend : iBends)
    if (bend != nullptr) out << *bend << ", ";
  out << "\n";
  return true;
}

// Corner i is where the axes of bends i and i + 1 cross; three consecutive axes
// through one corner make an apex, and its three bends take its label.
bool YaxVarCartonCycleFinder::LabelByApex(const YaxListPtrYaxVariationalBend& iOrdered,
                                          std::vector<YaxMathPoint>& oApexes,
                                          std::vector<YaxULONG32>& oLabels) const {
  const int n = iOrdered.Size();
  if (n == 0) return false;
  const double angular = _pModel->GetAngularTolerance();
  const double size = _pModel->GetModelSize();
  const double meeting = MeetingTolerance();
  std::vector<bool> hasCorner(static_cast<size_t>(n), false);
  std::vector<YaxMathPoint> corners(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    YaxMathLine axis, next;
    // Corners count from 0 and bends from 1. With n = 6, corner 0 takes bends 1 and 2, and corner
    // 5 takes bends 6 and 1.
    if (!AxisOf(iOrdered[i + 1], axis) || !AxisOf(iOrdered[(i + 1) % n + 1], next)) continue;
    // Parallel neighbours have no single crossing; their corner stays unmarked and cannot belong
    // to an apex.
    if ((axis.GetDirection() ^ next.GetDirection()).Norm() < angular) continue;
    double onAxis = 0.0, onNext = 0.0;
    if (axis.Intersect(next, -size, size, -size, size, meeting, onAxis, onNext) != YaxMathLine::kOnePoint)
      continue;
    hasCorner[static_cast<size_t>(i)] = true;
    corners[static_cast<size_t>(i)] = axis.GetPoint(onAxis);
  }
  oLabels.assign(static_cast<size_t>(n), 0);
  // The remainder carries labels past the end of the ring, so an apex may gather its last bends
  // and its first one.
  auto label = [&](int iBend, YaxULONG32 iLabel) { oLabels[static_cast<size_t>(iBend % n)] = iLabel; };
  YaxULONG32 running = 0;
  // In a ring of six where corners 0 and 1 coincide, and corners 3 and 4 coincide elsewhere, the
  // first step labels bends 0 to 2 with 1 and the fourth labels bends 3 to 5 with 2. The result is
  // 1, 1, 1, 2, 2, 2 with two apexes.
  for (int i = 0; i < n; ++i) {
    if (!hasCorner[static_cast<size_t>(i)]) continue;
    const YaxMathPoint& corner = corners[static_cast<size_t>(i)];
    const int next = (i + 1) % n;
    if (hasCorner[static_cast<size_t>(next)] &&
        corners[static_cast<size_t>(next)].DistanceTo(corner) < meeting) {
      for (size_t k = 0; k < oApexes.size(); ++k)
        if (oApexes[k].DistanceTo(corner) < meeting) running = static_cast<YaxULONG32>(k);
      ++running;
      for (int b = i; b <= i + 2; ++b) label(b, running);
      oApexes.push_back(corner);
    } else {
      // A corner that differs from the next one may still lie on an apex already found; its two
      // bends then take that apex's label, which is its index plus one.
      for (size_t k = 0; k < oApexes.size(); ++k)
        if (oApexes[k].DistanceTo(corner) < meeting) {
          label(i, static_cast<YaxULONG32>(k + 1));
          label(i + 1, static_cast<YaxULONG32>(k + 1));
        }
    }
  }
  constexpr size_t kApexes = 2;
  // A ring passes only with exactly two apexes and no bend left at 0. The callers build their two
  // groups and the wall masks on this.
  return oApexes.size() == kApexes && std::find(oLabels.begin(), oLabels.end(), 0U) == oLabels.end();
}

// The two walls that carry bends of both apexes: the internal bend joins them.
bool YaxVarCartonCycleFinder::FindSplitWalls(const YaxListPtrYaxVariationalBend& iOrdered,
                                             const std::vector<YaxULONG32>& iLabels,
                                             YaxListPtrYaxVariationalWall& oWalls) const {
  YaxListPtrYaxVariationalWall candidates;
  for (const YaxVariationalBend* bend : iOrdered) {
    YaxListPtrYaxVariationalWall walls;
    bend->GetWalls(walls);
    // A wall usually appears under several bends; keeping it once prevents it from being counted
    // as two split walls.
    for (YaxVariationalWall* wall : walls) AppendUniqueItem(candidates, wall);
  }
  for (YaxVariationalWall* wall : candidates) {
    if (wall == nullptr) continue;
    // The labels 1 and 2 are separate bits, so their union is 3 exactly when the wall has bends of
    // both apexes. Two bends labelled 1 leave 1, and the wall is passed over.
    YaxULONG32 both = 0;
    for (const YaxVariationalConnection* connection : wall->Connections()) {
      // Connections that are not bends are looked up as null and then ignored. Bends outside this
      // ring are not located, so they have no label to read.
      const int position = iOrdered.Locate(const_cast<YaxVariationalBend*>(
          connection->IsBend() ? static_cast<const YaxVariationalBend*>(connection) : nullptr));
      if (connection->IsBend() && position > 0) both |= iLabels[static_cast<size_t>(position - 1)];
    }
    constexpr YaxULONG32 kBothApexes = 3;
    if (both == kBothApexes) oWalls.Append(wall);
  }
  // The size is tested first, which keeps the two element accesses within the list.
  return oWalls.Size() == 2 && oWalls[1]->IsFakeBendAllowed() && oWalls[2]->IsFakeBendAllowed();
}

// Builds one frame per wall for the internal bend. Y follows the line through the two apexes as
// projected on the wall, Z is the wall's normal and X lies in the wall, square to both.
void YaxVarCartonCycleFinder::ComputeFakeBendFrames(const YaxListPtrYaxVariationalWall& iWalls,
                                                    const std::vector<YaxMathPoint>& iApexes,
                                                    YaxMathAxis (&oFrames)[2]) const {
  if (iWalls.Size() != 2 || iApexes.size() != 2) {
    YaxSysCheckFailure("ExpressionCheck:iListOfWalls.Size() == 2", __FILE__, __LINE__);
    return;
  }
  YaxMathPlane planes[2];
  YaxMathPoint centres[2], origins[2];
  YaxMathVector directions[2], normals[2];
  for (int k = 0; k < 2; ++k) {
    YaxVariationalWall* wall = iWalls[k + 1];
    YaxMathAxis frame;
    // The first bend among the connections is enough, since its frame on this wall serves only to
    // give the wall's plane.
    for (YaxVariationalConnection* connection : wall->Connections())
      if (connection->IsBend()) {
        static_cast<YaxVariationalBend*>(connection)->GetWallAxis(wall, frame, nullptr);
        break;
      }
    normals[k] = frame.GetThirdDirection();
    planes[k] = YaxMathPlane(frame.GetOrigin(), normals[k]);
    centres[k] = WallCentre(*wall, planes[k]);
    // The apexes need not lie on the wall, so both are projected. The origin is the first apex,
    // and the direction runs from the second towards it.
    origins[k] = planes[k].Project(iApexes[0]);
    directions[k] = (origins[k] - planes[k].Project(iApexes[1])).GetNormalized();
  }
  // A second loop is needed because the sense of each frame depends on the centre of the other
  // wall.
  for (int k = 0; k < 2; ++k) {
    YaxMathVector across = directions[k] ^ normals[k];
    // X points towards the other wall.
    const double sign = (centres[1 - k] - centres[k]) * across > 0.0 ? 1.0 : -1.0;
    across = sign * across;
    // X and Y change sign together, so X stays the cross product of Y and Z and the frame stays
    // right-handed. With Z up, Y = (0, 1, 0) gives X = (1, 0, 0); if the other wall lies at
    // negative x, they become (0, -1, 0) and (-1, 0, 0).
    directions[k] = sign * directions[k];
    oFrames[k] = YaxMathAxis(origins[k], across, directions[k], normals[k]);
  }
}

// The mean of the middles of the wall's faces, on the wall's plane.
YaxMathPoint YaxVarCartonCycleFinder::WallCentre(const YaxVariationalWall& iWall,
                                                 const YaxMathPlane& iPlane) {
  const YaxListPtrYaxFace faces = FacesOf(iWall.GetFace());
  YaxMathVector sum(0.0, 0.0, 0.0);
  int count = 0;
  for (const YaxFace* face : faces) {
    const YaxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
    if (surface == nullptr) continue;
    // Each middle is projected before it is added, so the mean lies on the plane as well. Every
    // face weighs the same, whatever its size.
    sum = sum + VectorOf(iPlane.Project(surface->GetPoint(surface->GetLimits().GetMiddle(surface))));
    ++count;
  }
  // Without a usable face there is no division, and the result is the origin of the coordinates.
  if (count > 0) sum = sum / static_cast<double>(count);
  return {sum.GetX(), sum.GetY(), sum.GetZ()};
}
