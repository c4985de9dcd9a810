/*
 * Carries a parameter-plane curve from its own surface onto a target surface of the same kind
 * whose U and V ranges are proportional to the first. The initial curve with its limits and the
 * target with its transformation must be set before RunOperator, which checks the two surfaces,
 * derives one scale for U and one for V, then either rebuilds a line from its scaled ends or
 * approximates the scaled equations. The result stays in the operator until GetTransformedPCurve
 * takes it out. The other methods serve recording and replay: the inputs are written in the order
 * in which the loader at the end reads them back, and a recorded result can be compared or dumped.
 */
#include "YaxTransformPCurveOpe.h"

#include <cmath>
#include <memory>
#include <vector>

#include "YaxCurve.h"
#include "YaxExtNoxReplay.h"
#include "YaxFrFApproxCurve.h"
#include "YaxGeoFactory.h"
#include "YaxGeometryPack.h"
#include "YaxMathFunctionX.h"
#include "YaxNoxDebug.h"
#include "YaxNoxOutput.h"
#include "YaxNoxStream.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxSurface.h"
#include "YaxVariationalOpFactory.h"
#include "YaxVariationalSwitches.h"

YaxString YaxTransformPCurveOpe::_OperatorId("YaxTransformPCurveOpe");

namespace {

constexpr short kReplayLevel = 1;
// Written by IsRecordable and handed back to the loader as iVersion. A change to what WriteInput
// streams needs a higher number here and a branch in the loader, or older records are read out of
// step.
constexpr short kStreamVersion = 2;
constexpr short kFirstVersionWithLimits = 2;
constexpr int kCarryFailed = 1;
constexpr int kApproximationSkill = 1;
constexpr int kTraceSamples = 10;
constexpr int kReferenceCurveColour = 12;

// A reference on a function of the platform, given back when the handle goes.
using FunctionRef = YaxCountedPtr<YaxMathFunctionX>;

// The surface whose kind decides the scaling: the one under a trimming, else the surface itself.
const YaxSurface* KindSurface(const YaxSurface* iSurface) {
  if (!iSurface) return nullptr;
  const YaxSurface* reference = iSurface->GetReferenceSurface();
  return reference ? reference : iSurface;
}

// The platform's kind test of a surface, by its type code.
template <class T>
const T* AsKind(const YaxSurface* iSurface, YaxGeometryType iType) {
  // The type code is tested before the cast, so a null surface or one of another kind gives null
  // and the callers can chain these tests in if and else branches.
  return iSurface && iSurface->IsATypeOf(iType) ? dynamic_cast<const T*>(iSurface) : nullptr;
}

// The radius is the target's and the delta is the change the transformation reports: radius 10
// with delta 2 gives (10 - 2) / 10 = 0.8, and a delta of 0 gives 1, which leaves the parameter as
// it is.
double RadiusRatio(double iRadius, double iDelta) { return (iRadius - iDelta) / iRadius; }

}  // namespace

const YaxNoxVirtualMetaClass& YaxTransformPCurveOpe::StaticMetaClass() {
  static const YaxNoxVirtualMetaClass meta("YaxTransformPCurveOpe", &YaxNoxOperator::StaticMetaClass());
  return meta;
}

YaxTransformPCurveOpe::YaxTransformPCurveOpe(YaxGeoFactory* iFactory,
                                             YaxSoftwareConfiguration* iConfiguration)
    : YaxNoxOperator(iFactory, nullptr), _configuration(iConfiguration) {
  // The reference taken here is the one the destructor releases; the two must stay paired, as must
  // the registration of the factory below.
  if (_configuration) _configuration->AddRef();
  if (iFactory) RegisterFactory(iFactory);
}

YaxTransformPCurveOpe::~YaxTransformPCurveOpe() {
  _target = nullptr;
  _initial = nullptr;
  _result = nullptr;
  // The curve and surface members are cleared before this, so the operator no longer points at
  // geometry when it leaves the factory.
  if (_factory) UnregisterFactory(_factory);
  YaxRelease(_configuration);
}

