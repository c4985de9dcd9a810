// Rigid free-form shapes: a bounded chain of modeler curves (in space or on a sketch) and a modeler
// surface, which the solver moves as rigid bodies. They never change the modeler geometry: each keeps
// a placement of its own (accumulated x T), composed by ApplyTransformation, and evaluates its shape
// through it. The caller owns the modeler curves and surfaces and keeps them alive while the shape
// lives; the shapes copy the arrays they are given and skip null entries.
#pragma once

#include <utility>
#include <vector>

#include "YaxCSEntity.h"
#include "YaxGeometryParams.h"

class YaxCurve;
class YaxPCurve;
class YaxSurface;

// A placement x -> M x + V kept by a rigid shape (M by rows).
class YaxCSPlacement {
 public:
  YaxCSPlacement();
  // Composes a world motion after the placement so far.
  void Compose(const double iM[3][3], const double* iV);
  void Get(double oM[3][3], double oV[3]) const;
  void Reset();
  // x placed: M x + V.
  void Apply(const double iPoint[3], double oPoint[3]) const;
  void Rotate(const double iVector[3], double oVector[3]) const;

 private:
  double _m[3][3];
  double _v[3] = {0.0, 0.0, 0.0};
};

// A rigid curve: one parameter t along its chain, from 0 at the start of the first piece to n at the
// end of the last (piece i covers [i, i + 1], in its own sense).
class YaxCSCurve : public YaxCSMonoParametric {
 public:
  YaxTezType GetType() const override { return YaxTezType::Curve; }
  // The placed point and first derivative at t, and the second when oSecond is given; false when the
  // chain is empty.
  virtual bool EvaluateAt(double iT, double oPoint[3], double oTangent[3],
                          double* oSecond = nullptr) const = 0;
  // The parameter range of the chain, [0, n].
  virtual double GetParameterLength() const = 0;
  // The parameter of the chain's point nearest to a world point; false when the chain is empty.
  bool ComputeDistanceMinParameter(const double iPoint[3], double& oT) const;
};

class YaxCSCurve2D : public YaxCSCurve, public YaxCSLeaf2D {
 public:
  YaxTezType GetType() const override { return YaxTezType::Curve2D; }
  bool IsMatched(int iCode) const override;
  void SetSketch(YaxCSSketch* iSketch) override { StoreSketch(iSketch); }
  using YaxCSCurve::ComputeDistanceMinParameter;
  // The parameter of this curve's point nearest to another 2D curve; false when either is empty.
  bool ComputeDistanceMinParameter(const YaxCSCurve2D& iOther, double& oT) const;
};

// A rigid surface: parameters (u, v) within the surface's limits.
class YaxCSSurface : public YaxCSGeometryLeaf {
 public:
  YaxTezType GetType() const override { return YaxTezType::RigidSurface; }
  // The placed point and its derivatives along u and v at (u, v); false without a surface.
  virtual bool EvaluateAt(double iU, double iV, double oPoint[3], double oDu[3], double oDv[3]) const = 0;
  virtual void GetParameterRange(double& oUMin, double& oUMax, double& oVMin, double& oVMax) const = 0;
};

// The pieces of a rigid chain under one parameter and the chain's own placement; shared by the
// chains in space and on a sketch.
class YaxCSCurveChain {
 public:
  YaxCSCurveChain(int iCount, const YaxCurve* const iCurves[], const YaxCrvLimits iLimits[],
                  const int iSenses[]);
  bool Evaluate(double iT, double oPoint[3], double oTangent[3], double* oSecond = nullptr) const;
  double Length() const { return static_cast<double>(_pieces.size()); }
  YaxCSPlacement& Placement() { return _placement; }
  const YaxCSPlacement& Placement() const { return _placement; }

 private:
  struct Piece {
    const YaxCurve* curve;
    double first;  // the parameters at the piece's start and end, in its sense
    double last;
  };
  std::vector<Piece> _pieces;
  YaxCSPlacement _placement;
};

// A rigid curve of either kind made of a chain: the overrides that read and place the chain.
template <class Base>
class YaxCSChained : public Base {
 public:
  void ApplyTransformation(const double iM[3][3], const double* iV) override {
    _chain.Placement().Compose(iM, iV);
  }
  bool EvaluateAt(double iT, double oPoint[3], double oTangent[3], double* oSecond = nullptr) const override {
    return _chain.Evaluate(iT, oPoint, oTangent, oSecond);
  }
  double GetParameterLength() const override { return _chain.Length(); }
  // The total placement composed so far.
  void GetTransformation(double oM[3][3], double oV[3]) const { _chain.Placement().Get(oM, oV); }

 protected:
  explicit YaxCSChained(YaxCSCurveChain iChain) : _chain(std::move(iChain)) {}

 private:
  YaxCSCurveChain _chain;
};

// The chain of n modeler curves, with their limits and senses (a negative sense runs a piece from
// its last limit to its first). The trailing arguments are a tolerance and a mode, kept for callers.
class YaxCSCurveGM : public YaxCSChained<YaxCSCurve> {
 public:
  YaxCSCurveGM(void* iConfiguration, int iCount, YaxCurve* const iCurves[], const YaxCrvLimits iLimits[],
               const int iSenses[], double iTolerance = 0.0, int iMode = 1);
};

// The same chain of p-curves on a sketch; each p-curve is evaluated in space on its own surface.
class YaxCSCurve2DGM : public YaxCSChained<YaxCSCurve2D> {
 public:
  YaxCSCurve2DGM(YaxCSSketch* iSketch, void* iConfiguration, int iCount, YaxPCurve* const iCurves[],
                 const YaxCrvLimits iLimits[], const int iSenses[], double iTolerance = 0.0, int iMode = 1);
};

// A modeler surface. It answers 99 and also matches 29, the code by which automatic constraining
// filters for it.
class YaxCSSurfaceGM : public YaxCSSurface {
 public:
  YaxCSSurfaceGM(void* iConfiguration, YaxSurface* iSurface);
  bool IsMatched(int iCode) const override;
  void ApplyTransformation(const double iM[3][3], const double* iV) override { _placement.Compose(iM, iV); }
  bool EvaluateAt(double iU, double iV, double oPoint[3], double oDu[3], double oDv[3]) const override;
  void GetParameterRange(double& oUMin, double& oUMax, double& oVMin, double& oVMax) const override;
  // The total placement composed so far.
  void GetTransformation(double oM[3][3], double oV[3]) const { _placement.Get(oM, oV); }
  virtual void ResetTransformation() { _placement.Reset(); }
  // Re-reads the surface after the modeler changed it; this shape keeps nothing else of it.
  virtual void Regenerate() {}
  // The set this surface stands for in the caller's model, if any; never used for membership.
  virtual YaxCSRigidSet* GetRigidSet() const { return nullptr; }

 private:
  const YaxSurface* _surface;
  YaxCSPlacement _placement;
};
