// The live services: relations, names, references, walks and look-ups, states and the record.
#include <cmath>
#include <optional>
#include <unordered_set>

#include "LiveChain.h"
#include "LiveSupports.h"
#include "YaxBody.h"
#include "YaxDeclarativeContext.h"
#include "YaxGeoFactory.h"
#include "YaxMathStream.h"
#include "YaxNoxOutput.h"
#include "YaxRuxBaseServicesStreamUtilities.h"

namespace {
// The highest identifier given out by counting. After it the counter stands at 0xFFFFFFFF and
// further additions are refused; one more step would wrap to 0, which means no identifier.
constexpr YaxULONG32 kLastIdentifier = 0xFFFFFFFEu;

bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
// Letters of any script count as letters, as in the equation grammar; the replacement character
// marks bytes that were no UTF-8.
bool IsNameStart(char32_t c) { return IsAsciiLetter(c) || c == U'_' || (c >= 0x80 && c != 0xFFFD); }
// Digits and dots are allowed after the first character only, so L1.a passes while 1L and .a do
// not.
bool IsNamePart(char32_t c) { return IsNameStart(c) || IsDigit(c) || c == U'.'; }

// "pi" is the constant of the grammar, so a constraint of that name could never be referred to.
bool IsIdentifier(const YaxUnicodeString& iName) {
  // The test runs on whole code points, so a letter outside ASCII counts as one character. Only
  // the exact lower-case pi is reserved; Pi passes.
  const std::u32string& text = iName.Characters();
  if (text.empty() || !IsNameStart(text.front()) || text == U"pi") return false;
  for (char32_t c : text)
    if (!IsNamePart(c)) return false;
  return true;
}

// An object with several bases can have a different address through each of them. Going through
// the YaxGMRelation pointer everywhere gives Keep, FindLive, GetNextRelation and RemoveRelation
// the same key for the same relation.
const void* KeyOf(const YaxGMRelation* iRelation) { return iRelation; }
}  // namespace

// The factory may be null: equations and mirrors can still be added, while anything that takes
// geometry is refused by CheckGeometry. The context is created here so that there is one from the
// start.
YaxRuxLiveServices::YaxRuxLiveServices(YaxGeoFactory* iFactory)
    : _factory(iFactory),
      _context(YaxDeclarativeContext::YaxCreateDeclarativeContext(0, nullptr, iFactory)),
      _relationChain(std::make_unique<Chain<YaxRuxLiveRelation>>()),
      _groupChain(std::make_unique<Chain<YaxRuxLiveRigidGroup>>()),
      _publicationChain(std::make_unique<Chain<YaxRuxLivePublication>>()),
      _setChain(std::make_unique<Chain<YaxRuxLiveVolatileSet>>()) {}

// Gives up the reference to the context, whether it was created in the constructor or set later.
YaxRuxLiveServices::~YaxRuxLiveServices() { YaxRelease(_context); }

int YaxRuxLiveServices::GetRelationCount() const { return _relationChain->Size(); }

// Returns E_FAIL so that HRESULT methods can return the call directly. E_FAIL is not zero and
// would read as true, so bool methods write a comma and false after the call, and pointer methods
// a comma and nullptr.
HRESULT YaxRuxLiveServices::Refuse(std::string iReason) {
  _lastError = std::move(iReason);
  return E_FAIL;
}

// Null is tested first, so callers may read the object once this returns true. Ownership by the
// factory is the last test and needs the factory to exist.
bool YaxRuxLiveServices::CheckGeometry(const YaxGeometry* iGeometry) {
  if (!iGeometry) return Refuse("a geometry is null"), false;
  if (!_factory) return Refuse("these services have no factory, so they take no geometry"), false;
  if (!_factory->Owns(iGeometry)) return Refuse("the geometry belongs to another factory"), false;
  return true;
}

