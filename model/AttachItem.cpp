/*
 * Holds an attachment's data and its place in its note's attachment list. The note given in
 * Data.Note becomes a pointer to that list and Data.Note is cleared, so afterwards the note is
 * found only through NoteList->Owner.
 */
#include "AttachItem.h"

#include "NoteItem.h"
#include "TreeNodeItem.h"

#include <stdexcept>

namespace qel {

// Also joins the note's list; the TLinkLater overload leaves that to the caller.
TAttachItem::TAttachItem(TPoolItemList* pool, TAttachment data) : TAttachItem(pool, std::move(data), TLinkLater{}) {
  NoteList->Add(this);
}

TAttachItem::TAttachItem(TPoolItemList* pool, TAttachment data, TLinkLater) : TPoolItem(pool), Data(std::move(data)) {
  // Thrown before NoteList is set.
  if (!Data.Note) throw std::invalid_argument("TAttachItem: note required");
  NoteList = &Data.Note->Attachments;
  Data.Note = nullptr;
}

// Leaves the note's list first, then destroys its tree nodes, then runs the base deletion.
void TAttachItem::Delete() {
  NoteList->Remove(this);
  TreeNodes.Destroy();
  TPoolItem::Delete();
}

// Only the note list has a node here; any other list gives null.
TDepNode* TAttachItem::DepNodeFor(const TRelationShip* list) { return list == NoteList ? &FNoteNode : nullptr; }

void TAttachItem::SetCaption(const std::string& value) {
  // An unchanged caption updates no tree nodes and sends no notice.
  if (!Assign(Data.Caption, value)) return;
  SetTreeNodesText(TreeNodes, value);
  ShownDataChanged();
}

void TAttachItem::SetLocation(const std::string& value) {
  if (Assign(Data.Location, value)) ShownDataChanged();
}

void TAttachItem::SetKind(uint8_t value) {
  if (Assign(Data.Kind, value)) ShownDataChanged();
}

TNoteItem* TAttachItem::GetNote() const { return static_cast<TNoteItem*>(NoteList->Owner); }
TTreeNodeItem* TAttachItem::GetTreeNode(int i) const { return static_cast<TTreeNodeItem*>(TreeNodes.GetItem(i)); }

} // namespace qel
