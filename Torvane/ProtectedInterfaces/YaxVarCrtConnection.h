// One connection between two walls of a carton that the body alone does not give, or that the host
// wants to qualify: a bend or a glue between two supports, a frame on each support, and optional
// values (target angle, preferred angle, orientation, fixed altitude, altitude law).
//
// The host asks the sheet-carton operator for one (CreateConnection), fills it, and the operator
// deletes it with itself. A connection handed out by a cycle is a copy that the host deletes.
//
// Getters answer 0 when the value is set, E_FAIL when it is not, and 1 when the model object made
// from the connection is inactive (the values then no longer count).
#pragma once

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxMathAxis.h"
#include "YaxMathLists.h"
#include "YaxMathPoint.h"
#include "YaxTypes.h"
#include "YaxVarSheetCartonTypes.h"

class YaxGeometry;
class YaxWBExpression;
class YaxWBFactory;

class TORVANE_API YaxVarCrtConnection {
 public:
  virtual ~YaxVarCrtConnection() = default;

  // The two walls' faces and the frame of the connection on each; a frame's Z is its support's
  // normal, its Y runs along the fold.
  virtual void SetSupports(const YaxMathAxis& iFrame1, YaxGeometry* iSupport1, const YaxMathAxis& iFrame2,
                           YaxGeometry* iSupport2) = 0;
  // One more axis of a curved bend: a point on the bend and the frames there on both supports.
  virtual void AddCurvedBendAxis(const YaxMathPoint& iPoint, const YaxMathAxis& iAxis1,
                                 YaxGeometry* iSupport1, const YaxMathAxis& iAxis2,
                                 YaxGeometry* iSupport2) = 0;
  virtual void SetType(YaxVarCrtConnectionType iType) = 0;
  virtual void SetTargetAngle(double iRadians) = 0;
  virtual void SetFixedAltitude(double iAltitude) = 0;
  virtual void SetPreferredAngle(double iRadians) = 0;
  virtual void SetOrientation(short iOrientation) = 0;
  // The law that ties the bend's altitude to its angle; the expression belongs to GetWBFactory.
  virtual void SetAltitudeLaw(YaxWBExpression* iLaw) = 0;

  virtual YaxVarCrtConnectionType GetType() = 0;
  virtual void GetSupports(YaxMathAxis& oFrame1, YaxGeometry*& oSupport1, YaxMathAxis& oFrame2,
                           YaxGeometry*& oSupport2) = 0;
  virtual void GetCurvedBendAxes(YaxGeometry*& oSupport1, YaxGeometry*& oSupport2,
                                 YaxListValYaxMathPoint& oPoints, YaxListValYaxMathAxis& oAxes1,
                                 YaxListValYaxMathAxis& oAxes2) = 0;
  // The body face that the connection stands for, or null for an internal connection.
  virtual YaxGeometry* GetCellManifoldGroup() = 0;
  virtual YaxBoolean IsActive() = 0;
  virtual HRESULT GetTargetAngle(double& oRadians) = 0;
  virtual HRESULT GetPreferredAngle(double& oRadians) = 0;
  virtual HRESULT GetOrientation(short& oOrientation) = 0;
  virtual HRESULT GetWBFactory(YaxWBFactory*& oFactory) = 0;
  // Without a law set, a new default law of the sheet's thickness at every call.
  virtual HRESULT GetAltitudeLaw(YaxWBExpression*& oLaw) = 0;
  virtual HRESULT GetFixedAltitude(double& oAltitude) = 0;

 protected:
  YaxVarCrtConnection() = default;
};