bool YaxRuxLiveServices::CheckBodies(const YaxListPtrYaxBody& iBodies) {
  // Remembers the bodies met so far, so that a repeat is found in one pass over the list.
  std::unordered_set<const YaxBody*> seen;
  for (int i = 1; i <= iBodies.Size(); ++i) {
    if (!CheckGeometry(iBodies[i])) return false;
    if (!iBodies[i]->IsATypeOf(YaxGeometryType::Body))
      return Refuse("a body list holds something else"), false;
    if (!seen.insert(iBodies[i]).second) return Refuse("a body list names a body twice"), false;
  }
  return true;
}

bool YaxRuxLiveServices::CheckName(std::string_view iName, const YaxRuxLiveConstraint* iOwner,
                                   YaxUnicodeString& oName) {
  // The converted name is written before any test, so after a false return it holds the refused
  // name and must not be used.
  oName = YaxUnicodeString(std::string(iName));
  // An empty name means no name. Any number of constraints may have none, so it skips the test for
  // uniqueness.
  if (iName.empty()) return true;
  if (!IsIdentifier(oName))
    return Refuse("\"" + std::string(iName) + "\" is no identifier of the equations"), false;
  const auto found = _byName.find(oName);
  // A name found under its own owner is no conflict; a null owner, as for a new constraint, makes
  // any holder of the name one.
  if (found != _byName.end() && found->second != iOwner)
    return Refuse("the name \"" + std::string(iName) + "\" is taken"), false;
  return true;
}

// Keeps the name index and the constraint's own name in agreement. It tests nothing, so CheckName
// has to come first, or another constraint's entry would be taken over.
void YaxRuxLiveServices::Rename(YaxRuxLiveConstraint& ioConstraint, const YaxUnicodeString& iName) {
  // The old entry is erased while the constraint still holds the old name, since that name is the
  // key.
  if (!ioConstraint._name.IsEmpty()) _byName.erase(ioConstraint._name);
  ioConstraint._name = iName;
  if (!iName.IsEmpty()) _byName[iName] = &ioConstraint;
}

// Follows the references from the proposed one onward. If A refers to B and B to C, giving C the
// reference A visits A, B and C and reports a cycle. The walk ends because SetReferenceConstraint
// asks this before it stores a link.
bool YaxRuxLiveServices::ReferenceMakesCycle(const YaxRuxLiveConstraint& iConstraint,
                                             const YaxRuxLiveConstraint* iReference) const {
  for (const YaxRuxLiveConstraint* at = iReference; at; at = at->_reference)
    if (at == &iConstraint) return true;
  return false;
}

// A wanted 0 takes the next free number; another value is taken as it is and pushes the counter
// past it. With the counter at 5, a wanted 9 gives 9 and moves it to 10, while a wanted 3 gives 3
// and leaves it at 5.
YaxULONG32 YaxRuxLiveServices::TakeRelationId(YaxULONG32 iWanted) {
  const YaxULONG32 id = iWanted ? iWanted : _nextRelationId;
  if (id >= _nextRelationId) _nextRelationId = id + 1;
  return id;
}

// Groups count apart from relations, so a group and a relation may have the same number.
YaxULONG32 YaxRuxLiveServices::TakeGroupId(YaxULONG32 iWanted) {
  const YaxULONG32 id = iWanted ? iWanted : _nextGroupId;
  if (id >= _nextGroupId) _nextGroupId = id + 1;
  return id;
}

// Hands a finished relation to the chain, which owns it from then on. The body of this template
// stands in this file, so the instantiations at its end are what other files can link to.
template <class T>
T* YaxRuxLiveServices::Keep(std::unique_ptr<T> iRelation) {
  T* relation = iRelation.get();
  // Pointer and key are taken before the move, after which the unique_ptr is empty; the object
  // itself stays at its address.
  const void* key = KeyOf(&relation->AsRelation());
  _relationChain->Add(std::move(iRelation), key, relation->_id);
  Accept();
  return relation;
}

