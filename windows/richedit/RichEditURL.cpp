/*
 * A rich text box that finds web and mail addresses in its paragraphs, shows them and real links
 * as links, opens them on a plain left click, and describes them in the status line and tool tips.
 * Text goes in and out as RTF through ReadRtf and WriteRtf. The RTF last set is kept and handed
 * back unchanged until the document's revision moves. The arrow keys, Backspace and Delete step
 * over hidden text and kept groups. Clipboard data and drops carry RTF besides HTML and plain
 * text, with pictures copied as document resources, and printing lays out a copy of the document
 * with its notes appended.
 */
#include "RichEditURL.h"

#include "RtfFormat.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "graphics/PictureCache.h"
#include "platform/FileNames.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/ShellOpen.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace qel {
namespace {

// A fragment carries the names of its pictures, not the pictures: the pictures that `text`
// shows are added to `to` from `from`, the document they were made in.
void CopyPictures(const QTextDocument& text, const QTextDocument& from, QTextDocument& to) {
  // Walks every fragment of `text`; a picture whose name has no resource in `from` is skipped. The
  // callers pass the same document as `text` and as `from` or as `to`.
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      const QUrl name(format.toImageFormat().name());
      const QVariant picture = from.resource(QTextDocument::ImageResource, name);
      if (picture.isValid()) to.addResource(QTextDocument::ImageResource, name, picture);
    }
}

constexpr const char* kRtfMime = "text/rtf";

// An image on the clipboard (another program's copied picture), or a null image.
QImage ClipboardPicture(const QMimeData& source) {
  if (!source.hasImage()) return {};
  const QVariant data = source.imageData();
  // The clipboard may hold the image as a QImage or as a QPixmap; either way the result is a
  // QImage.
  return data.canConvert<QImage>() ? data.value<QImage>() : data.value<QPixmap>().toImage();
}

// The pictures among dropped or copied files, decoded; files that are no picture are left out.
std::vector<QImage> PictureFiles(const QMimeData& source) {
  std::vector<QImage> pictures;
  if (!source.hasUrls()) return pictures;
  for (const QUrl& url : source.urls()) {
    // Remote URLs are not fetched; only local files are read.
    if (!url.isLocalFile()) continue;
    QImage picture = DecodePicture(FromQString(url.toLocalFile()));
    if (!picture.isNull()) pictures.push_back(std::move(picture));
  }
  return pictures;
}

// Only web and mail addresses are links; file, telnet, news and other schemes are not.
const QRegularExpression& AddressStart() {
  static const QRegularExpression start(R"(\b(?:(?:https?|ftp)://|mailto:|www\.))",
                                        QRegularExpression::CaseInsensitiveOption);
  return start;
}

// The web addresses of one paragraph's text: [start, end) pairs.
std::vector<std::pair<int, int>> FindURLs(const QString& text) {
  // An address is a prefix followed by a run of characters that are no white space, angle bracket
  // or double quote.
  static const QRegularExpression address(AddressStart().pattern() + R"([^\s<>"]+)",
                                          QRegularExpression::CaseInsensitiveOption);
  static const QString trailing = ".,;:!?)]}'";
  std::vector<std::pair<int, int>> found;
  for (auto it = address.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    int end = static_cast<int>(match.capturedEnd());
    const int start = static_cast<int>(match.capturedStart());
    while (end > start && trailing.contains(text[end - 1]))
      --end;
    // Something must follow the prefix.
    const int prefixEnd = start + static_cast<int>(AddressStart().match(text, start).capturedLength());
    if (end > prefixEnd) found.emplace_back(start, end);
  }
  return found;
}

