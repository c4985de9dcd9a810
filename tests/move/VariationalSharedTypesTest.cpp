/*
 * Checks that the name tables and the soft-kind test agree with the enums they are indexed by.
 * Static asserts tie table sizes to the last enum values at compile time. The tests then look up
 * names by number, including numbers with no name, and try the soft test on every kind.
 */
#include <gtest/gtest.h>

#include "VarTezEntity.h"
#include "YaxVariationalLists.h"
#include "YaxVariationalTypes.h"
#include "entities/YaxVarEntity.h"

namespace {

namespace Names = YaxVariationalNames;

// Numbers index the tables from 0, so each needs one entry more than its last value.
static_assert(Names::kRelationTypes.size() == YaxRuxRelationEnum::kLastRelationType + 1);
static_assert(Names::kDiagnosisStates.size() == YaxRuxRelationEnum::kLastStatus + 1);
static_assert(Names::kGroupTraceTypes.size() == kLastVariationalGroupType + 1);

TEST(VariationalSharedTypes, NamesFollowTheStoredNumbers) {
  EXPECT_EQ(Names::RelationType(YaxRuxRelationEnum::DistanceConstraint), "DistanceConstraint");
  EXPECT_EQ(Names::RelationType(YaxRuxRelationEnum::Mirror), "Mirror");
  EXPECT_EQ(Names::DiagnosisState(YaxRuxRelationEnum::NOTCONSISTENT), "NOTCONSISTENT");
  EXPECT_EQ(Names::DiagnosisState(YaxRuxRelationEnum::OBSOLETE_LEGACY), "OBSOLETE");
  EXPECT_EQ(Names::GroupTraceType(static_cast<int>(YaxVariationalGroupType::RuxSoft)), "Rux");
  EXPECT_EQ(Names::GroupTraceType(static_cast<int>(YaxVariationalGroupType::MovingSet)),
            "GroupeType_MovingSet");
  EXPECT_EQ(Names::GeoType(static_cast<int>(YaxVarGeoType::Unknown)), "Unknown");
  EXPECT_EQ(Names::SupportType(static_cast<int>(YaxVarSupportType::Skin)), "skin");
  // Values without a name, and values from damaged records, print as nothing.
  for (const int outside : {-1, 18, 1 << 30}) EXPECT_EQ(Names::RelationType(outside), "") << outside;
  // MovingSet has a trace name above but none here: the two group tables differ.
  EXPECT_EQ(Names::GroupType(static_cast<int>(YaxVariationalGroupType::MovingSet)), "");
  EXPECT_EQ(Names::SupportType(static_cast<int>(YaxVarSupportType::Direction)), "");
  EXPECT_EQ(Names::GeoType(static_cast<int>(YaxVarGeoType::NoGeometry)), "");
}

TEST(VariationalSharedTypes, OnlySoftKindsAreSoft) {
  // Runs one step past both ends, where the answer must be false.
  for (int kind = -1; kind <= kLastVariationalGroupType + 1; ++kind)
    EXPECT_EQ(YaxIsSoftGroupType(kind), kind == 1 || kind == 3 || kind == 5) << kind;
}

}  // namespace
