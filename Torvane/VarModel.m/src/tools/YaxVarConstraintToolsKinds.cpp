// The constraint-kind queries of YaxVarConstraintTools: which relations a selection can carry.
#include <memory>
#include <vector>

#include "YaxBaseUnknown.h"
#include "YaxDRepNavigator.h"
#include "YaxManifold.h"
#include "YaxNoxOutput.h"
#include "YaxSoftwareConfiguration.h"
#include "YaxVarConstraintTools.h"
#include "YaxVarGeoTools.h"
#include "YaxVariationalSwitches.h"

namespace {

using Rux = YaxRuxRelationEnum;

// A configuration made for a call that was given none (the form without configuration).
using ConfigurationHandle = YaxCountedPtr<YaxSoftwareConfiguration>;
// The mode of a configuration made to be written from.
constexpr int kConfigurationToWrite = 2;

ConfigurationHandle DefaultConfiguration() {
  return ConfigurationHandle::Attach(YaxCreateSoftwareConfiguration(kConfigurationToWrite));
}

// The two ends of the range of types that may be looked up in the matrix. The partner search walks
// it and TypesOfTwo tests against it, so both depend on the enumeration's numbering between these
// two values.
constexpr int kFirstCanonicalType = static_cast<int>(YaxVarGeoType::Point);
constexpr int kLastCanonicalType = static_cast<int>(YaxVarGeoType::Unknown);

YaxVarSupportType AsContract(int iContract) { return static_cast<YaxVarSupportType>(iContract); }

// The type depends on the contract as well as on the geometry, so one geometry can be classified
// differently under another contract.
int TypeOf(const YaxGeometry* iGeometry, const YaxBody* iBody, int iContract) {
  return static_cast<int>(YaxVarGeoTools::GetCanonicity(iGeometry, iBody, AsContract(iContract)));
}

bool IsNone(int iType) { return iType == static_cast<int>(YaxVarGeoType::NoGeometry); }

// The relation types of the kinds that the matrix gives two types, in relation-type order.
constexpr Rux::RelType kKindRelations[] = {Rux::CoincidenceConstraint,      Rux::ParallelismConstraint,
                                           Rux::PerpendicularityConstraint, Rux::TangencyConstraint,
                                           Rux::AngularConstraint,          Rux::DistanceConstraint};

// The matrix gives a set of bits for a pair of types, and the relation has its own bit. For
// example, a set of binary 0110 contains the kind with bit 0010 but not the one with bit 1000.
bool HasKind(Rux::RelType iType, int iFirst, int iSecond) {
  return (YaxVarGeoTools::GetConstraintKinds(iFirst, iSecond) &
          YaxVarGeoTools::GetConstraintKindBit(iType)) != 0;
}

// A zero bit marks a relation that the matrix does not describe; HasKind would answer false for it
// with any pair.
bool IsKindRelation(Rux::RelType iType) { return YaxVarGeoTools::GetConstraintKindBit(iType) != 0; }

// Does some partner type give a single geometry of this type the kind?
bool HasKindWithSomePartner(Rux::RelType iType, int iSkin) {
  // An absent geometry is turned away before the matrix is consulted.
  if (IsNone(iSkin)) return false;
  for (int partner = kFirstCanonicalType; partner <= kLastCanonicalType; ++partner)
    if (HasKind(iType, iSkin, partner)) return true;
  return false;
}

// Decides for a geometry selected alone. The relations listed by name depend on the type under the
// given contract, and the remaining ones on whether a partner could complete them.
bool IsValidOnOne(Rux::RelType iType, const YaxGeometry* iGeometry, const YaxBody* iBody, int iContract) {
  const int type = TypeOf(iGeometry, iBody, iContract);
  using enum YaxVarGeoType;
  switch (iType) {
    // A fixing is accepted whatever the type is.
    case Rux::FixConstraint: return true;
    case Rux::SymmetryConstraint: return type == static_cast<int>(Plane);
    case Rux::RadiusConstraint: return type == static_cast<int>(Cylinder) || type == static_cast<int>(Sphere);
    case Rux::ApexAngleConstraint: return type == static_cast<int>(Cone);
    case Rux::MajorRadiusConstraint:
    case Rux::MinorRadiusConstraint: return type == static_cast<int>(Torus);
    default:
      // The type is taken again under the skin contract, so the contract passed in has no
      // influence on this branch.
      return IsKindRelation(iType) &&
             HasKindWithSomePartner(iType,
                                    TypeOf(iGeometry, iBody, static_cast<int>(YaxVarSupportType::Skin)));
  }
}

// Symmetry is settled by its own rule, two planes, before the matrix is asked; the other relations
// need two present geometries and their bit in the entry for the pair.
bool IsValidOnTwo(Rux::RelType iType, int iFirst, int iSecond) {
  if (iType == Rux::SymmetryConstraint)
    return iFirst == static_cast<int>(YaxVarGeoType::Plane) &&
           iSecond == static_cast<int>(YaxVarGeoType::Plane);
  return IsKindRelation(iType) && !IsNone(iFirst) && !IsNone(iSecond) && HasKind(iType, iFirst, iSecond);
}

// Two geometries symmetric about a plane: of one type, which has a mirror image of its own.
bool IsValidSymmetry(int iFirst, int iSecond, int iPlane) {
  using enum YaxVarGeoType;
  // Two points about a plane pass; a point and a line do not, nor do two general curves, although
  // their types are equal. Equality makes one test for absence enough for both.
  return iFirst == iSecond && iFirst != static_cast<int>(Curve) && iFirst != static_cast<int>(Surface) &&
         !IsNone(iFirst) && iPlane == static_cast<int>(Plane);
}

// The relations that one support can carry alone: a fixing, and its sizes.
void TypesOfOne(int iType, YaxRawCollint& oTypes) {
  using enum YaxVarGeoType;
  const auto append = [&](std::initializer_list<Rux::RelType> iTypes) {
    for (Rux::RelType type : iTypes) oTypes.Append(type);
  };
  // Types without a case, such as a general curve or surface, add nothing, so the list stays as it
  // was.
  switch (static_cast<YaxVarGeoType>(iType)) {
    case Point:
    case Line:
    case Plane: return append({Rux::FixConstraint});
    case Circle:
    case Cylinder:
    case Sphere: return append({Rux::FixConstraint, Rux::RadiusConstraint});
    case Cone: return append({Rux::FixConstraint, Rux::ApexAngleConstraint});
    case Torus: return append({Rux::FixConstraint, Rux::MajorRadiusConstraint, Rux::MinorRadiusConstraint});
    default: return;
  }
}

// Appends in the order of kKindRelations, whichever order the two geometries were selected in.
void TypesOfTwo(int iFirst, int iSecond, YaxRawCollint& oTypes) {
  // Types outside the range are stopped here, so the matrix is asked only about types between the
  // two limits.
  if (iFirst < kFirstCanonicalType || iFirst > kLastCanonicalType || iSecond < kFirstCanonicalType ||
      iSecond > kLastCanonicalType)
    return;
  for (Rux::RelType type : kKindRelations)
    if (HasKind(type, iFirst, iSecond)) oTypes.Append(type);
}

// The order of selection counts: the plane or the curve has to come third. Point, point, plane
// gives a symmetry, while plane, point, point gives nothing.
void TypesOfThree(const int iTypes[3], YaxRawCollint& oTypes) {
  using enum YaxVarGeoType;
  if (iTypes[0] == iTypes[1] && iTypes[2] == static_cast<int>(Plane)) {
    oTypes.Append(Rux::SymmetryConstraint);
  } else if (YaxVarSwitches().Mep_SupportCurvilinearLength && iTypes[0] == static_cast<int>(Point) &&
             iTypes[1] == static_cast<int>(Point) &&
             (iTypes[2] == static_cast<int>(Line) || iTypes[2] == static_cast<int>(Circle))) {
    // The length between two points along a curve.
    oTypes.Append(Rux::DistanceConstraint);
  }
}

// May the support carry a constraint? A navigator is made for it when the caller gave none.
bool PassesManifoldCheck(YaxSoftwareConfiguration* iConfiguration, YaxBody* iBody, YaxGeometry* iGeometry,
                         int iContract, YaxNavigatorBase* iNavigator) {
  // Owns the navigator made here and stays empty when the caller supplied one, so the caller's
  // navigator is not deleted. It is declared outside the branch because the check at the end still
  // uses the object.
  std::unique_ptr<YaxNavigatorBase> made;
  const YaxTopData topData(iConfiguration);
  if (!iNavigator) {
    // A body without a live body gets no navigator, and the check is then called with a null one.
    if (const YaxLiveBody* live = YaxLiveBody::GetLiveBody(iBody))
      made = std::make_unique<YaxDRepNavigator>(topData, live);
    iNavigator = made.get();
  }
  return YaxVarGeoTools::CheckManifoldType(iGeometry, iBody, AsContract(iContract), iNavigator,
                                           iConfiguration, YaxTrue);
}

}  // namespace

