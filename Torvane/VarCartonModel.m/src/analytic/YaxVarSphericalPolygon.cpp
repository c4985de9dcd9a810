#include "analytic/YaxVarSphericalPolygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "YaxFailureReport.h"
#include "YaxMathLine.h"
#include "YaxMathPoint.h"
#include "YaxMathTransformation.h"
#include "YaxMathVector.h"
#include "YaxNoxOutput.h"
#include "carton/YaxVarCartonTypes.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFullTurn = 2.0 * std::numbers::pi;
// How far past +-1 rounding may push a cosine built from unit vectors.
constexpr double kCosineSlack = 1e-14;

YaxMathVector Rotated(const YaxMathVector& iVector, const YaxMathVector& iAxis, double iAngle) {
  const YaxMathTransformation rotation(iAngle, YaxMathLine(YaxMathPoint(0.0, 0.0, 0.0), iAxis));
  return rotation * iVector;
}

// The angle of (iA, iB) in (-pi, pi]; a zero B counts as positive, so (-1, -0) gives pi.
double AngleOfPair(double iA, double iB) {
  if (iA == 0.0) return std::atan2(iB, iA);
  const double base = std::atan(iB / iA);
  if (iA > 0.0) return base;
  return iB >= 0.0 ? base + kPi : base - kPi;
}

double SumOfTurnDistances(const std::array<double, 3>& iFirst, const std::array<double, 3>& iSecond) {
  double sum = 0.0;
  for (int k = 0; k < 3; ++k) sum += DistanceToFullTurn(iFirst[k] - iSecond[k]);
  return sum;
}

double DistanceToFullyFolded(const std::array<double, 3>& iRow) {
  return SumOfTurnDistances(iRow, {kPi, kPi, kPi});
}

// Vertex k (1-based, any integer) of an n-gon brought into 1 ... n.
int Wrap(int k, int n) { return ((k - 1) % n + n) % n + 1; }

YaxMathMxNFullMatrix ToMatrix(const std::vector<std::vector<double>>& iRows, int iColumns) {
  YaxMathMxNFullMatrix matrix(static_cast<int>(iRows.size()), iColumns);
  for (int r = 0; r < static_cast<int>(iRows.size()); ++r)
    for (int k = 0; k < iColumns; ++k) matrix.SetCoef(r, k, iRows[r][k]);
  return matrix;
}

}  // namespace

double SafeArcCos(double iCosine) {
  if (std::fabs(std::fabs(iCosine) - 1.0) < kCartonZeroTolerance) return iCosine < 0.0 ? kPi : 0.0;
  if (-1.0 < iCosine && iCosine < 1.0) return std::acos(iCosine);
  if (YaxSysCheckFailure("ExpressionCheck:-1. < iVal && iVal < 1.", __FILE__, __LINE__))
    return std::acos(iCosine);
  return 0.0;
}

double ClampCosine(double iCosine) {
  if (1.0 < iCosine && iCosine < 1.0 + kCosineSlack) return 1.0;
  if (-1.0 - kCosineSlack < iCosine && iCosine < -1.0) return -1.0;
  if (-1.0 <= iCosine && iCosine <= 1.0) return iCosine;
  if (YaxSysCheckFailure("ExpressionCheck:output <= 1. && output >= -1.", __FILE__, __LINE__)) return iCosine;
  return 0.0;
}

double DistanceToFullTurn(double iAngle) { return std::fabs(std::remainder(iAngle, kFullTurn)); }

double FoldIntoFullTurn(double iAngle) {
  const double folded = std::fmod(iAngle, kFullTurn);
  if (folded >= 0.0) return folded;
  // A tiny negative remainder rounds to a full turn when raised; that is 0.
  const double raised = folded + kFullTurn;
  return raised < kFullTurn ? raised : 0.0;
}

double InteriorAngleOfBend(double iBendAngle) { return FoldIntoFullTurn(kPi - iBendAngle); }

// The sign of s = (N1 + N2) . ((N1 - N2) x V) tells on which side of the incoming side the outgoing
// one turns; the unsigned angle between the tangents U1 = N1 x V and U2 = N2 x -V gives the size.
double InteriorAngleBetweenSides(const YaxMathVector& iIncoming, const YaxMathVector& iOutgoing,
                                 const YaxMathVector& iVertex, double iAngularTolerance) {
  const YaxMathVector sum = iIncoming + iOutgoing;
  const double side = sum.Dot((iIncoming - iOutgoing).Cross(iVertex));
  if (std::fabs(side) < iAngularTolerance) return sum.Norm() < iAngularTolerance ? 0.0 : kPi;
  const YaxMathVector incomingTangent = iIncoming.Cross(iVertex);
  const YaxMathVector outgoingTangent = iOutgoing.Cross(-iVertex);
  const double angle = std::acos(ClampCosine(incomingTangent.Dot(outgoingTangent)));
  return side > 0.0 ? angle : kFullTurn - angle;
}

