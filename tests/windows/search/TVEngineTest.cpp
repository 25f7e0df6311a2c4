// The results tree as the engine builds it from the filtered pools.
#include "windows/search/TVEngine.h"
#include "GuiTest.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "tests/search/SearchFixture.h"
#include "windows/Icons.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

namespace qel {
namespace {

// Each test owns a tree widget, a copy of the navigator icons and an engine bound to the fixture's
// project, tree and icons; Texts and Images read a node's direct children by first-column text and
// by image index.
class TVEngineTest : public SearchFixture {
protected:
  // Searches the scope and builds the tree of its kinds, as the search window does.
  TResultNode* Build(const char* scope) {
    Search.Search(scope);
    const std::string kind = scope;
    // Global shows all three branches; any other scope shows only the branch it names, so the
    // Sheets and Attachments builds in the first test leave a single child under the root.
    Engine.ShowSheets = kind == "Global" || kind == "Sheets";
    Engine.ShowNotes = kind == "Global" || kind == "Notes";
    Engine.ShowAttachments = kind == "Global" || kind == "Attachments";
    // With the view emptied first, the refresh starts from no nodes; a refresh over a filled view
    // is exercised in the long-fill test.
    Tree.clear();
    Engine.Refresh();
    // Filters are cleared only after the refresh has read the filtered pools, so the pools read
    // unfiltered again once Build returns.
    Project.ClearFilters();
    return Root();
  }
  TResultNode* Root() const { return static_cast<TResultNode*>(Tree.topLevelItem(0)); }
  static std::vector<std::string> Texts(const TResultNode* node) {
    std::vector<std::string> texts;
    for (int i = 0; i < node->childCount(); ++i)
      texts.push_back(node->child(i)->text(0).toStdString());
    return texts;
  }
  static std::vector<int> Images(const TResultNode* node) {
    std::vector<int> images;
    for (int i = 0; i < node->childCount(); ++i)
      images.push_back(node->Child(i)->ImageIndex);
    return images;
  }

