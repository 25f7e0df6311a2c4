/*
 * Translates between the RTF model's runs and paragraphs and Qt's character, block and list
 * formats, in both directions, and gives Qt document objects for content the editor keeps but does
 * not show as ordinary text. Hidden text and kept groups (notes, note marks, comments, headers,
 * footers, text boxes) each sit in the document as one object replacement character. Their content
 * is carried in format properties. RegisterHiddenText installs the two handlers that size and draw
 * these objects, so it must run on a document before they are laid out. ShownPlainText reads a
 * document back with each note standing as its mark. SetListStart and ShowListStarts make list
 * numbering begin at a stored start, and the remaining helpers derive list marks, styles and
 * affixes from mark text, and link targets from field instructions.
 */
#include "RtfFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextList>
#include <QTextObjectInterface>
#include <QTextOption>
#include <QTextTable>
#include <QtGui/private/qtextobject_p.h>
#include <algorithm>
#include <cmath>

namespace qel {
namespace {

// Rounds to the nearest twip rather than truncating, so a whole twip value divided by
// kTwipsPerPixel in ToBlockFormat comes back as the same integer despite floating-point error.
int Twips(double pixels) { return static_cast<int>(std::lround(pixels * kTwipsPerPixel)); }

// Any style without a case of its own, Disc included, becomes a disc bullet.
QTextListFormat::Style QtStyle(TRtfListStyle style) {
  switch (style) {
  case TRtfListStyle::Decimal:
    return QTextListFormat::ListDecimal;
  case TRtfListStyle::LowerAlpha:
    return QTextListFormat::ListLowerAlpha;
  case TRtfListStyle::UpperAlpha:
    return QTextListFormat::ListUpperAlpha;
  case TRtfListStyle::LowerRoman:
    return QTextListFormat::ListLowerRoman;
  case TRtfListStyle::UpperRoman:
    return QTextListFormat::ListUpperRoman;
  default:
    return QTextListFormat::ListDisc;
  }
}

// Qt styles with no RTF counterpart, such as circle or square bullets, read back as Disc.
TRtfListStyle StyleOf(QTextListFormat::Style style) {
  switch (style) {
  case QTextListFormat::ListDecimal:
    return TRtfListStyle::Decimal;
  case QTextListFormat::ListLowerAlpha:
    return TRtfListStyle::LowerAlpha;
  case QTextListFormat::ListUpperAlpha:
    return TRtfListStyle::UpperAlpha;
  case QTextListFormat::ListLowerRoman:
    return TRtfListStyle::LowerRoman;
  case QTextListFormat::ListUpperRoman:
    return TRtfListStyle::UpperRoman;
  default:
    return TRtfListStyle::Disc;
  }
}

// Greedy subtraction over the value table, largest first, in lower case; for example 1994 takes m
// (994 left), cm (94), xc (4), iv, giving "mcmxciv". Zero or a negative number gives an empty
// string.
QString Roman(int number) {
  static const std::pair<int, const char*> kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                        {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                        {5, "v"},    {4, "iv"},   {1, "i"}};
  QString text;
  for (const auto& [value, digits] : kDigits)
    for (; number >= value; number -= value)
      text += QLatin1String(digits);
  return text;
}

// Bijective base 26, so there is no zero letter: 1 is "a", 26 is "z", 27 is "aa". Tracing 28: (27
// % 26) gives 'b', then number becomes 27 / 26 = 1, which gives 'a', so the result is "ab". Zero
// or less gives an empty string.
QString Alpha(int number) {
  QString text;
  for (; number > 0; number = (number - 1) / 26)
    text.prepend(QChar('a' + (number - 1) % 26));
  return text;
}

// Hidden text takes no width and draws nothing; its line is as high as for shown text.
class THiddenText : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
public:
  using QObject::QObject;
  // The height comes from the run's own font, so a line holding nothing but hidden text keeps the
  // height it would have with shown text in that font.
  QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override {
    return QSizeF(0, QFontMetricsF(format.toCharFormat().font()).height());
  }
  // Draws nothing; the hidden text itself lives only in kRtfHiddenTextProperty of the format.
  void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// Reads the kind that RtfKeptFormat stored as an int; a format without the property yields the
// enumerator whose value is 0.
TRtfKept KindOf(const QTextFormat& format) { return static_cast<TRtfKept>(format.intProperty(kRtfKeptKindProperty)); }

// The kinds whose own text is drawn in a frame in the text, as opposed to a mark or an icon.
bool ShowsText(TRtfKept kind) {
  return kind == TRtfKept::Header || kind == TRtfKept::Footer || kind == TRtfKept::Shape;
}

// A note after its mark ("\chftn") shows nothing of its own.
bool AfterItsMark(const QTextDocument* document, int position, const QTextFormat& format) {
  const TRtfKept kind = KindOf(format);
  // Only notes can follow a mark, and position 0 has no character before it.
  if ((kind != TRtfKept::Footnote && kind != TRtfKept::Endnote) || position <= 0) return false;
  // A cheap test on the previous character before any fragment is scanned.
  if (document->characterAt(position - 1) != QChar::ObjectReplacementCharacter) return false;
  // Fragments, not a cursor: a cursor would lay the text out while it is laid out.
  const QTextBlock block = document->findBlock(position - 1);
  // True only when the previous character belongs to a kept NoteMark object. A note placed right
  // after its mark then takes no width, draws nothing, and is not given a label of its own by
  // ShownPlainText, so the number appears once.
  for (auto it = block.begin(); !it.atEnd(); ++it)
    if (it.fragment().contains(position - 1)) {
      const QTextCharFormat previous = it.fragment().charFormat();
      return previous.objectType() == kRtfKeptObject && KindOf(previous) == TRtfKept::NoteMark;
    }
  return false;
}

// Example: 12 pt becomes 8.4 pt, and 8 pt would be 5.6 pt but is raised to 6. A font sized in
// pixels reports a point size of -1 and so also gets 6.
QFont SmallFont(const QTextFormat& format) {
  QFont font = format.toCharFormat().font();
  font.setPointSizeF(std::max(font.pointSizeF() * 0.7, 6.0));
  return font;
}

// A note shows its mark (a superscript number), a comment a small yellow note, a header,
// footer or text box its text in grey in a frame; other kept groups take no room.
class TKeptGroup : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
public:
  using QObject::QObject;
  // Each kind is sized to match what drawObject paints for it. A comment gets a square icon
  // slightly narrower than the line is high. Framed text wraps and is padded by 8 and 4 pixels,
  // the same insets drawObject uses. A note or mark is as wide as its label in the small font,
  // plus 1. Every case keeps the line height of the run's font.
  QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override {
    const QFont font = format.toCharFormat().font();
    const QFontMetricsF metrics(font, document->documentLayout()->paintDevice());
    const TRtfKept kind = KindOf(format);
    if (kind == TRtfKept::Comment) return QSizeF(metrics.ascent() * 0.8 + 2, metrics.height());
    if (ShowsText(kind)) {
      const QString text = Shown(format);
      if (text.isEmpty()) return QSizeF(0, metrics.height());
      // The wrap width is 90 % of the document's text width, but at least 40. For example, 300
      // gives 270 and 30 gives 40. When no text width is set (Qt reports -1), 400 is used.
      const double width = document->textWidth() > 0 ? std::max(document->textWidth() * 0.9, 40.0) : 400;
      const QRectF box = metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text);
      return QSizeF(box.width() + 8, box.height() + 4);
    }
    const QString label = format.stringProperty(kRtfKeptLabelProperty);
    if (label.isEmpty() || AfterItsMark(document, position, format)) return QSizeF(0, metrics.height());
    return QSizeF(QFontMetricsF(SmallFont(format), document->documentLayout()->paintDevice()).horizontalAdvance(label) +
                      1,
                  metrics.height());
  }
  // The painter state is saved and restored around the painting, so the pen, brush and font set
  // here do not carry over to the text drawn after the object.
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                  const QTextFormat& format) override {
    const TRtfKept kind = KindOf(format);
    painter->save();
    if (kind == TRtfKept::Comment) {
      // The icon's side comes from the width that intrinsicSize gave, less a 1-pixel border on
      // each side.
      const double side = rect.width() - 2;
      const QRectF note(rect.left() + 1, rect.top() + 1, side, side);
      painter->setPen(QColor(160, 130, 0));
      painter->setBrush(QColor(255, 230, 90));
      painter->drawRect(note);
      painter->drawLine(QPointF(note.left() + side * 0.2, note.top() + side * 0.4),
                        QPointF(note.right() - side * 0.2, note.top() + side * 0.4));
      painter->drawLine(QPointF(note.left() + side * 0.2, note.top() + side * 0.65),
                        QPointF(note.right() - side * 0.2, note.top() + side * 0.65));
    } else if (ShowsText(kind)) {
      if (rect.width() > 0) {
        painter->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
        // The frame is inset by half a pixel so that the cosmetic (width 0) dotted pen falls
        // inside the object's rectangle.
        painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter->setPen(QColor(110, 110, 110));
        painter->setFont(format.toCharFormat().font());
        painter->drawText(rect.adjusted(4, 2, -4, -2), Qt::TextWordWrap, Shown(format));
      }
    } else if (const QString label = format.stringProperty(kRtfKeptLabelProperty);
               !label.isEmpty() && !AfterItsMark(document, position, format)) {
      painter->setFont(SmallFont(format));
      QColor color = format.toCharFormat().foreground().color();
      // A run with no foreground brush has no usable colour, so its label is drawn in black.
      painter->setPen(format.toCharFormat().foreground().style() == Qt::NoBrush ? QColor(Qt::black) : color);
      painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, label);
    }
    painter->restore();
  }

