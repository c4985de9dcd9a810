// Snapshots of a match constraint (two wire bodies with the parameter of each junction, a match
// value, a continuity and a match status per context) and of a mirror (its plane).
#pragma once

#include <map>
#include <memory>

#include "YaxGMRelationImpl.h"
#include "YaxMathPlane.h"

class YaxGMMatchConstraint;
class YaxGMMirror;

// One support of a match constraint: a body found by its tag (borrowed) and a parameter on it.
struct YaxGMMatchSupport {
  YaxBody* object = nullptr;
  double value = 0.0;
};

class YaxGMMatchConstraintImpl : public YaxGMRelationImpl {
 public:
  YaxGMMatchConstraintImpl* AsMatchConstraintImpl() override { return this; }

  // E_FAIL when the index has no support or its body was lost.
  HRESULT GetMatchSupport(int iIndex, YaxBody*& oBody, double& oValue) const;
  HRESULT GetMatchValue(double& oValue) const;
  HRESULT GetContinuity(YaxRuxContinuity& oContinuity) const;
  HRESULT GetMatchStatus(unsigned& oStatus, YaxRuxContext iContext = YaxRuxCommittedContext) const;
  // Context 0.
  HRESULT SetMatchStatus(unsigned iStatus) { return SetContextMatchStatus(YaxRuxCommittedContext, iStatus); }
  HRESULT SetContextMatchStatus(YaxRuxContext iContext, unsigned iStatus);
  // Replaces the fields of an index that has a support.
  HRESULT AddMatchSupport(int iIndex, YaxBody* const& iBody, double const& iValue);

  static HRESULT CreateGMMatchConstraintImpl(YaxGMMatchConstraint* const& iRelation,
                                             YaxGMMatchConstraintImpl*& oImpl);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxGeoFactory* iFactory, YaxMathStream& ioStream);

 private:
  double _matchValue = 0.0;
  YaxRuxContinuity _continuity;
  std::map<int, std::unique_ptr<YaxGMMatchSupport>> _matchSupports;
  std::map<YaxRuxContext, YaxULONG32> _matchStatus;
};

class YaxGMMirrorImpl : public YaxGMRelationImpl {
 public:
  YaxGMMirrorImpl* AsMirrorImpl() override { return this; }
  virtual HRESULT GetPlane(YaxMathPlane& oPlane) const;

  static HRESULT CreateGMMirrorImpl(YaxGMMirror* const& iRelation, YaxGMMirrorImpl*& oImpl);
  HRESULT Stream(YaxMathStream& ioStream) const;
  HRESULT Unstream(YaxMathStream& ioStream);

 private:
  YaxMathPlane _plane;
};
