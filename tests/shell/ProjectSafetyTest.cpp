// What saves and autosaves may overwrite, and commands that arrive while a save runs.
#include "ShellFixture.h"

#include "model/ProjectLock.h"
#include "model/SaveJournal.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"
#include "shell/AutoSave.h"
#include "shell/Main.h"
#include "shell/ProjectFile.h"
#include "shell/adpMRU.h"
#include "windows/props/AttachmentProp.h"
#include "windows/props/NoteProp.h"
#include "windows/richedit/RichEditURL.h"
#include "windows/search/Search.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace qel::test {
namespace {

const std::string kLoadError = "An error occurred while loading. File may be of older version...";

class ProjectSafetyTest : public ShellTest {
protected:
  // The six data files' bytes, in the model's order.
  std::vector<std::string> DataBytes(const std::string& projectFile) {
    std::vector<std::string> bytes;
    for (const char* suffix : {"_Sht", "_Not", "_Rel", "_Pos", "_Att", "_Lnk"}) {
      const std::string name = FindFileNoCase(TContainer::DataFileName(projectFile, suffix));
      bytes.push_back(FileExists(name) ? ReadBytes(name) : "<missing>");
    }
    return bytes;
  }
  void SetBackup(const std::string& location) { frmAutoSave->edLocateBackupWorkFiles->setText(ToQString(location)); }
  std::string Backup() { return FromQString(frmAutoSave->edLocateBackupWorkFiles->text()); }
  static void ClearFolder(const std::string& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(ToNativePath(folder), ignored);
    CreateDir(folder);
  }
  // Every file of the folder with its bytes.
  static std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ToNativePath(folder)))
      files[entry.path().filename().string()] = ReadBytes(folder + entry.path().filename().string());
    return files;
  }
  static void RunPosted() {
    for (int i = 0; i < 5; ++i)
      QCoreApplication::processEvents();
  }
};

// Fault: "Plan.v2.qel" took its data-file names from "Plan" and silently replaced the data
// files of the project "Plan.qel"; the overwrite question only looked at the project file.
TEST_F(ProjectSafetyTest, SaveAsAsksBeforeReplacingAnotherProjectsDataFiles) {
  struct TCase {
    const char* Name; // chosen in the Save As dialog
    bool Asked;       // the data files exist and belong to no project the user agreed to replace
    int Answer;       // to the question
    bool Written;
  };
  const TCase cases[] = {
      {"Plan.v2.qel", true, mrNo, false},  {"Plan.v2.qel", true, mrYes, true},
      {"PLAN.old.qel", true, mrNo, false}, // the data files are found in any letter case
      {"Plan.qel", false, 0, true},        // the project file the dialog asked about
      {"Fresh.qel", false, 0, true},       {"Fresh.v2.qel", false, 0, true}, // no "Fresh" data files yet
  };
  const std::string mine = OpenProject({3, 1, 0, 1, "Mine"}, "mine/Mine.qel");
  Project().GetNote(0)->SetName("Changed");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ClearFolder(Root + "other/");
    auto other = BuildProject({2, 1, 0, 1, "Other"});
    WriteProject(*other, Root + "other/Plan.qel");
    const std::vector<std::string> before = DataBytes(Root + "other/Plan.qel");
    const std::string chosen = Root + "other/" + c.Name;
    Script.Shown.clear();
    Script.AnswerSave(true, chosen);
    if (c.Asked) Script.Answer(c.Answer);
    QELMain->MI_FileSaveAsClick();
    ASSERT_EQ(Script.Shown.size(), c.Asked ? 2u : 1u);
    if (c.Asked) {
      EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtConfirmation);
      EXPECT_NE(Script.Shown[1].Text.find(c.Name), std::string::npos) << Script.Shown[1].Text;
      EXPECT_NE(Script.Shown[1].Text.find(Root + "other/Plan_Not.dat"), std::string::npos) << Script.Shown[1].Text;
    }
    EXPECT_EQ(DataBytes(chosen) == before, !c.Written);
    EXPECT_EQ(Project().FileName, c.Written ? chosen : mine);
    if (c.Written) {
      TContainer back;
      back.Load(chosen);
      EXPECT_EQ(back.GetNote(0)->Data.Name, "Changed");
    }
    // Back to the first name for the next case.
    Project().FileName = mine;
    Project().GetNote(0)->SetName("Changed");
  }
}