private:
  // Trimmed so that leading or trailing blank lines neither take room in intrinsicSize nor show in
  // drawObject; both use this same text.
  static QString Shown(const QTextFormat& format) { return format.stringProperty(kRtfKeptTextProperty).trimmed(); }
};

} // namespace

// Registers each handler only when the layout has none for that object type, so calling this again
// is harmless. The handlers are parented to the document and go away with it.
void RegisterHiddenText(QTextDocument& document) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  if (!layout->handlerForObject(kRtfHiddenTextObject))
    layout->registerHandler(kRtfHiddenTextObject, new THiddenText(&document));
  if (!layout->handlerForObject(kRtfKeptObject)) layout->registerHandler(kRtfKeptObject, new TKeptGroup(&document));
}

// Starts from the run's format so the object takes the run's font, and hence its line height. The
// group is stored unchanged. Text and label are set only when non-empty, so an absent property
// reads back as an empty string.
QTextCharFormat RtfKeptFormat(const QTextCharFormat& run, TRtfKept kind, const QByteArray& group, const QString& text,
                              const QString& label) {
  QTextCharFormat format = run;
  format.setObjectType(kRtfKeptObject);
  format.setProperty(kRtfKeptGroupProperty, group);
  format.setProperty(kRtfKeptKindProperty, static_cast<int>(kind));
  if (!text.isEmpty()) format.setProperty(kRtfKeptTextProperty, text);
  if (!label.isEmpty()) format.setProperty(kRtfKeptLabelProperty, label);
  return format;
}