// Spherical law of cosines for the third side, then for the two far angles. At an angle of pi the
// triangle is one great arc; at an angle of 0 the shorter side lies along the longer, so the far end
// of the shorter side sees the two others in opposite directions.
YaxVarSphericalTriangle SolveSphericalTriangle(double iFirstSide, double iSecondSide, double iAngle,
                                               double iAngularTolerance) {
  if (std::fabs(std::fabs(iAngle) - kPi) < iAngularTolerance) return {iFirstSide + iSecondSide, 0.0, 0.0};
  if (std::fabs(iAngle) < iAngularTolerance) {
    const double third = std::fabs(iFirstSide - iSecondSide);
    if (iFirstSide > iSecondSide) return {third, 0.0, kPi};
    return {third, kPi, 0.0};
  }
  const double s1 = iFirstSide;
  const double s2 = iSecondSide;
  const double d = SafeArcCos(std::sin(s1) * std::sin(s2) * std::cos(iAngle) + std::cos(s1) * std::cos(s2));
  const double atFirst =
      SafeArcCos((std::cos(s2) - std::cos(s1) * std::cos(d)) / (std::sin(s1) * std::sin(d)));
  const double atSecond =
      SafeArcCos((std::cos(s1) - std::cos(s2) * std::cos(d)) / (std::sin(s2) * std::sin(d)));
  return {d, atFirst, atSecond};
}

// V1 = (1, 0, 0) and V0 = (cos a, sin a, 0) lie on the equator; V3 turns about V0 by pi - g, and V2
// turns about V1 by t + pi, t being the interior angle at V1. The arc V2 V3 equals c when
//   A cos t + B sin t = C,   A = sin a cos d / sin d - cos a cos g,   B = sin g,
//   C = (cos c - cos a cos b cos d) / (sin b sin d) - (sin a / tan b) cos g.
int SolveSphericalQuadrilateral(double a, double b, double c, double d, double iAngle, double iCurrent,
                                double iAngularTolerance, std::vector<std::array<double, 3>>& oRows) {
  oRows.clear();
  const double g = iAngle;
  const double x = iCurrent;
  const double tolerance = iAngularTolerance;
  const YaxMathVector v1(1.0, 0.0, 0.0);
  const YaxMathVector v0(std::cos(a), std::sin(a), 0.0);
  const YaxMathVector v3 = Rotated(YaxMathVector(std::cos(a + d), std::sin(a + d), 0.0), v0, kPi - g);
  const bool flat = std::fabs(a + b + c + d - kFullTurn) < tolerance && std::fabs(g - kPi) < tolerance;
  const std::array<double, 3> fullyFolded{kPi, kPi, kPi};

  const double A = std::sin(a) * std::cos(d) / std::sin(d) - std::cos(a) * std::cos(g);
  const double B = std::sin(g);
  double C = (std::cos(c) - std::cos(a) * std::cos(b) * std::cos(d)) / (std::sin(b) * std::sin(d)) -
             (std::sin(a) / std::tan(b)) * std::cos(g);

  if (std::fabs(A) < tolerance && std::fabs(B) < tolerance && std::fabs(C) < tolerance) {
    oRows.push_back({g, g, g});
    const double crossLength = YaxMathVector(std::cos(a + d), std::sin(a + d), 0.0).Cross(v1).Norm();
    if (crossLength < tolerance) {
      oRows.push_back({x, g, x});
      oRows.push_back({-x, g, -x});
    }
    if (flat) oRows.push_back(fullyFolded);
    return 0;
  }

  const double R = std::sqrt(A * A + B * B);
  const double phi = AngleOfPair(A, B);
  if (std::fabs(C) - tolerance > R && std::fabs(std::fabs(g) - kPi) < tolerance) {
    oRows.push_back({g, g, g});
    return 0;
  }
  if (R < std::fabs(C) && std::fabs(C) - tolerance < R) C = std::copysign(R, C);
  if (R < std::fabs(C) - tolerance) {
    YaxNoxOutput::GetOut() << " Cannot solve Arccos(x) = " << C / R << "\n";
    return 1;
  }
  const double spread = R >= std::fabs(C) ? SafeArcCos(C / R) : 0.0;

  std::array<std::array<double, 3>, 2> modes{};
  const double turns[2] = {phi + spread, phi - spread};
  for (int k = 0; k < 2; ++k) {
    const double t = turns[k];
    const YaxMathVector v2 = Rotated(YaxMathVector(std::cos(b), -std::sin(b), 0.0), v1, t + kPi);
    const YaxMathVector normalB = v2.Cross(v1).GetNormalized();
    const YaxMathVector normalC = v3.Cross(v2).GetNormalized();
    const YaxMathVector normalD = v0.Cross(v3).GetNormalized();
    modes[k] = {t, InteriorAngleBetweenSides(normalB, normalC, v2, tolerance),
                InteriorAngleBetweenSides(normalC, normalD, v3, tolerance)};
  }

  const bool distinct = SumOfTurnDistances(modes[0], modes[1]) > tolerance;
  if (!flat) {
    oRows.push_back(modes[0]);
    if (distinct) oRows.push_back(modes[1]);
    return 0;
  }
  const bool firstFolded = DistanceToFullyFolded(modes[0]) <= tolerance;
  const bool secondFolded = DistanceToFullyFolded(modes[1]) <= tolerance;
  if (distinct) {
    oRows.push_back(modes[0]);
    oRows.push_back(modes[1]);
    if (!firstFolded && !secondFolded) oRows.push_back(fullyFolded);
  } else if (!firstFolded && !secondFolded) {
    oRows.push_back(modes[0]);
    oRows.push_back(fullyFolded);
  } else {
    oRows.push_back(fullyFolded);
  }
  return 0;
}

