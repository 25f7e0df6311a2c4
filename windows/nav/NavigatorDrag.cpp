// Dragging items out of the navigator's tree and dropping them on its nodes.
#include "Navigator.h"

#include "model/Container.h"
#include "platform/qt/Dialogs.h"
#include "windows/DragObjects.h"

namespace qel {

// Starts a drag from the selected node. A node with no item, or of a kind other than note,
// attachment or sheet, gives no drag object, so nothing is dragged. The object's type carries the
// kind that TV_ContainerDragOver checks later, and the one selected item goes in at index 0.
std::unique_ptr<TMultiDragObject> TNavForm::TV_ContainerStartDrag() {
  TNavNode* node = Selected();
  TPoolItem* item = node ? node->Item() : nullptr;
  if (!item) return nullptr;
  std::unique_ptr<TMultiDragObject> object;
  switch (node->Kind()) {
  case TNavKind::Note:
    object = std::make_unique<TDragNotes>(this);
    break;
  case TNavKind::Attachment:
    object = std::make_unique<TDragAttach>(this);
    break;
  case TNavKind::Sheet:
    object = std::make_unique<TDragSheets>(this);
    break;
  default:
    return nullptr;
  }
  object->Insert(0, item);
  return object;
}

// Acceptance depends on the dragged kind. Notes and sheets may land only on a node that shows a
// sheet, and attachments only on a node that shows a note. A null target or any other payload is
// refused.
bool TNavForm::TV_ContainerDragOver(TNavNode* Target, const QMimeData* Data) {
  if (!Target) return false;
  if (DragObjectAs<TDragNotes>(Data) || DragObjectAs<TDragSheets>(Data)) return Target->Sheet() != nullptr;
  if (DragObjectAs<TDragAttach>(Data)) return Target->Note() != nullptr;
  return false;
}

void TNavForm::TV_ContainerDragDrop(TNavNode* Target, const QMimeData* Data) {
  // The drop re-checks the drag-over rule, so Target->Sheet() or Target->Note() below is the item
  // that rule required.
  if (!Container || !TV_ContainerDragOver(Target, Data)) return;
  // Items are held as references: a message box lets other windows run.
  if (auto* notes = DragObjectAs<TDragNotes>(Data))
    DropNotes(Target->Sheet(), *notes);
  else if (auto* attachments = DragObjectAs<TDragAttach>(Data))
    DropAttachments(Target->Note(), *attachments);
  else if (auto* sheets = DragObjectAs<TDragSheets>(Data))
    DropSheets(Target->Sheet(), *sheets);
  // The tree is refreshed once after a drop, whatever was dropped.
  RefreshItem(nullptr, true);
}

void TNavForm::DropNotes(TSheetItem* target, const TMultiDragObject& notes) {
  // Held as a reference so the loop stops if the sheet is deleted while an error message box is
  // open.
  const TItemRef<TSheetItem> sheet = target;
  for (int i = 0; i < notes.Count() && sheet; ++i) {
    auto* note = dynamic_cast<TNoteItem*>(notes.Items(i));
    // Only notes from this container's note pool are placed; anything else is skipped.
    if (!note || note->Pool != Container->NotePool.get()) continue;
    // A false result means the note already has a place on the sheet. A message then names both,
    // and the loop goes on with the next note.
    if (!Container->AssignNoteToSheet(note, sheet.Get()))
      MessageDlg(note->Data.Name + " is already positioned on " + sheet->Data.Name + " ...", TMsgDlgType::mtError,
                 mbOK);
  }
}

void TNavForm::DropAttachments(TNoteItem* target, const TMultiDragObject& attachments) {
  const TItemRef<TNoteItem> note = target;
  // Each attachment is copied to the note, not moved. The loop ends once the note reference no
  // longer holds.
  for (int i = 0; i < attachments.Count() && note; ++i)
    if (auto* attachment = dynamic_cast<TAttachItem*>(attachments.Items(i)))
      Container->CopyAttachment(attachment, note.Get());
}

void TNavForm::DropSheets(TSheetItem* targetSheet, const TMultiDragObject& sheets) {
  const TItemRef<TSheetItem> target = targetSheet;
  for (int i = 0; i < sheets.Count() && target; ++i) {
    auto* sheet = dynamic_cast<TSheetItem*>(sheets.Items(i));
    // A sheet cannot stand for itself on itself.
    if (!sheet || sheet->Pool != Container->SheetPool.get() || sheet == target.Get()) continue;
    // A sheet that already stands as an aggregation note on the target is reported and skipped, so
    // no second note is made for it.
    if (Container->IsAggregatedOn(sheet, target.Get())) {
      MessageDlg(sheet->Data.Name + " is already positioned on " + target->Data.Name + " as an aggregation note...",
                 TMsgDlgType::mtError, mbOK);
      continue;
    }
    // Each dropped sheet becomes a new note of kind 0 tied to it, with its colour and name, and
    // that note is placed on the target sheet.
    TNote record;
    record.Kind = 0;
    record.Sheet = sheet;
    record.Color = sheet->Data.Color;
    record.Name = sheet->Data.Name;
    Container->AssignNoteToSheet(Container->AddNote(record), target.Get());
  }
}

} // namespace qel