bool IsKept(const QTextFormat& format) { return format.objectType() == kRtfKeptObject; }

// The kept text is simplified, so line breaks and runs of whitespace become single spaces in the
// tip. A text box with no text gives no tip. The other listed kinds give their prefix even when
// empty. Note marks and any other kind give an empty string.
QString KeptTip(const QTextFormat& format) {
  if (!IsKept(format)) return {};
  const QString text = format.stringProperty(kRtfKeptTextProperty).simplified();
  const QString label = format.stringProperty(kRtfKeptLabelProperty);
  switch (KindOf(format)) {
  case TRtfKept::Footnote:
    return QObject::tr("Footnote %1: %2").arg(label, text).replace("  ", " ");
  case TRtfKept::Endnote:
    return QObject::tr("Endnote %1: %2").arg(label, text).replace("  ", " ");
  case TRtfKept::Comment:
    return QObject::tr("Comment: %1").arg(text);
  case TRtfKept::Header:
    return QObject::tr("Header: %1").arg(text);
  case TRtfKept::Footer:
    return QObject::tr("Footer: %1").arg(text);
  case TRtfKept::Shape:
    return text.isEmpty() ? QString() : QObject::tr("Text box: %1").arg(text);
  default:
    return {};
  }
}

// Besides the paragraph and line separators, 0xFDD0 and 0xFDD1 are the characters Qt's raw text
// uses to begin and end a frame such as a table cell. Each of the four counts as a line break.
bool IsDocumentBreak(QChar c) {
  return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// Marks are keyed by document position and looked up by index in the raw text, relying on the raw
// text having exactly one character per document position. Example: "See" followed by a mark
// object labelled "1" at 3 and its note object at 4 gives "See1": the note, being after its mark,
// has no entry, and QHash::value returns an empty string for it. Hidden text, pictures and
// comments have no entry either, so they vanish.
QString ShownPlainText(const QTextDocument& document) {
  const QString raw = document.toRawText();
  // What a note's mark stands as, by position; other objects are left out.
  QHash<int, QString> marks;
  // The fragment scan is skipped entirely when the text holds no objects.
  if (raw.contains(QChar::ObjectReplacementCharacter))
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!IsKept(format)) continue;
        const TRtfKept kind = KindOf(format);
        const bool note = kind == TRtfKept::Footnote || kind == TRtfKept::Endnote;
        if (kind != TRtfKept::NoteMark && !note) continue;
        for (int at = fragment.position(); at < fragment.position() + fragment.length(); ++at)
          if (!note || !AfterItsMark(&document, at, format))
            marks.insert(at, format.stringProperty(kRtfKeptLabelProperty));
      }
  QString text;
  text.reserve(raw.size());
  for (int at = 0; at < raw.size(); ++at) {
    const QChar c = raw.at(at);
    if (IsDocumentBreak(c))
      text += QLatin1Char('\n');
    else if (c == QChar::ObjectReplacementCharacter)
      text += marks.value(at);
    else
      text += c;
  }
  return text;
}

