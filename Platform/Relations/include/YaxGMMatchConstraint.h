// YaxGMMatchConstraint: two wire bodies to be joined with a continuity.
//
// Support index 2 makes body 2 the target. The parameter of each junction goes unchanged to the
// curve-match operator. The match status is the continuity reached, as a ContinuityType.
#pragma once

#include "YaxGMRelation.h"
#include "YaxTopologyTypes.h"

class YaxGMMatchConstraint : public YaxGMRelation {
 public:
  // Index 1 or 2: the wire body and the parameter of the junction on it.
  virtual HRESULT GetMatchSupport(int iIndex, YaxBody*& oBody, double& oParameter) const = 0;
  virtual HRESULT GetMatchValue(double& oValue) const = 0;
  virtual HRESULT GetContinuity(YaxRuxContinuity& oContinuity) const = 0;
  virtual HRESULT SetMatchStatus(unsigned iStatus) = 0;
  virtual HRESULT GetMatchStatus(unsigned& oStatus,
                                 YaxRuxContext iContext = YaxRuxCommittedContext) const = 0;

  YaxGMMatchConstraint* SafeCastToGMMatchConstraint() override { return this; }
};
