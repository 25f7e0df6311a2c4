/*
 * Builds and keeps a project's navigator tree in a QTreeWidget: a root, the Attachments, Notes and
 * Sheets branches, the sheets' positions and the notes' attachments. Nodes are made only on
 * demand. ExpandNode fills a node at once, while ExpandNodeInSteps queues a pending fill that
 * FSteps runs in slices through FillStep. Filling a node that is pending first finishes its queued
 * fill. Every node is registered in a container pool of tree nodes, and OwnNode uses those pools
 * to find an item's node. The node pointers the tree keeps are tracked, so NodeGone sets them to
 * null when their node goes.
 */
#include "NavTree.h"

#include "model/Container.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "windows/Icons.h"
#include "windows/MainServices.h"

#include <QSignalBlocker>

namespace qel {
namespace {

// These are indices into Images.
enum : int { kProjectImage = 0, kSheetImage = 1, kNoteImage = 2, kAttachImage = 3, kPlacedImage = 4 };

// An aggregation note shows the sheet icon.
int NoteImage(const TNoteItem* note) { return note->IsAggregation() ? kSheetImage : kNoteImage; }

// A note under a sheet as a build or a lazy fill shows it.
int BuiltPositionImage(const TPosItem* position) {
  // An unplaced position always shows the note icon here, even for an aggregation note.
  if (!position->IsPlaced()) return kNoteImage;
  return position->GetNote()->IsAggregation() ? kSheetImage : kPlacedImage;
}

// A note under a sheet as an added position shows it.
int AddedPositionImage(const TPosItem* position) {
  // For an unplaced aggregation note the two rules differ: a built node shows kNoteImage, an added
  // one kSheetImage.
  if (position->GetNote()->IsAggregation()) return kSheetImage;
  return position->IsPlaced() ? kPlacedImage : kNoteImage;
}

} // namespace

// NodeGone can null all five of these pointers. Pending fills add their own slots while they wait.
TNavTree::TNavTree() { FTracked = {&RootNode, &SheetsNode, &NotesNode, &AttachmentsNode, &LastAdded}; }

TNavTree::~TNavTree() {
  // Fills are stopped before the nodes go. The view is cleared with its signals held back, so no
  // handler sees the teardown.
  CancelFills();
  if (!View) return;
  const QSignalBlocker blocker(View);
  View->clear();
}

void TNavTree::SetView(TContainer* container, QTreeWidget* view) {
  Container = container;
  View = view;
  // Without a main window the tree uses NavigatorImages instead of the shared icons.
  Images = MainServices ? MainServices->ItemImages() : NavigatorImages();
  Rebuild();
}

void TNavTree::Rebuild() {
  if (!View) return;
  // Pending fills point at nodes the clear is about to remove.
  CancelFills();
  const QSignalBlocker blocker(View);
  const bool updates = View->updatesEnabled();
  // Updates are restored to the state they had, so a caller that already turned them off keeps
  // them off.
  View->setUpdatesEnabled(false);
  View->clear(); // the nodes drop their registrations as they go
  if (Container) {
    BuildRoot();
    View->addTopLevelItem(RootNode);
    RootNode->setExpanded(true);
    View->setCurrentItem(RootNode);
  }
  View->setUpdatesEnabled(updates);
}

void TNavTree::BuildRoot() {
  // Built apart from the view and added to it whole, so the view takes it in one step.
  RootNode = new TNavNode(this, Container);
  RootNode->setText(0, ToQString(ExtractFileName(Container->FileName)));
  RootNode->SetImage(kProjectImage);
  const auto branch = [this](TNavKind kind, TPoolItemList* pool, const char* text, int image) {
    auto* node = new TNavNode(this, kind, pool);
    // An empty pool's branch counts as filled, so the first item added to it gets its node at once
    // instead of an expand button.
    node->Filled = pool->Count() == 0;
    node->setText(0, text);
    node->SetImage(image);
    RootNode->addChild(node);
    return node;
  };
  AttachmentsNode = branch(TNavKind::AttachPool, Container->AttachPool.get(), "Attachments", kAttachImage);
  NotesNode = branch(TNavKind::NotePool, Container->NotePool.get(), "Notes", kNoteImage);
  SheetsNode = branch(TNavKind::SheetPool, Container->SheetPool.get(), "Sheets", kSheetImage);
}

void TNavTree::FillAll() {
  if (!RootNode) return;
  for (TNavNode* branch : {SheetsNode, NotesNode, AttachmentsNode}) {
    // A branch never opened is filled deep in one call, with each sheet or note bringing its own
    // children. Otherwise ExpandNode finishes any pending fill, then each existing child is
    // filled. Attachments have no children, so that branch stops after its own list.
    if (!PendingOf(branch) && branch->childCount() == 0) {
      ExpandNode(branch, true);
      continue;
    }
    ExpandNode(branch);
    if (branch == AttachmentsNode) break;
    for (int i = 0; i < branch->childCount(); ++i)
      ExpandNode(static_cast<TNavNode*>(branch->child(i)));
  }
}

void TNavTree::FillAllInSteps() {
  if (!RootNode) return;
  // Each call goes to the front of the queue, so Sheets, queued last, is filled first, then Notes,
  // then Attachments.
  ExpandNodeInSteps(AttachmentsNode);
  ExpandNodeInSteps(NotesNode, true);
  ExpandNodeInSteps(SheetsNode, true); // the branch on top first
}

void TNavTree::ExpandNode(TNavNode* Node, bool Deep) {
  if (!Node || !Container) return;
  // A node that already has children counts as filled here.
  if (PendingOf(Node)) return FinishFill(Node);
  if (Node->childCount() > 0) return;
  TChildren children;
  for (const TItemRef<TPoolItem>& item : ChildItems(Node))
    children.append(NewChild(Node->Kind(), item.Get(), Deep));
  Node->Filled = true;
  AddChildren(Node, children);
}

void TNavTree::ExpandNodeInSteps(TNavNode* Node, bool Deep) {
  // A node already pending is skipped, and so is one with children unless the fill is deep. A deep
  // fill of such a node gets no items and only fills the nodes below its children.
  if (!Node || !Container || PendingOf(Node) || (Node->childCount() > 0 && !Deep)) return;
  // What the user opened last is filled first.
  FPending.push_front({Node, Node->childCount() > 0 ? TItems() : ChildItems(Node), 0, Deep, 0});
  // The slot lives in the list element, which std::list never moves, so it stays valid until
  // DropPending untracks it.
  Track(&FPending.front().Node);
  FSteps.Start([this](const TStepClock& clock) { return FillStep(clock); });
}

void TNavTree::FinishFills() { FSteps.Finish(); }

std::pair<size_t, size_t> TNavTree::FillProgress() const {
  // Returns the items done and the items in all for the fill at the front, or (0, 0) when nothing
  // waits.
  if (FPending.empty()) return {0, 0};
  return {FPending.front().Next, FPending.front().Items.size()};
}

TNavTree::TItems TNavTree::ChildItems(TNavNode* node) const {
  TItems items;
  // A pool branch lists every item of its pool, a sheet its positions and a note its attachments;
  // any other kind lists nothing.
  switch (node->Kind()) {
  case TNavKind::SheetPool:
    return FillItems(*Container->SheetPool);
  case TNavKind::NotePool:
    return FillItems(*Container->NotePool);
  case TNavKind::AttachPool:
    return FillItems(*Container->AttachPool);
  case TNavKind::Sheet:
    if (TSheetItem* sheet = node->Sheet())
      for (TPoolItem* item : sheet->Positions)
        items.emplace_back(item);
    break;
  case TNavKind::Note:
    if (TNoteItem* note = node->Note())
      for (TPoolItem* item : note->Attachments)
        items.emplace_back(item);
    break;
  default:
    break;
  }
  return items;
}

TNavNode* TNavTree::NewChild(TNavKind parentKind, TPoolItem* item, bool deep) {
  TNavNode* node = NewChild(parentKind, item);
  // A node with nothing to fill is returned as it is.
  if (!deep || node->Filled) return node;
  // Filled while it is out of the view: once in it, each fill would make the view search the
  // node's row among all its siblings.
  TChildren children;
  for (const TItemRef<TPoolItem>& child : ChildItems(node))
    children.append(NewChild(node->Kind(), child.Get()));
  node->addChildren(children);
  node->Filled = true;
  return node;
}

TNavNode* TNavTree::NewChild(TNavKind parentKind, TPoolItem* item) {
  switch (parentKind) {
  case TNavKind::SheetPool: {
    auto* sheet = static_cast<TSheetItem*>(item);
    TNavNode* node = NewSheetNode(sheet);
    // The expand button shows before any child exists; the children come when the node is opened.
    if (sheet->PositionCount() > 0) node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
  }
  case TNavKind::NotePool: {
    auto* note = static_cast<TNoteItem*>(item);
    TNavNode* node = NewNoteNode(note);
    if (note->AttachmentCount() > 0) node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
  }
  case TNavKind::Sheet: {
    auto* position = static_cast<TPosItem*>(item);
    return NewPositionNode(position, BuiltPositionImage(position));
  }
  default:
    // Both the attachment pool and note parents list attachments.
    return NewAttachmentNode(static_cast<TAttachItem*>(item));
  }
}

void TNavTree::AddChildren(TNavNode* node, const TChildren& children) {
  if (children.isEmpty()) return;
  const bool updates = View && View->updatesEnabled();
  if (View) View->setUpdatesEnabled(false);
  node->addChildren(children); // the view takes them in one step
  if (View) View->setUpdatesEnabled(updates);
}

// ---- fills in steps

bool TNavTree::Advance(TPendingFill& fill, const TStepClock& clock) {
  // Returns true when the fill is done or its node is gone.
  if (!fill.Node) return true; // the node went meanwhile
  TChildren children;
  while (fill.Next < fill.Items.size()) {
    // An item deleted since the node opened has no node; its place is simply left out.
    if (TPoolItem* item = fill.Items[fill.Next++].Get()) children.append(NewChild(fill.Node->Kind(), item, fill.Deep));
    // A deep item brings its own nodes (a sheet's hundreds): the clock is read after each.
    if ((fill.Deep || fill.Next % 64 == 0) && clock.Over()) break;
  }
  // What was made before the clock ran out is shown now rather than held back.
  AddChildren(fill.Node, children);
  if (fill.Next < fill.Items.size()) return false;
  fill.Node->Filled = true;
  // A branch that had its nodes already: those below them, one node after the other.
  while (fill.Deep && fill.Node && fill.NextChild < fill.Node->childCount()) {
    auto* child = static_cast<TNavNode*>(fill.Node->child(fill.NextChild++));
    if (!child->Filled) ExpandNode(child);
    // The node is checked again because its tracked slot turns null if the node goes while its
    // children are filled.
    if (clock.Over()) return !fill.Node || fill.NextChild >= fill.Node->childCount();
  }
  return true;
}

bool TNavTree::FillStep(const TStepClock& clock) {
  while (!FPending.empty()) {
    // A fill cut short stays at the front and resumes on the next step. The result says whether
    // the queue is empty.
    if (!Advance(FPending.front(), clock)) return false;
    DropPending(FPending.begin());
    if (clock.Over()) break;
  }
  return FPending.empty();
}

TNavTree::TPendingFill* TNavTree::PendingOf(const TNavNode* node) {
  for (TPendingFill& fill : FPending)
    if (fill.Node == node) return &fill;
  return nullptr;
}

void TNavTree::FinishFill(TNavNode* node) {
  for (auto fill = FPending.begin(); fill != FPending.end(); ++fill) {
    if (fill->Node != node) continue;
    fill->Deep = false; // only this node's own list is asked for
    Advance(*fill, TStepClock(-1));
    DropPending(fill);
    // With nothing left pending, the stepper is cancelled.
    if (FPending.empty()) FSteps.Cancel();
    return;
  }
}

void TNavTree::DropPending(std::list<TPendingFill>::iterator fill) {
  // The slot is untracked before the erase, because it dies with the element and NodeGone must not
  // write to it afterwards.
  Untrack(&fill->Node);
  FPending.erase(fill);
}

void TNavTree::CancelFills() {
  FSteps.Cancel();
  while (!FPending.empty())
    DropPending(FPending.begin());
}

// ---- single nodes, made apart from the view

TNavNode* TNavTree::NewNode(TNavKind kind, TPoolItem* item, const std::string& text, int image) {
  auto* node = new TNavNode(this, kind, item);
  node->setText(0, ToQString(text));
  node->SetImage(image);
  return node;
}

TNavNode* TNavTree::NewSheetNode(TSheetItem* sheet) {
  TNavNode* node = NewNode(TNavKind::Sheet, sheet, sheet->Data.Name, kSheetImage);
  node->Filled = sheet->PositionCount() == 0; // nothing to fill: new places are added at once
  RegisterSheetNode(sheet, node);
  return node;
}

TNavNode* TNavTree::NewNoteNode(TNoteItem* note) {
  TNavNode* node = NewNode(TNavKind::Note, note, note->Data.Name, NoteImage(note));
  node->Filled = note->AttachmentCount() == 0;
  RegisterNoteNode(note, node);
  return node;
}

TNavNode* TNavTree::NewPositionNode(TPosItem* position, int image) {
  TNoteItem* note = position->GetNote();
  // A position's node is of kind Note and holds the note, so opening it lists the note's
  // attachments. It is registered in the position pool, though.
  TNavNode* node = NewNode(TNavKind::Note, note, note->Data.Name, image);
  RegisterPositionNode(position, node);
  return node;
}

TNavNode* TNavTree::NewAttachmentNode(TAttachItem* attachment) {
  TNavNode* node = NewNode(TNavKind::Attachment, attachment, attachment->Data.Caption, kAttachImage);
  RegisterAttachmentNode(attachment, node);
  return node;
}

// ---- new items: a node only under a parent whose children were made; a parent that has
// none yet gets its expand button

TNavNode* TNavTree::Append(TNavNode* parent, TNavNode* node) {
  parent->addChild(node);
  // LastAdded is tracked, so it turns null if this node goes.
  return LastAdded = node;
}

bool TNavTree::TakesChildren(TNavNode* parent) {
  if (!parent) return false;
  if (PendingOf(parent)) FinishFill(parent); // the new node goes after those listed before it
  // An unfilled parent only gains its expand button, and the new item appears when the parent is
  // later filled from the project.
  if (parent->Filled) return true;
  parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return false;
}

TNavNode* TNavTree::AddSheet(TSheetItem* Sheet) {
  if (!TakesChildren(SheetsNode)) return nullptr;
  return Append(SheetsNode, NewSheetNode(Sheet));
}

TNavNode* TNavTree::AddNote(TNoteItem* Note) {
  if (!TakesChildren(NotesNode)) return nullptr;
  return Append(NotesNode, NewNoteNode(Note));
}

TNavNode* TNavTree::AddPosition(TPosItem* Position) {
  // A sheet outside the search view, or in a branch not yet opened, has no node to hold it.
  TNavNode* sheetNode = OwnNode(Position->GetSheet()->TreeNodes);
  if (!TakesChildren(sheetNode)) return nullptr;
  return Append(sheetNode, NewPositionNode(Position, AddedPositionImage(Position)));
}

TNavNode* TNavTree::AddAttachment(TAttachItem* Attachment) {
  TNavNode* added = nullptr;
  // An attachment can get two nodes, one under Attachments and one under its note's node. When
  // both are made, the note's node is returned.
  if (TakesChildren(AttachmentsNode)) added = Append(AttachmentsNode, NewAttachmentNode(Attachment));
  if (TNavNode* noteNode = OwnNode(Attachment->GetNote()->TreeNodes); TakesChildren(noteNode))
    added = Append(noteNode, NewAttachmentNode(Attachment));
  return added;
}

// ---- nodes made on demand

TNavNode* TNavTree::Reveal(TPoolItem* Item, TNavNode* Parent) {
  // The parent is filled at once, finishing any pending fill, so the item's node exists if the
  // item belongs under it.
  if (!Item || !Parent || !Container) return nullptr;
  ExpandNode(Parent);
  const TRelationShip* nodes = nullptr;
  if (auto* sheet = dynamic_cast<TSheetItem*>(Item))
    nodes = &sheet->TreeNodes;
  else if (auto* note = dynamic_cast<TNoteItem*>(Item))
    nodes = &note->TreeNodes;
  else if (auto* attachment = dynamic_cast<TAttachItem*>(Item))
    nodes = &attachment->TreeNodes;
  else if (auto* position = dynamic_cast<TPosItem*>(Item))
    nodes = &position->TreeNodes;
  // Any other item type has no node list and gives null.
  return nodes ? OwnNode(*nodes, Parent) : nullptr;
}

TNavNode* TNavTree::NodeOf(TPoolItem* Item) {
  if (dynamic_cast<TSheetItem*>(Item)) return Reveal(Item, SheetsNode);
  if (dynamic_cast<TNoteItem*>(Item)) return Reveal(Item, NotesNode);
  if (dynamic_cast<TAttachItem*>(Item)) return Reveal(Item, AttachmentsNode);
  // A position is found under its sheet's node, which is revealed first. When the sheet has no
  // node, the result is null.
  if (auto* position = dynamic_cast<TPosItem*>(Item)) return Reveal(Item, NodeOf(position->GetSheet()));
  return nullptr;
}

TNavNode* TNavTree::OwnNode(const TRelationShip& treeNodes, const TNavNode* parent) const {
  for (TPoolItem* item : treeNodes) {
    auto* node = dynamic_cast<TNavNode*>(static_cast<TTreeNodeItem*>(item)->Data.Node);
    // Only a node of this tree counts, since nodes of other trees can sit in the same list. A null
    // parent accepts a node under any parent.
    if (node && node->Tree == this && (!parent || node->parent() == parent)) return node;
  }
  return nullptr;
}

// ---- registration

TTreeNodeItem* TNavTree::Register(TTreeNodePool& pool, TPoolItem* item, TNavNode* node) {
  TTreeNodeRecord record;
  record.Item = item;
  record.Node = node;
  TTreeNodeItem* entry = pool.AddNode(record);
  node->Registration = entry;
  return entry;
}

TTreeNodeItem* TNavTree::RegisterNoteNode(TNoteItem* Item, TNavNode* Node) {
  return Register(*Container->NoteTreePool, Item, Node);
}

TTreeNodeItem* TNavTree::RegisterSheetNode(TSheetItem* Item, TNavNode* Node) {
  return Register(*Container->SheetTreePool, Item, Node);
}

TTreeNodeItem* TNavTree::RegisterPositionNode(TPosItem* Item, TNavNode* Node) {
  return Register(*Container->PosTreePool, Item, Node);
}

TTreeNodeItem* TNavTree::RegisterAttachmentNode(TAttachItem* Item, TNavNode* Node) {
  return Register(*Container->AttachTreePool, Item, Node);
}

// ---- node pointers

void TNavTree::Track(TNavNode** slot) { FTracked.push_back(slot); }

void TNavTree::Untrack(TNavNode** slot) { std::erase(FTracked, slot); }

void TNavTree::NodeGone(TNavNode* node) {
  // Every tracked pointer that holds the node is set to null; slots pointing elsewhere are left as
  // they are.
  for (TNavNode** slot : FTracked)
    if (*slot == node) *slot = nullptr;
}

} // namespace qel