// A start of 1 or less clears the property, since 1 is where numbering begins anyway.
void SetListStart(QTextList& list, int start) {
  QTextListFormat format = list.format();
  if (start > 1)
    format.setProperty(kRtfListStartProperty, start);
  else
    format.clearProperty(kRtfListStartProperty);
  list.setFormat(format);
  // Numbers are shown up to 9999; a start read as more keeps its number for writing.
  const int wanted = std::clamp(start, 1, 9999) - 1;
  // Qt numbers a list item by its index in the list's private block list. Each invalid block kept
  // at the front therefore raises every number by one. For example, a start of 5 gives wanted 4,
  // so four invalid blocks precede the first item and it shows as 5. This reaches into Qt's
  // private headers.
  auto& blocks = static_cast<QTextBlockGroupPrivate*>(QObjectPrivate::get(&list))->blocks;
  int have = 0;
  // Existing leading fillers are counted first, so a repeated call adds or removes the difference
  // instead of piling up more.
  while (have < blocks.size() && !blocks[have].isValid())
    ++have;
  if (have < wanted)
    blocks.insert(0, wanted - have, QTextBlock());
  else if (have > wanted)
    blocks.remove(0, have - wanted);
}

// Many blocks share one QTextList, so the seen set applies each list's start only once. The
// leading fillers are rebuilt from kRtfListStartProperty, the format's only record of the start.
void ShowListStarts(QTextDocument& document) {
  QSet<QTextList*> seen;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextList* list = block.textList();
    if (!list || !list->format().hasProperty(kRtfListStartProperty) || seen.contains(list)) continue;
    seen.insert(list);
    SetListStart(*list, list->format().intProperty(kRtfListStartProperty));
  }
}

// The run's format is kept, so the object's height follows its font. The document holds one object
// character in place of the whole hidden text.
QTextCharFormat RtfHiddenTextFormat(const QTextCharFormat& run, const QString& text) {
  QTextCharFormat format = run;
  format.setObjectType(kRtfHiddenTextObject);
  format.setProperty(kRtfHiddenTextProperty, text);
  return format;
}

// Empty for any format that is not a hidden-text object, so callers need not test the object type
// first.
QString HiddenTextOf(const QTextFormat& format) {
  return format.objectType() == kRtfHiddenTextObject ? format.stringProperty(kRtfHiddenTextProperty) : QString();
}

// HalfPoints counts half points, so 24 becomes 12 pt. The font family is set only when known,
// leaving the document default otherwise.
QTextCharFormat TRtfRun::ToCharFormat() const {
  QTextCharFormat format;
  if (!Family.isEmpty()) format.setFontFamilies(QStringList{Family});
  format.setFontPointSize(HalfPoints / 2.0);
  format.setFontWeight(Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(Italic);
  format.setFontUnderline(Underline);
  format.setFontStrikeOut(Strike);
  if (Color.isValid()) format.setForeground(Color);
  if (Charset >= 0) format.setProperty(kRtfCharsetProperty, Charset);
  if (Shading.isValid()) format.setProperty(kRtfShadingProperty, Shading);
  // Highlight wins over shading for the visible background. The shading colour and a highlight
  // flag are stored in their own properties so that FromCharFormat can tell the two apart when
  // writing.
  if (Highlight.isValid() || Shading.isValid()) format.setBackground(Highlight.isValid() ? Highlight : Shading);
  if (Highlight.isValid()) format.setProperty(kRtfHighlightProperty, true);
  // The raw field instruction is kept for writing back, and the anchor gets the target
  // RtfLinkTarget derives from it; an instruction that is not a link gives an empty href.
  if (!Link.isEmpty()) {
    format.setAnchor(true);
    format.setAnchorHref(RtfLinkTarget(Link));
    format.setProperty(kRtfFieldProperty, Link);
  }
  if (Script != TRtfScript::Normal)
    format.setVerticalAlignment(Script == TRtfScript::Super ? QTextCharFormat::AlignSuperScript
                                                            : QTextCharFormat::AlignSubScript);
  // Qt takes the baseline offset as a percentage of the font size. For example, an offset of 6
  // half points in a 24-half-point (12 pt) run gives 25 %.
  if (OffsetHalfPoints != 0) format.setBaselineOffset(OffsetHalfPoints * 100.0 / HalfPoints);
  return format;
}

// The first entry of the families list is preferred, then the single family property, then the
// default font's family.
QString FamilyOf(const QTextCharFormat& format, const QFont& defaultFont) {
  if (format.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) return families.first();
  }
  const QString family = format.property(QTextFormat::FontFamily).toString();
  if (!family.isEmpty()) return family;
  return defaultFont.family();
}

