// Entity behaviour that needs no solver: type families, copies, chirality and help data storage.
#include <algorithm>

#include "SolverModel.h"
#include "SolverVectors.h"
#include "YaxCSConstraint.h"
#include "YaxCSEntity.h"

using torvane::solver::SolverModel;

// The node is left out of the copy: it records one entity in one solver, so the copy does not take
// over the registration of the original.
YaxCSEntity::YaxCSEntity(const YaxCSEntity& iOther) : _userObject(iOther._userObject), _name(iOther._name) {}

YaxCSEntity& YaxCSEntity::operator=(const YaxCSEntity& iOther) {
  // The node stays: assignment changes the data, not the solver that holds this entity.
  _userObject = iOther._userObject;
  _name = iOther._name;
  return *this;
}

// The node keeps a raw pointer back to this entity, so the owning model has to let go of it before
// the memory does. An entity that no solver holds has nothing to undo.
YaxCSEntity::~YaxCSEntity() {
  if (_node) _node->owner->Forget(*_node);
}

// The code for Nothing is turned away first, so it matches no entity here, not even one whose own
// type is Nothing. The overrides below each add the code of their family and then fall back
// towards this test.
bool YaxCSEntity::IsMatched(int iCode) const {
  if (iCode == YaxTezCode(YaxTezType::Nothing)) return false;
  return iCode == YaxTezCode(YaxTezType::Anything) || iCode == YaxTezCode(GetType());
}

bool YaxCSGeometry::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyGeometry) || YaxCSEntity::IsMatched(iCode);
}

bool YaxCSGeometryLeaf::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyLeaf) || YaxCSGeometry::IsMatched(iCode);
}

// A 2D leaf also answers to the code of the 3D kind it comes from.
bool YaxCSPoint2D::IsMatched(int iCode) const {
  // The last test lets the 3D code match whatever GetType answers for the 2D class; the base only
  // compares with that one type.
  return iCode == YaxTezCode(YaxTezType::Point2D) || YaxCSPoint::IsMatched(iCode) ||
         iCode == YaxTezCode(YaxTezType::Point);
}
bool YaxCSLine2D::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::Line2D) || YaxCSLine::IsMatched(iCode) ||
         iCode == YaxTezCode(YaxTezType::Line);
}
bool YaxCSCircle2D::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::Circle2D) || YaxCSCircle::IsMatched(iCode) ||
         iCode == YaxTezCode(YaxTezType::Circle);
}

YaxCSRigidSet::YaxCSRigidSet() : _m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}

// Accumulated x T: the new motion applies after the ones before it.
void YaxCSRigidSet::ApplyTransformation(const double iM[3][3], const double* iV) {
  torvane::solver::ComposeAfter(iM, iV, _m, _v);
  // Set by an identity motion as well: it tells that a motion was applied, not that the placement
  // differs from the start. GetPlacement answers with it.
  _moved = true;
}

bool YaxCSRigidSet::GetPlacement(double oM[3][3], double oV[3]) const {
  // The matrix is copied as nine consecutive doubles, row by row. Both outputs are written even
  // when the answer is false.
  std::copy(&_m[0][0], &_m[0][0] + 9, &oM[0][0]);
  std::copy(_v, _v + 3, oV);
  return _moved;
}

bool YaxCSConstraint::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyConstraint) || YaxCSEntity::IsMatched(iCode);
}

bool YaxCSGeomConstraint::IsMatched(int iCode) const {
  return iCode == YaxTezCode(YaxTezType::AnyGeomConstraint) || YaxCSConstraint::IsMatched(iCode);
}

// Keeps at most one entry per leaf, told by address: a second call for the same leaf overwrites
// its half space instead of adding another.
void YaxCSGeomConstraint::SetHalfSpace(const YaxCSGeometryLeaf* iLeaf, YaxTezHalfSpace iHalfSpace) {
  for (auto& [key, half] : _halfSpaces)
    if (key == iLeaf) {
      half = iHalfSpace;
      return;
    }
  _halfSpaces.emplace_back(iLeaf, iHalfSpace);
}

YaxTezHalfSpace YaxCSGeomConstraint::GetHalfSpace(const YaxCSGeometryLeaf* iLeaf) const {
  for (const auto& [key, half] : _halfSpaces)
    if (key == iLeaf) return half;
  // A leaf that was never given a half space is no error; it answers as found.
  return YaxTezHalfSpaceAsFound;
}

void YaxCSGeomConstraint::SetArgLeading(int iIndex, bool iLeading) {
  const auto found = std::find(_leading.begin(), _leading.end(), iIndex);
  // An index already in the asked state ends the call. This keeps each index in the list at most
  // once, makes the erase below act on a valid position, and spares the owner from rebuilding its
  // links for nothing.
  if (iLeading == (found != _leading.end())) return;
  if (iLeading)
    _leading.push_back(iIndex);
  else
    _leading.erase(found);
  // The solver that holds this constraint follows its leaders in its analyses.
  if (YaxCSNode* node = GetNode()) node->owner->MarkLeadersChanged();
}

bool YaxCSGeomConstraint::IsArgLeading(int iIndex) const {
  return std::find(_leading.begin(), _leading.end(), iIndex) != _leading.end();
}

