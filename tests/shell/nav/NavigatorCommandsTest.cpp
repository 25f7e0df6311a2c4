// The navigator's commands: opening sheets, new items, deletion, dragging and dropping.
#include "NavigatorFixture.h"
#include "platform/qt/QtConvert.h"
#include "windows/DragObjects.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace qel::test {
namespace {

// Items are assigned before the move, because once `object` is moved into the mime data it is null
// here. The returned mime data then owns the drag object and its items list.
std::unique_ptr<TDragMimeData> Carrying(std::unique_ptr<TMultiDragObject> object, std::vector<TPoolItem*> items) {
  object->Assign(items);
  return std::make_unique<TDragMimeData>(std::move(object));
}

// The keys stay with the tree after a click (F2 renames the node clicked), while the window
// opened or brought forward is the front one.
TEST_F(NavigatorTest, ClickingASheetOpensItsWindowOnceAndThenBringsItToTheFront) {
  // The shape gives a second sheet, used below as "Sheet 2".
  Run({2, 2});
  // The last entry in stacking order is the topmost subwindow. It is compared apart from
  // ActiveWindow() because the tree keeps the activation while sheet windows are raised.
  const auto front = [] { return QELMain->MdiArea->subWindowList(QMdiArea::StackingOrder).back()->widget(); };
  // The first click on a sheet opens its window, so one window exists afterwards.
  Click(SheetNode("Sheet 1"));
  ASSERT_EQ(SheetWindows().size(), 1u);
  EXPECT_EQ(SheetWindows()[0]->GetSheet(), Project().GetSheet(0));
  Click(SheetNode("Sheet 2"));
  EXPECT_EQ(front(), SheetWindows()[1]);
  // A click opens or raises the window but leaves the navigator active.
  EXPECT_EQ(ActiveWindow(), Nav);
  // Clicking an already open sheet adds no window: the count stays at two and that window comes to
  // the front.
  Click(SheetNode("Sheet 1"));
  EXPECT_EQ(SheetWindows().size(), 2u);
  EXPECT_EQ(front(), SheetWindows()[0]);
  EXPECT_EQ(ActiveWindow(), Nav);
  // After opening and raising windows, the main window must be left with updates enabled.
  EXPECT_TRUE(QELMain->updatesEnabled());

  Nav->TV_Container->setCurrentItem(SheetNode("Sheet 2"));
  // The key handler returns true when it takes the key. Unlike a click, Ctrl+O activates the
  // sheet's window.
  EXPECT_TRUE(Nav->TV_ContainerKeyDown(Qt::Key_O, Qt::ControlModifier)); // the menu's Open
  EXPECT_EQ(ActiveWindow(), SheetWindows()[1]);
}

TEST_F(NavigatorTest, ClickingNotesUnderSheetsAttachmentsBranchesOrTheRootOpensNothing) {
  Run();
  // Covers a note under a sheet, an attachment under its branch, the Sheets branch and the root.
  // None of these opens a window or adds a sheet, so the count stays at one.
  for (TNavNode* node : {Node(SheetNode("Sheet 1"), "Note 1"), Node(Tree().AttachmentsNode, "Attachment 1"),
                         Tree().SheetsNode, Tree().RootNode})
    Click(node);
  EXPECT_TRUE(SheetWindows().empty());
  EXPECT_EQ(Project().SheetCount(), 1);
}

TEST_F(NavigatorTest, ClickingANoteWithoutASheetOfItsNameAddsAndOpensNewSheet) {
  Run();
  // No sheet is called "Note 1", so a sheet named "New Sheet" is added and opened. The properties
  // pane is shown and LastNode remembers the clicked note.
  Click(NoteNode("Note 1"));
  TSheetItem* added = SheetNamed("New Sheet");
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(SheetWindows().size(), 1u);
  EXPECT_EQ(SheetWindows()[0]->GetSheet(), added);
  EXPECT_TRUE(Nav->PropertiesVisible());
  EXPECT_NE(SheetNode("New Sheet"), nullptr);
  EXPECT_EQ(Nav->LastNode, NoteNode("Note 1"));
  // The two sheets counted below are the original one plus the one added by the first click.
  Click(NoteNode("Note 2")); // its window is open already: nothing more
  EXPECT_EQ(Project().SheetCount(), 2);
  EXPECT_EQ(SheetWindows().size(), 1u);
}

TEST_F(NavigatorTest, ClickingANoteNamedLikeSheetsAsksForEachAndNoLeadsToNewSheet) {
  Run({2, 2});
  // Both sheets are renamed to the note's name, so the click asks once for each of them. Two No
  // answers are queued for that.
  Project().GetSheet(0)->SetName("Note 1");
  Project().GetSheet(1)->SetName("Note 1");
  Script.Answer(mrNo).Answer(mrNo);
  Click(NoteNode("Note 1"));
  ASSERT_EQ(Script.Shown.size(), 2u);
  EXPECT_EQ(Script.Shown[0].Text,
            "Do you want to open the SHEET called \"Note 1\" together with the NOTE called \"Note 1\"?");
  EXPECT_EQ(Script.Shown[0].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(Script.Shown[0].Buttons, mbYesNo);
  ASSERT_EQ(SheetWindows().size(), 1u);
  // After a No for every matching sheet, the click falls back to adding a new sheet.
  EXPECT_EQ(SheetWindows()[0]->GetSheet(), SheetNamed("New Sheet"));

  // A No for the first matching sheet and a Yes for the second open the sheet at index 1.
  Script.Answer(mrNo).Answer(mrYes);
  Click(NoteNode("Note 1"));
  ASSERT_EQ(SheetWindows().size(), 2u);
  EXPECT_EQ(SheetWindows()[1]->GetSheet(), Project().GetSheet(1));
  EXPECT_TRUE(Nav->PropertiesVisible());
  EXPECT_EQ(Nav->NoteSheet(), Project().GetSheet(1)); // the last of that name
}

TEST_F(NavigatorTest, NewSheetAddsOpensAndStartsEditingItsLabel) {
  Run();
  // One command adds the sheet, selects its node, starts editing its label, shows the sheet page
  // and opens its window.
  Nav->TB_NewSheetClick();
  TSheetItem* added = SheetNamed("New Sheet");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Nav->TV_Container->currentItem(), SheetNode("New Sheet"));
  EXPECT_TRUE(Nav->TV_Container->IsEditing());
  EXPECT_EQ(Nav->PC_Property->currentWidget(), Nav->SheetPage);
  ASSERT_EQ(SheetWindows().size(), 1u);
  EXPECT_TRUE(Nav->NewSheetWindowOpen());
  EXPECT_TRUE(Nav->NewSheetOpen());

  // Ends the label edit so the next command does not start while it is still open.
  Nav->TV_Container->FinishEditing();
  Nav->TB_NewSheetClick(); // its window is open: one more window, no new sheet
  // Two sheets means the original plus `added`.
  EXPECT_EQ(Project().SheetCount(), 2);
  ASSERT_EQ(SheetWindows().size(), 2u);
  // The second window shows the same sheet as the first, so one sheet can have several windows.
  EXPECT_EQ(SheetWindows()[1]->GetSheet(), added);
}

// Fault: a label still being edited was stored only once the new sheet window took the focus,
// and the refresh that storing made closed that window before it showed its sheet.
TEST_F(NavigatorTest, ALabelBeingEditedIsStoredBeforeTheNextCommand) {
  Run();
  Nav->TB_NewSheetClick();
  // The QLineEdit is the in-place editor that the tree created for the label.
  auto* editor = Nav->TV_Container->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // The text is typed but not committed. The next command must store "Plan" into sheet 1 before it
  // adds sheet 2.
  editor->setText("Plan");
  Nav->TB_NewSheetClick();
  EXPECT_EQ(Project().GetSheet(1)->Data.Name, "Plan");
  EXPECT_EQ(Project().GetSheet(2)->Data.Name, "New Sheet");
  ASSERT_EQ(SheetWindows().size(), 2u);
  // The second window still shows the newest sheet, so the refresh caused by storing the label did
  // not close it.
  EXPECT_EQ(SheetWindows()[1]->GetSheet(), Project().GetSheet(2));
}

TEST_F(NavigatorTest, NewNoteAndNewAttachmentGoUnderTheSelectedSheetOrNote) {
  Run();
  Select(Node(SheetNode("Sheet 1"), "Note 2")); // the parent sheet is the target
  Nav->TB_NewNoteClick();
  // The shape has two notes, so the new one is at index 2. It gets a position record on the sheet
  // that is not placed yet.
  TNoteItem* note = Project().GetNote(2);
  TPosItem* position = Project().FindPosition(note, Project().GetSheet(0));
  ASSERT_NE(position, nullptr);
  EXPECT_FALSE(position->IsPlaced());
  auto* added = static_cast<TNavNode*>(Nav->TV_Container->currentItem());
  EXPECT_EQ(added->parent(), SheetNode("Sheet 1"));
  EXPECT_EQ(added->ImageIndex(), 2);
  EXPECT_TRUE(Nav->TV_Container->IsEditing());
  EXPECT_EQ(Nav->PC_Property->currentWidget(), Nav->NotePage);

  // With the root selected there is no target sheet. The note goes under Notes and has no
  // positions at all.
  Select(Tree().RootNode);
  Nav->TB_NewNoteClick();
  EXPECT_EQ(Nav->TV_Container->currentItem()->parent(), Tree().NotesNode);
  EXPECT_EQ(Project().GetNote(3)->PositionCount(), 0);

  Select(Node(NoteNode("Note 1"), "Attachment 1")); // the parent note is the target
  Nav->TB_NewAttachClick();
  EXPECT_EQ(Project().AttachmentCount(), 2);
  // Index 0 is "Note 1", the parent of the selected attachment.
  EXPECT_EQ(Project().GetAttachment(1)->GetNote(), Project().GetNote(0));
  EXPECT_EQ(Nav->TV_Container->currentItem()->parent(), NoteNode("Note 1"));
  Select(Node(Tree().AttachmentsNode, "Attachment 1")); // no note there
  Nav->TB_NewAttachClick();
  // The count is still two because the attachment branch offers no note to attach to.
  EXPECT_EQ(Project().AttachmentCount(), 2);
}

TEST_F(NavigatorTest, ANewItemWhoseBranchWasNeverOpenedGetsItsNodeShownAndEdited) {
  Run();
  ASSERT_EQ(Tree().NotesNode->childCount(), 0); // nothing opened yet
  // Run leaves the root selected, so the new note goes under the unopened Notes branch.
  Nav->TB_NewNoteClick();
  auto* added = static_cast<TNavNode*>(Nav->TV_Container->currentItem());
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Note(), Project().GetNote(2));
  EXPECT_EQ(added->parent(), Tree().NotesNode);
  EXPECT_TRUE(Tree().NotesNode->isExpanded());
  // Three children means the two existing notes plus the new one. Filling the branch did not add
  // the new node a second time.
  EXPECT_EQ(test::ChildTexts(Tree().NotesNode).size(), 3); // the others with it, once
  EXPECT_TRUE(Nav->TV_Container->IsEditing());
  Nav->TV_Container->FinishEditing();

