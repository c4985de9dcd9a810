/*
 * Checks the order in which a cursor over group levels hands out its steps, each one a resolution
 * index with a flag that is 1 for a full step and 0 for an extra one. A cursor is given bounds and
 * soft indices, then a direction and a step mode; Reset starts the walk and Next advances it until
 * it returns false. Each bound is the last index of its level, so [3, 5] makes level 0 of the
 * indices 0 to 3 and level 1 of 4 and 5. A table compares whole walks, and single tests cover
 * repeating, restarting and finding the level of an index.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "groups/YaxVarGroupLevelCursor.h"

namespace {

using Step = std::pair<int, int>;  // resolution index, full-step flag
using ::testing::ElementsAreArray;

constexpr int kUp = YaxVarGroupLevelCursor::kUpward;
constexpr int kDown = YaxVarGroupLevelCursor::kDownward;

YaxRawCollint Ints(std::initializer_list<int> iValues) { return YaxRawCollint(iValues); }

// Collects the steps left in a walk that Reset has started. The limit of 100 ends the loop if a
// cursor never finishes, so that the test fails instead of hanging.
std::vector<Step> Walk(YaxVarGroupLevelCursor& ioCursor) {
  std::vector<Step> steps;
  while (ioCursor.Next() && steps.size() < 100)
    steps.emplace_back(ioCursor.GetCurrentLevel(), ioCursor.GetFullStep());
  return steps;
}

// One walk and its expected steps. With bounds [3, 5] and a soft group at index 1, the bounds 3
// and 5 are visited as extra steps with flag 0; without soft groups they are skipped, and walking
// down skips them too.
struct WalkCase {
  const char* name;
  YaxRawCollint bounds;
  YaxRawCollint softIndices;
  int direction;
  int stepMode;
  std::vector<Step> steps;
};

class LevelWalk : public ::testing::TestWithParam<WalkCase> {};

// Groups at indices 0, 1 and 2 fill level 0; bounds [3, 5] put the highest group level at 4.
INSTANTIATE_TEST_SUITE_P(
    GroupLevelCursor, LevelWalk,
    ::testing::Values(WalkCase{"NoBounds", {}, {}, kUp, 0, {{0, 1}}},
                      WalkCase{"NoGroups", Ints({1}), {}, kUp, 0, {{0, 1}}},
                      WalkCase{"RigidOnly", Ints({3, 5}), {}, kUp, 0, {{0, 1}, {1, 1}, {2, 1}, {4, 1}}},
                      WalkCase{"SoftAtFirstLevel",
                               Ints({3, 5}),
                               Ints({1}),
                               kUp,
                               0,
                               {{0, 1}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 0}}},
                      WalkCase{"EveryIndex",
                               Ints({3, 5}),
                               {},
                               kUp,
                               YaxVarGroupLevelCursor::kEveryIndexStepMode,
                               {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                      WalkCase{
                          "Downward", Ints({3, 5}), Ints({1}), kDown, 0, {{4, 1}, {2, 1}, {1, 1}, {0, 1}}},
                      // A soft group made after the bounds lies past the last level: it marks nothing.
                      WalkCase{"SoftPastTheLevels", Ints({1}), Ints({7}), kUp, 0, {{0, 1}}}),
    [](const auto& iInfo) { return iInfo.param.name; });

TEST_P(LevelWalk, VisitsEachStepOnce) {
  const WalkCase& c = GetParam();
  YaxVarGroupLevelCursor cursor(c.bounds, c.softIndices);
  // Direction and step mode are set before Reset, which chooses the starting place from the
  // direction.
  cursor.SetDirection(c.direction);
  cursor.SetStepMode(c.stepMode);
  cursor.Reset();
  EXPECT_THAT(Walk(cursor), ElementsAreArray(c.steps));
  EXPECT_FALSE(cursor.Next()) << "a finished walk stays finished";
}

TEST(GroupLevelCursor, RepeatLevelGivesTheSameStepAgain) {
  YaxVarGroupLevelCursor cursor(Ints({3, 5}), Ints({2}));
  cursor.Reset();
  std::vector<Step> steps;
  // Each flag allows one repetition. Without them the loop would ask for the same step again after
  // every Next and never end.
  bool repeatedExtra = false;
  bool repeatedFull = false;
  while (cursor.Next()) {
    steps.emplace_back(cursor.GetCurrentLevel(), cursor.GetFullStep());
    if (cursor.GetCurrentLevel() == 2 && !repeatedFull) {
      repeatedFull = true;
      cursor.RepeatLevel();
    } else if (cursor.GetFullStep() == 0 && !repeatedExtra) {
      repeatedExtra = true;
      cursor.RepeatLevel();
    }
  }
  // The full step at 2 and the extra step at 3 appear twice, while the extra step at 5 comes once
  // because repeatedExtra is already set.
  EXPECT_THAT(steps, ElementsAreArray(
                         std::vector<Step>{{0, 1}, {1, 1}, {2, 1}, {2, 1}, {3, 0}, {3, 0}, {4, 1}, {5, 0}}));
}

TEST(GroupLevelCursor, ResetRestartsTheWalkAndAnUnknownDirectionStaysPut) {
  YaxVarGroupLevelCursor cursor(Ints({3, 5}), {});
  EXPECT_EQ(cursor.GetCurrentLevel(), -1);
  EXPECT_FALSE(cursor.Next()) << "no walk before Reset";
  cursor.SetDirection(kDown);
  cursor.Reset();
  // Going down, Reset already stands on the highest group level, 5 - 1 = 4, before the first Next.
  EXPECT_EQ(cursor.GetCurrentLevel(), 4);
  Walk(cursor);
  cursor.SetDirection(kUp);
  cursor.Reset();
  // The indices 0, 1, 2 and 4: the finished downward walk leaves nothing behind after Reset.
  EXPECT_EQ(Walk(cursor).size(), 4u);

  // 7 is neither direction, so Reset must keep the level and the flag that were set by hand.
  cursor.SetDirection(7);
  cursor.SetCurrentLevel(2);
  cursor.SetFullStep(0);
  cursor.Reset();
  EXPECT_EQ(cursor.GetCurrentLevel(), 2);
  EXPECT_EQ(cursor.GetFullStep(), 0);

  YaxVarGroupLevelCursor empty;
  empty.SetDirection(kDown);
  empty.Reset();
  EXPECT_FALSE(empty.Next()) << "downward without bounds there is nothing to walk";
}

TEST(GroupLevelCursor, LevelOfAnIndexIsTheFirstBoundAtOrAboveIt) {
  const YaxRawCollint bounds = Ints({3, 5});
  // A bound belongs to the level it closes: 3 is still level 0 and 4 opens level 1. An index past
  // the last bound gives the number of bounds, here 2.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}};
  for (const auto& [index, level] : cases)
    EXPECT_EQ(YaxVarGroupLevelCursor::LevelOfIndex(bounds, index), level) << index;
  EXPECT_EQ(YaxVarGroupLevelCursor::LevelOfIndex({}, 0), 0);
}

}  // namespace
