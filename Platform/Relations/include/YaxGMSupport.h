// YaxGMSupport: what a constraint or a publication holds on to, with its label (skin, axis, centre
// or direction). A real support answers exactly one of the two casts: a topological support (cells
// and cell manifolds) or a manifold support (a declarative manifold, a bare line or point).
#pragma once

#include "YaxTypes.h"

class YaxGMTopoSupport;
class YaxGMManifoldSupport;

class YaxGMSupport {
 public:
  virtual ~YaxGMSupport() = default;

  virtual YaxGMTopoSupport* SafeCastToGMTopoSupport() { return nullptr; }
  virtual YaxGMManifoldSupport* SafeCastToGMManifoldSupport() { return nullptr; }
  // The label, a RuxLabelType.
  virtual HRESULT GetSupportType(unsigned& oType) const = 0;
  // Null, or a new support that the caller deletes.
  virtual HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const = 0;
};
