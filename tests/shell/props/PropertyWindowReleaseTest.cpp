/*
 * Checks how property windows let go of a project. Free windows shown beside the navigator are
 * deleted when the project is released. A window embedded in another widget stays alive but drops
 * its project references. Windows opened from the navigator's pages store pending edits and close
 * when a new project replaces the open one. Browsing a sheet and its notes leaves the project
 * unmodified. Windows are deleted with deferred deletes, so posted deletes are flushed before
 * QPointers are read.
 */
#include "ShellFixture.h"
#include "shell/Main.h"
#include "tests/shell/nav/NavigatorFixture.h"
#include "windows/nav/NotePoolProp.h"
#include "windows/props/AttachmentProp.h"
#include "windows/props/NoteProp.h"
#include "windows/props/NotePropCommon.h"
#include "windows/props/SheetProp.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

namespace qel::test {
namespace {

class PropertyWindowRelease : public ShellTest {};

TEST_F(PropertyWindowRelease, FreeWindowsStandBesideTheNavigatorAndCloseWhenTheProjectGoes) {
  OpenProject({});
  TContainer* project = &Project();
  // A QPointer turns null once the window is deleted, which is how the checks below see the
  // release.
  QPointer<TSheetPrp> free = new TSheetPrp(QELMain);
  free->Container = project;
  free->ShowItem(project->GetSheet(0));
  // Shown as a free window, it takes the width that FreeWindowWidth gives for it rather than its
  // own size.
  ShowFreeWindow(free, true);
  EXPECT_EQ(free->width(), FreeWindowWidth(free));
  EXPECT_TRUE(free->isVisible());
  // The embedded note window belongs to this stack page, so the page, not the release, destroys it
  // at the end of the test.
  QWidget page;
  auto* embedded = new TNotePrp(&page);
  embedded->Container = project;
  embedded->ShowNote(project->GetNote(0), project->RelationPool.get(), project->LinkPool.get());
  // The release signal is emitted directly, so no new project is opened.
  emit QELMain->ProjectReleasing(project);
  // Released windows are removed with deferred deletes, which only happen once these posted events
  // are sent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(free.isNull());
  // The embedded window survives but forgets its container and pools, and is not marked as
  // closing.
  EXPECT_EQ(embedded->Container, nullptr);
  EXPECT_EQ(embedded->LinkPool, nullptr);
  EXPECT_FALSE(embedded->Closing);
}

class NavigatorWindowRelease : public NavigatorTest {};

// Fault: attachment windows opened from the navigator's pages outlived their project, and the
// other windows opened there closed without storing when the project was replaced.
TEST_F(NavigatorWindowRelease, WindowsOpenedFromThePagesStoreAndCloseWhenTheProjectIsReplaced) {
  Run();
  Select(NoteNode("Note 1"));
  Nav->NotePage->LV_Contents->item(0)->setSelected(true);
  // Double-clicking the selected contents row returns the attachment window it opened.
  QPointer<TAttachPrp> attachment = Nav->NotePage->LV_ContentsDblClick();
  ASSERT_FALSE(attachment.isNull());
  Select(Tree().NotesNode);
  Nav->NotePoolPage->LV_Contents->topLevelItem(0)->setSelected(true);
  // qobject_cast gives null for any other window type, which the assertion below then reports.
  QPointer<TNotePrp> note = qobject_cast<TNotePrp*>(Nav->NotePoolPage->LV_ContentsDblClick());
  ASSERT_FALSE(note.isNull());
  // Placed below the tool bar as every free window, not where the window manager puts it.
  EXPECT_TRUE(QELMain->FreeWindowArea().contains(note->frameGeometry().topLeft())) << note->frameGeometry().y();
  note->LV_Contents->item(0)->setSelected(true);
  QPointer<TAttachPrp> nested = note->LV_ContentsDblClick(); // opened from a free window
  ASSERT_FALSE(nested.isNull());
  // With the flag cleared here and again before the new project, only edits stored on release can
  // make the project modified.
  Project().SetModified(false);

  attachment->ED_Caption->setText("Typed"); // not yet stored
  // Pending edits are stored while the windows stay open.
  QELMain->StorePendingEdits();
  EXPECT_EQ(Project().GetAttachment(0)->Data.Caption, "Typed");
  EXPECT_FALSE(attachment.isNull());
  Project().SetModified(false);
  nested->ED_Caption->setText("Typed again");
  // Scripted answers are consumed in order by the dialogs that TB_NewClick shows.
  Script.Answer(mrYes); // a new project
  Script.Answer(mrNo);  // not saved: the question shows the edits were stored
  QELMain->TB_NewClick();
  ASSERT_EQ(Script.Shown.size(), 2u);
  // The second question names the project as modified only because the nested window's caption was
  // stored before release.
  EXPECT_NE(Script.Shown[1].Text.find("is modified"), std::string::npos);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(attachment.isNull());
  EXPECT_TRUE(note.isNull());
  EXPECT_TRUE(nested.isNull());
  // The navigator follows the new project.
  EXPECT_EQ(Nav->Container, &Project());
}

TEST_F(NavigatorWindowRelease, LookingAtASheetAndItsNotesMarksNothingModified) {
  Run();
  Project().SetModified(false);
  // A click, unlike Select, opens the sheet's window.
  Click(SheetNode("Sheet 1")); // opens its sheet window
  ASSERT_EQ(SheetWindows().size(), 1u);
  TDrawSheet* sheetWindow = SheetWindows().front();
  Select(NoteNode("Note 2"));
  Select(Node(Tree().AttachmentsNode, "Attachment 1"));
  Select(Tree().NotesNode);
  // The sheet window sits in an MDI subwindow, and closing that subwindow is what closes the
  // sheet.
  qobject_cast<QMdiSubWindow*>(sheetWindow->parentWidget())->close();
  EXPECT_FALSE(Project().IsModified());
}

TEST_F(PropertyWindowRelease, TheStartUpNoteWindowIsTheNoteWindow) {
  StartUp();
  ASSERT_NE(NotePrp, nullptr);
  // The start-up note window has a page control with three pages.
  EXPECT_EQ(NotePrp->PC_Note->count(), 3);
}

} // namespace
} // namespace qel::test
