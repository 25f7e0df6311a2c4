// A note's picture and logo live with their project: saves copy them into the project's own
// folder, and the notes refer to the copies.
#include "ShellFixture.h"

#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "search/SearchExport.h"
#include "shell/AutoSave.h"
#include "shell/Main.h"
#include "windows/props/NoteProp.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qel::test {
namespace {

class ProjectPicturesTest : public ShellTest {
protected:
  static std::string Bitmap(const std::string& name, Qt::GlobalColor color) {
    std::filesystem::create_directories(ToNativePath(ExtractFilePath(name)));
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(color);
    image.save(ToQString(name), "BMP");
    return name;
  }
  TNotePrp* NoteWindow(TNoteItem* note) {
    auto* window = new TNotePrp(QELMain);
    window->Container = &Project();
    window->ShowNote(note, Project().RelationPool.get(), Project().LinkPool.get());
    return window;
  }
  // The picture files of a folder.
  static std::vector<std::string> Pictures(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ToNativePath(folder), error))
      if (entry.path().extension() == ".bmp") found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

// Fault: Load Image copied the picture into the folder of the project loaded last, which an
// unnamed project does not own; Save As then copied the pictures into that old folder again.
TEST_F(ProjectPicturesTest, APictureOfAProjectWithoutANameIsCopiedByItsFirstSave) {
  OpenProject({1, 1, 0, 0}, "theirs/Theirs.qel");
  Script.Answer(mrYes);
  QELMain->TB_NewClick();
  TNote record;
  record.Name = "Pictured";
  TNoteItem* note = Project().AddNote(record);
  TNotePrp* window = NoteWindow(note);
  const std::string sun = Bitmap(Root + "pictures/sun.bmp", Qt::yellow);
  const std::string logo = Bitmap(Root + "logos/sun.bmp", Qt::blue); // the same name, another picture
  Script.AnswerOpen(true, sun).AnswerOpen(true, logo);
  window->BTN_LoadImageClick();
  window->BTN_LoadLogoClick();
  EXPECT_EQ(note->Data.ImageFile, sun);
  EXPECT_EQ(note->Data.LogoFile, logo);
  EXPECT_FALSE(window->IM_Picture->isHidden());
  EXPECT_EQ(Pictures(Root + "theirs/"), std::vector<std::string>{});

  Script.AnswerSave(true, Root + "mine/Mine.qel");
  QELMain->TB_SaveClick();
  const std::string mine = Root + "mine/";
  EXPECT_EQ(note->Data.ImageFile, mine + "sun.bmp");
  EXPECT_EQ(note->Data.LogoFile, mine + "sun_2.bmp");
  EXPECT_EQ(ReadBytes(mine + "sun.bmp"), ReadBytes(sun));
  EXPECT_EQ(ReadBytes(mine + "sun_2.bmp"), ReadBytes(logo));
  EXPECT_EQ(Pictures(Root + "theirs/"), std::vector<std::string>{});
  EXPECT_FALSE(Project().IsModified());
  TContainer saved;
  saved.Load(mine + "Mine.qel");
  EXPECT_EQ(saved.GetNote(0)->Data.ImageFile, mine + "sun.bmp");
  EXPECT_EQ(saved.GetNote(0)->Data.LogoFile, mine + "sun_2.bmp");

  // Named now: a chosen picture is copied into the project's folder at once.
  const std::string moon = Bitmap(Root + "pictures/moon.bmp", Qt::white);
  Script.AnswerOpen(true, moon);
  window->BTN_LoadImageClick();
  EXPECT_EQ(note->Data.ImageFile, mine + "moon.bmp");
  delete window;
}

// Fault: pictures stayed wherever they had been chosen, so moving or deleting that folder lost
// them. Every save but a backup copies them into the saved project's folder: two pictures of
// one name get two names, a picture used twice is copied once, and a file there that holds the
// same picture is used as it is. The pictures a stored project names outside its folder are
// copied only once the user agreed: Save As asks, an autosave leaves them where they are.
TEST_F(ProjectPicturesTest, EverySaveTakesThePicturesIntoTheSavedProjectsFolder) {
  struct TCase {
    const char* How;
    bool Named;                          // a stored project, its pictures elsewhere
    std::function<std::string()> Folder; // where the save writes
    std::function<void()> Save;
    bool Takes; // false: the pictures stay where they are
  };
  const TCase cases[] = {
      {"Save As", true, [this] { return Root + "as/"; },
       [this] {
         Script.AnswerSave(true, Root + "as/Copy.qel").Answer(mrYes);
         QELMain->MI_FileSaveAsClick();
       },
       true},
      {"Save of a project without a name", false, [this] { return Root + "named/"; },
       [this] {
         Script.AnswerSave(true, Root + "named/Named.qel");
         QELMain->TB_SaveClick();
       },
       true},
      {"autosave of a stored project", true, [this] { return Root + "p/"; }, [] { QELMain->trAutoSaveTimer(); }, false},
      {"autosave without a name", false, [] { return WorkFilesFolder(); }, [] { QELMain->trAutoSaveTimer(); }, true},
      {"backup", true, [this] { return Root + "bk/"; },
       [this] {
         frmAutoSave->edLocateBackupWorkFiles->setText(ToQString(Root + "bk/Back.qel"));
         QELMain->trAutoSaveBackupTimer();
       },
       false},
  };
  const std::string sun = Bitmap(Root + "a/sun.bmp", Qt::yellow);
  const std::string blue = Bitmap(Root + "b/sun.bmp", Qt::blue);
  const std::string moon = Bitmap(Root + "c/moon.bmp", Qt::white);
  const std::string gone = Root + "gone.bmp";
  const std::vector<std::pair<std::string, std::string>> pictures = {{sun, blue}, {sun, ""}, {moon, ""}, {gone, ""}};
  int run = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    Program.reset();
    std::unique_ptr<TContainer> project = BuildProject({0, 1, 0, 0});
    TContainer* notes = project.get();
    if (!c.Named) {
      SetLastProject("");
      StartUp();
      notes = &Project();
    }
    for (const auto& [image, logo] : pictures) {
      TNote record;
      record.Name = "Note " + std::to_string(notes->NoteCount());
      record.ImageFile = image;
      record.LogoFile = logo;
      notes->AddNote(record);
    }
    if (c.Named) {
      const std::string name = Root + "p/Proj.qel";
      std::error_code ignored;
      std::filesystem::remove_all(ToNativePath(Root + "p/"), ignored);
      WriteProject(*project, name);
      SetLastProject(name);
      StartUp();
      // It loads and shows its pictures where they are.
      ASSERT_EQ(Project().GetNote(0)->Data.ImageFile, sun);
      TNotePrp* window = NoteWindow(Project().GetNote(0));
      EXPECT_FALSE(window->IM_Picture->isHidden());
      EXPECT_FALSE(window->IM_Logo->isHidden());
      delete window;
      Project().GetNote(3)->SetName("Changed " + std::to_string(run++));
    }
    // The folder holds the moon already, written long ago.
    const std::string folder = c.Folder();
    Bitmap(folder + "moon.bmp", Qt::white);
    const auto written = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(ToNativePath(folder + "moon.bmp"), written);
    Project().NotePool->Filtered = true; // a search that shows none of the notes
    c.Save();
    Project().NotePool->Filtered = false;
    const std::vector<std::pair<std::string, std::string>> expected =
        c.Takes ? std::vector<std::pair<std::string, std::string>>{{folder + "sun.bmp", folder + "sun_2.bmp"},
                                                                   {folder + "sun.bmp", ""},
                                                                   {folder + "moon.bmp", ""},
                                                                   {gone, ""}}
                : pictures;
    const std::string saved = c.Folder() == WorkFilesFolder() ? QELMain->UnnamedWorkName()
                              : c.Folder() == Root + "bk/"    ? Root + "bk/Proj backup.qel" // named after the project
                                                              : Project().FileName;
    TContainer back;
    back.Load(saved);
    ASSERT_EQ(back.NoteCount(), 4);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Project().GetNote(i)->Data.ImageFile, expected[i].first);
      EXPECT_EQ(Project().GetNote(i)->Data.LogoFile, expected[i].second);
      EXPECT_EQ(back.GetNote(i)->Data.ImageFile, expected[i].first);
      EXPECT_EQ(back.GetNote(i)->Data.LogoFile, expected[i].second);
    }
    EXPECT_EQ(Pictures(folder), c.Takes ? (std::vector<std::string>{"moon.bmp", "sun.bmp", "sun_2.bmp"})
                                        : std::vector<std::string>{"moon.bmp"});
    if (c.Takes) {
      EXPECT_EQ(ReadBytes(folder + "sun.bmp"), ReadBytes(sun));
      EXPECT_EQ(ReadBytes(folder + "sun_2.bmp"), ReadBytes(blue));
    }
    EXPECT_EQ(std::filesystem::last_write_time(ToNativePath(folder + "moon.bmp")), written);
    EXPECT_TRUE(Script.Shown.size() <= 2u); // the Save As dialog and the question at most
    Script.Shown.clear();
  }
}

