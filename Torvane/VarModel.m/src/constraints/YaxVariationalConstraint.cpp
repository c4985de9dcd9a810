// Construction of a user constraint from its relation: the three constructors, the value, cache and
// modes, the consistency of angles, the copy source, and the plain accessors.
#include "constraints/YaxVariationalConstraint.h"

#include <algorithm>
#include <unordered_set>

#include "YaxBody.h"
#include "YaxGMConstraint.h"
#include "YaxGMEquation.h"
#include "YaxGMManifoldSupport.h"
#include "YaxGMMatchConstraint.h"
#include "YaxGMTopoSupport.h"
#include "YaxManifold.h"
#include "YaxMathConstants.h"
#include "YaxNoxBaseServices.h"
#include "YaxRuxBaseServices.h"
#include "YaxTezGMTools.h"
#include "YaxTopTools.h"
#include "YaxTransientCellTracker.h"
#include "YaxTypes.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalError.h"
#include "YaxVariationalSwitches.h"
#include "YaxVariationalTypes.h"
#include "bridge/VarTezConstraint.h"
#include "constraints/YaxVarConstraintTrace.h"
#include "entities/YaxVariationalBaseGeometry.h"
#include "entities/YaxVariationalGeometry.h"
#include "frame/YaxVariationalModel.h"

namespace {

using RelType = YaxRuxRelationEnum::RelType;

// A user constraint is not consistent until it has been checked.
constexpr int kInitialStatus = YaxRuxRelationEnum::NOTCONSISTENT;
// The two bodies of a match constraint.
constexpr int kMatchSupports = 2;

// Relies on the order of the relation enumeration: every type numbered from AngularConstraint to
// MinorRadiusConstraint counts as carrying a value.
bool IsDimensionalType(int iType) {
  return iType >= YaxRuxRelationEnum::AngularConstraint && iType <= YaxRuxRelationEnum::MinorRadiusConstraint;
}

// How many supports a constraint relation of this type has.
int NumberOfSupports(int iType) {
  // Types not named here take two supports, so a new relation type with one or three needs its own
  // case; otherwise ReadConstraintRelation asks for the wrong number of supports.
  switch (iType) {
    case YaxRuxRelationEnum::FixConstraint:
    case YaxRuxRelationEnum::RadiusConstraint:
    case YaxRuxRelationEnum::ApexAngleConstraint:
    case YaxRuxRelationEnum::MajorRadiusConstraint:
    case YaxRuxRelationEnum::MinorRadiusConstraint: return 1;
    case YaxRuxRelationEnum::SymmetryConstraint: return 3;
    case YaxRuxRelationEnum::DistanceConstraint:
      // The third support is the line or circle along which a curvilinear length is measured.
      return YaxVarSwitches().Mep_SupportCurvilinearLength ? 3 : 2;
    default: return 2;
  }
}

// A legal angle lies in [0, pi], both ends included.
bool IsAngleOutOfRange(double iAngle) { return iAngle < 0.0 || iAngle > YaxPI; }

// Zero counts as positive, so an orientation of 0 leaves the chirality unreversed: 0 and 5 give 1,
// -2 gives -1.
short SignOf(int iOrientation) { return iOrientation >= 0 ? 1 : -1; }

}  // namespace

// The constraint is registered before its relation is read, so one that turns out invalid during
// the reading is still known to the model. A null relation leaves a registered constraint with
// default values, since the reading dereferences the relation without a test.
YaxVariationalConstraint::YaxVariationalConstraint(YaxVariationalModel* iModel, YaxGMConstraint* iRelation,
                                                   YaxRuxBaseServices* iServices,
                                                   YaxTransientCellTracker* iTracker)
    : YaxVarBaseConstraint(iModel), _services(iServices), _tracker(iTracker), _constraint(iRelation) {
  InitializeBase();
  if (iModel) iModel->InsertConstraint(this, iRelation);
  if (iRelation) ReadConstraintRelation();
}