// The second and third geometries are optional, null meaning absent. Each one present must pass
// the manifold check before the types are compared, and the number present then selects the rule.
bool YaxVarConstraintTools::CheckInputValidity(YaxRuxRelationEnum::RelType iType, YaxBody* iBody1,
                                               YaxGeometry* iGeometry1, int iContract1, YaxBody* iBody2,
                                               YaxGeometry* iGeometry2, int iContract2, YaxBody* iBody3,
                                               YaxGeometry* iGeometry3, int iContract3) {
  const auto mayCarry = [](YaxGeometry* iGeometry, YaxBody* iBody, int iContract) {
    // No navigator or configuration is at hand in this query, so both are passed as null, unlike
    // in PassesManifoldCheck.
    return YaxVarGeoTools::CheckManifoldType(iGeometry, iBody, AsContract(iContract), nullptr, nullptr,
                                             YaxTrue);
  };
  if (!iGeometry1 || !mayCarry(iGeometry1, iBody1, iContract1)) return false;
  if (iGeometry2 && !mayCarry(iGeometry2, iBody2, iContract2)) return false;
  if (iGeometry3 && !mayCarry(iGeometry3, iBody3, iContract3)) return false;

  if (!iGeometry2 && !iGeometry3) return IsValidOnOne(iType, iGeometry1, iBody1, iContract1);
  if (!iGeometry2) return true;
  const int first = TypeOf(iGeometry1, iBody1, iContract1);
  const int second = TypeOf(iGeometry2, iBody2, iContract2);
  if (!iGeometry3) return IsValidOnTwo(iType, first, second);
  // Three geometries are accepted for a symmetry only, with the third as its plane.
  return iType == Rux::SymmetryConstraint &&
         IsValidSymmetry(first, second, TypeOf(iGeometry3, iBody3, iContract3));
}

