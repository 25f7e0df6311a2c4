#pragma once
// Text boxes whose text goes into the project's data files. Those files hold Windows-1252
// bytes and use "ÿ" (byte 0xFF) as their field separator, so that letter and characters outside
// the code page cannot be stored. A guarded box leaves them out as they are typed or pasted
// and says so in a tool tip at the box, instead of the save changing them later.
#include <QString>
#include <QStyledItemDelegate>

class QLineEdit;
class QTextEdit;

namespace qel {

// The text without what the data files cannot hold; `left` receives the characters left out.
QString StorableText(const QString& text, QString* left = nullptr);
// The same for a text of several lines stored as one field, where "þ" (byte 0xFE) is read as
// a line break: that letter is left out as well; line breaks are kept.
QString StorableLines(const QString& text, QString* left = nullptr);
// What the box says when characters were left out.
QString LeftOutMessage(const QString& left);
// Guards a box for as long as it lives.
void GuardStorableText(QLineEdit* edit);
// Guards a text box of several lines (StorableLines) for as long as it lives: what is typed,
// pasted or loaded into it.
void GuardStorableLines(QTextEdit* edit);

// An item delegate whose text editors are guarded.
class TStorableTextDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qel
