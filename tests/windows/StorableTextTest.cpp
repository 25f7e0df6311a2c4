#include "platform/qt/StorableText.h"
#include "model/DataLines.h"
#include "platform/qt/Dialogs.h"
#include "tests/windows/WindowTest.h"
#include "windows/links/RelationFrm.h"
#include "windows/nav/ItemTreeWidget.h"
#include "windows/props/NoteProp.h"
#include "windows/props/SheetProp.h"
#include "windows/richedit/RichEditURL.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace qel;

namespace {

class StorableTextBoxes : public test::WindowTest {
protected:
  // Types "Caf", "ÿ" and "e", then pastes "→x" (an arrow Windows-1252 has not): what the box
  // holds then, and what it said about each refusal.
  QString TypeInto(QLineEdit* edit, QStringList& said) {
    edit->setFocus();
    QTest::keyClicks(edit, "Caf");
    QTest::keyClicks(edit, QString(QChar(0xFF)));
    said << (QToolTip::isVisible() ? QToolTip::text() : QString());
    QTest::keyClicks(edit, "e");
    QApplication::clipboard()->setText(QString(QChar(0x2192)) + "x");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    said << (QToolTip::isVisible() ? QToolTip::text() : QString());
    return edit->text();
  }
  // An editable row of a list, its editor open.
  static QLineEdit* EditRow(QTreeWidget* list) {
    auto* row = new QTreeWidgetItem(list, {"Old"});
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    list->show();
    list->editItem(row, 0);
    auto* editor = list->findChild<QLineEdit*>();
    if (editor) editor->clear();
    return editor;
  }
};

} // namespace

TEST(StorableTextOf, LeavesOutTheFieldSeparatorAndWhatTheCodePageLacks) {
  QString left;
  EXPECT_EQ(StorableText(QString::fromUtf8("Caf\u00ffé €? x\u2192y\U0001F600"), &left),
            QString::fromUtf8("Café €? xy"));
  EXPECT_EQ(left, QString::fromUtf8("\u00ff\u2192\U0001F600"));
}

// Fault: "ÿ" (the data files' field separator) and characters outside Windows-1252 were taken
// silently and became "?" at the next save.
TEST_F(StorableTextBoxes, BoxesWhoseTextIsStoredRefuseWhatTheFilesCannotHoldWithAWord) {
  TNoteItem* note = AddNote("Name");
  TNotePrp noteWindow;
  noteWindow.Container = &Project;
  TInputBox inputBox(nullptr, "New sheet name?", "Name of the sheet:", "");
  TRelationForm relations;
  TItemTreeWidget tree;
  const struct {
    const char* name;
    std::function<QLineEdit*()> open;
    std::function<void()> store;
  } boxes[] = {
      {"note name",
       [&] {
         noteWindow.show();
         noteWindow.ShowNote(note, Project.RelationPool.get(), Project.LinkPool.get());
         noteWindow.ED_Caption->clear();
         return noteWindow.ED_Caption;
       },
       [&] {
         noteWindow.UpdateItem(true);
         EXPECT_EQ(note->Data.Name, "Cafex");
       }},
      {"input box",
       [&] {
         inputBox.show();
         return inputBox.Edit;
       },
       {}},
      {"relation type", [&] { return EditRow(relations.LV_Relations); }, {}},
      {"navigator rename", [&] { return EditRow(&tree); }, {}},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.name);
    QLineEdit* edit = box.open();
    ASSERT_NE(edit, nullptr);
    QStringList said;
    EXPECT_EQ(TypeInto(edit, said), "Cafex");
    EXPECT_EQ(edit->cursorPosition(), 5);
    EXPECT_EQ(said, (QStringList{LeftOutMessage(QString(QChar(0xFF))), LeftOutMessage(QString(QChar(0x2192)))}));
    if (box.store) box.store();
    QToolTip::hideText();
  }
  EXPECT_TRUE(Script.Shown.empty());
}

