// Sorting the current list: small cases, then random lists of CP437 texts
// against the reference ordering, with fixed seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "collation_reference.h"
#include "dialogs/item_list.h"
#include "item_list_probe.h"

namespace orvane::test {
namespace {

int compareCalls = 0;

int16_t CountingCompare(const Item* a, const Item* b) {
  ++compareCalls;
  return CompareItemTexts(a, b);
}

int16_t Reverse(const Item* a, const Item* b) {
  return CompareItemTexts(b, a);
}

// Orders by the number in the data word only, so many items compare equal.
int16_t ByValue(const Item* a, const Item* b) {
  const int va = *static_cast<const int16_t*>(a->data);
  const int vb = *static_cast<const int16_t*>(b->data);
  return static_cast<int16_t>(va < vb ? -1 : va > vb ? 1 : 0);
}

TEST_F(ItemListTest, SortingNoneOrOneItemDoesNothing) {
  compareCalls = 0;
  SortItems(CountingCompare);
  EXPECT_EQ(FirstItem(), nullptr);
  ASSERT_TRUE(AddItems({"only"}));
  SortItems(CountingCompare);
  EXPECT_EQ(ItemTexts(), "only");
  EXPECT_EQ(compareCalls, 0);
  EXPECT_TRUE(ListIsConsistent());
}

TEST_F(ItemListTest, SortingTwoItemsInTheWrongOrderSwapsThem) {
  ASSERT_TRUE(AddItems({"beta", "Alpha"}));
  Item* beta = FirstItem();
  Item* alpha = LastItem();
  SortItems(nullptr);
  ItemListRecord list;
  GetItemList(&list);
  EXPECT_EQ(list.head, alpha);
  EXPECT_EQ(list.tail, beta);
  EXPECT_EQ(ItemTexts(), "Alpha beta");
  EXPECT_TRUE(ListIsConsistent());
}

TEST_F(ItemListTest, SortUsesTheGivenRoutineElseTheListsOwn) {
  ASSERT_TRUE(AddItems({"b", "c", "a", "d"}));
  SetItemCompare(Reverse);
  SortItems(nullptr);
  EXPECT_EQ(ItemTexts(), "d c b a");
  SortItems(CompareItemTexts);
  EXPECT_EQ(ItemTexts(), "a b c d");
  EXPECT_EQ(GetItemCompare(), Reverse);
  // A list left without a routine sorts by its texts instead of failing.
  SetItemCompare(Reverse);
  SortItems(nullptr);
  SetItemCompare(nullptr);
  SortItems(nullptr);
  EXPECT_EQ(ItemTexts(), "a b c d");
  EXPECT_TRUE(ListIsConsistent());
}

// A text of 0 to 6 characters, drawn mostly from a few letters in both
// cases and their folding partners, so that equal keys and shared prefixes
// are common; now and then any byte from 1 to 255.
std::string RandomText(std::mt19937& rng) {
  static const std::string pool = "aAbBeE\x82\x90\x88 _\\/cC\x87\x80\x01\x7F\xB0\xE0\xE1sS\x9B$";
  std::string text;
  const int length = static_cast<int>(rng() % 7);
  for (int i = 0; i < length; ++i) {
    if (rng() % 8 == 0) {
      text += static_cast<char>(1 + rng() % 255);
    } else {
      text += pool[rng() % pool.size()];
    }
  }
  return text;
}

// After a sort: the same items, linked both ways, with head and tail on the
// ends, in an order that the reference accepts.
void ExpectSortedBy(const std::vector<Item*>& items, int (*reference)(const Item*, const Item*),
                    const std::string& label) {
  ASSERT_TRUE(ListIsConsistent()) << label;
  std::vector<Item*> after;
  for (Item* item = FirstItem(); item != nullptr; item = item->next) after.push_back(item);
  std::vector<Item*> sortedBefore = items;
  std::vector<Item*> sortedAfter = after;
  std::sort(sortedBefore.begin(), sortedBefore.end());
  std::sort(sortedAfter.begin(), sortedAfter.end());
  ASSERT_EQ(sortedAfter, sortedBefore) << label << ": not the same items";
  for (std::size_t k = 1; k < after.size(); ++k) {
    ASSERT_LE(reference(after[k - 1], after[k]), 0)
        << label << ": items " << k - 1 << " and " << k << " out of order";
  }
}

int ReferenceTexts(const Item* a, const Item* b) {
  return ReferenceCompare(a->text, b->text, 0x7FFF);
}

int ReferenceValues(const Item* a, const Item* b) {
  return *static_cast<const int16_t*>(a->data) - *static_cast<const int16_t*>(b->data);
}

TEST_F(ItemListTest, RandomListsSortAsTheReference) {
  std::mt19937 rng(7101);
  for (int run = 0; run < 400; ++run) {
    const int count = run < 350 ? static_cast<int>(rng() % 40) : static_cast<int>(rng() % 3000);
    std::vector<Item*> items;
    for (int k = 0; k < count; ++k) {
      Item* item = AddItem(RandomText(rng).c_str(), nullptr);
      ASSERT_NE(item, nullptr);
      items.push_back(item);
    }
    SortItems(nullptr);
    ExpectSortedBy(items, ReferenceTexts, "run " + std::to_string(run));
    FreeItems();
  }
}

// Many equal keys: only a few distinct values in the data words.
TEST_F(ItemListTest, RandomListsWithEqualKeysSortAsTheReference) {
  std::mt19937 rng(7102);
  for (int run = 0; run < 300; ++run) {
    const int count = static_cast<int>(rng() % 200);
    const int values = 1 + static_cast<int>(rng() % 5);
    std::vector<Item*> items;
    for (int k = 0; k < count; ++k) {
      auto* value = static_cast<int16_t*>(AllocateMemory(sizeof(int16_t)));
      ASSERT_NE(value, nullptr);
      *value = static_cast<int16_t>(rng() % values);
      Item* item = AddItem("x", value);
      ASSERT_NE(item, nullptr);
      items.push_back(item);
    }
    SortItems(ByValue);
    ExpectSortedBy(items, ReferenceValues, "run " + std::to_string(run));
    FreeItems();
  }
}

// Ordered, reversed, all equal, organ-pipe and alternating lists.
TEST_F(ItemListTest, LongListsInAwkwardOrders) {
  constexpr int kCount = 3000;
  struct Shape {
    const char* name;
    int (*key)(int k);
  };
  const Shape shapes[] = {
      {"ordered", [](int k) { return k; }},
      {"reversed", [](int k) { return kCount - k; }},
      {"all equal", [](int) { return 0; }},
      {"organ pipe", [](int k) { return k < kCount / 2 ? k : kCount - k; }},
      {"two values alternating", [](int k) { return k % 2; }},
  };
  for (const Shape& shape : shapes) {
    std::vector<Item*> items;
    for (int k = 0; k < kCount; ++k) {
      char text[8];
      std::snprintf(text, sizeof text, "%06d", shape.key(k));
      Item* item = AddItem(text, nullptr);
      ASSERT_NE(item, nullptr);
      items.push_back(item);
    }
    SortItems(nullptr);
    ExpectSortedBy(items, ReferenceTexts, shape.name);
    FreeItems();
  }
}

// Answers at random, even for an item against itself.
std::mt19937 chaos(7103);
int16_t RandomCompare(const Item*, const Item*) {
  return static_cast<int16_t>(chaos() % 3) - 1;
}
int16_t AlwaysAfter(const Item*, const Item*) {
  return 1;
}
int16_t AlwaysBefore(const Item*, const Item*) {
  return -1;
}

// A compare that breaks the rules gives no order, but the sort ends and
// every item is still in the list, linked both ways.
TEST_F(ItemListTest, ACompareThatBreaksTheRulesStillEnds) {
  const ItemCompare compares[] = {RandomCompare, AlwaysAfter, AlwaysBefore};
  for (ItemCompare compare : compares) {
    for (int count = 2; count < 60; ++count) {
      std::vector<Item*> items;
      for (int k = 0; k < count; ++k) items.push_back(AddItem("x", nullptr));
      SortItems(compare);
      ExpectSortedBy(
          items, [](const Item*, const Item*) { return 0; }, "broken compare");
      FreeItems();
    }
  }
}

}  // namespace
}  // namespace orvane::test
