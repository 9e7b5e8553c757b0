// Test helpers for item lists: a fixture that starts and ends with nothing
// current or saved, the texts of the current list, and a check of its links.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dialogs/item_list.h"
#include "runtime/core/memory.h"
#include "support/module_reset.h"

namespace orvane::test {

class ItemListTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEveryModule(); }
  void TearDown() override {
    AllowAllocations();
    FreeItems();
    ResetEveryModule();
  }
};

// Appends one item for each text; false if one could not be added.
inline bool AddItems(std::initializer_list<const char*> texts) {
  for (const char* text : texts) {
    if (AddItem(text, nullptr) == nullptr) return false;
  }
  return true;
}

// The texts of the current list from its first item, joined by blanks.
inline std::string ItemTexts() {
  std::string texts;
  for (Item* item = FirstItem(); item != nullptr; item = item->next) {
    if (!texts.empty()) texts += ' ';
    texts += item->text;
  }
  return texts;
}

// Head and tail of the current list are its true ends and every link has
// its partner going back.
inline ::testing::AssertionResult ListIsConsistent() {
  ItemListRecord list;
  GetItemList(&list);
  if ((list.head == nullptr) != (list.tail == nullptr)) {
    return ::testing::AssertionFailure() << "only one of head and tail is null";
  }
  if (list.head == nullptr) return ::testing::AssertionSuccess();
  if (list.head->previous != nullptr) return ::testing::AssertionFailure() << "head has a previous";
  if (list.tail->next != nullptr) return ::testing::AssertionFailure() << "tail has a next";
  int forward = 0;
  const Item* last = nullptr;
  for (const Item* item = list.head; item != nullptr; item = item->next) {
    if (item->previous != last) {
      return ::testing::AssertionFailure() << "broken back link at item " << forward;
    }
    last = item;
    ++forward;
  }
  if (last != list.tail) return ::testing::AssertionFailure() << "the walk does not end at tail";
  return ::testing::AssertionSuccess();
}

}  // namespace orvane::test