// Every property missing from the format falls back to the default font. A size that is still zero
// or negative becomes 12 pt, that is 24 half points.
TRtfRun TRtfRun::FromCharFormat(const QTextCharFormat& format, const QFont& defaultFont) {
  TRtfRun run;
  run.Family = FamilyOf(format, defaultFont);
  double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultFont.pointSizeF();
  if (points <= 0) points = 12;
  run.HalfPoints = static_cast<int>(std::lround(points * 2));
  // Weights from DemiBold upward count as bold, since the RTF run has only on or off.
  run.Bold = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : defaultFont.bold();
  run.Italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : defaultFont.italic();
  run.Underline = format.fontUnderline();
  run.Strike = format.fontStrikeOut();
  if (format.foreground().style() != Qt::NoBrush) run.Color = format.foreground().color();
  if (format.hasProperty(kRtfCharsetProperty)) run.Charset = format.intProperty(kRtfCharsetProperty);
  if (format.hasProperty(kRtfShadingProperty)) run.Shading = format.colorProperty(kRtfShadingProperty);
  // A background counts as highlight when it is flagged as one, or when its colour differs from
  // the stored shading (for example after it was changed while editing). A background equal to the
  // shading is written only as shading.
  if (format.background().style() != Qt::NoBrush &&
      (format.boolProperty(kRtfHighlightProperty) || format.background().color() != run.Shading))
    run.Highlight = format.background().color();
  run.Link = format.stringProperty(kRtfFieldProperty);
  run.Hidden = format.objectType() == kRtfHiddenTextObject;
  if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript) run.Script = TRtfScript::Super;
  if (format.verticalAlignment() == QTextCharFormat::AlignSubScript) run.Script = TRtfScript::Sub;
  // The inverse of the offset in ToCharFormat: 25 % of 24 half points gives 6 half points.
  run.OffsetHalfPoints = static_cast<int>(std::lround(format.baselineOffset() * run.HalfPoints / 100.0));
  return run;
}

// Only two bulleted paragraphs with the same id, style and level belong to one continuing list; a
// non-bullet paragraph never matches.
bool TRtfParagraph::SameList(const TRtfParagraph& other) const {
  return Bullet && other.Bullet && ListId == other.ListId && ListStyle == other.ListStyle &&
         ListLevel == other.ListLevel;
}

