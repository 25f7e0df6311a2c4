#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "platform/FileNames.h"

#include <functional>

namespace qel {
namespace {

// Tells two states of a project apart by the bytes its data files would get.
size_t ProjectFingerprint(const TContainer& project) {
  size_t print = project.Grid ? 1 : 0;
  for (const TPool* pool :
       std::initializer_list<const TPool*>{project.SheetPool.get(), project.NotePool.get(), project.RelationPool.get(),
                                           project.PosPool.get(), project.AttachPool.get(), project.LinkPool.get()})
    print = print * 1000003u ^ std::hash<std::string>{}(pool->SaveBytes());
  return print;
}

} // namespace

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
  if (WriteBackup(location, true)) WroteProject(location);
}

bool TProjectKeeper::HoldsProject(const std::string& target) const {
  const auto written = FWritten.find(target);
  return written != FWritten.end() && FileExists(target) && written->second == ProjectFingerprint(*FProject);
}

void TProjectKeeper::WroteProject(const std::string& target) { FWritten[target] = ProjectFingerprint(*FProject); }

} // namespace qel
