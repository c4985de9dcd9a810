// Random vertices and strips folded through the sheet-carton operator and judged with geometry of their
// own.
//
// A vertex of n creases gets random sector angles and a folded state built as a spherical polygon:
// the first panel lies flat, n - 3 folds are drawn, and the last crease is put where its two sectors
// close the turn; the n - 3 drawn folds are the targets. Vertices come twice: with every fold within a
// quarter turn, judged closely, and with folds up to 150 degrees, judged to the factory's resolution
// and angle check (and refused only where the trace says that no altitudes close them). A strip of
// panels with slanted creases gets a random target on every crease. Each blank is folded as drawn and as a
// copy turned and shifted anywhere in space. The judge reads the walls' placements: each is rigid, the
// reference wall stays, every target is met, every hinge closes (one panel's placement is the other's turned
// about a line straight over their crease, by the angle and at the altitude the operator reports), and the
// turned copy folds into the turned result.
//
// A fixed slice of seeds runs here; TORVANE_RANDOM_CARTONS=<count> sweeps that many seeds instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CartonOperatorScene.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVariationalSheetCartonOperatorImpl.h"

namespace {

using torvane_test::CartonPanel;
using torvane_test::FoldScene;

constexpr double kPi = std::numbers::pi;
constexpr int kFixedSlice = 12;
// Folds whose angle is this close to flat have no hinge line to find.
constexpr double kFlatFold = 1e-3;
// The factory's resolution and angle check, to which the operator settles what it cannot meet exactly.
constexpr double kResolution = 1e-3;
constexpr double kAngleCheck = 1e-3;

YaxMathVector Along(double iRadians) { return {std::cos(iRadians), std::sin(iRadians), 0}; }
YaxMathVector Normalized(const YaxMathVector& iVector) { return iVector.GetNormalized(); }

// A crease of a blank: the two panels it joins and its two ends.
struct Crease {
  int a = 0, b = 0;
  YaxMathPoint start, end;
};

// What one seed folds: the blank, its creases, the wall that stays and the targets by crease.
struct Case {
  std::string name;
  std::vector<CartonPanel> panels;
  std::vector<Crease> creases;
  int reference = 0;
  std::vector<std::optional<double>> targets;  // by crease
  double size = 100;                           // the blank's largest extent
  // How closely the walls must meet the request. Up to a quarter turn every hinge of a vertex stands
  // at half the thickness, so that they stay concurrent and the drawn angles close exactly. Beyond,
  // the altitude laws part the hinges and the operator settles the vertex to its own tolerances: the
  // resolution and the angle check.
  double length = 0, angle = 1e-7;
  // Beyond a quarter turn the altitude laws may leave a thick vertex no way to close.
  bool mayFindNoAltitudes = false;
  YaxMathVector normal{0, 0, 1};  // of every panel of the blank
  // The copy: turned by this angle about an axis through the origin, then shifted.
  YaxMathVector axis{0, 0, 1};
  double turn = 0;
  YaxMathVector shift{0, 0, 0};
};

using Generator = std::mt19937;
double Uniform(Generator& ioGenerator, double iLow, double iHigh) {
  return std::uniform_real_distribution<double>(iLow, iHigh)(ioGenerator);
}

// The signed angle that takes the plane of a onto that of b about the crease direction u, which has a
// on its left in the flat blank: the carton's own measure of a fold, whichever panel is its first wall.
double FoldAngle(const YaxMathVector& iNormalA, const YaxMathVector& iNormalB, const YaxMathVector& iU) {
  return std::atan2(iNormalA.Cross(iNormalB).Dot(iU), iNormalA.Dot(iNormalB));
}

// The folded crease directions d0 .. dn-1 of a vertex whose sector k runs from dk to dk+1.
struct SphericalPolygon {
  std::vector<double> sectors;  // radians
  std::vector<YaxMathVector> directions;
  // The last direction mirrored in the plane of its two neighbours: the other way the drawn targets
  // close the vertex.
  YaxMathVector mirrored;
};

// Draws a closed vertex: sectors of 25 to 150 degrees, folds of up to 150 degrees at creases 1 .. n-3,
// the last crease where the two last sectors meet. Empty when the draw does not close.
std::optional<SphericalPolygon> DrawVertex(Generator& ioGenerator, int iCreases, double iLargestFold) {
  const double low = 25 * kPi / 180, high = 150 * kPi / 180;
  SphericalPolygon polygon;
  double used = 0;
  for (int k = 0; k + 2 < iCreases; ++k) {
    polygon.sectors.push_back(Uniform(ioGenerator, 30 * kPi / 180, 140 * kPi / 180));
    used += polygon.sectors.back();
  }
  std::vector<YaxMathVector>& d = polygon.directions;
  d = {Along(0), Along(polygon.sectors[0])};
  for (int k = 1; k + 2 < iCreases; ++k) {
    // The flat continuation of sector k beyond dk, turned about dk by the drawn fold.
    const YaxMathVector normal = Normalized(d[k - 1].Cross(d[k]));
    const double sector = polygon.sectors[k];
    const YaxMathVector flat = std::cos(sector) * d[k] + std::sin(sector) * normal.Cross(d[k]);
    const double fold = Uniform(ioGenerator, -iLargestFold, iLargestFold);
    d.push_back(YaxMathTransformation(fold, YaxMathLine(YaxMathPoint(0, 0, 0), d[k])) * flat);
  }
  // The two last sectors share what is left of the turn, and differ by less than the gap they close.
  const YaxMathVector& last = d.back();
  const double left = 2 * kPi - used, gap = std::acos(std::clamp(last.Dot(d[0]), -1.0, 1.0));
  if (left < gap || gap < 1e-3) return std::nullopt;
  const double share = Uniform(ioGenerator, -0.8, 0.8) * gap;
  const double first = (left + share) / 2, second = (left - share) / 2;
  if (std::min(first, second) < low || std::max(first, second) > high) return std::nullopt;
  // The new direction x has x.last = cos(first) and x.d0 = cos(second), on either side of their plane.
  const double c = last.Dot(d[0]), p = std::cos(first), q = std::cos(second);
  const double alpha = (p - c * q) / (1 - c * c), beta = (q - c * p) / (1 - c * c);
  const YaxMathVector inPlane = alpha * last + beta * d[0];
  const double out = 1 - inPlane.Dot(inPlane);
  if (out < 1e-9) return std::nullopt;
  const double side = Uniform(ioGenerator, 0, 1) < 0.5 ? 1.0 : -1.0;
  const YaxMathVector across = std::sqrt(out) * Normalized(last.Cross(d[0]));
  d.push_back(inPlane + side * across);
  polygon.mirrored = inPlane - side * across;
  polygon.sectors.push_back(first);
  polygon.sectors.push_back(second);
  return polygon;
}

// Where the copy of a blank goes: anywhere in space, turned any way.
void DrawCopy(Generator& ioGenerator, Case& ioCase) {
  YaxMathVector axis(Uniform(ioGenerator, -1, 1), Uniform(ioGenerator, -1, 1), Uniform(ioGenerator, -1, 1));
  ioCase.axis = axis.Norm() < 1e-3 ? YaxMathVector(0, 0, 1) : Normalized(axis);
  ioCase.turn = Uniform(ioGenerator, 0, 2 * kPi);
  ioCase.shift = YaxMathVector(Uniform(ioGenerator, -500, 500), Uniform(ioGenerator, -500, 500),
                               Uniform(ioGenerator, -500, 500));
}

// The fold at each crease k of a drawn vertex: panel k - 1 lies on the left of the crease's direction
// into the vertex, and folded, panel j spans dj and dj+1.
std::vector<double> FoldsOf(const SphericalPolygon& iPolygon) {
  const std::vector<YaxMathVector>& d = iPolygon.directions;
  const size_t n = d.size();
  std::vector<double> folds;
  for (size_t k = 0; k < n; ++k) {
    const YaxMathVector before = Normalized(d[(k + n - 1) % n].Cross(d[k]));
    const YaxMathVector after = Normalized(d[k].Cross(d[(k + 1) % n]));
    folds.push_back(FoldAngle(before, after, -1.0 * d[k]));
  }
  return folds;
}

Case VertexCase(unsigned iSeed, double iLargestFold) {
  Generator generator(iSeed);
  const int n = std::uniform_int_distribution<int>(4, 7)(generator);
  std::optional<SphericalPolygon> polygon;
  std::vector<double> folds;
  while (folds.empty()) {
    polygon = DrawVertex(generator, n, iLargestFold);
    if (!polygon) continue;
    // Whichever way the operator closes the vertex, no fold goes beyond the largest.
    SphericalPolygon other = *polygon;
    other.directions.back() = other.mirrored;
    folds = FoldsOf(*polygon);
    std::vector<double> all = FoldsOf(other);
    all.insert(all.end(), folds.begin(), folds.end());
    if (std::any_of(all.begin(), all.end(), [&](double iFold) { return std::fabs(iFold) > iLargestFold; }))
      folds.clear();
  }
  const double radius = Uniform(generator, 20, 400);
  std::vector<double> degrees;
  double at = 0;
  for (double sector : polygon->sectors) {
    degrees.push_back(at * 180 / kPi);
    at += sector;
  }
  Case built;
  built.name = "vertex of " + std::to_string(n) + " creases, radius " + std::to_string(radius) +
               (iLargestFold <= kPi / 2 ? ", folds within a quarter turn" : ", folds up to 150 degrees");
  built.panels = torvane_test::VertexBlank(degrees, radius);
  built.size = 2 * radius;
  const bool quarter = iLargestFold <= kPi / 2;
  built.length = quarter ? 1e-8 * built.size : kResolution;
  built.angle = quarter ? 1e-7 : kAngleCheck;
  built.mayFindNoAltitudes = !quarter;
  for (int k = 0; k < n; ++k) {
    // Crease k joins panel k - 1, on its right looking out of the vertex, and panel k.
    built.creases.push_back({(k + n - 1) % n, k, YaxMathPoint(0, 0, 0),
                             YaxMathPoint(0, 0, 0) + radius * Along(degrees[k] * kPi / 180)});
    built.targets.push_back(k >= 1 && k + 2 < n ? std::optional(folds[k]) : std::nullopt);
  }
  built.reference = 0;
  DrawCopy(generator, built);
  return built;
}

// Panels side by side along x with slanted creases: crease k runs from (bottom k, 0) to (top k, height).
Case StripCase(unsigned iSeed) {
  Generator generator(iSeed);
  const int n = std::uniform_int_distribution<int>(2, 8)(generator);
  const double height = Uniform(generator, 20, 200);
  std::vector<double> bottom{0}, top{0};
  for (int k = 0; k < n; ++k) {
    const double width = Uniform(generator, 20, 200);
    const double lean = k + 1 < n ? height * std::tan(Uniform(generator, -25, 25) * kPi / 180) : 0.0;
    bottom.push_back(bottom.back() + width);
    top.push_back(std::max(bottom.back() + lean, top.back() + 10));
  }
  Case built;
  built.name = "strip of " + std::to_string(n) + " panels, height " + std::to_string(height);
  for (int k = 0; k < n; ++k)
    built.panels.push_back(
        {{bottom[k], 0, 0}, {bottom[k + 1], 0, 0}, {top[k + 1], height, 0}, {top[k], height, 0}});
  for (int k = 1; k < n; ++k) {
    built.creases.push_back({k - 1, k, {bottom[k], 0, 0}, {top[k], height, 0}});
    built.targets.push_back(Uniform(generator, -150, 150) * kPi / 180);
  }
  built.size = std::max({bottom.back(), top.back(), height});
  built.length = 1e-8 * built.size;
  built.reference = std::uniform_int_distribution<int>(0, n - 1)(generator);
  DrawCopy(generator, built);
  return built;
}

YaxMathTransformation CopyMap(const Case& iCase) {
  return YaxMathTransformation(iCase.shift) *
         YaxMathTransformation(iCase.turn, YaxMathLine(YaxMathPoint(0, 0, 0), iCase.axis));
}

Case Turned(const Case& iCase) {
  const YaxMathTransformation map = CopyMap(iCase);
  Case turned = iCase;
  turned.normal = map * iCase.normal;
  for (CartonPanel& panel : turned.panels)
    for (YaxMathPoint& corner : panel) corner = map * corner;
  for (Crease& crease : turned.creases) {
    crease.start = map * crease.start;
    crease.end = map * crease.end;
  }
  return turned;
}

// The walls' placements after a fold, by panel; empty when the run did not solve.
struct Folded {
  std::vector<YaxMathTransformation> placements;
  std::vector<std::string> faults;
  bool noAltitudes = false;  // refused because no altitudes close the vertex
};

YaxMathPoint Centroid(const CartonPanel& iPanel) { return torvane_test::PanelCentroid(iPanel); }

class FoldJudge {
 public:
  FoldJudge(const Case& iCase, const FoldScene& iScene, Folded& ioFolded)
      : _case(iCase), _scene(iScene), _folded(ioFolded), _tolerance(iCase.length) {}