// Fault: Save As "Mine.v2.qel" of the open "Mine.qel" silently wrote "Mine_*.dat": "Mine.qel"
// then opened the new state and its saved state was gone. Answering No writes nothing at all.
TEST_F(ProjectSafetyTest, SaveAsAsksBeforeReplacingTheOpenProjectsSavedStateUnderAnotherName) {
  struct TCase {
    const char* Open;   // the project file opened
    const char* Chosen; // in the Save As dialog
    const char* Owner;  // the project file named in the question; null: no question
    int Answer;
  };
  const TCase cases[] = {
      {"Mine.qel", "Mine.v2.qel", "Mine.qel", mrNo},
      {"Mine.qel", "Mine.v2.qel", "Mine.qel", mrYes},
      {"Mine.qel", "MINE.old.qel", "Mine.qel", mrNo},   // any letter case
      {"Mine.v2.qel", "Mine.qel", "Mine.v2.qel", mrNo}, // the dialog asked about Mine.qel only
      {"Mine.qel", "Mine.qel", nullptr, 0},             // its own name
      {"Mine.qel", "Yours.qel", nullptr, 0},
  };
  const std::string folder = Root + "mine/";
  const std::string picture = Root + "pictures/face.bmp";
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Open) + " as " + c.Chosen);
    Program.reset();
    ClearFolder(folder);
    auto saved = BuildProject({2, 1, 0, 1, "Saved"});
    WriteProject(*saved, folder + "Mine.qel");
    if (std::string(c.Open) != "Mine.qel") WriteProjectFile(folder + c.Open, true);
    SetLastProject(folder + c.Open);
    StartUp();
    ASSERT_EQ(Project().GetNote(0)->Data.Name, "Saved 1");
    CreateDir(Root + "pictures");
    WriteFileBytes(picture, "BM: a picture kept elsewhere");
    Project().GetNote(0)->SetImage(picture);
    Project().GetNote(0)->SetName("Changed");
    const std::map<std::string, std::string> before = FolderBytes(folder);
    Script.Shown.clear();
    Script.AnswerSave(true, folder + c.Chosen);
    if (c.Owner) Script.Answer(c.Answer);
    QELMain->MI_FileSaveAsClick();
    ASSERT_EQ(Script.Shown.size(), c.Owner ? 2u : 1u);
    const bool written = !c.Owner || c.Answer == mrYes;
    if (c.Owner) {
      const std::string& text = Script.Shown[1].Text;
      EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtConfirmation);
      EXPECT_NE(text.find("Saving as " + std::string(c.Chosen) + " would replace the data files of " + c.Owner + ":"),
                std::string::npos)
          << text;
      for (const char* suffix : {"_Sht", "_Not", "_Rel", "_Pos", "_Att", "_Lnk"})
        EXPECT_NE(text.find(folder + "Mine" + suffix + ".dat"), std::string::npos) << text;
    }
    if (written) {
      TContainer back;
      back.Load(folder + c.Chosen);
      EXPECT_EQ(back.GetNote(0)->Data.Name, "Changed");
      EXPECT_EQ(Project().FileName, folder + c.Chosen);
    } else {
      EXPECT_EQ(FolderBytes(folder), before); // no data file, project file or picture copy
      EXPECT_EQ(Project().FileName, folder + c.Open);
      EXPECT_TRUE(Project().IsModified());
    }
  }
}

