/*
 * Shows the results of the last search as a tree. Refresh moves the old top-level nodes into FOld
 * and builds the root and one branch per shown pool at once. It also records each branch's hits in
 * FBranches, then starts FSteps with FillStep. Each step first makes hit nodes through MakeNodes,
 * using FBranch and each branch's Next as the cursor, until the clock is over. It then deletes
 * queued old nodes one at a time. Node icons index the shared FImages list: item icons stay below
 * kItemImages, and each refresh trims it back before appending file icons.
 */
#include "TVEngine.h"

#include "model/Container.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"

#include <QFileInfo>
#include <QTreeWidget>
#include <utility>

namespace qel {
namespace {

// Places of the item icons in FImages; each stays below kItemImages, so TrimNavImages never
// removes them.
enum TImage { imProject = 0, imSheet = 1, imNote = 2, imAttachment = 3, imPlacedNote = 4 };

// A branch has a Pool but no Item, so UpdateNodeLook keeps the text given here.
TResultNode* AddBranch(TResultNode* root, const char* text, TPoolItemList* pool) {
  auto* branch = new TResultNode();
  branch->setText(0, text);
  branch->Pool = pool;
  root->addChild(branch);
  return branch;
}

} // namespace

TTVEngine::TTVEngine(TContainer* container, QTreeWidget* treeView, QList<QIcon>* images)
    : Container(container), TreeView(treeView), FImages(images) {}

std::string TTVEngine::ItemText(const TContainer& project) { return ExtractFileName(project.FileName); }

std::string TTVEngine::ItemText(const TPoolItem* item) {
  // Kinds are tried in this order; an item of any other kind gets an empty text.
  if (auto* sheet = dynamic_cast<const TSheetItem*>(item)) return sheet->Data.Name;
  if (auto* note = dynamic_cast<const TNoteItem*>(item)) return note->Data.Name;
  if (auto* attachment = dynamic_cast<const TAttachItem*>(item)) return attachment->Data.Caption;
  return {};
}

TTVEngine::~TTVEngine() {
  // The pending steps are dropped first; FOld holds only nodes already out of the view, so
  // deleting them here touches no tree.
  FSteps.Cancel();
  qDeleteAll(FOld);
}

void TTVEngine::Refresh() {
  // The fill under way refers to branch nodes that are about to leave the view.
  FSteps.Cancel();
  // The old nodes leave the view in one step and are deleted after the new ones are made:
  // deleting a long result at once would hold the window as long as making it.
  while (TreeView->topLevelItemCount() > 0)
    FOld.append(TreeView->takeTopLevelItem(0));
  // Drops the file icons appended by the last refresh, so the list does not grow with each
  // refresh.
  TrimNavImages();
  FRoot = BuildSkeleton();
  UpdateNodeLook(FRoot);
  FBranches.clear();
  FBranch = 0;
  // Counts BuildSkeleton's children in its own order (sheets, notes, attachments): with notes
  // hidden, the attachments branch is child 1.
  int branch = 0;
  if (ShowSheets) FBranches.push_back({FRoot->Child(branch++), FillItems(*Container->SheetPool)});
  if (ShowNotes) FBranches.push_back({FRoot->Child(branch++), FillItems(*Container->NotePool)});
  if (ShowAttachments) FBranches.push_back({FRoot->Child(branch++), FillItems(*Container->AttachPool)});
  TreeView->addTopLevelItem(FRoot);
  TreeView->setCurrentItem(FRoot);
  FRoot->setExpanded(true);
  // The first step runs now, while the pools still show the hits, also within a command.
  const bool paused = std::exchange(Paused, false);
  FSteps.Start([this](const TStepClock& clock) { return FillStep(clock); });
  Paused = paused;
}

bool TTVEngine::FillStep(const TStepClock& clock) {
  // Returning false leaves the fill unfinished, to go on in a later step.
  if (Paused) return false;
  // Emptied or refilled by someone else: this fill is over.
  if (!TreeView || TreeView->topLevelItemCount() != 1 || TreeView->topLevelItem(0) != FRoot) FBranch = FBranches.size();
  if (!MakeNodes(clock)) return false;
  // Then the old nodes, out of any view, a node at a time.
  while (!FOld.isEmpty()) {
    QTreeWidgetItem* node = FOld.takeLast();
    // The children are queued instead of going with their parent, so each delete frees one node: a
    // sheet hit with 300 notes becomes 300 queued deletions spread over steps.
    FOld += node->takeChildren();
    delete node;
    if (clock.Over()) break;
  }
  // Reached only once every branch is done, so true means the whole fill is over.
  return FOld.isEmpty();
}

bool TTVEngine::MakeNodes(const TStepClock& clock) {
  while (FBranch < FBranches.size()) {
    TBranchFill& branch = FBranches[FBranch];
    // Nodes are gathered and added to the branch in one call per step.
    QList<QTreeWidgetItem*> nodes;
    while (branch.Next < branch.Hits.size()) {
      // A hit deleted since the search gets no node.
      if (TPoolItem* hit = branch.Hits[branch.Next++].Get()) nodes.append(HitNode(hit));
      if (clock.Over()) break; // a sheet's hit brings hundreds of nodes
    }
    branch.Node->addChildren(nodes);
    if (!nodes.isEmpty()) branch.Node->setExpanded(true);
    for (QTreeWidgetItem* node : nodes)
      if (node->childCount() > 0) node->setExpanded(true);
    // The clock ran out inside this branch: Next keeps the place and the next step resumes there.
    if (branch.Next < branch.Hits.size()) return false;
    branch.Hits.clear();
    ++FBranch;
    if (clock.Over()) break;
  }
  return FBranch >= FBranches.size();
}

TResultNode* TTVEngine::HitNode(TPoolItem* hit) {
  auto* node = new TResultNode();
  node->Item = hit;
  if (dynamic_cast<TSheetItem*>(hit))
    FillSheetNotes(node);
  else if (dynamic_cast<TNoteItem*>(hit))
    FillNoteAttachments(node);
  else
    FillAttachmentNote(node);
  // The parent's look is set after every child has its Item; the children's looks follow it.
  UpdateNodeLook(node);
  for (int i = 0; i < node->childCount(); ++i)
    UpdateNodeLook(node->Child(i));
  return node;
}

TResultNode* TTVEngine::BuildSkeleton() {
  auto* root = new TResultNode();
  root->Project = Container;
  if (ShowSheets) SetImages(AddBranch(root, "Sheets", Container->SheetPool.get()), imSheet, imSheet);
  if (ShowNotes) SetImages(AddBranch(root, "Notes", Container->NotePool.get()), imNote, imNote);
  if (ShowAttachments)
    SetImages(AddBranch(root, "Attachments", Container->AttachPool.get()), imAttachment, imAttachment);
  return root;
}

void TTVEngine::FillSheetNotes(TResultNode* node) {
  auto* sheet = node->ItemAs<TSheetItem>();
  SetChildCount(node, sheet->PositionCount());
  int i = 0;
  for (TPoolItem* pos : sheet->Positions)
    node->Child(i++)->Item = static_cast<TPosItem*>(pos)->GetNote();
}

void TTVEngine::FillNoteAttachments(TResultNode* node) {
  auto* note = node->ItemAs<TNoteItem>();
  SetChildCount(node, note->AttachmentCount());
  int i = 0;
  for (TPoolItem* attachment : note->Attachments)
    node->Child(i++)->Item = attachment;
}

void TTVEngine::FillAttachmentNote(TResultNode* node) {
  SetChildCount(node, 1);
  node->Child(0)->Item = node->ItemAs<TAttachItem>()->GetNote();
}

void TTVEngine::SetChildCount(TResultNode* node, int count) {
  // A new child starts with no Item and is filled in by the caller.
  while (node->childCount() < count)
    node->addChild(new TResultNode());
  while (node->childCount() > count)
    delete node->takeChild(node->childCount() - 1);
}

void TTVEngine::UpdateNodeLook(TResultNode* node) {
  if (node->Project) {
    node->setText(0, ToQString(ItemText(*node->Project)));
    SetImages(node, imProject, imProject);
    return;
  }
  TPoolItem* item = node->Item.Get();
  // Also a node whose item was deleted since; it keeps the text it already had.
  if (!item) return; // a branch
  node->setText(0, ToQString(ItemText(item)));
  if (dynamic_cast<TSheetItem*>(item))
    SetImages(node, imSheet, imSheet);
  else if (dynamic_cast<TNoteItem*>(item))
    SetNoteLook(node);
  else if (dynamic_cast<TAttachItem*>(item))
    SetAttachmentLook(node);
}

void TTVEngine::SetNoteLook(TResultNode* node) {
  auto* note = node->ItemAs<TNoteItem>();
  int image = imNote;
  if (auto* sheet = node->Parent() ? node->Parent()->ItemAs<TSheetItem>() : nullptr)
    if (note->IsPlacedOn(sheet)) image = imPlacedNote;
  if (note->IsAggregation()) image = imSheet;
  SetImages(node, image, image);
}

void TTVEngine::SetAttachmentLook(TResultNode* node) {
  const std::string& location = node->ItemAs<TAttachItem>()->Data.Location;
  // A missing file gets the generic attachment icon, which adds nothing to the list.
  if (!FileExists(location)) {
    SetImages(node, imAttachment, imAttachment);
    return;
  }
  const QIcon icon = FIconProvider.icon(QFileInfo(QString::fromStdString(ToNativePath(location))));
  // Appended twice so that the image and selected indexes differ: with 9 icons in the list they
  // become 9 and 10.
  FImages->append(icon);
  FImages->append(icon);
  SetImages(node, FImages->size() - 2, FImages->size() - 1);
}

void TTVEngine::SetImages(TResultNode* node, int image, int selected) {
  node->ImageIndex = image;
  node->SelectedIndex = selected;
  // An index past the list sets no icon but is still stored in the node.
  if (image < FImages->size()) node->setIcon(0, FImages->at(image));
}

void TTVEngine::TrimNavImages() {
  while (FImages->size() > kItemImages)
    FImages->removeLast();
}

} // namespace qel
