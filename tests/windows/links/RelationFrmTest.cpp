// The relation-type window.
#include "windows/links/RelationFrm.h"
#include "GuiTest.h"
#include "model/Container.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ScriptedDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qel {
namespace {

// Each test starts from three stored types, "leads to", "consists of", "assumes" at pool indices 0
// to 2, and a form already filled from them.
class RelationFrmTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::EnsureApplication();
    // Unexpected or mismatched dialog calls become failures of the running test.
    Script.OnFailure = [](const std::string& message) { ADD_FAILURE() << message; };
    for (const char* name : {"leads to", "consists of", "assumes"}) {
      TRelation record;
      record.Name = name;
      Project.AddRelation(record);
    }
    // The modified flag is cleared after the setup, so any later change to it comes from the form.
    Project.SetModified(false);
    Form = std::make_unique<TRelationForm>();
    Form->SetContainer(&Project);
    // FillList copies the stored names into rows; edits to rows stay in the form until OK.
    Form->FillList();
  }
  // An answer that was queued but never asked for fails the test.
  void TearDown() override { EXPECT_EQ(Script.Pending(), 0u); }
  // Row captions in display order, which is sorted.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < Form->LV_Relations->topLevelItemCount(); ++i)
      rows.push_back(FromQString(Form->LV_Relations->topLevelItem(i)->text(0)));
    return rows;
  }
  // The first row whose caption matches exactly, letter case included, or null.
  QTreeWidgetItem* Row(const std::string& caption) {
    for (int i = 0; i < Form->LV_Relations->topLevelItemCount(); ++i)
      if (Form->LV_Relations->topLevelItem(i)->text(0) == ToQString(caption))
        return Form->LV_Relations->topLevelItem(i);
    return nullptr;
  }
  // The stored names in pool order, the project's side of what the form shows.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < Project.RelationCount(); ++i)
      names.push_back(Project.GetRelation(i)->Data.Name);
    return names;
  }
  // Calls the OK handler directly; the result is reset first, so only this call decides whether
  // the form was accepted.
  bool Ok() {
    Form->setResult(0);
    Form->BTN_OkClick();
    return Form->result() == QDialog::Accepted;
  }

  TScriptedDialogs Script;
  TContainer Project;
  std::unique_ptr<TRelationForm> Form;
};

// The list draws grid lines around its cells and lights the row under the mouse.
TEST_F(RelationFrmTest, TheListHasGridLinesAndHotTracking) {
  QTreeWidget* list = Form->LV_Relations;
  EXPECT_TRUE(list->hasMouseTracking());
  EXPECT_TRUE(list->viewport()->testAttribute(Qt::WA_Hover));
  const QModelIndex index = list->model()->index(0, 0);
  // Paints row 0 through the view's delegate into a 120 by 20 image prefilled with the Base
  // colour, so any pixel the delegate leaves untouched compares equal to base.
  const auto paint = [&](QStyle::State state) {
    QImage image(120, 20, QImage::Format_RGB32);
    image.fill(list->palette().color(QPalette::Base));
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = QRect(0, 0, 120, 20);
    option.state = QStyle::State_Enabled | state;
    QPainter painter(&image);
    list->itemDelegate()->paint(&painter, option, index);
    return image;
  };
  const QImage plain = paint({});
  const QRgb base = list->palette().color(QPalette::Base).rgb();
  // Drawn pixels on the bottom row and in the rightmost column are the grid lines.
  EXPECT_NE(plain.pixel(60, 19), base);  // the bottom edge
  EXPECT_NE(plain.pixel(119, 10), base); // the right edge
  // A point inside the cell, away from both edges, is left untouched while the mouse is not over
  // the row.
  EXPECT_EQ(plain.pixel(110, 2), base);
  const QImage hot = paint(QStyle::State_MouseOver);
  // The same point is drawn once the row is marked as under the mouse.
  EXPECT_NE(hot.pixel(110, 2), base);
}

TEST_F(RelationFrmTest, RowsAreSortedAndOkStoresAddedAndRenamedTypes) {
  EXPECT_EQ(Form->windowTitle(), "Relation Type Maintenance");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"assumes", "consists of", "leads to"}));
  // Row "assumes" maps back to pool index 2, the slot it is stored in.
  EXPECT_EQ(Form->RowRelation(Row("assumes")), Project.GetRelation(2));
  // Three answers for three clicks: "causes" accepted, an empty name accepted, then a cancel, so
  // two rows are added.
  Script.AnswerInput(true, "causes").AnswerInput(true, "").AnswerInput(false);
  Form->BTN_AddClick();
  Form->BTN_AddClick();
  Form->BTN_AddClick();
  EXPECT_EQ(Script.Shown[0].Caption, "Create new relation");
  EXPECT_EQ(Script.Shown[0].Text, "Relation type ");
  EXPECT_EQ(Script.Shown[0].Value, "New Relation");
  // The empty caption sorts before every other one.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"", "assumes", "causes", "consists of", "leads to"}));
  EXPECT_EQ(Project.RelationCount(), 3); // only OK stores
  Row("leads to")->setText(0, "Leads To");
  ASSERT_TRUE(Ok());
  // Renamed types keep their pool slots; added ones are appended in the order they were added.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Leads To", "consists of", "assumes", "", "causes"}));
}

