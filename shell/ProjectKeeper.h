#pragma once
// The keeper of the open project: it owns the project and is the only code that writes a
// project to disk. Every write (save, Save As, the save question, the autosave of named and
// of unnamed work, the backup, the search window's export) goes through Write, which
//  1. makes every window store its pending edits;
//  2. refuses a target another running QEL holds open (other than the open project itself)
//     and lets the model take the target's lock (it waits, then refuses naming the lock);
//  3. writes through the save journal (the model's save, or TSearchExport::Write);
//  4. reports a failure once, in one place, naming the file and what was being done.
// The main window asks it; it asks the main window only for its windows (pending edits,
// the progress window, the caption, the busy hold).
#include "model/Container.h"
#include "model/ProjectLock.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qel {

class TQELMain;
class TSearchExport;

class TProjectKeeper {
public:
  explicit TProjectKeeper(TQELMain& main);
  ~TProjectKeeper();
  TProjectKeeper(const TProjectKeeper&) = delete;
  TProjectKeeper& operator=(const TProjectKeeper&) = delete;

  // The open project (never null).
  TContainer* Project() const { return FProject.get(); }
  // Takes the next project; the old one goes (the main window has let its windows go).
  void Replace(std::unique_ptr<TContainer> next);
  std::unique_ptr<TContainer> NewProject(const std::string& fileName) const;
  // Whether the project has never been given a name.
  bool IsUnnamed() const;
  std::string PictureFolder() const;

  // ---- reading
  // Loads the project into the (fresh) open project; on failure reports it and starts a new
  // project in its place.
  void Load(const std::string& FileName);
  // Imports another project behind the open one's items (offsets as recorded by Import).
  void Import(const std::string& FileName);
  // Records the counts an import shifts the imported references by.
  void RecordImportOffsets();

  // ---- writing
  // Writes the project under its name or the given one; false (after telling the user).
  bool Save(const std::string& FileName, bool timed = false);
  // Copies every note's picture and logo that lies elsewhere into folder, and the notes refer
  // to the copies (see GatherNotePictures). The pictures a loaded project names outside its
  // folder wait for the user's answer, asked by the first save that is not timed. A line for
  // each file that could not be copied.
  std::vector<std::string> CopyNoteImages(const std::string& folder, bool timed);
  // The Save As dialog; true when the user chose a name (it is then the project's name).
  bool SaveAsDialog();
  // Save As: the dialog, then the save; the new name enters File > Reopen.
  bool SaveAs();
  // Offers to save a modified project; false when the user cancels or the save fails.
  bool QuerySave();
  // A backup under the name; name, folder and modified state stay.
  bool SaveBackup(const std::string& FileName);
  // The timers' writes. A tick during the other kind of save runs right after it; one during
  // its own kind is covered by it, one during a load is dropped. Nothing new: nothing written.
  void AutoSaveTick();
  void BackupTick();
  // Writes the search window's export at base (".qel" added): asks before replacing a
  // project, refuses the open project's own files and a project another QEL has open.
  // build runs once the windows have stored their edits. False after telling the user.
  bool Export(const std::string& base, const std::function<std::unique_ptr<TSearchExport>()>& build,
              const std::function<void()>& step);

  // ---- names
  // Where the timers keep an unnamed project's work (see ReserveUnnamedWork).
  std::string UnnamedWorkName();
  // Where the autosave writes the open project: its own name, or UnnamedWorkName.
  std::string AutoSaveName();
  // The backup of the open project: "<project> backup.qel" in the folder the autosave window
  // names (a stored location that names a file keeps its folder).
  std::string BackupFileName();
  // Whether a backup may go to the folder of the location (see BackupFileName): not onto the
  // open project's own data files, onto another project's only when the user agrees.
  bool BackupLocationAccepted(const std::string& location, const std::string& current);
  // The project whose name the backup takes: the open one, or its unnamed work's file.
  std::string BackupOf() const;
  // Adds the name to File > Reopen; a list that cannot be stored is reported once.
  void AddRecentFile(const std::string& FileName);
  void WriteLastProject();

  // True while a save or a backup runs (its error box included).
  bool Saving() const { return FSaving != TKind::None; }
  // An error box of the model: during a write it is told with the write's outcome, in one
  // message when the write fails.
  void ShowErrorBox(const std::string& text);

  int32_t ImportNoteOffset = 0;
  int32_t ImportSheetOffset = 0;
  int32_t ImportAttachmentOffset = 0;
  int32_t ImportRelationOffset = 0;
  int32_t ImportPositionOffset = 0;
  int32_t ImportLinkOffset = 0;

private:
  enum class TKind { None, Save, UnnamedWork, Backup, Export };
  struct TWrite {
    TKind Kind;
    std::string Target; // the project file written (the write may settle it)
    bool Timed;
    std::function<void(TWrite&)> Run;
  };
  // The one way to the disk (see the top of this file).
  bool Write(TWrite job);
  // Boxes: what the model said on the way (as "Error Creating Directory"), told first.
  void Report(const TWrite& job, const std::string& detail, const std::vector<std::string>& boxes = {});
  void ShowBox(const TWrite& job, const std::string& text);
  static std::string Doing(TKind kind);
  void RefuseIfOpenElsewhere(const TWrite& job) const;
  static void MakeFolder(const std::string& folder);
  // Creates the unnamed work's project file, new (a suffix when the name is taken), and
  // keeps its name: a work file this program did not create is never written.
  std::string ReserveUnnamedWork();
  void WriteAutoSave();
  void WriteTimedBackup();
  // The backup's write, without the due saves after it.
  bool WriteBackup(const std::string& FileName, bool timed);
  void RunDueSaves();
  bool HoldsProject(const std::string& target) const;
  void WroteProject(const std::string& target);
  bool MayReplaceDataFiles(const std::string& projectFile);
  std::vector<std::string> DataFileOwners(const std::string& projectFile) const;
  void HoldOpen(const std::string& fileName, bool tell);
  void SayIfReadOnly(const std::string& FileName);
  std::string ReadErrorDetail(const std::exception& error) const;
  void StartNew(const std::string& fileName);

  TQELMain& FMain;
  std::unique_ptr<TContainer> FProject;
  std::unique_ptr<TProjectLock> FOpenHold; // while the open project has a name
  TKind FSaving = TKind::None;
  std::optional<TWrite> FCurrent;  // the write under way, for the model's error boxes
  std::vector<std::string> FBoxes; // the model's error boxes during it
  bool FAutoSaveDue = false;
  bool FBackupDue = false;
  bool FLoading = false;
  // What the timers last wrote where: a fingerprint of the project's bytes by file name.
  std::map<std::string, size_t> FWritten;
  std::string FUnnamedWork;                                // the name proposed for the unnamed work
  bool FUnnamedReserved = false;                           // this program created that work file
  bool FChanged = false;                                   // changed by the user since it was made or opened
  std::set<std::pair<std::string, std::string>> FRefusals; // (name, text) shown for a save
  bool FRecentRefused = false;
};

} // namespace qel
