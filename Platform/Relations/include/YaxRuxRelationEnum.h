// The enumerations and small values that the relation interfaces exchange: relation types and
// statuses, canonical geometry types, support labels, contexts, continuity and cache data.
//
// Every number below is stored in records and never changes.
#pragma once

#include <cstdint>

#include "YaxTypes.h"

struct YaxRuxRelationEnum {
  // The number of supports of each constraint type is in the comment; types 8 to 14 carry a value.
  enum RelType : int {
    UndefRelation = 0,
    FixConstraint = 1,               // 1
    CoincidenceConstraint = 2,       // 2
    ParallelismConstraint = 3,       // 2
    PerpendicularityConstraint = 4,  // 2
    TangencyConstraint = 5,          // 2
    SymmetryConstraint = 6,          // 3, the third is the plane of symmetry
    MiddleConstraint = 7,            // 2
    AngularConstraint = 8,           // 2
    DistanceConstraint = 9,          // 2, or 3 with the line or circle along which it is measured
    LengthConstraint = 10,           // 2
    RadiusConstraint = 11,           // 1
    ApexAngleConstraint = 12,        // 1
    MajorRadiusConstraint = 13,      // 1
    MinorRadiusConstraint = 14,      // 1
    Equation = 15,
    ZunMatchConstraint = 16,  // 2 wire bodies
    Mirror = 17,
  };
  static constexpr int kFirstValuedType = AngularConstraint;
  static constexpr int kLastValuedType = MinorRadiusConstraint;
  static constexpr int kLastRelationType = Mirror;

  enum RelStatus : int {
    UNKNOWN = 0,
    OBSOLETE = 1,
    NOTVALID = 2,
    NOTCONSISTENT = 3,
    OVERDEFINED = 4,
    OBSOLETE_LEGACY = 5,  // an older code, printed as OBSOLETE
    NOTSOLVED = 6,
    SATISFIED = 7,
    BETWEENFIXED = 8,
    BETWEENMEMBERS = 9,
  };
  static constexpr int kLastStatus = BETWEENMEMBERS;

  static constexpr bool IsConstraintType(int iType) {
    return iType >= FixConstraint && iType <= MinorRadiusConstraint;
  }
  static constexpr bool IsValuedType(int iType) {
    return iType >= kFirstValuedType && iType <= kLastValuedType;
  }
  static constexpr bool IsStatus(int iStatus) { return iStatus >= UNKNOWN && iStatus <= kLastStatus; }
};

struct YaxRuxEnum {
  enum YaxRuxGeoType : int {
    Any = -1,
    Point = 0,
    Line = 1,
    Circle = 2,
    Curve = 3,
    Plane = 4,
    Cylinder = 5,
    Cone = 6,
    Sphere = 7,
    Torus = 8,
    Surface = 9,
  };
};

// What of a geometry a support stands for; also a support's type (GetSupportType).
enum class RuxLabelType : unsigned {
  Skin = 0,  // the geometry itself
  Axis = 1,
  Center = 2,
  Direction = 3,
};
inline constexpr unsigned kLastRuxLabel = static_cast<unsigned>(RuxLabelType::Direction);

// A context names a state of the relations. Context 0 is the host's committed state; context 1 is
// the working state, which operators read and write during their runs.
using YaxRuxContext = std::uint8_t;
inline constexpr YaxRuxContext YaxRuxCommittedContext = 0;
inline constexpr YaxRuxContext YaxRuxWorkingContext = 1;

// The continuity that a match constraint requires, or that it reached.
class YaxRuxContinuity {
 public:
  enum ContinuityType : unsigned { None = 0, G0 = 1, G1 = 2, G2 = 3 };
  static constexpr double kDefaultTolerance = 0.1;

  YaxRuxContinuity() = default;
  YaxRuxContinuity(ContinuityType iType, double iTolerance) : _type(iType), _tolerance(iTolerance) {}

  HRESULT GetContinuityType(ContinuityType& oType) const;
  HRESULT GetTolerance(double& oTolerance) const;
  // E_FAIL, changing nothing, for a type past G2.
  HRESULT SetContinuityType(ContinuityType iType);
  // E_FAIL, changing nothing, for a negative or non-finite tolerance.
  HRESULT SetTolerance(double iTolerance);

  friend bool operator==(const YaxRuxContinuity&, const YaxRuxContinuity&) = default;

 private:
  ContinuityType _type = None;
  double _tolerance = kDefaultTolerance;
};

// What a host caches on a relation. The double is the target of a dimension that is being dragged,
// or, in value mode 1, the value itself; the boolean and the integer are only stored.
class YaxRuxRelationCacheData {
 public:
  YaxRuxRelationCacheData() = default;
  explicit YaxRuxRelationCacheData(double iDouble) : _double(iDouble) {}

  double GetDouble() const { return _double; }
  void SetDouble(double iValue) { _double = iValue; }
  bool GetBoolean() const { return _boolean; }
  void SetBoolean(bool iValue) { _boolean = iValue; }
  std::int32_t GetInteger() const { return _integer; }
  HRESULT SetInteger(std::int32_t iValue) {
    _integer = iValue;
    return S_OK;
  }

  friend bool operator==(const YaxRuxRelationCacheData&, const YaxRuxRelationCacheData&) = default;

 private:
  double _double = 0.0;
  bool _boolean = false;
  std::int32_t _integer = 0;
};