// Turns the caller's supports into stored data, one entry for each in the same order. A failure
// can leave the output partly filled, so callers pass a local vector and copy from it after
// success.
bool YaxRuxLiveServices::ResolveSupports(const Supports& iGiven, std::vector<YaxRuxSupportData>& oData) {
  if (iGiven.empty() || iGiven.size() > YaxRuxLiveConstraint::kMaxSupports)
    return Refuse("a constraint has one to three supports"), false;
  oData.assign(iGiven.size(), {});
  for (std::size_t i = 0; i < iGiven.size(); ++i) {
    if (!CheckGeometry(iGiven[i].geometry)) return false;
    // A support may come without a body, so a null body is accepted here, unlike a null geometry.
    if (iGiven[i].body && !CheckGeometry(iGiven[i].body)) return false;
    std::string error;
    if (!YaxRuxBuildSupport(iGiven[i], oData[i], error)) return Refuse(error), false;
  }
  return true;
}

// Builds the constraint without any checks, so the type, value, name and supports must have been
// tested before. An identifier of 0 asks for the next free one.
YaxRuxLiveConstraint* YaxRuxLiveServices::MakeConstraint(RelType iType,
                                                         std::vector<YaxRuxSupportData> iSupports,
                                                         double iValue, const YaxUnicodeString& iName,
                                                         YaxULONG32 iId) {
  auto constraint =
      std::unique_ptr<YaxRuxLiveConstraint>(new YaxRuxLiveConstraint(*this, TakeRelationId(iId), iType));
  constraint->_value = iValue;
  constraint->_supportCount = static_cast<int>(iSupports.size());
  for (std::size_t i = 0; i < iSupports.size(); ++i) constraint->_supports[i] = std::move(iSupports[i]);
  // A fix starts with the cells of its support as its permanent cells; SetPermanentCells can
  // replace them later.
  if (iType == YaxRuxRelationEnum::FixConstraint && !iSupports.empty())
    YaxRuxSupportCells(constraint->_supports[0], constraint->_permanentCells, constraint->_permanentBodies);
  // Without a property object a distance gets no help points.
  constraint->SetDefaultProperties();
  Rename(*constraint, iName);
  return Keep(std::move(constraint));
}

// Everything that can be refused is tested before MakeConstraint takes an identifier or registers
// the name, so a refusal leaves no trace but the last error. The number of supports is held to one
// to three, whatever the type.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddConstraint(RelType iType, const Supports& iSupports,
                                                        double iValue, std::string_view iName) {
  if (!YaxRuxRelationEnum::IsConstraintType(iType)) return Refuse("not a constraint type"), nullptr;
  if (!std::isfinite(iValue)) return Refuse("a constraint value must be finite"), nullptr;
  YaxUnicodeString name;
  if (!CheckName(iName, nullptr, name)) return nullptr;
  if (_nextRelationId > kLastIdentifier) return Refuse("no relation identifier is left"), nullptr;
  std::vector<YaxRuxSupportData> supports;
  if (!ResolveSupports(iSupports, supports)) return nullptr;
  return MakeConstraint(iType, std::move(supports), iValue, name, 0);
}

