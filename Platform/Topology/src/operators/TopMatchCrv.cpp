// The curve match: measure of the continuity between two wire ends, and the deformation of the
// end edge of one wire.
//
// The end edge is made a non-rational B-spline of degree 5 at least, so that its first three
// poles fix the point and the first two derivatives at the matched end while the last three keep
// those of the other end. At a clamped start a of degree p with flat knots u:
//   C(a) = P0,  C'(a) = p (P1 - P0) / (u[p+1] - a),
//   C''(a) = p (p - 1) / (u[p+1] - a) ((P2 - P1) / (u[p+2] - a) - (P1 - P0) / (u[p+1] - a)).

#include "YaxTopMatchCrv.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <optional>

#include "TopologyKernel.h"
#include "YaxGeoFactoryShapes.h"
#include "YaxTopData.h"

namespace {

// Degree that leaves the two ends' poles apart: 3 for each end, 6 poles.
constexpr int kMatchDegree = 5;
constexpr double kApproximationTolerance = 1e-7;
constexpr int kApproximationSegments = 64;

// Point, unit tangent and curvature vector of a wire at a junction.
struct EndFrame {
  gp_Pnt point;
  gp_Vec tangent;
  gp_Vec curvature;
};

EndFrame FrameOf(const gp_Pnt& iPoint, const gp_Vec& iD1, const gp_Vec& iD2) {
  const double speed = iD1.Magnitude();
  EndFrame frame{iPoint, gp_Vec(0, 0, 0), gp_Vec(0, 0, 0)};
  if (speed <= gp::Resolution()) return frame;
  frame.tangent = iD1 / speed;
  // k = (C'' - (C'' . t) t) / |C'|^2, which does not depend on the way the curve runs.
  frame.curvature = (iD2 - frame.tangent * iD2.Dot(frame.tangent)) / (speed * speed);
  return frame;
}

std::optional<TopoDS_Wire> WireOf(const YaxBody* iBody) {
  if (!iBody || iBody->GetNumberOfCells(2) > 0 || iBody->GetNumberOfCells(1) == 0) return std::nullopt;
  TopExp_Explorer wires(YaxGetShape(iBody), TopAbs_WIRE);
  if (!wires.More()) return std::nullopt;
  const TopoDS_Wire wire = TopoDS::Wire(wires.Current());
  wires.Next();
  if (wires.More()) return std::nullopt;
  return wire;
}

// The frame at a fraction of the length of a wire.
EndFrame FrameAtFraction(const TopoDS_Wire& iWire, double iFraction) {
  const BRepAdaptor_CompCurve curve(iWire);
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  const double fraction = std::clamp(iFraction, 0.0, 1.0);
  double parameter = fraction <= 0.0 ? first : last;
  if (fraction > 0.0 && fraction < 1.0) {
    const double length = GCPnts_AbscissaPoint::Length(curve);
    GCPnts_AbscissaPoint abscissa(curve, fraction * length, first);
    if (abscissa.IsDone()) parameter = abscissa.Parameter();
  }
  gp_Pnt point;
  gp_Vec d1, d2;
  curve.D2(parameter, point, d1, d2);
  return FrameOf(point, d1, d2);
}

// The frames at the two ends of a wire.
std::pair<EndFrame, EndFrame> EndsOf(const TopoDS_Wire& iWire) {
  return {FrameAtFraction(iWire, 0.0), FrameAtFraction(iWire, 1.0)};
}

struct Junction {
  EndFrame target;
  EndFrame matched;
  bool atStart = true;  // the matched end is the start of the wire to match
};

}  // namespace

YaxTopMatchCrv::YaxTopMatchCrv(YaxGeoFactory* iFactory, YaxTopData* iTopData)
    : _factory(iFactory), _topData(iTopData) {}

YaxTopMatchCrv* YaxCreateTopMatchCrv(YaxGeoFactory* iFactory, YaxTopData* iTopData) {
  return iFactory ? new YaxTopMatchCrv(iFactory, iTopData) : nullptr;
}

void YaxTopMatchCrv::SetParameters(double iTarget, double iToMatch) {
  _hasParameters = true;
  _targetParameter = iTarget;
  _matchParameter = iToMatch;
}

void YaxTopMatchCrv::SetTolerances(double iGap, double iAngle, double iCurvature, double iDeviation,
                                   double iUnused) {
  _gapTolerance = iGap;
  _angleTolerance = iAngle;
  _curvatureTolerance = iCurvature;
  _deviationTolerance = iDeviation;
}

