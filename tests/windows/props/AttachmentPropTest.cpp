/*
 * Tests the attachment property window on its own. The fixture writes a one-byte file, adds it as
 * an attachment of kind 0 (a file) owned by a new note, binds the window to the project and shows
 * it. Each test then calls click handlers directly. Answers queued on Script serve the dialogs a
 * click opens, and Script.Shown lists those dialogs afterwards. Opener.Opened collects every
 * location handed on to be opened. The tests treat kind 0 as a file, kind 1 as an address, and any
 * other kind as unknown.
 */
#include "windows/props/AttachmentProp.h"
#include "platform/FileNames.h"
#include "tests/windows/WindowTest.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qel;

namespace {

class AttachmentProp : public test::WindowTest {
protected:
  // The file is written before the attachment is added, so the first attachment names a file that
  // exists. Container is set before show() so the window has its project when it first appears.
  AttachmentProp() {
    File = Folder() + "report.txt";
    WriteFileBytes(File, "x");
    Attachment = AddAttachment(0, File);
    Window.Container = &Project;
    Window.show();
  }
  // Each call adds a fresh owner note named "Owner" and an attachment captioned "Report". Kind is
  // stored exactly as given: 0 and 1 are the kinds the tests use, and 7 is used as an unknown one.
  TAttachItem* AddAttachment(uint8_t kind, const std::string& location) {
    TAttachment record;
    record.Note = AddNote("Owner");
    record.Caption = "Report";
    record.Kind = kind;
    record.Location = location;
    return Project.AddAttachment(record);
  }
  // The box of the current kind: the face of a box that takes no typing (only "..." sets it).
  bool IsCurrentKind(const QLineEdit* box) const {
    // A box that takes no typing is painted with the application's window colour, not the usual
    // base colour. That matching colour is the sign of the box belonging to the current kind.
    return box->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Window);
  }
  std::string File;
  TAttachItem* Attachment;
  TAttachPrp Window;
};

} // namespace

