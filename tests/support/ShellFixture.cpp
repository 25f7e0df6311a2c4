/*
 * Builds test projects in memory and on disk, and runs the set-up and tear-down of the shell
 * tests. BuildProject fills a container, and WriteProject saves it with its project file.
 * OpenProject chains both, records the file as the last project and starts the windows. SetUp
 * points the current folder, HOME, XDG_CONFIG_HOME and the settings store into a temporary folder,
 * keeping the old environment values, which TearDown puts back after releasing the program.
 * Scripted-dialog failures become test failures, and any answer left unused fails the test at
 * tear-down.
 */
#include "ShellFixture.h"

#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/Registry.h"
#include "shell/Main.h"
#include "shell/ProjectFile.h"
#include "shell/QELStart.h"
#include "windows/props/NoteProp.h"

#include <QApplication>

namespace qel::test {

std::unique_ptr<TContainer> BuildProject(const TProjectShape& shape) {
  auto project = std::make_unique<TContainer>();
  // Relations are added first, so GetRelation(i % 3) in the link loop finds all three of them.
  for (const char* name : {"leads to", "consists of", "assumes"}) {
    TRelation relation;
    relation.Name = name;
    project->AddRelation(relation);
  }
  for (int i = 0; i < shape.Sheets; ++i) {
    TSheet sheet;
    sheet.Name = "Sheet " + std::to_string(i + 1);
    project->AddSheet(sheet);
  }
  for (int i = 0; i < shape.Notes; ++i) {
    TNote note;
    note.Name = shape.NotePrefix + " " + std::to_string(i + 1);
    TNoteItem* item = project->AddNote(note);
    // Each note goes on at most the first two sheets, at x = 10 * i and y = 20; note 3, for
    // example, lies at (30, 20).
    for (int s = 0; s < std::min(shape.Sheets, 2); ++s)
      project->PlaceNote(item, project->GetSheet(s), 10 * i, 20);
  }
  // Link i runs from note i to note i + 1, wrapping at Notes, with relation i % 3 and on the first
  // sheet; with 2 notes and 3 links that gives 0 to 1, 1 to 0, then 0 to 1 again.
  for (int i = 0; i < shape.Links; ++i)
    project->NewLink(project->GetNote(i % shape.Notes), project->GetNote((i + 1) % shape.Notes),
                     project->GetRelation(i % 3), project->GetSheet(0));
  for (int i = 0; i < shape.Attachments; ++i) {
    TAttachment attachment;
    attachment.Note = project->GetNote(0);
    attachment.Caption = "Attachment " + std::to_string(i + 1);
    project->AddAttachment(attachment);
  }
  return project;
}

void WriteProject(TContainer& project, const std::string& fileName, bool grid) {
  CreateDir(ExtractFilePath(fileName));
  project.SaveDataFiles(fileName);
  WriteProjectFile(fileName, grid);
}

std::string ReadBytes(const std::string& fileName) { return ReadFileBytes(fileName); }

std::vector<std::string> RelationNames(const TContainer& project) {
  std::vector<std::string> names;
  for (int i = 0; i < project.RelationCount(); ++i)
    names.push_back(project.GetRelation(i)->Data.Name);
  return names;
}

void ShellTest::SetUp() {
  EnsureApplication();
  ASSERT_TRUE(Temp.isValid());
  FOldDir = GetCurrentDir();
  Root = IncludeTrailingPathDelimiter(FromQString(Temp.path()));
  Work = Root + "work/";
  ASSERT_TRUE(CreateDir(Work));
  ASSERT_TRUE(SetCurrentDir(Work));
  // The user's documents (work files, default backups) lie in the temporary folder too.
  Home = Root + "home/";
  ASSERT_TRUE(CreateDir(Home));
  // The old value, or its absence, is kept for each variable so TearDown can restore it or unset
  // it.
  for (auto [name, value] : {std::pair{"HOME", Home}, {"XDG_CONFIG_HOME", Home + ".config"}}) {
    FOldEnvironment.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    qputenv(name, QByteArray::fromStdString(value));
  }
  TRegistry::SetStorageFolder(Root + "settings");
  TStartForm::TickInterval = 1;
  AddOnLoad = false;
  Script.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
}

void ShellTest::TearDown() {
  // The program and its windows are released before the current folder and the environment are put
  // back.
  Program.reset();
  SetCurrentDir(FOldDir);
  for (const auto& [name, value] : FOldEnvironment)
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  FOldEnvironment.clear();
  EXPECT_EQ(Script.Pending(), 0u) << "answers left unused";
}

void ShellTest::CreateWindows() { Program = std::make_unique<TProgram>(); }

void ShellTest::StartUp() {
  CreateWindows();
  QELMain->FormShow();
}

std::string ShellTest::OpenProject(const TProjectShape& shape, const std::string& name) {
  auto saved = BuildProject(shape);
  const std::string fileName = Root + name;
  WriteProject(*saved, fileName);
  // The file is recorded as the last project before StartUp creates the windows.
  SetLastProject(fileName);
  StartUp();
  return fileName;
}

void ShellTest::SetLastProject(const std::string& fileName) {
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kQelKey, true));
  registry.WriteString("LastProject", fileName);
}

std::string ShellTest::LastProject() {
  TRegistry registry;
  registry.OpenKey(kQelKey, true);
  return registry.ReadString("LastProject");
}

TContainer& ShellTest::Project() { return *QELMain->Container(); }

std::string ShellTest::Caption() { return FromQString(QELMain->windowTitle()); }

TNotePrp* ShellTest::OpenNoteWindow(int note) {
  auto* window = new TNotePrp(QELMain, Qt::Window);
  window->Container = &Project();
  window->ShowNote(Project().GetNote(note), Project().RelationPool.get(), Project().LinkPool.get());
  window->show();
  QELMain->NewNoteWindow = window;
  // Events are processed first, so the window is shown before any focus it took is cleared.
  QCoreApplication::processEvents();
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  return window;
}

} // namespace qel::test
