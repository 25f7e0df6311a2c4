// The project commands of the main window: new, open, reopen, save, save as, import. What
// reads or writes a project is the keeper's (ProjectKeeper.h).
#include "Main.h"

#include "ProjectKeeperParts.h"
#include "SaveLoad.h"
#include "adpMRU.h"
#include "platform/Convert.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "windows/nav/Navigator.h"
#include "windows/props/NoteProp.h"
#include "windows/props/NotePropCommon.h"
#include "windows/search/Search.h"
#include "windows/sheet/SheetForm.h"

#include <QCoreApplication>
#include <QStatusBar>

namespace qel {
namespace {

const std::string kNewQuestion = "Are you sure you want to start a new project ?";
const std::string kRenameOffer = "You have put notes on a New Sheet without changing the name of the Sheet.\r"
                                 "Do you want to rename it now?";

} // namespace

void TQELMain::TB_NewClick() {
  const auto run = CommandRun([this] { TB_NewClick(); });
  if (!run) return;
  // The question comes before the unsaved-changes check, and either one can stop the command.
  if (MessageDlg(kNewQuestion, TMsgDlgType::mtConfirmation, mbYesNo) != mrYes) return;
  if (!QuerySaveProject()) return;
  StartNewProject(kUnnamedProject);
}

void TQELMain::TB_OpenClick() {
  const auto run = CommandRun([this] { TB_OpenClick(); });
  if (!run) return;
  // The dialog opens in the current folder with no name filled in.
  OpenDialog.InitialDir = GetCurrentDir();
  OpenDialog.FileName.clear();
  OpenDialog.Title = "Open Project";
  if (QuerySaveProject() && Dialogs().OpenDialog(OpenDialog) && !OpenDialog.FileName.empty()) {
    const std::string name = OpenDialog.FileName;
    ReplaceProject(FKeeper->NewProject(kUnnamedProject));
    LoadProject(name);
    FKeeper->AddRecentFile(name);
  }
  // The navigators are bound and the sheet windows refreshed even when the dialog was cancelled.
  BindNavigators();
  RefreshSheetWindows();
}

void TQELMain::adpMRU1Click(QObject* Sender, const std::string& FileName) {
  const auto run = CommandRun([this, Sender, FileName] { adpMRU1Click(Sender, FileName); });
  if (!run) return;
  if (!QuerySaveProject()) return;
  try {
    ReplaceProject(FKeeper->NewProject(kUnnamedProject));
    // If the load throws, the navigators are not bound again and the sheet windows are not
    // refreshed.
    LoadProject(FileName);
    BindNavigators();
    RefreshSheetWindows();
  } catch (...) {
    // The load has reported its own failure.
  }
}

void TQELMain::TB_SaveClick() {
  const auto run = CommandRun([this] { TB_SaveClick(); });
  if (!run) return;
  StorePendingEdits();
  const bool unnamed = IsUnnamed();
  if (unnamed && !SaveAsDialog()) return;
  if (NotesOnNewSheet() && unnamed) FKeeper->AddRecentFile(Container()->FileName);
}

void TQELMain::MI_FileSaveAsClick() {
  const auto run = CommandRun([this] { MI_FileSaveAsClick(); });
  if (!run) return;
  FKeeper->SaveAs();
}

// Only a sheet still named "New Sheet" that holds positions is asked about. Yes offers a new name;
// No leaves the sheet as it is; any other answer cancels the save and returns false. The result is
// SaveProject's.
bool TQELMain::NotesOnNewSheet() {
  for (int i = 0; i < Container()->SheetCount(); ++i) {
    TItemRef<TSheetItem> sheet = Container()->GetSheet(i);
    if (sheet->Data.Name != "New Sheet" || sheet->PositionCount() == 0) continue;
    const int answer = MessageDlg(kRenameOffer, TMsgDlgType::mtInformation, mbYesNoCancel);
    if (answer == mrYes) {
      std::string name = "New sheet";
      // The sheet reference is tested again after the dialog before it is renamed.
      if (Dialogs().InputQuery("New sheet name?", "Prompt", name) && sheet) sheet->SetName(name);
    } else if (answer != mrNo) {
      return false;
    }
  }
  return SaveProject(Container()->FileName);
}

std::string TQELMain::PictureFolder() const { return FKeeper->PictureFolder(); }

// The point is 150 pixels left of the main window's right edge and 80 above its bottom.
QPoint TQELMain::SaveProgressPlace() const { return geometry().topLeft() + QPoint(width() - 150, height() - 80); }

std::unique_ptr<TSaveLoadFrm> TQELMain::ShowSaveProgress(bool backup, const QString& title) {
  auto progress = std::make_unique<TSaveLoadFrm>(this, title);
  // A window widened for its title grows to the left, so that it stays on the main window.
  const QPoint place = backup ? QPoint(719, 177) : SaveProgressPlace();
  // A window 115 wide has its left edge at the point; a window 215 wide starts 100 pixels further
  // left.
  progress->move(place - QPoint(progress->width() - 115, 0));
  progress->show();
  // Painting only: what the user does meanwhile waits for the save.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // The caller owns the window, and it is deleted when the pointer goes out of scope.
  return progress;
}

void TQELMain::AddDefaultRelationTypes() {
  for (const char* name : {"leads to", "consists of", "assumes"}) {
    TRelation relation;
    relation.Name = name;
    Container()->AddRelation(relation);
  }
}

void TQELMain::tbImportClick() {
  const auto run = CommandRun([this] { tbImportClick(); });
  if (!run) return;
  // The counts are recorded before the dialog and before the unsaved-changes question.
  FKeeper->RecordImportOffsets();
  // The dialog as the last Open or Import left it, named for what it does now.
  OpenDialog.Title = "Import Project";
  if (QuerySaveProject() && Dialogs().OpenDialog(OpenDialog) && !OpenDialog.FileName.empty())
    FKeeper->Import(OpenDialog.FileName);
  BindNavigators();
  RefreshSheetWindows();
}

// Each count is the after value minus the before value, and only a count of exactly 1 takes the
// singular. For example, notes going from 10 to 13 reads "3 notes", and a count of 0 reads "0
// links". Only the file's name is shown, not its folder.
std::string ImportSummary(const TImportOffsets& before, const TImportOffsets& after, const std::string& fileName) {
  const auto counted = [](int32_t count, const char* one, const char* many) {
    return IntToStr(count) + " " + (count == 1 ? one : many);
  };
  return "Imported from " + ExtractFileName(fileName) + ": " + counted(after.Note - before.Note, "note", "notes") +
         ", " + counted(after.Sheet - before.Sheet, "sheet", "sheets") + ", " +
         counted(after.Link - before.Link, "link", "links") + ", " +
         counted(after.Attachment - before.Attachment, "attachment", "attachments") + ", " +
         counted(after.Relation - before.Relation, "relation type", "relation types") + ".";
}

// ---- replacing the project

void TQELMain::StartNewProject(const std::string& fileName) {
  // The default relation types are added to the new container after the navigators are bound to
  // it.
  ReplaceProject(FKeeper->NewProject(fileName));
  SetCaption(fileName);
  BindNavigators();
  RefreshSheetWindows();
  AddDefaultRelationTypes();
  // Nothing the user made yet: New, Open or Exit right away asks nothing.
  Container()->SetModified(false);
}

// The order matters. Edits are stored while their windows still exist. The signal is sent while
// Container() still returns the old project. Navigators let go of the old container before the
// keeper replaces it.
void TQELMain::ReplaceProject(std::unique_ptr<TContainer> next) {
  statusBar()->clearMessage(); // what it says was of the project replaced
  StorePendingEdits();
  CloseProjectWindows();
  emit ProjectReleasing(Container());
  for (TNavForm* navigator : ChildWindows<TNavForm>())
    navigator->SetContainer(nullptr);
  FKeeper->Replace(std::move(next));
}

void TQELMain::CloseProjectWindows() {
  for (TNavForm* navigator : ChildWindows<TNavForm>())
    CloseFreeWindows(navigator);
  for (TDrawSheet* sheetWindow : ChildWindows<TDrawSheet>()) {
    // The QPointer becomes null if closing already deleted the window, and deleting null does
    // nothing, so the window is deleted once either way.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(sheetWindow->parentWidget());
    if (sub) sub->close();
    delete sub.data();
  }
  for (TfrmSearch* search : findChildren<TfrmSearch*>(Qt::FindDirectChildrenOnly)) {
    QPointer<TfrmSearch> window = search;
    window->close();
    delete window.data();
  }
  if (NewNoteWindow) {
    // A hidden window stored its edits when it was closed.
    if (NewNoteWindow->isVisible()) NewNoteWindow->close();
    delete NewNoteWindow.data();
  }
}

void TQELMain::BindNavigators() {
  // Every navigator is pointed at the current container before they are shown.
  for (TNavForm* navigator : ChildWindows<TNavForm>())
    navigator->SetContainer(Container());
  ShowNavigators();
}

} // namespace qel