QTextBlockFormat TRtfParagraph::ToBlockFormat() const {
  QTextBlockFormat format;
  // Left and right are the page's sides, also in a right-to-left paragraph.
  const Qt::Alignment absolute = RightToLeft ? Qt::AlignAbsolute : Qt::Alignment();
  switch (Align) {
  case TRtfAlign::Left:
    format.setAlignment(Qt::AlignLeft | absolute);
    break;
  case TRtfAlign::Right:
    format.setAlignment(Qt::AlignRight | absolute);
    break;
  case TRtfAlign::Center:
    // Centre and justify have no left or right side to mirror, so they need no AlignAbsolute.
    format.setAlignment(Qt::AlignHCenter);
    break;
  case TRtfAlign::Justify:
    format.setAlignment(Qt::AlignJustify);
    break;
  }
  if (RightToLeft) format.setLayoutDirection(Qt::RightToLeft);
  // Qt knows only a break before the paragraph, so both break kinds become that; the kind itself
  // is kept in a property for writing back.
  if (PageBreak != TRtfPageBreak::None) {
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    format.setProperty(kRtfPageBreakProperty, static_cast<int>(PageBreak));
  }
  format.setLeftMargin(LeftTwips / kTwipsPerPixel);
  format.setRightMargin(RightTwips / kTwipsPerPixel);
  format.setTextIndent(FirstTwips / kTwipsPerPixel);
  // Spacing is set only when non-zero, leaving Qt's own default margin otherwise.
  if (SpaceBefore != 0) format.setTopMargin(SpaceBefore / kTwipsPerPixel);
  if (SpaceAfter != 0) format.setBottomMargin(SpaceAfter / kTwipsPerPixel);
  // The raw values are kept in properties so FromBlock gets them back exactly. With LineMultiple,
  // LineSpacing counts 240ths of a line, so 360 gives 150 % proportional height. Otherwise a
  // positive value is a minimum height and a negative one an exact height, both in twips. A
  // multiple of zero or less sets no Qt height at all.
  if (LineSpacing != 0) {
    format.setProperty(kRtfLineSpacingProperty, LineSpacing);
    format.setProperty(kRtfLineMultipleProperty, LineMultiple);
    if (LineMultiple && LineSpacing > 0)
      format.setLineHeight(LineSpacing * 100.0 / 240, QTextBlockFormat::ProportionalHeight);
    else if (!LineMultiple)
      format.setLineHeight(std::abs(LineSpacing) / kTwipsPerPixel,
                           LineSpacing > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight);
  }
  if (!Tabs.empty()) {
    QList<QTextOption::Tab> tabs;
    for (const TRtfTab& tab : Tabs) {
      // TRtfAlign::Justify stands for a tab aligned on a '.' here: Qt's DelimiterTab with '.' as
      // the delimiter.
      const QTextOption::TabType type = tab.Align == TRtfAlign::Right     ? QTextOption::RightTab
                                        : tab.Align == TRtfAlign::Center  ? QTextOption::CenterTab
                                        : tab.Align == TRtfAlign::Justify ? QTextOption::DelimiterTab
                                                                          : QTextOption::LeftTab;
      tabs.append(QTextOption::Tab(tab.Twips / kTwipsPerPixel, type, tab.Align == TRtfAlign::Justify ? '.' : QChar()));
    }
    format.setTabPositions(tabs);
  }
  return format;
}

TRtfParagraph TRtfParagraph::FromBlock(const QTextBlock& block) {
  const QTextBlockFormat format = block.blockFormat();
  TRtfParagraph paragraph;
  paragraph.RightToLeft = format.layoutDirection() == Qt::RightToLeft;
  // Any stored kind other than Page, or none at all, reads back as a break before the paragraph.
  if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
    paragraph.PageBreak = format.intProperty(kRtfPageBreakProperty) == static_cast<int>(TRtfPageBreak::Page)
                              ? TRtfPageBreak::Page
                              : TRtfPageBreak::Before;
  // When none of the tested bits is set, Align keeps its default.
  const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
  // Without AlignAbsolute, left and right are mirrored in a right-to-left paragraph.
  const bool mirrored = paragraph.RightToLeft && !(align & Qt::AlignAbsolute);
  // In a mirrored paragraph, Qt's AlignLeft puts text on the page's right side. A right-to-left
  // paragraph with plain AlignLeft therefore reads back as Right.
  if (align & (mirrored ? Qt::AlignLeft : Qt::AlignRight))
    paragraph.Align = TRtfAlign::Right;
  else if (align & Qt::AlignHCenter)
    paragraph.Align = TRtfAlign::Center;
  else if (align & Qt::AlignJustify)
    paragraph.Align = TRtfAlign::Justify;
  paragraph.LeftTwips = Twips(format.leftMargin());
  paragraph.RightTwips = Twips(format.rightMargin());
  paragraph.FirstTwips = Twips(format.textIndent());
  paragraph.SpaceBefore = Twips(format.topMargin());
  paragraph.SpaceAfter = Twips(format.bottomMargin());
  // Stored raw values take precedence. Without them the value is derived from Qt's height:
  // proportional 150 gives a multiple of 360, and 100 gives 0 (single spacing); a minimum height
  // gives positive twips and a fixed height negative twips.
  if (format.hasProperty(kRtfLineSpacingProperty)) {
    paragraph.LineSpacing = format.intProperty(kRtfLineSpacingProperty);
    paragraph.LineMultiple = format.boolProperty(kRtfLineMultipleProperty);
  } else if (format.hasProperty(QTextFormat::LineHeightType)) {
    const double height = format.lineHeight();
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
      paragraph.LineSpacing = height == 100 ? 0 : static_cast<int>(std::lround(height * 240 / 100));
      paragraph.LineMultiple = paragraph.LineSpacing != 0;
      break;
    case QTextBlockFormat::MinimumHeight:
      paragraph.LineSpacing = Twips(height);
      break;
    case QTextBlockFormat::FixedHeight:
      paragraph.LineSpacing = -Twips(height);
      break;
    default:
      break;
    }
  }
  for (const QTextOption::Tab& tab : format.tabPositions()) {
    TRtfTab rtf;
    rtf.Twips = Twips(tab.position);
    rtf.Align = tab.type == QTextOption::RightTab       ? TRtfAlign::Right
                : tab.type == QTextOption::CenterTab    ? TRtfAlign::Center
                : tab.type == QTextOption::DelimiterTab ? TRtfAlign::Justify
                                                        : TRtfAlign::Left;
    paragraph.Tabs.push_back(rtf);
  }
  paragraph.InTable = RtfTableOf(block) != nullptr;
  if (const QTextList* list = block.textList()) {
    paragraph.Bullet = true;
    paragraph.ListStyle = StyleOf(list->format().style());
    // Qt's list indent starts at 1 and the RTF level at 0; an indent of 0 is clamped to level 0.
    paragraph.ListLevel = std::max(list->format().indent() - 1, 0);
    // Affixes are copied only when the list format sets them, so an unset affix stays null and
    // Qt's default keeps applying.
    if (list->format().hasProperty(QTextFormat::ListNumberPrefix))
      paragraph.NumberBefore = list->format().numberPrefix();
    if (list->format().hasProperty(QTextFormat::ListNumberSuffix))
      paragraph.NumberAfter = list->format().numberSuffix();
  }
  return paragraph;
}

