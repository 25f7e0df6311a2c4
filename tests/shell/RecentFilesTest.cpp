// The recent-file list and its menu.
#include "ShellFixture.h"

#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"
#include "shell/Main.h"
#include "shell/adpMRU.h"

#include <QMenu>
#include <filesystem>
#include <functional>

namespace qel::test {
namespace {

class RecentFilesTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    Menu = std::make_unique<QMenu>();
    Other = Menu->addAction("kept");
  }
  // Builds a list tied to the fixture menu and to one registry path. A list built later in the
  // same test reads back what an earlier list stored, which the reload and restart checks rely on.
  std::unique_ptr<TadpMRU> MakeList() {
    auto list = std::make_unique<TadpMRU>();
    list->SetParentMenuItem(Menu.get());
    list->SetRegistryPath("\\Software\\Brask\\QEL");
    return list;
  }
  // Collects only the texts of the list's own TMRUMenuItem entries, in menu order, and skips the
  // "kept" action, so expectations compare captions the list made.
  QStringList Captions() {
    QStringList captions;
    for (QAction* action : Menu->actions())
      if (qobject_cast<TMRUMenuItem*>(action)) captions << action->text();
    return captions;
  }
  // Reads MRU1 to MRU6 straight from the settings and writes "-" where a value is absent. A gap in
  // the numbering and leftovers past the current count both show: after four adds the result ends
  // in two "-".
  std::vector<std::string> StoredValues() {
    TRegistry registry;
    registry.OpenKey(kQelKey, true);
    std::vector<std::string> values;
    for (int n = 1; n <= 6; ++n)
      values.push_back(registry.ValueExists("MRU" + std::to_string(n)) ? registry.ReadString("MRU" + std::to_string(n))
                                                                       : "-");
    return values;
  }
  std::unique_ptr<QMenu> Menu;
  QAction* Other;
};

// The inner scope destroys the first list before the stored values are checked, and a second list
// built afterwards must read the same order back.
TEST_F(RecentFilesTest, FiveAddsKeepTheFourNewestFirst) {
  {
    auto list = MakeList();
    for (const char* name : {"/a.qel", "/b.qel", "/c.qel", "/d.qel", "/e.qel"})
      list->AddFile(name);
    // Five adds with four kept: the oldest, "/a.qel", drops off and the rest appear newest first,
    // in the list and in the captions.
    EXPECT_EQ(list->Files(), (std::vector<std::string>{"/e.qel", "/d.qel", "/c.qel", "/b.qel"}));
    EXPECT_EQ(Captions(), (QStringList{"/e.qel", "/d.qel", "/c.qel", "/b.qel"}));
    // The foreign action must survive every rebuild of the list's entries.
    EXPECT_TRUE(Menu->actions().contains(Other));
  }
  EXPECT_EQ(StoredValues(), (std::vector<std::string>{"/e.qel", "/d.qel", "/c.qel", "/b.qel", "-", "-"}));
  auto again = MakeList();
  EXPECT_EQ(again->Files().front(), "/e.qel");
}

TEST_F(RecentFilesTest, NamesAreComparedExactly) {
  auto list = MakeList();
  list->AddFile("/p/Plan.qel");
  list->AddFile("/p/other.qel");
  // The two names differ only in case and count as separate entries. Adding "/p/Plan.qel" again
  // moves that exact name to the front and adds no duplicate.
  list->AddFile("/p/plan.qel"); // another file on this system
  EXPECT_EQ(list->Files(), (std::vector<std::string>{"/p/plan.qel", "/p/other.qel", "/p/Plan.qel"}));
  list->AddFile("/p/Plan.qel");
  EXPECT_EQ(list->Files(), (std::vector<std::string>{"/p/Plan.qel", "/p/plan.qel", "/p/other.qel"}));
}

TEST_F(RecentFilesTest, AnEmptyNameChangesNothing) {
  auto list = MakeList();
  list->AddFile("/a.qel");
  // The last action's pointer is kept, so the check below shows the menu was not rebuilt, not
  // merely that it shows the same text.
  QAction* entry = Menu->actions().last();
  list->AddFile("");
  EXPECT_EQ(list->Files().size(), 1u);
  EXPECT_EQ(Menu->actions().last(), entry); // not rebuilt
}

