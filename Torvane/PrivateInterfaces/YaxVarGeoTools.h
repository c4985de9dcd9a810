// Static tools between the relation world (relation types, statuses and values of the relation
// services) and the platform constraint solver (solver types, statuses and values).
//
// Angles between a line and a plane differ between the two: the relation services measure them
// against the plane, the solver between the line's direction and the plane's normal. A line is a 3D
// or 2D line, a plane a plane or a sketch.
#pragma once

#include "YaxRuxRelationEnum.h"
#include "YaxTezType.h"

class YaxVarGeoTools {
 public:
  YaxVarGeoTools() = delete;

  // The solver type that stands for a relation type; Nothing (0) for a relation the solver has no
  // constraint for (fix, match, mirror, undefined).
  static void ConvertRelTypeFromRuxToTez(YaxRuxRelationEnum::RelType iRelationType, YaxTezType& oSolverType);
  // The relation status that a solver status reports; UNKNOWN for a status without one.
  static void ConvertStatusFromTezToRux(YaxTezStatus iSolverStatus, YaxRuxRelationEnum::RelStatus& oStatus);
  // A value measured by the solver, in the relation services' convention: unchanged but for the angle
  // of a line-plane pair (in either order), where v > pi/2 first becomes v - pi, then pi/2 - v.
  // The third geometry type does not take part.
  static void ConvertConstraintValueFromTezToRux(YaxTezType iConstraintType, YaxTezType iFirstType,
                                                 YaxTezType iSecondType, YaxTezType iThirdType,
                                                 double iSolverValue, double& oValue);
  // A line (3D or 2D) with a plane or a sketch, in either order.
  static bool IsLinePlanePair(YaxTezType iFirstType, YaxTezType iSecondType);
};