void YaxVarConstraintTools::GetAvailableConstraintTypes(
    YaxSoftwareConfiguration* iConfiguration, const YaxListPtrYaxBody& iBodies,
    const YaxListPtrYaxGeometry& iGeometries, const YaxListValYaxBoolean& iSkipChecks,
    const YaxRawCollint& iContracts, YaxRawCollint& oTypes, YaxNavigatorBase** iNavigators) {
  // Cleared before any test, so each early return below leaves an empty list and no results of an
  // earlier call.
  oTypes.RemoveAll();
  const int count = iGeometries.Size();
  // All four lists are read at the same positions, so their sizes must agree; a mismatch is
  // reported on the output and yields no types.
  if (count != iContracts.Size() || iBodies.Size() != count || iSkipChecks.Size() != iBodies.Size()) {
    YaxNoxOutput::GetOut()
        << "YaxVarConstraintTools::GetAvailableConstraintTypes error : invalid size of input lists !"
        << "\n";
    return;
  }
  constexpr int kNone = static_cast<int>(YaxVarGeoType::NoGeometry);
  int types[3] = {kNone, kNone, kNone};
  int selected = 0;
  for (int position = 1; position <= count; ++position) {
    YaxGeometry* geometry = iGeometries[position];
    // Null geometries are passed over and the rest close up: geometry, null, geometry fills the
    // first two types and counts as a selection of two.
    if (!geometry) continue;
    // The array holds three types, but the count goes on beyond it, so that a selection of four
    // reaches the default case and gets no types.
    if (selected < 3) types[selected] = TypeOf(geometry, iBodies[position], iContracts[position]);
    ++selected;
    // Skipping concerns the manifold check alone; the geometry has already been typed and counted.
    if (iSkipChecks[position]) continue;
    // The array of navigators counts from 0 and the lists from 1. It is indexed by position in the
    // lists, null geometries included, so position 3 uses entry 2.
    YaxNavigatorBase* navigator = iNavigators ? iNavigators[position - 1] : nullptr;
    // One support that fails rules out the whole selection. The types are added only after the
    // loop, so the list is still empty at this point.
    if (!PassesManifoldCheck(iConfiguration, iBodies[position], geometry, iContracts[position], navigator))
      return;
  }
  switch (selected) {
    case 1: TypesOfOne(types[0], oTypes); return;
    case 2: TypesOfTwo(types[0], types[1], oTypes); return;
    case 3: TypesOfThree(types, oTypes); return;
    default: return;
  }
}

