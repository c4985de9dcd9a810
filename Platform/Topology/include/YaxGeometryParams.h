// Parameters and limits of curves and surfaces.
//
// Parameters are those of the kernel curve or surface: radians for angles, lengths on lines and
// planes. They are kept exactly as given, never wrapped into a period, so that an arc across the
// period keeps a first limit below its last one and interpolation stays on the arc.
#pragma once

class YaxCurve;
class YaxSurface;

// A parameter on a curve. The curve is only remembered (borrowed), it may be null.
class YaxCrvParam {
 public:
  YaxCrvParam() = default;
  explicit YaxCrvParam(double iParam, const YaxCurve* iCurve = nullptr) : _param(iParam), _curve(iCurve) {}

  double GetParam() const { return _param; }
  void SetParam(double iParam) { _param = iParam; }
  // The parameter at the fraction iRatio from iFirst to iSecond: (1 - r) p1 + r p2. With the two
  // ends of an edge and 0.5 it is the middle of the edge.
  void SetParam(double iRatio, const YaxCrvParam& iFirst, const YaxCrvParam& iSecond);
  const YaxCurve* GetCurve() const { return _curve; }
  void SetCurve(const YaxCurve* iCurve) { _curve = iCurve; }

 private:
  double _param = 0.0;
  const YaxCurve* _curve = nullptr;
};

// A (u, v) parameter on a surface; the surface is borrowed and may be null.
class YaxSurParam {
 public:
  YaxSurParam() = default;
  YaxSurParam(double iU, double iV, const YaxSurface* iSurface = nullptr)
      : _u(iU), _v(iV), _surface(iSurface) {}

  double GetU() const { return _u; }
  double GetV() const { return _v; }
  void GetParam(double& oU, double& oV) const {
    oU = _u;
    oV = _v;
  }
  void SetParam(double iU, double iV) {
    _u = iU;
    _v = iV;
  }
  const YaxSurface* GetSurface() const { return _surface; }
  void SetSurface(const YaxSurface* iSurface) { _surface = iSurface; }

 private:
  double _u = 0.0;
  double _v = 0.0;
  const YaxSurface* _surface = nullptr;
};

// The two extremities of a curve, first then last.
class YaxCrvLimits {
 public:
  YaxCrvLimits() = default;
  YaxCrvLimits(double iFirst, double iLast) : _first(iFirst), _last(iLast) {}
  YaxCrvLimits(const YaxCrvParam& iFirst, const YaxCrvParam& iLast) : _first(iFirst), _last(iLast) {}

  const YaxCrvParam& GetFirst() const { return _first; }
  const YaxCrvParam& GetLast() const { return _last; }
  void GetExtremities(YaxCrvParam& oFirst, YaxCrvParam& oLast) const {
    oFirst = _first;
    oLast = _last;
  }
  void SetExtremities(const YaxCrvParam& iFirst, const YaxCrvParam& iLast) {
    _first = iFirst;
    _last = iLast;
  }
  double GetFirstParam() const { return _first.GetParam(); }
  double GetLastParam() const { return _last.GetParam(); }

 private:
  YaxCrvParam _first;
  YaxCrvParam _last;
};

// A parameter box of a surface: [uMin, uMax] x [vMin, vMax].
class YaxSurLimits {
 public:
  YaxSurLimits() = default;
  YaxSurLimits(double iUMin, double iUMax, double iVMin, double iVMax)
      : _uMin(iUMin), _uMax(iUMax), _vMin(iVMin), _vMax(iVMax) {}

  double GetUMin() const { return _uMin; }
  double GetUMax() const { return _uMax; }
  double GetVMin() const { return _vMin; }
  double GetVMax() const { return _vMax; }
  void GetExtremities(double& oUMin, double& oUMax, double& oVMin, double& oVMax) const {
    oUMin = _uMin;
    oUMax = _uMax;
    oVMin = _vMin;
    oVMax = _vMax;
  }
  // The parameter at the middle of the box.
  YaxSurParam GetMiddle(const YaxSurface* iSurface = nullptr) const {
    return {0.5 * (_uMin + _uMax), 0.5 * (_vMin + _vMax), iSurface};
  }

 private:
  double _uMin = 0.0;
  double _uMax = 0.0;
  double _vMin = 0.0;
  double _vMax = 0.0;
};

// What a curve evaluation computes.
// PointAndDerivatives also gives the second derivative.
enum class YaxCrvEvalCommand : int { Point = 1, PointAndTangent = 2, PointAndDerivatives = 3 };