// Nothing of the equation is read here; its terms, coefficients and geometries come later through
// SetEquationTerms.
YaxVariationalConstraint::YaxVariationalConstraint(YaxVariationalModel* iModel, YaxGMEquation* iEquation,
                                                   YaxRuxBaseServices* iServices,
                                                   YaxTransientCellTracker* iTracker)
    : YaxVarBaseConstraint(iModel), _services(iServices), _tracker(iTracker), _equation(iEquation) {
  InitializeBase();
  if (iModel) iModel->InsertConstraint(this, iEquation);
}

YaxVariationalConstraint::YaxVariationalConstraint(YaxVariationalModel* iModel,
                                                   YaxGMMatchConstraint* iRelation,
                                                   YaxRuxBaseServices* iServices,
                                                   YaxTransientCellTracker* iTracker)
    : YaxVarBaseConstraint(iModel), _services(iServices), _tracker(iTracker), _match(iRelation) {
  InitializeBase();
  // A match relation has no type read from it, so the type is set by hand, before the model
  // receives the constraint.
  _relationType = YaxRuxRelationEnum::ZunMatchConstraint;
  if (iModel) iModel->InsertConstraint(this, iRelation);
  if (iRelation) {
    _supportIndex = iRelation->GetSupportIndex();
    ReadMatchSupports();
  }
}

YaxVariationalConstraint::~YaxVariationalConstraint() = default;

void YaxVariationalConstraint::InitializeBase() {
  SetActive(false);
  SetStatus(kInitialStatus);
}

// ---- Reading a constraint relation

void YaxVariationalConstraint::ReadConstraintRelation() {
  // Supports come first because the rest depends on them: a required support that cannot be read
  // makes the constraint invalid, and then value, cache and clonekit source keep their defaults.
  // The relation type must be read before the number of supports is computed from it.
  _supportIndex = _constraint->GetSupportIndex();
  _relationType = _constraint->GetType();
  _dimensionMode = _constraint->GetDimensionMode();

  const int supports = NumberOfSupports(_relationType);
  for (int index = 1; index <= supports; ++index)
    if (!ReadSupport(index)) break;
  if (!IsValid()) return;

  ReadValueAndCache();
  CheckAngleConsistency();
  ReadClonekitSource();
}

bool YaxVariationalConstraint::ReadSupport(int iIndex) {
  // A distance may or may not have the support of a curvilinear length: without one it stays a plain
  // distance between its two supports.
  const bool optional = _relationType == YaxRuxRelationEnum::DistanceConstraint && iIndex == 3;
  // The answer tells the loop whether to go on, not whether the support was good. A missing
  // required support invalidates the constraint but returns true, so the remaining supports are
  // still read; only the missing optional third support of a distance returns false, and validity
  // is then untouched.
  YaxGMSupport* given = nullptr;
  const HRESULT found = _constraint->GetGMSupport(iIndex, given);
  // The support handed out by the relation is owned here and deleted on every way out.
  std::unique_ptr<YaxGMSupport> support(given);
  if (YaxFailed(found) || !support) {
    if (!optional) SetValid(false);
    return !optional;
  }
  unsigned contract = 0;
  if (YaxFailed(support->GetSupportType(contract))) {
    SetValid(false);
    return true;
  }

  if (YaxGMManifoldSupport* manifold = support->SafeCastToGMManifoldSupport()) {
    YaxGeometry* geometry = nullptr;
    YaxBody* body = nullptr;
    // When the manifold cannot be resolved, a null geometry and body are still appended, so later
    // supports keep their positions in the lists. The constraint is not invalidated by this.
    if (YaxFailed(manifold->GetCellManifoldAndBody(geometry, body))) {
      geometry = nullptr;
      body = nullptr;
    }
    AppendSupportGeometry(geometry, body, 0);
  } else if (YaxGMTopoSupport* topological = support->SafeCastToGMTopoSupport()) {
    ResolveTopoSupport(*topological, iIndex);
  }
  support.reset();

  YaxMathPoint helpPoint;
  // Help points are asked for skin contracts only. Other supports get a false flag and a default
  // point, which keeps flags and points parallel; a reader must test the flag before using the
  // point.
  const bool hasHelpPoint = contract == static_cast<unsigned>(YaxVarSupportType::Skin) &&
                            YaxSucceeded(_constraint->GetHelpPoint(iIndex, helpPoint));
  _helpPointFlags.Append(hasHelpPoint);
  _helpPoints.Append(hasHelpPoint ? helpPoint : YaxMathPoint());

  static constexpr const char* kContractTraces[] = {" Constrat de type skin ", " Constrat de type axis ",
                                                    " Constrat de type center ",
                                                    " Constrat de type direction "};
  // The contract also indexes the trace texts, so their order must follow YaxVarSupportType from
  // skin to direction. A contract beyond direction is not recorded.
  if (contract <= static_cast<unsigned>(YaxVarSupportType::Direction)) {
    _contracts.Append(static_cast<int>(contract));
    if (YaxVarConstraintTrace::On()) YaxVarConstraintTrace::Out() << kContractTraces[contract] << std::endl;
  }
  return true;
}