YaxVarSphericalPolygon::YaxVarSphericalPolygon(double iAngularTolerance, double iAngleTestTolerance)
    : _angularTolerance(iAngularTolerance), _angleTestTolerance(iAngleTestTolerance) {}

int YaxVarSphericalPolygon::SolveSphericalPolygon(const std::vector<double>& iSides,
                                                  const std::vector<YaxVarPolygonInput>& iInputs,
                                                  const std::vector<double>& iCurrents,
                                                  YaxMathMxNFullMatrix& oRows) const {
  Rows rows;
  const int code = SolveRows(iSides, iInputs, iCurrents, rows);
  oRows = ToMatrix(code == 0 ? rows : Rows{}, static_cast<int>(iSides.size()));
  return code;
}

int YaxVarSphericalPolygon::SolveRows(const std::vector<double>& iSides,
                                      const std::vector<YaxVarPolygonInput>& iInputs,
                                      const std::vector<double>& iCurrents, Rows& oRows) const {
  oRows.clear();
  const int n = static_cast<int>(iSides.size());
  if (n == 4) return SolveQuadrilateralCase(iSides, iInputs, iCurrents, oRows);
  // A triangle is rigid and has no closed form here; the cuts below need four vertices.
  if (n < 4) return kNoSolution;
  if (iInputs.size() < 2) {
    YaxNoxOutput::GetOut() << " Cycle trop sous-contraint \n";
    return kTooFewInputs;
  }
  const int p1 = iInputs[0].position;
  const int p2 = iInputs[1].position;
  const bool adjacent = p2 - p1 == 1;
  const bool wrapsAround = p1 == 1 && p2 == n;
  // Renumbered vertex k is given vertex start + k - 1: the first input becomes vertex 1, or, when the
  // inputs are the last and the first vertex, the last one does.
  const int start = wrapsAround ? n : p1;
  std::vector<double> sides(n);
  std::vector<double> currents(n);
  for (int k = 1; k <= n; ++k) {
    sides[k - 1] = iSides[Wrap(k + start - 1, n) - 1];
    currents[k - 1] = iCurrents[Wrap(k + start - 1, n) - 1];
  }
  std::vector<YaxVarPolygonInput> inputs;
  for (const YaxVarPolygonInput& input : iInputs)
    inputs.push_back({Wrap(input.position - start + 1, n), input.value});
  std::stable_sort(
      inputs.begin(), inputs.end(),
      [](const YaxVarPolygonInput& l, const YaxVarPolygonInput& r) { return l.position < r.position; });

  Rows renumbered;
  const int q = inputs[1].position;
  // Two inputs at one vertex leave no vertex between them to cut at.
  if (!adjacent && !wrapsAround && (q < 3 || q > n - 1)) return kNoSolution;
  const int code = adjacent || wrapsAround ? ReduceAtSecondVertex(sides, inputs, currents, renumbered)
                                           : ReduceAtVertex(q, sides, inputs, currents, renumbered);
  if (code != 0) return code;
  for (const std::vector<double>& row : renumbered) {
    std::vector<double> given(n);
    for (int k = 1; k <= n; ++k) given[Wrap(k + start - 1, n) - 1] = row[k - 1];
    oRows.push_back(std::move(given));
  }
  return 0;
}