// The shorthands from here to AddMinorRadius only choose the type and line up the supports; the
// checks are those of AddConstraint. Types without a dimension pass the value 0.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddFix(const YaxRuxSupportOf& iSupport, std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::FixConstraint, {iSupport}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddCoincidence(const YaxRuxSupportOf& iFirst,
                                                         const YaxRuxSupportOf& iSecond,
                                                         std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::CoincidenceConstraint, {iFirst, iSecond}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddParallelism(const YaxRuxSupportOf& iFirst,
                                                         const YaxRuxSupportOf& iSecond,
                                                         std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::ParallelismConstraint, {iFirst, iSecond}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddPerpendicularity(const YaxRuxSupportOf& iFirst,
                                                              const YaxRuxSupportOf& iSecond,
                                                              std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::PerpendicularityConstraint, {iFirst, iSecond}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddTangency(const YaxRuxSupportOf& iFirst,
                                                      const YaxRuxSupportOf& iSecond,
                                                      std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::TangencyConstraint, {iFirst, iSecond}, 0.0, iName);
}
// The plane goes in as the third support, after the two elements it relates, and callers of the
// general form must keep that order.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddSymmetry(const YaxRuxSupportOf& iFirst,
                                                      const YaxRuxSupportOf& iSecond,
                                                      const YaxRuxSupportOf& iPlane, std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::SymmetryConstraint, {iFirst, iSecond, iPlane}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddMiddle(const YaxRuxSupportOf& iFirst,
                                                    const YaxRuxSupportOf& iSecond, std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::MiddleConstraint, {iFirst, iSecond}, 0.0, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddAngle(const YaxRuxSupportOf& iFirst,
                                                   const YaxRuxSupportOf& iSecond, double iAngle,
                                                   std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::AngularConstraint, {iFirst, iSecond}, iAngle, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddDistance(const YaxRuxSupportOf& iFirst,
                                                      const YaxRuxSupportOf& iSecond, double iDistance,
                                                      std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::DistanceConstraint, {iFirst, iSecond}, iDistance, iName);
}
// Has the same type as AddDistance; only the third support sets the two apart.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddDistanceAlong(const YaxRuxSupportOf& iFirst,
                                                           const YaxRuxSupportOf& iSecond,
                                                           const YaxRuxSupportOf& iAlong, double iDistance,
                                                           std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::DistanceConstraint, {iFirst, iSecond, iAlong}, iDistance, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddLength(const YaxRuxSupportOf& iFirst,
                                                    const YaxRuxSupportOf& iSecond, double iLength,
                                                    std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::LengthConstraint, {iFirst, iSecond}, iLength, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                                    std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::RadiusConstraint, {iSupport}, iRadius, iName);
}
// The half angle is stored as given, so a caller who has the full opening must halve it first.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddApexAngle(const YaxRuxSupportOf& iSupport, double iHalfAngle,
                                                       std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::ApexAngleConstraint, {iSupport}, iHalfAngle, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddMajorRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                                         std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::MajorRadiusConstraint, {iSupport}, iRadius, iName);
}
YaxRuxLiveConstraint* YaxRuxLiveServices::AddMinorRadius(const YaxRuxSupportOf& iSupport, double iRadius,
                                                         std::string_view iName) {
  return AddConstraint(YaxRuxRelationEnum::MinorRadiusConstraint, {iSupport}, iRadius, iName);
}

// Takes fixed arrays of three, in which the first null geometry ends the list. Without any
// geometry the empty list is refused further down, in ResolveSupports.
YaxRuxLiveConstraint* YaxRuxLiveServices::AddAutomaticConstraint(RelType iType,
                                                                 YaxGeometry* const iGeometries[3],
                                                                 YaxBody* const iBodies[3],
                                                                 const unsigned iLabels[3], double iValue) {
  Supports supports;
  int count = 0;
  while (count < YaxRuxLiveConstraint::kMaxSupports && iGeometries[count]) ++count;
  // Looks for geometry after the first null. An array holding A, null, B counts one support and
  // then finds B in the third place, so it is refused rather than cut short.
  for (int i = count; i < YaxRuxLiveConstraint::kMaxSupports; ++i)
    if (iGeometries[i]) return Refuse("supports sit at 1 to n without gaps"), nullptr;
  for (int i = 0; i < count; ++i) {
    // The label arrives as a plain number and is tested before the cast, so no value beyond the
    // last label becomes an enumerator. Labels of empty places are not read.
    if (iLabels[i] > kLastRuxLabel) return Refuse("unknown support label"), nullptr;
    supports.emplace_back(iGeometries[i], static_cast<RuxLabelType>(iLabels[i]), iBodies[i]);
  }
  return AddConstraint(iType, supports, iValue);
}

// The text is not parsed here. Its identifier comes from the same count as those of constraints,
// matches and mirrors.
YaxRuxLiveEquation* YaxRuxLiveServices::AddEquation(const YaxUnicodeString& iText) {
  if (_nextRelationId > kLastIdentifier) return Refuse("no relation identifier is left"), nullptr;
  auto equation = std::unique_ptr<YaxRuxLiveEquation>(new YaxRuxLiveEquation(*this, TakeRelationId(0)));
  equation->_text = iText;
  return Keep(std::move(equation));
}