// Fault: a picture that could not be copied was left behind without a word.
TEST_F(ProjectPicturesTest, APictureThatCannotBeCopiedIsNamedAfterTheUsersSave) {
  const std::string name = OpenProject({1, 1, 0, 0}, "p/Proj.qel");
  const std::string sun = Bitmap(Root + "a/sun.bmp", Qt::yellow);
  Project().GetNote(0)->SetImage(sun);
  FileOperationFault = [](std::string_view op, const std::string& file) {
    return op == "write" && file.ends_with("sun.bmp.saving");
  };
  QELMain->trAutoSaveTimer(); // a timer's save says nothing
  EXPECT_TRUE(Script.Shown.empty());
  Project().GetNote(0)->SetName("Changed");
  Script.Answer(mrOk);
  QELMain->TB_SaveClick();
  FileOperationFault = nullptr;
  ASSERT_EQ(Script.Shown.size(), 1u);
  EXPECT_NE(Script.Shown[0].Text.find("could not be copied"), std::string::npos) << Script.Shown[0].Text;
  EXPECT_NE(Script.Shown[0].Text.find(sun + ": "), std::string::npos) << Script.Shown[0].Text;
  EXPECT_EQ(Project().GetNote(0)->Data.ImageFile, sun);
  EXPECT_FALSE(Project().IsModified()); // the project itself was saved
  EXPECT_EQ(Pictures(Root + "p/"), std::vector<std::string>{});
  // The next save copies it.
  Project().GetNote(0)->SetName("Again");
  QELMain->TB_SaveClick();
  EXPECT_EQ(Project().GetNote(0)->Data.ImageFile, Root + "p/sun.bmp");
  TContainer saved;
  saved.Load(name);
  EXPECT_EQ(saved.GetNote(0)->Data.ImageFile, Root + "p/sun.bmp");
}