  // Members initialise in declaration order, so the comma expression runs before Tree is
  // constructed.
  bool App = (test::EnsureApplication(), true); // before the first widget
  QTreeWidget Tree;
  // Nine navigator icons to start with; the engine appends file icons behind them, from index 9
  // on.
  QList<QIcon> Icons = NavigatorImages();
  TTVEngine Engine{&Project, &Tree, &Icons};
};

TEST_F(TVEngineTest, EmptyHitsStillGiveTheRootAndTheShownBranches) {
  AddNote("Alpha");
  // No note caption holds zzz, so the search finds nothing, yet the root and every shown branch
  // are still made, each empty.
  Search.SetNoteCaption1("zzz");
  Search.SetNoteCaptionActive1(true);
  TResultNode* root = Build("Global");
  ASSERT_EQ(Tree.topLevelItemCount(), 1);
  EXPECT_EQ(root->text(0), "Noname.qel");
  EXPECT_EQ(root->Project, &Project);
  EXPECT_EQ(root->ImageIndex, 0);
  EXPECT_EQ(Texts(root), (Names{"Sheets", "Notes", "Attachments"}));
  EXPECT_EQ(Images(root), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(root->Child(1)->Pool, Project.NotePool.get());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(root->child(i)->childCount(), 0);
  EXPECT_EQ(Tree.currentItem(), root);
  EXPECT_TRUE(root->isExpanded());

  Project.FileName = "/some/folder/Plans.qel";
  EXPECT_EQ(Texts(Build("Sheets")), (Names{"Sheets"}));
  EXPECT_EQ(Root()->text(0), "Plans.qel");
  EXPECT_EQ(Texts(Build("Attachments")), (Names{"Attachments"}));
}

TEST_F(TVEngineTest, SheetHitListsTheNotesOfAllItsPositionsWithTheirLooks) {
  TSheetItem* sheet = AddSheet("Plan");
  TSheetItem* other = AddSheet("Other");
  TNoteItem* placed = AddNote("Placed");
  TNoteItem* assigned = AddNote("Assigned");
  TNoteItem* aggregation = AddAggregationNote(Project, other);
  Project.PlaceNote(placed, sheet, 10, 10);
  Project.AssignNoteToSheet(assigned, sheet);
  Project.PlaceNote(aggregation, sheet, 100, 10);
  Search.SetSheetCaption1("plan");
  Search.SetSheetCaptionActive1(true);
  TResultNode* sheets = Build("Sheets")->Child(0);
  ASSERT_EQ(Texts(sheets), (Names{"Plan"}));
  TResultNode* hit = sheets->Child(0);
  EXPECT_EQ(hit->ItemAs<TSheetItem>(), sheet);
  EXPECT_EQ(hit->ImageIndex, 1);
  // Placed notes get the placed-note icon 4 and assigned ones the unplaced icon 2; the aggregation
  // note shows the caption and sheet icon of the sheet it was made for, though its item is the
  // note.
  EXPECT_EQ(Texts(hit), (Names{"Placed", "Assigned", "Other"}));
  EXPECT_EQ(Images(hit), (std::vector<int>{4, 2, 1}));
  EXPECT_EQ(hit->Child(2)->ItemAs<TNoteItem>(), aggregation);
  EXPECT_TRUE(hit->isExpanded());
}

TEST_F(TVEngineTest, GlobalSearchListsANoteUnderEachPlaceItStands) {
  TSheetItem* sheet = AddSheet("Travel");
  TNoteItem* note = AddNote("Travel plans");
  AddNote("Shopping");
  Project.PlaceNote(note, sheet, 0, 0);
  AddAttachment(note, "Travel tickets", "https://example.org/tickets");
  AddAttachment(note, "Map", "");
  Search.SetNoteCaption1("travel");
  Search.SetNoteCaptionActive1(true);
  Search.SetSheetCaption1("travel");
  Search.SetSheetCaptionActive1(true);
  Search.SetAttachmentCaption1("travel");
  Search.SetAttachmentCaptionActive1(true);
  TResultNode* root = Build("Global");
  TResultNode* sheets = root->Child(0);
  TResultNode* notes = root->Child(1);
  TResultNode* attachments = root->Child(2);
  EXPECT_EQ(Texts(sheets->Child(0)), (Names{"Travel plans"}));
  EXPECT_EQ(Texts(notes), (Names{"Travel plans"}));
  EXPECT_EQ(Images(notes), (std::vector<int>{2}));
  // A note hit lists every attachment of its note, Map included, though only Travel tickets
  // matches the filter.
  EXPECT_EQ(Texts(notes->Child(0)), (Names{"Travel tickets", "Map"}));
  EXPECT_EQ(Texts(attachments), (Names{"Travel tickets"}));
  EXPECT_EQ(Texts(attachments->Child(0)), (Names{"Travel plans"}));
  EXPECT_EQ(attachments->Child(0)->Child(0)->ItemAs<TNoteItem>(), note);
  EXPECT_EQ(attachments->Child(0)->ImageIndex, 3) << "a URL has no file icon";
  // The pools are unfiltered again, and the tree lists the hits in view order.
  EXPECT_EQ(Notes(), (Names{"Travel plans", "Shopping"}));
}

TEST_F(TVEngineTest, AnExistingFileShowsItsIconAddedBehindTheItemIcons) {
  QTemporaryDir folder;
  const std::string file = FromQString(folder.path()) + "/report.txt";
  WriteFileBytes(file, "text");
  TNoteItem* note = AddNote("Note");
  AddAttachment(note, "Report", file);
  AddAttachment(note, "Missing", file + ".gone");
  TResultNode* attachments = Build("Attachments")->Child(0);
  // The existing file gets image 9 and selected image 10, the two icons appended after the nine
  // navigator icons, hence eleven; the missing file keeps the attachment icon 3 for both.
  EXPECT_EQ(Images(attachments), (std::vector<int>{9, 3}));
  EXPECT_EQ(attachments->Child(0)->SelectedIndex, 10);
  EXPECT_EQ(attachments->Child(1)->SelectedIndex, 3);
  EXPECT_EQ(Icons.size(), 11);
  // Each refresh trims the icons of the one before.
  Icons.append(QIcon());
  // After the stray twelfth icon, the refresh brings the list back to eleven and puts the file's
  // icon at 9 again.
  Build("Attachments");
  EXPECT_EQ(Icons.size(), 11);
  EXPECT_EQ(Root()->Child(0)->Child(0)->ImageIndex, 9);
}

TEST_F(TVEngineTest, NodesForgetItemsDeletedAfterTheRefresh) {
  TNoteItem* note = AddNote("Gone soon");
  AddNote("Stays");
  TResultNode* notes = Build("Notes")->Child(0);
  // No refresh follows the Delete: the node keeps its text while its watched item reads null.
  note->Delete();
  EXPECT_EQ(notes->Child(0)->ItemAs<TNoteItem>(), nullptr);
  EXPECT_EQ(notes->Child(0)->text(0), "Gone soon") << "the tree shows the project as it was";
  EXPECT_NE(notes->Child(1)->ItemAs<TNoteItem>(), nullptr);
}

// Fault: a hit deleted since the search looked like any other, though it no longer opens.
TEST_F(TVEngineTest, HitsDeletedSinceTheSearchAreDrawnGrey) {
  TNoteItem* note = AddNote("Gone soon");
  AddNote("Stays");
  TResultNode* root = Build("Notes");
  TResultNode* notes = root->Child(0);
  const auto grey = [](const TResultNode* node) { return node->data(0, Qt::ForegroundRole) == QColor(Qt::gray); };
  EXPECT_FALSE(grey(notes->Child(0)));
  note->Delete();
  EXPECT_TRUE(grey(notes->Child(0)));
  EXPECT_FALSE(grey(notes->Child(1)));
  EXPECT_FALSE(grey(root)) << "the root and the branches show no item";
  EXPECT_FALSE(grey(notes));
}

// The hits get their nodes in steps (the least per step here): a hit deleted before its turn
// gets none, one deleted after turns grey; a new refresh supersedes the fill, and an emptied
// tree or a released engine ends it.
TEST_F(TVEngineTest, ALongResultFillsInStepsWithTheHitsThatStillLive) {
  // With a zero budget every step makes the least it can, one note node here.
  TFillSteps::StepMs = 0;
  for (int i = 0; i < 100; ++i) {
    TNoteItem* note = AddNote("N" + std::to_string(i));
    // Every tenth note gets an attachment, so A0 to A90 hang under ten of the hundred notes.
    if (i % 10 == 0) AddAttachment(note, "A" + std::to_string(i), "/none/a.txt");
  }
  TResultNode* notes = Build("Notes")->Child(0);
  EXPECT_TRUE(Engine.Filling());
  EXPECT_EQ(notes->childCount(), 1) << "the first step runs within the refresh";
  QCoreApplication::processEvents();
  // One pass of the event loop fires the zero-interval timer once, adding one more node.
  EXPECT_EQ(notes->childCount(), 2);
  TNoteItem* made = Project.GetNote(0);
  made->Delete();
  // N0's deletion moved every later note down by one, so index 49 now holds N50.
  Project.GetNote(49)->Delete(); // N50, not made yet: its attachment goes with it
  while (Engine.Filling())
    QCoreApplication::processEvents();
  // Ninety-nine: N0 keeps its node, greyed, while N50 was deleted before its turn and gets none.
  ASSERT_EQ(notes->childCount(), 99);
  EXPECT_EQ(notes->Child(0)->text(0), "N0");
  EXPECT_TRUE(notes->Child(0)->ItemGone());
  const std::vector<std::string> texts = Texts(notes);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "N50"), 0);
  // Children 0 to 49 are N0 to N49, and from 50 on each index is one below its number, so child 59
  // is N60.
  EXPECT_EQ(Texts(notes->Child(59)), (Names{"A60"})) << "a hit's attachments under it";
  EXPECT_TRUE(notes->Child(59)->isExpanded());

  Engine.Refresh(); // the view not emptied first: the old nodes are taken out and deleted
  Build("Notes");
  TResultNode* second = Build("Notes"); // superseded: the first fill makes nothing more
  EXPECT_EQ(Tree.topLevelItemCount(), 1);
  while (Engine.Filling())
    QCoreApplication::processEvents();
  EXPECT_EQ(Tree.topLevelItemCount(), 1);
  // 98 notes live now; N0 has left the pool and gets no node in the new tree.
  EXPECT_EQ(second->Child(0)->childCount(), 98);

  Build("Notes");
  // Clearing the view during a fill; a few event-loop passes then show the fill ended and no root
  // put back.
  Tree.clear();
  for (int i = 0; i < 5; ++i)
    QCoreApplication::processEvents();
  EXPECT_FALSE(Engine.Filling());
  EXPECT_EQ(Tree.topLevelItemCount(), 0);
  // The budget is static, so it is restored for later tests.
  TFillSteps::StepMs = TFillSteps::kStepMs;
}

} // namespace
} // namespace qel