  Select(Tree().RootNode);
  ASSERT_EQ(Tree().SheetsNode->childCount(), 0);
  Nav->TB_NewSheetClick();
  auto* sheet = static_cast<TNavNode*>(Nav->TV_Container->currentItem());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Sheet(), Project().GetSheet(1));
  // Existing sheets come first and the new sheet is appended after them.
  EXPECT_EQ(test::ChildTexts(Tree().SheetsNode), QStringList({"Sheet 1", "New Sheet"}));
}

TEST_F(NavigatorTest, DeleteOnTheRootOrABranchDoesNothing) {
  Run();
  // The handler reports the key as taken for the root and each of the three branches, yet it asks
  // nothing and deletes nothing.
  for (TNavNode* node : {Tree().RootNode, Tree().SheetsNode, Tree().NotesNode, Tree().AttachmentsNode}) {
    Select(node);
    EXPECT_TRUE(Nav->TV_ContainerKeyDown(Qt::Key_Delete, Qt::NoModifier));
  }
  // The default shape holds 2 notes, 1 sheet and 1 attachment, so the total must stay at 4.
  EXPECT_EQ(Project().NoteCount() + Project().SheetCount() + Project().AttachmentCount(), 4);
  EXPECT_TRUE(Script.Shown.empty());
}

