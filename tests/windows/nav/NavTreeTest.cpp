// The navigator's tree on a bare tree view: layout, registrations, lazy fill and new items.
#include "windows/nav/NavTree.h"
#include "GuiTest.h"
#include "NavTestSupport.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace qel::test {
namespace {

// Each test binds a project of its own to a bare tree view through the navigator tree. Build opens
// every node, while tests that call SetView alone see the lazy tree a user gets before expanding
// anything.
class NavTreeTest : public ::testing::Test {
protected:
  // The first child with that caption, as a navigator node, or null.
  TNavNode* Node(const QTreeWidgetItem* parent, const std::string& text) { return ChildNamed<TNavNode>(parent, text); }
  // Binds the project and opens every node, as a user who expanded them all sees the tree.
  void Build() {
    Tree.SetView(&Project, &View);
    Tree.FillAll();
  }
  // Rebuild alone leaves the branches unfilled, so FillAll opens everything again as Build does.
  void Rebuild() {
    Tree.Rebuild();
    Tree.FillAll();
  }

  // Members initialise in declaration order, so this comma expression makes sure an application
  // exists before View, a widget, is constructed.
  const bool App = (EnsureApplication(), true);
  TContainer Project; // outlives the view and the tree
  QTreeWidget View;
  // Declared last, the tree is destroyed first, before the view and the project it refers to.
  TNavTree Tree;
};

TEST_F(NavTreeTest, AnEmptyProjectShowsTheRootAndThreeBranchesWithExpandButtons) {
  Build();
  ASSERT_EQ(View.topLevelItemCount(), 1);
  TNavNode* root = Tree.RootNode;
  // An unnamed project's root reads "Noname.qel".
  EXPECT_EQ(root->text(0), "Noname.qel");
  EXPECT_EQ(root->Project(), &Project);
  EXPECT_EQ(root->ImageIndex(), 0);
  EXPECT_EQ(View.currentItem(), root);
  // The branches are listed by caption, not in the image order 3, 2, 1 below.
  EXPECT_EQ(ChildTexts(root), QStringList({"Attachments", "Notes", "Sheets"}));
  const std::vector<std::pair<TNavNode*, int>> branches = {
      {Tree.AttachmentsNode, 3}, {Tree.NotesNode, 2}, {Tree.SheetsNode, 1}};
  for (const auto& [branch, image] : branches) {
    EXPECT_EQ(branch->ImageIndex(), image);
    EXPECT_EQ(branch->childCount(), 0);
    // Empty branches still show an expand button, since their children are made only when they are
    // opened.
    EXPECT_EQ(branch->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  }
  EXPECT_EQ(Tree.AttachmentsNode->Pool(), Project.AttachPool.get());
  // Nothing has been added since binding, so no node is marked as last added.
  EXPECT_EQ(Tree.LastAdded, nullptr);

  Tree.SetView(nullptr, &View); // unbinding empties the view
  EXPECT_EQ(View.topLevelItemCount(), 0);
  EXPECT_EQ(Tree.RootNode, nullptr);
}

TEST_F(NavTreeTest, TheFullBuildShowsEachNoteUnderNotesAndUnderEverySheetItIsOn) {
  // Two sheets and three notes: Idea is placed on Plan and only assigned to Draft, Loose is only
  // assigned to Draft, and an aggregation note for Plan is placed on Draft.
  TSheetItem* plan = NewSheet(Project, "Plan");
  TSheetItem* draft = NewSheet(Project, "Draft");
  TNoteItem* idea = NewNote(Project, "Idea");
  TNoteItem* loose = NewNote(Project, "Loose");
  TNoteItem* planNote = NewNote(Project, "Plan", plan);
  Assign(Project, idea, plan, true);
  Assign(Project, idea, draft, false);
  Assign(Project, planNote, draft, true);
  Assign(Project, loose, draft, false);
  TAttachItem* file = NewAttachment(Project, idea, "File");
  NewAttachment(Project, planNote, "Map");
  Build();

  TNavNode* planNode = Node(Tree.SheetsNode, "Plan");
  TNavNode* draftNode = Node(Tree.SheetsNode, "Draft");
  // Sheets and notes keep pool order, unsorted: the note named "Plan" was made last and is listed
  // last.
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Plan", "Draft"}));
  EXPECT_EQ(ChildTexts(planNode), QStringList({"Idea"}));
  // Under a sheet, notes come in the order they were assigned to it.
  EXPECT_EQ(ChildTexts(draftNode), QStringList({"Idea", "Plan", "Loose"}));
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Idea", "Loose", "Plan"}));
  // Every attachment shows under the Attachments branch and also under its note.
  EXPECT_EQ(ChildTexts(Tree.AttachmentsNode), QStringList({"File", "Map"}));
  EXPECT_EQ(ChildTexts(Node(Tree.NotesNode, "Idea")), QStringList({"File"}));
  EXPECT_EQ(ChildTexts(Node(Tree.NotesNode, "Plan")), QStringList({"Map"})); // aggregation notes too

  // Placed 4, assigned only 2, an aggregation note placed 1; under Notes 2, or 1 for a sheet.
  EXPECT_EQ(Node(planNode, "Idea")->ImageIndex(), 4);
  // Idea is only assigned to Draft, so it shows 2; the aggregation note is placed there, so it
  // shows 1.
  EXPECT_EQ(static_cast<TNavNode*>(draftNode->child(0))->ImageIndex(), 2);
  EXPECT_EQ(static_cast<TNavNode*>(draftNode->child(1))->ImageIndex(), 1);
  EXPECT_EQ(Node(Tree.NotesNode, "Idea")->ImageIndex(), 2);
  EXPECT_EQ(Node(Tree.NotesNode, "Plan")->ImageIndex(), 1);
  EXPECT_EQ(Node(planNode, "Idea")->Note(), idea); // the note, not its position

  // Every item node is registered once, positions for the notes under sheets.
  EXPECT_EQ(idea->TreeNodeCount(), 1);
  EXPECT_EQ(plan->TreeNodeCount(), 1);
  // The attachment has two nodes: one under the branch and one under Idea.
  EXPECT_EQ(file->TreeNodeCount(), 2);
  // A note under a sheet registers with its position, so Idea itself counts only its node under
  // Notes.
  EXPECT_EQ(Project.FindPosition(idea, draft)->TreeNodeCount(), 1);
  // One position entry each for Idea on Plan, Idea on Draft, the aggregation note on Draft and
  // Loose on Draft.
  EXPECT_EQ(Project.PosTreePool->Count(), 4);
  EXPECT_EQ(idea->GetTreeNode(0)->Data.Node, Node(Tree.NotesNode, "Idea"));
}

TEST_F(NavTreeTest, RenamesPlacingAndDeletionsReachTheNodesWithoutARebuild) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TSheetItem* draft = NewSheet(Project, "Draft");
  TNoteItem* idea = NewNote(Project, "Idea");
  TNoteItem* other = NewNote(Project, "Other");
  Assign(Project, idea, plan, false);
  Assign(Project, idea, draft, true);
  Assign(Project, other, plan, true);
  TAttachItem* file = NewAttachment(Project, idea, "File");
  Build();

  // Renaming keeps each node where it is: "Thought" stays first, though it sorts after "Other".
  idea->SetName("Thought");
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Thought", "Other"}));
  EXPECT_EQ(ChildTexts(Node(Tree.SheetsNode, "Plan")), QStringList({"Thought", "Other"}));
  EXPECT_EQ(ChildTexts(Node(Tree.SheetsNode, "Draft")), QStringList({"Thought"}));
  // The new caption reaches both nodes of the attachment.
  file->SetCaption("Document");
  EXPECT_EQ(ChildTexts(Tree.AttachmentsNode), QStringList({"Document"}));
  EXPECT_EQ(ChildTexts(Node(Tree.NotesNode, "Thought")), QStringList({"Document"}));
  plan->SetName("Scheme");
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Scheme", "Draft"}));

  // Idea was only assigned to Plan, so its node there shows 2 until the note is placed.
  TNavNode* unplaced = Node(Node(Tree.SheetsNode, "Scheme"), "Thought");
  ASSERT_NE(unplaced, nullptr);
  EXPECT_EQ(unplaced->ImageIndex(), 2);
  Project.PlaceNote(idea, plan, 30, 30);
  // The same node changes its image; nothing is rebuilt.
  EXPECT_EQ(unplaced->ImageIndex(), 4);

  Project.FindPosition(idea, draft)->Delete(); // only that sheet's node goes
  EXPECT_EQ(Node(Tree.SheetsNode, "Draft")->childCount(), 0);
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Thought", "Other"}));

  idea->Delete(); // the note, its places and its attachment
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Other"}));
  EXPECT_EQ(ChildTexts(Node(Tree.SheetsNode, "Scheme")), QStringList({"Other"}));
  // The attachment's node under the branch went with its note.
  EXPECT_EQ(Tree.AttachmentsNode->childCount(), 0);

  // Deleting the sheet takes Other's place on it, so no position entry remains; Other's node under
  // Notes is the one note entry left.
  plan->Delete();
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Draft"}));
  EXPECT_EQ(Project.PosTreePool->Count(), 0);
  EXPECT_EQ(Project.NoteTreePool->Count(), 1);
}

TEST_F(NavTreeTest, NewItemsAreAppendedAndRegistered) {
  // Items made after the build are added one by one through the tree, which appends their nodes
  // and records the last one.
  TSheetItem* plan = NewSheet(Project, "Plan");
  TNoteItem* idea = NewNote(Project, "Idea");
  Build();

  TSheetItem* draft = NewSheet(Project, "Draft");
  // A new sheet goes to the end of the Sheets branch, not into name order.
  EXPECT_EQ(Tree.AddSheet(draft), Tree.LastAdded);
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Plan", "Draft"}));
  TNoteItem* draftNote = NewNote(Project, "Draft", draft);
  // An aggregation note shows 1 under Notes and has only that one node.
  EXPECT_EQ(Tree.AddNote(draftNote)->ImageIndex(), 1);
  EXPECT_EQ(draftNote->TreeNodeCount(), 1);

  // Under the sheet: not placed 2, placed 4, an aggregation note 1 even when not placed.
  EXPECT_EQ(Tree.AddPosition(Assign(Project, idea, plan, false))->ImageIndex(), 2);
  EXPECT_EQ(Tree.AddPosition(Assign(Project, idea, draft, true))->ImageIndex(), 4);
  TNavNode* added = Tree.AddPosition(Assign(Project, draftNote, plan, false));
  EXPECT_EQ(added->ImageIndex(), 1);
  // The position's node goes under its sheet's node, Plan.
  EXPECT_EQ(added->parent(), Node(Tree.SheetsNode, "Plan"));
  EXPECT_EQ(Tree.LastAdded, added);

  TAttachItem* file = NewAttachment(Project, idea, "File");
  TNavNode* underNote = Tree.AddAttachment(file);
  // The node returned is the one under the owning note; the one under the Attachments branch is
  // made as well, hence two registrations.
  EXPECT_EQ(underNote->parent(), Node(Tree.NotesNode, "Idea"));
  EXPECT_EQ(Tree.LastAdded, underNote);
  EXPECT_EQ(ChildTexts(Tree.AttachmentsNode), QStringList({"File"}));
  EXPECT_EQ(file->TreeNodeCount(), 2);
}

// Built from the project, the unplaced aggregation note under Draft shows 2; added through
// AddPosition, the same note unplaced on another sheet shows 1.
TEST_F(NavTreeTest, AnUnplacedAggregationNoteShowsImage2WhenBuiltAnd1WhenAdded) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TSheetItem* draft = NewSheet(Project, "Draft");
  Assign(Project, NewNote(Project, "Plan", plan), draft, false);
  Build();
  EXPECT_EQ(static_cast<TNavNode*>(Node(Tree.SheetsNode, "Draft")->child(0))->ImageIndex(), 2);
  TSheetItem* third = NewSheet(Project, "Third");
  Tree.AddSheet(third);
  // GetNote(0) is the aggregation note, the only note in this project.
  EXPECT_EQ(Tree.AddPosition(Assign(Project, Project.GetNote(0), third, false))->ImageIndex(), 1);
}