void YaxTransformPCurveOpe::SetInitialPCurve(YaxPCurve* iCurve, const YaxCrvLimits& iLimits) {
  _initial = iCurve;
  _limits = iLimits;
}

void YaxTransformPCurveOpe::SetTargetSurface(YaxSurface* iSurface,
                                             const YaxVariationalTransformation& iTransformation) {
  _target = iSurface;
  _transformation = iTransformation;
}

// Hands the result over and forgets it: a second call gives null, and CheckOutput, WriteOutput and
// DumpOutput see no curve after the first one. They must therefore run before the result is taken.
void YaxTransformPCurveOpe::GetTransformedPCurve(YaxPCurve*& oCurve) {
  oCurve = _result;
  _result = nullptr;
}

bool YaxTransformPCurveOpe::CheckSurfaceCompatibility(const YaxSurface* iFirst,
                                                      const YaxSurface* iSecond) const {
  if (!iFirst || !iSecond || !iFirst->IsSameKind(_target)) return false;
  // Without a factory of its own, the operator borrows the container of the second surface just to
  // get a tolerance. RunOperator still refuses to go on in that case, since it needs _factory to
  // create the curve.
  const YaxGeoFactory* factory = _factory ? _factory : iSecond->GetContainer();
  if (!factory) return false;
  const double epsilon = factory->GetTolerance().GetLinearEpsilon();
  // The cross products below multiply two parameters, so they are compared with the square of the
  // linear tolerance. Ranges [1, 2] and [2, 4] give 2 * 2 - 4 * 1 = 0 and pass; [1, 2] and [2, 5]
  // give 2 * 2 - 5 * 1 = -1 and fail.
  const double bound = epsilon * epsilon;
  const YaxSurLimits& first = iFirst->GetLimits();
  const YaxSurLimits& second = iSecond->GetLimits();
  // A range [a2, b2] is k [a1, b1] exactly when a2 b1 - b2 a1 = 0.
  return std::abs(second.GetUMin() * first.GetUMax() - second.GetUMax() * first.GetUMin()) < bound &&
         std::abs(second.GetVMin() * first.GetVMax() - second.GetVMax() * first.GetVMin()) < bound;
}

// Picks the scales from the kind of the target, looking through a trimming. Both start at 1, so a
// kind without a branch, such as a plane, keeps the parameters unchanged, and a cylinder changes U
// alone. A cone compares the two surfaces directly, whereas the round kinds use the target's radii
// and the deltas of the transformation.
void YaxTransformPCurveOpe::ComputeScales(const YaxSurface& iInitial, double& oScaleU,
                                          double& oScaleV) const {
  oScaleU = oScaleV = 1.0;
  YaxRawColldouble deltas;
  _transformation.GetParametersTransformation(deltas);
  // The list counts from 1. A missing delta reads as 0, which makes its RadiusRatio 1; the second
  // one is taken into account just when the list holds exactly two.
  const double first = deltas.Size() >= 1 ? deltas[1] : 0.0;
  const double second = deltas.Size() == 2 ? deltas[2] : 0.0;
  const YaxSurface* target = KindSurface(_target);
  if (const auto* cone = AsKind<YaxCone>(target, YaxGeometryType::Cone)) {
    const auto* initial = dynamic_cast<const YaxCone*>(KindSurface(&iInitial));
    // With no cone on the initial side there is nothing to compare, and both scales stay at 1.
    if (!initial) return;
    oScaleU = cone->GetScaleU() / initial->GetScaleU();
    oScaleV = std::sin(cone->GetAngle()) / std::sin(initial->GetAngle());
  } else if (const auto* torus = AsKind<YaxTorus>(target, YaxGeometryType::Torus)) {
    oScaleU = RadiusRatio(torus->GetMajorRadius(), first);
    oScaleV = RadiusRatio(torus->GetMinorRadius(), second);
  } else if (const auto* sphere = AsKind<YaxSphere>(target, YaxGeometryType::Sphere)) {
    oScaleU = oScaleV = RadiusRatio(sphere->GetRadius(), first);
  } else if (const auto* cylinder = AsKind<YaxCylinder>(target, YaxGeometryType::Cylinder)) {
    oScaleU = RadiusRatio(cylinder->GetRadius(), first);
  }
}

