/*
 * Tests notes, sheets and attachments against a search's prepared pattern groups, reusing one
 * TSearchText per kind of text so each name is converted once per item. A run copies each
 * criterion group of the search into a TPreparedGroup, whose patterns are cut into words once and
 * then tested against any number of items. NoteHit, SheetHit and AttachmentHit load the item's
 * texts and then follow one of two rules. In a global search, any group that is switched on and
 * hits is enough. Otherwise every active test must pass. A note's memo is RTF, turned into plain
 * text only when a memo test first asks for it through Memo().
 */
#include "SearchRun.h"

#include "ContainerSearch.h"
#include "model/Pools.h"
#include "platform/RtfText.h"

namespace qel {

// Each pattern string is cut into words here, once, with the group's case setting, so the tests
// later only compare.
TPreparedGroup::TPreparedGroup(const TTextCriterion& group) : FActive(group.Active) {
  FPatterns.reserve(4);
  for (const std::string& pattern : group.Pattern)
    FPatterns.emplace_back(pattern, group.CaseSensitive);
}

// Tests pattern slots 0 to 3 in turn; the first miss ends the loop with false.
bool TPreparedGroup::HitsAll(TSearchText& text) const {
  for (int k = 0; k < 4; ++k)
    if (!Hits(k, text)) return false;
  return true;
}

// The colour criteria and their matchers are not copied: they stay on FSearch and are read through
// it.
TSearchRun::TSearchRun(const TContainerSearch& search)
    : FSearch(search), FNoteCaption(search.FNoteCaption), FNoteMemo(search.FNoteMemo),
      FNoteSheetCaption(search.FNoteSheetCaption), FSheetCaption(search.FSheetCaption),
      FAttachmentCaption(search.FAttachmentCaption), FAttachmentFileName(search.FAttachmentFileName) {}

// Clearing FMemoReady makes Memo() convert this note's RTF anew, but only when a memo test needs
// it, so a note rejected earlier is never converted.
bool TSearchRun::NoteHit(const TNoteItem* note, bool global) {
  FName.ResetAnsi(note->Data.Name);
  FMemoSource = note->Data.Text;
  FMemoReady = false;
  return global ? NoteHitInGlobal(note) : NoteHitInNotes(note);
}

// Every test that is switched on must pass; later tests run only while all before passed.
bool TSearchRun::NoteHitInNotes(const TNoteItem* note) {
  if (FNoteCaption.Active(0) && !FNoteCaption.Hits(0, FName)) return false;
  if (FSearch.FNoteColor.Active && !FSearch.MatchNoteColor(note->Data.Color)) return false;
  for (int k = 0; k < 4; ++k)
    if (FNoteMemo.Active(k) && !FNoteMemo.Hits(k, Memo())) return false;
  if (FSearch.FNoteSheetColor.Active && !NoteSheetColorHits(note)) return false;
  // Only the first sheet-caption pattern is asked for here (mask 1u), while the global rule passes
  // 0xF for all four.
  if (FNoteSheetCaption.Active(0) && !NoteSheetHits(1u, note)) return false;
  return true;
}

// The first group that is switched on and hits makes the note a hit.
bool TSearchRun::NoteHitInGlobal(const TNoteItem* note) {
  // The || chain stops at the first hit in the order written, so the memo is converted only when
  // the caption and colour tests both missed.
  return (FNoteCaption.IsOn() && FNoteCaption.HitsAll(FName)) ||
         (FSearch.FNoteColor.Active && FSearch.MatchNoteColor(note->Data.Color)) ||
         (FNoteMemo.IsOn() && FNoteMemo.HitsAll(Memo())) ||
         (FSearch.FNoteSheetColor.Active && NoteSheetColorHits(note)) ||
         (FNoteSheetCaption.IsOn() && NoteSheetHits(0xFu, note));
}

bool TSearchRun::SheetHit(const TSheetItem* sheet, bool global) {
  FName.ResetAnsi(sheet->Data.Name);
  bool colorOn = FSearch.FSheetColor.Active;
  // colorHits is false whenever the colour test is off, so an off colour test never makes a global
  // hit, and the local rule below lets it pass.
  bool colorHits = colorOn && FSearch.MatchSheetColor(sheet->Data.Color);
  if (global) return (FSheetCaption.IsOn() && FSheetCaption.HitsAll(FName)) || colorHits;
  if (FSheetCaption.Active(0) && !FSheetCaption.Hits(0, FName)) return false;
  return !colorOn || colorHits;
}

bool TSearchRun::AttachmentHit(const TAttachItem* attachment, bool global) {
  FName.ResetAnsi(attachment->Data.Caption);
  // The location goes into a second text so caption and location can both be tested without
  // resetting one text between them.
  FSecond.ResetAnsi(attachment->Data.Location);
  if (global)
    return (FAttachmentCaption.IsOn() && FAttachmentCaption.HitsAll(FName)) ||
           (FAttachmentFileName.IsOn() && FAttachmentFileName.HitsAll(FSecond));
  if (FAttachmentCaption.Active(0) && !FAttachmentCaption.Hits(0, FName)) return false;
  return !FAttachmentFileName.Active(0) || FAttachmentFileName.Hits(0, FSecond);
}

// Tests memo pattern k against RTF other than a note's own text. It replaces the memo source, so a
// later Memo() returns this text until the next NoteHit.
bool TSearchRun::MemoHits(int k, std::string_view rtf) {
  FMemoSource = rtf;
  FMemoReady = false;
  return FNoteMemo.Hits(k, Memo());
}

// Each bit of missing is a requested pattern that is not empty; every sheet the note is placed on
// clears the bits of the patterns found in its name. Example: mask 0xF with pattern 2 empty gives
// 0b1011; sheet A holding pattern 0 and sheet B holding 1 and 3 leave 0, a hit. The loop stops
// once nothing is missing; a note on no sheet hits only when every requested pattern is empty.
bool TSearchRun::NoteSheetHits(unsigned patterns, const TNoteItem* note) {
  unsigned missing = 0;
  for (int k = 0; k < 4; ++k)
    if ((patterns >> k & 1u) && !FNoteSheetCaption.Pattern(k).IsEmpty()) missing |= 1u << k;
  for (auto it = note->Positions.begin(); missing && it != note->Positions.end(); ++it) {
    FSecond.ResetAnsi(static_cast<const TPosItem*>(*it)->GetSheet()->Data.Name);
    for (int k = 0; k < 4; ++k)
      if ((missing >> k & 1u) && FNoteSheetCaption.Pattern(k).FoundIn(FSecond)) missing &= ~(1u << k);
  }
  return missing == 0;
}

// True when any sheet the note is placed on has exactly the searched colour; a note on no sheet
// never hits.
bool TSearchRun::NoteSheetColorHits(const TNoteItem* note) const {
  for (const TPoolItem* pos : note->Positions)
    if (static_cast<const TPosItem*>(pos)->GetSheet()->Data.Color == FSearch.FNoteSheetColor.Color) return true;
  return false;
}

TSearchText& TSearchRun::Memo() {
  // FPlain is a member because FMemo keeps only a view of the UTF-8 text, which must outlive that
  // use.
  if (!FMemoReady) {
    RtfToPlainUtf8(FMemoSource, FPlain);
    FMemo.Reset(FPlain);
    FMemoReady = true;
  }
  return FMemo;
}

} // namespace qel
