/*
 * Holds the state of single relations and checks what is written into it, while the services they
 * belong to do look-up, naming and the recording of errors. A setter tests its input before it
 * stores anything and otherwise returns through Refuse, so a refused call leaves the relation as
 * it was. Status, inactivity and match status have two slots, 0 for the committed and 1 for the
 * working context; CommitContext copies 1 to 0 and ResetContext copies 0 to 1. Support indices
 * count from 1 and are lowered by one for the arrays.
 */
#include <cmath>

#include "LiveSupports.h"
#include "YaxBody.h"
#include "YaxManifold.h"
#include "YaxRuxLiveServices.h"

namespace {
constexpr const char* kDistanceExtremum1 = "DistanceExtremum1";
constexpr const char* kDistanceExtremum2 = "DistanceExtremum2";
constexpr const char* kAngularSector = "AngularSector";
constexpr unsigned short kNearest = 1;
constexpr unsigned short kFarthest = 2;
constexpr unsigned short kLastSector = 4;

CORBAAny UShortValue(unsigned short iValue) {
  CORBAAny value;
  value.SetUShort(iValue);
  return value;
}
}  // namespace

// The relation part.

YaxRuxLiveRelation::YaxRuxLiveRelation(YaxRuxLiveServices& iServices, YaxULONG32 iId,
                                       YaxRuxRelationEnum::RelType iType)
    : _services(&iServices), _id(iId), _type(iType) {}

YaxRuxLiveRelation::~YaxRuxLiveRelation() = default;

// Passes the reason to the services, so that one last error covers both them and their relations.
HRESULT YaxRuxLiveRelation::Refuse(const char* iReason) const { return _services->Refuse(iReason); }

HRESULT YaxRuxLiveRelation::SetContextStatus(YaxRuxContext iContext, YaxRuxRelationEnum::RelStatus iStatus) {
  // This is also the bounds check for the two-slot array written below.
  if (iContext > YaxRuxWorkingContext) return Refuse("a context is 0 or 1");
  if (!YaxRuxRelationEnum::IsStatus(iStatus)) return Refuse("unknown relation status");
  _status[iContext] = iStatus;
  _services->Accept();
  return S_OK;
}

HRESULT YaxRuxLiveRelation::SetContextInactive(YaxRuxContext iContext, bool iInactive) {
  if (iContext > YaxRuxWorkingContext) return Refuse("a context is 0 or 1");
  _inactive[iContext] = iInactive;
  return S_OK;
}

// Writes both contexts, so no commit is needed and a pending working change is overwritten. The
// flag is stored inverted: active gives false in both slots.
void YaxRuxLiveRelation::SetActive(bool iActive) { _inactive = {!iActive, !iActive}; }

HRESULT YaxRuxLiveRelation::SetCache(const YaxRuxRelationCacheData& iData) {
  if (!std::isfinite(iData.GetDouble())) return Refuse("a cached value must be finite");
  _cache = iData;
  // A separate flag is needed because every finite number, 0 included, is a valid cached value.
  _hasCache = true;
  _services->Accept();
  return S_OK;
}

HRESULT YaxRuxLiveRelation::SetValueMode(int iMode) {
  if (iMode != 0 && iMode != 1) return Refuse("a value mode is 0 (given) or 1 (measured)");
  _valueMode = iMode;
  return S_OK;
}

HRESULT YaxRuxLiveRelation::SetProperty(const char* iName, const CORBAAny& iValue) {
  if (!iName || !*iName) return Refuse("a property needs a name");
  // The property object is made with the first property, so a relation that was given none holds a
  // null pointer.
  if (!_properties) _properties = YaxIProperty_var::Attach(new YaxEOmbProperty);
  return _properties->define_property(iName, iValue);
}

void YaxRuxLiveRelation::ClearProperties() {
  _properties = nullptr;
  // Dropping the object also drops the extrema that a distance relies on, so they are put back at
  // once.
  if (_type == YaxRuxRelationEnum::DistanceConstraint) SetDefaultProperties();
}

// Called when a constraint is made and again by ClearProperties; for other types than a distance
// it does nothing.
void YaxRuxLiveRelation::SetDefaultProperties() {
  if (_type != YaxRuxRelationEnum::DistanceConstraint) return;
  // The nearest sides: extrema left at 0 make the library take the largest stationary distance.
  SetProperty(kDistanceExtremum1, UShortValue(kNearest));
  SetProperty(kDistanceExtremum2, UShortValue(kNearest));
}

// Makes the working state the committed one. If the slots hold A and B, both hold B afterwards, so
// a later ResetContext has nothing to undo.
void YaxRuxLiveRelation::CommitContext() {
  _status[0] = _status[1];
  _inactive[0] = _inactive[1];
}