// Returns 0 on success and a nonzero code on failure. No initial curve counts as nothing to do: it
// returns 0 and creates no curve, so a caller has to look at the result as well as the code.
// ComputeScales runs after the compatibility check because it dereferences the initial surface,
// which that check has proved non-null.
int YaxTransformPCurveOpe::RunOperator() {
  Reset();
  if (!_initial) return 0;
  const YaxSurface* initialSurface = _initial->GetSurface();
  if (!CheckSurfaceCompatibility(initialSurface, _target) || !_factory) return kCarryFailed;
  double scaleU = 1.0, scaleV = 1.0;
  ComputeScales(*initialSurface, scaleU, scaleV);
  if (_initial->IsATypeOf(YaxGeometryType::PLine)) return CarryPLine(scaleU, scaleV);
  return ApproximateOnTarget(scaleU, scaleV);
}

// Scaling U and V by constants maps a straight line to a straight line, so its two ends are enough
// and no approximation is needed. With scales 0.8 and 1, an end at (5, 3) goes to (4, 3).
int YaxTransformPCurveOpe::CarryPLine(double iScaleU, double iScaleV) {
  YaxSurParam start, end;
  _initial->GetStartAndEnd(start, end);
  _result = _factory->CreatePLine(YaxSurParam(start.GetU() * iScaleU, start.GetV() * iScaleV, _target),
                                  YaxSurParam(end.GetU() * iScaleU, end.GetV() * iScaleV, _target), _target);
  return 0;
}

// The curve's parameter functions, each composed with its scaling, approximated on the target.
int YaxTransformPCurveOpe::ApproximateOnTarget(double iScaleU, double iScaleV) {
  // Keeps the curve's equation open for the whole method and closes it on the early returns too.
  // It is declared first so that it is destroyed last, after the function handles and the
  // approximation that use the equation.
  struct EquationScope {
    const YaxPCurve& curve;
    explicit EquationScope(const YaxPCurve& iCurve) : curve(iCurve) { curve.OpenEquation(); }
    ~EquationScope() { curve.CloseEquation(); }
  } scope(*_initial);
  YaxMathFunctionX* rawU = nullptr;
  YaxMathFunctionX* rawV = nullptr;
  _initial->GetEquation(rawU, rawV);
  const FunctionRef u = FunctionRef::Attach(rawU), v = FunctionRef::Attach(rawV);
  // Coefficients in rising degree: 0 + iScaleU * x. The composition below puts this polynomial
  // outside and the curve's function inside, giving iScaleU * u(t).
  const FunctionRef scaleU = FunctionRef::Attach(new YaxMathPolynomX(std::vector<double>{0.0, iScaleU}));
  const FunctionRef scaleV = FunctionRef::Attach(new YaxMathPolynomX(std::vector<double>{0.0, iScaleV}));
  const FunctionRef newU = FunctionRef::Attach(YaxMathFunctionX::CreateCompositionX(scaleU.get(), u.get()));
  const FunctionRef newV = FunctionRef::Attach(YaxMathFunctionX::CreateCompositionX(scaleV.get(), v.get()));
  if (!newU || !newV) return kCarryFailed;

  const double tolerance = _factory->GetResolution();
  const double t0 = _limits.GetFirst().GetParam(), t1 = _limits.GetLast().GetParam();
  if (YaxVarSwitches().VariationalTraces) {
    YaxNoxOutput& out = YaxNoxOutput::GetOut();
    out << " equation initiale en U "
        << "\n";
    for (int k = 0; k < kTraceSamples; ++k) {
      // Samples start at t0 and stop one step short of t1: for limits 0 and 1 they are 0, 0.1 and
      // so on up to 0.9.
      const double t = t0 + k * (t1 - t0) / static_cast<double>(kTraceSamples);
      out << "EquationU (" << t << ") = " << u->Eval(t) << ",  pNewFunctionU (" << t << ") =" << newU->Eval(t)
          << "\n";
    }
  }
  // Only the parameters of the limits go into the approximation, over the same interval as the
  // initial curve, so a point keeps its parameter t from one curve to the other up to the
  // tolerance.
  const std::unique_ptr<YaxFrFApproxCurve> approximation(
      YaxCreateFrFApproxCurve(_factory, _configuration, newU.get(), newV.get(), YaxCrvLimits(t0, t1), _target,
                              tolerance, kApproximationSkill));
  if (!approximation) return kCarryFailed;
  const int code = approximation->Run();
  if (code != 0)
    YaxNoxOutput::GetOut() << "YaxTransformPCurveOpe : approx failed"
                           << "\n";
  _result = approximation->GetResult();
  return code;
}

