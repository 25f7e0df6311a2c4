#pragma once
// Fills the search window's results tree from the pools as the last search left them: the
// project at the root, one branch per kind shown, one node per hit in view order, and below
// each hit its related items (the notes on a sheet, the attachments of a note, the note of an
// attachment). Refers to the project and the tree view without owning them.
//
// Nodes keep their items as watched references: a node whose item has been deleted since the
// refresh keeps its text but shows no item (ItemAs is null), so no handler can reach it.
//
// The hits are taken at the refresh, while the pools show them; their nodes are made in steps
// (TFillSteps), each hit checked alive when its turn comes, so a long result never holds the
// window still. A refresh supersedes the fill under way; an emptied tree ends it.
#include "model/PoolItem.h"
#include "windows/FillSteps.h"

#include <QColor>
#include <QFileIconProvider>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qel {

class TContainer;
class TPoolItemList;

// A node of the results tree and what it shows: the project (root), a pool (branch) or an item.
class TResultNode : public QTreeWidgetItem {
public:
  TContainer* Project = nullptr;
  TPoolItemList* Pool = nullptr;
  TItemRef<TPoolItem> Item;
  // Places in the shared image list; equal except for a file icon.
  int ImageIndex = -1;
  int SelectedIndex = -1;

  // The item shown when it is a T and still exists, else null.
  template <class T> T* ItemAs() const { return dynamic_cast<T*>(Item.Get()); }
  TResultNode* Child(int i) const { return static_cast<TResultNode*>(child(i)); }
  // Whether the node showed an item that has been deleted since.
  bool ItemGone() const { return !Item && !Item.SameAs(TItemRef<TPoolItem>()); }
  // A node whose item is gone is drawn grey.
  QVariant data(int column, int role) const override {
    if (role == Qt::ForegroundRole && ItemGone()) return QColor(Qt::gray);
    return QTreeWidgetItem::data(column, role);
  }
  TResultNode* Parent() const { return static_cast<TResultNode*>(parent()); }
};

class TTVEngine {
public:
  // Images: the shared item icons (the main window's IL_Nav); a refresh appends file icons.
  TTVEngine(TContainer* container, QTreeWidget* treeView, QList<QIcon>* images);
  ~TTVEngine();
  TTVEngine(const TTVEngine&) = delete;
  TTVEngine& operator=(const TTVEngine&) = delete;

  TContainer* Container;
  QPointer<QTreeWidget> TreeView;
  bool ShowSheets = true;
  bool ShowNotes = true;
  bool ShowAttachments = true;

  // Builds the tree into the tree view in place of what it shows; selects the root and expands
  // everything. The root and the branches come at once, the hits in steps; the old nodes leave
  // the view at once and are deleted in the last steps.
  void Refresh();
  // Whether hits still wait for their nodes; Finish makes them at once, Cancel drops them.
  bool Filling() const { return FSteps.Running(); }
  void Finish() { FSteps.Finish(); }
  void Cancel() { FSteps.Cancel(); }
  // Runs after each step of a fill.
  void SetOnFillStep(std::function<void()> OnStep) { FSteps.OnStep = std::move(OnStep); }
  // While set (a command of the search window runs), the fill waits.
  bool Paused = false;

  // Node texts: the project's file name without its folder, a sheet's or note's name, an
  // attachment's caption.
  static std::string ItemText(const TContainer& project);
  static std::string ItemText(const TPoolItem* item);
  // Number of images the image list keeps (the item icons); file icons go behind them.
  static constexpr int kItemImages = 9;

private:
  // A branch and the hits it lists, taken at the refresh.
  struct TBranchFill {
    TResultNode* Node;
    std::vector<TItemRef<TPoolItem>> Hits;
    size_t Next = 0;
  };
  TResultNode* BuildSkeleton();
  // Adds the nodes of waiting hits, then deletes the old nodes, until the clock is over; true
  // when nothing is left to do.
  bool FillStep(const TStepClock& clock);
  bool MakeNodes(const TStepClock& clock);
  // A hit's node with its related items below it, with their looks.
  TResultNode* HitNode(TPoolItem* hit);
  void FillSheetNotes(TResultNode* node);
  void FillNoteAttachments(TResultNode* node);
  void FillAttachmentNote(TResultNode* node);
  // Appends empty children or removes the last ones until the node has count children.
  static void SetChildCount(TResultNode* node, int count);
  void UpdateNodeLook(TResultNode* node);
  void SetNoteLook(TResultNode* node);
  void SetAttachmentLook(TResultNode* node);
  void SetImages(TResultNode* node, int image, int selected);
  void TrimNavImages();

  QList<QIcon>* FImages;
  QFileIconProvider FIconProvider;
  TResultNode* FRoot = nullptr; // of the last refresh; owned by the view
  std::vector<TBranchFill> FBranches;
  size_t FBranch = 0;
  QList<QTreeWidgetItem*> FOld; // nodes of earlier refreshes, out of the view, to delete
  TFillSteps FSteps;
};

} // namespace qel
