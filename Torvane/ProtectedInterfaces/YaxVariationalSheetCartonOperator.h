// The sheet-carton operator folds a sheet body whose planar faces are walls and whose fold faces are
// bends, glued where the body says so, to the bend angles, orientations and altitudes the host asks
// for. It finds the closed cycles of walls, reports which of them are under- or over-driven, and
// otherwise solves every wall's placement and every bend's angle and altitude.
//
//   YaxVariationalSheetCartonOperator* fold = YaxCreateYaxVariationalSheetCartonOperator(factory, topData);
//   fold->SetBody(body);
//   fold->SetThickness(2.0);
//   fold->SetReferenceWall(base);
//   fold->AddTargetAngle(crease, -kPi / 2);
//   if (fold->Run() == YaxVarSheetCartonRun_Solved) fold->GetWallTransformation(flap, placement);
//   delete fold;
//
// One run per operator. The caller owns the operator, the copies of cycles from GetCycles, and
// nothing else: connections made by CreateConnection belong to the operator, which frees them.
//
// The operator is recordable (YaxNoxRecorder.h): its input record holds the body, every input and
// connection and the step at which a progress bar stopped it; its output record holds every bend's
// and wall's result and the cycles, which a replay compares with its own run.
#pragma once

#include <memory>

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxNoxOperator.h"
#include "YaxVarSheetCartonTypes.h"

class YaxBody;
class YaxGeometry;
class YaxMathTransformation;
class YaxNoxProgressBar;
class YaxNoxStream;
class YaxTopData;
class YaxVarCrtConnection;

class TORVANE_API YaxVariationalSheetCartonOperator : public YaxNoxOperator {
 public:
  ~YaxVariationalSheetCartonOperator() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // After a solved run, compare every target angle with the solved angle.
  virtual void SetCheckTargetAngles(bool iCheck) = 0;
  // Every bend altitude becomes half the thickness; the body's glues are not built.
  virtual void SetMidSurfaceMode() = 0;
  virtual void SetBody(YaxBody* iBody) = 0;
  // The face of the wall that stays in place.
  virtual void SetReferenceWall(YaxGeometry* iWallFace) = 0;
  // Radians, on a fold face.
  virtual int AddTargetAngle(YaxGeometry* iFoldFace, const double& iAngle) = 0;
  // 1 asks for an angle that is not negative, -1 for one that is not positive.
  virtual void AddOrientation(YaxGeometry* iFoldFace, short iOrientation) = 0;
  virtual void SetThickness(double iThickness) = 0;
  // Model length, between 0 and the thickness.
  virtual int AddAltitude(YaxGeometry* iFoldFace, const double& iAltitude) = 0;
  // The run asks the bar whether it may go on after each stage (borrowed; null for none).
  virtual void SetProgressBar(YaxNoxProgressBar* iProgressBar) = 0;

  // Results: 0 from a solve, 1 inactive or not determined, E_FAIL no value.
  virtual HRESULT GetInternalBendAngle(YaxVarCrtConnection* iConnection, double& oAngle) = 0;
  virtual HRESULT GetBendAngle(YaxGeometry* iFoldFace, double& oAngle) = 0;
  virtual HRESULT GetWallTransformation(YaxGeometry* iWallFace, YaxMathTransformation& oPlacement) = 0;
  virtual HRESULT GetInternalBendAltitude(YaxVarCrtConnection* iConnection, double& oAltitude) = 0;
  virtual HRESULT GetBendAltitude(YaxGeometry* iFoldFace, double& oAltitude) = 0;
  // Appends a copy of every cycle (YaxVariationalSheetCartonCycle*), which the caller deletes.
  virtual HRESULT GetCycles(YaxListPtrNoxVoidP& ioCycles) = 0;
  // A connection to describe a bend or glue beyond the body's (iCell null) or to complete one of the
  // body's; the operator owns it.
  virtual YaxVarCrtConnection* CreateConnection(YaxGeometry* iCell) = 0;
  // 0 for a connection of this operator, E_FAIL otherwise.
  virtual HRESULT CheckConnection(YaxVarCrtConnection* iConnection) = 0;
  // Appends the cells of the bends whose altitude could not be measured.
  virtual void GetInvalidConnections(YaxListPtrNoxVoidP& ioCells) = 0;

 protected:
  // Keeps its own copy of the top data.
  YaxVariationalSheetCartonOperator(YaxGeoFactory* iFactory, YaxTopData* iTopData);
  YaxTopData* GetTopData() const { return _pTopData.get(); }

 private:
  std::unique_ptr<YaxTopData> _pTopData;
};

// A new operator, or null when either argument is null.
extern "C" TORVANE_API YaxVariationalSheetCartonOperator* YaxCreateYaxVariationalSheetCartonOperator(
    YaxGeoFactory* iFactory, YaxTopData* iTopData);

// The replay loader: a new sheet-carton operator rebuilt from its input record, which the caller
// owns, or null when the record holds no body or ends early. The level is not used.
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxVariationalSheetCartonOperator(YaxNoxStream& ioStream,
                                                                                short iLevel, short iVersion);
