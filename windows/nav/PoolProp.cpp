/*
 * Shows a pool's items as a flat list in a property window, and opens a property window for an
 * item on double click. Fill takes a status line, the pool and a describe callback, then queues
 * the items as references and adds rows in timed steps; the previous fill's rows are deleted only
 * after all the new ones are in. FRows holds the item of each row in row order, so a row index
 * maps to its item. AppendNew adds items appended to the same pool without refilling, guarded by
 * the pool's change and edit counters. ReleaseProject cancels any fill and drops every stored
 * reference.
 */
#include "PoolProp.h"

#include "ItemTreeWidget.h"
#include "model/Container.h"
#include "platform/qt/QtConvert.h"
#include "windows/DragObjects.h"
#include "windows/MainServices.h"
#include "windows/props/AttachmentProp.h"
#include "windows/props/NoteProp.h"
#include "windows/props/NotePropCommon.h"
#include "windows/props/SheetProp.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <utility>

namespace qel {
namespace {

// Flags for item windows: a separate top-level window that stays on top, with a title bar, system
// menu and close button.
constexpr Qt::WindowFlags kOwnWindow = Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                       Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Picks the drag object type from the item's dynamic type; any other item gives null.
std::unique_ptr<TMultiDragObject> DragObjectFor(const TPoolItem* item, QWidget* source) {
  if (dynamic_cast<const TSheetItem*>(item)) return std::make_unique<TDragSheets>(source);
  if (dynamic_cast<const TNoteItem*>(item)) return std::make_unique<TDragNotes>(source);
  if (dynamic_cast<const TAttachItem*>(item)) return std::make_unique<TDragAttach>(source);
  return nullptr;
}

} // namespace

// The list starts with no columns until Fill sets one. It is inserted at index 1 of the base
// frame's layout with stretch 1, so it takes the spare height.
TPoolPrp::TPoolPrp(QWidget* parent, Qt::WindowFlags flags) : TPropertyFrm(parent, flags) {
  setWindowTitle("PoolPrp");
  resize(652, 279);
  LV_Contents = new TItemTreeWidget(this);
  LV_Contents->setRootIsDecorated(false);
  LV_Contents->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LV_Contents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LV_Contents->setUniformRowHeights(true);
  LV_Contents->setColumnCount(0);
  LV_Contents->OnStartDrag = [this] { return std::unique_ptr<TDragObject>(LV_ContentsStartDrag()); };
  LV_Contents->OnDragOver = [this](QTreeWidgetItem*, const QMimeData* data) { return LV_ContentsDragOver(data); };
  connect(LV_Contents, &QTreeWidget::itemDoubleClicked, this, [this] { LV_ContentsDblClick(); });
  auto* body = static_cast<QVBoxLayout*>(layout());
  body->insertWidget(1, LV_Contents, 1);
}

// Rows taken out of the view but not yet deleted are owned here and are freed with the window.
TPoolPrp::~TPoolPrp() { qDeleteAll(FOldRows); }

void TPoolPrp::Fill(const QString& status, const TPoolItemList& pool, const TDescribe& Describe) {
  // A fill still under way is cancelled first, so its queue is replaced and not mixed with the new
  // one.
  FSteps.Cancel();
  SetInfo(status);
  // The old rows leave the view in one step and are deleted in the fill's steps: deleting a
  // long list at once would hold the window as long as making it.
  FOldRows += LV_Contents->invisibleRootItem()->takeChildren();
  LV_Contents->clear();
  LV_Contents->setColumnCount(1);
  LV_Contents->setHeaderLabels({"Name"});
  LV_Contents->header()->resizeSection(0, 250);
  FRows.clear();
  FRows.reserve(static_cast<size_t>(pool.Count()));
  FDescribe = Describe;
  FWaiting = FillItems(pool);
  FNextWaiting = 0;
  // FTaken counts the pool entries already queued, and AppendNew starts after them. The counters
  // saved below are what Shows and AppendNew compare against.
  FTaken = pool.Count();
  FFilledFrom = &pool;
  FFilledChanges = pool.Changes();
  FFilledEdits = pool.Edits();
  FFilledFiltered = pool.Filtered;
  // The steps call AddRows until it returns true.
  FSteps.Start([this](const TStepClock& clock) { return AddRows(clock); });
}

// Queued items become rows until the clock runs out, checked only every 64 items; with 200 waiting
// and a clock already over, a step adds the first 64. An item whose reference no longer holds gets
// no row. The old rows are deleted last, with the clock checked every 256.
bool TPoolPrp::AddRows(const TStepClock& clock) {
  // The new rows first, so the first step shows some; the old ones after the last.
  QList<QTreeWidgetItem*> rows;
  while (FNextWaiting < FWaiting.size()) {
    if (TPoolItem* item = FWaiting[FNextWaiting++].Get()) rows.append(NewRow(item));
    if (FNextWaiting % 64 == 0 && clock.Over()) break;
  }
  LV_Contents->addTopLevelItems(rows); // one step for the slice
  // False leaves this slice shown, and the next step resumes at FNextWaiting.
  if (FNextWaiting < FWaiting.size()) return false;
  FWaiting.clear();
  FNextWaiting = 0;
  while (!FOldRows.isEmpty()) {
    delete FOldRows.takeLast();
    if (!FOldRows.isEmpty() && FOldRows.size() % 256 == 0 && clock.Over()) return false;
  }
  return true;
}

void TPoolPrp::FinishFill() { FSteps.Finish(); }

// The list shows the pool only when it was filled from that same object, with no change since and
// the same filter.
bool TPoolPrp::Shows(const TPoolItemList* pool) const {
  return pool && pool == FFilledFrom && pool->Changes() == FFilledChanges && pool->Filtered == FFilledFiltered;
}

QTreeWidgetItem* TPoolPrp::NewRow(TPoolItem* item) {
  std::string caption;
  int image = -1;
  FDescribe(item, caption, image);
  auto* row = new QTreeWidgetItem(QStringList(ToQString(caption)));
  // An image index outside the list gets no icon but is still stored for RowImage.
  if (image >= 0 && image < IL_Property.size()) row->setIcon(0, IL_Property[image]);
  row->setData(0, Qt::UserRole, image);
  FRows.emplace_back(item);
  return row;
}

// Refused, so the caller must refill, when the list was never filled, shows another pool, the pool
// was edited or refiltered, or the pool now has fewer items than were taken. With 10 taken and 13
// now, items 10 to 12 are queued and FTaken becomes 13.
bool TPoolPrp::AppendNew(const TPoolItemList& pool) {
  if (!FDescribe || &pool != FFilledFrom || pool.Edits() != FFilledEdits || pool.Filtered != FFilledFiltered ||
      FTaken > pool.Count())
    return false;
  // Behind the items still waiting, when a fill is under way.
  for (int i = FTaken; i < pool.Count(); ++i)
    FWaiting.emplace_back(pool.GetItem(i));
  FTaken = pool.Count();
  FFilledChanges = pool.Changes();
  // A running fill reaches the new items in its own steps; otherwise AddRows is called now.
  if (!FSteps.Running()) AddRows(TStepClock(-1));
  return true;
}

// Null for an index outside the rows, or when that row's item is gone.
TPoolItem* TPoolPrp::RowItem(int row) const {
  return row >= 0 && row < RowCount() ? FRows[static_cast<size_t>(row)].Get() : nullptr;
}

// The drag type comes from the first row whose item still exists, selected or not. Each selected
// row with a live item is then added.
std::unique_ptr<TMultiDragObject> TPoolPrp::LV_ContentsStartDrag() {
  std::unique_ptr<TMultiDragObject> object;
  for (int row = 0; row < RowCount() && !object; ++row)
    if (TPoolItem* item = RowItem(row)) object = DragObjectFor(item, this);
  if (!object) return nullptr;
  for (int row = 0; row < RowCount(); ++row)
    if (LV_Contents->topLevelItem(row)->isSelected())
      if (TPoolItem* item = RowItem(row)) object->Add(item);
  return object;
}

int TPoolPrp::RowImage(int row) const {
  QTreeWidgetItem* item = LV_Contents->topLevelItem(row);
  return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

// The list accepts no drops.
bool TPoolPrp::LV_ContentsDragOver(const QMimeData*) const { return false; }

// Only the first selected row's item is opened.
QWidget* TPoolPrp::LV_ContentsDblClick() {
  for (int row = 0; row < RowCount(); ++row)
    if (LV_Contents->topLevelItem(row)->isSelected()) return OpenItem(RowItem(row));
  return nullptr;
}

// A sheet opens sheet properties, and an aggregation note opens the properties of the sheet it
// stands for. Other notes and attachments open their own windows, each parented to this one. Any
// other item opens nothing.
QWidget* TPoolPrp::OpenItem(TPoolItem* item) {
  if (auto* sheet = dynamic_cast<TSheetItem*>(item)) return OpenSheet(sheet);
  if (auto* note = dynamic_cast<TNoteItem*>(item)) {
    if (note->IsAggregation()) return OpenSheet(note->GetAggregatedSheet());
    auto* window = new TNotePrp(this, kOwnWindow);
    window->Container = Container;
    window->ShowNote(note, Container ? Container->RelationPool.get() : nullptr,
                     Container ? Container->LinkPool.get() : nullptr);
    return Opened(window);
  }
  if (auto* attachment = dynamic_cast<TAttachItem*>(item)) {
    auto* window = new TAttachPrp(this, kOwnWindow | Qt::WindowMinMaxButtonsHint);
    window->Container = Container;
    window->ShowItem(attachment);
    return Opened(window);
  }
  return nullptr;
}

QWidget* TPoolPrp::OpenSheet(TSheetItem* sheet) {
  if (!sheet) return nullptr; // the sheet an aggregation note stood for is gone
  auto* window = new TSheetPrp(this, kOwnWindow);
  window->Container = Container;
  window->ShowItem(sheet);
  return Opened(window);
}

// Each opened window deletes itself on close and is placed by MainServices relative to this
// window.
QWidget* TPoolPrp::Opened(QWidget* window) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (MainServices) MainServices->PlacePropertyWindow(window, this);
  window->show();
  return window;
}

// The steps are stopped before anything is cleared, so no step runs on freed rows. The old rows
// are then freed, free windows are closed, and every stored reference and fill counter is reset.
void TPoolPrp::ReleaseProject() {
  FSteps.Cancel();
  qDeleteAll(std::exchange(FOldRows, {}));
  CloseFreeWindows(this);
  FRows.clear();
  FWaiting.clear();
  FNextWaiting = 0;
  FTaken = 0;
  FFilledFrom = nullptr;
  LV_Contents->clear();
  Container = nullptr;
}

} // namespace qel