// Shows the detected addresses and the links of the text as links, underlined in the link
// colour, whatever a link's own format; the document itself is not changed.
class TURLHighlighter : public QSyntaxHighlighter {
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
  // Detected addresses are formatted first, then every fragment with an anchor href. The link
  // colour is taken from the application palette each time a block is highlighted.
  void highlightBlock(const QString& text) override {
    QTextCharFormat link;
    link.setFontUnderline(true);
    link.setForeground(QGuiApplication::palette().color(QPalette::Link));
    for (auto [start, end] : FindURLs(text))
      setFormat(start, end - start, link);
    const QTextBlock block = currentBlock();
    // Fragment positions count from the document's start, so the block's position is subtracted to
    // get the offset that setFormat expects.
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (const QTextFragment part = it.fragment(); !part.charFormat().anchorHref().isEmpty())
        setFormat(part.position() - block.position(), part.length(), link);
  }
};

// The format of the character at a position; an empty format where there is none.
QTextCharFormat FormatAt(const QTextDocument& document, int position) {
  // Only positions holding the object replacement character are looked up. Ordinary text gives an
  // empty format, so IsHiddenTextAt and KeptTipAt find nothing there.
  if (position < 0 || document.characterAt(position) != QChar::ObjectReplacementCharacter) return {};
  const QTextBlock block = document.findBlock(position);
  // The format is that of the block's fragment that covers the position.
  for (auto it = block.begin(); !it.atEnd(); ++it)
    if (it.fragment().contains(position)) return it.fragment().charFormat();
  return {};
}

// Hidden text and kept groups that take no room (bookmarks, a comment's mark).
bool IsHiddenTextAt(const QTextDocument& document, int position) {
  // Other kept kinds are not passed over.
  const QTextCharFormat format = FormatAt(document, position);
  if (!HiddenTextOf(format).isEmpty()) return true;
  const auto kind = static_cast<TRtfKept>(format.intProperty(kRtfKeptKindProperty));
  return IsKept(format) && (kind == TRtfKept::Group || kind == TRtfKept::CommentMark);
}

} // namespace

TRichEditURL::TRichEditURL(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setMouseTracking(true); // a link under the mouse shows its target
  // The highlighter has the document as parent and colours addresses from the start.
  FHighlighter = new TURLHighlighter(document());
  RegisterHiddenText(*document());
}

