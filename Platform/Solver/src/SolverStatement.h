// States a constraint, pattern or equation of the face to the numerical core as residual primitives.
// Each entity becomes one core constraint (it holds or fails whole); sums of sizes and dimensions,
// such as the axis offset r + d of a cylinder at distance d from a plane, become auxiliary scalars
// tied to those sizes inside the same constraint.
#pragma once

#include "SolverModel.h"
#include "SolverVectors.h"

namespace torvane::solver {

struct StatementOptions {
  bool logicalOnly = false;  // leave out the dimension: "does the rest hold?"
  tvs::Priority priority = tvs::Priority::Hard();
  bool present = false;  // auxiliary scalars start from the present places, not the start places
};

// Where a statement declares the auxiliary scalars and points it needs: the problem being built, or a test's
// own units. Auxiliary units have no hold: they follow the sizes they sum or the geometry they touch.
class ScalarSink {
 public:
  virtual ~ScalarSink() = default;
  virtual tvs::UnitId AddAuxiliary(double iValue) = 0;
  // An auxiliary point, such as the contact of a distance on a circle, which follows the geometry.
  virtual tvs::UnitId AddAuxiliaryPoint(const Vec3& iAt) = 0;
  virtual double ValueOf(tvs::UnitId iUnit) const = 0;
};

// The primitives of one constraint, pattern or equation; false when it cannot be stated.
bool StatePrimitives(ScalarSink& ioSink, const YaxCSNode& iNode, const StatementOptions& iOptions,
                     std::vector<tvs::Primitive>& oPrimitives);

// Answers the core's id, or tvs::kInvalid when an argument is inactive or the kind cannot be stated.
tvs::ConstraintId StateConstraint(tvs::Problem& ioProblem, const YaxCSNode& iNode,
                                  const StatementOptions& iOptions);

// Whether a geometric constraint of this type can be stated over these arguments. The list is lent
// to the probe that tries it and given back unchanged.
bool CanState(YaxTezType iType, std::vector<YaxCSNode*>& ioArgs);

// The dimension of a constraint node as imposed: its value, or its bound variable's.
double ImposedValue(const YaxCSNode& iNode);

// The measured value of a dimension at the present places (unsigned distance, angle, size), and
// whether the logical part of the constraint can be measured at all.
bool MeasureDimension(const YaxCSNode& iNode, double& oValue);

}  // namespace torvane::solver