void YaxVariationalConstraint::AppendSupportGeometry(YaxGeometry* iGeometry, YaxBody* iBody,
                                                     int iOrientation) {
  // The three lists are parallel and must grow together: entry i of each describes the same
  // resolved geometry.
  _supportGeometries.Append(iGeometry);
  _supportBodyList.Append(iBody);
  _orientations.Append(iOrientation);
}

void YaxVariationalConstraint::ReadValueAndCache() {
  _value = _constraint->GetValue();
  _valueMode = _constraint->GetValueMode();
  YaxRuxRelationCacheData cache;
  // The value and its mode are already stored at this point, so a relation without cache, or
  // without a dimension, keeps them as read.
  if (YaxFailed(_constraint->GetCacheData(cache)) || !IsDimensional()) return;
  const double cached = cache.GetDouble();
  // The two modes treat the same cache differently. With mode 1 and a cached 12.5, the value
  // becomes 12.5, the mode 0, and no separate cached value is kept. With another mode, a relation
  // value of 10 stays 10 and 12.5 is held beside it as the cached value.
  if (_valueMode == 1) {
    // A value to be measured that the host has cached is the value itself.
    _value = cached;
    _valueMode = 0;
    _valueFromCache = true;
    return;
  }
  _hasCachedValue = true;
  // Negative caches are raised to 0, so a cached angle of -0.2 becomes 0.0 and passes the later
  // range check. The mode 1 branch does not clamp, and there -0.2 would be found out of range.
  _cachedValue = std::max(0.0, cached);
  if (YaxVarConstraintTrace::On())
    YaxVarConstraintTrace::Out() << " On a un cache sur la contrainte " << _constraint->GetId()
                                 << " de valeur " << cached << std::endl;
}

void YaxVariationalConstraint::CheckAngleConsistency() {
  if (_relationType != YaxRuxRelationEnum::AngularConstraint) return;
  // Either number is enough to reject the angle: a value of 1.0 with a cached 3.5 is inconsistent
  // because 3.5 exceeds pi. The cached value counts only when one was read.
  const bool outOfRange = (_hasCachedValue && IsAngleOutOfRange(_cachedValue)) || IsAngleOutOfRange(_value);
  if (!outOfRange) return;
  SetValid(false);
  YaxVariationalModel* model = GetModel();
  if (!model) return;
  // The error is created before the diagnosis that attaches the relation's identifier to it.
  // Without a model the constraint is still invalid, but nothing is reported.
  model->CreateVariationalError(YaxVariationalErrorId::NotConsistentConstraint_9009);
  YaxRawCollYaxULONG32 relations;
  relations.Append(_constraint->GetId());
  model->AddErrorDiagnosis(YaxVariationalErrorId::NotConsistentConstraint_9009, relations);
}