namespace {

// The junction: the target's point at its fraction and the nearer end of the other wire, or
// without fractions the nearest pair of ends.
Junction FindJunction(const TopoDS_Wire& iTarget, const TopoDS_Wire& iToMatch, bool iHasParameters,
                      double iTargetParameter) {
  const auto [start, end] = EndsOf(iToMatch);
  std::vector<EndFrame> targets;
  if (iHasParameters) {
    targets.push_back(FrameAtFraction(iTarget, iTargetParameter));
  } else {
    const auto [targetStart, targetEnd] = EndsOf(iTarget);
    targets = {targetStart, targetEnd};
  }
  Junction best;
  double bestGap = -1.0;
  for (const EndFrame& target : targets)
    for (const bool atStart : {true, false}) {
      const EndFrame& matched = atStart ? start : end;
      const double gap = target.point.Distance(matched.point);
      if (bestGap < 0.0 || gap < bestGap) {
        bestGap = gap;
        best = {target, matched, atStart};
      }
    }
  return best;
}

int Measure(const Junction& iJunction, double iGap, double iAngle, double iCurvature) {
  if (iJunction.target.point.Distance(iJunction.matched.point) > iGap) return -1;
  // The tangents are compared as lines, whichever way the wires run.
  const double cosine = std::min(1.0, std::abs(iJunction.target.tangent.Dot(iJunction.matched.tangent)));
  if (std::acos(cosine) > iAngle) return 0;
  if ((iJunction.target.curvature - iJunction.matched.curvature).Magnitude() > iCurvature) return 1;
  return 2;
}

}  // namespace

int YaxTopMatchCrv::GetContinuity() const {
  try {
    const std::optional<TopoDS_Wire> target = WireOf(_target);
    const std::optional<TopoDS_Wire> matched = WireOf(_result ? _result : _toMatch);
    if (!target || !matched) return -1;
    return Measure(FindJunction(*target, *matched, _hasParameters, _targetParameter), _gapTolerance,
                   _angleTolerance, _curvatureTolerance);
  } catch (const Standard_Failure&) {
    return -1;
  }
}

namespace {

// The end edge of a wire at its start or end, as it lies in the wire.
TopoDS_Edge EndEdge(const TopoDS_Wire& iWire, bool iAtStart) {
  TopoDS_Edge edge;
  for (BRepTools_WireExplorer explorer(iWire); explorer.More(); explorer.Next()) {
    edge = explorer.Current();
    if (iAtStart) break;
  }
  return edge;
}

// The edge's curve over its range as a non-rational B-spline of degree kMatchDegree at least.
Handle(Geom_BSplineCurve) EditableCurve(const TopoDS_Edge& iEdge, double& oFirst, double& oLast) {
  // This overload already places the curve by the edge's location: it is in model space.
  Handle(Geom_Curve) curve = BRep_Tool::Curve(iEdge, oFirst, oLast);
  if (curve.IsNull()) return {};
  Handle(Geom_BSplineCurve) spline =
      GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, oFirst, oLast));
  if (spline->IsRational()) {
    GeomConvert_ApproxCurve approximation(spline, kApproximationTolerance, GeomAbs_C2, kApproximationSegments,
                                          kMatchDegree + 1);
    if (!approximation.HasResult()) return {};
    spline = approximation.Curve();
  }
  if (spline->Degree() < kMatchDegree) spline->IncreaseDegree(kMatchDegree);
  oFirst = spline->FirstParameter();
  oLast = spline->LastParameter();
  return spline;
}

// Sets the first three poles so that the start has the point and the two derivatives.
void ImposeStart(Geom_BSplineCurve& ioCurve, const gp_Pnt& iPoint, const gp_Vec& iD1, const gp_Vec& iD2) {
  const int p = ioCurve.Degree();
  TColStd_Array1OfReal knots(1, ioCurve.NbPoles() + p + 1);
  ioCurve.KnotSequence(knots);
  const double a = knots(1), h1 = knots(p + 2) - a, h2 = knots(p + 3) - a;
  const gp_Pnt p0 = iPoint;
  const gp_Pnt p1 = p0.Translated(iD1 * (h1 / p));
  const gp_Vec secant = gp_Vec(p0, p1) / h1;
  const gp_Pnt p2 = p1.Translated((iD2 * (h1 / (p * (p - 1))) + secant) * h2);
  ioCurve.SetPole(1, p0);
  ioCurve.SetPole(2, p1);
  ioCurve.SetPole(3, p2);
}

