/*
 * Keeps a constraint's ordered geometries beside the solver-side constraints it owns, works out at
 * which group level it takes part in a solve, and measures its current value. The level comes from
 * the groups of neighbouring geometries in the list, so their order matters. Measuring runs on a
 * duplicate of the first solver-side constraint in short-lived solver contexts, so one must have
 * been appended before; only help parameters found by a successful solve are written back to the
 * original. Geometry indices in the interface start at 0, while the lists underneath start at 1.
 */
#include "constraints/YaxVarBaseConstraint.h"

#include <algorithm>

#include "YaxNoxOutput.h"
#include "YaxVarGeoTools.h"
#include "bridge/VarTezConstraint.h"
#include "bridge/VarTezGeometry.h"
#include "bridge/VarTezSolverContext.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"
#include "groups/YaxVarGroupLevelCursor.h"
#include "groups/YaxVariationalGroup.h"

namespace {

// What MeasureConstraintValue answers.
constexpr int kNotMeasured = VarTezDiscrepancy_Broken;
constexpr int kMeasuredBySolve = VarTezDiscrepancy_ValueOff;
// The geometry types passed on to the conversion of a measured value.
constexpr int kConvertedGeometryTypes = 3;

bool IsRigidCurve(YaxTezType iType) { return iType == YaxTezType::Curve || iType == YaxTezType::Curve2D; }

}  // namespace

YaxVarBaseConstraint::YaxVarBaseConstraint(YaxVariationalModel* iModel) : _model(iModel) {}

// Defined here, where VarTezConstraint is a complete type, because the owning pointers must be
// able to delete it.
YaxVarBaseConstraint::~YaxVarBaseConstraint() = default;

// ---- Resolution index

int YaxVarBaseConstraint::ComputeGroupLevel(bool iAtLevelBound) {
  if (_geometries.IsEmpty()) return -1;
  const int highest = _model ? _model->GetMaxGroupLevel() : 0;

  std::vector<YaxVariationalGroup*> groups;
  groups.reserve(_geometries.Size());
  for (YaxVariationalBaseGeometry* geometry : _geometries)
    groups.push_back(geometry ? geometry->GetGroup() : nullptr);

  // The first group's index seeds the maximum, so a constraint on a single geometry, which forms
  // no pair, still gets its group's index. With groups of index 2 and 3 that meet in an ancestor
  // of index 5, the result goes from 2 to 5.
  int result = groups.front() ? groups.front()->GetResolutionIndex() : highest;
  for (std::size_t i = 1; i < groups.size(); ++i)
    result = std::max(result, PairIndex(groups[i - 1], groups[i], highest));
  if (!iAtLevelBound) return result;

  // This pass can only raise the result: a pair without a soft group answers -1 and drops out of
  // the maximum.
  for (std::size_t i = 1; i < groups.size(); ++i)
    result = std::max(result, SoftPairIndex(groups[i - 1], groups[i], highest));
  return BoundOfLevelHolding(result);
}

// The index at which two consecutive geometries meet: their common group, or their lowest common
// ancestor; the highest index when either has no group or they have no common ancestor.
int YaxVarBaseConstraint::PairIndex(YaxVariationalGroup* iFirst, YaxVariationalGroup* iSecond,
                                    int iHighestIndex) const {
  if (!iFirst || !iSecond) return iHighestIndex;
  if (iFirst == iSecond) return iFirst->GetResolutionIndex();
  YaxVariationalGroup* ancestor = YaxVariationalGroup::FindCommonAncestor(iFirst, iSecond);
  return ancestor ? ancestor->GetResolutionIndex() : iHighestIndex;
}

// A soft group lets its members move apart, so at a level bound the pair meets where the soft
// group's parent does; -1 when neither group is soft, which leaves the pair out.
int YaxVarBaseConstraint::SoftPairIndex(YaxVariationalGroup* iFirst, YaxVariationalGroup* iSecond,
                                        int iHighestIndex) const {
  YaxVariationalGroup* first = nullptr;
  YaxVariationalGroup* second = nullptr;
  bool substituted = false;
  if (iFirst && iFirst->IsSoft()) {
    first = iFirst->GetParentGroup();
    second = iSecond;
    substituted = true;
  }
  // When both geometries sit in the same soft group, both sides become its parent: a soft group of
  // index 2 under a parent of index 4 now meets at 4 instead of 2.
  if (iSecond && iSecond->IsSoft()) {
    second = iSecond->GetParentGroup();
    if (!first) first = iFirst;
    substituted = true;
  }
  if (!substituted) return -1;
  return PairIndex(first, second, iHighestIndex);
}

// The bound of the level that holds iIndex; iIndex itself beyond the last bound.
int YaxVarBaseConstraint::BoundOfLevelHolding(int iIndex) const {
  if (!_model) return iIndex;
  const YaxRawCollint& bounds = _model->GroupLevels();
  // The added 1 turns a level counted from 0 into a position in the list: level 0 reads bounds[1].
  // A level of -1 gives position 0, which also falls back to iIndex.
  const int position = _model->GetGroupLevel(iIndex) + 1;
  return position >= 1 && position <= bounds.Size() ? bounds[position] : iIndex;
}