// Called after each whole-text load, so undo cannot step back into the previous text and the box
// starts unmodified.
void TRichEditURL::ResetHistory() {
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

// The caret's format is reset first, so formatting left from the previous text is dropped. The
// given RTF is then recorded as stored.
void TRichEditURL::SetRichText(const std::string& rtf) {
  setCurrentCharFormat(QTextCharFormat());
  ReadRtf(rtf, *document());
  ResetHistory();
  MarkStored(rtf);
}

// Records the RTF and the document revision it matches; any edit advances the revision, and
// ChangedSinceLoad compares against it.
void TRichEditURL::MarkStored(const std::string& rtf) {
  FLoadedRtf = rtf;
  FHasLoaded = true;
  FLoadedRevision = document()->revision();
}

// Before any MarkStored, and after a plain-text or file load clears FHasLoaded, the text counts as
// changed.
bool TRichEditURL::ChangedSinceLoad() const { return !FHasLoaded || document()->revision() != FLoadedRevision; }

std::string TRichEditURL::GetRichText() const {
  // Unedited text returns the exact RTF last set, without a round trip through WriteRtf.
  if (!ChangedSinceLoad()) return FLoadedRtf;
  return WriteRtf(*document());
}

// The shown text with line breaks as CR LF: "a\nb" becomes "a\r\nb".
QString TRichEditURL::PlainUnicode() const {
  return ShownPlainText(*document()).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

std::string TRichEditURL::GetPlainText() const { return FromQString(PlainUnicode()); }

void TRichEditURL::SetPlainTextAnsi(const std::string& text) { SetPlainText(ToQString(text)); }

void TRichEditURL::SetPlainText(QString text) {
  // CR LF is replaced before a lone CR; in the other order each CR LF would become two line
  // breaks. "a\r\nb\rc" becomes three lines. The text does not come from RTF, so FHasLoaded is
  // cleared and GetRichText writes it anew.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(text);
  ResetHistory();
  FHasLoaded = false;
}

void TRichEditURL::LoadFromFile(const std::string& fileName) {
  // kPictureLimit is passed as the read limit. A file that does not start with {\rtf is taken as
  // plain text. Either way FHasLoaded is cleared, so the next GetRichText writes the document
  // rather than earlier RTF.
  const std::string bytes = ReadFileBytes(fileName, kPictureLimit);
  if (!IsRtf(bytes)) {
    SetPlainText(TextFileText(bytes));
    return;
  }
  ReadRtf(bytes, *document());
  ResetHistory();
  FHasLoaded = false;
}

void TRichEditURL::SaveToFile(const std::string& fileName) const {
  const QString ext = QString::fromLatin1(ExtractFileExt(fileName)).toLower();
  // The lower-cased extension decides the format: .txt is always plain, .rtf always RTF, and any
  // other extension follows PlainText.
  const bool plain = ext == ".txt" || (ext != ".rtf" && PlainText);
  ReplaceFileBytes(fileName, plain ? TextFileBytes(PlainUnicode()) : GetRichText());
}

// rfind from position 0 tests only the prefix, so text that holds {\rtf further on does not count.
bool TRichEditURL::IsRtf(const std::string& bytes) { return bytes.rfind("{\\rtf", 0) == 0; }

// Detection runs on the position's paragraph only, so a detected address never spans paragraphs.
// The range is set in document positions, end exclusive.
bool TRichEditURL::URLAt(int position, int& start, int& end) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return false;
  const int offset = position - block.position();
  for (auto [s, e] : FindURLs(block.text()))
    if (offset >= s && offset < e) {
      start = block.position() + s;
      end = block.position() + e;
      return true;
    }
  return false;
}

int TRichEditURL::CharacterAt(const QPoint& point) const {
  // The widget point is shifted by the scroll offsets into document coordinates; ExactHit gives -1
  // away from any text.
  const QPoint documentPoint = point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const int hit = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
  if (hit < 0) return -1;
  // The hit is the caret nearest the point: the character before it when the point lies left.
  QTextCursor caret(document());
  caret.setPosition(hit);
  return hit > 0 && point.x() < cursorRect(caret).x() ? hit - 1 : hit;
}

bool TRichEditURL::LinkAt(int position, int& start, int& end, QString& target) const {
  const QTextBlock block = document()->findBlock(position);
  if (!block.isValid()) return false;
  // The fragments of the same link around the character.
  QString href;
  // Start moves to a fragment whenever the href changes or the fragment has none, so neighbouring
  // fragments with the same href form one range, for example a link that is partly bold.
  for (auto it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    const QString own = fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref() : QString();
    if (own.isEmpty() || own != href) start = fragment.position();
    href = own;
    end = fragment.position() + fragment.length();
    if (position >= end) continue;
    // Only the range up to the character is known yet: the link may go on after it.
    for (it++; !it.atEnd() && it.fragment().charFormat().anchorHref() == href; it++)
      end = it.fragment().position() + it.fragment().length();
    target = href;
    // A position in a fragment without an href gives an empty target and false.
    return !href.isEmpty() && position >= start;
  }
  return false;
}

QString TRichEditURL::KeptTipAt(int position) const {
  // A note's mark shows the note after it.
  for (int at = position; at >= 0 && at <= position + 3; ++at) {
    const QTextCharFormat format = FormatAt(*document(), at);
    if (!IsKept(format)) break;
    if (const QString tip = KeptTip(format); !tip.isEmpty()) return tip;
  }
  return {};
}

bool TRichEditURL::TargetAt(const QPoint& point, int& start, int& end, QString& target) const {
  const int position = CharacterAt(point);
  if (position < 0) return false;
  // A real link wins over a detected address at the same place.
  if (LinkAt(position, start, end, target)) return true;
  if (!URLAt(position, start, end)) return false;
  QTextCursor address(document()); // the detected address is its own target
  address.setPosition(start);
  address.setPosition(end, QTextCursor::KeepAnchor);
  target = address.selectedText();
  return true;
}

// The target is selected before it is passed to OnURLClick. A refused target, one that is no web
// or mail address, also gets a tool tip and a status at the point. Returns true whenever a target
// was hit, opened or not.
bool TRichEditURL::ClickAt(const QPoint& point) {
  int start = 0, end = 0;
  QString target;
  if (!TargetAt(point, start, end, target)) return false;
  QTextCursor selection(document());
  selection.setPosition(start);
  selection.setPosition(end, QTextCursor::KeepAnchor);
  setTextCursor(selection);
  DoURLClick(target);
  if (const QString refusal = LinkRefusal(target); !refusal.isEmpty()) {
    QToolTip::showText(viewport()->mapToGlobal(point), refusal, viewport());
    ShowLinkStatus(refusal);
  }
  return true;
}

void TRichEditURL::ShowLinkStatus(const QString& status) {
  // Repeats are dropped, so OnLinkStatus is called only on a change; an empty string clears the
  // status.
  if (status == FLinkStatus) return;
  FLinkStatus = status;
  if (OnLinkStatus) OnLinkStatus(status);
}

void TRichEditURL::DoURLClick(const QString& URL) {
  if (OnURLClick) OnURLClick(this, URL);
}

void TRichEditURL::mousePressEvent(QMouseEvent* event) {
  int start = 0, end = 0;
  QString target;
  const QPoint point = event->position().toPoint();
  const bool open = event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier);
  // The press point is kept only for a plain left press on a target. Ctrl with the left button,
  // and other buttons, store (-1, -1), so they place the caret without opening anything.
  FPressedOnLink = open && TargetAt(point, start, end, target) ? point : QPoint(-1, -1);
  QTextEdit::mousePressEvent(event);
}