TEST_F(NavTreeTest, ExpandingFillsOnlyNodesWithoutChildrenSoNothingIsDuplicated) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  NewSheet(Project, "Empty");
  TNoteItem* idea = NewNote(Project, "Idea");
  NewNote(Project, "Plan", plan);
  NewNote(Project, "Bare");
  Assign(Project, idea, plan, true);
  NewAttachment(Project, idea, "File");
  Build();

  // Nodes taken away by the view drop their registrations.
  TNavNode* ideaNode = Node(Tree.NotesNode, "Idea");
  // The view deletes Idea's children itself, bypassing the tree.
  qDeleteAll(ideaNode->takeChildren());
  // Only the node under the Attachments branch stays registered.
  EXPECT_EQ(Project.AttachPool->GetItem(0)->TreeNodeCount(), 1);
  Tree.ExpandNode(ideaNode);
  // The second expand finds children already there and adds nothing, so File is listed once.
  Tree.ExpandNode(ideaNode);
  EXPECT_EQ(ChildTexts(ideaNode), QStringList({"File"}));
  EXPECT_EQ(Project.AttachPool->GetItem(0)->TreeNodeCount(), 2);

  qDeleteAll(Tree.NotesNode->takeChildren());
  qDeleteAll(Tree.SheetsNode->takeChildren());
  // Deleting the nodes dropped every note and position entry with them.
  EXPECT_EQ(Project.NoteTreePool->Count(), 0);
  EXPECT_EQ(Project.PosTreePool->Count(), 0);
  Tree.ExpandNode(Tree.NotesNode);
  Tree.ExpandNode(Tree.SheetsNode);
  // Expanding fills just that branch from the project, one level deep.
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Idea", "Plan", "Bare"}));
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Plan", "Empty"}));
  // A lazy fill adds one level and marks what can be expanded further.
  EXPECT_EQ(Node(Tree.NotesNode, "Idea")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(Node(Tree.NotesNode, "Plan")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  EXPECT_EQ(Node(Tree.NotesNode, "Bare")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  EXPECT_EQ(Node(Tree.SheetsNode, "Plan")->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_EQ(Node(Tree.SheetsNode, "Empty")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // The sheet's own level is not filled until it is expanded.
  EXPECT_EQ(Node(Tree.SheetsNode, "Plan")->childCount(), 0);
  Tree.ExpandNode(Node(Tree.SheetsNode, "Plan"));
  EXPECT_EQ(Node(Node(Tree.SheetsNode, "Plan"), "Idea")->ImageIndex(), 4);
  // There are three note entries from the Notes branch, and the position under Plan is the only
  // position entry.
  EXPECT_EQ(Project.NoteTreePool->Count(), 3);
  EXPECT_EQ(Project.PosTreePool->Count(), 1);
}

TEST_F(NavTreeTest, ASearchFilterListsOnlyTheItemsInItsView) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TSheetItem* hidden = NewSheet(Project, "Hidden");
  TNoteItem* idea = NewNote(Project, "Idea");
  TNoteItem* other = NewNote(Project, "Other");
  // Views are reset before the exclusions, so each pool starts with every item in view.
  Project.ResetViews();
  Project.SheetPool->Filtered = true;
  Project.SheetPool->ExcludeFromView(hidden);
  Project.NotePool->Filtered = true;
  Project.NotePool->ExcludeFromView(other);
  Build();
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Plan"}));
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Idea"}));

  // Items whose sheet or note is outside the view have no parent node to go under.
  EXPECT_EQ(Tree.AddPosition(Assign(Project, idea, hidden, true)), nullptr);
  // The attachment's note is outside the view, so its only node is the one under the Attachments
  // branch, and that node is returned.
  TNavNode* added = Tree.AddAttachment(NewAttachment(Project, other, "File"));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->parent(), Tree.AttachmentsNode);
  // The same note placed on a sheet in view goes under that sheet.
  EXPECT_EQ(Tree.AddPosition(Assign(Project, idea, plan, true))->parent(), Node(Tree.SheetsNode, "Plan"));
}

TEST_F(NavTreeTest, BindingMakesOnlyTheRootAndTheBranchesAndExpandingMakesOneLevel) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TNoteItem* idea = NewNote(Project, "Idea");
  Assign(Project, idea, plan, true);
  NewAttachment(Project, idea, "File");
  // SetView alone makes the root and three empty branches with expand buttons, and registers
  // nothing.
  Tree.SetView(&Project, &View);
  EXPECT_EQ(ChildTexts(Tree.RootNode), QStringList({"Attachments", "Notes", "Sheets"}));
  for (TNavNode* branch : {Tree.AttachmentsNode, Tree.NotesNode, Tree.SheetsNode}) {
    EXPECT_EQ(branch->childCount(), 0);
    EXPECT_EQ(branch->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  }
  EXPECT_EQ(Project.NoteTreePool->Count() + Project.SheetTreePool->Count() + Project.PosTreePool->Count() +
                Project.AttachTreePool->Count(),
            0);

  // Renames and deletions reach only nodes that exist; nothing is made for them.
  idea->SetName("Thought");
  EXPECT_EQ(Tree.NotesNode->childCount(), 0);

  Tree.ExpandNode(Tree.SheetsNode);
  EXPECT_EQ(ChildTexts(Tree.SheetsNode), QStringList({"Plan"}));
  // Expanding a branch makes its children but not theirs: Plan still has no children, and no
  // positions are registered.
  EXPECT_EQ(Node(Tree.SheetsNode, "Plan")->childCount(), 0);
  EXPECT_EQ(Project.SheetTreePool->Count(), 1);
  EXPECT_EQ(Project.PosTreePool->Count(), 0);
  Tree.ExpandNode(Node(Tree.SheetsNode, "Plan"));
  // The child is made from the project as it is now, so it shows the new name.
  EXPECT_EQ(ChildTexts(Node(Tree.SheetsNode, "Plan")), QStringList({"Thought"}));
  EXPECT_EQ(Project.NoteTreePool->Count(), 0); // the Notes branch is still closed
}

TEST_F(NavTreeTest, NewItemsGoOnlyUnderFilledParentsAndTheOthersShowAnExpandButton) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TSheetItem* draft = NewSheet(Project, "Draft");
  TNoteItem* idea = NewNote(Project, "Idea");
  Assign(Project, idea, plan, true);
  Tree.SetView(&Project, &View);
  // The Notes branch was never opened, so no node is made and none is recorded as last added;
  // opening the branch later lists the note from the project.
  EXPECT_EQ(Tree.AddNote(NewNote(Project, "Closed")), nullptr);
  EXPECT_EQ(Tree.LastAdded, nullptr);
  EXPECT_EQ(Tree.NotesNode->childCount(), 0);

  Tree.ExpandNode(Tree.SheetsNode);
  TNavNode* planNode = Node(Tree.SheetsNode, "Plan");
  EXPECT_EQ(planNode->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  // Plan is listed but not filled, so the new position gets no node yet.
  EXPECT_EQ(Tree.AddPosition(Assign(Project, NewNote(Project, "Later"), plan, false)), nullptr);
  Tree.ExpandNode(planNode);
  // Expanding fills Plan from the project, so the position that got no node above is listed here.
  EXPECT_EQ(ChildTexts(planNode), QStringList({"Idea", "Later"}));
  // Once filled, Plan takes new positions at once, at the end.
  EXPECT_NE(Tree.AddPosition(Assign(Project, NewNote(Project, "Last"), plan, false)), nullptr);
  EXPECT_EQ(ChildTexts(planNode), QStringList({"Idea", "Later", "Last"}));

  // A node with nothing to list takes new children at once, also after it was emptied.
  TNavNode* draftNode = Node(Tree.SheetsNode, "Draft");
  // Draft has no positions, so it shows no button and counts as filled.
  EXPECT_EQ(draftNode->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
  EXPECT_NE(Tree.AddPosition(Assign(Project, idea, draft, true)), nullptr);
  EXPECT_EQ(ChildTexts(draftNode), QStringList({"Idea"}));
  Project.FindPosition(idea, draft)->Delete();
  EXPECT_EQ(draftNode->childCount(), 0);
  // After its last child was deleted, Draft still takes a new child at once.
  Tree.AddPosition(Assign(Project, idea, draft, false));
  EXPECT_EQ(ChildTexts(draftNode), QStringList({"Idea"}));
}

TEST_F(NavTreeTest, AskingForAnItemsNodeMakesItAndItsSiblingsOnce) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TNoteItem* idea = NewNote(Project, "Idea");
  NewNote(Project, "Other");
  TPosItem* place = Assign(Project, idea, plan, true);
  Tree.SetView(&Project, &View);

  // Asking for Idea fills the whole Notes branch, so Other gets its node too.
  TNavNode* node = Tree.NodeOf(idea);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent(), Tree.NotesNode);
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Idea", "Other"}));
  // A second request returns the same node and registers nothing more.
  EXPECT_EQ(Tree.NodeOf(idea), node);
  EXPECT_EQ(idea->TreeNodeCount(), 1);

  // For a position, the Sheets branch and Plan are filled and the node under Plan is returned; it
  // stands for the note, not for the position.
  TNavNode* underSheet = Tree.NodeOf(place);
  ASSERT_NE(underSheet, nullptr);
  EXPECT_EQ(underSheet->parent(), Node(Tree.SheetsNode, "Plan"));
  EXPECT_EQ(underSheet->Note(), idea);
  EXPECT_EQ(Tree.Reveal(idea, Tree.SheetsNode), nullptr); // not listed there
  Tree.SetView(nullptr, &View);
  // Once the tree is unbound, no node is found or made.
  EXPECT_EQ(Tree.NodeOf(idea), nullptr);
}

// Rebinding the same project (after an import) must not leave entries for nodes that are gone.
TEST_F(NavTreeTest, RebuildingForTheSameProjectRenewsEveryRegistration) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TNoteItem* idea = NewNote(Project, "Idea");
  Assign(Project, idea, plan, true);
  Build();
  Rebuild();
  Rebuild();
  // One note, one sheet and one position entry remain after three builds; nodes of earlier builds
  // are not counted.
  EXPECT_EQ(idea->TreeNodeCount(), 1);
  EXPECT_EQ(Project.NoteTreePool->Count() + Project.SheetTreePool->Count() + Project.PosTreePool->Count(), 3);
  idea->SetName("Thought");
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"Thought"}));
  // Deleting the sheet reaches the node from the latest build.
  plan->Delete();
  EXPECT_EQ(Tree.SheetsNode->childCount(), 0);
}