TEST_F(AttachmentProp, ShowingAFileAttachmentFillsTheWindowWithoutMarkingIt) {
  // Modified is cleared first, so the check that follows shows ShowItem alone marks nothing.
  Project.SetModified(false);
  Window.ShowItem(Attachment);
  EXPECT_FALSE(Project.IsModified());
  EXPECT_EQ(Window.ED_Caption->text(), "Report");
  EXPECT_EQ(Window.InfoText->text(), "Attachment - Report");
  EXPECT_EQ(Window.ED_AttachFile->text().toStdString(), File);
  EXPECT_TRUE(Window.ED_AttachURL->text().isEmpty());
  EXPECT_TRUE(IsCurrentKind(Window.ED_AttachFile));
  EXPECT_FALSE(IsCurrentKind(Window.ED_AttachURL));
  // Fault: the file's box looked editable (white) but took no typing.
  EXPECT_NE(Window.ED_AttachFile->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_TRUE(Window.ED_AttachFile->isReadOnly());
  EXPECT_TRUE(Window.BTN_Open->isVisible());
  EXPECT_FALSE(Window.BTN_OpenURL->isVisible());
  EXPECT_FALSE(Window.PN_AttachWarning->isVisible());
}

TEST_F(AttachmentProp, TheWarningShowsForAMissingFileButNotForAnEmptyName) {
  Attachment->SetLocation(Folder() + "gone.txt");
  Window.ShowItem(Attachment);
  EXPECT_TRUE(Window.PN_AttachWarning->isVisible());
  // For a missing file, Preview leaves no link behind. An empty location counts as no file at all,
  // so it raises no warning.
  Window.Preview();
  EXPECT_TRUE(Window.OLE_Link.empty());
  Attachment->SetLocation("");
  Window.ShowItem(Attachment);
  EXPECT_FALSE(Window.PN_AttachWarning->isVisible());
}

TEST_F(AttachmentProp, ChoosingAFileTurnsAnAddressIntoAFile) {
  TAttachItem* address = AddAttachment(1, "www.example.com");
  Window.ShowItem(address);
  EXPECT_TRUE(Window.BTN_OpenURL->isVisible());
  // A cancelled open dialog keeps the address. With no file to start from, the dialog opens in
  // "./".
  Script.AnswerOpen(false);
  Window.BTN_FileClick();
  EXPECT_EQ(address->Data.Kind, 1);
  EXPECT_EQ(Script.Shown.back().File.InitialDir, "./");
  Script.AnswerOpen(true, File);
  Window.BTN_FileClick();
  EXPECT_EQ(address->Data.Kind, 0);
  EXPECT_EQ(address->Data.Location, File);
  EXPECT_TRUE(Window.ED_AttachURL->text().isEmpty());
  EXPECT_TRUE(Window.BTN_Open->isVisible());
  // Browsing again starts in the file's folder.
  Script.AnswerOpen(false);
  Window.BTN_FileClick();
  EXPECT_EQ(Script.Shown.back().File.InitialDir, Folder());
}

TEST_F(AttachmentProp, EnteringAnAddressTurnsAFileIntoAnAddressAndDropsThePreview) {
  Window.ShowItem(Attachment);
  Window.BTN_PreviewClick();
  EXPECT_EQ(Window.OLE_Link, File);
  EXPECT_EQ(Window.OLE_Name->text(), "report.txt");
  // Cancelling the input box leaves the file attachment as it was (kind 0).
  Script.AnswerInput(false);
  Window.BTN_URLClick();
  EXPECT_EQ(Attachment->Data.Kind, 0);
  Script.AnswerInput(true, "http://example.com/x");
  Window.BTN_URLClick();
  EXPECT_EQ(Script.Shown.back().Caption, "Enter URL");
  EXPECT_EQ(Script.Shown.back().Text, "URL ");
  EXPECT_EQ(Attachment->Data.Kind, 1);
  EXPECT_EQ(Attachment->Data.Location, "http://example.com/x");
  EXPECT_TRUE(Window.ED_AttachFile->text().isEmpty());
  EXPECT_TRUE(Window.OLE_Link.empty());
}

// Fault: an address starting with "https://" was refused.
TEST_F(AttachmentProp, OpenURLAcceptsWwwHttpAndHttpsInAnyCase) {
  EXPECT_TRUE(TAttachPrp::IsValidURL("WWW.example.com"));
  EXPECT_TRUE(TAttachPrp::IsValidURL("Http://x"));
  EXPECT_TRUE(TAttachPrp::IsValidURL("hTTps://x"));
  EXPECT_FALSE(TAttachPrp::IsValidURL("ftp://x"));
  EXPECT_FALSE(TAttachPrp::IsValidURL("www"));
  TAttachItem* address = AddAttachment(1, "file:///etc/passwd");
  Window.ShowItem(address);
  Script.Answer(mrOk);
  Window.BTN_OpenURLClick();
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_EQ(Script.Shown[0].Text, "The Specified URL is invalid...\rURLs start with www. or http://");
  EXPECT_EQ(Script.Shown[0].Type, TMsgDlgType::mtError);
  EXPECT_TRUE(Opener.Opened.empty());
  address->SetLocation("https://example.com");
  Window.BTN_OpenURLClick();
  address->SetLocation("WWW.example.com");
  Window.BTN_OpenURLClick();
  EXPECT_EQ(Opener.Opened, (std::vector<std::string>{"https://example.com", "http://WWW.example.com"}));
}

// Fault: storing an attachment of an unknown kind turned it into a file with no name.
TEST_F(AttachmentProp, AnAttachmentOfAnUnknownKindIsShownReadOnlyAndKept) {
  // With kind 7 the caption is read-only and both kind buttons are disabled. Typing, storing,
  // clicking and closing must together leave kind, location and caption unchanged and open no
  // dialog.
  TAttachItem* odd = AddAttachment(7, "somewhere");
  Window.ShowItem(odd);
  EXPECT_EQ(Window.ED_AttachFile->text(), "somewhere");
  EXPECT_TRUE(Window.ED_Caption->isReadOnly());
  EXPECT_FALSE(Window.BTN_File->isEnabled());
  EXPECT_FALSE(Window.BTN_URL->isEnabled());
  Window.ED_Caption->setText("typed");
  Window.UpdateItem(true);
  Window.BTN_FileClick();
  Window.BTN_URLClick();
  Window.close();
  EXPECT_EQ(odd->Data.Kind, 7);
  EXPECT_EQ(odd->Data.Location, "somewhere");
  EXPECT_EQ(odd->Data.Caption, "Report");
  EXPECT_TRUE(Script.Shown.empty());
  // A known kind afterwards is editable again.
  Window.show();
  // show() comes before ShowItem here because the window was closed just above.
  Window.ShowItem(Attachment);
  EXPECT_FALSE(Window.ED_Caption->isReadOnly());
  EXPECT_TRUE(Window.BTN_File->isEnabled());
}

TEST_F(AttachmentProp, OpenShowsTheFileWithItsProgramOrTellsThereIsNone) {
  Window.ShowItem(Attachment);
  Window.BTN_OpenClick();
  EXPECT_EQ(Opener.Opened, std::vector<std::string>{File});
  Attachment->SetLocation(Folder() + "gone.txt");
  Window.ShowItem(Attachment);
  Window.Preview();
  Script.Answer(mrOk);
  Window.BTN_OpenClick();
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_EQ(Script.Shown[0].Text, "No File To Open...");
}

TEST_F(AttachmentProp, AnAttachmentDeletedElsewhereClosesTheWindowWithoutStoring) {
  // The caption is edited before the deletion, so storing would have something to write.
  // UpdateItem(true) returns true and closes the window instead. After that, every handler finds
  // no item and does nothing.
  Window.ShowItem(Attachment);
  Window.ED_Caption->setText("typed");
  Attachment->Delete();
  EXPECT_TRUE(Window.UpdateItem(true));
  EXPECT_TRUE(Window.Closing);
  EXPECT_FALSE(Window.isVisible());
  // Nothing left to act on: no dialog, no box.
  Window.BTN_OpenURLClick();
  Window.BTN_PreviewClick();
  Window.BTN_FileClick();
  Window.BTN_URLClick();
  Window.BTN_OpenClick();
  Window.MI_EditClick();
  EXPECT_TRUE(Window.OLE_Link.empty());
  EXPECT_TRUE(Script.Shown.empty());
}

// Fault: in a free window of width 250 the missing-file warning was cut off.
TEST_F(AttachmentProp, TheWarningCanBeReadInANarrowWindow) {
  Attachment->SetLocation(Folder() + "gone.txt");
  Window.ShowItem(Attachment);
  // A width of 250 forces the narrow layout. processEvents lets that layout take effect before any
  // geometry is read.
  Window.resize(250, 300);
  QApplication::processEvents();
  ASSERT_TRUE(Window.PN_AttachWarning->isVisible());
  EXPECT_LE(Window.PN_AttachWarning->geometry().right(), Window.Panel3->rect().right());
  EXPECT_GE(Window.PN_AttachWarning->x(), 40); // clear of the labels
}

// Enter URL takes any text, as typed; Open URL refuses what does not open. Fault: letters
// beyond Windows-1252 were stored as "?", so the address opened elsewhere.
TEST_F(AttachmentProp, EnterURLStoresTheTextAsItOpensAndOpenURLRefusesTheRest) {
  // Each case gives the text typed, what the location holds afterwards, and what Open URL hands
  // on, where an empty value means refused. Text without an accepted prefix is still stored but
  // refused when opened. Non-ASCII path letters are stored percent-encoded, and non-ASCII host
  // names in their ASCII form.
  const struct {
    std::string typed; // UTF-8
    std::string stored;
    std::string opened; // empty: refused
  } cases[] = {
      {"http://example.com/x?y=1", "http://example.com/x?y=1", "http://example.com/x?y=1"},
      {"WWW.example.org", "WWW.example.org", "http://WWW.example.org"},
      {"not a url", "not a url", ""},
      {"ftp://example.org", "ftp://example.org", ""},
      {"", "", ""},
      {"https://ru.wikipedia.org/wiki/Москва", "https://ru.wikipedia.org/wiki/%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0",
       "https://ru.wikipedia.org/wiki/%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0"},
      {"http://пример.рф/café", "http://xn--e1afmkfd.xn--p1ai/caf%C3%A9", "http://xn--e1afmkfd.xn--p1ai/caf%C3%A9"},
      {"www.пример.рф", "www.xn--e1afmkfd.xn--p1ai", "http://www.xn--e1afmkfd.xn--p1ai"},
      // No valid address: kept all the same, and handed on as the prefix allows.
      {"http://[Москва", "http://[%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0",
       "http://[%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0"},
  };
  Window.ShowItem(Attachment);
  // Every case starts again from the file attachment, so each BTN_URLClick turns a file into an
  // address and shows exactly one dialog, the input box. For refused cases, one mrOk is queued for
  // the error dialog, and Pending() of 0 proves that dialog was shown and answered.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Attachment->SetKind(0);
    Attachment->SetLocation(File);
    Window.ShowItem(Attachment);
    Script.Shown.clear();
    Opener.Opened.clear();
    Script.AnswerInput(true, c.typed);
    Window.BTN_URLClick();
    EXPECT_EQ(Script.Shown.size(), 1u);
    EXPECT_EQ(Attachment->Data.Kind, 1);
    EXPECT_EQ(Attachment->Data.Location, c.stored);
    if (c.opened.empty()) Script.Answer(mrOk);
    Window.BTN_OpenURLClick();
    EXPECT_EQ(Script.Pending(), 0u);
    EXPECT_EQ(Opener.Opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
  }
}
