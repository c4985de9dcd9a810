/*
 * Checks the positions YaxListVal and YaxListPtr answer, appending a list to itself, removal of
 * duplicates and intersection, and the order QuickSort leaves. Each test builds its own small
 * list, so none depends on another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "YaxList.h"

using ::testing::ElementsAre;

TEST(List, PositionsCountFromOneAndOutOfRangeIsFatal) {
  YaxListVal<int> list{7, 8, 9};
  EXPECT_EQ(list[1], 7);
  EXPECT_EQ(list.Locate(9), 3);
  EXPECT_EQ(list.Locate(4), 0);
  EXPECT_THROW(list[0], YaxFatalException);
  EXPECT_THROW(list.RemovePosition(4), YaxFatalException);
  try {
    list[4];
  } catch (const YaxFatalException& error) {
    EXPECT_EQ(error.Text(), "AssertionFailed:iPos > 0 && iPos <= _Size");
  }
}

TEST(List, AppendingToItselfDoublesIt) {
  YaxListVal<int> list{1, 2};
  EXPECT_EQ(list.Append(list), 4);
  EXPECT_THAT(list.Items(), ElementsAre(1, 2, 1, 2));
}

TEST(List, DuplicatesAndIntersectionKeepFirstOrder) {
  int a = 0, b = 0, c = 0;
  YaxListPtr<int> list{&c, &a, &c, nullptr, &b, &a, nullptr};
  list.RemoveDuplicates();
  EXPECT_THAT(list.Items(), ElementsAre(&c, &a, nullptr, &b));
  list.Intersect(YaxListPtr<int>{&b, &c});
  EXPECT_THAT(list.Items(), ElementsAre(&c, &b));
}

// Equal keys are answered with -1 whichever item comes first and never with 0, so 'a' and 'c' each
// claim to precede the other. Only a sort that keeps such ties in input order gives "bdac".
TEST(List, QuickSortIsStableWhenTheComparatorAnswersMinusOneBothWays) {
  struct Item {
    int key;
    char name;
    bool operator==(const Item&) const = default;
  };
  YaxListVal<Item> list{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
  list.QuickSort([](const Item& x, const Item& y) { return x.key > y.key ? 1 : -1; });
  std::string order;
  for (const Item& item : list) order += item.name;
  EXPECT_EQ(order, "bdac");
}