// Fault: nodes cleared by the view, or entries dropped by the project, left dangling pointers
// behind that a rename or deletion then used.
TEST_F(NavTreeTest, NodesAndEntriesThatGoOnEitherSideAreNeverUsedAgain) {
  TSheetItem* plan = NewSheet(Project, "Plan");
  TNoteItem* idea = NewNote(Project, "Idea");
  Assign(Project, idea, plan, true);
  Build();
  Tree.AddNote(NewNote(Project, "New"));
  // The view deletes every item itself, and the tree drops its pointers to them.
  View.clear();
  EXPECT_EQ(Tree.RootNode, nullptr);
  EXPECT_EQ(Tree.NotesNode, nullptr);
  EXPECT_EQ(Tree.LastAdded, nullptr);
  // With no Notes branch, the new note has nowhere to go.
  EXPECT_EQ(Tree.AddNote(NewNote(Project, "Later")), nullptr);
  // The registrations went with the nodes, so the rename and deletion below touch nothing.
  EXPECT_EQ(idea->TreeNodeCount(), 0);
  idea->SetName("Thought");
  plan->Delete();

  Rebuild();
  Project.ClearTreeNodes(); // the project lets go first; the nodes still stand
  // A note made and deleted after the project let go.
  NewNote(Project, "Gone")->Delete();
  // GetNote(0) is Idea, now named Thought; its node stays beside the nodes of New and Later.
  Project.GetNote(0)->Delete();
  EXPECT_EQ(ChildTexts(Tree.NotesNode).size(), 3); // not told, so the nodes stay until a rebuild
  Rebuild();
  // The rebuild reads the project again and shows only the notes still in it.
  EXPECT_EQ(ChildTexts(Tree.NotesNode), QStringList({"New", "Later"}));
}