// Fault: a backup location could be the open project itself (an empty location even became
// the last project), and one holding another project's data files was taken without a word.
// The backup is "<project> backup.qel" in the folder picked, never the project's own files.
TEST_F(ProjectSafetyTest, ABackupLocationOfTheOpenOrAnotherProjectIsRefusedOrAsked) {
  const std::string mine = OpenProject({2, 1, 0, 1}, "mine/Mine.qel");
  // Someone's project named as this project's backup would be.
  WriteProject(*BuildProject({1, 1, 0, 0, "Other"}), Root + "other/Mine backup.qel");
  const std::string before = Backup();
  struct TCase {
    std::string Location; // picked in the dialog
    int Answer;           // 0: no question
    std::string Taken;    // shown afterwards; empty: as before
  };
  const TCase cases[] = {
      {mine, 0, Root + "mine/Mine backup.qel"}, // beside the project, not over it
      {Root + "mine/Mine.copy.qel", 0, Root + "mine/Mine backup.qel"},
      {Root + "other/Other.qel", mrNo, ""},
      {Root + "other/Other.qel", mrYes, Root + "other/Mine backup.qel"},
      {Root + "fresh/Fresh backup.qel", 0, Root + "fresh/Mine backup.qel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Location);
    SetBackup(before);
    Script.Shown.clear();
    Script.AnswerSave(true, c.Location);
    if (c.Answer > 0) Script.Answer(c.Answer);
    frmAutoSave->btnLocateBackupWorkfilesClick();
    EXPECT_EQ(Backup(), c.Taken.empty() ? before : c.Taken);
    ASSERT_EQ(Script.Shown.size(), c.Answer ? 2u : 1u);
    if (c.Answer) {
      EXPECT_NE(Script.Shown[1].Text.find(Root + "other/Mine backup_Not.dat"), std::string::npos);
    }
  }
  // An empty location becomes the default one, never the project's own.
  frmAutoSave->edLocateBackupWorkFiles->clear();
  frmAutoSave->btnSetAutoSaveClick();
  EXPECT_EQ(Backup(), before);
  // A location stored earlier that is the project's own: the tick writes the project's backup
  // beside it and leaves the project's files alone.
  const std::vector<std::string> files = DataBytes(mine);
  SetBackup(mine);
  Project().GetNote(0)->SetName("Unsaved");
  Script.Shown.clear();
  QELMain->trAutoSaveBackupTimer();
  EXPECT_TRUE(Script.Shown.empty());
  EXPECT_EQ(DataBytes(mine), files);
  TContainer backup;
  backup.Load(Root + "mine/Mine backup.qel");
  EXPECT_EQ(backup.GetNote(0)->Data.Name, "Unsaved");
}

// Fault: a save processes messages while it shows its progress; a command delivered then ran
// inside it, and New, Open or Reopen freed the project the save was writing.
TEST_F(ProjectSafetyTest, ACommandDuringASaveRunsAfterIt) {
  struct TCase {
    const char* Command;
    std::function<void()> Answers; // its boxes' answers
    std::function<void()> Run;
    std::function<bool()> Ran;
  };
  const auto fileNamed = [this](const std::string& name) {
    return [this, name] { return Project().FileName == Root + name; };
  };
  const auto noAnswers = [] {};
  const TCase cases[] = {
      {"New", [this] { Script.Answer(mrYes); }, [] { QELMain->TB_NewClick(); },
       [this] { return Project().NoteCount() == 0; }},
      {"Open", [this] { Script.AnswerOpen(true, Root + "o/Other.qel"); }, [] { QELMain->TB_OpenClick(); },
       fileNamed("o/Other.qel")},
      {"Reopen", noAnswers, [] { QELMain->adpMRU1Click(nullptr, QELMain->adpMRU1->Files().front()); },
       fileNamed("o/Other.qel")},
      {"Save as", [this] { Script.AnswerSave(true, Root + "s/As.qel"); }, [] { QELMain->MI_FileSaveAsClick(); },
       fileNamed("s/As.qel")},
      {"Import", [this] { Script.AnswerOpen(true, Root + "o/Other.qel"); }, [] { QELMain->tbImportClick(); },
       [this] { return Project().NoteCount() == 5; }},
      {"New note", noAnswers, [] { QELMain->TB_NewNoteClick(); }, [this] { return Project().NoteCount() == 4; }},
      {"New on the tool bar", [this] { Script.Answer(mrYes); }, [] { QELMain->TB_new->trigger(); },
       [this] { return Project().NoteCount() == 0; }},
      {"Reopen in the menu", noAnswers, [] { QELMain->Reopen->actions().front()->trigger(); },
       fileNamed("o/Other.qel")},
      {"New sheet", noAnswers, [] { QELMain->TB_NewSheetClick(); }, [this] { return Project().SheetCount() == 2; }},
  };
  const std::string name = OpenProject({3, 1, 0, 1});
  WriteProject(*BuildProject({2, 1, 0, 0, "Other"}), Root + "o/Other.qel");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    QELMain->adpMRU1->AddFile(Root + "o/Other.qel");
    // Back to the project with its three notes, then one change for the save to write.
    if (Project().FileName != name || Project().NoteCount() != 3 || Project().SheetCount() != 1) {
      Project().SetModified(false);
      QELMain->adpMRU1Click(nullptr, name);
    }
    ASSERT_EQ(Project().FileName, name);
    Project().GetNote(0)->SetName("Saved");
    bool insideSave = false;
    QTimer::singleShot(0, QELMain, [&] {
      insideSave = QELMain->Saving();
      c.Run();
    });
    Script.Shown.clear();
    QELMain->TB_SaveClick();
    EXPECT_FALSE(c.Ran()) << "ran inside the save";
    EXPECT_TRUE(insideSave); // the command did arrive during the save
    TContainer saved;
    saved.Load(name);
    EXPECT_EQ(saved.NoteCount(), 3);
    EXPECT_EQ(saved.GetNote(0)->Data.Name, "Saved");
    c.Answers();
    RunPosted();
    EXPECT_TRUE(c.Ran()) << "never ran";
    EXPECT_FALSE(QELMain->Saving());
  }
}

