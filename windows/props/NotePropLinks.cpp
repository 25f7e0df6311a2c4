// The note window's lists of the links from and to the note: jumps and drags along them.
#include "NoteProp.h"
#include "model/Container.h"
#include "platform/qt/FontScale.h"
#include "platform/qt/QtConvert.h"
#include "windows/DragObjects.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace qel {

// LV_LinksFrom is created first, so it sits above LV_LinksTo in the splitter.
void TNotePrp::CreateLinkLists(QWidget* parent) {
  LV_LinksFrom = new TDragView<QTreeWidget>(parent);
  LV_LinksTo = new TDragView<QTreeWidget>(parent);
  for (auto* list : {LV_LinksFrom, LV_LinksTo}) {
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::ClickFocus);
    list->setToolTip("You can doubleclick to jump to related Note or drag Note to Sheet (window).");
  }
  LV_LinksTo->setHeaderLabels({"To Note", "Relation", "On Sheet"});
  LV_LinksFrom->setHeaderLabels({"From Note", "Relation", "On Sheet"});
  FitColumns(LV_LinksFrom);
  FitColumns(LV_LinksTo);
  LV_LinksTo->OnStartDrag = [this] { return LV_LinksToStartDrag(); };
  LV_LinksFrom->OnStartDrag = [this] { return LV_LinksFromStartDrag(); };
  connect(LV_LinksTo, &QTreeWidget::itemDoubleClicked, this, &TNotePrp::LV_LinksToDblClick);
  connect(LV_LinksFrom, &QTreeWidget::itemDoubleClicked, this, &TNotePrp::LV_LinksFromDblClick);
}

void TNotePrp::FillLinksTo() { FillLinks(LV_LinksTo, true); }
void TNotePrp::FillLinksFrom() { FillLinks(LV_LinksFrom, false); }

void TNotePrp::FillLinks(QTreeWidget* list, bool outgoing) {
  list->clear();
  // Row i of the list belongs to rows[i]; FindSelectedNote depends on this order.
  std::vector<TItemRef<TLinkItem>>& rows = outgoing ? FLinksTo : FLinksFrom;
  rows.clear();
  const TNoteItem* note = Note.Get();
  // Without a note both the list and its rows stay empty, and the columns are still fitted.
  if (!note) return FitColumns(list);
  for (TPoolItem* item : outgoing ? note->OutLinks : note->InLinks) {
    auto* link = static_cast<TLinkItem*>(item);
    rows.emplace_back(link);
    // An outgoing link shows the note it leads to, an incoming one the note it comes from.
    const TNoteItem* other = outgoing ? link->GetToNote() : link->GetFromNote();
    const TRelationItem* relation = link->GetRelation();
    const TSheetItem* sheet = link->GetSheet();
    // A missing note, relation or sheet leaves its cell empty instead of failing.
    auto* row = new QTreeWidgetItem(list, QStringList{other ? ToQString(other->Data.Name) : QString(),
                                                      relation ? ToQString(relation->Data.Name) : QString(),
                                                      sheet ? ToQString(sheet->Data.Name) : QString()});
    row->setIcon(0, IL_Property.value(2));
  }
  FitColumns(list);
}

// Columns at least as wide as their header texts, so every caption can be read.
void TNotePrp::FitColumns(QTreeWidget* list) {
  const int widths[] = {115, 60, 500};
  const TFontScale scale = FontScale(list);
  for (int column = 0; column < 3; ++column) {
    // Each column is first fitted to its content, then widened to its scaled minimum if it is
    // still narrower.
    list->resizeColumnToContents(column);
    const int least = scale.ScaleX(widths[column]);
    if (list->columnWidth(column) < least) list->setColumnWidth(column, least);
  }
}

// The note at the other end of the selected row's own link.
TNoteItem* TNotePrp::FindSelectedNote(const QTreeWidget* list) const {
  const std::vector<TItemRef<TLinkItem>>& rows = list == LV_LinksTo ? FLinksTo : FLinksFrom;
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) return nullptr;
  // Only the first selected row counts; a row outside the stored links gives null.
  const int row = list->indexOfTopLevelItem(selected.first());
  if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  const TLinkItem* link = rows[row].Get();
  if (!link) return nullptr;
  TNoteItem* note = list == LV_LinksTo ? link->GetToNote() : link->GetFromNote();
  // A note no longer in the container's note pool counts as gone.
  if (!note || (Container && Container->NotePool->IndexOf(note) < 0)) return nullptr;
  return note;
}

// A row whose link or note is gone leads nowhere; what was typed for the note shown so far
// is stored first.
void TNotePrp::JumpAlong(TNoteItem* target) {
  // Aggregation notes are not jumped to.
  if (CloseIfGone() || !target || target->IsAggregation()) return;
  // The window is bound to the target before Note changes, so Reload shows the new note.
  BindItem(target);
  JumpNote = target;
  Note = target;
  // The search restarts from the top of the new note.
  LastFoundPos = -1;
  SetLinkCaptions();
  Reload();
}

void TNotePrp::SetLinkCaptions() {
  const TNoteItem* note = Note.Get();
  if (!note) return;
  const QString name = "\"" + ToQString(note->Data.Name) + "\"";
  // The captions name the note shown, e.g. "from Note to "Plan"".
  LV_LinksFrom->headerItem()->setText(0, "from Note to " + name);
  LV_LinksTo->headerItem()->setText(0, "from " + name + " to Note");
  FitColumns(LV_LinksFrom);
  FitColumns(LV_LinksTo);
}

QMimeData* TNotePrp::DragLinkNote(TNoteItem* target) {
  // Nothing is dragged once the window's item is gone.
  if (!target || ItemGone()) return nullptr;
  JumpNote = target;
  auto notes = std::make_unique<TDragNotes>(this);
  // The drag carries the one target note, at index 0.
  notes->Insert(0, target);
  return new TDragMimeData(std::move(notes));
}

} // namespace qel
