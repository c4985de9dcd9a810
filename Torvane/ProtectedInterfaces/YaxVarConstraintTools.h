// Which constraints a selection of supports can carry, and what such a constraint would be.
//
// A support is three parallel items: a body, a geometry of it and a contract (0 skin, 1 Axis,
// 2 Center, 3 direction), given as parallel lists. Skip-check flags, one per support, skip the test
// that a geometry may carry a constraint at all.
//
// The kind queries (CheckInputValidity, GetAvailableConstraintTypes, GetSupportedContract,
// GetCanonicity) read only the constraint-kind matrix and the geometry. The computations (contract
// combinations, satisfaction, help points, dimensions, extremum types) build a temporary
// constraints tools operator, run it through the operator machinery, so that the call can be
// recorded, and delete it; their failures are a false answer with the outputs untouched.
//
// Every operation that takes a configuration first also exists without it, on a new default
// configuration. Nothing is kept between calls. The array of combinations is the caller's (delete[]).
#pragma once

#include "TorvaneExport.h"
#include "YaxList.h"
#include "YaxMathLists.h"
#include "YaxRuxRelationEnum.h"
#include "YaxTopologyTypes.h"
#include "YaxVariationalTypes.h"

class YaxNavigatorBase;

class TORVANE_API YaxVarConstraintTools {
 public:
  YaxVarConstraintTools() = delete;

  // ---- Kinds

  // Could a relation of this type stand between these supports? The second and third geometries may
  // be null; every given support must be able to carry a constraint.
  static bool CheckInputValidity(YaxRuxRelationEnum::RelType iType, YaxBody* iBody1, YaxGeometry* iGeometry1,
                                 int iContract1, YaxBody* iBody2, YaxGeometry* iGeometry2, int iContract2,
                                 YaxBody* iBody3, YaxGeometry* iGeometry3, int iContract3);

  // The relation types available between the selected supports, in relation-type order; empty when
  // a support may carry no constraint or the lists differ in length (the latter is reported on the
  // platform output). iNavigators, one per position, saves making a navigator per support.
  static void GetAvailableConstraintTypes(YaxSoftwareConfiguration* iConfiguration,
                                          const YaxListPtrYaxBody& iBodies,
                                          const YaxListPtrYaxGeometry& iGeometries,
                                          const YaxListValYaxBoolean& iSkipChecks,
                                          const YaxRawCollint& iContracts, YaxRawCollint& oTypes,
                                          YaxNavigatorBase** iNavigators = nullptr);
  static void GetAvailableConstraintTypes(const YaxListPtrYaxBody& iBodies,
                                          const YaxListPtrYaxGeometry& iGeometries,
                                          const YaxListValYaxBoolean& iSkipChecks,
                                          const YaxRawCollint& iContracts, YaxRawCollint& oTypes,
                                          YaxNavigatorBase** iNavigators = nullptr);

  // Appends the contracts that the geometry offers, the most specific first.
  static void GetSupportedContract(YaxBody* iBody, YaxGeometry* iGeometry, YaxRawCollint& oContracts);

  // The canonical type under the Center contract when iCenter is set, else under Axis when iAxis is.
  static YaxVarGeoType GetCanonicity(YaxGeometry* iGeometry, YaxBody* iBody, YaxBoolean iAxis,
                                     YaxBoolean iCenter);

  // ---- Computations through the constraints tools operator

  // The contract combinations under which the relation fits the supports, best first (skins cost
  // most, the natural contract of the kind least, a discrepancy of 1 tolerance or more adds 100).
  // When the answer is true, oCombinations is new[] with oCount entries (null for none).
  static bool GetAvailableContractCombinations(YaxSoftwareConfiguration* iConfiguration,
                                               const YaxListPtrYaxBody& iBodies,
                                               const YaxListPtrYaxGeometry& iGeometries,
                                               const YaxListValYaxBoolean& iSkipChecks,
                                               YaxRuxRelationEnum::RelType iType,
                                               YaxRawCollint*& oCombinations, int& oCount);
  static bool GetAvailableContractCombinations(const YaxListPtrYaxBody& iBodies,
                                               const YaxListPtrYaxGeometry& iGeometries,
                                               const YaxListValYaxBoolean& iSkipChecks,
                                               YaxRuxRelationEnum::RelType iType,
                                               YaxRawCollint*& oCombinations, int& oCount);