  void Rigid() {
    for (size_t k = 0; k < _folded.placements.size(); ++k) {
      const YaxMathTransformation& placement = _folded.placements[k];
      const YaxMathVector x = placement * YaxMathVector(1, 0, 0), y = placement * YaxMathVector(0, 1, 0);
      const YaxMathVector z = placement * YaxMathVector(0, 0, 1);
      if (std::fabs(x.Norm() - 1) > 1e-9 || std::fabs(y.Norm() - 1) > 1e-9 || std::fabs(x.Dot(y)) > 1e-9 ||
          (x.Cross(y) - z).Norm() > 1e-9)
        Fault("panel " + std::to_string(k) + " is not placed rigidly");
    }
    for (const YaxMathPoint& corner : _case.panels[static_cast<size_t>(_case.reference)])
      if ((_folded.placements[static_cast<size_t>(_case.reference)] * corner - corner).Norm() > _tolerance)
        Fault("the reference wall moved");
  }

  // One panel's placement is the other's turned about a line straight over their crease: by the
  // angle the operator reports, at the altitude it reports, and by the target when there is one.
  void Hinges() {
    for (size_t i = 0; i < _case.creases.size(); ++i) {
      const Crease& crease = _case.creases[i];
      const std::string name = "crease " + std::to_string(i) + " (" + std::to_string(crease.a) + "-" +
                               std::to_string(crease.b) + ")";
      const YaxMathVector& normal = _case.normal;
      YaxMathVector u = Normalized(crease.end - crease.start);
      if (normal.Cross(u).Dot(Centroid(_case.panels[static_cast<size_t>(crease.a)]) - crease.start) < 0)
        u = -1.0 * u;
      const YaxMathVector v = normal.Cross(u);
      // The motion of b against a, in the blank's frame.
      YaxMathTransformation inverse;
      _folded.placements[static_cast<size_t>(crease.a)].ComputeInverse(inverse);
      const YaxMathTransformation relative = inverse * _folded.placements[static_cast<size_t>(crease.b)];
      const YaxMathVector turnedV = relative * v;
      const double angle = std::atan2(v.Cross(turnedV).Dot(u), v.Dot(turnedV));
      if ((relative * u - u).Norm() > _case.angle)
        Fault(name + ": the panels do not turn about the crease's direction");
      const double reported = _scene.Angle(crease.a, crease.b);
      if (!(std::fabs(reported - angle) <= _case.angle))
        Fault(name + ": the operator reports " + std::to_string(reported) + " but the walls turn by " +
              std::to_string(angle));
      if (_case.targets[i] && std::fabs(angle - *_case.targets[i]) > _case.angle)
        Fault(name + ": the target " + std::to_string(*_case.targets[i]) + " is not met (" +
              std::to_string(angle) + ")");
      if (std::fabs(angle) < kFlatFold) continue;
      // A point s v + h n over the crease that the motion keeps: (R - I)(s v + h n) = start - M start.
      const YaxMathPoint start = crease.start;
      const YaxMathVector rhs = start - relative * start;
      const YaxMathVector dv = relative * v - v, dn = relative * normal - normal;
      const double a11 = dv.Dot(dv), a12 = dv.Dot(dn), a22 = dn.Dot(dn), b1 = dv.Dot(rhs), b2 = dn.Dot(rhs);
      const double det = a11 * a22 - a12 * a12;
      const double s = (a22 * b1 - a12 * b2) / det, h = (a11 * b2 - a12 * b1) / det;
      if ((s * dv + h * dn - rhs).Norm() > _tolerance) Fault(name + ": the hinge does not close");
      if (std::fabs(s) > _tolerance)
        Fault(name + ": the hinge line is beside the crease by " + std::to_string(s));
      const double altitude = _scene.Altitude(crease.a, crease.b);
      if (!(std::fabs(altitude - h) <= _tolerance))
        Fault(name + ": the operator reports the altitude " + std::to_string(altitude) +
              " but the hinge is at " + std::to_string(h));
    }
  }

