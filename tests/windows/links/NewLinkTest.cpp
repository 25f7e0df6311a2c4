// The new-link and edit-link dialogs.
#include "GuiTest.h"
#include "model/Container.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScriptedDialogs.h"
#include "windows/links/EditLink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Each test gets a project of three relation types stored in the order "leads to", "consists of",
// "assumes" (pool indices 0, 1, 2), one sheet, and two notes to link from and to.
class LinkDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureApplication();
    // Any mismatch the scripted dialogs report, such as a dialog with no queued answer, is
    // recorded as a failure of the running test.
    Script.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    for (const char* name : {"leads to", "consists of", "assumes"})
      AddRelation(name);
    Sheet = Project.AddSheet(TSheet());
    From = Project.AddNote(TNote());
    To = Project.AddNote(TNote());
  }
  // Every answer a test queues must have been used, so an expected message box that never appeared
  // fails the test.
  void TearDown() override { EXPECT_EQ(Script.Pending(), 0u); }
  TRelationItem* AddRelation(const std::string& name) {
    TRelation record;
    record.Name = name;
    return Project.AddRelation(record);
  }
  // The combo box captions in the order the user sees them, not in pool order.
  std::vector<std::string> Entries(const TNewLinkForm& form) {
    std::vector<std::string> entries;
    for (int i = 0; i < form.CB_LinkType->count(); ++i)
      entries.push_back(FromQString(form.CB_LinkType->itemText(i)));
    return entries;
  }
  // The result is cleared first, so an acceptance from an earlier click on the same form cannot
  // make a refused OK look accepted.
  bool Ok(TNewLinkForm& form) {
    form.setResult(0);
    form.BTN_Ok->click();
    return form.result() == QDialog::Accepted;
  }

  TScriptedDialogs Script;
  TContainer Project;
  TSheetItem* Sheet;
  TNoteItem* From;
  TNoteItem* To;
};

TEST_F(LinkDialogTest, NewLinkListsTheTypesSortedAndChoosesByName) {
  TNewLinkForm form;
  form.Setup(&Project, From, To, Sheet);
  EXPECT_EQ(form.windowTitle(), "New Link");
  // Sorted by name, the list runs assumes, consists of, leads to, which here is the reverse of
  // pool order.
  EXPECT_EQ(Entries(form), (std::vector<std::string>{"assumes", "consists of", "leads to"}));
  EXPECT_EQ(form.CB_LinkType->currentIndex(), 0);
  EXPECT_EQ(form.SP_LinkWidth->value(), 1);
  EXPECT_EQ(form.SP_LinkWidth->minimum(), 1);
  EXPECT_EQ(form.SP_LinkWidth->maximum(), 10);
  EXPECT_TRUE(form.ED_LinkWidth->isReadOnly());
  EXPECT_EQ(form.PN_LinkColor->Color(), clBlack);
  // The spin box clamps 12 to its maximum, so the chosen width is 10.
  form.SP_LinkWidth->setValue(12);
  ASSERT_TRUE(Ok(form));
  // List entry 0, "assumes", is pool index 2.
  EXPECT_EQ(form.ChosenRelation.Get(), Project.GetRelation(2));
  EXPECT_EQ(form.ChosenWidth, 10);
  EXPECT_EQ(form.ChosenArrow, 2);
  // The mapping goes both ways: pool 0, "leads to", sits third in the list, at index 2.
  EXPECT_EQ(form.ListToPoolIndex(0), 2);
  EXPECT_EQ(form.PoolToListIndex(0), 2);
  // A list index past the three entries yields 3, one past the last pool index.
  EXPECT_EQ(form.ListToPoolIndex(7), 3);
}

TEST_F(LinkDialogTest, DuplicateIsRefusedOnlyForTheSameWayOnTheSameSheet) {
  // The existing link runs From to To with "assumes", the type the new-link form selects first.
  Project.NewLink(From, To, Project.GetRelation(2), Sheet);
  TNewLinkForm form;
  form.Setup(&Project, From, To, Sheet);
  // Queues the reply to the warning box that a refused OK shows.
  Script.Answer(mrOk);
  EXPECT_FALSE(Ok(form));
  EXPECT_EQ(Script.Shown.back().Text, "Notes already have this type of relation...");
  // The same form is set up again with the notes swapped, and the opposite direction is no
  // duplicate.
  form.Setup(&Project, To, From, Sheet);
  EXPECT_TRUE(Ok(form));
  // The same notes and type on a fresh sheet are allowed too.
  form.Setup(&Project, From, To, Project.AddSheet(TSheet()));
  EXPECT_TRUE(Ok(form));
}

