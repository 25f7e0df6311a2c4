/*
 * Gives each node its kind and shown object when it is made. On destruction it undoes its ties in
 * a fixed order: open edits in the view, then its project registration, then the tree's tracked
 * pointers. DeleteNode is the path the project's entry takes, so it forgets that entry before the
 * destructor runs.
 */
#include "NavTreeNode.h"

#include "ItemTreeWidget.h"
#include "NavTree.h"
#include "model/Container.h"
#include "platform/qt/QtConvert.h"

#include <QSignalBlocker>

namespace qel {

TNavNode::TNavNode(TNavTree* tree, TContainer* project) : Tree(tree), FKind(TNavKind::Project), FObject(project) {}

TNavNode::TNavNode(TNavTree* tree, TNavKind kind, TPoolItemList* pool) : Tree(tree), FKind(kind), FObject(pool) {
  // A branch starts with no children, so its expand button is forced on; expanding it is what lets
  // the tree fill it.
  setChildIndicatorPolicy(ShowIndicator);
}

TNavNode::TNavNode(TNavTree* tree, TNavKind kind, TPoolItem* item) : Tree(tree), FKind(kind), FItem(item) {
  // Only item nodes can be renamed in place in the view.
  setFlags(flags() | Qt::ItemIsEditable);
}

TNavNode::~TNavNode() {
  if (auto* view = qobject_cast<TItemTreeWidget*>(treeWidget())) view->DropEditingUnder(this);
  // Registration still holds an entry only when the node goes some other way than DeleteNode. The
  // entry's back pointer is cleared before it is deleted.
  if (TTreeNodeItem* entry = Registration.Get()) {
    entry->Data.Node = nullptr; // it must not delete this node a second time
    entry->Delete();
  }
  // Lets the tree null every tracked slot that points at this node.
  if (Tree) Tree->NodeGone(this);
}

void TNavNode::SetText(const std::string& text) { setText(0, ToQString(text)); }

void TNavNode::SetImageIndex(int image, int) { SetImage(image); }

void TNavNode::SetImage(int image) {
  FImage = image;
  if (Tree) setIcon(0, Tree->Image(image));
}

void TNavNode::DeleteNode() {
  Registration.Reset(); // the entry is deleting itself
  // The selection moving off the node is no user's selection change.
  const QSignalBlocker blocker(treeWidget());
  delete this;
}

int TNavNode::Level() const {
  // Counts the parents up to the root; a note under a sheet under Sheets has three (sheet, Sheets,
  // root), so its level is 3.
  int level = 0;
  for (const QTreeWidgetItem* node = parent(); node; node = node->parent())
    ++level;
  return level;
}

TNavNode* TNavNode::ParentNode() const { return static_cast<TNavNode*>(parent()); }

TContainer* TNavNode::Project() const {
  // FObject is untyped, so the kind check is what makes the cast valid; the same holds for Pool.
  return FKind == TNavKind::Project ? static_cast<TContainer*>(FObject) : nullptr;
}

TPoolItemList* TNavNode::Pool() const { return IsBranch() ? static_cast<TPoolItemList*>(FObject) : nullptr; }

// Item() is null once the item is gone, so these return null then as well.
TSheetItem* TNavNode::Sheet() const { return FKind == TNavKind::Sheet ? static_cast<TSheetItem*>(Item()) : nullptr; }

TNoteItem* TNavNode::Note() const { return FKind == TNavKind::Note ? static_cast<TNoteItem*>(Item()) : nullptr; }

TAttachItem* TNavNode::Attachment() const {
  return FKind == TNavKind::Attachment ? static_cast<TAttachItem*>(Item()) : nullptr;
}

} // namespace qel
