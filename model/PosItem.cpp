/*
 * A position ties one note to one sheet. It sits in the note's and the sheet's Positions lists,
 * each through its own dependency node, and finds the note and the sheet again as those lists'
 * owners. Deleting it takes it out of both lists and destroys its tree nodes.
 */
#include "PosItem.h"

#include "NoteItem.h"
#include "SheetItem.h"
#include "TreeNodeItem.h"

#include <stdexcept>

namespace qel {

// The TLinkLater constructor leaves the item out of every list; this one then enters each list
// that Lists() gives.
TPosItem::TPosItem(TPoolItemList* pool, TPos data) : TPosItem(pool, std::move(data), TLinkLater{}) {
  for (TRelationShip* list : Lists())
    list->Add(this);
}

TPosItem::TPosItem(TPoolItemList* pool, TPos data, TLinkLater) : TPoolItem(pool), Data(std::move(data)) {
  if (!Data.Note || !Data.Sheet) throw std::invalid_argument("TPosItem: note and sheet required");
  SheetList = &Data.Sheet->Positions;
  NoteList = &Data.Note->Positions;
  // From here on, the note and the sheet are reached only as the owners of the lists, so GetNote
  // and GetSheet read them through the lists.
  Data.Note = nullptr;
  Data.Sheet = nullptr;
}

void TPosItem::Delete() {
  SheetList->Remove(this);
  NoteList->Remove(this);
  TreeNodes.Destroy();
  TPoolItem::Delete();
}

TDepNode* TPosItem::DepNodeFor(const TRelationShip* list) {
  if (list == SheetList) return &FSheetNode;
  if (list == NoteList) return &FNoteNode;
  return nullptr;
}

void TPosItem::SetCoordinate(int32_t& field, int32_t value) {
  Assign(field, value);
  // The image of the first tree node changes only for a non-negative coordinate, and only when the
  // note is not an aggregation.
  if (value >= 0 && !GetNote()->IsAggregation() && TreeNodes.Count() > 0) {
    if (INavTreeNode* node = static_cast<TTreeNodeItem*>(TreeNodes.GetItem(0))->Data.Node) node->SetImageIndex(4, 4);
  }
}

void TPosItem::SetX(int32_t value) { SetCoordinate(Data.X, value); }
void TPosItem::SetY(int32_t value) { SetCoordinate(Data.Y, value); }

TSheetItem* TPosItem::GetSheet() const { return static_cast<TSheetItem*>(SheetList->Owner); }
TNoteItem* TPosItem::GetNote() const { return static_cast<TNoteItem*>(NoteList->Owner); }
TTreeNodeItem* TPosItem::GetTreeNode(int i) const { return static_cast<TTreeNodeItem*>(TreeNodes.GetItem(i)); }

} // namespace qel