TEST_F(NavigatorTest, DeletingANoteUnderASheetAsksWhetherToRemoveItEverywhere) {
  Run({2, 2});
  TNoteItem* note = Project().GetNote(0);
  Select(Node(SheetNode("Sheet 1"), "Note 1"));
  // Cancel keeps both of the note's places, one on each of the two sheets.
  Script.Answer(mrCancel);
  Nav->MI_DeleteClick();
  EXPECT_EQ(Script.Shown[0].Text, "You are deleting the Note [Note 1] only from the Sheet.\r"
                                  "Do you want to remove it from all other places too?");
  EXPECT_EQ(Script.Shown[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(note->PositionCount(), 2);

  Script.Answer(mrNo); // only this sheet's place goes
  Nav->MI_DeleteClick();
  EXPECT_EQ(note->PositionCount(), 1);
  // Only Sheet 1 loses "Note 1". Sheet 2 and the Notes branch still list it.
  EXPECT_EQ(ChildTexts(SheetNode("Sheet 1")), QStringList({"Note 2"}));
  EXPECT_EQ(ChildTexts(SheetNode("Sheet 2")), QStringList({"Note 1", "Note 2"}));
  EXPECT_NE(NoteNode("Note 1"), nullptr);

  Select(Node(SheetNode("Sheet 2"), "Note 1"));
  // Yes deletes the note from the project, taking the count from 2 to 1. "Attachment 1" belonged
  // to it and goes with it.
  Script.Answer(mrYes); // the note itself
  Nav->MI_DeleteClick();
  EXPECT_EQ(Project().NoteCount(), 1);
  EXPECT_EQ(ChildTexts(Tree().NotesNode), QStringList({"Note 2"}));
  EXPECT_TRUE(ChildTexts(Tree().AttachmentsNode).isEmpty());
}

TEST_F(NavigatorTest, DeletingNotesSheetsAndAttachmentsAfterTheQuestion) {
  Run({2, 2});
  // The third argument makes an aggregation note named "Sheet 2" that stands for sheet index 1.
  // SetContainer rebinds the navigator so the tree is rebuilt with that note.
  NewNote(Project(), "Sheet 2", Project().GetSheet(1));
  Nav->SetContainer(&Project());
  Select(NoteNode("Note 2"));
  Script.Answer(mrYes);
  Nav->MI_DeleteClick();
  // A note selected under Notes gets the permanent-delete question rather than the question about
  // removing it from one sheet.
  EXPECT_EQ(Script.Shown[0].Text, "Are you sure you want to permanently delete Note [Note 2]?");
  EXPECT_EQ(ChildTexts(Tree().NotesNode), QStringList({"Note 1", "Sheet 2"}));

  // The sheet's window is opened first, so deleting the sheet must also close that window.
  Click(SheetNode("Sheet 2"));
  ASSERT_EQ(SheetWindows().size(), 1u);
  Select(SheetNode("Sheet 2"));
  Script.Answer(mrYes);
  Nav->MI_DeleteClick();
  EXPECT_EQ(Script.Shown[1].Text,
            "You are deleting Sheet [Sheet 2] including all its Notes and Relations between the Notes from this "
            "Sheet. Notes will still be available, but Relations are permanently removed from the project.\r\r"
            "You cannot undo this action. Are you sure?");
  // The sheet deletion question uses the information type, while the other deletion questions use
  // confirmation.
  EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(Project().SheetCount(), 1);
  EXPECT_TRUE(SheetWindows().empty());
  EXPECT_EQ(ChildTexts(Tree().NotesNode), QStringList({"Note 1"})); // its aggregation note went too

  Select(Node(NoteNode("Note 1"), "Attachment 1"));
  // The first delete is answered No and keeps the attachment. The second delete uses the Yes,
  // which is why its question is Shown[3].
  Script.Answer(mrNo).Answer(mrYes);
  Nav->MI_DeleteClick();
  EXPECT_EQ(Project().AttachmentCount(), 1);
  Nav->MI_DeleteClick();
  EXPECT_EQ(Script.Shown[3].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(Project().AttachmentCount(), 0);
  EXPECT_TRUE(ChildTexts(Tree().AttachmentsNode).isEmpty());
}

// Fault: the events that the navigator lets run before it deletes a sheet could run a command
// that replaced the project; now such a command waits until the deletion is done.
TEST_F(NavigatorTest, ACommandAskedForDuringTheNavigatorsPassWaitsForIt) {
  Run({2, 2});
  // The address is kept so the test can tell whether the project was replaced.
  TContainer* project = &Project();
  Select(SheetNode("Sheet 2"));
  Script.Answer(mrYes).Answer(mrYes).Answer(mrNo); // delete; start anew; do not save
  bool askedInside = false;
  // The zero-delay timer fires when events run during the deletion. It asks for a new project and
  // records whether the new-project question appeared inside that pass.
  QTimer::singleShot(0, Nav, [&] {
    QELMain->TB_NewClick();
    askedInside = Script.Shown.size() > 1;
  });
  Nav->MI_DeleteClick();
  EXPECT_FALSE(askedInside);
  // While the deletion runs, the new-project command does not run: the same project is still bound
  // and one of its two sheets is gone.
  ASSERT_EQ(&Project(), project);
  EXPECT_EQ(Project().SheetCount(), 1);
  // After the deletion, the deferred command runs. Its question and its save question bring the
  // total to three; the wait gives up after 2000 ms.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Script.Shown.size() == 3; }, 2000));
  EXPECT_EQ(Script.Shown[1].Text, "Are you sure you want to start a new project ?");
  EXPECT_NE(&Project(), project);
}

// Fault: the deletion acted on whatever was selected once the question closed, which need
// not be what the user agreed to delete.
TEST_F(NavigatorTest, DeletingStopsWhenTheSelectionMovedWhileTheQuestionWasOpen) {
  Run({2, 2});
  Select(SheetNode("Sheet 1"));
  // The callback runs while the question is open and moves the selection to another sheet. The
  // deletion then stops, so both sheets remain.
  Script.Answer(mrYes, [this] { Nav->TV_Container->setCurrentItem(SheetNode("Sheet 2")); });
  Nav->MI_DeleteClick();
  EXPECT_EQ(Project().SheetCount(), 2);

  Select(NoteNode("Note 2"));
  // Here the callback deletes the selected note itself. A count of 1 shows the navigator deleted
  // no further note after the question closed.
  Script.Answer(mrYes, [this] { Project().GetNote(1)->Delete(); });
  Nav->MI_DeleteClick();
  EXPECT_EQ(Project().NoteCount(), 1);
}

// Fault: the place removed was the one under the sheet selected once the question closed, not
// the one the user had confirmed.
TEST_F(NavigatorTest, DeletingANoteFromASheetRemovesThePlaceThatWasConfirmed) {
  Run({2, 2});
  TNoteItem* note = Project().GetNote(0);
  Select(Node(SheetNode("Sheet 1"), "Note 1"));
  // No removes only one sheet's place. The selection moves to Sheet 2's "Note 1" while the
  // question is open, yet Sheet 1's place is the one removed.
  Script.Answer(mrNo, [this] { Nav->TV_Container->setCurrentItem(Node(SheetNode("Sheet 2"), "Note 1")); });
  Nav->MI_DeleteClick();
  ASSERT_EQ(note->PositionCount(), 1);
  EXPECT_EQ(note->GetPosition(0)->GetSheet(), Project().GetSheet(1));
  EXPECT_EQ(ChildTexts(SheetNode("Sheet 1")), QStringList({"Note 2"}));
  EXPECT_EQ(ChildTexts(SheetNode("Sheet 2")), QStringList({"Note 1", "Note 2"}));
}

// A tree node whose removal fails, standing in for any failure inside a deletion.
class TFailingNode : public INavTreeNode {
public:
  void SetText(const std::string&) override {}
  void SetImageIndex(int, int) override {}
  // Throws only on the first call. FFailed lets later calls, such as the ClearTreeNodes cleanup at
  // the end of the test, pass without throwing.
  void DeleteNode() override {
    if (!FFailed) {
      FFailed = true;
      throw std::runtime_error("disk on fire");
    }
  }

private:
  bool FFailed = false;
};

// Fault: an error raised while deleting was swallowed: no message, and the tree kept what the
// failed deletion had left half done.
TEST_F(NavigatorTest, ADeletionThatFailsIsReportedAndTheTreeShowsWhatIsLeft) {
  Run({2, 2});
  TFailingNode failing;
  TTreeNodeRecord record;
  // Registers the failing node for sheet 0 in the sheet tree pool, so deleting "Sheet 1" reaches
  // it.
  record.Item = Project().GetSheet(0);
  record.Node = &failing;
  Project().SheetTreePool->AddNode(record);
  Select(SheetNode("Sheet 1"));
  // Yes answers the deletion question and Ok closes the error message that reports the exception
  // text.
  Script.Answer(mrYes).Answer(mrOk);
  Nav->MI_DeleteClick();
  ASSERT_EQ(Script.Shown.size(), 2u);
  EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtError);
  EXPECT_NE(Script.Shown[1].Text.find("disk on fire"), std::string::npos);
  // The expected children are read from the project after the failure, whatever the deletion
  // managed to remove before it threw.
  QStringList sheets;
  for (int i = 0; i < Project().SheetCount(); ++i)
    sheets << ToQString(Project().GetSheet(i)->Data.Name);
  Nav->TV_ContainerExpanding(Tree().SheetsNode);
  EXPECT_EQ(ChildTexts(Tree().SheetsNode), sheets);
  // After the failure the selection falls back to the root.
  EXPECT_EQ(Nav->Selected(), Tree().RootNode);
  Project().ClearTreeNodes(); // the failing node is not the tree's own
}

TEST_F(NavigatorTest, DraggingFromTheTreeCarriesTheSelectedItem) {
  Run();
  // The flags say which single drag type the node should produce.
  struct TCase {
    TNavNode* Node;
    bool Notes, Sheets, Attachments;
  };
  for (const TCase& c : std::vector<TCase>{{Node(SheetNode("Sheet 1"), "Note 2"), true, false, false},
                                           {SheetNode("Sheet 1"), false, true, false},
                                           {Node(Tree().AttachmentsNode, "Attachment 1"), false, false, true}}) {
    Select(c.Node);
    // StartDrag hands back an owned drag object holding the selected item, or null when the
    // selection is a branch.
    std::unique_ptr<TMultiDragObject> object = Nav->TV_ContainerStartDrag();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->SourceForm, Nav);
    EXPECT_EQ(object->Count(), 1);
    EXPECT_EQ(object->Items(0), c.Node->Item());
    EXPECT_EQ(dynamic_cast<TDragNotes*>(object.get()) != nullptr, c.Notes);
    EXPECT_EQ(dynamic_cast<TDragSheets*>(object.get()) != nullptr, c.Sheets);
    EXPECT_EQ(dynamic_cast<TDragAttach*>(object.get()) != nullptr, c.Attachments);
  }
  Select(Tree().NotesNode);
  EXPECT_EQ(Nav->TV_ContainerStartDrag(), nullptr);
}

TEST_F(NavigatorTest, DropsAreAcceptedOnlyOverTheNodesThatTakeThem) {
  Run();
  // Three payloads, one of each drag kind, each carrying the first item of its pool.
  auto notes = Carrying(std::make_unique<TDragNotes>(nullptr), {Project().GetNote(0)});
  auto sheets = Carrying(std::make_unique<TDragSheets>(nullptr), {Project().GetSheet(0)});
  auto attachments = Carrying(std::make_unique<TDragAttach>(nullptr), {Project().GetAttachment(0)});
  TNavNode* sheet = SheetNode("Sheet 1");
  TNavNode* note = Node(sheet, "Note 2");
  // A sheet takes notes and sheets, and a note under a sheet takes attachments. Branch nodes take
  // nothing, and a drop over no node is refused too.
  EXPECT_TRUE(Nav->TV_ContainerDragOver(sheet, notes.get()));
  EXPECT_TRUE(Nav->TV_ContainerDragOver(sheet, sheets.get()));
  EXPECT_FALSE(Nav->TV_ContainerDragOver(sheet, attachments.get()));
  EXPECT_TRUE(Nav->TV_ContainerDragOver(note, attachments.get()));
  EXPECT_FALSE(Nav->TV_ContainerDragOver(note, notes.get()));
  EXPECT_FALSE(Nav->TV_ContainerDragOver(Tree().SheetsNode, notes.get()));
  EXPECT_FALSE(Nav->TV_ContainerDragOver(nullptr, notes.get()));
}

TEST_F(NavigatorTest, DroppingNotesAssignsThemToTheSheetUnlessTheyAreOnItAlready) {
  Run({2, 2});
  TNoteItem* loose = NewNote(Project(), "Loose");
  auto data = Carrying(std::make_unique<TDragNotes>(nullptr), {Project().GetNote(0), loose});
  // Ok closes the error shown for "Note 1", which is already on Sheet 2. The drop carries on with
  // the remaining notes.
  Script.Answer(mrOk);
  Nav->TV_ContainerDragDrop(SheetNode("Sheet 2"), data.get());
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_EQ(Script.Shown[0].Text, "Note 1 is already positioned on Sheet 2 ...");
  EXPECT_EQ(Script.Shown[0].Type, TMsgDlgType::mtError);
  EXPECT_EQ(Project().GetNote(0)->PositionCount(), 2);
  // The loose note gets an unplaced position on Sheet 2 and is appended after that sheet's
  // existing notes.
  ASSERT_NE(Project().FindPosition(loose, Project().GetSheet(1)), nullptr);
  EXPECT_FALSE(Project().FindPosition(loose, Project().GetSheet(1))->IsPlaced());
  EXPECT_EQ(ChildTexts(SheetNode("Sheet 2")), QStringList({"Note 1", "Note 2", "Loose"}));
}

TEST_F(NavigatorTest, DroppingAnAttachmentOnANoteAddsACopy) {
  Run();
  TAttachItem* original = Project().GetAttachment(0);
  auto data = Carrying(std::make_unique<TDragAttach>(nullptr), {original});
  // The dropped attachment is copied onto "Note 2", and the original stays on "Note 1". The
  // Attachments branch therefore lists two entries with the same caption.
  Nav->TV_ContainerDragDrop(Node(SheetNode("Sheet 1"), "Note 2"), data.get());
  ASSERT_EQ(Project().AttachmentCount(), 2);
  EXPECT_EQ(Project().GetAttachment(1)->GetNote(), Project().GetNote(1));
  EXPECT_EQ(original->GetNote(), Project().GetNote(0));
  EXPECT_EQ(ChildTexts(NoteNode("Note 2")), QStringList({"Attachment 1"}));
  EXPECT_EQ(ChildTexts(Tree().AttachmentsNode), QStringList({"Attachment 1", "Attachment 1"}));
}

// Fault: a sheet dropped on itself became a note standing for itself on itself.
TEST_F(NavigatorTest, ASheetDroppedOnItselfMakesNoNote) {
  Run({2, 2});
  // Both sheets are dropped on Sheet 1. Sheet 1 is skipped without a message, so only Sheet 2
  // yields a note: 2 notes + 1 = 3.
  auto data = Carrying(std::make_unique<TDragSheets>(nullptr), {Project().GetSheet(0), Project().GetSheet(1)});
  Nav->TV_ContainerDragDrop(SheetNode("Sheet 1"), data.get());
  ASSERT_EQ(Project().NoteCount(), 3); // only the other sheet's note
  EXPECT_EQ(Project().GetNote(2)->GetAggregatedSheet(), Project().GetSheet(1));
  EXPECT_FALSE(Project().IsAggregatedOn(Project().GetSheet(0), Project().GetSheet(0)));
  EXPECT_TRUE(Script.Shown.empty());
}

TEST_F(NavigatorTest, DroppingASheetOnASheetAddsAnAggregationNoteOnce) {
  Run({2, 2});
  TSheetItem* dropped = Project().GetSheet(1);
  // A color is set on the dropped sheet so that copying it onto the new note can be checked.
  dropped->SetColor(clAqua);
  auto data = Carrying(std::make_unique<TDragSheets>(nullptr), {dropped});
  Opened(SheetNode("Sheet 1")); // its notes shown: the new one is added to them
  Nav->TV_ContainerDragDrop(SheetNode("Sheet 1"), data.get());
  TNoteItem* note = Project().GetNote(2);
  EXPECT_TRUE(note->IsAggregation());
  EXPECT_EQ(note->GetAggregatedSheet(), dropped);
  EXPECT_EQ(note->Data.Name, "Sheet 2");
  EXPECT_EQ(note->Data.Color, clAqua);
  EXPECT_TRUE(note->IsAssignedTo(Project().GetSheet(0)));
  EXPECT_EQ(NoteNode("Sheet 2")->ImageIndex(), 1);
  EXPECT_EQ(Node(SheetNode("Sheet 1"), "Sheet 2")->ImageIndex(), 1);

  Script.Answer(mrOk);
  // Dropping the same sheet again is refused with an error that Ok closes, and the note count
  // stays at 3.
  Nav->TV_ContainerDragDrop(SheetNode("Sheet 1"), data.get());
  EXPECT_EQ(Script.Shown[0].Text, "Sheet 2 is already positioned on Sheet 1 as an aggregation note...");
  EXPECT_EQ(Project().NoteCount(), 3);
}

} // namespace
} // namespace qel::test
