// Rigid free-form shapes: evaluation of their chains and surfaces through their own placements.
#include <algorithm>
#include <cmath>
#include <limits>

#include "SolverVectors.h"
#include "YaxCSRigidShapes.h"
#include "YaxCurve.h"
#include "YaxSurface.h"

namespace {

// Samples per piece, then Newton steps, for the nearest parameter of a chain.
constexpr int kSamplesPerPiece = 32;
constexpr int kNewtonSteps = 8;
// Relative step of the central differences that give a surface's derivatives (the modeler surface
// answers points and normals only).
constexpr double kDifferenceStep = 1e-6;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The p-curves of a chain as the curves they are (each evaluates in space).
std::vector<const YaxCurve*> AsCurves(int iCount, YaxPCurve* const iCurves[]) {
  std::vector<const YaxCurve*> curves(iCurves ? std::max(iCount, 0) : 0);
  for (std::size_t i = 0; i < curves.size(); ++i) curves[i] = iCurves[i];
  return curves;
}

}  // namespace

YaxCSPlacement::YaxCSPlacement() : _m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

void YaxCSPlacement::Compose(const double iM[3][3], const double* iV) {
  torvane::solver::ComposeAfter(iM, iV, _m, _v);
}

void YaxCSPlacement::Get(double oM[3][3], double oV[3]) const {
  std::copy(&_m[0][0], &_m[0][0] + 9, &oM[0][0]);
  std::copy(_v, _v + 3, oV);
}

void YaxCSPlacement::Reset() { *this = YaxCSPlacement(); }

void YaxCSPlacement::Apply(const double iPoint[3], double oPoint[3]) const {
  Rotate(iPoint, oPoint);
  for (int r = 0; r < 3; ++r) oPoint[r] += _v[r];
}

void YaxCSPlacement::Rotate(const double iVector[3], double oVector[3]) const {
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = _m[r][0] * iVector[0] + _m[r][1] * iVector[1] + _m[r][2] * iVector[2];
  std::copy(out, out + 3, oVector);
}

// Coarse samples, then Newton on (C(t) - p) . C'(t) = 0 with a finite-difference second derivative,
// kept within the chain.
bool YaxCSCurve::ComputeDistanceMinParameter(const double iPoint[3], double& oT) const {
  const double length = GetParameterLength();
  double point[3], tangent[3];
  if (length <= 0.0 || !EvaluateAt(0.0, point, tangent)) return false;
  const auto squared = [&](double t) {
    EvaluateAt(t, point, tangent);
    double s = 0.0;
    for (int i = 0; i < 3; ++i) s += (point[i] - iPoint[i]) * (point[i] - iPoint[i]);
    return s;
  };
  const int samples = kSamplesPerPiece * static_cast<int>(length);
  double best = 0.0, bestValue = std::numeric_limits<double>::infinity();
  for (int i = 0; i <= samples; ++i) {
    const double t = length * i / samples;
    const double value = squared(t);
    if (value < bestValue) best = t, bestValue = value;
  }
  const double h = 1e-6;
  const auto slope = [&](double t) {
    EvaluateAt(t, point, tangent);
    const double w[3] = {point[0] - iPoint[0], point[1] - iPoint[1], point[2] - iPoint[2]};
    return Dot(w, tangent);
  };
  for (int step = 0; step < kNewtonSteps; ++step) {
    const double f = slope(best);
    const double df = (slope(best + h) - slope(best - h)) / (2.0 * h);
    if (!(df > 0.0)) break;
    best = std::clamp(best - f / df, 0.0, length);
  }
  oT = best;
  return true;
}

bool YaxCSCurve2D::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::Curve) || YaxCSCurve::IsMatched(iCode);
}

// The nearest parameter to the other curve: alternate nearest points until they settle.
bool YaxCSCurve2D::ComputeDistanceMinParameter(const YaxCSCurve2D& iOther, double& oT) const {
  double point[3], tangent[3], t = 0.0, s = 0.0;
  if (!EvaluateAt(0.0, point, tangent) || !iOther.EvaluateAt(0.0, point, tangent)) return false;
  for (int step = 0; step < kNewtonSteps; ++step) {
    iOther.EvaluateAt(s, point, tangent);
    ComputeDistanceMinParameter(point, t);
    EvaluateAt(t, point, tangent);
    iOther.ComputeDistanceMinParameter(point, s);
  }
  oT = t;
  return true;
}