bool YaxVarBaseConstraint::IsActiveAtLevel(const YaxVarGroupLevelCursor* iCursor) {
  if (!iCursor || !_valid || !_active) return false;
  // The level is computed afresh from the current groups on each call and does not use _level. A
  // full step of 0 selects the level bound with the soft-group pass; other steps compare the plain
  // index.
  return ComputeGroupLevel(iCursor->GetFullStep() == 0) == iCursor->GetCurrentLevel();
}

void YaxVarBaseConstraint::ResetLevelIf(int iLevel) {
  if (_level == iLevel) _level = kNoLevel;
}

void YaxVarBaseConstraint::ResetSolved() {
  _level = kNoLevel;
  // Entries may be null, since AppendVarTezConstraint stores whatever pointer it is given.
  for (const auto& constraint : _tezConstraints)
    if (constraint) constraint->SetSolvedFlag(0);
}

// ---- Geometries

void YaxVarBaseConstraint::SetSketch(YaxVariationalBaseGeometry* iSketch) {
  if (!iSketch) return;
  _sketch = iSketch;
  // Registers the geometries present at this moment; AddGeometry does not register later ones, so
  // the geometries come first and the sketch after them.
  for (YaxVariationalBaseGeometry* geometry : _geometries) iSketch->AddSketchElement(geometry);
}

void YaxVarBaseConstraint::SetCommonSupport(YaxVariationalBaseGeometry* iSupport) {
  if (iSupport) _commonSupport = iSupport;
}

// Adds to what the caller's list already holds, unlike GetVarTezConstraints, which empties its
// list first.
void YaxVarBaseConstraint::GetGeometries(YaxListPtrYaxVariationalBaseGeometry& ioGeometries) const {
  ioGeometries.Append(_geometries);
}

void YaxVarBaseConstraint::GetVariationalGeometries(YaxListPtrYaxVariationalGeometry& ioGeometries) const {
  const auto appendUserGeometry = [&ioGeometries](YaxVariationalBaseGeometry* iGeometry) {
    if (YaxVariationalGeometry* user = iGeometry ? iGeometry->AsVariationalGeometry() : nullptr)
      ioGeometries.Append(user);
  };
  // The order is sketch, common support, then the geometries. Nothing filters repeats, so a
  // geometry that plays two roles is listed twice.
  appendUserGeometry(_sketch);
  appendUserGeometry(_commonSupport);
  for (YaxVariationalBaseGeometry* geometry : _geometries) appendUserGeometry(geometry);
}

void YaxVarBaseConstraint::GetGeometryArray(YaxVariationalBaseGeometry* oGeometries[3]) const {
  for (int i = 0; i < 3; ++i) oGeometries[i] = GetGeometry(i);
}

YaxVariationalBaseGeometry* YaxVarBaseConstraint::GetGeometry(int iIndex) const {
  return iIndex >= 0 && iIndex < _geometries.Size() ? _geometries[iIndex + 1] : nullptr;
}

void YaxVarBaseConstraint::AddGeometry(int iIndex, YaxVariationalBaseGeometry* iGeometry) {
  // Geometries can only be added at the end, without gaps: with two present, index 2 is the one
  // accepted. Another index, or a null geometry, leaves the list as it is and prints a message.
  if (iIndex == _geometries.Size() && iGeometry) {
    _geometries.Append(iGeometry);
    return;
  }
  YaxNoxOutput::GetOut() << "Jov : que de supports sur cette contrainte" << std::endl;
}

void YaxVarBaseConstraint::ReplaceGeometry(int iIndex, YaxVariationalBaseGeometry* iNew) {
  if (iIndex < 0 || iIndex >= _geometries.Size() || !iNew) return;
  YaxVariationalBaseGeometry* old = _geometries[iIndex + 1];
  _geometries.Set(iIndex + 1, iNew);
  // The old pointer is read before the list entry is overwritten, because its solver geometry is
  // needed here to find what to replace.
  ReplaceVarTezGeometry(old ? old->GetVarTezGeometry() : nullptr, iNew->GetVarTezGeometry());
}

void YaxVarBaseConstraint::SetSupportBody(int iSupport, YaxVariationalBody* iBody) {
  if (iSupport == 1 || iSupport == 2) _supportBodies[iSupport - 1] = iBody;
}

void YaxVarBaseConstraint::GetSupportBodies(YaxVariationalBody* oBodies[2]) const {
  oBodies[0] = _supportBodies[0];
  oBodies[1] = _supportBodies[1];
}

// ---- Solver-side constraints

void YaxVarBaseConstraint::GetVarTezConstraints(YaxListPtrVarTezConstraint& oConstraints) const {
  oConstraints.Empty();
  // The caller gets borrowed pointers; ownership stays with _tezConstraints.
  for (const auto& constraint : _tezConstraints) oConstraints.Append(constraint.get());
}

