/*
 * Paints one sheet's notes and links through three draw bots that share one canvas, keeps the note
 * and link selection, and answers the sheet window's hit tests. Paint first drops stale selected
 * positions, then draws in an order set by the mode and the NotesBeforeLinks and NotesAfterLinks
 * flags. IsShown decides which links are drawn and which links LinkAt and HandleAt may hit, so
 * clicks follow what is painted. Every hit test turns device points into sheet units with
 * Canvas->ToWorld before comparing them with positions.
 */
#include "SheetView.h"

#include "model/Container.h"

#include <algorithm>
#include <cstdlib>

namespace qel {

namespace {

// Device pixels, turned into sheet units in LinkAt.
constexpr int32_t kHitPixels = 3;
// Sheet units, compared with world distances, so the grab zone looks smaller on screen when zoomed
// out: at zoom 50 it spans 3 pixels.
constexpr long long kCornerReach = 6;

} // namespace

TSheetView::TSheetView(TContainer* container, TSheetItem* sheet, TVCanvas* canvas)
    : TView(container), Sheet(sheet), Canvas(canvas), NoteBot(std::make_unique<TNoteDrawBot>(canvas)),
      LinkBot(std::make_unique<TLinkDrawBot>(canvas)), AggLinkBot(std::make_unique<TAggLinkDrawBot>(canvas)) {
  NoteBot->Sheet = sheet;
}

void TSheetView::Paint(int mode) {
  // Purged first, so neither the hatch nor SelectedNotes works on positions that were deleted or
  // moved to another sheet.
  PurgeSelection();
  TSheetItem* sheet = Sheet.Get();
  if (!sheet) return;
  // With the default flags, modes 0 and 2 paint links, aggregated links, notes, then the selected
  // link; mode 1 paints only aggregated links unless NotesBeforeLinks is set.
  if (NotesBeforeLinks && (mode == 1 || mode == 2)) PaintNotes(sheet);
  // Unselected, as printed, the selected link keeps its place under the notes.
  TLinkItem* selected = ShowSelection ? SelectedLink() : nullptr;
  // Set only in modes 0 and 2, so only those draw the selected link last, above the notes.
  TLinkItem* remembered = nullptr;
  if (mode == 0 || mode == 2) {
    if (Container->LinkCount() > 0) LinkBot->SetNormalMode();
    // Only links between notes assigned here can be shown here.
    for (TLinkItem* link : Container->SheetIndex(sheet).Links) {
      // When selection is hidden, selected is null and no link matches, so every link is drawn in
      // pool order.
      if (link == selected)
        remembered = link;
      else
        PaintLink(link, sheet);
    }
  }
  PaintAggregatedLinks(sheet);
  if (NotesAfterLinks && (mode == 0 || mode == 2)) PaintNotes(sheet);
  if (remembered) PaintLink(remembered, sheet);
}

void TSheetView::PaintNotes(TSheetItem* sheet) {
  // Built once, so each position's selection check is one set look-up rather than a scan of
  // Selection.
  std::unordered_set<const TPosItem*> selected;
  for (const TItemRef<TPosItem>& ref : Selection)
    if (ref) selected.insert(ref.Get());
  for (TPosItem* pos : Container->SheetIndex(sheet).Positions) {
    // The bot is shared by all notes, so each of its fields is set again for every note.
    NoteBot->SetNormalMode();
    NoteBot->Selected = ShowSelection && selected.count(pos) > 0;
    NoteBot->Sheet = sheet;
    NoteBot->Note = pos->GetNote();
    NoteBot->Draw();
  }
}

bool TSheetView::IsShown(const TLinkItem* link, const TSheetItem* sheet) const {
  // LinkShownOn is always required; LinkIsOn only counts when ShowAllLinks is false.
  return Container->LinkShownOn(link, sheet) && (ShowAllLinks || Container->LinkIsOn(link, sheet));
}

void TSheetView::PaintLink(TLinkItem* link, TSheetItem* sheet) {
  LinkBot->SetNormalMode();
  if (!IsShown(link, sheet)) return;
  // Never selected while ShowSelection is false.
  LinkBot->Selected = ShowSelection && link == SelectedLink();
  LinkBot->SetLink(link, sheet);
  LinkBot->Draw();
}

void TSheetView::PaintAggregatedLinks(TSheetItem* sheet) {
  AggLinkBot->SetNormalMode();
  if (!ShowAllLinks) return;
  for (TPosItem* pos : Container->SheetIndex(sheet).Positions) {
    TNoteItem* note = pos->GetNote();
    // Only aggregation notes placed on this sheet draw aggregated links.
    if (!note->IsAggregation() || !note->IsPlacedOn(sheet)) continue;
    // Empty once the sheet the note stands for is gone.
    for (TLinkItem* link : Container->AggregateLinks(note, sheet)) {
      AggLinkBot->SetLink(note, link, sheet);
      AggLinkBot->Draw();
    }
  }
}

void TSheetView::SelectNote(TNoteItem* note) {
  TSheetItem* sheet = Sheet.Get();
  // A null note or a deleted sheet selects nothing.
  if (!note || !sheet) return;
  // The note's first position on the sheet: its list keeps pool order.
  for (TPoolItem* item : note->Positions) {
    auto* pos = static_cast<TPosItem*>(item);
    if (pos->GetSheet() != sheet) continue;
    // Selecting an already selected note leaves Selection and its order unchanged.
    bool known = std::any_of(Selection.begin(), Selection.end(), [&](const auto& ref) { return ref == pos; });
    if (!known) Selection.emplace_back(pos);
    // Stops at the first position on the sheet, whether or not it was added; a note without a
    // position here adds nothing.
    return;
  }
}

void TSheetView::SelectLink(TLinkItem* link) {
  // Null is ignored; ClearLinkSelection deselects.
  if (link) FSelectedLink = link;
}

void TSheetView::SelectInRect(TPoint a, TPoint b) {
  TSheetItem* sheet = Sheet.Get();
  if (!sheet) return;
  // Corners are sorted, so a drag in any direction works: a=(50,10) and b=(20,40) at zoom 100 give
  // left 20, right 50, top 10, bottom 40.
  int32_t left = Canvas->ToWorld(std::min(a.X, b.X)), right = Canvas->ToWorld(std::max(a.X, b.X));
  int32_t top = Canvas->ToWorld(std::min(a.Y, b.Y)), bottom = Canvas->ToWorld(std::max(a.Y, b.Y));
  for (TPosItem* pos : Container->SheetIndex(sheet).Positions) {
    int32_t x = pos->Data.X, y = pos->Data.Y;
    // In that example a note at x=50 is outside, because the test is half-open.
    if (left <= x && x < right && top <= y && y < bottom && pos->GetNote()->IsPlacedOn(sheet))
      SelectNote(pos->GetNote());
  }
}

bool TSheetView::IsSelected(const TNoteItem* note) const {
  return std::any_of(Selection.begin(), Selection.end(),
                     [&](const TItemRef<TPosItem>& ref) { return ref && ref->GetNote() == note; });
}

std::vector<TNoteItem*> TSheetView::SelectedNotes() const {
  std::vector<TNoteItem*> notes;
  for (const TItemRef<TPosItem>& ref : Selection)
    if (ref) notes.push_back(ref->GetNote());
  return notes;
}

void TSheetView::PurgeSelection() {
  TSheetItem* sheet = Sheet.Get();
  // Entries whose position was deleted or now lies on another sheet are removed.
  std::erase_if(Selection, [&](const TItemRef<TPosItem>& ref) { return !ref || ref->GetSheet() != sheet; });
}

TNoteItem* TSheetView::NoteAt(int32_t x, int32_t y) const {
  TSheetItem* sheet = Sheet.Get();
  if (!sheet) return nullptr;
  // Wide integers, so px plus Width cannot overflow 32 bits.
  long long wx = Canvas->ToWorld(x), wy = Canvas->ToWorld(y);
  for (TPosItem* pos : Container->SheetIndex(sheet).Positions) {
    TNoteItem* note = pos->GetNote();
    long long px = pos->Data.X, py = pos->Data.Y;
    // A position at px=100 with Width 40 is hit for wx 100 to 139; the first match in pool order
    // wins.
    if (px <= wx && wx < px + note->Data.Width && py <= wy && wy < py + note->Data.Height && note->IsPlacedOn(sheet))
      return note;
  }
  return nullptr;
}

TLinkItem* TSheetView::LinkAt(int32_t x, int32_t y) const {
  TSheetItem* sheet = Sheet.Get();
  if (!sheet) return nullptr;
  // Never below one sheet unit, or links could not be hit at high zooms.
  int32_t tolerance = std::max(1, Canvas->ToWorld(kHitPixels));
  int32_t wx = Canvas->ToWorld(x), wy = Canvas->ToWorld(y);
  // One spline, rebuilt for each link.
  TQELSpline spline;
  // Only the links drawn here: a hidden one lying under a drawn one must not take its clicks.
  for (TLinkItem* link : Container->SheetIndex(sheet).Links) {
    if (!IsShown(link, sheet)) continue;
    spline.Build(link, sheet);
    if (spline.HitTest(wx, wy, tolerance)) return link;
  }
  return nullptr;
}

int TSheetView::CornerAt(int32_t x, int32_t y) const {
  TNoteItem* note = NoteAt(x, y);
  // 4 also when no note lies under the point.
  if (!note) return 4;
  const TPosItem* pos = Container->FindPosition(note, Sheet.Get());
  long long wx = Canvas->ToWorld(x), wy = Canvas->ToWorld(y);
  // Wide integers, so adding the width or height cannot overflow.
  long long px = pos->Data.X, py = pos->Data.Y;
  bool nearLeft = std::llabs(wx - px) <= kCornerReach;
  bool nearTop = std::llabs(wy - py) <= kCornerReach;
  bool nearRight = std::llabs(wx - (px + note->Data.Width)) <= kCornerReach;
  bool nearBottom = std::llabs(wy - (py + note->Data.Height)) <= kCornerReach;
  // Top is tested before bottom and left before right: on a note 10 units high, a point 5 below
  // its top is near both edges, and top-left (0) wins.
  if (nearLeft && nearTop) return 0;
  if (nearRight && nearTop) return 1;
  if (nearLeft && nearBottom) return 2;
  if (nearRight && nearBottom) return 3;
  return 4;
}

int TSheetView::HandleAt(int32_t x, int32_t y) const {
  // Only the selected link has handles: a press on another link's control point must not
  // reshape the selected one.
  TSheetItem* sheet = Sheet.Get();
  TLinkItem* link = SelectedLink();
  // 2 also when there is no sheet or no selected link, or when the selected link is not drawn
  // here.
  if (!sheet || !link || !IsShown(link, sheet)) return 2;
  TQELSpline spline;
  spline.Build(link, sheet);
  return spline.HandleAt(Canvas->ToWorld(x), Canvas->ToWorld(y));
}

} // namespace qel