// What stands under a folder, links not followed: each entry's kind, mode, size, time and
// (when small) bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string line = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                       std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) line += " -> " + fs::read_symlink(it->path()).string();
    if (S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
      std::ifstream in(it->path(), std::ios::binary);
      line += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    state[fs::relative(it->path(), folder).string()] = line;
  }
  return state;
}

// Runs an action on this thread under a time limit: past it, the pipes are opened and closed
// again and again, which ends any open or read that waits on them, and the action counts as
// hung.
bool RunsInTime(const std::function<void()>& action, const std::vector<std::string>& pipes) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::atomic<bool> hung = false;
  std::thread watch([&] {
    std::unique_lock lock(mutex);
    if (done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) return;
    hung = true;
    while (!done.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished; }))
      for (const std::string& pipe : pipes) {
        const int fd = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
          [[maybe_unused]] const ssize_t n = ::write(fd, "x", 1);
          ::close(fd);
        }
      }
  });
  action();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  watch.join();
  return !hung;
}

// Fault: a project folder someone sent could make a save, an autosave, the export or Load Image
// write through its links, copy the user's private files into it, or hang on a pipe or a
// device. Each row crafts such a folder (p/, the project Proj.qel) beside the user's own files
// (outside/); every action then leaves outside/ as it was, ends in time, and the user's save
// and Load Image name the file they refused.
TEST_F(ProjectPicturesTest, AFolderFromAnyoneChangesNothingOutsideItAndHangsNothing) {
  enum TAction { Save = 1, Autosave = 2, Export = 4, LoadImage = 8 };
  struct TRow {
    const char* Holds;
    std::function<void(const std::string& p, const std::string& out)> Craft;
    std::string Stored; // a picture the stored project names
    std::string Chosen; // a picture the user chooses (a save: chosen before it)
    int SaidBy;         // the actions that must name Said
    std::string Said;
  };
  const auto link = [](const std::string& target, const std::string& at) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
  };
  const std::string p = Root + "p/", out = Root + "outside/";
  const TRow rows[] = {
      {"a link at the copy's temporary", [&](auto& p, auto&) { link("../outside/secret", p + "evil.bmp.saving"); }, "",
       out + "pics/evil.bmp", Save | LoadImage, "Please remove it: " + p + "evil.bmp.saving"},
      {"a dangling link at the copy's temporary",
       [&](auto& p, auto&) { link("../outside/autostart/evil.desktop", p + "evil.bmp.saving"); }, "",
       out + "pics/evil.bmp", Save | LoadImage, "Please remove it: " + p + "evil.bmp.saving"},
      {"a link at the copy's name", [&](auto& p, auto&) { link("../outside/secret", p + "evil.bmp"); }, "",
       out + "pics/evil.bmp", 0, ""},
      {"a stored picture in a subfolder linking to a private file",
       [&](auto& p, auto&) {
         std::filesystem::create_directories(p + "sub");
         link("../../outside/secret", p + "sub/key.bmp");
       },
       p + "sub/key.bmp", p + "sub/key.bmp", Save | LoadImage, "This is no picture QEL reads: " + p + "sub/key.bmp"},
      {"a pipe as a picture", [&](auto&, auto& out) { ASSERT_EQ(::mkfifo((out + "pipe.bmp").c_str(), 0600), 0); },
       out + "pipe.bmp", out + "pipe.bmp", Save | LoadImage,
       "This is no plain file (a pipe, a device or a socket), and QEL does not read it: " + out + "pipe.bmp"},
      {"a pipe at the copy's name", [&](auto& p, auto&) { ASSERT_EQ(::mkfifo((p + "evil.bmp").c_str(), 0600), 0); }, "",
       out + "pics/evil.bmp", 0, ""},
      {"a device as a picture",
       {},
       "/dev/zero",
       "/dev/zero",
       Save | LoadImage,
       "QEL reads no pictures under /proc, /sys or /dev: /dev/zero"},
      {"a huge sparse picture",
       [&](auto&, auto& out) {
         WriteFileBytes(out + "huge.bmp", "BM");
         std::filesystem::resize_file(out + "huge.bmp", kPictureLimit + 1);
       },
       "", out + "huge.bmp", Save | LoadImage, "The file is larger than QEL reads (256 MB): " + out + "huge.bmp"},
      {"a picture named as a save's journal", {}, "", out + "pics/Proj_Save.journal", 0, ""},
      {"a picture named as a save's temporary", {}, "", out + "pics/Proj_Not.dat.saving", 0, ""},
      {"a data file and the project file linking out",
       [&](auto& p, auto&) {
         std::filesystem::remove(p + "Proj_Att.dat");
         link("../outside/empty.cfg", p + "Proj_Att.dat");
         std::filesystem::rename(p + "Proj.qel", Root + "outside/settings.ini");
         link("../outside/settings.ini", p + "Proj.qel");
       },
       "", "", Save | Autosave | Export | LoadImage, p + "Proj_Att.dat -> " + out + "empty.cfg"},
      {"the export's names linking out",
       [&](auto& p, auto&) {
         link("../outside/secret", p + "Exp_Not.dat");
         link("../outside/autostart/made.qel", p + "Exp.qel");
       },
       "", "", 0, ""},
  };
  Script.OnFailure = nullptr; // the messages are read from Script.Shown
  for (const TRow& row : rows) {
    for (TAction action : {Save, Autosave, Export, LoadImage}) {
      SCOPED_TRACE(std::string(row.Holds) + ", action " + std::to_string(action));
      Program.reset();
      std::error_code ignored;
      std::filesystem::remove_all(ToNativePath(p), ignored);
      std::filesystem::remove_all(ToNativePath(out), ignored);
      std::filesystem::create_directories(ToNativePath(out + "autostart"));
      WriteFileBytes(out + "secret", "-----BEGIN PRIVATE KEY-----");
      ::chmod((out + "secret").c_str(), 0600);
      WriteFileBytes(out + "empty.cfg", "");
      Bitmap(out + "pics/evil.bmp", Qt::red);
      Bitmap(out + "pics/Proj_Save.journal", Qt::green);
      Bitmap(out + "pics/Proj_Not.dat.saving", Qt::blue);
      std::unique_ptr<TContainer> stored = BuildProject({2, 1, 0, 0});
      if (!row.Stored.empty()) stored->GetNote(1)->SetImage(row.Stored);
      WriteProject(*stored, p + "Proj.qel");
      if (row.Craft) row.Craft(p, out);
      std::vector<std::string> pipes;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(ToNativePath(Root)))
        if (entry.is_fifo()) pipes.push_back(entry.path().string());
      const auto before = Snapshot(out);
      Script.Shown.clear();
      Script.Failures.clear();
      EXPECT_TRUE(RunsInTime(
          [&] {
            SetLastProject(p + "Proj.qel");
            StartUp();
            TNoteItem* note = Project().GetNote(0);
            if (action == Save) {
              if (!row.Chosen.empty()) note->SetImage(row.Chosen);
              for (const char* name : {"Changed", "Changed again"}) {
                note->SetName(name);
                QELMain->TB_SaveClick();
              }
              if (!note->Data.ImageFile.empty()) {
                EXPECT_NE(EntryKind(note->Data.ImageFile), TEntryKind::None);
              }
            } else if (action == Autosave) {
              if (!row.Chosen.empty()) note->SetImage(row.Chosen);
              note->SetName("Changed");
              QELMain->trAutoSaveTimer();
            } else if (action == Export) {
              try {
                TSearchExport(Project(), true).Write(p + "Exp");
              } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
              }
            } else if (!row.Chosen.empty()) {
              TNotePrp* window = NoteWindow(note);
              Script.AnswerOpen(true, row.Chosen);
              window->BTN_LoadImageClick();
              delete window;
            }
          },
          pipes));
      EXPECT_EQ(Snapshot(out), before);
      std::string shown;
      for (const auto& box : Script.Shown)
        shown += box.Text + "\n";
      if (row.SaidBy & action) {
        EXPECT_NE(shown.find(row.Said), std::string::npos) << shown;
      }
      for (const char* stopped : {"journal", "error occurred"})
        EXPECT_EQ(shown.find(stopped), std::string::npos) << shown;
      EXPECT_EQ(Script.Pending(), 0u);
    }
  }
  Script.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
}