  // Does the relation hold between the supports as they are? oValue is its measured value (the
  // relation's convention), oSector the angular sector of an angle.
  static bool IsConstraintSatisfied(YaxSoftwareConfiguration* iConfiguration,
                                    YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
                                    const YaxListPtrYaxGeometry& iGeometries,
                                    const YaxListValYaxBoolean& iSkipChecks, const YaxRawCollint& iContracts,
                                    double& oValue, int& oSector);
  static bool IsConstraintSatisfied(YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
                                    const YaxListPtrYaxGeometry& iGeometries,
                                    const YaxListValYaxBoolean& iSkipChecks, const YaxRawCollint& iContracts,
                                    double& oValue, int& oSector);
  // Without skip-check flags: every support is checked.
  static bool IsConstraintSatisfied(YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
                                    const YaxListPtrYaxGeometry& iGeometries, const YaxRawCollint& iContracts,
                                    double& oValue, int& oSector);

  // The value and the help points of the relation, with iExtremumTypes (YaxVarDistanceMode per
  // support) choosing among several distances.
  static bool ComputeHelpPoints(YaxSoftwareConfiguration* iConfiguration, YaxRuxRelationEnum::RelType iType,
                                const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
                                const YaxRawCollint& iContracts, const YaxRawCollint& iExtremumTypes,
                                double& oValue, YaxListValYaxBoolean& oHelpPointFlags,
                                YaxListValYaxMathPoint& oHelpPoints);
  static bool ComputeHelpPoints(YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
                                const YaxListPtrYaxGeometry& iGeometries, const YaxRawCollint& iContracts,
                                const YaxRawCollint& iExtremumTypes, double& oValue,
                                YaxListValYaxBoolean& oHelpPointFlags, YaxListValYaxMathPoint& oHelpPoints);

  // The same with the skip-check flags, and whether the relation already holds.
  static bool ComputeDimensionAndHelpPoints(
      YaxSoftwareConfiguration* iConfiguration, YaxRuxRelationEnum::RelType iType,
      const YaxListPtrYaxBody& iBodies, const YaxListPtrYaxGeometry& iGeometries,
      const YaxRawCollint& iContracts, const YaxListValYaxBoolean& iSkipChecks,
      const YaxRawCollint& iExtremumTypes, double& oValue, YaxListValYaxBoolean& oHelpPointFlags,
      YaxListValYaxMathPoint& oHelpPoints, YaxBoolean& oSatisfied);
  static bool ComputeDimensionAndHelpPoints(
      YaxRuxRelationEnum::RelType iType, const YaxListPtrYaxBody& iBodies,
      const YaxListPtrYaxGeometry& iGeometries, const YaxRawCollint& iContracts,
      const YaxListValYaxBoolean& iSkipChecks, const YaxRawCollint& iExtremumTypes, double& oValue,
      YaxListValYaxBoolean& oHelpPointFlags, YaxListValYaxMathPoint& oHelpPoints, YaxBoolean& oSatisfied);

  // Which extremum (YaxVarDistanceMode per support) the help points of a distance realise.
  static bool SpecifyHelpPointsExtremaTypeForDistance(YaxSoftwareConfiguration* iConfiguration,
                                                      const YaxListPtrYaxBody& iBodies,
                                                      const YaxListPtrYaxGeometry& iGeometries,
                                                      const YaxRawCollint& iContracts, double iDistance,
                                                      const YaxListValYaxMathPoint& iHelpPoints,
                                                      YaxRawCollint& oExtremumTypes);
  static bool SpecifyHelpPointsExtremaTypeForDistance(const YaxListPtrYaxBody& iBodies,
                                                      const YaxListPtrYaxGeometry& iGeometries,
                                                      const YaxRawCollint& iContracts, double iDistance,
                                                      const YaxListValYaxMathPoint& iHelpPoints,
                                                      YaxRawCollint& oExtremumTypes);
};