// The triangle V1 V2 V3 is cut off: V1 V3 becomes a side, and the angles at V1 and V3 lose the
// triangle's angles there, on the side that the turn at V2 gives.
int YaxVarSphericalPolygon::ReduceAtSecondVertex(const std::vector<double>& iSides,
                                                 const std::vector<YaxVarPolygonInput>& iInputs,
                                                 const std::vector<double>& iCurrents, Rows& oRows) const {
  const int n = static_cast<int>(iSides.size());
  const double first = iInputs[0].value;
  const double g = FoldIntoFullTurn(iInputs[1].value);
  const YaxVarSphericalTriangle cut = SolveSphericalTriangle(iSides[0], iSides[1], g, _angularTolerance);
  const double sign = g > kPi ? -1.0 : 1.0;
  const double atFirst = sign * cut.angleAtFirstEnd;
  const double atThird = sign * cut.angleAtSecondEnd;

  std::vector<double> sides{cut.thirdSide};
  sides.insert(sides.end(), iSides.begin() + 2, iSides.end());
  std::vector<double> currents{iCurrents[0] - atFirst, iCurrents[2] - atThird};
  currents.insert(currents.end(), iCurrents.begin() + 3, iCurrents.end());
  std::vector<YaxVarPolygonInput> inputs{{1, std::fmod(first - atFirst, kFullTurn)}};
  for (std::size_t j = 2; j < iInputs.size(); ++j) {
    const YaxVarPolygonInput& input = iInputs[j];
    inputs.push_back({input.position - 1, input.position == 3 ? input.value - atThird : input.value});
  }

  Rows reduced;
  if (SolveRows(sides, inputs, currents, reduced) != 0) {
    YaxNoxOutput::GetOut() << " PAS DE SOLUTION ANALYTIQUE ! \n";
    return kNoSolution;
  }
  for (const std::vector<double>& row : reduced) {
    std::vector<double> full{first, iInputs[1].value, row[1] + atThird};
    full.insert(full.end(), row.begin() + 2, row.end());
    full.resize(n);
    oRows.push_back(std::move(full));
  }
  return 0;
}

// The triangle V(q-1) V(q) V(q+1) is cut off around the known vertex q.
int YaxVarSphericalPolygon::ReduceAtVertex(int q, const std::vector<double>& iSides,
                                           const std::vector<YaxVarPolygonInput>& iInputs,
                                           const std::vector<double>& iCurrents, Rows& oRows) const {
  const double given = iInputs[1].value;
  const double g = FoldIntoFullTurn(given);
  const YaxVarSphericalTriangle cut =
      SolveSphericalTriangle(iSides[q - 2], iSides[q - 1], g, _angularTolerance);
  const double sign = g > kPi ? -1.0 : 1.0;
  const double before = sign * cut.angleAtFirstEnd;
  const double after = sign * cut.angleAtSecondEnd;

  std::vector<double> sides(iSides.begin(), iSides.begin() + (q - 2));
  sides.push_back(cut.thirdSide);
  sides.insert(sides.end(), iSides.begin() + q, iSides.end());
  std::vector<double> currents(iCurrents.begin(), iCurrents.begin() + (q - 2));
  currents.push_back(iCurrents[q - 2] - before);
  currents.push_back(iCurrents[q] - after);
  currents.insert(currents.end(), iCurrents.begin() + (q + 1), iCurrents.end());
  std::vector<YaxVarPolygonInput> inputs;
  for (std::size_t j = 0; j < iInputs.size(); ++j) {
    if (j == 1) continue;
    const YaxVarPolygonInput& input = iInputs[j];
    const double value = input.position == q + 1 ? input.value - after : input.value;
    inputs.push_back({input.position > q ? input.position - 1 : input.position, value});
  }

  Rows reduced;
  if (SolveRows(sides, inputs, currents, reduced) != 0) {
    YaxNoxOutput::GetOut() << " PAS DE SOLUTION ANALYTIQUE ! \n";
    return kNoSolution;
  }
  for (const std::vector<double>& row : reduced) {
    std::vector<double> full(row.begin(), row.begin() + (q - 2));
    full.push_back(row[q - 2] + before);
    full.push_back(given);
    full.push_back(row[q - 1] + after);
    full.insert(full.end(), row.begin() + q, row.end());
    oRows.push_back(std::move(full));
  }
  return 0;
}