void TRichEditURL::mouseReleaseEvent(QMouseEvent* event) {
  // The base handler runs first so the selection ends normally. The press point is always cleared.
  // A release near the press opens the target: from (10, 10) to (12, 11) moves 3, under a start
  // drag distance of 10.
  QTextEdit::mouseReleaseEvent(event);
  const QPoint point = event->position().toPoint();
  const QPoint pressed = std::exchange(FPressedOnLink, QPoint(-1, -1));
  if (event->button() == Qt::LeftButton && pressed.x() >= 0 &&
      (point - pressed).manhattanLength() < QApplication::startDragDistance())
    ClickAt(point);
}

void TRichEditURL::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  int start = 0, end = 0;
  QString target;
  if (!TargetAt(event->position().toPoint(), start, end, target)) {
    // The tool tip is hidden only when a status was showing.
    if (!FLinkStatus.isEmpty()) QToolTip::hideText();
    return ShowLinkStatus(QString());
  }
  ShowLinkStatus(LinkStatus(target));
}

bool TRichEditURL::viewportEvent(QEvent* event) {
  int start = 0, end = 0;
  QString target;
  // A link's tip is its status, plus the click hint when the target opens. Failing that, a kept
  // mark shows its tip; otherwise the base handler decides.
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (TargetAt(help->pos(), start, end, target)) {
      const QString hint =
          LinkRefusal(target).isEmpty() ? tr("Click to open, Ctrl+click to place the cursor.") : QString();
      QToolTip::showText(help->globalPos(), LinkStatus(target) + (hint.isEmpty() ? "" : "\n" + hint), viewport());
      return true;
    }
    if (const int at = CharacterAt(help->pos()); at >= 0)
      if (const QString tip = KeptTipAt(at); !tip.isEmpty()) {
        QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
      }
  } else if (event->type() == QEvent::Leave) {
    ShowLinkStatus(QString());
  }
  return QTextEdit::viewportEvent(event);
}