// An OK that changes nothing must not leave the project to be saved.
TEST_F(RelationFrmTest, OkWithoutChangesLeavesTheProjectUnmodified) {
  ASSERT_TRUE(Ok());
  EXPECT_FALSE(Project.IsModified());
}

TEST_F(RelationFrmTest, EqualCaptionsBlockOkUntilChanged) {
  // Only the letter case of "assumes" changes, and no other row reads "Assumes", so OK stores it.
  Row("assumes")->setText(0, "Assumes");
  ASSERT_TRUE(Ok()); // letter case makes them differ
  // The rows are read again from the stored names, which now include "Assumes".
  Form->FillList();
  // Two rows now read "Assumes", so OK is refused with a warning.
  Row("consists of")->setText(0, "Assumes");
  Script.Answer(mrOk);
  EXPECT_FALSE(Ok());
  EXPECT_EQ(Script.Shown.back().Text, "There are relation types with similar names...");
  // A refused OK stores nothing: "consists of" keeps its name.
  EXPECT_EQ(Names(), (std::vector<std::string>{"leads to", "consists of", "Assumes"}));
  // Giving the row its old caption back makes the captions unequal again, and OK passes.
  Row("Assumes")->setText(0, "consists of");
  EXPECT_TRUE(Ok());
}

// Fault: a caption edited in place to nothing was stored as an empty name.
TEST_F(RelationFrmTest, ACaptionEditedToNothingKeepsItsName) {
  // Editing in place goes through the view's own line editor, reached with indexWidget once the
  // edit has begun, and is committed with Return as a user would.
  Form->show();
  // Both an empty caption and one of blanks only leave the row reading "consists of".
  for (const char* typed : {"", "  "}) {
    QTreeWidgetItem* row = Row("consists of");
    ASSERT_NE(row, nullptr);
    Form->LV_Relations->setCurrentItem(row);
    Form->LV_Relations->editItem(row);
    auto* editor = qobject_cast<QLineEdit*>(Form->LV_Relations->indexWidget(Form->LV_Relations->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the committed edit reach the item before the rows are read.
    QApplication::processEvents();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"assumes", "consists of", "leads to"})) << '"' << typed << '"';
  }
  // A caption typed over is still taken.
  Form->LV_Relations->setCurrentItem(Row("assumes"));
  Form->LV_Relations->editItem(Row("assumes"));
  auto* editor = qobject_cast<QLineEdit*>(Form->LV_Relations->indexWidget(Form->LV_Relations->currentIndex()));
  ASSERT_NE(editor, nullptr);
  editor->setText("presumes");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  // The typed caption is stored in the slot of the type it replaced, pool index 2.
  ASSERT_TRUE(Ok());
  EXPECT_EQ(Names(), (std::vector<std::string>{"leads to", "consists of", "presumes"}));
}

TEST_F(RelationFrmTest, DeleteTakesUnusedTypesAtOnceAndKeepsThoseInUse) {
  // With no row selected, Delete shows a notice, and this answer closes it.
  Script.Answer(mrOk);
  Form->BTN_DeleteClick();
  EXPECT_EQ(Script.Shown.back().Text, "No relation selected !");

  TNoteItem* a = Project.AddNote(TNote());
  TNoteItem* b = Project.AddNote(TNote());
  TSheetItem* sheet = Project.AddSheet(TSheet());
  // Two links use "leads to", so it cannot be deleted.
  Project.NewLink(a, b, Project.GetRelation(0), sheet);
  Project.NewLink(b, a, Project.GetRelation(0), sheet);
  Script.AnswerInput(true, "fresh");
  // "fresh" is only a row; it is not yet stored in the project.
  Form->BTN_AddClick();
  for (const char* caption : {"leads to", "assumes", "fresh"})
    Row(caption)->setSelected(true);
  // The in-use notice takes mrOk; the confirmation is asked for "fresh" and mrNo keeps it;
  // "assumes", stored and unused, goes with no dialog.
  Script.Answer(mrOk).Answer(mrNo); // rows from the last: "leads to", "fresh", "assumes"
  Form->BTN_DeleteClick();
  EXPECT_EQ(Script.Shown[Script.Shown.size() - 2].Text, "Relation \"leads to\" is still used by 2 link(s)");
  EXPECT_EQ(Script.Shown.back().Text, "Delete relation type ?");
  EXPECT_EQ(Script.Shown.back().Type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"consists of", "fresh", "leads to"}));
  // "assumes" left the project straight away, before any OK.
  EXPECT_EQ(Names(), (std::vector<std::string>{"leads to", "consists of"})); // without OK
  Form->LV_Relations->clearSelection();
  Row("fresh")->setSelected(true);
  // Confirmed this time, so the unstored row goes, and the project still holds two types.
  Script.Answer(mrYes);
  Form->BTN_DeleteClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"consists of", "leads to"}));
  EXPECT_EQ(Project.RelationCount(), 2);
}

} // namespace
} // namespace qel
