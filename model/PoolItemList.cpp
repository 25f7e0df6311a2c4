#include "PoolItemList.h"

#include "platform/Errors.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace qel {

// ---- TItemSlots

namespace {
// Removals that may wait in holes before the list is compacted: enough to keep a delete loop
// linear, few enough that reads behind the holes stay cheap.
size_t HoleLimit(int live) { return 256 + static_cast<size_t>(live) / 8; }
} // namespace

void TItemSlots::Compact() {
  if (FHoles == 0) return;
  size_t out = FFirstHole;
  for (size_t i = out; i < FItems.size(); ++i) {
    TPoolItem* item = FItems[i];
    if (!item) continue;
    item->*FSlot = static_cast<int32_t>(out);
    FItems[out++] = item;
  }
  FItems.resize(out);
  std::fill(FHoleBits.begin(), FHoleBits.end(), 0);
  std::fill(FHoleSums.begin(), FHoleSums.end(), 0);
  FHoles = 0;
  FFirstHole = SIZE_MAX;
}

// Sets or clears the slot's bit and its word's count. The bitmap grows by doubling, its tree
// made again from the bits then.
void TItemSlots::MarkHole(size_t slot, bool hole) {
  const size_t word = slot / 64;
  if (word >= FHoleBits.size()) {
    size_t words = std::max<size_t>(FHoleBits.size(), 1);
    while (words <= word || words * 64 < FItems.size())
      words *= 2;
    FHoleBits.resize(words, 0);
    FHoleSums.assign(words, 0);
    for (size_t w = 0; w < words; ++w) {
      FHoleSums[w] += std::popcount(FHoleBits[w]);
      const size_t up = w + ((w + 1) & -(w + 1));
      if (up < words) FHoleSums[up] += FHoleSums[w];
    }
  }
  const uint64_t bit = uint64_t(1) << (slot % 64);
  if (hole)
    FHoleBits[word] |= bit;
  else
    FHoleBits[word] &= ~bit;
  const int32_t delta = hole ? 1 : -1;
  for (size_t i = word + 1; i <= FHoleSums.size(); i += i & -i)
    FHoleSums[i - 1] += delta;
}

size_t TItemSlots::HolesBefore(size_t slot) const {
  const size_t word = slot / 64;
  if (word >= FHoleBits.size()) return FHoles; // appended after the last hole
  size_t holes = static_cast<size_t>(std::popcount(FHoleBits[word] & ((uint64_t(1) << (slot % 64)) - 1)));
  for (size_t i = word; i > 0; i -= i & -i)
    holes += static_cast<size_t>(FHoleSums[i - 1]);
  return holes;
}

TPoolItem* TItemSlots::At(int index) const {
  if (index < 0 || index >= FLive) RaiseListError(index);
  if (static_cast<size_t>(index) < FFirstHole) return FItems[static_cast<size_t>(index)];
  // Down the tree to the word holding the live item index, counting the live slots of the
  // words passed (the words past the end count as live: index is below the live count).
  size_t words = 0, rest = static_cast<size_t>(index);
  for (size_t step = FHoleSums.size(); step > 0; step /= 2) {
    if (words + step > FHoleSums.size()) continue;
    const size_t live = step * 64 - static_cast<size_t>(FHoleSums[words + step - 1]);
    if (live <= rest) {
      words += step;
      rest -= live;
    }
  }
  if (words == FHoleBits.size()) return FItems[words * 64 + rest]; // appended after the last hole
  // The rest-th live slot of that word.
  uint64_t live = ~FHoleBits[words];
  for (; rest > 0; --rest)
    live &= live - 1;
  return FItems[words * 64 + static_cast<size_t>(std::countr_zero(live))];
}

int TItemSlots::IndexOf(const TPoolItem* item) const {
  const int32_t slot = item->*FSlot;
  if (slot < 0) return -1;
  if (static_cast<size_t>(slot) < FFirstHole) return slot;
  return slot - static_cast<int32_t>(HolesBefore(static_cast<size_t>(slot)));
}

void TItemSlots::Append(TPoolItem* item) {
  item->*FSlot = static_cast<int32_t>(FItems.size());
  FItems.push_back(item);
  ++FLive;
}