// Fault: a timer tick inside the load error box saved the half-read project.
TEST_F(ProjectSafetyTest, ATickDuringALoadWritesNothing) {
  OpenProject({2, 1, 0, 1});
  const std::string broken = Root + "b/Broken.qel";
  WriteProject(*BuildProject({2, 1, 0, 1}), broken);
  WriteFileBytes(TContainer::DataFileName(broken, "_Pos"), "garbage\r\n");
  const std::vector<std::string> before = DataBytes(broken);
  SetBackup(Root + "bk/Back.qel");
  Script.AnswerOpen(true, broken).Answer(mrOk, [] {
    QELMain->trAutoSaveTimer();
    QELMain->trAutoSaveBackupTimer();
  });
  QELMain->TB_OpenClick();
  EXPECT_EQ(DataBytes(broken), before);
  EXPECT_FALSE(FileExists(Root + "work/Noname.qel"));
  EXPECT_FALSE(FileExists(Root + "bk/Back.qel"));
}

// Fault: the autosave of an unnamed project wrote "Noname.qel" and cleared the modified flag:
// New, Open or a damaged start then asked nothing, and the next ticks wrote the blank project
// over "Noname.qel" and its backup. A tick also wrote when nothing had changed.
TEST_F(ProjectSafetyTest, AnAutosaveOfAnUnnamedProjectKeepsItsWork) {
  enum TNext { New, Open, Start };
  for (TNext next : {New, Open, Start}) {
    SCOPED_TRACE(next);
    ClearFolder(Work);
    SetCurrentDir(Work);
    Program.reset();
    SetLastProject("");
    StartUp();
    SetBackup(Root + "bk/Noname backup.qel");
    ASSERT_EQ(Project().FileName, Work + "Noname.qel");
    TNote note;
    note.Name = "Work";
    Project().AddNote(note);
    // A backup tick during that autosave runs right after it.
    QTimer::singleShot(0, QELMain, [] { QELMain->trAutoSaveBackupTimer(); });
    QELMain->trAutoSaveTimer();
    ASSERT_FALSE(QELMain->adpMRU1->Files().empty()); // found again in the Reopen list
    const std::string kept = QELMain->adpMRU1->Files().front();
    // The backup is named after the work it holds.
    const std::string backup = Root + "bk/" + TContainer::BaseName(kept) + " backup.qel";
    EXPECT_TRUE(FileExists(TContainer::DataFileName(backup, "_Not")));
    {
      TRegistry settings; // already stored, for a program that ends without a word
      settings.OpenKey(kQelKey, false);
      EXPECT_EQ(settings.ReadString("MRU1"), kept);
    }
    EXPECT_EQ(ExtractFilePath(kept), WorkFilesFolder()); // not the current folder, nobody's project folder
    EXPECT_EQ(WorkFilesFolder(), Home + "Documents/QEL/");
    EXPECT_NE(kept, Work + "Noname.qel");
    EXPECT_FALSE(FileExists(Work + "Noname.qel"));
    EXPECT_EQ(Caption(), "QEL - Noname.qel");
    EXPECT_TRUE(Project().IsModified());
    TContainer copy;
    copy.Load(kept);
    ASSERT_EQ(copy.NoteCount(), 1);
    EXPECT_EQ(copy.GetNote(0)->Data.Name, "Work");
    // A tick with nothing new writes nothing.
    WriteFileBytes(TContainer::DataFileName(kept, "_Not"), "marker");
    WriteFileBytes(TContainer::DataFileName(backup, "_Not"), "backup marker");
    QELMain->trAutoSaveTimer();
    QELMain->trAutoSaveBackupTimer();
    EXPECT_EQ(ReadBytes(TContainer::DataFileName(kept, "_Not")), "marker");
    EXPECT_EQ(ReadBytes(TContainer::DataFileName(backup, "_Not")), "backup marker");
    WriteProject(copy, kept); // the work as the autosave left it
    const std::vector<std::string> keptBytes = DataBytes(kept);
    const std::vector<std::string> backupBytes = DataBytes(backup);
    const std::string broken = Root + "b/Broken.qel";
    WriteProject(*BuildProject({2, 1, 0, 1}), broken);
    WriteFileBytes(TContainer::DataFileName(broken, "_Pos"), "garbage\r\n");
    const std::string query = Work + "Noname.qel is modified. Save before closing?";
    Script.Shown.clear();
    if (next == New) {
      Script.Answer(mrYes).Answer(mrNo);
      QELMain->TB_NewClick();
      ASSERT_EQ(Script.Shown.size(), 2u);
      EXPECT_EQ(Script.Shown[1].Text, query);
    } else if (next == Open) {
      Script.Answer(mrNo).AnswerOpen(true, broken).Answer(mrOk);
      QELMain->TB_OpenClick();
      ASSERT_EQ(Script.Shown.size(), 3u);
      EXPECT_EQ(Script.Shown[0].Text, query);
      EXPECT_EQ(Script.Shown[2].Text.substr(0, kLoadError.size()), kLoadError);
    } else {
      // The program ends without a word (a crash); the next start meets a damaged last project.
      Program.reset();
      SetLastProject(broken);
      Script.Answer(mrOk);
      StartUp();
      EXPECT_NE(std::find(QELMain->adpMRU1->Files().begin(), QELMain->adpMRU1->Files().end(), kept),
                QELMain->adpMRU1->Files().end());
      SetBackup(Root + "bk/Noname backup.qel");
    }
    EXPECT_EQ(Project().NoteCount(), 0);
    // The blank project that takes its place overwrites nothing.
    QELMain->trAutoSaveTimer();
    QELMain->trAutoSaveBackupTimer();
    EXPECT_EQ(DataBytes(kept), keptBytes);
    EXPECT_EQ(DataBytes(backup), backupBytes);
    EXPECT_FALSE(FileExists(Work + "Noname.qel"));
    // Nor does its own work once it has some: it gets a name of its own.
    Project().AddNote(note);
    QELMain->trAutoSaveTimer();
    EXPECT_NE(QELMain->adpMRU1->Files().front(), kept);
    EXPECT_EQ(DataBytes(kept), keptBytes);
  }
}

