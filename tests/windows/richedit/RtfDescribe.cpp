/*
 * Turns a QTextDocument into one line of text per block, so tests can compare what was read from
 * rich text with a single string. Each line may start with a table cell tag, then gives the
 * paragraph format in brackets, then each fragment in turn: a picture, a kept item or a character
 * run in parentheses followed by its text. ExpectKeptThroughAnEdit uses these lines to check a
 * control at three points: after it reads rich text, after one typed character, and after a second
 * control reads what the first one wrote.
 */
#include "RtfDescribe.h"

#include "windows/richedit/RichEditURL.h"
#include "windows/richedit/RtfFormat.h"
#include "windows/richedit/RtfWriter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace qel::test {

std::string DescribeRtfDocument(const QTextDocument& document) {
  std::string out;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const TRtfParagraph p = TRtfParagraph::FromBlock(block);
    // Only blocks inside a table get the "<cell row,column>" prefix; "row-open" is read from the
    // row's first cell, so every cell in a row shows the same value.
    if (const QTextTable* table = RtfTableOf(block)) {
      const QTextTableCell cell = table->cellAt(block.position());
      out += "<cell " + std::to_string(cell.row()) + "," + std::to_string(cell.column()) +
             (cell.format().boolProperty(kRtfCellOpenProperty) ? " open" : "") +
             (table->cellAt(cell.row(), 0).format().boolProperty(kRtfRowOpenProperty) ? " row-open" : "") + ">";
    }
    out += "[" + std::to_string(static_cast<int>(p.Align)) + " " + std::to_string(p.LeftTwips) + " " +
           std::to_string(p.RightTwips) + " " + std::to_string(p.FirstTwips) + (p.Bullet ? " bullet" : "");
    // A plain disc bullet at level 0 shows only " bullet"; any other style or level adds
    // "listStyle/level", for example " list2/0".
    if (p.Bullet && (p.ListStyle != TRtfListStyle::Disc || p.ListLevel != 0))
      out += " list" + std::to_string(static_cast<int>(p.ListStyle)) + "/" + std::to_string(p.ListLevel);
    // Non-disc lists also show the item's own number text, such as "(b)", so text placed around
    // list numbers can be compared.
    if (p.Bullet && p.ListStyle != TRtfListStyle::Disc) out += " " + block.textList()->itemText(block).toStdString();
    if (p.RightToLeft) out += " rtl";
    if (p.PageBreak != TRtfPageBreak::None) out += p.PageBreak == TRtfPageBreak::Page ? " page" : " pagebb";
    if (p.SpaceBefore || p.SpaceAfter)
      out += " space" + std::to_string(p.SpaceBefore) + "/" + std::to_string(p.SpaceAfter);
    if (p.LineSpacing) out += " line" + std::to_string(p.LineSpacing) + (p.LineMultiple ? "x" : "");
    for (const TRtfTab& tab : p.Tabs)
      out += " tab" + std::to_string(static_cast<int>(tab.Align)) + "@" + std::to_string(tab.Twips);
    out += "]";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (it.fragment().charFormat().isImageFormat()) {
        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
        // A picture is shown as its rounded size and the byte count of the group it keeps, not its
        // content.
        out += "<picture " + std::to_string(qRound(image.width())) + "x" + std::to_string(qRound(image.height())) +
               " " + std::to_string(image.property(kRtfGroupProperty).toByteArray().size()) + " bytes>";
        continue;
      }
      if (IsKept(it.fragment().charFormat())) {
        static const char* const kKinds[] = {"group",  "footnote", "endnote", "comment",     "header",
                                             "footer", "shape",    "mark",    "comment-mark"};
        const QTextCharFormat kept = it.fragment().charFormat();
        const QString label = kept.stringProperty(kRtfKeptLabelProperty),
                      text = kept.stringProperty(kRtfKeptTextProperty);
        // Prints one tag for each character of the fragment, so two adjacent kept characters with
        // the same format still show as two tags.
        for (int i = 0; i < it.fragment().length(); ++i)
          out += std::string("<") + kKinds[kept.intProperty(kRtfKeptKindProperty)] +
                 (label.isEmpty() ? "" : " " + label.toStdString()) +
                 (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"") + ">";
        continue;
      }
      const TRtfRun r = TRtfRun::FromCharFormat(it.fragment().charFormat(), document.defaultFont());
      out += "(" + r.Family.toStdString() + " " + std::to_string(r.HalfPoints) + (r.Bold ? " b" : "") +
             (r.Italic ? " i" : "") + (r.Underline ? " u" : "") + (r.Strike ? " s" : "") +
             (r.Color.isValid() ? " " + r.Color.name().toStdString() : "") +
             (r.Charset >= 0 ? " charset" + std::to_string(r.Charset) : "") +
             (r.Highlight.isValid() ? " highlight" + r.Highlight.name().toStdString() : "") +
             (r.Shading.isValid() ? " shading" + r.Shading.name().toStdString() : "") +
             (r.Script == TRtfScript::Super ? " super"
              : r.Script == TRtfScript::Sub ? " sub"
                                            : "") +
             (r.OffsetHalfPoints ? " offset" + std::to_string(r.OffsetHalfPoints) : "") + (r.Hidden ? " hidden" : "") +
             (r.Link.isEmpty() ? "" : " link<" + it.fragment().charFormat().anchorHref().toStdString() + ">") + ")" +
             (r.Hidden ? HiddenTextOf(it.fragment().charFormat()) : it.fragment().text()).toStdString();
    }
    out += "\n";
  }
  return out;
}

std::string ExpectKeptThroughAnEdit(const std::string& rtf, const std::string& shown,
                                    const std::vector<const char*>& stored) {
  TRichEditURL edit;
  edit.document()->setDefaultFont(QFont("Arial", 10));
  edit.SetRichText(rtf);
  EXPECT_EQ(DescribeRtfDocument(*edit.document()), shown);
  // Reading and then writing without an edit must give back the input bytes exactly.
  EXPECT_EQ(edit.GetRichText(), rtf);

  // One character typed at the start, in the format of the text there.
  edit.setFocus();
  edit.moveCursor(QTextCursor::Start);
  QTest::keyClick(&edit, Qt::Key_Exclam);
  std::string edited = shown;
  // The "!" goes right after the first ')', which closes the first run's description. This relies
  // on that description containing no ')' of its own.
  edited.insert(edited.find(')') + 1, "!");
  EXPECT_EQ(DescribeRtfDocument(*edit.document()), edited);
  const std::string written = edit.GetRichText();
  // Each stored piece only has to appear somewhere in the output. On failure the message shows the
  // piece and the whole written text.
  for (const char* part : stored)
    EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;

  TRichEditURL again;
  // The second control uses the same default font, so text with no font words describes the same
  // way in both.
  again.document()->setDefaultFont(edit.document()->defaultFont());
  again.SetRichText(written);
  EXPECT_EQ(DescribeRtfDocument(*again.document()), edited) << written;
  // Writing again must reproduce the edited bytes exactly; the written text is returned so callers
  // can check it further.
  EXPECT_EQ(WriteRtf(*again.document()), written);
  return written;
}

} // namespace qel::test
