// The enumerations that the variational model, its solver bridge and the operators share, with the
// names under which traces, dumps and records print them.
//
// Every number below is stored in records or compared with the host's numbers: none ever changes.
// Relation types and statuses are the relation interfaces' own (YaxRuxRelationEnum); the solver's
// type codes are the solver's (YaxTezType), apart from the few codes that only this library hands
// out, listed at the end.
#pragma once

#include <array>
#include <string_view>

#include "YaxRuxRelationEnum.h"

// The kind of a variational group. Groups of kinds 0 and 1 come from the host's rigid groups, 2 and
// 3 from a sheet-metal structure, 4 and 5 are made by the model itself, and a moving set gathers
// what one user move carries. A group's resolution level follows its depth among the groups, not
// its kind.
enum class YaxVariationalGroupType : int {
  RuxRigid = 0,
  RuxSoft = 1,
  SHMTopBottom = 2,
  SHMSheet = 3,
  ImplicitRigid = 4,
  ImplicitSoft = 5,
  MovingSet = 6,
};
inline constexpr int kLastVariationalGroupType = static_cast<int>(YaxVariationalGroupType::MovingSet);

// The merge level of a group's kind, at which the membership merge records what the group holds:
// the host's groups, the model's implicit groups, the sheet-metal groups and the moving sets. The
// other levels fold into the first.
enum class YaxVariationalResolutionLevel : int {
  Relation = 0,
  Implicit = 1,
  SheetMetal = 2,
  MovingSet = 3,
};
inline constexpr int kVariationalResolutionLevelCount = 4;

// The merge level of a group kind; -1 for a value that is no kind.
constexpr int YaxResolutionLevelOfGroupType(int iKind) {
  using enum YaxVariationalGroupType;
  using Level = YaxVariationalResolutionLevel;
  switch (static_cast<YaxVariationalGroupType>(iKind)) {
    case RuxRigid:
    case RuxSoft: return static_cast<int>(Level::Relation);
    case ImplicitRigid:
    case ImplicitSoft: return static_cast<int>(Level::Implicit);
    case SHMTopBottom:
    case SHMSheet: return static_cast<int>(Level::SheetMetal);
    case MovingSet: return static_cast<int>(Level::MovingSet);
  }
  return -1;
}

// Soft groups let their members move against each other; the others move as one body.
constexpr bool YaxIsSoftGroupType(int iKind) {
  using enum YaxVariationalGroupType;
  const auto kind = static_cast<YaxVariationalGroupType>(iKind);
  return kind == RuxSoft || kind == SHMSheet || kind == ImplicitSoft;
}

// The canonical type of a modeler geometry, as the constraint tools and the solver description see
// it: the relation interfaces' geometry types, plus Unknown (handled as a direction) and NoGeometry
// for a missing or unsupported geometry.
enum class YaxVarGeoType : int {
  Point = YaxRuxEnum::Point,
  Line = YaxRuxEnum::Line,
  Circle = YaxRuxEnum::Circle,
  Curve = YaxRuxEnum::Curve,
  Plane = YaxRuxEnum::Plane,
  Cylinder = YaxRuxEnum::Cylinder,
  Cone = YaxRuxEnum::Cone,
  Sphere = YaxRuxEnum::Sphere,
  Torus = YaxRuxEnum::Torus,
  Surface = YaxRuxEnum::Surface,
  Unknown = 10,
  NoGeometry = 13,
};

// What of a geometry a constraint bears on: its skin, its axis, its centre, or its direction.
enum class YaxVarSupportType : int {
  Skin = 0,
  Axis = 1,
  Center = 2,
  Direction = 3,
};

// The step that places a geometry after the solve, when the solver does not place it itself.
enum class YaxVarPostSolvingType : int {
  ComputeIntersection = 0,
  KeepIsotopoly = 1,
  DrepDraft = 2,
  AnchorGeometry = 3,
  FreeBoundaryEdge = 4,
  FreeBoundaryVertex = 5,
  None = 6,
};

// The outcome of a geometry's post-solving step.
enum class YaxVarPostSolvingStatus : int {
  Succeeded = 0,
  Failed = 1,
  Useless = 2,
};