YaxRuxLiveMatchConstraint* YaxRuxLiveServices::AddMatch(YaxBody* iFirst, double iFirstParameter,
                                                        YaxBody* iSecond, double iSecondParameter,
                                                        const YaxRuxContinuity& iContinuity) {
  for (YaxBody* body : {iFirst, iSecond}) {
    // Refuses a null body before its type is read.
    if (!CheckGeometry(body)) return nullptr;
    if (!body->IsATypeOf(YaxGeometryType::Body)) return Refuse("a match joins two bodies"), nullptr;
  }
  if (!std::isfinite(iFirstParameter) || !std::isfinite(iSecondParameter))
    return Refuse("a junction parameter must be finite"), nullptr;
  if (_nextRelationId > kLastIdentifier) return Refuse("no relation identifier is left"), nullptr;
  auto match =
      std::unique_ptr<YaxRuxLiveMatchConstraint>(new YaxRuxLiveMatchConstraint(*this, TakeRelationId(0)));
  // Reuses the setter's tests of type and tolerance; on refusal the match is destroyed here
  // without having reached the chain.
  if (match->SetContinuity(iContinuity) != S_OK) return nullptr;
  match->_bodies = {iFirst, iSecond};
  match->_parameters = {iFirstParameter, iSecondParameter};
  return Keep(std::move(match));
}

YaxRuxLiveMirror* YaxRuxLiveServices::AddMirror(const YaxMathPlane& iPlane) {
  if (!YaxRuxLiveMirror::IsSoundPlane(iPlane))
    return Refuse("a mirror plane must be finite, with two independent directions"), nullptr;
  if (_nextRelationId > kLastIdentifier) return Refuse("no relation identifier is left"), nullptr;
  return Keep(std::unique_ptr<YaxRuxLiveMirror>(new YaxRuxLiveMirror(*this, TakeRelationId(0), iPlane)));
}

// Adds a mirror only when none lies in the same plane yet. Both outcomes give S_OK, so the result
// does not tell whether a mirror was added.
HRESULT YaxRuxLiveServices::AddMirrorPlane(const YaxMathPlane& iPlane) {
  // Without a factory, the default tolerances of one.
  std::optional<YaxGeoFactory> defaults;
  // The default factory lives in the optional above, which keeps this reference valid to the end
  // of the method.
  const YaxGeoFactory& tolerances = _factory ? *_factory : defaults.emplace();
  const double resolution = tolerances.GetResolution();
  const double angular = tolerances.GetAngularTolerance();
  const YaxMathVector normal = iPlane.GetNormal();
  bool found = false;
  _relationChain->ForEach([&](YaxRuxLiveRelation& iRelation) {
    const auto* mirror = dynamic_cast<const YaxRuxLiveMirror*>(&iRelation);
    // ForEach visits all relations, so this test keeps a later mirror from overwriting a match
    // already found.
    if (!mirror || found) return;
    // The same plane, whichever way its normal points.
    const YaxMathVector other = mirror->_plane.GetNormal();
    // The cross product of parallel normals vanishes for either sense: (0,0,1) and (0,0,-1) give
    // length 0. Parallel planes can still lie apart, so the given origin must also be within the
    // resolution of the mirror's plane.
    found =
        normal.Cross(other).Norm() <= angular && mirror->_plane.DistanceTo(iPlane.GetOrigin()) <= resolution;
  });
  if (found) return S_OK;
  return AddMirror(iPlane) ? S_OK : E_FAIL;
}

// The new supports are resolved before the old ones are touched, so a refusal keeps the constraint
// whole. Help points in places that stay in use are kept.
HRESULT YaxRuxLiveServices::SetSupports(YaxRuxLiveConstraint* iConstraint, const Supports& iSupports) {
  if (!FindLive(iConstraint)) return Refuse("the constraint is not one of these services");
  std::vector<YaxRuxSupportData> supports;
  if (!ResolveSupports(iSupports, supports)) return E_FAIL;
  const int count = static_cast<int>(supports.size());
  for (int i = 0; i < YaxRuxLiveConstraint::kMaxSupports; ++i) {
    iConstraint->_supports[i] = i < count ? std::move(supports[i]) : YaxRuxSupportData{};
    // Places beyond the new count lose their help point and orientation, or these would come back
    // when a support is added there later.
    if (i >= count) {
      iConstraint->_hasHelpPoint[i] = false;
      iConstraint->_orientations[i] = 0;
    } else if (iConstraint->_reference && iConstraint->_orientations[i] == 0) {
      // With a reference constraint each support needs a non-zero orientation, so a newly used
      // place gets 1. Going from one support to two leaves the first orientation alone and sets
      // the second to 1.
      iConstraint->_orientations[i] = 1;
    }
  }
  iConstraint->_supportCount = count;
  // The mode names a support by its index; if it was 3 and two supports remain, it falls back to
  // 0, which names none.
  if (iConstraint->_constraintMode > count) iConstraint->_constraintMode = 0;
  Accept();
  return S_OK;
}