void YaxVariationalConstraint::ReadClonekitSource() {
  YaxGMConstraint* source = nullptr;
  // The relation's own reference is preferred; the services wrapper is asked only when the
  // relation names none. Both ways put the model in clonekit mode and fill the orientation signs.
  if (YaxSucceeded(_constraint->GetReferenceConstraint(source)) && source) {
    _clonekitSource = source;
    if (GetModel()) GetModel()->SetClonekitMode();
    for (int index = 1; index <= 3; ++index) {
      int orientation = 0;
      // Supports are numbered from 1 in the relation and from 0 in the array. An orientation that
      // cannot be read leaves the sign at its initial 1.
      if (YaxSucceeded(_constraint->GetOrientation(index, orientation)))
        _orientationSigns[index - 1] = SignOf(orientation);
    }
    return;
  }
  YaxNoxBaseServices* wrapper = _services ? _services->SafeCastToNoxBaseServices() : nullptr;
  short orientations[3] = {1, 1, 1};
  if (!wrapper || YaxFailed(wrapper->GetReferenceConstraint(_constraint, source, orientations)) || !source)
    return;
  _clonekitSource = source;
  if (GetModel()) GetModel()->SetClonekitMode();
  for (int index = 0; index < 3; ++index) _orientationSigns[index] = SignOf(orientations[index]);
}

// ---- Reading a match constraint

void YaxVariationalConstraint::ReadMatchSupports() {
  for (int index = 1; index <= kMatchSupports; ++index) {
    YaxBody* body = nullptr;
    double parameter = 0.0;
    if (YaxFailed(_match->GetMatchSupport(index, body, parameter))) body = nullptr;
    // The relation may name a body that has since been replaced, so the tracker gives the current
    // one; without a tracker the body is taken as it is.
    YaxBody* current = _tracker ? _tracker->GetCurrentBody(body) : body;
    if (!current) {
      SetValid(false);
      if (body)
        YaxNoxOutput::GetOut() << "\n ---> TransientCellTracker::GetCurrentBody(" << body->GetPersistentTag()
                               << ") == 0 !! \n";
    }
    // Appended even when null, so that body and parameter of match support 1 or 2 stay at the same
    // position in both lists.
    _supportBodyList.Append(current);
    _matchParameters.Append(parameter);
  }
}

// ---- Equations

void YaxVariationalConstraint::SetEquationTerms(const YaxListPtrYaxVariationalConstraint& iTerms,
                                                const YaxRawColldouble& iCoefficients) {
  // Null terms stay in the list, although the loop below skips them, so that each coefficient
  // keeps facing its term. Both lists are appended to, so a second call adds to the first.
  _terms.Append(iTerms);
  _coefficients.Append(iCoefficients);
  // Seeded with the geometries already present, the set keeps the union free of duplicates in
  // first-seen order: terms on (A, B) and (B, C) give A, B, C.
  std::unordered_set<YaxVariationalBaseGeometry*> listed;
  for (int i = 0; i < NumberOfGeometries(); ++i) listed.insert(GetGeometry(i));
  for (YaxVariationalConstraint* term : iTerms) {
    if (!term) continue;
    term->_equations.Append(this);
    for (int i = 0; i < std::min(3, term->NumberOfGeometries()); ++i) {
      YaxVariationalBaseGeometry* geometry = term->GetGeometry(i);
      if (geometry && listed.insert(geometry).second) AppendSupport(geometry);
    }
  }
}

// ---- Accessors

void YaxVariationalConstraint::AddGroup(YaxVariationalGroup* iGroup) { _groups.Append(iGroup); }

void YaxVariationalConstraint::RemoveGroup(YaxVariationalGroup* iGroup) {
  // AddGroup does not test for duplicates, so removal repeats until no entry is left; a remaining
  // one would point to a deleted group.
  while (_groups.RemoveValue(iGroup)) {
  }
}

void YaxVariationalConstraint::GetSupports(YaxListPtrYaxBody& ioBodies, YaxListPtrYaxGeometry& ioGeometries,
                                           YaxRawCollint& ioContracts, YaxRawCollint& ioOrientations) const {
  ioBodies.Append(_supportBodyList);
  ioGeometries.Append(_supportGeometries);
  ioContracts.Append(_contracts);
  ioOrientations.Append(_orientations);
}

