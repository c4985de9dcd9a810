// YaxGMVolatileSetOfObjects: cells that an operator is to treat together. Kind 1 is a soft group,
// rigid if possible and deformable otherwise; other kinds form no group.
#pragma once

#include "YaxTopologyTypes.h"
#include "YaxTypes.h"

class YaxGMVolatileSetOfObjects {
 public:
  static constexpr int kSoftGroup = 1;

  virtual ~YaxGMVolatileSetOfObjects() = default;

  // Writes the kind and also answers it.
  virtual int GetKind(int& oKind) const = 0;
  // Plain cells, with the body of each.
  virtual HRESULT GetCellsAndBodies(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies) const = 0;
};
