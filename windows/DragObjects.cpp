/*
 * Backs the drag objects. The item list of a multi-item drag holds watched references, so an
 * out-of-range index or an item deleted mid-drag reads as null. A note drag stores one offset pair
 * per item, measured from the press point. The mime data registers its format and keeps the object
 * itself.
 */
#include "DragObjects.h"

#include "graphics/VCanvas.h"
#include "model/NoteItem.h"
#include "model/PosItem.h"
#include "model/SheetItem.h"

namespace qel {

TPoolItem* TMultiDragObject::Items(int I) const {
  return I >= 0 && I < Count() ? FItems[static_cast<size_t>(I)].Get() : nullptr;
}

void TMultiDragObject::Add(TPoolItem* Item) { FItems.emplace_back(Item); }

void TMultiDragObject::Insert(int I, TPoolItem* Item) {
  // I == Count appends; any other out-of-range index is dropped without notice.
  if (I >= 0 && I <= Count()) FItems.insert(FItems.begin() + I, TItemRef<TPoolItem>(Item));
}

void TMultiDragObject::Assign(const std::vector<TPoolItem*>& List) {
  FItems.clear();
  for (TPoolItem* item : List)
    Add(item);
}

void TDragNotes::ComputeOffsets(const TSheetItem* Sheet, int X, int Y) {
  FOffsetsX.clear();
  FOffsetsY.clear();
  // One pair per item, so offsets line up with Items; items added later have none and read -1.
  for (int i = 0; i < Count(); ++i) {
    int dx = 0, dy = 0;
    if (auto* note = dynamic_cast<TNoteItem*>(Items(i))) {
      for (TPoolItem* item : note->Positions) {
        auto* pos = static_cast<TPosItem*>(item);
        // Only the note's first position on Sheet counts; the subtraction runs in long long, where
        // two 32-bit values cannot overflow, and only its result is clamped.
        if (pos->GetSheet() == Sheet) {
          // Stored positions may lie anywhere in 32 bits: the offset saturates.
          dx = Clamp32((long long)pos->Data.X - X);
          dy = Clamp32((long long)pos->Data.Y - Y);
          break;
        }
      }
    }
    FOffsetsX.push_back(dx);
    FOffsetsY.push_back(dy);
  }
}

int TDragNotes::OffsetX(int I) const {
  return I >= 0 && I < static_cast<int>(FOffsetsX.size()) ? FOffsetsX[static_cast<size_t>(I)] : -1;
}

int TDragNotes::OffsetY(int I) const {
  return I >= 0 && I < static_cast<int>(FOffsetsY.size()) ? FOffsetsY[static_cast<size_t>(I)] : -1;
}

TDragMimeData::TDragMimeData(std::unique_ptr<TDragObject> object) : FObject(std::move(object)) {
  // Empty bytes suffice for hasFormat; the object itself travels by pointer in FObject.
  setData(Format, QByteArray());
}

TDragObject* DragObjectOf(const QMimeData* data) {
  auto* own = qobject_cast<const TDragMimeData*>(data);
  return own ? own->Object() : nullptr;
}

} // namespace qel
