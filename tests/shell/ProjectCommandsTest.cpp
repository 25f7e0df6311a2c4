// The project commands: new, open, reopen, save, save as, import, and the project file.
#include "ShellFixture.h"

#include "platform/FileNames.h"
#include "shell/Main.h"
#include "shell/ProjectFile.h"
#include "windows/nav/Navigator.h"

#include <QTreeWidget>

namespace qel::test {
namespace {

// The record counts a save writes for a project of the default shape.
const std::string kShapeCounts =
    "[Records]\r\nSheets=1\r\nNotes=2\r\nRelationTypes=3\r\nPositions=2\r\nAttachments=1\r\nLinks=1\r\n";

const std::string kRenameOffer =
    "You have put notes on a New Sheet without changing the name of the Sheet.\rDo you want to rename it now?";

// Fixture for the project command tests, adding a helper that builds sheets in the currently open
// project.
class ProjectCommandsTest : public ShellTest {
protected:
  // Adds a sheet with the given name to the open project and, when withNote is set, also adds one
  // default note and assigns it to that sheet; returns the new sheet item.
  TSheetItem* AddSheet(const std::string& name, bool withNote) {
    TSheet record;
    record.Name = name;
    TSheetItem* sheet = Project().AddSheet(record);
    if (withNote) Project().AssignNoteToSheet(Project().AddNote(TNote()), sheet);
    return sheet;
  }
};

// The first run answers No, and the project's file name must stay the same. The second run answers
// Yes, and the project must be swapped for a fresh Noname.qel with the three default relation
// types and no notes, and the navigator must point at it.
TEST_F(ProjectCommandsTest, NewAsksFirstAndAnythingButYesKeepsTheProject) {
  const std::string name = OpenProject({});
  Script.Answer(mrNo);
  QELMain->TB_NewClick();
  EXPECT_EQ(Project().FileName, name);
  Script.Answer(mrYes);
  QELMain->TB_NewClick();
  ASSERT_EQ(Script.Shown.size(), 2u);
  EXPECT_EQ(Script.Shown[1].Text, "Are you sure you want to start a new project ?");
  EXPECT_EQ(Script.Shown[1].Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(Script.Shown[1].Buttons, mbYesNo);
  EXPECT_EQ(Project().FileName, "Noname.qel");
  EXPECT_EQ(Caption(), "QEL - Noname.qel");
  EXPECT_EQ(RelationNames(Project()), (std::vector<std::string>{"leads to", "consists of", "assumes"}));
  EXPECT_EQ(Project().NoteCount(), 0);
  EXPECT_EQ(NavForm->Container, &Project());
}

// Each case opens its own project in a directory named after the answer code, so earlier cases
// leave no files behind. Program.reset() tears the program down so the next case starts clean.
TEST_F(ProjectCommandsTest, SaveQuestionAnswers) {
  struct TCase {
    int Answer;
    bool Saved;
    bool Replaced;
  };
  for (TCase c : {TCase{mrYes, true, true}, TCase{mrNo, false, true}, TCase{mrCancel, false, false}}) {
    const std::string name = OpenProject({}, "p" + std::to_string(c.Answer) + "/Proj.qel");
    Project().GetNote(0)->SetName("Changed");
    // Answers are taken in order: Yes goes to the new-project confirmation, then the case's answer
    // goes to the save query.
    Script.Answer(mrYes).Answer(c.Answer);
    QELMain->TB_NewClick();
    const auto& query = Script.Shown.back();
    EXPECT_EQ(query.Text, name + " is modified. Save before closing?");
    EXPECT_EQ(query.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(query.Buttons, mbYesNoCancel);
    // Whether the save ran is judged by the note data file containing the changed name. Cancel
    // must also keep the old project open.
    EXPECT_EQ(ReadBytes(TContainer::DataFileName(name, "_Not")).find("Changed") != std::string::npos, c.Saved);
    EXPECT_EQ(Project().FileName != name, c.Replaced) << c.Answer;
    Program.reset();
  }
}

// The default project shape is opened, so the file must show Grid=Yes and the counts in
// kShapeCounts. No dialog may appear because the project already has a name.
TEST_F(ProjectCommandsTest, SaveWritesTheProjectFileAndDataFiles) {
  const std::string name = OpenProject({});
  Project().GetNote(0)->SetName("Renamed");
  QELMain->TB_SaveClick();
  // With the data files' record counts, which a load checks.
  EXPECT_EQ(ReadBytes(name), "[QEL]\r\nVersion=6.0\r\n[DEFAULTS]\r\nGrid=Yes\r\n" + kShapeCounts);
  EXPECT_NE(ReadBytes(TContainer::DataFileName(name, "_Not")).find("Renamed"), std::string::npos);
  EXPECT_FALSE(Project().IsModified());
  EXPECT_EQ(LastProject(), name);
  EXPECT_TRUE(Script.Shown.empty());
}

// The first save dialog is refused, so no file may appear under Work. The second dialog returns a
// path, and the project must take that name and write the project file plus data files such as
// Plan_Rel.dat beside it.
TEST_F(ProjectCommandsTest, SaveOfAnUnnamedProjectGoesThroughSaveAs) {
  StartUp();
  Script.AnswerSave(false);
  QELMain->TB_SaveClick();
  ASSERT_EQ(Script.Shown.size(), 1u);
  // The dialog's initial directory has no trailing slash, while Work ends with one.
  EXPECT_EQ(Script.Shown[0].File.InitialDir + "/", Work);
  EXPECT_EQ(Script.Shown[0].File.FileName, "Noname.qel");
  EXPECT_EQ(Script.Shown[0].File.Filter, "QEL Projects (*.qel)|*.qel|All Files (*.*)|*.*");
  EXPECT_EQ(Script.Shown[0].File.DefaultExt, "qel");
  EXPECT_FALSE(FileExists(Work + "Noname.qel"));

  const std::string chosen = Root + "named/Plan.qel";
  CreateDir(Root + "named");
  Script.AnswerSave(true, chosen);
  QELMain->TB_SaveClick();
  EXPECT_EQ(Project().FileName, chosen);
  EXPECT_EQ(Caption(), "QEL - Plan.qel");
  EXPECT_EQ(ReadBytes(chosen), "[QEL]\r\nVersion=6.0\r\n[DEFAULTS]\r\nGrid=No\r\n[Records]\r\nSheets=0\r\nNotes=0\r\n"
                               "RelationTypes=3\r\nPositions=0\r\nAttachments=0\r\nLinks=0\r\n");
  EXPECT_TRUE(FileExists(Root + "named/Plan_Rel.dat"));
  EXPECT_EQ(LastProject(), chosen);
}

// Only the second sheet is exactly "New Sheet" and holds a note. The others are near misses: an
// empty sheet, a name with a trailing space, and a lowercase name.
TEST_F(ProjectCommandsTest, RenameOfferForSheetsStillCalledNewSheet) {
  struct TCase {
    int Offer;
    bool AcceptInput;
    std::string Expected; // name of the offered sheet afterwards
    bool Saved;
  };
  const TCase cases[] = {{mrYes, true, "Ideas", true},
                         {mrYes, false, "New Sheet", true}, // Cancel in the input box keeps the name
                         {mrNo, false, "New Sheet", true},
                         {mrCancel, false, "New Sheet", false}};
  int run = 0;
  for (const TCase& c : cases) {
    const std::string name = OpenProject({}, "r" + std::to_string(run++) + "/Proj.qel");
    AddSheet("New Sheet", false);
    TSheetItem* offered = AddSheet("New Sheet", true);
    AddSheet("New Sheet ", true);
    AddSheet("new sheet", true);
    // The project file is deleted first so that FileExists afterwards shows whether this save
    // wrote it.
    DeleteFile(name);
    Script.Answer(c.Offer);
    // An input answer is queued only when the offer is accepted. AcceptInput false stands for
    // Cancel in the input box.
    if (c.Offer == mrYes) Script.AnswerInput(c.AcceptInput, "Ideas");
    QELMain->TB_SaveClick();
    EXPECT_EQ(Script.Shown[0].Text, kRenameOffer);
    EXPECT_EQ(Script.Shown[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Script.Shown[0].Buttons, mbYesNoCancel);
    if (c.Offer == mrYes) {
      // The input box's default value is "New sheet" with a lowercase s, unlike the sheet name.
      EXPECT_EQ(Script.Shown[1].Caption, "New sheet name?");
      EXPECT_EQ(Script.Shown[1].Text, "Prompt");
      EXPECT_EQ(Script.Shown[1].Value, "New sheet");
    }
    EXPECT_EQ(offered->Data.Name, c.Expected);
    EXPECT_EQ(FileExists(name), c.Saved);
    EXPECT_EQ(Project().IsModified(), !c.Saved);
    Script.Shown.clear();
    Program.reset();
  }
}

// Saving over an existing project file must keep the comment line, unknown keys and LF-only
// sections byte for byte. It updates only Version from 5.0 to 6.0 and appends the DEFAULTS and
// Records sections at the end.
TEST_F(ProjectCommandsTest, SaveKeepsOtherSectionsOfTheProjectFile) {
  const std::string name = OpenProject({});
  const std::string before = "; kept\r\n[QEL]\r\nVersion=5.0\r\nAuthor=Me\r\n\r\n[Extra]\nKey = some value\n";
  WriteFileBytes(name, before);
  Project().GetNote(0)->SetName("x");
  QELMain->TB_SaveClick();
  EXPECT_EQ(ReadBytes(name), "; kept\r\n[QEL]\r\nVersion=6.0\r\nAuthor=Me\r\n\r\n[Extra]\nKey = some value\n"
                             "[DEFAULTS]\r\nGrid=Yes\r\n" +
                                 kShapeCounts);
}

TEST_F(ProjectCommandsTest, GridFlagIsReadWithYesAsDefaultAndSavedAsItIs) {
  auto saved = BuildProject({});
  const std::string name = Root + "grid/Grid.qel";
  WriteProject(*saved, name);
  // The project file is overwritten with only a [QEL] section, so the data files stay but no
  // DEFAULTS section is present.
  WriteFileBytes(name, "[QEL]\r\nVersion=6.0\r\n");
  SetLastProject(name);
  StartUp();
  EXPECT_TRUE(Project().Grid);
  Project().GetNote(0)->SetName("x");
  QELMain->TB_SaveClick();
  EXPECT_EQ(ReadBytes(name), "[QEL]\r\nVersion=6.0\r\n[DEFAULTS]\r\nGrid=Yes\r\n" + kShapeCounts);
  // adpMRU1Click reopens the project through the recent-files entry, which must read back the
  // Grid=Yes just saved.
  QELMain->adpMRU1Click(nullptr, name);
  EXPECT_TRUE(Project().Grid);

  // Section and key names match regardless of case, and spaces around the key and value are
  // trimmed. The value itself is compared case-sensitively, so "yes" reads as false.
  WriteFileBytes(name, "[defaults]\r\n GRID = Yes \r\n");
  EXPECT_TRUE(ReadProjectGrid(name));
  WriteFileBytes(name, "[DEFAULTS]\r\nGrid=yes\r\n");
  EXPECT_FALSE(ReadProjectGrid(name));
  WriteFileBytes(name, "[DEFAULTS]\r\nGrid=No\r\n");
  QELMain->adpMRU1Click(nullptr, name);
  EXPECT_FALSE(Project().Grid);
  QELMain->TB_SaveClick();
  EXPECT_FALSE(ReadProjectGrid(name));
}

} // namespace
} // namespace qel::test