void YaxVarConstraintTools::GetAvailableConstraintTypes(const YaxListPtrYaxBody& iBodies,
                                                        const YaxListPtrYaxGeometry& iGeometries,
                                                        const YaxListValYaxBoolean& iSkipChecks,
                                                        const YaxRawCollint& iContracts,
                                                        YaxRawCollint& oTypes,
                                                        YaxNavigatorBase** iNavigators) {
  const ConfigurationHandle configuration = DefaultConfiguration();
  GetAvailableConstraintTypes(configuration.get(), iBodies, iGeometries, iSkipChecks, iContracts, oTypes,
                              iNavigators);
}

// Appends without clearing, so the caller supplies an empty list if it wants these contracts
// alone. GetAvailableContractCombinations uses the result as the choices for one position.
void YaxVarConstraintTools::GetSupportedContract(YaxBody* iBody, YaxGeometry* iGeometry,
                                                 YaxRawCollint& oContracts) {
  const auto append = [&](std::initializer_list<YaxVarSupportType> iContracts) {
    for (YaxVarSupportType contract : iContracts) oContracts.Append(static_cast<int>(contract));
  };
  using enum YaxVarSupportType;
  // The classification is made under the skin contract. The case labels come from another
  // enumeration than the one behind TypeOf, so the numeric values of the two have to agree.
  switch (TypeOf(iGeometry, iBody, static_cast<int>(Skin))) {
    case YaxTezGMGeoType_Circle:
    case YaxTezGMGeoType_Cone:
    case YaxTezGMGeoType_Torus: return append({Axis, Center, Skin});
    case YaxTezGMGeoType_Cylinder: return append({Axis, Skin});
    case YaxTezGMGeoType_Sphere: return append({Center, Skin});
    case YaxTezGMGeoType_Draft:
    case YaxTezGMGeoType_PatternAxis:
      // When the setting is zero these types get no contract at all, and
      // GetAvailableContractCombinations then returns false for a selection that contains one.
      if (GetCstOnDRepCharactElement() != 0) append({Direction});
      return;
    default: return append({Skin});
  }
}

YaxVarGeoType YaxVarConstraintTools::GetCanonicity(YaxGeometry* iGeometry, YaxBody* iBody, YaxBoolean iAxis,
                                                   YaxBoolean iCenter) {
  // The center takes precedence when both flags are set; with neither, the geometry is classified
  // by its skin.
  const YaxVarSupportType contract = iCenter ? YaxVarSupportType::Center
                                     : iAxis ? YaxVarSupportType::Axis
                                             : YaxVarSupportType::Skin;
  return YaxVarGeoTools::GetCanonicity(iGeometry, iBody, contract);
}
