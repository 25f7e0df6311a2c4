#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"

#include <QCoreApplication>
#include <QStatusBar>

namespace qel {
namespace {

const std::string kLoadError = "An error occurred while loading. File may be of older version...";
const std::string kLoadErrorNew = "\rA new project (Noname.qel) will be created...";

// Keeps the windows painted (no user input is taken) as an import reads its files, between
// them and while it takes a big file's items.
class TPaintingSteps : public IProgressBar {
public:
  void SetRange(int, int) override {}
  void SetPosition(int) override { Pace(); }
  void Pace() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

} // namespace

void TProjectKeeper::Load(const std::string& FileName) {
  const auto hold = FMain.HoldProject();
  FLoading = true;
  struct TLoading {
    bool& Flag;
    ~TLoading() { Flag = false; }
  } loading{FLoading};
  try {
    if (FileExists(FindFileNoCase(FileName))) FProject->Grid = ReadProjectGrid(FileName);
    FProject->ProgressBar = FMain.StartupBar;
    FProject->Load(FileName);
    FProject->ProgressBar = nullptr;
    FProject->FileName = FileName;
    const std::string folder = ExtractFilePath(FileName);
    if (!folder.empty()) SetCurrentDir(folder);
    WriteLastProject();
    FMain.ReadAutoSaveSettings();
    if (!FProject->RecoveryNote.empty()) FMain.ShowMessage(FProject->RecoveryNote + "\nFile: " + FileName);
    if (!FProject->LinksOut.empty())
      FMain.ShowMessage("These files of the project are links that lead out of its folder. A save writes the project's "
                        "own files in their place and leaves the files they lead to alone:\n" +
                        Joined(FProject->LinksOut, "\n"));
    HoldOpen(FileName, true);
    SayIfReadOnly(FileName);
  } catch (const std::exception& e) {
    FProject->ProgressBar = nullptr;
    FMain.ShowMessage(kLoadError + kLoadErrorNew + "\n" + ReadErrorDetail(e));
    StartNew(IncludeTrailingPathDelimiter(GetCurrentDir()) + kUnnamedProject);
  }
  FMain.SetCaption(FProject->FileName);
}

void TProjectKeeper::StartNew(const std::string& fileName) { FMain.StartNewProject(fileName); }

void TProjectKeeper::RecordImportOffsets() {
  const TImportOffsets counts = FProject->ImportOffsets();
  ImportNoteOffset = counts.Note;
  ImportSheetOffset = counts.Sheet;
  ImportAttachmentOffset = counts.Attachment;
  ImportLinkOffset = counts.Link;
  ImportRelationOffset = counts.Relation;
  ImportPositionOffset = counts.Position;
}

void TProjectKeeper::Import(const std::string& FileName) {
  const TImportOffsets before = FProject->ImportOffsets();
  TImportOffsets offsets;
  offsets.Note = ImportNoteOffset;
  offsets.Sheet = ImportSheetOffset;
  offsets.Attachment = ImportAttachmentOffset;
  offsets.Relation = ImportRelationOffset;
  offsets.Position = ImportPositionOffset;
  offsets.Link = ImportLinkOffset;
  const auto hold = FMain.HoldProject();
  FMain.StorePendingEdits(); // the edits go into the items the import keeps apart from its own
  // The timers run while the import paints: a half-imported project is saved by none of them.
  struct TImporting {
    TContainer& Project;
    bool& Loading;
    ~TImporting() {
      Project.ProgressBar = nullptr;
      Loading = false;
    }
  } const importing{*FProject, FLoading};
  FLoading = true;
  // A long import says so: the small wait window, repainted between the files.
  const auto progress = FMain.ShowSaveProgress(false, "Importing data");
  TPaintingSteps painting;
  FProject->ProgressBar = &painting;
  try {
    FProject->Import(FileName, offsets);
    FMain.statusBar()->showMessage(ToQString(ImportSummary(before, FProject->ImportOffsets(), FileName)));
    if (!FProject->RecoveryNote.empty()) FMain.ShowMessage(FProject->RecoveryNote + "\nFile: " + FileName);
  } catch (const std::exception& e) {
    // The import has taken back what it added; the project is as it was.
    FMain.statusBar()->clearMessage();
    FMain.ShowMessage(kLoadError + "\n" + ReadErrorDetail(e));
  }
}

std::string TProjectKeeper::ReadErrorDetail(const std::exception& error) const {
  std::string text = error.what();
  // A message that names its file already (a journal, a lock) is not followed by it again.
  const bool named = FProject->FailedLine == 0 && text.find(FProject->FailedFile) != std::string::npos;
  if (!FProject->FailedFile.empty() && !named) {
    text += "\nFile: " + FProject->FailedFile;
    if (FProject->FailedLine > 0) text += ", line " + std::to_string(FProject->FailedLine);
  }
  if (!FProject->RecoveryNote.empty()) text += "\n" + FProject->RecoveryNote;
  return text;
}

void TProjectKeeper::HoldOpen(const std::string& fileName, bool tell) {
  FOpenHold.reset();
  auto hold = std::make_unique<TProjectLock>(fileName);
  bool elsewhere = false;
  if (!hold->HoldOpen(elsewhere)) return; // a folder that takes no lock file: nobody can be told
  FOpenHold = std::move(hold);
  if (tell && elsewhere)
    FMain.ShowMessage("Another running QEL has this project open: " + fileName +
                      "\nYou may go on working. When both programs save it, the later save replaces the other's.");
}

void TProjectKeeper::SayIfReadOnly(const std::string& FileName) {
  const std::vector<std::string> files = ReadOnlyFiles(FileName);
  if (files.empty()) return;
  std::string text = ExtractFileName(FileName) + " is read-only: changes cannot be saved under its name. "
                                                 "Save As keeps them under another name.";
  for (const std::string& file : files)
    text += "\n" + file;
  FMain.ShowMessage(text);
}

} // namespace qel
