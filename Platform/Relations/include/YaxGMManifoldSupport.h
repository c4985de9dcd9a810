// YaxGMManifoldSupport: a support on one geometry that is no cell: a declarative manifold (a
// pulling direction, a pattern axis), a bare line or a bare point.
#pragma once

#include "YaxGMSupport.h"
#include "YaxTopologyTypes.h"

class YaxGMManifoldSupport : public YaxGMSupport {
 public:
  // The geometry and its body (null for a bare geometry of no body).
  virtual HRESULT GetCellManifoldAndBody(YaxGeometry*& oManifold, YaxBody*& oBody) const = 0;

  YaxGMManifoldSupport* SafeCastToGMManifoldSupport() override { return this; }
};