// Finds the help entry of a key or appends a new one. The reference points into the vector, so it
// stays good only until an append outgrows the storage; the reserve below keeps the first two
// entries in place.
YaxCSGeomConstraint::HelpData& YaxCSGeomConstraint::HelpOf(const void* iKey) {
  for (auto& help : _help)
    if (help.key == iKey) return help;
  // Most constraints keep help for both of their two arguments: room for both at once.
  constexpr std::size_t kUsualKeys = 2;
  // Reserving only while the list is empty makes this happen before the first entry, when there is
  // nothing to move.
  if (_help.empty()) _help.reserve(kUsualKeys);
  _help.push_back(HelpData{iKey});
  return _help.back();
}

// Unlike HelpOf, this never creates an entry, so the const getters can ask about a leaf without
// leaving a trace. It answers null for an unknown key.
const YaxCSGeomConstraint::HelpData* YaxCSGeomConstraint::FindHelp(const void* iKey) const {
  for (const auto& help : _help)
    if (help.key == iKey) return &help;
  return nullptr;
}

void YaxCSGeomConstraint::UpdateHelpPoint(const YaxCSGeometryLeaf* iLeaf, const double iPoint[3]) {
  // Tested before HelpOf, so that a null point neither creates an entry nor clears a point given
  // earlier.
  if (!iPoint) return;
  HelpData& help = HelpOf(iLeaf);
  help.hasPoint = true;
  std::copy(iPoint, iPoint + 3, help.point);
}

void YaxCSGeomConstraint::UpdateHelpParameter(const YaxCSGeometryLeaf* iLeaf, double iParameter) {
  HelpData& help = HelpOf(iLeaf);
  // The count tells which parameters are valid. After a pair was stored, a single parameter lowers
  // it from 2 to 1, and the old second number no longer counts. The help point in the same entry
  // is not touched.
  help.parameterCount = 1;
  help.parameters[0] = iParameter;
}

void YaxCSGeomConstraint::UpdateHelpParameters(const YaxCSGeometryLeaf* iLeaf, double iU, double iV) {
  HelpData& help = HelpOf(iLeaf);
  help.parameterCount = 2;
  help.parameters[0] = iU;
  help.parameters[1] = iV;
}

bool YaxCSGeomConstraint::GetHelpPoint(const YaxCSGeometryLeaf* iLeaf, double oPoint[3]) const {
  const HelpData* help = FindHelp(iLeaf);
  // On a false answer the output array keeps what it held.
  if (!help || !help->hasPoint || !oPoint) return false;
  std::copy(help->point, help->point + 3, oPoint);
  return true;
}

double YaxCSGeomConstraint::GetHelpParameter(const YaxCSGeometryLeaf* iLeaf) const {
  const HelpData* help = FindHelp(iLeaf);
  // The answer 0.0 stands both for no stored parameter and for a parameter of 0.
  return help && help->parameterCount > 0 ? help->parameters[0] : 0.0;
}

void YaxCSPattern::SetGeometries(YaxCSGeometryLeaf* iLine, int iCount, YaxCSGeometryLeaf* const iLeaves[],
                                 YaxCSVariable* const iSteps[], const int* iAlignments) {
  // The alignments are ignored: each instance keeps its own sense.
  _line = iLine;
  // A null array or a count that is not positive gives a null range, which empties the list. Each
  // call replaces the former leaves and steps as a whole.
  _leaves.assign(iLeaves && iCount > 0 ? iLeaves : nullptr,
                 iLeaves && iCount > 0 ? iLeaves + iCount : nullptr);
  // Steps lie between neighbouring instances, so there is one fewer than leaves: 4 leaves read 3
  // steps, and 1 leaf reads none.
  const int steps = iCount > 1 ? iCount - 1 : 0;
  _steps.assign(iSteps && steps > 0 ? iSteps : nullptr, iSteps && steps > 0 ? iSteps + steps : nullptr);
}

YaxCSLinearEquation::YaxCSLinearEquation(int iCount, YaxCSVariable* const iVariables[]) {
  if (iCount > 0 && iVariables) _variables.assign(iVariables, iVariables + iCount);
  // One coefficient per variable, zero until SetLinear gives it, so a variable without a
  // coefficient adds nothing to the equation.
  _coefficients.assign(_variables.size(), 0.0);
}

void YaxCSLinearEquation::SetLinear(double iCoefficient, int iIndex) {
  // An index outside the list is ignored without a sign to the caller.
  if (iIndex >= 0 && iIndex < static_cast<int>(_coefficients.size())) _coefficients[iIndex] = iCoefficient;
}

// Hands out the equation's own array, not a copy: the pointer is good only while the equation
// lives and its list is unchanged.
void YaxCSLinearEquation::GetVariables(int& oCount, YaxCSVariable* const*& oVariables) const {
  oCount = static_cast<int>(_variables.size());
  oVariables = _variables.data();
}

YaxCSAutoConstrainingParameters& GetAutoConstrainingParameters() {
  // One instance for the whole process, made at the first call, so a change by one caller is seen
  // by all the others.
  static YaxCSAutoConstrainingParameters parameters;
  return parameters;
}