void YaxVariationalConstraint::SetSupportVarTezGeometry(int iSupport, VarTezGeometry* iGeometry) {
  if (iSupport >= 0 && iSupport < static_cast<int>(_supportTezGeometries.size()))
    _supportTezGeometries[iSupport] = iGeometry;
}

VarTezGeometry* YaxVariationalConstraint::GetSupportVarTezGeometry(int iSupport) const {
  return iSupport >= 0 && iSupport < static_cast<int>(_supportTezGeometries.size())
             ? _supportTezGeometries[iSupport]
             : nullptr;
}

YaxGMRelation* YaxVariationalConstraint::GetRelation() const {
  // Each constructor sets just one of the three pointers, so the order of the tests does not
  // matter. The answer is null when the constructor was given a null relation.
  if (_constraint) return _constraint;
  if (_equation) return _equation;
  return _match;
}

bool YaxVariationalConstraint::IsDimensional() const {
  return _constraint && IsDimensionalType(_constraint->GetType());
}

bool YaxVariationalConstraint::GetReferenceSupportIndex(int& oIndex) const {
  // The index is written by the relation's own call, so it is meaningful only when the answer is
  // true.
  return _constraint && YaxSucceeded(_constraint->GetConstraintMode(oIndex)) && oIndex > 0;
}

// ---- Common sketch support

int YaxVariationalConstraint::FindCommonSketchSupport(YaxBody*& oBody, YaxGeometry*& oPlane,
                                                      YaxEdge*& oLine) const {
  if (_supportGeometries.IsEmpty()) return 0;
  // Only points and curves can share a sketch support here: a null support, or one of dimension 2
  // or more, ends the search.
  for (YaxGeometry* support : _supportGeometries) {
    const int dimension = support ? YaxTezGMTools::GetDimension(support) : -1;
    if (dimension < 0 || dimension > 1) return 0;
  }
  YaxListPtrYaxCellManifold common;
  // Keeps the cell manifolds adjacent to every support by intersecting the lists one support at a
  // time. The platform lists count from 1 while GetGeometry counts from 0, hence the shift.
  for (int i = 1; i <= _supportGeometries.Size(); ++i) {
    YaxVariationalBaseGeometry* geometry = GetGeometry(i - 1);
    YaxListPtrYaxCellManifold adjacent;
    YaxVarGeoTools::ComputeAdjacentCellManifold(GetModel(), _supportGeometries[i],
                                                geometry ? geometry->GetBody() : nullptr, adjacent, 0);
    if (i == 1)
      common = adjacent;
    else
      common.Intersect(adjacent);
  }
  YaxVariationalBaseGeometry* first = GetGeometry(0);
  YaxBody* firstBody = first ? first->GetBody() : nullptr;
  // A single shared manifold must be a plane. A single curved one falls through to the size test
  // below and gives 0.
  if (common.Size() == 1 &&
      YaxVarGeoTools::GetCanonicity(common[1], firstBody, YaxVarSupportType::Skin) == YaxVarGeoType::Plane) {
    oBody = firstBody;
    oPlane = common[1];
    oLine = nullptr;
    return 1;
  }
  // Two shared manifolds mean that the supports may lie along the edge where both meet; that edge
  // must be a line. With none, or three and more, there is no answer.
  if (common.Size() != 2) return 0;
  YaxListPtrYaxFace firstFaces;
  YaxListPtrYaxFace secondFaces;
  YaxVarGeoTools::GetFacesFromACellManifold(common[1], firstFaces);
  YaxVarGeoTools::GetFacesFromACellManifold(common[2], secondFaces);
  YaxListPtrYaxEdge edges;
  YaxGMDirectEditUtilities::GetCommonBoundingEdges(firstFaces, secondFaces, edges);
  if (edges.IsEmpty()) return 0;
  // Written before the line test, so the caller may use the outputs only when 1 is returned.
  oLine = edges[1];
  if (YaxVarGeoTools::GetCanonicity(oLine, firstBody, YaxVarSupportType::Skin) != YaxVarGeoType::Line)
    return 0;
  oBody = firstBody;
  oPlane = nullptr;
  return 1;
}
