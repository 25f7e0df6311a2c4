#include "ProjectKeeper.h"
#include "ProjectKeeperParts.h"

#include "Main.h"
#include "ProjectFile.h"
#include "SaveLoad.h"
#include "model/NotePictures.h"
#include "platform/FileNames.h"
#include "platform/qt/Dialogs.h"
#include "windows/nav/Navigator.h"

#include <algorithm>

namespace qel {

std::vector<std::string> TProjectKeeper::CopyNoteImages(const std::string& folder, bool timed) {
  // Pictures that a loaded project names outside its folder are copied only once the user
  // agrees; the first save the user asks for asks, and no timed save copies them before.
  using TAnswer = TContainer::TForeignAnswer;
  if (!timed && FProject->ForeignPicturesAnswer == TAnswer::Unasked) {
    const std::vector<std::string> files = ForeignPicturesToCopy(*FProject, folder);
    if (!files.empty()) {
      std::string text = "The project names pictures outside its folder:";
      for (const std::string& file : files)
        text += "\r" + ExtractFileName(file) + "   in " + ExtractFilePath(file);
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
    for (const std::string& line : notCopied)
      text += "\n" + line;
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
  if (chosen && MayReplaceDataFiles(dialog.FileName))
    FProject->FileName = dialog.FileName;
  else
    chosen = false;
  for (TNavForm* navigator : FMain.ChildWindows<TNavForm>())
    navigator->RefreshProject(FProject.get(), false);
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
  const int answer =
      MessageDlg(FProject->FileName + " is modified. Save before closing?", TMsgDlgType::mtConfirmation, mbYesNoCancel);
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
  for (const std::string& file : existing)
    text += file + "\r";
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
  const bool saved = WriteBackup(FileName, false);
  RunDueSaves();
  return saved;
}

bool TProjectKeeper::WriteBackup(const std::string& FileName, bool timed) {
  return Write({TKind::Backup, FileName, timed, [this](TWrite& job) {
                  MakeFolder(ExtractFilePath(job.Target));
                  // The project file makes the backup a project that File > Open shows; a
                  // backup refers to the project's own pictures.
                  const std::string note =
                      FProject->SaveDataFiles(job.Target, [&] { WriteProjectFile(job.Target, FProject->Grid); });
                  if (!note.empty()) FMain.ShowMessage(note + "\nFile: " + job.Target);
                }});
}

} // namespace qel
