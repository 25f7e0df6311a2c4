#pragma once
// Base of the navigator's pages that list a whole pool (sheets, notes or attachments): a list
// with one "Name" column, one row per item of the pool's view. Rows can be dragged to other
// windows and opened by a double-click in a property window of their own; nothing can be
// dropped on the list. Rows keep their items as references, so a row whose item was deleted
// elsewhere is skipped. A long list fills in steps (TFillSteps): the pool's items are taken at
// the fill and get their rows a slice at a time, an item deleted meanwhile getting none.
#include "model/PoolItem.h"
#include "windows/FillSteps.h"
#include "windows/props/PropertyForm.h"

#include <QList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QMimeData;
class QTreeWidgetItem;

namespace qel {

class TItemTreeWidget;
class TMultiDragObject;
class TPoolItemList;
class TSheetItem;

class TPoolPrp : public TPropertyFrm {
  Q_OBJECT
public:
  explicit TPoolPrp(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~TPoolPrp() override;

  // The drag object for the selected rows, in row order; null when the rows hold no items.
  std::unique_ptr<TMultiDragObject> LV_ContentsStartDrag();
  bool LV_ContentsDragOver(const QMimeData* data) const;
  // Opens the first selected row's item in a new window, which it returns (or null).
  QWidget* LV_ContentsDblClick();
  // The item shown by the row; null once it is gone.
  TPoolItem* RowItem(int row) const;
  // The row's index into IL_Property.
  int RowImage(int row) const;
  int RowCount() const { return static_cast<int>(FRows.size()); }
  // Whether the rows are those of the pool as it is now: filled from it, and nothing added,
  // removed, renamed or recoloured there since, nor its view changed.
  bool Shows(const TPoolItemList* pool) const;
  // When the pool only gained items at its end since the rows were filled, appends rows for
  // those and returns true; otherwise changes nothing. Costs the rows added, not a refill.
  bool AppendNew(const TPoolItemList& pool);
  // Stores and closes the windows opened from the list and lets go of the project.
  void ReleaseProject();
  // Whether rows are still being added; FinishFill adds the rest at once.
  bool Filling() const { return FSteps.Running(); }
  void FinishFill();
  // Of the fill under way: the items that have their rows, and all it lists.
  std::pair<size_t, size_t> FillProgress() const { return {FNextWaiting, FWaiting.size()}; }
  // Runs after each step of a fill.
  void SetOnFillStep(std::function<void()> OnStep) { FSteps.OnStep = std::move(OnStep); }

  TItemTreeWidget* LV_Contents;

protected:
  // Sets the info text and lists one row per item of the pool's view, with the caption and
  // image that Describe gives the item.
  using TDescribe = std::function<void(TPoolItem* item, std::string& caption, int& image)>;
  void Fill(const QString& status, const TPoolItemList& pool, const TDescribe& Describe);

private:
  QWidget* OpenSheet(TSheetItem* sheet);
  QWidget* OpenItem(TPoolItem* item);
  QWidget* Opened(QWidget* window);

  // A row for the item, described as the last fill did.
  QTreeWidgetItem* NewRow(TPoolItem* item);
  // Adds rows for the items waiting until the clock is over; true when none waits.
  bool AddRows(const TStepClock& clock);

  std::vector<TItemRef<TPoolItem>> FRows;
  std::vector<TItemRef<TPoolItem>> FWaiting; // items of the fill under way without a row yet
  QList<QTreeWidgetItem*> FOldRows;          // rows of the last fill, out of the view, to delete
  size_t FNextWaiting = 0;
  int FTaken = 0; // items of the pool taken by the fill (rows and waiting)
  TFillSteps FSteps;
  TDescribe FDescribe; // of the last fill
  // What the rows were filled from.
  const TPoolItemList* FFilledFrom = nullptr;
  uint64_t FFilledChanges = 0;
  uint64_t FFilledEdits = 0;
  bool FFilledFiltered = false;
};

} // namespace qel
