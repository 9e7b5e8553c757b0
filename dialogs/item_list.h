// Item lists: the one current doubly linked list of text items that menus,
// list boxes and choice boxes show. Callers build it item by item, dialogs
// sort and show it, and the caller frees it. A caller that needs a list of
// its own while another is current saves the current one on a stack of 11
// or in one of 11 numbered slots; neither owns what it holds.
//
// The usual private list: PushItemList, ResetItemList, AddItem..., show it,
// FreeItems, PopItemList.
#pragma once

#include <cstdint>

namespace orvane {

// One allocation per item; the text is stored inside it, behind the record.
struct Item {
  uint8_t flags;  // bit 0: marked; list boxes keep marks in bit 1 meanwhile
  Item* previous;
  Item* next;
  void* data;  // the caller's record from AllocateMemory, or null; freed with the item
  char* text;  // the copy of the text given when the item was added
};

constexpr uint8_t ItemMarked = 0x01;

// Negative when a sorts before b, 0 when equal, positive when after.
using ItemCompare = int16_t (*)(const Item* a, const Item* b);

// A list that is not current (the current one is kept the same way).
struct ItemListRecord {
  Item* head;
  Item* tail;
  ItemCompare compare;
};

constexpr int ItemListStackSize = 11;
constexpr int ItemListSlotCount = 11;

// --- Building and freeing ----------------------------------------------------

// Appends an item with flags 0, a copy of text and data. The item, or null
// when memory is short: then nothing changes and data stays the caller's.
Item* AddItem(const char* text, void* data);

// The new item in front of before; AddItem when before is null or the list
// is empty. The item, or null as for AddItem.
Item* InsertItem(const char* text, void* data, Item* before);

// Unlinks and frees the item and its data. The item that takes its place:
// the previous one when the tail was removed, else the next one (null when
// the list is empty now).
Item* RemoveItem(Item* item);

// Frees every item with its data, then ResetItemList.
void FreeItems();

// Empty list with the default compare; frees nothing.
void ResetItemList();

// --- Walking -------------------------------------------------------------------

// The first and last items (null for an empty list). Both walk the links
// from the remembered end, so they stay right after items were relinked.
Item* FirstItem();
Item* LastItem();

// The item n places after the first (a negative n gives the first), null
// when the list is shorter.
Item* NthItem(int16_t n);

// The number of items (32767 for any longer list).
int16_t CountItems();

// --- Flags -----------------------------------------------------------------------

void ClearItemFlags();
void ShiftItemFlagsUp();    // bit 7 is lost
void ShiftItemFlagsDown();  // bit 0 is lost

// 1 when some item (other than the given one) is marked, else 0.
int16_t AnyItemMarked();
int16_t AnyOtherItemMarked(const Item* item);

// --- Sorting -----------------------------------------------------------------------

void SetItemCompare(ItemCompare routine);
ItemCompare GetItemCompare();

// Sorts the current list by relinking its items (not stable). A null
// routine means the list's own compare routine.
void SortItems(ItemCompare routine);

// CollateCompare of the two texts over their whole length: the default.
int16_t CompareItemTexts(const Item* a, const Item* b);

// --- Saving the current list ---------------------------------------------------

// 1: the current list is saved on the stack and stays current; 0 when 11
// are saved already.
int16_t PushItemList();

// 1: the most recently saved list is current again; 0 when none is saved.
int16_t PopItemList();

// 1: the current list is copied into slot 0..10, or the slot's list becomes
// current; 0 for any other slot number. A slot never stored holds an empty
// list.
int16_t StoreItemList(int16_t slot);
int16_t LoadItemList(int16_t slot);

void GetItemList(ItemListRecord* record);
void SetItemList(const ItemListRecord* record);
void InitItemList(ItemListRecord* record);

// Test support: an empty current list, an empty stack and empty slots.
// Frees nothing.
void ResetItemListForTests();

}  // namespace orvane
