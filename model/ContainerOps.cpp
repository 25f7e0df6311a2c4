// Adding, placing and linking items, and the queries the sheet views use.
#include "Container.h"

#include <algorithm>
#include <climits>
#include <random>

namespace qel {
namespace {

// One generator shared by every NewLink call. It is created and seeded from std::random_device on
// the first call only, so later calls continue the same sequence.
std::mt19937& LinkRandom() {
  static std::mt19937 generator{std::random_device{}()}; // seeded once
  return generator;
}

// Draws uniformly from 0 to bound - 1, both ends included, so bound must be at least 1. For
// example, a bound of 40 gives 0..39.
int32_t RandomBelow(int32_t bound) { return std::uniform_int_distribution<int32_t>(0, bound - 1)(LinkRandom()); }

// Keeps a coordinate inside the sheet: from 0 to one unit less than extent - size when it
// would reach past the far edge; never negative.
int32_t ClampIntoSheet(int32_t value, int32_t extent, int32_t size) {
  // The sum is done in long long so that extent - size cannot overflow. Example: with extent 1000,
  // size 100 and value 950, the limit is 900, so the result is 899; a value of -5 gives 0. When
  // size exceeds extent the limit is negative, and the final clamp turns the result into 0.
  long long v = std::max(0, value);
  long long limit = static_cast<long long>(extent) - size;
  if (v > limit) v = limit - 1;
  return static_cast<int32_t>(std::clamp<long long>(v, 0, INT32_MAX));
}

} // namespace

// Lets every navigator know of the item, unless no host is set, and hands the same pointer back so
// the Add methods can return it directly.
template <class T> T* TContainer::Announce(T* item) {
  if (Host) Host->RefreshNavigators(item);
  return item;
}

TAttachItem* TContainer::AddAttachment(const TAttachment& record) { return Announce(AttachPool->AddItem(record)); }
TNoteItem* TContainer::AddNote(const TNote& record) { return Announce(NotePool->AddItem(record)); }
TPosItem* TContainer::AddPosition(const TPos& record) { return Announce(PosPool->AddItem(record)); }
TLinkItem* TContainer::AddLink(const TLink& record) { return LinkPool->AddItem(record); }
TSheetItem* TContainer::AddSheet(const TSheet& record) { return Announce(SheetPool->AddItem(record)); }
TRelationItem* TContainer::AddRelation(const TRelation& record) { return Announce(RelationPool->AddItem(record)); }

// Refuses a second position for a note already on the sheet. The new position keeps the X and Y
// defaults of TPos.
bool TContainer::AssignNoteToSheet(TNoteItem* note, TSheetItem* sheet) {
  if (note->IsAssignedTo(sheet)) return false;
  TPos pos;
  pos.Note = note;
  pos.Sheet = sheet;
  AddPosition(pos);
  return true;
}

bool TContainer::PlaceNote(TNoteItem* note, TSheetItem* sheet, int32_t X, int32_t Y) {
  // Both coordinates are pulled inside the sheet before use. The note is then either moved, when
  // it already has a position on the sheet, or given a new position, so the result is always true.
  X = ClampIntoSheet(X, sheet->Data.Width, note->Data.Width);
  Y = ClampIntoSheet(Y, sheet->Data.Height, note->Data.Height);
  if (note->IsAssignedTo(sheet)) {
    TPosItem* pos = FindPosition(note, sheet);
    pos->SetX(X);
    pos->SetY(Y);
  } else {
    TPos pos;
    pos.Note = note;
    pos.Sheet = sheet;
    pos.X = X;
    pos.Y = Y;
    AddPosition(pos);
  }
  return true;
}

void TContainer::MoveResizeNote(int32_t X, int32_t Y, int32_t width, int32_t height, TNoteItem* note,
                                TSheetItem* sheet) {
  TPosItem* pos = FindPosition(note, sheet);
  // Negative coordinates, sizes under 20 or a note with no position on the sheet leave everything
  // unchanged. The size belongs to the note itself, so it changes on every sheet, and unlike
  // PlaceNote nothing is clamped to the sheet.
  if (X < 0 || Y < 0 || width < 20 || height < 20 || !pos) return;
  pos->SetX(X);
  pos->SetY(Y);
  note->SetWidth(width);
  note->SetHeight(height);
}

// The copy belongs to the given note and is announced to the navigators like any added attachment.
TAttachItem* TContainer::CopyAttachment(const TAttachItem* attachment, TNoteItem* note) {
  TAttachment record;
  record.Note = note;
  record.Caption = attachment->Data.Caption;
  record.Location = attachment->Data.Location;
  record.Text = attachment->Data.Text;
  record.Kind = attachment->Data.Kind; // a URL stays a URL
  return AddAttachment(record);
}

TLinkItem* TContainer::NewLink(TNoteItem* fromNote, TNoteItem* toNote, TRelationItem* relation, TSheetItem* sheet) {
  TLink record;
  // This check runs before the null checks, so a project without relation types shows the message
  // even for null arguments.
  if (RelationCount() == 0) {
    if (Host) Host->ShowMessage("There are no relation types available...");
    return nullptr;
  }
  if (!fromNote || !toNote || !relation || !sheet) return nullptr;
  record.Sheet = sheet;
  record.FromNote = fromNote;
  record.ToNote = toNote;
  record.Relation = relation;
  const TLink defaults;
  // Each end gets a random offset below its default: the to-end from 0 up, the from-end negated.
  // For example, a default of 40 gives 0..39 for ToOffsetX and -39..0 for FromOffsetX.
  record.ToOffsetX = RandomBelow(defaults.ToOffsetX);
  record.ToOffsetY = RandomBelow(defaults.ToOffsetY);
  record.FromOffsetX = -RandomBelow(defaults.FromOffsetX);
  record.FromOffsetY = -RandomBelow(defaults.FromOffsetY);
  return AddLink(record);
}

TLinkItem* TContainer::ChangeLinkRelation(TLinkItem* link, TRelationItem* relation) {
  if (!link || !relation || relation == link->GetRelation()) return link;
  TLink record;
  record.Sheet = link->GetSheet();
  record.FromNote = link->GetFromNote();
  record.ToNote = link->GetToNote();
  record.ToOffsetX = link->Data.ToOffsetX;
  record.ToOffsetY = link->Data.ToOffsetY;
  record.FromOffsetX = link->Data.FromOffsetX;
  record.FromOffsetY = link->Data.FromOffsetY;
  record.ArrowType = link->Data.ArrowType;
  record.PenWidth = link->Data.PenWidth;
  record.Color = link->Data.Color;
  record.LineStyle = link->Data.LineStyle;
  record.Extra = link->Data.Extra;
  // Every field of the old link is copied into the record before it is deleted, so nothing is read
  // from it afterwards. The caller must switch to the returned link.
  link->Delete();
  record.Relation = relation;
  return AddLink(record);
}

void TContainer::SyncAggregationNotes() {
  // The full list, downwards, so deletions keep the remaining indexes valid.
  for (int i = NotePool->AllCount() - 1; i >= 0; --i) {
    TNoteItem* note = NotePool->GetAllItem(i);
    if (!note->IsAggregation()) continue;
    TSheetItem* sheet = note->GetAggregatedSheet();
    // A sheet counts as gone when the note names none, or when it is no longer among the sheet
    // pool's items.
    if (!sheet || SheetPool->IndexOf(sheet) < 0) {
      note->Delete();
      continue;
    }
    // When taking the sheet's colour or name raises, the note is deleted and the error goes no
    // further.
    try {
      note->SetColor(sheet->Data.Color);
      note->SetName(sheet->Data.Name);
    } catch (...) {
      note->Delete();
    }
  }
}

void TContainer::RenameNote(TNoteItem* note, const std::string& name) {
  if (!note) return;
  // Only an aggregation note whose sheet is still in the pool renames the sheet. For any other
  // note the new name stays on the note.
  TSheetItem* sheet = note->IsAggregation() ? note->GetAggregatedSheet() : nullptr;
  if (sheet && SheetPool->IndexOf(sheet) >= 0)
    RenameSheet(sheet, name);
  else
    note->SetName(name);
}

void TContainer::RenameSheet(TSheetItem* sheet, const std::string& name) {
  if (!sheet) return;
  sheet->SetName(name);
  // The sync passes over the whole note pool. Besides copying the new name to each note that
  // stands for this sheet, it also deletes aggregation notes whose sheet is gone.
  SyncAggregationNotes();
}

TPosItem* TContainer::FindPosition(const TNoteItem* note, const TSheetItem* sheet) const {
  // Scans all of the note's positions and keeps the last one on the sheet; the result is null when
  // there is none.
  TPosItem* found = nullptr;
  for (TPoolItem* item : note->Positions) {
    auto* pos = static_cast<TPosItem*>(item);
    if (pos->GetSheet() == sheet) found = pos;
  }
  return found;
}

bool TContainer::LinkExists(const TNoteItem* fromNote, const TNoteItem* toNote, const TSheetItem* sheet,
                            const TRelationItem* relation) const {
  // The remaining arguments are compared as pointers, so a null relation, target or sheet only
  // matches a link with the same null.
  if (!fromNote) return false;
  for (TPoolItem* item : fromNote->OutLinks) {
    auto* link = static_cast<TLinkItem*>(item);
    if (link->GetRelation() == relation && link->GetToNote() == toNote && link->GetSheet() == sheet) return true;
  }
  return false;
}

bool TContainer::LinkShownOn(const TLinkItem* link, const TSheetItem* sheet) const {
  TNoteItem* from = link->GetFromNote();
  TNoteItem* to = link->GetToNote();
  // Both ends must have a position on the sheet and be placed on it. The link's own sheet is not
  // checked here; LinkIsOn checks only that.
  return FindPosition(from, sheet) && FindPosition(to, sheet) && from->IsPlacedOn(sheet) && to->IsPlacedOn(sheet);
}

bool TContainer::LinkIsOn(const TLinkItem* link, const TSheetItem* sheet) const { return link->GetSheet() == sheet; }

std::vector<TLinkItem*> TContainer::AggregateLinks(const TNoteItem* note, const TSheetItem* sheet) const {
  std::vector<TLinkItem*> links;
  if (!note->IsAggregation() || !note->IsAssignedTo(sheet)) return links;
  TSheetItem* standsFor = note->GetAggregatedSheet();
  if (!standsFor) return links; // its sheet was deleted
  // A read: an index that is not current is not rebuilt here, the links are gathered anew.
  const TSheetIndex* index = CurrentSheetIndex(sheet);
  // The index's entry is used when the index is current and holds this note for this sheet.
  // Otherwise the links are collected directly. Either way, a link is kept only when its other
  // note is placed on the sheet.
  const TSheetIndex::TAggregate* indexed = index ? index->AggregateOf(note, standsFor) : nullptr;
  std::vector<TSheetIndex::TAggregateLink> collected;
  if (!indexed) CollectAggregateLinks(standsFor, sheet, collected); // stale, or kind or sheet set since it was built
  for (const TSheetIndex::TAggregateLink& candidate : indexed ? indexed->Links : collected)
    if (candidate.Other->IsPlacedOn(sheet)) links.push_back(candidate.Link);
  return links;
}

bool TContainer::IsAggregatedOn(const TSheetItem* sheet, const TSheetItem* targetSheet) const {
  // Looks through the target sheet's positions for an aggregation note that stands for sheet.
  for (TPoolItem* item : targetSheet->Positions) {
    TNoteItem* note = static_cast<TPosItem*>(item)->GetNote();
    if (note->IsAggregation() && note->GetAggregatedSheet() == sheet) return true;
  }
  return false;
}

int32_t TContainer::UnplacedLinkedWidth(const TNoteItem* note, const TSheetItem* sheet) const {
  // Sums, in long long, the widths of linked notes with no position on the sheet, counting one per
  // link, so a note linked twice counts twice. Example: an unplaced source of width 120 and an
  // unplaced target of width 80 give 200. The sum is clamped into int32.
  long long width = 0;
  for (TPoolItem* l : note->InLinks) {
    TNoteItem* from = static_cast<TLinkItem*>(l)->GetFromNote();
    if (!FindPosition(from, sheet)) width += from->Data.Width;
  }
  for (TPoolItem* l : note->OutLinks) {
    TNoteItem* to = static_cast<TLinkItem*>(l)->GetToNote();
    if (!FindPosition(to, sheet)) width += to->Data.Width;
  }
  return static_cast<int32_t>(std::clamp<long long>(width, 0, INT32_MAX));
}

int32_t TContainer::UnplacedLinkedCount(const TNoteItem* note, const TSheetItem* sheet) const {
  // Counts links the same way as UnplacedLinkedWidth, one per link whose other note has no
  // position on the sheet.
  int32_t count = 0;
  for (TPoolItem* l : note->InLinks)
    if (!FindPosition(static_cast<TLinkItem*>(l)->GetFromNote(), sheet)) ++count;
  for (TPoolItem* l : note->OutLinks)
    if (!FindPosition(static_cast<TLinkItem*>(l)->GetToNote(), sheet)) ++count;
  return count;
}

} // namespace qel
