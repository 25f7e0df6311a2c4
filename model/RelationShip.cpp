/*
 * A dependency list keeps its items in a block made with realloc, with a THead just in front of
 * the slot array. A list of zero or one item uses FOne and has no block. Each item's TDepNode for
 * the list records its slot. Remove uses it to find the item at once and leaves a hole there. The
 * list compacts once the holes outnumber the items, and Destroy deletes the dependents from the
 * front.
 */
#include "RelationShip.h"

#include "PoolItemList.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace qel {

// The returned pointer skips past the head, so Head() is this pointer minus one THead. realloc
// keeps both the head and the slots when the size changes.
TPoolItem** TRelationShip::Allocate(THead* old, int32_t capacity) {
  void* block = std::realloc(old, sizeof(THead) + sizeof(TPoolItem*) * size_t(capacity));
  if (!block) throw std::bad_alloc();
  return reinterpret_cast<TPoolItem**>(static_cast<THead*>(block) + 1);
}

// A block exists only while the size is above one.
TRelationShip::~TRelationShip() {
  if (FSize > 1) std::free(Head());
}

void TRelationShip::Add(TPoolItem* item) {
  if (Enter(item)) CountChange();
}

void TRelationShip::CountChange() {
  if (Owner->Pool) Owner->Pool->CountListChange();
}

// Going from one item: a block of 4 slots, with the held item in slot 0, Front 0 and FirstHole 1.
// After that, the capacity doubles; the INT32_MAX/2 check keeps the doubling from overflowing.
void TRelationShip::Grow() {
  if (FSize == 1) {
    TPoolItem* one = FOne;
    FSlots = Allocate(nullptr, 4);
    *Head() = THead{4, 1, 0, 0};
    FSlots[0] = one;
  } else {
    const int32_t capacity = Head()->Capacity;
    if (capacity > INT32_MAX / 2) throw std::bad_alloc();
    FSlots = Allocate(Head(), capacity * 2);
    Head()->Capacity = capacity * 2;
  }
}

bool TRelationShip::Enter(TPoolItem* item) {
  if (!item) return false;
  TDepNode* node = item->DepNodeFor(this);
  if (!node || node->Slot >= 0) return false; // an item enters each of its lists once
  if (FSize == 0) {
    FOne = item;
  } else {
    // A third Add runs at size 2 with capacity 4, so it needs no Grow. The fifth Add finds the
    // block full and doubles it to 8.
    if (FSize == 1 || FSize == Head()->Capacity) Grow();
    FSlots[FSize] = item;
  }
  node->Slot = FSize++;
  ++FCount;
  return true;
}

void TRelationShip::Remove(TPoolItem* item) {
  if (!item || item == Owner) return;
  TDepNode* node = item->DepNodeFor(this);
  // A slot that is stale or out of range means the item is not in this list.
  if (!node || node->Slot < 0 || node->Slot >= FSize || SlotItem(node->Slot) != item) return;
  const int32_t slot = node->Slot;
  node->Slot = -1;
  if (FSize == 1) {
    FOne = nullptr;
    FSize = FCount = 0;
    CountChange();
    return;
  }
  THead* head = Head();
  FSlots[slot] = nullptr;
  // With no holes before, this slot becomes the first hole; otherwise FirstHole keeps the lower of
  // the two.
  head->FirstHole = FCount == FSize ? slot : std::min(head->FirstHole, slot);
  --FCount;
  if (slot == head->Front)
    while (head->Front < FSize && !FSlots[head->Front])
      ++head->Front;
  // Trailing holes are cut off, so the last slot in use always holds an item.
  while (FSize > 0 && !FSlots[FSize - 1])
    --FSize;
  // Example: size 10 with 4 items holds 6 holes, so the list compacts to size 4.
  if (FSize - FCount > FCount) Compact();
  Shrink();
  CountChange();
}

void TRelationShip::Compact() {
  int32_t to = 0;
  for (int32_t from = Head()->Front; from < FSize; ++from) {
    TPoolItem* item = FSlots[from];
    if (!item) continue;
    if (from != to) {
      FSlots[to] = item;
      item->DepNodeFor(this)->Slot = to;
    }
    ++to;
  }
  FSize = to;
  THead* head = Head();
  head->Front = 0;
  head->FirstHole = FSize;
  // Gives back what the list no longer needs.
  if (FSize > 1 && head->Capacity >= 8 && FSize <= head->Capacity / 4) {
    // Example: capacity 32 with 8 items left halves to 16.
    const int32_t capacity = head->Capacity / 2;
    FSlots = Allocate(head, capacity);
    Head()->Capacity = capacity;
  }
}

void TRelationShip::Shrink() {
  if (FSize > 1) return;
  TPoolItem** slots = FSlots;
  // FOne shares storage with FSlots, so the last item is read before the block is freed.
  FOne = FSize == 1 ? slots[0] : nullptr;
  std::free(reinterpret_cast<THead*>(slots) - 1);
  // a single item left sits in slot 0, so its node stays right
}

TPoolItem* TRelationShip::GetItem(int index) const {
  if (index < 0 || index >= FCount) return nullptr;
  if (FSize <= 1) return FOne;
  const THead* head = Head();
  if (FCount == FSize || index < head->FirstHole) return FSlots[index];
  // Example: size 10, count 7, Front 3. Index 2 is then slot 5.
  if (FSize - FCount == head->Front) return FSlots[head->Front + index]; // the holes are all in front
  int32_t slot = head->FirstHole;
  // Every slot below FirstHole holds an item, so only index minus FirstHole further items need
  // counting.
  for (int32_t left = index - slot;; ++slot)
    if (FSlots[slot] && left-- == 0) return FSlots[slot];
}

void TRelationShip::Destroy() {
  // n limits the rounds to the starting count. Each round deletes whatever is at the front.
  int n = FCount;
  while (n-- > 0 && FCount > 0) {
    TPoolItem* first = FSize > 1 ? FSlots[Head()->Front] : FOne;
    first->Delete();
    // An item that could not leave (a programming error) must not stall the cascade.
    if (FCount > 0 && (FSize > 1 ? FSlots[Head()->Front] : FOne) == first) Remove(first);
  }
}

} // namespace qel