// How a distance is measured between two geometries that may be at several distances.
enum class YaxVarDistanceMode : int {
  NotSpecified = 0,
  Minimum = 1,
  Maximum = 2,
};

// Solver type codes that only this library uses: the solver itself has no middle, length or
// equation constraint of these numbers, so the library builds them from its own classes. They share
// the numbering of the solver's codes.
inline constexpr int kTezMiddleCode = 46;
inline constexpr int kTezLengthCode = 48;
inline constexpr int kTezEquationCode = 138;

// Display names, indexed by value. Each answers the empty text for a value outside its table.
namespace YaxVariationalNames {

inline constexpr std::array<std::string_view, 18> kRelationTypes = {"UndefRelation",
                                                                    "FixConstraint",
                                                                    "CoincidenceConstraint",
                                                                    "ParallelismConstraint",
                                                                    "PerpendicularityConstraint",
                                                                    "TangencyConstraint",
                                                                    "SymmetryConstraint",
                                                                    "MiddleConstraint",
                                                                    "AngularConstraint",
                                                                    "DistanceConstraint",
                                                                    "LengthConstraint",
                                                                    "RadiusConstraint",
                                                                    "ApexAngleConstraint",
                                                                    "MajorRadiusConstraint",
                                                                    "MinorRadiusConstraint",
                                                                    "Equation",
                                                                    "ZunMatchConstraint",
                                                                    "Mirror"};

// A moving set has no display name of its own.
inline constexpr std::array<std::string_view, 6> kGroupTypes = {"RuxRigid", "RuxSoft",       "SHMTopBottom",
                                                                "SHMSheet", "ImplicitRigid", "ImplicitSoft"};

// The kind as a group's trace form prints it; both host kinds print as "Rux".
inline constexpr std::array<std::string_view, 7> kGroupTraceTypes = {"Rux",
                                                                     "Rux",
                                                                     "GroupeType_SHMTopBottom",
                                                                     "GroupeType_SHMSheet",
                                                                     "GroupeType_ImplicitRigid",
                                                                     "GroupeType_ImplicitSoft",
                                                                     "GroupeType_MovingSet"};

inline constexpr std::array<std::string_view, 11> kGeoTypes = {
    "Point", "Line", "Circle", "Curve", "Plane", "Cylinder", "Cone", "Sphere", "Torus", "Surface", "Unknown"};

// The direction contract has no display name.
inline constexpr std::array<std::string_view, 3> kSupportTypes = {"skin", "Axis", "Center"};

inline constexpr std::array<std::string_view, 3> kDistanceModes = {"NotSpecified", "MinimumDistance",
                                                                   "MaximumDistance"};

// Relation statuses as records print them; the older obsolete code prints as the current one.
inline constexpr std::array<std::string_view, 10> kDiagnosisStates = {
    "UNKNOWN",  "OBSOLETE",  "NOTVALID",  "NOTCONSISTENT", "OVERDEFINED",
    "OBSOLETE", "NOTSOLVED", "SATISFIED", "BETWEENFIXED",  "BETWEENMEMBERS"};

template <std::size_t N>
constexpr std::string_view At(const std::array<std::string_view, N>& iTable, int iValue) {
  return iValue >= 0 && static_cast<std::size_t>(iValue) < N ? iTable[static_cast<std::size_t>(iValue)]
                                                             : std::string_view{};
}

constexpr std::string_view RelationType(int iType) { return At(kRelationTypes, iType); }
constexpr std::string_view GroupType(int iKind) { return At(kGroupTypes, iKind); }
constexpr std::string_view GroupTraceType(int iKind) { return At(kGroupTraceTypes, iKind); }
constexpr std::string_view GeoType(int iType) { return At(kGeoTypes, iType); }
constexpr std::string_view SupportType(int iContract) { return At(kSupportTypes, iContract); }
constexpr std::string_view DistanceMode(int iMode) { return At(kDistanceModes, iMode); }
constexpr std::string_view DiagnosisState(int iStatus) { return At(kDiagnosisStates, iStatus); }

}  // namespace YaxVariationalNames