VarTezConstraint* YaxVarBaseConstraint::GetFirstVarTezConstraint() const {
  return _tezConstraints.empty() ? nullptr : _tezConstraints.front().get();
}

void YaxVarBaseConstraint::ReplaceInVarTezConstraints(VarTezGeometry* iOld, VarTezGeometry* iNew) {
  for (const auto& constraint : _tezConstraints) {
    if (!constraint) continue;
    VarTezGeometry* places[3] = {nullptr, nullptr, nullptr};
    constraint->GetGeometries(places[0], places[1], places[2]);
    // No break after a match: a geometry that stands in two places of one constraint is replaced
    // in both.
    for (int index = 0; index < 3; ++index)
      if (places[index] == iOld) constraint->SetGeometry(index, iNew);
  }
}

void YaxVarBaseConstraint::AppendVarTezConstraint(std::unique_ptr<VarTezConstraint> iConstraint) {
  _tezConstraints.push_back(std::move(iConstraint));
}

void YaxVarBaseConstraint::ReplaceFirstVarTezConstraint(std::unique_ptr<VarTezConstraint> iConstraint) {
  if (_tezConstraints.empty())
    _tezConstraints.push_back(std::move(iConstraint));
  else
    _tezConstraints.front() = std::move(iConstraint);
}

// ---- Measure

int YaxVarBaseConstraint::MeasureConstraintValue(double& oValue, bool iSolveRigidCurves) {
  VarTezConstraint* first = GetFirstVarTezConstraint();
  if (!first) return kNotMeasured;
  std::unique_ptr<VarTezConstraint> duplicate;
  // The duplicate takes the changes of a measure, such as turning its value into a variable, and
  // is destroyed on return.
  first->Duplicate(duplicate);
  if (!duplicate) return kNotMeasured;

  std::vector<VarTezGeometry*> geometries;
  duplicate->GetGeometries(geometries);
  // Padded to at least three entries because the conversion below reads types[0] to types[2]
  // whatever the count: one geometry gives its type followed by two Nothing.
  std::vector<YaxTezType> types(std::max<std::size_t>(kConvertedGeometryTypes, geometries.size()),
                                YaxTezType::Nothing);
  bool hasRigidCurve = false;

  int status = kNotMeasured;
  double value = 0.0;
  {
    // The inner block ends this context before MeasureBySolve opens its own on the same duplicate
    // and geometries.
    VarTezSolverContext context(_model);
    for (std::size_t i = 0; i < geometries.size(); ++i) {
      if (!geometries[i]) continue;
      types[i] = geometries[i]->GetType();
      hasRigidCurve = hasRigidCurve || IsRigidCurve(types[i]);
      context.AddGeometry(geometries[i]);
    }
    std::vector<VarTezConstraint*> members;
    duplicate->GetMemberConstraints(members);
    for (VarTezConstraint* member : members) context.AddConstraint(member);
    context.AddConstraint(duplicate.get());
    context.InitializeHelpPoints();
    double discrepancy = 0.0;
    context.EvalDiscrepancy(duplicate.get(), discrepancy, value, status);
  }
  if (iSolveRigidCurves && hasRigidCurve && status == kNotMeasured)
    status = MeasureBySolve(*duplicate, geometries, value);

  // The conversion also runs when nothing was measured, so oValue is then written without being a
  // measure; the status must be checked first. The early returns above leave oValue untouched.
  YaxVarGeoTools::ConvertConstraintValueFromTezToRux(first->GetType(), types[0], types[1], types[2], value,
                                                     oValue);
  return status;
}

// A dimension on a rigid curve may not be evaluable in place: it is solved for as a free variable
// with every geometry fixed, which also finds the help parameters on the curves.
int YaxVarBaseConstraint::MeasureBySolve(VarTezConstraint& ioDuplicate,
                                         const std::vector<VarTezGeometry*>& iGeometries, double& oValue) {
  VarTezSolverContext context(_model);
  ioDuplicate.SetValueAsVariable();
  context.AddConstraint(&ioDuplicate);
  for (VarTezGeometry* geometry : iGeometries) {
    context.AddGeometry(geometry);
    // With the geometries fixed, the solve adapts the value to them and not the geometries to the
    // value.
    context.FixGeometry(geometry);
  }
  if (context.Solve() != 0) return kNotMeasured;

  oValue = ioDuplicate.GetCurrentValue();
  VarTezConstraint* first = GetFirstVarTezConstraint();
  // Help parameters are numbered from 1, one per geometry. Those found are stored on the original
  // constraint, the one lasting effect of a measure on it; a failed solve returns before this.
  for (int index = 1; index <= static_cast<int>(iGeometries.size()); ++index) {
    double parameter = 0.0;
    if (ioDuplicate.GetHelpParameter(index, parameter)) first->SetHelpParameter(index, parameter);
  }
  return kMeasuredBySolve;
}
