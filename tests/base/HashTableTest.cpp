#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "YaxNoxHashTable.h"

namespace {

struct Item {};
using ItemSet = YaxNoxHashSet<Item>;

std::vector<Item*> Walk(const ItemSet& iSet) {
  std::vector<Item*> items;
  for (int i = 0; i < iSet.Size(); ++i) items.push_back(iSet.Get(i));
  return items;
}

}  // namespace

// A seeded run of inserts, removals, re-inserts and accesses, checked at every step against a plain
// vector that keeps insertion order. It crosses growth, compaction and the rank tree.
TEST(HashTable, PositionsFollowInsertionOrderThroughRemovalsAndGrowth) {
  std::vector<Item> pool(600);
  std::vector<Item*> reference;
  ItemSet set;
  std::mt19937 random(12345);
  for (int step = 0; step < 6000; ++step) {
    Item* item = &pool[random() % pool.size()];
    const bool present = std::find(reference.begin(), reference.end(), item) != reference.end();
    if (random() % 3 == 0) {
      EXPECT_EQ(set.Remove(item), present);
      std::erase(reference, item);
    } else {
      EXPECT_EQ(set.Insert(item), !present);
      if (!present) reference.push_back(item);
    }
    ASSERT_EQ(set.Size(), static_cast<int>(reference.size()));
    const int probe = reference.empty() ? 0 : static_cast<int>(random() % reference.size());
    if (!reference.empty()) {
      ASSERT_EQ(set.Get(probe), reference[probe]) << "step " << step;
      ASSERT_EQ(set.Position(reference[probe]), probe);
    }
  }
  EXPECT_EQ(Walk(set), reference);
  EXPECT_EQ(set.Get(-1), nullptr);
  EXPECT_EQ(set.Get(set.Size()), nullptr);
}

TEST(HashTable, WalkingWhileRemovingSkipsWhatMovesBelowThePosition) {
  Item items[6];
  ItemSet set;
  for (Item& item : items) set.Insert(&item);
  std::vector<Item*> met;
  for (int p = 0; p < set.Size(); ++p) {
    Item* item = set.Get(p);
    met.push_back(item);
    if (item == &items[1]) set.Remove(&items[0]);  // below the walk: items[2] moves onto position 1
    if (item == &items[3]) set.Insert(&items[0]);  // grows during the walk and is met at the end
  }
  EXPECT_EQ(met, (std::vector<Item*>{&items[0], &items[1], &items[3], &items[4], &items[5], &items[0]}));
}

TEST(HashTable, DuplicateInsertFailsAndKeepsTheFirstValue) {
  int a = 0, b = 0, first = 0, second = 0;
  YaxNoxHashTableWithAssoc table;
  EXPECT_TRUE(table.Insert(&a, &first));
  EXPECT_TRUE(table.Insert(nullptr, &second));  // the null key is a key
  EXPECT_FALSE(table.Insert(&a, &second));
  EXPECT_TRUE(table.Insert(&b, &second));
  EXPECT_EQ(table.Locate(&a), &first);
  EXPECT_EQ(table.Locate(nullptr), &second);
  EXPECT_EQ(table.Size(), 3);
  EXPECT_EQ(table.GetKey(1), nullptr);
  EXPECT_EQ(table.GetValue(2), &second);

  YaxNoxHashTableWithAssoc copy = table;
  EXPECT_TRUE(table.Remove(nullptr));
  EXPECT_FALSE(table.Contains(nullptr));
  EXPECT_EQ(table.GetKey(1), &b);
  EXPECT_TRUE(copy.Contains(nullptr));
  table.Empty();
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.Locate(&a), nullptr);
}