// Fault: entries carried only names, so of two types named alike (after an import) the first
// was always taken, whichever entry the user chose.
TEST_F(LinkDialogTest, TwoTypesOfOneNameEachChooseTheirOwn) {
  // Pool indices 0 and 3 are both "leads to"; sorted ties keep pool order, so list 2 is pool 0 and
  // list 3 is pool 3.
  TRelationItem* first = Project.GetRelation(0);
  TRelationItem* second = AddRelation("leads to");
  // Only the first "leads to" links the notes here, which is what tells the two entries apart at
  // OK.
  Project.NewLink(From, To, first, Sheet);
  TNewLinkForm form;
  form.Setup(&Project, From, To, Sheet);
  EXPECT_EQ(Entries(form), (std::vector<std::string>{"assumes", "consists of", "leads to", "leads to"}));
  EXPECT_EQ(form.ListToPoolIndex(2), 0);
  EXPECT_EQ(form.ListToPoolIndex(3), 3);
  EXPECT_EQ(form.PoolToListIndex(3), 3);
  form.CB_LinkType->setCurrentIndex(3); // the second: no link of that type yet
  ASSERT_TRUE(Ok(form));
  EXPECT_EQ(form.ChosenRelation.Get(), second);
  form.CB_LinkType->setCurrentIndex(2); // the first already links the notes
  Script.Answer(mrOk);
  EXPECT_FALSE(Ok(form));
  EXPECT_EQ(Script.Shown.back().Text, "Notes already have this type of relation...");

  // Now both types link the notes, so moving this link to the other entry of the same name would
  // be a duplicate.
  TLinkItem* link = Project.NewLink(From, To, second, Sheet);
  TEditLinkForm edit;
  edit.SetupLink(&Project, link);
  // The edit form selects the link's own entry, 3, not the first entry with its caption.
  EXPECT_EQ(edit.CB_LinkType->currentIndex(), 3);
  edit.CB_LinkType->setCurrentIndex(2); // same name, other type: a change, and a duplicate
  EXPECT_TRUE(edit.TypeChanged());
  Script.Answer(mrOk);
  EXPECT_FALSE(Ok(edit));
  second->Delete(); // gone while the dialog is open: its entry chooses nothing
  edit.CB_LinkType->setCurrentIndex(3);
  // 4 lies past the pool indices 0 to 3 that the four types held.
  EXPECT_EQ(edit.ListToPoolIndex(3), 4);
}

TEST_F(LinkDialogTest, ColourDialogOpensWithTheColourItLastReturned) {
  // Records the colour each colour dialog is opened with, then answers as scripted.
  struct TRecording : TScriptedDialogs {
    bool ColorDialog(TColor& Color) override {
      Offered.push_back(Color);
      return TScriptedDialogs::ColorDialog(Color);
    }
    std::vector<TColor> Offered;
  } script;
  // The first dialog accepts red, and the second is cancelled.
  script.AnswerColor(true, clRed).AnswerColor(false);
  TNewLinkForm form;
  form.Setup(&Project, From, To, Sheet);
  form.PN_LinkColorDblClick();
  EXPECT_EQ(form.PN_LinkColor->Color(), clRed);
  form.PN_LinkColorDblClick(); // cancelled
  // The second dialog opened with red, the colour the first one returned, and the cancel left red
  // in place.
  EXPECT_EQ(script.Offered, (std::vector<TColor>{clBlack, clRed}));
  ASSERT_TRUE(Ok(form));
  EXPECT_EQ(form.ChosenColor, clRed);
  form.Setup(&Project, From, To, Sheet);
  EXPECT_EQ(form.PN_LinkColor->Color(), clBlack); // each use starts afresh
}

// With an empty container the form lists nothing, and OK still accepts while choosing no relation.
TEST_F(LinkDialogTest, WithoutTypesOkChoosesNothing) {
  TContainer empty;
  TNewLinkForm form;
  form.Setup(&empty, From, To, Sheet);
  EXPECT_EQ(form.CB_LinkType->count(), 0);
  // With no entries, pool index 0 maps to list index 0.
  EXPECT_EQ(form.PoolToListIndex(0), 0);
  ASSERT_TRUE(Ok(form));
  EXPECT_EQ(form.ChosenRelation.Get(), nullptr);
}

TEST_F(LinkDialogTest, EditShowsTheLinkAndTestsOnlyAChangedType) {
  // The link under edit uses "leads to" in green at width 4; a second link between the same notes
  // uses "assumes".
  TLinkItem* link = Project.NewLink(From, To, Project.GetRelation(0), Sheet);
  link->SetColor(clGreen);
  link->SetPenWidth(4);
  Project.NewLink(From, To, Project.GetRelation(2), Sheet);
  TEditLinkForm form;
  form.SetupLink(&Project, link);
  EXPECT_EQ(form.CB_LinkType->currentText(), "leads to");
  EXPECT_EQ(form.SP_LinkWidth->value(), 4);
  EXPECT_EQ(form.PN_LinkColor->Color(), clGreen);
  EXPECT_FALSE(form.TypeChanged());
  ASSERT_TRUE(Ok(form)); // its own type is no duplicate
  EXPECT_EQ(form.ChosenRelation.Get(), Project.GetRelation(0));
  // "assumes" already links the notes through the other link, so this change is refused.
  form.CB_LinkType->setCurrentText("assumes");
  EXPECT_TRUE(form.TypeChanged());
  Script.Answer(mrOk);
  EXPECT_FALSE(Ok(form));
  EXPECT_EQ(Script.Shown.back().Text, "Notes already have this type of relation...");
  // "consists of" links nothing yet, so OK takes pool index 1.
  form.CB_LinkType->setCurrentText("consists of");
  ASSERT_TRUE(Ok(form));
  EXPECT_EQ(form.ChosenRelation.Get(), Project.GetRelation(1));
}

// Fault: a link of the second of two types named alike was moved to the first on any edit.
TEST_F(LinkDialogTest, EditKeepsTheLinksOwnTypeAmongTypesOfOneName) {
  // The second "leads to" is pool index 3 and list index 3, after the first one at list index 2.
  TRelationItem* second = AddRelation("leads to");
  TLinkItem* link = Project.NewLink(From, To, second, Sheet);
  TEditLinkForm form;
  form.SetupLink(&Project, link);
  EXPECT_FALSE(form.TypeChanged());
  ASSERT_TRUE(Ok(form));
  EXPECT_EQ(form.ChosenRelation.Get(), second);
}

} // namespace
} // namespace qel
