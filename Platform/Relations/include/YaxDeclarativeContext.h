// YaxDeclarativeContext: the recognition settings that a set of relation services holds (fillet,
// chamfer and draft limits, the industry). Operators only copy and record them.
//
// It is reference-counted: Create and Duplicate give one reference to the caller, who gives it back
// with Release. The twelve limits are 0 by default. Lengths are model units, angles radians.
#pragma once

#include <array>

#include "YaxBaseUnknown.h"
#include "YaxTypes.h"

class YaxGeoFactory;
class YaxSoftwareConfiguration;

class YaxDeclarativeContext : public YaxBaseUnknown {
 public:
  // The configuration and the factory are not kept.
  static YaxDeclarativeContext* YaxCreateDeclarativeContext(YaxULONG32 iIndustry,
                                                            const YaxSoftwareConfiguration* iConfiguration,
                                                            YaxGeoFactory* iFactory);
  // A new context with the same settings, or null for null.
  static YaxDeclarativeContext* YaxDuplicateDeclarativeContext(const YaxDeclarativeContext* iContext);

  YaxULONG32 GetIndustry() const { return _industry; }

  // The limits in their stored order.
  enum Limit : int {
    FilletRadiusMin,
    FilletRadiusMax,
    ChamferDistMin,
    ChamferDistMax,
    ChamferAngleMin,
    ChamferAngleMax,
    DraftAngleMin,
    DraftAngleMax,
    FilletOpeningAngleMax,
    TriTangentFilletMinAngle,
    BiTangentFilletMaxAngle,
    DraftNeutralAngleMax,
    kLimitCount
  };
  double GetLimit(Limit iLimit) const { return _limits[iLimit]; }
  void SetLimit(Limit iLimit, double iValue) { _limits[iLimit] = iValue; }

  double GetFilletRadiusMin() const { return _limits[FilletRadiusMin]; }
  double GetFilletRadiusMax() const { return _limits[FilletRadiusMax]; }
  double GetChamferDistMin() const { return _limits[ChamferDistMin]; }
  double GetChamferDistMax() const { return _limits[ChamferDistMax]; }
  double GetChamferAngleMin() const { return _limits[ChamferAngleMin]; }
  double GetChamferAngleMax() const { return _limits[ChamferAngleMax]; }
  double GetDraftAngleMin() const { return _limits[DraftAngleMin]; }
  double GetDraftAngleMax() const { return _limits[DraftAngleMax]; }
  double GetFilletOpeningAngleMax() const { return _limits[FilletOpeningAngleMax]; }
  double GetTriTangentFilletMinAngle() const { return _limits[TriTangentFilletMinAngle]; }
  double GetBiTangentFilletMaxAngle() const { return _limits[BiTangentFilletMaxAngle]; }
  double GetDraftNeutralAngleMax() const { return _limits[DraftNeutralAngleMax]; }
  void SetFilletRadiusMin(double iValue) { _limits[FilletRadiusMin] = iValue; }
  void SetFilletRadiusMax(double iValue) { _limits[FilletRadiusMax] = iValue; }
  void SetChamferDistMin(double iValue) { _limits[ChamferDistMin] = iValue; }
  void SetChamferDistMax(double iValue) { _limits[ChamferDistMax] = iValue; }
  void SetChamferAngleMin(double iValue) { _limits[ChamferAngleMin] = iValue; }
  void SetChamferAngleMax(double iValue) { _limits[ChamferAngleMax] = iValue; }
  void SetDraftAngleMin(double iValue) { _limits[DraftAngleMin] = iValue; }
  void SetDraftAngleMax(double iValue) { _limits[DraftAngleMax] = iValue; }
  void SetFilletOpeningAngleMax(double iValue) { _limits[FilletOpeningAngleMax] = iValue; }
  void SetTriTangentFilletMinAngle(double iValue) { _limits[TriTangentFilletMinAngle] = iValue; }
  void SetBiTangentFilletMaxAngle(double iValue) { _limits[BiTangentFilletMaxAngle] = iValue; }
  void SetDraftNeutralAngleMax(double iValue) { _limits[DraftNeutralAngleMax] = iValue; }

  const YaxMetaClass* GetMetaObject() const override;
  static const YaxMetaClass* MetaObject();

 protected:
  explicit YaxDeclarativeContext(YaxULONG32 iIndustry) : _industry(iIndustry) {}

 private:
  YaxULONG32 _industry;
  std::array<double, kLimitCount> _limits{};
};