// Leads from the public interface to the live object behind it, and doubles as the test of whether
// a relation belongs to these services.
YaxRuxLiveRelation* YaxRuxLiveServices::FindLive(const YaxGMRelation* iRelation) const {
  return _relationChain->Find(KeyOf(iRelation));
}

YaxRuxLiveConstraint* YaxRuxLiveServices::FindConstraint(std::string_view iName) const {
  // Constraints without a name are not found by an empty one, because Rename stores no empty key.
  const auto found = _byName.find(YaxUnicodeString(std::string(iName)));
  return found == _byName.end() ? nullptr : found->second;
}

// Clears all links to the relation before it goes: references held by other constraints,
// publications and the name index. The removal from the chain comes last because the steps before
// it still use the object.
HRESULT YaxRuxLiveServices::RemoveRelation(YaxGMRelation* iRelation) {
  YaxRuxLiveRelation* live = FindLive(iRelation);
  if (!live) return Refuse("the relation is not one of these services");
  _relationChain->ForEach([&](YaxRuxLiveRelation& iOther) {
    auto* constraint = dynamic_cast<YaxRuxLiveConstraint*>(&iOther);
    if (constraint && constraint->_reference == live) {
      constraint->_reference = nullptr;
      // Orientations count only against a reference, so they are cleared with it, as
      // SetReferenceConstraint does for null.
      constraint->_orientations = {};
    }
  });
  _publicationChain->ForEach([&](YaxRuxLivePublication& iPublication) {
    // The publication survives with a null relation and has to be removed by itself if it is no
    // longer wanted.
    if (iPublication._relation == iRelation) iPublication._relation = nullptr;
  });
  // Without this the name would stay taken and lead to an object that is gone.
  if (auto* constraint = dynamic_cast<YaxRuxLiveConstraint*>(live)) Rename(*constraint, {});
  _relationChain->Remove(KeyOf(iRelation));
  Accept();
  return S_OK;
}

// Moves the working state of all relations into the committed slot; supports, values and names
// have a single state and are not affected.
void YaxRuxLiveServices::Commit() {
  _relationChain->ForEach([](YaxRuxLiveRelation& iRelation) { iRelation.CommitContext(); });
}

void YaxRuxLiveServices::ResetWorkingState() {
  _relationChain->ForEach([](YaxRuxLiveRelation& iRelation) { iRelation.ResetContext(); });
}

// Walks and look-ups.

HRESULT YaxRuxLiveServices::GetNextRelation(YaxGMRelation*& ioRelation) {
  // The argument is both the position and the result: the relation passed in is replaced by the
  // one after it. At the end it becomes null with E_FAIL, which is how a loop knows to stop. The
  // walks below follow the same pattern.
  YaxRuxLiveRelation* next = _relationChain->Next(KeyOf(ioRelation));
  ioRelation = next ? &next->AsRelation() : nullptr;
  return next ? S_OK : E_FAIL;
}

HRESULT YaxRuxLiveServices::GetNextRigidGroup(YaxGMRigidGroup*& ioGroup) {
  YaxRuxLiveRigidGroup* next = _groupChain->Next(ioGroup);
  ioGroup = next;
  return next ? S_OK : E_FAIL;
}

HRESULT YaxRuxLiveServices::GetNextPublication(YaxGMPublication*& ioPublication) {
  YaxRuxLivePublication* next = _publicationChain->Next(ioPublication);
  ioPublication = next;
  return next ? S_OK : E_FAIL;
}