// Each step of a fill makes the least it makes per look at the clock (64 nodes).
class NavTreeStepsTest : public NavTreeTest {
protected:
  // A step time of 0 makes each step stop after its least count of 64 nodes; the destructor puts
  // back kStepMs for the tests that follow.
  NavTreeStepsTest() { TFillSteps::StepMs = 0; }
  ~NavTreeStepsTest() override { TFillSteps::StepMs = TFillSteps::kStepMs; }
  // Steps run from the event loop, so events are pumped until the fill reports that it is done.
  void RunSteps() {
    while (Tree.Filling())
      QCoreApplication::processEvents();
  }
  // Captions from "N<from>" up to "N<to - 1>", skipping index without; -1 skips none.
  QStringList NoteNames(int from, int to, int without = -1) {
    QStringList names;
    for (int i = from; i < to; ++i)
      if (i != without) names << QString("N%1").arg(i);
    return names;
  }
};

// Between the steps of an opened branch its items are deleted and added: a node is made only
// for an item still there, a node made already goes with its item, and a new item comes behind
// the items listed before it, its parent filled at once.
TEST_F(NavTreeStepsTest, AnOpenedBranchFillsInStepsWithTheItemsAsTheyAreAtEachStep) {
  for (int i = 0; i < 200; ++i)
    NewNote(Project, "N" + std::to_string(i));
  Tree.SetView(&Project, &View);
  Tree.ExpandNodeInSteps(Tree.NotesNode);
  ASSERT_TRUE(Tree.Filling());
  EXPECT_EQ(Tree.NotesNode->childCount(), 64) << "the first step runs at once";
  // One pass of the event loop runs one more step, which brings the count to 128 nodes.
  QCoreApplication::processEvents();
  EXPECT_EQ(Tree.NotesNode->childCount(), 128);
  Project.GetNote(10)->Delete();  // has its node
  // After N10 went, pool index 149 holds N150.
  Project.GetNote(149)->Delete(); // N150: not reached yet
  // N10's node went with its note, and N150 had no node yet.
  EXPECT_EQ(Tree.NotesNode->childCount(), 127);
  RunSteps();
  QStringList expected = NoteNames(0, 200, 10);
  expected.removeOne("N150");
  EXPECT_EQ(ChildTexts(Tree.NotesNode), expected);
  // 200 notes less the two deleted leaves 198 entries, one per node.
  EXPECT_EQ(Project.NoteTreePool->Count(), 198);

  Tree.Rebuild();
  Tree.ExpandNodeInSteps(Tree.NotesNode);
  // Adding during the fill first finishes it, then appends the new note after the listed ones.
  TNavNode* added = Tree.AddNote(NewNote(Project, "New"));
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(Tree.Filling());
  EXPECT_EQ(ChildTexts(Tree.NotesNode), expected << "New");
  Tree.ExpandNodeInSteps(Tree.NotesNode); // filled: nothing is made twice
  // 198 from the fill plus New.
  EXPECT_EQ(Project.NoteTreePool->Count(), 199);
}