// Looks at presence and kind only. Ranges that are not proportional pass here and are turned down
// later by RunOperator with kCarryFailed.
YaxCheckDiagnostic YaxTransformPCurveOpe::CheckInput(YaxNoxOutput&) {
  if (!_initial || !_target || !_initial->GetSurface()) return YaxCheckDiagnostic_Error;
  return _initial->GetSurface()->IsSameKind(_target) ? YaxCheckDiagnostic_Fine : YaxCheckDiagnostic_Error;
}

YaxCheckDiagnostic YaxTransformPCurveOpe::CheckOutput(YaxNoxOutput&) {
  return _result ? YaxCheckDiagnostic_Fine : YaxCheckDiagnostic_Error;
}

YaxExtNoxReplay* YaxTransformPCurveOpe::IsRecordable(short& oLevel, short& oVersion) {
  oLevel = kReplayLevel;
  oVersion = kStreamVersion;
  return new YaxVariationalOpFactory;
}

void YaxTransformPCurveOpe::WriteInput(YaxNoxStream& ioStream) {
  // The target comes first and the curve second; the loader casts the two slots by position, so
  // swapping them would make both casts give null.
  YaxGeometry* objects[2] = {_target, _initial};
  ioStream.WriteGeometryQrx(2, objects, "");
  ioStream.WriteCrvLimits(_limits, "");
  _transformation.Stream(ioStream);
  YaxExtNoxReplay::StreamConfig(ioStream, _configuration);
}

void YaxTransformPCurveOpe::WriteOutput(YaxNoxStream& ioStream) {
  YaxGeometryPack pack(_configuration);
  pack.AddCurve(_result);
  pack.Stream(ioStream);
}

// Puts the current result in a pack of its own and compares it with the recorded pack, using the
// factory's resolution for both tolerances, or 0 when there is no factory. True means that Compare
// returned zero.
bool YaxTransformPCurveOpe::ValidateOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) {
  YaxGeometryPack recorded(_configuration);
  recorded.Read(ioRecorded);
  YaxGeometryPack current(_configuration);
  current.AddCurve(_result);
  const double resolution = _factory ? _factory->GetResolution() : 0.0;
  return !current.Compare(recorded, &ioOutput, resolution, resolution, nullptr, false);
}

void YaxTransformPCurveOpe::Dump(YaxNoxOutput& ioOutput) {
  const YaxSurface* target = KindSurface(_target);
  const YaxSurface* initialSurface = _initial ? _initial->GetSurface() : nullptr;
  if (target) {
    // The tag is that of the target as given, while the kind printed beside it comes from the
    // surface under its trimming, if there is one.
    const YaxULONG32 tag = _target->GetPersistentTag();
    if (const auto* cone = AsKind<YaxCone>(target, YaxGeometryType::Cone)) {
      ioOutput << "The target surface " << tag << " is a cone \n ";
      ioOutput << "scales of the target cone : scaleU " << cone->GetScaleU()
               << " and scaleV = " << cone->GetScaleV() << "\n";
      if (const auto* initial = AsKind<YaxCone>(KindSurface(initialSurface), YaxGeometryType::Cone))
        ioOutput << "scales of the init cone : scaleU " << initial->GetScaleU()
                 << " and scaleV = " << initial->GetScaleV() << "\n";
    } else if (AsKind<YaxTorus>(target, YaxGeometryType::Torus)) {
      ioOutput << "The target surface " << tag << " is a torus \n ";
    } else if (AsKind<YaxSphere>(target, YaxGeometryType::Sphere)) {
      ioOutput << "The target surface  " << tag << " is a sphere \n ";
    } else if (AsKind<YaxCylinder>(target, YaxGeometryType::Cylinder)) {
      ioOutput << "The target surface  " << tag << " is a cylindre \n ";
    }
  }
  if (_initial) {
    if (_initial->IsATypeOf(YaxGeometryType::PLine))
      ioOutput << "The curve  " << _initial->GetPersistentTag() << " is a Pline \n ";
    else
      ioOutput << "The curve " << _initial->GetPersistentTag() << " is not a Pline \n ";
  }
  ioOutput << "limits of the curve " << _limits.GetFirst().GetParam() << " " << _limits.GetLast().GetParam()
           << "\n";
  const auto dumpLimits = [&ioOutput](const char* iTitle, const YaxSurface* iSurface) {
    if (!iSurface) return;
    const YaxSurLimits& limits = iSurface->GetLimits();
    ioOutput << iTitle << limits.GetUMin() << " ," << limits.GetUMax() << "] x [" << limits.GetVMin() << " ,"
             << limits.GetVMax() << "];\n";
  };
  dumpLimits("limits of the input surface = [", initialSurface);
  dumpLimits("limits of the target surface = [", _target);
}