// An empty block (its length 1 is only the separator) outside any table, directly followed by a
// block inside one: the paragraph that stands in front of a table.
bool IsTableAnchor(const QTextBlock& block) {
  const QTextBlock next = block.next();
  return block.length() <= 1 && next.isValid() && !RtfTableOf(block) && RtfTableOf(next);
}

// frameAt returns the innermost frame at the block's position; the result is null unless that
// frame is a table.
QTextTable* RtfTableOf(const QTextBlock& block) {
  if (!block.isValid() || !block.document()) return nullptr;
  return qobject_cast<QTextTable*>(block.document()->frameAt(block.position()));
}

// Qt's indent is the RTF level plus 1. Affixes are set only for numbered styles and only when not
// null. An empty but non-null affix is set explicitly and so removes Qt's default.
QTextListFormat RtfListFormat(const TRtfParagraph& paragraph) {
  QTextListFormat format;
  format.setStyle(QtStyle(paragraph.ListStyle));
  format.setIndent(paragraph.ListLevel + 1);
  if (paragraph.ListStyle != TRtfListStyle::Disc) {
    if (!paragraph.NumberBefore.isNull()) format.setNumberPrefix(paragraph.NumberBefore);
    if (!paragraph.NumberAfter.isNull()) format.setNumberSuffix(paragraph.NumberAfter);
  }
  return format;
}

// A null suffix means the default "."; an empty one means none. For example, Decimal 3 with "("
// and ")" gives "(3)", and UpperRoman 14 gives "XIV". Disc always gives a middle dot and ignores
// the affixes.
QString RtfListMark(TRtfListStyle style, int number, const QString& before, const QString& after) {
  const QString end = after.isNull() ? QStringLiteral(".") : after;
  switch (style) {
  case TRtfListStyle::Decimal:
    return before + QString::number(number) + end;
  case TRtfListStyle::LowerAlpha:
    return before + Alpha(number) + end;
  case TRtfListStyle::UpperAlpha:
    return before + Alpha(number).toUpper() + end;
  case TRtfListStyle::LowerRoman:
    return before + Roman(number) + end;
  case TRtfListStyle::UpperRoman:
    return before + Roman(number).toUpper() + end;
  default:
    return QString(QChar(0xB7));
  }
}