// One input drives the four-bar, the one nearest a right angle modulo pi, where the closed form is
// best conditioned; the others only select among its rows. When an input sits at a multiple of pi
// and two sides meet in a straight arc, the linkage is degenerate and its rows are written directly.
int YaxVarSphericalPolygon::SolveQuadrilateralCase(const std::vector<double>& iSides,
                                                   const std::vector<YaxVarPolygonInput>& iInputs,
                                                   const std::vector<double>& iCurrents, Rows& oRows) const {
  if (iInputs.empty()) return kTooFewInputs;
  std::size_t driving = 0;
  double nearest = std::fabs(std::fmod(iInputs[0].value, kPi) - kPi / 2.0);
  double largest = 0.0;
  for (std::size_t j = 0; j < iInputs.size(); ++j) {
    const double remainder = std::fmod(iInputs[j].value, kPi);
    largest = std::max(largest, std::fabs(remainder));
    if (std::fabs(remainder - kPi / 2.0) < nearest) {
      nearest = std::fabs(remainder - kPi / 2.0);
      driving = j;
    }
  }
  const int p = Wrap(iInputs[driving].position, 4);
  const double g = iInputs[driving].value;
  const double a = iSides[p - 1];
  const double b = iSides[Wrap(p + 1, 4) - 1];
  const double c = iSides[Wrap(p + 2, 4) - 1];
  const double d = iSides[Wrap(p + 3, 4) - 1];
  const double T = _angularTolerance;
  const double F = _angleTestTolerance;
  const bool flat = std::fabs(a + b + c + d - kFullTurn) < T && std::fabs(g - kPi) < T;
  const bool parallelogram = std::fabs(a + d - kPi) < T && std::fabs(b + c - kPi) < T;

  // The angle at the vertex after the driving one: its current value, or an input at it or opposite.
  double x = iCurrents[Wrap(p + 1, 4) - 1];
  for (std::size_t j = 0; j < iInputs.size(); ++j) {
    const int offset = Wrap(iInputs[j].position - p + 1, 4) - 1;
    if (j != driving && offset % 2 == 1) x = iInputs[j].value;
  }

  std::vector<std::array<double, 3>> local;
  const bool degenerate = std::fabs(largest - kPi) < T;
  if (degenerate && std::fabs(a + d - kPi) < F) {
    local.push_back({x, g, x});
    if (parallelogram) local.push_back({-x, g, -x});
  } else if (degenerate && std::fabs(c - kPi) < F) {
    local.push_back({g, g, x});
  } else if (degenerate && std::fabs(b - kPi) < F) {
    local.push_back({x, g, g});
  }
  if (!local.empty()) {
    if (flat) local.push_back({g, g, g});
  } else {
    const int code = SolveSphericalQuadrilateral(a, b, c, d, g, iCurrents[Wrap(p + 1, 4) - 1], T, local);
    if (code != 0 || local.empty()) {
      YaxNoxOutput::GetOut() << "pas de solution \n";
      return code != 0 ? code : kNoSolution;
    }
  }

  // A row keeps only if it gives every other input, up to whole turns.
  for (const std::array<double, 3>& row : local) {
    const double values[4] = {g, row[0], row[1], row[2]};
    bool kept = true;
    for (std::size_t j = 0; j < iInputs.size() && kept; ++j) {
      if (j == driving) continue;
      const double difference = values[Wrap(iInputs[j].position - p + 1, 4) - 1] - iInputs[j].value;
      if (DistanceToFullTurn(difference) > F) {
        YaxNoxOutput::GetOut() << "solution " << difference << "\n";
        kept = false;
      }
    }
    if (!kept) continue;
    std::vector<double> full(4);
    for (int vertex = 1; vertex <= 4; ++vertex) full[vertex - 1] = values[Wrap(vertex - p + 1, 4) - 1];
    oRows.push_back(std::move(full));
  }
  if (oRows.empty()) {
    YaxNoxOutput::GetOut() << " pas de solutions compatiles avec des inputs mutiples \n";
    return kNoRowMeetsInputs;
  }
  return 0;
}
