// Residual rows of the primitives, with their exact first derivatives over the units' tangent dofs.
#pragma once

#include "core/Tangent.h"

namespace tvs::core {

struct RowEntry {
  UnitId unit;
  int dof;
  double coefficient;
};

// Rows appended one after another: values, whether each measures a length, and their sparse
// gradients (entries of row i are entries[begin[i] .. begin[i + 1])). Entries may repeat a dof; they add.
struct RowBuffer {
  std::vector<double> values;
  std::vector<bool> lengths;
  std::vector<int> begin{0};
  std::vector<RowEntry> entries;
  bool nudged = false;  // some distance was exactly zero and left along its frame's fixed axis
  void Clear();
  int Count() const { return static_cast<int>(values.size()); }
};

struct EvalContext {
  const std::vector<UnitData>& units;
  const std::vector<bool>& free;
  // The side a distance that is exactly zero leaves by, along the fixed axis of its frame: +1, or -1
  // when a solve that left by +1 stalled at once.
  double nudge = 1.0;
};

// The dimension's present value (a constant, or scale times its scalar), and its feature.
double DimensionValue(const Dimension& iDimension, const std::vector<UnitData>& iUnits);

// Appends the primitive's rows. iSign is the resolved sign (+1 or -1).
void EvaluatePrimitive(const Primitive& iPrimitive, int iSign, const EvalContext& iContext, RowBuffer& oRows);

// The sign the start place gives to a primitive with Sign::Auto (+1 on the boundary).
int StartSign(const Primitive& iPrimitive, const EvalContext& iContext);
// True when the primitive's rows keep the side, sense or branch of that sign at the present place.
bool KeepsSign(const Primitive& iPrimitive, int iSign, const EvalContext& iContext);
// The measured value of a dimensioned primitive (distance unsigned, angle signed in (-pi, pi]).
double MeasuredValue(const Primitive& iPrimitive, int iSign, const EvalContext& iContext);

// A point or direction fixed in space.
Feature ConstantFeature(const Vec3& iValue, bool iDirection);
// Rows that put a leaf's locus (its direction, or its origin on the goal's point, axis or plane as its
// kind asks) at a goal locus.
std::vector<Primitive> LocusRows(UnitId iLeaf, UnitKind iKind, const Vec3& iOrigin, const Vec3& iDirection,
                                 GoalPart iPart);

}  // namespace tvs::core