void TRichEditURL::keyPressEvent(QKeyEvent* event) {
  const bool editing = event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
                       event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Undo) ||
                       event->matches(QKeySequence::Redo) || event->matches(QKeySequence::SelectAll);
  // Ctrl with a standard editing key goes straight to the control. Other Ctrl keys go to
  // OnProgramKey first, and on editable text Ctrl+B, E, L and R are handled here.
  if (event->modifiers() == Qt::ControlModifier && !editing) {
    // The program's own keys first (zoom, loading a file, ...), then the control's.
    if (OnProgramKey && OnProgramKey(event)) return event->accept();
    if (!isReadOnly()) switch (event->key()) {
      case Qt::Key_B: {
        QTextCharFormat format;
        // Bold is toggled from the current weight: anything heavier than normal goes back to
        // normal.
        format.setFontWeight(fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        mergeCurrentCharFormat(format);
        return event->accept();
      }
      case Qt::Key_E:
        setAlignment(Qt::AlignHCenter);
        return event->accept();
      case Qt::Key_L:
        setAlignment(Qt::AlignLeft);
        return event->accept();
      case Qt::Key_R:
        setAlignment(Qt::AlignRight);
        return event->accept();
      default:
        break;
      }
  }
  // Arrows, Backspace and Delete may be handled or moved past hidden text before the control sees
  // them.
  if (PassHiddenText(event)) return;
  QTextEdit::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The page break stays before the paragraph that was split; the new one takes none.
    QTextCursor caret = textCursor();
    QTextBlockFormat format = caret.blockFormat();
    // The previous block is the first half of the split, so both halves keep the break only when
    // the split copied it.
    if (format.hasProperty(kRtfPageBreakProperty) &&
        caret.block().previous().blockFormat().hasProperty(kRtfPageBreakProperty)) {
      format.clearProperty(kRtfPageBreakProperty);
      format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
      caret.setBlockFormat(format);
    }
  }
}

bool TRichEditURL::PassHiddenText(QKeyEvent* event) {
  // Only keys with no modifier besides Shift or keypad are handled. Backspace and Delete without a
  // selection first move the caret over hidden text in their direction, and the key then deletes
  // the next visible character.
  if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
  const int key = event->key();
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    QTextCursor caret = textCursor();
    if (caret.hasSelection()) return false;
    const bool back = key == Qt::Key_Backspace;
    int at = caret.position();
    while (IsHiddenTextAt(*document(), back ? at - 1 : at))
      at += back ? -1 : 1;
    if (at != caret.position()) {
      caret.setPosition(at);
      setTextCursor(caret);
    }
    return false; // the key deletes from there
  }
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  // A move that crossed only hidden characters is repeated, so one press skips a whole hidden run.
  // The loop ends at a move that crossed visible text or did not move, or after 1000 rounds.
  // Returns true, since the key has already been applied.
  for (int steps = 0; steps < 1000; ++steps) { // each hidden text is one step
    const int before = textCursor().position();
    QTextEdit::keyPressEvent(event);
    const int after = textCursor().position();
    bool hiddenOnly = after != before;
    for (int at = std::min(before, after); hiddenOnly && at < std::max(before, after); ++at)
      hiddenOnly = IsHiddenTextAt(*document(), at);
    if (!hiddenOnly) break;
  }
  return true;
}

bool TRichEditURL::canInsertFromMimeData(const QMimeData* source) const {
  // Without rich text, bare images are refused; RTF is still taken and pasted as plain text.
  if (!acceptRichText()) return source->hasFormat(kRtfMime) || source->hasUrls() || source->hasText();
  return source->hasFormat(kRtfMime) || source->hasImage() || source->hasUrls() || source->hasText();
}

// A picture of its own size as a document resource; the writer stores it as PNG.
void TRichEditURL::InsertPicture(const QImage& picture) {
  // A counter shared by all boxes keeps each resource name distinct: pasted-picture:1,
  // pasted-picture:2, and so on.
  static std::atomic<int> counter{0};
  const QString name = QStringLiteral("pasted-picture:%1").arg(++counter);
  document()->addResource(QTextDocument::ImageResource, QUrl(name), picture);
  QTextImageFormat format;
  format.setName(name);
  format.setWidth(picture.width());
  format.setHeight(picture.height());
  textCursor().insertImage(format);
}

