// The connection input that the operator hands to hosts and that the cycle finder builds for the
// bends it proposes. The supports, the cell, the model and the law are borrowed, never deleted.
#pragma once

#include "YaxVarCrtConnection.h"
#include "carton/YaxVarCartonTypes.h"

class YaxNoxOutput;

class YaxVarCrtConnectionImp : public YaxVarCrtConnection {
 public:
  // iCell is the body face the connection stands for, null for an internal one.
  YaxVarCrtConnectionImp(YaxGeometry* iCell, YaxVariationalCartonModel* iModel);
  // Copies everything but the preferred angle and the curved-bend axes, which a copy handed to a
  // host does not carry.
  YaxVarCrtConnectionImp(const YaxVarCrtConnectionImp& iOther);
  YaxVarCrtConnectionImp& operator=(const YaxVarCrtConnectionImp&) = delete;
  ~YaxVarCrtConnectionImp() override = default;

  void SetSupports(const YaxMathAxis& iFrame1, YaxGeometry* iSupport1, const YaxMathAxis& iFrame2,
                   YaxGeometry* iSupport2) override;
  void AddCurvedBendAxis(const YaxMathPoint& iPoint, const YaxMathAxis& iAxis1, YaxGeometry* iSupport1,
                         const YaxMathAxis& iAxis2, YaxGeometry* iSupport2) override;
  void SetType(YaxVarCrtConnectionType iType) override { _type = iType; }
  void SetTargetAngle(double iRadians) override;
  void SetFixedAltitude(double iAltitude) override;
  void SetPreferredAngle(double iRadians) override;
  void SetOrientation(short iOrientation) override;
  void SetAltitudeLaw(YaxWBExpression* iLaw) override { _altitudeLaw = iLaw; }

  YaxVarCrtConnectionType GetType() override { return _type; }
  void GetSupports(YaxMathAxis& oFrame1, YaxGeometry*& oSupport1, YaxMathAxis& oFrame2,
                   YaxGeometry*& oSupport2) override;
  void GetCurvedBendAxes(YaxGeometry*& oSupport1, YaxGeometry*& oSupport2, YaxListValYaxMathPoint& oPoints,
                         YaxListValYaxMathAxis& oAxes1, YaxListValYaxMathAxis& oAxes2) override;
  YaxGeometry* GetCellManifoldGroup() override { return _cell; }
  YaxBoolean IsActive() override;
  HRESULT GetTargetAngle(double& oRadians) override;
  HRESULT GetPreferredAngle(double& oRadians) override;
  HRESULT GetOrientation(short& oOrientation) override;
  HRESULT GetWBFactory(YaxWBFactory*& oFactory) override;
  HRESULT GetAltitudeLaw(YaxWBExpression*& oLaw) override;
  HRESULT GetFixedAltitude(double& oAltitude) override;

  // The default altitude law of a sheet of thickness iThickness on iFactory, as a function of a
  // new variable x (the bend binds it to its angle):
  //   (t/2) sin x for x > pi/2,  t (1 + sin(x)/2) for x < -pi/2,  t/2 between.
  // Continuous: t/2 at +-pi/2, 0 at pi, t at -pi.
  static YaxWBExpression* CreateDefaultAltitudeLaw(YaxWBFactory& iFactory, double iThickness);

  // The dump form: the type's word, the cell's tag or the two supports' tags, and the angles and
  // orientation that are set.
  static void Dump(YaxNoxOutput& ioOut, const YaxVarCrtConnectionImp& iInput);

 private:
  YaxGeometry* _cell;
  YaxGeometry* _support1 = nullptr;
  YaxGeometry* _support2 = nullptr;
  YaxMathAxis _frame1;
  YaxMathAxis _frame2;
  bool _hasTargetAngle = false;
  double _targetAngle = 0.0;
  bool _hasPreferredAngle = false;
  double _preferredAngle = 0.0;
  bool _hasOrientation = false;
  short _orientation = 0;
  bool _hasFixedAltitude = false;
  double _fixedAltitude = 0.0;
  YaxVarCrtConnectionType _type = YaxVarCrtConnection_Unknown;
  YaxVariationalCartonModel* _model;
  YaxWBExpression* _altitudeLaw = nullptr;
  YaxListValYaxMathPoint _curvedPoints;
  YaxListValYaxMathAxis _curvedAxes1;
  YaxListValYaxMathAxis _curvedAxes2;
};
