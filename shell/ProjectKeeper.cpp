#include "ProjectKeeper.h"

#include "AutoSave.h"
#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "adpMRU.h"
#include "model/NotePictures.h"
#include "model/SaveJournal.h"
#include "platform/Ansi.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"
#include "search/SearchExport.h"
#include "windows/nav/Navigator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {
namespace {

const std::string kUnnamed = "Noname.qel";
const std::string kLoadError = "An error occurred while loading. File may be of older version...";
const std::string kLoadErrorNew = "\rA new project (Noname.qel) will be created...";
const std::string kSaveError = "An error occurred while trying to save the current project!\nDetailInfo: ";

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

// Tells two states of a project apart by the bytes its data files would get.
size_t ProjectFingerprint(const TContainer& project) {
  size_t print = project.Grid ? 1 : 0;
  for (const TPool* pool : std::initializer_list<const TPool*>{project.SheetPool.get(), project.NotePool.get(),
                                                              project.RelationPool.get(), project.PosPool.get(),
                                                              project.AttachPool.get(), project.LinkPool.get()})
    print = print * 1000003u ^ std::hash<std::string>{}(pool->SaveBytes());
  return print;
}

// The user a file belongs to, when not the one running this program; empty else.
std::string OtherOwner(const std::string& file) {
  struct stat st;
  if (::stat(ToNativePath(file).c_str(), &st) != 0 || st.st_uid == ::getuid()) return {};
  const struct passwd* user = ::getpwuid(st.st_uid);
  return user ? user->pw_name : "#" + std::to_string(st.st_uid);
}

// Keeps the windows painted (no user input is taken) as an import reads its files.
class TPaintingSteps : public IProgressBar {
public:
  void SetRange(int, int) override {}
  void SetPosition(int) override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
};

} // namespace

TProjectKeeper::TProjectKeeper(TQELMain& main) : FMain(main), FProject(NewProject(kUnnamed)) {}

TProjectKeeper::~TProjectKeeper() = default;

std::unique_ptr<TContainer> TProjectKeeper::NewProject(const std::string& fileName) const {
  auto project = std::make_unique<TContainer>();
  project->FileName = fileName;
  project->Host = &FMain;
  return project;
}

void TProjectKeeper::Replace(std::unique_ptr<TContainer> next) {
  FOpenHold.reset();
  FProject = std::move(next);
  FUnnamedWork.clear();
  FUnnamedReserved = false;
  FChanged = false;
  FRefusals.clear();
}

bool TProjectKeeper::IsUnnamed() const { return ExtractFileName(FProject->FileName) == kUnnamed; }

std::string TProjectKeeper::PictureFolder() const { return IsUnnamed() ? std::string() : FProject->Directory; }

// ---- reading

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
    StartNew(IncludeTrailingPathDelimiter(GetCurrentDir()) + kUnnamed);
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
  for (const std::string& file : files) text += "\n" + file;
  FMain.ShowMessage(text);
}

// ---- the one way to the disk

bool TProjectKeeper::Write(TWrite job) {
  const auto hold = FMain.HoldProject();
  // What the windows hold is written too.
  FMain.StorePendingEdits();
  struct TRun {
    TProjectKeeper& Keeper;
    TKind Before;
    std::optional<TWrite> Current;
    std::vector<std::string> Boxes;
    ~TRun() {
      Keeper.FSaving = Before;
      Keeper.FCurrent = std::move(Current);
      Keeper.FBoxes = std::move(Boxes);
    }
  } run{*this, FSaving, std::move(FCurrent), std::move(FBoxes)};
  FBoxes.clear();
  if (FSaving == TKind::None) FSaving = job.Kind;
  FCurrent = job;
  std::optional<std::string> failure;
  {
    const auto progress = FMain.ShowSaveProgress(job.Kind == TKind::Backup);
    try {
      RefuseIfOpenElsewhere(job);
      job.Run(job);
    } catch (const EInOutError& e) {
      failure = e.what();
      // Who holds a lock cannot be asked; whose lock file it is can.
      if (const std::string owner = OtherOwner(TProjectLock(job.Target).FileName());
          e.ErrorCode == EAGAIN && !owner.empty())
        *failure += "\nThe lock file belongs to the user " + owner + ".";
    } catch (const std::exception& e) {
      failure = e.what();
    }
  } // the message is not shown under the progress window
  const std::vector<std::string> boxes = std::move(FBoxes);
  if (failure) {
    Report(job, *failure, boxes);
    return false;
  }
  for (const std::string& box : boxes) ShowBox(job, box);
  std::erase_if(FRefusals, [&job](const auto& refusal) { return refusal.first == job.Target; });
  return true;
}