void TRichEditURL::insertFromMimeData(const QMimeData* source) {
  // Sources are tried in this order: RTF, a clipboard image, picture files, plain text, then file
  // names. Images and picture files are looked at only when rich text is accepted.
  const bool rich = acceptRichText();
  if (!rich && source->hasFormat(kRtfMime)) {
    // A box of plain text takes rich text as its plain text shows it, and no pictures.
    QTextDocument pasted;
    ReadRtf(source->data(kRtfMime).toStdString(), pasted);
    textCursor().insertText(ShownPlainText(pasted));
  } else if (source->hasFormat(kRtfMime)) {
    QTextDocument pasted;
    // RTF without a font of its own keeps the box's default font. The pictures are copied into
    // this document before the fragment goes in, since the fragment only names them.
    pasted.setDefaultFont(document()->defaultFont());
    ReadRtf(source->data(kRtfMime).toStdString(), pasted);
    CopyPictures(pasted, pasted, *document());
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    ShowListStarts(*document());
  } else if (const QImage picture = rich ? ClipboardPicture(*source) : QImage(); !picture.isNull()) {
    InsertPicture(picture);
  } else if (const std::vector<QImage> pictures = rich ? PictureFiles(*source) : std::vector<QImage>();
             !pictures.empty()) {
    for (const QImage& file : pictures)
      InsertPicture(file);
  } else if (source->hasText()) {
    textCursor().insertText(source->text());
  } else if (source->hasUrls()) {
    // Files that are no picture go in by name.
    QStringList names;
    for (const QUrl& url : source->urls())
      names << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    textCursor().insertText(names.join(' '));
  }
  ensureCursorVisible();
}

// The selection as RTF besides plain text and HTML. The control's own data names a fixed
// list of formats, so a data object of our own carries them.
QMimeData* TRichEditURL::createMimeDataFromSelection() const {
  // The selection goes into a scratch document with the box's default font. Its plain text has
  // non-breaking spaces turned into spaces, and its pictures come from this document so the
  // written RTF can hold them.
  const QTextDocumentFragment selection = textCursor().selection();
  auto* data = new QMimeData;
  data->setHtml(selection.toHtml());
  QTextDocument copied;
  copied.setDefaultFont(document()->defaultFont());
  QTextCursor(&copied).insertFragment(selection);
  data->setText(ShownPlainText(copied).replace(QChar::Nbsp, QLatin1Char(' ')));
  CopyPictures(copied, *document(), copied);
  data->setData(kRtfMime, QByteArray::fromStdString(WriteRtf(copied)));
  return data;
}

// Lays out a clone on the printer, so the shown document and its layout are untouched. Hidden
// text, list starts and the appended notes apply only to the clone. An empty PageRect means the
// whole page. Returns the page count, at least 1, or 0 when the painter cannot start.
int TRichEditURL::Print(const QString& Caption, QPrinter& printer) {
  printer.setDocName(Caption);
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const QRect rect = PageRect.isEmpty() ? QRect(0, 0, printer.width(), printer.height()) : PageRect;
  std::unique_ptr<QTextDocument> text(document()->clone());
  text->documentLayout()->setPaintDevice(&printer);
  RegisterHiddenText(*text);
  ShowListStarts(*text);
  AppendNotes(*text);
  text->setPageSize(rect.size());
  painter.drawText(300, 300, Caption);
  const int pages = std::max(1, text->pageCount());
  for (int page = 0; page < pages; ++page) {
    if (page > 0) printer.newPage();
    painter.save();
    painter.setClipRect(rect);
    // Page n is drawn by shifting the painter up n page heights and clipping to the rectangle.
    // With a 1000-high rectangle at top 100, page 2 translates by 100 - 2000 = -1900 and draws
    // document rows 2000 to 3000.
    painter.translate(rect.left(), rect.top() - page * rect.height());
    text->drawContents(&painter, QRectF(0, page * rect.height(), rect.width(), rect.height()));
    painter.restore();
  }
  painter.end();
  return pages;
}

