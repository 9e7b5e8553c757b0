#include "dialogs/item_list.h"

#include <cstring>
#include <new>

#include "dialogs/collate.h"
#include "runtime/core/memory.h"

namespace orvane {
namespace {

constexpr int16_t WholeText = 0x7FFF;

struct ItemListState {
  ItemListRecord current;
  ItemListRecord stack[ItemListStackSize];
  int depth;
  ItemListRecord slots[ItemListSlotCount];
};

constexpr ItemListRecord EmptyList() {
  return {nullptr, nullptr, CompareItemTexts};
}

constexpr ItemListState MakeState() {
  ItemListState state{};
  state.current = EmptyList();
  for (ItemListRecord& slot : state.slots) slot = EmptyList();
  return state;
}

constinit ItemListState lists = MakeState();

// The item record and its text in one block; null when memory is short.
Item* NewItem(const char* text, void* data) {
  const std::size_t length = std::strlen(text);
  void* block = AllocateMemory(sizeof(Item) + length + 1);
  if (block == nullptr) return nullptr;
  Item* item = new (block) Item{0, nullptr, nullptr, data, nullptr};
  item->text = reinterpret_cast<char*>(item + 1);
  std::memcpy(item->text, text, length + 1);
  return item;
}

void DeleteItem(Item* item) {
  FreeMemory(item->data);
  FreeMemory(item);
}

// Exchanges a and b (a before b) by relinking, keeping head and tail on the
// ends of the whole list.
void ExchangeItems(Item* a, Item* b) {
  Item* const beforeA = a->previous;
  Item* const afterB = b->next;
  if (a->next == b) {
    b->previous = beforeA;
    b->next = a;
    a->previous = b;
    a->next = afterB;
  } else {
    Item* const afterA = a->next;
    Item* const beforeB = b->previous;
    b->previous = beforeA;
    b->next = afterA;
    afterA->previous = b;
    a->previous = beforeB;
    a->next = afterB;
    beforeB->next = a;
  }
  if (beforeA != nullptr) {
    beforeA->next = b;
  } else {
    lists.current.head = b;
  }
  if (afterB != nullptr) {
    afterB->previous = a;
  } else {
    lists.current.tail = a;
  }
}

// Quicksort of first..last (first before last) by relinking. The pivot is
// the middle item and is always the compare's second argument.
void QuickSort(Item* first, Item* last, ItemCompare compare) {
  // i and j step towards each other and meet floor(count / 2) after first.
  Item* i = first;
  Item* j = last;
  while (i != j) {
    i = i->next;
    if (i == j) break;
    j = j->previous;
  }
  Item* const pivot = i;

  // Once moved, j stands on an item that compares >= pivot, and i reaches
  // the unscanned last only when it is the pivot (two items). So where i and
  // j meet, everything before compares <= pivot and the rest >= pivot.
  i = first;
  j = last;
  for (;;) {
    bool met = false;
    while (!met && compare(i, pivot) < 0) {
      i = i->next;
      met = i == j;
    }
    while (!met && compare(j, pivot) > 0) {
      j = j->previous;
      met = i == j;
    }
    if (met) break;
    Item* const a = i;
    Item* const b = j;
    ExchangeItems(a, b);
    if (first == a) first = b;
    if (last == b) last = a;
    i = b->next;
    j = a;
    if (i == j) break;
  }

  // A compare that does not give 0 for an item against itself can leave
  // nothing before i; stop rather than sort the same range for ever.
  if (i == first) return;
  if (i->previous != first) QuickSort(first, i->previous, compare);
  if (i != last) QuickSort(i, last, compare);
}

}  // namespace

// --- Building and freeing ----------------------------------------------------

Item* AddItem(const char* text, void* data) {
  Item* item = NewItem(text, data);
  if (item == nullptr) return nullptr;
  Item* const tail = LastItem();
  item->previous = tail;
  if (tail != nullptr) {
    tail->next = item;
  } else {
    lists.current.head = item;
  }
  lists.current.tail = item;
  return item;
}

Item* InsertItem(const char* text, void* data, Item* before) {
  if (before == nullptr || FirstItem() == nullptr) return AddItem(text, data);
  Item* item = NewItem(text, data);
  if (item == nullptr) return nullptr;
  item->previous = before->previous;
  item->next = before;
  if (before->previous != nullptr) {
    before->previous->next = item;
  } else {
    lists.current.head = item;
  }
  before->previous = item;
  return item;
}

Item* RemoveItem(Item* item) {
  if (item == nullptr) return nullptr;
  Item* const previous = item->previous;
  Item* const next = item->next;
  if (previous != nullptr) previous->next = next;
  if (next != nullptr) next->previous = previous;
  if (lists.current.head == item) lists.current.head = next != nullptr ? next : previous;
  if (lists.current.tail == item) lists.current.tail = previous != nullptr ? previous : next;
  DeleteItem(item);
  return next != nullptr ? next : previous;
}

void FreeItems() {
  Item* item = FirstItem();
  while (item != nullptr) {
    Item* const next = item->next;
    DeleteItem(item);
    item = next;
  }
  ResetItemList();
}

void ResetItemList() {
  lists.current = EmptyList();
}

// --- Walking -------------------------------------------------------------------

Item* FirstItem() {
  Item*& head = lists.current.head;
  while (head != nullptr && head->previous != nullptr) head = head->previous;
  return head;
}

Item* LastItem() {
  Item*& tail = lists.current.tail;
  while (tail != nullptr && tail->next != nullptr) tail = tail->next;
  return tail;
}

Item* NthItem(int16_t n) {
  Item* item = FirstItem();
  for (; n > 0 && item != nullptr; --n) item = item->next;
  return item;
}

int16_t CountItems() {
  int count = 0;
  for (Item* item = FirstItem(); item != nullptr && count < 0x7FFF; item = item->next) ++count;
  return static_cast<int16_t>(count);
}

// --- Flags -----------------------------------------------------------------------

void ClearItemFlags() {
  for (Item* item = FirstItem(); item != nullptr; item = item->next) item->flags = 0;
}

void ShiftItemFlagsUp() {
  for (Item* item = FirstItem(); item != nullptr; item = item->next) {
    item->flags = static_cast<uint8_t>(item->flags << 1);
  }
}

void ShiftItemFlagsDown() {
  for (Item* item = FirstItem(); item != nullptr; item = item->next) item->flags >>= 1;
}

int16_t AnyItemMarked() {
  return AnyOtherItemMarked(nullptr);
}

int16_t AnyOtherItemMarked(const Item* item) {
  for (Item* other = FirstItem(); other != nullptr; other = other->next) {
    if (other != item && (other->flags & ItemMarked) != 0) return 1;
  }
  return 0;
}

// --- Sorting -----------------------------------------------------------------------

void SetItemCompare(ItemCompare routine) {
  lists.current.compare = routine;
}

ItemCompare GetItemCompare() {
  return lists.current.compare;
}

void SortItems(ItemCompare routine) {
  Item* const first = FirstItem();
  Item* const last = LastItem();
  if (first == last) return;
  if (routine == nullptr) routine = lists.current.compare;
  // A list given no routine of its own (SetItemCompare or a record with
  // null) sorts by its texts rather than calling through null.
  if (routine == nullptr) routine = CompareItemTexts;
  QuickSort(first, last, routine);
}

int16_t CompareItemTexts(const Item* a, const Item* b) {
  return CollateCompare(a->text, b->text, WholeText);
}

// --- Saving the current list ---------------------------------------------------

int16_t PushItemList() {
  if (lists.depth == ItemListStackSize) return 0;
  lists.stack[lists.depth++] = lists.current;
  return 1;
}

int16_t PopItemList() {
  if (lists.depth == 0) return 0;
  lists.current = lists.stack[--lists.depth];
  return 1;
}

int16_t StoreItemList(int16_t slot) {
  if (slot < 0 || slot >= ItemListSlotCount) return 0;
  lists.slots[slot] = lists.current;
  return 1;
}

int16_t LoadItemList(int16_t slot) {
  if (slot < 0 || slot >= ItemListSlotCount) return 0;
  lists.current = lists.slots[slot];
  return 1;
}

void GetItemList(ItemListRecord* record) {
  *record = lists.current;
}

void SetItemList(const ItemListRecord* record) {
  lists.current = *record;
}

void InitItemList(ItemListRecord* record) {
  *record = EmptyList();
}

void ResetItemListForTests() {
  lists = MakeState();
}

}  // namespace orvane
