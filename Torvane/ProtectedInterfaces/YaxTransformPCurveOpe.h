// YaxTransformPCurveOpe: carries a p-curve from its surface onto a target surface that is the image
// of that surface under a variational transformation, radii changes included.
//
// The surface parameters are rescaled: by the ratio of the radii for cylinders, spheres and tori
// (the transformation's delta parameters are new minus old radius), by the ratio of the sines of the
// angles along a cone's rulings. A p-line is carried by its two ends; any other p-curve is composed
// with the two scalings and approximated on the target surface.
//
//   YaxTransformPCurveOpe carry(factory, configuration);
//   carry.SetInitialPCurve(pcurve, limits);
//   carry.SetTargetSurface(target, transformation);
//   if (carry.Run() == 0) carry.GetTransformedPCurve(result);
//
// The operator borrows the surfaces and curves, holds a reference on the configuration, and never
// deletes its result: the factory owns it. It is recordable and replayable.
#pragma once

#include "TorvaneExport.h"
#include "YaxGeometryParams.h"
#include "YaxNoxOperator.h"
#include "YaxVariationalTransformation.h"

class YaxPCurve;
class YaxSurface;

class TORVANE_API YaxTransformPCurveOpe : public YaxNoxOperator {
 public:
  YaxTransformPCurveOpe(YaxGeoFactory* iFactory, YaxSoftwareConfiguration* iConfiguration);
  ~YaxTransformPCurveOpe() override;

  static const YaxNoxVirtualMetaClass& StaticMetaClass();
  const YaxNoxVirtualMetaClass& GetMetaClass() const override { return StaticMetaClass(); }

  // The curve is borrowed; the limits are copied.
  void SetInitialPCurve(YaxPCurve* iCurve, const YaxCrvLimits& iLimits);
  // The surface is borrowed; the transformation is copied.
  void SetTargetSurface(YaxSurface* iSurface, const YaxVariationalTransformation& iTransformation);
  // Hands the result over (null when there is none) and forgets it.
  void GetTransformedPCurve(YaxPCurve*& oCurve);

  // True when both are given, the first is of the target's kind, and each parameter range of the
  // second is a pure scaling of the first's, without offset.
  bool CheckSurfaceCompatibility(const YaxSurface* iFirst, const YaxSurface* iSecond) const;

  static YaxString _OperatorId;
  static const YaxString* GetDefaultOperatorId() { return &_OperatorId; }
  const YaxString* GetOperatorId() override { return &_OperatorId; }
  YaxSoftwareConfiguration* GetSoftwareConfiguration() override { return _configuration; }

  void Dump(YaxNoxOutput& ioOutput) override;
  // Fine when the initial p-curve's surface is of the target's kind; an error otherwise, and when
  // either is missing.
  YaxCheckDiagnostic CheckInput(YaxNoxOutput& ioOutput) override;
  void WriteInput(YaxNoxStream& ioStream) override;
  void DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  void DumpOutput(YaxNoxOutput& ioOutput) override;
  YaxCheckDiagnostic CheckOutput(YaxNoxOutput& ioOutput) override;
  void WriteOutput(YaxNoxStream& ioStream) override;
  bool ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int iVersion) override;
  YaxExtNoxReplay* IsRecordable(short& oLevel, short& oVersion) override;

 protected:
  // 0 done (or nothing to carry); 1 the surfaces do not fit or the curve could not be rebuilt; or the
  // approximation's own failure code.
  int RunOperator() override;
  void Reset() { _result = nullptr; }

 private:
  // The factors of the u and v parameters from the initial surface to the target.
  void ComputeScales(const YaxSurface& iInitial, double& oScaleU, double& oScaleV) const;
  int CarryPLine(double iScaleU, double iScaleV);
  int ApproximateOnTarget(double iScaleU, double iScaleV);

  YaxSoftwareConfiguration* _configuration = nullptr;
  YaxSurface* _target = nullptr;
  YaxPCurve* _initial = nullptr;
  YaxPCurve* _result = nullptr;
  YaxVariationalTransformation _transformation;
  YaxCrvLimits _limits;
};

// Rebuilds the operator from its input record (null when the record cannot be read).
extern "C" TORVANE_API YaxNoxOperator* YaxLoadYaxTransformPCurveOpe(YaxNoxStream& ioStream, short iLevel,
                                                                    short iVersion);