void YaxTransformPCurveOpe::DumpOutput(YaxNoxOutput& ioOutput) {
  if (!_result) {
    ioOutput << " The result curve have not been created";
    return;
  }
  ioOutput << " the result curve " << _result->GetPersistentTag();
  if (_result->IsATypeOf(YaxGeometryType::PLine))
    ioOutput << " is a Pline";
  else if (_result->IsATypeOf(YaxGeometryType::PNurbs))
    ioOutput << " is a PNurbs";
  else
    ioOutput << " is an unknown curve";
}

void YaxTransformPCurveOpe::DumpOutput(YaxNoxStream& ioRecorded, YaxNoxOutput& ioOutput, int) {
  YaxGeometryPack recorded(_configuration);
  // A record that cannot be read is left out, and so is one that already lives in this operator's
  // factory, where no copy is needed.
  if (YaxFailed(recorded.Read(ioRecorded)) || recorded.GetFactory() == _factory) return;
  const std::unique_ptr<YaxGeometryPack> copy(recorded.TransfertIntoOtherFactory(_factory));
  if (!copy) return;
  YaxListPtrYaxCurve curves;
  copy->GetCurves(curves);
  for (YaxCurve* curve : curves) {
    if (!curve) continue;
    YaxNoxDebug::PutColor(curve, kReferenceCurveColour);
    ioOutput << "ref curve copy 'as tag is " << curve->GetPersistentTag() << "\n";
  }
}

// Rebuilds an operator from a record, reading in the order of WriteInput. The caller owns the
// operator returned.
YaxNoxOperator* YaxLoadYaxTransformPCurveOpe(YaxNoxStream& ioStream, short, short iVersion) {
  YaxGeometry* objects[2] = {nullptr, nullptr};
  ioStream.ReadGeometryQrx(2, objects, "");
  auto* target = dynamic_cast<YaxSurface*>(objects[0]);
  auto* initial = dynamic_cast<YaxPCurve*>(objects[1]);
  YaxCrvLimits limits;
  // Version 1 records hold no limits, so the curve's own are used. Reading limits from such a
  // record would eat into the transformation that follows. The curve has to be read before this
  // point, because both branches use it.
  if (iVersion >= kFirstVersionWithLimits)
    ioStream.ReadCrvLimits(limits, initial, "");
  else if (initial)
    limits = initial->GetLimits();
  YaxVariationalTransformation transformation;
  transformation.Unstream(ioStream);
  YaxSoftwareConfiguration* configuration = YaxExtNoxReplay::UnStreamConfig(ioStream);
  // One test after the last read covers the reads above, and no operator is built from a partly
  // read record.
  if (ioStream.IsFailed()) return nullptr;
  auto* carry = new YaxTransformPCurveOpe(target ? target->GetContainer() : nullptr, configuration);
  carry->SetTargetSurface(target, transformation);
  carry->SetInitialPCurve(initial, limits);
  return carry;
}