void TRichEditURL::AppendNotes(QTextDocument& text) {
  // Notes and comments are printed after the text, each after its mark.
  QStringList notes;
  // Notes are collected in document order.
  for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      const auto kind = static_cast<TRtfKept>(format.intProperty(kRtfKeptKindProperty));
      if (IsKept(format) && (kind == TRtfKept::Footnote || kind == TRtfKept::Endnote || kind == TRtfKept::Comment))
        notes << KeptTip(format);
    }
  if (notes.isEmpty()) return;
  QTextCursor end(&text);
  end.movePosition(QTextCursor::End);
  // Only the first appended paragraph gets a top margin of 12; the rest get none.
  QTextBlockFormat paragraph;
  paragraph.setTopMargin(12);
  QTextCharFormat plain;
  // The size is 0.85 of the default, at least 6: a 10-point default gives 8.5. A default font set
  // in pixels has point size -1 and gives 6.
  plain.setFontPointSize(std::max(text.defaultFont().pointSizeF() * 0.85, 6.0));
  for (const QString& note : notes) {
    end.insertBlock(paragraph, plain);
    end.insertText(note, plain);
    paragraph.setTopMargin(0);
  }
}

QRect TRichEditURL::PrintMargins(const QPrinter& printer) {
  // Margins in device pixels from the logical DPI: at 600 dpi on a 5100 x 6600 page, left 600, top
  // 900, right edge 5100 - 450 = 4650 and bottom edge 6000, giving QRect(600, 900, 4050, 5100).
  const int dx = printer.logicalDpiX(), dy = printer.logicalDpiY();
  const int left = dx, top = (3 * dy) / 2, right = printer.width() - (3 * dx) / 4, bottom = printer.height() - dy;
  return QRect(left, top, right - left, bottom - top);
}

bool IsWebAddress(const QString& URL) {
  const QRegularExpressionMatch start = AddressStart().match(URL);
  return start.hasMatch() && start.capturedStart() == 0 && URL.size() > start.capturedLength();
}

QString LinkRefusal(const QString& URL) {
  // Empty for an address that opens. Otherwise it gives the reason: a place in a document (empty
  // or starting with #), a named scheme, or anything else.
  if (IsWebAddress(URL)) return {};
  if (URL.isEmpty() || URL.startsWith('#'))
    return QObject::tr("Not opened: a place in the document the text came from.");
  static const QRegularExpression scheme("^([A-Za-z][A-Za-z0-9+.-]+):");
  if (const QRegularExpressionMatch match = scheme.match(URL); match.hasMatch())
    return QObject::tr("Not opened: only web and mail addresses open, not %1: links.").arg(match.captured(1).toLower());
  return QObject::tr("Not opened: only web and mail addresses open.");
}

QString LinkStatus(const QString& URL) {
  const QString refusal = LinkRefusal(URL);
  // The target, with the refusal after a dash when it will not open.
  return refusal.isEmpty() ? URL : URL + " \u2014 " + refusal;
}

QString EncodedURL(const QString& URL) {
  // Pure ASCII comes back unchanged; any other text goes through QUrl's encoding.
  const bool ascii = std::all_of(URL.begin(), URL.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (ascii) return URL;
  // A "www." address is read as one with a host; it stays without its scheme.
  const bool www = URL.startsWith("www.", Qt::CaseInsensitive);
  const QUrl url(www ? "http://" + URL : URL);
  // What no address can be still keeps every letter, each percent-encoded.
  if (!url.isValid()) return QString::fromLatin1(QUrl::toPercentEncoding(URL, ":/?#[]@!$&'()*+,;=%"));
  const QString encoded = QString::fromLatin1(url.toEncoded());
  return www && encoded.startsWith("http://") ? encoded.mid(7) : encoded;
}

bool OpenURL(const QString& URL) {
  if (!IsWebAddress(URL)) return false;
  const QString address = URL.startsWith("www.", Qt::CaseInsensitive) ? "http://" + URL : URL;
  // The shell takes Windows-1252: letters beyond ASCII go as a browser sends them.
  return ShellOpen(FromQString(EncodedURL(address)));
}

} // namespace qel