// Fault: the sheet description stored "Москва" as "??????" and "ÿ" as "?", and passed "þ" into
// the sheets file, where the next load read it as a line break. Each character pasted between
// "a" and "b", into a one-line box (the new sheet's name) and into the description.
TEST_F(StorableTextBoxes, EveryBoxKeepsACharacterOrLeavesItOutWithAWord) {
  TSheetItem* sheet = AddSheet("Plan");
  TSheetPrp sheetWindow;
  sheetWindow.Container = &Project;
  sheetWindow.show();
  sheetWindow.ShowItem(sheet);
  TInputBox inputBox(nullptr, "New sheet name?", "Name of the sheet:", "");
  inputBox.show();
  const struct {
    const char* name;
    const char* character; // UTF-8
    int inName;            // kept by the one-line box (1), left out (0), not tried (-1)
    bool inDescription;
    std::string stored;         // the description in the sheets file
    const char* rich = nullptr; // pasted as rich text "a" + rich + "b" instead; character is what it shows
  } cases[] = {
      {"Cyrillic", "\u041C\u043E\u0441\u043A\u0432\u0430", 0, false, "ab"},
      {"field separator", "\u00FF", 0, false, "ab"},
      {"line break byte", "\u00FE", 1, false, "ab"},
      {"no-break space", "\u00A0", 1, true,
       "a\xA0"
       "b"},
      {"LF without CR", "\n", -1, true,
       "a\xFE"
       "b"},
      {"emoji", "\U0001F600", 0, false, "ab"},
      {"code page letters", "\u00E9\u20AC", 1, true,
       "a\xE9\x80"
       "b"},
      // Rich text pasted into the description: as its plain text shows it.
      {"hidden text", "", -1, true, "ab", "{\\v secret \\u1052?}"},
      {"picture", "", -1, true, "ab", "{\\pict\\pngblip\\picw2\\pich2 00}"},
      {"footnote", "1", -1, true, "a1b", "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note \\u1052?.}"},
      {"comment", "", -1, true, "ab", "\\chatn{\\*\\annotation Check this.}"},
  };
  const auto paste = [](QWidget* box, const QString& text) {
    QToolTip::hideText();
    box->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString character = QString::fromUtf8(c.character);
    const QString word = LeftOutMessage(character);
    if (c.inName >= 0) {
      inputBox.Edit->clear();
      const QString said = paste(inputBox.Edit, "a" + character + "b");
      EXPECT_EQ(inputBox.Edit->text(), c.inName ? "a" + character + "b" : QString("ab"));
      EXPECT_EQ(said == word, !c.inName);
    }
    sheetWindow.RichEditURL1->clear();
    QString said;
    if (c.rich) {
      QToolTip::hideText();
      sheetWindow.RichEditURL1->setFocus();
      auto* data = new QMimeData;
      data->setData("text/rtf", QByteArray("{\\rtf1\\ansi a") + c.rich + "b}");
      data->setText("a?b");
      QApplication::clipboard()->setMimeData(data);
      QTest::keyClick(sheetWindow.RichEditURL1, Qt::Key_V, Qt::ControlModifier);
      if (QToolTip::isVisible()) said = QToolTip::text();
    } else {
      said = paste(sheetWindow.RichEditURL1, "a" + character + "b");
    }
    EXPECT_EQ(sheetWindow.RichEditURL1->PlainUnicode(),
              c.inDescription ? "a" + QString(character).replace("\n", "\r\n") + "b" : QString("ab"));
    EXPECT_EQ(said == word, !c.inDescription);
    EXPECT_FALSE(said.contains(QChar::ObjectReplacementCharacter)); // no word on objects
    sheetWindow.UpdateItem(true);
    const std::string file = Project.SheetPool->SaveBytes();
    EXPECT_NE(file.find("\xFF" + c.stored + "\r\n"), std::string::npos);
    EXPECT_EQ(sheet->Data.Description, DecodeTextView(c.stored));
  }
  QToolTip::hideText();
  EXPECT_TRUE(Script.Shown.empty());
}

// An address is stored as it opens, not as the data files would take it: its box keeps every
// letter typed.
TEST_F(StorableTextBoxes, TheAddressBoxKeepsEveryLetterTyped) {
  IDialogProvider* script = SetDialogProvider(nullptr);
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = dynamic_cast<TInputBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll.stop();
    box->Edit->insert(QString::fromUtf8("https://ru.wikipedia.org/wiki/\u041C\u043E\u0441\u043A\u0432\u0430"));
    box->accept();
  });
  poll.start();
  QString address;
  const bool taken = Dialogs().InputText("Enter URL", "URL ", address);
  SetDialogProvider(script);
  EXPECT_TRUE(taken);
  EXPECT_EQ(address, QString::fromUtf8("https://ru.wikipedia.org/wiki/\u041C\u043E\u0441\u043A\u0432\u0430"));
}
