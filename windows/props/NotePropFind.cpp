// The note editor's find and replace.
#include "NoteProp.h"
#include "NotePropReplaceDialog.h"
#include "platform/qt/QtConvert.h"
#include "search/SearchPattern.h"
#include "windows/LastSearch.h"
#include "windows/richedit/RichEditURL.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>

namespace qel {
namespace {

// The document's characters, each at its position (a paragraph's end is U+2029).
std::u16string DocumentText(const QTextDocument& document) {
  std::u16string text;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    text += block.text().toStdU16String();
    text += u'\u2029';
  }
  return text;
}

bool IsWordCharacter(char16_t c) { return c == u'_' || QChar(c).isLetterOrNumber() || QChar(c).isMark(); }

// The next match at or after `from` as the search compares texts, a whole word when asked;
// a null cursor when there is none.
QTextCursor FindInDocument(QTextDocument& document, const QString& pattern, int from, bool caseSensitive,
                           bool wholeWord) {
  const std::u16string text = DocumentText(document);
  const std::u16string wanted = pattern.toStdU16String();
  for (size_t at = static_cast<size_t>(std::max(from, 0)); at < text.size();) {
    const std::optional<TTextMatch> match = FindInText(text, wanted, at, caseSensitive);
    if (!match) break;
    const bool whole = (match->Start == 0 || !IsWordCharacter(text[match->Start - 1])) &&
                       (match->End >= text.size() || !IsWordCharacter(text[match->End]));
    if (!wholeWord || whole) {
      QTextCursor found(&document);
      found.setPosition(static_cast<int>(match->Start));
      found.setPosition(static_cast<int>(match->End), QTextCursor::KeepAnchor);
      return found;
    }
    at = match->Start + 1;
  }
  return {};
}

} // namespace

void TNotePrp::bnREURLReplaceClick() {
  if (CloseIfGone()) return;
  ReplaceDialog1->move(0, 0);
  ReplaceDialog1->show();
  LastFoundPos = -1;
}

void TNotePrp::ReplaceDialog1Find() {
  if (CloseIfGone()) return;
  QString text = ReplaceDialog1->FindText->text();
  if (text.isEmpty()) text = LastSearchText; // what the search window looked for last
  // Compared as the search compares: a letter with its accent finds one written with a
  // combining accent, "istanbul" finds "İSTANBUL".
  const QTextCursor found =
      text.isEmpty() ? QTextCursor()
                     : FindInDocument(*RichEditURL1->document(), text, LastFoundPos + 1,
                                      ReplaceDialog1->MatchCase->isChecked(), ReplaceDialog1->WholeWord->isChecked());
  if (found.isNull()) {
    QTextCursor cursor = RichEditURL1->textCursor();
    cursor.clearSelection();
    RichEditURL1->setTextCursor(cursor);
    LastFoundPos = -1;
  } else {
    LastFoundPos = found.selectionStart();
    RichEditURL1->setTextCursor(found);
  }
  // The match is shown on its page; the switch is no edit of the window.
  if (PC_Note->currentWidget() != TS_Memo) {
    const QSignalBlocker blocker(PC_Note);
    PC_Note->setCurrentWidget(TS_Memo);
  }
  PC_Note->setFocus();
  RichEditURL1->setFocus();
  RichEditURL1->ensureCursorVisible();
}

void TNotePrp::ReplaceDialog1Replace(bool All) {
  if (CloseIfGone()) return;
  const QString find = ReplaceDialog1->FindText->text();
  if (find.isEmpty()) return; // nothing to replace, also not the search window's text
  const QString replacement = ReplaceDialog1->ReplaceText->text();
  if (!All) {
    QTextCursor cursor = RichEditURL1->textCursor();
    if (!cursor.hasSelection()) return;
    const std::u16string selected = cursor.selectedText().toStdU16String();
    const std::optional<TTextMatch> match =
        FindInText(selected, find.toStdU16String(), 0, ReplaceDialog1->MatchCase->isChecked());
    if (match && match->Start == 0 && match->End == selected.size()) cursor.insertText(replacement);
    return;
  }
  // Every match of the text, from its top; the next search starts behind the inserted text.
  QTextCursor edit(RichEditURL1->document());
  edit.beginEditBlock();
  LastFoundPos = -1;
  for (;;) {
    ReplaceDialog1Find();
    if (LastFoundPos < 0) break;
    QTextCursor cursor = RichEditURL1->textCursor();
    cursor.insertText(replacement);
    LastFoundPos = cursor.position() - 1;
  }
  edit.endEditBlock();
}

} // namespace qel