// Every way that writes a project crossed with every guard. Fault: each guard reached only
// some of them (the export took no lock, stored no pending edit and ignored a leftover
// journal; two programs' unnamed work went into one file).
TEST_F(ProjectSafetyTest, EveryWritePathTakesEveryGuard) {
  enum TGuard { SavingElsewhere, OpenElsewhere, PendingEdit, LeftoverJournal, ReadOnly, FailingDisk, GuardCount };
  const char* guardNames[] = {"saving elsewhere", "open elsewhere", "pending edit",
                              "leftover journal", "read-only",      "failing disk"};
  // Refused: the target as it was and one message naming it. Elsewhere: the target as it was
  // (another program's work) and the work under a name of its own.
  enum TOutcome { W, R, E };
  struct TPath {
    const char* Name;
    std::function<std::string()> Open; // opens the project; the target
    std::function<void(int guard, const std::string& target)> Answers;
    std::function<void(const std::string& target)> Act;
    TOutcome Outcomes[GuardCount];
  };
  const std::string folder = Root + "t/";
  const std::string target = folder + "Target.qel";
  const auto other = [&](const std::string& name) {
    WriteProject(*BuildProject({2, 1, 0, 1, "Old"}), name);
    return name;
  };
  const auto none = [](int, const std::string&) {};
  const TPath paths[] = {
      {"Save",
       [&] {
         return OpenProject({2, 1, 0, 1}, "t/Target.qel");
       },
       none,
       [](const std::string&) { QELMain->TB_SaveClick(); },
       {R, W, W, W, R, R}},
      {"Save As",
       [&] {
         OpenProject({2, 1, 0, 1}, "src/Proj.qel");
         return other(target);
       },
       [this](int, const std::string& t) { Script.AnswerSave(true, t); },
       [](const std::string&) { QELMain->MI_FileSaveAsClick(); },
       {R, R, W, W, R, R}},
      {"save question",
       [&] {
         return OpenProject({2, 1, 0, 1}, "t/Target.qel");
       },
       [this](int, const std::string&) { Script.Answer(mrYes).Answer(mrYes); },
       [](const std::string&) { QELMain->TB_NewClick(); },
       {R, W, W, W, R, R}},
      {"autosave",
       [&] {
         return OpenProject({2, 1, 0, 1}, "t/Target.qel");
       },
       none,
       [](const std::string&) { QELMain->trAutoSaveTimer(); },
       {R, W, W, W, R, R}},
      {"autosave of unnamed work",
       [&] {
         SetLastProject("");
         StartUp();
         TNote note;
         note.Name = "Note 1";
         Project().AddNote(note);
         Project().SetModified(false);
         return QELMain->UnnamedWorkName();
       },
       none,
       [](const std::string&) { QELMain->trAutoSaveTimer(); },
       {E, E, W, E, E, R}},
      {"backup",
       [&] {
         OpenProject({2, 1, 0, 1}, "src/Proj.qel");
         SetBackup(folder + "Any.qel");
         return other(folder + "Proj backup.qel");
       },
       none,
       [](const std::string&) { QELMain->trAutoSaveBackupTimer(); },
       {R, R, W, W, R, R}},
      {"export",
       [&] {
         OpenProject({2, 1, 0, 1}, "src/Proj.qel");
         QELMain->ShowSearchWindow();
         frmSearch->SelectSearchKind(0);
         frmSearch->cbGlobalText1->setEditText("Note");
         frmSearch->btn_searchClick(); // the export runs this search again
         return other(target);
       },
       [this](int guard, const std::string&) {
         if (guard != OpenElsewhere) Script.Answer(mrYes); // refused before it asks to replace
       },
       [](const std::string& t) { frmSearch->ExportResults("ExBig", t.substr(0, t.size() - 4)); },
       {R, R, W, W, R, R}},
      {"import into",
       [&] {
         OpenProject({2, 1, 0, 1}, "src/Proj.qel");
         return other(target);
       },
       [this](int guard, const std::string& t) {
         if (guard == PendingEdit) Script.Answer(mrNo); // the save question
         Script.AnswerOpen(true, t);
       },
       [](const std::string&) { QELMain->tbImportClick(); },
       {R, W, W, W, W, R}},
  };
  TProjectLock::WaitLimit = std::chrono::milliseconds(100);
  for (const TPath& path : paths) {
    const bool import = std::string(path.Name) == "import into";
    for (int guard = 0; guard < GuardCount; ++guard) {
      SCOPED_TRACE(std::string(path.Name) + ", " + guardNames[guard]);
      Program.reset();
      ClearFolder(folder);
      ClearFolder(WorkFilesFolder());
      std::filesystem::create_directories(ToNativePath(WorkFilesFolder()));
      const std::string t = path.Open();
      const bool unnamed = ExtractFilePath(t) == WorkFilesFolder();
      // Another program's work file under the name the unnamed work would take.
      if (unnamed && guard != PendingEdit && guard != FailingDisk) other(t);
      std::unique_ptr<TProjectLock> elsewhere;
      if (guard == SavingElsewhere || guard == OpenElsewhere) {
        elsewhere = std::make_unique<TProjectLock>(t);
        bool open = false;
        ASSERT_TRUE(guard == SavingElsewhere ? elsewhere->LockAlone() : elsewhere->HoldOpen(open));
        // Another user's program made the lock file (a test run by root can say so).
        if (::getuid() == 0) {
          ASSERT_EQ(::chown(elsewhere->FileName().c_str(), 65534, 65534), 0);
        }
      }
      if (guard == LeftoverJournal && FileExists(t)) {
        // A save stopped after its journal: the temporaries hold the state on disk.
        std::vector<TJournalEntry> entries;
        for (std::string_view suffix : TContainer::DataSuffixes) {
          const std::string bytes = ReadBytes(FindFileNoCase(TContainer::DataFileName(t, suffix)));
          TFileReplacement(FindFileNoCase(TContainer::DataFileName(t, suffix))).Write(bytes);
          entries.push_back({std::string(suffix), bytes.size(), TSaveJournal::Checksum(bytes)});
        }
        TSaveJournal(t).Write(entries);
      }
      if (guard == ReadOnly && FileExists(t)) ::chmod(TContainer::DataFileName(t, "_Not").c_str(), 0444);
      // The pending edit is text typed into a note window, which nothing stores on its own.
      const std::string typed = "typedbutnotstored";
      const std::string written = "Changed Note";
      if (guard == PendingEdit) {
        TNotePrp* window = OpenNoteWindow();
        QTest::keyClicks(window->RichEditURL1, QString::fromStdString(typed));
        ASSERT_EQ(Project().GetNote(0)->Data.Text.find(typed), std::string::npos);
      } else if (!import) {
        Project().GetNote(0)->SetName(written);
      }
      const std::vector<std::string> before = DataBytes(t);
      const int notes = Project().NoteCount();
      const TOutcome outcome = path.Outcomes[guard];
      Script.Shown.clear();
      path.Answers(guard, t);
      // One message: the refusal, or what was put right of the interrupted save.
      const bool told = outcome == R || (guard == LeftoverJournal && outcome == W);
      if (told) Script.Answer(mrOk);
      const std::string faulted = ExtractFilePath(t);
      if (guard == FailingDisk)
        FileOperationFault = [&](std::string_view op, const std::string& name) {
          return (op == "write" || (import && op == "read")) && name.rfind(faulted, 0) == 0;
        };
      path.Act(t);
      FileOperationFault = nullptr;
      elsewhere.reset();
      ::chmod(TContainer::DataFileName(t, "_Not").c_str(), 0644);
      std::vector<std::string> messages;
      for (const auto& shown : Script.Shown)
        if (shown.Kind == TDialogKind::Message && shown.Type != TMsgDlgType::mtConfirmation)
          messages.push_back(shown.Text);
      EXPECT_EQ(messages.size(), told ? 1u : 0u) << (messages.empty() ? "" : messages[0]);
      Script.Shown.clear();
      if (messages.size() != (told ? 1u : 0u)) {
        for (int i = 0; i < 3 && Script.Pending(); ++i)
          MessageDlg("-", TMsgDlgType::mtInformation, mbOK);
        continue; // the answer for a box that never came is taken above
      }
      if (told) {
        EXPECT_NE(messages[0].find(ExtractFilePath(t)), std::string::npos) << messages[0];
      }
      if (outcome != W) {
        EXPECT_EQ(DataBytes(t), before);
      }
      if (outcome == R && guard == SavingElsewhere) {
        EXPECT_NE(messages[0].find("Another program is saving"), std::string::npos) << messages[0];
        if (::getuid() == 0 && !import) {
          EXPECT_NE(messages[0].find("The lock file belongs to the user "), std::string::npos) << messages[0];
        }
      }
      if (outcome == R && guard == OpenElsewhere) {
        EXPECT_NE(messages[0].find("has this project open: " + t), std::string::npos) << messages[0];
      }
      if (outcome == R && guard == ReadOnly) {
        EXPECT_NE(messages[0].find("read-only"), std::string::npos) << messages[0];
      }
      std::string result = t;
      if (outcome == E) {
        result = QELMain->adpMRU1->Files().front();
        EXPECT_NE(result, t);
      }
      if (import) {
        EXPECT_EQ(Project().NoteCount(), outcome == W ? notes + 2 : notes);
        if (guard == PendingEdit) {
          EXPECT_NE(Project().GetNote(0)->Data.Text.find(typed), std::string::npos);
        }
        continue;
      }
      if (outcome == R) continue;
      EXPECT_FALSE(FileExists(TSaveJournal(result).FileName()));
      TContainer back;
      back.Load(result);
      bool found = false;
      for (int i = 0; i < back.NoteCount(); ++i)
        found = found || (guard == PendingEdit ? back.GetNote(i)->Data.Text.find(typed) != std::string::npos
                                               : back.GetNote(i)->Data.Name == written);
      EXPECT_TRUE(found) << result;
    }
  }
  TProjectLock::WaitLimit = std::chrono::milliseconds(5000);
}