void TItemSlots::Remove(TPoolItem* item) {
  const int32_t slot = item->*FSlot;
  if (slot < 0) return;
  FItems[static_cast<size_t>(slot)] = nullptr;
  item->*FSlot = -1;
  --FLive;
  if (static_cast<size_t>(slot) == FItems.size() - 1) {
    // At the end no hole is needed, nor for the holes just before it.
    FItems.pop_back();
    while (!FItems.empty() && !FItems.back()) {
      FItems.pop_back();
      MarkHole(FItems.size(), false);
      --FHoles;
    }
    if (FHoles == 0) FFirstHole = SIZE_MAX;
    return;
  }
  MarkHole(static_cast<size_t>(slot), true);
  ++FHoles;
  FFirstHole = std::min(FFirstHole, static_cast<size_t>(slot));
  if (FHoles > HoleLimit(FLive)) Compact();
}

void TItemSlots::Clear() {
  for (TPoolItem* item : FItems)
    if (item) item->*FSlot = -1;
  FItems.clear();
  FHoleBits.clear();
  FHoleSums.clear();
  FHoles = 0;
  FFirstHole = SIZE_MAX;
  FLive = 0;
}

// ---- TPoolItemList

TPoolItemList::TPoolItemList() : FAll(&TPoolItem::FAllSlot), FView(&TPoolItem::FViewSlot) { ResetView(); }

TPoolItemList::~TPoolItemList() = default;

void TPoolItemList::SetModified(bool value) {
  Modified = value;
  for (TPoolItem* item : FAll.Items())
    item->Modified = value;
}

bool TPoolItemList::IsModified() const {
  for (TPoolItem* item : FAll.Items())
    if (item->Modified) return true;
  return Modified;
}

bool TPoolItemList::Add(TPoolItem* item) {
  if (!item || item->Pool != this) throw std::logic_error("TPoolItemList.Add: item of another pool");
  if (FAll.Contains(item)) return true;
  FAll.Append(item);
  Modified = true;
  if (Filtered) FView.Append(item);
  ++FChanges; // appended at the end: no edit
  return true;
}

void TPoolItemList::AppendLoaded(TPoolItem* item) {
  if (!item || item->Pool != this) throw std::logic_error("TPoolItemList: item of another pool");
  FAll.Append(item);
  Changed();
}

void TPoolItemList::Remove(TPoolItem* item) {
  if (!item || item->Pool != this || !FAll.Contains(item)) return;
  FView.Remove(item);
  FAll.Remove(item);
  Modified = true;
  Changed();
  delete item;
}

int TPoolItemList::IndexOf(const TPoolItem* item) const {
  if (!item || item->Pool != this) return -1;
  return FAll.IndexOf(item);
}

TPoolItem* TPoolItemList::GetItem(int index) const { return Filtered ? FView.At(index) : FAll.At(index); }

int TPoolItemList::Count() const { return Filtered ? FView.Count() : FAll.Count(); }

void TPoolItemList::ResetView() {
  FView.Clear();
  FView.Reserve(static_cast<size_t>(FAll.Count()));
  for (TPoolItem* item : FAll.Items())
    FView.Append(item);
  Changed();
}

void TPoolItemList::IncludeInView(int index) {
  TPoolItem* item = FAll.At(index);
  if (FView.Contains(item)) return;
  FView.Append(item);
  Changed();
}

void TPoolItemList::ExcludeFromView(TPoolItem* item) {
  if (!item || item->Pool != this || !FView.Contains(item)) return;
  FView.Remove(item);
  Changed();
}

bool TPoolItemList::HasItem(const TPoolItem* item) const {
  if (!item) return false;
  const TItemSlots::TLive items = Filtered ? FView.Items() : FAll.Items();
  return std::find(items.begin(), items.end(), item) != items.end();
}

void TPoolItemList::FreeAllItems() {
  const TItemSlots::TLive live = FAll.Items();
  std::vector<TPoolItem*> items(live.begin(), live.end());
  FView.Clear();
  FAll.Clear();
  Changed();
  for (TPoolItem* item : items)
    delete item;
}

} // namespace qel