std::string TProjectKeeper::Doing(TKind kind) {
  switch (kind) {
  case TKind::UnnamedWork: return "Autosave of the work not yet named: ";
  case TKind::Backup: return "Backup: ";
  case TKind::Export: return "Export: ";
  default: return "File: ";
  }
}

// A timed write refused again for the same reason says nothing: a save refused at every tick
// says so once, until a write under that name succeeds or the project is replaced.
void TProjectKeeper::Report(const TWrite& job, const std::string& detail, const std::vector<std::string>& boxes) {
  // The export's error box says what went wrong; a save's message is the save's own, after
  // what the model said on the way (as "Error Creating Directory").
  std::string text = job.Kind == TKind::Export ? detail : kSaveError + detail;
  for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) text = *box + "\n" + text;
  if (job.Kind != TKind::Save || detail.find(ExtractFilePath(job.Target)) == std::string::npos)
    text += "\n" + Doing(job.Kind) + job.Target;
  if (!FRefusals.insert({job.Target, text}).second && job.Timed) return;
  if (job.Kind == TKind::Export) MessageDlg(text, TMsgDlgType::mtError, mbOK);
  else FMain.ShowMessage(text);
}

void TProjectKeeper::ShowErrorBox(const std::string& text) {
  if (FCurrent) FBoxes.push_back(text);
  else MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// A box of a write that succeeded: told once for a timed one, as a refusal is.
void TProjectKeeper::ShowBox(const TWrite& job, const std::string& text) {
  if (!FRefusals.insert({job.Target, text}).second && job.Timed) return;
  MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

// Another program's open project is its user's work: only a save of the project this program
// holds open may write over it (the later save then wins, as for any two saves).
void TProjectKeeper::RefuseIfOpenElsewhere(const TWrite& job) const {
  if (FOpenHold && FOpenHold->FileName() == TProjectLock(job.Target).FileName()) return;
  if (!DirectoryExists(ExtractFilePath(job.Target))) return;
  TProjectLock probe(job.Target);
  bool elsewhere = false;
  if (!probe.HoldOpen(elsewhere) || !elsewhere) return;
  const std::string owner = OtherOwner(probe.FileName());
  throw EInOutError(EBUSY, "Another running QEL" + (owner.empty() ? "" : " of the user " + owner) +
                               " has this project open: " + job.Target + "\nNothing was written.");
}

void TProjectKeeper::MakeFolder(const std::string& folder) {
  if (folder.empty() || DirectoryExists(folder)) return;
  std::error_code error;
  std::filesystem::create_directories(ToNativePath(folder), error);
  if (!DirectoryExists(folder))
    throw EInOutError(error.value(), "The folder cannot be made (" + error.message() + "): " + folder);
}

std::vector<std::string> TProjectKeeper::CopyNoteImages(const std::string& folder, bool timed) {
  // Pictures that a loaded project names outside its folder are copied only once the user
  // agrees; the first save the user asks for asks, and no timed save copies them before.
  using TAnswer = TContainer::TForeignAnswer;
  if (!timed && FProject->ForeignPicturesAnswer == TAnswer::Unasked) {
    const std::vector<std::string> files = ForeignPicturesToCopy(*FProject, folder);
    if (!files.empty()) {
      std::string text = "The project names pictures outside its folder:";
      for (const std::string& file : files) text += "\r" + ExtractFileName(file) + "   in " + ExtractFilePath(file);
      text += "\rCopy them into the project's folder " + IncludeTrailingPathDelimiter(folder) +
              ", so that they travel with it? No leaves them where they are.";
      const bool copy = MessageDlg(text, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
      FProject->ForeignPicturesAnswer = copy ? TAnswer::Copy : TAnswer::Keep;
    }
  }
  return GatherNotePictures(*FProject, folder, !timed);
}

bool TProjectKeeper::Save(const std::string& FileName, bool timed) {
  if (FProject->IsModified()) FChanged = true;
  // A name without folder is saved in the current folder and keeps that full name.
  const std::string name = ExtractFilePath(FileName).empty() ? ExpandFileName(FileName) : FileName;
  std::vector<std::string> notCopied;
  const bool saved = Write({TKind::Save, name, timed, [&](TWrite&) {
                              const std::string folder = ExtractFilePath(name);
                              // The model makes the folder (its error box counts as this save's). Once
                              // the data files are known to be writable the project takes its pictures
                              // along and the project file is written.
                              FProject->Save(name, [&] {
                                notCopied = CopyNoteImages(folder.empty() ? GetCurrentDir() : folder, timed);
                                WriteProjectFile(name, FProject->Grid);
                              });
                              SetCurrentDir(folder);
                              if (FProject->FileName == FileName) FProject->FileName = name;
                              WriteLastProject();
                              FMain.SetCaption(name);
                              if (!FOpenHold || FOpenHold->FileName() != TProjectLock(name).FileName())
                                HoldOpen(name, false);
                              if (!FProject->RecoveryNote.empty())
                                FMain.ShowMessage(FProject->RecoveryNote + "\nFile: " + name);
                            }});
  if (saved && !notCopied.empty() && !timed) {
    std::string text = "These pictures could not be copied into the project's folder; their notes still refer "
                       "to them where they are:";
    for (const std::string& line : notCopied) text += "\n" + line;
    FMain.ShowMessage(text);
  }
  RunDueSaves();
  return saved;
}

bool TProjectKeeper::SaveAsDialog() {
  TFileDialogRequest& dialog = FMain.SaveDialog;
  const std::string folder = ExtractFilePath(FProject->FileName);
  dialog.InitialDir = folder.empty() ? GetCurrentDir() : ExcludeTrailingPathDelimiter(folder);
  dialog.FileName = ExtractFileName(FProject->FileName);
  bool chosen = Dialogs().SaveDialog(dialog) && !dialog.FileName.empty();
  if (chosen && MayReplaceDataFiles(dialog.FileName)) FProject->FileName = dialog.FileName;
  else chosen = false;
  for (TNavForm* navigator : FMain.ChildWindows<TNavForm>()) navigator->RefreshProject(FProject.get(), false);
  return chosen;
}

bool TProjectKeeper::SaveAs() {
  FMain.StorePendingEdits();
  if (!SaveAsDialog()) return false;
  const std::string name = FProject->FileName;
  if (!Save(name)) return false;
  AddRecentFile(FProject->FileName);
  return true;
}

bool TProjectKeeper::QuerySave() {
  FMain.StorePendingEdits();
  if (!FProject->IsModified()) return true;
  const int answer = MessageDlg(FProject->FileName + " is modified. Save before closing?", TMsgDlgType::mtConfirmation,
                                mbYesNoCancel);
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  if (!IsUnnamed()) return Save(FProject->FileName);
  if (!SaveAsDialog() || !Save(FProject->FileName)) return false;
  AddRecentFile(FProject->FileName);
  return true;
}

bool TProjectKeeper::MayReplaceDataFiles(const std::string& projectFile) {
  // Saving under its own name writes the project's own files.
  if (!IsUnnamed() && SameProjectFile(projectFile, FProject->FileName)) return true;
  const std::vector<std::string> existing = ExistingDataFiles(projectFile);
  if (existing.empty()) return true;
  const std::string owners = Joined(DataFileOwners(projectFile), ", ");
  // The dialog has asked before replacing the project file; its data files are its own.
  if (owners.empty() && FileExists(FindFileNoCase(projectFile))) return true;
  std::string text = "Saving as " + ExtractFileName(projectFile) + " would replace ";
  text += owners.empty() ? "data files of another project:\r" : "the data files of " + owners + ":\r";
  for (const std::string& file : existing) text += file + "\r";
  text += "A project's data files are named after its name up to the first full stop";
  if (!owners.empty())
    text += ", so " + owners + " would then open the new state, and the state saved under it would be lost";
  text += ". Replace them?";
  return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

std::vector<std::string> TProjectKeeper::DataFileOwners(const std::string& projectFile) const {
  std::vector<std::string> owners;
  for (const std::string& file : ProjectFilesSharing(projectFile))
    if (!SameProjectFile(file, projectFile)) owners.push_back(ExtractFileName(file));
  // The open project's saved state, also when its project file is gone.
  const std::string open = ExtractFileName(FProject->FileName);
  if (!IsUnnamed() && SameDataFiles(projectFile, FProject->FileName) &&
      std::find(owners.begin(), owners.end(), open) == owners.end())
    owners.push_back(open);
  return owners;
}

bool TProjectKeeper::SaveBackup(const std::string& FileName) {
  const bool saved = Write({TKind::Backup, FileName, false, [this](TWrite& job) {
                              MakeFolder(ExtractFilePath(job.Target));
                              // The project file makes the backup a project that File > Open shows; a
                              // backup refers to the project's own pictures.
                              const std::string note = FProject->SaveDataFiles(
                                  job.Target, [&] { WriteProjectFile(job.Target, FProject->Grid); });
                              if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + job.Target);
                            }});
  RunDueSaves();
  return saved;
}

// ---- the timers

void TProjectKeeper::AutoSaveTick() {
  if (FLoading) return; // a half-read project is nobody's work
  if (FSaving == TKind::Backup || FSaving == TKind::Export) {
    FAutoSaveDue = true;
  } else if (FSaving == TKind::None) {
    WriteAutoSave();
    RunDueSaves();
  }
}

void TProjectKeeper::BackupTick() {
  if (FLoading) return;
  if (FSaving == TKind::Save || FSaving == TKind::UnnamedWork || FSaving == TKind::Export) {
    FBackupDue = true;
  } else if (FSaving == TKind::None) {
    WriteTimedBackup();
    RunDueSaves();
  }
}

void TProjectKeeper::RunDueSaves() {
  if (FSaving != TKind::None) return; // the outermost save runs them
  while (FAutoSaveDue || FBackupDue) {
    if (FBackupDue) {
      FBackupDue = false;
      WriteTimedBackup();
    } else {
      FAutoSaveDue = false;
      WriteAutoSave();
    }
  }
}

void TProjectKeeper::WriteAutoSave() {
  FMain.StorePendingEdits(); // before the question whether anything is new
  if (!FProject->IsModified()) return;
  FChanged = true;
  if (!IsUnnamed()) {
    Save(FProject->FileName, true);
    return;
  }
  // Kept apart: the project stays unnamed and modified, so nothing of it is put away unasked.
  if (HoldsProject(UnnamedWorkName())) return;
  std::string written;
  const bool saved = Write({TKind::UnnamedWork, UnnamedWorkName(), true, [&](TWrite& job) {
                              MakeFolder(ExtractFilePath(job.Target));
                              job.Target = ReserveUnnamedWork();
                              const std::string note = FProject->SaveDataFiles(job.Target, [&] {
                                CopyNoteImages(ExtractFilePath(job.Target), true);
                                WriteProjectFile(job.Target, FProject->Grid);
                              });
                              if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + job.Target);
                              written = job.Target;
                            }});
  if (!saved) return;
  const bool first = !FWritten.count(written);
  WroteProject(written);
  if (first) AddRecentFile(written); // found again after a crash
}

void TProjectKeeper::WriteTimedBackup() {
  FMain.StorePendingEdits();
  if (FProject->IsModified()) FChanged = true;
  // A project nobody has changed since it was made or opened has nothing to back up, and a
  // fresh one must not replace the backup of the work before it.
  if (!FChanged) return;
  const std::string location = BackupFileName();
  if (location.empty() || HoldsProject(location)) return;
  if (SameDataFiles(location, FProject->FileName)) return; // cannot be: the name is the project's own
  const bool saved = Write({TKind::Backup, location, true, [this](TWrite& job) {
                              MakeFolder(ExtractFilePath(job.Target));
                              const std::string note = FProject->SaveDataFiles(
                                  job.Target, [&] { WriteProjectFile(job.Target, FProject->Grid); });
                              if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + job.Target);
                            }});
  if (saved) WroteProject(location);
}

bool TProjectKeeper::HoldsProject(const std::string& target) const {
  const auto written = FWritten.find(target);
  return written != FWritten.end() && FileExists(target) && written->second == ProjectFingerprint(*FProject);
}

void TProjectKeeper::WroteProject(const std::string& target) { FWritten[target] = ProjectFingerprint(*FProject); }

// ---- names

std::string TProjectKeeper::UnnamedWorkName() {
  const auto taken = [](const std::string& name) {
    return FileExists(FindFileNoCase(name)) || !ExistingDataFiles(name).empty();
  };
  // A name proposed but not yet written is given up when another program has taken it.
  if (!FUnnamedWork.empty() && (FUnnamedReserved || !taken(FUnnamedWork))) return FUnnamedWork;
  const std::string folder = WorkFilesFolder();
  const std::string stamp = FromQString(QDateTime::currentDateTime().toString("yyyy-MM-dd HHmmss"));
  std::string name = folder + "Noname " + stamp + ".qel";
  for (int i = 2; taken(name); ++i) name = folder + "Noname " + stamp + " (" + std::to_string(i) + ").qel";
  FUnnamedWork = name;
  if (frmAutoSave) {
    frmAutoSave->ProjectNamed(name);
    frmAutoSave->ShowWorkFiles(name);
  }
  return name;
}

std::string TProjectKeeper::ReserveUnnamedWork() {
  if (FUnnamedReserved) return FUnnamedWork;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = UnnamedWorkName();
    if (ExistingDataFiles(name).empty()) {
      try {
        CreateFileBytes(name, ""); // new, or someone else's: then another name
        FUnnamedReserved = true;
        return name;
      } catch (const EInOutError& e) {
        if (e.ErrorCode != EEXIST) throw;
      }
    }
    FUnnamedWork.clear(); // taken meanwhile: the next name
    const std::string next = UnnamedWorkName();
    if (next == name) {
      const std::string base = name.substr(0, name.size() - 4);
      FUnnamedWork = base + " (" + std::to_string(attempt + 2) + ").qel";
    }
  }
  throw EInOutError(EEXIST, "No free name for the work not yet named in " + WorkFilesFolder());
}