// The reverse of CommitContext: slots holding A and B both hold A afterwards, and the working
// changes are lost.
void YaxRuxLiveRelation::ResetContext() {
  _status[1] = _status[0];
  _inactive[1] = _inactive[0];
}

// Constraints.

YaxRuxLiveConstraint::YaxRuxLiveConstraint(YaxRuxLiveServices& iServices, YaxULONG32 iId,
                                           YaxRuxRelationEnum::RelType iType)
    : YaxRuxLiveRelationOf(iServices, iId, iType) {}

YaxRuxLiveConstraint::~YaxRuxLiveConstraint() = default;

HRESULT YaxRuxLiveConstraint::SetValue(double iValue) {
  // Finiteness is the sole test, so zero and negative values are accepted for any type of
  // constraint.
  if (!std::isfinite(iValue)) return Refuse("a constraint value must be finite");
  _value = iValue;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetDimensionMode(int iMode) {
  if (iMode < 0 || iMode > kDriven) return Refuse("a dimension mode is 0, 1 (driving) or 2 (driven)");
  _dimensionMode = iMode;
  return S_OK;
}

bool YaxRuxLiveConstraint::GetFirstOptionalValue(double& oMaximum) const {
  // The first optional value is the maximum and the second the minimum. Without a limit the output
  // is left untouched, so the caller's preset survives and the return value has to be read.
  if (_hasMaximum) oMaximum = _maximum;
  return _hasMaximum;
}

bool YaxRuxLiveConstraint::GetSecondOptionalValue(double& oMinimum) const {
  if (_hasMinimum) oMinimum = _minimum;
  return _hasMinimum;
}

HRESULT YaxRuxLiveConstraint::GetConstraintMode(int& oIndex) const {
  // 0 names no support; otherwise this is the 1-based index of the reference support that
  // SetConstraintMode checked.
  oIndex = _constraintMode;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetGMSupport(int iIndex, YaxGMSupport*& oSupport) const {
  oSupport = nullptr;
  if (!HasSupport(iIndex)) return E_FAIL;
  // Each call builds a new support object and release() hands its ownership out, unlike a
  // publication's support, which stays with the publication.
  oSupport = YaxRuxMakeSupport(_supports[iIndex - 1]).release();
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetCellManifoldsSupport(int iIndex, YaxListPtrYaxCellManifold& oManifolds,
                                                      YaxListPtrYaxBody& oBodies) const {
  oManifolds.RemoveAll();
  oBodies.RemoveAll();
  if (!HasSupport(iIndex)) return E_FAIL;
  const YaxRuxSupportData& support = _supports[iIndex - 1];
  // Entries that are no cell manifolds are skipped in both outputs, which keeps these in step. If
  // entries 1 and 3 of three are cell manifolds, the result has two manifolds with bodies 1 and 3.
  for (int i = 1; i <= support.manifolds.Size(); ++i) {
    if (!support.manifolds[i]->IsATypeOf(YaxGeometryType::CellManifold)) continue;
    oManifolds.Append(static_cast<YaxCellManifold*>(support.manifolds[i]));
    // The body list may be shorter than the manifold list; a null then holds the place so that
    // later entries still line up.
    oBodies.Append(i <= support.manifoldBodies.Size() ? support.manifoldBodies[i] : nullptr);
  }
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetHelpPoint(int iIndex, YaxMathPoint& oPoint) const {
  // The index is tested before the flag, because the flag's array is read at the index less one.
  if (!HasSupport(iIndex) || !_hasHelpPoint[iIndex - 1]) return E_FAIL;
  oPoint = _helpPoints[iIndex - 1];
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetHelpPoint(int iIndex, const YaxMathPoint& iPoint) {
  if (!HasSupport(iIndex)) return Refuse("a help point needs a support at its index");
  if (!std::isfinite(iPoint.GetX()) || !std::isfinite(iPoint.GetY()) || !std::isfinite(iPoint.GetZ()))
    return Refuse("a help point must be finite");
  _helpPoints[iIndex - 1] = iPoint;
  _hasHelpPoint[iIndex - 1] = true;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::UnsetHelpPoint(int iIndex) {
  if (!HasSupport(iIndex) || !_hasHelpPoint[iIndex - 1]) return E_FAIL;
  // The coordinates stay in the array; clearing the flag is enough because GetHelpPoint reads it
  // first.
  _hasHelpPoint[iIndex - 1] = false;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetPermanentCellsSupport(YaxListPtrYaxCell& oCells,
                                                       YaxListPtrYaxBody& oBodies) const {
  if (_type != YaxRuxRelationEnum::FixConstraint) return E_FAIL;
  oCells = _permanentCells;
  oBodies = _permanentBodies;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetReferenceConstraint(YaxGMConstraint*& oReference) const {
  if (!_reference) return E_FAIL;
  oReference = _reference;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::GetOrientation(const int& iIndex, int& oOrientation) const {
  // An orientation of 0 means that none is set, and orientations have no meaning without a
  // reference constraint.
  if (!_reference || !HasSupport(iIndex) || _orientations[iIndex - 1] == 0) return E_FAIL;
  oOrientation = _orientations[iIndex - 1];
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetMaximum(double iMaximum) {
  if (!std::isfinite(iMaximum)) return Refuse("a limit must be finite");
  _maximum = iMaximum;
  _hasMaximum = true;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetMinimum(double iMinimum) {
  if (!std::isfinite(iMinimum)) return Refuse("a limit must be finite");
  _minimum = iMinimum;
  _hasMinimum = true;
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetConstraintMode(int iIndex) {
  if (iIndex != 0 && !HasSupport(iIndex))
    return Refuse("a reference support must be one of the constraint's");
  _constraintMode = iIndex;
  return S_OK;
}

// The bodies are taken from the cells themselves and not from the caller, so the two lists cannot
// disagree. Both are stored after the last cell has passed.
HRESULT YaxRuxLiveConstraint::SetPermanentCells(const YaxListPtrYaxCell& iCells) {
  if (_type != YaxRuxRelationEnum::FixConstraint) return Refuse("only a fix records permanent cells");
  YaxListPtrYaxBody bodies;
  for (YaxCell* cell : iCells) {
    if (!cell || !_services->CheckGeometry(cell) || !cell->IsATypeOf(YaxGeometryType::Cell))
      return Refuse("permanent cells must be cells of the services' factory");
    bodies.Append(cell->GetBody());
  }
  _permanentCells = iCells;
  _permanentBodies = bodies;
  _services->Accept();
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetName(std::string_view iName) {
  YaxUnicodeString name;
  // Passing this constraint as the owner lets it be given the name it already has. An empty name
  // is accepted and removes the present one.
  if (!_services->CheckName(iName, this, name)) return E_FAIL;
  _services->Rename(*this, name);
  _services->Accept();
  return S_OK;
}

// A null reference clears the link together with the orientations. Otherwise the reference must be
// a constraint of the same services, each support needs a non-zero orientation, and the chain of
// references must stay free of cycles.
HRESULT YaxRuxLiveConstraint::SetReferenceConstraint(YaxGMConstraint* iReference,
                                                     std::array<int, 3> iOrientations) {
  if (!iReference) {
    _reference = nullptr;
    _orientations = {};
    return S_OK;
  }
  // The pointer is looked up among the services' own relations before it is cast, so an equation,
  // or a constraint held elsewhere, is refused.
  YaxRuxLiveRelation* live = _services->FindLive(iReference);
  auto* reference = dynamic_cast<YaxRuxLiveConstraint*>(live);
  if (!reference) return Refuse("a reference constraint must be a constraint of the same services");
  for (int i = 1; i <= _supportCount; ++i)
    if (iOrientations[i - 1] == 0)
      return Refuse("each support needs a non-zero orientation against the reference");
  if (_services->ReferenceMakesCycle(*this, reference))
    return Refuse("reference constraints may not form a cycle");
  _reference = reference;
  // Slots beyond the support count are forced to 0 whatever was passed. With two supports,
  // orientations 1, -1, 1 are stored as 1, -1, 0.
  for (int i = 1; i <= kMaxSupports; ++i)
    _orientations[i - 1] = i <= _supportCount ? iOrientations[i - 1] : 0;
  _services->Accept();
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetDistanceExtrema(unsigned short iFirst, unsigned short iSecond) {
  // The values are unsigned, so the upper bound is the whole range test.
  if (iFirst > kFarthest || iSecond > kFarthest)
    return Refuse("an extremum is 0, 1 (nearest) or 2 (farthest)");
  SetProperty(kDistanceExtremum1, UShortValue(iFirst));
  SetProperty(kDistanceExtremum2, UShortValue(iSecond));
  return S_OK;
}

HRESULT YaxRuxLiveConstraint::SetAngularSector(unsigned short iSector) {
  if (iSector > kLastSector) return Refuse("an angular sector runs from 0 to 4");
  return SetProperty(kAngularSector, UShortValue(iSector));
}

// Equations.

HRESULT YaxRuxLiveEquation::GetText(YaxUnicodeString& oText) const {
  oText = _text;
  return S_OK;
}

HRESULT YaxRuxLiveEquation::SetText(const YaxUnicodeString& iText) {
  // The text is stored without being parsed, so success says nothing about whether it is a valid
  // equation.
  _text = iText;
  return S_OK;
}

HRESULT YaxRuxLiveEquation::GetConstraintFromName(const YaxUnicodeString& iName,
                                                  YaxGMRelation*& oRelation) const {
  YaxRuxLiveConstraint* constraint = _services->FindConstraint(iName.ConvertToUTF8());
  // An unknown name gives S_OK with a null relation, while the services' method of the same name
  // returns E_FAIL.
  oRelation = constraint ? &constraint->AsRelation() : nullptr;
  return S_OK;
}

// Match constraints.

HRESULT YaxRuxLiveMatchConstraint::GetMatchSupport(int iIndex, YaxBody*& oBody, double& oParameter) const {
  // The outputs are written only when a body is present, so after E_FAIL they hold what the caller
  // put there.
  if (iIndex < 1 || iIndex > 2 || !_bodies[iIndex - 1]) return E_FAIL;
  oBody = _bodies[iIndex - 1];
  oParameter = _parameters[iIndex - 1];
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::GetMatchValue(double& oValue) const {
  oValue = _matchValue;
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::GetContinuity(YaxRuxContinuity& oContinuity) const {
  oContinuity = _continuity;
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::SetMatchStatus(unsigned iStatus) {
  if (iStatus > YaxRuxContinuity::G2) return Refuse("a match status is a continuity type, 0 to 3");
  // Both contexts get the status at once; SetContextMatchStatus is the way to change one alone.
  _matchStatus = {iStatus, iStatus};
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::GetMatchStatus(unsigned& oStatus, YaxRuxContext iContext) const {
  oStatus = _matchStatus[ContextSlot(iContext)];
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::SetMatchValue(double iValue) {
  if (!std::isfinite(iValue)) return Refuse("a match value must be finite");
  _matchValue = iValue;
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::SetContinuity(const YaxRuxContinuity& iContinuity) {
  YaxRuxContinuity::ContinuityType type;
  double tolerance = 0.0;
  iContinuity.GetContinuityType(type);
  iContinuity.GetTolerance(tolerance);
  // The type and tolerance are passed through the setters of a fresh object, whose results serve
  // as the validity test. The stored continuity is replaced only when both succeed.
  YaxRuxContinuity checked;
  if (checked.SetContinuityType(type) != S_OK || checked.SetTolerance(tolerance) != S_OK)
    return Refuse("a continuity needs a known type and a finite, non-negative tolerance");
  _continuity = checked;
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::SetContextMatchStatus(YaxRuxContext iContext, unsigned iStatus) {
  if (iContext > YaxRuxWorkingContext) return Refuse("a context is 0 or 1");
  if (iStatus > YaxRuxContinuity::G2) return Refuse("a match status is a continuity type, 0 to 3");
  _matchStatus[iContext] = iStatus;
  return S_OK;
}

HRESULT YaxRuxLiveMatchConstraint::SetMatchSupport(int iIndex, YaxBody* iBody, double iParameter) {
  if (iIndex < 1 || iIndex > 2) return Refuse("a match support index is 1 or 2");
  // CheckGeometry refuses null, so it must stand before the type test. The body and its parameter
  // are stored together after the last check, so a pair is never half replaced.
  if (!_services->CheckGeometry(iBody) || !iBody->IsATypeOf(YaxGeometryType::Body))
    return Refuse("a match support is a body of the services' factory");
  if (!std::isfinite(iParameter)) return Refuse("a junction parameter must be finite");
  _bodies[iIndex - 1] = iBody;
  _parameters[iIndex - 1] = iParameter;
  return S_OK;
}

// Extends the base version by the match status, which the base does not know; without this call to
// the base, status and inactivity would stay uncommitted.
void YaxRuxLiveMatchConstraint::CommitContext() {
  YaxRuxLiveRelation::CommitContext();
  _matchStatus[0] = _matchStatus[1];
}

void YaxRuxLiveMatchConstraint::ResetContext() {
  YaxRuxLiveRelation::ResetContext();
  _matchStatus[1] = _matchStatus[0];
}

// Mirrors.

HRESULT YaxRuxLiveMirror::GetPlane(YaxMathPlane& oPlane) const {
  oPlane = _plane;
  return S_OK;
}

// Needs no mirror object, so the services can test a plane before they make one or use up an
// identifier.
bool YaxRuxLiveMirror::IsSoundPlane(const YaxMathPlane& iPlane) {
  const YaxMathPoint origin = iPlane.GetOrigin();
  const YaxMathVector normal = iPlane.GetNormal();
  for (double c : {origin.GetX(), origin.GetY(), origin.GetZ(), normal.GetX(), normal.GetY(), normal.GetZ()})
    if (!std::isfinite(c)) return false;
  // Two parallel directions span no plane and leave a null normal. Finiteness is tested first, so
  // no NaN reaches this test.
  return !normal.IsNull();
}

HRESULT YaxRuxLiveMirror::SetPlane(const YaxMathPlane& iPlane) {
  if (!IsSoundPlane(iPlane)) return Refuse("a mirror plane must be finite, with two independent directions");
  _plane = iPlane;
  return S_OK;
}
