/*
 * Chooses and checks the names that work files are written under: the unnamed project's auto-save
 * file, its reservation on disk, and the timed backup and its location. It also keeps the
 * recent-files list and the last-project setting. FUnnamedWork caches the proposed unnamed name,
 * and FUnnamedReserved marks that this program has created that file. ReserveUnnamedWork clears
 * the cache so that UnnamedWorkName proposes a fresh name whenever one turns out to be taken.
 */
#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "AutoSave.h"
#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "adpMRU.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"

#include <QDateTime>
#include <QLineEdit>
#include <cerrno>

namespace qel {

std::string TProjectKeeper::UnnamedWorkName() {
  // A name counts as taken when its project file exists, whatever its case, or when any of its
  // data files exist.
  const auto taken = [](const std::string& name) {
    return FileExists(FindFileNoCase(name)) || !ExistingDataFiles(name).empty();
  };
  // A name proposed but not yet written is given up when another program has taken it.
  if (!FUnnamedWork.empty() && (FUnnamedReserved || !taken(FUnnamedWork))) return FUnnamedWork;
  const std::string folder = WorkFilesFolder();
  const std::string stamp = FromQString(QDateTime::currentDateTime().toString("yyyy-MM-dd HHmmss"));
  // The stamp is to the second, so two names made in the same second fall to the loop: "Noname
  // <stamp> (2).qel", then (3), and so on.
  std::string name = folder + "Noname " + stamp + ".qel";
  for (int i = 2; taken(name); ++i)
    name = folder + "Noname " + stamp + " (" + std::to_string(i) + ").qel";
  FUnnamedWork = name;
  if (frmAutoSave) {
    frmAutoSave->ProjectNamed(name);
    frmAutoSave->ShowWorkFiles(name);
  }
  return name;
}

std::string TProjectKeeper::ReserveUnnamedWork() {
  if (FUnnamedReserved) return FUnnamedWork;
  // Each failed attempt moves on to another name; after 1000 the reservation gives up.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = UnnamedWorkName();
    if (ExistingDataFiles(name).empty()) {
      try {
        CreateFileBytes(name, ""); // new, or someone else's: then another name
        FUnnamedReserved = true;
        return name;
      } catch (const EInOutError& e) {
        // Only an EEXIST failure leads to another name; any other error is thrown on to the
        // caller.
        if (e.ErrorCode != EEXIST) throw;
      }
    }
    FUnnamedWork.clear(); // taken meanwhile: the next name
    const std::string next = UnnamedWorkName();
    // When the fresh proposal equals the name that just failed, a counter is forced in its place:
    // attempt 0 turns "X.qel" into "X (2).qel" by cutting the four characters ".qel".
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
  // Only the folder part of the location field is used; the file is named after the project, e.g.
  // "<base> backup.qel".
  return ExtractFilePath(location) + TContainer::BaseName(project) + " backup.qel";
}

std::string TProjectKeeper::BackupOf() const {
  // Unlike BackupFileName, this makes no new unnamed name and falls back to the project's file
  // name when none has been proposed yet.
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
  // The folder that already holds this project's backups is accepted without asking.
  if (!current.empty() && ExtractFilePath(location) == ExtractFilePath(current)) return true; // the backups so far
  const std::vector<std::string> existing = ExistingDataFiles(backup);
  if (existing.empty()) return true;
  std::string text = "Each backup in " + ExtractFileName(backup) + " would replace data files of another project:\r";
  for (const std::string& file : existing)
    text += file + "\r";
  text += "Use this backup location?";
  return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

void TProjectKeeper::AddRecentFile(const std::string& FileName) {
  if (!FMain.adpMRU1) return;
  // The refusal message is shown once until a later add succeeds again.
  if (FMain.adpMRU1->AddFile(FileName)) {
    FRecentRefused = false;
  } else if (!FRecentRefused) {
    FRecentRefused = true;
    FMain.ShowMessage("The list of recent files (File > Reopen) could not be stored in the settings: " +
                      TRegistry::StoreFileName() + "\nIt was to begin with " + FileName);
  }
}

void TProjectKeeper::WriteLastProject() {
  // An empty name becomes Noname.qel in the current folder, and that name is stored as
  // LastProject.
  if (FProject->FileName.empty()) FProject->FileName = IncludeTrailingPathDelimiter(GetCurrentDir()) + kUnnamedProject;
  TRegistry registry;
  if (registry.OpenKey(kQelKey, true)) registry.WriteString("LastProject", FProject->FileName);
}

} // namespace qel