QString RtfLinkTarget(const QString& instruction) {
  // Words are quoted or bare; switches start with a backslash, and some take the word after.
  std::vector<std::pair<QString, bool>> words; // and whether it was quoted
  // An unterminated quote runs to the end of the instruction.
  for (qsizetype at = 0; at < instruction.size();) {
    if (instruction[at].isSpace()) {
      ++at;
    } else if (instruction[at] == '"') {
      qsizetype end = instruction.indexOf('"', at + 1);
      if (end < 0) end = instruction.size();
      words.emplace_back(instruction.mid(at + 1, end - at - 1), true);
      at = end + 1;
    } else {
      qsizetype end = at;
      while (end < instruction.size() && !instruction[end].isSpace() && instruction[end] != '"')
        ++end;
      words.emplace_back(instruction.mid(at, end - at), false);
      at = end;
    }
  }
  // Only an instruction whose first word is a bare HYPERLINK, in any case, has a target; anything
  // else gives an empty string.
  if (words.empty() || words[0].second || words[0].first.compare("HYPERLINK", Qt::CaseInsensitive) != 0) return {};
  QString address, place;
  for (size_t i = 1; i < words.size(); ++i) {
    const auto& [word, quoted] = words[i];
    const bool switchWord = !quoted && word.startsWith('\\');
    const QChar letter = word.size() == 2 ? word[1].toLower() : QChar();
    // The \l, \o and \t switches take the next word as their argument. Only \l's argument is kept
    // (as the place); the other two are skipped. A switch at the very end takes nothing.
    const bool argument = switchWord && i + 1 < words.size() && (letter == 'l' || letter == 'o' || letter == 't');
    if (argument && letter == 'l')
      place = words[i + 1].first;
    else if (!switchWord && address.isEmpty())
      address = word;
    if (argument) ++i;
  }
  return place.isEmpty() ? address : address + '#' + place;
}

TRtfListStyle RtfListStyleOfMark(const QString& mark) {
  // Strips whitespace, dots, both parentheses and ']' before the mark text is classified.
  static const QRegularExpression punctuation(QStringLiteral("[\\s.)(\\]]"));
  QString text = mark;
  text.remove(punctuation);
  // Tests run in order, so a string of roman-numeral letters counts as roman before alphabetic.
  // For example, "iv." gives LowerRoman and "12)" gives Decimal. A lone "c" or "d" is taken as a
  // letter, while a lone "i", "v" or "x" reads as roman. A bullet sign, or nothing left after
  // stripping, gives Disc.
  if (text.isEmpty()) return TRtfListStyle::Disc;
  auto all = [&](auto test) { return std::all_of(text.begin(), text.end(), test); };
  if (all([](QChar c) { return c.isDigit(); })) return TRtfListStyle::Decimal;
  if (all([](QChar c) { return QStringLiteral("ivxlcdm").contains(c); }) && text != "c" && text != "d")
    return TRtfListStyle::LowerRoman;
  if (all([](QChar c) { return QStringLiteral("IVXLCDM").contains(c); }) && text != "C" && text != "D")
    return TRtfListStyle::UpperRoman;
  if (all([](QChar c) { return c >= 'a' && c <= 'z'; })) return TRtfListStyle::LowerAlpha;
  if (all([](QChar c) { return c >= 'A' && c <= 'Z'; })) return TRtfListStyle::UpperAlpha;
  return TRtfListStyle::Disc;
}

// Splits the trimmed mark into the non-alphanumeric characters before and after its core. For
// example, "(a)" gives "(" and ")". A mark with no letter or digit, or a plain "1.", which matches
// the default, leaves the paragraph unchanged.
void RtfListAffixesOfMark(const QString& mark, TRtfParagraph& paragraph) {
  const QString text = mark.trimmed();
  qsizetype first = 0, last = text.size();
  while (first < last && !text[first].isLetterOrNumber())
    ++first;
  while (last > first && !text[last - 1].isLetterOrNumber())
    --last;
  if (first == last) return;
  const QString before = text.left(first), after = text.mid(last);
  if (before.isEmpty() && after == QLatin1String(".")) return;
  // An absent affix becomes an empty but non-null string, so RtfListFormat sets it explicitly and
  // Qt's default "." suffix does not apply. For example, "(1" gets before "(" and after empty, and
  // is shown as "(1".
  paragraph.NumberBefore = before.isNull() ? QLatin1String("") : before;
  paragraph.NumberAfter = after.isNull() ? QLatin1String("") : after;
}

// Case-insensitive; every family whose name starts with "Wingdings" counts, whatever follows.
bool IsSymbolFont(const QString& family) {
  return family.compare("Symbol", Qt::CaseInsensitive) == 0 || family.startsWith("Wingdings", Qt::CaseInsensitive) ||
         family.compare("Webdings", Qt::CaseInsensitive) == 0 || family.compare("Marlett", Qt::CaseInsensitive) == 0;
}

} // namespace qel

#include "RtfFormat.moc"