TEST_F(RecentFilesTest, AmpersandsShowAndTheClickPassesTheFullName) {
  auto list = MakeList();
  std::vector<std::string> clicked;
  // OnClick gets the list itself as sender and the name as it was added.
  list->OnClick = [&](QObject* sender, const std::string& name) {
    EXPECT_EQ(sender, list.get());
    clicked.push_back(name);
  };
  list->AddFile("/x/R&D.qel");
  list->AddFile("/y/Plan.qel");
  // Each "&" is doubled in the captions so the menu shows it instead of making a shortcut.
  EXPECT_EQ(Captions(), (QStringList{"/y/Plan.qel", "/x/R&&D.qel"}));
  // Without full paths the captions keep only the file name, in the same order.
  list->SetShowFullPath(false);
  EXPECT_EQ(Captions(), (QStringList{"Plan.qel", "R&&D.qel"}));
  // The last entry is the oldest, "/x/R&D.qel", and the click passes it with its single "&".
  Menu->actions().last()->trigger();
  EXPECT_EQ(clicked, std::vector<std::string>{"/x/R&D.qel"});
  // An action that is not one of the list's entries must not reach OnClick.
  list->ItemClick(Other); // not an entry of the list
  EXPECT_EQ(clicked.size(), 1u);
}

// Fault: a stored entry behind a gap in the numbers came back after every save.
TEST_F(RecentFilesTest, EveryOldEntryIsDeletedBeforeTheListIsStored) {
  {
    // Stores MRU1 and MRU3 with no MRU2, a list with a gap in its numbers.
    TRegistry registry;
    registry.OpenKey(kQelKey, true);
    registry.WriteString("MRU1", "/one.qel");
    registry.WriteString("MRU3", "/three.qel");
  }
  {
    auto list = MakeList();
    // Loading skips the gap and keeps the stored order.
    EXPECT_EQ(list->Files(), (std::vector<std::string>{"/one.qel", "/three.qel"}));
  }
  // Reading the list writes nothing.
  EXPECT_EQ(StoredValues(), (std::vector<std::string>{"/one.qel", "-", "/three.qel", "-", "-", "-"}));
  {
    auto list = MakeList();
    // One add rewrites the whole set from MRU1 on, so the new name takes MRU1 and the two old
    // entries close up behind it.
    list->AddFile("/new.qel");
  }
  EXPECT_EQ(StoredValues(), (std::vector<std::string>{"/new.qel", "/one.qel", "/three.qel", "-", "-", "-"}));
}

// Fault: the list was stored only when the program ended normally, so after a crash every
// project of that run was missing, and two programs overwrote each other's lists at the end.
TEST_F(RecentFilesTest, EveryChangeIsStoredAtOnceAndKeepsWhatAnotherProgramAdded) {
  auto first = MakeList();
  auto second = MakeList(); // another program, started at the same time
  // Each step changes one of the two lists on the same key and gives the full stored set expected
  // right after that step.
  struct TStep {
    TadpMRU* List;
    const char* Added; // null: the list keeps two entries
    std::vector<std::string> Stored;
  };
  // Each add merges with what the other list stored: the second list's "/b.qel" goes before the
  // first list's "/a.qel", and re-adding "/a.qel" through the second list moves it to the front
  // without a duplicate. Limiting the first list to two entries trims the stored set to "/a.qel",
  // "/c.qel".
  const TStep steps[] = {
      {first.get(), "/a.qel", {"/a.qel", "-", "-", "-", "-", "-"}},
      {second.get(), "/b.qel", {"/b.qel", "/a.qel", "-", "-", "-", "-"}},
      {first.get(), "/c.qel", {"/c.qel", "/b.qel", "/a.qel", "-", "-", "-"}},
      {second.get(), "/a.qel", {"/a.qel", "/c.qel", "/b.qel", "-", "-", "-"}},
      {first.get(), nullptr, {"/a.qel", "/c.qel", "-", "-", "-", "-"}},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Added ? step.Added : "two entries");
    if (step.Added)
      step.List->AddFile(step.Added);
    else
      step.List->SetMaxItems(2);
    EXPECT_EQ(StoredValues(), step.Stored); // while both programs still run
    std::vector<std::string> shown;
    for (const std::string& file : step.Stored)
      if (file != "-") shown.push_back(file);
    // The changed list's entries equal the stored ones without the "-" gaps, so each change also
    // takes in what the other list stored.
    EXPECT_EQ(step.List->Files(), shown);
  }
  // Ending a program writes nothing over what the other one stored.
  second->AddFile("/d.qel");
  // The second list's add puts "/d.qel" before the two stored entries; destroying the first list
  // afterwards must leave that set untouched.
  first.reset();
  EXPECT_EQ(StoredValues(), (std::vector<std::string>{"/d.qel", "/a.qel", "/c.qel", "-", "-", "-"}));
}

TEST_F(RecentFilesTest, MaxItemsRules) {
  auto list = MakeList();
  for (const char* name : {"/a", "/b", "/c"})
    list->AddFile(name);
  // A maximum of 0 is raised to 1. The three entries stay until the next add, which leaves only
  // "/d".
  list->SetMaxItems(0);
  EXPECT_EQ(list->MaxItems(), 1u);
  EXPECT_EQ(list->Files().size(), 3u); // trimmed by the next add
  list->AddFile("/d");
  EXPECT_EQ(list->Files(), std::vector<std::string>{"/d"});
  // A value above the int range is clamped to 2147483646.
  list->SetMaxItems(4000000000u);
  EXPECT_EQ(list->MaxItems(), 2147483646u);
  for (const char* name : {"/e", "/f"})
    list->AddFile(name);
  // With a maximum of 2 and the entries "/f", "/e", "/d", only the two newest remain.
  list->SetMaxItems(2);
  EXPECT_EQ(list->Files(), (std::vector<std::string>{"/f", "/e"}));
}