// A node asked for, or a node opened at once, finishes the fill under way first.
TEST_F(NavTreeStepsTest, ANodeAskedForWhileItsBranchFillsIsMadeOnce) {
  for (int i = 0; i < 300; ++i)
    NewNote(Project, "N" + std::to_string(i));
  Tree.SetView(&Project, &View);
  Tree.ExpandNodeInSteps(Tree.NotesNode);
  // NodeOf on the last note, not yet reached, finishes the fill before it returns.
  TNavNode* last = Tree.NodeOf(Project.GetNote(299));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text(0), "N299");
  EXPECT_FALSE(Tree.Filling());
  EXPECT_EQ(ChildTexts(Tree.NotesNode), NoteNames(0, 300));
  // Each of the 300 notes is registered once, none twice.
  EXPECT_EQ(Project.NoteTreePool->Count(), 300);
}

// Fault to guard against: a fill went on after its nodes or its project were gone.
TEST_F(NavTreeStepsTest, ASheetDeletedOrTheProjectClosedBetweenStepsEndsTheFill) {
  // The project is held through a pointer so it can be destroyed in the middle of the test.
  auto project = std::make_unique<TContainer>();
  TSheetItem* plan = NewSheet(*project, "Plan");
  for (int i = 0; i < 200; ++i)
    Assign(*project, NewNote(*project, "N" + std::to_string(i)), plan, true);
  Tree.SetView(project.get(), &View);
  Tree.ExpandNode(Tree.SheetsNode);
  Tree.ExpandNodeInSteps(Node(Tree.SheetsNode, "Plan"));
  // One step makes 64 position nodes under Plan.
  EXPECT_EQ(Node(Tree.SheetsNode, "Plan")->childCount(), 64);
  plan->Delete(); // its node goes with its places' nodes
  EXPECT_EQ(Tree.SheetsNode->childCount(), 0);
  // The remaining steps find no sheet node and make nothing.
  RunSteps();
  EXPECT_EQ(project->PosTreePool->Count(), 0);

  // A fill of the Notes branch is begun, so the unbinding below happens while it runs.
  Tree.ExpandNodeInSteps(Tree.NotesNode, true);
  ASSERT_TRUE(Tree.Filling());
  Tree.SetView(nullptr, &View); // the project closes
  EXPECT_FALSE(Tree.Filling());
  // Destroying the project and then pumping the loop must find no step left to run.
  project.reset();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  // The view stays empty.
  EXPECT_EQ(View.topLevelItemCount(), 0);
}