// The curve moved at its start to meet the target with the continuity.
void MatchStart(Geom_BSplineCurve& ioCurve, const EndFrame& iTarget, int iContinuity) {
  const double a = ioCurve.FirstParameter();
  gp_Pnt start;
  gp_Vec d1, d2;
  ioCurve.D2(a, start, d1, d2);
  if (iContinuity >= 1 && iTarget.tangent.Magnitude() > 0.0) {
    // The target's tangent line, run the way the curve runs, at the curve's own speed.
    const gp_Vec tangent = iTarget.tangent.Dot(d1) >= 0.0 ? iTarget.tangent : -iTarget.tangent;
    const double speed = d1.Magnitude();
    d1 = tangent * speed;
    if (iContinuity >= 2) d2 = iTarget.curvature * (speed * speed) + tangent * d2.Dot(tangent);
  }
  ImposeStart(ioCurve, iTarget.point, d1, d2);
}

// The vertex of an edge at a point of its curve's ends.
TopoDS_Vertex VertexNear(const TopoDS_Edge& iEdge, const gp_Pnt& iPoint) {
  TopoDS_Vertex first, last;
  TopExp::Vertices(iEdge, first, last);
  return BRep_Tool::Pnt(first).Distance(iPoint) <= BRep_Tool::Pnt(last).Distance(iPoint) ? first : last;
}

void Journal(YaxTopData* iTopData, const YaxBody& iOld, const YaxBody& iNew) {
  YaxNoxJournalList* journal = iTopData ? iTopData->GetJournal() : nullptr;
  if (!journal) return;
  for (int dimension : {0, 1}) {
    YaxListPtrYaxCell oldCells, newCells;
    iOld.GetCells(dimension, oldCells);
    iNew.GetCells(dimension, newCells);
    // The new wire has the old one's structure, so cells correspond in body order.
    for (int k = 1; k <= std::min(oldCells.Size(), newCells.Size()); ++k) {
      YaxListPtrYaxCell images;
      images.Append(newCells[k]);
      journal->AddReplacement(oldCells[k], images);
    }
  }
}

}  // namespace

int YaxTopMatchCrv::Run() {
  _result = nullptr;
  if (_continuity < 0 || _continuity > 2) return kNoContinuity;
  const std::optional<TopoDS_Wire> target = WireOf(_target), toMatch = WireOf(_toMatch);
  if (!target || !toMatch || !_factory) return kNotWires;
  try {
    const Junction junction = FindJunction(*target, *toMatch, _hasParameters, _targetParameter);
    const TopoDS_Edge oldEdge = EndEdge(*toMatch, junction.atStart);
    double first = 0.0, last = 0.0;
    Handle(Geom_BSplineCurve) curve = EditableCurve(oldEdge, first, last);
    if (curve.IsNull()) return kKernelFailure;

    // Work at the curve's start: reverse it when the matched end is its end.
    const bool atCurveEnd = curve->Value(last).Distance(junction.matched.point) <
                            curve->Value(first).Distance(junction.matched.point);
    if (atCurveEnd) curve->Reverse();
    MatchStart(*curve, junction.target, _continuity);
    if (atCurveEnd) curve->Reverse();

    const TopoDS_Vertex far =
        VertexNear(oldEdge, curve->Value(atCurveEnd ? curve->FirstParameter() : curve->LastParameter()));
    const TopoDS_Vertex moved = BRepBuilderAPI_MakeVertex(junction.target.point).Vertex();
    const TopoDS_Vertex v1 = atCurveEnd ? far : moved, v2 = atCurveEnd ? moved : far;
    BRepBuilderAPI_MakeEdge makeEdge(curve, v1, v2, curve->FirstParameter(), curve->LastParameter());
    if (!makeEdge.IsDone()) return kKernelFailure;

    // The new edge is in model space, as the explored one is; the rebuild places it back under
    // the locations of the wire and its parents instead of applying them a second time.
    BRepTools_ReShape reshape;
    reshape.ModeConsiderLocation() = true;
    reshape.Replace(oldEdge.Oriented(TopAbs_FORWARD), makeEdge.Edge());
    const TopoDS_Shape shape = reshape.Apply(YaxGetShape(_toMatch));
    _result = YaxCreateBodyFromShape(*_factory, shape);
    if (!_result) return kKernelFailure;
    Journal(_topData, *_toMatch, *_result);
    return 0;
  } catch (const Standard_Failure&) {
    _result = nullptr;
    return kKernelFailure;
  }
}
