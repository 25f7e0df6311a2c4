/*
 * Builds and caches each sheet's TSheetIndex. Rebuild walks the sheet's positions, keeping each
 * position, each outgoing link of its note whose target note is assigned to the sheet, and one
 * entry for each aggregation note that stands for a sheet. The index records the ListChanges value
 * it was built at. SheetIndex rebuilds it only when that value has moved, CurrentSheetIndex hands
 * it out only while it still matches, and UpdateSheetIndexes refreshes every sheet.
 */
#include "SheetIndex.h"

#include "Container.h"

#include <algorithm>
#include <utility>

namespace qel {
namespace {

// The links in pool order, each once (a note assigned twice to a sheet brings its links twice).
void SortByPool(std::vector<TLinkItem*>& links, const TLinkPool& pool) {
  // Pairs of pool index and link sort into pool order and put equal links side by side, so unique
  // drops repeats. For example, links B, A, B with indexes 5, 2, 5 become A, B.
  std::vector<std::pair<int, TLinkItem*>> keyed;
  keyed.reserve(links.size());
  for (TLinkItem* link : links)
    keyed.emplace_back(pool.IndexOf(link), link);
  std::sort(keyed.begin(), keyed.end());
  keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
  links.clear();
  for (auto& [index, link] : keyed)
    links.push_back(link);
}

void Rebuild(TSheetIndex& index, const TSheetItem* sheet, const TLinkPool& linkPool) {
  // The index lives on the sheet and is rebuilt in place, so all three lists are emptied first.
  index.Positions.clear();
  index.Links.clear();
  index.Aggregates.clear();
  index.Positions.reserve(static_cast<size_t>(sheet->Positions.Count()));
  for (TPoolItem* item : sheet->Positions) {
    auto* pos = static_cast<TPosItem*>(item);
    index.Positions.push_back(pos);
    TNoteItem* note = pos->GetNote();
    // Only outgoing links are walked, so each link is reached from its from-note's positions. Any
    // repeats are removed by the sort at the end.
    for (TPoolItem* l : note->OutLinks) {
      auto* link = static_cast<TLinkItem*>(l);
      if (link->GetToNote()->IsAssignedTo(sheet)) index.Links.push_back(link);
    }
    if (note->IsAggregation()) {
      // An aggregation note with no aggregated sheet gets no entry, so AggregateOf returns null
      // for it.
      if (const TSheetItem* standsFor = note->GetAggregatedSheet()) {
        TSheetIndex::TAggregate aggregate{note, standsFor, {}};
        CollectAggregateLinks(standsFor, sheet, aggregate.Links);
        index.Aggregates.push_back(std::move(aggregate));
      }
    }
  }
  SortByPool(index.Links, linkPool);
}

} // namespace

// For each note of the sheet stood for: its outgoing, then its incoming links whose other note
// is assigned to the sheet.
void CollectAggregateLinks(const TSheetItem* standsFor, const TSheetItem* sheet,
                           std::vector<TSheetIndex::TAggregateLink>& links) {
  for (TPoolItem* item : standsFor->Positions) {
    TNoteItem* q = static_cast<TPosItem*>(item)->GetNote();
    for (TPoolItem* l : q->OutLinks) {
      auto* link = static_cast<TLinkItem*>(l);
      if (link->GetToNote()->IsAssignedTo(sheet)) links.push_back({link, link->GetToNote()});
    }
    for (TPoolItem* l : q->InLinks) {
      auto* link = static_cast<TLinkItem*>(l);
      if (link->GetFromNote()->IsAssignedTo(sheet)) links.push_back({link, link->GetFromNote()});
    }
  }
}

// This is a linear search, and an entry matches only when both the note and the sheet it stands
// for are equal.
const TSheetIndex::TAggregate* TSheetIndex::AggregateOf(const TNoteItem* note, const TSheetItem* standsFor) const {
  for (const TAggregate& aggregate : Aggregates)
    if (aggregate.Note == note && aggregate.StandsFor == standsFor) return &aggregate;
  return nullptr;
}

const TSheetIndex& TContainer::SheetIndex(TSheetItem* sheet) {
  TSheetIndex& index = sheet->Index;
  const uint64_t changes = ListChanges();
  // A stamp that differs from ListChanges forces a rebuild, and then the stamp takes the current
  // value.
  if (index.Stamp != changes) {
    Rebuild(index, sheet, *LinkPool);
    index.Stamp = changes;
  }
  return index;
}

// This lookup never rebuilds: a stale index yields null, and the caller must then go through
// SheetIndex.
const TSheetIndex* TContainer::CurrentSheetIndex(const TSheetItem* sheet) const {
  return sheet->Index.Stamp == ListChanges() ? &sheet->Index : nullptr;
}

void TContainer::UpdateSheetIndexes() {
  for (TPoolItem* sheet : SheetPool->AllItems())
    SheetIndex(static_cast<TSheetItem*>(sheet));
}

} // namespace qel
