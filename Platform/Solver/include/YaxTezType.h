// The solver's type codes. Every entity answers one through GetType, and IsMatched accepts the
// family codes below as well as the leaf codes. The numbers are stored by callers and never change.
#pragma once

enum class YaxTezType : int {
  Nothing = 0,
  Anything = 1,
  AnyGeometry = 2,
  AnyLeaf = 3,
  Point2D = 5,
  Line2D = 6,
  Circle2D = 7,
  Curve2D = 11,
  Point = 15,
  Line = 16,
  Circle = 17,
  Curve = 21,
  Plane = 24,
  Cylinder = 25,
  Cone = 26,
  Sphere = 27,
  Torus = 28,
  FreeFormSurface = 29,
  AnyConstraint = 30,
  AnyGeomConstraint = 31,
  Distance = 33,
  Angle = 34,
  Parallelism = 35,
  Perpendicularity = 36,
  Coincidence = 37,
  Tangency = 38,
  Radius = 40,
  MajorRadius = 41,
  MinorRadius = 42,
  ApexAngle = 43,
  Concentricity = 44,
  Coaxiality = 45,
  Symmetry = 47,
  CircularPattern = 54,
  LinearPattern = 55,
  LinearEquation = 66,
  RigidSurface = 99,
  Sketch = 142,
  // Entities that callers never filter by code.
  RigidSet = 150,
  Variable = 151,
};

inline constexpr int YaxTezCode(YaxTezType iType) { return static_cast<int>(iType); }

// Chirality and orientation codes of constraints; 0 always means "as at the start place".
enum YaxCAlignment : int {
  YaxCAlignmentAsFound = 0,
  YaxCAlignmentNone = 1,
  YaxCAlignmentSame = 2,
  YaxCAlignmentOpposite = 3
};
enum YaxTezHalfSpace : int { YaxTezHalfSpaceAsFound = 0, YaxTezHalfSpaceFront = 1, YaxTezHalfSpaceBack = 2 };
enum YaxTezSurfaceOrientation : int {
  YaxTezSurfaceOrientationAsFound = 0,
  YaxTezSurfaceOrientationOutside = 1,
  YaxTezSurfaceOrientationInside = 2
};
enum YaxTezTorusOrientation : int {
  YaxTezTorusOrientationAsFound = 0,
  YaxTezTorusOrientationCoaxial = 1,
  YaxTezTorusOrientationMeridian = 2
};

// Statuses after a run; see YaxConstraintSolver::GetStatus for their meaning per kind of entity.
enum YaxTezStatus : int {
  YaxTezStatusNoRun = 0,
  YaxTezStatusFixed = 1,
  YaxTezStatusConflict = 2,
  YaxTezStatusOverDefinedWithBroken = 3,
  YaxTezStatusSatisfied = 4,
  YaxTezStatusOverDefined = 5,
  YaxTezStatusInsideOneSet = 6,
  YaxTezStatusUnsolvedElsewhere = 7,
  YaxTezStatusNoNode = 9
};