TEST_F(RecentFilesTest, OpenAddsTheProjectAndTheListSurvivesARestart) {
  auto saved = BuildProject({});
  const std::string name = Root + "p/Proj.qel";
  WriteProject(*saved, name);
  StartUp();
  EXPECT_FALSE(QELMain->Reopen->menuAction()->isEnabled()); // nothing to reopen yet
  Script.AnswerOpen(true, name);
  QELMain->TB_OpenClick();
  EXPECT_EQ(QELMain->adpMRU1->Files(), std::vector<std::string>{name});
  EXPECT_TRUE(QELMain->Reopen->menuAction()->isEnabled());
  // Destroying the program and building the windows again works as a restart, so the Reopen entry
  // can only come from the settings.
  Program.reset();
  CreateWindows();
  const QList<QAction*> entries = QELMain->Reopen->actions();
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(FromQString(entries[0]->text()), name);
  entries[0]->trigger();
  EXPECT_EQ(Project().FileName, name);
  EXPECT_EQ(Caption(), "QEL - Proj.qel");
}

// Fault: a project made with Save As never entered File > Reopen, which offered first the
// older unnamed autosave it came from.
TEST_F(RecentFilesTest, EverySaveUnderANewNameEntersReopenFirst) {
  // Each case saves the modified unnamed work under a new name by a different path through the
  // main window.
  struct TCase {
    const char* How;
    std::function<void(const std::string& name)> Save;
  };
  const TCase cases[] = {
      {"Save As",
       [this](const std::string& name) {
         Script.AnswerSave(true, name);
         QELMain->MI_FileSaveAsClick();
       }},
      {"Save",
       [this](const std::string& name) {
         Script.AnswerSave(true, name);
         QELMain->TB_SaveClick();
       }},
      {"save question",
       [this](const std::string& name) {
         // New first asks about the modified work; the queued answers accept, then the save dialog
         // supplies the name.
         Script.Answer(mrYes).Answer(mrYes).AnswerSave(true, name);
         QELMain->TB_NewClick();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    Program.reset();
    // Clearing the last project makes every case start from the unnamed project.
    SetLastProject("");
    StartUp();
    Project().AddNote(TNote());
    // Running the autosave handler puts the unnamed work's file into the list, so the saved name
    // must land before it.
    QELMain->trAutoSaveTimer(); // the unnamed work enters the list
    const std::string work = QELMain->adpMRU1->Files().front();
    const std::string name = Root + "saved/" + c.How + ".qel";
    c.Save(name);
    ASSERT_GE(QELMain->adpMRU1->Files().size(), 2u);
    EXPECT_EQ(QELMain->adpMRU1->Files()[0], name);
    EXPECT_EQ(QELMain->adpMRU1->Files()[1], work);
    EXPECT_EQ(FromQString(QELMain->Reopen->actions().front()->text()), name);
  }
}

// Fault: a list that could not be stored (the settings file unwritable) said nothing.
TEST_F(RecentFilesTest, AListThatCannotBeStoredIsReportedOnce) {
  StartUp();
  // The settings file is replaced by a folder of the same name, so storing the list fails.
  const std::string settings = TRegistry::StoreFileName();
  std::filesystem::remove(ToNativePath(settings));
  // A folder where the file belongs: nothing can be written there.
  ASSERT_TRUE(std::filesystem::create_directories(ToNativePath(settings))) << settings;
  const std::string first = Root + "a/One.qel", second = Root + "a/Two.qel";
  WriteProject(*BuildProject({}), first);
  WriteProject(*BuildProject({}), second);
  // Answers are used in order: the first open dialog, OK for the storing error, then the second
  // open dialog. A second error box would use up the open answer, and the count below would fail.
  Script.AnswerOpen(true, first).Answer(mrOk).AnswerOpen(true, second);
  QELMain->TB_OpenClick();
  QELMain->TB_OpenClick();
  ASSERT_EQ(Script.Shown.size(), 3u);
  EXPECT_NE(Script.Shown[1].Text.find("could not be stored"), std::string::npos) << Script.Shown[1].Text;
  EXPECT_NE(Script.Shown[1].Text.find(settings), std::string::npos) << Script.Shown[1].Text;
  // The storing failure does not stop the second project from opening.
  EXPECT_EQ(Project().FileName, second);
}

} // namespace
} // namespace qel::test
