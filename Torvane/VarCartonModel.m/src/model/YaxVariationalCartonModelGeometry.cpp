// The carton model's geometry: angle normalisation, the altitude bounds of a bend angle, and the
// order of bends along a cycle of walls.
#include <cmath>
#include <numbers>
#include <unordered_set>

#include "YaxFailureReport.h"
#include "YaxGeoFactory.h"
#include "carton/YaxVariationalBend.h"
#include "carton/YaxVariationalGlue.h"
#include "carton/YaxVariationalWall.h"
#include "model/YaxVariationalCartonModel.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Below a tenth of the resolution from pi, 1 - cos(a) loses its digits and the half-angle tangent
// takes over: T cot(a/2) = T tan(d/2) with d = |a - pi|.
constexpr double kTangentFormFraction = 0.1;

// The walls a bend reaches: its root walls, and every wall glued to one of them, each once.
YaxListPtrYaxVariationalWall Reach(const YaxVariationalBend& iBend) {
  YaxListPtrYaxVariationalWall reach;
  iBend.GetWalls(reach);
  reach.RemoveDuplicates();
  for (int i = 1; i <= reach.Size(); ++i) {
    YaxListPtrYaxVariationalConnection glues;
    reach[i]->GetGlues(glues);
    for (YaxVariationalConnection* glue : glues) {
      YaxListPtrYaxVariationalWall walls;
      glue->GetWalls(walls);
      for (YaxVariationalWall* wall : walls)
        if (!reach.Contains(wall)) reach.Append(wall);
    }
  }
  return reach;
}

}  // namespace

double YaxVariationalCartonModel::NormalizeCartonAngle(double iAngle) const {
  const double e = _angularTolerance;
  double y = iAngle;
  if (std::fabs(iAngle) > e) y = std::fmod(iAngle, 2.0 * kPi);
  if (std::fabs(y - kPi) < e) y = kPi;
  if (y > kPi) y -= 2.0 * kPi;
  if (y < -kPi) y += 2.0 * kPi;
  return y;
}

double YaxVariationalCartonModel::GetMaxAltitude(double iAngle) const {
  const double t = _thickness;
  if (!(iAngle > kPi / 2)) return t;
  const double resolution = _geoFactory != nullptr ? _geoFactory->GetTolerance().GetResolution() : 0.0;
  const double d = std::fabs(iAngle - kPi);
  if (resolution * kTangentFormFraction > d) return t * std::tan(d / 2);
  return t * std::sin(iAngle) / (1 - std::cos(iAngle)) - kCartonZeroTolerance;
}

double YaxVariationalCartonModel::GetMinAltitude(double iAngle) const {
  const double t = _thickness;
  if (!(iAngle < -kPi / 2)) return 0.0;
  const double resolution = _geoFactory != nullptr ? _geoFactory->GetTolerance().GetResolution() : 0.0;
  const double d = std::fabs(iAngle + kPi);
  if (resolution * kTangentFormFraction > d) return t * (1 - std::tan(d / 2));
  return t * (std::sin(iAngle) / (1 - std::cos(iAngle)) + 1) + kCartonZeroTolerance;
}

HRESULT YaxVariationalCartonModel::OrderBendsAlongCycle(const YaxListPtrYaxVariationalBend& iBends,
                                                        YaxListPtrYaxVariationalBend& oOrdered) {
  if (iBends.IsEmpty()) return S_FALSE;
  YaxVariationalBend* first = iBends[1];
  if (first == nullptr) {
    YaxSysCheckFailure("ExpressionCheck:pFirstBend", __FILE__, __LINE__);
    return E_FAIL;
  }
  YaxListPtrYaxVariationalWall firstWalls;
  first->GetWalls(firstWalls);
  if (firstWalls.Size() > 2) return E_FAIL;

  YaxListPtrYaxVariationalBend chain;
  if (firstWalls.Size() == 2) {
    std::unordered_set<const YaxVariationalBend*> visited{first};
    YaxVariationalBend* current = first;
    YaxVariationalWall* wall = firstWalls[1];
    // From each bend, across its other wall, to the next bend that reaches that wall. When none
    // does, the same bend turns the walk back to the wall on its other side.
    for (int step = 0; step < iBends.Size(); ++step) {
      wall = wall->GetOtherWall(current);
      if (wall == nullptr) break;
      for (YaxVariationalBend* candidate : iBends) {
        if (candidate == nullptr || visited.contains(candidate)) continue;
        if (!Reach(*candidate).Contains(wall)) continue;
        visited.insert(candidate);
        chain.Append(candidate);
        current = candidate;
        break;
      }
    }
  }
  oOrdered.Append(first);
  oOrdered.Append(chain);
  if (1 + chain.Size() == iBends.Size()) return S_OK;
  for (YaxVariationalBend* bend : iBends)
    if (bend != nullptr && !oOrdered.Contains(bend)) oOrdered.Append(bend);
  return E_FAIL;
}

void MakeBendsEquivalent(const YaxListPtrYaxVariationalBend& iBends) {
  if (iBends.IsEmpty()) return;
  YaxVariationalBend* representative = iBends[1];
  for (YaxVariationalBend* bend : iBends)
    if (bend != nullptr) bend->SetEquivalentBend(representative);
}
