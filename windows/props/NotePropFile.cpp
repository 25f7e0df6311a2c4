// The note editor's own document: new, open, save, dropped files, printing, and the text as
// rich text for the note.
#include "NoteProp.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "windows/richedit/RichEditURL.h"

#include <QLineEdit>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

namespace qel {

// The title shows only the name part of the path, followed by the application title.
void TNotePrp::SetFileName(const std::string& Name) {
  FileName = Name;
  setWindowTitle(ToQString(ExtractFileName(Name) + " - " + ApplicationTitle()));
}

void TNotePrp::FileNew() {
  if (CloseIfGone()) return;
  SetFileName("Untitled");
  // Emptied as one edit, so Undo brings the note's text back.
  QTextCursor all(RichEditURL1->document());
  all.select(QTextCursor::Document);
  all.removeSelectedText();
  // The file is new, so the emptied text counts as unmodified.
  RichEditURL1->document()->setModified(false);
  ShowModifiedMark(false);
}

// Returns false only for Cancel; Yes saves first, and No drops the changes. A failed save still
// returns true.
bool TNotePrp::CheckFileSave() {
  if (!RichEditURL1->document()->isModified()) return true;
  const int answer = MessageDlg("Save changes to " + FileName + "?", TMsgDlgType::mtConfirmation, mbYesNoCancel);
  if (answer == mrCancel) return false;
  if (answer == mrYes) FileSave();
  return true;
}

void TNotePrp::FileOpen() {
  if (CloseIfGone()) return;
  if (!CheckFileSave()) return;
  if (Dialogs().OpenDialog(OpenDialog)) PerformFileOpen(OpenDialog.FileName);
}

void TNotePrp::PerformFileOpen(const std::string& Name) {
  // A failed load leaves the file name and modified state as they were.
  if (!Reported([&] { RichEditURL1->LoadFromFile(Name); })) return;
  SetFileName(Name);
  RichEditURL1->setFocus();
  RichEditURL1->document()->setModified(false);
  ShowModifiedMark(false);
}

// A document without a name yet is saved under a name the user chooses.
void TNotePrp::FileSave() {
  if (CloseIfGone()) return;
  // "Untitled" is the name FileNew sets, so such a document goes through Save As.
  if (FileName.empty() || FileName == "Untitled") return FileSaveAs();
  if (!Reported([&] { RichEditURL1->SaveToFile(FileName); })) return;
  RichEditURL1->document()->setModified(false);
  ShowModifiedMark(false);
}

void TNotePrp::FileSaveAs() {
  if (CloseIfGone()) return;
  if (!Dialogs().SaveDialog(SaveDialog)) return;
  const std::string name = SaveDialog.FileName;
  // Any answer other than Yes, including No, cancels the save.
  if (FileExists(name) && MessageDlg("OK to overwrite " + name, TMsgDlgType::mtConfirmation, mbYesNoCancel) != mrYes)
    return;
  if (!Reported([&] { RichEditURL1->SaveToFile(name); })) return;
  SetFileName(name);
  RichEditURL1->document()->setModified(false);
  ShowModifiedMark(false);
}

void TNotePrp::FilesDropped(const QStringList& Files) {
  if (CloseIfGone()) return;
  // Only the first dropped file opens, and paths longer than 260 characters are ignored.
  if (Files.isEmpty() || Files.first().size() > 260) return;
  if (CheckFileSave()) PerformFileOpen(FromQString(Files.first()));
}

void TNotePrp::FilePrint() {
  if (CloseIfGone()) return;
  // Printing uses plain text; GetRichText switches PlainText back before reading.
  RichEditURL1->PlainText = true;
  // The printer is created once and reused, so print settings persist between prints.
  if (!PrintDialog) PrintDialog = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!Dialogs().PrintDialog(*PrintDialog)) return;
  RichEditURL1->PageRect = TRichEditURL::PrintMargins(*PrintDialog);
  RichEditURL1->Print(ED_Caption->text(), *PrintDialog);
}

std::string TNotePrp::GetRichText() {
  RichEditURL1->PlainText = false;
  return RichEditURL1->GetRichText();
}

} // namespace qel