 private:
  void Fault(const std::string& iText) { _folded.faults.push_back(iText); }

  const Case& _case;
  const FoldScene& _scene;
  Folded& _folded;
  double _tolerance;
};

Folded Fold(const Case& iCase) {
  FoldScene scene(iCase.panels);
  Folded folded;
  if (!scene.declared) {
    folded.faults.push_back("the blank is refused");
    return folded;
  }
  scene.fold->SetReferenceWall(scene.WallFace(iCase.reference));
  for (size_t i = 0; i < iCase.creases.size(); ++i)
    if (iCase.targets[i])
      scene.fold->AddTargetAngle(scene.Crease(iCase.creases[i].a, iCase.creases[i].b), *iCase.targets[i]);
  const int run = scene.fold->Run();
  const std::string trace =
      static_cast<const YaxVariationalSheetCartonOperatorImpl&>(*scene.fold).GetTraceOutput().Get();
  if (run == YaxVarSheetCartonRun_InvalidInput && iCase.mayFindNoAltitudes &&
      trace.find("pas de solution possible avec les lois d'altitude") != std::string::npos) {
    folded.noAltitudes = true;
    return folded;
  }
  if (run != YaxVarSheetCartonRun_Solved) {
    folded.faults.push_back("the fold answers " + std::to_string(run));
    return folded;
  }
  for (size_t k = 0; k < iCase.panels.size(); ++k) {
    YaxMathTransformation placement;
    if (scene.fold->GetWallTransformation(scene.WallFace(static_cast<int>(k)), placement) != S_OK) {
      folded.faults.push_back("panel " + std::to_string(k) + " has no placement");
      folded.placements.clear();
      return folded;
    }
    folded.placements.push_back(placement);
  }
  FoldJudge judge(iCase, scene, folded);
  judge.Rigid();
  judge.Hinges();
  return folded;
}

std::vector<std::string> JudgeCase(const Case& iCase, int& ioRefused) {
  std::vector<std::string> faults;
  const Folded drawn = Fold(iCase);
  for (const std::string& fault : drawn.faults) faults.push_back("as drawn: " + fault);
  const Case turned = Turned(iCase);
  const Folded copy = Fold(turned);
  for (const std::string& fault : copy.faults) faults.push_back("turned: " + fault);
  if (drawn.noAltitudes != copy.noAltitudes)
    faults.push_back("only one of the drawn and turned copies is refused");
  if (drawn.noAltitudes) ++ioRefused;
  if (!drawn.placements.empty() && !copy.placements.empty()) {
    const YaxMathTransformation map = CopyMap(iCase);
    double gap = 0;
    for (size_t k = 0; k < iCase.panels.size(); ++k)
      for (const YaxMathPoint& corner : iCase.panels[k])
        gap = std::max(gap,
                       (copy.placements[k] * (map * corner) - map * (drawn.placements[k] * corner)).Norm());
    if (gap > iCase.length)
      faults.push_back("the turned copy folds " + std::to_string(gap) + " away from the turned result");
  }
  for (std::string& fault : faults) fault = iCase.name + ": " + fault;
  return faults;
}

int SeedCount() {
  const char* count = std::getenv("TORVANE_RANDOM_CARTONS");
  return count ? std::max(1, std::atoi(count)) : kFixedSlice;
}

TEST(CartonRandomFolds, DrawnVerticesClose) {
  // The drawn state itself, and its mirror: every sector keeps its angle, so the blank folds into
  // either rigidly.
  auto between = [](const YaxMathVector& iFrom, const YaxMathVector& iTo) {
    return std::acos(std::clamp(iFrom.Dot(iTo), -1.0, 1.0));
  };
  for (unsigned seed = 1; seed <= 20; ++seed) {
    Generator generator(seed);
    const int n = 4 + static_cast<int>(seed % 4);
    std::optional<SphericalPolygon> polygon;
    while (!polygon) polygon = DrawVertex(generator, n, 150 * kPi / 180);
    const std::vector<YaxMathVector>& d = polygon->directions;
    double turn = 0;
    for (int k = 0; k < n; ++k) {
      EXPECT_NEAR(between(d[k], d[(k + 1) % n]), polygon->sectors[k], 1e-9) << seed << " " << k;
      EXPECT_NEAR(d[k].Norm(), 1, 1e-12);
      turn += polygon->sectors[k];
    }
    EXPECT_NEAR(turn, 2 * kPi, 1e-12) << seed;
    EXPECT_NEAR(between(d[n - 2], polygon->mirrored), polygon->sectors[n - 2], 1e-9) << seed;
    EXPECT_NEAR(between(polygon->mirrored, d[0]), polygon->sectors[n - 1], 1e-9) << seed;
  }
}

TEST(CartonRandomFolds, EveryHingeCloses) {
  const int count = SeedCount();
  std::vector<std::string> faults;
  int sound = 0, refused = 0, cartons = 0;
  for (int seed = 1; seed <= count; ++seed)
    for (const Case& drawn :
         {VertexCase(static_cast<unsigned>(seed), kPi / 2),
          VertexCase(static_cast<unsigned>(seed), 150 * kPi / 180), StripCase(static_cast<unsigned>(seed))}) {
      ++cartons;
      std::vector<std::string> found = JudgeCase(drawn, refused);
      if (found.empty()) ++sound;
      for (std::string& fault : found) faults.push_back("seed " + std::to_string(seed) + ", " + fault);
    }
  std::ostringstream text;
  for (const std::string& fault : faults) text << fault << "\n";
  if (std::getenv("TORVANE_RANDOM_CARTONS"))
    std::cout << sound << " of " << cartons << " cartons sound, " << refused
              << " vertices refused for want of altitudes\n";
  EXPECT_TRUE(faults.empty()) << sound << " of " << cartons << " cartons sound\n" << text.str();
}

}  // namespace