std::string TProjectKeeper::AutoSaveName() { return IsUnnamed() ? UnnamedWorkName() : FProject->FileName; }

std::string TProjectKeeper::BackupFileName() {
  if (!frmAutoSave) return {};
  const std::string location = FromQString(frmAutoSave->edLocateBackupWorkFiles->text());
  if (location.empty()) return {};
  const std::string project = IsUnnamed() ? UnnamedWorkName() : FProject->FileName;
  return ExtractFilePath(location) + TContainer::BaseName(project) + " backup.qel";
}

std::string TProjectKeeper::BackupOf() const {
  return IsUnnamed() && !FUnnamedWork.empty() ? FUnnamedWork : FProject->FileName;
}

bool TProjectKeeper::BackupLocationAccepted(const std::string& location, const std::string& current) {
  if (location.empty()) return true;
  const std::string project = BackupOf();
  const std::string backup = ExtractFilePath(location) + TContainer::BaseName(project) + " backup.qel";
  if (SameDataFiles(backup, FProject->FileName)) {
    FMain.ShowMessage("A backup in " + backup + " would replace the open project's own data files. " +
                      "Please choose another backup location.");
    return false;
  }
  if (!current.empty() && ExtractFilePath(location) == ExtractFilePath(current)) return true; // the backups so far
  const std::vector<std::string> existing = ExistingDataFiles(backup);
  if (existing.empty()) return true;
  std::string text = "Each backup in " + ExtractFileName(backup) + " would replace data files of another project:\r";
  for (const std::string& file : existing) text += file + "\r";
  text += "Use this backup location?";
  return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

void TProjectKeeper::AddRecentFile(const std::string& FileName) {
  if (!FMain.adpMRU1) return;
  if (FMain.adpMRU1->AddFile(FileName)) {
    FRecentRefused = false;
  } else if (!FRecentRefused) {
    FRecentRefused = true;
    FMain.ShowMessage("The list of recent files (File > Reopen) could not be stored in the settings: " +
                      TRegistry::StoreFileName() + "\nIt was to begin with " + FileName);
  }
}

void TProjectKeeper::WriteLastProject() {
  if (FProject->FileName.empty()) FProject->FileName = IncludeTrailingPathDelimiter(GetCurrentDir()) + kUnnamed;
  TRegistry registry;
  if (registry.OpenKey(kQelKey, true)) registry.WriteString("LastProject", FProject->FileName);
}

// ---- the export

bool TProjectKeeper::Export(const std::string& base, const std::function<std::unique_ptr<TSearchExport>()>& build,
                            const std::function<void()>& step) {
  if (const std::string problem = TSearchExport::BaseProblem(ExtractFilePath(base), ExtractFileName(base));
      !problem.empty()) {
    FMain.ShowMessage(problem);
    return false;
  }
  const std::string target = TSearchExport::FileName(base, ".qel");
  std::string open = FProject->FileName;
  if (ExtractFilePath(open).empty()) open = FProject->Directory + open;
  if (SameDataFiles(open, target)) {
    FMain.ShowMessage("The export would replace the files of the open project. Please choose another file name.");
    return false;
  }
  // Another program's open project is refused before the question whether to replace it.
  try {
    RefuseIfOpenElsewhere({TKind::Export, target, false, {}});
  } catch (const std::exception& e) {
    Report({TKind::Export, target, false, {}}, e.what());
    return false;
  }
  if (TSearchExport::ProjectExists(base) &&
      MessageDlg("The project " + base + ".qel exists already. Do you want to replace it?", TMsgDlgType::mtConfirmation,
                 mbYesNo) != mrYes)
    return false;
  const bool written = Write({TKind::Export, target, false, [&](TWrite&) {
                               const std::unique_ptr<TSearchExport> exported = build();
                               const std::string note = exported->Write(base, step);
                               if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + target);
                             }});
  RunDueSaves(); // the ticks that came meanwhile
  return written;
}

} // namespace qel
