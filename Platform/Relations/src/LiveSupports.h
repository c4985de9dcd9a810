// The support objects that the live services hand out, and the rules that turn what a host names
// into a support.
#pragma once

#include <memory>
#include <string>

#include "YaxGMManifoldSupport.h"
#include "YaxGMTopoSupport.h"
#include "YaxRuxSupportData.h"

class YaxRuxLiveTopoSupport final : public YaxGMTopoSupport {
 public:
  explicit YaxRuxLiveTopoSupport(YaxRuxSupportData iData) : _data(std::move(iData)) {}

  HRESULT GetSupportType(unsigned& oType) const override;
  HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override;
  HRESULT GetSupportCellManifolds(YaxListPtrNoxVoidP& oManifolds, YaxListPtrYaxBody& oBodies) const override;
  HRESULT GetSupportCells(YaxListPtrYaxCell& oCells, YaxListPtrYaxBody& oBodies, YaxRawCollint* oOrientations,
                          YaxListPtrYaxGeometry* oGeometries) const override;
  HRESULT GetSupportGeometries(YaxListPtrYaxGeometry& oGeometries, YaxListPtrYaxBody& oBodies,
                               YaxRawCollint* oValues, YaxListPtrYaxGeometry* oOthers) const override;
  HRESULT GetSupportFlag(bool& oFlag) const override;

 private:
  YaxRuxSupportData _data;
};

class YaxRuxLiveManifoldSupport final : public YaxGMManifoldSupport {
 public:
  explicit YaxRuxLiveManifoldSupport(YaxRuxSupportData iData) : _data(std::move(iData)) {}

  HRESULT GetSupportType(unsigned& oType) const override;
  HRESULT GetNestedSupport(YaxGMSupport*& oSupport) const override;
  HRESULT GetCellManifoldAndBody(YaxGeometry*& oManifold, YaxBody*& oBody) const override;

 private:
  YaxRuxSupportData _data;
};

// A new support object of the right kind over a copy of the data.
std::unique_ptr<YaxGMSupport> YaxRuxMakeSupport(const YaxRuxSupportData& iData);

// The support that a host names, or false with the reason. The geometry is known to belong to the
// services' factory.
bool YaxRuxBuildSupport(const YaxRuxSupportOf& iGiven, YaxRuxSupportData& oData, std::string& oError);

// The plain cells that a support covers, with their bodies: a manifold's cells, or the cells.
void YaxRuxSupportCells(const YaxRuxSupportData& iData, YaxListPtrYaxCell& oCells,
                        YaxListPtrYaxBody& oBodies);

// The cell manifold of a cell, or the cell itself when it has none; other geometries unchanged.
YaxGeometry* YaxRuxMemberOf(YaxGeometry* iGeometry);
// The body of a cell or manifold, or null.
YaxBody* YaxRuxBodyOf(const YaxGeometry* iGeometry);
