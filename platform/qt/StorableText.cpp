#include "StorableText.h"

#include "platform/Ansi.h"

#include <QLineEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <algorithm>
#include <memory>
#include <utility>

namespace qel {
namespace {

// The byte 0xFF separates the fields of the data files; 0xFE breaks the lines of a text field.
bool Storable(char32_t character, bool lines) {
  const int byte = AnsiByteOf(character);
  return byte >= 0 && byte != 0xFF && !(lines && byte == 0xFE);
}

// What a text document holds for a line break or a frame, kept as it is.
bool IsDocumentBreak(char32_t character) {
  return character == QChar::ParagraphSeparator || character == QChar::LineSeparator || character == 0xFDD0 ||
         character == 0xFDD1;
}

QString Kept(const QString& text, QString* left, bool lines) {
  QString kept;
  for (const auto code : text.toUcs4()) {
    const char32_t character = code;
    const QString one = QString::fromUcs4(&character, 1);
    if (Storable(character, lines) || (lines && IsDocumentBreak(character)))
      kept += one;
    else if (left && !left->contains(one))
      *left += one;
  }
  return kept;
}

// Leaves out of the range [from, to) of the box's text what its field cannot hold; returns
// what was left out.
QString LeaveOut(QTextEdit* edit, int from, int to) {
  QTextDocument* document = edit->document();
  to = std::min(to, document->characterCount() - 1);
  QString left;
  QTextCursor cursor(document);
  bool joined = false;
  for (int at = to - 1; at >= from; --at) {
    QChar c = document->characterAt(at);
    char32_t character = c.unicode();
    int length = 1;
    if (c.isLowSurrogate() && at > from && document->characterAt(at - 1).isHighSurrogate()) {
      character = QChar::surrogateToUcs4(document->characterAt(at - 1), c);
      --at;
      length = 2;
    }
    if (Storable(character, true) || IsDocumentBreak(character)) continue;
    const QString one = QString::fromUcs4(&character, 1);
    if (!left.contains(one)) left.prepend(one);
    // One undo step with the edit that brought it.
    if (!joined) cursor.joinPreviousEditBlock();
    joined = true;
    cursor.setPosition(at);
    cursor.setPosition(at + length, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  if (joined) cursor.endEditBlock();
  return left;
}

} // namespace

QString StorableText(const QString& text, QString* left) { return Kept(text, left, false); }

QString StorableLines(const QString& text, QString* left) { return Kept(text, left, true); }

QString LeftOutMessage(const QString& left) {
  return QStringLiteral("The project's files cannot hold \"%1\"; left out.").arg(left);
}

void GuardStorableText(QLineEdit* edit) {
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    QString left;
    const QString kept = StorableText(text, &left);
    if (left.isEmpty()) return;
    // The caret stays after what was typed before it.
    const int caret = static_cast<int>(StorableText(text.left(edit->cursorPosition())).size());
    edit->setText(kept);
    edit->setCursorPosition(caret);
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), LeftOutMessage(left), edit);
  });
}

void GuardStorableLines(QTextEdit* edit) {
  // The change is seen whole first; the box is mended once the document is done with it.
  auto from = std::make_shared<int>(-1), to = std::make_shared<int>(-1);
  QTextDocument* document = edit->document();
  QObject::connect(document, &QTextDocument::contentsChange, edit, [from, to](int position, int, int added) {
    if (added <= 0) return;
    *from = *from < 0 ? position : std::min(*from, position);
    *to = std::max(*to, position + added);
  });
  QObject::connect(document, &QTextDocument::contentsChanged, edit, [edit, from, to] {
    if (*from < 0) return;
    const int start = std::exchange(*from, -1), end = std::exchange(*to, -1);
    const QString left = LeaveOut(edit, start, end);
    if (left.isEmpty()) return;
    const QRect caret = edit->cursorRect();
    QToolTip::showText(edit->viewport()->mapToGlobal(caret.bottomLeft()), LeftOutMessage(left), edit);
  });
}

QWidget* TStorableTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) GuardStorableText(line);
  return editor;
}

} // namespace qel