HRESULT YaxRuxLiveServices::GetNextVolatileSet(YaxGMVolatileSetOfObjects*& ioSet) {
  YaxRuxLiveVolatileSet* next = _setChain->Next(ioSet);
  ioSet = next;
  return next ? S_OK : E_FAIL;
}

HRESULT YaxRuxLiveServices::GetRelationFromID(YaxULONG32 iId, YaxGMRelation*& oRelation) {
  if (iId == 0) return E_FAIL;
  // An identifier that is not in use gives S_OK and leaves the output untouched, so callers should
  // set it to null before the call. Only the identifier 0 fails.
  if (YaxRuxLiveRelation* found = _relationChain->FindId(iId)) oRelation = &found->AsRelation();
  return S_OK;
}

HRESULT YaxRuxLiveServices::GetRigidGroupFromID(YaxULONG32 iId, YaxGMRigidGroup*& oGroup) {
  if (iId == 0) return E_FAIL;
  // Behaves as the look-up of relations does: an unknown number still gives S_OK with the output
  // unchanged.
  if (YaxRuxLiveRigidGroup* found = _groupChain->FindId(iId)) oGroup = found;
  return S_OK;
}

HRESULT YaxRuxLiveServices::GetConstraintFromName(const YaxUnicodeString& iName, YaxGMRelation*& oRelation) {
  const auto found = _byName.find(iName);
  // Unlike the look-ups by identifier, an unknown or empty name fails.
  if (iName.IsEmpty() || found == _byName.end()) return E_FAIL;
  oRelation = &found->second->AsRelation();
  return S_OK;
}

HRESULT YaxRuxLiveServices::GetAllCurrentBodies(YaxListPtrYaxBody& oBodies) {
  oBodies = _currentBodies;
  return S_OK;
}

HRESULT YaxRuxLiveServices::GetFixBodies(YaxListPtrYaxBody& oBodies) {
  oBodies = _fixBodies;
  return S_OK;
}

HRESULT YaxRuxLiveServices::SetCurrentBodies(const YaxListPtrYaxBody& iBodies) {
  // The list is checked as a whole and then replaces the former one in the caller's order; an
  // empty list passes and clears it.
  if (!CheckBodies(iBodies)) return E_FAIL;
  _currentBodies = iBodies;
  Accept();
  return S_OK;
}

HRESULT YaxRuxLiveServices::SetFixBodies(const YaxListPtrYaxBody& iBodies) {
  if (!CheckBodies(iBodies)) return E_FAIL;
  _fixBodies = iBodies;
  Accept();
  return S_OK;
}

HRESULT YaxRuxLiveServices::GetDeclarativeContext(YaxDeclarativeContext*& oContext) {
  // The pointer is lent without an added reference, so a caller that keeps it beyond the next
  // SetDeclarativeContext must add its own.
  oContext = _context;
  return S_OK;
}

HRESULT YaxRuxLiveServices::SetDeclarativeContext(YaxDeclarativeContext* iContext) {
  if (!iContext) return Refuse("the services always hold a declarative context");
  // The new reference is taken before the old one is released. If the same context is set again,
  // releasing first could destroy it before it is stored.
  iContext->AddRef();
  YaxRelease(_context);
  _context = iContext;
  Accept();
  return S_OK;
}

HRESULT YaxRuxLiveServices::PrintName(YaxNoxOutput& ioOutput) {
  ioOutput << _name;
  return S_OK;
}

HRESULT YaxRuxLiveServices::StreamBaseServices(YaxMathStream& ioStream) {
  return YaxRuxBaseServicesStreamUtilities::StreamRuxWithoutGN(*this, ioStream);
}

// The record reader keeps relations of every kind.
template YaxRuxLiveEquation* YaxRuxLiveServices::Keep(std::unique_ptr<YaxRuxLiveEquation>);
template YaxRuxLiveMatchConstraint* YaxRuxLiveServices::Keep(std::unique_ptr<YaxRuxLiveMatchConstraint>);
template YaxRuxLiveMirror* YaxRuxLiveServices::Keep(std::unique_ptr<YaxRuxLiveMirror>);
