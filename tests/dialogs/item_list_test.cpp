// Building, walking, marking, saving and freeing the current item list.
// Sorting is in item_sort_test.cpp.
#include "dialogs/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "item_list_probe.h"
#include "runtime/core/memory.h"

namespace orvane::test {
namespace {

// A caller's data record, allocated as the items expect.
void* NewData() {
  return AllocateMemory(16);
}

TEST_F(ItemListTest, AddAndInsertLinkItemsInPlace) {
  EXPECT_EQ(FirstItem(), nullptr);
  EXPECT_EQ(LastItem(), nullptr);
  Item* b = AddItem("b", nullptr);
  Item* d = AddItem("d", NewData());
  ASSERT_NE(b, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(b->flags, 0);
  EXPECT_NE(d->data, nullptr);
  ASSERT_NE(InsertItem("a", nullptr, b), nullptr);        // before the head
  ASSERT_NE(InsertItem("c", nullptr, d), nullptr);        // in the middle
  ASSERT_NE(InsertItem("e", nullptr, nullptr), nullptr);  // null: at the tail
  EXPECT_EQ(ItemTexts(), "a b c d e");
  EXPECT_STREQ(FirstItem()->text, "a");
  EXPECT_STREQ(LastItem()->text, "e");
  EXPECT_EQ(CountItems(), 5);
  EXPECT_TRUE(ListIsConsistent());
}

TEST_F(ItemListTest, TheTextIsCopiedIntoTheItem) {
  char text[] = "original";
  Item* item = AddItem(text, nullptr);
  ASSERT_NE(item, nullptr);
  std::strcpy(text, "changed");
  EXPECT_STREQ(item->text, "original");
  EXPECT_NE(item->text, text);
}

// InsertItem into an empty list appends even when given an item of another
// list, and that list is left alone.
TEST_F(ItemListTest, InsertIntoAnEmptyListAppends) {
  ASSERT_TRUE(AddItems({"saved"}));
  Item* saved = FirstItem();
  ASSERT_EQ(PushItemList(), 1);
  ResetItemList();
  ASSERT_NE(InsertItem("new", nullptr, saved), nullptr);
  EXPECT_EQ(ItemTexts(), "new");
  EXPECT_TRUE(ListIsConsistent());
  EXPECT_EQ(saved->previous, nullptr);
  FreeItems();
  ASSERT_EQ(PopItemList(), 1);
  EXPECT_EQ(ItemTexts(), "saved");
}

TEST_F(ItemListTest, RemoveGivesTheItemThatTakesThePlace) {
  struct Case {
    const char* name;
    int index;
    const char* replacement;
    const char* remaining;
  };
  const Case cases[] = {
      {"the head", 0, "b", "b c"},
      {"a middle item", 1, "c", "a c"},
      {"the tail gives the new tail", 2, "b", "a b"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(AddItems({"a", "b"}));
    ASSERT_NE(AddItem("c", NewData()), nullptr);
    Item* next = RemoveItem(NthItem(static_cast<int16_t>(c.index)));
    ASSERT_NE(next, nullptr) << c.name;
    EXPECT_STREQ(next->text, c.replacement) << c.name;
    EXPECT_EQ(ItemTexts(), c.remaining) << c.name;
    EXPECT_TRUE(ListIsConsistent()) << c.name;
    FreeItems();
  }
  ASSERT_NE(AddItem("only", NewData()), nullptr);
  EXPECT_EQ(RemoveItem(FirstItem()), nullptr);
  EXPECT_EQ(FirstItem(), nullptr);
  EXPECT_EQ(LastItem(), nullptr);
  EXPECT_TRUE(ListIsConsistent());
  EXPECT_EQ(RemoveItem(nullptr), nullptr);
}

TEST_F(ItemListTest, NthItemAndCount) {
  EXPECT_EQ(CountItems(), 0);
  EXPECT_EQ(NthItem(0), nullptr);
  ASSERT_TRUE(AddItems({"a", "b", "c"}));
  struct Case {
    int16_t n;
    const char* text;  // nullptr: no item
  };
  const Case cases[] = {{-1, "a"}, {-32768, "a"}, {0, "a"},
                        {2, "c"},  {3, nullptr},  {32767, nullptr}};
  for (const Case& c : cases) {
    Item* item = NthItem(c.n);
    if (c.text == nullptr) {
      EXPECT_EQ(item, nullptr) << c.n;
    } else {
      ASSERT_NE(item, nullptr) << c.n;
      EXPECT_STREQ(item->text, c.text) << c.n;
    }
  }
  EXPECT_EQ(CountItems(), 3);
}

// Dialogs relink items by hand; the ends are found again by walking.
TEST_F(ItemListTest, FirstAndLastFollowItemsMovedByHand) {
  ASSERT_TRUE(AddItems({"a", "b", "c"}));
  Item* a = NthItem(0);
  Item* b = NthItem(1);
  Item* c = NthItem(2);
  // Move c in front of a without telling the list.
  b->next = nullptr;
  c->previous = nullptr;
  c->next = a;
  a->previous = c;
  EXPECT_EQ(FirstItem(), c);
  EXPECT_EQ(LastItem(), b);
  EXPECT_EQ(ItemTexts(), "c a b");
  EXPECT_TRUE(ListIsConsistent());
}

TEST_F(ItemListTest, FlagsAreClearedShiftedAndTested) {
  EXPECT_EQ(AnyItemMarked(), 0);
  ASSERT_TRUE(AddItems({"a", "b", "c"}));
  Item* a = NthItem(0);
  Item* b = NthItem(1);
  Item* c = NthItem(2);
  a->flags = 0x81;
  b->flags = 0x02;
  c->flags = 0x00;
  EXPECT_EQ(AnyItemMarked(), 1);
  EXPECT_EQ(AnyOtherItemMarked(a), 0);
  EXPECT_EQ(AnyOtherItemMarked(b), 1);
  ShiftItemFlagsUp();  // the marks move to bit 1, bit 7 is lost
  EXPECT_EQ(a->flags, 0x02);
  EXPECT_EQ(b->flags, 0x04);
  EXPECT_EQ(AnyItemMarked(), 0);
  c->flags = 0x01;
  EXPECT_EQ(AnyOtherItemMarked(c), 0);
  EXPECT_EQ(AnyOtherItemMarked(nullptr), 1);
  ShiftItemFlagsDown();  // bit 0 is lost
  EXPECT_EQ(a->flags, 0x01);
  EXPECT_EQ(b->flags, 0x02);
  EXPECT_EQ(c->flags, 0x00);
  ClearItemFlags();
  for (Item* item = FirstItem(); item != nullptr; item = item->next) EXPECT_EQ(item->flags, 0);
}

int16_t Reverse(const Item* a, const Item* b) {
  return CompareItemTexts(b, a);
}

TEST_F(ItemListTest, ResetAndInitGiveTheDefaultCompare) {
  EXPECT_EQ(GetItemCompare(), CompareItemTexts);
  SetItemCompare(Reverse);
  EXPECT_EQ(GetItemCompare(), Reverse);
  ResetItemList();
  EXPECT_EQ(GetItemCompare(), CompareItemTexts);
  ItemListRecord record{reinterpret_cast<Item*>(1), reinterpret_cast<Item*>(1), Reverse};
  InitItemList(&record);
  EXPECT_EQ(record.head, nullptr);
  EXPECT_EQ(record.tail, nullptr);
  EXPECT_EQ(record.compare, CompareItemTexts);
}

TEST_F(ItemListTest, GetAndSetSwitchBetweenLists) {
  ASSERT_TRUE(AddItems({"one", "two"}));
  SetItemCompare(Reverse);
  ItemListRecord first;
  GetItemList(&first);
  ResetItemList();
  ASSERT_TRUE(AddItems({"other"}));
  ItemListRecord second;
  GetItemList(&second);
  SetItemList(&first);
  EXPECT_EQ(ItemTexts(), "one two");
  EXPECT_EQ(GetItemCompare(), Reverse);
  FreeItems();
  SetItemList(&second);
  EXPECT_EQ(ItemTexts(), "other");
  EXPECT_EQ(GetItemCompare(), CompareItemTexts);
}

// A dialog's private list: push, reset, build, free, pop.
TEST_F(ItemListTest, ThePrivateListSequenceLeavesTheCallersListIntact) {
  ASSERT_TRUE(AddItems({"x", "y"}));
  SetItemCompare(Reverse);
  ASSERT_EQ(PushItemList(), 1);
  EXPECT_EQ(ItemTexts(), "x y");  // still current
  ResetItemList();
  ASSERT_NE(AddItem("yes", NewData()), nullptr);
  ASSERT_NE(AddItem("no", NewData()), nullptr);
  FreeItems();
  ASSERT_EQ(PopItemList(), 1);
  EXPECT_EQ(ItemTexts(), "x y");
  EXPECT_EQ(GetItemCompare(), Reverse);
  EXPECT_TRUE(ListIsConsistent());
}

TEST_F(ItemListTest, TheStackHoldsElevenLists) {
  // List k holds one item "k"; all eleven are saved, then the twelfth push fails.
  for (int k = 0; k < ItemListStackSize; ++k) {
    ResetItemList();
    ASSERT_NE(AddItem(std::to_string(k).c_str(), nullptr), nullptr);
    ASSERT_EQ(PushItemList(), 1) << k;
  }
  ResetItemList();
  ASSERT_TRUE(AddItems({"current"}));
  EXPECT_EQ(PushItemList(), 0);
  EXPECT_EQ(ItemTexts(), "current");
  FreeItems();
  for (int k = ItemListStackSize - 1; k >= 0; --k) {
    ASSERT_EQ(PopItemList(), 1) << k;
    EXPECT_EQ(ItemTexts(), std::to_string(k));
    FreeItems();
  }
  ASSERT_TRUE(AddItems({"kept"}));
  EXPECT_EQ(PopItemList(), 0);
  EXPECT_EQ(ItemTexts(), "kept");
}

// A slot holds a copy of head, tail and compare: loading it replaces the
// current list without freeing it, and a refused slot number changes nothing.
TEST_F(ItemListTest, SlotsZeroToTen) {
  struct Case {
    int16_t slot;
    int16_t result;
  };
  const Case cases[] = {{0, 1}, {10, 1}, {-1, 0}, {11, 0}, {0x7FFF, 0}};
  for (const Case& c : cases) {
    ResetItemListForTests();
    ASSERT_TRUE(AddItems({"stored"}));
    ItemListRecord stored;
    GetItemList(&stored);
    EXPECT_EQ(StoreItemList(c.slot), c.result) << c.slot;
    ResetItemList();
    ASSERT_TRUE(AddItems({"current"}));
    ItemListRecord current;
    GetItemList(&current);
    EXPECT_EQ(LoadItemList(c.slot), c.result) << c.slot;
    EXPECT_EQ(ItemTexts(), c.result == 1 ? "stored" : "current") << c.slot;
    SetItemList(&stored);
    FreeItems();
    SetItemList(&current);
    FreeItems();
  }
}

TEST_F(ItemListTest, ASlotNeverStoredHoldsAnEmptyList) {
  ASSERT_TRUE(AddItems({"mine"}));
  ItemListRecord mine;
  GetItemList(&mine);
  ASSERT_EQ(LoadItemList(7), 1);
  EXPECT_EQ(FirstItem(), nullptr);
  EXPECT_EQ(GetItemCompare(), CompareItemTexts);
  SetItemList(&mine);
}

// Every allocation fails in turn: the items added before stay, linked and
// in order, and a refused item's data is still the caller's to free (the
// sanitizer build reports a leak or a double free).
TEST_F(ItemListTest, ShortMemoryLeavesTheListAsItWas) {
  const char* const texts[] = {"e", "a", "c", "b", "d", "f"};
  const int total = static_cast<int>(std::size(texts));
  for (int succeed = 0; succeed <= total; ++succeed) {
    void* data[std::size(texts)];
    for (void*& block : data) block = NewData();
    std::string expected;  // even k appends, odd k inserts at the front
    FailAllocationsAfter(succeed);
    for (int k = 0; k < total; ++k) {
      Item* item =
          k % 2 == 0 ? AddItem(texts[k], data[k]) : InsertItem(texts[k], data[k], FirstItem());
      if (k < succeed) {
        ASSERT_NE(item, nullptr) << succeed << " " << k;
        expected = k % 2 == 0 ? expected + texts[k] : texts[k] + expected;
      } else {
        EXPECT_EQ(item, nullptr) << succeed << " " << k;
        FreeMemory(data[k]);
      }
    }
    AllowAllocations();
    EXPECT_TRUE(ListIsConsistent()) << succeed;
    std::string textsNow = ItemTexts();
    std::erase(textsNow, ' ');
    EXPECT_EQ(textsNow, expected) << succeed;
    FreeItems();
  }
}

}  // namespace
}  // namespace orvane::test
