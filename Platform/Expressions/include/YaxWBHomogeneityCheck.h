// Checks that an equation of a parsed model is homogeneous in the units given to its variables
// (YaxWBVarNode::SetUnit: "Distance", "Angle" or "Unsolved").
//   - "Unsolved" (a relation without a value) is always a fault; a variable without unit fits anything;
//   - exponents add in products and subtract in quotients; a constant integer power multiplies them;
//   - the terms of a sum, the sides of a test or an equality, and both branches of a conditional
//     agree; sin and cos take an angle or a number;
//   - an expression without variables fits any term and has no dimension as a factor.
#pragma once

class YaxWBModel;

class YaxWBHomogeneityCheck {
 public:
  // True when the equation has a fault, or when the model has no equation of that identifier.
  static bool HasFault(const YaxWBModel& iModel, int iEquationId);
};