// Fault: every save copied whatever a received project's notes named outside its folder. Now
// the first save the user asks for lists those pictures with their folders and asks once; No
// leaves them where they are, and no autosave copies them before the answer. After Yes, a
// copy keeps its source's permissions.
TEST_F(ProjectPicturesTest, PicturesAReceivedProjectNamesOutsideItAreCopiedOnlyWhenTheUserAgrees) {
  for (const bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "Yes" : "No");
    Program.reset();
    std::error_code ignored;
    std::filesystem::remove_all(ToNativePath(Root + "p/"), ignored);
    const std::string photo = Bitmap(Root + "private/photo.bmp", Qt::red);
    ASSERT_EQ(::chmod(photo.c_str(), 0600), 0);
    const std::string inside = Bitmap(Root + "p/pics/own.bmp", Qt::blue);
    std::unique_ptr<TContainer> stored = BuildProject({3, 1, 0, 0});
    stored->GetNote(0)->SetImage(photo);
    stored->GetNote(1)->SetLogo(photo);
    stored->GetNote(2)->SetImage(inside);
    WriteProject(*stored, Root + "p/Proj.qel");
    SetLastProject(Root + "p/Proj.qel");
    StartUp();
    Project().GetNote(0)->SetName("Changed");
    QELMain->trAutoSaveTimer();
    EXPECT_TRUE(Script.Shown.empty());
    EXPECT_EQ(Pictures(Root + "p/"), std::vector<std::string>{});
    EXPECT_EQ(Project().GetNote(0)->Data.ImageFile, photo);

    Project().GetNote(0)->SetName("Changed again");
    Script.Answer(agree ? mrYes : mrNo);
    QELMain->TB_SaveClick();
    ASSERT_EQ(Script.Shown.size(), 1u);
    EXPECT_EQ(Script.Shown[0].Text, "The project names pictures outside its folder:\rphoto.bmp   in " + Root +
                                        "private/\rCopy them into the project's folder " + Root +
                                        "p/, so that they travel with it? No leaves them where they are.");
    const std::string expected = agree ? Root + "p/photo.bmp" : photo;
    EXPECT_EQ(Project().GetNote(0)->Data.ImageFile, expected);
    EXPECT_EQ(Project().GetNote(1)->Data.LogoFile, expected);
    EXPECT_EQ(Project().GetNote(2)->Data.ImageFile, inside); // travels with the project as it is
    EXPECT_EQ(Pictures(Root + "p/"), agree ? std::vector<std::string>{"photo.bmp"} : std::vector<std::string>{});
    if (agree) {
      struct stat st {};
      ASSERT_EQ(::stat((Root + "p/photo.bmp").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(ReadBytes(Root + "p/photo.bmp"), ReadBytes(photo));
    }
    // Asked once.
    Project().GetNote(0)->SetName("Changed once more");
    QELMain->TB_SaveClick();
    EXPECT_EQ(Script.Shown.size(), 1u);
    Script.Shown.clear();
  }
}

// Fault: a cancelled Save As copied the pictures into the project's folder all the same.
TEST_F(ProjectPicturesTest, ACancelledSaveAsCopiesNothing) {
  OpenProject({2, 1, 0, 1});
  const std::string face = Bitmap(Root + "pictures/face.bmp", Qt::red);
  Project().GetNote(1)->SetImage(face);
  Script.AnswerSave(false);
  EXPECT_FALSE(QELMain->SaveAsDialog());
  EXPECT_EQ(Pictures(Root + "p/"), std::vector<std::string>{});
  EXPECT_EQ(Project().GetNote(1)->Data.ImageFile, face);
}

} // namespace
} // namespace qel::test