// In steps every node comes as FillAll makes it, the nodes below the branches too.
TEST_F(NavTreeStepsTest, EveryBranchFilledInStepsEqualsTheFullBuild) {
  // Three sheets of 90 notes each: even ones placed, the others only assigned, every third with an
  // attachment; s = 2, i = 6 gives "N206" with "A206".
  for (int s = 0; s < 3; ++s) {
    TSheetItem* sheet = NewSheet(Project, "S" + std::to_string(s));
    for (int i = 0; i < 90; ++i) {
      TNoteItem* note = NewNote(Project, "N" + std::to_string(s * 100 + i));
      Assign(Project, note, sheet, i % 2 == 0);
      if (i % 3 == 0) NewAttachment(Project, note, "A" + std::to_string(s * 100 + i));
    }
  }
  // A depth-first listing of the tree, one line per node: indentation by depth, then caption and
  // image index. Children are pushed in reverse so they pop in order.
  const auto describe = [](const QTreeWidgetItem* root) {
    QStringList lines;
    std::vector<std::pair<const QTreeWidgetItem*, int>> pending{{root, 0}};
    while (!pending.empty()) {
      auto [node, depth] = pending.back();
      pending.pop_back();
      lines << QString(depth, ' ') + node->text(0) + QString::number(static_cast<const TNavNode*>(node)->ImageIndex());
      for (int i = node->childCount() - 1; i >= 0; --i)
        pending.push_back({node->child(i), depth + 1});
    }
    return lines;
  };
  Build();
  const QStringList whole = describe(Tree.RootNode);
  // Entries for notes, positions and attachments after the full build, to compare with the stepped
  // one.
  const int entries = Project.NoteTreePool->Count() + Project.PosTreePool->Count() + Project.AttachTreePool->Count();
  Tree.Rebuild();
  Tree.FillAllInSteps();
  // The steps run later, from the event loop.
  EXPECT_TRUE(Tree.Filling());
  RunSteps();
  // The same nodes in the same order, with the same images.
  EXPECT_EQ(describe(Tree.RootNode), whole);
  EXPECT_EQ(Project.NoteTreePool->Count() + Project.PosTreePool->Count() + Project.AttachTreePool->Count(), entries);
}

} // namespace
} // namespace qel::test