// Limits and senses give each piece the span it runs over.
YaxCSCurveChain::YaxCSCurveChain(int iCount, const YaxCurve* const iCurves[], const YaxCrvLimits iLimits[],
                                 const int iSenses[]) {
  for (int i = 0; i < iCount && iCurves; ++i) {
    if (!iCurves[i]) continue;
    const YaxCrvLimits limits = iLimits ? iLimits[i] : iCurves[i]->GetLimits();
    double first = limits.GetFirstParam(), last = limits.GetLastParam();
    if (iSenses && iSenses[i] < 0) std::swap(first, last);
    _pieces.push_back({iCurves[i], first, last});
  }
}

// Piece i covers [i, i + 1]; beyond the chain's ends the end pieces extend along their own parameter.
// A piece's own parameter is first + (t - i) scale, so its derivatives in t carry scale and scale^2.
bool YaxCSCurveChain::Evaluate(double iT, double oPoint[3], double oTangent[3], double* oSecond) const {
  if (_pieces.empty()) return false;
  const int count = static_cast<int>(_pieces.size());
  const int index = std::clamp(static_cast<int>(std::floor(iT)), 0, count - 1);
  const Piece& piece = _pieces[index];
  const double scale = piece.last - piece.first;
  YaxMathPoint point;
  YaxMathVector tangent, second;
  piece.curve->Eval(YaxCrvParam(piece.first + (iT - index) * scale),
                    oSecond ? YaxCrvEvalCommand::PointAndDerivatives : YaxCrvEvalCommand::PointAndTangent,
                    point, &tangent, &second);
  const double p[3] = {point.GetX(), point.GetY(), point.GetZ()};
  const double d[3] = {tangent.GetX() * scale, tangent.GetY() * scale, tangent.GetZ() * scale};
  _placement.Apply(p, oPoint);
  _placement.Rotate(d, oTangent);
  if (oSecond) {
    const double s2 = scale * scale;
    const double dd[3] = {second.GetX() * s2, second.GetY() * s2, second.GetZ() * s2};
    _placement.Rotate(dd, oSecond);
  }
  return true;
}

YaxCSCurveGM::YaxCSCurveGM(void*, int iCount, YaxCurve* const iCurves[], const YaxCrvLimits iLimits[],
                           const int iSenses[], double, int)
    : YaxCSChained(YaxCSCurveChain(iCount, iCurves, iLimits, iSenses)) {}

YaxCSCurve2DGM::YaxCSCurve2DGM(YaxCSSketch* iSketch, void*, int iCount, YaxPCurve* const iCurves[],
                               const YaxCrvLimits iLimits[], const int iSenses[], double, int)
    : YaxCSChained(YaxCSCurveChain(iCount, AsCurves(iCount, iCurves).data(), iLimits, iSenses)) {
  StoreSketch(iSketch);
}

YaxCSSurfaceGM::YaxCSSurfaceGM(void*, YaxSurface* iSurface) : _surface(iSurface) {}

bool YaxCSSurfaceGM::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::FreeFormSurface) || YaxCSSurface::IsMatched(iCode);
}

bool YaxCSSurfaceGM::EvaluateAt(double iU, double iV, double oPoint[3], double oDu[3], double oDv[3]) const {
  if (!_surface) return false;
  const auto at = [&](double u, double v, double oOut[3]) {
    const YaxMathPoint p = _surface->GetPoint(YaxSurParam(u, v));
    const double raw[3] = {p.GetX(), p.GetY(), p.GetZ()};
    _placement.Apply(raw, oOut);
  };
  at(iU, iV, oPoint);
  const double hu = kDifferenceStep * std::max(1.0, std::fabs(iU));
  const double hv = kDifferenceStep * std::max(1.0, std::fabs(iV));
  double plus[3], minus[3];
  at(iU + hu, iV, plus), at(iU - hu, iV, minus);
  for (int i = 0; i < 3; ++i) oDu[i] = (plus[i] - minus[i]) / (2.0 * hu);
  at(iU, iV + hv, plus), at(iU, iV - hv, minus);
  for (int i = 0; i < 3; ++i) oDv[i] = (plus[i] - minus[i]) / (2.0 * hv);
  return true;
}

void YaxCSSurfaceGM::GetParameterRange(double& oUMin, double& oUMax, double& oVMin, double& oVMax) const {
  oUMin = oUMax = oVMin = oVMax = 0.0;
  if (!_surface) return;
  const YaxSurLimits& limits = _surface->GetLimits();
  oUMin = limits.GetUMin(), oUMax = limits.GetUMax(), oVMin = limits.GetVMin(), oVMax = limits.GetVMax();
}
