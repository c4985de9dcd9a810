// YaxGMTopoSupport: a support on cells and cell manifolds.
//
// For a face, free edge, wire edge or wire end, the support is exactly one cell manifold: the
// manifold queries give it with its body, GetSupportCells its cells. For an edge or corner without
// a manifold, the manifold queries are empty and GetSupportCells gives the vertex, or the edges of
// one chain. An orientation of -1 reverses that cell's direction. GetSupportGeometries is always
// filled: the manifold and its body, or the cells and their bodies. The entries of a
// YaxListPtrNoxVoidP are YaxGeometry* addresses; the pointer arguments may be null.
#pragma once

#include "YaxGMSupport.h"
#include "YaxTopologyTypes.h"

class YaxGMTopoSupport : public YaxGMSupport {
 public:
  virtual HRESULT GetSupportCellManifolds(YaxListPtrNoxVoidP& oManifolds,
                                          YaxListPtrYaxBody& oBodies) const = 0;
  virtual HRESULT GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies,
                                  YaxRawCollint* oOrientations, YaxListPtrYaxGeometry* oGeometries) const = 0;
  virtual HRESULT GetSupportGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                                       YaxRawCollint* oValues, YaxListPtrYaxGeometry* oOthers) const = 0;
  // Only stored.
  virtual HRESULT GetSupportFlag(bool& oFlag) const = 0;

  YaxGMTopoSupport* SafeCastToGMTopoSupport() override { return this; }
};
