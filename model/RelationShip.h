#pragma once
// A dependency list: the items that depend on an owner item. Destroying it deletes them all.
#include "PoolItem.h"

#include <cstdint>

namespace qel {

// The items sit in one array in list order; an item that leaves leaves a hole, which later
// removals close in one pass (each item knows its slot, so a removal finds it at once). A list
// of one item keeps it in place, without array.
class TRelationShip {
public:
  explicit TRelationShip(TPoolItem* owner) : Owner(owner) {}
  // Releases its array only: unlinks nothing (used when a whole project is discarded).
  ~TRelationShip();
  TRelationShip(const TRelationShip&) = delete;
  TRelationShip& operator=(const TRelationShip&) = delete;

  TPoolItem* const Owner;

  // Appends the item through its node for this list.
  void Add(TPoolItem* item);
  // Add without counting a change (TPoolItemList::ListChanges), for lists filled on several
  // threads (each list by one of them; the filler counts one change at the end). False when
  // nothing was added.
  bool Enter(TPoolItem* item);
  // Asks the processor to fetch the end of the array, which an Add changes. Only a hint.
  void PrefetchTail() const {
    if (FSize > 1) __builtin_prefetch(FSlots + FSize, 1);
  }
  // Removes the item; nothing when it is the owner or not in the list.
  void Remove(TPoolItem* item);
  // The dependent at index, or null past the end. It changes nothing; without holes before the
  // index it reads the slot at once, else it counts the items from the first hole.
  TPoolItem* GetItem(int index) const;
  int Count() const { return FCount; }
  // The cascade: deletes every dependent, first to last. The list stays, empty.
  void Destroy();

  class Iterator {
  public:
    Iterator(const TRelationShip* list, int32_t slot) : FList(list), FSlot(slot) { Skip(); }
    TPoolItem* operator*() const { return FList->SlotItem(FSlot); }
    Iterator& operator++() {
      ++FSlot;
      Skip();
      return *this;
    }
    // Any iterator past the list's last slot is its end, also after the list shrank.
    bool operator!=(const Iterator& other) const {
      const bool atEnd = FSlot >= FList->FSize, otherAtEnd = other.FSlot >= other.FList->FSize;
      return atEnd != otherAtEnd || (!atEnd && FSlot != other.FSlot);
    }

  private:
    void Skip() {
      while (FSlot < FList->FSize && !FList->SlotItem(FSlot))
        ++FSlot;
    }
    const TRelationShip* FList;
    int32_t FSlot;
  };
  // Iteration in list order; the list must not change meanwhile.
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, FSize); }

private:
  // Kept in front of the array.
  struct THead {
    int32_t Capacity;
    int32_t FirstHole; // the lowest empty slot, when there is one
    int32_t Front;     // the first slot in use
    int32_t Unused;
  };
  static TPoolItem** Allocate(THead* old, int32_t capacity);
  THead* Head() const { return reinterpret_cast<THead*>(FSlots) - 1; }
  TPoolItem* SlotItem(int32_t slot) const { return FSize > 1 ? FSlots[slot] : FOne; }
  void Grow();
  // Closes the holes; the items keep their order and learn their new slots.
  void Compact();
  // Back to the one item kept in place (or none) once the array holds no more.
  void Shrink();
  void CountChange();

  union {
    TPoolItem* FOne = nullptr; // while FSize <= 1
    TPoolItem** FSlots;        // while FSize > 1: FSize slots, holes included
  };
  int32_t FSize = 0;
  int32_t FCount = 0;
};

} // namespace qel
