/*
 * Holds a note's data and five lists of what depends on it: attachments, positions, outgoing and
 * incoming links, and tree nodes. Deleting a note destroys those lists first and deletes the note
 * last. A new name goes to the tree nodes hung on each of its positions and to its own, and a
 * changed name or colour is reported through ShownDataChanged. Other setters only assign. Two
 * queries walk the positions to tell how the note stands towards a sheet.
 */
#include "NoteItem.h"

#include "AttachItem.h"
#include "LinkItem.h"
#include "PosItem.h"
#include "SheetItem.h"
#include "TreeNodeItem.h"

namespace qel {

TNoteItem::TNoteItem(TPoolItemList* pool, TNote data) : TPoolItem(pool), Data(std::move(data)) {}

// The dependents' lists are destroyed before the note's own TPoolItem::Delete, so the note is the
// last of them to go.
void TNoteItem::Delete() {
  Attachments.Destroy();
  Positions.Destroy();
  OutLinks.Destroy();
  InLinks.Destroy();
  TreeNodes.Destroy();
  TPoolItem::Delete();
}

void TNoteItem::SetName(const std::string& value) {
  // When Assign reports no change, the tree nodes are left alone and nothing is reported.
  if (!Assign(Data.Name, value)) return;
  // Tree nodes that show the note hang both on its positions and on the note itself, so both sets
  // get the new text.
  for (TPoolItem* pos : Positions)
    SetTreeNodesText(static_cast<TPosItem*>(pos)->TreeNodes, value);
  SetTreeNodesText(TreeNodes, value);
  ShownDataChanged();
}

void TNoteItem::SetImage(const std::string& value) { Assign(Data.ImageFile, value); }

void TNoteItem::SetLogo(const std::string& value) { Assign(Data.LogoFile, value); }

void TNoteItem::SetWidth(int32_t value) { Assign(Data.Width, value); }

void TNoteItem::SetHeight(int32_t value) { Assign(Data.Height, value); }

// Only the name and the colour call ShownDataChanged; the image, logo, size, logo position and
// text setters do not.
void TNoteItem::SetColor(TColor value) {
  if (Assign(Data.Color, value)) ShownDataChanged();
}

void TNoteItem::SetLogoPos(int32_t value) { Assign(Data.LogoPos, value); }

void TNoteItem::SetText(const std::string& value) { Assign(Data.Text, value); }

// The sheet is set on Data directly, without Assign, so this records no change.
void TNoteItem::SetAggregatedSheet(TSheetItem* sheet) { Data.Sheet = sheet; }

TPosItem* TNoteItem::GetPosition(int i) const { return static_cast<TPosItem*>(Positions.GetItem(i)); }
TAttachItem* TNoteItem::GetAttachment(int i) const { return static_cast<TAttachItem*>(Attachments.GetItem(i)); }
TLinkItem* TNoteItem::GetOutLink(int i) const { return static_cast<TLinkItem*>(OutLinks.GetItem(i)); }
TLinkItem* TNoteItem::GetInLink(int i) const { return static_cast<TLinkItem*>(InLinks.GetItem(i)); }
TTreeNodeItem* TNoteItem::GetTreeNode(int i) const { return static_cast<TTreeNodeItem*>(TreeNodes.GetItem(i)); }

// Needs a position on the sheet that is also placed. For example, a note whose only position on
// sheet S is not placed is assigned to S but not placed on it.
bool TNoteItem::IsPlacedOn(const TSheetItem* sheet) const {
  for (TPoolItem* item : Positions) {
    auto* pos = static_cast<TPosItem*>(item);
    if (pos->GetSheet() == sheet && pos->IsPlaced()) return true;
  }
  return false;
}

bool TNoteItem::IsAssignedTo(const TSheetItem* sheet) const {
  for (TPoolItem* item : Positions)
    if (static_cast<TPosItem*>(item)->GetSheet() == sheet) return true;
  return false;
}

} // namespace qel