// A tree node that cannot take a new text, standing in for any failure while a window stores.
class TFailingTextNode : public INavTreeNode {
public:
  void SetText(const std::string&) override { throw std::runtime_error("the tree refused the name"); }
  void SetImageIndex(int, int) override {}
  void DeleteNode() override {}
};

// Fault: a store of a window's pending edits that failed said nothing, and the save went on as
// if it had been stored. Now it is told once, naming the window and the error; the save goes
// on, and the window keeps what was typed.
TEST_F(ProjectSafetyTest, AStoreThatFailsDuringASaveIsToldOnce) {
  const std::string name = OpenProject({2, 1, 0, 1}, "s/Proj.qel");
  TFailingTextNode failing;
  TTreeNodeRecord record;
  record.Item = Project().GetNote(0);
  record.Node = &failing;
  Project().NoteTreePool->AddNode(record);
  TNotePrp* window = OpenNoteWindow();
  window->ED_Caption->setText("Typed name");
  Project().GetNote(1)->SetName("Stored");
  Script.Shown.clear();
  Script.Answer(mrOk);
  QELMain->TB_SaveClick();
  std::vector<std::string> messages;
  for (const auto& shown : Script.Shown)
    if (shown.Kind == TDialogKind::Message) messages.push_back(shown.Text);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("could not be stored: the tree refused the name"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(FromQString(window->windowTitle())), std::string::npos) << messages[0];
  EXPECT_EQ(FromQString(window->ED_Caption->text()), "Typed name");
  TContainer saved;
  saved.Load(name);
  EXPECT_EQ(saved.GetNote(1)->Data.Name, "Stored");
  Project().ClearTreeNodes(); // the failing node is not the tree's own
  window->close();
  // An attachment window of its own: its failing store is told, and the save goes on.
  TAttachment data;
  data.Note = Project().GetNote(0);
  data.Caption = "Doc";
  TAttachItem* attachment = Project().AddAttachment(data);
  record.Item = attachment;
  Project().AttachTreePool->AddNode(record);
  auto* attachWindow = new TAttachPrp(QELMain, Qt::Window);
  attachWindow->Container = &Project();
  attachWindow->ShowItem(attachment);
  attachWindow->show();
  QCoreApplication::processEvents();
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  attachWindow->ED_Caption->setText("Typed caption");
  Script.Shown.clear();
  Script.Answer(mrOk);
  QELMain->TB_SaveClick();
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_NE(Script.Shown[0].Text.find("could not be stored: the tree refused the name"), std::string::npos)
      << Script.Shown[0].Text;
  EXPECT_FALSE(Project().IsModified()) << "the save went on";
  Project().ClearTreeNodes();
  attachWindow->close();
}

} // namespace
} // namespace qel::test
